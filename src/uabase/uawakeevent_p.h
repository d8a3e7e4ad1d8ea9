// A wake-up for one waiting thread, on a futex of its own. A thread woken from a
// condition variable takes its mutex back marked as contended, so its next unlock
// costs a system call although nobody waits; this wake-up holds no mutex, and a
// signal that finds the waiter awake costs none.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace uabase {

class WakeEvent
{
public:
    // Returns once signalled since the last return (at once when it was already);
    // one thread waits at a time.
    void wait()
    {
        for (;;) {
            std::uint32_t state = kSignalled;
            if (m_state.compare_exchange_strong(state, kIdle, std::memory_order_acquire))
                return;
            if (state == kIdle
                && !m_state.compare_exchange_strong(state, kSleeping, std::memory_order_relaxed))
                continue;   // signalled meanwhile
            ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&m_state), FUTEX_WAIT_PRIVATE, kSleeping,
                      nullptr, nullptr, 0);
        }
    }
    void signal()
    {
        if (m_state.exchange(kSignalled, std::memory_order_release) == kSleeping)
            ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&m_state), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
                      nullptr, 0);
    }

private:
    static constexpr std::uint32_t kIdle = 0;
    static constexpr std::uint32_t kSignalled = 1;
    static constexpr std::uint32_t kSleeping = 2;
    std::atomic<std::uint32_t> m_state{kIdle};
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex word");
};

} // namespace uabase
