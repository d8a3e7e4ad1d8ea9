/* SysTaskInternal.h: what the two files of the portable half share. */
#ifndef SYSTASKINTERNAL_H
#define SYSTASKINTERNAL_H

#include "SysTask.h"

/* An exported function of another component, found by name (null when nobody offers it). */
RTS_VOID_FCTPTR SysTaskFindApi(const char *pszName);

/* The lock of the task pools (Linux half): recursive, and usable before any component starts,
   since a task may be created before the pools exist. */
void SysTaskPoolLock_(void);
/* Not held by the calling thread: 1. */
RTS_RESULT SysTaskPoolUnlock_(void);

void TaskListReset(void);
RTS_RESULT TaskListCreatePools(void);
void TaskListDeletePools(void);
void TaskListCreateEvents(void);
void TaskListDeleteEvents(void);

/* iState changes from several threads go through these. */
static inline void TaskStateSet(SYS_TASK_INFO *t, RTS_I32 bits)
{
    __atomic_fetch_or(&t->iState, bits, __ATOMIC_ACQ_REL);
}
static inline void TaskStateClear(SYS_TASK_INFO *t, RTS_I32 bits)
{
    __atomic_fetch_and(&t->iState, ~bits, __ATOMIC_ACQ_REL);
}
static inline RTS_I32 TaskState(const SYS_TASK_INFO *t)
{
    return __atomic_load_n(&t->iState, __ATOMIC_ACQUIRE);
}

#endif /* SYSTASKINTERNAL_H */
