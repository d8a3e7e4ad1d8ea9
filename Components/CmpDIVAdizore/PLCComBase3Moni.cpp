/* Monitoring services: the symbols come from the XML symbol file of one application, proven
   to belong to it by its data GUID, and variables are read and written as memory through small
   byte codes (group 27). A list lives only in this object. */
#include "PLCComBase3.h"

#include "PLCUtil.h"
#include "XmlSymbolParser.h"

#include <CmpLog.h>
#include <SysFile.h>
#include <SysTime.h>
#include <SysTimeRtc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kTooLarge = -402;
constexpr long kNotAvailable = -503;
constexpr long kProjectChanged = -513;
constexpr long kInvalidParameter = -517;
constexpr long kNotExpandable = -523;
constexpr long kNoAccess = -525;
constexpr long kSizeMismatch = -527;
constexpr long kError7 = -528;
constexpr long kError11 = -544;
constexpr long kNotFound = 16;

constexpr uint32_t kTopLevel = 0xFFFFFFFFu;
constexpr uint32_t kTagError = 0xFF7F;
constexpr uint32_t kMaxListVars = 16382;
constexpr uint32_t kNone = 0xFFFF;
constexpr uint16_t kAppMissing = 1281;
constexpr uint32_t kClientWriteAccess = 0x1;

template <typename T>
void FreeArray(T *&p)
{
    delete[] p;
    p = nullptr;
}

bool UsableFile(const char *pszFile)
{
    RTS_RESULT r = ERR_FAILED;
    const RTS_SIZE size = SysFileGetSize(pszFile, &r);
    return r == ERR_OK && size != 0;
}

char *CopyString(const std::string &s)
{
    char *p = new (std::nothrow) char[s.size() + 1];
    if (p != nullptr)
        std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

/* The last component of a path, after its last "/" or "\". */
std::string FilePart(const char *pszPath)
{
    const char *p = pszPath;
    for (const char *q = pszPath; *q != '\0'; q++) {
        if (*q == '/' || *q == '\\')
            p = q + 1;
    }
    return p;
}

long ErrorResult(uint32_t ulError)
{
    switch (ulError) {
    case 0: return 0;
    case 7: return kError7;
    case 8: return kTooLarge;
    case 11: return kError11;
    default: return kFailed;
    }
}

uint16_t SizeCode(uint32_t ulSize)
{
    return ulSize == 1 ? 1 : ulSize == 2 ? 2 : ulSize == 4 ? 3 : 0;
}

void FreeValueRecord(PlcVarValue *p)
{
    delete[] reinterpret_cast<uint8_t *>(p);
}

/* A list's access after one more symbol: "r" takes writing, "w" reading, "n" both. */
int NarrowAccess(int iAccess, const PlcSymbolDesc *pSymbol)
{
    switch (pSymbol->szAccess[0]) {
    case 'b': return iAccess;
    case 'r': return iAccess & ~0x2;
    case 'w': return iAccess & ~0x1;
    default: return 0;
    }
}

/* An entry at position i did not fit: the next request starts there, unless it is the first
   position or the one this request began with, which would never fit. Answers whether another
   request is to follow. */
bool SplitAt(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSave, uint32_t i, uint32_t &ulStart, uint32_t &ulLastStart)
{
    ulStart = i;
    if (i == 0 || i == ulLastStart)
        return false;
    BTagWriterRestoreSavepoint(pWriter, pSave);
    ulLastStart = i;
    return true;
}

} // namespace

/* ---- text helpers ---- */

intptr_t CPLCComBase3::getLine(const char *pszSrcBuf, intptr_t lPos, intptr_t lSrcSize, char *pszLine,
                               intptr_t lLineSize)
{
    if (pszSrcBuf == nullptr || pszLine == nullptr || lLineSize < 1 || lPos < 0 || lPos >= lSrcSize)
        return 0;
    const void *pFeed = std::memchr(pszSrcBuf + lPos, '\n', static_cast<size_t>(lSrcSize - lPos));
    if (pFeed == nullptr)
        return 0;
    intptr_t n = static_cast<const char *>(pFeed) - (pszSrcBuf + lPos);
    /* A cut line goes on exactly where the copy ended; only a whole line skips its feed. */
    const bool bCut = n > lLineSize - 1;
    if (bCut)
        n = lLineSize - 1;
    if (bCut && n == 0)
        return 0;  // no room for any character: no progress
    std::memcpy(pszLine, pszSrcBuf + lPos, static_cast<size_t>(n));
    pszLine[n] = '\0';
    if (n > 0 && pszLine[n - 1] == '\r')
        pszLine[n - 1] = '\0';
    return bCut ? lPos + n : lPos + n + 1;
}

