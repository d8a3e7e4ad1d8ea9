/* CommDrvTcp.c: the TCP comm driver's work: registration, the pending connects with their
 * resolver tasks, the socket lists, the communication thread that reports readiness, and send,
 * receive and close. */
#include "CmpZaDezezuCommDrvTcp.h"
#include "CommDrvTcpInternal.h"

#include "CMUtils.h"
#include "CmpMemPool.h"
#include "CmpSettings.h"
#include "CmpZaDezezu.h"
#include "SysEvent.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTask.h"

#include <limits.h>
#include <string.h>

#define CMP_NAME "CmpZaDezezuCommDrvTcp"
#define LOG_CMP CMPID_CmpZaDezezuCommDrvTcp
#define MAX_PENDING 20
#define DEFAULT_PORT 1217
#define LIST_FIRST_CAPACITY 64
#define ERR_CONN_LOST 257
#define ERR_NO_FREE_SLOT 11
#define ERR_CONNECT_EXCEPTION 256

typedef enum { PCS_Init = 0, PCS_Connect = 1, PCS_Wait = 2, PCS_Done = 3 } PendingConnectStateTCP;

typedef struct
{
    RTS_HANDLE socket;
    RTS_UI32 ulIpAddress; /* network order */
    RTS_UI16 usPort;      /* network order */
    PendingConnectStateTCP state;
    RTS_HANDLE hConnectTask;
    RTS_RESULT nResult;
    ASYNCRESULT asyncRes;
} PENDINGCONNECTTCP;

typedef struct
{
    RTS_I32 nUsed;
    RTS_UI32 dwNextReqId;
    PENDINGCONNECTTCP connect[MAX_PENDING];
} TCP_PENDINGCONNECTSLIST;

/* A resolver's job, shared by the task and the running-task list: the last of the two to let
 * go frees it. A lookup can outlast the driver's stop, so after its lookup the task reports
 * only when it moves the job from running to reporting; a stop moves a running job to
 * abandoned first, and an abandoned task touches nothing but its job. */
enum { JOB_RUNNING, JOB_REPORTING, JOB_DONE, JOB_ABANDONED };

typedef struct
{
    char *szAddress;
    RTS_UI16 usPort; /* host order */
    RTS_UI32 ulRequestId;
    RTS_I32 state;
    RTS_I32 nRefs;
} TCP_CONNECTPARAM;

/* A block of the running-task pool: the resolver task and its job. */
typedef struct
{
    RTS_HANDLE hTask;
    TCP_CONNECTPARAM *pJob;
} RUNNINGTASK;

static TCP_PENDINGCONNECTSLIST s_pending;
static SOCKETLIST s_slRead, s_slWrite, s_slAddToReadSockets, s_slAddToWriteSockets, s_slInvalidSockets,
    s_slValidSockets;
static RTS_HANDLE s_Semaphore = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hDriverHandle = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hCommTaskInfo = RTS_INVALID_HANDLE;
static RTS_HANDLE s_hRunningTasksPool = RTS_INVALID_HANDLE;
/* The sending end of the wake-up pair; the thread holds the other end. */
static RTS_HANDLE s_sockSignal = RTS_INVALID_HANDLE;
static RTS_HANDLE s_sockWake = RTS_INVALID_HANDLE;
static RTS_BOOL s_bSocketListsInProcess;
static RTS_I32 s_bFaulted;
static RTS_UI16 s_usDefaultPort = DEFAULT_PORT;

static COMMDRVINFO s_DrvInfo;
static PARAMETERDEFINITION s_ParamDefinitions[2];
static RTS_WCHAR s_wszName[14];
static char s_szDefaultAddress[] = "localhost";
static const char s_szDriverGUID[] = "1a8061b1-cbef-4374-910e-34758a8b914c";

static PFCOMMDRVTCP_HOSTLOOKUP s_pfHostLookup = SysSockGetHostByName;
static PFCOMMDRVTCP_TASKCREATE s_pfTaskCreate = SysTaskCreate2;

static RTS_RESULT CommDrvBeginConnect(PARAMLIST *pParams, RTS_HANDLE *phConnHandle, ASYNCRESULT *pAsyncRes);
static RTS_RESULT CommDrvEndConnect(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phConnHandle);
static RTS_RESULT CommDrvSend(RTS_HANDLE hConnHandle, PROTOCOL_DATA_UNIT data, RTS_UI32 *pdwSent);
static RTS_RESULT CommDrvReceive(RTS_HANDLE hConnHandle, PROTOCOL_DATA_UNIT *pData, RTS_UI32 dwReceive);
static RTS_RESULT CommDrvClose(RTS_HANDLE hConnHandle);
static COMMDRVITF s_Itf = {CommDrvBeginConnect, CommDrvEndConnect, CommDrvSend, CommDrvReceive, CommDrvClose};

static RTS_RESULT ExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context);

void CommDrvTcpSetHostLookup(PFCOMMDRVTCP_HOSTLOOKUP pfLookup)
{
    s_pfHostLookup = pfLookup != NULL ? pfLookup : SysSockGetHostByName;
}

void CommDrvTcpSetTaskCreate(PFCOMMDRVTCP_TASKCREATE pfCreate)
{
    s_pfTaskCreate = pfCreate != NULL ? pfCreate : SysTaskCreate2;
}

