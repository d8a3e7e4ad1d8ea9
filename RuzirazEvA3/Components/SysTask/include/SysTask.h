/* SysTask.h: tasks. Every thread the runtime starts is a task: a record in this component's
 * task list, run as a POSIX thread by the Linux half. The record is the task handle.
 *
 * Life of a task: SysTaskCreate (the thread starts and waits, nothing of the task function runs)
 * -> SysTaskResume -> cycles bracketed by SysTaskEnter/SysTaskLeave, paced by
 * SysTaskWaitInterval, polling TP.bExit -> the task ends itself with SysTaskEnd, or another
 * thread ends it with SysTaskExit (exit request, join with a time-out, cancel on time-out).
 *
 * Cancellation is deferred: a task is stopped only at a cancellation point (a sleep, a wait),
 * never inside an allocation or while it holds a lock. A record is freed only once its thread
 * has ended. */
#ifndef SYSTASK_H
#define SYSTASK_H

#include "CMUtils.h"
#include "CmpFrame.h"
#include "SysCpuHandling.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSYS_TASK_PARAM
{
    RTS_HANDLE hTask;     /* the task's own handle */
    RTS_I32 bExit;        /* 1 asks the task function to return */
    RTS_UI32 ulInterval;  /* cycle interval in microseconds, as created */
    void *pParam;         /* the creator's parameter */
} SYS_TASK_PARAM;

typedef void (*PFSYS_TASK_FUNCTION)(SYS_TASK_PARAM *ptp);
typedef RTS_RESULT (*PFSYS_TASK_EXCEPTIONHANDLER)(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context);
struct tagSYS_TASK_INFO;
typedef RTS_HANDLE (*PFSYS_TASK_OS_HANDLE_ACCESSOR)(struct tagSYS_TASK_INFO *pTask);

#define SYS_TASK_TLS_BUCKETS 17

/* State bits of iState */
#define TASKSTATE_ACTIVE 0x2      /* inside its cycle */
#define TASKSTATE_SUSPENDED 0x4   /* waiting for its first resume, or suspended */
#define TASKSTATE_ENDED 0x8       /* joined, destroyed, or ended itself with release on exit */
#define TASKSTATE_EXCEPTION 0x10  /* an exception was generated for the task */
#define TASKSTATE_CONTEXT 0x20    /* Context holds the registers captured at a suspend by signal */

/* Feature bits of ulFeature */
#define TASKFEATURE_RELEASE_ON_EXIT 0x1
#define TASKFEATURE_FOREIGN_THREAD 0x2

typedef struct tagSYS_TASK_INFO
{
    RTS_HANDLE uiOSHandle;  /* thread id; the invalid handle before the thread runs and for foreign threads */
    RTS_I32 iState;
    RTS_I32 iOldState;
    SYS_TASK_PARAM TP;
    RTS_UI32 ulCycleTime;
    RTS_UI32 ulCycleStart;
    RTS_UI32 ulPriority;
    RTS_UI32 ulOSPriority;  /* FIFO priority, 0 in the normal class */
    RTS_UI32 ulInterval;    /* microseconds, 0 for a task that is not cyclic */
    RTS_UI32 ulStackSize;   /* bytes, 0 for the system default */
    PFSYS_TASK_FUNCTION pFunction;
    char szName[20];
    PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler;
    RegContext Context;
    RTS_UI8 *pCppInstance;
    RTS_UI8 *pOSSpecific;   /* the Linux half's record */
    RTS_UI32 ulFeature;
    void *pSEHContextHead;  /* newest try context of the task */
    char *pszLongName;      /* whole name when it has 20 characters or more */
    RTS_HANDLE hTaskGroup;
    CMUtlHashTable threadLocalStorage;
    RTS_HANDLE hNonSysTaskHandle;  /* foreign-thread records: that thread's id */
    CMUtlHashEntry *apHashTableBuf[SYS_TASK_TLS_BUCKETS];
} SYS_TASK_INFO;

/* Event parameters (provider 276) */
typedef struct
{
    SYS_TASK_INFO *pSysTaskInfo;
} EVTPARAM_SysTask;