uint32_t CPLCComBase3::getVersion(const char *psz)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (psz == nullptr || std::sscanf(psz, "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
        return 0;
    return (a << 24) | (b << 16) | (c << 8) | d;
}

/* ---- symbols ---- */

long CPLCComBase3::MONIFindLocalSymbolfile()
{
    FreeArray(m_pszCompleteSymbolFileName);
    std::vector<std::string> candidates;
    const std::string path = m_pszSymbolFilePath != nullptr ? m_pszSymbolFilePath : "";
    if (m_bLoadSymbolfileFromPlc) {
        if (m_pszProject != nullptr)
            candidates.push_back(path + FilePart(m_pszProject));
        else if (m_pszSymbolAppName != nullptr)
            candidates.push_back(path + m_pszSymbolAppName + ".xml");
    } else {
        if (m_pszSymbolFilePath != nullptr && m_pszProject != nullptr)
            candidates.push_back(path + FilePart(m_pszProject));
        if (m_pszProject != nullptr)
            candidates.push_back(m_pszProject);
    }
    for (const std::string &c : candidates) {
        if (UsableFile(c.c_str())) {
            m_pszCompleteSymbolFileName = CopyString(c);
            return m_pszCompleteSymbolFileName != nullptr ? 0 : kFailed;
        }
    }
    return kFailed;
}

long CPLCComBase3::MONILoadSymbols()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONILoadSymbols()");
    if (m_bLoadSymbolfileFromPlc && m_pszSymbolFilePath == nullptr)
        return kInvalidParameter;
    bool bFromPlc = false;
    if (MONIFindLocalSymbolfile() != 0) {
        if (!m_bLoadSymbolfileFromPlc) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3::MONILoadSymbols: Unable to open symbol configuration file");
            return kNotAvailable;
        }
        PLC_STATUS status = PLC_STATE_UNKNOWN;
        if (GetApplicationStatus(&status, m_pszSymbolAppName) != 0) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3::MONILoadSymbols: Application %s not available on PLC",
                        m_pszSymbolAppName);
            return kNotAvailable;
        }
        const std::string app = m_pszSymbolAppName;
        const std::string local = std::string(m_pszSymbolFilePath)
                                  + (m_pszProject != nullptr ? FilePart(m_pszProject) : app + ".xml");
        long lResult = 0;
        long lCall = UploadFile((app + ".xml").c_str(), local.c_str(), &lResult, true);
        if (lCall == 0 && lResult != 0)
            lCall = UploadFile(("$PlcLogic$/" + app + "/" + app + ".xml").c_str(), local.c_str(), &lResult, true);
        if (lCall == 0 && lResult == 0 && UsableFile(local.c_str())) {
            m_pszCompleteSymbolFileName = CopyString(local);
            bFromPlc = m_pszCompleteSymbolFileName != nullptr;
        }
    }
    long result = kNotAvailable;
    RTS_GUID *pFileGuid = nullptr;
    char *pszFileApp = nullptr;
    bool bParsed = false;
    if (m_pszCompleteSymbolFileName == nullptr) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3::MONILoadSymbols: no symbol file found");
    } else {
        AddLogEntry(LOG_INFO, 0, "CPLCComBase3::MONILoadSymbols: symbol file %s is used", m_pszCompleteSymbolFileName);
        m_pXmlParser = new (std::nothrow) CXmlSymbolParser(m_pszCompleteSymbolFileName, 1, 0, 0);
        const long lParser = m_pXmlParser == nullptr ? kFailed
                                                     : m_pXmlParser->LoadSymbolsFromFile(&m_pSymbols, &m_ulSymbols,
                                                                                         &pszFileApp, &pFileGuid,
                                                                                         &m_ppszMappedAddr, nullptr);
        if (lParser != 0) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3::MONILoadSymbols: XmlParser failed with result %ld (%s)", lParser,
                        m_pXmlParser != nullptr ? m_pXmlParser->ErrorText() : "no memory");
            if (bFromPlc) {
                SysFileDelete(m_pszCompleteSymbolFileName);
                AddLogEntry(LOG_ERROR, 0,
                            "CPLCComBase3::MONILoadSymbols: Corrupt cached symbol file deleted - check symbol file "
                            "content on PLC");
            }
            MONIDeleteSymbols();
        } else {
            bParsed = true;
            if (bFromPlc && pFileGuid == nullptr) {
                SysFileDelete(m_pszCompleteSymbolFileName);
                AddLogEntry(LOG_INFO, 0, "CPLCComBase3::MONILoadSymbols: Cached symbol file without DataGUID deleted");
            }
            AddLogEntry(LOG_COM, 0, "CPLCComBase3::MONILoadSymbols: %ld symbols read by XML parser",
                        static_cast<long>(m_ulSymbols));
        }
    }
    if (bParsed) {
        result = ApplicationLogin(pszFileApp, &m_ulSymbolAppSessionId, nullptr, &m_SymbolAppDataGUID);
        if (result != 0) {
            AddLogEntry(LOG_ERROR, 1,
                        "CPLCComBase3::MONILoadSymbols: ApplicationLogin for application %s failed with result %ld",
                        pszFileApp, result);
            m_ulSymbolAppSessionId = 0;
            MONIDeleteSymbols();
        } else if (pFileGuid != nullptr && std::memcmp(pFileGuid, &m_SymbolAppDataGUID, sizeof(RTS_GUID)) != 0) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase3::MONILoadSymbols: DataGUID mismatch");
            if (bFromPlc)
                SysFileDelete(m_pszCompleteSymbolFileName);
            MONIDeleteSymbols();
            result = kProjectChanged;
        } else {
            /* Without a data GUID nothing proves the offsets are this application's. */
            m_bSymbolFileDataGuidMatched = pFileGuid != nullptr;
            if (!m_bLoadSymbolfileFromPlc) {
                FreeArray(m_pszSymbolAppName);
                m_pszSymbolAppName = CopyString(pszFileApp);
            }
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONILoadSymbols() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONILoadSymbols() successful");
    return result;
}

