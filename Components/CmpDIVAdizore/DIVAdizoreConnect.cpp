/* DIVAdizoreConnect.cpp: the handler's connection life: the communication object of its kind,
 * connect and disconnect, the online access lock and the results of online services, the
 * reconnect and keep-alive threads, the gateway password backup and the symbol table calls. */
#include "DIVAdizore.h"

#include "CmpDIVAdizore.h"
#include "CmpDIVAdizoreInternal.h"
#include "PLCComARTI3.h"
#include "PLCComFactory.h"
#include "PLCComGateway3.h"
#include "PLCComSim3.h"
#include "PLCComV2.h"

#include <CmpLog.h>
#include <SysSem.h>
#include <SysTime.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

/* Handler result codes of the connection. */
constexpr long kResultChannel = 1;
constexpr long kResultLogin = 2;
constexpr long kResultInactive = 4;
constexpr long kResultSymbols = 5;
constexpr long kResultNoClass = 6;
constexpr long kResultRefused = 7;
constexpr long kResultInvalidConfig = 8;
constexpr long kResultComStatus = 10;
constexpr long kResultTimeout = 13;
constexpr long kResultRunning = 15;
constexpr long kResultOffline = 16;
constexpr long kResultRuntime = 21;
constexpr long kResultDuplicateName = 31;
constexpr long kResultUserRights = 55;
constexpr long kResultNoUserManagement = 57;
constexpr long kResultNoCredentials = 58;

constexpr uint32_t kForever = 0xFFFFFFFFu;
constexpr uint32_t kAsyncConfigured = 0xFFFFFFFEu;
constexpr RTS_UI32 kTaskPriority = 128;
/* Credentials asked of the client fit buffers of this size. */
constexpr uint32_t kCredentialSize = 256;
constexpr uint32_t kProjectNameLength = 255;
/* The waits for a worker's end poll its running flag in real steps of this. */
constexpr uint32_t kPollStepMs = 10;
/* A wait past its period, and a sleep's step when the caller names none. */
constexpr uint32_t kShortSleepMs = 10;
/* Joining a task whose function has returned. */
constexpr RTS_UI32 kJoinEndedMs = 5000;
/* The reconnect thread's leaving flag: raised by the thread before its last look at the
   state, marked by a start that saw it raised. */
constexpr int32_t kReconnectLeaves = 1;
constexpr int32_t kReconnectTakenForLeaving = 2;
/* A worker whose exchange was cut short ends within this. */
constexpr uint32_t kAbortedEndMs = 5000;
/* What a worker of a handler that disconnects or ends gets to end by itself before its
   exchange is cut short: a cycle's sleep step. */
constexpr uint32_t kEndingGraceMs = 200;

/* ---- creators ---- */

template <typename Kind>
CPLCComBase *CreateKind(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *)
{
    return new (std::nothrow) Kind(pConfig, pDevice, hLogger);
}

/* The V3 kinds ask the handler about certificates and credentials. */
template <typename Kind>
CPLCComBase *CreateKind3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger, CDIVAdizore *pHandler)
{
    if (pHandler == nullptr)
        return new (std::nothrow) Kind(pConfig, pDevice, nullptr, nullptr, nullptr, nullptr, hLogger);
    return new (std::nothrow)
        Kind(pConfig, pDevice, CDIVAdizore::VerifyCallback3, pHandler, CDIVAdizore::RequestCredentialsCallback3, pHandler,
             hLogger);
}

constexpr size_t kKinds = IT_ARTI3 + 1;
std::atomic<PFPLCCOMCREATOR> s_creators[kKinds] = {
    {nullptr},                       /* IT_INVALID */
    {&CreateKind<CPLCComSim>},       /* IT_SIMULATION */
    {&CreateKind<CPLCComARTI>},      /* IT_ARTI */
    {&CreateKind<CPLCComGateway>},   /* IT_GATEWAY */
    {&CreateKind<CPLCComDirect>},    /* IT_DIRECT */
    {&PLCHCreateGateway3},           /* IT_GATEWAY3 */
    {&CreateKind<CPLCComSim3>},      /* IT_SIMULATION3 */
    {&CreateKind3<CPLCComARTI3>},    /* IT_ARTI3 */
};

const char *const kInterfaceUsed[kKinds] = {
    nullptr,
    "CDIVAdizore: Interface: IT_SIMULATION used",
    "CDIVAdizore: Interface: IT_ARTI used",
    "CDIVAdizore: Interface: IT_GATEWAY used",
    "CDIVAdizore: Interface: IT_DIRECT used",
    "CDIVAdizore: Interface: IT_GATEWAY3 used",
    "CDIVAdizore: Interface: IT_SIMULATION3 used",
    "CDIVAdizore: Interface: IT_ARTI3 used",
};

/* ---- time ---- */

/* Until ms have passed on the runtime's clock, or the task is asked to end; it sleeps what is
   left of the time (a hand-moved clock is read again after each sleep). */
void PollSleep(uint32_t ms, const SYS_TASK_PARAM *ptp = nullptr)
{
    const uint32_t ulStart = SysTimeGetMs();
    for (;;) {
        const uint32_t ulElapsed = SysTimeGetMs() - ulStart;
        if (ulElapsed >= ms || (ptp != nullptr && __atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)))
            return;
        SysTaskWaitSleep(RTS_INVALID_HANDLE, ms - ulElapsed);
    }
}

RTS_HANDLE CurrentThread()
{
    RTS_HANDLE hThread = RTS_INVALID_HANDLE;
    SysTaskGetCurrentOSHandle(&hThread);
    return hThread;
}

/* Credentials pass through the stack only and are wiped after use. */
class CredentialBuffers
{
public:
    CredentialBuffers() { Wipe(); }
    ~CredentialBuffers() { Wipe(); }
    CredentialBuffers(const CredentialBuffers &) = delete;
    CredentialBuffers &operator=(const CredentialBuffers &) = delete;
    void Wipe()
    {
        volatile char *pUser = m_szUser;
        volatile char *pPassword = m_szPassword;
        for (uint32_t i = 0; i < kCredentialSize; i++) {
            pUser[i] = 0;
            pPassword[i] = 0;
        }
    }
    char m_szUser[kCredentialSize];
    char m_szPassword[kCredentialSize];
};

long MapLoginResult(long lLogin)
{
    switch (lLogin) {
    case 0: return 0;
    case -301: return kResultRefused;
    case -548: return kResultUserRights;
    case -550: return kResultNoUserManagement;
    case -547: return 54;
    case -551: return 59;
    default: return kResultLogin;
    }
}

/* Results that concern the request, not the connection. */
bool IsHarmless(long lResult)
{
    switch (lResult) {
    case 0: case -2: case -517: case -528: case -530: case -531: case -532: return true;
    default: return false;
    }
}

const char *StateName(DIVADIZORE_STATE state)
{
    switch (state) {
    case STATE_PLC_NOT_CONNECTED: return "STATE_PLC_NOT_CONNECTED";
    case STATE_NO_SYMBOLS: return "STATE_NO_SYMBOLS";
    case STATE_PLC_CONNECT_ERROR: return "STATE_PLC_CONNECT_ERROR";
    case STATE_PLC_CONFIG_ERROR: return "STATE_PLC_CONFIG_ERROR";
    default: return nullptr;
    }
}

bool EndsReconnecting(DIVADIZORE_STATE state)
{
    return state == STATE_RUNNING || state == STATE_TERMINATE || state == STATE_DISCONNECT ||
           state == STATE_PLC_CONFIG_ERROR;
}

} // namespace

PFPLCCOMCREATOR PLCHGetComCreator(ItfType it)
{
    return it < kKinds ? s_creators[it].load() : nullptr;
}

PFPLCCOMCREATOR PLCHSetComCreator(ItfType it, PFPLCCOMCREATOR pfCreator)
{
    return it < kKinds ? s_creators[it].exchange(pfCreator) : nullptr;
}

/* ---- connect and disconnect ---- */

