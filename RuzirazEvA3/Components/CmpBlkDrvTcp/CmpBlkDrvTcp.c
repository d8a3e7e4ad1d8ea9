/* CmpBlkDrvTcp.c: the frame of the TCP block driver, its start-up with the settings and the
 * choice of its own address, its shut-down and its communication thread's life. */
#include "BlkDrvTcpInternal.h"

#include "CMUtils.h"
#include "CmpMemPool.h"
#include "CmpSettings.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpBlkDrvTcp, CMPID_CmpBlkDrvTcp, 0x0305110A)

#define SECTION BDTCP_CMP_NAME
#define TEXT_SIZE 128
#define MAX_HOST_ADDRESSES 32

BDTCP_STATE s_bdtcp;

/* The connection table's first block; further records come from the heap. */
static _Alignas(8) RTS_UI8 s_poolArea[MEMPOOL_STATIC_BUFFER(1, TCPCONN)];

static const BDTCP_ROUTER_CALLS s_routerCalls = {RouterRegisterNetworkInterface2, RouterUnregisterNetworkInterface,
                                                 RouterHandleData, RouterGetBlkAddresses};
const BDTCP_ROUTER_CALLS *g_pBdTcpRouter = &s_routerCalls;

static int HostAddresses(RTS_UI32 *pulAddresses, int nMax);
static PFBDTCP_HOST_ADDRESSES s_pfHostAddresses = HostAddresses;

void BlkDrvTcpSetRouterCalls(const BDTCP_ROUTER_CALLS *pCalls)
{
    g_pBdTcpRouter = pCalls != NULL ? pCalls : &s_routerCalls;
}

void BlkDrvTcpSetHostAddresses(PFBDTCP_HOST_ADDRESSES pfHostAddresses)
{
    s_pfHostAddresses = pfHostAddresses != NULL ? pfHostAddresses : HostAddresses;
}

static void ResetState(void)
{
    memset(&s_bdtcp, 0, sizeof s_bdtcp);
    s_bdtcp.hTcpConnsPool = RTS_INVALID_HANDLE;
    s_bdtcp.hDriverHandle = RTS_INVALID_HANDLE;
    s_bdtcp.hBlkDrvTcpTask = RTS_INVALID_HANDLE;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    ResetState();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        ResetState();
        return ERR_OK;
    case CH_INIT3:
        return OnInit3Hook();
    case CH_INIT_COMM:
        TcpStartCommunicationThread();
        return ERR_OK;
    case CH_EXIT_COMM:
        TcpStopCommunicationThread();
        return ERR_OK;
    case CH_EXIT3:
        OnExit3Hook();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}

/* ---- addresses ---- */

void BdTcpCreateNetworkAddress(NETWORKADDRESS *pnaResult, RTS_UI32 ulIp, RTS_UI16 usPort)
{
    memset(pnaResult, 0, sizeof *pnaResult);
    pnaResult->nLength = BDTCP_ADDRESS_LENGTH;
    pnaResult->address[0] = (RTS_UI8)(usPort >> 8);
    pnaResult->address[1] = (RTS_UI8)usPort;
    pnaResult->address[2] = (RTS_UI8)(ulIp >> 24);
    pnaResult->address[3] = (RTS_UI8)(ulIp >> 16);
    pnaResult->address[4] = (RTS_UI8)(ulIp >> 8);
    pnaResult->address[5] = (RTS_UI8)ulIp;
}

RTS_RESULT GetIpFromNetworkAddress(const NETWORKADDRESS *pna, char *pszIp, int iBufferLen, RTS_UI16 *pusPort)
{
    if (pna == NULL || pna->nLength != BDTCP_ADDRESS_LENGTH)
        return ERR_PARAMETER;
    if (pszIp != NULL && iBufferLen > 16) {
        INADDR in;
        memcpy(&in.S_un.S_addr, &pna->address[2], 4);
        (void)SysSockInetNtoa(&in, pszIp, iBufferLen);
    }
    if (pusPort != NULL)
        *pusPort = (RTS_UI16)((pna->address[0] << 8) | pna->address[1]);
    return ERR_OK;
}

