#include <clientsdk/uadictionaryreader.h>

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>

#include <uabase/uabytestring.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uatrace.h>
#include <uabase/uavariant.h>
#include <uabase/uaxmldocument.h>

#include <cstdio>
#include <vector>

namespace UaClientSdk {

namespace {

const OpcUa_UInt32 kAllResultFields = 63;
const OpcUa_UInt32 kDescriptionAttribute = 5;
const OpcUa_UInt32 kValueAttribute = 13;
// A server handing out continuation points without end is cut off here, as the
// program cuts off its own browses.
const int kMaxBrowseNextCalls = 1000;

void fillDescription(OpcUa_BrowseDescription& description, const UaNodeId& node, const UaNodeId& referenceType,
                     OpcUa_BrowseDirection direction)
{
    node.copyTo(&description.NodeId);
    description.BrowseDirection = direction;
    referenceType.copyTo(&description.ReferenceTypeId);
    description.IncludeSubtypes = OpcUa_True;
    description.NodeClassMask = 0;
    description.ResultMask = kAllResultFields;
}

// Moves the references of a result to the end of the list.
void appendReferences(UaReferenceDescriptions& out, OpcUa_BrowseResult& result)
{
    if (result.NoOfReferences <= 0)
        return;
    const OpcUa_UInt32 start = out.length();
    const OpcUa_UInt32 count = static_cast<OpcUa_UInt32>(result.NoOfReferences);
    out.resize(start + count);
    if (out.length() != start + count)
        return;
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        OpcUa_ReferenceDescription_Clear(&out[start + i]);
        out[start + i] = result.References[i];
        OpcUa_ReferenceDescription_Initialize(&result.References[i]);
    }
    OpcUa_BrowseResult_Clear(&result);
}

void collectReferences(UaBrowseResults& results, UaReferenceDescriptions& references)
{
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i)
        if (UaStatusCode(results[i].StatusCode).isGood() && results[i].NoOfReferences > 0)
            appendReferences(references, results[i]);
}

// Hands the references of `from` over to `to`, appended, with the status and the
// continuation point of `from`.
void mergeResult(OpcUa_BrowseResult& to, OpcUa_BrowseResult& from)
{
    if (from.NoOfReferences > 0) {
        const OpcUa_Int32 total = (to.NoOfReferences > 0 ? to.NoOfReferences : 0) + from.NoOfReferences;
        auto* merged = static_cast<OpcUa_ReferenceDescription*>(
            OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(OpcUa_ReferenceDescription) * total)));
        if (merged != nullptr) {
            OpcUa_Int32 n = 0;
            for (OpcUa_Int32 i = 0; i < to.NoOfReferences; ++i)
                merged[n++] = to.References[i];
            for (OpcUa_Int32 i = 0; i < from.NoOfReferences; ++i)
                merged[n++] = from.References[i];
            OpcUa_Memory_Free(to.References);
            OpcUa_Memory_Free(from.References);
            to.References = merged;
            to.NoOfReferences = total;
            from.References = nullptr;
            from.NoOfReferences = 0;
        }
    }
    to.StatusCode = from.StatusCode;
    OpcUa_ByteString_Clear(&to.ContinuationPoint);
    to.ContinuationPoint = from.ContinuationPoint;
    OpcUa_ByteString_Initialize(&from.ContinuationPoint);
}

bool hasContinuationPoint(const OpcUa_BrowseResult& result)
{
    return result.ContinuationPoint.Length > 0;
}

} // namespace

UaDictionaryReader::UaDictionaryReader(UaSession* session, OpcUa_UInt32 maxChunkSize)
    : m_pSession(session), m_maxChunkSize(maxChunkSize)
{
    // No piece may be longer than the session takes as one byte string.
    if (m_pSession != nullptr && m_pSession->maxByteStringLength() < m_maxChunkSize)
        m_maxChunkSize = m_pSession->maxByteStringLength();
    UaXmlDocument::initParser();
}

UaDictionaryReader::~UaDictionaryReader()
{
    UaXmlDocument::cleanupParser();
}

OpcUa_UInt32 UaDictionaryReader::callTimeout() const
{
    return m_callTimeout != 0 ? m_callTimeout : ServiceSettings().callTimeout;
}

void UaDictionaryReader::fillSettings(ServiceSettings& serviceSettings) const
{
    serviceSettings.callTimeout = callTimeout();
}

// ---- browsing