long CPLCComBase3::MONIGetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONIGetSymbols()");
    if (pulNumOfSymbols == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONIGetSymbols() Invalid Parameters, pulNumOfSymbols = 0x%p",
                    static_cast<void *>(pulNumOfSymbols));
        return kFailed;
    }
    if (m_pSymbols == nullptr || m_ulSymbols == 0)
        (void)LoadSymbols();
    if (m_pSymbols != nullptr && m_ulSymbols != 0) {
        *pulNumOfSymbols = m_ulSymbols;
        if (ppSymbolList != nullptr)
            *ppSymbolList = m_pSymbols;
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIGetSymbols() %ld Symbols available",
                    static_cast<long>(m_ulSymbols));
        return 0;
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-MONIGetSymbols() No symbols");
    return kNotAvailable;
}

long CPLCComBase3::MONIGetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen)
{
    if (ulSymbolIndex >= m_ulSymbols || pszMappedAddr == nullptr || lLen < 1)
        return kInvalidParameter;
    std::memset(pszMappedAddr, 0, static_cast<size_t>(lLen));
    if (m_ppszMappedAddr != nullptr && m_ppszMappedAddr[ulSymbolIndex] != nullptr)
        std::strncpy(pszMappedAddr, m_ppszMappedAddr[ulSymbolIndex], static_cast<size_t>(lLen));
    pszMappedAddr[lLen - 1] = '\0';
    return 0;
}

long CPLCComBase3::MONIExpandItem(const char *, PlcSymbolDesc **, uint32_t *)
{
    return kNotExpandable;
}

long CPLCComBase3::MONIReleaseExpandedItems(PlcSymbolDesc *)
{
    return kFailed;
}

long CPLCComBase3::MONIDeleteSymbols()
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONIDeleteSymbols() ");
    long result = 0;
    if (m_ulSymbolAppSessionId != 0) {
        result = ApplicationLogout(m_ulSymbolAppSessionId);
        m_ulSymbolAppSessionId = 0;
    }
    if (!m_bLoadSymbolfileFromPlc)
        FreeArray(m_pszSymbolAppName);
    m_SymbolAppDataGUID = RTS_GUID();
    m_bSymbolFileDataGuidMatched = 0;
    if (m_pXmlParser != nullptr) {
        result = m_pXmlParser->DeleteSymbols();
        delete m_pXmlParser;
        m_pXmlParser = nullptr;
    }
    FreeArray(m_pszCompleteSymbolFileName);
    m_pSymbols = nullptr;
    m_ulSymbols = 0;
    m_ppszMappedAddr = nullptr;
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIDeleteSymbols() result = %ld", result);
    return result;
}

/* ---- byte codes ---- */

namespace {
uint32_t OffsetCode(const PlcSymbolDesc *pSymbol, uint8_t *p)
{
    uint32_t n = 0;
    const uint32_t ulOffset = pSymbol->ulOffset;
    if (ulOffset > 0xFFFF) {
        p[n++] = 0x03;
        for (int i = 0; i < 4; i++)
            p[n++] = static_cast<uint8_t>(ulOffset >> (8 * i));
    } else {
        p[n++] = 0x02;
        p[n++] = static_cast<uint8_t>(ulOffset);
        p[n++] = static_cast<uint8_t>(ulOffset >> 8);
    }
    p[n++] = 0x06;
    p[n++] = static_cast<uint8_t>(pSymbol->usRefId);
    return n;
}
} // namespace

uint32_t CPLCComBase3::MONIReadByteCode(const PlcSymbolDesc *pSymbol, uint8_t *pbyCode)
{
    uint32_t n = OffsetCode(pSymbol, pbyCode);
    if (n % 2 != 0)
        pbyCode[n++] = 0x00;
    return n;
}

uint32_t CPLCComBase3::MONIWriteByteCode(const PlcSymbolDesc *pSymbol, uint8_t *pbyCode)
{
    static const uint8_t kTail[] = {0x17, 0x0C, 0x09, 0x04, 0x1B, 0x06, 0x00, 0x01, 0x00, 0x00,
                                    0x17, 0x04, 0x09, 0x04, 0x17, 0x08, 0x09, 0x04, 0x04};
    uint32_t n = 0;
    pbyCode[n++] = 0x15;
    pbyCode[n++] = 0x0C;
    pbyCode[n++] = 0x00;
    n += OffsetCode(pSymbol, pbyCode + n);
    std::memcpy(pbyCode + n, kTail, sizeof(kTail));
    n += sizeof(kTail);
    if (n % 2 != 0)
        pbyCode[n++] = 0x00;
    return n;
}

long CPLCComBase3::MONISwapBytes(uint8_t *pValue, uint32_t ulTypeId, uint32_t ulSize, uint8_t bySwapSize)
{
    if (bySwapSize <= 1)
        return 0;
    const uint32_t flags = ulTypeId & 0xFFFF0000u, cls = ulTypeId & 0xFFFFu;
    if ((flags == DATATYPE_FLAG_ARRAY && cls != DATATYPE_VOID && cls != DATATYPE_BIT)
        || (flags == 0 && cls == DATATYPE_WSTRING)) {
        if (ulSize / bySwapSize > 0)
            Swap(pValue, bySwapSize, static_cast<long>(ulSize / bySwapSize));
        return 0;
    }
    if (flags == 0) {
        if (bySwapSize <= ulSize)
            Swap(pValue, bySwapSize);
        return 0;
    }
    AddLogEntry(LOG_ERROR, 1, "CPLCComBase3::MONISwapBytes: ulIECTypeID=%08lX not supported",
                static_cast<unsigned long>(ulTypeId));
    return kNotSupported;
}

