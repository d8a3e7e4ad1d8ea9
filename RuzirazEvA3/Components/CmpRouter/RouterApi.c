/* RouterApi.c: the queries of the layers above. */
#include "CMUtils.h"
#include "RouterInternal.h"

#include <string.h>

RTS_RESULT RouterGetInstanceByName(char *szName, RTS_HANDLE *phRouter)
{
    RTS_I32 i;
    RTS_RESULT r = ERR_FAILED;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (phRouter == NULL)
        return ERR_PARAMETER;
    *phRouter = RTS_INVALID_HANDLE;
    RouterLock();
    for (i = 0; i < g_rtr.instances.nAlloc; i++) {
        if (szName == NULL || strcmp(g_rtr.instances.pInstance[i].szName, szName) == 0) {
            *phRouter = (RTS_HANDLE)&g_rtr.instances.pInstance[i];
            r = ERR_OK;
            break;
        }
    }
    RouterUnlock();
    return r;
}

RTS_RESULT RouterGetMaxMessageSize(RTS_HANDLE hRouter, PEERADDRESS addrPeer, RTS_UI16 *usMaxSize)
{
    ROUTERINSTANCE *pRouter;
    int size;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (usMaxSize == NULL)
        return ERR_PARAMETER;
    RouterLock();
    pRouter = RouterInstanceFromHandle(hRouter);
    size = GetMaxBlocksize((RTS_HANDLE)pRouter, addrPeer) - CalculateHeaderSize(pRouter, &addrPeer, 6);
    RouterUnlock();
    if (size <= 0) {
        *usMaxSize = 0;
        return ERR_MSGSIZE;
    }
    *usMaxSize = (RTS_UI16)size;
    return ERR_OK;
}

RTS_RESULT RouterGetMaxMessageSizeByAddressLength(RTS_HANDLE hRouter, RTS_UI16 usSumAddrLen, RTS_UI16 *usMaxSize)
{
    int size;
    (void)hRouter;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (usMaxSize == NULL)
        return ERR_PARAMETER;
    size = ROUTER_DEFAULT_BLOCK_SIZE - CalculateHeaderSizeByAddressLength(usSumAddrLen, 6);
    if (size <= 0) {
        *usMaxSize = 0;
        return ERR_MSGSIZE;
    }
    *usMaxSize = (RTS_UI16)size;
    return ERR_OK;
}

RTS_RESULT RouterGetMaxAddressSize(RTS_HANDLE hRouter, PEERADDRESS addrPeer, RTS_UI8 *byMaxSize)
{
    ROUTERINSTANCE *pRouter;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (byMaxSize == NULL)
        return ERR_PARAMETER;
    RouterLock();
    pRouter = RouterInstanceFromHandle(hRouter);
    *byMaxSize = (RTS_UI8)((pRouter != NULL ? pRouter->addrRouter.nLength : 0u) + addrPeer.nLength);
    RouterUnlock();
    return *byMaxSize < 2 ? ERR_FAILED : ERR_OK;
}

/* Copied without the lock: a reader may see an address while the address service changes it. */
static RTS_RESULT CopyNodeAddress(RTS_HANDLE hRouter, NODEADDRESS *pOut, int bParent)
{
    ROUTERINSTANCE *pRouter;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (pOut == NULL)
        return ERR_PARAMETER;
    pRouter = RouterInstanceFromHandle(hRouter);
    if (pRouter == NULL)
        return ERR_PARAMETER;
    *pOut = bParent ? pRouter->addrParent : pRouter->addrRouter;
    return ERR_OK;
}

RTS_RESULT RouterGetHostAddress(RTS_HANDLE hRouter, NODEADDRESS *pAddrRouter)
{
    return CopyNodeAddress(hRouter, pAddrRouter, 0);
}

RTS_RESULT RouterGetParentAddress(RTS_HANDLE hRouter, NODEADDRESS *pAddrParent)
{
    return CopyNodeAddress(hRouter, pAddrParent, 1);
}

RTS_RESULT RouterGetName(RTS_HANDLE hRouter, char *pszName, int nMaxLen)
{
    ROUTERINSTANCE *pRouter;
    RTS_RESULT r;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    if (RTS_HANDLE_IS_BAD(hRouter) || pszName == NULL || nMaxLen <= 0)
        return ERR_PARAMETER;
    memset(pszName, 0, (size_t)nMaxLen);
    RouterLock();
    pRouter = RouterInstanceFromHandle(hRouter);
    r = pRouter != NULL ? CMUtlSafeStrCpy(pszName, (RTS_SIZE)nMaxLen, pRouter->szName) : ERR_PARAMETER;
    RouterUnlock();
    return r;
}

RTS_RESULT RouterGetBlkDrvType(RTS_HANDLE hNetworkInterface, RTS_UI8 *pbyBlkDrvType)
{
    NETWORKINTERFACE *pIf;
    RTS_RESULT r = ERR_FAILED;
    if (pbyBlkDrvType == NULL)
        return ERR_PARAMETER;
    *pbyBlkDrvType = 0;
    if (!RouterIsUp())
        return ERR_NOTINITIALIZED;
    RouterLock();
    pIf = RouterInterfaceFromHandle(hNetworkInterface, NULL);
    if (pIf != NULL && pIf->bValid) {
        *pbyBlkDrvType = (RTS_UI8)pIf->info.usType;
        r = ERR_OK;
    }
    RouterUnlock();
    return r;
}
