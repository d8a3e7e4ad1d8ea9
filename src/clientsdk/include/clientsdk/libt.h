#pragma once

#include <uabase/uatrace.h>

#include <cstdarg>

namespace UaClientSdk {

// The client SDK's trace lines: the base trace's levels behind a switch of their
// own, plus the routing of the stack's trace into the same output. All static.
class LibT : public UaTrace
{
public:
    LibT() {}
    ~LibT() override {}

    static void traceError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceInterfaceCall(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceCtorDtor(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceProgramFlow(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void traceData(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Gates the seven entry points above only; false at program start.
    static void setTraceActive(bool active);
    static bool isTraceActive();

    // On: installs the hook and sets the stack's mask from the SDK level now.
    // Off: switches the stack's trace off and removes the hook. Either way the
    // stack's toggle status is returned.
    static OpcUa_StatusCode setStackTraceActive(bool active);
    static void stackTraceHook(OpcUa_UInt32 level, const OpcUa_CharA* format, va_list args);
    static void writeStackTrace(OpcUa_Int32 sdkLevel, const char* text);

    // The stack mask for an SDK level and the SDK level for a stack level bit.
    static OpcUa_UInt32 stackMaskForLevel(OpcUa_Int32 sdkLevel);
    static OpcUa_Int32 sdkLevelForStackLevel(OpcUa_UInt32 stackLevel);
};

} // namespace UaClientSdk
