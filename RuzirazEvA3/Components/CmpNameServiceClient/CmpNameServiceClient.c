/* CmpNameServiceClient.c: the frame, the request table, the requests, the replies and the
 * time-outs of the name service client. */
#include "NameServiceInternal.h"

#include "CmpSettings.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTime.h"

#include <string.h>

/* Sends name service requests as router broadcasts or to a single node, and matches the
   identification replies to callers through a table of pending requests. A request is entered in
   the table under the lock with a fresh id, then sent. The reply handler finds the entry by that
   id, converts the reply and runs the caller's callback, while the communication cycle hook ends
   entries that are out of time. Both work on a copy of the entry and leave the lock before calling
   back. The lock exists between CH_INIT2 and CH_EXIT2, and CH_EXIT3 must empty the table before
   CH_EXIT2 deletes it. */
static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpNameServiceClient, CMPID_CmpNameServiceClient, 0x0305110A)

#define NS_CMP_NAME "CmpNameServiceClient"

typedef struct
{
    /* Guards the list. It is invalid before CH_INIT2 and after CH_EXIT2, and the functions that
       use the table test it first, so calls outside that span are refused. */
    RTS_HANDLE hSem;
    /* Stands in for a caller's time-out of 0; held in seconds, while the entries count
       milliseconds. */
    RTS_UI32 ulScanTimeSeconds;
    REQUESTLIST list;
} NSCLIENT_STATE;

static NSCLIENT_STATE s_ns;

/* Sets the handle to invalid explicitly after the zeroing, because the router handler is
   registered here, before CH_INIT2 has created the lock. A reply arriving in between gets
   ERR_FAILED from NSClientHandleData. */
static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    memset(&s_ns, 0, sizeof s_ns);
    s_ns.hSem = RTS_INVALID_HANDLE;
    s_ns.ulScanTimeSeconds = NS_DEFAULT_SCAN_SECONDS;
    RouterSetProtocolHandler(PID_NAMINGRESPONSE, NSClientHandleData);
    return 0;
}

static void FreeAddInfo(NODEADDRESS *p)
{
    if (p != NULL)
        SysMemFreeData(NS_CMP_NAME, p);
}

/* Under the lock. */
static void RemoveEntry(int i)
{
    /* The last entry fills the gap, so the order is not kept: removing index 0 of three moves
       entry 2 to index 0 and leaves two. After the call index i may hold another request, so a
       loop must stop or look at i again. pAddInfo is not released here; the caller does that
       through its own copy of the entry. */
    if (i < 0 || i >= s_ns.list.nNumRequests) {
        LogAdd(NULL, CMPID_CmpNameServiceClient, LOG_ERROR, ERR_FAILED, 2,
               "Invalid index into the request list in <file>%s</file> (<line>%d</line>)", __FILE__, __LINE__);
        return;
    }
    s_ns.list.request[i] = s_ns.list.request[s_ns.list.nNumRequests - 1];
    s_ns.list.nNumRequests--;
}

static RTS_UI32 TimeoutOf(RTS_UI32 dwTimeout)
{
    /* A time-out of 0 selects the configured scan time, for example 5 seconds as 5000 ms. */
    return dwTimeout != 0 ? dwTimeout : s_ns.ulScanTimeSeconds * 1000u;
}

/* Enters a request and gives its internal id; 11 when there is no room or no lock. */
static RTS_RESULT EnterRequest(const REQUESTELEM *pTemplate, RTS_UI32 *pdwId)
{
    REQUESTELEM *e;
    if (RTS_HANDLE_IS_BAD(s_ns.hSem))
        return ERR_NS_NO_SLOT;
    /* The room check, the new id and the counter change happen in one locked section, so two
       callers cannot take the same slot or id. */
    SysSemEnter(s_ns.hSem);
    if (s_ns.list.nNumRequests >= NS_MAX_REQUESTS) {
        SysSemLeave(s_ns.hSem);
        return ERR_NS_NO_SLOT;
    }
    e = &s_ns.list.request[s_ns.list.nNumRequests++];
    *e = *pTemplate;
    /* The id and the time stamp replace whatever the template held. Time starts to run here,
       before the package is sent. The id is handed out while the lock is held, since a removal may
       move the entry as soon as it is released. */
    e->dwInternalRequestID = ++s_ns.list.dwLastRequestId;
    e->dwTimeStamp = SysTimeGetMs();
    *pdwId = e->dwInternalRequestID;
    SysSemLeave(s_ns.hSem);
    return ERR_OK;
}

