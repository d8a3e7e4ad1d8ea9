/*
 * DIVAdizore.h: the handler object, one per controller connection: its configuration, state,
 * semaphores, worker thread handles and log.
 *
 * Every state change goes through SetState, whose guard keeps STATE_TERMINATE final and lets
 * only InitState (at a connect) lead out of STATE_DISCONNECT. The first handler of a process
 * starts the embedded runtime, the last one stops it (CmpDIVAdizore.h).
 *
 * The virtual operations keep their slot order; the connecting, list, symbol and service
 * operations take their places between these as they are added.
 *
 * Lock order. A thread takes the handler's locks only in this order, each possibly again:
 *   1. m_hsemConnect (Connect, Disconnect, SetClientInformation)
 *   2. m_hsemConnectCycle, the connect cycle (a synchronous Connect's cycle, each cycle of the
 *      reconnect thread)
 *   3. m_hsemReconnect (the reconnect thread's handle)
 *   4. the online access, m_hsemOnlineAccess (every use of the communication object, and its
 *      deletion)
 *   5. the list table, m_hsemCycListAccess
 *   6. a cyclic list's variable access (CycEnterVarAccess; several lists only one at a time)
 *   7. leaves, held for a few statements and taking nothing else, with two exceptions below:
 *      the list references (m_hsemCycListRef), the owner semaphore (m_hsemComOwner), the
 *      logger's change lock (m_logFileLock), the configuration lock (m_configLock, which every
 *      log line takes), the log locks, the registries of lists (s_cycMutex of the cyclic lists,
 *      s_syncMutex of the synchronous ones).
 *      The exceptions, each one way only: m_logFileLock is taken before the configuration lock
 *      and the owner semaphore (Connect holds it while the communication object is made, as that
 *      object is given the logger); the cyclic lists' registry, s_cycMutex, is taken before the
 *      list references of a handler (m_hsemCycListRef), so that a record found in the registry
 *      has its reference taken before a last Release can free it (Acquire, CycClientLists,
 *      CycReleaseClientLists, CycLetGoOfVarAccesses). No thread takes s_cycMutex while it holds
 *      m_hsemCycListRef: Release lets go of the references before it takes the registry.
 * The list table is taken before a variable access only under the online access. Deleting,
 * updating, reactivating and changing a list wait for its variable access holding 1, 2, 4 and
 * 5, so a thread holding a variable access waits for none of 1 to 5: while it holds one it may
 * call only the list accessors that take none of them (CycReadVars, CycReadChangedVars,
 * CycEnableList, CycDisableList, CycIsValidList, the rate operations, CycGetSymbolList,
 * CycLeaveVarAccess), and Disconnect, which lets go of the caller's variable accesses (and its
 * online access) before it takes anything and takes them again at its end. An update thread
 * never waits for a variable access while it holds the online access: it lets go and tries
 * again. Any other call that would wait for 1, 2, 4 or 5 from a thread holding a variable
 * access of the handler, and not the online access, is refused: Connect and
 * SetClientInformation with -1, the calls that take the online access with 13,
 * CycDeleteVarList with -1.
 *
 * One connect at a time. A connect cycle (Reconnect: opening, logging in, loading the symbols,
 * the keep-alive's start, and for the reconnect thread the close of the channel that begins its
 * cycle) runs under the connect cycle lock, so the cycles of a client and of the reconnect
 * thread never interleave, and Connect's InitState comes between cycles only. A synchronous
 * Connect beside a living reconnect thread waits for the thread's cycle in progress and runs
 * the next cycle itself; the thread's next cycle finds the state that one left, so the thread
 * ends once the connect has connected and goes on trying when it has not. The reconnect thread
 * takes the lock for each cycle and lets go of it before it sleeps; while it waits for the
 * lock it can be asked to end. A client that holds the online access lets go of it while
 * Connect waits for the lock (a cycle needs it) and has it again for the cycle. A keep-alive
 * thread that ended by itself is joined, and its handle cleared, before the next one starts.
 *
 * A reconnect thread on its way out. It raises m_bReconnectLeaving before its last look at the
 * state; the next start (StartReconnectThread) reads the flag and joins such a thread, under
 * m_hsemReconnect (3), before it starts the next. That join waits only for what the thread does
 * after its last look: log lines and the drop of its running flag under the owner semaphore,
 * all leaves (7), which no caller of a start holds as it takes 3. Its end takes more only as
 * the last worker of an orphaned communication object: the close (DisconnectPlc) takes the
 * online access, the list table, waits for the update threads, and takes m_hsemReconnect again
 * when a list's deletion fails and asks for a reconnect. The thread a start joins is never that
 * one: an object is orphaned only by a Disconnect after it has taken the reconnect thread's
 * handle under m_hsemReconnect, no start stores a handle in STATE_DISCONNECT or
 * STATE_TERMINATE, and no Connect takes an orphaned object up (it looks under m_hsemConnect,
 * which the Disconnect holds). So a start that holds m_hsemReconnect and finds the handle set
 * joins a thread whose end takes leaves only. Rule: a reconnect thread takes nothing but leaves
 * between its last look at the state and the drop of its running flag, except as an orphan's
 * last worker.
 *
 * The async manager thread on its way out, likewise: it raises m_bAsyncLeaving before its last
 * look at the state, and the next request's start (CreateAsyncMgrThread) joins such a thread
 * under m_asyncThreadLock before it starts the next. Rule: that thread takes nothing between its
 * last look and the drop of its running flag but a log line, so the join waits for nothing the
 * requesting caller holds.
 * Connect uses nothing of the handler once it has released m_hsemConnect, so an Exit of
 * another thread during a connect waits for the connect and then deletes the handler.
 */
#pragma once

#include <CmpFrame.h>

