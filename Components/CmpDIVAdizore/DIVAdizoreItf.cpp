/* DIVAdizoreItf.cpp: the exported functions of instances, configuration, logging, connection,
 * scan, connect shortcuts, variable lists, symbols and services. Each looks its handle up in the registry of live handlers first:
 * a handle names a CEasyDIVAdizore, whose companion lives in pCstData. */
#include "EasyDIVAdizore.h"
#include "HelperClasses.h"
#include "PLCComBase.h"
#include "PLCConfig.h"

#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include "DIVAdizoreItf.h"

#include "CmpDIVAdizoreInternal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

constexpr RTS_I32 kNoInstance = 1;
constexpr RTS_I32 kInvalidParameter = 9;
constexpr RTS_I32 kScanRunning = 22;
constexpr uint32_t kDefaultLogFilter = 0x1002F;

/* Process-wide: a handle is live from its Init until its Exit begins. A handle is a number of
   its own, not the handler's address: an ended handle is not issued again (the allocator would
   hand the freed address to the next handler), so a client that still holds one, a scan report
   in its callback across the exit say, reaches no later handler with it. */
std::mutex &RegistryLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::unordered_map<RTS_UINTPTR, CEasyDIVAdizore *> &Registry()
{
    static std::unordered_map<RTS_UINTPTR, CEasyDIVAdizore *> s_handlers;
    return s_handlers;
}

RTS_UINTPTR s_ulLastHandle = 0;

CEasyDIVAdizore *Live(RTS_UINTPTR ulDIVAdizore)
{
    if (ulDIVAdizore == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(RegistryLock());
    const auto it = Registry().find(ulDIVAdizore);
    return it != Registry().end() ? it->second : nullptr;
}

CDIVADIZOREWrapperCallback *Companion(CEasyDIVAdizore *p)
{
    return static_cast<CDIVADIZOREWrapperCallback *>(p->pCstData);
}

/* The companion and the registry entry of a new handler; its handle, or 0. */
RTS_UINTPTR Issue(CEasyDIVAdizore *p)
{
    CDIVADIZOREWrapperCallback *pCompanion = new (std::nothrow) CDIVADIZOREWrapperCallback(nullptr, 1);
    if (pCompanion == nullptr) {
        delete p;
        return 0;
    }
    p->pCstData = pCompanion;
    RTS_UINTPTR ulHandle = 0;
    try {
        std::lock_guard<std::mutex> lock(RegistryLock());
        /* A wrapped count skips 0 and the handles still live. */
        do
            ulHandle = ++s_ulLastHandle;
        while (ulHandle == 0 || Registry().count(ulHandle) != 0);
        pCompanion->SetHandle(ulHandle);
        Registry().emplace(ulHandle, p);
    } catch (...) {
        ulHandle = 0;
    }
    if (ulHandle == 0) {
        delete p;
        delete pCompanion;
        return 0;
    }
    return ulHandle;
}

template <typename Store>
RTS_I32 Scan(CEasyDIVAdizore *p, GatewayConnectionStruct *pGatewayConnection, Store store)
{
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    if (pCompanion != nullptr) {
        if (pCompanion->IsNetworkScanInProgress())
            return kScanRunning;
        store(pCompanion);
    }
    const long lResult = p->ScanNetwork(pGatewayConnection, pCompanion);
    if (lResult != 0 && pCompanion != nullptr)
        pCompanion->SetScanNetworkCallback(static_cast<DIVADIZORESCANNETWORKCALLBACK>(nullptr));
    return static_cast<RTS_I32>(lResult);
}

} // namespace

extern "C" {

/* ---- instances ---- */

RTS_UINTPTR DIVAdizoreInit(PlcConfigStruct *pPlcConfig, PlcDeviceDescStruct *pDeviceDesc, const char *pszLogFile)
{
    CEasyDIVAdizore *p = new (std::nothrow) CEasyDIVAdizore(pPlcConfig, pDeviceDesc, RTS_INVALID_HANDLE);
    if (p == nullptr)
        return 0;
    if (pszLogFile != nullptr) {
        if (pPlcConfig == nullptr)
            p->SetLogging(1, kDefaultLogFilter);
        p->SetLogFile(pszLogFile);
    }
    return Issue(p);
}

RTS_UINTPTR DIVAdizoreInit2(ItfType it, const char *pszLogFile)
{
    CEasyDIVAdizore *p = new (std::nothrow) CEasyDIVAdizore(RTS_INVALID_HANDLE);
    if (p == nullptr)
        return 0;
    if (pszLogFile != nullptr) {
        p->SetLogging(1, kDefaultLogFilter);
        p->SetLogFile(pszLogFile);
    }
    PlcConfig *pConfig = nullptr;
    p->GetConfig(&pConfig, nullptr);
    if (pConfig != nullptr)
        pConfig->it = it;
    return Issue(p);
}

static RTS_UINTPTR IssueFromFile(CEasyDIVAdizore *p, const char *pszLogFile)
{
    if (p == nullptr)
        return 0;
    p->SetLogFile(pszLogFile);
    if (p->GetState() == STATE_NO_CONFIGURATION) {
        delete p;
        return 0;
    }
    return Issue(p);
}

RTS_UINTPTR DIVAdizoreInitByFile(RTS_UI32 ulId, const char *pszIniFile, const char *pszLogFile)
{
    return IssueFromFile(new (std::nothrow) CEasyDIVAdizore(ulId, pszIniFile, RTS_INVALID_HANDLE), pszLogFile);
}

RTS_UINTPTR DIVAdizoreInitByFilePlcName(const char *pszPlcName, const char *pszIniFile, const char *pszLogFile)
{
    return IssueFromFile(new (std::nothrow) CEasyDIVAdizore(pszPlcName, pszIniFile, RTS_INVALID_HANDLE), pszLogFile);
}

namespace {
bool ListCallbacks(CEasyDIVAdizore *p, HCYCLIST h, CDIVAdizoreCallback *(&previous)[3]);
void DeleteCallbacks(CDIVAdizoreCallback *(&previous)[3]);
} // namespace

RTS_I32 DIVAdizoreExit(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = nullptr;
    {
        /* Out of the registry before anything else: a late call is refused. */
        std::lock_guard<std::mutex> lock(RegistryLock());
        const auto it = Registry().find(ulDIVAdizore);
        if (ulDIVAdizore == 0 || it == Registry().end())
            return kNoInstance;
        p = it->second;
        Registry().erase(it);
    }
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    p->Disconnect();
    /* The lists the client kept go with the instance, and the callback objects made for them
       (unless another call deleted the list first: 3). */
    for (HCYCLIST hList : p->CycClientLists()) {
        CDIVAdizoreCallback *previous[3] = {nullptr, nullptr, nullptr};
        if (ListCallbacks(p, hList, previous) && p->CycDeleteVarList(hList, 0) != 3)
            DeleteCallbacks(previous);
    }
    if (pCompanion != nullptr)
        pCompanion->SetEvent(nullptr);  // while the event's components still run
    /* The handler goes first: its destructor waits for a running scan (bounded) and ends its
       threads, so no notification reaches the companion once it is deleted. A scan report it
       let go in the client's callback still runs in the companion: that report deletes it. */
    p->pCstData = nullptr;
    delete p;
    PLCHScanReleaseCallback(pCompanion);
    return 0;
}

RTS_UI32 DIVAdizoreGetVersion(RTS_UINTPTR ulDIVAdizore)
{
    (void)ulDIVAdizore;
    return DIVADIZORE_VERSION;
}

RTS_I32 DIVAdizoreSetFinalShutDown(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetFinalShutDown()) : kNoInstance;
}

