/* PLCComARTI3.cpp: the direct V3 connection: block drivers, name service, layer-4 channel and
 * the optional secure channel, and the network scan over the name service. */
#include "PLCComARTI3.h"

#include "PLCUtil.h"

#include <CmpLog.h>
#include <CmpMgr.h>
#include <CmpSecureChannel.h>
#include <SysEvent.h>
#include <SysMem.h>
#include <SysSocket.h>
#include <SysTime.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr long kFailed = -1;
constexpr long kInvalidParameter = -517;
constexpr long kEncryptionRefused = -547;
constexpr long kScanRefused = -203;
constexpr RTS_RESULT kNsTableFull = 11;
constexpr RTS_RESULT kPending = 10;
constexpr RTS_RESULT kTimeoutResult = 5;
constexpr uint16_t kDefaultPort = 11740;
constexpr uint32_t kResolveWaitMs = 20000;
constexpr uint32_t kReplyStepMs = 500;
/* Messages one exchange queues at most. */
constexpr size_t kMaxQueuedMessages = 64;
constexpr uint32_t kAddressTextSize = 76;
constexpr long kOpenRefused = -2;
/* The name service converts each answer into a work buffer of this size. */
constexpr uint32_t kNodeRecordBuffer = 1024;

/* The objects holding an address request's token, and the last token given out. */
std::mutex s_requestLock;
CPLCComARTI3 *s_pRequesters = nullptr;
uintptr_t s_ulLastToken = 0;

struct DriverRow
{
    uint32_t ulBit;
    const char *pszName;
    const char *pszFailure;
};

const DriverRow kDrivers[] = {
    {0x20, "CmpBlkDrvUdp", "CPLCComARTI3: CmpBlkDrvUdp could not be loaded!"},
    {0x02, "CmpBlkDrvTcp", "CPLCComARTI3: CmpBlkDrvTcp could not be loaded!"},
    {0x04, "CmpBlkDrvCom", "CPLCComARTI3: CmpBlkDrvCom could not be loaded!"},
    {0x10, "CmpBlkDrvShm", "CPLCComARTI3: CmpBlkDrvShm could not be loaded!"},
};

void Sleep(uint32_t ms)
{
    SysTaskWaitSleep(RTS_INVALID_HANDLE, ms);
}

/* A strict dotted IPv4 text into its four bytes. */
bool ParseDotted(const char *psz, uint8_t abyAddr[4])
{
    unsigned a[4];
    char cEnd = 0;
    if (psz == nullptr || std::sscanf(psz, "%3u.%3u.%3u.%3u%c", &a[0], &a[1], &a[2], &a[3], &cEnd) != 4)
        return false;
    for (int i = 0; i < 4; i++) {
        if (a[i] > 255)
            return false;
        abyAddr[i] = static_cast<uint8_t>(a[i]);
    }
    return true;
}

void ComponentsText(const ADDRESSCOMPONENT *pComponents, uint32_t nLength, char *pszText, size_t size)
{
    pszText[0] = '\0';
    size_t used = 0;
    for (uint32_t i = 0; i < nLength && used + 6 <= size; i++) {
        std::snprintf(pszText + used, size - used, "%02X%02X.", pComponents[i].b[0], pComponents[i].b[1]);
        used += 5;
    }
    if (used > 0)
        pszText[used - 1] = '\0';
}

int ClientAppHandleMessage(RTS_HANDLE hInstance, RTS_UI16 wChannelHandle, PROTOCOL_DATA_UNIT pduData)
{
    SendService3AsyncTag *pAsync = static_cast<SendService3AsyncTag *>(hInstance);
    if (pAsync == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(*pAsync->pLock);
    /* Only a running exchange takes a message: anything else is a reply that came too late. */
    if (wChannelHandle != pAsync->usChannel || !pAsync->bWaiting)
        return 0;
    if (pduData.ulCount > 0 && pduData.pData == nullptr)
        return 0;
    /* A reply is one message, a TLS handshake a few: a controller that sends more during one
       exchange does not make the queue grow without end. */
    if (pAsync->messages.size() >= kMaxQueuedMessages) {
        if (pAsync->ulDropped++ == 0 && pAsync->pOwner != nullptr)
            pAsync->pOwner->AddLogEntry(LOG_ERROR, 1,
                                        "CPLCComARTI3: more than %lu messages during one exchange, Channel = %ld: "
                                        "the further ones are dropped",
                                        static_cast<unsigned long>(kMaxQueuedMessages),
                                        static_cast<long>(wChannelHandle));
        SysEventSet(pAsync->hEvent);
        return 0;
    }
    pAsync->messages.emplace_back(pduData.pData, pduData.pData + pduData.ulCount);
    pAsync->Result = ERR_OK;
    SysEventSet(pAsync->hEvent);
    return 0;
}

int ClientAppOnChannelError(RTS_HANDLE hInstance, RTS_UI16 wChannelHandle, int nError)
{
    SendService3AsyncTag *pAsync = static_cast<SendService3AsyncTag *>(hInstance);
    if (pAsync == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(*pAsync->pLock);
    if (wChannelHandle != pAsync->usChannel)
        return 0;
    pAsync->Result = nError;
    pAsync->bChannelError = 1;
    pAsync->bWaiting = 0;
    SysEventSet(pAsync->hEvent);
    return 0;
}

} // namespace

unsigned char CPLCComARTI3::s_bInDriverLoadSection = 0;

CPLCComARTI3::CPLCComARTI3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                           void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                           void *pRequestCredentialsUserData, RTS_HANDLE hLogger)
    : CPLCComBase3Selector(pConfig, pDevice, pfVerifyCallback, pVerifyUserData, pfRequestCredentialsCallback,
                           pRequestCredentialsUserData, hLogger),
      m_pfScanNetworkCallback(nullptr), m_ulScanNetworkUserData(0), m_usChannel(0), m_IAllChannelClientApp(),
      m_tSendService3Async(), m_ulDriverMask(0xFFFFFFFFu), m_bPlainTextAvailable(0),
      m_hSecureChannel(RTS_INVALID_HANDLE), m_pduPlainTextData(), m_nodeResolved(), m_bResolvedHasAddress(0),
      m_bChannelBroken(0), m_pulSendBuffer(nullptr), m_bWireHeld(0), m_aulTokens(), m_pNextRequester(nullptr), m_nScanReports(0)
{
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: ->::CPLCComARTI3(PlcConfig=0x%p, PlcDeviceDesc=0x%p, hLogger=0x%x)",
                static_cast<void *>(pConfig), static_cast<void *>(pDevice),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(hLogger)));
    m_tSendService3Async.hEvent = RTS_INVALID_HANDLE;
    m_tSendService3Async.pLock = &m_lock;
    SetExchangeWake(WakeExchange);
    if (m_Status != PLCCOMSTATUS_NOT_INITIALIZED) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: Previous initialization failed, Status= %d",
                    static_cast<int>(m_Status));
    } else {
        while (__atomic_fetch_or(&s_bInDriverLoadSection, 1, __ATOMIC_ACQUIRE) & 1)
            Sleep(30);
        m_ulDriverMask = UtlStructReadULong("DriverMask", 0xFFFFFFFFu, pDevice);
        int iRequested = 0, iAttempts = 0, iFailures = 0;
        for (const DriverRow &row : kDrivers) {
            if ((m_ulDriverMask & row.ulBit) == 0)
                continue;
            iRequested++;
            RTS_RESULT result = ERR_FAILED;
            RTS_HANDLE hCmp = CMGetComponentByName(row.pszName, &result);
            if (result == ERR_OK && !RTS_HANDLE_IS_BAD(hCmp))
                continue;
            iAttempts++;
            hCmp = CMLoadComponent(row.pszName, &result);
            bool bLoaded = result == ERR_OK && !RTS_HANDLE_IS_BAD(hCmp);
            if (bLoaded && CMInitComponent(hCmp) != ERR_OK) {
                CMExitComponent(hCmp);
                CMUnloadComponent(hCmp);
                bLoaded = false;
            } else if (!bLoaded && !RTS_HANDLE_IS_BAD(hCmp)) {
                CMUnloadComponent(hCmp);
            }
            if (!bLoaded) {
                iFailures++;
                AddLogEntry(LOG_ERROR, 1, "%s", row.pszFailure);
            } else if (row.ulBit == 0x10) {
                Sleep(100);
            }
        }
        if (iAttempts > iFailures)
            Sleep(100);  // the new drivers start their threads
        __atomic_fetch_and(&s_bInDriverLoadSection, static_cast<unsigned char>(~1u), __ATOMIC_RELEASE);
        if (iFailures == iRequested) {
            m_Status = PLCCOMSTATUS_NO_DLL_FOUND;
            AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: No driver was loaded!");
        } else {
            m_Status = PLCCOMSTATUS_OK;
        }
    }
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: <-::CPLCComARTI3()");
}

