/* SysSemProcess.h: named locks shared between processes (POSIX named semaphores, initial count
 * 1, not recursive). Any thread of any process may enter and leave.
 *
 * Names are never unlinked: other programs open them by name, and unlinking a live one would
 * split its users between two semaphores. The price is that a holder that crashed leaves its
 * lock taken until the name is removed from the system (on Linux, /dev/shm/sem.<name>). */
#ifndef SYSSEMPROCESS_H
#define SYSSEMPROCESS_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Creates the semaphore exclusively (0); when the name exists it is opened (18, a working
   handle). Any other failure: the invalid handle, 1. */
RTS_HANDLE SysSemProcessCreate(const char *pszName, RTS_RESULT *pResult);
/* As SysSemProcessCreate, but a semaphore this call creates is open to its owner alone (mode
   0600); one that exists is opened as it is (18). */
RTS_HANDLE SysSemProcessCreateOwnerOnly(const char *pszName, RTS_RESULT *pResult);
/* Closes this process's reference: 0, or 2 when that fails. */
RTS_RESULT SysSemProcessDelete(RTS_HANDLE hSem);
/* ulTimeout 0xFFFFFFFF waits without limit, 0 only tries, otherwise up to that many ms on the
   real-time clock. 0 entered; 5 time-out or taken; 2 bad handle; 1 other failure. */
RTS_RESULT SysSemProcessEnter(RTS_HANDLE hSem, RTS_UI32 ulTimeout);
/* 0, or 2 when the post fails. */
RTS_RESULT SysSemProcessLeave(RTS_HANDLE hSem);

RTS_RESULT SysSemProcessOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysSemProcessOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysSemProcess_ITF(X)                                                                                 \
    X(SysSemProcessLeave) X(SysSemProcessEnter) X(SysSemProcessDelete) X(SysSemProcessCreate)

#define SysSemProcess_EXT(X)                                                                                 \
    X(FWD, syssemprocesscreate, SysSemProcessCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                     \
      (RTS_IEC_STRING *, pszName)(RTS_IEC_RESULT *, pResult))                                                \
    X(FWD, syssemprocessdelete, SysSemProcessDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                     \
      (RTS_IEC_HANDLE, hSem))                                                                                \
    X(FWD, syssemprocessenter, SysSemProcessEnter, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hSem)(RTS_IEC_UDINT, ulTimeout))                                                      \
    X(FWD, syssemprocessleave, SysSemProcessLeave, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hSem))

RTS_DECLARE_TWINS(SysSemProcess_EXT)
RTS_DECLARE_COMPONENT(SysSemProcess)

#endif /* SYSSEMPROCESS_H */
