#include "PLCComBase.h"

#include "HelperClasses.h"
#include "PLCUtil.h"

#include <CmpLog.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kInvalidParameter = -517;

/* Device parameters are read as at most 255 characters. */
constexpr uint32_t kParameterTextSize = 256;
/* Characters of the PLC name in a log prefix. */

/* A new[] copy of at most nMax characters; null counts as "". Null only without memory. */
char *CopyText(const char *psz, size_t nMax = SIZE_MAX)
{
    const size_t n = psz != nullptr ? strnlen(psz, nMax) : 0;
    char *pszCopy = new (std::nothrow) char[n + 1];
    if (pszCopy != nullptr) {
        if (n > 0)
            std::memcpy(pszCopy, psz, n);
        pszCopy[n] = '\0';
    }
    return pszCopy;
}

void ReplaceText(char *&pszDest, char *pszNew)
{
    delete[] pszDest;
    pszDest = pszNew;
}

template <typename T>
void FreeArray(T *&p)
{
    delete[] p;
    p = nullptr;
}

/* The text is complete here; the logger only copies it. */
RTS_RESULT LogText(RTS_HANDLE hLogger, int iClassID, int iErrorID, const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const RTS_RESULT result = LogAddArg(hLogger, CMPID_CmpDIVAdizore, iClassID, static_cast<RTS_RESULT>(iErrorID), 0,
                                        pszFormat, &args);
    va_end(args);
    return result;
}

long NotSupportedThroughResult(long *plResult)
{
    if (plResult != nullptr)
        *plResult = kNotSupported;
    return 0;
}

} // namespace

/* ---- PlcSymbolDesc ---- */

PlcSymbolDesc::PlcSymbolDesc()
    : pszName(nullptr), ulTypeId(0), pszType(nullptr), usRefId(0), ulOffset(0), ulSize(0), szAccess{0, 0},
      bySwapSize(0)
{
}

/* ---- CDirInfo ---- */

CDirInfo::CDirInfo() : m_ppdi(nullptr), m_lEntries(0) {}

CDirInfo::~CDirInfo()
{
    for (long i = 0; i < m_lEntries; i++) {
        delete[] m_ppdi[i]->pszEntry;
        delete m_ppdi[i];
    }
    delete[] m_ppdi;
}

long CDirInfo::GetNumOfEntries()
{
    return m_lEntries;
}

int CDirInfo::GetEntry(char **ppszEntry, int *pbDirectory, long lEntry)
{
    if (lEntry < 0 || lEntry >= m_lEntries)
        return 0;
    if (pbDirectory != nullptr)
        *pbDirectory = m_ppdi[lEntry]->bDirectory & 0xFF;
    if (ppszEntry != nullptr)
        *ppszEntry = m_ppdi[lEntry]->pszEntry;
    return 1;
}

int CDirInfo::AddEntry(const char *szEntry, int bDirectory)
{
    char *pszEntry = CopyText(szEntry);
    _DirInfo *pdi = pszEntry != nullptr ? new (std::nothrow) _DirInfo{bDirectory, pszEntry} : nullptr;
    _DirInfo **ppdi = pdi != nullptr ? new (std::nothrow) _DirInfo *[static_cast<size_t>(m_lEntries) + 1] : nullptr;
    if (ppdi == nullptr) {
        delete pdi;
        delete[] pszEntry;
        return 0;
    }
    for (long i = 0; i < m_lEntries; i++)
        ppdi[i] = m_ppdi[i];
    ppdi[m_lEntries] = pdi;
    delete[] m_ppdi;
    m_ppdi = ppdi;
    m_lEntries++;
    return 1;
}

int CDirInfo::AddExtra(unsigned uiExtra)
{
    if (m_lEntries == 0)
        return 0;
    _DirInfo *pdi = m_ppdi[m_lEntries - 1];
    pdi->bDirectory = static_cast<int>(static_cast<unsigned>(pdi->bDirectory) | (uiExtra << 8));
    return 1;
}

int CDirInfo::GetExtra(unsigned *puiExtra, long lEntry)
{
    if (lEntry < 0 || lEntry >= m_lEntries)
        return 0;
    if (puiExtra != nullptr)
        *puiExtra = static_cast<unsigned>(m_ppdi[lEntry]->bDirectory) >> 8;
    return 1;
}

/* ---- CMemAllocator ---- */

