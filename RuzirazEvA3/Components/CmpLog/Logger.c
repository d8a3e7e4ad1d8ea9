/* Loggers, their rings and the early ring. Adding never allocates: the text
 * is formatted into its ring slot under one component-wide lock. */
#include "LogInternal.h"

#include "CMLock.h"
#include "CMUtils.h"
#include "CmpEventMgr.h"
#include "CmpMgr.h"
#include "CmpSettings.h"
#include "SysCpuHandling.h"
#include "SysMem.h"
#include "SysTime.h"
#include "SysTimeRtc.h"

#include <stdio.h>
#include <string.h>

/* Keeps log entries in rings, one per logger, and gives them out to readers, dumps and event
   subscribers. Before the logger pool exists, entries go to a static early ring in g_log, which
   the standard logger later takes over as its own. LogAddArg filters an entry, AddEntry writes it
   under the lock, and AfterAdd dumps it and posts the event once the lock is released. The hooks
   at the end must run in their order: pool and loggers first, then backends, event and lock, and
   at shutdown lock, event and loggers. */
#define LOG_CMP_NAME "CmpLog"
/* The standard logger cannot be switched by LogEnable or LogDisable, and the communication cycle
   dumps it. */
#define STD_TYPE (LT_NORMAL | LT_NO_DISABLE | LT_DUMP_CYCLIC | LT_TIMESTAMP_RTC_HIGHRES)
/* Serves both as the filter of the standard logger and as the ceiling for the class filter that
   LogGetFilter2 starts from. It includes NOTIFY_BIT. */
#define STD_FILTER 0x1002F
#define NOTIFY_BIT 0x10000

LogState g_log;

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* Also tells the phase: without a pool LogAddArg writes to the early ring, and LogCreate refuses. */
static int PoolOk(void)
{
    return !RTS_HANDLE_IS_BAD(g_log.hLoggerPool);
}

/* Forgets the handles without releasing what they name, so it belongs at the start, before
   something has been created. */
void LogReset(void)
{
    g_log.hLoggerPool = RTS_INVALID_HANDLE;
    g_log.hStdLogger = RTS_INVALID_HANDLE;
    g_log.hEventLogAdd = RTS_INVALID_HANDLE;
    g_log.hLock = RTS_INVALID_HANDLE;
    g_log.bBackendsAllowed = 0;
    g_log.pNotifyUser = NULL;
    g_log.iStdLogEntries = 0;
}

void LockEntries(void)
{
    /* Without a lock this does nothing, which lets the same code run before the lock is created
       and after it is deleted. */
    if (!RTS_HANDLE_IS_BAD(g_log.hLock))
        CMLockEnter(g_log.hLock);
}

void UnlockEntries(void)
{
    if (!RTS_HANDLE_IS_BAD(g_log.hLock))
        CMLockLeave(g_log.hLock);
}

static Logger *First(void)
{
    return PoolOk() ? (Logger *)MemPoolGetFirstBlock(g_log.hLoggerPool, NULL) : NULL;
}

static Logger *Next(Logger *p)
{
    return (Logger *)MemPoolGetNextBlock(g_log.hLoggerPool, p, NULL);
}

/* Null means the standard logger. Other handles are cast without a search in the pool; IsLogger
   makes that check where it is needed. */
Logger *LogByHandle(RTS_HANDLE hLog)
{
    if (hLog == NULL)
        hLog = g_log.hStdLogger;
    if (RTS_HANDLE_IS_BAD(hLog))
        return NULL;
    return (Logger *)hLog;
}

static int IsLogger(RTS_HANDLE hLog)
{
    for (Logger *p = First(); p != NULL; p = Next(p))
        if ((RTS_HANDLE)p == hLog)
            return 1;
    return 0;
}

static void Format(char *pszOut, size_t size, const char *pszInfo, va_list *pargList)
{
    /* A missing format or argument list gives an empty text. */
    if (pszInfo == NULL || pargList == NULL) {
        if (size > 0)
            pszOut[0] = '\0';
        return;
    }
    va_list copy;
    /* Works on a copy, so the caller's list can be read again: AfterAdd passes the same one on to
       the event subscribers. vsnprintf cuts a text that is too long and still ends it. */
    va_copy(copy, *pargList);
    vsnprintf(pszOut, size, pszInfo, copy);
    va_end(copy);
}

static void GetTimestamp(const Logger *pLog, LogTimestamp *pTs)
{
    RTS_I32 t = pLog->lo.iType;
    /* Cleared first because the branches differ in the member they write. If several type bits are
       set, the first one tested wins; LogConvertTimestamp tests in the same order, and the two
       must stay alike. */
    pTs->ullTs = 0;
    if (t & LT_TIMESTAMP_RTC)
        pTs->ulTs = SysTimeRtcGet(NULL);
    else if (t & LT_TIMESTAMP_RTC_HIGHRES)
        SysTimeRtcHighResGet(&pTs->ullTs);
    else if (t & LT_TIMESTAMP_MS)
        pTs->ulTs = SysTimeGetMs();
    else if (t & LT_TIMESTAMP_US)
        SysTimeGetUs(&pTs->ullTs);
    else if (t & LT_TIMESTAMP_NS)
        SysTimeGetNs(&pTs->ullTs);
}

/* ---- adding ---- */

