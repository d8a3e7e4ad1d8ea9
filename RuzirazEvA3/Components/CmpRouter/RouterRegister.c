/* RouterRegister.c: handles, and the registration of block drivers' networks. */
#include "CMUtils.h"
#include "RouterInternal.h"
#include "SysTime.h"

#include <string.h>

#define ETHER_WILDCARD "ether x"
#define ETHER_PREFIX_LEN 6 /* "ether " */

ROUTERINSTANCE *RouterInstanceFromHandle(RTS_HANDLE hRouter)
{
    RTS_I32 i;
    if (g_rtr.instances.pInstance == NULL || g_rtr.instances.nAlloc <= 0)
        return NULL;
    if (RTS_HANDLE_IS_BAD(hRouter))
        return &g_rtr.instances.pInstance[0];
    for (i = 0; i < g_rtr.instances.nAlloc; i++)
        if ((RTS_HANDLE)&g_rtr.instances.pInstance[i] == hRouter)
            return &g_rtr.instances.pInstance[i];
    return NULL;
}

RTS_HANDLE RouterInterfaceHandle(int iInstance, RTS_UI32 slot)
{
    return (RTS_HANDLE)(RTS_UINTPTR)(((RTS_UINTPTR)(RTS_UI32)iInstance << 16) + slot);
}

int RouterIsMainnet(const NETWORKINTERFACE *pIf)
{
    return ((RTS_UINTPTR)pIf->hNetworkInterface & 0xFFFFu) == ROUTER_MAINNET_SLOT;
}

/* Any slot the handle names, registered or not. */
NETWORKINTERFACE *RouterInterfaceFromHandle(RTS_HANDLE hInterface, ROUTERINSTANCE **ppRouter)
{
    RTS_UINTPTR h = (RTS_UINTPTR)hInterface;
    RTS_UINTPTR index = h >> 16;
    RTS_UINTPTR slot = h & 0xFFFFu;
    ROUTERINSTANCE *pRouter;
    if (hInterface == RTS_INVALID_HANDLE || g_rtr.instances.pInstance == NULL ||
        index >= (RTS_UINTPTR)g_rtr.instances.nAlloc)
        return NULL;
    pRouter = &g_rtr.instances.pInstance[index];
    if (ppRouter != NULL)
        *ppRouter = pRouter;
    if (slot == ROUTER_MAINNET_SLOT)
        return &pRouter->Mainnet;
    if (slot < (RTS_UINTPTR)pRouter->nNumSubnets && pRouter->pSubnets != NULL)
        return &pRouter->pSubnets[slot];
    return NULL;
}

static int IsEtherWildcardFor(const char *pszConfigured, const char *pszName)
{
    return strcmp(pszConfigured, ETHER_WILDCARD) == 0 && strncmp(pszName, ETHER_WILDCARD, ETHER_PREFIX_LEN) == 0;
}

/* The three passes: re-registration by stored name, a configured slot, a free instance. */
static NETWORKINTERFACE *FindSlot(const char *pszName, RTS_UI32 now, ROUTERINSTANCE **ppRouter, RTS_UI32 *pSlot)
{
    ROUTERINSTANCE *inst = g_rtr.instances.pInstance;
    ROUTERINSTANCE *pBest = NULL;
    RTS_I32 i, j;
    if (pszName[0] != '\0') {
        for (i = 0; i < g_rtr.instances.nAlloc; i++) {
            if (strcmp(inst[i].Mainnet.info.szName, pszName) == 0) {
                *ppRouter = &inst[i];
                *pSlot = ROUTER_MAINNET_SLOT;
                return &inst[i].Mainnet;
            }
            for (j = 0; j < inst[i].nNumSubnets; j++) {
                if (strcmp(inst[i].pSubnets[j].info.szName, pszName) == 0) {
                    *ppRouter = &inst[i];
                    *pSlot = (RTS_UI32)j;
                    return &inst[i].pSubnets[j];
                }
            }
        }
        for (i = 0; i < g_rtr.instances.nConfigured; i++) {
            NETWORKINTERFACE *m = &inst[i].Mainnet;
            if ((IsEtherWildcardFor(m->szConfigName, pszName) && m->info.szName[0] == '\0') ||
                strcmp(m->szConfigName, pszName) == 0) {
                *ppRouter = &inst[i];
                *pSlot = ROUTER_MAINNET_SLOT;
                return m;
            }
            for (j = 0; j < inst[i].nNumSubnets; j++) {
                if (strcmp(inst[i].pSubnets[j].szConfigName, pszName) == 0) {
                    *ppRouter = &inst[i];
                    *pSlot = (RTS_UI32)j;
                    return &inst[i].pSubnets[j];
                }
            }
        }
    }
    for (i = 0; i < g_rtr.instances.nAlloc; i++) {
        NETWORKINTERFACE *m = &inst[i].Mainnet;
        if (m->bValid || (m->szConfigName[0] != '\0' && !IsEtherWildcardFor(m->szConfigName, pszName)))
            continue;
        if (m->info.szName[0] == '\0') {
            pBest = &inst[i];
            break;
        }
        /* the slot unregistered longest ago; instance 0 gives way to any later one */
        if (pBest == NULL || pBest->iInstance == 0 ||
            now - m->ulLastUsage > now - pBest->Mainnet.ulLastUsage)
            pBest = &inst[i];
    }
    if (pBest == NULL)
        return NULL;
    *ppRouter = pBest;
    *pSlot = ROUTER_MAINNET_SLOT;
    return &pBest->Mainnet;
}

