/* The V3 simulation: symbols from an XML symbol file, values in a local cache. */
#include "PLCComSim3.h"

#include "HelperClasses.h"
#include "PLCUtil.h"
#include "XmlSymbolParser.h"

#include <CmpLog.h>
#include <SysFile.h>
#include <SysTimeRtc.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kNoSymbols = -503;
constexpr long kInvalidParameter = -517;
constexpr long kSizeMismatch = -527;

/* 0 on success of the file call, else -1. */
constexpr RTS_RESULT kBadArgument = ERR_PARAMETER;

long FileOutcome(RTS_RESULT r, long *plResult)
{
    if (plResult != nullptr)
        *plResult = r == ERR_OK ? 0 : kFailed;
    return 0;
}

bool Usable(const char *pszFile)
{
    RTS_RESULT r = ERR_FAILED;
    const RTS_SIZE size = SysFileGetSize(pszFile, &r);
    return r == ERR_OK && size > 0;
}

} // namespace

CPLCComSim3::CPLCComSim3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : CPLCComBase(pConfig, pDevice, hLogger), m_PlcStatus(PLC_STATE_RUNNNING), m_ppszMappedAddr(nullptr),
      m_pbyCache(nullptr), m_ulCacheSize(0),
      m_bDontExpandSimpleTypeArrays(static_cast<int>(UtlStructReadULong("DontExpandSimpleTypeArrays", 0, pDevice))),
      m_bDontExpandComplexTypeArrays(static_cast<int>(UtlStructReadULong("DontExpandComplexTypeArrays", 0, pDevice))),
      m_pXmlParser(nullptr)
{
    if (pConfig != nullptr)
        m_Status = PLCCOMSTATUS_OK;
}

CPLCComSim3::~CPLCComSim3()
{
    DeleteSymbols();
}

long CPLCComSim3::Open() { return 0; }
long CPLCComSim3::Close() { return 0; }
long CPLCComSim3::Login() { return 0; }
long CPLCComSim3::Logout() { return 0; }
long CPLCComSim3::CheckProjectIds() { return 0; }

long CPLCComSim3::GetPlcProjectName(char *pszProject, uint32_t ulLen)
{
    if (pszProject == nullptr || ulLen == 0)
        return kInvalidParameter;
    const char *psz = m_pszProject != nullptr ? m_pszProject : "";
    std::strncpy(pszProject, psz, ulLen - 1);
    pszProject[ulLen - 1] = '\0';
    return 0;
}

long CPLCComSim3::GetPlcStatus(PLC_STATUS *pPlcStatus)
{
    if (pPlcStatus != nullptr)
        *pPlcStatus = m_PlcStatus;
    return 0;
}

long CPLCComSim3::SetPlcStatus(PLC_STATUS PlcStatus)
{
    m_PlcStatus = PlcStatus;
    return 0;
}

long CPLCComSim3::ResetPlc(RESET_OPTION)
{
    m_PlcStatus = PLC_STATE_STOP;
    return 0;
}

long CPLCComSim3::SendService(unsigned char *, uint32_t, unsigned char **, uint32_t *) { return kNotSupported; }
long CPLCComSim3::GetDevInfo(DeviceInfoTag3 **) { return kNotSupported; }
long CPLCComSim3::GetPrjInfo(ProjectInfoTag **) { return kNotSupported; }

long CPLCComSim3::ReadDirectory(CDirInfo **, const char *, long *plResult)
{
    if (plResult != nullptr)
        *plResult = kNotSupported;
    return 0;
}

long CPLCComSim3::FileDelete(const char *pszFile, long *plResult)
{
    return FileOutcome(pszFile != nullptr ? SysFileDelete(pszFile) : kBadArgument, plResult);
}

long CPLCComSim3::FileRename(const char *pszOldFile, const char *pszNewFile, long *plResult)
{
    return FileOutcome(pszOldFile != nullptr && pszNewFile != nullptr ? SysFileRename(pszOldFile, pszNewFile)
                                                                        : kBadArgument,
                       plResult);
}