long CDIVAdizore::Connect(uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangedCallback, int bLoadSymbols)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->Connect(ulTimeout=%ld, pStateChangedCallback=%p)",
                static_cast<long>(static_cast<int32_t>(ulTimeout)), static_cast<void *>(pStateChangedCallback));
    if (DIVAdizoreGetInitResult() != ERR_OK) {
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: <-Connect(lResult=%ld)", kResultRuntime);
        return kResultRuntime;
    }
    /* Connecting waits for the variable access of a kept list holding the connect semaphore. */
    if (RefusedUnderVarAccess("Connect", false))
        return RESULT_FAILED;
    /* What the connect needs of the configuration, read once under its lock: another client
       thread may set it meanwhile. */
    ItfType itConfigured = IT_INVALID;
    bool bActive = false;
    uint32_t ulReconnectTime = 0;
    uint32_t ulConfiguredWait = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        if (m_pPlcConfig == nullptr)
            return kResultInvalidConfig;
        itConfigured = m_pPlcConfig->it;
        bActive = m_pPlcConfig->bActive != 0;
        ulReconnectTime = m_pPlcConfig->ulReconnectTime;
        ulConfiguredWait = m_pPlcConfig->ulWaitTime;
    }
    if (!__atomic_load_n(&m_bConfigIsPrinted, __ATOMIC_ACQUIRE)) {
        PrintConfig();
        __atomic_store_n(&m_bConfigIsPrinted, 1, __ATOMIC_RELEASE);
    }
    long lResult = RESULT_OK;
    if (itConfigured == IT_INVALID || GetState() == STATE_NO_CONFIGURATION)
        lResult = kResultInvalidConfig;
    else if (!bActive)
        lResult = kResultInactive;
    if (lResult != RESULT_OK) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-Connect(lResult=%ld)", lResult);
        return lResult;
    }
    const bool bConnectOnly = __atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE) != 0;
    if (GetState() == STATE_RUNNING || (bConnectOnly && GetState() == STATE_PLC_CONNECTED))
        return RESULT_OK;
    if (bConnectOnly) {
        if (__atomic_load_n(&m_iReconnect, __ATOMIC_ACQUIRE) > 0)
            return kResultRunning;
        TerminateReconnectThread();
    }
    const bool bSync = ulTimeout == kForever || ulReconnectTime == kForever;
    /* A thread that has finished is reclaimed; one still running refuses a second connect, also
       one a Disconnect left behind that still holds the communication object. That is looked
       at under the connect semaphore, which such a Disconnect holds while it leaves the object
       to the thread: an orphaned object is never taken up. */
    ReclaimEndedReconnectThread();
    if (!bSync && HasReconnectThread())
        return kResultRunning;

    if (EnterConnect() != RESULT_OK)
        return RESULT_FAILED;
    if (__atomic_load_n(&m_bComOrphaned, __ATOMIC_ACQUIRE)) {
        LeaveConnectLast();
        return kResultRunning;
    }
    m_bFirstConnectDone = 1;
    if (!bConnectOnly)
        m_bLoadSymbols = bLoadSymbols;
    if (m_pplccom != nullptr && m_bConnected)
        Disconnect();
    if (m_pplccom == nullptr) {
        const ItfType it = itConfigured;
        PFPLCCOMCREATOR pfCreate = PLCHGetComCreator(it);
        if (it < kKinds && kInterfaceUsed[it] != nullptr)
            AddLogEntry(LOG_INFO, ERR_OK, "%s", kInterfaceUsed[it]);
        CPLCComBase *pCom = nullptr;
        if (pfCreate != nullptr) {
            /* Made from copies of the records, outside the configuration lock, which every log
               line takes: making it may load drivers, wait for another handler's driver load
               and set up TLS. The logger's change lock is held instead, so the logger it is
               given stays until the object is published, and a change after that reaches it. */
            std::lock_guard<std::mutex> logFile(m_logFileLock);
            PlcConfig config;
            PlcDeviceDesc device;
            bool bConfig = false;
            bool bDevice = false;
            RTS_HANDLE hLogger = RTS_INVALID_HANDLE;
            {
                std::lock_guard<std::recursive_mutex> lock(m_configLock);
                bConfig = m_pPlcConfig != nullptr && UtlCopyPlcConfig(&config, m_pPlcConfig) != 0;
                bDevice = m_pDeviceDesc != nullptr && UtlCopyPlcDeviceDesc(&device, m_pDeviceDesc) != 0;
                hLogger = m_hLogger;
            }
            pCom = pfCreate(bConfig ? &config : nullptr, bDevice ? &device : nullptr, hLogger, this);
            UtlDeletePlcDeviceDesc(&device);
            if (pCom != nullptr) {
                /* Set under the owner semaphore, as it is read under it (the logger, the times). */
                SysSemEnter(m_hsemComOwner);
                m_pplccom = pCom;
                SysSemLeave(m_hsemComOwner);
            }
        }
        if (pCom == nullptr) {
            LeaveConnectLast();
            return kResultNoClass;
        }
    }
    const PLCCOMSTATUS status = m_pplccom->GetStatus();
    if (status != PLCCOMSTATUS_OK) {
        switch (status) {
        case PLCCOMSTATUS_NOT_SUPPORTED:
            AddLogEntry(LOG_ERROR, 1, "CDIVAdizore::Connect(): Init of PLCCOM object failed with status "
                                      "PLCCOMSTATUS_NOT_SUPPORTED");
            break;
        case PLCCOMSTATUS_NO_DLL_FOUND:
            AddLogEntry(LOG_ERROR, 1, "CDIVAdizore::Connect(): Init of PLCCOM object failed with status "
                                      "PLCCOMSTATUS_NO_DLL_FOUND");
            break;
        case PLCCOMSTATUS_NO_ENCRYPTION_POSSIBLE:
            AddLogEntry(LOG_ERROR, 1, "CDIVAdizore::Connect(): Init of PLCCOM object failed with status "
                                      "PLCCOMSTATUS_NO_ENCRYPTION_POSSIBLE");
            break;
        default:
            AddLogEntry(LOG_ERROR, 1, "CDIVAdizore::Connect(): Init of PLCCOM object failed with status %d",
                        static_cast<int>(status));
            break;
        }
        LeaveConnectLast();
        return kResultComStatus;
    }
    if (pStateChangedCallback != nullptr || GetStateChangedCallback() == nullptr)
        SetStateChangedCallback(pStateChangedCallback);
    /* One connect at a time (DIVAdizore.h): the state is set up, and a synchronous cycle run,
       under the cycle lock, after a cycle of the reconnect thread in progress. The caller's
       online access is let go of while it waits: that cycle needs it. */
    const int32_t iHeld = LeaveOnlineAccessFully();
    SysSemEnter(m_hsemConnectCycle);
    for (int32_t i = 0; i < iHeld; i++)
        EnterOnlineAccess(kForever);
    /* The cycle waited for may have connected: that connection stays. */
    const DIVADIZORE_STATE before = GetState();
    const bool bConnectedBefore = before == STATE_RUNNING || (bConnectOnly && before == STATE_PLC_CONNECTED);
    if (!bConnectedBefore)
        InitState();

    if (bSync && !bConnectedBefore) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: Connect: try a synchronous connect...");
        m_bLoadSymbolsOffline = 0;
        Reconnect();
    }
    SysSemLeave(m_hsemConnectCycle);
    if (!bSync && !bConnectedBefore) {
        uint32_t ulWaitTime = ulConfiguredWait;
        const bool bWaitForFirstConnect = ulTimeout != kAsyncConfigured;
        if (ulTimeout != 0 && ulTimeout != kAsyncConfigured)
            ulWaitTime = ulTimeout;
        m_bLoadSymbolsOffline = m_bLoadSymbols;
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: StartWaitConnect: ulWaitTime = %ld ms, bWaitForFirstConnect = %d",
                    static_cast<long>(static_cast<int32_t>(ulWaitTime)), bWaitForFirstConnect ? 1 : 0);
        const uint32_t ulStart = SysTimeGetMs();
        StartReconnectThread();
        for (;;) {
            const DIVADIZORE_STATE state = GetState();
            if (state == STATE_RUNNING || state == STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED)
                break;
            const int32_t iCycle = __atomic_load_n(&m_iReconnect, __ATOMIC_ACQUIRE);
            if (!((iCycle == 1 && bWaitForFirstConnect) || ulWaitTime == kForever ||
                  SysTimeGetMs() - ulStart < ulWaitTime))
                break;
            if (bConnectOnly && iCycle != 1)
                break;
            if (state == STATE_NO_SYMBOLS || state == STATE_DISCONNECT || state == STATE_TERMINATE)
                break;
            PollSleep(100);
        }
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: EndWaitConnect: ulDuration = %ld ms",
                    static_cast<long>(SysTimeGetMs() - ulStart));
    }

    const DIVADIZORE_STATE state = GetState();
    if (state == STATE_RUNNING || (bConnectOnly && state == STATE_PLC_CONNECTED)) {
        m_bConnected = 1;
        lResult = RESULT_OK;
    } else if (state == STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED) {
        lResult = kResultOffline;
    } else {
        lResult = GetLastError();
        /* A synchronous cycle that a Disconnect or the handler's end overtook failed at no step
           and stored no error: it did not connect all the same. */
        if (bSync && lResult == RESULT_OK)
            lResult = kResultChannel;
    }
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-Connect(lResult=%ld)", lResult);
    LeaveConnectLast();
    return lResult;
}

/* Counted like a worker's last leave of the owner semaphore (ThreadEnds): an Exit waiting for
   the semaphore deletes the handler once it has it. */
void CDIVAdizore::LeaveConnectLast()
{
    __atomic_add_fetch(&m_nThreadsEnding, 1, __ATOMIC_ACQ_REL);
    SysSemLeave(m_hsemConnect);
    __atomic_sub_fetch(&m_nThreadsEnding, 1, __ATOMIC_RELEASE);
}

