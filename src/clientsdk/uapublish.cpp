// The session's publish loop: how many Publish requests to keep outstanding,
// sending them with the due acknowledgements, and handling each response with
// its sequence, gap and ordering rules.
//
// What keeps each thing a handler uses alive, and in order:
// - The session: the handler count (PublishState::inFlight) that its end waits
//   for. Every handler (publishCallback, dropPublishResponse) drops it as the last
//   thing it does; nothing of the session is touched after that, not even its mutex.
// - A subscription: the reference findReferenced or referencedSubscriptions took,
//   released once the handler is done with it.
// - A response: its job's, until a subscription's queue takes it over (ready),
//   which frees it in its turn.
// - The order of one subscription: its turn (m_publishTurnTaken). Data messages and
//   republished ones reach the application in it; a keep-alive is compared with
//   the last number only when nothing of its subscription waits for the turn.
// - The server session: each Publish request carries the number of the server
//   session it was sent in, and the round its count belongs to. The answer of an
//   earlier one is queued nowhere, acknowledges nothing, reaches no subscription,
//   counts no request off and changes no status; lost deletions carry it too. The
//   state kept per server session, and where it crosses threads: uapublishstate_p.h.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"
#include "uasessionasync_p.h"
#include "uasubscription_p.h"

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uadatetime.h>
#include <uabase/uastatuscode.h>
#include <uabase/uavariant.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_memory.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

