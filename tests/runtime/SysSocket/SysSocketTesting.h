// The descriptor behind a socket handle, for the socket tests' checks with the system calls.
#pragma once

#include "SysSocket.h"

inline int fdOf(RTS_HANDLE h)
{
    return static_cast<int>(reinterpret_cast<RTS_INTPTR>(h));
}
