// The application's subscription handle: its parameters, its synchronous and
// asynchronous monitored-item services, republish, and the completion handlers
// of the asynchronous ones.

#include <clientsdk/uasubscription.h>

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"
#include "uasessionasync_p.h"
#include "uasubscription_p.h"

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uadatetime.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatuscode.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>

#include <algorithm>
#include <cstring>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

// ---- The private --------------------------------------------------------------------

UaSubscriptionPrivate::UaSubscriptionPrivate(UaSessionPrivate* session, UaSubscriptionCallback* callback,
                                             OpcUa_UInt32 clientSubscriptionHandle)
    : m_pSession(session), m_pCallback(callback), m_clientSubscriptionHandle(clientSubscriptionHandle)
{
}

UaSubscriptionPrivate::UaSubscriptionPrivate(const SubscriptionSettings& settings)
    : m_publishingInterval(settings.publishingInterval), m_lifetimeCount(settings.lifetimeCount),
      m_maxKeepAliveCount(settings.maxKeepAliveCount), m_maxNotificationsPerPublish(settings.maxNotificationsPerPublish),
      m_priority(settings.priority), m_publishingEnabled(false)
{
}

UaSubscriptionPrivate::~UaSubscriptionPrivate()
{
    waitForTransactionCompletion(0);
    UaMutexGuard guard(&m_mutex);
    endPublishQueue();
}

void UaSubscriptionPrivate::endPublishQueue()
{
    for (QueuedResponse& queued : m_publishQueue) {
        if (queued.ready)
            OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType,
                                          reinterpret_cast<OpcUa_Void**>(&queued.response));
    }
    m_publishQueue.clear();
}

bool UaSubscriptionPrivate::waitForTransactionCompletion(OpcUa_Int32 timeoutMs)
{
    UaMutexGuard guard(&m_mutex);
    const OpcUa_UInt32 id = m_subscriptionId;
    guard.unlock();
    LibT::traceProgramFlow("--> UaSubscriptionPrivate::waitForTransactionCompletion [SubId=%u]", id);
    if (m_pSession == nullptr) {
        LibT::traceProgramFlow("<-- UaSubscriptionPrivate::waitForTransactionCompletion");
        return true;
    }
    UaDateTime start;
    if (timeoutMs > 0)
        start = UaClock::current()->now();
    bool done = true;
    guard.relock(&m_mutex);
    while (m_transactionCount != 0) {
        LibT::traceProgramFlow("    [SubId=%u] transaction count = %d", id, static_cast<int>(m_transactionCount));
        guard.unlock();
        UaClock::current()->sleep(10);
        guard.relock(&m_mutex);
        if (m_transactionCount != 0 && timeoutMs > 0 && start.msecsTo(UaClock::current()->now()) >= timeoutMs) {
            done = false;
            break;
        }
    }
    guard.unlock();
    LibT::traceProgramFlow("<-- UaSubscriptionPrivate::waitForTransactionCompletion");
    return done;
}

void UaSubscriptionPrivate::endTransaction()
{
    UaMutexGuard guard(&m_mutex);
    if (m_transactionCount > 0)
        --m_transactionCount;
}

// ---- Construction and accessors ---------------------------------------------------------

UaSubscription::UaSubscription(const SubscriptionSettings& subscriptionSettings)
    : d(new UaSubscriptionPrivate(subscriptionSettings))
{
    LibT::traceCtorDtor("Ctor UaSubscription");
}

UaSubscription::~UaSubscription()
{
    LibT::traceCtorDtor("--> Dtor UaSubscription");
    if (d != nullptr)
        d->release();
    d = nullptr;
    LibT::traceCtorDtor("<-- Dtor UaSubscription");
}

#define UA_SUBSCRIPTION_GETTER(type, name, member)                                                                     \
    type UaSubscription::name() const                                                                                  \
    {                                                                                                                  \
        UaMutexGuard guard(&d->m_mutex);                                                                               \
        return d->member;                                                                                              \
    }

UA_SUBSCRIPTION_GETTER(OpcUa_UInt32, subscriptionId, m_subscriptionId)
UA_SUBSCRIPTION_GETTER(OpcUa_Double, publishingInterval, m_publishingInterval)
UA_SUBSCRIPTION_GETTER(OpcUa_UInt32, lifetimeCount, m_lifetimeCount)
UA_SUBSCRIPTION_GETTER(OpcUa_UInt32, maxKeepAliveCount, m_maxKeepAliveCount)
UA_SUBSCRIPTION_GETTER(OpcUa_UInt32, maxNotificationsPerPublish, m_maxNotificationsPerPublish)
UA_SUBSCRIPTION_GETTER(OpcUa_Byte, priority, m_priority)
UA_SUBSCRIPTION_GETTER(bool, publishingEnabled, m_publishingEnabled)
UA_SUBSCRIPTION_GETTER(OpcUa_UInt32, clientSubscriptionHandle, m_clientSubscriptionHandle)

#undef UA_SUBSCRIPTION_GETTER