namespace UaClientSdk {

using namespace ServiceFrameDetail;

namespace {

const OpcUa_UInt32 kMaxSequenceJump = 10000;

// Forward distance from a to b; the wrap from 4294967295 goes to 1, skipping 0.
OpcUa_UInt32 sequenceDistance(OpcUa_UInt32 a, OpcUa_UInt32 b)
{
    return b >= a ? b - a : b - a - 1;
}

OpcUa_UInt32 nextSequence(OpcUa_UInt32 last)
{
    return last == 0xFFFFFFFFu ? 1u : last + 1u;
}

// N against the last number L. A repeat or an older number is stale; a jump over
// the limit is unexpected but taken; a smaller step past L + 1 is a gap.
enum class Sequence { Next, Gap, Jump, Stale };

Sequence classify(OpcUa_UInt32 last, OpcUa_UInt32 number)
{
    if (last == 0)
        return Sequence::Next;
    const OpcUa_UInt32 distance = sequenceDistance(last, number);
    if (distance == 0 || distance >= 0x80000000u)
        return Sequence::Stale;
    if (distance > kMaxSequenceJump)
        return Sequence::Jump;
    return distance == 1 ? Sequence::Next : Sequence::Gap;
}

// Counts an application callback of the subscription; false when it was given up.
bool enterSubscription(UaSubscriptionPrivate* s)
{
    UaMutexGuard guard(&s->m_mutex);
    ++s->m_transactionCount;
    return s->m_isValid;
}

void leaveSubscription(UaSubscriptionPrivate* s)
{
    UaMutexGuard guard(&s->m_mutex);
    if (s->m_transactionCount > 0)
        --s->m_transactionCount;
}

// The procedure named in the error lines: publishCallback or doRepublishAfterReconnect.
void notValidLine(const char* procedure = "publishCallback")
{
    LibT::traceError("Error: UaSessionPrivate::%s - Subscription not longer valid", procedure);
}

void reportGap(UaSubscriptionPrivate* s, OpcUa_UInt32 last, OpcUa_UInt32 number)
{
    LibT::traceWarning("Warning: Notifications missing, lastSequenceNumber=%u newSequenceNumber=%u", last, number);
    if (enterSubscription(s)) {
        LibT::traceInterfaceCall("CALL SubscriptionCallback::notificationsMissing");
        s->m_pCallback->notificationsMissing(s->m_clientSubscriptionHandle, last, number);
        LibT::traceInterfaceCall("DONE SubscriptionCallback::notificationsMissing");
    } else {
        notValidLine();
    }
    leaveSubscription(s);
}

const void* decodedNotification(const OpcUa_ExtensionObject& body, OpcUa_UInt32& typeId)
{
    const OpcUa_EncodeableType* type = body.Body.EncodeableObject.Type;
    if (body.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || type == nullptr ||
        body.Body.EncodeableObject.Object == nullptr)
        return nullptr;
    typeId = type->TypeId;
    return body.Body.EncodeableObject.Object;
}

// Each notification of a message to the subscription's callback; dataLines: the
// values are traced at level Data.
void deliverNotifications(UaSubscriptionPrivate* s, OpcUa_UInt32 subscriptionId, OpcUa_NotificationMessage& message,
                          OpcUa_ResponseHeader& header, const char* procedure, bool dataLines)
{
    for (OpcUa_Int32 i = 0; i < message.NoOfNotificationData && message.NotificationData != nullptr; ++i) {
        OpcUa_UInt32 typeId = 0;
        void* body = const_cast<void*>(decodedNotification(message.NotificationData[i], typeId));
        if (body == nullptr) {
            LibT::traceError("Error: UaSessionPrivate::%s - Server sent invalid extension object for notification",
                             procedure);
            continue;
        }
        if (typeId == OpcUaId_DataChangeNotification) {
            auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
            LibT::traceInterfaceCall(
                "Received DataChangeNotification with SubscriptionId=%u SequenceNumber=%u NoOfMonitoredItems=%d",
                subscriptionId, message.SequenceNumber, static_cast<int>(data->NoOfMonitoredItems));
            UaMonitoredItemNotifications items;
            UaDiagnosticInfos infos;
            if (data->NoOfMonitoredItems > 0 && data->MonitoredItems != nullptr)
                items.attach(data->NoOfMonitoredItems, data->MonitoredItems);
            data->MonitoredItems = nullptr;
            data->NoOfMonitoredItems = 0;
            if (data->NoOfDiagnosticInfos > 0 && data->DiagnosticInfos != nullptr)
                infos.attach(data->NoOfDiagnosticInfos, data->DiagnosticInfos);
            data->DiagnosticInfos = nullptr;
            data->NoOfDiagnosticInfos = 0;
            if (header.NoOfStringTable > 0 && header.StringTable != nullptr)
                infos.attachStringTable(header.NoOfStringTable, header.StringTable);
            if (enterSubscription(s)) {
                if (dataLines && LibT::isTraceActive() && UaTrace::getTraceLevel() >= UaTrace::Data) {
                    LibT::traceData("Publish data notification contains %d data values",
                                    static_cast<int>(items.length()));
                    for (OpcUa_UInt32 k = 0; k < items.length(); ++k) {
                        if (OpcUa_IsBad(items[k].Value.StatusCode))
                            LibT::traceData("  Value[%d] CH=%d bad StatusCode=0x%lx", static_cast<int>(k),
                                            static_cast<int>(items[k].ClientHandle),
                                            static_cast<unsigned long>(items[k].Value.StatusCode));
                        else
                            LibT::traceData("  Value[%d] CH=%d Value=%s Status=0x%lx", static_cast<int>(k),
                                            static_cast<int>(items[k].ClientHandle),
                                            UaVariant(items[k].Value.Value).toString().toUtf8(),
                                            static_cast<unsigned long>(items[k].Value.StatusCode));
                    }
                }
                LibT::traceInterfaceCall("CALL SubscriptionCallback::dataChange with %d data notifications",
                                         static_cast<int>(items.length()));
                s->m_pCallback->dataChange(s->m_clientSubscriptionHandle, items, infos);
                LibT::traceInterfaceCall("DONE SubscriptionCallback::dataChange");
            } else {
                notValidLine(procedure);
            }
            leaveSubscription(s);
            infos.detachStringTable();
            // Back into the notification: the response's release frees them with
            // the rest of the message, in one pass that does not empty each element.
            data->NoOfMonitoredItems = static_cast<OpcUa_Int32>(items.length());
            data->MonitoredItems = items.detach();
            data->NoOfDiagnosticInfos = static_cast<OpcUa_Int32>(infos.length());
            data->DiagnosticInfos = infos.detach();
        } else if (typeId == OpcUaId_EventNotificationList) {
            auto* events = static_cast<OpcUa_EventNotificationList*>(body);
            LibT::traceInterfaceCall(
                "Received EventNotificationList with SubscriptionId=%u SequenceNumber=%u NoOfEvents=%d",
                subscriptionId, message.SequenceNumber, static_cast<int>(events->NoOfEvents));
            UaEventFieldLists fields;
            if (events->NoOfEvents > 0 && events->Events != nullptr)
                fields.attach(events->NoOfEvents, events->Events);
            events->Events = nullptr;
            events->NoOfEvents = 0;
            if (enterSubscription(s)) {
                LibT::traceInterfaceCall("CALL SubscriptionCallback::newEvents");
                s->m_pCallback->newEvents(s->m_clientSubscriptionHandle, fields);
                LibT::traceInterfaceCall("DONE SubscriptionCallback::newEvents");
            } else {
                notValidLine(procedure);
            }
            leaveSubscription(s);
        } else if (typeId == OpcUaId_StatusChangeNotification) {
            auto* change = static_cast<OpcUa_StatusChangeNotification*>(body);
            LibT::traceInterfaceCall("Received StatusChangeNotification with SubscriptionId=%u SequenceNumber=%u",
                                     subscriptionId, message.SequenceNumber);
            if (enterSubscription(s)) {
                LibT::traceInterfaceCall("CALL SubscriptionCallback::subscriptionStatusChanged (StatusCode=0x%lx)"
                                         "[SubId=%u]",
                                         static_cast<unsigned long>(change->Status), subscriptionId);
                s->m_pCallback->subscriptionStatusChanged(s->m_clientSubscriptionHandle, UaStatus(change->Status));
                LibT::traceInterfaceCall("DONE SubscriptionCallback::subscriptionStatusChanged");
            } else {
                notValidLine(procedure);
            }
            leaveSubscription(s);
        } else {
            LibT::traceError("Error: UaSessionPrivate::%s - Server sent unknown extension object (ID=%d) for "
                             "notification",
                             procedure, static_cast<int>(typeId));
        }
    }
}

} // namespace

void UaSessionPrivate::calculateSetPointPublishCount(bool tooManyPublish)
{
    wakeMonitor(); // it acts on the new set point once the caller lets go of m_mutex
    m_publish.calculateSetPoint(tooManyPublish, m_endpoint.urlInUse.like("http%"));
}

void UaSessionPrivate::sendPublishRequests(bool anyStatus, bool justOne, bool fromHandler)
{
    UaMutexGuard guard(&m_mutex);
    while (m_publish.belowSetPoint()) {
        if ((m_status.serverStatus != UaClient::Connected && !anyStatus) || !m_status.connected || !m_calls.channelConnected)
            break;
        OpcUa_RequestHeader header;
        OpcUa_RequestHeader_Initialize(&header);
        // The defaults, made once and kept to the end (never destroyed, so no exit
        // handler meets them); the header borrows the token, which the stack has
        // encoded before the begin call returns.
        static const ServiceSettings& settings = *new ServiceSettings;
        std::shared_ptr<const UaNodeId> token;
        m_calls.fillRequestHeader(settings, header, &token);
        const ServiceRecord& record = serviceRecord(SessionService::Publish);
        UaCallbackDataPublish* data = new UaCallbackDataPublish;
        data->session = this;
        data->serviceType = record.responseType;
        data->acknowledgements = m_publish.requestSent(&data->serverSession, &data->round);
        data->activation = m_publish.endedActivations();
        header.TimeoutHint = m_settings.publishTimeout;
        const OpcUa_Channel channel = m_calls.hChannel;
        const OpcUa_UInt32 sessionNumber = m_status.sessionNumber;
        guard.unlock();

        const OpcUa_Int32 count = static_cast<OpcUa_Int32>(data->acknowledgements.size());
        OpcUa_SubscriptionAcknowledgement* acks = nullptr;
        if (count > 0) {
            acks = static_cast<OpcUa_SubscriptionAcknowledgement*>(
                OpcUa_Memory_Alloc(sizeof(OpcUa_SubscriptionAcknowledgement) * static_cast<std::size_t>(count)));
            if (acks != nullptr)
                std::copy(data->acknowledgements.begin(), data->acknowledgements.end(), acks);
        }

        LibT::traceInterfaceCall("CALL %s [Session=%u]", record.beginFunction, sessionNumber);
        const OpcUa_StatusCode ret =
            acks == nullptr && count > 0
                ? OpcUa_BadOutOfMemory
                : OpcUa_ClientApi_BeginPublish(channel, &header, count, acks, UaSession_ServiceCallback, data);
        traceBeginDone(record, ret);
        OpcUa_Memory_Free(acks);
        SessionCalls::releaseToken(header, token);
        OpcUa_RequestHeader_Clear(&header);
        guard.relock(&m_mutex);
        if (OpcUa_IsGood(ret)) {
            if (justOne)
                break;
            continue;
        }
        m_publish.requestRefused(data->acknowledgements, data->serverSession, data->round);
        delete data;
        if (fromHandler)
            break;
        if (m_status.connectionLost()) {
            wakeMonitor();
            UaSessionCallback* callback = m_status.callback;
            const OpcUa_UInt32 connectionId = m_settings.clientConnectionId;
            guard.unlock();
            if (callback != nullptr) {
                LibT::traceInterfaceCall(
                    "CALL SessionCallback::connectionStatusChanged (ConnectionErrorApiReconnect) [Session=%u]",
                    sessionNumber);
                callback->connectionStatusChanged(connectionId, UaClient::ConnectionErrorApiReconnect);
                LibT::traceInterfaceCall("DONE SessionCallback::connectionStatusChanged");
            }
        }
        break;
    }
    if (!fromHandler)
        return;
    // A failure or a shortfall is the monitor's to retry and report.
    const bool shortfall = m_publish.belowSetPoint();
    guard.unlock();
    if (shortfall)
        wakeMonitor();
}

namespace {

std::atomic<PublishHandlerHook> g_publishHandlerHook{nullptr};

void publishHandlerPoint(PublishHandlerPoint point, const OpcUa_PublishResponse* response)
{
    if (PublishHandlerHook hook = g_publishHandlerHook.load(std::memory_order_acquire))
        hook(point, response);
}

void freeResponse(OpcUa_PublishResponse* response)
{
    OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, reinterpret_cast<OpcUa_Void**>(&response));
}

// With the turn taken: the ready responses at the head of the queue, each
// delivered (or dropped) and freed, until none is ready; then the turn is free.
template <typename Each> void drainQueue(UaSubscriptionPrivate* s, Each each)
{
    for (;;) {
        OpcUa_PublishResponse* next = nullptr;
        {
            UaMutexGuard sg(&s->m_mutex);
            if (s->m_publishQueue.empty() || !s->m_publishQueue.front().ready) {
                s->m_publishTurnTaken = false;
                return;
            }
            next = s->m_publishQueue.front().response;
            s->m_publishQueue.pop_front();
        }
        each(next);
        freeResponse(next);
    }
}

// A queued response whose handler ends without delivering it: out of its queue.
// When that frees the turn for responses ready behind it, they are delivered
// here (deliver) or dropped, so none stays behind a response that is gone.
template <typename Deliver>
void abandonTurn(PublishState& publish, const OpcUa_PublishResponse* response, Deliver deliver)
{
    UaSubscriptionPrivate* s = publish.findReferenced(response->SubscriptionId);
    if (s == nullptr)
        return; // its queue ended with it
    bool drain = false;
    {
        UaMutexGuard sg(&s->m_mutex);
        std::deque<UaSubscriptionPrivate::QueuedResponse>& queue = s->m_publishQueue;
        auto pos = std::find_if(queue.begin(), queue.end(),
                                [response](const UaSubscriptionPrivate::QueuedResponse& q) {
                                    return q.response == response;
                                });
        if (pos != queue.end()) {
            const bool first = pos == queue.begin();
            queue.erase(pos);
            if (first && !s->m_publishTurnTaken && !queue.empty() && queue.front().ready) {
                s->m_publishTurnTaken = true;
                drain = true;
            }
        }
    }
    if (drain)
        drainQueue(s, [&](OpcUa_PublishResponse* next) { deliver(s, next); });
    s->release();
}

} // namespace

