#include <clientsdk/uanodesetbrowseimport.h>

#include <clientsdk/uasession.h>

#include <nodeset/uabasenode.h>

#include <uabase/uadiagnosticinfo.h>
#include <uabase/uatrace.h>

#include <opcua_identifiers.h>

#include <cstring>
#include <vector>

namespace UaClientSdk {

namespace {

const OpcUa_UInt32 kDefaultChunk = 1000;
const OpcUa_UInt32 kDefaultBrowseNextPasses = 1000;
const OpcUa_UInt32 kMaxValuesPerNode = 13;

bool isGood(OpcUa_StatusCode status)
{
    return (status & 0xC0000000u) == 0;
}

// Moves the references of `from` behind those of `to`.
void appendReferences(OpcUa_BrowseResult& to, OpcUa_BrowseResult& from)
{
    const OpcUa_Int32 total = to.NoOfReferences + from.NoOfReferences;
    void* grown = OpcUa_Memory_ReAlloc(to.References,
                                       static_cast<OpcUa_UInt32>(sizeof(OpcUa_ReferenceDescription) * total));
    if (!grown)
        return;
    to.References = static_cast<OpcUa_ReferenceDescription*>(grown);
    std::memcpy(to.References + to.NoOfReferences, from.References,
                sizeof(OpcUa_ReferenceDescription) * static_cast<size_t>(from.NoOfReferences));
    to.NoOfReferences = total;
    OpcUa_Memory_Free(from.References);
    from.References = nullptr;
    from.NoOfReferences = 0;
}

} // namespace

NodesetBrowseImport::NodesetBrowseImport(UaSession* session)
    : m_session(session), m_maxBrowseNextPasses(kDefaultBrowseNextPasses)
{
    m_browseSettings.browseDirection = OpcUa_BrowseDirection_Both;
    m_browseSettings.referenceTypeId = UaNodeId(OpcUaId_References, 0);
    m_browseSettings.includeSubtype = OpcUa_True;
    m_browseSettings.resultMask = 15;
    m_browseSettings.maxReferencesToReturn = 0;
    const OpcUa_UInt32 perBrowse = session->maxNodesPerBrowse();
    const OpcUa_UInt32 perRead = session->maxNodesPerRead();
    m_maxNodesPerBrowse = perBrowse == 0 ? kDefaultChunk : perBrowse;
    m_maxNodesPerRead = perRead == 0 ? kDefaultChunk : perRead;
}

NodesetBrowseImport::~NodesetBrowseImport() {}

UaStringArray NodesetBrowseImport::getNamespaceTable()
{
    return m_session->getNamespaceTable();
}

bool NodesetBrowseImport::browseNodes(const UaNodeIdArray& nodesToBrowse, UaBrowseResults& results)
{
    UaBrowseDescriptions descriptions;
    descriptions.create(nodesToBrowse.length());
    for (OpcUa_UInt32 i = 0; i < nodesToBrowse.length(); ++i) {
        OpcUa_BrowseDescription& d = descriptions[i];
        UaNodeId::copyOpcUaNodeId(nodesToBrowse[i], d.NodeId);
        d.BrowseDirection = m_browseSettings.browseDirection;
        m_browseSettings.referenceTypeId.copyTo(&d.ReferenceTypeId);
        d.IncludeSubtypes = m_browseSettings.includeSubtype;
        d.NodeClassMask = 0;
        d.ResultMask = m_browseSettings.resultMask;
    }
    OpcUa_ViewDescription view;
    OpcUa_ViewDescription_Initialize(&view);
    UaDiagnosticInfos diagnosticInfos;
    const UaStatus status =
        m_session->browseList(m_serviceSettings, view, 0, descriptions, results, diagnosticInfos);
    if (!isGood(status.statusCode()))
        return false;
    return completeBrowseResults(results);
}

bool NodesetBrowseImport::collectContinuationPoints(const UaBrowseResults& results,
                                                    UaBooleanArray& hasContinuationPoint,
                                                    UaByteStringArray& continuationPoints)
{
    continuationPoints.create(results.length());
    OpcUa_UInt32 copied = 0;
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        const OpcUa_ByteString& point = results[i].ContinuationPoint;
        const bool has = point.Length >= 1;
        if (i < hasContinuationPoint.length())
            hasContinuationPoint[i] = has ? OpcUa_True : OpcUa_False;
        if (has)
            UaByteString::copyOpcUaByteString(point, continuationPoints[copied++]);
    }
    continuationPoints.resize(copied);
    return copied > 0;
}

