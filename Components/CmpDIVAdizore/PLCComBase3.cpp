#include "PLCComBase3.h"

#include "PLCUtil.h"
#include "XmlSymbolParser.h"

#include <CmpLog.h>
#include <CmpSettings.h>
#include <RorIredOZE.h>
#include <RorIredOZECert.h>
#include <RorIredOZETls.h>
#include <SysEvent.h>
#include <SysSocket.h>
#include <SysTask.h>
#include <SysTime.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kProjectChanged = -513;
constexpr long kInvalidParameter = -517;
constexpr long kEchoUnexpected = -521;
constexpr long kSeveralNodes = -526;
constexpr long kEchoWrong = -527;
constexpr long kChannelUnusable = -547;
constexpr long kInvalidCredentials = -548;
constexpr long kUserMgtNotActive = -550;
constexpr long kUserMgtRequired = -551;

constexpr uint16_t kProtocolId = 0xCD55;
constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
/* Device parameters are read as at most 254 characters and the terminating zero. */
constexpr uint32_t kParameterTextSize = 255;
constexpr uint32_t kCryptoRsaOaepSha256 = 0x2004;
/* A result of 770 comes from a controller without the service. */
constexpr int16_t kServiceUnknown = 770;
/* Controllers from this core version on have the session service. */
constexpr uint32_t kSessionServiceVersion = 0x03050FFF;
/* Slice of the wait for the encrypted-communication task, so the bound follows the clock. */
constexpr RTS_I32 kHandOverSliceMs = 20;
/* The end of the encrypted communication task: asked, its exchange cut short, it ends within
   kTaskEndMs; the join looks again every step. */
constexpr uint32_t kTaskEndMs = 200;
constexpr RTS_UI32 kTaskJoinStepMs = 10;

char *CopyText(const char *psz)
{
    const size_t n = psz != nullptr ? std::strlen(psz) : 0;
    char *pszCopy = new (std::nothrow) char[n + 1];
    if (pszCopy != nullptr) {
        if (n > 0)
            std::memcpy(pszCopy, psz, n);
        pszCopy[n] = '\0';
    }
    return pszCopy;
}

RTS_WCHAR *CopyWide(const RTS_WCHAR *pwsz)
{
    size_t n = 0;
    while (pwsz != nullptr && pwsz[n] != 0)
        n++;
    RTS_WCHAR *pwszCopy = new (std::nothrow) RTS_WCHAR[n + 1];
    if (pwszCopy != nullptr) {
        for (size_t i = 0; i < n; i++)
            pwszCopy[i] = pwsz[i];
        pwszCopy[n] = 0;
    }
    return pwszCopy;
}

RTS_WCHAR *WidenText(const char *psz)
{
    const size_t n = std::strlen(psz);
    RTS_WCHAR *pwsz = new (std::nothrow) RTS_WCHAR[n + 1];
    if (pwsz != nullptr) {
        for (size_t i = 0; i < n; i++)
            pwsz[i] = static_cast<RTS_WCHAR>(static_cast<unsigned char>(psz[i]));
        pwsz[n] = 0;
    }
    return pwsz;
}

/* Low bytes of a wide text, for log lines. */
void NarrowText(const RTS_WCHAR *pwsz, char *psz, size_t size)
{
    size_t i = 0;
    for (; pwsz != nullptr && pwsz[i] != 0 && i + 1 < size; i++)
        psz[i] = static_cast<char>(pwsz[i] & 0xFF);
    psz[i] = '\0';
}

template <typename T>
void FreeArray(T *&p)
{
    delete[] p;
    p = nullptr;
}

void FreeTextArray(char **&ppsz, uint32_t &ulCount)
{
    if (ppsz != nullptr) {
        for (uint32_t i = 0; i < ulCount; i++)
            delete[] ppsz[i];
    }
    FreeArray(ppsz);
    ulCount = 0;
}

/* Not optimised away, so secrets leave no copy behind. */
void Wipe(void *p, size_t n)
{
    if (p == nullptr || n == 0)
        return;
    volatile unsigned char *pb = static_cast<volatile unsigned char *>(p);
    while (n-- > 0)
        *pb++ = 0;
}

char *VersionText(uint32_t ulVersion)
{
    char *psz = new (std::nothrow) char[16];
    if (psz != nullptr)
        std::snprintf(psz, 16, "%u.%u.%u.%u", static_cast<unsigned>(ulVersion >> 24),
                      static_cast<unsigned>((ulVersion >> 16) & 0xFF), static_cast<unsigned>((ulVersion >> 8) & 0xFF),
                      static_cast<unsigned>(ulVersion & 0xFF));
    return psz;
}

/* Four dot-separated numbers of at most 255 each; false for anything else. */
bool ParseVersion(const char *psz, uint32_t *pulVersion)
{
    if (psz == nullptr)
        return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    char chRest = 0;
    if (std::sscanf(psz, "%u.%u.%u.%u%c", &a, &b, &c, &d, &chRest) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return false;
    *pulVersion = (a << 24) | (b << 16) | (c << 8) | d;
    return true;
}

/* UTF-16 text as the controller sends it: little-endian whatever its byte order. */
RTS_WCHAR *WideFromReply(const uint8_t *pby, uint32_t ulBytes)
{
    const uint32_t nChars = (ulBytes + 1) / 2;
    RTS_WCHAR *pwsz = new (std::nothrow) RTS_WCHAR[nChars + 1]();
    if (pwsz == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < ulBytes; i++)
        pwsz[i / 2] = static_cast<RTS_WCHAR>(pwsz[i / 2] | (static_cast<RTS_WCHAR>(pby[i]) << ((i % 2) * 8)));
    return pwsz;
}

/* The scrambling of login type 1: the password XOR the key plus the challenge's low byte.
   0; 2 for a missing argument; 24 for another crypt type; 15 with the needed size when the
   output is too small. */
int MyUserMgrCryptPassword(const char *pszPassword, unsigned char *pszPasswordCrypted, uint32_t *pnPasswordCryptedSize,
                           uint32_t ulCryptType, uint32_t ulChallenge, const char *pszKey)
{
    if (pszPassword == nullptr || pszPasswordCrypted == nullptr || pnPasswordCryptedSize == nullptr)
        return 2;
    if (ulCryptType != 1)
        return 24;
    unsigned char block[64] = {};
    const size_t nPassword = strnlen(pszPassword, 63);
    std::memcpy(block, pszPassword, nPassword);
    uint32_t n = static_cast<uint32_t>(nPassword) + 1;
    n = std::max<uint32_t>(n, 32);
    n = (n + 3) & ~3u;
    if (*pnPasswordCryptedSize < n) {
        *pnPasswordCryptedSize = n;
        Wipe(block, sizeof(block));
        return 15;
    }
    const unsigned char c[4] = {static_cast<unsigned char>(ulChallenge & 0xFF), 0, 0, 0};
    std::memset(pszPasswordCrypted, 0, *pnPasswordCryptedSize);
    for (uint32_t i = 0; i < n; i++)
        pszPasswordCrypted[i] =
            static_cast<unsigned char>(block[i] ^ ((c[i % 4] + static_cast<unsigned char>(pszKey[i % 32])) & 0xFF));
    *pnPasswordCryptedSize = n;
    Wipe(block, sizeof(block));
    return 0;
}

/* The host's name and the first adapter's DNS suffix, as the session request names the client. */
void ClientHostName(char *pszHost, size_t size)
{
    char szName[512] = {};
    if (SysSockGetHostName(szName, sizeof(szName) - 1) != ERR_OK)
        szName[0] = '\0';
    char szSuffix[256] = {};
    RTS_RESULT result = ERR_FAILED;
    for (SOCK_ADAPTER_INFO *pAdapter = SysSockGetFirstAdapterInfo(&result); pAdapter != nullptr && result == ERR_OK;
         pAdapter = SysSockGetNextAdapterInfo(pAdapter, &result)) {
        // The runtime's refresh updates the record in its own thread: read a copy.
        SOCK_ADAPTER_INFO copy;
        if (SysSockCopyAdapterInfoInternal(pAdapter, &copy) != ERR_OK)
            continue;
        if (copy.pwszDNSSuffix != nullptr && copy.pwszDNSSuffix[0] != 0) {
            if (CMUtlWToUtf8(copy.pwszDNSSuffix, CMUtlwstrlen(copy.pwszDNSSuffix) + 1, szSuffix,
                             sizeof(szSuffix)) != ERR_OK)
                szSuffix[0] = '\0';
            break;
        }
    }
    const size_t nName = std::min(std::strlen(szName), size - 1);
    std::memcpy(pszHost, szName, nName);
    size_t n = nName;
    if (n + 1 < size)
        pszHost[n++] = '.';
    const size_t nSuffix = std::min(std::strlen(szSuffix), size - 1 - n);
    std::memcpy(pszHost + n, szSuffix, nSuffix);
    pszHost[n + nSuffix] = '\0';
}

} // namespace

/* ---- V3TagSpan ---- */

