/* BlkDrvUdp.c: the UDP block driver: adapters and rescans, sockets, sending, receiving and the
 * communication thread. */
#include "BlkDrvUdpInternal.h"
#include "CmpSettings.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTask.h"
#include "SysTime.h"

#include <stdio.h>
#include <string.h>

#define UDP_SECTION "CmpBlkDrvUdp"
#define UDP_AF_INET 2
#define UDP_SOCK_DGRAM 2
#define UDP_IPPROTO_UDP 17
#define UDP_RECV_BUFFER 65536
#define UDP_ROUNDS 5
#define UDP_SELECT_US 97000
#define UDP_SELECT_LOG_LIMIT 10u
#define UDP_SOCK_WOULDBLOCK2 517u /* the socket layer's other answer for a send that would block */

BlkDrvUdpState g_udp;
PFUDPSENDTO g_pfUdpSendTo = SysSockSendTo;
PFUDPHANDLEDATA g_pfUdpHandleData = RouterHandleData;

static RTS_BOOL Load(const RTS_BOOL *p)
{
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}

static void Store(RTS_BOOL *p, RTS_BOOL v)
{
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
}

void BlkDrvUdpReset(void)
{
    memset(&g_udp, 0, sizeof g_udp);
    g_udp.iHighestConfigIndex = -1;
    g_udp.hSemaphore = RTS_INVALID_HANDLE;
    g_udp.hTask = RTS_INVALID_HANDLE;
    g_udp.iDefaultPortIndex = 2;
    g_udp.iBindOption = 2;
    g_udp.iSortOption = 2;
}

void BlkDrvUdpLock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_udp.hSemaphore))
        (void)SysSemEnter(g_udp.hSemaphore);
}

void BlkDrvUdpUnlock(void)
{
    if (!RTS_HANDLE_IS_BAD(g_udp.hSemaphore))
        (void)SysSemLeave(g_udp.hSemaphore);
}

void ResetUdpDeviceDesc(UDPDEVICEDESC *pDev)
{
    pDev->ulIpAddr = 0;
    pDev->ulLocalAddrMask = 0;
    pDev->ulOsNetworkMask = 0;
    pDev->usLocalAddrLen = 0;
    pDev->usPortIdxOffset = 0;
    pDev->hNetworkInterface = RTS_INVALID_HANDLE;
    pDev->ulRecvSock = RTS_INVALID_HANDLE;
    pDev->ulBroadcastSock = RTS_INVALID_HANDLE;
    pDev->iPortIdx = 0;
    pDev->pAdapterInfo = NULL;
}

/* Under the driver lock. Once the sockets are out of the entry no new send takes them; the
   sends already under way end without the lock, and only then is the number freed, so no send
   writes to a closed socket or to another one that got its number. */
static void CloseSockets(UDPDEVICEDESC *pDev)
{
    RTS_HANDLE hRecv = pDev->ulRecvSock, hBroadcast = pDev->ulBroadcastSock;
    RTS_SYSTIME us = 50;
    pDev->ulRecvSock = RTS_INVALID_HANDLE;
    pDev->ulBroadcastSock = RTS_INVALID_HANDLE;
    while (__atomic_load_n(&pDev->iSenders, __ATOMIC_ACQUIRE) != 0)
        (void)SysTaskWaitSleepUs(RTS_INVALID_HANDLE, &us);
    if (!RTS_HANDLE_IS_BAD(hRecv))
        (void)SysSockClose(hRecv);
    if (!RTS_HANDLE_IS_BAD(hBroadcast))
        (void)SysSockClose(hBroadcast);
}

/* Unregisters (outside the driver lock), then closes and resets the entry under it. */
static void UdpSysSocketRelease(UDPDEVICEDESC *pDev, int bReset)
{
    RTS_HANDLE hItf = pDev->hNetworkInterface;
    if (!RTS_HANDLE_IS_BAD(hItf))
        (void)RouterUnregisterNetworkInterface(hItf);
    BlkDrvUdpLock();
    pDev->hNetworkInterface = RTS_INVALID_HANDLE;
    CloseSockets(pDev);
    if (bReset)
        ResetUdpDeviceDesc(pDev);
    BlkDrvUdpUnlock();
}

static RTS_HANDLE NewSocket(RTS_BOOL bReuse, RTS_RESULT *pResult)
{
    int on = 1, size = UDP_RECV_BUFFER;
    RTS_HANDLE h = SysSockCreate(UDP_AF_INET, UDP_SOCK_DGRAM, UDP_IPPROTO_UDP, pResult);
    if (RTS_HANDLE_IS_BAD(h))
        return RTS_INVALID_HANDLE;
    (void)SysSockSetOption(h, SOCKET_SOL, SOCKET_SO_RCVBUF, (const char *)&size, (int)sizeof size);
    (void)SysSockSetOption(h, SOCKET_SOL, SOCKET_SO_BROADCAST, (const char *)&on, (int)sizeof on);
    if (bReuse)
        (void)SysSockSetOption(h, SOCKET_SOL, SOCKET_SO_REUSEADDR, (const char *)&on, (int)sizeof on);
    (void)SysSockIoctl(h, SOCKET_FIONBIO, &on);
    return h;
}

