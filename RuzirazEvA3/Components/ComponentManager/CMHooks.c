/* Hook dispatch: the hook table, broadcasts, failed components and safe mode,
 * init and exit sequences and the communication cycle. */
#include "CMInternal.h"

#include "CmpEventMgr.h"
#include "CmpSettings.h"
#include "SysTime.h"

#include <string.h>

/* Both limits are in milliseconds: the first bounds the repeats of one exit hook, the second the
   communication phase before CH_EXIT_COMM. */
#define EXIT_HOOK_RETRY_MS 10000u
#define EXIT_COMM_PROCESSING_MS 32000u

/* The order of the rows is the order of execution: CMGetHookEntries hands out a stretch of this
   table and the init and exit sequences run it from top to bottom. A new hook must be placed where
   it is to run, whatever its number. */
static const RTS_ID_TO_NAME s_hookTable[] = {
    { CH_INIT_SYSTEM, "CH_INIT_SYSTEM" },
    { CH_INIT_SYSTEM2, "CH_INIT_SYSTEM2" },
    { CH_INIT, "CH_INIT" },
    { CH_POST_INIT, "CH_POST_INIT" },
    { CH_PRE_INIT2, "CH_PRE_INIT2" },
    { CH_INIT2, "CH_INIT2" },
    { CH_PRE_INIT3, "CH_PRE_INIT3" },
    { CH_INIT3, "CH_INIT3" },
    { CH_INIT_SYSTEM_TASKS, "CH_INIT_SYSTEM_TASKS" },
    { CH_INIT_TASKS, "CH_INIT_TASKS" },
    { CH_INIT_COMM, "CH_INIT_COMM" },
    { CH_INIT_FINISHED, "CH_INIT_FINISHED" },
    { CH_COMM_CYCLE, "CH_COMM_CYCLE" },
    { CH_EXIT_COMM, "CH_EXIT_COMM" },
    { CH_EXIT_TASKS, "CH_EXIT_TASKS" },
    { CH_EXIT_SYSTEM_TASKS, "CH_EXIT_SYSTEM_TASKS" },
    { CH_EXIT3, "CH_EXIT3" },
    { CH_EXIT2, "CH_EXIT2" },
    { CH_EXIT, "CH_EXIT" },
    { CH_EXIT_SYSTEM2, "CH_EXIT_SYSTEM2" },
    { CH_EXIT_SYSTEM, "CH_EXIT_SYSTEM" },
    { CH_EXIT_GARBAGEMEMORY, "CH_EXIT_GARBAGEMEMORY" },
    { CH_ON_IMPORT, "CH_ON_IMPORT" },
    { CH_ON_IMPORT_RELEASE, "CH_ON_IMPORT_RELEASE" },
    { CH_ON_LOAD_COMPONENT, "CH_ON_LOAD_COMPONENT" },
    { CH_ON_UNLOAD_COMPONENT, "CH_ON_UNLOAD_COMPONENT" },
    { CH_ON_REGISTER_INSTANCE, "CH_ON_REGISTER_INSTANCE" },
    { CH_ON_UNREGISTER_INSTANCE, "CH_ON_UNREGISTER_INSTANCE" },
    { CH_SAFEMODE, "CH_SAFEMODE" },
};
#define HOOK_ROWS ((int)(sizeof s_hookTable / sizeof s_hookTable[0]))

/* Tells for which hooks a failing component counts as a failed start and leads to safe mode. */
static int IsInitHook(RTS_UI32 hook)
{
    return (hook >= 1 && hook <= 8) || hook == CH_INIT_SYSTEM_TASKS;
}

/* These hooks use the second parameter for their own data, so CMCallHook must not take it for a
   marker. */
static int IsInstanceHook(RTS_UI32 hook)
{
    return hook == CH_ON_REGISTER_INSTANCE || hook == CH_ON_UNREGISTER_INSTANCE;
}

/* The gate for every hook call. Disabled and unloaded components are refused, and CH_COMM_CYCLE
   reaches only running ones. A refusal and a missing hook function both give ERR_FAILED, just like
   a failure of the hook itself, so callers cannot tell them apart by the code. */
