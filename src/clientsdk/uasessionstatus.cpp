#include "uasessionstatus_p.h"

namespace UaClientSdk {

bool SessionStatus::connectionLost()
{
    if (serverStatus == UaClient::ConnectionErrorApiReconnect)
        return false;
    serverStatus = UaClient::ConnectionErrorApiReconnect;
    serverState = 7;
    return true;
}

bool SessionStatus::takeServerState(OpcUa_Int32 state)
{
    serverState = state;
    if (state == 4) {
        if (!connected)
            return false;
        serverStatus = UaClient::ServerShutdown;
        return true;
    }
    if (!connected || serverStatus == UaClient::Connected)
        return false;
    serverStatus = UaClient::Connected;
    return true;
}

bool SessionStatus::watchdogFailed(bool warning)
{
    if (!connected || serverStatus == UaClient::ConnectionErrorApiReconnect)
        return false;
    if (serverStatus == UaClient::Connected && warning)
        serverStatus = UaClient::ConnectionWarningWatchdogTimeout;
    else
        connectionLost();
    return true;
}

} // namespace UaClientSdk