long CDIVAdizore::ConnectPlc()
{
    const DIVADIZORE_STATE state = GetState();
    if (state == STATE_RUNNING || (__atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE) && state == STATE_PLC_CONNECTED))
        return RESULT_OK;
    if (m_pplccom == nullptr)
        return kResultChannel;
    EnterOnlineAccess(kForever);
    CredentialBuffers credentials;
    long lOpen = m_pplccom->Open();
    ItfType it = IT_INVALID;
    bool bLogin = false;
    std::string project;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        it = m_pPlcConfig != nullptr ? m_pPlcConfig->it : IT_INVALID;
        bLogin = m_pPlcConfig != nullptr && m_pPlcConfig->bLogin;
        if (m_pPlcConfig != nullptr && m_pPlcConfig->pszProjectName != nullptr)
            project = m_pPlcConfig->pszProjectName;
    }
    CPLCComGateway *pGateway = it == IT_GATEWAY ? dynamic_cast<CPLCComGateway *>(GetPlcComObject()) : nullptr;
    if (pGateway != nullptr) {
        BackupGWPwd();
        while (lOpen == -548) {
            AddLogEntry(LOG_DEBUG, ERR_OK, "ConnectPlc(): m_pplccom->Open(): wrong GW pwd");
            credentials.Wipe();
            if (RequestCredentialsCallback(this, REQ_CREDENTIALS_V2_GW_PWD, credentials.m_szUser, kCredentialSize,
                                           credentials.m_szPassword, kCredentialSize) != 0)
                break;
            SetGWPwd(credentials.m_szPassword, kCredentialSize);
            pGateway->SetGWPwd(credentials.m_szPassword);
            m_pplccom->Close();
            lOpen = m_pplccom->Open();
        }
    }
    if (lOpen != 0) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "ConnectPlc(): m_pplccom->Open() returned %d", static_cast<int>(lOpen));
        SetLastError(kResultChannel);
        LeaveOnlineAccess();
        return kResultChannel;
    }
    AddLogEntry(LOG_DEBUG, ERR_OK, it == IT_GATEWAY ? "ConnectPlc(): m_pplccom->Open(): Successful, correct GW pwd"
                                                    : "ConnectPlc(): m_pplccom->Open(): Successful");
    long lResult = RESULT_OK;
    if (!__atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE) && bLogin) {
        if (m_pplccom->CreateSession(m_pszClientName, m_pszClientVendorName, m_pszClientVersion, m_usClientSpecific) ==
            0) {
            long lLogin = m_pplccom->Login();
            m_pplccom->BackupDeviceCredentials();
            while (lLogin == -548 || lLogin == -550) {
                AddLogEntry(LOG_DEBUG, ERR_OK, "ConnectPlc(): m_pplccom->Login(): wrong credentials");
                const RequestCredentialsType type = it == IT_ARTI || it == IT_GATEWAY ? REQ_CREDENTIALS_V2_PLC_PWD
                                                                                      : REQ_CREDENTIALS_V3_PLC_USR_PWD;
                credentials.Wipe();
                if (RequestCredentialsCallback(this, type, credentials.m_szUser, kCredentialSize,
                                               credentials.m_szPassword, kCredentialSize) != 0)
                    break;
                m_pplccom->SetDeviceCredentials(credentials.m_szUser, kCredentialSize, credentials.m_szPassword,
                                                kCredentialSize);
                lLogin = m_pplccom->Login();
            }
            if (lLogin != 0)
                AddLogEntry(LOG_DEBUG, ERR_OK, "ConnectPlc(): m_pplccom->Login() returned %d", static_cast<int>(lLogin));
            else
                AddLogEntry(LOG_DEBUG, ERR_OK, "ConnectPlc(): m_pplccom->Login(): correct credentials");
            lResult = MapLoginResult(lLogin);
            if (lResult != RESULT_OK) {
                m_pplccom->Close();
                SetLastError(lResult);
                LeaveOnlineAccess();
                return lResult;
            }
            m_bLogout = 1;
        }
        if (!project.empty()) {
            m_pplccom->LinkToProject(project.c_str());
        } else {
            char *pszProject = new (std::nothrow) char[kProjectNameLength + 1]();
            if (pszProject != nullptr && m_pplccom->GetPlcProjectName(pszProject, kProjectNameLength) != 0) {
                delete[] pszProject;
                pszProject = nullptr;
            }
            std::lock_guard<std::recursive_mutex> lock(m_configLock);
            if (m_pPlcConfig != nullptr) {
                delete[] m_pPlcConfig->pszProjectName;
                m_pPlcConfig->pszProjectName = pszProject;
            } else {
                delete[] pszProject;
            }
        }
    }
    SetLastError(lResult);
    LeaveOnlineAccess();
    return lResult;
}

long CDIVAdizore::Disconnect()
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->Disconnect()");
    /* A caller holding lists' variable accesses lets go of them before it waits for anything:
       a delete or a reactivation of such a list waits for its access holding what this needs.
       Its lists lose their values here in any case. */
    const HeldVarAccesses held = CycLetGoOfVarAccesses();
    SetState(STATE_DISCONNECT);
    /* A transfer under way (a caller's upload, the symbol load of a connect) holds what this
       waits for, for as long as the controller keeps it going: it ends at its next round. The
       object goes with this Disconnect, or with its last worker, still cancelled. */
    SysSemEnter(m_hsemComOwner);
    CPLCComBase *const pCancelled = m_pplccom;
    if (pCancelled != nullptr)
        pCancelled->CancelTransfers();
    SysSemLeave(m_hsemComOwner);
    if (EnterConnect() != RESULT_OK) {
        SysSemEnter(m_hsemComOwner);
        if (pCancelled != nullptr && m_pplccom == pCancelled)
            pCancelled->ResumeTransfers();
        SysSemLeave(m_hsemComOwner);
        CycTakeVarAccessesAgain(held);
        return RESULT_FAILED;
    }
    SetState(STATE_DISCONNECT);
    long lResult = RESULT_FAILED;
    if (m_pplccom != nullptr) {
        AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: Disconnect");
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: State=STATE_DISCONNECT");
        m_bConnected = 0;
        /* A caller holding the online access lets go of it while the threads end: they may
           wait for it. */
        const int32_t iHeld = LeaveOnlineAccessFully();
        DeleteAsyncMgrThread();
        FlushAsyncList();
        const long lTerminate = TerminateReconnectThread();
        DeleteKeepAliveThread();
        for (int32_t i = 0; i < iHeld; i++)
            EnterOnlineAccess(kForever);
        if (lTerminate == RESULT_OK)
            DisconnectPlc(1);
        __atomic_store_n(&m_bKeepAliveActive, 0, __ATOMIC_RELEASE);
        DeleteComObject();
        SetStateChangedCallback(nullptr);
        lResult = lTerminate == RESULT_OK ? RESULT_OK : kResultRefused;
    }
    SysSemLeave(m_hsemConnect);
    CycTakeVarAccessesAgain(held);
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-Disconnect(lResult=%ld)", lResult);
    return lResult;
}

/* A thread still running may be inside the object: then its last user deletes it. */
void CDIVAdizore::DeleteComObject()
{
    SysSemEnter(m_hsemComOwner);
    const bool bWorkers = __atomic_load_n(&m_bReconnectRunning, __ATOMIC_ACQUIRE) ||
                          __atomic_load_n(&m_bKeepAliveRunning, __ATOMIC_ACQUIRE);
    if (bWorkers)
        __atomic_store_n(&m_bComOrphaned, 1, __ATOMIC_RELEASE);
    SysSemLeave(m_hsemComOwner);
    if (bWorkers)
        return;
    /* No worker starts meanwhile (the state is STATE_DISCONNECT or STATE_TERMINATE), and the
       client's users of the object hold the online access: none is inside it when it goes. */
    EnterOnlineAccess(kForever);
    DestroyComObject();
    LeaveOnlineAccess();
}

/* The caller holds the online access. */
void CDIVAdizore::DestroyComObject()
{
    SyncForgetComLists();
    SysSemEnter(m_hsemComOwner);
    delete m_pplccom;
    m_pplccom = nullptr;
    SysSemLeave(m_hsemComOwner);
}

long CDIVAdizore::DisconnectPlc(int bShutdown)
{
    DeleteKeepAliveThread();
    EnterOnlineAccess(kForever);
    CycEnterListAccess();
    CycDeleteVarListTable(bShutdown);
    CycLeaveListAccess();
    /* The update threads are waited for without the online access: one blocked on it must get
       it to see its exit request. No new list starts meanwhile, as the state is no longer
       STATE_RUNNING. */
    SetState(STATE_PLC_NOT_CONNECTED);
    const int32_t iHeld = LeaveOnlineAccessFully();
    ExitAllUpdateThreads(1);
    for (int32_t i = 0; i < iHeld; i++)
        EnterOnlineAccess(kForever);
    if (m_bLogout && m_pplccom != nullptr) {
        m_pplccom->Logout();
        m_bLogout = 0;
    }
    SetState(STATE_PLC_NOT_CONNECTED);
    long lResult = RESULT_OK;
    if (m_pplccom != nullptr) {
        m_pplccom->RestoreDeviceCredentialsIfBackedUp();
        RestoreGWPwdIfBackedUp();
        DeleteSymbols();
        if (m_pplccom->Close() != 0)
            lResult = RESULT_FAILED;
    }
    LeaveOnlineAccess();
    return lResult;
}

long CDIVAdizore::SetClientInformation(const char *pszClientName, const char *pszClientVendorName,
                                       const char *pszClientVersion, uint16_t usClientSpecific)
{
    if (RefusedUnderVarAccess("SetClientInformation", false) || EnterConnect() != RESULT_OK)
        return RESULT_FAILED;
    long lResult = RESULT_FAILED;
    if (!m_bFirstConnectDone) {
        delete[] m_pszClientName;
        delete[] m_pszClientVendorName;
        delete[] m_pszClientVersion;
        m_usClientSpecific = usClientSpecific;
        m_pszClientName = UtlStrDup(pszClientName);
        m_pszClientVendorName = UtlStrDup(pszClientVendorName);
        m_pszClientVersion = UtlStrDup(pszClientVersion);
        lResult = RESULT_OK;
    }
    SysSemLeave(m_hsemConnect);
    return lResult;
}

/* ---- online access ---- */

long CDIVAdizore::EnterOnlineAccess(uint32_t ulTimeout)
{
    if (RTS_HANDLE_IS_BAD(m_hsemOnlineAccess)) {
        AddLogEntry(LOG_ERROR, ERR_OK, "m_hsemOnlineAccess == RTS_INVALID_HANDLE, m_hsemOnlineAccess not entered");
        return RESULT_FAILED;
    }
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->EnterOnlineAccess()");
    if (ulTimeout == kForever) {
        SysSemEnter(m_hsemOnlineAccess);
        NoteOnlineEntered();
        AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "m_psemOnlineAccess->Enter()");
        AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-EnterOnlineAccess()");
        return RESULT_OK;
    }
    const uint32_t ulStart = SysTimeGetMs();
    for (;;) {
        if (SysTimeGetMs() - ulStart >= ulTimeout) {
            AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "m_psemOnlineAccess->Try() Timeout!!");
            AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-EnterOnlineAccess()");
            return kResultTimeout;
        }
        if (SysSemTry(m_hsemOnlineAccess) == ERR_OK) {
            NoteOnlineEntered();
            AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "m_psemOnlineAccess->Try()");
            AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-EnterOnlineAccess()");
            return RESULT_OK;
        }
        PollSleep(std::min<uint32_t>(200, ulTimeout - (SysTimeGetMs() - ulStart)));
    }
}

