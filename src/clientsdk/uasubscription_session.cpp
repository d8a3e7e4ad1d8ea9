// The session's register of subscriptions: creating, deleting and taking over
// subscriptions, and deleting the objects still handed out when the session ends.

#include <clientsdk/uasession.h>

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasubscription.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"
#include "uasubscription_p.h"

#include <opcua_clientapi.h>
#include <uabase/uathreadpool.h>
#include <uastack/opcua_memory.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

namespace {

// One result and at most one diagnostic info for the one subscription of a
// request; the arrays are freed.
template <typename Element, typename Take>
void evaluateOne(const char* method, OpcUa_Int32 noOfResults, Element* results, OpcUa_Int32 noOfDiagnosticInfos,
                 OpcUa_DiagnosticInfo* diagnosticInfos, const OpcUa_ResponseHeader& header, UaStatus& status,
                 void (*clear)(Element*), Take take)
{
    // A response that already failed skips the evaluation, so its status stays as the caller set
    // it, but the arrays are still freed below.
    if (isGoodCode(status.statusCode())) {
        // A service that succeeded as a whole must still carry exactly one result: with 0 or 2
        // results the status turns from good to BadStructureMissing and take is not called.
        if (noOfResults == 1 && results != nullptr) {
            // take may turn the status bad from the single result. The diagnostic info is attached
            // afterwards, so it lands on the status that take left behind.
            take(results[0], status);
            if (noOfDiagnosticInfos == 1 && diagnosticInfos != nullptr) {
                status.setDiagnosticInfo(
                    UaDiagnosticInfo::create(&diagnosticInfos[0], header.NoOfStringTable, header.StringTable));
            } else if (!diagnosticInfosFit(noOfDiagnosticInfos, 1)) {
                LibT::traceError("Error: UaSession::%s - number of diagnostic infos does not match number of requests",
                                 method);
                // This can happen after take has already moved data out of the result, so a caller
                // has to drop what it took whenever the final status is not good.
                status = UaStatus(OpcUa_BadStructureMissing);
            }
        } else {
            LibT::traceError("Error: UaSession::%s - number of results does not match number of requests", method);
            status = UaStatus(OpcUa_BadStructureMissing);
        }
    }
    // All entries are cleared, also when their number was wrong. A null clear is for element types
    // that own no memory, such as plain status codes.
    for (OpcUa_Int32 i = 0; results != nullptr && clear != nullptr && i < noOfResults; ++i)
        clear(&results[i]);
    OpcUa_Memory_Free(results);
    freeDiagnosticInfos(noOfDiagnosticInfos, diagnosticInfos);
}

// The frame's checks, then the callback and the result pointer, then the count,
// the header and a null result; the session mutex stays held. False: status says why.
bool openSubscriptionCall(ServiceFrame& frame, ServiceSettings& serviceSettings, const void* callback,
                          UaSubscription** result, UaStatus& status)
{
    // On failure the preconditions have filled the status, and nothing has been started that the
    // caller would have to finish.
    if (!frame.preconditions(status, false, 0, nullptr))
        return false;
    // The caller's pointer is tested before it is written; a call refused up to here leaves the
    // value it points to as it was.
    if (callback == nullptr || result == nullptr) {
        LibT::traceProgramFlow("<-- UaSession::%s [ret=OpcUa_BadInvalidArgument] - passed pointer is invalid",
                               frame.method());
        status = UaStatus(OpcUa_BadInvalidArgument);
        return false;
    }
    // From here on the caller's result is null until the call has succeeded, so a failed service
    // call never leaves an old object pointer in it.
    frame.start(serviceSettings);
    *result = nullptr;
    return true;
}

// A CreateSubscription or TransferSubscriptions on its way, from before its request
// leaves (with the session's m_mutex held, so in the server session it is sent in)
// to its end: no lost deletion is made again meanwhile, since the server may be
// handing out one of those ids.
class IdCall
{
public:
    // The number of the server session is copied while the session mutex is held, before the
    // request leaves. Comparing it later shows whether a reconnection put another server session
    // in place while the call was out.
    explicit IdCall(PublishState& publish) : m_publish(publish), m_serverSession(publish.serverSession())
    {
        m_publish.idCallBegun();
    }
    ~IdCall() { end(); }
    IdCall(const IdCall&) = delete;
    IdCall& operator=(const IdCall&) = delete;