#include "HelperClasses.h"
#include "PLCComBase.h"
#include "PLCConfig.h"

#include <SysTask.h>

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CPLCComBase;          // pointer only
class CDIVAdizoreCallback;  // pointer only
class CPlcIniText;          // reference only
struct CycVarList;
struct UpdatethreadWaitExitTag;

typedef int32_t DIVADIZORE_STATE;
enum : int32_t
{
    STATE_TERMINATE = -1,
    STATE_PLC_NOT_CONNECTED = 0,
    STATE_PLC_CONNECTED = 1,
    STATE_NO_SYMBOLS = 2,
    STATE_SYMBOLS_LOADED = 3,
    STATE_RUNNING = 4,
    STATE_DISCONNECT = 5,
    STATE_NO_CONFIGURATION = 6,
    STATE_PLC_NOT_CONNECTED_SYMBOLS_LOADED = 7,
    STATE_PLC_CONNECT_ERROR = 8,
    STATE_PLC_CONFIG_ERROR = 9
};

/* Handler result codes used here. */
#define RESULT_OK 0
#define RESULT_FAILED (-1)
#define DIVADIZORE_RESULT_INVALID_CONFIG 8   /* IT_INVALID configuration */
#define DIVADIZORE_RESULT_INVALID_PARAM 9    /* missing argument */
#define DIVADIZORE_RESULT_NO_LOGGING 23      /* logging off, or no logger */

/* Log classes of the handler beside the frame's. */
#define DIVADIZORE_LOG_ONLINE_ACCESS 256
#define DIVADIZORE_LOG_THREADS 512
#define DIVADIZORE_LOG_DURATION 1024

/* One request of the asynchronous ring. */
struct AsyncServiceTag
{
    int iInvokeId;
    int iState;  /* 0 free, 1 queued, 2 being sent, 3 done */
    CDIVAdizoreCallback *pCallback;
    int32_t lResult;
    uint32_t ulSendSize;
    uint32_t ulRecvSize;
    unsigned char *pbySend;
    unsigned char *pbyRecv;
};
#define DIVADIZORE_ASYNC_LIST_SIZE 32

/* The handler's communication object. A connect sets it without the online access its users
   hold (they see it come, never go: it goes under that access), so it is read and written
   whole. */
class CComObjectPointer
{
public:
    CComObjectPointer() = default;
    CComObjectPointer(const CComObjectPointer &) = delete;
    CComObjectPointer &operator=(const CComObjectPointer &) = delete;
    CComObjectPointer &operator=(CPLCComBase *p)
    {
        __atomic_store_n(&m_p, p, __ATOMIC_RELEASE);
        return *this;
    }
    operator CPLCComBase *() const { return __atomic_load_n(&m_p, __ATOMIC_ACQUIRE); }
    CPLCComBase *operator->() const { return *this; }

private:
    CPLCComBase *m_p = nullptr;
};

class CDIVAdizore
{
    friend struct CycVarList;

public:
    explicit CDIVAdizore(RTS_HANDLE hLogFile);
    CDIVAdizore(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc, RTS_HANDLE hLogFile);
    CDIVAdizore(const char *pszPlcName, const char *pszIniFile, RTS_HANDLE hLogFile);
    CDIVAdizore(uint32_t ulId, const char *pszIniFile, RTS_HANDLE hLogFile);
    virtual ~CDIVAdizore();
    CDIVAdizore(const CDIVAdizore &) = delete;
    CDIVAdizore &operator=(const CDIVAdizore &) = delete;

