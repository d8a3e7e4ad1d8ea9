#pragma once

#include <clientsdk/uasessionsecurityinfo.h>
#include <uabase/uaarrays.h>
#include <uabase/uastring.h>
#include <uabase/uastructurewrappers.h>

namespace UaClientSdk {

class UaReverseConnect;

// Where the server is and how to talk to it: the URLs tried, reverse connect,
// the security choice and what the server offered. Guarded by the session's
// m_mutex.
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

} // namespace UaClientSdk
