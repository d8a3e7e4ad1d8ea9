/*
 * Measures an interval as the difference between the counter readings of start and stop, scaled by
 * the counter's frequency.
 */
#include "qvelperformancetimer.h"

#include "qvelperformanceclock.h"

QvelPerformanceTimer::QvelPerformanceTimer()
    : m_cpu(QvelPerformanceClock::lowestCpu())
{
    QvelPerformanceClock::Pin pin(m_cpu);
    m_frequency = QvelPerformanceClock::frequency();
}

std::int64_t QvelPerformanceTimer::read() const
{
    QvelPerformanceClock::Pin pin(m_cpu);
    return QvelPerformanceClock::counter();
}

void QvelPerformanceTimer::start()
{
    m_start = read();
}

void QvelPerformanceTimer::stop()
{
    m_stop = read();
}

double QvelPerformanceTimer::elapsedMilliseconds() const
{
    return double(m_stop - m_start) * 1000.0 / double(m_frequency);
}

// Integer arithmetic drops fractions: at 10,000,000 ticks per second, 25,000 ticks give 25,000 *
// 1000 / 10,000 = 2500.
std::int64_t QvelPerformanceTimer::elapsedMicroseconds() const
{
    return (m_stop - m_start) * 1000 / (m_frequency / 1000);
}
