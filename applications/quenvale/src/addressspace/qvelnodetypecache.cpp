/*
 * Keeps type information and icons of a server's nodes, and asks the server for what it lacks. A
 * look-up first tries the maps under m_lock; on a miss, a thread that may wait (InPlace) calls the
 * server itself, while others leave a request and make do with what is there. request() starts one
 * background run of fetchRequested(), which empties both queues. Server calls are made without
 * m_lock held, so clear() can run meanwhile; the generation counter lets type records read before
 * a clear be dropped. setBackground() has to come before requests, which are otherwise not queued.
 */
#include "qvelnodetypecache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uavariant.h>
#include <opcua_identifiers.h>

#include "qvelquenvale.h"
#include "qvelstatustext.h"

using UaClientSdk::ServiceSettings;
namespace UaClient = UaClientSdk::UaClient;
using UaClientSdk::UaSession;

namespace {

// Uncertain counts as bad here.
bool good(OpcUa_StatusCode status)
{
    // The top two bits hold the severity: 0x80000000 is bad, 0x40000000 uncertain, and only 00
    // passes.
    return (status & 0xC0000000u) == 0;
}

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString text(const OpcUa_String* s)
{
    return QString::fromUtf8(OpcUa_String_GetRawString(s), static_cast<int>(OpcUa_String_StrSize(s)));
}

QString nodeText(const UaNodeId& nodeId)
{
    return text(nodeId.toFullString());
}

// Order matters: the server answers in the order of the items, so next is also the index of the
// value to come. items must already have room.
void addItem(UaReadValueIds& items, OpcUa_UInt32& next, const UaNodeId& nodeId, OpcUa_UInt32 attributeId)
{
    nodeId.copyTo(&items[next].NodeId);
    items[next].AttributeId = attributeId;
    ++next;
}

bool isVariableClass(OpcUa_UInt32 nodeClass)
{
    return nodeClass == OpcUa_NodeClass_Variable || nodeClass == OpcUa_NodeClass_VariableType;
}

// Attributes read for a node: what its record (if any) does not answer yet.
OpcUa_UInt32 itemCount(const QvelNodeTypeInfo* known)
{
    // Description, NodeClass, BrowseName, DisplayName, DataType, ValueRank, ArrayDimensions and
    // InverseName. The counts must match the items readTypeInfo() adds: 4 for a known variable, 2
    // for a known reference type, 1 for a known object.
    if (!known)
        return 8;
    OpcUa_UInt32 n = 1;
    if (isVariableClass(known->nodeClass))
        n += 3;
    if (known->nodeClass == OpcUa_NodeClass_ReferenceType)
        n += 1;
    return n;
}

} // namespace

QvelNodeTypeCache::QvelNodeTypeCache(ProjectServerId serverId, UaSession* session)
    : m_session(session), m_serverId(serverId)
{
}

QvelNodeTypeCache::~QvelNodeTypeCache() = default;

void QvelNodeTypeCache::clear()
{
    QMutexLocker locker(&m_lock);
    m_typeMap.clear();
    m_iconMap.clear();
    m_recordRequests.clear();
    m_iconRequests.clear();
    m_failedAt.clear();
    // Fetches still running compare this with the value they took at their start. m_fetching stays
    // as it is, so a run in progress goes on and serves requests made after the clear.
    ++m_generation;
}

void QvelNodeTypeCache::setBackground(Background background)
{
    QMutexLocker locker(&m_lock);
    m_background = std::move(background);
}

namespace {
// A node whose fetch failed (a server that did not answer) is asked again after this.
constexpr qint64 retryAfterMs = 5000;

qint64 nowMs()
{
    return QDeadlineTimer::current().deadline();
}
} // namespace

// requests is m_recordRequests or m_iconRequests, so it may only be touched under m_lock. The map
// serves as a set: a node already waiting is not added twice.
void QvelNodeTypeCache::request(QMap<UaNodeId, bool>& requests, const UaNodeId& nodeId)
{
    QvelGuiQueue::noteLookUpMiss();
    // A first look asks again itself, beside the window.
    if (QvelGuiQueue::lookUpWait() == QvelGuiQueue::LookUpWait::NotYet)
        return;
    Background start;
    {
        QMutexLocker locker(&m_lock);
        if (!m_background || requests.contains(nodeId))
            return;
        const auto failed = m_failedAt.constFind(nodeId);
        // With a failure at 1000 ms, a request at 4000 is dropped and one at 6000 goes through.
        // Entries are not removed on success; they merely grow too old to matter.
        if (failed != m_failedAt.constEnd() && nowMs() - failed.value() < retryAfterMs)
            return;
        requests.insert(nodeId, true);
        // One run at a time. It clears m_fetching under the same lock under which it found both
        // queues empty, so a request added here is either seen by it or starts a new one.
        if (m_fetching)
            return;
        m_fetching = true;
        start = m_background;
    }
    // Called with the lock released, since a background that runs the function at once would need
    // it again in fetchRequested(). The function holds this, so the cache has to outlive it.
    start([this] { fetchRequested(); });
}