RTS_I32 DIVAdizoreSetClientInformation(RTS_UINTPTR ulDIVAdizore, const RTS_UTF8STRING *pszClientName,
                                       const RTS_UTF8STRING *pszClientVendorName,
                                       const RTS_UTF8STRING *pszClientVersion, RTS_UI16 usClientSpecific)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetClientInformation(pszClientName, pszClientVendorName,
                                                                        pszClientVersion, usClientSpecific))
                        : kNoInstance;
}

/* ---- configuration ---- */

RTS_I32 DIVAdizoreSetConfig(RTS_UINTPTR ulDIVAdizore, PlcConfigStruct *pPlcConfig, PlcDeviceDescStruct *pDeviceDesc)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetConfig(pPlcConfig, pDeviceDesc)) : kNoInstance;
}

RTS_I32 DIVAdizoreSetConfigByString(RTS_UINTPTR ulDIVAdizore, const char *pszConfig, RTS_UI32 ulConfigLen,
                                    const char *pszLineEnd)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetConfig(pszConfig, ulConfigLen, pszLineEnd)) : kNoInstance;
}

RTS_I32 DIVAdizoreSetConfigByFile(RTS_UINTPTR ulDIVAdizore, const char *pszIniFile)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetConfig(pszIniFile)) : kNoInstance;
}

RTS_I32 DIVAdizoreSetConfigInteractive(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetConfigInteractive()) : kNoInstance;
}

RTS_I32 DIVAdizoreGetConfig(RTS_UINTPTR ulDIVAdizore, PlcConfigStruct **ppPlcConfig, PlcDeviceDescStruct **ppDeviceDesc)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->GetConfig(ppPlcConfig, ppDeviceDesc)) : kNoInstance;
}

RTS_I32 DIVAdizoreSaveConfigInFile(RTS_UINTPTR ulDIVAdizore, const char *pszIniFile)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SaveConfigInFile(pszIniFile)) : kNoInstance;
}

/* ---- logging ---- */

int DIVAdizoreSetLogging(RTS_UINTPTR ulDIVAdizore, int bEnable, RTS_UI32 ulLogFilter)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<int>(p->SetLogging(bEnable, ulLogFilter)) : kNoInstance;
}

int DIVAdizoreGetLogging(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<int>(p->GetLogging()) : 0;
}

RTS_I32 DIVAdizoreSetLogFileCapacity(RTS_UINTPTR ulDIVAdizore, int iMaxFileSize, int iMaxFiles)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetLogFileCapacity(iMaxFileSize, iMaxFiles)) : kNoInstance;
}

RTS_I32 DIVAdizoreSetLogFile(RTS_UINTPTR ulDIVAdizore, const char *pszLogFile)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->SetLogFile(pszLogFile)) : kNoInstance;
}

RTS_I32 DIVAdizoreAddLogEntry(RTS_UINTPTR ulDIVAdizore, RTS_UI32 CmpId, int iClassID, int iErrorID,
                              const char *pszInfo, ...)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    va_list args;
    va_start(args, pszInfo);
    const long lResult = p->AddLogEntry(CmpId, iClassID, static_cast<RTS_RESULT>(iErrorID), pszInfo, args);
    va_end(args);
    return static_cast<RTS_I32>(lResult);
}

RTS_I32 DIVAdizoreAddLogEntryArg(RTS_UINTPTR ulDIVAdizore, RTS_UI32 CmpId, int iClassID, int iErrorID,
                                 const char *pszInfo, va_list *pargList)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (pargList == nullptr)
        return kInvalidParameter;
    va_list args;
    va_copy(args, *pargList);
    const long lResult = p->AddLogEntry(CmpId, iClassID, static_cast<RTS_RESULT>(iErrorID), pszInfo, args);
    va_end(args);
    return static_cast<RTS_I32>(lResult);
}

/* ---- connection and online access ---- */

RTS_I32 DIVAdizoreConnect(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulTimeout, RTS_UINTPTR hStateChangedEvent,
                          int bLoadSymbols)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    if (pCompanion != nullptr)
        pCompanion->SetEvent(reinterpret_cast<RTS_HANDLE>(hStateChangedEvent));
    return static_cast<RTS_I32>(p->Connect(ulTimeout, pCompanion, bLoadSymbols));
}

RTS_I32 DIVAdizoreDisconnect(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    const long lResult = p->Disconnect();
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    if (pCompanion != nullptr)
        pCompanion->SetEvent(nullptr);
    return static_cast<RTS_I32>(lResult);
}

int DIVAdizoreGetState(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<int>(p->GetState()) : DIVADIZORE_STATE_NO_INSTANCE;
}

char *DIVAdizoreGetName(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? p->GetName() : nullptr;
}

RTS_I32 DIVAdizoreGetLastError(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->GetLastError()) : kNoInstance;
}

RTS_I32 DIVAdizoreStartKeeplive(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->StartKeeplive()) : kNoInstance;
}

RTS_I32 DIVAdizoreStopKeeplive(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->StopKeeplive()) : kNoInstance;
}

RTS_I32 DIVAdizoreEnterOnlineAccess(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? static_cast<RTS_I32>(p->EnterOnlineAccess(0xFFFFFFFFu)) : kNoInstance;
}

RTS_I32 DIVAdizoreLeaveOnlineAccess(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    p->LeaveOnlineAccess();
    return 0;
}

RTS_I32 DIVAdizoreSetConnectionCallbacks(RTS_UINTPTR ulDIVAdizore, DIVADIZORESTATECHANGECALLBACK pfStateChangeCallback,
                                         DIVADIZOREVERIFYPLCCERTCALLBACK pfVerifyPlcCertCallback)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (Companion(p) != nullptr)
        Companion(p)->SetConnectionCallbacks(pfStateChangeCallback, pfVerifyPlcCertCallback);
    return 0;
}