RTS_RESULT CMComponentCallHook(COMPONENT_ENTRY *pCmp, RTS_UI32 ulHook, RTS_UINTPTR p1, RTS_UINTPTR p2)
{
    if (CMGetState(pCmp) != CM_STATE_LOADED && CMGetState(pCmp) != CM_STATE_INITIALIZED && CMGetState(pCmp) != CM_STATE_RUNNING)
        return ERR_FAILED;
    if (ulHook == CH_COMM_CYCLE && CMGetState(pCmp) != CM_STATE_RUNNING)
        return ERR_FAILED;
    if (pCmp->pfHookFunction == NULL)
        return ERR_FAILED;
    return pCmp->pfHookFunction(ulHook, p1, p2);
}

/* Errors outside the init hooks are ignored, and so is a component without a hook function, for
   which ERR_FAILED is normal. The counter counts failed calls, not components: failing in two
   hooks adds 2. */
static void MarkFailed(COMPONENT_ENTRY *pCmp, RTS_UI32 ulHook)
{
    if (!IsInitHook(ulHook) || pCmp->pfHookFunction == NULL)
        return;
    __atomic_add_fetch(&g_cm.failedComponents, 1, __ATOMIC_ACQ_REL);
    LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_FAILED, 78, "Error: Component <cmp>%s</cmp> init (%ld) failed",
           pCmp->pszName != NULL ? pCmp->pszName : "", (long)ulHook);
}

void CMMarkFailedComponent(COMPONENT_ENTRY *pCmp, RTS_UI32 ulHook)
{
    MarkFailed(pCmp, ulHook);
}

/* List references this thread's broadcasts hold: an exception that jumps out of a walk leaves
   its reference behind, and the protected callers give it back. */
static __thread int t_walkRefs;

/* Returns 0 when no reference could be taken; the caller must then not release one. */
static int WalkRef(void)
{
    if (MemPoolAddRef_LF(g_cm.hComponentPool) != ERR_OK)
        return 0;
    t_walkRefs++;
    return 1;
}

static void WalkRelease(void)
{
    t_walkRefs--;
    MemPoolReleaseRef_LF(g_cm.hComponentPool);
}

/* Gives back all references this thread holds, so it may be called only when none of the thread's
   walks is still going on, nested ones included. */
void CMReleaseAbandonedWalks(void)
{
    while (t_walkRefs > 0)
        WalkRelease();
}

/* Runs after the walk, so that safe mode is announced once the broadcast is complete and not in
   the middle of it. */
static void HandleFailedComponents(RTS_UI32 ulHook)
{
    if (IsInitHook(ulHook) && g_cm.failedComponents > 0)
        CMSetSafeMode(ERR_FAILED);
}

RTS_RESULT CMSetSafeMode(RTS_RESULT result)
{
    if (g_cm.bSafeMode)
        return ERR_OK;
    /* Set before the broadcast, so that a nested or later call returns at once and CH_SAFEMODE is
       sent a single time. */
    g_cm.bSafeMode = 1;
    CMCallHook(CH_SAFEMODE, 0, 0, 0);
    LogAdd(NULL, CMPID_CM, LOG_ERROR, result, 69, "Init components failed. Switch to safe mode!");
    return ERR_OK;
}

/* The walk holds a reader reference on the component list: a component removed
 * meanwhile keeps its record until the walk is done. */
