/*
 * Joins a server selector, a stack of trees and a stack of pages and decides what is in front. A
 * connected session gets a tree if its server has the DI namespace. A new current item in the
 * shown tree runs sltCurrentChanged, which switches the old page off, hands the node to the
 * fitting page and brings that forward once its calls ended. Pages and models finish work later,
 * so m_selection and m_search number the requests and late continuations compare their number
 * first. While m_currentServer is -1, the next server to connect is shown.
 */
#include "qveldevicesdocument.h"

#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>

#include "qvelcomserverswidget.h"
#include "qvelcomserverwidget.h"
#include "qveldevicesmodel.h"
#include "qveldevicesplugin.h"
#include "qveldeviceswidget.h"
#include "qveldeviceswidgetsubscription.h"
#include "qvellinkswidget.h"
#include "qveluaserverswidget.h"
#include "qveluaserverwidget.h"

namespace {
bool disconnectedState(QvelConnectionStatus status)
{
    // Any status besides these two counts as disconnected, so a status added to the enumeration
    // would switch pages off until it is named here.
    return status != QvelConnectionStatus::Connected && status != QvelConnectionStatus::NewSessionCreated;
}
} // namespace

QvelDevicesDocument::QvelDevicesDocument(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QWidget(parent), m_app(applicationInterface), m_comboBox(new QComboBox(this)),
      m_treeStack(new QStackedWidget(this)), m_pageStack(new QStackedWidget(this))
{
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(new QLabel(tr("Current Server:"), this));
    m_comboBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    serverRow->addWidget(m_comboBox);

    auto* splitter = new QSplitter(this);
    splitter->setChildrenCollapsible(false);
    QSizePolicy treePolicy = m_treeStack->sizePolicy();
    treePolicy.setHorizontalPolicy(QSizePolicy::Maximum);
    m_treeStack->setSizePolicy(treePolicy);
    // Beside a page the tree would shrink until its names are cut off.
    m_treeStack->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
    // Index 0 of both stacks is a blank widget: showEmpty turns to it and shownPage reads it as no
    // page. These two must therefore be added before any tree or page.
    m_treeStack->addWidget(new QTreeView(m_treeStack));
    m_pageStack->addWidget(new QWidget(m_pageStack));
    splitter->addWidget(m_treeStack);
    splitter->addWidget(m_pageStack);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    m_devicesWidget = new QvelDevicesWidget(m_app, this);
    m_linksWidget = new QvelLinksWidget(m_app, this);
    m_uaServersWidget = new QvelUaServersWidget(m_app, this);
    m_uaServerWidget = new QvelUaServerWidget(m_app, this);
    // The four lists share one class and differ in the kind number, the same 1 to 4 that
    // sltCurrentChanged hands to m_comServerWidget.
    m_comDaServersWidget = new QvelComServersWidget(1, m_app, this);
    m_comAeServersWidget = new QvelComServersWidget(2, m_app, this);
    m_comHdaServersWidget = new QvelComServersWidget(3, m_app, this);
    m_xmlDaServersWidget = new QvelComServersWidget(4, m_app, this);
    m_comServerWidget = new QvelComServerWidget(m_app, this);
    const QList<QvelDevicesWidgetBase*> pages = {m_devicesWidget,      m_linksWidget,         m_uaServersWidget,
                                                 m_uaServerWidget,     m_comDaServersWidget,  m_comAeServersWidget,
                                                 m_comHdaServersWidget, m_xmlDaServersWidget, m_comServerWidget};
    // allPages finds the pages through the stack, so a page left out here would also miss the
    // switch-off when its server disconnects.
    for (QvelDevicesWidgetBase* page : pages)
        m_pageStack->addWidget(page);
    connect(m_uaServersWidget, &QvelUaServersWidget::sigEditNodeId, this, &QvelDevicesDocument::sltSelectNodeId);
    for (QvelComServersWidget* list :
         {m_comDaServersWidget, m_comAeServersWidget, m_comHdaServersWidget, m_xmlDaServersWidget})
        connect(list, &QvelComServersWidget::sigEditNodeId, this, &QvelDevicesDocument::sltSelectNodeId);

    m_rebrowseAction = new QAction(tr("Rebrowse"), this);
    connect(m_rebrowseAction, &QAction::triggered, this, &QvelDevicesDocument::sltRebrowse);
    // With AutoConnection the slot runs at once when the signal comes from the GUI thread and is
    // queued to it when it comes from another.
    connect(this, &QvelDevicesDocument::sigSessionStatusChangedAsync, this,
            &QvelDevicesDocument::sltSessionStatusChangedAsync, Qt::AutoConnection);
    // Connected before the selector is filled: the first addItem makes entry 0 current and already
    // runs sltComboBoxChanged, which finds no tree yet and leaves m_currentServer at -1.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelDevicesDocument::sltComboBoxChanged);

    // Each setting is read with its default and written back, so afterwards it holds a number even
    // if it was never set: 250 for the publishing interval, -1 for the sampling interval.
    if (m_app) {
        for (const char* key : {"DevicesPlugin.PublishingInterval", "DevicesPlugin.SamplingInterval"}) {
            const QString name = QLatin1String(key);
            const double defaultValue = name.endsWith(QLatin1String("PublishingInterval")) ? 250.0 : -1.0;
            m_app->setSetting(name, m_app->setting(name, defaultValue).toDouble());
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(serverRow);
    layout->addWidget(splitter);

    if (!m_app)
        return;
    for (uint id : m_app->serverIds()) {
        m_comboBox->addItem(m_app->serverName(id), id);
        UaClientSdk::UaSession* session = m_app->session(id);
        // Servers known at the start take the same path as later status changes. The empty map
        // means that no namespace index moved. The first connected server with a tree is shown,
        // because m_currentServer is still -1.
        sltSessionStatusChangedAsync(id,
                                     session && session->isConnected() ? QvelConnectionStatus::Connected
                                                                       : QvelConnectionStatus::Disconnected,
                                     NamespaceMap());
    }
}

QvelDevicesDocument::~QvelDevicesDocument()
{
    // Nothing here waits: each page hands what it still has to say to its server
    // (deleting its subscription) to a step of its own as it goes.
    for (const QPointer<QTreeView>& view : m_treeViews) {
        if (view) {
            // Deleting a tree can change its current item. Without this disconnect that would run
            // sltCurrentChanged on a document that is already being destroyed.
            if (view->selectionModel())
                view->selectionModel()->disconnect(this);
            delete view.data();
        }
    }
    m_treeViews.clear();
}

QTreeView* QvelDevicesDocument::treeView(ProjectServerId serverId) const
{
    // An unknown server gives a null pointer, and so does a tree that was deleted elsewhere,
    // because the map holds QPointers.
    return m_treeViews.value(serverId).data();
}

QvelDevicesModel* QvelDevicesDocument::model(ProjectServerId serverId) const
{
    QTreeView* view = treeView(serverId);
    return view ? qobject_cast<QvelDevicesModel*>(view->model()) : nullptr;
}

bool QvelDevicesDocument::busy() const
{
    // Pages count whether shown or not, since a hidden page may still be finishing its switch-off.
    for (const QPointer<QvelDevicesWidgetBase>& page : allPages()) {
        if (page && page->busy())
            return true;
    }
    for (auto it = m_treeViews.cbegin(); it != m_treeViews.cend(); ++it) {
        if (const QvelDevicesModel* devices = model(it.key())) {
            if (devices->busy())
                return true;
        }
    }
    return false;
}

QvelDevicesWidgetBase* QvelDevicesDocument::shownPage() const
{
    // Index 0 is the blank widget, which is in front while nothing is selected.
    if (m_pageStack->currentIndex() == 0)
        return nullptr;
    return qobject_cast<QvelDevicesWidgetBase*>(m_pageStack->currentWidget());
}

void QvelDevicesDocument::showEmpty()
{
    m_treeStack->setCurrentIndex(0);
    m_pageStack->setCurrentIndex(0);
}

void QvelDevicesDocument::showServer(ProjectServerId serverId)
{
    UaClientSdk::UaSession* session = m_app ? m_app->session(serverId) : nullptr;
    QTreeView* view = treeView(serverId);
    QvelDevicesModel* devices = model(serverId);
    // A server can be shown only with a tree and a connected session. Otherwise the number goes
    // back to -1, which lets the next server that connects take the view.
    if (!view || !devices || !session || !session->isConnected()) {
        showEmpty();
        m_currentServer = ProjectServerId(-1);
        return;
    }
    // Set before the current item is cleared below, because the tree's currentChanged handler
    // compares its server with this number.
    m_currentServer = serverId;
    // The selector names the server whose tree is shown, also when the view chose it.
    const int entry = m_comboBox->findData(serverId, Qt::UserRole, Qt::MatchExactly);
    if (entry >= 0 && entry != m_comboBox->currentIndex()) {
        // Without the blocker the new index would come back through sltComboBoxChanged while this
        // server is still being shown.
        const QSignalBlocker quiet(m_comboBox);
        m_comboBox->setCurrentIndex(entry);
    }
    m_treeStack->setCurrentWidget(view);
    // Row 0 is the device set. Opening it lets the view ask the model for the children through
    // fetchMore.
    view->expand(devices->index(0, 0));
    // The invalid index leaves the tree without a current item. If it had one, sltCurrentChanged
    // runs with no node and switches the shown page off.
    view->selectionModel()->setCurrentIndex(QModelIndex(),
                                            QItemSelectionModel::Select | QItemSelectionModel::Current);
    m_pageStack->setCurrentIndex(0);
}

void QvelDevicesDocument::sltComboBoxChanged()
{
    // The selector also reports a change when its last entry goes, and then there is no id to
    // read.
    if (m_comboBox->count() == 0 || m_comboBox->currentIndex() < 0)
        return;
    const ProjectServerId id = m_comboBox->currentData(Qt::UserRole).toUInt();
    if (id != m_currentServer)
        showServer(id);
}

void QvelDevicesDocument::switchOffPages(ProjectServerId serverId)
{
    // Every page of the server, shown or not: a disconnect takes the subscriptions of
    // its session along, and a page that kept one would later use it.
    for (const QPointer<QvelDevicesWidgetBase>& page : allPages()) {
        // pageServerId is compared rather than m_currentServer, because a hidden page can still
        // belong to a server other than the shown one.
        if (page && page->pageServerId() == serverId)
            page->leaveServer();
    }
}

QList<QPointer<QvelDevicesWidgetBase>> QvelDevicesDocument::allPages() const
{
    QList<QPointer<QvelDevicesWidgetBase>> pages;
    for (int i = 0; i < m_pageStack->count(); ++i) {
        // The cast drops the blank widget at index 0. The list holds QPointers, so a loop over it
        // notices a page that goes while another one is being handled.
        if (auto* page = qobject_cast<QvelDevicesWidgetBase*>(m_pageStack->widget(i)))
            pages << page;
    }
    return pages;
}

void QvelDevicesDocument::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                              const NamespaceMap& namespaceMap)
{
    // The pages let go of the session before it changes or goes.
    if (disconnectedState(status))
        switchOffPages(serverId);
    emit sigSessionStatusChangedAsync(serverId, status, namespaceMap);
}

void QvelDevicesDocument::createTree(ProjectServerId serverId, OpcUa_UInt16 diIndex, OpcUa_UInt16 configurationIndex)
{
    auto* view = new QTreeView(m_treeStack);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->header()->hide();
    // The view is the model's parent, so deleting the tree also deletes the model.
    auto* devices = new QvelDevicesModel(serverId, diIndex, configurationIndex, view);
    view->setModel(devices);
    view->resizeColumnToContents(0);
    m_treeStack->addWidget(view);
    m_treeViews.insert(serverId, view);
    connect(view, &QWidget::customContextMenuRequested, this, &QvelDevicesDocument::sltAddressContextMenu);
    // Only the shown tree chooses the page: a hidden one also reports when it goes.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, serverId](const QModelIndex& current) {
                if (serverId == m_currentServer)
                    sltCurrentChanged(current);
            });
    // The header is hidden and cannot be dragged, so the column follows the names that are visible
    // after each opening or closing.
    connect(view, &QTreeView::expanded, this, [view] { view->resizeColumnToContents(0); });
    connect(view, &QTreeView::collapsed, this, [view] { view->resizeColumnToContents(0); });
}

