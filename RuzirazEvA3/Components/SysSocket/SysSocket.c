/* SysSocket.c: the socket component's frame, its socket sets and the socket class 309 with its
 * twins; the sockets are in the Linux half. */
#include "SysSocket.h"

#include "CmpLog.h"
#include "CmpMemPool.h"
#include "SysExcept.h"
#include "SysMem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult);
static RTS_RESULT DeleteInstance(IBase *pBase);
RTS_DEFAULT_IMPORT
RTS_COMPONENT_ENTRY(SysSocket, CMPID_SysSocket, 0x03051114, SYSSOCKET_CLASS)

static void ClassReset(void);
static RTS_RESULT CreateClassPool(void);
static void DeleteClassPool(void);

static int EntryInit(INIT_STRUCT *pInit)
{
    ClassReset();
    SysSockAdapterReset();
    return (int)SysSockOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    switch (ulHook) {
    case CH_INIT_SYSTEM2: {
        RTS_RESULT r = CreateClassPool();
        if (r != ERR_OK)
            return r;
        break;
    }
    case CH_INIT2:
        SysSockAdapterInit2();
        break;
    case CH_EXIT2:
        SysSockAdapterExit2();
        break;
    case CH_EXIT_SYSTEM:
        DeleteClassPool();
        break;
    default:
        break;
    }
    return SysSockOSHookFunction(ulHook, ulParam1, ulParam2);
}

RTS_RESULT SysSockFdZero(SOCKET_FD_SET *pfs)
{
    if (pfs == NULL)
        return ERR_PARAMETER;
    pfs->fd_count = 0;
    return ERR_OK;
}

RTS_RESULT SysSockFdInit(RTS_HANDLE hSocket, SOCKET_FD_SET *pfs)
{
    if (pfs == NULL || hSocket == RTS_INVALID_HANDLE)
        return ERR_PARAMETER;
    if (pfs->fd_count >= SOCKET_FD_SETSIZE)
        return ERR_FAILED;
    pfs->fd_array[pfs->fd_count++] = hSocket;
    return ERR_OK;
}

int SysSockFdIsset(RTS_HANDLE hSocket, SOCKET_FD_SET *pfs)
{
    if (pfs == NULL || hSocket == RTS_INVALID_HANDLE)
        return 0;
    RTS_UI32 n = pfs->fd_count < SOCKET_FD_SETSIZE ? pfs->fd_count : SOCKET_FD_SETSIZE;
    for (RTS_UI32 i = 0; i < n; i++)
        if (pfs->fd_array[i] == hSocket)
            return 1;
    return 0;
}

