/* DIVAdizoreItf.cpp: the exported functions of instances, configuration, logging, connection,
 * scan and connect shortcuts. Each looks its handle up in the registry of live handlers first:
 * the handle is the address of a CEasyDIVAdizore, whose companion lives in pCstData. */
#include "EasyDIVAdizore.h"
#include "HelperClasses.h"
#include "PLCComBase.h"
#include "PLCConfig.h"

#define DIVADIZORE_ITF_HANDLER_TYPES 1
#include "DIVAdizoreItf.h"

#include "CmpDIVAdizoreInternal.h"

#include <mutex>
#include <new>
#include <unordered_set>

namespace {

constexpr RTS_I32 kNoInstance = 1;
constexpr RTS_I32 kInvalidParameter = 9;
constexpr RTS_I32 kScanRunning = 22;
constexpr uint32_t kDefaultLogFilter = 0x1002F;

/* Process-wide: a handle is live from its Init until its Exit begins. */
std::mutex &RegistryLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::unordered_set<CEasyDIVAdizore *> &Registry()
{
    static std::unordered_set<CEasyDIVAdizore *> s_handlers;
    return s_handlers;
}

CEasyDIVAdizore *Live(RTS_UINTPTR ulDIVAdizore)
{
    if (ulDIVAdizore == 0)
        return nullptr;
    CEasyDIVAdizore *p = reinterpret_cast<CEasyDIVAdizore *>(ulDIVAdizore);
    std::lock_guard<std::mutex> lock(RegistryLock());
    return Registry().count(p) != 0 ? p : nullptr;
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
    bool bInserted = false;
    try {
        std::lock_guard<std::mutex> lock(RegistryLock());
        bInserted = Registry().insert(p).second;
    } catch (...) {
        bInserted = false;
    }
    if (!bInserted) {
        delete p;
        delete pCompanion;
        return 0;
    }
    return reinterpret_cast<RTS_UINTPTR>(p);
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

RTS_I32 DIVAdizoreExit(RTS_UINTPTR ulDIVAdizore)
{
    CEasyDIVAdizore *p = reinterpret_cast<CEasyDIVAdizore *>(ulDIVAdizore);
    {
        /* Out of the registry before anything else: a late call is refused. */
        std::lock_guard<std::mutex> lock(RegistryLock());
        if (p == nullptr || Registry().erase(p) == 0)
            return kNoInstance;
    }
    CDIVADIZOREWrapperCallback *pCompanion = Companion(p);
    p->Disconnect();
    if (pCompanion != nullptr)
        pCompanion->SetEvent(nullptr);  // while the event's components still run
    /* The handler goes first: its destructor waits for a running scan (bounded) and ends its
       threads, so no notification reaches the companion once it is deleted. */
    p->pCstData = nullptr;
    delete p;
    delete pCompanion;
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