long CPLCComSim3::DownloadFile(const char *pszHost, const char *pszPlc, long *plResult, bool)
{
    return FileOutcome(pszHost != nullptr && pszPlc != nullptr ? SysFileCopy(pszPlc, pszHost, nullptr) : kBadArgument,
                       plResult);
}

long CPLCComSim3::UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool)
{
    return FileOutcome(pszHost != nullptr && pszPlc != nullptr ? SysFileCopy(pszHost, pszPlc, nullptr) : kBadArgument,
                       plResult);
}

/* ---- symbols ---- */

long CPLCComSim3::LoadSymbols()
{
    if (m_pszProject == nullptr)
        return kFailed;
    if (m_pSymbols != nullptr)
        return 0;
    std::string candidate;
    bool bFound = false;
    if (m_pszSymbolFilePath != nullptr) {
        std::vector<char> name(std::strlen(m_pszProject) + 1, '\0'), ext(std::strlen(m_pszProject) + 1, '\0');
        UtlSplitPath(m_pszProject, nullptr, nullptr, name.data(), ext.data());
        candidate = std::string(m_pszSymbolFilePath) + name.data() + ext.data();
        bFound = Usable(candidate.c_str());
    }
    if (!bFound) {
        candidate = m_pszProject;
        bFound = Usable(candidate.c_str());
    }
    if (!bFound) {
        AddLogEntry(LOG_COM, 1, "CPLCComSim3::LoadSymbols: Unable to open symbolconfiguration file %s",
                    candidate.c_str());
        return kFailed;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComSim3::LoadSymbols: symbolconfiguration file %s is used", candidate.c_str());
    m_pXmlParser = new (std::nothrow)
        CXmlSymbolParser(candidate.c_str(), 0, m_bDontExpandSimpleTypeArrays, m_bDontExpandComplexTypeArrays);
    if (m_pXmlParser == nullptr)
        return kFailed;
    long result = m_pXmlParser->LoadSymbolsFromFile(&m_pSymbols, &m_ulSymbols, nullptr, nullptr, &m_ppszMappedAddr,
                                                    &m_ulCacheSize);
    if (result == 0) {
        m_pbyCache = new (std::nothrow) uint8_t[m_ulCacheSize == 0 ? 1 : m_ulCacheSize]();
        if (m_pbyCache == nullptr)
            result = kFailed;
    }
    if (result != 0) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComSim3::LoadSymbols: XmlParser failed with result %ld (%s)", result,
                    m_pXmlParser->ErrorText());
        DeleteSymbols();
        return result;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComSim3::LoadSymbols: %ld symbols read by XML parser",
                static_cast<long>(m_ulSymbols));
    return 0;
}

long CPLCComSim3::DeleteSymbols()
{
    long result = 0;
    if (m_pXmlParser != nullptr) {
        result = m_pXmlParser->DeleteSymbols();
        delete m_pXmlParser;
        m_pXmlParser = nullptr;
    }
    m_pSymbols = nullptr;
    m_ulSymbols = 0;
    m_ppszMappedAddr = nullptr;
    m_ulCacheSize = 0;
    delete[] m_pbyCache;
    m_pbyCache = nullptr;
    return result;
}

long CPLCComSim3::GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    if (pulNumOfSymbols == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComSim3: <-GetSymbols() Invalid Parameters, pulNumOfSymbols = 0x%p",
                    static_cast<void *>(pulNumOfSymbols));
        return kFailed;
    }
    if (m_pSymbols == nullptr)
        (void)LoadSymbols();
    if (m_pSymbols != nullptr && m_ulSymbols > 0) {
        *pulNumOfSymbols = m_ulSymbols;
        if (ppSymbolList != nullptr)
            *ppSymbolList = m_pSymbols;
        AddLogEntry(LOG_COM, 0, "CPLCComSim3: <-GetSymbols() %ld Symbols available", static_cast<long>(m_ulSymbols));
        return 0;
    }
    AddLogEntry(LOG_COM, 1, "CPLCComSim3: <-GetSymbols() No symbols");
    return kNoSymbols;
}

