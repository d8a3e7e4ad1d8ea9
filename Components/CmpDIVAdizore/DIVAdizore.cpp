/* DIVAdizore.cpp: the handler object: construction, initialisation, destruction, the state
 * guard, the accessors and the handler's log. */
#include "DIVAdizore.h"

#include "CmpDIVAdizore.h"
#include "CmpDIVAdizoreInternal.h"
#include "HelperClasses.h"
#include "PLCComBase.h"
#include "PLCComV2.h"
#include "PLCIni.h"
#include "PLCUtil.h"

#include <CMUtils.h>
#include <CmpLog.h>
#include <CmpMgr.h>
#include <SysSem.h>
#include <SysTask.h>
#include <SysTime.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<int32_t> s_i32CDIVAdizoreInstanceCounter{0};
std::atomic<int> s_bFinalShutDown{0};

constexpr CLASSID kFileLogBackendClass = CMPID_SysFile;  /* the file component's backend class */
constexpr RTS_SIZE kMaxLoggerName = 31;
constexpr RTS_UI32 kScanGraceMs = 5000;
constexpr RTS_UI32 kScanPollMs = 100;
const char kDefaultClientName[] = "DIVAdizore based client";

/* Handlers given one file name share one logger; the last of them deletes it. A logger of the
   same name made by someone else is used, never deleted. */
struct SharedLogger
{
    RTS_HANDLE hLogger;
    IBase *pBackend;
    int nUsers;
};
std::mutex s_loggerMutex;
std::map<std::string, SharedLogger> s_loggers;

struct StateName
{
    DIVADIZORE_STATE state;
    const char *pszName;
};
const StateName kStateNames[] = {
    {STATE_TERMINATE, "STATE_TERMINATE"},
    {STATE_PLC_NOT_CONNECTED, "STATE_PLC_NOT_CONNECTED"},
    {STATE_PLC_CONNECTED, "STATE_PLC_CONNECTED"},
    {STATE_NO_SYMBOLS, "STATE_NO_SYMBOLS"},
    {STATE_SYMBOLS_LOADED, "STATE_SYMBOLS_LOADED"},
    {STATE_RUNNING, "STATE_RUNNING"},
    {STATE_DISCONNECT, "STATE_DISCONNECT"},
    {STATE_NO_CONFIGURATION, "STATE_NO_CONFIGURATION"},
    {STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED, "STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED"},
    {STATE_PLC_CONNECT_ERROR, "STATE_PLC_CONNECT_ERROR"},
    {STATE_PLC_CONFIG_ERROR, "STATE_PLC_CONFIG_ERROR"},
};

const char *StateText(DIVADIZORE_STATE state)
{
    for (const StateName &row : kStateNames)
        if (row.state == state)
            return row.pszName;
    return nullptr;
}

void DeleteSem(RTS_HANDLE &hSem)
{
    if (!RTS_HANDLE_IS_BAD(hSem))
        SysSemDelete(hSem);
    hSem = RTS_INVALID_HANDLE;
}

/* Shuts the runtime down when the library goes, unless the last handler already did. */
class CStaticClass
{
public:
    CStaticClass() = default;
    ~CStaticClass()
    {
        if (!s_bFinalShutDown)
            ExitComponentsFinal();
    }
};
CStaticClass sci;

} // namespace

CDIVAdizore::CDIVAdizore(RTS_HANDLE hLogFile)
{
    Construct();
    StartRuntime();
    Init(hLogFile);
    TraceConstructed("hLogFile=0x%p", hLogFile);
}

CDIVAdizore::CDIVAdizore(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc, RTS_HANDLE hLogFile)
{
    Construct();
    StartRuntime();
    Init(hLogFile);
    SetConfig(pPlcConfig, pDeviceDesc);
    TraceConstructed("pPlcConfig=0x%p, pDeviceDesc=0x%p, hLogFile=0x%p", static_cast<void *>(pPlcConfig),
                     static_cast<void *>(pDeviceDesc), hLogFile);
}

CDIVAdizore::CDIVAdizore(const char *pszPlcName, const char *pszIniFile, RTS_HANDLE hLogFile)
{
    Construct();
    SetSettingsFileName(pszIniFile);
    StartRuntime();
    Init(hLogFile);
    m_pPlcConfig->ulId = GetPlcIdbyName(pszPlcName, pszIniFile);
    SetConfig(pszIniFile);
    TraceConstructed("pszPlcName=%s, pszIniFile=%s, hLogFile=0x%p", pszPlcName != nullptr ? pszPlcName : "",
                     pszIniFile != nullptr ? pszIniFile : "", hLogFile);
}

CDIVAdizore::CDIVAdizore(uint32_t ulId, const char *pszIniFile, RTS_HANDLE hLogFile)
{
    Construct();
    SetSettingsFileName(pszIniFile);
    StartRuntime();
    Init(hLogFile);
    m_pPlcConfig->ulId = ulId;
    SetConfig(pszIniFile);
    TraceConstructed("ulId=%lu, pszIniFile=%s, hLogFile=0x%p", static_cast<unsigned long>(ulId),
                     pszIniFile != nullptr ? pszIniFile : "", hLogFile);
}

void CDIVAdizore::Construct()
{
    m_pPlcConfig = nullptr;
    m_pszGWPwdBackup = nullptr;
    m_bGWPwdIsBackedUp = 0;
    m_bRuntimeCounted = 0;
    m_bReconnectRunning = 0;
    m_bKeepAliveRunning = 0;
    m_bKeepAliveLeaving = 0;
    m_bReconnectLeaving = 0;
    m_nThreadsEnding = 0;
    m_bReconnectOrphaned = 0;
    m_bKeepAliveOrphaned = 0;
    m_bComOrphaned = 0;
    m_hsemComOwner = RTS_INVALID_HANDLE;
    m_hsemConnectCycle = RTS_INVALID_HANDLE;
    m_hOnlineOwner = RTS_INVALID_HANDLE;
    m_iOnlineDepth = 0;
}

/* Only a handler whose start counted it gives the count back: one whose start failed would
   otherwise stop the runtime under a handler that started it later. */
void CDIVAdizore::StartRuntime()
{
    m_bRuntimeCounted = InitComponents() == ERR_OK;
}

void CDIVAdizore::TraceConstructed(const char *pszArguments, ...)
{
    char szArguments[200];
    va_list args;
    va_start(args, pszArguments);
    std::vsnprintf(szArguments, sizeof(szArguments), pszArguments, args);
    va_end(args);
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->::CDIVAdizore(%s)", szArguments);
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-::CDIVAdizore()");
}

void CDIVAdizore::Init(RTS_HANDLE hLogger)
{
    m_pPlcConfig = new PlcConfig();
    m_pDeviceDesc = new PlcDeviceDesc();
    m_pszClientName = UtlStrDup(kDefaultClientName);
    m_pszClientVendorName = nullptr;
    m_pszClientVersion = nullptr;
    m_usClientSpecific = 0;

    __atomic_store_n(&m_bConfigIsPrinted, 0, __ATOMIC_RELEASE);
    m_bFirstConnectDone = 0;
    m_bLoadSymbols = 0;
    m_bLoadSymbolsOffline = 0;
    m_bSymbolsLoaded = 0;
    m_pPlcFoundCallback = nullptr;
    m_pplccomScanNetwork = nullptr;
    m_pStateChangedCallback = nullptr;
    m_pplccom = nullptr;
    m_iState = STATE_PLC_NOT_CONNECTED;

    m_hReconnectThread = RTS_INVALID_HANDLE;
    m_hKeepAliveThread = RTS_INVALID_HANDLE;
    m_hAsyncMgrThread = RTS_INVALID_HANDLE;
    m_hsemCycListAccess = RTS_INVALID_HANDLE;
    m_hsemAsyncMgr = RTS_INVALID_HANDLE;
    m_ulCycVarLists = 0;
    m_ppCycVarListTable = nullptr;
    m_pUpdateThreadExitTable = nullptr;
    m_ulNumUpdateThreadsToExit = 0;
    m_ulMaxUpdateThreadsToExit = 0;
    m_ulLiveUpdateThreads = 0;

    m_lLastError = 0;
    m_bKeepAliveActive = 0;
    __atomic_store_n(&m_bKeepAliveConfig, 1, __ATOMIC_RELEASE);
    m_ulKeepAliveSleepTime = 7000;
    m_iReadAppStateSkip = 0;
    m_iKeepAliveSkip = 0;
    m_pAppStateCallback = nullptr;
    m_AppStateListCmp.AppStateListOld = {0xFFFFFFFFu, nullptr};
    m_AppStateListCmp.AppStateListNew = {0, nullptr};

    m_iAsyncListReadPtr = 0;
    m_iAsyncListWritePtr = 0;
    m_iAsyncListLevel = 0;
    m_iAsyncListWorkPtr = 0;
    m_iAsyncListWorkLevel = 0;
    m_bAsyncRunning = 0;
    m_bAsyncLeaving = 0;
    for (AsyncServiceTag &e : m_AsyncSrvList)
        e = AsyncServiceTag{0, 0, nullptr, 0, 0, 0, nullptr, nullptr};

    m_hsemOnlineAccess = SysSemCreate(nullptr);
    m_hsemConnect = SysSemCreate(nullptr);
    m_hsemReconnect = SysSemCreate(nullptr);
    m_hsemCycListRef = SysSemCreate(nullptr);
    /* Lives with the handler: list operations of other threads may be inside it at any
       disconnect. */
    m_hsemCycListAccess = SysSemCreate(nullptr);
    if (RTS_HANDLE_IS_BAD(m_hsemComOwner))
        m_hsemComOwner = SysSemCreate(nullptr);
    m_hsemConnectCycle = SysSemCreate(nullptr);

    m_iItemAccessRefCount = 0;
    m_iReconnect = 0;
    m_bConnected = 0;
    m_bLogout = 0;
    __atomic_store_n(&m_bWriteThroughReadCache, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bUseLocalTimeInLogfile, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bConnectOnly, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bDataChangeOnPlc, 0, __ATOMIC_RELEASE);
    m_pILogBackendBase = nullptr;
    m_bDeleteLogger = 0;
    m_hCountedLogger = RTS_INVALID_HANDLE;
    m_iMaxFileSize = 1000000;
    m_iMaxFiles = 5;
    m_hLogger = hLogger != nullptr ? hLogger : RTS_INVALID_HANDLE;
    ulCstData = 0;
    pCstData = nullptr;

    m_i32InstanceNumber = ++s_i32CDIVAdizoreInstanceCounter - 1;
}

