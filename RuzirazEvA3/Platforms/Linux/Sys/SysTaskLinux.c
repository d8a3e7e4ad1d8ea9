/* SysTaskLinux.c: tasks as POSIX threads.
 *
 * A new thread marks itself suspended and waits (in a loop, so a spurious wake-up starts
 * nothing) until SysTaskResume clears the bit. Suspension by another thread uses two real-time
 * signals; the handler runs on the task's alternate signal stack, finds its task through a
 * thread-local pointer and captures the interrupted registers.
 *
 * Ending: cancellation is deferred, so a thread stops only at a cancellation point. The OS
 * record (with the alternate signal stack) and the task record are freed once the thread has
 * ended: by the thread that ends a task when the end is seen in time, otherwise by the ending
 * thread itself (endState decides who, with one atomic exchange). */
#define _GNU_SOURCE
#include "SysTaskInternal.h"
#include "SysTaskLinux.h"

#include "rts_system.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

/* Static initialiser: the lock works from the first task call on, whatever ran before. */
static pthread_mutex_t s_poolLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

/* The mutex is recursive, so a thread that already holds the pool may take it again; each lock
   then needs its own unlock before another thread gets in. */
void SysTaskPoolLock_(void)
{
    pthread_mutex_lock(&s_poolLock);
}

/* The unlock fails when the caller does not own the mutex, which a recursive mutex checks, and
   that surfaces as ERR_FAILED. */
RTS_RESULT SysTaskPoolUnlock_(void)
{
    return pthread_mutex_unlock(&s_poolLock) == 0 ? ERR_OK : ERR_FAILED;
}

/* SIGRTMIN is a run-time value in glibc, since the library keeps some real-time signals for
   itself, so these two cannot serve as case labels or static initialisers. */
#define SIG_SUSPEND (SIGRTMIN + 5)
#define SIG_RESUME (SIGRTMIN + 6)
#define MIN_STACK 0x4000u
#define DEFAULT_STACK 0x20000
#define MIN_SIGSTACK 16384u
/* How long an exit waits for a cancelled thread before leaving the release to that thread. */
#define CANCEL_JOIN_MS 1000u

/* Signature of the settings reader that ReadIntSetting looks up by name; the cast there must match
   it exactly. */
typedef RTS_RESULT (*PF_SETTG_GET_INT_VALUE)(const char *pszSection, const char *pszKey, RTS_I32 *piValue,
                                             RTS_I32 iDefault, int bCached);

/* SysTaskExit and TaskThreadEnds each exchange their own value into endState. Whichever comes
   second sees the other's value and so knows that it is the one to free the records. A new record
   starts as END_RUNNING because calloc leaves it zero. */
enum
{
    END_RUNNING,
    END_ENDED,    /* the thread has run its end; it touches its records no more */
    END_ORPHANED  /* the exiter gave up waiting: the thread releases the records at its end */
};

/* One per task, made by SysTaskCreate, reached through pOSSpecific and released by FreeOsData. The
   thread's signal stack belongs to it, so it must outlive the thread's use of that stack. */
typedef struct
{
    struct timespec tp;  /* start of the task function, then the current deadline (monotonic) */
    RTS_UI32 lostcyclecounter;
    /* Set once a priority from 32 to 63 is requested and not cleared afterwards;
       SysTaskWaitInterval counts lost cycles only for such tasks. */
    RTS_I32 bIecTask;
    /* The condition and its mutex serve only the wait before the task function starts; later
       suspensions wait for a signal instead, because a handler may not use a condition variable. */
    pthread_cond_t cond;
    pthread_mutex_t mutex;
    pthread_t thread;
    int endState;
    /* Set by SysTaskDestroy. A detached thread can no longer be joined, so SysTaskJoin and
       SysTaskExit test this first. */
    int bDetached;
    /* Set after a successful join. The thread id is spent from then on and must not be passed to
       pthread calls again. */
    int bJoined;
    void *sigstack;
    size_t sigstackSize;
} OSTaskData;

static const SysTaskOsCalls s_defaultCalls = {pthread_getschedparam, pthread_setschedparam, sched_get_priority_max};
static const SysTaskOsCalls *s_pCalls = &s_defaultCalls;

/* Null in threads that SysTaskFrame did not start, and again once a task is ending. The signal
   handler relies on it, since it cannot take a lock to search the task list. */
static __thread SYS_TASK_INFO *t_pSelf;

/* Signal handlers are a property of the process: installed once, never undone. */
static int s_bInitSystemDone;

/* The values in force until CH_INIT2 reads the settings; maxOsPriority is the number from which
   configured priorities are subtracted. */
static struct
{
    INIT_STRUCT init;
    RTS_I32 maxOsPriority;
    RTS_I32 bSkipLostCycles;
} s_os = {{0}, 88, 0};

/* The table is kept by pointer, not copied, so it must stay valid until another one is installed.
   The answer lets a caller put the previous table back. */