PlcSymbolDesc *CPLCComSim3::FindSymbol(const char *pszSymbol)
{
    if (pszSymbol == nullptr || m_pSymbols == nullptr || m_ulSymbols == 0)
        return nullptr;
    uint32_t lo = 0, hi = m_ulSymbols;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (PLCHUtlStrICmp(m_pSymbols[mid].pszName, pszSymbol) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < m_ulSymbols && PLCHUtlStrICmp(m_pSymbols[lo].pszName, pszSymbol) == 0 ? &m_pSymbols[lo] : nullptr;
}

long CPLCComSim3::GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen)
{
    if (ulSymbolIndex >= m_ulSymbols || pszMappedAddr == nullptr || lLen < 1)
        return kInvalidParameter;
    std::memset(pszMappedAddr, 0, static_cast<size_t>(lLen));
    if (m_ppszMappedAddr != nullptr && m_ppszMappedAddr[ulSymbolIndex] != nullptr)
        std::strncpy(pszMappedAddr, m_ppszMappedAddr[ulSymbolIndex], static_cast<size_t>(lLen - 1));
    return 0;
}

/* ---- variable lists ---- */

PlcVarValue *CPLCComSim3::NewValue(const PlcSymbolDesc *pSymbol)
{
    const size_t n = pSymbol->ulSize == 0 ? 8 : static_cast<size_t>(pSymbol->ulSize) + 7;
    return reinterpret_cast<PlcVarValue *>(new (std::nothrow) uint8_t[n]());
}

namespace {
void FreeValue(PlcVarValue *p)
{
    delete[] reinterpret_cast<uint8_t *>(p);
}
} // namespace

HVARLIST CPLCComSim3::DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int, uint32_t, long *plResult)
{
    if (plResult != nullptr)
        *plResult = kFailed;
    if (pszSymbols == nullptr || ulNumOfSymbols == 0 || m_pszProject == nullptr)
        return nullptr;
    SimVarList *pList = new (std::nothrow) SimVarList{0, nullptr, nullptr};
    if (pList == nullptr)
        return nullptr;
    pList->ppSymbols = new (std::nothrow) PlcSymbolDesc *[ulNumOfSymbols]();
    pList->ppValues = new (std::nothrow) PlcVarValue *[ulNumOfSymbols]();
    bool bOk = pList->ppSymbols != nullptr && pList->ppValues != nullptr;
    for (uint32_t i = 0; bOk && i < ulNumOfSymbols; i++) {
        pList->ppSymbols[i] = FindSymbol(pszSymbols[i]);
        bOk = pList->ppSymbols[i] != nullptr && (pList->ppValues[i] = NewValue(pList->ppSymbols[i])) != nullptr;
        pList->ulSymbols = i + 1;
    }
    if (!bOk) {
        pList->ulSymbols = pList->ppValues != nullptr ? pList->ulSymbols : 0;
        DeleteVarList(pList, 0);
        return nullptr;
    }
    if (plResult != nullptr)
        *plResult = 0;
    return pList;
}

long CPLCComSim3::DeleteVarList(HVARLIST hVarList, int)
{
    SimVarList *pList = static_cast<SimVarList *>(hVarList);
    if (pList == nullptr)
        return kFailed;
    for (uint32_t i = 0; pList->ppValues != nullptr && i < pList->ulSymbols; i++)
        FreeValue(pList->ppValues[i]);
    delete[] pList->ppValues;
    delete[] pList->ppSymbols;
    delete pList;
    return 0;
}

