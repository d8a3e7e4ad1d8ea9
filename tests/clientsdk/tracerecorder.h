// Records the SDK's trace lines so a test can look for the documented texts.
#pragma once

#include <uabase/uatrace.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qvtest {

class TraceRecorder : public UaTraceHook
{
public:
    void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
        m_levels.push_back(level);
        m_changed.notify_all();
    }
    bool contains(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return find(line);
    }
    // Waits in real time for the SDK's pool threads.
    bool waitFor(const std::string& line, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return find(line); });
    }
    // The level of the first line containing `line`; 0 when there is none.
    OpcUa_Int32 levelOf(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].find(line) != std::string::npos)
                return m_levels[i];
        return 0;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
        m_levels.clear();
    }

private:
    bool find(const std::string& line) const
    {
        for (const std::string& l : m_lines)
            if (l.find(line) != std::string::npos)
                return true;
        return false;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<OpcUa_Int32> m_levels;
};

} // namespace qvtest