/* A failure to create a socket ends the search for a port at once. */
static RTS_HANDLE NewSocketOrLog(RTS_BOOL bReuse)
{
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE h = NewSocket(bReuse, &r);
    if (RTS_HANDLE_IS_BAD(h))
        LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_ERROR, r, 8, "Failed to create a receive socket");
    return h;
}

static void FillSockAddr(SOCKADDRESS *pAddr, RTS_UI32 ulIp, int iPort)
{
    memset(pAddr, 0, sizeof *pAddr);
    pAddr->sin_family = UDP_AF_INET;
    pAddr->sin_port = SysSockHtons((RTS_UI16)iPort);
    pAddr->sin_addr.S_un.S_addr = SysSockHtonl(ulIp);
}

static RTS_RESULT Bind(RTS_HANDLE h, RTS_UI32 ulIp, int iPort)
{
    SOCKADDRESS a;
    FillSockAddr(&a, ulIp, iPort);
    return SysSockBind(h, &a, (int)sizeof a);
}

/* 0 bound; 1 a socket could not be created (logged); 16 the port is taken. */
static RTS_RESULT OpenOnPort(UDPDEVICEDESC *pDev, RTS_I32 iIdx)
{
    int port = UDP_BASE_PORT + iIdx;
    RTS_UI32 bindIp = g_udp.iBindOption == 1 ? 0u : pDev->ulIpAddr;
    RTS_HANDLE h = NewSocketOrLog(0);
    if (RTS_HANDLE_IS_BAD(h))
        return ERR_FAILED;
    if (Bind(h, bindIp, port) != ERR_OK) {
        (void)SysSockClose(h);
        return ERR_NO_OBJECT;
    }
    if (g_udp.iBindOption == 2) {
        /* The first bind only proved that nobody uses the port; the real one shares it with
           the broadcast socket. */
        (void)SysSockClose(h);
        h = NewSocketOrLog(1);
        if (RTS_HANDLE_IS_BAD(h))
            return ERR_FAILED;
        if (Bind(h, bindIp, port) != ERR_OK) {
            (void)SysSockClose(h);
            return ERR_NO_OBJECT;
        }
    }
    pDev->ulRecvSock = h;
    if (g_udp.iBindOption == 2 && pDev->cfg.ulPPPRemoteAddr == 0 && pDev->ulIpAddr != UDP_LOOPBACK) {
        RTS_HANDLE b = NewSocketOrLog(1);
        if (RTS_HANDLE_IS_BAD(b)) {
            CloseSockets(pDev);
            return ERR_FAILED;
        }
        if (Bind(b, pDev->ulIpAddr | pDev->ulLocalAddrMask, port) != ERR_OK) {
            (void)SysSockClose(b);
            CloseSockets(pDev);
            return ERR_NO_OBJECT;
        }
        pDev->ulBroadcastSock = b;
    }
    return ERR_OK;
}

static RTS_RESULT UdpOpenSocket(UDPDEVICEDESC *pDev)
{
    RTS_I32 idx = pDev->cfg.iPortIndex >= 0 ? pDev->cfg.iPortIndex : g_udp.iDefaultPortIndex;
    int tries = pDev->cfg.iPortIndex >= 0 ? 1 : UDP_PORTS, i;
    char ip[16];
    for (i = 0; i < tries; i++, idx = idx == 3 ? 0 : idx + 1) {
        RTS_RESULT r = OpenOnPort(pDev, idx);
        if (r == ERR_FAILED)
            return ERR_FAILED;
        if (r == ERR_OK) {
            pDev->iPortIdx = idx;
            return ERR_OK;
        }
    }
    FormatIp(pDev->ulIpAddr, ip, sizeof ip);
    LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_WARNING, ERR_FAILED, 7,
           "No free receive-port found for network interface: <ipaddress>%s</ipaddress>!", ip);
    return ERR_FAILED;
}

static RTS_UI32 AdapterIp(const SOCK_ADAPTER_INFO *a)
{
    return SysSockNtohl(a->IpAddr.S_un.S_addr);
}

static RTS_UI32 AdapterMask(const SOCK_ADAPTER_INFO *a)
{
    return SysSockNtohl(a->NetMask.S_un.S_addr);
}

/* The socket component's refresh changes an adapter's record in another thread: its fields are
   read from a copy, the pointer is the adapter's identity. 0 when it is no longer listed. */
static int CopyOf(const SOCK_ADAPTER_INFO *pAdapter, SOCK_ADAPTER_INFO *pCopy)
{
    return SysSockCopyAdapterInfoInternal(pAdapter, pCopy) == ERR_OK;
}