static void AddEarly(CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID, const char *pszInfo,
                     va_list *pargList)
{
    RTS_I32 slot = g_log.iStdLogEntries;
    /* iStdLogEntries is the next slot to write. After the last slot it returns to 0, and the
       oldest entries are overwritten. No time is stored here; TakeOverEarlyRing adds it. */
    g_log.iStdLogEntries = slot + 1 > LOG_STD_MAX_ENTRIES - 1 ? 0 : slot + 1;
    LogEntry *e = &g_log.stdLogEntries[slot];
    e->CmpId = cmpId;
    e->iClassID = (RTS_UI32)iClassID;
    e->iErrorID = iErrorID;
    e->iInfoID = (RTS_UI32)iInfoID;
    Format(e->szInfo, sizeof e->szInfo, pszInfo, pargList);
}

static RTS_RESULT AddEntry(Logger *pLog, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                           const char *pszInfo, va_list *pargList)
{
    /* A logger created with fewer than one entry has no ring. */
    if (pLog->pLog == NULL || pLog->lo.iMaxEntries < 1)
        return ERR_NOMEMORY;
    LockEntries();
    RTS_I32 max = pLog->lo.iMaxEntries;
    RTS_I32 slot = pLog->iIndex;
    /* iIndex is the next slot to write. In a ring of 3 it runs 1, 2, 0, 1. */
    pLog->iIndex = (slot + 1) % max;
    LogEntry *e = &pLog->pLog[slot];
    /* The slot is about to get other contents, so a notification still pointing at it is dropped
       instead of showing the wrong entry. */
    if (g_log.pNotifyUser == e)
        g_log.pNotifyUser = NULL;
    memset(e, 0, sizeof *e);
    /* -1 marks an empty ring. When the write lands on the oldest entry, the next one becomes the
       oldest: with 3 slots, the fourth entry goes to slot 0 and iFirstIndex moves from 0 to 1. */
    if (pLog->iFirstIndex < 0)
        pLog->iFirstIndex = slot;
    else if (slot == pLog->iFirstIndex)
        pLog->iFirstIndex = (pLog->iFirstIndex + 1) % max;
    GetTimestamp(pLog, &e->tTimestamp);
    e->iClassID = (RTS_UI32)iClassID;
    e->iErrorID = iErrorID;
    e->iInfoID = (RTS_UI32)iInfoID;
    e->CmpId = cmpId;
    size_t used = 0;
    if (iClassID == LOG_TIMEREL) {
        /* The time is taken against the slot before this one, or against the entry itself when it
           is the first, which gives 0. Adding max keeps the result from going negative: slot 0 of
           3 gives (0 - 1 + 3) % 3 = 2. */
        RTS_I32 prev = slot == pLog->iFirstIndex ? slot : (slot - 1 + max) % max;
        RTS_I32 diff = (RTS_I32)(e->tTimestamp.ulTs - pLog->pLog[prev].tTimestamp.ulTs);
        snprintf(e->szInfo, sizeof e->szInfo, "<TimeRel>%ld</TimeRel> ", (long)diff);
        used = strlen(e->szInfo);
    }
    /* The text follows the time prefix and gets just the room that is left. Without an argument
       list the entry keeps the prefix alone, or the empty text from the memset. */
    if (pargList != NULL)
        Format(e->szInfo + used, sizeof e->szInfo - used, pszInfo, pargList);
    /* Points into the ring, not at a copy, hence the check at the top when a slot is used again. */
    if (iClassID & NOTIFY_BIT)
        g_log.pNotifyUser = e;
    UnlockEntries();
    return ERR_OK;
}

/* Called after AddEntry has released the lock, so that backends and subscribers do not run under
   the lock taken for the add. Subscribers get the handle as the caller passed it, so null can
   arrive for the standard logger. */
static void AfterAdd(Logger *pLog, RTS_HANDLE hLog, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID,
                     RTS_I32 iInfoID, const char *pszInfo, va_list *pargList)
{
    if (pLog->lo.iType & LT_DUMP_ALWAYS)
        LogDumpEntries(pLog);
    if (!RTS_HANDLE_IS_BAD(g_log.hEventLogAdd)) {
        /* Lives on the stack, which suffices because the post returns after its callbacks have
           run. */
        EVTPARAM_CmpLogAdd p = { hLog, cmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList };
        EventPost2(g_log.hEventLogAdd, 1, 2, &p);
    }
}