void CommDrvTcpReset(void)
{
    memset(&s_pending, 0, sizeof s_pending);
    s_Semaphore = RTS_INVALID_HANDLE;
    s_hDriverHandle = RTS_INVALID_HANDLE;
    s_hCommTaskInfo = RTS_INVALID_HANDLE;
    s_hRunningTasksPool = RTS_INVALID_HANDLE;
    s_sockSignal = RTS_INVALID_HANDLE;
    s_sockWake = RTS_INVALID_HANDLE;
    s_bSocketListsInProcess = 0;
    s_usDefaultPort = DEFAULT_PORT;
    __atomic_store_n(&s_bFaulted, 0, __ATOMIC_RELEASE);
}

/* ---- socket lists ---- */

static RTS_RESULT ListGrow(SOCKETLIST *pList, RTS_I32 nNeeded)
{
    long long cap = pList->nAllocated;
    RTS_HANDLE *p;
    RTS_RESULT r = ERR_OK;
    if (nNeeded <= pList->nAllocated)
        return ERR_OK;
    while (cap < nNeeded)
        cap = cap == 0 ? LIST_FIRST_CAPACITY : cap * 2;
    if (cap > INT_MAX)
        return ERR_NOBUFFER;
    p = (RTS_HANDLE *)SysMemAllocData(CMP_NAME, (RTS_SIZE)cap * sizeof(RTS_HANDLE), &r);
    if (p == NULL)
        return ERR_NOMEMORY;
    if (pList->nCount > 0)
        memcpy(p, pList->phSocketList, (size_t)pList->nCount * sizeof(RTS_HANDLE));
    if (pList->phSocketList != NULL)
        (void)SysMemFreeData(CMP_NAME, pList->phSocketList);
    pList->phSocketList = p;
    pList->nAllocated = (RTS_I32)cap;
    return ERR_OK;
}

int CommDrvTcpListHas(const SOCKETLIST *pList, RTS_HANDLE hSocket)
{
    RTS_I32 i;
    for (i = 0; i < pList->nCount; i++)
        if (pList->phSocketList[i] == hSocket)
            return 1;
    return 0;
}

RTS_RESULT CommDrvTcpListAdd(SOCKETLIST *pList, RTS_HANDLE hSocket)
{
    RTS_RESULT r;
    if (CommDrvTcpListHas(pList, hSocket))
        return ERR_OK;
    if (pList->nCount == INT_MAX)
        return ERR_NOBUFFER;
    r = ListGrow(pList, pList->nCount + 1);
    if (r != ERR_OK)
        return r;
    pList->phSocketList[pList->nCount++] = hSocket;
    return ERR_OK;
}

RTS_RESULT CommDrvTcpListRemove(SOCKETLIST *pList, RTS_HANDLE hSocket)
{
    RTS_I32 i;
    for (i = 0; i < pList->nCount; i++) {
        if (pList->phSocketList[i] == hSocket) {
            pList->phSocketList[i] = pList->phSocketList[--pList->nCount];
            return ERR_OK;
        }
    }
    return ERR_NO_OBJECT;
}

static void ListAppend(SOCKETLIST *pTarget, const SOCKETLIST *pSource)
{
    RTS_I32 i;
    if (pSource->nCount == 0)
        return;
    if ((long long)pTarget->nCount + pSource->nCount <= INT_MAX)
        (void)ListGrow(pTarget, pTarget->nCount + pSource->nCount);
    for (i = 0; i < pSource->nCount; i++)
        (void)CommDrvTcpListAdd(pTarget, pSource->phSocketList[i]);
}

void CommDrvTcpListFree(SOCKETLIST *pList)
{
    if (pList->phSocketList != NULL)
        (void)SysMemFreeData(CMP_NAME, pList->phSocketList);
    memset(pList, 0, sizeof *pList);
}

/* Closes a socket only while it is a connection of the driver. Lock held. */
static void CloseWithCheck(RTS_HANDLE hSocket)
{
    if (CommDrvTcpListRemove(&s_slValidSockets, hSocket) == ERR_OK)
        (void)SysSockClose(hSocket);
}

static void ListClear(SOCKETLIST *pList)
{
    RTS_I32 i;
    if (pList == &s_slValidSockets) {
        for (i = 0; i < pList->nCount; i++)
            (void)SysSockClose(pList->phSocketList[i]);
    } else {
        for (i = 0; i < pList->nCount; i++)
            CloseWithCheck(pList->phSocketList[i]);
    }
    CommDrvTcpListFree(pList);
}

int CommDrvTcpValidSocketCount(void)
{
    int n;
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return s_slValidSockets.nCount;
    SysTaskFrameLock(s_Semaphore);
    n = s_slValidSockets.nCount;
    SysTaskFrameUnlock(s_Semaphore);
    return n;
}

int CommDrvTcpPendingConnects(int *pnResolved)
{
    int i, n, nResolved = 0;
    SysTaskFrameLock(s_Semaphore);
    n = s_pending.nUsed;
    for (i = 0; i < n; i++)
        if (s_pending.connect[i].state != PCS_Init)
            nResolved++;
    SysTaskFrameUnlock(s_Semaphore);
    if (pnResolved != NULL)
        *pnResolved = nResolved;
    return n;
}

void CommDrvTcpWatched(RTS_HANDLE hSocket, int *pbRead, int *pbWrite)
{
    SysTaskFrameLock(s_Semaphore);
    *pbRead = CommDrvTcpListHas(&s_slRead, hSocket) || CommDrvTcpListHas(&s_slAddToReadSockets, hSocket);
    *pbWrite = CommDrvTcpListHas(&s_slWrite, hSocket) || CommDrvTcpListHas(&s_slAddToWriteSockets, hSocket);
    SysTaskFrameUnlock(s_Semaphore);
}

