#include "qveldiscoverywidget.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "qveldiscoverycbinterface.h"
#include "qveldiscoverymodel.h"
#include "qveldiscoverynode.h"
#include "qvelicon.h"
#include "qvelprompt.h"

namespace {
QVariant pattern(const char* text)
{
    return QVariant::fromValue(
        QRegularExpression(QLatin1String(text), QRegularExpression::CaseInsensitiveOption));
}
} // namespace

QvelDiscoveryWidget::QvelDiscoveryWidget(int discoveryKind, QvelDiscoveryCBInterface* callback, int timeout,
                                         const QString& sessionName, QWidget* parent)
    : QWidget(parent), m_callback(callback), m_discoveryKind(discoveryKind)
{
    m_filter = new QComboBox(this);
    m_filter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_filter->addItem(tr("No Filter"), pattern(""));
    m_filter->addItem(tr("opc.tcp"), pattern("(^opc\\.tcp$|^$)"));
    m_filter->addItem(tr("http"), pattern("(^http$|^$)"));
    m_filter->addItem(tr("https"), pattern("(^https$|^$)"));

    m_model = new QvelDiscoveryModel(discoveryKind, callback, timeout, sessionName, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterRole(Qt::UserRole);
    m_proxy->setFilterKeyColumn(0);

    m_view = new QTreeView(this);
    m_view->setModel(m_proxy);
    m_view->installEventFilter(this);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setHeaderHidden(true);
    // Long server and endpoint names scroll instead of being cut off at the dialog's edge.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    for (int row = 0; row <= 4; ++row)
        m_view->expand(m_proxy->index(row, 0));
    if (QvelDiscoveryNode* reverse = m_model->reverseDiscoveryNode()) {
        const QModelIndex parent = m_proxy->mapFromSource(m_model->indexForNode(reverse));
        for (int row = 0; row < m_proxy->rowCount(parent); ++row)
            m_view->expand(m_proxy->index(row, 0, parent));
    }

    m_rebrowse = new QAction(qvelIcon(QStringLiteral(":/brimlet/images/refresh.png")), tr("Rebrowse"), this);
    m_remove = new QAction(qvelIcon(QStringLiteral(":/brimlet/images/clearlog.png")), tr("Remove"), this);
    m_editUrl = new QAction(qvelIcon(QStringLiteral(":/brimlet/images/settingsconfigure.png")), tr("Edit URL"), this);
    connect(m_rebrowse, &QAction::triggered, this, &QvelDiscoveryWidget::sltRebrowse);
    connect(m_remove, &QAction::triggered, this, &QvelDiscoveryWidget::sltRemove);
    connect(m_editUrl, &QAction::triggered, this, &QvelDiscoveryWidget::sltEditUrl);

    connect(m_view, &QWidget::customContextMenuRequested, this, &QvelDiscoveryWidget::sltContextMenu);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { sltCurrentChanged(index); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, &QvelDiscoveryWidget::sltDoubleClicked);
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &QvelDiscoveryWidget::sltRowsInserted);
    connect(m_filter, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDiscoveryWidget::sltCurrentFilterChanged);
    m_view->resizeColumnToContents(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (discoveryKind == 0) {
        auto* filterRow = new QHBoxLayout;
        filterRow->addWidget(new QLabel(tr("Endpoint Filter:"), this));
        filterRow->addWidget(m_filter);
        layout->addLayout(filterRow);
    } else {
        m_filter->hide();
    }
    layout->addWidget(m_view);
    restoreSettings();
}

QvelDiscoveryWidget::~QvelDiscoveryWidget()
{
    saveSettings();
}

void QvelDiscoveryWidget::restoreSettings()
{
    QSettings* settings = m_callback->createSettings();
    const QString last = m_callback->settingValue(settings, QStringLiteral("LastUsedNode")).toString();
    for (QvelDiscoveryNode* node : m_model->recentlyUsedNode()->children()) {
        const QModelIndex index = m_model->indexForNode(node);
        if (m_model->data(index, Qt::DisplayRole).toString() == last) {
            m_view->setCurrentIndex(m_proxy->mapFromSource(index));
            break;
        }
    }
    m_filter->setCurrentIndex(m_callback->settingValue(settings, QStringLiteral("EndpointFilter")).toInt());
    m_callback->deleteSettings(settings);
}

void QvelDiscoveryWidget::saveSettings()
{
    QSettings* settings = m_callback->createSettings();
    const QModelIndex current = m_proxy->mapToSource(m_view->currentIndex());
    if (current.isValid())
        m_callback->setSettingValue(settings, QStringLiteral("LastUsedNode"), m_model->data(current, Qt::DisplayRole));
    m_callback->setSettingValue(settings, QStringLiteral("EndpointFilter"), m_filter->currentIndex());
    m_callback->deleteSettings(settings);
}

QvelDiscoveryNode* QvelDiscoveryWidget::nodeAt(const QModelIndex& proxyIndex) const
{
    const QModelIndex index = m_proxy->mapToSource(proxyIndex);
    return index.isValid() ? static_cast<QvelDiscoveryNode*>(index.internalPointer()) : nullptr;
}

QvelDiscoverySetting QvelDiscoveryWidget::currentDiscoverySetting() const
{
    QvelDiscoveryNode* node = nodeAt(m_view->currentIndex());
    if (node && node->nodeType() == QvelDiscoveryNode::Endpoint)
        return static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting();
    return QvelDiscoverySetting();
}

bool QvelDiscoveryWidget::addToRecentlyUsed(const QvelDiscoverySetting& setting)
{
    bool ok = true;
    const QModelIndex index =
        m_model->addToRecentlyUsed(setting, m_proxy->mapToSource(m_view->currentIndex()), ok);
    if (index.isValid())
        m_view->setCurrentIndex(m_proxy->mapFromSource(index));
    return ok;
}

bool QvelDiscoveryWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Delete)) {
            sltRemove();
            return true;
        }
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            sltEditUrl();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QvelDiscoveryWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_view->scrollTo(m_proxy->mapFromSource(m_model->index(0, 0)));
}

