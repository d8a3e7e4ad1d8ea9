#include "qvelicon.h"
#include "qvelrawimage.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <cstring>
#include <optional>

namespace {
struct IconCache
{
    QHash<QString, QIcon> icons;
    // Qt's icon of a missing file is not null yet draws nothing, whatever the name;
    // making it tries every image extension, so it is made once.
    std::optional<QIcon> missing;
};

IconCache& iconCache()
{
    static IconCache cache;
    return cache;
}

// The build keeps every image resource also pre-decoded under :/qvelraw/; copying
// that costs a start-up far less than decoding the PNG. Null when there is none, it
// does not hold together, or the PNG Qt resolves for the name is another one.
QPixmap rawPixmap(const QString& fileName)
{
    if (!fileName.startsWith(QLatin1String(":/")))
        return QPixmap();
    const QResource resource(QLatin1String(":/qvelraw/") + fileName.midRef(2));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QPixmap();
    QvelRawImageHeader header;
    if (resource.size() < qint64(sizeof header))
        return QPixmap();
    std::memcpy(&header, resource.data(), sizeof header);
    const auto format = static_cast<QImage::Format>(header.format);
    if (std::memcmp(header.magic, "QVR1", 4) != 0
        || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        || header.width == 0 || header.height == 0 || header.width > 8192 || header.height > 8192
        || resource.size() != qint64(sizeof header) + qint64(header.width) * header.height * 4)
        return QPixmap();
    const QResource png(fileName);
    if (!png.isValid() || png.compressionAlgorithm() != QResource::NoCompression || png.size() != header.pngSize
        || qvelRawImageHash(png.data(), size_t(png.size())) != header.pngHash)
        return QPixmap();
    QImage image(int(header.width), int(header.height), format);
    if (image.isNull())
        return QPixmap();
    const uchar* rows = resource.data() + sizeof header;
    const size_t row = size_t(header.width) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), rows + size_t(y) * row, row);
    return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}
} // namespace

QPixmap qvelPngPixmap(const QString& fileName)
{
    const QPixmap raw = rawPixmap(fileName);
    if (!raw.isNull())
        return raw;
    // Told the format, the reader takes Qt's own PNG decoder at once; guessing it
    // would first load every image format plug-in to ask them, which costs the
    // start-up several milliseconds.
    QImageReader reader(fileName, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

QIcon qvelIcon(const QString& fileName)
{
    IconCache& cache = iconCache();
    const auto found = cache.icons.constFind(fileName);
    if (found != cache.icons.constEnd())
        return found.value();
    QIcon icon;
    if (fileName.isEmpty() || QFile::exists(fileName)) {
        icon = fileName.endsWith(QLatin1String(".png")) ? QIcon(qvelPngPixmap(fileName)) : QIcon(fileName);
        if (icon.isNull())
            icon = QIcon(fileName);
    } else {
        if (!cache.missing)
            cache.missing = QIcon(fileName);
        icon = *cache.missing;
    }
    cache.icons.insert(fileName, icon);
    return icon;
}

void qvelClearIconCache()
{
    iconCache() = IconCache();
}

QToolBar* qvelDockToolBar(const QList<QObject*>& items)
{
    auto* bar = new QToolBar;
    bar->setIconSize(QSize(16, 16));
    bool images = true;
    for (QObject* item : items) {
        if (auto* action = qobject_cast<QAction*>(item)) {
            images = images && !action->icon().pixmap(16, 16).isNull();
            bar->addAction(action);
        } else if (auto* widget = qobject_cast<QWidget*>(item)) {
            bar->addWidget(widget);
        } else {
            auto* room = new QWidget;
            room->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            bar->addWidget(room);
        }
    }
    bar->setToolButtonStyle(images ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    return bar;
}
