/* CmpMgr.c: the component manager's own frame. It enters itself as component
 * "CM" (id 1); its hook function opens the window of the manager's locks. */
#include "CMInternal.h"
#include "CmpMgrTwins.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CM, CMPID_CM, CM_VERSION)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    if (ulHook == CH_INIT_SYSTEM)
        CMLockSetEnabled(1);
    else if (ulHook == CH_EXIT_SYSTEM)
        CMLockSetEnabled(0);
    return ERR_OK;
}
