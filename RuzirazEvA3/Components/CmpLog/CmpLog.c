/* CmpLog.c: the component frame, the instance of class 21 and the twins. */
#include "CmpLog.h"
#include "LogInternal.h"

#include <string.h>

/* Connects the logger to the component frame. On entry it resets the logger state and puts its own
   sink in front of the one installed before, so that log calls reach both. The frame's hooks then
   drive the start, the cyclic dump and the shutdown in stages, which the functions of Logger.c and
   LogBackend.c carry out on the shared g_log. The same functions are also offered through one
   static interface object and through twins that unpack a parameter struct. */
static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult);
static RTS_RESULT DeleteInstance(IBase *pBase);
RTS_DEFAULT_IMPORT
RTS_COMPONENT_ENTRY(CmpLog, CMPID_CmpLog, 0x0305110A, LOG_CLASS_INSTANCE)

/* The one instance: IBase, then the logger interface. */
typedef struct {
    /* Callers reach these functions by their position in the struct, so the order must stay. The
       void pointers hold the places of functions that are not offered here, which keeps those
       behind them at their offsets. */
    RTS_HANDLE (*ILogCreate)(const LogOptions *, RTS_RESULT *);
    RTS_HANDLE (*ILogOpen)(const char *, RTS_RESULT *);
    RTS_RESULT (*ILogClose)(RTS_HANDLE);
    RTS_RESULT (*ILogDelete)(RTS_HANDLE);
    RTS_RESULT (*ILogGetOptions)(RTS_HANDLE, LogOptions **);
    RTS_RESULT (*ILogEnable)(RTS_HANDLE);
    RTS_RESULT (*ILogDisable)(RTS_HANDLE);
    RTS_RESULT (*ILogSetFilter)(RTS_HANDLE, RTS_I32);
    RTS_I32 (*ILogGetFilter)(RTS_HANDLE);
    void *ILogGetFilter2;
    RTS_RESULT (*ILogAdd)(RTS_HANDLE, CMPID, RTS_I32, RTS_RESULT, RTS_I32, const char *, ...);
    void *ILogAdd2, *ILogAdd3, *ILogAddArg, *ILogAdd2Arg, *ILogAdd3Arg;
    RTS_RESULT (*ILogDumpAll)(RTS_I32);
    RTS_RESULT (*ILogDumpEntries)(RTS_HANDLE);
    void *rest[14];
} ICmpLogFunctions;

typedef struct {
    IBase *pBase;
    ICmpLogFunctions f;
} ICmpLog;

typedef struct {
    IBase base;
    ICmpLog itf;
    PF_RTS_LOG_SINK pfPrevious;
} CmpLogInstance;

/* Static, so the saved sink outlives a delete of the instance. */
static CmpLogInstance s_instance;

/* Every entry is also handed on to the sink that was there before (a test's
   capture, or the default that prints warnings and errors). */