void UaDictionaryReader::releaseContinuationPoint(ServiceSettings& serviceSettings, UaByteString& continuationPoint)
{
    LibT::traceError("UaDictionaryReader: %d BrowseNext calls without an end, continuation point released",
                     kMaxBrowseNextCalls);
    UaReferenceDescriptions ignored;
    m_pSession->browseNext(serviceSettings, OpcUa_True, continuationPoint, ignored);
}

UaStatus UaDictionaryReader::browseOne(const UaNodeId& startNode, const UaNodeId& referenceType,
                                       OpcUa_BrowseDirection direction, UaReferenceDescriptions& references)
{
    ServiceSettings settings;
    fillSettings(settings);
    BrowseRequestSettings browseContext;
    browseContext.browseDirection = direction;
    browseContext.referenceTypeId = referenceType;
    browseContext.includeSubtype = OpcUa_True;
    browseContext.nodeClassMask = 0;
    browseContext.resultMask = kAllResultFields;
    browseContext.maxReferencesToReturn = 0;
    UaByteString continuationPoint;
    UaStatus status = m_pSession->browse(settings, startNode, browseContext, continuationPoint, references);
    for (int calls = 0; status.isGood() && continuationPoint.length() > 0; ++calls) {
        UaReferenceDescriptions more;
        if (calls == kMaxBrowseNextCalls) {
            releaseContinuationPoint(settings, continuationPoint);
            return OpcUa_BadTooManyOperations;
        }
        status = m_pSession->browseNext(settings, OpcUa_False, continuationPoint, more);
        if (!status.isGood())
            break;
        const OpcUa_UInt32 start = references.length();
        references.resize(start + more.length());
        for (OpcUa_UInt32 i = 0; i < more.length() && references.length() == start + more.length(); ++i) {
            OpcUa_ReferenceDescription_Clear(&references[start + i]);
            references[start + i] = more[i];
            OpcUa_ReferenceDescription_Initialize(&more[i]);
        }
    }
    return status;
}

UaStatus UaDictionaryReader::browse(const UaNodeId& startNode, const UaNodeId& referenceType,
                                    UaReferenceDescriptions& references)
{
    return browseOne(startNode, referenceType, OpcUa_BrowseDirection_Forward, references);
}

UaStatus UaDictionaryReader::browseInverse(const UaNodeId& startNode, const UaNodeId& referenceType,
                                           UaReferenceDescriptions& references)
{
    return browseOne(startNode, referenceType, OpcUa_BrowseDirection_Inverse, references);
}

UaStatus UaDictionaryReader::browseInChunks(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                                            OpcUa_UInt32 maxReferencesToReturn,
                                            const UaBrowseDescriptions& descriptions, UaBrowseResults& results,
                                            UaDiagnosticInfos&)
{
    const OpcUa_UInt32 n = descriptions.length();
    OpcUa_UInt32 limit = m_pSession->maxNodesPerBrowse();
    if (limit == 0 || n <= limit)
        return browseWithContinuation(serviceSettings, view, maxReferencesToReturn, descriptions, results);

    results.clear();
    results.create(n);
    UaStatus status;
    for (OpcUa_UInt32 start = 0; start < n; start += limit) {
        const OpcUa_UInt32 size = (n - start < limit) ? n - start : limit;
        UaBrowseDescriptions piece;
        piece.assign(static_cast<OpcUa_Int32>(size), descriptions.rawData() + start);
        UaBrowseResults pieceResults;
        status = browseWithContinuation(serviceSettings, view, maxReferencesToReturn, piece, pieceResults);
        for (OpcUa_UInt32 i = 0; i < size && i < pieceResults.length(); ++i) {
            OpcUa_BrowseResult_Clear(&results[start + i]);
            results[start + i] = pieceResults[i];
            OpcUa_BrowseResult_Initialize(&pieceResults[i]);
        }
        if (!status.isGood())
            break;
    }
    return status;
}

UaStatus UaDictionaryReader::browseWithContinuation(ServiceSettings& serviceSettings,
                                                    const OpcUa_ViewDescription& view,
                                                    OpcUa_UInt32 maxReferencesToReturn,
                                                    const UaBrowseDescriptions& descriptions, UaBrowseResults& results)
{
    UaDiagnosticInfos diagnosticInfos;
    UaStatus status =
        m_pSession->browseList(serviceSettings, view, maxReferencesToReturn, descriptions, results, diagnosticInfos);
    if (!status.isGood())
        return status;
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        if (results[i].StatusCode == OpcUa_BadNoContinuationPoints) {
            // The server ran out of continuation points: one node at a time.
            return UaAbstractDictionaryReader::browseList(descriptions, results);
        }
    }
    return followContinuationPoints(serviceSettings, results);
}