/* Writes the 8 header bytes one by one, low byte first, so the result does not depend on the
   host's byte order: an id of 0x12345678 becomes 78 56 34 12. The buffer must have room for all 8
   bytes. */
static void PutHeader(RTS_UI8 *p, RTS_UI16 wType, RTS_UI32 dwId)
{
    p[0] = (RTS_UI8)(wType & 0xFFu);
    p[1] = (RTS_UI8)(wType >> 8);
    p[2] = (RTS_UI8)(NS_VERSION_REQUEST & 0xFFu);
    p[3] = (RTS_UI8)(NS_VERSION_REQUEST >> 8);
    p[4] = (RTS_UI8)(dwId & 0xFFu);
    p[5] = (RTS_UI8)((dwId >> 8) & 0xFFu);
    p[6] = (RTS_UI8)((dwId >> 16) & 0xFFu);
    p[7] = (RTS_UI8)(dwId >> 24);
}

/* Enters the request and sends its package (header written here) to pTo, null: broadcast. */
static RTS_RESULT SendRequest(RTS_HANDLE hRouter, REQUESTELEM *pTemplate, RTS_UI16 wType, RTS_UI8 *pPkg,
                              RTS_UI32 ulSize, const NODEADDRESS *pTo)
{
    RTS_UI32 dwId = 0;
    PEERADDRESS to;
    PROTOCOL_DATA_UNIT pdu;
    /* The request is entered before it is sent for two reasons: the header needs the id, and a
       reply may be handled before RouterSend2 returns. With no entry to match, that reply would be
       dropped. */
    RTS_RESULT r = EnterRequest(pTemplate, &dwId);
    if (r != ERR_OK)
        return r;
    PutHeader(pPkg, wType, dwId);
    /* With pTo null the address keeps length 0, which is what makes the package a broadcast. */
    memset(&to, 0, sizeof to);
    to.type = AT_ABSOLUTE;
    if (pTo != NULL) {
        to.nLength = pTo->nLength;
        to.pAddress = (ADDRESSCOMPONENT *)pTo->address;
    }
    pdu.pData = pPkg;
    pdu.ulCount = ulSize;
    return RouterSend2(hRouter, to, PID_NAMINGREQUEST, 0, RPRIO_NORMAL, pdu, 1);
}

static RTS_RESULT FirstRouter(RTS_HANDLE *phRouter)
{
    *phRouter = RTS_INVALID_HANDLE;
    /* Any lookup error becomes ERR_FAILED, so callers of the request functions see one code for a
       missing router. */
    return RouterGetInstanceByName(NULL, phRouter) == ERR_OK ? ERR_OK : ERR_FAILED;
}

static void InitTemplate(REQUESTELEM *e, int nType, RTS_UI32 dwTimeout, RTS_HANDLE hCaller)
{
    /* The zeroing matters: the callback to run is chosen by which pointer is not null, so a
       template must start with all three cleared and then get the one the caller supplied. */
    memset(e, 0, sizeof *e);
    e->nRequestType = nType;
    e->dwTimeout = TimeoutOf(dwTimeout);
    e->hCallerRequestID = hCaller;
}

