/* PLCComGateway3.cpp: the V3 connection through a gateway: the comm driver, Open with the
 * address resolution and the channel, the exchange (plain or through the secure channel),
 * Close, and the network scan. */
#include "PLCComGateway3.h"

#include "DIVAdizore.h"
#include "PLCUtil.h"

#include <CmpLog.h>
#include <CmpMgr.h>
#include <SysCpuHandling.h>
#include <SysSocket.h>
#include <SysTask.h>
#include <SysTime.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Result codes that Open, Close, SendService3 and the scan report give to their callers as long
// values. They are kept apart from the RTS_RESULT codes below, which are compared with what the
// gateway client returns.
constexpr long kFailed = -1;
constexpr long kInvalidParameter = -517;
constexpr long kScanEnded = -522;
constexpr long kChannelUnusable = -547;
// Returned by a Begin call whose request is still running, so the matching End has to collect the
// result. Any other value from a Begin is final and no End follows it.
constexpr RTS_RESULT kPending = 10;
constexpr RTS_RESULT kBufferTooSmall = 15;
// Makes ResolveNodename repeat its request with a time-out of 0.
constexpr RTS_RESULT kNoTimeoutOption = 458;
constexpr uint16_t kDefaultGatewayPort = 11740;
constexpr uint32_t kDefaultCommBuffer = 512000;
// Lower limit for a configured buffer size. A size of 0 does not fall under it but selects
// kDefaultCommBuffer.
constexpr uint32_t kMinCommBuffer = 10000;
constexpr uint32_t kPollMs = 100;
// Bounds both waits in ResolveNodename: the one for an earlier name request to finish, and the one
// for the first answer to the new request.
constexpr uint32_t kResolveWaitMs = 20000;
/* Requests still calling back when the object goes: at least this long, or the time-out the
   gateway connection was made with. */
constexpr uint32_t kPendingWaitMs = 20000;
// Longest node address accepted from a resolve callback; a longer one is ignored and the stored
// address stays as it is.
constexpr uint32_t kMaxAddressComponents = 15;

// The driver is recognised by GUID and name together, see EnumCommDrvCallback2. Both shared memory
// variants look for kShmGuid and differ in their parameters.
const RTS_GUID kTcpGuid = {0x1a8061b1, 0xcbef, 0x4374, {0x91, 0x0e, 0x34, 0x75, 0x8a, 0x8b, 0x91, 0x4c}};
const RTS_GUID kShmGuid = {0x77c2d5b4, 0x316f, 0x4d7c, {0xb2, 0xdb, 0xfc, 0x66, 0x49, 0x6d, 0x88, 0x28}};

// Initialised by position, so the order here must follow the member order of PLCHGw3ClientApi.
// Swapping two entries with the same signature would compile and call the wrong function.
const PLCHGw3ClientApi kLinkedClient = {
    ZADezezuGetInterfaceVersion,
    ZADezezuEnumCommDrivers2,
    ZADezezuBeginConnectToGateway2,
    ZADezezuEndConnectToGateway,
    ZADezezuDisconnectFromGateway,
    ZADezezuBeginResolveBlockDriverAddress3,
    ZADezezuEndResolveBlockDriverAddress,
    ZADezezuBeginIncrementalResolveName3,
    ZADezezuEndIncrementalResolveName,
    ZADezezuBeginIncrementalResolveAllNodes3,
    ZADezezuEndIncrementalResolveAllNodes,
    ZADezezuBeginOpenChannel2,
    ZADezezuBeginCloseChannel,
    ZADezezuBeginSendRequest,
    ZADezezuEndSendRequest,
    ZADezezuCancelRequest,
    ZADezezuEndOpenChannel,
    ZADezezuEndCloseChannel,
};

// Read once by the constructor into m_pApi. An object therefore uses one table for its whole life,
// and an exchange here affects objects created afterwards.
std::atomic<const PLCHGw3ClientApi *> s_pApi{&kLinkedClient};

// Returns a new[] array that the caller must release with delete[], or null when memory is out.
// psz must not be null. The cast through unsigned char keeps a byte such as 0xE4 at 0x00E4; a
// signed char would be extended to 0xFFE4.
RTS_WCHAR *WideCopy(const char *psz)
{
    const size_t n = std::strlen(psz);
    RTS_WCHAR *pwsz = new (std::nothrow) RTS_WCHAR[n + 1];
    if (pwsz != nullptr) {
        for (size_t i = 0; i < n; i++)
            pwsz[i] = static_cast<unsigned char>(psz[i]);
        pwsz[n] = 0;
    }
    return pwsz;
}

// Copies at most 19 characters. The memset before the loop supplies the terminator and clears the
// rest of the fixed field.
void SetWideName(RTS_WCHAR (&name)[20], const char *psz)
{
    std::memset(name, 0, sizeof(name));
    for (size_t i = 0; psz[i] != '\0' && i + 1 < 20; i++)
        name[i] = static_cast<unsigned char>(psz[i]);
}

// Two null pointers are equal, one null pointer equals nothing else. nMax is needed for names in
// fixed arrays, which could fill the array without a terminator; when nMax units agree the names
// count as equal.
bool WideEqual(const RTS_WCHAR *a, const RTS_WCHAR *b, size_t nMax = SIZE_MAX)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    for (size_t i = 0; i < nMax; i++) {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}

// Keeps the low byte of each unit and cuts the text to size - 1 characters. A null pwsz gives an
// empty string. size must be at least 1, as the terminator is written in any case.
void Narrow(const RTS_WCHAR *pwsz, char *psz, size_t size)
{
    size_t i = 0;
    for (; pwsz != nullptr && pwsz[i] != 0 && i + 1 < size; i++)
        psz[i] = static_cast<char>(pwsz[i]);
    psz[i] = '\0';
}

/* 4-byte aligned storage of at least ulSize bytes; the count is ulSize. */
bool AllocAligned(PROTOCOL_DATA_UNIT &pdu, uint32_t ulSize)
{
    // Rounds up to whole 32-bit words: 5 bytes become (5 + 3) / 4 = 2 words. A size of 0 still
    // takes one word, so that a null pData means failure and not an empty buffer.
    const size_t nWords = (static_cast<size_t>(ulSize) + 3) / 4;
    uint32_t *p = new (std::nothrow) uint32_t[nWords == 0 ? 1 : nWords];
    pdu.pData = reinterpret_cast<RTS_UI8 *>(p);
    pdu.ulCount = ulSize;
    return p != nullptr && (reinterpret_cast<uintptr_t>(p) & 3u) == 0;
}

// The storage came from new uint32_t[], so it must go back through the same type. Pointer and
// count are cleared, which makes a second call on the same unit do nothing; the destructor, Open
// and Close rely on that.
void FreeAligned(PROTOCOL_DATA_UNIT &pdu)
{
    delete[] reinterpret_cast<uint32_t *>(pdu.pData);
    pdu.pData = nullptr;
    pdu.ulCount = 0;
}

// Writes each component as four hex digits and a dot, high byte first: the bytes 00 2A and 01 0B
// become 002A.010B. size must be at least 1.
void AddressText(const PEERADDRESS &addr, char *psz, size_t size)
{
    psz[0] = '\0';
    size_t used = 0;
    const RTS_UI8 *p = reinterpret_cast<const RTS_UI8 *>(addr.pAddress);
    // The bound leaves room for five characters and the terminator, so a long address is cut at a
    // component boundary. With the 96 bytes Open passes, 18 components fit, more than the 15 a
    // resolve callback may deliver.
    for (RTS_UI32 i = 0; p != nullptr && i < addr.nLength && used + 6 < size; i++) {
        std::snprintf(psz + used, size - used, "%04X.", static_cast<unsigned>(p[2 * i] * 256 + p[2 * i + 1]));
        used += 5;
    }
    // Overwrites the dot behind the last component.
    if (used > 0)
        psz[used - 1] = '\0';
}

} // namespace

// Returns null when memory is out; otherwise the caller owns the object. pHandler is passed twice
// because each of the two callbacks gets its own user data. Without a handler both callbacks are
// null.
CPLCComBase *PLCHCreateGateway3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *pHandler)
{
    return new (std::nothrow)
        CPLCComGateway3(pConfig, pDevice, pHandler != nullptr ? CDIVAdizore::VerifyCallback3 : nullptr, pHandler,
                        pHandler != nullptr ? CDIVAdizore::RequestCredentialsCallback3 : nullptr, pHandler, hLogger);
}

// Null selects the linked client again. The previous table is returned so that a caller can put it
// back. The table is not copied: it must stay valid as long as an object created while it was set
// exists.
const PLCHGw3ClientApi *PLCHGw3SetClientApi(const PLCHGw3ClientApi *pApi)
{
    return s_pApi.exchange(pApi != nullptr ? pApi : &kLinkedClient);
}

const PLCHGw3ClientApi *PLCHGw3DefaultClientApi()
{
    return &kLinkedClient;
}

