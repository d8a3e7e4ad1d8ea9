// ZaDezezuResolve.cpp: name resolution through a gateway (service group 257): the four resolve
// kinds, their packages per gateway version, the time-out adjustment and the reply handling
// that hands node records to the unlocked part of the dispatch.
#include "ZaDezezuInternal.h"

#include <cstring>

bool IsResolveType(cRequest::REQUESTTYPE type)
{
    return type == cRequest::T_NSRESOLVEALL || type == cRequest::T_NSRESOLVENAME ||
           type == cRequest::T_NSRESOLVEBLKDRVADDR || type == cRequest::T_NSRESOLVEADDR;
}

cNSResolveReqBase::cNSResolveReqBase(REQUESTTYPE type, RTS_UI16 wSub, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                                     PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3, RTS_HANDLE hGateway,
                                     const ASYNCRESULT &asyncResult)
    : cRequest(type, hGateway, asyncResult), m_dwUser(dwUser), m_pfCallback(pf), m_pfCallback2(pf2),
      m_pfCallback3(pf3), m_wSub(wSub)
{
}

// The message owns a copy of the package: a request may complete and be ended (a drop, its
// time-out) while its message is still on the way out.
static cReqMessage *PackageMessage(RTS_UI32 id, RTS_UI16 wSub, const RTS_UI8 *pPkg, RTS_UI32 size)
{
    cReqMessage *pMsg = new cReqMessage(id, 257, wSub);
    try {
        std::memcpy(pMsg->AllocContent(size), pPkg, size);
    } catch (...) {
        delete pMsg;
        throw;
    }
    return pMsg;
}

cReqMessage *cNSResolveReqBase::CreateReqMessage()
{
    return PackageMessage(GetRequestId(), m_wSub, m_Pkg, m_ulSize);
}

