// ZaDezezuInternal.h: the gateway client's objects. Everything here runs under the one
// recursive lock s_Semaphore unless a comment says otherwise; failures travel as the
// exceptions below and are turned into results at every exported function.
#pragma once

#include "CmpZaDezezu.h"

#include <cstddef>

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the gateway headers are sent and received as their in-memory image (little-endian)"
#endif

#define ZADEZEZU_CMP_NAME "CmpZaDezezu"

constexpr RTS_UI32 GW_MAGIC = 0xB6776A6Bu;
constexpr RTS_UI32 GW_HEADER_SIZE = 16;
constexpr RTS_UI32 GW_FIRST_HANDLE = 0x423941E2u;
constexpr RTS_UI32 GW_FIRST_REQUEST_ID = 0x0837217Du;
constexpr RTS_UI32 GW_KEEPALIVE_MS = 3000;
// Versions (major x 65536 + minor) at or below are gateways older than 2.0.
constexpr RTS_UI32 GW_OLDER_VERSION_MAX = 0x1FFFFu;
// Reply contents up to this size are always taken; larger ones only up to the largest
// communication buffer requested on the gateway.
constexpr RTS_UI32 GW_MIN_CONTENT_LIMIT = 0x100000u;
constexpr RTS_UI32 GW_INACTIVITY_DEFAULT = 30000;
constexpr RTS_UI32 GW_INACTIVITY_MIN = 5000;
constexpr RTS_UI32 GW_INACTIVITY_MAX = 600000;

enum : RTS_UI16
{
    GW_REPLY_FINAL = 1,
    GW_REPLY_PARTIAL = 2,
    GW_REPLY_PROGRESS = 3,
    GW_REPLY_NOTIFICATION = 257
};

enum : RTS_UI16
{
    GW_STATUS_SENDING = 32,
    GW_STATUS_RECEIVING = 33,
    GW_STATUS_SENT = 34
};

struct GWREQUESTHEADER
{
    RTS_UI32 dwMagicNumber;
    RTS_UI16 wCmdGroup;
    RTS_UI16 wSubCmd;
    RTS_UI32 dwRequestId;
    RTS_UI32 dwContentSize;
};

struct GWREPLYHEADER
{
    RTS_UI32 dwMagicNumber;
    RTS_UI32 dwRequestId;
    RTS_UI16 wReplyType;
    union {
        RTS_UI16 wResult;
        struct
        {
            RTS_UI8 byGroup;
            RTS_UI8 byCmd;
        } notification;
    } opt;
    RTS_UI32 dwContentSize;
};
static_assert(sizeof(GWREQUESTHEADER) == GW_HEADER_SIZE && sizeof(GWREPLYHEADER) == GW_HEADER_SIZE,
              "headers travel as their 16-byte image");

// Little-endian fields read and written byte-wise: packages and records are not aligned.
inline RTS_UI16 GwLe16(const RTS_UI8 *p)
{
    return (RTS_UI16)(p[0] | (p[1] << 8));
}
inline RTS_UI32 GwLe32(const RTS_UI8 *p)
{
    return (RTS_UI32)p[0] | ((RTS_UI32)p[1] << 8) | ((RTS_UI32)p[2] << 16) | ((RTS_UI32)p[3] << 24);
}
inline void GwPutLe16(RTS_UI8 *p, RTS_UI32 v)
{
    p[0] = (RTS_UI8)v;
    p[1] = (RTS_UI8)(v >> 8);
}
inline void GwPutLe32(RTS_UI8 *p, RTS_UI32 v)
{
    GwPutLe16(p, v);
    GwPutLe16(p + 2, v >> 16);
}

// ---- exceptions: thrown and caught inside the component only ----
class cException
{
public:
    virtual ~cException() = default;
};
class cParameterException : public cException
{
};
class cMemoryException : public cException
{
};
class cResultException : public cException
{
public:
    explicit cResultException(RTS_RESULT nResult) : m_nResult(nResult) {}
    RTS_RESULT GetResult() const { return m_nResult; }

private:
    RTS_RESULT m_nResult;
};

// Zero-filled memory booked under the component; throws cMemoryException.
void *Allocate(std::size_t size);
void Free(void *p);

// Objects of the component live in Allocate's memory, so a missing block is a
// cMemoryException like any other.
class cAllocated
{
public:
    static void *operator new(std::size_t size) { return Allocate(size); }
    static void operator delete(void *p) { Free(p); }
};

