#include "qveldevicesplugin.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QPointer>
#include <QSet>

#include <clientsdk/uasession.h>
#include <quenvale/qvelguardedlist.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelnodemimedata.h>
#include <uabase/uaarrays.h>
#include <uabase/uastructurearrays.h>

#include "qveldevicesdocument.h"

namespace {
// The document type is an id: project files compare it untranslated.
const char* const documentType = "Devices View";

QvelDevicesPlugin* s_instance = nullptr;

struct Key
{
    const char* name;
    double defaultValue;
};
// Registered in this order.
const Key keys[] = {
    {"DevicesPlugin.PublishingInterval", 250.0},
    {"DevicesPlugin.SamplingInterval", -1.0},
};

bool notGood(const UaStatus& status)
{
    return (status.statusCode() & 0xC0000000u) != 0;
}

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

OpcUa_UInt16 indexOf(const QStringList& table, const char* uri)
{
    // -1 for a missing URI becomes 65535, an index no name resolves in.
    return OpcUa_UInt16(table.indexOf(QLatin1String(uri)));
}
} // namespace

QvelDevicesPlugin::~QvelDevicesPlugin()
{
    if (s_instance == this)
        s_instance = nullptr;
    // Only an initialised plug-in registered the images.
    if (m_app)
        Q_CLEANUP_RESOURCE(qveldevicesplugin);
}

void QvelDevicesPlugin::initialize(QvelApplicationInterface* app)
{
    s_instance = this;
    m_app = app;
    Q_INIT_RESOURCE(qveldevicesplugin);
    for (const Key& key : keys) {
        const QString name = QLatin1String(key.name);
        m_app->setSetting(name, m_app->setting(name, key.defaultValue).toDouble());
    }
}

void QvelDevicesPlugin::cleanup() {}

QString QvelDevicesPlugin::name() const
{
    return tr("Devices Plugin");
}

QStringList QvelDevicesPlugin::documentTypes() const
{
    return QStringList(QLatin1String(documentType));
}

QWidget* QvelDevicesPlugin::createDocument(const QString& type)
{
    if (type != QLatin1String(documentType) || !m_app)
        return nullptr;
    auto* document = new QvelDevicesDocument(m_app, nullptr);
    m_documents.append(document);
    return document;
}

QString QvelDevicesPlugin::documentDescription(const QString& type) const
{
    if (type != QLatin1String(documentType))
        return QString();
    return tr("This document type shows DI devices in a custom address space.");
}

void QvelDevicesPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                            const NamespaceMap& namespaceMap)
{
    switch (status) {
    case QvelConnectionStatus::Connected: {
        const QStringList table = m_app ? m_app->namespaceTable(serverId) : QStringList();
        m_namespaceTables.insert(serverId, table);
        // Types classified against another table would answer for other nodes.
        if (m_typeFlags.contains(serverId) && m_typeFlagTables.value(serverId) != table) {
            m_typeFlags.remove(serverId);
            m_typeFlagTables.remove(serverId);
        }
        break;
    }
    case QvelConnectionStatus::NewSessionCreated:
        break;
    default:
        m_namespaceTables.remove(serverId);
        break;
    }
    qvelForEachLive(m_documents, [&](QvelDevicesDocument* document) {
        document->serverStatusChanged(serverId, status, namespaceMap);
    });
}

void QvelDevicesPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [&](QvelDevicesDocument* document) { document->serverRemoved(serverId); });
    m_namespaceTables.remove(serverId);
    m_typeFlags.remove(serverId);
    m_typeFlagTables.remove(serverId);
}

void QvelDevicesPlugin::serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_Byte verb)
{
    qvelForEachLive(m_documents, [&](QvelDevicesDocument* document) {
        document->serverModelChanged(serverId, nodeId, verb);
    });
}

QvelDevicesPlugin* QvelDevicesPlugin::instance()
{
    return s_instance;
}

QvelApplicationInterface* QvelDevicesPlugin::applicationInterface()
{
    return s_instance ? s_instance->m_app : nullptr;
}

void QvelDevicesPlugin::log(int level, const QString& text, ProjectServerId serverId)
{
    QvelApplicationInterface* app = applicationInterface();
    if (app)
        app->addLog(level, text, int(serverId), tr("Devices Plugin"));
}