/* ---- lists ---- */

long CPLCComBase3::MONIDefineVarListInternal(COM3MONIVARLIST *pList, char **pszSymbols, uint32_t ulStart,
                                             uint32_t ulCount)
{
    long result = 0;
    for (uint32_t i = 0; i < ulCount; i++) {
        const uint32_t at = ulStart + i;
        COM3MONIVARINFO &info = pList->paVarsMoni[at];
        PlcSymbolDesc *pSymbol = FindSymbol(pszSymbols[i], nullptr);
        info.hVar = pSymbol;
        if (pSymbol == nullptr) {
            AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONIDefineVarListInternal() Symbol = %s not found",
                        pszSymbols[i] != nullptr ? pszSymbols[i] : "(null)");
            result = kNotFound;
            continue;
        }
        if (pSymbol->ulSize >= m_ulBufferSize) {
            info.hVar = nullptr;
            AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONIDefineVarListInternal() Invalid size of Symbol = %s, size = %ld",
                        pSymbol->pszName, static_cast<long>(pSymbol->ulSize));
            result = kTooLarge;
            continue;
        }
        info.ulTypeID = pSymbol->ulTypeId;
        info.ulSize = pSymbol->ulSize;
        info.bySwapSize = pSymbol->bySwapSize;
        pList->ppPlcVarValue[at] =
            reinterpret_cast<PlcVarValue *>(new (std::nothrow) uint8_t[static_cast<size_t>(pSymbol->ulSize) + 7]());
        uint8_t abyCode[8];
        const uint32_t n = MONIReadByteCode(pSymbol, abyCode);
        pList->ppExpression[at] = new (std::nothrow) uint8_t[n];
        if (pList->ppPlcVarValue[at] == nullptr || pList->ppExpression[at] == nullptr) {
            info.hVar = nullptr;
            result = kFailed;
            continue;
        }
        std::memcpy(pList->ppExpression[at], abyCode, n);
        pList->pulExpressionSize[at] = n;
        pList->iAccess = NarrowAccess(pList->iAccess, pSymbol);
    }
    if (pList->iAccess == 0) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONIDefineVarListInternal() No access rights");
        return kNoAccess;
    }
    return result;
}

namespace {
/* Grows the four arrays of a list to ulNew entries, new ones zeroed. */
bool GrowList(COM3MONIVARLIST *pList, uint32_t ulNew)
{
    const uint32_t ulOld = pList->ulNumOfAllVars;
    auto *ppValues = new (std::nothrow) PlcVarValue *[ulNew]();
    auto *pInfo = new (std::nothrow) COM3MONIVARINFO[ulNew]();
    auto *pulSizes = new (std::nothrow) uint32_t[ulNew]();
    auto *ppCodes = new (std::nothrow) uint8_t *[ulNew]();
    if (ppValues == nullptr || pInfo == nullptr || pulSizes == nullptr || ppCodes == nullptr) {
        delete[] ppValues;
        delete[] pInfo;
        delete[] pulSizes;
        delete[] ppCodes;
        return false;
    }
    if (ulOld > 0) {
        std::memcpy(ppValues, pList->ppPlcVarValue, sizeof(*ppValues) * ulOld);
        std::memcpy(pInfo, pList->paVarsMoni, sizeof(*pInfo) * ulOld);
        std::memcpy(pulSizes, pList->pulExpressionSize, sizeof(*pulSizes) * ulOld);
        std::memcpy(ppCodes, pList->ppExpression, sizeof(*ppCodes) * ulOld);
    }
    delete[] pList->ppPlcVarValue;
    delete[] pList->paVarsMoni;
    delete[] pList->pulExpressionSize;
    delete[] pList->ppExpression;
    pList->ppPlcVarValue = ppValues;
    pList->paVarsMoni = pInfo;
    pList->pulExpressionSize = pulSizes;
    pList->ppExpression = ppCodes;
    pList->ulNumOfAllVars = ulNew;
    return true;
}
} // namespace

HVARLIST CPLCComBase3::MONIDefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                                         long *plResult)
{
    AddLogEntry(LOG_COM, 0,
                "CPLCComBase3: ->MONIDefineVarList() pszSymbols = 0x%p, ulNumOfSymbols = %ld, bDataChange = %d, ulFlags = %ld",
                static_cast<void *>(pszSymbols), static_cast<long>(ulNumOfSymbols), bDataChange,
                static_cast<long>(ulFlags));
    if (pszSymbols == nullptr || ulNumOfSymbols == 0 || ulNumOfSymbols > kMaxListVars) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-MONIDefineVarList() Invalid Parameters, pszSymbols = 0x%p, ulNumOfSymbols = 0x%ld",
                    static_cast<void *>(pszSymbols), static_cast<long>(ulNumOfSymbols));
        if (plResult != nullptr)
            *plResult = kInvalidParameter;
        return nullptr;
    }
    COM3MONIVARLIST *pList = new (std::nothrow) COM3MONIVARLIST();
    long result = pList != nullptr && GrowList(pList, ulNumOfSymbols) ? 0 : kFailed;
    if (result == 0) {
        pList->ulFlags = 0x10018;
        if (ulFlags & 0x8)
            pList->ulFlags |= 0x100;
        if (ulFlags & 0x4)
            pList->ulFlags |= 0x80;
        else if (ulFlags & 0x2)
            pList->ulFlags |= 0x2;
        pList->iAccess = 3;
        result = MONIDefineVarListInternal(pList, pszSymbols, 0, ulNumOfSymbols);
        if (result == 0 && (ulFlags & kClientWriteAccess) && !(pList->iAccess & 0x2)) {
            AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONIDefineVarList() No access rights");
            result = kNoAccess;
        }
    }
    if (result != 0) {
        if (pList != nullptr)
            MONIDeleteVarList(pList, 0);
        pList = nullptr;
    } else {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIDefineVarList() successful, hVarlist = 0x%p",
                    static_cast<void *>(pList));
    }
    if (plResult != nullptr)
        *plResult = result;
    return pList;
}

