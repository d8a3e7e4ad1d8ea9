/*
 * Declares a plug-in that offers one document type and hands server events to the documents it
 * made, and a free log function for its views. initialize stores the application pointer that
 * createDocument gives to each view; the list of view pointers then carries serverStatusChanged
 * and serverRemoved to them. Events about the current node, project settings or the server model
 * are ignored.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelplugininterface.h>

class QvelGDSPushWidget;

// Offers the "GDS Push View", passes server status changes and removals on to its
// views, and gives them the application's log.
class QvelGDSPushPlugin : public QObject,
                          public QvelPluginInterface,
                          public QvelDocumentInterface,
                          public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "GDS Push Plugin")
public:
    QvelGDSPushPlugin();
    ~QvelGDSPushPlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override {}
    QString name() const override { return tr("GDS Push Plugin"); }

    // createDocument and documentDescription compare their argument with this translated text, so
    // all three must use the same string.
    QStringList documentTypes() const override { return QStringList(tr("GDS Push View")); }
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

    // Null until initialize has run; gdsPushLog checks for that.
    QvelApplicationInterface* application() const { return m_application; }
    int documentCount() const { return m_documents.size(); }

private:
    QvelApplicationInterface* m_application = nullptr;
    // An entry turns null by itself when its view is deleted.
    QList<QPointer<QvelGDSPushWidget>> m_documents;
};

// One log entry of a view, through the application of the plug-in that initialized last.
void gdsPushLog(int level, const QString& text, int serverId, const QString& source);
