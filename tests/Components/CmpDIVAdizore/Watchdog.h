// Watchdog.h: ends the process with a message when a step does not finish in time, so a
// deadlock fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

class Watchdog
{
public:
    // onTimeout, when given, tells more before the end (what the threads last logged).
    Watchdog(const char *what, int seconds, std::function<void()> onTimeout = nullptr) : m_what(what)
    {
        m_thread = std::thread([this, seconds, onTimeout] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                std::fprintf(stderr, "deadlock: %s did not finish in %d s\n", m_what, seconds);
                std::fflush(stderr);
                if (onTimeout)
                    onTimeout();
                std::abort();
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    const char *m_what;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};