// ---- messages ----
class cReqMessage : public cAllocated
{
public:
    cReqMessage(RTS_UI32 dwRequestId, RTS_UI16 wGroup, RTS_UI16 wSub);
    ~cReqMessage();
    cReqMessage(const cReqMessage &) = delete;
    cReqMessage &operator=(const cReqMessage &) = delete;

    // A zero-filled content of that size, owned by the message.
    RTS_UI8 *AllocContent(RTS_UI32 size);
    void SetOwnBuffer(RTS_BOOL bOwn) { m_bOwnBuffer = bOwn; }
    RTS_UI32 GetTotalBytes() const { return m_reqHeader.dwContentSize + GW_HEADER_SIZE; }
    RTS_UI32 GetBytesTransmitted() const { return m_dwHeaderSent + m_dwBufferSent; }

    GWREQUESTHEADER m_reqHeader;
    RTS_UI8 *m_pBuffer = nullptr;
    RTS_UI32 m_dwHeaderSent = 0;
    RTS_UI32 m_dwBufferSent = 0;
    RTS_BOOL m_bOwnBuffer = 1;
};

class cReplyMessage : public cAllocated
{
public:
    cReplyMessage();
    ~cReplyMessage();
    cReplyMessage(const cReplyMessage &) = delete;
    cReplyMessage &operator=(const cReplyMessage &) = delete;

    bool IsHeaderComplete() const { return m_dwHeaderReceived >= GW_HEADER_SIZE; }
    bool IsComplete() const { return IsHeaderComplete() && m_dwBufferReceived >= m_replyHeader.dwContentSize; }
    RTS_UI32 GetTotalBytes() const
    {
        return IsHeaderComplete() ? m_replyHeader.dwContentSize + GW_HEADER_SIZE : 0xFFFFFFFFu;
    }
    RTS_UI32 GetBytesTransmitted() const { return m_dwHeaderReceived + m_dwBufferReceived; }

    GWREPLYHEADER m_replyHeader;
    RTS_UI8 *m_pBuffer = nullptr;
    RTS_UI32 m_dwHeaderReceived = 0;
    RTS_UI32 m_dwBufferReceived = 0;
    bool m_bRefused = false;  // header refused and logged once; the gateway is to be dropped
};

// ---- requests ----
class cRequest : public cAllocated
{
public:
    enum REQUESTTYPE
    {
        T_CONNECT = 0,
        T_NSRESOLVEALL = 1,
        T_NSRESOLVENAME = 2,
        T_OPENCHANNEL = 3,
        T_CLOSECHANNEL = 4,
        T_SENDREQUEST = 5,
        T_NSRESOLVEBLKDRVADDR = 6,
        T_NSRESOLVEADDR = 7,
        T_NSADJUSTRESOLVETIMEOUT = 8
    };

    cRequest(REQUESTTYPE type, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult);
    virtual cReqMessage *CreateReqMessage() = 0;
    virtual ~cRequest() = default;
    cRequest(const cRequest &) = delete;
    cRequest &operator=(const cRequest &) = delete;

    void SetResult(RTS_RESULT nRes)
    {
        m_nResult = nRes;
        m_bComplete = 1;
    }
    // Sets the result and the event. The event is set here, under the lock, because an End on
    // another thread may destroy the request and its event as soon as the lock is left; only
    // the callback runs after the lock (SignalAsyncComplete).
    void Complete(RTS_RESULT nRes);
    RTS_RESULT GetResult() const { return m_nResult; }
    bool IsComplete() const { return m_bComplete != 0; }
    void SetMessageSent() { m_bMessageSent = 1; }
    bool IsMessageSent() const { return m_bMessageSent != 0; }
    REQUESTTYPE GetType() const { return m_type; }
    ASYNCRESULT *GetAsyncResult() { return &m_asyncResult; }
    RTS_HANDLE GetGatewayHandle() const { return m_hGateway; }
    RTS_UI32 GetRequestId() const { return m_asyncResult.ulRequestId; }
    void GetStatus(RTS_UI16 *pwStatus, RTS_UI8 *pbyScaling, RTS_I32 *pnItemsComplete, RTS_I32 *pnTotalItems) const;
    void UpdateStatus(RTS_UI16 wStatus, RTS_UI32 dwBytesTransferred, RTS_UI32 dwTotalBytes);
    void UpdateStatus(RTS_UI16 wStatus, RTS_UI8 byScaling, RTS_I32 nItemsComplete, RTS_I32 nTotalItems);