typedef struct
{
    SYS_TASK_INFO *pSysTaskInfo;
    RTS_UI32 ui32PriorityOriginal;
    RTS_UI32 ui32PriorityMapped;  /* a listener may replace it */
    RTS_RESULT Result;            /* preset to 24; a listener that mapped sets 0 */
} EVTPARAM_SysTask_GetPriority;

#define EVT_TaskCreate 0x00010001u
#define EVT_TaskDelete 0x00010002u
#define EVT_TaskGetPriority 0x00010004u
#define EVT_TaskLeave 0x00010005u

/* ---- records (portable half; the Linux half calls them) ---- */
SYS_TASK_INFO *TaskCreate2(const char *pszName);
SYS_TASK_INFO *TaskCreate(void);
RTS_RESULT TaskCreateDone(SYS_TASK_INFO *pTask);
RTS_RESULT TaskDelete(SYS_TASK_INFO *pTask);
RTS_RESULT TaskEnd(SYS_TASK_INFO *pTask);
/* 0 the task has ended, 1 not within the time-out, 2 bad handle. 0xFFFFFFFE: twice the cycle,
   200 ms for a task that is not cyclic. */
RTS_RESULT TaskTryExit(RTS_HANDLE hTask, RTS_UI32 ulTimeoutMs);
SYS_TASK_INFO *TaskGet(int iIndex);
int TaskGetNumOfTasks(void);
/* 0 and the pool lock held when hTask is a listed record; 1 (no lock) when not; 2 null. */
RTS_RESULT SysTaskLock(RTS_HANDLE hTask);
RTS_RESULT SysTaskUnlock(RTS_HANDLE hTask);

/* ---- lookup ---- */
SYS_TASK_INFO *SysTaskGetByOSHandle(RTS_HANDLE uiTaskOSHandle);
RTS_RESULT SysTaskRegisterGetOSHandleFromTaskInfo(PFSYS_TASK_OS_HANDLE_ACCESSOR pfAccessor);
RTS_HANDLE SysTaskGetHandleByOSHandle(RTS_HANDLE uiTaskOSHandle, RTS_RESULT *pResult);
RTS_HANDLE SysTaskGetOSHandle(RTS_HANDLE hTask);
char *SysTaskGetName(RTS_HANDLE hTask, RTS_RESULT *pResult);
RTS_HANDLE SysTaskGetFirst(RTS_RESULT *pResult);
RTS_HANDLE SysTaskGetNext(RTS_HANDLE hPrevTask, RTS_RESULT *pResult);
RTS_HANDLE GetHandleOfCppInstance(void *pCppInstance);
SYS_TASK_INFO *SysTaskGetCurrentNonSysTask(void);

/* ---- flags, cycle bracket, priorities ---- */
RTS_RESULT SysTaskAutoReleaseOnExit(RTS_HANDLE hTask);
RTS_RESULT SysTaskRemoveAutoReleaseOnExit(RTS_HANDLE hTask);
RTS_RESULT SysTaskEnter(RTS_HANDLE hTask);
/* Clears the active bit, then posts the task-leave event. */
RTS_RESULT SysTaskLeave(RTS_HANDLE hTask);
RTS_UI32 SysTaskGetConfiguredPriority(RTS_UI32 ulPriority, RTS_RESULT *pResult);
RTS_UI32 SysTaskGetConfiguredPriority2(RTS_HANDLE hTask, RTS_UI32 ulPriority, RTS_RESULT *pResult);
RTS_HANDLE SysTaskCreate2(const char *pszTaskName, const char *pszTaskGroup, PFSYS_TASK_FUNCTION pFunction,
                          void *pParam, RTS_UI32 ulPriority, RTS_UI32 ulInterval, RTS_UI32 ulStackSize,
                          PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler, RTS_RESULT *pResult);

/* ---- thread-local storage: keys 1, 2, 3 ... ---- */
RTS_RESULT SysTaskCreateThreadLocalStorageKey(RTS_HANDLE *phKey);
RTS_RESULT SysTaskDeleteThreadLocalStorageKey(RTS_HANDLE *phKey);
RTS_RESULT SysTaskSetThreadLocalStorage(RTS_HANDLE hKey, void *pData);
void *SysTaskGetThreadLocalStorage(RTS_HANDLE hKey, RTS_RESULT *pResult);