// Runs until both queues are empty, records before icons: 250 record requests go as 100, 100 and
// 50, and icons are taken when none is left. The calling thread should count as InPlace, or
// loadIcon() would queue the icon again instead of loading it.
void QvelNodeTypeCache::fetchRequested()
{
    // Visible rows ask for a few dozen nodes; one Read is made for at most this many.
    constexpr int batch = 100;
    for (;;) {
        QList<UaNodeId> ids;
        QList<UaNodeId> icons;
        quint64 generation = 0;
        {
            QMutexLocker locker(&m_lock);
            while (!m_recordRequests.isEmpty() && ids.size() < batch) {
                ids << m_recordRequests.firstKey();
                m_recordRequests.erase(m_recordRequests.begin());
            }
            if (ids.isEmpty()) {
                icons = m_iconRequests.keys();
                m_iconRequests.clear();
            }
            if (ids.isEmpty() && icons.isEmpty()) {
                m_fetching = false;
                return;
            }
            // Taken with the batch, so that a failure is not noted against a cache cleared in the
            // meantime.
            generation = m_generation;
        }
        if (!ids.isEmpty()) {
            if (!readMissing(ids)) {
                QMutexLocker locker(&m_lock);
                if (generation == m_generation) {
                    for (const UaNodeId& id : ids)
                        m_failedAt.insert(id, nowMs());
                }
            }
        }
        for (const UaNodeId& id : icons) {
            if (!connectedSession()) {
                QMutexLocker locker(&m_lock);
                if (generation == m_generation)
                    m_failedAt.insert(id, nowMs());
                continue;
            }
            loadIcon(id);
            QMutexLocker locker(&m_lock);
            // loadIcon() stores a null image for a node without an icon, so an absent entry means
            // that no answer came.
            if (generation == m_generation && !m_iconMap.contains(id))
                m_failedAt.insert(id, nowMs());
        }
    }
}

void QvelNodeTypeCache::log(int level, const QString& message) const
{
    QvelQuenvale::log(level, message, static_cast<int>(m_serverId),
                      QCoreApplication::translate("QvelNodeTypeCache", "TypeCache"));
}

void QvelNodeTypeCache::setCallTimeout(OpcUa_UInt32 milliseconds)
{
    // Relaxed is enough, as no other data is published along with the value. Calls whose settings
    // are built later use it.
    m_callTimeout.store(milliseconds, std::memory_order_relaxed);
}

OpcUa_UInt32 QvelNodeTypeCache::callTimeout() const
{
    return m_callTimeout.load(std::memory_order_relaxed);
}

// Null stands for both no session and one not connected. The lock covers reading the pointer only,
// so the session must live on while a caller uses it.
UaSession* QvelNodeTypeCache::connectedSession()
{
    UaSession* session = nullptr;
    {
        QMutexLocker locker(&m_lock);
        session = m_session;
    }
    if (!session || session->serverStatus() != UaClient::Connected)
        return nullptr;
    return session;
}

// Hands out a copy, so that callers need no lock afterwards; info is untouched when nothing is
// found.
bool QvelNodeTypeCache::record(const UaNodeId& nodeId, QvelNodeTypeInfo& info) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_typeMap.constFind(nodeId);
    if (it == m_typeMap.constEnd())
        return false;
    info = it.value();
    return true;
}

// Stores what a browse result tells for free: class, names and type definition. Such a record
// lacks the attributes that readTypeInfo() reads, and it never replaces one that is there, which
// may be complete.
void QvelNodeTypeCache::addReference(const OpcUa_ReferenceDescription& reference)
{
    const UaNodeId key(reference.NodeId.NodeId);
    QMutexLocker locker(&m_lock);
    // One search finds both whether the record exists and where a new one goes.
    const auto place = m_typeMap.lowerBound(key);
    // lowerBound() gives the first key not less than this one; if this one is not less either,
    // they are equal.
    if (place != m_typeMap.end() && !(key < place.key()))
        return;
    QvelNodeTypeInfo info;
    info.nodeClass = static_cast<OpcUa_UInt32>(reference.NodeClass);
    info.displayName = text(&reference.DisplayName.Text);
    info.browseName = text(&reference.BrowseName.Name);
    info.typeDefinition = UaNodeId(reference.TypeDefinition.NodeId);
    m_typeMap.insert(place, key, info);
}

