// The asynchronous session services: the begin operations, the service callback
// on the stack's thread, the job that carries a response to a pool thread, and
// the completion handlers that turn it into the application's callback.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "uasession_frame_p.h"
#include "uasession_historydetails_p.h"
#include "uasession_p.h"
#include "uasession_servicetable_p.h"
#include "uasessionasync_p.h"
#include "uasubscription_p.h"

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uavariant.h>
#include <uastack/opcua_memory.h>

#include <atomic>
#include <string>
#include <vector>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

namespace {

// Atomic because setCallbackJobHandOverRefused may write it while a stack thread reads it in
// UaSession_ServiceCallback. While it is true no job is offered to the pool, and the completion
// takes the same path as one the pool turned down.
std::atomic<bool> g_handOverRefused{false};

// The kinds of completion: the response type ids, the history services by their details.
enum ServiceType : OpcUa_Int32 {
    // These values must equal the responseType in the service's record: handOver stores that field
    // as the request's serviceType, and CallbackJob::execute switches on it with the names below.
    // A value that differs would send the completion to the default case, where the application's
    // callback is not called.
    ReadType = OpcUaId_ReadResponse,
    WriteType = OpcUaId_WriteResponse,
    CallType = OpcUaId_CallResponse,
    AddNodesType = OpcUaId_AddNodesResponse,
    AddReferencesType = OpcUaId_AddReferencesResponse,
    DeleteNodesType = OpcUaId_DeleteNodesResponse,
    DeleteReferencesType = OpcUaId_DeleteReferencesResponse,
    // The four history reads are all answered by a HistoryReadResponse, so its id could not tell
    // them apart. The id of the request's details does, and historyReadCallback uses it to choose
    // the application's callback. The history updates below follow the same rule.
    ReadRawModifiedType = OpcUaId_ReadRawModifiedDetails,
    ReadProcessedType = OpcUaId_ReadProcessedDetails,
    ReadAtTimeType = OpcUaId_ReadAtTimeDetails,
    ReadEventType = OpcUaId_ReadEventDetails,
    UpdateDataType = OpcUaId_UpdateDataDetails,
    DeleteRawModifiedType = OpcUaId_DeleteRawModifiedDetails,
    DeleteAtTimeType = OpcUaId_DeleteAtTimeDetails,
    UpdateEventType = OpcUaId_UpdateEventDetails,
    DeleteEventType = OpcUaId_DeleteEventDetails,
    // Completions of these four kinds go to the subscription's handlers instead of the session's,
    // so their job must carry a subscription.
    CreateMonitoredItemsType = OpcUaId_CreateMonitoredItemsResponse,
    ModifyMonitoredItemsType = OpcUaId_ModifyMonitoredItemsResponse,
    SetMonitoringModeType = OpcUaId_SetMonitoringModeResponse,
    DeleteMonitoredItemsType = OpcUaId_DeleteMonitoredItemsResponse,
    // Used in two ways: as the kind of the request and, in UaSession_ServiceCallback, as the type
    // id the arrived response must have before it is queued.
    PublishType = OpcUaId_PublishResponse,
    // This is a kind of response and not of request. dispatch compares it with the type that
    // arrived, and execute has no case for it.
    ServiceFaultType = OpcUaId_ServiceFault
};

// A monitored-item call that reaches no completion handler: it counted on the
// subscription and on the session.
void endSubscriptionCall(UaSubscriptionPrivate* subscription, UaSessionPrivate* session)
{
    // The subscription is used here through a pointer, so the caller must still hold its
    // reference. Both callers do: the job gives the reference back in its destructor, which runs
    // later.
    subscription->endTransaction();
    session->endTransaction();
}

// Steps up to the hand-over shared by the begin operations: the checks, the
// count and the header, all under the session mutex. False: status says why.
bool beginFrame(UaSessionPrivate* d, const char* method, const char* emptyText, OpcUa_UInt32 count,
                ServiceSettings& serviceSettings, OpcUa_RequestHeader& requestHeader, OpcUa_Channel& channel,
                UaStatus& status)
{
    // The guard covers the whole function and is released on return, before handOver calls the
    // stack. Anyone else who takes this mutex sees a request either not yet admitted or admitted
    // and counted, never the state in between.
    UaMutexGuard guard(&d->mutex());
    // A refused request leaves before the count is raised and before the header is filled. The
    // callers can therefore return the status directly, with no transaction to end and no header
    // to clear.
    if (!admitService(d, method, false, count, emptyText, status))
        return false;
    // Counted before the stack sees the request, because the completion runs on other threads and
    // may finish before the begin call has returned. Counting afterwards would let the completion
    // end a transaction that was not yet there. From here on, each path must end it exactly once:
    // handOver on refusal, otherwise the completion side.
    ++d->calls().transactionCount;
    d->calls().fillRequestHeader(serviceSettings, requestHeader);
    // Copied out while the mutex is held, so that the stack call can be made later without the
    // lock.
    channel = d->calls().hChannel;
    return true;
}

// The hand-over and its aftermath: a refused request leaves no count and no data.
template <typename StackCall>
UaStatus handOver(UaSessionPrivate* d, const char* method, const char* stackText, bool spacedSession,
                  OpcUa_Int32 serviceType, OpcUa_UInt32 transactionId, OpcUa_RequestHeader& requestHeader,
                  StackCall stackCall)
{
    // Allocated on the heap because it outlives this call: the stack hands the pointer back to
    // UaSession_ServiceCallback, which deletes it. Only when the stack refuses the request does
    // ownership stay here.
    UaCallbackData* data = new UaCallbackData;
    data->session = d;
    data->serviceType = serviceType;
    data->transactionId = transactionId;
    // The two formats differ only in the spaces around the equals sign; the record's spacedSession
    // selects the one its service is traced with.
    LibT::traceInterfaceCall(spacedSession ? "CALL %s [Session = %u]" : "CALL %s [Session=%u]", stackText,
                             d->status().sessionNumber);
    // After a good return the data belongs to the completion, which may already have run on
    // another thread and deleted it. Nothing below may read it in that case, which is why the
    // traces use only the parameters and the returned code.
    const OpcUa_StatusCode ret = stackCall(data);
    LibT::traceInterfaceCall("DONE %s [ret=0x%lx]", stackText, static_cast<unsigned long>(ret));
    LibT::traceProgramFlow("<-- UaSession::%s [ret=0x%lx]", method, static_cast<unsigned long>(ret));
    // A code that is not good is taken to mean that no callback will follow, so both things a
    // callback would have cleaned up are undone here: the data is deleted and the transaction
    // counted by beginFrame is ended. Without the second step the session would go on counting a
    // request that nobody answers.
    if (!OpcUa_IsGood(ret)) {
        delete data;
        d->endTransaction();
    }
    // Runs for accepted and refused requests alike, and only after stackCall, which reads this
    // same header through its capture. It frees what fillRequestHeader placed in the header.
    OpcUa_RequestHeader_Clear(&requestHeader);
    return UaStatus(ret);
}

// A begin operation walked from its record: entry line, frame and hand-over.
// stackCall(channel, header, data) makes the stack's begin call.
template <typename StackCall>
UaStatus beginService(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                      OpcUa_UInt32 count, OpcUa_UInt32 transactionId, StackCall stackCall)
{
    // The service must be one with a begin operation. For RegisterNodes, for example, the record
    // holds null for both begin names and 0 as completion type, so it cannot be walked here.
    const ServiceRecord& record = serviceRecord(service);
    // Traced before the checks, so a request that beginFrame refuses still shows up with its
    // count.
    traceServiceEntry(record, record.beginMethod, count, d->status().sessionNumber);
    OpcUa_RequestHeader header;
    OpcUa_RequestHeader_Initialize(&header);
    OpcUa_Channel channel = nullptr;
    UaStatus status;
    if (!beginFrame(d, record.beginMethod, record.emptyText, count, serviceSettings, header, channel, status))
        return status;
    // The lambda adapts the three-argument stackCall to the one-argument form handOver expects. It
    // captures channel and header by reference, which holds because handOver calls it before
    // returning and keeps no copy of it.
    return handOver(d, record.beginMethod, record.beginFunction, record.spacedSession, record.responseType,
                    transactionId, header, [&](UaCallbackData* data) { return stackCall(channel, &header, data); });
}

// What every completion handler does first: false when the session is no longer
// connected, after the transaction was ended.
bool enterHandler(UaSessionPrivate* d, const char* handler, const OpcUa_ResponseHeader& header,
                  UaSessionCallback*& callback)
{
    LibT::traceProgramFlow("--> UaSessionPrivate::%s [Session=%u, result=0x%lx]", handler, d->status().sessionNumber,
                           static_cast<unsigned long>(header.ServiceResult));
    // The guard ends with this function, so the handlers call the application without the mutex. A
    // callback that begins another request can then take the mutex in beginFrame.
    UaMutexGuard guard(&d->mutex());
    // The session was disconnected while the job was waiting. The application's callback is
    // skipped, and the handler must return at once without leaveHandler, since the transaction is
    // ended here and a second end would take away another request's count.
    if (!d->status().connected) {
        // The count is lowered directly because the mutex is already held. The test keeps it from
        // dropping below zero if it has been reset in the meantime.
        if (d->calls().transactionCount > 0)
            --d->calls().transactionCount;
        LibT::traceProgramFlow("<-- UaSessionPrivate::%s - already disconnected", handler);
        return false;
    }
    // Read under the mutex and handed out as a plain pointer, which may be null when the
    // application registered no callback; the handlers test for that before calling.
    callback = d->status().callback;
    return true;
}

// Counterpart of an enterHandler that returned true, to be called once and last. The transaction
// therefore stays counted while the application's callback runs, and whoever waits for the count
// also waits for the callback to return.
void leaveHandler(UaSessionPrivate* d, const char* handler)
{
    d->endTransaction();
    LibT::traceProgramFlow("<-- UaSessionPrivate::%s", handler);
}

// The operation diagnostic infos are lent when there is one per result; another
// count above 0 is an error.
template <typename Response>
void lendDiagnosticInfos(const char* handler, Response* response, UaDiagnosticInfos& diagnosticInfos,
                         UaStatus& result)
{
    // With 3 results and 3 infos the array is lent; with 3 results and no infos there is nothing
    // to lend and no error; with 3 results and 2 infos the infos cannot be assigned to results and
    // the status becomes BadStructureMissing. The count of results is read from the response, so
    // this must run before a handler sets that count to 0.
    if (response->NoOfDiagnosticInfos == response->NoOfResults && response->DiagnosticInfos != nullptr &&
        response->NoOfDiagnosticInfos > 0) {
        // The response remains the owner. The caller has to detach before diagnosticInfos is
        // destroyed, or the array would be freed there and again when the job deletes the
        // response.
        diagnosticInfos.attach(response->NoOfDiagnosticInfos, response->DiagnosticInfos);
    } else if (!diagnosticInfosFit(response->NoOfDiagnosticInfos, response->NoOfResults)) {
        LibT::traceError("Error: UaSession::%s - number of diagnostic infos does not match number of requests",
                         handler);
        // Only the overall status is replaced. Results that the handler lends or converts are
        // still passed to the application together with this code.
        result = UaStatus(OpcUa_BadStructureMissing);
    }
}

void lendStringTable(OpcUa_ResponseHeader& header, UaDiagnosticInfos& diagnosticInfos, UaStatus& result)
{
    // Called for good and bad service results alike, since a fault can carry service diagnostics
    // too. The table is lent like the infos and needs its own detachStringTable afterwards.
    if (header.NoOfStringTable > 0 && header.StringTable != nullptr) {
        diagnosticInfos.attachStringTable(header.NoOfStringTable, header.StringTable);
        // Diagnostics already attached to the status win; those of the service only fill the gap.
        // They are built only when there is a string table, because their texts are looked up in
        // it.
        if (result.diagnosticInfo() == nullptr)
            result.setDiagnosticInfo(
                UaDiagnosticInfo::create(&header.ServiceDiagnostics, header.NoOfStringTable, header.StringTable));
    }
}

// The pattern of the list services: results and diagnostic infos lent for the
// callback and given back to the response afterwards.
template <typename Results, typename Response, typename Slot>
OpcUa_StatusCode listHandler(UaSessionPrivate* d, const char* handler, const char* slotName, Response* response,
                             OpcUa_UInt32 transactionId, Slot slot)
{
    UaSessionCallback* callback = nullptr;
    // False means that the transaction has already been ended, so there is nothing left to undo.
    // The response is untouched and is freed with its job.
    if (!enterHandler(d, handler, response->ResponseHeader, callback))
        return OpcUa_Good;
    UaStatus result(response->ResponseHeader.ServiceResult);
    // Both containers start empty and stay so when the service failed. The application then gets
    // the status with empty lists instead of leftovers from the response.
    Results results;
    UaDiagnosticInfos diagnosticInfos;
    if (isGoodCode(result.statusCode())) {
        // The array is attached without copying its elements, so a large read costs no second set
        // of values. The price is the detach below.
        if (response->NoOfResults > 0 && response->Results != nullptr)
            results.attach(response->NoOfResults, response->Results);
        lendDiagnosticInfos(handler, response, diagnosticInfos, result);
    }
    lendStringTable(response->ResponseHeader, diagnosticInfos, result);
    // Without a callback the steps after this block still run, because the arrays have to be given
    // back and the transaction has to be ended in either case.
    if (callback != nullptr) {
        LibT::traceInterfaceCall("CALL SessionCallback::%s [Session=%u]", slotName, d->status().sessionNumber);
        // Runs on the thread that executes the job. The lists refer to the response's memory and
        // are taken back right afterwards, so an application that needs the values later has to
        // copy them during the callback.
        slot(callback, transactionId, result, results, diagnosticInfos);
        LibT::traceInterfaceCall("DONE SessionCallback::%s", slotName);
    }
    // Must come before the containers go out of scope. Each destructor would otherwise free an
    // array that the response still points to, and the job's destructor would free it a second
    // time.
    results.detach();
    diagnosticInfos.detach();
    diagnosticInfos.detachStringTable();
    leaveHandler(d, handler);
    return OpcUa_Good;
}

// convertHistory picks between this overload and the next by its record type, so one loop serves
// both values and events.
void takeHistory(OpcUa_HistoryReadResult& result, HistoryReadDataResult& record)
{
    HistoryDetails::takeHistoryData(result, record, true);
}

// Chosen for the records of historyReadEvent; the other three history reads use the overload
// above.
void takeHistory(OpcUa_HistoryReadResult& result, HistoryReadEventResult& record)
{
    HistoryDetails::takeHistoryEvents(result, record);
}

// Builds one output record per result, at the same index, so that position i still belongs to node
// i of the request. Unlike the list services it takes the contents out of the response, because
// the application's record types differ from the stack's structure.
template <typename Record>
void convertHistory(OpcUa_HistoryReadResponse* response, const UaStatus& serviceResult, UaObjectArray<Record>& out)
{
    // The output stays empty when the service failed or brought no results. The callers pass the
    // status from the response header and not their own, which lendDiagnosticInfos may have
    // changed: with a mismatch in diagnostics the records are still delivered.
    if (!isGoodCode(serviceResult.statusCode()) || response->NoOfResults <= 0 || response->Results == nullptr)
        return;
    out.create(static_cast<OpcUa_UInt32>(response->NoOfResults));
    for (OpcUa_Int32 i = 0; i < response->NoOfResults; ++i) {
        OpcUa_HistoryReadResult& result = response->Results[i];
        Record& record = out[static_cast<OpcUa_UInt32>(i)];
        // Each node has its own status, so one failed node does not hide the data of the others.
        record.status = UaStatus(result.StatusCode);
        if (result.ContinuationPoint.Length > 0)
            record.continuationPoint = result.ContinuationPoint;
        takeHistory(result, record);
        // Has to be the last step for a result, after its continuation point and history were
        // taken. It frees what is left and resets the fields, so that deleting the response later
        // finds nothing here to free again. The array of results itself stays with the response.
        OpcUa_HistoryReadResult_Clear(&result);
    }
}

// A response of the expected kind for the handler: the arrived one, or an empty
// one carrying the fault's header or the stack's failure status.
template <typename Response, typename Handler>
void dispatch(CallbackJob& job, void (*initialize)(Response*), Handler handler)
{
    // Left uninitialised until one of the two branches that use it calls initialize. It lives on
    // this stack frame, which is enough because the handler is called before dispatch returns.
    Response substitute;
    Response* response = nullptr;
    // A fault arrives as its own type in place of the expected response, and casting it to
    // Response would read fields that are not there. The handler gets an empty response with the
    // fault's header instead, so it sees the bad ServiceResult and no results.
    if (job.responseType != nullptr && job.responseType->TypeId == ServiceFaultType && job.response != nullptr) {
        initialize(&substitute);
        // A shallow copy: the fault keeps owning it and the substitute is never cleared.
        substitute.ResponseHeader = static_cast<OpcUa_ServiceFault*>(job.response)->ResponseHeader;
        response = &substitute;
    } else if (job.response != nullptr) {
        // The usual case: the handler works on the job's own response and may move parts out of
        // it, provided it resets the pointers it took.
        response = static_cast<Response*>(job.response);
    } else {
        // Nothing arrived, for example after a timeout. With BadTimeout as the job's status, the
        // handler sees an empty response whose ServiceResult is BadTimeout, so it needs no
        // separate path for failures of the stack.
        initialize(&substitute);
        substitute.ResponseHeader.Timestamp = UaClock::current()->now().toOpcUaDateTime();
        // A good status without a response is turned into OpcUa_Bad. Passed on unchanged, it would
        // look to the handler like a service that succeeded with an empty answer.
        substitute.ResponseHeader.ServiceResult = OpcUa_IsGood(job.status) ? OpcUa_Bad : job.status;
        response = &substitute;
    }
    handler(response);
}

} // namespace