/* ---- exceptions: the handler the exception component calls ---- */
RTS_RESULT SysTaskGenerateException(RTS_HANDLE uiTaskOSHandle, RTS_UI32 ulException, RegContext Context);

/* ---- the Linux half ---- */
RTS_HANDLE SysTaskCreate(const char *pszTaskName, PFSYS_TASK_FUNCTION pFunction, void *pParam, RTS_UI32 ulPriority,
                         RTS_UI32 ulInterval, RTS_UI32 ulStackSize, PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler,
                         RTS_RESULT *pResult);
RTS_RESULT SysTaskResume(RTS_HANDLE hTask);
RTS_RESULT SysTaskSuspend(RTS_HANDLE hTask);
RTS_RESULT SysTaskSetPriority(RTS_HANDLE hTask, RTS_UI32 ulPriority);
RTS_RESULT SysTaskGetPriority(RTS_HANDLE hTask, RTS_UI32 *pulPriority);
RTS_RESULT SysTaskGetOSPriority(RTS_HANDLE hTask, RTS_UI32 *pulPriority);
RTS_RESULT SysTaskWaitInterval(RTS_HANDLE hTask);
RTS_RESULT SysTaskGetInterval(RTS_HANDLE hTask, RTS_UI32 *pulInterval);
RTS_RESULT SysTaskSetInterval(RTS_HANDLE hTask, RTS_UI32 ulInterval);
RTS_RESULT SysTaskWaitSleep(RTS_HANDLE hTask, RTS_UI32 ulMilliSeconds);
RTS_RESULT SysTaskWaitSleepUs(RTS_HANDLE hTask, RTS_SYSTIME *ptSleepUs);
RTS_RESULT SysTaskSetExit(RTS_HANDLE hTask);
/* 0 joined; 1 suspended or other failure; 5 time-out (0xFFFFFFFF: no limit); 2 bad handle. */
RTS_RESULT SysTaskJoin(RTS_HANDLE hTaskToJoin, RTS_UI32 ulTimeoutMs);
/* Detaches and cancels (deferred); the record stays until its owner deletes it. */
RTS_RESULT SysTaskDestroy(RTS_HANDLE hTask);
RTS_RESULT SysTaskEnd(RTS_HANDLE hTask, RTS_UINTPTR ExitCode);
/* 0 ended in time; 5 it did not: cancelled, and its record is freed as soon as the thread has
   ended (here when it ends within a short bound, else by the ending thread itself);
   2 bad handle; 16 not a listed record. */
RTS_RESULT SysTaskExit(RTS_HANDLE hTask, RTS_UI32 ulTimeout);
RTS_RESULT SysTaskGetCurrent(RTS_HANDLE *phTask);
RTS_RESULT SysTaskGetCurrentOSHandle(RTS_HANDLE *puiTaskOSHandle);
RTS_RESULT SysTaskGetInfo(RTS_HANDLE hTask, SYS_TASK_INFO **ppTaskInfo);
/* 0 copied; 1 not suspended or the calling task; 55 suspended without captured registers. */
RTS_RESULT SysTaskGetContext(RTS_HANDLE hTask, RegContext *pContext);
RTS_RESULT SysTaskCheckStack(RTS_HANDLE hTask, RTS_UI32 *pulStackDepth);

/* ---- the frame of a driver's thread ----
   A block or communication driver runs one thread of its own under the driver's lock. A fault
   in it leaves the driver stopped: a new thread would meet the state the fault left half
   changed, so the driver's operations fail from then on. */

/* The body of the thread's exception handler: writes the exception line for the driver
   ("*EXCEPTION* <task>name</task> <IP>..</IP> <BP>..</BP> <SP>..</SP>", class exception, the
   exception as error id, the driver's info id), sets the driver's fault flag and clears its
   start flag when it has one (pbStart may be null). */