RTS_BOOL IsIdenticalAddress(const NETWORKADDRESS *pA, const NETWORKADDRESS *pB)
{
    return pA->nLength == pB->nLength && pA->nLength <= sizeof pA->address &&
           memcmp(pA->address, pB->address, pA->nLength) == 0;
}

RTS_BOOL IsBroadcastAddress(const NETWORKADDRESS *pA)
{
    RTS_UI32 i;
    if (pA->nLength == 0)
        return 1;
    for (i = 0; i < pA->nLength && i < sizeof pA->address; i++)
        if (pA->address[i] != 0xFF)
            return 0;
    return 1;
}

static void DottedIp(RTS_UI32 ulIpNet, char *psz, int size)
{
    INADDR in;
    in.S_un.S_addr = ulIpNet;
    if (SysSockInetNtoa(&in, psz, size) != ERR_OK && size > 0)
        psz[0] = 0;
}

static int HostAddresses(RTS_UI32 *pulAddresses, int nMax)
{
    char name[TEXT_SIZE];
    SOCK_HOSTENT host;
    int n = 0;
    if (SysSockGetHostName(name, sizeof name) != ERR_OK)
        return 0;
    memset(&host, 0, sizeof host);
    if (SysSockGetHostByName(name, &host) != ERR_OK || host.h_addr_list == NULL || host.h_length != 4)
        return 0;
    for (; n < nMax && host.h_addr_list[n] != NULL; n++)
        memcpy(&pulAddresses[n], host.h_addr_list[n], 4);
    return n;
}

RTS_UI32 BlkDrvTcpChooseHostAddress(void)
{
    RTS_UI32 list[MAX_HOST_ADDRESSES];
    RTS_UI32 loopback = SysSockHtonl(0x7F000001u);
    int n = s_pfHostAddresses(list, MAX_HOST_ADDRESSES), i;
    for (i = 0; i < n; i++) {
        RTS_UI8 first = (RTS_UI8)(SysSockNtohl(list[i]) >> 24);
        if (first != 127 && first != 144)
            return list[i];
    }
    for (i = 0; i < n; i++)
        if (list[i] != loopback)
            return list[i];
    return loopback;
}

/* ---- start-up and shut-down ---- */

/* A configured dotted address: 0 with it when valid, 2 when invalid, 16 when not configured. */
static RTS_RESULT ReadIp(const char *pszKey, char *pszText, RTS_UI32 *pulIp)
{
    RTS_I32 len = TEXT_SIZE;
    if (SettgGetStringValue(SECTION, pszKey, pszText, &len, "", 0) != ERR_OK)
        return ERR_NO_OBJECT;
    return SysSockInetAddr(pszText, pulIp) == ERR_OK ? ERR_OK : ERR_PARAMETER;
}

