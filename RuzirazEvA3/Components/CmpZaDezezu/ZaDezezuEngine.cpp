// ZaDezezuEngine.cpp: messages, the request list, the per-gateway send and receive engine,
// the communication cycle, reply dispatch and the Begin/End halves shared by the requests.
#include "ZaDezezuInternal.h"

#include "SysEvent.h"
#include "SysMem.h"
#include "SysSem.h"
#include "SysTime.h"

#include <cstring>

// Moves messages between requests and gateways. A request enters a circular list with an id and an
// event, SendChecked sends its message in pieces, and ReceiveChecked gathers the reply until
// MessageReceived matches it to the request by id. The communication cycle and the drivers' ready
// notifications drive both directions. Lists and gateways are used under the shared semaphore, but
// user callbacks run after it is left, so pointers must be looked up again afterwards. The End
// half waits for the event, fetches the outputs and frees the request.
RTS_UI32 NowMs()
{
    return SysTimeGetMs();
}

// Failure is reported by cMemoryException, so callers use the result without a null test. The
// block must go back through Free, which names the same component.
void *Allocate(std::size_t size)
{
    RTS_RESULT r = ERR_FAILED;
    void *p = SysMemAllocData(ZADEZEZU_CMP_NAME, size, &r);
    if (p == nullptr)
        throw cMemoryException();
    return p;
}

void Free(void *p)
{
    if (p != nullptr)
        (void)SysMemFreeData(ZADEZEZU_CMP_NAME, p);
}

// ---- messages ----

cReqMessage::cReqMessage(RTS_UI32 dwRequestId, RTS_UI16 wGroup, RTS_UI16 wSub)
{
    m_reqHeader.dwMagicNumber = GW_MAGIC;
    m_reqHeader.wCmdGroup = wGroup;
    m_reqHeader.wSubCmd = wSub;
    m_reqHeader.dwRequestId = dwRequestId;
    m_reqHeader.dwContentSize = 0;
}

cReqMessage::~cReqMessage()
{
    if (m_bOwnBuffer)
        Free(m_pBuffer);
}

RTS_UI8 *cReqMessage::AllocContent(RTS_UI32 size)
{
    // The new block is allocated before the old one is freed, so an exception leaves the message
    // as it was. The sent counter is not reset, so this belongs before sending starts.
    RTS_UI8 *p = static_cast<RTS_UI8 *>(Allocate(size));
    if (m_bOwnBuffer)
        Free(m_pBuffer);
    m_pBuffer = p;
    m_bOwnBuffer = 1;
    m_reqHeader.dwContentSize = size;
    return p;
}

cReplyMessage::cReplyMessage()
{
    std::memset(&m_replyHeader, 0, sizeof m_replyHeader);
}

cReplyMessage::~cReplyMessage()
{
    Free(m_pBuffer);
}

// ---- requests ----

