/* ChannelClient.c: opening channels with their handshake, sending, delivery, channel errors,
 * closing and the iteration the channel manager's cycle runs over. */
#include "ChannelClientInternal.h"

#include "SysMem.h"
#include "SysTime.h"

#include <string.h>

static void BusyWait(RTS_UI32 ulMs)
{
    RTS_UI32 start = SysTimeGetMs();
    while (SysTimeGetMs() - start < ulMs) {
    }
}

static PFCHANNELCLIENTWAIT s_pfWait = BusyWait;

void ChannelClientSetWait(PFCHANNELCLIENTWAIT pfWait)
{
    s_pfWait = pfWait != NULL ? pfWait : BusyWait;
}

static int LockExists(void)
{
    return !RTS_HANDLE_IS_BAD(g_ccl.hSem);
}

static int HasInterface(const ICmpChannelClientApp *pItf)
{
    return pItf != NULL && pItf != (const ICmpChannelClientApp *)RTS_INVALID_HANDLE;
}

static void MetaHeader(RTS_UI8 *p, RTS_UI8 byType)
{
    p[0] = byType;
    p[1] = 0;
    L4PutLe16(p + 2, L4_META_VERSION);
    L4PutLe32(p + 4, 0);
}

/* A close request and where it goes, prepared under the lock and sent outside it. */
typedef struct
{
    _Alignas(4) RTS_UI8 pkg[L4_CLOSE_SIZE];
    ADDRESSCOMPONENT addr[15];
    PEERADDRESS peer;
    RTS_HANDLE hRouter;
} PENDINGCLOSE;

static void PrepareCloseTo(PENDINGCLOSE *pClose, RTS_HANDLE hRouter, const PEERADDRESS *pPeer, RTS_UI16 wChannelId,
                           RTS_UI16 wError)
{
    MetaHeader(pClose->pkg, L4_CLOSE_REQUEST);
    L4PutLe16(pClose->pkg + 8, wChannelId);
    L4PutLe16(pClose->pkg + 10, wError);
    pClose->peer = *pPeer;
    if (pPeer->nLength > 0 && pPeer->nLength <= 15 && pPeer->pAddress != NULL)
        memcpy(pClose->addr, pPeer->pAddress, pPeer->nLength * sizeof(ADDRESSCOMPONENT));
    pClose->peer.pAddress = pClose->addr;
    pClose->hRouter = hRouter;
}

static void PrepareClose(PENDINGCLOSE *pClose, const CHANNELBUFFER *pCh, RTS_UI16 wError)
{
    PEERADDRESS peer;
    peer.type = (__atomic_load_n(&pCh->wFlags, __ATOMIC_ACQUIRE) & CHF_RELATIVE) ? AT_RELATIVE : AT_ABSOLUTE;
    peer.nAddrOffset = (RTS_I8)pCh->ucAddrOffset;
    peer.nLength = pCh->ucAddrPeerLen;
    peer.pAddress = (ADDRESSCOMPONENT *)pCh->addrPeer;
    PrepareCloseTo(pClose, pCh->hRouter, &peer, pCh->wChannelId, wError);
}

static void SendClose(PENDINGCLOSE *pClose)
{
    NetworkSendMetaPkg(pClose->hRouter, pClose->peer, (L4METAPACKAGE *)(void *)pClose->pkg, (int)L4_CLOSE_SIZE);
}

/* ---- opening ---- */

static RTS_RESULT SendOpenChannelRequest(const PEERADDRESS *pReceiver, RTS_UI32 dwSize, RTS_UI32 dwId)
{
    _Alignas(4) RTS_UI8 pkg[L4_OPEN_REQUEST_SIZE];
    RTS_HANDLE hRouter = RTS_INVALID_HANDLE;
    RTS_UI8 byMax = 0;
    if (RouterGetInstanceByName(NULL, &hRouter) != ERR_OK)
        return ERR_FAILED;
    byMax = RouterGetMaxAddressSize(hRouter, *pReceiver, &byMax) == ERR_OK ? (RTS_UI8)(byMax + 2) : 2;
    MetaHeader(pkg, L4_OPEN_REQUEST);
    L4PutLe32(pkg + 8, dwId);
    L4PutLe32(pkg + 12, dwSize);
    pkg[16] = byMax;
    pkg[17] = 0;
    L4PutLe16(pkg + 18, 0);
    return NetworkSendMetaPkg(hRouter, *pReceiver, (L4METAPACKAGE *)(void *)pkg, (int)sizeof pkg);
}

