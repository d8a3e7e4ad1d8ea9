#include "rtstest/LogCapture.h"

#include <cstdio>
#include <stdexcept>

namespace rtstest {

namespace {
LogCapture *g_capture = nullptr;
std::mutex g_captureMutex;
} // namespace

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    if (g_capture != nullptr)
        throw std::logic_error("one LogCapture at a time");
    g_capture = this;
    m_previous = RtsLogSetSink(&LogCapture::sink);
}

LogCapture::~LogCapture()
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    RtsLogSetSink(m_previous);
    g_capture = nullptr;
}

RTS_RESULT LogCapture::sink(RTS_HANDLE logger, CMPID cmpId, RTS_I32 classId, RTS_RESULT errorId, RTS_I32 infoId,
                            const char *format, va_list *args)
{
    char buffer[1024];
    buffer[0] = '\0';
    if (format != nullptr)
    {
        va_list copy;
        va_copy(copy, *args);
        std::vsnprintf(buffer, sizeof(buffer), format, copy);
        va_end(copy);
    }
    std::lock_guard<std::mutex> lock(g_captureMutex);
    if (g_capture != nullptr)
    {
        std::lock_guard<std::mutex> own(g_capture->m_mutex);
        g_capture->m_lines.push_back({logger, cmpId, classId, errorId, infoId, buffer});
    }
    return ERR_OK;
}

std::vector<LogLine> LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

size_t LogCapture::count(const std::string &part) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const LogLine &l : m_lines)
        if (l.text.find(part) != std::string::npos)
            ++n;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

} // namespace rtstest
