/*
 * Drives a view that shows one server's diagnostics at a time, with every server call run as a
 * step of a queued flow so that the GUI thread does not wait. Choosing a server goes through
 * showServer, which overtakes the running flow, tears down the old subscription and rows while the
 * old session is still set, then switches session and reads the pages one after another. Live
 * values arrive on SDK threads, cross to the GUI thread as queued signals and find their row by
 * client handle. The steps capture copies instead of the view, since they may outlive it or the
 * server it shows. A subscription is always in somebody's charge, be it the view, the relay or a
 * step that deletes it, and teardown code has to pass that charge on before it clears a member.
 */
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
#include <QTreeWidgetItemIterator>

#include <utility>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelsubscriptioncounts.h>

#include "qvelserverdiagnosticplugin.h"
#include "qvelserverdiagnostictext.h"
#include "ui_qvelserverdiagnosticwidget.h"

using namespace UaClientSdk;
using qvelserverdiagnostic::isGood;

namespace {

// Same value as the initial serverId in the header, so a new view counts as showing no server.
const OpcUa_UInt32 NoServer = 0xFFFFFFFF;
// In milliseconds; used both as the publishing interval of the subscription and as the sampling
// interval of the two count items.
const double DiagnosticInterval = 100.0;
// Browse loops stop here when "General.MaxBrowseNextCalls" sets no limit.
const int MaxBrowseNextCeiling = 10000;

} // namespace

QvelServerDiagnosticWidget::QvelServerDiagnosticWidget(QvelApplicationInterface* appInterface, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ServerDiagnosticDocument)
    , appInterface(appInterface)
    , m_guard(QvelGuiQueue::guardOf(this))
    , m_relay(std::make_shared<QvelSubscriptionRelay>(this))
{
    ui->setupUi(this);

    if (appInterface) {
        for (uint id : appInterface->serverIds())
            ui->comboBox_serverName->addItem(QIcon(), appInterface->serverName(id), QVariant(id));
    }

    // Arguments of queued signals are copied into events, which Qt can do only for registered
    // types; without this the values sent from SDK threads would be dropped with a warning.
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

    // Certificate rows get their context menu through eventFilter; the destructor takes the filter
    // off again before the form goes.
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
    // Otherwise tempFolder stays empty, which temporaryFolder() reports as having no folder.
    if (m_tempDir->isValid())
        tempFolder = m_tempDir->path();

    // The combo box was filled before its signal was connected: shown once, here.
    if (ui->comboBox_serverName->count() > 0)
        showServer(ui->comboBox_serverName->itemData(0).toUInt());
}

namespace {
using Relay = std::shared_ptr<QvelSubscriptionRelay>;

// GUI thread: subscriptions let go of without a session to delete them; the session,
// whose end may still be under way, deletes them, and relay stays until it has.
void keepUntilDeleted(const QList<QvelSubscriptionRelay::Kept>& subscriptions, const Relay& relay)
{
    // Empty entries are skipped, so a caller may pass a subscription without testing it first, as
    // serverRemoved does.
    for (const QvelSubscriptionRelay::Kept& subscription : subscriptions)
        if (subscription)
            QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, relay);
}
} // namespace

QvelServerDiagnosticWidget::~QvelServerDiagnosticWidget()
{
    ui->treeWidget_discoveryDetails->removeEventFilter(this);
    // No callback reaches the view from here on, and nothing waits: the subscriptions
    // are deleted beside the window, the relay kept until they are.
    m_stop->store(true);
    // Covers subscriptions a step has created but the view has not taken yet; the one already
    // taken is added from the member below.
    QList<QvelSubscriptionRelay::Kept> doomed = m_relay->detach();
    if (diagnosticSubscription)
        doomed << diagnosticSubscription;
    diagnosticSubscription = {};
    if (UaSession* s = session) {
        if (!doomed.isEmpty()) {
            ServiceSettings service;
            service.callTimeout = OpcUa_UInt32(callTimeout());
            // Captures the session, settings and relay by value and nothing of the view, because
            // the step may run after the view's memory is gone.
            QvelFlows::handOff([s, service, doomed, relay = m_relay]() mutable {
                for (const QvelSubscriptionRelay::Kept& subscription : doomed)
                    QvelSubscriptionRelay::deleteKept(s, service, subscription, relay);
            });
        }
    } else {
        keepUntilDeleted(doomed, m_relay);
    }
    m_guard.close();
}

