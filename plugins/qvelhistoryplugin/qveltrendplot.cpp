/*
 * Equips a Qwt plot for trends, turns axis values into time texts and draws curves that may
 * contain unusable samples. The set-up and the demonstration curves work on a plot passed in,
 * which takes over what is attached to it. Times run as doubles in milliseconds since 1970, both
 * on the axis and in the samples. QvelTrendCurve applies one test, isPlottable, to its bounds and
 * to its drawing, so a sample that is left out of the scale is also left out of the picture.
 */
#include "qveltrendplot.h"

#include <QDateTime>
#include <QPen>
#include <QRegularExpression>
#include <QVector>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "qvelhistoryplugin.h"
#include "qvelplotpicker.h"
#include "qveltimescaledraw.h"
#include <uabase/uadatetime.h>

namespace {
// Ticks from 1601-01-01 to 1970-01-01.
const qint64 unixEpochTicks = 116444736000000000LL;
// 9999-12-31T23:59:59.999Z: the last instant with a date text; larger axis values are clamped.
const double maxMsecs = 253402300799999.0;

// Pen width 0 gives a line one pixel wide at any scale. The curve owns its symbol and the plot
// owns the attached curve, so the returned pointer is only for access.
QwtPlotCurve* demoCurve(QwtPlot* plot, const char* title, const QColor& color, const QVector<QPointF>& samples)
{
    auto* curve = new QwtPlotCurve(QLatin1String(title));
    curve->setPen(QPen(color, 0, Qt::SolidLine));
    curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(color), QPen(color), QSize(5, 5)));
    curve->setSamples(samples);
    curve->attach(plot);
    return curve;
}
} // namespace

QString qvelWithMilliseconds(QString format)
{
    // Matches minutes with any seconds and milliseconds behind them, so "HH:mm" becomes
    // "HH:mm:ss.zzz" and "h:mm:ss AP" becomes "h:mm:ss.zzz AP". The dot stands for any separator,
    // and a format without ":m" comes back unchanged.
    static const QRegularExpression minutes(QStringLiteral(":m+(:s+(.z+)?)?"));
    return format.replace(minutes, QStringLiteral(":mm:ss.zzz"));
}

QString qvelTrendTimeText(double msecsSinceEpoch, bool showUtc, const QString& format)
{
    double v = msecsSinceEpoch;
    if (!(v > 0)) // negative and NaN
        v = 0;
    v = std::min(v, maxMsecs);
    // The fraction of a millisecond is cut off, then the rest is split: 1500.7 becomes 1500, which
    // is 1 second plus 500 ms. The clamping above keeps the conversion to qint64 in range.
    const qint64 whole = static_cast<qint64>(std::trunc(v));
    const QDateTime time = QDateTime::fromSecsSinceEpoch(whole / 1000, Qt::LocalTime).addMSecs(whole % 1000);
    if (showUtc)
        return time.toUTC().toString(Qt::ISODate);
    return time.toString(format);
}

bool qvelTrendShowUtc()
{
    QvelHistoryPlugin* plugin = QvelHistoryPlugin::instance();
    QvelApplicationInterface* app = plugin ? plugin->appInterface() : nullptr;
    return app && app->setting(QStringLiteral("General.ShowUTCTimestamps"), QVariant()).toBool();
}