namespace {

// The frame of the subscription's services: entry trace, preconditions under the
// session mutex, the subscription's transaction count, the request header and,
// at the end, the response header into the settings and the exit trace.
class SubscriptionFrame
{
public:
    // begin: the record's begin operation, whose names it traces under.
    SubscriptionFrame(UaSubscriptionPrivate* s, SessionService service, bool begin = false)
        : m_s(s), m_record(serviceRecord(service)), m_outer(begin ? m_record.beginEntryName : m_record.entryName),
          m_inner(begin ? m_record.beginMethod : m_record.method)
    {
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader_Initialize(&responseHeader);
        UaMutexGuard guard(&s->m_mutex);
        subscriptionId = s->m_subscriptionId;
        guard.unlock();
        LibT::traceProgramFlow("--> %s [SubId=%u]", m_outer, subscriptionId);
    }
    ~SubscriptionFrame()
    {
        OpcUa_RequestHeader_Clear(&requestHeader);
        OpcUa_ResponseHeader_Clear(&responseHeader);
    }

    // False: status says why and nothing is counted. An asynchronous call also
    // counts on the session, so that the session outlives its completion.
    bool start(ServiceSettings& serviceSettings, OpcUa_UInt32 count, UaStatus& status, bool async = false)
    {
        UaSessionPrivate* d = m_s->m_pSession;
        if (d == nullptr) {
            LibT::traceProgramFlow("<-- %s [StatusCode=OpcUa_BadConnectionClosed] - Server not connected",
                                   m_outer);
            status = UaStatus(OpcUa_BadConnectionClosed);
            return false;
        }
        UaMutexGuard guard(&d->mutex());
        if (!d->status().connected) {
            LibT::traceProgramFlow("<-- %s [StatusCode=OpcUa_BadConnectionClosed] - Server not connected",
                                   m_outer);
            status = UaStatus(OpcUa_BadConnectionClosed);
            return false;
        }
        if (!d->calls().channelConnected) {
            LibT::traceProgramFlow("<-- %s [hr=OpcUa_BadConnectionClosed] - Channel not connected", m_inner);
            status = UaStatus(OpcUa_BadConnectionClosed);
            return false;
        }
        if (m_record.emptyText != nullptr && count == 0) {
            LibT::traceProgramFlow("<-- %s [hr=OpcUa_BadNothingToDo] - %s", m_inner, m_record.emptyText);
            status = UaStatus(OpcUa_BadNothingToDo);
            return false;
        }
        {
            UaMutexGuard subscriptionGuard(&m_s->m_mutex);
            ++m_s->m_transactionCount;
        }
        if (async)
            ++d->calls().transactionCount;
        else
            notifySynchronousCall("UaSubscription", m_inner);
        d->calls().fillRequestHeader(serviceSettings, requestHeader);
        channel = d->calls().hChannel;
        serverSession = d->publish().serverSession();
        const ServerLimits& limits = d->serverLimits();
        limit = std::max<OpcUa_UInt32>(1,
                                       std::min(limits.maxOperationsPerServiceCall, limits.maxMonitoredItemsPerCall));
        return true;
    }

    // Before each chunk after the first: a fresh header, or false when the session
    // or the channel went meanwhile.
    bool nextChunk(ServiceSettings& serviceSettings)
    {
        return renewHeaders(m_s->m_pSession, serviceSettings, requestHeader, responseHeader);
    }

    void traceCall() const { traceStackCall(m_record, 0); }
    void traceDone(OpcUa_StatusCode ret) const { traceStackDone(m_record, ret, responseHeader); }
    const ServiceRecord& record() const { return m_record; }

    // The response header into the settings, the count down, the exit line.
    void finish(ServiceSettings& serviceSettings, UaStatus& status)
    {
        m_s->m_pSession->finishServiceCall(serviceSettings, responseHeader, status);
        m_s->endTransaction();
        exit(status);
    }

    void exit(const UaStatus& status) const
    {
        LibT::traceProgramFlow("<-- %s [StatusCode=0x%lx]", m_outer,
                               static_cast<unsigned long>(status.statusCode()));
    }

    // The asynchronous hand-over: a refused request leaves no count and no record.
    template <typename StackCall>
    UaStatus handOver(OpcUa_UInt32 transactionId, StackCall stackCall)
    {
        UaCallbackData* data = new UaCallbackData;
        data->session = m_s->m_pSession;
        data->subscription = m_s;
        data->serviceType = m_record.responseType;
        data->transactionId = transactionId;
        m_s->addRef(); // the record's, handed on to the callback job
        LibT::traceInterfaceCall("CALL %s", m_record.beginFunction);
        const OpcUa_StatusCode ret = stackCall(data);
        traceBeginDone(m_record, ret);
        const UaStatus status(ret);
        exit(status);
        if (!OpcUa_IsGood(ret)) {
            delete data;
            m_s->endTransaction();
            m_s->m_pSession->endTransaction();
            m_s->release();
        }
        return status;
    }

    OpcUa_RequestHeader requestHeader;
    OpcUa_ResponseHeader responseHeader;
    OpcUa_Channel channel = nullptr;
    OpcUa_UInt32 subscriptionId = 0;
    OpcUa_UInt32 limit = 1;
    // The server session the request goes to (PublishState).
    OpcUa_UInt32 serverSession = 0;

private:
    UaSubscriptionPrivate* m_s;
    const ServiceRecord& m_record;
    const char* m_outer; // entry, "Server not connected" and exit lines
    const char* m_inner; // the other lines
};

// What the chunked services need of their result type.
template <typename T, void (*Initialize)(T*), void (*Clear)(T*)>
struct ItemResults
{
    typedef T Element;
    static void clear(Element& e) { Clear(&e); }
    static void markFailed(Element& e, OpcUa_StatusCode status)
    {
        Clear(&e);
        Initialize(&e);
        e.StatusCode = status;
    }
};

typedef ItemResults<OpcUa_MonitoredItemCreateResult, OpcUa_MonitoredItemCreateResult_Initialize,
                    OpcUa_MonitoredItemCreateResult_Clear>
    CreateResults;
typedef ItemResults<OpcUa_MonitoredItemModifyResult, OpcUa_MonitoredItemModifyResult_Initialize,
                    OpcUa_MonitoredItemModifyResult_Clear>
    ModifyResults;

struct StatusResults
{
    typedef OpcUa_StatusCode Element;
    static void clear(Element&) {}
    static void markFailed(Element& e, OpcUa_StatusCode status) { e = status; }
};

// The results a stack call handed over, freed unless taken.
template <typename Ops>
struct StackResults
{
    ~StackResults() { free(); }
    void free() { freeStackResults<Ops>(noOfResults, results, noOfDiagnosticInfos, diagnosticInfos); }