long CPLCComBase3::MONIAddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                                        PlcVarValue ***pppValues)
{
    AddLogEntry(LOG_COM, 0,
                "CPLCComBase3: ->MONIAddVarsToVarList() hVarlist = 0x%p pszSymbols = 0x%p, ulNumOfSymbols = %ld, pppValues = 0x%p",
                hVarlist, static_cast<void *>(pszSymbols), static_cast<long>(ulNumOfSymbols),
                static_cast<void *>(pppValues));
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarlist);
    if (pList == nullptr)
        return kInvalidParameter;
    if (pszSymbols == nullptr || ulNumOfSymbols == 0) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-MONIAddVarsToVarList() Invalid Parameters, pszSymbols = 0x%p, ulNumOfSymbols = 0x%ld",
                    static_cast<void *>(pszSymbols), static_cast<long>(ulNumOfSymbols));
        return kFailed;
    }
    if (!(pList->ulFlags & 0x10)) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-MONIAddVarsToVarList(): AddVarsToVarList called, but this is not supported by the PLC");
        return kNotSupported;
    }
    /* Positions above the limit do not fit the read entry's word. */
    if (ulNumOfSymbols > kMaxListVars - pList->ulNumOfAllVars)
        return kInvalidParameter;
    const uint32_t ulOld = pList->ulNumOfAllVars;
    if (!GrowList(pList, ulOld + ulNumOfSymbols))
        return kFailed;
    const long result = MONIDefineVarListInternal(pList, pszSymbols, ulOld, ulNumOfSymbols);
    if (result == 0)
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIAddVarsToVarList(): AddVarsToVarList successfully done");
    if (pppValues != nullptr)
        *pppValues = pList->ppPlcVarValue;
    return result;
}

long CPLCComBase3::MONIRemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                                             PlcVarValue ***pppValues)
{
    AddLogEntry(LOG_COM, 0,
                "CPLCComBase3: ->MONIRemoveVarsFromVarList() hVarlist = %p pulIndexList = %p, ulNumOfSymbols = %ld, pppValues = 0x%p",
                hVarlist, static_cast<void *>(pulIndexList), static_cast<long>(ulNumOfSymbols),
                static_cast<void *>(pppValues));
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarlist);
    if (pList == nullptr)
        return kInvalidParameter;
    bool bValid = pulIndexList != nullptr && ulNumOfSymbols != 0 && ulNumOfSymbols <= pList->ulNumOfAllVars;
    for (uint32_t i = 0; bValid && i < ulNumOfSymbols; i++)
        bValid = pulIndexList[i] < pList->ulNumOfAllVars && (i == 0 || pulIndexList[i] > pulIndexList[i - 1]);
    if (!bValid) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-MONIRemoveVarsFromVarList() Invalid Parameters, hVarlist = %p, pszSymbols = %p, ulNumOfSymbols = %ld",
                    hVarlist, static_cast<void *>(pulIndexList), static_cast<long>(ulNumOfSymbols));
        return kFailed;
    }
    if (!(pList->ulFlags & 0x10)) {
        AddLogEntry(LOG_COM, 1,
                    "CPLCComBase3: <-MONIRemoveVarsFromVarList(): RemoveVarsFromVarList called, but this is not supported by the PLC");
        return kNotSupported;
    }
    for (uint32_t i = ulNumOfSymbols; i-- > 0;) {
        const uint32_t at = pulIndexList[i], rest = pList->ulNumOfAllVars - at - 1;
        FreeValueRecord(pList->ppPlcVarValue[at]);
        delete[] pList->ppExpression[at];
        std::memmove(&pList->ppPlcVarValue[at], &pList->ppPlcVarValue[at + 1], sizeof(PlcVarValue *) * rest);
        std::memmove(&pList->paVarsMoni[at], &pList->paVarsMoni[at + 1], sizeof(COM3MONIVARINFO) * rest);
        std::memmove(&pList->pulExpressionSize[at], &pList->pulExpressionSize[at + 1], sizeof(uint32_t) * rest);
        std::memmove(&pList->ppExpression[at], &pList->ppExpression[at + 1], sizeof(uint8_t *) * rest);
        pList->ulNumOfAllVars--;
        pList->ppPlcVarValue[pList->ulNumOfAllVars] = nullptr;
        pList->ppExpression[pList->ulNumOfAllVars] = nullptr;
        pList->paVarsMoni[pList->ulNumOfAllVars] = COM3MONIVARINFO();
    }
    pList->iAccess = 3;
    for (uint32_t i = 0; i < pList->ulNumOfAllVars; i++) {
        if (pList->paVarsMoni[i].hVar != nullptr)
            pList->iAccess = NarrowAccess(pList->iAccess, pList->paVarsMoni[i].hVar);
    }
    if (pppValues != nullptr)
        *pppValues = pList->ppPlcVarValue;
    if (pList->iAccess == 0) {
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-RemoveVarsFromVarList(): No access rights");
        return kNoAccess;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-RemoveVarsFromVarList(): RemoveVarsFromVarList successfully done");
    return 0;
}