static int HasNoAddressService(RTS_UI16 usType)
{
    return usType == RTR_BLKDRV_TYPE_TCP || usType == RTR_BLKDRV_TYPE_UDP || usType == 6 || usType == 7;
}

static void TakeOver(NETWORKINTERFACE *pIf, const NETWORKINTERFACEINFO2 *pInfo, RTS_UI32 now)
{
    pIf->info = *pInfo;
    pIf->info.szName[sizeof pIf->info.szName - 1] = '\0';
    pIf->info.nMaxBlockSize = (pInfo->nMaxBlockSize / 32) * 32;
    memset(pIf->subnetId, 0, sizeof pIf->subnetId);
    if (pIf->ulConfigAddressUpdateInterval != ROUTER_INTERVAL_NOT_CONFIGURED)
        pIf->ulAddressUpdateInterval = pIf->ulConfigAddressUpdateInterval;
    else
        pIf->ulAddressUpdateInterval = HasNoAddressService(pInfo->usType) ? 0u : ROUTER_DEFAULT_UPDATE_INTERVAL_MS;
    pIf->ulLastAddressUpdate = now - pIf->ulAddressUpdateInterval - 1u;
    g_rtr.dwLastAddressUpdate = now - ROUTER_ADDRESS_PASS_MS - 1u;
}

static RTS_RESULT InvalidAddress(const char *pszName, RTS_HANDLE *phSubnet)
{
    *phSubnet = RTS_INVALID_HANDLE;
    LogAdd(NULL, CMPID_CmpRouter, LOG_ERROR, ERR_OK, 11,
           "Tried to register network interface <interface>%s</interface> with invalid address", pszName);
    return ERR_PARAMETER;
}

