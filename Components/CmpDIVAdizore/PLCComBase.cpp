#include "PLCComBase.h"

#include "HelperClasses.h"
#include "PLCUtil.h"

#include <CmpLog.h>
#include <SysFile.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace {

constexpr long kFailed = -1;
constexpr long kNotSupported = -2;
constexpr long kInvalidParameter = -517;

/* What one transfer may take from the controller unless told otherwise: a file as large as
   the largest symbol files and application archives, a listing far longer than a controller's
   directories. */
constexpr uint64_t kDefaultFileBytes = 1024ull * 1024 * 1024;
constexpr long kDefaultListingEntries = 50000;
constexpr uint64_t kDefaultListingBytes = 16ull * 1024 * 1024;
/* The piece a buffered file write hands to the file at once. */
constexpr size_t kWritePiece = 64 * 1024;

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

CDirInfo::CDirInfo() : m_ppdi(nullptr), m_lEntries(0), m_lCapacity(0) {}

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
    if (m_lEntries == m_lCapacity) {
        const long lCapacity = m_lCapacity == 0 ? 16 : m_lCapacity * 2;
        _DirInfo **ppdi = new (std::nothrow) _DirInfo *[static_cast<size_t>(lCapacity)];
        if (ppdi == nullptr)
            return 0;
        for (long i = 0; i < m_lEntries; i++)
            ppdi[i] = m_ppdi[i];
        delete[] m_ppdi;
        m_ppdi = ppdi;
        m_lCapacity = lCapacity;
    }
    char *pszEntry = CopyText(szEntry);
    _DirInfo *pdi = pszEntry != nullptr ? new (std::nothrow) _DirInfo{bDirectory, pszEntry} : nullptr;
    if (pdi == nullptr) {
        delete[] pszEntry;
        return 0;
    }
    m_ppdi[m_lEntries++] = pdi;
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

/* ---- CBufferedFileWriter ---- */

bool CBufferedFileWriter::Write(const void *p, size_t n)
{
    if (m_bFailed)
        return false;
    const unsigned char *pby = static_cast<const unsigned char *>(p);
    m_held.insert(m_held.end(), pby, pby + n);
    return m_held.size() < kWritePiece || Flush();
}