    // After the id was registered, or the call failed.
    void end()
    {
        // The flag makes end() repeatable: on success it runs after the registration, again before
        // the call finishes and once more in the destructor, yet idCallEnded must be told once for
        // each idCallBegun.
        if (!m_ended)
            m_publish.idCallEnded();
        m_ended = true;
    }
    // With the session's m_mutex held: the server session it was sent in is still
    // the current one (else what the server handed out went with it).
    bool inItsServerSession() const { return m_publish.isServerSession(m_serverSession); }

private:
    // Held by reference, so the publish state has to outlive this object.
    PublishState& m_publish;
    const OpcUa_UInt32 m_serverSession;
    bool m_ended = false;
};

} // namespace

// With m_mutex held, released and taken again around the callback: an entry
// already registered under the id is given up with BadUnexpectedError.
void UaSessionPrivate::replaceRegisteredSubscription(OpcUa_UInt32 subscriptionId, const char* method,
                                                     UaMutexGuard& guard)
{
    UaSubscriptionPrivate* old = m_publish.find(subscriptionId);
    if (old == nullptr)
        return;
    LibT::traceError("Error: UaSession::%s - server returned SubscriptionId (%u) of an existing subscription", method,
                     subscriptionId);
    // An extra reference keeps the old state alive through the callback: giving the entry up takes
    // it out of the register, and the application may delete its object once the mutex is
    // released.
    old->addRef();
    // The result says whether this call ended a valid subscription. Only then is the application
    // told and a transaction ended below, so an entry that was already invalid is not reported a
    // second time.
    const bool wasValid = giveUpSubscription(old, true);
    UaSubscriptionCallback* callback = nullptr;
    OpcUa_UInt32 handle = 0;
    {
        // Callback and handle are copied under the subscription's mutex, taken inside the
        // session's as the lock order demands, and the copies are used after both are released.
        UaMutexGuard subscriptionGuard(&old->m_mutex);
        callback = old->m_pCallback;
        handle = old->m_clientSubscriptionHandle;
    }
    // The application is called without the session mutex, so it may call back into the session.
    // The state may have changed by the time the mutex is retaken, which is why callers check the
    // server session again afterwards.
    guard.unlock();
    if (wasValid && callback != nullptr) {
        LibT::traceInterfaceCall("CALL SubscriptionCallback::subscriptionStatusChanged (OpcUa_BadUnexpectedError) "
                                 "[Session=%u][SubId=%u]",
                                 m_status.sessionNumber, subscriptionId);
        callback->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadUnexpectedError));
        LibT::traceInterfaceCall("DONE SubscriptionCallback::subscriptionStatusChanged");
    }
    // Ended only after the callback has returned: a deletion of the old object waits for this
    // transaction and so cannot finish while its application is still being told.
    if (wasValid)
        old->endTransaction();
    old->release();
    guard.relock(&m_mutex);
}

// With m_mutex held: into the map (its own reference), the list, the count and the set point.
void UaSessionPrivate::registerSubscription(UaSubscription* subscription)
{
    UaSubscriptionPrivate* s = subscription->d;
    OpcUa_UInt32 id = 0;
    {
        UaMutexGuard subscriptionGuard(&s->m_mutex);
        id = s->m_subscriptionId;
        // The time without a response counts from the registration; otherwise a new subscription
        // would look silent before its first message could arrive.
        s->m_lastHeard = UaClock::current()->now();
    }
    // The map's reference is separate from that of the handle object, so the state stays valid for
    // the publish handlers that find it by its id.
    s->addRef();
    m_publish.add(id, s, subscription);
    calculateSetPointPublishCount(false);
}

