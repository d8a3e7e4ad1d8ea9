#include <clientsdk/uaclock.h>

#include <uastack/opcua_thread.h>

#include <atomic>
#include <chrono>

namespace UaClientSdk {

namespace {

class RealClock : public UaClock
{
public:
    UaDateTime now() override { return UaDateTime::now(); }
    void sleep(OpcUa_UInt32 milliseconds) override { OpcUa_Thread_Sleep(milliseconds); }
    void waitUntil(UaClockWaiter& waiter, const UaDateTime& deadline) override { waitOnCondition(waiter, deadline); }
};

RealClock g_realClock;
std::atomic<UaClock*> g_clock{nullptr};

// 100 ns ticks of UaDateTime.
const OpcUa_Int64 kTicksPerMs = 10000;

} // namespace

void UaClockWaiter::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = true;
    }
    // After the unlock: a waiter woken under the lock blocks on it at once. The
    // waiter's owner keeps it alive while anyone may wake it.
    m_woken.notify_all();
}

bool UaClockWaiter::takeWake()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool woken = m_wake;
    m_wake = false;
    return woken;
}

void UaClock::waitUntil(UaClockWaiter& waiter, const UaDateTime& deadline)
{
    // At least one step, so that a clock holding its sleepers holds this wait too.
    for (;;) {
        const OpcUa_Int64 left = deadline.toInt64() - now().toInt64();
        const OpcUa_Int64 ms = left <= 0 ? 1 : (left + kTicksPerMs - 1) / kTicksPerMs;
        sleep(static_cast<OpcUa_UInt32>(ms < 10 ? ms : 10));
        if (waiter.takeWake() || now().toInt64() >= deadline.toInt64())
            return;
    }
}

void UaClock::waitOnCondition(UaClockWaiter& waiter, const UaDateTime& deadline)
{
    std::unique_lock<std::mutex> lock(waiter.m_mutex);
    for (;;) {
        if (waiter.m_wake) {
            waiter.m_wake = false;
            return;
        }
        // Measured on this clock, waited in real time: a wait that ends early
        // (spuriously, or the clock was set back) measures again.
        const OpcUa_Int64 left = deadline.toInt64() - now().toInt64();
        if (left <= 0)
            return;
        waiter.m_woken.wait_for(lock, std::chrono::microseconds(left / 10 + 1));
    }
}

UaClock* UaClock::current()
{
    UaClock* clock = g_clock.load(std::memory_order_acquire);
    return clock != nullptr ? clock : &g_realClock;
}

void UaClock::setCurrent(UaClock* clock)
{
    g_clock.store(clock, std::memory_order_release);
}

} // namespace UaClientSdk