bool V3TagSpan::U16(uint32_t ulOffset, uint16_t *pValue) const
{
    if (!Has(ulOffset, 2))
        return false;
    uint16_t us;
    std::memcpy(&us, m_pData + ulOffset, 2);
    *pValue = m_bSwap ? __builtin_bswap16(us) : us;
    return true;
}

bool V3TagSpan::I16(uint32_t ulOffset, int16_t *pValue) const
{
    uint16_t us;
    if (!U16(ulOffset, &us))
        return false;
    *pValue = static_cast<int16_t>(us);
    return true;
}

bool V3TagSpan::U32(uint32_t ulOffset, uint32_t *pValue) const
{
    if (!Has(ulOffset, 4))
        return false;
    uint32_t ul;
    std::memcpy(&ul, m_pData + ulOffset, 4);
    *pValue = m_bSwap ? __builtin_bswap32(ul) : ul;
    return true;
}

bool V3TagSpan::Bytes(uint32_t ulOffset, uint32_t ulSize, const uint8_t **ppBytes) const
{
    if (!Has(ulOffset, ulSize))
        return false;
    *ppBytes = m_pData + ulOffset;
    return true;
}

/* ---- construction ---- */

CPLCComBase3::CPLCComBase3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                           void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                           void *pRequestCredentialsUserData, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger), m_hGateway(RTS_INVALID_HANDLE), m_hChannel(RTS_INVALID_HANDLE),
      m_pszTcpIpAddress(nullptr), m_usTcpPort(0), m_PlcAddress(), m_SendPdu(), m_ReceivePdu(), m_ulSessionID(0),
      m_ulAuthType(0), m_nLeafNodes(0), m_nMaxLeafNodes(0), m_ppLeafNodes(nullptr), m_nTypeNodes(0),
      m_nMaxTypeNodes(0), m_pTypeNodes(nullptr), m_pwszNodeName(nullptr), m_DetectAddressState(0),
      m_iNumNodesAnswered(0), m_ulResolveNodenameTimeout(5000), m_ulResolveNodenameStarttime(0),
      m_bIpAddressIsResolved(0), m_bClientAddressResolution(0), m_pInterfaces(nullptr), m_nInterfaces(0),
      m_ulConfigChangedTimestamp(0xFFFFFFFFu), m_ppApplications(nullptr), m_ulNumOfApplications(0),
      m_bDontExpandSimpleTypeArrays(0), m_bDontExpandComplexTypeArrays(0), m_bDontLoadSymbolsFromPlc(0),
      m_ppExpandedSymbolLists(nullptr), m_nExpandedSymbolLists(0), m_nMaxExpandedSymbolLists(0),
      m_pTypeStringAllocater(nullptr), m_pszSimulationDeviceName(nullptr), m_bRecallAddressInformation(0),
      m_pszSymbolAppName(nullptr), m_bLoadSymbolfileFromPlc(0), m_pszCompleteSymbolFileName(nullptr),
      m_pXmlParser(nullptr), m_ppszMappedAddr(nullptr), m_ulSymbolAppSessionId(0), m_SymbolAppDataGUID(),
      m_bEncryptCommunication(0), m_bEncryptedCommunicationPossible(0), m_pszCipherList(nullptr),
      m_hTlsContext(RTS_INVALID_HANDLE), m_pfVerifyCallback(pfVerifyCallback), m_pVerifyUserData(pVerifyUserData),
      m_pfRequestCredentialsCallback(pfRequestCredentialsCallback),
      m_pRequestCredentialsUserData(pRequestCredentialsUserData), m_iAddressType(0),
      m_ulNumOfResetOriginDescriptions(0), m_ppszResetOriginDescriptions(nullptr), m_bConnectToSelf(0),
      m_hSendServiceTask(RTS_INVALID_HANDLE), m_hEventSendData(RTS_INVALID_HANDLE),
      m_hEventDataReceived(RTS_INVALID_HANDLE), m_pduRequest(), m_ppduResponse(nullptr), m_bUseExternalRxBuffer(0),
      m_SendService3Result(0), m_ulHandOverSeq(0), m_ulAnsweredSeq(0), m_szScrambleKey(),
      m_bAllowPlainPasswordLogin(0)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->::CPLCComBase3(PlcConfig=0x%p, PlcDeviceDesc=0x%p, hLogger=0x%x)",
                static_cast<void *>(pConfig), static_cast<void *>(pDevice),
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(hLogger)));
    ReadLoginSettings();
    if (pDevice != nullptr) {
        char szValue[kParameterTextSize];
        if (UtlStructReadString("IpAddress", "", szValue, sizeof(szValue), pDevice))
            m_pszTcpIpAddress = CopyText(szValue);
        m_usTcpPort = static_cast<uint16_t>(UtlStructReadULong("Port", 0, pDevice) & 0xFFFF);
        m_iAddressType = 0;
        if (UtlStructReadString("AddressType", "", szValue, sizeof(szValue), pDevice)) {
            if (PLCHUtlStrICmp(szValue, "name") == 0)
                m_iAddressType = 1;
            else if (PLCHUtlStrICmp(szValue, "address") == 0)
                m_iAddressType = 2;
        }
        RTS_WCHAR wszValue[kParameterTextSize];
        const RTS_WCHAR wszEmpty[1] = {0};
        if (UtlStructReadWString("DeviceName", wszEmpty, wszValue, kParameterTextSize, pDevice)) {
            m_pwszNodeName = CopyWide(wszValue);
            m_iAddressType = 1;
        } else if (UtlStructReadString("Address", "", szValue, sizeof(szValue), pDevice)) {
            m_bConnectToSelf = szValue[0] == '\0' ? 1 : 0;
            RTS_I32 parseResult = 0;
            const int nComponents = PLCHUtlStringToLogicalPlcAdr(szValue, 255, nullptr, &parseResult);
            if (m_iAddressType == 0 || m_iAddressType == 1)
                m_pwszNodeName = WidenText(szValue);
            if (m_iAddressType == 1) {
                m_PlcAddress.nLength = 0;
            } else if (nComponents != 0 && parseResult == 0) {
                m_PlcAddress.pAddress = new (std::nothrow) ADDRESSCOMPONENT[static_cast<size_t>(nComponents)];
                if (m_PlcAddress.pAddress != nullptr &&
                    PLCHUtlStringToLogicalPlcAdr(szValue, nComponents,
                                                 reinterpret_cast<RTS_UI8 *>(m_PlcAddress.pAddress),
                                                 &parseResult) == nComponents)
                    m_PlcAddress.nLength = static_cast<RTS_UI32>(nComponents);
            } else {
                m_iAddressType = 1;
            }
        }
        m_bClientAddressResolution = UtlStructReadULong("ClientAddressResolution", 0, pDevice) != 0;
        m_bRecallAddressInformation = UtlStructReadULong("RecallAddressInformation", 0, pDevice) != 0;
        if (m_bRecallAddressInformation)
            m_bClientAddressResolution = 0;
        if (UtlStructReadString("DeviceNameInProject", "", szValue, sizeof(szValue), pDevice))
            m_pszSimulationDeviceName = CopyText(szValue);
        if (UtlStructReadString("ApplicationName", "", szValue, sizeof(szValue), pDevice) && szValue[0] != '\0') {
            m_pszSymbolAppName = CopyText(szValue);
            m_bLoadSymbolfileFromPlc = 1;
        }
        m_bDontExpandSimpleTypeArrays = UtlStructReadULong("DontExpandSimpleTypeArrays", 0, pDevice) != 0;
        m_bDontExpandComplexTypeArrays = UtlStructReadULong("DontExpandComplexTypeArrays", 0, pDevice) != 0;
        m_bDontLoadSymbolsFromPlc = UtlStructReadULong("DontLoadSymbolsFromPlc", 0, pDevice) != 0;
        m_ulResolveNodenameTimeout = std::min<uint32_t>(UtlStructReadULong("ResolvePlcNameTimeout", 5000, pDevice),
                                                        12000);
        m_bEncryptCommunication = UtlStructReadULong("EncryptCommunication", 0, pDevice) != 0;
    }
    if (!m_bEncryptCommunication) {
        AddLogEntry(LOG_WARNING, 0,
                    "CPLCComBase3: EncryptCommunication is off: services and login travel unencrypted "
                    "(EncryptCommunication=1 is recommended)");
    } else {
        m_bEncryptedCommunicationPossible = 1;
        char szCipher[kParameterTextSize];
        if (UtlStructReadString("CipherSuite", "", szCipher, sizeof(szCipher), pDevice))
            m_pszCipherList = CopyText(szCipher);
        RTS_RESULT result = ERR_FAILED;
        m_hTlsContext = TlsCreateContext3(RTS_INVALID_HANDLE, 4, m_pszCipherList, 2, TlsVerifyCallback, this, &result);
        if (result != ERR_OK || RTS_HANDLE_IS_BAD(m_hTlsContext)) {
            m_hTlsContext = RTS_INVALID_HANDLE;
            AddLogEntry(LOG_ERROR, 1,
                        "CPLCComBase3: ->::CPLCComBase3 failed to create the TLS context. No encrypted "
                        "communication possible.");
            m_Status = PLCCOMSTATUS_NO_ENCRYPTION_POSSIBLE;
        }
        char szTaskName[kParameterTextSize];
        if (pConfig != nullptr && pConfig->pszName != nullptr)
            std::snprintf(szTaskName, sizeof(szTaskName), "%s_EncryptedCommunicationThread", pConfig->pszName);
        else
            std::snprintf(szTaskName, sizeof(szTaskName), "EncryptedCommunicationThread");
        m_hSendServiceTask =
            SysTaskCreate(szTaskName, EncryptedCommunicationTask, this, 64, 0, 0, nullptr, &result);
        if (result != ERR_OK)
            m_hSendServiceTask = RTS_INVALID_HANDLE;
        m_hEventSendData = SysEventCreate(nullptr, &result);
        m_hEventDataReceived = SysEventCreate(nullptr, &result);
        if (RTS_HANDLE_IS_BAD(m_hSendServiceTask) || RTS_HANDLE_IS_BAD(m_hEventSendData) ||
            RTS_HANDLE_IS_BAD(m_hEventDataReceived)) {
            AddLogEntry(LOG_ERROR, 1,
                        "CPLCComBase3: ->::CPLCComBase3 failed to setup communication task for encrypted "
                        "communication. No encrypted communication possible.");
            m_Status = PLCCOMSTATUS_NO_ENCRYPTION_POSSIBLE;
        } else {
            SysTaskResume(m_hSendServiceTask);
        }
    }
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-::CPLCComBase3()");
}

