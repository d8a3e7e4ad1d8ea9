/* BlkDrvUdpInternal.h: the adapter table, the configured interfaces, the state record and the
 * internal calls of the UDP block driver.
 *
 * Locking: the driver lock guards the adapter table's sockets and addresses against the send
 * path. BdSend holds it only while it reads an entry, takes its socket and counts itself among
 * the entry's senders; the datagrams leave after it let go, so a busy sender never keeps a
 * rescan or the receiver waiting for the lock. Closing an entry's sockets takes them out of the
 * entry first and then waits for the senders counted there, which need no lock to finish. The
 * rescan holds the lock only while it opens, closes or resets an entry, never while it calls
 * the router, so the router's lock is always taken first. */
#ifndef BLKDRVUDPINTERNAL_H
#define BLKDRVUDPINTERNAL_H

#include "CmpBlkDrvUdp.h"
#include "CmpRouter.h"
#include "SysCpuHandling.h"
#include "SysSocket.h"

#ifdef __cplusplus
extern "C" {
#endif

#define UDP_BASE_PORT 1740
#define UDP_PORTS 4
#define UDP_MAX_DATAGRAM 600
#define UDP_MAX_INTERFACES 15
#define UDP_MAX_SORTED 30
#define UDP_NO_MASK 0x5A5A5A5Au
#define UDP_LOOPBACK 0x7F000001u
#define UDP_NAME_UNITS 256
#define UDP_ITF_NAME 20

typedef struct
{
    RTS_UI32 ulIp;            /* host order; 0 when not configured */
    RTS_UI32 ulNetMask;       /* host order; UDP_NO_MASK when not configured */
    RTS_UI32 ulPPPRemoteAddr; /* host order; 0 when none */
    RTS_I32 iPortIndex;       /* -1 when not configured */
    RTS_WCHAR wszAdapterName[UDP_NAME_UNITS];
    char szName[UDP_ITF_NAME];
} ITFCONFIG;

typedef struct
{
    RTS_UI32 ulIp;
    RTS_UI32 ulNetMask;
    RTS_WCHAR wszAdapterName[UDP_NAME_UNITS];
} BLACKLISTCONFIG;

typedef struct _UDPDDEVICEDESC
{
    RTS_UI32 ulIpAddr;         /* host order; 0 unused; UDP_LOOPBACK for the pseudo-adapter */
    RTS_UI32 ulLocalAddrMask;  /* the host bits */
    RTS_UI32 ulOsNetworkMask;  /* host order; 0xFFFFFFFF unknown */
    RTS_UI16 usLocalAddrLen;   /* bytes of a network address */
    RTS_UI16 usPortIdxOffset;  /* h: the port index's bit */
    RTS_HANDLE hNetworkInterface;
    RTS_HANDLE ulRecvSock;     /* also used for sending */
    RTS_HANDLE ulBroadcastSock;
    RTS_I32 iPortIdx;
    SOCK_ADAPTER_INFO *pAdapterInfo; /* null for the pseudo-adapter */
    ITFCONFIG cfg;
    RTS_I32 iSenders; /* atomic: sends under way through this entry's receive socket */
} UDPDEVICEDESC;

typedef struct
{
    UDPDEVICEDESC *puddDevices;
    RTS_I32 iUdpDevs;
    BLACKLISTCONFIG *pBlacklist;
    RTS_I32 iNumBlackListed;
    RTS_I32 iNumConfigs;
    RTS_I32 iHighestConfigIndex;
    RTS_HANDLE hSemaphore;
    RTS_BOOL bUseMultitasking;
    RTS_HANDLE hTask;
    RTS_BOOL bStart;
    RTS_BOOL bFaulted;
    RTS_UI32 ulLastCheck;
    RTS_UI32 ulSelectFailures;
    RTS_BOOL bSendGlobalBroadcast;
    RTS_I32 iDefaultPortIndex;
    RTS_I32 iBindOption;
    RTS_I32 iSortOption;
    RTS_I32 iUdpSysSocketUpdateCycleTime;
} BlkDrvUdpState;

extern BlkDrvUdpState g_udp;

void BlkDrvUdpReset(void);
RTS_RESULT BlkDrvUdpStartUp(void);
void BlkDrvUdpStartComm(void);
void BlkDrvUdpStopComm(void);
void BlkDrvUdpCommCycle(void);
void BlkDrvUdpExit(void);

void BlkDrvUdpLock(void);
void BlkDrvUdpUnlock(void);

/* Configuration (BlkDrvUdpConfig.c). */
void CountConfigs(RTS_I32 iMaxInterfaces);
void PrefetchInterfaceConfigs(void);
/* The entry for an adapter (null name and 127.0.0.1 for the pseudo-adapter), or -1. */
RTS_I32 FindConfigByIpOrName(RTS_UI32 ulIp, RTS_UI32 ulMask, const RTS_WCHAR *pwszName);
RTS_RESULT SetNetworkMask(UDPDEVICEDESC *pDev);
RTS_RESULT CheckPPPRemoteAddress(UDPDEVICEDESC *pDev);
void BdUdpCreateNetworkAddress(NETWORKADDRESS *pAddr, RTS_UI32 ulHostPart, RTS_I32 iPortIdx, RTS_UI16 usLen,
                          RTS_UI16 usPortIdxOffset);
void FormatIp(RTS_UI32 ulIp, char *psz, size_t size);

/* Adapters, sockets and data (BlkDrvUdp.c). */
void ResetUdpDeviceDesc(UDPDEVICEDESC *pDev);
void UdpSysSocketUpdate(void);
RTS_RESULT BlkDrvUdpBdSend(RTS_HANDLE hInterface, NETWORKADDRESS naReceiver, PROTOCOL_DATA_UNIT pduData);
RTS_RESULT UdpReceiveBlocks(SOCKET_FD_SET *pReadSet);
/* One received datagram of entry iEntry from that source: 0 delivered or ignored (foreign
   port, the driver's own), 1 dropped for want of a subnet. The data is worked on in place. */
RTS_RESULT UdpDeliver(RTS_I32 iEntry, const SOCKADDRESS *pFrom, RTS_UI8 *pData, RTS_UI32 ulCount);
/* The send call of every datagram; tests put a recorder here so that no datagram leaves for a
   scripted adapter's network. */
typedef RTS_INTPTR (*PFUDPSENDTO)(RTS_HANDLE hSocket, const char *pbyBuffer, int iBufferSize, int iFlags,
                                  SOCKADDRESS *pSockAddr, int iSockAddrSize, RTS_RESULT *pResult);
extern PFUDPSENDTO g_pfUdpSendTo;
/* The receive entry every datagram goes to (RouterHandleData); tests read the sender addresses
   the driver builds here. */
typedef RTS_RESULT (*PFUDPHANDLEDATA)(RTS_HANDLE hNetwork, NETWORKADDRESS naSender, PROTOCOL_DATA_UNIT pduData,
                                      int bIsBroadcast);
extern PFUDPHANDLEDATA g_pfUdpHandleData;
RTS_RESULT BlkDrvUdpExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context);

#ifdef __cplusplus
}
#endif

#endif /* BLKDRVUDPINTERNAL_H */
