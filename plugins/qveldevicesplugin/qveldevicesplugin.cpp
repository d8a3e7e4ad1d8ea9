/*
 * Offers the document type, passes server events on to the documents it created and keeps, per
 * server, a cache of which object types count as topology elements, devices or functional groups.
 * Classification takes three steps: typeWalk copies the cache, the session and the settings,
 * walkType browses the supertypes using only that copy, and learnTypes merges the answers back if
 * the server's table is still the same. typeFlags answers from the cache alone and never browses.
 * The static helpers for logging, settings and drops reach the application through the one
 * registered instance.
 */
#include "qveldevicesplugin.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QSet>

#include <clientsdk/uasession.h>
#include <quenvale/qvelguardedlist.h>
#include <quenvale/qvelnodemimedata.h>
#include <uabase/uaarrays.h>
#include <uabase/uastructurearrays.h>

#include "qveldevicesdocument.h"

namespace {
// The document type is an id: project files compare it untranslated.
const char* const documentType = "Devices View";

// Set by initialize and not by construction; until then the static functions find no application.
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
    // The top two bits of a status code are its severity, so uncertain counts as well as bad:
    // 0x40000000 and 0x80000000 give true, 0 gives false.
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
    // Another instance may have taken over in initialize; its pointer must outlast this one.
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
        // Reads with the default and writes the result back, so the key is present afterwards and
        // holds a double.
        m_app->setSetting(name, m_app->setting(name, key.defaultValue).toDouble());
    }
}

// Releases nothing: the instance pointer and the images last until the destructor.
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
    // Null for a foreign type and also before initialize, because a document needs the
    // application.
    if (type != QLatin1String(documentType) || !m_app)
        return nullptr;
    auto* document = new QvelDevicesDocument(m_app, nullptr);
    // Server events reach documents through this list; one left out would hear of none.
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
        // Stored before the documents are told, so that a type question they ask in response
        // already starts from the new table.
        const QStringList table = m_app ? m_app->namespaceTable(serverId) : QStringList();
        m_namespaceTables.insert(serverId, table);
        // Types classified against another table would answer for other nodes.
        if (m_typeFlags.contains(serverId) && m_typeFlagTables.value(serverId) != table) {
            // Both maps go together. With the entry gone, typeCache seeds a new one using the DI
            // index of the new table.
            m_typeFlags.remove(serverId);
            m_typeFlagTables.remove(serverId);
        }
        break;
    }
    case QvelConnectionStatus::NewSessionCreated:
        break;
    default:
        // The type answers stay, so a reconnect with an equal table can go on using them.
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
    // Cleared after the documents were told: a type question asked while they handle the removal
    // would create the entries again through typeCache.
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
    // Without an initialised instance the line is dropped silently.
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
    // Each text passes its strings to one arg call, which replaces all places in a single pass, so
    // a percent sign inside a node id or detail is not taken for a place marker.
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
    // A type no walk has learnt yet has flags 0 and answers false. Devices carry the
    // TopologyElement bit too, so DI type 1002 answers true here just as 1001 does.
    return s_instance && (s_instance->typeFlags(serverId, typeId) & TopologyElement);
}

bool QvelDevicesPlugin::isFunctionalGroup(ProjectServerId serverId, const UaNodeId& typeId)
{
    return s_instance && (s_instance->typeFlags(serverId, typeId) & FunctionalGroup);
}

int QvelDevicesPlugin::maxBrowseNextCalls()
{
    QvelApplicationInterface* app = applicationInterface();
    const int limit = app ? app->setting(QStringLiteral("General.MaxBrowseNextCalls")).toInt() : 0;
    // A negative setting and one above the ceiling both become the ceiling; 0 stays 0, which is
    // also the result without an application.
    return limit < 0 || limit > MaxBrowseNextCeiling ? MaxBrowseNextCeiling : limit;
}

void QvelDevicesPlugin::logRelease(const char* context, ProjectServerId serverId)
{
    log(QvelLogLevel::Error,
        QCoreApplication::translate(context, "Server returned more ContinuationPoints than accepted by setting "
                                             "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."),
        serverId);
}

void QvelDevicesPlugin::releaseContinuationPoint(UaClientSdk::UaSession* session,
                                                 UaClientSdk::ServiceSettings& settings,
                                                 UaByteString& continuationPoint)
{
    // What the release answers changes nothing.
    UaReferenceDescriptions released;
    // OpcUa_True makes the server free the continuation point instead of sending the next page.
    session->browseNext(settings, OpcUa_True, continuationPoint, released);
}