/* The task runs SendService3 on the kind's transport and uses this object (the TLS context
   among it): the most derived destructor ends it first, before its own part goes. An exchange
   the task is inside is cut short, so it ends within the wait; it is joined, never cancelled. */
void CPLCComBase3::EndSendServiceTask()
{
    if (RTS_HANDLE_IS_BAD(m_hSendServiceTask))
        return;
    SysTaskSetExit(m_hSendServiceTask);
    AbortExchanges();
    if (!RTS_HANDLE_IS_BAD(m_hEventSendData))
        SysEventSet(m_hEventSendData);
    const uint32_t ulStart = SysTimeGetMs();
    bool bLate = false;
    for (;;) {
        const RTS_RESULT rc = SysTaskJoin(m_hSendServiceTask, kTaskJoinStepMs);
        if (rc == ERR_OK || rc == ERR_PARAMETER)
            break;
        if (!bLate && SysTimeGetMs() - ulStart > kTaskEndMs) {
            bLate = true;
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: the encrypted communication task did not end within %lu ms, "
                                      "still waiting for it",
                        static_cast<unsigned long>(kTaskEndMs));
        }
    }
    SysTaskExit(m_hSendServiceTask, 0);
    m_hSendServiceTask = RTS_INVALID_HANDLE;
    ResumeExchanges();
}

/* The key must have its 32 characters; any other text keeps the default. The key itself is
   never logged. */
void CPLCComBase3::ReadLoginSettings()
{
    std::memcpy(m_szScrambleKey, PLCCOM3_DEFAULT_SCRAMBLE_KEY, sizeof(m_szScrambleKey));
    char szKey[64] = {};
    RTS_I32 iLen = static_cast<RTS_I32>(sizeof(szKey));
    if (SettgGetStringValue(PLCCOM3_SETTINGS_SECTION, PLCCOM3_SETTING_SCRAMBLE_KEY, szKey, &iLen,
                            PLCCOM3_DEFAULT_SCRAMBLE_KEY, 0) == ERR_OK) {
        if (strnlen(szKey, sizeof(szKey)) == 32)
            std::memcpy(m_szScrambleKey, szKey, sizeof(m_szScrambleKey));
        else
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: the setting %s must have 32 characters; the default is used",
                        PLCCOM3_SETTING_SCRAMBLE_KEY);
    }
    Wipe(szKey, sizeof(szKey));
    RTS_I32 iAllow = 0;
    if (SettgGetIntValue(PLCCOM3_SETTINGS_SECTION, PLCCOM3_SETTING_PLAIN_LOGIN, &iAllow, 0, 0) != ERR_OK)
        iAllow = 0;
    m_bAllowPlainPasswordLogin = iAllow != 0;
}

CPLCComBase3::~CPLCComBase3()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->::~CPLCComBase3");
    /* Ended already by the kinds' destructors; a kind without one of its own ends it here. */
    EndSendServiceTask();
    /* The handler deletes the symbols at a disconnect; an object destroyed without one keeps
       nothing. A symbol file's list is the parser's, not the leaf table's. */
    if (m_pXmlParser != nullptr) {
        delete m_pXmlParser;
        m_pXmlParser = nullptr;
        m_pSymbols = nullptr;
        m_ulSymbols = 0;
        m_ppszMappedAddr = nullptr;
    }
    FreeSymbolState();
    FreeArray(m_pszCompleteSymbolFileName);
    FreeArray(m_pszSymbolAppName);
    FreeArray(m_pszSimulationDeviceName);
    FreeArray(m_pszTcpIpAddress);
    FreeArray(m_PlcAddress.pAddress);
    m_PlcAddress.nLength = 0;
    FreeArray(m_pwszNodeName);
    FreeTextArray(m_ppApplications, m_ulNumOfApplications);
    if (!RTS_HANDLE_IS_BAD(m_hTlsContext))
        TlsFreeContext(m_hTlsContext);
    m_hTlsContext = RTS_INVALID_HANDLE;
    FreeArray(m_pszCipherList);
    if (!RTS_HANDLE_IS_BAD(m_hEventSendData))
        SysEventDelete(m_hEventSendData);
    if (!RTS_HANDLE_IS_BAD(m_hEventDataReceived))
        SysEventDelete(m_hEventDataReceived);
    FreeTextArray(m_ppszResetOriginDescriptions, m_ulNumOfResetOriginDescriptions);
    AwaitResolveEnd();
    Wipe(m_handOverRequest.data(), m_handOverRequest.size());
}

void CPLCComBase3::AwaitResolveEnd()
{
    while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
           SysTimeGetMs() - m_ulResolveNodenameStarttime <= 20000)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, 100);
    /* Said once: a kind's destructor that waited already leaves nothing for this one. */
    int iPending = 1;
    if (__atomic_compare_exchange_n(&m_DetectAddressState, &iPending, 0, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        AddLogEntry(LOG_ERROR, 1,
                    "CPLCComBase3::~CPLCComBase3(): The last call of ResolveNodename was abnormally aborted because it "
                    "did not terminate correctly!");
}

/* ---- simple operations ---- */

long CPLCComBase3::Open()
{
    return kFailed;
}

long CPLCComBase3::Close()
{
    return kFailed;
}

uint32_t CPLCComBase3::GetSessionId()
{
    return m_ulSessionID;
}

long CPLCComBase3::GetPlcProjectName(char *, uint32_t)
{
    return kFailed;
}

long CPLCComBase3::BootprojectReload(long *plResult)
{
    return BootAppReload(nullptr, plResult);
}

long CPLCComBase3::CheckTargetId(uint32_t, uint32_t, uint32_t, long *plResult)
{
    if (plResult != nullptr)
        *plResult = kNotSupported;
    return 0;
}


/* ---- the exchange ---- */

bool CPLCComBase3::BeginService(BINTAGWRITER *pWriter, uint16_t usGroup, uint16_t usService)
{
    m_SendPdu.ulCount = 0;
    if (BTagWriterInit2(pWriter, m_SendPdu.pData, (m_ulBufferSize + 3) & ~3u, m_bMotorola != m_bMotorolaHost) !=
        ERR_OK)
        return false;
    return BTagWriterStartService(pWriter, m_ulSessionID, kProtocolId, usGroup, usService) == ERR_OK;
}

void CPLCComBase3::WriteU16(BINTAGWRITER *pWriter, uint32_t ulTag, uint16_t usValue)
{
    const uint16_t us = Swap(usValue);
    BTagWriteSingleTag(pWriter, ulTag, BTAG_ALIGNMENT{4, 0}, 1, &us, sizeof(us));
}

void CPLCComBase3::WriteU32(BINTAGWRITER *pWriter, uint32_t ulTag, uint32_t ulValue)
{
    const uint32_t ul = Swap(ulValue);
    BTagWriteSingleTag(pWriter, ulTag, BTAG_ALIGNMENT{4, 0}, 1, &ul, sizeof(ul));
}

void CPLCComBase3::WriteString(BINTAGWRITER *pWriter, uint32_t ulTag, const char *psz, uint16_t usRemainder)
{
    const char *pszText = psz != nullptr ? psz : "";
    BTagWriteSingleTag(pWriter, ulTag, BTAG_ALIGNMENT{4, usRemainder}, 1, pszText,
                       static_cast<RTS_UI32>(std::strlen(pszText) + 1));
}

RTS_RESULT CPLCComBase3::FinishService(BINTAGWRITER *pWriter)
{
    RTS_UI8 *pBuffer = nullptr;
    RTS_UI32 ulSize = 0;
    RTS_RESULT result = BTagWriterFinishService(pWriter, &pBuffer, &ulSize);
    m_SendPdu.ulCount = ulSize;
    const RTS_RESULT finish = BTagWriterFinish(pWriter, &pBuffer, &ulSize);
    return result != ERR_OK ? result : finish;
}

long CPLCComBase3::Exchange()
{
    if (m_SendPdu.pData == nullptr || m_SendPdu.ulCount == 0)
        return kFailed;
    m_ReceivePdu.ulCount = m_ulBufferSize;
    return SendServiceInternal(m_SendPdu, &m_ReceivePdu, 0);
}

bool CPLCComBase3::ReplyIs(uint16_t usGroup, uint16_t usService)
{
    if (m_ReceivePdu.pData == nullptr || m_ReceivePdu.ulCount < sizeof(HEADER_TAG_EXT))
        return false;
    HEADER_TAG_EXT header;
    std::memcpy(&header, m_ReceivePdu.pData, sizeof(header));
    BTagSwapHeader(&header, m_bMotorola != m_bMotorolaHost);
    const uint64_t ullEnd = static_cast<uint64_t>(header.usHeaderLength) + 4u + header.ulServiceLength;
    return header.usHeaderLength >= 16 && ullEnd <= m_ReceivePdu.ulCount &&
           header.usServiceGroup == static_cast<uint16_t>(usGroup + 0x80) && header.usService == usService;
}

long CPLCComBase3::RefuseReply(const char *pszService, uint32_t ulTag)
{
    if (ulTag == kTopLevel) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-%s() failed, malformed reply", pszService);
        return kFailed;
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-%s() failed, reply tag 0x%X does not hold its content", pszService,
                static_cast<unsigned>(ulTag));
    return kFailed;
}