/* ---- wake-ups, each with the lock held ---- */

static void Signal(char c)
{
    RTS_RESULT r;
    /* Non-blocking: a full pair means the thread has wake-ups waiting already. */
    (void)SysSockSend(s_sockSignal, &c, 1, SOCKET_MSG_DONTWAIT, &r);
}

static void Watch(SOCKETLIST *pWatched, SOCKETLIST *pAdd, RTS_HANDLE hSocket, char c)
{
    if (s_sockSignal == RTS_INVALID_HANDLE)
        return;
    if (s_bSocketListsInProcess) {
        (void)CommDrvTcpListAdd(pAdd, hSocket);
        return;
    }
    if (CommDrvTcpListHas(pWatched, hSocket))
        return;
    (void)CommDrvTcpListAdd(pAdd, hSocket);
    Signal(c);
}

static void WatchReadable(RTS_HANDLE hSocket)
{
    Watch(&s_slRead, &s_slAddToReadSockets, hSocket, 'r');
}

static void WatchWritable(RTS_HANDLE hSocket)
{
    Watch(&s_slWrite, &s_slAddToWriteSockets, hSocket, 'w');
}

static void InvalidateSocket(RTS_HANDLE hSocket)
{
    if (s_sockSignal == RTS_INVALID_HANDLE)
        return;
    (void)CommDrvTcpListAdd(&s_slInvalidSockets, hSocket);
    Signal('d');
}

/* ---- the communication thread ---- */

static void ReportReady(SOCKETLIST *pWatched, SOCKET_FD_SET *pSet, SOCKETLIST *pKeep, RTS_I32 nAction)
{
    RTS_I32 i;
    for (i = pWatched->nCount - 1; i >= 0; i--) {
        RTS_HANDLE h = pWatched->phSocketList[i];
        if (SysSockFdIsset(h, pSet))
            (void)ZADezezuConnectionReady(s_hDriverHandle, h, nAction);
        else
            (void)CommDrvTcpListAdd(pKeep, h);
    }
}

static void FillSet(SOCKET_FD_SET *pSet, const SOCKETLIST *pList)
{
    RTS_I32 i;
    for (i = 0; i < pList->nCount && pSet->fd_count < SOCKET_FD_SETSIZE; i++)
        (void)SysSockFdInit(pList->phSocketList[i], pSet);
}

static void SwapLists(SOCKETLIST *a, SOCKETLIST *b)
{
    SOCKETLIST t = *a;
    *a = *b;
    *b = t;
}

static void CommunicationThread(SYS_TASK_PARAM *ptp)
{
    RTS_HANDLE hWake = (RTS_HANDLE)ptp->pParam;
    SOCKETLIST keepRead, keepWrite;
    SOCKET_FD_SET setRead, setWrite;
    memset(&keepRead, 0, sizeof keepRead);
    memset(&keepWrite, 0, sizeof keepWrite);
    (void)SysSockFdZero(&setRead);
    (void)SysSockFdZero(&setWrite);
    (void)SysSockFdInit(hWake, &setRead);
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        int nReady = 0;
        RTS_I32 i;
        (void)SysTaskEnter(ptp->hTask);
        if (SysSockSelect(SOCKET_OS_FD_LIMIT, &setRead, setWrite.fd_count > 0 ? &setWrite : NULL, NULL, NULL,
                          &nReady) != ERR_OK) {
            (void)SysSockFdZero(&setRead);
            (void)SysSockFdZero(&setWrite);
            (void)SysTaskWaitSleep(RTS_INVALID_HANDLE, 20);
        }
        SysTaskFrameLock(s_Semaphore);
        s_bSocketListsInProcess = 1;
        SysTaskFrameUnlock(s_Semaphore);
        keepRead.nCount = 0;
        keepWrite.nCount = 0;
        ReportReady(&s_slRead, &setRead, &keepRead, COMMDRV_ACTION_RECEIVE);
        ReportReady(&s_slWrite, &setWrite, &keepWrite, COMMDRV_ACTION_SEND);
        if (SysSockFdIsset(hWake, &setRead)) {
            char buf[10];
            RTS_RESULT r;
            (void)SysSockRecv(hWake, buf, sizeof buf, 0, &r);
        }
        SysTaskFrameLock(s_Semaphore);
        SwapLists(&keepRead, &s_slRead);
        SwapLists(&keepWrite, &s_slWrite);
        ListAppend(&s_slRead, &s_slAddToReadSockets);
        ListAppend(&s_slWrite, &s_slAddToWriteSockets);
        s_slAddToReadSockets.nCount = 0;
        s_slAddToWriteSockets.nCount = 0;
        for (i = 0; i < s_slInvalidSockets.nCount; i++) {
            RTS_HANDLE h = s_slInvalidSockets.phSocketList[i];
            (void)CommDrvTcpListRemove(&s_slRead, h);
            (void)CommDrvTcpListRemove(&s_slWrite, h);
            CloseWithCheck(h);
        }
        s_slInvalidSockets.nCount = 0;
        s_bSocketListsInProcess = 0;
        (void)SysSockFdZero(&setRead);
        (void)SysSockFdZero(&setWrite);
        (void)SysSockFdInit(hWake, &setRead);
        FillSet(&setRead, &s_slRead);
        FillSet(&setWrite, &s_slWrite);
        SysTaskFrameUnlock(s_Semaphore);
        (void)SysTaskLeave(ptp->hTask);
    }
    SysTaskFrameLock(s_Semaphore);
    ListClear(&keepRead);
    ListClear(&keepWrite);
    SysTaskFrameUnlock(s_Semaphore);
    (void)SysSockClose(hWake);
}

