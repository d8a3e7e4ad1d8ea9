/* SysExcept.c: portable half: the frame, try regions and their chains, generated exceptions,
 * the handler list, the signal map and the texts.
 *
 * Chains: a task links its regions into its own record; other threads use the global chain
 * while the system starts (up to and during CH_INIT_FINISHED) and the cycle chain while the
 * manager runs CH_COMM_CYCLE; any other thread has none, and its faults are not caught. */
#include "SysExcept.h"

#include "CMUtils.h"
#include "SysTask.h"

#include <stdlib.h>
#include <string.h>

#define STATIC_HANDLERS 5

typedef RTS_HANDLE (*PF_EVENT_CREATE)(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_RESULT *pResult);
typedef RTS_RESULT (*PF_EVENT_DELETE)(RTS_HANDLE hEvent);
typedef RTS_RESULT (*PF_EVENT_POST2)(RTS_HANDLE hEvent, RTS_UI16 usParamId, RTS_UI16 usVersion, void *pParameter);
typedef RTS_UI32 (*PF_CM_GET_CURRENT_HOOK)(void);

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(SysExcept, CMPID_SysExcept, 0x0305110A)

static struct
{
    int bStartPhase;
    SEHContext *pSEHGlobalContext;
    SEHContext *pSEHCycleContext;
    PFEXCEPTIONHANDLER *pHandlers;  /* null before CH_INIT_SYSTEM */
    RTS_SIZE nHandlers;
    int bHeapList;
    PFEXCEPTIONHANDLER aStatic[STATIC_HANDLERS];
    RTS_HANDLE hEvtGenerate;
    RTS_HANDLE hEvtNotHandled;
    PF_EVENT_POST2 pfPost2;
    PF_CM_GET_CURRENT_HOOK pfCurrentHook;
} s_ex;

static RTS_VOID_FCTPTR FindApi(const char *pszName)
{
    RTS_VOID_FCTPTR fn = NULL;
    if (s_Init.pfCMGetAPI2 == NULL || s_Init.pfCMGetAPI2(pszName, &fn, 2 /* optional */, 0, 0) != ERR_OK)
        return NULL;
    return fn;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    memset(&s_ex, 0, sizeof(s_ex));
    s_ex.hEvtGenerate = RTS_INVALID_HANDLE;
    s_ex.hEvtNotHandled = RTS_INVALID_HANDLE;
    return (int)SysExceptOSInit(pInit);
}

static void FreeHandlerList(void)
{
    if (s_ex.bHeapList)
        free(s_ex.pHandlers);
    s_ex.pHandlers = NULL;
    s_ex.nHandlers = 0;
    s_ex.bHeapList = 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    switch (ulHook)
    {
    case CH_INIT_SYSTEM:
        s_ex.bStartPhase = 1;
        memset(s_ex.aStatic, 0, sizeof(s_ex.aStatic));
        s_ex.pHandlers = s_ex.aStatic;
        s_ex.nHandlers = STATIC_HANDLERS;
        s_ex.bHeapList = 0;
        s_ex.hEvtGenerate = s_ex.hEvtNotHandled = RTS_INVALID_HANDLE;
        s_ex.pfCurrentHook = (PF_CM_GET_CURRENT_HOOK)FindApi("CMGetCurrentHook");
        break;
    case CH_INIT2:
    {
        PF_EVENT_CREATE pfCreate = (PF_EVENT_CREATE)FindApi("EventCreate");
        s_ex.pfPost2 = (PF_EVENT_POST2)FindApi("EventPost2");
        if (pfCreate != NULL)
        {
            s_ex.hEvtGenerate = pfCreate(EVT_EXCPT_GenerateException, CMPID_SysExcept, NULL);
            s_ex.hEvtNotHandled = pfCreate(EVT_EXCPT_ExceptionNotHandled, CMPID_SysExcept, NULL);
        }
        break;
    }
    case CH_INIT_FINISHED:
        s_ex.bStartPhase = 0;
        break;
    case CH_EXIT2:
    {
        PF_EVENT_DELETE pfDelete = (PF_EVENT_DELETE)FindApi("EventDelete");
        if (pfDelete != NULL && s_ex.hEvtGenerate != RTS_INVALID_HANDLE)
            (void)pfDelete(s_ex.hEvtGenerate);
        if (pfDelete != NULL && s_ex.hEvtNotHandled != RTS_INVALID_HANDLE)
            (void)pfDelete(s_ex.hEvtNotHandled);
        s_ex.hEvtGenerate = s_ex.hEvtNotHandled = RTS_INVALID_HANDLE;
        s_ex.pfPost2 = NULL;
        break;
    }
    case CH_EXIT_SYSTEM:
        FreeHandlerList();
        break;
    default:
        break;
    }
    return SysExceptOSHookFunction(ulHook, ulParam1, ulParam2);
}

