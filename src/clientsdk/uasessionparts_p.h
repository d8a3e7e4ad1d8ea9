#pragma once

// The parts a session owns, one job each. Unless a part says otherwise, its
// members are guarded by the owning session's m_mutex; the parts take no lock of
// their own, so a caller holding the session's mutex may use several at once.

#include <clientsdk/uaclientsdk.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uaservicerecords.h>
#include <clientsdk/uasessionsecurityinfo.h>

#include "uaserverlimits_p.h"

#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>
#include <uastack/opcua_channel.h>
#include <uastack/opcua_crypto.h>

#include <map>
#include <memory>
#include <vector>

namespace UaClientSdk {

class UaReverseConnect;
class UaSubscription;
class UaSubscriptionPrivate;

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

// The publish engine: the subscriptions it serves, how many Publish requests to keep outstanding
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
    // The subscriptions served, by server id; each entry holds a reference.
    std::map<OpcUa_UInt32, UaSubscriptionPrivate*> subscriptions;
    // The objects handed out and not deleted yet, given up or not.
    std::vector<UaSubscription*> subscriptionList;

    // The number of Publish requests to keep outstanding, from the subscription
    // count (tooManyPublish: the server refused one; an http connection keeps one).
    void calculateSetPoint(bool tooManyPublish, bool httpConnection);
};

// What the application tells about itself and its time limits, from the
// connect info (initSession); read by the calls that send them.
struct SessionSettings
{
    UaString applicationUri;
    UaString applicationName;
    UaString productUri;
    UaString sessionName;
    OpcUa_UInt32 applicationType = 1; // Client
    OpcUa_UInt32 clientConnectionId = 0;
    OpcUa_Double sessionTimeout = 1200000.0;
    UaStringArray localeIds;
    OpcUa_UInt32 secureChannelLifetime = 3600000;
    OpcUa_UInt32 connectTimeout = 5000;
    OpcUa_UInt32 internalServiceCallTimeout = 5000;
    OpcUa_UInt32 publishTimeout = 60000;
    UaString auditEntryId;

    // Everything above except the client connection id, which initSession takes
    // before the certificate check.
    void takeFrom(const SessionConnectInfo& connectInfo);
};

// Where the server is and how to talk to it: the URLs tried, reverse connect,
// the security choice and what the server offered.
struct SessionEndpoint
{
    UaString endpointUrl;
    UaStringArray alternativeEndpointUrls;
    // The URL of the last channel that opened.
    UaString urlInUse;
    UaString serverUri;
    OpcUa_Int32 reverseConnectState = 0;
    UaString clientEndpointUrl;
    // Created by the reconnection attempt that starts listening (state 1 to 2);
    // called only without the session's mutex held.
    UaReverseConnect* reverseListener = nullptr;
    SessionSecurityInfo securityInfo;
    bool securityEnabled = true;
    UaEndpointDescriptions serverEndpoints;
    OpcUa_UInt32 maxMessageSize = 0;

    // The security settings, and the security-enabled flag that follows from the policy.
    void setSecurityInfo(const SessionSecurityInfo& info);
};

// The authentication token, shared with the request headers that refer to it: a
// new token never frees the one a call in progress still sends.
class SessionToken
{
public:
    SessionToken& operator=(const UaNodeId& token)
    {
        m_token = std::make_shared<const UaNodeId>(token);
        return *this;
    }
    void copyTo(OpcUa_NodeId* destination) const
    {
        if (m_token)
            m_token->copyTo(destination);
        else
            OpcUa_NodeId_Initialize(destination);
    }
    std::shared_ptr<const UaNodeId> share() const { return m_token; }
    operator UaNodeId() const { return m_token ? *m_token : UaNodeId(); }
    bool isNull() const { return !m_token || m_token->isNull(); }

private:
    std::shared_ptr<const UaNodeId> m_token;
};

// The service call frame: the channel, the server session every request names,
// and the count of calls in progress that teardown waits for.
struct SessionCalls
{
    OpcUa_Channel hChannel = nullptr;
    bool channelConnected = false;
    bool channelDisconnected = true;
    UaNodeId sessionId;
    bool sessionCreated = false;
    SessionToken authenticationToken;
    UaByteString serverNonce;
    OpcUa_UInt32 requestHandle = 1000000;
    OpcUa_UInt32 transactionCount = 0;

    // Token, time stamp, the next handle unless the settings name one, diagnostics
    // and timeout hint. With keptToken the header refers to the token, which
    // keptToken keeps alive, instead of copying it; the caller lets go of it with
    // releaseToken before clearing the header.
    void fillRequestHeader(const ServiceSettings& serviceSettings, OpcUa_RequestHeader& requestHeader,
                           std::shared_ptr<const UaNodeId>* keptToken = nullptr);
    static void releaseToken(OpcUa_RequestHeader& requestHeader, std::shared_ptr<const UaNodeId>& keptToken)
    {
        if (keptToken) {
            OpcUa_NodeId_Initialize(&requestHeader.AuthenticationToken);
            keptToken.reset();
        }
    }
};

// The server's namespaces and data types (uasessiondatatypes.cpp).
struct SessionDataTypes
{
    UaStringArray namespaceTable;
    TypeDictionaryMode typeDictionaryMode = FirstUse;
    bool dictionariesLoaded = false;
    UaStructureDefinitionMap structureDefinitions;
    UaEnumDefinitionMap enumDefinitions;
    UaOptionSetDefinitionMap optionSetDefinitions;

    // The built-in types of namespace 0, once.
    void ensureNamespaceZeroTypes();
    bool allTypeMapsEmpty() const
    {
        return structureDefinitions.empty() && enumDefinitions.empty() && optionSetDefinitions.empty();
    }
    // A new server session: the types of namespaces 1 and up belong to the old one.
    void clearServerTypes();
};

// Building and checking what proves who the client and the user are; no state
// of its own, so it needs no lock.
namespace SessionIdentity {

    // mode 0 to 5 as the token policy's strength: the password in clear, or with the
    // server's nonce encrypted for the server's certificate.
    UaStatus encryptUserPassword(int mode, const UaString& password, const UaByteString& serverNonce,
                                 const UaByteString& serverCertificate, OpcUa_UserNameIdentityToken& token);
    // The signature over certificate and nonce, verified with the given key.
    UaStatus doSignatureCheck(const UaByteString& certificate, const UaByteString& nonce, OpcUa_Key& publicKey,
                              OpcUa_CryptoProvider& cryptoProvider, const OpcUa_ByteString& signature);

} // namespace SessionIdentity

} // namespace UaClientSdk