// Shared by all objects: a one-bit lock around the lookup and loading of the driver component, so
// that two constructors do not load the same component at once.
RTS_UI8 CPLCComGateway3::s_bInDriverLoadSection = 0;

// Runs inside pfEnumCommDrivers2, once per driver, with the Gw3CommInfo of the constructor as
// dwUser. ComDrvInfo is pattern and result in one: name, GUID and parameters are compared, and on
// a match the handle and ping interval are filled in.
void EnumCommDrvCallback2(RTS_UINTPTR dwUser, RTS_HANDLE hDriver, RTS_GUID *pGuid, RTS_WCHAR *pwszName,
                          PARAMDEFLIST *pParams, RTS_I8 bLast, RTS_I32 nMinPingInterval)
{
    Gw3CommInfo *pInfo = reinterpret_cast<Gw3CommInfo *>(dwUser);
    if (pInfo == nullptr)
        return;
    // The first match is kept; once bDriverIsAvailable is set, later drivers are not compared any
    // more.
    if (!pInfo->bDriverIsAvailable && pGuid != nullptr && pParams != nullptr) {
        const COMMDRVINFO &want = pInfo->ComDrvInfo;
        // The driver may have more parameters than are wanted, but not fewer. The wanted ones are
        // compared by position, so the constructor must list them in the driver's order.
        bool match = WideEqual(want.pwszName, pwszName) && std::memcmp(&want.guid, pGuid, sizeof(RTS_GUID)) == 0 &&
                     want.params.nNumParams <= pParams->nNumParams &&
                     (pParams->nNumParams == 0 || pParams->pParam != nullptr) &&
                     (want.params.nNumParams == 0 || want.params.pParam != nullptr);
        for (RTS_I32 i = 0; match && i < want.params.nNumParams; i++) {
            const PARAMETERDEFINITION &w = want.params.pParam[i];
            const PARAMETERDEFINITION &d = pParams->pParam[i];
            match = WideEqual(w.pwszName, d.pwszName, 20) && w.dwParamId == d.dwParamId && w.dwType == d.dwType;
        }
        if (match) {
            pInfo->ComDrvInfo.hDriver = hDriver;
            pInfo->ComDrvInfo.nMinPingInterval = nMinPingInterval;
            pInfo->bDriverIsAvailable = 1;
        }
    }
    // Taken over from each call, matching driver or not, so after the enumeration it holds the
    // flag of the last call. The constructor derives its final status from it.
    pInfo->bAllCommDriversChecked = bLast;
}

/* ---- construction ---- */

CPLCComGateway3::CPLCComGateway3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                                 void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                                 void *pRequestCredentialsUserData, RTS_HANDLE hLogger)
    : CPLCComBase3Selector(pConfig, pDevice, pfVerifyCallback, pVerifyUserData, pfRequestCredentialsCallback,
                           pRequestCredentialsUserData, hLogger),
      m_pfScanNetworkCallback(nullptr), m_ulScanNetworkUserData(0), m_Gw3CommInfo(),
      m_hSecureChannel(RTS_INVALID_HANDLE), m_AsyncResult(), m_ulPlainChannelSize(0), m_pduProtocolData(),
      m_pduPlainTextData(), m_bPlainTextAvailable(0), m_pApi(s_pApi.load()), m_ConnectAsync(), m_ResolveAllAsync(),
      m_ResolveNameAsync(), m_nPendingCallbacks(0), m_bEnding(false), m_waiting()
{
    // Registered before the first early return, so an object whose initialisation stops below has
    // the wake function too.
    SetExchangeWake(WakeExchange);
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: ->::CPLCComGateway3(PlcConfig=0x%p, PlcDeviceDesc=0x%p, hLogger=0x%x)",
                static_cast<void *>(pConfig), static_cast<void *>(pDevice),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(hLogger)));
    // The base constructor has run by now. Any status other than not initialized means that it
    // failed, and its status is left in place for the caller.
    if (m_Status != PLCCOMSTATUS_NOT_INITIALIZED) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: Previous initialization failed, Status= %d",
                    static_cast<int>(m_Status));
        AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-::CPLCComGateway3()");
        return;
    }
    RTS_UI16 wMajor = 0, wMinor = 0;
    m_pApi->pfGetInterfaceVersion(&wMajor, &wMinor);
    // Accepts 1.9 and later. The parts are compared as numbers, so 1.10 passes because 10 >= 9,
    // and 2.0 passes on its major part alone.
    if (wMajor > 1 || (wMajor == 1 && wMinor >= 9)) {
        AddLogEntry(LOG_INFO, 0, "CPLCComGateway3: ZaDezezu Version %u.%u detected", unsigned(wMajor),
                    unsigned(wMinor));
    } else {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: Unsupported (old) ZaDezezu Version %u.%u detected!",
                    unsigned(wMajor), unsigned(wMinor));
        m_Status = PLCCOMSTATUS_NOT_SUPPORTED;
        AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-::CPLCComGateway3()");
        return;
    }
    if (pConfig == nullptr) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: No config: PlcConfig == NULL!");
        AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-::CPLCComGateway3()");
        return;
    }
    // Sets bit 0 of the flag and succeeds for the one caller that found it clear; the others sleep
    // 100 ms and try again.
    while (SysCpuTestAndSetBit(&s_bInDriverLoadSection, 1, 0, 1) != ERR_OK)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollMs);

    bool bFailed = false;
    const GatewayConnection *pGwc = pConfig->gwc;
    const char *pszDevice = pGwc != nullptr ? pGwc->pszDeviceName : nullptr;
    // A gateway entry without a device name counts as Tcp/Ip. Without a gateway entry none of the
    // three flags is true and the first branch below reports it.
    const bool bTcp = pGwc != nullptr && (pszDevice == nullptr || PLCHUtlStrICmp(pszDevice, "Tcp/Ip") == 0);
    const bool bShm = pszDevice != nullptr && PLCHUtlStrICmp(pszDevice, "SharedMemory") == 0;
    const bool bNamedShm = pszDevice != nullptr && PLCHUtlStrICmp(pszDevice, "NamedSharedMemory") == 0;
    if (pGwc == nullptr) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: No valid Gateway configuration!");
        bFailed = true;
    } else if (bTcp && (pGwc->pszAddress == nullptr || pGwc->pszAddress[0] == '\0')) {
        /* Nothing could be connected to. */
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: Tcp/Ip driver needs the gateway's address (pszAddress missing)!");
        bFailed = true;
    } else if (bTcp || bShm || bNamedShm) {
        const char *pszComponent = bTcp ? "CmpZaDezezuCommDrvTcp" : "CmpZaDezezuCommDrvShm";
        RTS_RESULT result = ERR_FAILED;
        // Looks for a component that is already there and loads one only if none is found, so
        // further objects use the component the first one loaded.
        RTS_HANDLE hComponent = CMGetComponentByName(pszComponent, &result);
        if (RTS_HANDLE_IS_BAD(hComponent) || result != ERR_OK) {
            hComponent = CMLoadComponent(pszComponent, &result);
            if (RTS_HANDLE_IS_BAD(hComponent) || result != ERR_OK || CMInitComponent(hComponent) != ERR_OK) {
                // Loading can succeed and initialising still fail. The component is then taken out
                // again, so that a later constructor does not find it by name and take it as
                // ready.
                if (!RTS_HANDLE_IS_BAD(hComponent)) {
                    CMExitComponent(hComponent);
                    CMUnloadComponent(hComponent);
                }
                AddLogEntry(LOG_ERROR, 1, bTcp ? "CPLCComGateway3: Tcp/Ip driver could not be loaded!"
                                               : "CPLCComGateway3: SharedMemory driver could not be loaded!");
                bFailed = true;
            }
        }
        // Built here as the search pattern for EnumCommDrvCallback2 and used again by
        // BuildParameters as the source of the connection values. The name, the parameter array
        // and the values belong to this object until ClearGw3CommInfo frees them.
        COMMDRVINFO &info = m_Gw3CommInfo.ComDrvInfo;
        info.dwStructLength = sizeof(COMMDRVINFO);
        info.guid = bTcp ? kTcpGuid : kShmGuid;
        info.pwszName = WideCopy(bTcp ? "TCP/IP" : "SharedMemory");
        // Named shared memory with an address gets one parameter, the base name. Without an
        // address, and for plain shared memory, the list stays empty with a null pParam.
        const bool bShmName = bNamedShm && pGwc->pszAddress != nullptr && pGwc->pszAddress[0] != '\0';
        const RTS_I32 nParams = bTcp ? 2 : (bShmName ? 1 : 0);
        if (nParams > 0) {
            // The trailing parentheses zero the array. A pDefaultValue that is never allocated is
            // then null, which the check below detects and ClearGw3CommInfo can delete.
            info.params.pParam = new (std::nothrow) PARAMETERDEFINITION[static_cast<size_t>(nParams)]();
            if (info.params.pParam == nullptr) {
                bFailed = true;
            } else {
                // Set only once the array exists, as the count drives the loop in
                // ClearGw3CommInfo.
                info.params.nNumParams = nParams;
                PARAMETERDEFINITION *p = info.params.pParam;
                SetWideName(p[0].pwszName, bTcp ? "IP-Address" : "ShmBaseName");
                p[0].dwParamId = 0;
                p[0].dwType = PT_STRING;
                const size_t n = std::strlen(pGwc->pszAddress);
                char *pszCopy = new (std::nothrow) char[n + 1];
                if (pszCopy != nullptr)
                    std::memcpy(pszCopy, pGwc->pszAddress, n + 1);
                p[0].pDefaultValue = pszCopy;
                if (bTcp) {
                    SetWideName(p[1].pwszName, "Port");
                    p[1].dwParamId = 1;
                    // The type also decides how the value is freed: ClearGw3CommInfo deletes
                    // PT_STRING as a char array and anything else as a single RTS_UI16. A
                    // parameter of another type needs its own case there.
                    p[1].dwType = PT_UINT16;
                    p[1].pDefaultValue = new (std::nothrow) RTS_UI16(static_cast<RTS_UI16>(pGwc->ulPort & 0xFFFF));
                }
                // One missing value fails the whole setup. What was allocated stays in ComDrvInfo
                // for the destructor to free.
                for (RTS_I32 i = 0; i < nParams; i++)
                    bFailed = bFailed || p[i].pDefaultValue == nullptr;
            }
        }
        bFailed = bFailed || info.pwszName == nullptr;
    } else {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: No implementation for device %s!", pszDevice);
        bFailed = true;
    }
    // Reached from each branch above, failures included. A return placed between taking the bit
    // and this line would leave later constructors waiting without end.
    SysCpuTestAndSetBit(&s_bInDriverLoadSection, 1, 0, 0);

    if (bFailed) {
        m_Status = PLCCOMSTATUS_NO_DLL_FOUND;
    } else {
        m_pApi->pfEnumCommDrivers2(EnumCommDrvCallback2, reinterpret_cast<RTS_UINTPTR>(&m_Gw3CommInfo));
        // The status becomes OK when the enumeration ran to its last driver. Whether one of them
        // matched is a separate question, which Open and ScanNetwork answer by checking
        // bDriverIsAvailable.
        if (m_Gw3CommInfo.bAllCommDriversChecked) {
            m_Status = PLCCOMSTATUS_OK;
        } else {
            AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: ZaDezezu: No CommDriver found!");
            m_Status = PLCCOMSTATUS_NO_DLL_FOUND;
        }
    }
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-::CPLCComGateway3()");
}

