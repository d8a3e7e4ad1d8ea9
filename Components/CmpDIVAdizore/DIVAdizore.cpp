/* DIVAdizore.cpp: the handler object: construction, initialisation, destruction, the state
 * guard, the accessors and the handler's log. */
#include "DIVAdizore.h"

#include "CmpDIVAdizore.h"
#include "CmpDIVAdizoreInternal.h"
#include "HelperClasses.h"
#include "PLCComBase.h"
#include "PLCUtil.h"

#include <CMUtils.h>
#include <CmpLog.h>
#include <CmpMgr.h>
#include <SysSem.h>
#include <SysTask.h>
#include <SysTime.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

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

    m_bConfigIsPrinted = 0;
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

    m_lLastError = 0;
    m_bKeepAliveActive = 0;
    m_bKeepAliveConfig = 1;
    m_ulKeepAliveSleepTime = 7000;
    m_iReadAppStateSkip = 0;
    m_iKeepAliveSkip = 0;
    m_pAppStateCallback = nullptr;

    m_iAsyncListReadPtr = 0;
    m_iAsyncListWritePtr = 0;
    m_iAsyncListLevel = 0;
    m_iAsyncListWorkPtr = 0;
    m_iAsyncListWorkLevel = 0;

    m_hsemOnlineAccess = SysSemCreate(nullptr);
    m_hsemConnect = SysSemCreate(nullptr);
    m_hsemReconnect = SysSemCreate(nullptr);
    m_hsemCycListRef = SysSemCreate(nullptr);

    m_iItemAccessRefCount = 0;
    m_iReconnect = 0;
    m_bConnected = 0;
    m_bLogout = 0;
    m_bWriteThroughReadCache = 0;
    m_bUseLocalTimeInLogfile = 0;
    m_bConnectOnly = 0;
    m_bDataChangeOnPlc = 0;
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

CDIVAdizore::~CDIVAdizore()
{
    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: begin shutdown...");
    SetState(STATE_TERMINATE);
    Disconnect();
    WaitForScan();
    /* The handler owns the communication object of its interface kind. */
    delete m_pplccom;
    m_pplccom = nullptr;

    DeleteSem(m_hsemOnlineAccess);
    DeleteSem(m_hsemConnect);
    DeleteSem(m_hsemReconnect);
    DeleteSem(m_hsemCycListRef);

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

/* A running network scan gets its own time-out and 5 s more to report its end; after that the
   handler lets go of it, and the scan frees itself when it ends and reports to nobody. */
void CDIVAdizore::WaitForScan()
{
    if (m_pPlcFoundCallback == nullptr && m_pplccomScanNetwork == nullptr)
        return;
    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: wait for finishing last scan...");
    const RTS_UI32 ulLimit = (m_pPlcConfig != nullptr ? m_pPlcConfig->ulTimeout : 0) + kScanGraceMs;
    const RTS_UI32 ulStart = SysTimeGetMs();
    while ((__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr ||
            __atomic_load_n(&m_pplccomScanNetwork, __ATOMIC_ACQUIRE) != nullptr) &&
           SysTimeGetMs() - ulStart < ulLimit)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kScanPollMs);
    if (__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr ||
        __atomic_load_n(&m_pplccomScanNetwork, __ATOMIC_ACQUIRE) != nullptr) {
        AddLogEntry(LOG_ERROR, ERR_TIMEOUT, "CDIVAdizore: scan did not finish, detached");
        __atomic_store_n(&m_pPlcFoundCallback, nullptr, __ATOMIC_RELEASE);
        __atomic_store_n(&m_pplccomScanNetwork, nullptr, __ATOMIC_RELEASE);
    }
}

/* ---- configuration (the file forms read the configuration file, which lands with it) ---- */

long CDIVAdizore::SetConfig(const char *pszIniFile)
{
    (void)pszIniFile;
    return RESULT_FAILED;
}

uint32_t CDIVAdizore::GetPlcIdbyName(const char *pszPlcName, const char *pszIniFile)
{
    (void)pszPlcName;
    (void)pszIniFile;
    return static_cast<uint32_t>(RESULT_FAILED);
}

long CDIVAdizore::SetConfig(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc)
{
    if (pPlcConfig == nullptr && pDeviceDesc == nullptr)
        return DIVADIZORE_RESULT_INVALID_PARAM;
    if (pPlcConfig != nullptr) {
        if (pPlcConfig->it == IT_INVALID)
            return DIVADIZORE_RESULT_INVALID_CONFIG;
        if (m_pPlcConfig == nullptr)
            m_pPlcConfig = new PlcConfig();
        UtlCopyPlcConfig(m_pPlcConfig, pPlcConfig);
        SetLogging(m_pPlcConfig->bLogToFile, m_pPlcConfig->ulLogFilter);
    }
    if (pDeviceDesc != nullptr) {
        if (m_pDeviceDesc == nullptr)
            m_pDeviceDesc = new PlcDeviceDesc();
        UtlCopyPlcDeviceDesc(m_pDeviceDesc, pDeviceDesc);
    }
    return RESULT_OK;
}

