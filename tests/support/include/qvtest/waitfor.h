#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace qvtest {

// Waits of the test's own under way on this thread: a test may wait inside a timer of
// its own, and the check of nested event loops leaves such waits alone.
inline int& testWaits()
{
    static thread_local int depth = 0;
    return depth;
}

// Serves events until done() holds or ms of real time have passed; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    ++testWaits();
    bool held = true;
    while (!done()) {
        if (timer.elapsed() > ms) {
            held = false;
            break;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    --testWaits();
    return held;
}

} // namespace qvtest
