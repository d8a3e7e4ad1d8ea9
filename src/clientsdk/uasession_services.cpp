// The synchronous services' common frame and the chunked services.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"

#include <opcua_clientapi.h>
#include <uastack/opcua_datetime.h>
#include <uastack/opcua_memory.h>
#include <uabase/uastatuscode.h>
#include <uabase/uavariant.h>

#include <algorithm>
#include <functional>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

namespace {

void raiseIndex(OpcUa_Int32& index, OpcUa_Int32 offset)
{
    if (index >= 0)
        index += offset;
}

// Points a chunk's diagnostic info, and every inner one, at the merged string table.
void raiseStringIndexes(OpcUa_DiagnosticInfo* info, OpcUa_Int32 offset)
{
    for (; info != nullptr; info = info->InnerDiagnosticInfo) {
        raiseIndex(info->SymbolicId, offset);
        raiseIndex(info->NamespaceUri, offset);
        raiseIndex(info->Locale, offset);
        raiseIndex(info->LocalizedText, offset);
    }
}

// Moves a chunk's string table to the end of the settings' table; the offset of
// the moved strings, 0 when there were none.
OpcUa_Int32 appendStringTable(ServiceSettings& settings, OpcUa_ResponseHeader& header)
{
    if (header.NoOfStringTable <= 0 || header.StringTable == nullptr)
        return 0;
    const OpcUa_UInt32 offset = settings.stringTable.length();
    const OpcUa_UInt32 added = static_cast<OpcUa_UInt32>(header.NoOfStringTable);
    settings.stringTable.resize(offset + added);
    for (OpcUa_UInt32 i = 0; i < added; ++i) {
        OpcUa_String_Clear(&settings.stringTable[offset + i]);
        settings.stringTable[offset + i] = header.StringTable[i];
        OpcUa_String_Initialize(&header.StringTable[i]);
    }
    return static_cast<OpcUa_Int32>(offset);
}

} // namespace

void UaSessionPrivate::finishServiceCall(ServiceSettings& serviceSettings, OpcUa_ResponseHeader& responseHeader,
                                         UaStatus& status)
{
    if (serviceSettings.returnDiagnostics != 0) {
        if (status.diagnosticInfo() == nullptr)
            status.setDiagnosticInfo(UaDiagnosticInfo::create(&responseHeader.ServiceDiagnostics,
                                                              responseHeader.NoOfStringTable,
                                                              responseHeader.StringTable));
        if (responseHeader.NoOfStringTable > 0 && responseHeader.StringTable != nullptr) {
            serviceSettings.stringTable.attach(responseHeader.NoOfStringTable, responseHeader.StringTable);
            responseHeader.NoOfStringTable = 0;
            responseHeader.StringTable = nullptr;
        }
    }
    serviceSettings.returnedTimestamp = UaDateTime();
    if (isGoodCode(status.statusCode()))
        serviceSettings.returnedTimestamp = UaDateTime(responseHeader.Timestamp);
}

void UaSessionPrivate::attachActivatedSession(const UaNodeId& authenticationToken)
{
    UaMutexGuard guard(&m_mutex);
    m_calls.authenticationToken = authenticationToken;
    m_status.connected = true;
    m_calls.channelConnected = true;
    m_calls.channelDisconnected = false;
    m_calls.sessionCreated = true;
    m_status.serverStatus = UaClient::Connected;
}

namespace {

// What a chunked list service needs of its result type. Elements that own contents:
// moved bitwise, the source left initialised.
template <typename T, void (*Initialize)(T*), void (*Clear)(T*)>
struct StructureResults
{
    typedef T Element;
    static void move(Element& to, Element& from)
    {
        Clear(&to);
        to = from;
        Initialize(&from);
    }
    static void markFailed(Element& element, OpcUa_StatusCode) { Clear(&element); }
    static void clear(Element& element) { Clear(&element); }
};

struct DataValueResults : StructureResults<OpcUa_DataValue, OpcUa_DataValue_Initialize, OpcUa_DataValue_Clear>
{
    static void markFailed(Element& element, OpcUa_StatusCode status)
    {
        OpcUa_DataValue_Clear(&element);
        OpcUa_DataValue_Initialize(&element);
        element.StatusCode = status;
    }
};

typedef StructureResults<OpcUa_NodeId, OpcUa_NodeId_Initialize, OpcUa_NodeId_Clear> NodeIdResults;

struct StatusCodeResults
{
    typedef OpcUa_StatusCode Element;
    static void move(Element& to, Element& from) { to = from; }
    static void markFailed(Element& element, OpcUa_StatusCode status) { element = status; }
    static void clear(Element&) {}
};

// The list services after the preconditions: one request when the list fits the
// limit, requests of `limit` operations in list order otherwise; the frame's
// headers travel with each. stackCall(offset, size, &noOfResults, &results,
// &noOfDiagnosticInfos, &diagnosticInfos) returns the stack's code.
template <typename Results, typename Output, typename StackCall>
class ListExchange
{
public:
    typedef typename Results::Element Element;

    ListExchange(ServiceFrame& frame, const ListCall& list, ServiceSettings& serviceSettings, Output& output,
                 UaDiagnosticInfos& diagnosticInfos, StackCall& stackCall)
        : frame(frame), list(list), serviceSettings(serviceSettings), output(output),
          diagnosticInfos(diagnosticInfos), stackCall(stackCall), d(frame.session()), method(frame.method()),
          count(list.count), limit(list.limit), responseHeader(frame.responseHeader)
    {
    }

    UaStatus run() { return count <= limit ? whole() : inChunks(); }

private:
    OpcUa_StatusCode call(OpcUa_UInt32 offset, OpcUa_UInt32 size)
    {
        frame.traceCall(list.stackFunction, list.spacedSession);
        const OpcUa_StatusCode ret =
            stackCall(offset, size, &noOfResults, &results, &noOfDiagnosticInfos, &stackDiagnosticInfos);
        frame.traceDone(list.stackFunction, ret);
        return ret;
    }