void CDIVAdizore::EndWorkerThreads()
{
    if (m_bWorkerThreadsEnded)
        return;
    m_bWorkerThreadsEnded = 1;
    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: begin shutdown...");
    SetState(STATE_TERMINATE);
    Disconnect();
    DeleteAsyncMgrThread();
    FlushAsyncList();
    WaitForScan();
    /* A worker thread left to end by itself still uses the handler: it is waited for without
       limit, as it cannot be stopped safely; the last of them deletes the object. */
    while (__atomic_load_n(&m_bReconnectRunning, __ATOMIC_ACQUIRE) ||
           __atomic_load_n(&m_bKeepAliveRunning, __ATOMIC_ACQUIRE) ||
           __atomic_load_n(&m_nThreadsEnding, __ATOMIC_ACQUIRE))
        SysTaskWaitSleep(RTS_INVALID_HANDLE, 10);
}

CDIVAdizore::~CDIVAdizore()
{
    /* The hold of a client that ends the handler while it holds the online access goes with
       the handler: a semaphore still held is not deleted. */
    LeaveOnlineAccessFully();
    CycLeaveVarAccessesFully();
    EndWorkerThreads();
    /* Lists kept over a disconnect and update threads still queued go with the handler; then
       the communication object, which it owns. */
    CycDeleteVarListTable(1);
    ExitAllUpdateThreads(1);
    CycReleaseClientLists();
    EnterOnlineAccess(0xFFFFFFFFu);
    DestroyComObject();
    LeaveOnlineAccess();
    CleanupAppStateListNew();
    CleanupAppStateListOld();

    /* Emptied at the disconnect; its slots stay while update threads run. */
    delete[] m_pUpdateThreadExitTable;
    m_pUpdateThreadExitTable = nullptr;
    DeleteSem(m_hsemOnlineAccess);
    DeleteSem(m_hsemConnect);
    DeleteSem(m_hsemReconnect);
    DeleteSem(m_hsemCycListRef);
    DeleteSem(m_hsemCycListAccess);
    DeleteSem(m_hsemComOwner);
    DeleteSem(m_hsemAsyncMgr);
    DeleteSem(m_hsemConnectCycle);

    UtlDeletePlcConfig(m_pPlcConfig);
    delete m_pPlcConfig;
    m_pPlcConfig = nullptr;
    UtlDeletePlcDeviceDesc(m_pDeviceDesc);
    delete m_pDeviceDesc;
    m_pDeviceDesc = nullptr;

    delete[] m_pszClientName;
    delete[] m_pszClientVendorName;
    delete[] m_pszClientVersion;
    m_pszClientName = m_pszClientVendorName = m_pszClientVersion = nullptr;
    m_usClientSpecific = 0;
    delete[] m_pszGWPwdBackup;
    m_pszGWPwdBackup = nullptr;

    ReleaseLogger();
    if (m_bRuntimeCounted)
        ExitComponents(s_bFinalShutDown);
}

namespace {

std::mutex s_detachedScansLock;
std::vector<CPLCComBase *> s_detachedScans;

} // namespace

void PLCHKeepDetachedScan(CPLCComBase *pScan)
{
    std::lock_guard<std::mutex> lock(s_detachedScansLock);
    s_detachedScans.push_back(pScan);
}

void PLCHFreeDetachedScans()
{
    std::vector<CPLCComBase *> scans;
    {
        std::lock_guard<std::mutex> lock(s_detachedScansLock);
        scans.swap(s_detachedScans);
    }
    /* After a report was orphaned by a killed task, one of them would wait for it for ever. */
    if (!PLCHScanObjectsMayGo())
        return;
    for (CPLCComBase *pScan : scans)
        delete pScan;
}

/* A running network scan gets its own time-out and 5 s more to report its end, and a report
   under way (in the client's callback) as long to return; after that the handler lets go of
   both: the scan reports to nobody and writes to no log, and it goes with the runtime that may
   still call it; a report still in the callback returns into nothing of the handler. A scan
   that has ended leaves its object, which goes here. */
void CDIVAdizore::WaitForScan()
{
    if (__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) == nullptr &&
        __atomic_load_n(&m_pplccomScanNetwork, __ATOMIC_ACQUIRE) == nullptr && PLCHScanReportsUnderWay(this) == 0) {
        PLCHScanLetGo(this, &m_pPlcFoundCallback);
        return;
    }
    if (__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr || PLCHScanReportsUnderWay(this) != 0) {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: wait for finishing last scan...");
        const RTS_UI32 ulLimit = ConfiguredTime(&PlcConfig::ulTimeout) + kScanGraceMs;
        const RTS_UI32 ulStart = SysTimeGetMs();
        while ((__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr ||
                PLCHScanReportsUnderWay(this) != 0) &&
               SysTimeGetMs() - ulStart < ulLimit)
            SysTaskWaitSleep(RTS_INVALID_HANDLE, kScanPollMs);
    }
    const bool bRunning = __atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr;
    /* From here no report reaches the handler. */
    const bool bReportLeft = PLCHScanLetGo(this, &m_pPlcFoundCallback);
    if (bReportLeft)
        AddLogEntry(LOG_ERROR, ERR_TIMEOUT, "CDIVAdizore: a scan report is still in the client's callback, let go");
    if (bRunning || bReportLeft) {
        AddLogEntry(LOG_ERROR, ERR_TIMEOUT, "CDIVAdizore: scan did not finish, detached");
        /* Its late reports must not reach this handler any more, nor its log, which goes with
           the handler; the object stays, as the name service may still call it, and a report
           let go may still be inside it. */
        CPLCComBase *pScan = __atomic_exchange_n(&m_pplccomScanNetwork, nullptr, __ATOMIC_ACQ_REL);
        if (pScan != nullptr) {
            pScan->ScanNetwork(0, nullptr);
            pScan->SetLogger(RTS_INVALID_HANDLE);
            PLCHKeepDetachedScan(pScan);
        }
        return;
    }
    ReapScan();
}

/* ---- configuration ---- */

