// ManualClock.h: while alive, the monotonic clock behind SysTimeGetMs/Us/Ns stands still and
// moves only when the test advances it, so time-outs run without real waiting.
#pragma once

#include <cstdint>

namespace rtstest {

class ManualClock
{
public:
    explicit ManualClock(uint64_t startNs = 1000000000ull);
    ~ManualClock();
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    void advanceMs(uint64_t ms) { advanceNs(ms * 1000000ull); }
    void advanceNs(uint64_t ns);
    void setNs(uint64_t ns);
    uint64_t nowNs() const;
};

} // namespace rtstest
