// The shared state of one subscription, as its handle, the session's publish loop
// and the reconnection see it, and the job that finishes a deferred deletion.
#pragma once

#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>

#include <uabase/referencecounter.h>
#include <uabase/uadatetime.h>
#include <uabase/uamutex.h>
#include <uabase/uathreadpool.h>

#include <opcua_types.h>

#include <deque>

namespace UaClientSdk {

class UaSessionPrivate;

// Members are guarded by m_mutex; the session takes its own mutex first when it
// needs both.
class UaSubscriptionPrivate : public ReferenceCounter
{
public:
    UaSubscriptionPrivate(UaSessionPrivate* session, UaSubscriptionCallback* callback,
                          OpcUa_UInt32 clientSubscriptionHandle);
    explicit UaSubscriptionPrivate(const SubscriptionSettings& settings);
    ~UaSubscriptionPrivate() override;

    // Polls every 10 ms of the clock seam until no call or callback of this
    // subscription runs; false when timeoutMs (above 0) ran out first.
    bool waitForTransactionCompletion(OpcUa_Int32 timeoutMs);
    void endTransaction();

    // Completion handlers of the asynchronous monitored-item services, on pool
    // threads. Each ends its transaction; the application is called only while
    // the session is connected.
    OpcUa_StatusCode createMonitoredItemsCallback(OpcUa_CreateMonitoredItemsResponse* response,
                                                  OpcUa_UInt32 transactionId);
    OpcUa_StatusCode modifyMonitoredItemsCallback(OpcUa_ModifyMonitoredItemsResponse* response,
                                                  OpcUa_UInt32 transactionId);
    OpcUa_StatusCode setMonitoringModeCallback(OpcUa_SetMonitoringModeResponse* response,
                                               OpcUa_UInt32 transactionId);
    OpcUa_StatusCode deleteMonitoredItemsCallback(OpcUa_DeleteMonitoredItemsResponse* response,
                                                  OpcUa_UInt32 transactionId);

    mutable UaMutex m_mutex;
    UaSessionPrivate* m_pSession = nullptr; // not a counted reference
    UaSubscriptionCallback* m_pCallback = nullptr;
    OpcUa_UInt32 m_clientSubscriptionHandle = 0;
    OpcUa_UInt32 m_subscriptionId = 0;
    OpcUa_Double m_publishingInterval = 0.0;
    OpcUa_UInt32 m_lifetimeCount = 0;
    OpcUa_UInt32 m_maxKeepAliveCount = 0;
    // As the application asked at creation; the request may have sent less.
    OpcUa_UInt32 m_maxNotificationsPerPublish = 0;
    OpcUa_Byte m_priority = 0;
    // 0 until the first data message arrived.
    OpcUa_UInt32 m_lastSequenceNumber = 0;
    // When a response of its own came last (or it was registered), and the status
    // to tell while its messages do not arrive (Good: none); the status its
    // application was told last, and whether a thread tells it now (one at a time).
    UaDateTime m_lastHeard;
    OpcUa_StatusCode m_undeliveredStatus = OpcUa_Good;
    OpcUa_StatusCode m_undeliveredTold = OpcUa_Good;
    bool m_undeliveredTelling = false;
    bool m_isValid = true;
    bool m_publishingEnabled = true;
    // Service calls, asynchronous calls and application callbacks running for
    // this subscription.
    OpcUa_UInt32 m_transactionCount = 0;
    // Data responses in the order the stack delivered them. One handler at a time
    // hands them to the application (m_publishTurnTaken): a handler whose response
    // is not first, or finds the turn taken, leaves it here ready, owned by the
    // queue from then on, and returns; the handler in its turn delivers what is
    // ready behind it. So nothing waits for a turn, and no response is ready at the
    // head while the turn is free. A response not ready is still its job's.
    struct QueuedResponse
    {
        OpcUa_PublishResponse* response;
        bool ready;
    };
    std::deque<QueuedResponse> m_publishQueue;
    bool m_publishTurnTaken = false;
    // With m_mutex held: the queue ends, with the responses it owns (the
    // subscription is out of the session's map, so none is queued any more).
    void endPublishQueue();
};

// Deletes a subscription object once its running calls have ended, on a pool thread.
class DeleteSubscriptionJob : public UaThreadPoolJob
{
public:
    DeleteSubscriptionJob() {}
    // A job the pool drops unexecuted still deletes its object.
    ~DeleteSubscriptionJob() override;
    void execute() override;

    UaSubscription* m_pSubscription = nullptr;

private:
    DeleteSubscriptionJob(const DeleteSubscriptionJob&) = delete;
    DeleteSubscriptionJob& operator=(const DeleteSubscriptionJob&) = delete;
};

} // namespace UaClientSdk