RTS_RESULT CMCallHook(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2, int bReverse)
{
    RTS_RESULT result = ERR_OK;
    if (!CMListExists())
        return ERR_FAILED;
    if (g_cm.pfHookCallback != NULL)
        g_cm.pfHookCallback(ulHook, ulParam1, ulParam2, g_cm.pHookUserParameter);
    if (ulHook == CH_COMM_CYCLE)
        __atomic_store_n(&g_cm.lastCommCycle, SysTimeGetMs(), __ATOMIC_RELEASE);
    /* Hooks 23 to 40 do not change currentHook, so sending one of them from inside another hook
       leaves the outer one visible. */
    if (ulHook < 23 || ulHook > 40)
        __atomic_store_n(&g_cm.currentHook, ulHook, __ATOMIC_RELEASE);
    /* The marker makes a broadcast resumable. It names the component being called; if the walk is
       broken off, a new call with the same marker skips up to and including that one. With
       components A, B, C and the marker at B, only C is called. */
    RTS_HANDLE *marker = IsInstanceHook(ulHook) ? NULL : (RTS_HANDLE *)ulParam2;
    RTS_HANDLE pending = (marker != NULL && *marker != NULL) ? *marker : NULL;

    /* Before the memory-pool component is up no reference can be taken; start-up
     * runs on one thread then and removes nothing. */
    int ref = WalkRef();
    COMPONENT_ENTRY *c = bReverse ? NULL : CMFirst();
    /* A reverse walk first runs to the end to find its start. An empty list gives ERR_FAILED here
       but ERR_OK in a forward walk. */
    if (bReverse) {
        for (COMPONENT_ENTRY *x = CMFirst(); x != NULL; x = CMNext(x))
            c = x;
        if (c == NULL) {
            if (ref)
                WalkRelease();
            return ERR_FAILED;
        }
    }
    while (c != NULL) {
        /* Written before the call, so the marker names the right component even if its hook does
           not return. */
        if (marker != NULL && pending == NULL)
            *marker = c;
        if (pending != NULL) {
            if ((RTS_HANDLE)c == pending)
                pending = NULL;
        } else if (CMGetState(c) != CM_STATE_UNLOADED) {
            RTS_RESULT r = CMComponentCallHook(c, ulHook, ulParam1, ulParam2);
            /* Pending is remembered and the walk goes on, so one waiting component does not hold
               up the others. ERR_STOP ends a forward walk, while a reverse walk still reaches
               every component. Other errors are passed to MarkFailed and do not show in the
               result. */
            if (r == ERR_PENDING) {
                result = ERR_PENDING;
            } else if (r == ERR_STOP) {
                result = ERR_STOP;
                if (!bReverse)
                    break;
            } else if (r != ERR_OK) {
                MarkFailed(c, ulHook);
            }
        }
        c = bReverse ? CMPrev(c) : CMNext(c);
    }
    if (ref)
        WalkRelease();
    /* Must follow the release, because this walk's own reference would otherwise keep the removed
       records in use. */
    CMReleaseRemoved();

    /* currentHook is set when a broadcast starts, cmState when it is through. CH_SAFEMODE is left
       out so that it does not cover the phase in which it was raised. */
    if (ulHook != CH_SAFEMODE)
        __atomic_store_n(&g_cm.cmState, ulHook, __ATOMIC_RELEASE);
    HandleFailedComponents(ulHook);
    return result;
}

/* Sends a hook to components of certain types only. Unlike CMCallHook it reports failures in its
   result, and it has no marker, no callback and no effect on currentHook or cmState. When some are
   pending and others fail, the last of them decides the result. */
RTS_RESULT CMCallHook2(RTS_UI16 usComponentTypeMask, RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    RTS_RESULT result = ERR_OK;
    if (!CMListExists())
        return ERR_FAILED;
    int ref = WalkRef();
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c)) {
        int match = usComponentTypeMask == 0x300 ? (c->iType & 0x300) != 0
                                                 : (c->iType & usComponentTypeMask) == usComponentTypeMask;
        if (!match || CMGetState(c) == CM_STATE_UNLOADED)
            continue;
        RTS_RESULT r = CMComponentCallHook(c, ulHook, ulParam1, ulParam2);
        if (r == ERR_PENDING) {
            result = ERR_PENDING;
        } else if (r != ERR_OK) {
            MarkFailed(c, ulHook);
            result = ERR_FAILED;
        }
    }
    if (ref)
        WalkRelease();
    CMReleaseRemoved();
    HandleFailedComponents(ulHook);
    return result;
}

/* Returns a pointer into the table plus a count; the rows have no end mark, so the count is
   needed. endHook itself is not included: CH_INIT to CH_INIT2 gives 3 rows. Equal start and end
   give 1 row, and an endHook that does not follow takes everything to the end of the table. */
const RTS_ID_TO_NAME *CMGetHookEntries(RTS_UI32 startHook, RTS_UI32 endHook, int *pnEntries)
{
    int start = -1;
    if (pnEntries != NULL)
        *pnEntries = 0;
    for (int i = 0; i < HOOK_ROWS; ++i)
        if (s_hookTable[i].id == startHook) {
            start = i;
            break;
        }
    if (start < 0)
        return NULL;
    int n = 0;
    for (int i = start; i < HOOK_ROWS; ++i) {
        if (s_hookTable[i].id == endHook && (i > start || n == 0)) {
            if (i == start)
                n = 1;
            break;
        }
        ++n;
    }
    if (pnEntries != NULL)
        *pnEntries = n;
    return &s_hookTable[start];
}