static RTS_RESULT UdpAddNetworkAdapter(SOCK_ADAPTER_INFO *pAdapter)
{
    SOCK_ADAPTER_INFO copy;
    if (pAdapter != NULL && !CopyOf(pAdapter, &copy))
        return ERR_OK;
    RTS_UI32 ip = pAdapter != NULL ? AdapterIp(&copy) : UDP_LOOPBACK;
    RTS_UI32 mask = pAdapter != NULL ? AdapterMask(&copy) : 0xFFFFFFFFu;
    RTS_I32 i = FindConfigByIpOrName(ip, mask, pAdapter != NULL ? copy.pwszName : NULL);
    UDPDEVICEDESC *pDev;
    NETWORKINTERFACEINFO2 info;
    RTS_HANDLE hItf = RTS_INVALID_HANDLE;
    RTS_RESULT r;
    char ipText[16], maskText[16];
    if (i < 0)
        return ERR_OK;
    pDev = &g_udp.puddDevices[i];
    if (pDev->ulIpAddr == UDP_LOOPBACK && pDev->pAdapterInfo == NULL)
        UdpSysSocketRelease(pDev, 1);

    BlkDrvUdpLock();
    pDev->ulIpAddr = ip;
    pDev->ulOsNetworkMask = mask;
    pDev->pAdapterInfo = pAdapter;
    r = SetNetworkMask(pDev);
    if (r == ERR_OK)
        r = CheckPPPRemoteAddress(pDev);
    if (r == ERR_OK)
        r = UdpOpenSocket(pDev);
    if (r != ERR_OK) {
        CloseSockets(pDev);
        ResetUdpDeviceDesc(pDev);
        BlkDrvUdpUnlock();
        return ERR_FAILED;
    }
    BlkDrvUdpUnlock();

    FormatIp(ip, ipText, sizeof ipText);
    FormatIp(~pDev->ulLocalAddrMask, maskText, sizeof maskText);
    LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_INFO, ERR_OK, 6,
           "Network interface: <ipaddress>%s</ipaddress>, subnetmask <subnetmask>%s</subnetmask>", ipText, maskText);

    memset(&info, 0, sizeof info);
    info.pfBDSend = BlkDrvUdpBdSend;
    info.hInterface = (RTS_HANDLE)(RTS_UINTPTR)i;
    info.nMaxBlockSize = (int)ROUTER_MAX_PACKAGE_SIZE;
    info.nNetworkAddressBitSize = pDev->usPortIdxOffset + 2;
    BdUdpCreateNetworkAddress(&info.addrDevice, ip & pDev->ulLocalAddrMask, pDev->iPortIdx, pDev->usLocalAddrLen,
                         pDev->usPortIdxOffset);
    if (pDev->cfg.szName[0] != '\0')
        memcpy(info.szName, pDev->cfg.szName, sizeof info.szName - 1);
    else if (pAdapter != NULL)
        snprintf(info.szName, sizeof info.szName, "ether %u", (unsigned)copy.ui32Index);
    else
        snprintf(info.szName, sizeof info.szName, "%s", "ether local");
    info.usType = RTR_BLKDRV_TYPE_UDP;
    r = RouterRegisterNetworkInterface2(&info, &hItf);
    if (r != ERR_OK || RTS_HANDLE_IS_BAD(hItf)) {
        /* The entry keeps its adapter until a rescan with a change clears it. */
        BlkDrvUdpLock();
        CloseSockets(pDev);
        BlkDrvUdpUnlock();
        return r;
    }
    pDev->hNetworkInterface = hItf;
    return ERR_OK;
}

/* ---- rescans ---- */

static int AdapterUsable(const SOCK_ADAPTER_INFO *a)
{
    RTS_UI32 ip = AdapterIp(a);
    return !(a->ui32Flags & SOCK_ADAPTER_FLAG_DISABLED) && ip != 0 && ip != 0xFFFFFFFFu;
}

/* pCopy: the adapter's record as the list holds it now. */
static int IsAdapterValid(const SOCK_ADAPTER_INFO *pCopy)
{
    return (pCopy->ui32Flags & SOCK_ADAPTER_FLAG_PRESENT) && AdapterUsable(pCopy);
}

static int VerifyOsSubnetMask(const UDPDEVICEDESC *pDev, const SOCK_ADAPTER_INFO *pCopy)
{
    return pDev->cfg.ulNetMask != UDP_NO_MASK || pDev->ulOsNetworkMask == 0xFFFFFFFFu ||
           AdapterMask(pCopy) == pDev->ulOsNetworkMask;
}

static int HeldByEntry(const SOCK_ADAPTER_INFO *a)
{
    RTS_I32 i;
    for (i = 0; i < g_udp.iUdpDevs; i++)
        if (g_udp.puddDevices[i].pAdapterInfo == a)
            return 1;
    return 0;
}

static int Candidate(const SOCK_ADAPTER_INFO *a)
{
    return AdapterUsable(a) && AdapterIp(a) != UDP_LOOPBACK && AdapterMask(a) != 0xFFFFFFFFu;
}