RTS_I32 DIVAdizoreSetConnectionCallbacks2(RTS_UINTPTR ulDIVAdizore,
                                          DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback, void *pStateCstData,
                                          DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback,
                                          void *pVerifyCstData)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (Companion(p) != nullptr)
        Companion(p)->SetConnectionCallbacks(pfStateChangeCallback, pStateCstData, pfVerifyPlcCertCallback,
                                             pVerifyCstData);
    return 0;
}

RTS_I32 DIVAdizoreSetConnectionCallbacks3(RTS_UINTPTR ulDIVAdizore,
                                          DIVADIZORESTATECHANGECALLBACK2 pfStateChangeCallback, void *pStateCstData,
                                          DIVADIZOREVERIFYPLCCERTCALLBACK2 pfVerifyPlcCertCallback,
                                          void *pVerifyCstData,
                                          DIVADIZOREREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                                          void *pRequestCredentialsCstData)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (Companion(p) != nullptr)
        Companion(p)->SetConnectionCallbacks(pfStateChangeCallback, pStateCstData, pfVerifyPlcCertCallback,
                                             pVerifyCstData, pfRequestCredentialsCallback,
                                             pRequestCredentialsCstData);
    return 0;
}

/* ---- network scan ---- */

RTS_I32 DIVAdizoreScanNetwork(RTS_UINTPTR ulDIVAdizore, GatewayConnectionStruct *pGatewayConnection,
                              DIVADIZORESCANNETWORKCALLBACK pfPlcFoundCallback)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (pfPlcFoundCallback == nullptr)
        return kInvalidParameter;
    return Scan(p, pGatewayConnection,
                [&](CDIVADIZOREWrapperCallback *c) { c->SetScanNetworkCallback(pfPlcFoundCallback); });
}

RTS_I32 DIVAdizoreScanNetwork2(RTS_UINTPTR ulDIVAdizore, GatewayConnectionStruct *pGatewayConnection,
                               DIVADIZORESCANNETWORKCALLBACK2 pfPlcFoundCallback, void *pScanCstData)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (pfPlcFoundCallback == nullptr)
        return kInvalidParameter;
    return Scan(p, pGatewayConnection,
                [&](CDIVADIZOREWrapperCallback *c) { c->SetScanNetworkCallback(pfPlcFoundCallback, pScanCstData); });
}

/* ---- connect shortcuts ---- */

#define DIVADIZORE_SHORTCUT(call)                                                                            \
    CEasyDIVAdizore *p = Live(ulDIVAdizore);                                                                 \
    if (p == nullptr)                                                                                        \
        return kNoInstance;                                                                                  \
    return static_cast<RTS_I32>(p->call)

RTS_I32 DIVAdizoreConnectTcpipViaGateway(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, const char *pszPlcIP,
                                         const char *pszProtocol, int bMotorola, int bLoadSymbols,
                                         RTS_UI32 ulTimeout, RTS_UI32 ulPort)
{
    DIVADIZORE_SHORTCUT(ConnectTcpipViaGateway(pszGatewayIP, pszPlcIP, pszProtocol, bMotorola, bLoadSymbols, ulTimeout,
                                               ulPort, Companion(p)));
}

RTS_I32 DIVAdizoreConnectRs232ViaGateway(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_I16 sPort,
                                         RTS_UI32 ulBaudrate, int bMotorola, int bLoadSymbols, RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectRs232ViaGateway(pszGatewayIP, sPort, ulBaudrate, bMotorola, bLoadSymbols, ulTimeout,
                                               Companion(p)));
}

RTS_I32 DIVAdizoreConnectRs232ViaGatewayEx(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_I16 sPort,
                                           RTS_UI32 ulBaudrate, int bMotorola, int bLoadSymbols, RTS_UI32 ulTimeout,
                                           EXT_RS232_PARAMStyp *pExtParams)
{
    DIVADIZORE_SHORTCUT(ConnectRs232ViaGatewayEx(pszGatewayIP, sPort, ulBaudrate, bMotorola, bLoadSymbols, ulTimeout,
                                                 pExtParams, Companion(p)));
}

RTS_I32 DIVAdizoreConnectTcpipViaArti(RTS_UINTPTR ulDIVAdizore, const char *pszPlcIP, const char *pszProtocol,
                                      int bMotorola, int bLoadSymbols, RTS_UI32 ulTimeout, RTS_UI32 ulPort)
{
    DIVADIZORE_SHORTCUT(
        ConnectTcpipViaArti(pszPlcIP, pszProtocol, bMotorola, bLoadSymbols, ulTimeout, ulPort, Companion(p)));
}

