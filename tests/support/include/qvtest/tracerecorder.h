// Records the SDK's trace lines so a test can look for the documented texts.
#pragma once

#include <uabase/uatrace.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qvtest {

// How a recorder hooks itself into the trace while it lives: not at all (the test
// does), as the error hook (error lines only), or as the trace hook for every line
// up to a level. The last two make the trace write to the hook only.
enum class TraceHook { None, Errors, All };

class TraceRecorder : public UaTraceHook
{
public:
    struct Line
    {
        OpcUa_Int32 level;
        std::string text;
    };

    explicit TraceRecorder(TraceHook hook = TraceHook::None, OpcUa_Int32 level = UaTrace::Data) : m_hook(hook)
    {
        if (m_hook == TraceHook::Errors) {
            UaTrace::setHookOnly(OpcUa_True);
            UaTrace::setErrorTraceHook(this);
        } else if (m_hook == TraceHook::All) {
            UaTrace::setBufferedTrace(OpcUa_False, level);
            UaTrace::setTraceHook(this);
            UaTrace::setHookOnly(OpcUa_True);
        }
    }
    ~TraceRecorder() override
    {
        if (m_hook == TraceHook::Errors)
            UaTrace::setErrorTraceHook(nullptr);
        else if (m_hook == TraceHook::All)
            UaTrace::setTraceHook(nullptr);
        if (m_hook != TraceHook::None)
            UaTrace::setHookOnly(OpcUa_False);
    }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back({level, text});
        m_changed.notify_all();
    }
    bool contains(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return find(part);
    }
    // Waits in real time for the SDK's pool threads.
    bool waitFor(const std::string& part, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return find(part); });
    }
    // The same for at least n such lines.
    bool waitForCount(const std::string& part, int n, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            int found = 0;
            for (const Line& line : m_lines)
                found += line.text.find(part) != std::string::npos ? 1 : 0;
            return found >= n;
        });
    }
    // The level of the first line containing `part`; 0 when there is none.
    OpcUa_Int32 levelOf(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Line& line : m_lines)
            if (line.text.find(part) != std::string::npos)
                return line.level;
        return 0;
    }
    // Lines holding `part`, of any level or of one.
    int count(const std::string& part) { return count(0, part); }
    int count(OpcUa_Int32 level, const std::string& part)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const Line& line : m_lines)
            n += (level == 0 || line.level == level) && line.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<Line> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Lines up to a level, one a line, for a failure message.
    std::string dump(OpcUa_Int32 maxLevel = INT_MAX)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string all;
        for (const Line& line : m_lines)
            if (line.level <= maxLevel)
                all += line.text + "\n";
        return all;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    bool find(const std::string& part) const
    {
        for (const Line& line : m_lines)
            if (line.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    const TraceHook m_hook;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Line> m_lines;
};

} // namespace qvtest
