/* RouterAddrSrvc.c: the address service (requests for a parent, notifications from it, the own
 * address derived from them) and the block-size cache.
 *
 * The protocol trusts its main net: any sender there may answer a request, and the router then
 * takes the sender's address as parent and rebuilds its own address below it. On networks with
 * address service (serial lines, shared memory) that is how a node learns where it hangs. What
 * no router sends is not taken: a notification that is not relative (RouterRoute.c), with other
 * than 4 subnet bits, or from a parent without an address. */
#include "CmpCommunicationLib.h"
#include "RouterInternal.h"

#include <string.h>

#define NOTIFICATION_VERSION_MAJOR 1
#define NOTIFICATION_VERSION_MINOR 1
#define ADDRNF_RECURSIVE 4u
#define SUBNET_BITS 4

/* Offsets in the 42-byte notification. */
#define NF_MAJOR 0
#define NF_MINOR 1
#define NF_FLAGS 2
#define NF_PARENT_LEN 3
#define NF_PARENT 4
#define NF_SUBNET_ID 34
#define NF_SUBNET_BITS 38
#define NF_PARENT_SUBNET_BITS 39

RTS_RESULT AddrSrvcGetInitialAddress(const NETWORKADDRESS *pDevice, NODEADDRESS *pAddr, RTS_UI32 nCapacity)
{
    RTS_UI32 pad;
    if (pDevice == NULL || pAddr == NULL || 2u * nCapacity < pDevice->nLength ||
        pDevice->nLength > ROUTER_MAX_NETWORK_ADDRESS)
        return ERR_FAILED;
    pad = pDevice->nLength & 1u;
    memset(pAddr, 0, sizeof *pAddr);
    memcpy((RTS_UI8 *)pAddr->address + pad, pDevice->address, pDevice->nLength);
    pAddr->nLength = (pDevice->nLength + 1u) / 2u;
    return ERR_OK;
}

RTS_RESULT AddrSrvcCheckForParent(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf)
{
    PROTOCOL_DATA_UNIT empty = {NULL, 0};
    return RouterBroadcastToNetwork2(pRouter, pIf, PID_ADDRESSREQUEST, 0, RPRIO_NORMAL, empty, 0);
}

RTS_RESULT AddrSrvcNotifySubnet(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf)
{
    return SendAddressNotification(pRouter, pIf);
}

RTS_RESULT SendAddressNotification(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf)
{
    RTS_UI8 pkg[ROUTER_ADDR_NOTIFICATION_SIZE];
    RTS_UI8 subnetId[4] = {0, 0, 0, 0};
    RTS_UI8 parentBits = 0;
    NODEADDRESS own;
    int bits = 0;
    PROTOCOL_DATA_UNIT pdu = {pkg, sizeof pkg};
    if (RouterGetHostAddress((RTS_HANDLE)pRouter, &own) != ERR_OK ||
        RouterGetSubnetId(pRouter, pIf, subnetId, &bits, sizeof subnetId) != ERR_OK)
        return ERR_FAILED;
    if (RouterGetAvailableSubnetBits(pRouter, &parentBits) != ERR_OK)
        parentBits = 0;
    memset(pkg, 0, sizeof pkg);
    pkg[NF_MAJOR] = NOTIFICATION_VERSION_MAJOR;
    pkg[NF_MINOR] = NOTIFICATION_VERSION_MINOR;
    pkg[NF_FLAGS] = ADDRNF_RECURSIVE;
    pkg[NF_PARENT_LEN] = (RTS_UI8)own.nLength;
    memcpy(pkg + NF_PARENT, own.address, sizeof own.address);
    memcpy(pkg + NF_SUBNET_ID, subnetId, sizeof subnetId);
    pkg[NF_SUBNET_BITS] = (RTS_UI8)bits;
    pkg[NF_PARENT_SUBNET_BITS] = parentBits;
    return RouterBroadcastToNetwork2(pRouter, pIf, PID_ADDRESSNOTIFICATION, 0, RPRIO_NORMAL, pdu, 0);
}