    /* ---- log ---- */
    virtual long SetLogging(int bEnable, uint32_t ulLogFilter);
    virtual long GetLogging();
    virtual long SetLogFileCapacity(int32_t iMaxFileSize, int32_t iMaxFiles);
    virtual long SetLogFile(RTS_HANDLE hLogger);
    virtual long SetLogFile(const char *pszLogFile);
    virtual RTS_HANDLE GetLogFile();
    /* Unfiltered application entries, always with component id 42; 23 without logger, -1 when
       the logger refuses the entry. */
    virtual long AddLogEntry(CMPID cmpId, int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    virtual long AddLogEntry(CMPID cmpId, int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat,
                             va_list argList);

    /* Copies "3.5.17.20" cut to lLen - 1 characters; always answers 0x03051114. */
    virtual long GetVersion(char *pszVersion, long lLen);
    /* Controllers reachable directly (no gateway) or through the gateway are reported to the
       callback one by one and once more at the end; a handler result code. */
    virtual long ScanNetwork(GatewayConnection *pGatewayConnection, CDIVAdizoreCallback *pPlcFoundCallback);

    /* ---- configuration ---- */
    virtual long SetConfig(const char *pszIniFile);
    /* 9 when both are null, 8 for IT_INVALID; deep copies otherwise. */
    virtual long SetConfig(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc);
    /* The configuration as INI text of ulConfigLen bytes, any line ends (pszLineEnd is not
       used); read in memory, no file is written. The file form's result. */
    virtual long SetConfig(const char *pszConfig, uint32_t ulConfigLen, const char *pszLineEnd);
    /* 8 for IT_INVALID, 11 for every kind but IT_GATEWAY, -1 when the kind's dialog fails. */
    virtual long SetConfigInteractive();
    /* Into a given record a deep copy; into a null pointer the handler's own record. */
    virtual long GetConfig(PlcConfig **ppPlcConfig, PlcDeviceDesc **ppDeviceDesc);
    /* Writing the configuration back is not supported: always -1. */
    virtual long SaveConfigInFile(const char *pszIniFile);

    virtual long SetTimeout(uint32_t ulTimeout);
    virtual uint32_t GetTimeout();
    virtual char *GetName();
    virtual uint32_t GetId();

    /* 0; -1 after the first connect (nothing changes). A null text leaves its string null. */
    virtual long SetClientInformation(const char *pszClientName, const char *pszClientVendorName,
                                      const char *pszClientVersion, uint16_t usClientSpecific);
    virtual long SetFinalShutDown();
    /* ulTimeout: all ones synchronous; 0xFFFFFFFE asynchronous for the configured wait time; 0
       that and at least the first cycle; else asynchronous for that long and at least the
       first cycle. A handler result code. */
    virtual long Connect(uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangedCallback, int bLoadSymbols);
    /* 0; -1 without communication object; 7 when the reconnect thread did not end in time: it
       is left running (never killed) and the communication object goes when it ends. */
    virtual long Disconnect();

    virtual DIVADIZORE_STATE GetState();
    virtual long GetLastError();
    virtual long SetStateChangedCallback(CDIVAdizoreCallback *pCallback);
    virtual CDIVAdizoreCallback *GetStateChangedCallback();
    virtual long GetReconnectCycles();
    virtual long StartKeeplive();
    virtual long StopKeeplive();

    /* ---- the symbol table ---- */
    /* Loads (or keeps, when the controller's project still matches) the symbols; only in
       STATE_RUNNING. 0, 1 wrong state, 5 failed (symbols deleted), 7 disconnected. */
    virtual long LoadSymbolsFromPlc(int bLoadSymbolsOnReconnect);
    /* Takes the online access lock and keeps it until LeaveItemAccess, so that the table the
       client works with is neither reloaded nor deleted meanwhile. 0, 1 wrong state, -1. */
    virtual long EnterItemAccess();
    virtual void LeaveItemAccess();
    /* The table belongs to the communication object; ppSymbolList may be null (count only).
       23 when loading is switched off by the device parameter "DontLoadSymbolsFromPlc". */
    virtual long GetAllItems(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols);
    /* The communication object's resolution first, then the table; 20 when not found. */
    virtual long GetItem(const char *pszSymbol, PlcSymbolDesc *pSymbol);
    /* 9 for a buffer of 4 bytes or less. */
    virtual long GetAddressOfMappedItem(const char *pszSymbol, char *pszMappedAddr, long lLen);
    /* 25 when no symbol holds the name; the list is the communication object's until released. */
    virtual long ExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols);
    virtual long ReleaseExpandedItems(PlcSymbolDesc *pSymbolList);

    /* ---- cyclic variable lists ---- */
    /* A list its own update thread refreshes every ulUpdateRate ms (0: 200); the handle is the
       list record. Every operation looks the handle up first: a handle never issued or already
       freed answers 3 (CycEnterVarAccess 0, the rate getters 0xFFFFFFFF). */
    virtual HCYCLIST CycDefineVarList(char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulUpdateRate,
                                      CDIVAdizoreCallback *pUpdateReadyCallback,
                                      CDIVAdizoreCallback *pDataChangeCallback, RTS_HANDLE hUpdateEvent,
                                      uint32_t ulFlags, long *plResult,
                                      CDIVAdizoreCallback *pReactivateInactiveVarListCallback);
    virtual HCYCLIST CycUpdateVarList(HCYCLIST hCycVarList, char **ppszSymbols, uint32_t ulNumOfSymbols,
                                      uint32_t ulUpdateRate, CDIVAdizoreCallback *pUpdateReadyCallback,
                                      CDIVAdizoreCallback *pDataChangeCallback, RTS_HANDLE hUpdateEvent,
                                      uint32_t ulFlags, long *plResult,
                                      CDIVAdizoreCallback *pReactivateInactiveVarListCallback);
    /* -1 when the controller refused: the list goes locally all the same. */
    virtual long CycDeleteVarList(HCYCLIST hCycVarList, int bKeepalive);
    virtual long CycEnableList(HCYCLIST hCycVarList);
    virtual long CycDisableList(HCYCLIST hCycVarList);
    virtual int CycIsValidList(HCYCLIST hCycVarList);
    virtual long CycEnterVarAccess(HCYCLIST hCycVarList);
    virtual void CycLeaveVarAccess(HCYCLIST hCycVarList);
    /* The list's own arrays, no copy: hold the variable access while using them. */
    virtual long CycReadVars(HCYCLIST hCycVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues);
    virtual long CycReadChangedVars(HCYCLIST hCycVarList, PlcVarValue ***pppChangedValues,
                                    uint32_t **ppChangedValuesIndex, uint32_t *pulNumOfChangedValues);
    virtual uint32_t CycGetOperatingRate(HCYCLIST hCycVarList);
    virtual long CycSetUpdateRate(HCYCLIST hCycVarList, uint32_t ulUpdateRate);
    virtual uint32_t CycGetUpdateRate(HCYCLIST hCycVarList);
    virtual long CycGetSymbolList(HCYCLIST hCycVarList, char ***pppCycSymbolList);
    virtual uint32_t CycGetNumOfLists();
    virtual HCYCLIST CycGetVarListByIndex(uint32_t ulIndex);
    virtual long CycGetVarListIndex(HCYCLIST hCycVarList);
    virtual long CycAddSymbolsToVarList(HCYCLIST hCycVarList, char **ppszSymbols, uint32_t ulNumOfSymbolsToAdd);
    virtual long CycRemoveSymbolsFromVarList(HCYCLIST hCycVarList, char **ppszSymbols,
                                             uint32_t ulNumOfSymbolsToRemove);
    virtual long CycRemoveSymbolsFromVarList(HCYCLIST hCycVarList, uint32_t *pulRemoveIndexList,
                                             uint32_t ulNumOfSymbolsToRemove);