RTS_I32 DIVAdizoreConnectRs232ViaArti(RTS_UINTPTR ulDIVAdizore, RTS_I16 sPort, RTS_UI32 ulBaudrate, int bMotorola,
                                      int bLoadSymbols, RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectRs232ViaArti(sPort, ulBaudrate, bMotorola, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectToSimulation(RTS_UINTPTR ulDIVAdizore, const char *pszSdbFile, int bLoadSymbols,
                                      RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectToSimulation(pszSdbFile, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectViaGateway3(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, const char *pszAddress,
                                     int bLoadSymbols, RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectViaGateway3(pszGatewayIP, pszAddress, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectViaGateway3Ex(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_UI32 ulPort,
                                       const char *pszAddress, int bLoadSymbols, RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(
        ConnectViaGateway3Ex(pszGatewayIP, ulPort, pszAddress, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectViaGateway3ByName(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_UI32 ulPort,
                                           const RTS_WCHAR *pwszDeviceName, int bLoadSymbols, RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(
        ConnectViaGateway3ByName(pszGatewayIP, ulPort, pwszDeviceName, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectViaArti3(RTS_UINTPTR ulDIVAdizore, const char *pszAddress, int bLoadSymbols,
                                  RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectViaArti3(pszAddress, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectViaArti3ByName(RTS_UINTPTR ulDIVAdizore, const RTS_WCHAR *pwszDeviceName, int bLoadSymbols,
                                        RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectViaArti3ByName(pwszDeviceName, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectToSimulation3(RTS_UINTPTR ulDIVAdizore, const char *pszSdb3XmlFile, int bLoadSymbols,
                                       RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectToSimulation3(pszSdb3XmlFile, bLoadSymbols, ulTimeout, Companion(p)));
}

RTS_I32 DIVAdizoreConnectTcpipViaGateway3(RTS_UINTPTR ulDIVAdizore, const char *pszGatewayIP, RTS_UI32 ulPort,
                                          const char *pszPlcIP, RTS_UI32 ulPlcPort, int bLoadSymbols,
                                          RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectTcpipViaGateway3(pszGatewayIP, ulPort, pszPlcIP, ulPlcPort, bLoadSymbols, ulTimeout,
                                                Companion(p)));
}

RTS_I32 DIVAdizoreConnectTcpipViaArti3(RTS_UINTPTR ulDIVAdizore, const char *pszPlcIP, RTS_UI32 ulPlcPort,
                                       int bLoadSymbols, RTS_UI32 ulTimeout)
{
    DIVADIZORE_SHORTCUT(ConnectTcpipViaArti3(pszPlcIP, ulPlcPort, bLoadSymbols, ulTimeout, Companion(p)));
}

} // extern "C"

/* ---- variable lists, symbols and services ---- */

namespace {

constexpr RTS_I32 kInvalidList = 3;

/* An event handle of 0 or all bits set is no event. */
bool IsEvent(RTS_UINTPTR h)
{
    return h != 0 && h != ~static_cast<RTS_UINTPTR>(0);
}

/* Owns its event once the list holds it; one made for a call that fails lets the caller keep
   the event. */
class ListEventCallback : public CDIVAdizoreCallback
{
public:
    explicit ListEventCallback(RTS_UINTPTR hEvent) : CDIVAdizoreCallback(hEvent) {}
    void Disown() { m_bDeleteEvent = 0; }
};

CDIVAdizoreCallback *EventCallback(RTS_UINTPTR hEvent)
{
    return IsEvent(hEvent) ? new (std::nothrow) ListEventCallback(hEvent) : nullptr;
}

CDIVAdizoreCallback *FunctionCallback(RTS_UINTPTR ulDIVAdizore, DIVADIZOREVARLISTCALLBACK pf, void *pCstData)
{
    return pf != nullptr ? new (std::nothrow) CDIVAdizoreVarListCallback(pf, pCstData, ulDIVAdizore) : nullptr;
}

/* Callback objects made for one define or update call. */
struct Made
{
    CDIVAdizoreCallback *pUpdateReady = nullptr;
    CDIVAdizoreCallback *pDataChange = nullptr;
    CDIVAdizoreCallback *pReactivate = nullptr;
    bool bOutOfMemory = false;

    /* The call failed: nothing of the caller's goes with them. */
    void Discard()
    {
        for (CDIVAdizoreCallback *p : {pUpdateReady, pDataChange, pReactivate}) {
            if (ListEventCallback *pEvent = dynamic_cast<ListEventCallback *>(p))
                pEvent->Disown();
            delete p;
        }
        pUpdateReady = pDataChange = pReactivate = nullptr;
    }
};

Made FromEvents(RTS_UINTPTR hUpdateReadyEvent, RTS_UINTPTR hDataChangeEvent)
{
    Made m;
    m.pUpdateReady = EventCallback(hUpdateReadyEvent);
    m.pDataChange = EventCallback(hDataChangeEvent);
    m.bOutOfMemory = (IsEvent(hUpdateReadyEvent) && m.pUpdateReady == nullptr) ||
                     (IsEvent(hDataChangeEvent) && m.pDataChange == nullptr);
    return m;
}

Made FromFunctions(RTS_UINTPTR ulDIVAdizore, DIVADIZOREVARLISTCALLBACK pfUpdateReady, void *pUpdateReadyCstData,
                   DIVADIZOREVARLISTCALLBACK pfDataChanged, void *pDataChangedCstData,
                   DIVADIZOREVARLISTCALLBACK pfReactivate, void *pReactivateCstData)
{
    Made m;
    m.pUpdateReady = FunctionCallback(ulDIVAdizore, pfUpdateReady, pUpdateReadyCstData);
    m.pDataChange = FunctionCallback(ulDIVAdizore, pfDataChanged, pDataChangedCstData);
    m.pReactivate = FunctionCallback(ulDIVAdizore, pfReactivate, pReactivateCstData);
    m.bOutOfMemory = (pfUpdateReady != nullptr && m.pUpdateReady == nullptr) ||
                     (pfDataChanged != nullptr && m.pDataChange == nullptr) ||
                     (pfReactivate != nullptr && m.pReactivate == nullptr);
    return m;
}

void SetResult(RTS_I32 *plResult, RTS_I32 lResult)
{
    if (plResult != nullptr)
        *plResult = lResult;
}

/* The handler writes a long; the caller's is 32 bits. */
struct LongResult
{
    /* What the handler leaves alone stays as the caller had it. */
    explicit LongResult(RTS_I32 *pl) : plCaller(pl), l(pl != nullptr ? *pl : 0) {}
    ~LongResult()
    {
        if (plCaller != nullptr)
            *plCaller = static_cast<RTS_I32>(l);
    }
    long *get() { return plCaller != nullptr ? &l : nullptr; }
    RTS_I32 *plCaller;
    long l;
};

HCYCLIST Define(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                Made m, RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr || m.bOutOfMemory) {
        m.Discard();
        SetResult(plResult, p == nullptr ? kNoInstance : -1);
        return nullptr;
    }
    HCYCLIST h;
    {
        LongResult r(plResult);
        h = p->CycDefineVarList(pszSymbols, ulNumOfSymbols, ulUpdateRate, m.pUpdateReady, m.pDataChange, nullptr,
                                ulFlags, r.get(), m.pReactivate);
    }
    if (h == nullptr)
        m.Discard();
    return h;
}

/* The list's callback objects, read only once the handler knows the handle. */
bool ListCallbacks(CEasyDIVAdizore *p, HCYCLIST h, CDIVAdizoreCallback *(&previous)[3])
{
    CycVarList *pList = CycVarList::Acquire(p, h);
    if (pList == nullptr)
        return false;
    previous[0] = pList->pUpdateReadyCallback;
    previous[1] = pList->pDataChangeCallback;
    previous[2] = pList->pReactivateInactiveVarListCallback;
    pList->Release();
    return true;
}

void DeleteCallbacks(CDIVAdizoreCallback *(&previous)[3])
{
    for (int i = 0; i < 3; i++) {
        bool bTwice = false;
        for (int j = 0; j < i; j++)
            bTwice = bTwice || previous[j] == previous[i];
        if (!bTwice)
            delete previous[i];
    }
}

HCYCLIST Update(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                RTS_UI32 ulUpdateRate, Made m, RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr || m.bOutOfMemory) {
        m.Discard();
        SetResult(plResult, p == nullptr ? kNoInstance : -1);
        return nullptr;
    }
    CDIVAdizoreCallback *previous[3] = {nullptr, nullptr, nullptr};
    if (!ListCallbacks(p, hCycVarList, previous)) {
        m.Discard();
        SetResult(plResult, kInvalidList);
        return nullptr;
    }
    HCYCLIST h;
    {
        LongResult r(plResult);
        h = p->CycUpdateVarList(hCycVarList, pszSymbols, ulNumOfSymbols, ulUpdateRate, m.pUpdateReady,
                                m.pDataChange, nullptr, ulFlags, r.get(), m.pReactivate);
    }
    if (h == nullptr) {
        m.Discard();
        return nullptr;
    }
    DeleteCallbacks(previous);
    return h;
}

} // namespace

/* The object forms: the caller's callback objects, which the list then owns. */
HCYCLIST DIVAdizoreCycDefineVarList(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                    RTS_UI32 ulUpdateRate, CDIVAdizoreCallback *pUpdateReadyCallback,
                                    CDIVAdizoreCallback *pDataChangeCallback, RTS_UI32 ulFlags, RTS_I32 *plResult,
                                    CDIVAdizoreCallback *pReactivateInactiveVarListCallback)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr) {
        SetResult(plResult, kNoInstance);
        return nullptr;
    }
    LongResult r(plResult);
    return p->CycDefineVarList(pszSymbols, ulNumOfSymbols, ulUpdateRate, pUpdateReadyCallback, pDataChangeCallback,
                               nullptr, ulFlags, r.get(), pReactivateInactiveVarListCallback);
}

HCYCLIST DIVAdizoreCycUpdateVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                    RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                                    CDIVAdizoreCallback *pUpdateReadyCallback, CDIVAdizoreCallback *pDataChangeCallback,
                                    RTS_UI32 ulFlags, RTS_I32 *plResult,
                                    CDIVAdizoreCallback *pReactivateInactiveVarListCallback)
{
    Made m;
    m.pUpdateReady = pUpdateReadyCallback;
    m.pDataChange = pDataChangeCallback;
    m.pReactivate = pReactivateInactiveVarListCallback;
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr) {
        SetResult(plResult, kNoInstance);
        return nullptr;
    }
    CDIVAdizoreCallback *previous[3] = {nullptr, nullptr, nullptr};
    if (!ListCallbacks(p, hCycVarList, previous)) {
        SetResult(plResult, kInvalidList);
        return nullptr;
    }
    HCYCLIST h;
    {
        LongResult r(plResult);
        h = p->CycUpdateVarList(hCycVarList, pszSymbols, ulNumOfSymbols, ulUpdateRate, m.pUpdateReady,
                                m.pDataChange, nullptr, ulFlags, r.get(), m.pReactivate);
    }
    if (h != nullptr) {
        /* The caller's new objects are the list's now; the ones they replace go. */
        for (CDIVAdizoreCallback *&pPrevious : previous)
            if (pPrevious == pUpdateReadyCallback || pPrevious == pDataChangeCallback ||
                pPrevious == pReactivateInactiveVarListCallback)
                pPrevious = nullptr;
        DeleteCallbacks(previous);
    }
    return h;
}

extern "C" {

#define DIVADIZORE_FORWARD(call)                                                                             \
    CEasyDIVAdizore *p = Live(ulDIVAdizore);                                                                 \
    if (p == nullptr)                                                                                        \
        return kNoInstance;                                                                                  \
    return static_cast<RTS_I32>(p->call)

/* ---- symbols ---- */

RTS_I32 DIVAdizoreLoadSymbolsFromPlc(RTS_UINTPTR ulDIVAdizore)
{
    DIVADIZORE_FORWARD(LoadSymbolsFromPlc(1));
}

RTS_I32 DIVAdizoreLoadSymbolsFromPlc2(RTS_UINTPTR ulDIVAdizore, int bLoadSymbolsOnReconnect)
{
    DIVADIZORE_FORWARD(LoadSymbolsFromPlc(bLoadSymbolsOnReconnect));
}

RTS_I32 DIVAdizoreGetAllItems(RTS_UINTPTR ulDIVAdizore, PlcSymbolDescStruct **ppSymbolList, RTS_UI32 *pulNumOfSymbols)
{
    DIVADIZORE_FORWARD(GetAllItems(ppSymbolList, pulNumOfSymbols));
}

RTS_I32 DIVAdizoreEnterItemAccess(RTS_UINTPTR ulDIVAdizore)
{
    DIVADIZORE_FORWARD(EnterItemAccess());
}

RTS_I32 DIVAdizoreLeaveItemAccess(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    p->LeaveItemAccess();
    return 0;
}

RTS_I32 DIVAdizoreGetItem(RTS_UINTPTR ulDIVAdizore, const char *pszSymbol, PlcSymbolDescStruct *pSymbol)
{
    DIVADIZORE_FORWARD(GetItem(pszSymbol, pSymbol));
}

RTS_I32 DIVAdizoreGetAddressOfMappedItem(RTS_UINTPTR ulDIVAdizore, const char *pszSymbol, char *pszMappedAddr,
                                         RTS_I32 lLen)
{
    DIVADIZORE_FORWARD(GetAddressOfMappedItem(pszSymbol, pszMappedAddr, lLen));
}

RTS_I32 DIVAdizoreExpandItem(RTS_UINTPTR ulDIVAdizore, const char *pszSymbol, PlcSymbolDescStruct **ppSymbolList,
                             RTS_UI32 *pulNumOfSymbols)
{
    DIVADIZORE_FORWARD(ExpandItem(pszSymbol, ppSymbolList, pulNumOfSymbols));
}

RTS_I32 DIVAdizoreReleaseExpandedItems(RTS_UINTPTR ulDIVAdizore, PlcSymbolDescStruct *pSymbolList)
{
    DIVADIZORE_FORWARD(ReleaseExpandedItems(pSymbolList));
}

/* ---- cyclic variable lists ---- */

HCYCLIST DIVAdizoreCycDefineVarList2(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                     RTS_UINTPTR hDataChangeEvent, RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    return Define(ulDIVAdizore, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                  FromEvents(hUpdateReadyEvent, hDataChangeEvent), ulFlags, plResult);
}

HCYCLIST DIVAdizoreCycDefineVarList(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                    RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                    RTS_UINTPTR hDataChangeEvent)
{
    return DIVAdizoreCycDefineVarList2(ulDIVAdizore, pszSymbols, ulNumOfSymbols, ulUpdateRate, hUpdateReadyEvent,
                                       hDataChangeEvent, 0, nullptr);
}

HCYCLIST DIVAdizoreCycDefineVarList3(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulUpdateRate, DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback,
                                     void *pUpdateReadyCstData, DIVADIZOREVARLISTCALLBACK pfDataChangedCallback,
                                     void *pDataChangedCstData, RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    return Define(ulDIVAdizore, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                  FromFunctions(ulDIVAdizore, pfUpdateReadyCallback, pUpdateReadyCstData, pfDataChangedCallback,
                                pDataChangedCstData, nullptr, nullptr),
                  ulFlags, plResult);
}

HCYCLIST DIVAdizoreCycDefineVarList4(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulUpdateRate, DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback,
                                     void *pUpdateReadyCstData, DIVADIZOREVARLISTCALLBACK pfDataChangedCallback,
                                     void *pDataChangedCstData, RTS_UI32 ulFlags, RTS_I32 *plResult,
                                     DIVADIZOREVARLISTCALLBACK pfReactivateInactiveVarListCallback,
                                     void *pReactivateInactiveVarListCstData)
{
    return Define(ulDIVAdizore, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                  FromFunctions(ulDIVAdizore, pfUpdateReadyCallback, pUpdateReadyCstData, pfDataChangedCallback,
                                pDataChangedCstData, pfReactivateInactiveVarListCallback,
                                pReactivateInactiveVarListCstData),
                  ulFlags, plResult);
}

HCYCLIST DIVAdizoreCycUpdateVarList2(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                     RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                     RTS_UINTPTR hDataChangeEvent, RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    return Update(ulDIVAdizore, hCycVarList, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                  FromEvents(hUpdateReadyEvent, hDataChangeEvent), ulFlags, plResult);
}

HCYCLIST DIVAdizoreCycUpdateVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                    RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate, RTS_UINTPTR hUpdateReadyEvent,
                                    RTS_UINTPTR hDataChangeEvent)
{
    return DIVAdizoreCycUpdateVarList2(ulDIVAdizore, hCycVarList, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                                       hUpdateReadyEvent, hDataChangeEvent, 0, nullptr);
}

HCYCLIST DIVAdizoreCycUpdateVarList3(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                     RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                                     DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback, void *pUpdateReadyCstData,
                                     DIVADIZOREVARLISTCALLBACK pfDataChangedCallback, void *pDataChangedCstData,
                                     RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    return Update(ulDIVAdizore, hCycVarList, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                  FromFunctions(ulDIVAdizore, pfUpdateReadyCallback, pUpdateReadyCstData, pfDataChangedCallback,
                                pDataChangedCstData, nullptr, nullptr),
                  ulFlags, plResult);
}

HCYCLIST DIVAdizoreCycUpdateVarList4(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **pszSymbols,
                                     RTS_UI32 ulNumOfSymbols, RTS_UI32 ulUpdateRate,
                                     DIVADIZOREVARLISTCALLBACK pfUpdateReadyCallback, void *pUpdateReadyCstData,
                                     DIVADIZOREVARLISTCALLBACK pfDataChangedCallback, void *pDataChangedCstData,
                                     RTS_UI32 ulFlags, RTS_I32 *plResult,
                                     DIVADIZOREVARLISTCALLBACK pfReactivateInactiveVarListCallback,
                                     void *pReactivateInactiveVarListCstData)
{
    return Update(ulDIVAdizore, hCycVarList, pszSymbols, ulNumOfSymbols, ulUpdateRate,
                  FromFunctions(ulDIVAdizore, pfUpdateReadyCallback, pUpdateReadyCstData, pfDataChangedCallback,
                                pDataChangedCstData, pfReactivateInactiveVarListCallback,
                                pReactivateInactiveVarListCstData),
                  ulFlags, plResult);
}

RTS_I32 DIVAdizoreCycAddSymbolsToVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **ppszSymbols,
                                         RTS_UI32 ulNumOfSymbolsToAdd)
{
    DIVADIZORE_FORWARD(CycAddSymbolsToVarList(hCycVarList, ppszSymbols, ulNumOfSymbolsToAdd));
}

RTS_I32 DIVAdizoreCycRemoveSymbolsFromVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char **ppszSymbols,
                                              RTS_UI32 ulNumOfSymbolsToRemove)
{
    DIVADIZORE_FORWARD(CycRemoveSymbolsFromVarList(hCycVarList, ppszSymbols, ulNumOfSymbolsToRemove));
}

RTS_I32 DIVAdizoreCycDeleteVarList2(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, int bKeepalive)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    CDIVAdizoreCallback *previous[3] = {nullptr, nullptr, nullptr};
    if (!ListCallbacks(p, hCycVarList, previous))
        return kInvalidList;
    const long lResult = p->CycDeleteVarList(hCycVarList, bKeepalive);
    /* Another call deleted it first: its objects are that call's. */
    if (lResult != kInvalidList)
        DeleteCallbacks(previous);
    return static_cast<RTS_I32>(lResult);
}

RTS_I32 DIVAdizoreCycDeleteVarList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    return DIVAdizoreCycDeleteVarList2(ulDIVAdizore, hCycVarList, 1);
}

RTS_I32 DIVAdizoreCycEnableList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    DIVADIZORE_FORWARD(CycEnableList(hCycVarList));
}

RTS_I32 DIVAdizoreCycDisableList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    DIVADIZORE_FORWARD(CycDisableList(hCycVarList));
}

void DIVAdizoreCycEnterVarAccess(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p != nullptr)
        p->CycEnterVarAccess(hCycVarList);
}