RTS_UI16 SysSockInCksum(const void *pData, int iLen)
{
    const RTS_UI8 *p = (const RTS_UI8 *)pData;
    RTS_UI32 sum = 0;
    int i;
    for (i = 0; i + 1 < iLen; i += 2) {
        RTS_UI16 w;
        memcpy(&w, p + i, 2);
        sum += w;
    }
    if (i < iLen)
        sum += p[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return (RTS_UI16)~sum;
}

/* ---- the socket class 309: one OS socket per instance, interface 304 and the syslog backend ---- */

typedef struct {
    IBase Base;
    ISysSocket2 Socket;
    ICmpLogBackend Log;
} CSysSocket;

/* Instances come from a pool over a small static area, extended from the heap. */
#define CLASS_POOL_AREA 1352

static struct
{
    RTS_HANDLE hPool;
    int iInstances;
    union {
        RTS_UI8 bytes[CLASS_POOL_AREA];
        RTS_UI64 align;
    } area;
} s_cls;

static void ClassReset(void)
{
    s_cls.hPool = RTS_INVALID_HANDLE;
    s_cls.iInstances = 0;
}

static RTS_RESULT CreateClassPool(void)
{
    RTS_RESULT r = ERR_OK;
    if (RTS_HANDLE_IS_BAD(s_cls.hPool)) {
        s_cls.hPool = MemPoolCreateStatic(sizeof(CSysSocket), sizeof s_cls.area.bytes, s_cls.area.bytes, &r);
        if (r != ERR_OK || RTS_HANDLE_IS_BAD(s_cls.hPool)) {
            s_cls.hPool = RTS_INVALID_HANDLE;
            if (r == ERR_OK)
                r = ERR_FAILED;
        }
    }
    return r;
}

static void DeleteClassPool(void)
{
    if (!RTS_HANDLE_IS_BAD(s_cls.hPool))
        MemPoolDelete(s_cls.hPool, "SysSocket");
    s_cls.hPool = RTS_INVALID_HANDLE;
}

int SysSock2InstanceCount(void)
{
    return s_cls.iInstances;
}

static RTS_HANDLE SysSock2Create(RTS_HANDLE hISysSocket, CLASSID ClassId, SysSock_Parameter *pParameter,
                                 RTS_RESULT *pResult)
{
    (void)hISysSocket;
    if ((ClassId != CMPID_SysSocket && ClassId != SYSSOCKET_CLASS) || pParameter == NULL || pParameter->ui32Type != 1)
        return RTS_INVALID_HANDLE;
    return SysSockCreate(pParameter->specific.stdSockets.i32AddressFamily, pParameter->specific.stdSockets.i32Type,
                         pParameter->specific.stdSockets.i32Protocol, pResult);
}

static RTS_RESULT SysSock2Close(RTS_HANDLE hSocket)
{
    return hSocket == RTS_INVALID_HANDLE ? ERR_PARAMETER : SysSockClose(hSocket);
}

static RTS_HANDLE SysSock2Accept(RTS_HANDLE hISysSocket, CLASSID ClassId, RTS_HANDLE hSocket, SOCKADDRESS *pSockAddr,
                                 int *piSockAddrSize, RTS_RESULT *pResult)
{
    (void)hISysSocket;
    (void)ClassId;
    return SysSockAccept(hSocket, pSockAddr, piSockAddrSize, pResult);
}

static RTS_RESULT SysSock2Select(RTS_HANDLE hSocket, int iWidth, SOCKET_FD_SET *fdRead, SOCKET_FD_SET *fdWrite,
                                 SOCKET_FD_SET *fdExcept, SOCKET_TIMEVAL *ptvTimeout, int *pnReady)
{
    (void)hSocket;
    return SysSockSelect(iWidth, fdRead, fdWrite, fdExcept, ptvTimeout, pnReady);
}

static CLASSID SysSock2GetClassId(RTS_HANDLE hSocket, RTS_RESULT *pResult)
{
    if (hSocket == RTS_INVALID_HANDLE || hSocket == NULL) {
        if (pResult != NULL)
            *pResult = ERR_PARAMETER;
        return 0;
    }
    if (pResult != NULL)
        *pResult = ERR_OK;
    return SYSSOCKET_CLASS;
}

/* The syslog backend: every entry is accepted; nothing is sent on this platform. */
static RTS_HANDLE SysLogBackendCreate(RTS_HANDLE hICmpLogBackend, CLASSID Class, LogOptions *pOptions)
{
    (void)hICmpLogBackend;
    (void)Class;
    (void)pOptions;
    return (RTS_HANDLE)1;
}

static RTS_RESULT SysLogBackendDelete(RTS_HANDLE hLogOut)
{
    (void)hLogOut;
    return ERR_OK;
}

static RTS_HANDLE SysLogBackendAdd(RTS_HANDLE hLogOut, LogOptions *pOptions, LogEntry *pLog, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    char name[33];
    if (pOptions == NULL)
        return hLogOut;
    memcpy(name, pOptions->szName, 32);
    name[32] = '\0';
    RTS_HANDLE hLog = LogOpen(name, &r);
    r = AddSysLog(hLog, pLog);
    if (pResult != NULL)
        *pResult = r;
    if (!RTS_HANDLE_IS_BAD(hLog))
        LogClose(hLog);
    return hLogOut;
}

static const ISysSocket2 s_socketItf = {
    .ISysSock2Create = SysSock2Create,
    .ISysSock2Close = SysSock2Close,
    .ISysSock2SetOption = SysSockSetOption,
    .ISysSock2GetOption = SysSockGetOption,
    .ISysSock2Bind = SysSockBind,
    .ISysSock2Listen = SysSockListen,
    .ISysSock2Accept = SysSock2Accept,
    .ISysSock2Connect = SysSockConnect,
    .ISysSock2Select = SysSock2Select,
    .ISysSock2Shutdown = SysSockShutdown,
    .ISysSock2Ioctl = SysSockIoctl,
    .ISysSock2FdIsset = SysSockFdIsset,
    .ISysSock2FdInit = SysSockFdInit,
    .ISysSock2Recv = SysSockRecv,
    .ISysSock2Send = SysSockSend,
    .ISysSock2RecvFrom = SysSockRecvFrom,
    .ISysSock2SendTo = SysSockSendTo,
    .ISysSock2GetPeerName = SysSockGetPeerName,
    .ISysSock2GetSockName = SysSockGetSockName,
    .ISysSock2GetClassId = SysSock2GetClassId,
};

static const ICmpLogBackend s_logItf = {
    .ILogBackendCreate = SysLogBackendCreate,
    .ILogBackendDelete = SysLogBackendDelete,
    .ILogBackendAdd = SysLogBackendAdd,
};

static const RTS_CLASS_ITF s_socketItfs[] = {
    RTS_CLASS_ITF(CSysSocket, Socket, SYSSOCKET_ITF2, &s_socketItf),
    RTS_CLASS_ITF(CSysSocket, Log, LOG_ITF_BACKEND, &s_logItf),
};

static IBase *AllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult)
{
    RTS_RESULT r = CreateClassPool();
    CSysSocket *p = r == ERR_OK ? (CSysSocket *)MemPoolGetBlock2(s_cls.hPool, 1, pClass->pszOwner, &r) : NULL;
    if (p == NULL) {
        if (pResult != NULL)
            *pResult = r != ERR_OK ? r : ERR_NOMEMORY;
        return NULL;
    }
    memset(p, 0, sizeof *p);
    MemPoolAddUsedBlock(p);
    p->Base.hInstance = RTS_INVALID_HANDLE;
    s_cls.iInstances++;
    return &p->Base;
}