// The order matters: the send service task and the gateway callbacks end first, and only then are
// the driver description and the buffers freed that they may still use.
CPLCComGateway3::~CPLCComGateway3()
{
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: ->::~CPLCComGateway3");
    EndSendServiceTask();
    EndPending();
    ClearGw3CommInfo();
    FreeAligned(m_pduProtocolData);
    FreeAligned(m_SendPdu);
}

// Shared by the destructor and by a detached scan. A second call finds no handle and does not
// disconnect again.
void CPLCComGateway3::EndGatewayRequests()
{
    // Set before the lock is taken. ConnectGwAsyncResultCallback tests the flag under the same
    // lock, so a late connection either stored its handle already and is disconnected here, or
    // sees the flag and disconnects itself.
    m_bEnding.store(true);
    RTS_HANDLE hGateway;
    {
        // The handle is taken out under the lock, so two threads cannot both disconnect it. The
        // disconnect itself runs outside, as it can complete requests whose callbacks take this
        // lock.
        std::lock_guard<std::mutex> lock(m_gatewayLock);
        hGateway = m_hGateway;
        m_hGateway = RTS_INVALID_HANDLE;
    }
    if (!RTS_HANDLE_IS_BAD(hGateway))
        m_pApi->pfDisconnectFromGateway(hGateway);
}

/* No callback may reach this object once it is gone: the gateway connection ends (its pending
   requests complete), then the callbacks still running are waited for. */
void CPLCComGateway3::EndPending()
{
    // Must come before the wait: the disconnect is what makes outstanding requests complete and
    // the counter fall.
    EndGatewayRequests();
    /* The disconnect ends every request, so their callbacks come; one that takes longer than
       the bound is reported and still waited for, as it would reach freed memory. */
    const uint32_t ulBound = std::max(kPendingWaitMs, m_ulTries * m_ulTimeout);
    uint32_t ulStart = SysTimeGetMs();
    while (m_nPendingCallbacks.load() > 0) {
        // The difference is unsigned, so it stays right when the millisecond counter wraps.
        if (SysTimeGetMs() - ulStart > ulBound) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: ~CPLCComGateway3: %d gateway requests did not end",
                        m_nPendingCallbacks.load());
            // Starts the bound anew, so the message comes once per bound and not with each 10 ms
            // step.
            ulStart = SysTimeGetMs();
        }
        SysTaskWaitSleep(RTS_INVALID_HANDLE, 10);
    }
}

/* ---- waits another thread can end ---- */

void CPLCComGateway3::WaitOn(const ASYNCRESULT &rec)
{
    bool bAborted = false;
    {
        /* Published before the abort is looked at: an abort either sees the request or is seen here. */
        std::lock_guard<std::mutex> lock(m_waitLock);
        // Registers the request id, so that WakeExchange can cancel the request from another
        // thread while this one blocks in the End call.
        m_waiting.push_back(rec.ulRequestId);
        bAborted = ExchangesAborted();
    }
    // Covers an abort that was set before the id was in the list and whose wake therefore missed
    // it. The cancel runs after the lock is released, because the client may call back from it.
    if (bAborted && m_pApi->pfCancelRequest != nullptr) {
        // pfCancelRequest takes a writable record while rec is const; the copy carries the same
        // request id.
        ASYNCRESULT copy = rec;
        m_pApi->pfCancelRequest(&copy);
    }
}

// Removes one entry for this id. Without it the list would grow with each exchange and
// WakeExchange would cancel requests that ended long ago.
void CPLCComGateway3::WaitDone(const ASYNCRESULT &rec)
{
    std::lock_guard<std::mutex> lock(m_waitLock);
    auto it = std::find(m_waiting.begin(), m_waiting.end(), rec.ulRequestId);
    if (it != m_waiting.end())
        m_waiting.erase(it);
}

// Turns a Begin and End pair into one blocking call that an abort can end. If Begin returns 0 or
// an error, that is the result and end is not run, so the outputs are those Begin wrote. If it
// returns kPending (10), the id is registered, end blocks for the answer, and the id is removed
// again.
RTS_RESULT CPLCComGateway3::Await(RTS_RESULT rBegin, const ASYNCRESULT &rec, const std::function<RTS_RESULT()> &end)
{
    if (rBegin != kPending)
        return rBegin;
    WaitOn(rec);
    const RTS_RESULT r = end();
    WaitDone(rec);
    return r;
}

// The function given to SetExchangeWake; pCom must be a CPLCComGateway3, as the cast is not
// checked. It works from a copy of the waiting ids. A client table without a cancel function
// leaves the waits to end by themselves.
void CPLCComGateway3::WakeExchange(CPLCComBase *pCom)
{
    CPLCComGateway3 *pThis = static_cast<CPLCComGateway3 *>(pCom);
    if (pThis->m_pApi->pfCancelRequest == nullptr)
        return;
    std::vector<RTS_UI32> ids;
    {
        std::lock_guard<std::mutex> lock(pThis->m_waitLock);
        ids = pThis->m_waiting;
    }
    /* Outside the lock, as the gateway client calls back from the cancel. The client looks the
       id up under its own lock: one that ended meanwhile is no longer there, and as ids are not
       given twice, no later request is hit. */
    for (RTS_UI32 id : ids) {
        // Only the request id is filled in, as the client finds the request by it.
        ASYNCRESULT rec{};
        rec.ulRequestId = id;
        pThis->m_pApi->pfCancelRequest(&rec);
    }
}

// Frees what the constructor built. The final memset clears the pointers and also
// bDriverIsAvailable, so a second call has nothing to free and Open would refuse to connect.
void CPLCComGateway3::ClearGw3CommInfo()
{
    COMMDRVINFO &info = m_Gw3CommInfo.ComDrvInfo;
    delete[] info.pwszName;
    for (RTS_I32 i = 0; info.params.pParam != nullptr && i < info.params.nNumParams; i++) {
        PARAMETERDEFINITION &d = info.params.pParam[i];
        if (d.dwType == PT_STRING)
            delete[] static_cast<char *>(d.pDefaultValue);
        else
            delete static_cast<RTS_UI16 *>(d.pDefaultValue);
    }
    delete[] info.params.pParam;
    std::memset(&m_Gw3CommInfo, 0, sizeof(m_Gw3CommInfo));
}