    REQUESTTYPE m_type;
    ASYNCRESULT m_asyncResult;
    RTS_HANDLE m_hGateway;
    RTS_RESULT m_nResult = ERR_FAILED;
    RTS_BOOL m_bComplete = 0;
    RTS_BOOL m_bMessageSent = 0;
    RTS_UI16 m_wStatus = GW_STATUS_SENDING;
    RTS_I32 m_nItemsComplete = 0;
    RTS_I32 m_nTotalItems = -1;
    RTS_UI8 m_byScaling = 0;
    RTS_UI32 m_dwBeginTimestamp;  // the silence of the gateway counts from here at the latest
    cRequest *m_pNext = nullptr;
    cRequest *m_pPrev = nullptr;
};

class cRequestList
{
public:
    void Reset();
    void AddRequest(cRequest *pReq);
    void RemoveRequest(cRequest *pReq);
    cRequest *GetRequest(RTS_UI32 id) const;
    RTS_UI32 GetUnusedRequestId() { return dwNextRequestId++; }
    cRequest *FindNextRequestAfter(RTS_UI32 id, RTS_HANDLE hGateway) const;
    cRequest *FindNextUnsentRequestAfter(RTS_UI32 id, RTS_HANDLE hGateway) const;
    bool RequestExists(const cRequest *pReq) const;

    cRequest *pFirst = nullptr;
    RTS_UI32 dwNextRequestId = GW_FIRST_REQUEST_ID;

private:
    cRequest *SearchFrom(cRequest *pStart, RTS_HANDLE hGateway, bool bUnsentOnly) const;
};

// ---- comm drivers ----
class cCommDriver : public cAllocated
{
public:
    cCommDriver(const COMMDRVITF &itf, const COMMDRVINFO &info);
    ~cCommDriver() { DestroyDrvInfo(); }
    cCommDriver(const cCommDriver &) = delete;
    cCommDriver &operator=(const cCommDriver &) = delete;

    COMMDRVINFO *GetInfo() { return &Info; }
    COMMDRVITF *GetItf() { return &Itf; }
    void DestroyDrvInfo();

    COMMDRVINFO Info;
    COMMDRVITF Itf;
};

class cCommDrvList
{
public:
    RTS_UINTPTR AddDriver(cCommDriver *pDrv);
    cCommDriver *operator[](RTS_UINTPTR index) const;
    RTS_UINTPTR GetNumDrivers() const { return __atomic_load_n(&ulUsed, __ATOMIC_ACQUIRE); }
    void RemoveAllDrivers();

    RTS_UINTPTR ulUsed = 0;
    cCommDriver *drv[ZADEZEZU_MAX_COMMDRIVERS] = {};
};

// ---- gateways ----
class cGateway : public cAllocated
{
public:
    enum CONNECTIONSTATE
    {
        CS_CONNECTING = 0,
        CS_VERSION = 1,
        CS_AUTH = 2,
        CS_CONNECTED = 3
    };

    cGateway(RTS_HANDLE hDriver, RTS_HANDLE hGateway, RTS_UI32 dwTimeout);
    ~cGateway();
    cGateway(const cGateway &) = delete;
    cGateway &operator=(const cGateway &) = delete;

    void SetVersion(RTS_UI16 wMajor, RTS_UI16 wMinor)
    {
        m_wVersionMajor = wMajor;
        m_wVersionMinor = wMinor;
    }
    RTS_UI32 GetVersion() const { return ((RTS_UI32)m_wVersionMajor << 16) + m_wVersionMinor; }
    RTS_HANDLE GetHandle() const { return m_hGateway; }
    RTS_HANDLE GetCommDriverHandle() const { return m_hDriver; }
    // A channel's communication buffer raises the largest reply content taken.
    void NoteCommBuffer(RTS_UI32 dwSize)
    {
        if (dwSize > m_dwMaxContent)
            m_dwMaxContent = dwSize;
    }
    // Replaces the message in flight (a left-over one is destroyed).
    void SetReqMessage(cReqMessage *pMsg);