/* ---- start-up and shut-down ---- */

RTS_RESULT CommDrvTcpInit3(void)
{
    RTS_RESULT r = ERR_OK;
    RTS_I32 port = 0;
    memset(&s_pending, 0, sizeof s_pending);
    s_hRunningTasksPool = MemPoolCreateDynamic(CMP_NAME, 5, sizeof(RUNNINGTASK), &r);
    if (s_hRunningTasksPool == RTS_INVALID_HANDLE || r != ERR_OK) {
        s_hRunningTasksPool = RTS_INVALID_HANDLE;
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "Failed to create mempool for running tasks");
    }
    s_Semaphore = SysSemCreate(&r);
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return r != ERR_OK ? r : ERR_FAILED;
    if (SettgGetIntValue(CMP_NAME, "DefaultPort", &port, s_usDefaultPort, 0) == ERR_OK) {
        if (port >= 0 && port <= 65535)
            s_usDefaultPort = (RTS_UI16)port;
        else
            LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0,
                   "Invalid port <port>%d</port> in config file. Using default port", (int)s_usDefaultPort);
    }
    memset(&s_DrvInfo, 0, sizeof s_DrvInfo);
    memset(s_ParamDefinitions, 0, sizeof s_ParamDefinitions);
    memset(s_wszName, 0, sizeof s_wszName);
    {
        static const char name[] = "TCP/IP", addr[] = "IP-Address", portName[] = "Port";
        size_t i;
        for (i = 0; i < sizeof name - 1; i++)
            s_wszName[i] = (RTS_WCHAR)name[i];
        for (i = 0; i < sizeof addr - 1; i++)
            s_ParamDefinitions[0].pwszName[i] = (RTS_WCHAR)addr[i];
        for (i = 0; i < sizeof portName - 1; i++)
            s_ParamDefinitions[1].pwszName[i] = (RTS_WCHAR)portName[i];
    }
    s_ParamDefinitions[0].dwParamId = 0;
    s_ParamDefinitions[0].dwType = PT_STRING;
    s_ParamDefinitions[0].pDefaultValue = s_szDefaultAddress;
    s_ParamDefinitions[1].dwParamId = 1;
    s_ParamDefinitions[1].dwType = PT_UINT16;
    s_ParamDefinitions[1].pDefaultValue = &s_usDefaultPort;
    s_DrvInfo.hDriver = RTS_INVALID_HANDLE;
    (void)CMUtlStringToGUID(s_szDriverGUID, &s_DrvInfo.guid);
    s_DrvInfo.pwszName = s_wszName;
    s_DrvInfo.params.nNumParams = 2;
    s_DrvInfo.params.pParam = s_ParamDefinitions;
    s_DrvInfo.nMinPingInterval = 5;
    r = ZADezezuRegisterCommDrv(&s_Itf, &s_DrvInfo, &s_hDriverHandle);
    if (r != ERR_OK)
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "ZADezezuCommDrvTCP: Failed to register with the gwclient");
    return r;
}

/* A connected pair instead of a loopback listener: nothing another process could reach. */
void CommDrvTcpInitComm(void)
{
    RTS_HANDLE hWake = RTS_INVALID_HANDLE, hSignal = RTS_INVALID_HANDLE, hTask;
    RTS_RESULT r = ERR_FAILED;
    int on = 1;
    if (s_Semaphore == RTS_INVALID_HANDLE || SysTaskFrameFaulted(&s_bFaulted))
        return;
    if (SysSockCreatePair(&hWake, &hSignal) != ERR_OK) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "CommDrvTCP: Could not create the signaling socket");
        return;
    }
    (void)SysSockIoctl(hSignal, SOCKET_FIONBIO, &on);
    hTask = s_pfTaskCreate("ZaDezezuCommDrvTcp", "Communication", CommunicationThread, hWake, 95, 0, 0,
                           ExceptionHandler, &r);
    if (hTask == RTS_INVALID_HANDLE || hTask == NULL || r != ERR_OK) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "CommDrvTCP: Could not create the listening thread");
        (void)SysSockClose(hWake);
        (void)SysSockClose(hSignal);
        return;
    }
    SysTaskFrameLock(s_Semaphore);
    s_hCommTaskInfo = hTask;
    s_sockWake = hWake;
    s_sockSignal = hSignal;
    SysTaskFrameUnlock(s_Semaphore);
    (void)SysTaskResume(hTask);
}

