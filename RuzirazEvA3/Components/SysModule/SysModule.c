/* SysModule.c: portable half, the frame only; loading is in the Linux half. */
#include "SysModule.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysModule, CMPID_SysModule, 0x03051114)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysModuleOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysModuleOSHookFunction(ulHook, ulParam1, ulParam2);
}
