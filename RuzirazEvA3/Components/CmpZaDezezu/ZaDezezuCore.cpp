// ZaDezezuCore.cpp: the comm-driver registry, the gateway list, connecting and disconnecting,
// start-up and shut-down.
#include "ZaDezezuInternal.h"

#include "CmpSettings.h"
#include "SysSem.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Registers communication drivers, keeps the gateway list and takes a connection up to its first
// handshake message. A driver's handle is its index in the registry, and a gateway refers to its
// driver by it. A connect creates a gateway and a request together, has the driver connect and
// then queues the version request; the engine's reply dispatch finishes the handshake, and the
// matching End hands out the gateway handle. The lists share one semaphore, created by the init
// hook or by an earlier driver registration. Shut-down closes the connections while the drivers
// still exist.
cCommDrvList s_CommDrvList;
cGatewayList s_GatewayList;
cRequestList s_RequestList;
RTS_HANDLE s_Semaphore = RTS_INVALID_HANDLE;
RTS_UI32 s_ui32InactivityTo = GW_INACTIVITY_DEFAULT;

// Formats into a fixed buffer, so longer text is cut at 255 characters. The result is logged
// through a plain string format, so percent signs inside it are not interpreted a second time.
void LogError(RTS_I32 iClass, const char *pszFormat, ...)
{
    char text[256];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    LogAdd(nullptr, CMPID_CmpZaDezezu, iClass, 1, 0, "%s", text);
}

// Without a semaphore nothing is locked, yet m_bHeld is still set, so code that runs before the
// semaphore exists passes through unblocked.
void cLock::Enter()
{
    if (!RTS_HANDLE_IS_BAD(s_Semaphore))
        SysSemEnter(s_Semaphore);
    m_bHeld = true;
}

void cLock::Leave()
{
    if (!RTS_HANDLE_IS_BAD(s_Semaphore))
        SysSemLeave(s_Semaphore);
    m_bHeld = false;
}

// ---- comm drivers ----

