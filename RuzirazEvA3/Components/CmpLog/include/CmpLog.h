/* CmpLog.h: named loggers. Each logger keeps its entries in a ring; backends
 * copy them out when the logger is dumped. LogAdd of the frame lands here once
 * the component is entered; entries before the logger pool exists wait in an
 * early ring that the standard logger takes over. */
#ifndef CMPLOG_H
#define CMPLOG_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LOG_PRINTF 32
#define LOG_COM 64
#define LOG_TIMEREL 128          /* the entry carries the time since the previous one */
#define LOG_USER_NOTIFY 0x10000  /* added to a class: hand the entry to the user */

/* iType bits */
#define LT_NORMAL 0x4
#define LT_HIGHSPEED 0x1
#define LT_SAFE 0x2
#define LT_TIMESTAMP_RTC 0x10
#define LT_TIMESTAMP_RTC_HIGHRES 0x2000
#define LT_TIMESTAMP_MS 0x20
#define LT_TIMESTAMP_US 0x40
#define LT_TIMESTAMP_NS 0x80
#define LT_NO_DISABLE 0x100
#define LT_DUMP_CYCLIC 0x200
#define LT_DUMP_ALWAYS 0x400
#define LT_DUMP_ON_CLOSE 0x800
#define LT_DUMP_ON_REQUEST 0x1000

#define LOG_STD_LOGGER_NAME "PlcLog"
#define LOG_STD_MAX_ENTRIES 500
#define LOG_CLASS_INSTANCE 21
#define LOG_CLASS_DEFAULT_BACKEND 267
#define LOG_ITF_CMPLOG 10
#define LOG_ITF_BACKEND 22
#define EVT_LogAdd 0x10001u
#define LOG_BACKEND_SLOTS 3

typedef struct tagLogOptions {
    char szName[32];
    RTS_I32 bEnable;
    RTS_I32 iType;
    RTS_I32 iFilter;
    RTS_I32 iMaxEntries;
    RTS_I32 iMaxFileSize;
    RTS_I32 iMaxFiles;
    char *pszPath;
} LogOptions;

typedef union {
    RTS_UI32 ulTs;
    RTS_UI64 ullTs;
} LogTimestamp;

typedef struct tagLogEntry {
    LogTimestamp tTimestamp;
    CMPID CmpId;
    RTS_UI32 iClassID;
    RTS_RESULT iErrorID;
    RTS_UI32 iInfoID;
    char szInfo[256];
} LogEntry;

typedef struct tagLogFilter {
    RTS_HANDLE hLog;
    CMPID CmpId;
    RTS_UI32 iClassFilter;
    RTS_UI32 iMask;
} LogFilter;

/* Interface 22 of a backend instance. */
typedef struct tagICmpLogBackend {
    IBase *pBase;
    RTS_HANDLE (*ILogBackendCreate)(RTS_HANDLE hInstance, CLASSID ClassId, LogOptions *pOptions);
    RTS_RESULT (*ILogBackendDelete)(RTS_HANDLE hBackend);
    RTS_HANDLE (*ILogBackendAdd)(RTS_HANDLE hBackend, LogOptions *pOptions, LogEntry *pLogEntry,
                                 RTS_RESULT *pResult);
} ICmpLogBackend;

typedef struct {
    RTS_HANDLE hLog;
    CMPID CmpId;
    RTS_I32 iClassID;
    RTS_RESULT iErrorID;
    RTS_I32 iInfoID;
    const char *pszInfo;
    va_list *pargList;
} EVTPARAM_CmpLogAdd;

/* RTS_SYSTIMEDATE lives with the real-time clock. */
struct tagRTS_SYSTIMEDATE;

RTS_HANDLE LogCreate(const LogOptions *pOptions, RTS_RESULT *pResult);
RTS_HANDLE LogOpen(const char *pszName, RTS_RESULT *pResult);
RTS_RESULT LogClose(RTS_HANDLE hLog);
RTS_RESULT LogDelete(RTS_HANDLE hLog);
RTS_RESULT LogGetOptions(RTS_HANDLE hLog, LogOptions **ppOptions);
RTS_RESULT LogEnable(RTS_HANDLE hLog);
RTS_RESULT LogDisable(RTS_HANDLE hLog);
RTS_RESULT LogSetFilter(RTS_HANDLE hLog, RTS_I32 iFilter);
RTS_I32 LogGetFilter(RTS_HANDLE hLog);
LogFilter LogGetFilter2(RTS_HANDLE hLog, CMPID cmpId, RTS_RESULT *pResult);
RTS_RESULT LogGetName(RTS_HANDLE hLog, char *pszLoggerName, RTS_I32 nMaxLen);
RTS_HANDLE LogGetFirstLogger(RTS_RESULT *pResult);
RTS_HANDLE LogGetNextLogger(RTS_HANDLE hLogger, RTS_RESULT *pResult);

