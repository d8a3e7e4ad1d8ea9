/* SysSemLinux.c: semaphores as recursive locks over a POSIX mutex.
 *
 * The lock keeps its holder and entry depth beside the mutex: re-entry by the holder is a plain
 * count (the pools take their lock on every get and put), a leave by a thread that does not
 * hold it is refused before it reaches the mutex, and deleting a held semaphore is refused
 * without handing a locked mutex to pthread_mutex_destroy. */
#define _GNU_SOURCE
#include "SysSem.h"
#include "SysSemLinux.h"

#include <pthread.h>
#include <stdlib.h>

typedef struct
{
    pthread_mutex_t mutex;
    pthread_t owner; /* atomic; 0 while nobody holds it (glibc thread ids are never 0) */
    int depth;       /* entries of the holder; touched only by the holder */
} SysSem_;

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

static int HeldByCaller(SysSem_ *s)
{
    return __atomic_load_n(&s->owner, __ATOMIC_ACQUIRE) == pthread_self();
}

/* First entry: the mutex was just taken. */
static void Entered(SysSem_ *s)
{
    s->depth = 1;
    __atomic_store_n(&s->owner, pthread_self(), __ATOMIC_RELEASE);
}

RTS_HANDLE SysSemCreate(RTS_RESULT *pResult)
{
    SysSem_ *s = (SysSem_ *)__atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE)->pfMalloc(sizeof(SysSem_));
    if (s == NULL)
    {
        if (pResult != NULL)
            *pResult = ERR_NOMEMORY;
        return RTS_INVALID_HANDLE;
    }
    pthread_mutex_init(&s->mutex, NULL);
    s->owner = 0;
    s->depth = 0;
    if (pResult != NULL)
        *pResult = ERR_OK;
    return (RTS_HANDLE)s;
}

RTS_RESULT SysSemDelete(RTS_HANDLE hSem)
{
    SysSem_ *s = (SysSem_ *)hSem;
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    if (HeldByCaller(s) || pthread_mutex_trylock(&s->mutex) != 0)
        return ERR_FAILED; /* held by the caller or by another thread */
    pthread_mutex_unlock(&s->mutex);
    pthread_mutex_destroy(&s->mutex);
    __atomic_load_n(&s_pCalls, __ATOMIC_ACQUIRE)->pfFree(s);
    return ERR_OK;
}

RTS_RESULT SysSemTry(RTS_HANDLE hSem)
{
    SysSem_ *s = (SysSem_ *)hSem;
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    if (HeldByCaller(s))
    {
        s->depth++;
        return ERR_OK;
    }
    if (pthread_mutex_trylock(&s->mutex) != 0)
        return ERR_FAILED;
    Entered(s);
    return ERR_OK;
}

RTS_RESULT SysSemEnter(RTS_HANDLE hSem)
{
    SysSem_ *s = (SysSem_ *)hSem;
    if (RTS_HANDLE_IS_BAD(hSem))
        return ERR_PARAMETER;
    if (HeldByCaller(s))
    {
        s->depth++;
        return ERR_OK;
    }
    if (pthread_mutex_lock(&s->mutex) != 0)
        return ERR_FAILED;
    Entered(s);
    return ERR_OK;
}

RTS_RESULT SysSemLeave(RTS_HANDLE hSem)
{
    SysSem_ *s = (SysSem_ *)hSem;
    if (RTS_HANDLE_IS_BAD(hSem) || !HeldByCaller(s))
        return ERR_FAILED;
    if (--s->depth > 0)
        return ERR_OK;
    __atomic_store_n(&s->owner, (pthread_t)0, __ATOMIC_RELEASE);
    if (pthread_mutex_unlock(&s->mutex) != 0)
        return ERR_FAILED;
    return ERR_OK;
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
