/* CmpSettings.c: the component frame and its events. */
#include "CmpSettings.h"
#include "SettingsBackend.h"

#include "CmpEventMgr.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static int ImportFunctions(void);
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpSettings, CMPID_CmpSettings, 0x0305110A)

/* Events other components may register on; nothing in the system posts them. */
static RTS_HANDLE s_hEventReadSetting = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hEventWriteSetting = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hEventReadSettings = RTS_INVALID_HANDLE;

static int ImportFunctions(void)
{
    return ERR_OK;
}

/* Runs before any hook. Setting the three handles to the invalid value lets DeleteEvents run even
   when CreateEvents never did, and the file component gets its settings calls here, ahead of
   CH_INIT. */
static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    s_hEventReadSetting = s_hEventWriteSetting = s_hEventReadSettings = RTS_INVALID_HANDLE;
    SettgOfferToFiles();
    return 0;
}

static void CreateEvents(void)
{
    RTS_RESULT r;
    EventOptions o = { 0xFFFFFFFFu, 1 };
    s_hEventReadSettings = EventCreate3(0x10003, CMPID_CmpSettings, &o, &r);
    s_hEventWriteSetting = EventCreate3(0x10002, CMPID_CmpSettings, &o, &r);
    s_hEventReadSetting = EventCreate3(0x10001, CMPID_CmpSettings, &o, &r);
}

static void DeleteEvents(void)
{
    /* The array holds the addresses of the statics, so the loop can reset each one after deleting
       it and a second run finds nothing left to delete. */
    RTS_HANDLE *events[] = { &s_hEventReadSettings, &s_hEventWriteSetting, &s_hEventReadSetting };
    for (size_t i = 0; i < sizeof events / sizeof events[0]; ++i) {
        if (!RTS_HANDLE_IS_BAD(*events[i]))
            EventDelete(*events[i]);
        *events[i] = RTS_INVALID_HANDLE;
    }
}

static void WarnSplitDatabases(void)
{
    RTS_I32 split = 0;
    /* Two sections are asked in turn. The value from the first read is the default of the second,
       so CmpSettings wins when it has the key, and otherwise the ComponentManager value stands. */
    SettgGetIntValue("ComponentManager", "CmpSettings.SplitDatabases", &split, 0, 0);
    SettgGetIntValue("CmpSettings", "SplitDatabases", &split, split, 0);
    if (split != 0)
        LogAdd(NULL, CMPID_CmpSettings, LOG_WARNING, 0, 0, "Setting SplitDatabases is no longer supported.");
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    switch (ulHook) {
    case CH_INIT:
        /* The backend sees CH_INIT here because this case returns directly; the other hooks reach
           it through the call at the end of the function. */
        SettgBeHookFunction(ulHook, ulParam1, ulParam2);
        return (RTS_RESULT)ImportFunctions();
    case CH_INIT2:
        CreateEvents();
        break;
    case CH_INIT3:
        WarnSplitDatabases();
        break;
    case CH_EXIT2:
        DeleteEvents();
        break;
    case CH_EXIT_SYSTEM:
        /* The result is dropped: with no file pool the backend answers ERR_NOTINITIALIZED, which
           must not fail the shutdown hook. */
        SettgBeExit();
        break;
    default:
        break;
    }
    return SettgBeHookFunction(ulHook, ulParam1, ulParam2);
}

void settgbeginupdate(settgbeginupdate_struct *p)
{
    p->SettgBeginUpdate = SettgBeginUpdate();
}

void settgendupdate(settgendupdate_struct *p)
{
    p->SettgEndUpdate = SettgEndUpdate();
}