// Gives the target of the first reference, or a null id both on failure and when there is none;
// status tells the two apart.
UaNodeId QvelNodeTypeCache::browseOne(UaSession* session, const UaNodeId& nodeId, OpcUa_BrowseDirection direction,
                                      OpcUa_UInt32 referenceType, bool includeSubtypes, OpcUa_UInt32 resultMask,
                                      OpcUa_StatusCode* status)
{
    ServiceSettings settings;
    settings.callTimeout = callTimeout();
    UaClientSdk::BrowseRequestSettings browse;
    browse.browseDirection = direction;
    browse.referenceTypeId = UaNodeId(referenceType, 0);
    browse.includeSubtype = includeSubtypes ? OpcUa_True : OpcUa_False;
    browse.maxReferencesToReturn = 1;
    browse.resultMask = resultMask;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    const UaStatus result = session->browse(settings, nodeId, browse, continuationPoint, references);
    if (status)
        *status = result.statusCode();
    if (continuationPoint.length() > 0) {
        // One reference is all we asked for; the server's point is given back.
        UaReferenceDescriptions rest;
        session->browseNext(settings, OpcUa_True, continuationPoint, rest);
    }
    if (!good(result.statusCode()) || references.length() != 1)
        return UaNodeId();
    return UaNodeId(references[0].NodeId.NodeId);
}