static PEERADDRESS ReceiverOf(PENDINGREQUEST *pReq)
{
    PEERADDRESS peer;
    peer.type = pReq->addressType;
    peer.nAddrOffset = (RTS_I16)pReq->wAddrOffset;
    peer.nLength = pReq->wAddrLength;
    peer.pAddress = pReq->addrReceiver;
    return peer;
}

static void Settle(PENDINGREQUEST *pReq, RTS_I32 nResult)
{
    pReq->nResult = nResult;
    pReq->dwSettledTime = SysTimeGetMs();
}

int NetClientOpenChannel(PEERADDRESS addrReceiver, RTS_UI32 dwCommBufferSize, RTS_UI32 *pdwReqId)
{
    PENDINGREQUEST *pReq;
    PEERADDRESS receiver;
    RTS_RESULT r = ERR_OK;
    RTS_UI32 id;
    if (!LockExists())
        return ERR_NOTINITIALIZED;
    if (pdwReqId == NULL || addrReceiver.nLength == 0 || addrReceiver.nLength > ROUTER_MAX_ADDR_COMPONENTS ||
        addrReceiver.pAddress == NULL)
        return ERR_PARAMETER;
    pReq = (PENDINGREQUEST *)SysMemAllocData(CHANNELCLIENT_CMP_NAME, sizeof *pReq, &r);
    if (pReq == NULL)
        return ERR_NOBUFFER;
    memset(pReq, 0, sizeof *pReq);
    pReq->byType = L4_OPEN_REQUEST;
    pReq->nResult = ERR_PENDING;
    pReq->req.openChannel.dwCommBufferSize = dwCommBufferSize;
    pReq->addressType = addrReceiver.type;
    pReq->wAddrOffset = (RTS_UI16)addrReceiver.nAddrOffset;
    pReq->wAddrLength = (RTS_UI16)addrReceiver.nLength;
    memcpy(pReq->addrReceiver, addrReceiver.pAddress, addrReceiver.nLength * sizeof(ADDRESSCOMPONENT));
    receiver = ReceiverOf(pReq);

    ChannelClientLock();
    id = CcCreateRequestId();
    pReq->dwMasterRequestId = pReq->dwMessageRequestId = id;
    pReq->dwTimeStamp = SysTimeGetMs();
    CcAppend(&g_ccl.pRequestList, &pReq->link);
    *pdwReqId = id;
    ChannelClientUnlock();

    s_pfWait(CHANNELCLIENT_OPEN_WAIT_MS);
    r = SendOpenChannelRequest(&receiver, dwCommBufferSize, id);
    ChannelClientLock();
    if (r != ERR_OK) {
        if (CcUnlinkRequest(pReq) == 0)
            SysMemFreeData(CHANNELCLIENT_CMP_NAME, pReq);
    } else if (pReq->nRetryCounter == 0 && pReq->nResult == ERR_PENDING) {
        /* Repeats count from the first send, not from before the wait. */
        pReq->dwTimeStamp = SysTimeGetMs();
    }
    ChannelClientUnlock();
    return r != ERR_OK ? (int)r : ERR_PENDING;
}