void QvelDevicesDocument::sltSessionStatusChangedAsync(unsigned int serverId, QvelConnectionStatus status,
                                                       const NamespaceMap& namespaceMap)
{
    // In the selector before its tree may be shown.
    if (m_comboBox->findData(serverId, Qt::UserRole, Qt::MatchExactly) < 0 && m_app)
        m_comboBox->addItem(m_app->serverName(serverId), serverId);
    if (status == QvelConnectionStatus::Connected) {
        const QStringList table = m_app ? m_app->namespaceTable(serverId) : QStringList();
        m_namespaceTables.insert(serverId, table);
        // A URI missing from the table gives -1, which turns into 65535 here. A tree is made only
        // if di is neither that nor 0, the namespace of OPC UA itself. A missing configuration URI
        // does not prevent the tree; its items then just get no type code.
        const OpcUa_UInt16 di = OpcUa_UInt16(table.indexOf(QLatin1String(QVEL_DI_URI)));
        const OpcUa_UInt16 configuration = OpcUa_UInt16(table.indexOf(QLatin1String(QVEL_GATEWAY_CONFIGURATION_URI)));
        if (m_treeViews.contains(serverId)) {
            if (QvelDevicesModel* devices = model(serverId)) {
                // The ids must carry the new indexes before the browse below sends them to the
                // server. An empty map leaves them as they are.
                if (!namespaceMap.isEmpty())
                    devices->remapNamespaces(namespaceMap);
                // Items classify against the indexes of the new table.
                devices->setNamespaceIndexes(di, configuration);
                // Builds the rows under the first item anew, since remapNamespaces adapts just the
                // top items. If it removed the first item, the index is invalid and nothing is
                // browsed.
                devices->browseChildren(devices->index(0, 0));
            }
        } else if (di >= 1 && di != OpcUa_UInt16(-1)) {
            createTree(serverId, di, configuration);
        }
        // The current server came back: its tree returns to the front with no item selected,
        // because the rows below are being replaced.
        if (serverId == m_currentServer) {
            QTreeView* view = treeView(serverId);
            if (view) {
                m_treeStack->setCurrentWidget(view);
                view->selectionModel()->setCurrentIndex(QModelIndex(),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Current);
                m_pageStack->setCurrentIndex(0);
            } else {
                showEmpty();
            }
        } else if (m_currentServer == ProjectServerId(-1)) {
            showServer(serverId);
        }
    } else if (status != QvelConnectionStatus::NewSessionCreated) {
        // m_currentServer and the tree stay, so the same server comes back to the front when it
        // connects again.
        if (serverId == m_currentServer)
            showEmpty();
        m_namespaceTables.remove(serverId);
    }
}