void SysTaskFrameFault(CMPID cmpId, RTS_I32 iInfoId, RTS_I32 *pbFaulted, RTS_I32 *pbStart, RTS_HANDLE hTask,
                       RTS_UI32 ulException, const RegContext *pContext);
/* Whether the fault flag is set; any thread. */
int SysTaskFrameFaulted(RTS_I32 *pbFaulted);
/* Creates the driver's thread (group "Communication", priority 95, the driver's exception
   handler) and lets it run. The invalid handle, with the reason in *pResult, when it cannot:
   the driver then works from the communication cycle. */
RTS_HANDLE SysTaskFrameStart(const char *pszName, PFSYS_TASK_FUNCTION pfThread,
                             PFSYS_TASK_EXCEPTIONHANDLER pfExceptionHandler, RTS_RESULT *pResult);
/* The thread's last step: leaves its task and ends it; does not return. */
void SysTaskFrameEnd(RTS_HANDLE hTask);
/* The driver's lock; nothing while the driver has none (before its start, after its stop). */
void SysTaskFrameLock(RTS_HANDLE hLock);
void SysTaskFrameUnlock(RTS_HANDLE hLock);

RTS_RESULT SysTaskOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysTaskOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

/* The portable half's state for the Linux half: the pool exists. */
int SysTaskPoolExists(void);

#ifdef __cplusplus
}
#endif

#define SysTask_ITF(X)                                                                                       \
    X(TaskCreate2) X(TaskCreate) X(TaskCreateDone) X(TaskDelete) X(TaskEnd) X(TaskTryExit) X(TaskGet)         \
    X(TaskGetNumOfTasks) X(SysTaskLock) X(SysTaskUnlock) X(SysTaskGetByOSHandle)                             \
    X(SysTaskRegisterGetOSHandleFromTaskInfo) X(SysTaskGetHandleByOSHandle) X(SysTaskGetOSHandle)              \
    X(SysTaskGetName) X(SysTaskGetFirst) X(SysTaskGetNext) X(GetHandleOfCppInstance)                         \
    X(SysTaskGetCurrentNonSysTask) X(SysTaskAutoReleaseOnExit) X(SysTaskRemoveAutoReleaseOnExit)              \
    X(SysTaskEnter) X(SysTaskLeave) X(SysTaskGetConfiguredPriority) X(SysTaskGetConfiguredPriority2)          \
    X(SysTaskCreate2) X(SysTaskCreateThreadLocalStorageKey) X(SysTaskDeleteThreadLocalStorageKey)             \
    X(SysTaskSetThreadLocalStorage) X(SysTaskGetThreadLocalStorage) X(SysTaskGenerateException)               \
    X(SysTaskCreate) X(SysTaskResume) X(SysTaskSuspend) X(SysTaskSetPriority) X(SysTaskGetPriority)           \
    X(SysTaskGetOSPriority) X(SysTaskWaitInterval) X(SysTaskGetInterval) X(SysTaskSetInterval)                \
    X(SysTaskWaitSleep) X(SysTaskWaitSleepUs) X(SysTaskSetExit) X(SysTaskJoin) X(SysTaskDestroy) X(SysTaskEnd) \
    X(SysTaskExit) X(SysTaskGetCurrent) X(SysTaskGetCurrentOSHandle) X(SysTaskGetInfo) X(SysTaskGetContext)   \
    X(SysTaskCheckStack)

