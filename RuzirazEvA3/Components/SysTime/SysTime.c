/* SysTime.c: portable half, the frame only; the ticks are in the Linux half. */
#include "SysTime.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysTime, CMPID_SysTime, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysTimeOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysTimeOSHookFunction(ulHook, ulParam1, ulParam2);
}
