/*
 * PLCComBase.h: the root of every communication object, and the records that pass through its
 * interface and through the handler's public operations.
 *
 * The records keep the layout of the exported interface (32-bit "ul" fields, native pointers);
 * the shorter forms of the application, device and node records are prefixes of the longer
 * ones, because both are written from one field list. The static_asserts at the end pin it.
 *
 * Strings and arrays held by records and by CPLCComBase are new[] copies unless stated.
 */
#pragma once

#include <CMUtils.h>
#include <CmpFrame.h>

#include "PLCConfig.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class DataTypeHashTable;  // pointer only

/* The communication object's own variable-list handle. */
typedef void *HVARLIST;

/* ---- records ---- */

struct PlcSymbolDesc
{
    char *pszName;
    uint32_t ulTypeId;   /* class and flags, HelperClasses.h */
    char *pszType;
    uint16_t usRefId;    /* area of a V2 symbol: 0 memory, 1 input, 2 output */
    uint32_t ulOffset;   /* bytes, or bits for a bit symbol */
    uint32_t ulSize;     /* bytes, 0 for a bit */
    char szAccess[2];    /* "r", "w", "b" or "n" */
    uint8_t bySwapSize;  /* unit of byte-order conversion; 0 or 1: none */

    /* All zero; the record owns none of its strings. */
    PlcSymbolDesc();
};

/* One value as handed out; as many data bytes follow as the symbol is long. */
struct PlcVarValue
{
    uint32_t ulTimeStamp;
    uint8_t bQuality;
    uint8_t byData[1];
};

struct ProjectInfoTag
{
    uint32_t ulProjectId;
    uint32_t ulTimestampUtc;
    char *pszProject;
    char *pszTitle;
    char *pszVersion;
    char *pszAuthor;
    char *pszDescription;
};
typedef ProjectInfoTag ProjectInfo;

#define PLCCOM_APPLICATIONINFO_FIELDS \
    uint32_t ulLastChanges;           \
    char *pszProject;                 \
    char *pszVersion;                 \
    char *pszAuthor;                  \
    char *pszDescription;             \
    char *pszProfile;

struct ApplicationInfoTag
{
    PLCCOM_APPLICATIONINFO_FIELDS
};
typedef ApplicationInfoTag ApplicationInfo;

/* Serves ApplicationInfoTag** out parameters too. */
struct ApplicationInfoTag2
{
    PLCCOM_APPLICATIONINFO_FIELDS
    RTS_GUID CodeGuid;
    RTS_GUID DataGuid;
};
typedef ApplicationInfoTag2 ApplicationInfo2;

struct IpInfoTag
{
    char szIp[16];
    char szMask[16];
};
typedef IpInfoTag IpInfo;

#define PLCCOM_DEVICEINFO_FIELDS       \
    char *pszNodeAddress;              \
    RTS_WCHAR *pwszNodeName;           \
    RTS_WCHAR *pwszTargetName;         \
    RTS_WCHAR *pwszTargetVendorName;   \
    char *pszTargetVersion;            \
    uint32_t ulTargetId;               \
    uint32_t ulTargetType;             \
    uint32_t ulBufferSize;             \
    uint32_t DeviceSessionId;          \
    uint32_t bMotorola;

#define PLCCOM_DEVICEINFO2_FIELDS      \
    PLCCOM_DEVICEINFO_FIELDS           \
    char *pszTargetSerialNumber;       \
    char *pszTargetCoreVersion;        \
    uint32_t ulTargetIdentFlags;       \
    uint16_t usTargetChannels;         \
    uint16_t usNumOfIpAddresses;       \
    IpInfoTag *pIpAddressList;

struct DeviceInfoTag
{
    PLCCOM_DEVICEINFO_FIELDS
};
typedef DeviceInfoTag DeviceInfo;

struct DeviceInfoTag2
{
    PLCCOM_DEVICEINFO2_FIELDS
};
typedef DeviceInfoTag2 DeviceInfo2;

/* The handler serves all three forms from one of these. */
struct DeviceInfoTag3
{
    PLCCOM_DEVICEINFO2_FIELDS
    uint32_t ulSettings;
};
typedef DeviceInfoTag3 DeviceInfo3;