void setPublishHandlerHook(PublishHandlerHook hook)
{
    g_publishHandlerHook.store(hook, std::memory_order_release);
}

void UaSessionPrivate::enqueuePublishResponse(OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession)
{
    if (!isGoodCode(response->ResponseHeader.ServiceResult) || response->NotificationMessage.NoOfNotificationData < 1)
        return;
    m_publish.queueResponse(response, serverSession);
}

void UaSessionPrivate::dropPublishResponse(const OpcUa_PublishResponse* response, OpcUa_UInt32 round)
{
    publishHandlerPoint(PublishHandlerPoint::Begin, response);
    m_publish.answered(round);
    // No pool thread runs what is ready behind it: the pool is going.
    if (response != nullptr)
        abandonTurn(m_publish, response, [](UaSubscriptionPrivate*, OpcUa_PublishResponse* next) {
            LibT::traceError("Error: SessionCallback - notification message dropped [SubId=%u SequenceNumber=%u]",
                             next->SubscriptionId, next->NotificationMessage.SequenceNumber);
        });
    // Last: it lets the session go.
    m_publish.handlerDone();
    publishHandlerPoint(PublishHandlerPoint::Done, nullptr);
}

namespace {

// Steps of the publish handler.

// A response the server failed: what it means for the loop, then its line. One of
// an earlier server session says nothing of this one.
void publishFailed(UaSessionPrivate* d, OpcUa_StatusCode serviceResult, bool sentBeforeActivation,
                   bool earlierServerSession, OpcUa_UInt32 round)
{
    UaMutexGuard guard(&d->mutex());
    guard.unlock();
    if (earlierServerSession) {
        guard.relock(&d->mutex());
        d->publish().answered(round);
        d->wakeMonitor(); // to send the next one
    } else if (serviceResult == OpcUa_BadNoSubscription) {
        d->checkSubscriptions();
        guard.relock(&d->mutex());
        d->publish().answered(round);
        d->wakeMonitor();
        d->publish().clearAcknowledgements();
    } else if (serviceResult == OpcUa_BadTooManyPublishRequests) {
        guard.relock(&d->mutex());
        d->publish().answered(round);
        d->calculateSetPointPublishCount(true);
    } else {
        UaClock::current()->sleep(10);
        guard.relock(&d->mutex());
        d->publish().answered(round);
        d->wakeMonitor();
        // A failed Publish is the first sign of a lost server: the watchdog looks now.
        if (!sentBeforeActivation)
            d->monitor().checkNow = true;
    }
    guard.unlock();
    // The Publish still outstanding when the last subscription went is answered
    // so; that is the expected end of the loop, not a failure.
    // A server may answer the requests it holds when the session is activated
    // again (a change of user): the new requests replace them.
    if (earlierServerSession)
        LibT::traceInfo("Publish of an earlier server session ended [status=0x%lx]",
                        static_cast<unsigned long>(serviceResult));
    else if (serviceResult == OpcUa_BadNoSubscription)
        LibT::traceInfo("Publish ended: no subscription [status=0x%lx]", static_cast<unsigned long>(serviceResult));
    else if (sentBeforeActivation)
        LibT::traceInfo("Publish ended by the session's activation [status=0x%lx]",
                        static_cast<unsigned long>(serviceResult));
    else
        LibT::traceError("Error: Publish failed [status=0x%lx]", static_cast<unsigned long>(serviceResult));
}

// The message's lines at trace level Data.
void traceNotificationMessage(const OpcUa_PublishResponse* response)
{
    if (!(LibT::isTraceActive() && UaTrace::getTraceLevel() >= UaTrace::Data))
        return;
    const OpcUa_NotificationMessage& message = response->NotificationMessage;
    LibT::traceData("Notification SequenceNo=%u NoNotificationData=%i PublishTime=%s", message.SequenceNumber,
                    static_cast<int>(message.NoOfNotificationData),
                    UaDateTime(message.PublishTime).toString().toUtf8());
    std::string available;
    for (OpcUa_Int32 i = 0; i < response->NoOfAvailableSequenceNumbers && i < 16; ++i)
        available += std::to_string(response->AvailableSequenceNumbers[i]) + " ";
    if (response->NoOfAvailableSequenceNumbers > 16)
        available += "...";
    LibT::traceData("AvailableSequenceNumbers: %s", available.empty() ? "none" : available.c_str());
    LibT::traceData("SystemTime=%s PublishTime %s", UaClock::current()->now().toString().toUtf8(),
                    UaDateTime(message.PublishTime).toString().toUtf8());
}

// The results of the acknowledgements this request carried; true when one names
// a subscription the server no longer knows.
bool checkAcknowledgementResults(const OpcUa_PublishResponse* response,
                                 const std::vector<OpcUa_SubscriptionAcknowledgement>& acks)
{
    const OpcUa_Int32 sent = static_cast<OpcUa_Int32>(acks.size());
    if (!(response->NoOfResults == -1 && sent == 0) && response->NoOfResults != sent)
        LibT::traceError("Error: Number of acknowledgement results (%i) does not match number of acknowledgements (%i)",
                         static_cast<int>(response->NoOfResults), static_cast<int>(sent));
    bool check = false;
    for (OpcUa_Int32 i = 0; i < response->NoOfResults && i < sent && response->Results != nullptr; ++i) {
        if (response->Results[i] == OpcUa_BadSubscriptionIdInvalid)
            check = true;
        if (OpcUa_IsBad(response->Results[i]))
            LibT::traceError("Error: Subscription acknowledgement (SubscriptionId=%u,SequenceNumber=%u) returned "
                             "status %s",
                             acks[static_cast<std::size_t>(i)].SubscriptionId,
                             acks[static_cast<std::size_t>(i)].SequenceNumber,
                             UaStatusCode(response->Results[i]).toString().toUtf8());
    }
    return check;
}

OpcUa_UInt32 lastSequenceNumber(UaSubscriptionPrivate* s)
{
    UaMutexGuard sg(&s->m_mutex);
    return s->m_lastSequenceNumber;
}

// A keep-alive of a known subscription; called with a reference taken and no lock.
void handleKeepAlive(UaSubscriptionPrivate* s, bool valid, const OpcUa_PublishResponse* response)
{
    const OpcUa_UInt32 number = response->NotificationMessage.SequenceNumber;
    OpcUa_UInt32 last = 0;
    bool inTurn = false; // data of the subscription still on its way to the application
    {
        UaMutexGuard sg(&s->m_mutex);
        last = s->m_lastSequenceNumber;
        inTurn = s->m_publishTurnTaken || !s->m_publishQueue.empty();
    }
    LibT::traceInterfaceCall("Received KeepAlive with SubscriptionId=%u SequenceNumber=%u", response->SubscriptionId,
                             number);
    // A keep-alive carries the number of the next data message; it never changes L.
    // Against an L that messages still in their turn will move it says nothing.
    const Sequence kind = inTurn ? Sequence::Next : classify(last, number);
    if (kind == Sequence::Stale || kind == Sequence::Jump)
        LibT::traceError("Error: UaSessionPrivate::publishCallback - KeepAlive returned unexpected SequenceNumber "
                         "(expected=%u, received=%u)",
                         nextSequence(last), number);
    else if (kind == Sequence::Gap)
        reportGap(s, last, number);
    for (OpcUa_Int32 i = 0; i < response->NoOfAvailableSequenceNumbers; ++i) {
        if (response->AvailableSequenceNumbers[i] == number) {
            LibT::traceError("Error: UaSessionPrivate::publishCallback - KeepAlive SequenceNumber (%u) is "
                             "contained in AvailableSequenceNumbers",
                             number);
            break;
        }
    }
    if (valid) {
        LibT::traceInterfaceCall("CALL SubscriptionCallback::keepAlive");
        s->m_pCallback->keepAlive(s->m_clientSubscriptionHandle);
        LibT::traceInterfaceCall("DONE SubscriptionCallback::keepAlive");
    } else {
        notValidLine();
    }
    leaveSubscription(s);
}

// The data of one message to the application, after the sequence rules; called
// with a reference taken and no lock, in the message's turn.
void deliverDataMessage(UaSubscriptionPrivate* s, OpcUa_PublishResponse* response)
{
    OpcUa_NotificationMessage& message = response->NotificationMessage;
    const OpcUa_UInt32 number = message.SequenceNumber;
    const OpcUa_UInt32 last = lastSequenceNumber(s);
    if (response->NoOfAvailableSequenceNumbers <= 0)
        LibT::traceError("Error: UaSessionPrivate::publishCallback - List of available sequence numbers is empty, "
                         "at least current sequence number has to be available");
    const Sequence kind = classify(last, number);
    if (kind == Sequence::Stale) {
        // Already delivered (or older than what was): acknowledged, not delivered again.
        LibT::traceError("Error: UaSessionPrivate::publishCallback - Notification returned unexpected "
                         "SequenceNumber (expected=%u, received=%u)",
                         nextSequence(last), number);
        return;
    }
    if (kind == Sequence::Jump)
        LibT::traceError("Error: UaSessionPrivate::publishCallback - Notification returned unexpected "
                         "SequenceNumber (expected=%u, received=%u)",
                         nextSequence(last), number);
    {
        UaMutexGuard sg(&s->m_mutex);
        s->m_lastSequenceNumber = number;
    }
    if (kind == Sequence::Gap)
        reportGap(s, last, number);
    deliverNotifications(s, response->SubscriptionId, message, response->ResponseHeader, "publishCallback", true);
}

enum class Turn { Mine, Left, Gone };

// Data of one subscription reaches the application in the order the stack
// delivered it: the response's turn when it heads the queue and no handler has
// the turn; otherwise it is left ready in the queue for the one in its turn.
Turn takeTurn(UaSubscriptionPrivate* s, OpcUa_PublishResponse* response)
{
    UaMutexGuard sg(&s->m_mutex);
    std::deque<UaSubscriptionPrivate::QueuedResponse>& queue = s->m_publishQueue;
    auto pos = std::find_if(queue.begin(), queue.end(), [response](const UaSubscriptionPrivate::QueuedResponse& q) {
        return q.response == response;
    });
    if (pos == queue.end()) {
        // Its queue ended with the subscription's deletion, or it came before the
        // subscription was known: then it takes its place at the end.
        if (!s->m_isValid)
            return Turn::Gone;
        if (queue.empty() && !s->m_publishTurnTaken) {
            s->m_publishTurnTaken = true;
            return Turn::Mine;
        }
        queue.push_back({response, true});
        return Turn::Left;
    }
    if (s->m_publishTurnTaken || pos != queue.begin()) {
        pos->ready = true;
        return Turn::Left;
    }
    queue.erase(pos);
    s->m_publishTurnTaken = true;
    return Turn::Mine;
}

// A data message of a known subscription; called with a reference taken and no
// lock. True when the subscription's queue took the response over.
bool handleDataMessage(UaSubscriptionPrivate* s, OpcUa_PublishResponse* response)
{
    publishHandlerPoint(PublishHandlerPoint::Ordering, response);
    switch (takeTurn(s, response)) {
    case Turn::Left:
        return true;
    case Turn::Gone:
        notValidLine();
        return false;
    case Turn::Mine:
        break;
    }
    deliverDataMessage(s, response);
    drainQueue(s, [s](OpcUa_PublishResponse* next) { deliverDataMessage(s, next); });
    return false;
}

// A good response of that server session: its acknowledgement becomes due, then it
// goes to its subscription. True when the subscription's queue took the response over.
bool handleNotificationMessage(UaSessionPrivate* d, OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession)
{
    const bool keepAlive = response->NotificationMessage.NoOfNotificationData <= 0;
    UaMutexGuard guard(&d->mutex());
    if (!d->publish().isServerSession(serverSession)) {
        guard.unlock();
        // Sent before the server session was new: a subscription of the same id now
        // is another one, which never had this message.
        LibT::traceInfo("Publish answer of an earlier server session dropped [SubId=%u SequenceNumber=%u]",
                        response->SubscriptionId, response->NotificationMessage.SequenceNumber);
        return false;
    }
    if (!keepAlive)
        d->publish().acknowledge(response->SubscriptionId, response->NotificationMessage.SequenceNumber,
                                 serverSession);
    UaSubscriptionPrivate* s = d->publish().findReferenced(response->SubscriptionId);
    if (s == nullptr) {
        guard.unlock();
        // A subscription deleted or never made here (a failed create, say): the message is
        // acknowledged and dropped, nothing for the user to do. Its queue ended with it.
        // One whose deletion the server did not get is deleted again now.
        if (d->publish().deletionLostOf(response->SubscriptionId))
            LibT::traceProgramFlow("    publishCallback - SubscriptionId %u is deleted again",
                                   response->SubscriptionId);
        else
            LibT::traceWarning("Error: UaSessionPrivate::publishCallback - Server sent invalid SubscriptionId %u",
                               response->SubscriptionId);
        return false;
    }
    bool taken = false;
    if (keepAlive) {
        const bool valid = enterSubscription(s);
        guard.unlock();
        handleKeepAlive(s, valid, response);
    } else {
        guard.unlock();
        taken = handleDataMessage(s, response);
    }
    s->release();
    return taken;
}

} // namespace