int NetClientOpenChannelResult(RTS_UI32 dwRequestId, RTS_UI16 *pwChannelHandle, RTS_UI32 *pdwCommBufferSize,
                               RTS_BOOL *pbBigEndianByteOrder)
{
    PENDINGREQUEST *pReq;
    PENDINGREQUEST copy;
    int repeat = 0;
    RTS_I32 result;
    RTS_UI32 now = SysTimeGetMs();
    if (!LockExists())
        return ERR_NOTINITIALIZED;
    ChannelClientLock();
    pReq = CcRequestById(dwRequestId);
    if (pReq == NULL) {
        ChannelClientUnlock();
        return ERR_PARAMETER;
    }
    if (pReq->nResult == ERR_PENDING && now - pReq->dwTimeStamp >= CHANNELCLIENT_OPEN_REPEAT_MS) {
        if (pReq->nRetryCounter >= CHANNELCLIENT_OPEN_REPEATS) {
            Settle(pReq, ERR_CHANNEL_TIMEOUT);
        } else {
            pReq->nRetryCounter++;
            pReq->dwTimeStamp = now;
            repeat = 1;
            copy = *pReq;
        }
    }
    result = pReq->nResult;
    if (result != ERR_PENDING) {
        CcUnlinkRequest(pReq);
        if (result == ERR_OK) {
            CHANNELBUFFERSTATUS *pStatus = CcChannelByHandle(pReq->req.openChannel.wChannelHandle);
            if (pStatus != NULL && !pStatus->bClaimed) {
                pStatus->wReferences++;
                pStatus->bClaimed = 1;
            }
        }
    }
    ChannelClientUnlock();

    if (repeat) {
        PEERADDRESS receiver = ReceiverOf(&copy);
        SendOpenChannelRequest(&receiver, copy.req.openChannel.dwCommBufferSize, copy.dwMessageRequestId);
        return ERR_PENDING;
    }
    if (result == ERR_PENDING)
        return ERR_PENDING;
    if (result == ERR_OK) {
        if (pwChannelHandle != NULL)
            *pwChannelHandle = pReq->req.openChannel.wChannelHandle;
        if (pdwCommBufferSize != NULL)
            *pdwCommBufferSize = pReq->req.openChannel.dwCommBufferSize;
        if (pbBigEndianByteOrder != NULL)
            *pbBigEndianByteOrder = (pReq->req.openChannel.byFlags & 0x01) ? 1 : 0;
    }
    SysMemFreeData(CHANNELCLIENT_CMP_NAME, pReq);
    return (int)result;
}

/* Record and channel buffer in one block; the buffer starts at its own alignment. */
#define STATUS_SIZE                                                                                          \
    ((sizeof(CHANNELBUFFERSTATUS) + _Alignof(CHANNELBUFFER) - 1) / _Alignof(CHANNELBUFFER) * _Alignof(CHANNELBUFFER))

enum { AFTER_NOTHING, AFTER_CLOSE, AFTER_CLOSE_AND_REPEAT };

/* Under the lock: the new channel of a positive response, or the failure. */
static RTS_I32 CreateChannel(PENDINGREQUEST *pReq, RTS_HANDLE hRouter, const PEERADDRESS *pResponder,
                             const RTS_UI8 *pResp)
{
    RTS_UI32 reserved = L4GetLe32(pResp + 16);
    RTS_UI16 wChannelId = L4GetLe16(pResp + 14);
    RTS_UI8 byMaxAddr = pResp[21];
    RTS_UI16 wBlockSize = 0;
    RTS_UI8 byOwnMax = 0;
    RTS_UI32 size;
    int n = 0;
    RTS_RESULT r = ERR_OK;
    CHANNELBUFFERSTATUS *pStatus;
    if (reserved > pReq->req.openChannel.dwCommBufferSize) {
        LogAdd(NULL, CMPID_CmpChannelClient, LOG_ERROR, 1, 0,
               "Response to open channel request: Reserved commbuffer is greater then requested "
               "(<request>%d</request>, <assigned>%d</assigned>)",
               (int)pReq->req.openChannel.dwCommBufferSize, (int)reserved);
        return ERR_CHANNEL_BUFFER_SIZE;
    }
    if (RouterGetMaxMessageSize(hRouter, *pResponder, &wBlockSize) != ERR_OK)
        return ERR_FAILED;
    if (RouterGetMaxAddressSize(hRouter, *pResponder, &byOwnMax) != ERR_OK)
        byOwnMax = 0;
    if (byMaxAddr > byOwnMax && RouterGetMaxMessageSizeByAddressLength(hRouter, byMaxAddr, &wBlockSize) != ERR_OK)
        return ERR_FAILED;
    size = NetworkGetChBufferSize(reserved, wBlockSize, &n);
    if (size == 0)
        return ERR_FAILED;
    pStatus = (CHANNELBUFFERSTATUS *)SysMemAllocData(CHANNELCLIENT_CMP_NAME, STATUS_SIZE + size, &r);
    if (pStatus == NULL)
        return ERR_CHANNEL_NO_MEMORY;
    memset(pStatus, 0, STATUS_SIZE + size);
    pStatus->dwRequestId = pReq->dwMessageRequestId;
    pStatus->pChBuffer = (CHANNELBUFFER *)(void *)((RTS_UI8 *)pStatus + STATUS_SIZE);
    CcAppend(&g_ccl.pChannelBufferList, &pStatus->link);
    if (CcCreateChannelHandle(pStatus) != ERR_OK ||
        NetworkInitChannelBuffer2(pStatus->pChBuffer, hRouter, size, wChannelId, *pResponder, CHF_SENDMODE, reserved,
                                  wBlockSize) < reserved) {
        if (CcUnlinkChannel(pStatus) == 0)
            CcFreeChannel(pStatus);
        return ERR_FAILED;
    }
    pReq->req.openChannel.wChannelHandle = pStatus->wChannelHandle;
    pReq->req.openChannel.dwCommBufferSize = reserved;
    pReq->req.openChannel.byFlags = pResp[20];
    return ERR_OK;
}