/* ---- chains ---- */

static RTS_UI32 CurrentHook(void)
{
    return s_ex.pfCurrentHook != NULL ? s_ex.pfCurrentHook() : 0;
}

static SEHContext **ChainHead(void)
{
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    RTS_UI32 hook;
    if (SysTaskGetCurrent(&h) == ERR_OK)
        return (SEHContext **)&((SYS_TASK_INFO *)h)->pSEHContextHead;
    hook = CurrentHook();
    if (s_ex.bStartPhase || hook == CH_INIT_FINISHED)
        return &s_ex.pSEHGlobalContext;
    if (hook == CH_COMM_CYCLE)
        return &s_ex.pSEHCycleContext;
    return NULL;
}

RTS_RESULT SysExceptTry(SEHContext *pSEHContext)
{
    SEHContext **head;
    if (pSEHContext == NULL)
        return ERR_FAILED;
    head = ChainHead();
    if (!pSEHContext->bRegistered)
    {
        pSEHContext->bRegistered = 1;
        pSEHContext->pNext = NULL;
        pSEHContext->ui32Pattern = 0;
        if (head != NULL)
        {
            pSEHContext->pNext = *head;
            pSEHContext->ui32Pattern = SYSEXCEPT_PATTERN;
            pSEHContext->bHandled = 0;
            *head = pSEHContext;
        }
        return ERR_OK;
    }
    if (head != NULL && *head == pSEHContext)
        *head = pSEHContext->pNext;
    pSEHContext->ui32Pattern = 0;
    return ERR_FAILED;
}

RTS_RESULT SysExceptCatch(SEHContext *pSEHContext)
{
    if (pSEHContext == NULL || pSEHContext->ui32ExceptionCode == 0 || pSEHContext->bHandled)
        return ERR_FAILED;
    pSEHContext->bHandled = 1;
    return ERR_OK;
}

RTS_RESULT SysExceptCatchException(SEHContext *pSEHContext, RTS_UI32 ui32ExceptionCode)
{
    if (pSEHContext == NULL || pSEHContext->ui32ExceptionCode != ui32ExceptionCode)
        return ERR_FAILED;
    return SysExceptCatch(pSEHContext);
}

/* ---- generated exceptions ---- */

static void Post(RTS_HANDLE hEvent, RTS_HANDLE hTask, RTS_UI32 code, RegContext Context)
{
    EVTPARAM_SysExcept p;
    if (s_ex.pfPost2 == NULL || hEvent == RTS_INVALID_HANDLE)
        return;
    p.uiTaskOSHandle = hTask;
    p.ulException = code;
    p.Context = Context;
    p.Result = 0;
    (void)s_ex.pfPost2(hEvent, 1, 2, &p);
}

static int Catchable(const ExceptionCode *e, RTS_UI32 code)
{
    return e->bOSException != 0 || (code >= 0x50 && code <= 0x104) || (code >= 0x150 && code <= 0x157) ||
           (code & 0x2000u) != 0;
}

static RTS_HANDLE CallingTaskOSHandle(void)
{
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    if (SysTaskGetCurrent(&h) != ERR_OK)
        return RTS_INVALID_HANDLE;
    return SysTaskGetOSHandle(h);
}

RTS_RESULT SysExceptGenerateException(RTS_HANDLE ulTaskOSHandle, ExceptionCode Exception, RegContext Context)
{
    SEHContext **head;
    RTS_UI32 code;
    RTS_RESULT result = ERR_OK;
    RTS_SIZE i;
    if (s_ex.pHandlers == NULL)
        return ERR_NOTINITIALIZED;
    if (ulTaskOSHandle == RTS_INVALID_HANDLE)
    {
        ulTaskOSHandle = CallingTaskOSHandle();
        if (Context.IP == 0 && Context.BP == 0 && Context.SP == 0)
        {
            if (SysCpuGetContext(&Context) == ERR_OK)
            {
                void *address = NULL;
                RegContext walk = Context;
                (void)SysCpuGetCallstackEntry3(0, &walk, &address);
                Context.IP = (RTS_UINTPTR)address;
            }
            else
                memset(&Context, 0, sizeof(Context));
        }
    }
    code = Exception.bOSException != 0 ? SysExceptMapException(Exception.ulCode) : Exception.ulCode;
    Post(s_ex.hEvtGenerate, ulTaskOSHandle, code, Context);
    if (Exception.bOSException == 2)
        return ERR_OK;
    head = ChainHead();
    if (Catchable(&Exception, code))
    {
        if (head != NULL && *head != NULL && (*head)->ui32Pattern == SYSEXCEPT_PATTERN)
        {
            SEHContext *ctx = *head;
            ctx->context = Context;
            ctx->ui32ExceptionCode = code != 0 ? code : 1;
            siglongjmp(ctx->jmpbuf, 1);
        }
    }
    else if (head != NULL)
        *head = NULL;
    Post(s_ex.hEvtNotHandled, ulTaskOSHandle, code, Context);
    for (i = 0; i < s_ex.nHandlers; i++)
        if (s_ex.pHandlers[i] != NULL && s_ex.pHandlers[i](ulTaskOSHandle, code, Context) == ERR_TASK_SUSPENDED)
            result = ERR_TASK_SUSPENDED;
    return result;
}