/* Called with the lock just taken. */
void CDIVAdizore::NoteOnlineEntered()
{
    const RTS_HANDLE hThread = CurrentThread();
    if (__atomic_load_n(&m_hOnlineOwner, __ATOMIC_ACQUIRE) == hThread) {
        m_iOnlineDepth++;
    } else {
        __atomic_store_n(&m_hOnlineOwner, hThread, __ATOMIC_RELEASE);
        m_iOnlineDepth = 1;
    }
}

int32_t CDIVAdizore::LeaveOnlineAccessFully()
{
    int32_t iHeld = 0;
    if (__atomic_load_n(&m_hOnlineOwner, __ATOMIC_ACQUIRE) == CurrentThread()) {
        iHeld = m_iOnlineDepth;
        for (int32_t i = 0; i < iHeld; i++)
            LeaveOnlineAccess();
    }
    return iHeld;
}

long CDIVAdizore::LeaveOnlineAccess()
{
    if (RTS_HANDLE_IS_BAD(m_hsemOnlineAccess)) {
        AddLogEntry(LOG_ERROR, ERR_OK, "m_hsemOnlineAccess == RTS_INVALID_HANDLE, m_hsemOnlineAccess not left");
        return RESULT_OK;
    }
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->LeaveOnlineAccess()");
    /* Only the holder's own leave counts; the lock is still held here. */
    if (__atomic_load_n(&m_hOnlineOwner, __ATOMIC_ACQUIRE) == CurrentThread() && --m_iOnlineDepth == 0)
        __atomic_store_n(&m_hOnlineOwner, RTS_INVALID_HANDLE, __ATOMIC_RELEASE);
    SysSemLeave(m_hsemOnlineAccess);
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "m_psemOnlineAccess->Leave()");
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-LeaveOnlineAccess()");
    return RESULT_OK;
}

long CDIVAdizore::EnterOnlineAccessWithStateCheck(int bConnectOnly)
{
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: ->EnterOnlineAccessWithStateCheck()");
    const DIVADIZORE_STATE required = bConnectOnly ? STATE_PLC_CONNECTED : STATE_RUNNING;
    if (GetState() != required) {
        AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK,
                    bConnectOnly ? "CDIVAdizore: <-EnterOnlineAccessWithStateCheck() not in state "
                                   "STATE_PLC_CONNECTED (PreCheck for ConnectOnly)"
                                 : "CDIVAdizore: <-EnterOnlineAccessWithStateCheck() not in state STATE_RUNNING "
                                   "(PreCheck)");
        return kResultChannel;
    }
    if (RefusedUnderVarAccess("EnterOnlineAccessWithStateCheck()", true))
        return kResultTimeout;
    if (EnterOnlineAccess(kForever) != RESULT_OK) {
        AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK,
                    "CDIVAdizore: <-EnterOnlineAccessWithStateCheck() returns with result RESULT_FAILED");
        return RESULT_FAILED;
    }
    if (GetState() != required) {
        LeaveOnlineAccess();
        AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK,
                    bConnectOnly ? "CDIVAdizore: <-EnterOnlineAccessWithStateCheck() not in state "
                                   "STATE_PLC_CONNECTED (ValidationCheck for ConnectOnly)"
                                 : "CDIVAdizore: <-EnterOnlineAccessWithStateCheck() not in state STATE_RUNNING "
                                   "(ValidationCheck)");
        return kResultChannel;
    }
    AddLogEntry(DIVADIZORE_LOG_ONLINE_ACCESS, ERR_OK, "CDIVAdizore: <-EnterOnlineAccessWithStateCheck()");
    return RESULT_OK;
}

long CDIVAdizore::HandleOnlineResult(long lResult)
{
    if (IsHarmless(lResult))
        return lResult;
    switch (lResult) {
    case -513:
    case -515:
        SetState(STATE_NO_SYMBOLS);
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: no project or symbols changed");
        break;
    case -516:
        SetState(STATE_PLC_NOT_CONNECTED);
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Remote Gateway was asked to shutdown (by Windows shutdown), "
                                       "log out and close channel");
        break;
    case -548:
        SetLastError(kResultUserRights);
        SetState(STATE_PLC_CONNECT_ERROR);
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Access error, missing user rights for requested operation");
        break;
    case -550:
        SetLastError(kResultNoUserManagement);
        SetState(STATE_PLC_CONNECT_ERROR);
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: A login was done with a user name, but no user management "
                                       "is active.");
        break;
    default:
        m_bLogout = 0;
        SetState(STATE_PLC_NOT_CONNECTED);
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Communication error occurred");
        break;
    }
    return lResult;
}

long CDIVAdizore::HandleOnlineErrorResult(long lResult)
{
    if (IsHarmless(lResult))
        return lResult;
    bool bDenied = true;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        bDenied = m_pPlcConfig == nullptr || m_pPlcConfig->ulReconnectTime == kForever;
    }
    if (bDenied) {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Start ReconnectThread denied by configuration");
    } else {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Start reconnect");
        StartReconnectThread();
    }
    return lResult;
}

/* ---- callbacks handed to communication objects ---- */

namespace {

/* One scan's reports. pHandler is null once the handler let go; the entry stays while a report
   of it is under way, counted or forgotten. */
struct ScanReports
{
    uintptr_t ulToken;
    CDIVAdizore *pHandler;
    CDIVAdizoreCallback *pCallback;
    int nUnderWay;
    /* The handle ended with a report in its callback object: the report deletes it. */
    bool bDeleteCallback;
    /* Reports in the client's callback when their task was given up for killed: counted no
       more, but one may still return (the task did not die). */
    int nForgotten;
};

std::mutex s_scanLock;
std::vector<ScanReports> s_scans;
uintptr_t s_ulLastScanToken = 0;
int s_nReportsInClient = 0;
bool s_bReportsClosed = false;
bool s_bReportsOrphaned = false;
/* Which count a report is in: a report counted before the last orphaning is a forgotten one. */
uint64_t s_ulReportsEpoch = 0;
int s_nForgotten = 0;

int Outstanding(const ScanReports &scan)
{
    return scan.nUnderWay + scan.nForgotten;
}

ScanReports *ScanOfToken(uintptr_t ulToken)
{
    for (ScanReports &scan : s_scans)
        if (scan.ulToken == ulToken)
            return &scan;
    return nullptr;
}

ScanReports *ScanOfHandler(CDIVAdizore *pHandler)
{
    for (ScanReports &scan : s_scans)
        if (scan.pHandler == pHandler)
            return &scan;
    return nullptr;
}

void EraseScan(const ScanReports *pScan)
{
    s_scans.erase(s_scans.begin() + (pScan - s_scans.data()));
}

} // namespace

uintptr_t PLCHScanBegin(CDIVAdizore *pHandler, CDIVAdizoreCallback *pCallback)
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    ScanReports *pOld = ScanOfHandler(pHandler);
    if (pOld != nullptr) {
        if (Outstanding(*pOld) != 0)
            return 0;  // the last scan's final report has not returned yet
        EraseScan(pOld);
    }
    try {
        s_scans.push_back({++s_ulLastScanToken, pHandler, pCallback, 0, false, 0});
    } catch (...) {
        return 0;
    }
    return s_ulLastScanToken;
}

int PLCHScanReportsUnderWay(CDIVAdizore *pHandler)
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    const ScanReports *pScan = ScanOfHandler(pHandler);
    return pScan != nullptr ? Outstanding(*pScan) : 0;
}

bool PLCHScanLetGo(CDIVAdizore *pHandler, CDIVAdizoreCallback **ppRunning)
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    __atomic_store_n(ppRunning, nullptr, __ATOMIC_RELEASE);
    ScanReports *pScan = ScanOfHandler(pHandler);
    if (pScan == nullptr)
        return false;
    if (Outstanding(*pScan) == 0) {
        EraseScan(pScan);
        return false;
    }
    pScan->pHandler = nullptr;
    return true;
}

void PLCHScanReleaseCallback(CDIVAdizoreCallback *pCallback)
{
    {
        std::lock_guard<std::mutex> lock(s_scanLock);
        for (ScanReports &scan : s_scans) {
            if (scan.pHandler == nullptr && scan.pCallback == pCallback) {
                scan.bDeleteCallback = true;
                return;
            }
        }
    }
    delete pCallback;
}

int PLCHScanReportsInClient()
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    return s_nReportsInClient;
}

void PLCHScanReportsClose(bool bClosed)
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    s_bReportsClosed = bClosed;
}

/* The reports in a client's callback are forgotten, not the count of those that come later: a
   forgotten one that returns after all (its task did not die) counts nothing down, and with the
   last of them back the scan objects may go again. */
void PLCHScanReportsOrphaned()
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    s_ulReportsEpoch++;
    for (ScanReports &scan : s_scans) {
        scan.nForgotten += scan.nUnderWay;
        s_nForgotten += scan.nUnderWay;
        scan.nUnderWay = 0;
    }
    s_nReportsInClient = 0;
    s_bReportsOrphaned = s_nForgotten != 0;
}

bool PLCHScanObjectsMayGo()
{
    std::lock_guard<std::mutex> lock(s_scanLock);
    return !s_bReportsOrphaned;
}

/* The user data is the scan's token: a report of a scan whose handler went, or whose address a
   new handler took, finds nobody. */
