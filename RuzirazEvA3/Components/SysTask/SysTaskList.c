/* SysTaskList.c: portable half: the task pool and list, lookups, the cycle bracket and its
 * events, priority classes, thread-local storage and the forwarding of exceptions.
 *
 * Records come from a static block of 20 and then from the heap, one at a time; a deleted
 * record goes back to the free list, never to the heap, so a record's memory stays valid while
 * the component runs (lookups walk the list without the lock, also from a signal handler).
 * The list is changed only under the pool lock. A deleted record keeps its link into the list,
 * the free list has a link of its own: a lookup that stands on a record as it goes walks on
 * along the list, not into the free records. */
#define _GNU_SOURCE
#include "SysTaskInternal.h"

#include "SysMem.h"
#include "SysTime.h"

#include <stddef.h>
#include <string.h>

#define STATIC_TASKS 20
#define STATIC_SLOTS 20
#define SLOT_GROWTH 10

typedef RTS_HANDLE (*PF_EVENT_CREATE)(RTS_UI32 EventId, CMPID CmpIdProvider, RTS_RESULT *pResult);
typedef RTS_RESULT (*PF_EVENT_DELETE)(RTS_HANDLE hEvent);
typedef RTS_RESULT (*PF_EVENT_POST2)(RTS_HANDLE hEvent, RTS_UI16 usParamId, RTS_UI16 usVersion, void *pParameter);
typedef RTS_RESULT (*PF_SETTG_GET_INT_VALUE)(const char *pszSection, const char *pszKey, RTS_I32 *piValue,
                                             RTS_I32 iDefault, int bCached);

typedef struct tagTaskBlock
{
    struct tagTaskBlock *pNext;      /* used list (newest first); kept when the record goes */
    struct tagTaskBlock *pNextFree;  /* free list */
    int bHeap;
    SYS_TASK_INFO info;
} TaskBlock;

typedef struct tagSlotBlock
{
    struct tagSlotBlock *pNext;  /* free list */
    CMUtlHashEntry entry;
} SlotBlock;

typedef struct tagSlotChunk
{
    struct tagSlotChunk *pNext;
    SlotBlock slots[SLOT_GROWTH];
} SlotChunk;

enum
{
    EVT_CREATE,
    EVT_DELETE,
    EVT_PRIORITY,
    EVT_LEAVE,
    EVT_COUNT
};
static const RTS_UI32 kEventIds[EVT_COUNT] = {EVT_TaskCreate, EVT_TaskDelete, EVT_TaskGetPriority, EVT_TaskLeave};

static struct
{
    int bPool;
    TaskBlock *pUsed;
    TaskBlock *pFree;
    TaskBlock staticTasks[STATIC_TASKS];
    int bSlotPool;
    SlotBlock *pSlotFree;
    SlotChunk *pSlotChunks;
    SlotBlock staticSlots[STATIC_SLOTS];
    RTS_I32 iTasks;
    RTS_I32 nextKey;
    RTS_HANDLE ahEvents[EVT_COUNT];
    PF_EVENT_POST2 pfPost2;
    PFSYS_TASK_OS_HANDLE_ACCESSOR pfAccessor;
} s_tl;

/* The system handle comes first in the record (recycling writes it apart from the rest). */
_Static_assert(offsetof(SYS_TASK_INFO, uiOSHandle) == 0, "uiOSHandle first");

#define BLOCK_OF(task) ((TaskBlock *)((char *)(task) - offsetof(TaskBlock, info)))
#define SLOT_OF(e) ((SlotBlock *)((char *)(e) - offsetof(SlotBlock, entry)))

static TaskBlock *UsedHead(void)
{
    return __atomic_load_n(&s_tl.pUsed, __ATOMIC_ACQUIRE);
}

