#pragma once

#include <QObject>
#include <QVector>

#include <qwt_plot_curve.h>
#include <qwt_plot_picker.h>
#include <qwt_text.h>

class QwtPlotMarker;

// A result curve of the performance view: the test mode it shows (0 cycles, 1
// duration) and, for a statistics marker, one node count's minimum, average and
// maximum.
class QvelPlotCurve : public QwtPlotCurve
{
public:
    QvelPlotCurve(const QString& title, int mode);
    ~QvelPlotCurve() override;

    int rtti() const override { return 1000; }

    // The three points (nodeCount, minimum), (nodeCount, average), (nodeCount, maximum).
    void setValues(int nodeCount, double minimum, double average, double maximum);

    int mode() const { return m_mode; }
    int nodeCount() const { return m_nodeCount; }
    double minimum() const { return m_minimum; }
    double average() const { return m_average; }
    double maximum() const { return m_maximum; }

private:
    int m_mode;
    int m_nodeCount = 0;
    double m_minimum = 0.0;
    double m_average = 0.0;
    double m_maximum = 0.0;
};

// A curve of the subscribe test: one notification count per sample.
class QvelPlotCurveSubscribe : public QvelPlotCurve
{
public:
    QvelPlotCurveSubscribe(const QString& title, int mode);
    ~QvelPlotCurveSubscribe() override;

    int rtti() const override { return 1001; }

    void setNotificationCounts(const QVector<double>& counts) { m_notificationCounts = counts; }
    QVector<double> notificationCounts() const { return m_notificationCounts; }

private:
    QVector<double> m_notificationCounts;
};

// The pickers mark the result sample nearest to the mouse and show its numbers.
class QvelPerformancePicker : public QwtPlotPicker
{
    Q_OBJECT
public:
    QvelPerformancePicker(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode, QWidget* canvas,
                   QObject* document);

    // The text for the mouse's own position, whatever position says.
    QwtText trackerText(const QPoint& position) const override;
    // The text for a mouse at position of the canvas.
    virtual QwtText trackerTextAt(const QPoint& position) const = 0;
    QwtPlotMarker* marker() const { return m_pMarker; }

signals:
    void sigMarkerChanged();

protected:
    // The result sample nearest to position; the marker moves to it (to (0, 0)
    // without one).
    struct Nearest
    {
        const class QvelPlotCurve* curve = nullptr;
        QPointF point;
        int index = -1;
        int notifications = -1;
    };
    Nearest pick(const QPoint& position) const;
    static QString header(const QColor& colour);

private:
    QwtPlotMarker* m_pMarker;
    QObject* m_pDocument;
};

class QvelPlotPickerCumulative : public QvelPerformancePicker
{
    Q_OBJECT
public:
    using QvelPerformancePicker::QvelPerformancePicker;
    QwtText trackerTextAt(const QPoint& position) const override;
};

class QvelPlotPickerService : public QvelPerformancePicker
{
    Q_OBJECT
public:
    using QvelPerformancePicker::QvelPerformancePicker;
    QwtText trackerTextAt(const QPoint& position) const override;
};