long CPLCComBase3::MONIDeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONIDeleteVarList() hVarList = 0x%p, bDeleteLocalListOnly = %d", hVarList,
                bDeleteLocalListOnly);
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarList);
    if (pList == nullptr) {
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONIDeleteVarList() iResult = %ld", kInvalidParameter);
        return kInvalidParameter;
    }
    for (uint32_t i = 0; i < pList->ulNumOfAllVars; i++) {
        if (pList->ppPlcVarValue != nullptr)
            FreeValueRecord(pList->ppPlcVarValue[i]);
        if (pList->ppExpression != nullptr)
            delete[] pList->ppExpression[i];
    }
    delete[] pList->ppPlcVarValue;
    delete[] pList->paVarsMoni;
    delete[] pList->pulExpressionSize;
    delete[] pList->ppExpression;
    delete pList;
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIDeleteVarList() successful");
    return 0;
}

long CPLCComBase3::MONIGetValueLengths(HVARLIST hVarList, uint32_t *pValueLength, uint32_t ulNumOfValues,
                                       uint32_t ulStartIndex)
{
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarList);
    if (pList == nullptr || pValueLength == nullptr)
        return kFailed;
    const uint64_t ulEnd = std::min<uint64_t>(static_cast<uint64_t>(ulStartIndex) + ulNumOfValues, pList->ulNumOfAllVars);
    for (uint64_t i = ulStartIndex; i < ulEnd; i++)
        pValueLength[i] = pList->paVarsMoni[i].hVar != nullptr ? pList->paVarsMoni[i].ulSize : 0;
    return 0;
}

long CPLCComBase3::MONIGetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues)
{
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarList);
    if (pList == nullptr || pppValues == nullptr || pulNumOfValues == nullptr)
        return kFailed;
    *pppValues = pList->ppPlcVarValue;
    *pulNumOfValues = pList->ulNumOfAllVars;
    return 0;
}

long CPLCComBase3::MONIGetChangedValues(HVARLIST, uint32_t *, PlcVarValue ***, uint32_t *, uint32_t **, uint32_t *)
{
    return kNotSupported;
}

namespace {
/* Tag 1 of every group 27 request: the application session and its data GUID. */
struct AppSessionTag
{
    uint32_t ulSession;
    RTS_GUID guid;
};
} // namespace