static RTS_RESULT ResolveName(RTS_WCHAR *pwszName, RTS_UI32 dwTimeout, RTS_BOOL bFirst, RTS_HANDLE hCaller,
                              PFHANDLENSRESPONSE pf1, PFHANDLENSRESPONSE3 pf3)
{
    RTS_UI8 pkg[ROUTER_MAX_PACKAGE_SIZE];
    RTS_HANDLE hRouter;
    RTS_UI16 usMax = 0;
    RTS_UI32 n = 0, size, i;
    REQUESTELEM e;
    if (FirstRouter(&hRouter) != ERR_OK)
        return ERR_FAILED;
    /* The limit is asked for at the greatest address length, so the name is measured against the
       package size left in that case. */
    if (RouterGetMaxMessageSizeByAddressLength(hRouter, ROUTER_MAX_ADDR_COMPONENTS, &usMax) != ERR_OK)
        return ERR_FAILED;
    /* A null name counts as an empty one. The count stops at the package size, and a name that
       long then fails the size check below instead of being cut short. */
    while (pwszName != NULL && pwszName[n] != 0 && n < ROUTER_MAX_PACKAGE_SIZE)
        n++;
    /* The header, the characters and a terminator of two bytes: a name of 3 characters needs 8 + 2
       * 4 = 16 bytes, an empty one 10. */
    size = 8u + 2u * (n + 1u);
    if (size > usMax || size > sizeof pkg)
        return ERR_FAILED;
    /* Characters go out low byte first, whatever the host's order. */
    for (i = 0; i < n; i++) {
        pkg[8 + 2 * i] = (RTS_UI8)(pwszName[i] & 0xFFu);
        pkg[9 + 2 * i] = (RTS_UI8)(pwszName[i] >> 8);
    }
    pkg[8 + 2 * n] = 0;
    pkg[9 + 2 * n] = 0;
    InitTemplate(&e, RT_RESOLVENAME, dwTimeout, hCaller);
    e.bFinishWithFirstNode = bFirst;
    e.pfCallback = pf1;
    e.pfCallback3 = pf3;
    return SendRequest(hRouter, &e, NS_PKG_RESOLVE_NAME, pkg, size, NULL);
}

RTS_RESULT NSResolveName(RTS_WCHAR *pwszName, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE pfCallback)
{
    /* Without bFirst, replies do not end the request. Several nodes may answer, each with
       bComplete 0, and the end comes as a final call with ERR_TIMEOUT. */
    return ResolveName(pwszName, 0, 0, dwRequestId, pfCallback, NULL);
}

RTS_RESULT NSResolveName3(RTS_WCHAR *pwszName, RTS_UI32 dwTimeout, RTS_BOOL bFinishWithFirstNode,
                          RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE3 pfCallback3)
{
    /* With bFinishWithFirstNode set, the first matching reply removes the entry and is reported
       with bComplete 1, so later replies find no entry. */
    return ResolveName(pwszName, dwTimeout, bFinishWithFirstNode, dwRequestId, NULL, pfCallback3);
}

/* An address request (pTo set) or a scan; the entry takes pAddInfo when the request is entered. */
static RTS_RESULT ResolveAddr(const NODEADDRESS *pTo, int nType, RTS_UI32 dwTimeout, RTS_HANDLE hCaller,
                              PFHANDLENSRESPONSE pf1, PFHANDLENSRESPONSE2 pf2, PFHANDLENSRESPONSE3 pf3,
                              NODEADDRESS *pAddInfo)
{
    /* The package is the bare header. One package type serves both uses: the destination decides
       who is asked, and nType decides whether the first reply ends the request. */
    RTS_UI8 pkg[8];
    RTS_HANDLE hRouter;
    REQUESTELEM e;
    if (FirstRouter(&hRouter) != ERR_OK)
        return ERR_FAILED;
    InitTemplate(&e, nType, dwTimeout, hCaller);
    e.pfCallback = pf1;
    e.pfCallback2 = pf2;
    e.pfCallback3 = pf3;
    e.pAddInfo = pAddInfo;
    return SendRequest(hRouter, &e, NS_PKG_RESOLVE_ADDRESS, pkg, sizeof pkg, pTo);
}

RTS_RESULT NSResolveAddress(NODEADDRESS addrNode, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE pfCallback)
{
    return ResolveAddr(&addrNode, RT_RESOLVEADDRESS, 0, dwRequestId, pfCallback, NULL, NULL, NULL);
}

RTS_RESULT NSResolveAddress2(NODEADDRESS addrNode, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE2 pfCallback2)
{
    return ResolveAddr(&addrNode, RT_RESOLVEADDRESS, 0, dwRequestId, NULL, pfCallback2, NULL, NULL);
}

RTS_RESULT NSResolveAddress3(NODEADDRESS addrNode, RTS_UI32 dwTimeout, RTS_HANDLE dwRequestId,
                             PFHANDLENSRESPONSE3 pfCallback3)
{
    return ResolveAddr(&addrNode, RT_RESOLVEADDRESS, dwTimeout, dwRequestId, NULL, NULL, pfCallback3, NULL);
}

