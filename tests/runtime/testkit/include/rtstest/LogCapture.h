// LogCapture.h: while alive, every LogAdd entry is formatted and kept for exact comparison.
#pragma once

#include "CmpFrame.h"

#include <mutex>
#include <string>
#include <vector>

namespace rtstest {

struct LogLine
{
    RTS_HANDLE logger;
    CMPID cmpId;
    RTS_I32 classId;
    RTS_RESULT errorId;
    RTS_I32 infoId;
    std::string text;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<LogLine> lines() const;
    // Lines whose text contains the part.
    size_t count(const std::string &part) const;
    bool contains(const std::string &part) const { return count(part) > 0; }
    void clear();

private:
    static RTS_RESULT sink(RTS_HANDLE, CMPID, RTS_I32, RTS_RESULT, RTS_I32, const char *, va_list *);
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
    PF_RTS_LOG_SINK m_previous;
};

} // namespace rtstest
