#include "qvelserverdiagnosticwidget.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QItemSelection>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelsubscriptioncounts.h>

#include "qvelserverdiagnosticplugin.h"
#include "qvelserverdiagnostictext.h"
#include "ui_qvelserverdiagnosticwidget.h"

using namespace UaClientSdk;
using qvelserverdiagnostic::isGood;

namespace {

const OpcUa_UInt32 NoServer = 0xFFFFFFFF;
const double DiagnosticInterval = 100.0;

} // namespace

QvelServerDiagnosticWidget::QvelServerDiagnosticWidget(QvelApplicationInterface* appInterface, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ServerDiagnosticDocument)
    , appInterface(appInterface)
    , m_guard(QvelGuiQueue::guardOf(this))
{
    ui->setupUi(this);

    if (appInterface) {
        for (uint id : appInterface->serverIds())
            ui->comboBox_serverName->addItem(QIcon(), appInterface->serverName(id), QVariant(id));
    }

    qRegisterMetaType<OpcUa_UInt32>("OpcUa_UInt32");
    qRegisterMetaType<UaDataValue>("UaDataValue");
    qRegisterMetaType<QvelConnectionStatus>("QvelConnectionStatus");
    qRegisterMetaType<NamespaceMap>("NamespaceMap");
    qRegisterMetaType<QItemSelection>("QItemSelection");

    connect(ui->comboBox_serverName, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelServerDiagnosticWidget::sltComboBoxChanged);
    connect(ui->treeWidget_discovery, &QTreeWidget::currentItemChanged, this,
            &QvelServerDiagnosticWidget::sltCurrentDiscoveryNodeChanged);
    connect(ui->treeWidget_sessions, &QTreeWidget::currentItemChanged, this,
            &QvelServerDiagnosticWidget::sltCurrentSessionNodeChanged);
    connect(ui->treeWidget_subscriptions, &QTreeWidget::currentItemChanged, this,
            &QvelServerDiagnosticWidget::sltCurrentSubscriptionNodeChanged);
    // Emitted on SDK threads: the values reach the rows on the GUI thread.
    connect(this, &QvelServerDiagnosticWidget::sigDataChange, this, &QvelServerDiagnosticWidget::sltDataChange);
    connect(this, &QvelServerDiagnosticWidget::sigSessionStatusChanged, this,
            &QvelServerDiagnosticWidget::sltSessionStatusChanged);
    connect(ui->toolButton_refreshSessions, &QToolButton::clicked, this,
            &QvelServerDiagnosticWidget::sltRefreshSessions);
    connect(ui->toolButton_refreshSubscriptions, &QToolButton::clicked, this,
            &QvelServerDiagnosticWidget::sltRefreshSubscriptions);

    ui->treeWidget_discoveryDetails->installEventFilter(this);

    certificateMenu = new QMenu(this);
    connect(certificateMenu->addAction(tr("Show Certificate...")), &QAction::triggered, this,
            &QvelServerDiagnosticWidget::sltShowCert);
    connect(certificateMenu->addAction(tr("Save Certificate...")), &QAction::triggered, this,
            &QvelServerDiagnosticWidget::sltSaveCert);

    // A folder of this view's own, created 0700 under a name nobody can predict:
    // a fixed folder in the shared temporary folder could be planted by another
    // user, and other views' files there are not this view's to delete.
    m_tempDir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quenvale-diagnostics-XXXXXX")));
    if (m_tempDir->isValid())
        tempFolder = m_tempDir->path();

    // The combo box was filled before its signal was connected: shown once, here.
    if (ui->comboBox_serverName->count() > 0)
        showServer(ui->comboBox_serverName->itemData(0).toUInt());
}