void CDIVAdizore::PlcFoundCallback(RTS_UINTPTR ulUserData, NodeInfoTag2 *pNodeInfo2)
{
    if (pNodeInfo2 == nullptr)
        return;
    CDIVAdizore *pHandler = nullptr;
    CDIVAdizoreCallback *pCallback = nullptr;
    uint64_t ulEpoch = 0;
    {
        std::lock_guard<std::mutex> lock(s_scanLock);
        ScanReports *pScan = ScanOfToken(ulUserData);
        if (pScan == nullptr || pScan->pHandler == nullptr || s_bReportsClosed)
            return;
        pHandler = pScan->pHandler;
        pCallback = __atomic_load_n(&pHandler->m_pPlcFoundCallback, __ATOMIC_ACQUIRE);
        if (pCallback == nullptr)
            return;
        pScan->nUnderWay++;
        s_nReportsInClient++;
        ulEpoch = s_ulReportsEpoch;
    }
    if (pNodeInfo2->lResult == -522)
        pNodeInfo2->lResult = kResultTimeout;
    else if (pNodeInfo2->lResult != 0)
        pNodeInfo2->lResult = RESULT_FAILED;
    CallbackAddInfoTag info{};
    info.ulType = CALLBACK_PLC_FOUND;
    info.AddInf.pNodeInfo2 = pNodeInfo2;
    pCallback->Notify(pHandler, info);
    CDIVAdizoreCallback *pDelete = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_scanLock);
        ScanReports *pScan = ScanOfToken(ulUserData);
        if (pScan == nullptr)
            return;
        if (ulEpoch != s_ulReportsEpoch) {
            /* Forgotten while in the callback. */
            pScan->nForgotten--;
            if (--s_nForgotten == 0)
                s_bReportsOrphaned = false;
        } else {
            s_nReportsInClient--;
            pScan->nUnderWay--;
        }
        if (pScan->pHandler != nullptr) {
            /* The scanning object is still inside this call: the scan deletes it after the
               final report has returned. */
            if (pNodeInfo2->bComplete)
                __atomic_store_n(&pHandler->m_pPlcFoundCallback, nullptr, __ATOMIC_RELEASE);
        } else if (Outstanding(*pScan) == 0) {
            /* Its handler went while the report was in the client's callback. */
            if (pScan->bDeleteCallback)
                pDelete = pScan->pCallback;
            EraseScan(pScan);
        }
    }
    delete pDelete;
}

long CDIVAdizore::VerifyCallback(void *pUserData, const char *pszBase64PlcCert, uint32_t ulBase64PlcCertSize,
                                 long lVerifyResult)
{
    CDIVAdizore *pHandler = static_cast<CDIVAdizore *>(pUserData);
    CDIVAdizoreCallback *pCallback = pHandler != nullptr ? pHandler->GetStateChangedCallback() : nullptr;
    if (pCallback == nullptr)
        return lVerifyResult;
    return pCallback->VerifyPlcCertificate(pHandler, pszBase64PlcCert, ulBase64PlcCertSize,
                                                                   lVerifyResult);
}

long CDIVAdizore::RequestCredentialsCallback(void *pUserData, RequestCredentialsType requestCredentialsType,
                                             char *pUserName, uint32_t userNameBufSize, char *pPassword,
                                             uint32_t passwordBufSize)
{
    CDIVAdizore *pHandler = static_cast<CDIVAdizore *>(pUserData);
    CDIVAdizoreCallback *pCallback = pHandler != nullptr ? pHandler->GetStateChangedCallback() : nullptr;
    if (pCallback == nullptr)
        return kResultNoCredentials;
    return pCallback->RequestCredentials(pHandler, requestCredentialsType, pUserName,
                                                                 userNameBufSize, pPassword, passwordBufSize);
}

long CDIVAdizore::VerifyCallback3(void *pUserData, const char *pszCert, unsigned long ulCertSize, long lVerifyResult)
{
    return VerifyCallback(pUserData, pszCert, static_cast<uint32_t>(ulCertSize), lVerifyResult);
}

long CDIVAdizore::RequestCredentialsCallback3(void *pUserData, RequestCredentialsType type, char *pszUser,
                                              unsigned long ulUserSize, char *pszPassword,
                                              unsigned long ulPasswordSize)
{
    return RequestCredentialsCallback(pUserData, type, pszUser, static_cast<uint32_t>(ulUserSize), pszPassword,
                                      static_cast<uint32_t>(ulPasswordSize));
}

/* ---- the connect cycle ---- */

long CDIVAdizore::Reconnect()
{
    const int iCycle = static_cast<int>(__atomic_load_n(&m_iReconnect, __ATOMIC_ACQUIRE));
    if (GetState() == STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED)
        DisconnectPlc(1);
    if (GetState() == STATE_PLC_NOT_CONNECTED) {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_PLC_NOT_CONNECTED: tries to open channel...",
                    iCycle);
        const long lConnect = ConnectPlc();
        if (lConnect != RESULT_OK) {
            if (m_bLoadSymbolsOffline && LoadSymbolsOffline() == RESULT_OK) {
                m_bLoadSymbolsOffline = 0;
                AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Reconnect[%d]: FAILED! Symbols were loaded offline",
                            iCycle);
                SetState(STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED);
                return RESULT_OK;
            }
            AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Reconnect[%d]: FAILED!", iCycle);
            SetLastError(lConnect);
            SetState(STATE_PLC_CONNECT_ERROR);
            DisconnectPlc(0);
            if (GetLastError() == kResultUserRights || GetLastError() == kResultNoUserManagement)
                SetState(STATE_PLC_CONFIG_ERROR);
            return RESULT_FAILED;
        }
        SetState(STATE_PLC_CONNECTED);
        if (!m_bLoadSymbols) {
            const long lCheck = __atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE) ? 0 : m_pplccom->CheckConnectResult();
            if (lCheck == 0) {
                SetLastError(RESULT_OK);
                if (__atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE)) {
                    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_PLC_CONNECTED: Connect only",
                                iCycle);
                } else {
                    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_RUNNING: No load of symbols",
                                iCycle);
                    SetState(STATE_RUNNING);
                    /* A Disconnect meanwhile refuses the state: no thread starts then. */
                    if (GetState() == STATE_RUNNING)
                        CreateKeepAliveThread();
                }
                return RESULT_OK;
            }
            if (lCheck == -526) {
                AddLogEntry(LOG_ERROR, ERR_OK,
                            "CDIVAdizore: Reconnect[%d]: FAILED! CheckConnectResult returned PLCCOM_DUPLICATE_PLC_NAME",
                            iCycle);
                SetLastError(kResultDuplicateName);
            } else {
                AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Reconnect[%d]: FAILED! CheckConnectResult returned %d",
                            iCycle, static_cast<int>(lCheck));
                SetLastError(RESULT_FAILED);
            }
            SetState(STATE_PLC_CONNECT_ERROR);
            DisconnectPlc(0);
            return RESULT_FAILED;
        }
    }
    const DIVADIZORE_STATE state = GetState();
    if (!((state == STATE_PLC_CONNECTED || state == STATE_NO_SYMBOLS) && !__atomic_load_n(&m_bConnectOnly, __ATOMIC_ACQUIRE)))
        return RESULT_OK;
    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_PLC_CONNECTED: tries to load symbols...", iCycle);
    if (!m_bLoadSymbols) {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_RUNNING: No load of symbols", iCycle);
        SetLastError(RESULT_OK);
        SetState(STATE_RUNNING);
        if (GetState() == STATE_RUNNING)
            CreateKeepAliveThread();
        return RESULT_OK;
    }
    CycDeleteVarListTable(0);
    const long lLoad = LoadSymbols();
    if (lLoad == kResultRefused) {
        AddLogEntry(LOG_ERROR, ERR_OK,
                    "CDIVAdizore: Reconnect[%d]: STATE_PLC_NOT_CONNECTED: LoadSymbols() FAILED with COMM_FATAL, "
                    "delete symbols, close the channel",
                    iCycle);
        SetLastError(kResultChannel);
        DisconnectPlc(1);
        return RESULT_FAILED;
    }
    if (lLoad != RESULT_OK) {
        AddLogEntry(LOG_ERROR, ERR_OK,
                    "CDIVAdizore: Reconnect[%d]: STATE_NO_SYMBOLS: LoadSymbols() FAILED, delete symbols", iCycle);
        SetLastError(kResultSymbols);
        SetState(STATE_NO_SYMBOLS);
        DeleteSymbols();
        return RESULT_FAILED;
    }
    SetState(STATE_SYMBOLS_LOADED);
    AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_SYMBOLS_LOADED: try to check ProjectID...",
                iCycle);
    EnterOnlineAccess(kForever);
    const long lIds = m_pplccom->CheckProjectIds();
    LeaveOnlineAccess();
    if (lIds == -301) {
        AddLogEntry(LOG_ERROR, ERR_OK,
                    "CDIVAdizore: Reconnect[%d]: STATE_PLC_NOT_CONNECTED: CheckProjectIds() FAILED with COMM_FATAL, "
                    "delete symbols, closes the channel",
                    iCycle);
        SetLastError(kResultChannel);
        DisconnectPlc(1);
        return RESULT_FAILED;
    }
    if (lIds != 0) {
        AddLogEntry(LOG_ERROR, ERR_OK,
                    "CDIVAdizore: Reconnect[%d]: STATE_NO_SYMBOLS: CheckProjectIds() FAILED (no symbols or not "
                    "uptodate), delete symbols",
                    iCycle);
        SetLastError(kResultSymbols);
        SetState(STATE_NO_SYMBOLS);
        DeleteSymbols();
        return RESULT_FAILED;
    }
    const long lCheck = m_pplccom->CheckConnectResult();
    if (lCheck == 0) {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: STATE_RUNNING", iCycle);
        SetLastError(RESULT_OK);
        SetState(STATE_RUNNING);
        if (GetState() == STATE_RUNNING) {
            CreateKeepAliveThread();
            CycReactivateInactiveVarLists();
        }
        return RESULT_OK;
    }
    if (lCheck == -526) {
        AddLogEntry(LOG_ERROR, ERR_OK,
                    "CDIVAdizore: Reconnect[%d]: FAILED! CheckConnectResult returned PLCCOM_DUPLICATE_PLC_NAME", iCycle);
        DisconnectPlc(1);
        SetLastError(kResultDuplicateName);
    } else {
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: Reconnect[%d]: FAILED! CheckConnectResult returned %d", iCycle,
                    static_cast<int>(lCheck));
        DisconnectPlc(1);
        SetLastError(kResultChannel);
    }
    return RESULT_FAILED;
}