RTS_RESULT LogAddArg(RTS_HANDLE hLog, CMPID CmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                     const char *pszInfo, va_list *pargList)
{
    if (!PoolOk()) {
        AddEarly(CmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
        return ERR_OK;
    }
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    /* Tested before the filter, so a disabled logger raises no user notification either. */
    if (!pLog->lo.bEnable)
        return ERR_FAILED;
    /* The notification bit asks for the user, it does not pass the class filter. */
    if ((pLog->lo.iFilter & iClassID & ~NOTIFY_BIT) == 0) {
        if (iClassID & NOTIFY_BIT) {
            /* A refused entry that asks for the user is kept outside the ring. There is one such
               record, so a later one replaces it. The caller still gets ERR_PARAMETER. */
            LogEntry *n = &g_log.logNotifyUser;
            memset(n, 0, sizeof *n);
            n->CmpId = CmpId;
            n->iClassID = (RTS_UI32)iClassID;
            n->iErrorID = iErrorID;
            n->iInfoID = (RTS_UI32)iInfoID;
            Format(n->szInfo, sizeof n->szInfo, pszInfo, pargList);
            g_log.pNotifyUser = n;
        }
        return ERR_PARAMETER;
    }
    RTS_RESULT r = AddEntry(pLog, CmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
    if (r != ERR_OK)
        return r;
    AfterAdd(pLog, hLog, CmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
    return ERR_OK;
}

RTS_RESULT LogSink(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                   const char *pszInfo, va_list *pargList)
{
    return LogAddArg(hLogger, cmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
}

RTS_RESULT LogAdd3Arg(LogFilter filter, RTS_I32 iClassID, RTS_UI32 iMask, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                      const char *pszInfo, va_list *pargList)
{
    /* Warnings, errors and exceptions pass whatever the filter says. Other classes need a bit in
       iClassFilter and, unless iMask is 0, also a common bit in the mask. The logger's own iFilter
       is not asked. */
    int write = (iClassID & (LOG_WARNING | LOG_ERROR | LOG_EXCEPTION)) != 0
                || (((RTS_UI32)iClassID & filter.iClassFilter) != 0 && (iMask == 0 || (iMask & filter.iMask) != 0));
    /* An entry that is filtered out counts as success here, whereas LogAddArg reports
       ERR_PARAMETER. */
    if (!write)
        return ERR_OK;
    /* This path does not use the early ring: without a pool the entry is refused. */
    if (!PoolOk())
        return ERR_PARAMETER;
    Logger *pLog = LogByHandle(filter.hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    if (!pLog->lo.bEnable)
        return ERR_FAILED;
    RTS_RESULT r = AddEntry(pLog, filter.CmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
    if (r != ERR_OK)
        return r;
    AfterAdd(pLog, filter.hLog, filter.CmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
    return ERR_OK;
}

RTS_RESULT LogAdd3(LogFilter filter, RTS_I32 iClassID, RTS_UI32 iMask, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                   const char *pszInfo, ...)
{
    va_list args;
    va_start(args, pszInfo);
    RTS_RESULT r = LogAdd3Arg(filter, iClassID, iMask, iErrorID, iInfoID, pszInfo, &args);
    va_end(args);
    return r;
}

RTS_RESULT LogAdd2Arg(LogFilter filter, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                      const char *pszInfo, va_list *pargList)
{
    /* A mask of 0 switches the mask test off, so just the class decides. */
    return LogAdd3Arg(filter, iClassID, 0, iErrorID, iInfoID, pszInfo, pargList);
}

RTS_RESULT LogAdd2(LogFilter filter, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID, const char *pszInfo,
                   ...)
{
    va_list args;
    va_start(args, pszInfo);
    RTS_RESULT r = LogAdd3Arg(filter, iClassID, 0, iErrorID, iInfoID, pszInfo, &args);
    va_end(args);
    return r;
}

/* ---- loggers ---- */

RTS_HANDLE LogOpen(const char *pszName, RTS_RESULT *pResult)
{
    if (pszName == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    Logger *first = First();
    /* An empty name and the standard name both give the first logger, even if the settings have
       renamed it. This relies on the standard logger being created first and later ones being
       appended. */
    if (first != NULL && (pszName[0] == '\0' || strcmp(pszName, LOG_STD_LOGGER_NAME) == 0)) {
        SetResult(pResult, ERR_OK);
        return first;
    }
    for (Logger *p = first; p != NULL; p = Next(p)) {
        if (strcmp(p->lo.szName, pszName) == 0) {
            SetResult(pResult, ERR_OK);
            return p;
        }
    }
    SetResult(pResult, ERR_FAILED);
    return RTS_INVALID_HANDLE;
}

static void TakeOverEarlyRing(Logger *pLog)
{
    /* The early ring is used in place, not copied, so the entries written so far stay where they
       are. Code that frees a ring must therefore compare it with stdLogEntries first. */
    pLog->pLog = g_log.stdLogEntries;
    if (pLog->lo.iMaxEntries > LOG_STD_MAX_ENTRIES)
        pLog->lo.iMaxEntries = LOG_STD_MAX_ENTRIES;
    /* With 5 early entries and room for more, writing goes on at slot 5 and reading starts at slot
       0. With none, -1 marks the ring as empty. */
    pLog->iIndex = g_log.iStdLogEntries % pLog->lo.iMaxEntries;
    pLog->iFirstIndex = g_log.iStdLogEntries > 0 ? 0 : -1;
    /* The early entries carry no time of their own, so they get the time of the takeover. */
    for (RTS_I32 i = 0; i < g_log.iStdLogEntries && i < pLog->lo.iMaxEntries; ++i)
        GetTimestamp(pLog, &pLog->pLog[i].tTimestamp);
}

RTS_HANDLE LogCreate(const LogOptions *pOptions, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pOptions == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    /* A name that exists already gives the existing logger with ERR_OK; the options passed in are
       then ignored. */
    RTS_HANDLE h = LogOpen(pOptions->szName, &r);
    if (r == ERR_OK) {
        SetResult(pResult, ERR_OK);
        return h;
    }
    if (!PoolOk()) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return RTS_INVALID_HANDLE;
    }
    Logger *pLog = MemPoolGetBlock2(g_log.hLoggerPool, 1, LOG_CMP_NAME, &r);
    if (pLog == NULL) {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    memset(pLog, 0, sizeof *pLog);
    pLog->lo = *pOptions;
    pLog->lo.szName[sizeof pLog->lo.szName - 1] = '\0';
    /* The struct copy above took over the caller's pointer. It is replaced by a copy of the text
       that the logger owns and LogDelete frees. If that allocation fails, the logger goes on
       without a path. */
    pLog->lo.pszPath = NULL;
    pLog->iFirstIndex = -1;
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i)
        pLog->tLogItf[i].iLastDumpedIndex = -1;
    if (pOptions->pszPath != NULL) {
        size_t n = strlen(pOptions->pszPath) + 1;
        pLog->lo.pszPath = SysMemAllocData(LOG_CMP_NAME, n, &r);
        if (pLog->lo.pszPath != NULL)
            memcpy(pLog->lo.pszPath, pOptions->pszPath, n);
    }
    /* The standard logger gets the early ring, other loggers an allocated one. With iMaxEntries
       below 1 there is no ring, and adding returns ERR_NOMEMORY. */
    if (strcmp(pLog->lo.szName, LOG_STD_LOGGER_NAME) == 0 && pLog->lo.iMaxEntries >= 1) {
        TakeOverEarlyRing(pLog);
    } else if (pLog->lo.iMaxEntries >= 1) {
        pLog->pLog = SysMemAllocData(LOG_CMP_NAME, sizeof(LogEntry) * (size_t)pLog->lo.iMaxEntries, &r);
        if (pLog->pLog == NULL) {
            /* The block is not in the used list yet, so undoing the path and returning the block
               is enough. */
            if (pLog->lo.pszPath != NULL)
                SysMemFreeData(LOG_CMP_NAME, pLog->lo.pszPath);
            MemPoolPutBlock(pLog);
            SetResult(pResult, ERR_NOMEMORY);
            return RTS_INVALID_HANDLE;
        }
    }
    pLog->ulStartTimestamp = SysTimeRtcGet(NULL);
    /* Linked last, so that a walk over the loggers does not meet a half-built one. Appending keeps
       the standard logger first, as LogOpen expects. */
    MemPoolAppendUsedBlock(pLog);
    SetResult(pResult, ERR_OK);
    return pLog;
}

RTS_RESULT LogClose(RTS_HANDLE hLog)
{
    /* Opens are not counted, so closing has nothing to undo. The logger lives until LogDelete. */
    return hLog == RTS_INVALID_HANDLE ? ERR_PARAMETER : ERR_OK;
}

RTS_RESULT LogDelete(RTS_HANDLE hLog)
{
    Logger *pLog = LogByHandle(hLog);
    LockEntries();
    /* Searched in the pool under the lock, so a handle whose logger is already unlinked is
       refused. */
    if (pLog == NULL || !IsLogger(pLog)) {
        UnlockEntries();
        return ERR_PARAMETER;
    }
    pLog->lo.bEnable = 0;
    /* Unlinked under the lock that the communication cycle's dump walks under: no dump reaches
       the logger once it is being taken apart. */
    MemPoolRemoveUsedBlock(pLog);
    UnlockEntries();
    /* Must come before the ring is freed and the backends are released, since the dump needs both. */
    if (pLog->lo.iType & LT_DUMP_ON_CLOSE)
        LogDumpEntries(pLog);
    if (pLog->lo.pszPath != NULL)
        SysMemFreeData(LOG_CMP_NAME, pLog->lo.pszPath);
    /* The early ring is part of g_log and was not allocated. */
    if (pLog->pLog != NULL && pLog->pLog != g_log.stdLogEntries)
        SysMemFreeData(LOG_CMP_NAME, pLog->pLog);
    for (int i = 0; i < LOG_BACKEND_SLOTS; ++i)
        if (pLog->tLogItf[i].ClassId != 0)
            LogUnregisterBackend(pLog, pLog->tLogItf[i].ClassId);
    /* A notification that points into this ring ends with it. One held in logNotifyUser lies
       outside the range and stays pending. */
    if (g_log.pNotifyUser != NULL && pLog->pLog != NULL && g_log.pNotifyUser >= pLog->pLog
        && g_log.pNotifyUser < pLog->pLog + pLog->lo.iMaxEntries)
        g_log.pNotifyUser = NULL;
    memset(pLog, 0, sizeof *pLog);
    MemPoolPutBlock(pLog);
    /* From here a null handle finds no logger until LogHookInitSystem2 creates the standard one
       again. */
    if ((RTS_HANDLE)pLog == g_log.hStdLogger)
        g_log.hStdLogger = RTS_INVALID_HANDLE;
    return ERR_OK;
}

/* Hands out the live options, not a copy: a change through the pointer takes effect at once, and
   the pointer is valid until LogDelete. */
RTS_RESULT LogGetOptions(RTS_HANDLE hLog, LogOptions **ppOptions)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL || ppOptions == NULL)
        return ERR_PARAMETER;
    *ppOptions = &pLog->lo;
    return ERR_OK;
}

RTS_RESULT LogEnable(RTS_HANDLE hLog)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    /* LT_NO_DISABLE fixes the state both ways: LogEnable fails on such a logger just as LogDisable
       does. */
    if (pLog->lo.iType & LT_NO_DISABLE)
        return ERR_FAILED;
    pLog->lo.bEnable = 1;
    return ERR_OK;
}

RTS_RESULT LogDisable(RTS_HANDLE hLog)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    if (pLog->lo.iType & LT_NO_DISABLE)
        return ERR_FAILED;
    pLog->lo.bEnable = 0;
    return ERR_OK;
}

RTS_RESULT LogSetFilter(RTS_HANDLE hLog, RTS_I32 iFilter)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    /* Works on later LogAddArg calls. A LogFilter fetched earlier keeps the class filter it was
       given. */
    pLog->lo.iFilter = iFilter;
    return ERR_OK;
}

RTS_I32 LogGetFilter(RTS_HANDLE hLog)
{
    Logger *pLog = LogByHandle(hLog);
    return pLog != NULL ? pLog->lo.iFilter : 0;
}

LogFilter LogGetFilter2(RTS_HANDLE hLog, CMPID cmpId, RTS_RESULT *pResult)
{
    /* On a bad handle the class filter stays 0, which still lets warnings, errors and exceptions
       through in LogAdd3Arg. */
    LogFilter f = { hLog, cmpId, 0, 0x7FFFFFFF };
    char name[32];
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return f;
    }
    /* A wider logger filter is cut down, so the additional classes must be asked for per component
       in the settings. */
    f.iClassFilter = (RTS_UI32)pLog->lo.iFilter & STD_FILTER;
    SetResult(pResult, ERR_OK);
    if (cmpId != 0 && CMGetCmpName(cmpId, name, (int)sizeof name) == ERR_OK) {
        char key[80];
        RTS_I32 v;
        snprintf(key, sizeof key, "%s.%s", name, "Filter");
        /* The key is the component name followed by ".Filter" or ".Mask", and the value found so
           far is the default. */
        SettgGetIntValue(LOG_CMP_NAME, key, &v, (RTS_I32)f.iClassFilter, 0);
        f.iClassFilter = (RTS_UI32)v;
        snprintf(key, sizeof key, "%s.%s", name, "Mask");
        SettgGetIntValue(LOG_CMP_NAME, key, &v, (RTS_I32)f.iMask, 0);
        f.iMask = (RTS_UI32)v;
        /* With a logger filter of 0xFFFFFFFF and no setting, the component is left with 0x1002F,
           so a hint tells the user which key opens the rest. */
        if (f.iClassFilter < (RTS_UI32)pLog->lo.iFilter)
            LogAdd(pLog, CMPID_CmpLog, LOG_DEBUG, 0, 0,
                   "Component <%s> could log more info with additional setting %s.%s=0xFFFFFFFF!", name, name,
                   "Filter");
    }
    return f;
}

RTS_RESULT LogGetName(RTS_HANDLE hLog, char *pszLoggerName, RTS_I32 nMaxLen)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL || pszLoggerName == NULL || nMaxLen <= 0)
        return ERR_PARAMETER;
    return CMUtlSafeStrCpy(pszLoggerName, (RTS_SIZE)nMaxLen, pLog->lo.szName);
}