QvelServerDiagnosticWidget::~QvelServerDiagnosticWidget()
{
    ui->treeWidget_discoveryDetails->removeEventFilter(this);
    m_closing = true;
    ++m_run;
    // Closed while a call of its ran beside the window: that call may be making a
    // subscription that reports here, so it ends first.
    while (m_calls->load() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QList<UaSubscription*> doomed;
    for (const std::shared_ptr<UaSubscription*>& made : qAsConst(m_made))
        if (*made)
            doomed << *made;
    m_made.clear();
    if (diagnosticSubscription)
        doomed << diagnosticSubscription;
    diagnosticSubscription = nullptr;
    // Deleting the subscriptions ends their callbacks: none reaches the view after this.
    if (UaSession* s = session) {
        ServiceSettings service;
        service.callTimeout = OpcUa_UInt32(callTimeout());
        if (!doomed.isEmpty())
            QvelGuiQueue::runServingEvents([&] {
                for (UaSubscription* subscription : qAsConst(doomed))
                    s->deleteSubscription(service, &subscription, 100);
            });
    }
    m_guard.close();
}

bool QvelServerDiagnosticWidget::serve(const Ticket& ticket, const std::function<void()>& work)
{
    if (ticket.lost())
        return false;
    const std::shared_ptr<std::atomic<int>> calls = m_calls;
    calls->fetch_add(1);
    ++m_serving;
    QvelGuiQueue::runServingEvents([&work, calls] {
        work();
        calls->fetch_sub(1);
    });
    if (!ticket.view)
        return false;
    // What waited for the call runs once no call of the view is served any more.
    if (--m_serving == 0 && m_later != 0 && !m_closing)
        QvelGuiQueue::post(m_guard, [this] { runLater(); });
    return !ticket.lost();
}

bool QvelServerDiagnosticWidget::later(unsigned what)
{
    if (m_closing)
        return true;
    if (m_serving == 0)
        return false;
    m_later |= what;
    return true;
}

void QvelServerDiagnosticWidget::runLater()
{
    // A call served again meanwhile posts this once more at its end.
    if (m_serving > 0 || m_closing)
        return;
    const unsigned what = m_later;
    m_later = 0;
    const Ticket t = ticket();
    if (what & LaterRefreshSessions)
        sltRefreshSessions();
    else if (what & LaterSessions)
        sltGetSessions(true);
    if (t.lost())
        return;
    if (what & LaterRefreshSubscriptions)
        sltRefreshSubscriptions();
    else if (what & LaterSubscriptions)
        sltGetSubscriptions(true);
    if (t.lost())
        return;
    if (what & LaterSessionNode)
        sltCurrentSessionNodeChanged(ui->treeWidget_sessions->currentItem());
    if (t.lost())
        return;
    if (what & LaterSubscriptionNode)
        sltCurrentSubscriptionNodeChanged(ui->treeWidget_subscriptions->currentItem());
}

void QvelServerDiagnosticWidget::overtake()
{
    ++m_run;
    m_later = 0;
}

int QvelServerDiagnosticWidget::callTimeout() const
{
    return appInterface ? appInterface->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt() : 0;
}

void QvelServerDiagnosticWidget::logToApplication(int level, const QString& message, OpcUa_UInt32 serverId,
                                                  const QString& source)
{
    QvelServerDiagnosticPlugin* plugin = QvelServerDiagnosticPlugin::instance;
    if (plugin && plugin->applicationInterface())
        plugin->applicationInterface()->addLog(level, message, int(serverId), source);
}

QList<QTreeWidget*> QvelServerDiagnosticWidget::pageTrees() const
{
    return {ui->treeWidget_discovery,         ui->treeWidget_discoveryDetails,    ui->treeWidget_buildInfo,
            ui->treeWidget_serverDiagnostics, ui->treeWidget_serverStatus,        ui->treeWidget_serverRedundancy,
            ui->treeWidget_serverCapabilities};
}

void QvelServerDiagnosticWidget::setCurrentServer(OpcUa_UInt32 serverId)
{
    showServer(serverId);
}

void QvelServerDiagnosticWidget::serverStatusChanged(OpcUa_UInt32 serverId, QvelConnectionStatus status,
                                                     const NamespaceMap& namespaceMap)
{
    emit sigSessionStatusChanged(serverId, status, namespaceMap);
}

void QvelServerDiagnosticWidget::serverRemoved(OpcUa_UInt32 serverId)
{
    if (serverId == this->serverId) {
        // The program deletes the session after this call: nothing may use it later.
        // A call running on it still ends first (the program waits for it), but its
        // flow stops there.
        if (m_closing) {
            session = nullptr;
            return;
        }
        const QPointer<QvelServerDiagnosticWidget> alive(this);
        resetView();
        if (!alive)
            return;
        overtake();
        session = nullptr;
        diagnosticSubscription = nullptr;
        this->serverId = NoServer;
        ui->toolButton_refreshSessions->setEnabled(false);
        ui->toolButton_refreshSubscriptions->setEnabled(false);
    }
    const int index = ui->comboBox_serverName->findData(QVariant(uint(serverId)), Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        ui->comboBox_serverName->removeItem(index);
}

void QvelServerDiagnosticWidget::showServer(OpcUa_UInt32 serverId)
{
    if (m_closing)
        return;
    // Entered by an event served during a call of another flow: that flow stops, and
    // this one's slots run now, not after it.
    const int outer = m_serving;
    m_serving = 0;
    overtake();
    const Ticket t = ticket();
    const bool shown = showServerFlow(t, serverId);
    if (t.view)
        m_serving += outer;
    Q_UNUSED(shown)
}

bool QvelServerDiagnosticWidget::showServerFlow(const Ticket& t, OpcUa_UInt32 serverId)
{
    if (!resetParts(t))
        return false;
    this->serverId = serverId;
    session = nullptr;
    ui->toolButton_refreshSessions->setEnabled(false);
    ui->toolButton_refreshSubscriptions->setEnabled(false);
    if (serverId == NoServer)
        return true;
    QList<QTreeWidget*> trees = pageTrees();
    trees << ui->treeWidget_sessionDiagnostics << ui->treeWidget_sessionSecurityDiagnostics
          << ui->treeWidget_subscriptionDiagnostics;
    for (QTreeWidget* tree : trees) {
        tree->setEnabled(true);
        tree->clear();
    }
    session = appInterface ? appInterface->session(serverId) : nullptr;
    // Without a session a refresh has nothing to ask.
    ui->toolButton_refreshSessions->setEnabled(session != nullptr);
    ui->toolButton_refreshSubscriptions->setEnabled(session != nullptr);
    if (!session || !session->isConnected())
        return true;

    // Every page's calls run beside the window; a reset, a removed server or another
    // server chosen meanwhile ends the reading after the call that runs.
    if (!createDiagnosticSubscription())
        return false;
    readDiscoveryResults();
    for (void (QvelServerDiagnosticWidget::*page)() :
         {&QvelServerDiagnosticWidget::readBuildInfo, &QvelServerDiagnosticWidget::readDiagnosticsSummary,
          &QvelServerDiagnosticWidget::readServerStatus, &QvelServerDiagnosticWidget::readRedundancy,
          &QvelServerDiagnosticWidget::readCapabilities}) {
        (this->*page)();
        if (t.lost())
            return false;
    }
    sltGetSessions(false);
    if (t.lost())
        return false;
    sltGetSubscriptions(false);
    if (t.lost() || !monitorSessionAndSubscriptionCounts())
        return false;

    // fitTreeHeight serves events, which may close the view.
    for (QTreeWidget* tree : {ui->treeWidget_buildInfo, ui->treeWidget_serverDiagnostics, ui->treeWidget_serverStatus,
                              ui->treeWidget_serverRedundancy, ui->treeWidget_serverCapabilities}) {
        if (t.lost())
            return false;
        fitTreeHeight(tree);
    }
    return true;
}

void QvelServerDiagnosticWidget::resetView()
{
    if (m_closing)
        return;
    overtake();
    resetParts(ticket());
}

bool QvelServerDiagnosticWidget::resetParts(const Ticket& t)
{
    // A reset entered during its own calls (a Connected served meanwhile) has done
    // the rest already.
    if (!deleteDiagnosticSubscription() || t.lost() || !deleteSessionMonitoredItems() ||
        !deleteSubscriptionMonitoredItems())
        return false;
    // Values of the deleted subscription still queued would land on the rows of the
    // next one, whose handles start at 1 again.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    itemsByHandle.clear();
    nextClientHandle = 1;
    sessionCountHandle = 0;
    subscriptionCountHandle = 0;
    for (QTreeWidget* tree : pageTrees())
        tree->setEnabled(false);
    ui->treeWidget_sessions->clear();
    ui->treeWidget_subscriptions->clear();
    return !t.lost();
}

bool QvelServerDiagnosticWidget::createDiagnosticSubscription()
{
    if (diagnosticSubscription || !session)
        return true;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    SubscriptionSettings settings;
    settings.publishingInterval = DiagnosticInterval;
    if (appInterface)
        qvelSubscriptionCounts(DiagnosticInterval,
                               appInterface->setting(QStringLiteral("General.SessionTimeout"), QVariant()).toInt(),
                               appInterface->setting(QStringLiteral("General.PublishTimeout"), QVariant()).toUInt(),
                               settings.lifetimeCount, settings.maxKeepAliveCount);
    else
        qvelSubscriptionCounts(DiagnosticInterval, 0, 0, settings.lifetimeCount, settings.maxKeepAliveCount);
    settings.maxNotificationsPerPublish = 0;
    settings.priority = 0;
    // Kept where the destructor finds it: the view may close while the call runs.
    const std::shared_ptr<UaSubscription*> made = std::make_shared<UaSubscription*>(nullptr);
    m_made << made;
    UaSession* const s = session;
    UaSubscriptionCallback* const callback = this;
    UaStatus status;
    const Ticket t = ticket();
    const bool goesOn =
        serve(t, [&] { status = s->createSubscription(service, callback, 0, settings, OpcUa_True, made.get()); });
    if (!t.view)
        return false;
    m_made.removeOne(made);
    UaSubscription* created = *made;
    if (goesOn && status.isGood() && created) {
        diagnosticSubscription = created;
        return true;
    }
    // Not to be kept (failed, or its flow overtaken), but still registered with this
    // view as callback; a removed server's session took it along.
    if (created && session == s) {
        ServiceSettings removal;
        removal.callTimeout = OpcUa_UInt32(callTimeout());
        QvelGuiQueue::runServingEvents([&] { s->deleteSubscription(removal, &created, 100); });
    }
    return goesOn && t.view;
}

bool QvelServerDiagnosticWidget::deleteDiagnosticSubscription()
{
    UaSubscription* doomed = diagnosticSubscription;
    diagnosticSubscription = nullptr;
    if (!doomed || !session)
        return true;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaSession* const s = session;
    // Whatever the result, the SDK calls the view no more for this subscription.
    return serve(ticket(), [&] { s->deleteSubscription(service, &doomed, 100); });
}

bool QvelServerDiagnosticWidget::monitorSessionAndSubscriptionCounts()
{
    sessionCountHandle = 0;
    subscriptionCountHandle = 0;
    if (!diagnosticSubscription)
        return true;
    const OpcUa_UInt32 counts[] = {OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSessionCount,
                                   OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSubscriptionCount};
    OpcUa_UInt32 handles[2] = {0, 0};
    UaMonitoredItemCreateRequests requests;
    requests.create(2);
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        UaNodeId(counts[i], 0).copyTo(&requests[i].ItemToMonitor.NodeId);
        requests[i].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        requests[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
        handles[i] = nextClientHandle++;
        requests[i].RequestedParameters.ClientHandle = handles[i];
        requests[i].RequestedParameters.SamplingInterval = DiagnosticInterval;
        requests[i].RequestedParameters.QueueSize = 0;
        requests[i].RequestedParameters.DiscardOldest = OpcUa_True;
    }
    sessionCountHandle = handles[0];
    subscriptionCountHandle = handles[1];
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaMonitoredItemCreateResults results;
    UaSubscription* const subscription = diagnosticSubscription;
    UaStatus status;
    if (!serve(ticket(), [&] {
            status = subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Neither, requests, results);
        }))
        return false;
    if (status.isGood() && results.length() == 2) {
        if (!isGood(results[0].StatusCode))
            sessionCountHandle = 0;
        if (!isGood(results[1].StatusCode))
            subscriptionCountHandle = 0;
    }
    return true;
}

bool QvelServerDiagnosticWidget::forgetMonitoredItems(QMap<OpcUa_UInt32, OpcUa_UInt32>& items)
{
    // Without subscription too: the rows may go with their tree.
    for (OpcUa_UInt32 handle : items)
        itemsByHandle.remove(handle);
    const QMap<OpcUa_UInt32, OpcUa_UInt32> doomed = items;
    items.clear();
    if (diagnosticSubscription && !doomed.isEmpty()) {
        UaUInt32Array ids;
        ids.create(OpcUa_UInt32(doomed.size()));
        OpcUa_UInt32 i = 0;
        for (auto it = doomed.constBegin(); it != doomed.constEnd(); ++it)
            ids[i++] = it.key();
        ServiceSettings service;
        service.callTimeout = OpcUa_UInt32(callTimeout());
        UaStatusCodeArray results;
        UaSubscription* const subscription = diagnosticSubscription;
        return serve(ticket(), [&] { subscription->deleteMonitoredItems(service, ids, results); });
    }
    return true;
}

bool QvelServerDiagnosticWidget::deleteSessionMonitoredItems()
{
    const Ticket t = ticket();
    if (!forgetMonitoredItems(sessionDiagnosticsItemIds) || !forgetMonitoredItems(sessionSecurityItemIds))
        return false;
    ui->treeWidget_sessionDiagnostics->setEnabled(false);
    ui->treeWidget_sessionSecurityDiagnostics->setEnabled(false);
    return !t.lost();
}

bool QvelServerDiagnosticWidget::deleteSubscriptionMonitoredItems()
{
    if (!forgetMonitoredItems(subscriptionDiagnosticsItemIds))
        return false;
    ui->treeWidget_subscriptionDiagnostics->setEnabled(false);
    return true;
}

void QvelServerDiagnosticWidget::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                            const UaDiagnosticInfos&)
{
    // SDK thread: no member is touched here.
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i)
        emit sigDataChange(dataNotifications[i].ClientHandle, UaDataValue(dataNotifications[i].Value));
}