// Takes a snapshot on the GUI thread for a step to work with, so that later changes of the members
// do not reach a step already under way.
QvelServerDiagnosticWidget::Calls QvelServerDiagnosticWidget::stepCalls() const
{
    Calls calls;
    calls.session = session;
    calls.subscription = diagnosticSubscription;
    calls.callTimeout = callTimeout();
    // A server that hands out continuation points without end is not followed
    // without end: past the limit the open point is released.
    calls.browseLimit =
        appInterface ? appInterface->setting(QStringLiteral("General.MaxBrowseNextCalls"), QVariant()).toInt() : 0;
    // A setting of -1 becomes 10000 here, while 0, which also stands when there is no application
    // interface, is passed on unchanged.
    if (calls.browseLimit < 0)
        calls.browseLimit = MaxBrowseNextCeiling;
    // Shares the flag of the present flow; overtake() gives the view a new flag, so this copy goes
    // on speaking for the old flow.
    calls.stop = m_stop;
    return calls;
}

// Queues two flows: the given one and a short one behind it. As m_flows runs one at a time, the
// second is reached only when the first has ended, and it posts runLater instead of calling it
// from within the flow.
void QvelServerDiagnosticWidget::startFlow(std::function<void(QvelFlow&)> begin)
{
    m_flows.start(std::move(begin));
    // When every flow before has ended: the slots that waited, at the next turn.
    m_flows.start([this](QvelFlow&) { QvelGuiQueue::post(m_guard, [this] { runLater(); }); });
}

// Returns true when the request was put off, and the calling slot must then return at once.
// Requests are flags, so repeats merge: ten count changes during one flow lead to a single reread.
bool QvelServerDiagnosticWidget::later(unsigned what)
{
    if (!m_flows.busy())
        return false;
    m_later |= what;
    return true;
}

void QvelServerDiagnosticWidget::runLater()
{
    // A flow started meanwhile brings this round again at its end.
    if (m_flows.busy() || m_later == 0)
        return;
    // Copied and cleared before the slots run, because they set flags again through later(). With
    // 18 (16 for refresh sessions, 2 for subscriptions) and a session present, sltRefreshSessions
    // starts a flow, and sltGetSubscriptions finds it busy and puts 2 back for the next round.
    const unsigned what = m_later;
    m_later = 0;
    // The first of them starts a flow; the ones after wait for it again, in this order.
    if (what & LaterRefreshSessions)
        sltRefreshSessions();
    else if (what & LaterSessions)
        sltGetSessions(true);
    // A refresh includes rereading the list, so it replaces a plain reread that was waiting too.
    if (what & LaterRefreshSubscriptions)
        sltRefreshSubscriptions();
    else if (what & LaterSubscriptions)
        sltGetSubscriptions(true);
    // The current row is asked for now and not remembered from the time of the request, since
    // rebuilding the list in between may have deleted that row.
    if (what & LaterSessionNode)
        sltCurrentSessionNodeChanged(ui->treeWidget_sessions->currentItem());
    if (what & LaterSubscriptionNode)
        sltCurrentSubscriptionNodeChanged(ui->treeWidget_subscriptions->currentItem());
}

// Has to run before a new flow starts and while session is still the old one, as the subscriptions
// found here are deleted through it.
void QvelServerDiagnosticWidget::overtake()
{
    // Requests that waited for the old flow are dropped with it.
    m_later = 0;
    m_flows.cancel();
    // A subscription the overtaken flow made and did not take yet is nobody's.
    const QList<QvelSubscriptionRelay::Kept> made = m_relay->stop(*m_stop);
    // A new flag, not the old one set back to false: a step still running holds the old flag and
    // must go on seeing that it was stopped.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    if (UaSession* s = session) {
        if (!made.isEmpty()) {
            ServiceSettings service;
            service.callTimeout = OpcUa_UInt32(callTimeout());
            QvelFlows::handOff([s, service, made, relay = m_relay]() mutable {
                for (const QvelSubscriptionRelay::Kept& subscription : made)
                    QvelSubscriptionRelay::deleteKept(s, service, subscription, relay);
            });
        }
    } else {
        keepUntilDeleted(made, m_relay);
    }
    // The rows of the overtaken flow may go with it: their values are no more taken.
    itemsByHandle.clear();
    // With both at 0, a count value still on its way no longer starts a reread.
    sessionCountHandle = 0;
    subscriptionCountHandle = 0;
}