// Builds an object that no other thread knows yet, so its fields are set without the
// subscription's mutex. The subscription id is left to the caller, which must set it before
// registerSubscription uses it as the key. Until then a plain delete is enough to undo this.
UaSubscription* UaSessionPrivate::newSubscription(const SubscriptionSettings& settings,
                                                  UaSubscriptionCallback* callback,
                                                  OpcUa_UInt32 clientSubscriptionHandle,
                                                  OpcUa_Boolean publishingEnabled)
{
    UaSubscription* subscription = new UaSubscription(settings);
    UaSubscriptionPrivate* s = subscription->d;
    s->m_pSession = this;
    s->m_pCallback = callback;
    s->m_clientSubscriptionHandle = clientSubscriptionHandle;
    // OpcUa_Boolean is an integer type, so the comparison turns any value other than OpcUa_False,
    // for example 2, into true.
    s->m_publishingEnabled = publishingEnabled != OpcUa_False;
    return subscription;
}

// Takes the whole list in one hold of the session mutex and then waits for and deletes each object
// without it, since calls still running may need that mutex to end. The application's pointers to
// these objects are invalid afterwards.
void UaSessionPrivate::deleteListedSubscriptions()
{
    std::vector<UaSubscription*> list;
    {
        UaMutexGuard guard(&m_mutex);
        // An object that deleteSubscription has unlisted is not in this list. Both work under the
        // session mutex, so an object is deleted by one of the two and not by both.
        list = m_publish.takeObjects();
        // In the hold in which handlers enter a subscription they found: none enters
        // one from here on, and the wait below sees every one that did.
        for (UaSubscription* subscription : list) {
            if (subscription->d == nullptr)
                continue;
            UaMutexGuard subscriptionGuard(&subscription->d->m_mutex);
            subscription->d->m_isValid = false;
        }
    }
    for (UaSubscription* subscription : list) {
        // A timeout of 0 means no limit, so the delete below does not run before the last call or
        // callback has ended.
        if (subscription->d != nullptr)
            subscription->d->waitForTransactionCompletion(0);
        delete subscription;
    }
}

// Sends the request without the session mutex and registers the object only after the server has
// answered with an id. subscriptionSettings goes in with the requested values and comes back with
// those the server revised; ppSubscription is set only on success.
UaStatus UaSession::createSubscription(ServiceSettings& serviceSettings, UaSubscriptionCallback* pCallback,
                                       OpcUa_UInt32 clientSubscriptionHandle,
                                       SubscriptionSettings& subscriptionSettings, OpcUa_Boolean publishingEnabled,
                                       UaSubscription** ppSubscription)
{
    ServiceFrame frame(d, SessionService::CreateSubscription);
    const ServiceRecord& record = frame.record();
    UaStatus status;
    if (!openSubscriptionCall(frame, serviceSettings, pCallback, ppSubscription, status))
        return status;
    OpcUa_UInt32 maxNotifications = subscriptionSettings.maxNotificationsPerPublish;
    // With a server limit of 1000, a request for 0 or 5000 is sent as 1000 and one for 200 stays
    // 200. The caller's settings are not changed by this.
    if (maxNotifications == 0 || maxNotifications > d->serverLimits().maxArrayLength)
        maxNotifications = d->serverLimits().maxArrayLength;

    UaSubscription* subscription =
        d->newSubscription(subscriptionSettings, pCallback, clientSubscriptionHandle, publishingEnabled);
    UaSubscriptionPrivate* s = subscription->d;
    // Must begin before the mutex is released: from then on a reconnection could change the server
    // session, and a lost deletion could be sent again.
    IdCall idCall(d->publish());
    frame.unlock();

    OpcUa_UInt32 subscriptionId = 0;
    OpcUa_ResponseHeader& responseHeader = frame.responseHeader;
    frame.traceCall();
    // The three revised values are written over the requested ones: asking for an interval of 10
    // ms from a server that allows no less than 50 leaves 50 in subscriptionSettings.
    const OpcUa_StatusCode ret = OpcUa_ClientApi_CreateSubscription(
        frame.channel, &frame.requestHeader, subscriptionSettings.publishingInterval,
        subscriptionSettings.lifetimeCount, subscriptionSettings.maxKeepAliveCount, maxNotifications,
        publishingEnabled, subscriptionSettings.priority, &responseHeader, &subscriptionId,
        &subscriptionSettings.publishingInterval, &subscriptionSettings.lifetimeCount,
        &subscriptionSettings.maxKeepAliveCount);
    LibT::traceInterfaceCall("DONE %s [ret=0x%lx,status=0x%lx][SubId=%u]", record.stackFunction,
                             static_cast<unsigned long>(ret), static_cast<unsigned long>(responseHeader.ServiceResult),
                             subscriptionId);
    status = serviceStatus(ret, responseHeader);
    if (!isGoodCode(status.statusCode())) {
        // The object was never registered, so no handler can know it and there is nothing to wait
        // for.
        delete subscription;
    } else {
        {
            // The object was built from the requested values, so the revised ones are copied in
            // before it is registered and other threads can read them.
            UaMutexGuard subscriptionGuard(&s->m_mutex);
            s->m_subscriptionId = subscriptionId;
            s->m_publishingInterval = subscriptionSettings.publishingInterval;
            s->m_lifetimeCount = subscriptionSettings.lifetimeCount;
            s->m_maxKeepAliveCount = subscriptionSettings.maxKeepAliveCount;
        }
        UaMutexGuard& guard = frame.relock();
        // Only within the same server session does an equal id mean a clash. After a change, an
        // entry under this id belongs to the new server session and must be left alone.
        if (idCall.inItsServerSession())
            d->replaceRegisteredSubscription(subscriptionId, record.method, guard);
        // Checked a second time because replaceRegisteredSubscription may have released the mutex
        // for its callback, and a reconnection may have happened meanwhile.
        if (!idCall.inItsServerSession()) {
            LibT::traceError("Error: UaSession::%s - the server session changed while the call was on "
                             "its way",
                             record.method);
            guard.unlock();
            delete subscription;
            status = UaStatus(OpcUa_BadSubscriptionIdInvalid);
        } else {
            d->registerSubscription(subscription);
            // Ended after the registration and still under the mutex. Say the deletion of id 7 was
            // lost and the server has now handed out 7 again: ending earlier would let the old
            // deletion go out and remove the new subscription.
            idCall.end();
            *ppSubscription = subscription;
            guard.unlock();
        }
    }
    // Covers the paths that failed; after a registration it does nothing.
    idCall.end();
    d->finishServiceCall(serviceSettings, responseHeader, status);
    frame.end(status);
    return status;
}