CMemAllocator::CMemAllocator(int iMinAllocSize, int iMaxAllocSize)
    : m_pFirstBlock(nullptr), m_iMinAllocSize(iMinAllocSize), m_iMaxAllocSize(iMaxAllocSize),
      m_iAllocSize(iMinAllocSize), m_pCurrentBlock(nullptr), m_pFreeMem(nullptr), m_iFreeMemSize(0),
      m_iAllocationCount(0)
{
}

CMemAllocator::~CMemAllocator()
{
    BlockHeader *pBlock = m_pFirstBlock;
    while (pBlock != nullptr) {
        BlockHeader *pNext = pBlock->pNext;
        delete[] reinterpret_cast<char *>(pBlock);
        pBlock = pNext;
    }
}

bool CMemAllocator::AddBlock()
{
    static_assert(sizeof(BlockHeader) == 2 * sizeof(void *), "a block header is two words");
    if (m_iAllocSize <= 0)
        return false;
    char *pRaw = new (std::nothrow) char[sizeof(BlockHeader) + static_cast<size_t>(m_iAllocSize)]();
    if (pRaw == nullptr)
        return false;
    BlockHeader *pBlock = new (pRaw) BlockHeader{nullptr, nullptr};
    pBlock->pLast = DataOf(pBlock) + m_iAllocSize - 1;
    if (m_pCurrentBlock != nullptr)
        m_pCurrentBlock->pNext = pBlock;
    else
        m_pFirstBlock = pBlock;
    m_pCurrentBlock = pBlock;
    m_pFreeMem = DataOf(pBlock);
    m_iFreeMemSize = m_iAllocSize;
    m_iAllocSize = m_iAllocSize > m_iMaxAllocSize / 2 ? m_iMaxAllocSize : 2 * m_iAllocSize;
    return true;
}

void *CMemAllocator::GetMem(int iLen)
{
    if (iLen <= 0 || iLen > m_iMinAllocSize)
        return nullptr;
    /* An item must be strictly smaller than the free space, so one as large as the free space
       takes a new block as well; refusing it would report a lack of memory that is none. */
    if (m_pFreeMem == nullptr || m_iFreeMemSize <= iLen) {
        if (!AddBlock())
            return nullptr;
    }
    if (iLen >= m_iFreeMemSize)
        return nullptr;
    void *pItem = m_pFreeMem;
    m_pFreeMem += iLen;
    m_iFreeMemSize -= iLen;
    m_iAllocationCount++;
    return pItem;
}

/* ---- CStringAllocator ---- */

CStringAllocator::CStringAllocator(int bAvoidDuplicates, int iMinAllocSize, int iMaxAllocSize)
    : CMemAllocator(iMinAllocSize, iMaxAllocSize), m_bAvoidDuplicates(bAvoidDuplicates)
{
}

char *CStringAllocator::FindString(const char *pszString, size_t n)
{
    const size_t nEntry = sizeof(uint32_t) + n + 1;
    for (BlockHeader *pBlock = m_pFirstBlock; pBlock != nullptr; pBlock = pBlock->pNext) {
        const char *pData = DataOf(pBlock);
        const size_t nBlock = static_cast<size_t>(pBlock->pLast - pData) + 1;
        /* The zero-filled rest of a block ends its entries. */
        for (size_t off = 0; off + nEntry <= nBlock;) {
            uint32_t ulLen = 0;
            std::memcpy(&ulLen, pData + off, sizeof(ulLen));
            if (ulLen == 0)
                break;
            if (ulLen == n + 1 && std::memcmp(pData + off + sizeof(ulLen), pszString, n + 1) == 0)
                return DataOf(pBlock) + off + sizeof(ulLen);
            off += sizeof(ulLen) + ((static_cast<size_t>(ulLen) + 3) & ~static_cast<size_t>(3));
        }
    }
    return nullptr;
}

char *CStringAllocator::StoreString(const char *pszString)
{
    if (pszString == nullptr)
        return nullptr;
    const size_t n = std::strlen(pszString);
    if (!m_bAvoidDuplicates) {
        if (n >= static_cast<size_t>(INT_MAX))
            return nullptr;
        char *psz = static_cast<char *>(GetMem(static_cast<int>(n + 1)));
        if (psz != nullptr)
            std::memcpy(psz, pszString, n + 1);
        return psz;
    }
    if (char *pszFound = FindString(pszString, n))
        return pszFound;
    if (n > static_cast<size_t>(INT_MAX) - 8)
        return nullptr;
    /* Length word, text, terminator, zeros up to a multiple of 4 (the block is zero-filled). */
    char *pEntry = static_cast<char *>(GetMem(static_cast<int>((n + 8) & ~static_cast<size_t>(3))));
    if (pEntry == nullptr)
        return nullptr;
    const uint32_t ulLen = static_cast<uint32_t>(n + 1);
    std::memcpy(pEntry, &ulLen, sizeof(ulLen));
    std::memcpy(pEntry + sizeof(ulLen), pszString, n + 1);
    return pEntry + sizeof(ulLen);
}