// The array belongs to the caller, who must delete[] it, but the values in it are borrowed from
// m_Gw3CommInfo and must not be freed with it. A driver without parameters gives null.
PARAMETER *CPLCComGateway3::BuildParameters()
{
    const PARAMDEFLIST &defs = m_Gw3CommInfo.ComDrvInfo.params;
    if (defs.nNumParams <= 0)
        return nullptr;
    PARAMETER *p = new (std::nothrow) PARAMETER[static_cast<size_t>(defs.nNumParams)];
    for (RTS_I32 i = 0; p != nullptr && i < defs.nNumParams; i++) {
        p[i].dwParamId = defs.pParam[i].dwParamId;
        p[i].type = defs.pParam[i].dwType;
        p[i].pValue = defs.pParam[i].pDefaultValue;
    }
    return p;
}

/* ---- addresses ---- */

bool CPLCComGateway3::TakeNodeAddress(const NODEADDRESS_OLD &addrNode)
{
    // The caller must hold m_addressLock. A length of 0 is accepted and empties the address.
    if (addrNode.nLength > kMaxAddressComponents || (addrNode.nLength > 0 && addrNode.pAddress == nullptr))
        return false;
    ADDRESSCOMPONENT *pCopy = nullptr;
    if (addrNode.nLength > 0) {
        // The copy is made before the old address is freed, so a failed allocation leaves the old
        // one intact. It has to be a copy because the result is kept in m_PlcAddress beyond the
        // callback.
        pCopy = new (std::nothrow) ADDRESSCOMPONENT[addrNode.nLength];
        if (pCopy == nullptr)
            return false;
        std::memcpy(pCopy, addrNode.pAddress, addrNode.nLength * sizeof(ADDRESSCOMPONENT));
    }
    delete[] m_PlcAddress.pAddress;
    m_PlcAddress.pAddress = pCopy;
    m_PlcAddress.nLength = addrNode.nLength;
    return true;
}

// Takes the lock because a resolve callback may be replacing the address on another thread. Do not
// call it with m_addressLock held: the mutex is not recursive.
bool CPLCComGateway3::PlcAddressEmpty()
{
    std::lock_guard<std::mutex> lock(m_addressLock);
    return m_PlcAddress.nLength == 0 || m_PlcAddress.pAddress == nullptr;
}

// Used for an IP address and for the connection to self. The flag is set only if the address was
// taken, after the copy and with release order, so a thread that sees the flag also sees the new
// address.
void CPLCComGateway3::ResolveIpAddressCallback(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD,
                                               ZADEZEZUNODEINFO *, RTS_WCHAR *, RTS_WCHAR *, RTS_WCHAR *, char *,
                                               RTS_UI8 *, RTS_UI32)
{
    CPLCComGateway3 *pThis = reinterpret_cast<CPLCComGateway3 *>(dwUser);
    if (pThis == nullptr)
        return;
    std::lock_guard<std::mutex> lock(pThis->m_addressLock);
    if (pThis->TakeNodeAddress(addrNode))
        __atomic_store_n(&pThis->m_bIpAddressIsResolved, 1, __ATOMIC_RELEASE);
}

// Several nodes can answer to one name. The first address is kept; an answer with the same address
// changes nothing, and each answer with another one raises the count. Answers A, A, B leave A
// stored and the count at 1, 1, 2.
void CPLCComGateway3::ResolveNodeNameCallback(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD,
                                              ZADEZEZUNODEINFO *, RTS_WCHAR *, RTS_WCHAR *, RTS_WCHAR *, char *,
                                              RTS_UI8 *, RTS_UI32)
{
    CPLCComGateway3 *pThis = reinterpret_cast<CPLCComGateway3 *>(dwUser);
    if (pThis == nullptr || addrNode.nLength > kMaxAddressComponents ||
        (addrNode.nLength > 0 && addrNode.pAddress == nullptr))
        return;
    std::lock_guard<std::mutex> lock(pThis->m_addressLock);
    if (__atomic_load_n(&pThis->m_iNumNodesAnswered, __ATOMIC_ACQUIRE) == 0) {
        if (pThis->TakeNodeAddress(addrNode))
            __atomic_store_n(&pThis->m_iNumNodesAnswered, 1, __ATOMIC_RELEASE);
        return;
    }
    const PEERADDRESS &have = pThis->m_PlcAddress;
    // The length is compared first, so memcmp runs on two arrays of the same size. With length 0
    // it is skipped, as the pointers may then be null.
    const bool bSame = have.nLength == addrNode.nLength &&
                       (addrNode.nLength == 0 ||
                        std::memcmp(have.pAddress, addrNode.pAddress, addrNode.nLength * sizeof(ADDRESSCOMPONENT)) == 0);
    if (!bSame)
        __atomic_add_fetch(&pThis->m_iNumNodesAnswered, 1, __ATOMIC_ACQ_REL);
}

void CPLCComGateway3::ResolveNameAsyncResultCallback(ASYNCRESULT *pAsyncRes)
{
    CPLCComGateway3 *pThis = pAsyncRes != nullptr ? static_cast<CPLCComGateway3 *>(pAsyncRes->pUser) : nullptr;
    if (pThis == nullptr)
        return;
    // The End call comes first; state 2 then tells ResolveNodename that the request and its record
    // are finished.
    pThis->m_pApi->pfEndIncrementalResolveName(pAsyncRes);
    __atomic_store_n(&pThis->m_DetectAddressState, 2, __ATOMIC_RELEASE);
    // Must stay the last access to the object: once the counter is 0, the destructor may go on and
    // free it.
    pThis->m_nPendingCallbacks.fetch_sub(1);
}

// Turns the text in m_pszTcpIpAddress into four address bytes, asks the gateway for the node
// behind them and leaves the result in m_PlcAddress. Returns 0 only if a callback delivered an
// address that is not empty.
long CPLCComGateway3::ResolveIpAddress()
{
    RTS_UI32 ulAddr = 0;
    if (m_pszTcpIpAddress == nullptr)
        return kFailed;
    // Three steps: a numeric address is taken directly, localhost is answered without a lookup,
    // and the rest goes through the host lookup, of which the first address is used.
    if (SysSockInetAddr(m_pszTcpIpAddress, &ulAddr) != ERR_OK) {
        if (CMUtlStrICmp(m_pszTcpIpAddress, "localhost") == 0) {
            // Written byte by byte, so it is in network order on any CPU. The other two paths give
            // the same layout, which the copy into abyAddress needs.
            const RTS_UI8 loopback[4] = {127, 0, 0, 1};
            std::memcpy(&ulAddr, loopback, 4);
        } else {
            SOCK_HOSTENT host{};
            if (SysSockGetHostByName(m_pszTcpIpAddress, &host) != ERR_OK || host.h_addr_list == nullptr ||
                host.h_addr_list[0] == nullptr) {
                AddLogEntry(LOG_ERROR, 1,
                            "CPLCComGateway3: No valid ip address or hostname of PLC could not be resolved. '%s'",
                            m_pszTcpIpAddress);
                return kFailed;
            }
            std::memcpy(&ulAddr, host.h_addr_list[0], 4);
        }
        INADDR in{};
        in.S_un.S_addr = ulAddr;
        char szText[16] = {};
        SysSockInetNtoa(&in, szText, sizeof(szText));
        AddLogEntry(LOG_INFO, 0, "CPLCComGateway3: Hostname of PLC given. Resolved '%s' to '%s'.",
                    m_pszTcpIpAddress, szText);
    }
    RTS_UI8 abyAddress[6];
    abyAddress[0] = static_cast<RTS_UI8>(m_usTcpPort >> 8);
    abyAddress[1] = static_cast<RTS_UI8>(m_usTcpPort & 0xFF);
    std::memcpy(abyAddress + 2, &ulAddr, 4);
    // Cleared before the request starts, or the answer to an earlier request would pass as the
    // answer to this one.
    __atomic_store_n(&m_bIpAddressIsResolved, 0, __ATOMIC_RELEASE);
    ASYNCRESULT local{};
    Await(m_pApi->pfBeginResolveBlockDriverAddress3(1, 0, 48, abyAddress, m_hGateway, 0,
                                                    reinterpret_cast<RTS_UINTPTR>(this), ResolveIpAddressCallback,
                                                    &local),
          local, [&] { return m_pApi->pfEndResolveBlockDriverAddress(&local); });
    // Judges by what the callback left behind and not by the result of the wait. The second test
    // is needed because a callback with a zero-length address also sets the flag.
    if (!__atomic_load_n(&m_bIpAddressIsResolved, __ATOMIC_ACQUIRE) || PlcAddressEmpty()) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: No node found with ip address %s, port %d", m_pszTcpIpAddress,
                    int(m_usTcpPort));
        return kFailed;
    }
    return 0;
}

