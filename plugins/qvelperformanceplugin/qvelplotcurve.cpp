/*
 * Finds the result sample nearest to the mouse, marks it and builds the text shown beside the
 * cursor. Qwt asks trackerText, which forwards the mouse position to the trackerTextAt of the
 * concrete picker; that calls pick to scan the plot's curves and then words the sample according
 * to the curve's mode. setValues keeps its numbers both as samples, which pick searches, and as
 * fields, which the cumulative text prints.
 */
#include "qvelplotcurve.h"

#include <QCursor>
#include <QPen>

#include <cmath>

#include <qwt_plot.h>
#include <qwt_plot_marker.h>
#include <qwt_symbol.h>

QvelPlotCurve::QvelPlotCurve(const QString& title, int mode)
    : QwtPlotCurve(title), m_mode(mode)
{
}

QvelPlotCurve::~QvelPlotCurve() = default;

void QvelPlotCurve::setValues(int nodeCount, double minimum, double average, double maximum)
{
    const double x = double(nodeCount);
    setSamples(QVector<QPointF>({QPointF(x, minimum), QPointF(x, average), QPointF(x, maximum)}));
    m_nodeCount = nodeCount;
    m_minimum = minimum;
    m_average = average;
    m_maximum = maximum;
}

QvelPlotCurveSubscribe::QvelPlotCurveSubscribe(const QString& title, int mode)
    : QvelPlotCurve(title, mode)
{
}

QvelPlotCurveSubscribe::~QvelPlotCurveSubscribe() = default;

namespace {

// The marker takes over the symbol, and the plot it is attached to deletes its items by default,
// so nothing here is freed by hand.
QwtPlotMarker* makeMarker(QwtPlot* plot)
{
    auto* marker = new QwtPlotMarker(QString());
    marker->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::white), QPen(Qt::black), QSize(8, 8)));
    marker->attach(plot);
    return marker;
}

// Pads to two digits, as in 10 to "0a"; without the zero a colour such as #0a0b0c would lose
// digits.
QString hex(int part)
{
    return QStringLiteral("%1").arg(part, 2, 16, QLatin1Char('0'));
}

} // namespace

QvelPerformancePicker::QvelPerformancePicker(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode, QWidget* canvas,
                               QObject* document)
    : QwtPlotPicker(xAxis, yAxis, rubberBand, trackerMode, canvas), m_pMarker(makeMarker(plot())),
      m_pDocument(document)
{
}

QwtText QvelPerformancePicker::trackerText(const QPoint&) const
{
    return trackerTextAt(canvas()->mapFromGlobal(QCursor::pos()));
}

QvelPerformancePicker::Nearest QvelPerformancePicker::pick(const QPoint& position) const
{
    Nearest found;
    // Distances are in canvas pixels; this start value is meant to exceed any real one.
    double limit = 1000000.0;
    const QwtPlot* owner = plot();
    for (QwtPlotItem* item : owner ? owner->itemList() : QwtPlotItemList()) {
        // The rtti value is what makes the casts below valid: 1000 is a QvelPlotCurve, 1001 a
        // QvelPlotCurveSubscribe. Other items, the marker among them, are passed over. A new curve
        // class with its own value has to be added here.
        if (item->rtti() != 1000 && item->rtti() != 1001)
            continue;
        const auto* curve = static_cast<const QvelPlotCurve*>(item);
        double distance = 0.0;
        const int index = curve->closestPoint(position, &distance);
        // Only a strictly nearer sample replaces the one found.
        if (index == -1 || !(distance < limit))
            continue;
        limit = distance;
        found.curve = curve;
        found.point = curve->sample(size_t(index));
        found.index = index;
        // Reset for each nearer curve, so a plain curve that replaces a subscribe curve does not
        // keep that curve's count.
        found.notifications = -1;
        if (item->rtti() == 1001) {
            const QVector<double> counts = static_cast<const QvelPlotCurveSubscribe*>(curve)->notificationCounts();
            if (index < counts.size())
                found.notifications = int(counts.at(index));
        }
    }
    // The marker moves and the signal goes out only when the sample's position really changed, so
    // repeated calls over the same sample cause no further signals. The const_cast is needed
    // because Qwt's tracker functions are const and the signal is not.
    const QPointF now = m_pMarker->value();
    if (std::fabs(now.x() - found.point.x()) > 1e-12 || std::fabs(now.y() - found.point.y()) > 1e-12) {
        m_pMarker->setValue(found.point);
        emit const_cast<QvelPerformancePicker*>(this)->sigMarkerChanged();
    }
    return found;
}