void DIVAdizoreCycLeaveVarAccess(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p != nullptr)
        p->CycLeaveVarAccess(hCycVarList);
}

RTS_I32 DIVAdizoreCycReadVars(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, PlcVarValueStruct ***pppValues,
                              RTS_UI32 *pulNumOfValues)
{
    DIVADIZORE_FORWARD(CycReadVars(hCycVarList, pppValues, pulNumOfValues));
}

RTS_I32 DIVAdizoreCycReadChangedVars(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList,
                                     PlcVarValueStruct ***pppChangedValues, RTS_UI32 **ppChangedValueIndex,
                                     RTS_UI32 *pulNumOfChangedValues)
{
    DIVADIZORE_FORWARD(CycReadChangedVars(hCycVarList, pppChangedValues, ppChangedValueIndex, pulNumOfChangedValues));
}

RTS_UI32 DIVAdizoreCycGetUpdateRate(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? p->CycGetUpdateRate(hCycVarList) : 1u;
}

RTS_I32 DIVAdizoreCycSetUpdateRate(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, RTS_UI32 ulUpdateRate)
{
    DIVADIZORE_FORWARD(CycSetUpdateRate(hCycVarList, ulUpdateRate));
}

RTS_I32 DIVAdizoreCycGetSymbolList(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList, char ***pppCycSymbolList)
{
    DIVADIZORE_FORWARD(CycGetSymbolList(hCycVarList, pppCycSymbolList));
}

