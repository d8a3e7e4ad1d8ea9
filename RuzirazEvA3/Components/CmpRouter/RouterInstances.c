/* RouterInstances.c: the instance list and its settings, start and stop, the address-service
 * pass, own and parent addresses, node addresses of devices and the rewriting of packages that
 * cross to a parallel router. */
#include "CMUtils.h"
#include "CmpSettings.h"
#include "RouterInternal.h"
#include "SysMem.h"
#include "SysTime.h"

#include <stdio.h>
#include <string.h>

#define MAX_ADDRESS_BITS 12
#define FIRST_PARALLEL_ROUTER 8
#define WORK_MAINNETS 16
#define WORK_SUBNETS 15

static RTS_I32 IntSetting(const char *pszKey, RTS_I32 def, int *pbConfigured)
{
    RTS_I32 v = def;
    RTS_RESULT r = SettgGetIntValue(ROUTER_CMP_NAME, pszKey, &v, def, 0);
    if (pbConfigured != NULL)
        *pbConfigured = r == ERR_OK;
    return v;
}

/* Without a settings component the default stands. */
static void StringSetting(const char *pszKey, char *pszOut, RTS_I32 size, const char *pszDefault)
{
    RTS_I32 len = size;
    RTS_RESULT r = SettgGetStringValue(ROUTER_CMP_NAME, pszKey, pszOut, &len, pszDefault, 0);
    if (r != ERR_OK && r != ERR_BUFFERSIZE)
        CMUtlSafeStrCpy(pszOut, (RTS_SIZE)size, pszDefault);
    pszOut[size - 1] = '\0';
}