RTS_RESULT OnInit3Hook(void)
{
    static const RTS_UI32 ulLoopback = 0x7F000001u;
    RTS_RESULT r = ERR_OK;
    RTS_I32 v = 0, len;
    RTS_UI32 ip = 0;
    char text[TEXT_SIZE], dotted[32];
    if (s_bdtcp.hTcpConnsPool == RTS_INVALID_HANDLE) {
        RTS_HANDLE h = MemPoolCreateStatic(sizeof(TCPCONN), sizeof s_poolArea, s_poolArea, &r);
        if (RTS_HANDLE_IS_BAD(h))
            return r != ERR_OK ? r : ERR_FAILED;
        s_bdtcp.hTcpConnsPool = h;
    }
    /* Each value starts as its default: a settings store that cannot answer leaves it alone. */
    v = 1;
    (void)SettgGetIntValue(SECTION, "EnableClient", &v, 1, 0);
    s_bdtcp.bEnableClient = v != 0;
    v = 60;
    (void)SettgGetIntValue(SECTION, "InactivityTimeout", &v, 60, 0);
    s_bdtcp.ulTcpSocketTimeout = (RTS_UI32)v * 1000u;

    v = 0;
    (void)SettgGetIntValue(SECTION, "LocalAccessOnly", &v, 0, 0);
    if (v != 0) {
        s_bdtcp.ulLocalBindIp = SysSockHtonl(ulLoopback);
        s_bdtcp.ulPeerIp = SysSockHtonl(ulLoopback);
        LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_INFO, ERR_OK, 29,
               "Local ip address of the only used network adapter: <ipaddress>127.0.0.1</ipaddress>");
        LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_INFO, ERR_OK, 30,
               "Only allowed peer ip address: <ipaddress>127.0.0.1</ipaddress>");
    } else {
        /* A valid address is taken and named, an invalid one is named and ignored. */
        static const struct
        {
            const char *pszKey;
            RTS_I32 infoTaken, infoInvalid;
            const char *pszTaken, *pszInvalid;
        } keys[] = {{"LocalAddress", 29, 25,
                     "Local ip address of the only used network adapter: <ipaddress>%s</ipaddress>",
                     "Invalid local ip address <ipaddress>%s</ipaddress> configured"},
                    {"PeerAddress", 30, 26, "Only allowed peer ip address: <ipaddress>%s</ipaddress>",
                     "Invalid peer ip address <ipaddress>%s</ipaddress> configured"}};
        RTS_UI32 *targets[] = {&s_bdtcp.ulLocalBindIp, &s_bdtcp.ulPeerIp};
        size_t i;
        for (i = 0; i < sizeof keys / sizeof keys[0]; i++) {
            *targets[i] = 0;
            r = ReadIp(keys[i].pszKey, text, &ip);
            if (r == ERR_OK) {
                *targets[i] = ip;
                LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_INFO, ERR_OK, keys[i].infoTaken, keys[i].pszTaken, text);
            } else if (r == ERR_PARAMETER) {
                LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_ERROR, ERR_FAILED, keys[i].infoInvalid, keys[i].pszInvalid, text);
            }
        }
    }

    r = ReadIp("ipaddress", text, &ip);
    if (r == ERR_PARAMETER)
        LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_ERROR, ERR_FAILED, 2,
               "Invalid ip address <ipaddress>%s</ipaddress> configured", text);
    if (r == ERR_OK)
        s_bdtcp.ulLocalIp = ip;
    else if (s_bdtcp.ulLocalBindIp != 0)
        s_bdtcp.ulLocalIp = s_bdtcp.ulLocalBindIp;
    else
        s_bdtcp.ulLocalIp = BlkDrvTcpChooseHostAddress();
    DottedIp(s_bdtcp.ulLocalIp, dotted, sizeof dotted);
    LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_INFO, ERR_OK, 6, "Local network address: <ipaddress>%s</ipaddress>",
           dotted);

    len = TEXT_SIZE;
    strcpy(text, "BlkDrvTcp");
    (void)SettgGetStringValue(SECTION, "Name", text, &len, "BlkDrvTcp", 0);
    if (!s_bdtcp.bEnableClient)
        LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_INFO, ERR_OK, 28, "Client is disabled");
    LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_INFO, ERR_OK, 27, "Server is disabled");

    if (s_bdtcp.bEnableClient) {
        NETWORKINTERFACEINFO2 *nii = &s_bdtcp.niiBlkDrvTcp;
        RTS_HANDLE h = RTS_INVALID_HANDLE;
        memset(nii, 0, sizeof *nii);
        nii->pfBDSend = BdSend;
        nii->hInterface = BDTCP_INTERFACE_TAG;
        nii->nMaxBlockSize = (int)BDTCP_MAX_DATA;
        nii->nNetworkAddressBitSize = 48;
        nii->bServiceChannel = 0;
        BdTcpCreateNetworkAddress(&nii->addrDevice, SysSockNtohl(s_bdtcp.ulLocalIp), 0);
        (void)CMUtlSafeStrCpy(nii->szName, sizeof nii->szName, text); /* cut to 19 characters */
        nii->usType = RTR_BLKDRV_TYPE_TCP;
        r = g_pBdTcpRouter->pfRegister(nii, &h);
        if (r != ERR_OK || RTS_HANDLE_IS_BAD(h)) {
            LogAdd(NULL, CMPID_CmpBlkDrvTcp, LOG_ERROR, ERR_FAILED, 5, "Failed to register block driver instance");
            h = RTS_INVALID_HANDLE;
        }
        s_bdtcp.hDriverHandle = h;
    }
    return ERR_OK;
}