// Takes effect for the completions that arrive from now on; a job already accepted by the pool
// still runs.
void setCallbackJobHandOverRefused(bool refused)
{
    g_handOverRefused = refused;
}

// ---- Dispatch -----------------------------------------------------------------

OpcUa_StatusCode UaSession_ServiceCallback(OpcUa_Channel, OpcUa_Void* pResponse, OpcUa_EncodeableType* pResponseType,
                                           OpcUa_Void* pCallbackData, OpcUa_StatusCode uStatus)
{
    LibT::traceInterfaceCall("==> SessionCallback");
    UaCallbackData* data = static_cast<UaCallbackData*>(pCallbackData);
    // Without the data there is neither a session nor a kind of service to act for, so the status
    // is only traced.
    if (data == nullptr) {
        LibT::traceError("Error: SessionCallback - Stack sent callback with status [status=0x%lx]",
                         static_cast<unsigned long>(uStatus));
        LibT::traceInterfaceCall("<== SessionCallback");
        return OpcUa_Good;
    }
    // The job takes over the response and, for monitored-item calls, the reference to the
    // subscription. Its destructor gives both back, so exactly one side must delete it: this
    // function when the pool turns it down, the pool's side otherwise.
    CallbackJob* job = new CallbackJob;
    OpcUa_PublishResponse* publish = nullptr;
    if (data->serviceType == PublishType) {
        // The cast relies on a rule for the sender: data marked PublishType must have been created
        // as UaCallbackDataPublish, since nothing else tells the two apart here.
        auto* sent = static_cast<UaCallbackDataPublish*>(data);
        // Only a real PublishResponse is queued. A fault or a failed call leaves publish null and
        // reaches the session later through the job alone.
        if (pResponse != nullptr && pResponseType != nullptr && pResponseType->TypeId == PublishType &&
            data->session != nullptr) {
            publish = static_cast<OpcUa_PublishResponse*>(pResponse);
            LibT::traceInterfaceCall("    Received PublishResponse with SubscriptionId=%u SequenceNumber=%u",
                                     publish->SubscriptionId, publish->NotificationMessage.SequenceNumber);
            // Queued here on the stack's thread, before the pool gets the job. The queue thus
            // follows the order in which the callbacks came in, whereas jobs on several pool
            // threads may run in another order.
            data->session->enqueuePublishResponse(publish, sent->serverSession);
        }
        // The swap moves the acknowledgements into the job without copying them. It has to happen
        // before the data is deleted at the end; publishCallback receives them from the job.
        job->acknowledgements.swap(sent->acknowledgements);
        job->publishActivation = sent->activation;
        job->publishServerSession = sent->serverSession;
        job->publishRound = sent->round;
    }
    job->session = data->session;
    // Passes on the reference that the begin call took, and the job's destructor releases it. It
    // is null for the services begun on the session itself, which is how the error path below
    // tells the two kinds of count apart.
    job->subscription = data->subscription;
    job->serviceType = data->serviceType;
    job->transactionId = data->transactionId;
    job->response = pResponse;
    job->responseType = pResponseType;
    job->status = uStatus;

    UaThreadPool* pool = UaSessionPrivate::callbackThreadPool();
    // Preset to a bad code, so that a null pool and a refused hand-over need no code of their own:
    // addJob is skipped and the error path below follows.
    OpcUa_StatusCode added = OpcUa_BadInvalidState;
    if (pool != nullptr && !g_handOverRefused)
        added = pool->addJob(job, OpcUa_True, OpcUa_False);
    // Once addJob has returned a good code, the job may already be running on another thread, so
    // it is read only inside this branch.
    if (OpcUa_IsNotGood(added)) {
        // No thread will run the job: end its transaction here so a disconnect
        // does not wait for it forever.
        LibT::traceError("Error: SessionCallback - callback job not accepted [status=0x%lx, TypeId=%d]",
                         static_cast<unsigned long>(added), static_cast<int>(data->serviceType));
        // Three ways to end the request, matching how it was counted. A publish goes through
        // dropPublishResponse, which gets the response queued above, or null when none was; a
        // plain session call ends one transaction; a monitored-item call ends one on the
        // subscription and one on the session. The application's completion is not called in any
        // of them.
        if (data->session != nullptr && data->serviceType == PublishType)
            data->session->dropPublishResponse(publish, job->publishRound);
        else if (data->session != nullptr && data->subscription == nullptr)
            data->session->endTransaction();
        else if (data->session != nullptr)
            endSubscriptionCall(job->subscription, data->session);
        // Comes after the counts are settled, because the destructor frees the response that
        // dropPublishResponse was given and releases the subscription that endSubscriptionCall
        // works on.
        delete job;
    }
    // Everything needed was moved to the job, so the data ends here whether or not the job was
    // accepted. handOver does not touch it after a good return.
    delete data;
    LibT::traceInterfaceCall("<== SessionCallback");
    return OpcUa_Good;
}

