/* CmpDIVAdizoreMain.cpp: start-up and shut-down of the embedded runtime for all handlers of
 * the process, its static component list, the idle task and the loader hooks. */
#include "CmpDIVAdizore.h"
#include "CmpDIVAdizoreInternal.h"

#include <CMUtils.h>
#include <SysCpuHandling.h>
#include <SysModule.h>
#include <SysTime.h>

#include <cstring>

#define PLCH_COMPONENTS(X)                                                                                    \
    X(SysFile) X(SysMem) X(SysModule) X(SysSem) X(SysTime) X(CmpLog) X(CmpChecksum) X(CmpZaDezezu)           \
    X(CmpMemPool) X(CmpDIVAdizore) X(CmpSettings) X(SysCom) X(SysCpuHandling) X(SysDir) X(SysEvent)          \
    X(SysExcept) X(SysProcess) X(SysSemProcess) X(SysShm) X(SysSocket) X(SysTask) X(SysTimeRtc)              \
    X(CmpBinTagUtil) X(CmpChannelClient) X(CmpChannelMgr) X(CmpCommunicationLib) X(CmpEventMgr)              \
    X(CmpNameServiceClient) X(CmpRouter) X(CmpXMLParser) X(RorIredOZE) X(SysCrypto) X(CmpSecureChannel)

/* Entered by name on demand: block drivers and gateway transports. */
#define PLCH_LOADABLE_COMPONENTS(X)                                                                           \
    X(CmpBlkDrvCom) X(CmpBlkDrvShm) X(CmpBlkDrvTcp) X(CmpBlkDrvUdp) X(CmpZaDezezuCommDrvShm)                 \
    X(CmpZaDezezuCommDrvTcp)

#define PLCH_DECLARE_ENTRY(name) extern "C" int name##__Entry(INIT_STRUCT *pInit);
PLCH_COMPONENTS(PLCH_DECLARE_ENTRY)
PLCH_LOADABLE_COMPONENTS(PLCH_DECLARE_ENTRY)

namespace {

#define PLCH_LIST_ROW(name) {#name, name##__Entry, 0},
const StaticComponent s_ComponentList[] = {PLCH_COMPONENTS(PLCH_LIST_ROW){"", nullptr, 0}};

const StaticComponent s_loadable[] = {PLCH_LOADABLE_COMPONENTS(PLCH_LIST_ROW)};

constexpr RTS_UI32 kFirstCycleTimeoutMs = 20000;
constexpr RTS_UI32 kIdleExitTimeoutMs = 2000;
constexpr RTS_UI32 kIdleCycleMs = 10;
/* How long the runtime's end waits for a scan report in a client's callback to return. */
constexpr RTS_UI32 kReportReturnMs = 5000;
constexpr char kDefaultSettingsFile[] = "DIVAdizore.ini";

/* Everything below changes only under the spin lock. */
RTS_UI32 s_bInCmInitOrExit = 0;
int s_nInstances = 0;
RTS_HANDLE s_hIdleTask = RTS_INVALID_HANDLE;
char s_szSettingsFile[256] = "";
int s_bInit2OnlyOnce = 1;
/* A shut-down was skipped because the idle task did not end: the components still run. */
int s_bLeftRunning = 0;
PFSYS_TASK_FUNCTION s_pfIdleSeam = nullptr;

void Lock()
{
    while (SysCpuTestAndSetBit(&s_bInCmInitOrExit, sizeof(s_bInCmInitOrExit), 0, 1) != ERR_OK)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, 100);
}

void Unlock()
{
    SysCpuTestAndSetBit(&s_bInCmInitOrExit, sizeof(s_bInCmInitOrExit), 0, 0);
}

unsigned OsId(RTS_HANDLE hTask)
{
    return static_cast<unsigned>(reinterpret_cast<RTS_UINTPTR>(SysTaskGetOSHandle(hTask)));
}

void DIVAdizoreIdle(SYS_TASK_PARAM *ptp)
{
    SysTaskEnter(ptp->hTask);
    LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_DEBUG, 1, 0, "DIVAdizore: IdleTask (Id = 0x%X) started", OsId(ptp->hTask));
    while (!__atomic_load_n(&ptp->bExit, __ATOMIC_ACQUIRE)) {
        CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
        SysTaskWaitSleep(ptp->hTask, kIdleCycleMs);
    }
    LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_DEBUG, 1, 0, "DIVAdizore: IdleTask (Id = 0x%X) terminates",
           OsId(ptp->hTask));
    SysTaskLeave(ptp->hTask);
    SysTaskEnd(ptp->hTask, 0);
}

