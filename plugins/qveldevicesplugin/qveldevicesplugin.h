#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

#include <quenvale/qvelapplicationinterface.h>

class QMimeData;
class QvelDevicesDocument;
namespace UaClientSdk {
class UaSession;
class ServiceSettings;
} // namespace UaClientSdk

// The gateway's configuration and link namespaces; the maker's domain is part of them.
#define QVEL_GATEWAY_CONFIGURATION_URI "urn:tarrowind:gateway/Configuration/"
#define QVEL_GATEWAY_LINK_URI "urn:tarrowind:gateway/Link/"
#define QVEL_DI_URI "http://opcfoundation.org/UA/DI/"

// The devices plug-in: one document type, the application events passed on to its
// documents, each connected server's namespace table, and the helpers every part of
// the plug-in shares (log, service calls beside the window and the DI type
// classification). GUI thread, except log and logServiceError, which SDK callback
// threads call too.
class QvelDevicesPlugin : public QObject,
                          public QvelPluginInterface,
                          public QvelDocumentInterface,
                          public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelDocumentInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Devices Plugin")
public:
    // Type flags of an object type.
    enum TypeFlag : quint32 { TopologyElement = 1, FunctionalGroup = 2, Device = 4 };
    // A chain of supertypes longer than this counts as broken.
    static constexpr int MaxTypeDepth = 64;
    // Browse loops stop here also when "General.MaxBrowseNextCalls" sets no limit.
    static constexpr int MaxBrowseNextCeiling = 10000;

    ~QvelDevicesPlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;
    QString name() const override;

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
    void serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_Byte verb) override;

    // The calls of one page or model run one after another: an event served during a
    // call may start another of the same owner, which waits on a worker for the first.
    using CallLane = std::shared_ptr<std::mutex>;
    static CallLane newCallLane() { return std::make_shared<std::mutex>(); }
    // GUI thread: runs call (a service call) beside the window, which serves its events
    // until the call has ended. call touches only what its caller's frame holds. False
    // when owner was deleted by an event served meanwhile: the caller then returns at once.
    static bool runCall(QObject* owner, const CallLane& lane, const std::function<void()>& call);

    static QvelDevicesPlugin* instance();
    static QvelApplicationInterface* applicationInterface();
    // Any thread.
    static void log(int level, const QString& text, ProjectServerId serverId);
    static void logServiceError(const QString& serviceName, OpcUa_StatusCode statusCode, ProjectServerId serverId,
                                const UaNodeId& nodeId, const QString& detail);
    static bool isTopologyElement(ProjectServerId serverId, const UaNodeId& typeId);
    static bool isFunctionalGroup(ProjectServerId serverId, const UaNodeId& typeId);
    // The limit of BrowseNext calls of one browse: the setting, or the ceiling when
    // the setting is negative. GUI thread.
    static int maxBrowseNextCalls();
    // After the last BrowseNext the limit allows: logs that the server sent more
    // continuation points and releases the current one beside the window (runCall for
    // owner). The text is translated in the caller's context. GUI thread.
    static bool releaseContinuationPoint(const char* context, QObject* owner, UaClientSdk::UaSession* session,
                                         UaClientSdk::ServiceSettings& settings, UaByteString& continuationPoint,
                                         ProjectServerId serverId);
    // The nodes of a drag dropped onto an item of a model of serverId: false, the
    // refusal logged, for a drop between rows, another action or format, or nodes of
    // another server. Texts are translated in the caller's context. GUI thread.
    static bool droppedNodes(const char* context, const QMimeData* data, Qt::DropAction action, int row, int column,
                             ProjectServerId serverId, QList<UaNodeId>& nodes);

    // The flags of an object type on a server, from the cache or the server.
    quint32 typeFlags(ProjectServerId serverId, const UaNodeId& typeId);
    QStringList namespaceTable(ProjectServerId serverId) const { return m_namespaceTables.value(serverId); }
    bool hasTypeCache(ProjectServerId serverId) const { return m_typeFlags.contains(serverId); }

private:
    // One HasSubtype step up; false after a logged failure.
    bool superType(ProjectServerId serverId, const UaNodeId& typeId, UaNodeId& superTypeId);

    QvelApplicationInterface* m_app = nullptr;
    QList<QPointer<QvelDevicesDocument>> m_documents;
    QMap<ProjectServerId, QStringList> m_namespaceTables;
    QMap<ProjectServerId, QMap<UaNodeId, quint32>> m_typeFlags;
    // The namespace table each server's type cache was built against.
    QMap<ProjectServerId, QStringList> m_typeFlagTables;
    const CallLane m_lane = newCallLane();
};
