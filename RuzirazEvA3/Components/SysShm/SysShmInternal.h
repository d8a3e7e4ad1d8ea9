/* SysShmInternal.h: the "ShmLog" backend behind interface 22 of the instance. */
#ifndef SYSSHMINTERNAL_H
#define SYSSHMINTERNAL_H

#include "CmpLog.h"
#include "SysShm.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SHMLOG_NAME "ShmLog"
#define SHMLOG_ENTRY_SIZE 280

RTS_HANDLE ShmLogBackendCreate(RTS_HANDLE hInstance, CLASSID ClassId, LogOptions *pOptions);
RTS_RESULT ShmLogBackendDelete(RTS_HANDLE hLogShm);
RTS_HANDLE ShmLogBackendAdd(RTS_HANDLE hLogShm, LogOptions *pOptions, LogEntry *pLog, RTS_RESULT *pResult);
/* The header for the options at the position: 0 all lines fitted, 1 one did not. */
RTS_RESULT ShmLogDumpOptions(RTS_HANDLE hShmLog, const LogOptions *pOptions);

/* The write position shared by every logger of the process. */
RTS_SIZE ShmLogGetPosition(void);
void ShmLogSetPosition(RTS_SIZE uiPosition);
void ShmLogReset(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSSHMINTERNAL_H */