#define PLCCOM_NODEINFO_FIELDS      \
    int32_t lResult;                \
    int bComplete;                  \
    char *pszNodeAddr;              \
    char *pszParentAddr;            \
    RTS_WCHAR *pwszNodeName;        \
    RTS_WCHAR *pwszDeviceName;      \
    RTS_WCHAR *pwszVendorName;      \
    uint32_t ulTargetType;          \
    uint32_t ulTargetId;            \
    uint32_t ulTargetVersion;       \
    uint16_t wMaxChannels;

struct NodeInfoTag
{
    PLCCOM_NODEINFO_FIELDS
};
typedef NodeInfoTag NodeInfotyp;

/* One controller found by a network scan; bComplete is set in the final report. */
struct NodeInfoTag2
{
    PLCCOM_NODEINFO_FIELDS
    uint16_t wReserved;
    char *pszSerialNumber;
    uint8_t *pbyOemData;
    uint32_t ulOemDataLength;
    uint32_t ulFlags;
    uint8_t byIntelByteOrder;
    uint8_t byReserved;
    uint16_t wRtsBlkDrvType;
    uint16_t wGwBlkDrvType;
    uint16_t wGwRtsNsVersion;
    uint32_t ulZaDezezuGwVersion;
};
typedef NodeInfoTag2 NodeInfotyp2;

#undef PLCCOM_APPLICATIONINFO_FIELDS
#undef PLCCOM_DEVICEINFO_FIELDS
#undef PLCCOM_DEVICEINFO2_FIELDS
#undef PLCCOM_NODEINFO_FIELDS

enum PLC_STATUS : int32_t
{
    PLC_STATE_RUNNNING = 0,
    PLC_STATE_STOP = 1,
    PLC_STATE_STOP_ON_BP = 2,
    PLC_STATE_UNKNOWN = 255
};

enum RESET_OPTION : int32_t
{
    PLC_RESET_WARM = 0,
    PLC_RESET_COLD = 1,
    PLC_RESET_ORIGIN = 2
};

enum DEVICE_OPERATION_MODE : int32_t
{
    DEVICE_OPMODE_UNKNOWN = 0,
    DEVICE_OPMODE_DEBUG = 1,
    DEVICE_OPMODE_LOCKED = 2,
    DEVICE_OPMODE_OPERATIONAL = 3
};

struct ApplicationStateTag
{
    char *pszApplicationName;
    ApplicationInfoTag2 *pApplicationInfo2;  /* may be null */
    PLC_STATUS eAppState;
};
typedef ApplicationStateTag ApplicationState;

struct AppStateListTag
{
    uint32_t ulNumOfApplications;
    ApplicationStateTag *pApplicationState;
};
typedef AppStateListTag AppStateList;

struct AppStateListCmpTag
{
    AppStateListTag AppStateListOld;
    AppStateListTag AppStateListNew;
};
typedef AppStateListCmpTag AppStateListCmp;

/* ---- directory listing ---- */

/* The low 8 bits of bDirectory are non-zero for a directory; bits 8 and up carry extra bits. */
struct _DirInfo
{
    int bDirectory;
    char *pszEntry;
};

/* Belongs to whoever receives it; deleting it releases every entry with its name. Not locked. */
class CDirInfo
{
public:
    CDirInfo();
    ~CDirInfo();
    CDirInfo(const CDirInfo &) = delete;
    CDirInfo &operator=(const CDirInfo &) = delete;

    long GetNumOfEntries();
    /* The following answer 1, or 0 for an index outside the listing (nothing written) or an
       entry that could not be made. The name stays the listing's. */
    int GetEntry(char **ppszEntry, int *pbDirectory, long lEntry);
    int AddEntry(const char *szEntry, int bDirectory);
    /* Into the last entry. */
    int AddExtra(unsigned uiExtra);
    int GetExtra(unsigned *puiExtra, long lEntry);

    _DirInfo **m_ppdi;
    long m_lEntries;

private:
    long m_lCapacity;  /* slots of m_ppdi; grown by doubling, so a long listing is not copied per entry */
};

/* Writes a transfer's blocks to a host file in large pieces, not each block a write of its own.
   Once a write failed every later call fails; Flush writes what is held. */
