// Virtual time for the SDK's clock seam: it moves only when the SDK sleeps or a
// test advances it. Each sleep also yields a little real time so that the SDK's
// threads interleave; pause() holds every sleeper until resume().
#pragma once

#include <clientsdk/uaclock.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qvtest {

class VirtualClock : public UaClientSdk::UaClock
{
public:
    explicit VirtualClock(std::chrono::microseconds yield = std::chrono::microseconds(50))
        : m_ticks(UaDateTime::now().toInt64()), m_yield(yield)
    {
    }
    UaDateTime now() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return UaDateTime(m_ticks);
    }
    void sleep(OpcUa_UInt32 milliseconds) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_held;
            m_changed.wait(lock, [this] { return !m_paused; });
            --m_held;
            m_ticks += static_cast<OpcUa_Int64>(milliseconds) * 10000;
        }
        std::this_thread::sleep_for(m_yield);
    }
    void advance(OpcUa_UInt32 milliseconds)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ticks += static_cast<OpcUa_Int64>(milliseconds) * 10000;
    }
    OpcUa_Int64 ms()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ticks / 10000;
    }
    void pause()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = true;
    }
    // Sleepers waiting in sleep() right now (held by pause()).
    int held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void resume()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    OpcUa_Int64 m_ticks;
    const std::chrono::microseconds m_yield;
    bool m_paused = false;
    int m_held = 0;
};

} // namespace qvtest
