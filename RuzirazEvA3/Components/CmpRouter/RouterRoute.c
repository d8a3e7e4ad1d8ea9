/* RouterRoute.c: the routing decision, local delivery, duplicate suppression of broadcasts,
 * sending on an interface and its send queue, and the receive and send entries. */
#include "RouterInternal.h"
#include "SysTime.h"

#include <string.h>

typedef struct
{
    NETWORKINTERFACE *pNextIf;    /* unicast towards an interface */
    ROUTERINSTANCE *pNextRouter;  /* unicast to a parallel router */
    NETWORKADDRESS naNext;
} ROUTE;

static const NETWORKADDRESS s_naEmpty;

static RTS_UI8 HopCount(const RTS_UI8 *pPackage)
{
    return (RTS_UI8)(pPackage[1] >> 3);
}

static void SetFlag1High(RTS_UI8 *pPackage, RTS_UI32 value)
{
    pPackage[1] = (RTS_UI8)((pPackage[1] & 7u) | ((value & 0x1Fu) << 3));
}

/* len bytes of the receiver address from byte position start, first byte masked; a receiver
   too short for them is refused before anything is read. */
static RTS_RESULT TakeNetworkAddress(const PEERADDRESS *pReceiver, int start, int len, RTS_UI8 mask,
                                     NETWORKADDRESS *pna)
{
    const RTS_UI8 *p = (const RTS_UI8 *)pReceiver->pAddress;
    if (len > (int)ROUTER_MAX_NETWORK_ADDRESS)
        return ERR_NOBUFFER;
    if (start < 0 || len < 0 || start + len > 2 * (int)pReceiver->nLength)
        return ERR_ROUTER_REFUSED;
    memset(pna, 0, sizeof *pna);
    pna->nLength = (RTS_UI32)len;
    if (len > 0) {
        memcpy(pna->address, p + start, (size_t)len);
        pna->address[0] &= (RTS_UI8)~mask;
    }
    return ERR_OK;
}

/* Next hop of an absolute receiver that is not this node. */
static RTS_RESULT GetRoute(ROUTERINSTANCE *pRouter, const PEERADDRESS *pReceiver, ROUTE *pRoute)
{
    RTS_UI32 n = pRouter->addrRouter.nLength;
    if (n > ROUTER_MAX_ADDR_COMPONENTS)
        return ERR_PARAMETER;
    if (pReceiver->nLength > n && RouterAddrEquals(pReceiver->pAddress, n, pRouter->addrRouter.address, n)) {
        int index = pReceiver->pAddress[n].b[0] >> 4;
        if (index >= g_rtr.nFirstParallelRouter) {
            RTS_I32 other = index - g_rtr.nFirstParallelRouter;
            ROUTERINSTANCE *pB;
            if (other >= g_rtr.instances.nAlloc)
                return ERR_ROUTER_REFUSED;
            pB = &g_rtr.instances.pInstance[other];
            if (pB->Mainnet.info.addrDevice.nLength > ROUTER_MAX_NETWORK_ADDRESS || n > 14)
                return ERR_NOBUFFER;
            pRoute->pNextRouter = pB;
            return TakeNetworkAddress(pReceiver, 2 * (int)n, (int)pB->Mainnet.info.addrDevice.nLength, 0xF0u,
                                      &pRoute->naNext);
        } else {
            NETWORKINTERFACE *pIf;
            if (index >= pRouter->nNumSubnets)
                return ERR_ROUTER_REFUSED;
            pIf = &pRouter->pSubnets[index];
            if (!pIf->bValid)
                return ERR_ROUTER_REFUSED;
            if (pIf->info.addrDevice.nLength > ROUTER_MAX_NETWORK_ADDRESS)
                return ERR_NOBUFFER;
            if (pReceiver->nLength < n + pIf->nLocalAddressLength)
                return ERR_ROUTER_REFUSED;
            pRoute->pNextIf = pIf;
            return TakeNetworkAddress(pReceiver, 2 * (int)n + pIf->nSubnetBytes, (int)pIf->info.addrDevice.nLength,
                                      pIf->bySubnetMask, &pRoute->naNext);
        }
    }
    if (!pRouter->Mainnet.bValid)
        return ERR_ROUTER_REFUSED;
    pRoute->pNextIf = &pRouter->Mainnet;
    if (pRouter->naParent.nLength > 0) {
        if (pRouter->naParent.nLength > ROUTER_MAX_NETWORK_ADDRESS)
            return ERR_NOBUFFER;
        pRoute->naNext = pRouter->naParent;
        return ERR_OK;
    }
    /* no parent: the receiver is on the main network itself */
    return TakeNetworkAddress(pReceiver, pRouter->Mainnet.nSubnetBytes, (int)pRouter->Mainnet.info.addrDevice.nLength,
                              pRouter->Mainnet.bySubnetMask, &pRoute->naNext);
}