/* ---- CPLCComBase: construction ---- */

CPLCComBase::CPLCComBase(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger)
    : m_pszProject(nullptr), m_pszSymbolFilePath(nullptr), m_pszDllDirectory(nullptr),
      m_pHashTableVarTypes(nullptr), m_ulSymbols(0), m_pSymbols(nullptr), m_pPrjInfo(nullptr), m_pAppInfo(nullptr),
      m_pszPlcName(nullptr), m_DeviceInfo3(), m_pszUser(nullptr), m_pszPassword(nullptr), m_pszUserBackup(nullptr),
      m_pszPasswordBackup(nullptr)
{
    Init(hLogger);
    if (pConfig != nullptr) {
        m_ulId = pConfig->ulId;
        m_bMotorola = pConfig->bMotorola;
        m_bPreCheckIdentity = pConfig->bPreCheckIdentity;
        m_ulBufferSize = pConfig->ulBufferSize;
        m_ulTimeout = pConfig->ulTimeout;
        m_ulTries = pConfig->ulNumTries;
        m_bLogging = pConfig->bLogToFile;
        m_ulLogFilter = pConfig->ulLogFilter;
        m_pszProject = UtlStrDup(pConfig->pszProjectName);
        m_pszPlcName = UtlStrDup(pConfig->pszName);
        m_pszDllDirectory = UtlStrDup(pConfig->pszDllDirectory);
    }
    if (pDevice != nullptr) {
        char szValue[kParameterTextSize];
        UtlStructReadString("User", "", szValue, sizeof(szValue), pDevice);
        m_pszUser = CopyText(szValue);
        UtlStructReadString("Password", "", szValue, sizeof(szValue), pDevice);
        m_pszPassword = CopyText(szValue);
        if (UtlStructReadString("SymbolFilePath", "", szValue, sizeof(szValue), pDevice)) {
            const size_t n = std::strlen(szValue);
            const bool bEndsInSeparator = n == 0 || szValue[n - 1] == '/' || szValue[n - 1] == '\\';
            m_pszSymbolFilePath = new (std::nothrow) char[n + 2];
            if (m_pszSymbolFilePath != nullptr) {
                std::memcpy(m_pszSymbolFilePath, szValue, n + 1);
                if (!bEndsInSeparator)
                    std::memcpy(m_pszSymbolFilePath + n, "/", 2);
            }
        }
    }
}

/* Releases what an earlier Init made, so it can be called again; credentials and the symbol
   table are left alone. */
void CPLCComBase::Init(RTS_HANDLE hLogger)
{
    m_ulId = 0xFFFFFFFFu;
    FreeArray(m_pszProject);
    FreeArray(m_pszSymbolFilePath);
    FreeArray(m_pszDllDirectory);
    m_ulChannel = 0xFFFFFFFFu;
    m_ulTimeout = 10000;
    m_ulTries = 3;
    m_ulBufferSize = 0;
    m_bMotorola = 0;
    m_bPreCheckIdentity = 1;
    m_ulLogFilter = 0;
    m_hLogger = hLogger;
    m_bLogging = 0;
    m_ulSdbProjectId = 0;
    DeletePrjInfo();
    DeleteAppInfo();
    FreeArray(m_pszPlcName);
    CPLCComBase::DeleteDevInfo();

    const uint16_t usProbe = 0x1234;
    unsigned char abyProbe[sizeof(usProbe)];
    std::memcpy(abyProbe, &usProbe, sizeof(usProbe));
    m_bMotorolaHost = abyProbe[0] == 0x12 ? 1 : 0;

    delete m_pHashTableVarTypes;
    m_pHashTableVarTypes = new (std::nothrow) DataTypeHashTable(37);
    m_Status = PLCCOMSTATUS_NOT_INITIALIZED;
}

CPLCComBase::~CPLCComBase()
{
    delete m_pHashTableVarTypes;
    FreeArray(m_pszProject);
    FreeArray(m_pszPlcName);
    FreeArray(m_pszDllDirectory);
    FreeArray(m_pszSymbolFilePath);
    FreeArray(m_pszUser);
    FreeArray(m_pszPassword);
    FreeArray(m_pszUserBackup);
    FreeArray(m_pszPasswordBackup);
    DeletePrjInfo();
    DeleteAppInfo();
    CPLCComBase::DeleteDevInfo();
}