RTS_HANDLE LogGetFirstLogger(RTS_RESULT *pResult)
{
    if (!PoolOk()) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return RTS_INVALID_HANDLE;
    }
    MemPoolLock(g_log.hLoggerPool);
    Logger *p = First();
    MemPoolUnlock(g_log.hLoggerPool);
    SetResult(pResult, p != NULL ? ERR_OK : ERR_PARAMETER);
    return p != NULL ? (RTS_HANDLE)p : RTS_INVALID_HANDLE;
}

RTS_HANDLE LogGetNextLogger(RTS_HANDLE hLogger, RTS_RESULT *pResult)
{
    if (!PoolOk()) {
        SetResult(pResult, ERR_NOTINITIALIZED);
        return RTS_INVALID_HANDLE;
    }
    if (RTS_HANDLE_IS_BAD(hLogger)) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    MemPoolLock(g_log.hLoggerPool);
    /* The handle is looked up in the pool before it is followed, with the pool locked across both
       steps. An unknown handle gives ERR_PARAMETER, the end of the list ERR_NO_OBJECT. */
    Logger *p = IsLogger(hLogger) ? Next((Logger *)hLogger) : NULL;
    RTS_RESULT r = IsLogger(hLogger) ? (p != NULL ? ERR_OK : ERR_NO_OBJECT) : ERR_PARAMETER;
    MemPoolUnlock(g_log.hLoggerPool);
    SetResult(pResult, r);
    return p != NULL ? (RTS_HANDLE)p : RTS_INVALID_HANDLE;
}

