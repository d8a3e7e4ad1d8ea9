/* State of the router (internal): instances, network interfaces, send queues, the broadcast-id
 * list and the block-size cache, all in one record that the entry resets. */
#ifndef ROUTERINTERNAL_H
#define ROUTERINTERNAL_H

#include "CmpMemPool.h"
#include "CmpRouter.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ROUTER_CMP_NAME "CmpRouter"
#define ROUTER_MAX_INSTANCES 16
#define ROUTER_MAX_SUBNETS 15
#define ROUTER_MAINNET_SLOT 0xFFFFu
#define ROUTER_QUEUE_DEPTH 3
#define ROUTER_QUEUE_BLOCKS 5
#define ROUTER_QUEUE_TIMEOUT_MS 3000u
#define ROUTER_BROADCAST_IDS 20
#define ROUTER_BROADCAST_ID_LIFE_MS 10000u
#define ROUTER_ADDRESS_PASS_MS 1000u
#define ROUTER_DEFAULT_UPDATE_INTERVAL_MS 60000u
#define ROUTER_INTERVAL_NOT_CONFIGURED 0xFFFFFFFFu
#define ROUTER_CACHE_LINES 5
#define ROUTER_ADDR_NOTIFICATION_SIZE 42u

/* byFlag2 bits */
#define RTR_FLAG2_RELATIVE 0x10u
#define RTR_FLAG2_ERROR 0x20u

typedef struct tagNETWORKINTERFACE
{
    NETWORKINTERFACEINFO2 info;
    RTS_UI32 nLocalAddressLength; /* components addresses on this network take */
    int nSubnetBytes;             /* bytes in front of the device address */
    RTS_UI8 bySubnetMask;         /* subnet-id bits of the first device-address byte */
    RTS_UI8 subnetId[4];
    RTS_UI32 ulLastAddressUpdate;
    RTS_UI32 ulAddressUpdateInterval; /* 0: no address service */
    int nQueueCount;
    RTS_HANDLE hQueue; /* block-less pool over queuePool: the queue list with its lock */
    RTS_BOOL bValid;
    RTS_HANDLE hNetworkInterface;
    char szConfigName[20];
    RTS_UI32 ulLastUsage;
    RTS_UI8 queuePool[MEMPOOL_STATIC_BUFFER(0, RTS_UI8)];
    RTS_UI32 ulConfigAddressUpdateInterval;
} NETWORKINTERFACE;

/* Mainnet comes first, so an instance can stand where an interface is expected. */
typedef struct tagRouter
{
    NETWORKINTERFACE Mainnet;
    RTS_I32 nNumSubnets;
    NETWORKINTERFACE *pSubnets;
    int nAvailParentSubnetBits;
    char szName[20];
    NETWORKADDRESS naParent;
    NODEADDRESS addrParent;
    NODEADDRESS addrRouter;
    int iInstance;
} ROUTERINSTANCE;

typedef struct tagQueuedBlock
{
    NETWORKADDRESS naNextNode;
    RTS_UI32 ulTimestamp;
    RTS_UI32 ulSize;
    RTS_UI8 abyData[ROUTER_MAX_PACKAGE_SIZE];
} QUEUEDBLOCK;

typedef struct tagBroadcastId
{
    RTS_I16 nBroadcastID; /* 0: free */
    RTS_UI32 ulTicks;
} BROADCASTID;

typedef struct tagRouterInstanceList
{
    RTS_I32 nConfigured;
    RTS_I32 nAlloc;
    ROUTERINSTANCE *pInstance;
} ROUTERINSTANCE_LIST;

typedef struct tagCacheline CACHELINE;
struct tagCacheline
{
    CACHELINE *pNext;
    CACHELINE *pPrev;
    RTS_HANDLE hRouter; /* null: the line holds nothing */
    NODEADDRESS naNode;
    int nMaxBlockSize;
};

typedef struct
{
    RTS_HANDLE hSemRouter; /* recursive; see CmpRouter.h for what runs under it */
    int bInitialized;
    int bPrintAddressToLog;
    ROUTERINSTANCE_LIST instances;
    RTS_UI32 dwLastAddressUpdate;
    RTS_HANDLE hQueuePool;
    RTS_UI8 queueBuffer[MEMPOOL_STATIC_BUFFER(ROUTER_QUEUE_BLOCKS, QUEUEDBLOCK)];
    int bEnableLoopDetection;
    RTS_I32 i32EnableParallelRouting;
    int nFirstParallelRouter;
    int nMaxAddressBits;
    BROADCASTID broadcastIds[ROUTER_BROADCAST_IDS];
    CACHELINE cache[ROUTER_CACHE_LINES];
    CACHELINE *pCacheFirst; /* most recently used */
    int bCacheInitialized;
} RouterState;

extern RouterState g_rtr;

/* Read without the lock by every entry before it takes the lock; written under it. */
static inline int RouterIsUp(void)
{
    return __atomic_load_n(&g_rtr.bInitialized, __ATOMIC_ACQUIRE);
}

void RouterReset(void);
PFROUTERHANDLEDATA RouterProtocolHandler(RTS_UI8 byProtocolId);
void RouterLock(void);
void RouterUnlock(void);

/* ---- headers (RouterHeader.c) ---- */
RTS_RESULT InitializeHeader(RTS_UI8 *pBuffer, ROUTERINSTANCE *pRouter, const PEERADDRESS *pReceiver, int nProtocolId,
                            RTS_UI8 byMessageId, ROUTERPRIORITY prio, RTS_UI32 *pulDataOffset, PEERADDRESS *pSender);