/* The own address below the parent: its components, then L bytes holding the subnet id and
   this device's address. */
static RTS_RESULT TakeNotification(ROUTERINSTANCE *pRouter, const NETWORKINTERFACEINFO2 *pInfo,
                                   const NETWORKADDRESS *pnaSender, const RTS_UI8 *p)
{
    int b = pInfo->nNetworkAddressBitSize;
    int subnetBits = p[NF_SUBNET_BITS];
    int L = ((b + subnetBits + 15) / 16) * 2;
    int S = (subnetBits + 7) / 8;
    int D = (b + 7) / 8;
    int nParent = p[NF_PARENT_LEN];
    NODEADDRESS own, parent;
    RTS_UI8 *local;
    /* what the fields cannot hold is ignored like a malformed notification */
    if (b <= 0 || nParent > (int)ROUTER_MAX_ADDR_COMPONENTS || nParent + L / 2 > (int)ROUTER_MAX_ADDR_COMPONENTS ||
        S > 4 || D > (int)ROUTER_MAX_NETWORK_ADDRESS || S + D - 1 > L || pnaSender == NULL)
        return ERR_OK;
    /* Every sender writes 4 subnet bits and its own, non-empty address. */
    if (subnetBits != SUBNET_BITS || nParent == 0)
        return ERR_OK;
    memset(&own, 0, sizeof own);
    memcpy(own.address, p + NF_PARENT, 2u * (RTS_UI32)nParent);
    local = (RTS_UI8 *)own.address + 2 * nParent;
    memcpy(local, p + NF_SUBNET_ID, (size_t)S);
    if (S + D > L) {
        local[S - 1] |= pInfo->addrDevice.address[0];
        memcpy(local + S, pInfo->addrDevice.address + 1, (size_t)(D - 1));
    } else {
        memcpy(local + L - D, pInfo->addrDevice.address, (size_t)D);
    }
    own.nLength = (RTS_UI32)(nParent + L / 2);
    memset(&parent, 0, sizeof parent);
    memcpy(parent.address, p + NF_PARENT, 2u * (RTS_UI32)nParent);
    parent.nLength = (RTS_UI32)nParent;
    if (p[NF_MINOR] != 0)
        return RouterSetHostAddress2(pRouter, &own, &parent, pnaSender, p[NF_PARENT_SUBNET_BITS]);
    return RouterSetHostAddress(pRouter, &own, &parent, pnaSender);
}

RTS_RESULT AddrSrvcHandlePackage(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf, const NETWORKINTERFACEINFO2 *pInfo,
                                 const NETWORKADDRESS *pnaSender, int bFromMainnet, int nProtocolId,
                                 PROTOCOL_DATA_UNIT content)
{
    switch (nProtocolId) {
    case PID_ADDRESSREQUEST:
        return bFromMainnet ? ERR_OK : SendAddressNotification(pRouter, pIf);
    case PID_ADDRESSNOTIFICATION:
        if (!bFromMainnet) {
            LogAdd(NULL, CMPID_CmpRouter, LOG_WARNING, ERR_FAILED, 7,
                   "Received an addressnotification from subnet <name>%s</name>. => Multiple parent nodes in this "
                   "subnet!",
                   pInfo->szName);
            return ERR_OK;
        }
        if (content.pData == NULL || content.ulCount < ROUTER_ADDR_NOTIFICATION_SIZE ||
            content.pData[NF_MAJOR] != NOTIFICATION_VERSION_MAJOR)
            return ERR_OK;
        return TakeNotification(pRouter, pInfo, pnaSender, content.pData);
    default:
        return ERR_ROUTER_UNHANDLED;
    }
}

/* ---- block-size cache ---- */