class CBufferedFileWriter
{
public:
    explicit CBufferedFileWriter(RTS_HANDLE hFile) : m_hFile(hFile), m_bFailed(false) {}
    CBufferedFileWriter(const CBufferedFileWriter &) = delete;
    CBufferedFileWriter &operator=(const CBufferedFileWriter &) = delete;
    bool Write(const void *p, size_t n);
    bool Flush();

private:
    RTS_HANDLE m_hFile;
    std::vector<unsigned char> m_held;
    bool m_bFailed;
};

/* ---- pools ---- */

/*
 * A pool for many small items, released together when the pool goes. Each block begins with
 * two pointer-size words, the next block and the address of its own last data byte; its data
 * follow, zero-filled. Blocks grow from the minimum size by doubling up to the maximum; an item
 * is at most the minimum size and strictly smaller than the free space it comes from.
 */
class CMemAllocator
{
public:
    CMemAllocator(int iMinAllocSize, int iMaxAllocSize);
    virtual ~CMemAllocator();
    CMemAllocator(const CMemAllocator &) = delete;
    CMemAllocator &operator=(const CMemAllocator &) = delete;

    /* Null for iLen <= 0, above the minimum size, or when no block can be had. */
    void *GetMem(int iLen);

protected:
    struct BlockHeader
    {
        BlockHeader *pNext;
        char *pLast;  /* last data byte of this block */
    };
    static char *DataOf(BlockHeader *pBlock) { return reinterpret_cast<char *>(pBlock + 1); }
    bool AddBlock();

    BlockHeader *m_pFirstBlock;
    int m_iMinAllocSize;
    int m_iMaxAllocSize;
    int m_iAllocSize;  /* data size of the next block */
    BlockHeader *m_pCurrentBlock;
    char *m_pFreeMem;
    int m_iFreeMemSize;
    int m_iAllocationCount;
};

/* Strings in a pool. With duplicate avoidance every entry is a 32-bit length (with the
   terminator), the text and zeros up to a multiple of 4, and an equal text already stored is
   handed out again. */
class CStringAllocator : public CMemAllocator
{
public:
    CStringAllocator(int bAvoidDuplicates, int iMinAllocSize, int iMaxAllocSize);

    /* The pool's copy, or null for a null string or when the pool has no room. */
    char *StoreString(const char *pszString);

protected:
    char *FindString(const char *pszString, size_t n);

    int m_bAvoidDuplicates;
};

/* ---- the communication base class ---- */

enum PLCCOMSTATUS : int32_t
{
    PLCCOMSTATUS_OK = 0,
    PLCCOMSTATUS_NOT_INITIALIZED = 1,
    PLCCOMSTATUS_NO_DLL_FOUND = 2,
    PLCCOMSTATUS_NOT_SUPPORTED = 3,
    PLCCOMSTATUS_NO_ENCRYPTION_POSSIBLE = 4
};

/* One controller reported by a network scan, and once more with bComplete at its end. */
typedef void (*PFSCANNETWORKCALLBACK)(RTS_UINTPTR ulUserData, NodeInfoTag2 *pNodeInfo);

/*
 * The abstract root of every communication object. The handler reaches its controller only
 * through these virtual operations, in this slot order, while it holds its online access, so
 * the operations of one object never run in parallel; the class takes no lock.
 *
 * Operations that talk to the controller answer whether the exchange worked (0, or negative)
 * and report the controller's answer through plResult. Defaults here answer -2, not supported
 * by this kind, unless stated.
 */
class CPLCComBase
{
public:
    /* Either pointer may be null. */
    CPLCComBase(PlcConfig *pConfig, PlcDeviceDesc *pDevice, RTS_HANDLE hLogger);
    virtual ~CPLCComBase();
    CPLCComBase(const CPLCComBase &) = delete;
    CPLCComBase &operator=(const CPLCComBase &) = delete;

