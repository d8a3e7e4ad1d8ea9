#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QToolBar>
#include <QString>

// Icons of the program's image files, each file read once until the cache is
// cleared: every read asks Qt's plug-in loaders again, which look at the metadata
// of every built-in plug-in each time. GUI thread only.
QIcon qvelIcon(const QString& fileName);

// A PNG file's picture, read by Qt's own decoder without asking the image format
// plug-ins first; null when it is no PNG.
QPixmap qvelPngPixmap(const QString& fileName);

// Forgets the icons read so far; the next qvelIcon reads its file again.
void qvelClearIconCache();

// A dock's tool row of actions and widgets in order; a null entry takes the spare
// room. Actions that do not fit wait behind the bar's extension button instead of
// widening the dock (widgets do not go there: put them before the long actions).
// A row whose actions all have images shows them; otherwise it shows texts, as a
// button with a blank image says nothing.
QToolBar* qvelDockToolBar(const QList<QObject*>& items);