bool UaSessionPrivate::publishCallback(OpcUa_PublishResponse* response,
                                       const std::vector<OpcUa_SubscriptionAcknowledgement>& acks,
                                       OpcUa_UInt32 activationsEndedWhenSent, OpcUa_UInt32 serverSession,
                                       OpcUa_UInt32 round)
{
    publishHandlerPoint(PublishHandlerPoint::Begin, response);
    const bool taken = handlePublishResponse(response, acks, activationsEndedWhenSent, serverSession, round);
    // Last: the count lets the session go, so nothing of it is touched after this.
    m_publish.handlerDone();
    publishHandlerPoint(PublishHandlerPoint::Done, nullptr);
    return taken;
}

bool UaSessionPrivate::handlePublishResponse(OpcUa_PublishResponse* response,
                                             const std::vector<OpcUa_SubscriptionAcknowledgement>& acks,
                                             OpcUa_UInt32 activationsEndedWhenSent, OpcUa_UInt32 serverSession,
                                             OpcUa_UInt32 round)
{
    const OpcUa_StatusCode serviceResult = response->ResponseHeader.ServiceResult;
    LibT::traceProgramFlow("--> UaSessionPrivate::publishCallback NoResults=%i More=%s Result=0x%lx",
                           static_cast<int>(response->NoOfResults), response->MoreNotifications ? "true" : "false",
                           static_cast<unsigned long>(serviceResult));
    UaMutexGuard guard(&m_mutex);
    if (serverSession == 0)
        serverSession = m_publish.serverSession();
    if (!m_status.connected) {
        guard.unlock();
        // What is ready behind this response was acknowledged: it is still the
        // application's, delivered before the count drops.
        abandonTurn(m_publish, response, deliverDataMessage);
        guard.relock(&m_mutex);
        m_publish.answered(round);
        wakeMonitor();
        guard.unlock();
        LibT::traceProgramFlow("<-- UaSessionPrivate::publishCallback - already disconnected");
        return false;
    }
    const bool earlierServerSession = !m_publish.isServerSession(serverSession);
    guard.unlock();

    if (!isGoodCode(serviceResult)) {
        publishFailed(this, serviceResult, m_publish.sentBeforeActivation(activationsEndedWhenSent),
                      earlierServerSession, round);
        LibT::traceProgramFlow("<-- UaSessionPrivate::publishCallback");
        return false;
    }
    traceNotificationMessage(response);
    // The results are of the server session the request went to.
    if (checkAcknowledgementResults(response, acks) && !earlierServerSession)
        checkSubscriptions();
    const bool taken = handleNotificationMessage(this, response, serverSession);
    // The server answers again: what it did not hear of being deleted is deleted now.
    // An answer of an earlier server session says nothing of this one's server.
    if (!earlierServerSession)
        deleteLostSubscriptions();

    guard.relock(&m_mutex);
    m_publish.answered(round);
    // On the monitor's behalf, so only while it runs.
    const bool topUp = m_status.connected && m_publish.serving() && m_status.serverStatus == UaClient::Connected
                       && isRunning();
    guard.unlock();
    // The next Publish leaves from here, without a hand-over to the monitor. The
    // monitor takes m_mutex first when woken: woken under it, it would block at once.
    if (topUp)
        sendPublishRequests(false, false, true);
    else
        wakeMonitor();
    LibT::traceProgramFlow("<-- UaSessionPrivate::publishCallback");
    return taken;
}