// Collects one list per page. The lists are handed over only at the end, so a failure on a later
// page delivers none of the earlier ones, while reaching the limit keeps what came. nextFailed
// tells a failed browseNext from a failed first browse.
void QvelDevicesPlugin::browsePages(UaClientSdk::UaSession* session, UaClientSdk::ServiceSettings settings,
                                    const UaNodeId& node, const UaClientSdk::BrowseRequestSettings& browse, int limit,
                                    BrowseAnswer& answer)
{
    UaByteString continuationPoint;
    UaReferenceDescriptions first;
    answer.status = session->browse(settings, node, browse, continuationPoint, first);
    if (notGood(answer.status))
        return;
    QList<UaReferenceDescriptions> received;
    received << first;
    int calls = 0;
    while (continuationPoint.length() > 0) {
        UaReferenceDescriptions next;
        answer.status = session->browseNext(settings, OpcUa_False, continuationPoint, next);
        if (notGood(answer.status)) {
            answer.nextFailed = true;
            return;
        }
        received << next;
        // With limit 2, the first answer and two further pages are kept; if the server still
        // returns a point after that, it is released so the server need not hold it. When the last
        // page arrives exactly at the limit the point is empty, and released stays unset.
        if (++calls >= limit && continuationPoint.length() > 0) {
            releaseContinuationPoint(session, settings, continuationPoint);
            answer.released = true;
            break;
        }
    }
    answer.lists = received;
}

bool QvelDevicesPlugin::droppedNodes(const char* context, const QMimeData* data, Qt::DropAction action, int row,
                                     int column, ProjectServerId serverId, QList<UaNodeId>& nodes)
{
    // Accepts only a copy dropped directly on an item, which Qt reports as row and column -1. A
    // drop between items has both set, and it is the only refusal in this block that gets a log
    // line.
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
    // The list may already be filled when this check refuses, so a caller must go by the return
    // value and not by the list.
    if (dropped != serverId) {
        log(QvelLogLevel::Error, QCoreApplication::translate(context, "Only nodes of the same server may be dropped"),
            serverId);
        return false;
    }
    return true;
}

// The answers of one walk. The cache is the GUI thread's at the walk's start plus what
// the walk learnt; the log lines wait for the done, which writes them in order.
struct QvelDevicesPlugin::TypeWalk
{
    ProjectServerId serverId = ProjectServerId(-1);
    UaClientSdk::UaSession* session = nullptr;
    UaClientSdk::ServiceSettings settings;
    QStringList table;
    OpcUa_UInt16 di = 0;
    QMap<UaNodeId, quint32> cache;
    // Kept apart from the copied cache so that learnTypes merges only what this walk found.
    QMap<UaNodeId, quint32> learnt;
    QList<std::function<void()>> logs;
};

QMap<UaNodeId, quint32>& QvelDevicesPlugin::typeCache(ProjectServerId serverId)
{
    QMap<UaNodeId, quint32>& cache = m_typeFlags[serverId];
    // A seeded entry is never empty, so empty means new. The table is stored beside it because the
    // node ids in the cache hold namespace indexes, which mean something only together with that
    // table.
    if (cache.isEmpty()) {
        const QStringList table = m_namespaceTables.value(serverId);
        const OpcUa_UInt16 di = indexOf(table, QVEL_DI_URI);
        cache.insert(UaNodeId(1001, di), TopologyElement);
        cache.insert(UaNodeId(1002, di), TopologyElement | Device);
        cache.insert(UaNodeId(1005, di), FunctionalGroup);
        m_typeFlagTables.insert(serverId, table);
    }
    return cache;
}

quint32 QvelDevicesPlugin::typeFlags(ProjectServerId serverId, const UaNodeId& typeId)
{
    QMap<UaNodeId, quint32>& cache = typeCache(serverId);
    const auto known = cache.constFind(typeId);
    if (known != cache.constEnd())
        return known.value();
    // The root of the object types is no DI type.
    if (typeId == UaNodeId(OpcUaId_BaseObjectType, 0))
        cache.insert(typeId, 0);
    // An unknown type gives 0 but is not stored, so it stays open for a walk to answer.
    return 0;
}

std::shared_ptr<QvelDevicesPlugin::TypeWalk> QvelDevicesPlugin::typeWalk(ProjectServerId serverId)
{
    auto walk = std::make_shared<TypeWalk>();
    walk->serverId = serverId;
    // Must come before the table is read: typeCache may seed the entry here, and only then is its
    // table stored.
    walk->cache = typeCache(serverId);
    walk->table = m_typeFlagTables.value(serverId);
    walk->di = indexOf(walk->table, QVEL_DI_URI);
    // A null session is not refused here; superType turns it into a log line.
    walk->session = m_app ? m_app->session(serverId) : nullptr;
    if (m_app)
        walk->settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    return walk;
}

namespace {

// One HasSubtype step up; false after a failure, whose log line goes to the walk.
bool superType(QvelDevicesPlugin::TypeWalk& walk, const UaNodeId& typeId, UaNodeId& superTypeId);

} // namespace

