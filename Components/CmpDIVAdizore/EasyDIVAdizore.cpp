/* EasyDIVAdizore.cpp: the connect shortcuts of the handler the exported interface creates. */
#include "EasyDIVAdizore.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr long kInvalidParameter = 9;
constexpr uint32_t kNameBuffer = 20;
constexpr uint32_t kMinExtParamsSize = 12;
constexpr uint32_t kGateway3Port = 1217;
const char kLevel2Route[] = "Tcp/Ip (Level 2 Route)";
const char kLevel2[] = "Tcp/Ip (Level 2)";
const char kSerial[] = "Serial (RS232)";

enum GatewayKind
{
    GW_NONE,
    GW_V2,
    GW_V3
};

struct Param
{
    const char *pszName;
    PlcParameterType type;
    uint32_t dw;
    const char *psz;
    const RTS_WCHAR *pwsz;
};

Param Text(const char *pszName, const char *psz)
{
    return Param{pszName, PLC_PT_STRING, 0, psz, nullptr};
}

Param Number(const char *pszName, uint32_t dw)
{
    return Param{pszName, PLC_PT_ULONG, dw, nullptr, nullptr};
}

Param Wide(const char *pszName, const RTS_WCHAR *pwsz)
{
    return Param{pszName, PLC_PT_WSTRING, 0, nullptr, pwsz};
}

/* The V2 TCP/IP shortcuts name a fourth parameter by their protocol. */
bool ProtocolParam(const char *pszProtocol, Param *pParam)
{
    if (std::strcmp(pszProtocol, kLevel2Route) == 0) {
        *pParam = Text("TargetId", "0");
        return true;
    }
    if (std::strcmp(pszProtocol, kLevel2) == 0) {
        *pParam = Number("Blocksize", 128);
        return true;
    }
    return false;
}

} // namespace

struct CEasyDIVAdizore::Shortcut
{
    ItfType it;
    uint8_t bMotorola;
    GatewayKind gateway;
    const char *pszGatewayIP;
    uint32_t ulGatewayPort;
    const char *pszDeviceName;
    Param params[5];
    uint32_t ulNumParams;
};

CEasyDIVAdizore::CEasyDIVAdizore(RTS_HANDLE hLogFile) : CDIVAdizore(hLogFile) {}

CEasyDIVAdizore::CEasyDIVAdizore(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc, RTS_HANDLE hLogFile)
    : CDIVAdizore(pPlcConfig, pDeviceDesc, hLogFile)
{
}

CEasyDIVAdizore::CEasyDIVAdizore(const char *pszPlcName, const char *pszIniFile, RTS_HANDLE hLogFile)
    : CDIVAdizore(pszPlcName, pszIniFile, hLogFile)
{
}

CEasyDIVAdizore::CEasyDIVAdizore(uint32_t ulId, const char *pszIniFile, RTS_HANDLE hLogFile)
    : CDIVAdizore(ulId, pszIniFile, hLogFile)
{
}

/* The worker threads still call this class's operations: they end before its part goes. */
CEasyDIVAdizore::~CEasyDIVAdizore()
{
    EndWorkerThreads();
}

bool CEasyDIVAdizore::SetKindAndName(PlcConfig *pConfig, ItfType it)
{
    pConfig->it = it;
    char *pszName = new (std::nothrow) char[kNameBuffer];
    if (pszName == nullptr)
        return false;
    std::snprintf(pszName, kNameBuffer, "PLC_Inst%ld", static_cast<long>(m_i32InstanceNumber));
    delete[] pConfig->pszName;
    pConfig->pszName = pszName;
    return true;
}

