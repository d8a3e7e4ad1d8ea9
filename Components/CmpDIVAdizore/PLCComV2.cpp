#include "PLCComV2.h"

namespace {
/* Every operation of a V2 kind: no V2 link is spoken here. */
constexpr long kRefused = -1;
} // namespace

/* The refusing operations, written once for the four kinds. */
#define PLCCOM_V2_REFUSE(Class)                                                                              \
    long Class::Open() { return kRefused; }                                                                 \
    long Class::Close() { return kRefused; }                                                                \
    long Class::Login() { return kRefused; }                                                                \
    long Class::Logout() { return kRefused; }                                                               \
    long Class::CheckProjectIds() { return kRefused; }                                                      \
    long Class::GetPlcProjectName(char *, uint32_t) { return kRefused; }                                    \
    long Class::LoadSymbols() { return kRefused; }                                                          \
    long Class::DeleteSymbols() { return kRefused; }                                                        \
    long Class::GetSymbols(PlcSymbolDesc **, uint32_t *) { return kRefused; }                               \
    HVARLIST Class::DefineVarList(char **, uint32_t, int, uint32_t, long *) { return nullptr; }             \
    long Class::DeleteVarList(HVARLIST, int) { return kRefused; }                                           \
    long Class::SendVarList(HVARLIST, RTS_HANDLE, RTS_HANDLE, int *, int, uint32_t *) { return kRefused; }  \
    long Class::GetVarList(HVARLIST, PlcVarValue ***, uint32_t *) { return kRefused; }                      \
    long Class::GetValues(HVARLIST, PlcVarValue ***, uint32_t *) { return kRefused; }                       \
    long Class::WriteVarList(HVARLIST, uint32_t, unsigned char **, uint32_t *) { return kRefused; }         \
    long Class::WriteVars(char **, uint32_t, unsigned char **, uint32_t *) { return kRefused; }             \
    long Class::SendService(unsigned char *, uint32_t, unsigned char **, uint32_t *) { return kRefused; }

PLCCOM_V2_REFUSE(CPLCComSim)
PLCCOM_V2_REFUSE(CPLCComARTI)
PLCCOM_V2_REFUSE(CPLCComGateway)
PLCCOM_V2_REFUSE(CPLCComDirect)

CPLCComSim::CPLCComSim(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger)
{
    m_Status = PLCCOMSTATUS_NOT_SUPPORTED;
}

CPLCComARTI::CPLCComARTI(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger)
{
    m_Status = PLCCOMSTATUS_NOT_SUPPORTED;
}

CPLCComDirect::CPLCComDirect(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger)
{
    m_Status = PLCCOMSTATUS_NOT_SUPPORTED;
}

CPLCComGateway::CPLCComGateway(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger)
{
    m_Status = PLCCOMSTATUS_NOT_SUPPORTED;
    if (pConfig != nullptr && pConfig->gwc != nullptr)
        UtlCopyGatewayConnection(&m_gwc, pConfig->gwc);
    if (pDevice != nullptr)
        UtlCopyPlcDeviceDesc(&m_DeviceDesc, pDevice);
}

CPLCComGateway::~CPLCComGateway()
{
    UtlDeleteGatewayConnection(&m_gwc);
    UtlDeletePlcDeviceDesc(&m_DeviceDesc);
}

long CPLCComGateway::GetConfigInteractive(PlcConfig *, PlcDeviceDesc *)
{
    return kRefused;
}

long CPLCComGateway::SetGWPwd(const char *)
{
    return kRefused;
}