void QvelDevicesDocument::serverRemoved(ProjectServerId serverId)
{
    // The pages let go of the session before it goes.
    switchOffPages(serverId);
    if (serverId == m_currentServer)
        showEmpty();
    if (m_treeViews.contains(serverId)) {
        // Taken out of the map before it is deleted, so treeView and model no longer find it while
        // the deletion runs.
        QPointer<QTreeView> view = m_treeViews.take(serverId);
        if (view) {
            disconnect(view, &QWidget::customContextMenuRequested, this, &QvelDevicesDocument::sltAddressContextMenu);
            // Keeps the deletion of the model and the view from reaching sltCurrentChanged with
            // items that are going.
            if (view->selectionModel())
                view->selectionModel()->disconnect(this);
            delete view->model();
            m_treeStack->removeWidget(view);
            delete view.data();
        }
    }
    // The entry goes last: removing it can change the selector's index and run sltComboBoxChanged,
    // which must no longer find the removed server's tree.
    const int entry = m_comboBox->findData(serverId, Qt::UserRole, Qt::MatchExactly);
    if (entry >= 0)
        m_comboBox->removeItem(entry);
}

void QvelDevicesDocument::serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, quint32 verb)
{
    if (serverId == m_currentServer) {
        if (QvelDevicesWidgetBase* page = shownPage())
            page->modelChanged(nodeId, verb);
    }
    // The tree is refreshed even while hidden. It browses its current item, not nodeId, and with
    // no current item the invalid index makes browseChildren return.
    QTreeView* view = treeView(serverId);
    if (QvelDevicesModel* devices = model(serverId))
        devices->browseChildren(view->currentIndex());
}