bool UaSessionPrivate::giveUpSubscription(UaSubscriptionPrivate* subscription, bool tell)
{
    bool wasValid = false;
    OpcUa_UInt32 id = 0;
    {
        UaMutexGuard guard(&subscription->m_mutex);
        wasValid = subscription->m_isValid;
        subscription->m_isValid = false;
        id = subscription->m_subscriptionId;
        if (wasValid && tell)
            ++subscription->m_transactionCount;
    }
    if (m_publish.remove(id, subscription)) {
        calculateSetPointPublishCount(false);
        subscription->release(); // the map's reference; the caller holds another
    }
    return wasValid;
}

namespace {

void releaseAll(std::vector<UaSubscriptionPrivate*>& list)
{
    for (UaSubscriptionPrivate* s : list)
        s->release();
    list.clear();
}

// The report of a give-up that counted it (giveUpSubscription with tell), and the count's end.
void statusChanged(UaSubscriptionPrivate* s, OpcUa_StatusCode status, OpcUa_UInt32 sessionNumber)
{
    LibT::traceInterfaceCall("CALL SubscriptionCallback::subscriptionStatusChanged (%s) [Session=%u][SubId=%u]",
                             UaStatusCode(status).toString().toUtf8(), sessionNumber, s->m_subscriptionId);
    s->m_pCallback->subscriptionStatusChanged(s->m_clientSubscriptionHandle, UaStatus(status));
    LibT::traceInterfaceCall("DONE SubscriptionCallback::subscriptionStatusChanged");
    s->endTransaction();
}

// A republished message as a response of its own, taking the message and its
// header's string table over; null when there is no memory for it.
OpcUa_PublishResponse* republishedResponse(OpcUa_UInt32 subscriptionId, OpcUa_NotificationMessage& message,
                                           OpcUa_ResponseHeader& header)
{
    void* object = nullptr;
    if (OpcUa_IsNotGood(OpcUa_EncodeableObject_Create(&OpcUa_PublishResponse_EncodeableType, &object)) ||
        object == nullptr)
        return nullptr;
    auto* response = static_cast<OpcUa_PublishResponse*>(object);
    response->AvailableSequenceNumbers = static_cast<OpcUa_UInt32*>(OpcUa_Memory_Alloc(sizeof(OpcUa_UInt32)));
    if (response->AvailableSequenceNumbers == nullptr) {
        freeResponse(response);
        return nullptr;
    }
    response->NoOfAvailableSequenceNumbers = 1; // the server still had it
    response->AvailableSequenceNumbers[0] = message.SequenceNumber;
    response->SubscriptionId = subscriptionId;
    std::swap(response->NotificationMessage, message);
    std::swap(response->ResponseHeader, header);
    return response;
}

// A response that was never queued (a republished one) in its subscription's
// order: delivered now when nothing waits for the turn, else left ready at the end
// of the queue for the handler in its turn. Freed either way.
void deliverInTurn(UaSubscriptionPrivate* s, OpcUa_PublishResponse* response)
{
    switch (takeTurn(s, response)) {
    case Turn::Left:
        return;
    case Turn::Gone:
        notValidLine("doRepublishAfterReconnect");
        freeResponse(response);
        return;
    case Turn::Mine:
        break;
    }
    deliverDataMessage(s, response);
    freeResponse(response);
    drainQueue(s, [s](OpcUa_PublishResponse* next) { deliverDataMessage(s, next); });
}

} // namespace