// Opens two font elements. The caller closes the inner one after the title and the outer one at
// the end of its text.
QString QvelPerformancePicker::header(const QColor& colour)
{
    return QStringLiteral("<font style=\"background-color:#FFFFFF;\"><font color=\"#%1%2%3\">")
        .arg(hex(colour.red()), hex(colour.green()), hex(colour.blue()));
}

QwtText QvelPlotPickerCumulative::trackerTextAt(const QPoint& position) const
{
    const Nearest found = pick(position);
    if (!found.curve)
        return QwtText(QString());
    const QColor colour = found.curve->pen().color();
    const QString title = found.curve->title().text();
    QString text;
    const double y = found.point.y();
    if (found.curve->mode() == 0) {
        const auto line = [&](const QString& source, double value) {
            // Exact comparison works because y is an unchanged copy of one of the three values
            // given to setValues. Equal values, such as the same minimum and average, are both set
            // in bold.
            const bool bold = value == y;
            return source.arg(value).arg(bold ? QStringLiteral("<b>") : QString(),
                                         bold ? QStringLiteral("</b>") : QString());
        };
        text = header(colour) + tr("&nbsp;%1 (%2 Nodes)&nbsp;</font>").arg(title).arg(found.curve->nodeCount());
        text += line(tr("<br>%2&nbsp;Max: %1 ms&nbsp;%3"), found.curve->maximum());
        text += line(tr("<br>%2&nbsp;Avg: %1 ms&nbsp;%3"), found.curve->average());
        text += line(tr("<br>%2&nbsp;Min: %1 ms&nbsp;%3"), found.curve->minimum());
        text += QStringLiteral("</font>");
    } else if (found.curve->mode() == 1) {
        // Here the sample's x is the node count and y the average; in mode 0 the count comes from
        // the curve's own field.
        text = header(colour) + tr("&nbsp;%1 (%2 Nodes)&nbsp;</font>").arg(title).arg(int(found.point.x()));
        text += tr("<br><b>&nbsp;Avg.: %1 ms&nbsp;</b>").arg(y);
        text += QStringLiteral("</font>");
    }
    return QwtText(text, QwtText::AutoText);
}

QwtText QvelPlotPickerService::trackerTextAt(const QPoint& position) const
{
    const Nearest found = pick(position);
    if (!found.curve)
        return QwtText(QString());
    const QColor colour = found.curve->pen().color();
    const QString title = found.curve->title().text();
    const int x = int(found.point.x());
    QString text;
    // In duration mode x is the node count and y the number of calls; in cycles mode x is the
    // cycle number and y a time in milliseconds.
    if (found.curve->mode() != 0) {
        text = header(colour) + tr("&nbsp;%1 (%2 Nodes)&nbsp;</font>").arg(title).arg(x);
        if (found.notifications != -1)
            text += tr("<br>&nbsp;%1 Notifications&nbsp;").arg(found.notifications);
        text += tr("<br><b>&nbsp;Calls: %1&nbsp;</b>").arg(found.point.y());
    } else {
        text = header(colour) + tr("&nbsp;%1&nbsp;</font><br>&nbsp;Cycle #%2&nbsp;").arg(title).arg(x);
        if (found.notifications != -1)
            text += tr("<br>&nbsp;%1 Notifications&nbsp;").arg(found.notifications);
        // The first interval of a subscribe series is the publishing interval, not a measured time.
        if (found.notifications == -1 || found.index != 0)
            text += tr("<br><b>&nbsp;Time: %1 ms&nbsp;</b>").arg(found.point.y());
    }
    text += QStringLiteral("</font>");
    return QwtText(text, QwtText::AutoText);
}