void QvelDevicesDocument::sltRebrowse()
{
    QTreeView* view = treeView(m_currentServer);
    if (QvelDevicesModel* devices = model(m_currentServer))
        devices->browseChildren(view->currentIndex());
}

void QvelDevicesDocument::sltAddressContextMenu(const QPoint&)
{
    // Shown and left: the action starts its browse and returns, and whatever goes
    // while the menu is open takes no frame of it along.
    if (m_menu)
        m_menu->close();
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    // The action belongs to the document, so it outlives the menu, which deletes itself on
    // closing.
    m_menu->addAction(m_rebrowseAction);
    m_menu->popup(QCursor::pos());
}

void QvelDevicesDocument::sltResizeTreeView()
{
    // sender() is set only while a signal is being delivered; a direct call resizes nothing.
    if (auto* view = qobject_cast<QTreeView*>(sender()))
        view->resizeColumnToContents(0);
}

void QvelDevicesDocument::sltCurrentChanged(const QModelIndex& index)
{
    // An invalid index has no model, so a cleared selection ends up with a null node here.
    const auto* devices = qobject_cast<const QvelDevicesModel*>(index.model());
    QvelDevicesNode* node = devices ? devices->node(index) : nullptr;
    // The pages' calls are flows: a selection goes on once the calls before it ended,
    // and a newer selection made meanwhile takes over.
    const quint64 selection = ++m_selection;
    QvelDevicesWidgetBase* shown = shownPage();
    if (!node) {
        // A page left switched on would keep its subscription unseen.
        if (shown)
            shown->setActive(false, false);
        m_pageStack->setCurrentIndex(0);
        return;
    }
    // Types without a case, including code 0, use the general device page. Code 1006, for example,
    // gives kind 1 on m_comServerWidget, and 1012 gives the same page with kind 2.
    QvelDevicesWidgetBase* page = m_devicesWidget;
    int serverKind = 0;
    switch (node->typeCode()) {
    case 1001: page = m_uaServersWidget; break;
    case 1004: page = m_uaServerWidget; break;
    case 1002: page = m_comDaServersWidget; break;
    case 1013: page = m_comAeServersWidget; break;
    case 1021: page = m_comHdaServersWidget; break;
    case 1009: page = m_xmlDaServersWidget; break;
    case 1006: serverKind = 1; page = m_comServerWidget; break;
    case 1012: serverKind = 2; page = m_comServerWidget; break;
    case 1020: serverKind = 3; page = m_comServerWidget; break;
    case 1010: serverKind = 4; page = m_comServerWidget; break;
    case 1007: page = m_linksWidget; break;
    default: break;
    }
    // The values are copied because choose may run after the shown page's calls, and a browse may
    // have deleted the node by then.
    const UaNodeId nodeId = node->nodeId();
    const int nodeKind = node->nodeKind();
    const ProjectServerId server = m_currentServer;
    const QStringList namespaces = m_namespaceTables.value(server);
    const auto choose = [this, selection, shown, page, serverKind, nodeId, nodeKind, namespaces, server] {
        // If two items are chosen quickly, say selections 7 and 8, the continuation of 7 finds
        // m_selection at 8 and leaves the pages alone.
        if (selection != m_selection)
            return;
        // A page whose switch-on an earlier selection still has under way, or left on,
        // would watch unseen: it goes off after its calls.
        for (const QPointer<QvelDevicesWidgetBase>& other : allPages()) {
            auto* watching = qobject_cast<QvelDevicesWidgetSubscription*>(other.data());
            if (watching && other != page && other != shown && (watching->currentSubscription() || watching->busy()))
                watching->setActive(false, false);
        }
        // serverKind differs from 0 only in the cases that also set page to m_comServerWidget, so
        // page and the captured widget are the same here.
        if (serverKind != 0)
            page->afterCalls([this, serverKind] { m_comServerWidget->setServerKind(serverKind); });
        // Off, new node, on: the page lets go of its old node before it takes the next. When page
        // is already the shown one, this is its only switch-off.
        page->setActive(false, false);
        page->setNode(nodeId, nodeKind, namespaces, server);
        page->setActive(true, false);
        // The page comes forward after its switch-on calls. The number is compared again, since
        // another item may have been chosen during them.
        page->afterCalls([this, selection, page] {
            if (selection == m_selection)
                m_pageStack->setCurrentWidget(page);
        });
    };
    // A different page in front is switched off first, and choose waits for its calls. With the
    // same page or none in front there is nothing to wait for.
    if (shown && shown != page) {
        shown->setActive(false, false);
        shown->afterCalls(choose);
    } else {
        choose();
    }
}

