#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include <qvtest/waitfor.h>

namespace qvtest {

// What a flow's step does: look-ups run on a thread beside the window, where they
// wait for the server in place, while the test serves events.
inline void beside(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done.store(true);
    });
    waitFor([&] { return done.load(); }, 60000);
    thread.join();
}

} // namespace qvtest
