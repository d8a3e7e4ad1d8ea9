#pragma once

#include <uabase/uadatetime.h>

namespace UaClientSdk {

// Every wait of the SDK reads time and sleeps through this seam, so tests can
// drive time by hand. The default is the real clock and OpcUa_Thread_Sleep.
class UaClock
{
public:
    virtual ~UaClock() {}
    virtual UaDateTime now() = 0;
    virtual void sleep(OpcUa_UInt32 milliseconds) = 0;

    static UaClock* current();
    // Stays owned by the caller; null restores the real clock. Swap it only while
    // no SDK thread waits.
    static void setCurrent(UaClock* clock);
};

} // namespace UaClientSdk