/* ---- reading ---- */

RTS_I32 LogGetFirstEntry(RTS_HANDLE hLog, LogEntry *pLogEntry, RTS_RESULT *pResult)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL || pLogEntry == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return -1;
    }
    if (pLog->pLog == NULL) {
        SetResult(pResult, ERR_NOMEMORY);
        return -1;
    }
    if (pLog->iFirstIndex < 0) {
        SetResult(pResult, ERR_END_OF_OBJECT);
        return -1;
    }
    /* The slot number doubles as the entry handle, which LogGetNextEntry takes to go on. */
    RTS_I32 slot = pLog->iFirstIndex % pLog->lo.iMaxEntries;
    *pLogEntry = pLog->pLog[slot];
    SetResult(pResult, ERR_OK);
    return slot;
}

RTS_I32 LogGetNextEntry(RTS_HANDLE hLog, RTS_I32 hEntry, LogEntry *pLogEntry, RTS_RESULT *pResult)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL || pLogEntry == NULL || pLog->pLog == NULL || hEntry < 0 || hEntry >= pLog->lo.iMaxEntries) {
        SetResult(pResult, ERR_PARAMETER);
        return -1;
    }
    RTS_I32 slot = (hEntry + 1) % pLog->lo.iMaxEntries;
    /* The walk ends at the next slot to write. After 4 entries in a ring of 3, iFirstIndex and
       iIndex are both 1: the first call reads slot 1, the next ones slots 2 and 0, and the step
       back to 1 reports the end. */
    if (slot == pLog->iIndex) {
        SetResult(pResult, ERR_END_OF_OBJECT);
        return -1;
    }
    *pLogEntry = pLog->pLog[slot];
    SetResult(pResult, ERR_OK);
    return slot;
}

/* Addresses the slot directly, whatever its age; LogGetEntryByIndex counts from the oldest entry
   instead. */
RTS_RESULT LogGetEntry(RTS_HANDLE hLog, RTS_I32 hEntry, LogEntry *pLogEntry)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL || pLogEntry == NULL || pLog->pLog == NULL || hEntry < 0 || hEntry >= pLog->lo.iMaxEntries)
        return ERR_PARAMETER;
    *pLogEntry = pLog->pLog[hEntry];
    return ERR_OK;
}