static TaskBlock *NextUsed(TaskBlock *b)
{
    return __atomic_load_n(&b->pNext, __ATOMIC_ACQUIRE);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

void TaskListReset(void)
{
    int i;
    memset(&s_tl, 0, sizeof(s_tl));
    for (i = 0; i < EVT_COUNT; i++)
        s_tl.ahEvents[i] = RTS_INVALID_HANDLE;
}

int SysTaskPoolExists(void)
{
    return __atomic_load_n(&s_tl.bPool, __ATOMIC_ACQUIRE);
}

RTS_RESULT TaskListCreatePools(void)
{
    int i;
    SysTaskPoolLock_();
    if (!s_tl.bPool)
    {
        s_tl.pFree = NULL;
        for (i = STATIC_TASKS - 1; i >= 0; i--)
        {
            s_tl.staticTasks[i].pNext = NULL;
            s_tl.staticTasks[i].pNextFree = s_tl.pFree;
            s_tl.pFree = &s_tl.staticTasks[i];
        }
        s_tl.pSlotFree = NULL;
        for (i = STATIC_SLOTS - 1; i >= 0; i--)
        {
            s_tl.staticSlots[i].pNext = s_tl.pSlotFree;
            s_tl.pSlotFree = &s_tl.staticSlots[i];
        }
        s_tl.bSlotPool = 1;
        __atomic_store_n(&s_tl.bPool, 1, __ATOMIC_RELEASE);
    }
    SysTaskPoolUnlock_();
    return ERR_OK;
}

static void Post(int evt, RTS_UI16 usParamId, void *pParameter)
{
    if (s_tl.pfPost2 != NULL && s_tl.ahEvents[evt] != RTS_INVALID_HANDLE)
        (void)s_tl.pfPost2(s_tl.ahEvents[evt], usParamId, 1, pParameter);
}

void TaskListCreateEvents(void)
{
    PF_EVENT_CREATE pfCreate = (PF_EVENT_CREATE)SysTaskFindApi("EventCreate");
    int i;
    s_tl.pfPost2 = (PF_EVENT_POST2)SysTaskFindApi("EventPost2");
    for (i = 0; i < EVT_COUNT && pfCreate != NULL; i++)
        s_tl.ahEvents[i] = pfCreate(kEventIds[i], CMPID_SysTask, NULL);
}

void TaskListDeleteEvents(void)
{
    PF_EVENT_DELETE pfDelete = (PF_EVENT_DELETE)SysTaskFindApi("EventDelete");
    int i;
    for (i = 0; i < EVT_COUNT; i++)
    {
        if (pfDelete != NULL && s_tl.ahEvents[i] != RTS_INVALID_HANDLE)
            (void)pfDelete(s_tl.ahEvents[i]);
        s_tl.ahEvents[i] = RTS_INVALID_HANDLE;
    }
    s_tl.pfPost2 = NULL;
}

/* ---- records ---- */

static SYS_TASK_INFO *TaskCreate_internal(void)
{
    TaskBlock *b;
    SYS_TASK_INFO *t;
    SysTaskPoolLock_();
    if (!s_tl.bPool)
    {
        SysTaskPoolUnlock_();
        return NULL;
    }
    b = s_tl.pFree;
    if (b == NULL)
    {
        b = (TaskBlock *)SysMemAllocData("SysTask", sizeof(TaskBlock), NULL);
        if (b == NULL)
        {
            SysTaskPoolUnlock_();
            return NULL;
        }
        b->bHeap = 1;
    }
    else
        s_tl.pFree = b->pNextFree;
    t = &b->info;
    /* A lookup may still stand on a record that went and comes back here: the system handle it
       reads is written on its own, atomically. */
    memset((char *)t + sizeof(t->uiOSHandle), 0, sizeof(*t) - sizeof(t->uiOSHandle));
    __atomic_store_n(&t->uiOSHandle, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    t->hTaskGroup = RTS_INVALID_HANDLE;
    (void)CMUtlHashCreate3(&t->threadLocalStorage, SYS_TASK_TLS_BUCKETS, t->apHashTableBuf, CMUTL_HASH_NO_LOCK, "SysTask");
    __atomic_store_n(&b->pNext, s_tl.pUsed, __ATOMIC_RELEASE);
    __atomic_store_n(&s_tl.pUsed, b, __ATOMIC_RELEASE);
    s_tl.iTasks++;
    SysTaskPoolUnlock_();
    return t;
}

SYS_TASK_INFO *TaskCreate(void)
{
    return TaskCreate_internal();
}

SYS_TASK_INFO *TaskCreate2(const char *pszName)
{
    SYS_TASK_INFO *t = TaskCreate_internal();
    size_t len;
    if (t == NULL || pszName == NULL)
        return t;
    len = strlen(pszName);
    if (len < sizeof(t->szName))
        memcpy(t->szName, pszName, len + 1);
    else
    {
        t->pszLongName = (char *)SysMemAllocData("SysTask", len + 1, NULL);
        if (t->pszLongName != NULL)
            memcpy(t->pszLongName, pszName, len + 1);
        memcpy(t->szName, pszName, sizeof(t->szName) - 1);
        t->szName[sizeof(t->szName) - 1] = '\0';
    }
    return t;
}

RTS_RESULT TaskCreateDone(SYS_TASK_INFO *pTask)
{
    EVTPARAM_SysTask p;
    p.pSysTaskInfo = pTask;
    Post(EVT_CREATE, 1, &p);
    return ERR_OK;
}

static int IsListed(const SYS_TASK_INFO *pTask)
{
    TaskBlock *b;
    for (b = UsedHead(); b != NULL; b = NextUsed(b))
        if (&b->info == pTask)
            return 1;
    return 0;
}

static void ReturnSlot(SlotBlock *s)
{
    s->pNext = s_tl.pSlotFree;
    s_tl.pSlotFree = s;
}

static RTS_RESULT DropSlot(CMUtlHashEntry *pEntry, RTS_UINTPTR userData)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)userData;
    (void)CMUtlHashRemove(&t->threadLocalStorage, pEntry);
    ReturnSlot(SLOT_OF(pEntry));
    return ERR_OK;
}

