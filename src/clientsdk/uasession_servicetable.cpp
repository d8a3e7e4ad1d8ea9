/*
 * Holds the properties of the session services in one constant table and finds a record by using
 * the enumerator's value as array index. A record joins the names used for tracing with the
 * completion type, the empty-list text, the server limit and a few switches. The begin operations
 * fetch their record at the start of a call and pass its fields on to admission, tracing and
 * hand-over; the completion type stored there later selects the case that handles the response.
 * The table is constant, so threads read it without a lock. The records set eleven fields, which
 * leaves entryName and beginEntryName null.
 */
#include "uasession_servicetable_p.h"

#include <opcua_identifiers.h>

namespace UaClientSdk {

namespace {

// In the order of SessionService.
const ServiceRecord g_services[] = {
    // method, stack call, begin method, begin call, completion type, empty text, limit,
    // browse kind, spaced session, keeps timestamp, count in entry
    { "read", "OpcUa_ClientApi_Read", "beginRead", "OpcUa_ClientApi_BeginRead", OpcUaId_ReadResponse,
        "Empty read array passed", &ServerLimits::maxNodesPerRead, false, false, false, true },
    { "write", "OpcUa_ClientApi_Write", "beginWrite", "OpcUa_ClientApi_BeginWrite", OpcUaId_WriteResponse,
        "Empty write array passed", &ServerLimits::maxNodesPerWrite, false, false, false, true },
    { "registerNodes", "OpcUa_ClientApi_RegisterNodes", nullptr, nullptr, 0, "Empty NodeId array passed",
        &ServerLimits::maxNodesPerRegisterNodes, false, false, true, false },
    { "unregisterNodes", "OpcUa_ClientApi_UnregisterNodes", nullptr, nullptr, 0, "Empty NodeId array passed",
        &ServerLimits::maxNodesPerRegisterNodes, false, false, false, false },
    { "translateBrowsePathsToNodeIds", "OpcUa_ClientApi_TranslateBrowsePathsToNodeIds", nullptr, nullptr, 0,
        "Empty browse path array passed", &ServerLimits::maxNodesPerTranslateBrowsePathsToNodeIds, false,
        false, true, false },
    { "browseList", "OpcUa_ClientApi_Browse", nullptr, nullptr, 0, "Empty browse description array passed",
        nullptr, true, false, false, false },
    { "browseListNext", "OpcUa_ClientApi_BrowseNext", nullptr, nullptr, 0,
        "Empty continuation point array passed", nullptr, true, false, false, false },
    { "call", "OpcUa_ClientApi_Call", "beginCall", "OpcUa_ClientApi_BeginCall", OpcUaId_CallResponse, nullptr,
        nullptr, false, false, false, false },
    { "callList", "OpcUa_ClientApi_Call", nullptr, nullptr, 0, "Empty call array passed", nullptr, false,
        false, false, false },
    { "addNodes", "OpcUa_ClientApi_AddNodes", "beginAddNodes", "OpcUa_ClientApi_BeginAddNodes",
        OpcUaId_AddNodesResponse, "Empty add array passed", nullptr, false, true, false, false },
    { "addReferences", "OpcUa_ClientApi_AddReferences", "beginAddReferences",
        "OpcUa_ClientApi_BeginAddReferences", OpcUaId_AddReferencesResponse, "Empty add array passed",
        nullptr, false, true, false, false },
    { "deleteNodes", "OpcUa_ClientApi_DeleteNodes", "beginDeleteNodes", "OpcUa_ClientApi_BeginDeleteNodes",
        OpcUaId_DeleteNodesResponse, "Empty delete array passed", nullptr, false, true, false, false },
    { "deleteReferences", "OpcUa_ClientApi_DeleteReferences", "beginDeleteReferences",
        "OpcUa_ClientApi_BeginDeleteReferences", OpcUaId_DeleteReferencesResponse,
        "Empty delete array passed", nullptr, false, true, false, false },
    { "cancel", "OpcUa_ClientApi_Cancel", nullptr, nullptr, 0, nullptr, nullptr, false, false, false, false },
    { "historyReadRawModified", "OpcUa_ClientApi_HistoryRead", "beginHistoryReadRawModified",
        "OpcUa_ClientApi_BeginHistoryRead (RawModified)", OpcUaId_ReadRawModifiedDetails,
        "Empty read array passed", nullptr, false, false, false, true },
    { "historyReadProcessed", "OpcUa_ClientApi_HistoryRead", "beginHistoryReadProcessed",
        "OpcUa_ClientApi_BeginHistoryRead (Processed)", OpcUaId_ReadProcessedDetails,
        "Empty read array passed", nullptr, false, false, false, true },
    { "historyReadAtTime", "OpcUa_ClientApi_HistoryRead", "beginHistoryReadAtTime",
        "OpcUa_ClientApi_BeginHistoryRead (AtTime)", OpcUaId_ReadAtTimeDetails,
        "Empty read array passed", nullptr, false, false, false, true },
    { "historyReadEvent", "OpcUa_ClientApi_HistoryRead", "beginHistoryReadEvent",
        "OpcUa_ClientApi_BeginHistoryRead (Event)", OpcUaId_ReadEventDetails,
        "Empty read array passed", nullptr, false, false, false, true },
    { "historyUpdateData", "OpcUa_ClientApi_HistoryUpdate", "beginHistoryUpdateData",
        "OpcUa_ClientApi_BeginHistoryUpdate (Data)", OpcUaId_UpdateDataDetails,
        "Empty update array passed", nullptr, false, false, false, true },
    { "historyUpdateEvents", "OpcUa_ClientApi_HistoryUpdate", "beginHistoryUpdateEvents",
        "OpcUa_ClientApi_BeginHistoryUpdate (Events)", OpcUaId_UpdateEventDetails,
        "Empty update array passed", nullptr, false, false, false, true },
    { "historyDeleteRawModified", "OpcUa_ClientApi_HistoryUpdate", "beginHistoryDeleteRawModified",
        "OpcUa_ClientApi_BeginHistoryUpdate (DeleteRawModified)", OpcUaId_DeleteRawModifiedDetails,
        "Empty delete array passed", nullptr, false, false, false, true },
    { "historyDeleteAtTime", "OpcUa_ClientApi_HistoryUpdate", "beginHistoryDeleteAtTime",
        "OpcUa_ClientApi_BeginHistoryUpdate (DeleteAtTime)", OpcUaId_DeleteAtTimeDetails,
        "Empty delete array passed", nullptr, false, false, false, true },
    { "historyDeleteEvents", "OpcUa_ClientApi_HistoryUpdate", "beginHistoryDeleteEvents",
        "OpcUa_ClientApi_BeginHistoryUpdate (DeleteEvents)", OpcUaId_DeleteEventDetails,
        "Empty delete array passed", nullptr, false, false, false, true },
};

static_assert(sizeof(g_services) / sizeof(g_services[0]) == static_cast<size_t>(SessionService::Count),
    "one record per session service");

} // namespace

// The position in the table is the only link between an enumerator and its record, as no record
// stores its own enumerator. A record inserted, removed or moved therefore needs the same change
// in SessionService; otherwise the services after that point get a neighbour's names, limit and
// completion type, and a response would be handled as one of another kind. The caller must pass an
// enumerator that has a record at its position, and Count is not a service. The reference points
// into static storage, so callers can keep it for the length of a call without copying.
const ServiceRecord& serviceRecord(SessionService service)
{
    // With Read as 0, SessionService::Call has the value 7 and yields the eighth record, "call",
    // with beginCall as its begin method. HistoryReadRawModified has the value 14 and yields the
    // fifteenth, whose completion type is the id of the details and not of a response. The cast is
    // needed because a scoped enum does not convert to an index by itself.
    return g_services[static_cast<int>(service)];
}

} // namespace UaClientSdk
