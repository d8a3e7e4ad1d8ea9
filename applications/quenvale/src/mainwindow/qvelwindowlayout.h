#pragma once

class QByteArray;

// Whether a layout of tool bars and docks QMainWindow::saveState(version) wrote may go
// to QMainWindow::restoreState. Qt's reader indexes its four dock areas by a position
// it never checks, walks as many tool bars and lines as a count says however few bytes
// follow, and nests dock splits as deep as the bytes go; so every field it reads is
// checked here first, as it reads it: positions and orientations in range, each count
// within the bytes left, nesting no deeper than a window's docks could need.
bool qvelWindowLayoutFits(const QByteArray& state, int version);