    CONNECTIONSTATE m_ConnectionState = CS_CONNECTING;
    cGateway *m_pNext = nullptr;
    RTS_HANDLE m_hConnHandle = RTS_INVALID_HANDLE;
    RTS_UI32 m_dwLastSendTimestamp = 0;
    RTS_UI32 m_dwLastReceiveTimestamp = 0;
    RTS_UI32 m_dwGwInactivityTimeout;
    cReqMessage *m_pReqMessage = nullptr;
    cReplyMessage *m_pReplyMessage = nullptr;
    RTS_HANDLE m_hGateway;
    RTS_HANDLE m_hDriver;
    RTS_UI16 m_wVersionMajor = 2;
    RTS_UI16 m_wVersionMinor = 0;
    RTS_UI32 m_dwMaxContent = GW_MIN_CONTENT_LIMIT;
};

class cGatewayList
{
public:
    void Reset();
    cGateway *AddNewGateway(RTS_HANDLE hDriver, RTS_UI32 dwTimeout);
    cGateway *GetGateway(RTS_HANDLE hGateway) const;
    cGateway *GetGateway(RTS_HANDLE hDriver, RTS_HANDLE hConnHandle) const;
    cGateway *GetFirst() const { return pFirst; }
    // Unlinks and destroys the gateway, then completes its incomplete requests with resRequest,
    // leaving the lock (held once) around each signal.
    void DeleteGateway(RTS_HANDLE hGateway, RTS_RESULT resRequest);
    void DeleteGatewayList();

    cGateway *pFirst = nullptr;
    RTS_UI32 hNextHandle = GW_FIRST_HANDLE;
};

class cConnectToGWReq : public cRequest
{
public:
    cConnectToGWReq(RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult);
    cReqMessage *CreateReqMessage() override;
    ASYNCRESULT *GetAsyncConnectResult() { return &m_asyncConnectResult; }
    void SetGatewayHandle(RTS_HANDLE hGateway) { m_hGateway = hGateway; }

    ASYNCRESULT m_asyncConnectResult;
};

// ---- channels ----
constexpr RTS_UI32 GW_OPEN_PKG_SIZE = 82;
constexpr RTS_UI32 GW_OPEN_REPLY_SIZE = 12;

class cOpenChannelReq : public cRequest
{
public:
    // Builds the package at once: 2 for a name or address that does not fit, 6 without memory.
    cOpenChannelReq(const PEERADDRESS &addrTo, const CHANNELQOS *pQos, cGateway *pGateway,
                    const ASYNCRESULT &asyncResult);
    ~cOpenChannelReq() override;
    cReqMessage *CreateReqMessage() override;
    void SetResult(RTS_RESULT nResult, RTS_UI32 dwCommBufferSize, RTS_UI32 dwChannelHandle, RTS_BOOL bBigEndian);
    void HandleReply(const cReplyMessage *pReply);
    RTS_HANDLE GetChannelHandle() const { return m_hChannel; }
    RTS_UI32 GetCommBufferSize() const { return m_dwCommBufferSize; }
    RTS_BOOL IsBigEndianTarget() const { return m_bBigEndian; }

    RTS_UI32 m_ulPkgSize = GW_OPEN_PKG_SIZE;
    RTS_UI8 *m_pReqPkg = nullptr;
    RTS_UI32 m_dwCommBufferSize = 0;
    RTS_HANDLE m_hChannel = RTS_INVALID_HANDLE;
    RTS_BOOL m_bBigEndian = 0;
};

class cCloseChannelReq : public cRequest
{
public:
    cCloseChannelReq(RTS_HANDLE hChannel, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult);
    cReqMessage *CreateReqMessage() override;
    void HandleReply(const cReplyMessage *pReply) { Complete(pReply->m_replyHeader.opt.wResult); }

    RTS_HANDLE m_hChannel;
};

class cSendReq : public cRequest
{
public:
    cSendReq(PROTOCOL_DATA_UNIT pduSend, RTS_HANDLE hChannel, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult);
    ~cSendReq() override;
    cReqMessage *CreateReqMessage() override;
    void SetResult(RTS_RESULT nResult, const RTS_UI8 *pData, RTS_UI32 dwDataSize);
    void HandleReply(const cReplyMessage *pReply);
    RTS_RESULT GetData(RTS_UI8 *pBuffer, RTS_UI32 *pdwBufferSize) const;

    PROTOCOL_DATA_UNIT m_pduSend;
    PROTOCOL_DATA_UNIT m_pduResult;
    RTS_HANDLE m_hChannel;
};