UaStatus UaDictionaryReader::followContinuationPoints(ServiceSettings& serviceSettings, UaBrowseResults& results)
{
    std::vector<OpcUa_UInt32> marked;
    UaByteStringArray pending;
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i)
        if (hasContinuationPoint(results[i]))
            marked.push_back(i);
    UaStatus status;
    for (int calls = 0; !marked.empty(); ++calls) {
        pending.clear();
        pending.create(static_cast<OpcUa_UInt32>(marked.size()));
        for (size_t j = 0; j < marked.size(); ++j)
            OpcUa_ByteString_CopyTo(&results[marked[j]].ContinuationPoint, &pending[static_cast<OpcUa_UInt32>(j)]);
        UaBrowseResults next;
        UaDiagnosticInfos diagnosticInfos;
        if (calls == kMaxBrowseNextCalls) {
            LibT::traceError("UaDictionaryReader: %d BrowseNext calls without an end, continuation points released",
                             kMaxBrowseNextCalls);
            m_pSession->browseListNext(serviceSettings, OpcUa_True, pending, next, diagnosticInfos);
            return OpcUa_BadTooManyOperations;
        }
        status = m_pSession->browseListNext(serviceSettings, OpcUa_False, pending, next, diagnosticInfos);
        if (!status.isGood())
            return status;
        std::vector<OpcUa_UInt32> stillMarked;
        for (size_t j = 0; j < marked.size() && j < next.length(); ++j) {
            const bool more = hasContinuationPoint(next[static_cast<OpcUa_UInt32>(j)]);
            mergeResult(results[marked[j]], next[static_cast<OpcUa_UInt32>(j)]);
            if (more)
                stillMarked.push_back(marked[j]);
        }
        marked.swap(stillMarked);
    }
    return status;
}

UaStatus UaDictionaryReader::browseNodes(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                         OpcUa_BrowseDirection direction, UaBrowseResults& results)
{
    UaBrowseDescriptions descriptions;
    descriptions.create(nodes.length());
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i)
        fillDescription(descriptions[i], UaNodeId(nodes[i]), referenceType, direction);
    return browseDescriptions(descriptions, results);
}

UaStatus UaDictionaryReader::browseDescriptions(const UaBrowseDescriptions& descriptions, UaBrowseResults& results)
{
    ServiceSettings settings;
    fillSettings(settings);
    OpcUa_ViewDescription view;
    OpcUa_ViewDescription_Initialize(&view);
    UaDiagnosticInfos diagnosticInfos;
    const UaStatus status = browseInChunks(settings, view, 0, descriptions, results, diagnosticInfos);
    if (!status.isGood())
        return status;
    return followContinuationPoints(settings, results);
}

UaStatus UaDictionaryReader::browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                        UaBrowseResults& results)
{
    return browseNodes(nodes, referenceType, OpcUa_BrowseDirection_Forward, results);
}

UaStatus UaDictionaryReader::browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                        UaReferenceDescriptions& references)
{
    UaBrowseResults results;
    const UaStatus status = browseList(nodes, referenceType, results);
    if (status.isNotBad())
        collectReferences(results, references);
    return status;
}

UaStatus UaDictionaryReader::browseList(const UaBrowseDescriptions& descriptions, UaBrowseResults& results)
{
    LibT::traceProgramFlow("--> UaDictionaryReader::browseList");
    const UaStatus status = browseDescriptions(descriptions, results);
    if (status.isGood()) {
        for (OpcUa_UInt32 i = 0; i < results.length() && i < descriptions.length(); ++i) {
            if (UaStatusCode(results[i].StatusCode).isBad())
                LibT::traceWarning("Could not find DataTypeDescription for %s. Status %s",
                                   UaNodeId(descriptions[i].NodeId).toString().toUtf8(),
                                   UaStatusCode(results[i].StatusCode).toString().toUtf8());
        }
    }
    LibT::traceProgramFlow("<-- UaDictionaryReader::browseList");
    return status;
}

UaStatus UaDictionaryReader::browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                               UaBrowseResults& results)
{
    return browseNodes(nodes, referenceType, OpcUa_BrowseDirection_Inverse, results);
}

UaStatus UaDictionaryReader::browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                               UaReferenceDescriptions& references)
{
    UaBrowseResults results;
    const UaStatus status = browseListInverse(nodes, referenceType, results);
    if (status.isNotBad())
        collectReferences(results, references);
    return status;
}

// ---- translating