cRequest::cRequest(REQUESTTYPE type, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : m_type(type), m_asyncResult(asyncResult), m_hGateway(hGateway), m_dwBeginTimestamp(NowMs())
{
}

// The result is stored before the event is set, so a woken End finds it. The user's callback is
// not called here: callers do that with a copy, after leaving the lock.
void cRequest::Complete(RTS_RESULT nRes)
{
    SetResult(nRes);
    (void)SysEventSet(m_asyncResult.hEvent);
}

void cRequest::GetStatus(RTS_UI16 *pwStatus, RTS_UI8 *pbyScaling, RTS_I32 *pnItemsComplete,
                         RTS_I32 *pnTotalItems) const
{
    *pwStatus = m_wStatus;
    *pbyScaling = m_byScaling;
    *pnItemsComplete = m_nItemsComplete;
    *pnTotalItems = m_nTotalItems;
}

void cRequest::UpdateStatus(RTS_UI16 wStatus, RTS_UI32 dwBytesTransferred, RTS_UI32 dwTotalBytes)
{
    // Item counts are signed: totals beyond 0x3FFFFFFF are counted in units of 8 bytes.
    RTS_UI8 byScaling = dwTotalBytes > 0x3FFFFFFFu ? 3 : 0;
    // A total of 0x40000000 bytes is reported as 0x08000000 items with scaling 3, while 0x3FFFFFFF
    // stays unscaled. The shift rounds down, so a last partial unit is not counted.
    UpdateStatus(wStatus, byScaling, (RTS_I32)(dwBytesTransferred >> byScaling), (RTS_I32)(dwTotalBytes >> byScaling));
}

void cRequest::UpdateStatus(RTS_UI16 wStatus, RTS_UI8 byScaling, RTS_I32 nItemsComplete, RTS_I32 nTotalItems)
{
    m_wStatus = wStatus;
    m_byScaling = byScaling;
    m_nItemsComplete = nItemsComplete;
    m_nTotalItems = nTotalItems;
}

void cRequestList::Reset()
{
    pFirst = nullptr;
    dwNextRequestId = GW_FIRST_REQUEST_ID;
}

void cRequestList::AddRequest(cRequest *pReq)
{
    // The event is created first, so a failure leaves the list and the id counter unchanged and
    // pReq still with the caller.
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE hEvent = SysEventCreate(nullptr, &r);
    if (RTS_HANDLE_IS_BAD(hEvent))
        throw cMemoryException();
    pReq->m_asyncResult.ulRequestId = dwNextRequestId++;
    pReq->m_asyncResult.hEvent = hEvent;
    if (pFirst == nullptr) {
        pReq->m_pNext = pReq->m_pPrev = pReq;
        pFirst = pReq;
        return;
    }
    // The list is a ring in which the head's m_pPrev is the tail, so appending needs no walk and
    // the order of the Begins is kept.
    cRequest *pLast = pFirst->m_pPrev;
    pReq->m_pPrev = pLast;
    pReq->m_pNext = pFirst;
    pLast->m_pNext = pReq;
    pFirst->m_pPrev = pReq;
}

// Unlinks the request and deletes its event, but not the object, which the caller must delete. A
// null or unlisted request is passed over, so a repeated call does nothing.
void cRequestList::RemoveRequest(cRequest *pReq)
{
    if (!RequestExists(pReq))
        return;
    if (pReq->m_pNext == pReq) {
        pFirst = nullptr;
    } else {
        pReq->m_pPrev->m_pNext = pReq->m_pNext;
        pReq->m_pNext->m_pPrev = pReq->m_pPrev;
        if (pFirst == pReq)
            pFirst = pReq->m_pNext;
    }
    pReq->m_pNext = pReq->m_pPrev = nullptr;
    (void)SysEventDelete(pReq->m_asyncResult.hEvent);
    pReq->m_asyncResult.hEvent = RTS_INVALID_HANDLE;
}

// Walks the ring once. Null means that the id was never listed or that its request has been
// removed.
cRequest *cRequestList::GetRequest(RTS_UI32 id) const
{
    cRequest *p = pFirst;
    if (p == nullptr)
        return nullptr;
    do {
        if (p->m_asyncResult.ulRequestId == id)
            return p;
        p = p->m_pNext;
    } while (p != pFirst);
    return nullptr;
}

// Searches from pStart to the tail and does not wrap past the head: with requests 5, 6, 7 and a
// start at 6, only 6 and 7 are tested.
cRequest *cRequestList::SearchFrom(cRequest *pStart, RTS_HANDLE hGateway, bool bUnsentOnly) const
{
    if (pStart == nullptr)
        return nullptr;
    for (cRequest *p = pStart;;) {
        if (p->m_hGateway == hGateway && (!bUnsentOnly || !p->IsMessageSent()))
            return p;
        p = p->m_pNext;
        if (p == pFirst)
            return nullptr;
    }
}

cRequest *cRequestList::FindNextRequestAfter(RTS_UI32 id, RTS_HANDLE hGateway) const
{
    // The id 0xFFFFFFFF asks for a search from the head. An id that is no longer listed does the
    // same, so looping callers must pass over requests they have already completed.
    cRequest *pAfter = id != 0xFFFFFFFFu ? GetRequest(id) : nullptr;
    // Behind the tail comes the head again; without this stop a caller's loop would start over
    // instead of ending.
    if (pAfter != nullptr && pAfter->m_pNext == pFirst)
        return nullptr;
    return SearchFrom(pAfter != nullptr ? pAfter->m_pNext : pFirst, hGateway, false);
}

cRequest *cRequestList::FindNextUnsentRequestAfter(RTS_UI32 id, RTS_HANDLE hGateway) const
{
    // An id that is not listed, such as that of a keep-alive message, starts the search at the
    // oldest request.
    cRequest *pAfter = GetRequest(id);
    if (pAfter != nullptr && pAfter->m_pNext == pFirst)
        return nullptr;
    return SearchFrom(pAfter != nullptr ? pAfter->m_pNext : pFirst, hGateway, true);
}

// Compares addresses and reads nothing through pReq, so it can be asked about a request that has
// been freed.
bool cRequestList::RequestExists(const cRequest *pReq) const
{
    cRequest *p = pFirst;
    if (p == nullptr || pReq == nullptr)
        return false;
    do {
        if (p == pReq)
            return true;
        p = p->m_pNext;
    } while (p != pFirst);
    return false;
}

// Takes the result by value because the request may be gone by now. Call it without the lock: the
// callback may call the matching End, which takes the lock itself.
void SignalAsyncComplete(ASYNCRESULT asyncResult)
{
    if (asyncResult.pfCallback != nullptr)
        asyncResult.pfCallback(&asyncResult);
}

// Entered and left with the lock held, but the lock is open during each callback, so the caller's
// list pointers may be stale afterwards.
void CompleteRequestsOf(RTS_HANDLE hGateway, RTS_RESULT nRes)
{
    RTS_UI32 lastId = 0xFFFFFFFFu;
    for (;;) {
        cRequest *pReq = s_RequestList.FindNextRequestAfter(lastId, hGateway);
        if (pReq == nullptr)
            return;
        // Remembering the id instead of the pointer lets the search go on even if the callback has
        // ended and freed this request.
        lastId = pReq->GetRequestId();
        if (pReq->IsComplete())
            continue;
        if (pReq->GetType() == cRequest::T_NSADJUSTRESOLVETIMEOUT) {
            // Nobody ends an adjust request: without its reply it is freed here.
            s_RequestList.RemoveRequest(pReq);
            delete pReq;
            lastId = 0xFFFFFFFFu;
            continue;
        }
        pReq->Complete(nRes);
        ASYNCRESULT copy = *pReq->GetAsyncResult();
        // The caller's cLock object is out of reach here, so the semaphore is left and entered
        // directly. The request was completed before, so a search that starts over passes it by.
        SysSemLeave(s_Semaphore);
        SignalAsyncComplete(copy);
        SysSemEnter(s_Semaphore);
    }
}

// A request of an older gateway would otherwise wait for good: those gateways are silent
// when idle and are never dropped for it.
void ExpireSilentRequests()
{
    cLock lock;
restart:
    RTS_UI32 now = NowMs();
    for (cGateway *pGw = s_GatewayList.GetFirst(); pGw != nullptr; pGw = pGw->m_pNext) {
        // The unsigned difference survives a wrap of the millisecond counter: now = 5 and a last
        // receive at 0xFFFFFFFB give 10.
        RTS_UI32 sinceReceive = now - pGw->m_dwLastReceiveTimestamp;
        RTS_UI32 lastId = 0xFFFFFFFFu;
        for (;;) {
            cRequest *pReq = s_RequestList.FindNextRequestAfter(lastId, pGw->GetHandle());
            if (pReq == nullptr)
                break;
            lastId = pReq->GetRequestId();
            RTS_UI32 sinceBegin = now - pReq->m_dwBeginTimestamp;
            // The shorter of the request's age and the gateway's silence counts. With a limit of
            // 30000 ms, a request begun 2000 ms ago on a gateway last heard 90000 ms ago has
            // waited 2000 and stays.
            RTS_UI32 silent = sinceBegin < sinceReceive ? sinceBegin : sinceReceive;
            if (pReq->IsComplete() || silent <= pGw->m_dwGwInactivityTimeout)
                continue;
            if (pReq->GetType() == cRequest::T_NSADJUSTRESOLVETIMEOUT) {
                // No End waits for an adjust request, so it is freed without a callback, and the
                // search restarts because its list position is gone.
                s_RequestList.RemoveRequest(pReq);
                delete pReq;
                goto restart;
            }
            pReq->Complete(ERR_TIMEOUT);
            ASYNCRESULT copy = *pReq->GetAsyncResult();
            lock.Leave();
            SignalAsyncComplete(copy);
            lock.Enter();
            goto restart;  // the lists may have changed meanwhile; completed requests are passed over
        }
    }
}

// ---- sending ----

namespace {

// Offers the unsent rest of a block; false when the driver took less than offered or failed.
bool SendPiece(cGateway *pGw, COMMDRVITF *pItf, const RTS_UI8 *pBase, RTS_UI32 size, RTS_UI32 *pdwDone,
               cReqMessage *pMsg, cRequest *pReq, RTS_RESULT *pResult)
{
    // With 100 bytes of which 40 are done, 60 are offered. If the driver takes 25, the counter
    // goes to 65 and the function returns false with ERR_OK in *pResult; the next call offers the
    // remaining 35.
    PROTOCOL_DATA_UNIT pdu;
    pdu.pData = const_cast<RTS_UI8 *>(pBase) + *pdwDone;
    pdu.ulCount = size - *pdwDone;
    RTS_UI32 sent = 0;
    *pResult = pItf->pfSend(pGw->m_hConnHandle, pdu, &sent);
    if (*pResult != ERR_OK)
        return false;
    // The driver's count is limited to what was offered. A counter beyond size would make the
    // unsigned rest wrap on the next call.
    if (sent > pdu.ulCount)
        sent = pdu.ulCount;
    if (sent > 0) {
        *pdwDone += sent;
        pGw->m_dwLastSendTimestamp = NowMs();
        if (pReq != nullptr)
            pReq->UpdateStatus(GW_STATUS_SENDING, pMsg->GetBytesTransmitted(), pMsg->GetTotalBytes());
    }
    return sent == pdu.ulCount;
}

// The request that owns a message, if it still waits for its answer on this gateway.
cRequest *OwnerOf(RTS_UI32 id, RTS_HANDLE hGateway)
{
    // Null also covers keep-alive, cancelled and ended requests. Their message still goes out
    // whole, since a half-sent one would upset the byte stream, but no status is updated.
    cRequest *pReq = s_RequestList.GetRequest(id);
    if (pReq == nullptr || pReq->GetGatewayHandle() != hGateway || pReq->IsComplete())
        return nullptr;
    return pReq;
}

} // namespace

// The caller must hold the lock. At most one message is finished per call, and ERR_OK is also
// returned when the driver took only a part; the counters in the message let the next call
// continue there.
RTS_RESULT SendChecked(cGateway *pGw)
{
    if (pGw->m_pReqMessage == nullptr) {
        // An idle gateway gets a keep-alive only once the handshake is done and more than
        // GW_KEEPALIVE_MS have passed since the last send.
        if (pGw->m_ConnectionState != cGateway::CS_CONNECTED ||
            NowMs() - pGw->m_dwLastSendTimestamp <= GW_KEEPALIVE_MS)
            return ERR_OK;
        cReqMessage *pKeepalive = new cReqMessage(s_RequestList.GetUnusedRequestId(), 1, 16);
        pKeepalive->SetOwnBuffer(0);
        pGw->m_pReqMessage = pKeepalive;
    }
    cReqMessage *pMsg = pGw->m_pReqMessage;
    COMMDRVITF *pItf = s_CommDrvList[(RTS_UINTPTR)pGw->GetCommDriverHandle()]->GetItf();
    cRequest *pReq = OwnerOf(pMsg->m_reqHeader.dwRequestId, pGw->GetHandle());
    RTS_RESULT r = ERR_OK;
    // The content must not start before the whole header is out, so a partly taken header ends the
    // call here.
    if (pMsg->m_dwHeaderSent < GW_HEADER_SIZE &&
        !SendPiece(pGw, pItf, reinterpret_cast<const RTS_UI8 *>(&pMsg->m_reqHeader), GW_HEADER_SIZE,
                   &pMsg->m_dwHeaderSent, pMsg, pReq, &r))
        return r;
    if (pMsg->m_dwBufferSent < pMsg->m_reqHeader.dwContentSize &&
        !SendPiece(pGw, pItf, pMsg->m_pBuffer, pMsg->m_reqHeader.dwContentSize, &pMsg->m_dwBufferSent, pMsg, pReq,
                   &r))
        return r;
    if (pReq != nullptr) {
        // The sending counters are replaced by a total of -1 until received content or a progress
        // reply brings new numbers.
        pReq->UpdateStatus(GW_STATUS_SENT, 0, 0, -1);
        pReq->SetMessageSent();
    }
    cRequest *pNext = s_RequestList.FindNextUnsentRequestAfter(pMsg->m_reqHeader.dwRequestId, pGw->GetHandle());
    cReqMessage *pNextMsg = nullptr;
    if (pNext != nullptr) {
        try {
            // The next message is built before the finished one is deleted. After a memory
            // failure, the retry finds header and content fully sent, skips both pieces and sends
            // nothing twice.
            pNextMsg = pNext->CreateReqMessage();
        } catch (const cMemoryException &) {
            return ERR_OK;  // the finished message stays, so the next call comes back here
        }
    }
    pGw->m_pReqMessage = pNextMsg;
    delete pMsg;
    return ERR_OK;
}

// ---- receiving ----

RTS_RESULT ReceiveChecked(cGateway *pGw)
{
    // The caller must hold the lock. ERR_OK means that a complete reply waits in m_pReplyMessage
    // for MessageReceived, ERR_PENDING that more has to come; ReceivePass drops the gateway on
    // other results.
    if (pGw->m_pReplyMessage == nullptr)
        pGw->m_pReplyMessage = new cReplyMessage();
    cReplyMessage *pReply = pGw->m_pReplyMessage;
    COMMDRVITF *pItf = s_CommDrvList[(RTS_UINTPTR)pGw->GetCommDriverHandle()]->GetItf();
    if (pReply->m_dwHeaderReceived < GW_HEADER_SIZE) {
        // The header may arrive in pieces, so only its missing part is requested. ulCount goes in
        // as 0 and is read back as the number of bytes delivered.
        RTS_UI32 wanted = GW_HEADER_SIZE - pReply->m_dwHeaderReceived;
        PROTOCOL_DATA_UNIT pdu;
        pdu.pData = reinterpret_cast<RTS_UI8 *>(&pReply->m_replyHeader) + pReply->m_dwHeaderReceived;
        pdu.ulCount = 0;
        RTS_RESULT r = pItf->pfReceive(pGw->m_hConnHandle, &pdu, wanted);
        if (r != ERR_OK)
            return r;
        RTS_UI32 got = pdu.ulCount < wanted ? pdu.ulCount : wanted;
        pReply->m_dwHeaderReceived += got;
        if (got > 0)
            pGw->m_dwLastReceiveTimestamp = NowMs();
        if (got < wanted)
            return ERR_PENDING;
    }
    // The content is allocated with the announced size: a peer must not choose it freely.
    const GWREPLYHEADER &h = pReply->m_replyHeader;
    if (h.dwMagicNumber != GW_MAGIC || h.dwContentSize > pGw->m_dwMaxContent) {
        // The refused reply stays in place with a complete header, so a later call fails at this
        // same test; the flag keeps the log to one entry.
        if (!pReply->m_bRefused)
            LogError(LOG_ERROR, "ZADezezu: Refused reply from gateway 0x%lx: magic 0x%08lX, content size %lu, limit %lu",
                     (unsigned long)(RTS_UINTPTR)pGw->GetHandle(), (unsigned long)h.dwMagicNumber,
                     (unsigned long)h.dwContentSize, (unsigned long)pGw->m_dwMaxContent);
        pReply->m_bRefused = true;
        return ERR_ZADEZEZU_REPLY_SIZE;
    }
    cRequest *pReq = OwnerOf(h.dwRequestId, pGw->GetHandle());
    RTS_UI32 remaining = h.dwContentSize - pReply->m_dwBufferReceived;
    // Reached for a reply without content and for one completed earlier but not yet collected. The
    // driver is not asked, so bytes of the following reply are not read into this one.
    if (remaining == 0)
        return ERR_OK;
    if (pReply->m_pBuffer == nullptr) {
        try {
            pReply->m_pBuffer = static_cast<RTS_UI8 *>(Allocate(h.dwContentSize));
        } catch (const cMemoryException &) {
            return ERR_PENDING;  // tried again on the next call
        }
    }
    PROTOCOL_DATA_UNIT pdu;
    pdu.pData = pReply->m_pBuffer + pReply->m_dwBufferReceived;
    pdu.ulCount = 0;
    RTS_RESULT r = pItf->pfReceive(pGw->m_hConnHandle, &pdu, remaining);
    if (r != ERR_OK)
        return r;
    // Limited to the space left in the buffer, so the received counter cannot pass the announced
    // size.
    RTS_UI32 got = pdu.ulCount < remaining ? pdu.ulCount : remaining;
    if (got > 0) {
        pReply->m_dwBufferReceived += got;
        pGw->m_dwLastReceiveTimestamp = NowMs();
        if (pReq != nullptr)
            pReq->UpdateStatus(GW_STATUS_RECEIVING, pReply->GetBytesTransmitted(), pReply->GetTotalBytes());
    }
    return got < remaining ? ERR_PENDING : ERR_OK;
}

// ---- the communication cycle ----

namespace {

// One pass over the gateways: the handle of the first with a complete reply, or null. Drops
// the gateways whose driver failed, and 2.0 gateways silent beyond their time-out.
RTS_HANDLE ReceivePass()
{
    cLock lock;
restart:
    for (cGateway *pGw = s_GatewayList.GetFirst(); pGw != nullptr; pGw = pGw->m_pNext) {
        // The driver is still connecting, so there is no connection to read from yet.
        if (pGw->m_ConnectionState == cGateway::CS_CONNECTING)
            continue;
        RTS_RESULT r = ReceiveChecked(pGw);
        if (r == ERR_OK)
            return pGw->GetHandle();
        if (r == ERR_PENDING) {
            RTS_UI32 now = NowMs();
            if (pGw->GetVersion() > GW_OLDER_VERSION_MAX && now - pGw->m_dwLastReceiveTimestamp > pGw->m_dwGwInactivityTimeout) {
                LogError(LOG_ERROR, "ZADezezu: Gateway timed out: CurrentTime:%d, Lastime:%d, Timeout:%d", (int)now,
                         (int)pGw->m_dwLastReceiveTimestamp, (int)pGw->m_dwGwInactivityTimeout);
                // The gateway is gone after this and the lock may have been open for callbacks, so
                // the walk cannot go on from pGw and starts again.
                s_GatewayList.DeleteGateway(pGw->GetHandle(), ERR_ZADEZEZU_GATEWAY_INACTIVE);
                goto restart;
            }
            continue;
        }
        // The driver's own error becomes the result of the requests still open on this gateway.
        s_GatewayList.DeleteGateway(pGw->GetHandle(), r);
        goto restart;
    }
    return nullptr;
}

} // namespace

extern "C" void ZADezezuCommCycleHook(void)
{
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        return;
    (void)ApiGuard(__FILE__, __LINE__, [] {
        {
            // Sending comes first, then receiving, then expiry, so that replies read in this cycle
            // refresh the timestamps before requests are judged silent. Send results are ignored
            // here; ReceivePass decides whether a gateway is dropped.
            cLock lock;
            for (cGateway *pGw = s_GatewayList.GetFirst(); pGw != nullptr; pGw = pGw->m_pNext)
                if (pGw->m_ConnectionState != cGateway::CS_CONNECTING)
                    (void)SendChecked(pGw);
        }
        // The lock is free between a pass and MessageReceived, which calls user code. Each pass
        // starts at the head again, and the loop ends when no gateway has a complete reply.
        for (RTS_HANDLE hGw = ReceivePass(); hGw != nullptr; hGw = ReceivePass())
            MessageReceived(hGw);
        ExpireSilentRequests();
        return (RTS_RESULT)ERR_OK;
    });
}

extern "C" RTS_RESULT ZADezezuConnectionReady(RTS_HANDLE hDriverHandle, RTS_HANDLE hConnHandle, RTS_I32 nAction)
{
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        return ERR_OK;
    (void)ApiGuard(__FILE__, __LINE__, [&] {
        // The handle, not the pointer, is carried out of the lock, since the gateway may be
        // dropped before MessageReceived takes the lock again.
        RTS_HANDLE hComplete = nullptr;
        {
            cLock lock;
            cGateway *pGw = s_GatewayList.GetGateway(hDriverHandle, hConnHandle);
            if (pGw == nullptr)
                return (RTS_RESULT)ERR_OK;
            if (nAction == COMMDRV_ACTION_SEND)
                (void)SendChecked(pGw);
            else if (nAction == COMMDRV_ACTION_RECEIVE && ReceiveChecked(pGw) == ERR_OK)
                hComplete = pGw->GetHandle();
        }
        if (hComplete != nullptr)
            MessageReceived(hComplete);
        return (RTS_RESULT)ERR_OK;
    });
    return ERR_OK;
}

// ---- reply dispatch ----

namespace {

// Owns one reply and deletes it at the end of its scope, whichever return is taken. Copying is
// barred because two holders would delete the same reply.
class cReplyHolder
{
public:
    explicit cReplyHolder(cReplyMessage *p) : m_p(p) {}
    ~cReplyHolder() { delete m_p; }
    cReplyHolder(const cReplyHolder &) = delete;
    cReplyHolder &operator=(const cReplyHolder &) = delete;
    cReplyMessage *get() const { return m_p; }
    void reset(cReplyMessage *p)
    {
        delete m_p;
        m_p = p;
    }

private:
    cReplyMessage *m_p;
};

// A final or partial reply to the connect's two steps and to the requests of a connected
// gateway; lock held.
void DispatchReply(cGateway *pGw, cReplyMessage *pReply, cRequest *pReq, RESOLVECALLBACKINFO *pInfo)
{
    const GWREPLYHEADER &h = pReply->m_replyHeader;
    // Kept apart from pGw because DeleteGateway destroys the gateway. It may also leave the lock,
    // so the branches that call it return at once without using pGw or pReq again.
    RTS_HANDLE hGateway = pGw->GetHandle();
    switch (pGw->m_ConnectionState) {
    case cGateway::CS_VERSION: {
        if (pReq->GetType() != cRequest::T_CONNECT)
            return;
        if (h.opt.wResult != 0) {
            s_GatewayList.DeleteGateway(hGateway, h.opt.wResult);
            return;
        }
        // The size is tested before the four version bytes are read below.
        if (h.dwContentSize != 4) {
            s_GatewayList.DeleteGateway(hGateway, ERR_ZADEZEZU_REPLY_SIZE);
            return;
        }
        // The bytes 02 00 00 00 give version 2.0, which is accepted; 01 00 05 00 give 1.5, which
        // drops the gateway with ERR_ZADEZEZU_VERSION.
        RTS_UI16 wMajor = GwLe16(pReply->m_pBuffer);
        RTS_UI16 wMinor = GwLe16(pReply->m_pBuffer + 2);
        bool known = (wMajor == 0 && wMinor == 5) || (wMajor == 1 && wMinor == 0) || (wMajor == 2 && wMinor == 0);
        if (!known) {
            s_GatewayList.DeleteGateway(hGateway, ERR_ZADEZEZU_VERSION);
            return;
        }
        // Allocated before the version and state change, so an exception leaves the gateway in
        // CS_VERSION. SetReqMessage then frees the version request.
        cReqMessage *pSecondStep = new cReqMessage(h.dwRequestId, 1, 2);
        pGw->SetVersion(wMajor, wMinor);
        pGw->m_ConnectionState = cGateway::CS_AUTH;
        pGw->SetReqMessage(pSecondStep);
        return;
    }
    case cGateway::CS_AUTH:
        if (pReq->GetType() != cRequest::T_CONNECT)
            return;
        // A refused second step leaves the gateway unusable: it is dropped with the result.
        if (h.opt.wResult != 0) {
            s_GatewayList.DeleteGateway(hGateway, h.opt.wResult);
            return;
        }
        pGw->m_ConnectionState = cGateway::CS_CONNECTED;
        static_cast<cConnectToGWReq *>(pReq)->SetGatewayHandle(hGateway);
        // Wakes the connect's End. The callback follows from MessageReceived, once the lock is
        // left.
        pReq->Complete(ERR_OK);
        return;
    case cGateway::CS_CONNECTED:
        // Resolve replies only fill in pInfo where node callbacks are due; MessageReceived makes
        // those calls later, without the lock.
        if (IsResolveType(pReq->GetType()))
            (void)HandleResolveReplyChecked(pReply, pReq, pInfo);
        else
            (void)HandleReplyChecked(pReply, pReq);
        return;
    default:
        return;
    }
}

} // namespace

RTS_RESULT HandleReplyChecked(cReplyMessage *pReply, cRequest *pReq)
{
    switch (pReq->GetType()) {
    case cRequest::T_OPENCHANNEL:
        static_cast<cOpenChannelReq *>(pReq)->HandleReply(pReply);
        return ERR_OK;
    case cRequest::T_CLOSECHANNEL:
        static_cast<cCloseChannelReq *>(pReq)->HandleReply(pReply);
        return ERR_OK;
    case cRequest::T_SENDREQUEST:
        static_cast<cSendReq *>(pReq)->HandleReply(pReply);
        return ERR_OK;
    case cRequest::T_NSADJUSTRESOLVETIMEOUT:
        // A partial reply leaves the adjust request open. The final one frees it, so pReq must not
        // be used after this function returns.
        if (pReply->m_replyHeader.wReplyType == GW_REPLY_FINAL) {
            s_RequestList.RemoveRequest(pReq);
            delete pReq;
            return 56;
        }
        return ERR_OK;
    default:
        LogError(LOG_ERROR, "%s(%d): Unknown request type in HandleReplyChecked.\n", __FILE__, __LINE__);
        // Completed with an error so that an End for this request does not wait for good.
        pReq->Complete(ERR_FAILED);
        return ERR_OK;
    }
}

namespace {

// Walks the node records of a resolve reply, outside the lock.
void CallResolveWalker(cReplyMessage *pReply, const RESOLVECALLBACKINFO &info)
{
    // The type comes from info and not from the request, which may be freed while the lock is
    // open.
    switch (info.RequestType) {
    case cRequest::T_NSRESOLVEALL:
        CallResolveAllCallbacks(pReply, info.ui32GatewayVersion, info.dwUser, info.pfCallback, info.pfCallback2,
                                info.pfCallback3);
        break;
    case cRequest::T_NSRESOLVENAME:
        CallResolveNameCallbacks(pReply, info.ui32GatewayVersion, info.dwUser, info.pfCallback, info.pfCallback2,
                                 info.pfCallback3);
        break;
    default:
        CallResolveAddrAndBlkAddrCallbacks(pReply, info.ui32GatewayVersion, info.dwUser, info.pfCallback,
                                           info.pfCallback2, info.pfCallback3);
        break;
    }
}

} // namespace

// Call without the lock. Takes a finished reply off its gateway, checks that it belongs to a
// waiting request there, dispatches it under the lock, and runs node callbacks and the completion
// callback after leaving it.
void MessageReceived(RTS_HANDLE hGateway)
{
    ASYNCRESULT copy;
    bool signal = false;
    RESOLVECALLBACKINFO info;
    std::memset(&info, 0, sizeof info);
    cReplyHolder reply(nullptr);  // freed after the node callbacks, outside the lock
    RTS_UI32 id = 0;
    {
        cLock lock;
        cGateway *pGw = s_GatewayList.GetGateway(hGateway);
        if (pGw == nullptr || pGw->m_pReplyMessage == nullptr || !pGw->m_pReplyMessage->IsComplete())
            return;
        // Detached under the lock, so another thread finds no reply to handle twice and the
        // gateway can begin the next one.
        reply.reset(pGw->m_pReplyMessage);
        pGw->m_pReplyMessage = nullptr;
        const GWREPLYHEADER &h = reply.get()->m_replyHeader;
        if (h.wReplyType == GW_REPLY_NOTIFICATION)
            return;
        id = h.dwRequestId;
        cRequest *pReq = s_RequestList.GetRequest(id);
        if (pReq == nullptr) {
            LogError(LOG_ERROR, "Received reply for unknown request id %d)", (int)id);
            return;
        }
        // Ids are unique per component, not per gateway: a reply only counts on its own
        // gateway, and only while its request waits for one.
        if (pReq->GetGatewayHandle() != hGateway) {
            LogError(LOG_ERROR, "Received reply for request id %d from another gateway", (int)id);
            return;
        }
        if (pReq->IsComplete()) {
            LogError(LOG_ERROR, "Received reply for completed request id %d", (int)id);
            return;
        }
        if (h.wReplyType == GW_REPLY_PROGRESS) {
            // Reads items complete at offset 0, the total at 4, the status at 8 and the scaling at
            // 10, little-endian. Content starting 0A 00 00 00 64 00 00 00 reports 10 of 100 items.
            // Shorter content is ignored, and the request stays open.
            if (h.dwContentSize >= 12) {
                const RTS_UI8 *p = reply.get()->m_pBuffer;
                pReq->UpdateStatus(GwLe16(p + 8), p[10], (RTS_I32)GwLe32(p), (RTS_I32)GwLe32(p + 4));
            }
            return;
        }
        if (h.wReplyType != GW_REPLY_FINAL && h.wReplyType != GW_REPLY_PARTIAL)
            return;
        DispatchReply(pGw, reply.get(), pReq, &info);
        // The dispatch may have dropped the gateway (leaving the lock) or destroyed the request.
        pReq = s_RequestList.GetRequest(id);
        // If the gateway was dropped, CompleteRequestsOf has already called the callback, so no
        // second signal may follow. The request is looked up by id because the old pointer may be
        // dangling.
        if (pReq != nullptr && pReq->IsComplete() && pReq->GetGatewayHandle() == hGateway &&
            s_GatewayList.GetGateway(hGateway) != nullptr) {
            copy = *pReq->GetAsyncResult();
            signal = true;
        }
    }
    if (info.bCallCallback) {
        CallResolveWalker(reply.get(), info);
        // If bSetResult is clear, the request stays open after the node callbacks.
        if (info.bSetResult) {
            cLock lock;
            cRequest *pReq = s_RequestList.GetRequest(id);
            // Gone, or completed meanwhile by a drop: nothing more to say.
            if (pReq != nullptr && pReq->GetGatewayHandle() == hGateway && !pReq->IsComplete()) {
                pReq->Complete(info.Result);
                copy = *pReq->GetAsyncResult();
                signal = true;
            }
        }
    }
    if (signal)
        SignalAsyncComplete(copy);
}

extern "C" RTS_RESULT ZADezezuGetRequestStatus(ASYNCRESULT *pAsyncRes, RTS_UI16 *pwStatus, RTS_UI8 *pbyScaling,
                                               RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems)
{
    if (pAsyncRes == nullptr || pwStatus == nullptr || pbyScaling == nullptr || pnItemsComplete == nullptr ||
        pnTotalItems == nullptr)
        return ERR_PARAMETER;
    return ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        // Reading the status neither ends nor changes the request, so it can be polled between
        // Begin and End.
        cRequest *pReq = s_RequestList.GetRequest(pAsyncRes->ulRequestId);
        if (pReq == nullptr) {
            *pwStatus = 0;
            *pnItemsComplete = 0;
            *pnTotalItems = -1;
            return (RTS_RESULT)ERR_PARAMETER;
        }
        pReq->GetStatus(pwStatus, pbyScaling, pnItemsComplete, pnTotalItems);
        return (RTS_RESULT)ERR_OK;
    });
}