// Yields 0 without an application interface; the callers put the result unchanged into the service
// settings of their calls.
int QvelServerDiagnosticWidget::callTimeout() const
{
    return appInterface ? appInterface->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt() : 0;
}

// Being static, it has no view to ask and goes through the plugin instance; without an instance or
// its interface the message is dropped.
void QvelServerDiagnosticWidget::logToApplication(int level, const QString& message, OpcUa_UInt32 serverId,
                                                  const QString& source)
{
    QvelServerDiagnosticPlugin* plugin = QvelServerDiagnosticPlugin::instance;
    if (plugin && plugin->applicationInterface())
        plugin->applicationInterface()->addLog(level, message, int(serverId), source);
}

// Leaves out the three detail trees and the two lists: the detail trees are disabled along with
// their monitored items, and the lists are cleared instead.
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

// Touches no member and only passes the arguments on, so the work happens in
// sltSessionStatusChanged on the GUI thread.
void QvelServerDiagnosticWidget::serverStatusChanged(OpcUa_UInt32 serverId, QvelConnectionStatus status,
                                                     const NamespaceMap& namespaceMap)
{
    emit sigSessionStatusChanged(serverId, status, namespaceMap);
}

// For the server on show, everything tied to its session is dropped at once and not in a flow,
// because the session may not be used after this returns. For another server only its entry in the
// selector goes.
void QvelServerDiagnosticWidget::serverRemoved(OpcUa_UInt32 serverId)
{
    if (serverId == this->serverId) {
        // The program deletes the session after this call: nothing may use it later.
        // Its subscription's deletion is a step that began now, which the program waits
        // for before the session goes; the flows under way stop at their next answer.
        overtake();
        // Copied before the member is emptied, so that the step holds the last reference the view
        // had and nothing else can start a second deletion.
        const QvelSubscriptionRelay::Kept doomed = diagnosticSubscription;
        diagnosticSubscription = {};
        if (doomed && session) {
            ServiceSettings service;
            service.callTimeout = OpcUa_UInt32(callTimeout());
            QvelFlows::handOff([s = session, service, doomed, relay = m_relay]() mutable {
                QvelSubscriptionRelay::deleteKept(s, service, doomed, relay);
            });
        } else {
            keepUntilDeleted({doomed}, m_relay);
        }
        // Clearing the maps is enough: the monitored items go on the server together with their
        // subscription, so no separate delete call is made.
        sessionDiagnosticsItemIds.clear();
        sessionSecurityItemIds.clear();
        subscriptionDiagnosticsItemIds.clear();
        // Drops values already queued for this view; it has to happen before handles start at 1
        // again, or an old value for handle 3 could land in a new row 3.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        nextClientHandle = 1;
        for (QTreeWidget* tree : pageTrees())
            tree->setEnabled(false);
        ui->treeWidget_sessionDiagnostics->setEnabled(false);
        ui->treeWidget_sessionSecurityDiagnostics->setEnabled(false);
        ui->treeWidget_subscriptionDiagnostics->setEnabled(false);
        ui->treeWidget_sessions->clear();
        ui->treeWidget_subscriptions->clear();
        // Only now, since overtake() and the deletion above still needed the pointer.
        session = nullptr;
        this->serverId = NoServer;
        ui->toolButton_refreshSessions->setEnabled(false);
        ui->toolButton_refreshSubscriptions->setEnabled(false);
    }
    // Removing the current entry makes Qt select another, and sltComboBoxChanged then shows that
    // server. This works because serverId is already NoServer by now and so differs from the new
    // id.
    const int index = ui->comboBox_serverName->findData(QVariant(uint(serverId)), Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        ui->comboBox_serverName->removeItem(index);
}

// Also used for the server already on show, to reread it after a reconnect. Overtaking first keeps
// two readings from filling the same trees.
void QvelServerDiagnosticWidget::showServer(OpcUa_UInt32 serverId)
{
    overtake();
    startFlow([this, serverId](QvelFlow& flow) { showServerFlow(flow, serverId); });
}

void QvelServerDiagnosticWidget::showServerFlow(QvelFlow& flow, OpcUa_UInt32 serverId)
{
    // The reset comes before the switch because it deletes the old subscription through the old
    // session; serverId and session change only in its continuation.
    resetParts(flow, [this, flow, serverId]() mutable {
        this->serverId = serverId;
        session = nullptr;
        ui->toolButton_refreshSessions->setEnabled(false);
        ui->toolButton_refreshSubscriptions->setEnabled(false);
        if (serverId == NoServer)
            return;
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
        // The trees are left enabled but empty; when the session reports Connected,
        // sltSessionStatusChanged calls showServer again and the reading goes on past this point.
        if (!session || !session->isConnected())
            return;

        // Every page's calls are steps of this flow; a reset, a removed server or
        // another server chosen meanwhile ends it after the call that runs.
        createDiagnosticSubscription(flow, [this, flow]() mutable {
            // Takes neither the flow nor a continuation, so the chain below starts without waiting
            // for any answer to it.
            readDiscoveryResults();
            // Runs last, when the pages have their rows, because the heights are computed from
            // them.
            const Then fit = [this] {
                for (QTreeWidget* tree : {ui->treeWidget_buildInfo, ui->treeWidget_serverDiagnostics,
                                          ui->treeWidget_serverStatus, ui->treeWidget_serverRedundancy,
                                          ui->treeWidget_serverCapabilities})
                    fitTreeHeight(tree);
            };
            // The chain is built from its end, as each function captures the next by value. It
            // runs in the opposite order: build info, summary, status, redundancy, capabilities,
            // sessions, subscriptions, counts, fit. A new page has to be linked in at both
            // neighbours.
            const Then counts = [this, flow, fit]() mutable { monitorSessionAndSubscriptionCounts(flow, fit); };
            const Then subscriptions = [this, flow, counts]() mutable { readSubscriptions(flow, false, counts); };
            const Then sessions = [this, flow, subscriptions]() mutable { readSessions(flow, false, subscriptions); };
            const Then capabilities = [this, flow, sessions]() mutable { readCapabilities(flow, sessions); };
            const Then redundancy = [this, flow, capabilities]() mutable { readRedundancy(flow, capabilities); };
            const Then status = [this, flow, redundancy]() mutable { readServerStatus(flow, redundancy); };
            const Then summary = [this, flow, status]() mutable { readDiagnosticsSummary(flow, status); };
            readBuildInfo(flow, summary);
        });
    });
}

// Keeps serverId, so that sltSessionStatusChanged still recognises the server when it connects
// again and can reread it.
void QvelServerDiagnosticWidget::resetView()
{
    overtake();
    startFlow([this](QvelFlow& flow) { resetParts(flow, [] {}); });
}

void QvelServerDiagnosticWidget::resetParts(QvelFlow& flow, Then then)
{
    // The subscription goes first, taking its monitored items along on the server.
    deleteDiagnosticSubscription(flow, [this, flow, then]() mutable {
        // The subscription is already gone from the member here, so these two make no server
        // calls; they forget the rows and disable the detail trees.
        deleteSessionMonitoredItems(flow, [this, flow, then]() mutable {
            deleteSubscriptionMonitoredItems(flow, [this, then] {
                // Values of the deleted subscription still queued would land on the rows
                // of the next one, whose handles start at 1 again.
                QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
                itemsByHandle.clear();
                nextClientHandle = 1;
                sessionCountHandle = 0;
                subscriptionCountHandle = 0;
                for (QTreeWidget* tree : pageTrees())
                    tree->setEnabled(false);
                ui->treeWidget_sessions->clear();
                ui->treeWidget_subscriptions->clear();
                // Called last, so that whatever follows starts with no handles in use and with
                // empty lists.
                then();
            });
        });
    });
}

// Goes on with then whether or not a subscription came about, so a refusing server still gets its
// pages read. Code further on has to test diagnosticSubscription.
void QvelServerDiagnosticWidget::createDiagnosticSubscription(QvelFlow& flow, Then then)
{
    if (diagnosticSubscription || !session)
        return then();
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
    // In OPC UA, 0 sets no limit on the notifications in one publish answer.
    settings.maxNotificationsPerPublish = 0;
    settings.priority = 0;
    UaSession* const s = session;
    // Shared by both halves of the step: the first function writes them, and the second reads them
    // on the GUI thread after the first has finished.
    auto made = std::make_shared<QvelSubscriptionRelay::Kept>();
    auto status = std::make_shared<UaStatus>();
    flow.step([s, service, settings, made, status, relay = m_relay, stop = m_stop]() mutable {
            // The object made is the session's until the end of the life it was made in.
            const QvelGuiQueue::LifeUse use(s);
            UaSubscription* created = nullptr;
            *status = s->createSubscription(service, relay.get(), 0, settings, OpcUa_True, &created);
            *made = use.keep(created);
            // The view went or the flow was overtaken meanwhile: the subscription is nobody's.
            if (created && !relay->keep(*made, *stop)) {
                QvelSubscriptionRelay::deleteKept(s, service, *made, relay);
                *made = {};
            }
        },
        [this, flow, s, made, status, then]() mutable {
            // Ends the charge the relay took over with keep(); otherwise a later stop() or
            // detach() would hand the same subscription out for a second deletion.
            m_relay->take(made->object);
            const QvelSubscriptionRelay::Kept created = *made;
            if (!created)
                return then();
            // A Disconnect came meanwhile: the session's end takes the subscription along.
            if (!QvelGuiQueue::lives(created)) {
                keepUntilDeleted({created}, m_relay);
                return then();
            }
            if (status->isGood()) {
                diagnosticSubscription = created;
                return then();
            }
            // Not to be kept (failed), but still registered with this view as callback.
            if (session != s) {
                // The view has moved to another session or none, so s must not be called any more.
                keepUntilDeleted({created}, m_relay);
                return then();
            }
            ServiceSettings removal;
            removal.callTimeout = OpcUa_UInt32(callTimeout());
            flow.step([s, removal, created, relay = m_relay]() mutable { QvelSubscriptionRelay::deleteKept(s, removal, created, relay); },
                      then);
        });
}

// The member is emptied before the step begins, so nothing that runs meanwhile uses the
// subscription or deletes it again.
void QvelServerDiagnosticWidget::deleteDiagnosticSubscription(QvelFlow& flow, Then then)
{
    const QvelSubscriptionRelay::Kept doomed = diagnosticSubscription;
    diagnosticSubscription = {};
    if (!doomed)
        return then();
    if (!session) {
        keepUntilDeleted({doomed}, m_relay);
        return then();
    }
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaSession* const s = session;
    // Whatever the result, the SDK calls the view no more for this subscription.
    flow.step([s, service, doomed, relay = m_relay]() mutable { QvelSubscriptionRelay::deleteKept(s, service, doomed, relay); }, then);
}

// The two counts have no row. Their handles are kept apart from itemsByHandle, and a value for one
// of them makes sltDataChange reread the matching list.
void QvelServerDiagnosticWidget::monitorSessionAndSubscriptionCounts(QvelFlow& flow, Then then)
{
    sessionCountHandle = 0;
    subscriptionCountHandle = 0;
    if (!diagnosticSubscription)
        return then();
    const OpcUa_UInt32 counts[] = {OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSessionCount,
                                   OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSubscriptionCount};
    OpcUa_UInt32 handles[2] = {0, 0};
    UaMonitoredItemCreateRequests requests;
    requests.create(2);
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        UaNodeId(counts[i], 0).copyTo(&requests[i].ItemToMonitor.NodeId);
        requests[i].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        requests[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
        // With nextClientHandle at 1, the items get handles 1 and 2 and the next row gets 3.
        handles[i] = nextClientHandle++;
        requests[i].RequestedParameters.ClientHandle = handles[i];
        requests[i].RequestedParameters.SamplingInterval = DiagnosticInterval;
        requests[i].RequestedParameters.QueueSize = 0;
        requests[i].RequestedParameters.DiscardOldest = OpcUa_True;
    }
    // Stored before the call and not in its continuation, because the first values can arrive
    // before that runs and would then match nothing.
    sessionCountHandle = handles[0];
    subscriptionCountHandle = handles[1];
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    auto results = std::make_shared<UaMonitoredItemCreateResults>();
    auto status = std::make_shared<UaStatus>();
    const QvelSubscriptionRelay::Kept subscription = diagnosticSubscription;
    flow.step([subscription, service, requests, results, status]() mutable {
            QvelGuiQueue::useKept(subscription, [&](UaSubscription* own) {
                *status = own->createMonitoredItems(service, OpcUa_TimestampsToReturn_Neither, requests, *results);
            });
        },
        [this, results, status, then] {
            // If useKept made no call, results is empty, and the length test keeps the two
            // accesses below within the array. A refused item gets handle 0, meaning not
            // monitored.
            if (status->isGood() && results->length() == 2) {
                if (!isGood((*results)[0].StatusCode))
                    sessionCountHandle = 0;
                if (!isGood((*results)[1].StatusCode))
                    subscriptionCountHandle = 0;
            }
            then();
        });
}

// The map goes from monitored item id to client handle: with 17 -> 4, the row of handle 4 is
// forgotten at once and id 17 is sent to the server for deletion.
void QvelServerDiagnosticWidget::forgetMonitoredItems(QvelFlow& flow, QMap<OpcUa_UInt32, OpcUa_UInt32>* items,
                                                      Then then)
{
    // Without subscription too: the rows may go with their tree.
    for (OpcUa_UInt32 handle : *items)
        itemsByHandle.remove(handle);
    // Copied and cleared before the step starts, so rows monitored afterwards can fill the map
    // anew without being deleted by this call.
    const QMap<OpcUa_UInt32, OpcUa_UInt32> doomed = *items;
    items->clear();
    if (!diagnosticSubscription || doomed.isEmpty())
        return then();
    UaUInt32Array ids;
    ids.create(OpcUa_UInt32(doomed.size()));
    OpcUa_UInt32 i = 0;
    for (auto it = doomed.constBegin(); it != doomed.constEnd(); ++it)
        ids[i++] = it.key();
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    const QvelSubscriptionRelay::Kept subscription = diagnosticSubscription;
    flow.step([subscription, service, ids]() mutable {
            // Once its life ended the items went with the subscription.
            QvelGuiQueue::useKept(subscription, [&](UaSubscription* own) {
                // The single results are not looked at, since the rows are forgotten whatever the
                // server answers.
                UaStatusCodeArray results;
                own->deleteMonitoredItems(service, ids, results);
            });
        },
        then);
}

// Handles both detail trees of a session, diagnostics first and security after, and disables them
// only when both deletions are done.
void QvelServerDiagnosticWidget::deleteSessionMonitoredItems(QvelFlow& flow, Then then)
{
    forgetMonitoredItems(flow, &sessionDiagnosticsItemIds, [this, flow, then]() mutable {
        forgetMonitoredItems(flow, &sessionSecurityItemIds, [this, then] {
            ui->treeWidget_sessionDiagnostics->setEnabled(false);
            ui->treeWidget_sessionSecurityDiagnostics->setEnabled(false);
            then();
        });
    });
}

void QvelServerDiagnosticWidget::deleteSubscriptionMonitoredItems(QvelFlow& flow, Then then)
{
    forgetMonitoredItems(flow, &subscriptionDiagnosticsItemIds, [this, then] {
        ui->treeWidget_subscriptionDiagnostics->setEnabled(false);
        then();
    });
}

// The subscription handle goes unused, as the client handle alone picks the row. The value is
// wrapped in a UaDataValue, a type registered for queued signals.
void QvelServerDiagnosticWidget::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                            const UaDiagnosticInfos&)
{
    // SDK thread: no member is touched here.
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i)
        emit sigDataChange(dataNotifications[i].ClientHandle, UaDataValue(dataNotifications[i].Value));
}