RTS_RESULT SysExceptGenerateException2(RTS_HANDLE ulTaskOSHandle, ExceptionCode Exception, RegContext Context,
                                       RTS_I32 bSuspendExceptionTask)
{
    SYS_TASK_INFO *t;
    RTS_RESULT r = SysExceptGenerateException(ulTaskOSHandle, Exception, Context);
    if (r == ERR_TASK_SUSPENDED && !bSuspendExceptionTask)
        return ERR_TASK_SUSPENDED;
    if (ulTaskOSHandle == RTS_INVALID_HANDLE)
        ulTaskOSHandle = CallingTaskOSHandle();
    if (ulTaskOSHandle == RTS_INVALID_HANDLE)
        return ERR_NOT_SUPPORTED;
    t = SysTaskGetByOSHandle(ulTaskOSHandle);
    if (t == NULL)
        return ERR_FAILED;
    if (__atomic_load_n(&t->iState, __ATOMIC_ACQUIRE) & TASKSTATE_SUSPENDED)
        return ERR_OK;
    return SysTaskSuspend((RTS_HANDLE)t) == ERR_OK ? ERR_TASK_SUSPENDED : ERR_FAILED;
}

RTS_UI32 SysExceptMapException(RTS_UI32 ulOSException)
{
    switch (ulOSException & 0xFFFFu)
    {
    case 4: /* SIGILL */
        return 0x50;
    case 6: /* SIGABRT */
        return 0x104;
    case 7:  /* SIGBUS */
    case 11: /* SIGSEGV */
        return 0x51;
    case 8: /* SIGFPE: the sub-code in the upper half */
        if (ulOSException < 0x10000u || ulOSException > 0x7FFFFu)
            return 0x150;
        switch (ulOSException >> 16)
        {
        case 1:
            return 0x102;
        case 2:
            return 0x103;
        case 3:
            return 0x152;
        case 4:
            return 0x155;
        case 5:
            return 0x157;
        case 6:
            return 0x153;
        default: /* 7 */
            return 0x154;
        }
    default:
        return 0x7FFFFFFFu;
    }
}

typedef struct
{
    RTS_UI32 code;
    const char *text;
} ExceptionText;

static const ExceptionText kTexts[] = {
    {0x0000, "NoException"},
    {0x0010, "Watchdog"},
    {0x0105, "ProcessorLoadWatchdog"},
    {0x0011, "HardwareWatchdog"},
    {0x0012, "IoConfigError"},
    {0x0013, "ProgramChecksum"},
    {0x0014, "FieldbusError"},
    {0x0015, "IoUpdateError"},
    {0x0016, "CycleTimeExceed"},
    {0x0017, "OnlineChangeProgramExceed"},
    {0x0018, "UnresolvedExternalReferences"},
    {0x0019, "DownloadRejected"},
    {0x001A, "BootprojectRejectedRetainError"},
    {0x001B, "LoadBootprojectFailed"},
    {0x001C, "OutOfMemory"},
    {0x001D, "RetainMemoryError"},
    {0x001E, "BootprojectCrash"},
    {0x0021, "BootprojectTargetMismatch"},
    {0x0022, "ScheduleError"},
    {0x0023, "FileChecksumError"},
    {0x0024, "RetainIdentityMismatch"},
    {0x0025, "IecTaskConfigError"},
    {0x0026, "TargetMismatch"},
    {0x0050, "IllegalInstruction"},
    {0x0051, "AccessViolation"},
    {0x0052, "PriviledgedInstruction"},
    {0x0053, "InPageError"},
    {0x0054, "StackOverflow"},
    {0x0055, "InvalidDisposition"},
    {0x0056, "InvalidHandle"},
    {0x0057, "GuardPage"},
    {0x0058, "DoubleFault"},
    {0x0059, "InvalidOpCode"},
    {0x0100, "Misalignment"},
    {0x0101, "ArrayBounds"},
    {0x0102, "DivisionByZero"},
    {0x0103, "Overflow"},
    {0x0104, "NonContinuable"},
    {0x0150, "FPU Error"},
    {0x0151, "FPU DenormalOperand"},
    {0x0152, "FPU DivisionByZero"},
    {0x0153, "FPU InexactResult"},
    {0x0154, "FPU InvalidOperation"},
    {0x0155, "FPU Overflow"},
    {0x0156, "FPU StackCheck"},
    {0x0157, "FPU Underflow"},
    {0x1010, "OmittedCycle watchdog"},
    {0x2000, "VendorException"},
};

