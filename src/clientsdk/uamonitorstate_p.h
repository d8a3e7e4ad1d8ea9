#pragma once

#include <clientsdk/uaclock.h>
#include <uabase/uadatetime.h>

namespace UaClientSdk {

class SessionConnectInfo;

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
    // A lost channel or a failed Publish: the watchdog looks at once, not at its next turn.
    bool checkNow = false;
    OpcUa_Int32 reconnectFailures = 0;
    // When the server last answered (a watchdog read or a reconnection).
    UaDateTime lastWatchdogTime;
    UaClockWaiter waiter;

    // The connect settings of the watchdog and of reconnection.
    void takeFrom(const SessionConnectInfo& connectInfo);
    // The watchdog's times when no session is set up.
    void resetWatchdog()
    {
        watchdogTime = 5000;
        watchdogTimeout = 5000;
    }
    // Within 1 s and half the server's session timeout, so the session never times out unseen.
    void fitWatchdogTime(OpcUa_Double sessionTimeout);
    void serverAnswered() { lastWatchdogTime = UaClock::current()->now(); }
    // More than the watchdog time since the server last answered, or the clock went back.
    bool watchdogOverdue() const;
    // In 100 ns ticks: when the watchdog is overdue.
    OpcUa_Int64 watchdogDeadline() const
    {
        return lastWatchdogTime.toInt64() + (static_cast<OpcUa_Int64>(watchdogTime) + 1) * 10000;
    }
    // A reconnection is due to be tried: the first attempt of a background
    // connect is made whatever automaticReconnect says.
    bool tryReconnect() const { return automaticReconnect || initialConnectPending; }
    // A failed first attempt of a background connect ends the connect.
    bool givesUpInitialConnect() const
    {
        return initialConnectPending && (!retryInitialConnect || !automaticReconnect);
    }
};

} // namespace UaClientSdk