long CPLCComBase3::MONISendVarList(HVARLIST hVarList, RTS_HANDLE, RTS_HANDLE, int *pbSync, int bGetChangedValues,
                                   uint32_t *pulVarFlags)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONISendVarList() hVarList = 0x%p, bGetChangedValues = %d, pulVarFlags = 0x%p",
                hVarList, bGetChangedValues, static_cast<void *>(pulVarFlags));
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarList);
    long result = 0;
    if (pList == nullptr || pList->ulNumOfAllVars == 0)
        result = kInvalidParameter;
    else if (!(pList->iAccess & 0x1))
        result = kNoAccess;
    if (result == 0) {
        if (pbSync != nullptr)
            *pbSync = 1;
        for (uint32_t i = 0; i < pList->ulNumOfAllVars; i++) {
            if (pList->ppPlcVarValue[i] != nullptr) {
                pList->ppPlcVarValue[i]->bQuality = 0;
                pList->ppPlcVarValue[i]->ulTimeStamp = 0;
            }
        }
    }
    uint32_t ulStart = 0, ulLastStart = kNone;
    bool bAnother = result == 0;
    while (bAnother) {
        bAnother = false;
        BINTAGWRITER writer;
        if (!BeginService(&writer, 27, 1)) {
            result = kTooLarge;
            break;
        }
        AppSessionTag session{Swap(m_ulSymbolAppSessionId), m_SymbolAppDataGUID};
        BTagWriteSingleTag(&writer, 1, BTAG_ALIGNMENT{4, 0}, 1, &session, sizeof(session));
        BTagWriterStartTag(&writer, 2, BTAG_ALIGNMENT{4, 0}, 0);
        for (uint32_t i = ulStart; i < pList->ulNumOfAllVars; i++) {
            const COM3MONIVARINFO &info = pList->paVarsMoni[i];
            if (info.hVar == nullptr)
                continue;
            BINTAGSAVEPOINT save;
            BTagWriterCreateSavepoint(&writer, &save);
            const uint16_t usCode = SizeCode(info.ulSize);
            const uint16_t usWord = Swap(static_cast<uint16_t>(usCode * 0x4000u + i));
            const uint32_t ulSize = Swap(info.ulSize);
            const uint16_t usLen = Swap(static_cast<uint16_t>(pList->pulExpressionSize[i]));
            RTS_RESULT r = BTagWriterAppendBlob(&writer, &usWord, sizeof(usWord));
            if (r == ERR_OK && usCode == 0)
                r = BTagWriterAppendBlob(&writer, &ulSize, sizeof(ulSize));
            if (r == ERR_OK)
                r = BTagWriterAppendBlob(&writer, &usLen, sizeof(usLen));
            if (r == ERR_OK)
                r = BTagWriterAppendBlob(&writer, pList->ppExpression[i], pList->pulExpressionSize[i]);
            if (r != ERR_OK) {
                bAnother = SplitAt(&writer, &save, i, ulStart, ulLastStart);
                break;
            }
        }
        BTagWriterAppendFillBytes(&writer, 0, BTAG_ALIGNMENT{4, 0});
        BTagWriterEndTag(&writer, 2);
        if (FinishService(&writer) != ERR_OK) {
            result = kTooLarge;
            break;
        }
        if (Exchange() != 0) {
            result = kFailed;
            break;
        }
        RTS_RESULT rTime = ERR_OK;
        const uint32_t ulTime = (pList->ulFlags & 0x10000) ? SysTimeRtcGet(&rTime) : SysTimeGetMs();
        if (!ReplyIs(27, 1)) {
            result = kFailed;
            break;
        }
        uint32_t ulError = 0, ulLastValid = kNone;
        long lSwap = 0;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            if (ulParent != kTopLevel)
                return true;
            if (ulTag == 65)
                return span.U32(0, &ulError);
            if (ulTag != 64)
                return true;
            uint32_t at = 0;
            bool bAny = false;
            while (span.Has(at, 3)) {
                uint16_t usWord = 0;
                span.U16(at, &usWord);
                const uint32_t ulPos = usWord & 0x3FFFu, ulCode = usWord >> 14;
                if ((ulPos == 0 && bAny) || ulPos >= pList->ulNumOfAllVars)
                    break;
                const COM3MONIVARINFO &info = pList->paVarsMoni[ulPos];
                const uint32_t ulLen = ulCode == 1 ? 1 : ulCode == 2 ? 2 : ulCode == 3 ? 4 : info.ulSize;
                const uint8_t *pbyValue = nullptr;
                /* Only a value of the variable's own size and wholly inside the tag is taken. */
                if (info.hVar == nullptr || ulCode != SizeCode(info.ulSize) || !span.Bytes(at + 2, ulLen, &pbyValue))
                    break;
                PlcVarValue *pValue = pList->ppPlcVarValue[ulPos];
                std::memcpy(pValue->byData, pbyValue, ulLen);
                const long lConvert = MONISwapBytes(pValue->byData, info.ulTypeID, info.ulSize, info.bySwapSize);
                if (lConvert != 0)
                    lSwap = lConvert;
                pValue->bQuality = 1;
                pValue->ulTimeStamp = ulTime;
                ulLastValid = ulPos;
                bAny = true;
                at += 2 + ulLen;
            }
            return true;
        });
        if (lWalk != 0) {
            result = RefuseReply("MONISendVarList", kTopLevel);
            break;
        }
        if (lSwap != 0)
            result = lSwap;
        if (ulError == 8 && ulLastValid != kNone && ulLastValid + 1 < pList->ulNumOfAllVars
            && ulLastValid + 1 > ulStart) {
            ulStart = ulLastStart = ulLastValid + 1;
            bAnother = true;
        } else if (ulError != 0) {
            result = ErrorResult(ulError);
            bAnother = false;
        }
    }
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-SendVarList failed: Result=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-SendVarList successful=%ld", result);
    return result;
}

long CPLCComBase3::MONIWriteVarsInternal(COM3MONIVARLIST *pList, char **pszSymbols, uint32_t ulNumOfSymbols,
                                         unsigned char **ppValues, uint32_t *pulValueSizes)
{
    if (ppValues == nullptr || (pList == nullptr && pszSymbols == nullptr))
        return kInvalidParameter;
    /* Offsets from a file not proven to be this application's must not reach its memory. */
    if (!m_bSymbolFileDataGuidMatched) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: MONIWriteVars refused: symbol file without matching DataGUID");
        return kProjectChanged;
    }
    long result = 0;
    uint32_t ulStart = 0, ulLastStart = kNone;
    bool bAnother = true;
    std::vector<uint8_t> value;
    while (bAnother && result == 0) {
        bAnother = false;
        BINTAGWRITER writer;
        if (!BeginService(&writer, 27, 2))
            return kTooLarge;
        AppSessionTag session{Swap(m_ulSymbolAppSessionId), m_SymbolAppDataGUID};
        BTagWriteSingleTag(&writer, 1, BTAG_ALIGNMENT{4, 0}, 1, &session, sizeof(session));
        BTagWriterStartTag(&writer, 3, BTAG_ALIGNMENT{4, 0}, 0);
        for (uint32_t i = ulStart; i < ulNumOfSymbols; i++) {
            const PlcSymbolDesc *pSymbol = pList != nullptr ? pList->paVarsMoni[i].hVar
                                                            : FindSymbol(pszSymbols[i], nullptr);
            if (pSymbol == nullptr)
                continue;
            if (pulValueSizes != nullptr && pulValueSizes[i] != pSymbol->ulSize)
                return kSizeMismatch;
            if (pSymbol->ulSize >= m_ulBufferSize)
                return kTooLarge;
            if (pSymbol->szAccess[0] != 'b' && pSymbol->szAccess[0] != 'w')
                return kNoAccess;
            if (ppValues[i] == nullptr)
                return kInvalidParameter;
            /* The caller's buffer stays as it is: the conversion works on a copy. */
            value.assign(ppValues[i], ppValues[i] + pSymbol->ulSize);
            const long lSwap = MONISwapBytes(value.data(), pSymbol->ulTypeId, pSymbol->ulSize, pSymbol->bySwapSize);
            if (lSwap != 0)
                result = lSwap;
            uint8_t abyCode[32];
            const uint32_t ulCodeLen = MONIWriteByteCode(pSymbol, abyCode);
            BINTAGSAVEPOINT save;
            BTagWriterCreateSavepoint(&writer, &save);
            const uint16_t usZero = 0;
            const uint32_t ulSize = Swap(pSymbol->ulSize);
            const uint16_t usLen = Swap(static_cast<uint16_t>(ulCodeLen));
            RTS_RESULT r = BTagWriterAppendBlob(&writer, &usZero, sizeof(usZero));
            if (r == ERR_OK)
                r = BTagWriterAppendBlob(&writer, &ulSize, sizeof(ulSize));
            if (r == ERR_OK && !value.empty())
                r = BTagWriterAppendBlob(&writer, value.data(), static_cast<RTS_UI32>(value.size()));
            if (r == ERR_OK)
                r = BTagWriterAppendBlob(&writer, &usLen, sizeof(usLen));
            if (r == ERR_OK)
                r = BTagWriterAppendBlob(&writer, abyCode, ulCodeLen);
            if (r != ERR_OK) {
                bAnother = SplitAt(&writer, &save, i, ulStart, ulLastStart);
                break;
            }
        }
        BTagWriterAppendFillBytes(&writer, 0, BTAG_ALIGNMENT{4, 0});
        BTagWriterEndTag(&writer, 3);
        if (result != 0)
            break;
        if (FinishService(&writer) != ERR_OK)
            return kTooLarge;
        if (Exchange() != 0 || !ReplyIs(27, 2))
            return kFailed;
        uint32_t ulError = 0;
        const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
            return ulParent != kTopLevel || ulTag != 65 || span.U32(0, &ulError);
        });
        if (lWalk != 0)
            return RefuseReply("MONIWriteVars", kTopLevel);
        result = ErrorResult(ulError);
    }
    return result;
}

