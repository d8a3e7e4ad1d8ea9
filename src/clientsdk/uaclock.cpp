#include <clientsdk/uaclock.h>

#include <uastack/opcua_thread.h>

#include <atomic>

namespace UaClientSdk {

namespace {

class RealClock : public UaClock
{
public:
    UaDateTime now() override { return UaDateTime::now(); }
    void sleep(OpcUa_UInt32 milliseconds) override { OpcUa_Thread_Sleep(milliseconds); }
};

RealClock g_realClock;
std::atomic<UaClock*> g_clock{nullptr};

} // namespace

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
