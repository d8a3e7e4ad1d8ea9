// The session's services as records: what the synchronous frame and the begin
// operations need to know of a service, kept in one table that both walk.
#pragma once

#include "uasessionparts_p.h"

namespace UaClientSdk {

enum class SessionService {
    Read,
    Write,
    RegisterNodes,
    UnregisterNodes,
    TranslateBrowsePaths,
    BrowseList,
    BrowseListNext,
    Call,
    CallList,
    AddNodes,
    AddReferences,
    DeleteNodes,
    DeleteReferences,
    Cancel,
    HistoryReadRawModified,
    HistoryReadProcessed,
    HistoryReadAtTime,
    HistoryReadEvent,
    HistoryUpdateData,
    HistoryUpdateEvents,
    HistoryDeleteRawModified,
    HistoryDeleteAtTime,
    HistoryDeleteEvents,
    Count
};

struct ServiceRecord
{
    const char* method; // the synchronous UaSession method; nullptr: none
    const char* stackFunction; // the stack's synchronous call, as traced
    const char* beginMethod; // the begin operation; nullptr: none
    const char* beginFunction; // the stack's begin call, as traced
    OpcUa_Int32 responseType; // the completion's type id; for history, the details' id
    const char* emptyText; // the trace text of an empty list; nullptr: no list
    OpcUa_UInt32 ServerLimits::*limit; // operations per request; nullptr: the list goes whole
    bool browseKind; // "Server not connected" is BadInternalError
    bool spacedSession; // its CALL lines read "[Session = n]"
    bool keepsTimestamp; // a split call that succeeds leaves the returned timestamp alone
    bool countInEntry; // its entry line shows the count
};

const ServiceRecord& serviceRecord(SessionService service);

} // namespace UaClientSdk