UaStatus UaDictionaryReader::translatePaths(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                            const UaQualifiedName& browseName, bool inverse,
                                            UaBrowsePathResults& results)
{
    UaBrowsePaths paths;
    paths.create(nodes.length());
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaNodeId(nodes[i]).copyTo(&paths[i].StartingNode);
        auto* element = static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
        if (element == nullptr)
            return OpcUa_BadOutOfMemory;
        OpcUa_RelativePathElement_Initialize(element);
        referenceType.copyTo(&element->ReferenceTypeId);
        element->IsInverse = inverse ? OpcUa_True : OpcUa_False;
        element->IncludeSubtypes = OpcUa_True;
        browseName.copyTo(&element->TargetName);
        paths[i].RelativePath.NoOfElements = 1;
        paths[i].RelativePath.Elements = element;
    }
    ServiceSettings settings;
    fillSettings(settings);
    UaDiagnosticInfos diagnosticInfos;
    return m_pSession->translateBrowsePathsToNodeIds(settings, paths, results, diagnosticInfos);
}

UaStatus UaDictionaryReader::translate(const UaNodeId& startNode, const UaQualifiedName& browseName,
                                       const UaNodeId& referenceType, UaNodeId& target)
{
    UaNodeIdArray nodes;
    nodes.create(1);
    startNode.copyTo(&nodes[0]);
    UaBrowsePathResults results;
    UaStatus status = translatePaths(nodes, referenceType, browseName, false, results);
    if (status.isBad())
        return status;
    if (results.length() < 1)
        return OpcUa_BadUnexpectedError;
    status = results[0].StatusCode;
    if (status.isGood() && results[0].NoOfTargets > 0)
        target = UaNodeId(results[0].Targets[0].TargetId.NodeId);
    return status;
}

UaStatus UaDictionaryReader::translateBrowsePaths(const UaReferenceDescriptions& nodes, const UaNodeId& referenceType,
                                                  const UaQualifiedName& browseName, UaBrowsePathResults& results)
{
    UaNodeIdArray ids;
    ids.create(nodes.length());
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i)
        OpcUa_NodeId_CopyTo(&nodes[i].NodeId.NodeId, &ids[i]);
    return translatePaths(ids, referenceType, browseName, false, results);
}

UaStatus UaDictionaryReader::translateBrowsePaths(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                  const UaQualifiedName& browseName, UaBrowsePathResults& results)
{
    return translatePaths(nodes, referenceType, browseName, false, results);
}

UaStatus UaDictionaryReader::translateBrowsePathsInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                         const UaQualifiedName& browseName, UaNodeIdArray& targets)
{
    UaBrowsePathResults results;
    const UaStatus status = translatePaths(nodes, referenceType, browseName, true, results);
    if (!status.isGood())
        return status;
    targets.clear();
    targets.create(results.length());
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        if (UaStatusCode(results[i].StatusCode).isGood() && results[i].NoOfTargets > 0) {
            OpcUa_NodeId_CopyTo(&results[i].Targets[0].TargetId.NodeId, &targets[i]);
        } else if (i < nodes.length()) {
            UaTrace::traceInfo("TranslateBrowsePathsToNodeIds failed for startingNode: %s",
                               UaNodeId(nodes[i]).identifierToString().toUtf8());
        }
    }
    return status;
}

// ---- reading

UaStatus UaDictionaryReader::readAttribute(const UaNodeIdArray& nodes, OpcUa_UInt32 attributeId,
                                           UaDataValues& values)
{
    UaReadValueIds ids;
    ids.create(nodes.length());
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        OpcUa_NodeId_CopyTo(&nodes[i], &ids[i].NodeId);
        ids[i].AttributeId = attributeId;
    }
    ServiceSettings settings;
    fillSettings(settings);
    UaDiagnosticInfos diagnosticInfos;
    return m_pSession->read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnosticInfos);
}

UaStatus UaDictionaryReader::readValue(const UaNodeId& node, UaVariant& value)
{
    UaNodeIdArray nodes;
    nodes.create(1);
    node.copyTo(&nodes[0]);
    UaDataValues values;
    UaStatus status = readAttribute(nodes, kValueAttribute, values);
    if (status.isBad())
        return status;
    if (values.length() < 1)
        return OpcUa_BadUnexpectedError;
    status = values[0].StatusCode;
    if (status.isGood())
        value = values[0].Value;
    return status;
}

UaStatus UaDictionaryReader::readValues(const UaNodeIdArray& nodes, UaDataValues& values)
{
    values.clear();
    return readAttribute(nodes, kValueAttribute, values);
}