namespace {

/* Handler result: the interface kind does not support the operation. */
constexpr long kResultNotSupported = 11;
/* Values of the configuration file are read into buffers of this many characters + 1. */
constexpr uint32_t kIniValue = 256;
const char kServerSection[] = "Server";

struct InterfaceName
{
    const char *pszName;
    ItfType it;
};
const InterfaceName kInterfaceNames[] = {
    {"ARTI", IT_ARTI},          {"GATEWAY", IT_GATEWAY},         {"SIMULATION", IT_SIMULATION},
    {"DIRECT", IT_DIRECT},      {"GATEWAY3", IT_GATEWAY3},       {"SIMULATION3", IT_SIMULATION3},
    {"ARTI3", IT_ARTI3},
};

const char *InterfaceText(ItfType it)
{
    static const char *const kTexts[] = {"IT_INVALID",  "IT_SIMULATION",  "IT_ARTI", "IT_GATEWAY",
                                         "IT_DIRECT",   "IT_GATEWAY3",    "IT_SIMULATION3", "IT_ARTI3"};
    return it < sizeof(kTexts) / sizeof(kTexts[0]) ? kTexts[it] : nullptr;
}

/* A text key: present, it replaces the field (an empty value clears it); absent, the field
   stays. */
void ReadText(const CPlcIniText &ini, const std::string &section, const char *pszKey, char *&pszField)
{
    char szValue[kIniValue];
    if (!ini.ReadString(section.c_str(), pszKey, "", szValue, sizeof(szValue)))
        return;
    delete[] pszField;
    pszField = UtlStrDup(szValue);
}

bool HasKey(const CPlcIniText &ini, const std::string &section, const char *pszKey)
{
    char szValue[2];
    return ini.ReadString(section.c_str(), pszKey, "", szValue, sizeof(szValue)) != 0;
}

/* Seconds in the file, milliseconds in the record; -1 stays all ones (no limit). An absent
   key leaves the field, all ones included. A time too long for the record is the longest
   one it holds, and a negative one none: wrapped, either would read as a short period or as
   no limit. */
void ReadSeconds(const CPlcIniText &ini, const std::string &section, const char *pszKey, uint32_t &ulField)
{
    if (!HasKey(ini, section, pszKey))
        return;
    constexpr int64_t kLongest = 0xFFFFFFFEll;
    const int32_t iSeconds = ini.ReadInt(section.c_str(), pszKey, 0);
    const int64_t llMs = static_cast<int64_t>(iSeconds) * 1000;
    if (iSeconds == -1)
        ulField = 0xFFFFFFFFu;
    else
        ulField = static_cast<uint32_t>(llMs < 0 ? 0 : llMs > kLongest ? kLongest : llMs);
}

RTS_WCHAR *WStrCopy(const RTS_WCHAR *pwsz)
{
    size_t n = 0;
    while (pwsz[n] != 0)
        n++;
    RTS_WCHAR *pwszCopy = new (std::nothrow) RTS_WCHAR[n + 1];
    if (pwszCopy != nullptr)
        std::memcpy(pwszCopy, pwsz, (n + 1) * sizeof(RTS_WCHAR));
    return pwszCopy;
}

/* The device parameters of the file's section, in file order; entries without a value are
   dropped. With bRemoveCurrent each name found first goes from the current description. */
std::vector<PlcParameterDesc> ReadParameters(const CPlcIniText &ini, const std::string &section,
                                             PlcDeviceDesc *pCurrent, bool bRemoveCurrent)
{
    std::vector<PlcParameterDesc> found;
    const int32_t iCount = ini.ReadInt(section.c_str(), "parameters", 0);
    /* Every parameter needs a line of its own: a count beyond the text reads nothing more. */
    const uint32_t ulCount = iCount > 0 ? std::min(static_cast<uint32_t>(iCount), ini.LineCount()) : 0;
    for (uint32_t i = 0; i < ulCount; i++) {
        char szKey[32];
        char szName[kIniValue];
        std::snprintf(szKey, sizeof(szKey), "parameter%lu", static_cast<unsigned long>(i));
        if (!ini.ReadString(section.c_str(), szKey, "", szName, sizeof(szName)))
            continue;
        if (bRemoveCurrent)
            UtlStructRemoveParameter(szName, pCurrent);
        std::snprintf(szKey, sizeof(szKey), "value%lu", static_cast<unsigned long>(i));
        PlcParameter parameter{};
        if (std::strcmp(szName, "DeviceName") == 0) {
            RTS_WCHAR wszValue[kIniValue];
            if (!ini.ReadWString(section.c_str(), szKey, nullptr, wszValue, kIniValue))
                continue;
            parameter.Type = PLC_PT_WSTRING;
            parameter.Value.pwsz = WStrCopy(wszValue);
        } else {
            char szValue[kIniValue];
            if (!ini.ReadString(section.c_str(), szKey, "", szValue, sizeof(szValue)))
                continue;
            parameter.Type = PLC_PT_STRING;
            parameter.Value.psz = UtlStrDup(szValue);
        }
        PlcParameterDesc desc{};
        desc.ulId = 0;
        desc.pszName = UtlStrDup(szName);
        desc.pParameter = new (std::nothrow) PlcParameter(parameter);
        if (desc.pszName == nullptr || desc.pParameter == nullptr) {
            DeletePlcParameter(&parameter);
            delete[] desc.pszName;
            delete desc.pParameter;
            continue;
        }
        found.push_back(desc);
    }
    return found;
}

} // namespace

long CDIVAdizore::SetConfig(const char *pszIniFile)
{
    return ApplyConfig(CPlcIniText::FromFile(pszIniFile));
}

long CDIVAdizore::SetConfig(const char *pszConfig, uint32_t ulConfigLen, const char *pszLineEnd)
{
    (void)pszLineEnd; /* any line end the reader accepts may be used */
    if (pszConfig == nullptr)
        return ApplyConfig(CPlcIniText());
    return ApplyConfig(CPlcIniText(std::string(pszConfig, ulConfigLen)));
}

long CDIVAdizore::ApplyConfig(const CPlcIniText &ini)
{
    uint32_t ulLogFilter = 0;
    int32_t iLogEvents = 0;
    const long lResult = ApplyConfigLocked(ini, ulLogFilter, iLogEvents);
    if (lResult != RESULT_OK) {
        SetState(STATE_NO_CONFIGURATION);
        return lResult;
    }
    SetLogging(iLogEvents == 1, ulLogFilter);
    return RESULT_OK;
}

/* The edit itself, under the configuration lock; the logging settings are handed out, as
   SetLogging takes locks that come before it. */