    virtual PLCCOMSTATUS GetStatus();
    virtual long ScanNetwork(RTS_UINTPTR ulUserData, PFSCANNETWORKCALLBACK pfCallback);
    virtual long GetConfigInteractive(PlcConfig *pPlcConfig, PlcDeviceDesc *pDeviceDesc);
    virtual void SetLogger(RTS_HANDLE hLogger);
    /* Answers bEnable. */
    virtual long SetLogging(int bEnable, uint32_t ulLogFilter);
    /* Written when logging is on, a logger is set and the class passes the filter; prefixed
       "[name]: " with the name taken as text. Answers 0. */
    virtual long AddLogEntry(int iClassID, int iErrorID, const char *pszInfo, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    virtual long Open() = 0;
    virtual long Close() = 0;
    /* 0 here. */
    virtual long CreateSession(const char *pszClientName, const char *pszClientVendorName,
                               const char *pszClientVersion, uint16_t usClientSpecific);
    virtual long Login() = 0;
    virtual long Logout() = 0;
    /* 0 here. */
    virtual long CheckConnectResult();
    /* 0 here. */
    virtual long LinkToProject(const char *pszProject);
    virtual long CheckProjectIds() = 0;
    /* 0 here. */
    virtual long CheckConnection();
    virtual uint32_t GetSDBProjectID();
    virtual long GetPlcProjectName(char *pszProject, uint32_t ulLen) = 0;
    virtual long GetPlcStatus(PLC_STATUS *pPlcStatus);
    virtual long SetPlcStatus(PLC_STATUS PlcStatus);
    virtual long ResetPlc(RESET_OPTION ResetCommand);
    virtual long GetApplicationList(char ***pppszApplications, uint32_t *pulNumOfApplications);
    virtual long CheckAppFileConsistency(long *plResult, const char *pszApplication, long *plBootProjectResult,
                                         long *plArchiveResult);
    virtual long GetApplicationStatus(PLC_STATUS *pAppStatus, const char *pszApplication);
    virtual long SetApplicationStatus(PLC_STATUS AppStatus, const char *pszApplication);
    virtual long ResetApplication(RESET_OPTION ResetCommand, const char *pszApplication);
    /* Here *plResult -2 (when given), answer 0. */
    virtual long GetResetOriginDeviceConfig(uint32_t *pulConfigOptions, uint32_t *pulRights,
                                            char ***pppszDescriptions, long *plResult);
    /* Here *plResult -2 (when given), answer 0. */
    virtual long ResetOriginDevice(uint32_t ulConfiguration, uint32_t *pulResults, long *plResult);
    virtual long GetDeviceOpMode(DEVICE_OPERATION_MODE *pOpMode);
    virtual long SetDeviceOpMode(DEVICE_OPERATION_MODE OpMode, long *plResult);
    virtual long LoadSymbols() = 0;
    /* -1 here. */
    virtual long LoadSymbolsOffline();
    virtual long DeleteSymbols() = 0;
    virtual long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) = 0;
    /* The IEC address ("%IX2.3") of a V2 symbol; the buffer is cleared and stays empty for a
       symbol without one (answer 0). -517 for a bad index or buffer. */
    virtual long GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen);
    virtual long GetSymbol(const char *pszSymbol, PlcSymbolDesc *pSymbol);
    virtual long ExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols);
    virtual long ReleaseExpandedItems(PlcSymbolDesc *pSymbolList);
    virtual HVARLIST DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                                   long *plResult) = 0;
    virtual long DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly) = 0;
    virtual long AddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                                  PlcVarValue ***pppValues);
    virtual long RemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                                       PlcVarValue ***pppValues);
    virtual long GetValueLengths(HVARLIST hVarList, uint32_t *pValueLength, uint32_t ulNumOfValues,
                                 uint32_t ulStartIndex);
    virtual long SendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync,
                             int bGetChangedValues, uint32_t *pulVarFlags) = 0;
    virtual long GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) = 0;
    virtual long GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) = 0;
    virtual long GetChangedValues(HVARLIST hVarList, uint32_t *pulVarFlags, PlcVarValue ***pppValues,
                                  uint32_t *pulNumOfValues, uint32_t **ppulChangedValuesIndexList,
                                  uint32_t *pulNumOfChangedValues);
    virtual long WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                              uint32_t *pulValueSizes) = 0;
    virtual long WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                           uint32_t *pulValueSizes) = 0;
    /* One raw exchange. When *ppbyRecv is null every kind allocates the reply with new[] and
       the caller releases it with delete[]; on failure *ppbyRecv stays null. */
    virtual long SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                             uint32_t *pulRecvSize) = 0;
    virtual long SetMotorola(long bMotorola);
    virtual long SetTimeout(uint32_t ulTimeout);
    virtual uint32_t GetTimeout();
    virtual uint32_t GetRetries();
    virtual uint32_t GetChannel();
    /* Each text is cut to its buffer size - 1; a size of 0 or a null text stores "". */
    virtual long SetDeviceCredentials(const char *pUserName, uint32_t userNameBufSize, const char *pPassword,
                                      uint32_t passwordBufSize);
    virtual long BackupDeviceCredentials();
    virtual long RestoreDeviceCredentialsIfBackedUp();
    virtual long UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool bUseStandardPath);
    virtual long DownloadFile(const char *pszHost, const char *pszPlc, long *plResult, bool bUseStandardPath);
    virtual long FileRename(const char *pszOldFile, const char *pszNewFile, long *plResult);
    virtual long FileDelete(const char *pszFile, long *plResult);
    /* The next five: here *plResult -2 (when given), answer 0. */
    virtual long CreateDirectory(const char *pszDir, long *plResult);
    virtual long RenameDirectory(const char *pszOldDir, const char *pszNewDir, long *plResult);
    virtual long DeleteDirectory(const char *pszDir, long *plResult);
    virtual long ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult);
    virtual long BootprojectReload(long *plResult);
    virtual long BootAppRegister(const char *pszApplication, long *plResult);
    virtual long BootAppReload(const char *pszApplication, long *plResult);
    virtual long RetainSave(char *pszRetainFile, long lBufferLen, const char *pszApplication, long *plResult);
    virtual long RetainRestore(char *pszRetainFile, long lBufferLen, const char *pszApplication, long *plResult);
    virtual long SendEcho(uint32_t *pulSendDataLen, uint32_t *pulReceiveDataLen, long *plResult);
    virtual long CheckTargetId(uint32_t ulTargetId, uint32_t ulHookId, uint32_t ulMagic, long *plResult);
    virtual long GetPrjInfo(ProjectInfoTag **ppPrjInfo);
    virtual long GetAppInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo,
                            ApplicationInfoTag2 **ppAppInfo);
    virtual long ApplicationsBackup(const char *pszBackupFilePath, int bForceBackup, int bCreateTbf,
                                    long *plResult);
    virtual long ApplicationsRestore(const char *pszRestoreFilePath, int bStartBootprojects, long *plResult);
    /* 0 here. */
    virtual uint32_t GetSessionId();
    /* The object's own cache, valid until the next query or DeleteDevInfo; -517 for null. */
    virtual long GetDevInfo(DeviceInfoTag3 **ppDeviceInfo);
    virtual long RenamePlc(const RTS_WCHAR *pwszNodeName);
    virtual long ReadV2DevInfo();
    /* Releases the cache's strings and address list and zeroes it. */
    virtual void DeleteDevInfo();

    void Init(RTS_HANDLE hLogger);

    /* In place, when the byte orders differ: 0; -1 (nothing changed) when they do not, or for
       null data. */
    long Swap(void *pData, long lSize);
    /* lCount values of lSize bytes; stops at the first that answers non-zero; -1 for
       lCount <= 0. */
    long Swap(void *pData, long lSize, long lCount);
    uint16_t Swap(uint16_t usValue);
    int16_t Swap(int16_t sValue);
    uint32_t Swap(uint32_t ulValue);
    int32_t Swap(int32_t lValue);

    /* Copy ulSize bytes to or from a cursor and move it on; answer ulSize. */
    uint32_t WriteData(unsigned char **ppbyDest, const void *pbyData, uint32_t ulSize);
    uint32_t ReadData(void *pbyData, unsigned char **ppbySrc, uint32_t ulSize);

    uint32_t GetType(const char *pszType, uint32_t ulSize);
    /* 1 when the characters before the first zero, at most ulSize of them, are letters,
       digits, blanks, '_' or '.'. */
    int IsValidProjectName(const char *psz, uint32_t ulSize);

    void DeletePrjInfo();
    void DeleteAppInfo();

    /* From any thread, without the owner's online access: the exchange that runs now and every
       one that starts until the matching ResumeExchanges fail at once, their waits woken. The owner ends so
       a thread of its own that it cannot wait for while that thread waits on the controller.
       An exchange ended so leaves its channel as a time-out would (its reply may still come). */
    void AbortExchanges();
    void ResumeExchanges();
    bool ExchangesAborted() const;
    /* From any thread: a transfer of many rounds (a file upload or download, a directory
       listing) that runs now ends at its next round, and so does every one that starts until
       the matching ResumeTransfers; a V3 transfer still sends the controller its abort. The
       handler's Disconnect and Exit end so a caller's transfer whose online access they wait
       for. Counted as the aborts are. */
    void CancelTransfers();
    void ResumeTransfers();
    bool TransfersCancelled() const;

    /* What one transfer may take from the controller; past it the transfer fails. */
    struct TransferLimits
    {
        uint64_t ullFileBytes;     /* the file of an upload */
        long lListingEntries;      /* the entries of one listing */
        uint64_t ullListingBytes;  /* and their names together */
    };

