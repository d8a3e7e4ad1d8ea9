#pragma once

#include <cstdint>

// Short intervals on the monotonic high-resolution counter, always read on the
// same processor: the calling thread is pinned to it only for the instant of
// each reading.
class QvelPerformanceTimer
{
public:
    QvelPerformanceTimer();

    void start();
    void stop();
    double elapsedMilliseconds() const;
    std::int64_t elapsedMicroseconds() const;

private:
    std::int64_t read() const;

    int m_cpu = -1;
    std::int64_t m_frequency = 1;
    std::int64_t m_start = 0;
    std::int64_t m_stop = 0;
};
