/* SysCpuHandling.c: portable half: frame, import check and the hand-written twins. */
#include "SysCpuHandling.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static int ImportFunctions(void);
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysCpuHandling, CMPID_SysCpuHandling, 0x03051114)

static int EntryInit(INIT_STRUCT *pInit)
{
    return (int)SysCpuHandlingOSInit(pInit);
}

/* The bit operation must work natively; without it interrupts cannot be switched safely. */
static int ImportFunctions(void)
{
    RTS_UI8 probe = 0;
    if (SysCpuTestAndSetBit(&probe, 1, 1, 1) == ERR_NOT_SUPPORTED)
    {
        LogAdd(NULL, CMPID_SysCpuHandling, LOG_ERROR, 1, 0, "Import of ApiFunction <api>SysIntEnableAll</api> failed\n");
        LogAdd(NULL, CMPID_SysCpuHandling, LOG_ERROR, 1, 0, "Import of ApiFunction <api>SysIntDisableAll</api> failed\n");
        return ERR_FAILED;
    }
    return ERR_OK;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    return SysCpuHandlingOSHookFunction(ulHook, ulParam1, ulParam2);
}

void syscpucalliecfuncwithparams(syscpucalliecfuncwithparams_struct *p)
{
    PF_IEC_FUNC_WITH_PARAMS pf = p->pfIECFunc != NULL ? *p->pfIECFunc : NULL;
    p->SysCpuCallIecFuncWithParams = SysCpuCallIecFuncWithParams(pf, p->pParam, p->ulSize);
}

/* The breakpoint target: does nothing and returns. */
void syscpudebughandler(void)
{
}