// Works on the walk alone and touches no member of the plug-in. If A derives from B and B from DI
// type 1002, the chain is A, B and both get TopologyElement and Device. A later call for C,
// derived from A, stops after one browse because A is in the walk's cache.
void QvelDevicesPlugin::walkType(TypeWalk& walk, const UaNodeId& typeId)
{
    if (walk.cache.contains(typeId))
        return;
    // The root of the object types is no DI type; a missing type definition is asked
    // for like any other, and its failure logged.
    if (typeId == UaNodeId(OpcUaId_BaseObjectType, 0)) {
        walk.cache.insert(typeId, 0);
        walk.learnt.insert(typeId, 0);
        return;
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
        if (!superType(walk, current, next))
            break;
        if (next == UaNodeId(OpcUaId_BaseObjectType, 0))
            break;
        if (next == UaNodeId(1001, walk.di)) {
            flags = TopologyElement;
            break;
        }
        if (next == UaNodeId(1005, walk.di)) {
            flags = FunctionalGroup;
            break;
        }
        // Both bits are set, as in the seeded entry, so that a subtype of a device also passes as
        // a topology element.
        if (next == UaNodeId(1002, walk.di)) {
            flags = TopologyElement | Device;
            break;
        }
        const auto cached = walk.cache.constFind(next);
        if (cached != walk.cache.constEnd()) {
            flags = cached.value();
            break;
        }
        // seen holds the whole chain, so a supertype found in it closes a loop: with A under B and
        // B under A, the walk stops at B. The depth limit ends a chain that keeps bringing new
        // types.
        if (seen.contains(text(next.toFullString())) || chain.size() >= MaxTypeDepth) {
            const ProjectServerId serverId = walk.serverId;
            // Captures copies, since the line runs later from learnTypes, when the locals of this
            // call are gone.
            walk.logs << [typeId, serverId] {
                log(QvelLogLevel::Error,
                    tr("The supertypes of NodeId %1 loop or go deeper than %2 levels; the type counts as no device "
                       "type.")
                        .arg(text(typeId.toFullString()))
                        .arg(MaxTypeDepth),
                    serverId);
            };
            break;
        }
        current = next;
    }
    for (const UaNodeId& type : chain) {
        walk.cache.insert(type, flags);
        walk.learnt.insert(type, flags);
    }
}

void QvelDevicesPlugin::learnTypes(const TypeWalk& walk)
{
    // The log lines are written first, so they appear even when the answers are discarded below.
    for (const std::function<void()>& line : walk.logs)
        line();
    // Answers classified against another table would answer for other nodes.
    if (!m_typeFlags.contains(walk.serverId) || m_typeFlagTables.value(walk.serverId) != walk.table)
        return;
    // Merges into the present entry instead of replacing it, so answers that other walks added in
    // the meantime stay.
    QMap<UaNodeId, quint32>& cache = m_typeFlags[walk.serverId];
    for (auto it = walk.learnt.cbegin(); it != walk.learnt.cend(); ++it)
        cache.insert(it.key(), it.value());
}

namespace {

// Sets superTypeId only on success. Each failure leaves exactly one log line in the walk, whether
// the session is missing, the browse fails or the number of references is not one.
bool superType(QvelDevicesPlugin::TypeWalk& walk, const UaNodeId& typeId, UaNodeId& superTypeId)
{
    const ProjectServerId serverId = walk.serverId;
    UaClientSdk::UaSession* session = walk.session;
    if (!session) {
        walk.logs << [serverId] { QvelDevicesPlugin::log(QvelLogLevel::Error, QvelDevicesPlugin::tr("Session invalid."), serverId); };
        return false;
    }
    UaClientSdk::BrowseRequestSettings browse;
    // HasSubtype points from supertype to subtype, so going up means following it inversely.
    browse.browseDirection = OpcUa_BrowseDirection_Inverse;
    browse.referenceTypeId = UaNodeId(OpcUaId_HasSubtype, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = OpcUa_NodeClass_ObjectType;
    // 0 sets no limit on the references per answer, which is why a continuation point is treated
    // as a failure below.
    browse.maxReferencesToReturn = 0;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    const UaStatus status = session->browse(walk.settings, typeId, browse, continuationPoint, references);
    // Returns false so that a caller can log and leave in one statement. The inner lambda copies
    // its values because it outlives this call.
    const auto failed = [&](const QString& service, OpcUa_StatusCode code) {
        walk.logs << [service, code, serverId, typeId] {
            QvelDevicesPlugin::logServiceError(service, code, serverId, typeId, QString());
        };
        return false;
    };
    if (notGood(status))
        return failed(QStringLiteral("Browse"), status.statusCode());
    if (continuationPoint.length() > 0) {
        UaReferenceDescriptions rest;
        const UaStatus released = session->browseNext(walk.settings, OpcUa_True, continuationPoint, rest);
        return failed(QStringLiteral("A continuation point was returned but not expected"), released.statusCode());
    }
    // A step up needs exactly one supertype; with none or several there is no single type to go on
    // with. The browse itself succeeded, so the line shows its good status code.
    if (references.length() != 1) {
        return failed(references.length() == 0 ? QStringLiteral("One reference was expected, but none were returned")
                                               : QStringLiteral("One reference was expected, but more were returned"),
                      status.statusCode());
    }
    superTypeId = UaNodeId(references[0].NodeId.NodeId);
    return true;
}

} // namespace
