#pragma once

#include <clientsdk/uaclientsdk.h>
#include <uabase/uaarrays.h>
#include <uabase/uastring.h>

namespace UaClientSdk {

// What the application tells about itself and its time limits, from the
// connect info (initSession); read by the calls that send them. Guarded by the
// session's m_mutex.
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

} // namespace UaClientSdk