long CDIVAdizore::ApplyConfigLocked(const CPlcIniText &ini, uint32_t &ulLogFilter, int32_t &iLogEvents)
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (m_pPlcConfig == nullptr)
        m_pPlcConfig = new PlcConfig();
    if (m_pDeviceDesc == nullptr)
        m_pDeviceDesc = new PlcDeviceDesc();
    PlcConfig *pConfig = m_pPlcConfig;
    const uint32_t ulId = pConfig->ulId;
    const bool bOverload = UtlStructReadULong("ConfigIsOverloadable", 0, m_pDeviceDesc) != 0;
    if (!bOverload) {
        /* In place: a caller may hold the record GetConfig handed out. */
        PlcConfig defaults;
        UtlCopyPlcConfig(pConfig, &defaults);
        pConfig->ulId = ulId;
        UtlDeletePlcDeviceDesc(m_pDeviceDesc);
    }

    char szKey[32];
    char szName[kIniValue];
    std::snprintf(szKey, sizeof(szKey), "PLC%lu", static_cast<unsigned long>(ulId));
    if (!ini.ReadString(kServerSection, szKey, "", szName, sizeof(szName)))
        return RESULT_FAILED;
    delete[] pConfig->pszName;
    pConfig->pszName = UtlStrDup(szName);
    const std::string section = std::string("PLC:") + szName;
    const char *pszSection = section.c_str();

    ReadText(ini, section, "project", pConfig->pszProjectName);
    char szValue[kIniValue];
    if (ini.ReadString(pszSection, "interfacetype", "", szValue, sizeof(szValue))) {
        pConfig->it = IT_INVALID;
        for (const InterfaceName &row : kInterfaceNames)
            if (std::strcmp(szValue, row.pszName) == 0)
                pConfig->it = row.it;
    }
    ReadText(ini, section, "dlldirectory", pConfig->pszDllDirectory);
    ulLogFilter = static_cast<uint32_t>(
        ini.ReadInt(pszSection, "logfilter", static_cast<int32_t>(pConfig->ulLogFilter)));
    iLogEvents = ini.ReadInt(pszSection, "logevents", pConfig->bLogToFile);
    /* In the record at once, so that the edit is whole under the lock; SetLogging passes the
       values on afterwards. */
    pConfig->bLogToFile = static_cast<uint8_t>(iLogEvents == 1);
    pConfig->ulLogFilter = ulLogFilter;
    pConfig->bActive = static_cast<uint8_t>(ini.ReadInt(pszSection, "active", pConfig->bActive));
    pConfig->bMotorola = static_cast<uint8_t>(ini.ReadInt(pszSection, "motorola", pConfig->bMotorola));
    pConfig->bLogin = static_cast<uint8_t>(ini.ReadInt(pszSection, "nologin", pConfig->bLogin ? 0 : 1) == 0);
    pConfig->bPreCheckIdentity =
        static_cast<uint8_t>(ini.ReadInt(pszSection, "precheckidentity", pConfig->bPreCheckIdentity));
    pConfig->ulBufferSize = static_cast<uint32_t>(
        ini.ReadInt(pszSection, "buffersize", static_cast<int32_t>(pConfig->ulBufferSize)));
    const uint32_t ulHwVersion = static_cast<uint32_t>(
        ini.ReadInt(pszSection, "max4version", static_cast<int32_t>(pConfig->ulHwVersion)));
    if (ulHwVersion != pConfig->ulHwVersion) {
        pConfig->ulHwVersion = ulHwVersion;
        delete[] pConfig->pszHwType;
        pConfig->pszHwType = ulHwVersion != 0 ? UtlStrDup("HwTypeX4") : nullptr;
    }
    pConfig->ulTimeout =
        static_cast<uint32_t>(ini.ReadInt(pszSection, "timeout", static_cast<int32_t>(pConfig->ulTimeout)));
    pConfig->ulNumTries =
        static_cast<uint32_t>(ini.ReadInt(pszSection, "tries", static_cast<int32_t>(pConfig->ulNumTries)));
    ReadSeconds(ini, section, "waittime", pConfig->ulWaitTime);
    ReadSeconds(ini, section, "reconnecttime", pConfig->ulReconnectTime);

    if (HasKey(ini, section, "gateway") || HasKey(ini, section, "gatewaypassword") ||
        HasKey(ini, section, "gatewayaddress") || HasKey(ini, section, "gatewayport")) {
        if (pConfig->gwc == nullptr)
            pConfig->gwc = new GatewayConnection();
        ReadText(ini, section, "gateway", pConfig->gwc->pszDeviceName);
        ReadText(ini, section, "gatewaypassword", pConfig->gwc->pszPassword);
        ReadText(ini, section, "gatewayaddress", pConfig->gwc->pszAddress);
        const uint32_t ulDefaultPort = bOverload ? pConfig->gwc->ulPort : pConfig->it == IT_GATEWAY ? 1210u : 1217u;
        pConfig->gwc->ulPort =
            static_cast<uint32_t>(ini.ReadInt(pszSection, "gatewayport", static_cast<int32_t>(ulDefaultPort)));
    }
    ReadText(ini, section, "device", m_pDeviceDesc->pszName);
    ReadText(ini, section, "instance", m_pDeviceDesc->pszInstance);

    if (bOverload)
        UtlStructRemoveParameter("ConfigIsOverloadable", m_pDeviceDesc);
    std::vector<PlcParameterDesc> found = ReadParameters(ini, section, m_pDeviceDesc, bOverload);
    /* The file's parameters come first, the remaining current ones after them. */
    const uint32_t ulKept = m_pDeviceDesc->ppd != nullptr ? m_pDeviceDesc->ulNumParams : 0;
    const size_t nAll = found.size() + ulKept;
    PlcParameterDesc *ppd = nAll > 0 ? new PlcParameterDesc[nAll]() : nullptr;
    for (size_t i = 0; i < found.size(); i++)
        ppd[i] = found[i];
    for (uint32_t i = 0; i < ulKept; i++)
        ppd[found.size() + i] = m_pDeviceDesc->ppd[i];
    delete[] m_pDeviceDesc->ppd;
    m_pDeviceDesc->ppd = ppd;
    m_pDeviceDesc->ulNumParams = static_cast<uint32_t>(nAll);

    ValidateAndReadConfig();
    return RESULT_OK;
}

uint32_t CDIVAdizore::GetPlcIdbyName(const char *pszPlcName, const char *pszIniFile)
{
    if (pszPlcName == nullptr || pszIniFile == nullptr)
        return 0xFFFFFFFFu;
    const CPlcIniText ini = CPlcIniText::FromFile(pszIniFile);
    const int32_t iPlcs = ini.ReadInt(kServerSection, "PLCs", 0);
    const uint32_t ulPlcs = iPlcs > 0 ? std::min(static_cast<uint32_t>(iPlcs), ini.LineCount()) : 0;
    for (uint32_t n = 0; n < ulPlcs; n++) {
        char szKey[32];
        char szName[kIniValue];
        std::snprintf(szKey, sizeof(szKey), "PLC%lu", static_cast<unsigned long>(n));
        if (ini.ReadString(kServerSection, szKey, "", szName, sizeof(szName)) && std::strcmp(szName, pszPlcName) == 0)
            return n;
    }
    return 0xFFFFFFFFu;
}

long CDIVAdizore::SetConfig(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc)
{
    if (pPlcConfig == nullptr && pDeviceDesc == nullptr)
        return DIVADIZORE_RESULT_INVALID_PARAM;
    if (pPlcConfig != nullptr && pPlcConfig->it == IT_INVALID)
        return DIVADIZORE_RESULT_INVALID_CONFIG;
    int bLogToFile = 0;
    uint32_t ulLogFilter = 0;
    {
        /* Other threads read the record (the name of every log line, the times): it changes
           under the configuration lock only. */
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        if (pPlcConfig != nullptr) {
            if (m_pPlcConfig == nullptr)
                m_pPlcConfig = new PlcConfig();
            UtlCopyPlcConfig(m_pPlcConfig, pPlcConfig);
            bLogToFile = m_pPlcConfig->bLogToFile;
            ulLogFilter = m_pPlcConfig->ulLogFilter;
        }
        if (pDeviceDesc != nullptr) {
            if (m_pDeviceDesc == nullptr)
                m_pDeviceDesc = new PlcDeviceDesc();
            UtlCopyPlcDeviceDesc(m_pDeviceDesc, pDeviceDesc);
        }
        ValidateAndReadConfig();
    }
    if (pPlcConfig != nullptr)
        SetLogging(bLogToFile, ulLogFilter);
    return RESULT_OK;
}

long CDIVAdizore::SetConfigInteractive()
{
    if (m_pPlcConfig == nullptr || m_pPlcConfig->it == IT_INVALID)
        return DIVADIZORE_RESULT_INVALID_CONFIG;
    if (m_pPlcConfig->it != IT_GATEWAY)
        return kResultNotSupported;
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: SetConfigInteractive: Interface IT_GATEWAY used");
    /* A dialog object of its own: the handler's connection object, if any, stays. */
    CPLCComGateway gateway(m_pPlcConfig, m_pDeviceDesc, CurrentLogger());
    if (gateway.GetConfigInteractive(m_pPlcConfig, m_pDeviceDesc) != 0)
        return RESULT_FAILED;
    ValidateAndReadConfig();
    return RESULT_OK;
}

long CDIVAdizore::GetConfig(PlcConfig **ppPlcConfig, PlcDeviceDesc **ppDeviceDesc)
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (ppPlcConfig != nullptr) {
        if (*ppPlcConfig != nullptr) {
            UtlCopyPlcConfig(*ppPlcConfig, m_pPlcConfig);
        } else {
            *ppPlcConfig = m_pPlcConfig;
            __atomic_store_n(&m_bConfigIsPrinted, 0, __ATOMIC_RELEASE);
        }
    }
    if (ppDeviceDesc != nullptr) {
        if (*ppDeviceDesc != nullptr) {
            UtlCopyPlcDeviceDesc(*ppDeviceDesc, m_pDeviceDesc);
        } else {
            *ppDeviceDesc = m_pDeviceDesc;
            __atomic_store_n(&m_bConfigIsPrinted, 0, __ATOMIC_RELEASE);
        }
    }
    return RESULT_OK;
}

long CDIVAdizore::SaveConfigInFile(const char *pszIniFile)
{
    (void)pszIniFile;
    return RESULT_FAILED;
}

