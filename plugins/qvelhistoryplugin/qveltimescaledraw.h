#pragma once

#include <QString>
#include <qwt_scale_draw.h>

// Tick labels of the time axis: the date above the time with milliseconds.
class QvelTimeScaleDraw : public QwtScaleDraw
{
public:
    QvelTimeScaleDraw();
    QwtText label(double value) const override;
    QString timeFormat() const { return m_timeFormat; }

private:
    bool m_bShowUtc;
    QString m_timeFormat;
};