/* Ends the idle task; false when it did not end in time and was abandoned. */
bool StopIdleTask(const char *pszCaller)
{
    const unsigned osId = OsId(s_hIdleTask);
    SysTaskSetExit(s_hIdleTask);
    const bool ended = SysTaskExit(s_hIdleTask, kIdleExitTimeoutMs) == ERR_OK;
    if (!ended) {
        LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_ERROR, 1, 0,
               "DIVAdizore: %s(): Exit IdleTask failed, please check the timeout settings", pszCaller);
        LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_DEBUG, 1, 0, "DIVAdizore: %s(): IdleTask (Id = 0x%X) killed",
               pszCaller, osId);
    }
    s_hIdleTask = RTS_INVALID_HANDLE;
    return ended;
}

RTS_RESULT StartComponents()
{
    int n = 0;
    if (s_bLeftRunning) {
        /* The last shut-down was skipped: the components run, only the idle task is new. */
        s_bLeftRunning = 0;
        return ERR_OK;
    }
    if (s_bInit2OnlyOnce) {
        CMSetLoaderHooks(MainLoadComponent, MainUnloadComponent);
        const RTS_RESULT result = CMInit2(s_szSettingsFile, s_ComponentList, 1);
        s_bInit2OnlyOnce = 0;
        return result;
    }
    const RTS_ID_TO_NAME *rows = CMGetHookEntries(CH_INIT_SYSTEM_TASKS, CH_INIT_FINISHED, &n);
    RTS_RESULT result = CMInitSequence(rows, n);
    if (result == ERR_OK) {
        rows = CMGetHookEntries(CH_INIT_FINISHED, CH_INIT_FINISHED, &n);
        result = CMInitSequence(rows, n);
    }
    return result;
}

/* Creates the idle task and waits for its first communication cycle. */
RTS_RESULT StartIdleTask()
{
    RTS_RESULT result = ERR_OK;
    if (!RTS_HANDLE_IS_BAD(s_hIdleTask)) {
        /* Kept at the last end, while it was in a client's callback. */
        s_nInstances = 1;
        return ERR_OK;
    }
    s_hIdleTask = SysTaskCreate("DIVAdizoreIdle", s_pfIdleSeam != nullptr ? s_pfIdleSeam : DIVAdizoreIdle, nullptr,
                                128, 0, 0, nullptr, &result);
    if (RTS_HANDLE_IS_BAD(s_hIdleTask)) {
        s_hIdleTask = RTS_INVALID_HANDLE;
        return result != ERR_OK ? result : static_cast<RTS_RESULT>(ERR_FAILED);
    }
    if (result == ERR_OK)
        result = SysTaskResume(s_hIdleTask);
    if (result != ERR_OK)
        return result;
    const RTS_UI32 start = SysTimeGetMs();
    while (SysTimeGetMs() - start <= kFirstCycleTimeoutMs && DIVAdizoreGetInitResult() == ERR_NOTINITIALIZED)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, 4);
    if (DIVAdizoreGetInitResult() == ERR_OK) {
        s_nInstances = 1;
        return ERR_OK;
    }
    StopIdleTask("InitComponents");
    return ERR_FAILED;
}

/* Under the lock, with no idle task running: the complete shut-down. */
RTS_RESULT ExitFinal()
{
    /* Nothing runs before the first start or after a complete shut-down. */
    if (s_bInit2OnlyOnce)
        return ERR_OK;
    s_bInit2OnlyOnce = 1;
    s_bLeftRunning = 0;
    /* Handlers still open give nothing back to this run: the next start begins anew. */
    s_nInstances = 0;
    s_szSettingsFile[0] = '\0';
    const RTS_RESULT result = CMExit();
    PLCHFreeDetachedScans();
    return result;
}

} // namespace

extern "C" RTS_RESULT InitComponents(void)
{
    Lock();
    if (s_nInstances != 0) {
        /* A handler refused here (safe mode) gives back no count, so it takes none. */
        if (DIVAdizoreGetInitResult() == ERR_OK)
            s_nInstances++;
    } else {
        if (s_szSettingsFile[0] == '\0')
            CMUtlSafeStrCpy(s_szSettingsFile, sizeof(s_szSettingsFile), kDefaultSettingsFile);
        PLCHScanReportsClose(false);
        RTS_RESULT result = StartComponents();
        if (result == ERR_OK)
            result = StartIdleTask();
        if (result != ERR_OK) {
            LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_ERROR, result, 0, "ERROR DIVAdizore: CMInit or SysTaskCreate failed!");
            CMExit();
            /* After the exit hooks, which mark a start as pending again. */
            DIVAdizoreSetInitResult(result);
            s_bInit2OnlyOnce = 1;
            s_szSettingsFile[0] = '\0';
        }
    }
    Unlock();
    return DIVAdizoreGetInitResult();
}