namespace {

// The deletion of a subscription object whose calls outlast the wait: on a pool
// thread, or here when no pool thread takes it.
void deleteOnPool(UaSubscription* subscription)
{
    DeleteSubscriptionJob* job = new DeleteSubscriptionJob;
    job->m_pSubscription = subscription;
    // A job is needed because the caller's wait ran out; the pool thread goes on waiting in its
    // place. Once the pool has accepted the job, neither it nor the subscription may be touched
    // here.
    UaThreadPool* pool = UaSessionPrivate::callbackThreadPool();
    if (pool == nullptr || OpcUa_IsNotGood(pool->addJob(job, OpcUa_True, OpcUa_True))) {
        // No pool thread takes it: finish the deletion here, waiting as long as it takes.
        LibT::traceError("Error: UaSession::deleteSubscription - deletion job not accepted, waiting here");
        // The job's destructor does the remaining work: a job that was not executed still deletes
        // its subscription.
        delete job;
    }
}

} // namespace

// Works in a fixed order: unlist the object, give up its register entry, ask the server to delete
// it, then wait for running calls and delete the object. Past the argument checks the object is
// gone for the caller and its pointer is null, even when the server reports an error.
UaStatus UaSession::deleteSubscription(ServiceSettings& serviceSettings, UaSubscription** ppSubscription,
                                       OpcUa_Int32 waitTimeForTransactionCompletion)
{
    LibT::traceProgramFlow("--> UaSession::deleteSubscription [Session=%u]", d->status().sessionNumber);
    UaMutexGuard guard(&d->mutex());
    if (!d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::deleteSubscription [ret=OpcUa_BadConnectionClosed] - Server not "
                               "connected");
        return UaStatus(OpcUa_BadConnectionClosed);
    }
    notifySynchronousCall("UaSession", "deleteSubscription");
    if (ppSubscription == nullptr || *ppSubscription == nullptr) {
        LibT::traceProgramFlow("<-- UaSession::deleteSubscription [ret=OpcUa_BadInvalidArgument] - passed pointer is "
                               "invalid");
        return UaStatus(OpcUa_BadInvalidArgument);
    }
    UaSubscription* subscription = *ppSubscription;
    // Only objects of this session are looked into: another pointer may be stale.
    if (!d->publish().lists(subscription)) {
        LibT::traceError("<-- UaSession::deleteSubscription [ret=OpcUa_BadInvalidArgument] - Subscription pointer not "
                         "valid for this UaSession object");
        return UaStatus(OpcUa_BadInvalidArgument);
    }
    UaSubscriptionPrivate* s = subscription->d;
    if (s == nullptr) {
        LibT::traceProgramFlow("<-- UaSession::deleteSubscription [ret=OpcUa_BadInvalidArgument] - internal pointer "
                               "of passed subscription is invalid");
        return UaStatus(OpcUa_BadInvalidArgument);
    }
    // Unlisting in the same hold as the check makes a second call with the same pointer fail
    // there, and keeps the end of the session from deleting the object too.
    d->publish().unlist(subscription);
    // Counts this call as running while the mutex is released for the service; it is taken back
    // after the relock.
    ++d->calls().transactionCount;

    // Out of the register; from now on no notification reaches the application.
    OpcUa_UInt32 subscriptionId = 0;
    bool wasValid = false;
    {
        UaMutexGuard subscriptionGuard(&s->m_mutex);
        subscriptionId = s->m_subscriptionId;
        // Read before the entry is given up. A subscription that was already invalid sends no
        // request; only the local object is removed.
        wasValid = s->m_isValid;
    }
    d->giveUpSubscription(s);
    // Remembered together with the id, because an id means something only in the server session
    // that issued it.
    const OpcUa_UInt32 serverSession = d->publish().serverSession();

    UaStatus status;
    // Not sent: the server keeps it until it is asked again.
    if (wasValid && !d->calls().channelConnected)
        d->publish().deletionLost(subscriptionId, serverSession);
    if (wasValid && d->calls().channelConnected) {
        OpcUa_RequestHeader requestHeader;
        OpcUa_ResponseHeader responseHeader;
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader_Initialize(&responseHeader);
        d->calls().fillRequestHeader(serviceSettings, requestHeader);
        // Channel and header are filled under the mutex, since the request itself is sent without
        // it.
        const OpcUa_Channel channel = d->calls().hChannel;
        guard.unlock();

        OpcUa_Int32 noOfResults = 0;
        OpcUa_StatusCode* results = nullptr;
        OpcUa_Int32 noOfDiagnosticInfos = 0;
        OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
        const ServiceRecord& record = serviceRecord(SessionService::DeleteSubscription);
        char subscriptionText[24];
        std::snprintf(subscriptionText, sizeof(subscriptionText), " [SubId=%u]", subscriptionId);
        traceStackCall(record, d->status().sessionNumber, subscriptionText);
        const OpcUa_StatusCode ret =
            OpcUa_ClientApi_DeleteSubscriptions(channel, &requestHeader, 1, &subscriptionId, &responseHeader,
                                                &noOfResults, &results, &noOfDiagnosticInfos, &diagnosticInfos);
        traceStackDone(record, ret, responseHeader);
        status = serviceStatus(ret, responseHeader);
        // Without an answer it is unknown whether the server deleted the subscription, so the id
        // is noted and deleteLostSubscriptions asks again.
        if (isAnswerLost(status.statusCode()))
            d->publish().deletionLost(subscriptionId, serverSession);
        evaluateOne<OpcUa_StatusCode>(record.method, noOfResults, results, noOfDiagnosticInfos,
                                      diagnosticInfos, responseHeader, status, nullptr,
                                      [](OpcUa_StatusCode result, UaStatus& st) {
                                          // Only a bad result replaces the status; an uncertain
                                          // one counts as deleted.
                                          if (OpcUa_IsBad(result))
                                              st = UaStatus(result);
                                      });
        d->finishServiceCall(serviceSettings, responseHeader, status);
        OpcUa_RequestHeader_Clear(&requestHeader);
        OpcUa_ResponseHeader_Clear(&responseHeader);
        guard.relock(&d->mutex());
    }
    // The test keeps the count from dropping below zero, should it have been reset while the mutex
    // was free.
    if (d->calls().transactionCount > 0)
        --d->calls().transactionCount;
    // Done after the call, so that acknowledgements queued while the request was out are dropped
    // too.
    d->publish().forgetAcknowledgements(subscriptionId);
    guard.unlock();
    *ppSubscription = nullptr;

    // Waits without the session mutex, which the running calls may need. A time of 0 waits without
    // limit, so a caller inside a callback of this same subscription has to pass a value above 0:
    // that callback counts as running until it returns.
    if (s->waitForTransactionCompletion(waitTimeForTransactionCompletion)) {
        delete subscription;
    } else {
        // The status now speaks of the object, which a job deletes later, and no longer of the
        // server's answer.
        status = UaStatus(OpcUa_GoodCompletesAsynchronously);
        deleteOnPool(subscription);
    }
    LibT::traceProgramFlow("<-- UaSession::deleteSubscription [ret=0x%lx]",
                           static_cast<unsigned long>(status.statusCode()));
    return status;
}

