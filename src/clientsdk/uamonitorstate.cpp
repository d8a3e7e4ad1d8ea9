/*
 * Sets how often the session's monitor checks the server and tells when a check is due.
 */
#include "uamonitorstate_p.h"

#include <clientsdk/uaclientsdk.h>

namespace UaClientSdk {

void MonitorState::takeFrom(const SessionConnectInfo& connectInfo)
{
    watchdogTime = connectInfo.WatchdogTime;
    watchdogTimeout = connectInfo.WatchdogTimeout;
    automaticReconnect = connectInfo.AutomaticReconnect;
    retryInitialConnect = connectInfo.RetryInitialConnect;
}

void MonitorState::fitWatchdogTime(OpcUa_Double sessionTimeout)
{
    if (watchdogTime < 1000)
        watchdogTime = 1000;
    // A watchdog time of 15000 with a session timeout of 20000 becomes 10000; a timeout of 1000 or
    // less, or one too large for the cast, gives 1000.
    if (sessionTimeout / 2 < watchdogTime) {
        if (sessionTimeout > 1000.0 && sessionTimeout < 4294967296.0)
            watchdogTime = static_cast<OpcUa_UInt32>(sessionTimeout) / 2;
        else
            watchdogTime = 1000;
    }
}

bool MonitorState::watchdogOverdue() const
{
    // Ticks of 100 ns become milliseconds; with 5000 set, 5001 is the first overdue value.
    const OpcUa_Int64 elapsed = (UaClock::current()->now().toInt64() - lastWatchdogTime.toInt64()) / 10000;
    return elapsed > static_cast<OpcUa_Int64>(watchdogTime) || elapsed < 0;
}

} // namespace UaClientSdk