const SysTaskOsCalls *SysTaskOsSetCalls(const SysTaskOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

static void (*s_pfOrphanSeam)(RTS_HANDLE hTask);

void SysTaskOsSetOrphanSeam(void (*pfSeam)(RTS_HANDLE hTask))
{
    __atomic_store_n(&s_pfOrphanSeam, pfSeam, __ATOMIC_RELEASE);
}

static const SysTaskOsCalls *Os(void)
{
    return __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE);
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* Null before the record is published and after FreeOsData has withdrawn it, so callers test the
   result before use. */
static OSTaskData *OsData(SYS_TASK_INFO *t)
{
    return (OSTaskData *)__atomic_load_n(&t->pOSSpecific, __ATOMIC_ACQUIRE);
}

RTS_I32 SysTaskOsMaxOSPriority(void)
{
    return s_os.maxOsPriority;
}

RTS_UI32 SysTaskOsLostCycles(RTS_HANDLE hTask)
{
    OSTaskData *os;
    if (RTS_HANDLE_IS_BAD(hTask) || (os = OsData((SYS_TASK_INFO *)hTask)) == NULL)
        return 0;
    return __atomic_load_n(&os->lostcyclecounter, __ATOMIC_ACQUIRE);
}

/* sysconf answers -1 when it does not know the value, and then the minimum applies. A larger
   answer wins, because the signal frame grows with the register set of the processor: 8192 gives
   16384, 40000 gives 40000. */
RTS_SIZE SysTaskOsSignalStackSize(void)
{
    long n = sysconf(_SC_SIGSTKSZ);
    return (n > 0 && (RTS_SIZE)n > MIN_SIGSTACK) ? (RTS_SIZE)n : MIN_SIGSTACK;
}

static RTS_I32 ReadIntSetting(const char *pszKey, RTS_I32 iDefault)
{
    /* The reader is looked up at each call, so without it the default simply stands. */
    PF_SETTG_GET_INT_VALUE pf = (PF_SETTG_GET_INT_VALUE)SysTaskFindApi("SettgGetIntValue");
    RTS_I32 v = iDefault;
    if (pf != NULL)
        (void)pf("SysTask", pszKey, &v, iDefault, 0);
    return v;
}

/* ---- time ---- */

static void AddNs(struct timespec *ts, long long ns)
{
    ts->tv_sec += (time_t)(ns / 1000000000LL);
    ts->tv_nsec += (long)(ns % 1000000000LL);
    /* One carry is enough for a non-negative ns, as both parts are below a second: 0.9 s plus 0.3
       s gives 1200000000 ns, which becomes one more second and 200000000 ns. */
    if (ts->tv_nsec >= 1000000000L)
    {
        ts->tv_sec += 1;
        ts->tv_nsec -= 1000000000L;
    }
}

/* Strictly later: equal times answer 0, so a deadline that falls exactly on now counts as reached. */
static int Later(const struct timespec *a, const struct timespec *b)
{
    return a->tv_sec > b->tv_sec || (a->tv_sec == b->tv_sec && a->tv_nsec > b->tv_nsec);
}

/* The deadline is absolute, so a sleep cut short by a signal resumes without growing longer. The
   exit flag is looked at only after such an interruption; setting it does not wake the sleeper.
   clock_nanosleep returns its error directly and leaves errno alone, hence rc. */
static void SleepUntil(const struct timespec *deadline, const SYS_TASK_INFO *pExitWatch)
{
    int rc;
    while ((rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, deadline, NULL)) == EINTR)
        if (pExitWatch != NULL && __atomic_load_n(&pExitWatch->TP.bExit, __ATOMIC_ACQUIRE))
            break;
}

static void SleepNs(long long ns)
{
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    AddNs(&deadline, ns);
    SleepUntil(&deadline, NULL);
}

RTS_RESULT SysTaskWaitSleep(RTS_HANDLE hTask, RTS_UI32 ulMilliSeconds)
{
    (void)hTask;
    /* Widened before the multiplication: 5000 ms are 5000000000 ns, which no longer fits in 32
       bits. */
    SleepNs((long long)ulMilliSeconds * 1000000LL);
    return ERR_OK;
}

/* The time is in microseconds; a null pointer means no sleep and is not an error. */
RTS_RESULT SysTaskWaitSleepUs(RTS_HANDLE hTask, RTS_SYSTIME *ptSleepUs)
{
    (void)hTask;
    if (ptSleepUs != NULL)
        SleepNs((long long)*ptSleepUs * 1000LL);
    return ERR_OK;
}

/* ---- priorities ---- */

static pthread_t ThreadOf(SYS_TASK_INFO *t)
{
    return (pthread_t)(RTS_UINTPTR)__atomic_load_n(&t->uiOSHandle, __ATOMIC_ACQUIRE);
}

/* Maps a task priority to a scheduling policy. A configured value below that of priority 48
   becomes SCHED_FIFO at maxOsPriority minus the value, so with 88 a configured 10 runs at 78 and
   smaller numbers are more urgent. Anything else becomes SCHED_OTHER. With bRaiseOnly, a change
   that would lower the thread fails and leaves it as it was. */
