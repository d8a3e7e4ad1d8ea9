#include "qvelicon.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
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
} // namespace

QPixmap qvelPngPixmap(const QString& fileName)
{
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