RTS_I32 LogGetEntryByIndex(RTS_HANDLE hLog, RTS_I32 iIndex, LogEntry *pLogEntry, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    RTS_I32 h = LogGetFirstEntry(hLog, pLogEntry, &r);
    /* Index 0 is the oldest entry, and a negative index gives the same. Past the newest entry the
       loop stops with the end result, and the return value is -1. */
    for (RTS_I32 i = 0; i < iIndex && r == ERR_OK; ++i)
        h = LogGetNextEntry(hLog, h, pLogEntry, &r);
    SetResult(pResult, r);
    return r == ERR_OK ? h : -1;
}

RTS_I32 LogGetEntryByQueueIndex(RTS_HANDLE hLog, RTS_I32 iQueueIndex, LogEntry *pLogEntry, RTS_RESULT *pResult)
{
    if (iQueueIndex < 0)
        return LogGetFirstEntry(hLog, pLogEntry, pResult);
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL || pLogEntry == NULL || pLog->pLog == NULL || iQueueIndex >= pLog->lo.iMaxEntries) {
        SetResult(pResult, ERR_PARAMETER);
        return -1;
    }
    *pLogEntry = pLog->pLog[iQueueIndex];
    /* Returns the slot to ask for next, not the one just read. The newest entry is therefore
       copied along with ERR_END_OF_OBJECT and -1: with iIndex 3, asking for slot 2 still fills
       pLogEntry. */
    RTS_I32 next = (iQueueIndex + 1) % pLog->lo.iMaxEntries;
    if (next == pLog->iIndex) {
        SetResult(pResult, ERR_END_OF_OBJECT);
        return -1;
    }
    SetResult(pResult, ERR_OK);
    return next;
}

RTS_RESULT LogGetUserNotify(LogEntry **ppLogEntryUserNotify)
{
    if (ppLogEntryUserNotify == NULL)
        return ERR_PARAMETER;
    LogEntry *e = g_log.pNotifyUser;
    if (e == NULL)
        return ERR_NO_OBJECT;
    /* Each notification is handed out once; a second call finds none. The pointer leads into a
       ring or to logNotifyUser, both of which later entries may overwrite, so the caller should
       copy what it needs soon. */
    g_log.pNotifyUser = NULL;
    *ppLogEntryUserNotify = e;
    return ERR_OK;
}

RTS_I32 LogConvertTimestamp(RTS_HANDLE hLog, LogTimestamp tTimestamp, struct tagRTS_SYSTIMEDATE *pDate,
                            RTS_RESULT *pResult)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    if (pDate != NULL)
        memset(pDate, 0, sizeof *pDate);
    RTS_I32 t = pLog->lo.iType;
    /* The return value names the kind of timestamp the logger uses. Just the two clock kinds can
       become a date; for the others pDate stays zeroed and the result is ERR_NOT_SUPPORTED, but
       the kind is still returned. */
    if (t & LT_TIMESTAMP_RTC) {
        SetResult(pResult, SysTimeRtcConvertUtcToDate(tTimestamp.ulTs, pDate));
        return LT_TIMESTAMP_RTC;
    }
    if (t & LT_TIMESTAMP_RTC_HIGHRES) {
        SetResult(pResult, SysTimeRtcConvertHighResToDate(&tTimestamp.ullTs, pDate));
        return LT_TIMESTAMP_RTC_HIGHRES;
    }
    SetResult(pResult, ERR_NOT_SUPPORTED);
    if (t & LT_TIMESTAMP_MS)
        return LT_TIMESTAMP_MS;
    if (t & LT_TIMESTAMP_US)
        return LT_TIMESTAMP_US;
    if (t & LT_TIMESTAMP_NS)
        return LT_TIMESTAMP_NS;
    return 0;
}

RTS_RESULT LogDumpOptions(RTS_HANDLE hLog)
{
    Logger *pLog = LogByHandle(hLog);
    if (pLog == NULL)
        return ERR_PARAMETER;
    const LogOptions *o = &pLog->lo;
    RTS_I32 t = o->iType;
/* The options are written as entries into the logger itself, one line each. They take up ring
   slots and are subject to its filter, so without LOG_INFO in it nothing appears although ERR_OK
   is returned. */
#define DUMP(...) LogAdd(pLog, CMPID_CmpLog, LOG_INFO, 0, 0, __VA_ARGS__)
    DUMP("<logoptions>");
    DUMP("<bEnable>%d</bEnable>", (int)o->bEnable);
    if (t & LT_NORMAL)
        DUMP("<type>normal</type>");
    else if (t & LT_HIGHSPEED)
        DUMP("<type>highspeed</type>");
    else if (t & LT_SAFE)
        DUMP("<type>safe</type>");
    if (t & LT_TIMESTAMP_RTC)
        DUMP("<timestamp>rtc</timestamp>");
    else if (t & LT_TIMESTAMP_RTC_HIGHRES)
        DUMP("<timestamp>rtc high resolution</timestamp>");
    else if (t & LT_TIMESTAMP_MS)
        DUMP("<timestamp>milliseconds</timestamp>");
    else if (t & LT_TIMESTAMP_US)
        DUMP("<timestamp>microseconds</timestamp>");
    else if (t & LT_TIMESTAMP_NS)
        DUMP("<timestamp>nanoseconds</timestamp>");
    DUMP((t & LT_NO_DISABLE) ? "<disableable>0</disableable>" : "<disableable>1</disableable>");
    if (t & LT_DUMP_ALWAYS)
        DUMP("<dump>always</dump>");
    else if (t & LT_DUMP_ON_CLOSE)
        DUMP("<dump>on close</dump>");
    else if (t & LT_DUMP_ON_REQUEST)
        DUMP("<dump>on request</dump>");
    DUMP("<Filter>0x%08x</Filter>", (unsigned)o->iFilter);
    DUMP("<MaxEntries>%d</MaxEntries>", (int)o->iMaxEntries);
    DUMP("<MaxFiles>%d</MaxFiles>", (int)o->iMaxFiles);
    DUMP("<MaxFileSize>%d</MaxFileSize>", (int)o->iMaxFileSize);
    DUMP("</logoptions>");
#undef DUMP
    return ERR_OK;
}