/* LogAdd itself is the frame's; it reaches LogAddArg through the log sink. */
RTS_RESULT LogAddArg(RTS_HANDLE hLog, CMPID CmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                     const char *pszInfo, va_list *pargList);
RTS_RESULT LogAdd2(LogFilter filter, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID, const char *pszInfo,
                   ...);
RTS_RESULT LogAdd2Arg(LogFilter filter, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                      const char *pszInfo, va_list *pargList);
RTS_RESULT LogAdd3(LogFilter filter, RTS_I32 iClassID, RTS_UI32 iMask, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                   const char *pszInfo, ...);
RTS_RESULT LogAdd3Arg(LogFilter filter, RTS_I32 iClassID, RTS_UI32 iMask, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                      const char *pszInfo, va_list *pargList);

RTS_I32 LogGetFirstEntry(RTS_HANDLE hLog, LogEntry *pLogEntry, RTS_RESULT *pResult);
RTS_I32 LogGetNextEntry(RTS_HANDLE hLog, RTS_I32 hEntry, LogEntry *pLogEntry, RTS_RESULT *pResult);
RTS_RESULT LogGetEntry(RTS_HANDLE hLog, RTS_I32 hEntry, LogEntry *pLogEntry);
RTS_I32 LogGetEntryByIndex(RTS_HANDLE hLog, RTS_I32 iIndex, LogEntry *pLogEntry, RTS_RESULT *pResult);
RTS_I32 LogGetEntryByQueueIndex(RTS_HANDLE hLog, RTS_I32 iQueueIndex, LogEntry *pLogEntry, RTS_RESULT *pResult);
RTS_RESULT LogGetUserNotify(LogEntry **ppLogEntryUserNotify);
RTS_I32 LogConvertTimestamp(RTS_HANDLE hLog, LogTimestamp tTimestamp, struct tagRTS_SYSTIMEDATE *pDate,
                            RTS_RESULT *pResult);

/* Backends. */
RTS_RESULT LogRegisterBackend(RTS_HANDLE hLog, CLASSID ClassId);
RTS_RESULT LogRegisterInterface(RTS_HANDLE hLog, CLASSID ClassId, ICmpLogBackend *pIBackend);
RTS_RESULT LogUnregisterBackend(RTS_HANDLE hLog, CLASSID ClassId);
RTS_RESULT LogUnregisterInterface(RTS_HANDLE hLog, ICmpLogBackend *pIBackend);
RTS_RESULT LogDumpEntries(RTS_HANDLE hLog);
RTS_RESULT LogDumpAll(RTS_I32 iOption);
RTS_RESULT LogDumpOptions(RTS_HANDLE hLog);

#ifdef __cplusplus
}
#endif

#define CmpLog_ITF(X)                                                                                        \
    X(LogDumpOptions) X(LogDumpAll) X(LogDumpEntries) X(LogUnregisterInterface) X(LogUnregisterBackend)      \
    X(LogRegisterInterface) X(LogRegisterBackend) X(LogConvertTimestamp) X(LogGetUserNotify)                \
    X(LogGetEntryByQueueIndex) X(LogGetEntryByIndex) X(LogGetEntry) X(LogGetNextEntry) X(LogGetFirstEntry)  \
    X(LogAdd3Arg) X(LogAdd3) X(LogAdd2Arg) X(LogAdd2) X(LogAddArg) X(LogAdd) X(LogGetNextLogger)           \
    X(LogGetFirstLogger) X(LogGetName) X(LogGetFilter2) X(LogGetFilter) X(LogSetFilter) X(LogDisable)       \
    X(LogEnable) X(LogGetOptions) X(LogDelete) X(LogClose) X(LogOpen) X(LogCreate)

#define CmpLog_EXT(X)                                                                                        \
    X(FWD, logopen, LogOpen, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                             \
      (RTS_IEC_STRING *, pszName)(RTS_IEC_RESULT *, pResult))                                                \
    X(FWD, logdelete, LogDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hLogger))              \
    X(OWN, logcreate, LogCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                         \
      (LogOptions *, pOptions)(RTS_IEC_RESULT *, pResult))                                                   \
    X(FWD, logclose, LogClose, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hLogger))                \
    X(OWN, logadd2, LogAdd2, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                             \
      (RTS_IEC_HANDLE, hLogger)(RTS_IEC_UDINT, udiCmpID)(RTS_IEC_UDINT, udiClassID)(RTS_IEC_UDINT, udiErrorID) \
      (RTS_IEC_UDINT, udiInfoID)(RTS_IEC_STRING *, pszInfo))                                                 \
    X(OWN, logadd, LogAdd, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                               \
      (RTS_IEC_HANDLE, hLogger)(RTS_IEC_STRING, stCmpName[81])(RTS_IEC_DINT, diClassID)                      \
      (RTS_IEC_DINT, diErrorID)(RTS_IEC_DINT, diInfoID)(RTS_IEC_STRING, stInfo[256]))

RTS_DECLARE_TWINS(CmpLog_EXT)
RTS_DECLARE_COMPONENT(CmpLog)

#endif /* CMPLOG_H */