bool CBufferedFileWriter::Flush()
{
    if (m_bFailed)
        return false;
    if (!m_held.empty()) {
        RTS_RESULT r = ERR_FAILED;
        m_bFailed = SysFileWrite(m_hFile, m_held.data(), m_held.size(), &r) != m_held.size();
        m_held.clear();
    }
    return !m_bFailed;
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
      m_pszPasswordBackup(nullptr), m_bExchangesAborted(0), m_pfExchangeWake(nullptr),
      m_nTransfersCancelled(0), m_transferLimits{kDefaultFileBytes, kDefaultListingEntries, kDefaultListingBytes}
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
    {
        std::lock_guard<std::recursive_mutex> lock(m_logLock);
        m_ulLogFilter = 0;
        m_hLogger = hLogger;
        m_bLogging = 0;
    }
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

/* ---- CPLCComBase: aborting exchanges ---- */

/* Counted: two owners' threads may each cut a thread short and let go in any order. */
void CPLCComBase::AbortExchanges()
{
    __atomic_add_fetch(&m_bExchangesAborted, 1, __ATOMIC_ACQ_REL);
    PFEXCHANGEWAKE pfWake = __atomic_load_n(&m_pfExchangeWake, __ATOMIC_ACQUIRE);
    if (pfWake != nullptr)
        pfWake(this);
}

void CPLCComBase::ResumeExchanges()
{
    int32_t n = __atomic_load_n(&m_bExchangesAborted, __ATOMIC_ACQUIRE);
    while (n > 0 && !__atomic_compare_exchange_n(&m_bExchangesAborted, &n, n - 1, false, __ATOMIC_ACQ_REL,
                                                 __ATOMIC_ACQUIRE)) {
    }
}

bool CPLCComBase::ExchangesAborted() const
{
    return __atomic_load_n(&m_bExchangesAborted, __ATOMIC_ACQUIRE) > 0;
}

void CPLCComBase::CancelTransfers()
{
    __atomic_add_fetch(&m_nTransfersCancelled, 1, __ATOMIC_ACQ_REL);
}

void CPLCComBase::ResumeTransfers()
{
    int32_t n = __atomic_load_n(&m_nTransfersCancelled, __ATOMIC_ACQUIRE);
    while (n > 0 && !__atomic_compare_exchange_n(&m_nTransfersCancelled, &n, n - 1, false, __ATOMIC_ACQ_REL,
                                                 __ATOMIC_ACQUIRE)) {
    }
}

bool CPLCComBase::TransfersCancelled() const
{
    return __atomic_load_n(&m_nTransfersCancelled, __ATOMIC_ACQUIRE) > 0;
}

void CPLCComBase::SetExchangeWake(PFEXCHANGEWAKE pfWake)
{
    __atomic_store_n(&m_pfExchangeWake, pfWake, __ATOMIC_RELEASE);
}

void CPLCComBase::SetLogger(RTS_HANDLE hLogger)
{
    std::lock_guard<std::recursive_mutex> lock(m_logLock);
    m_hLogger = hLogger;
}

long CPLCComBase::SetLogging(int bEnable, uint32_t ulLogFilter)
{
    std::lock_guard<std::recursive_mutex> lock(m_logLock);
    m_bLogging = bEnable;
    m_ulLogFilter = ulLogFilter;
    return bEnable;
}

long CPLCComBase::AddLogEntry(int iClassID, int iErrorID, const char *pszInfo, ...)
{
    if (pszInfo == nullptr)
        return 0;
    /* Held while the logger writes: the handler deletes a logger it replaced only after
       SetLogger, which waits for this entry. */
    std::lock_guard<std::recursive_mutex> lock(m_logLock);
    if (RTS_HANDLE_IS_BAD(m_hLogger) || !m_bLogging || (static_cast<uint32_t>(iClassID) & m_ulLogFilter) == 0)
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

/* ---- CPLCComBase: the services over the raw V2 exchange ---- */

namespace {

constexpr long kFileNotOpened = -401;
constexpr long kBufferTooSmall = -402;
constexpr long kNoProgramLoaded = -515;
constexpr long kNoMemory = -518;
constexpr long kTargetMismatch = -520;
constexpr long kRetainSizeMismatch = -524;

/* V2 service numbers: the first request byte. */
enum V2Service : unsigned char
{
    kServiceStart = 3,
    kServiceStop = 4,
    kServiceReadStatus = 16,
    kServiceProjectInfo = 17,
    kServiceReset = 19,
    kServiceDownloadFirst = 47,
    kServiceDownloadNext = 48,
    kServiceUploadFirst = 49,
    kServiceUploadNext = 50,
    kServiceRenameFile = 53,
    kServiceDeleteFile = 54,
    kServiceTargetId = 66,
    kServiceDownloadDone = 67,
    kServiceReadDirectory = 72,
    kServiceTextCommand = 146
};

/* Data bytes of one file block, both directions. */
constexpr uint32_t kFileBlockSize = 1000;
/* The first download block is also accepted with this reply code. */
constexpr uint16_t kDownloadAcceptedCode = 1000;
/* An upload whose controller keeps announcing more blocks without sending data (less than
   kUploadShare bytes, a sliver of the 1000 bytes or so of a V2 block) is given up after this
   many such replies in a row. */
constexpr int kMaxEmptyUploadRounds = 8;
constexpr uint16_t kUploadShare = 8;
/* A text command is its service byte and four zeros, then the text; the answer text of its
   reply starts here. */
constexpr uint32_t kTextCommandHeader = 5;
constexpr uint32_t kTextAnswerOffset = 7;
/* Name lengths travel in 16-bit fields. */
constexpr size_t kMaxNameField = 0xFFFF;

/* new[] bytes, zeroed; null when there was no memory. */
class Bytes
{
public:
    explicit Bytes(size_t n) : m_pby(new (std::nothrow) unsigned char[n]()) {}
    ~Bytes() { delete[] m_pby; }
    Bytes(const Bytes &) = delete;
    Bytes &operator=(const Bytes &) = delete;
    unsigned char *get() const { return m_pby; }

private:
    unsigned char *m_pby;
};

/* Writes a request front to back; the caller sized it exactly. Multi-byte values go in the
   controller's order. */
class RequestWriter
{
public:
    RequestWriter(CPLCComBase &com, unsigned char *pby) : m_com(com), m_pby(pby) {}
    void Byte(unsigned char by) { *m_pby++ = by; }
    void Word(uint16_t us)
    {
        us = m_com.Swap(us);
        Raw(&us, sizeof(us));
    }
    void Long(uint32_t ul)
    {
        ul = m_com.Swap(ul);
        Raw(&ul, sizeof(ul));
    }
    void Raw(const void *p, size_t n)
    {
        if (n > 0)
            std::memcpy(m_pby, p, n);
        m_pby += n;
    }
    void Zeros(size_t n)
    {
        std::memset(m_pby, 0, n);
        m_pby += n;
    }
    unsigned char *Position() const { return m_pby; }

private:
    CPLCComBase &m_com;
    unsigned char *m_pby;
};

/* The reply of one exchange. SendService allocates it with new[] when handed a null pointer,
   the contract of every kind, so it is released here with delete[]. */
class Reply
{
public:
    Reply() = default;
    ~Reply() { Release(); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;

    /* A loop reuses one holder: the previous reply goes first. */
    long Exchange(CPLCComBase &com, unsigned char *pbyRequest, size_t nRequest)
    {
        Release();
        return com.SendService(pbyRequest, static_cast<uint32_t>(nRequest), &m_pby, &m_ulSize);
    }
    bool Arrived() const { return m_pby != nullptr; }
    const unsigned char *Data() const { return m_pby; }
    uint32_t Size() const { return m_pby != nullptr ? m_ulSize : 0; }
    /* The reply code in the first two bytes is zero; testing for zero needs no conversion. */
    bool CodeIsZero() const { return Size() >= 2 && m_pby[0] == 0 && m_pby[1] == 0; }

private:
    void Release()
    {
        delete[] m_pby;
        m_pby = nullptr;
        m_ulSize = 0;
    }

    unsigned char *m_pby = nullptr;
    uint32_t m_ulSize = 0;
};

/* Reads a reply and never past its end: counts and lengths come from the controller, so every
   read says whether its bytes are there. */
class ReplyCursor
{
public:
    ReplyCursor(CPLCComBase &com, const unsigned char *pby, uint32_t ulSize)
        : m_com(com), m_pby(pby), m_ulLeft(pby != nullptr ? ulSize : 0)
    {
    }
    bool Skip(uint32_t ul)
    {
        if (ul > m_ulLeft)
            return false;
        m_pby += ul;
        m_ulLeft -= ul;
        return true;
    }
    bool Byte(uint8_t &by) { return Copy(&by, sizeof(by)); }
    bool Word(uint16_t &us)
    {
        if (!Copy(&us, sizeof(us)))
            return false;
        us = m_com.Swap(us);
        return true;
    }
    bool Long(uint32_t &ul)
    {
        if (!Copy(&ul, sizeof(ul)))
            return false;
        ul = m_com.Swap(ul);
        return true;
    }
    /* ul bytes in place. */
    bool Take(const unsigned char *&pby, uint32_t ul)
    {
        pby = m_pby;
        return Skip(ul);
    }
    /* A text whose zero lies inside the reply; the cursor moves past the zero. */
    bool Text(const char *&psz, size_t &n)
    {
        const void *pZero = m_ulLeft > 0 ? std::memchr(m_pby, 0, m_ulLeft) : nullptr;
        if (pZero == nullptr)
            return false;
        psz = reinterpret_cast<const char *>(m_pby);
        n = static_cast<size_t>(static_cast<const unsigned char *>(pZero) - m_pby);
        return Skip(static_cast<uint32_t>(n + 1));
    }

private:
    bool Copy(void *p, uint32_t ul)
    {
        if (ul > m_ulLeft)
            return false;
        std::memcpy(p, m_pby, ul);
        return Skip(ul);
    }

    CPLCComBase &m_com;
    const unsigned char *m_pby;
    uint32_t m_ulLeft;
};

/* The answer text of a text command's reply, when it ends inside the reply. */
const char *AnswerText(const Reply &reply)
{
    if (reply.Size() <= kTextAnswerOffset)
        return nullptr;
    const unsigned char *pby = reply.Data() + kTextAnswerOffset;
    const uint32_t ulLeft = reply.Size() - kTextAnswerOffset;
    return std::memchr(pby, 0, ulLeft) != nullptr ? reinterpret_cast<const char *>(pby) : nullptr;
}

bool StartsWith(const char *psz, const char *pszPrefix)
{
    return std::strncmp(psz, pszPrefix, std::strlen(pszPrefix)) == 0;
}

/* pszText is pszPrefix, a name up to the first '>' and pszClosing, which begins with that '>'. */
bool Enclosed(const char *pszText, const char *pszPrefix, const char *pszClosing, const char *&pszName,
              size_t &nName)
{
    if (!StartsWith(pszText, pszPrefix))
        return false;
    const char *pszStart = pszText + std::strlen(pszPrefix);
    const char *pszEnd = std::strchr(pszStart, '>');
    if (pszEnd == nullptr || !StartsWith(pszEnd, pszClosing))
        return false;
    pszName = pszStart;
    nName = static_cast<size_t>(pszEnd - pszStart);
    return true;
}

/* Service 146: pszCommand, then a blank and the argument when one is given. False without
   memory for the request (nothing sent). */
bool SendTextCommand(CPLCComBase &com, const char *pszCommand, const char *pszArgument, size_t nArgument,
                     Reply &reply, long &lResult)
{
    const size_t nCommand = std::strlen(pszCommand);
    const size_t nText = nCommand + (nArgument > 0 ? 1 + nArgument : 0);
    const size_t nRequest = kTextCommandHeader + nText + 1;
    Bytes request(nRequest);
    if (request.get() == nullptr)
        return false;
    RequestWriter writer(com, request.get());
    writer.Byte(kServiceTextCommand);
    writer.Zeros(kTextCommandHeader - 1);
    writer.Raw(pszCommand, nCommand);
    if (nArgument > 0) {
        writer.Byte(' ');
        writer.Raw(pszArgument, nArgument);
    }
    writer.Byte(0);
    lResult = reply.Exchange(com, request.get(), nRequest);
    return true;
}

/* Sends a request whose reply is only a code: *plResult 0 for code 0, -1 otherwise; -1 for
   a failed exchange. */
long CodeOnlyExchange(CPLCComBase &com, unsigned char *pbyRequest, size_t nRequest, long *plResult)
{
    Reply reply;
    const long result = reply.Exchange(com, pbyRequest, nRequest);
    if (result != 0 || !reply.Arrived()) {
        *plResult = kFailed;
        return kFailed;
    }
    *plResult = reply.CodeIsZero() ? 0 : kFailed;
    return 0;
}

/* A name with its zero, as a 16-bit length field carries it; 0 for a null or too long name. */
size_t NameSize(const char *psz)
{
    if (psz == nullptr)
        return 0;
    const size_t n = std::strlen(psz) + 1;
    return n <= kMaxNameField ? n : 0;
}

/* The name field of the file transfers: the name with its zero, padded to an even length. */
size_t PaddedNameSize(size_t nName)
{
    return (nName + 1) & ~static_cast<size_t>(1);
}

uint32_t ByteSum(uint32_t ulSum, const unsigned char *pby, size_t n)
{
    for (size_t i = 0; i < n; i++)
        ulSum += pby[i];
    return ulSum;
}

/* A host file, closed at scope end. */
class HostFile
{
public:
    HostFile(const char *pszFile, ACCESS_MODE am) : m_hFile(SysFileOpen(pszFile, am, nullptr)) {}
    ~HostFile()
    {
        if (IsOpen())
            SysFileClose(m_hFile);
    }
    HostFile(const HostFile &) = delete;
    HostFile &operator=(const HostFile &) = delete;
    bool IsOpen() const { return !RTS_HANDLE_IS_BAD(m_hFile); }
    RTS_HANDLE get() const { return m_hFile; }

private:
    RTS_HANDLE m_hFile;
};

/* Retain save and restore share everything but their command and answers. */
long RetainCommand(CPLCComBase &com, bool bRestore, char *pszRetainFile, long lBufferLen, long *plResult)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    const bool bBuffer = pszRetainFile != nullptr && lBufferLen > 0;
    /* The name is read within the caller's buffer when its length is known. */
    const size_t nName = pszRetainFile == nullptr ? 0
                         : bBuffer ? strnlen(pszRetainFile, static_cast<size_t>(lBufferLen))
                                   : std::strlen(pszRetainFile);
    Reply reply;
    long result = 0;
    if (!SendTextCommand(com, bRestore ? "restoreretain" : "saveretain", pszRetainFile, nName, reply, result)) {
        *plResult = kNoMemory;
        return 0;
    }
    if (result != 0 || !reply.Arrived()) {
        *plResult = kFailed;
        return result;
    }
    const unsigned char *pby = reply.Data();
    const char *pszText = AnswerText(reply);
    if (pszText == nullptr || pby[0] != kServiceTextCommand || pby[1] != 0) {
        *plResult = kFailed;
        return 0;
    }
    const char *pszStored = bRestore ? "retains restored out of file " : "retains stored in file ";
    const char *pszName = nullptr;
    size_t nAnswerName = 0;
    long lAnswer = kFailed;
    if (StartsWith(pszText, pszStored)) {
        lAnswer = 0;
        pszName = pszText + std::strlen(pszStored);
        nAnswerName = std::strlen(pszName);
    } else if (StartsWith(pszText, "ERROR: no program loaded")) {
        lAnswer = kNoProgramLoaded;
        if (bBuffer)
            pszRetainFile[0] = '\0';
    } else if (Enclosed(pszText, "ERROR: file <", "> could not be opened!", pszName, nAnswerName)) {
        lAnswer = kFileNotOpened;
    } else if (bRestore &&
               Enclosed(pszText, "ERROR: retain size didn't match to file <", ">!", pszName, nAnswerName)) {
        lAnswer = kRetainSizeMismatch;
    }
    if (pszName != nullptr && bBuffer) {
        if (nAnswerName < static_cast<size_t>(lBufferLen) - 1) {
            std::memcpy(pszRetainFile, pszName, nAnswerName);
            pszRetainFile[nAnswerName] = '\0';
        } else {
            lAnswer = kBufferTooSmall;
        }
    }
    *plResult = lAnswer;
    return 0;
}

} // namespace

long CPLCComBase::GetPlcStatus(PLC_STATUS *pPlcStatus)
{
    unsigned char abyRequest[] = {kServiceReadStatus};
    Reply reply;
    const long result = reply.Exchange(*this, abyRequest, sizeof(abyRequest));
    if (result == 0 && reply.Size() >= 3 && reply.CodeIsZero() && pPlcStatus != nullptr)
        *pPlcStatus = static_cast<PLC_STATUS>(reply.Data()[2]);
    return result;
}

long CPLCComBase::SetPlcStatus(PLC_STATUS PlcStatus)
{
    unsigned char abyRequest[1];
    if (PlcStatus == PLC_STATE_RUNNNING)
        abyRequest[0] = kServiceStart;
    else if (PlcStatus == PLC_STATE_STOP)
        abyRequest[0] = kServiceStop;
    else
        return kInvalidParameter;
    Reply reply;
    return reply.Exchange(*this, abyRequest, sizeof(abyRequest));
}

long CPLCComBase::ResetPlc(RESET_OPTION ResetCommand)
{
    unsigned char abyRequest[] = {kServiceReset, static_cast<unsigned char>(ResetCommand & 0xFF)};
    Reply reply;
    const long result = reply.Exchange(*this, abyRequest, sizeof(abyRequest));
    if (result == 0 && reply.Size() >= 2 && !reply.CodeIsZero())
        return kNotSupported;
    return result;
}

long CPLCComBase::GetPrjInfo(ProjectInfoTag **ppPrjInfo)
{
    if (ppPrjInfo == nullptr)
        return kInvalidParameter;
    *ppPrjInfo = nullptr;
    DeletePrjInfo();
    m_pPrjInfo = new (std::nothrow) ProjectInfoTag();
    if (m_pPrjInfo == nullptr)
        return kNoMemory;
    unsigned char abyRequest[] = {kServiceProjectInfo};
    Reply reply;
    if (reply.Exchange(*this, abyRequest, sizeof(abyRequest)) != 0 || !reply.Arrived())
        return kFailed;
    const uint32_t ulSize = reply.Size();
    if (ulSize <= 5 || !reply.CodeIsZero())
        return 0;
    const unsigned char *pby = reply.Data();
    ReplyCursor cursor(*this, pby, ulSize);
    cursor.Skip(2);
    cursor.Long(m_pPrjInfo->ulProjectId);
    if (ulSize > 9)
        cursor.Long(m_pPrjInfo->ulTimestampUtc);
    uint32_t ulTexts = 0;
    if (ulSize > 10 && IsValidProjectName(reinterpret_cast<const char *>(pby + 10), ulSize - 10))
        ulTexts = 10;
    else if (ulSize > 26 && IsValidProjectName(reinterpret_cast<const char *>(pby + 26), ulSize - 26))
        ulTexts = 26;
    if (ulTexts != 0) {
        ReplyCursor texts(*this, pby + ulTexts, ulSize - ulTexts);
        char **appsz[] = {&m_pPrjInfo->pszProject, &m_pPrjInfo->pszTitle, &m_pPrjInfo->pszVersion,
                          &m_pPrjInfo->pszAuthor, &m_pPrjInfo->pszDescription};
        for (char **ppsz : appsz) {
            const char *psz = nullptr;
            size_t n = 0;
            if (!texts.Text(psz, n)) {
                DeletePrjInfo();
                return kFailed;
            }
            *ppsz = CopyText(psz, n);
            if (*ppsz == nullptr) {
                DeletePrjInfo();
                return kNoMemory;
            }
        }
    }
    *ppPrjInfo = m_pPrjInfo;
    return 0;
}

long CPLCComBase::FileDelete(const char *pszFile, long *plResult)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    const size_t nName = NameSize(pszFile);
    if (nName == 0) {
        *plResult = kInvalidParameter;
        return kInvalidParameter;
    }
    const size_t nRequest = 4 + nName;
    Bytes request(nRequest);
    if (request.get() == nullptr) {
        *plResult = kNoMemory;
        return 0;
    }
    RequestWriter writer(*this, request.get());
    writer.Byte(kServiceDeleteFile);
    writer.Byte(0);
    writer.Word(static_cast<uint16_t>(nName));
    writer.Raw(pszFile, nName);
    return CodeOnlyExchange(*this, request.get(), nRequest, plResult);
}

long CPLCComBase::FileRename(const char *pszOldFile, const char *pszNewFile, long *plResult)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    const size_t nOld = NameSize(pszOldFile);
    const size_t nNew = NameSize(pszNewFile);
    if (nOld == 0 || nNew == 0) {
        *plResult = kInvalidParameter;
        return kInvalidParameter;
    }
    const size_t nRequest = 2 + 2 + nOld + 2 + nNew;
    Bytes request(nRequest);
    if (request.get() == nullptr) {
        *plResult = kNoMemory;
        return 0;
    }
    RequestWriter writer(*this, request.get());
    writer.Byte(kServiceRenameFile);
    writer.Byte(0);
    writer.Word(static_cast<uint16_t>(nOld));
    writer.Raw(pszOldFile, nOld);
    writer.Word(static_cast<uint16_t>(nNew));
    writer.Raw(pszNewFile, nNew);
    return CodeOnlyExchange(*this, request.get(), nRequest, plResult);
}