static int RequestMatchesResponder(const PENDINGREQUEST *pReq, const PEERADDRESS *pResponder)
{
    /* The whole address: another node must not answer for the one asked. */
    return pReq->addressType == AT_ABSOLUTE && pResponder->type == AT_ABSOLUTE &&
           pReq->wAddrLength == pResponder->nLength && pResponder->pAddress != NULL &&
           memcmp(pReq->addrReceiver, pResponder->pAddress, pReq->wAddrLength * sizeof(ADDRESSCOMPONENT)) == 0;
}

static void DoHandleOpenChannelResp(RTS_HANDLE hRouter, PEERADDRESS addrSender, PROTOCOL_DATA_UNIT pdu)
{
    RTS_UI8 resp[L4_OPEN_RESPONSE_SIZE];
    PENDINGREQUEST *pReq;
    PENDINGCLOSE close;
    int after = AFTER_NOTHING;
    RTS_UI32 dwRequestId, asked = 0, newId = 0;
    RTS_UI16 wResult, wChannelId;
    PEERADDRESS receiver;
    ADDRESSCOMPONENT receiverCopy[15];
    memset(resp, 0, sizeof resp);
    memset(&receiver, 0, sizeof receiver);
    if (pdu.ulCount >= L4_OPEN_RESPONSE_SIZE)
        memcpy(resp, pdu.pData, L4_OPEN_RESPONSE_SIZE);
    else if (pdu.ulCount == L4_OPEN_RESPONSE_OLD_SIZE && L4GetLe16(pdu.pData + 2) == 0x0100)
        memcpy(resp, pdu.pData, L4_OPEN_RESPONSE_OLD_SIZE);
    else
        return;
    if (!LockExists() || addrSender.nLength > ROUTER_MAX_ADDR_COMPONENTS)
        return;
    dwRequestId = L4GetLe32(resp + 8);
    wResult = L4GetLe16(resp + 12);
    wChannelId = L4GetLe16(resp + 14);

    ChannelClientLock();
    pReq = CcRequestById(dwRequestId);
    /* Settled requests keep their result; only a pending one is answered. */
    if (pReq == NULL || !RequestMatchesResponder(pReq, &addrSender) || pReq->byType != L4_OPEN_REQUEST ||
        pReq->dwMessageRequestId != dwRequestId || pReq->nResult != ERR_PENDING) {
        ChannelClientUnlock();
        return;
    }
    if (wResult == 1)
        Settle(pReq, ERR_CHANNEL_REFUSED);
    else if (wResult == 2)
        Settle(pReq, ERR_CHANNEL_REFUSED_2);
    else if (wResult != 0)
        Settle(pReq, ERR_FAILED);
    else if (CcChannelByIdAndPeer(wChannelId, &addrSender) != NULL) {
        /* The server handed out an id this node still uses for it: drop that one and ask again. */
        newId = CcCreateRequestId();
        pReq->dwMessageRequestId = newId;
        asked = pReq->req.openChannel.dwCommBufferSize;
        receiver = ReceiverOf(pReq);
        memcpy(receiverCopy, pReq->addrReceiver, sizeof receiverCopy);
        receiver.pAddress = receiverCopy;
        after = AFTER_CLOSE_AND_REPEAT;
    } else {
        RTS_I32 r = CreateChannel(pReq, hRouter, &addrSender, resp);
        Settle(pReq, r);
        if (r != ERR_OK)
            after = AFTER_CLOSE;
    }
    if (after != AFTER_NOTHING)
        PrepareCloseTo(&close, hRouter, &addrSender, wChannelId, 1);
    ChannelClientUnlock();

    if (after != AFTER_NOTHING)
        SendClose(&close);
    if (after == AFTER_CLOSE_AND_REPEAT)
        SendOpenChannelRequest(&receiver, asked, newId);
}

