/*
 * Cells whose display value is an unsigned number are painted by hand in layers: background, bar,
 * frame, then the number. Other cells go to the standard delegate with the untouched option.
 */
#include "qveleventdelegate.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

QvelEventDelegate::~QvelEventDelegate() = default;

void QvelEventDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    bool ok = false;
    const QVariant display = index.data(Qt::DisplayRole);
    // A variant holding the int -5 converts to 4294967291 with ok still true, which is why the
    // text is also tested for a minus sign.
    const uint value = display.toUInt(&ok);
    // Only unsigned numbers are severities; a text such as "-5" or "high" is not.
    if (!ok || display.toString().trimmed().startsWith(QLatin1Char('-'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const QRect cell = opt.rect;
    const int x1 = cell.left();
    const int y1 = cell.top();
    const int x2 = cell.right();
    const int y2 = cell.bottom();
    const QVariant background = index.data(Qt::BackgroundRole);
    // Only a real QBrush counts, as QvelEventModel returns for selected rows; an invalid variant
    // leads to the palette's base colours.
    if (background.canConvert<QBrush>() && background.userType() == QMetaType::QBrush) {
        painter->fillRect(cell, background.value<QBrush>());
    } else {
        const bool alternate = opt.features & QStyleOptionViewItem::Alternate;
        painter->fillRect(cell, opt.palette.brush(QPalette::Current, alternate ? QPalette::AlternateBase : QPalette::Base));
    }
    // A cell 100 pixels wide gives 95 here, and severity 500 a bar of 500 * 95 / 1000 = 47 pixels.
    // In a very narrow cell the width is negative; the signed 64-bit product keeps it so, and no
    // bar is drawn.
    const int width = (x2 - 3) - (x1 + 2) + 1;
    const qint64 bar = qint64(std::min(value, 1000u)) * width / 1000;
    if (bar > 0) {
        // Spans the cell, not the bar, so a short bar stays green and only a long one reaches red.
        QLinearGradient gradient(QPointF(x1, y1), QPointF(x2, y1));
        gradient.setColorAt(0, QColor(QStringLiteral("green")));
        gradient.setColorAt(0.5, QColor(QStringLiteral("yellow")));
        gradient.setColorAt(1, QColor(QStringLiteral("red")));
        painter->fillRect(QRect(QPoint(x1 + 2, y1 + 1), QPoint(x1 + 2 + int(bar) - 1, y2 - 2)), QBrush(gradient));
    }
    painter->setPen(opt.palette.color(QPalette::Mid));
    // A one pixel pen outlines one pixel beyond the rectangle's size, hence the adjustment.
    painter->drawRect(QRect(QPoint(x1 + 2, y1 + 1), QPoint(x2 - 3, y2 - 2)).adjusted(0, 0, -1, -1));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.userType() == QMetaType::QBrush)
        painter->setPen(foreground.value<QBrush>().color());
    else
        painter->setPen(opt.palette.color(QPalette::Text));
    // The number is not capped: 1500 fills the bar like 1000 but is written as 1500.
    painter->drawText(cell, Qt::AlignCenter, QString::number(value));
    painter->restore();
}