/* Closes one connection: out of the table, socket closed, record back to the pool. Table locked. */
void BlkDrvTcpCloseConn(TCPCONN *pConn)
{
    (void)MemPoolRemoveUsedBlock(pConn);
    if (!RTS_HANDLE_IS_BAD(pConn->hSocket))
        (void)SysSockClose(pConn->hSocket);
    pConn->hSocket = RTS_INVALID_HANDLE;
    pConn->ulState = TCPCONN_FREE;
    (void)MemPoolPutBlock(pConn);
}

void OnExit3Hook(void)
{
    RTS_HANDLE pool = s_bdtcp.hTcpConnsPool;
    TCPCONN *c;
    if (s_bdtcp.hDriverHandle != RTS_INVALID_HANDLE) {
        (void)g_pBdTcpRouter->pfUnregister(s_bdtcp.hDriverHandle);
        s_bdtcp.hDriverHandle = RTS_INVALID_HANDLE;
    }
    if (pool == RTS_INVALID_HANDLE)
        return;
    (void)MemPoolLock(pool);
    for (c = (TCPCONN *)MemPoolGetFirstBlock(pool, NULL); c != NULL;) {
        if (c->ulState != TCPCONN_FREE && !RTS_HANDLE_IS_BAD(c->hSocket)) {
            BlkDrvTcpCloseConn(c);
            c = (TCPCONN *)MemPoolGetFirstBlock(pool, NULL);
        } else {
            c = (TCPCONN *)MemPoolGetNextBlock(pool, c, NULL);
        }
    }
    (void)MemPoolUnlock(pool);
    (void)MemPoolDelete(pool, BDTCP_CMP_NAME);
    s_bdtcp.hTcpConnsPool = RTS_INVALID_HANDLE;
}

/* ---- the communication thread ---- */

void TcpStartCommunicationThread(void)
{
    /* After a fault the thread's state may be corrupt: no new thread takes it over. */
    if (SysTaskFrameFaulted(&s_bdtcp.bFaulted) || s_bdtcp.hBlkDrvTcpTask != RTS_INVALID_HANDLE)
        return;
    s_bdtcp.hBlkDrvTcpTask =
        SysTaskFrameStart("BlkDrvTcp", BlkDrvTcpCommunicationThread, CmpBlkDrvTcpExceptionHandler, NULL);
}

void TcpStopCommunicationThread(void)
{
    if (s_bdtcp.hBlkDrvTcpTask == RTS_INVALID_HANDLE)
        return;
    (void)SysTaskSetExit(s_bdtcp.hBlkDrvTcpTask);
    (void)SysTaskExit(s_bdtcp.hBlkDrvTcpTask, 1000);
    s_bdtcp.hBlkDrvTcpTask = RTS_INVALID_HANDLE;
}

void BlkDrvTcpCommunicationThread(SYS_TASK_PARAM *ptp)
{
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        RTS_UI32 ms;
        (void)SysTaskEnter(ptp->hTask);
        ms = BlkDrvTcpRound();
        (void)SysTaskLeave(ptp->hTask);
        if (ms > 0)
            (void)SysTaskWaitSleep(RTS_INVALID_HANDLE, ms);
    }
}

RTS_RESULT CmpBlkDrvTcpExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context)
{
    /* The faulted thread may have left a connection or the table half changed: carry on with
       none, and let every send fail instead. */
    SysTaskFrameFault(CMPID_CmpBlkDrvTcp, 1, &s_bdtcp.bFaulted, NULL, hTask, ulException, &Context);
    return ERR_OK;
}