long CPLCComBase::ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    const size_t nName = NameSize(pszBaseDir);
    if (ppdi == nullptr || (pszBaseDir != nullptr && nName == 0)) {
        *plResult = kInvalidParameter;
        return kInvalidParameter;
    }
    std::unique_ptr<CDirInfo> listing(new (std::nothrow) CDirInfo());
    /* Without a directory the length is 0 and a single zero byte follows. */
    const size_t nRequest = 4 + (nName > 0 ? nName : 1);
    Bytes request(nRequest);
    if (listing == nullptr || request.get() == nullptr) {
        *plResult = kNoMemory;
        return 0;
    }
    RequestWriter writer(*this, request.get());
    writer.Byte(kServiceReadDirectory);
    writer.Byte(0);
    writer.Word(static_cast<uint16_t>(nName));
    if (nName > 0)
        writer.Raw(pszBaseDir, nName);
    else
        writer.Byte(0);
    Reply reply;
    if (reply.Exchange(*this, request.get(), nRequest) != 0 || !reply.Arrived()) {
        *plResult = kFailed;
        return kFailed;
    }
    ReplyCursor cursor(*this, reply.Data(), reply.Size());
    uint16_t usError = 0, usSubService = 0, usCount = 0;
    if (!cursor.Word(usError) || !cursor.Word(usSubService) || !cursor.Word(usCount) || usError != 0) {
        *plResult = kFailed;
        return 0;
    }
    for (uint16_t i = 0; i < usCount; i++) {
        uint8_t byFlags = 0;
        const char *pszEntry = nullptr;
        size_t nEntry = 0;
        if (!cursor.Byte(byFlags) || !cursor.Text(pszEntry, nEntry)) {
            *plResult = kFailed;
            return 0;
        }
        if (!listing->AddEntry(pszEntry, byFlags & 1)) {
            *plResult = kNoMemory;
            return kFailed;
        }
    }
    *ppdi = listing.release();
    *plResult = 0;
    return 0;
}