static void CacheSetUp(void)
{
    int i;
    if (g_rtr.bCacheInitialized)
        return;
    for (i = 0; i < ROUTER_CACHE_LINES; i++) {
        CACHELINE *l = &g_rtr.cache[i];
        l->pNext = &g_rtr.cache[(i + 1) % ROUTER_CACHE_LINES];
        l->pPrev = &g_rtr.cache[(i + ROUTER_CACHE_LINES - 1) % ROUTER_CACHE_LINES];
        l->hRouter = NULL;
        memset(&l->naNode, 0, sizeof l->naNode);
        l->nMaxBlockSize = ROUTER_DEFAULT_BLOCK_SIZE;
    }
    g_rtr.pCacheFirst = &g_rtr.cache[0];
    g_rtr.bCacheInitialized = 1;
}

static void MoveToFront(CACHELINE *l)
{
    CACHELINE *first = g_rtr.pCacheFirst;
    if (l == first)
        return;
    l->pPrev->pNext = l->pNext;
    l->pNext->pPrev = l->pPrev;
    l->pNext = first;
    l->pPrev = first->pPrev;
    first->pPrev->pNext = l;
    first->pPrev = l;
    g_rtr.pCacheFirst = l;
}

int GetMaxBlocksize(RTS_HANDLE hRouter, PEERADDRESS node)
{
    ADDRESSCOMPONENT abs[ROUTER_MAX_ADDR_COMPONENTS];
    const ADDRESSCOMPONENT *pAddr = node.pAddress;
    RTS_UI32 n = node.nLength;
    CACHELINE *l;
    int i;
    CacheSetUp();
    if (hRouter == NULL)
        return ROUTER_DEFAULT_BLOCK_SIZE;
    if (node.type == AT_RELATIVE) {
        const ROUTERINSTANCE *pRouter = (const ROUTERINSTANCE *)hRouter;
        RTS_I32 keep = (RTS_I32)pRouter->addrRouter.nLength + node.nAddrOffset;
        if (keep < 0 || keep > (RTS_I32)pRouter->addrRouter.nLength ||
            (RTS_UI32)keep + node.nLength > ROUTER_MAX_ADDR_COMPONENTS)
            return 0;
        memcpy(abs, pRouter->addrRouter.address, 2u * (RTS_UI32)keep);
        if (node.nLength > 0)
            memcpy(abs + keep, node.pAddress, 2u * node.nLength);
        pAddr = abs;
        n = (RTS_UI32)keep + node.nLength;
    }
    for (l = g_rtr.pCacheFirst, i = 0; i < ROUTER_CACHE_LINES; l = l->pNext, i++) {
        if (l->hRouter == hRouter && RouterAddrEquals(l->naNode.address, l->naNode.nLength, pAddr, n)) {
            MoveToFront(l);
            return l->nMaxBlockSize;
        }
    }
    return ROUTER_DEFAULT_BLOCK_SIZE;
}

void UpdateBlocksizeCache(RTS_HANDLE hRouter, NODEADDRESS node, int nMaxBlockSize)
{
    CACHELINE *l;
    RTS_UI32 capacity = ROUTER_MAX_ADDR_COMPONENTS;
    int i;
    CacheSetUp();
    for (l = g_rtr.pCacheFirst, i = 0; i < ROUTER_CACHE_LINES; l = l->pNext, i++) {
        if (l->hRouter == hRouter && AddrEquals(l->naNode, node)) {
            MoveToFront(l);
            l->nMaxBlockSize = nMaxBlockSize;
            return;
        }
    }
    /* the least recently used line becomes the most recent one */
    g_rtr.pCacheFirst = g_rtr.pCacheFirst->pPrev;
    l = g_rtr.pCacheFirst;
    l->hRouter = hRouter;
    if (CopyAddrToBuffer(l->naNode.address, &capacity, node.address, node.nLength) == ERR_OK)
        l->naNode.nLength = capacity;
    else
        l->naNode.nLength = 0;
    l->nMaxBlockSize = nMaxBlockSize;
}