/* ---- symbols ---- */

long CDIVAdizore::LoadSymbols()
{
    EnterOnlineAccess(kForever);
    long lResult = kResultSymbols;
    if (m_pplccom != nullptr) {
        m_pplccom->DeleteSymbols();
        const long r = m_pplccom->LoadSymbols();
        if (r == -102 || r == -301) {
            lResult = kResultRefused;
        } else if (r == 0) {
            uint32_t ulSymbols = 0;
            m_pplccom->GetSymbols(nullptr, &ulSymbols);
            AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: %ld symbols available", static_cast<long>(ulSymbols));
            __atomic_store_n(&m_bSymbolsLoaded, 1, __ATOMIC_RELEASE);
            lResult = RESULT_OK;
        }
    }
    LeaveOnlineAccess();
    return lResult;
}

long CDIVAdizore::LoadSymbolsOffline()
{
    EnterOnlineAccess(kForever);
    long lResult = kResultSymbols;
    if (m_pplccom != nullptr && m_pplccom->LoadSymbolsOffline() == 0) {
        __atomic_store_n(&m_bSymbolsLoaded, 1, __ATOMIC_RELEASE);
        lResult = RESULT_OK;
    }
    LeaveOnlineAccess();
    return lResult;
}

long CDIVAdizore::DeleteSymbols()
{
    EnterOnlineAccess(kForever);
    __atomic_store_n(&m_bSymbolsLoaded, 0, __ATOMIC_RELEASE);
    const long r = m_pplccom != nullptr ? m_pplccom->DeleteSymbols() : 0;
    LeaveOnlineAccess();
    return r != 0 ? kResultSymbols : RESULT_OK;
}

/* ---- the worker threads ---- */

long CDIVAdizore::WaitSleep(SYS_TASK_PARAM *ptp, uint32_t *pulMsToSleep, uint32_t ulStartTime, uint32_t ulStepMs)
{
    const uint32_t ulStep = std::max<uint32_t>(1, ulStepMs);
    /* The cycle length may change while a thread sleeps (application state monitoring, list rates). */
    const uint32_t ulMs = __atomic_load_n(pulMsToSleep, __ATOMIC_ACQUIRE);
    if (SysTimeGetMs() - ulStartTime >= ulMs) {
        SysTaskWaitSleep(RTS_INVALID_HANDLE, std::min(std::max<uint32_t>(ulMs, 1), kShortSleepMs));
        return 1;
    }
    /* Each sleep is what is left of the period, at most a step: a thread wakes once a period
       and once a step, not at every poll. */
    for (;;) {
        const uint32_t ulElapsed = SysTimeGetMs() - ulStartTime;
        const uint32_t ulPeriod = __atomic_load_n(pulMsToSleep, __ATOMIC_ACQUIRE);
        if (ulElapsed >= ulPeriod || (ptp != nullptr && __atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)))
            break;
        SysTaskWaitSleep(RTS_INVALID_HANDLE, std::min(ulStep, ulPeriod - ulElapsed));
    }
    return 1;
}

/* Retries times the time-out, the longest an exchange may take; computed in 64 bits, as a
   long time-out times the retries does not fit 32 (it would wrap to a short wait). */
uint32_t CDIVAdizore::ExchangeTime()
{
    const uint64_t ull = static_cast<uint64_t>(GetRetries()) * GetTimeout();
    return ull > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ull);
}

bool CDIVAdizore::EndTask(RTS_HANDLE hTask, int32_t *pbRunning, int32_t *pbOrphaned, uint32_t ulTimeoutMs)
{
    SysTaskSetExit(hTask);
    auto waitWhileRunning = [pbRunning](uint32_t ulMs) {
        const uint32_t ulStart = SysTimeGetMs();
        while (__atomic_load_n(pbRunning, __ATOMIC_ACQUIRE) && SysTimeGetMs() - ulStart < ulMs)
            SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollStepMs);
    };
    /* A handler that disconnects or ends gives the thread a moment to end by itself and then
       cuts its exchange short, instead of waiting out the time-out first: its caller (a
       shutdown path among them) is to return soon. The whole time-out is still given after the
       cut, for an exchange that does not heed it. */
    const DIVADIZORE_STATE state = GetState();
    const bool bEnding = state == STATE_DISCONNECT || state == STATE_TERMINATE;
    waitWhileRunning(bEnding ? std::min(ulTimeoutMs, kEndingGraceMs) : ulTimeoutMs);
    if (__atomic_load_n(pbRunning, __ATOMIC_ACQUIRE)) {
        /* Still inside an exchange with a controller that does not answer: the exchange is cut
           short, so the thread sees its exit request. The object cannot go meanwhile, as one of
           its workers runs. Left aborted when the thread does not end even so: its last worker
           then closes the connection without waiting on the controller again. */
        SysSemEnter(m_hsemComOwner);
        CPLCComBase *pCom = m_pplccom;
        if (pCom != nullptr)
            pCom->AbortExchanges();
        SysSemLeave(m_hsemComOwner);
        if (pCom != nullptr) {
            AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: exchanges aborted to end a worker thread");
            waitWhileRunning(bEnding ? std::max(ulTimeoutMs, kAbortedEndMs) : kAbortedEndMs);
            SysSemEnter(m_hsemComOwner);
            if (!__atomic_load_n(pbRunning, __ATOMIC_ACQUIRE) && m_pplccom == pCom)
                pCom->ResumeExchanges();
            SysSemLeave(m_hsemComOwner);
        }
    }
    SysSemEnter(m_hsemComOwner);
    const bool bRunning = __atomic_load_n(pbRunning, __ATOMIC_ACQUIRE) != 0;
    if (bRunning)
        __atomic_store_n(pbOrphaned, 1, __ATOMIC_RELEASE);
    SysSemLeave(m_hsemComOwner);
    if (bRunning)
        return false;
    /* Its function has returned: this only joins it and frees its record. */
    SysTaskExit(hTask, kJoinEndedMs);
    return true;
}

void CDIVAdizore::ThreadEnds(int32_t *pbRunning, int32_t *pbOrphaned, SYS_TASK_PARAM *ptp)
{
    /* Counted before the running flag drops, uncounted after the leave: the last use of the handler. */
    __atomic_add_fetch(&m_nThreadsEnding, 1, __ATOMIC_ACQ_REL);
    SysSemEnter(m_hsemComOwner);
    __atomic_store_n(pbRunning, 0, __ATOMIC_RELEASE);
    const bool bOrphaned = __atomic_exchange_n(pbOrphaned, 0, __ATOMIC_ACQ_REL) != 0;
    /* The last worker of a connection a Disconnect could not wait for closes it as that
       Disconnect would have: lists, update threads, logout, channel, object. The object stays
       marked orphaned meanwhile, so no Connect takes it up. */
    const bool bLast = __atomic_load_n(&m_bComOrphaned, __ATOMIC_ACQUIRE) &&
                       !__atomic_load_n(&m_bReconnectRunning, __ATOMIC_ACQUIRE) &&
                       !__atomic_load_n(&m_bKeepAliveRunning, __ATOMIC_ACQUIRE);
    SysSemLeave(m_hsemComOwner);
    if (bLast) {
        DisconnectPlc(1);
        EnterOnlineAccess(kForever);
        DestroyComObject();
        LeaveOnlineAccess();
        __atomic_store_n(&m_bComOrphaned, 0, __ATOMIC_RELEASE);
    }
    /* The leave above still read the semaphore: the count drops only now. */
    __atomic_sub_fetch(&m_nThreadsEnding, 1, __ATOMIC_RELEASE);
    /* Nobody joins an orphaned task: it frees its own record. The handler may be gone now. */
    if (bOrphaned) {
        SysTaskAutoReleaseOnExit(ptp->hTask);
        SysTaskEnd(ptp->hTask, 0);
    }
}

bool CDIVAdizore::HasReconnectThread()
{
    SysSemEnter(m_hsemReconnect);
    const bool bThread = !RTS_HANDLE_IS_BAD(m_hReconnectThread);
    SysSemLeave(m_hsemReconnect);
    return bThread;
}

/* Joins a reconnect thread whose function has returned: quick, so under the semaphore. */
void CDIVAdizore::ReclaimEndedReconnectThread()
{
    SysSemEnter(m_hsemReconnect);
    if (!RTS_HANDLE_IS_BAD(m_hReconnectThread) && !__atomic_load_n(&m_bReconnectRunning, __ATOMIC_ACQUIRE))
        TerminateReconnectThread();
    SysSemLeave(m_hsemReconnect);
}