CPLCComARTI3::~CPLCComARTI3()
{
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: ->::~CPLCComARTI3");
    /* A name resolution's last call, which ends the wait, still reaches this object; what the
       name service sends after these tokens went reaches nothing. */
    AwaitResolveEnd();
    for (int kind = 0; kind < kRequestKinds; kind++)
        EndRequest(static_cast<RequestKind>(kind));
    /* A report begun before the scan's token went is still inside this object. */
    for (;;) {
        {
            std::lock_guard<std::mutex> requests(s_requestLock);
            if (m_nScanReports == 0)
                break;
        }
        Sleep(1);
    }
    EndSendServiceTask();
    /* Whatever a failed Open or a missing Close left behind. */
    if (m_usChannel != 0)
        Close();
    if (!RTS_HANDLE_IS_BAD(m_tSendService3Async.hEvent))
        SysEventDelete(m_tSendService3Async.hEvent);
    delete[] m_pulSendBuffer;
}

void CPLCComARTI3::WakeExchange(CPLCComBase *pCom)
{
    CPLCComARTI3 *pThis = static_cast<CPLCComARTI3 *>(pCom);
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    if (!RTS_HANDLE_IS_BAD(pThis->m_tSendService3Async.hEvent))
        SysEventSet(pThis->m_tSendService3Async.hEvent);
}

void CPLCComARTI3::SetAddress(const NODEADDRESS &addr)
{
    delete[] m_PlcAddress.pAddress;
    m_PlcAddress.pAddress = nullptr;
    m_PlcAddress.nLength = 0;
    m_PlcAddress.type = AT_ABSOLUTE;
    const uint32_t n = std::min<uint32_t>(addr.nLength, 15);
    if (n == 0)
        return;
    m_PlcAddress.pAddress = new (std::nothrow) ADDRESSCOMPONENT[n];
    if (m_PlcAddress.pAddress == nullptr)
        return;
    std::memcpy(m_PlcAddress.pAddress, addr.address, n * sizeof(ADDRESSCOMPONENT));
    m_PlcAddress.nLength = n;
}

void CPLCComARTI3::AddressText(char *pszText, size_t size) const
{
    pszText[0] = '\0';
    if (m_PlcAddress.pAddress == nullptr || m_PlcAddress.nLength == 0)
        return;
    PLCHUtlLogicalPlcAdrToString(reinterpret_cast<const RTS_UI8 *>(m_PlcAddress.pAddress),
                                 static_cast<int>(m_PlcAddress.nLength), pszText, static_cast<int>(size));
}

/* ---- address resolution ---- */

RTS_HANDLE CPLCComARTI3::BeginRequest(RequestKind kind)
{
    std::lock_guard<std::mutex> requests(s_requestLock);
    bool bListed = false;
    for (uintptr_t ulToken : m_aulTokens)
        bListed = bListed || ulToken != 0;
    if (!bListed) {
        m_pNextRequester = s_pRequesters;
        s_pRequesters = this;
    }
    /* Never 0, nor what reads as an invalid handle. */
    do
        s_ulLastToken++;
    while (s_ulLastToken == 0 || RTS_HANDLE_IS_BAD(reinterpret_cast<RTS_HANDLE>(s_ulLastToken)));
    m_aulTokens[kind] = s_ulLastToken;
    return reinterpret_cast<RTS_HANDLE>(m_aulTokens[kind]);
}