extern "C" RTS_RESULT ZADezezuCancelRequest(ASYNCRESULT *pAsyncRes)
{
    if (pAsyncRes == nullptr)
        return ERR_PARAMETER;
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        return ERR_NOTINITIALIZED;
    ASYNCRESULT copy;
    bool signal = false;
    RTS_RESULT r = ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        cRequest *pReq = s_RequestList.GetRequest(pAsyncRes->ulRequestId);
        // An adjust request has no End to wake; it goes with its reply or its gateway.
        if (pReq == nullptr || pReq->GetType() == cRequest::T_NSADJUSTRESOLVETIMEOUT)
            return (RTS_RESULT)ERR_PARAMETER;
        // Cancelling a request that is already complete returns ERR_OK, but keeps its result and
        // does not signal again.
        if (!pReq->IsComplete()) {
            // Its End frees it; a reply for its id then finds no request and is dropped.
            pReq->Complete(ERR_TIMEOUT);
            copy = *pReq->GetAsyncResult();
            signal = true;
        }
        return (RTS_RESULT)ERR_OK;
    });
    if (signal)
        SignalAsyncComplete(copy);
    return r;
}

// ---- the Begin/End halves ----

RTS_RESULT BeginRequestChecked(cRequest *pReq, ASYNCRESULT *pAsyncRes, bool bDropOnMessageFailure)
{
    // The caller must hold the lock and hands over pReq: it is deleted here when the gateway is
    // unknown or the request cannot be listed.
    cGateway *pGw = s_GatewayList.GetGateway(pReq->GetGatewayHandle());
    if (pGw == nullptr) {
        delete pReq;
        throw cResultException(ERR_ZADEZEZU_UNKNOWN_GATEWAY);
    }
    try {
        s_RequestList.AddRequest(pReq);
    } catch (...) {
        delete pReq;
        throw;
    }
    *pAsyncRes = *pReq->GetAsyncResult();
    // If another message is in flight, the request just waits in the list; SendChecked builds its
    // message when its turn comes.
    if (pGw->m_pReqMessage == nullptr) {
        try {
            pGw->m_pReqMessage = pReq->CreateReqMessage();
        } catch (...) {
            // With the flag clear, the request stays listed and its id remains valid in
            // *pAsyncRes, although the exception goes on to the caller.
            if (bDropOnMessageFailure) {
                s_RequestList.RemoveRequest(pReq);
                delete pReq;
            }
            throw;
        }
        (void)SendChecked(pGw);
    }
    return ERR_PENDING;
}