    void freeResults() { freeStackResults<Results>(noOfResults, results, noOfDiagnosticInfos, stackDiagnosticInfos); }

    UaStatus whole()
    {
        const OpcUa_StatusCode ret = call(0, count);
        status = UaStatus(ret);
        if (isGoodCode(ret)) {
            status = UaStatus(responseHeader.ServiceResult);
            if (isGoodCode(status.statusCode()) && noOfResults == static_cast<OpcUa_Int32>(count) &&
                results != nullptr) {
                output.attach(noOfResults, results);
                results = nullptr;
                noOfResults = 0;
                if (noOfDiagnosticInfos == static_cast<OpcUa_Int32>(count) && stackDiagnosticInfos != nullptr) {
                    diagnosticInfos.attach(noOfDiagnosticInfos, stackDiagnosticInfos);
                    stackDiagnosticInfos = nullptr;
                    noOfDiagnosticInfos = 0;
                } else if (!diagnosticInfosFit(noOfDiagnosticInfos, static_cast<OpcUa_Int32>(count))) {
                    LibT::traceError("Error: UaSession::%s - number of diagnostic infos does not match number of "
                                     "requests",
                                     method);
                    status = UaStatus(OpcUa_BadStructureMissing);
                }
            } else if (isGoodCode(status.statusCode())) {
                LibT::traceError("Error: UaSession::%s - number of results does not match number of requests",
                                 method);
                status = UaStatus(OpcUa_BadStructureMissing);
            }
        }
        freeResults();
        d->finishServiceCall(serviceSettings, responseHeader, status);
        return status;
    }

    UaStatus inChunks()
    {
        output.create(count);
        if (serviceSettings.returnDiagnostics != 0)
            diagnosticInfos.create(count);
        OpcUa_UInt32 done = 0;
        OpcUa_UInt32 chunk = limit;
        bool first = true;
        while (done < count) {
            if (!first && !frame.nextChunk(serviceSettings)) {
                status = UaStatus(OpcUa_BadConnectionClosed);
                break;
            }
            first = false;
            const OpcUa_StatusCode ret = call(done, chunk);
            status = UaStatus(ret);
            if (isGoodCode(ret))
                status = UaStatus(responseHeader.ServiceResult);
            if (!isGoodCode(status.statusCode()))
                break;
            if (noOfResults != static_cast<OpcUa_Int32>(chunk) || results == nullptr) {
                LibT::traceError("Error: UaSession::%s - number of results does not match number of requests", method);
                status = UaStatus(OpcUa_BadStructureMissing);
                break;
            }
            // Diagnostic infos first: a mismatch fails this chunk before its results are taken.
            if (noOfDiagnosticInfos == static_cast<OpcUa_Int32>(chunk) && stackDiagnosticInfos != nullptr) {
                if (serviceSettings.returnDiagnostics != 0) {
                    const OpcUa_Int32 offset = appendStringTable(serviceSettings, responseHeader);
                    for (OpcUa_UInt32 i = 0; i < chunk; ++i) {
                        raiseStringIndexes(&stackDiagnosticInfos[i], offset);
                        OpcUa_DiagnosticInfo_Clear(&diagnosticInfos[done + i]);
                        diagnosticInfos[done + i] = stackDiagnosticInfos[i];
                        OpcUa_DiagnosticInfo_Initialize(&stackDiagnosticInfos[i]);
                    }
                }
            } else if (!diagnosticInfosFit(noOfDiagnosticInfos, static_cast<OpcUa_Int32>(chunk))) {
                LibT::traceError("Error: UaSession::%s - number of diagnostic infos does not match number of requests",
                                 method);
                status = UaStatus(OpcUa_BadStructureMissing);
                break;
            }
            for (OpcUa_UInt32 i = 0; i < chunk; ++i)
                Results::move(output[done + i], results[i]);
            freeResults();
            done += chunk;
            chunk = count - done < limit ? count - done : limit;
        }
        freeResults();
        if (!isGoodCode(status.statusCode())) {
            // The chunks done keep their results; the rest carry the failure.
            for (OpcUa_UInt32 i = done; i < count; ++i)
                Results::markFailed(output[i], status.statusCode());
            d->finishServiceCall(serviceSettings, responseHeader, status);
        } else if (!list.keepsTimestamp) {
            serviceSettings.returnedTimestamp = UaDateTime(responseHeader.Timestamp);
        }
        return status;
    }

    ServiceFrame& frame;
    const ListCall& list;
    ServiceSettings& serviceSettings;
    Output& output;
    UaDiagnosticInfos& diagnosticInfos;
    StackCall& stackCall;
    UaSessionPrivate* const d;
    const char* const method;
    const OpcUa_UInt32 count;
    const OpcUa_UInt32 limit;
    OpcUa_ResponseHeader& responseHeader;
    UaStatus status;
    OpcUa_Int32 noOfResults = 0;
    Element* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* stackDiagnosticInfos = nullptr;
};

template <typename Results, typename Output, typename StackCall>
UaStatus chunkedCall(ServiceFrame& frame, const ListCall& list, ServiceSettings& serviceSettings, Output& output,
                     UaDiagnosticInfos& diagnosticInfos, StackCall stackCall)
{
    return ListExchange<Results, Output, StackCall>(frame, list, serviceSettings, output, diagnosticInfos, stackCall)
        .run();
}

// The data trace: values and arguments appear only at level Data, and the loops
// that format them run only then.
bool dataTraceOn()
{
    return LibT::isTraceActive() && UaTrace::getTraceLevel() >= UaTrace::Data;
}

UaString nodeText(const OpcUa_NodeId& nodeId)
{
    return UaNodeId(nodeId).toFullString();
}

UaString valueText(const OpcUa_Variant& value)
{
    return UaVariant(value).toString();
}

void traceReadRequest(const UaReadValueIds& nodes)
{
    LibT::traceData("Read %d nodes", static_cast<int>(nodes.length()));
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i)
        LibT::traceData("  Node[%d] NodeId=%s AtrId=%d", static_cast<int>(i), nodeText(nodes[i].NodeId).toUtf8(),
                        static_cast<int>(nodes[i].AttributeId));
}