long CPLCComBase::DownloadFile(const char *pszHost, const char *pszPlc, long *plResult, bool)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    *plResult = 0;
    if (pszPlc == nullptr)
        pszPlc = pszHost;
    const size_t nName = NameSize(pszPlc);
    const size_t nField = PaddedNameSize(nName);
    if (nName == 0 || nField > kMaxNameField) {
        *plResult = kInvalidParameter;
        return kInvalidParameter;
    }
    HostFile file(pszHost, AM_READ);
    if (!file.IsOpen()) {
        *plResult = kFileNotOpened;
        return 0;
    }
    RTS_RESULT sizeResult = ERR_OK;
    const RTS_SIZE fileSize = SysFileGetSizeByHandle(file.get(), &sizeResult);
    const uint64_t ullSize = sizeResult == ERR_OK ? static_cast<uint64_t>(fileSize) : 0;
    const uint32_t ulFirst = ullSize < kFileBlockSize ? static_cast<uint32_t>(ullSize) : kFileBlockSize;
    /* One buffer serves every block and the done message, which carries the unpadded name
       and two 32-bit values: with a tiny file that can exceed the first block. */
    const size_t nBlockBuffer = ulFirst + nField + 6;
    const size_t nDone = 1 + nName + 4 + 4;
    const size_t nBuffer = nBlockBuffer > nDone ? nBlockBuffer : nDone;
    Bytes buffer(nBuffer);
    if (buffer.get() == nullptr) {
        *plResult = kNoMemory;
        return 0;
    }

    RequestWriter first(*this, buffer.get());
    first.Byte(kServiceDownloadFirst);
    first.Byte(ullSize > ulFirst ? 1 : 0);
    first.Word(static_cast<uint16_t>(ulFirst));
    first.Word(static_cast<uint16_t>(nField));
    first.Raw(pszPlc, nName);
    first.Zeros(nField - nName);
    RTS_RESULT readResult = ERR_OK;
    if (ulFirst == 0 || SysFileRead(file.get(), first.Position(), ulFirst, &readResult) != ulFirst) {
        *plResult = kFailed;
        return 0;
    }
    uint32_t ulSum = ByteSum(0, first.Position(), ulFirst);
    Reply reply;
    long result = reply.Exchange(*this, buffer.get(), 6 + nField + ulFirst);
    if (result != 0) {
        *plResult = result;
        return result;
    }
    uint16_t usCode = 0;
    ReplyCursor firstReply(*this, reply.Data(), reply.Size());
    if (!firstReply.Word(usCode) || (usCode != 0 && usCode != kDownloadAcceptedCode)) {
        *plResult = kFailed;
        return 0;
    }

    for (uint64_t ullSent = ulFirst; ullSent < ullSize;) {
        const uint64_t ullLeft = ullSize - ullSent;
        const uint32_t ulBlock = ullLeft <= kFileBlockSize ? static_cast<uint32_t>(ullLeft) : kFileBlockSize;
        RequestWriter next(*this, buffer.get());
        next.Byte(kServiceDownloadNext);
        next.Byte(ullLeft > ulBlock ? 1 : 0);
        next.Word(static_cast<uint16_t>(ulBlock));
        if (SysFileRead(file.get(), next.Position(), ulBlock, &readResult) != ulBlock) {
            *plResult = kFailed;
            return 0;
        }
        ulSum = ByteSum(ulSum, next.Position(), ulBlock);
        result = reply.Exchange(*this, buffer.get(), 4 + ulBlock);
        if (result != 0) {
            *plResult = result;
            return result;
        }
        if (!reply.CodeIsZero()) {
            *plResult = kFailed;
            return 0;
        }
        ullSent += ulBlock;
    }

    std::memset(buffer.get(), 0, nBuffer);
    RequestWriter done(*this, buffer.get());
    done.Byte(kServiceDownloadDone);
    done.Raw(pszPlc, nName);
    done.Long(4);
    done.Long(ulSum);
    result = reply.Exchange(*this, buffer.get(), nDone);
    if (result != 0) {
        *plResult = result;
        return result;
    }
    if (!reply.CodeIsZero())
        *plResult = kFailed;
    return 0;
}

