/* SysSem.h: critical sections. A semaphore is a recursive lock: its holder may enter it again and
   leaves it as often as it entered. Any thread may call every function. */
#ifndef SYSSEM_H
#define SYSSEM_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new semaphore, not held; the invalid handle and 17 when memory is short. */
RTS_HANDLE SysSemCreate(RTS_RESULT *pResult);
/* 0 destroyed; 1 held (by anyone), it stays valid; 2 invalid or null handle. */
RTS_RESULT SysSemDelete(RTS_HANDLE hSem);
/* 0 entered without waiting; 1 held by another thread; 2 invalid handle. */
RTS_RESULT SysSemTry(RTS_HANDLE hSem);
/* 0 entered, waiting as long as needed; 1 refused; 2 invalid handle. */
RTS_RESULT SysSemEnter(RTS_HANDLE hSem);
/* 0 left once; 1 not held by the caller, and also for an invalid or null handle. */
RTS_RESULT SysSemLeave(RTS_HANDLE hSem);

/* A lock for a file's own statics that needs no creation and is never deleted: zero (the
   initialiser) is free. Recursive like a semaphore. For code that must lock before any
   component runs, such as a backend shared by every logger of the process. */
typedef struct
{
    RTS_UINTPTR owner; /* the fields belong to the OS half */
    RTS_UI32 depth;
    RTS_UI32 waiters;
    RTS_UI32 wakeups;
} SYS_SEM_STATIC;
#define SYS_SEM_STATIC_INIT { 0, 0, 0, 0 }
void SysSemStaticEnter(SYS_SEM_STATIC *pLock);
void SysSemStaticLeave(SYS_SEM_STATIC *pLock);

/* Runs pfInit once in the process, whichever thread comes first; the others wait until it
   returned. Zero (the initialiser) is "not run yet". */
typedef RTS_I32 SYS_SEM_ONCE;
#define SYS_SEM_ONCE_INIT 0
void SysSemOnce(SYS_SEM_ONCE *pOnce, void (*pfInit)(void));

RTS_RESULT SysSemOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysSemOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysSem_ITF(X) X(SysSemLeave) X(SysSemEnter) X(SysSemTry) X(SysSemDelete) X(SysSemCreate)

#define SysSem_EXT(X)                                                                                        \
    X(FWD, syssemtry, SysSemTry, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSem))                 \
    X(FWD, syssemleave, SysSemLeave, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSem))             \
    X(FWD, syssementer, SysSemEnter, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSem))             \
    X(FWD, syssemdelete, SysSemDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSem))           \
    X(FWD, syssemcreate, SysSemCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE, (RTS_IEC_RESULT *, pResult))

RTS_DECLARE_TWINS(SysSem_EXT)
RTS_DECLARE_COMPONENT(SysSem)

#endif /* SYSSEM_H */
