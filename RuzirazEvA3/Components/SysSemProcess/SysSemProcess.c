/* SysSemProcess.c: portable half, the frame only; the semaphores are in the Linux half. */
#include "SysSemProcess.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysSemProcess, CMPID_SysSemProcess, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysSemProcessOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysSemProcessOSHookFunction(ulHook, ulParam1, ulParam2);
}
