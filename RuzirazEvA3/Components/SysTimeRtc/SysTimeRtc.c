/* SysTimeRtc.c: the component frame. */
#include "SysTimeRtc.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysTimeRtc, CMPID_SysTimeRtc, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulHook;
    (void)ulParam1;
    (void)ulParam2;
    return ERR_OK;
}
