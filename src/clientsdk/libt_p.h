#pragma once

#include <uastack/opcua_platformdefs.h>

#include <cstdarg>

namespace UaClientSdk {

// The formatter behind the stack hook; tests replace it to report lengths the
// real one never reports.
using LibTFormatter = OpcUa_Int32 (*)(OpcUa_CharA* buffer, OpcUa_UInt32 size, const OpcUa_CharA* format,
                                      va_list args);
LibTFormatter libtStackFormatter();
void setLibtStackFormatter(LibTFormatter formatter); // null restores the stack's

} // namespace UaClientSdk