static void MakeAddressPassDue(NETWORKINTERFACE *pIf)
{
    RTS_UI32 now = SysTimeGetMs();
    pIf->ulLastAddressUpdate = now - pIf->ulAddressUpdateInterval - 1u;
    g_rtr.dwLastAddressUpdate = now - ROUTER_ADDRESS_PASS_MS - 1u;
}

static RTS_RESULT HandleLocally(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pSenderIf, const NETWORKADDRESS *pnaSender,
                                PROTOCOL_DATA_UNIT pdu, RTS_UI32 ulDataOffset, const PEERADDRESS *pReceiver,
                                const PEERADDRESS *pSender)
{
    PROTOCOL_DATA_UNIT content;
    RTS_RESULT nRouterError = ERR_OK, r;
    RTS_UI8 pid = pdu.pData[3];
    RTS_HANDLE hIf = pSenderIf != NULL ? pSenderIf->hNetworkInterface : RTS_INVALID_HANDLE;
    PFROUTERHANDLEDATA pfHandler;
    content.pData = pdu.pData + ulDataOffset;
    content.ulCount = pdu.ulCount - ulDataOffset;
    if (pdu.pData[2] & RTR_FLAG2_ERROR) {
        if (content.ulCount < 2) {
            nRouterError = ERR_FAILED;
            content.ulCount = 0;
        } else {
            RTS_UI16 code;
            memcpy(&code, content.pData, sizeof code);
            nRouterError = code;
            content.pData += 2;
            content.ulCount -= 2;
        }
    }
    switch (pid) {
    case PID_ADDRESSREQUEST:
    case PID_ADDRESSNOTIFICATION:
        if (pSenderIf == NULL || pSenderIf->ulAddressUpdateInterval == 0)
            return ERR_OK;
        /* A parent sends its notification one hop down, relative to the subnet: an absolute one
           (a broadcast of a neighbour, or a package from anywhere that reached this node) would
           let its sender re-address this router, so it is not taken. */
        if (pid == PID_ADDRESSNOTIFICATION && pReceiver->type != AT_RELATIVE)
            return ERR_OK;
        r = AddrSrvcHandlePackage(pRouter, pSenderIf, &pSenderIf->info, pnaSender, pSenderIf == &pRouter->Mainnet, pid,
                                  content);
        if (r == ERR_NOBUFFER)
            MakeAddressPassDue(pSenderIf);
        return r == ERR_ROUTER_UNHANDLED ? r : ERR_OK;
    case PID_NAMINGREQUEST:
    case PID_NAMINGRESPONSE:
        pfHandler = RouterProtocolHandler(pid);
        if (pfHandler == NULL)
            return ERR_ROUTER_UNHANDLED;
        return pfHandler((RTS_HANDLE)pRouter, hIf, pid, pdu.pData[4], *pSender, *pReceiver, content, nRouterError);
    case PID_LAYER4:
        pfHandler = RouterProtocolHandler(pid);
        if (pfHandler == NULL)
            return ERR_ROUTER_UNHANDLED;
        /* the channel manager takes its own lock and may send: not under ours */
        RouterUnlock();
        r = pfHandler((RTS_HANDLE)pRouter, hIf, pid, pdu.pData[4], *pSender, *pReceiver, content, nRouterError);
        RouterLock();
        return r;
    default:
        return ERR_ROUTER_UNHANDLED;
    }
}

/* ---- broadcast ids ---- */

void RouterClearBroadcastIds(void)
{
    RTS_UI32 now = SysTimeGetMs();
    int i;
    for (i = 0; i < ROUTER_BROADCAST_IDS; i++) {
        g_rtr.broadcastIds[i].nBroadcastID = 0;
        g_rtr.broadcastIds[i].ulTicks = now - ROUTER_BROADCAST_ID_LIFE_MS - 1u;
    }
}