void CPLCComARTI3::EndRequest(RequestKind kind)
{
    std::lock_guard<std::mutex> requests(s_requestLock);
    if (m_aulTokens[kind] == 0)
        return;
    m_aulTokens[kind] = 0;
    for (uintptr_t ulToken : m_aulTokens)
        if (ulToken != 0)
            return;
    for (CPLCComARTI3 **pp = &s_pRequesters; *pp != nullptr; pp = &(*pp)->m_pNextRequester) {
        if (*pp == this) {
            *pp = m_pNextRequester;
            break;
        }
    }
    m_pNextRequester = nullptr;
}

CPLCComARTI3 *CPLCComARTI3::Requester(RequestKind kind, RTS_HANDLE hToken)
{
    const uintptr_t ulToken = reinterpret_cast<uintptr_t>(hToken);
    for (CPLCComARTI3 *p = s_pRequesters; p != nullptr; p = p->m_pNextRequester)
        if (p->m_aulTokens[kind] == ulToken)
            return p;
    return nullptr;
}

void CPLCComARTI3::ResolveIpAddressCallback(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *,
                                            RTS_UI16, RTS_UI8, RTS_HANDLE dwRequestId, RTS_BOOL)
{
    std::lock_guard<std::mutex> requests(s_requestLock);
    CPLCComARTI3 *pThis = Requester(kAddressRequest, dwRequestId);
    if (pThis == nullptr)
        return;
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    if (nResult == ERR_OK) {
        pThis->m_nodeResolved = addrNode;
        pThis->m_bResolvedHasAddress = addrNode.nLength > 0;
    }
    __atomic_store_n(&pThis->m_bIpAddressIsResolved, 1, __ATOMIC_RELEASE);
}

bool CPLCComARTI3::AwaitAddressCallback(uint32_t ulStart, uint32_t ulLimitMs)
{
    while (!__atomic_load_n(&m_bIpAddressIsResolved, __ATOMIC_ACQUIRE) && SysTimeGetMs() - ulStart < ulLimitMs &&
           !ExchangesAborted())
        Sleep(100);
    if (__atomic_load_n(&m_bIpAddressIsResolved, __ATOMIC_ACQUIRE))
        return true;
    /* The name service calls back for every request it ends, also when it gives one up: end
       ours there now and wait for that call, which comes within its next cycles. */
    NSAdjustResolveTimeout(0, reinterpret_cast<RTS_HANDLE>(m_aulTokens[kAddressRequest]));
    const uint32_t ulEnding = SysTimeGetMs();
    while (!__atomic_load_n(&m_bIpAddressIsResolved, __ATOMIC_ACQUIRE) && SysTimeGetMs() - ulEnding < kResolveWaitMs)
        Sleep(10);
    if (!__atomic_load_n(&m_bIpAddressIsResolved, __ATOMIC_ACQUIRE))
        AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: the name service did not end an address request");
    return false;
}

long CPLCComARTI3::ResolveIpAddress()
{
    const char *pszAddress = m_pszTcpIpAddress != nullptr ? m_pszTcpIpAddress : "";
    uint8_t abyIp[4] = {0, 0, 0, 0};
    char szDotted[16];
    if (!ParseDotted(pszAddress, abyIp)) {
        if (PLCHUtlStrICmp(pszAddress, "localhost") == 0) {
            abyIp[0] = 127;
            abyIp[3] = 1;
        } else {
            SOCK_HOSTENT host{};
            char szName[256];
            std::snprintf(szName, sizeof(szName), "%s", pszAddress);
            if (szName[0] == '\0' || SysSockGetHostByName(szName, &host) != ERR_OK || host.h_addr_list == nullptr ||
                host.h_addr_list[0] == nullptr || host.h_length < 4) {
                AddLogEntry(LOG_ERROR, 1,
                            "CPLCComARTI3: No valid ip address or hostname of PLC could not be resolved. '%s'",
                            pszAddress);
                return kFailed;
            }
            std::memcpy(abyIp, host.h_addr_list[0], 4);
        }
        std::snprintf(szDotted, sizeof(szDotted), "%u.%u.%u.%u", abyIp[0], abyIp[1], abyIp[2], abyIp[3]);
        AddLogEntry(LOG_INFO, 0, "CPLCComARTI3: Hostname of PLC given. Resolved '%s' to '%s'.", pszAddress, szDotted);
    } else {
        std::snprintf(szDotted, sizeof(szDotted), "%u.%u.%u.%u", abyIp[0], abyIp[1], abyIp[2], abyIp[3]);
    }
    NETWORKADDRESS na{};
    na.nLength = 6;
    na.address[0] = static_cast<RTS_UI8>(m_usTcpPort >> 8);
    na.address[1] = static_cast<RTS_UI8>(m_usTcpPort & 0xFF);
    std::memcpy(&na.address[2], abyIp, 4);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bResolvedHasAddress = 0;
        m_nodeResolved = NODEADDRESS();
        __atomic_store_n(&m_bIpAddressIsResolved, 0, __ATOMIC_RELEASE);
    }
    const RTS_HANDLE hRequest = BeginRequest(kAddressRequest);
    const bool bAnswered = NSResolveBlkDrvAddress3(RTR_BLKDRV_TYPE_TCP, 0, 48, &na, 0, hRequest,
                                                   ResolveIpAddressCallback) == ERR_OK &&
                           AwaitAddressCallback(SysTimeGetMs(), kResolveWaitMs);
    EndRequest(kAddressRequest);
    if (!bAnswered) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: No route found to ip address %s", szDotted);
        return kFailed;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_bResolvedHasAddress) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: No node found with ip address %s, port %d", szDotted,
                    static_cast<int>(m_usTcpPort));
        return kFailed;
    }
    SetAddress(m_nodeResolved);
    return 0;
}