void QvelServerDiagnosticWidget::sltDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value)
{
    if (m_closing)
        return;
    if (QTreeWidgetItem* item = itemsByHandle.value(clientHandle, nullptr)) {
        setItemDataValue(item, *value.toOpcUaDataValue());
    } else if (clientHandle != 0 && clientHandle == sessionCountHandle) {
        sltGetSessions(true);
    } else if (clientHandle != 0 && clientHandle == subscriptionCountHandle) {
        sltGetSubscriptions(true);
    }
}

void QvelServerDiagnosticWidget::sltComboBoxChanged()
{
    if (m_closing)
        return;
    QComboBox* box = ui->comboBox_serverName;
    if (box->count() == 0 || box->currentIndex() < 0)
        return;
    const OpcUa_UInt32 id = box->currentData(Qt::UserRole).toUInt();
    if (id != serverId)
        showServer(id);
}

void QvelServerDiagnosticWidget::sltSessionStatusChanged(uint serverId, QvelConnectionStatus status,
                                                         const NamespaceMap&)
{
    if (m_closing)
        return;
    QComboBox* box = ui->comboBox_serverName;
    if (box->findData(QVariant(serverId), Qt::UserRole, Qt::MatchExactly) < 0)
        box->addItem(QIcon(), appInterface ? appInterface->serverName(serverId) : QString(), QVariant(serverId));
    if (serverId != this->serverId)
        return;
    // After a new session (5) the session reports Connected again, which rereads.
    if (status == QvelConnectionStatus::Connected)
        showServer(serverId);
    else
        resetView();
}