// ---- name resolution ----
constexpr RTS_UI32 GW_RESOLVE_PKG_MAX = 8 + 2 * (ZADEZEZU_MAX_RESOLVE_NAME + 1);

// What the locked part of a resolve reply hands to the unlocked part.
struct RESOLVECALLBACKINFO
{
    RTS_BOOL bCallCallback;
    cRequest::REQUESTTYPE RequestType;
    RTS_UI32 ui32GatewayVersion;
    RTS_UINTPTR dwUser;
    PFNODEINFOCALLBACK pfCallback;
    PFNODEINFOCALLBACK2 pfCallback2;
    PFNODEINFOCALLBACK3 pfCallback3;
    RTS_BOOL bSetResult;
    RTS_RESULT Result;
};

// The common part of the four resolve kinds: callbacks, user value and the package.
class cNSResolveReqBase : public cRequest
{
public:
    cNSResolveReqBase(REQUESTTYPE type, RTS_UI16 wSub, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                      PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3, RTS_HANDLE hGateway,
                      const ASYNCRESULT &asyncResult);
    cReqMessage *CreateReqMessage() override;
    PFNODEINFOCALLBACK GetCallback() const { return m_pfCallback; }
    PFNODEINFOCALLBACK2 GetCallback2() const { return m_pfCallback2; }
    PFNODEINFOCALLBACK3 GetCallback3() const { return m_pfCallback3; }
    RTS_UINTPTR GetUserData() const { return m_dwUser; }

    RTS_UINTPTR m_dwUser;
    PFNODEINFOCALLBACK m_pfCallback;
    PFNODEINFOCALLBACK2 m_pfCallback2;
    PFNODEINFOCALLBACK3 m_pfCallback3;
    RTS_UI32 m_ulSize = 0;
    RTS_UI8 m_Pkg[GW_RESOLVE_PKG_MAX] = {};

private:
    RTS_UI16 m_wSub;
};

struct ResolveCallbacks
{
    RTS_UINTPTR dwUser;
    PFNODEINFOCALLBACK pf;
    PFNODEINFOCALLBACK2 pf2;
    PFNODEINFOCALLBACK3 pf3;
};

class cNSResolveAllReq : public cNSResolveReqBase
{
public:
    cNSResolveAllReq(RTS_UI32 dwTimeout, const ResolveCallbacks &cb, RTS_UI32 dwGwVersion, RTS_HANDLE hGateway,
                     const ASYNCRESULT &asyncResult);
};

class cNSResolveNameReq : public cNSResolveReqBase
{
public:
    cNSResolveNameReq(const RTS_WCHAR *pwszNodeName, RTS_UI32 dwTimeout, RTS_BOOL bFinishWithFirstNode,
                      const ResolveCallbacks &cb, RTS_UI32 dwGwVersion, RTS_HANDLE hGateway,
                      const ASYNCRESULT &asyncResult);
};

class cNSResolveAddrReq : public cNSResolveReqBase
{
public:
    cNSResolveAddrReq(RTS_UI8 byComponents, const RTS_UI8 *pbyAddress, RTS_UI32 dwTimeout, const ResolveCallbacks &cb,
                      RTS_UI32 dwGwVersion, RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult);
};

class cNSResolveBlkDrvAddrReq : public cNSResolveReqBase
{
public:
    cNSResolveBlkDrvAddrReq(RTS_UI8 byType, RTS_UI8 byFlags, RTS_UI8 byBits, const RTS_UI8 *pbyAddress,
                            RTS_UI32 dwTimeout, const ResolveCallbacks &cb, RTS_UI32 dwGwVersion,
                            RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult);
};

class cNSAdjustResolveTimeoutReq : public cRequest
{
public:
    cNSAdjustResolveTimeoutReq(RTS_UI32 dwRemainingTimeout, RTS_UI32 dwResolveRequestId, RTS_HANDLE hGateway,
                               const ASYNCRESULT &asyncResult);
    cReqMessage *CreateReqMessage() override;

    RTS_UI32 m_ulSize = 8;
    RTS_UI8 m_AdjustResolveTimeoutPkg[8] = {};
};

bool IsResolveType(cRequest::REQUESTTYPE type);
RTS_RESULT HandleResolveReplyChecked(cReplyMessage *pReply, cRequest *pReq, RESOLVECALLBACKINFO *pInfo);