    OpcUa_Int32 noOfResults = 0;
    typename Ops::Element* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
};

// One call for the list, or chunks of the frame's limit (a record with a limit). The
// operation diagnostic infos are checked and dropped. stackCall(offset, size,
// results) returns the stack's code.
template <typename Ops, typename Output, typename StackCall>
UaStatus listCall(SubscriptionFrame& frame, ServiceSettings& serviceSettings, OpcUa_UInt32 count, Output& output,
                  StackCall stackCall)
{
    const char* const method = frame.record().method;
    const bool chunked = frame.record().limit != nullptr;
    StackResults<Ops> stack;
    auto call = [&](OpcUa_UInt32 offset, OpcUa_UInt32 size) {
        frame.traceCall();
        const OpcUa_StatusCode ret = stackCall(offset, size, stack);
        frame.traceDone(ret);
        UaStatus status(ret);
        if (isGoodCode(ret))
            status = UaStatus(frame.responseHeader.ServiceResult);
        return status;
    };
    auto checkDiagnostics = [&](OpcUa_UInt32 size, UaStatus& status) {
        if (!diagnosticInfosFit(stack.noOfDiagnosticInfos, static_cast<OpcUa_Int32>(size))) {
            LibT::traceError("Error: %s - number of diagnostic infos does not match number of requests", method);
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    };

    if (!chunked || count <= frame.limit) {
        UaStatus status = call(0, count);
        if (isGoodCode(status.statusCode())) {
            if (stack.noOfResults == static_cast<OpcUa_Int32>(count) && stack.results != nullptr) {
                output.attach(stack.noOfResults, stack.results);
                stack.results = nullptr;
                stack.noOfResults = 0;
                checkDiagnostics(count, status);
            } else {
                LibT::traceError("Error: %s - number of results does not match number of requests", method);
                status = UaStatus(OpcUa_BadStructureMissing);
            }
        }
        stack.free();
        return status;
    }

    output.create(count);
    UaStatus status;
    OpcUa_UInt32 done = 0;
    while (done < count) {
        const OpcUa_UInt32 size = std::min(frame.limit, count - done);
        if (done > 0 && !frame.nextChunk(serviceSettings)) {
            status = UaStatus(OpcUa_BadConnectionClosed);
            break;
        }
        status = call(done, size);
        if (!isGoodCode(status.statusCode()))
            break;
        if (stack.noOfResults != static_cast<OpcUa_Int32>(size) || stack.results == nullptr) {
            LibT::traceError("Error: %s - number of results does not match number of requests", method);
            status = UaStatus(OpcUa_BadStructureMissing);
            break;
        }
        for (OpcUa_UInt32 i = 0; i < size; ++i) {
            output[done + i] = stack.results[i]; // the element takes the content over
            typedef typename Ops::Element Element;
            std::memset(&stack.results[i], 0, sizeof(Element));
        }
        done += size;
        checkDiagnostics(size, status);
        stack.free();
        if (!isGoodCode(status.statusCode()))
            break;
    }
    stack.free();
    // The chunks done keep their results, so created items can be deleted again;
    // the others carry the failure.
    if (!isGoodCode(status.statusCode()))
        for (OpcUa_UInt32 i = done; i < count; ++i)
            Ops::markFailed(output[i], status.statusCode());
    return status;
}

const char* timestampsText(OpcUa_TimestampsToReturn value)
{
    static const char* const kTexts[] = {"Source", "Server", "Both", "Neither"};
    const int index = static_cast<int>(value);
    return index >= 0 && index < 4 ? kTexts[index] : nullptr;
}

// The create request and its results, traced only at level Data.
bool dataTraceOn()
{
    return LibT::isTraceActive() && UaTrace::getTraceLevel() >= UaTrace::Data;
}

void traceCreateRequest(OpcUa_TimestampsToReturn timestamps, const UaMonitoredItemCreateRequests& items)
{
    if (const char* text = timestampsText(timestamps))
        LibT::traceData("  TimestampsToReturn = %s", text);
    else
        LibT::traceData("  TimestampsToReturn has invalid value = %d", static_cast<int>(timestamps));
    LibT::traceData("  NoOfItemsToCreate = %u", items.length());
    for (OpcUa_UInt32 i = 0; i < items.length(); ++i) {
        const OpcUa_MonitoredItemCreateRequest& item = items[i];
        const OpcUa_ExtensionObject& filter = item.RequestedParameters.Filter;
        const bool eventItem = item.ItemToMonitor.AttributeId == 12 &&
                               filter.Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject &&
                               filter.Body.EncodeableObject.Type != nullptr &&
                               filter.Body.EncodeableObject.Type->TypeId == OpcUaId_EventFilter;
        const UaString node = UaNodeId(item.ItemToMonitor.NodeId).toFullString();
        if (eventItem)
            LibT::traceData("    Event[%d] %s Atr=%d CH=%u Mode=%d %.1fms queue=%u", static_cast<int>(i), node.toUtf8(),
                            static_cast<int>(item.ItemToMonitor.AttributeId), item.RequestedParameters.ClientHandle,
                            static_cast<int>(item.MonitoringMode), item.RequestedParameters.SamplingInterval,
                            item.RequestedParameters.QueueSize);
        else
            LibT::traceData("    Data[%d] %s Atr=%d CH=%u Mode=%d %.1fms queue=%d", static_cast<int>(i), node.toUtf8(),
                            static_cast<int>(item.ItemToMonitor.AttributeId), item.RequestedParameters.ClientHandle,
                            static_cast<int>(item.MonitoringMode), item.RequestedParameters.SamplingInterval,
                            static_cast<int>(item.RequestedParameters.QueueSize));
    }
}

void traceCreateResults(const UaMonitoredItemCreateResults& results)
{
    LibT::traceData("  NoOfResults = %d", static_cast<int>(results.length()));
    for (OpcUa_UInt32 i = 0; i < results.length(); ++i) {
        if (!isGoodCode(results[i].StatusCode))
            LibT::traceData("    Node[%d] Status = %s", static_cast<int>(i),
                            UaStatusCode(results[i].StatusCode).toString().toUtf8());
        else
            LibT::traceData("    Node[%d] MonitoredItemId=%d RevisedSamplingInterval=%.1fms RevisedQueueSize=%d",
                            static_cast<int>(i), static_cast<int>(results[i].MonitoredItemId),
                            results[i].RevisedSamplingInterval, static_cast<int>(results[i].RevisedQueueSize));
    }
}

// One result for one request: a Bad result becomes the status, one diagnostic
// info its diagnostic info. The arrays are freed.
void evaluateSingle(const char* diagnosticsName, const char* resultsName, OpcUa_Int32 noOfResults,
                    OpcUa_StatusCode* results, OpcUa_Int32 noOfDiagnosticInfos, OpcUa_DiagnosticInfo* diagnosticInfos,
                    const OpcUa_ResponseHeader& header, UaStatus& status)
{
    if (isGoodCode(status.statusCode())) {
        if (noOfResults == 1 && results != nullptr) {
            if (OpcUa_IsBad(results[0]))
                status = UaStatus(results[0]);
            if (noOfDiagnosticInfos == 1 && diagnosticInfos != nullptr) {
                status.setDiagnosticInfo(
                    UaDiagnosticInfo::create(&diagnosticInfos[0], header.NoOfStringTable, header.StringTable));
            } else if (!diagnosticInfosFit(noOfDiagnosticInfos, 1)) {
                LibT::traceError("Error: %s - number of diagnostic infos does not match number of requests",
                                 diagnosticsName);
                status = UaStatus(OpcUa_BadStructureMissing);
            }
        } else {
            LibT::traceError("Error: %s - number of results does not match number of requests", resultsName);
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    OpcUa_Memory_Free(results);
    freeDiagnosticInfos(noOfDiagnosticInfos, diagnosticInfos);
}

} // namespace

// ---- Synchronous services -------------------------------------------------------------

UaStatus UaSubscription::modifySubscription(ServiceSettings& serviceSettings,
                                            SubscriptionSettings& subscriptionSettings)
{
    SubscriptionFrame frame(d, SessionService::ModifySubscription);
    UaStatus status;
    if (!frame.start(serviceSettings, 1, status))
        return status;
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_ModifySubscription(
        frame.channel, &frame.requestHeader, frame.subscriptionId, subscriptionSettings.publishingInterval,
        subscriptionSettings.lifetimeCount, subscriptionSettings.maxKeepAliveCount,
        subscriptionSettings.maxNotificationsPerPublish, subscriptionSettings.priority, &frame.responseHeader,
        &subscriptionSettings.publishingInterval, &subscriptionSettings.lifetimeCount,
        &subscriptionSettings.maxKeepAliveCount);
    frame.traceDone(ret);
    status = UaStatus(ret);
    if (OpcUa_IsGood(ret) && OpcUa_IsBad(frame.responseHeader.ServiceResult))
        status = UaStatus(frame.responseHeader.ServiceResult);
    if (isGoodCode(status.statusCode())) {
        UaMutexGuard guard(&d->m_mutex);
        d->m_priority = subscriptionSettings.priority;
        d->m_publishingInterval = subscriptionSettings.publishingInterval;
        d->m_lifetimeCount = subscriptionSettings.lifetimeCount;
        d->m_maxKeepAliveCount = subscriptionSettings.maxKeepAliveCount;
    }
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::setPublishingMode(ServiceSettings& serviceSettings, OpcUa_Boolean publishingEnabled)
{
    SubscriptionFrame frame(d, SessionService::SetPublishingMode);
    UaStatus status;
    if (!frame.start(serviceSettings, 1, status))
        return status;
    OpcUa_Int32 noOfResults = 0;
    OpcUa_StatusCode* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_SetPublishingMode(
        frame.channel, &frame.requestHeader, publishingEnabled, 1, &frame.subscriptionId, &frame.responseHeader,
        &noOfResults, &results, &noOfDiagnosticInfos, &diagnosticInfos);
    frame.traceDone(ret);
    status = UaStatus(ret);
    if (isGoodCode(ret))
        status = UaStatus(frame.responseHeader.ServiceResult);
    evaluateSingle("UaSession::setPublishingMode", "UaSubscription::setPublishingMode", noOfResults, results,
                   noOfDiagnosticInfos, diagnosticInfos, frame.responseHeader, status);
    if (isGoodCode(status.statusCode())) {
        UaMutexGuard guard(&d->m_mutex);
        d->m_publishingEnabled = publishingEnabled != OpcUa_False;
    }
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::createMonitoredItems(ServiceSettings& serviceSettings,
                                              OpcUa_TimestampsToReturn timestampsToReturn,
                                              const UaMonitoredItemCreateRequests& itemsToCreate,
                                              UaMonitoredItemCreateResults& createResults)
{
    SubscriptionFrame frame(d, SessionService::CreateMonitoredItems);
    createResults.clear();
    UaStatus status;
    const OpcUa_UInt32 count = itemsToCreate.length();
    if (!frame.start(serviceSettings, count, status))
        return status;
    const bool dataTrace = dataTraceOn();
    if (dataTrace)
        traceCreateRequest(timestampsToReturn, itemsToCreate);
    status = listCall<CreateResults>(
        frame, serviceSettings, count, createResults,
        [&](OpcUa_UInt32 offset, OpcUa_UInt32 size, StackResults<CreateResults>& out) {
            return OpcUa_ClientApi_CreateMonitoredItems(
                frame.channel, &frame.requestHeader, frame.subscriptionId, timestampsToReturn,
                static_cast<OpcUa_Int32>(size), itemsToCreate.rawData() + offset, &frame.responseHeader,
                &out.noOfResults, &out.results, &out.noOfDiagnosticInfos, &out.diagnosticInfos);
        });
    if (dataTrace && isGoodCode(status.statusCode()))
        traceCreateResults(createResults);
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::modifyMonitoredItems(ServiceSettings& serviceSettings,
                                              OpcUa_TimestampsToReturn timestampsToReturn,
                                              const UaMonitoredItemModifyRequests& itemsToModify,
                                              UaMonitoredItemModifyResults& modifyResults)
{
    SubscriptionFrame frame(d, SessionService::ModifyMonitoredItems);
    modifyResults.clear();
    UaStatus status;
    const OpcUa_UInt32 count = itemsToModify.length();
    if (!frame.start(serviceSettings, count, status))
        return status;
    status = listCall<ModifyResults>(
        frame, serviceSettings, count, modifyResults,
        [&](OpcUa_UInt32 offset, OpcUa_UInt32 size, StackResults<ModifyResults>& out) {
            return OpcUa_ClientApi_ModifyMonitoredItems(
                frame.channel, &frame.requestHeader, frame.subscriptionId, timestampsToReturn,
                static_cast<OpcUa_Int32>(size), itemsToModify.rawData() + offset, &frame.responseHeader,
                &out.noOfResults, &out.results, &out.noOfDiagnosticInfos, &out.diagnosticInfos);
        });
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::setMonitoringMode(ServiceSettings& serviceSettings, OpcUa_MonitoringMode monitoringMode,
                                           const UaUInt32Array& monitoredItemIds, UaStatusCodeArray& results)
{
    SubscriptionFrame frame(d, SessionService::SetMonitoringMode);
    results.clear();
    UaStatus status;
    const OpcUa_UInt32 count = monitoredItemIds.length();
    if (!frame.start(serviceSettings, count, status))
        return status;
    status = listCall<StatusResults>(
        frame, serviceSettings, count, results,
        [&](OpcUa_UInt32 offset, OpcUa_UInt32 size, StackResults<StatusResults>& out) {
            return OpcUa_ClientApi_SetMonitoringMode(frame.channel, &frame.requestHeader, frame.subscriptionId,
                                                     monitoringMode, static_cast<OpcUa_Int32>(size),
                                                     monitoredItemIds.rawData() + offset, &frame.responseHeader,
                                                     &out.noOfResults, &out.results, &out.noOfDiagnosticInfos,
                                                     &out.diagnosticInfos);
        });
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::setTriggering(ServiceSettings& serviceSettings, OpcUa_UInt32 triggeringItemId,
                                       const UaUInt32Array& linksToAdd, const UaUInt32Array& linksToRemove,
                                       UaStatusCodeArray& addResults, UaStatusCodeArray& removeResults)
{
    SubscriptionFrame frame(d, SessionService::SetTriggering);
    addResults.clear();
    removeResults.clear();
    UaStatus status;
    if (!frame.start(serviceSettings, linksToAdd.length() + linksToRemove.length(), status))
        return status;
    OpcUa_Int32 noOfAdd = 0;
    OpcUa_StatusCode* add = nullptr;
    OpcUa_Int32 noOfAddInfos = 0;
    OpcUa_DiagnosticInfo* addInfos = nullptr;
    OpcUa_Int32 noOfRemove = 0;
    OpcUa_StatusCode* remove = nullptr;
    OpcUa_Int32 noOfRemoveInfos = 0;
    OpcUa_DiagnosticInfo* removeInfos = nullptr;
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_SetTriggering(
        frame.channel, &frame.requestHeader, frame.subscriptionId, triggeringItemId,
        static_cast<OpcUa_Int32>(linksToAdd.length()), linksToAdd.rawData(),
        static_cast<OpcUa_Int32>(linksToRemove.length()), linksToRemove.rawData(), &frame.responseHeader, &noOfAdd,
        &add, &noOfAddInfos, &addInfos, &noOfRemove, &remove, &noOfRemoveInfos, &removeInfos);
    frame.traceDone(ret);
    status = UaStatus(ret);
    if (isGoodCode(ret))
        status = UaStatus(frame.responseHeader.ServiceResult);
    if (isGoodCode(status.statusCode())) {
        addResults.attach(noOfAdd, add);
        add = nullptr;
        removeResults.attach(noOfRemove, remove);
        remove = nullptr;
        if (addResults.length() != linksToAdd.length()) {
            LibT::traceError("Error: UaSubscription::setTriggering - number of add results does not match number of "
                             "requests");
            status = UaStatus(OpcUa_BadStructureMissing);
            addResults.clear();
        }
        if (removeResults.length() != linksToRemove.length()) {
            LibT::traceError("Error: UaSubscription::setTriggering - number of remove results does not match number "
                             "of requests");
            status = UaStatus(OpcUa_BadStructureMissing);
            removeResults.clear();
        }
    }
    OpcUa_Memory_Free(add);
    OpcUa_Memory_Free(remove);
    freeDiagnosticInfos(noOfAddInfos, addInfos);
    freeDiagnosticInfos(noOfRemoveInfos, removeInfos);
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::deleteMonitoredItems(ServiceSettings& serviceSettings, const UaUInt32Array& monitoredItemIds,
                                              UaStatusCodeArray& results)
{
    SubscriptionFrame frame(d, SessionService::DeleteMonitoredItems);
    results.clear();
    UaStatus status;
    const OpcUa_UInt32 count = monitoredItemIds.length();
    if (!frame.start(serviceSettings, count, status))
        return status;
    status = listCall<StatusResults>(
        frame, serviceSettings, count, results,
        [&](OpcUa_UInt32 offset, OpcUa_UInt32 size, StackResults<StatusResults>& out) {
            return OpcUa_ClientApi_DeleteMonitoredItems(frame.channel, &frame.requestHeader, frame.subscriptionId,
                                                        static_cast<OpcUa_Int32>(size),
                                                        monitoredItemIds.rawData() + offset, &frame.responseHeader,
                                                        &out.noOfResults, &out.results, &out.noOfDiagnosticInfos,
                                                        &out.diagnosticInfos);
        });
    frame.finish(serviceSettings, status);
    return status;
}

UaStatus UaSubscription::republish(ServiceSettings& serviceSettings, OpcUa_UInt32 retransmitSequenceNumber,
                                   UaMonitoredItemNotifications& dataNotifications,
                                   UaDiagnosticInfos& diagnosticInfos, UaEventFieldLists& eventFieldList,
                                   UaStatus& subscriptionStatus)
{
    dataNotifications.clear();
    diagnosticInfos.clear();
    eventFieldList.clear();
    subscriptionStatus = UaStatus(OpcUa_Good);
    SubscriptionFrame frame(d, SessionService::Republish);
    UaStatus status;
    if (!frame.start(serviceSettings, 1, status))
        return status;
    OpcUa_NotificationMessage message;
    OpcUa_NotificationMessage_Initialize(&message);
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_Republish(frame.channel, &frame.requestHeader, frame.subscriptionId,
                                                           retransmitSequenceNumber, &frame.responseHeader, &message);
    frame.traceDone(ret);
    status = UaStatus(ret);
    if (isGoodCode(ret))
        status = UaStatus(frame.responseHeader.ServiceResult);
    if (isGoodCode(status.statusCode())) {
        LibT::traceData("Notification SequenceNo=%u NoNotificationData=%i PublishTime=%s", message.SequenceNumber,
                        static_cast<int>(message.NoOfNotificationData),
                        UaDateTime(message.PublishTime).toString().toUtf8());
        if (message.SequenceNumber != retransmitSequenceNumber) {
            LibT::traceError("Error: UaSubscription::republish - NotificationSequenceNumber (%u) != "
                             "RetransmitSequenceNumber (%u)",
                             message.SequenceNumber, retransmitSequenceNumber);
            status = UaStatus(OpcUa_BadUnexpectedError);
        } else if (message.NoOfNotificationData <= 0 || message.NotificationData == nullptr) {
            LibT::traceError("Error: UaSubscription::republish - No NotificationData received");
            status = UaStatus(OpcUa_BadUnexpectedError);
        }
        if (isGoodCode(status.statusCode()) && dataTraceOn())
            LibT::traceData("SystemTime=%s PublishTime %s", UaClock::current()->now().toString().toUtf8(),
                            UaDateTime(message.PublishTime).toString().toUtf8());
    }
    if (isGoodCode(status.statusCode())) {
        UaSessionPrivate* session = d->m_pSession;
        {
            UaMutexGuard guard(&session->mutex());
            // Not in a later server session: a subscription of that id there is another one.
            session->publish().acknowledge(frame.subscriptionId, message.SequenceNumber, frame.serverSession);
        }
        for (OpcUa_Int32 i = 0; i < message.NoOfNotificationData; ++i) {
            OpcUa_ExtensionObject& body = message.NotificationData[i];
            const OpcUa_EncodeableType* type = body.Body.EncodeableObject.Type;
            if (body.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || type == nullptr ||
                body.Body.EncodeableObject.Object == nullptr) {
                LibT::traceError("Error: UaSubscription::republish - Server sent invalid extension object for "
                                 "notification");
                continue;
            }
            void* object = body.Body.EncodeableObject.Object;
            if (type->TypeId == OpcUaId_DataChangeNotification) {
                auto* data = static_cast<OpcUa_DataChangeNotification*>(object);
                dataNotifications.attach(data->NoOfMonitoredItems, data->MonitoredItems);
                diagnosticInfos.attach(data->NoOfDiagnosticInfos, data->DiagnosticInfos);
                data->MonitoredItems = nullptr;
                data->NoOfMonitoredItems = 0;
                data->DiagnosticInfos = nullptr;
                data->NoOfDiagnosticInfos = 0;
            } else if (type->TypeId == OpcUaId_EventNotificationList) {
                auto* events = static_cast<OpcUa_EventNotificationList*>(object);
                eventFieldList.attach(events->NoOfEvents, events->Events);
                events->Events = nullptr;
                events->NoOfEvents = 0;
            } else if (type->TypeId == OpcUaId_StatusChangeNotification) {
                subscriptionStatus = UaStatus(static_cast<OpcUa_StatusChangeNotification*>(object)->Status);
            } else {
                LibT::traceError("Error: UaSubscription::republish - Server sent unknown extension object (ID=%d) for "
                                 "notification",
                                 static_cast<int>(type->TypeId));
            }
        }
    }
    OpcUa_NotificationMessage_Clear(&message);
    frame.finish(serviceSettings, status);
    return status;
}

// ---- Asynchronous services --------------------------------------------------------------

UaStatus UaSubscription::beginCreateMonitoredItems(ServiceSettings& serviceSettings,
                                                   OpcUa_TimestampsToReturn timestampsToReturn,
                                                   const UaMonitoredItemCreateRequests& itemsToCreate,
                                                   OpcUa_UInt32 transactionId)
{
    SubscriptionFrame frame(d, SessionService::CreateMonitoredItems, true);
    UaStatus status;
    if (!frame.start(serviceSettings, itemsToCreate.length(), status, true))
        return status;
    return frame.handOver(transactionId, [&](UaCallbackData* data) {
        return OpcUa_ClientApi_BeginCreateMonitoredItems(
            frame.channel, &frame.requestHeader, frame.subscriptionId, timestampsToReturn,
            static_cast<OpcUa_Int32>(itemsToCreate.length()), itemsToCreate.rawData(),
            UaSession_ServiceCallback, data);
    });
}

UaStatus UaSubscription::beginModifyMonitoredItems(ServiceSettings& serviceSettings,
                                                   OpcUa_TimestampsToReturn timestampsToReturn,
                                                   const UaMonitoredItemModifyRequests& itemsToModify,
                                                   OpcUa_UInt32 transactionId)
{
    SubscriptionFrame frame(d, SessionService::ModifyMonitoredItems, true);
    UaStatus status;
    if (!frame.start(serviceSettings, itemsToModify.length(), status, true))
        return status;
    return frame.handOver(transactionId, [&](UaCallbackData* data) {
        return OpcUa_ClientApi_BeginModifyMonitoredItems(
            frame.channel, &frame.requestHeader, frame.subscriptionId, timestampsToReturn,
            static_cast<OpcUa_Int32>(itemsToModify.length()), itemsToModify.rawData(),
            UaSession_ServiceCallback, data);
    });
}

UaStatus UaSubscription::beginSetMonitoringMode(ServiceSettings& serviceSettings, OpcUa_MonitoringMode monitoringMode,
                                                const UaUInt32Array& monitoredItemIds, OpcUa_UInt32 transactionId)
{
    SubscriptionFrame frame(d, SessionService::SetMonitoringMode, true);
    UaStatus status;
    if (!frame.start(serviceSettings, monitoredItemIds.length(), status, true))
        return status;
    return frame.handOver(transactionId, [&](UaCallbackData* data) {
        return OpcUa_ClientApi_BeginSetMonitoringMode(
            frame.channel, &frame.requestHeader, frame.subscriptionId, monitoringMode,
            static_cast<OpcUa_Int32>(monitoredItemIds.length()), monitoredItemIds.rawData(),
            UaSession_ServiceCallback, data);
    });
}

UaStatus UaSubscription::beginDeleteMonitoredItems(ServiceSettings& serviceSettings,
                                                   const UaUInt32Array& monitoredItemIds, OpcUa_UInt32 transactionId)
{
    SubscriptionFrame frame(d, SessionService::DeleteMonitoredItems, true);
    UaStatus status;
    if (!frame.start(serviceSettings, monitoredItemIds.length(), status, true))
        return status;
    return frame.handOver(transactionId, [&](UaCallbackData* data) {
        return OpcUa_ClientApi_BeginDeleteMonitoredItems(
            frame.channel, &frame.requestHeader, frame.subscriptionId,
            static_cast<OpcUa_Int32>(monitoredItemIds.length()), monitoredItemIds.rawData(),
            UaSession_ServiceCallback, data);
    });
}

// ---- Completion handlers ------------------------------------------------------------------

namespace {

// Results and diagnostic infos lent for the callback and given back to the
// response afterwards, which its job frees.
template <typename Results, typename Response, typename Slot>
OpcUa_StatusCode listHandler(UaSubscriptionPrivate* s, const char* handler, Response* response,
                             OpcUa_UInt32 transactionId, Slot slot)
{
    UaSessionPrivate* d = s->m_pSession;
    UaMutexGuard subscriptionGuard(&s->m_mutex);
    const OpcUa_UInt32 id = s->m_subscriptionId;
    UaSubscriptionCallback* callback = s->m_pCallback;
    subscriptionGuard.unlock();
    LibT::traceProgramFlow("--> UaSubscriptionPrivate::%s [SubId=%u]", handler, id);
    UaMutexGuard guard(&d->mutex());
    if (!d->status().connected) {
        s->endTransaction();
        if (d->calls().transactionCount > 0)
            --d->calls().transactionCount;
        LibT::traceProgramFlow("<-- UaSubscriptionPrivate::%s - already disconnected", handler);
        return OpcUa_Good;
    }
    guard.unlock();

    OpcUa_ResponseHeader& header = response->ResponseHeader;
    UaStatus result(header.ServiceResult);
    Results results;
    UaDiagnosticInfos diagnosticInfos;
    if (isGoodCode(result.statusCode())) {
        if (response->NoOfResults > 0 && response->Results != nullptr)
            results.attach(response->NoOfResults, response->Results);
        if (response->NoOfDiagnosticInfos == response->NoOfResults && response->NoOfDiagnosticInfos > 0 &&
            response->DiagnosticInfos != nullptr) {
            diagnosticInfos.attach(response->NoOfDiagnosticInfos, response->DiagnosticInfos);
        } else if (!diagnosticInfosFit(response->NoOfDiagnosticInfos, response->NoOfResults)) {
            LibT::traceError("Error: UaSubscriptionPrivate::%s - number of diagnostic infos does not match number of "
                             "requests",
                             handler);
            result = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    if (header.NoOfStringTable > 0 && header.StringTable != nullptr) {
        diagnosticInfos.attachStringTable(header.NoOfStringTable, header.StringTable);
        if (result.diagnosticInfo() == nullptr)
            result.setDiagnosticInfo(
                UaDiagnosticInfo::create(&header.ServiceDiagnostics, header.NoOfStringTable, header.StringTable));
    }
    if (callback != nullptr)
        slot(callback, transactionId, result, results, diagnosticInfos);
    results.detach();
    diagnosticInfos.detach();
    diagnosticInfos.detachStringTable();
    s->endTransaction();
    d->endTransaction();
    LibT::traceProgramFlow("<-- UaSubscriptionPrivate::%s", handler);
    return OpcUa_Good;
}

} // namespace

OpcUa_StatusCode UaSubscriptionPrivate::createMonitoredItemsCallback(OpcUa_CreateMonitoredItemsResponse* response,
                                                                     OpcUa_UInt32 transactionId)
{
    return listHandler<UaMonitoredItemCreateResults>(
        this, "createMonitoredItemsCallback", response, transactionId,
        [](UaSubscriptionCallback* cb, OpcUa_UInt32 tid, const UaStatus& result,
           const UaMonitoredItemCreateResults& results, const UaDiagnosticInfos& infos) {
            cb->createMonitoredItemsComplete(tid, result, results, infos);
        });
}

OpcUa_StatusCode UaSubscriptionPrivate::modifyMonitoredItemsCallback(OpcUa_ModifyMonitoredItemsResponse* response,
                                                                     OpcUa_UInt32 transactionId)
{
    return listHandler<UaMonitoredItemModifyResults>(
        this, "modifyMonitoredItemsCallback", response, transactionId,
        [](UaSubscriptionCallback* cb, OpcUa_UInt32 tid, const UaStatus& result,
           const UaMonitoredItemModifyResults& results, const UaDiagnosticInfos& infos) {
            cb->modifyMonitoredItemsComplete(tid, result, results, infos);
        });
}

OpcUa_StatusCode UaSubscriptionPrivate::setMonitoringModeCallback(OpcUa_SetMonitoringModeResponse* response,
                                                                  OpcUa_UInt32 transactionId)
{
    return listHandler<UaStatusCodeArray>(this, "setMonitoringModeCallback", response, transactionId,
                                          [](UaSubscriptionCallback* cb, OpcUa_UInt32 tid, const UaStatus& result,
                                             const UaStatusCodeArray& results, const UaDiagnosticInfos& infos) {
                                              cb->setMonitoringModeComplete(tid, result, results, infos);
                                          });
}

OpcUa_StatusCode UaSubscriptionPrivate::deleteMonitoredItemsCallback(OpcUa_DeleteMonitoredItemsResponse* response,
                                                                     OpcUa_UInt32 transactionId)
{
    return listHandler<UaStatusCodeArray>(this, "deleteMonitoredItemsCallback", response, transactionId,
                                          [](UaSubscriptionCallback* cb, OpcUa_UInt32 tid, const UaStatus& result,
                                             const UaStatusCodeArray& results, const UaDiagnosticInfos& infos) {
                                              cb->deleteMonitoredItemsComplete(tid, result, results, infos);
                                          });
}

// ---- Deferred deletion ---------------------------------------------------------------------

DeleteSubscriptionJob::~DeleteSubscriptionJob()
{
    if (m_pSubscription != nullptr)
        execute();
}

void DeleteSubscriptionJob::execute()
{
    if (m_pSubscription == nullptr)
        return;
    if (m_pSubscription->d != nullptr)
        m_pSubscription->d->waitForTransactionCompletion(0);
    delete m_pSubscription;
    m_pSubscription = nullptr;
}

} // namespace UaClientSdk
