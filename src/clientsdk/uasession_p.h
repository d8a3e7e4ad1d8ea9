#pragma once

#include <clientsdk/uaclientsdk.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uareverseconnect.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasessionsecurityinfo.h>

#include <uabase/referencecounter.h>
#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uadatetime.h>
#include <uabase/uamutex.h>
#include <uabase/uathread.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>
#include <uastack/opcua_channel.h>

#include <atomic>

#include <map>
#include <vector>

class UaThreadPool;

namespace UaClientSdk {

class UaSession;
class UaSubscription;
class UaSubscriptionPrivate;

// The server's operation limits, read after connect (uasession.cpp and
// uanamespacetable.cpp); the service frame splits its calls by them. Guarded by the
// session's m_mutex.
struct ServerLimits
{
    OpcUa_UInt32 maxArrayLength;
    OpcUa_UInt32 maxBrowseContinuationPoints = 100;
    OpcUa_UInt32 maxByteStringLength;
    OpcUa_UInt32 maxHistoryContinuationPoints = 100;
    OpcUa_UInt32 maxQueryContinuationPoints = 100;
    OpcUa_UInt32 maxStringLength;
    OpcUa_Double minSupportedSampleRate = 0.0;

    OpcUa_UInt32 maxOperationsPerServiceCall;
    OpcUa_UInt32 maxMonitoredItemsPerCall;
    OpcUa_UInt32 maxNodesPerBrowse;
    OpcUa_UInt32 maxNodesPerHistoryReadData;
    OpcUa_UInt32 maxNodesPerHistoryReadEvents;
    OpcUa_UInt32 maxNodesPerHistoryUpdateData;
    OpcUa_UInt32 maxNodesPerHistoryUpdateEvents;
    OpcUa_UInt32 maxNodesPerMethodCall;
    OpcUa_UInt32 maxNodesPerNodeManagement;
    OpcUa_UInt32 maxNodesPerRead;
    OpcUa_UInt32 maxNodesPerRegisterNodes;
    OpcUa_UInt32 maxNodesPerTranslateBrowsePathsToNodeIds;
    OpcUa_UInt32 maxNodesPerWrite;
};

// The monitor thread's part: the watchdog and reconnection. Guarded by the
// session's m_mutex, except the waiter, which has its own lock.
struct MonitorState
{
    OpcUa_UInt32 watchdogTime = 5000;
    OpcUa_UInt32 watchdogTimeout = 5000;
    bool automaticReconnect = true;
    bool retryInitialConnect = false;
    // A background connect whose first attempt is still to come.
    bool initialConnectPending = false;
    bool reconnectNow = false;
    OpcUa_Int32 reconnectFailures = 0;
    // When the server last answered (a watchdog read or a reconnection).
    UaDateTime lastWatchdogTime;
    UaClockWaiter waiter;
};

// The publish engine's counts: how many Publish requests to keep outstanding
// and what the next one acknowledges. Guarded by the session's m_mutex.
struct PublishState
{
    OpcUa_UInt32 subscriptionCount = 0;
    OpcUa_UInt32 setPoint = 0;
    OpcUa_UInt32 setPointLimit = 100;
    OpcUa_UInt32 outstandingRequests = 0;
    // Publish requests whose handler has not finished; unlike the outstanding
    // count it is never reset, so destruction can wait for every one.
    OpcUa_UInt32 inFlight = 0;
    // Received and not yet acknowledged, in order of arrival.
    std::vector<OpcUa_SubscriptionAcknowledgement> pendingAcknowledgements;
};

// The shared state of a session. Every member is guarded by m_mutex, which the
// owning thread may take again.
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

    // With m_mutex held.
    void fillRequestHeader(const ServiceSettings& serviceSettings, OpcUa_RequestHeader& requestHeader);
    // After the stack call, without the mutex.
    void finishServiceCall(ServiceSettings& serviceSettings, OpcUa_ResponseHeader& responseHeader, UaStatus& status);

    // Test seam until connect exists: takes over a channel and an activated
    // session that the caller opened on m_hChannel.
    void attachActivatedSession(const UaNodeId& authenticationToken);

    // Session establishment, each called without m_mutex held (the connect
    // chains call them in this order).
    UaStatus connectChannel();
    UaStatus createSession();
    UaStatus activateSession(ServiceSettings& serviceSettings);
    UaStatus closeSession(ServiceSettings& serviceSettings, bool deleteSubscriptions);
    // With m_mutex held; mode 0 to 5 as the token policy's strength.
    UaStatus encryptUserPassword(int mode, const UaString& password, OpcUa_UserNameIdentityToken& token);
    UaStatus doSignatureCheck(const UaByteString& certificate, const UaByteString& nonce, OpcUa_Key& publicKey,
                              OpcUa_CryptoProvider& cryptoProvider, const OpcUa_ByteString& signature);
    // Test seam until connect exists: the session's copy of the security
    // settings, and the security-enabled flag that follows from its policy.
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
    void sendPublishRequests(bool anyStatus, bool justOne);
    // On a pool thread, with the acknowledgements sent with that request.
    OpcUa_StatusCode publishCallback(OpcUa_PublishResponse* response,
                                     const std::vector<OpcUa_SubscriptionAcknowledgement>& acknowledgements);
    // On the stack's thread: queues a data response on its subscription.
    void enqueuePublishResponse(const OpcUa_PublishResponse* response);
    // After a re-activation, without m_mutex: fetches each subscription's messages
    // after its last one and gives up those the server no longer knows.
    void doRepublishAfterReconnect();
    // Without m_mutex: asks the server about every subscription and gives up the unknown ones.
    void checkSubscriptions();
    // With m_mutex held: out of the map, the count and the set point; true when it was valid.
    bool giveUpSubscription(UaSubscriptionPrivate* subscription);
    // With m_mutex held (released around the status callback): gives up an entry
    // already registered under the id with BadUnexpectedError.
    void replaceRegisteredSubscription(OpcUa_UInt32 subscriptionId, const char* method, UaMutexGuard& guard);
    // With m_mutex held: into the map, the list, the count and the set point.
    void registerSubscription(UaSubscription* subscription);
    // Without m_mutex: deletes the objects still handed out, after their calls ended.
    void deleteListedSubscriptions();
    // A publish response that no job will handle: out of its queue and the count.
    void dropPublishResponse(const OpcUa_PublishResponse* response);