QvelTrendPlotParts qvelSetUpTrendPlot(QwtPlot* plot, QObject* document)
{
    QvelTrendPlotParts parts;
    plot->setAxisScaleDraw(QwtPlot::xBottom, new QvelTimeScaleDraw);
    plot->setAxisLabelRotation(QwtPlot::xBottom, -50.0);
    plot->setAxisLabelAlignment(QwtPlot::xBottom, Qt::AlignLeft | Qt::AlignBottom);
    plot->setCanvasBackground(QBrush(Qt::white));

    parts.timeAxisWidget = plot->axisWidget(QwtPlot::xBottom);
    parts.valueAxisWidget = plot->axisWidget(QwtPlot::yLeft);
    // Without a document the axis widgets keep their own event handling.
    if (document) {
        parts.timeAxisWidget->installEventFilter(document);
        parts.valueAxisWidget->installEventFilter(document);
    }
    plot->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    plot->setAxisMaxMajor(QwtPlot::yLeft, 3);
    plot->setAxisMaxMinor(QwtPlot::yLeft, 5);

    // Magnifier and panner are children of the canvas and work by filtering its events, so no
    // pointer to them is kept.
    auto* magnifier = new QwtPlotMagnifier(plot->canvas());
    magnifier->setWheelFactor(0.9);
    new QwtPlotPanner(plot->canvas());

    auto* grid = new QwtPlotGrid;
    grid->enableX(true);
    grid->enableY(true);
    grid->enableXMin(true);
    grid->enableYMin(true);
    grid->setMajorPen(QPen(Qt::gray, 1, Qt::SolidLine));
    grid->setMinorPen(QPen(Qt::lightGray, 0.5, Qt::DotLine));
    grid->attach(plot);

    parts.picker = new QvelPlotPicker(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                      QwtPicker::AlwaysOn, plot->canvas(), document);
    return parts;
}

QvelDemoCurves qvelAddDemoCurves(QwtPlot* plot)
{
    // Ticks are 100 ns long, so 10000 make a millisecond: 116444736010000000 gives 10000000 /
    // 10000 = 1000 ms after the epoch.
    const qint64 t0 = (UaDateTime::now().toInt64() - unixEpochTicks) / 10000;
    QVector<QPointF> one, two, three;
    for (int i = 0; i < 200; ++i) {
        const double x = double(t0 + i);
        // 100 steps make 6.28, about one full turn, so the 200 samples, one millisecond apart,
        // show two periods of the cosine.
        const double a = 0.0628 * i;
        one.append(QPointF(x, std::cos(a)));
        two.append(QPointF(x, 2 * std::cos(a)));
        three.append(QPointF(x, std::sin(10 * a + 5 * std::cos(a))));
    }
    QvelDemoCurves curves;
    curves.curve1 = demoCurve(plot, "Value1", Qt::red, one);
    curves.curve2 = demoCurve(plot, "Value2", Qt::green, two);
    curves.curve3 = demoCurve(plot, "Value3", Qt::blue, three);
    plot->replot();
    return curves;
}

QvelTrendCurve::QvelTrendCurve(const QString& title) : QwtPlotCurve(title) {}

bool QvelTrendCurve::isPlottable(double value)
{
    // Half of DBL_MAX is about 8.99e307, so 1e308 is refused although it is finite.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<double>::max() / 2;
}

// Scans all samples at each call. For (1, 5), (2, NaN) and (3, 7) the result starts at (1, 5) with
// width 2 and height 2.
QRectF QvelTrendCurve::boundingRect() const
{
    const size_t count = dataSize();
    double left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
    for (size_t i = 0; i < count; ++i) {
        const QPointF point = sample(i);
        if (!isPlottable(point.y()) || !isPlottable(point.x()))
            continue;
        // The first usable sample sets all four bounds; starting from the zeros would pull the
        // origin into the scale.
        if (!any) {
            left = right = point.x();
            bottom = top = point.y();
            any = true;
            continue;
        }
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        bottom = std::min(bottom, point.y());
        top = std::max(top, point.y());
    }
    // Qwt's invalid rectangle: no scale is taken from this curve.
    if (!any)
        return QRectF(1.0, 1.0, -2.0, -2.0);
    return QRectF(left, bottom, right - left, top - bottom);
}

void QvelTrendCurve::drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                                const QRectF& canvasRect, int from, int to) const
{
    const int last = to < 0 ? int(dataSize()) - 1 : to;
    int run = -1;
    // Runs one step past the last sample, where plottable is false without reading a sample, so
    // that a run reaching the end is drawn too. With samples 0 to 4 and a NaN at 2, the base class
    // draws 0 to 1 and then 3 to 4.
    for (int i = std::max(from, 0); i <= last + 1; ++i) {
        const bool plottable = i <= last && isPlottable(sample(size_t(i)).y()) && isPlottable(sample(size_t(i)).x());
        if (plottable && run < 0)
            run = i;
        else if (!plottable && run >= 0) {
            QwtPlotCurve::drawSeries(painter, xMap, yMap, canvasRect, run, i - 1);
            run = -1;
        }
    }
}