RTS_RESULT TaskDelete(SYS_TASK_INFO *pTask)
{
    EVTPARAM_SysTask p;
    TaskBlock *b, **pp;
    if (RTS_HANDLE_IS_BAD((RTS_HANDLE)pTask))
        return ERR_PARAMETER;
    p.pSysTaskInfo = pTask;
    Post(EVT_DELETE, 1, &p);
    SysTaskPoolLock_();
    b = BLOCK_OF(pTask);
    for (pp = &s_tl.pUsed; *pp != NULL && *pp != b; pp = &(*pp)->pNext)
        ;
    if (*pp == NULL)
    {
        SysTaskPoolUnlock_();
        return ERR_PARAMETER;
    }
    __atomic_store_n(pp, b->pNext, __ATOMIC_RELEASE);
    /* Its thread has ended and the system may give its handle to a new one. */
    __atomic_store_n(&pTask->uiOSHandle, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    if (pTask->pszLongName != NULL)
    {
        (void)SysMemFreeData("SysTask", pTask->pszLongName);
        pTask->pszLongName = NULL;
    }
    (void)CMUtlHashIterate(&pTask->threadLocalStorage, DropSlot, (RTS_UINTPTR)pTask);
    (void)CMUtlHashDelete(&pTask->threadLocalStorage);
    s_tl.iTasks--;
    b->pNextFree = s_tl.pFree;
    s_tl.pFree = b;
    SysTaskPoolUnlock_();
    return ERR_OK;
}

RTS_RESULT TaskEnd(SYS_TASK_INFO *pTask)
{
    if (pTask != NULL && (pTask->ulFeature & TASKFEATURE_RELEASE_ON_EXIT))
        return TaskDelete(pTask);
    return ERR_OK;
}

void TaskListDeletePools(void)
{
    TaskBlock *b;
    SlotChunk *c;
    int again = 1;
    /* Foreign-thread records go with the component; task records belong to their creators. */
    while (again)
    {
        again = 0;
        for (b = UsedHead(); b != NULL; b = NextUsed(b))
        {
            SYS_TASK_INFO *t = &b->info;
            if ((t->ulFeature & TASKFEATURE_FOREIGN_THREAD) && t->uiOSHandle == RTS_INVALID_HANDLE &&
                t->hNonSysTaskHandle != NULL)
            {
                (void)TaskDelete(t);
                again = 1;
                break;
            }
        }
    }
    SysTaskPoolLock_();
    s_tl.bSlotPool = 0;
    while ((c = s_tl.pSlotChunks) != NULL)
    {
        s_tl.pSlotChunks = c->pNext;
        (void)SysMemFreeData("SysTask", c);
    }
    s_tl.pSlotFree = NULL;
    for (b = s_tl.pFree; b != NULL;)
    {
        TaskBlock *next = b->pNextFree;
        if (b->bHeap)
            (void)SysMemFreeData("SysTask", b);
        b = next;
    }
    s_tl.pFree = NULL;
    __atomic_store_n(&s_tl.bPool, 0, __ATOMIC_RELEASE);
    SysTaskPoolUnlock_();
}

RTS_RESULT TaskTryExit(RTS_HANDLE hTask, RTS_UI32 ulTimeoutMs)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    __atomic_store_n(&t->TP.bExit, 1, __ATOMIC_RELEASE);
    if (ulTimeoutMs == 0xFFFFFFFEu)
    {
        ulTimeoutMs = (t->ulInterval / 1000u) * 2u;
        if (ulTimeoutMs == 0)
            ulTimeoutMs = 200;
    }
    if (TaskState(t) & TASKSTATE_ENDED)
        return ERR_OK;
    if (SysTaskJoin(hTask, ulTimeoutMs) == ERR_NOTIMPLEMENTED)
    {
        RTS_UI32 start = SysTimeGetMs();
        while (!(TaskState(t) & TASKSTATE_ENDED) && SysTimeGetMs() - start < ulTimeoutMs)
            (void)SysTaskWaitSleep(RTS_INVALID_HANDLE, 5);
    }
    return (TaskState(t) & TASKSTATE_ENDED) ? ERR_OK : ERR_FAILED;
}