void CPLCComARTI3::ResolveNodeNameCallback(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *, RTS_UI16,
                                           RTS_UI8, RTS_HANDLE dwRequestId, RTS_BOOL bComplete)
{
    std::lock_guard<std::mutex> requests(s_requestLock);
    CPLCComARTI3 *pThis = Requester(kResolveRequest, dwRequestId);
    if (pThis == nullptr)
        return;
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    if (nResult != ERR_OK || bComplete) {
        __atomic_store_n(&pThis->m_DetectAddressState, 2, __ATOMIC_RELEASE);
        return;
    }
    if (pThis->m_iNumNodesAnswered == 0) {
        pThis->m_nodeResolved = addrNode;
        pThis->m_bResolvedHasAddress = addrNode.nLength > 0;
        __atomic_store_n(&pThis->m_iNumNodesAnswered, 1, __ATOMIC_RELEASE);
    } else if (addrNode.nLength != pThis->m_nodeResolved.nLength ||
               std::memcmp(addrNode.address, pThis->m_nodeResolved.address,
                           std::min<uint32_t>(addrNode.nLength, 15) * sizeof(ADDRESSCOMPONENT)) != 0) {
        __atomic_add_fetch(&pThis->m_iNumNodesAnswered, 1, __ATOMIC_ACQ_REL);
    }
}

long CPLCComARTI3::ResolveNodename(RTS_WCHAR *pwszNodeName)
{
    if (pwszNodeName == nullptr)
        return kInvalidParameter;
    while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
           SysTimeGetMs() - m_ulResolveNodenameStarttime <= kResolveWaitMs && !ExchangesAborted())
        Sleep(100);
    if (ExchangesAborted())
        return kFailed;
    if (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1)
        AddLogEntry(LOG_ERROR, 1,
                    "CPLCComARTI3: ResolveNodename(): The last call of ResolveNodename was abnormally aborted because "
                    "it did not terminate correctly!");
    {
        std::lock_guard<std::mutex> lock(m_lock);
        __atomic_store_n(&m_DetectAddressState, 1, __ATOMIC_RELEASE);
        __atomic_store_n(&m_iNumNodesAnswered, 0, __ATOMIC_RELEASE);
        m_bResolvedHasAddress = 0;
    }
    m_ulResolveNodenameStarttime = SysTimeGetMs();
    /* The request lives on at the name service past the first answer, until its time-out. */
    const RTS_HANDLE hRequest = BeginRequest(kResolveRequest);
    if (NSResolveName3(pwszNodeName, m_ulResolveNodenameTimeout, 0, hRequest, ResolveNodeNameCallback) != ERR_OK)
        return kFailed;
    m_ulResolveNodenameStarttime = SysTimeGetMs();
    while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
           __atomic_load_n(&m_iNumNodesAnswered, __ATOMIC_ACQUIRE) == 0 &&
           SysTimeGetMs() - m_ulResolveNodenameStarttime <= kResolveWaitMs && !ExchangesAborted())
        Sleep(100);
    if (ExchangesAborted() && __atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1) {
        /* Ended at the name service, whose final call comes within its next cycles. */
        NSAdjustResolveTimeout(0, hRequest);
        const uint32_t ulEnding = SysTimeGetMs();
        while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
               SysTimeGetMs() - ulEnding < kResolveWaitMs)
            Sleep(10);
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_iNumNodesAnswered > 0 && m_bResolvedHasAddress) {
        SetAddress(m_nodeResolved);
        return 0;
    }
    char szName[128];
    size_t i = 0;
    for (; i + 1 < sizeof(szName) && pwszNodeName[i] != 0; i++)
        szName[i] = pwszNodeName[i] < 0x80 ? static_cast<char>(pwszNodeName[i]) : '?';
    szName[i] = '\0';
    AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: <-Open() Could not resolve node name <%s>", szName);
    return kFailed;
}

/* ---- open and close ---- */

long CPLCComARTI3::OpenChannelOnce(RTS_RESULT *pResult)
{
    RTS_UI32 ulRequest = 0;
    RTS_RESULT result = NetClientOpenChannel(m_PlcAddress, m_ulBufferSize, &ulRequest);
    *pResult = result;
    if (result != ERR_OK && result != kPending)
        return kOpenRefused;
    RTS_UI16 usChannel = 0;
    RTS_UI32 ulSize = m_ulBufferSize;
    RTS_BOOL bBigEndian = 0;
    /* An open given up while pending is the channel client's to discard: it closes a channel
       that opens for a request nobody collects. */
    while ((result = NetClientOpenChannelResult(ulRequest, &usChannel, &ulSize, &bBigEndian)) == kPending &&
           !ExchangesAborted())
        Sleep(50);
    *pResult = result;
    if (result != ERR_OK)
        return kFailed;
    m_usChannel = usChannel;
    m_ulBufferSize = ulSize;
    m_bMotorola = bBigEndian ? 1 : 0;
    return 0;
}

void CPLCComARTI3::UndoChannel()
{
    NetClientUnregisterAppInterface(m_usChannel, &m_IAllChannelClientApp.ClientApp);
    NetClientCloseChannel(m_usChannel);
    std::lock_guard<std::mutex> lock(m_lock);
    m_usChannel = 0;
    m_tSendService3Async.usChannel = 0;
}