void QvelDiscoveryWidget::sltCurrentFilterChanged(int iIndex)
{
    m_proxy->setFilterRegularExpression(m_filter->itemData(iIndex).toRegularExpression());
}

void QvelDiscoveryWidget::sltRowsInserted()
{
    m_view->resizeColumnToContents(0);
}

void QvelDiscoveryWidget::sltCurrentChanged(const QModelIndex& index)
{
    QvelDiscoveryNode* node = nodeAt(index);
    const QvelDiscoverySetting setting = node && node->nodeType() == QvelDiscoveryNode::Endpoint
        ? static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting()
        : QvelDiscoverySetting();
    if (m_discoveryKind == 0)
        emit endpointSelected(setting);
    else
        emit comServerSelected(setting);
}

void QvelDiscoveryWidget::sltDoubleClicked(const QModelIndex& index)
{
    QvelDiscoveryNode* node = nodeAt(index);
    if (!node)
        return;
    if (node == m_model->addServerNode() || node == m_model->addReverseNode()) {
        urlInputLoop(node, true);
    } else if (node->nodeType() == QvelDiscoveryNode::Endpoint) {
        const QvelDiscoverySetting setting = static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting();
        if (m_discoveryKind == 0)
            emit endpointActivated(setting);
        else
            emit comServerActivated(setting);
    }
}

void QvelDiscoveryWidget::urlInputLoop(QvelDiscoveryNode* target, bool adding)
{
    const bool reverse = target == m_model->addReverseNode() || target->nodeType() == QvelDiscoveryNode::Reverse;
    QString error;
    for (;;) {
        QString label;
        QString text;
        QStringList items;
        if (reverse) {
            label = tr("%1Enter the URL to listen on for reverse connections:").arg(error);
            text = adding ? QStringLiteral("opc.tcp://localhost:4840")
                          : static_cast<QvelDiscoveryNodeReverse*>(target)->clientUrl();
        } else {
            label = tr("%1Enter the URL of a computer with %2 service running:")
                        .arg(error, m_discoveryKind == 0 ? tr("discovery") : tr("enum"));
            if (m_discoveryKind == 0)
                items = QStringList({QStringLiteral("opc.tcp://"), QStringLiteral("https://"), QStringLiteral("http://")});
            if (!adding)
                text = static_cast<QvelDiscoveryNodeDiscovery*>(target)->url();
            else
                text = m_discoveryKind == 0 ? items.first() : QStringLiteral("localhost");
        }
        if (!QvelPrompt::text(nullptr, adding ? tr("Enter URL") : tr("Edit URL"), label, items, text))
            return;
        bool accepted = false;
        if (!adding)
            accepted = m_model->editUrl(m_model->indexForNode(target), text);
        else if (reverse)
            accepted = m_model->addReverseDiscovery(text);
        else
            accepted = m_model->addDiscoveryServer(text);
        if (accepted)
            return;
        error = tr("Invalid URL '%1'.\n").arg(text);
    }
}

void QvelDiscoveryWidget::sltEditUrl()
{
    QvelDiscoveryNode* node = nodeAt(m_view->currentIndex());
    if (node && (node->nodeType() == QvelDiscoveryNode::Discovery || node->nodeType() == QvelDiscoveryNode::Reverse))
        urlInputLoop(node, false);
}

void QvelDiscoveryWidget::sltRebrowse()
{
    m_proxy->fetchMore(m_view->currentIndex());
}

void QvelDiscoveryWidget::sltRemove()
{
    m_model->removeEntry(m_proxy->mapToSource(m_view->currentIndex()));
}

void QvelDiscoveryWidget::sltContextMenu(const QPoint& pos)
{
    QvelDiscoveryNode* node = nodeAt(m_view->indexAt(pos));
    if (!node)
        return;
    QList<QAction*> actions;
    switch (node->nodeType()) {
    case QvelDiscoveryNode::Discovery:
        actions << m_editUrl << m_rebrowse;
        if (node != m_model->localNode())
            actions << m_remove;
        break;
    case QvelDiscoveryNode::Server:
    case QvelDiscoveryNode::Network:
        actions << m_rebrowse;
        break;
    case QvelDiscoveryNode::Endpoint:
        if (node->parentNode() == m_model->recentlyUsedNode())
            actions << m_remove;
        break;
    case QvelDiscoveryNode::Reverse:
        actions << m_editUrl << m_remove;
        break;
    default:
        break;
    }
    if (actions.isEmpty())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("discoveryContextMenu"));
    menu->addActions(actions);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}
