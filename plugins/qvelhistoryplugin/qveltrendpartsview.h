#pragma once

#include <QItemEditorFactory>
#include <QWidget>

#include <quenvale/qvelplugininterface.h>

#include "qveltrendplot.h"

class QTabWidget;
class QTreeView;
class QwtPlot;
class QvelTrendItemModel;

// The trend view's item list over its plot, until the full trend document with its
// reading takes its place. Items dropped here are checked, coloured and kept; the
// plot shows the demonstration curves and the tracker.
class QvelTrendPartsView : public QWidget
{
    Q_OBJECT
public:
    explicit QvelTrendPartsView(QWidget* parent = nullptr);
    ~QvelTrendPartsView() override;

    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    void serverRemoved(ProjectServerId serverId);

    QvelTrendItemModel* trendItemModel() const { return m_pTrendItemModel; }
    QTreeView* trendList() const { return m_pTrends; }
    QwtPlot* plot() const { return m_pPlot; }
    QTabWidget* tabWidget() const { return m_pTabs; }
    const QvelTrendPlotParts& plotParts() const { return m_plotParts; }
    const QvelDemoCurves& demoCurves() const { return m_demoCurves; }

signals:
    // Emitted by the picker while the tracker is drawn; replots queued.
    void sigMarkerChanged();

private:
    // Frees the curves and value tables of rows about to leave the model.
    void releaseItemViews(int first, int last);

    QvelTrendItemModel* m_pTrendItemModel;
    QItemEditorFactory m_editorFactory;
    QTreeView* m_pTrends;
    QTabWidget* m_pTabs;
    QwtPlot* m_pPlot;
    QvelTrendPlotParts m_plotParts;
    QvelDemoCurves m_demoCurves;
};