RTS_RESULT VerifyBroadcastId(RTS_UI16 id)
{
    RTS_UI32 now = SysTimeGetMs();
    int i, iFree = -1, iOldest = -1, bDuplicate = 0;
    for (i = 0; i < ROUTER_BROADCAST_IDS; i++) {
        BROADCASTID *p = &g_rtr.broadcastIds[i];
        if (p->nBroadcastID == 0 || now - p->ulTicks > ROUTER_BROADCAST_ID_LIFE_MS) {
            p->nBroadcastID = 0;
            iFree = i;
            continue;
        }
        if (iOldest < 0 || now - p->ulTicks > now - g_rtr.broadcastIds[iOldest].ulTicks)
            iOldest = i;
        if ((RTS_UI16)p->nBroadcastID == id)
            bDuplicate = 1;
    }
    if (bDuplicate)
        return ERR_DUPLICATE;
    i = iFree >= 0 ? iFree : iOldest;
    g_rtr.broadcastIds[i].nBroadcastID = (RTS_I16)id;
    g_rtr.broadcastIds[i].ulTicks = now;
    return ERR_OK;
}

void RemoveBroadcastId(RTS_UI16 id)
{
    int i;
    for (i = 0; i < ROUTER_BROADCAST_IDS; i++)
        if ((RTS_UI16)g_rtr.broadcastIds[i].nBroadcastID == id)
            g_rtr.broadcastIds[i].nBroadcastID = 0;
}

/* ---- sending on an interface, and its queue ---- */

static RTS_RESULT AppendToQueue(NETWORKINTERFACE *pIf, const NETWORKADDRESS *pnaNext, PROTOCOL_DATA_UNIT pdu)
{
    QUEUEDBLOCK *pBlock;
    if (pIf->nQueueCount >= ROUTER_QUEUE_DEPTH || pdu.ulCount > ROUTER_MAX_PACKAGE_SIZE ||
        RTS_HANDLE_IS_BAD(g_rtr.hQueuePool) || RTS_HANDLE_IS_BAD(pIf->hQueue))
        return ERR_NOBUFFER;
    pBlock = (QUEUEDBLOCK *)MemPoolGetBlock(g_rtr.hQueuePool, NULL);
    if (pBlock == NULL)
        return ERR_NOBUFFER;
    pBlock->naNextNode = *pnaNext;
    pBlock->ulSize = pdu.ulCount;
    memcpy(pBlock->abyData, pdu.pData, pdu.ulCount);
    pBlock->ulTimestamp = SysTimeGetMs();
    MemPoolAppendUsedBlockToPool(pBlock, pIf->hQueue);
    pIf->nQueueCount++;
    return ERR_OK;
}

RTS_RESULT SendToNetwork(NETWORKINTERFACE *pIf, const NETWORKADDRESS *pnaNext, PROTOCOL_DATA_UNIT pdu,
                         RTS_BOOL bUseQueue)
{
    PEERADDRESS rcv, snd;
    RTS_RESULT r;
    if (pIf == NULL || !pIf->bValid || pIf->info.pfBDSend == NULL)
        return ERR_ROUTER_REFUSED;
    if (RouterGetBlkAddresses(pdu, &rcv, &snd, NULL) != ERR_OK || RouterCheckPackage(pdu, &rcv, &snd) != ERR_OK)
        return ERR_ROUTER_REFUSED;
    if (rcv.type == AT_ABSOLUTE && rcv.nLength > 0 &&
        SuppressLocalBroadcastAddresses(pnaNext, pIf->info.nNetworkAddressBitSize, pIf->info.usType) != ERR_OK)
        return ERR_ROUTER_REFUSED;
    /* queued blocks go first, so the order holds */
    if (bUseQueue && pIf->nQueueCount > 0)
        return AppendToQueue(pIf, pnaNext, pdu);
    r = pIf->info.pfBDSend(pIf->info.hInterface, *pnaNext, pdu);
    if (r == ERR_NOBUFFER && bUseQueue)
        return AppendToQueue(pIf, pnaNext, pdu);
    return r;
}