// Looks up the node name and puts the first answer into m_PlcAddress, returning 0. Without an
// answer the previous address is put back. It does not wait for the whole search: the request goes
// on after the first answer and ends in ResolveNameAsyncResultCallback.
long CPLCComGateway3::ResolveNodename(RTS_WCHAR *pwszNodeName)
{
    if (pwszNodeName == nullptr)
        return kInvalidParameter;
    // There is one record for name requests, so an earlier request must have ended before it is
    // used again. This happens within one Open, when the channel could not be opened and the name
    // is resolved a second time.
    while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
           SysTimeGetMs() - m_ulResolveNodenameStarttime <= kResolveWaitMs && !ExchangesAborted())
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollMs);
    if (ExchangesAborted())
        return kFailed;
    if (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1) {
        AddLogEntry(LOG_ERROR, 1,
                    "CPLCComGateway3: ResolveNodename(): The last call of ResolveNodename was abnormally aborted "
                    "because it did not terminate correctly!");
        /* Its record is still the gateway client's: a new request in it would be answered
           and ended by the old one's callbacks. */
        return kFailed;
    }
    PEERADDRESS saved;
    {
        // State, count and address change together under the lock the answer callback takes, so an
        // answer sees either the old set or the new one.
        std::lock_guard<std::mutex> lock(m_addressLock);
        __atomic_store_n(&m_DetectAddressState, 1, __ATOMIC_RELEASE);
        __atomic_store_n(&m_iNumNodesAnswered, 0, __ATOMIC_RELEASE);
        // The old address moves into saved and the member is emptied. TakeNodeAddress frees
        // whatever the member holds, so leaving the pointer there would destroy the copy needed
        // when nobody answers.
        saved = m_PlcAddress;
        m_PlcAddress.nLength = 0;
        m_PlcAddress.pAddress = nullptr;
    }
    // The record is a member because the request outlives this method; a local one would be gone
    // when the result callback uses it.
    m_ResolveNameAsync = ASYNCRESULT{};
    m_ResolveNameAsync.pUser = this;
    m_ResolveNameAsync.pfCallback = ResolveNameAsyncResultCallback;
    // Counted before the Begin, as the callback that counts down may run before the Begin returns.
    m_nPendingCallbacks.fetch_add(1);
    RTS_RESULT r = m_pApi->pfBeginIncrementalResolveName3(pwszNodeName, m_hGateway, m_ulResolveNodenameTimeout, 0,
                                                          reinterpret_cast<RTS_UINTPTR>(this),
                                                          ResolveNodeNameCallback, &m_ResolveNameAsync);
    // A client that answers the time-out argument with this code is asked again without one. The
    // loop below limits the wait in either case.
    if (r == kNoTimeoutOption)
        r = m_pApi->pfBeginIncrementalResolveName3(pwszNodeName, m_hGateway, 0, 0, reinterpret_cast<RTS_UINTPTR>(this),
                                                   ResolveNodeNameCallback, &m_ResolveNameAsync);
    // After 0 or kPending the count is left to the result callback. Any other result takes it back
    // here.
    if (r != 0 && r != kPending) {
        m_nPendingCallbacks.fetch_sub(1);
        delete[] saved.pAddress;
        return kFailed;
    }
    m_ulResolveNodenameStarttime = SysTimeGetMs();
    /* Ended by an abort as well, so that the next Open does not find it still running. */
    const ASYNCRESULT resolving = m_ResolveNameAsync;
    // Registered for WakeExchange only while the request is pending. The local copy keeps the id,
    // so WaitDone removes the same entry that WaitOn added.
    if (r == kPending)
        WaitOn(resolving);
    // Ends with the first answer, with the end of the request, after 20 seconds or on an abort.
    // The sleep means an answer can be noticed up to 100 ms late.
    while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
           __atomic_load_n(&m_iNumNodesAnswered, __ATOMIC_ACQUIRE) == 0 &&
           SysTimeGetMs() - m_ulResolveNodenameStarttime <= kResolveWaitMs && !ExchangesAborted())
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollMs);
    if (r == kPending)
        WaitDone(resolving);
    // Held to the end of the method, so a late answer cannot change the address between the test
    // of the count and the restore.
    std::lock_guard<std::mutex> lock(m_addressLock);
    if (__atomic_load_n(&m_iNumNodesAnswered, __ATOMIC_ACQUIRE) == 0) {
        char szName[256];
        Narrow(pwszNodeName, szName, sizeof(szName));
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-Open() Could not resolve node name <%s>", szName);
        delete[] m_PlcAddress.pAddress;
        m_PlcAddress = saved;
        return kFailed;
    }
    // A new address was taken, so the old one is no longer referenced by anything else.
    delete[] saved.pAddress;
    return 0;
}

/* ---- Open and Close ---- */

/* Channel and gateway handles back to none; the gateway client is called outside the lock,
   as it calls back into this object from its own cycle. */
RTS_RESULT CPLCComGateway3::ReleaseGateway(bool *pbConnected)
{
    // Both handles are taken out in one step. Another thread then sees either a complete
    // connection or none, and a second call returns at the check below.
    RTS_HANDLE hGateway, hChannel;
    {
        std::lock_guard<std::mutex> lock(m_gatewayLock);
        hGateway = m_hGateway;
        hChannel = m_hChannel;
        m_hGateway = RTS_INVALID_HANDLE;
        m_hChannel = RTS_INVALID_HANDLE;
    }
    if (pbConnected != nullptr)
        *pbConnected = !RTS_HANDLE_IS_BAD(hGateway);
    if (RTS_HANDLE_IS_BAD(hGateway))
        return ERR_OK;
    /* With the exchanges aborted the gateway is not waited on: the disconnect ends the channel. */
    if (!RTS_HANDLE_IS_BAD(hChannel) && !ExchangesAborted()) {
        // With an End function the close is waited for through Await, so an abort can end the
        // wait. Without one a null record is passed and the Begin call is the whole close. The
        // result of the close is not used; the disconnect decides.
        if (m_pApi->pfEndCloseChannel != nullptr) {
            ASYNCRESULT close{};
            Await(m_pApi->pfBeginCloseChannel(hGateway, hChannel, &close), close,
                  [&] { return m_pApi->pfEndCloseChannel(&close); });
        } else {
            m_pApi->pfBeginCloseChannel(hGateway, hChannel, nullptr);
        }
    }
    return m_pApi->pfDisconnectFromGateway(hGateway);
}

// Undoes a partly finished Open: secure channel first, then channel and gateway, whose handles the
// send callback uses. The receive buffer is left; the next Open, Close or the destructor frees it.
void CPLCComGateway3::OpenCleanup()
{
    if (!RTS_HANDLE_IS_BAD(m_hSecureChannel)) {
        SecChClientCleanup(m_hSecureChannel);
        m_hSecureChannel = RTS_INVALID_HANDLE;
    }
    ReleaseGateway(nullptr);
    FreeAligned(m_SendPdu);
}