void QvelServerDiagnosticWidget::fitTreeHeight(QTreeWidget* tree)
{
    QPointer<QTreeWidget> guard(tree);
    tree->setMaximumHeight(0);
    tree->setMinimumHeight(0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!guard)
        return;
    tree->setMaximumHeight(QWIDGETSIZE_MAX);
    if (QScrollBar* bar = tree->verticalScrollBar())
        tree->setMinimumHeight(tree->header()->height() + (bar->maximum() - bar->minimum() + bar->pageStep()) + 2);
}

bool QvelServerDiagnosticWidget::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* tree = ui->treeWidget_discoveryDetails;
    if (watched != tree || event->type() != QEvent::ContextMenu)
        return false;
    QTreeWidgetItem* item = tree->currentItem();
    if (!item)
        return false;
    if (item->data(0, Qt::UserRole).userType() != qMetaTypeId<UaByteString>())
        return false;
    certificateMenu->popup(tree->mapToGlobal(static_cast<QContextMenuEvent*>(event)->pos()));
    return true;
}

void QvelServerDiagnosticWidget::sltRefreshSessions()
{
    if (!session || later(LaterRefreshSessions))
        return;
    if (deleteSessionMonitoredItems())
        sltGetSessions(true);
}

void QvelServerDiagnosticWidget::sltRefreshSubscriptions()
{
    if (!session || later(LaterRefreshSubscriptions))
        return;
    if (deleteSubscriptionMonitoredItems())
        sltGetSubscriptions(true);
}
