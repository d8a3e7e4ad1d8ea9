// ZaDezezuChannel.cpp: opening, closing and sending on channels through a gateway (service
// group 3). The client keeps no channel table: the handle comes from the open reply.
#include "ZaDezezuInternal.h"

#include <cstring>

namespace {

// The gateway's channel handles are 32 bits wide.
RTS_UI32 ChannelBits(RTS_HANDLE hChannel)
{
    return (RTS_UI32)(RTS_UINTPTR)hChannel;
}

// Characters of a name that must end within its field; -1 when it does not.
int BoundedNameLength(const RTS_WCHAR *pwsz, int nField)
{
    for (int i = 0; i < nField; ++i)
        if (pwsz[i] == 0)
            return i;
    return -1;
}

} // namespace

// ---- open ----

cOpenChannelReq::cOpenChannelReq(const PEERADDRESS &addrTo, const CHANNELQOS *pQos, cGateway *pGateway,
                                 const ASYNCRESULT &asyncResult)
    : cRequest(T_OPENCHANNEL, pGateway->GetHandle(), asyncResult)
{
    // The name is read only within its field; one that does not end there is refused rather
    // than read on into the caller's memory.
    int nName = BoundedNameLength(pQos->wszName, ZADEZEZU_MAX_CHANNEL_NAME);
    if (nName < 0 || addrTo.nLength > ROUTER_MAX_ADDR_COMPONENTS || (addrTo.nLength > 0 && addrTo.pAddress == nullptr))
        throw cParameterException();
    RTS_UI8 *p = static_cast<RTS_UI8 *>(Allocate(GW_OPEN_PKG_SIZE));
    GwPutLe16(p, (RTS_UI32)addrTo.type);
    GwPutLe16(p + 2, (RTS_UI32)addrTo.nAddrOffset);
    GwPutLe16(p + 4, addrTo.nLength);
    for (RTS_UI32 i = 0; i < addrTo.nLength; ++i) {
        p[6 + 2 * i] = addrTo.pAddress[i].b[0];
        p[7 + 2 * i] = addrTo.pAddress[i].b[1];
    }
    GwPutLe32(p + 36, pQos->dwCommBuffer);
    for (int i = 0; i < nName; ++i)
        GwPutLe16(p + 40 + 2 * i, pQos->wszName[i]);
    m_pReqPkg = p;
    // Replies on this gateway may now carry up to this buffer.
    pGateway->NoteCommBuffer(pQos->dwCommBuffer);
}

cOpenChannelReq::~cOpenChannelReq()
{
    Free(m_pReqPkg);
}

cReqMessage *cOpenChannelReq::CreateReqMessage()
{
    cReqMessage *pMsg = new cReqMessage(GetRequestId(), 3, 1);
    if (m_pReqPkg == nullptr) {
        // Built once already and lost with a message that was not sent: build it again.
        delete pMsg;
        throw cException();
    }
    pMsg->m_pBuffer = m_pReqPkg;
    pMsg->m_reqHeader.dwContentSize = m_ulPkgSize;
    pMsg->SetOwnBuffer(1);
    m_pReqPkg = nullptr;
    return pMsg;
}

void cOpenChannelReq::SetResult(RTS_RESULT nResult, RTS_UI32 dwCommBufferSize, RTS_UI32 dwChannelHandle,
                                RTS_BOOL bBigEndian)
{
    m_dwCommBufferSize = dwCommBufferSize;
    m_hChannel = (RTS_HANDLE)(RTS_UINTPTR)dwChannelHandle;
    m_bBigEndian = bBigEndian;
    Complete(nResult);
}

void cOpenChannelReq::HandleReply(const cReplyMessage *pReply)
{
    const GWREPLYHEADER &h = pReply->m_replyHeader;
    if (s_GatewayList.GetGateway(GetGatewayHandle()) == nullptr)
        Complete(ERR_FAILED);
    else if (h.opt.wResult != 0)
        Complete(h.opt.wResult);
    else if (h.dwContentSize != GW_OPEN_REPLY_SIZE)
        Complete(ERR_ZADEZEZU_REPLY_SIZE);
    else
        SetResult(ERR_OK, GwLe32(pReply->m_pBuffer + 4), GwLe32(pReply->m_pBuffer), pReply->m_pBuffer[8] != 0);
}