static RTS_RESULT SysTaskSetPriorityLinux(SYS_TASK_INFO *t, RTS_UI32 ulPriority, int bRaiseOnly)
{
    struct sched_param cur, param;
    OSTaskData *os;
    RTS_UI32 cfg, limit;
    RTS_I32 fifo;
    int policy;
    pthread_t thread;
    /* The OS handle is invalid until the thread has published itself in SysTaskFrame, so a
       priority cannot be set before that. */
    if (RTS_HANDLE_IS_BAD((RTS_HANDLE)t) || t->uiOSHandle == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    thread = ThreadOf(t);
    if (Os()->pfGetSchedParam(thread, &policy, &cur) != 0)
        return ERR_FAILED;
    memset(&param, 0, sizeof(param));
    os = OsData(t);
    if (ulPriority >= 32 && ulPriority <= 63 && os != NULL)
        os->bIecTask = 1;
    cfg = SysTaskGetConfiguredPriority2((RTS_HANDLE)t, ulPriority, NULL);
    /* The boundary passes through the same configuration as the priority, so both sides of the
       comparison are on one scale. */
    limit = SysTaskGetConfiguredPriority2((RTS_HANDLE)t, 48, NULL);
    if (cfg < limit)
    {
        fifo = s_os.maxOsPriority - (RTS_I32)cfg;
        /* The current priority is the one inherited from the creating thread. Failing here makes
           SysTaskFrame put the change off until the task is resumed. */
        if (bRaiseOnly && fifo < cur.sched_priority)
            return ERR_FAILED;
        param.sched_priority = fifo;
        if (Os()->pfSetSchedParam(thread, SCHED_FIFO, &param) != 0)
            return ERR_FAILED;
    }
    else
    {
        if (bRaiseOnly)
            return ERR_FAILED;
        /* param is still all zero here, and SCHED_OTHER accepts no other priority than 0. */
        if (Os()->pfSetSchedParam(thread, SCHED_OTHER, &param) != 0)
            return ERR_FAILED;
        fifo = 0;
    }
    /* The configured value replaces the requested one, and only after the scheduler has accepted
       it; a failed attempt leaves the request in place for a retry. */
    t->ulPriority = cfg;
    /* Zero marks a task without real-time scheduling, which SysTaskWaitInterval uses to leave its
       overruns uncounted. */
    t->ulOSPriority = (RTS_UI32)fifo;
    return ERR_OK;
}

RTS_RESULT SysTaskSetPriority(RTS_HANDLE hTask, RTS_UI32 ulPriority)
{
    return SysTaskSetPriorityLinux((SYS_TASK_INFO *)hTask, ulPriority, 0);
}

RTS_RESULT SysTaskGetPriority(RTS_HANDLE hTask, RTS_UI32 *pulPriority)
{
    if (RTS_HANDLE_IS_BAD(hTask) || pulPriority == NULL)
        return ERR_PARAMETER;
    *pulPriority = ((SYS_TASK_INFO *)hTask)->ulPriority;
    return ERR_OK;
}

RTS_RESULT SysTaskGetOSPriority(RTS_HANDLE hTask, RTS_UI32 *pulPriority)
{
    if (RTS_HANDLE_IS_BAD(hTask) || pulPriority == NULL)
        return ERR_PARAMETER;
    *pulPriority = ((SYS_TASK_INFO *)hTask)->ulOSPriority;
    return ERR_OK;
}

/* ---- suspend and resume ---- */

/* Waits with every signal but the resume signal blocked, until the resume has cleared the
   suspended bit. The resume signal stays blocked outside the wait, so one sent between setting
   the bit and waiting is not lost. */
static void SysTaskWaitForResume(SYS_TASK_INFO *t)
{
    sigset_t block, old, wait;
    if (t == NULL)
        t = t_pSelf;
    if (t == NULL)
        return;
    sigemptyset(&block);
    sigaddset(&block, SIG_RESUME);
    /* Blocking comes before the bit is set. Otherwise a resume between the two steps could deliver
       its signal before sigsuspend, which would then wait for one that has already gone. */
    pthread_sigmask(SIG_BLOCK, &block, &old);
    TaskStateSet(t, TASKSTATE_SUSPENDED);
    sigfillset(&wait);
    sigdelset(&wait, SIG_RESUME);
    /* sigsuspend swaps the mask and waits in one step. The bit is tested again after each wake-up,
       since a resume signal left over from an earlier call must not end this wait. */
    while (TaskState(t) & TASKSTATE_SUSPENDED)
        sigsuspend(&wait);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
}

/* The task stays inside this handler for as long as it is suspended; returning from it continues
   the task at the interrupted instruction. */
static void task_signalhandler(int sig, siginfo_t *info, void *context)
{
    SYS_TASK_INFO *t = t_pSelf;
    int savedErrno = errno;
    (void)info;
    if (sig != SIG_SUSPEND || t == NULL || !(TaskState(t) & TASKSTATE_SUSPENDED))
        return; /* the resume signal only ends a wait; a withdrawn suspension does nothing */
    /* On a processor without a branch below, the registers stay zero. */
    memset(&t->Context, 0, sizeof(t->Context));
    if (context != NULL)
    {
        const ucontext_t *uc = (const ucontext_t *)context;
#if defined(__x86_64__)
        t->Context.IP = (RTS_UINTPTR)uc->uc_mcontext.gregs[REG_RIP];
        t->Context.BP = (RTS_UINTPTR)uc->uc_mcontext.gregs[REG_RBP];
        t->Context.SP = (RTS_UINTPTR)uc->uc_mcontext.gregs[REG_RSP];
#elif defined(__aarch64__)
        t->Context.IP = (RTS_UINTPTR)uc->uc_mcontext.pc;
        t->Context.BP = (RTS_UINTPTR)uc->uc_mcontext.regs[29];
        t->Context.SP = (RTS_UINTPTR)uc->uc_mcontext.sp;
#elif defined(__arm__)
        t->Context.IP = (RTS_UINTPTR)uc->uc_mcontext.arm_pc;
        t->Context.BP = (RTS_UINTPTR)uc->uc_mcontext.arm_r10;
        t->Context.SP = (RTS_UINTPTR)uc->uc_mcontext.arm_sp;
#endif
        /* Set only after the registers are written, so that SysTaskGetContext does not hand out a
           half-filled context. */
        TaskStateSet(t, TASKSTATE_CONTEXT);
    }
    SysTaskWaitForResume(t);
    memset(&t->Context, 0, sizeof(t->Context));
    /* The wait ends with EINTR in errno, which the interrupted code must not see in place of its
       own value. */
    errno = savedErrno;
}

/* The thread-local pointer answers for a running task; comparing thread ids also covers a thread
   whose pointer is already cleared. */
static int IsCallingThread(SYS_TASK_INFO *t)
{
    return t == t_pSelf || (t->uiOSHandle != RTS_INVALID_HANDLE && pthread_equal(ThreadOf(t), pthread_self()));
}

/* Ends either kind of wait: the condition wakes a new thread in SysTaskFrame, the signal wakes one
   in SysTaskWaitForResume. A task that is not suspended is left alone with ERR_OK. */
RTS_RESULT SysTaskResume(RTS_HANDLE hTask)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    OSTaskData *os;
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    if (!(TaskState(t) & TASKSTATE_SUSPENDED))
        return ERR_OK;
    if ((os = OsData(t)) == NULL)
        return ERR_PARAMETER;
    /* SysTaskFrame tests the bit under this mutex, so the wake-up cannot fall between its test and
       its wait. */
    pthread_mutex_lock(&os->mutex);
    /* the bits go first: a task woken by the signal looks at them */
    TaskStateClear(t, TASKSTATE_SUSPENDED | TASKSTATE_CONTEXT);
    pthread_cond_signal(&os->cond);
    /* Before the handlers are installed the default action of the signal would end the whole
       process; the condition alone is enough for a new thread then. */
    if (__atomic_load_n(&s_bInitSystemDone, __ATOMIC_ACQUIRE))
        (void)pthread_kill(os->thread, SIG_RESUME);
    pthread_mutex_unlock(&os->mutex);
    return ERR_OK;
}

