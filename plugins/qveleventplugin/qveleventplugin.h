/*
 * Declares the plug-in object the host loads for event views, which acts at once as plug-in,
 * document factory and receiver of application events. The host hands over its interface in
 * initialize, asks createDocument for views and reports server changes, which are passed on to the
 * views. Callbacks that the event view has no use for are empty overrides. The static functions
 * reach the initialized plug-in from code that holds no pointer to it.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <quenvale/qvelapplicationinterface.h>

class QvelEventPlugin : public QObject, public QvelPluginInterface, public QvelDocumentInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Events Plugin")
public:
    QvelEventPlugin();
    ~QvelEventPlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    // Nothing is released here; the recorded pointers and the image resources are given up in the
    // destructor.
    void cleanup() override {}
    QString name() const override { return tr("Events Plugin"); }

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

    // The log of the whole event view; any thread. serverId 4294967295: no server.
    static void log(int level, const QString& message, unsigned int serverId, const QString& source);
    static QvelEventPlugin* instance();
    static QvelApplicationInterface* application();
    // The views created here, dead ones until the next forwarded event; for the tests.
    const QList<QPointer<QWidget>>& documents() const { return m_documents; }

private:
    // Null until initialize has run, and createDocument returns no widget as long as it is.
    QvelApplicationInterface* m_app = nullptr;
    // The views created here; the project owns them.
    QList<QPointer<QWidget>> m_documents;
};
