#include "qvelicon.h"

#include <QAction>
#include <QFile>
#include <QHash>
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

QIcon qvelIcon(const QString& fileName)
{
    IconCache& cache = iconCache();
    const auto found = cache.icons.constFind(fileName);
    if (found != cache.icons.constEnd())
        return found.value();
    QIcon icon;
    if (fileName.isEmpty() || QFile::exists(fileName)) {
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

QToolButton* qvelDockToolButton(QAction* action)
{
    auto* b = new QToolButton;
    b->setDefaultAction(action);
    b->setAutoRaise(true);
    if (action->icon().pixmap(16, 16).isNull()) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(b->sizeHint().height());
    }
    return b;
}
