#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

#include <functional>

namespace qvtest {

// Waits of the test's own under way on this thread: a test may wait inside a timer of
// its own, and the check of nested event loops leaves such waits alone.
inline int& testWaits()
{
    static thread_local int depth = 0;
    return depth;
}

// CPU time the whole process has used, in microseconds.
inline long long processCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Serves events until done() holds; false when it did not come in time.
//
// The wait sleeps until an event comes, and looks at done() after each and on a tick
// every 10 ms (a condition another thread changes). Its bound counts ticks, not the
// clock: ms / 10 ticks in a row in which the process did no work end it, so a process
// that is stopped (no ticks) or starved of the processor while its threads work (late
// ticks, or ticks with work) does not use it up, while a wait for something that never
// comes ends within about ms. A process busy for ever ends after ten times as many ticks.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    constexpr int tickMs = 10;
    // Less than a quarter of a tick of work is the cost of the looks themselves.
    constexpr long long workMicroseconds = tickMs * 1000 / 4;
    const int idleTicks = ms / tickMs > 1 ? ms / tickMs : 1;
    const int allTicks = 10 * idleTicks;
    int idle = 0;
    int ticks = 0;
    // The timer only wakes the loop; a tick is a look at least tickMs after the last one,
    // however late, so that a thread without an event loop ends its wait as well.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.setInterval(tickMs);
    if (QAbstractEventDispatcher::instance())
        wake.start();
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    long long cpu = processCpuMicroseconds();
    ++testWaits();
    bool held = true;
    while (!done()) {
        if (clock.elapsed() - lastTick >= tickMs) {
            lastTick = clock.elapsed();
            const long long now = processCpuMicroseconds();
            idle = now - cpu >= workMicroseconds ? 0 : idle + 1;
            cpu = now;
            if (idle >= idleTicks || ++ticks >= allTicks) {
                held = false;
                break;
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    --testWaits();
    return held;
}

} // namespace qvtest