long CPLCComBase3::SendServiceInternal(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv,
                                       int bUseExternalRxBuffer)
{
    if (!m_bEncryptCommunication)
        return SendService3(pduSend, ppduRecv, bUseExternalRxBuffer);
    if (ppduRecv == nullptr)
        return kFailed;
    if (RTS_HANDLE_IS_BAD(m_hSendServiceTask) || RTS_HANDLE_IS_BAD(m_hEventSendData) ||
        RTS_HANDLE_IS_BAD(m_hEventDataReceived) || pduSend.pData == nullptr) {
        ppduRecv->ulCount = 0;
        if (!bUseExternalRxBuffer)
            ppduRecv->pData = nullptr;
        return kFailed;
    }
    /* The bound counts from before the hand-over: the task may answer at once. */
    const uint32_t ulStart = SysTimeGetMs();
    uint32_t ulSeq;
    {
        std::lock_guard<std::mutex> lock(m_handOverLock);
        Wipe(m_handOverRequest.data(), m_handOverRequest.size());
        m_handOverRequest.assign(pduSend.pData, pduSend.pData + pduSend.ulCount);
        m_pduRequest.pData = m_handOverRequest.data();
        m_pduRequest.ulCount = pduSend.ulCount;
        m_ppduResponse = ppduRecv;
        m_bUseExternalRxBuffer = bUseExternalRxBuffer;
        ulSeq = ++m_ulHandOverSeq;
    }
    SysEventSet(m_hEventSendData);
    /* The task gets as long as the transport may take with all its tries, twice. */
    const uint64_t ullBound = static_cast<uint64_t>(m_ulTimeout) * std::max<uint32_t>(m_ulTries, 1) * 2;
    for (;;) {
        if (SysEventWait(m_hEventDataReceived, kHandOverSliceMs) == ERR_OK) {
            std::lock_guard<std::mutex> lock(m_handOverLock);
            if (m_ulAnsweredSeq == ulSeq) {
                m_ppduResponse = nullptr;
                return m_SendService3Result;
            }
        }
        /* An abort ends the wait too: the task's exchange is being cut short. */
        if (static_cast<uint64_t>(SysTimeGetMs() - ulStart) > ullBound || ExchangesAborted())
            break;
    }
    {
        std::lock_guard<std::mutex> lock(m_handOverLock);
        if (m_ulAnsweredSeq == ulSeq) {
            m_ppduResponse = nullptr;
            return m_SendService3Result;
        }
        m_ppduResponse = nullptr;  // the task's late reply is dropped
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: SendServiceInternal() no reply of the encrypted communication task "
                              "within %lu ms", static_cast<unsigned long>(ullBound));
    ppduRecv->ulCount = 0;
    if (!bUseExternalRxBuffer)
        ppduRecv->pData = nullptr;
    return kFailed;
}

void CPLCComBase3::EncryptedCommunicationTask(SYS_TASK_PARAM *ptp)
{
    CPLCComBase3 *pThis = static_cast<CPLCComBase3 *>(ptp->pParam);
    SysTaskEnter(ptp->hTask);
    std::vector<uint8_t> request, reply;
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        if (SysEventWait(pThis->m_hEventSendData, 100) != ERR_OK)
            continue;
        const std::lock_guard<std::mutex> exchange(pThis->m_encryptedExchangeLock);
        uint32_t ulSeq;
        int bExternal;
        uint32_t ulCapacity = 0;
        {
            std::lock_guard<std::mutex> lock(pThis->m_handOverLock);
            if (pThis->m_ppduResponse == nullptr)
                continue;  // the caller gave up before the task came to it
            request.assign(pThis->m_pduRequest.pData, pThis->m_pduRequest.pData + pThis->m_pduRequest.ulCount);
            ulSeq = pThis->m_ulHandOverSeq;
            bExternal = pThis->m_bUseExternalRxBuffer;
            if (bExternal)
                ulCapacity = pThis->m_ppduResponse->ulCount;
        }
        reply.assign(ulCapacity, 0);
        PROTOCOL_DATA_UNIT pduRecv{bExternal ? reply.data() : nullptr, ulCapacity};
        const long result = pThis->SendService3(PROTOCOL_DATA_UNIT{request.data(), static_cast<RTS_UI32>(request.size())},
                                                &pduRecv, bExternal);
        Wipe(request.data(), request.size());
        {
            std::lock_guard<std::mutex> lock(pThis->m_handOverLock);
            PROTOCOL_DATA_UNIT *pCaller = pThis->m_ppduResponse;
            if (pCaller != nullptr && ulSeq == pThis->m_ulHandOverSeq) {
                if (bExternal) {
                    if (pCaller->pData != nullptr && result == 0)
                        std::memcpy(pCaller->pData, reply.data(), std::min(pduRecv.ulCount, ulCapacity));
                    pCaller->ulCount = result == 0 ? pduRecv.ulCount : 0;
                } else {
                    *pCaller = pduRecv;
                }
                pThis->m_SendService3Result = result;
                pThis->m_ulAnsweredSeq = ulSeq;
            }
        }
        Wipe(reply.data(), reply.size());
        SysEventSet(pThis->m_hEventDataReceived);
    }
    SysTaskLeave(ptp->hTask);
    SysTaskEnd(ptp->hTask, 0);
}

long CPLCComBase3::SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                               uint32_t *pulRecvSize)
{
    const bool bCallerBuffer = ppbyRecv != nullptr && *ppbyRecv != nullptr;
    if (bCallerBuffer && pulRecvSize == nullptr)
        return kInvalidParameter;
    if (pbySend == nullptr || m_ulBufferSize == 0)
        return kInvalidParameter;
    /* The reply always lands in a buffer of the full size first, so a caller's smaller buffer
       never receives more than it holds. */
    unsigned char *pbyReply = new (std::nothrow) unsigned char[m_ulBufferSize];
    if (pbyReply == nullptr)
        return kFailed;
    PROTOCOL_DATA_UNIT pduRecv{pbyReply, m_ulBufferSize};
    long result = SendServiceInternal(PROTOCOL_DATA_UNIT{pbySend, ulSendSize}, &pduRecv, 1);
    const uint32_t ulReply = result == 0 ? pduRecv.ulCount : 0;
    if (ppbyRecv == nullptr) {
        delete[] pbyReply;
    } else if (*ppbyRecv == nullptr) {
        *ppbyRecv = pbyReply;
    } else {
        const uint32_t ulCapacity = *pulRecvSize;
        std::memcpy(*ppbyRecv, pbyReply, std::min(ulReply, ulCapacity));
        if (ulReply > ulCapacity)
            result = kInvalidParameter;
        delete[] pbyReply;
    }
    if (pulRecvSize != nullptr)
        *pulRecvSize = ulReply;
    return result;
}