void traceReadResults(const UaDataValues& values)
{
    LibT::traceData("Read results for %d nodes", static_cast<int>(values.length()));
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (OpcUa_IsBad(values[i].StatusCode))
            LibT::traceData("  Node[%d] Failed StatusCode=0x%lx", static_cast<int>(i),
                            static_cast<unsigned long>(values[i].StatusCode));
        else
            LibT::traceData("  Node[%d] Value=%s Status=0x%lx", static_cast<int>(i),
                            valueText(values[i].Value).toUtf8(), static_cast<unsigned long>(values[i].StatusCode));
    }
}

void traceWriteRequest(const UaWriteValues& nodes)
{
    LibT::traceData("Write %d nodes", static_cast<int>(nodes.length()));
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i)
        LibT::traceData("  Node[%d] NodeId=%s AtrId=%d Value=%s", static_cast<int>(i),
                        nodeText(nodes[i].NodeId).toUtf8(), static_cast<int>(nodes[i].AttributeId),
                        valueText(nodes[i].Value.Value).toUtf8());
}

void traceWriteResults(const UaStatusCodeArray& results)
{
    LibT::traceData("Write results for %d nodes", static_cast<int>(results.length()));
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i)
        LibT::traceData("  Node[%d] StatusCode=0x%lx", static_cast<int>(i), static_cast<unsigned long>(results[i]));
}


struct NoTrace
{
    void operator()() const {}
};

// A list service walked from its record: the entry line, the frame's checks and
// header, then chunkedCall. stackCall(frame, offset, size, &noOfResults, &results,
// &noOfDiagnosticInfos, &diagnosticInfos) returns the stack's code; the trace
// functions run at the data level only.
template <typename Results, typename Output, typename StackCall, typename TraceRequest = NoTrace,
          typename TraceResults = NoTrace>
UaStatus listService(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                     OpcUa_UInt32 count, Output& output, UaDiagnosticInfos& diagnosticInfos, StackCall stackCall,
                     TraceRequest traceRequest = TraceRequest(), TraceResults traceResults = TraceResults())
{
    typedef typename Results::Element Element;
    ServiceFrame frame(d, service, count);
    const ServiceRecord& record = frame.record();
    output.clear();
    diagnosticInfos.clear();
    UaStatus status;
    if (!frame.open(serviceSettings, status, count))
        return status;
    const ListCall list = frame.listCall(count);
    frame.unlock();

    const bool traced = !std::is_same<TraceRequest, NoTrace>::value || !std::is_same<TraceResults, NoTrace>::value;
    const bool dataTrace = traced && dataTraceOn();
    if (dataTrace)
        traceRequest();
    status = chunkedCall<Results>(frame, list, serviceSettings, output, diagnosticInfos,
                                  [&](OpcUa_UInt32 offset, OpcUa_UInt32 size, OpcUa_Int32* noOfResults,
                                      Element** results, OpcUa_Int32* noOfDiagnosticInfos,
                                      OpcUa_DiagnosticInfo** diagnostics) {
                                      return stackCall(frame, offset, static_cast<OpcUa_Int32>(size), noOfResults,
                                                       results, noOfDiagnosticInfos, diagnostics);
                                  });
    if (dataTrace && status.isGood())
        traceResults();
    frame.end(status, record.browseKind);
    return status;
}

} // namespace

UaStatus UaSession::read(ServiceSettings& serviceSettings, OpcUa_Double maxAge,
                         OpcUa_TimestampsToReturn timestampsToReturn, const UaReadValueIds& nodesToRead,
                         UaDataValues& values, UaDiagnosticInfos& diagnosticInfos)
{
    const OpcUa_ReadValueId* requests = nodesToRead.rawData();
    return listService<DataValueResults>(
        d, SessionService::Read, serviceSettings, nodesToRead.length(), values, diagnosticInfos,
        [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
            return OpcUa_ClientApi_Read(frame.channel, &frame.requestHeader, maxAge, timestampsToReturn, size,
                                        requests + offset, &frame.responseHeader, outputs...);
        },
        [&]() { traceReadRequest(nodesToRead); }, [&]() { traceReadResults(values); });
}

UaStatus UaSession::registerNodes(ServiceSettings& serviceSettings, const UaNodeIdArray& nodesToRegister,
                                  UaNodeIdArray& registeredNodesIds)
{
    const OpcUa_NodeId* requests = nodesToRegister.rawData();
    UaDiagnosticInfos none; // the service has no diagnostic infos
    return listService<NodeIdResults>(
        d, SessionService::RegisterNodes, serviceSettings, nodesToRegister.length(), registeredNodesIds, none,
        [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, OpcUa_Int32* noOfResults,
            OpcUa_NodeId** nodeIds, OpcUa_Int32* noOfDiagnosticInfos, OpcUa_DiagnosticInfo** diagnostics) {
            *noOfDiagnosticInfos = 0;
            *diagnostics = nullptr;
            return OpcUa_ClientApi_RegisterNodes(frame.channel, &frame.requestHeader, size, requests + offset,
                                                 &frame.responseHeader, noOfResults, nodeIds);
        });
}

