#pragma once

// A gate that threads of a test wait at until the test opens it; once open, every
// wait, earlier or later, passes.

#include <condition_variable>
#include <mutex>

namespace qvtest {

class Gate
{
public:
    void open()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace qvtest