RTS_RESULT CPLCComBase3::TlsVerifyCallback(RTS_HANDLE hCert, RTS_RESULT verifyResult, void *pUserParameter)
{
    constexpr RTS_RESULT kRefused = 0x735;
    CPLCComBase3 *pThis = static_cast<CPLCComBase3 *>(pUserParameter);
    if (pThis == nullptr)
        return kRefused;
    if (pThis->m_pfVerifyCallback == nullptr) {
        pThis->AddLogEntry(LOG_ERROR, 1,
                           "CPLCComBase3: ->::TlsVerifyCallback no certificate check is set: certificate refused");
        return kRefused;
    }
    RtsByteString pem{0, 0, nullptr, 0};
    char *pszCert = nullptr;
    if (X509CertGetBinary(hCert, RTS_ENCODING_PEM, &pem) == ERR_OK && pem.ui32Len > 0) {
        pszCert = new (std::nothrow) char[pem.ui32Len + 1];
        RtsByteString text{0, pem.ui32Len, reinterpret_cast<RTS_UI8 *>(pszCert), 0};
        if (pszCert != nullptr && X509CertGetBinary(hCert, RTS_ENCODING_PEM, &text) == ERR_OK) {
            pszCert[text.ui32Len] = '\0';
            pem.ui32Len = text.ui32Len;
        } else {
            FreeArray(pszCert);
        }
    }
    if (pszCert == nullptr) {
        pThis->AddLogEntry(LOG_ERROR, 1,
                           "CPLCComBase3: ->::TlsVerifyCallback not able to encode certificate. Causing verify to "
                           "fail! Connection is being closed.");
        return kRefused;
    }
    if (verifyResult != 0)
        pThis->AddLogEntry(LOG_DEBUG, 0,
                           "CPLCComBase3: ->::TlsVerifyCallback pre-verify did not accept certificate. Verify code: "
                           "0x%X",
                           static_cast<unsigned>(verifyResult));
    const long lResult = pThis->m_pfVerifyCallback(pThis->m_pVerifyUserData, pszCert, pem.ui32Len, verifyResult);
    if (lResult != 0)
        pThis->AddLogEntry(LOG_ERROR, static_cast<int>(lResult),
                           "CPLCComBase3: ->::TlsVerifyCallback application did not accept certificate. Verify code: "
                           "0x%X",
                           static_cast<unsigned>(lResult));
    else if (verifyResult != 0)
        pThis->AddLogEntry(LOG_WARNING, 0,
                           "CPLCComBase3: ->::TlsVerifyCallback application accepted a certificate the "
                           "pre-verification refused. Verify code: 0x%X",
                           static_cast<unsigned>(verifyResult));
    delete[] pszCert;
    return static_cast<RTS_RESULT>(lResult);
}

/* ---- session ---- */

bool CPLCComBase3::PlainPasswordAllowed() const
{
    return m_bEncryptCommunication || m_bAllowPlainPasswordLogin;
}

long CPLCComBase3::CreateSession(const char *pszClientName, const char *pszClientVendorName,
                                 const char *pszClientVersion, uint16_t usClientSpecific)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->CreateSession()");
    DeleteDevInfo();
    m_ulSessionID = 0;
    m_ulAuthType = 0;
    m_DeviceInfo3.bMotorola = static_cast<uint32_t>(m_bMotorola);
    m_DeviceInfo3.ulBufferSize = m_ulBufferSize;
    const int nComponents = static_cast<int>(m_PlcAddress.nLength);
    const size_t nAddressText = 5 * static_cast<size_t>(nComponents) + 1;
    m_DeviceInfo3.pszNodeAddress = new (std::nothrow) char[nAddressText]();
    if (m_DeviceInfo3.pszNodeAddress != nullptr && nComponents > 0)
        PLCHUtlLogicalPlcAdrToString(reinterpret_cast<const RTS_UI8 *>(m_PlcAddress.pAddress), nComponents,
                                     m_DeviceInfo3.pszNodeAddress, static_cast<int>(nAddressText));

    BINTAGWRITER writer;
    if (!BeginService(&writer, 1, 1))
        return kFailed;
    FinishService(&writer);
    long result = Exchange();
    if (result != 0)
        return result;

    if (ReplyIs(1, 1)) {
        long lRefused = 0;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != kTopLevel)
                return true;
            DeviceInfoTag3 &di = m_DeviceInfo3;
            switch (ulTag) {
            case 1: {
                uint32_t ulType, ulId, ulVersion;
                if (!span.U32(0, &ulType) || !span.U32(4, &ulId) || !span.U32(8, &ulVersion))
                    break;
                di.ulTargetType = ulType;
                di.ulTargetId = ulId;
                FreeArray(di.pszTargetVersion);
                di.pszTargetVersion = VersionText(ulVersion);
                return true;
            }
            case 2:
            case 3:
            case 4: {
                uint32_t ulBytes;
                const uint8_t *pby = nullptr;
                if (!span.U32(0, &ulBytes) || !span.Bytes(4, ulBytes, &pby))
                    break;
                RTS_WCHAR *&pwsz = ulTag == 2 ? di.pwszTargetName : ulTag == 3 ? di.pwszTargetVendorName
                                                                                : di.pwszNodeName;
                FreeArray(pwsz);
                pwsz = WideFromReply(pby, ulBytes);
                return true;
            }
            case 6: {
                uint32_t ulCore;
                if (!span.U32(0, &ulCore))
                    break;
                FreeArray(di.pszTargetCoreVersion);
                di.pszTargetCoreVersion = VersionText(ulCore);
                return true;
            }
            case 7:
                if (!span.U32(0, &di.ulTargetIdentFlags))
                    break;
                return true;
            case 8:
                if (!span.U16(0, &di.usTargetChannels))
                    break;
                return true;
            case 9: {
                uint16_t usLen;
                if (!span.U16(0, &usLen) || usLen > span.Size() - 2)
                    break;
                if (span.Size() <= 2 || span.Size() > 0xFFFE)
                    return true;
                uint32_t ulLen = usLen;
                if (ulLen == 0 && m_bMotorola)
                    ulLen = span.Size() - 2;
                if (ulLen == 0)
                    return true;
                FreeArray(di.pszTargetSerialNumber);
                di.pszTargetSerialNumber = new (std::nothrow) char[ulLen + 1];
                if (di.pszTargetSerialNumber != nullptr) {
                    std::memcpy(di.pszTargetSerialNumber, span.Data() + 2, ulLen);
                    di.pszTargetSerialNumber[ulLen] = '\0';
                }
                return true;
            }
            case 10: {
                uint16_t usCount;
                if (!span.U16(0, &usCount) || static_cast<uint64_t>(usCount) * 8 + 2 > span.Size())
                    break;
                FreeArray(di.pIpAddressList);
                di.usNumOfIpAddresses = 0;
                if (usCount == 0)
                    return true;
                di.pIpAddressList = new (std::nothrow) IpInfoTag[usCount]();
                if (di.pIpAddressList == nullptr)
                    return true;
                for (uint16_t i = 0; i < usCount; i++) {
                    uint32_t ulIp = 0, ulMask = 0;
                    span.U32(2 + 8u * i, &ulIp);
                    span.U32(6 + 8u * i, &ulMask);
                    std::snprintf(di.pIpAddressList[i].szIp, sizeof(di.pIpAddressList[i].szIp), "%u.%u.%u.%u",
                                  ulIp >> 24, (ulIp >> 16) & 0xFF, (ulIp >> 8) & 0xFF, ulIp & 0xFF);
                    std::snprintf(di.pIpAddressList[i].szMask, sizeof(di.pIpAddressList[i].szMask), "%u.%u.%u.%u",
                                  ulMask >> 24, (ulMask >> 16) & 0xFF, (ulMask >> 8) & 0xFF, ulMask & 0xFF);
                }
                di.usNumOfIpAddresses = usCount;
                return true;
            }
            default:
                return true;
            }
            lRefused = RefuseReply("CreateSession", ulTag);
            return false;
        });
        if (lRefused != 0)
            return kFailed;
        if (lWalk != 0)
            return RefuseReply("CreateSession", kTopLevel);
    }

    char szNode[256], szTarget[256], szVendor[256];
    NarrowText(m_DeviceInfo3.pwszNodeName, szNode, sizeof(szNode));
    NarrowText(m_DeviceInfo3.pwszTargetName, szTarget, sizeof(szTarget));
    NarrowText(m_DeviceInfo3.pwszTargetVendorName, szVendor, sizeof(szVendor));
    AddLogEntry(LOG_INFO, 0, "CPLCComBase3: CreateSession() to %s, Device: %s", szNode, szTarget);
    if (m_DeviceInfo3.pszTargetVersion != nullptr)
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: CreateSession() Vendor: %s, Version: %s", szVendor,
                    m_DeviceInfo3.pszTargetVersion);
    else
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: CreateSession() Vendor: %s, TargetVersion unknown", szVendor);
    if (m_DeviceInfo3.pszTargetCoreVersion != nullptr)
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: CreateSession() RtsCoreVersion: %s", m_DeviceInfo3.pszTargetCoreVersion);
    else
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3: CreateSession() RtsCoreVersion unknown");
    AddLogEntry(LOG_DEBUG, 0, "CPLCComBase3: CreateSession() AddInfo: ID: 0x%08lX, Type: 0x%08lX",
                static_cast<unsigned long>(m_DeviceInfo3.ulTargetId),
                static_cast<unsigned long>(m_DeviceInfo3.ulTargetType));
    AddLogEntry(LOG_DEBUG, 0, "CPLCComBase3: CreateSession() AddInfo: Flags: 0x%08lX, MaxChannels: %d",
                static_cast<unsigned long>(m_DeviceInfo3.ulTargetIdentFlags),
                static_cast<int>(m_DeviceInfo3.usTargetChannels));
    if (m_DeviceInfo3.pszTargetSerialNumber != nullptr)
        AddLogEntry(LOG_DEBUG, 0, "CPLCComBase3: CreateSession() AddInfo: SN: %s", m_DeviceInfo3.pszTargetSerialNumber);
    if (m_DeviceInfo3.usNumOfIpAddresses > 0) {
        AddLogEntry(LOG_DEBUG, 0, "CPLCComBase3: CreateSession() AddInfo: %d IP addresses:",
                    static_cast<int>(m_DeviceInfo3.usNumOfIpAddresses));
        for (int i = 0; i < m_DeviceInfo3.usNumOfIpAddresses; i++)
            AddLogEntry(LOG_DEBUG, 0, "CPLCComBase3: CreateSession() AddInfo: IP %d: %s / %s", i,
                        m_DeviceInfo3.pIpAddressList[i].szIp, m_DeviceInfo3.pIpAddressList[i].szMask);
    }

    char szHost[512];
    ClientHostName(szHost, sizeof(szHost));
    if (!BeginService(&writer, 1, 10))
        return kFailed;
    BTagWriterStartTag(&writer, 0x83, BTAG_ALIGNMENT{4, 0}, 0);
    WriteU32(&writer, 0x40, (0x5950u << 16) | usClientSpecific);
    if (pszClientName != nullptr)
        WriteString(&writer, 0x41, pszClientName);
    if (pszClientVendorName != nullptr)
        WriteString(&writer, 0x42, pszClientVendorName);
    WriteString(&writer, 0x43, szHost);
    if (pszClientVersion != nullptr)
        WriteString(&writer, 0x44, pszClientVersion);
    WriteString(&writer, 0x45, "3.5.17.20");
    BTagWriterEndTag(&writer, 0x83);
    /* Bit 0 offers type 1, bit 1 type 2; type 1 only where its password cannot be read on the
       way. */
    WriteU32(&writer, 0x46, PlainPasswordAllowed() ? 3u : 2u);
    FinishService(&writer);
    result = Exchange();
    if (result != 0)
        return result;
    if (!ReplyIs(1, 10)) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CreateSession() failed (could not create session), Result = %d", 1);
        return kFailed;
    }
    long lResult = 0;
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        if (ulParent != kTopLevel)
            return true;
        if (ulTag == 0x46) {
            uint32_t ulAuth;
            if (!span.U32(0, &ulAuth)) {
                lResult = RefuseReply("CreateSession", ulTag);
                return false;
            }
            m_ulAuthType = ulAuth;
            if (ulAuth > 2) {
                AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CreateSession() failed, AuthType 0x%lX unsupported ",
                            static_cast<unsigned long>(ulAuth));
                lResult = kFailed;
                return false;
            }
        } else if (ulTag == 0xFF7F) {
            int16_t sResult;
            if (!span.I16(0, &sResult)) {
                lResult = RefuseReply("CreateSession", ulTag);
                return false;
            }
            if (sResult == kServiceUnknown) {
                uint32_t ulCore = 0;
                if (ParseVersion(m_DeviceInfo3.pszTargetCoreVersion, &ulCore) && ulCore > kSessionServiceVersion) {
                    AddLogEntry(LOG_COM, 1,
                                "CPLCComBase3: <-CreateSession() failed (could not create session), but PLC should "
                                "support it");
                    lResult = kFailed;
                    return false;
                }
                m_ulAuthType = 1;
            } else if (sResult != 0) {
                AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CreateSession() failed (could not create session), Result = %d",
                            static_cast<int>(sResult));
                lResult = kFailed;
                return false;
            }
        } else if (ulTag == 0x21) {
            uint32_t ulSession;
            if (!span.U32(0, &ulSession)) {
                lResult = RefuseReply("CreateSession", ulTag);
                return false;
            }
            m_ulSessionID = ulSession;
            m_DeviceInfo3.DeviceSessionId = ulSession;
        }
        return true;
    });
    if (lResult != 0)
        return lResult;
    if (lWalk != 0)
        return RefuseReply("CreateSession", kTopLevel);
    if (m_ulAuthType == 1 && PlainPasswordAllowed())
        AddLogEntry(LOG_WARNING, 0,
                    "CPLCComBase3: CreateSession() the controller wants login type 1: its password scrambling is "
                    "reversible");
    return 0;
}