// ---- close ----

cCloseChannelReq::cCloseChannelReq(RTS_HANDLE hChannel, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : cRequest(T_CLOSECHANNEL, hGateway, asyncResult), m_hChannel(hChannel)
{
}

cReqMessage *cCloseChannelReq::CreateReqMessage()
{
    cReqMessage *pMsg = new cReqMessage(GetRequestId(), 3, 2);
    try {
        GwPutLe32(pMsg->AllocContent(4), ChannelBits(m_hChannel));
    } catch (...) {
        delete pMsg;
        throw;
    }
    return pMsg;
}

// ---- send ----

cSendReq::cSendReq(PROTOCOL_DATA_UNIT pduSend, RTS_HANDLE hChannel, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : cRequest(T_SENDREQUEST, hGateway, asyncResult), m_pduSend(pduSend), m_pduResult{nullptr, 0}, m_hChannel(hChannel)
{
}

cSendReq::~cSendReq()
{
    Free(m_pduResult.pData);
}

cReqMessage *cSendReq::CreateReqMessage()
{
    cReqMessage *pMsg = new cReqMessage(GetRequestId(), 3, 3);
    try {
        RTS_UI8 *p = pMsg->AllocContent(m_pduSend.ulCount + 8);
        GwPutLe32(p, ChannelBits(m_hChannel));
        GwPutLe32(p + 4, m_pduSend.ulCount);
        if (m_pduSend.ulCount > 0)
            std::memcpy(p + 8, m_pduSend.pData, m_pduSend.ulCount);
    } catch (...) {
        delete pMsg;
        throw;
    }
    return pMsg;
}

void cSendReq::SetResult(RTS_RESULT nResult, const RTS_UI8 *pData, RTS_UI32 dwDataSize)
{
    if (dwDataSize > 0) {
        try {
            m_pduResult.pData = static_cast<RTS_UI8 *>(Allocate(dwDataSize));
        } catch (const cMemoryException &) {
            Complete(ERR_NOBUFFER);
            return;
        }
        std::memcpy(m_pduResult.pData, pData, dwDataSize);
    }
    m_pduResult.ulCount = dwDataSize;
    Complete(nResult);
}

void cSendReq::HandleReply(const cReplyMessage *pReply)
{
    const GWREPLYHEADER &h = pReply->m_replyHeader;
    if (h.opt.wResult != 0)
        Complete(h.opt.wResult);
    else
        SetResult(ERR_OK, pReply->m_pBuffer, h.dwContentSize);
}

RTS_RESULT cSendReq::GetData(RTS_UI8 *pBuffer, RTS_UI32 *pdwBufferSize) const
{
    if (!IsComplete())
        return ERR_FAILED;
    if (*pdwBufferSize < m_pduResult.ulCount) {
        *pdwBufferSize = m_pduResult.ulCount;
        return ERR_BUFFERSIZE;
    }
    *pdwBufferSize = m_pduResult.ulCount;
    if (m_pduResult.ulCount > 0)
        std::memcpy(pBuffer, m_pduResult.pData, m_pduResult.ulCount);
    return ERR_OK;
}

// ---- exported ----

namespace {

struct OpenOutputs
{
    RTS_HANDLE *phChannel;
    RTS_UI32 *pdwCommBufferSize;
    RTS_UI8 *pbBigEndianTarget;
};

RTS_RESULT CopyOpenOutputs(cRequest *pReq, void *pUser)
{
    const cOpenChannelReq *pOpen = static_cast<cOpenChannelReq *>(pReq);
    const OpenOutputs *pOut = static_cast<OpenOutputs *>(pUser);
    if (pOut->phChannel != nullptr)
        *pOut->phChannel = pOpen->GetChannelHandle();
    if (pOut->pdwCommBufferSize != nullptr)
        *pOut->pdwCommBufferSize = pOpen->GetCommBufferSize();
    if (pOut->pbBigEndianTarget != nullptr)
        *pOut->pbBigEndianTarget = pOpen->IsBigEndianTarget() ? 1 : 0;
    return ERR_OK;
}

RTS_RESULT CopySendOutputs(cRequest *pReq, void *pUser)
{
    PROTOCOL_DATA_UNIT *pResp = static_cast<PROTOCOL_DATA_UNIT *>(pUser);
    return static_cast<cSendReq *>(pReq)->GetData(pResp->pData, &pResp->ulCount);
}

} // namespace

extern "C" RTS_RESULT ZADezezuEndOpenChannel(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phChannel,
                                             RTS_UI32 *pdwCommBufferSize, RTS_UI8 *pbBigEndianTarget)
{
    OpenOutputs out{phChannel, pdwCommBufferSize, pbBigEndianTarget};
    bool pastWait = false;
    RTS_RESULT r = ApiGuard(__FILE__, __LINE__, [&] {
        return EndRequest(pAsyncRes, cRequest::T_OPENCHANNEL, CopyOpenOutputs, &out, &pastWait);
    });
    if (pastWait)
        LogAdd(nullptr, CMPID_CmpZaDezezu, LOG_DEBUG, 0, 0,
               "EndOpenChannel: pAsyncRes->ulRequestId=0x%lx, hChannel=0x%p, nResult=%d",
               (unsigned long)pAsyncRes->ulRequestId, phChannel != nullptr ? *phChannel : nullptr, (int)r);
    return r;
}

extern "C" RTS_RESULT ZADezezuBeginOpenChannel2(RTS_HANDLE hGateway, PEERADDRESS addrTo, CHANNELQOS qosChannel,
                                                RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize,
                                                RTS_UI8 *pbBigEndianTarget, ASYNCRESULT *pAsyncRes)
{
    if (pAsyncRes == nullptr) {
        ASYNCRESULT local;
        std::memset(&local, 0, sizeof local);
        RTS_RESULT r = ZADezezuBeginOpenChannel2(hGateway, addrTo, qosChannel, phChannel, pdwCommBufferSize,
                                                 pbBigEndianTarget, &local);
        if (r != ERR_PENDING)
            return r;
        return ZADezezuEndOpenChannel(&local, phChannel, pdwCommBufferSize, pbBigEndianTarget);
    }
    RTS_RESULT r = ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        cGateway *pGw = s_GatewayList.GetGateway(hGateway);
        if (pGw == nullptr)
            return (RTS_RESULT)ERR_ZADEZEZU_UNKNOWN_GATEWAY;
        return BeginRequestChecked(new cOpenChannelReq(addrTo, &qosChannel, pGw, *pAsyncRes), pAsyncRes);
    });
    LogAdd(nullptr, CMPID_CmpZaDezezu, LOG_DEBUG, 0, 0,
           "BeginOpenChannel: pAsyncRes->ulRequestId=0x%lx, hGateway=0x%p, nResult=%d",
           (unsigned long)pAsyncRes->ulRequestId, hGateway, (int)r);
    return r;
}

