/* Start-up and shutdown of the runtime. */
#include "CMInternal.h"

#include "CMLock.h"
#include "CMUtils.h"
#include "CmpEventMgr.h"
#include "CmpSettings.h"
#include "SysTask.h"
#include "SysTime.h"

#include <stdio.h>
#include <string.h>

CMState g_cm = { .hClassPool = RTS_INVALID_HANDLE,
                 .hInstancePool = RTS_INVALID_HANDLE,
                 .hComponentPool = RTS_INVALID_HANDLE,
                 .hLookupLock = RTS_INVALID_HANDLE };

static const char *const s_systemComponents[] = { "CM", "CmpMemPool", "CmpLog", "CmpSettings", "SysFile" };
static const CMPID s_important[] = { 1, 19, 30, 31, 257, 264, 267 };

/* Start-up options that need tasks; without the task component they count as not given. */
#define CM_TASK_OPTIONS (CM_INIT_HOOKS_TASK | CM_INIT_COMMCYCLE_TASK | CM_EXIT_HOOKS_TASK)

static void Keep(RTS_RESULT *pHeld, RTS_RESULT r)
{
    if (*pHeld == ERR_OK && r != ERR_OK)
        *pHeld = r;
}

static int IsImportant(const COMPONENT_ENTRY *c)
{
    for (size_t i = 0; i < sizeof s_important / sizeof s_important[0]; ++i)
        if (c->Id == s_important[i])
            return 1;
    return 0;
}

static RTS_HANDLE CreatePool(RTS_SIZE blockSize, RTS_SIZE size, void *pMemory, RTS_RESULT *pResult)
{
    return MemPoolCreateStatic(blockSize, size, pMemory, pResult);
}

static RTS_RESULT InitLocals(const StaticComponent *pStatic)
{
    RTS_RESULT r, result = ERR_OK;
    CMLockSetEnabled(0);
    g_cm.pStaticList = pStatic;
    g_cm.options = 0;
    g_cm.bStartupIncomplete = 1;
    g_cm.bHold = 0;
    g_cm.bExit = 0;
    g_cm.currentHook = 0;
    g_cm.cmState = 0;
    g_cm.disablingOperations = 1;
    g_cm.overloadableFunctions = 0;
    g_cm.minimalCommCycleInterval = 250;
    g_cm.commCycleInterval = 10;
    g_cm.bExtraCycleRunning = 0;
    g_cm.nComponents = 0;
    g_cm.nextIecId = 0x8000;
    g_cm.published.pszName = NULL;
    for (int i = 0; i < 7; ++i)
        g_cm.hEvents[i] = RTS_INVALID_HANDLE;
    memset(&g_cm.classBuffer, 0, sizeof g_cm.classBuffer);
    memset(&g_cm.instanceBuffer, 0, sizeof g_cm.instanceBuffer);
    memset(&g_cm.componentBuffer, 0, sizeof g_cm.componentBuffer);
    g_cm.hClassPool = CreatePool(sizeof(ClassEntry), sizeof g_cm.classBuffer, &g_cm.classBuffer, &r);
    Keep(&result, r);
    g_cm.hInstancePool = CreatePool(sizeof(InstanceEntry), sizeof g_cm.instanceBuffer, &g_cm.instanceBuffer, &r);
    Keep(&result, r);
    g_cm.hComponentPool =
        CreatePool(sizeof(COMPONENT_ENTRY), sizeof g_cm.componentBuffer, &g_cm.componentBuffer, &r);
    Keep(&result, r);
    CMLookupInit();
    return result;
}

static int NameIs(const char *pszRow, const char *pszName, const char *pszSuffix)
{
    size_t n = strlen(pszName);
    return strncmp(pszRow, pszName, n) == 0 && strcmp(pszRow + n, pszSuffix) == 0;
}

