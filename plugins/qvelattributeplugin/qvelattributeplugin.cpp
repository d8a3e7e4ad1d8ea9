/*
 * Shows the attributes of the selected node in a dock and reads them again after a write. A
 * selection lands in currentNodeChanged, which stores server and node and, while the switch is on,
 * queues a read job; the job delivers through the model's result slot, and the model's reset
 * expands the view again. Nodes whose write got no answer are collected per server in m_unanswered
 * and settled through serverAnswered, be it after a good probe, a later write or the next connect.
 * initialize comes first, since it creates the model, view and actions that several slots use
 * without a check.
 */
#include "qvelattributeplugin.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <memory>

#include "qvelattributemodel.h"
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelmodeldelegate.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/services/qvellostanswers.h>
#include "qvelreadjob.h"

// Makes the SDK's enum known to Qt's meta-type system, which the registration in initialize builds
// on.
Q_DECLARE_METATYPE(OpcUa_NodeClass)

namespace {

// Questions about a silent server's state after a write without answer, before the dock
// leaves the nodes to the server's next connect.
constexpr int probeQuestions = 3;

} // namespace

QvelAttributePlugin::QvelAttributePlugin() = default;

QvelAttributePlugin::~QvelAttributePlugin() = default;

void QvelAttributePlugin::log(QvelApplicationInterface* app, int level, const QString& text, int serverId,
                              const QString& source)
{
    if (app)
        app->addLog(level, text, serverId, source);
}

void QvelAttributePlugin::initialize(QvelApplicationInterface* app)
{
    m_app = app;
    // The model's setData slot takes these types; a queued or by-name call can carry them only
    // once they are registered.
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<OpcUa_NodeClass>("OpcUa_NodeClass");
    const double maxAge = app->setting(QStringLiteral("AttributePlugin.MaxAge"), 0.0).toDouble();
    // Written back even when unchanged, so the setting exists with its default of 0.0 after the
    // first start.
    app->setSetting(QStringLiteral("AttributePlugin.MaxAge"), maxAge);
    m_pool = new QvelJobPool(1, 1);
    m_model = new QvelAttributeModel(app);
    m_serverId = -1;

    m_actOnOff = new QAction(qvelIcon(QStringLiteral(":/images/on.png")), tr("On/Off"), this);
    m_actOnOff->setCheckable(true);
    // Set before toggled is connected, so the starting state does not run sltOnOffToggled and mark
    // the project as modified.
    m_actOnOff->setChecked(true);
    m_actRefresh = new QAction(qvelIcon(QStringLiteral(":/images/refresh.png")), tr("Refresh"), this);
    m_actExpandAll = new QAction(qvelIcon(QStringLiteral(":/images/expandall.png")), tr("Expand All"), this);
    m_actShowInAddressSpace =
        new QAction(qvelIcon(QStringLiteral(":/images/target.png")), tr("Show in Address Space"), this);
    m_actCustomNodeId = new QAction(qvelIcon(QStringLiteral(":/images/addtab.png")), tr("Set Custom NodeId"), this);

    m_view = new QTreeView();
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(true);
    m_view->setAlternatingRowColors(true);
    m_view->setWhatsThis(QStringLiteral("<b>Attributes</b><br>This window shows the attributes of the selected node. "
                                        "You can change the selection in the address space window."));
    m_view->setItemDelegateForColumn(1, new QvelModelDelegate(m_view));

    m_dock = new QDockWidget(tr("Attributes"), app->mainWindow());
    // The untranslated id keys the saved window state.
    m_dock->setObjectName(QStringLiteral("Attributes Dock Widget"));
    m_actOnOff->setParent(m_dock);
    m_actRefresh->setParent(m_dock);
    // From here on the dock owns the model as well, so cleanup has to delete the model before the
    // dock.
    m_model->setParent(m_dock);

    QToolBar* row = qvelDockToolBar(
        {m_actRefresh, m_actOnOff, m_actExpandAll, m_actShowInAddressSpace, nullptr, m_actCustomNodeId});
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(row);
    column->addWidget(m_view);
    auto* body = new QWidget;
    body->setLayout(column);
    m_dock->setWidget(body);
    if (QMainWindow* window = app->mainWindow())
        window->addDockWidget(Qt::RightDockWidgetArea, m_dock);

    // A model reset collapses the tree, so the expansion and column widths are set up again after
    // each one.
    connect(m_model, &QAbstractItemModel::modelReset, this, &QvelAttributePlugin::sltModelReset);
    connect(m_actOnOff, &QAction::toggled, this, &QvelAttributePlugin::sltOnOffToggled);
    connect(m_actRefresh, &QAction::triggered, this, &QvelAttributePlugin::sltRefreshTriggered);
    connect(m_actExpandAll, &QAction::triggered, this, &QvelAttributePlugin::sltExpandAllTriggered);
    connect(m_actShowInAddressSpace, &QAction::triggered, this,
            &QvelAttributePlugin::sltShowInAddressSpaceTriggered);
    connect(m_actCustomNodeId, &QAction::triggered, this, &QvelAttributePlugin::sltSetCustomNodeIdTriggered);
    connect(this, &QvelAttributePlugin::sigClear, m_model, &QvelAttributeModel::clear);
    // A written value is read back with the rest of its node, while that node is the
    // current one: another may have been chosen while the write waited.
    connect(m_model, &QvelAttributeModel::nodeWritten, this,
            [this](OpcUa_UInt32 serverId, const UaNodeId& nodeId, OpcUa_NodeClass) {
                // A completed write also shows that the server answers, so this settles its other
                // nodes with lost answers in the same go.
                serverAnswered(qint32(serverId), nodeId);
            });
    connect(m_model, &QvelAttributeModel::writeUnanswered, this,
            [this](OpcUa_UInt32 serverId, const UaNodeId& nodeId) { writeUnanswered(qint32(serverId), nodeId); });
}