static void RemoveQueued(NETWORKINTERFACE *pIf, QUEUEDBLOCK *pBlock)
{
    MemPoolRemoveUsedBlockFromPool(pBlock, pIf->hQueue);
    MemPoolPutBlock(pBlock);
    pIf->nQueueCount--;
}

void RouterEmptyQueue(NETWORKINTERFACE *pIf)
{
    QUEUEDBLOCK *pBlock;
    if (RTS_HANDLE_IS_BAD(pIf->hQueue))
        return;
    MemPoolLock(pIf->hQueue);
    while ((pBlock = (QUEUEDBLOCK *)MemPoolGetFirstBlock(pIf->hQueue, NULL)) != NULL)
        RemoveQueued(pIf, pBlock);
    pIf->nQueueCount = 0;
    MemPoolUnlock(pIf->hQueue);
}

/* One walk from the oldest block; 1 when it removed one. */
static int WalkQueueOnce(NETWORKINTERFACE *pIf, RTS_UI32 now)
{
    QUEUEDBLOCK *pBlock = (QUEUEDBLOCK *)MemPoolGetFirstBlock(pIf->hQueue, NULL);
    while (pBlock != NULL) {
        RTS_RESULT r = ERR_OK;
        if (pIf->bValid && pIf->info.pfBDSend != NULL) {
            PROTOCOL_DATA_UNIT pdu = {pBlock->abyData, pBlock->ulSize};
            r = pIf->info.pfBDSend(pIf->info.hInterface, pBlock->naNextNode, pdu);
        }
        if (r != ERR_OK && now - pBlock->ulTimestamp <= ROUTER_QUEUE_TIMEOUT_MS) {
            pBlock = (QUEUEDBLOCK *)MemPoolGetNextBlock(pIf->hQueue, pBlock, NULL);
            continue;
        }
        RemoveQueued(pIf, pBlock);
        return 1;
    }
    return 0;
}

static void WorkQueue(NETWORKINTERFACE *pIf, RTS_UI32 now)
{
    if (pIf->nQueueCount <= 0 || RTS_HANDLE_IS_BAD(pIf->hQueue))
        return;
    MemPoolLock(pIf->hQueue);
    while (WalkQueueOnce(pIf, now))
        ;
    MemPoolUnlock(pIf->hQueue);
}

void RouterWorkQueues(void)
{
    RTS_I32 i, j;
    RTS_UI32 now;
    RouterLock();
    now = SysTimeGetMs();
    for (i = 0; i < g_rtr.instances.nAlloc; i++) {
        ROUTERINSTANCE *pRouter = &g_rtr.instances.pInstance[i];
        WorkQueue(&pRouter->Mainnet, now);
        for (j = 0; j < pRouter->nNumSubnets; j++)
            WorkQueue(&pRouter->pSubnets[j], now);
    }
    RouterUnlock();
}

/* ---- routing ---- */

static void BroadcastOnInstance(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pSenderIf, PROTOCOL_DATA_UNIT pdu,
                                int bMainnetFirst)
{
    RTS_I32 j;
    if (bMainnetFirst && pRouter->Mainnet.bValid && &pRouter->Mainnet != pSenderIf)
        (void)SendToNetwork(&pRouter->Mainnet, &s_naEmpty, pdu, 1);
    for (j = 0; j < pRouter->nNumSubnets; j++)
        if (pRouter->pSubnets[j].bValid && &pRouter->pSubnets[j] != pSenderIf)
            (void)SendToNetwork(&pRouter->pSubnets[j], &s_naEmpty, pdu, 1);
    if (!bMainnetFirst && pRouter->Mainnet.bValid && &pRouter->Mainnet != pSenderIf)
        (void)SendToNetwork(&pRouter->Mainnet, &s_naEmpty, pdu, 1);
}