SYS_TASK_INFO *TaskGet(int iIndex)
{
    TaskBlock *b;
    for (b = UsedHead(); b != NULL && iIndex > 0; b = NextUsed(b))
        iIndex--;
    return (b != NULL && iIndex == 0) ? &b->info : NULL;
}

int TaskGetNumOfTasks(void)
{
    return s_tl.iTasks;
}

RTS_RESULT SysTaskLock(RTS_HANDLE hTask)
{
    if (hTask == NULL || !SysTaskPoolExists())
        return ERR_PARAMETER;
    SysTaskPoolLock_();
    if (IsListed((SYS_TASK_INFO *)hTask))
        return ERR_OK;
    SysTaskPoolUnlock_();
    return ERR_FAILED;
}

RTS_RESULT SysTaskUnlock(RTS_HANDLE hTask)
{
    (void)hTask;
    return SysTaskPoolUnlock_();
}

/* ---- lookup ---- */

static RTS_HANDLE OSHandleOf(SYS_TASK_INFO *t)
{
    PFSYS_TASK_OS_HANDLE_ACCESSOR pf = __atomic_load_n(&s_tl.pfAccessor, __ATOMIC_ACQUIRE);
    return pf != NULL ? pf(t) : __atomic_load_n(&t->uiOSHandle, __ATOMIC_ACQUIRE);
}

SYS_TASK_INFO *SysTaskGetByOSHandle(RTS_HANDLE uiTaskOSHandle)
{
    TaskBlock *b;
    if (!SysTaskPoolExists())
        return NULL;
    for (b = UsedHead(); b != NULL; b = NextUsed(b))
        if (OSHandleOf(&b->info) == uiTaskOSHandle)
            return &b->info;
    return NULL;
}

RTS_RESULT SysTaskRegisterGetOSHandleFromTaskInfo(PFSYS_TASK_OS_HANDLE_ACCESSOR pfAccessor)
{
    __atomic_store_n(&s_tl.pfAccessor, pfAccessor, __ATOMIC_RELEASE);
    return ERR_OK;
}

RTS_HANDLE SysTaskGetHandleByOSHandle(RTS_HANDLE uiTaskOSHandle, RTS_RESULT *pResult)
{
    SYS_TASK_INFO *t = SysTaskGetByOSHandle(uiTaskOSHandle);
    SetResult(pResult, t != NULL ? ERR_OK : ERR_FAILED);
    return t != NULL ? (RTS_HANDLE)t : RTS_INVALID_HANDLE;
}

RTS_HANDLE SysTaskGetOSHandle(RTS_HANDLE hTask)
{
    if (RTS_HANDLE_IS_BAD(hTask))
        return RTS_INVALID_HANDLE;
    return OSHandleOf((SYS_TASK_INFO *)hTask);
}

char *SysTaskGetName(RTS_HANDLE hTask, RTS_RESULT *pResult)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    if (RTS_HANDLE_IS_BAD(hTask))
    {
        SetResult(pResult, ERR_PARAMETER);
        return NULL;
    }
    SetResult(pResult, ERR_OK);
    return t->pszLongName != NULL ? t->pszLongName : t->szName;
}