static RTS_RESULT LoadSystemComponents(void)
{
    RTS_RESULT result = ERR_OK, r;
    for (size_t i = 0; i < sizeof s_systemComponents / sizeof s_systemComponents[0]; ++i) {
        const char *name = s_systemComponents[i];
        if (CMFindLoaded(name) != NULL)
            continue;
        COMPONENT_ENTRY rec;
        CMInitializeComponent(&rec);
        for (const StaticComponent *s = g_cm.pStaticList; s != NULL && s->pszCmpName != NULL && s->pszCmpName[0];
             ++s) {
            if (s->pfCmpEntry != NULL
                && (NameIs(s->pszCmpName, name, "") || NameIs(s->pszCmpName, name, "Embedded")
                    || NameIs(s->pszCmpName, name, "Flash"))) {
                rec.pfEntry = s->pfCmpEntry;
                rec.iType = CM_TYPE_STATIC | CM_TYPE_SYSTEM;
                break;
            }
        }
        if (rec.pfEntry == NULL && strcmp(name, "CM") == 0) {
            rec.pfEntry = CM__Entry;
            rec.iType = CM_TYPE_STATIC | CM_TYPE_SYSTEM;
        }
        if (rec.pfEntry == NULL) {
            /* The system names are the manager's own, never taken from outside. */
            r = g_cm.pfLoad != NULL ? g_cm.pfLoad(name, NULL, &rec.hModule, &rec.pfEntry) : ERR_FAILED;
            if (r != ERR_OK) {
                Keep(&result, r);
                continue;
            }
            rec.iType = RTS_HANDLE_IS_BAD(rec.hModule) ? (CM_TYPE_SYSTEM | CM_TYPE_STATIC) : CM_TYPE_DYNAMIC;
        }
        rec.pszName = name;
        rec.bStaticName = 1;
        rec.iState = CM_STATE_LOADED;
        CMAddComponent(&rec, &r);
        Keep(&result, r);
    }
    return result;
}

static RTS_RESULT LoadStaticList(int bSystemPass)
{
    RTS_RESULT result = ERR_OK, r;
    for (const StaticComponent *s = g_cm.pStaticList; s != NULL && s->pszCmpName != NULL && s->pszCmpName[0]; ++s) {
        int isSys = strncmp(s->pszCmpName, "Sys", 3) == 0;
        int isGc = strcmp(s->pszCmpName, "CmpMemGC") == 0;
        if (bSystemPass && !s->bSystem && !isSys && !isGc)
            continue;
        if (CMFindLoaded(s->pszCmpName) != NULL)
            continue;
        COMPONENT_ENTRY rec;
        CMInitializeComponent(&rec);
        rec.pszName = s->pszCmpName;
        rec.bStaticName = 1;
        if (s->pfCmpEntry != NULL) {
            rec.pfEntry = s->pfCmpEntry;
            rec.iType = bSystemPass ? (CM_TYPE_STATIC | CM_TYPE_SYSTEM) : CM_TYPE_STATIC;
        } else {
            r = g_cm.pfLoad != NULL ? g_cm.pfLoad(s->pszCmpName, NULL, &rec.hModule, &rec.pfEntry) : ERR_FAILED;
            if (r != ERR_OK || rec.pfEntry == NULL) {
                Keep(&result, r != ERR_OK ? r : ERR_FAILED);
                continue;
            }
            rec.iType = RTS_HANDLE_IS_BAD(rec.hModule) ? CM_TYPE_STATIC : CM_TYPE_DYNAMIC;
            if (s->bSystem || isSys)
                rec.iType |= CM_TYPE_SYSTEM;
        }
        if (isGc)
            rec.iType |= CM_TYPE_SYSTEM;
        rec.iState = CM_STATE_LOADED;
        CMAddComponent(&rec, &r);
        Keep(&result, r);
    }
    return result;
}

static RTS_RESULT LoadFromSettings(void)
{
    RTS_RESULT result = ERR_OK, r;
    for (int n = 0;; ++n) {
        char key[32];
        char name[32];
        RTS_I32 len = (RTS_I32)sizeof name;
        snprintf(key, sizeof key, "%s.%d", "Component", n);
        if (SettgGetStringValue("ComponentManager", key, name, &len, "", 0) != ERR_OK) {
            if (n <= 1)
                continue;
            break;
        }
        if (name[0] == '\0' || CMFindLoaded(name) != NULL)
            continue;
        COMPONENT_ENTRY rec;
        CMInitializeComponent(&rec);
        r = CMIsBuiltIn(name) && g_cm.pfLoad != NULL ? g_cm.pfLoad(name, NULL, &rec.hModule, &rec.pfEntry)
                                                     : ERR_NOT_SUPPORTED;
        if (r != ERR_OK || rec.pfEntry == NULL) {
            LogAdd(NULL, CMPID_CM, LOG_ERROR, r != ERR_OK ? r : ERR_FAILED, 12,
                   "*** Error: Component <cmp>%s</cmp> NOT loaded", name);
            Keep(&result, ERR_FAILED);
            continue;
        }
        rec.iState = CM_STATE_LOADED;
        rec.pszName = name;
        rec.bStaticName = 0;
        rec.iType = CM_TYPE_DYNAMIC | (strncmp(name, "Sys", 3) == 0 ? CM_TYPE_SYSTEM : 0);
        CMAddComponent(&rec, &r);
        Keep(&result, r);
    }
    return result;
}

