#pragma once

class QAbstractItemView;

// Widens every shown column of a tree or table view to its header and contents
// now, and once more when the model first gets rows; later fills keep the user's
// widths. Only the columns are touched, never the view's own size.
void qvelFitColumnsOnFirstFill(QAbstractItemView* view);

// Widens every shown column to its header and current contents.
void qvelFitColumns(QAbstractItemView* view);