cNSResolveAllReq::cNSResolveAllReq(RTS_UI32 dwTimeout, const ResolveCallbacks &cb, RTS_UI32 dwGwVersion,
                                   RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : cNSResolveReqBase(T_NSRESOLVEALL, 1, cb.dwUser, cb.pf, cb.pf2, cb.pf3, hGateway, asyncResult)
{
    if (dwGwVersion > GW_OLDER_VERSION_MAX) {
        GwPutLe32(m_Pkg + 4, dwTimeout);
        m_ulSize = 8;
    } else {
        m_ulSize = 1;
    }
}

cNSResolveNameReq::cNSResolveNameReq(const RTS_WCHAR *pwszNodeName, RTS_UI32 dwTimeout, RTS_BOOL bFinishWithFirstNode,
                                     const ResolveCallbacks &cb, RTS_UI32 dwGwVersion, RTS_HANDLE hGateway,
                                     const ASYNCRESULT &asyncResult)
    : cNSResolveReqBase(T_NSRESOLVENAME, 2, cb.dwUser, cb.pf, cb.pf2, cb.pf3, hGateway, asyncResult)
{
    RTS_SIZE n = pwszNodeName != nullptr ? CMUtlwstrlen(pwszNodeName) : 0;
    if (n > ZADEZEZU_MAX_RESOLVE_NAME)
        throw cParameterException();
    RTS_UI8 *pName = m_Pkg + 2;
    if (dwGwVersion > GW_OLDER_VERSION_MAX) {
        m_Pkg[1] = (RTS_UI8)bFinishWithFirstNode;
        GwPutLe32(m_Pkg + 4, dwTimeout);
        pName = m_Pkg + 8;
    }
    for (RTS_SIZE i = 0; i < n; ++i) {
        pName[2 * i] = (RTS_UI8)pwszNodeName[i];
        pName[2 * i + 1] = (RTS_UI8)(pwszNodeName[i] >> 8);
    }
    m_ulSize = (RTS_UI32)(pName - m_Pkg) + 2 * ((RTS_UI32)n + 1);
}

cNSResolveAddrReq::cNSResolveAddrReq(RTS_UI8 byComponents, const RTS_UI8 *pbyAddress, RTS_UI32 dwTimeout,
                                     const ResolveCallbacks &cb, RTS_UI32 dwGwVersion, RTS_HANDLE hGateway,
                                     const ASYNCRESULT &asyncResult)
    : cNSResolveReqBase(T_NSRESOLVEADDR, 3, cb.dwUser, cb.pf, cb.pf2, cb.pf3, hGateway, asyncResult)
{
    if (byComponents > ROUTER_MAX_ADDR_COMPONENTS)
        throw cParameterException();
    GwPutLe32(m_Pkg, byComponents);
    if (pbyAddress != nullptr)
        std::memcpy(m_Pkg + 4, pbyAddress, 2u * byComponents);
    if (dwGwVersion > GW_OLDER_VERSION_MAX) {
        GwPutLe32(m_Pkg + 36, dwTimeout);
        m_ulSize = 40;
    } else {
        m_ulSize = 34;
    }
}

cNSResolveBlkDrvAddrReq::cNSResolveBlkDrvAddrReq(RTS_UI8 byType, RTS_UI8 byFlags, RTS_UI8 byBits,
                                                 const RTS_UI8 *pbyAddress, RTS_UI32 dwTimeout,
                                                 const ResolveCallbacks &cb, RTS_UI32 dwGwVersion,
                                                 RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : cNSResolveReqBase(T_NSRESOLVEBLKDRVADDR, 5, cb.dwUser, cb.pf, cb.pf2, cb.pf3, hGateway, asyncResult)
{
    if (byBits > 64)
        throw cParameterException();
    m_Pkg[0] = byType;
    m_Pkg[1] = byFlags;
    m_Pkg[3] = byBits;
    if (pbyAddress != nullptr)
        std::memcpy(m_Pkg + 4, pbyAddress, (byBits + 7u) / 8u);
    if (dwGwVersion > GW_OLDER_VERSION_MAX) {
        GwPutLe32(m_Pkg + 12, dwTimeout);
        m_ulSize = 16;
    } else {
        m_ulSize = 12;
    }
}

cNSAdjustResolveTimeoutReq::cNSAdjustResolveTimeoutReq(RTS_UI32 dwRemainingTimeout, RTS_UI32 dwResolveRequestId,
                                                       RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : cRequest(T_NSADJUSTRESOLVETIMEOUT, hGateway, asyncResult)
{
    GwPutLe32(m_AdjustResolveTimeoutPkg, dwResolveRequestId);
    GwPutLe32(m_AdjustResolveTimeoutPkg + 4, dwRemainingTimeout);
}

cReqMessage *cNSAdjustResolveTimeoutReq::CreateReqMessage()
{
    return PackageMessage(GetRequestId(), 6, m_AdjustResolveTimeoutPkg, m_ulSize);
}

// ---- replies ----

RTS_RESULT HandleResolveReplyChecked(cReplyMessage *pReply, cRequest *pReq, RESOLVECALLBACKINFO *pInfo)
{
    pInfo->bCallCallback = 0;
    pInfo->bSetResult = 0;
    if (!IsResolveType(pReq->GetType())) {
        LogError(LOG_ERROR, "%s(%d): Unknown request type in HandleResolveReplyChecked.\n", __FILE__, __LINE__);
        pReq->Complete(ERR_FAILED);
        return ERR_OK;
    }
    const GWREPLYHEADER &h = pReply->m_replyHeader;
    bool bFinal = h.wReplyType == GW_REPLY_FINAL;
    if (h.opt.wResult != 0) {
        if (bFinal)
            pReq->Complete(ERR_FAILED);
        else
            LogAdd(nullptr, CMPID_CmpZaDezezu, LOG_ERROR, h.opt.wResult, 0,
                   "ZaDezezu: Received a partial reply for resolve request with result=0x%x. The reply is ignored.",
                   (unsigned)h.opt.wResult);
        return ERR_OK;
    }
    if (h.dwContentSize >= 4) {
        cGateway *pGw = s_GatewayList.GetGateway(pReq->GetGatewayHandle());
        if (pGw == nullptr) {
            pReq->Complete(ERR_FAILED);
            return ERR_OK;
        }
        const cNSResolveReqBase *pResolve = static_cast<cNSResolveReqBase *>(pReq);
        pInfo->bCallCallback = 1;
        pInfo->RequestType = pReq->GetType();
        pInfo->ui32GatewayVersion = pGw->GetVersion();
        pInfo->dwUser = pResolve->GetUserData();
        pInfo->pfCallback = pResolve->GetCallback();
        pInfo->pfCallback2 = pResolve->GetCallback2();
        pInfo->pfCallback3 = pResolve->GetCallback3();
    }
    if (bFinal) {
        if (pInfo->bCallCallback) {
            // The completion comes after the last node of the final reply.
            pInfo->bSetResult = 1;
            pInfo->Result = ERR_OK;
        } else {
            pReq->Complete(ERR_OK);
        }
    }
    return ERR_OK;
}

// ---- Begin, End, Adjust ----

namespace {

template <typename Build>
RTS_RESULT BeginResolve(RTS_HANDLE hGateway, RTS_UI32 dwTimeout, RTS_BOOL bFinish, const ResolveCallbacks &cb,
                        ASYNCRESULT *pAsyncRes, Build &&build)
{
    if (cb.pf == nullptr && cb.pf2 == nullptr && cb.pf3 == nullptr)
        return ERR_PARAMETER;
    if (pAsyncRes == nullptr)
        return ERR_PARAMETER;
    return ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        cGateway *pGw = s_GatewayList.GetGateway(hGateway);
        if (pGw == nullptr)
            return (RTS_RESULT)ERR_ZADEZEZU_UNKNOWN_GATEWAY;
        RTS_UI32 dwVersion = pGw->GetVersion();
        if (dwVersion <= GW_OLDER_VERSION_MAX && (dwTimeout != 0 || bFinish))
            return (RTS_RESULT)ERR_ZADEZEZU_OLD_GW_OPTION;
        return BeginRequestChecked(build(dwVersion), pAsyncRes, true);
    });
}

RTS_RESULT AdjustResolveTimeoutInternal(cRequest::REQUESTTYPE type, RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes)
{
    if (pAsyncRes == nullptr)
        return ERR_PARAMETER;
    return ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        cRequest *pResolve = s_RequestList.GetRequest(pAsyncRes->ulRequestId);
        if (pResolve == nullptr || pResolve->GetType() != type || pResolve->IsComplete())
            return (RTS_RESULT)ERR_ZADEZEZU_NO_RESOLVE;
        cGateway *pGw = s_GatewayList.GetGateway(pResolve->GetGatewayHandle());
        if (pGw == nullptr)
            return (RTS_RESULT)ERR_ZADEZEZU_UNKNOWN_GATEWAY;
        if (pGw->GetVersion() <= GW_OLDER_VERSION_MAX)
            return (RTS_RESULT)ERR_ZADEZEZU_OLD_GW_ADJUST;
        ASYNCRESULT none;
        std::memset(&none, 0, sizeof none);
        (void)BeginRequestChecked(new cNSAdjustResolveTimeoutReq(dwRemainingTimeout, pResolve->GetRequestId(),
                                                                 pGw->GetHandle(), none),
                                  pAsyncRes, true);
        return (RTS_RESULT)ERR_OK;
    });
}

