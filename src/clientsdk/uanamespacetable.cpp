// The session's namespace table and effective server limits, read in one Read
// after every connect, and the argument lists of a method node.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"

#include <opcua_clientapi.h>
#include <uastack/opcua_memory.h>

#include <vector>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

namespace {

// Result 0 is the namespace table, and results 1 up to kNodeCount are the server limits; the
// requests, the count test and takeFrom rely on this order.
const OpcUa_Int32 kReadCount = 1 + ServerLimits::kNodeCount;

// The namespace table read first: handed to the channel, then kept by the
// session. Good, or why the table was refused.
UaStatus takeNamespaceTable(OpcUa_DataValue& table, OpcUa_Channel channel, UaStringArray& namespaceTable)
{
    UaStatus result;
    if (!isGoodCode(table.StatusCode)) {
        result = table.StatusCode;
        LibT::traceError("Reading the namespace table returned status %s",
                         UaStatusCode::toString(table.StatusCode).toUtf8());
    } else if (table.Value.Datatype == OpcUa_Types_String &&
               table.Value.ArrayType == OpcUa_VariantArrayType_Array && table.Value.Value.Array.Length > 0 &&
               table.Value.Value.Array.Value.Array != nullptr) {
        const OpcUa_Int32 count = table.Value.Value.Array.Length;
        OpcUa_String* uris = table.Value.Value.Array.Value.StringArray;
        // An empty URI goes as "" so that it does not end the list early.
        static OpcUa_CharA empty[] = "";
        // One entry more than there are URIs: the last stays null and ends the list, so 3 URIs
        // give 4 pointers. They point into uris, which must outlive the call below.
        std::vector<OpcUa_CharA*> list(static_cast<size_t>(count) + 1, nullptr);
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            const bool none = OpcUa_String_IsNull(&uris[i]) || OpcUa_String_IsEmpty(&uris[i]);
            list[i] = none ? empty : const_cast<OpcUa_CharA*>(OpcUa_String_GetRawString(&uris[i]));
        }
        LibT::traceInterfaceCall("CALL OpcUa_Channel_SetNamespaceUris");
        const OpcUa_StatusCode setRet = OpcUa_Channel_SetNamespaceUris(channel, list.data(), OpcUa_True);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_SetNamespaceUris [ret=0x%lx]",
                                 static_cast<unsigned long>(setRet));
        // The session's table is replaced only after the stack took the new one, so a refusal
        // leaves the session's old table in place.
        if (isGoodCode(setRet)) {
            namespaceTable.clear();
            namespaceTable.attach(count, uris);
            // The strings now belong to namespaceTable; emptying the variant keeps the caller's
            // OpcUa_DataValue_Clear from freeing them.
            OpcUa_Variant_Initialize(&table.Value);
        } else {
            result = setRet;
            LibT::traceError("Reading the namespace table returned status %s",
                             UaStatusCode::toString(setRet).toUtf8());
        }
    } else {
        // An empty array ends here too, so a server that lists no URI does not wipe the table kept
        // from before.
        result = OpcUa_BadTypeMismatch;
        LibT::traceError("Namespace table has unexpected data type");
    }
    return result;
}

} // namespace