long CPLCComBase3::MONIWriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                                 uint32_t *pulValueSizes)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONIWriteVars() pszSymbols = 0x%p", static_cast<void *>(pszSymbols));
    const long result = pszSymbols == nullptr ? kInvalidParameter
                                              : MONIWriteVarsInternal(nullptr, pszSymbols, ulNumOfSymbols, ppValues,
                                                                      pulValueSizes);
    if (result != 0)
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-MONIWriteVars() failed: iResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIWriteVars() successful");
    return result;
}

long CPLCComBase3::MONIWriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                                    uint32_t *pulValueSizes)
{
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONIWriteVarList() hVarList = 0x%p", hVarList);
    COM3MONIVARLIST *pList = static_cast<COM3MONIVARLIST *>(hVarList);
    long result = 0;
    if (pList == nullptr)
        result = kInvalidParameter;
    else if (ulNumOfSymbols != pList->ulNumOfAllVars)
        result = kSizeMismatch;
    else if (!(pList->iAccess & 0x2))
        result = kNoAccess;
    if (result != 0) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-MONIWriteVarList() failed: Result=%ld", result);
        return result;
    }
    result = MONIWriteVarsInternal(pList, nullptr, ulNumOfSymbols, ppValues, pulValueSizes);
    if (result != 0)
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: <-MONIWriteVarList() failed: iResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONIWriteVarList() successful");
    return result;
}

long CPLCComBase3::MONICheckProjectIds()
{
    if (m_pszSymbolAppName == nullptr) {
        AddLogEntry(LOG_ERROR, 1, "CPLCComBase3: ->MONICheckProjectIds(): m_pszSymbolAppName = NULL");
        return kFailed;
    }
    AddLogEntry(LOG_COM, 0, "CPLCComBase3: ->MONICheckProjectIds(): m_pszSymbolAppName=%s", m_pszSymbolAppName);
    long result = kFailed;
    bool bGuid = false;
    RTS_GUID guid{};
    BINTAGWRITER writer;
    if (BeginService(&writer, 2, 41)) {
        WriteApplicationName(&writer, m_pszSymbolAppName);
        if (FinishService(&writer) == ERR_OK && Exchange() == 0 && ReplyIs(2, 41)) {
            result = 0;
            const long lWalk = ForEachReplyTag([&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                if (ulParent == 135 && ulTag == 9) {
                    const uint8_t *p = nullptr;
                    if (!span.Bytes(16, 16, &p))
                        return false;
                    std::memcpy(&guid, p, sizeof(guid));
                    bGuid = true;
                } else if (ulTag == kTagError) {
                    uint16_t us = 0;
                    if (!span.U16(0, &us))
                        return false;
                    if (us == kAppMissing)
                        result = kNotAvailable;
                    else if (us != 0)
                        result = kFailed;
                }
                return true;
            });
            if (lWalk != 0)
                result = RefuseReply("MONICheckProjectIds", kTopLevel);
        }
    }
    if (result == 0 && bGuid && std::memcmp(&guid, &m_SymbolAppDataGUID, sizeof(guid)) != 0)
        result = kProjectChanged;
    if (result != 0)
        AddLogEntry(LOG_COM, 1, "CPLCComBase3: <-MONICheckProjectIds() failed, lResult=%ld", result);
    else
        AddLogEntry(LOG_COM, 0, "CPLCComBase3: <-MONICheckProjectIds() successful");
    return result;
}
