// The longest time the GUI thread's event loop went without serving a 20 ms timer, from
// the probe's start to finish(): how long the window stood still during a call.
// A gap leaves out the time the thread waited for a processor while it could have run
// (the kernel's run-queue delay of the thread): on a loaded machine that time is the
// machine's, not the program's; work or a blocking wait on the thread still counts.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace qvtest {

// Milliseconds the calling thread has waited on a run queue so far (0 where the kernel
// does not tell).
inline qint64 runQueueWaitMs()
{
    std::ifstream in("/proc/thread-self/schedstat");
    unsigned long long running = 0, waiting = 0;
    if (!(in >> running >> waiting))
        return 0;
    return qint64(waiting / 1000000ULL);
}

// Milliseconds since restart() that the calling thread ran or waited on something
// (work, a lock, a server), less what it waited for a processor: how long a call on
// the GUI thread held the window, whatever else the machine runs. Read it on the
// thread that restarted it.
class OwnClock
{
public:
    OwnClock() { restart(); }
    void start() { restart(); }
    void restart()
    {
        m_clock.start();
        m_waited = runQueueWaitMs();
    }
    qint64 elapsed() const { return m_clock.elapsed() - (runQueueWaitMs() - m_waited); }
    qint64 wall() const { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
    qint64 m_waited = 0;
};

// Gaps between the calls of tick(), less the time the calling thread waited for a processor.
class LoopGaps
{
public:
    void start(qint64 now)
    {
        m_last = now;
        m_waited = runQueueWaitMs();
        m_longest = 0;
    }
    void tick(qint64 now)
    {
        const qint64 waited = runQueueWaitMs();
        m_longest = std::max(m_longest, now - m_last - (waited - m_waited));
        m_last = now;
        m_waited = waited;
    }
    qint64 longest() const { return m_longest; }

private:
    qint64 m_last = 0;
    qint64 m_waited = 0;
    qint64 m_longest = 0;
};

class EventLoopProbe
{
public:
    EventLoopProbe()
    {
        m_gaps.start(0);
        m_tick.setInterval(20);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_gaps.tick(m_own.wall());
            ++m_ticks;
        });
        m_tick.start();
    }
    // Less the time the thread waited for a processor, as a gap is.
    qint64 elapsed() const { return m_own.elapsed(); }
    // Stops the probe; the milliseconds since its start.
    qint64 finish()
    {
        const qint64 took = m_own.wall();
        m_gaps.tick(took);
        m_tick.stop();
        return took;
    }
    qint64 longest() const { return m_gaps.longest(); }
    // The 20 ms timer's ticks so far.
    int ticks() const { return m_ticks; }

private:
    OwnClock m_own;
    QTimer m_tick;
    LoopGaps m_gaps;
    int m_ticks = 0;
};

} // namespace qvtest