RTS_RESULT RouterRegisterNetworkInterface2(NETWORKINTERFACEINFO2 *pInterfaceInfo, RTS_HANDLE *phSubnet)
{
    NETWORKINTERFACEINFO2 info;
    NETWORKINTERFACE *pIf;
    ROUTERINSTANCE *pRouter = NULL;
    RTS_UI32 slot = 0, now;
    int bits, devLen;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (pInterfaceInfo == NULL || phSubnet == NULL || (RTS_HANDLE)pInterfaceInfo == RTS_INVALID_HANDLE ||
        (RTS_HANDLE)phSubnet == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    info = *pInterfaceInfo;
    info.szName[sizeof info.szName - 1] = '\0';
    if (info.pfBDSend == NULL || info.nNetworkAddressBitSize == 0) {
        *phSubnet = RTS_INVALID_HANDLE;
        return ERR_PARAMETER;
    }
    /* Every next hop holds 8 bytes, so a longer device address could never be reached. */
    if (info.addrDevice.nLength > ROUTER_MAX_NETWORK_ADDRESS ||
        SuppressLocalBroadcastAddresses(&info.addrDevice, info.nNetworkAddressBitSize,
                                        (info.usType == 2 || info.usType == 3) ? 0 : info.usType) != ERR_OK)
        return InvalidAddress(info.szName, phSubnet);

    RouterLock();
    now = SysTimeGetMs();
    pIf = FindSlot(info.szName, now, &pRouter, &slot);
    if (pIf == NULL) {
        *phSubnet = RTS_INVALID_HANDLE;
        RouterUnlock();
        LogAdd(NULL, CMPID_CmpRouter, LOG_WARNING, ERR_OK, 13,
               "No router instance found to assign network interface <interface>%s</interface>", info.szName);
        return ERR_NO_OBJECT;
    }
    if (slot != ROUTER_MAINNET_SLOT && info.usType == RTR_BLKDRV_TYPE_TCP) {
        *phSubnet = RTS_INVALID_HANDLE;
        RouterUnlock();
        LogAdd(NULL, CMPID_CmpRouter, LOG_WARNING, ERR_OK, 12,
               "Network interface <interface>%s</interface> is not allowed as subnet", info.szName);
        return ERR_ROUTER_TCP_NOT_SUBNET;
    }
    if (pIf->bValid) {
        *phSubnet = pIf->hNetworkInterface;
        RouterUnlock();
        return ERR_DUPLICATE;
    }
    TakeOver(pIf, &info, now);
    bits = info.nNetworkAddressBitSize;
    devLen = (int)info.addrDevice.nLength;
    if (slot == ROUTER_MAINNET_SLOT) {
        RTS_I32 j;
        pIf->nLocalAddressLength = (RTS_UI32)((bits + 15) / 16);
        pIf->nSubnetBytes = 2 * (int)pIf->nLocalAddressLength - devLen;
        pIf->bySubnetMask = 0;
        memset(&pRouter->naParent, 0, sizeof pRouter->naParent);
        memset(&pRouter->addrParent, 0, sizeof pRouter->addrParent);
        pRouter->nAvailParentSubnetBits = 0;
        if (AddrSrvcGetInitialAddress(&info.addrDevice, &pRouter->addrRouter, ROUTER_MAX_ADDR_COMPONENTS) != ERR_OK) {
            memset(&pIf->info, 0, sizeof pIf->info);
            pIf->info.hInterface = RTS_INVALID_HANDLE;
            *phSubnet = RTS_INVALID_HANDLE;
            RouterUnlock();
            return ERR_FAILED;
        }
        for (j = 0; j < pRouter->nNumSubnets; j++)
            pRouter->pSubnets[j].ulLastAddressUpdate = now - pRouter->pSubnets[j].ulAddressUpdateInterval - 1u;
        LogAdd(NULL, CMPID_CmpRouter, LOG_INFO, ERR_OK, 4,
               "Network interface <interface>%s</interface> at router <instance>%d</instance> registered", info.szName,
               pRouter->iInstance);
        if (g_rtr.bPrintAddressToLog)
            RouterLogAddress(pRouter);
    } else {
        /* four more bits for the slot index */
        pIf->nLocalAddressLength = (RTS_UI32)((bits + 19) / 16);
        pIf->nSubnetBytes = 2 * (int)pIf->nLocalAddressLength - devLen;
        pIf->bySubnetMask = pIf->nSubnetBytes < 1 ? 0xF0u : 0u;
        pIf->subnetId[0] = (RTS_UI8)(slot << 4);
        LogAdd(NULL, CMPID_CmpRouter, LOG_INFO, ERR_OK, 4,
               "Network interface <interface>%s</interface> at router <instance>%d.%d</instance> registered",
               info.szName, pRouter->iInstance, (int)slot);
    }
    pIf->bValid = 1;
    *phSubnet = pIf->hNetworkInterface;
    RouterUnlock();
    return ERR_OK;
}

static RTS_RESULT FromOldRecord(NETWORKINTERFACEINFO *pInterfaceInfo, RTS_HANDLE *phSubnet)
{
    NETWORKINTERFACEINFO2 info;
    if (pInterfaceInfo == NULL || (RTS_HANDLE)pInterfaceInfo == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    memset(&info, 0, sizeof info);
    info.pfBDSend = pInterfaceInfo->pfBDSend;
    info.hInterface = pInterfaceInfo->hInterface;
    info.nMaxBlockSize = pInterfaceInfo->nMaxBlockSize;
    info.nNetworkAddressBitSize = pInterfaceInfo->nNetworkAddressBitSize;
    info.bServiceChannel = pInterfaceInfo->bServiceChannel;
    info.addrDevice = pInterfaceInfo->addrDevice;
    return RouterRegisterNetworkInterface2(&info, phSubnet);
}

RTS_RESULT RouterRegisterNetworkInterface(NETWORKINTERFACEINFO *pInterfaceInfo, RTS_HANDLE *phSubnet)
{
    return FromOldRecord(pInterfaceInfo, phSubnet);
}

/* The open and close functions are accepted and not used. */
RTS_RESULT RouterRegisterOnDemandNWInterface(NETWORKINTERFACEINFO *pInterfaceInfo,
                                             ONDEMANDNETWORKINTERFACE *pOnDemand, RTS_HANDLE *phSubnet)
{
    (void)pOnDemand;
    return FromOldRecord(pInterfaceInfo, phSubnet);
}

RTS_RESULT RouterUnregisterNetworkInterface(RTS_HANDLE hSubnet)
{
    NETWORKINTERFACE *pIf;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (hSubnet == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    RouterLock();
    pIf = RouterInterfaceFromHandle(hSubnet, NULL);
    if (pIf == NULL || !pIf->bValid) {
        RouterUnlock();
        LogAdd(NULL, CMPID_CmpRouter, LOG_WARNING, ERR_NO_OBJECT, 10,
               "Tried to unregister an invalid network interface <interface>0x%x</interface>",
               (unsigned)(RTS_UINTPTR)hSubnet);
        return ERR_NO_OBJECT;
    }
    pIf->ulLastUsage = SysTimeGetMs();
    pIf->bValid = 0;
    pIf->info.pfBDSend = NULL;
    pIf->info.hInterface = RTS_INVALID_HANDLE;
    RouterEmptyQueue(pIf);
    LogAdd(NULL, CMPID_CmpRouter, LOG_INFO, ERR_OK, 5, "Network interface <interface>%s</interface> unregistered",
           pIf->info.szName);
    RouterUnlock();
    return ERR_OK;
}