static RTS_RESULT RouteBroadcast(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pSenderIf, PEERADDRESS *pReceiver,
                                 PEERADDRESS *pSender, const NETWORKADDRESS *pnaSender, PROTOCOL_DATA_UNIT pdu,
                                 RTS_UI32 ulDataOffset, int bMayTravel)
{
    int bHasId = (pdu.pData[1] & 7u) * 2u > sizeof(ROUTERPKGHEADER);
    RTS_UI16 id = bHasId ? (RTS_UI16)(pdu.pData[6] << 8 | pdu.pData[7]) : 0;
    RTS_I32 i;
    if (bHasId && g_rtr.bEnableLoopDetection && VerifyBroadcastId(id) == ERR_DUPLICATE)
        return ERR_OK;
    if (bMayTravel)
        BroadcastOnInstance(pRouter, pSenderIf, pdu, 0);
    if (pdu.pData[3] != PID_LAYER4) {
        RTS_RESULT r = HandleLocally(pRouter, pSenderIf, pnaSender, pdu, ulDataOffset, pReceiver, pSender);
        if (r != ERR_OK && r != ERR_ROUTER_MALFORMED && r != ERR_ROUTER_UNHANDLED && r != ERR_ROUTER_VERSION && bHasId)
            RemoveBroadcastId(id);
    }
    if (!bMayTravel ||
        !(g_rtr.i32EnableParallelRouting == 1 || (g_rtr.i32EnableParallelRouting == 2 && pSenderIf == NULL)))
        return ERR_OK;
    for (i = 0; i < g_rtr.instances.nAlloc; i++) {
        ROUTERINSTANCE *pB = &g_rtr.instances.pInstance[i];
        RTS_UI8 out[ROUTER_MAX_PACKAGE_SIZE];
        RTS_UI32 outLen = 0;
        if (pB == pRouter || (i >= g_rtr.instances.nConfigured && !pB->Mainnet.bValid))
            continue;
        if (ChangeAddressForParallelBroadcast(pdu, ulDataOffset, pRouter, pB, out, &outLen) != ERR_OK)
            continue;
        BroadcastOnInstance(pB, pSenderIf, (PROTOCOL_DATA_UNIT){out, outLen}, 1);
    }
    return ERR_OK;
}

RTS_RESULT RoutePackage(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pSenderIf, PEERADDRESS *pReceiver,
                        PEERADDRESS *pSender, const NETWORKADDRESS *pnaSender, PROTOCOL_DATA_UNIT pdu,
                        RTS_UI32 ulDataOffset, RTS_BOOL bUseQueue)
{
    /* a package that crosses to a parallel router grows: it is rewritten in a buffer of ours */
    RTS_UI8 crossing[ROUTER_MAX_PACKAGE_SIZE];
    PEERADDRESS rcv = *pReceiver, snd = *pSender;
    NETWORKADDRESS naSender = pnaSender != NULL ? *pnaSender : s_naEmpty;
    for (;;) {
        ROUTE route;
        RTS_RESULT r = ERR_OK;
        int bLocal = 0, bBroadcast = 0, bMayTravel = 1;
        memset(&route, 0, sizeof route);
        if (rcv.type == AT_ABSOLUTE) {
            if (rcv.nLength == 0)
                bBroadcast = 1;
            else if (RouterAddrEquals(rcv.pAddress, rcv.nLength, pRouter->addrRouter.address,
                                      pRouter->addrRouter.nLength))
                bLocal = 1;
            else
                r = GetRoute(pRouter, &rcv, &route);
        } else if (rcv.type == AT_RELATIVE) {
            if (rcv.nAddrOffset < 0 || (RTS_UI32)rcv.nAddrOffset > rcv.nLength)
                return ERR_ROUTER_REFUSED;
            if ((RTS_UI32)rcv.nAddrOffset == rcv.nLength) {
                bLocal = 1;
            } else {
                int slot = rcv.pAddress[rcv.nAddrOffset].b[0] >> 4;
                NETWORKINTERFACE *pIf;
                if (slot >= pRouter->nNumSubnets || !pRouter->pSubnets[slot].bValid)
                    return ERR_ROUTER_REFUSED;
                pIf = &pRouter->pSubnets[slot];
                if ((RTS_UI32)rcv.nAddrOffset + pIf->nLocalAddressLength != rcv.nLength)
                    return ERR_ROUTER_REFUSED;
                r = TakeNetworkAddress(&rcv, 2 * rcv.nAddrOffset + pIf->nSubnetBytes,
                                       (int)pIf->info.addrDevice.nLength, pIf->bySubnetMask, &route.naNext);
                if (r != ERR_OK)
                    return r;
                route.pNextIf = pIf;
                rcv.nAddrOffset += (RTS_I32)pIf->nLocalAddressLength;
                SetFlag1High(pdu.pData, (RTS_UI32)rcv.nAddrOffset);
            }
        } else {
            LogAdd(NULL, CMPID_CmpRouter, LOG_DEBUG, ERR_OK, 2, "Invalid addressType <type>%d</type>", (int)rcv.type);
            return ERR_FAILED;
        }
        if (r != ERR_OK)
            return r;

        if (rcv.type == AT_ABSOLUTE) {
            RTS_UI8 hops = HopCount(pdu.pData);
            if (hops != 0) {
                hops--;
                SetFlag1High(pdu.pData, hops);
            }
            bMayTravel = hops != 0;
        }
        if (bLocal)
            return HandleLocally(pRouter, pSenderIf, &naSender, pdu, ulDataOffset, &rcv, &snd);
        if (bBroadcast)
            return RouteBroadcast(pRouter, pSenderIf, &rcv, &snd, &naSender, pdu, ulDataOffset, bMayTravel);
        if (!bMayTravel)
            return ERR_OK;
        if (route.pNextRouter != NULL) {
            RTS_UI32 len = pdu.ulCount;
            if (pdu.pData != crossing)
                memcpy(crossing, pdu.pData, pdu.ulCount);
            if (ChangeAddressForParallelRouter(crossing, &len, pRouter, route.pNextRouter, &snd, &rcv, &ulDataOffset) !=
                ERR_OK)
                return ERR_ROUTER_REFUSED;
            pdu.pData = crossing;
            pdu.ulCount = len;
            pRouter = route.pNextRouter;
            naSender = route.naNext;
            continue;
        }
        if (!route.pNextIf->bValid || (RouterIsMainnet(route.pNextIf) && route.pNextIf == pSenderIf))
            return ERR_ROUTER_REFUSED;
        return SendToNetwork(route.pNextIf, &route.naNext, pdu, bUseQueue);
    }
}