RTS_RESULT EndResolve(ASYNCRESULT *pAsyncRes, cRequest::REQUESTTYPE type)
{
    return ApiGuard(__FILE__, __LINE__, [&] { return EndRequest(pAsyncRes, type, nullptr, nullptr); });
}

} // namespace

extern "C" RTS_RESULT ZADezezuBeginIncrementalResolveAllNodes3(RTS_HANDLE hGateway, RTS_UI32 dwTimeout,
                                                               RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pfCallback,
                                                               ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, nullptr, pfCallback};
    return BeginResolve(hGateway, dwTimeout, 0, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveAllReq(dwTimeout, cb, v, hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuBeginIncrementalResolveAllNodes2(RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                                               PFNODEINFOCALLBACK2 pfCallback, ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, pfCallback, nullptr};
    return BeginResolve(hGateway, 0, 0, cb, pAsyncRes,
                        [&](RTS_UI32 v) { return new cNSResolveAllReq(0, cb, v, hGateway, *pAsyncRes); });
}

extern "C" RTS_RESULT ZADezezuBeginIncrementalResolveAllNodes(RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                                              PFNODEINFOCALLBACK pfCallback, ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, pfCallback, nullptr, nullptr};
    return BeginResolve(hGateway, 0, 0, cb, pAsyncRes,
                        [&](RTS_UI32 v) { return new cNSResolveAllReq(0, cb, v, hGateway, *pAsyncRes); });
}

