// PlcComKit.h: the smallest concrete communication object, for tests without a controller.
// Every operation a kind must supply answers -1 (no controller), so the base class's defaults
// and helpers can be tried on it; scripted objects of later tests derive from it. Its fields
// are open to the tests.
#pragma once

#include <PLCComBase.h>

namespace plchtest {

class PlcComKit : public CPLCComBase
{
public:
    explicit PlcComKit(PlcConfig *pConfig = nullptr, PlcDeviceDesc *pDevice = nullptr,
                       RTS_HANDLE hLogger = RTS_INVALID_HANDLE);

    long Open() override;
    long Close() override;
    long Login() override;
    long Logout() override;
    long CheckProjectIds() override;
    long GetPlcProjectName(char *pszProject, uint32_t ulLen) override;
    long LoadSymbols() override;
    long DeleteSymbols() override;
    long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    HVARLIST DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                           long *plResult) override;
    long DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly) override;
    long SendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync, int bGetChangedValues,
                     uint32_t *pulVarFlags) override;
    long GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    long GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    long WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                      uint32_t *pulValueSizes) override;
    long WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                   uint32_t *pulValueSizes) override;
    long SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                     uint32_t *pulRecvSize) override;

    using CPLCComBase::m_ulId;
    using CPLCComBase::m_pszProject;
    using CPLCComBase::m_pszSymbolFilePath;
    using CPLCComBase::m_pszDllDirectory;
    using CPLCComBase::m_ulChannel;
    using CPLCComBase::m_ulTimeout;
    using CPLCComBase::m_ulTries;
    using CPLCComBase::m_ulBufferSize;
    using CPLCComBase::m_bMotorola;
    using CPLCComBase::m_bMotorolaHost;
    using CPLCComBase::m_bPreCheckIdentity;
    using CPLCComBase::m_Status;
    using CPLCComBase::m_ulLogFilter;
    using CPLCComBase::m_hLogger;
    using CPLCComBase::m_bLogging;
    using CPLCComBase::m_pHashTableVarTypes;
    using CPLCComBase::m_ulSdbProjectId;
    using CPLCComBase::m_ulSymbols;
    using CPLCComBase::m_pSymbols;
    using CPLCComBase::m_pPrjInfo;
    using CPLCComBase::m_pAppInfo;
    using CPLCComBase::m_pszPlcName;
    using CPLCComBase::m_DeviceInfo3;
    using CPLCComBase::m_pszUser;
    using CPLCComBase::m_pszPassword;
    using CPLCComBase::m_pszUserBackup;
    using CPLCComBase::m_pszPasswordBackup;
};

} // namespace plchtest