void QvelDevicesPlugin::logServiceError(const QString& serviceName, OpcUa_StatusCode statusCode,
                                        ProjectServerId serverId, const UaNodeId& nodeId, const QString& detail)
{
    QvelApplicationInterface* app = applicationInterface();
    if (!app)
        return;
    const QString status = app->statusCodeToString(statusCode);
    QString message;
    if (nodeId.isNull()) {
        message = tr("%1 failed with status code %2").arg(serviceName, status);
        if (!detail.isEmpty())
            message += QLatin1Char(' ') + detail;
    } else if (!detail.isEmpty()) {
        message = tr("%1 on NodeId %2 failed with status code %3 %4")
                      .arg(serviceName, text(nodeId.toFullString()), status, detail);
    } else {
        message = tr("%1 on NodeId %2 failed with status code %3").arg(serviceName, text(nodeId.toFullString()), status);
    }
    log(QvelLogLevel::Error, message, serverId);
}

bool QvelDevicesPlugin::isTopologyElement(ProjectServerId serverId, const UaNodeId& typeId)
{
    return s_instance && (s_instance->typeFlags(serverId, typeId) & TopologyElement);
}

bool QvelDevicesPlugin::isFunctionalGroup(ProjectServerId serverId, const UaNodeId& typeId)
{
    return s_instance && (s_instance->typeFlags(serverId, typeId) & FunctionalGroup);
}

bool QvelDevicesPlugin::runCall(QObject* owner, const CallLane& lane, const std::function<void()>& call)
{
    const QPointer<QObject> alive(owner);
    // The worker keeps the lane: the owner may go while the call runs.
    const CallLane held = lane;
    QvelGuiQueue::runServingEvents([held, &call] {
        std::lock_guard<std::mutex> hold(*held);
        call();
    });
    return !alive.isNull();
}

int QvelDevicesPlugin::maxBrowseNextCalls()
{
    QvelApplicationInterface* app = applicationInterface();
    const int limit = app ? app->setting(QStringLiteral("General.MaxBrowseNextCalls")).toInt() : 0;
    return limit < 0 || limit > MaxBrowseNextCeiling ? MaxBrowseNextCeiling : limit;
}

bool QvelDevicesPlugin::releaseContinuationPoint(const char* context, QObject* owner, UaClientSdk::UaSession* session,
                                                 UaClientSdk::ServiceSettings& settings,
                                                 UaByteString& continuationPoint, ProjectServerId serverId)
{
    log(QvelLogLevel::Error,
        QCoreApplication::translate(context, "Server returned more ContinuationPoints than accepted by setting "
                                             "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."),
        serverId);
    // What the release answers changes nothing.
    UaReferenceDescriptions released;
    return runCall(owner, newCallLane(),
                   [&] { session->browseNext(settings, OpcUa_True, continuationPoint, released); });
}

bool QvelDevicesPlugin::droppedNodes(const char* context, const QMimeData* data, Qt::DropAction action, int row,
                                     int column, ProjectServerId serverId, QList<UaNodeId>& nodes)
{
    if (action != Qt::CopyAction || !data || !data->hasFormat(QLatin1String(QvelNodeMimeType)) || row != -1
        || column != -1) {
        if (row != -1 && column != -1)
            log(QvelLogLevel::Error, QCoreApplication::translate(context, "Nodes can only be dropped on other nodes"),
                serverId);
        return false;
    }
    QvelApplicationInterface* app = applicationInterface();
    if (!app)
        return false;
    // Blocks from outside go through the application's checked reader.
    uint dropped = uint(-1);
    nodes.clear();
    app->decodeNodeMimeData(data, dropped, nodes);
    if (dropped != serverId) {
        log(QvelLogLevel::Error, QCoreApplication::translate(context, "Only nodes of the same server may be dropped"),
            serverId);
        return false;
    }
    return true;
}