long CPLCComBase3::Login()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->Login()");
    if (m_ulAuthType == 0 || m_ulAuthType == 1)
        return LoginType01();
    if (m_ulAuthType == 2)
        return LoginType2();
    AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %ld", 0L);
    return kFailed;
}

long CPLCComBase3::LoginType01()
{
    if (m_ulAuthType == 1 && !PlainPasswordAllowed()) {
        AddLogEntry(LOG_ERROR, 1,
                    "CPLCComBase3: <-Login() refused: login type 1 would send a reversible password over an "
                    "unencrypted channel; the setting " PLCCOM3_SETTING_PLAIN_LOGIN
                    " of section " PLCCOM3_SETTINGS_SECTION " allows it");
        return kFailed;
    }
    BINTAGWRITER writer;
    if (!BeginService(&writer, 1, 2))
        return kFailed;
    unsigned char abyCrypted[255];
    uint32_t ulCrypted = sizeof(abyCrypted);
    if (m_ulAuthType == 1) {
        const uint32_t ulChallenge = PLCHUtlGenerateKey();
        WriteU32(&writer, 0x22, m_ulAuthType);
        WriteU32(&writer, 0x23, ulChallenge);
        BTagWriterStartTag(&writer, 0x81, BTAG_ALIGNMENT{4, 0}, 0);
        WriteString(&writer, 0x10, m_pszUser, 2);
        MyUserMgrCryptPassword(m_pszPassword != nullptr ? m_pszPassword : "", abyCrypted, &ulCrypted, 1, ulChallenge,
                               m_szScrambleKey);
        BTagWriteSingleTag(&writer, 0x11, BTAG_ALIGNMENT{4, 0}, 1, abyCrypted, ulCrypted);
        Wipe(abyCrypted, sizeof(abyCrypted));
        BTagWriterEndTag(&writer, 0x81);
    }
    FinishService(&writer);
    const long lExchange = Exchange();
    Wipe(m_SendPdu.pData, m_SendPdu.ulCount);
    if (lExchange != 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %ld", lExchange);
        return lExchange == kChannelUnusable ? kChannelUnusable : kFailed;
    }
    int16_t sLogin = 1;
    bool bResultRead = false;  // a wrong reply keeps 1 without being taken as refused credentials
    if (ReplyIs(1, 2)) {
        long lRefused = 0;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != 0x82 && ulParent != 0xFF82)
                return true;
            bool bOk = true;
            if (ulTag == 0x21) {
                uint32_t ulSession;
                bOk = span.U32(0, &ulSession);
                if (bOk) {
                    m_ulSessionID = ulSession;
                    m_DeviceInfo3.DeviceSessionId = ulSession;
                }
            } else if (ulTag == 0x24) {
                bOk = span.U32(0, &m_DeviceInfo3.ulSettings);
            } else if (ulTag == 0x20) {
                bOk = span.I16(0, &sLogin);
                bResultRead = bOk;
            }
            if (!bOk)
                lRefused = RefuseReply("Login", ulTag);
            return bOk;
        });
        if (lRefused != 0)
            return kFailed;
        if (lWalk != 0)
            return RefuseReply("Login", kTopLevel);
    }
    if (bResultRead && (sLogin == 1 || sLogin == 2 || sLogin == 20 || sLogin == 25)) {
        AddLogEntry(LOG_ERROR, sLogin, "DIVAdizore Error: Invalid credentials for user=%s!",
                    m_pszUser != nullptr ? m_pszUser : "");
        sLogin = 25;
    }
    if (sLogin == 0) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-Login() successful, SessionId = 0x%X, Result = %d",
                    static_cast<unsigned>(m_ulSessionID), 0);
        return 0;
    }
    AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %d", static_cast<int>(sLogin));
    return sLogin == 25 ? kInvalidCredentials : sLogin == 71 ? kUserMgtNotActive : kFailed;
}