void UdpSysSocketUpdate(void)
{
    RTS_RESULT r = ERR_OK;
    RTS_I32 i, iLoop = -1, iReal = -1;
    int bChanged = 0, bAddLoop = 0;
    SOCK_ADAPTER_INFO *a, copy;

    for (i = 0; i < g_udp.iUdpDevs; i++) {
        UDPDEVICEDESC *d = &g_udp.puddDevices[i];
        if (d->pAdapterInfo == NULL)
            continue;
        if (CopyOf(d->pAdapterInfo, &copy) && IsAdapterValid(&copy) && AdapterIp(&copy) == d->ulIpAddr &&
            VerifyOsSubnetMask(d, &copy))
            continue;
        if (!RTS_HANDLE_IS_BAD(d->hNetworkInterface))
            bChanged = 1;
        UdpSysSocketRelease(d, 1);
    }
    for (a = SysSockGetFirstAdapterInfo(&r); a != NULL; a = SysSockGetNextAdapterInfo(a, &r))
        if (CopyOf(a, &copy) && Candidate(&copy) && !HeldByEntry(a))
            (void)UdpAddNetworkAdapter(a);

    for (i = 0; i < g_udp.iUdpDevs; i++) {
        UDPDEVICEDESC *d = &g_udp.puddDevices[i];
        if (d->ulIpAddr == 0 || d->cfg.ulPPPRemoteAddr != 0)
            continue;
        if (d->ulIpAddr == UDP_LOOPBACK)
            iLoop = i;
        else
            iReal = i;
    }
    for (i = 0; i < g_udp.iUdpDevs; i++)
        if (g_udp.puddDevices[i].cfg.ulIp == UDP_LOOPBACK && g_udp.puddDevices[i].ulIpAddr == 0)
            bAddLoop = 1;
    if ((iLoop < 0 && iReal < 0) || bAddLoop)
        (void)UdpAddNetworkAdapter(NULL);
    else if (iLoop >= 0 && iReal >= 0 && g_udp.puddDevices[iLoop].cfg.ulIp == 0) {
        if (!RTS_HANDLE_IS_BAD(g_udp.puddDevices[iLoop].hNetworkInterface))
            bChanged = 1;
        UdpSysSocketRelease(&g_udp.puddDevices[iLoop], 1);
    }
    if (bChanged)
        for (i = 0; i < g_udp.iUdpDevs; i++) {
            UDPDEVICEDESC *d = &g_udp.puddDevices[i];
            if (d->pAdapterInfo != NULL && RTS_HANDLE_IS_BAD(d->hNetworkInterface))
                UdpSysSocketRelease(d, 1);
        }
}

static void AddInitialNetworkAdapters(int bSorted)
{
    SOCK_ADAPTER_INFO *sorted[UDP_MAX_SORTED];
    RTS_UI32 sortedIp[UDP_MAX_SORTED];
    RTS_I32 n = 0, i, j;
    RTS_RESULT r = ERR_OK;
    SOCK_ADAPTER_INFO *a, copy;
    if (bSorted)
        for (a = SysSockGetFirstAdapterInfo(&r); a != NULL && n < UDP_MAX_SORTED;
             a = SysSockGetNextAdapterInfo(a, &r)) {
            if (!CopyOf(a, &copy) || !Candidate(&copy))
                continue;
            for (j = n; j > 0 && sortedIp[j - 1] > AdapterIp(&copy); j--) {
                sorted[j] = sorted[j - 1];
                sortedIp[j] = sortedIp[j - 1];
            }
            sorted[j] = a;
            sortedIp[j] = AdapterIp(&copy);
            n++;
        }
    for (i = 0; i < g_udp.iUdpDevs; i++)
        if (g_udp.puddDevices[i].cfg.ulIp == UDP_LOOPBACK) {
            (void)UdpAddNetworkAdapter(NULL);
            break;
        }
    for (i = 0; i < n; i++)
        (void)UdpAddNetworkAdapter(sorted[i]);
}

/* ---- sending ---- */

static RTS_UI32 AddressValue(const NETWORKADDRESS *pAddr)
{
    RTS_UI32 v = 0, i;
    for (i = 0; i < pAddr->nLength && i < ROUTER_MAX_NETWORK_ADDRESS; i++)
        v = v << 8 | pAddr->address[i];
    return v;
}

static RTS_I32 AddressPortIndex(const UDPDEVICEDESC *pDev, const NETWORKADDRESS *pAddr)
{
    RTS_UI32 h = pDev->usPortIdxOffset;
    if (h <= 30)
        return (RTS_I32)((AddressValue(pAddr) >> h) & 3u);
    return (RTS_I32)((((RTS_UI32)pAddr->address[0] * 257u) >> (h - 24)) & 3u);
}

static int IsBroadcastAddress(const UDPDEVICEDESC *pDev, const NETWORKADDRESS *pAddr)
{
    RTS_UI32 all = (pDev->ulLocalAddrMask << 2) | 3u;
    if (pAddr->nLength == 0)
        return 1;
    return (AddressValue(pAddr) & all) == all;
}