/* ---- meta packages from a server end ---- */

int NetClientHandleMetaResponse(RTS_HANDLE hRouter, PEERADDRESS addrSender, PROTOCOL_DATA_UNIT pduData)
{
    CHANNELBUFFER *pCh = NULL;
    if (pduData.pData == NULL || pduData.ulCount < L4_META_HEADER)
        return ERR_FAILED;
    switch (pduData.pData[0]) {
    case L4_OPEN_RESPONSE:
        DoHandleOpenChannelResp(hRouter, addrSender, pduData);
        break;
    case L4_CLOSE_NOTICE:
        if (!LockExists() || pduData.ulCount < L4_CLOSE_SIZE)
            break;
        if (NetClientGetChannel(addrSender, L4GetLe16(pduData.pData + 8), &pCh) != ERR_OK)
            break;
        NetClientChannelError(pCh, (int)L4GetLe16(pduData.pData + 10));
        NetClientReleaseChannel(pCh);
        break;
    default:
        break;
    }
    return ERR_OK;
}

/* ---- channels ---- */

int NetClientGetChannel(PEERADDRESS addrPeer, RTS_UI16 wChannelId, CHANNELBUFFER **ppChBuffer)
{
    CHANNELBUFFERSTATUS *pStatus;
    if (!LockExists())
        return ERR_NOTINITIALIZED;
    if (ppChBuffer == NULL)
        return ERR_PARAMETER;
    ChannelClientLock();
    pStatus = CcChannelByIdAndPeer(wChannelId, &addrPeer);
    if (pStatus == NULL || pStatus->bClosing) {
        ChannelClientUnlock();
        return ERR_FAILED;
    }
    pStatus->wReferences++;
    *ppChBuffer = pStatus->pChBuffer;
    ChannelClientUnlock();
    return ERR_OK;
}

int NetClientReleaseChannel(CHANNELBUFFER *pChBuffer)
{
    CHANNELBUFFERSTATUS *pStatus;
    if (!LockExists())
        return ERR_OK;
    ChannelClientLock();
    pStatus = CcChannelByBuffer(pChBuffer);
    if (pStatus == NULL)
        CcLogFatal(__LINE__, "Channel to release does not exist");
    else
        CcReleaseChannelChecked(pStatus);
    ChannelClientUnlock();
    return ERR_OK;
}

void NetClientForEachChannel(PFCHANNELHANDLER pfChannelHandler, void *pParam)
{
    CCLINK *p;
    if (!LockExists() || pfChannelHandler == NULL)
        return;
    ChannelClientLock();
    p = g_ccl.pChannelBufferList;
    while (p != NULL) {
        CHANNELBUFFERSTATUS *pStatus = (CHANNELBUFFERSTATUS *)p;
        CCLINK *next;
        if (!pStatus->bClosing) {
            pStatus->wReferences++;
            ChannelClientUnlock();
            pfChannelHandler(pStatus->pChBuffer, pParam);
            ChannelClientLock();
            next = p->pNext;
            CcReleaseChannelChecked(pStatus);
        } else {
            next = p->pNext;
        }
        if (g_ccl.pChannelBufferList == NULL || next == g_ccl.pChannelBufferList)
            break;
        p = next;
    }
    ChannelClientUnlock();
}

int NetClientMessageReceived(CHANNELBUFFER *pChBuffer, PROTOCOL_DATA_UNIT pduData)
{
    CHANNELBUFFERSTATUS *pStatus;
    ICmpChannelClientApp *pItf = NULL;
    RTS_UI16 wHandle = 0;
    if (!LockExists())
        return ERR_NOTINITIALIZED;
    ChannelClientLock();
    pStatus = CcChannelByBuffer(pChBuffer);
    if (pStatus != NULL) {
        pItf = pStatus->pICmpChannelClientApp;
        wHandle = pStatus->wChannelHandle;
    }
    ChannelClientUnlock();
    if (pStatus == NULL)
        return ERR_OK;
    if (pItf == NULL)
        return ERR_FAILED;
    if (!HasInterface(pItf))
        return ERR_OK;
    pItf->IClientAppHandleMessage(pItf->pBase != NULL ? pItf->pBase->hInstance : NULL, wHandle, pduData);
    return ERR_OK;
}