const char *CMGetHookName(RTS_UI32 hook, RTS_RESULT *pResult)
{
    for (int i = 0; i < HOOK_ROWS; ++i)
        if (s_hookTable[i].id == hook) {
            if (pResult != NULL)
                *pResult = ERR_OK;
            return s_hookTable[i].pszName;
        }
    if (pResult != NULL)
        *pResult = ERR_NO_OBJECT;
    return NULL;
}

/* Can resume a sequence that was broken off. Rows before the hook in pCurrentHook are skipped,
   that hook continues behind the marked component, and clearing the marker afterwards lets the
   following rows run in full. */
RTS_RESULT CMCallInitHooks(const RTS_ID_TO_NAME *pRows, int n, RTS_HANDLE *pMarker, RTS_UI32 *pCurrentHook)
{
    RTS_RESULT result = ERR_OK;
    for (int i = 0; i < n; ++i) {
        RTS_UI32 id = pRows[i].id;
        if (pCurrentHook != NULL) {
            if (*pCurrentHook != 0 && *pCurrentHook != id && (pMarker == NULL || *pMarker != NULL))
                continue;
            *pCurrentHook = id;
        }
        RTS_UINTPTR p1 = id == CH_INIT ? (RTS_UINTPTR)&g_cm.bHold : 0;
        RTS_RESULT r = CMCallHook(id, p1, (RTS_UINTPTR)pMarker, 0);
        /* The first result other than ERR_OK is kept; the remaining hooks are still sent. */
        if (result == ERR_OK && r != ERR_OK)
            result = r;
        if (pMarker != NULL)
            *pMarker = NULL;
    }
    return result;
}

/* An event that was not created is skipped, so callers need not check for it. */
void CMPostEvent(int index, RTS_UI16 paramId, void *pParam)
{
    if (!RTS_HANDLE_IS_BAD(g_cm.hEvents[index]))
        EventPost2(g_cm.hEvents[index], paramId, 1, pParam);
}

/* Keeps communication going while event handlers ask for more time, for at most about 32 s. Each
   round sends a communication cycle and waits 10 ms. Without a handler the flag stays 0 and the
   loop ends at once. The final event with bLastCall set is posted in either case. */
static void ExitCommProcessing(void)
{
    EVTPARAM_CmpMgr_PrepareExitCommProcessing p;
    RTS_UI32 start = SysTimeGetMs();
    for (;;) {
        p.bLastCall = 0;
        p.bFurtherCallNecessary = 0;
        CMPostEvent(6, 3, &p);
        if (!p.bFurtherCallNecessary || SysTimeGetMs() - start >= EXIT_COMM_PROCESSING_MS)
            break;
        CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
        CMSleepMs(10);
    }
    p.bLastCall = 1;
    p.bFurtherCallNecessary = 0;
    CMPostEvent(6, 3, &p);
}

RTS_RESULT CMCallExitHooks(const RTS_ID_TO_NAME *pRows, int n, RTS_HANDLE *pMarker, RTS_UI32 *pCurrentHook)
{
    EVTPARAM_CmpMgr_Shutdown shutdown = { NULL };
    /* Without a table only the general shutdown event is posted and no hook is sent. */
    if (pRows == NULL || n == 0) {
        CMPostEvent(0, 1, &shutdown);
        return ERR_OK;
    }
    for (int i = 0; i < n; ++i) {
        RTS_UI32 id = pRows[i].id;
        switch (id) {
        case CH_EXIT_COMM:
            /* Handlers are told before the hook goes out, and the remaining traffic is processed
               while the components can still communicate. */
            CMPostEvent(1, 1, &shutdown);
            ExitCommProcessing();
            break;
        case CH_EXIT_TASKS:
            CMPostEvent(2, 1, &shutdown);
            break;
        case CH_EXIT3:
            CMPostEvent(3, 1, &shutdown);
            break;
        case CH_EXIT2:
            CMPostEvent(4, 1, &shutdown);
            break;
        default:
            break;
        }
        if (pCurrentHook != NULL) {
            if (!(*pCurrentHook == 0 || *pCurrentHook == id || (pMarker != NULL && *pMarker == NULL)))
                continue;
            *pCurrentHook = id;
        }
        /* A component may ask to be called again; it gets up to 10 s of the clock. */
        RTS_UI32 start = SysTimeGetMs();
        /* Without a marker each repeat goes to the whole list, so a component that has already
           finished must cope with a further call. After the time limit the sequence moves on to
           the next hook, so a component cannot block the shutdown by staying pending. */
        while (CMCallHook(id, 0, (RTS_UINTPTR)pMarker, 0) == ERR_PENDING
               && SysTimeGetMs() - start < EXIT_HOOK_RETRY_MS) {
        }
        if (pMarker != NULL)
            *pMarker = NULL;
    }
    return ERR_OK;
}

