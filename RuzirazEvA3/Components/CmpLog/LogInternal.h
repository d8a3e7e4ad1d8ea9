/* State of the logger component (internal). */
#ifndef LOGINTERNAL_H
#define LOGINTERNAL_H

#include "CmpLog.h"
#include "CmpMemPool.h"

typedef struct {
    CLASSID ClassId;             /* 0: slot free */
    ICmpLogBackend *hLogBackend; /* null: not created; RTS_INVALID_HANDLE: failed or released */
    RTS_I32 iLastDumpedIndex;    /* -1: start at the oldest entry */
    RTS_I32 iFailedOffers;       /* refusals of the entry at iLastDumpedIndex */
    RTS_I32 bWarned;             /* the skip warning was written since the last success */
} LogItf;

typedef struct tagLogger {
    LogOptions lo;
    RTS_UI32 ulStartTimestamp;
    RTS_I32 iIndex;
    RTS_I32 iFirstIndex;
    RTS_I32 iRegInterfaces;
    RTS_I32 iDumpSync;
    LogEntry *pLog;
    LogItf tLogItf[LOG_BACKEND_SLOTS];
} Logger;

typedef struct {
    RTS_HANDLE hLoggerPool;
    RTS_HANDLE hStdLogger;
    RTS_HANDLE hEventLogAdd;
    RTS_HANDLE hLock;
    int bBackendsAllowed;
    LogEntry *pNotifyUser;
    LogEntry logNotifyUser;
    RTS_I32 iStdLogEntries;
    LogEntry stdLogEntries[LOG_STD_MAX_ENTRIES];
    RTS_UI8 loggerBuffer[MEMPOOL_STATIC_BUFFER(1, Logger)];
} LogState;

extern LogState g_log;

void LogReset(void);
RTS_RESULT LogSink(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                   const char *pszInfo, va_list *pargList);
RTS_RESULT LogHookInitSystem2(void);
RTS_RESULT LogHookInit2(void);
void LogHookExit3(void);
void LogHookExit2(void);
void LogHookExitSystem(void);
void LogAddBackend(CLASSID cls, IBase *pInstance);
void LogRemoveBackend(CLASSID cls, IBase *pInstance);
RTS_RESULT LogCreateBackends(RTS_HANDLE hLog);
Logger *LogByHandle(RTS_HANDLE hLog);
/* The component-wide lock of the rings (none before CH_INIT2 and after CH_EXIT3). */
void LockEntries(void);
void UnlockEntries(void);

#endif