// Runs for executed and for refused jobs, which makes it the one place where the response and the
// subscription's reference are given back.
CallbackJob::~CallbackJob()
{
    // The type is needed because the response is held as an untyped pointer, and the type tells
    // the stack which nested fields to free. The pointer is null when nothing arrived or when a
    // publish response was taken over by its subscription.
    if (response != nullptr && responseType != nullptr)
        OpcUa_EncodeableObject_Delete(responseType, &response);
    if (subscription != nullptr)
        subscription->release(); // the reference its begin call took
}

// Selects the handler by the kind of the request and not by the type that arrived, since a fault
// has the same type for all services. dispatch then makes sure that the handler sees a response of
// its own type, also after a fault or a failed call. Handlers end the transaction themselves, so
// nothing is counted down here except in the default case.
void CallbackJob::execute()
{
    LibT::traceProgramFlow("--> CallbackJob::execute");
    UaSessionPrivate* d = session;
    const OpcUa_UInt32 tid = transactionId;
    switch (serviceType) {
    case ReadType:
        dispatch<OpcUa_ReadResponse>(*this, OpcUa_ReadResponse_Initialize,
                                     [&](OpcUa_ReadResponse* r) { d->readCallback(r, tid); });
        break;
    case WriteType:
        dispatch<OpcUa_WriteResponse>(*this, OpcUa_WriteResponse_Initialize,
                                      [&](OpcUa_WriteResponse* r) { d->writeCallback(r, tid); });
        break;
    case CallType:
        dispatch<OpcUa_CallResponse>(*this, OpcUa_CallResponse_Initialize,
                                     [&](OpcUa_CallResponse* r) { d->callCallback(r, tid); });
        break;
    case AddNodesType:
        dispatch<OpcUa_AddNodesResponse>(*this, OpcUa_AddNodesResponse_Initialize,
                                         [&](OpcUa_AddNodesResponse* r) { d->addNodesCallback(r, tid); });
        break;
    case AddReferencesType:
        dispatch<OpcUa_AddReferencesResponse>(*this, OpcUa_AddReferencesResponse_Initialize,
                                              [&](OpcUa_AddReferencesResponse* r) { d->addReferencesCallback(r, tid); });
        break;
    case DeleteNodesType:
        dispatch<OpcUa_DeleteNodesResponse>(*this, OpcUa_DeleteNodesResponse_Initialize,
                                            [&](OpcUa_DeleteNodesResponse* r) { d->deleteNodesCallback(r, tid); });
        break;
    case DeleteReferencesType:
        dispatch<OpcUa_DeleteReferencesResponse>(
            *this, OpcUa_DeleteReferencesResponse_Initialize,
            [&](OpcUa_DeleteReferencesResponse* r) { d->deleteReferencesCallback(r, tid); });
        break;
    // One response type serves four kinds of request, so serviceType is passed along and lets the
    // handler call the matching completion.
    case ReadRawModifiedType:
    case ReadProcessedType:
    case ReadAtTimeType:
    case ReadEventType:
        dispatch<OpcUa_HistoryReadResponse>(
            *this, OpcUa_HistoryReadResponse_Initialize,
            [&](OpcUa_HistoryReadResponse* r) { d->historyReadCallback(r, tid, serviceType); });
        break;
    // As with the history reads, the five kinds share one response type and are told apart by
    // serviceType.
    case UpdateDataType:
    case DeleteRawModifiedType:
    case DeleteAtTimeType:
    case UpdateEventType:
    case DeleteEventType:
        dispatch<OpcUa_HistoryUpdateResponse>(
            *this, OpcUa_HistoryUpdateResponse_Initialize,
            [&](OpcUa_HistoryUpdateResponse* r) { d->historyUpdateCallback(r, tid, serviceType); });
        break;
    // From here on the subscription handles the completion. The reference held by the job keeps it
    // alive until the handler has returned, even if the application has let go of it.
    case CreateMonitoredItemsType:
        dispatch<OpcUa_CreateMonitoredItemsResponse>(
            *this, OpcUa_CreateMonitoredItemsResponse_Initialize,
            [&](OpcUa_CreateMonitoredItemsResponse* r) { subscription->createMonitoredItemsCallback(r, tid); });
        break;
    case ModifyMonitoredItemsType:
        dispatch<OpcUa_ModifyMonitoredItemsResponse>(
            *this, OpcUa_ModifyMonitoredItemsResponse_Initialize,
            [&](OpcUa_ModifyMonitoredItemsResponse* r) { subscription->modifyMonitoredItemsCallback(r, tid); });
        break;
    case SetMonitoringModeType:
        dispatch<OpcUa_SetMonitoringModeResponse>(
            *this, OpcUa_SetMonitoringModeResponse_Initialize,
            [&](OpcUa_SetMonitoringModeResponse* r) { subscription->setMonitoringModeCallback(r, tid); });
        break;
    case DeleteMonitoredItemsType:
        dispatch<OpcUa_DeleteMonitoredItemsResponse>(
            *this, OpcUa_DeleteMonitoredItemsResponse_Initialize,
            [&](OpcUa_DeleteMonitoredItemsResponse* r) { subscription->deleteMonitoredItemsCallback(r, tid); });
        break;
    case PublishType:
        dispatch<OpcUa_PublishResponse>(
            *this, OpcUa_PublishResponse_Initialize,
            [&](OpcUa_PublishResponse* r) {
                // Reached for each publish answer, including faults and failed calls, where r is
                // the substitute made by dispatch. In the condition below publishCallback stands
                // first and so runs in those cases too. The comparison with response matters when
                // r is the substitute: the pointer is then kept, and the destructor still frees
                // the fault that arrived.
                d->notePublishAnswer(r, publishServerSession);
                // Taken over by its subscription's queue, which frees it in its turn.
                if (d->publishCallback(r, acknowledgements, publishActivation, publishServerSession,
                                       publishRound) &&
                    r == response)
                    response = nullptr;
            });
        break;
    // Ends the count in the same way as the error path of UaSession_ServiceCallback: on the
    // session alone, or on the subscription as well when the job has one. The response is freed by
    // the destructor.
    default:
        LibT::traceError("Error: SessionCallback - Stack sent callback with unknown type [TypeId=%d]",
                         responseType != nullptr ? static_cast<int>(responseType->TypeId) : 0);
        // A request of an unknown kind still ends its transaction.
        if (d != nullptr && subscription == nullptr)
            d->endTransaction();
        else if (d != nullptr)
            endSubscriptionCall(subscription, d);
        break;
    }
    LibT::traceProgramFlow("<-- CallbackJob::execute");
}