protected:
    /* Rounds in a row of a transfer that bring no more than a small share of a block (see
       SmallShare) before it is given up. */
    static constexpr int kRoundsWithoutProgress = 3;
    /* The least a block must bring to count as progress: a controller fills its reply with a
       transfer's data, a sliver of the buffer a reply is not. 1 without a known buffer. */
    uint32_t SmallShare() const { return m_ulBufferSize / 64 > 0 ? m_ulBufferSize / 64 : 1; }

    /* What wakes a waiting exchange of the kind; AbortExchanges calls it from its own thread. */
    typedef void (*PFEXCHANGEWAKE)(CPLCComBase *pCom);
    void SetExchangeWake(PFEXCHANGEWAKE pfWake);

    uint32_t m_ulId;
    char *m_pszProject;
    char *m_pszSymbolFilePath;  /* with a trailing separator */
    char *m_pszDllDirectory;
    uint32_t m_ulChannel;       /* 0xFFFFFFFF: no channel */
    uint32_t m_ulTimeout;       /* ms */
    uint32_t m_ulTries;
    uint32_t m_ulBufferSize;    /* 0: not known */
    int32_t m_bMotorola;        /* controller: 1 big-endian */
    int m_bMotorolaHost;
    int32_t m_bPreCheckIdentity;
    PLCCOMSTATUS m_Status;
    /* The logger and the log settings below: SetLogger, SetLogging and every entry take it, so
       a logger the handler replaces is not written to once SetLogger has returned. */
    std::recursive_mutex m_logLock;
    uint32_t m_ulLogFilter;
    RTS_HANDLE m_hLogger;
    int m_bLogging;
    DataTypeHashTable *m_pHashTableVarTypes;
    uint32_t m_ulSdbProjectId;
    uint32_t m_ulSymbols;
    PlcSymbolDesc *m_pSymbols;  /* the kind that fills it releases it */
    ProjectInfoTag *m_pPrjInfo;
    ApplicationInfoTag2 *m_pAppInfo;
    char *m_pszPlcName;         /* log prefix */
    DeviceInfoTag3 m_DeviceInfo3;
    char *m_pszUser;
    char *m_pszPassword;
    char *m_pszUserBackup;      /* null: no backup */
    char *m_pszPasswordBackup;
    int32_t m_bExchangesAborted;  /* AbortExchanges calls not yet resumed */
    PFEXCHANGEWAKE m_pfExchangeWake;
    int32_t m_nTransfersCancelled;  /* CancelTransfers calls not yet resumed */
    TransferLimits m_transferLimits;
};

