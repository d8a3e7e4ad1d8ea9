/* CMLock.h: the component manager's recursive locks, over SysSem. */
#ifndef CMLOCK_H
#define CMLOCK_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new lock, or the invalid handle with the semaphore's result. */
RTS_HANDLE CMLockCreate(RTS_RESULT *pResult);
/* The invalid handle answers 0. */
RTS_RESULT CMLockDelete(RTS_HANDLE hLock);
/* The invalid handle answers 24. */
RTS_RESULT CMLockEnter(RTS_HANDLE hLock);
RTS_RESULT CMLockLeave(RTS_HANDLE hLock);
/* Outside the window Enter and Leave answer 3 and lock nothing (set by the manager's hooks). */
void CMLockSetEnabled(int bEnabled);

#ifdef __cplusplus
}
#endif

#endif /* CMLOCK_H */
