#include "PlcComKit.h"

namespace plchtest {

namespace {
constexpr long kNoController = -1;
}

PlcComKit::PlcComKit(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger)
{
}

long PlcComKit::Open() { return kNoController; }
long PlcComKit::Close() { return kNoController; }
long PlcComKit::Login() { return kNoController; }
long PlcComKit::Logout() { return kNoController; }
long PlcComKit::CheckProjectIds() { return kNoController; }
long PlcComKit::GetPlcProjectName(char *, uint32_t) { return kNoController; }
long PlcComKit::LoadSymbols() { return kNoController; }
long PlcComKit::DeleteSymbols() { return kNoController; }
long PlcComKit::GetSymbols(PlcSymbolDesc **, uint32_t *) { return kNoController; }

HVARLIST PlcComKit::DefineVarList(char **, uint32_t, int, uint32_t, long *plResult)
{
    if (plResult != nullptr)
        *plResult = kNoController;
    return nullptr;
}

long PlcComKit::DeleteVarList(HVARLIST, int) { return kNoController; }
long PlcComKit::SendVarList(HVARLIST, RTS_HANDLE, RTS_HANDLE, int *, int, uint32_t *) { return kNoController; }
long PlcComKit::GetVarList(HVARLIST, PlcVarValue ***, uint32_t *) { return kNoController; }
long PlcComKit::GetValues(HVARLIST, PlcVarValue ***, uint32_t *) { return kNoController; }
long PlcComKit::WriteVarList(HVARLIST, uint32_t, unsigned char **, uint32_t *) { return kNoController; }
long PlcComKit::WriteVars(char **, uint32_t, unsigned char **, uint32_t *) { return kNoController; }
long PlcComKit::SendService(unsigned char *, uint32_t, unsigned char **, uint32_t *) { return kNoController; }

} // namespace plchtest