void QvelDevicesDocument::collectCandidates(QvelDevicesModel* devices, const QModelIndex& parent,
                                            const UaNodeId& parentNodeId, QList<QPersistentModelIndex>& found) const
{
    // Below a candidate nothing is looked at: its children are what is searched.
    for (int row = 0; row < devices->rowCount(parent); ++row) {
        // Only rows that are already loaded are walked, because rowCount starts no browse. The
        // indexes kept are persistent, as the browses that follow can move or remove rows.
        const QModelIndex candidate = devices->index(row, 0, parent);
        if (devices->nodeId(candidate) == parentNodeId)
            found << QPersistentModelIndex(candidate);
        else
            collectCandidates(devices, candidate, parentNodeId, found);
    }
}

void QvelDevicesDocument::searchCandidates(ProjectServerId serverId, QList<QPersistentModelIndex> candidates,
                                           const UaNodeId& childNodeId, quint64 search)
{
    QvelDevicesModel* devices = model(serverId);
    while (devices && !candidates.isEmpty()) {
        // Taken off before its browse, so a candidate whose browse fails is not tried again. With
        // A loaded but without the child and B not loaded, A is dropped, B is browsed, and the
        // continuation carries on with the rest, say C alone.
        const QPersistentModelIndex candidate = candidates.takeFirst();
        // A browse in between may have removed the row, or the server may have got a new tree and
        // model.
        if (!candidate.isValid() || candidate.model() != devices)
            continue;
        if (devices->canFetchMore(candidate)) {
            // The search goes on once the candidate's children came.
            devices->browseChildren(candidate, [this, serverId, candidate, candidates, childNodeId, search] {
                // This also runs when the browse brought no rows. selectChild then returns false
                // and the next candidate has its turn.
                if (search == m_search && !selectChild(serverId, candidate, childNodeId))
                    searchCandidates(serverId, candidates, childNodeId, search);
            });
            return;
        }
        if (selectChild(serverId, candidate, childNodeId))
            return;
    }
}