UaStatus UaSession::write(ServiceSettings& serviceSettings, const UaWriteValues& nodesToWrite,
                          UaStatusCodeArray& results, UaDiagnosticInfos& diagnosticInfos)
{
    const OpcUa_WriteValue* requests = nodesToWrite.rawData();
    return listService<StatusCodeResults>(
        d, SessionService::Write, serviceSettings, nodesToWrite.length(), results, diagnosticInfos,
        [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
            return OpcUa_ClientApi_Write(frame.channel, &frame.requestHeader, size, requests + offset,
                                         &frame.responseHeader, outputs...);
        },
        [&]() { traceWriteRequest(nodesToWrite); }, [&]() { traceWriteResults(results); });
}

} // namespace UaClientSdk

namespace UaClientSdk {

UaStatus UaSession::browse(ServiceSettings& serviceSettings, const UaNodeId& nodeToBrowse,
                           const BrowseRequestSettings& browseContext, UaByteString& continuationPoint,
                           UaReferenceDescriptions& referenceDescriptions)
{
    return browseCall(serviceSettings, "browse", &nodeToBrowse, &browseContext, OpcUa_False, continuationPoint,
                      referenceDescriptions);
}

UaStatus UaSession::browseNext(ServiceSettings& serviceSettings, OpcUa_Boolean releaseContinuationPoint,
                               UaByteString& continuationPoint, UaReferenceDescriptions& referenceDescriptions)
{
    return browseCall(serviceSettings, "browseNext", nullptr, nullptr, releaseContinuationPoint, continuationPoint,
                      referenceDescriptions);
}

namespace {

// The one node's browse description; the references asked for, within the
// server's array limit.
OpcUa_UInt32 describeBrowse(const UaNodeId& nodeToBrowse, const BrowseRequestSettings& browseContext,
                            OpcUa_UInt32 maxArrayLength, OpcUa_BrowseDescription& description)
{
    OpcUa_UInt32 maxReferences = browseContext.maxReferencesToReturn;
    if (maxReferences == 0 || maxReferences > maxArrayLength)
        maxReferences = maxArrayLength;
    // Referenced, not copied: the caller's objects outlive the call.
    description.NodeId = *nodeToBrowse.toOpcUaNodeId();
    description.BrowseDirection = browseContext.browseDirection;
    description.ReferenceTypeId = *browseContext.referenceTypeId.toOpcUaNodeId();
    description.IncludeSubtypes = browseContext.includeSubtype;
    description.NodeClassMask = browseContext.nodeClassMask;
    description.ResultMask = browseContext.resultMask;
    return maxReferences;
}

} // namespace

// Browse (nodeToBrowse set) or BrowseNext of one node in the common frame.
UaStatus UaSession::browseCall(ServiceSettings& serviceSettings, const char* method, const UaNodeId* nodeToBrowse,
                               const BrowseRequestSettings* browseContext, OpcUa_Boolean releaseContinuationPoint,
                               UaByteString& continuationPoint, UaReferenceDescriptions& referenceDescriptions)
{
    const bool isNext = nodeToBrowse == nullptr;
    ServiceFrame frame(d, isNext ? SessionService::BrowseNext : SessionService::Browse);
    if (!isNext)
        continuationPoint.clear();
    referenceDescriptions.clear();
    UaStatus status;
    if (!frame.open(serviceSettings, status))
        return status;
    OpcUa_RequestHeader& requestHeader = frame.requestHeader;
    OpcUa_ResponseHeader& responseHeader = frame.responseHeader;
    OpcUa_UInt32 maxReferences = 0;
    OpcUa_BrowseDescription description;
    OpcUa_BrowseDescription_Initialize(&description);
    if (!isNext)
        maxReferences = describeBrowse(*nodeToBrowse, *browseContext, d->serverLimits().maxArrayLength, description);
    frame.unlock();

    OpcUa_Int32 noOfResults = 0;
    OpcUa_BrowseResult* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* stackDiagnosticInfos = nullptr;
    frame.traceCall();
    const OpcUa_StatusCode ret =
        isNext ? OpcUa_ClientApi_BrowseNext(frame.channel, &requestHeader, releaseContinuationPoint, 1,
                                            continuationPoint.toOpcUaByteString(), &responseHeader, &noOfResults,
                                            &results, &noOfDiagnosticInfos, &stackDiagnosticInfos)
               : OpcUa_ClientApi_Browse(frame.channel, &requestHeader, &browseContext->view, maxReferences, 1,
                                        &description, &responseHeader, &noOfResults, &results,
                                        &noOfDiagnosticInfos, &stackDiagnosticInfos);
    frame.traceDone(ret);
    if (isNext)
        continuationPoint.clear();

    status = UaStatus(ret);
    if (isGoodCode(ret)) {
        status = UaStatus(responseHeader.ServiceResult);
        if (isGoodCode(status.statusCode())) {
            if (noOfResults == 1 && results != nullptr) {
                OpcUa_BrowseResult& result = results[0];
                status = UaStatus(result.StatusCode);
                if (isGoodCode(result.StatusCode)) {
                    if (result.NoOfReferences > 0 && result.References != nullptr) {
                        referenceDescriptions.attach(result.NoOfReferences, result.References);
                        result.References = nullptr;
                        result.NoOfReferences = 0;
                    }
                    if (result.ContinuationPoint.Length > 0)
                        UaByteString::copyOpcUaByteString(result.ContinuationPoint,
                                                          *continuationPoint.toOpcUaByteString());
                }
            } else {
                LibT::traceError("Error: UaSession::%s - number of results does not match number of requests",
                                 method);
                status = UaStatus(OpcUa_BadStructureMissing);
            }
        }
        if (noOfDiagnosticInfos == 1 && stackDiagnosticInfos != nullptr) {
            status.setDiagnosticInfo(UaDiagnosticInfo::create(&stackDiagnosticInfos[0],
                                                              responseHeader.NoOfStringTable,
                                                              responseHeader.StringTable));
        } else if (!diagnosticInfosFit(noOfDiagnosticInfos, 1)) {
            LibT::traceError("Error: UaSession::%s - number of diagnostic infos does not match number of requests",
                             method);
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    for (OpcUa_Int32 i = 0; results != nullptr && i < noOfResults; ++i)
        OpcUa_BrowseResult_Clear(&results[i]);
    OpcUa_Memory_Free(results);
    freeDiagnosticInfos(noOfDiagnosticInfos, stackDiagnosticInfos);
    d->finishServiceCall(serviceSettings, responseHeader, status);

    frame.end(status, true);
    return status;
}

} // namespace UaClientSdk

namespace UaClientSdk {

namespace {

// The one method's result moved into the caller's record and checked against
// the inputs; the status is the method's, or BadStructureMissing.
UaStatus takeCallResult(OpcUa_CallMethodResult& one, OpcUa_Int32 noOfInputs, bool dataTrace,
                        MethodCallResult& result)
{
    UaStatus status(one.StatusCode);
    result.status = UaStatus(one.StatusCode);
    if (dataTrace && OpcUa_IsBad(one.StatusCode))
        LibT::traceData("Method call failed with status %s", UaStatusCode::toString(one.StatusCode).toUtf8());
    if (one.NoOfInputArgumentResults == noOfInputs && one.InputArgumentResults != nullptr) {
        result.inputArgumentResults.attach(one.NoOfInputArgumentResults, one.InputArgumentResults);
        one.InputArgumentResults = nullptr;
        one.NoOfInputArgumentResults = 0;
    } else if (one.NoOfInputArgumentResults > 0) {
        LibT::traceError("Error: UaSession::call - number of input argument results does not match number "
                         "of requests");
        status = UaStatus(OpcUa_BadStructureMissing);
        result.status = UaStatus(OpcUa_BadStructureMissing);
    }
    if (one.NoOfInputArgumentDiagnosticInfos == noOfInputs && one.InputArgumentDiagnosticInfos != nullptr) {
        result.inputArgumentDiagnosticInfos.attach(one.NoOfInputArgumentDiagnosticInfos,
                                                   one.InputArgumentDiagnosticInfos);
        one.InputArgumentDiagnosticInfos = nullptr;
        one.NoOfInputArgumentDiagnosticInfos = 0;
    } else if (!diagnosticInfosFit(one.NoOfInputArgumentDiagnosticInfos, noOfInputs)) {
        LibT::traceError("Error: UaSession::call - number of input argument diagnostic infos does not match "
                         "number of requests");
        status = UaStatus(OpcUa_BadStructureMissing);
        result.status = UaStatus(OpcUa_BadStructureMissing);
    }
    if (one.NoOfOutputArguments > 0 && one.OutputArguments != nullptr) {
        result.outputArguments.attach(one.NoOfOutputArguments, one.OutputArguments);
        one.OutputArguments = nullptr;
        one.NoOfOutputArguments = 0;
    }
    if (dataTrace) {
        if (result.inputArgumentResults.length() == static_cast<OpcUa_UInt32>(noOfInputs)) {
            LibT::traceData("Number of NoOfInputArgumentResults: %d", static_cast<int>(noOfInputs));
            for (OpcUa_Int32 i = 0; i < noOfInputs; ++i)
                LibT::traceData("  InputArgumentResults[%d] = %s", static_cast<int>(i),
                                UaStatusCode::toString(result.inputArgumentResults[i]).toUtf8());
        }
        LibT::traceData("Number of NoOfOutputArguments: %d", static_cast<int>(result.outputArguments.length()));
        for (OpcUa_UInt32 i = 0; i < result.outputArguments.length(); ++i)
            LibT::traceData("  OutputArguments[%d] = %s", static_cast<int>(i),
                            valueText(result.outputArguments[i]).toUtf8());
    }
    return status;
}

} // namespace

UaStatus UaSession::call(ServiceSettings& serviceSettings, const MethodCallRequest& callRequest,
                         MethodCallResult& result)
{
    ServiceFrame frame(d, SessionService::Call);
    result.status = UaStatus(OpcUa_Good);
    result.inputArgumentResults.clear();
    result.inputArgumentDiagnosticInfos.clear();
    result.outputArguments.clear();
    UaStatus status;
    if (!frame.open(serviceSettings, status))
        return status;
    // Referenced, not copied: the caller's request outlives the call.
    OpcUa_CallMethodRequest request;
    OpcUa_CallMethodRequest_Initialize(&request);
    request.ObjectId = *callRequest.objectId.toOpcUaNodeId();
    request.MethodId = *callRequest.methodId.toOpcUaNodeId();
    const OpcUa_Int32 noOfInputs = static_cast<OpcUa_Int32>(callRequest.inputArguments.length());
    request.NoOfInputArguments = noOfInputs;
    request.InputArguments = const_cast<OpcUa_Variant*>(callRequest.inputArguments.rawData());
    frame.unlock();

    const bool dataTrace = dataTraceOn();
    if (dataTrace) {
        LibT::traceData("ObjectId: %s", callRequest.objectId.toFullString().toUtf8());
        LibT::traceData("MethodId: %s", callRequest.methodId.toFullString().toUtf8());
        LibT::traceData("Number of InputArguments: %d", static_cast<int>(noOfInputs));
        for (OpcUa_Int32 i = 0; i < noOfInputs; ++i)
            LibT::traceData("  Argument[%d] = %s", static_cast<int>(i),
                            valueText(callRequest.inputArguments[i]).toUtf8());
    }
    OpcUa_Int32 noOfResults = 0;
    OpcUa_CallMethodResult* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* stackDiagnosticInfos = nullptr;
    OpcUa_ResponseHeader& responseHeader = frame.responseHeader;
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_Call(frame.channel, &frame.requestHeader, 1, &request,
                                                      &responseHeader, &noOfResults, &results,
                                                      &noOfDiagnosticInfos, &stackDiagnosticInfos);
    frame.traceDone(ret);

    status = UaStatus(ret);
    if (isGoodCode(ret)) {
        status = UaStatus(responseHeader.ServiceResult);
        if (isGoodCode(status.statusCode()) && noOfResults == 1 && results != nullptr) {
            status = takeCallResult(results[0], noOfInputs, dataTrace, result);
        } else if (isGoodCode(status.statusCode())) {
            LibT::traceError("Error: UaSession::call - number of results does not match number of requests");
            status = UaStatus(OpcUa_BadStructureMissing);
        } else if (dataTrace) {
            LibT::traceData("Method call failed with service result %s",
                            UaStatusCode::toString(status.statusCode()).toUtf8());
        }
        if (noOfDiagnosticInfos == 1 && stackDiagnosticInfos != nullptr) {
            status.setDiagnosticInfo(UaDiagnosticInfo::create(&stackDiagnosticInfos[0],
                                                              responseHeader.NoOfStringTable,
                                                              responseHeader.StringTable));
        } else if (!diagnosticInfosFit(noOfDiagnosticInfos, 1)) {
            LibT::traceError("Error: UaSession::call - number of diagnostic infos does not match number of requests");
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    for (OpcUa_Int32 i = 0; results != nullptr && i < noOfResults; ++i)
        OpcUa_CallMethodResult_Clear(&results[i]);
    OpcUa_Memory_Free(results);
    freeDiagnosticInfos(noOfDiagnosticInfos, stackDiagnosticInfos);
    d->finishServiceCall(serviceSettings, responseHeader, status);
    frame.end(status);
    return status;
}

} // namespace UaClientSdk

namespace UaClientSdk {

namespace {

typedef StructureResults<OpcUa_BrowseResult, OpcUa_BrowseResult_Initialize, OpcUa_BrowseResult_Clear> BrowseResults;
typedef StructureResults<OpcUa_CallMethodResult, OpcUa_CallMethodResult_Initialize, OpcUa_CallMethodResult_Clear>
    CallResults;
typedef StructureResults<OpcUa_AddNodesResult, OpcUa_AddNodesResult_Initialize, OpcUa_AddNodesResult_Clear>
    AddNodesResults;

struct BrowsePathResults : StructureResults<OpcUa_BrowsePathResult, OpcUa_BrowsePathResult_Initialize,
                                            OpcUa_BrowsePathResult_Clear>
{
    static void markFailed(Element& element, OpcUa_StatusCode status)
    {
        OpcUa_BrowsePathResult_Clear(&element);
        element.StatusCode = status;
    }
};

// The node management services: the items go whole, the stack call has one shape.
template <typename Results, typename Items, typename Output, typename StackCall>
UaStatus nodeManagement(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                        const Items& items, Output& results, UaDiagnosticInfos& diagnosticInfos, StackCall stackCall)
{
    return listService<Results>(d, service, serviceSettings, items.length(), results, diagnosticInfos,
                                [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
                                    return stackCall(frame.channel, &frame.requestHeader, size,
                                                     items.rawData() + offset, &frame.responseHeader, outputs...);
                                });
}

} // namespace

UaStatus UaSession::cancel(ServiceSettings& serviceSettings, OpcUa_UInt32 requestHandle, OpcUa_UInt32& cancelCount)
{
    LibT::traceProgramFlow("--> UaSession::cancel requestHandle=%u", requestHandle);
    ServiceFrame frame(d, serviceRecord(SessionService::Cancel));
    cancelCount = 0;
    UaStatus status;
    if (!frame.open(serviceSettings, status))
        return status;
    frame.unlock();
    frame.traceCall();
    const OpcUa_StatusCode ret =
        OpcUa_ClientApi_Cancel(frame.channel, &frame.requestHeader, requestHandle, &frame.responseHeader, &cancelCount);
    frame.traceDone(ret);
    status = UaStatus(ret);
    if (isGoodCode(ret))
        status = UaStatus(frame.responseHeader.ServiceResult);
    d->finishServiceCall(serviceSettings, frame.responseHeader, status);
    frame.end(status);
    return status;
}

UaStatus UaSession::browseList(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                               OpcUa_UInt32 maxReferencesToReturn, const UaBrowseDescriptions& nodesToBrowse,
                               UaBrowseResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    const OpcUa_BrowseDescription* requests = nodesToBrowse.rawData();
    return listService<BrowseResults>(
        d, SessionService::BrowseList, serviceSettings, nodesToBrowse.length(), results, diagnosticInfos,
        [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
            return OpcUa_ClientApi_Browse(frame.channel, &frame.requestHeader, &view, maxReferencesToReturn, size,
                                          requests + offset, &frame.responseHeader, outputs...);
        });
}

UaStatus UaSession::browseListNext(ServiceSettings& serviceSettings, OpcUa_Boolean releaseContinuationPoints,
                                   const UaByteStringArray& continuationPoints, UaBrowseResults& results,
                                   UaDiagnosticInfos& diagnosticInfos)
{
    const OpcUa_ByteString* points = continuationPoints.rawData();
    return listService<BrowseResults>(
        d, SessionService::BrowseListNext, serviceSettings, continuationPoints.length(), results, diagnosticInfos,
        [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
            return OpcUa_ClientApi_BrowseNext(frame.channel, &frame.requestHeader, releaseContinuationPoints, size,
                                              points + offset, &frame.responseHeader, outputs...);
        });
}

UaStatus UaSession::translateBrowsePathsToNodeIds(ServiceSettings& serviceSettings, const UaBrowsePaths& browsePaths,
                                                  UaBrowsePathResults& browsePathResults,
                                                  UaDiagnosticInfos& diagnosticInfos)
{
    const OpcUa_BrowsePath* requests = browsePaths.rawData();
    return listService<BrowsePathResults>(
        d, SessionService::TranslateBrowsePaths, serviceSettings, browsePaths.length(), browsePathResults,
        diagnosticInfos, [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
            return OpcUa_ClientApi_TranslateBrowsePathsToNodeIds(frame.channel, &frame.requestHeader, size,
                                                                 requests + offset, &frame.responseHeader,
                                                                 outputs...);
        });
}

UaStatus UaSession::unregisterNodes(ServiceSettings& serviceSettings, const UaNodeIdArray& nodesToUnregister)
{
    const OpcUa_UInt32 count = nodesToUnregister.length();
    ServiceFrame frame(d, SessionService::UnregisterNodes, count);
    UaStatus status;
    if (!frame.open(serviceSettings, status, count))
        return status;
    const OpcUa_UInt32 limit = frame.listCall(count).limit;
    frame.unlock();
    const OpcUa_NodeId* requests = nodesToUnregister.rawData();
    OpcUa_UInt32 done = 0;
    while (done < count) {
        if (done > 0 && !frame.nextChunk(serviceSettings)) {
            status = UaStatus(OpcUa_BadConnectionClosed);
            break;
        }
        const OpcUa_UInt32 chunk = std::min(limit, count - done);
        frame.traceCall();
        const OpcUa_StatusCode ret = OpcUa_ClientApi_UnregisterNodes(
            frame.channel, &frame.requestHeader, static_cast<OpcUa_Int32>(chunk), requests + done,
            &frame.responseHeader);
        frame.traceDone(ret);
        status = UaStatus(ret);
        if (isGoodCode(ret))
            status = UaStatus(frame.responseHeader.ServiceResult);
        if (!isGoodCode(status.statusCode()))
            break;
        done += chunk;
    }
    if (count <= limit || !isGoodCode(status.statusCode()))
        d->finishServiceCall(serviceSettings, frame.responseHeader, status);
    frame.end(status);
    return status;
}

UaStatus UaSession::callList(ServiceSettings& serviceSettings, const UaCallMethodRequests& callMethodRequests,
                             UaCallMethodResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    const OpcUa_CallMethodRequest* requests = callMethodRequests.rawData();
    return listService<CallResults>(
        d, SessionService::CallList, serviceSettings, callMethodRequests.length(), results, diagnosticInfos,
        [&](ServiceFrame& frame, OpcUa_UInt32 offset, OpcUa_Int32 size, auto... outputs) {
            return OpcUa_ClientApi_Call(frame.channel, &frame.requestHeader, size, requests + offset,
                                        &frame.responseHeader, outputs...);
        },
        [&]() {
            LibT::traceData("Call %d Methods", static_cast<int>(callMethodRequests.length()));
            for (OpcUa_UInt32 m = 0; m < callMethodRequests.length(); ++m) {
                const OpcUa_CallMethodRequest& method = callMethodRequests[m];
                LibT::traceData("Method[%d]", static_cast<int>(m));
                LibT::traceData("  ObjectId[%d]: %s", static_cast<int>(m), nodeText(method.ObjectId).toUtf8());
                LibT::traceData("  MethodId[%d]: %s", static_cast<int>(m), nodeText(method.MethodId).toUtf8());
                LibT::traceData("  Number of InputArguments: %d", static_cast<int>(method.NoOfInputArguments));
                for (OpcUa_Int32 i = 0; i < method.NoOfInputArguments; ++i)
                    LibT::traceData("    Argument[%d] = %s", static_cast<int>(i),
                                    valueText(method.InputArguments[i]).toUtf8());
            }
        },
        [&]() {
            LibT::traceData("Call results for %d Methods", static_cast<int>(results.length()));
            for (OpcUa_UInt32 m = 0; m < results.length(); ++m) {
                const OpcUa_CallMethodResult& result = results[m];
                LibT::traceData("Method[%d] succeeded", static_cast<int>(m));
                LibT::traceData("  Number of InputArgumentResults: %d",
                                static_cast<int>(result.NoOfInputArgumentResults));
                for (OpcUa_Int32 i = 0; i < result.NoOfInputArgumentResults; ++i)
                    LibT::traceData("    InputArgumentResults[%d] = %s", static_cast<int>(i),
                                    UaStatusCode::toString(result.InputArgumentResults[i]).toUtf8());
                LibT::traceData("  Number of OutputArguments: %d", static_cast<int>(result.NoOfOutputArguments));
                for (OpcUa_Int32 i = 0; i < result.NoOfOutputArguments; ++i)
                    LibT::traceData("    OutputArguments[%d] = %s", static_cast<int>(i),
                                    valueText(result.OutputArguments[i]).toUtf8());
            }
        });
}

UaStatus UaSession::addNodes(ServiceSettings& serviceSettings, const UaAddNodesItems& nodesToAdd,
                             UaAddNodesResults& results, UaDiagnosticInfos& diagnosticInfos)
{
    return nodeManagement<AddNodesResults>(d, SessionService::AddNodes, serviceSettings, nodesToAdd, results,
                                           diagnosticInfos, OpcUa_ClientApi_AddNodes);
}

UaStatus UaSession::addReferences(ServiceSettings& serviceSettings, const UaAddReferencesItems& referencesToAdd,
                                  UaStatusCodeArray& results, UaDiagnosticInfos& diagnosticInfos)
{
    return nodeManagement<StatusCodeResults>(d, SessionService::AddReferences, serviceSettings, referencesToAdd,
                                             results, diagnosticInfos, OpcUa_ClientApi_AddReferences);
}

UaStatus UaSession::deleteNodes(ServiceSettings& serviceSettings, const UaDeleteNodesItems& nodesToDelete,
                                UaStatusCodeArray& results, UaDiagnosticInfos& diagnosticInfos)
{
    return nodeManagement<StatusCodeResults>(d, SessionService::DeleteNodes, serviceSettings, nodesToDelete,
                                             results, diagnosticInfos, OpcUa_ClientApi_DeleteNodes);
}

UaStatus UaSession::deleteReferences(ServiceSettings& serviceSettings,
                                     const UaDeleteReferencesItems& referencesToDelete, UaStatusCodeArray& results,
                                     UaDiagnosticInfos& diagnosticInfos)
{
    return nodeManagement<StatusCodeResults>(d, SessionService::DeleteReferences, serviceSettings,
                                             referencesToDelete, results, diagnosticInfos,
                                             OpcUa_ClientApi_DeleteReferences);
}

UaStatus UaSession::queryFirst(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                               const UaNodeTypeDescriptions& nodeTypes,
                               const UaPointerArray<UaContentFilterElement>& contentFilter,
                               OpcUa_UInt32 maxDataSetsToReturn, OpcUa_UInt32 maxReferencesToReturn,
                               UaByteString& continuationPoint, UaQueryDataSets& queryDataSets,
                               UaDiagnosticInfos& diagnosticInfos, UaParsingResults& parsingResults)
{
    ServiceFrame frame(d, SessionService::QueryFirst);
    continuationPoint.clear();
    queryDataSets.clear();
    diagnosticInfos.clear();
    parsingResults.clear();
    UaStatus status;
    if (!frame.open(serviceSettings, status))
        return status;
    OpcUa_ContentFilter filter;
    OpcUa_ContentFilter_Initialize(&filter);
    contentFilter.toContentFilter(filter);
    frame.unlock();

    OpcUa_Int32 noOfDataSets = 0;
    OpcUa_QueryDataSet* dataSets = nullptr;
    OpcUa_ByteString point;
    OpcUa_ByteString_Initialize(&point);
    OpcUa_Int32 noOfParsingResults = 0;
    OpcUa_ParsingResult* stackParsingResults = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* stackDiagnosticInfos = nullptr;
    OpcUa_ContentFilterResult filterResult;
    OpcUa_ContentFilterResult_Initialize(&filterResult);
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_QueryFirst(
        frame.channel, &frame.requestHeader, &view, static_cast<OpcUa_Int32>(nodeTypes.length()),
        nodeTypes.rawData(), &filter, maxDataSetsToReturn, maxReferencesToReturn, &frame.responseHeader,
        &noOfDataSets, &dataSets, &point, &noOfParsingResults, &stackParsingResults, &noOfDiagnosticInfos,
        &stackDiagnosticInfos, &filterResult);
    frame.traceDone(ret);
    status = serviceStatus(ret, frame.responseHeader);
    if (isGoodCode(status.statusCode())) {
        if (noOfDataSets > 0 && dataSets != nullptr) {
            queryDataSets.attach(noOfDataSets, dataSets);
            dataSets = nullptr;
            noOfDataSets = 0;
        }
        if (noOfParsingResults > 0 && stackParsingResults != nullptr) {
            parsingResults.attach(noOfParsingResults, stackParsingResults);
            stackParsingResults = nullptr;
            noOfParsingResults = 0;
        }
        if (noOfDiagnosticInfos > 0 && stackDiagnosticInfos != nullptr) {
            diagnosticInfos.attach(noOfDiagnosticInfos, stackDiagnosticInfos);
            stackDiagnosticInfos = nullptr;
            noOfDiagnosticInfos = 0;
        }
        continuationPoint.attach(&point);
        OpcUa_ByteString_Initialize(&point);
    }
    for (OpcUa_Int32 i = 0; dataSets != nullptr && i < noOfDataSets; ++i)
        OpcUa_QueryDataSet_Clear(&dataSets[i]);
    OpcUa_Memory_Free(dataSets);
    for (OpcUa_Int32 i = 0; stackParsingResults != nullptr && i < noOfParsingResults; ++i)
        OpcUa_ParsingResult_Clear(&stackParsingResults[i]);
    OpcUa_Memory_Free(stackParsingResults);
    freeDiagnosticInfos(noOfDiagnosticInfos, stackDiagnosticInfos);
    OpcUa_ByteString_Clear(&point);
    OpcUa_ContentFilterResult_Clear(&filterResult);
    OpcUa_ContentFilter_Clear(&filter);
    d->finishServiceCall(serviceSettings, frame.responseHeader, status);
    frame.end(status, true);
    return status;
}

UaStatus UaSession::queryNext(ServiceSettings& serviceSettings, OpcUa_Boolean releaseContinuationPoint,
                              UaByteString& continuationPoint, UaQueryDataSets& queryDataSets)
{
    ServiceFrame frame(d, SessionService::QueryNext);
    queryDataSets.clear();
    UaStatus status;
    if (!frame.open(serviceSettings, status))
        return status;
    frame.unlock();
    OpcUa_Int32 noOfDataSets = 0;
    OpcUa_QueryDataSet* dataSets = nullptr;
    OpcUa_ByteString revised;
    OpcUa_ByteString_Initialize(&revised);
    frame.traceCall();
    const OpcUa_StatusCode ret =
        OpcUa_ClientApi_QueryNext(frame.channel, &frame.requestHeader, releaseContinuationPoint,
                                  continuationPoint.toOpcUaByteString(), &frame.responseHeader, &noOfDataSets,
                                  &dataSets, &revised);
    frame.traceDone(ret);
    status = serviceStatus(ret, frame.responseHeader);
    if (isGoodCode(status.statusCode())) {
        if (noOfDataSets > 0 && dataSets != nullptr) {
            queryDataSets.attach(noOfDataSets, dataSets);
            dataSets = nullptr;
            noOfDataSets = 0;
        }
        continuationPoint.attach(&revised);
        OpcUa_ByteString_Initialize(&revised);
    }
    for (OpcUa_Int32 i = 0; dataSets != nullptr && i < noOfDataSets; ++i)
        OpcUa_QueryDataSet_Clear(&dataSets[i]);
    OpcUa_Memory_Free(dataSets);
    OpcUa_ByteString_Clear(&revised);
    d->finishServiceCall(serviceSettings, frame.responseHeader, status);
    frame.end(status, true);
    return status;
}

} // namespace UaClientSdk