// ---- node records ----
RTS_BOOL CheckAndSwapNodeInfo(RTS_UI8 *pRecord, const RTS_UI8 *pEnd);
RTS_BOOL CheckAndSwapNodeInfo2(RTS_UI8 *pRecord, const RTS_UI8 *pEnd);
RTS_BOOL CheckAndSwapNodeInfo3(RTS_UI8 *pRecord, const RTS_UI8 *pEnd);
void CallResolveAllCallbacks(cReplyMessage *pReply, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                             PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3);
void CallResolveNameCallbacks(cReplyMessage *pReply, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK pf,
                              PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3);
void CallResolveAddrAndBlkAddrCallbacks(cReplyMessage *pReply, RTS_UI32 dwGwVersion, RTS_UINTPTR dwUser,
                                        PFNODEINFOCALLBACK pf, PFNODEINFOCALLBACK2 pf2, PFNODEINFOCALLBACK3 pf3);

// ---- component state ----
extern cCommDrvList s_CommDrvList;
extern cGatewayList s_GatewayList;
extern cRequestList s_RequestList;
extern RTS_HANDLE s_Semaphore;
extern RTS_UI32 s_ui32InactivityTo;

// Holds the lock for a scope; Leave/Enter step out around a signal.
class cLock
{
public:
    cLock() { Enter(); }
    ~cLock()
    {
        if (m_bHeld)
            Leave();
    }
    cLock(const cLock &) = delete;
    cLock &operator=(const cLock &) = delete;
    void Enter();
    void Leave();

private:
    bool m_bHeld = false;
};

// ---- the engine ----
RTS_RESULT SendChecked(cGateway *pGateway);
RTS_RESULT ReceiveChecked(cGateway *pGateway);
void MessageReceived(RTS_HANDLE hGateway);
RTS_RESULT HandleReplyChecked(cReplyMessage *pReply, cRequest *pReq);
// Calls the record's callback; the event was set when the request completed. Lock not held.
void SignalAsyncComplete(ASYNCRESULT asyncResult);
// Completes every incomplete request of the gateway with nRes, leaving the lock (held once)
// around each signal.
void CompleteRequestsOf(RTS_HANDLE hGateway, RTS_RESULT nRes);
// Requests whose gateway has been silent longer than its time-out complete with 5.
void ExpireSilentRequests();
RTS_UI32 NowMs();

// The Begin half of a request kind riding on the engine, lock held: registers the request
// (owned from here on), copies its record back and starts its message when the gateway is
// idle. 10, or throws: cResultException(456) for an unknown gateway (the request destroyed).
// When its first message cannot be built the request stays registered for the engine, unless
// bDropOnMessageFailure (then it is taken out and destroyed before the exception goes on).
RTS_RESULT BeginRequestChecked(cRequest *pReq, ASYNCRESULT *pAsyncRes, bool bDropOnMessageFailure = false);
// The End half: 2 for no request of that type, 1 for a failed wait or a vanished request,
// otherwise the request's result. On 0, pfOutputs(request, user) copies the outputs; a
// non-zero answer of it is the result and keeps the request for another End. *pbPastWait
// (when given) tells whether the call got past its wait; *phGateway (when given) is the gateway
// of the request it released.
RTS_RESULT EndRequest(ASYNCRESULT *pAsyncRes, cRequest::REQUESTTYPE type,
                      RTS_RESULT (*pfOutputs)(cRequest *pReq, void *pUser), void *pUser, bool *pbPastWait = nullptr,
                      RTS_HANDLE *phGateway = nullptr);

// Logs under the component with error id 1.
void LogError(RTS_I32 iClass, const char *pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Every exported call passes through here: 6 for memory, 2 for a parameter, the carried
// result, or 1 with a log entry.
template <typename Body>
RTS_RESULT ApiGuard(const char *pszFile, int nLine, Body &&body) noexcept
{
    try {
        return body();
    } catch (const cMemoryException &) {
        return ERR_NOBUFFER;
    } catch (const cParameterException &) {
        return ERR_PARAMETER;
    } catch (const cResultException &e) {
        return e.GetResult();
    } catch (...) {
        LogError(LOG_EXCEPTION, "UNHANDLED EXCEPTION: %s(%d)\n", pszFile, nLine);
        return ERR_FAILED;
    }
}

extern "C" {
void ZADezezuInit(void);
void ZADezezuInitHook(void);
void ZADezezuExitCommHook(void);
void ZADezezuExitHook(void);
}