// A value whose handle belongs to no row and no count is dropped, as happens to late values after
// a row was forgotten. The tests against 0 keep a count that is not monitored from matching.
void QvelServerDiagnosticWidget::sltDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value)
{
    if (QTreeWidgetItem* item = itemsByHandle.value(clientHandle, nullptr)) {
        setItemDataValue(item, *value.toOpcUaDataValue());
    } else if (clientHandle != 0 && clientHandle == sessionCountHandle) {
        // The number itself is not shown; its change only tells that the list is out of date.
        // During a flow the reread waits and merges with others.
        sltGetSessions(true);
    } else if (clientHandle != 0 && clientHandle == subscriptionCountHandle) {
        sltGetSubscriptions(true);
    }
}

void QvelServerDiagnosticWidget::sltComboBoxChanged()
{
    QComboBox* box = ui->comboBox_serverName;
    // The index is -1 once the last server was removed.
    if (box->count() == 0 || box->currentIndex() < 0)
        return;
    // A changed index need not mean another server: if entry 0 is removed while entry 2 is
    // current, the index becomes 1 with the same id, and nothing is reread.
    const OpcUa_UInt32 id = box->currentData(Qt::UserRole).toUInt();
    if (id != serverId)
        showServer(id);
}

void QvelServerDiagnosticWidget::sltSessionStatusChanged(uint serverId, QvelConnectionStatus status,
                                                         const NamespaceMap&)
{
    // A server not listed yet is added whatever its status. Qt makes the first entry of an empty
    // box current, which by itself leads to showServer through sltComboBoxChanged.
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
    // The rows are laid out now, not at a turn of the event loop: their heights give
    // the tree's.
    tree->doItemsLayout();
    int rows = 0;
    // Visits child rows too; those under a collapsed parent have an empty rectangle and add 0.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows += tree->visualItemRect(*it).height();
    tree->setMaximumHeight(QWIDGETSIZE_MAX);
    // A header of 24 and five rows of 20 give 24 + 100 + 2 = 126 pixels.
    tree->setMinimumHeight(tree->header()->height() + rows + 2);
}