RTS_HANDLE SysTaskGetFirst(RTS_RESULT *pResult)
{
    TaskBlock *b;
    if (!SysTaskPoolExists())
    {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return RTS_INVALID_HANDLE;
    }
    b = UsedHead();
    SetResult(pResult, b != NULL ? ERR_OK : ERR_FAILED);
    return b != NULL ? (RTS_HANDLE)&b->info : RTS_INVALID_HANDLE;
}

RTS_HANDLE SysTaskGetNext(RTS_HANDLE hPrevTask, RTS_RESULT *pResult)
{
    TaskBlock *b;
    if (RTS_HANDLE_IS_BAD(hPrevTask))
    {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    b = NextUsed(BLOCK_OF(hPrevTask));
    SetResult(pResult, b != NULL ? ERR_OK : ERR_NO_OBJECT);
    return b != NULL ? (RTS_HANDLE)&b->info : RTS_INVALID_HANDLE;
}

RTS_HANDLE GetHandleOfCppInstance(void *pCppInstance)
{
    TaskBlock *b;
    for (b = UsedHead(); b != NULL; b = NextUsed(b))
        if ((void *)b->info.pCppInstance == pCppInstance)
            return (RTS_HANDLE)&b->info;
    return RTS_INVALID_HANDLE;
}

SYS_TASK_INFO *SysTaskGetCurrentNonSysTask(void)
{
    RTS_HANDLE self = NULL;
    TaskBlock *b;
    SYS_TASK_INFO *t = NULL;
    (void)SysTaskGetCurrentOSHandle(&self);
    SysTaskPoolLock_();
    for (b = UsedHead(); b != NULL; b = NextUsed(b))
        if ((b->info.ulFeature & TASKFEATURE_FOREIGN_THREAD) && b->info.hNonSysTaskHandle == self)
        {
            t = &b->info;
            break;
        }
    if (t == NULL && (t = TaskCreate_internal()) != NULL)
    {
        t->hNonSysTaskHandle = self;
        t->ulFeature |= TASKFEATURE_FOREIGN_THREAD;
    }
    SysTaskPoolUnlock_();
    return t;
}

/* ---- flags and the cycle bracket ---- */

RTS_RESULT SysTaskAutoReleaseOnExit(RTS_HANDLE hTask)
{
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    __atomic_fetch_or(&((SYS_TASK_INFO *)hTask)->ulFeature, TASKFEATURE_RELEASE_ON_EXIT, __ATOMIC_ACQ_REL);
    return ERR_OK;
}

RTS_RESULT SysTaskRemoveAutoReleaseOnExit(RTS_HANDLE hTask)
{
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    __atomic_fetch_and(&((SYS_TASK_INFO *)hTask)->ulFeature, ~(RTS_UI32)TASKFEATURE_RELEASE_ON_EXIT,
                       __ATOMIC_ACQ_REL);
    return ERR_OK;
}

RTS_RESULT SysTaskEnter(RTS_HANDLE hTask)
{
    SYS_TASK_INFO *t = NULL;
    if (SysTaskGetInfo(hTask, &t) != ERR_OK)
        return ERR_PARAMETER;
    TaskStateSet(t, TASKSTATE_ACTIVE);
    return ERR_OK;
}

RTS_RESULT SysTaskLeave(RTS_HANDLE hTask)
{
    SYS_TASK_INFO *t = NULL;
    EVTPARAM_SysTask p;
    if (SysTaskGetInfo(hTask, &t) != ERR_OK)
        return ERR_PARAMETER;
    TaskStateClear(t, TASKSTATE_ACTIVE);
    p.pSysTaskInfo = t;
    Post(EVT_LEAVE, 1, &p);
    return ERR_OK;
}

/* ---- priorities ---- */

static const char *const kClassNames[8] = {"System", "Realtime", "High", "AboveNormal",
                                           "Normal", "BelowNormal", "Low", "Lowest"};

/* A missing key yields its default; only a settings layer that fails otherwise counts. */
static int ReadPriorityKey(PF_SETTG_GET_INT_VALUE pf, const char *cls, const char *end, RTS_I32 def, RTS_I32 *pValue)
{
    char key[48];
    RTS_RESULT r;
    *pValue = def;
    if (pf == NULL)
        return 1;
    (void)CMUtlsnprintf(key, sizeof(key), "OSPriority.%s.%s", cls, end);
    r = pf("SysTask", key, pValue, def, 0);
    return r == ERR_OK || r == ERR_FAILED;
}

RTS_UI32 SysTaskGetConfiguredPriority2(RTS_HANDLE hTask, RTS_UI32 ulPriority, RTS_RESULT *pResult)
{
    EVTPARAM_SysTask_GetPriority p;
    PF_SETTG_GET_INT_VALUE pf;
    RTS_UI32 cls, offset;
    RTS_I32 base, end;
    SYS_TASK_INFO *t = NULL;
    (void)SysTaskGetInfo(hTask, &t);
    p.pSysTaskInfo = t;
    p.ui32PriorityOriginal = ulPriority;
    p.ui32PriorityMapped = ulPriority;
    p.Result = ERR_NOT_SUPPORTED;
    Post(EVT_PRIORITY, 2, &p);
    if (p.Result == ERR_OK && p.ui32PriorityMapped != ulPriority)
    {
        SetResult(pResult, ERR_OK);
        return p.ui32PriorityMapped;
    }
    if (ulPriority >= 256)
    {
        SetResult(pResult, ERR_FAILED);
        return ulPriority;
    }
    cls = ulPriority / 32u;
    offset = ulPriority - cls * 32u;
    pf = (PF_SETTG_GET_INT_VALUE)SysTaskFindApi("SettgGetIntValue");
    if (!ReadPriorityKey(pf, kClassNames[cls], "Base", (RTS_I32)(cls * 32u), &base))
    {
        SetResult(pResult, ERR_FAILED);
        return ulPriority;
    }
    SetResult(pResult, ERR_OK);
    if (!ReadPriorityKey(pf, kClassNames[cls], "End", (RTS_I32)(cls * 32u + 31u), &end))
        return (RTS_UI32)base + offset;
    if ((RTS_UI32)(end - base) < offset)
        return (RTS_UI32)end;
    return (RTS_UI32)base + offset;
}

RTS_UI32 SysTaskGetConfiguredPriority(RTS_UI32 ulPriority, RTS_RESULT *pResult)
{
    return SysTaskGetConfiguredPriority2(RTS_INVALID_HANDLE, ulPriority, pResult);
}

RTS_HANDLE SysTaskCreate2(const char *pszTaskName, const char *pszTaskGroup, PFSYS_TASK_FUNCTION pFunction,
                          void *pParam, RTS_UI32 ulPriority, RTS_UI32 ulInterval, RTS_UI32 ulStackSize,
                          PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler, RTS_RESULT *pResult)
{
    (void)pszTaskGroup;
    return SysTaskCreate(pszTaskName, pFunction, pParam, ulPriority, ulInterval, ulStackSize, pExceptionHandler,
                         pResult);
}

/* ---- thread-local storage ---- */

RTS_RESULT SysTaskCreateThreadLocalStorageKey(RTS_HANDLE *phKey)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_I32 key;
    if (phKey == NULL)
        return ERR_PARAMETER;
    if (__atomic_load_n(&s_tl.nextKey, __ATOMIC_ACQUIRE) == -1)
    {
        *phKey = RTS_INVALID_HANDLE;
        return ERR_FAILED;
    }
    key = SysCpuAtomicAdd(&s_tl.nextKey, 1, &r);
    if (r != ERR_OK || key == -1)
    {
        *phKey = RTS_INVALID_HANDLE;
        return ERR_FAILED;
    }
    *phKey = (RTS_HANDLE)(RTS_UINTPTR)(RTS_UI32)key;
    return ERR_OK;
}

