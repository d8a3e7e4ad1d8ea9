#pragma once

#include <clientsdk/uaservicerecords.h>
#include <uabase/uabytestring.h>
#include <uabase/uanodeid.h>
#include <uastack/opcua_channel.h>
#include <memory>

namespace UaClientSdk {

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
// and the count of calls in progress that teardown waits for. Guarded by the
// session's m_mutex.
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

} // namespace UaClientSdk