static RTS_RESULT SendDatagram(RTS_HANDLE hSock, RTS_UI32 ulIp, int iPort, PROTOCOL_DATA_UNIT pdu)
{
    SOCKADDRESS to;
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    FillSockAddr(&to, ulIp, iPort);
    n = g_pfUdpSendTo(hSock, (const char *)pdu.pData, (int)pdu.ulCount, 0, &to, (int)sizeof to, &r);
    if (r == ERR_SOCK_WOULDBLOCK || r == UDP_SOCK_WOULDBLOCK2)
        return ERR_NOBUFFER;
    if (r != ERR_OK || n != (RTS_INTPTR)pdu.ulCount)
        return ERR_FAILED;
    return ERR_OK;
}

/* The datagrams of one send, gathered under the driver lock and sent after it. */
typedef struct
{
    UDPDEVICEDESC *pHolder; /* the entry whose socket is used; counted among its senders */
    RTS_HANDLE hSock;
    RTS_UI32 aulTo[2];
    int iTargets;
    int iFirstPort, iPorts;
} UDPSENDJOB;

static void BroadcastTargets(const UDPDEVICEDESC *pDev, UDPSENDJOB *pJob)
{
    int n = 0;
    if (pDev->pAdapterInfo == NULL)
        pJob->aulTo[n++] = UDP_LOOPBACK;
    else if (pDev->cfg.ulPPPRemoteAddr != 0)
        pJob->aulTo[n++] = pDev->cfg.ulPPPRemoteAddr;
    else if (pDev->ulLocalAddrMask != 0xFFFFFFFFu)
        pJob->aulTo[n++] = pDev->ulIpAddr | pDev->ulLocalAddrMask;
    else if (g_udp.bSendGlobalBroadcast || pDev->ulOsNetworkMask == 0xFFFFFFFFu)
        pJob->aulTo[n++] = 0xFFFFFFFFu;
    else
        pJob->aulTo[n++] = pDev->ulIpAddr | ~pDev->ulOsNetworkMask;
    if (pDev->pAdapterInfo != NULL && pDev->cfg.ulPPPRemoteAddr == 0)
        pJob->aulTo[n++] = pDev->ulIpAddr;
    pJob->iTargets = n;
    pJob->iFirstPort = UDP_BASE_PORT;
    pJob->iPorts = UDP_PORTS;
}

/* With a mask 0.0.0.0 in use, a destination in another adapter's subnet leaves through that
   adapter, with its own address as sender. */
static UDPDEVICEDESC *OtherAdapterFor(UDPDEVICEDESC *pDev, RTS_UI32 ulDest, PROTOCOL_DATA_UNIT pdu)
{
    RTS_I32 i;
    PEERADDRESS rcv, snd;
    NETWORKADDRESS own;
    RTS_UI32 comps, k;
    if (!(g_udp.iSortOption & 2) || pDev->ulLocalAddrMask != 0xFFFFFFFFu || pDev->ulOsNetworkMask == 0 ||
        ((ulDest ^ pDev->ulIpAddr) & pDev->ulOsNetworkMask) == 0)
        return pDev;
    for (i = 0; i < g_udp.iUdpDevs; i++) {
        UDPDEVICEDESC *o = &g_udp.puddDevices[i];
        if (o->pAdapterInfo == NULL || o->ulLocalAddrMask != 0xFFFFFFFFu ||
            ((ulDest ^ o->ulIpAddr) & o->ulOsNetworkMask) != 0)
            continue;
        if (RouterGetBlkAddresses(pdu, &rcv, &snd, NULL) != ERR_OK || snd.type != AT_ABSOLUTE)
            return pDev;
        comps = (RTS_UI32)(o->usLocalAddrLen + 1) / 2;
        if (snd.nLength != comps)
            return pDev;
        BdUdpCreateNetworkAddress(&own, o->ulIpAddr & o->ulLocalAddrMask, o->iPortIdx, o->usLocalAddrLen,
                             o->usPortIdxOffset);
        {
            RTS_UI8 *p = (RTS_UI8 *)snd.pAddress;
            RTS_UI32 pad = comps * 2 - own.nLength;
            for (k = 0; k < pad; k++)
                p[k] = 0;
            memcpy(p + pad, own.address, own.nLength);
        }
        return o;
    }
    return pDev;
}