/* ---- connection (connecting lands with its own operations) ---- */

long CDIVAdizore::EnterConnect()
{
    if (RTS_HANDLE_IS_BAD(m_hsemConnect) || SysSemEnter(m_hsemConnect) != ERR_OK)
        return RESULT_FAILED;
    return RESULT_OK;
}

long CDIVAdizore::Disconnect()
{
    SetState(STATE_DISCONNECT);
    if (EnterConnect() != RESULT_OK)
        return RESULT_FAILED;
    SetState(STATE_DISCONNECT);
    SysSemLeave(m_hsemConnect);
    return RESULT_OK;
}

long CDIVAdizore::SetFinalShutDown()
{
    s_bFinalShutDown = 1;
    return RESULT_OK;
}

/* ---- state ---- */

DIVADIZORE_STATE CDIVAdizore::GetState()
{
    return m_iState;
}

/* No guard, but told like SetState: the state it already has is news to nobody. */
void CDIVAdizore::InitState()
{
    if (m_iState == STATE_TERMINATE || m_iState == STATE_PLC_NOT_CONNECTED)
        return;
    m_iState = STATE_PLC_NOT_CONNECTED;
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
    if (iNewState == m_iState)
        return;
    if (iNewState != STATE_TERMINATE) {
        if (m_iState == STATE_TERMINATE)
            return;
        if (iNewState != STATE_DISCONNECT && m_iState == STATE_DISCONNECT)
            return;
    }
    m_iState = iNewState;
    NotifyStateChanged(iNewState);
}

/* Called after an accepted change only. Before the first connect there is no communication
   object, and nobody is told. */
void CDIVAdizore::NotifyStateChanged(DIVADIZORE_STATE iNewState)
{
    if (m_pStateChangedCallback == nullptr || m_pplccom == nullptr)
        return;
    CallbackAddInfoTag info{};
    info.ulType = CALLBACK_STATE_CHANGED;
    info.AddInf.lDIVAdizoreState = iNewState;
    m_pStateChangedCallback->Notify(this, info);
}

void CDIVAdizore::SetLastError(long lLastError)
{
    m_lLastError = static_cast<int32_t>(lLastError);
}

long CDIVAdizore::GetLastError()
{
    return m_lLastError;
}

long CDIVAdizore::GetReconnectCycles()
{
    return m_iReconnect;
}

long CDIVAdizore::SetStateChangedCallback(CDIVAdizoreCallback *pCallback)
{
    m_pStateChangedCallback = pCallback;
    return RESULT_OK;
}

