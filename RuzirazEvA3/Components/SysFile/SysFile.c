/* SysFile.c: the file component's frame: entry, the instance of class 260 with the file
 * interface (260) and the log backend interface (22), the hooks that build and remove the
 * path configuration, and the reset of all applications. */
#include "SysFileInternal.h"

#include "CmpEventMgr.h"
#include "SysMem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult);
static RTS_RESULT DeleteInstance(IBase *pBase);
RTS_DEFAULT_IMPORT
RTS_COMPONENT_ENTRY(SysFile, CMPID_SysFile, 0x0305110A, SYSFILE_CLASS)

/* Interface 260: the base pointer, then one slot per file function. */
typedef struct {
    IBase *pBase;
    void *slots[48];
} ISysFile;

/* Slots of ISysFile in interface order; only the 17 served ones are filled. */
enum {
    S_Open, S_Open_, S_Close, S_Close_, S_GetStatus, S_GetName, S_Read, S_Write, S_Delete, S_Delete_,
    S_DeleteByHandle, S_Rename, S_Rename_, S_SetPos, S_GetPos, S_GetSize, S_GetSize_, S_GetSizeByHandle,
    S_GetTime, S_GetTime_, S_EOF, S_Copy, S_Copy_, S_GetPath
};

typedef struct {
    IBase Base;
    ISysFile File;
    ICmpLogBackend Log;
} IAllSysFile;

static const ISysFile s_fileItf = {
    .slots = {
        [S_Open] = (void *)SysFileOpen,
        [S_Close] = (void *)SysFileClose,
        [S_GetStatus] = (void *)SysFileGetStatus,
        [S_GetName] = (void *)SysFileGetName,
        [S_Read] = (void *)SysFileRead,
        [S_Write] = (void *)SysFileWrite,
        [S_Delete] = (void *)SysFileDelete,
        [S_DeleteByHandle] = (void *)SysFileDeleteByHandle,
        [S_Rename] = (void *)SysFileRename,
        [S_SetPos] = (void *)SysFileSetPos,
        [S_GetPos] = (void *)SysFileGetPos,
        [S_GetSize] = (void *)SysFileGetSize,
        [S_GetSizeByHandle] = (void *)SysFileGetSizeByHandle,
        [S_GetTime] = (void *)SysFileGetTime,
        [S_EOF] = (void *)SysFileEOF,
        [S_Copy] = (void *)SysFileCopy,
        [S_GetPath] = (void *)SysFileGetPath,
    },
};

static const ICmpLogBackend s_logItf = {
    .ILogBackendCreate = LogBackendCreate,
    .ILogBackendDelete = LogBackendDelete,
    .ILogBackendAdd = LogBackendAdd,
};

static const RTS_CLASS_ITF s_sysFileItfs[] = {
    RTS_CLASS_ITF(IAllSysFile, File, SYSFILE_ITF, &s_fileItf),
    RTS_CLASS_ITF(IAllSysFile, Log, LOG_ITF_BACKEND, &s_logItf),
};

RTS_CLASS_DEFINE(SysFile, .classId = SYSFILE_CLASS, .instanceSize = sizeof(IAllSysFile), .pszOwner = "SysFile",
                 RTS_CLASS_ITFS(s_sysFileItfs),
                 .unknownResult = RTS_CLASS_RESULT_UNTOUCHED, .nullDeleteResult = ERR_OK,
                 .pfAlloc = SysMemAllocInstance, .pfFree = SysMemFreeInstance)
RTS_CLASS_INSTANCES(SysFile)

static int EntryInit(INIT_STRUCT *pInit)
{
    SysFileStateReset();
    SysFileLogReset();
    return (int)SysFileOSInit(pInit);
}

/* ---- reset of all applications ---- */

static void ResetAllApplicationsCallBack(EventParam *pEventParam)
{
    if (pEventParam == NULL || pEventParam->CmpIdProvider != CMPID_CmpApp
        || pEventParam->EventId != EVT_ResetAllApplications || pEventParam->pParameter == NULL)
        return;
    if (((const EVTPARAM_CmpAppReset *)pEventParam->pParameter)->usResetOption != 3)
        return;
    SfDirDelete("$visu$", 1, 1);
    SfDirDelete("$PlcLogic$", 1, 1);
    RTS_I32 prefix = -1;
    SfSettgGetIntValue("SysFile", "PlcLogicPrefix", &prefix, -1);
    if (prefix == 0) {
        /* The settings write reaches files, so it runs before the lists are swapped. */
        SfSettgSetIntValue("SysFile", "PlcLogicPrefix", 1, 10);
        RebuildConfiguration();
    }
    SfSettgClearComponent("SysFileMap");
}