RTS_RESULT NSResolveAll(RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE pfCallback)
{
    /* A scan has no last reply, so it runs until its time-out, and ERR_TIMEOUT with bComplete 1 is
       its normal end. */
    return ResolveAddr(NULL, RT_RESOLVEALL, 0, dwRequestId, pfCallback, NULL, NULL, NULL);
}

RTS_RESULT NSResolveAll2(RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE2 pfCallback2)
{
    return ResolveAddr(NULL, RT_RESOLVEALL, 0, dwRequestId, NULL, pfCallback2, NULL, NULL);
}

RTS_RESULT NSResolveAll3(RTS_UI32 dwTimeout, RTS_HANDLE dwRequestId, PFHANDLENSRESPONSE3 pfCallback3)
{
    return ResolveAddr(NULL, RT_RESOLVEALL, dwTimeout, dwRequestId, NULL, NULL, pfCallback3, NULL);
}

/* ---- callbacks ---- */

/* The work buffer, aligned for the records. */
typedef union
{
    RTS_UI32 ulAlign;
    RTS_UI8 by[NS_WORK_BUFFER];
} NSWORKBUFFER;

static void CallFailure(const REQUESTELEM *e, RTS_RESULT nResult)
{
    /* The callback gets an empty node address, a null record and bComplete 1. One callback is run
       at most, in the same order of preference as for a good reply. */
    NODEADDRESS none;
    memset(&none, 0, sizeof none);
    if (e->pfCallback != NULL)
        e->pfCallback(nResult, none, NULL, 0, e->hCallerRequestID, 1);
    else if (e->pfCallback2 != NULL)
        e->pfCallback2(nResult, none, NULL, 0, e->hCallerRequestID, 1);
    else if (e->pfCallback3 != NULL)
        e->pfCallback3(nResult, none, NULL, 0, 0, e->hCallerRequestID, 1);
}

/* 1 when no callback is set; 15 (no callback) when the record does not fit. */
static RTS_RESULT CallWithIdentification(const REQUESTELEM *e, const NSIDENTIFICATION *pId, NODEADDRESS node,
                                         RTS_UI8 byBlkDrvType, RTS_BOOL bComplete)
{
    /* The converted record lives on this stack frame, so a callback that wants to keep any of it
       must copy it before returning. */
    NSWORKBUFFER work;
    int nRecord = e->pfCallback != NULL ? 1 : e->pfCallback2 != NULL ? 2 : e->pfCallback3 != NULL ? 3 : 0;
    if (nRecord == 0)
        return ERR_FAILED;
    /* A reply that cannot be converted is dropped without a call while the request goes on, since
       other nodes may still answer. */
    if (pId->ulPackageSize > NS_MAX_PACKAGE ||
        NSConvertIdentification(pId, nRecord, &node, work.by, sizeof work.by) != ERR_OK) {
        /* a finished request would otherwise never hear of its end */
        if (bComplete)
            CallFailure(e, ERR_ROUTER_MALFORMED);
        return ERR_BUFFERSIZE;
    }
    if (nRecord == 1)
        e->pfCallback(ERR_OK, node, (NODEINFOPACKED *)(void *)work.by, pId->wVersion, e->hCallerRequestID, bComplete);
    else if (nRecord == 2)
        e->pfCallback2(ERR_OK, node, (NODEINFOPACKED2 *)(void *)work.by, pId->wVersion, e->hCallerRequestID,
                       bComplete);
    else
        e->pfCallback3(ERR_OK, node, (NODEINFOPACKED3 *)(void *)work.by, pId->wVersion, byBlkDrvType,
                       e->hCallerRequestID, bComplete);
    return ERR_OK;
}