RTS_RESULT SysExceptConvertToString(RTS_UI32 ulExceptionCode, char *pszException, RTS_I32 iMaxExceptionLen)
{
    size_t i;
    if (pszException == NULL || iMaxExceptionLen <= 0)
        return ERR_PARAMETER;
    for (i = 0; i < sizeof(kTexts) / sizeof(kTexts[0]); i++)
        if (kTexts[i].code == ulExceptionCode)
        {
            (void)CMUtlSafeStrCpy(pszException, (RTS_SIZE)iMaxExceptionLen, kTexts[i].text);
            return ERR_OK;
        }
    if (ulExceptionCode > 0x2000u)
    {
        (void)CMUtlsnprintf(pszException, (RTS_SIZE)iMaxExceptionLen, "VendorException %ld",
                            (long)(ulExceptionCode & 0xFFFu));
        return ERR_OK;
    }
    (void)CMUtlSafeStrCpy(pszException, (RTS_SIZE)iMaxExceptionLen, "UNKNOWN");
    return ERR_PARAMETER;
}

/* ---- the handler list ---- */

RTS_RESULT SysExceptRegisterInterface(PFEXCEPTIONHANDLER pExceptionHandler)
{
    PFEXCEPTIONHANDLER *grown;
    RTS_SIZE i;
    if (s_ex.pHandlers == NULL)
        return ERR_NOTINITIALIZED;
    for (i = 0; i < s_ex.nHandlers; i++)
        if (s_ex.pHandlers[i] == NULL)
        {
            s_ex.pHandlers[i] = pExceptionHandler;
            return ERR_OK;
        }
    grown = (PFEXCEPTIONHANDLER *)calloc(s_ex.nHandlers + STATIC_HANDLERS, sizeof(PFEXCEPTIONHANDLER));
    if (grown == NULL)
        return ERR_NOMEMORY;
    memcpy(grown, s_ex.pHandlers, s_ex.nHandlers * sizeof(PFEXCEPTIONHANDLER));
    grown[s_ex.nHandlers] = pExceptionHandler;
    if (s_ex.bHeapList)
        free(s_ex.pHandlers);
    s_ex.pHandlers = grown;
    s_ex.nHandlers += STATIC_HANDLERS;
    s_ex.bHeapList = 1;
    return ERR_OK;
}

RTS_RESULT SysExceptUnregisterInterface(PFEXCEPTIONHANDLER pExceptionHandler)
{
    RTS_SIZE i;
    if (s_ex.pHandlers == NULL)
        return ERR_NOTINITIALIZED;
    for (i = 0; i < s_ex.nHandlers; i++)
        if (s_ex.pHandlers[i] == pExceptionHandler)
        {
            s_ex.pHandlers[i] = NULL;
            return ERR_OK;
        }
    return ERR_FAILED;
}

RTS_SIZE SysExceptHandlerCapacity(void)
{
    return s_ex.nHandlers;
}

/* ---- twins ---- */

void sysexceptenableseh(sysexceptenableseh_struct *p)
{
    p->SysExceptEnableSEH = ERR_NOTIMPLEMENTED;
}

void sysexceptdisableseh(sysexceptdisableseh_struct *p)
{
    p->SysExceptDisableSEH = ERR_NOTIMPLEMENTED;
}

void sysexceptenableseh2(sysexceptenableseh2_struct *p)
{
    p->SysExceptEnableSEH2 = ERR_NOTIMPLEMENTED;
}

void sysexceptdisableseh2(sysexceptdisableseh2_struct *p)
{
    p->SysExceptDisableSEH2 = ERR_NOTIMPLEMENTED;
}

void sysexceptgenerateexception(sysexceptgenerateexception_struct *p)
{
    ExceptionCode e;
    RegContext c;
    e.ulCode = p->udiException;
    e.bOSException = 0;
    memset(&c, 0, sizeof(c));
    p->SysExceptGenerateException = SysExceptGenerateException2(RTS_INVALID_HANDLE, e, c, 1);
}