// Asks again for deletions whose request was not sent or whose answer was lost, all in one
// request. Once beginLostDeletions has returned ids, each way out must call endLostDeletions with
// the ids that are settled.
void UaSessionPrivate::deleteLostSubscriptions()
{
    OpcUa_UInt32 serverSession = 0;
    std::vector<OpcUa_UInt32> ids = m_publish.beginLostDeletions(serverSession);
    if (ids.empty())
        return;
    UaMutexGuard guard(&m_mutex);
    // Not to a later server session: it may have handed those ids out again.
    if (!m_status.connected || !m_calls.channelConnected || !m_publish.isServerSession(serverSession)) {
        guard.unlock();
        // The empty list says that none of the ids was settled by this attempt.
        m_publish.endLostDeletions({}, serverSession);
        return;
    }
    OpcUa_RequestHeader requestHeader;
    OpcUa_ResponseHeader responseHeader;
    OpcUa_RequestHeader_Initialize(&requestHeader);
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    ServiceSettings settings;
    m_calls.fillRequestHeader(settings, requestHeader);
    // Set after the header was filled, so that the session's internal timeout replaces the one
    // from the default settings.
    requestHeader.TimeoutHint = m_settings.internalServiceCallTimeout;
    const OpcUa_Channel channel = m_calls.hChannel;
    guard.unlock();

    OpcUa_Int32 noOfResults = 0;
    OpcUa_StatusCode* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
    const ServiceRecord& record = serviceRecord(SessionService::DeleteSubscription);
    std::string suffix = " [SubId=";
    // Ids 4 and 9 give the trace text " [SubId=4,9]".
    for (std::size_t i = 0; i < ids.size(); ++i)
        suffix += (i == 0 ? "" : ",") + std::to_string(ids[i]);
    suffix += "]";
    traceStackCall(record, m_status.sessionNumber, suffix.c_str());
    const OpcUa_StatusCode ret = OpcUa_ClientApi_DeleteSubscriptions(
        channel, &requestHeader, static_cast<OpcUa_Int32>(ids.size()), ids.data(), &responseHeader, &noOfResults,
        &results, &noOfDiagnosticInfos, &diagnosticInfos);
    traceStackDone(record, ret, responseHeader);
    const OpcUa_StatusCode status = serviceStatus(ret, responseHeader).statusCode();
    // Whatever else the server said, it has heard of them: only a lost answer asks again.
    if (isAnswerLost(status))
        ids.clear();
    else if (!isGoodCode(status))
        LibT::traceError("Error: UaSessionPrivate::deleteLostSubscriptions - DeleteSubscriptions failed [ret=0x%lx]",
                         static_cast<unsigned long>(status));
    m_publish.endLostDeletions(ids, serverSession);
    freeDiagnosticInfos(noOfDiagnosticInfos, diagnosticInfos);
    OpcUa_Memory_Free(results);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);
}

