#include "qvelattributeplugin.h"

#include <QAction>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "qvelattributemodel.h"
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelmodeldelegate.h>
#include <quenvale/qvelprompt.h>
#include "qvelreadjob.h"

Q_DECLARE_METATYPE(OpcUa_NodeClass)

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
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<OpcUa_NodeClass>("OpcUa_NodeClass");
    const double maxAge = app->setting(QStringLiteral("AttributePlugin.MaxAge"), 0.0).toDouble();
    app->setSetting(QStringLiteral("AttributePlugin.MaxAge"), maxAge);
    m_pool = new QvelJobPool(1, 1);
    m_model = new QvelAttributeModel(app);
    m_serverId = -1;

    m_actOnOff = new QAction(qvelIcon(QStringLiteral(":/images/on.png")), tr("On/Off"), this);
    m_actOnOff->setCheckable(true);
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

    connect(m_model, &QAbstractItemModel::modelReset, this, &QvelAttributePlugin::sltModelReset);
    connect(m_actOnOff, &QAction::toggled, this, &QvelAttributePlugin::sltOnOffToggled);
    connect(m_actRefresh, &QAction::triggered, this, &QvelAttributePlugin::sltRefreshTriggered);
    connect(m_actExpandAll, &QAction::triggered, this, &QvelAttributePlugin::sltExpandAllTriggered);
    connect(m_actShowInAddressSpace, &QAction::triggered, this,
            &QvelAttributePlugin::sltShowInAddressSpaceTriggered);
    connect(m_actCustomNodeId, &QAction::triggered, this, &QvelAttributePlugin::sltSetCustomNodeIdTriggered);
    connect(this, &QvelAttributePlugin::sigClear, m_model, &QvelAttributeModel::clear);
    // A written value is read back with the rest of its node.
    connect(m_model, &QvelAttributeModel::nodeWritten, this,
            [this](OpcUa_UInt32 serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass) {
                currentNodeChanged(serverId, nodeId, nodeClass, UaNodeId());
            });
}

void QvelAttributePlugin::cleanup()
{
    m_flows.cancel();
    // Jobs hand over without waiting for this thread, so the worker finishes on its own.
    delete m_pool;
    m_pool = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_dock;
    m_dock = nullptr;
    m_view = nullptr;
    m_actOnOff = m_actRefresh = nullptr;
}

void QvelAttributePlugin::read()
{
    if (m_pool && m_model)
        m_pool->addJob(new QvelReadJob(m_app, unsigned(m_serverId), m_nodeId, m_nodeClass, m_model,
                                       m_model->resultSlot(), true));
}

void QvelAttributePlugin::currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId,
                                             OpcUa_NodeClass nodeClass, const UaNodeId&)
{
    m_serverId = qint32(serverId);
    m_nodeId = nodeId;
    m_nodeClass = nodeClass;
    if (m_actOnOff && m_actOnOff->isChecked())
        read();
}

void QvelAttributePlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                              const NamespaceMap&)
{
    if (qint32(serverId) == m_serverId && status != QvelConnectionStatus::Connected
        && status != QvelConnectionStatus::NewSessionCreated) {
        m_serverId = -1;
        emit sigClear();
    }
}

void QvelAttributePlugin::serverRemoved(ProjectServerId serverId)
{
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
        m_loading = true;
        m_actOnOff->setChecked(checked.toBool());
        m_loading = false;
    }
}

void QvelAttributePlugin::sltModelReset()
{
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
    QvelCustomNodeIdDialog::makeCurrent(m_app, m_flows, dialog.serverId(), dialog.nodeId());
}