void CDIVAdizore::ValidateAndReadConfig()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (m_pPlcConfig == nullptr || m_pDeviceDesc == nullptr)
        return;
    PlcConfig *pConfig = m_pPlcConfig;
    if (m_pDeviceDesc->pszProject != nullptr && pConfig->pszProjectName == nullptr) {
        pConfig->pszProjectName = m_pDeviceDesc->pszProject;
        m_pDeviceDesc->pszProject = nullptr;
    }
    if (m_pDeviceDesc->pszProject != nullptr) {
        delete[] pConfig->pszProjectName;
        pConfig->pszProjectName = nullptr;
    }
    if (pConfig->it == IT_GATEWAY && m_pDeviceDesc->pszInstance == nullptr)
        m_pDeviceDesc->pszInstance = UtlStrDup("DefaultInstance");
    if (pConfig->it == IT_GATEWAY3 || pConfig->it == IT_ARTI3)
        pConfig->bLogin = 1;
    if ((pConfig->it == IT_SIMULATION || pConfig->it == IT_SIMULATION3) && pConfig->ulReconnectTime == 0)
        pConfig->ulReconnectTime = 20000;
    if (pConfig->ulReconnectTime < 1000)
        pConfig->ulReconnectTime = 1000;
    if (pConfig->ulTimeout < 1000)
        pConfig->ulTimeout = 1000;
    if (pConfig->ulNumTries == 0)
        pConfig->ulNumTries = 1;
    __atomic_store_n(&m_bWriteThroughReadCache, UtlStructReadULong("WriteThroughReadCache", 0, m_pDeviceDesc) != 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bDataChangeOnPlc, UtlStructReadULong("CheckDataChangeOnPlc", 0, m_pDeviceDesc) != 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bUseLocalTimeInLogfile, UtlStructReadULong("UseLocalTimeInLogfile", 0, m_pDeviceDesc) != 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bConnectOnly, UtlStructReadULong("ConnectOnly", 0, m_pDeviceDesc) != 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bKeepAliveConfig, UtlStructReadULong("SendKeepAlive", 1, m_pDeviceDesc) != 0, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bConfigIsPrinted, 0, __ATOMIC_RELEASE);
}

void CDIVAdizore::PrintConfig()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    const PlcConfig *pConfig = m_pPlcConfig;
    if (pConfig == nullptr)
        return;
    AddLogEntry(LOG_INFO, ERR_OK, "---------- Configuration ----------");
    AddLogEntry(LOG_INFO, ERR_OK, "DIVAdizore Version: %s", DIVADIZORE_VERSION_TEXT);
    if (pConfig->pszName != nullptr)
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->ulId = %ld, m_pPlcConfig->pszName = %s",
                    static_cast<long>(pConfig->ulId), pConfig->pszName);
    else
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->ulID = %ld, m_pPlcConfig->pszName =",
                    static_cast<long>(pConfig->ulId));
    const char *pszItf = pConfig->it != IT_INVALID ? InterfaceText(pConfig->it) : nullptr;
    if (pszItf != nullptr)
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->it = %s, m_pPlcConfig->bActive = %d", pszItf, pConfig->bActive);
    else
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->it = IT_INVALID,m_pPlcConfig-> bActive = %d", pConfig->bActive);
    AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->bLogToFile = %d, m_pPlcConfig->ulLogFilter = 0x%X",
                pConfig->bLogToFile, pConfig->ulLogFilter);
    AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->bMotorola = %d, m_pPlcConfig->bLogin = %d", pConfig->bMotorola,
                pConfig->bLogin);
    AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->ulBufferSize = %ld, m_pPlcConfig->bPreCheckIdentity = %d",
                static_cast<long>(pConfig->ulBufferSize), pConfig->bPreCheckIdentity);
    if (pConfig->pszHwType != nullptr)
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->pszHwType = %s, m_pPlcConfig->ulHwVersion = %d",
                    pConfig->pszHwType, static_cast<int>(pConfig->ulHwVersion));
    else
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->ulHwVersion = %d", static_cast<int>(pConfig->ulHwVersion));
    AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->ulTimeout = %ld, m_pPlcConfig->ulNumTries = %ld",
                static_cast<long>(pConfig->ulTimeout), static_cast<long>(pConfig->ulNumTries));
    AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->ulWaitTime = %ld, m_pPlcConfig->ulReconnectTime = %ld",
                static_cast<long>(pConfig->ulWaitTime), static_cast<long>(pConfig->ulReconnectTime));
    if (pConfig->pszProjectName != nullptr)
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->pszProjectName = %s", pConfig->pszProjectName);
    if (pConfig->pszDllDirectory != nullptr)
        AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->pszDllDirectory = %s", pConfig->pszDllDirectory);
    if (pConfig->gwc != nullptr) {
        if (pConfig->gwc->pszDeviceName != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->gwc->pszDeviceName = %s", pConfig->gwc->pszDeviceName);
        if (pConfig->gwc->pszAddress != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->gwc->pszAddress = %s, m_pPlcConfig->gwc->ulPort = %ld",
                        pConfig->gwc->pszAddress, static_cast<long>(pConfig->gwc->ulPort));
        if (pConfig->gwc->pszPassword != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "m_pPlcConfig->gwc->pszPassword = XXX :-)");
    }
    const PlcDeviceDesc *pDevice = m_pDeviceDesc;
    if (pDevice != nullptr) {
        if (pDevice->pszName != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "m_pDeviceDesc->pszName = %s", pDevice->pszName);
        if (pDevice->pszInstance != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "m_pDeviceDesc->pszInstance = %s", pDevice->pszInstance);
        if (pDevice->pszProject != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "m_pDeviceDesc->pszProject = %s", pDevice->pszProject);
        AddLogEntry(LOG_INFO, ERR_OK, "m_pDeviceDesc->ulNumParams = %d", static_cast<int>(pDevice->ulNumParams));
        for (uint32_t i = 0; pDevice->ppd != nullptr && i < pDevice->ulNumParams; i++) {
            const char *pszName = pDevice->ppd[i].pszName != nullptr ? pDevice->ppd[i].pszName : "";
            char szValue[kIniValue];
            szValue[0] = '\0';
            /* The value of this entry, not the first of its name. */
            PlcDeviceDesc one{};
            one.ulNumParams = 1;
            one.ppd = &pDevice->ppd[i];
            UtlStructReadString(pszName, "", szValue, sizeof(szValue), &one);
            const bool bSecret = std::strcmp(pszName, "Password") == 0;
            AddLogEntry(LOG_INFO, ERR_OK, "parameter%ld = %s, value%ld = %s", static_cast<long>(i), pszName,
                        static_cast<long>(i), bSecret ? "XXX :-)" : szValue);
        }
    }
    AddLogEntry(LOG_INFO, ERR_OK, "-----------------------------------");
}

/* ---- connection (DIVAdizoreConnect.cpp connects) ---- */

long CDIVAdizore::EnterConnect()
{
    if (RTS_HANDLE_IS_BAD(m_hsemConnect) || SysSemEnter(m_hsemConnect) != ERR_OK)
        return RESULT_FAILED;
    return RESULT_OK;
}

long CDIVAdizore::SetFinalShutDown()
{
    s_bFinalShutDown = 1;
    return RESULT_OK;
}

/* ---- state ---- */

/* The state, the last error and the state-changed callback are read and changed by the
   caller's and the worker threads alike. */
DIVADIZORE_STATE CDIVAdizore::GetState()
{
    return __atomic_load_n(&m_iState, __ATOMIC_ACQUIRE);
}