RTS_UI32 DIVAdizoreCycGetOperatingRate(RTS_UINTPTR ulDIVAdizore, HCYCLIST hCycVarList)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? p->CycGetOperatingRate(hCycVarList) : 1u;
}

/* ---- synchronous lists, one-shot reads and writes ---- */

HVARLIST DIVAdizoreSyncDefineVarList(RTS_UINTPTR ulDIVAdizore, char **ppszSymbols, RTS_UI32 ulNumOfSymbols,
                                     RTS_UI32 ulFlags, RTS_I32 *plResult)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr) {
        SetResult(plResult, kNoInstance);
        return nullptr;
    }
    LongResult r(plResult);
    return p->SyncDefineVarList(ppszSymbols, ulNumOfSymbols, ulFlags, r.get());
}

RTS_I32 DIVAdizoreSyncDeleteVarList(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncVarList)
{
    DIVADIZORE_FORWARD(SyncDeleteVarList(hSyncVarList));
}

RTS_I32 DIVAdizoreSyncReadVarListFromPlc(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncVarList,
                                         PlcVarValueStruct ***pppValues, RTS_UI32 *pulNumOfValues)
{
    DIVADIZORE_FORWARD(SyncReadVarListFromPlc(hSyncVarList, pppValues, pulNumOfValues));
}

