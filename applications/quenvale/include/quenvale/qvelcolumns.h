#pragma once

class QAbstractItemView;
class QByteArray;
class QHeaderView;

// Widens every shown column of a tree or table view to its header and contents
// now, and once more when the model first gets rows; later fills keep the user's
// widths. Only the columns are touched, never the view's own size.
void qvelFitColumnsOnFirstFill(QAbstractItemView* view);

// Widens every shown column to its header and current contents.
void qvelFitColumns(QAbstractItemView* view);

// Keeps the view tall enough for rows whole rows below its header and above a
// horizontal scroll bar, however the layout around it would squeeze it. The row
// height is that of its first row, or of a line of its text while it has none.
void qvelKeepRowsShown(QAbstractItemView* view, int rows);

// Restores a layout QHeaderView::saveState wrote, from a project or settings file:
// it is read here field by field and applied through the header's own calls, never
// handed to QHeaderView::restoreState, whose reader trusts the stream's counts,
// indices and hidden bits and writes past its sections for a forged one. Returns
// false, leaving the header as it is, for a layout of another orientation or of more
// sections than the header has, and for one with any field out of its range.
bool qvelRestoreHeaderState(QHeaderView* header, const QByteArray& state);
