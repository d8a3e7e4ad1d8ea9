// No exception crosses the C API: every exported function that can throw runs
// its body through apiGuard.
#pragma once

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

#include <new>

namespace uastack {

template <typename Body>
OpcUa_StatusCode apiGuard(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return OpcUa_BadOutOfMemory;
    } catch (...) {
        return OpcUa_BadInternalError;
    }
}

} // namespace uastack