RTS_RESULT EndRequest(ASYNCRESULT *pAsyncRes, cRequest::REQUESTTYPE type,
                      RTS_RESULT (*pfOutputs)(cRequest *pReq, void *pUser), void *pUser, bool *pbPastWait,
                      RTS_HANDLE *phGateway)
{
    // Tells the caller how far the End came: false if it returned before or during the wait, true
    // once the wait is over, whatever the result.
    if (pbPastWait != nullptr)
        *pbPastWait = false;
    if (pAsyncRes == nullptr)
        return ERR_PARAMETER;
    RTS_HANDLE hEvent = RTS_INVALID_HANDLE;
    bool complete = false;
    {
        // This first lookup only fetches the event. The lock must be left before waiting, because
        // completing the request needs it.
        cLock lock;
        cRequest *pReq = s_RequestList.GetRequest(pAsyncRes->ulRequestId);
        if (pReq == nullptr || pReq->GetType() != type)
            return ERR_PARAMETER;
        complete = pReq->IsComplete();
        hEvent = pReq->GetAsyncResult()->hEvent;
    }
    // The event is only deleted by this End, so it is still valid outside the lock.
    if (!complete && SysEventWait(hEvent, -1) != ERR_OK)
        return ERR_FAILED;
    if (pbPastWait != nullptr)
        *pbPastWait = true;
    cLock lock;
    // Looked up again, since another End with the same id may have freed the request during the
    // wait.
    cRequest *pReq = s_RequestList.GetRequest(pAsyncRes->ulRequestId);
    if (pReq == nullptr || pReq->GetType() != type)
        return ERR_FAILED;
    RTS_RESULT nResult = pReq->GetResult();
    if (nResult == ERR_OK && pfOutputs != nullptr) {
        // If fetching the outputs fails, the request stays listed and complete, so the End can be
        // repeated and will not wait.
        RTS_RESULT nOutputs = pfOutputs(pReq, pUser);
        if (nOutputs != ERR_OK)
            return nOutputs;
    }
    if (phGateway != nullptr)
        *phGateway = pReq->GetGatewayHandle();
    // Removal deletes the event and must come before the delete, because it reads the request's
    // links; the result was saved above.
    s_RequestList.RemoveRequest(pReq);
    delete pReq;
    return nResult;
}
