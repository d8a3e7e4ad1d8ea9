#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

#include <clientsdk/uaservicerecords.h>
#include <quenvale/qvelapplicationinterface.h>
#include <uabase/uabytestring.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>

class QMimeData;
class QvelDevicesDocument;
namespace UaClientSdk { class UaSession; }

// The gateway's configuration and link namespaces; the maker's domain is part of them.
#define QVEL_GATEWAY_CONFIGURATION_URI "urn:tarrowind:gateway/Configuration/"
#define QVEL_GATEWAY_LINK_URI "urn:tarrowind:gateway/Link/"
#define QVEL_DI_URI "http://opcfoundation.org/UA/DI/"

// The devices plug-in: one document type, the application events passed on to its
// documents, each connected server's namespace table, and the helpers every part of
// the plug-in shares (log, the browses of a flow's step and the DI type
// classification). GUI thread, except log and logServiceError, which SDK callback
// threads call too, and what is marked for a step thread.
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

    // What browsePages brought: the pages that came, in order, or the status of the call
    // that failed (the pages before it are dropped), and whether a continuation point
    // left at the limit was released.
    struct BrowseAnswer
    {
        UaStatus status;
        bool nextFailed = false;
        bool released = false;
        QList<UaReferenceDescriptions> lists;
    };
    // Step thread: one Browse of node, then BrowseNext while continuation points come,
    // at most limit of them; a point still left after those is released.
    static void browsePages(UaClientSdk::UaSession* session, UaClientSdk::ServiceSettings settings,
                            const UaNodeId& node, const UaClientSdk::BrowseRequestSettings& browse, int limit,
                            BrowseAnswer& answer);
    // Step thread: releases a continuation point the plug-in does not follow.
    static void releaseContinuationPoint(UaClientSdk::UaSession* session, UaClientSdk::ServiceSettings& settings,
                                         UaByteString& continuationPoint);
    // The line a release at the limit of "General.MaxBrowseNextCalls" logs, translated
    // in the caller's context. Any thread.
    static void logRelease(const char* context, ProjectServerId serverId);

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
    // The nodes of a drag dropped onto an item of a model of serverId: false, the
    // refusal logged, for a drop between rows, another action or format, or nodes of
    // another server. Texts are translated in the caller's context. GUI thread.
    static bool droppedNodes(const char* context, const QMimeData* data, Qt::DropAction action, int row, int column,
                             ProjectServerId serverId, QList<UaNodeId>& nodes);

    // What a flow's step learns of the supertypes of object types: the step walks them
    // on its thread (walkType), its done takes the answers (learnTypes).
    struct TypeWalk;
    // GUI thread: a walk over serverId's types, which knows what the cache knows.
    std::shared_ptr<TypeWalk> typeWalk(ProjectServerId serverId);
    // Step thread: the flags of typeId, its supertypes browsed up to a type whose flags
    // are known. Each type on the way gets the answer.
    static void walkType(TypeWalk& walk, const UaNodeId& typeId);
    // GUI thread, in the step's done: logs what the walk found wrong, in order, and keeps
    // its answers, unless the server's namespace table changed meanwhile.
    void learnTypes(const TypeWalk& walk);
    // The flags of an object type on a server, from what is known: a type no walk has
    // classified yet counts as none.
    quint32 typeFlags(ProjectServerId serverId, const UaNodeId& typeId);
    QStringList namespaceTable(ProjectServerId serverId) const { return m_namespaceTables.value(serverId); }
    bool hasTypeCache(ProjectServerId serverId) const { return m_typeFlags.contains(serverId); }

private:
    // The cache of a server, seeded with the DI types on first use.
    QMap<UaNodeId, quint32>& typeCache(ProjectServerId serverId);

    QvelApplicationInterface* m_app = nullptr;
    QList<QPointer<QvelDevicesDocument>> m_documents;
    QMap<ProjectServerId, QStringList> m_namespaceTables;
    QMap<ProjectServerId, QMap<UaNodeId, quint32>> m_typeFlags;
    // The namespace table each server's type cache was built against.
    QMap<ProjectServerId, QStringList> m_typeFlagTables;
};