RTS_RESULT InitializeBroadcastHeader(RTS_UI8 *pBuffer, ROUTERINSTANCE *pRouter, const PEERADDRESS *pReceiver,
                                     int nProtocolId, RTS_UI8 byMessageId, ROUTERPRIORITY prio,
                                     RTS_UI32 *pulDataOffset, PEERADDRESS *pSender);
RTS_UI16 CreateNewBroadcastID(ROUTERINSTANCE *pRouter);
int CalculateHeaderSize(ROUTERINSTANCE *pRouter, const PEERADDRESS *pPeer, int nBaseSize);
RTS_UI32 PaddedSize(RTS_UI32 size);
/* Both addresses from pos on, then the padding to 4 bytes; answers the data offset. */
RTS_UI32 WriteAddressesAndPad(RTS_UI8 *pOut, RTS_UI32 pos, const ADDRESSCOMPONENT *pReceiver, RTS_UI32 nReceiver,
                              const ADDRESSCOMPONENT *pSender, RTS_UI32 nSender);

/* ---- instances and interfaces (RouterRegister.c) ---- */
ROUTERINSTANCE *RouterInstanceFromHandle(RTS_HANDLE hRouter); /* null and invalid: the first */
NETWORKINTERFACE *RouterInterfaceFromHandle(RTS_HANDLE hInterface, ROUTERINSTANCE **ppRouter);
RTS_HANDLE RouterInterfaceHandle(int iInstance, RTS_UI32 slot);
int RouterIsMainnet(const NETWORKINTERFACE *pIf);

/* ---- routing, delivery and queues (RouterRoute.c) ---- */
RTS_RESULT RoutePackage(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pSenderIf, PEERADDRESS *pReceiver,
                        PEERADDRESS *pSender, const NETWORKADDRESS *pnaSender, PROTOCOL_DATA_UNIT pdu,
                        RTS_UI32 ulDataOffset, RTS_BOOL bUseQueue);
RTS_RESULT SendToNetwork(NETWORKINTERFACE *pIf, const NETWORKADDRESS *pnaNext, PROTOCOL_DATA_UNIT pdu,
                         RTS_BOOL bUseQueue);
RTS_RESULT VerifyBroadcastId(RTS_UI16 id);
void RemoveBroadcastId(RTS_UI16 id);
void RouterClearBroadcastIds(void);
void RouterWorkQueues(void);
void RouterEmptyQueue(NETWORKINTERFACE *pIf);
RTS_RESULT RouterBroadcastToNetwork2(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf, int nProtocolId,
                                     RTS_UI8 byMessageId, ROUTERPRIORITY prio, PROTOCOL_DATA_UNIT pdu,
                                     RTS_BOOL bUseQueue);

/* ---- instances, configuration, node addresses (RouterInstances.c) ---- */
RTS_RESULT RouterInit(void);
RTS_RESULT RouterInit2(void);
void RouterExit(void);
void RouterPrintAddresses(void);
void RouterUpdateAddresses(void);
void RouterLogAddress(const ROUTERINSTANCE *pRouter);
RTS_RESULT RouterSetHostAddress2(ROUTERINSTANCE *pRouter, const NODEADDRESS *pAddrHost, const NODEADDRESS *pAddrParent,
                                 const NETWORKADDRESS *pnaParent, RTS_UI8 nParentSubnetBits);
RTS_RESULT RouterSetHostAddress(ROUTERINSTANCE *pRouter, const NODEADDRESS *pAddrHost, const NODEADDRESS *pAddrParent,
                                const NETWORKADDRESS *pnaParent);
RTS_RESULT RouterGetAvailableSubnetBits(ROUTERINSTANCE *pRouter, RTS_UI8 *pbyParentSubnetBits);
RTS_RESULT RouterGetSubnetId(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf, RTS_UI8 *pbySubnetId,
                             int *pnNumSubnetBits, int nBufferLength);
/* Rewrites in place; the buffer holds 512 bytes. */
RTS_RESULT ChangeAddressForParallelRouter(RTS_UI8 *pPackage, RTS_UI32 *pulLength, ROUTERINSTANCE *pA,
                                          ROUTERINSTANCE *pB, PEERADDRESS *pSender, PEERADDRESS *pReceiver,
                                          RTS_UI32 *pulDataOffset);
RTS_RESULT ChangeAddressForParallelBroadcast(PROTOCOL_DATA_UNIT pdu, RTS_UI32 ulDataOffset, ROUTERINSTANCE *pA,
                                             ROUTERINSTANCE *pB, RTS_UI8 *pOut, RTS_UI32 *pulOutLength);

/* ---- address service and block-size cache (RouterAddrSrvc.c) ---- */
RTS_RESULT AddrSrvcGetInitialAddress(const NETWORKADDRESS *pDevice, NODEADDRESS *pAddr, RTS_UI32 nCapacity);
RTS_RESULT AddrSrvcCheckForParent(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf);
RTS_RESULT AddrSrvcNotifySubnet(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf);
RTS_RESULT SendAddressNotification(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf);
RTS_RESULT AddrSrvcHandlePackage(ROUTERINSTANCE *pRouter, NETWORKINTERFACE *pIf, const NETWORKINTERFACEINFO2 *pInfo,
                                 const NETWORKADDRESS *pnaSender, int bFromMainnet, int nProtocolId,
                                 PROTOCOL_DATA_UNIT content);
int GetMaxBlocksize(RTS_HANDLE hRouter, PEERADDRESS node);
void UpdateBlocksizeCache(RTS_HANDLE hRouter, NODEADDRESS node, int nMaxBlockSize);

#ifdef __cplusplus
}
#endif

#endif
