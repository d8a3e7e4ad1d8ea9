/* SysEvent.h: auto-reset events between threads (and, when named, between processes). A set
   wakes exactly one wait; setting an event that is already set changes nothing. Any thread may
   set and wait; deleting an event that a thread still waits on is not allowed. */
#ifndef SYSEVENT_H
#define SYSEVENT_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A clear event; null or empty name: private to the process, otherwise a named semaphore
   (created with mode 0770 when missing, opened with its current count when present).
   Any failure: the invalid handle, result 1. */
RTS_HANDLE SysEventCreate(const char *pszName, RTS_RESULT *pResult);
/* As SysEventCreate, but a named semaphore this call creates is open to its owner alone (mode
   0600); one that exists is opened as it is. */
RTS_HANDLE SysEventCreateOwnerOnly(const char *pszName, RTS_RESULT *pResult);
/* 0; 1 when the semaphore cannot be closed or destroyed (the event stays); 2 bad handle. A
   named event keeps its name in the system. */
RTS_RESULT SysEventDelete(RTS_HANDLE hEvent);
/* 0; 2 bad handle or the count cannot be read. Test and post are one step within the process. */
RTS_RESULT SysEventSet(RTS_HANDLE hEvent);
/* lTimeout -1 waits without limit, > 0 that many ms on the monotonic clock, 0 and other negative
   values only test. 0 set (now clear again), 5 time-out or clear, 1 other failure, 2 bad handle. */
RTS_RESULT SysEventWait(RTS_HANDLE hEvent, RTS_I32 lTimeout);

RTS_RESULT SysEventOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysEventOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysEvent_ITF(X) X(SysEventWait) X(SysEventSet) X(SysEventDelete) X(SysEventCreate)

#define SysEvent_EXT(X)                                                                                      \
    X(FWD, syseventwait, SysEventWait, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                   \
      (RTS_IEC_HANDLE, hEvent)(RTS_IEC_UDINT, ulTimeout))                                                    \
    X(FWD, syseventset, SysEventSet, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hEvent))           \
    X(FWD, syseventdelete, SysEventDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hEvent))     \
    X(FWD, syseventcreate, SysEventCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                               \
      (RTS_IEC_STRING *, szEvent)(RTS_IEC_RESULT *, pResult))

RTS_DECLARE_TWINS(SysEvent_EXT)
RTS_DECLARE_COMPONENT(SysEvent)

#endif /* SYSEVENT_H */