/* Does not wait for another task to stop: the signal is only sent. Until the handler has run,
   SysTaskGetContext answers ERR_NO_CONTEXT. A task that suspends itself returns from here only
   after it has been resumed. */
RTS_RESULT SysTaskSuspend(RTS_HANDLE hTask)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    OSTaskData *os;
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    if (TaskState(t) & TASKSTATE_SUSPENDED)
        return ERR_OK;
    /* without the handlers nothing would ever end the wait (or the signal would end the process) */
    if (!__atomic_load_n(&s_bInitSystemDone, __ATOMIC_ACQUIRE) || (os = OsData(t)) == NULL)
        return ERR_FAILED;
    if (IsCallingThread(t))
    {
        SysTaskWaitForResume(t);
        return ERR_OK;
    }
    /* The bit goes before the signal, because the handler ignores a suspend signal when the bit is
       clear. */
    TaskStateSet(t, TASKSTATE_SUSPENDED);
    if (pthread_kill(os->thread, SIG_SUSPEND) != 0)
    {
        TaskStateClear(t, TASKSTATE_SUSPENDED);
        return ERR_FAILED;
    }
    return ERR_OK;
}

/* ---- creation and the thread's frame ---- */

static void FreeOsData(SYS_TASK_INFO *t, OSTaskData *os)
{
    /* The pointer is withdrawn first, so later lookups find null. The caller must make sure that
       the thread no longer uses the mutex, the condition or the signal stack. */
    __atomic_store_n(&t->pOSSpecific, NULL, __ATOMIC_RELEASE);
    pthread_cond_destroy(&os->cond);
    pthread_mutex_destroy(&os->mutex);
    free(os->sigstack);
    free(os);
}

/* Must run on the task's own thread before its signal stack is freed, since the kernel would
   otherwise deliver the next signal onto released memory. */
static void SignalStackOff(void)
{
    stack_t ss;
    memset(&ss, 0, sizeof(ss));
    ss.ss_flags = SS_DISABLE;
    (void)sigaltstack(&ss, NULL);
}

/* The last thing a task thread does, also when it is cancelled. */
static void TaskThreadEnds(void *arg)
{
    SYS_TASK_INFO *t = t_pSelf;
    OSTaskData *os;
    (void)arg;
    /* Cleared first: a suspend signal that arrives from here on finds no task and returns, instead
       of waiting inside a thread that is ending. */
    t_pSelf = NULL;
    if (t == NULL || (os = OsData(t)) == NULL)
        return; /* released by SysTaskEnd */
    SignalStackOff();
    /* If SysTaskExit has already given up, the release falls to this thread. Otherwise END_ENDED
       is now stored, and os and t must not be touched again, as the exiter may free them at once. */
    if (__atomic_exchange_n(&os->endState, END_ENDED, __ATOMIC_ACQ_REL) == END_ORPHANED)
    {
        FreeOsData(t, os);
        (void)TaskDelete(t);
    }
}

/* A thread cancelled in pthread_cond_wait holds the mutex again when its cleanup runs; without
   this handler it would end with the mutex locked. */
static void UnlockMutex(void *arg)
{
    pthread_mutex_unlock((pthread_mutex_t *)arg);
}

/* Body of each task thread: sets up name, signal stack and signal mask, publishes itself, waits
   for the first resume, then runs the task function. SysTaskCreate must have stored the OS record
   before starting it. */
