#pragma once

#include <QObject>
#include <quenvale/qvelapplicationinterface.h>

// Stand-in until the plug-in's views land: it registers under its own name and
// document types and lets application events pass.
class QvelAttributePlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Attribute Plugin")
public:
    void initialize(QvelApplicationInterface* app) override { m_app = app; }
    void cleanup() override { m_app = nullptr; }
    QString name() const override { return tr("Attribute Plugin"); }

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    void serverStatusChanged(ProjectServerId, QvelConnectionStatus, const NamespaceMap&) override {}
    void serverRemoved(ProjectServerId) override {}
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

private:
    QvelApplicationInterface* m_app = nullptr;
};