void QvelAttributePlugin::cleanup()
{
    // Pending steps are cancelled first, before the model goes.
    m_flows.cancel();
    m_probes.cancel();
    // Jobs hand over without waiting for this thread, so the worker finishes on its own.
    delete m_pool;
    // The null pointers are a signal too: read, readIfCurrent and the waiting probe timer test
    // them and then do nothing.
    m_pool = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_dock;
    m_dock = nullptr;
    // The view sits inside the dock and went with it, as did the two actions below, so these
    // pointers are only reset.
    m_view = nullptr;
    m_actOnOff = m_actRefresh = nullptr;
}

// Queues the job and returns; the rows change later, when the result reaches the model. The cast
// would turn the -1 that stands for no server into 4294967295, which is why sltRefreshTriggered
// tests for it beforehand.
void QvelAttributePlugin::read()
{
    if (m_pool && m_model)
        m_pool->addJob(new QvelReadJob(m_app, unsigned(m_serverId), m_nodeId, m_nodeClass, m_model,
                                       m_model->resultSlot(), true));
}

bool QvelAttributePlugin::isCurrent(qint32 serverId, const UaNodeId& nodeId) const
{
    // Compares with m_chosenServerId, not m_serverId, because the latter drops to -1 on a
    // disconnect while the choice should outlive it. The test for -1 keeps a call without a server
    // from matching after the chosen server was removed.
    return serverId != -1 && serverId == m_chosenServerId && nodeId == m_nodeId;
}

// Settles the nodes of a server that has shown it answers. A null written means that no write of
// its own has to be read back, as after a probe or a connect.
void QvelAttributePlugin::serverAnswered(qint32 serverId, const UaNodeId& written)
{
    // take empties the entry, so a probe still under way finds nothing left to ask for and ends.
    // The copy lives on in the timer below.
    const QList<UaNodeId> unknown = m_unanswered.take(serverId);
    QList<UaNodeId> stale = unknown;
    if (!written.isNull())
        stale.append(written);
    readIfCurrent(serverId, stale);
    // A write without answer may still be on its way to a slow device, and its late
    // answer is dropped: the node is read once more when it would have landed.
    if (!unknown.isEmpty())
        QTimer::singleShot(callTimeout(), this, [this, serverId, unknown] { readIfCurrent(serverId, unknown); });
}