static RTS_UI32 KeyValue(RTS_HANDLE hKey)
{
    return (RTS_UI32)(RTS_UINTPTR)hKey;
}

RTS_RESULT SysTaskDeleteThreadLocalStorageKey(RTS_HANDLE *phKey)
{
    TaskBlock *b;
    RTS_UI32 key;
    if (phKey == NULL)
        return ERR_PARAMETER;
    key = KeyValue(*phKey);
    SysTaskPoolLock_();
    for (b = UsedHead(); b != NULL; b = NextUsed(b))
    {
        CMUtlHashEntry *e = CMUtlHashSearch(&b->info.threadLocalStorage, &key, sizeof(key), NULL);
        if (e != NULL)
        {
            (void)CMUtlHashRemove(&b->info.threadLocalStorage, e);
            ReturnSlot(SLOT_OF(e));
        }
    }
    SysTaskPoolUnlock_();
    *phKey = RTS_INVALID_HANDLE;
    return ERR_OK;
}

static SYS_TASK_INFO *StorageOwner(void)
{
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    SYS_TASK_INFO *t = NULL;
    if (SysTaskGetCurrent(&h) == ERR_OK && SysTaskGetInfo(h, &t) == ERR_OK)
        return t;
    return SysTaskGetCurrentNonSysTask();
}

