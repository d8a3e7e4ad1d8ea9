#pragma once

#include <QScrollArea>

// A scroll area that keeps room for one row of buttons plus its scroll bar, so
// a row that only scrolls sideways is never squeezed below a button's height.
class QvelScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit QvelScrollArea(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

private:
    int m_minimumHeight;
};
