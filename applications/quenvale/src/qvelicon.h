#pragma once

#include <QIcon>
#include <QString>

// Icons of the program's image files, each file read once until the cache is
// cleared: every read asks Qt's plug-in loaders again, which look at the metadata
// of every built-in plug-in each time. GUI thread only.
QIcon qvelIcon(const QString& fileName);

// Forgets the icons read so far; the next qvelIcon reads its file again.
void qvelClearIconCache();
