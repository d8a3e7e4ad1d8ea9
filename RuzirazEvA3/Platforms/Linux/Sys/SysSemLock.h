/* SysSemLock.h: the record behind a semaphore handle, with the enter and leave paths inline for
 * callers on a hot path (every pool get and put takes its pool's lock).
 *
 * The lock word is the holder's thread id (0 while free): an uncontended enter is one
 * compare-and-swap and an uncontended leave one exchange. Re-entries by the holder are counted
 * beside it. A thread that finds the lock held counts itself among the waiters and sleeps on a
 * futex word that every leave seeing waiters bumps, so a leave makes a system call only when
 * somebody waits.
 *
 * While the process has one thread nobody can compete for the lock, so the word is then set with
 * plain stores, as the C library does for its own locks. Only that one thread can start a second,
 * so the word is right by the time another thread looks at it. */
#ifndef SYSSEMLOCK_H
#define SYSSEMLOCK_H

#include "CmpFrame.h"
#include "SysSem.h"

#include <pthread.h>
#include <sys/single_threaded.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The record is the portable header's static lock (SysSem.h), so a static lock is one:
 *   owner    atomic; the holder's thread id, 0 while free
 *   depth    entries beyond the first; touched only by the holder
 *   waiters  atomic; threads waiting to enter
 *   wakeups  atomic futex word; bumped by a leave that finds waiters */
typedef SYS_SEM_STATIC SysSemLock;

/* Out of line: wait until the lock is free and take it; wake one waiter. */
void SysSemLockWait(SysSemLock *s, RTS_UINTPTR me);
void SysSemLockWake(SysSemLock *s);

/* The calling thread's id: the thread pointer, which is what pthread_self answers here. */
static inline RTS_UINTPTR SysSemLockSelf(void)
{
#if defined(__x86_64__)
    RTS_UINTPTR tp;
    __asm__("mov %%fs:0, %0" : "=r"(tp));
    return tp;
#else
    return (RTS_UINTPTR)pthread_self();
#endif
}

/* Only the holder ever stores its own id, so a relaxed load cannot mislead. */
static inline int SysSemLockHeldBy(SysSemLock *s, RTS_UINTPTR me)
{
    return __atomic_load_n(&s->owner, __ATOMIC_RELAXED) == me;
}

/* Takes the lock when it is free; 0 when another thread holds it. */
static inline int SysSemLockTakeFree(SysSemLock *s, RTS_UINTPTR me)
{
    RTS_UINTPTR expected = 0;
    if (__libc_single_threaded)
    {
        if (__atomic_load_n(&s->owner, __ATOMIC_RELAXED) != 0)
            return 0;
        __atomic_store_n(&s->owner, me, __ATOMIC_RELAXED);
        return 1;
    }
    return __atomic_compare_exchange_n(&s->owner, &expected, me, 0, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED);
}

/* Enters, waiting as long as needed. */
static inline void SysSemLockEnter(SysSemLock *s)
{
    RTS_UINTPTR me = SysSemLockSelf();
    if (SysSemLockHeldBy(s, me))
        s->depth++;
    else if (!SysSemLockTakeFree(s, me))
        SysSemLockWait(s, me);
}

/* Leaves once: 0, or 1 when the caller does not hold the lock. */
static inline RTS_RESULT SysSemLockLeave(SysSemLock *s)
{
    if (!SysSemLockHeldBy(s, SysSemLockSelf()))
        return ERR_FAILED;
    if (s->depth > 0)
        s->depth--;
    else if (__libc_single_threaded)
        __atomic_store_n(&s->owner, (RTS_UINTPTR)0, __ATOMIC_RELAXED);
    else
    {
        /* The exchange orders the release before the look at the waiters; a waiter counts
           itself before it tries the lock, so one of the two sees the other. */
        (void)__atomic_exchange_n(&s->owner, (RTS_UINTPTR)0, __ATOMIC_SEQ_CST);
        if (__atomic_load_n(&s->waiters, __ATOMIC_SEQ_CST) != 0)
            SysSemLockWake(s);
    }
    return ERR_OK;
}

#ifdef __cplusplus
}
#endif

#endif /* SYSSEMLOCK_H */