cCommDriver::cCommDriver(const COMMDRVITF &itf, const COMMDRVINFO &info) : Itf(itf)
{
    // Everything starts at zero so that DestroyDrvInfo can run at any point of the copying below:
    // a pointer not yet allocated is null, and Free passes over it.
    std::memset(&Info, 0, sizeof Info);
    Info.guid = info.guid;
    Info.nMinPingInterval = info.nMinPingInterval;
    // A negative count, or a positive one without an array, is refused before anything is
    // allocated. A count of 0 is accepted and leaves pParam null.
    if (info.params.nNumParams < 0 || (info.params.nNumParams > 0 && info.params.pParam == nullptr))
        throw cParameterException();
    try {
        if (info.pwszName != nullptr) {
            // The terminating zero is included: a name of 5 characters takes 6 * sizeof(RTS_WCHAR)
            // bytes.
            RTS_SIZE bytes = (CMUtlwstrlen(info.pwszName) + 1) * sizeof(RTS_WCHAR);
            Info.pwszName = static_cast<RTS_WCHAR *>(Allocate(bytes));
            std::memcpy(Info.pwszName, info.pwszName, bytes);
        }
        if (info.params.nNumParams > 0) {
            // Whole records: each default value stays the driver's.
            RTS_SIZE bytes = (RTS_SIZE)info.params.nNumParams * sizeof(PARAMETERDEFINITION);
            Info.params.pParam = static_cast<PARAMETERDEFINITION *>(Allocate(bytes));
            std::memcpy(Info.params.pParam, info.params.pParam, bytes);
            Info.params.nNumParams = info.params.nNumParams;
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the partial copy must be freed
        // here.
        DestroyDrvInfo();
        throw;
    }
}

void cCommDriver::DestroyDrvInfo()
{
    Free(Info.pwszName);
    Info.pwszName = nullptr;
    Free(Info.params.pParam);
    Info.params.pParam = nullptr;
    Info.params.nNumParams = 0;
}

// Takes ownership of pDrv even on failure: a full registry deletes it and throws, so the caller
// must not touch the driver after an exception.
RTS_UINTPTR cCommDrvList::AddDriver(cCommDriver *pDrv)
{
    if (ulUsed >= ZADEZEZU_MAX_COMMDRIVERS) {
        delete pDrv;
        LogError(LOG_ERROR, "ZADEZEZU: Cannot register more then %d communication drivers", ZADEZEZU_MAX_COMMDRIVERS);
        throw cMemoryException();
    }
    RTS_UINTPTR index = ulUsed;
    drv[index] = pDrv;
    // The enumeration reads without the lock: the slot is filled before it is counted.
    __atomic_store_n(&ulUsed, index + 1, __ATOMIC_RELEASE);
    return index;
}

// Turns a driver handle back into its driver. A handle at or above the current count throws, so
// callers must be ready for a cException.
cCommDriver *cCommDrvList::operator[](RTS_UINTPTR index) const
{
    if (index >= GetNumDrivers())
        throw cException();
    return drv[index];
}

void cCommDrvList::RemoveAllDrivers()
{
    RTS_UINTPTR n = GetNumDrivers();
    // The count goes to zero before the first delete, so a reader that loads it afterwards gets no
    // index into slots that are being freed.
    __atomic_store_n(&ulUsed, 0, __ATOMIC_RELEASE);
    for (RTS_UINTPTR i = 0; i < n; ++i) {
        delete drv[i];
        drv[i] = nullptr;
    }
}

// ---- gateways ----

cGateway::cGateway(RTS_HANDLE hDriver, RTS_HANDLE hGateway, RTS_UI32 dwTimeout)
    : m_dwGwInactivityTimeout(dwTimeout != 0 ? dwTimeout : s_ui32InactivityTo), m_hGateway(hGateway),
      m_hDriver(hDriver)
{
}

// The gateway owns the message being sent and the reply being received, so half-transferred ones
// go with it.
cGateway::~cGateway()
{
    delete m_pReqMessage;
    delete m_pReplyMessage;
}

void cGateway::SetReqMessage(cReqMessage *pMsg)
{
    delete m_pReqMessage;
    m_pReqMessage = pMsg;
}

void cGatewayList::Reset()
{
    pFirst = nullptr;
    hNextHandle = GW_FIRST_HANDLE;
}

cGateway *cGatewayList::AddNewGateway(RTS_HANDLE hDriver, RTS_UI32 dwTimeout)
{
    // Handle 0 is skipped when the counter wraps, because a null handle means "no gateway" in
    // ReceivePass and in ZADezezuEndConnectToGateway. The gateway after the wrap gets 1.
    if (hNextHandle == 0)
        hNextHandle = 1;
    cGateway *pGw = new cGateway(hDriver, (RTS_HANDLE)(RTS_UINTPTR)hNextHandle, dwTimeout);
    hNextHandle++;
    // Walking the links instead of the nodes lets an empty list and an append share one path.
    cGateway **pp = &pFirst;
    while (*pp != nullptr)
        pp = &(*pp)->m_pNext;
    *pp = pGw;
    return pGw;
}

cGateway *cGatewayList::GetGateway(RTS_HANDLE hGateway) const
{
    for (cGateway *p = pFirst; p != nullptr; p = p->m_pNext)
        if (p->m_hGateway == hGateway)
            return p;
    return nullptr;
}

// Finds the gateway a driver is reporting on. Two drivers may use the same connection value, so
// the driver handle must match as well.
cGateway *cGatewayList::GetGateway(RTS_HANDLE hDriver, RTS_HANDLE hConnHandle) const
{
    for (cGateway *p = pFirst; p != nullptr; p = p->m_pNext)
        if (p->m_hDriver == hDriver && p->m_hConnHandle == hConnHandle)
            return p;
    return nullptr;
}

// The caller must hold the lock. The gateway is unlinked and deleted before its requests are
// completed, because completing them leaves the lock for user callbacks, which then no longer find
// it. Gateway and request pointers kept across this call may be stale.
void cGatewayList::DeleteGateway(RTS_HANDLE hGateway, RTS_RESULT resRequest)
{
    for (cGateway **pp = &pFirst; *pp != nullptr; pp = &(*pp)->m_pNext) {
        if ((*pp)->m_hGateway == hGateway) {
            cGateway *pGw = *pp;
            *pp = pGw->m_pNext;
            delete pGw;
            break;
        }
    }
    CompleteRequestsOf(hGateway, resRequest);
}

void cGatewayList::DeleteGatewayList()
{
    // The head is read anew in each round, since DeleteGateway can leave the lock and a callback
    // may change the list meanwhile.
    while (pFirst != nullptr)
        DeleteGateway(pFirst->m_hGateway, ERR_FAILED);
}

cConnectToGWReq::cConnectToGWReq(RTS_HANDLE hGateway, const ASYNCRESULT &asyncResult)
    : cRequest(T_CONNECT, hGateway, asyncResult)
{
    std::memset(&m_asyncConnectResult, 0, sizeof m_asyncConnectResult);
    m_asyncConnectResult.hEvent = RTS_INVALID_HANDLE;
    // Marked as sent so that FindNextUnsentRequestAfter passes over this request; its
    // CreateReqMessage throws.
    SetMessageSent();
}

cReqMessage *cConnectToGWReq::CreateReqMessage()
{
    // Its two messages are put in flight by the connect sequence itself.
    throw cException();
}

// ---- start-up and shut-down ----

extern "C" void ZADezezuInit(void)
{
    // Fresh state on every entry, so one process can start the component many times.
    s_CommDrvList.RemoveAllDrivers();
    s_GatewayList.Reset();
    s_RequestList.Reset();
    s_Semaphore = RTS_INVALID_HANDLE;
    s_ui32InactivityTo = GW_INACTIVITY_DEFAULT;
}

extern "C" void ZADezezuInitHook(void)
{
    // A driver registered earlier may already have created the semaphore; that one is kept.
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        s_Semaphore = SysSemCreate(nullptr);
    RTS_I32 value = (RTS_I32)GW_INACTIVITY_DEFAULT;
    (void)SettgGetIntValue("CmpZaDezezu", "InactivityTimeoutMs", &value, (RTS_I32)GW_INACTIVITY_DEFAULT, 0);
    // The limits are compared as signed numbers, so a negative setting ends at the minimum instead
    // of turning into a huge unsigned time-out.
    RTS_I32 used = value;
    if (used < (RTS_I32)GW_INACTIVITY_MIN)
        used = (RTS_I32)GW_INACTIVITY_MIN;
    else if (used > (RTS_I32)GW_INACTIVITY_MAX)
        used = (RTS_I32)GW_INACTIVITY_MAX;
    if (used != value)
        LogAdd(nullptr, CMPID_CmpZaDezezu, LOG_INFO, 0, 0,
               "Invalid configuration for inactivity timeout. Using <timeout>%d</timeout> ms", (int)used);
    s_ui32InactivityTo = (RTS_UI32)used;
}

// Closes the connections but keeps the gateway objects. ZADezezuExitHook frees the drivers before
// the gateways, so pfClose can no longer be reached there.
extern "C" void ZADezezuExitCommHook(void)
{
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        return;
    (void)ApiGuard(__FILE__, __LINE__, [] {
        cLock lock;
        for (cGateway *pGw = s_GatewayList.GetFirst(); pGw != nullptr; pGw = pGw->m_pNext)
            (void)s_CommDrvList[(RTS_UINTPTR)pGw->GetCommDriverHandle()]->GetItf()->pfClose(pGw->m_hConnHandle);
        return (RTS_RESULT)ERR_OK;
    });
}

extern "C" void ZADezezuExitHook(void)
{
    s_CommDrvList.RemoveAllDrivers();
    if (!RTS_HANDLE_IS_BAD(s_Semaphore)) {
        (void)ApiGuard(__FILE__, __LINE__, [] {
            cLock lock;
            // Open requests complete with ERR_FAILED here. The semaphore must still exist, because
            // CompleteRequestsOf leaves and enters it around the callbacks.
            s_GatewayList.DeleteGatewayList();
            return (RTS_RESULT)ERR_OK;
        });
        SysSemDelete(s_Semaphore);
    }
    s_Semaphore = RTS_INVALID_HANDLE;
}

// ---- exported: registry ----

extern "C" RTS_RESULT ZADezezuGetInterfaceVersion(RTS_UI16 *pwMajor, RTS_UI16 *pwMinor)
{
    if (pwMajor == nullptr || pwMinor == nullptr)
        return ERR_PARAMETER;
    *pwMajor = ZADEZEZU_ITF_VERSION_MAJOR;
    *pwMinor = ZADEZEZU_ITF_VERSION_MINOR;
    return ERR_OK;
}

extern "C" RTS_RESULT ZADezezuRegisterCommDrv(COMMDRVITF *pItf, COMMDRVINFO *pDrvInfo, RTS_HANDLE *phDriverHandle)
{
    if (pItf == nullptr || pDrvInfo == nullptr || phDriverHandle == nullptr)
        return ERR_FAILED;
    if (RTS_HANDLE_IS_BAD(s_Semaphore)) {
        s_Semaphore = SysSemCreate(nullptr);
        if (RTS_HANDLE_IS_BAD(s_Semaphore))
            return ERR_FAILED;
    }
    cLock lock;
    try {
        cCommDriver *pDrv = new cCommDriver(*pItf, *pDrvInfo);
        RTS_UINTPTR index = s_CommDrvList.AddDriver(pDrv);
        // The index is known only after AddDriver. The first driver gets 0, so 0 is a valid driver
        // handle, unlike a gateway handle.
        pDrv->Info.hDriver = (RTS_HANDLE)index;
        *phDriverHandle = (RTS_HANDLE)index;
        return ERR_OK;
    } catch (const cException &) {
        return ERR_FAILED;
    } catch (...) {
        LogError(LOG_EXCEPTION, "*EXCEPTION*: Unexpected exception! %s(%d)\n", __FILE__, __LINE__);
        return ERR_FAILED;
    }
}

extern "C" RTS_RESULT ZADezezuEnumCommDrivers(PFENUMCOMMDRVCALLBACK pfCallback)
{
    if (pfCallback == nullptr)
        return ERR_PARAMETER;
    // The count is read once, so a driver added during the callbacks is not listed and the
    // last-entry flag stays right. With 3 drivers, only i = 2 passes 1; with none, the callback is
    // not called and the result is ERR_OK.
    RTS_UINTPTR n = s_CommDrvList.GetNumDrivers();
    for (RTS_UINTPTR i = 0; i < n; ++i) {
        COMMDRVINFO *p = s_CommDrvList.drv[i]->GetInfo();
        pfCallback((RTS_HANDLE)i, &p->guid, p->pwszName, &p->params, i + 1 == n ? 1 : 0, p->nMinPingInterval);
    }
    return ERR_OK;
}

extern "C" RTS_RESULT ZADezezuEnumCommDrivers2(PFENUMCOMMDRVCALLBACK2 pfCallback, RTS_UINTPTR dwUser)
{
    if (pfCallback == nullptr)
        return ERR_PARAMETER;
    RTS_UINTPTR n = s_CommDrvList.GetNumDrivers();
    for (RTS_UINTPTR i = 0; i < n; ++i) {
        COMMDRVINFO *p = s_CommDrvList.drv[i]->GetInfo();
        pfCallback(dwUser, (RTS_HANDLE)i, &p->guid, p->pwszName, &p->params, i + 1 == n ? 1 : 0,
                   p->nMinPingInterval);
    }
    return ERR_OK;
}

// ---- connecting ----

namespace {

// Puts the version request in flight once the driver is connected; 6 without memory.
RTS_RESULT BeginConnectChecked(cGateway *pGw, cConnectToGWReq *pReq)
{
    // Both times start here, so the wait for the driver does not count towards the inactivity
    // time-out or the keep-alive interval.
    pGw->m_dwLastReceiveTimestamp = pGw->m_dwLastSendTimestamp = NowMs();
    pGw->m_ConnectionState = cGateway::CS_VERSION;
    try {
        // The message carries the connect request's id, by which MessageReceived finds the request
        // again when the reply comes.
        cReqMessage *pMsg = new cReqMessage(pReq->GetRequestId(), 1, 1);
        try {
            RTS_UI8 *p = pMsg->AllocContent(4);
            p[0] = 2;  // wMajor 2, wMinor 0, little-endian
        } catch (...) {
            // The message belongs to this block until SetReqMessage takes it over, so a failed
            // content allocation must delete it.
            delete pMsg;
            throw;
        }
        pGw->SetReqMessage(pMsg);
    } catch (const cMemoryException &) {
        return ERR_NOBUFFER;
    }
    return ERR_OK;
}

// Called by the driver when a pending connect finishes. The pointer in pUser is compared with the
// list before it is used, because the request may have been freed meanwhile.
void ConnectCallback(ASYNCRESULT *pAsyncRes)
{
    ASYNCRESULT copy;
    bool signal = false;
    {
        cLock lock;
        cRequest *pReq = static_cast<cRequest *>(pAsyncRes->pUser);
        if (!s_RequestList.RequestExists(pReq) || pReq->GetType() != cRequest::T_CONNECT) {
            LogError(LOG_ERROR, "ZADezezu DLL: ConnectCallback called with non existent request");
            return;
        }
        try {
            cGateway *pGw = s_GatewayList.GetGateway(pReq->GetGatewayHandle());
            if (pGw == nullptr) {
                pReq->Complete(ERR_FAILED);
            } else {
                COMMDRVITF *pItf = s_CommDrvList[(RTS_UINTPTR)pGw->GetCommDriverHandle()]->GetItf();
                // A failure completes only the request; the gateway stays until
                // ZADezezuEndConnectToGateway sees the result and deletes it.
                RTS_RESULT r = pItf->pfEndConnect(pAsyncRes, &pGw->m_hConnHandle);
                if (r == ERR_OK)
                    r = BeginConnectChecked(pGw, static_cast<cConnectToGWReq *>(pReq));
                if (r != ERR_OK)
                    pReq->Complete(r);
            }
        } catch (...) {
            LogError(LOG_ERROR, "Unexpected exception in %s(%d)\n", __FILE__, __LINE__);
            return;
        }
        if (pReq->IsComplete()) {
            // Copied under the lock: once it is left, an End may free the request while the
            // callback still needs the data.
            copy = *pReq->GetAsyncResult();
            signal = true;
        }
    }
    if (signal)
        SignalAsyncComplete(copy);
}

RTS_RESULT BeginConnectAsync(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams, RTS_UI32 ui32Timeout,
                             ASYNCRESULT *pAsyncRes)
{
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        return ERR_NOTINITIALIZED;
    cLock lock;
    cGateway *pGw = nullptr;
    cConnectToGWReq *pReq = nullptr;
    // Undoes a failed Begin: no request and no gateway stay behind.
    auto fail = [&](RTS_RESULT nGatewayResult) {
        if (pReq != nullptr) {
            // The request goes first. Otherwise DeleteGateway would complete it and call the
            // user's callback for a Begin that already returns the error.
            s_RequestList.RemoveRequest(pReq);
            delete pReq;
            pReq = nullptr;
        }
        if (pGw != nullptr)
            s_GatewayList.DeleteGateway(pGw->GetHandle(), nGatewayResult);
    };
    try {
        pGw = s_GatewayList.AddNewGateway(hDriver, ui32Timeout);
        pReq = new cConnectToGWReq(pGw->GetHandle(), *pAsyncRes);
        s_RequestList.AddRequest(pReq);
        *pAsyncRes = *pReq->GetAsyncResult();
        // An unknown driver handle throws here, after the gateway and request were made; the
        // handler below undoes both and returns ERR_PARAMETER.
        COMMDRVITF *pItf = s_CommDrvList[(RTS_UINTPTR)hDriver]->GetItf();
        // The driver gets an ASYNCRESULT of its own, stored in the request, so its completion
        // reaches ConnectCallback and not the user's callback.
        pReq->m_asyncConnectResult.pUser = pReq;
        pReq->m_asyncConnectResult.pfCallback = ConnectCallback;
        PARAMLIST params;
        params.nNumParams = nNumParams;
        params.pParam = pParams;
        RTS_RESULT r = pItf->pfBeginConnect(&params, &pGw->m_hConnHandle, &pReq->m_asyncConnectResult);
        if (r == ERR_OK) {
            // ERR_OK from the driver means it connected at once, so the handshake starts here
            // instead of in ConnectCallback. The caller still gets ERR_PENDING, as the replies to
            // both handshake steps are outstanding.
            r = BeginConnectChecked(pGw, pReq);
            if (r == ERR_OK)
                return ERR_PENDING;
            (void)pItf->pfClose(pGw->m_hConnHandle);
            fail(r);
            return r;
        }
        if (r == ERR_PENDING)
            return ERR_PENDING;
        fail(r);
        return r;
    } catch (const cMemoryException &) {
        fail(ERR_FAILED);
        return ERR_NOBUFFER;
    } catch (const cException &) {
        fail(ERR_FAILED);
        return ERR_PARAMETER;
    }
}

} // namespace

namespace {

// Called by EndRequest under its lock, after an ERR_OK result and before the request is deleted.
RTS_RESULT CopyGatewayHandle(cRequest *pReq, void *pUser)
{
    *static_cast<RTS_HANDLE *>(pUser) = pReq->GetGatewayHandle();
    return ERR_OK;
}

} // namespace

extern "C" RTS_RESULT ZADezezuEndConnectToGateway(ASYNCRESULT *pAsyncRes, RTS_HANDLE *phGateway)
{
    if (pAsyncRes == nullptr || phGateway == nullptr)
        return ERR_PARAMETER;
    return ApiGuard(__FILE__, __LINE__, [&] {
        // Stays null when EndRequest returns early, for instance for an unknown id, so a wrong
        // call deletes no gateway.
        RTS_HANDLE hGateway = nullptr;
        RTS_RESULT nResult =
            EndRequest(pAsyncRes, cRequest::T_CONNECT, CopyGatewayHandle, phGateway, nullptr, &hGateway);
        // A connect that failed leaves no gateway behind.
        if (nResult != ERR_OK && hGateway != nullptr) {
            cLock lock;
            s_GatewayList.DeleteGateway(hGateway, nResult);
        }
        return nResult;
    });
}

extern "C" RTS_RESULT ZADezezuBeginConnectToGateway2(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams,
                                                     RTS_UI32 ui32GwInactivityTimeout, RTS_HANDLE *phGateway,
                                                     ASYNCRESULT *pAsyncRes)
{
    if (pAsyncRes != nullptr)
        return ApiGuard(__FILE__, __LINE__,
                        [&] { return BeginConnectAsync(hDriver, nNumParams, pParams, ui32GwInactivityTimeout, pAsyncRes); });
    // Without a caller's ASYNCRESULT the connect is synchronous: it begins with a local one and
    // blocks in the End. That wait has no time limit, so another thread must keep the
    // communication running.
    ASYNCRESULT local;
    std::memset(&local, 0, sizeof local);
    RTS_RESULT r = ApiGuard(__FILE__, __LINE__,
                            [&] { return BeginConnectAsync(hDriver, nNumParams, pParams, ui32GwInactivityTimeout, &local); });
    if (r != ERR_PENDING)
        return r;
    RTS_HANDLE hGateway = RTS_INVALID_HANDLE;
    r = ZADezezuEndConnectToGateway(&local, &hGateway);
    if (r == ERR_OK && phGateway != nullptr)
        *phGateway = hGateway;
    return r;
}

extern "C" RTS_RESULT ZADezezuBeginConnectToGateway(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams,
                                                    RTS_HANDLE *phGateway, ASYNCRESULT *pAsyncRes)
{
    // A time-out of 0 makes the cGateway constructor take s_ui32InactivityTo.
    return ZADezezuBeginConnectToGateway2(hDriver, nNumParams, pParams, 0, phGateway, pAsyncRes);
}

extern "C" RTS_RESULT ZADezezuDisconnectFromGateway(RTS_HANDLE hGateway)
{
    if (RTS_HANDLE_IS_BAD(s_Semaphore))
        return ERR_ZADEZEZU_UNKNOWN_GATEWAY;
    return ApiGuard(__FILE__, __LINE__, [&] {
        cLock lock;
        cGateway *pGw = s_GatewayList.GetGateway(hGateway);
        if (pGw == nullptr)
            return (RTS_RESULT)ERR_ZADEZEZU_UNKNOWN_GATEWAY;
        // A failing close is only logged: the gateway is removed and the caller gets ERR_OK all
        // the same.
        RTS_RESULT r = s_CommDrvList[(RTS_UINTPTR)pGw->GetCommDriverHandle()]->GetItf()->pfClose(pGw->m_hConnHandle);
        if (r != ERR_OK)
            LogError(LOG_ERROR, "ZADezezu::DisconnectFromGateway : (internal) CommDrvClose returned error %d", (int)r);
        // Requests that get no reply now must not report success.
        s_GatewayList.DeleteGateway(hGateway, ERR_ZADEZEZU_UNKNOWN_GATEWAY);
        return (RTS_RESULT)ERR_OK;
    });
}