long CPLCComBase::UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    *plResult = 0;
    if (pszHost == nullptr)
        pszHost = pszPlc;
    const size_t nName = NameSize(pszPlc);
    const size_t nField = PaddedNameSize(nName);
    if (nName == 0 || nField > kMaxNameField) {
        *plResult = kInvalidParameter;
        return kInvalidParameter;
    }
    HostFile file(pszHost, AM_WRITE);
    if (!file.IsOpen()) {
        *plResult = kFileNotOpened;
        return 0;
    }
    Reply reply;
    long result = 0;
    {
        const size_t nRequest = 4 + nField;
        Bytes request(nRequest);
        if (request.get() == nullptr) {
            *plResult = kNoMemory;
            return 0;
        }
        RequestWriter writer(*this, request.get());
        writer.Byte(kServiceUploadFirst);
        writer.Byte(0);
        writer.Word(static_cast<uint16_t>(nField));
        writer.Raw(pszPlc, nName);
        result = reply.Exchange(*this, request.get(), nRequest);
    }
    /* The file as a whole is bounded by the limit, its rounds by what each brings. */
    CBufferedFileWriter writer(file.get());
    uint64_t ullReceived = 0;
    int iIdleRounds = 0;
    for (;;) {
        if (result != 0 || !reply.Arrived()) {
            *plResult = kFailed;
            break;
        }
        ReplyCursor cursor(*this, reply.Data(), reply.Size());
        uint16_t usError = 0, usContinue = 0, usLength = 0;
        const unsigned char *pbyData = nullptr;
        if (!cursor.Word(usError) || !cursor.Word(usContinue) || !cursor.Word(usLength) || usError != 0 ||
            !cursor.Take(pbyData, usLength)) {
            *plResult = kFailed;
            break;
        }
        ullReceived += usLength;
        if (ullReceived > m_transferLimits.ullFileBytes) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase: UploadFile() the file is larger than %llu bytes",
                        static_cast<unsigned long long>(m_transferLimits.ullFileBytes));
            *plResult = kFailed;
            break;
        }
        if (usLength > 0 && !writer.Write(pbyData, usLength)) {
            *plResult = kFailed;
            break;
        }
        if (usContinue == 0)
            break;
        iIdleRounds = usLength < kUploadShare ? iIdleRounds + 1 : 0;
        if (iIdleRounds >= kMaxEmptyUploadRounds) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase: UploadFile() the controller sends no data");
            *plResult = kFailed;
            break;
        }
        if (TransfersCancelled()) {
            AddLogEntry(LOG_ERROR, 1, "CPLCComBase: UploadFile() cancelled");
            *plResult = kFailed;
            break;
        }
        unsigned char abyNext[] = {kServiceUploadNext, 0};
        result = reply.Exchange(*this, abyNext, sizeof(abyNext));
    }
    if (!writer.Flush())
        *plResult = kFailed;
    return 0;
}