long CEasyDIVAdizore::Apply(const Shortcut &s, int bLoadSymbols, uint32_t ulTimeout,
                            CDIVAdizoreCallback *pStateChangeCallback)
{
    {
        /* The handler's own record, edited in place under its lock: the handler's threads read
           the name and the gateway record meanwhile. */
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        PlcConfig *pConfig = nullptr;
        GetConfig(&pConfig, nullptr);
        if (pConfig == nullptr)
            return RESULT_FAILED;
        if (!SetKindAndName(pConfig, s.it))
            return RESULT_FAILED;
        pConfig->bMotorola = s.bMotorola;
        UtlDeleteGatewayConnection(pConfig->gwc);
        delete pConfig->gwc;
        pConfig->gwc = nullptr;
        if (s.gateway != GW_NONE) {
            GatewayConnection *pGwc = new (std::nothrow) GatewayConnection();
            if (pGwc == nullptr)
                return RESULT_FAILED;
            pGwc->pszDeviceName = UtlStrDup("Tcp/Ip");
            pGwc->pszAddress = UtlStrDup(s.pszGatewayIP != nullptr ? s.pszGatewayIP : "localhost");
            if (s.gateway == GW_V3)
                pGwc->ulPort = s.ulGatewayPort;
            pConfig->gwc = pGwc;
        }
    }
    /* A temporary description whose texts are referred to: SetConfig copies it. */
    PlcDeviceDesc desc;
    desc.pszName = const_cast<char *>(s.pszDeviceName);
    desc.ulNumParams = s.ulNumParams;
    desc.ppd = new (std::nothrow) PlcParameterDesc[s.ulNumParams]();
    if (desc.ppd == nullptr)
        return RESULT_FAILED;
    bool bComplete = true;
    for (uint32_t i = 0; i < s.ulNumParams; i++) {
        const Param &p = s.params[i];
        desc.ppd[i].ulId = 0;
        desc.ppd[i].pszName = const_cast<char *>(p.pszName);
        desc.ppd[i].pParameter = new (std::nothrow) PlcParameter();
        if (desc.ppd[i].pParameter == nullptr) {
            bComplete = false;
            continue;
        }
        desc.ppd[i].pParameter->Type = p.type;
        if (p.type == PLC_PT_ULONG)
            desc.ppd[i].pParameter->Value.dw = p.dw;
        else if (p.type == PLC_PT_STRING)
            desc.ppd[i].pParameter->Value.psz = const_cast<char *>(p.psz);
        else
            desc.ppd[i].pParameter->Value.pwsz = const_cast<RTS_WCHAR *>(p.pwsz);
    }
    long lResult = RESULT_FAILED;
    if (bComplete && SetConfig(nullptr, &desc) == RESULT_OK)
        lResult = Connect(ulTimeout, pStateChangeCallback, bLoadSymbols);
    for (uint32_t i = 0; i < s.ulNumParams; i++)
        delete desc.ppd[i].pParameter;
    delete[] desc.ppd;
    return lResult;
}

/* The simulations take the symbol file as project; byte order, gateway and device stay. */
long CEasyDIVAdizore::ConnectSimulation(ItfType it, const char *pszFile, int bLoadSymbols, uint32_t ulTimeout,
                                        CDIVAdizoreCallback *pStateChangeCallback)
{
    if (pszFile == nullptr)
        return kInvalidParameter;
    {
        std::lock_guard<std::recursive_mutex> lock(m_configLock);
        PlcConfig *pConfig = nullptr;
        GetConfig(&pConfig, nullptr);
        if (pConfig == nullptr || !SetKindAndName(pConfig, it))
            return RESULT_FAILED;
        delete[] pConfig->pszProjectName;
        pConfig->pszProjectName = UtlStrDup(pszFile);
    }
    return Connect(ulTimeout, pStateChangeCallback, bLoadSymbols);
}

