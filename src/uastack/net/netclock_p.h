// The layer's durations (connect time-out, request deadlines, renewal) on one
// monotonic clock whose scale tests can shorten, so a time-out test takes
// milliseconds instead of the real seconds.
#pragma once

#include <chrono>
#include <cstdint>

namespace uastack {
namespace net {

using Clock = std::chrono::steady_clock;

// Every layer duration is multiplied by perMille / 1000 (1000 = real time).
void setTimeScalePerMille(std::uint32_t perMille);

// The real duration standing for `milliseconds` of layer time.
Clock::duration scaled(std::uint64_t milliseconds);

} // namespace net
} // namespace uastack