/* The block goes back whatever the count; after the pool is gone only the count changes. */
static RTS_RESULT FreeInstance(const RTS_CLASS *pClass, IBase *pBase)
{
    (void)pClass;
    pBase->iRefCount--;
    if (RTS_HANDLE_IS_BAD(s_cls.hPool))
        return ERR_OK;
    s_cls.iInstances--;
    MemPoolRemoveUsedBlock(pBase);
    return MemPoolPutBlock(pBase);
}

/* The interface queries add no reference: the IEC handle is the interface itself and is never
   released. */
RTS_CLASS_DEFINE(SysSocket, .classId = SYSSOCKET_CLASS, .pszOwner = "SysSocket", RTS_CLASS_ITFS(s_socketItfs),
                 .flags = RTS_CLASS_ITF_NOREF, .iInitialRefs = 1, .unknownResult = ERR_NOT_SUPPORTED,
                 .nullDeleteResult = ERR_PARAMETER, .pfAlloc = AllocInstance, .pfFree = FreeInstance)
RTS_CLASS_INSTANCES(SysSocket)

/* ---- the syssock2 twins: the IEC handle is an instance's interface 304 ---- */

void syssock2create(syssock2create_struct *p)
{
    SysSock_Parameter par;
    CLASSID cid;
    if (p == NULL || p->pParameter == NULL || p->pResult == NULL)
        return;
    memset(&par, 0, sizeof par);
    if (p->pParameter->parameterType == 1) {
        cid = SYSSOCKET_CLASS;
        par.ui32Type = 1;
        par.specific.stdSockets.i32AddressFamily = p->pParameter->specific.stdSockets.i32AddressFamily;
        par.specific.stdSockets.i32Type = p->pParameter->specific.stdSockets.i32Type;
        par.specific.stdSockets.i32Protocol = p->pParameter->specific.stdSockets.i32Protocol;
    } else if (p->pParameter->parameterType == 2 || p->pParameter->parameterType == 3) {
        cid = SYSSOCKET_CLASS_TLS;
        par.ui32Type = (RTS_UI32)p->pParameter->parameterType;
        par.specific.tlsSockets.hTlsContext = p->pParameter->specific.tlsSockets.hTlsContext;
    } else {
        return;
    }
    RTS_RESULT r;
    IBase *inst = s_Init.pfCMCreateInstance != NULL ? s_Init.pfCMCreateInstance(cid, &r) : NULL;
    if (inst == NULL) {
        p->SysSock2Create = RTS_INVALID_HANDLE;
        return;
    }
    inst->ClassId = cid;
    ISysSocket2 *itf = (ISysSocket2 *)inst->QueryInterface(inst, SYSSOCKET_ITF2, &r);
    RTS_HANDLE os = itf != NULL ? itf->ISysSock2Create((RTS_HANDLE)inst, cid, &par, p->pResult) : RTS_INVALID_HANDLE;
    inst->hInstance = os;
    if (os == RTS_INVALID_HANDLE) {
        if (s_Init.pfCMDeleteInstance2 != NULL)
            s_Init.pfCMDeleteInstance2(cid, inst);
        p->SysSock2Create = RTS_INVALID_HANDLE;
        return;
    }
    p->SysSock2Create = (RTS_HANDLE)inst->QueryInterface(inst, SYSSOCKET_ITF2, &r);
}