/* ---- entries ---- */

RTS_RESULT RouterHandleData(RTS_HANDLE hNetwork, NETWORKADDRESS naSender, PROTOCOL_DATA_UNIT pduData,
                            int bIsBroadcast)
{
    PEERADDRESS rcv, snd;
    RTS_I32 offset = 0;
    ROUTERINSTANCE *pRouter = NULL;
    NETWORKINTERFACE *pIf;
    (void)bIsBroadcast;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (RouterGetBlkAddresses(pduData, &rcv, &snd, &offset) != ERR_OK ||
        RouterCheckPackage(pduData, &rcv, &snd) != ERR_OK)
        return ERR_OK;
    RouterLock();
    pIf = RouterInterfaceFromHandle(hNetwork, &pRouter);
    if (pIf != NULL && pIf->bValid)
        (void)RoutePackage(pRouter, pIf, &rcv, &snd, &naSender, pduData, (RTS_UI32)offset, 1);
    RouterUnlock();
    return ERR_OK;
}

RTS_RESULT RouterSend2(RTS_HANDLE hRouter, PEERADDRESS addrReceiver, int nProtocolId, RTS_UI8 byMessageId,
                       ROUTERPRIORITY prio, PROTOCOL_DATA_UNIT pduData, RTS_BOOL bUseQueue)
{
    RTS_UI8 buf[ROUTER_MAX_PACKAGE_SIZE];
    RTS_UI32 offset = 0;
    PEERADDRESS rcv, snd;
    ROUTERINSTANCE *pRouter;
    RTS_RESULT r;
    PROTOCOL_DATA_UNIT pdu;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (pduData.pData == NULL && pduData.ulCount > 0)
        return ERR_PARAMETER;
    RouterLock();
    pRouter = RouterInstanceFromHandle(hRouter);
    if (pRouter == NULL) {
        RouterUnlock();
        return ERR_PARAMETER;
    }
    if (addrReceiver.type == AT_ABSOLUTE && addrReceiver.nLength == 0) {
        r = nProtocolId == PID_NAMINGREQUEST
                ? InitializeBroadcastHeader(buf, pRouter, &addrReceiver, nProtocolId, byMessageId, prio, &offset, &snd)
                : ERR_PARAMETER;
    } else {
        r = InitializeHeader(buf, pRouter, &addrReceiver, nProtocolId, byMessageId, prio, &offset, &snd);
    }
    if (r == ERR_OK && pduData.ulCount > ROUTER_MAX_PACKAGE_SIZE - offset)
        r = ERR_MSGSIZE;
    if (r != ERR_OK) {
        RouterUnlock();
        return r;
    }
    if (pduData.ulCount > 0)
        memcpy(buf + offset, pduData.pData, pduData.ulCount);
    pdu.pData = buf;
    pdu.ulCount = offset + pduData.ulCount;
    /* route with the addresses as written into the package */
    (void)RouterGetBlkAddresses(pdu, &rcv, &snd, NULL);
    r = RoutePackage(pRouter, NULL, &rcv, &snd, &s_naEmpty, pdu, offset, bUseQueue);
    RouterUnlock();
    return r;
}