// ---- Completion handlers -----------------------------------------------------------

OpcUa_StatusCode UaSessionPrivate::readCallback(OpcUa_ReadResponse* response, OpcUa_UInt32 transactionId)
{
    // Only the type of the results is named; the types of the response and of the lambda are
    // deduced. The lambda captures nothing and merely picks the application's method, so the order
    // of lending, calling and giving back stays in listHandler.
    return listHandler<UaDataValues>(this, "readCallback", "readComplete", response, transactionId,
                                     [](UaSessionCallback* cb, OpcUa_UInt32 id, const UaStatus& result,
                                        const UaDataValues& values, const UaDiagnosticInfos& infos) {
                                         cb->readComplete(id, result, values, infos);
                                     });
}

OpcUa_StatusCode UaSessionPrivate::writeCallback(OpcUa_WriteResponse* response, OpcUa_UInt32 transactionId)
{
    // The results are plain status codes, one per written value, in the order of the request.
    return listHandler<UaStatusCodeArray>(this, "writeCallback", "writeComplete", response, transactionId,
                                          [](UaSessionCallback* cb, OpcUa_UInt32 id, const UaStatus& result,
                                             const UaStatusCodeArray& results, const UaDiagnosticInfos& infos) {
                                              cb->writeComplete(id, result, results, infos);
                                          });
}

OpcUa_StatusCode UaSessionPrivate::addNodesCallback(OpcUa_AddNodesResponse* response, OpcUa_UInt32 transactionId)
{
    // Uses a result type of its own because a success also has to report the id the server gave
    // the new node, which a status code could not carry.
    return listHandler<UaAddNodesResults>(this, "addNodesCallback", "addNodesComplete", response, transactionId,
                                          [](UaSessionCallback* cb, OpcUa_UInt32 id, const UaStatus& result,
                                             const UaAddNodesResults& results, const UaDiagnosticInfos& infos) {
                                              cb->addNodesComplete(id, result, results, infos);
                                          });
}

