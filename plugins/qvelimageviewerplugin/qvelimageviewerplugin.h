/*
 * Declares a plug-in object that serves the host through three interfaces: general plug-in,
 * document factory and application events. Events that concern a server's state are implemented
 * and reach the documents, while the remaining ones have empty bodies. Static members give other
 * code access to the host without a plug-in pointer.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelplugininterface.h>

// The declaration is enough for the pointer list below; code that creates or calls a document
// needs the full type.
class QvelImage;

// The "Image Viewer" document type: documents that show an image variable live.
class QvelImageViewerPlugin : public QObject,
                              public QvelPluginInterface,
                              public QvelDocumentInterface,
                              public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Image Viewer Plugin")
public:
    ~QvelImageViewerPlugin() override;
    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override {}
    QString name() const override { return tr("Image Viewer Plugin"); }

    QStringList documentTypes() const override;
    QWidget* createDocument(const QString& type) override;
    QString documentDescription(const QString& type) const override;

    // Open documents do not follow the selection: a change of current server or node is ignored.
    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) override {}
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId serverId) override;
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    static QvelImageViewerPlugin* instance;
    // Null while no instance is registered, so callers must check the result.
    static QvelApplicationInterface* appInterface();
    static void log(int level, const QString& text, int serverId, const QString& source);

private:
    QvelApplicationInterface* m_pAppInterface = nullptr;
    // Guarded and not owned; entries turn null as their documents are deleted.
    QList<QPointer<QvelImage>> m_documents;
};