/* ---- settings ---- */

static void LoggerKey(char *pszOut, size_t size, int i, const char *pszWord)
{
    /* Builds keys such as "Logger.2.Filter". */
    snprintf(pszOut, size, "%s.%d.%s", "Logger", i, pszWord);
}

static RTS_RESULT ReadSettings(Logger *pLog)
{
    char key[64];
    char name[32];
    for (int i = 0;; ++i) {
        /* Set anew in each round, because the call gets its address and may change it. */
        RTS_I32 len = (RTS_I32)sizeof name;
        LoggerKey(key, sizeof key, i, "Name");
        if (SettgGetStringValue(LOG_CMP_NAME, key, name, &len, "", 0) != ERR_OK)
            return ERR_FAILED;
        if (strcmp(name, pLog->lo.szName) != 0)
            continue;
        LogOptions before = pLog->lo;
        /* words and fields run in parallel: the key at one position fills the field at the same
           position, so both must be extended together. */
        static const char *const words[] = { "Enable", "Filter", "Type", "MaxEntries", "MaxFileSize", "MaxFiles" };
        RTS_I32 *fields[] = { &pLog->lo.bEnable, &pLog->lo.iFilter, &pLog->lo.iType, &pLog->lo.iMaxEntries,
                              &pLog->lo.iMaxFileSize, &pLog->lo.iMaxFiles };
        for (size_t w = 0; w < sizeof words / sizeof words[0]; ++w) {
            LoggerKey(key, sizeof key, i, words[w]);
            /* The current value is the default, so a missing key leaves the field as it is. */
            SettgGetIntValue(LOG_CMP_NAME, key, fields[w], *fields[w], 0);
        }
        /* Keeps the size between 1 and 100000. The ring indices are taken modulo this number, so 0
           must not get through. */
        if (pLog->lo.iMaxEntries < 1)
            pLog->lo.iMaxEntries = 1;
        if (pLog->lo.iMaxEntries > 100000)
            pLog->lo.iMaxEntries = 100000;
        /* 22 tells CreateLoggersFromSettings that the settings changed nothing, so the ring can
           stay as it is. */
        RTS_RESULT r = memcmp(&before, &pLog->lo, sizeof before) == 0 ? 22 : ERR_OK;
        for (int j = 0;; ++j) {
            RTS_I32 cls;
            snprintf(key, sizeof key, "%s.%d.%s.%d.%s", "Logger", i, "Backend", j, "ClassId");
            if (SettgGetIntValue(LOG_CMP_NAME, key, &cls, 0, 0) != ERR_OK)
                break;
            LogRegisterBackend(pLog, (CLASSID)cls);
        }
        return r;
    }
}

/* Grows the ring to the configured size; a smaller size uses part of the ring it has. */
static void ApplyRingSize(Logger *pLog, RTS_I32 oldMax)
{
    RTS_RESULT r;
    if (pLog->lo.iMaxEntries <= oldMax) {
        LockEntries();
        /* The indices must lie inside the smaller ring: with a new size of 5, an iIndex of 7
           becomes 2. */
        pLog->iIndex %= pLog->lo.iMaxEntries;
        if (pLog->iFirstIndex >= 0)
            pLog->iFirstIndex %= pLog->lo.iMaxEntries;
        UnlockEntries();
        return;
    }
    LogEntry *ring = SysMemAllocData(LOG_CMP_NAME, sizeof(LogEntry) * (size_t)pLog->lo.iMaxEntries, &r);
    if (ring == NULL) {
        /* ReadSettings has already stored the larger size, so it is taken back; otherwise the
           indices would run past the old ring. */
        pLog->lo.iMaxEntries = oldMax;
        LogAdd(pLog, CMPID_CmpLog, LOG_ERROR, 0, 0, "Could not allocate new log buffer, the old settings are used!");
        return;
    }
    LockEntries();
    if (pLog->pLog != NULL) {
        /* Each entry keeps its slot number, so iIndex and iFirstIndex stay valid. */
        memcpy(ring, pLog->pLog, sizeof(LogEntry) * (size_t)oldMax);
        if (pLog->pLog != g_log.stdLogEntries)
            SysMemFreeData(LOG_CMP_NAME, pLog->pLog);
    }
    pLog->pLog = ring;
    UnlockEntries();
}