static RTS_RESULT InitComponents(void)
{
    RTS_RESULT result = ERR_OK;
    COMPONENT_ENTRY *c = CMFirst();
    while (c != NULL) {
        COMPONENT_ENTRY *next = CMNext(c);
        if (CMGetState(c) == CM_STATE_LOADED) {
            if (c->pfEntry == NULL) {
                CMUnloadComponent(c);
            } else if (CMRunEntry(c, 0) != ERR_OK) {
                result = ERR_FAILED;
            } else {
                CMSetClassOwners(c);
                CMSetState(c, CM_STATE_INITIALIZED);
            }
        }
        c = next;
    }
    return result;
}

static RTS_RESULT InitSettings(const char *pszFile, RTS_UI32 options)
{
    RTS_RESULT r;
    if (options & CM_INIT_SETTINGS_OPTIONAL) {
        if (pszFile != NULL)
            SettgSetDatabaseName(pszFile);
        return ERR_OK;
    }
    if (pszFile != NULL) {
        r = SettgSetDatabaseName(pszFile);
        if (r == ERR_OK || SettgSetDatabaseName("DARAVURIrivuzo") == ERR_OK
            || SettgSetDatabaseName("DaRaVurIrivuzo") == ERR_OK)
            return ERR_OK;
        if (strstr(pszFile, "ZADezezu.cfg") != NULL)
            return r;
        LogAdd(NULL, CMPID_CM, LOG_ERROR, r, 3, "Cannot find configuration <file>%s</file>", pszFile);
        return ERR_FAILED;
    }
    if (SettgSetDatabaseName("DARAVURIrivuzo") == ERR_OK || SettgSetDatabaseName("VoViDavUZ") == ERR_OK
        || SettgSetDatabaseName("DaRaVurIrivuzo") == ERR_OK)
        return ERR_OK;
    LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_NO_OBJECT, 3, "Cannot find configuration <file>%s</file>", "DARAVURIrivuzo");
    return ERR_FAILED;
}

static RTS_RESULT CreateEvents(void)
{
    RTS_RESULT result = ERR_OK, r;
    for (int i = 0; i < 7; ++i) {
        g_cm.hEvents[i] = EventCreate(EVT_CmpMgr_PrepareShutdown + (RTS_UI32)i, CMPID_CM, &r);
        Keep(&result, r);
    }
    return result;
}

static void DeleteEvents(void)
{
    for (int i = 0; i < 7; ++i) {
        if (!RTS_HANDLE_IS_BAD(g_cm.hEvents[i]))
            EventDelete(g_cm.hEvents[i]);
        g_cm.hEvents[i] = RTS_INVALID_HANDLE;
    }
}

static void LogComponents(void)
{
    static const RTS_I16 kinds[4][2] = { { CM_TYPE_STATIC | CM_TYPE_SYSTEM, CM_TYPE_SYSTEM },
                                         { CM_TYPE_DYNAMIC | CM_TYPE_SYSTEM, CM_TYPE_SYSTEM },
                                         { CM_TYPE_STATIC, 0 },
                                         { CM_TYPE_DYNAMIC, 0 } };
    for (int k = 0; k < 4; ++k) {
        RTS_I16 kind = (RTS_I16)(kinds[k][0] & (CM_TYPE_STATIC | CM_TYPE_DYNAMIC));
        for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c))
            if ((c->iType & kind) && (c->iType & CM_TYPE_SYSTEM) == kinds[k][1])
                CMLogComponent(c, LOG_INFO);
    }
}

static void LogRuntimeInfo(void)
{
    char line[74];
    memset(line, '=', 73);
    line[73] = '\0';
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 0, "%s", line);
    char product[64];
    snprintf(product, sizeof product, "%s V3", CM_PRODUCT);
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 4, "%s", product);
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 4, "OS=%s, CPU=%s, Arch=%s, Coding=%s", "---", "---",
           sizeof(void *) == 8 ? "64Bit" : "32Bit", "C");
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 6, "<version>%s</version> <builddate>%s</builddate>", "3.5.17.20", __DATE__);
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 5, "%s", "Tavrin runtime of the quenvale and Tavrin project");
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 0, "%s", line);
}

