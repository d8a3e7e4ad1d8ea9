#pragma once

// A gate that threads of a test wait at until the test opens it; once open, every
// wait, earlier or later, passes.

#include <condition_variable>
#include <memory>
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

// Holds the end of each thread that calls arm(): once the thread's function has
// returned, the thread waits at a gate as its thread-local objects go, as a thread
// that has done its work but has no processor to return on would.
class HeldThreadEnds
{
public:
    ~HeldThreadEnds() { release(); }
    // On the thread to hold.
    void arm() const { slot().hold = m_state; }
    // Until an armed thread has reached its end.
    void waitForOne() { m_state->ending.wait(); }
    void release() { m_state->gate.open(); }

private:
    struct State
    {
        Gate ending;
        Gate gate;
    };
    struct Slot
    {
        std::shared_ptr<State> hold;
        ~Slot()
        {
            if (hold) {
                hold->ending.open();
                hold->gate.wait();
            }
        }
    };
    static Slot& slot()
    {
        thread_local Slot s;
        return s;
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qvtest