UaStatus UaDictionaryReader::readNodeDescriptions(const UaNodeIdArray& nodes, UaLocalizedTextArray& descriptions)
{
    UaDataValues values;
    const UaStatus status = readAttribute(nodes, kDescriptionAttribute, values);
    if (!status.isGood())
        return status;
    descriptions.clear();
    descriptions.create(values.length());
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (!UaStatusCode(values[i].StatusCode).isGood())
            continue;
        UaLocalizedText text;
        if (UaStatusCode(UaVariant(values[i].Value).toLocalizedText(text)).isGood() && !text.isNull())
            text.copyTo(&descriptions[i]);
    }
    return status;
}

UaStatus UaDictionaryReader::readDictionaryValues(const UaNodeIdArray& nodes, UaByteStringArray& values)
{
    const OpcUa_UInt32 n = nodes.length();
    if (n == 0)
        return OpcUa_BadNothingToDo;
    values.clear();
    if (m_maxChunkSize == 0)
        return UaAbstractDictionaryReader::readDictionaryValues(nodes, values);

    // At least one byte per piece: an empty range would never end.
    OpcUa_UInt32 piece = m_maxChunkSize / (n + 1);
    if (piece == 0)
        piece = 1;
    // No dictionary grows beyond what the session takes as one byte string.
    const OpcUa_UInt32 limit = m_pSession->maxByteStringLength();

    UaReadValueIds ids;
    ids.create(n);
    for (OpcUa_UInt32 i = 0; i < n; ++i) {
        OpcUa_NodeId_CopyTo(&nodes[i], &ids[i].NodeId);
        ids[i].AttributeId = kValueAttribute;
    }
    std::vector<std::vector<OpcUa_Byte>> bytes(n);
    // A dictionary that failed in any pass is delivered empty: a truncated one would
    // parse into wrong types.
    std::vector<bool> skipped(n, false);

    ServiceSettings settings;
    fillSettings(settings);
    UaStatus status;
    OpcUa_UInt64 start = 0;
    bool more = true;
    while (more && status.isNotBad()) {
        more = false;
        char range[48];
        std::snprintf(range, sizeof(range), "%llu:%llu", static_cast<unsigned long long>(start),
                      static_cast<unsigned long long>(start + piece - 1));
        start += piece;
        for (OpcUa_UInt32 i = 0; i < n; ++i) {
            OpcUa_String_Clear(&ids[i].IndexRange);
            OpcUa_String_AttachCopy(&ids[i].IndexRange, range);
        }
        UaDataValues read;
        UaDiagnosticInfos diagnosticInfos;
        status = m_pSession->read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, read, diagnosticInfos);
        if (!status.isGood())
            break;
        for (OpcUa_UInt32 i = 0; i < n && i < read.length(); ++i) {
            const OpcUa_StatusCode code = read[i].StatusCode;
            const OpcUa_Variant& value = read[i].Value;
            const UaString node = UaNodeId(nodes[i]).toString();
            if (code == OpcUa_BadIndexRangeNoData || skipped[i])
                continue;
            const char* problem = nullptr;
            if (!UaStatusCode(code).isGood())
                problem = "Could not read value for dictionary variable %s. Status %s. Dictionary skipped.";
            else if (value.Datatype == OpcUa_Types_ByteString && value.ArrayType != 0)
                problem = "Invalid Array of dictionary variable %s. Status %s. Dictionary skipped.";
            else if (value.Datatype != OpcUa_Types_ByteString)
                problem = "Invalid ValueType of dictionary variable %s. Status %s. Dictionary skipped.";
            if (problem != nullptr) {
                UaTrace::traceWarning(problem, node.toUtf8(), UaStatusCode(code).toString().toUtf8());
                skipped[i] = true;
                continue;
            }
            const OpcUa_ByteString& chunk = value.Value.ByteString;
            if (chunk.Length <= 0)
                continue;
            const OpcUa_UInt32 length = static_cast<OpcUa_UInt32>(chunk.Length);
            if (limit != 0 && bytes[i].size() + length > limit) {
                UaTrace::traceWarning("Dictionary variable %s exceeds the maximum byte string length %u. "
                                      "Dictionary skipped.",
                                      node.toUtf8(), limit);
                skipped[i] = true;
                continue;
            }
            bytes[i].insert(bytes[i].end(), chunk.Data, chunk.Data + length);
            if (length == piece)
                more = true;
        }
    }

    values.create(n);
    for (OpcUa_UInt32 i = 0; i < n; ++i) {
        if (skipped[i] || bytes[i].empty())
            continue;
        UaByteString copy(static_cast<OpcUa_Int32>(bytes[i].size()), bytes[i].data());
        copy.copyTo(&values[i]);
    }
    return status;
}

} // namespace UaClientSdk