#define SysTask_EXT(X)                                                                                       \
    X(OWN, systaskgettaskhandle, out, 0, 0, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hTask))                         \
    X(FWD, systaskwaitsleepus, SysTaskWaitSleepUs, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hTask)(RTS_SYSTIME *, ptSleepUs))                                                     \
    X(FWD, systaskwaitsleep, SysTaskWaitSleep, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                           \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT, ulMilliSeconds))                                                \
    X(FWD, systaskwaitinterval, SysTaskWaitInterval, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask)) \
    X(FWD, systasksuspend, SysTaskSuspend, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask))      \
    X(FWD, systasksetpriority, SysTaskSetPriority, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT, ulPriority))                                                    \
    X(FWD, systasksetinterval, SysTaskSetInterval, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT, ulInterval))                                                    \
    X(FWD, systasksetexit, SysTaskSetExit, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask))      \
    X(FWD, systaskresume, SysTaskResume, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask))        \
    X(FWD, systaskleave, SysTaskLeave, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask))          \
    X(FWD, systaskjoin, SysTaskJoin, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                     \
      (RTS_IEC_HANDLE, hTaskToJoin)(RTS_IEC_UDINT, ulTimeoutMs))                                             \
    X(FWD, systaskgetpriority, SysTaskGetPriority, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT *, pulPriority))                                                 \
    X(FWD, systaskgetospriority, SysTaskGetOSPriority, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT *, pulPriority))                                                 \
    X(FWD, systaskgetoshandle, SysTaskGetOSHandle, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_HANDLE, hTask)) \
    X(FWD, systaskgetname, SysTaskGetName, 0xC7690C59, RTS_EXT_VERSION, char *,                              \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_RESULT *, pResult))                                                    \
    X(FWD, systaskgetinterval, SysTaskGetInterval, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT *, pulInterval))                                                 \
    X(FWD, systaskgetinfo, SysTaskGetInfo, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                               \
      (RTS_IEC_HANDLE, hTask)(SYS_TASK_INFO **, ppTaskInfo))                                                 \
    X(FWD, systaskgetcurrentoshandle, SysTaskGetCurrentOSHandle, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,         \
      (RTS_IEC_HANDLE *, puiTaskOSHandle))                                                                   \
    X(FWD, systaskgetcurrent, SysTaskGetCurrent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE *, phTask)) \
    X(FWD, systaskgetcontext, SysTaskGetContext, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_HANDLE, hTask)(RegContext *, pContext))                                                       \
    X(OWN, systaskgenerateexception, SysTaskGenerateException, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,           \
      (RTS_IEC_HANDLE, ulTaskOSHandle)(RTS_IEC_UDINT, ulException)(RegContext, Context))                     \
    X(FWD, systaskexit, SysTaskExit, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                     \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT, ulTimeout))                                                     \
    X(FWD, systaskenter, SysTaskEnter, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask))          \
    X(FWD, systaskend, SysTaskEnd, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                       \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_XWORD, ExitCode))                                                      \
    X(FWD, systaskdestroy, SysTaskDestroy, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hTask))      \
    X(OWN, systaskcreate2, SysTaskCreate2, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                               \
      (RTS_IEC_STRING *, pszTaskName)(RTS_IEC_STRING *, pszTaskGroup)(PFSYS_TASK_FUNCTION *, pFunction)      \
      (void *, pParam)(RTS_IEC_UDINT, ulPriority)(RTS_IEC_UDINT, ulInterval)(RTS_IEC_UDINT, ulStackSize)     \
      (PFSYS_TASK_EXCEPTIONHANDLER, pExceptionHandler)(RTS_IEC_HANDLE *, phTaskHandle))                      \
    X(OWN, systaskcreate, SysTaskCreate, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                 \
      (RTS_IEC_STRING *, pszTaskName)(PFSYS_TASK_FUNCTION *, pFunction)(void *, pParam)                      \
      (RTS_IEC_UDINT, ulPriority)(RTS_IEC_UDINT, ulInterval)(RTS_IEC_UDINT, ulStackSize)                     \
      (PFSYS_TASK_EXCEPTIONHANDLER, pExceptionHandler)(RTS_IEC_HANDLE *, phTaskHandle))                      \
    X(FWD, systaskcheckstack, SysTaskCheckStack, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                         \
      (RTS_IEC_HANDLE, hTask)(RTS_IEC_UDINT *, pulStackDepth))                                               \
    X(FWD, systaskautoreleaseonexit, SysTaskAutoReleaseOnExit, 0x3A77FA5D, RTS_EXT_VERSION, RTS_IEC_RESULT,  \
      (RTS_IEC_HANDLE, hTask))

RTS_DECLARE_TWINS(SysTask_EXT)
RTS_DECLARE_COMPONENT(SysTask)

#endif /* SYSTASK_H */
