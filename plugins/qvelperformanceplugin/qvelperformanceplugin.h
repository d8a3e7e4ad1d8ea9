#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelplugininterface.h>

// What the plug-in passes on to a performance view of the matching server.
class QvelPerformanceViewEvents
{
public:
    virtual ~QvelPerformanceViewEvents() = default;
    virtual ProjectServerId serverId() const = 0;
    virtual void serverStatusChanged(QvelConnectionStatus status, const NamespaceMap& namespaceMap) = 0;
    virtual void serverRemoved() = 0;
};

class QvelPerformancePlugin : public QObject,
                              public QvelPluginInterface,
                              public QvelDocumentInterface,
                              public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Performance Plugin")
public:
    QvelPerformancePlugin();
    ~QvelPerformancePlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override {}
    QString name() const override { return tr("Performance Plugin"); }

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

    // Replaces the maker of a new "Performance View" (a QvelPerformanceDocument);
    // a view that also implements QvelPerformanceViewEvents gets the events of its server.
    typedef std::function<QWidget*(QvelApplicationInterface* app)> DocumentFactory;
    void setDocumentFactory(const DocumentFactory& factory) { m_factory = factory; }

    // The initialised plug-in; null before initialize and after it is gone.
    static QvelPerformancePlugin* instance();
    QvelApplicationInterface* appInterface() const { return m_pAppInterface; }

private:
    QvelApplicationInterface* m_pAppInterface = nullptr;
    DocumentFactory m_factory;
    // The documents created here; the project owns them.
    QList<QPointer<QWidget>> m_documents;
};