// Takes over a subscription that exists on the server. The response carries no revised intervals
// or counts, so the new object relies on the values in subscriptionSettings, which should be those
// the subscription really runs with.
UaStatus UaSession::transferSubscription(ServiceSettings& serviceSettings, UaSubscriptionCallback* pCallback,
                                         OpcUa_UInt32 clientSubscriptionHandle, OpcUa_UInt32 subscriptionId,
                                         const SubscriptionSettings& subscriptionSettings,
                                         OpcUa_Boolean publishingEnabled, OpcUa_Boolean sendInitialValues,
                                         UaSubscription** ppSubscription, UaUInt32Array& availableSequenceNumbers)
{
    ServiceFrame frame(d, SessionService::TransferSubscription);
    const ServiceRecord& record = frame.record();
    UaStatus status;
    if (!openSubscriptionCall(frame, serviceSettings, pCallback, ppSubscription, status))
        return status;
    // Cleared only once the call has been opened; a call refused before that leaves the array
    // unchanged.
    availableSequenceNumbers.clear();
    IdCall idCall(d->publish());
    frame.unlock();

    OpcUa_Int32 noOfResults = 0;
    OpcUa_TransferResult* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
    OpcUa_ResponseHeader& responseHeader = frame.responseHeader;
    frame.traceCall();
    const OpcUa_StatusCode ret = OpcUa_ClientApi_TransferSubscriptions(
        frame.channel, &frame.requestHeader, 1, &subscriptionId, sendInitialValues, &responseHeader, &noOfResults,
        &results, &noOfDiagnosticInfos, &diagnosticInfos);
    frame.traceDone(ret);
    status = serviceStatus(ret, responseHeader);
    evaluateOne<OpcUa_TransferResult>(record.method, noOfResults, results, noOfDiagnosticInfos,
                                      diagnosticInfos, responseHeader, status, OpcUa_TransferResult_Clear,
                                      [&](OpcUa_TransferResult& result, UaStatus& st) {
                                          if (OpcUa_IsBad(result.StatusCode)) {
                                              st = UaStatus(result.StatusCode);
                                              return;
                                          }
                                          // The array changes owner here without a copy. The
                                          // result's pointer and count are then reset, because
                                          // evaluateOne clears the result right after and would
                                          // otherwise free memory that availableSequenceNumbers
                                          // now holds.
                                          availableSequenceNumbers.attach(result.NoOfAvailableSequenceNumbers,
                                                                          result.AvailableSequenceNumbers);
                                          result.AvailableSequenceNumbers = nullptr;
                                          result.NoOfAvailableSequenceNumbers = 0;
                                      });
    if (isGoodCode(status.statusCode())) {
        // publishingEnabled is only recorded in the object; the transfer request does not carry
        // it, so it does not change the state on the server.
        UaSubscription* subscription =
            d->newSubscription(subscriptionSettings, pCallback, clientSubscriptionHandle, publishingEnabled);
        // Set without the subscription's mutex, as the object is not registered yet.
        subscription->d->m_subscriptionId = subscriptionId;
        UaMutexGuard& guard = frame.relock();
        // An id this session already holds belongs to an entry the server no
        // longer has apart from this one: give it up as create does.
        if (idCall.inItsServerSession())
            d->replaceRegisteredSubscription(subscriptionId, record.method, guard);
        if (!idCall.inItsServerSession()) {
            LibT::traceError("Error: UaSession::%s - the server session changed while the call was on "
                             "its way",
                             record.method);
            guard.unlock();
            delete subscription;
            // The numbers belong to a subscription that went with the old server session, so the
            // caller must not ask for those messages again.
            availableSequenceNumbers.clear();
            status = UaStatus(OpcUa_BadSubscriptionIdInvalid);
        } else {
            d->registerSubscription(subscription);
            idCall.end();
            guard.unlock();
            *ppSubscription = subscription;
        }
    } else {
        // Needed although a bad result attaches nothing: the numbers may have been taken before a
        // wrong count of diagnostic infos made the call fail.
        availableSequenceNumbers.clear();
    }
    idCall.end();
    d->finishServiceCall(serviceSettings, responseHeader, status);
    frame.end(status);
    return status;
}

} // namespace UaClientSdk