// Reads attributes in one Read and then the type references by Browse. known[i] is null for a node
// without a record, or else points to one whose values are kept and only completed. False means
// that nothing was stored.
bool QvelNodeTypeCache::readTypeInfo(const QList<UaNodeId>& nodeIds, const QList<const QvelNodeTypeInfo*>& known)
{
    UaSession* session = connectedSession();
    if (!session || nodeIds.isEmpty() || known.size() != nodeIds.size())
        return false;
    quint64 generation = 0;
    {
        QMutexLocker locker(&m_lock);
        // Noted before the first server call, so that a clear() during any of them shows at the
        // end.
        generation = m_generation;
    }

    // A node without a record, a known variable and a known object together make 8 + 4 + 1 = 13
    // items.
    OpcUa_UInt32 total = 0;
    for (const QvelNodeTypeInfo* info : known)
        total += itemCount(info);
    UaReadValueIds items;
    items.create(total);
    OpcUa_UInt32 next = 0;
    for (int i = 0; i < nodeIds.size(); ++i) {
        const UaNodeId& id = nodeIds[i];
        const QvelNodeTypeInfo* info = known[i];
        // The decoding loop below takes the values in this very order and under the same
        // conditions; a change here needs its twin there.
        addItem(items, next, id, OpcUa_Attributes_Description);
        if (!info) {
            addItem(items, next, id, OpcUa_Attributes_NodeClass);
            addItem(items, next, id, OpcUa_Attributes_BrowseName);
            addItem(items, next, id, OpcUa_Attributes_DisplayName);
        }
        // Without a record the class is not known yet, so the attributes of all these classes are
        // asked for at once; those the node lacks come back with a bad status.
        if (!info || isVariableClass(info->nodeClass)) {
            addItem(items, next, id, OpcUa_Attributes_DataType);
            addItem(items, next, id, OpcUa_Attributes_ValueRank);
            addItem(items, next, id, OpcUa_Attributes_ArrayDimensions);
        }
        if (!info || info->nodeClass == OpcUa_NodeClass_ReferenceType)
            addItem(items, next, id, OpcUa_Attributes_InverseName);
    }

    ServiceSettings settings;
    settings.callTimeout = callTimeout();
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    const UaStatus status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, values, diagnostics);
    // A different number of values would shift later ones to the wrong attribute.
    if (!good(status.statusCode()) || values.length() != total) {
        log(QvelLogLevel::Error, QStringLiteral("Reading type info failed with error %1").arg(qvelStatusText(status.statusCode())));
        return false;
    }

    OpcUa_UInt32 at = 0;
    std::vector<QvelNodeTypeInfo> infos;
    infos.reserve(std::size_t(nodeIds.size()));
    for (int i = 0; i < nodeIds.size(); ++i) {
        const UaNodeId& id = nodeIds[i];
        const bool hadRecord = known[i] != nullptr;
        log(QvelLogLevel::Info, QStringLiteral("Reading type info of NodeId %1 succeeded").arg(nodeText(id)));
        QvelNodeTypeInfo info = hadRecord ? *known[i] : QvelNodeTypeInfo();

        const OpcUa_DataValue& description = values[at++];
        UaLocalizedText localized;
        // Description is optional in OPC UA, so its absence is not logged.
        if (good(description.StatusCode) && UaVariant(description.Value).toLocalizedText(localized) == OpcUa_Good)
            info.description = localized;
        if (!hadRecord) {
            // The index moves on even where the value is bad, since the item takes up its place
            // all the same.
            const OpcUa_DataValue& nodeClass = values[at++];
            OpcUa_UInt32 nc = 0;
            if (good(nodeClass.StatusCode) && UaVariant(nodeClass.Value).toUInt32(nc) == OpcUa_Good)
                info.nodeClass = nc;
            else
                log(QvelLogLevel::Error, QStringLiteral("NodeClass has bad statuscode: %1").arg(qvelStatusText(nodeClass.StatusCode)));
            const OpcUa_DataValue& browseName = values[at++];
            UaQualifiedName qn;
            if (good(browseName.StatusCode) && UaVariant(browseName.Value).toQualifiedName(qn) == OpcUa_Good)
                info.browseName = text(qn.name());
            else
                log(QvelLogLevel::Error, QStringLiteral("BrowseName has bad statuscode: %1").arg(qvelStatusText(browseName.StatusCode)));
            const OpcUa_DataValue& displayName = values[at++];
            UaLocalizedText lt;
            if (good(displayName.StatusCode) && UaVariant(displayName.Value).toLocalizedText(lt) == OpcUa_Good)
                info.displayName = text(lt.text());
            else
                log(QvelLogLevel::Error, QStringLiteral("DisplayName has bad statuscode: %1").arg(qvelStatusText(displayName.StatusCode)));
        }
        // A node without a record had these three asked whatever its class, so they are stepped
        // over even when it turns out to be no variable.
        if (!hadRecord || isVariableClass(info.nodeClass)) {
            const OpcUa_DataValue& dataType = values[at++];
            const OpcUa_DataValue& valueRank = values[at++];
            const OpcUa_DataValue& dimensions = values[at++];
            if (isVariableClass(info.nodeClass)) {
                UaNodeId dt;
                if (good(dataType.StatusCode) && UaVariant(dataType.Value).toNodeId(dt) == OpcUa_Good)
                    info.dataType = dt;
                else
                    log(QvelLogLevel::Error, QStringLiteral("DataTypeId has bad statuscode: %1").arg(qvelStatusText(dataType.StatusCode)));
                OpcUa_Int32 rank = 0;
                if (good(valueRank.StatusCode) && UaVariant(valueRank.Value).toInt32(rank) == OpcUa_Good)
                    info.valueRank = rank;
                else
                    log(QvelLogLevel::Error, QStringLiteral("ValueRank has bad statuscode: %1").arg(qvelStatusText(valueRank.StatusCode)));
                UaUInt32Array dims;
                if (good(dimensions.StatusCode) && UaVariant(dimensions.Value).toUInt32Array(dims) == OpcUa_Good)
                    info.arrayDimensions = dims;
            }
        }
        if (!hadRecord || info.nodeClass == OpcUa_NodeClass_ReferenceType) {
            // A known reference type contributed its item only when it was one.
            if (!hadRecord || known[i]->nodeClass == OpcUa_NodeClass_ReferenceType) {
                const OpcUa_DataValue& inverseName = values[at++];
                UaLocalizedText lt;
                if (good(inverseName.StatusCode) && UaVariant(inverseName.Value).toLocalizedText(lt) == OpcUa_Good)
                    info.inverseName = text(lt.text());
            }
            // A type that reads the same both ways has no inverse name, so typeName() gets the
            // display name for either direction.
            if (info.inverseName.isEmpty())
                info.inverseName = info.displayName;
        }

        infos.push_back(info);
    }

    // The type definitions and super types the records still lack, one Browse per
    // chunk of nodes within the server's limit, not one per node.
    std::vector<int> wanted;
    for (int i = 0; i < nodeIds.size(); ++i) {
        const QvelNodeTypeInfo& info = infos[std::size_t(i)];
        const bool instance = info.nodeClass == OpcUa_NodeClass_Object || info.nodeClass == OpcUa_NodeClass_Variable;
        const bool type = info.nodeClass == OpcUa_NodeClass_ObjectType || info.nodeClass == OpcUa_NodeClass_VariableType ||
                          info.nodeClass == OpcUa_NodeClass_ReferenceType || info.nodeClass == OpcUa_NodeClass_DataType;
        // An instance may have its type definition from addReference() and then needs no Browse;
        // super types come from nowhere else, so types are always asked.
        if ((instance && info.typeDefinition.isNull()) || type)
            wanted.push_back(i);
    }
    // At least 1, or the loop would not advance. Limits of 100 and 500 with 250 nodes wanted give
    // chunks of 100, 100 and 50.
    const std::size_t chunk = std::max<OpcUa_UInt32>(
        1, std::min(session->maxNodesPerBrowse(), session->maxOperationsPerServiceCall()));
    for (std::size_t from = 0; from < wanted.size(); from += chunk) {
        const std::size_t n = std::min(chunk, wanted.size() - from);
        UaBrowseDescriptions nodes;
        nodes.create(static_cast<OpcUa_UInt32>(n));
        for (std::size_t k = 0; k < n; ++k) {
            const int i = wanted[from + k];
            const bool instance = infos[std::size_t(i)].nodeClass == OpcUa_NodeClass_Object ||
                                  infos[std::size_t(i)].nodeClass == OpcUa_NodeClass_Variable;
            OpcUa_BrowseDescription& d = nodes[static_cast<OpcUa_UInt32>(k)];
            nodeIds[i].copyTo(&d.NodeId);
            // An instance points forward to its type; a type is the target of its super type's
            // HasSubtype, so that one is followed backwards.
            d.BrowseDirection = instance ? OpcUa_BrowseDirection_Forward : OpcUa_BrowseDirection_Inverse;
            UaNodeId(instance ? OpcUaId_HasTypeDefinition : OpcUaId_HasSubtype, 0).copyTo(&d.ReferenceTypeId);
            d.IncludeSubtypes = OpcUa_True;
            d.NodeClassMask = 0;
            d.ResultMask = 0;
        }
        ServiceSettings browseSettings;
        browseSettings.callTimeout = callTimeout();
        OpcUa_ViewDescription view;
        OpcUa_ViewDescription_Initialize(&view);
        UaBrowseResults results;
        UaDiagnosticInfos browseDiagnostics;
        const UaStatus browsed = session->browseList(browseSettings, view, 1, nodes, results, browseDiagnostics);
        if (!good(browsed.statusCode()) || results.length() != nodes.length())
            continue;
        UaByteStringArray points;
        std::vector<OpcUa_UInt32> open;
        for (OpcUa_UInt32 k = 0; k < results.length(); ++k) {
            const OpcUa_BrowseResult& r = results[k];
            // Noted ahead of the status check, so that a point is given back even if its
            // references are not used.
            if (r.ContinuationPoint.Length > 0)
                open.push_back(k);
            if (!good(r.StatusCode) || r.NoOfReferences < 1)
                continue;
            // k counts within the chunk: with from at 100, result 5 belongs to wanted[105], which
            // in turn gives the position in nodeIds.
            QvelNodeTypeInfo& info = infos[std::size_t(wanted[from + k])];
            const UaNodeId target(r.References[0].NodeId.NodeId);
            if (nodes[k].BrowseDirection == OpcUa_BrowseDirection_Forward)
                info.typeDefinition = target;
            else
                info.superType = target;
        }
        if (!open.empty()) {
            // One reference is all we asked for; the server's points are given back.
            points.create(static_cast<OpcUa_UInt32>(open.size()));
            for (std::size_t k = 0; k < open.size(); ++k)
                OpcUa_ByteString_CopyTo(&results[open[k]].ContinuationPoint, &points[static_cast<OpcUa_UInt32>(k)]);
            UaBrowseResults released;
            UaDiagnosticInfos releasedDiagnostics;
            session->browseListNext(browseSettings, OpcUa_True, points, released, releasedDiagnostics);
        }
    }
    // Held from the check to the last insert, so no clear() can come between.
    QMutexLocker locker(&m_lock);
    // What a session cleared meanwhile answered belongs to the session before.
    if (generation != m_generation)
        return true;
    for (int i = 0; i < nodeIds.size(); ++i) {
        QvelNodeTypeInfo& info = infos[std::size_t(i)];
        // Set even where single attributes were bad, so that such a node is not read again at each
        // look-up.
        info.complete = true;
        m_typeMap.insert(nodeIds[i], info);
    }
    return true;
}

