#include "rtstest/ManualClock.h"

#include "SysTimeLinux.h"

#include <atomic>
#include <stdexcept>

namespace rtstest {

namespace {

std::atomic<uint64_t> g_ns{0};
std::atomic<bool> g_active{false};

int manualClockGettime(clockid_t, struct timespec *ts)
{
    uint64_t ns = g_ns.load();
    ts->tv_sec = static_cast<time_t>(ns / 1000000000ull);
    ts->tv_nsec = static_cast<long>(ns % 1000000000ull);
    return 0;
}

const SysTimeOsCalls kManual = {manualClockGettime};
const SysTimeOsCalls *g_previous = nullptr;

} // namespace

ManualClock::ManualClock(uint64_t startNs)
{
    if (g_active.exchange(true))
        throw std::logic_error("one ManualClock at a time");
    g_ns = startNs;
    g_previous = SysTimeOsSetCalls(&kManual);
}

ManualClock::~ManualClock()
{
    SysTimeOsSetCalls(g_previous);
    g_active = false;
}

void ManualClock::advanceNs(uint64_t ns)
{
    g_ns += ns;
}

void ManualClock::setNs(uint64_t ns)
{
    g_ns = ns;
}

uint64_t ManualClock::nowNs() const
{
    return g_ns.load();
}

} // namespace rtstest