long CPLCComBase::BootprojectReload(long *plResult)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    Reply reply;
    long result = 0;
    if (!SendTextCommand(*this, "reload", nullptr, 0, reply, result)) {
        *plResult = kNoMemory;
        return 0;
    }
    if (result != 0 || !reply.Arrived()) {
        *plResult = kFailed;
        return kFailed;
    }
    const char *pszText = AnswerText(reply);
    *plResult = pszText != nullptr && reply.Data()[1] == 0 && std::strstr(pszText, "reload") != nullptr ? 0 : kFailed;
    return 0;
}

long CPLCComBase::RetainSave(char *pszRetainFile, long lBufferLen, const char *, long *plResult)
{
    return RetainCommand(*this, false, pszRetainFile, lBufferLen, plResult);
}

long CPLCComBase::RetainRestore(char *pszRetainFile, long lBufferLen, const char *, long *plResult)
{
    return RetainCommand(*this, true, pszRetainFile, lBufferLen, plResult);
}

long CPLCComBase::CheckTargetId(uint32_t ulTargetId, uint32_t ulHookId, uint32_t ulMagic, long *plResult)
{
    long lLocal = 0;
    if (plResult == nullptr)
        plResult = &lLocal;
    const uint32_t ulKey = PLCHUtlGenerateKey();
    const uint32_t ulExpected = PLCHUtlGetTargetEncryption(ulKey, ulTargetId, ulHookId);
    unsigned char abyRequest[9];
    RequestWriter writer(*this, abyRequest);
    writer.Byte(kServiceTargetId);
    writer.Long(ulKey);
    if (ulMagic != 0)
        writer.Long(ulMagic);
    Reply reply;
    const long result = reply.Exchange(*this, abyRequest, ulMagic != 0 ? 9 : 5);
    uint32_t ulAnswer = 0;
    ReplyCursor cursor(*this, reply.Data(), reply.Size());
    if (result != 0 || reply.Size() != 4 || !cursor.Long(ulAnswer)) {
        *plResult = kFailed;
        return kFailed;
    }
    *plResult = ulAnswer == ulExpected ? 0 : kTargetMismatch;
    return 0;
}

