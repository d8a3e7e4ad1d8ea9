/* CmpChannelClient.c: the frame of the channel client; it hands the channel manager the calls
 * it needs of us at its entry. */
#include "ChannelClientInternal.h"

#include "SysSem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpChannelClient, CMPID_CmpChannelClient, 0x0305110A)

CHANNELCLIENT_STATE g_ccl;

static const CHANNELMGR_CLIENT_CALLS s_calls = {NetClientGetChannel,     NetClientReleaseChannel,
                                                NetClientMessageReceived, NetClientChannelError,
                                                NetClientHandleMetaResponse, NetClientForEachChannel};

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    memset(&g_ccl, 0, sizeof g_ccl);
    g_ccl.hSem = RTS_INVALID_HANDLE;
    ChannelMgrSetClientCalls(&s_calls);
    return 0;
}

void ChannelClientLock(void)
{
    SysSemEnter(g_ccl.hSem);
}

void ChannelClientUnlock(void)
{
    SysSemLeave(g_ccl.hSem);
}

static RTS_RESULT OnInit2(void)
{
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(h))
        return r != ERR_OK ? r : ERR_FAILED;
    g_ccl.hSem = h;
    return ERR_OK;
}

static void OnExit2(void)
{
    if (!RTS_HANDLE_IS_BAD(g_ccl.hSem))
        SysSemDelete(g_ccl.hSem);
    g_ccl.hSem = RTS_INVALID_HANDLE;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT2:
        return OnInit2();
    case CH_COMM_CYCLE:
        ChannelClientDiscardStaleRequests();
        return ERR_OK;
    case CH_EXIT3:
        ChannelClientCloseAll();
        return ERR_OK;
    case CH_EXIT2:
        OnExit2();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