bool QvelNodeTypeCache::readNode(const UaNodeId& nodeId, const QvelNodeTypeInfo* known)
{
    return readTypeInfo({nodeId}, {known});
}

// Drops nodes with complete records and splits the rest for readTypeInfo(). Nothing left to read
// counts as success, so fetchRequested() marks no failure.
bool QvelNodeTypeCache::readMissing(const QList<UaNodeId>& nodeIds)
{
    QList<UaNodeId> ids;
    QList<QvelNodeTypeInfo> records; // copies, so the pointers below stay valid
    QList<bool> hasRecord;
    {
        QMutexLocker locker(&m_lock);
        for (const UaNodeId& id : nodeIds) {
            const auto it = m_typeMap.constFind(id);
            if (it != m_typeMap.constEnd() && it.value().complete)
                continue;
            ids << id;
            hasRecord << (it != m_typeMap.constEnd());
            records << (it != m_typeMap.constEnd() ? it.value() : QvelNodeTypeInfo());
        }
    }
    if (ids.isEmpty())
        return true;
    // Built after records has its final size, since appending could move the elements pointed to.
    QList<const QvelNodeTypeInfo*> known;
    for (int i = 0; i < ids.size(); ++i)
        known << (hasRecord[i] ? &records[i] : nullptr);
    return readTypeInfo(ids, known);
}