int NetClientChannelError(CHANNELBUFFER *pChBuffer, int nError)
{
    CHANNELBUFFERSTATUS *pStatus;
    ICmpChannelClientApp *pItf;
    PENDINGCLOSE close;
    RTS_UI16 wHandle;
    if (!LockExists())
        return ERR_FAILED;
    ChannelClientLock();
    pStatus = CcChannelByBuffer(pChBuffer);
    if (pStatus == NULL) {
        ChannelClientUnlock();
        return ERR_FAILED;
    }
    /* Reported once: a channel already closing has had its error. */
    if (pStatus->bClosing) {
        ChannelClientUnlock();
        return ERR_OK;
    }
    pStatus->wReferences++;
    pStatus->bClosing = 1;
    PrepareClose(&close, pChBuffer, (RTS_UI16)nError);
    pItf = pStatus->pICmpChannelClientApp;
    wHandle = pStatus->wChannelHandle;
    ChannelClientUnlock();

    SendClose(&close);
    if (HasInterface(pItf))
        pItf->IClientAppOnChannelError(pItf->pBase != NULL ? pItf->pBase->hInstance : NULL, wHandle, nError);

    ChannelClientLock();
    CcReleaseChannelChecked(pStatus);
    ChannelClientUnlock();
    return ERR_OK;
}

/* Takes a reference on an open channel found by handle; 1 unknown or closing. */
static CHANNELBUFFERSTATUS *UseChannel(RTS_UI16 wHandle, RTS_RESULT *pResult, RTS_RESULT unknown)
{
    CHANNELBUFFERSTATUS *pStatus;
    ChannelClientLock();
    pStatus = CcChannelByHandle(wHandle);
    if (pStatus == NULL || pStatus->bClosing) {
        *pResult = pStatus == NULL ? unknown : ERR_FAILED;
        ChannelClientUnlock();
        return NULL;
    }
    pStatus->wReferences++;
    ChannelClientUnlock();
    return pStatus;
}

static void Release(CHANNELBUFFERSTATUS *pStatus)
{
    ChannelClientLock();
    CcReleaseChannelChecked(pStatus);
    ChannelClientUnlock();
}

int NetClientSend(RTS_UI16 wChannelHandle, PROTOCOL_DATA_UNIT pduData)
{
    CHANNELBUFFERSTATUS *pStatus;
    RTS_RESULT r = ERR_OK;
    if (!LockExists())
        return ERR_NOTINITIALIZED;
    pStatus = UseChannel(wChannelHandle, &r, ERR_FAILED);
    if (pStatus == NULL)
        return (int)r;
    r = NetworkSendMessage(pStatus->pChBuffer, pduData);
    Release(pStatus);
    return (int)r;
}

RTS_RESULT NetClientGetStatus(RTS_UI16 wChannelHandle, RTS_UI16 *pusStatus, RTS_UI8 *pbyScalingFactor,
                              RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems)
{
    CHANNELBUFFERSTATUS *pStatus;
    RTS_RESULT r = ERR_OK;
    if (!LockExists())
        return ERR_NOTINITIALIZED;
    pStatus = UseChannel(wChannelHandle, &r, ERR_CHANNEL_UNKNOWN_HANDLE);
    if (pStatus == NULL)
        return r;
    r = NetworkGetStatus(pStatus->pChBuffer, pusStatus, pbyScalingFactor, pnItemsComplete, pnTotalItems);
    Release(pStatus);
    return r;
}

static RTS_RESULT SetInterface(RTS_UI16 wHandle, ICmpChannelClientApp *pItf, int bRegister)
{
    CHANNELBUFFERSTATUS *pStatus;
    if (pItf == NULL || !LockExists())
        return ERR_PARAMETER;
    ChannelClientLock();
    pStatus = CcChannelByHandle(wHandle);
    if (pStatus != NULL)
        pStatus->pICmpChannelClientApp = bRegister ? pItf : NULL;
    ChannelClientUnlock();
    return pStatus != NULL ? ERR_OK : ERR_PARAMETER;
}

RTS_RESULT NetClientRegisterAppInterface(RTS_UI16 wChannelHandle, ICmpChannelClientApp *pIChannelClientApp)
{
    return SetInterface(wChannelHandle, pIChannelClientApp, 1);
}

RTS_RESULT NetClientUnregisterAppInterface(RTS_UI16 wChannelHandle, ICmpChannelClientApp *pIChannelClientApp)
{
    return SetInterface(wChannelHandle, pIChannelClientApp, 0);
}

