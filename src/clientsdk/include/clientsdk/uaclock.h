#pragma once

#include <uabase/uadatetime.h>

#include <condition_variable>
#include <mutex>

namespace UaClientSdk {

class UaClock;

// One thread's waits on a clock, which other threads may end early.
class UaClockWaiter
{
public:
    // Ends the wait in progress, or the next one if none is.
    void wake();
    // True once after wake(): the wait it ends must return.
    bool takeWake();

private:
    friend class UaClock;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wake = false;
};

// Every wait of the SDK reads time and sleeps through this seam, so tests can
// drive time by hand. The default is the real clock and OpcUa_Thread_Sleep.
class UaClock
{
public:
    virtual ~UaClock() {}
    virtual UaDateTime now() = 0;
    virtual void sleep(OpcUa_UInt32 milliseconds) = 0;
    // Returns when now() reaches the deadline or the waiter is woken, whichever
    // comes first; the caller checks again what it waits for. This one moves
    // through sleep() in steps of 1 to 10 ms, at least one, so a clock whose time
    // moves when the SDK sleeps keeps moving; the real clock waits on a condition.
    virtual void waitUntil(UaClockWaiter& waiter, const UaDateTime& deadline);

    static UaClock* current();
    // Stays owned by the caller; null restores the real clock. Swap it only while
    // no SDK thread waits.
    static void setCurrent(UaClock* clock);

protected:
    // The real clock's wait: on the waiter's condition until the deadline.
    void waitOnCondition(UaClockWaiter& waiter, const UaDateTime& deadline);
};

} // namespace UaClientSdk
