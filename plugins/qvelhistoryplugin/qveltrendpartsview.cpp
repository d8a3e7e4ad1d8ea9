/*
 * Puts a list of trend items above a tabbed plot and frees what hangs on a row when that row
 * leaves the list. The constructor builds the widgets, wires them and attaches the demonstration
 * curves. Server changes are passed on to the model, which answers a removal with
 * rowsAboutToBeRemoved. That signal leads to releaseItemViews, which has to run while the rows can
 * still be read, because the model holds the only pointers used here to reach their curves and
 * tables.
 */
#include "qveltrendpartsview.h"

#include <QHeaderView>
#include <QItemDelegate>
#include <QStandardItemEditorCreator>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>

#include "qvelcolorlisteditor.h"
#include "qveltrenditemmodel.h"

// The plot starts without a parent because addTab in the body places it in the tab widget, which
// then owns it.
QvelTrendPartsView::QvelTrendPartsView(QWidget* parent)
    : QWidget(parent),
      m_pTrendItemModel(new QvelTrendItemModel(this)),
      m_pTrends(new QTreeView(this)),
      m_pTabs(new QTabWidget(this)),
      m_pPlot(new QwtPlot(nullptr))
{
    setObjectName(QStringLiteral("HistoryWidget"));
    auto* layout = new QVBoxLayout(this);
    m_pTrends->setObjectName(QStringLiteral("tvTrends"));
    m_pTrends->setToolTip(tr("Drop nodes here from the Address Space window. Only nodes of type Variable that are "
                             "History Readable are accepted."));
    m_pTrends->setAcceptDrops(true);
    m_pTrends->setDropIndicatorShown(true);
    m_pTrends->setRootIsDecorated(false);
    m_pTrends->setModel(m_pTrendItemModel);
    // Server URLs and full node ids are long: those columns start narrow and elide,
    // so the colour column stays in sight in a narrow tab.
    m_pTrends->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_pTrends->header()->setStretchLastSection(true);
    m_pTrends->setColumnWidth(0, m_pTrends->fontMetrics().averageCharWidth() * 12);
    m_pTrends->setColumnWidth(2, m_pTrends->fontMetrics().averageCharWidth() * 14);
    layout->addWidget(m_pTrends, 1);

    // The delegate picks an editor by the type of the edited value, so strings open
    // QvelColorListEditor. The factory takes over the creator. A QTreeView normally comes with a
    // QStyledItemDelegate, which is no QItemDelegate, so the else branch supplies one that uses
    // this factory.
    m_editorFactory.registerEditor(QVariant::String, new QStandardItemEditorCreator<QvelColorListEditor>());
    if (auto* delegate = qobject_cast<QItemDelegate*>(m_pTrends->itemDelegate())) {
        delegate->setItemEditorFactory(&m_editorFactory);
    } else {
        auto* own = new QItemDelegate(m_pTrends);
        own->setItemEditorFactory(&m_editorFactory);
        m_pTrends->setItemDelegate(own);
    }

    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    m_pPlot->setObjectName(QStringLiteral("pPlot"));
    m_pPlot->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    m_pPlot->setLineWidth(0);
    m_pTabs->addTab(m_pPlot, tr("Numeric Values"));
    layout->addWidget(m_pTabs, 3);

    m_plotParts = qvelSetUpTrendPlot(m_pPlot, this);
    // Queued, because a direct replot would start from inside the drawing that emits the signal.
    connect(this, &QvelTrendPartsView::sigMarkerChanged, m_pPlot, &QwtPlot::replot, Qt::QueuedConnection);
    connect(m_pTrendItemModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { releaseItemViews(first, last); });
    m_demoCurves = qvelAddDemoCurves(m_pPlot);
    resize(692, 872);
}

QvelTrendPartsView::~QvelTrendPartsView()
{
    // Children go before this object's connections do: nothing may reach the half-gone view.
    disconnect(m_pTrendItemModel, nullptr, this, nullptr);
}

void QvelTrendPartsView::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                             const NamespaceMap& namespaceMap)
{
    m_pTrendItemModel->serverStatusChanged(int(serverId), int(status), namespaceMap);
}

void QvelTrendPartsView::serverRemoved(ProjectServerId serverId)
{
    m_pTrendItemModel->serverRemoved(int(serverId));
}

// Both ends are included: removing only row 3 arrives as first = last = 3.
void QvelTrendPartsView::releaseItemViews(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_pTrendItemModel->index(row, 0);
        // Deleting a curve detaches it; the plot redraws at its next replot.
        delete index.data(QvelTrendItemModel::CurveRole).value<QwtPlotCurve*>();
        // The table is stored as a plain QObject pointer; a row without one gives null and is
        // skipped. removeTab only takes the page out, so the view is deleted separately.
        if (auto* view = qobject_cast<QTreeView*>(index.data(QvelTrendItemModel::ValueViewRole).value<QObject*>())) {
            const int tab = m_pTabs->indexOf(view);
            if (tab >= 0)
                m_pTabs->removeTab(tab);
            delete view;
        }
        // Cleared so that the row holds no dangling pointers between here and its removal.
        m_pTrendItemModel->setData(index, QVariant::fromValue<QwtPlotCurve*>(nullptr), QvelTrendItemModel::CurveRole);
        m_pTrendItemModel->setData(index, QVariant::fromValue<QObject*>(nullptr), QvelTrendItemModel::ValueViewRole);
    }
}