long CPLCComARTI3::Open()
{
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: ->Open()");
    __atomic_store_n(&m_DetectAddressState, 0, __ATOMIC_RELEASE);
    if (m_usChannel != 0)
        Close();
    if (ExchangesAborted()) {
        AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Open() exchanges are aborted");
        return kFailed;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bChannelBroken = 0;
    }
    if (m_ulBufferSize == 0)
        m_ulBufferSize = 512000;
    else if (m_ulBufferSize <= 9999)
        m_ulBufferSize = 10000;
    m_bMotorola = 0;
    if (m_pszTcpIpAddress != nullptr) {
        if (m_usTcpPort == 0)
            m_usTcpPort = kDefaultPort;
        ResolveIpAddress();
    }
    if (m_bConnectToSelf) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bResolvedHasAddress = 0;
            __atomic_store_n(&m_bIpAddressIsResolved, 0, __ATOMIC_RELEASE);
        }
        const uint32_t ulStart = SysTimeGetMs();
        const RTS_HANDLE hRequest = BeginRequest(kAddressRequest);
        const RTS_RESULT result = NSResolveBlkDrvAddress3(0, 2, 0, nullptr, 0, hRequest, ResolveIpAddressCallback);
        const uint32_t ulLimit = std::max<uint32_t>(m_ulTimeout, 10000);
        const char *pszShown = m_pszTcpIpAddress != nullptr ? m_pszTcpIpAddress : "(own node)";
        const bool bAnswered = result == ERR_OK && AwaitAddressCallback(ulStart, ulLimit);
        EndRequest(kAddressRequest);
        if (!bAnswered) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: No route found to ip address %s", pszShown);
            return kFailed;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bResolvedHasAddress) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: No node found with ip address %s, port %d", pszShown,
                        static_cast<int>(m_usTcpPort));
            return kFailed;
        }
        /* The own node is the controller: its address is the one to open, its text the name
           a later resolution would use. */
        SetAddress(m_nodeResolved);
        char szNode[kAddressTextSize];
        ComponentsText(m_nodeResolved.address, std::min<uint32_t>(m_nodeResolved.nLength, 15), szNode,
                       sizeof(szNode));
        delete[] m_pwszNodeName;
        const size_t n = std::strlen(szNode);
        m_pwszNodeName = new (std::nothrow) RTS_WCHAR[n + 1];
        if (m_pwszNodeName != nullptr) {
            for (size_t i = 0; i <= n; i++)
                m_pwszNodeName[i] = static_cast<unsigned char>(szNode[i]);
        }
    }
    if (m_PlcAddress.nLength == 0) {
        if (m_pwszNodeName == nullptr) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: <-Open() No valid PlcAddress");
            return kFailed;
        }
        if (ResolveNodename(m_pwszNodeName) != 0)
            return kFailed;
    }
    char szAddress[kAddressTextSize];
    AddressText(szAddress, sizeof(szAddress));
    AddLogEntry(LOG_INFO, 0, "CPLCComARTI3: Open() PlcAddress = %s", szAddress);

    RTS_RESULT result = ERR_OK;
    const long lOpen = OpenChannelOnce(&result);
    if (lOpen == kOpenRefused) {
        AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Open() NetClientOpenChannel failed, Result = %ld",
                    static_cast<long>(result));
        return kFailed;
    }
    if (lOpen != 0) {
        if (m_iAddressType == 2) {
            AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Open() no connection to PlcAddress");
            return kFailed;
        }
        if (ResolveNodename(m_pwszNodeName) != 0)
            return kFailed;
        if (OpenChannelOnce(&result) != 0) {
            AddLogEntry(LOG_COM, 1,
                        "CPLCComARTI3: <-Open() NetClientOpenChannelResult failed, Result = %ld, Channel = %ld",
                        static_cast<long>(result), static_cast<long>(m_usChannel));
            return kFailed;
        }
    }

    if (RTS_HANDLE_IS_BAD(m_tSendService3Async.hEvent)) {
        RTS_RESULT eventResult = ERR_FAILED;
        RTS_HANDLE hEvent = SysEventCreate(nullptr, &eventResult);
        if (eventResult != ERR_OK)
            hEvent = RTS_INVALID_HANDLE;
        std::lock_guard<std::mutex> lock(m_lock);
        m_tSendService3Async.hEvent = hEvent;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_tSendService3Async.usChannel = m_usChannel;
        m_tSendService3Async.bWaiting = 0;
        m_tSendService3Async.bChannelError = 0;
        m_tSendService3Async.ulDropped = 0;
        m_tSendService3Async.pOwner = this;
    }
    m_IAllChannelClientApp.Base = IBase();
    m_IAllChannelClientApp.Base.hInstance = &m_tSendService3Async;
    m_IAllChannelClientApp.ClientApp.pBase = &m_IAllChannelClientApp.Base;
    m_IAllChannelClientApp.ClientApp.IClientAppHandleMessage = ClientAppHandleMessage;
    m_IAllChannelClientApp.ClientApp.IClientAppOnChannelError = ClientAppOnChannelError;
    result = RTS_HANDLE_IS_BAD(m_tSendService3Async.hEvent)
                 ? static_cast<RTS_RESULT>(ERR_FAILED)
                 : NetClientRegisterAppInterface(m_usChannel, &m_IAllChannelClientApp.ClientApp);
    if (result != ERR_OK) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComARTI3: <-Open() NetClientRegisterAppInterface failed, Result = %ld, Channel = %ld",
                    static_cast<long>(result), static_cast<long>(m_usChannel));
        NetClientCloseChannel(m_usChannel);
        std::lock_guard<std::mutex> lock(m_lock);
        m_usChannel = 0;
        m_tSendService3Async.usChannel = 0;
        return kFailed;
    }
    delete[] m_pulSendBuffer;
    const uint32_t ulWords = (m_ulBufferSize + 3) / 4;
    m_pulSendBuffer = new (std::nothrow) uint32_t[ulWords];
    if (m_pulSendBuffer == nullptr || (reinterpret_cast<uintptr_t>(m_pulSendBuffer) & 3) != 0) {
        delete[] m_pulSendBuffer;
        m_pulSendBuffer = nullptr;
        UndoChannel();
        AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Open() out of memory or misaligned, tried to get %ld Bytes",
                    static_cast<long>(ulWords * 4));
        return kFailed;
    }
    m_SendPdu.pData = reinterpret_cast<RTS_UI8 *>(m_pulSendBuffer);
    m_SendPdu.ulCount = 0;
    AddLogEntry(LOG_INFO, 0, "CPLCComARTI3: Open() open channel successfull, CommBuffersize = %ld, bMotorola = %ld",
                static_cast<long>(m_ulBufferSize), static_cast<long>(m_bMotorola));

    if (m_bEncryptCommunication) {
        RTS_RESULT secResult = ERR_FAILED;
        m_hSecureChannel = SecChClientInit(SecureChannelSendDataCallback, this, SecureChannelDataReceivedCallback, this,
                                           m_hTlsContext, m_ulBufferSize, m_bMotorola, &secResult);
        if (secResult != ERR_OK || RTS_HANDLE_IS_BAD(m_hSecureChannel)) {
            m_hSecureChannel = RTS_INVALID_HANDLE;
            UndoChannel();
            AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Open() setting up an encrypted channel failed.");
            return kFailed;
        }
        m_ulBufferSize = SecChGetSecureChannelSize(m_ulBufferSize);
        AddLogEntry(LOG_INFO, 0,
                    "CPLCComARTI3: Open() set up encrypted channel channel successfull, new plaintext CommBuffersize "
                    "= %ld",
                    static_cast<long>(m_ulBufferSize));
    }
    return 0;
}