RTS_RESULT BlkDrvUdpBdSend(RTS_HANDLE hInterface, NETWORKADDRESS naReceiver, PROTOCOL_DATA_UNIT pduData)
{
    RTS_UINTPTR i = (RTS_UINTPTR)hInterface;
    UDPDEVICEDESC *pDev;
    UDPSENDJOB job;
    RTS_UI32 value, dest;
    RTS_RESULT r;
    int t, port;
    if (Load(&g_udp.bFaulted))
        return ERR_FAILED;
    if (pduData.pData == NULL && pduData.ulCount > 0)
        return ERR_PARAMETER;
    /* Held while the entry is read and its socket taken, not while the datagrams leave. */
    BlkDrvUdpLock();
    if (g_udp.puddDevices == NULL || i >= (RTS_UINTPTR)g_udp.iUdpDevs || g_udp.puddDevices[i].ulIpAddr == 0 ||
        RTS_HANDLE_IS_BAD(g_udp.puddDevices[i].ulRecvSock) ||
        (naReceiver.nLength != 0 && naReceiver.nLength != g_udp.puddDevices[i].usLocalAddrLen)) {
        BlkDrvUdpUnlock();
        return ERR_PARAMETER;
    }
    pDev = &g_udp.puddDevices[i];
    memset(&job, 0, sizeof job);
    if (IsBroadcastAddress(pDev, &naReceiver)) {
        job.pHolder = pDev;
        BroadcastTargets(pDev, &job);
    } else {
        value = AddressValue(&naReceiver);
        dest = (pDev->ulIpAddr & ~pDev->ulLocalAddrMask) | (value & pDev->ulLocalAddrMask);
        job.iFirstPort = UDP_BASE_PORT + (AddressPortIndex(pDev, &naReceiver) & 3);
        job.iPorts = 1;
        job.aulTo[0] = dest;
        job.iTargets = 1;
        job.pHolder = OtherAdapterFor(pDev, dest, pduData);
        if (RTS_HANDLE_IS_BAD(job.pHolder->ulRecvSock)) {
            BlkDrvUdpUnlock();
            return ERR_FAILED;
        }
    }
    job.hSock = job.pHolder->ulRecvSock;
    __atomic_add_fetch(&job.pHolder->iSenders, 1, __ATOMIC_ACQ_REL);
    BlkDrvUdpUnlock();

    r = ERR_OK;
    for (t = 0; t < job.iTargets; t++)
        for (port = job.iFirstPort; port < job.iFirstPort + job.iPorts; port++) {
            RTS_RESULT one = SendDatagram(job.hSock, job.aulTo[t], port, pduData);
            /* A single datagram keeps its own answer (ERR_NOBUFFER); a broadcast fails as a whole. */
            if (one != ERR_OK)
                r = job.iTargets * job.iPorts == 1 ? one : ERR_FAILED;
        }
    __atomic_sub_fetch(&job.pHolder->iSenders, 1, __ATOMIC_ACQ_REL);
    return r;
}

/* ---- receiving ---- */

/* Hands one datagram to the router: 0 delivered or ignored, 1 dropped for want of a subnet. */
RTS_RESULT UdpDeliver(RTS_I32 iEntry, const SOCKADDRESS *pFrom, RTS_UI8 *pData, RTS_UI32 ulCount)
{
    const UDPDEVICEDESC *pDev = &g_udp.puddDevices[iEntry];
    RTS_UI32 src = SysSockNtohl(pFrom->sin_addr.S_un.S_addr);
    int port = SysSockNtohs(pFrom->sin_port);
    RTS_I32 srcIdx = port - UDP_BASE_PORT;
    RTS_UI32 mask = pDev->ulLocalAddrMask;
    NETWORKADDRESS na;
    PROTOCOL_DATA_UNIT pdu;
    RTS_HANDLE hItf;
    if (srcIdx < 0 || srcIdx >= UDP_PORTS)
        return ERR_OK;
    if (src == pDev->ulIpAddr && srcIdx == pDev->iPortIdx)
        return ERR_OK;
    if ((g_udp.iSortOption & 1) && ((src ^ pDev->ulIpAddr) & ~pDev->ulLocalAddrMask) != 0) {
        RTS_I32 i;
        const UDPDEVICEDESC *o = NULL;
        for (i = 0; i < g_udp.iUdpDevs && o == NULL; i++) {
            const UDPDEVICEDESC *c = &g_udp.puddDevices[i];
            if (c->ulIpAddr != 0 && ((src ^ c->ulIpAddr) & ~c->ulLocalAddrMask) == 0)
                o = c;
        }
        if (o == NULL)
            return ERR_FAILED;
        mask = o->ulLocalAddrMask;
    }
    BdUdpCreateNetworkAddress(&na, src & mask, srcIdx, pDev->usLocalAddrLen, pDev->usPortIdxOffset);
    hItf = g_udp.puddDevices[iEntry].hNetworkInterface;
    pdu.pData = pData;
    pdu.ulCount = ulCount;
    (void)g_pfUdpHandleData(hItf, na, pdu, 0);
    return ERR_OK;
}

static int Readable(RTS_HANDLE h, int c, const SOCKET_FD_SET *pSet)
{
    int avail = 0;
    RTS_UI32 k;
    if (RTS_HANDLE_IS_BAD(h))
        return 0;
    if (SysSockIoctl(h, SOCKET_FIONREAD, &avail) == ERR_OK && avail > 0)
        return 1;
    if (c == 0 && pSet != NULL)
        for (k = 0; k < pSet->fd_count && k < SOCKET_FD_SETSIZE; k++)
            if (pSet->fd_array[k] == h)
                return 1;
    return 0;
}