static RTS_RESULT ChainedSink(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID,
                              RTS_I32 iInfoID, const char *pszInfo, va_list *pargList)
{
    PF_RTS_LOG_SINK prev = s_instance.pfPrevious;
    if (prev != NULL) {
        /* Reading a va_list uses it up. The earlier sink gets a copy, so pargList is still at its
           start when LogSink formats the text. */
        va_list copy;
        va_copy(copy, *pargList);
        prev(hLogger, cmpId, iClassID, iErrorID, iInfoID, pszInfo, &copy);
        va_end(copy);
    }
    /* The caller sees the result of the logger; that of the earlier sink is dropped. */
    return LogSink(hLogger, cmpId, iClassID, iErrorID, iInfoID, pszInfo, pargList);
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    /* Must come before the sink is installed: an entry that arrives through the sink reads the
       pool handle to choose between the early ring and a logger. */
    LogReset();
    PF_RTS_LOG_SINK prev = RtsLogSetSink(ChainedSink);
    /* On a second entry the sink found is ChainedSink itself. Storing it as the previous one would
       make it call itself without end. */
    if (prev != ChainedSink)
        s_instance.pfPrevious = prev;
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    switch (ulHook) {
    case CH_INIT_SYSTEM:
        /* Backends registered from here on are merely noted in their slots; LogHookInit2 creates
           them and lifts the block. */
        g_log.bBackendsAllowed = 0;
        return ERR_OK;
    case CH_INIT_SYSTEM2:
        return LogHookInitSystem2();
    case CH_INIT2:
        return LogHookInit2();
    case CH_COMM_CYCLE:
        /* Reaches loggers that are enabled and have the cyclic bit; the others are dumped on add,
           on close or on request. */
        LogDumpAll(LT_DUMP_CYCLIC);
        return ERR_OK;
    case CH_ON_REGISTER_INSTANCE:
        /* For the instance hooks, the first parameter is the class id and the second the instance
           pointer. */
        LogAddBackend((CLASSID)ulParam1, (IBase *)ulParam2);
        return ERR_OK;
    case CH_ON_UNREGISTER_INSTANCE:
        LogRemoveBackend((CLASSID)ulParam1, (IBase *)ulParam2);
        return ERR_OK;
    case CH_EXIT3:
        /* The shutdown goes in stages: the lock goes first, then the event, and the loggers with
           their pool last, so entries are still taken in between. */
        LogHookExit3();
        return ERR_OK;
    case CH_EXIT2:
        LogHookExit2();
        return ERR_OK;
    case CH_EXIT_SYSTEM:
        LogHookExitSystem();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}

/* Members not named here are null pointers. */
static const ICmpLog s_logItf = {
    .f = {
        .ILogCreate = LogCreate,
        .ILogOpen = LogOpen,
        .ILogDelete = LogDelete,
        .ILogGetOptions = LogGetOptions,
        .ILogEnable = LogEnable,
        .ILogDisable = LogDisable,
        .ILogSetFilter = LogSetFilter,
        .ILogGetFilter = LogGetFilter,
        .ILogAdd = LogAdd,
        .ILogDumpAll = LogDumpAll,
        .ILogDumpEntries = LogDumpEntries,
    },
};

static const RTS_CLASS_ITF s_logItfs[] = {
    RTS_CLASS_ITF(CmpLogInstance, itf, LOG_ITF_CMPLOG, &s_logItf),
};

/* The one instance, handed out again on every create. */
static IBase *AllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult)
{
    (void)pClass;
    (void)pResult;
    return &s_instance.base;
}

/* Nothing is freed, because AllocInstance hands out static storage. */
static RTS_RESULT FreeInstance(const RTS_CLASS *pClass, IBase *pBase)
{
    (void)pClass;
    (void)pBase;
    return ERR_OK;
}

RTS_CLASS_DEFINE(CmpLog, .classId = LOG_CLASS_INSTANCE, RTS_CLASS_ITFS(s_logItfs),
                 .unknownResult = ERR_NOT_SUPPORTED, .nullDeleteResult = ERR_OK, .pfAlloc = AllocInstance,
                 .pfFree = FreeInstance)
RTS_CLASS_INSTANCES(CmpLog)

/* ---- twins ---- */

void logcreate(logcreate_struct *p)
{
    LogOptions o;
    /* LogCreate reports the missing options through pResult and returns the invalid handle. */
    if (p->pOptions == NULL) {
        p->LogCreate = LogCreate(NULL, p->pResult);
        return;
    }
    /* Clears the members that are not copied below, among them pszPath, so a logger created here
       has no path. */
    memset(&o, 0, sizeof o);
    memcpy(o.szName, p->pOptions->szName, sizeof o.szName);
    o.bEnable = p->pOptions->bEnable;
    o.iType = p->pOptions->iType;
    o.iFilter = p->pOptions->iFilter;
    o.iMaxEntries = p->pOptions->iMaxEntries;
    o.iMaxFileSize = p->pOptions->iMaxFileSize;
    o.iMaxFiles = p->pOptions->iMaxFiles;
    p->LogCreate = LogCreate(&o, p->pResult);
}

void logadd2(logadd2_struct *p)
{
    /* The text is passed as an argument to "%s", so a percent sign in it is printed and not read
       as a format. A null text becomes an empty one. */
    p->LogAdd2 = LogAdd(p->hLogger, p->udiCmpID, (RTS_I32)p->udiClassID, p->udiErrorID, (RTS_I32)p->udiInfoID,
                        "%s", p->pszInfo != NULL ? p->pszInfo : "");
}

void logadd(logadd_struct *p)
{
    char info[256];
    /* Copies a fixed 256 bytes and then ends the copy by force, so at most 255 characters are
       logged. The struct has no component id, so the fixed 0x1000 is entered. */
    memcpy(info, p->stInfo, sizeof info);
    info[sizeof info - 1] = '\0';
    p->LogAdd = LogAdd(p->hLogger, 0x1000, p->diClassID, (RTS_RESULT)p->diErrorID, p->diInfoID, "%s", info);
}