long CPLCComARTI3::Close()
{
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: ->Close()");
    const auto exchange = HoldEncryptedExchange();
    RTS_RESULT result = ERR_OK;
    const RTS_UI16 usChannel = m_usChannel;
    if (usChannel != 0) {
        NetClientUnregisterAppInterface(usChannel, &m_IAllChannelClientApp.ClientApp);
        result = NetClientCloseChannel(usChannel);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_usChannel = 0;
            m_tSendService3Async.usChannel = 0;
            m_tSendService3Async.bWaiting = 0;
        }
        DeleteSymbols();
    }
    {
        /* The closed channel may still be in the cycle's hands for a moment: a buffer it held
           is not written again, it waits until the next Close (long after that channel). */
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bWireHeld) {
            m_wireRetired.swap(m_wire);
            m_wire.clear();
            m_bWireHeld = 0;
        } else {
            std::vector<uint8_t>().swap(m_wireRetired);
        }
    }
    RTS_HANDLE hEvent = RTS_INVALID_HANDLE;
    {
        /* Taken under the lock: a thread aborting the exchanges may set it meanwhile. */
        std::lock_guard<std::mutex> lock(m_lock);
        std::swap(hEvent, m_tSendService3Async.hEvent);
    }
    if (!RTS_HANDLE_IS_BAD(hEvent))
        SysEventDelete(hEvent);
    delete[] m_pulSendBuffer;
    m_pulSendBuffer = nullptr;
    m_SendPdu.pData = nullptr;
    m_SendPdu.ulCount = 0;
    if (!RTS_HANDLE_IS_BAD(m_hSecureChannel)) {
        SecChClientCleanup(m_hSecureChannel);
        m_hSecureChannel = RTS_INVALID_HANDLE;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bChannelBroken = 0;
    }
    if (result != ERR_OK) {
        AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Close() close Channel failed, Result = %ld, Channel = %ld",
                    static_cast<long>(result), static_cast<long>(usChannel));
        return kFailed;
    }
    AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-Close() close channel successfull");
    return 0;
}

/* ---- the exchange ---- */

RTS_RESULT CPLCComARTI3::SecureChannelSendDataCallback(PROTOCOL_DATA_UNIT pduData, void *pUserData)
{
    CPLCComARTI3 *pThis = static_cast<CPLCComARTI3 *>(pUserData);
    /* Answers to what goes out here are taken while the exchange runs, which keeps its queue
       open from its first send to its end. */
    return NetClientSend(pThis->m_usChannel, pduData);
}

RTS_RESULT CPLCComARTI3::SecureChannelDataReceivedCallback(PROTOCOL_DATA_UNIT pduData, void *pUserData)
{
    CPLCComARTI3 *pThis = static_cast<CPLCComARTI3 *>(pUserData);
    if (pduData.ulCount > 0 && pduData.pData == nullptr)
        return ERR_PARAMETER;
    pThis->m_reply.assign(pduData.pData, pduData.pData + pduData.ulCount);
    pThis->m_pduPlainTextData = PROTOCOL_DATA_UNIT{pThis->m_reply.data(), pduData.ulCount};
    pThis->m_bPlainTextAvailable = 1;
    return ERR_OK;
}

