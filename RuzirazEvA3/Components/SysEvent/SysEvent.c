/* SysEvent.c: portable half, the frame only; the events are in the Linux half. */
#include "SysEvent.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysEvent, CMPID_SysEvent, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysEventOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysEventOSHookFunction(ulHook, ulParam1, ulParam2);
}
