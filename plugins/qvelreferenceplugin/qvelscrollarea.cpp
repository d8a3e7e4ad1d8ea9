/*
 * Takes the height of two push buttons from the application's style at construction and reports it
 * in place of the scroll area's own minimum height.
 */
#include "qvelscrollarea.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>

QvelScrollArea::QvelScrollArea(QWidget* parent) : QScrollArea(parent)
{
    QStyleOptionButton option;
    m_minimumHeight =
        2 * QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(-1, -1)).height();
}

QSize QvelScrollArea::minimumSizeHint() const
{
    QSize size = QScrollArea::minimumSizeHint();
    size.setHeight(m_minimumHeight);
    return size;
}