/* Under the lock: marks the record closing and prepares the close request; the caller sends it
   and then calls FinishClose. */
static void BeginClose(CHANNELBUFFERSTATUS *pStatus, PENDINGCLOSE *pClose)
{
    pStatus->wReferences++;
    pStatus->bClosing = 1;
    PrepareClose(pClose, pStatus->pChBuffer, 0);
}

static void FinishClose(CHANNELBUFFERSTATUS *pStatus)
{
    int claimed;
    ChannelClientLock();
    claimed = pStatus->bClaimed;
    pStatus->bClaimed = 0;
    /* An unclaimed channel has no opener's reference to drop. */
    if (claimed)
        pStatus->wReferences--;
    CcReleaseChannelChecked(pStatus);
    ChannelClientUnlock();
}

int NetClientCloseChannel(RTS_UI16 wChannelHandle)
{
    CHANNELBUFFERSTATUS *pStatus;
    PENDINGCLOSE close;
    if (!LockExists())
        return ERR_FAILED;
    ChannelClientLock();
    pStatus = CcChannelByHandle(wChannelHandle);
    if (pStatus == NULL) {
        ChannelClientUnlock();
        return ERR_FAILED;
    }
    BeginClose(pStatus, &close);
    ChannelClientUnlock();
    SendClose(&close);
    FinishClose(pStatus);
    return ERR_OK;
}

/* ---- the cycle and the end ---- */

/* Under the lock: the next settled request nobody collected within the channel time-out. */
static PENDINGREQUEST *StaleRequest(RTS_UI32 now, RTS_UI32 timeout)
{
    CCLINK *p = g_ccl.pRequestList;
    if (p == NULL)
        return NULL;
    do {
        PENDINGREQUEST *r = (PENDINGREQUEST *)p;
        if (r->nResult != ERR_PENDING && now - r->dwSettledTime > timeout)
            return r;
        p = p->pNext;
    } while (p != g_ccl.pRequestList);
    return NULL;
}

void ChannelClientDiscardStaleRequests(void)
{
    RTS_UI32 timeout = ChannelMgrGetChannelTimeout();
    if (!LockExists())
        return;
    for (;;) {
        PENDINGREQUEST *pReq;
        CHANNELBUFFERSTATUS *pStatus = NULL;
        PENDINGCLOSE close;
        ChannelClientLock();
        pReq = StaleRequest(SysTimeGetMs(), timeout);
        if (pReq == NULL) {
            ChannelClientUnlock();
            return;
        }
        CcUnlinkRequest(pReq);
        if (pReq->nResult == ERR_OK) {
            pStatus = CcChannelByHandle(pReq->req.openChannel.wChannelHandle);
            if (pStatus != NULL && (pStatus->bClaimed || pStatus->bClosing))
                pStatus = NULL;
            if (pStatus != NULL)
                BeginClose(pStatus, &close);
        }
        ChannelClientUnlock();
        SysMemFreeData(CHANNELCLIENT_CMP_NAME, pReq);
        if (pStatus != NULL) {
            SendClose(&close);
            FinishClose(pStatus);
        }
    }
}

void ChannelClientCloseAll(void)
{
    if (!LockExists())
        return;
    for (;;) {
        CHANNELBUFFERSTATUS *pStatus = NULL;
        PENDINGCLOSE close;
        CCLINK *p;
        ChannelClientLock();
        p = g_ccl.pChannelBufferList;
        if (p != NULL) {
            do {
                CHANNELBUFFERSTATUS *s = (CHANNELBUFFERSTATUS *)p;
                if (!s->bClosing || s->bClaimed) {
                    pStatus = s;
                    break;
                }
                p = p->pNext;
            } while (p != g_ccl.pChannelBufferList);
        }
        if (pStatus == NULL) {
            /* Requests nobody collected go with the component. */
            while (g_ccl.pRequestList != NULL) {
                PENDINGREQUEST *pReq = (PENDINGREQUEST *)g_ccl.pRequestList;
                CcUnlinkRequest(pReq);
                SysMemFreeData(CHANNELCLIENT_CMP_NAME, pReq);
            }
            ChannelClientUnlock();
            return;
        }
        BeginClose(pStatus, &close);
        ChannelClientUnlock();
        SendClose(&close);
        FinishClose(pStatus);
    }
}
