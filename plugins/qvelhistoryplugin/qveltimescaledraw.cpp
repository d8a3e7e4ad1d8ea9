/*
 * Formats axis values as tick labels, with the UTC choice and the system locale's date and time
 * formats fixed when the object is constructed.
 */
#include "qveltimescaledraw.h"

#include <QLocale>

#include "qveltrendplot.h"

QvelTimeScaleDraw::QvelTimeScaleDraw()
    : m_bShowUtc(qvelTrendShowUtc()),
      m_timeFormat(QLocale::system().dateFormat(QLocale::ShortFormat) + QLatin1Char('\n')
                   + qvelWithMilliseconds(QLocale::system().timeFormat(QLocale::ShortFormat)))
{
}

QwtText QvelTimeScaleDraw::label(double value) const
{
    return QwtText(qvelTrendTimeText(value, m_bShowUtc, m_timeFormat), QwtText::AutoText);
}
