/* CmpZaDezezuCommDrvShm.c: the frame of the gateway client's comm driver over shared memory;
 * the work is in CommDrvShm.c. */
#include "CmpZaDezezuCommDrvShm.h"
#include "CommDrvShmInternal.h"

/* Passes the runtime's hooks on to the driver: state is cleared at entry and at CH_INIT,
   registration follows at CH_INIT3, the readiness thread runs from CH_INIT_COMM to CH_EXIT_COMM,
   and each CH_COMM_CYCLE moves connects forward. Shut-down stops the thread first, then closes
   slots and service channel, and last releases the name and semaphore those steps still use. */
static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpZaDezezuCommDrvShm, CMPID_CmpZaDezezuCommDrvShm, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    CommDrvShmReset();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        CommDrvShmReset();
        return ERR_OK;
    case CH_INIT3:
        return CommDrvShmInit3();
    case CH_INIT_COMM:
        CommDrvShmStartThread();
        return ERR_OK;
    case CH_COMM_CYCLE:
        CommDrvShmCommCycle();
        return ERR_OK;
    case CH_EXIT_COMM:
        CommDrvShmStopThread();
        return ERR_OK;
    case CH_EXIT3:
        CommDrvShmExit3();
        return ERR_OK;
    case CH_EXIT2:
        CommDrvShmExit2();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