CDIVAdizoreCallback *CDIVAdizore::GetStateChangedCallback()
{
    return m_pStateChangedCallback;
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
long CDIVAdizore::SetTimeout(uint32_t ulTimeout)
{
    if (m_pplccom == nullptr)
        return RESULT_FAILED;
    return m_pplccom->SetTimeout(ulTimeout) == 0 ? RESULT_OK : RESULT_FAILED;
}

uint32_t CDIVAdizore::GetTimeout()
{
    return m_pplccom != nullptr ? m_pplccom->GetTimeout() : 0;
}

uint32_t CDIVAdizore::GetRetries()
{
    return m_pplccom != nullptr ? m_pplccom->GetRetries() : 0;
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
    if (m_pPlcConfig == nullptr)
        return 0;
    m_pPlcConfig->bLogToFile = static_cast<uint8_t>(bEnable != 0);
    m_pPlcConfig->ulLogFilter = ulLogFilter;
    return m_pPlcConfig->bLogToFile;
}

long CDIVAdizore::GetLogging()
{
    return m_pPlcConfig != nullptr ? m_pPlcConfig->bLogToFile : 0;
}

long CDIVAdizore::SetLogFileCapacity(int32_t iMaxFileSize, int32_t iMaxFiles)
{
    m_iMaxFileSize = iMaxFileSize;
    m_iMaxFiles = iMaxFiles;
    return RESULT_OK;
}

long CDIVAdizore::SetLogFile(RTS_HANDLE hLogger)
{
    if (RTS_HANDLE_IS_BAD(hLogger))
        return DIVADIZORE_RESULT_INVALID_PARAM;
    m_hLogger = hLogger;
    return RESULT_OK;
}

RTS_HANDLE CDIVAdizore::GetLogFile()
{
    return m_hLogger;
}

/* Gives back the handler's use of a logger it made or shares; m_hLogger may name another
   logger by now (SetLogFile with a handle). */
void CDIVAdizore::ReleaseLogger()
{
    if (!m_bDeleteLogger || RTS_HANDLE_IS_BAD(m_hCountedLogger))
        return;
    if (m_hLogger == m_hCountedLogger)
        m_hLogger = RTS_INVALID_HANDLE;
    std::lock_guard<std::mutex> lock(s_loggerMutex);
    for (auto it = s_loggers.begin(); it != s_loggers.end(); ++it) {
        if (it->second.hLogger != m_hCountedLogger)
            continue;
        if (--it->second.nUsers == 0) {
            LogDelete(it->second.hLogger);
            if (it->second.pBackend != nullptr)
                CMDeleteInstance2(kFileLogBackendClass, it->second.pBackend);
            s_loggers.erase(it);
        }
        break;
    }
    m_hCountedLogger = RTS_INVALID_HANDLE;
    m_pILogBackendBase = nullptr;
    m_bDeleteLogger = 0;
}

long CDIVAdizore::SetLogFile(const char *pszLogFile)
{
    if (pszLogFile == nullptr || pszLogFile[0] == '\0')
        return DIVADIZORE_RESULT_INVALID_PARAM;
    if (GetLogging() == 0)
        return DIVADIZORE_RESULT_NO_LOGGING;

    const char *pszSep = std::strrchr(pszLogFile, '/');
    if (pszSep == nullptr)
        pszSep = std::strrchr(pszLogFile, '\\');
    const char *pszName = pszSep != nullptr ? pszSep + 1 : pszLogFile;
    if (std::strlen(pszName) > kMaxLoggerName)
        return RESULT_FAILED;

    ReleaseLogger();
    std::lock_guard<std::mutex> lock(s_loggerMutex);
    auto shared = s_loggers.find(pszName);
    if (shared != s_loggers.end()) {
        shared->second.nUsers++;
        m_hLogger = m_hCountedLogger = shared->second.hLogger;
        m_pILogBackendBase = shared->second.pBackend;
        m_bDeleteLogger = 1;
        return RESULT_OK;
    }
    RTS_RESULT result = ERR_FAILED;
    RTS_HANDLE hForeign = LogOpen(pszName, &result);
    if (result == ERR_OK && !RTS_HANDLE_IS_BAD(hForeign)) {
        m_hLogger = hForeign;
        return RESULT_OK;
    }

    LogOptions options;
    std::memset(&options, 0, sizeof(options));
    CMUtlSafeStrCpy(options.szName, sizeof(options.szName), pszName);
    std::string path;
    if (pszSep != nullptr) {
        path.assign(pszLogFile, static_cast<size_t>(pszSep - pszLogFile));
        options.pszPath = &path[0];
    }
    options.bEnable = 1;
    options.iType = m_bUseLocalTimeInLogfile ? 0x640C : 0x6404;
    options.iFilter = 0x7FFFFFFF;
    options.iMaxEntries = 100;
    options.iMaxFileSize = m_iMaxFileSize;
    options.iMaxFiles = m_iMaxFiles;
    RTS_HANDLE hLogger = LogCreate(&options, &result);
    if (result != ERR_OK || RTS_HANDLE_IS_BAD(hLogger))
        return RESULT_FAILED;

    IBase *pBackend = CMCreateInstance(kFileLogBackendClass, &result);
    if (pBackend != nullptr && pBackend->QueryInterface != nullptr) {
        auto *pItf = static_cast<ICmpLogBackend *>(pBackend->QueryInterface(pBackend, LOG_ITF_BACKEND, &result));
        if (pItf != nullptr) {
            LogRegisterInterface(hLogger, kFileLogBackendClass, pItf);
            if (pBackend->Release != nullptr)
                pBackend->Release(pBackend);
        }
    }
    s_loggers[pszName] = SharedLogger{hLogger, pBackend, 1};
    m_hLogger = m_hCountedLogger = hLogger;
    m_pILogBackendBase = pBackend;
    m_bDeleteLogger = 1;
    return RESULT_OK;
}

long CDIVAdizore::AddLogEntry(int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat, ...)
{
    if (RTS_HANDLE_IS_BAD(m_hLogger) || m_pPlcConfig == nullptr || !m_pPlcConfig->bLogToFile ||
        (m_pPlcConfig->ulLogFilter & static_cast<uint32_t>(iClassId)) == 0 || pszFormat == nullptr)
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
    if (RTS_HANDLE_IS_BAD(m_hLogger))
        return DIVADIZORE_RESULT_NO_LOGGING;
    va_list args;
    va_copy(args, argList);
    const RTS_RESULT result = LogAddArg(m_hLogger, CMPID_CmpDIVAdizore, iClassId, iErrorId, 0, pszFormat, &args);
    va_end(args);
    return result == ERR_OK ? RESULT_OK : RESULT_FAILED;
}
