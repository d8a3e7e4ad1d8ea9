/* SysSemLinux.c: semaphores as recursive locks over a futex word (SysSemLock.h). */
#define _GNU_SOURCE
#include "SysSem.h"
#include "SysSemLinux.h"
#include "SysSemLock.h"

#include <linux/futex.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

static const SysSemOsCalls s_defaultCalls = {malloc, free};
static const SysSemOsCalls *s_pCalls = &s_defaultCalls;

const SysSemOsCalls *SysSemOsDefaultCalls(void)
{
    return &s_defaultCalls;
}

const SysSemOsCalls *SysSemOsSetCalls(const SysSemOsCalls *pCalls)
{
    return __atomic_exchange_n(&s_pCalls, pCalls != NULL ? pCalls : &s_defaultCalls, __ATOMIC_ACQ_REL);
}

void SysSemLockWait(SysSemLock *s, RTS_UINTPTR me)
{
    __atomic_fetch_add(&s->waiters, 1, __ATOMIC_SEQ_CST);
    for (;;)
    {
        /* Read before the try: a leave after a failed try has bumped it, and the futex then
           returns at once instead of sleeping past that leave. */
        RTS_UI32 seen = __atomic_load_n(&s->wakeups, __ATOMIC_SEQ_CST);
        RTS_UINTPTR expected = 0;
        if (__atomic_compare_exchange_n(&s->owner, &expected, me, 0, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
            break;
        (void)syscall(SYS_futex, &s->wakeups, FUTEX_WAIT_PRIVATE, seen, NULL, NULL, 0);
    }
    __atomic_fetch_sub(&s->waiters, 1, __ATOMIC_SEQ_CST);
}

void SysSemLockWake(SysSemLock *s)
{
    __atomic_fetch_add(&s->wakeups, 1, __ATOMIC_SEQ_CST);
    (void)syscall(SYS_futex, &s->wakeups, FUTEX_WAKE_PRIVATE, 1, NULL, NULL, 0);
}

RTS_HANDLE SysSemCreate(RTS_RESULT *pResult)
{
    SysSemLock *s = (SysSemLock *)__atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE)->pfMalloc(sizeof(SysSemLock));
    if (s == NULL)
    {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    s->owner = 0;
    s->depth = 0;
    s->waiters = 0;
    s->wakeups = 0;
    if (pResult != NULL)
        *pResult = ERR_OK;
    return (RTS_HANDLE)s;
}

RTS_RESULT SysSemDelete(RTS_HANDLE hSem)
{
    SysSemLock *s = (SysSemLock *)hSem;
    RTS_UINTPTR me = SysSemLockSelf();
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    if (SysSemLockHeldBy(s, me) || !SysSemLockTakeFree(s, me))
        return ERR_FAILED; /* held by the caller or by another thread */
    __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE)->pfFree(s);
    return ERR_OK;
}

RTS_RESULT SysSemTry(RTS_HANDLE hSem)
{
    SysSemLock *s = (SysSemLock *)hSem;
    RTS_UINTPTR me = SysSemLockSelf();
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    if (SysSemLockHeldBy(s, me))
    {
        s->depth++;
        return ERR_OK;
    }
    if (!SysSemLockTakeFree(s, me))
        return ERR_FAILED;
    return ERR_OK;
}

RTS_RESULT SysSemEnter(RTS_HANDLE hSem)
{
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    SysSemLockEnter((SysSemLock *)hSem);
    return ERR_OK;
}

RTS_RESULT SysSemLeave(RTS_HANDLE hSem)
{
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_FAILED;
    return SysSemLockLeave((SysSemLock *)hSem);
}

RTS_RESULT SysSemOSInit(INIT_STRUCT *pInit)
{
    (void)pInit; /* keeps nothing */
    return ERR_OK;
}

RTS_RESULT SysSemOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysSem, ulHook);
    return ERR_OK;
}

/* A static lock is a lock record (SysSemLock.h); zero is a free lock. */
void SysSemStaticEnter(SYS_SEM_STATIC *pLock)
{
    SysSemLockEnter(pLock);
}

void SysSemStaticLeave(SYS_SEM_STATIC *pLock)
{
    (void)SysSemLockLeave(pLock);
}

_Static_assert(sizeof(pthread_once_t) == sizeof(SYS_SEM_ONCE), "a once word is a pthread_once_t");

void SysSemOnce(SYS_SEM_ONCE *pOnce, void (*pfInit)(void))
{
    (void)pthread_once((pthread_once_t *)pOnce, pfInit);
}