long CPLCComBase3::LoginType2()
{
    BINTAGWRITER writer;
    if (!BeginService(&writer, 1, 2))
        return kFailed;
    WriteU32(&writer, 0x22, 2);
    WriteU32(&writer, 0x25, 1);
    FinishService(&writer);
    long lExchange = Exchange();
    if (lExchange != 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %ld", lExchange);
        return lExchange == kChannelUnusable ? kChannelUnusable : kFailed;
    }
    if (!ReplyIs(1, 2)) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %ld", 0L);
        return kFailed;
    }
    const uint8_t *pbyKey = nullptr, *pbyNonce = nullptr;
    uint32_t ulKey = 0, ulNonce = 0;
    int16_t sStep = 0;
    bool bRefused = false;
    const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
        if (ulParent == kTopLevel && ulTag == 0x27) {
            pbyKey = span.Data();
            ulKey = static_cast<uint32_t>(strnlen(reinterpret_cast<const char *>(span.Data()), span.Size()));
        } else if (ulParent == kTopLevel && ulTag == 0x26) {
            pbyNonce = span.Data();
            ulNonce = span.Size();
        } else if (ulParent == 0xFF82 && ulTag == 0x20) {
            if (!span.I16(0, &sStep)) {
                RefuseReply("Login", ulTag);
                bRefused = true;
                return false;
            }
        }
        return true;
    });
    if (bRefused)
        return kFailed;
    if (lWalk != 0)
        return RefuseReply("Login", kTopLevel);
    if (sStep != 0 && sStep != 10) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %d", static_cast<int>(sStep));
        return kFailed;
    }

    /* The password block: at most 59 characters and the zero, the nonce laid over its start. */
    uint8_t abyBlock[60] = {};
    if (m_pszPassword != nullptr)
        std::memcpy(abyBlock, m_pszPassword, strnlen(m_pszPassword, 59));
    for (uint32_t i = 0; pbyNonce != nullptr && i < std::min<uint32_t>(ulNonce, 60); i++)
        abyBlock[i] ^= pbyNonce[i];
    RTS_RESULT crypto = ERR_OK;
    RTS_HANDLE hAlgo = CryptoGetAlgorithmById(kCryptoRsaOaepSha256, &crypto);
    RtsCryptoKey key{};
    bool bKey = false;
    if (crypto == ERR_OK) {
        if (pbyKey == nullptr || ulKey == 0) {
            crypto = ERR_PARAMETER;
        } else {
            RtsByteString pem{ulKey, ulKey, const_cast<RTS_UI8 *>(pbyKey), 0};
            crypto = CryptoImportAsymmetricKey(pem, 1, 0, &key);
            bKey = crypto == ERR_OK;
        }
    }
    RtsByteString plain{sizeof(abyBlock), sizeof(abyBlock), abyBlock, 0};
    RtsByteString cipher{0, 0, nullptr, 0};
    if (crypto == ERR_OK) {
        crypto = CryptoAsymmetricEncrypt(hAlgo, &plain, key, &cipher);
        if (crypto != ERR_OK || cipher.ui32Len == 0)
            crypto = ERR_BUFFERSIZE;
    }
    if (crypto == ERR_OK && BeginService(&writer, 1, 2)) {
        WriteU32(&writer, 0x22, 2);
        WriteU32(&writer, 0x25, 2);
        BTagWriterStartTag(&writer, 0x81, BTAG_ALIGNMENT{4, 0}, 0);
        WriteString(&writer, 0x10, m_pszUser, 2);
        BTagWriterStartTag(&writer, 0x11, BTAG_ALIGNMENT{4, 0}, 0);
        RTS_UI8 *pbyCipher = nullptr;
        if (cipher.ui32Len > BTagWriterGetAvailableBuffer(&writer) ||
            BTagWriterAppendRaw(&writer, &pbyCipher, cipher.ui32Len) != ERR_OK || pbyCipher == nullptr) {
            crypto = ERR_BUFFERSIZE;
        } else {
            RtsByteString into{0, cipher.ui32Len, pbyCipher, 0};
            crypto = CryptoAsymmetricEncrypt(hAlgo, &plain, key, &into);
        }
        BTagWriterEndTag(&writer, 0x11);
        BTagWriterEndTag(&writer, 0x81);
    } else if (crypto == ERR_OK) {
        crypto = ERR_FAILED;
    }
    Wipe(abyBlock, sizeof(abyBlock));
    if (bKey)
        CryptoKeyExit(&key);
    if (crypto != ERR_OK) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %ld", static_cast<long>(crypto));
        return kFailed;
    }
    FinishService(&writer);
    lExchange = Exchange();
    Wipe(m_SendPdu.pData, m_SendPdu.ulCount);
    if (lExchange != 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %ld", lExchange);
        return lExchange == kChannelUnusable ? kChannelUnusable : kFailed;
    }
    int16_t sLogin = 1;
    if (ReplyIs(1, 2)) {
        long lRefused = 0;
        const long lWalk2 = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != 0xFF82)
                return true;
            bool bOk = true;
            if (ulTag == 0x20)
                bOk = span.I16(0, &sLogin);
            else if (ulTag == 0x24)
                bOk = span.U32(0, &m_DeviceInfo3.ulSettings);
            if (!bOk)
                lRefused = RefuseReply("Login", ulTag);
            return bOk;
        });
        if (lRefused != 0)
            return kFailed;
        if (lWalk2 != 0)
            return RefuseReply("Login", kTopLevel);
    }
    switch (sLogin) {
    case 0:
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-Login() successful, SessionId = 0x%X, Result = %d",
                    static_cast<unsigned>(m_ulSessionID), 0);
        return 0;
    case 25:
        AddLogEntry(LOG_ERROR, 25, "DIVAdizore Error: Invalid credentials for user=%s!",
                    m_pszUser != nullptr ? m_pszUser : "");
        return kInvalidCredentials;
    case 71:
        AddLogEntry(LOG_ERROR, 71, "DIVAdizore Error: Logged in with a user name, but user mgt. not active.");
        return kUserMgtNotActive;
    case 70:
        AddLogEntry(LOG_ERROR, 70, "DIVAdizore Error: User Management has to be activated.");
        return kUserMgtRequired;
    default:
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-Login() failed, Result = %d", static_cast<int>(sLogin));
        return kFailed;
    }
}

long CPLCComBase3::Logout()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->Logout()");
    long result = 0;
    if (m_ulSessionID != 0) {
        BINTAGWRITER writer;
        result = kFailed;
        if (BeginService(&writer, 1, 3)) {
            WriteU32(&writer, 1, m_ulSessionID);
            FinishService(&writer);
            result = Exchange();
        }
        if (result == 0) {
            int16_t sLogout = 0;
            if (ReplyIs(1, 3)) {
                ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                    if (ulParent == kTopLevel && ulTag == 0 && !span.I16(0, &sLogout))
                        sLogout = -1;
                    return true;
                });
            }
            if (sLogout == 0)
                AddLogEntry(LOG_COM, 0, "CPLCComBase3: Logout() from Device successful, SessionId = %ld, Result = %d",
                            static_cast<long>(m_ulSessionID), 0);
            else
                AddLogEntry(LOG_COM, 1, "CPLCComBase3: Logout() from Device failed, SessionId = %ld, Result = %d",
                            static_cast<long>(m_ulSessionID), static_cast<int>(sLogout));
        }
        m_ulSessionID = 0;
    }
    DeleteDevInfo();
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-Logout() Result = %ld", result);
    return result;
}

long CPLCComBase3::CheckConnection()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->CheckConnection()");
    BINTAGWRITER writer;
    long result = kFailed;
    if (BeginService(&writer, 1, 1)) {
        FinishService(&writer);
        result = Exchange();
    }
    if (result == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-CheckConnection() successful");
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CheckConnection() failed, lResult=%ld", result);
    return result;
}

long CPLCComBase3::SendEcho(uint32_t *pulSendDataLen, uint32_t *pulReceiveDataLen, long *plResult)
{
    if ((pulSendDataLen == nullptr) != (pulReceiveDataLen == nullptr)) {
        if (plResult != nullptr)
            *plResult = kInvalidParameter;
        return 0;
    }
    long lService = 0;
    BINTAGWRITER writer;
    if (!BeginService(&writer, 1, 5)) {
        if (plResult != nullptr)
            *plResult = 0;
        return kFailed;
    }
    if (pulSendDataLen != nullptr) {
        RTS_UI8 *pbyLength = nullptr;
        BTagWriterStartTag(&writer, 0x51, BTAG_ALIGNMENT{4, 0}, 0);
        BTagWriterAppendRaw(&writer, &pbyLength, 4);
        BTagWriterEndTag(&writer, 0x51);
        WriteU32(&writer, 0x52, *pulReceiveDataLen);
        BTagWriterStartTag(&writer, 0x53, BTAG_ALIGNMENT{4, 0}, 0);
        const uint32_t ulLength = std::min<uint32_t>(*pulSendDataLen, BTagWriterGetAvailableBuffer(&writer) & ~3u);
        RTS_UI8 *pbyData = nullptr;
        if (ulLength > 0 && BTagWriterAppendRaw(&writer, &pbyData, ulLength) == ERR_OK && pbyData != nullptr) {
            for (uint32_t i = 0; i < ulLength; i++)
                pbyData[i] = static_cast<RTS_UI8>(i % 256);
        }
        BTagWriterAppendFillBytes(&writer, 0, BTAG_ALIGNMENT{4, 0});
        BTagWriterEndTag(&writer, 0x53);
        *pulSendDataLen = ulLength;
        if (pbyLength != nullptr) {
            const uint32_t ul = Swap(ulLength);
            std::memcpy(pbyLength, &ul, 4);
        }
    }
    if (FinishService(&writer) != ERR_OK || Exchange() != 0) {
        if (plResult != nullptr)
            *plResult = 0;
        return kFailed;
    }
    if (ReplyIs(1, 5)) {
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != kTopLevel)
                return true;
            int16_t s = 0;
            uint32_t ul = 0;
            switch (ulTag) {
            case 1:
                if (!span.I16(0, &s))
                    return false;
                if (s == 54)
                    lService = kEchoWrong;
                else if (s != 0)
                    lService = kFailed;
                break;
            case 0x52:
                if (!span.U32(0, &ul))
                    return false;
                if (pulReceiveDataLen != nullptr)
                    *pulReceiveDataLen = ul;
                else if (lService == 0)
                    lService = kEchoUnexpected;
                break;
            case 0x53:
                if (lService == 0 && pulReceiveDataLen != nullptr) {
                    if (span.Size() != ((static_cast<uint64_t>(*pulReceiveDataLen) + 3) & ~3ull))
                        lService = kEchoWrong;
                } else if (pulReceiveDataLen == nullptr) {
                    lService = kEchoUnexpected;
                }
                break;
            case 0xFF7F:
                if (!span.I16(0, &s))
                    return false;
                if (s == kServiceUnknown)
                    lService = kNotSupported;
                else if (s != 0)
                    lService = kFailed;
                break;
            default:
                break;
            }
            return true;
        });
        if (lWalk != 0) {
            RefuseReply("SendEcho", kTopLevel);
            lService = kFailed;
        }
    }
    if (plResult != nullptr)
        *plResult = lService;
    return 0;
}