OpcUa_StatusCode UaSessionPrivate::addReferencesCallback(OpcUa_AddReferencesResponse* response,
                                                         OpcUa_UInt32 transactionId)
{
    // Like a write, this returns one status code per item; the two handlers for deleting below
    // share that shape.
    return listHandler<UaStatusCodeArray>(this, "addReferencesCallback", "addReferencesComplete", response,
                                          transactionId,
                                          [](UaSessionCallback* cb, OpcUa_UInt32 id, const UaStatus& result,
                                             const UaStatusCodeArray& results, const UaDiagnosticInfos& infos) {
                                              cb->addReferencesComplete(id, result, results, infos);
                                          });
}

OpcUa_StatusCode UaSessionPrivate::deleteNodesCallback(OpcUa_DeleteNodesResponse* response,
                                                       OpcUa_UInt32 transactionId)
{
    return listHandler<UaStatusCodeArray>(this, "deleteNodesCallback", "deleteNodesComplete", response,
                                          transactionId,
                                          [](UaSessionCallback* cb, OpcUa_UInt32 id, const UaStatus& result,
                                             const UaStatusCodeArray& results, const UaDiagnosticInfos& infos) {
                                              cb->deleteNodesComplete(id, result, results, infos);
                                          });
}

OpcUa_StatusCode UaSessionPrivate::deleteReferencesCallback(OpcUa_DeleteReferencesResponse* response,
                                                            OpcUa_UInt32 transactionId)
{
    return listHandler<UaStatusCodeArray>(this, "deleteReferencesCallback", "deleteReferencesComplete", response,
                                          transactionId,
                                          [](UaSessionCallback* cb, OpcUa_UInt32 id, const UaStatus& result,
                                             const UaStatusCodeArray& results, const UaDiagnosticInfos& infos) {
                                              cb->deleteReferencesComplete(id, result, results, infos);
                                          });
}