quint32 QvelDevicesPlugin::typeFlags(ProjectServerId serverId, const UaNodeId& typeId)
{
    QMap<UaNodeId, quint32>& cache = m_typeFlags[serverId];
    if (cache.isEmpty()) {
        const QStringList table = m_namespaceTables.value(serverId);
        const OpcUa_UInt16 di = indexOf(table, QVEL_DI_URI);
        cache.insert(UaNodeId(1001, di), TopologyElement);
        cache.insert(UaNodeId(1002, di), TopologyElement | Device);
        cache.insert(UaNodeId(1005, di), FunctionalGroup);
        m_typeFlagTables.insert(serverId, table);
    }
    const auto known = cache.constFind(typeId);
    if (known != cache.constEnd())
        return known.value();
    // The root of the object types is no DI type; a missing type definition is asked
    // for like any other, and its failure logged.
    if (typeId == UaNodeId(OpcUaId_BaseObjectType, 0)) {
        cache.insert(typeId, 0);
        return 0;
    }

    // Walk the supertypes up to a known type; every type on the way gets its answer.
    // A server may send a loop or an endless chain: both end as no DI type.
    QList<UaNodeId> chain;
    QSet<QString> seen;
    UaNodeId current = typeId;
    quint32 flags = 0;
    for (;;) {
        chain.append(current);
        seen.insert(text(current.toFullString()));
        UaNodeId next;
        if (!superType(serverId, current, next))
            break;
        const OpcUa_UInt16 di = indexOf(m_typeFlagTables.value(serverId), QVEL_DI_URI);
        if (next == UaNodeId(OpcUaId_BaseObjectType, 0))
            break;
        if (next == UaNodeId(1001, di)) {
            flags = TopologyElement;
            break;
        }
        if (next == UaNodeId(1005, di)) {
            flags = FunctionalGroup;
            break;
        }
        if (next == UaNodeId(1002, di)) {
            flags = TopologyElement | Device;
            break;
        }
        const auto cached = cache.constFind(next);
        if (cached != cache.constEnd()) {
            flags = cached.value();
            break;
        }
        if (seen.contains(text(next.toFullString())) || chain.size() >= MaxTypeDepth) {
            log(QvelLogLevel::Error,
                tr("The supertypes of NodeId %1 loop or go deeper than %2 levels; the type counts as no device type.")
                    .arg(text(typeId.toFullString()))
                    .arg(MaxTypeDepth),
                serverId);
            break;
        }
        current = next;
    }
    for (const UaNodeId& type : chain)
        cache.insert(type, flags);
    return flags;
}

bool QvelDevicesPlugin::superType(ProjectServerId serverId, const UaNodeId& typeId, UaNodeId& superTypeId)
{
    UaClientSdk::UaSession* session = m_app ? m_app->session(serverId) : nullptr;
    if (!session) {
        log(QvelLogLevel::Error, tr("Session invalid."), serverId);
        return false;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    UaClientSdk::BrowseRequestSettings browse;
    browse.browseDirection = OpcUa_BrowseDirection_Inverse;
    browse.referenceTypeId = UaNodeId(OpcUaId_HasSubtype, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = OpcUa_NodeClass_ObjectType;
    browse.maxReferencesToReturn = 0;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    UaStatus status;
    if (!runCall(this, m_lane, [&] {
            status = session->browse(settings, typeId, browse, continuationPoint, references);
        })
        || m_app->session(serverId) != session)
        return false;
    if (notGood(status)) {
        logServiceError(QStringLiteral("Browse"), status.statusCode(), serverId, typeId, QString());
        return false;
    }
    if (continuationPoint.length() > 0) {
        UaReferenceDescriptions rest;
        UaStatus released;
        if (!runCall(this, m_lane, [&] {
                released = session->browseNext(settings, OpcUa_True, continuationPoint, rest);
            }))
            return false;
        logServiceError(QStringLiteral("A continuation point was returned but not expected"), released.statusCode(),
                        serverId, typeId, QString());
        return false;
    }
    if (references.length() != 1) {
        logServiceError(references.length() == 0
                            ? QStringLiteral("One reference was expected, but none were returned")
                            : QStringLiteral("One reference was expected, but more were returned"),
                        status.statusCode(), serverId, typeId, QString());
        return false;
    }
    superTypeId = UaNodeId(references[0].NodeId.NodeId);
    return true;
}