/* ---- CPLCComBase: defaults and accessors ---- */

PLCCOMSTATUS CPLCComBase::GetStatus()
{
    return m_Status;
}

long CPLCComBase::ScanNetwork(RTS_UINTPTR, PFSCANNETWORKCALLBACK)
{
    return kNotSupported;
}

long CPLCComBase::GetConfigInteractive(PlcConfig *, PlcDeviceDesc *)
{
    return kNotSupported;
}

void CPLCComBase::SetLogger(RTS_HANDLE hLogger)
{
    m_hLogger = hLogger;
}

long CPLCComBase::SetLogging(int bEnable, uint32_t ulLogFilter)
{
    m_bLogging = bEnable;
    m_ulLogFilter = ulLogFilter;
    return bEnable;
}

long CPLCComBase::AddLogEntry(int iClassID, int iErrorID, const char *pszInfo, ...)
{
    if (RTS_HANDLE_IS_BAD(m_hLogger) || !m_bLogging || (static_cast<uint32_t>(iClassID) & m_ulLogFilter) == 0 ||
        pszInfo == nullptr)
        return 0;
    char szText[256];
    va_list args;
    va_start(args, pszInfo);
    PLCHUtlFormatLogText(szText, sizeof(szText), m_pszPlcName, pszInfo, args);
    va_end(args);
    LogText(m_hLogger, iClassID, iErrorID, "%s", szText);
    return 0;
}

long CPLCComBase::CreateSession(const char *, const char *, const char *, uint16_t)
{
    return 0;
}

long CPLCComBase::CheckConnectResult()
{
    return 0;
}

long CPLCComBase::LinkToProject(const char *)
{
    return 0;
}

long CPLCComBase::CheckConnection()
{
    return 0;
}

uint32_t CPLCComBase::GetSDBProjectID()
{
    return m_ulSdbProjectId;
}

long CPLCComBase::GetApplicationList(char ***, uint32_t *)
{
    return kNotSupported;
}

long CPLCComBase::CheckAppFileConsistency(long *, const char *, long *, long *)
{
    return kNotSupported;
}

long CPLCComBase::GetApplicationStatus(PLC_STATUS *, const char *)
{
    return kNotSupported;
}

long CPLCComBase::SetApplicationStatus(PLC_STATUS, const char *)
{
    return kNotSupported;
}

long CPLCComBase::ResetApplication(RESET_OPTION, const char *)
{
    return kNotSupported;
}

