/* CMTasks.c: the hooks task and the communication-cycle task (start-up options 4, 8 and 16).
 *
 * With option 4 (16 for the exit) the start-up (shutdown) sequences run on "CMHooksTask";
 * with option 8 "CMCommCycleTask" broadcasts CH_COMM_CYCLE at the configured interval. Both
 * run their hooks inside a try region: an exception in a component is logged against that
 * component and the walk goes on after it. Without the task component the sequences run on
 * the caller's thread, as without the options. */
#include "CMInternal.h"

#include "SysEvent.h"
#include "SysExcept.h"
#include "SysTask.h"

#include <string.h>

#define HOOKS_TASK_WAIT_MS 300000
#define COMM_TASK_EXIT_MS 1000
#define EXCEPTION_TEXT_LEN 33

typedef struct
{
    const RTS_ID_TO_NAME *paHookTable;
    int nTableEntries;
    RTS_UI32 currentHook;
    RTS_RESULT result;
    RTS_HANDLE hDoneEvent;
    RTS_HANDLE hExecuteEvent;
    int bExecuteInit;
    int bExecuteExit;
    RTS_HANDLE marker;  /* the component being called */
} CMHooksParameter;

static struct
{
    CMHooksParameter order;
    RTS_HANDLE hHooksTask;
    RTS_HANDLE hCommTask;
    RTS_HANDLE commMarker;
    RTS_HANDLE lastExceptionCmp;
    RTS_I32 commExceptions;
} s_tasks = {{NULL, 0, 0, 0, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, 0, 0, NULL}, RTS_INVALID_HANDLE,
             RTS_INVALID_HANDLE, NULL, NULL, 0};

static CMPID MarkerId(RTS_HANDLE marker)
{
    return marker != NULL ? ((COMPONENT_ENTRY *)marker)->Id : CMPID_CM;
}

static void ExceptionText(RTS_UI32 code, char *text)
{
    (void)SysExceptConvertToString(code, text, EXCEPTION_TEXT_LEN);
}

/* ---- the hooks task ---- */

/* One pass over the order inside a try region; answers 1 when the order is done. */
static int RunOrderOnce(CMHooksParameter *o)
{
    SEHContext ctx;
    volatile int done = 0;
    SYSEXCEPT_REGION(ctx)
    {
        if (o->bExecuteInit)
        {
            o->result = CMCallInitHooks(o->paHookTable, o->nTableEntries, &o->marker, &o->currentHook);
            o->bExecuteInit = 0;
        }
        else if (o->bExecuteExit)
        {
            o->result = CMCallExitHooks(o->paHookTable, o->nTableEntries, &o->marker, &o->currentHook);
            o->bExecuteExit = 0;
        }
        /* A pass that ran to its end finishes the order, whatever the hooks answered: running the
           rows again would only repeat them. */
        done = 1;
    }
    if (SysExceptCatch(&ctx) == ERR_OK)
    {
        char text[EXCEPTION_TEXT_LEN];
        CMPID id = MarkerId(o->marker);
        COMPONENT_ENTRY *c = o->marker != NULL ? (COMPONENT_ENTRY *)o->marker : (COMPONENT_ENTRY *)CMGetComponent(CMPID_CM);
        const char *hook = CMGetHookName(o->currentHook, NULL);
        CMReleaseAbandonedWalks();
        if (c != NULL)
            CMMarkFailedComponent(c, o->currentHook);
        ExceptionText(ctx.ui32ExceptionCode, text);
        LogAdd(NULL, id, LOG_EXCEPTION, ctx.ui32ExceptionCode, 3, "*HANDLED EXCPT* <excpt>%s</excpt> in %s", text,
               hook != NULL ? hook : "");
        return 0; /* again: the walk resumes after the failing component */
    }
    return done;
}

static void CallInitExitHooks(CMHooksParameter *o)
{
    while (!RunOrderOnce(o))
        ;
    o->marker = NULL;
    (void)SysEventSet(o->hDoneEvent);
}

static void HooksTask(SYS_TASK_PARAM *tp)
{
    CMHooksParameter *o = (CMHooksParameter *)tp->pParam;
    (void)SysTaskEnter(tp->hTask);
    while (!__atomic_load_n(&tp->bExit, __ATOMIC_ACQUIRE))
    {
        if (o->bExecuteInit || o->bExecuteExit)
            CallInitExitHooks(o);
        (void)SysEventWait(o->hExecuteEvent, HOOKS_TASK_WAIT_MS);
    }
    (void)SysTaskLeave(tp->hTask);
    (void)SysTaskEnd(tp->hTask, 0);
}