void QvelAttributePlugin::readIfCurrent(qint32 serverId, const QList<UaNodeId>& nodes)
{
    if (!m_model)
        return;
    for (const UaNodeId& nodeId : nodes) {
        if (isCurrent(serverId, nodeId)) {
            // Goes through currentNodeChanged so that the On/Off switch is respected and
            // m_serverId is set again after a disconnect. One read is enough, since every match in
            // the list is the same node.
            currentNodeChanged(ProjectServerId(serverId), m_nodeId, m_nodeClass, UaNodeId());
            return;
        }
    }
}

// In milliseconds, for the probe's service call as well as for the delayed second read. Without an
// application the same 10000 applies as for a missing setting.
int QvelAttributePlugin::callTimeout() const
{
    return m_app ? m_app->setting(QStringLiteral("General.CallTimeout"), 10000).toInt() : 10000;
}

void QvelAttributePlugin::writeUnanswered(qint32 serverId, const UaNodeId& nodeId)
{
    QList<UaNodeId>& nodes = m_unanswered[serverId];
    if (!nodes.contains(nodeId))
        nodes.append(nodeId);
    // One chain of probes per server: a second lost write during the chain only adds its node to
    // the list. The entry is made before probe runs, because probe may remove it at once.
    if (!m_probing.contains(serverId)) {
        m_probing.insert(serverId, 0);
        probe(serverId);
    }
}

void QvelAttributePlugin::probe(qint32 serverId)
{
    UaClientSdk::UaSession* session = m_app ? m_app->session(ProjectServerId(serverId)) : nullptr;
    // Without a session the server's next connect settles the nodes.
    if (!session || !m_unanswered.contains(serverId)) {
        m_probing.remove(serverId);
        return;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(callTimeout());
    // Shared by both steps: the first stores the outcome, the second reads it, after this method
    // has long returned.
    const auto status = std::make_shared<UaStatus>();
    m_probes.step(
        [session, settings, status] {
            // The captured settings are const inside the lambda, while the read call needs
            // settings it may change.
            UaClientSdk::ServiceSettings call = settings;
            UaReadValueIds state;
            state.create(1);
            // The created entry starts as a numeric id in namespace 0, where the server's state
            // variable lives, so only the number has to be filled in.
            state[0].NodeId.Identifier.Numeric = OpcUaId_Server_ServerStatus_State;
            state[0].AttributeId = OpcUa_Attributes_Value;
            UaDataValues values;
            UaDiagnosticInfos diagnostics;
            *status = session->read(call, 0, OpcUa_TimestampsToReturn_Neither, state, values, diagnostics);
        },
        [this, serverId, status] { probed(serverId, status->statusCode()); });
}

void QvelAttributePlugin::probed(qint32 serverId, OpcUa_StatusCode status)
{
    // The nodes may have been settled, or the server removed, while the question was out.
    if (!m_unanswered.contains(serverId)) {
        m_probing.remove(serverId);
        return;
    }
    if (OpcUa_IsGood(status)) {
        // Ended before the nodes are settled, so that a write lost from now on starts a new chain.
        m_probing.remove(serverId);
        serverAnswered(serverId, UaNodeId());
        return;
    }
    // Otherwise the connection failed: its return (Connected) settles the nodes.
    if (!qvelAnswerLost(status)) {
        m_probing.remove(serverId);
        return;
    }
    // Still silent: asked again after a longer wait, a few times, and then left to the
    // connection's return, so that a silent server is not kept busy for good.
    const int lost = ++m_probing[serverId];
    // With a limit of 3, the first and second silence lead to waits for lost = 1 and 2, and the
    // third ends the chain. The nodes stay in m_unanswered, where serverStatusChanged finds them.
    if (lost >= probeQuestions) {
        m_probing.remove(serverId);
        log(m_app, QvelLogLevel::Warning,
            tr("The server gives no answer; the nodes written without an answer are read again once it is "
               "connected again."),
            serverId, tr("Attribute Plugin"));
        return;
    }
    QTimer::singleShot(qvelLostAnswerDelayMs(lost), this, [this, serverId] {
        if (m_model)
            probe(serverId);
    });
}

void QvelAttributePlugin::currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId,
                                             OpcUa_NodeClass nodeClass, const UaNodeId&)
{
    // Stored even while the switch is off, so turning it on reads the node selected last.
    m_serverId = qint32(serverId);
    m_chosenServerId = m_serverId;
    m_nodeId = nodeId;
    m_nodeClass = nodeClass;
    if (m_actOnOff && m_actOnOff->isChecked())
        read();
}

void QvelAttributePlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                              const NamespaceMap&)
{
    const bool connected =
        status == QvelConnectionStatus::Connected || status == QvelConnectionStatus::NewSessionCreated;
    if (qint32(serverId) == m_serverId && !connected) {
        // m_chosenServerId stays. If server 2 drops with an unanswered write on the shown node,
        // m_serverId becomes -1, and on the connect serverAnswered still finds the node current
        // and sets m_serverId back to 2.
        m_serverId = -1;
        emit sigClear();
    }
    if (connected && m_unanswered.contains(qint32(serverId)))
        serverAnswered(qint32(serverId), UaNodeId());
}

void QvelAttributePlugin::serverRemoved(ProjectServerId serverId)
{
    m_unanswered.remove(qint32(serverId));
    // Unlike a disconnect, removal also forgets the choice, so a delayed second read for this
    // server no longer matches.
    if (qint32(serverId) == m_chosenServerId)
        m_chosenServerId = -1;
    if (qint32(serverId) == m_serverId) {
        m_serverId = -1;
        emit sigClear();
    }
}

void QvelAttributePlugin::saveProjectSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("Act_OnOff_Checked"), m_actOnOff->isChecked());
}

void QvelAttributePlugin::loadProjectSettings(QSettings* settings, const ServerIdMap&)
{
    const QVariant checked = settings->value(QStringLiteral("Act_OnOff_Checked"), true);
    if (checked.isValid()) {
        // setChecked emits toggled before it returns, and only if the state changes, so the flag
        // covers exactly the change made by loading.
        m_loading = true;
        m_actOnOff->setChecked(checked.toBool());
        m_loading = false;
    }
}

void QvelAttributePlugin::sltModelReset()
{
    // Depth 0 opens the top-level rows only; deeper values, such as nested structures, stay closed
    // until Expand All.
    m_view->expandToDepth(0);
    m_view->resizeColumnToContents(0);
    m_view->resizeColumnToContents(1);
}

void QvelAttributePlugin::sltExpandAllTriggered()
{
    m_view->expandAll();
    m_view->resizeColumnToContents(0);
    m_view->resizeColumnToContents(1);
}

void QvelAttributePlugin::sltRefreshTriggered()
{
    if (m_serverId != -1)
        read();
}

void QvelAttributePlugin::sltOnOffToggled(bool checked)
{
    m_actOnOff->setIcon(qvelIcon(checked ? QStringLiteral(":/images/on.png") : QStringLiteral(":/images/off.png")));
    if (checked)
        sltRefreshTriggered();
    // A loaded project keeps its unmodified state.
    if (!m_loading)
        m_app->setProjectModified();
}

void QvelAttributePlugin::sltShowInAddressSpaceTriggered()
{
    if (!m_nodeId.isNull())
        m_app->selectNode(ProjectServerId(m_serverId), m_nodeId);
}

void QvelAttributePlugin::sltSetCustomNodeIdTriggered()
{
    if (m_app->serverIds().isEmpty())
        return;
    QvelCustomNodeIdDialog dialog(m_app, m_app->mainWindow());
    dialog.setWindowTitle(tr("Set Custom NodeId"));
    dialog.setNodeId(m_nodeId);
    dialog.setServerId(ProjectServerId(m_serverId));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    // The choice is not stored here, as m_nodeId is assigned only in currentNodeChanged. The flows
    // passed along are the ones cleanup cancels.
    QvelCustomNodeIdDialog::makeCurrent(m_app, m_flows, dialog.serverId(), dialog.nodeId());
}