void QvelNodeTypeCache::preloadTypeInfo(const QList<UaNodeId>& nodeIds)
{
    if (QvelGuiQueue::lookUpWait() == QvelGuiQueue::LookUpWait::InPlace) {
        readMissing(nodeIds);
        return;
    }
    for (const UaNodeId& id : nodeIds) {
        QvelNodeTypeInfo info;
        if (!record(id, info) || !info.complete)
            request(m_recordRequests, id);
    }
}

// needComplete is false for callers content with what addReference() stores; a partial record then
// answers without a server call.
bool QvelNodeTypeCache::lookUp(const UaNodeId& nodeId, bool needComplete, QvelNodeTypeInfo& info)
{
    const bool found = record(nodeId, info);
    if (found && (info.complete || !needComplete))
        return true;
    if (QvelGuiQueue::lookUpWait() != QvelGuiQueue::LookUpWait::InPlace) {
        // The GUI thread: its callers make the wait, where they may, beside the window.
        request(m_recordRequests, nodeId);
        return found;
    }
    readNode(nodeId, found ? &info : nullptr);
    // Looked up anew: after a failed read this still gives the partial record, and false if there
    // was none.
    return record(nodeId, info);
}

void QvelNodeTypeCache::typeInfo(const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                                 UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                                 int* nodeClass)
{
    // All outputs may be null and are reset first, so a failed look-up gives empty values, a rank
    // of -2 and class 0 instead of what the caller had there.
    if (dataType)
        dataType->clear();
    if (valueRank)
        *valueRank = -2;
    if (arrayDimensions)
        arrayDimensions->clear();
    if (browseName)
        browseName->clear();
    if (description)
        description->clear();
    if (nodeClass)
        *nodeClass = 0;
    QvelNodeTypeInfo info;
    if (!lookUp(nodeId, true, info))
        return;
    if (dataType)
        *dataType = info.dataType;
    if (valueRank)
        *valueRank = info.valueRank;
    if (arrayDimensions)
        *arrayDimensions = info.arrayDimensions;
    if (browseName)
        *browseName = info.browseName;
    if (description)
        *description = info.description;
    if (nodeClass)
        *nodeClass = static_cast<int>(info.nodeClass);
}

QString QvelNodeTypeCache::typeName(const UaNodeId& nodeId, bool inverse)
{
    QvelNodeTypeInfo info;
    // The display name is in partial records too, but the inverse name comes only from a read,
    // hence inverse as needComplete.
    if (!lookUp(nodeId, inverse, info))
        return QString();
    return inverse ? info.inverseName : info.displayName;
}

UaNodeId QvelNodeTypeCache::typeDefinition(const UaNodeId& nodeId)
{
    QvelNodeTypeInfo info;
    return lookUp(nodeId, false, info) ? info.typeDefinition : UaNodeId();
}