static SlotBlock *TakeSlot(void)
{
    SlotBlock *s;
    int i;
    if (!s_tl.bSlotPool)
        return NULL;
    if (s_tl.pSlotFree == NULL)
    {
        SlotChunk *c = (SlotChunk *)SysMemAllocData("SysTask", sizeof(SlotChunk), NULL);
        if (c == NULL)
            return NULL;
        c->pNext = s_tl.pSlotChunks;
        s_tl.pSlotChunks = c;
        for (i = SLOT_GROWTH - 1; i >= 0; i--)
            ReturnSlot(&c->slots[i]);
    }
    s = s_tl.pSlotFree;
    s_tl.pSlotFree = s->pNext;
    return s;
}

RTS_RESULT SysTaskSetThreadLocalStorage(RTS_HANDLE hKey, void *pData)
{
    SYS_TASK_INFO *t = StorageOwner();
    RTS_UI32 key = KeyValue(hKey);
    CMUtlHashEntry *e;
    SlotBlock *s;
    RTS_RESULT r;
    if (t == NULL)
        return ERR_FAILED;
    SysTaskPoolLock_();
    e = CMUtlHashSearch(&t->threadLocalStorage, &key, sizeof(key), NULL);
    if (e != NULL)
    {
        e->pData = pData;
        SysTaskPoolUnlock_();
        return ERR_OK;
    }
    s = TakeSlot();
    if (s == NULL)
    {
        SysTaskPoolUnlock_();
        return ERR_FAILED;
    }
    r = CMUtlHashInsert2(&t->threadLocalStorage, &s->entry, &key, sizeof(key), 1, pData);
    if (r != ERR_OK)
        ReturnSlot(s);
    SysTaskPoolUnlock_();
    return r == ERR_OK ? ERR_OK : ERR_FAILED;
}

void *SysTaskGetThreadLocalStorage(RTS_HANDLE hKey, RTS_RESULT *pResult)
{
    SYS_TASK_INFO *t = StorageOwner();
    RTS_UI32 key = KeyValue(hKey);
    CMUtlHashEntry *e = NULL;
    void *p = NULL;
    if (t != NULL)
    {
        SysTaskPoolLock_();
        e = CMUtlHashSearch(&t->threadLocalStorage, &key, sizeof(key), NULL);
        if (e != NULL)
            p = e->pData;
        SysTaskPoolUnlock_();
    }
    SetResult(pResult, e != NULL ? ERR_OK : ERR_NO_OBJECT);
    return p;
}

/* ---- exceptions ---- */

RTS_RESULT SysTaskGenerateException(RTS_HANDLE uiTaskOSHandle, RTS_UI32 ulException, RegContext Context)
{
    SYS_TASK_INFO *t;
    if (uiTaskOSHandle == RTS_INVALID_HANDLE)
        (void)SysTaskGetCurrentOSHandle(&uiTaskOSHandle);
    t = SysTaskGetByOSHandle(uiTaskOSHandle);
    if (t == NULL && SysTaskPoolExists() && IsListed((SYS_TASK_INFO *)uiTaskOSHandle))
        t = (SYS_TASK_INFO *)uiTaskOSHandle;
    if (t == NULL)
        return ERR_PARAMETER;
    TaskStateSet(t, TASKSTATE_EXCEPTION);
    t->Context = Context;
    if (t->pExceptionHandler != NULL)
        return t->pExceptionHandler((RTS_HANDLE)t, ulException, Context);
    return ERR_OK;
}
