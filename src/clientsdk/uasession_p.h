#pragma once

#include "uasessionparts_p.h"

#include <clientsdk/uareverseconnect.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasessioncallback.h>

#include <uabase/referencecounter.h>
#include <uabase/uamutex.h>
#include <uabase/uathread.h>

class UaThreadPool;

namespace UaClientSdk {

class SubscriptionSettings;
class UaSession;
class UaSubscription;
class UaSubscriptionCallback;
class UaSubscriptionPrivate;

// A session's lifecycle (connect, monitor thread, teardown) and the owner of its
// parts, which others reach through its accessors. The parts are guarded by
// m_mutex, which the owning thread may take again, but for the publish state
// and the monitor's waiter, which have locks of their own, and the monitor
// thread's id, which is read without a lock.
class UaSessionPrivate : public ReferenceCounter, public UaThread, public UaReverseEndpointCallback
{
public:
    UaSessionPrivate();
    ~UaSessionPrivate() override;

    // Reverse connect: the listener hands over the server's connection, under its
    // own mutex. Taken only while waiting for it; any other is closed and deleted.
    OpcUa_StatusCode receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                            const UaString& endpointUrl) override;
    // Without m_mutex held: unregisters from the listener and deletes it.
    void dropReverseListener();
    // The taken reverse channel opened (or failed to), on the stack's thread.
    void reverseChannelConnected(OpcUa_StatusCode status);

    // Returns once no service call of this session is in progress. No time limit.
    void waitForTransactionCompletion();
    // Without m_mutex, the connected flag cleared: true once the monitor thread
    // has ended and no service call, of the session or of a subscription, is in
    // progress; false when that takes longer than graceMs.
    bool waitForCalls(OpcUa_UInt32 graceMs);
    // Until the handler of every Publish request sent has finished; only once
    // the channel can answer none any more.
    void waitForPublishHandlers();
    void beginTransaction();
    void endTransaction();

    // Without m_mutex held.
    UaStatus updateNamespaceTable();
    // The connect parameters into the private; certificate chain split and checked.
    UaStatus initSession(const UaString& endpointUrl, SessionConnectInfo& connectInfo,
                         SessionSecurityInfo& securityInfo, UaSessionCallback* callback,
                         CertificateValidationCallback* validationCallback);
    // A failing Disconnect (other than BadInvalidState) replaces the channel.
    void disconnectChannel();
    void resetSession();
    void watchdogRead();
    UaStatus reconnect();
    // connectionStatusChanged with its trace lines.
    void reportStatus(UaClient::ServerStatus status);
    bool onMonitorThread() const;
    // Starts the monitor thread, after a previous one has left.
    void startMonitor();
    // The monitor thread: watchdog, reconnection and keeping Publish requests
    // outstanding. It waits for its next deadline; whoever changes what it acts on
    // (connected flag, server status, reconnect request, publish count or set
    // point, watchdog time) wakes it.
    void run() override;
    void wakeMonitor() { m_monitor.waiter.wake(); }
    // With m_mutex held: when the monitor acts next (publishStalled: the last
    // top-up could not reach the set point, so it is tried again in 10 ms).
    UaDateTime nextMonitorDeadline(bool publishStalled) const;

    // After the stack call, without the mutex.
    void finishServiceCall(ServiceSettings& serviceSettings, OpcUa_ResponseHeader& responseHeader, UaStatus& status);

    // Test and benchmark seam beside connect: takes over a channel and an
    // activated session that the caller opened on m_calls.hChannel.
    void attachActivatedSession(const UaNodeId& authenticationToken);

    // Session establishment, each called without m_mutex held (the connect
    // chains call them in this order).
    UaStatus connectChannel();
    UaStatus createSession();
    UaStatus activateSession(ServiceSettings& serviceSettings);
    UaStatus closeSession(ServiceSettings& serviceSettings, bool deleteSubscriptions);
    // Test seam beside connect, which sets the endpoint's settings itself: the
    // session's copy of the security settings, and the security-enabled flag
    // that follows from its policy.
    void setSecurityInfo(const SessionSecurityInfo& securityInfo);