static RTS_RESULT ResolveBlkDrv(RTS_UI8 byBlkDrvType, RTS_UI8 byFlags, RTS_UI8 byAddrBitLength,
                                NETWORKADDRESS *pNetworkAddr, RTS_UI32 dwTimeout, RTS_HANDLE hCaller,
                                PFHANDLENSRESPONSE2 pf2, PFHANDLENSRESPONSE3 pf3)
{
    RTS_RESULT r = ERR_OK;
    NETWORKADDRESS na;
    NODEADDRESS *pNode;
    memset(&na, 0, sizeof na);
    if (pNetworkAddr != NULL) {
        /* Works on a copy, so the length filled in below does not show up in the caller's
           structure. */
        na = *pNetworkAddr;
        /* A missing byte length is derived from the bit length, rounded up: 12 bits give (12 + 7)
           / 8 = 2 bytes. */
        if (na.nLength == 0)
            na.nLength = (RTS_UI32)(byAddrBitLength + 7) / 8u;
        if (na.nLength > ROUTER_MAX_NETWORK_ADDRESS)
            return ERR_FAILED;
    }
    pNode = (NODEADDRESS *)SysMemAllocData(NS_CMP_NAME, sizeof *pNode, &r);
    if (pNode == NULL)
        return ERR_NOMEMORY;
    memset(pNode, 0, sizeof *pNode);
    if (RouterCalculateNodeAddr(byBlkDrvType, byAddrBitLength, pNetworkAddr != NULL ? &na : NULL, pNode) != ERR_OK) {
        FreeAddInfo(pNode);
        return ERR_FAILED;
    }
    /* Only driver type 0 with flag bit 2 set is answered locally. Every other combination becomes
       an ordinary address request to the calculated node, with pNode handed to the entry. */
    if (byBlkDrvType != 0 || (byFlags & 2u) == 0) {
        r = ResolveAddr(pNode, RT_RESOLVEADDRESS, dwTimeout, hCaller, NULL, pf2, pf3, pNode);
        if (r == ERR_NS_NO_SLOT)
            FreeAddInfo(pNode);
        return r;
    } else {
        /* the own node: an all-zero identification */
        static const RTS_UI8 s_empty[26] = {0x80, 0xC2, 0x01, 0x01};
        NSIDENTIFICATION id;
        REQUESTELEM e;
        PROTOCOL_DATA_UNIT pdu = {(RTS_UI8 *)s_empty, sizeof s_empty};
        /* No table entry takes the heap record on this path, so the address is copied to the stack
           and the record is released at once. */
        NODEADDRESS node = *pNode;
        FreeAddInfo(pNode);
        if (CheckAndSwapIdentificationPkg(pdu, &id) != ERR_OK)
            return ERR_FAILED;
        InitTemplate(&e, RT_RESOLVEBLKDRVADDRESS, dwTimeout, hCaller);
        e.pfCallback2 = pf2;
        e.pfCallback3 = pf3;
        /* Runs the callback before this function returns, with bComplete 1. Nothing is entered in
           the table, so no time-out follows. */
        CallWithIdentification(&e, &id, node, 0, 1);
        return ERR_OK;
    }
}

RTS_RESULT NSResolveBlkDrvAddress2(RTS_UI8 byBlkDrvType, RTS_UI8 byFlags, RTS_UI8 byAddrBitLength,
                                   NETWORKADDRESS *pNetworkAddr, RTS_HANDLE dwRequestId,
                                   PFHANDLENSRESPONSE2 pfCallback2)
{
    return ResolveBlkDrv(byBlkDrvType, byFlags, byAddrBitLength, pNetworkAddr, 0, dwRequestId, pfCallback2, NULL);
}

RTS_RESULT NSResolveBlkDrvAddress3(RTS_UI8 byBlkDrvType, RTS_UI8 byFlags, RTS_UI8 byAddrBitLength,
                                   NETWORKADDRESS *pNetworkAddr, RTS_UI32 dwTimeout, RTS_HANDLE dwRequestId,
                                   PFHANDLENSRESPONSE3 pfCallback3)
{
    return ResolveBlkDrv(byBlkDrvType, byFlags, byAddrBitLength, pNetworkAddr, dwTimeout, dwRequestId, NULL,
                         pfCallback3);
}

