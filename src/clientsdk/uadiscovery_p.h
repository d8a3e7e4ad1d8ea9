#pragma once

#include <clientsdk/uaclientsecurityinfo.h>
#include <clientsdk/uasessioncallback.h>

#include <uabase/uamutex.h>
#include <uabase/uastring.h>
#include <uastack/opcua_channel.h>

namespace UaClientSdk {

class UaDiscoveryPrivate
{
public:
    UaDiscoveryPrivate();
    ~UaDiscoveryPrivate();

    UaMutex m_mutex;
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