static void *SysTaskFrame(void *arg)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)arg;
    OSTaskData *os = OsData(t);
    char name[16];
    const char *full = SysTaskGetName((RTS_HANDLE)t, NULL);
    stack_t ss;
    sigset_t set;
    int bPrioritySet;

    /* Linux takes thread names of at most 15 characters plus the terminator and rejects longer
       ones, so the name is cut to fit. */
    strncpy(name, full != NULL ? full : "", sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
    (void)pthread_setname_np(pthread_self(), name);
    memset(&ss, 0, sizeof(ss));
    ss.ss_sp = os->sigstack;
    ss.ss_size = os->sigstackSize;
    (void)sigaltstack(&ss, NULL);
    /* With these blocked in task threads, such signals sent to the process go to a thread that
       leaves them open, and do not interrupt a task. */
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGQUIT);
    sigaddset(&set, SIGCHLD);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, NULL);
    t_pSelf = t;
    /* Published before the priority is set below, which refuses a task without an OS handle. */
    __atomic_store_n(&t->uiOSHandle, (RTS_HANDLE)(RTS_UINTPTR)pthread_self(), __ATOMIC_RELEASE);
    (void)pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, NULL);

    pthread_cleanup_push(TaskThreadEnds, NULL);
    /* Held from before the bit is set until pthread_cond_wait releases it, so SysTaskCreate, which
       reads the bit under the same mutex, sees it only once this thread is really waiting. */
    pthread_mutex_lock(&os->mutex);
    TaskStateSet(t, TASKSTATE_SUSPENDED);
    /* Only a raise is tried here. A drop could let other work keep the thread from reaching its
       wait while SysTaskCreate polls for it. */
    bPrioritySet = SysTaskSetPriorityLinux(t, t->ulPriority, 1) == ERR_OK;
    pthread_cleanup_push(UnlockMutex, &os->mutex);
    while (TaskState(t) & TASKSTATE_SUSPENDED)
        pthread_cond_wait(&os->cond, &os->mutex);
    /* Removes the handler without running it, because the mutex is unlocked normally just below. */
    pthread_cleanup_pop(0);
    if (!bPrioritySet)
        (void)SysTaskSetPriorityLinux(t, t->ulPriority, 0);
    pthread_mutex_unlock(&os->mutex);
    if (t->pFunction != NULL)
    {
        /* First point of the cycle grid; SysTaskWaitInterval adds intervals to it. */
        clock_gettime(CLOCK_MONOTONIC, &os->tp);
        t->pFunction(&t->TP);
    }
    /* Runs TaskThreadEnds on a normal return too, so returning, pthread_exit and cancellation
       share one way out. */
    pthread_cleanup_pop(1);
    return NULL;
}

/* Zero asks for the configured size and 0xFFFFFFFF for the system default, which is passed on as
   0. Other sizes are raised to the minimum: 4096 becomes 16384. A setting of zero or less also
   selects the system default. */
static RTS_UI32 StackSize(RTS_UI32 ulStackSize)
{
    if (ulStackSize == 0)
    {
        RTS_I32 v = ReadIntSetting("StackSize", DEFAULT_STACK);
        ulStackSize = v > 0 ? (RTS_UI32)v : 0;
    }
    else if (ulStackSize == 0xFFFFFFFFu)
        ulStackSize = 0;
    if (ulStackSize != 0 && ulStackSize < MIN_STACK)
        ulStackSize = MIN_STACK;
    return ulStackSize;
}

/* Returns only when the new thread is waiting for its first SysTaskResume, so the caller gets a
   suspended task. On failure the records are released, the handle is invalid and pResult, if
   given, tells why. */