/* With option 4 (16) the sequence runs on the hooks task; when that task cannot be made, here. */
RTS_RESULT CMInitSequence(const RTS_ID_TO_NAME *paHookTable, int nTableEntries)
{
    RTS_RESULT created = ERR_OK;
    if ((g_cm.options & CM_INIT_HOOKS_TASK) && CMHooksTaskRun(paHookTable, nTableEntries, 1, &created) == ERR_OK)
        return ERR_OK;
    /* The result of the hooks is dropped: the returned value says only whether the task could be
       made. Failed components show up through safe mode instead. */
    CMCallInitHooks(paHookTable, nTableEntries, NULL, NULL);
    return created;
}

/* Works like CMInitSequence, with its own option bit and the exit hooks. */
RTS_RESULT CMExitSequence(const RTS_ID_TO_NAME *paHookTable, int nTableEntries)
{
    RTS_RESULT created = ERR_OK;
    if ((g_cm.options & CM_EXIT_HOOKS_TASK) && CMHooksTaskRun(paHookTable, nTableEntries, 0, &created) == ERR_OK)
        return ERR_OK;
    CMCallExitHooks(paHookTable, nTableEntries, NULL, NULL);
    return created;
}

/* The acquire load pairs with the release store in CMCallHook, so other threads may ask at any
   time. */
RTS_UI32 CMGetCurrentHook(void)
{
    return __atomic_load_n(&g_cm.currentHook, __ATOMIC_ACQUIRE);
}

RTS_UI32 CMGetLastCommCycle(void)
{
    return __atomic_load_n(&g_cm.lastCommCycle, __ATOMIC_ACQUIRE);
}

RTS_RESULT CMInitCommCycle(void)
{
    RTS_I32 v = 10;
    SettgGetIntValue("CM", "CommCycleInterval", &v, 10, 0);
    /* Limits the interval to 10000: a setting of 60000 becomes 10000. */
    if (v > 10000)
        v = 10000;
    g_cm.commCycleInterval = v;
    /* Only with this option does the cycle get a task of its own, which starts after the interval
       has been stored. */
    if (g_cm.options & CM_INIT_COMMCYCLE_TASK)
        return CMCommCycleTaskStart();
    return ERR_OK;
}

RTS_RESULT CMExitCommCycle(void)
{
    CMCommCycleTaskStop();
    return ERR_OK;
}

/* Lets a component that is busy for long inside a communication cycle give the others a turn. It
   is refused outside a cycle and while an extra cycle is running, which stops endless nesting. */
RTS_RESULT CMCallExtraCommCycleHook(RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    if (CMGetCurrentHook() != CH_COMM_CYCLE || g_cm.bExtraCycleRunning)
        return ERR_FAILED;
    g_cm.bExtraCycleRunning = 1;
    RTS_RESULT r = ERR_OK;
    /* If the last cycle is too recent, nothing is sent and ERR_OK is returned: with a minimum of 5
       and 3 ms elapsed there is no call. CMCallHook renews the time stamp, so extra cycles are
       spaced against each other too. */
    if (SysTimeGetMs() - CMGetLastCommCycle() >= (RTS_UI32)g_cm.minimalCommCycleInterval)
        r = CMCallHook(CH_COMM_CYCLE, ulParam1, ulParam2, 0);
    g_cm.bExtraCycleRunning = 0;
    return r;
}