RTS_RESULT NSAdjustResolveTimeout(RTS_UI32 dwRemainingTimeout, RTS_HANDLE dwRequestId)
{
    RTS_RESULT r = ERR_NO_OBJECT;
    int i;
    if (RTS_HANDLE_IS_BAD(s_ns.hSem))
        return r;
    SysSemEnter(s_ns.hSem);
    for (i = 0; i < s_ns.list.nNumRequests; i++) {
        REQUESTELEM *e = &s_ns.list.request[i];
        /* Matches the caller's own handle, not the internal id. If several pending requests share
           a handle, the first one found is changed. */
        if (e->hCallerRequestID == dwRequestId) {
            /* The stored time-out counts from the time stamp, so the elapsed time is added. With a
               stamp of 1000, a clock of 4000 and 2000 ms remaining it becomes 5000, and the
               request ends after 6000. A remaining time of 0 does not select the default here. */
            e->dwTimeout = SysTimeGetMs() + dwRemainingTimeout - e->dwTimeStamp;
            r = ERR_OK;
            break;
        }
    }
    SysSemLeave(s_ns.hSem);
    return r;
}

/* ---- replies ---- */

RTS_RESULT NSClientHandleData(RTS_HANDLE hRouter, RTS_HANDLE hNetworkInterface, RTS_UI8 byServiceId,
                              RTS_UI8 byMessageId, PEERADDRESS addrSender, PEERADDRESS addrReceiver,
                              PROTOCOL_DATA_UNIT pduData, RTS_RESULT nRouterError)
{
    NSIDENTIFICATION id;
    REQUESTELEM e;
    NODEADDRESS node;
    RTS_UI8 byBlkDrvType = 0;
    RTS_BOOL bComplete = 0;
    RTS_RESULT r;
    int i, bFound = 0;
    (void)hRouter;
    (void)byMessageId;
    (void)addrReceiver;
    (void)nRouterError;
    if (RTS_HANDLE_IS_BAD(s_ns.hSem))
        return ERR_FAILED;
    if (byServiceId != PID_NAMINGRESPONSE)
        return ERR_ROUTER_UNHANDLED;
    /* The package is checked before the lock is taken, so malformed ones never reach the table. */
    r = CheckAndSwapIdentificationPkg(pduData, &id);
    if (r != ERR_OK)
        return r;
    SysSemEnter(s_ns.hSem);
    for (i = 0; i < s_ns.list.nNumRequests && !bFound; i++) {
        if (s_ns.list.request[i].dwInternalRequestID != id.dwRequestID)
            continue;
        bFound = 1;
        /* The copy must be taken before RemoveEntry, which overwrites the slot with the last
           entry. */
        e = s_ns.list.request[i];
        /* Decides whether this reply ends the request. An address request has a single answer, a
           name request ends only if the caller asked for the first node, and a scan stays open. */
        switch (e.nRequestType) {
        case RT_RESOLVEADDRESS:
        case RT_RESOLVEBLKDRVADDRESS:
            bComplete = 1;
            break;
        case RT_RESOLVENAME:
            bComplete = e.bFinishWithFirstNode ? 1 : 0;
            break;
        case RT_RESOLVEALL:
            break;
        default:
            LogAdd(NULL, CMPID_CmpNameServiceClient, LOG_DEBUG, ERR_FAILED, 1,
                   "Unhandled request type <type>%d</type> in <file>%s</file> (<line>%d</line>)", e.nRequestType,
                   __FILE__, __LINE__);
            SysSemLeave(s_ns.hSem);
            return ERR_OK;
        }
        if (bComplete)
            RemoveEntry(i);
    }
    SysSemLeave(s_ns.hSem);
    /* An unknown id is no error: a reply may come after its request has timed out or was completed
       by another node. */
    if (!bFound)
        return ERR_OK;
    memset(&node, 0, sizeof node);
    if (e.nRequestType == RT_RESOLVEBLKDRVADDRESS && e.pAddInfo != NULL) {
        node = *e.pAddInfo;
    } else {
        /* A sender address too long for the node record is passed on as length 0 instead of being
           cut. Each component takes 2 bytes. */
        node.nLength = addrSender.nLength <= ROUTER_MAX_ADDR_COMPONENTS ? addrSender.nLength : 0;
        if (node.nLength > 0 && addrSender.pAddress != NULL)
            memcpy(node.address, addrSender.pAddress, 2u * node.nLength);
    }
    /* the entry still owns it while the request goes on */
    if (bComplete) {
        FreeAddInfo(e.pAddInfo);
        e.pAddInfo = NULL;
    }
    /* The driver type is looked up only for the third callback version, the one that has a
       parameter for it; a failed lookup is reported as 0. */
    if (e.pfCallback3 != NULL && RouterGetBlkDrvType(hNetworkInterface, &byBlkDrvType) != ERR_OK)
        byBlkDrvType = 0;
    /* The lock is already released, so a slow callback does not hold up other requests. */
    r = CallWithIdentification(&e, &id, node, byBlkDrvType, bComplete);
    /* Only a request without any callback yields ERR_FAILED. A reply that could not be converted
       still counts as handled. */
    return r == ERR_FAILED ? ERR_FAILED : ERR_OK;
}

