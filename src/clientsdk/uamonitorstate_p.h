#pragma once

#include <clientsdk/uaclock.h>
#include <uabase/uadatetime.h>

namespace UaClientSdk {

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

} // namespace UaClientSdk
