/* BlkDrvTcpInternal.h: the driver's state, its connection records and the operations its
 * frame, its send entry and its communication thread share; the seams tests replace. */
#ifndef BLKDRVTCPINTERNAL_H
#define BLKDRVTCPINTERNAL_H

#include "CmpBlkDrvTcp.h"
#include "CmpRouter.h"
#include "SysSocket.h"
#include "SysTask.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BDTCP_CMP_NAME "CmpBlkDrvTcp"
#define BDTCP_MAGIC 0xE8170100u
#define BDTCP_HEADER_SIZE 8u
#define BDTCP_MAX_DATA 512u
#define BDTCP_MAX_FRAME (BDTCP_HEADER_SIZE + BDTCP_MAX_DATA)
/* The interface handle given to the router: a fixed tag, not a pointer. */
#define BDTCP_INTERFACE_TAG ((RTS_HANDLE)(RTS_UINTPTR)0x12345678u)
#define BDTCP_ADDRESS_LENGTH 6u
#define BDTCP_MAX_FRAMES_PER_RECEIVE 50
#define BDTCP_SELECT_TIMEOUT_US 100000

/* Connection states; the close flag is or-ed into either. */
#define TCPCONN_FREE 0u
#define TCPCONN_CONNECTED 2u
#define TCPCONN_PENDING 6u
#define TCPCONN_CLOSE 8u

/* A frame as it lies on the stream: both header fields little-endian. */
typedef struct _BDTCP_MSG
{
    RTS_UI32 ulMagic;
    RTS_UI32 ulSize;
    RTS_UI8 data[BDTCP_MAX_DATA];
} BDTCP_MSG;

typedef struct _TCPCONN
{
    RTS_HANDLE hSocket;
    RTS_UI32 ulLastReceive;
    RTS_UI32 ulLastSend;
    RTS_UI32 ulState;
    RTS_I32 iNumReceived;
    RTS_I32 iNumSent;  /* -1: no frame waiting */
    BDTCP_MSG msgBufferRx;
    BDTCP_MSG msgBufferTx;
    NETWORKADDRESS PeerAddrTcpConn;
    /* One reception pass: whether bytes came, and the result that closed the connection. */
    RTS_BOOL bReceived;
    RTS_RESULT resultLast;
} TCPCONN;

/* The router's calls the driver makes; tests put their own in place. */
typedef struct
{
    RTS_RESULT (*pfRegister)(NETWORKINTERFACEINFO2 *pInfo, RTS_HANDLE *phSubnet);
    RTS_RESULT (*pfUnregister)(RTS_HANDLE hSubnet);
    RTS_RESULT (*pfHandleData)(RTS_HANDLE hNetwork, NETWORKADDRESS naSender, PROTOCOL_DATA_UNIT pduData,
                               int bIsBroadcast);
    RTS_RESULT (*pfGetBlkAddresses)(PROTOCOL_DATA_UNIT pduData, PEERADDRESS *pAddrReceiver,
                                    PEERADDRESS *pAddrSender, RTS_I32 *piDataOffset);
} BDTCP_ROUTER_CALLS;

/* The host's IPv4 addresses (network order) in the order the system lists them; answers how
   many it wrote, at most nMax. */
typedef int (*PFBDTCP_HOST_ADDRESSES)(RTS_UI32 *pulAddresses, int nMax);

typedef struct
{
    RTS_HANDLE hTcpConnsPool;
    NETWORKINTERFACEINFO2 niiBlkDrvTcp;
    RTS_HANDLE hDriverHandle;
    RTS_HANDLE hBlkDrvTcpTask;
    RTS_BOOL bEnableClient;
    RTS_UI32 ulLocalBindIp;   /* network order; 0 any */
    RTS_UI32 ulPeerIp;        /* network order; 0 any */
    RTS_UI32 ulLocalIp;       /* network order */
    RTS_UI32 ulTcpSocketTimeout;
    int nSelectFailures;
    /* The thread faulted: its state may be corrupt, so no thread runs again and sends fail. */
    RTS_BOOL bFaulted;
} BDTCP_STATE;

extern BDTCP_STATE s_bdtcp;
extern const BDTCP_ROUTER_CALLS *g_pBdTcpRouter;

/* Seams: null puts the default back. */
void BlkDrvTcpSetRouterCalls(const BDTCP_ROUTER_CALLS *pCalls);
void BlkDrvTcpSetHostAddresses(PFBDTCP_HOST_ADDRESSES pfHostAddresses);
/* The local address chosen from the host's list: the first outside 127.x and 144.x, else the
   first other than 127.0.0.1, else 127.0.0.1 (all network order). */
RTS_UI32 BlkDrvTcpChooseHostAddress(void);

RTS_RESULT OnInit3Hook(void);
void OnExit3Hook(void);
void TcpStartCommunicationThread(void);
void TcpStopCommunicationThread(void);
void BlkDrvTcpCommunicationThread(SYS_TASK_PARAM *ptp);
RTS_RESULT CmpBlkDrvTcpExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context);

/* Closes one connection: out of the table, socket closed, record back to the pool. Table locked. */
void BlkDrvTcpCloseConn(TCPCONN *pConn);

RTS_RESULT BdSend(RTS_HANDLE hInterface, NETWORKADDRESS naReceiver, PROTOCOL_DATA_UNIT pduData);
RTS_RESULT StartClientConnect(NETWORKADDRESS *pnaReceiver, PROTOCOL_DATA_UNIT pduData);
void FinishClientConnects(void);
void CheckConnections(void);
RTS_RESULT TcpReceive(SOCKET_FD_SET *pFdRead);
RTS_RESULT SendTcpMessage(TCPCONN *pConn);
RTS_RESULT CorrectAdresses(PROTOCOL_DATA_UNIT pduData, TCPCONN *pConn);
/* One round of the thread; answers how long to sleep before the next, in milliseconds. */
RTS_UI32 BlkDrvTcpRound(void);

RTS_RESULT GetIpFromNetworkAddress(const NETWORKADDRESS *pna, char *pszIp, int iBufferLen, RTS_UI16 *pusPort);
void BdTcpCreateNetworkAddress(NETWORKADDRESS *pnaResult, RTS_UI32 ulIp, RTS_UI16 usPort);
RTS_BOOL IsIdenticalAddress(const NETWORKADDRESS *pA, const NETWORKADDRESS *pB);
RTS_BOOL IsBroadcastAddress(const NETWORKADDRESS *pA);

#ifdef __cplusplus
}
#endif

#endif /* BLKDRVTCPINTERNAL_H */