long CPLCComSim3::AddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                                   PlcVarValue ***pppValues)
{
    SimVarList *pList = static_cast<SimVarList *>(hVarlist);
    if (pList == nullptr || ulNumOfSymbols == 0 || pszSymbols == nullptr
        || ulNumOfSymbols > UINT32_MAX - pList->ulSymbols)
        return kFailed;
    const uint32_t ulOld = pList->ulSymbols, ulNew = ulOld + ulNumOfSymbols;
    PlcSymbolDesc **ppSymbols = new (std::nothrow) PlcSymbolDesc *[ulNew]();
    PlcVarValue **ppValues = new (std::nothrow) PlcVarValue *[ulNew]();
    if (ppSymbols == nullptr || ppValues == nullptr) {
        delete[] ppSymbols;
        delete[] ppValues;
        return kFailed;
    }
    std::memcpy(ppSymbols, pList->ppSymbols, sizeof(*ppSymbols) * ulOld);
    std::memcpy(ppValues, pList->ppValues, sizeof(*ppValues) * ulOld);
    delete[] pList->ppSymbols;
    delete[] pList->ppValues;
    pList->ppSymbols = ppSymbols;
    pList->ppValues = ppValues;
    for (uint32_t i = 0; i < ulNumOfSymbols; i++) {
        PlcSymbolDesc *pSymbol = FindSymbol(pszSymbols[i]);
        PlcVarValue *pValue = pSymbol != nullptr ? NewValue(pSymbol) : nullptr;
        if (pValue == nullptr) {
            for (uint32_t j = ulOld; j < ulOld + i; j++) {
                FreeValue(ppValues[j]);
                ppValues[j] = nullptr;
                ppSymbols[j] = nullptr;
            }
            pList->ulSymbols = ulOld;
            return kFailed;
        }
        ppSymbols[ulOld + i] = pSymbol;
        ppValues[ulOld + i] = pValue;
    }
    pList->ulSymbols = ulNew;
    if (pppValues != nullptr)
        *pppValues = pList->ppValues;
    return 0;
}

long CPLCComSim3::RemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                                        PlcVarValue ***pppValues)
{
    SimVarList *pList = static_cast<SimVarList *>(hVarlist);
    if (pList == nullptr || ulNumOfSymbols == 0 || ulNumOfSymbols > pList->ulSymbols || pulIndexList == nullptr)
        return kFailed;
    for (uint32_t i = 0; i < ulNumOfSymbols; i++) {
        if (pulIndexList[i] >= pList->ulSymbols || (i > 0 && pulIndexList[i] <= pulIndexList[i - 1]))
            return kFailed;
    }
    for (uint32_t i = ulNumOfSymbols; i-- > 0;) {
        const uint32_t at = pulIndexList[i];
        FreeValue(pList->ppValues[at]);
        std::memmove(&pList->ppValues[at], &pList->ppValues[at + 1],
                     sizeof(*pList->ppValues) * (pList->ulSymbols - at - 1));
        std::memmove(&pList->ppSymbols[at], &pList->ppSymbols[at + 1],
                     sizeof(*pList->ppSymbols) * (pList->ulSymbols - at - 1));
        pList->ulSymbols--;
        pList->ppValues[pList->ulSymbols] = nullptr;
        pList->ppSymbols[pList->ulSymbols] = nullptr;
    }
    if (pppValues != nullptr)
        *pppValues = pList->ppValues;
    return 0;
}

long CPLCComSim3::SendVarList(HVARLIST, RTS_HANDLE, RTS_HANDLE, int *pbSync, int, uint32_t *)
{
    if (pbSync != nullptr)
        *pbSync = 1;
    return 0;
}

long CPLCComSim3::GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    SimVarList *pList = static_cast<SimVarList *>(hVarList);
    if (pList == nullptr || m_pbyCache == nullptr)
        return kFailed;
    RTS_RESULT r = ERR_OK;
    const uint32_t ulNow = SysTimeRtcGet(&r);
    for (uint32_t i = 0; i < pList->ulSymbols; i++) {
        const PlcSymbolDesc *pSymbol = pList->ppSymbols[i];
        PlcVarValue *pValue = pList->ppValues[i];
        std::memcpy(pValue->byData, m_pbyCache + pSymbol->ulOffset, pSymbol->ulSize == 0 ? 1 : pSymbol->ulSize);
        pValue->bQuality = 1;
        pValue->ulTimeStamp = ulNow;
    }
    if (pppValues != nullptr)
        *pppValues = pList->ppValues;
    if (pulNumOfValues != nullptr)
        *pulNumOfValues = pList->ulSymbols;
    return 0;
}

long CPLCComSim3::GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    return GetVarList(hVarList, pppValues, pulNumOfValues);
}

