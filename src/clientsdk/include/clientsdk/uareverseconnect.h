#pragma once

#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uastack/opcua_channel.h>

namespace UaClientSdk {

class UaReverseEndpoint;

// Receiver of connections that servers opened to a client URL.
class UaReverseEndpointCallback
{
public:
    virtual ~UaReverseEndpointCallback() {}
    // Runs on a stack thread while the endpoint is locked; the receiver owns the
    // channel from here on and must not call back into the endpoint.
    virtual OpcUa_StatusCode receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                                    const UaString& endpointUrl) = 0;
};

// A handle on the one listener of a client URL in this process, shared by the
// sessions and the reverse discovery that wait on that URL.
class UaReverseConnect
{
public:
    explicit UaReverseConnect(const UaString& sReverseURL);
    UaReverseConnect(const UaReverseConnect& other);
    UaReverseConnect& operator=(const UaReverseConnect& other);
    virtual ~UaReverseConnect();

    // The session waits for one connection whose EndpointUrl matches, letter case aside.
    void connectSession(const UaString& endpointUrl, UaReverseEndpointCallback* session);
    void disconnectSession(const UaString& endpointUrl, UaReverseEndpointCallback* session);
    // At most one discovery per URL: BadInvalidState for a second one.
    UaStatus connectDiscovery(UaReverseEndpointCallback* discovery);
    void disconnectDiscovery(UaReverseEndpointCallback* discovery);

    UaString url() const;

private:
    UaReverseConnect();
    void releaseEndpoint();

    UaReverseEndpoint* m_pEndpoint;
};

} // namespace UaClientSdk