    /* ---- synchronous variable lists ---- */
    /* A list read and written on demand in the calling thread; the handle is the handler's own
       record, and an unknown handle answers 9. The values belong to the communication object's
       list until the next read or the deletion. */
    virtual HVARLIST SyncDefineVarList(char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulFlags, long *plResult);
    /* Outside STATE_RUNNING only the local list goes. */
    virtual long SyncDeleteVarList(HVARLIST hSyncVarList);
    virtual long SyncReadVarListFromPlc(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues);
    /* 33 for a list defined without VARLIST_FLAG_WRITE_ACCESS. */
    virtual long SyncWriteVarListToPlc(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppbyValues,
                                       uint32_t *pulValueSizes);
    /* The one-shot read: the list that holds the values, or null; release it with
       SyncReadVarsFromPlcReleaseValues. */
    virtual HVARLIST SyncReadVarsFromPlc(char **ppszSymbols, uint32_t ulNumOfSymbols, PlcVarValue ***pppValues,
                                         uint32_t *pulNumOfValues);
    virtual long SyncReadVarsFromPlc(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues);
    virtual long SyncReadVarsFromPlcReleaseValues(HVARLIST hSyncRead);
    /* 32 when a value's size does not match. */
    virtual long SyncWriteVarsToPlc(char **ppszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppbyValues,
                                    uint32_t *pulValueSizes);

