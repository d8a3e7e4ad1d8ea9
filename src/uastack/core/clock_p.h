// Deadlines on the monotonic clock, so that setting the wall clock never
// shortens or stretches a wait.
#pragma once

#include <cstdint>
#include <ctime>

namespace uastack {

inline timespec monotonicDeadline(std::uint32_t milliseconds)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return deadline;
}

} // namespace uastack