uint32_t CPLCComSim3::WriteLength(const PlcSymbolDesc *pSymbol, const unsigned char *pValue, uint32_t ulGivenSize,
                                  bool bSizeGiven)
{
    const uint32_t cls = pSymbol->ulTypeId;
    if (cls == DATATYPE_STRING || cls == DATATYPE_WSTRING) {
        /* The text and its zero must lie inside both the slot and the caller's buffer. */
        const uint32_t ulLimit = bSizeGiven && ulGivenSize < pSymbol->ulSize ? ulGivenSize : pSymbol->ulSize;
        if (cls == DATATYPE_STRING) {
            const size_t n = strnlen(reinterpret_cast<const char *>(pValue), ulLimit);
            return n < ulLimit ? static_cast<uint32_t>(n + 1) : 0;
        }
        for (uint32_t i = 0; i + 1 < ulLimit; i += 2) {
            if (pValue[i] == 0 && pValue[i + 1] == 0)
                return i + 2;
        }
        return 0;
    }
    const uint32_t ulLength = pSymbol->ulSize == 0 ? 1 : pSymbol->ulSize;
    if (bSizeGiven && ulGivenSize != pSymbol->ulSize && !(pSymbol->ulSize == 0 && ulGivenSize == 1))
        return 0;
    return ulLength;
}

void CPLCComSim3::WriteSlot(const PlcSymbolDesc *pSymbol, const unsigned char *pValue, uint32_t ulLength)
{
    std::memcpy(m_pbyCache + pSymbol->ulOffset, pValue, ulLength);
}

long CPLCComSim3::WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                               uint32_t *pulValueSizes)
{
    SimVarList *pList = static_cast<SimVarList *>(hVarList);
    if (pList == nullptr || ppValues == nullptr || m_pbyCache == nullptr)
        return kInvalidParameter;
    if (ulNumOfSymbols != pList->ulSymbols) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComSim3::WriteVarList: ulNumOfSymbols %ld does not match to pVarlist->ulSymbols %ld",
                    static_cast<long>(ulNumOfSymbols), static_cast<long>(pList->ulSymbols));
        return kInvalidParameter;
    }
    std::vector<uint32_t> lengths(pList->ulSymbols);
    for (uint32_t i = 0; i < pList->ulSymbols; i++) {
        if (ppValues[i] == nullptr)
            return kInvalidParameter;
        lengths[i] = WriteLength(pList->ppSymbols[i], ppValues[i], pulValueSizes != nullptr ? pulValueSizes[i] : 0,
                                 pulValueSizes != nullptr);
        if (lengths[i] == 0) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComSim3::WriteVarList: Size does not match for symbol %s",
                        pList->ppSymbols[i]->pszName);
            return kSizeMismatch;
        }
    }
    for (uint32_t i = 0; i < pList->ulSymbols; i++)
        WriteSlot(pList->ppSymbols[i], ppValues[i], lengths[i]);
    return 0;
}

long CPLCComSim3::WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                            uint32_t *pulValueSizes)
{
    if (pszSymbols == nullptr || ppValues == nullptr || m_pbyCache == nullptr)
        return kFailed;
    std::vector<const PlcSymbolDesc *> symbols(ulNumOfSymbols);
    std::vector<uint32_t> lengths(ulNumOfSymbols);
    for (uint32_t i = 0; i < ulNumOfSymbols; i++) {
        symbols[i] = FindSymbol(pszSymbols[i]);
        if (symbols[i] == nullptr || ppValues[i] == nullptr)
            return kFailed;
        lengths[i] = WriteLength(symbols[i], ppValues[i], pulValueSizes != nullptr ? pulValueSizes[i] : 0,
                                 pulValueSizes != nullptr);
        if (lengths[i] == 0) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComSim3::WriteVars: Size does not match for symbol %s", symbols[i]->pszName);
            return kSizeMismatch;
        }
    }
    for (uint32_t i = 0; i < ulNumOfSymbols; i++)
        WriteSlot(symbols[i], ppValues[i], lengths[i]);
    return 0;
}