long CPLCComARTI3::SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer)
{
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: ->SendService3()");
    if (ppduRecv == nullptr)
        return kFailed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bChannelBroken || m_bWireHeld || m_usChannel == 0 || ExchangesAborted()) {
            AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-SendService3() failed, the channel is broken, Channel = %ld",
                        static_cast<long>(m_usChannel));
            ppduRecv->ulCount = 0;
            if (!bUseExternalRxBuffer)
                ppduRecv->pData = nullptr;
            return kFailed;
        }
        m_tSendService3Async.bChannelError = 0;
        m_tSendService3Async.Result = kTimeoutResult;
        m_tSendService3Async.messages.clear();
        m_tSendService3Async.ulDropped = 0;
        m_tSendService3Async.usChannel = m_usChannel;
        m_tSendService3Async.bWaiting = 1;
    }
    /* A signal left from before this exchange is no reply. */
    SysEventWait(m_tSendService3Async.hEvent, 0);
    const bool bSecure = !RTS_HANDLE_IS_BAD(m_hSecureChannel);
    m_bPlainTextAvailable = 0;
    m_pduPlainTextData = PROTOCOL_DATA_UNIT{nullptr, 0};
    RTS_RESULT result;
    if (bSecure) {
        result = SecChClientSendData(m_hSecureChannel, pduSend);
    } else if (pduSend.pData == nullptr || pduSend.ulCount == 0) {
        result = NetClientSend(m_usChannel, pduSend);  // refused there, as ever
    } else {
        m_wire.assign(pduSend.pData, pduSend.pData + pduSend.ulCount);
        result = NetClientSend(m_usChannel, PROTOCOL_DATA_UNIT{m_wire.data(), pduSend.ulCount});
    }
    if (result != ERR_OK) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_tSendService3Async.bWaiting = 0;
            m_tSendService3Async.messages.clear();
        }
        AddLogEntry(LOG_COM, 1,
                    bSecure ? "CPLCComARTI3: <-SendService3() SecChClientSendData failed, Result = %ld, Channel = %ld"
                            : "CPLCComARTI3: <-SendService3() NetClientSend failed, Result = %ld, Channel = %ld",
                    static_cast<long>(result), static_cast<long>(m_usChannel));
        ppduRecv->ulCount = 0;
        if (!bUseExternalRxBuffer)
            ppduRecv->pData = nullptr;
        return kFailed;
    }
    const uint64_t ullBound = static_cast<uint64_t>(m_ulTimeout) * std::max<uint32_t>(m_ulTries, 1) * 2;
    const uint32_t ulStart = SysTimeGetMs();
    result = kTimeoutResult;
    bool bDone = false;
    while (!bDone) {
        std::vector<uint8_t> message;
        bool bMessage = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_tSendService3Async.bChannelError) {
                result = m_tSendService3Async.Result != ERR_OK ? m_tSendService3Async.Result
                                                               : static_cast<RTS_RESULT>(ERR_FAILED);
                break;
            }
            if (!m_tSendService3Async.messages.empty()) {
                message = std::move(m_tSendService3Async.messages.front());
                m_tSendService3Async.messages.pop_front();
                bMessage = true;
            }
        }
        if (!bMessage && ExchangesAborted()) {
            AddLogEntry(LOG_COM, 1, "CPLCComARTI3: SendService3() aborted, Channel = %ld",
                        static_cast<long>(m_usChannel));
            break;  // as a time-out: the reply may still come
        }
        if (!bMessage) {
            const uint64_t ullPassed = static_cast<uint32_t>(SysTimeGetMs() - ulStart);
            if (ullPassed >= ullBound)
                break;
            const uint32_t ulStep = static_cast<uint32_t>(std::min<uint64_t>(kReplyStepMs, ullBound - ullPassed));
            SysEventWait(m_tSendService3Async.hEvent, static_cast<RTS_I32>(ulStep));
            continue;
        }
        if (!bSecure) {
            m_reply = std::move(message);
            m_pduPlainTextData = PROTOCOL_DATA_UNIT{m_reply.data(), static_cast<RTS_UI32>(m_reply.size())};
            m_bPlainTextAvailable = 1;
            result = ERR_OK;
            bDone = true;
            break;
        }
        /* The secure channel may answer a handshake message through the send callback, which
           takes the lock; messages that come meanwhile wait in the queue. */
        result = SecChClientDataReceived(m_hSecureChannel,
                                         PROTOCOL_DATA_UNIT{message.data(), static_cast<RTS_UI32>(message.size())});
        if (result != ERR_OK)
            break;
        if (m_bPlainTextAvailable) {
            bDone = true;
            break;
        }
        result = kTimeoutResult;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_tSendService3Async.bWaiting = 0;
        m_tSendService3Async.messages.clear();
        if (result == kTimeoutResult)
            m_bChannelBroken = 1;  // a late reply must not answer the next request
        /* Sent but not answered: the channel may still resend from the wire buffer. */
        if (!bSecure && !(result == ERR_OK && bDone))
            m_bWireHeld = 1;
    }
    if (result == ERR_OK && bDone && m_bPlainTextAvailable) {
        const PROTOCOL_DATA_UNIT reply = m_pduPlainTextData;
        if (bUseExternalRxBuffer) {
            if (reply.ulCount > ppduRecv->ulCount) {
                AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-SendService3() failed, reply of %ld bytes too large",
                            static_cast<long>(reply.ulCount));
                ppduRecv->ulCount = 0;
                return kFailed;
            }
            if (ppduRecv->pData != nullptr && reply.ulCount > 0)
                std::memcpy(ppduRecv->pData, reply.pData, reply.ulCount);
        } else {
            ppduRecv->pData = reply.pData;
        }
        ppduRecv->ulCount = reply.ulCount;
        AddLogEntry(LOG_COM, 0, "CPLCComARTI3: <-SendService3()");
        return 0;
    }
    ppduRecv->ulCount = 0;
    if (!bUseExternalRxBuffer)
        ppduRecv->pData = nullptr;
    AddLogEntry(LOG_COM, 1, "CPLCComARTI3: <-SendService3() failed, Result = %ld", static_cast<long>(result));
    return result == 387 || result == ERR_SECCH_NOT_SECURE ? kEncryptionRefused : kFailed;
}

/* ---- network scan ---- */

long CPLCComARTI3::ScanNetwork(RTS_UINTPTR ulUserData, PFSCANNETWORKCALLBACK pfCallback)
{
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: ->ScanNetwork()");
    __atomic_store_n(&m_ulScanNetworkUserData, ulUserData, __ATOMIC_RELEASE);
    __atomic_store_n(&m_pfScanNetworkCallback, pfCallback, __ATOMIC_RELEASE);
    if (pfCallback == nullptr)
        return 0;  // a detached scan: its remaining answers are dropped
    const RTS_RESULT result = NSResolveAll3(0, BeginRequest(kScanRequest), ResolveAllCallback);
    AddLogEntry(LOG_COM, 0, "CPLCComARTI3: <-ScanNetwork(): NSResolveAll3 returned %d", static_cast<int>(result));
    if (result != ERR_OK)
        EndRequest(kScanRequest);
    if (result == kNsTableFull)
        return kScanRefused;
    return 0;
}

