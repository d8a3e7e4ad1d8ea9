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

QwtPlotMarker* makeMarker(QwtPlot* plot)
{
    auto* marker = new QwtPlotMarker(QString());
    marker->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(Qt::white), QPen(Qt::black), QSize(8, 8)));
    marker->attach(plot);
    return marker;
}

// The result sample nearest to position among the plot's curves of type 1000 and 1001.
struct Nearest
{
    const QvelPlotCurve* curve = nullptr;
    QPointF point;
    int index = -1;
    int notifications = -1;
};

Nearest nearest(const QwtPlot* plot, const QPoint& position)
{
    Nearest found;
    double limit = 1000000.0;
    if (!plot)
        return found;
    for (QwtPlotItem* item : plot->itemList()) {
        if (item->rtti() != 1000 && item->rtti() != 1001)
            continue;
        const auto* curve = static_cast<const QvelPlotCurve*>(item);
        double distance = 0.0;
        const int index = curve->closestPoint(position, &distance);
        if (index == -1 || !(distance < limit))
            continue;
        limit = distance;
        found.curve = curve;
        found.point = curve->sample(size_t(index));
        found.index = index;
        found.notifications = -1;
        if (item->rtti() == 1001) {
            const QVector<double> counts = static_cast<const QvelPlotCurveSubscribe*>(curve)->notificationCounts();
            if (index < counts.size())
                found.notifications = int(counts.at(index));
        }
    }
    return found;
}

// Moves the marker when the sample changed; true when it did.
bool moveMarker(QwtPlotMarker* marker, const QPointF& point)
{
    const QPointF now = marker->value();
    if (std::fabs(now.x() - point.x()) <= 1e-12 && std::fabs(now.y() - point.y()) <= 1e-12)
        return false;
    marker->setValue(point);
    return true;
}

QString hex(int part)
{
    return QStringLiteral("%1").arg(part, 2, 16, QLatin1Char('0'));
}

template <class Picker>
QString nodeHeader(const QColor& colour, const QString& title, int nodes)
{
    return Picker::tr("<font style=\"background-color:#FFFFFF;\"><font color=\"#%1%2%3\">&nbsp;%4 (%5 "
                      "Nodes)&nbsp;</font>")
        .arg(hex(colour.red()), hex(colour.green()), hex(colour.blue()), title)
        .arg(nodes);
}

} // namespace

QvelPlotPickerCumulative::QvelPlotPickerCumulative(int xAxis, int yAxis, RubberBand rubberBand,
                                                   DisplayMode trackerMode, QWidget* canvas, QObject* document)
    : QwtPlotPicker(xAxis, yAxis, rubberBand, trackerMode, canvas), m_pMarker(makeMarker(plot())),
      m_pDocument(document)
{
}

QwtText QvelPlotPickerCumulative::trackerText(const QPoint&) const
{
    return trackerTextAt(canvas()->mapFromGlobal(QCursor::pos()));
}

QwtText QvelPlotPickerCumulative::trackerTextAt(const QPoint& position) const
{
    const Nearest found = nearest(plot(), position);
    if (moveMarker(m_pMarker, found.point))
        emit const_cast<QvelPlotPickerCumulative*>(this)->sigMarkerChanged();
    if (!found.curve)
        return QwtText(QString());
    const QColor colour = found.curve->pen().color();
    const QString title = found.curve->title().text();
    QString text;
    const double y = found.point.y();
    if (found.curve->mode() == 0) {
        const auto line = [&](const char* source, double value) {
            const bool bold = value == y;
            return tr(source).arg(value).arg(bold ? QStringLiteral("<b>") : QString(),
                                             bold ? QStringLiteral("</b>") : QString());
        };
        text = nodeHeader<QvelPlotPickerCumulative>(colour, title, found.curve->nodeCount());
        text += line("<br>%2&nbsp;Max: %1 ms&nbsp;%3", found.curve->maximum());
        text += line("<br>%2&nbsp;Avg: %1 ms&nbsp;%3", found.curve->average());
        text += line("<br>%2&nbsp;Min: %1 ms&nbsp;%3", found.curve->minimum());
        text += tr("</font>");
    } else if (found.curve->mode() == 1) {
        text = nodeHeader<QvelPlotPickerCumulative>(colour, title, int(found.point.x()));
        text += tr("<br><b>&nbsp;Avg.: %1 ms&nbsp;</b>").arg(y);
        text += tr("</font>");
    }
    return QwtText(text, QwtText::AutoText);
}

QvelPlotPickerService::QvelPlotPickerService(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode,
                                             QWidget* canvas, QObject* document)
    : QwtPlotPicker(xAxis, yAxis, rubberBand, trackerMode, canvas), m_pMarker(makeMarker(plot())),
      m_pDocument(document)
{
}

QwtText QvelPlotPickerService::trackerText(const QPoint&) const
{
    return trackerTextAt(canvas()->mapFromGlobal(QCursor::pos()));
}

QwtText QvelPlotPickerService::trackerTextAt(const QPoint& position) const
{
    const Nearest found = nearest(plot(), position);
    if (moveMarker(m_pMarker, found.point))
        emit const_cast<QvelPlotPickerService*>(this)->sigMarkerChanged();
    if (!found.curve)
        return QwtText(QString());
    const QColor colour = found.curve->pen().color();
    const QString title = found.curve->title().text();
    const int x = int(found.point.x());
    QString text;
    if (found.curve->mode() != 0) {
        text = nodeHeader<QvelPlotPickerService>(colour, title, x);
        if (found.notifications != -1)
            text += tr("<br>&nbsp;%1 Notifications&nbsp;").arg(found.notifications);
        text += tr("<br><b>&nbsp;Calls: %1&nbsp;</b>").arg(found.point.y());
    } else {
        text = tr("<font style=\"background-color:#FFFFFF;\"><font color=\"#%1%2%3\">&nbsp;%4&nbsp;</font><br>&nbsp;"
                  "Cycle #%5&nbsp;")
                   .arg(hex(colour.red()), hex(colour.green()), hex(colour.blue()), title)
                   .arg(x);
        if (found.notifications != -1)
            text += tr("<br>&nbsp;%1 Notifications&nbsp;").arg(found.notifications);
        // The first interval of a subscribe series is the publishing interval, not a measured time.
        if (found.notifications == -1 || found.index != 0)
            text += tr("<br><b>&nbsp;Time: %1 ms&nbsp;</b>").arg(found.point.y());
    }
    text += tr("</font>");
    return QwtText(text, QwtText::AutoText);
}
