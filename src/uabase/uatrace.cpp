#include <uabase/uatrace.h>

#include <uabase/uadatetime.h>
#include <uabase/uafileengine.h>
#include <uabase/uamutex.h>
#include <uabase/uawidestring.h>

#include "uabase_p.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

namespace {

const size_t kMessageSize = 1900;
const size_t kLineSize = 2000;
const OpcUa_UInt32 kErrorFileEntries = 100000;

struct TraceState
{
    std::atomic<OpcUa_Int32> level{0};
    FILE* traceFile = nullptr;
    std::atomic<bool> traceOpen{false};
    UaString traceFileName;
    OpcUa_UInt32 maxEntries = 100000;
    OpcUa_UInt32 backupCount = 5;
    OpcUa_UInt32 traceEntries = 2;
    FILE* errorFile = nullptr;
    UaString errorFileName;
    OpcUa_UInt32 errorEntries = 2;
    UaString applicationName;
    UaString productVersion;
    std::vector<UaString> headerLines;
    std::deque<UaString> buffered;
    std::atomic<OpcUa_UInt32> maxBuffered{100};
    std::atomic<bool> buffering{false};
    std::atomic<bool> localTime{false};
    std::atomic<bool> dateInStamps{false};
    std::atomic<bool> noFlush{false};
    std::atomic<bool> hookOnly{false};
    std::atomic<UaTraceHook*> hook{nullptr};
    std::atomic<UaTraceHook*> errorHook{nullptr};
    std::atomic<UaMutex*> mutex{nullptr};
};

// Never destroyed: trace calls may come from static destructors of other code.
TraceState& st()
{
    static TraceState* s = new TraceState;
    return *s;
}

UaMutex* existingMutex()
{
    return st().mutex.load(std::memory_order_acquire);
}

// Created on first use; a racing creator drops its own.
UaMutex* mutexCreated()
{
    UaMutex* m = existingMutex();
    if (m != nullptr)
        return m;
    UaMutex* fresh = new UaMutex;
    if (st().mutex.compare_exchange_strong(m, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh;
    return m;
}

UaWideString wide(const UaString& s)
{
    return UaWideString(s.toUtf8());
}

std::string timeStamp()
{
    char buf[64];
    const bool withDate = st().dateInStamps.load(std::memory_order_relaxed);
    if (st().localTime.load(std::memory_order_relaxed)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        const int ms = static_cast<int>(now.tv_nsec / 1000000);
        if (withDate)
            std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900,
                          local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
        else
            std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, ms);
        return buf;
    }
    const std::string text = UaDateTime::now().toString().toUtf8();
    if (withDate)
        return text;
    const size_t t = text.find('T');
    return t == std::string::npos ? text : text.substr(t + 1);
}

std::string formatLine(OpcUa_Int32 level, const char* text)
{
    char line[kLineSize];
    OpcUa_StringA_snprintf(line, kLineSize, "%s|%d|%04X* %s\n", timeStamp().c_str(), level,
                           OpcUa_Thread_GetCurrentThreadId(), text);
    line[kLineSize - 1] = '\0';
    return line;
}

void writeText(FILE* file, const std::string& text)
{
    if (UaFileEngine* e = UaFileEngine::instance())
        e->write(text.data(), 1, text.size(), file);
}

void flushFile(FILE* file)
{
    if (file == nullptr)
        return;
    if (UaFileEngine* e = UaFileEngine::instance())
        e->flush(file);
}

void closeFile(FILE*& file)
{
    if (file == nullptr)
        return;
    if (UaFileEngine* e = UaFileEngine::instance())
        e->close(file);
    else
        std::fclose(file);
    file = nullptr;
}

// The engine takes names as UTF-16, where ill-formed UTF-8 would arrive changed and
// name another file: such a name is never opened, moved or removed.
bool usableName(const UaString& name)
{
    return uabase::isWellFormedUtf8(name.toUtf8());
}

FILE* openFile(const UaString& name, const char* mode)
{
    if (!usableName(name))
        return nullptr;
    UaFileEngine* e = UaFileEngine::instance();
    return e ? e->open(wide(name), UaWideString(mode)) : nullptr;
}

void writeHeader(FILE* file)
{
    TraceState& s = st();
    std::string header = "** " + std::string(s.applicationName.toUtf8()) + ": start trace\n";
    if (!s.productVersion.isEmpty())
        header += "** Product version: " + std::string(s.productVersion.toUtf8()) + "\n";
    for (const UaString& line : s.headerLines)
        header += "** " + std::string(line.toUtf8()) + "\n";
    const std::string now = UaDateTime::now().toString().toUtf8();
    header += "** Date: " + now.substr(0, now.find('T')) + "\n**\n";
    for (const UaString& line : s.buffered)
        header += line.toUtf8();
    s.buffered.clear();
    writeText(file, header);
    flushFile(file);
}

void setTraceFile(FILE* file)
{
    st().traceFile = file;
    st().traceOpen.store(file != nullptr, std::memory_order_release);
}

// Moves the trace file into backup 1 (older backups up by one) and opens it anew.
void rotateTraceFile()
{
    TraceState& s = st();
    if (UaFileEngine::instance() == nullptr)
        return;
    FILE* current = s.traceFile;
    closeFile(current);
    setTraceFile(nullptr);
    s.traceEntries = 2;
    for (OpcUa_UInt32 n = s.backupCount; n >= 2; --n) {
        std::remove(UaTrace::backupFileName(s.traceFileName, n).toUtf8());
        std::rename(UaTrace::backupFileName(s.traceFileName, n - 1).toUtf8(),
                    UaTrace::backupFileName(s.traceFileName, n).toUtf8());
    }
    const UaString first = UaTrace::backupFileName(s.traceFileName, 1);
    std::remove(first.toUtf8());
    const char* mode = "w";
    if (std::rename(s.traceFileName.toUtf8(), first.toUtf8()) != 0 && errno != ENOENT) {
        // The live file stays where it is: keep its lines instead of truncating them.
        mode = "a";
    }
    FILE* file = openFile(s.traceFileName, mode);
    if (file != nullptr)
        writeHeader(file);
    setTraceFile(file);
}

void rotateErrorFile()
{
    TraceState& s = st();
    closeFile(s.errorFile);
    s.errorEntries = 2;
    const UaString backup = s.errorFileName + UaString(".bak");
    std::remove(backup.toUtf8());
    std::rename(s.errorFileName.toUtf8(), backup.toUtf8());
    s.errorFile = openFile(s.errorFileName, "w");
    if (s.errorFile != nullptr)
        writeHeader(s.errorFile);
}

} // namespace

UaString UaTrace::backupFileName(const UaString& fileName, OpcUa_UInt32 n)
{
    std::string f = fileName.toUtf8();
    if (f.size() > kLineSize - 1)
        f.resize(kLineSize - 1);
    const size_t slashPos = f.rfind('/');
    const size_t componentStart = slashPos == std::string::npos ? 0 : slashPos + 1;
    const size_t dot = f.rfind('.');
    std::string result;
    if (dot != std::string::npos && dot >= componentStart)
        result = f.substr(0, dot) + "_" + std::to_string(n) + f.substr(dot);
    else
        result = f + "_" + std::to_string(n) + ".log";
    return UaString(result.c_str());
}

OpcUa_Int32 UaTrace::initTrace(OpcUa_Int32 level, OpcUa_UInt32 maxEntries, OpcUa_UInt32 backupCount,
                               const UaString& fileName, const UaString& applicationName)
{
    if (st().traceOpen.load(std::memory_order_acquire))
        return -1;
    if (UaFileEngine::instance() == nullptr || !usableName(fileName))
        return -1;
    UaMutexGuard guard(mutexCreated());
    TraceState& s = st();
    if (s.traceFile != nullptr)
        return -1;
    s.applicationName = applicationName;
    s.traceFileName = fileName;
    s.maxEntries = maxEntries;
    s.backupCount = backupCount;
    s.traceEntries = 2;
    s.buffering.store(false, std::memory_order_relaxed);
    rotateTraceFile();
    if (s.traceFile == nullptr)
        return -1;
    s.level.store(level, std::memory_order_relaxed);
    return 0;
}

OpcUa_Int32 UaTrace::changeTrace(OpcUa_Int32 level, OpcUa_UInt32 maxEntries, OpcUa_UInt32 backupCount,
                                 const UaString& fileName)
{
    if (UaFileEngine::instance() == nullptr || !usableName(fileName))
        return -1;
    UaMutexGuard guard(mutexCreated());
    TraceState& s = st();
    if (s.traceFile == nullptr || s.traceFileName.isEmpty())
        return -1;
    s.maxEntries = maxEntries;
    s.level.store(level, std::memory_order_relaxed);
    s.backupCount = backupCount;
    if (fileName != s.traceFileName) {
        FILE* current = s.traceFile;
        closeFile(current);
        setTraceFile(nullptr);
        s.traceFileName = fileName;
        FILE* file = openFile(fileName, "w");
        if (file == nullptr)
            return -1;
        writeHeader(file);
        setTraceFile(file);
    }
    return 0;
}

OpcUa_Int32 UaTrace::initErrorTrace(const UaString& errorFileName, const UaString& applicationName)
{
    UaFileEngine* e = UaFileEngine::instance();
    if (e == nullptr || !usableName(errorFileName))
        return -1;
    UaMutexGuard guard(mutexCreated());
    TraceState& s = st();
    if (s.errorFile != nullptr)
        return -1;
    s.errorFileName = errorFileName;
    s.applicationName = applicationName;
    s.errorEntries = 2;
    if (e->exists(wide(errorFileName))) {
        const UaString backup = errorFileName + UaString(".bak");
        std::remove(backup.toUtf8());
        std::rename(errorFileName.toUtf8(), backup.toUtf8());
    }
    s.errorFile = openFile(errorFileName, "w");
    if (s.errorFile == nullptr)
        return -1;
    writeHeader(s.errorFile);
    return 0;
}

void UaTrace::closeTrace()
{
    if (UaFileEngine::instance() == nullptr)
        return;
    TraceState& s = st();
    {
        UaMutexGuard guard(mutexCreated());
        FILE* current = s.traceFile;
        closeFile(current);
        setTraceFile(nullptr);
        closeFile(s.errorFile);
        s.level.store(0, std::memory_order_relaxed);
        s.buffered.clear();
        s.headerLines.clear();
    }
    delete s.mutex.exchange(nullptr, std::memory_order_acq_rel);
    s.applicationName = UaString();
    s.productVersion = UaString();
    s.errorFileName = UaString();
    s.traceFileName = UaString();
}

void UaTrace::setProductVersion(const UaString& version)
{
    st().productVersion = version;
}

void UaTrace::addHeaderLine(const UaString& line)
{
    UaMutexGuard guard(mutexCreated());
    st().headerLines.push_back(line);
}

void UaTrace::setTraceHook(UaTraceHook* hook)
{
    st().hook.store(hook, std::memory_order_release);
}

void UaTrace::setErrorTraceHook(UaTraceHook* hook)
{
    st().errorHook.store(hook, std::memory_order_release);
}

void UaTrace::setLocalTimeStamps(OpcUa_Boolean on)
{
    st().localTime.store(on != OpcUa_False, std::memory_order_relaxed);
}

void UaTrace::setDateInTimeStamps(OpcUa_Boolean on)
{
    st().dateInStamps.store(on != OpcUa_False, std::memory_order_relaxed);
}

void UaTrace::setNoFlush(OpcUa_Boolean on)
{
    UaMutexGuard guard(mutexCreated());
    st().noFlush.store(on != OpcUa_False, std::memory_order_relaxed);
}

OpcUa_Boolean UaTrace::noFlush()
{
    return st().noFlush.load(std::memory_order_relaxed) ? OpcUa_True : OpcUa_False;
}

void UaTrace::setHookOnly(OpcUa_Boolean on)
{
    UaMutexGuard guard(mutexCreated());
    st().hookOnly.store(on != OpcUa_False, std::memory_order_relaxed);
}

OpcUa_Boolean UaTrace::hookOnly()
{
    return st().hookOnly.load(std::memory_order_relaxed) ? OpcUa_True : OpcUa_False;
}

void UaTrace::setBufferedTrace(OpcUa_Boolean enable, OpcUa_Int32 level)
{
    UaMutexGuard guard(mutexCreated());
    TraceState& s = st();
    if (s.buffering.load(std::memory_order_relaxed) && enable == OpcUa_False)
        s.buffered.clear();
    s.buffering.store(enable != OpcUa_False, std::memory_order_relaxed);
    s.level.store(level, std::memory_order_relaxed);
}

void UaTrace::setMaxBufferedLines(OpcUa_UInt32 maxLines)
{
    UaMutexGuard guard(existingMutex());
    st().maxBuffered.store(maxLines < 10 ? 10 : maxLines, std::memory_order_relaxed);
}

void UaTrace::clearBufferedTrace()
{
    UaMutexGuard guard(existingMutex());
    st().buffered.clear();
}

std::vector<UaString> UaTrace::bufferedTrace()
{
    UaMutexGuard guard(existingMutex());
    return std::vector<UaString>(st().buffered.begin(), st().buffered.end());
}

void UaTrace::flushTrace()
{
    UaMutexGuard guard(mutexCreated());
    flushFile(st().traceFile);
    flushFile(st().errorFile);
}

OpcUa_Int32 UaTrace::getTraceLevel()
{
    return st().level.load(std::memory_order_relaxed);
}

bool UaTrace::isTraceActive()
{
    return st().traceOpen.load(std::memory_order_acquire);
}

#define UA_TRACE_ENTRY(name, lvl, alwaysFormatted)                                                                     \
    void UaTrace::name(const char* format, ...)                                                                        \
    {                                                                                                                  \
        if (!(alwaysFormatted) && st().level.load(std::memory_order_relaxed) < (lvl))                                 \
            return;                                                                                                    \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        traceFormatted(lvl, format, args);                                                                             \
        va_end(args);                                                                                                  \
    }

UA_TRACE_ENTRY(traceError, 1, true)
UA_TRACE_ENTRY(traceWarning, 2, true)
UA_TRACE_ENTRY(traceInfo, 3, true)
UA_TRACE_ENTRY(traceInterfaceCall, 4, false)
UA_TRACE_ENTRY(traceCtorDtor, 5, false)
UA_TRACE_ENTRY(traceProgramFlow, 6, false)
UA_TRACE_ENTRY(traceData, 7, false)

#undef UA_TRACE_ENTRY

void UaTrace::traceFormatted(OpcUa_Int32 level, const char* format, va_list args)
{
    // Created here as well, so concurrent writers before any configuration
    // are serialised too.
    UaMutexGuard guard(mutexCreated());
    char message[kMessageSize];
    OpcUa_StringA_vsnprintf(message, kMessageSize, format, args);
    message[kMessageSize - 1] = '\0';
    writeTrace(level, message, 0, OpcUa_False);
}

void UaTrace::writeTrace(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved, OpcUa_Boolean forced)
{
    UaMutexGuard guard(existingMutex());
    TraceState& s = st();
    const OpcUa_Int32 traceLevel = s.level.load(std::memory_order_relaxed);
    const bool hookOnly = s.hookOnly.load(std::memory_order_relaxed);
    const bool withinLevel = level <= traceLevel || forced != OpcUa_False;

    bool taken = false;
    if (withinLevel) {
        if (UaTraceHook* hook = s.hook.load(std::memory_order_acquire)) {
            hook->traceOutput(level, text, reserved);
            taken = hookOnly;
        }
    }
    if (level <= 3) {
        if (UaTraceHook* hook = s.errorHook.load(std::memory_order_acquire)) {
            hook->traceOutput(level, text, reserved);
            if (hookOnly)
                return;
        }
    }
    if (taken)
        return;

    const bool noFlush = s.noFlush.load(std::memory_order_relaxed);
    if ((s.traceFile != nullptr || s.buffering.load(std::memory_order_relaxed)) && withinLevel) {
        const std::string line = formatLine(level, text);
        // Debugger output has no counterpart here.
        if (s.traceFile != nullptr) {
            writeText(s.traceFile, line);
            if (!noFlush)
                flushFile(s.traceFile);
            if (++s.traceEntries >= s.maxEntries)
                rotateTraceFile();
        } else {
            s.buffered.push_back(UaString(line.c_str()));
            while (s.buffered.size() > s.maxBuffered.load(std::memory_order_relaxed))
                s.buffered.pop_front();
        }
    }
    if (level <= 3 && s.errorFile != nullptr) {
        ++s.errorEntries;
        writeText(s.errorFile, formatLine(level, text));
        if (!noFlush)
            flushFile(s.errorFile);
        if (s.errorEntries >= kErrorFileEntries)
            rotateErrorFile();
    }
}