bool CPLCComARTI3::ReadNodeInfo(const NODEINFOPACKED3 *p, uint32_t ulSize, NODEADDRESS addrNode, char *pszNodeAddr,
                                char *pszParentAddr, NodeInfoTag2 *pInfo)
{
    const uint32_t ulFixed = offsetof(NODEINFOPACKED3, addrParent);
    if (p == nullptr || ulSize < ulFixed)
        return false;
    const uint8_t *pBase = reinterpret_cast<const uint8_t *>(p);
    auto rd16 = [&](size_t off) { return static_cast<uint16_t>(pBase[off] | (pBase[off + 1] << 8)); };
    auto rd32 = [&](size_t off) {
        return static_cast<uint32_t>(pBase[off]) | (static_cast<uint32_t>(pBase[off + 1]) << 8) |
               (static_cast<uint32_t>(pBase[off + 2]) << 16) | (static_cast<uint32_t>(pBase[off + 3]) << 24);
    };
    const uint16_t wParent = rd16(offsetof(NODEINFOPACKED3, wParentAddrSize));
    const uint64_t ullNode = static_cast<uint64_t>(rd16(offsetof(NODEINFOPACKED3, wNodeNameLength))) + 1;
    const uint64_t ullDevice = static_cast<uint64_t>(rd16(offsetof(NODEINFOPACKED3, wDeviceNameLength))) + 1;
    const uint64_t ullVendor = static_cast<uint64_t>(rd16(offsetof(NODEINFOPACKED3, wVendorNameLength))) + 1;
    const uint64_t ullSerial = static_cast<uint64_t>(pBase[offsetof(NODEINFOPACKED3, bySerialNumberLength)]) + 1;
    const uint64_t ullOem = pBase[offsetof(NODEINFOPACKED3, byOemDataLength)];
    const uint64_t ullParentAt = ulFixed;
    const uint64_t ullNodeAt = ullParentAt + 2ull * wParent;
    const uint64_t ullDeviceAt = ullNodeAt + 2 * ullNode;
    const uint64_t ullVendorAt = ullDeviceAt + 2 * ullDevice;
    const uint64_t ullSerialAt = ullVendorAt + 2 * ullVendor;
    const uint64_t ullOemAt = ullSerialAt + ullSerial;
    if (ullOemAt + ullOem > ulSize)
        return false;
    /* Every text must end where its length says. */
    auto wideEnds = [&](uint64_t at, uint64_t chars) { return rd16(static_cast<size_t>(at + 2 * (chars - 1))) == 0; };
    if (!wideEnds(ullNodeAt, ullNode) || !wideEnds(ullDeviceAt, ullDevice) || !wideEnds(ullVendorAt, ullVendor) ||
        pBase[ullSerialAt + ullSerial - 1] != 0)
        return false;
    if ((reinterpret_cast<uintptr_t>(pBase) & 1) != 0)
        return false;  // the wide texts are handed out where they are
    ComponentsText(addrNode.address, std::min<uint32_t>(addrNode.nLength, 15), pszNodeAddr, kAddressTextSize);
    pszParentAddr[0] = '\0';
    if (wParent != 0) {
        ADDRESSCOMPONENT parent[15];
        const uint32_t n = std::min<uint32_t>(wParent, 15);
        std::memcpy(parent, pBase + ullParentAt, n * sizeof(ADDRESSCOMPONENT));
        ComponentsText(parent, n, pszParentAddr, kAddressTextSize);
    }
    pInfo->lResult = 0;
    pInfo->pszNodeAddr = pszNodeAddr;
    pInfo->pszParentAddr = pszParentAddr;
    pInfo->pwszNodeName = reinterpret_cast<RTS_WCHAR *>(const_cast<uint8_t *>(pBase + ullNodeAt));
    pInfo->pwszDeviceName = reinterpret_cast<RTS_WCHAR *>(const_cast<uint8_t *>(pBase + ullDeviceAt));
    pInfo->pwszVendorName = reinterpret_cast<RTS_WCHAR *>(const_cast<uint8_t *>(pBase + ullVendorAt));
    pInfo->ulTargetType = rd32(offsetof(NODEINFOPACKED3, ulTargetType));
    pInfo->ulTargetId = rd32(offsetof(NODEINFOPACKED3, ulTargetId));
    pInfo->ulTargetVersion = rd32(offsetof(NODEINFOPACKED3, ulTargetVersion));
    pInfo->ulFlags = rd32(offsetof(NODEINFOPACKED3, ulFlags));
    pInfo->wMaxChannels = rd16(offsetof(NODEINFOPACKED3, wMaxChannels));
    pInfo->wReserved = 0;
    pInfo->pszSerialNumber = reinterpret_cast<char *>(const_cast<uint8_t *>(pBase + ullSerialAt));
    pInfo->pbyOemData = const_cast<uint8_t *>(pBase + ullOemAt);
    pInfo->ulOemDataLength = static_cast<uint32_t>(ullOem);
    pInfo->byIntelByteOrder = pBase[offsetof(NODEINFOPACKED3, bIntelByteOrder)] != 0 ? 1 : 0;
    pInfo->byReserved = 0;
    pInfo->wRtsBlkDrvType = pBase[offsetof(NODEINFOPACKED3, byBlkDrvType)];
    return true;
}

void CPLCComARTI3::ResolveAllCallback(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo3,
                                      RTS_UI16 wVersion, RTS_UI8 byClientBlkDrvType, RTS_HANDLE dwRequestId,
                                      RTS_BOOL bComplete)
{
    CPLCComARTI3 *pThis = nullptr;
    {
        std::lock_guard<std::mutex> requests(s_requestLock);
        pThis = Requester(kScanRequest, dwRequestId);
        if (pThis == nullptr)
            return;
        pThis->m_nScanReports++;
    }
    pThis->ReportScanAnswer(nResult, addrNode, pNodeInfo3, wVersion, byClientBlkDrvType, bComplete);
    std::lock_guard<std::mutex> requests(s_requestLock);
    pThis->m_nScanReports--;
}

void CPLCComARTI3::ReportScanAnswer(RTS_RESULT nResult, NODEADDRESS addrNode, NODEINFOPACKED3 *pNodeInfo3,
                                    RTS_UI16 wVersion, RTS_UI8 byClientBlkDrvType, RTS_BOOL bComplete)
{
    PFSCANNETWORKCALLBACK pfCallback = __atomic_load_n(&m_pfScanNetworkCallback, __ATOMIC_ACQUIRE);
    if (pfCallback == nullptr)
        return;
    NodeInfoTag2 info{};
    char szNode[kAddressTextSize], szParent[kAddressTextSize];
    szNode[0] = szParent[0] = '\0';
    info.bComplete = bComplete ? 1 : 0;
    info.ulZaDezezuGwVersion = 0xFFFFFFFFu;
    if (nResult != ERR_OK) {
        info.lResult = nResult == kTimeoutResult ? -522 : -1;
    } else {
        if (!ReadNodeInfo(pNodeInfo3, kNodeRecordBuffer, addrNode, szNode, szParent, &info)) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComARTI3: ResolveAllCallback() skipped a malformed node record");
            if (!bComplete)
                return;
            info = NodeInfoTag2();
            info.bComplete = 1;
            info.lResult = -1;
            info.ulZaDezezuGwVersion = 0xFFFFFFFFu;
        } else {
            info.bComplete = bComplete ? 1 : 0;
            info.wGwBlkDrvType = byClientBlkDrvType;
            info.wGwRtsNsVersion = wVersion;
            info.ulZaDezezuGwVersion = 0xFFFFFFFFu;
        }
    }
    pfCallback(__atomic_load_n(&m_ulScanNetworkUserData, __ATOMIC_ACQUIRE), &info);
}