static RTS_RESULT UdpReceiveBlock(RTS_I32 iEntry, int c, const SOCKET_FD_SET *pSet)
{
    RTS_UI8 buf[UDP_MAX_DATAGRAM];
    SOCKADDRESS from;
    RTS_INTPTR n = 0;
    RTS_RESULT r = ERR_FAILED;
    UDPDEVICEDESC *pDev = &g_udp.puddDevices[iEntry];
    RTS_HANDLE socks[2];
    int k;
    if (g_udp.bUseMultitasking)
        BlkDrvUdpLock();
    if (RTS_HANDLE_IS_BAD(pDev->ulRecvSock)) {
        if (g_udp.bUseMultitasking)
            BlkDrvUdpUnlock();
        return ERR_FAILED;
    }
    socks[0] = pDev->ulBroadcastSock;
    socks[1] = pDev->ulRecvSock;
    for (k = 0; k < 2 && n <= 0; k++) {
        if (!Readable(socks[k], c, pSet))
            continue;
        memset(&from, 0, sizeof from);
        n = SysSockRecvFrom(socks[k], (char *)buf, (int)sizeof buf, 0, &from, (int)sizeof from, &r);
        if (r != ERR_OK)
            n = 0;
    }
    if (g_udp.bUseMultitasking)
        BlkDrvUdpUnlock();
    if (n <= 0)
        return ERR_PENDING;
    return UdpDeliver(iEntry, &from, buf, (RTS_UI32)n);
}

RTS_RESULT UdpReceiveBlocks(SOCKET_FD_SET *pReadSet)
{
    RTS_I32 i;
    int any = 0, c;
    for (i = 0; i < g_udp.iUdpDevs; i++) {
        if (g_udp.puddDevices[i].ulIpAddr == 0)
            continue;
        for (c = 0; c < UDP_ROUNDS; c++) {
            if (UdpReceiveBlock(i, c, pReadSet) != ERR_OK)
                break;
            any = 1;
        }
    }
    return any ? ERR_OK : ERR_FAILED;
}

/* ---- the thread and the hooks ---- */

static void RescanWhenDue(void)
{
    RTS_UI32 now = SysTimeGetMs();
    if (g_udp.iUdpSysSocketUpdateCycleTime > 0 &&
        now - g_udp.ulLastCheck > (RTS_UI32)g_udp.iUdpSysSocketUpdateCycleTime * 1000u) {
        UdpSysSocketUpdate();
        g_udp.ulLastCheck = now;
    }
}

static void BuildReadSet(SOCKET_FD_SET *pSet)
{
    RTS_I32 i;
    (void)SysSockFdZero(pSet);
    BlkDrvUdpLock();
    for (i = 0; i < g_udp.iUdpDevs; i++) {
        const UDPDEVICEDESC *d = &g_udp.puddDevices[i];
        if (d->ulIpAddr == 0)
            continue;
        if (!RTS_HANDLE_IS_BAD(d->ulRecvSock) && pSet->fd_count < SOCKET_FD_SETSIZE)
            pSet->fd_array[pSet->fd_count++] = d->ulRecvSock;
        if (!RTS_HANDLE_IS_BAD(d->ulBroadcastSock) && pSet->fd_count < SOCKET_FD_SETSIZE)
            pSet->fd_array[pSet->fd_count++] = d->ulBroadcastSock;
    }
    BlkDrvUdpUnlock();
}

/* Neither the thread nor the cycle's fallback serves the sockets after a fault. */
RTS_RESULT BlkDrvUdpExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context)
{
    SysTaskFrameFault(CMPID_CmpBlkDrvUdp, 1, &g_udp.bFaulted, &g_udp.bStart, hTask, ulException, &Context);
    return ERR_OK;
}

static void CommunicationThread(SYS_TASK_PARAM *ptp)
{
    (void)SysTaskEnter(ptp->hTask);
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        SOCKET_FD_SET set;
        SOCKET_TIMEVAL tv = {0, UDP_SELECT_US};
        int ready = 0;
        RTS_RESULT r;
        RescanWhenDue(); /* takes the lock only around its changes of an entry */
        BuildReadSet(&set);
        if (set.fd_count == 0) {
            (void)SysTaskWaitSleep(ptp->hTask, 100);
            continue;
        }
        r = SysSockSelect(SOCKET_FD_SETSIZE, &set, NULL, NULL, &tv, &ready);
        if (r == ERR_SOCK_TIMEDOUT)
            continue;
        if (r != ERR_OK) {
            if (g_udp.ulSelectFailures++ < UDP_SELECT_LOG_LIMIT)
                LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_WARNING, r, 11,
                       "CAL_SysSockSelect failed, this may decrease the communication performance");
            (void)SysTaskWaitSleep(ptp->hTask, 20);
            continue;
        }
        if (UdpReceiveBlocks(&set) != ERR_OK)
            (void)SysTaskWaitSleep(ptp->hTask, 5);
    }
    SysTaskFrameEnd(ptp->hTask);
}