RTS_I32 DIVAdizoreSyncWriteVarListToPlc(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncVarList, RTS_UI32 ulNumOfSymbols,
                                        unsigned char **ppbyValues, RTS_UI32 *pulValueSizes)
{
    DIVADIZORE_FORWARD(SyncWriteVarListToPlc(hSyncVarList, ulNumOfSymbols, ppbyValues, pulValueSizes));
}

HVARLIST DIVAdizoreSyncReadVarsFromPlc(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                       PlcVarValueStruct ***pppValues, RTS_UI32 *pulNumOfValues)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    return p != nullptr ? p->SyncReadVarsFromPlc(pszSymbols, ulNumOfSymbols, pppValues, pulNumOfValues) : nullptr;
}

RTS_I32 DIVAdizoreSyncReadVarsFromPlcReleaseValues(RTS_UINTPTR ulDIVAdizore, HVARLIST hSyncRead)
{
    DIVADIZORE_FORWARD(SyncReadVarsFromPlcReleaseValues(hSyncRead));
}

RTS_I32 DIVAdizoreSyncWriteVarsToPlc2(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                      unsigned char **ppbyValues, RTS_UI32 *pulValueSizes)
{
    DIVADIZORE_FORWARD(SyncWriteVarsToPlc(pszSymbols, ulNumOfSymbols, ppbyValues, pulValueSizes));
}

RTS_I32 DIVAdizoreSyncWriteVarsToPlc(RTS_UINTPTR ulDIVAdizore, char **pszSymbols, RTS_UI32 ulNumOfSymbols,
                                     unsigned char **ppbyValues)
{
    return DIVAdizoreSyncWriteVarsToPlc2(ulDIVAdizore, pszSymbols, ulNumOfSymbols, ppbyValues, nullptr);
}

/* ---- PLC services ---- */

RTS_I32 DIVAdizoreUploadFile(RTS_UINTPTR ulDIVAdizore, const char *pszPlc, const char *pszHost)
{
    DIVADIZORE_FORWARD(UploadFile(pszPlc, pszHost));
}

RTS_I32 DIVAdizoreDownloadFile(RTS_UINTPTR ulDIVAdizore, const char *pszHost, const char *pszPlc)
{
    DIVADIZORE_FORWARD(DownloadFile(pszHost, pszPlc));
}

RTS_I32 DIVAdizoreReloadBootproject(RTS_UINTPTR ulDIVAdizore)
{
    DIVADIZORE_FORWARD(ReloadBootproject());
}

RTS_I32 DIVAdizoreRegisterBootApplication(RTS_UINTPTR ulDIVAdizore, const char *pszApplication)
{
    DIVADIZORE_FORWARD(RegisterBootApplication(pszApplication));
}

RTS_I32 DIVAdizoreReloadBootApplication(RTS_UINTPTR ulDIVAdizore, const char *pszApplication)
{
    DIVADIZORE_FORWARD(ReloadBootApplication(pszApplication));
}

RTS_I32 DIVAdizoreSaveRetains(RTS_UINTPTR ulDIVAdizore, char *pszRetainFile, RTS_I32 lBufferLen,
                              const char *pszApplication)
{
    DIVADIZORE_FORWARD(SaveRetains(pszRetainFile, lBufferLen, pszApplication));
}

RTS_I32 DIVAdizoreRestoreRetains(RTS_UINTPTR ulDIVAdizore, char *pszRetainFile, RTS_I32 lBufferLen,
                                 const char *pszApplication)
{
    DIVADIZORE_FORWARD(RestoreRetains(pszRetainFile, lBufferLen, pszApplication));
}

RTS_I32 DIVAdizoreSendPlcEcho(RTS_UINTPTR ulDIVAdizore, RTS_UI32 *pulSendDataLen, RTS_UI32 *pulReceiveDataLen)
{
    DIVADIZORE_FORWARD(SendPlcEcho(pulSendDataLen, pulReceiveDataLen));
}

RTS_I32 DIVAdizoreCheckTarget(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulTargetId, RTS_UI32 ulHookId, RTS_UI32 ulMagic)
{
    DIVADIZORE_FORWARD(CheckTarget(ulTargetId, ulHookId, ulMagic));
}

RTS_I32 DIVAdizoreGetProjectInfo(RTS_UINTPTR ulDIVAdizore, ProjectInfoTag **ppProjectInfo)
{
    DIVADIZORE_FORWARD(GetProjectInfo(ppProjectInfo));
}

RTS_I32 DIVAdizoreGetApplicationList(RTS_UINTPTR ulDIVAdizore, char ***pppszApplications,
                                     RTS_UI32 *pulNumOfApplications)
{
    DIVADIZORE_FORWARD(GetApplicationList(pppszApplications, pulNumOfApplications));
}

RTS_I32 DIVAdizoreCheckApplicationFileConsistency(RTS_UINTPTR ulDIVAdizore, const char *pszApplication,
                                                  RTS_I32 *plBootProjectResult, RTS_I32 *plArchiveResult)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    LongResult boot(plBootProjectResult), archive(plArchiveResult);
    return static_cast<RTS_I32>(p->CheckApplicationFileConsistency(pszApplication, boot.get(), archive.get()));
}

RTS_I32 DIVAdizoreGetApplicationInfo(RTS_UINTPTR ulDIVAdizore, const char *pszApplication, ProjectInfoTag **ppPrjInfo,
                                     ApplicationInfoTag **ppAppInfo)
{
    DIVADIZORE_FORWARD(GetApplicationInfo(pszApplication, ppPrjInfo, ppAppInfo));
}

RTS_I32 DIVAdizoreGetApplicationInfo2(RTS_UINTPTR ulDIVAdizore, const char *pszApplication,
                                      ProjectInfoTag **ppPrjInfo, ApplicationInfoTag2 **ppAppInfo)
{
    DIVADIZORE_FORWARD(GetApplicationInfo(pszApplication, ppPrjInfo, ppAppInfo));
}

RTS_I32 DIVAdizoreGetDeviceInfo(RTS_UINTPTR ulDIVAdizore, DeviceInfoTag **ppDeviceInfo)
{
    DIVADIZORE_FORWARD(GetDeviceInfo(ppDeviceInfo));
}

RTS_I32 DIVAdizoreGetDeviceInfo2(RTS_UINTPTR ulDIVAdizore, DeviceInfoTag2 **ppDeviceInfo)
{
    DIVADIZORE_FORWARD(GetDeviceInfo(ppDeviceInfo));
}

