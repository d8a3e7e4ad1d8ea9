#pragma once

#include <cstdint>

// The operating-system half of the performance timer: a monotonic counter and
// pinning the calling thread to one processor while it reads it.
namespace QvelPerformanceClock {

// Counter ticks per second.
std::int64_t frequency();
// CLOCK_MONOTONIC in nanoseconds.
std::int64_t counter();
// The lowest processor of the process's affinity mask; -1 when it cannot be read.
int lowestCpu();

// Pins the calling thread to cpu for its life and restores the thread's own mask
// afterwards. Where the system refuses (containers, cpu -1), it pins nothing.
class Pin
{
public:
    explicit Pin(int cpu);
    ~Pin();
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    bool pinned() const { return m_pinned; }

private:
    bool m_pinned = false;
    alignas(8) unsigned char m_saved[128];
};

} // namespace QvelPerformanceClock
