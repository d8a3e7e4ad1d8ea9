/*
 * Turns layer milliseconds into clock time through one process-wide scale, read atomically at each
 * call.
 */
#include "netclock_p.h"

#include <atomic>

namespace uastack {
namespace net {

namespace {
std::atomic<std::uint32_t> g_scale{1000};
}

void setTimeScalePerMille(std::uint32_t perMille)
{
    g_scale.store(perMille ? perMille : 1, std::memory_order_relaxed);
}

Clock::duration scaled(std::uint64_t milliseconds)
{
    // Milliseconds times per mille gives microseconds: 5000 at scale 10 is 50000 us, or 50 ms.
    const std::uint64_t us = milliseconds * g_scale.load(std::memory_order_relaxed);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::microseconds(us));
}

} // namespace net
} // namespace uastack
