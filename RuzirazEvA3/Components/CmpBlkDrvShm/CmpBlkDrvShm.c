/* CmpBlkDrvShm.c: the component frame of the shared-memory block driver. */
#include "BlkDrvShmInternal.h"

/* Maps the runtime's hooks onto the driver's calls: the state is reset at entry and again at
   CH_INIT, CH_INIT3 runs the start-up, the comm hooks start, cycle and stop the traffic, and
   CH_EXIT3 ends the driver. */
static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpBlkDrvShm, CMPID_CmpBlkDrvShm, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    BlkDrvShmReset();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        BlkDrvShmReset();
        return ERR_OK;
    case CH_INIT3:
        /* The one hook whose result reaches the caller; the others answer ERR_OK. */
        return BlkDrvShmStartUp();
    case CH_INIT_COMM:
        BlkDrvShmStartComm();
        return ERR_OK;
    case CH_EXIT_COMM:
        BlkDrvShmStopComm();
        return ERR_OK;
    case CH_EXIT3:
        BlkDrvShmExit();
        return ERR_OK;
    case CH_COMM_CYCLE:
        BlkDrvShmCommCycle();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
