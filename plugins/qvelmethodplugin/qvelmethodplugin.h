#pragma once

#include <QObject>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

class QAction;

// The "Call..." entry of the address-space context menu: shown while a Method
// node is current, it opens the method call dialog on the method's parent.
class QvelMethodPlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Method Plugin")
public:
    ~QvelMethodPlugin() override;
    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;
    QString name() const override { return tr("Method Plugin"); }

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                            const UaNodeId& parentNodeId) override;
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId) override {}
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    // The dialog's log: entries under "Method Plugin".
    static void logCallback(int level, QString message, unsigned serverId);
    static QvelMethodPlugin* instance;

    QAction* action() const { return m_pAction; }
    ProjectServerId serverId() const { return m_serverId; }
    UaNodeId methodId() const { return m_methodId; }
    UaNodeId objectId() const { return m_objectId; }
    // The title and description of an opened dialog are still being read.
    bool busy() const { return m_flows.busy(); }

public slots:
    void sltMethodCall();

private:
    QvelApplicationInterface* m_pAppInterface = nullptr;
    QAction* m_pAction = nullptr;
    ProjectServerId m_serverId = 0xFFFFFFFF;
    UaNodeId m_methodId;
    UaNodeId m_objectId;
    QvelFlows m_flows;
};