RTS_HANDLE SysTaskCreate(const char *pszTaskName, PFSYS_TASK_FUNCTION pFunction, void *pParam, RTS_UI32 ulPriority,
                         RTS_UI32 ulInterval, RTS_UI32 ulStackSize, PFSYS_TASK_EXCEPTIONHANDLER pExceptionHandler,
                         RTS_RESULT *pResult)
{
    SYS_TASK_INFO *t = TaskCreate2(pszTaskName);
    OSTaskData *os;
    pthread_attr_t attr;
    int rc, suspended = 0;
    if (t == NULL)
    {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    /* The record is already in the list that lookups walk. */
    __atomic_store_n(&t->uiOSHandle, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    t->ulPriority = ulPriority;
    t->ulInterval = ulInterval;
    t->TP.ulInterval = ulInterval;
    t->pExceptionHandler = pExceptionHandler;
    t->pFunction = pFunction;
    t->iState = 0;
    t->TP.pParam = pParam;
    t->TP.hTask = (RTS_HANDLE)t;
    t->ulStackSize = StackSize(ulStackSize);

    os = (OSTaskData *)calloc(1, sizeof(*os));
    if (os != NULL)
    {
        os->sigstackSize = SysTaskOsSignalStackSize();
        os->sigstack = malloc(os->sigstackSize);
        if (os->sigstack == NULL)
        {
            free(os);
            os = NULL;
        }
    }
    if (os == NULL)
    {
        (void)TaskDelete(t);
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    pthread_cond_init(&os->cond, NULL);
    pthread_mutex_init(&os->mutex, NULL);
    /* Stored before pthread_create, because SysTaskFrame reads it as its first step. */
    __atomic_store_n(&t->pOSSpecific, (RTS_UI8 *)os, __ATOMIC_RELEASE);

    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
    if (t->ulStackSize != 0)
        pthread_attr_setstacksize(&attr, t->ulStackSize);
    rc = pthread_create(&os->thread, &attr, SysTaskFrame, t);
    pthread_attr_destroy(&attr);
    if (rc != 0)
    {
        FreeOsData(t, os);
        (void)TaskDelete(t);
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    /* Polls every millisecond; the mutex is released between looks so that the thread can take it
       and set the bit. */
    while (!suspended)
    {
        pthread_mutex_lock(&os->mutex);
        suspended = (TaskState(t) & TASKSTATE_SUSPENDED) != 0;
        pthread_mutex_unlock(&os->mutex);
        if (!suspended)
            (void)SysTaskWaitSleep(RTS_INVALID_HANDLE, 1);
    }
    SetResult(pResult, ERR_OK);
    (void)TaskCreateDone(t);
    return (RTS_HANDLE)t;
}

/* ---- cycles ---- */

RTS_RESULT SysTaskWaitInterval(RTS_HANDLE hTask)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    OSTaskData *os;
    struct timespec now;
    long long interval;
    /* Starts one below zero, so the first deadline of the loop brings it to 0 and only deadlines
       already passed are counted. */
    RTS_UI32 lost = (RTS_UI32)-1;
    int counts;
    if (RTS_HANDLE_IS_BAD(hTask) || (os = OsData(t)) == NULL)
        return ERR_PARAMETER;
    interval = (long long)t->ulInterval * 1000LL;
    clock_gettime(CLOCK_MONOTONIC, &now);
    /* With a start at 0 ms, an interval of 10 ms and now at 35 ms, the deadline moves over 10, 20
       and 30 to 40 and lost ends at 3. The test for a positive interval stops a zero interval from
       looping forever. */
    do
    {
        lost++;
        AddNs(&os->tp, interval);
    } while (!Later(&os->tp, &now) && interval > 0);
    counts = lost != 0 && t->ulOSPriority != 0 && os->bIecTask == 1;
    /* In the example above the deadline goes back to 30 ms and the counter grows by 2, as the
       third cycle is the one starting now. With skipping on, the task sleeps until 40 ms and the
       counter grows by 3. */
    if (counts && s_os.bSkipLostCycles == 0)
    {
        /* catch up: the next cycle starts at once and stays on the grid of the first deadline */
        AddNs(&os->tp, -interval);
        if (lost > 1)
            __atomic_fetch_add(&os->lostcyclecounter, lost - 1, __ATOMIC_ACQ_REL);
        return ERR_OK;
    }
    SleepUntil(&os->tp, t);
    if (counts)
        __atomic_fetch_add(&os->lostcyclecounter, lost, __ATOMIC_ACQ_REL);
    return ERR_OK;
}

RTS_RESULT SysTaskGetInterval(RTS_HANDLE hTask, RTS_UI32 *pulInterval)
{
    if (RTS_HANDLE_IS_BAD(hTask) || pulInterval == NULL)
        return ERR_PARAMETER;
    *pulInterval = ((SYS_TASK_INFO *)hTask)->ulInterval;
    return ERR_OK;
}

RTS_RESULT SysTaskSetInterval(RTS_HANDLE hTask, RTS_UI32 ulInterval)
{
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    ((SYS_TASK_INFO *)hTask)->ulInterval = ulInterval;
    return ERR_OK;
}

/* ---- ending ---- */

RTS_RESULT SysTaskSetExit(RTS_HANDLE hTask)
{
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    /* Only a request: the task function has to look at the flag and return by itself. */
    __atomic_store_n(&((SYS_TASK_INFO *)hTask)->TP.bExit, 1, __ATOMIC_RELEASE);
    return ERR_OK;
}

/* Answers ERR_OK once the thread has ended, ERR_TIMEOUT if it has not within the time, where
   0xFFFFFFFF waits without limit. The records stay allocated. A suspended task is refused, since
   it could not end while it waits. */
RTS_RESULT SysTaskJoin(RTS_HANDLE hTaskToJoin, RTS_UI32 ulTimeoutMs)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTaskToJoin;
    OSTaskData *os;
    struct timespec deadline;
    int rc;
    if (RTS_HANDLE_IS_BAD(hTaskToJoin))
        return ERR_PARAMETER;
    if (TaskState(t) & TASKSTATE_SUSPENDED)
        return ERR_FAILED;
    /* Without a joinable thread only the state bit can tell whether the task has ended. */
    if ((os = OsData(t)) == NULL || os->bDetached)
        return (TaskState(t) & TASKSTATE_ENDED) ? ERR_OK : ERR_FAILED;
    if (os->bJoined)
        return ERR_OK;
    if (ulTimeoutMs == 0xFFFFFFFFu)
        rc = pthread_join(os->thread, NULL);
    else
    {
        /* The join takes a wall-clock deadline, which a slewed or set clock moves:
         * the wait is measured on the monotonic clock and resumed until it has
         * lasted the whole time-out. */
        struct timespec end, now;
        clock_gettime(CLOCK_MONOTONIC, &end);
        AddNs(&end, (long long)ulTimeoutMs * 1000000LL);
        do
        {
            clock_gettime(CLOCK_MONOTONIC, &now);
            clock_gettime(CLOCK_REALTIME, &deadline);
            if (Later(&end, &now))
                AddNs(&deadline, (long long)(end.tv_sec - now.tv_sec) * 1000000000LL + (end.tv_nsec - now.tv_nsec));
            rc = pthread_timedjoin_np(os->thread, NULL, &deadline);
            clock_gettime(CLOCK_MONOTONIC, &now);
        } while (rc == ETIMEDOUT && Later(&end, &now));
    }
    if (rc == 0)
    {
        os->bJoined = 1;
        TaskStateSet(t, TASKSTATE_ENDED);
        return ERR_OK;
    }
    return rc == ETIMEDOUT ? ERR_TIMEOUT : ERR_FAILED;
}

/* Requests the end without waiting for it: the cancelled thread runs on to its next cancellation
   point, although the state already says ended. The records are not freed here; SysTaskExit does
   that. */
RTS_RESULT SysTaskDestroy(RTS_HANDLE hTask)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    OSTaskData *os;
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    os = OsData(t);
    if (os != NULL && !os->bDetached && !os->bJoined)
    {
        os->bDetached = 1;
        (void)pthread_detach(os->thread);
        (void)pthread_cancel(os->thread);
    }
    TaskStateSet(t, TASKSTATE_ENDED);
    return ERR_OK;
}

/* For the task itself, as it is the calling thread that ends. */
RTS_RESULT SysTaskEnd(RTS_HANDLE hTask, RTS_UINTPTR ExitCode)
{
    SYS_TASK_INFO *t = (SYS_TASK_INFO *)hTask;
    OSTaskData *os;
    if (RTS_HANDLE_IS_BAD(hTask))
        return ERR_PARAMETER;
    os = OsData(t);
    if ((t->ulFeature & TASKFEATURE_RELEASE_ON_EXIT) && os != NULL)
    {
        /* The stack is switched off before its memory goes. With t_pSelf cleared below,
           TaskThreadEnds finds nothing left to release when pthread_exit runs it. */
        SignalStackOff();
        (void)pthread_detach(pthread_self());
        TaskStateSet(t, TASKSTATE_ENDED);
        FreeOsData(t, os);
        t_pSelf = NULL;
    }
    (void)TaskEnd(t);
    pthread_exit((void *)ExitCode);
    return ERR_OK; /* not reached */
}

/* Asks the task to end, cancels it if it does not, then releases the records or leaves that to the
   thread. ERR_TIMEOUT means that the task had to be forced, not that it survived. The handle must
   not be used after a successful or timed-out call. */
RTS_RESULT SysTaskExit(RTS_HANDLE hTask, RTS_UI32 ulTimeout)
{
    SYS_TASK_INFO *t = NULL;
    OSTaskData *os;
    RTS_UI32 feature;
    RTS_RESULT result = ERR_OK;
    if (SysTaskGetInfo(hTask, &t) != ERR_OK)
        return ERR_PARAMETER;
    if (SysTaskLock(hTask) != ERR_OK)
        return ERR_NO_OBJECT;
    /* Copied now, because a task that releases itself may have freed its record by the time the
       flag is needed. */
    feature = t->ulFeature;
    (void)SysTaskUnlock(hTask);

    os = OsData(t);
    /* A suspended task cannot react to an exit request, so it goes straight to cancellation. */
    if ((TaskState(t) & TASKSTATE_SUSPENDED) || TaskTryExit(hTask, ulTimeout) != ERR_OK)
    {
        result = ERR_TIMEOUT;
        if (os != NULL && !os->bDetached && !os->bJoined)
        {
            (void)pthread_cancel(os->thread);
            TaskStateClear(t, TASKSTATE_SUSPENDED); /* a join needs it clear; the thread is going */
            (void)SysTaskJoin(hTask, CANCEL_JOIN_MS);
        }
        TaskStateSet(t, TASKSTATE_ENDED);
    }
    else if (feature & TASKFEATURE_RELEASE_ON_EXIT)
        return ERR_OK; /* the task released its own record */

    if (os != NULL && !os->bJoined)
    {
        /* Read before the thread is told: from then on it may free the record at any moment. */
        const int bDetached = os->bDetached;
        const pthread_t thread = os->thread;
        /* Finding END_ENDED means that the thread has finished with both records, so they are
           freed below. Otherwise the thread will find END_ORPHANED, and neither t nor os may be
           read here any more. */
        if (__atomic_exchange_n(&os->endState, END_ORPHANED, __ATOMIC_ACQ_REL) != END_ENDED)
        {
            /* still running: it frees both records when it ends */
            void (*pfSeam)(RTS_HANDLE) = __atomic_load_n(&s_pfOrphanSeam, __ATOMIC_ACQUIRE);
            if (pfSeam != NULL)
                pfSeam(hTask);
            if (!bDetached)
                (void)pthread_detach(thread);
            return result;
        }
        /* The thread has passed its cleanup, so this join is short; it gives back the thread's own
           resources. */
        if (!bDetached)
            (void)pthread_join(thread, NULL);
    }
    if (os != NULL)
        FreeOsData(t, os);
    (void)TaskDelete(t);
    return result;
}

/* ---- queries ---- */

RTS_RESULT SysTaskGetCurrent(RTS_HANDLE *phTask)
{
    SYS_TASK_INFO *t;
    if (phTask == NULL)
        return ERR_PARAMETER;
    t = t_pSelf;
    /* For a thread without the thread-local pointer, the task list is searched by thread id. */
    if (t == NULL)
        t = SysTaskGetByOSHandle((RTS_HANDLE)(RTS_UINTPTR)pthread_self());
    if (t == NULL)
        return ERR_FAILED;
    *phTask = (RTS_HANDLE)t;
    return ERR_OK;
}

RTS_RESULT SysTaskGetCurrentOSHandle(RTS_HANDLE *puiTaskOSHandle)
{
    if (puiTaskOSHandle == NULL)
        return ERR_PARAMETER;
    *puiTaskOSHandle = (RTS_HANDLE)(RTS_UINTPTR)pthread_self();
    return ERR_OK;
}

RTS_RESULT SysTaskGetInfo(RTS_HANDLE hTask, SYS_TASK_INFO **ppTaskInfo)
{
    if (RTS_HANDLE_IS_BAD(hTask) || ppTaskInfo == NULL)
        return ERR_PARAMETER;
    *ppTaskInfo = (SYS_TASK_INFO *)hTask;
    return ERR_OK;
}

/* Copies the registers captured when another task was suspended. A task that was suspended without
   being interrupted, such as one not yet started, has none and yields ERR_NO_CONTEXT. */
RTS_RESULT SysTaskGetContext(RTS_HANDLE hTask, RegContext *pContext)
{
    SYS_TASK_INFO *t = NULL;
    RTS_I32 state;
    if (SysTaskGetInfo(hTask, &t) != ERR_OK || pContext == NULL)
        return ERR_PARAMETER;
    state = TaskState(t);
    if (!(state & TASKSTATE_SUSPENDED))
        return ERR_FAILED;
    if (!(state & TASKSTATE_CONTEXT))
        return ERR_NO_CONTEXT;
    if (IsCallingThread(t))
        return ERR_FAILED;
    *pContext = t->Context;
    return ERR_OK;
}

RTS_RESULT SysTaskCheckStack(RTS_HANDLE hTask, RTS_UI32 *pulStackDepth)
{
    (void)hTask;
    (void)pulStackDepth;
    return ERR_NOTIMPLEMENTED;
}

/* ---- diagnostics ---- */

static long s_tClockPeriod;

void getSystemInfo(void)
{
    struct utsname u;
    struct timespec res;
    memset(&u, 0, sizeof(u));
    (void)uname(&u);
    res.tv_sec = 0;
    res.tv_nsec = 0;
    (void)clock_getres(CLOCK_MONOTONIC, &res);
    printf("machine: %s\ntimer resolution: %ldnsec\n", u.machine, res.tv_nsec + (long)res.tv_sec * 1000000000L);
    fflush(stdout);
    (void)rts_system("cat /proc/version");
    printf("\n");
    fflush(stdout);
}

long determine_clock_period(void)
{
    struct timespec res;
    /* If the query fails, the last known value is answered, which is 0 before the first success. */
    if (clock_getres(CLOCK_REALTIME, &res) == 0)
        s_tClockPeriod = res.tv_nsec + (long)res.tv_sec * 1000000000L;
    return s_tClockPeriod;
}

/* ---- frame ---- */

RTS_RESULT SysTaskOSInit(INIT_STRUCT *pInit)
{
    /* pInit is read without a check and must not be null. The settings go back to their defaults
       here and are read again at CH_INIT2. */
    s_os.init = *pInit;
    s_os.maxOsPriority = 88;
    s_os.bSkipLostCycles = 0;
    return ERR_OK;
}

static void InstallSignalHandlers(void)
{
    struct sigaction sa;
    if (__atomic_load_n(&s_bInitSystemDone, __ATOMIC_ACQUIRE))
        return;
    memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = task_signalhandler;
    sigemptyset(&sa.sa_mask);
    /* Both signals are blocked while the handler runs, so a suspension is not nested in another;
       the wait inside opens the resume signal alone. */
    sigaddset(&sa.sa_mask, SIG_SUSPEND);
    sigaddset(&sa.sa_mask, SIG_RESUME);
    /* SA_ONSTACK puts the handler on the stack that each task registered, so a suspension does not
       use up the task's own stack. */
    sa.sa_flags = SA_RESTART | SA_SIGINFO | SA_ONSTACK;
    sigaction(SIG_SUSPEND, &sa, NULL);
    sigaction(SIG_RESUME, &sa, NULL);
    /* Stored last, since SysTaskSuspend and SysTaskResume send their signals only after seeing it. */
    __atomic_store_n(&s_bInitSystemDone, 1, __ATOMIC_RELEASE);
}

RTS_RESULT SysTaskOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysTask, ulHook);
    switch (ulHook)
    {
    case CH_INIT_SYSTEM:
        InstallSignalHandlers();
        break;
    case CH_INIT2:
    {
        int max = Os()->pfSchedGetPriorityMax(SCHED_FIFO);
        s_os.bSkipLostCycles = ReadIntSetting("Linux.SkipLostCycles", 0);
        s_os.maxOsPriority = ReadIntSetting("Linux.MaxOSPriority", 88);
        /* The system's limit applies first, the floor after it: with a limit of 99, a setting of
           120 becomes 99 and a setting of 10 becomes 49. A failed query gives no limit. */
        if (max > 0 && s_os.maxOsPriority > max)
            s_os.maxOsPriority = max;
        /* The floor keeps real-time results positive: a configured 47 gives 49 - 47 = 2, and FIFO
           priorities on Linux start at 1. */
        if (s_os.maxOsPriority < 49)
            s_os.maxOsPriority = 49;
        break;
    }
    default:
        break;
    }
    return ERR_OK;
}
