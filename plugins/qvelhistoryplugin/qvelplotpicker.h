#pragma once

#include <QString>
#include <qwt_plot_picker.h>

class QwtPlotMarker;

// The trend plot's tracker: catches the sample of any curve nearest to the cursor,
// circles it with a marker and shows curve title, time and value.
class QvelPlotPicker : public QwtPlotPicker
{
public:
    QvelPlotPicker(int xAxis, int yAxis, RubberBand rubberBand, DisplayMode trackerMode, QWidget* canvas,
                   QObject* document);
    QwtText trackerText(const QPoint& pos) const override;
    void setCatchValues(bool on) { m_bCatchValues = on; }
    bool catchValues() const { return m_bCatchValues; }
    QwtPlotMarker* marker() const { return m_pMarker; }
    QString timeFormat() const { return m_timeFormat; }

private:
    QwtPlotMarker* m_pMarker;
    bool m_bCatchValues = true;
    bool m_bShowUtc;
    QString m_timeFormat;
    // Emits the document's sigMarkerChanged; not owned.
    QObject* m_pDocument;
};