/* No guard, but told like SetState: the state it already has is news to nobody. */
void CDIVAdizore::InitState()
{
    DIVADIZORE_STATE current = GetState();
    do {
        if (current == STATE_TERMINATE || current == STATE_PLC_NOT_CONNECTED)
            return;
    } while (!__atomic_compare_exchange_n(&m_iState, &current, STATE_PLC_NOT_CONNECTED, false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
    NotifyStateChanged(STATE_PLC_NOT_CONNECTED);
}

void CDIVAdizore::SetState(DIVADIZORE_STATE iNewState)
{
    const char *pszName = StateText(iNewState);
    if (pszName != nullptr)
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: SetState=%s", pszName);
    else
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: SetState=UNKNOWN");
    /* A value outside the table is no state: clients switch on the state they are told. */
    if (pszName == nullptr)
        return;
    DIVADIZORE_STATE current = GetState();
    do {
        if (iNewState == current)
            return;
        if (iNewState != STATE_TERMINATE) {
            if (current == STATE_TERMINATE)
                return;
            if (iNewState != STATE_DISCONNECT && current == STATE_DISCONNECT)
                return;
        }
    } while (!__atomic_compare_exchange_n(&m_iState, &current, iNewState, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
    NotifyStateChanged(iNewState);
}

/* Called after an accepted change only. Before the first connect there is no communication
   object, and nobody is told. */
void CDIVAdizore::NotifyStateChanged(DIVADIZORE_STATE iNewState)
{
    CDIVAdizoreCallback *pCallback = GetStateChangedCallback();
    if (pCallback == nullptr || m_pplccom == nullptr)
        return;
    CallbackAddInfoTag info{};
    info.ulType = CALLBACK_STATE_CHANGED;
    info.AddInf.lDIVAdizoreState = iNewState;
    pCallback->Notify(this, info);
}

void CDIVAdizore::SetLastError(long lLastError)
{
    __atomic_store_n(&m_lLastError, static_cast<int32_t>(lLastError), __ATOMIC_RELEASE);
}

long CDIVAdizore::GetLastError()
{
    return __atomic_load_n(&m_lLastError, __ATOMIC_ACQUIRE);
}

long CDIVAdizore::GetReconnectCycles()
{
    return __atomic_load_n(&m_iReconnect, __ATOMIC_ACQUIRE);
}

long CDIVAdizore::SetStateChangedCallback(CDIVAdizoreCallback *pCallback)
{
    __atomic_store_n(&m_pStateChangedCallback, pCallback, __ATOMIC_RELEASE);
    return RESULT_OK;
}

CDIVAdizoreCallback *CDIVAdizore::GetStateChangedCallback()
{
    return __atomic_load_n(&m_pStateChangedCallback, __ATOMIC_ACQUIRE);
}

/* ---- accessors ---- */

char *CDIVAdizore::GetName()
{
    return m_pPlcConfig != nullptr ? m_pPlcConfig->pszName : nullptr;
}

uint32_t CDIVAdizore::GetId()
{
    return m_pPlcConfig != nullptr ? m_pPlcConfig->ulId : 0;
}

CPLCComBase *CDIVAdizore::GetPlcComObject()
{
    return m_pplccom;
}

/* The time-out lives in the communication object only; the configuration keeps its own. */
/* These three may be called from any thread: the owner semaphore keeps the object. */
long CDIVAdizore::SetTimeout(uint32_t ulTimeout)
{
    SysSemEnter(m_hsemComOwner);
    const long lResult =
        m_pplccom == nullptr ? RESULT_FAILED : m_pplccom->SetTimeout(ulTimeout) == 0 ? RESULT_OK : RESULT_FAILED;
    SysSemLeave(m_hsemComOwner);
    return lResult;
}

uint32_t CDIVAdizore::GetTimeout()
{
    SysSemEnter(m_hsemComOwner);
    const uint32_t ul = m_pplccom != nullptr ? m_pplccom->GetTimeout() : 0;
    SysSemLeave(m_hsemComOwner);
    return ul;
}

uint32_t CDIVAdizore::GetRetries()
{
    SysSemEnter(m_hsemComOwner);
    const uint32_t ul = m_pplccom != nullptr ? m_pplccom->GetRetries() : 0;
    SysSemLeave(m_hsemComOwner);
    return ul;
}

uint32_t CDIVAdizore::ConfiguredTime(uint32_t PlcConfig::*pField)
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    return m_pPlcConfig != nullptr ? m_pPlcConfig->*pField : 0;
}

std::string CDIVAdizore::ConfiguredName()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    return m_pPlcConfig != nullptr && m_pPlcConfig->pszName != nullptr ? m_pPlcConfig->pszName : "";
}

long CDIVAdizore::GetVersion(char *pszVersion, long lLen)
{
    if (pszVersion != nullptr && lLen > 0)
        CMUtlSafeStrNCpy(pszVersion, static_cast<RTS_SIZE>(lLen), DIVADIZORE_VERSION_TEXT,
                         static_cast<RTS_SIZE>(lLen) - 1);
    return DIVADIZORE_PACKED_VERSION;
}

/* ---- log ---- */

long CDIVAdizore::SetLogging(int bEnable, uint32_t ulLogFilter)
{
    std::lock_guard<std::mutex> logFile(m_logFileLock);
    long lLogToFile = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        if (m_pPlcConfig == nullptr)
            return 0;
        m_pPlcConfig->bLogToFile = static_cast<uint8_t>(bEnable != 0);
        m_pPlcConfig->ulLogFilter = ulLogFilter;
        lLogToFile = m_pPlcConfig->bLogToFile;
    }
    /* Before the first connect only the configuration changes; the object made at the connect
       takes its settings from there. */
    SysSemEnter(m_hsemComOwner);
    const bool bCom = m_pplccom != nullptr;
    SysSemLeave(m_hsemComOwner);
    if (!bCom)
        return lLogToFile;
    if (lLogToFile && RTS_HANDLE_IS_BAD(CurrentLogger()))
        SwitchLogFile("DIVAdizore.log");
    SysSemEnter(m_hsemComOwner);
    if (m_pplccom != nullptr)
        m_pplccom->SetLogging(static_cast<int>(lLogToFile), ulLogFilter);
    SysSemLeave(m_hsemComOwner);
    return lLogToFile;
}

long CDIVAdizore::GetLogging()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    return m_pPlcConfig != nullptr ? m_pPlcConfig->bLogToFile : 0;
}

long CDIVAdizore::SetLogFileCapacity(int32_t iMaxFileSize, int32_t iMaxFiles)
{
    std::lock_guard<std::mutex> logFile(m_logFileLock);
    m_iMaxFileSize = iMaxFileSize;
    m_iMaxFiles = iMaxFiles;
    return RESULT_OK;
}

long CDIVAdizore::SetLogFile(RTS_HANDLE hLogger)
{
    if (RTS_HANDLE_IS_BAD(hLogger))
        return DIVADIZORE_RESULT_INVALID_PARAM;
    std::lock_guard<std::mutex> logFile(m_logFileLock);
    /* The counted logger, if any, stays counted until the destruction: the communication
       object keeps writing to it. */
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    m_hLogger = hLogger;
    return RESULT_OK;
}

RTS_HANDLE CDIVAdizore::GetLogFile()
{
    return CurrentLogger();
}

RTS_HANDLE CDIVAdizore::CurrentLogger()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    return m_hLogger;
}

/* Gives back a use of a logger this handler made or shares: the last user deletes it. */
void CDIVAdizore::ReleaseCountedLogger(RTS_HANDLE hCounted)
{
    if (RTS_HANDLE_IS_BAD(hCounted))
        return;
    std::lock_guard<std::mutex> lock(s_loggerMutex);
    for (auto it = s_loggers.begin(); it != s_loggers.end(); ++it) {
        if (it->second.hLogger != hCounted)
            continue;
        if (--it->second.nUsers == 0) {
            LogDelete(it->second.hLogger);
            if (it->second.pBackend != nullptr)
                CMDeleteInstance2(kFileLogBackendClass, it->second.pBackend);
            s_loggers.erase(it);
        }
        break;
    }
}

/* At the destruction, once no thread and no communication object of the handler writes any
   more; m_hLogger may name another logger by now (SetLogFile with a handle). */
void CDIVAdizore::ReleaseLogger()
{
    RTS_HANDLE hCounted = RTS_INVALID_HANDLE;
    {
        std::lock_guard<std::mutex> logFile(m_logFileLock);
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        if (!m_bDeleteLogger)
            return;
        hCounted = m_hCountedLogger;
        if (m_hLogger == m_hCountedLogger)
            m_hLogger = RTS_INVALID_HANDLE;
        m_hCountedLogger = RTS_INVALID_HANDLE;
        m_pILogBackendBase = nullptr;
        m_bDeleteLogger = 0;
    }
    ReleaseCountedLogger(hCounted);
}

long CDIVAdizore::SetLogFile(const char *pszLogFile)
{
    if (pszLogFile == nullptr || pszLogFile[0] == '\0')
        return DIVADIZORE_RESULT_INVALID_PARAM;
    if (GetLogging() == 0)
        return DIVADIZORE_RESULT_NO_LOGGING;
    std::lock_guard<std::mutex> logFile(m_logFileLock);
    return SwitchLogFile(pszLogFile);
}

/* The new logger is in place, in the handler and in its communication object, before the one
   it replaces is given back: a writer holds the log lock of the one it writes through, so
   nothing writes to the old logger any more when it goes. The caller holds m_logFileLock. */
