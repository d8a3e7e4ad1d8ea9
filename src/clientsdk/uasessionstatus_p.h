#pragma once

#include <clientsdk/uaclientsdk.h>

#include <atomic>

namespace UaClientSdk {

class UaSessionCallback;

// Whether the session is connected and how the server is doing, as the
// application sees it. Guarded by the session's m_mutex, except the monitor
// thread's id, which is read without it.
struct SessionStatus
{
    UaSessionCallback* callback = nullptr;
    OpcUa_UInt32 sessionNumber = 0;
    bool connected = false;
    UaClient::ServerStatus serverStatus = UaClient::Disconnected;
    OpcUa_Int32 serverState = 7; // Unknown
    std::atomic<OpcUa_UInt32> monitorThreadId{0};

    // Connected to a running server.
    void serverRunning()
    {
        serverStatus = UaClient::Connected;
        serverState = 0;
    }
    // The connection lost and the server's state unknown; false when it was lost already.
    bool connectionLost();
    // The server's state from a good watchdog read; true when the status changed
    // (ServerShutdown, or Connected again).
    bool takeServerState(OpcUa_Int32 state);
    // A failed watchdog read while connected: a warning for a failure that may
    // pass, else the connection is lost; true when the status changed.
    bool watchdogFailed(bool warning);
};

} // namespace UaClientSdk