UaNodeId QvelNodeTypeCache::superType(const UaNodeId& nodeId)
{
    QvelNodeTypeInfo info;
    // Only readTypeInfo() finds super types, so a partial record cannot answer.
    return lookUp(nodeId, true, info) ? info.superType : UaNodeId();
}

// Finds the node's Icon property, then reads its DataType and Value. answered tells the caller
// whether a null image is the server's answer, which may be cached, or a failed call, which may
// not.
QImage QvelNodeTypeCache::readIcon(UaSession* session, const UaNodeId& nodeId, bool* answered)
{
    *answered = false;
    ServiceSettings settings;
    settings.callTimeout = callTimeout();
    UaBrowsePaths paths;
    paths.create(1);
    nodeId.copyTo(&paths[0].StartingNode);
    paths[0].RelativePath.NoOfElements = 1;
    // paths frees this memory itself, through the stack's own allocator, so it has to come from
    // OpcUa_Memory_Alloc().
    paths[0].RelativePath.Elements =
        static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
    OpcUa_RelativePathElement_Initialize(paths[0].RelativePath.Elements);
    OpcUa_RelativePathElement& element = paths[0].RelativePath.Elements[0];
    UaNodeId(OpcUaId_HasProperty, 0).copyTo(&element.ReferenceTypeId);
    element.IsInverse = OpcUa_False;
    element.IncludeSubtypes = OpcUa_False;
    UaQualifiedName(UaString("Icon"), 0).copyTo(&element.TargetName);

    UaBrowsePathResults results;
    UaDiagnosticInfos diagnostics;
    const UaStatus status = session->translateBrowsePathsToNodeIds(settings, paths, results, diagnostics);
    if (!good(status.statusCode())) {
        log(QvelLogLevel::Error, QStringLiteral("Translate failed with error %1").arg(qvelStatusText(status.statusCode())));
        return QImage();
    }
    *answered = true;
    if (results.length() != 1)
        return QImage();
    const OpcUa_BrowsePathResult& result = results[0];
    if (!good(result.StatusCode)) {
        // No match is the usual case of a node without an icon, and a server may lack the service;
        // neither is worth an error entry.
        if (result.StatusCode != OpcUa_BadNoMatch && result.StatusCode != OpcUa_BadNotImplemented)
            log(QvelLogLevel::Error, QStringLiteral("Translate returned error %1 for BrowsePath 'Icon' on NodeId %2")
                         .arg(qvelStatusText(result.StatusCode), nodeText(nodeId)));
        return QImage();
    }
    if (result.NoOfTargets == 0) {
        log(QvelLogLevel::Error, QStringLiteral("Translate returned no target for BrowsePath 'Icon' on NodeId %1").arg(nodeText(nodeId)));
        return QImage();
    }
    // Several targets leave open which is the icon, so none is taken.
    if (result.NoOfTargets != 1)
        return QImage();

    const UaNodeId icon(result.Targets[0].TargetId.NodeId);
    UaReadValueIds items;
    items.create(2);
    OpcUa_UInt32 next = 0;
    addItem(items, next, icon, OpcUa_Attributes_DataType);
    addItem(items, next, icon, OpcUa_Attributes_Value);
    UaDataValues values;
    const UaStatus read = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, values, diagnostics);
    if (!good(read.statusCode())) {
        log(QvelLogLevel::Error, QStringLiteral("Read failed with error %1").arg(qvelStatusText(read.statusCode())));
        *answered = false;
        return QImage();
    }
    if (values.length() != 2)
        return QImage();
    const UaVariant type(values[0].Value);
    const UaVariant value(values[1].Value);
    const bool typeOk = type.type() == OpcUa_Types_NodeId && !type.isArray();
    const bool valueOk = value.type() == OpcUa_Types_ByteString && !value.isArray();
    const QString iconText = nodeText(icon);
    // Problems from here on are logged but answered stays true, so loadIcon() takes the result as
    // no icon.
    if (!good(values[0].StatusCode)) {
        log(QvelLogLevel::Error, QStringLiteral("Read returned error %1 for DataType of NodeId %2")
                     .arg(qvelStatusText(values[0].StatusCode), iconText));
    } else if (!typeOk) {
        log(QvelLogLevel::Error, QStringLiteral("Read on NodeId %1 returned unexpected value").arg(iconText));
    } else if (!good(values[1].StatusCode)) {
        log(QvelLogLevel::Error, QStringLiteral("Read returned error %1 for Value of NodeId %2")
                     .arg(qvelStatusText(values[1].StatusCode), iconText));
    } else if (!valueOk) {
        log(QvelLogLevel::Error, QStringLiteral("Read on NodeId %1 returned unexpected value").arg(iconText));
    } else {
        UaNodeId dataType;
        UaByteString bytes;
        type.toNodeId(dataType);
        value.toByteString(bytes);
        // Indexed by the distance from ImageBMP, so the order has to follow the numeric ids of the
        // data types: ImageBMP + 2 picks JPG.
        static const char* const formats[] = {"BMP", "GIF", "JPG", "PNG"};
        if (dataType.namespaceIndex() == 0 && dataType.identifierType() == OpcUa_IdentifierType_Numeric &&
            dataType.identifierNumeric() >= OpcUaId_ImageBMP && dataType.identifierNumeric() <= OpcUaId_ImagePNG &&
            bytes.length() > 0) {
            // Decoded as an image, which any thread may do; pixmaps are made on the GUI thread.
            return QImage::fromData(bytes.data(), bytes.length(),
                                    formats[dataType.identifierNumeric() - OpcUaId_ImageBMP]);
        }
    }
    return QImage();
}

