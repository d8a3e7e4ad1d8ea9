/* SysTask.c: portable half: the frame, the hooks and the twins that do more than forward. */
#include "SysTaskInternal.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysTask, CMPID_SysTask, 0x03051114)

typedef RTS_RESULT (*PF_EXCEPT_REGISTER)(PFSYS_TASK_EXCEPTIONHANDLER pfHandler);

static int EntryInit(INIT_STRUCT *pInit)
{
    RTS_RESULT r = SysTaskOSInit(pInit);
    TaskListReset();
    return (int)r;
}

RTS_VOID_FCTPTR SysTaskFindApi(const char *pszName)
{
    RTS_VOID_FCTPTR fn = NULL;
    if (s_Init.pfCMGetAPI2 == NULL || s_Init.pfCMGetAPI2(pszName, &fn, 2 /* optional */, 0, 0) != ERR_OK)
        return NULL;
    return fn;
}

static void ExceptionInterface(const char *pszFunction)
{
    PF_EXCEPT_REGISTER pf = (PF_EXCEPT_REGISTER)SysTaskFindApi(pszFunction);
    if (pf != NULL)
        (void)pf(SysTaskGenerateException);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    switch (ulHook)
    {
    case CH_INIT_SYSTEM2:
    {
        RTS_RESULT r = TaskListCreatePools();
        if (r != ERR_OK)
            return r;
        ExceptionInterface("SysExceptRegisterInterface");
        break;
    }
    case CH_INIT2:
        TaskListCreateEvents();
        break;
    case CH_EXIT2:
        TaskListDeleteEvents();
        break;
    case CH_EXIT_SYSTEM2:
        ExceptionInterface("SysExceptUnregisterInterface");
        TaskListDeletePools();
        break;
    default:
        break;
    }
    return SysTaskOSHookFunction(ulHook, ulParam1, ulParam2);
}

void systaskgettaskhandle(systaskgettaskhandle_struct *p)
{
    p->out = p->hTask;
}

void systaskgenerateexception(systaskgenerateexception_struct *p)
{
    p->SysTaskGenerateException = SysTaskGenerateException(p->ulTaskOSHandle, p->ulException, p->Context);
}

/* An IEC caller hands the address of its code pointer. */
static PFSYS_TASK_FUNCTION IecFunction(PFSYS_TASK_FUNCTION *ppf)
{
    return ppf != NULL ? *ppf : NULL;
}

void systaskcreate2(systaskcreate2_struct *p)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = SysTaskCreate2(p->pszTaskName, "IEC-Tasks", IecFunction(p->pFunction), p->pParam, p->ulPriority,
                                  p->ulInterval, p->ulStackSize, p->pExceptionHandler, &r);
    if (p->phTaskHandle != NULL)
        *p->phTaskHandle = h;
    p->SysTaskCreate2 = r;
}

void systaskcreate(systaskcreate_struct *p)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = SysTaskCreate2(p->pszTaskName, "IEC-Tasks", IecFunction(p->pFunction), p->pParam, p->ulPriority,
                                  p->ulInterval, p->ulStackSize, p->pExceptionHandler, &r);
    if (p->phTaskHandle != NULL)
        *p->phTaskHandle = h;
    if (r == ERR_OK)
        (void)SysTaskResume(h);
    p->SysTaskCreate = r;
}