// Does not use listHandler because beginCall sends exactly one method, so the application gets a
// single result instead of a list. The argument arrays are moved out of the response rather than
// lent: callResult owns them and frees them when this function returns.
OpcUa_StatusCode UaSessionPrivate::callCallback(OpcUa_CallResponse* response, OpcUa_UInt32 transactionId)
{
    UaSessionCallback* callback = nullptr;
    if (!enterHandler(this, "callCallback", response->ResponseHeader, callback))
        return OpcUa_Good;
    OpcUa_ResponseHeader& header = response->ResponseHeader;
    UaStatus result(header.ServiceResult);
    MethodCallResult callResult;
    if (isGoodCode(result.statusCode())) {
        // One request must bring one result. Any other count takes the branch that sets
        // BadStructureMissing and leaves callResult empty.
        if (response->NoOfResults == 1 && response->Results != nullptr) {
            OpcUa_CallMethodResult& one = response->Results[0];
            // The method's own status replaces the status of the service. If the service succeeded
            // but the method answered BadInvalidArgument, both result and callResult.status say
            // BadInvalidArgument, and the application needs to look at one of them only.
            result = UaStatus(one.StatusCode);
            callResult.status = UaStatus(one.StatusCode);
            if (one.NoOfInputArgumentResults > 0 && one.InputArgumentResults != nullptr) {
                callResult.inputArgumentResults.attach(one.NoOfInputArgumentResults, one.InputArgumentResults);
                // The array now belongs to callResult. Resetting pointer and count keeps
                // OpcUa_CallMethodResult_Clear below from freeing it as well; the same is done for
                // the diagnostic infos and the output arguments.
                one.InputArgumentResults = nullptr;
                one.NoOfInputArgumentResults = 0;
            }
            if (one.NoOfInputArgumentDiagnosticInfos > 0 && one.InputArgumentDiagnosticInfos != nullptr) {
                callResult.inputArgumentDiagnosticInfos.attach(one.NoOfInputArgumentDiagnosticInfos,
                                                               one.InputArgumentDiagnosticInfos);
                one.InputArgumentDiagnosticInfos = nullptr;
                one.NoOfInputArgumentDiagnosticInfos = 0;
                // The infos refer to their texts by index into this table, so it is lent along
                // with them. It is not moved, as the response header needs it again further down.
                if (header.NoOfStringTable > 0 && header.StringTable != nullptr)
                    callResult.inputArgumentDiagnosticInfos.attachStringTable(header.NoOfStringTable,
                                                                              header.StringTable);
            }
            if (one.NoOfOutputArguments > 0 && one.OutputArguments != nullptr) {
                callResult.outputArguments.attach(one.NoOfOutputArguments, one.OutputArguments);
                one.OutputArguments = nullptr;
                one.NoOfOutputArguments = 0;
            }
            // Frees the parts that were not taken over. The moved arrays are already reset and are
            // therefore left alone.
            OpcUa_CallMethodResult_Clear(&one);
            OpcUa_Memory_Free(response->Results);
            // The array was just freed, so the response must forget it; the job's destructor would
            // otherwise walk and free it again.
            response->Results = nullptr;
            response->NoOfResults = 0;
        } else {
            LibT::traceError("Error: UaSessionPrivate::callCallback - number of results does not match number of "
                             "requests");
            result = UaStatus(OpcUa_BadStructureMissing);
        }
        // Runs after the status was taken from the method's result, because assigning a new status
        // later would drop the diagnostics set here. The infos are freed only after the object has
        // been built from the first of them.
        if (response->NoOfDiagnosticInfos == 1 && response->DiagnosticInfos != nullptr) {
            result.setDiagnosticInfo(
                UaDiagnosticInfo::create(&response->DiagnosticInfos[0], header.NoOfStringTable, header.StringTable));
            freeDiagnosticInfos(response->NoOfDiagnosticInfos, response->DiagnosticInfos);
            response->DiagnosticInfos = nullptr;
            response->NoOfDiagnosticInfos = 0;
        } else if (!diagnosticInfosFit(response->NoOfDiagnosticInfos, 1)) {
            LibT::traceError(
                "Error: UaSession::callCallback - number of diagnostic infos does not match number of requests");
            // Replaces even a good status of the method, while the output arguments already moved
            // to callResult are still passed on.
            result = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    // Also reached when the service failed, since it stands outside the block above. The
    // diagnostics of the operation take precedence, and those of the service are used only when
    // there are none.
    if (result.diagnosticInfo() == nullptr && header.NoOfStringTable > 0 && header.StringTable != nullptr)
        result.setDiagnosticInfo(
            UaDiagnosticInfo::create(&header.ServiceDiagnostics, header.NoOfStringTable, header.StringTable));
    // Called without the mutex. The arrays in callResult are freed when the handler returns, so
    // the application has to copy what it wants to keep.
    if (callback != nullptr) {
        LibT::traceInterfaceCall("CALL SessionCallback::callComplete [Session=%u]", m_status.sessionNumber);
        callback->callComplete(transactionId, result, callResult);
        LibT::traceInterfaceCall("DONE SessionCallback::callComplete");
    }
    // The string table stays the response's.
    callResult.inputArgumentDiagnosticInfos.detachStringTable();
    leaveHandler(this, "callCallback");
    return OpcUa_Good;
}

OpcUa_StatusCode UaSessionPrivate::historyReadCallback(OpcUa_HistoryReadResponse* response,
                                                       OpcUa_UInt32 transactionId, OpcUa_Int32 serviceType)
{
    UaSessionCallback* callback = nullptr;
    if (!enterHandler(this, "historyReadCallback", response->ResponseHeader, callback))
        return OpcUa_Good;
    UaStatus result(response->ResponseHeader.ServiceResult);
    UaDiagnosticInfos diagnosticInfos;
    // Must come before the conversion only in that the status passed to the application already
    // reflects a mismatch; the conversion itself looks at the header's status.
    if (isGoodCode(result.statusCode()))
        lendDiagnosticInfos("historyReadCallback", response, diagnosticInfos, result);
    lendStringTable(response->ResponseHeader, diagnosticInfos, result);
    if (callback != nullptr) {
        // Stays null for a kind that neither branch below knows. No callback is made then, and the
        // trace gets no DONE line without a matching CALL.
        const char* slot = nullptr;
        if (serviceType == ReadEventType) {
            HistoryReadEventResults results;
            // The conversion is done inside the test for a callback, so no records are built when
            // nobody would receive them. The untouched results are then freed with the response.
            convertHistory(response, UaStatus(response->ResponseHeader.ServiceResult), results);
            LibT::traceInterfaceCall("CALL SessionCallback::historyReadEventComplete [Session=%u]", m_status.sessionNumber);
            callback->historyReadEventComplete(transactionId, result, results, diagnosticInfos);
            slot = "historyReadEventComplete";
        } else if (serviceType == ReadRawModifiedType || serviceType == ReadProcessedType ||
                   serviceType == ReadAtTimeType) {
            // Raw, processed and at-time reads all deliver values, so they share one record type
            // and differ only in the method called.
            HistoryReadDataResults results;
            convertHistory(response, UaStatus(response->ResponseHeader.ServiceResult), results);
            // Name and call are chosen by the same two tests in the same order, which keeps the
            // trace in step with the method that is really called. A new kind needs an entry in
            // both.
            slot = serviceType == ReadRawModifiedType ? "historyReadRawModifiedComplete"
                   : serviceType == ReadProcessedType ? "historyReadProcessedComplete"
                                                      : "historyReadAtTimeComplete";
            LibT::traceInterfaceCall("CALL SessionCallback::%s [Session=%u]", slot, m_status.sessionNumber);
            if (serviceType == ReadRawModifiedType)
                callback->historyReadRawModifiedComplete(transactionId, result, results, diagnosticInfos);
            else if (serviceType == ReadProcessedType)
                callback->historyReadProcessedComplete(transactionId, result, results, diagnosticInfos);
            else
                callback->historyReadAtTimeComplete(transactionId, result, results, diagnosticInfos);
        }
        if (slot != nullptr)
            LibT::traceInterfaceCall("DONE SessionCallback::%s", slot);
    }
    // Given back before leaveHandler and before the container is destroyed; the infos and their
    // string table still belong to the response.
    diagnosticInfos.detach();
    diagnosticInfos.detachStringTable();
    leaveHandler(this, "historyReadCallback");
    return OpcUa_Good;
}

OpcUa_StatusCode UaSessionPrivate::historyUpdateCallback(OpcUa_HistoryUpdateResponse* response,
                                                         OpcUa_UInt32 transactionId, OpcUa_Int32 serviceType)
{
    UaSessionCallback* callback = nullptr;
    if (!enterHandler(this, "historyUpdateCallback", response->ResponseHeader, callback))
        return OpcUa_Good;
    UaStatus result(response->ResponseHeader.ServiceResult);
    UaDiagnosticInfos diagnosticInfos;
    // Has to run before the results are moved below, because it compares the number of infos with
    // NoOfResults, which the move sets to 0.
    if (isGoodCode(result.statusCode()))
        lendDiagnosticInfos("historyUpdateCallback", response, diagnosticInfos, result);
    lendStringTable(response->ResponseHeader, diagnosticInfos, result);
    if (callback != nullptr) {
        UaHistoryUpdateResults results;
        // Tests the header's status and not result, so the outcomes of the entries still reach the
        // application when only the number of diagnostic infos was wrong.
        if (isGoodCode(response->ResponseHeader.ServiceResult) && response->NoOfResults > 0 &&
            response->Results != nullptr) {
            // Here the results are moved instead of lent: the container frees them at the end of
            // this block, and the response is reset so that the job does not free them again. That
            // is why no detach for them follows.
            results.attach(response->NoOfResults, response->Results);
            response->Results = nullptr;
            response->NoOfResults = 0;
        }
        // The five completions have the same signature, so a pointer to member can stand for any
        // of them and the call has to be written only once.
        typedef void (UaSessionCallback::*Slot)(OpcUa_UInt32, const UaStatus&, const UaHistoryUpdateResults&,
                                                const UaDiagnosticInfos&);
        Slot slot = nullptr;
        const char* name = nullptr;
        // Method and trace name are set side by side so that they cannot drift apart. An unknown
        // kind leaves both null and makes no callback, yet the transaction is still ended below.
        switch (serviceType) {
        case UpdateDataType: slot = &UaSessionCallback::historyUpdateDataComplete; name = "historyUpdateDataComplete"; break;
        case DeleteRawModifiedType: slot = &UaSessionCallback::historyDeleteRawModifiedComplete; name = "historyDeleteRawModifiedComplete"; break;
        case DeleteAtTimeType: slot = &UaSessionCallback::historyDeleteAtTimeComplete; name = "historyDeleteAtTimeComplete"; break;
        case UpdateEventType: slot = &UaSessionCallback::historyUpdateEventsComplete; name = "historyUpdateEventsComplete"; break;
        case DeleteEventType: slot = &UaSessionCallback::historyDeleteEventsComplete; name = "historyDeleteEventsComplete"; break;
        default: break;
        }
        if (slot != nullptr) {
            LibT::traceInterfaceCall("CALL SessionCallback::%s [Session=%u]", name, m_status.sessionNumber);
            (callback->*slot)(transactionId, result, results, diagnosticInfos);
            LibT::traceInterfaceCall("DONE SessionCallback::%s", name);
        }
    }
    diagnosticInfos.detach();
    diagnosticInfos.detachStringTable();
    leaveHandler(this, "historyUpdateCallback");
    return OpcUa_Good;
}

// ---- Begin operations ------------------------------------------------------------

UaStatus UaSession::beginRead(ServiceSettings& serviceSettings, OpcUa_Double maxAge,
                              OpcUa_TimestampsToReturn timestampsToReturn, const UaReadValueIds& nodesToRead,
                              OpcUa_UInt32 transactionId)
{
    // Read once, so that the count checked against the server's limit is the same one that is sent
    // to the stack.
    const OpcUa_UInt32 count = nodesToRead.length();
    return beginService(d, SessionService::Read, serviceSettings, count, transactionId,
                        [&](OpcUa_Channel channel, OpcUa_RequestHeader* header, UaCallbackData* data) {
                            // The node list is borrowed from the caller, not copied.
                            // UaSession_ServiceCallback and data travel together: the stack passes
                            // data back to that function, which finds the session and the
                            // transaction in it.
                            return OpcUa_ClientApi_BeginRead(channel, header, maxAge, timestampsToReturn,
                                                             static_cast<OpcUa_Int32>(count), nodesToRead.rawData(),
                                                             UaSession_ServiceCallback, data);
                        });
}

UaStatus UaSession::beginWrite(ServiceSettings& serviceSettings, const UaWriteValues& nodesToWrite,
                               OpcUa_UInt32 transactionId)
{
    // Follows beginRead, with the write service's record supplying its own limit, texts and
    // completion type.
    const OpcUa_UInt32 count = nodesToWrite.length();
    return beginService(d, SessionService::Write, serviceSettings, count, transactionId,
                        [&](OpcUa_Channel channel, OpcUa_RequestHeader* header, UaCallbackData* data) {
                            return OpcUa_ClientApi_BeginWrite(channel, header, static_cast<OpcUa_Int32>(count),
                                                              nodesToWrite.rawData(), UaSession_ServiceCallback,
                                                              data);
                        });
}

UaStatus UaSession::beginCall(ServiceSettings& serviceSettings, const MethodCallRequest& callRequest,
                              OpcUa_UInt32 transactionId)
{
    // Goes through the same steps as beginService by hand, because the request is built and traced
    // between the frame and the hand-over. A change to the order of steps in one of them has to be
    // made in the other too.
    const ServiceRecord& record = serviceRecord(SessionService::Call);
    traceServiceEntry(record, record.beginMethod, 1, d->status().sessionNumber);
    OpcUa_RequestHeader header;
    OpcUa_RequestHeader_Initialize(&header);
    OpcUa_Channel channel = nullptr;
    UaStatus status;
    // The count is the constant 1 and the record has neither an empty text nor a limit, as there
    // is no list to check.
    if (!beginFrame(d, record.beginMethod, record.emptyText, 1, serviceSettings, header, channel, status))
        return status;
    // The request lends the caller's ids and arguments; the stack encodes them before returning.
    OpcUa_CallMethodRequest request;
    OpcUa_CallMethodRequest_Initialize(&request);
    // Copies only the outer structure; strings or other memory inside the id still belong to
    // callRequest. For that reason the request is not cleared at the end, as clearing it would
    // free the caller's ids and arguments.
    request.ObjectId = *callRequest.objectId.toOpcUaNodeId();
    request.MethodId = *callRequest.methodId.toOpcUaNodeId();
    request.NoOfInputArguments = static_cast<OpcUa_Int32>(callRequest.inputArguments.length());
    // The cast is needed because the stack's structure has no const pointer for fields that are
    // only read when encoding.
    request.InputArguments = const_cast<OpcUa_Variant*>(callRequest.inputArguments.rawData());
    // Tested up front so that the ids and arguments are not converted to strings when nobody
    // traces them; with many or large arguments that would be costly on each call.
    if (LibT::isTraceActive() && UaTrace::getTraceLevel() >= UaTrace::Data) {
        LibT::traceData("ObjectId: %s", callRequest.objectId.toFullString().toUtf8());
        LibT::traceData("MethodId: %s", callRequest.methodId.toFullString().toUtf8());
        LibT::traceData("Number of InputArguments: %d", static_cast<int>(request.NoOfInputArguments));
        for (OpcUa_UInt32 i = 0; i < callRequest.inputArguments.length(); ++i)
            LibT::traceData("  Argument[%d] = %s", static_cast<int>(i),
                            UaVariant(callRequest.inputArguments[i]).toString().toUtf8());
    }
    return handOver(d, record.beginMethod, record.beginFunction, record.spacedSession, record.responseType,
                    transactionId, header, [&](UaCallbackData* data) {
                        return OpcUa_ClientApi_BeginCall(channel, &header, 1, &request, UaSession_ServiceCallback,
                                                         data);
                    });
}

namespace {

// The node management begin operations: one shape of stack call.
template <typename Items, typename StackCall>
UaStatus beginNodeManagement(UaSessionPrivate* d, SessionService service, ServiceSettings& serviceSettings,
                             const Items& items, OpcUa_UInt32 transactionId, StackCall stackCall)
{
    // The four stack functions take channel, header, count, items, callback and data in the same
    // order. The function can thus be passed as it is, and its item type has to agree with what
    // rawData returns.
    const OpcUa_UInt32 count = items.length();
    return beginService(d, service, serviceSettings, count, transactionId,
                        [&](OpcUa_Channel channel, OpcUa_RequestHeader* header, UaCallbackData* data) {
                            return stackCall(channel, header, static_cast<OpcUa_Int32>(count), items.rawData(),
                                             UaSession_ServiceCallback, data);
                        });
}

} // namespace

UaStatus UaSession::beginAddNodes(ServiceSettings& serviceSettings, const UaAddNodesItems& items,
                                  OpcUa_UInt32 transactionId)
{
    // Enumerator and stack function have to name the same service. The enumerator's record sets
    // the completion type, and a wrong pair would have the response read as a type it is not. The
    // same goes for the three operations below.
    return beginNodeManagement(d, SessionService::AddNodes, serviceSettings, items, transactionId,
                               OpcUa_ClientApi_BeginAddNodes);
}

UaStatus UaSession::beginAddReferences(ServiceSettings& serviceSettings, const UaAddReferencesItems& items,
                                       OpcUa_UInt32 transactionId)
{
    return beginNodeManagement(d, SessionService::AddReferences, serviceSettings, items, transactionId,
                               OpcUa_ClientApi_BeginAddReferences);
}

UaStatus UaSession::beginDeleteNodes(ServiceSettings& serviceSettings, const UaDeleteNodesItems& items,
                                     OpcUa_UInt32 transactionId)
{
    return beginNodeManagement(d, SessionService::DeleteNodes, serviceSettings, items, transactionId,
                               OpcUa_ClientApi_BeginDeleteNodes);
}

UaStatus UaSession::beginDeleteReferences(ServiceSettings& serviceSettings, const UaDeleteReferencesItems& items,
                                          OpcUa_UInt32 transactionId)
{
    return beginNodeManagement(d, SessionService::DeleteReferences, serviceSettings, items, transactionId,
                               OpcUa_ClientApi_BeginDeleteReferences);
}

namespace {

// One history read: the details record built from the settings (borrowing their
// arrays, given back by detach after the stack encoded the request).
template <typename Fill, typename Detach>
UaStatus beginHistoryRead(UaSessionPrivate* d, SessionService service, OpcUa_EncodeableType* detailsType, Fill fill,
                          Detach detach,
                          OpcUa_TimestampsToReturn timestampsToReturn, OpcUa_Boolean releaseContinuationPoints,
                          ServiceSettings& serviceSettings, const UaHistoryReadValueIds& nodesToRead,
                          OpcUa_UInt32 transactionId)
{
    const OpcUa_UInt32 count = nodesToRead.length();
    const ServiceRecord& record = serviceRecord(service);
    const char* const method = record.beginMethod;
    traceServiceEntry(record, method, count, d->status().sessionNumber);
    OpcUa_RequestHeader header;
    OpcUa_RequestHeader_Initialize(&header);
    OpcUa_Channel channel = nullptr;
    UaStatus status;
    // Nothing but the header exists yet, so a refusal can return directly. From the next line on,
    // each path has to reach the cleanup at the end.
    if (!beginFrame(d, method, record.emptyText, count, serviceSettings, header, channel, status))
        return status;
    OpcUa_ExtensionObject details;
    OpcUa_ExtensionObject_Initialize(&details);
    void* body = nullptr;
    // A failure is not returned at once, because beginFrame has already counted the request. The
    // code is kept and returned from the lambda inside handOver, which then deletes the data, ends
    // the transaction and clears the header just as for a refusal by the stack.
    const OpcUa_StatusCode created = OpcUa_EncodeableObject_CreateExtension(detailsType, &details, &body);
    if (OpcUa_IsGood(created))
        fill(body);
    // The details and the node list are needed only during this call; the cleanup below relies on
    // the stack having encoded them when it returns.
    const UaStatus ret = handOver(d, method, record.beginFunction, false, record.responseType, transactionId,
                                  header,
                                  [&](UaCallbackData* data) {
                                      if (OpcUa_IsNotGood(created))
                                          return created;
                                      return OpcUa_ClientApi_BeginHistoryRead(
                                          channel, &header, &details, timestampsToReturn, releaseContinuationPoints,
                                          static_cast<OpcUa_Int32>(count), nodesToRead.rawData(),
                                          UaSession_ServiceCallback, data);
                                  });
    // Must come before the clear. The body may point to arrays of the caller's settings, and
    // OpcUa_ExtensionObject_Clear frees the body with all it points to. body is null when the
    // details could not be created.
    if (body != nullptr)
        detach(body);
    OpcUa_ExtensionObject_Clear(&details);
    return ret;
}

// One history update: a details record per entry in one block of extension objects.
template <typename TypeOf, typename Fill, typename Detach>
UaStatus beginHistoryUpdate(UaSessionPrivate* d, SessionService service, OpcUa_UInt32 count, TypeOf typeOf, Fill fill,
                            Detach detach, ServiceSettings& serviceSettings, OpcUa_UInt32 transactionId)
{
    const ServiceRecord& record = serviceRecord(service);
    const char* const method = record.beginMethod;
    traceServiceEntry(record, method, count, d->status().sessionNumber);
    OpcUa_RequestHeader header;
    OpcUa_RequestHeader_Initialize(&header);
    OpcUa_Channel channel = nullptr;
    UaStatus status;
    if (!beginFrame(d, method, record.emptyText, count, serviceSettings, header, channel, status))
        return status;
    // Each entry of an update has its own details, possibly of its own type, so the stack takes an
    // array of extension objects. When the allocation fails, the loops are skipped and
    // BadOutOfMemory takes the way through handOver, which ends the transaction.
    auto* details = static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject) * count));
    // Remembers the body of each entry for the cleanup; null marks an entry that got none and has
    // nothing to detach.
    std::vector<void*> bodies(count, nullptr);
    OpcUa_StatusCode created = details != nullptr ? OpcUa_Good : OpcUa_BadOutOfMemory;
    for (OpcUa_UInt32 i = 0; details != nullptr && i < count; ++i) {
        // Done for each element, even after an earlier one failed, because the cleanup clears them
        // all and must not meet raw memory. With 3 entries and a failure at index 1, entry 0 is
        // filled, entry 2 is only initialised, and its body stays null.
        OpcUa_ExtensionObject_Initialize(&details[i]);
        if (OpcUa_IsGood(created)) {
            created = OpcUa_EncodeableObject_CreateExtension(typeOf(i), &details[i], &bodies[i]);
            if (OpcUa_IsGood(created))
                fill(i, bodies[i]);
        }
    }
    const UaStatus ret = handOver(d, method, record.beginFunction, false, record.responseType, transactionId,
                                  header,
                                  [&](UaCallbackData* data) {
                                      // One failed entry holds back the whole request, so the
                                      // stack is never given a partly filled array.
                                      if (OpcUa_IsNotGood(created))
                                          return created;
                                      return OpcUa_ClientApi_BeginHistoryUpdate(channel, &header,
                                                                                static_cast<OpcUa_Int32>(count),
                                                                                details, UaSession_ServiceCallback,
                                                                                data);
                                  });
    // The order within each entry matters as it does for a read: the borrowed arrays are detached
    // first, then the extension object frees its body. The block itself can be freed only after
    // all its entries have been cleared.
    for (OpcUa_UInt32 i = 0; details != nullptr && i < count; ++i) {
        if (bodies[i] != nullptr)
            detach(bodies[i]);
        OpcUa_ExtensionObject_Clear(&details[i]);
    }
    OpcUa_Memory_Free(details);
    return ret;
}


} // namespace

