/*
 * Builds the tracker text of the trend plot and moves the marker as a side effect of doing so.
 * With catching on, trackerText searches the attached curves for the sample nearest to the cursor,
 * puts the marker there and tells the document when it moved; with catching off it hides the
 * marker and describes the bare cursor position. The method is const, yet it changes the marker
 * through its pointer.
 */
#include "qvelplotpicker.h"

#include <QCursor>
#include <QLocale>
#include <QMetaObject>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

#include <cmath>

#include "qveltrendplot.h"

QvelPlotPicker::QvelPlotPicker(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode, QWidget* canvas,
                               QObject* document)
    : QwtPlotPicker(xAxis, yAxis, rubberBand, trackerMode, canvas),
      m_pMarker(new QwtPlotMarker(QString())),
      m_bShowUtc(qvelTrendShowUtc()),
      m_timeFormat(qvelWithMilliseconds(QLocale::system().dateTimeFormat(QLocale::ShortFormat))),
      m_pDocument(document)
{
    m_pMarker->setSymbol(
        new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::white), QPen(Qt::black), QSize(8, 8)));
    m_pMarker->setValue(0.0, 0.0);
    // Once attached, the marker belongs to the plot, which deletes its items by default; this
    // class only keeps the pointer.
    m_pMarker->attach(plot());
}

QwtText QvelPlotPicker::trackerText(const QPoint& pos) const
{
    QwtPlot* owner = m_pMarker->plot();
    if (!m_bCatchValues) {
        // A marker already hidden skips the replot, so it runs once after catching is switched off
        // and not at each cursor move.
        if (m_pMarker->isVisible()) {
            m_pMarker->hide();
            if (owner)
                owner->replot();
        }
        // The position is in canvas pixels; the text shows the time and value there.
        const QPointF at = invTransform(pos);
        const QString text =
            QStringLiteral("<font style=\"background-color:#FFFFFF;\">&nbsp;%1&nbsp;<br>&nbsp;%2&nbsp;</font>")
                .arg(qvelTrendTimeText(at.x(), m_bShowUtc, m_timeFormat), QString::number(at.y(), 'g', 6));
        return QwtText(text, QwtText::AutoText);
    }

    if (!m_pMarker->isVisible())
        m_pMarker->show();
    const QPoint cursor = canvas() ? canvas()->mapFromGlobal(QCursor::pos()) : pos;

    QPointF best(0.0, 0.0);
    const QwtPlotCurve* bestCurve = nullptr;
    // Distances are in canvas pixels, as is the cursor; the start value only has to exceed any
    // real one.
    double bestDistance = 1000000.0;
    if (owner) {
        for (QwtPlotItem* item : owner->itemList()) {
            if (item->rtti() != QwtPlotItem::Rtti_PlotCurve)
                continue;
            const auto* curve = static_cast<const QwtPlotCurve*>(item);
            double distance = 0.0;
            // The index is -1 for a curve without samples. If no curve yields a sample, best stays
            // at (0, 0) and the text has an empty title in black.
            const int index = curve->closestPoint(cursor, &distance);
            // Strictly below: of curves at equal distance the one attached first wins.
            if (index >= 0 && distance < bestDistance) {
                best = curve->sample(size_t(index));
                bestCurve = curve;
                bestDistance = distance;
            }
        }
    }
    // Signals only a real move; otherwise each drawing of the tracker would ask for another replot
    // although the same sample is still caught.
    if (std::fabs(m_pMarker->xValue() - best.x()) > 1e-12 || std::fabs(m_pMarker->yValue() - best.y()) > 1e-12) {
        m_pMarker->setValue(best);
        // The plot replots from the event loop: this runs while the tracker is drawn.
        if (m_pDocument)
            QMetaObject::invokeMethod(m_pDocument, "sigMarkerChanged", Qt::DirectConnection);
    }

    const QColor color = bestCurve ? bestCurve->pen().color() : QColor(Qt::black);
    // Titles are node ids, which may hold markup characters.
    const QString title = bestCurve ? bestCurve->title().text().toHtmlEscaped() : QString();
    // Two digits per channel keep the colour valid: 255, 165, 0 gives #ffa500. The last arg call
    // fills its three places in one pass, so a title that contains %5 is not replaced again.
    const QString text = QStringLiteral("<font style=\"background-color:#FFFFFF;\"><font color=\"#%1%2%3\">&nbsp;%4"
                                        "&nbsp;</font><br>&nbsp;%5&nbsp;<br>&nbsp;%6&nbsp;</font>")
                             .arg(color.red(), 2, 16, QLatin1Char('0'))
                             .arg(color.green(), 2, 16, QLatin1Char('0'))
                             .arg(color.blue(), 2, 16, QLatin1Char('0'))
                             .arg(title, qvelTrendTimeText(best.x(), m_bShowUtc, m_timeFormat),
                                  QString::number(best.y(), 'g', 6));
    return QwtText(text, QwtText::AutoText);
}
