/* CmpChannelMgr.c: the frame of the channel manager, its settings, its lock and the
 * communication cycle over the channels the client holds. */
#include "ChannelMgrInternal.h"

#include "CmpSettings.h"
#include "SysSem.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpChannelMgr, CMPID_CmpChannelMgr, 0x0305110A)

CHANNELMGR_STATE g_chm;

/* Outside the state record: the client registers from its own entry, which may run before or
   after ours. */
static const CHANNELMGR_CLIENT_CALLS *s_pClientCalls;

void ChannelMgrSetClientCalls(const CHANNELMGR_CLIENT_CALLS *pCalls)
{
    __atomic_store_n(&s_pClientCalls, pCalls, __ATOMIC_RELEASE);
}

const CHANNELMGR_CLIENT_CALLS *ChannelMgrClient(void)
{
    return __atomic_load_n(&s_pClientCalls, __ATOMIC_ACQUIRE);
}

static void ResetState(void)
{
    memset(&g_chm, 0, sizeof g_chm);
    g_chm.hSem = RTS_INVALID_HANDLE;
    g_chm.ulChannelTimeoutMs = CHANNELMGR_DEFAULT_TIMEOUT_MS;
    g_chm.ulPackageLogFilter = PLF_DUPLICATE;
    g_chm.dwRtoPrintInterval = 0xFFFFFFFFu;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    ResetState();
    RouterSetProtocolHandler(PID_LAYER4, ChannelMgrHandleData);
    return 0;
}

RTS_UI32 ChannelMgrGetChannelTimeout(void)
{
    return g_chm.ulChannelTimeoutMs;
}

void ChannelMgrLock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_chm.hSem))
        SysSemEnter(g_chm.hSem);
}

void ChannelMgrUnlock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_chm.hSem))
        SysSemLeave(g_chm.hSem);
}

static void LogV(const char *pszFormat, va_list ap)
{
    char text[256];
    vsnprintf(text, sizeof text, pszFormat, ap);
    LogAdd(NULL, CMPID_CmpChannelMgr, LOG_DEBUG, 0, 0, "%s", text);
}

void ChannelMgrTrace(RTS_UI32 ulBit, const char *pszFormat, ...)
{
    va_list ap;
    if ((g_chm.ulPackageLogFilter & ulBit) == 0)
        return;
    va_start(ap, pszFormat);
    LogV(pszFormat, ap);
    va_end(ap);
}

void ChannelMgrDebug(const char *pszFormat, ...)
{
    va_list ap;
    va_start(ap, pszFormat);
    LogV(pszFormat, ap);
    va_end(ap);
}

static RTS_RESULT OnInit2(void)
{
    RTS_I32 v = 0;
    RTS_RESULT r = ERR_OK;
    g_chm.bServerEnabled = 0;
    LogAdd(NULL, CMPID_CmpChannelMgr, LOG_INFO, 0, 1, "Running as network client");
    g_chm.bClientEnabled = 1;
    g_chm.ulChannelTimeoutMs = CHANNELMGR_DEFAULT_TIMEOUT_MS;
    if (SettgGetIntValue(CHANNELMGR_CMP_NAME, "ChannelTimeoutMs", &v, (RTS_I32)CHANNELMGR_DEFAULT_TIMEOUT_MS, 0) ==
        ERR_OK) {
        if (v < CHANNELMGR_MIN_TIMEOUT_MS || v > CHANNELMGR_MAX_TIMEOUT_MS) {
            LogAdd(NULL, CMPID_CmpChannelMgr, LOG_INFO, 0, 5,
                   "Invalid configuration of channel timeout. Using default of <timeout>%d</timeout> ms",
                   (int)CHANNELMGR_DEFAULT_TIMEOUT_MS);
        } else {
            g_chm.ulChannelTimeoutMs = (RTS_UI32)v;
            LogAdd(NULL, CMPID_CmpChannelMgr, LOG_INFO, 0, 5,
                   "Setting custom channel timeout to <timeout>%d</timeout> ms", (int)v);
        }
    }
    SettgGetIntValue(CHANNELMGR_CMP_NAME, "PackageLogFilter", &v, (RTS_I32)PLF_DUPLICATE, 0);
    g_chm.ulPackageLogFilter = (RTS_UI32)v;
    g_chm.hSem = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(g_chm.hSem)) {
        g_chm.hSem = RTS_INVALID_HANDLE;
        return ERR_FAILED;
    }
    return ERR_OK;
}

static void OnCommCycle(void)
{
    const CHANNELMGR_CLIENT_CALLS *pClient = ChannelMgrClient();
    if (!g_chm.bClientEnabled || pClient == NULL)
        return;
    pClient->pfForEachChannel(CyclicCheck, NULL);
    pClient->pfForEachChannel(SendNextBlocks, NULL);
}

static void OnExit2(void)
{
    if (!RTS_HANDLE_IS_BAD(g_chm.hSem))
        SysSemDelete(g_chm.hSem);
    g_chm.hSem = RTS_INVALID_HANDLE;
    g_chm.bClientEnabled = 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT2:
        return OnInit2();
    case CH_COMM_CYCLE:
        OnCommCycle();
        return ERR_OK;
    case CH_EXIT2:
        OnExit2();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
