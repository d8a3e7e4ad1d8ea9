#pragma once

#include <QStyledItemDelegate>

// Draws a severity (1 to 1000) as a bar from green to red with the number over it.
class QvelEventDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~QvelEventDelegate() override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