// Returning false leaves the event to the tree; only a current row whose first column carries a
// UaByteString gets the menu, and then the event is used up.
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
    // popup() returns at once, so no nested event loop runs inside the filter.
    certificateMenu->popup(tree->mapToGlobal(static_cast<QContextMenuEvent*>(event)->pos()));
    return true;
}

void QvelServerDiagnosticWidget::sltRefreshSessions()
{
    // The session is tested first, so without one no request is left waiting either.
    if (!session || later(LaterRefreshSessions))
        return;
    startFlow([this](QvelFlow& flow) {
        // The detail rows lose their monitored items before the list is read again, so no value
        // arrives for a row that the rebuilding may delete.
        deleteSessionMonitoredItems(flow, [this, flow]() mutable { readSessions(flow, true, [] {}); });
    });
}

void QvelServerDiagnosticWidget::sltRefreshSubscriptions()
{
    if (!session || later(LaterRefreshSubscriptions))
        return;
    // Same order as for the sessions, but only the subscription details are given up; the session
    // rows stay live.
    startFlow([this](QvelFlow& flow) {
        deleteSubscriptionMonitoredItems(flow, [this, flow]() mutable { readSubscriptions(flow, true, [] {}); });
    });
}

// Unlike the refresh, it starts no deletion of monitored items before reading. The block argument
// is not remembered when the call is put off: runLater passes true.
void QvelServerDiagnosticWidget::sltGetSessions(bool block)
{
    if (later(LaterSessions))
        return;
    startFlow([this, block](QvelFlow& flow) { readSessions(flow, block, [] {}); });
}

// Also reached from sltDataChange on a new subscription count; a call put off comes back with
// block set to true, as for the sessions.
void QvelServerDiagnosticWidget::sltGetSubscriptions(bool block)
{
    if (later(LaterSubscriptions))
        return;
    startFlow([this, block](QvelFlow& flow) { readSubscriptions(flow, block, [] {}); });
}
