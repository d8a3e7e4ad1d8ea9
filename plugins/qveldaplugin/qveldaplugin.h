#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>

class QvelDaModel;

class QvelDaPlugin : public QObject, public QvelPluginInterface, public QvelDocumentInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Data Access Plugin")
public:
    ~QvelDaPlugin() override;
    QString name() const override { return tr("Data Access Plugin"); }
    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;

    QStringList documentTypes() const override;
    QWidget* createDocument(const QString& type) override;
    QString documentDescription(const QString& type) const override;

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId serverId) override;
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    // A configuration key through app; invalid without one.
    static QVariant setting(QvelApplicationInterface* app, const char* key);
    // One entry of the data access views through app (nothing without one); serverId -1: no server.
    static void log(QvelApplicationInterface* app, int level, const QString& text, int serverId);
    // The plug-in between initialize and cleanup, for what is said after a model went.
    static QvelDaPlugin* instance();
    QvelApplicationInterface* application() const { return m_app; }

private:
    QvelApplicationInterface* m_app = nullptr;
    // The models of the views created here; the views own them.
    QList<QPointer<QvelDaModel>> m_models;
};