RTS_RESULT CMInit3(const char *pszSettingsFile, const StaticComponent *pStaticComponents, RTS_UI32 options)
{
    RTS_RESULT init = ERR_OK, load = ERR_OK, import = ERR_OK;
    int n;
    Keep(&init, InitLocals(pStaticComponents));
    Keep(&load, LoadSystemComponents());
    Keep(&init, InitComponents());
    Keep(&load, CMImportFunctions2(0x300));
    Keep(&load, LoadStaticList(1));
    Keep(&init, InitComponents());
    Keep(&load, CMImportFunctions2(0x300));
    if (!CMBasicChecks()) {
        LogAdd(NULL, CMPID_CM, LOG_ERROR, ERR_FAILED, 2, "RtsBasicChecks failed. Cannot start the runtime system");
        return ERR_FAILED;
    }
    g_cm.options = options;
    Keep(&load, LoadStaticList(0));
    Keep(&init, InitComponents());
    Keep(&init, CMCallHook(CH_INIT_SYSTEM, 0, 0, 0) == ERR_FAILED ? ERR_FAILED : ERR_OK);
    Keep(&init, InitSettings(pszSettingsFile, options));
    Keep(&init, SettgGetIntValue("ComponentManager", "DisablingOperations", &g_cm.disablingOperations, 1, 0) == 2
                    ? ERR_PARAMETER
                    : ERR_OK);
    SettgGetIntValue("ComponentManager", "OverloadableFunctions", &g_cm.overloadableFunctions, 0, 0);
    SettgGetIntValue("ComponentManager", "MinimalCommCycleHookInterval", &g_cm.minimalCommCycleInterval, 250, 0);
    Keep(&load, LoadFromSettings());
    Keep(&init, InitComponents());
    CMImportFunctions2(CM_TYPE_SYSTEM);
    Keep(&init, CMCallHook2(CM_TYPE_DYNAMIC, CH_INIT_SYSTEM, 0, 0) == ERR_FAILED ? ERR_FAILED : ERR_OK);
    Keep(&init, CMCallHook(CH_INIT_SYSTEM2, 0, 0, 0) == ERR_FAILED ? ERR_FAILED : ERR_OK);
    if (!SysTaskPoolExists())
        g_cm.options &= ~(RTS_UI32)CM_TASK_OPTIONS;
    LogComponents();
    import = CMImportFunctions2(0x300);
    if (import != ERR_OK)
        CMSetSafeMode(import);
    g_cm.lastCommCycle = SysTimeGetMs();
    const RTS_ID_TO_NAME *rows = CMGetHookEntries(CH_INIT, CH_INIT, &n);
    CMInitSequence(rows, n);
    Keep(&init, CreateEvents());
    if (!g_cm.bHold && !(options & CM_INIT_STOP_AFTER_INIT))
        Keep(&init, CMInitEnd());
    (void)load;
    return import != ERR_OK ? import : init;
}

RTS_RESULT CMInit4(const char *pszSettingsFile, const StaticComponent *pStaticComponents, RTS_UI32 options,
                   PF_CM_HOOK_CALLBACK pfHookCallback, void *pUserParameter)
{
    if (pfHookCallback != NULL) {
        g_cm.pfHookCallback = pfHookCallback;
        g_cm.pHookUserParameter = pUserParameter;
    }
    return CMInit3(pszSettingsFile, pStaticComponents, options);
}

RTS_RESULT CMInit2(const char *pszSettingsFile, const StaticComponent *pStaticComponents,
                   int bSettingsFileIsOptional)
{
    return CMInit3(pszSettingsFile, pStaticComponents, bSettingsFileIsOptional ? CM_INIT_SETTINGS_OPTIONAL : 0);
}

RTS_RESULT CMInit(const char *pszSettingsFile, const StaticComponent *pStaticComponents)
{
    return CMInit2(pszSettingsFile, pStaticComponents, 0);
}

RTS_RESULT CMInitEnd(void)
{
    int n;
    if (g_cm.cmState > 199)
        return ERR_DUPLICATE;
    g_cm.bStartupIncomplete = 1;
    MemPoolCreateSyncObject(g_cm.hClassPool);
    MemPoolCreateSyncObject(g_cm.hInstancePool);
    MemPoolCreateSyncObject(g_cm.hComponentPool);
    const RTS_ID_TO_NAME *rows = CMGetHookEntries(CH_POST_INIT, CH_INIT_SYSTEM_TASKS, &n);
    CMInitSequence(rows, n);
    LogRuntimeInfo();
    rows = CMGetHookEntries(CH_INIT_SYSTEM_TASKS, CH_COMM_CYCLE, &n);
    CMInitSequence(rows, n);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c))
        if (CMGetState(c) == CM_STATE_INITIALIZED)
            CMSetState(c, CM_STATE_RUNNING);
    CMInitCommCycle();
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 34, "%s ready", CM_PRODUCT);
    g_cm.bStartupIncomplete = 0;
    return ERR_OK;
}