long CPLCComBase::ReadV2DevInfo()
{
    Reply reply;
    long result = 0;
    if (!SendTextCommand(*this, "rtsinfo", nullptr, 0, reply, result))
        return kNoMemory;
    if (result != 0 || !reply.Arrived())
        return kFailed;
    const uint32_t ulSize = reply.Size();
    const unsigned char *pby = reply.Data();
    if (ulSize <= kTextAnswerOffset || pby[1] != 0 || pby[2] != 0)
        return 0;
    /* Our own copy is terminated and cut into lines; the kind's reply stays as it came. */
    std::unique_ptr<char[]> text(new (std::nothrow) char[ulSize]);
    if (text == nullptr)
        return kNoMemory;
    std::memcpy(text.get(), pby, ulSize);
    text[ulSize - 1] = '\0';
    static const char kRtsTag[] = "rts version: ";
    static const char kOsTag[] = "OS version: ";
    char *pszRts = std::strstr(text.get() + kTextAnswerOffset, kRtsTag);
    char *pszOs = std::strstr(text.get() + kTextAnswerOffset, kOsTag);
    for (uint32_t i = 0; i < ulSize; i++) {
        if (text[i] == '\r' || text[i] == '\n')
            text[i] = '\0';
    }
    if (pszRts != nullptr) {
        char *pszCopy = CopyText(pszRts + sizeof(kRtsTag) - 1);
        if (pszCopy != nullptr) {
            ReplaceText(m_DeviceInfo3.pszTargetCoreVersion, pszCopy);
            AddLogEntry(1, 0, "CPLCComBase: ReadV2DevInfo() RTS Version: %s", pszCopy);
        } else {
            AddLogEntry(1, 0, "CPLCComBase: ReadV2DevInfo() RTS Version unknown");
        }
    }
    if (pszOs != nullptr) {
        char *pszCopy = CopyText(pszOs + sizeof(kOsTag) - 1);
        if (pszCopy != nullptr) {
            ReplaceText(m_DeviceInfo3.pszTargetVersion, pszCopy);
            AddLogEntry(1, 0, "CPLCComBase: ReadV2DevInfo() OS Version: %s", pszCopy);
        } else {
            AddLogEntry(1, 0, "CPLCComBase: ReadV2DevInfo() OS Version unknown");
        }
    }
    return 0;
}