RTS_RESULT CMHooksTaskRun(const RTS_ID_TO_NAME *paHookTable, int nTableEntries, int bInit, RTS_RESULT *pCreateResult)
{
    CMHooksParameter *o = &s_tasks.order;
    RTS_RESULT r = ERR_OK;
    o->paHookTable = paHookTable;
    o->nTableEntries = nTableEntries;
    o->currentHook = 0;
    o->result = ERR_OK;
    o->marker = NULL;
    if (RTS_HANDLE_IS_BAD(o->hDoneEvent))
        o->hDoneEvent = SysEventCreate(NULL, NULL);
    if (RTS_HANDLE_IS_BAD(o->hExecuteEvent))
        o->hExecuteEvent = SysEventCreate(NULL, NULL);
    if (RTS_HANDLE_IS_BAD(o->hDoneEvent) || RTS_HANDLE_IS_BAD(o->hExecuteEvent))
    {
        *pCreateResult = ERR_FAILED;
        return ERR_FAILED;
    }
    o->bExecuteInit = bInit;
    o->bExecuteExit = !bInit;
    if (RTS_HANDLE_IS_BAD(s_tasks.hHooksTask))
    {
        s_tasks.hHooksTask = SysTaskCreate("CMHooksTask", HooksTask, o, 128, 0, 0, NULL, &r);
        if (r != ERR_OK)
        {
            s_tasks.hHooksTask = RTS_INVALID_HANDLE;
            o->bExecuteInit = o->bExecuteExit = 0;
            *pCreateResult = r;
            return r;
        }
        (void)SysTaskResume(s_tasks.hHooksTask);
    }
    else
        (void)SysEventSet(o->hExecuteEvent);
    (void)SysEventWait(o->hDoneEvent, HOOKS_TASK_WAIT_MS);
    *pCreateResult = ERR_OK;
    return ERR_OK;
}

void CMHooksTaskStop(void)
{
    CMHooksParameter *o = &s_tasks.order;
    if (!RTS_HANDLE_IS_BAD(s_tasks.hHooksTask))
    {
        (void)SysTaskSetExit(s_tasks.hHooksTask);
        (void)SysEventSet(o->hExecuteEvent);
        (void)SysTaskExit(s_tasks.hHooksTask, COMM_TASK_EXIT_MS);
        s_tasks.hHooksTask = RTS_INVALID_HANDLE;
    }
    if (!RTS_HANDLE_IS_BAD(o->hDoneEvent))
        (void)SysEventDelete(o->hDoneEvent);
    if (!RTS_HANDLE_IS_BAD(o->hExecuteEvent))
        (void)SysEventDelete(o->hExecuteEvent);
    o->hDoneEvent = o->hExecuteEvent = RTS_INVALID_HANDLE;
}

/* ---- the communication-cycle task ---- */

static void CallCommCycle(void)
{
    SEHContext ctx;
    SYSEXCEPT_REGION(ctx)
    {
        (void)CMCallHook(CH_COMM_CYCLE, 0, (RTS_UINTPTR)&s_tasks.commMarker, 0);
    }
    if (SysExceptCatch(&ctx) == ERR_OK)
    {
        char text[EXCEPTION_TEXT_LEN];
        CMPID id = MarkerId(s_tasks.commMarker);
        CMReleaseAbandonedWalks();
        if (s_tasks.commMarker != s_tasks.lastExceptionCmp)
        {
            s_tasks.lastExceptionCmp = s_tasks.commMarker;
            s_tasks.commExceptions = 0;
        }
        s_tasks.commExceptions++;
        ExceptionText(ctx.ui32ExceptionCode, text);
        if (s_tasks.commExceptions <= 2)
            LogAdd(NULL, id, LOG_EXCEPTION, ctx.ui32ExceptionCode, 3, "*HANDLED EXCPT* <excpt>%s</excpt> in CH_COMM_CYCLE",
                   text);
        else if (s_tasks.commExceptions == 3)
            LogAdd(NULL, id, LOG_EXCEPTION, ctx.ui32ExceptionCode, 3,
                   "More than %ld exceptions in CH_COMM_CYCLE: Stop logging", 2L);
    }
    s_tasks.commMarker = NULL;
}

static void CommCycleTask(SYS_TASK_PARAM *tp)
{
    (void)SysTaskEnter(tp->hTask);
    while (!__atomic_load_n(&tp->bExit, __ATOMIC_ACQUIRE))
    {
        CallCommCycle();
        (void)SysTaskWaitSleep(tp->hTask, (RTS_UI32)g_cm.commCycleInterval);
    }
    (void)SysTaskLeave(tp->hTask);
    (void)SysTaskEnd(tp->hTask, 0);
}

RTS_RESULT CMCommCycleTaskStart(void)
{
    RTS_RESULT r = ERR_OK;
    if (!RTS_HANDLE_IS_BAD(s_tasks.hCommTask))
        return ERR_OK;
    s_tasks.commMarker = NULL;
    s_tasks.lastExceptionCmp = NULL;
    s_tasks.commExceptions = 0;
    s_tasks.hCommTask = SysTaskCreate("CMCommCycleTask", CommCycleTask, NULL, 128, 0, 0, NULL, &r);
    if (r != ERR_OK)
    {
        s_tasks.hCommTask = RTS_INVALID_HANDLE;
        return r;
    }
    (void)SysTaskResume(s_tasks.hCommTask);
    return ERR_OK;
}

void CMCommCycleTaskStop(void)
{
    if (RTS_HANDLE_IS_BAD(s_tasks.hCommTask))
        return;
    (void)SysTaskExit(s_tasks.hCommTask, COMM_TASK_EXIT_MS);
    s_tasks.hCommTask = RTS_INVALID_HANDLE;
}
