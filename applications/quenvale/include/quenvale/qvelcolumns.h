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

// Restores a layout QHeaderView::saveState wrote, after checking that each list in
// it holds as many entries as it declares: Qt reserves room for the declared count
// before reading, so a forged count in a project or settings file would ask for
// gigabytes. Returns false, leaving the header as it is, for such a state and for
// one Qt refuses.
bool qvelRestoreHeaderState(QHeaderView* header, const QByteArray& state);