RTS_I32 DIVAdizoreGetDeviceInfo3(RTS_UINTPTR ulDIVAdizore, DeviceInfoTag3 **ppDeviceInfo)
{
    DIVADIZORE_FORWARD(GetDeviceInfo(ppDeviceInfo));
}

RTS_I32 DIVAdizoreGetPlcStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM *pPlcStatus)
{
    DIVADIZORE_FORWARD(GetPlcStatus(pPlcStatus));
}

RTS_I32 DIVAdizoreSetPlcStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM PlcStatus)
{
    DIVADIZORE_FORWARD(SetPlcStatus(PlcStatus));
}

RTS_I32 DIVAdizoreResetPlc(RTS_UINTPTR ulDIVAdizore, RESET_OPTION_ENUM ResetCommand)
{
    DIVADIZORE_FORWARD(ResetPlc(ResetCommand));
}

RTS_I32 DIVAdizoreGetApplicationStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM *pAppStatus,
                                       const char *pszApplication)
{
    DIVADIZORE_FORWARD(GetApplicationStatus(pAppStatus, pszApplication));
}

RTS_I32 DIVAdizoreSetApplicationStatus(RTS_UINTPTR ulDIVAdizore, PLC_STATUS_ENUM AppStatus,
                                       const char *pszApplication)
{
    DIVADIZORE_FORWARD(SetApplicationStatus(AppStatus, pszApplication));
}

RTS_I32 DIVAdizoreResetApplication(RTS_UINTPTR ulDIVAdizore, RESET_OPTION_ENUM ResetCommand,
                                   const char *pszApplication)
{
    DIVADIZORE_FORWARD(ResetApplication(ResetCommand, pszApplication));
}

RTS_I32 DIVAdizoreGetResetOriginDeviceConfig(RTS_UINTPTR ulDIVAdizore, RTS_UI32 *pulConfigOptions, RTS_UI32 *pulRights,
                                             char ***pppszDescriptions)
{
    DIVADIZORE_FORWARD(GetResetOriginDeviceConfig(pulConfigOptions, pulRights, pppszDescriptions));
}

RTS_I32 DIVAdizoreResetOriginDevice2(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulConfiguration, RTS_UI32 *pulResults)
{
    DIVADIZORE_FORWARD(ResetOriginDevice(ulConfiguration, pulResults));
}

RTS_I32 DIVAdizoreResetOriginDevice(RTS_UINTPTR ulDIVAdizore)
{
    DIVADIZORE_FORWARD(ResetOriginDevice());
}

RTS_I32 DIVAdizoreGetDeviceOperationMode(RTS_UINTPTR ulDIVAdizore, DEVICE_OPERATION_MODE *pOpMode)
{
    DIVADIZORE_FORWARD(GetDeviceOperationMode(pOpMode));
}

RTS_I32 DIVAdizoreSetDeviceOperationMode(RTS_UINTPTR ulDIVAdizore, DEVICE_OPERATION_MODE OpMode)
{
    DIVADIZORE_FORWARD(SetDeviceOperationMode(OpMode));
}

RTS_I32 DIVAdizoreRenameDevice(RTS_UINTPTR ulDIVAdizore, const RTS_WCHAR *pwszNodeName)
{
    DIVADIZORE_FORWARD(RenameDevice(pwszNodeName));
}

RTS_I32 DIVAdizoreBackupIECApplications(RTS_UINTPTR ulDIVAdizore, const char *pszBackupFilePath,
                                        DIVADIZOREBACKUPRESTORERESULTCALLBACK pfBackupResultCallback,
                                        int bForceBackup, int bCreateTbf)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (pfBackupResultCallback != nullptr)
        return kInvalidParameter;
    return static_cast<RTS_I32>(p->BackupIECApplications(pszBackupFilePath, nullptr, bForceBackup, bCreateTbf));
}

RTS_I32 DIVAdizoreRestoreIECApplications(RTS_UINTPTR ulDIVAdizore, const char *pszRestoreFilePath,
                                         DIVADIZOREBACKUPRESTORERESULTCALLBACK pfRestoreResultCallback,
                                         int bStartBootprojects)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (pfRestoreResultCallback != nullptr)
        return kInvalidParameter;
    return static_cast<RTS_I32>(p->RestoreIECApplications(pszRestoreFilePath, nullptr, bStartBootprojects));
}

RTS_I32 DIVAdizoreStartReadAppState(RTS_UINTPTR ulDIVAdizore, RTS_UI32 ulCheckInterval,
                                    DIVADIZOREREADAPPSTATECALLBACK pfReadAppStateCallback, void *pReadAppStateCstData)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (pfReadAppStateCallback == nullptr)
        return kInvalidParameter;
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    if (pCompanion != nullptr)
        pCompanion->SetReadAppStateCallback(pfReadAppStateCallback, pReadAppStateCstData);
    return static_cast<RTS_I32>(p->StartReadAppState(ulCheckInterval, pCompanion));
}

RTS_I32 DIVAdizoreStopReadAppState(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    if (pCompanion != nullptr)
        pCompanion->SetReadAppStateCallback(nullptr, nullptr);
    return static_cast<RTS_I32>(p->StopReadAppState());
}

RTS_I32 DIVAdizoreSyncSendService(RTS_UINTPTR ulDIVAdizore, unsigned char *pbySend, RTS_UI32 ulSendSize,
                                  unsigned char **ppbyRecv, RTS_UI32 *pulRecvSize)
{
    CEasyDIVAdizore *p = Live(ulDIVAdizore);
    if (p == nullptr)
        return kNoInstance;
    if (ppbyRecv == nullptr || *ppbyRecv != nullptr)
        return static_cast<RTS_I32>(p->SyncSendService(pbySend, ulSendSize, ppbyRecv, pulRecvSize));
    /* A reply the library allocates is handed over in malloc'ed memory a C caller can free. */
    unsigned char *pbyReply = nullptr;
    const long lResult = p->SyncSendService(pbySend, ulSendSize, &pbyReply, pulRecvSize);
    if (pbyReply != nullptr) {
        const uint32_t ulSize = pulRecvSize != nullptr ? *pulRecvSize : 0;
        unsigned char *pbyCaller = static_cast<unsigned char *>(std::malloc(ulSize != 0 ? ulSize : 1));
        if (pbyCaller != nullptr && ulSize != 0)
            std::memcpy(pbyCaller, pbyReply, ulSize);
        delete[] pbyReply;
        if (pbyCaller == nullptr)
            return -1;
        *ppbyRecv = pbyCaller;
    }
    return static_cast<RTS_I32>(lResult);
}

} // extern "C"

CEasyDIVAdizore *PLCHHandlerOfHandle(RTS_UINTPTR ulDIVAdizore)
{
    return Live(ulDIVAdizore);
}
