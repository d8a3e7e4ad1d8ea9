/*
 * Reads the monotonic clock in nanoseconds and pins the calling thread to one processor for a
 * scope. A Pin saves the thread's mask before narrowing it, and its destructor restores that mask.
 */
#include "qvelperformanceclock.h"

#include <sched.h>
#include <time.h>

#include <cstring>

namespace QvelPerformanceClock {

static_assert(sizeof(cpu_set_t) <= 128, "the saved mask must hold a cpu_set_t");

std::int64_t frequency()
{
    return 1000000000;
}

std::int64_t counter()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying, so the product is computed in 64 bits.
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int lowestCpu()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &mask))
            return cpu;
    }
    return -1;
}

Pin::Pin(int cpu)
{
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return;
    cpu_set_t saved;
    CPU_ZERO(&saved);
    if (::sched_getaffinity(0, sizeof(saved), &saved) != 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (::sched_setaffinity(0, sizeof(one), &one) != 0)
        return;
    // Stored only after both calls succeeded: the destructor then knows m_saved holds a real mask.
    std::memcpy(m_saved, &saved, sizeof(saved));
    m_pinned = true;
}

Pin::~Pin()
{
    if (!m_pinned)
        return;
    cpu_set_t saved;
    std::memcpy(&saved, m_saved, sizeof(saved));
    ::sched_setaffinity(0, sizeof(saved), &saved);
}

} // namespace QvelPerformanceClock
