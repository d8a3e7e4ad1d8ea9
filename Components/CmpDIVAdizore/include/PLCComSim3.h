/*
 * PLCComSim3.h: the V3 simulation (IT_SIMULATION3). No controller: the symbols come from an
 * XML symbol file, the values live in a zeroed byte cache with one slot per symbol, and file
 * operations work on the local file system. Takes no lock; the handler serialises the calls.
 */
#pragma once

#include "PLCComBase.h"

class CXmlSymbolParser;

class CPLCComSim3 : public CPLCComBase
{
public:
    CPLCComSim3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger);
    ~CPLCComSim3() override;

    long Open() override;
    long Close() override;
    long Login() override;
    long Logout() override;
    long CheckProjectIds() override;
    long GetPlcProjectName(char *pszProject, uint32_t ulLen) override;
    long GetPlcStatus(PLC_STATUS *pPlcStatus) override;
    long SetPlcStatus(PLC_STATUS PlcStatus) override;
    long ResetPlc(RESET_OPTION ResetCommand) override;
    long LoadSymbols() override;
    long DeleteSymbols() override;
    long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    long GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen) override;
    /* Null names, a name not in the symbols or a missing project: a null handle, -1. */
    HVARLIST DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                           long *plResult) override;
    long DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly) override;
    long AddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                          PlcVarValue ***pppValues) override;
    /* Indexes must ascend and lie inside the list, else -1 with nothing removed. */
    long RemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                               PlcVarValue ***pppValues) override;
    long SendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync, int bGetChangedValues,
                     uint32_t *pulVarFlags) override;
    long GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    long GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    /* Every value is checked before any is written: a count other than the list's gives -517,
       a size other than the symbol's (a string that does not fit its slot with its zero) -527,
       and the cache stays as it was. */
    long WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                      uint32_t *pulValueSizes) override;
    /* Likewise per name; an unknown name gives -1, nothing written. */
    long WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                   uint32_t *pulValueSizes) override;
    long SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                     uint32_t *pulRecvSize) override;
    long UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool bUseStandardPath) override;
    long DownloadFile(const char *pszHost, const char *pszPlc, long *plResult, bool bUseStandardPath) override;
    long FileRename(const char *pszOldFile, const char *pszNewFile, long *plResult) override;
    long FileDelete(const char *pszFile, long *plResult) override;
    long ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult) override;
    long GetPrjInfo(ProjectInfoTag **ppPrjInfo) override;
    long GetDevInfo(DeviceInfoTag3 **ppDeviceInfo) override;

    PlcSymbolDesc *FindSymbol(const char *pszSymbol);

protected:
    struct SimVarList
    {
        uint32_t ulSymbols;
        PlcSymbolDesc **ppSymbols;
        PlcVarValue **ppValues;
    };
    static PlcVarValue *NewValue(const PlcSymbolDesc *pSymbol);
    /* The bytes a value of the symbol takes in its slot; 0 when it does not fit. */
    static uint32_t WriteLength(const PlcSymbolDesc *pSymbol, const unsigned char *pValue, uint32_t ulGivenSize,
                                bool bSizeGiven);
    void WriteSlot(const PlcSymbolDesc *pSymbol, const unsigned char *pValue, uint32_t ulLength);

    PLC_STATUS m_PlcStatus;
    char **m_ppszMappedAddr;
    uint8_t *m_pbyCache;
    uint32_t m_ulCacheSize;
    int m_bDontExpandSimpleTypeArrays;
    int m_bDontExpandComplexTypeArrays;
    CXmlSymbolParser *m_pXmlParser;
};
