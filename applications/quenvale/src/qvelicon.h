#pragma once

#include <QIcon>
#include <QToolButton>
#include <QString>

// Icons of the program's image files, each file read once until the cache is
// cleared: every read asks Qt's plug-in loaders again, which look at the metadata
// of every built-in plug-in each time. GUI thread only.
QIcon qvelIcon(const QString& fileName);

// Forgets the icons read so far; the next qvelIcon reads its file again.
void qvelClearIconCache();

// A dock's tool button for the action. The images are not built in yet, and a
// button without one would be blank: it shows the text instead, and may shrink
// to an image's square so long texts do not widen the dock.
QToolButton* qvelDockToolButton(QAction* action);
