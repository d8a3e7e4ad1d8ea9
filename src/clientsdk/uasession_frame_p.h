// The common frame of the session's synchronous services, shared by their files.
#pragma once

#include <clientsdk/libt.h>
#include <clientsdk/uasynchronouscall.h>

#include "uasession_p.h"
#include "uasession_servicetable_p.h"

#include <uastack/opcua_memory.h>

namespace UaClientSdk {
namespace ServiceFrameDetail {

inline bool isGoodCode(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

// Servers send a null array (-1) or an empty one for "no diagnostic infos"; both
// mean none. Any other count must be one per operation.
// The call ended without the server's answer.
inline bool isAnswerLost(OpcUa_StatusCode status)
{
    return status == OpcUa_BadTimeout || status == OpcUa_BadRequestTimeout || status == OpcUa_BadRequestInterrupted ||
           status == OpcUa_BadCommunicationError || status == OpcUa_BadDisconnect ||
           status == OpcUa_BadConnectionClosed || status == OpcUa_BadSecureChannelClosed;
}

inline bool diagnosticInfosFit(OpcUa_Int32 count, OpcUa_Int32 operations)
{
    return count <= 0 || count == operations;
}

inline void freeDiagnosticInfos(OpcUa_Int32 count, OpcUa_DiagnosticInfo* infos)
{
    for (OpcUa_Int32 i = 0; infos != nullptr && i < count; ++i)
        OpcUa_DiagnosticInfo_Clear(&infos[i]);
    OpcUa_Memory_Free(infos);
}

// What a list call handed over, freed, and the outputs emptied; Results::clear
// clears one result.
template <typename Results, typename Element>
void freeStackResults(OpcUa_Int32& noOfResults, Element*& results, OpcUa_Int32& noOfDiagnosticInfos,
                      OpcUa_DiagnosticInfo*& diagnosticInfos)
{
    for (OpcUa_Int32 i = 0; results != nullptr && i < noOfResults; ++i)
        Results::clear(results[i]);
    OpcUa_Memory_Free(results);
    results = nullptr;
    noOfResults = 0;
    freeDiagnosticInfos(noOfDiagnosticInfos, diagnosticInfos);
    diagnosticInfos = nullptr;
    noOfDiagnosticInfos = 0;
}

// The connection preconditions of the services; the caller holds the session mutex.
inline OpcUa_StatusCode connectionStatus(const UaSessionPrivate* d, const char* method)
{
    if (!d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::%s [ret=OpcUa_BadConnectionClosed] - Server not connected", method);
        return OpcUa_BadConnectionClosed;
    }
    if (!d->calls().channelConnected) {
        LibT::traceProgramFlow("<-- UaSession::%s [ret=OpcUa_BadConnectionClosed] - Channel not connected", method);
        return OpcUa_BadConnectionClosed;
    }
    return OpcUa_Good;
}

// Before each request of a split list after the first: a fresh request header
// and an empty response header, or false when the session or the channel went
// meanwhile. Takes the session mutex. keptToken: as fillRequestHeader's.
inline bool renewHeaders(UaSessionPrivate* d, const ServiceSettings& serviceSettings,
                         OpcUa_RequestHeader& requestHeader, OpcUa_ResponseHeader& responseHeader,
                         std::shared_ptr<const UaNodeId>* keptToken = nullptr)
{
    UaMutexGuard again(&d->mutex());
    if (!d->status().connected || !d->calls().channelConnected)
        return false;
    if (keptToken)
        SessionCalls::releaseToken(requestHeader, *keptToken);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_RequestHeader_Initialize(&requestHeader);
    d->calls().fillRequestHeader(serviceSettings, requestHeader, keptToken);
    OpcUa_ResponseHeader_Clear(&responseHeader);
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    return true;
}

// The checks every service makes first, the synchronous and the begin ones alike;
// the caller holds the session mutex. False: status says why.
inline bool admitService(const UaSessionPrivate* d, const char* method, bool browseKind, OpcUa_UInt32 count,
                         const char* emptyText, UaStatus& status)
{
    if (browseKind && !d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::%s [OpcUa_BadInternalError] - Server not connected", method);
        status = UaStatus(OpcUa_BadInternalError);
        return false;
    }
    const OpcUa_StatusCode connected = connectionStatus(d, method);
    if (OpcUa_IsBad(connected)) {
        status = UaStatus(connected);
        return false;
    }
    if (emptyText != nullptr && count == 0) {
        LibT::traceProgramFlow("<-- UaSession::%s [ret=OpcUa_BadNothingToDo] - %s", method, emptyText);
        status = UaStatus(OpcUa_BadNothingToDo);
        return false;
    }
    return true;
}

// A service's entry line, from its record.
inline void traceServiceEntry(const ServiceRecord& record, const char* method, OpcUa_UInt32 count,
                              OpcUa_UInt32 sessionNumber)
{
    if (record.countInEntry)
        LibT::traceProgramFlow("--> UaSession::%s count=%u [Session=%u]", method, count, sessionNumber);
    else
        LibT::traceProgramFlow("--> UaSession::%s [Session=%u]", method, sessionNumber);
}

// The CALL line of a stack call named by its record; suffix ends the line. A
// subscription's service names no session.
inline void traceStackCall(const ServiceRecord& record, OpcUa_UInt32 sessionNumber, bool spacedSession,
                           const char* suffix = "")
{
    if (record.entryName != nullptr)
        LibT::traceInterfaceCall("CALL %s%s", record.stackFunction, suffix);
    else
        LibT::traceInterfaceCall(spacedSession ? "CALL %s [Session = %u]%s" : "CALL %s [Session=%u]%s",
                                 record.stackFunction, sessionNumber, suffix);
}

inline void traceStackCall(const ServiceRecord& record, OpcUa_UInt32 sessionNumber, const char* suffix = "")
{
    traceStackCall(record, sessionNumber, record.spacedSession, suffix);
}

// The DONE line of a synchronous stack call named by its record.
inline void traceStackDone(const ServiceRecord& record, OpcUa_StatusCode ret, const OpcUa_ResponseHeader& header)
{
    LibT::traceInterfaceCall("DONE %s [ret=0x%lx,status=0x%lx]", record.stackFunction,
                             static_cast<unsigned long>(ret), static_cast<unsigned long>(header.ServiceResult));
}

// The DONE line of a begin call named by its record.
inline void traceBeginDone(const ServiceRecord& record, OpcUa_StatusCode ret)
{
    LibT::traceInterfaceCall("DONE %s [ret=0x%lx]", record.beginFunction, static_cast<unsigned long>(ret));
}

// A stack call's code, or the service result when the call went through.
inline UaStatus serviceStatus(OpcUa_StatusCode ret, const OpcUa_ResponseHeader& header)
{
    return UaStatus(isGoodCode(ret) ? header.ServiceResult : ret);
}

// What a list service hands the frame's list call besides its outputs.
struct ListCall
{
    const char* stackFunction;
    OpcUa_UInt32 count;
    OpcUa_UInt32 limit;          // operations per request; count for a service sent whole
    bool keepsTimestamp = false; // a split call that succeeds leaves the returned timestamp alone
    bool spacedSession = false;  // its CALL line reads "[Session = n]"
};

// Steps 2 to 6 of the frame: under the session mutex the outputs are emptied by
// the caller, then the preconditions, the transaction count and the request
// header; the mutex is released by unlock().
class ServiceFrame
{
public:
    ServiceFrame(UaSessionPrivate* d, const char* method) : m_d(d), m_method(method), m_guard(&d->mutex())
    {
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader_Initialize(&responseHeader);
    }
    ServiceFrame(UaSessionPrivate* d, const ServiceRecord& record) : ServiceFrame(d, record.method)
    {
        m_record = &record;
    }
    // The record's entry line first, before the mutex is taken.
    ServiceFrame(UaSessionPrivate* d, SessionService service, OpcUa_UInt32 count = 0)
        : ServiceFrame(d, tracedEntry(d, service, count))
    {
    }
    ~ServiceFrame()
    {
        SessionCalls::releaseToken(requestHeader, m_token);
        OpcUa_RequestHeader_Clear(&requestHeader);
        OpcUa_ResponseHeader_Clear(&responseHeader);
    }

    // The record's checks; count: the list's length, unused without an empty text.
    bool open(const ServiceSettings& serviceSettings, UaStatus& status, OpcUa_UInt32 count = 0)
    {
        if (!admitService(m_d, m_method, m_record->browseKind, count, m_record->emptyText, status))
            return false;
        start(serviceSettings);
        return true;
    }

    // browseKind: the browse and query methods' "Server not connected" line and status.
    // emptyText: the list text for an empty input; nullptr when the method has no list.
    bool preconditions(UaStatus& status, bool browseKind, OpcUa_UInt32 count, const char* emptyText)
    {
        return admitService(m_d, m_method, browseKind, count, emptyText, status);
    }

    // The request goes out: the observer of synchronous calls hears of it.
    void start(const ServiceSettings& serviceSettings)
    {
        notifySynchronousCall("UaSession", m_method);
        ++m_d->calls().transactionCount;
        m_started = true;
        m_d->calls().fillRequestHeader(serviceSettings, requestHeader, &m_token);
        channel = m_d->calls().hChannel;
        sessionNumber = m_d->status().sessionNumber;
    }

    void unlock() { m_guard.unlock(); }
    // The session mutex again, for steps after the call that need it.
    UaMutexGuard& relock()
    {
        m_guard.relock(&m_d->mutex());
        return m_guard;
    }
    const ServiceRecord& record() const { return *m_record; }

    bool nextChunk(const ServiceSettings& serviceSettings)
    {
        return renewHeaders(m_d, serviceSettings, requestHeader, responseHeader, &m_token);
    }

    // The operations per request; the caller holds the session mutex.
    OpcUa_UInt32 limit(OpcUa_UInt32 serviceLimit) const { return m_d->serverLimits().perRequest(serviceLimit); }

    // The list call of the frame's record: split by its limit, or whole.
    ListCall listCall(OpcUa_UInt32 count) const
    {
        ListCall list{m_record->stackFunction, count,
                      m_record->limit ? limit(m_d->serverLimits().*(m_record->limit)) : (count == 0 ? 1 : count)};
        list.keepsTimestamp = m_record->keepsTimestamp;
        list.spacedSession = m_record->spacedSession;
        return list;
    }

    void traceCall() const { traceCall(m_record->stackFunction, m_record->spacedSession); }
    void traceDone(OpcUa_StatusCode ret) const { traceDone(m_record->stackFunction, ret); }

    UaSessionPrivate* session() const { return m_d; }
    const char* method() const { return m_method; }

    // Steps 10 and 11.
    void end(const UaStatus& status, bool browseKind = false)
    {
        if (m_started)
            m_d->endTransaction();
        LibT::traceProgramFlow(browseKind ? "<-- UaSession::%s [status=0x%lx]" : "<-- UaSession::%s [ret=0x%lx]",
                               m_method, static_cast<unsigned long>(status.statusCode()));
    }

    void traceCall(const char* stackFunction, bool spacedSession = false) const
    {
        LibT::traceInterfaceCall(spacedSession ? "CALL %s [Session = %u]" : "CALL %s [Session=%u]", stackFunction,
                                 sessionNumber);
    }
    void traceDone(const char* stackFunction, OpcUa_StatusCode ret) const
    {
        LibT::traceInterfaceCall("DONE %s [ret=0x%lx,status=0x%lx]", stackFunction, static_cast<unsigned long>(ret),
                                 static_cast<unsigned long>(responseHeader.ServiceResult));
    }

    OpcUa_RequestHeader requestHeader;
    OpcUa_ResponseHeader responseHeader;
    OpcUa_Channel channel = nullptr;
    OpcUa_UInt32 sessionNumber = 0;

private:
    static const ServiceRecord& tracedEntry(const UaSessionPrivate* d, SessionService service, OpcUa_UInt32 count)
    {
        const ServiceRecord& record = serviceRecord(service);
        traceServiceEntry(record, record.method, count, d->status().sessionNumber);
        return record;
    }

    UaSessionPrivate* m_d;
    const char* m_method;
    const ServiceRecord* m_record = nullptr;
    UaMutexGuard m_guard;
    bool m_started = false;
    std::shared_ptr<const UaNodeId> m_token;   // what requestHeader's token refers to
};

} // namespace ServiceFrameDetail
} // namespace UaClientSdk