void CommDrvTcpExitComm(void)
{
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return;
    if (s_hCommTaskInfo != RTS_INVALID_HANDLE) {
        (void)SysTaskSetExit(s_hCommTaskInfo);
        SysTaskFrameLock(s_Semaphore);
        if (s_sockSignal != RTS_INVALID_HANDLE)
            Signal('x');
        SysTaskFrameUnlock(s_Semaphore);
        if (SysTaskExit(s_hCommTaskInfo, 2000) != ERR_OK && s_sockWake != RTS_INVALID_HANDLE)
            (void)SysSockClose(s_sockWake); /* the thread did not get to close it */
        s_hCommTaskInfo = RTS_INVALID_HANDLE;
        s_sockWake = RTS_INVALID_HANDLE;
    }
    SysTaskFrameLock(s_Semaphore);
    ListClear(&s_slRead);
    ListClear(&s_slWrite);
    ListClear(&s_slAddToReadSockets);
    ListClear(&s_slAddToWriteSockets);
    ListClear(&s_slInvalidSockets);
    ListClear(&s_slValidSockets);
    if (s_sockSignal != RTS_INVALID_HANDLE) {
        (void)SysSockClose(s_sockSignal);
        s_sockSignal = RTS_INVALID_HANDLE;
    }
    SysTaskFrameUnlock(s_Semaphore);
}

static void FreeParam(TCP_CONNECTPARAM *p);

static void DropJob(TCP_CONNECTPARAM *p)
{
    if (__atomic_sub_fetch(&p->nRefs, 1, __ATOMIC_ACQ_REL) == 0)
        FreeParam(p);
}

/* Ends the first resolver task that is done (every one when bAll, abandoning those still
 * looking up). */
static void ReapTasks(int bAll)
{
    RUNNINGTASK *t;
    if (s_hRunningTasksPool == RTS_INVALID_HANDLE)
        return;
    for (;;) {
        RUNNINGTASK *found = NULL;
        (void)MemPoolLock(s_hRunningTasksPool);
        for (t = (RUNNINGTASK *)MemPoolGetFirstBlock(s_hRunningTasksPool, NULL); t != NULL;
             t = (RUNNINGTASK *)MemPoolGetNextBlock(s_hRunningTasksPool, t, NULL)) {
            if (bAll || __atomic_load_n(&t->pJob->state, __ATOMIC_ACQUIRE) == JOB_DONE) {
                found = t;
                (void)MemPoolRemoveUsedBlock(t);
                break;
            }
        }
        (void)MemPoolUnlock(s_hRunningTasksPool);
        if (found == NULL)
            return;
        if (bAll) {
            RTS_I32 running = JOB_RUNNING;
            (void)__atomic_compare_exchange_n(&found->pJob->state, &running, JOB_ABANDONED, 0, __ATOMIC_ACQ_REL,
                                              __ATOMIC_ACQUIRE);
        }
        (void)SysTaskExit(found->hTask, 200);
        DropJob(found->pJob);
        (void)MemPoolPutBlock(found);
        if (!bAll)
            return;
    }
}

void CommDrvTcpExit3(void)
{
    RTS_I32 i;
    ReapTasks(1);
    if (s_hRunningTasksPool != RTS_INVALID_HANDLE) {
        (void)MemPoolDelete(s_hRunningTasksPool, CMP_NAME);
        s_hRunningTasksPool = RTS_INVALID_HANDLE;
    }
    /* Events of connects nobody ended. */
    for (i = 0; i < s_pending.nUsed; i++)
        if (s_pending.connect[i].asyncRes.hEvent != RTS_INVALID_HANDLE)
            (void)SysEventDelete(s_pending.connect[i].asyncRes.hEvent);
    memset(&s_pending, 0, sizeof s_pending);
    if (s_Semaphore != RTS_INVALID_HANDLE) {
        (void)SysSemDelete(s_Semaphore);
        s_Semaphore = RTS_INVALID_HANDLE;
    }
}

/* ---- connects ---- */

static int FindSlot(RTS_UI32 ulRequestId)
{
    int i;
    for (i = 0; i < s_pending.nUsed; i++)
        if (s_pending.connect[i].asyncRes.ulRequestId == ulRequestId)
            return i;
    return -1;
}

static void ReleaseSlot(int i)
{
    s_pending.connect[i] = s_pending.connect[s_pending.nUsed - 1];
    s_pending.nUsed--;
}

static void Complete(ASYNCRESULT *pRecord)
{
    if (pRecord->hEvent != RTS_INVALID_HANDLE)
        (void)SysEventSet(pRecord->hEvent);
    if (pRecord->pfCallback != NULL)
        pRecord->pfCallback(pRecord);
}

static void FreeParam(TCP_CONNECTPARAM *p)
{
    if (p == NULL)
        return;
    if (p->szAddress != NULL)
        (void)SysMemFreeData(CMP_NAME, p->szAddress);
    (void)SysMemFreeData(CMP_NAME, p);
}