    /* ---- device, application and file services ----
       Each checks its arguments (9), takes the online access in STATE_RUNNING, calls its
       operation of the communication object and translates the outcome by its own table
       (DIVAdizoreServices.cpp). */
    virtual long GetPlcStatus(PLC_STATUS *pPlcStatus);
    virtual long SetPlcStatus(PLC_STATUS PlcStatus);
    virtual long ResetPlc(RESET_OPTION ResetCommand);
    virtual long GetApplicationList(char ***pppszApplications, uint32_t *pulNumOfApplications);
    virtual long CheckApplicationFileConsistency(const char *pszApplication, long *plBootProjectResult,
                                                 long *plArchiveResult);
    virtual long GetApplicationStatus(PLC_STATUS *pAppStatus, const char *pszApplication);
    virtual long SetApplicationStatus(PLC_STATUS AppStatus, const char *pszApplication);
    virtual long ResetApplication(RESET_OPTION ResetCommand, const char *pszApplication);
    virtual long GetResetOriginDeviceConfig(uint32_t *pulConfigOptions, uint32_t *pulRights,
                                            char ***pppszDescriptions);
    virtual long ResetOriginDevice(uint32_t ulConfiguration, uint32_t *pulResults);
    /* Resets everything the user may reset. */
    virtual long ResetOriginDevice();
    virtual long GetDeviceOperationMode(DEVICE_OPERATION_MODE *pOpMode);
    virtual long SetDeviceOperationMode(DEVICE_OPERATION_MODE OpMode);
    virtual long UploadFile(const char *pszPlc, const char *pszHost);
    virtual long DownloadFile(const char *pszHost, const char *pszPlc);
    virtual long CreateDirectory(const char *pszDirectoryName);
    virtual long RenameDirectory(const char *pszOldDirectory, const char *pszNewDirectory);
    virtual long DeleteDirectory(const char *pszDirectoryName);
    /* The listing belongs to the caller. */
    virtual long ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir);
    virtual long RenameFile(const char *pszOldFile, const char *pszNewFile);
    virtual long DeleteFile(const char *pszFileName);
    virtual long ReloadBootproject();
    virtual long RegisterBootApplication(const char *pszApplication);
    virtual long ReloadBootApplication(const char *pszApplication);
    virtual long CheckTarget(uint32_t ulTargetId, uint32_t ulHookId, uint32_t ulMagic);
    virtual long GetProjectInfo(ProjectInfoTag **ppPrjInfo);
    virtual long GetApplicationInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo,
                                    ApplicationInfoTag2 **ppAppInfo);
    virtual long GetApplicationInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo,
                                    ApplicationInfoTag **ppAppInfo);
    virtual long SaveRetains(char *pszRetainFile, long lBufferLen, const char *pszApplication);
    virtual long RestoreRetains(char *pszRetainFile, long lBufferLen, const char *pszApplication);
    /* A result callback (asynchronous run) and bCreateTbf are refused with 9. */
    virtual long BackupIECApplications(const char *pszBackupFilePath, CDIVAdizoreCallback *pBackupResultCallback,
                                       int bForceBackup, int bCreateTbf);
    virtual long RestoreIECApplications(const char *pszRestoreFilePath, CDIVAdizoreCallback *pRestoreResultCallback,
                                        int bStartBootprojects);
    virtual long SendPlcEcho(uint32_t *pulSendDataLen, uint32_t *pulReceiveDataLen);
    virtual long GetDeviceInfo(DeviceInfoTag3 **ppDeviceInfo);
    virtual long GetDeviceInfo(DeviceInfoTag2 **ppDeviceInfo);
    virtual long GetDeviceInfo(DeviceInfoTag **ppDeviceInfo);
    virtual long RenameDevice(const RTS_WCHAR *pwszNodeName);
    /* ---- application state monitoring ----
       Every so many keep-alive cycles the applications with their information and states are
       read; a list that differs from the one reported last goes to the callback (type 5). */
    virtual long StartReadAppState(uint32_t ulCheckInterval, CDIVAdizoreCallback *pAppStateCallback);
    /* Takes the online access first, so no read or report is running while the lists go. */
    virtual long StopReadAppState();
    virtual long GetAppStateList(uint32_t *pulNumOfApplications, ApplicationStateTag **ppApplicationState);
    /* 0 when the old and the new list are equal, -1 otherwise. */
    virtual long CmpAppStateList();
    virtual long SendAppStateNotification();
    virtual long CleanupAppStateList(uint32_t *pulNumOfApplications, ApplicationStateTag **ppApplicationState,
                                     uint32_t ulInit);
    virtual long CleanupAppStateListNew();
    virtual long CleanupAppStateListOld();
    static void CopyApplicationInfo2(ApplicationInfoTag2 **ppDst, const ApplicationInfoTag2 *pSrc);

    /* All ones waits without limit; else 13 after ulTimeout ms (0: at once); -1 without lock. */
    virtual long EnterOnlineAccess(uint32_t ulTimeout);
    virtual long LeaveOnlineAccess();
    virtual CPLCComBase *GetPlcComObject();

    /* ---- raw and asynchronous services ---- */
    /* One raw exchange on the caller's thread; with *ppbyRecv null the communication object
       allocates the reply (new[]) and the caller releases it. 0, 9, the online access's
       result, or -1. */
    virtual long SyncSendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                                 uint32_t *pulRecvSize);
    /* Queues a copy of the request for the async manager thread. 0, 9, 20 ring full, -1. */
    virtual long AsyncSendService(int *piInvokeId, unsigned char *pbySend, uint32_t ulSendSize,
                                  CDIVAdizoreCallback *pAsyncServiceCallback);
    /* The oldest request's reply into the caller's buffer (*ppbyRecv, *pulRecvSize bytes). 0,
       9, 17 not done yet, 20 nothing queued. A buffer too small gets nothing and the reply's
       size: the entry stays queued for a retry. */
    virtual long AsyncGetServiceReply(int *piInvokeId, unsigned char **ppbyRecv, uint32_t *pulRecvSize,
                                      long *plServiceResult);
    /* 0 before the first connect. */
    virtual uint32_t GetDeviceSessionId();

    virtual void Init(RTS_HANDLE hLogger);
    virtual uint32_t GetPlcIdbyName(const char *pszPlcName, const char *pszIniFile);
    /* Normalises a new configuration and reads the handler's flags from its parameters. */
    virtual void ValidateAndReadConfig();
    /* The configuration into the log, passwords never. */
    virtual void PrintConfig();
    virtual long ConnectPlc();
    /* One connect cycle: 0 when it ended usable or settled, -1 when it failed. */
    virtual long Reconnect();
    virtual long DisconnectPlc(int bShutdown);
    /* 0; 5 when loading failed; 7 when the controller must be disconnected. */
    virtual long LoadSymbols();
    virtual long LoadSymbolsOffline();
    virtual long DeleteSymbols();
    virtual long StartReconnectThread();
    /* 0; -1 when the thread did not end in time (it is left to end by itself). */
    virtual long TerminateReconnectThread();
    /* 0, or -1 when the thread could not be started. */
    virtual long StartUpdateThread(CycVarList *pCycVarList);
    /* Asks the thread to end and queues it for ExitAllUpdateThreads; called with the online
       access and list table locks held. */
    virtual long TerminateUpdateThread(CycVarList *pCycVarList);
    /* Joins the queued threads that ended; waiting for all, joins every one (the caller holds
       neither the online access nor the list table lock then). Threads are never killed: one
       past its deadline is logged and still joined. Always false. */
    virtual bool ExitAllUpdateThreads(int bWaitForExitAllThreads);

    virtual void InitState();
    virtual void SetState(DIVADIZORE_STATE iNewState);
    virtual void SetLastError(long lLastError);
    /* The handler's own entry: dropped unless logging is on and the class passes the filter;
       prefixed "[name]: " with the name taken as text. */
    virtual long AddLogEntry(int32_t iClassId, RTS_RESULT iErrorId, const char *pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    /* Turn a communication result into a state change; both answer lResult. */
    virtual long HandleOnlineResult(long lResult);
    virtual long HandleOnlineErrorResult(long lResult);
    virtual uint32_t GetRetries();
    /* The entry of the name in a table sorted by PLCHUtlStrICmp, or ulNumOfSymbols. Exact but
       for letter case; no lock. */
    virtual uint32_t GetIndex(const char *pszSymbol, PlcSymbolDesc *pSymbolList, uint32_t ulNumOfSymbols);
    virtual long CycEnterListAccess();
    virtual long CycLeaveListAccess();
    virtual long CycDeleteVarListInternal(HCYCLIST hCycVarList, int bKeepalive, int bForce);
    /* Lists kept over a disconnect stay in the table, inactive, unless bShutdown. */
    virtual void CycDeleteVarListTable(int bShutdown);
    virtual long CycReactivateInactiveVarLists();
    virtual long CycSendReactivateInactiveVarListCallback(CycVarList *pCycVarList);
    /* The caller holds the list table lock; null when 1000 lists exist. */
    virtual CycVarList *CycCreateVarList();
    virtual void CycDeleteVarListFromTable(CycVarList *pCycVarList);
    virtual long CycClearVarList(CycVarList *pCycVarList);
    virtual long CycSendUpdateReadyCallback(CycVarList *pCycVarList, PlcVarValue **ppValues, uint32_t ulNumOfValues);
    virtual long CycUpdateOldValues(CycVarList *pCycVarList);
    virtual bool CycGenerateDatachangeCallback(CycVarList *pCycVarList);
    virtual bool CycSendDatachangeCallbackForPlc(CycVarList *pCycVarList, uint32_t *pulChangedValuesIndex,
                                                 uint32_t ulNumOfChangedValues);
    virtual long CycRemoveSymbolsFromVarListInternal(HCYCLIST hCycVarList, char **ppszSymbols,
                                                     uint32_t *pulRemoveIndexList, uint32_t ulNumOfSymbolsToRemove);
    /* The cached values of cyclic lists holding the written names take the written values. */
    virtual void WriteThroughUpdate(char **ppszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppbyValues,
                                    uint32_t *pulValueSizes);
    virtual long CreateKeepAliveThread();
    virtual long DeleteKeepAliveThread();
    /* 0 when it runs; one that ended by itself (the handler left its running state) is
       joined and replaced. The ring's semaphore is made once and lives with the handler. */
    virtual long CreateAsyncMgrThread();
    /* Waits for the thread without limit (its exchange is bounded by the time-outs); never
       kills it. */
    virtual long DeleteAsyncMgrThread();
    /* 0 with the lock held; 1 not in the required state; -1 without lock. */
    virtual long EnterOnlineAccessWithStateCheck(int bConnectOnly);
    /* Until *pulMsToSleep ms after ulStartTime (the period is read again each step), in steps of
       at most ulStepMs, or until the task is asked to end. 1. */
    virtual long WaitSleep(SYS_TASK_PARAM *ptp, uint32_t *pulMsToSleep, uint32_t ulStartTime, uint32_t ulStepMs);
    virtual long SetGWPwd(const char *pPassword, uint32_t passwordBufSize);
    virtual long BackupGWPwd();
    virtual long RestoreGWPwdIfBackedUp();

    /* The static callbacks handed to communication objects, the handler as user data. */
    static void PlcFoundCallback(RTS_UINTPTR ulUserData, NodeInfoTag2 *pNodeInfo2);
    static long VerifyCallback(void *pUserData, const char *pszBase64PlcCert, uint32_t ulBase64PlcCertSize,
                               long lVerifyResult);
    static long RequestCredentialsCallback(void *pUserData, RequestCredentialsType requestCredentialsType,
                                           char *pUserName, uint32_t userNameBufSize, char *pPassword,
                                           uint32_t passwordBufSize);
    /* The two above as the V3 kinds take them, sizes as unsigned long. */
    static long VerifyCallback3(void *pUserData, const char *pszCert, unsigned long ulCertSize, long lVerifyResult);
    static long RequestCredentialsCallback3(void *pUserData, RequestCredentialsType type, char *pszUser,
                                            unsigned long ulUserSize, char *pszPassword, unsigned long ulPasswordSize);

    int32_t GetInstanceNumber() const { return m_i32InstanceNumber; }
    /* The cyclic lists whose handles the client has not deleted. */
    std::vector<HCYCLIST> CycClientLists();
    /* A call that would wait for the connect semaphore, the online access or the list table
       from a thread holding a variable access is refused (logged); with bOnlineHeldIsEnough, a
       thread that holds the online access already waits for none of them. */
    bool RefusedUnderVarAccess(const char *pszOperation, bool bOnlineHeldIsEnough);

    uint32_t ulCstData;
    void *pCstData;

protected:
    /* Disconnects and waits until no worker thread (reconnect, keep-alive, asynchronous
       services, scan) runs any more. The threads call virtual operations, so the most-derived
       destructor calls this first, before any base part of the object goes; calls after the
       first do nothing. */
    void EndWorkerThreads();
    int m_bWorkerThreadsEnded = 0;
    /* The configuration lock: the records m_pPlcConfig and m_pDeviceDesc (every change, and
       every read from another thread than the client's: the name of each log line, the times),
       m_hLogger, m_hCountedLogger and m_bDeleteLogger. Each log entry is written under it, so a
       logger replaced by SetLogFile goes only once no entry of this handler still writes to it.
       A leaf: no other lock of the handler is taken, and nothing slow is done, while it is held;
       the communication object is made from copies of the records. */
    std::recursive_mutex m_configLock;
    long EnterConnect();
    void ReleaseLogger();
    /* m_hLogger as it is now. */
    RTS_HANDLE CurrentLogger();
    /* A time of the configuration (0 without one), and the controller's name, read under the
       configuration lock. */
    uint32_t ConfiguredTime(uint32_t PlcConfig::*pField);
    std::string ConfiguredName();

    int32_t m_i32InstanceNumber;
    PlcConfig *m_pPlcConfig;
    char *m_pszGWPwdBackup;
    int32_t m_bGWPwdIsBackedUp;
    PlcDeviceDesc *m_pDeviceDesc;
    char *m_pszClientName;
    char *m_pszClientVendorName;
    char *m_pszClientVersion;
    uint16_t m_usClientSpecific;
    CDIVAdizoreCallback *m_pPlcFoundCallback;
    CPLCComBase *m_pplccomScanNetwork;
    CComObjectPointer m_pplccom;
    DIVADIZORE_STATE m_iState;
    RTS_HANDLE m_hReconnectThread;
    RTS_HANDLE m_hsemCycListAccess;
    RTS_HANDLE m_hsemOnlineAccess;
    RTS_HANDLE m_hsemConnect;
    RTS_HANDLE m_hsemReconnect;
    RTS_HANDLE m_hsemCycListRef;
    CDIVAdizoreCallback *m_pStateChangedCallback;
    uint32_t m_ulCycVarLists;
    CycVarList **m_ppCycVarListTable;
    UpdatethreadWaitExitTag *m_pUpdateThreadExitTable;
    uint32_t m_ulNumUpdateThreadsToExit;
    uint32_t m_ulMaxUpdateThreadsToExit;
    RTS_HANDLE m_hKeepAliveThread;
    RTS_HANDLE m_hLogger;
    IBase *m_pILogBackendBase;
    int32_t m_iMaxFileSize;
    int32_t m_iMaxFiles;
    int32_t m_bDeleteLogger;
    int32_t m_bFirstConnectDone;
    int32_t m_bLoadSymbols;
    int32_t m_bLoadSymbolsOffline;
    int32_t m_bSymbolsLoaded;
    int32_t m_bWriteThroughReadCache;
    int32_t m_bDataChangeOnPlc;
    int32_t m_bUseLocalTimeInLogfile;
    int32_t m_bConnectOnly;
    int32_t m_iReconnect;
    int32_t m_bConnected;
    int32_t m_bLogout;
    int32_t m_bKeepAliveActive;
    int32_t m_bKeepAliveConfig;
    int32_t m_iItemAccessRefCount;
    int32_t m_lLastError;
    int32_t m_bConfigIsPrinted;
    uint32_t m_ulKeepAliveSleepTime;
    CDIVAdizoreCallback *m_pAppStateCallback;
    int32_t m_iReadAppStateSkip;
    int32_t m_iKeepAliveSkip;
    AppStateListCmpTag m_AppStateListCmp;
    RTS_HANDLE m_hAsyncMgrThread;
    RTS_HANDLE m_hsemAsyncMgr;
    int32_t m_iAsyncListReadPtr;
    int32_t m_iAsyncListWritePtr;
    int32_t m_iAsyncListLevel;
    int32_t m_iAsyncListWorkPtr;
    int32_t m_iAsyncListWorkLevel;
    AsyncServiceTag m_AsyncSrvList[DIVADIZORE_ASYNC_LIST_SIZE];

private:
    long ApplyConfig(const CPlcIniText &ini);
    long ApplyConfigLocked(const CPlcIniText &ini, uint32_t &ulLogFilter, int32_t &iLogEvents);
    static void UpdateThread(SYS_TASK_PARAM *ptp);
    /* The value sizes of entries ulStart.. of a list, from the object or the symbol table. */
    void CycFillValueLengths(CycVarList *pList, uint32_t ulStart);
    void CycRefreshValueLengths(CycVarList *pList);
    /* The optional arrays a definition or update gives the list; false when one failed. */
    bool CycCreateArrays(CycVarList *pList);
    /* A rate field of a valid list, 0xFFFFFFFF for an invalid one. */
    uint32_t CycReadRate(HCYCLIST hCycVarList, const char *pszOperation, uint32_t CycVarList::*pField);
    /* The data-change notification of the changes noted, and the old values after it. */
    bool CycReportChanges(CycVarList *p);
    CycVarList *CycOpenForChange(const char *pszOperation, HCYCLIST hCycVarList, long &lResult);
    void CycCloseChange(CycVarList *p);
    bool CycRefuseDefinition(const char *pszOperation, char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulFlags,
                             CDIVAdizoreCallback *pReactivateInactiveVarListCallback, long &lResult);
    bool CycSetUpList(CycVarList *p, char **ppszSymbols, uint32_t ulNumOfSymbols, uint32_t ulUpdateRate,
                      CDIVAdizoreCallback *pUpdateReadyCallback, CDIVAdizoreCallback *pDataChangeCallback,
                      RTS_HANDLE hUpdateEvent, uint32_t ulFlags,
                      CDIVAdizoreCallback *pReactivateInactiveVarListCallback, long &r);
    /* Leaves every level of the online access this thread holds; answers how many. */
    int32_t LeaveOnlineAccessFully();
    /* Whether this thread holds the variable access of one of this handler's lists. */
    bool HoldsVarAccess();
    /* The variable accesses of this handler's lists this thread holds, each with its depth and a
       reference: let go of by Disconnect while it works, taken again at its end. */
    typedef std::vector<std::pair<CycVarList *, int32_t>> HeldVarAccesses;
    HeldVarAccesses CycLetGoOfVarAccesses();
    void CycTakeVarAccessesAgain(const HeldVarAccesses &held);
    void CycLeaveVarAccessesFully();
    /* Update threads started and not yet queued for their end: each has its exit slot. */
    uint32_t m_ulLiveUpdateThreads;
    static void ReconnectThread(SYS_TASK_PARAM *ptp);
    /* m_hReconnectThread is read and changed under m_hsemReconnect only. */
    bool HasReconnectThread();
    void ReclaimEndedReconnectThread();
    static void KeepAliveThread(SYS_TASK_PARAM *ptp);
    static void AsyncMgrThread(SYS_TASK_PARAM *ptp);
    /* Requests still queued complete with -1 and are notified; then every copy and reply is
       released and the ring is empty. */
    void FlushAsyncList();
    /* One application-state step of the keep-alive thread. */
    void ReadAppStateStep();
    /* A worker thread ends: the last user of an orphaned communication object deletes it. */
    void ThreadEnds(int32_t *pbRunning, int32_t *pbOrphaned, SYS_TASK_PARAM *ptp);
    /* Asks the task to end and waits up to ulTimeoutMs on the runtime's clock; false when it
       still runs (it is then left to end and release itself). */
    bool EndTask(RTS_HANDLE hTask, int32_t *pbRunning, int32_t *pbOrphaned, uint32_t ulTimeoutMs);
    void DeleteComObject();
    uint32_t ExchangeTime();
    void DestroyComObject();
    void CycReleaseClientLists();
    void SyncForgetComLists();
    void ReapScan();
    void NoteOnlineEntered();
    void Construct();
    void StartRuntime();
    void WaitForScan();
    void TraceConstructed(const char *pszArguments, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void NotifyStateChanged(DIVADIZORE_STATE iNewState);

    long SwitchLogFile(const char *pszLogFile);
    static void ReleaseCountedLogger(RTS_HANDLE hCounted);

    /* Serialises the changes of the logger (SetLogFile, SetLogging, the destruction); taken
       before the log lock and the owner semaphore. */
    std::mutex m_logFileLock;

    int32_t m_bRuntimeCounted;
    /* The logger this handler made or shares by file name, given back at destruction. */
    RTS_HANDLE m_hCountedLogger;
    /* Worker threads running their function, and those whose end nobody waits for any more. */
    int32_t m_bReconnectRunning;
    int32_t m_bKeepAliveRunning;
    /* Raised by a keep-alive thread before its last look at the state: one that leaves is
       joined and replaced by the next start, not taken for one that still checks. */
    int32_t m_bKeepAliveLeaving;
    /* Raised by the reconnect thread before its last look at the state, and marked by a start
       that saw it raised: that start joins and replaces the thread (one connect at a time,
       above, for the join's locks). */
    int32_t m_bReconnectLeaving;
    int32_t m_bReconnectOrphaned;
    int32_t m_bKeepAliveOrphaned;
    /* Threads inside their last leave of a semaphore of the handler (a worker's of the owner
       semaphore, a Connect's of m_hsemConnect): a leave still reads the semaphore after another
       thread may have taken it, so the destructor waits for them. */
    int32_t m_nThreadsEnding;
    int32_t m_bAsyncRunning;
    /* Raised by the async manager thread before its last look at the state, and marked by a
       start that saw it raised: that start joins and replaces the thread. */
    int32_t m_bAsyncLeaving;
    /* Guards making the ring semaphore and the async manager thread's handle. */
    std::mutex m_asyncThreadLock;
    /* The communication object goes when the last running thread ends. */
    int32_t m_bComOrphaned;
    RTS_HANDLE m_hsemComOwner;
    /* The connect cycle lock (one connect at a time, above). */
    RTS_HANDLE m_hsemConnectCycle;
    /* The reconnect thread's wait for the connect cycle lock; false when it was asked to end
       meanwhile. */
    bool EnterCycleFromThread(SYS_TASK_PARAM *ptp);
    /* The last leave of m_hsemConnect by a Connect: counted, as the leave still reads the
       semaphore once an Exit waiting for it may go on. */
    void LeaveConnectLast();
    /* The thread holding the online access and how often it entered: a Disconnect from that
       thread lets go of it while the worker threads end. */
    RTS_HANDLE m_hOnlineOwner;
    int32_t m_iOnlineDepth;
};

#define VARLIST_FLAG_WRITE_ACCESS 0x1u
#define VARLIST_FLAG_CONSISTENT 0x2u
#define VARLIST_FLAG_CONSISTENT_SYNCHRONIZED 0x4u
#define VARLIST_FLAG_CONSISTENT_SYNCHRONIZED_WRITE 0x8u
#define VARLIST_FLAG_KEEP_VARLIST_ON_DISCONNECT 0x10u

/* State bits of a cyclic list. */
#define CYCLIST_FLAG_VALID 0x1u
#define CYCLIST_FLAG_ENABLED 0x2u
#define CYCLIST_FLAG_INACTIVE 0x4u
#define CYCLIST_FLAG_VISITED 0x8u

/* One cyclic list; the handle is its address. It lives while references remain: the client's,
 * its running update thread's and short ones of the handler's own operations. The flag bits,
 * the rate and bUpdateActive are single stores read without a lock. */
struct CycVarList
{
    int iRefCount;
    uint32_t ulFlags;
    uint32_t ulClientFlags;
    CDIVAdizore *m_pDivAdizore;
    uint32_t ulUpdateRate;
    RTS_HANDLE hUpdateThread;
    char bUpdateActive;
    HVARLIST hVarList;
    PlcVarValue **ppValues;
    uint32_t ulNumOfValues;
    char **ppszSymbolList;
    RTS_HANDLE hsemVarAccess;
    uint32_t ulOperatingRate;
    RTS_HANDLE hRecvEvent;
    CDIVAdizoreCallback *pUpdateReadyCallback;
    CDIVAdizoreCallback *pDataChangeCallback;
    CDIVAdizoreCallback *pReactivateInactiveVarListCallback;
    RTS_HANDLE hUpdateEvent;
    PlcVarValue **ppOldValues;
    PlcVarValue **ppChangedValues;
    uint32_t ulNumOfChangedValues;
    uint32_t *pulChangedValuesIndex;
    uint32_t *pulValueLength;
    uint32_t *pulVarFlags;
    /* 1 until the client deleted its handle. */
    int iClientReference;
    /* Wakes the update thread from its wait between cycles (its end, a client letting go);
       lives with the record, unlike hRecvEvent, which an update of the list makes anew. */
    RTS_HANDLE hWakeEvent;
    /* The thread holding hsemVarAccess and how often it entered; changed by that thread only,
       while it holds the access. A Disconnect from it lets go of the access while it works. */
    RTS_HANDLE hVarOwner;
    int32_t iVarDepth;

    explicit CycVarList(CDIVAdizore *pDivAdizore);
    ~CycVarList();
    CycVarList(const CycVarList &) = delete;
    CycVarList &operator=(const CycVarList &) = delete;
    int AddRef();
    int Release();
    /* The record behind a handle of pHandler, with a reference the caller drops; null for a
       handle never issued or already freed. */
    static CycVarList *Acquire(const CDIVAdizore *pHandler, HCYCLIST h);
    /* True once, for the client's delete. */
    bool TakeClientReference();
    void EnterVarAccess();
    /* The variable access if no other thread holds it, with a reference the leave drops. */
    bool TryVarAccess();
    void LeaveVarAccess();
    /* The semaphore alone, no reference, with its holder noted. */
    void LockVar();
    bool TryLockVar();
    void UnlockVar();

private:
    void NoteVarEntered();
};

/* A thread told to end and the time it may take. */
struct UpdatethreadWaitExitTag
{
    RTS_HANDLE hThread;
    uint32_t ulSetExitTimestamp;
    uint32_t ulExitTimeout;
};

/* 3.5.17.20 packed, most significant first. */
#define DIVADIZORE_PACKED_VERSION 0x03051114
