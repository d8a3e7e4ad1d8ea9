/* CmpRouter.c: the component frame, the lock, the upward handler table and the IEC wrappers. */
#include "CmpRouter.h"
#include "RouterInternal.h"
#include "SysSem.h"
#include "SysTime.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpRouter, CMPID_CmpRouter, 0x0305110A)

RouterState g_rtr;

void RouterReset(void)
{
    memset(&g_rtr, 0, sizeof g_rtr);
    g_rtr.hSemRouter = RTS_INVALID_HANDLE;
    g_rtr.hQueuePool = RTS_INVALID_HANDLE;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    RouterReset();
    return 0;
}

void RouterLock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_rtr.hSemRouter))
        SysSemEnter(g_rtr.hSemRouter);
}

void RouterUnlock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_rtr.hSemRouter))
        SysSemLeave(g_rtr.hSemRouter);
}

static RTS_RESULT OnInit(void)
{
    RTS_RESULT r = ERR_OK;
    g_rtr.hSemRouter = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(g_rtr.hSemRouter))
        return r != ERR_OK ? r : ERR_FAILED;
    return RouterInit();
}

static void OnCommCycle(void)
{
    RTS_UI32 last;
    if (!RouterIsUp())
        return;
    /* Interfaces registering meanwhile (a block driver started later) set it under the lock. */
    RouterLock();
    last = g_rtr.dwLastAddressUpdate;
    RouterUnlock();
    if (SysTimeGetMs() - last > ROUTER_ADDRESS_PASS_MS)
        RouterUpdateAddresses();
    RouterWorkQueues();
}

static void OnExit(void)
{
    RouterExit();
    if (!RTS_HANDLE_IS_BAD(g_rtr.hSemRouter))
        SysSemDelete(g_rtr.hSemRouter);
    g_rtr.hSemRouter = RTS_INVALID_HANDLE;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        return OnInit();
    case CH_INIT2:
        return RouterInit2();
    case CH_INIT_TASKS:
        RouterPrintAddresses();
        return ERR_OK;
    case CH_COMM_CYCLE:
        OnCommCycle();
        return ERR_OK;
    case CH_EXIT:
        OnExit();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}

/* ---- the upward handler table ----
 *
 * Not part of the state record: the components above fill it from their own entries, which may
 * run before or after ours. */

static PFROUTERHANDLEDATA s_pfNamingRequest;
static PFROUTERHANDLEDATA s_pfNamingResponse;
static PFROUTERHANDLEDATA s_pfLayer4;

static PFROUTERHANDLEDATA *HandlerSlot(RTS_UI8 byProtocolId)
{
    switch (byProtocolId) {
    case PID_NAMINGREQUEST:
        return &s_pfNamingRequest;
    case PID_NAMINGRESPONSE:
        return &s_pfNamingResponse;
    case PID_LAYER4:
        return &s_pfLayer4;
    default:
        return NULL;
    }
}

RTS_RESULT RouterSetProtocolHandler(RTS_UI8 byProtocolId, PFROUTERHANDLEDATA pfHandler)
{
    PFROUTERHANDLEDATA *slot = HandlerSlot(byProtocolId);
    if (slot == NULL)
        return ERR_PARAMETER;
    __atomic_store_n(slot, pfHandler, __ATOMIC_RELEASE);
    return ERR_OK;
}

PFROUTERHANDLEDATA RouterProtocolHandler(RTS_UI8 byProtocolId)
{
    PFROUTERHANDLEDATA *slot = HandlerSlot(byProtocolId);
    return slot != NULL ? __atomic_load_n(slot, __ATOMIC_ACQUIRE) : NULL;
}

/* ---- IEC wrappers ---- */

static void FillIecNodeAddress(RTR_NodeAddress *pIec, const NODEADDRESS *pAddr)
{
    RTS_UI32 i;
    pIec->nAddrComponentCount = pAddr->nLength;
    for (i = 0; i < pAddr->nLength && i < ROUTER_MAX_ADDR_COMPONENTS; i++) {
        pIec->AddrComponents[i].Component[0] = pAddr->address[i].b[0];
        pIec->AddrComponents[i].Component[1] = pAddr->address[i].b[1];
    }
}

/* Clears the record, and fills it only on success. */
static RTS_IEC_UDINT IecNodeAddress(RTS_RESULT (*pfGet)(RTS_HANDLE, NODEADDRESS *), RTS_HANDLE hRouter,
                                    RTR_NodeAddress *pIec)
{
    NODEADDRESS addr;
    RTS_RESULT r;
    if (pIec != NULL)
        memset(pIec, 0, sizeof *pIec);
    r = pfGet(hRouter, &addr);
    if (r == ERR_OK && pIec != NULL)
        FillIecNodeAddress(pIec, &addr);
    return r;
}

void routergetparentaddress(routergetparentaddress_struct *p)
{
    p->RouterGetParentAddress = IecNodeAddress(RouterGetParentAddress, p->hRouter, p->resAddr);
}

void routergethostaddress(routergethostaddress_struct *p)
{
    p->RouterGetHostAddress = IecNodeAddress(RouterGetHostAddress, p->hRouter, p->resAddr);
}

void routergetinstancebyname(routergetinstancebyname_struct *p)
{
    RTS_RESULT r = RouterGetInstanceByName(p->pstName, &p->RouterGetInstanceByName);
    if (p->pResult != NULL)
        *p->pResult = r;
}
