#include <uastack/opcua_trace.h>

#include "trace_p.h"

#include <atomic>
#include <cstdio>

extern "C" {
OpcUa_P_TraceHook g_OpcUa_P_TraceHook = nullptr;
}

namespace {

// Off until the configuration says otherwise; 0x30 is errors and warnings.
std::atomic<bool> g_traceEnabled{false};
std::atomic<OpcUa_UInt32> g_traceMask{0x30U};

} // namespace

namespace uastack {

void setTraceState(bool enabled, OpcUa_UInt32 mask)
{
    g_traceMask.store(mask, std::memory_order_relaxed);
    g_traceEnabled.store(enabled, std::memory_order_relaxed);
}

} // namespace uastack

extern "C" {

OpcUa_Void OpcUa_Trace_Imp(OpcUa_UInt32 level, const OpcUa_CharA* pFormat, ...)
{
    if (pFormat == nullptr || !g_traceEnabled.load(std::memory_order_relaxed) ||
        (level & g_traceMask.load(std::memory_order_relaxed)) == 0) {
        return;
    }
    // The hook pointer is read once; no lock of the layer is held while it runs.
    const OpcUa_P_TraceHook hook = __atomic_load_n(&g_OpcUa_P_TraceHook, __ATOMIC_ACQUIRE);
    va_list args;
    va_start(args, pFormat);
    if (hook != nullptr) {
        try {
            hook(level, pFormat, args);
        } catch (...) {
            // A throwing hook loses its line; the exception must not reach C callers.
        }
    } else {
        std::vfprintf(stderr, pFormat, args);
    }
    va_end(args);
}

OpcUa_Void OpcUa_Trace_ChangeTraceLevel(OpcUa_UInt32 mask)
{
    g_traceMask.store(mask, std::memory_order_relaxed);
}

OpcUa_StatusCode OpcUa_Trace_Toggle(OpcUa_Boolean on)
{
    g_traceEnabled.store(on != OpcUa_False, std::memory_order_relaxed);
    return OpcUa_Good;
}

} // extern "C"
