#pragma once

#include <condition_variable>
#include <mutex>

// The calls of a view or model still running beside the window. The hand-off that
// deletes its subscriptions when it goes waits for them on its step thread, since one
// may still make or use a subscription.
class QvelRunningCalls
{
public:
    // GUI thread: a call given; any thread: its work has returned.
    void begin()
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        ++m_running;
    }
    void end()
    {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            --m_running;
        }
        m_idle.notify_all();
    }
    // A step thread: until no call runs.
    void waitIdle()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_idle.wait(hold, [this] { return m_running == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0; // guarded by m_mutex
};