static RTS_RESULT CreateLoggersFromSettings(void)
{
    char key[64];
    char name[32];
    for (int i = 0;; ++i) {
        RTS_I32 len = (RTS_I32)sizeof name;
        RTS_RESULT r;
        LoggerKey(key, sizeof key, i, "Name");
        if (SettgGetStringValue(LOG_CMP_NAME, key, name, &len, "", 0) != ERR_OK)
            return ERR_OK;
        if (i == 0) {
            /* The first name in the settings belongs to the standard logger. It is renamed before
               the search below, so the search finds it and no second logger is created for it. */
            Logger *std = LogOpen(LOG_STD_LOGGER_NAME, NULL);
            if (!RTS_HANDLE_IS_BAD(std) && strcmp(std->lo.szName, name) != 0)
                CMUtlSafeStrCpy(std->lo.szName, sizeof std->lo.szName, name);
        }
        Logger *pLog = NULL;
        for (Logger *p = First(); p != NULL; p = Next(p))
            if (strcmp(p->lo.szName, name) == 0)
                pLog = p;
        if (pLog == NULL) {
            Logger *std = LogByHandle(NULL);
            if (std == NULL)
                return ERR_FAILED;
            /* A logger known just from the settings starts with the options of the standard
               logger, but without its path; ReadSettings then puts its own values on top. */
            LogOptions o = std->lo;
            o.pszPath = NULL;
            CMUtlSafeStrCpy(o.szName, sizeof o.szName, name);
            pLog = LogCreate(&o, &r);
            if (RTS_HANDLE_IS_BAD(pLog))
                return ERR_FAILED;
        }
        /* Must be read before ReadSettings overwrites it; ApplyRingSize needs the old size to
           choose between shrinking and growing. */
        RTS_I32 oldMax = pLog->lo.iMaxEntries;
        if (ReadSettings(pLog) != 22)
            ApplyRingSize(pLog, oldMax);
    }
}

/* ---- hooks ---- */

RTS_RESULT LogHookInitSystem2(void)
{
    RTS_RESULT r = ERR_OK;
    /* Pool and standard logger are created if missing, so running the hook again does not make a
       second set. */
    if (!PoolOk()) {
        g_log.hLoggerPool =
            MemPoolCreateStatic(sizeof(Logger), sizeof g_log.loggerBuffer, &g_log.loggerBuffer, &r);
        if (!PoolOk())
            return r != ERR_OK ? r : ERR_NOMEMORY;
    }
    if (RTS_HANDLE_IS_BAD(g_log.hStdLogger)) {
        LogOptions o;
        memset(&o, 0, sizeof o);
        CMUtlSafeStrCpy(o.szName, sizeof o.szName, LOG_STD_LOGGER_NAME);
        o.bEnable = 1;
        o.iType = STD_TYPE;
        o.iFilter = STD_FILTER;
        o.iMaxEntries = LOG_STD_MAX_ENTRIES;
        o.iMaxFileSize = 100000;
        o.iMaxFiles = 3;
        /* Created before the settings are read, since the loggers from the settings take their
           options from it. */
        g_log.hStdLogger = LogCreate(&o, &r);
        if (RTS_HANDLE_IS_BAD(g_log.hStdLogger))
            return r;
    }
    r = CreateLoggersFromSettings();
    Logger *std = LogByHandle(NULL);
    /* The default backend is used if the settings registered none for the standard logger. */
    if (std != NULL && std->iRegInterfaces == 0)
        LogRegisterBackend(std, LOG_CLASS_DEFAULT_BACKEND);
    return r;
}

RTS_RESULT LogHookInit2(void)
{
    RTS_RESULT r;
    /* Creates the backends that were just noted until now. Setting bBackendsAllowed at the end
       makes later registrations create theirs at once. */
    LogCreateBackends(RTS_INVALID_HANDLE);
    g_log.hEventLogAdd = EventCreate(EVT_LogAdd, CMPID_CmpLog, &r);
    /* A failed event or lock does not stop the start: LockEntries and AfterAdd test their handles
       and leave the step out. */
    g_log.hLock = CMLockCreate(&r);
    g_log.bBackendsAllowed = 1;
    return ERR_OK;
}

void LogHookExit3(void)
{
    RTS_HANDLE h = g_log.hLock;
    /* Cleared before the delete, so that LockEntries turns into a no-op and does not enter a
       deleted lock. */
    g_log.hLock = RTS_INVALID_HANDLE;
    if (!RTS_HANDLE_IS_BAD(h))
        CMLockDelete(h);
    Logger *first = First();
    if (first != NULL) {
        /* The first logger stops relying on the cycle, and each further entry is dumped as it is
           added. Clearing the cyclic bit also lifts the limit of four entries per pass in
           DumpSlot, so a backlog can go out in one dump. */
        first->lo.iType &= ~(LT_DUMP_CYCLIC | LT_DUMP_ON_CLOSE | LT_DUMP_ON_REQUEST);
        first->lo.iType |= LT_DUMP_ALWAYS;
    }
}

void LogHookExit2(void)
{
    RTS_HANDLE h = g_log.hEventLogAdd;
    /* Cleared first, so that entries added during the delete are not posted any more. */
    g_log.hEventLogAdd = RTS_INVALID_HANDLE;
    if (!RTS_HANDLE_IS_BAD(h))
        EventDelete(h);
}

void LogHookExitSystem(void)
{
    Logger *p;
    /* The last dump, while rings and backends still exist. */
    LogDumpAll(LT_DUMP_ALWAYS | LT_DUMP_ON_CLOSE);
    /* LogDelete takes the logger out of the used list, so the next First gives another one and the
       loop ends. */
    while ((p = First()) != NULL)
        LogDelete(p);
    /* The early ring served as the standard logger's ring and starts empty again. Once the pool
       handle is invalid, LogAddArg writes there. */
    g_log.iStdLogEntries = 0;
    g_log.hStdLogger = RTS_INVALID_HANDLE;
    g_log.bBackendsAllowed = 0;
    g_log.pNotifyUser = NULL;
    RTS_HANDLE pool = g_log.hLoggerPool;
    g_log.hLoggerPool = RTS_INVALID_HANDLE;
    if (!RTS_HANDLE_IS_BAD(pool))
        MemPoolDelete(pool, LOG_CMP_NAME);
}