UaStatus UaSession::beginHistoryReadRawModified(ServiceSettings& serviceSettings,
                                                const HistoryReadRawModifiedSettings& settings,
                                                const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId)
{
    // The details type has to fit the structure that fill writes into, since the body is passed as
    // an untyped pointer and the compiler cannot check it. settings is captured by reference,
    // which is enough because fill runs before this call returns.
    return beginHistoryRead(
        d, SessionService::HistoryReadRawModified, &OpcUa_ReadRawModifiedDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::none, settings.timestampsToReturn, settings.releaseContinuationPoints, serviceSettings, nodesToRead,
        transactionId);
}

UaStatus UaSession::beginHistoryReadProcessed(ServiceSettings& serviceSettings,
                                              const HistoryReadProcessedSettings& settings,
                                              const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId)
{
    // Passes a detach function of its own, which has to match the type of details: it gets the
    // same untyped body that fill has written.
    return beginHistoryRead(
        d, SessionService::HistoryReadProcessed, &OpcUa_ReadProcessedDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::detachProcessed,
        settings.timestampsToReturn, settings.releaseContinuationPoints, serviceSettings, nodesToRead, transactionId);
}

UaStatus UaSession::beginHistoryReadAtTime(ServiceSettings& serviceSettings, const HistoryReadAtTimeSettings& settings,
                                           const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId)
{
    // The overload of HistoryDetails::fill is chosen by the type of settings, so the enumerator,
    // the details type and the detach function are the parts to keep in step by hand.
    return beginHistoryRead(
        d, SessionService::HistoryReadAtTime, &OpcUa_ReadAtTimeDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::detachAtTime,
        settings.timestampsToReturn, settings.releaseContinuationPoints, serviceSettings, nodesToRead, transactionId);
}