long CDIVAdizore::SwitchLogFile(const char *pszLogFile)
{
    const char *pszSep = std::strrchr(pszLogFile, '/');
    if (pszSep == nullptr)
        pszSep = std::strrchr(pszLogFile, '\\');
    const char *pszName = pszSep != nullptr ? pszSep + 1 : pszLogFile;
    if (std::strlen(pszName) > kMaxLoggerName)
        return RESULT_FAILED;

    RTS_HANDLE hNew = RTS_INVALID_HANDLE;
    IBase *pNewBackend = nullptr;
    bool bCounted = false;
    {
        std::lock_guard<std::mutex> lock(s_loggerMutex);
        auto shared = s_loggers.find(pszName);
        if (shared != s_loggers.end()) {
            shared->second.nUsers++;
            hNew = shared->second.hLogger;
            pNewBackend = shared->second.pBackend;
            bCounted = true;
        } else {
            RTS_RESULT result = ERR_FAILED;
            RTS_HANDLE hForeign = LogOpen(pszName, &result);
            if (result == ERR_OK && !RTS_HANDLE_IS_BAD(hForeign)) {
                hNew = hForeign;
            } else {
                LogOptions options;
                std::memset(&options, 0, sizeof(options));
                CMUtlSafeStrCpy(options.szName, sizeof(options.szName), pszName);
                std::string path;
                if (pszSep != nullptr) {
                    path.assign(pszLogFile, static_cast<size_t>(pszSep - pszLogFile));
                    options.pszPath = &path[0];
                }
                options.bEnable = 1;
                options.iType = __atomic_load_n(&m_bUseLocalTimeInLogfile, __ATOMIC_ACQUIRE) ? 0x640C : 0x6404;
                options.iFilter = 0x7FFFFFFF;
                options.iMaxEntries = 100;
                options.iMaxFileSize = m_iMaxFileSize;
                options.iMaxFiles = m_iMaxFiles;
                RTS_HANDLE hLogger = LogCreate(&options, &result);
                if (result != ERR_OK || RTS_HANDLE_IS_BAD(hLogger))
                    return RESULT_FAILED;
                IBase *pBackend = CMCreateInstance(kFileLogBackendClass, &result);
                if (pBackend != nullptr && pBackend->QueryInterface != nullptr) {
                    auto *pItf =
                        static_cast<ICmpLogBackend *>(pBackend->QueryInterface(pBackend, LOG_ITF_BACKEND, &result));
                    if (pItf != nullptr) {
                        LogRegisterInterface(hLogger, kFileLogBackendClass, pItf);
                        if (pBackend->Release != nullptr)
                            pBackend->Release(pBackend);
                    }
                }
                s_loggers[pszName] = SharedLogger{hLogger, pBackend, 1};
                hNew = hLogger;
                pNewBackend = pBackend;
                bCounted = true;
            }
        }
    }

    RTS_HANDLE hOldCounted = RTS_INVALID_HANDLE;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        if (m_bDeleteLogger)
            hOldCounted = m_hCountedLogger;
        m_hLogger = hNew;
        m_hCountedLogger = bCounted ? hNew : RTS_INVALID_HANDLE;
        m_pILogBackendBase = bCounted ? pNewBackend : nullptr;
        m_bDeleteLogger = bCounted ? 1 : 0;
    }
    SysSemEnter(m_hsemComOwner);
    if (m_pplccom != nullptr)
        m_pplccom->SetLogger(hNew);
    SysSemLeave(m_hsemComOwner);
    ReleaseCountedLogger(hOldCounted);
    return RESULT_OK;
}

long CDIVAdizore::AddLogEntry(int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat, ...)
{
    if (pszFormat == nullptr)
        return RESULT_OK;
    /* Held while the logger writes: a logger replaced meanwhile is given back only after this
       entry. */
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (RTS_HANDLE_IS_BAD(m_hLogger) || m_pPlcConfig == nullptr || !m_pPlcConfig->bLogToFile ||
        (m_pPlcConfig->ulLogFilter & static_cast<uint32_t>(iClassId)) == 0)
        return RESULT_OK;
    char szText[256];
    va_list args;
    va_start(args, pszFormat);
    PLCHUtlFormatLogText(szText, sizeof(szText), m_pPlcConfig->pszName, pszFormat, args);
    va_end(args);
    LogAdd(m_hLogger, CMPID_CmpDIVAdizore, iClassId, iErrorId, 0, "%s", szText);
    return RESULT_OK;
}

long CDIVAdizore::AddLogEntry(CMPID cmpId, int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const long result = AddLogEntry(cmpId, iClassId, iErrorId, pszFormat, args);
    va_end(args);
    return result;
}

long CDIVAdizore::AddLogEntry(CMPID cmpId, int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat,
                              va_list argList)
{
    (void)cmpId; /* entries always carry the handler's component id */
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (RTS_HANDLE_IS_BAD(m_hLogger))
        return DIVADIZORE_RESULT_NO_LOGGING;
    va_list args;
    va_copy(args, argList);
    const RTS_RESULT result = LogAddArg(m_hLogger, CMPID_CmpDIVAdizore, iClassId, iErrorId, 0, pszFormat, &args);
    va_end(args);
    return result == ERR_OK ? RESULT_OK : RESULT_FAILED;
}

/* ---- the symbol table ---- */

namespace {

constexpr long kResultWrongState = 1;
constexpr long kResultSymbolsFailed = 5;
constexpr long kResultDisconnected = 7;
constexpr long kResultNotFound = 20;
constexpr long kResultNotLoadedByConfig = 23;
constexpr long kResultNothingToExpand = 25;
constexpr uint32_t kNoTimeLimit = 0xFFFFFFFFu;
/* The online access is not taken by a thread holding a list's variable access. */
constexpr long kResultOnlineAccessRefused = 13;

bool ItemState(DIVADIZORE_STATE state)
{
    return state == STATE_RUNNING || state == STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED;
}

} // namespace

/* The state checks and the online access lock of the item operations: 0 with the lock held,
   1 in another state (checked before and after the lock), -1 without lock. */
static long EnterItemCall(CDIVAdizore *pHandler, const char *pszOperation, int32_t iClass, int32_t iFailedClass)
{
    if (!ItemState(pHandler->GetState())) {
        pHandler->AddLogEntry(iClass, ERR_OK,
                              "CDIVAdizore: <-%s() not in state STATE_RUNNING or STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED "
                              "(PreCheck)",
                              pszOperation);
        return kResultWrongState;
    }
    if (pHandler->RefusedUnderVarAccess(pszOperation, true))
        return kResultOnlineAccessRefused;
    if (pHandler->EnterOnlineAccess(kNoTimeLimit) != RESULT_OK) {
        pHandler->AddLogEntry(iFailedClass, ERR_OK, "CDIVAdizore: <-%s() returns with result RESULT_FAILED", pszOperation);
        return RESULT_FAILED;
    }
    if (!ItemState(pHandler->GetState()) || pHandler->GetPlcComObject() == nullptr) {
        pHandler->LeaveOnlineAccess();
        pHandler->AddLogEntry(iClass, ERR_OK,
                              "CDIVAdizore: <-%s() not in state STATE_RUNNING or STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED "
                              "(ValidationCheck)",
                              pszOperation);
        return kResultWrongState;
    }
    return RESULT_OK;
}

long CDIVAdizore::LoadSymbolsFromPlc(int bLoadSymbolsOnReconnect)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->LoadSymbols");
    if (GetState() != STATE_RUNNING) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols(Result=%ld)", kResultWrongState);
        return kResultWrongState;
    }
    if (__atomic_load_n(&m_bSymbolsLoaded, __ATOMIC_ACQUIRE)) {
        const long lEnter = EnterOnlineAccessWithStateCheck(0);
        if (lEnter != RESULT_OK) {
            AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols, EnterOnlineAccessWithStateCheck() failed(Result=%ld)",
                        lEnter);
            return lEnter;
        }
        const long lCheck = m_pplccom->CheckProjectIds();
        if (lCheck == 0) {
            LeaveOnlineAccess();
            AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols - Symbols already loaded (Result=%ld)", 0L);
            return RESULT_OK;
        }
        if (lCheck == -301) {
            LeaveOnlineAccess();
            DisconnectPlc(0);
            AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols(Result=%ld)", kResultDisconnected);
            return kResultDisconnected;
        }
        DeleteSymbols();
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, ERR_OK,
                    "CDIVAdizore: LoadSymbols: CheckProjectIds() symbols not up to date, try to reload symbols");
    }
    CycDeleteVarListTable(0);
    CycReactivateInactiveVarLists();
    const long lLoad = LoadSymbols();
    if (lLoad == kResultDisconnected) {
        DisconnectPlc(1);
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols(Result=%ld)", kResultDisconnected);
        return kResultDisconnected;
    }
    if (lLoad != RESULT_OK) {
        DeleteSymbols();
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols FAILED, delete symbols");
        return kResultSymbolsFailed;
    }
    const long lEnter = EnterOnlineAccessWithStateCheck(0);
    if (lEnter != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols, EnterOnlineAccessWithStateCheck() failed(Result=%ld)",
                    lEnter);
        return lEnter;
    }
    const long lCheck = m_pplccom->CheckProjectIds();
    LeaveOnlineAccess();
    if (lCheck == 0) {
        m_bLoadSymbols = bLoadSymbolsOnReconnect;
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols(Result=%ld)", 0L);
        return RESULT_OK;
    }
    if (lCheck == -301) {
        DisconnectPlc(0);
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-LoadSymbols(Result=%ld)", kResultDisconnected);
        return kResultDisconnected;
    }
    DeleteSymbols();
    AddLogEntry(LOG_DEBUG, ERR_OK,
                "CDIVAdizore: <-LoadSymbols: CheckProjectIds() FAILED (no symbols or not uptodate), delete symbols");
    return kResultSymbolsFailed;
}