// Connects the gateway, finds the node address, opens the channel, then sizes the buffers and sets
// up the secure channel if configured. Each failure after the connect attempt goes through
// OpenCleanup, which copes with handles that were never set. Returns 0 or kFailed.
long CPLCComGateway3::Open()
{
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: ->Open()");
    FreeAligned(m_pduProtocolData);
    __atomic_store_n(&m_DetectAddressState, 0, __ATOMIC_RELEASE);
    if (!m_Gw3CommInfo.bDriverIsAvailable) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-Open() No matching CommDriver available");
        return kFailed;
    }
    if (ExchangesAborted()) {
        AddLogEntry(LOG_COM, 1, "CPLCComGateway3: <-Open() exchanges are aborted");
        return kFailed;
    }
    PARAMETER *pParams = BuildParameters();
    RTS_HANDLE hGateway = RTS_INVALID_HANDLE;
    /* Our own record, so that an abort can end the wait for the gateway's answer. */
    ASYNCRESULT connect{};
    RTS_RESULT r = m_pApi->pfBeginConnectToGateway2(m_Gw3CommInfo.ComDrvInfo.hDriver,
                                                    m_Gw3CommInfo.ComDrvInfo.params.nNumParams, pParams,
                                                    m_ulTries * m_ulTimeout, &hGateway, &connect);
    // Frees the array only; the values it points to stay with m_Gw3CommInfo.
    delete[] pParams;
    // If the Begin finished at once, hGateway already holds the handle. Otherwise it is reset and
    // filled by the End, so a failed End leaves it invalid.
    r = Await(r, connect, [&] {
        hGateway = RTS_INVALID_HANDLE;
        return m_pApi->pfEndConnectToGateway(&connect, &hGateway);
    });
    {
        // Stored under the lock, as EndGatewayRequests or ReleaseGateway may take the handle from
        // another thread.
        std::lock_guard<std::mutex> lock(m_gatewayLock);
        m_hGateway = r == 0 ? hGateway : RTS_INVALID_HANDLE;
    }
    if (r != 0 || RTS_HANDLE_IS_BAD(hGateway)) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-Open() Failed to open Gateway (Result = %d)", int(r));
        OpenCleanup();
        return kFailed;
    }
    // A configured IP address is resolved first. If that leaves no address at all, the check
    // further down falls back to the node name.
    if (m_pszTcpIpAddress != nullptr) {
        if (m_usTcpPort == 0)
            m_usTcpPort = kDefaultGatewayPort;
        ResolveIpAddress();
    }
    // Asks the gateway for its own node with an empty block address. The answer comes through
    // ResolveIpAddressCallback and replaces any address resolved above.
    if (m_bConnectToSelf) {
        __atomic_store_n(&m_bIpAddressIsResolved, 0, __ATOMIC_RELEASE);
        ASYNCRESULT local{};
        Await(m_pApi->pfBeginResolveBlockDriverAddress3(0, 2, 0, nullptr, m_hGateway, 0,
                                                        reinterpret_cast<RTS_UINTPTR>(this), ResolveIpAddressCallback,
                                                        &local),
              local, [&] { return m_pApi->pfEndResolveBlockDriverAddress(&local); });
        if (!__atomic_load_n(&m_bIpAddressIsResolved, __ATOMIC_ACQUIRE) || PlcAddressEmpty()) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: No node found with ip address %s, port %d",
                        m_pszTcpIpAddress != nullptr ? m_pszTcpIpAddress : "", int(m_usTcpPort));
            OpenCleanup();
            return kFailed;
        }
    }
    // Reached with an address that was set beforehand or resolved above, or with none. The node
    // name is the last source.
    if (PlcAddressEmpty()) {
        if (m_pwszNodeName == nullptr) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-Open() No valid PlcAddress");
            OpenCleanup();
            return kFailed;
        }
        if (ResolveNodename(m_pwszNodeName) != 0) {
            OpenCleanup();
            return kFailed;
        }
    }
    char szAddress[96];
    {
        std::lock_guard<std::mutex> lock(m_addressLock);
        AddressText(m_PlcAddress, szAddress, sizeof(szAddress));
    }
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: Open() PlcAddress = %s", szAddress);

    CHANNELQOS qos{};
    // A size of 0 becomes 512000, 4000 is raised to 10000, and 600000 stays. This is the request;
    // the size in use is the one the gateway grants.
    qos.dwCommBuffer = m_ulBufferSize == 0 ? kDefaultCommBuffer : std::max(m_ulBufferSize, kMinCommBuffer);
    m_bMotorola = 0;
    RTS_UI8 byBigEndian = 0;
    RTS_HANDLE hChannel = RTS_INVALID_HANDLE;
    // A lambda because it runs up to twice, the second time after the name was resolved again. It
    // copies the address structure under the lock, so length and pointer belong together, and
    // reads it anew in each attempt.
    auto openChannel = [&]() {
        PEERADDRESS addr;
        {
            std::lock_guard<std::mutex> lock(m_addressLock);
            addr = m_PlcAddress;
        }
        hChannel = RTS_INVALID_HANDLE;
        RTS_UI32 ulGranted = m_ulBufferSize;
        RTS_RESULT rOpen;
        if (m_pApi->pfEndOpenChannel != nullptr) {
            ASYNCRESULT open{};
            rOpen = Await(
                m_pApi->pfBeginOpenChannel2(m_hGateway, addr, qos, &hChannel, &ulGranted, &byBigEndian, &open), open,
                [&] { return m_pApi->pfEndOpenChannel(&open, &hChannel, &ulGranted, &byBigEndian); });
        } else {
            rOpen = m_pApi->pfBeginOpenChannel2(m_hGateway, addr, qos, &hChannel, &ulGranted, &byBigEndian, nullptr);
        }
        // The members change only on success, so after a failed first attempt the second starts
        // from the same buffer size.
        if (rOpen == 0 && !RTS_HANDLE_IS_BAD(hChannel)) {
            m_hChannel = hChannel;
            m_ulBufferSize = ulGranted;
        }
        return rOpen;
    };
    r = openChannel();
    if (r != 0 || RTS_HANDLE_IS_BAD(hChannel)) {
        // With address type 2 the address is final and the failure is reported. Otherwise the node
        // may have a new address, so its name is resolved and the channel tried once more. A
        // missing name ends Open here too, as ResolveNodename rejects null.
        if (m_iAddressType == 2) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-Open() no connection to PlcAddress");
            OpenCleanup();
            return kFailed;
        }
        if (ResolveNodename(m_pwszNodeName) != 0) {
            OpenCleanup();
            return kFailed;
        }
        r = openChannel();
        if (r != 0 || RTS_HANDLE_IS_BAD(hChannel)) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-Open() Failed to open Channel (Result = %d)", int(r));
            OpenCleanup();
            return kFailed;
        }
    }
    if (byBigEndian != 0)
        m_bMotorola = 1;
    AddLogEntry(LOG_INFO, 0, "CPLCComGateway3: Open() open channel successfull, CommBuffersize = %ld, bMotorola = %ld",
                long(m_ulBufferSize), long(m_bMotorola));
    // Kept apart because m_ulBufferSize is replaced by the plaintext size further down. Replies
    // arrive in the size of the channel, so SendService3 offers this size for receiving.
    m_ulPlainChannelSize = m_ulBufferSize;
    if (!AllocAligned(m_pduProtocolData, m_ulBufferSize)) {
        AddLogEntry(LOG_COM, 1, "CPLCComGateway3: <-Open() out of memory or misaligned, tried to get %ld Bytes",
                    long(m_ulBufferSize));
        OpenCleanup();
        return kFailed;
    }
    if (m_bEncryptCommunication) {
        // Configured encryption is never dropped silently: without the requirements Open fails and
        // does not go on in plain text.
        if (!m_bEncryptedCommunicationPossible) {
            AddLogEntry(LOG_COM, 1,
                        "CPLCComGateway3: <-Open() encrypted communication configured. But requirements "
                        "(RorIredOZE, CmpSecureChannel) missing.");
            OpenCleanup();
            return kFailed;
        }
        RTS_RESULT rSec = ERR_FAILED;
        // Both callbacks get this object. The secure channel sends through the first, which uses
        // m_hGateway and m_hChannel, so the channel must be open by now; it delivers decrypted
        // data through the second.
        m_hSecureChannel = SecChClientInit(SecureChannelSendDataCallback, this, SecureChannelDataReceivedCallback,
                                           this, m_hTlsContext, m_ulBufferSize, m_bMotorola, &rSec);
        if (rSec != ERR_OK || RTS_HANDLE_IS_BAD(m_hSecureChannel)) {
            m_hSecureChannel = RTS_INVALID_HANDLE;
            AddLogEntry(LOG_COM, 1, "CPLCComGateway3: <-Open() setting up an encrypted channel failed.");
            OpenCleanup();
            return kFailed;
        }
        // From here m_ulBufferSize is what fits into one exchange as plaintext.
        m_ulBufferSize = SecChGetSecureChannelSize(m_ulBufferSize);
        AddLogEntry(LOG_INFO, 0,
                    "CPLCComGateway3: Open() set up encrypted channel channel successfull, new plaintext "
                    "CommBuffersize = %ld",
                    long(m_ulBufferSize));
    }
    FreeAligned(m_SendPdu);
    // Allocated last because its size depends on the line above: requests are built in plaintext,
    // while m_pduProtocolData keeps the full channel size.
    if (!AllocAligned(m_SendPdu, m_ulBufferSize)) {
        AddLogEntry(LOG_COM, 1, "CPLCComGateway3: <-Open() out of memory or misaligned, tried to get %ld Bytes",
                    long(m_ulBufferSize));
        OpenCleanup();
        return kFailed;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-Open() Gateway opened successfully");
    return 0;
}

long CPLCComGateway3::Close()
{
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: ->Close()");
    // Held until the method returns, so the secure channel and the buffers are not released in the
    // middle of an encrypted exchange.
    const auto exchange = HoldEncryptedExchange();
    if (!RTS_HANDLE_IS_BAD(m_hSecureChannel)) {
        SecChClientCleanup(m_hSecureChannel);
        m_hSecureChannel = RTS_INVALID_HANDLE;
    }
    // Tells whether there was a gateway connection at all. Closing an object that is not open
    // leaves the symbols alone and returns 0.
    bool bConnected = false;
    const RTS_RESULT r = ReleaseGateway(&bConnected);
    if (bConnected)
        DeleteSymbols();
    FreeAligned(m_pduProtocolData);
    FreeAligned(m_SendPdu);
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-Close(Result = %ld)", long(r));
    return r == ERR_OK ? 0 : kFailed;
}

/* ---- the exchange ---- */

RTS_RESULT CPLCComGateway3::SecureChannelSendDataCallback(PROTOCOL_DATA_UNIT pduData, void *pSendUserData)
{
    // Sends one request on the channel. SendService3 calls it directly for plain data, and the
    // secure channel calls it for its encrypted data, so both ways share m_AsyncResult and the
    // wait in SendService3.
    CPLCComGateway3 *pThis = static_cast<CPLCComGateway3 *>(pSendUserData);
    if (pThis == nullptr)
        return ERR_PARAMETER;
    // There is one record, so a request must be finished before the next is sent; resetting it
    // earlier would lose the id needed to collect the reply.
    pThis->m_AsyncResult = ASYNCRESULT{};
    RTS_RESULT r = pThis->m_pApi->pfBeginSendRequest(pThis->m_hGateway, pThis->m_hChannel, pduData, nullptr,
                                                     &pThis->m_AsyncResult);
    // Pending is the normal outcome and counts as sent. The reply is collected later by
    // pfEndSendRequest in SendService3.
    return r == kPending ? RTS_RESULT(ERR_OK) : r;
}