UaStatus UaSession::beginHistoryReadEvent(ServiceSettings& serviceSettings, const HistoryReadEventSettings& settings,
                                          const UaHistoryReadValueIds& nodesToRead, OpcUa_UInt32 transactionId)
{
    // Its completion type leads historyReadCallback to the branch for events, which delivers
    // another kind of result than the three reads above.
    return beginHistoryRead(
        d, SessionService::HistoryReadEvent, &OpcUa_ReadEventDetails_EncodeableType,
        [&](void* body) { HistoryDetails::fill(settings, body); },
        HistoryDetails::none, settings.timestampsToReturn, settings.releaseContinuationPoints, serviceSettings, nodesToRead,
        transactionId);
}

UaStatus UaSession::beginHistoryUpdateData(ServiceSettings& serviceSettings, const UpdateDataDetails& entries,
                                           OpcUa_UInt32 transactionId)
{
    // Here the details type is asked for entry by entry, so that one request can mix entries of
    // different types; the other four updates use one fixed type. The detach function therefore
    // has to cope with each type that typeOf can return.
    return beginHistoryUpdate(
        d, SessionService::HistoryUpdateData, entries.length(),
        [&](OpcUa_UInt32 i) { return HistoryDetails::typeOf(entries[i]); },
        [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(entries[i], body); },
        HistoryDetails::detachUpdateData,
        serviceSettings, transactionId);
}

UaStatus UaSession::beginHistoryDeleteRawModified(ServiceSettings& serviceSettings,
                                                  const DeleteRawModifiedDetails& entries, OpcUa_UInt32 transactionId)
{
    // The lambda ignores its index because all entries have the same type. It exists only to fit
    // the shared function, which asks for a type per entry.
    return beginHistoryUpdate(
        d, SessionService::HistoryDeleteRawModified, entries.length(),
        [](OpcUa_UInt32) { return &OpcUa_DeleteRawModifiedDetails_EncodeableType; },
        [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(entries[i], body); },
        HistoryDetails::none, serviceSettings, transactionId);
}

UaStatus UaSession::beginHistoryDeleteAtTime(ServiceSettings& serviceSettings, const DeleteAtTimeDetails& entries,
                                             OpcUa_UInt32 transactionId)
{
    // Entry i of the list becomes element i of the request, so the results in the completion can
    // be matched to the entries by position.
    return beginHistoryUpdate(
        d, SessionService::HistoryDeleteAtTime, entries.length(),
        [](OpcUa_UInt32) { return &OpcUa_DeleteAtTimeDetails_EncodeableType; },
        [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(entries[i], body); },
        HistoryDetails::detachDeleteAtTime,
        serviceSettings, transactionId);
}

UaStatus UaSession::beginHistoryUpdateEvents(ServiceSettings& serviceSettings, const UpdateEventDetails& entries,
                                             OpcUa_UInt32 transactionId)
{
    // The fixed type and detachUpdateEvents belong together: the detach is run on each body
    // created with that type, also when the stack refused the request.
    return beginHistoryUpdate(
        d, SessionService::HistoryUpdateEvents, entries.length(),
        [](OpcUa_UInt32) { return &OpcUa_UpdateEventDetails_EncodeableType; },
        [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(entries[i], body); },
        HistoryDetails::detachUpdateEvents,
        serviceSettings, transactionId);
}

UaStatus UaSession::beginHistoryDeleteEvents(ServiceSettings& serviceSettings, const DeleteEventDetails& entries,
                                             OpcUa_UInt32 transactionId)
{
    // entries is borrowed for the length of the call, and the caller may release it once this
    // returns, whether or not the request was accepted.
    return beginHistoryUpdate(
        d, SessionService::HistoryDeleteEvents, entries.length(),
        [](OpcUa_UInt32) { return &OpcUa_DeleteEventDetails_EncodeableType; },
        [&](OpcUa_UInt32 i, void* body) { HistoryDetails::fill(entries[i], body); },
        HistoryDetails::detachDeleteEvents,
        serviceSettings, transactionId);
}

} // namespace UaClientSdk
