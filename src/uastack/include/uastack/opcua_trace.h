/* The layer's trace. A line is emitted when the trace is on and its level has a
 * bit in the current mask. It goes to g_OpcUa_P_TraceHook when one is set,
 * otherwise to stderr. Every format of the layer ends in "\n"; formats never
 * carry message bodies, so passwords and keys never reach a trace. */
#ifndef UASTACK_OPCUA_TRACE_H_
#define UASTACK_OPCUA_TRACE_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

#define OPCUA_TRACE_LEVEL_ERROR   0x20U /* failures ending a connection or operation */
#define OPCUA_TRACE_LEVEL_WARNING 0x10U /* recoverable anomalies */
#define OPCUA_TRACE_LEVEL_SYSTEM  0x08U /* life cycle: connect, renewal, loss */
#define OPCUA_TRACE_LEVEL_INFO    0x04U /* one line per request and response */
#define OPCUA_TRACE_LEVEL_DEBUG   0x02U /* chunks */
#define OPCUA_TRACE_LEVEL_CONTENT 0x01U /* headers and sizes */

/* Receives every emitted line. It runs with no lock of the layer held, possibly
 * on several threads at once. */
typedef OpcUa_Void (*OpcUa_P_TraceHook)(OpcUa_UInt32 level, const OpcUa_CharA* pFormat, va_list args);

/* NULL: no hook. Set it before the layer's threads run. */
OPCUA_EXPORT extern OpcUa_P_TraceHook g_OpcUa_P_TraceHook;

OPCUA_EXPORT OpcUa_Void OpcUa_Trace_Imp(OpcUa_UInt32 level, const OpcUa_CharA* pFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/* Sets the mask of levels that are emitted. */
OPCUA_EXPORT OpcUa_Void OpcUa_Trace_ChangeTraceLevel(OpcUa_UInt32 mask);

/* Switches the trace on or off; Good. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_Trace_Toggle(OpcUa_Boolean on);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_TRACE_H_ */
