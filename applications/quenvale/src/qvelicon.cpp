#include "qvelicon.h"

#include <QHash>

namespace {
QHash<QString, QIcon>& iconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}
} // namespace

QIcon qvelIcon(const QString& fileName)
{
    QHash<QString, QIcon>& cache = iconCache();
    const auto found = cache.constFind(fileName);
    if (found != cache.constEnd())
        return found.value();
    const QIcon icon(fileName);
    cache.insert(fileName, icon);
    return icon;
}

void qvelClearIconCache()
{
    iconCache().clear();
}