extern "C" RTS_RESULT ZADezezuBeginOpenChannel(RTS_HANDLE hGateway, NODEADDRESS_OLD addrTo, CHANNELQOS qosChannel,
                                               RTS_HANDLE *phChannel, RTS_UI32 *pdwCommBufferSize,
                                               RTS_UI8 *pbBigEndianTarget, ASYNCRESULT *pAsyncRes)
{
    PEERADDRESS peer;
    peer.type = AT_ABSOLUTE;
    peer.nAddrOffset = 0;
    peer.nLength = addrTo.nLength;
    peer.pAddress = addrTo.pAddress;
    return ZADezezuBeginOpenChannel2(hGateway, peer, qosChannel, phChannel, pdwCommBufferSize, pbBigEndianTarget,
                                     pAsyncRes);
}

extern "C" RTS_RESULT ZADezezuEndCloseChannel(ASYNCRESULT *pAsyncRes)
{
    bool pastWait = false;
    RTS_RESULT r = ApiGuard(__FILE__, __LINE__,
                            [&] { return EndRequest(pAsyncRes, cRequest::T_CLOSECHANNEL, nullptr, nullptr, &pastWait); });
    if (pastWait)
        LogAdd(nullptr, CMPID_CmpZaDezezu, LOG_DEBUG, 0, 0, "EndCloseChannel: pAsyncRes->ulRequestId=0x%lx, nResult=%d",
               (unsigned long)pAsyncRes->ulRequestId, (int)r);
    return r;
}