static void ResolverTask(SYS_TASK_PARAM *ptp)
{
    TCP_CONNECTPARAM *p = (TCP_CONNECTPARAM *)ptp->pParam;
    RTS_I32 running = JOB_RUNNING;
    RTS_UI32 ip = 0;
    RTS_RESULT r = ERR_OK;
    ASYNCRESULT record;
    int i, bCompleted = 0;
    if (SysSockInetAddr(p->szAddress, &ip) != ERR_OK) {
        if (CMUtlStrICmp(p->szAddress, "localhost") == 0) {
            ip = SysSockHtonl(0x7F000001u);
        } else {
            SOCK_HOSTENT host;
            memset(&host, 0, sizeof host);
            r = s_pfHostLookup(p->szAddress, &host);
            if (r == ERR_OK && (host.h_addr_list == NULL || host.h_addr_list[0] == NULL || host.h_length != 4))
                r = ERR_FAILED;
            if (r == ERR_OK)
                memcpy(&ip, host.h_addr_list[0], 4);
        }
    }
    /* Abandoned by the stop: the driver's state may be gone. */
    if (!__atomic_compare_exchange_n(&p->state, &running, JOB_REPORTING, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        DropJob(p);
        return;
    }
    SysTaskFrameLock(s_Semaphore);
    i = FindSlot(p->ulRequestId);
    if (i < 0) {
        LogAdd(NULL, LOG_CMP, LOG_ERROR, ERR_FAILED, 0, "ZADezezuCommDrv (ASSERTION): Request not found in BeginConnect");
    } else if (r != ERR_OK) {
        s_pending.connect[i].state = PCS_Done;
        s_pending.connect[i].nResult = r;
        record = s_pending.connect[i].asyncRes;
        bCompleted = 1;
    } else {
        s_pending.connect[i].ulIpAddress = ip;
        s_pending.connect[i].usPort = SysSockHtons(p->usPort);
        s_pending.connect[i].state = PCS_Connect;
    }
    SysTaskFrameUnlock(s_Semaphore);
    if (bCompleted)
        Complete(&record);
    __atomic_store_n(&p->state, JOB_DONE, __ATOMIC_RELEASE);
    DropJob(p);
}

static RTS_RESULT BeginConnectAsync(PARAMLIST *pParams, ASYNCRESULT *pAsyncRes)
{
    TCP_CONNECTPARAM *p;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE hTask;
    RUNNINGTASK *pRunning;
    PENDINGCONNECTTCP *c;
    RTS_I32 i;
    if (pParams == NULL || pParams->nNumParams != 2 || pParams->pParam == NULL ||
        pParams->pParam[0].type == pParams->pParam[1].type)
        return ERR_PARAMETER;
    p = (TCP_CONNECTPARAM *)SysMemAllocData(CMP_NAME, sizeof *p, &r);
    if (p == NULL)
        return ERR_NOBUFFER;
    memset(p, 0, sizeof *p);
    for (i = 0; i < 2 && r == ERR_OK; i++) {
        PARAMETER *q = &pParams->pParam[i];
        if (q->dwParamId == 0 && q->type == PT_STRING && q->pValue != NULL) {
            size_t n = strlen((const char *)q->pValue) + 1;
            if (p->szAddress != NULL)
                (void)SysMemFreeData(CMP_NAME, p->szAddress);
            p->szAddress = (char *)SysMemAllocData(CMP_NAME, n, &r);
            if (p->szAddress == NULL)
                r = ERR_NOBUFFER;
            else
                memcpy(p->szAddress, q->pValue, n);
        } else if (q->dwParamId == 1 && q->type == PT_UINT16 && q->pValue != NULL) {
            p->usPort = *(const RTS_UI16 *)q->pValue;
        } else {
            r = ERR_PARAMETER;
        }
    }
    if (r == ERR_OK && p->szAddress == NULL)
        r = ERR_PARAMETER;
    if (r != ERR_OK) {
        FreeParam(p);
        return r;
    }
    SysTaskFrameLock(s_Semaphore);
    if (s_pending.nUsed >= MAX_PENDING) {
        SysTaskFrameUnlock(s_Semaphore);
        FreeParam(p);
        return ERR_NO_FREE_SLOT;
    }
    c = &s_pending.connect[s_pending.nUsed];
    pAsyncRes->ulRequestId = s_pending.dwNextReqId;
    pAsyncRes->hEvent = SysEventCreate(NULL, &r);
    memset(c, 0, sizeof *c);
    c->asyncRes = *pAsyncRes;
    c->state = PCS_Init;
    c->socket = RTS_INVALID_HANDLE;
    c->hConnectTask = RTS_INVALID_HANDLE;
    c->nResult = ERR_FAILED;
    s_pending.nUsed++;
    s_pending.dwNextReqId++;
    p->ulRequestId = pAsyncRes->ulRequestId;
    pRunning = s_hRunningTasksPool != RTS_INVALID_HANDLE
                   ? (RUNNINGTASK *)MemPoolGetBlock2(s_hRunningTasksPool, 1, CMP_NAME, &r)
                   : NULL;
    hTask = RTS_INVALID_HANDLE;
    if (pRunning != NULL) {
        p->state = JOB_RUNNING;
        p->nRefs = 2;
        pRunning->pJob = p;
        hTask = s_pfTaskCreate("ZaDezezuCommDrvTcp_BeginConnect", "Communication", ResolverTask, p, 128, 0, 0,
                               ExceptionHandler, &r);
        if (hTask == NULL || r != ERR_OK)
            hTask = RTS_INVALID_HANDLE;
    }
    if (hTask == RTS_INVALID_HANDLE) {
        /* Give back the slot and its event, so failed begins never use up the table. */
        if (pRunning != NULL)
            (void)MemPoolPutBlock(pRunning);
        if (pAsyncRes->hEvent != RTS_INVALID_HANDLE)
            (void)SysEventDelete(pAsyncRes->hEvent);
        pAsyncRes->hEvent = RTS_INVALID_HANDLE;
        ReleaseSlot(s_pending.nUsed - 1);
        SysTaskFrameUnlock(s_Semaphore);
        FreeParam(p);
        return ERR_NO_FREE_SLOT;
    }
    c->hConnectTask = hTask;
    pRunning->hTask = hTask;
    (void)MemPoolAppendUsedBlock(pRunning);
    (void)SysTaskResume(hTask);
    SysTaskFrameUnlock(s_Semaphore);
    return ERR_PENDING;
}

static RTS_RESULT CommDrvBeginConnect(PARAMLIST *pParams, RTS_HANDLE *phConnHandle, ASYNCRESULT *pAsyncRes)
{
    ASYNCRESULT local;
    RTS_RESULT r;
    if (SysTaskFrameFaulted(&s_bFaulted) || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    if (pAsyncRes != NULL)
        return BeginConnectAsync(pParams, pAsyncRes);
    memset(&local, 0, sizeof local);
    r = BeginConnectAsync(pParams, &local);
    if (r != ERR_PENDING)
        return r;
    return CommDrvEndConnect(&local, phConnHandle);
}

static RTS_RESULT StartSocketConnect(PENDINGCONNECTTCP *c)
{
    RTS_RESULT r = ERR_OK, rOpt;
    RTS_HANDLE h = SysSockCreate(2, 1, 6, &r);
    int on = 1;
    SOCKADDRESS a;
    if (h == RTS_INVALID_HANDLE)
        return r != ERR_OK ? r : ERR_FAILED;
    rOpt = SysSockSetOption(h, SOCKET_SOL, SOCKET_SO_REUSEADDR, (const char *)&on, sizeof on);
    if (rOpt != ERR_OK)
        LogAdd(NULL, LOG_CMP, LOG_ERROR, rOpt, 0, "CommDrvTcp: Could not set socket option REUSEADDR");
    memset(&a, 0, sizeof a);
    a.sin_family = 2;
    r = SysSockBind(h, &a, sizeof a);
    if (r == ERR_OK)
        r = SysSockIoctl(h, SOCKET_FIONBIO, &on);
    if (r == ERR_OK) {
        rOpt = SysSockSetOption(h, SOCKET_SOL, SOCKET_SO_KEEPALIVE, (const char *)&on, sizeof on);
        if (rOpt != ERR_OK)
            LogAdd(NULL, LOG_CMP, LOG_ERROR, rOpt, 0, "CommDrvTcp: Could not set socket option KEEPALIVE");
        rOpt = SysSockSetOption(h, SOCKET_IPPROTO_TCP, SOCKET_TCP_NODELAY, (const char *)&on, sizeof on);
        if (rOpt != ERR_OK)
            LogAdd(NULL, LOG_CMP, LOG_ERROR, rOpt, 0, "CommDrvTcp: Could not disable the nagle algorithm");
        a.sin_port = c->usPort;
        a.sin_addr.S_un.S_addr = c->ulIpAddress;
        r = SysSockConnect(h, &a, sizeof a);
    }
    if (r == ERR_OK || r == ERR_SOCK_WOULDBLOCK) {
        c->socket = h;
        (void)CommDrvTcpListAdd(&s_slValidSockets, h);
        return r == ERR_OK ? ERR_OK : ERR_PENDING;
    }
    (void)SysSockClose(h);
    return r;
}

static RTS_RESULT CheckConnecting(PENDINGCONNECTTCP *c)
{
    SOCKET_FD_SET w, e;
    SOCKET_TIMEVAL tv = {0, 0};
    int nReady = 0;
    (void)SysSockFdZero(&w);
    (void)SysSockFdZero(&e);
    (void)SysSockFdInit(c->socket, &w);
    (void)SysSockFdInit(c->socket, &e);
    if (SysSockSelect(SOCKET_OS_FD_LIMIT, NULL, &w, &e, &tv, &nReady) != ERR_OK)
        return ERR_PENDING;
    if (SysSockFdIsset(c->socket, &e)) {
        CloseWithCheck(c->socket);
        c->socket = RTS_INVALID_HANDLE;
        return ERR_CONNECT_EXCEPTION;
    }
    if (SysSockFdIsset(c->socket, &w)) {
        /* Linux reports a refused connect as writable: the pending error tells. */
        int err = 0, len = sizeof err;
        if (SysSockGetOption(c->socket, SOCKET_SOL, SOCKET_SO_ERROR, (char *)&err, &len) == ERR_OK && err != 0) {
            CloseWithCheck(c->socket);
            c->socket = RTS_INVALID_HANDLE;
            return ERR_CONNECT_EXCEPTION;
        }
        return ERR_OK;
    }
    return ERR_PENDING;
}

void CommDrvTcpCommCycle(void)
{
    ASYNCRESULT record;
    int i, bCompleted = 0;
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return;
    SysTaskFrameLock(s_Semaphore);
    ReapTasks(0);
    for (i = 0; i < s_pending.nUsed && !bCompleted; i++) {
        PENDINGCONNECTTCP *c = &s_pending.connect[i];
        RTS_RESULT r;
        if (c->state == PCS_Connect) {
            r = StartSocketConnect(c);
            if (r == ERR_PENDING) {
                c->state = PCS_Wait;
                continue;
            }
        } else if (c->state == PCS_Wait) {
            r = CheckConnecting(c);
            if (r == ERR_PENDING)
                continue;
        } else {
            continue;
        }
        c->state = PCS_Done;
        c->nResult = r;
        record = c->asyncRes;
        bCompleted = 1;
    }
    SysTaskFrameUnlock(s_Semaphore);
    if (bCompleted)
        Complete(&record);
}

static RTS_RESULT CommDrvEndConnect(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phConnHandle)
{
    RTS_HANDLE hEvent;
    int i, bDone;
    RTS_RESULT r;
    if (pAsyncRes == NULL || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    SysTaskFrameLock(s_Semaphore);
    i = FindSlot(pAsyncRes->ulRequestId);
    if (i < 0) {
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_PARAMETER;
    }
    bDone = s_pending.connect[i].state == PCS_Done;
    hEvent = s_pending.connect[i].asyncRes.hEvent;
    SysTaskFrameUnlock(s_Semaphore);
    if (hEvent != RTS_INVALID_HANDLE) {
        if (!bDone)
            (void)SysEventWait(hEvent, -1);
        (void)SysEventDelete(hEvent);
    }
    SysTaskFrameLock(s_Semaphore);
    i = FindSlot(pAsyncRes->ulRequestId);
    if (i < 0) {
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_PARAMETER;
    }
    r = s_pending.connect[i].nResult;
    if (r == ERR_OK) {
        if (phConnHandle != NULL)
            *phConnHandle = s_pending.connect[i].socket;
    } else if (s_pending.connect[i].socket != RTS_INVALID_HANDLE) {
        CloseWithCheck(s_pending.connect[i].socket);
    }
    ReleaseSlot(i);
    SysTaskFrameUnlock(s_Semaphore);
    return r;
}

/* ---- send, receive, close ---- */

static int BrokenConnection(RTS_RESULT r)
{
    return r == ERR_SOCK_NOTSOCKET || r == ERR_SOCK_NOTCONNECTED || r == ERR_SOCK_SHUTDOWN || r == ERR_SOCK_CLOSED;
}

/* A short transfer, or one that would block, watches the socket for the rest; a broken
   connection goes to the thread to be closed. Lock held. */
static RTS_RESULT TransferResult(RTS_HANDLE hSocket, RTS_RESULT r, int bShort, void (*pfWatch)(RTS_HANDLE),
                                 RTS_RESULT rBlocked)
{
    if (r == ERR_OK) {
        if (bShort)
            pfWatch(hSocket);
        return ERR_OK;
    }
    if (r == ERR_SOCK_WOULDBLOCK) {
        pfWatch(hSocket);
        return rBlocked;
    }
    if (BrokenConnection(r)) {
        InvalidateSocket(hSocket);
        return ERR_CONN_LOST;
    }
    return ERR_FAILED;
}

static RTS_RESULT CommDrvSend(RTS_HANDLE hConnHandle, PROTOCOL_DATA_UNIT data, RTS_UI32 *pdwSent)
{
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    int len;
    if (SysTaskFrameFaulted(&s_bFaulted) || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    if (pdwSent == NULL)
        return ERR_PARAMETER;
    SysTaskFrameLock(s_Semaphore);
    if (!CommDrvTcpListHas(&s_slValidSockets, hConnHandle)) {
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_CONN_LOST;
    }
    if (data.ulCount == 0 || data.pData == NULL) {
        *pdwSent = 0;
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_OK;
    }
    len = data.ulCount > INT_MAX ? INT_MAX : (int)data.ulCount;
    n = SysSockSend(hConnHandle, (const char *)data.pData, len, 0, &r);
    *pdwSent = n > 0 && r == ERR_OK ? (RTS_UI32)n : 0;
    r = TransferResult(hConnHandle, r, *pdwSent < data.ulCount, WatchWritable, ERR_OK);
    SysTaskFrameUnlock(s_Semaphore);
    return r;
}

static RTS_RESULT CommDrvReceive(RTS_HANDLE hConnHandle, PROTOCOL_DATA_UNIT *pData, RTS_UI32 dwReceive)
{
    RTS_RESULT r = ERR_OK;
    RTS_INTPTR n;
    int len;
    if (SysTaskFrameFaulted(&s_bFaulted) || s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_FAILED;
    if (pData == NULL)
        return ERR_PARAMETER;
    SysTaskFrameLock(s_Semaphore);
    if (!CommDrvTcpListHas(&s_slValidSockets, hConnHandle)) {
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_CONN_LOST;
    }
    if (dwReceive == 0 || pData->pData == NULL) {
        pData->ulCount = 0;
        SysTaskFrameUnlock(s_Semaphore);
        return ERR_PARAMETER;
    }
    len = dwReceive > INT_MAX ? INT_MAX : (int)dwReceive;
    n = SysSockRecv(hConnHandle, (char *)pData->pData, len, 0, &r);
    pData->ulCount = n > 0 ? (RTS_UI32)n : 0;
    r = TransferResult(hConnHandle, r, pData->ulCount < dwReceive, WatchReadable, ERR_PENDING);
    SysTaskFrameUnlock(s_Semaphore);
    return r;
}

static RTS_RESULT CommDrvClose(RTS_HANDLE hConnHandle)
{
    if (s_Semaphore == RTS_INVALID_HANDLE)
        return ERR_OK;
    SysTaskFrameLock(s_Semaphore);
    if (CommDrvTcpListHas(&s_slValidSockets, hConnHandle))
        InvalidateSocket(hConnHandle);
    SysTaskFrameUnlock(s_Semaphore);
    return ERR_OK;
}

/* ---- exceptions ---- */

static RTS_RESULT ExceptionHandler(RTS_HANDLE hTask, RTS_UI32 ulException, RegContext Context)
{
    /* The faulted task may have left the lists or the table half changed: no thread takes them
       over, and the operations fail from now on. */
    SysTaskFrameFault(LOG_CMP, 0, &s_bFaulted, NULL, hTask, ulException, &Context);
    return ERR_OK;
}