RTS_RESULT BlkDrvUdpStartUp(void)
{
    RTS_RESULT r = ERR_OK;
    RTS_I32 cycle = 5, sort = 0, maxItf = 10, i;
    RTS_I32 bytes;
    g_udp.bUseMultitasking = 1;
    g_udp.hSemaphore = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(g_udp.hSemaphore)) {
        g_udp.hSemaphore = RTS_INVALID_HANDLE;
        return r != ERR_OK ? r : ERR_FAILED;
    }
    (void)SettgGetIntValue(UDP_SECTION, "UdpSysSocketUpdateCycleTime", &cycle, 5, 0);
    (void)SettgGetIntValue(UDP_SECTION, "SortAdaptersAtStartup", &sort, 0, 0);
    if (SettgGetIntValue(UDP_SECTION, "MaxInterfaces", &maxItf, 10, 0) == ERR_OK) {
        maxItf = maxItf < 0 ? 0 : (maxItf > UDP_MAX_INTERFACES ? UDP_MAX_INTERFACES : maxItf);
        LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_INFO, ERR_OK, 12, "Number of interfaces is set to <numitfs>%d</numitfs>",
               (int)maxItf);
    }
    g_udp.iUdpSysSocketUpdateCycleTime = cycle;
    if (maxItf < 1)
        return ERR_OK;
    CountConfigs(maxItf);
    if (g_udp.iNumBlackListed > 0) {
        bytes = (RTS_I32)sizeof(BLACKLISTCONFIG) * g_udp.iNumBlackListed;
        g_udp.pBlacklist = (BLACKLISTCONFIG *)SysMemAllocData("CmpBlkDrvUdp", (RTS_SIZE)bytes, &r);
        if (g_udp.pBlacklist == NULL) {
            g_udp.iNumBlackListed = 0;
            return ERR_OK;
        }
        memset(g_udp.pBlacklist, 0, (size_t)bytes);
    }
    bytes = (RTS_I32)sizeof(UDPDEVICEDESC) * maxItf;
    g_udp.puddDevices = (UDPDEVICEDESC *)SysMemAllocData("CmpBlkDrvUdp", (RTS_SIZE)bytes, &r);
    if (g_udp.puddDevices == NULL)
        return ERR_OK;
    memset(g_udp.puddDevices, 0, (size_t)bytes);
    g_udp.iUdpDevs = maxItf;
    for (i = 0; i < maxItf; i++)
        ResetUdpDeviceDesc(&g_udp.puddDevices[i]);
    PrefetchInterfaceConfigs();
    AddInitialNetworkAdapters(sort == 1);
    UdpSysSocketUpdate();
    return ERR_OK;
}

void BlkDrvUdpStartComm(void)
{
    RTS_RESULT r = ERR_OK;
    g_udp.ulLastCheck = SysTimeGetMs() - 5001u;
    if (g_udp.puddDevices == NULL)
        return;
    if (g_udp.bUseMultitasking) {
        g_udp.hTask = SysTaskFrameStart("BlkDrvUdp", CommunicationThread, BlkDrvUdpExceptionHandler, &r);
        if (RTS_HANDLE_IS_BAD(g_udp.hTask)) {
            LogAdd(NULL, CMPID_CmpBlkDrvUdp, LOG_WARNING, ERR_FAILED, 0,
                   "Blockdriver UDP: Could not create the communication thread. Running in singletasking mode");
            g_udp.bUseMultitasking = 0;
        }
    }
    Store(&g_udp.bStart, 1);
}

void BlkDrvUdpCommCycle(void)
{
    if (!Load(&g_udp.bStart) || g_udp.bUseMultitasking)
        return;
    RescanWhenDue();
    (void)UdpReceiveBlocks(NULL);
}

void BlkDrvUdpStopComm(void)
{
    Store(&g_udp.bStart, 0);
    if (!RTS_HANDLE_IS_BAD(g_udp.hTask)) {
        (void)SysTaskSetExit(g_udp.hTask);
        (void)SysTaskExit(g_udp.hTask, 5000);
        g_udp.hTask = RTS_INVALID_HANDLE;
    }
}

void BlkDrvUdpExit(void)
{
    RTS_I32 i;
    for (i = 0; i < g_udp.iUdpDevs; i++)
        UdpSysSocketRelease(&g_udp.puddDevices[i], 1);
    if (g_udp.puddDevices != NULL)
        SysMemFreeData("CmpBlkDrvUdp", g_udp.puddDevices);
    if (g_udp.pBlacklist != NULL)
        SysMemFreeData("CmpBlkDrvUdp", g_udp.pBlacklist);
    g_udp.puddDevices = NULL;
    g_udp.pBlacklist = NULL;
    g_udp.iUdpDevs = 0;
    g_udp.iNumBlackListed = 0;
    if (!RTS_HANDLE_IS_BAD(g_udp.hSemaphore))
        (void)SysSemDelete(g_udp.hSemaphore);
    g_udp.hSemaphore = RTS_INVALID_HANDLE;
}
