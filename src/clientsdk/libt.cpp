/*
 * Sends two sources of trace text to UaTrace::writeTrace: the SDK's own printf-style calls and the
 * lines of the OPC UA stack. SDK calls pass an on/off flag and a level check before any
 * formatting. Stack lines arrive through a global hook, which setStackTraceActive installs, then
 * get a prefix and an SDK level. The flag, the formatter and the hook pointer are accessed
 * atomically, and each line is built in a buffer on the caller's stack, so threads share no text.
 */
#include <clientsdk/libt.h>

#include "libt_p.h"

#include <uastack/opcua_string.h>
#include <uastack/opcua_trace.h>

#include <atomic>
#include <cstring>

namespace UaClientSdk {

namespace {

constexpr OpcUa_UInt32 kLineSize = 1900;
constexpr OpcUa_UInt32 kStackLineSize = 1800;
constexpr char kStackPrefix[] = "[uastack] ";
// sizeof counts the terminator, so 11 - 1 = 10 characters.
constexpr OpcUa_UInt32 kStackPrefixLength = sizeof(kStackPrefix) - 1;

// Relaxed order is enough, as no other data is published through this flag. It gates the SDK
// entries only; stackTraceHook does not read it.
std::atomic<bool> g_active{false};
std::atomic<LibTFormatter> g_formatter{nullptr};

void traceAt(OpcUa_Int32 level, const char* format, va_list args)
{
    char line[kLineSize];
    OpcUa_StringA_vsnprintf(line, kLineSize, format, args);
    // Terminates the line whatever the formatter left at the end; longer text is cut to 1899
    // characters.
    line[kLineSize - 1] = '\0';
    // writeTrace takes the base trace's mutex, so lines of threads never mix.
    UaTrace::writeTrace(level, line, 0, OpcUa_False);
}

extern "C" OpcUa_Void libtStackHookThunk(OpcUa_UInt32 level, const OpcUa_CharA* format, va_list args)
{
    LibT::stackTraceHook(level, format, args);
}

} // namespace

// A message passes when its level is at most the current one: at level 3 traceInfo writes and
// traceInterfaceCall returns before touching its arguments.
#define LIBT_ENTRY(name, lvl)                                                                                          \
    void LibT::name(const char* format, ...)                                                                           \
    {                                                                                                                  \
        if (!g_active.load(std::memory_order_relaxed) || UaTrace::getTraceLevel() < (lvl))                             \
            return;                                                                                                    \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        traceAt((lvl), format, args);                                                                                  \
        va_end(args);                                                                                                  \
    }

LIBT_ENTRY(traceError, 1)
LIBT_ENTRY(traceWarning, 2)
LIBT_ENTRY(traceInfo, 3)
LIBT_ENTRY(traceInterfaceCall, 4)
LIBT_ENTRY(traceCtorDtor, 5)
LIBT_ENTRY(traceProgramFlow, 6)
LIBT_ENTRY(traceData, 7)

#undef LIBT_ENTRY

void LibT::setTraceActive(bool active)
{
    g_active.store(active, std::memory_order_relaxed);
}

bool LibT::isTraceActive()
{
    return g_active.load(std::memory_order_relaxed);
}

// Each step keeps the bits of the lower ones, for example 0x30 at 2 and 0x3C at 3. Levels outside
// 1 to 7 give an empty mask.
OpcUa_UInt32 LibT::stackMaskForLevel(OpcUa_Int32 sdkLevel)
{
    switch (sdkLevel) {
    case 1: return 0x20;
    case 2: return 0x30;
    case 3: return 0x3C;
    case 4:
    case 5: return 0x3E;
    case 6: return 0x3F;
    case 7: return 0xFFFFFFFFu;
    default: return 0;
    }
}

// Matches single values, not masks; anything unlisted is reported as level 1.
OpcUa_Int32 LibT::sdkLevelForStackLevel(OpcUa_UInt32 stackLevel)
{
    switch (stackLevel) {
    case OPCUA_TRACE_LEVEL_CONTENT: return 7;
    case OPCUA_TRACE_LEVEL_DEBUG: return 6;
    case OPCUA_TRACE_LEVEL_INFO:
    case OPCUA_TRACE_LEVEL_SYSTEM: return 4;
    case OPCUA_TRACE_LEVEL_WARNING: return 2;
    default: return 1;
    }
}

OpcUa_StatusCode LibT::setStackTraceActive(bool active)
{
    if (active) {
        // The hook and mask are in place before tracing goes on, and the hook is cleared only
        // after the toggle off. The mask reflects the trace level at the time of this call.
        __atomic_store_n(&g_OpcUa_P_TraceHook, &libtStackHookThunk, __ATOMIC_RELEASE);
        OpcUa_Trace_ChangeTraceLevel(stackMaskForLevel(UaTrace::getTraceLevel()));
        return OpcUa_Trace_Toggle(OpcUa_True);
    }
    const OpcUa_StatusCode status = OpcUa_Trace_Toggle(OpcUa_False);
    __atomic_store_n(&g_OpcUa_P_TraceHook, static_cast<OpcUa_P_TraceHook>(nullptr), __ATOMIC_RELEASE);
    return status;
}

void LibT::stackTraceHook(OpcUa_UInt32 level, const OpcUa_CharA* format, va_list args)
{
    char line[kStackLineSize];
    std::memset(line, 0, sizeof(line));
    std::memcpy(line, kStackPrefix, kStackPrefixLength);
    char* text = line + kStackPrefixLength;
    constexpr OpcUa_UInt32 room = kStackLineSize - kStackPrefixLength;
    // Loaded once, so a concurrent reset to null cannot fall between the test and the call.
    LibTFormatter formatter = g_formatter.load(std::memory_order_acquire);
    if (formatter == nullptr)
        formatter = OpcUa_StringA_vsnprintf;
    OpcUa_Int32 reported = formatter(text, room, format, args);
    text[room - 1] = '\0';
    // The report may claim more than the buffer holds; only what was written
    // counts, and the last character written (the stack's line end) is dropped.
    const OpcUa_UInt32 written = static_cast<OpcUa_UInt32>(::strnlen(text, room));
    const OpcUa_UInt32 length = (reported < 0 || static_cast<OpcUa_UInt32>(reported) > written)
                                    ? written
                                    : static_cast<OpcUa_UInt32>(reported);
    // "abc\n" reported as 4 ends as "[uastack] abc". Length 0 must be skipped, since length - 1
    // would wrap.
    if (length > 0)
        text[length - 1] = '\0';
    writeStackTrace(sdkLevelForStackLevel(level), line);
}

void LibT::writeStackTrace(OpcUa_Int32 sdkLevel, const char* text)
{
    UaTrace::writeTrace(sdkLevel, text, 0, OpcUa_True);
}

LibTFormatter libtStackFormatter()
{
    LibTFormatter formatter = g_formatter.load(std::memory_order_acquire);
    return formatter != nullptr ? formatter : OpcUa_StringA_vsnprintf;
}

// A hook call already running may still use the previous formatter, so that function must stay
// callable.
void setLibtStackFormatter(LibTFormatter formatter)
{
    g_formatter.store(formatter, std::memory_order_release);
}

} // namespace UaClientSdk