long CDIVAdizore::EnterItemAccess()
{
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->EnterItemAccess()");
    const long lEnter = EnterItemCall(this, "EnterItemAccess", DIVADIZORE_LOG_ONLINE_ACCESS, DIVADIZORE_LOG_ONLINE_ACCESS);
    if (lEnter != RESULT_OK)
        return lEnter;
    __atomic_add_fetch(&m_iItemAccessRefCount, 1, __ATOMIC_ACQ_REL);
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-EnterItemAccess()");
    return RESULT_OK;
}

void CDIVAdizore::LeaveItemAccess()
{
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->LeaveItemAccess()");
    /* Only a hold this call can give back is counted down. */
    int32_t iCount = __atomic_load_n(&m_iItemAccessRefCount, __ATOMIC_ACQUIRE);
    do {
        if (iCount < 1) {
            AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK,
                        "CDIVAdizore: <-LeaveItemAccess() called without an successfull enter before");
            return;
        }
    } while (!__atomic_compare_exchange_n(&m_iItemAccessRefCount, &iCount, iCount - 1, false, __ATOMIC_ACQ_REL,
                                          __ATOMIC_ACQUIRE));
    LeaveOnlineAccess();
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-LeaveItemAccess()");
}

long CDIVAdizore::GetAllItems(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->GetAllItems(ppSymbolList=0x%p, pulNumOfSymbols=0x%p)",
                static_cast<void *>(ppSymbolList), static_cast<void *>(pulNumOfSymbols));
    if (pulNumOfSymbols == nullptr) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetAllItems(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    const long lEnter = EnterItemCall(this, "GetAllItems", LOG_DEBUG, LOG_DEBUG);
    if (lEnter != RESULT_OK)
        return lEnter;
    const DIVADIZORE_STATE state = GetState();
    long lResult = m_pplccom->GetSymbols(ppSymbolList, pulNumOfSymbols) == 0 ? RESULT_OK : RESULT_FAILED;
    if (state == STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetAllItems Offline (Result=%ld)", lResult);
    } else {
        if (lResult == RESULT_OK && *pulNumOfSymbols == 0xFFFFFFFFu)
            lResult = kResultNotLoadedByConfig;
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetAllItems(Result=%ld)", lResult);
    }
    LeaveOnlineAccess();
    return lResult;
}

uint32_t CDIVAdizore::GetIndex(const char *pszSymbol, PlcSymbolDesc *pSymbolList, uint32_t ulNumOfSymbols)
{
    if (pszSymbol == nullptr || pSymbolList == nullptr || static_cast<int32_t>(ulNumOfSymbols) <= 0)
        return ulNumOfSymbols;
    int64_t lo = -1, hi = ulNumOfSymbols;
    while (hi - lo > 1) {
        const int64_t mid = (hi + lo) / 2;
        if (PLCHUtlStrICmp(pszSymbol, pSymbolList[mid].pszName) > 0)
            lo = mid;
        else
            hi = mid;
    }
    if (hi < static_cast<int64_t>(ulNumOfSymbols) && PLCHUtlStrICmp(pszSymbol, pSymbolList[hi].pszName) == 0)
        return static_cast<uint32_t>(hi);
    return ulNumOfSymbols;
}

long CDIVAdizore::GetItem(const char *pszSymbol, PlcSymbolDesc *pSymbol)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->GetItem(pszSymbol=0x%p, pSymbol=0x%p)",
                static_cast<const void *>(pszSymbol), static_cast<void *>(pSymbol));
    if (pszSymbol == nullptr || pSymbol == nullptr)
        return DIVADIZORE_RESULT_INVALID_PARAM;
    const long lEnter = EnterItemCall(this, "GetItem", LOG_DEBUG, LOG_DEBUG);
    if (lEnter != RESULT_OK)
        return lEnter;
    if (m_pplccom->GetSymbol(pszSymbol, pSymbol) == 0) {
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetItem() Result RESULT_OK returned by m_pplccom->GetSymbol");
        return RESULT_OK;
    }
    PlcSymbolDesc *pList = nullptr;
    uint32_t ulCount = 0;
    const long lAll = GetAllItems(&pList, &ulCount);
    if (lAll != RESULT_OK) {
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetItem() GetAllItems has failed with Result %ld", lAll);
        return lAll;
    }
    const uint32_t ulIndex = GetIndex(pszSymbol, pList, ulCount);
    if (ulIndex >= ulCount) {
        LeaveOnlineAccess();
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetItem() Item not found in symbol list");
        return kResultNotFound;
    }
    *pSymbol = pList[ulIndex];
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetItem(Result=%ld)", 0L);
    LeaveOnlineAccess();
    return RESULT_OK;
}

long CDIVAdizore::GetAddressOfMappedItem(const char *pszSymbol, char *pszMappedAddr, long lLen)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->GetAddressOfMappedItem(pszSymbol=%p, pszMappedAddr=%p, lLen=%ld)",
                static_cast<const void *>(pszSymbol), static_cast<void *>(pszMappedAddr), lLen);
    if (pszSymbol == nullptr || pszMappedAddr == nullptr || static_cast<int32_t>(lLen) <= 4)
        return DIVADIZORE_RESULT_INVALID_PARAM;
    const long lEnter = EnterItemCall(this, "GetAddressOfMappedItem", LOG_DEBUG, DIVADIZORE_LOG_ONLINE_ACCESS);
    if (lEnter != RESULT_OK)
        return lEnter;
    PlcSymbolDesc *pList = nullptr;
    uint32_t ulCount = 0;
    long lResult = GetAllItems(&pList, &ulCount);
    if (lResult != RESULT_OK) {
        LeaveOnlineAccess();
        return lResult;
    }
    const uint32_t ulIndex = GetIndex(pszSymbol, pList, ulCount);
    if (ulIndex >= ulCount) {
        LeaveOnlineAccess();
        return kResultNotFound;
    }
    lResult = HandleOnlineResult(m_pplccom->GetSymbolAddress(ulIndex, pszMappedAddr, lLen));
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-GetAddressOfMappedItem(Result=%ld)", lResult);
    LeaveOnlineAccess();
    if (lResult == 0)
        return RESULT_OK;
    HandleOnlineErrorResult(lResult);
    return RESULT_FAILED;
}

long CDIVAdizore::ExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->ExpandItem(pszSymbol=0x%p, ppSymbolList=0x%p, pulNumOfSymbols=0x%p)",
                static_cast<const void *>(pszSymbol), static_cast<void *>(ppSymbolList),
                static_cast<void *>(pulNumOfSymbols));
    if (pszSymbol == nullptr || ppSymbolList == nullptr || pulNumOfSymbols == nullptr) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-ExpandItem(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    long lResult = EnterOnlineAccessWithStateCheck(0);
    if (lResult != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-ExpandItem(Result=%ld), EnterOnlineAccessWithStateCheck() failed",
                    lResult);
        return lResult;
    }
    const long r = m_pplccom->ExpandItem(pszSymbol, ppSymbolList, pulNumOfSymbols);
    LeaveOnlineAccess();
    lResult = RESULT_OK;
    if (r != 0) {
        *ppSymbolList = nullptr;
        lResult = r == -523 ? kResultNothingToExpand : RESULT_FAILED;
    }
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-ExpandItem(Result=%ld)", lResult);
    return lResult;
}

long CDIVAdizore::ReleaseExpandedItems(PlcSymbolDesc *pSymbolList)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->ReleaseExpandedItems(pSymbolList=0x%p)",
                static_cast<void *>(pSymbolList));
    if (pSymbolList == nullptr) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-ReleaseExpandedItems(Result=%ld)",
                    static_cast<long>(DIVADIZORE_RESULT_INVALID_PARAM));
        return DIVADIZORE_RESULT_INVALID_PARAM;
    }
    EnterOnlineAccess(kNoTimeLimit);
    const long lResult =
        m_pplccom != nullptr && m_pplccom->ReleaseExpandedItems(pSymbolList) == 0 ? RESULT_OK : RESULT_FAILED;
    LeaveOnlineAccess();
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-ReleaseExpandedItems(Result=%ld)", lResult);
    return lResult;
}