void UaSessionPrivate::doRepublishAfterReconnect()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::doRepublishAfterReconnect [Session=%u]", m_status.sessionNumber);
    UaMutexGuard guard(&m_mutex);
    std::vector<UaSubscriptionPrivate*> work = m_publish.referencedSubscriptions();
    const OpcUa_UInt32 serverSession = m_publish.serverSession();
    guard.unlock();

    // The number each subscription's republish has come to: its messages may still
    // wait for their turn when the next one is asked for.
    std::vector<OpcUa_UInt32> lasts;
    for (UaSubscriptionPrivate* s : work)
        lasts.push_back(lastSequenceNumber(s));
    std::size_t position = 0;
    while (position < work.size()) {
        UaSubscriptionPrivate* s = work[position];
        OpcUa_RequestHeader requestHeader;
        OpcUa_ResponseHeader responseHeader;
        OpcUa_NotificationMessage message;
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader_Initialize(&responseHeader);
        OpcUa_NotificationMessage_Initialize(&message);
        guard.relock(&m_mutex);
        ServiceSettings settings;
        m_calls.fillRequestHeader(settings, requestHeader);
        requestHeader.TimeoutHint = m_settings.internalServiceCallTimeout;
        const OpcUa_Channel channel = m_calls.hChannel;
        guard.unlock();
        const OpcUa_UInt32 last = lasts[position];
        OpcUa_UInt32 id = 0;
        {
            UaMutexGuard sg(&s->m_mutex);
            id = s->m_subscriptionId;
        }

        const ServiceRecord& record = serviceRecord(SessionService::RepublishAfterReconnect);
        traceStackCall(record, m_status.sessionNumber);
        const OpcUa_StatusCode ret =
            OpcUa_ClientApi_Republish(channel, &requestHeader, id, nextSequence(last), &responseHeader, &message);
        traceStackDone(record, ret, responseHeader);
        const OpcUa_StatusCode status = serviceStatus(ret, responseHeader).statusCode();

        bool finished = false; // this subscription leaves the work list
        if (status == OpcUa_BadMessageNotAvailable) {
            finished = true;
        } else if (status == OpcUa_BadSubscriptionIdInvalid) {
            guard.relock(&m_mutex);
            // Told only while connected: counted only then.
            const bool wasValid = giveUpSubscription(s, m_status.connected);
            if (wasValid && !m_status.connected) {
                guard.unlock();
                OpcUa_RequestHeader_Clear(&requestHeader);
                OpcUa_ResponseHeader_Clear(&responseHeader);
                releaseAll(work);
                return;
            }
            guard.unlock();
            if (wasValid)
                statusChanged(s, OpcUa_BadSubscriptionIdInvalid, m_status.sessionNumber);
            finished = true;
        } else if (!isGoodCode(status)) {
            ++position;
        } else {
            const OpcUa_UInt32 number = message.SequenceNumber;
            const Sequence kind = classify(last, number);
            if (message.NoOfNotificationData <= 0 || kind == Sequence::Stale) {
                // Nothing new would come of asking again: end this subscription's republish.
                LibT::traceError("Error: UaSessionPrivate::doRepublishAfterReconnect - Republish returned no new "
                                 "message for SubscriptionId %u (SequenceNumber=%u)",
                                 id, number);
                finished = true;
            } else if (OpcUa_PublishResponse* republished = republishedResponse(id, message, responseHeader)) {
                guard.relock(&m_mutex);
                m_publish.acknowledge(id, number, serverSession);
                guard.unlock();
                lasts[position] = number;
                // In the subscription's order, behind what its handlers still deliver:
                // the sequence rules then see the number those left.
                deliverInTurn(s, republished);
            } else {
                LibT::traceError("Error: UaSessionPrivate::doRepublishAfterReconnect - out of memory for "
                                 "SubscriptionId %u",
                                 id);
                finished = true;
            }
        }
        OpcUa_NotificationMessage_Clear(&message);
        OpcUa_RequestHeader_Clear(&requestHeader);
        OpcUa_ResponseHeader_Clear(&responseHeader);
        if (finished) {
            s->release();
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(position));
            lasts.erase(lasts.begin() + static_cast<std::ptrdiff_t>(position));
            position = 0;
        }
    }
    releaseAll(work);
    LibT::traceProgramFlow("<-- UaSessionPrivate::doRepublishAfterReconnect");
}