RTS_RESULT CPLCComGateway3::SecureChannelDataReceivedCallback(PROTOCOL_DATA_UNIT pduData, void *pReceiveUserData)
{
    CPLCComGateway3 *pThis = static_cast<CPLCComGateway3 *>(pReceiveUserData);
    if (pThis == nullptr)
        return ERR_PARAMETER;
    // Keeps the pointer and the count, not the bytes. The flag ends the receive loop in
    // SendService3.
    pThis->m_pduPlainTextData = pduData;
    pThis->m_bPlainTextAvailable = 1;
    return ERR_OK;
}

/* The gateway client keeps a reply that did not fit; a buffer of the size it names collects
   it, so the request is released. */
void CPLCComGateway3::CollectOversizedReply(uint32_t ulNeeded)
{
    PROTOCOL_DATA_UNIT pdu{};
    if (ulNeeded > 0 && AllocAligned(pdu, ulNeeded)) {
        m_pApi->pfEndSendRequest(&m_AsyncResult, &pdu);
    } else {
        /* No memory for it: an empty buffer still ends the wait, and the disconnect frees it. */
        PROTOCOL_DATA_UNIT none{};
        m_pApi->pfEndSendRequest(&m_AsyncResult, &none);
    }
    // pData is null if nothing was allocated, and delete[] accepts that.
    FreeAligned(pdu);
}

// Sends one request and waits for its reply. Without an external buffer ppduRecv is pointed at the
// receive buffer or at the secure channel's data, which the next exchange may overwrite. With one,
// the reply is copied into it and ppduRecv->ulCount gives its size on entry and the reply length
// on return.
long CPLCComGateway3::SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer)
{
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: ->SendService3()");
    if (RTS_HANDLE_IS_BAD(m_hGateway) || RTS_HANDLE_IS_BAD(m_hChannel) || m_pduProtocolData.pData == nullptr ||
        ExchangesAborted()) {
        if (ppduRecv != nullptr) {
            ppduRecv->pData = nullptr;
            ppduRecv->ulCount = 0;
        }
        return kFailed;
    }
    const bool bSecure = !RTS_HANDLE_IS_BAD(m_hSecureChannel);
    RTS_RESULT r = ERR_OK;
    if (bSecure)
        r = SecChClientSendData(m_hSecureChannel, pduSend);
    else
        r = SecureChannelSendDataCallback(pduSend, this);
    if (r != ERR_OK) {
        AddLogEntry(LOG_COM, 1,
                    bSecure ? "CPLCComGateway3: <-SendService3() SecChClientSendData failed, Result = %ld, Channel = %ld"
                            : "CPLCComGateway3: <-SendService3() GatewaySendData failed, Result = %ld, Channel = %ld",
                    long(r), long(reinterpret_cast<intptr_t>(m_hChannel)));
        ppduRecv->pData = nullptr;
        ppduRecv->ulCount = 0;
        return kFailed;
    }
    // Cleared before the loop, or the flag of the previous exchange would end it without a reply.
    m_bPlainTextAvailable = 0;
    long lResult = 0;
    // A plain exchange takes one round. In a secure one a reply may yield no plaintext yet, and
    // the loop then waits for the next until SecureChannelDataReceivedCallback sets the flag.
    while (!m_bPlainTextAvailable) {
        // Set again in each round, since pfEndSendRequest replaces the count with the length of
        // the reply, and a short reply would shrink the room offered for the next one.
        m_pduProtocolData.ulCount = m_ulPlainChannelSize;
        r = Await(kPending, m_AsyncResult, [&] { return m_pApi->pfEndSendRequest(&m_AsyncResult, &m_pduProtocolData); });
        if (r != ERR_OK) {
            if (r == kBufferTooSmall) {
                AddLogEntry(LOG_COM, 1,
                            "CPLCComGateway3: <-SendService3() Receive buffer was too small. This should not happen. "
                            "Memory was leaked.");
                // On this result the count holds the size the reply needs, so it must be read
                // before the next line puts the channel size back.
                CollectOversizedReply(m_pduProtocolData.ulCount);
                m_pduProtocolData.ulCount = m_ulPlainChannelSize;
                lResult = kFailed;
            } else {
                lResult = r;
            }
            break;
        }
        if (!bSecure) {
            m_bPlainTextAvailable = 1;
        } else {
            r = SecChClientDataReceived(m_hSecureChannel, m_pduProtocolData);
            if (r != ERR_OK) {
                PROTOCOL_DATA_UNIT drain = m_pduProtocolData;
                drain.ulCount = m_ulPlainChannelSize;
                Await(kPending, m_AsyncResult, [&] { return m_pApi->pfEndSendRequest(&m_AsyncResult, &drain); });
                lResult = r;
                break;
            }
        }
    }
    // The secure channel sets m_pduPlainTextData through its callback. For plain data the receive
    // buffer itself is the result.
    if (!bSecure)
        m_pduPlainTextData = m_pduProtocolData;
    if (lResult == 0 && m_bPlainTextAvailable) {
        if (!bUseExternalRxBuffer) {
            ppduRecv->pData = m_pduPlainTextData.pData;
        } else if (ppduRecv->pData != nullptr) {
            /* The caller's buffer holds at most its count. */
            if (m_pduPlainTextData.ulCount > ppduRecv->ulCount) {
                AddLogEntry(LOG_COM, 1, "CPLCComGateway3: <-SendService3() failed, Result = %ld", kFailed);
                ppduRecv->ulCount = 0;
                return kFailed;
            }
            std::memcpy(ppduRecv->pData, m_pduPlainTextData.pData, m_pduPlainTextData.ulCount);
        }
        ppduRecv->ulCount = m_pduPlainTextData.ulCount;
        AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-SendService3()");
        return 0;
    }
    if (!bUseExternalRxBuffer)
        ppduRecv->pData = nullptr;
    ppduRecv->ulCount = 0;
    AddLogEntry(LOG_COM, 1, "CPLCComGateway3: <-SendService3() failed, Result = %ld", lResult);
    // Two gateway results are passed on as kChannelUnusable, so a caller can tell them from other
    // failures, which become kFailed.
    return lResult == 387 || lResult == 772 ? kChannelUnusable : kFailed;
}

/* ---- network scan ---- */

void CPLCComGateway3::ReportScanEnd(long lResult)
{
    // No callback means the scan was detached, so nothing is reported.
    PFSCANNETWORKCALLBACK pfCallback = __atomic_load_n(&m_pfScanNetworkCallback, __ATOMIC_ACQUIRE);
    if (pfCallback == nullptr)
        return;
    NodeInfoTag2 info;
    // The end record carries no node, so its pointers are null; the receiver must look at
    // bComplete before it reads them.
    std::memset(&info, 0, sizeof(info));
    info.lResult = static_cast<int32_t>(lResult);
    info.bComplete = 1;
    pfCallback(__atomic_load_n(&m_ulScanNetworkUserData, __ATOMIC_ACQUIRE), &info);
}

/* The handle as its caller stored it: the destructor clears the member under the lock
   meanwhile. */
RTS_RESULT CPLCComGateway3::BeginScan(RTS_HANDLE hGateway)
{
    // The record is a member, as the scan runs on after this method returns.
    m_ResolveAllAsync = ASYNCRESULT{};
    m_ResolveAllAsync.pUser = this;
    m_ResolveAllAsync.pfCallback = ResolveAllAsyncResultCallback;
    // Counted before the Begin, because the result callback may come before it returns. Only a
    // pending request brings that callback, so any other result takes the count back.
    m_nPendingCallbacks.fetch_add(1);
    RTS_RESULT r = m_pApi->pfBeginIncrementalResolveAllNodes3(hGateway, 0, reinterpret_cast<RTS_UINTPTR>(this),
                                                              ResolveAllCallback, &m_ResolveAllAsync);
    if (r != kPending)
        m_nPendingCallbacks.fetch_sub(1);
    return r;
}