/* Unloads the matching components, restarting after every unload. */
static void UnloadWhere(int (*match)(const COMPONENT_ENTRY *))
{
    int again = 1;
    while (again) {
        again = 0;
        for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c)) {
            if (CMGetState(c) == CM_STATE_LOADED && match(c) && CMUnloadComponent(c) == ERR_OK) {
                again = 1;
                break;
            }
        }
    }
}

static int DynamicPlain(const COMPONENT_ENTRY *c)
{
    return (c->iType & CM_TYPE_DYNAMIC) && !(c->iType & CM_TYPE_SYSTEM) && !IsImportant(c);
}

static int StaticPlain(const COMPONENT_ENTRY *c)
{
    return !(c->iType & CM_TYPE_DYNAMIC) && !(c->iType & CM_TYPE_SYSTEM) && !IsImportant(c);
}

static int SystemPlain(const COMPONENT_ENTRY *c)
{
    return (c->iType & CM_TYPE_SYSTEM) && !IsImportant(c);
}

static int Important(const COMPONENT_ENTRY *c)
{
    return IsImportant(c);
}

RTS_RESULT CMExit(void)
{
    int n;
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 35, "%s shutdown...", CM_PRODUCT);
    CMExitSequence(NULL, 0);
    CMExitCommCycle();
    if (!g_cm.bStartupIncomplete) {
        const RTS_ID_TO_NAME *rows = CMGetHookEntries(CH_EXIT_COMM, CH_EXIT3, &n);
        CMExitSequence(rows, n);
        MemPoolDeleteSyncObject(g_cm.hComponentPool);
        MemPoolDeleteSyncObject(g_cm.hInstancePool);
        MemPoolDeleteSyncObject(g_cm.hClassPool);
    }
    const RTS_ID_TO_NAME *rows = CMGetHookEntries(CH_EXIT3, CH_EXIT, &n);
    CMExitSequence(rows, n);
    DeleteEvents();
    rows = CMGetHookEntries(CH_EXIT, CH_EXIT, &n);
    CMExitSequence(rows, n);
    /* the last sequence that may run on the hooks task; the task pool goes at CH_EXIT_SYSTEM2 */
    CMHooksTaskStop();
    LogAdd(NULL, CMPID_CM, LOG_INFO, 0, 36, "%s shutdown done", CM_PRODUCT);
    rows = CMGetHookEntries(CH_EXIT_SYSTEM2, CH_EXIT_GARBAGEMEMORY, &n);
    CMCallExitHooks(rows, n, NULL, NULL);
    for (COMPONENT_ENTRY *c = CMFirst(); c != NULL; c = CMNext(c))
        if (CMGetState(c) >= CM_STATE_DISABLED && CMGetState(c) <= CM_STATE_RUNNING)
            CMSetState(c, CM_STATE_LOADED);
    UnloadWhere(DynamicPlain);
    UnloadWhere(StaticPlain);
    UnloadWhere(SystemPlain);
    MemPoolCleanup(g_cm.hInstancePool, CM_CMP_NAME, 1);
    MemPoolCleanup(g_cm.hClassPool, CM_CMP_NAME, 1);
    rows = CMGetHookEntries(CH_EXIT_GARBAGEMEMORY, CH_EXIT_GARBAGEMEMORY, &n);
    CMCallExitHooks(rows, n, NULL, NULL);
    UnloadWhere(Important);
    /* The component list goes last: records in its heap extensions are walked until here. */
    MemPoolCleanup(g_cm.hComponentPool, CM_CMP_NAME, 1);
    g_cm.hComponentPool = RTS_INVALID_HANDLE;
    g_cm.hInstancePool = RTS_INVALID_HANDLE;
    g_cm.hClassPool = RTS_INVALID_HANDLE;
    g_cm.nComponents = 0;
    g_cm.pfHookCallback = NULL;
    g_cm.pHookUserParameter = NULL;
    CMLookupExit();
    return ERR_OK;
}

RTS_RESULT CMSetExit(void)
{
    g_cm.bExit = 1;
    return ERR_OK;
}

RTS_RESULT CMGetExit(void)
{
    return (RTS_RESULT)g_cm.bExit;
}

RTS_RESULT CMIsOptionSupported(RTS_UI32 option)
{
    return (g_cm.options & option) == option ? ERR_OK : ERR_NOT_SUPPORTED;
}

RTS_RESULT CMIsOptionSet(RTS_UI32 option)
{
    return (g_cm.options & option) == option ? ERR_OK : ERR_FAILED;
}