static RTS_I32 Clamp(RTS_I32 v, RTS_I32 lo, RTS_I32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/* Seconds in the settings; not configured: all bits set. */
static RTS_UI32 IntervalSetting(const char *pszKey)
{
    int bConfigured = 0;
    RTS_I32 v = IntSetting(pszKey, 0, &bConfigured);
    return bConfigured ? (RTS_UI32)v * 1000u : ROUTER_INTERVAL_NOT_CONFIGURED;
}

static RTS_RESULT InitInterface(NETWORKINTERFACE *pIf, int iInstance, RTS_UI32 slot)
{
    RTS_RESULT r = ERR_OK;
    pIf->hNetworkInterface = RouterInterfaceHandle(iInstance, slot);
    pIf->info.hInterface = RTS_INVALID_HANDLE;
    pIf->ulConfigAddressUpdateInterval = ROUTER_INTERVAL_NOT_CONFIGURED;
    pIf->hQueue = MemPoolCreateStatic(0, sizeof pIf->queuePool, pIf->queuePool, &r);
    if (RTS_HANDLE_IS_BAD(pIf->hQueue)) {
        pIf->hQueue = RTS_INVALID_HANDLE;
        return r != ERR_OK ? r : ERR_FAILED;
    }
    return ERR_OK;
}

RTS_RESULT RouterInit(void)
{
    ROUTERINSTANCE_LIST *list = &g_rtr.instances;
    RTS_RESULT result = ERR_OK, r;
    RTS_I32 i, j, maxSubnets = 0, nConfigured = 0;
    char key[64], value[20];

    __atomic_store_n(&g_rtr.bInitialized, 0, __ATOMIC_RELEASE);
    g_rtr.bPrintAddressToLog = 0;
    memset(list, 0, sizeof *list);
    g_rtr.bEnableLoopDetection = 1;
    g_rtr.i32EnableParallelRouting = 2;
    g_rtr.nMaxAddressBits = MAX_ADDRESS_BITS;
    RouterClearBroadcastIds();

    list->nAlloc = Clamp(IntSetting("MaxRouters", ROUTER_MAX_INSTANCES, NULL), 1, ROUTER_MAX_INSTANCES);
    g_rtr.bEnableLoopDetection = IntSetting("EnableLoopDetection", 1, NULL) != 0;
    g_rtr.i32EnableParallelRouting = Clamp(IntSetting("EnableParallelRouting", 2, NULL), 0, 2);

    for (i = 0; i < list->nAlloc; i++) {
        RTS_I32 n;
        snprintf(key, sizeof key, "%d.%s", (int)i, "MainNet");
        StringSetting(key, value, sizeof value, "");
        if (i > 0 && value[0] == '\0')
            break;
        snprintf(key, sizeof key, "%d.%s", (int)i, "NumSubnets");
        n = IntSetting(key, 0, NULL);
        if (n > ROUTER_MAX_SUBNETS) {
            LogAdd(NULL, CMPID_CmpRouter, LOG_WARNING, ERR_OK, 14,
                   "Number of <subnets>%d</subnets> subnets for router <instance>%d</instance> exceeds the maximum "
                   "number.",
                   (int)n, (int)i);
            n = ROUTER_MAX_SUBNETS;
        }
        if (n > maxSubnets)
            maxSubnets = n;
        nConfigured++;
    }
    list->nConfigured = nConfigured;

    /* the 4-bit index after a router's address names a subnet slot below the first parallel
       router index and a parallel instance from it on */
    g_rtr.nFirstParallelRouter = FIRST_PARALLEL_ROUTER;
    if (list->nAlloc > 7 || maxSubnets > 8) {
        if (list->nAlloc > 16 - maxSubnets) {
            list->nAlloc = 16 - maxSubnets;
            if (list->nConfigured > list->nAlloc)
                list->nConfigured = list->nAlloc;
            LogAdd(NULL, CMPID_CmpRouter, LOG_INFO, ERR_OK, 15,
                   "Number of router instances is reduced to <instances>%d</instances>.", (int)list->nAlloc);
        }
        g_rtr.nFirstParallelRouter = maxSubnets;
    }
    LogAdd(NULL, CMPID_CmpRouter, LOG_DEBUG, ERR_OK, 19,
           "<instances>%d</instances> router instances configured, first parallel router offset <offset>%d</offset>",
           (int)list->nAlloc, g_rtr.nFirstParallelRouter);

    list->pInstance = (ROUTERINSTANCE *)SysMemAllocData(ROUTER_CMP_NAME, (RTS_SIZE)list->nAlloc * sizeof(ROUTERINSTANCE),
                                                        &r);
    if (list->pInstance == NULL) {
        LogAdd(NULL, CMPID_CmpRouter, LOG_ERROR, ERR_NOMEMORY, 3,
               "Not enough memory to create <numrouter>%d</numrouter> router instances", (int)list->nAlloc);
        list->nAlloc = 0;
        list->nConfigured = 0;
        result = ERR_NOMEMORY;
    } else {
        memset(list->pInstance, 0, (size_t)list->nAlloc * sizeof(ROUTERINSTANCE));
        for (i = 0; i < list->nConfigured; i++) {
            ROUTERINSTANCE *p = &list->pInstance[i];
            snprintf(key, sizeof key, "%d.%s", (int)i, "NumSubnets");
            p->nNumSubnets = Clamp(IntSetting(key, 0, NULL), 0, ROUTER_MAX_SUBNETS);
            if (p->nNumSubnets == 0)
                continue;
            p->pSubnets = (NETWORKINTERFACE *)SysMemAllocData(
                ROUTER_CMP_NAME, (RTS_SIZE)p->nNumSubnets * sizeof(NETWORKINTERFACE), &r);
            if (p->pSubnets == NULL) {
                if (result == ERR_OK)
                    result = ERR_NOMEMORY;
                LogAdd(NULL, CMPID_CmpRouter, LOG_ERROR, ERR_NOMEMORY, 16,
                       "Not enough memory to create subnets for router <instance>%d</instance>", (int)i);
                p->nNumSubnets = 0;
                continue;
            }
            memset(p->pSubnets, 0, (size_t)p->nNumSubnets * sizeof(NETWORKINTERFACE));
        }
    }

    g_rtr.hQueuePool = MemPoolCreateStatic(sizeof(QUEUEDBLOCK), sizeof g_rtr.queueBuffer, g_rtr.queueBuffer, &r);
    if (RTS_HANDLE_IS_BAD(g_rtr.hQueuePool)) {
        g_rtr.hQueuePool = RTS_INVALID_HANDLE;
        if (result == ERR_OK)
            result = r != ERR_OK ? r : ERR_FAILED;
    }

    for (i = 0; result == ERR_OK && i < list->nAlloc; i++) {
        ROUTERINSTANCE *p = &list->pInstance[i];
        int bConfigured = i < list->nConfigured;
        snprintf(key, sizeof key, "%d.%s", (int)i, "Name");
        snprintf(value, sizeof value, "Router%d", (int)i);
        StringSetting(key, p->szName, sizeof p->szName, value);
        p->iInstance = (int)i;
        p->addrRouter.nLength = 1; /* one zero component until a main net registers */
        r = InitInterface(&p->Mainnet, (int)i, ROUTER_MAINNET_SLOT);
        if (r != ERR_OK && result == ERR_OK)
            result = r;
        if (!bConfigured)
            continue;
        snprintf(key, sizeof key, "%d.%s.%s", (int)i, "MainNet", "AddressUpdateInterval");
        p->Mainnet.ulConfigAddressUpdateInterval = IntervalSetting(key);
        snprintf(key, sizeof key, "%d.%s", (int)i, "MainNet");
        StringSetting(key, p->Mainnet.szConfigName, sizeof p->Mainnet.szConfigName, "");
        for (j = 0; j < p->nNumSubnets; j++) {
            NETWORKINTERFACE *s = &p->pSubnets[j];
            r = InitInterface(s, (int)i, (RTS_UI32)j);
            if (r != ERR_OK && result == ERR_OK)
                result = r;
            snprintf(key, sizeof key, "%d.%s.%d.%s", (int)i, "Subnet", (int)j, "AddressUpdateInterval");
            s->ulConfigAddressUpdateInterval = IntervalSetting(key);
            snprintf(key, sizeof key, "%d.%s.%d.%s", (int)i, "Subnet", (int)j, "Interface");
            StringSetting(key, s->szConfigName, sizeof s->szConfigName, "");
        }
    }

    if (result != ERR_OK) {
        RouterExit();
        LogAdd(NULL, CMPID_CmpRouter, LOG_ERROR, ERR_FAILED, 18, "Router initialization failed");
        return result;
    }
    __atomic_store_n(&g_rtr.bInitialized, 1, __ATOMIC_RELEASE);
    return ERR_OK;
}

RTS_RESULT RouterInit2(void)
{
    RTS_UI32 now = SysTimeGetMs();
    RTS_I32 i, j;
    if (!RouterIsUp())
        return ERR_OK;
    g_rtr.dwLastAddressUpdate = now - ROUTER_ADDRESS_PASS_MS - 1u;
    for (i = 0; i < g_rtr.instances.nAlloc; i++) {
        ROUTERINSTANCE *p = &g_rtr.instances.pInstance[i];
        p->Mainnet.ulLastUsage = now;
        for (j = 0; j < p->nNumSubnets; j++)
            p->pSubnets[j].ulLastUsage = now;
    }
    return ERR_OK;
}

static void DeleteQueue(NETWORKINTERFACE *pIf)
{
    if (RTS_HANDLE_IS_BAD(pIf->hQueue))
        return;
    /* queued blocks are ours, not leaks: they go back before the list is deleted */
    RouterEmptyQueue(pIf);
    MemPoolDelete(pIf->hQueue, ROUTER_CMP_NAME);
    pIf->hQueue = RTS_INVALID_HANDLE;
}

/* Under the router's lock: a block driver's thread may still be delivering, and every path
 * into the instance list holds the lock while it walks it. */
void RouterExit(void)
{
    ROUTERINSTANCE_LIST *list = &g_rtr.instances;
    RTS_I32 i, j;
    RouterLock();
    __atomic_store_n(&g_rtr.bInitialized, 0, __ATOMIC_RELEASE);
    g_rtr.bPrintAddressToLog = 0;
    for (i = 0; list->pInstance != NULL && i < list->nAlloc; i++) {
        ROUTERINSTANCE *p = &list->pInstance[i];
        DeleteQueue(&p->Mainnet);
        for (j = 0; j < p->nNumSubnets; j++)
            DeleteQueue(&p->pSubnets[j]);
        if (p->pSubnets != NULL)
            SysMemFreeData(ROUTER_CMP_NAME, p->pSubnets);
        p->pSubnets = NULL;
    }
    if (!RTS_HANDLE_IS_BAD(g_rtr.hQueuePool))
        MemPoolDelete(g_rtr.hQueuePool, ROUTER_CMP_NAME);
    g_rtr.hQueuePool = RTS_INVALID_HANDLE;
    if (list->pInstance != NULL)
        SysMemFreeData(ROUTER_CMP_NAME, list->pInstance);
    memset(list, 0, sizeof *list);
    RouterUnlock();
}

void RouterLogAddress(const ROUTERINSTANCE *pRouter)
{
    char text[256];
    RTS_UI32 i;
    size_t len;
    const NODEADDRESS *a = &pRouter->addrRouter;
    len = (size_t)snprintf(text, sizeof text, "(");
    for (i = 0; i < a->nLength && i < ROUTER_MAX_ADDR_COMPONENTS && len < sizeof text; i++)
        len += (size_t)snprintf(text + len, sizeof text - len, i == 0 ? "%02x%02x" : ":%02x%02x",
                                a->address[i].b[0], a->address[i].b[1]);
    LogAdd(NULL, CMPID_CmpRouter, LOG_INFO, ERR_OK, 1,
           "Setting router <instance>%d</instance> address to <address>%.230s)</address>", pRouter->iInstance, text);
}

void RouterPrintAddresses(void)
{
    RTS_I32 i;
    RouterLock();
    for (i = 0; i < g_rtr.instances.nAlloc; i++) {
        ROUTERINSTANCE *p = &g_rtr.instances.pInstance[i];
        if (i < g_rtr.instances.nConfigured) {
            if (!p->Mainnet.bValid)
                LogAdd(NULL, CMPID_CmpRouter, LOG_INFO, ERR_NO_OBJECT, 8,
                       "Network interface for mainnet=<mainnet>%s</mainnet> not found", p->Mainnet.szConfigName);
            RouterLogAddress(p);
        } else if (p->Mainnet.bValid) {
            RouterLogAddress(p);
        }
    }
    g_rtr.bPrintAddressToLog = 1;
    RouterUnlock();
}

typedef struct
{
    ROUTERINSTANCE *pRouter;
    NETWORKINTERFACE *pIf;
} ROUTER_NETWORK_TUPLE;

static int IsDue(const NETWORKINTERFACE *pIf, RTS_UI32 now)
{
    return pIf->bValid && pIf->ulAddressUpdateInterval != 0 &&
           now - pIf->ulLastAddressUpdate > pIf->ulAddressUpdateInterval;
}

void RouterUpdateAddresses(void)
{
    ROUTER_NETWORK_TUPLE mains[WORK_MAINNETS], subs[WORK_SUBNETS];
    int nMains = 0, nSubs = 0, k, bNoBuffer = 0;
    RTS_I32 i, j;
    RTS_UI32 now;
    RouterLock();
    now = SysTimeGetMs();
    for (i = 0; i < g_rtr.instances.nAlloc && (nMains < WORK_MAINNETS || nSubs < WORK_SUBNETS); i++) {
        ROUTERINSTANCE *p = &g_rtr.instances.pInstance[i];
        if (nMains < WORK_MAINNETS && IsDue(&p->Mainnet, now))
            mains[nMains++] = (ROUTER_NETWORK_TUPLE){p, &p->Mainnet};
        for (j = 0; j < p->nNumSubnets && nSubs < WORK_SUBNETS; j++)
            if (IsDue(&p->pSubnets[j], now))
                subs[nSubs++] = (ROUTER_NETWORK_TUPLE){p, &p->pSubnets[j]};
    }
    RouterUnlock();
    if (nMains == 0 && nSubs == 0)
        return;
    for (k = 0; k < nMains; k++) {
        RTS_RESULT r = AddrSrvcCheckForParent(mains[k].pRouter, mains[k].pIf);
        if (r == ERR_NOBUFFER)
            bNoBuffer = 1;
        if (r != ERR_OK)
            mains[k].pIf = NULL;
    }
    for (k = 0; k < nSubs; k++) {
        RTS_RESULT r = AddrSrvcNotifySubnet(subs[k].pRouter, subs[k].pIf);
        if (r == ERR_NOBUFFER)
            bNoBuffer = 1;
        if (r != ERR_OK)
            subs[k].pIf = NULL;
    }
    RouterLock();
    for (k = 0; k < nMains; k++)
        if (mains[k].pIf != NULL && mains[k].pIf->bValid)
            mains[k].pIf->ulLastAddressUpdate = now;
    for (k = 0; k < nSubs; k++)
        if (subs[k].pIf != NULL && subs[k].pIf->bValid)
            subs[k].pIf->ulLastAddressUpdate = now;
    if (!bNoBuffer)
        g_rtr.dwLastAddressUpdate = now;
    RouterUnlock();
}

static int NodeAddressDiffers(const NODEADDRESS *a, const NODEADDRESS *b)
{
    return !RouterAddrEquals(a->address, a->nLength, b->address, b->nLength);
}

RTS_RESULT RouterSetHostAddress2(ROUTERINSTANCE *pRouter, const NODEADDRESS *pAddrHost, const NODEADDRESS *pAddrParent,
                                 const NETWORKADDRESS *pnaParent, RTS_UI8 nParentSubnetBits)
{
    int bChanged;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (pRouter == NULL || pAddrHost == NULL || pAddrParent == NULL || pnaParent == NULL ||
        pAddrHost->nLength > ROUTER_MAX_ADDR_COMPONENTS || pAddrParent->nLength > ROUTER_MAX_ADDR_COMPONENTS)
        return ERR_PARAMETER;
    RouterLock();
    bChanged = NodeAddressDiffers(&pRouter->addrParent, pAddrParent) ||
               NodeAddressDiffers(&pRouter->addrRouter, pAddrHost) || pRouter->naParent.nLength != pnaParent->nLength ||
               memcmp(pRouter->naParent.address, pnaParent->address,
                      pnaParent->nLength < sizeof pnaParent->address ? pnaParent->nLength : sizeof pnaParent->address) != 0;
    pRouter->addrParent = *pAddrParent;
    pRouter->addrRouter = *pAddrHost;
    pRouter->naParent = *pnaParent;
    pRouter->nAvailParentSubnetBits = nParentSubnetBits;
    if (bChanged)
        RouterLogAddress(pRouter);
    RouterUnlock();
    return ERR_OK;
}

RTS_RESULT RouterSetHostAddress(ROUTERINSTANCE *pRouter, const NODEADDRESS *pAddrHost, const NODEADDRESS *pAddrParent,
                                const NETWORKADDRESS *pnaParent)
{
    return RouterSetHostAddress2(pRouter, pAddrHost, pAddrParent, pnaParent, 0);
}

RTS_RESULT RouterGetAvailableSubnetBits(ROUTERINSTANCE *pRouter, RTS_UI8 *pbyParentSubnetBits)
{
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (pbyParentSubnetBits == NULL)
        return ERR_PARAMETER;
    RouterLock();
    if (pRouter == NULL)
        pRouter = RouterInstanceFromHandle(NULL);
    if (pRouter == NULL) {
        RouterUnlock();
        return ERR_PARAMETER;
    }
    if (pRouter->addrParent.nLength > 0)
        *pbyParentSubnetBits = (RTS_UI8)pRouter->nAvailParentSubnetBits;
    else
        *pbyParentSubnetBits =
            (RTS_UI8)(16 * (int)pRouter->addrRouter.nLength - pRouter->Mainnet.info.nNetworkAddressBitSize);
    RouterUnlock();
    return ERR_OK;
}

RTS_RESULT RouterGetSubnetId(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf, RTS_UI8 *pbySubnetId,
                             int *pnNumSubnetBits, int nBufferLength)
{
    RTS_RESULT r = ERR_OK;
    (void)pRouter;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    RouterLock();
    if (pIf == NULL || !pIf->bValid || pbySubnetId == NULL || pnNumSubnetBits == NULL)
        r = ERR_PARAMETER;
    else if (nBufferLength <= 0)
        r = ERR_NOBUFFER;
    else {
        pbySubnetId[0] = pIf->subnetId[0];
        *pnNumSubnetBits = 4;
    }
    RouterUnlock();
    return r;
}

/* ---- node addresses ---- */

/* The bit size taken modulo 16, as 1 to 16. */
static int BitsInComponent(int bits)
{
    int b = bits % 16;
    return b <= 0 ? 16 : b;
}

typedef struct
{
    RTS_UI8 *p;
    int len;
    int cap;
} BYTEWRITER;

static int Put(BYTEWRITER *w, RTS_UI8 b)
{
    if (w->len >= w->cap)
        return 0;
    w->p[w->len++] = b;
    return 1;
}

/* [pad] + address, the first of these bytes' top 4 bits replaced by index unless a separate
   index component goes in front; an index below 0 leaves the bytes as they are. */
static int PutIndexedAddress(BYTEWRITER *w, int index, int bSeparate, const NETWORKADDRESS *pna)
{
    int start, pad = (int)(pna->nLength & 1u);
    RTS_UI32 i;
    if (index >= 0 && bSeparate && (!Put(w, (RTS_UI8)(index << 4)) || !Put(w, 0)))
        return 0;
    start = w->len;
    if (pad && !Put(w, 0))
        return 0;
    for (i = 0; i < pna->nLength; i++)
        if (!Put(w, pna->address[i]))
            return 0;
    if (index >= 0 && !bSeparate)
        w->p[start] = (RTS_UI8)((w->p[start] & 0x0Fu) | (RTS_UI8)(index << 4));
    return 1;
}

static NETWORKINTERFACE *FindNetworkOfType(ROUTERINSTANCE *p, RTS_UI16 usType, int *pSlot)
{
    RTS_I32 j;
    if (p->Mainnet.bValid && p->Mainnet.info.usType == usType) {
        *pSlot = -1;
        return &p->Mainnet;
    }
    for (j = 0; j < p->nNumSubnets; j++) {
        if (p->pSubnets[j].bValid && p->pSubnets[j].info.usType == usType) {
            *pSlot = (int)j;
            return &p->pSubnets[j];
        }
    }
    return NULL;
}

RTS_RESULT RouterCalculateNodeAddr(RTS_UI16 usBlkDrvType, RTS_UI8 byNetworkAddressBitSize,
                                   NETWORKADDRESS *pNetworkAddr, NODEADDRESS *pNodeAddr)
{
    ROUTERINSTANCE *pFirst, *pFound = NULL;
    NETWORKINTERFACE *pIf = NULL;
    RTS_UI8 bytes[2 * ROUTER_MAX_ADDR_COMPONENTS];
    BYTEWRITER w = {bytes, 0, (int)sizeof bytes};
    RTS_I32 i;
    int slot = -1, ok = 1;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (pNodeAddr == NULL)
        return ERR_PARAMETER;
    if (usBlkDrvType != 0 && (byNetworkAddressBitSize == 0 || pNetworkAddr == NULL || pNetworkAddr->nLength == 0 ||
                              pNetworkAddr->nLength > ROUTER_MAX_NETWORK_ADDRESS))
        return ERR_PARAMETER;
    RouterLock();
    pFirst = RouterInstanceFromHandle(NULL);
    if (pFirst == NULL) {
        RouterUnlock();
        return ERR_FAILED;
    }
    if (usBlkDrvType == 0) {
        *pNodeAddr = pFirst->addrRouter;
        RouterUnlock();
        return ERR_OK;
    }
    for (i = 0; i < g_rtr.instances.nAlloc && pIf == NULL; i++) {
        if (i > 0 && g_rtr.i32EnableParallelRouting == 0)
            break;
        pIf = FindNetworkOfType(&g_rtr.instances.pInstance[i], usBlkDrvType, &slot);
        pFound = &g_rtr.instances.pInstance[i];
    }
    if (pIf == NULL || pIf->info.nNetworkAddressBitSize != byNetworkAddressBitSize) {
        RouterUnlock();
        return ERR_FAILED;
    }
    memset(bytes, 0, sizeof bytes);
    if (pFound == pFirst && slot < 0) {
        ok = PutIndexedAddress(&w, -1, 0, pNetworkAddr);
    } else {
        RTS_UI32 k;
        for (k = 0; k < pFirst->addrRouter.nLength && ok; k++)
            ok = Put(&w, pFirst->addrRouter.address[k].b[0]) && Put(&w, pFirst->addrRouter.address[k].b[1]);
        if (ok && pFound != pFirst) {
            int x = pFound->iInstance + g_rtr.nFirstParallelRouter;
            int bSeparate = BitsInComponent(pFound->Mainnet.info.nNetworkAddressBitSize) > MAX_ADDRESS_BITS;
            if (x > 15)
                ok = 0;
            else if (slot < 0)
                /* the pad byte of an odd-length address goes in front, as below a subnet */
                ok = PutIndexedAddress(&w, x, bSeparate, pNetworkAddr);
            else
                /* a subnet of a parallel instance: its index as a component of its own */
                ok = Put(&w, (RTS_UI8)(x << 4)) && Put(&w, 0);
        }
        if (ok && slot >= 0)
            ok = PutIndexedAddress(&w, slot, BitsInComponent(byNetworkAddressBitSize) > MAX_ADDRESS_BITS, pNetworkAddr);
    }
    RouterUnlock();
    if (!ok || w.len % 2 != 0)
        return ERR_FAILED;
    memset(pNodeAddr, 0, sizeof *pNodeAddr);
    memcpy(pNodeAddr->address, bytes, (size_t)w.len);
    pNodeAddr->nLength = (RTS_UI32)w.len / 2u;
    return ERR_OK;
}

/* ---- crossing to a parallel router ---- */

/* A needs a component of its own for an index when its address leaves no 4 bits free. */
static int NeedsSeparateIndex(const ROUTERINSTANCE *p)
{
    if (p->addrParent.nLength > 0)
        return p->nAvailParentSubnetBits < 4;
    return BitsInComponent(p->Mainnet.info.nNetworkAddressBitSize) > MAX_ADDRESS_BITS;
}

/* The sender as seen from B: B's address, A's index (in a zero component of its own when A
   needs one), then the old sender. Answers the number of components, 0 when they do not fit. */
static RTS_UI32 ParallelSender(const ROUTERINSTANCE *pA, const ROUTERINSTANCE *pB, const PEERADDRESS *pOld, int x,
                               ADDRESSCOMPONENT *pOut)
{
    RTS_UI32 nB = pB->addrRouter.nLength, n = 0;
    int bSep = NeedsSeparateIndex(pA);
    RTS_UI32 total = nB + (bSep ? 1u : 0u) + pOld->nLength;
    if (total >= 16 || nB > ROUTER_MAX_ADDR_COMPONENTS)
        return 0;
    memcpy(pOut, pB->addrRouter.address, 2u * nB);
    n = nB;
    if (bSep) {
        pOut[n].b[0] = 0;
        pOut[n].b[1] = 0;
        n++;
    }
    if (pOld->nLength > 0)
        memcpy(pOut + n, pOld->pAddress, 2u * pOld->nLength);
    if (total > nB)
        pOut[nB].b[0] |= (RTS_UI8)(x << 4);
    return total;
}

RTS_RESULT ChangeAddressForParallelRouter(RTS_UI8 *pPackage, RTS_UI32 *pulLength, ROUTERINSTANCE *pA,
                                          ROUTERINSTANCE *pB, PEERADDRESS *pSender, PEERADDRESS *pReceiver,
                                          RTS_UI32 *pulDataOffset)
{
    RTS_UI8 out[ROUTER_MAX_PACKAGE_SIZE];
    ADDRESSCOMPONENT snd[16], rcv[ROUTER_MAX_ADDR_COMPONENTS];
    RTS_UI32 nA = pA->addrRouter.nLength, nSnd, nRcv, skip, pos, content;
    int x = pA->iInstance + g_rtr.nFirstParallelRouter;
    int bSepB = NeedsSeparateIndex(pB);
    PROTOCOL_DATA_UNIT pdu;
    RTS_I32 offset;
    if (x > 15)
        return ERR_FAILED;
    if (*pulLength < *pulDataOffset)
        return ERR_MSGSIZE;
    if (pReceiver->type != AT_ABSOLUTE || pSender->type != AT_ABSOLUTE)
        return ERR_NOT_SUPPORTED;
    skip = nA + (bSepB ? 1u : 0u);
    if (pReceiver->nLength < skip)
        return ERR_FAILED;
    nRcv = pReceiver->nLength - skip;
    memcpy(rcv, pReceiver->pAddress + skip, 2u * nRcv);
    if (!bSepB && nRcv > 0)
        rcv[0].b[0] &= 0x0Fu;
    nSnd = ParallelSender(pA, pB, pSender, x, snd);
    if (nSnd == 0 || nRcv > ROUTER_MAX_ADDR_COMPONENTS)
        return ERR_FAILED;
    content = *pulLength - *pulDataOffset;
    /* the first five bytes stay; the rewritten header is the 6-byte unicast header */
    memcpy(out, pPackage, 5);
    out[1] = (RTS_UI8)((out[1] & ~7u) | 3u);
    out[5] = (RTS_UI8)(nRcv | (nSnd << 4));
    pos = WriteAddressesAndPad(out, sizeof(ROUTERPKGHEADER), rcv, nRcv, snd, nSnd);
    if (pos + content > ROUTER_MAX_PACKAGE_SIZE)
        return ERR_FAILED;
    memcpy(out + pos, pPackage + *pulDataOffset, content);
    memcpy(pPackage, out, pos + content);
    *pulLength = pos + content;
    *pulDataOffset = pos;
    pdu.pData = pPackage;
    pdu.ulCount = *pulLength;
    if (RouterGetBlkAddresses(pdu, pReceiver, pSender, &offset) != ERR_OK)
        return ERR_FAILED;
    return ERR_OK;
}

RTS_RESULT ChangeAddressForParallelBroadcast(PROTOCOL_DATA_UNIT pdu, RTS_UI32 ulDataOffset, ROUTERINSTANCE *pA,
                                             ROUTERINSTANCE *pB, RTS_UI8 *pOut, RTS_UI32 *pulOutLength)
{
    ADDRESSCOMPONENT snd[16];
    PEERADDRESS rcvOld, sndOld;
    RTS_UI32 hdr, nSnd, pos, content;
    int x = pA->iInstance + g_rtr.nFirstParallelRouter;
    if (x > 15 || pdu.ulCount < ulDataOffset)
        return ERR_FAILED;
    if (RouterGetBlkAddresses(pdu, &rcvOld, &sndOld, NULL) != ERR_OK)
        return ERR_FAILED;
    if (sndOld.type != AT_ABSOLUTE)
        return ERR_NOT_SUPPORTED;
    nSnd = ParallelSender(pA, pB, &sndOld, x, snd);
    if (nSnd == 0)
        return ERR_FAILED;
    hdr = (pdu.pData[1] & 7u) * 2u == sizeof(ROUTERPKGHEADER2) ? sizeof(ROUTERPKGHEADER2) : sizeof(ROUTERPKGHEADER);
    memcpy(pOut, pdu.pData, hdr);
    pOut[1] = (RTS_UI8)((pOut[1] & ~7u) | (hdr / 2u));
    pOut[5] = (RTS_UI8)(nSnd << 4);
    pos = WriteAddressesAndPad(pOut, hdr, NULL, 0, snd, nSnd);
    content = pdu.ulCount - ulDataOffset;
    if (pos + content > ROUTER_MAX_PACKAGE_SIZE)
        return ERR_FAILED;
    memcpy(pOut + pos, pdu.pData + ulDataOffset, content);
    *pulOutLength = pos + content;
    return ERR_OK;
}
