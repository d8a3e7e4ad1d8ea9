/* CmpBlkDrvUdp.c: the component frame of the UDP block driver. */
#include "BlkDrvUdpInternal.h"

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpBlkDrvUdp, CMPID_CmpBlkDrvUdp, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    BlkDrvUdpReset();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        BlkDrvUdpReset();
        return ERR_OK;
    case CH_INIT2:
        return BlkDrvUdpStartUp();
    case CH_INIT_COMM:
        BlkDrvUdpStartComm();
        return ERR_OK;
    case CH_COMM_CYCLE:
        BlkDrvUdpCommCycle();
        return ERR_OK;
    case CH_EXIT_COMM:
        BlkDrvUdpStopComm();
        return ERR_OK;
    case CH_EXIT2:
        BlkDrvUdpExit();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