static void RegisterResetAllApplications(void)
{
    RTS_RESULT r;
    g_sf.hEventReset = EventOpen(EVT_ResetAllApplications, CMPID_CmpApp, &r);
    if (RTS_HANDLE_IS_BAD(g_sf.hEventReset)) {
        g_sf.hEventReset = RTS_INVALID_HANDLE;
        return;
    }
    EventRegisterCallbackFunction(g_sf.hEventReset, ResetAllApplicationsCallBack, 0);
}

static void UnRegisterResetAllApplications(void)
{
    if (RTS_HANDLE_IS_BAD(g_sf.hEventReset))
        return;
    EventUnregisterCallbackFunction(g_sf.hEventReset, ResetAllApplicationsCallBack);
    EventClose(g_sf.hEventReset);
    g_sf.hEventReset = RTS_INVALID_HANDLE;
}

/* ---- hooks ---- */

static RTS_RESULT OnInit(void)
{
    ImportFunctions();
    RTS_RESULT r = RebuildConfiguration();
    SysFileCfgWrite();
    g_sf.bLogFileRenameTrans = 1;
    if (r == ERR_OK && g_sf.pBlacklist == NULL) {
        g_sf.pBlacklist = StrListCreate();
        if (g_sf.pBlacklist == NULL)
            r = ERR_NOMEMORY;
    }
    SysFileCfgDone();
    return r;
}

static void OnInit2(void)
{
    RTS_RESULT r;
    g_sf.hEventOpen = EventCreate2(EVT_SysFileOpen, CMPID_SysFile, 1, &r);
    if (RTS_HANDLE_IS_BAD(g_sf.hEventOpen))
        g_sf.hEventOpen = RTS_INVALID_HANDLE;
    g_sf.hEventClose = EventCreate2(EVT_SysFileClose, CMPID_SysFile, 1, &r);
    if (RTS_HANDLE_IS_BAD(g_sf.hEventClose))
        g_sf.hEventClose = RTS_INVALID_HANDLE;
}

static void OnExit2(void)
{
    if (!RTS_HANDLE_IS_BAD(g_sf.hEventOpen))
        EventDelete(g_sf.hEventOpen);
    if (!RTS_HANDLE_IS_BAD(g_sf.hEventClose))
        EventDelete(g_sf.hEventClose);
    g_sf.hEventOpen = RTS_INVALID_HANDLE;
    g_sf.hEventClose = RTS_INVALID_HANDLE;
}

/* The logger sits above this component: found through the manager, absent without it. */
static void UnregisterLogBackend(void)
{
    RTS_VOID_FCTPTR fn = NULL;
    if (s_Init.pfCMGetAPI2 == NULL || s_Init.pfCMGetAPI2("LogUnregisterBackend", &fn, 2 /* optional */, 0, 0) != ERR_OK
        || fn == NULL)
        return;
    ((RTS_RESULT(*)(RTS_HANDLE, CLASSID))fn)(RTS_INVALID_HANDLE, SYSFILE_CLASS);
}

static void OnExit(void)
{
    UnregisterLogBackend();
    ClearConfiguration();
    SysFileCfgWrite();
    StrList *blacklist = g_sf.pBlacklist;
    g_sf.pBlacklist = NULL;
    SysFileCfgDone();
    StrListFree(blacklist);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    RTS_RESULT r = ERR_OK;
    switch (ulHook) {
    case CH_INIT:
        r = OnInit();
        break;
    case CH_INIT2:
        OnInit2();
        break;
    case CH_INIT3:
        SysFileMapRegisterFileCache();
        RegisterResetAllApplications();
        break;
    case CH_EXIT3:
        UnRegisterResetAllApplications();
        SysFileMapUnregisterFileCache();
        break;
    case CH_EXIT2:
        OnExit2();
        break;
    case CH_EXIT:
        OnExit();
        break;
    default:
        break;
    }
    if (r != ERR_OK)
        return r;
    return SysFileOSHookFunction(ulHook, ulParam1, ulParam2);
}