extern "C" RTS_RESULT ZADezezuBeginCloseChannel(RTS_HANDLE hGateway, RTS_HANDLE hChannel, ASYNCRESULT *pAsyncRes)
{
    if (pAsyncRes == nullptr) {
        ASYNCRESULT local;
        std::memset(&local, 0, sizeof local);
        RTS_RESULT r = ZADezezuBeginCloseChannel(hGateway, hChannel, &local);
        return r == ERR_PENDING ? ZADezezuEndCloseChannel(&local) : r;
    }
    RTS_RESULT r = ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        return BeginRequestChecked(new cCloseChannelReq(hChannel, hGateway, *pAsyncRes), pAsyncRes);
    });
    LogAdd(nullptr, CMPID_CmpZaDezezu, LOG_DEBUG, 0, 0,
           "BeginCloseChannel: pAsyncRes->ulRequestId=0x%lx, hGateway=0x%p, hChannel=0x%p, nResult=%d",
           (unsigned long)pAsyncRes->ulRequestId, hGateway, hChannel, (int)r);
    return r;
}

extern "C" RTS_RESULT ZADezezuEndSendRequest(ASYNCRESULT *pAsyncRes, PROTOCOL_DATA_UNIT *ppduResp)
{
    if (ppduResp == nullptr || (ppduResp->pData == nullptr && ppduResp->ulCount > 0))
        return ERR_PARAMETER;
    return ApiGuard(__FILE__, __LINE__,
                    [&] { return EndRequest(pAsyncRes, cRequest::T_SENDREQUEST, CopySendOutputs, ppduResp); });
}

extern "C" RTS_RESULT ZADezezuBeginSendRequest(RTS_HANDLE hGateway, RTS_HANDLE hChannel, PROTOCOL_DATA_UNIT pduReq,
                                               PROTOCOL_DATA_UNIT *ppduResp, ASYNCRESULT *pAsyncRes)
{
    // The content carries the size and the handle beside the data.
    if ((pduReq.pData == nullptr && pduReq.ulCount > 0) || pduReq.ulCount > 0xFFFFFFFFu - 8)
        return ERR_PARAMETER;
    if (pAsyncRes == nullptr) {
        if (ppduResp == nullptr || (ppduResp->pData == nullptr && ppduResp->ulCount > 0))
            return ERR_PARAMETER;
        ASYNCRESULT local;
        std::memset(&local, 0, sizeof local);
        RTS_RESULT r = ZADezezuBeginSendRequest(hGateway, hChannel, pduReq, ppduResp, &local);
        if (r != ERR_PENDING)
            return r;
        r = ZADezezuEndSendRequest(&local, ppduResp);
        if (r == ERR_BUFFERSIZE) {
            // Nobody could end it later.
            cLock lock;
            cRequest *pReq = s_RequestList.GetRequest(local.ulRequestId);
            if (pReq != nullptr) {
                s_RequestList.RemoveRequest(pReq);
                delete pReq;
            }
        }
        return r;
    }
    return ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        return BeginRequestChecked(new cSendReq(pduReq, hChannel, hGateway, *pAsyncRes), pAsyncRes);
    });
}