void UaSessionPrivate::checkSubscriptions()
{
    LibT::traceProgramFlow("--> UaSessionPrivate::checkSubscriptions [Session=%u]", m_status.sessionNumber);
    UaMutexGuard guard(&m_mutex);
    std::vector<UaSubscriptionPrivate*> work = m_publish.referencedSubscriptions();
    guard.unlock();

    std::vector<UaSubscriptionPrivate*> groups[2]; // enabled, disabled
    for (UaSubscriptionPrivate* s : work) {
        UaMutexGuard sg(&s->m_mutex);
        groups[s->m_publishingEnabled ? 0 : 1].push_back(s);
    }
    for (int g = 0; g < 2; ++g) {
        const std::vector<UaSubscriptionPrivate*>& group = groups[g];
        if (group.empty())
            continue;
        UaUInt32Array ids;
        ids.create(static_cast<OpcUa_UInt32>(group.size()));
        for (std::size_t i = 0; i < group.size(); ++i) {
            UaMutexGuard sg(&group[i]->m_mutex);
            ids[static_cast<OpcUa_UInt32>(i)] = group[i]->m_subscriptionId;
        }
        OpcUa_RequestHeader requestHeader;
        OpcUa_ResponseHeader responseHeader;
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader_Initialize(&responseHeader);
        guard.relock(&m_mutex);
        if (!m_status.connected) {
            guard.unlock();
            break;
        }
        ServiceSettings settings;
        m_calls.fillRequestHeader(settings, requestHeader);
        requestHeader.TimeoutHint = 10000;
        const OpcUa_Channel channel = m_calls.hChannel;
        guard.unlock();

        OpcUa_Int32 noOfResults = 0;
        OpcUa_StatusCode* results = nullptr;
        OpcUa_Int32 noOfDiagnosticInfos = 0;
        OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
        const ServiceRecord& record = serviceRecord(SessionService::CheckSubscriptions);
        traceStackCall(record, m_status.sessionNumber);
        const OpcUa_StatusCode ret = OpcUa_ClientApi_SetPublishingMode(
            channel, &requestHeader, g == 0 ? OpcUa_True : OpcUa_False, static_cast<OpcUa_Int32>(ids.length()),
            ids.rawData(), &responseHeader, &noOfResults, &results, &noOfDiagnosticInfos, &diagnosticInfos);
        traceStackDone(record, ret, responseHeader);
        bool ended = false;
        if (OpcUa_IsGood(ret) && isGoodCode(responseHeader.ServiceResult)) {
            if (noOfResults != static_cast<OpcUa_Int32>(group.size()) || results == nullptr) {
                // Matching by position needs one result per id: give nothing up.
                LibT::traceError("Error: UaSessionPrivate::checkSubscriptions - number of results (%d) does not "
                                 "match number of subscriptions (%d)",
                                 static_cast<int>(noOfResults), static_cast<int>(group.size()));
            } else {
                for (std::size_t k = 0; k < group.size() && !ended; ++k) {
                    const OpcUa_StatusCode result = results[k];
                    if (result != OpcUa_BadSubscriptionIdInvalid && result != OpcUa_BadNoSubscription)
                        continue;
                    guard.relock(&m_mutex);
                    if (!m_status.connected) {
                        guard.unlock();
                        ended = true;
                        break;
                    }
                    const bool wasValid = giveUpSubscription(group[k], true);
                    guard.unlock();
                    if (wasValid)
                        statusChanged(group[k], result, m_status.sessionNumber);
                }
            }
        }
        freeDiagnosticInfos(noOfDiagnosticInfos, diagnosticInfos);
        OpcUa_Memory_Free(results);
        OpcUa_RequestHeader_Clear(&requestHeader);
        OpcUa_ResponseHeader_Clear(&responseHeader);
        if (ended)
            break;
    }
    releaseAll(work);
    LibT::traceProgramFlow("<-- UaSessionPrivate::checkSubscriptions");
}

} // namespace UaClientSdk
