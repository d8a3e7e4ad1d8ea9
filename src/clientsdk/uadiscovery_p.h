#pragma once

#include <clientsdk/uaclientsecurityinfo.h>
#include <clientsdk/uadiscovery.h>
#include <clientsdk/uasessioncallback.h>

#include "uareverseconnect_p.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include <uabase/uamutex.h>
#include <uabase/uastring.h>
#include <uastack/opcua_channel.h>

namespace UaClientSdk {

class UaDiscoveryPrivate : public UaReverseEndpointCallback
{
public:
    UaDiscoveryPrivate();
    ~UaDiscoveryPrivate() override;

    OpcUa_StatusCode receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                            const UaString& endpointUrl) override;
    OpcUa_StatusCode channelEvent(OpcUa_Channel channel, OpcUa_Channel_Event event, OpcUa_StatusCode status);
    // The served channel of exactly this URL, held for the caller; null when none.
    ChannelRecordPtr reverseChannel(const UaString& url);
    // One discovery service over the reverse or a temporary channel (defined in uadiscovery.cpp).
    template <typename Element, typename Results, typename Call, typename Clear>
    UaStatus discoveryCall(const char* method, const char* service, ServiceSettings& serviceSettings,
                           const UaString& discoveryUrl, const ClientSecurityInfo& clientSecurityInfo,
                           Results& results, Call call, Clear clearElement);

    mutable UaMutex m_mutex;
    bool m_reverseDiscoveryActive = false;
    UaString m_reverseDiscoveryUrl;
    ClientSecurityInfo m_securityInfo;
    UaReverseConnect* m_pReverseConnect = nullptr;
    UaReverseDiscoveryCallback* m_pReverseDiscoveryCallback = nullptr;
    std::map<OpcUa_Channel, ChannelRecordPtr> m_channelsByHandle;
    std::map<UaString, ChannelRecordPtr> m_channelsByUrl;

    // Reports in progress; stop waits for them to end.
    std::mutex m_reportMutex;
    std::condition_variable m_reportDone;
    int m_reportsRunning = 0;
};

// The temporary channel of one discovery call.
class UaDiscoveryInternalHelper : public UaSessionCallback
{
public:
    UaDiscoveryInternalHelper();
    ~UaDiscoveryInternalHelper() override;

    // Always security policy None, whatever the security information names.
    UaStatus connect(const UaString& url, const ClientSecurityInfo& clientSecurityInfo, OpcUa_UInt32 timeout,
                     const UaString& auditEntryId);
    UaStatus disconnect();
    // Timestamp and RequestHandle; the first request of a helper carries handle 1.
    void fillRequestHeader(OpcUa_RequestHeader& requestHeader);

    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}

    UaMutex m_mutex;
    bool m_connected = false;
    UaString m_url;
    OpcUa_UInt32 m_requestHandle = 0;
    OpcUa_Channel m_channel = nullptr;
};

} // namespace UaClientSdk
