#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace qvtest {

// Serves events until done() holds or ms of real time have passed; false on time-out.
inline bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace qvtest
