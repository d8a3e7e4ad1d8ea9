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
    Browse,
    BrowseNext,
    QueryFirst,
    QueryNext,
    CreateSubscription,
    DeleteSubscription,
    TransferSubscription,
    Publish,
    RepublishAfterReconnect,
    CheckSubscriptions,
    CreateSession,
    ActivateSession,
    CloseSession,
    ModifySubscription,
    SetPublishingMode,
    CreateMonitoredItems,
    ModifyMonitoredItems,
    SetMonitoringMode,
    SetTriggering,
    DeleteMonitoredItems,
    Republish,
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
    // A subscription's service: the name of its entry, "Server not connected" and
    // exit lines, where method and beginMethod name the others; its CALL lines
    // name no session. nullptr: a session's service.
    const char* entryName;
    const char* beginEntryName;
};

const ServiceRecord& serviceRecord(SessionService service);

} // namespace UaClientSdk