long CEasyDIVAdizore::ConnectTcpipViaGateway(const char *pszGatewayIP, const char *pszPlcIP, const char *pszProtocol,
                                             int bMotorola, int bLoadSymbols, uint32_t ulTimeout, uint32_t ulPort,
                                             CDIVAdizoreCallback *pStateChangeCallback)
{
    const char *pszDevice = pszProtocol != nullptr ? pszProtocol : kLevel2Route;
    Shortcut s{IT_GATEWAY, static_cast<uint8_t>(bMotorola != 0), GW_V2, pszGatewayIP, 0, pszDevice,
               {Text("Address", pszPlcIP != nullptr ? pszPlcIP : "localhost"), Number("Port", ulPort),
                Text("Motorola byteorder", bMotorola ? "Yes" : "No")},
               3};
    if (ProtocolParam(pszDevice, &s.params[3]))
        s.ulNumParams = 4;
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectRs232ViaGateway(const char *pszGatewayIP, int16_t sPort, uint32_t ulBaudrate,
                                             int bMotorola, int bLoadSymbols, uint32_t ulTimeout,
                                             CDIVAdizoreCallback *pStateChangeCallback)
{
    EXT_RS232_PARAMStyp ext{kMinExtParamsSize, const_cast<char *>("No"), 1};
    return ConnectRs232ViaGatewayEx(pszGatewayIP, sPort, ulBaudrate, bMotorola, bLoadSymbols, ulTimeout, &ext,
                                    pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectRs232ViaGatewayEx(const char *pszGatewayIP, int16_t sPort, uint32_t ulBaudrate,
                                               int bMotorola, int bLoadSymbols, uint32_t ulTimeout,
                                               EXT_RS232_PARAMStyp *pExtParams,
                                               CDIVAdizoreCallback *pStateChangeCallback)
{
    if (pExtParams == nullptr || pExtParams->ulSize < kMinExtParamsSize)
        return kInvalidParameter;
    char szPort[16];
    std::snprintf(szPort, sizeof(szPort), "COM%d", static_cast<int>(sPort));
    Shortcut s{IT_GATEWAY, static_cast<uint8_t>(bMotorola != 0), GW_V2, pszGatewayIP, 0, kSerial,
               {Text("Port", szPort), Number("Baudrate", ulBaudrate),
                Text("Parity", pExtParams->pszParity != nullptr ? pExtParams->pszParity : "No"),
                Number("Stop bits", static_cast<uint32_t>(pExtParams->nStopBits)),
                Text("Motorola byteorder", bMotorola ? "Yes" : "No")},
               5};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectTcpipViaArti(const char *pszPlcIP, const char *pszProtocol, int bMotorola,
                                          int bLoadSymbols, uint32_t ulTimeout, uint32_t ulPort,
                                          CDIVAdizoreCallback *pStateChangeCallback)
{
    const char *pszDevice = pszProtocol != nullptr ? pszProtocol : kLevel2Route;
    Shortcut s{IT_ARTI, static_cast<uint8_t>(bMotorola != 0), GW_NONE, nullptr, 0, pszDevice,
               {Text("Address", pszPlcIP != nullptr ? pszPlcIP : "localhost"), Number("Port", ulPort),
                Number("Motorola byteorder", bMotorola ? 1u : 0u)},
               3};
    if (ProtocolParam(pszDevice, &s.params[3]))
        s.ulNumParams = 4;
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectRs232ViaArti(int16_t sPort, uint32_t ulBaudrate, int bMotorola, int bLoadSymbols,
                                          uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback)
{
    char szPort[16];
    std::snprintf(szPort, sizeof(szPort), "COM%d", static_cast<int>(sPort));
    Shortcut s{IT_ARTI, static_cast<uint8_t>(bMotorola != 0), GW_NONE, nullptr, 0, kSerial,
               {Text("Port", szPort), Number("Baudrate", ulBaudrate), Text("Parity", "No"), Number("Stop bits", 1),
                Number("Motorola byteorder", bMotorola ? 1u : 0u)},
               5};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectToSimulation(const char *pszSdbFile, int bLoadSymbols, uint32_t ulTimeout,
                                          CDIVAdizoreCallback *pStateChangeCallback)
{
    return ConnectSimulation(IT_SIMULATION, pszSdbFile, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectViaGateway3(const char *pszGatewayIP, const char *pszAddress, int bLoadSymbols,
                                         uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback)
{
    return ConnectViaGateway3Ex(pszGatewayIP, kGateway3Port, pszAddress, bLoadSymbols, ulTimeout,
                                pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectViaGateway3Ex(const char *pszGatewayIP, uint32_t ulPort, const char *pszAddress,
                                           int bLoadSymbols, uint32_t ulTimeout,
                                           CDIVAdizoreCallback *pStateChangeCallback)
{
    Shortcut s{IT_GATEWAY3, 0, GW_V3, pszGatewayIP, ulPort, nullptr, {Text("Address", pszAddress)}, 1};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectViaGateway3ByName(const char *pszGatewayIP, uint32_t ulPort,
                                               const RTS_WCHAR *pwszDeviceName, int bLoadSymbols, uint32_t ulTimeout,
                                               CDIVAdizoreCallback *pStateChangeCallback)
{
    Shortcut s{IT_GATEWAY3, 0, GW_V3, pszGatewayIP, ulPort, nullptr, {Wide("DeviceName", pwszDeviceName)}, 1};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectViaArti3(const char *pszAddress, int bLoadSymbols, uint32_t ulTimeout,
                                      CDIVAdizoreCallback *pStateChangeCallback)
{
    Shortcut s{IT_ARTI3, 0, GW_NONE, nullptr, 0, nullptr, {Text("Address", pszAddress)}, 1};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectViaArti3ByName(const RTS_WCHAR *pwszDeviceName, int bLoadSymbols, uint32_t ulTimeout,
                                            CDIVAdizoreCallback *pStateChangeCallback)
{
    Shortcut s{IT_ARTI3, 0, GW_NONE, nullptr, 0, nullptr, {Wide("DeviceName", pwszDeviceName)}, 1};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectToSimulation3(const char *pszSdb3XmlFile, int bLoadSymbols, uint32_t ulTimeout,
                                           CDIVAdizoreCallback *pStateChangeCallback)
{
    return ConnectSimulation(IT_SIMULATION3, pszSdb3XmlFile, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectTcpipViaGateway3(const char *pszGatewayIP, uint32_t ulPort, const char *pszPlcIP,
                                              uint32_t ulPlcPort, int bLoadSymbols, uint32_t ulTimeout,
                                              CDIVAdizoreCallback *pStateChangeCallback)
{
    Shortcut s{IT_GATEWAY3, 0, GW_V3, pszGatewayIP, ulPort, nullptr,
               {Text("IpAddress", pszPlcIP), Number("Port", ulPlcPort)}, 2};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::ConnectTcpipViaArti3(const char *pszPlcIP, uint32_t ulPlcPort, int bLoadSymbols,
                                           uint32_t ulTimeout, CDIVAdizoreCallback *pStateChangeCallback)
{
    Shortcut s{IT_ARTI3, 0, GW_NONE, nullptr, 0, nullptr,
               {Text("IpAddress", pszPlcIP), Number("Port", ulPlcPort)}, 2};
    return Apply(s, bLoadSymbols, ulTimeout, pStateChangeCallback);
}

long CEasyDIVAdizore::SyncSendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                                      uint32_t *pulRecvSize)
{
    return CDIVAdizore::SyncSendService(pbySend, ulSendSize, ppbyRecv, pulRecvSize);
}

long CEasyDIVAdizore::AsyncSendService(int *piInvokeId, unsigned char *pbySend, uint32_t ulSendSize,
                                       CDIVAdizoreCallback *pAsyncServiceCallback)
{
    return CDIVAdizore::AsyncSendService(piInvokeId, pbySend, ulSendSize, pAsyncServiceCallback);
}

long CEasyDIVAdizore::AsyncGetServiceReply(int *piInvokeId, unsigned char **ppbyRecv, uint32_t *pulRecvSize,
                                           long *plServiceResult)
{
    return CDIVAdizore::AsyncGetServiceReply(piInvokeId, ppbyRecv, pulRecvSize, plServiceResult);
}

uint32_t CEasyDIVAdizore::GetDeviceSessionId()
{
    return CDIVAdizore::GetDeviceSessionId();
}
