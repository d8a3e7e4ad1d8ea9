// The longest time the GUI thread's event loop went without serving a 20 ms timer, from
// the probe's start to finish(): how long the window stood still during a call.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace qvtest {

class EventLoopProbe
{
public:
    EventLoopProbe()
    {
        m_clock.start();
        m_tick.setInterval(20);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.elapsed() - m_last);
            m_last = m_clock.elapsed();
        });
        m_tick.start();
    }
    qint64 elapsed() const { return m_clock.elapsed(); }
    // Stops the probe; the milliseconds since its start.
    qint64 finish()
    {
        const qint64 took = m_clock.elapsed();
        m_longest = std::max(m_longest, took - m_last);
        m_tick.stop();
        return took;
    }
    qint64 longest() const { return m_longest; }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

} // namespace qvtest
