#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelplugininterface.h>

class QvelServerDiagnosticWidget;

// The "Server Diagnostics View" document type: views that show what a server
// publishes about itself. The plug-in only creates the views and passes the
// server events on; the project owns the views and stores nothing of them.
class QvelServerDiagnosticPlugin : public QObject,
                                   public QvelPluginInterface,
                                   public QvelDocumentInterface,
                                   public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Server Diagnostic Plugin")
public:
    ~QvelServerDiagnosticPlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override {}
    QString name() const override { return tr("Server Diagnostic Plugin"); }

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

    QvelApplicationInterface* applicationInterface() const { return m_pAppInterface; }

    // Set by initialize; the views' log helper reaches the program through it.
    static QvelServerDiagnosticPlugin* instance;

private:
    bool isType(const QString& type) const;
    QvelApplicationInterface* m_pAppInterface = nullptr;
    // In creation order; a closed view leaves a null entry until the next event.
    QList<QPointer<QvelServerDiagnosticWidget>> m_documents;
};