// Reads all nodes in one call, without the mutex while the server is asked, then takes the results
// by position. The returned status tells of the call and the namespace table, not of the server
// limits.
UaStatus UaSessionPrivate::updateNamespaceTable()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::updateNamespaceTable [Session=%u]", m_status.sessionNumber);
    UaMutexGuard guard(&m_mutex);

    OpcUa_RequestHeader requestHeader;
    OpcUa_RequestHeader_Initialize(&requestHeader);
    ServiceSettings defaults;
    m_calls.fillRequestHeader(defaults, requestHeader);
    requestHeader.TimeoutHint = m_settings.internalServiceCallTimeout;

    OpcUa_ReadValueId nodes[kReadCount];
    for (OpcUa_Int32 i = 0; i < kReadCount; ++i) {
        OpcUa_ReadValueId_Initialize(&nodes[i]);
        nodes[i].NodeId.IdentifierType = OpcUa_IdentifierType_Numeric;
        // Entry 0 asks for the server's namespace array and entry i for limit i - 1, so entry 1 is
        // ServerLimits::node(0).
        nodes[i].NodeId.Identifier.Numeric = i == 0 ? 2255u : ServerLimits::node(i - 1);
        nodes[i].AttributeId = 13;
    }
    // Copied while the mutex is held, since the Read below runs without it.
    const OpcUa_Channel channel = m_calls.hChannel;
    const OpcUa_UInt32 sessionNumber = m_status.sessionNumber;

    OpcUa_ResponseHeader responseHeader;
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    OpcUa_Int32 noOfResults = 0;
    OpcUa_DataValue* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;

    guard.unlock();
    const ServiceRecord& record = serviceRecord(SessionService::Read);
    traceStackCall(record, sessionNumber);
    const OpcUa_StatusCode ret =
        OpcUa_ClientApi_Read(channel, &requestHeader, 0.0, OpcUa_TimestampsToReturn_Neither, kReadCount, nodes,
                             &responseHeader, &noOfResults, &results, &noOfDiagnosticInfos, &diagnosticInfos);
    traceStackDone(record, ret, responseHeader);
    // Locked again before the session's table and limits are replaced; the guard then holds the
    // mutex to the end of the method.
    guard.relock(&m_mutex);

    // A failed update keeps the previous table and limits, here and in the stack.
    UaStatus result;
    // Any count other than kReadCount is refused even on a good call, because a missing entry
    // would shift the results against their nodes.
    if (!isGoodCode(ret) || noOfResults != kReadCount || results == nullptr) {
        result = isGoodCode(ret) ? OpcUa_BadUnknownResponse : ret;
        LibT::traceError("Reading the namespace table returned status %s", result.toString().toUtf8());
    } else {
        result = takeNamespaceTable(results[0], m_calls.hChannel, m_types.namespaceTable);
        // Runs even when the table was refused, as each result has a status of its own.
        m_serverLimits.takeFrom(results + 1);
    }

    // Frees by the count that came back, not kReadCount, so a response of the wrong length is
    // freed whole. A table taken over above is an empty variant by now.
    for (OpcUa_Int32 i = 0; results != nullptr && i < noOfResults; ++i)
        OpcUa_DataValue_Clear(&results[i]);
    OpcUa_Memory_Free(results);
    freeDiagnosticInfos(noOfDiagnosticInfos, diagnosticInfos);
    for (OpcUa_Int32 i = 0; i < kReadCount; ++i)
        OpcUa_ReadValueId_Clear(&nodes[i]);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);
    LibT::traceProgramFlow("<-- UaSessionPrivate::updateNamespaceTable");
    return result;
}

UaStatus UaSession::updateNamespaceTable()
{
    notifySynchronousCall("UaSession", "updateNamespaceTable");
    return d->updateNamespaceTable();
}

// Finds the two properties of the method node by name, then reads both values in one Read. A list
// whose property is missing or unusable keeps what the caller passed in, so a good status does not
// mean that both lists were filled.
UaStatus UaSession::readMethodArguments(ServiceSettings& serviceSettings, const UaNodeId& methodId,
                                        UaArguments& inputArguments, UaArguments& outputArguments)
{
    static const char* const kNames[] = {"InputArguments", "OutputArguments"};
    UaBrowsePaths paths;
    paths.create(2);
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        methodId.copyTo(&paths[i].StartingNode);
        auto* element = static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
        if (element == nullptr)
            return OpcUa_BadOutOfMemory;
        OpcUa_RelativePathElement_Initialize(element);
        element->ReferenceTypeId.Identifier.Numeric = 46; // HasProperty
        element->IsInverse = OpcUa_False;
        element->IncludeSubtypes = OpcUa_False;
        UaString(kNames[i]).copyTo(&element->TargetName.Name);
        // Set only when the element is complete; from here the path owns it and frees it with
        // paths.
        paths[i].RelativePath.NoOfElements = 1;
        paths[i].RelativePath.Elements = element;
    }
    UaBrowsePathResults pathResults;
    UaDiagnosticInfos diagnosticInfos;
    UaStatus status = translateBrowsePathsToNodeIds(serviceSettings, paths, pathResults, diagnosticInfos);
    if (status.isBad())
        return status;

    UaReadValueIds nodes;
    nodes.create(2);
    for (OpcUa_UInt32 i = 0; i < 2; ++i) {
        nodes[i].AttributeId = 13;
        // A property that was not found keeps its place with no node id, so index 0 stays the
        // inputs and 1 the outputs. For a method with outputs only, nodes[1] alone is filled.
        if (i < pathResults.length() && pathResults[i].NoOfTargets > 0 && pathResults[i].Targets != nullptr)
            OpcUa_NodeId_CopyTo(&pathResults[i].Targets[0].TargetId.NodeId, &nodes[i].NodeId);
    }
    UaDataValues values;
    status = read(serviceSettings, 0.0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnosticInfos);
    if (status.isBad())
        return status;

    UaArguments* lists[] = {&inputArguments, &outputArguments};
    for (OpcUa_UInt32 i = 0; i < 2 && i < values.length(); ++i) {
        OpcUa_Variant& value = values[i].Value;
        // One unusable value skips its own list only; the other is still taken.
        if (!isGoodCode(values[i].StatusCode) || value.ArrayType != OpcUa_VariantArrayType_Array)
            continue;
        // Checked element by element before the list is replaced.
        UaArguments taken;
        if (taken.setFromVariant(value, true) == OpcUa_Good)
            *lists[i] = taken;
    }
    return status;
}

} // namespace UaClientSdk