long CDIVAdizore::StartReconnectThread()
{
    SysSemEnter(m_hsemReconnect);
    ReclaimEndedReconnectThread();
    /* One on its way out (past its last look at the state, its running flag still up) is
       joined and replaced: it stands for no thread that reconnects. The flag is read by a
       read-modify-write, ordered with the thread's own: either this sees it raised, or the
       thread's last look sees the state this start's caller changed. The mark it leaves makes
       a thread seen leaving leave, whatever its last look found. Joined under the semaphore:
       DIVAdizore.h says why that waits for nothing this caller holds. */
    const bool bLeaving =
        (__atomic_fetch_or(&m_bReconnectLeaving, kReconnectTakenForLeaving, __ATOMIC_ACQ_REL) & kReconnectLeaves) != 0;
    if (!RTS_HANDLE_IS_BAD(m_hReconnectThread) && bLeaving)
        TerminateReconnectThread();
    long lResult = RESULT_OK;
    const DIVADIZORE_STATE state = GetState();
    if (RTS_HANDLE_IS_BAD(m_hReconnectThread) && !__atomic_load_n(&m_bReconnectRunning, __ATOMIC_ACQUIRE) &&
        state != STATE_TERMINATE && state != STATE_DISCONNECT) {
        __atomic_store_n(&m_iReconnect, 1, __ATOMIC_RELEASE);
        __atomic_store_n(&m_bReconnectRunning, 1, __ATOMIC_RELEASE);
        __atomic_store_n(&m_bReconnectLeaving, 0, __ATOMIC_RELEASE);
        char szName[300];
        std::snprintf(szName, sizeof(szName), "%.255s_ReconnectThread", ConfiguredName().c_str());
        RTS_RESULT result = ERR_FAILED;
        RTS_HANDLE hTask = SysTaskCreate(szName, ReconnectThread, this, kTaskPriority, 0, 0, nullptr, &result);
        if (RTS_HANDLE_IS_BAD(hTask) || result != ERR_OK) {
            __atomic_store_n(&m_bReconnectRunning, 0, __ATOMIC_RELEASE);
            __atomic_store_n(&m_iReconnect, 0, __ATOMIC_RELEASE);
            lResult = RESULT_FAILED;
        } else {
            m_hReconnectThread = hTask;
            SysTaskResume(hTask);
        }
    }
    SysSemLeave(m_hsemReconnect);
    return lResult;
}

long CDIVAdizore::TerminateReconnectThread()
{
    /* The handle is taken under the semaphore, so of two callers only one ends and frees the
       task; the wait for its end runs outside it, as the thread may report a failure that
       starts a reconnect (StartReconnectThread) meanwhile. */
    SysSemEnter(m_hsemReconnect);
    RTS_HANDLE hTask = m_hReconnectThread;
    m_hReconnectThread = RTS_INVALID_HANDLE;
    SysSemLeave(m_hsemReconnect);
    if (RTS_HANDLE_IS_BAD(hTask))
        return RESULT_OK;
    const uint32_t ulTimeout = std::max<uint32_t>(ExchangeTime(), 5000);
    if (EndTask(hTask, &m_bReconnectRunning, &m_bReconnectOrphaned, ulTimeout))
        return RESULT_OK;
    AddLogEntry(LOG_ERROR, 1,
                "CDIVAdizore::TerminateReconnectThread(): Exit ReconnectThread failed, please check the timeouts");
    AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK,
                "CDIVAdizore::TerminateReconnectThread(): ReconnectThread (Id = 0x%X) left to end by itself",
                static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(hTask))));
    return RESULT_FAILED;
}

void CDIVAdizore::ReconnectThread(SYS_TASK_PARAM *ptp)
{
    CDIVAdizore *p = static_cast<CDIVAdizore *>(ptp->pParam);
    const unsigned uiId = static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(ptp->hTask)));
    __atomic_store_n(&p->m_iReconnect, 1, __ATOMIC_RELEASE);
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: ReconnectThread (Id = 0x%X) started", uiId);
    /* Leaves once it has said so and still sees a reason to: a start after a state change
       either sees it leaving or is seen by its last look. One that a start saw leaving is
       being replaced: it leaves even when its last look found a reason to go on. */
    auto leaves = [&](bool bCycleDone) {
        auto done = [&] {
            return __atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE) || EndsReconnecting(p->GetState()) ||
                   (bCycleDone && __atomic_load_n(&p->m_bConnectOnly, __ATOMIC_ACQUIRE));
        };
        if (!done())
            return false;
        __atomic_exchange_n(&p->m_bReconnectLeaving, kReconnectLeaves, __ATOMIC_ACQ_REL);
        if (done())
            return true;
        int32_t iLeaving = kReconnectLeaves;
        return !__atomic_compare_exchange_n(&p->m_bReconnectLeaving, &iLeaving, 0, false, __ATOMIC_ACQ_REL,
                                            __ATOMIC_ACQUIRE);
    };
    for (;;) {
        /* A client's synchronous connect may hold the cycle: this one then finds the state
           that connect left. A Disconnect asks the thread to end while it waits. */
        if (!p->EnterCycleFromThread(ptp))
            break;
        const uint32_t ulStart = SysTimeGetMs();
        p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: Reconnect cycle begin...",
                       static_cast<int>(p->m_iReconnect));
        const char *pszState = StateName(p->GetState());
        if (pszState != nullptr) {
            p->AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ReconnectThread: starts with %s: close channel ...",
                           pszState);
            p->DisconnectPlc(0);
        }
        if (p->GetLastError() == kResultUserRights || p->GetLastError() == kResultNoUserManagement)
            p->SetState(STATE_PLC_CONFIG_ERROR);
        else
            p->Reconnect();
        p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Reconnect[%d]: Reconnect cycle end",
                       static_cast<int>(p->m_iReconnect));
        __atomic_add_fetch(&p->m_iReconnect, 1, __ATOMIC_ACQ_REL);
        SysSemLeave(p->m_hsemConnectCycle);
        if (leaves(true))
            break;
        /* The period as configured at the end of the cycle. */
        uint32_t ulPeriod = p->ConfiguredTime(&PlcConfig::ulReconnectTime);
        p->WaitSleep(ptp, &ulPeriod, ulStart, 100);
        if (leaves(false))
            break;
    }
    switch (p->GetState()) {
    case STATE_RUNNING: p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: ReconnectThread ends with STATE_RUNNING"); break;
    case STATE_TERMINATE:
        p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: ReconnectThread() ends with STATE_TERMINATE");
        break;
    case STATE_PLC_CONNECTED:
        p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: ReconnectThread() ends with STATE_PLC_CONNECTED");
        break;
    case STATE_DISCONNECT:
        p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: ReconnectThread() ends with STATE_DISCONNECT");
        break;
    case STATE_PLC_NOT_CONNECTED:
        p->AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: ReconnectThread() ends with STATE_PLC_NOT_CONNECTED");
        break;
    default: break;
    }
    __atomic_store_n(&p->m_iReconnect, 0, __ATOMIC_RELEASE);
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: ReconnectThread (Id = 0x%X) terminates", uiId);
    p->ThreadEnds(&p->m_bReconnectRunning, &p->m_bReconnectOrphaned, ptp);
}

bool CDIVAdizore::EnterCycleFromThread(SYS_TASK_PARAM *ptp)
{
    if (RTS_HANDLE_IS_BAD(m_hsemConnectCycle))
        return !__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE);
    while (SysSemTry(m_hsemConnectCycle) != ERR_OK) {
        if (__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE))
            return false;
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kPollStepMs);
    }
    return true;
}

long CDIVAdizore::CreateKeepAliveThread()
{
    /* One that ended by itself (the state left STATE_RUNNING since it started) is joined: its
       handle, still set, stands for no thread that checks the connection. So is one on its way
       out, which saw the state before this start's caller changed it. The flag is read by a
       read-modify-write, ordered with the thread's own: either this sees it raised, or the
       thread's last look sees the changed state. */
    const bool bLeaving = __atomic_fetch_or(&m_bKeepAliveLeaving, 0, __ATOMIC_ACQ_REL) != 0;
    if (!RTS_HANDLE_IS_BAD(m_hKeepAliveThread) &&
        (!__atomic_load_n(&m_bKeepAliveRunning, __ATOMIC_ACQUIRE) || bLeaving))
        DeleteKeepAliveThread();
    if (!RTS_HANDLE_IS_BAD(m_hKeepAliveThread))
        return RESULT_OK;
    /* One left to end by itself still runs: no second one beside it. */
    if (__atomic_load_n(&m_bKeepAliveRunning, __ATOMIC_ACQUIRE))
        return RESULT_FAILED;
    __atomic_store_n(&m_bKeepAliveActive, __atomic_load_n(&m_bKeepAliveConfig, __ATOMIC_ACQUIRE), __ATOMIC_RELEASE);
    __atomic_store_n(&m_bKeepAliveRunning, 1, __ATOMIC_RELEASE);
    __atomic_store_n(&m_bKeepAliveLeaving, 0, __ATOMIC_RELEASE);
    char szName[300];
    std::snprintf(szName, sizeof(szName), "%.255s_KeepAliveThread", ConfiguredName().c_str());
    RTS_RESULT result = ERR_FAILED;
    RTS_HANDLE hTask = SysTaskCreate(szName, KeepAliveThread, this, kTaskPriority, 0, 0, nullptr, &result);
    if (RTS_HANDLE_IS_BAD(hTask) || result != ERR_OK) {
        __atomic_store_n(&m_bKeepAliveRunning, 0, __ATOMIC_RELEASE);
        return RESULT_FAILED;
    }
    m_hKeepAliveThread = hTask;
    SysTaskResume(hTask);
    return RESULT_OK;
}

long CDIVAdizore::DeleteKeepAliveThread()
{
    if (RTS_HANDLE_IS_BAD(m_hKeepAliveThread))
        return RESULT_OK;
    __atomic_store_n(&m_bKeepAliveActive, 0, __ATOMIC_RELEASE);
    RTS_HANDLE hTask = m_hKeepAliveThread;
    m_hKeepAliveThread = RTS_INVALID_HANDLE;
    const uint32_t ulTimeout = std::max<uint32_t>(ExchangeTime(), 8000);
    if (EndTask(hTask, &m_bKeepAliveRunning, &m_bKeepAliveOrphaned, ulTimeout))
        return RESULT_OK;
    AddLogEntry(LOG_ERROR, 1,
                "CDIVAdizore::DeleteKeepAliveThread(): Exit KeepAliveThread failed, please check the timeout settings");
    AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK,
                "CDIVAdizore::DeleteKeepAliveThread(): KeepAliveThread (Id = 0x%X) left to end by itself",
                static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(hTask))));
    return RESULT_FAILED;
}

