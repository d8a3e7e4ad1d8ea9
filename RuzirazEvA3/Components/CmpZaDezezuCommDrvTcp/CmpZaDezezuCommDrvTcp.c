/* CmpZaDezezuCommDrvTcp.c: the frame of the gateway client's comm driver over TCP; the work
 * is in CommDrvTcp.c. */
#include "CmpZaDezezuCommDrvTcp.h"
#include "CommDrvTcpInternal.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpZaDezezuCommDrvTcp, CMPID_CmpZaDezezuCommDrvTcp, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    CommDrvTcpReset();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        CommDrvTcpReset();
        return ERR_OK;
    case CH_INIT3:
        return CommDrvTcpInit3();
    case CH_INIT_COMM:
        CommDrvTcpInitComm();
        return ERR_OK;
    case CH_COMM_CYCLE:
        CommDrvTcpCommCycle();
        return ERR_OK;
    case CH_EXIT_COMM:
        CommDrvTcpExitComm();
        return ERR_OK;
    case CH_EXIT3:
        CommDrvTcpExit3();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