void syssock2close(syssock2close_struct *p)
{
    if (p == NULL)
        return;
    if (RTS_HANDLE_IS_BAD(p->hSocket)) {
        p->SysSock2Close = ERR_PARAMETER;
        return;
    }
    ISysSocket2 *itf = (ISysSocket2 *)p->hSocket;
    IBase *inst = itf->pBase;
    if (itf->ISysSock2Close(inst->hInstance) != ERR_OK) {
        p->SysSock2Close = ERR_FAILED;
        return;
    }
    p->SysSock2Close = s_Init.pfCMDeleteInstance2 != NULL ? s_Init.pfCMDeleteInstance2(inst->ClassId, inst) : ERR_FAILED;
}

/* The class of a listening socket, asked inside an exception region: a slot that faults gives 20. */
static CLASSID AskClass(ISysSocket2 *pListening, RTS_HANDLE hListening, RTS_RESULT *pResult)
{
    SEHContext ctx;
    volatile CLASSID cid = 0;
    volatile RTS_RESULT r = ERR_FAILED;
    SYSEXCEPT_REGION(ctx)
    {
        RTS_RESULT asked = ERR_FAILED;
        CLASSID c = pListening->ISysSock2GetClassId(hListening, &asked);
        cid = c;
        r = asked;
    }
    if (SysExceptCatch(&ctx) == ERR_OK)
        r = ERR_INVALID_HANDLE;
    *pResult = r;
    return cid;
}

void syssock2accept(syssock2accept_struct *p)
{
    RTS_RESULT r, rc;
    if (p == NULL)
        return;
    p->SysSock2Accept = RTS_INVALID_HANDLE;
    if (RTS_HANDLE_IS_BAD(p->hSocket)) {
        if (p->pResult != NULL)
            *p->pResult = ERR_PARAMETER;
        return;
    }
    ISysSocket2 *listening = (ISysSocket2 *)p->hSocket;
    RTS_HANDLE hListening = listening->pBase->hInstance;
    /* The new connection is an instance of the listening socket's class. */
    CLASSID cid = AskClass(listening, hListening, &r);
    if (r != ERR_OK || cid == 0) {
        if (p->pResult != NULL)
            *p->pResult = r;
        return;
    }
    IBase *inst = s_Init.pfCMCreateInstance != NULL ? s_Init.pfCMCreateInstance(cid, &rc) : NULL;
    if (inst == NULL)
        return;
    inst->ClassId = cid;
    RTS_HANDLE os = listening->ISysSock2Accept(p->hSocket, cid, hListening, p->pSockAddr, p->pdiSockAddrSize,
                                               p->pResult);
    inst->hInstance = os;
    if (os == RTS_INVALID_HANDLE) {
        if (s_Init.pfCMDeleteInstance2 != NULL)
            s_Init.pfCMDeleteInstance2(cid, inst);
        return;
    }
    p->SysSock2Accept = (RTS_HANDLE)inst->QueryInterface(inst, SYSSOCKET_ITF2, &rc);
}