    // The pool of callback threads shared by all live sessions; null when none lives.
    static UaThreadPool* callbackThreadPool();
    static OpcUa_UInt32 liveSessionCount();

    mutable UaMutex m_mutex;
    UaSessionCallback* m_pSessionCallback = nullptr;
    OpcUa_UInt32 m_sessionNumber = 0;
    bool m_isConnected = false;
    UaClient::ServerStatus m_serverStatus = UaClient::Disconnected;
    OpcUa_Int32 m_serverState = 7; // Unknown
    UaString m_applicationUri;
    UaString m_applicationName;
    UaString m_productUri;
    UaString m_sessionName;
    OpcUa_UInt32 m_applicationType = 1; // Client
    OpcUa_UInt32 m_clientConnectionId = 0;
    OpcUa_Double m_sessionTimeout = 1200000.0;
    UaStringArray m_localeIds;
    OpcUa_UInt32 m_secureChannelLifetime = 3600000;
    OpcUa_UInt32 m_connectTimeout = 5000;
    OpcUa_UInt32 m_internalServiceCallTimeout = 5000;
    OpcUa_UInt32 m_publishTimeout = 60000;

    ServerLimits m_serverLimits;

    OpcUa_Int32 m_reverseConnectState = 0;
    UaString m_clientEndpointUrl;
    // Created by the reconnection attempt that starts listening (state 1 to 2);
    // called only without m_mutex held.
    UaReverseConnect* m_pReverseListener = nullptr;
    UaStringArray m_alternativeEndpointUrls;
    UaString m_urlInUse;
    UaString m_serverUri;
    UaNodeId m_sessionId;
    bool m_sessionCreated = false;
    UaNodeId m_authenticationToken;
    OpcUa_UInt32 m_requestHandle = 1000000;
    OpcUa_Channel m_hChannel = nullptr;
    UaString m_endpointUrl;
    OpcUa_UInt32 m_maxMessageSize;
    UaByteString m_serverCertificate;
    bool m_securityEnabled = true;
    UaByteString m_serverNonce;
    UaEndpointDescriptions m_serverEndpoints;
    bool m_channelConnected = false;
    bool m_channelDisconnected = true;
    OpcUa_UInt32 m_transactionCount = 0;
    UaStringArray m_namespaceTable;
    TypeDictionaryMode m_typeDictionaryMode = FirstUse;
    bool m_dictionariesLoaded = false;

    // Data types of the server (uasessiondatatypes.cpp), under m_mutex.
    UaStructureDefinitionMap m_structureDefinitions;
    UaEnumDefinitionMap m_enumDefinitions;
    UaOptionSetDefinitionMap m_optionSetDefinitions;
    void loadDataTypeDictionaries();
    // 0 unknown, 1 structure, 2 enumeration, 3 option set; without m_mutex.
    int readDataTypeDefinition(const UaNodeId& id);
    OpcUa_UInt32 findBaseDataType(UaSession& session, const UaNodeId& dataTypeId, const UaNodeId& startId);
    // With m_mutex held.
    void ensureNamespaceZeroTypes();
    bool allTypeMapsEmpty() const
    {
        return m_structureDefinitions.empty() && m_enumDefinitions.empty() && m_optionSetDefinitions.empty();
    }
    // A new server session: the types of namespaces 1 and up belong to the old one.
    void clearServerTypes();
    UaString m_auditEntryId;
    SessionSecurityInfo m_securityInfo;
    // Subscriptions by server id; each entry holds a reference.
    std::map<OpcUa_UInt32, UaSubscriptionPrivate*> m_subscriptions;
    // The objects handed out and not deleted yet, given up or not.
    std::vector<UaSubscription*> m_subscriptionList;
    std::atomic<OpcUa_UInt32> m_monitorThreadId{0}; // read without m_mutex
    MonitorState m_monitor;
    PublishState m_publish;
};

// The channel's connection-state callback; the callback data is the session private.
OpcUa_StatusCode UaSession_ChannelConnectionStateChanged(OpcUa_Channel hChannel, OpcUa_Void* pCallbackData,
                                                         OpcUa_Channel_Event eEvent, OpcUa_StatusCode uStatus,
                                                         OpcUa_Void* pArgument);
// The host of a URL (IPv6 in full form when normalised); empty without "://".
UaString getHostFromUrl(const UaString& url, bool normalizeIpv6);
// The port of a URL; 4840 when it names none.
int getPortFromUrl(const UaString& url);

} // namespace UaClientSdk
