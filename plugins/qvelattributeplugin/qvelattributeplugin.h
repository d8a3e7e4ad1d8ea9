#pragma once

#include <QList>
#include <QMap>
#include <QObject>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

class QAction;
class QDockWidget;
class QToolButton;
class QTreeView;
class QvelAttributeModel;
class QvelJobPool;

// The "Attributes" dock: every attribute of the application's current node.
class QvelAttributePlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Attribute Plugin")
public:
    QvelAttributePlugin();
    ~QvelAttributePlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;
    QString name() const override { return tr("Attribute Plugin"); }

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                            const UaNodeId& parentNodeId) override;
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId serverId) override;
    void saveProjectSettings(QSettings* settings) override;
    void loadProjectSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    // One entry through app, which may be null (nothing is logged then).
    static void log(QvelApplicationInterface* app, int level, const QString& text, int serverId,
                    const QString& source);

    QvelAttributeModel* model() const { return m_model; }
    QDockWidget* dock() const { return m_dock; }
    QTreeView* view() const { return m_view; }
    QAction* onOffAction() const { return m_actOnOff; }

signals:
    void sigClear();

public slots:
    void sltModelReset();
    void sltOnOffToggled(bool checked);
    void sltRefreshTriggered();
    void sltExpandAllTriggered();
    void sltSetCustomNodeIdTriggered();
    void sltShowInAddressSpaceTriggered();

private:
    void read();
    // The node last made current, also while the view is emptied.
    bool isCurrent(qint32 serverId, const UaNodeId& nodeId) const;
    // The server answered (written: the node of that answer, or null): what may have
    // changed there is read again if it is the current node, and a node whose write got
    // no answer once more a call time-out later.
    void serverAnswered(qint32 serverId, const UaNodeId& written);
    void readIfCurrent(qint32 serverId, const QList<UaNodeId>& nodes);
    int callTimeout() const;
    void writeUnanswered(qint32 serverId, const UaNodeId& nodeId);
    // Asks the server something small until it answers again, waiting longer each time,
    // a few times at most.
    void probe(qint32 serverId);
    void probed(qint32 serverId, OpcUa_StatusCode status);

    QvelApplicationInterface* m_app = nullptr;
    QvelJobPool* m_pool = nullptr;
    QvelAttributeModel* m_model = nullptr;
    QTreeView* m_view = nullptr;
    QDockWidget* m_dock = nullptr;
    QAction* m_actOnOff = nullptr;
    QAction* m_actRefresh = nullptr;
    QAction* m_actExpandAll = nullptr;
    QAction* m_actCustomNodeId = nullptr;
    QAction* m_actShowInAddressSpace = nullptr;
    qint32 m_serverId = -1;
    // The server of the node last made current; kept while the view is emptied.
    qint32 m_chosenServerId = -1;
    UaNodeId m_nodeId;
    OpcUa_NodeClass m_nodeClass = OpcUa_NodeClass_Unspecified;
    // Set while a project is loaded: restoring the switch changes nothing in the project.
    bool m_loading = false;
    // The look-up of a custom node's class before it becomes current.
    QvelFlows m_flows;
    // Nodes whose write got no answer in time, by server, until that server answers.
    QMap<qint32, QList<UaNodeId>> m_unanswered;
    // Servers asked about their state, with the questions that got no answer.
    QMap<qint32, int> m_probing;
    QvelFlows m_probes;
};