    // Completion handlers of the asynchronous services, on pool threads. Each
    // ends one transaction; the application is called only while connected.
    OpcUa_StatusCode readCallback(OpcUa_ReadResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode writeCallback(OpcUa_WriteResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode callCallback(OpcUa_CallResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode addNodesCallback(OpcUa_AddNodesResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode addReferencesCallback(OpcUa_AddReferencesResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode deleteNodesCallback(OpcUa_DeleteNodesResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode deleteReferencesCallback(OpcUa_DeleteReferencesResponse* response, OpcUa_UInt32 transactionId);
    OpcUa_StatusCode historyReadCallback(OpcUa_HistoryReadResponse* response, OpcUa_UInt32 transactionId,
                                         OpcUa_Int32 serviceType);
    OpcUa_StatusCode historyUpdateCallback(OpcUa_HistoryUpdateResponse* response, OpcUa_UInt32 transactionId,
                                           OpcUa_Int32 serviceType);

    // The publish loop. With m_mutex held: the number of Publish requests to keep
    // outstanding, from the subscription count (tooManyPublish: the server refused one).
    void calculateSetPointPublishCount(bool tooManyPublish);
    // Without m_mutex: sends until the outstanding count reaches the set point.
    // fromHandler: called by a Publish handler, which reports nothing (an application
    // disconnecting inside the report would wait for that very handler); a failure
    // or a shortfall wakes the monitor, which tries again and reports.
    void sendPublishRequests(bool anyStatus, bool justOne, bool fromHandler = false);
    // On a pool thread, with the acknowledgements sent with that request, the
    // session's ended activations when it left (by default: after all of them), the
    // server session it was sent in and the round it was counted in (by default: the
    // current ones). True when
    // its subscription's queue took the response over, to deliver and free it in
    // its turn: the caller no longer frees it then. Its last act drops the handler
    // count that this object's end waits for.
    bool publishCallback(OpcUa_PublishResponse* response,
                         const std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements,
                         OpcUa_UInt32 activationsEndedWhenSent = 0xFFFFFFFFu, OpcUa_UInt32 serverSession = 0,
                         OpcUa_UInt32 round = 0);
    // publishCallback's work, before the count drops.
    bool handlePublishResponse(OpcUa_PublishResponse* response,
                               const std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements,
                               OpcUa_UInt32 activationsEndedWhenSent, OpcUa_UInt32 serverSession,
                               OpcUa_UInt32 round);
    // On the stack's thread: queues a data response on its subscription, when its
    // request was sent in the current server session (0: it was).
    void enqueuePublishResponse(OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession = 0);
    // On a pool thread, without m_mutex, before publishCallback: a good response is
    // heard from its subscription; a failure saying a notification message could not
    // reach the client is told to the subscriptions unheard past their keep-alive.
    // Nothing of an answer sent in an earlier server session (0: the current one).
    void notePublishAnswer(const OpcUa_PublishResponse* response, OpcUa_UInt32 serverSession = 0);
    // After a re-activation, without m_mutex: fetches each subscription's messages
    // after its last one and gives up those the server no longer knows.
    void doRepublishAfterReconnect();
    // Without m_mutex: asks the server about every subscription and gives up the unknown ones.
    void checkSubscriptions();
    // Without m_mutex, from a Publish handler once the server answers: deletes the
    // subscriptions whose deletion it did not get before.
    void deleteLostSubscriptions();
    // With m_mutex held: out of the map, the count and the set point, no new
    // callback; true when it was valid. tell: then the caller's status report is
    // counted as a call of the subscription, to end with endTransaction, so that
    // a deletion meanwhile waits for it.
    bool giveUpSubscription(UaSubscriptionPrivate* subscription, bool tell = false);
    // With m_mutex held (released around the status callback): gives up an entry
    // already registered under the id with BadUnexpectedError.
    void replaceRegisteredSubscription(OpcUa_UInt32 subscriptionId, const char* method, UaMutexGuard& guard);
    // A subscription object of this session, not yet registered.
    UaSubscription* newSubscription(const SubscriptionSettings& settings, UaSubscriptionCallback* callback,
                                    OpcUa_UInt32 clientSubscriptionHandle, OpcUa_Boolean publishingEnabled);
    // With m_mutex held: into the map, the list, the count and the set point.
    void registerSubscription(UaSubscription* subscription);
    // Without m_mutex: deletes the objects still handed out, each given no new
    // callback first and deleted once the calls under way ended.
    void deleteListedSubscriptions();
    // A publish response that no job will handle: out of its queue and, last, the
    // count (of its round; 0: the current one); what was ready behind it is dropped.
    void dropPublishResponse(const OpcUa_PublishResponse* response, OpcUa_UInt32 round = 0);

    // The server's data types, kept in m_types.
    void loadDataTypeDictionaries();
    // 0 unknown, 1 structure, 2 enumeration, 3 option set; without m_mutex.
    int readDataTypeDefinition(const UaNodeId& id);
    OpcUa_UInt32 findBaseDataType(UaSession& session, const UaNodeId& dataTypeId, const UaNodeId& startId);
    // Without m_mutex held: a new server session drops the old one's types.
    void clearServerTypes();

    // The pool of callback threads shared by all live sessions; null when none lives.
    static UaThreadPool* callbackThreadPool();
    static OpcUa_UInt32 liveSessionCount();

    // The session's mutex, taken again by its owning thread.
    UaMutex& mutex() const { return m_mutex; }

    // The parts, each guarded as it documents.
    SessionStatus& status() { return m_status; }
    const SessionStatus& status() const { return m_status; }
    SessionSettings& settings() { return m_settings; }
    const SessionSettings& settings() const { return m_settings; }
    SessionEndpoint& endpoint() { return m_endpoint; }
    const SessionEndpoint& endpoint() const { return m_endpoint; }
    SessionCalls& calls() { return m_calls; }
    const SessionCalls& calls() const { return m_calls; }
    ServerLimits& serverLimits() { return m_serverLimits; }
    const ServerLimits& serverLimits() const { return m_serverLimits; }
    SessionDataTypes& types() { return m_types; }
    const SessionDataTypes& types() const { return m_types; }
    MonitorState& monitor() { return m_monitor; }
    const MonitorState& monitor() const { return m_monitor; }
    PublishState& publish() { return m_publish; }
    const PublishState& publish() const { return m_publish; }

private:
    mutable UaMutex m_mutex;
    SessionStatus m_status;
    SessionSettings m_settings;
    SessionEndpoint m_endpoint;
    SessionCalls m_calls;
    ServerLimits m_serverLimits;
    SessionDataTypes m_types;
    MonitorState m_monitor;
    PublishState m_publish;
};

// The channel's connection-state callback; the callback data is the session private.
OpcUa_StatusCode UaSession_ChannelConnectionStateChanged(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                         OpcUa_Channel_Event eEvent, OpcUa_StatusCode uStatus,
                                                         const OpcUa_Channel_EventArgument* pArgument);
// The host of a URL (IPv6 in full form when normalised); empty without "://".
UaString getHostFromUrl(const UaString& url, bool normalizeIpv6);
// The port of a URL; 4840 when it names none.
int getPortFromUrl(const UaString& url);

} // namespace UaClientSdk