/* ---- the exported layout ---- */
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define PLCCOM_OFFSETS_64 1
#else
#define PLCCOM_OFFSETS_64 0
#endif
#define PLCCOM_AT(type, field, off64, off32) \
    static_assert(offsetof(type, field) == (PLCCOM_OFFSETS_64 ? (off64) : (off32)), #type "." #field)
#define PLCCOM_SIZE(type, size64, size32) \
    static_assert(sizeof(type) == (PLCCOM_OFFSETS_64 ? (size64) : (size32)), #type " size")
/* The shorter form is a prefix of the longer one. */
#define PLCCOM_PREFIX(shortType, longType, field) \
    static_assert(offsetof(shortType, field) == offsetof(longType, field), #shortType "." #field " in " #longType)

PLCCOM_AT(PlcSymbolDesc, pszName, 0, 0);
PLCCOM_AT(PlcSymbolDesc, ulTypeId, 8, 4);
PLCCOM_AT(PlcSymbolDesc, pszType, 16, 8);
PLCCOM_AT(PlcSymbolDesc, usRefId, 24, 12);
PLCCOM_AT(PlcSymbolDesc, ulOffset, 28, 16);
PLCCOM_AT(PlcSymbolDesc, ulSize, 32, 20);
PLCCOM_AT(PlcSymbolDesc, szAccess, 36, 24);
PLCCOM_AT(PlcSymbolDesc, bySwapSize, 38, 26);
PLCCOM_SIZE(PlcSymbolDesc, 40, 28);

PLCCOM_AT(PlcVarValue, ulTimeStamp, 0, 0);
PLCCOM_AT(PlcVarValue, bQuality, 4, 4);
PLCCOM_AT(PlcVarValue, byData, 5, 5);

PLCCOM_AT(ProjectInfoTag, ulTimestampUtc, 4, 4);
PLCCOM_AT(ProjectInfoTag, pszProject, 8, 8);
PLCCOM_AT(ProjectInfoTag, pszDescription, 40, 24);
PLCCOM_SIZE(ProjectInfoTag, 48, 28);

PLCCOM_AT(ApplicationInfoTag2, pszProject, 8, 4);
PLCCOM_AT(ApplicationInfoTag2, pszProfile, 40, 20);
PLCCOM_AT(ApplicationInfoTag2, CodeGuid, 48, 24);
PLCCOM_AT(ApplicationInfoTag2, DataGuid, 64, 40);
PLCCOM_SIZE(ApplicationInfoTag, 48, 24);
PLCCOM_SIZE(ApplicationInfoTag2, 80, 56);
PLCCOM_PREFIX(ApplicationInfoTag, ApplicationInfoTag2, ulLastChanges);
PLCCOM_PREFIX(ApplicationInfoTag, ApplicationInfoTag2, pszProject);
PLCCOM_PREFIX(ApplicationInfoTag, ApplicationInfoTag2, pszVersion);
PLCCOM_PREFIX(ApplicationInfoTag, ApplicationInfoTag2, pszAuthor);
PLCCOM_PREFIX(ApplicationInfoTag, ApplicationInfoTag2, pszDescription);
PLCCOM_PREFIX(ApplicationInfoTag, ApplicationInfoTag2, pszProfile);

PLCCOM_SIZE(IpInfoTag, 32, 32);

PLCCOM_AT(DeviceInfoTag3, pwszNodeName, 8, 4);
PLCCOM_AT(DeviceInfoTag3, pszTargetVersion, 32, 16);
PLCCOM_AT(DeviceInfoTag3, ulTargetId, 40, 20);
PLCCOM_AT(DeviceInfoTag3, bMotorola, 56, 36);
PLCCOM_AT(DeviceInfoTag3, pszTargetSerialNumber, 64, 40);
PLCCOM_AT(DeviceInfoTag3, ulTargetIdentFlags, 80, 48);
PLCCOM_AT(DeviceInfoTag3, usTargetChannels, 84, 52);
PLCCOM_AT(DeviceInfoTag3, usNumOfIpAddresses, 86, 54);
PLCCOM_AT(DeviceInfoTag3, pIpAddressList, 88, 56);
PLCCOM_AT(DeviceInfoTag3, ulSettings, 96, 60);
PLCCOM_SIZE(DeviceInfoTag, 64, 40);
PLCCOM_SIZE(DeviceInfoTag2, 96, 60);
PLCCOM_SIZE(DeviceInfoTag3, 104, 64);
#define PLCCOM_DEVICE_PREFIX(shortType, longType)                      \
    PLCCOM_PREFIX(shortType, longType, pszNodeAddress);                 \
    PLCCOM_PREFIX(shortType, longType, pwszNodeName);                   \
    PLCCOM_PREFIX(shortType, longType, pwszTargetName);                 \
    PLCCOM_PREFIX(shortType, longType, pwszTargetVendorName);           \
    PLCCOM_PREFIX(shortType, longType, pszTargetVersion);               \
    PLCCOM_PREFIX(shortType, longType, ulTargetId);                     \
    PLCCOM_PREFIX(shortType, longType, ulTargetType);                   \
    PLCCOM_PREFIX(shortType, longType, ulBufferSize);                   \
    PLCCOM_PREFIX(shortType, longType, DeviceSessionId);                \
    PLCCOM_PREFIX(shortType, longType, bMotorola)
PLCCOM_DEVICE_PREFIX(DeviceInfoTag, DeviceInfoTag2);
PLCCOM_DEVICE_PREFIX(DeviceInfoTag, DeviceInfoTag3);
PLCCOM_PREFIX(DeviceInfoTag2, DeviceInfoTag3, pszTargetSerialNumber);
PLCCOM_PREFIX(DeviceInfoTag2, DeviceInfoTag3, pszTargetCoreVersion);
PLCCOM_PREFIX(DeviceInfoTag2, DeviceInfoTag3, ulTargetIdentFlags);
PLCCOM_PREFIX(DeviceInfoTag2, DeviceInfoTag3, usTargetChannels);
PLCCOM_PREFIX(DeviceInfoTag2, DeviceInfoTag3, usNumOfIpAddresses);
PLCCOM_PREFIX(DeviceInfoTag2, DeviceInfoTag3, pIpAddressList);

PLCCOM_AT(NodeInfoTag2, bComplete, 4, 4);
PLCCOM_AT(NodeInfoTag2, pszNodeAddr, 8, 8);
PLCCOM_AT(NodeInfoTag2, pwszVendorName, 40, 24);
PLCCOM_AT(NodeInfoTag2, ulTargetType, 48, 28);
PLCCOM_AT(NodeInfoTag2, wMaxChannels, 60, 40);
PLCCOM_AT(NodeInfoTag2, wReserved, 62, 42);
PLCCOM_AT(NodeInfoTag2, pszSerialNumber, 64, 44);
PLCCOM_AT(NodeInfoTag2, pbyOemData, 72, 48);
PLCCOM_AT(NodeInfoTag2, ulOemDataLength, 80, 52);
PLCCOM_AT(NodeInfoTag2, ulFlags, 84, 56);
PLCCOM_AT(NodeInfoTag2, byIntelByteOrder, 88, 60);
PLCCOM_AT(NodeInfoTag2, byReserved, 89, 61);
PLCCOM_AT(NodeInfoTag2, wRtsBlkDrvType, 90, 62);
PLCCOM_AT(NodeInfoTag2, wGwRtsNsVersion, 94, 66);
PLCCOM_AT(NodeInfoTag2, ulZaDezezuGwVersion, 96, 68);
PLCCOM_SIZE(NodeInfoTag2, 104, 72);
PLCCOM_SIZE(NodeInfoTag, 64, 44);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, lResult);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, bComplete);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, pszNodeAddr);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, pszParentAddr);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, pwszNodeName);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, pwszDeviceName);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, pwszVendorName);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, ulTargetType);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, ulTargetId);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, ulTargetVersion);
PLCCOM_PREFIX(NodeInfoTag, NodeInfoTag2, wMaxChannels);

PLCCOM_AT(ApplicationStateTag, pApplicationInfo2, 8, 4);
PLCCOM_AT(ApplicationStateTag, eAppState, 16, 8);
PLCCOM_AT(AppStateListTag, pApplicationState, 8, 4);
PLCCOM_AT(AppStateListCmpTag, AppStateListNew, 16, 8);
PLCCOM_AT(_DirInfo, pszEntry, 8, 4);

#undef PLCCOM_DEVICE_PREFIX
#undef PLCCOM_PREFIX
#undef PLCCOM_SIZE
#undef PLCCOM_AT
#undef PLCCOM_OFFSETS_64