// Looks for the node's own icon, then for that of its type definition, and caches the outcome,
// null included. On a thread that may not wait, the result is null until a later call finds the
// fetched icon.
QImage QvelNodeTypeCache::loadIcon(const UaNodeId& nodeId)
{
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_iconMap.constFind(nodeId);
        if (it != m_iconMap.constEnd())
            return it.value();
    }
    UaSession* session = connectedSession();
    if (!session)
        return QImage();
    if (QvelGuiQueue::lookUpWait() != QvelGuiQueue::LookUpWait::InPlace) {
        request(m_iconRequests, nodeId);
        return QImage();
    }
    // Icon loads go one at a time, and the map is checked again since the thread before may have
    // stored this very icon. m_lock is not held while waiting here, so look-ups in the maps go on.
    const QMutexLocker calls(&m_iconCalls);
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_iconMap.constFind(nodeId);
        if (it != m_iconMap.constEnd())
            return it.value();
    }
    // Only what the server answered is kept: a call that failed is made again later.
    bool answered = false;
    const QImage own = readIcon(session, nodeId, &answered);
    if (!own.isNull()) {
        QMutexLocker locker(&m_lock);
        m_iconMap.insert(nodeId, own);
        return own;
    }
    if (!answered)
        return QImage();

    OpcUa_StatusCode status = OpcUa_Good;
    const UaNodeId type = browseOne(session, nodeId, OpcUa_BrowseDirection_Forward, OpcUaId_HasTypeDefinition, false,
                                    OpcUa_BrowseResultMask_All, &status);
    if (!good(status)) {
        log(QvelLogLevel::Error, QStringLiteral("Browse for reference HasTypeDefinition on NodeId %1 failed with error %2")
                     .arg(nodeText(nodeId), qvelStatusText(status)));
    }
    QImage image;
    if (!type.isNull()) {
        // Separate from image, because a cached null image means that the type is known to have no
        // icon.
        bool typeKnown = false;
        {
            QMutexLocker locker(&m_lock);
            const auto it = m_iconMap.constFind(type);
            typeKnown = it != m_iconMap.constEnd();
            if (typeKnown)
                image = it.value();
        }
        if (!typeKnown) {
            image = readIcon(session, type, &answered);
            if (!answered)
                return QImage();
            QMutexLocker locker(&m_lock);
            // Stored under the type as well, so other nodes of this type need no further read for
            // it.
            m_iconMap.insert(type, image);
        }
    }
    QMutexLocker locker(&m_lock);
    // A null image is stored too: a node with no icon of its own or from its type is not asked
    // about again.
    m_iconMap.insert(nodeId, image);
    return image;
}

// False can also mean not connected or, on a thread that may not wait, not loaded yet.
bool QvelNodeTypeCache::hasIcon(const UaNodeId& nodeId)
{
    if (!connectedSession())
        return false;
    return !loadIcon(nodeId).isNull();
}

QImage QvelNodeTypeCache::nodeImage(const UaNodeId& nodeId)
{
    if (!connectedSession())
        return QImage();
    return loadIcon(nodeId);
}

QPixmap QvelNodeTypeCache::nodeIcon(const UaNodeId& nodeId)
{
    // A QPixmap may only be made on the GUI thread; other threads get a null one and can use
    // nodeImage() instead.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return QPixmap();
    const QImage image = nodeImage(nodeId);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