// Starts the scan and returns; 0 means that it is under way. Nodes are reported through
// ResolveAllCallback and the end through ReportScanEnd, usually on a thread of the gateway client.
// A null pfCallback detaches a running scan.
long CPLCComGateway3::ScanNetwork(RTS_UINTPTR ulUserData, PFSCANNETWORKCALLBACK pfCallback)
{
    AddLogEntry(LOG_COM, 0, "CPLCComGateway3: ->ScanNetwork()");
    // The user data goes first and the callback second, with release order, so a thread that reads
    // the new callback also finds its user data.
    __atomic_store_n(&m_ulScanNetworkUserData, ulUserData, __ATOMIC_RELEASE);
    __atomic_store_n(&m_pfScanNetworkCallback, pfCallback, __ATOMIC_RELEASE);
    if (pfCallback == nullptr) {
        /* A detached scan: its requests end now, while the gateway client can still complete
           them, so nothing is left pending for the destructor, which may run after the runtime
           has stopped. */
        EndGatewayRequests();
        return 0;
    }
    if (!m_Gw3CommInfo.bDriverIsAvailable) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-ScanNetwork() No matching CommDriver available");
        return kFailed;
    }
    PARAMETER *pParams = BuildParameters();
    // The record must outlast this call, as ConnectGwAsyncResultCallback receives it later.
    m_ConnectAsync = ASYNCRESULT{};
    m_ConnectAsync.pUser = this;
    m_ConnectAsync.pfCallback = ConnectGwAsyncResultCallback;
    RTS_HANDLE hGateway = RTS_INVALID_HANDLE;
    m_nPendingCallbacks.fetch_add(1);
    /* With a record the handle comes from the End in the callback, which may run before the
       Begin returns. */
    RTS_RESULT r = m_pApi->pfBeginConnectToGateway2(m_Gw3CommInfo.ComDrvInfo.hDriver,
                                                    m_Gw3CommInfo.ComDrvInfo.params.nNumParams, pParams,
                                                    m_ulTries * m_ulTimeout, &hGateway, &m_ConnectAsync);
    delete[] pParams;
    // The connection is still being made; the callback stores the handle, starts the scan and
    // reports a failure.
    if (r == kPending)
        return 0;
    // Finished at once, so no callback will count down.
    m_nPendingCallbacks.fetch_sub(1);
    if (r == 0 && !RTS_HANDLE_IS_BAD(hGateway)) {
        {
            std::lock_guard<std::mutex> lock(m_gatewayLock);
            m_hGateway = hGateway;
        }
        r = BeginScan(hGateway);
        AddLogEntry(LOG_COM, 0, "CPLCComGateway3: <-ScanNetwork(): ZADezezuBeginIncrementalResolveAllNodes3 returned %d",
                    int(r));
        // Only a pending request will deliver nodes and an end report, so any other result is a
        // failure for the caller.
        return r == kPending ? 0 : kFailed;
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComGateway3: <-ScanNetwork() Connect to Gateway failed (Result = %d)", int(r));
    return kFailed;
}

/* The callbacks make no virtual calls: the object may be in its destructor, waiting for them. */
void CPLCComGateway3::ConnectGwAsyncResultCallback(ASYNCRESULT *pAsyncRes)
{
    CPLCComGateway3 *pThis = pAsyncRes != nullptr ? static_cast<CPLCComGateway3 *>(pAsyncRes->pUser) : nullptr;
    if (pThis == nullptr)
        return;
    RTS_HANDLE hGateway = RTS_INVALID_HANDLE;
    // Must run before the flag is tested: the End yields the handle, which has to be disconnected
    // if the object is going.
    RTS_RESULT r = pThis->m_pApi->pfEndConnectToGateway(pAsyncRes, &hGateway);
    bool bReportFailure = false;
    {
        // A unique_lock, so it can be released before the scan starts. Flag test and handle store
        // happen under one lock, which EndGatewayRequests depends on.
        std::unique_lock<std::mutex> lock(pThis->m_gatewayLock);
        if (pThis->m_bEnding.load()) {
            /* The object is going: the late gateway is not kept. */
            if (r == 0 && !RTS_HANDLE_IS_BAD(hGateway))
                pThis->m_pApi->pfDisconnectFromGateway(hGateway);
        } else if (r == 0 && !RTS_HANDLE_IS_BAD(hGateway)) {
            pThis->m_hGateway = hGateway;
            lock.unlock();
            // BeginScan raises the counter before this callback lowers its own share, so the
            // counter does not touch 0 in between and the destructor keeps waiting.
            RTS_RESULT rScan = pThis->BeginScan(hGateway);
            // The qualified name calls the base version directly, without virtual dispatch.
            pThis->CPLCComBase::AddLogEntry(LOG_COM, 0,
                               "CPLCComGateway3: ConnectGwAsyncResultCallback: ZADezezuBeginIncrementalResolveAllNodes3 "
                               "returned %d",
                               int(rScan));
            if (rScan != kPending) {
                pThis->CPLCComBase::AddLogEntry(LOG_ERROR, 1,
                                   "CPLCComGateway3: ConnectGwAsyncResultCallback: "
                                   "ZADezezuBeginIncrementalResolveAllNodes3 failed (Result = %d)",
                                   int(rScan));
                bReportFailure = true;
            }
        } else {
            pThis->CPLCComBase::AddLogEntry(LOG_ERROR, 1,
                               "CPLCComGateway3: ConnectGwAsyncResultCallback: Connect to Gateway failed (Result = %d)",
                               int(r));
            bReportFailure = true;
        }
    }
    // Outside the lock, as the user's callback may call ScanNetwork with null, which takes
    // m_gatewayLock itself.
    if (bReportFailure)
        pThis->ReportScanEnd(kFailed);
    // Must stay last, as the destructor may finish once the counter reaches 0.
    pThis->m_nPendingCallbacks.fetch_sub(1);
}

// Called for each node found. It turns both addresses into text and passes the data on in a
// NodeInfoTag2. The record and its address strings live on this stack, so the receiver must copy
// what it wants to keep.
void CPLCComGateway3::ResolveAllCallback(RTS_UINTPTR dwUser, NODEADDRESS_OLD addrNode, NODEADDRESS_OLD addrParent,
                                         ZADEZEZUNODEINFO *pInfo, RTS_WCHAR *wszNodeName, RTS_WCHAR *wszDeviceName,
                                         RTS_WCHAR *wszVendorName, char *pszSerialNumber, RTS_UI8 *pbyOemData,
                                         RTS_UI32 dwOemDataLength)
{
    CPLCComGateway3 *pThis = reinterpret_cast<CPLCComGateway3 *>(dwUser);
    PFSCANNETWORKCALLBACK pfCallback =
        pThis != nullptr ? __atomic_load_n(&pThis->m_pfScanNetworkCallback, __ATOMIC_ACQUIRE) : nullptr;
    if (pfCallback == nullptr || pInfo == nullptr)
        return;
    // Empty strings to start with: a node without a parent address is reported with an empty
    // parent text and not with a null pointer.
    char szNode[76] = {};
    char szParent[76] = {};
    if (addrNode.pAddress != nullptr && addrNode.nLength > 0)
        PLCHUtlLogicalPlcAdrToString(reinterpret_cast<const RTS_UI8 *>(addrNode.pAddress), addrNode.nLength, szNode,
                                     sizeof(szNode));
    if (addrParent.pAddress != nullptr && addrParent.nLength > 0)
        PLCHUtlLogicalPlcAdrToString(reinterpret_cast<const RTS_UI8 *>(addrParent.pAddress), addrParent.nLength,
                                     szParent, sizeof(szParent));
    NodeInfoTag2 info;
    std::memset(&info, 0, sizeof(info));
    info.lResult = 0;
    info.bComplete = 0;
    info.pszNodeAddr = szNode;
    info.pszParentAddr = szParent;
    info.pwszNodeName = wszNodeName;
    info.pwszDeviceName = wszDeviceName;
    info.pwszVendorName = wszVendorName;
    info.pszSerialNumber = pszSerialNumber;
    info.pbyOemData = pbyOemData;
    info.ulOemDataLength = dwOemDataLength;
    info.ulTargetType = pInfo->dwTargetType;
    info.ulTargetId = pInfo->dwTargetId;
    info.ulTargetVersion = pInfo->dwTargetVersion;
    info.ulFlags = pInfo->dwFlags;
    // The target field has 16 bits, so the upper half of the value is dropped.
    info.wMaxChannels = static_cast<uint16_t>(pInfo->dwRtsMaxChannels & 0xFFFF);
    info.wReserved = 0;
    info.byIntelByteOrder = pInfo->byIntelByteOrder;
    info.byReserved = 0;
    info.wRtsBlkDrvType = pInfo->wRtsBlkDrvType;
    info.wGwBlkDrvType = pInfo->wGwBlkDrvType;
    info.wGwRtsNsVersion = pInfo->wGwRtsNsVersion;
    info.ulZaDezezuGwVersion = pInfo->dwZaDezezuGwVersion;
    pfCallback(__atomic_load_n(&pThis->m_ulScanNetworkUserData, __ATOMIC_ACQUIRE), &info);
}

void CPLCComGateway3::ResolveAllAsyncResultCallback(ASYNCRESULT *pAsyncRes)
{
    CPLCComGateway3 *pThis = pAsyncRes != nullptr ? static_cast<CPLCComGateway3 *>(pAsyncRes->pUser) : nullptr;
    if (pThis == nullptr)
        return;
    RTS_RESULT r = pThis->m_pApi->pfEndIncrementalResolveAllNodes(pAsyncRes);
    // A scan that ended normally is reported as kScanEnded (-522), which is negative as well; a
    // receiver must not take each negative result as a failure.
    pThis->ReportScanEnd(r == 0 ? kScanEnded : kFailed);
    // Comes after the report, so the object still exists while the user's callback runs.
    pThis->m_nPendingCallbacks.fetch_sub(1);
}
