// Trace state set by the proxy/stub configuration.
#pragma once

#include <uastack/opcua_trace.h>

namespace uastack {

void setTraceState(bool enabled, OpcUa_UInt32 mask);

} // namespace uastack