/* ---- time-outs ---- */

static void CheckTimeouts(void)
{
    REQUESTELEM e;
    RTS_UI32 now;
    int i, bFound = 0;
    if (RTS_HANDLE_IS_BAD(s_ns.hSem))
        return;
    SysSemEnter(s_ns.hSem);
    /* Read under the lock, where the stamps are also written, so the clock value is taken after
       every stamp in the table. */
    now = SysTimeGetMs();
    for (i = 0; i < s_ns.list.nNumRequests; i++) {
        /* The unsigned difference stays right when the millisecond clock wraps: a stamp of
           0xFFFFFF00 and a clock of 0x100 give 512 ms. Comparing end times directly would fail
           there. */
        if (now - s_ns.list.request[i].dwTimeStamp > s_ns.list.request[i].dwTimeout) {
            e = s_ns.list.request[i];
            RemoveEntry(i);
            /* One request ends per call; further expired ones wait for the next communication
               cycle. This also avoids going on with an index whose entry has just been replaced. */
            bFound = 1;
            break;
        }
    }
    SysSemLeave(s_ns.hSem);
    if (!bFound)
        return;
    FreeAddInfo(e.pAddInfo);
    CallFailure(&e, ERR_TIMEOUT);
}

/* ---- hooks ---- */

static RTS_RESULT OnInit2(void)
{
    RTS_RESULT r = ERR_OK;
    RTS_I32 v = NS_DEFAULT_SCAN_SECONDS;
    RTS_HANDLE h;
    SettgGetIntValue(NS_CMP_NAME, "ScanTimeSeconds", &v, NS_DEFAULT_SCAN_SECONDS, 0);
    /* Values outside 1 to 100 seconds fall back to the default. */
    s_ns.ulScanTimeSeconds = (v <= 0 || v > 100) ? NS_DEFAULT_SCAN_SECONDS : (RTS_UI32)v;
    h = SysSemCreate(&r);
    if (RTS_HANDLE_IS_BAD(h))
        return r != ERR_OK ? r : ERR_FAILED;
    s_ns.hSem = h;
    memset(&s_ns.list, 0, sizeof s_ns.list);
    /* Ids start one past the current clock value instead of at a fixed number. */
    s_ns.list.dwLastRequestId = SysTimeGetMs();
    return ERR_OK;
}

static void OnExit3(void)
{
    int i;
    if (RTS_HANDLE_IS_BAD(s_ns.hSem))
        return;
    /* Releases the address records still owned by pending entries. Their callers are not called
       back. The lock must still exist, so this has to run before OnExit2. */
    SysSemEnter(s_ns.hSem);
    for (i = 0; i < s_ns.list.nNumRequests; i++)
        FreeAddInfo(s_ns.list.request[i].pAddInfo);
    s_ns.list.nNumRequests = 0;
    SysSemLeave(s_ns.hSem);
}

static void OnExit2(void)
{
    if (!RTS_HANDLE_IS_BAD(s_ns.hSem))
        SysSemDelete(s_ns.hSem);
    /* Marks the lock as gone, so that later requests, replies and cycles turn back at their handle
       check. */
    s_ns.hSem = RTS_INVALID_HANDLE;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT2:
        return OnInit2();
    /* The time-outs have no timer of their own, so they are only as fine as the interval between
       these calls. */
    case CH_COMM_CYCLE:
        CheckTimeouts();
        return ERR_OK;
    case CH_EXIT3:
        OnExit3();
        return ERR_OK;
    case CH_EXIT2:
        OnExit2();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