long CPLCComBase::GetResetOriginDeviceConfig(uint32_t *, uint32_t *, char ***, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::ResetOriginDevice(uint32_t, uint32_t *, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::GetDeviceOpMode(DEVICE_OPERATION_MODE *)
{
    return kNotSupported;
}

long CPLCComBase::SetDeviceOpMode(DEVICE_OPERATION_MODE, long *)
{
    return kNotSupported;
}

long CPLCComBase::LoadSymbolsOffline()
{
    return kFailed;
}

long CPLCComBase::GetSymbol(const char *, PlcSymbolDesc *)
{
    return kNotSupported;
}

long CPLCComBase::ExpandItem(const char *, PlcSymbolDesc **, uint32_t *)
{
    return kNotSupported;
}

long CPLCComBase::ReleaseExpandedItems(PlcSymbolDesc *)
{
    return kNotSupported;
}

long CPLCComBase::AddVarsToVarList(HVARLIST, char **, uint32_t, PlcVarValue ***)
{
    return kNotSupported;
}

long CPLCComBase::RemoveVarsFromVarList(HVARLIST, uint32_t *, uint32_t, PlcVarValue ***)
{
    return kNotSupported;
}

long CPLCComBase::GetValueLengths(HVARLIST, uint32_t *, uint32_t, uint32_t)
{
    return kNotSupported;
}

long CPLCComBase::GetChangedValues(HVARLIST, uint32_t *, PlcVarValue ***, uint32_t *, uint32_t **, uint32_t *)
{
    return kNotSupported;
}

long CPLCComBase::SetMotorola(long bMotorola)
{
    m_bMotorola = static_cast<int32_t>(bMotorola);
    return 0;
}

long CPLCComBase::SetTimeout(uint32_t ulTimeout)
{
    m_ulTimeout = ulTimeout;
    return 0;
}

uint32_t CPLCComBase::GetTimeout()
{
    return m_ulTimeout;
}

uint32_t CPLCComBase::GetRetries()
{
    return m_ulTries;
}

uint32_t CPLCComBase::GetChannel()
{
    return m_ulChannel;
}

long CPLCComBase::CreateDirectory(const char *, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::RenameDirectory(const char *, const char *, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::DeleteDirectory(const char *, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::BootAppRegister(const char *, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::BootAppReload(const char *, long *plResult)
{
    return NotSupportedThroughResult(plResult);
}

long CPLCComBase::SendEcho(uint32_t *, uint32_t *, long *)
{
    return kNotSupported;
}

long CPLCComBase::GetAppInfo(const char *, ProjectInfoTag **, ApplicationInfoTag2 **)
{
    return kNotSupported;
}

long CPLCComBase::ApplicationsBackup(const char *, int, int, long *)
{
    return kNotSupported;
}

long CPLCComBase::ApplicationsRestore(const char *, int, long *)
{
    return kNotSupported;
}

uint32_t CPLCComBase::GetSessionId()
{
    return 0;
}

long CPLCComBase::GetDevInfo(DeviceInfoTag3 **ppDeviceInfo)
{
    if (ppDeviceInfo == nullptr)
        return kInvalidParameter;
    m_DeviceInfo3.bMotorola = static_cast<uint32_t>(m_bMotorola);
    m_DeviceInfo3.ulBufferSize = m_ulBufferSize;
    *ppDeviceInfo = &m_DeviceInfo3;
    return 0;
}

long CPLCComBase::RenamePlc(const RTS_WCHAR *)
{
    return kNotSupported;
}

void CPLCComBase::DeleteDevInfo()
{
    FreeArray(m_DeviceInfo3.pszNodeAddress);
    FreeArray(m_DeviceInfo3.pwszNodeName);
    FreeArray(m_DeviceInfo3.pwszTargetName);
    FreeArray(m_DeviceInfo3.pwszTargetVendorName);
    FreeArray(m_DeviceInfo3.pszTargetVersion);
    FreeArray(m_DeviceInfo3.pszTargetSerialNumber);
    FreeArray(m_DeviceInfo3.pszTargetCoreVersion);
    FreeArray(m_DeviceInfo3.pIpAddressList);
    std::memset(&m_DeviceInfo3, 0, sizeof(m_DeviceInfo3));
}

/* ---- CPLCComBase: the services over the raw V2 exchange, not yet built on it ---- */

long CPLCComBase::GetPlcStatus(PLC_STATUS *)
{
    return kNotSupported;
}

long CPLCComBase::SetPlcStatus(PLC_STATUS)
{
    return kNotSupported;
}

long CPLCComBase::ResetPlc(RESET_OPTION)
{
    return kNotSupported;
}

long CPLCComBase::GetSymbolAddress(uint32_t, char *, long)
{
    return kNotSupported;
}

long CPLCComBase::UploadFile(const char *, const char *, long *, bool)
{
    return kNotSupported;
}

long CPLCComBase::DownloadFile(const char *, const char *, long *, bool)
{
    return kNotSupported;
}

long CPLCComBase::FileRename(const char *, const char *, long *)
{
    return kNotSupported;
}

long CPLCComBase::FileDelete(const char *, long *)
{
    return kNotSupported;
}

long CPLCComBase::ReadDirectory(CDirInfo **, const char *, long *)
{
    return kNotSupported;
}

long CPLCComBase::BootprojectReload(long *)
{
    return kNotSupported;
}

long CPLCComBase::RetainSave(char *, long, const char *, long *)
{
    return kNotSupported;
}

long CPLCComBase::RetainRestore(char *, long, const char *, long *)
{
    return kNotSupported;
}

long CPLCComBase::CheckTargetId(uint32_t, uint32_t, uint32_t, long *)
{
    return kNotSupported;
}

long CPLCComBase::GetPrjInfo(ProjectInfoTag **)
{
    return kNotSupported;
}

long CPLCComBase::ReadV2DevInfo()
{
    return kNotSupported;
}

/* ---- CPLCComBase: credentials ---- */

long CPLCComBase::SetDeviceCredentials(const char *pUserName, uint32_t userNameBufSize, const char *pPassword,
                                       uint32_t passwordBufSize)
{
    ReplaceText(m_pszUser, CopyText(pUserName, userNameBufSize > 0 ? userNameBufSize - 1 : 0));
    ReplaceText(m_pszPassword, CopyText(pPassword, passwordBufSize > 0 ? passwordBufSize - 1 : 0));
    return 0;
}

long CPLCComBase::BackupDeviceCredentials()
{
    ReplaceText(m_pszUserBackup, CopyText(m_pszUser));
    ReplaceText(m_pszPasswordBackup, CopyText(m_pszPassword));
    return 0;
}

long CPLCComBase::RestoreDeviceCredentialsIfBackedUp()
{
    if (m_pszUserBackup != nullptr) {
        ReplaceText(m_pszUser, m_pszUserBackup);
        m_pszUserBackup = nullptr;
    }
    if (m_pszPasswordBackup != nullptr) {
        ReplaceText(m_pszPassword, m_pszPasswordBackup);
        m_pszPasswordBackup = nullptr;
    }
    return 0;
}

/* ---- CPLCComBase: helpers ---- */

long CPLCComBase::Swap(void *pData, long lSize)
{
    if (m_bMotorola == m_bMotorolaHost || pData == nullptr)
        return kFailed;
    unsigned char *pby = static_cast<unsigned char *>(pData);
    for (long i = 0; i < lSize / 2; i++)
        std::swap(pby[i], pby[lSize - 1 - i]);
    return 0;
}

long CPLCComBase::Swap(void *pData, long lSize, long lCount)
{
    if (lCount <= 0)
        return kFailed;
    unsigned char *pby = static_cast<unsigned char *>(pData);
    for (long i = 0; i < lCount; i++) {
        const long result = Swap(pby != nullptr ? pby + i * lSize : nullptr, lSize);
        if (result != 0)
            return result;
    }
    return 0;
}

uint16_t CPLCComBase::Swap(uint16_t usValue)
{
    return m_bMotorola != m_bMotorolaHost ? __builtin_bswap16(usValue) : usValue;
}

int16_t CPLCComBase::Swap(int16_t sValue)
{
    return static_cast<int16_t>(Swap(static_cast<uint16_t>(sValue)));
}

uint32_t CPLCComBase::Swap(uint32_t ulValue)
{
    return m_bMotorola != m_bMotorolaHost ? __builtin_bswap32(ulValue) : ulValue;
}

int32_t CPLCComBase::Swap(int32_t lValue)
{
    return static_cast<int32_t>(Swap(static_cast<uint32_t>(lValue)));
}

uint32_t CPLCComBase::WriteData(unsigned char **ppbyDest, const void *pbyData, uint32_t ulSize)
{
    std::memcpy(*ppbyDest, pbyData, ulSize);
    *ppbyDest += ulSize;
    return ulSize;
}

uint32_t CPLCComBase::ReadData(void *pbyData, unsigned char **ppbySrc, uint32_t ulSize)
{
    std::memcpy(pbyData, *ppbySrc, ulSize);
    *ppbySrc += ulSize;
    return ulSize;
}

uint32_t CPLCComBase::GetType(const char *pszType, uint32_t ulSize)
{
    return m_pHashTableVarTypes != nullptr ? m_pHashTableVarTypes->GetType(pszType, ulSize) : DATATYPE_VOID;
}

int CPLCComBase::IsValidProjectName(const char *psz, uint32_t ulSize)
{
    if (psz == nullptr)
        return 0;
    for (uint32_t i = 0; i < ulSize && psz[i] != '\0'; i++) {
        const unsigned char c = static_cast<unsigned char>(psz[i]);
        if (!std::isalnum(c) && c != ' ' && c != '_' && c != '.')
            return 0;
    }
    return 1;
}

void CPLCComBase::DeletePrjInfo()
{
    if (m_pPrjInfo == nullptr)
        return;
    FreeArray(m_pPrjInfo->pszProject);
    FreeArray(m_pPrjInfo->pszTitle);
    FreeArray(m_pPrjInfo->pszVersion);
    FreeArray(m_pPrjInfo->pszAuthor);
    FreeArray(m_pPrjInfo->pszDescription);
    delete m_pPrjInfo;
    m_pPrjInfo = nullptr;
}

void CPLCComBase::DeleteAppInfo()
{
    if (m_pAppInfo == nullptr)
        return;
    FreeArray(m_pAppInfo->pszProject);
    FreeArray(m_pAppInfo->pszVersion);
    FreeArray(m_pAppInfo->pszAuthor);
    FreeArray(m_pAppInfo->pszDescription);
    FreeArray(m_pAppInfo->pszProfile);
    delete m_pAppInfo;
    m_pAppInfo = nullptr;
}
