#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>

class QvelTrendViewDocument;

class QvelHistoryPlugin : public QObject,
                          public QvelPluginInterface,
                          public QvelDocumentInterface,
                          public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "History Plugin")
public:
    ~QvelHistoryPlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override {}
    QString name() const override { return tr("History Plugin"); }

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

    // The initialised plug-in, through which the trend views reach the program;
    // null before initialize and after this object is gone.
    static QvelHistoryPlugin* instance();
    QvelApplicationInterface* appInterface() const { return m_pAppInterface; }
    // One entry of the application log; nothing without an initialised plug-in.
    static void log(int level, QString text, int serverId, QString source);

private:
    QvelApplicationInterface* m_pAppInterface = nullptr;
    // The views created here; the project owns them.
    QList<QPointer<QvelTrendViewDocument>> m_documents;
};
