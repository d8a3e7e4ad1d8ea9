#pragma once

#include <QString>
#include <qwt_plot_curve.h>

class QObject;
class QwtPlot;
class QwtPlotCurve;
class QwtScaleWidget;
class QvelPlotPicker;

// What the trend plot's set-up hands back to its document.
struct QvelTrendPlotParts
{
    QwtScaleWidget* timeAxisWidget = nullptr;
    QwtScaleWidget* valueAxisWidget = nullptr;
    QvelPlotPicker* picker = nullptr;
};

// Time axis, canvas, axis widgets (with document as their event filter), size
// policy, value ticks, magnifier, panner, grid and picker of a trend plot. The
// picker emits document's sigMarkerChanged; the plot owns everything made here.
QvelTrendPlotParts qvelSetUpTrendPlot(QwtPlot* plot, QObject* document);

// The three demonstration curves "Value1" to "Value3" a new view shows, attached in
// that order and replotted; the plot owns them.
struct QvelDemoCurves
{
    QwtPlotCurve* curve1 = nullptr;
    QwtPlotCurve* curve2 = nullptr;
    QwtPlotCurve* curve3 = nullptr;
};
QvelDemoCurves qvelAddDemoCurves(QwtPlot* plot);

// Axis values are milliseconds since 1970-01-01 UTC; a negative one counts as 0.
// With showUtc the ISO text in UTC (to the second), else local time in format.
QString qvelTrendTimeText(double msecsSinceEpoch, bool showUtc, const QString& format);
// A locale format with seconds and milliseconds forced into its minutes.
QString qvelWithMilliseconds(QString format);
// "General.ShowUTCTimestamps" of the history plug-in's application; false without one.
bool qvelTrendShowUtc();

// A history item's curve. Samples whose value is NaN, infinite or so large that two
// of them would overflow the scale's width (beyond half of DBL_MAX) stay in its data,
// as the value table has them, but count for no scale and are drawn as gaps.
class QvelTrendCurve : public QwtPlotCurve
{
public:
    explicit QvelTrendCurve(const QString& title = QString());
    static bool isPlottable(double value);
    QRectF boundingRect() const override;

protected:
    void drawSeries(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap, const QRectF& canvasRect,
                    int from, int to) const override;
};
