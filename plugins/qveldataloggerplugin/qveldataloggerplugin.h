#pragma once

#include <QDir>
#include <QList>
#include <QObject>
#include <QPointer>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelplugininterface.h>

class QvelDataLoggerDocument;

// The "Data Logger View" document type: documents that write the value changes of
// numeric variables into rotating CSV files, one output directory each.
class QvelDataLoggerPlugin : public QObject,
                             public QvelPluginInterface,
                             public QvelDocumentInterface,
                             public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Data Logger Plugin")
public:
    ~QvelDataLoggerPlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override {}
    QString name() const override { return tr("Data Logger Plugin"); }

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

    // Whether a document other than this one logs into directory; closed
    // documents count no longer.
    bool isDirectoryUsedByOther(const QvelDataLoggerDocument* document, const QDir& directory) const;
    void setDocumentDirectory(const QvelDataLoggerDocument* document, const QDir& directory);

    static QvelDataLoggerPlugin* instance;
    QvelApplicationInterface* appInterface() const { return m_pAppInterface; }
    // Any thread, as the application log is.
    static void logToApplication(int level, const QString& message, int serverId, const QString& source);

private:
    template <class Call>
    void forEachDocument(Call call);

    QvelApplicationInterface* m_pAppInterface = nullptr;
    // In step: entry i is the output directory of document i.
    QList<QPointer<QvelDataLoggerDocument>> m_documents;
    QList<QDir> m_directories;
};