bool QvelDevicesDocument::selectChild(ProjectServerId serverId, const QPersistentModelIndex& candidate,
                                      const UaNodeId& childNodeId)
{
    QvelDevicesModel* devices = model(serverId);
    QTreeView* view = treeView(serverId);
    // Checked again here, because the call may come from a browse continuation, long after the
    // candidate was collected.
    if (!devices || !view || !candidate.isValid() || candidate.model() != devices)
        return false;
    for (int row = 0; row < devices->rowCount(candidate); ++row) {
        const QModelIndex child = devices->index(row, 0, candidate);
        if (devices->nodeId(child) == childNodeId) {
            // Making the child current selects it as a click would: the tree reports it, and
            // sltCurrentChanged opens its page if this server is the shown one.
            view->setCurrentIndex(child);
            return true;
        }
    }
    return false;
}

void QvelDevicesDocument::sltSelectNodeId(unsigned int serverId, const UaNodeId& parentNodeId,
                                          const UaNodeId& childNodeId)
{
    QvelDevicesModel* devices = model(serverId);
    if (!devices)
        return;
    // Candidates not yet browsed are browsed one by one, in tree order, until one has
    // the child; a newer search drops this one.
    const quint64 search = ++m_search;
    QList<QPersistentModelIndex> candidates;
    // The invalid index starts the walk at the top items, so the device set itself can be a
    // candidate too.
    collectCandidates(devices, QModelIndex(), parentNodeId, candidates);
    searchCandidates(serverId, candidates, childNodeId, search);
}