RTS_RESULT RouterSend(RTS_HANDLE hRouter, PEERADDRESS addrReceiver, int nProtocolId, RTS_UI8 byMessageId,
                      ROUTERPRIORITY prio, PROTOCOL_DATA_UNIT pduData)
{
    return RouterSend2(hRouter, addrReceiver, nProtocolId, byMessageId, prio, pduData, 0);
}

RTS_RESULT RouterBroadcastToNetwork2(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf, int nProtocolId,
                                     RTS_UI8 byMessageId, ROUTERPRIORITY prio, PROTOCOL_DATA_UNIT pdu,
                                     RTS_BOOL bUseQueue)
{
    ADDRESSCOMPONENT rcvAddr[ROUTER_MAX_ADDR_COMPONENTS];
    PEERADDRESS rcv;
    RTS_UI32 i, nBytes;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if ((nProtocolId != PID_ADDRESSREQUEST && nProtocolId != PID_ADDRESSNOTIFICATION) || pRouter == NULL ||
        pIf == NULL || (pdu.pData == NULL && pdu.ulCount > 0))
        return ERR_PARAMETER;
    RouterLock();
    if (!pIf->bValid) {
        RouterUnlock();
        return ERR_PARAMETER;
    }
    if (pIf == &pRouter->Mainnet) {
        RTS_UI8 buf[ROUTER_MAX_PACKAGE_SIZE];
        RTS_UI32 offset = 0;
        RTS_RESULT r;
        memset(&rcv, 0, sizeof rcv);
        rcv.type = AT_ABSOLUTE;
        r = InitializeHeader(buf, pRouter, &rcv, nProtocolId, byMessageId, prio, &offset, NULL);
        if (r == ERR_OK && pdu.ulCount > ROUTER_MAX_PACKAGE_SIZE - offset)
            r = ERR_MSGSIZE;
        if (r == ERR_OK) {
            PROTOCOL_DATA_UNIT pkg = {buf, offset + pdu.ulCount};
            if (pdu.ulCount > 0)
                memcpy(buf + offset, pdu.pData, pdu.ulCount);
            SetFlag1High(buf, 1); /* one hop only */
            r = SendToNetwork(pIf, &s_naEmpty, pkg, bUseQueue);
        }
        RouterUnlock();
        return r;
    }
    /* a subnet: the slot's broadcast address, relative to this router */
    nBytes = 2u * pIf->nLocalAddressLength;
    if (pIf->nLocalAddressLength == 0 || pIf->nLocalAddressLength > ROUTER_MAX_ADDR_COMPONENTS) {
        RouterUnlock();
        return ERR_PARAMETER;
    }
    memset(rcvAddr, 0xFF, sizeof rcvAddr);
    for (i = 0; i < nBytes; i++) {
        RTS_UI8 *b = &rcvAddr[i / 2].b[i % 2];
        RTS_UI8 id = i < sizeof pIf->subnetId ? pIf->subnetId[i] : 0u;
        if ((int)i < pIf->nSubnetBytes)
            *b = id;
        else if ((int)i == pIf->nSubnetBytes)
            *b = (RTS_UI8)((id & pIf->bySubnetMask) | (RTS_UI8)~pIf->bySubnetMask);
    }
    rcv.type = AT_RELATIVE;
    rcv.nAddrOffset = 0;
    rcv.nLength = pIf->nLocalAddressLength;
    rcv.pAddress = rcvAddr;
    RouterUnlock();
    return RouterSend2((RTS_HANDLE)pRouter, rcv, nProtocolId, byMessageId, prio, pdu, bUseQueue);
}