extern "C" RTS_RESULT ZADezezuBeginIncrementalResolveName3(RTS_WCHAR *pwszNodeName, RTS_HANDLE hGateway,
                                                           RTS_UI32 dwTimeout, RTS_BOOL bFinishWithFirstNode,
                                                           RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pfCallback,
                                                           ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, nullptr, pfCallback};
    return BeginResolve(hGateway, dwTimeout, bFinishWithFirstNode, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveNameReq(pwszNodeName, dwTimeout, bFinishWithFirstNode, cb, v, hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuBeginIncrementalResolveName(RTS_WCHAR *pwszNodeName, RTS_HANDLE hGateway,
                                                          RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pfCallback,
                                                          ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, pfCallback, nullptr, nullptr};
    return BeginResolve(hGateway, 0, 0, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveNameReq(pwszNodeName, 0, 0, cb, v, hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuBeginResolveAddress3(RTS_UI8 byAddrComponentLength, RTS_UI8 *pbyAddress,
                                                   RTS_HANDLE hGateway, RTS_UI32 dwTimeout, RTS_UINTPTR dwUser,
                                                   PFNODEINFOCALLBACK3 pfCallback, ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, nullptr, pfCallback};
    return BeginResolve(hGateway, dwTimeout, 0, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveAddrReq(byAddrComponentLength, pbyAddress, dwTimeout, cb, v, hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuBeginResolveAddress(RTS_UI8 byAddrComponentLength, RTS_UI8 *pbyAddress,
                                                  RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                                  PFNODEINFOCALLBACK2 pfCallback, ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, pfCallback, nullptr};
    return BeginResolve(hGateway, 0, 0, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveAddrReq(byAddrComponentLength, pbyAddress, 0, cb, v, hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuBeginResolveBlockDriverAddress3(RTS_UI8 byBlkDrvType, RTS_UI8 byBlkDrvFlags,
                                                              RTS_UI8 byAddrBitLength, RTS_UI8 *pbyAddress,
                                                              RTS_HANDLE hGateway, RTS_UI32 dwTimeout,
                                                              RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pfCallback,
                                                              ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, nullptr, pfCallback};
    return BeginResolve(hGateway, dwTimeout, 0, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveBlkDrvAddrReq(byBlkDrvType, byBlkDrvFlags, byAddrBitLength, pbyAddress, dwTimeout, cb, v,
                                           hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuBeginResolveBlockDriverAddress(RTS_UI8 byBlkDrvType, RTS_UI8 byBlkDrvFlags,
                                                             RTS_UI8 byAddrBitLength, RTS_UI8 *pbyAddress,
                                                             RTS_HANDLE hGateway, RTS_UINTPTR dwUser,
                                                             PFNODEINFOCALLBACK2 pfCallback, ASYNCRESULT *pAsyncRes)
{
    ResolveCallbacks cb{dwUser, nullptr, pfCallback, nullptr};
    return BeginResolve(hGateway, 0, 0, cb, pAsyncRes, [&](RTS_UI32 v) {
        return new cNSResolveBlkDrvAddrReq(byBlkDrvType, byBlkDrvFlags, byAddrBitLength, pbyAddress, 0, cb, v,
                                           hGateway, *pAsyncRes);
    });
}

extern "C" RTS_RESULT ZADezezuEndIncrementalResolveAllNodes(ASYNCRESULT *pAsyncRes)
{
    return EndResolve(pAsyncRes, cRequest::T_NSRESOLVEALL);
}

extern "C" RTS_RESULT ZADezezuEndIncrementalResolveName(ASYNCRESULT *pAsyncRes)
{
    return EndResolve(pAsyncRes, cRequest::T_NSRESOLVENAME);
}

extern "C" RTS_RESULT ZADezezuEndResolveAddress(ASYNCRESULT *pAsyncRes)
{
    return EndResolve(pAsyncRes, cRequest::T_NSRESOLVEADDR);
}

extern "C" RTS_RESULT ZADezezuEndResolveBlockDriverAddress(ASYNCRESULT *pAsyncRes)
{
    return EndResolve(pAsyncRes, cRequest::T_NSRESOLVEBLKDRVADDR);
}

extern "C" RTS_RESULT ZADezezuAdjustIncrementalResolveAllNodesTimeout(RTS_UI32 dwRemainingTimeout,
                                                                      ASYNCRESULT *pAsyncRes)
{
    return AdjustResolveTimeoutInternal(cRequest::T_NSRESOLVEALL, dwRemainingTimeout, pAsyncRes);
}

extern "C" RTS_RESULT ZADezezuAdjustIncrementalResolveNameTimeout(RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes)
{
    return AdjustResolveTimeoutInternal(cRequest::T_NSRESOLVENAME, dwRemainingTimeout, pAsyncRes);
}

extern "C" RTS_RESULT ZADezezuAdjustResolveAddressTimeout(RTS_UI32 dwRemainingTimeout, ASYNCRESULT *pAsyncRes)
{
    return AdjustResolveTimeoutInternal(cRequest::T_NSRESOLVEADDR, dwRemainingTimeout, pAsyncRes);
}

extern "C" RTS_RESULT ZADezezuAdjustResolveBlockDriverAddressTimeout(RTS_UI32 dwRemainingTimeout,
                                                                     ASYNCRESULT *pAsyncRes)
{
    return AdjustResolveTimeoutInternal(cRequest::T_NSRESOLVEBLKDRVADDR, dwRemainingTimeout, pAsyncRes);
}