long CPLCComBase::GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen)
{
    if (m_pSymbols == nullptr || ulSymbolIndex >= m_ulSymbols || pszMappedAddr == nullptr || lLen <= 0)
        return kInvalidParameter;
    const PlcSymbolDesc &symbol = m_pSymbols[ulSymbolIndex];
    std::memset(pszMappedAddr, 0, static_cast<size_t>(lLen));
    char cArea = 0;
    switch (symbol.usRefId) {
    case 0: cArea = 'M'; break;
    case 1: cArea = 'I'; break;
    case 2: cArea = 'Q'; break;
    default: break;
    }
    char cSize = 0;
    switch (symbol.ulSize) {
    case 0: cSize = 'X'; break;
    case 1: cSize = 'B'; break;
    case 2: cSize = 'W'; break;
    case 4: cSize = 'D'; break;
    default: break;
    }
    /* An empty text means the symbol has no IEC address. */
    if (cArea == 0 || cSize == 0)
        return 0;
    char szAddress[64];
    if (symbol.ulSize == 0)
        std::snprintf(szAddress, sizeof(szAddress), "%%%c%c%ld.%ld", cArea, cSize,
                      static_cast<long>(symbol.ulOffset / 16), static_cast<long>(symbol.ulOffset % 16));
    else
        std::snprintf(szAddress, sizeof(szAddress), "%%%c%c%ld", cArea, cSize,
                      static_cast<long>(symbol.ulOffset / symbol.ulSize));
    const size_t nCopy = strnlen(szAddress, static_cast<size_t>(lLen) - 1);
    std::memcpy(pszMappedAddr, szAddress, nCopy);
    return 0;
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