void NodesetBrowseImport::releaseContinuationPoints(const UaByteStringArray& continuationPoints)
{
    if (continuationPoints.length() == 0)
        return;
    UaBrowseResults released;
    UaDiagnosticInfos diagnosticInfos;
    const UaStatus status =
        m_session->browseListNext(m_serviceSettings, OpcUa_True, continuationPoints, released, diagnosticInfos);
    if (!isGood(status.statusCode()))
        UaTrace::traceError("NodesetBrowseImport::completeBrowseResults: releasing %u continuation points returned %s",
                            continuationPoints.length(), status.toString().toUtf8());
}

bool NodesetBrowseImport::completeBrowseResults(UaBrowseResults& results)
{
    UaBooleanArray flags;
    flags.create(results.length());
    UaByteStringArray points;
    if (!collectContinuationPoints(results, flags, points))
        return true;
    // owners[k]: the browse result that the k-th open continuation point belongs to.
    std::vector<OpcUa_UInt32> owners;
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        if (flags[i] != OpcUa_False)
            owners.push_back(i);
    }
    for (OpcUa_UInt32 pass = 0;; ++pass) {
        // A server that never stops handing out points would keep the import going for ever.
        if (pass >= m_maxBrowseNextPasses) {
            UaTrace::traceError(
                "NodesetBrowseImport::completeBrowseResults: continuation points still open after %u BrowseNext calls",
                pass);
            releaseContinuationPoints(points);
            return false;
        }
        UaBrowseResults next;
        UaDiagnosticInfos diagnosticInfos;
        const UaStatus status =
            m_session->browseListNext(m_serviceSettings, OpcUa_False, points, next, diagnosticInfos);
        if (!isGood(status.statusCode()) || next.length() != owners.size()) {
            UaTrace::traceError("NodesetBrowseImport::completeBrowseResults: BrowseNext returned %s",
                                status.toString().toUtf8());
            releaseContinuationPoints(points);
            return false;
        }
        for (OpcUa_UInt32 k = 0; k < next.length(); ++k) {
            OpcUa_BrowseResult& target = results[owners[k]];
            OpcUa_BrowseResult& more = next[k];
            if (!isGood(more.StatusCode)) {
                target.StatusCode = more.StatusCode;
            } else if (more.NoOfReferences > 0) {
                appendReferences(target, more);
                target.StatusCode = more.StatusCode;
            }
        }
        UaBooleanArray nextFlags;
        nextFlags.create(next.length());
        UaByteStringArray nextPoints;
        if (!collectContinuationPoints(next, nextFlags, nextPoints))
            return true;
        std::vector<OpcUa_UInt32> nextOwners;
        for (OpcUa_UInt32 k = 0; k < next.length(); ++k) {
            if (nextFlags[k] != OpcUa_False)
                nextOwners.push_back(owners[k]);
        }
        owners.swap(nextOwners);
        points = nextPoints;
    }
}

UaReadValueIds NodesetBrowseImport::createReadValueIds(UaBase::BaseNode** nodes)
{
    UaReadValueIds ids;
    ids.create(m_maxNodesPerRead * kMaxValuesPerNode);
    OpcUa_UInt32 written = 0;
    for (OpcUa_UInt32 k = 0; k < m_maxNodesPerRead && nodes[k] != nullptr; ++k) {
        const OpcUa_UInt32* attributeIds = nullptr;
        const OpcUa_UInt32 count = readLayout(nodes[k], &attributeIds);
        const UaNodeId nodeId = nodes[k]->nodeId();
        for (OpcUa_UInt32 a = 0; a < count; ++a) {
            nodeId.copyTo(&ids[written].NodeId);
            ids[written].AttributeId = attributeIds[a];
            ++written;
        }
    }
    ids.resize(written);
    return ids;
}

bool NodesetBrowseImport::readNodes(UaBase::BaseNode** nodes, UaDataValues& values)
{
    const UaReadValueIds ids = createReadValueIds(nodes);
    UaDiagnosticInfos diagnosticInfos;
    const UaStatus status =
        m_session->read(m_serviceSettings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnosticInfos);
    m_readStatus = status;
    return isGood(status.statusCode());
}

} // namespace UaClientSdk