void CDIVAdizore::KeepAliveThread(SYS_TASK_PARAM *ptp)
{
    CDIVAdizore *p = static_cast<CDIVAdizore *>(ptp->pParam);
    const unsigned uiId = static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(ptp->hTask)));
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: KeepAliveThread (Id = 0x%X) started", uiId);
    int32_t iCheckCycle = 0;
    int32_t iAppStateCycle = 0;
    auto goOn = [&] { return !__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE) && p->GetState() == STATE_RUNNING; };
    /* Leaves once it has said so and still sees no reason to go on: a start after a state
       change either sees it leaving or is seen by its last look. */
    auto leaves = [&] {
        if (goOn())
            return false;
        __atomic_exchange_n(&p->m_bKeepAliveLeaving, 1, __ATOMIC_ACQ_REL);
        if (!goOn())
            return true;
        __atomic_store_n(&p->m_bKeepAliveLeaving, 0, __ATOMIC_RELEASE);
        return false;
    };
    while (!leaves()) {
        const uint32_t ulStart = SysTimeGetMs();
        if (__atomic_load_n(&p->m_pAppStateCallback, __ATOMIC_ACQUIRE) != nullptr) {
            if (iAppStateCycle == 0)
                p->ReadAppStateStep();
            iAppStateCycle++;
        }
        if (leaves())
            break;
        if (__atomic_load_n(&p->m_bKeepAliveActive, __ATOMIC_ACQUIRE)) {
            if (iCheckCycle == 0) {
                const long lEnter = p->EnterOnlineAccessWithStateCheck(0);
                if (lEnter != RESULT_OK) {
                    p->AddLogEntry(LOG_ERROR, 1,
                                   "CDIVAdizore: KeepAliveThread: EnterOnlineAccessWithStateCheck() failed(Result=%ld)",
                                   lEnter);
                } else {
                    const long lCheck =
                        __atomic_load_n(&p->m_bSymbolsLoaded, __ATOMIC_ACQUIRE) ? p->m_pplccom->CheckProjectIds()
                                                                                 : p->m_pplccom->CheckConnection();
                    p->HandleOnlineResult(lCheck);
                    p->LeaveOnlineAccess();
                    if (lCheck != 0)
                        p->HandleOnlineErrorResult(lCheck);
                }
            }
            iCheckCycle++;
        }
        if (leaves())
            break;
        p->WaitSleep(ptp, &p->m_ulKeepAliveSleepTime, ulStart, 200);
        if (iCheckCycle > __atomic_load_n(&p->m_iKeepAliveSkip, __ATOMIC_ACQUIRE))
            iCheckCycle = 0;
        if (iAppStateCycle > __atomic_load_n(&p->m_iReadAppStateSkip, __ATOMIC_ACQUIRE))
            iAppStateCycle = 0;
    }
    p->AddLogEntry(DIVADIZORE_LOG_THREADS, ERR_OK, "CDIVAdizore: KeepAliveThread (Id = 0x%X) terminates", uiId);
    p->ThreadEnds(&p->m_bKeepAliveRunning, &p->m_bKeepAliveOrphaned, ptp);
}

long CDIVAdizore::StartKeeplive()
{
    __atomic_store_n(&m_bKeepAliveActive, 1, __ATOMIC_RELEASE);
    return RESULT_OK;
}

long CDIVAdizore::StopKeeplive()
{
    __atomic_store_n(&m_bKeepAliveActive, 0, __ATOMIC_RELEASE);
    return RESULT_OK;
}

/* ---- gateway password ---- */

long CDIVAdizore::BackupGWPwd()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (m_pPlcConfig == nullptr || m_pPlcConfig->gwc == nullptr)
        return RESULT_OK;
    char *pszBackup = UtlStrDup(m_pPlcConfig->gwc->pszPassword);
    delete[] m_pszGWPwdBackup;
    m_pszGWPwdBackup = pszBackup;
    m_bGWPwdIsBackedUp = 1;
    return RESULT_OK;
}

long CDIVAdizore::SetGWPwd(const char *pPassword, uint32_t passwordBufSize)
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (m_pPlcConfig == nullptr || m_pPlcConfig->gwc == nullptr || passwordBufSize == 0)
        return RESULT_OK;
    char *pszNew = new (std::nothrow) char[passwordBufSize]();
    if (pszNew == nullptr)
        return RESULT_OK;
    if (pPassword != nullptr)
        std::memcpy(pszNew, pPassword, strnlen(pPassword, passwordBufSize - 1));
    delete[] m_pPlcConfig->gwc->pszPassword;
    m_pPlcConfig->gwc->pszPassword = pszNew;
    return RESULT_OK;
}

long CDIVAdizore::RestoreGWPwdIfBackedUp()
{
    std::lock_guard<std::recursive_mutex> lock(m_configLock);
    if (m_pPlcConfig == nullptr || m_pPlcConfig->gwc == nullptr || !m_bGWPwdIsBackedUp)
        return RESULT_OK;
    char *pszRestored = UtlStrDup(m_pszGWPwdBackup);
    delete[] m_pPlcConfig->gwc->pszPassword;
    m_pPlcConfig->gwc->pszPassword = pszRestored;
    delete[] m_pszGWPwdBackup;
    m_pszGWPwdBackup = nullptr;
    m_bGWPwdIsBackedUp = 0;
    return RESULT_OK;
}

/* ---- network scan ---- */

/* A scan has ended once its final report forgot the callback; its object goes here, at the
   next scan or at the handler's end, never inside the object's own call of the report. */
void CDIVAdizore::ReapScan()
{
    if (__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr)
        return;
    PLCHScanLetGo(this, &m_pPlcFoundCallback);
    CPLCComBase *pScan = __atomic_exchange_n(&m_pplccomScanNetwork, nullptr, __ATOMIC_ACQ_REL);
    if (PLCHScanObjectsMayGo())
        delete pScan;
}

long CDIVAdizore::ScanNetwork(GatewayConnection *pGatewayConnection, CDIVAdizoreCallback *pPlcFoundCallback)
{
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: ->ScanNetwork(pGatewayConnection=%p, pPlcFoundCallback=%p)",
                static_cast<void *>(pGatewayConnection), static_cast<void *>(pPlcFoundCallback));
    if (DIVAdizoreGetInitResult() != ERR_OK) {
        AddLogEntry(LOG_ERROR, ERR_OK, "CDIVAdizore: <-ScanNetwork(lResult=%ld)", kResultRuntime);
        return kResultRuntime;
    }
    if (pPlcFoundCallback == nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-ScanNetwork(lResult=%ld)", 9L);
        return 9;
    }
    ReapScan();
    if (__atomic_load_n(&m_pPlcFoundCallback, __ATOMIC_ACQUIRE) != nullptr ||
        __atomic_load_n(&m_pplccomScanNetwork, __ATOMIC_ACQUIRE) != nullptr) {
        AddLogEntry(LOG_DEBUG, 1, "CDIVAdizore: <-ScanNetwork(lResult=%ld)", 22L);
        return 22;
    }
    __atomic_store_n(&m_pPlcFoundCallback, pPlcFoundCallback, __ATOMIC_RELEASE);
    /* A configuration of its own, with the handler's logging; the gateway record is copied. */
    PlcConfig config;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        if (m_pPlcConfig != nullptr) {
            config.bLogToFile = m_pPlcConfig->bLogToFile;
            config.ulLogFilter = m_pPlcConfig->ulLogFilter;
        }
    }
    ItfType it = IT_ARTI3;
    if (pGatewayConnection != nullptr) {
        it = IT_GATEWAY3;
        config.gwc = new (std::nothrow) GatewayConnection();
        if (config.gwc != nullptr)
            UtlCopyGatewayConnection(config.gwc, pGatewayConnection);
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Interface: IT_GATEWAY3 used for NetworkScan");
    } else {
        AddLogEntry(LOG_INFO, ERR_OK, "CDIVAdizore: Interface: IT_ARTI3 used for NetworkScan");
    }
    config.it = it;
    PFPLCCOMCREATOR pfCreate = PLCHGetComCreator(it);
    CPLCComBase *pScan = pfCreate != nullptr ? pfCreate(&config, nullptr, CurrentLogger(), nullptr) : nullptr;
    long lCom = -2;
    if (pScan != nullptr && pScan->GetStatus() != PLCCOMSTATUS_OK) {
        lCom = pScan->GetStatus() == PLCCOMSTATUS_NOT_SUPPORTED ? -2 : RESULT_FAILED;
        delete pScan;
        pScan = nullptr;
    }
    const uintptr_t ulToken = pScan != nullptr ? PLCHScanBegin(this, pPlcFoundCallback) : 0;
    if (ulToken == 0) {
        if (pScan != nullptr)
            lCom = RESULT_FAILED;
        __atomic_store_n(&m_pPlcFoundCallback, nullptr, __ATOMIC_RELEASE);
        delete pScan;
    } else {
        __atomic_store_n(&m_pplccomScanNetwork, pScan, __ATOMIC_RELEASE);
        lCom = pScan->ScanNetwork(static_cast<RTS_UINTPTR>(ulToken), PlcFoundCallback);
        if (lCom != 0) {
            PLCHScanLetGo(this, &m_pPlcFoundCallback);
            __atomic_store_n(&m_pplccomScanNetwork, nullptr, __ATOMIC_RELEASE);
            delete pScan;
        }
    }
    AddLogEntry(LOG_DEBUG, ERR_OK, "CDIVAdizore: <-ScanNetwork(lResult=%ld)", lCom);
    switch (lCom) {
    case 0: return RESULT_OK;
    case -203: return 22;
    case -2: return 11;
    default: return RESULT_FAILED;
    }
}