extern "C" RTS_RESULT ExitComponents(int bFinalShutDown)
{
    RTS_RESULT result = ERR_OK;
    Lock();
    if (s_nInstances > 0)
        s_nInstances--;
    if (s_nInstances == 0 && DIVAdizoreGetInitResult() == ERR_OK) {
        /* No handler is left to take a new report, so the count only falls. */
        if (PLCHScanReportsInClient() != 0) {
            /* The idle task is in a client's callback: stopped, it would be killed there. It
               goes on cycling, and the components with it, for the next handler or the end. */
            LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_ERROR, ERR_TIMEOUT, 0,
                   "DIVAdizore: ExitComponents(): a scan report is still in a client's callback, the components "
                   "keep running");
            s_bLeftRunning = 1;
            result = ERR_TIMEOUT;
        } else if (!RTS_HANDLE_IS_BAD(s_hIdleTask) && !StopIdleTask("ExitComponents")) {
            /* The abandoned task may still be inside a hook: the exit hooks would free what it
               uses. The components go on running for the next handler. */
            LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_ERROR, ERR_TIMEOUT, 0,
                   "DIVAdizore: ExitComponents(): shutdown skipped, the components keep running");
            s_bLeftRunning = 1;
            result = ERR_TIMEOUT;
        } else if (bFinalShutDown) {
            ExitFinal();
        } else {
            int n = 0;
            const RTS_ID_TO_NAME *rows = CMGetHookEntries(CH_EXIT_COMM, CH_EXIT3, &n);
            result = CMExitSequence(rows, n);
            /* Left running by an end that could not stop the idle task, they stop now: the
               next start runs the init sequence again. */
            s_bLeftRunning = 0;
            /* The name service has dropped its requests and the drivers have stopped. */
            PLCHFreeDetachedScans();
        }
        s_szSettingsFile[0] = '\0';
    }
    Unlock();
    return result;
}

extern "C" RTS_RESULT ExitComponentsFinal(void)
{
    RTS_RESULT result = ERR_OK;
    Lock();
    /* Handlers still open make no more reports; one in a client's callback gets time to return
       before the idle task, which runs it, is stopped. */
    PLCHScanReportsClose(true);
    const RTS_UI32 ulStart = SysTimeGetMs();
    while (PLCHScanReportsInClient() != 0 && SysTimeGetMs() - ulStart < kReportReturnMs)
        SysTaskWaitSleep(RTS_INVALID_HANDLE, kIdleCycleMs);
    const bool bReportIn = PLCHScanReportsInClient() != 0;
    /* A handler still open at the library's unload leaves the idle task cycling on what the
       exit hooks free. */
    if (!RTS_HANDLE_IS_BAD(s_hIdleTask) && !StopIdleTask("ExitComponentsFinal")) {
        if (bReportIn)
            PLCHScanReportsOrphaned();
        LogAdd(nullptr, CMPID_CmpDIVAdizore, LOG_ERROR, ERR_TIMEOUT, 0,
               "DIVAdizore: ExitComponentsFinal(): shutdown skipped, the components keep running");
        s_bLeftRunning = 1;
        result = ERR_TIMEOUT;
    } else {
        result = ExitFinal();
    }
    Unlock();
    return result;
}

extern "C" RTS_RESULT SetSettingsFileName(const char *pszSettingsFile)
{
    if (pszSettingsFile == nullptr || pszSettingsFile[0] == '\0' ||
        std::strlen(pszSettingsFile) >= sizeof(s_szSettingsFile))
        return ERR_PARAMETER;
    Lock();
    CMUtlSafeStrCpy(s_szSettingsFile, sizeof(s_szSettingsFile), pszSettingsFile);
    Unlock();
    return ERR_OK;
}

extern "C" RTS_RESULT MainLoadComponent(const char *pszName, const char *pszPath, RTS_HANDLE *phModule,
                                        PF_COMPONENT_ENTRY *ppfComponentEntry)
{
    (void)pszPath;
    if (pszName == nullptr || phModule == nullptr || ppfComponentEntry == nullptr)
        return ERR_PARAMETER;
    for (const StaticComponent &entry : s_loadable) {
        if (std::strcmp(entry.pszCmpName, pszName) == 0) {
            *ppfComponentEntry = entry.pfCmpEntry;
            return ERR_OK;
        }
    }
    /* No shared library is ever opened: a name from a settings file must not run foreign code. */
    return ERR_FAILED;
}

extern "C" RTS_RESULT MainUnloadComponent(const char *pszName, RTS_HANDLE hModule)
{
    (void)pszName;
    return SysModuleUnload(hModule);
}

extern "C" void PLCHSetIdleTaskFunction(PFSYS_TASK_FUNCTION pfIdle)
{
    s_pfIdleSeam = pfIdle;
}