long CPLCComBase3::CheckProjectIds()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->CheckProjectIds()");
    long result = kFailed;
    uint32_t ulNewTimestamp = m_ulConfigChangedTimestamp;
    BINTAGWRITER writer;
    if (BeginService(&writer, 9, 7)) {
        FinishService(&writer);
        if (Exchange() == 0 && ReplyIs(9, 7)) {
            result = 0;
            const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                if (ulParent != kTopLevel)
                    return true;
                if (ulTag == 20) {
                    int16_t s;
                    if (!span.I16(0, &s))
                        return false;
                    result = s;
                    if (s != 0)
                        ulNewTimestamp = 0xFFFFFFFFu;
                } else if (ulTag == 58) {
                    if (!span.U32(0, &ulNewTimestamp))
                        return false;
                }
                return true;
            });
            if (lWalk != 0)
                result = RefuseReply("CheckProjectIds", kTopLevel);
        }
    }
    if (result == 0 && ulNewTimestamp != m_ulConfigChangedTimestamp)
        result = kProjectChanged;
    if (result == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-CheckProjectIds() successful");
    else
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-CheckProjectIds() failed, lResult=%ld", result);
    return result;
}

long CPLCComBase3::CheckConnectResult()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->CheckConnectResult()");
    if (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 0 || m_ulResolveNodenameTimeout == 0) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-CheckConnectResult() not needed");
        return 0;
    }
    while (__atomic_load_n(&m_DetectAddressState, __ATOMIC_ACQUIRE) == 1 &&
           SysTimeGetMs() - m_ulResolveNodenameStarttime <= m_ulResolveNodenameTimeout)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, 100);
    const int nAnswered = __atomic_load_n(&m_iNumNodesAnswered, __ATOMIC_ACQUIRE);
    if (nAnswered == 1) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-CheckConnectResult() successful");
        return 0;
    }
    char szNode[256];
    NarrowText(m_pwszNodeName, szNode, sizeof(szNode));
    if (nAnswered == 0) {
        AddLogEntry(LOG_ERROR, 1,
                    "CPLCComBase3: <-CheckConnectResult() Unexpected error while resolving node name <%s>", szNode);
        return kFailed;
    }
    m_PlcAddress.nLength = 0;
    FreeArray(m_PlcAddress.pAddress);
    AddLogEntry(LOG_ERROR, 1,
                "CPLCComBase3: <-CheckConnectResult() Several PLCs with the same node name <%s> exist in the "
                "network",
                szNode);
    return kSeveralNodes;
}

/* ---- CPLCComBase3Selector ---- */

CPLCComBase3Selector::CPLCComBase3Selector(PlcConfig *pConfig, PlcDeviceDesc *pDevice,
                                           PFVERIFYCERTCALLBACK pfVerifyCallback, void *pVerifyUserData,
                                           PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                                           void *pRequestCredentialsUserData, RTS_HANDLE hLogger)
    : CPLCComBase3(pConfig, pDevice, pfVerifyCallback, pVerifyUserData, pfRequestCredentialsCallback,
                   pRequestCredentialsUserData, hLogger),
      m_bSendMonitoringServices(UtlStructReadULong("UseMonitoringServices", 0, pDevice) != 0)
{
}

CPLCComBase3Selector::~CPLCComBase3Selector() = default;

#define PLCCOM3_ROUTE(moni, plain) return m_bSendMonitoringServices ? moni : CPLCComBase3::plain

long CPLCComBase3Selector::CheckProjectIds()
{
    PLCCOM3_ROUTE(MONICheckProjectIds(), CheckProjectIds());
}
long CPLCComBase3Selector::LoadSymbols()
{
    PLCCOM3_ROUTE(MONILoadSymbols(), LoadSymbols());
}
long CPLCComBase3Selector::DeleteSymbols()
{
    PLCCOM3_ROUTE(MONIDeleteSymbols(), DeleteSymbols());
}
long CPLCComBase3Selector::GetSymbols(PlcSymbolDesc **pp, uint32_t *pul)
{
    PLCCOM3_ROUTE(MONIGetSymbols(pp, pul), GetSymbols(pp, pul));
}
long CPLCComBase3Selector::GetSymbolAddress(uint32_t ul, char *psz, long l)
{
    PLCCOM3_ROUTE(MONIGetSymbolAddress(ul, psz, l), GetSymbolAddress(ul, psz, l));
}
long CPLCComBase3Selector::ExpandItem(const char *psz, PlcSymbolDesc **pp, uint32_t *pul)
{
    PLCCOM3_ROUTE(MONIExpandItem(psz, pp, pul), ExpandItem(psz, pp, pul));
}
long CPLCComBase3Selector::ReleaseExpandedItems(PlcSymbolDesc *p)
{
    PLCCOM3_ROUTE(MONIReleaseExpandedItems(p), ReleaseExpandedItems(p));
}
HVARLIST CPLCComBase3Selector::DefineVarList(char **ppsz, uint32_t ul, int b, uint32_t ulFlags, long *pl)
{
    PLCCOM3_ROUTE(MONIDefineVarList(ppsz, ul, b, ulFlags, pl), DefineVarList(ppsz, ul, b, ulFlags, pl));
}
long CPLCComBase3Selector::DeleteVarList(HVARLIST h, int b)
{
    PLCCOM3_ROUTE(MONIDeleteVarList(h, b), DeleteVarList(h, b));
}
long CPLCComBase3Selector::AddVarsToVarList(HVARLIST h, char **ppsz, uint32_t ul, PlcVarValue ***ppp)
{
    PLCCOM3_ROUTE(MONIAddVarsToVarList(h, ppsz, ul, ppp), AddVarsToVarList(h, ppsz, ul, ppp));
}
long CPLCComBase3Selector::RemoveVarsFromVarList(HVARLIST h, uint32_t *pul, uint32_t ul, PlcVarValue ***ppp)
{
    PLCCOM3_ROUTE(MONIRemoveVarsFromVarList(h, pul, ul, ppp), RemoveVarsFromVarList(h, pul, ul, ppp));
}
long CPLCComBase3Selector::GetValueLengths(HVARLIST h, uint32_t *pul, uint32_t ul, uint32_t ulStart)
{
    PLCCOM3_ROUTE(MONIGetValueLengths(h, pul, ul, ulStart), GetValueLengths(h, pul, ul, ulStart));
}
long CPLCComBase3Selector::SendVarList(HVARLIST h, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pb, int b, uint32_t *pul)
{
    PLCCOM3_ROUTE(MONISendVarList(h, hEvent, hSem, pb, b, pul), SendVarList(h, hEvent, hSem, pb, b, pul));
}
long CPLCComBase3Selector::GetValues(HVARLIST h, PlcVarValue ***ppp, uint32_t *pul)
{
    PLCCOM3_ROUTE(MONIGetValues(h, ppp, pul), GetValues(h, ppp, pul));
}
long CPLCComBase3Selector::GetChangedValues(HVARLIST h, uint32_t *pulFlags, PlcVarValue ***ppp, uint32_t *pul,
                                            uint32_t **ppulIndex, uint32_t *pulChanged)
{
    PLCCOM3_ROUTE(MONIGetChangedValues(h, pulFlags, ppp, pul, ppulIndex, pulChanged),
                  GetChangedValues(h, pulFlags, ppp, pul, ppulIndex, pulChanged));
}
long CPLCComBase3Selector::WriteVarList(HVARLIST h, uint32_t ul, unsigned char **pp, uint32_t *pul)
{
    PLCCOM3_ROUTE(MONIWriteVarList(h, ul, pp, pul), WriteVarList(h, ul, pp, pul));
}
long CPLCComBase3Selector::WriteVars(char **ppsz, uint32_t ul, unsigned char **pp, uint32_t *pul)
{
    PLCCOM3_ROUTE(MONIWriteVars(ppsz, ul, pp, pul), WriteVars(ppsz, ul, pp, pul));
}

#undef PLCCOM3_ROUTE
