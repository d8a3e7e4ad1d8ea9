/* SysCom.c: portable half, the frame only; the ports are in the Linux half. */
#include "SysCom.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysCom, CMPID_SysCom, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysComOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysComOSHookFunction(ulHook, ulParam1, ulParam2);
}
