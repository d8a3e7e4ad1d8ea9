/*
 * PLCComBase3.h: the communication object of V3 controllers. It holds what every V3 online
 * service shares (device parameters, buffers, session, optional TLS with its own task) and
 * runs the one service exchange all of them use; how the bytes reach the controller is the
 * connection kind's SendService3.
 *
 * Settings of the section "CmpDIVAdizore" of the runtime's settings:
 *  - "PasswordScramblingKey": the 32-character key of login type 1 (default: the controller's
 *    well-known key). Never logged.
 *  - "AllowPlainPasswordLogin": 1 lets login type 1 run over an unencrypted channel (default 0).
 *    Type 1 is a reversible scrambling: without TLS anyone on the path reads the password, so
 *    by default a plain channel offers type 2 only and refuses a type 1 answer.
 *  Login type 2 encrypts the password with a key the controller sends; without TLS that key is
 *  not authenticated, so a man in the middle can hand out his own. The device parameter
 *  "EncryptCommunication" keeps its default 0 because controllers and stored configurations
 *  rely on it; 1 is recommended, and each object with it off logs one warning.
 */
#pragma once

#include "HelperClasses.h"
#include "PLCComBase.h"

#include <CmpBinTagUtil.h>
#include <CmpRouter.h>
#include <SysTask.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

class CXmlSymbolParser;  // the local symbol file's parser

/* The handler's certificate check: 0 accepts. */
typedef long (*PFVERIFYCERTCALLBACK)(void *pUserData, const char *pszCert, unsigned long ulCertSize,
                                     long lVerifyResult);

/* The handler's credential kinds under the name this object's callbacks use. */
typedef RequestCredentialsType RequestCredentialsTypeTag;

typedef long (*PFREQUESTCREDENTIALSCALLBACK)(void *pUserData, RequestCredentialsTypeTag type, char *pszUser,
                                             unsigned long ulUserSize, char *pszPassword,
                                             unsigned long ulPasswordSize);

#define PLCCOM3_SETTINGS_SECTION "CmpDIVAdizore"
#define PLCCOM3_SETTING_SCRAMBLE_KEY "PasswordScramblingKey"
#define PLCCOM3_SETTING_PLAIN_LOGIN "AllowPlainPasswordLogin"
#define PLCCOM3_DEFAULT_SCRAMBLE_KEY "Kq3Lm8Wz!xV5bN2cYp7Hs&Jd4Gf9Tr6A"

/*
 * A reply tag's content. Every typed read names the offset it wants and fails, reading
 * nothing, when the content is shorter than offset plus size; numbers come in the
 * controller's byte order and are handed out in the host's.
 */
class V3TagSpan
{
public:
    V3TagSpan(const uint8_t *pData, uint32_t ulSize, bool bSwap) : m_pData(pData), m_ulSize(ulSize), m_bSwap(bSwap) {}

    uint32_t Size() const { return m_ulSize; }
    const uint8_t *Data() const { return m_pData; }
    bool Has(uint32_t ulOffset, uint32_t ulSize) const
    {
        return ulOffset <= m_ulSize && ulSize <= m_ulSize - ulOffset;
    }
    bool U16(uint32_t ulOffset, uint16_t *pValue) const;
    bool I16(uint32_t ulOffset, int16_t *pValue) const;
    bool U32(uint32_t ulOffset, uint32_t *pValue) const;
    /* A pointer to ulSize bytes at the offset. */
    bool Bytes(uint32_t ulOffset, uint32_t ulSize, const uint8_t **ppBytes) const;

private:
    const uint8_t *m_pData;
    uint32_t m_ulSize;
    bool m_bSwap;
};

/* ---- the controller's symbol tree ---- */

/* The controller's type classes; only arrays and structures (USERDEF) are containers. */
enum TypeClass3 : uint32_t
{
    TYPE3_BOOL = 0, TYPE3_BIT = 1, TYPE3_BYTE = 2, TYPE3_WORD = 3, TYPE3_DWORD = 4, TYPE3_LWORD = 5,
    TYPE3_SINT = 6, TYPE3_INT = 7, TYPE3_DINT = 8, TYPE3_LINT = 9, TYPE3_USINT = 10, TYPE3_UINT = 11,
    TYPE3_UDINT = 12, TYPE3_ULINT = 13, TYPE3_REAL = 14, TYPE3_LREAL = 15, TYPE3_STRING = 16, TYPE3_WSTRING = 17,
    TYPE3_TIME = 18, TYPE3_DATE = 19, TYPE3_DATEANDTIME = 20, TYPE3_TIMEOFDAY = 21, TYPE3_POINTER = 22,
    TYPE3_REFERENCE = 23, TYPE3_SUBRANGE = 24, TYPE3_ENUM = 25, TYPE3_ARRAY = 26, TYPE3_PARAMS = 27,
    TYPE3_USERDEF = 28, TYPE3_NONE = 29, TYPE3_ANY = 30, TYPE3_ANYBIT = 31, TYPE3_ANYDATE = 32, TYPE3_ANYINT = 33,
    TYPE3_ANYNUM = 34, TYPE3_ANYREAL = 35, TYPE3_LAZY = 36, TYPE3_LTIME = 37, TYPE3_BITCONST = 38,
    TYPE3_UXINT = 39, TYPE3_XWORD = 40, TYPE3_XINT = 41, TYPE3_XSRTING = 42, TYPE3_VARLENARRAY = 43,
    TYPE3_ANYSTRING = 44, TYPE3_VECTOR = 45, TYPE3_LDATE = 46, TYPE3_LDATEANDTIME = 47, TYPE3_LTIMEOFDAY = 48,
    TYPE3_INTERFACE = 49, TYPE3_MAX_TYPE = 50
};

/* One variable of the tree (also an element or member made by expansion); allocated singly
   and zeroed, owned by the leaf table once inserted. */
struct COM3BrowseLeafNode
{
    TypeClass3 typeClass;
    int16_t accessRights;  /* 1 read, 2 write, 3 both */
    uint32_t ulSize;
    uint32_t ulInterface;  /* of the root node; sent with every type request */
    uint32_t ulTypeNode;   /* key of the type description */
    char *pszName;         /* owned, full dotted name */
    union
    {
        struct
        {
            uint32_t ulNode;    /* as the controller reported it, or of the leaf expanded from */
            uint32_t ulOffset;  /* inside that node */
        } Car;                  /* with client address resolution */
        struct
        {
            uint8_t *pCompleteVarDesc;  /* owned */
            uint32_t ulVarDescLen;
        } Rai;                  /* with "RecallAddressInformation" */
    };
    uint32_t ulFlags;  /* bit 0: the controller can name the mapped address */
};

/* Fixed fields keep their 32 bits; the name is a native pointer. */
static_assert(offsetof(COM3BrowseLeafNode, accessRights) == 4 && offsetof(COM3BrowseLeafNode, ulSize) == 8 &&
                  offsetof(COM3BrowseLeafNode, ulInterface) == 12 && offsetof(COM3BrowseLeafNode, ulTypeNode) == 16 &&
                  offsetof(COM3BrowseLeafNode, pszName) == (sizeof(void *) == 8 ? 24 : 20),
              "COM3BrowseLeafNode layout");

struct ArrayDimension
{
    int32_t MinRange;
    int32_t MaxRange;
};

struct TypeDescSimpleAsStruct
{
    uint32_t _dwSize;
    uint32_t _dwSwapSize;
};

struct tagTypeDescArrayAsStruct
{
    uint32_t _dwSize;
    uint32_t _dwNativeSize;
    int16_t _iDimensions;
    ArrayDimension _Dimension[3];
    uint32_t _pIBaseTypeDesc;  /* type node of the element type, a key, never an address */
};

struct tagTypeDescStructAsStruct
{
    uint32_t _dwSize;
    uint32_t _dwNativeSize;
    int32_t _iComponents;
    COM3BrowseLeafNode *_Components;  /* owned; bare member names, offsets inside the structure */
};

/* One type description, owned by the type-node cache. Every form begins with the size. */
struct tagTypeDescAsUnion
{
    int16_t _typeClass;
    union
    {
        TypeDescSimpleAsStruct _simple;
        tagTypeDescArrayAsStruct _array;
        tagTypeDescStructAsStruct _struct;
    } _union;
};
typedef tagTypeDescAsUnion TypeDescAsUnion;

struct COM3TypeNode
{
    uint32_t ulTypeNode;
    tagTypeDescAsUnion *ptd3;  /* owned */
};

struct COM3Interface
{
    uint32_t ulInterface;
    RTS_GUID guid;
};

/* A branch still to be browsed. */
struct COM3BrowseBranchNode
{
    uint16_t usNameLen;  /* with the terminating zero */
    char *pszName;       /* owned */
    uint32_t ulInterface;
};

/* Bounds on the work a controller's symbol replies can cause; past one, the operation fails
   with a log line. Tests may lower them. */
struct V3SymbolLimits
{
    uint32_t ulTypeDescRounds = 256;      /* continuation requests of one type description */
    uint32_t ulExpansionDepth = 32;       /* structures and arrays nested inside one leaf */
    uint32_t ulArrayElements = 1000000;   /* elements of one array */
    int32_t lNodes = 2000000;             /* leaves and branches of one load or expansion */
    uint64_t ullLoadBytes = 256u << 20;   /* their records and names in one load */
    uint32_t ulTypeNesting = 16;          /* arrays of arrays in one type text */
    int32_t lStructMembers = 65536;       /* members of one structure */
};

/* ---- variable lists ---- */

/* One variable of a list as the controller described it; a refused one is (50, all ones, all
   ones). */
struct COM3VARINFO
{
    TypeClass3 type;
    uint32_t ulSize;
    uint32_t hVar;
};

/* One controller list. The first record of a chain (the master, the handle callers hold) owns
   every array and every further record (slave); a slave names its controller list and its
   slice of the master's arrays. */
struct COM3VARLIST
{
    uint32_t hVarList;      /* all ones until the controller gives one */
    uint32_t ulStartIndex;  /* first position of this record's slice */
    uint32_t ulNumOfVars;
    uint32_t ulNumOfAllVars;  /* master: every array's length; slave: the defining call's count */
    PlcVarValue **ppPlcVarValue;  /* master: a header and the value bytes each */
    COM3VARINFO *pVars;           /* master */
    COM3VARLIST *pMasterList;
    COM3VARLIST *pNextSlaveList;
    uint32_t ulFlags;             /* master */
    uint32_t *pulChangedVarIndexList;  /* master, only for lists of changed values */
    uint32_t ulNumOfChangedVars;       /* all ones after a full read */
    int bCompleteUpdateRequired;
};

/* One variable of a monitoring list. */
struct COM3MONIVARINFO
{
    uint32_t ulTypeID;
    uint32_t ulSize;
    uint8_t bySwapSize;
    PlcSymbolDesc *hVar;  /* in the symbol file's list; null when not resolved */
};

/* A monitoring list: it lives only here, each read and write sends the byte codes. */
struct COM3MONIVARLIST
{
    uint32_t ulNumOfAllVars;
    PlcVarValue **ppPlcVarValue;
    COM3MONIVARINFO *paVarsMoni;
    uint32_t ulFlags;
    uint32_t *pulExpressionSize;
    uint8_t **ppExpression;  /* the read byte code of each variable */
    int iAccess;             /* bit 0x1 read, bit 0x2 write */
};

class CPLCComBase3;
struct V3LoadState;  // one LoadSymbols' stacks

/* The elements and members below one item, as ExpandItem hands them out. The list owns the
   names of its items. */
class CSymbolList
{
public:
    CSymbolList(CPLCComBase3 *pPLCComBase3, uint32_t ulAllocItems);
    virtual ~CSymbolList();
    CSymbolList(const CSymbolList &) = delete;
    CSymbolList &operator=(const CSymbolList &) = delete;
    /* Takes over the leaf's name; 0, or -1 without memory (the name stays the leaf's). */
    virtual long AddItem(COM3BrowseLeafNode *pLeaf);
    virtual PlcSymbolDesc *GetItemList();
    virtual uint32_t GetItems();

    CPLCComBase3 *m_pPLCComBase3;
    uint32_t m_ulAllocItems;
    uint32_t m_ulMaxItems;
    uint32_t m_ulItems;
    PlcSymbolDesc *m_pItemList;
};

/*
 * The V3 communication object. Services run one at a time per object (the handler serialises
 * them); with "EncryptCommunication" each exchange runs on the object's own task, so the TLS
 * connection is only used from there.
 */
class CPLCComBase3 : public CPLCComBase
{
public:
    CPLCComBase3(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                 void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                 void *pRequestCredentialsUserData, RTS_HANDLE hLogger);
    /* Does not close the transport: the owner calls Close first. */
    ~CPLCComBase3() override;

    long Open() override;
    long Close() override;
    long CreateSession(const char *pszClientName, const char *pszClientVendorName, const char *pszClientVersion,
                       uint16_t usClientSpecific) override;
    long Login() override;
    long Logout() override;
    long CheckConnectResult() override;
    long CheckProjectIds() override;
    long CheckConnection() override;
    long GetPlcProjectName(char *pszProject, uint32_t ulLen) override;
    long LoadSymbols() override;
    long DeleteSymbols() override;
    long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    long GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen) override;
    long GetSymbol(const char *pszSymbol, PlcSymbolDesc *pSymbol) override;
    long ExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    long ReleaseExpandedItems(PlcSymbolDesc *pSymbolList) override;
    HVARLIST DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                           long *plResult) override;
    long DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly) override;
    long AddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                          PlcVarValue ***pppValues) override;
    long RemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                               PlcVarValue ***pppValues) override;
    long GetValueLengths(HVARLIST hVarList, uint32_t *pValueLength, uint32_t ulNumOfValues,
                         uint32_t ulStartIndex) override;
    long SendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync, int bGetChangedValues,
                     uint32_t *pulVarFlags) override;
    long GetVarList(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    long GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    long GetChangedValues(HVARLIST hVarList, uint32_t *pulVarFlags, PlcVarValue ***pppValues,
                          uint32_t *pulNumOfValues, uint32_t **ppulChangedValuesIndexList,
                          uint32_t *pulNumOfChangedValues) override;
    long WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                      uint32_t *pulValueSizes) override;
    long WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                   uint32_t *pulValueSizes) override;
    /* A complete request, header included, sent as it is. With no ppbyRecv only the length is
       reported; with *ppbyRecv null a new[] buffer of the buffer size is handed over; with a
       caller's buffer its capacity is *pulRecvSize, and a longer reply copies only that much,
       reports the length it needs and answers -517. */
    long SendService(unsigned char *pbySend, uint32_t ulSendSize, unsigned char **ppbyRecv,
                     uint32_t *pulRecvSize) override;
    long BootprojectReload(long *plResult) override;
    long SendEcho(uint32_t *pulSendDataLen, uint32_t *pulReceiveDataLen, long *plResult) override;
    long CheckTargetId(uint32_t ulTargetId, uint32_t ulHookId, uint32_t ulMagic, long *plResult) override;
    uint32_t GetSessionId() override;

    /* ---- device services ---- */
    long GetPlcStatus(PLC_STATUS *pPlcStatus) override;
    long SetPlcStatus(PLC_STATUS PlcStatus) override;
    /* The origin reset ends with -1 when the first application survives its reset or the
       rounds exceed the starting number of applications. */
    long ResetPlc(RESET_OPTION ResetCommand) override;
    long GetResetOriginDeviceConfig(uint32_t *pulConfigOptions, uint32_t *pulRights, char ***pppszDescriptions,
                                    long *plResult) override;
    long ResetOriginDevice(uint32_t ulConfiguration, uint32_t *pulResults, long *plResult) override;
    long GetDeviceOpMode(DEVICE_OPERATION_MODE *pOpMode) override;
    long SetDeviceOpMode(DEVICE_OPERATION_MODE OpMode, long *plResult) override;
    long RenamePlc(const RTS_WCHAR *pwszNodeName) override;

    /* ---- files and directories (group 8) ---- */
    long FileRename(const char *pszOldFile, const char *pszNewFile, long *plResult) override;
    long FileDelete(const char *pszFile, long *plResult) override;
    long CreateDirectory(const char *pszDir, long *plResult) override;
    long RenameDirectory(const char *pszOldDir, const char *pszNewDir, long *plResult) override;
    long DeleteDirectory(const char *pszDir, long *plResult) override;
    /* The listing is handed out only complete; a controller that keeps saying more entries
       follow without sending any ends it after a few rounds with *plResult -1. */
    long ReadDirectory(CDirInfo **ppdi, const char *pszBaseDir, long *plResult) override;
    /* Host file to controller in blocks; answers 0 always, the outcome is *plResult. */
    long DownloadFile(const char *pszHost, const char *pszPlc, long *plResult, bool bUseStandardPath) override;
    /* Controller file to host; a controller that keeps sending blocks without data ends the
       transfer with the abort request after a few rounds, *plResult -1. */
    long UploadFile(const char *pszPlc, const char *pszHost, long *plResult, bool bUseStandardPath) override;

    /* ---- backup and restore ---- */
    /* Every controller path and application name becomes a path below the folder only when it
       is "$PlcLogic$/" and components that are not empty, "." or ".." and hold no separator,
       and it stays inside the folder with links followed; refused entries are left out of a
       backup. A "meta.info" that cannot be written fails the backup with -1. */
    long ApplicationsBackup(const char *pszBackupFilePath, int bForceBackup, int bCreateTbf,
                            long *plResult) override;
    /* Every line of "meta.info" is checked and every listed file found before the controller
       is touched: a refused or missing one gives -543 with nothing sent that changes it. */
    long ApplicationsRestore(const char *pszRestoreFilePath, int bStartBootprojects, long *plResult) override;
    /* The number of files below pszDir for which processPath answered 1. */
    long dirWalker(const char *pszDir, int iProc, const char *param1, RTS_HANDLE param2, long *plResult);
    /* Procedure 1 verify (param1 the expected path), 2 back up (param1 the folder, param2 the
       open "meta.info"), 3 restore (param1 the folder); 1 when the file counts. */
    long processPath(const char *pszPath, int iProc, const char *param1, RTS_HANDLE param2, long *plResult);
    /* Creates the missing host directories of a file path; 1, or 0 on failure. */
    int createFilePath(const char *pszPath);

    /* ---- retain data ---- */
    long RetainSave(char *pszRetainFile, long lBufferLen, const char *pszApplication, long *plResult) override;
    long RetainRestore(char *pszRetainFile, long lBufferLen, const char *pszApplication, long *plResult) override;
    /* Backup states 1 and 2 save for a backup, without application or file. */
    long RetainSaveInternal(char *pszRetainFile, long lBufferLen, const char *pszApplication, uint16_t nBackupState,
                            long *plResult);
    /* One restore exchange, by name when pszApplication is given, else by session. */
    long RetainRestoreInternal(char *pszRetainFile, long lBufferLen, const char *pszApplication,
                               uint32_t ulAppSessionId, long *plResult);

    /* ---- application services (group 2) ---- */
    long GetApplicationList(char ***pppszApplications, uint32_t *pulNumOfApplications) override;
    /* GetApplicationList's result; the names it lists (null entries left out, and the symbol
       applications with bSkipSymbolApps) and, with pulListed, how many entries it had. */
    long CopyApplicationNames(std::vector<std::string> *pNames, bool bSkipSymbolApps, uint32_t *pulListed);
    long CheckAppFileConsistency(long *plResult, const char *pszApplication, long *plBootProjectResult,
                                 long *plArchiveResult) override;
    long GetApplicationStatus(PLC_STATUS *pAppStatus, const char *pszApplication) override;
    long SetApplicationStatus(PLC_STATUS AppStatus, const char *pszApplication) override;
    long ResetApplication(RESET_OPTION ResetCommand, const char *pszApplication) override;
    long BootAppRegister(const char *pszApplication, long *plResult) override;
    long BootAppReload(const char *pszApplication, long *plResult) override;
    long GetPrjInfo(ProjectInfoTag **ppPrjInfo) override;
    long GetAppInfo(const char *pszApplication, ProjectInfoTag **ppPrjInfo, ApplicationInfoTag2 **ppAppInfo) override;
    /* A session of one application; the GUID outs may be null. 0, -515 (login result 0x500 or
       0x501), -517, -530 (other refusals), -548 (credentials) or -1; a reply whose container
       does not hold session id and both GUIDs is -1. */
    long ApplicationLogin(const char *pszApplication, uint32_t *pulAppSessionId, RTS_GUID *pCodeGuid,
                          RTS_GUID *pDataGuid);
    /* -1 also when the exchange fails or the reply is another service's. */
    long ApplicationLogout(uint32_t ulAppSessionId);
    /* 0 no forced values; -545 forced values; -530 refused; -517 no name; -1 failure. */
    long CheckForces(const char *pszApplication);
    /* The project record of one application, or of the controller without a name. */
    long GetPrjInfo3(const char *pszApplication, ProjectInfoTag **ppPrjInfo);

    /* ---- text helpers ---- */
    /* Copies the line at lPos (without its line feed and a carriage return before it, cut to
       lLineSize - 1 characters) and answers the position after the line feed, or for a cut line
       the position after what was copied, where the next call goes on; 0 when no line feed
       follows. */
    static intptr_t getLine(const char *pszSrcBuf, intptr_t lPos, intptr_t lSrcSize, char *pszLine,
                            intptr_t lLineSize);
    /* "a.b.c.d" as (a << 24) | (b << 16) | (c << 8) | d; 0 for any other text. */
    static uint32_t getVersion(const char *psz);

    /* ---- monitoring services ---- */
    /* The first usable local symbol file into m_pszCompleteSymbolFileName; 0, or -1. */
    long MONIFindLocalSymbolfile();
    /* Fills positions ulStart .. ulStart + ulCount - 1 of the list. */
    long MONIDefineVarListInternal(COM3MONIVARLIST *pList, char **pszSymbols, uint32_t ulStart, uint32_t ulCount);
    /* The write of both write forms, over the list or by names. */
    long MONIWriteVarsInternal(COM3MONIVARLIST *pList, char **pszSymbols, uint32_t ulNumOfSymbols,
                               unsigned char **ppValues, uint32_t *pulValueSizes);
    /* Between the controller's and the host's byte order, in place. */
    long MONISwapBytes(uint8_t *pValue, uint32_t ulTypeId, uint32_t ulSize, uint8_t bySwapSize);
    /* The read (6 or 8 bytes) and write (28 or 30 bytes) byte codes of a symbol. */
    static uint32_t MONIReadByteCode(const PlcSymbolDesc *pSymbol, uint8_t *pbyCode);
    static uint32_t MONIWriteByteCode(const PlcSymbolDesc *pSymbol, uint8_t *pbyCode);

    /* ---- symbols ---- */
    /* 0 with the cached description (which stays the cache's); -1 for invalid arguments, a
       refused reply or a continuation past its bound; 1 for a failed exchange or a structure
       with members missing; else the controller's result. 0 without a description is
       possible: callers check both. */
    long GetTypeDesc(uint32_t ulInterface, uint32_t ulTypeNode, tagTypeDescAsUnion **ppTypedesc);
    /* 1 with both outs set (the text is a constant or lies in the type-text store), 0 when
       either is null. */
    long MapType(uint32_t ulInterface, uint32_t ulTypeNode, TypeClass3 typeClass, uint32_t ulSize,
                 char **ppszType, uint32_t *pulTypeId);
    /* Inserts at the sorted place and takes the leaf over; 0, or -1 without memory (the leaf
       stays the caller's). */
    long AddNode(COM3BrowseLeafNode *pLeafNode);
    int FindInsertPosition(const char *pszLeafName);
    /* The symbol list's entry of the name (any letter case), or null. */
    PlcSymbolDesc *FindSymbol(const char *pszSymbol, uint32_t *pulPosition);
    /* The leaf of the name, or of the part of it before *ppszEnd. */
    COM3BrowseLeafNode *FindNode(const char *pszSymbol, const char **ppszEnd);
    long CheckArray(const char *pszRest, tagTypeDescAsUnion *pArray, const char **ppszNewRest);
    long CheckStruct(const char *pszRest, tagTypeDescAsUnion *pStruct, const char **ppszNewRest,
                     uint32_t *pulTypeNode);
    long ConvertSymbol(const char *pszSymbol, COM3BrowseLeafNode *pLeaf, tagTypeDescAsUnion *pDesc,
                       PlcSymbolDesc *pSymbol);

    /* ---- variable lists ---- */
    /* Defines a list (*phVarlist null) or adds to an extendable one. 0, -1, or -2 when the
       controller cannot extend the list. */
    long DefineVarListBase(HVARLIST *phVarlist, char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange,
                           PlcVarValue ***pppValues, uint32_t ulFlags);
    /* One value into the write request: whole, or in pieces when it is the request's first. 0
       when the value went completely, 1 when part of it went, 2 when nothing went. */
    int PackValue(BINTAGWRITER *pWriter, const uint8_t *pData, uint32_t ulSize, uint32_t *pulOffset, bool bFirst,
                  uint32_t ulItem, std::vector<uint32_t> &pieces, const char *pszName, const uint8_t *pDescriptor,
                  uint32_t ulDescriptorLen);

    /* Sends the finished request and waits for its reply. Mode 0 points *ppduRecv at the
       transport's reply; mode 1 copies the reply into ppduRecv->pData, whose capacity is
       ppduRecv->ulCount. 0, -547 (encrypted channel unusable) or -1 with *ppduRecv null. */
    virtual long SendService3(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer) = 0;
    /* The monitoring-service forms over the symbol file of one application. */
    virtual long MONILoadSymbols();
    virtual long MONIDeleteSymbols();
    virtual long MONIGetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols);
    virtual long MONIGetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen);
    virtual long MONICheckProjectIds();
    virtual long MONIExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols);
    virtual long MONIReleaseExpandedItems(PlcSymbolDesc *pSymbolList);
    virtual HVARLIST MONIDefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange,
                                       uint32_t ulFlags, long *plResult);
    virtual long MONIDeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly);
    virtual long MONIAddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                                      PlcVarValue ***pppValues);
    virtual long MONIRemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                                           PlcVarValue ***pppValues);
    virtual long MONIGetValueLengths(HVARLIST hVarList, uint32_t *pValueLength, uint32_t ulNumOfValues,
                                     uint32_t ulStartIndex);
    virtual long MONISendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync,
                                 int bGetChangedValues, uint32_t *pulVarFlags);
    virtual long MONIGetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues);
    virtual long MONIGetChangedValues(HVARLIST hVarList, uint32_t *pulVarFlags, PlcVarValue ***pppValues,
                                      uint32_t *pulNumOfValues, uint32_t **ppulChangedValuesIndexList,
                                      uint32_t *pulNumOfChangedValues);
    virtual long MONIWriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                                  uint32_t *pulValueSizes);
    virtual long MONIWriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                               uint32_t *pulValueSizes);

    long SendServiceInternal(PROTOCOL_DATA_UNIT pduSend, PROTOCOL_DATA_UNIT *ppduRecv, int bUseExternalRxBuffer);
    static void EncryptedCommunicationTask(SYS_TASK_PARAM *ptp);
    /* The TLS layer's certificate check: 0 accepts. */
    static RTS_RESULT TlsVerifyCallback(RTS_HANDLE hCert, RTS_RESULT verifyResult, void *pUserParameter);

protected:
    /* ---- building a request and reading its reply ---- */
    /* Starts the writer over the send buffer with the header of group and service. */
    bool BeginService(BINTAGWRITER *pWriter, uint16_t usGroup, uint16_t usService);
    void WriteU16(BINTAGWRITER *pWriter, uint32_t ulTag, uint16_t usValue);
    void WriteU32(BINTAGWRITER *pWriter, uint32_t ulTag, uint32_t ulValue);
    /* With the terminating zero, zero-filled to a multiple of 4 after the alignment. */
    void WriteString(BINTAGWRITER *pWriter, uint32_t ulTag, const char *psz, uint16_t usRemainder = 0);
    /* Stores the request length; the writer's result. */
    RTS_RESULT FinishService(BINTAGWRITER *pWriter);
    /* Sends the request in the send buffer and receives into m_ReceivePdu. */
    long Exchange();
    /* The reply in m_ReceivePdu is group + 0x80 and the service, and its lengths stay inside
       what arrived. */
    bool ReplyIs(uint16_t usGroup, uint16_t usService);
    /* After ReplyIs: calls fn(parent, tag, span) for every data tag of the reply (parent all
       ones at top level, one level of containers). 0; -1 when fn answered false (a content it
       refuses) or the stream is malformed. */
    template <typename Fn>
    long ForEachReplyTag(Fn fn);
    /* A reply content check failed (ulTag all ones: the stream itself): the log line and -1. */
    long RefuseReply(const char *pszService, uint32_t ulTag);

    /* ---- symbol helpers ---- */
    /* Makes the leaves directly below one array or structure leaf and hands each to pfAdd,
       which takes it over (answering non-zero stops). 0, also when the type is not available
       or the switches leave the array alone; -1 when a bound is passed or memory runs out. */
    long ExpandLeafInto(const COM3BrowseLeafNode *pLeaf, bool bHonourSwitches,
                        long (*pfAdd)(void *pContext, COM3BrowseLeafNode *pChild), void *pContext);
    /* One branch over as many 9/8 requests as it takes; its children go on the load's stacks. */
    long BrowseBranch(V3LoadState &state, COM3BrowseBranchNode &branch);
    long MapTypeNested(uint32_t ulInterface, uint32_t ulTypeNode, TypeClass3 typeClass, uint32_t ulSize,
                       char **ppszType, uint32_t *pulTypeId, uint32_t ulDepth);
    /* Everything DeleteSymbols frees, without its log lines. */
    void FreeSymbolState();

    /* ---- login helpers ---- */
    long LoginType01();
    long LoginType2();
    /* Whether type 1 may be used on this channel. */
    bool PlainPasswordAllowed() const;
    void ReadLoginSettings();
    /* One request of group 8 naming one or two files or directories in tag ulTag; the
       controller's result comes in tag 8. */
    long FileService(uint16_t usService, uint32_t ulTag, const char *pszName, const char *pszName2, bool bTwoNames,
                     const char *pszOperation, long *plResult);
    /* The request that opens a transfer (download 2, upload 5) of the controller's file pszPlc,
       with the CRC and size of the host file or zeros. 0 once the reply came; the handle, with
       pulSize the size the controller names, and *plResult 0 when the controller agrees. */
    long StartTransfer(uint16_t usService, const char *pszPlc, uint32_t ulCrc, uint32_t ulSize, uint32_t *pulHandle,
                       uint32_t *pulSize, const char *pszOperation, long *plResult);
    /* The finish (8) or abort (9) request of a transfer; 0 with *plResult 0 only for a
       confirmed finish. */
    long EndTransfer(uint16_t usService, uint32_t ulHandle, const char *pszPlc, long *plResult);
    /* The application session container of the group 2 requests. */
    void WriteApplicationSession(BINTAGWRITER *pWriter, uint32_t ulSession);
    /* A group 2 request naming only the application session; true once its reply came. */
    bool SessionExchange(uint16_t usService, uint32_t ulSession);
    /* The application name container of the group 2 requests. */
    void WriteApplicationName(BINTAGWRITER *pWriter, const char *pszApplication);
    /* Boot project reload (38) or register (39), by name when pszApplication is given; the
       controller's answer in tag 1 goes to *plController. */
    long BootAppService(uint16_t usService, const char *pszApplication, const char *pszOperation,
                        long *plController);
    /* The reply of a retain service into the outcome and the caller's file name buffer. */
    long RetainReply(uint16_t usService, char *pszRetainFile, long lBufferLen);
    /* pfnRetain for each application the controller lists; the first application's own
       failure goes to *plResult. */
    long RetainEveryApplication(long (CPLCComBase3::*pfnRetain)(char *, long, const char *, long *), long *plResult);

    /* ---- fields ---- */
    RTS_HANDLE m_hGateway;
    RTS_HANDLE m_hChannel;
    char *m_pszTcpIpAddress;
    uint16_t m_usTcpPort;
    PEERADDRESS m_PlcAddress;
    PROTOCOL_DATA_UNIT m_SendPdu;
    PROTOCOL_DATA_UNIT m_ReceivePdu;
    uint32_t m_ulSessionID;
    uint32_t m_ulAuthType;
    int m_nLeafNodes, m_nMaxLeafNodes;  /* -1 leaves: loading switched off by parameter */
    COM3BrowseLeafNode **m_ppLeafNodes; /* sorted by PLCHUtlStrICmp */
    int m_nTypeNodes, m_nMaxTypeNodes;
    COM3TypeNode *m_pTypeNodes;
    RTS_WCHAR *m_pwszNodeName;
    int m_DetectAddressState;
    /* Waits, as the destructor does, until the last ResolveNodename's request has ended at the
       name service (20 s from its start at most), and says so when it has not. */
    void AwaitResolveEnd();
    int m_iNumNodesAnswered;
    uint32_t m_ulResolveNodenameTimeout;
    uint32_t m_ulResolveNodenameStarttime;
    int m_bIpAddressIsResolved;
    int m_bClientAddressResolution;
    COM3Interface *m_pInterfaces;
    int m_nInterfaces;
    uint32_t m_ulConfigChangedTimestamp;
    char **m_ppApplications;
    uint32_t m_ulNumOfApplications;
    int m_bDontExpandSimpleTypeArrays, m_bDontExpandComplexTypeArrays, m_bDontLoadSymbolsFromPlc;
    CSymbolList **m_ppExpandedSymbolLists;
    int m_nExpandedSymbolLists, m_nMaxExpandedSymbolLists;
    CStringAllocator *m_pTypeStringAllocater;
    char *m_pszSimulationDeviceName;
    int m_bRecallAddressInformation;
    char *m_pszSymbolAppName;
    int m_bLoadSymbolfileFromPlc;
    char *m_pszCompleteSymbolFileName;
    CXmlSymbolParser *m_pXmlParser;
    char **m_ppszMappedAddr;
    uint32_t m_ulSymbolAppSessionId;
    RTS_GUID m_SymbolAppDataGUID;
    /* The symbol file named the application's data GUID: only then may its offsets be
       written to. */
    int m_bSymbolFileDataGuidMatched = 0;
    int m_bEncryptCommunication;
    int m_bEncryptedCommunicationPossible;
    char *m_pszCipherList;
    RTS_HANDLE m_hTlsContext;
    PFVERIFYCERTCALLBACK m_pfVerifyCallback;
    void *m_pVerifyUserData;
    PFREQUESTCREDENTIALSCALLBACK m_pfRequestCredentialsCallback;
    void *m_pRequestCredentialsUserData;
    int m_iAddressType;
    uint32_t m_ulNumOfResetOriginDescriptions;
    char **m_ppszResetOriginDescriptions;
    int m_bConnectToSelf;
    RTS_HANDLE m_hSendServiceTask;
    RTS_HANDLE m_hEventSendData, m_hEventDataReceived;
    /* The hand-over to the task, under m_handOverLock. The request is copied, so a caller that
       gave up may reuse its buffers; m_ppduResponse is null once the caller stopped waiting,
       and a late reply is then dropped. */
    PROTOCOL_DATA_UNIT m_pduRequest;
    PROTOCOL_DATA_UNIT *m_ppduResponse;
    int m_bUseExternalRxBuffer;
    long m_SendService3Result;
    std::vector<uint8_t> m_handOverRequest;
    uint32_t m_ulHandOverSeq;
    uint32_t m_ulAnsweredSeq;
    std::mutex m_handOverLock;
    /* Held by the task from taking a request to the end of its exchange. A kind's Close holds
       it while it takes the transport down, so a caller that stopped waiting never leaves the
       task inside an exchange whose channel, buffers or TLS go away under it. Taken before
       m_handOverLock, never inside it. */
    std::mutex m_encryptedExchangeLock;
    /* Ends the encrypted communication task, which calls SendService3: the kinds' destructors
       call it before they take their transport down. */
    void EndSendServiceTask();
    std::unique_lock<std::mutex> HoldEncryptedExchange() { return std::unique_lock<std::mutex>(m_encryptedExchangeLock); }

    V3SymbolLimits m_symbolLimits;
    /* Requests of one list operation that bring no progress before it gives up. */
    uint32_t m_ulListStallRounds = 16;
    /* The write descriptors the leaves keep (tag 38): their bytes in all, the most they may
       hold together (each at most half the buffer), and whether a reply found that reached. */
    uint64_t m_ullKeptDescriptorBytes = 0;
    uint64_t m_ullMaxKeptDescriptorBytes = 4u << 20;
    bool m_bDescriptorBoundLogged = false;

    /* Login settings, read at construction. */
    char m_szScrambleKey[33];
    int m_bAllowPlainPasswordLogin;
};

/* Routes the symbol and variable-list operations and CheckProjectIds by the device parameter
   "UseMonitoringServices" to their monitoring-service forms. */
class CPLCComBase3Selector : public CPLCComBase3
{
public:
    CPLCComBase3Selector(PlcConfig *pConfig, PlcDeviceDesc *pDevice, PFVERIFYCERTCALLBACK pfVerifyCallback,
                         void *pVerifyUserData, PFREQUESTCREDENTIALSCALLBACK pfRequestCredentialsCallback,
                         void *pRequestCredentialsUserData, RTS_HANDLE hLogger);
    ~CPLCComBase3Selector() override;

    long CheckProjectIds() override;
    long LoadSymbols() override;
    long DeleteSymbols() override;
    long GetSymbols(PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    long GetSymbolAddress(uint32_t ulSymbolIndex, char *pszMappedAddr, long lLen) override;
    long ExpandItem(const char *pszSymbol, PlcSymbolDesc **ppSymbolList, uint32_t *pulNumOfSymbols) override;
    long ReleaseExpandedItems(PlcSymbolDesc *pSymbolList) override;
    HVARLIST DefineVarList(char **pszSymbols, uint32_t ulNumOfSymbols, int bDataChange, uint32_t ulFlags,
                           long *plResult) override;
    long DeleteVarList(HVARLIST hVarList, int bDeleteLocalListOnly) override;
    long AddVarsToVarList(HVARLIST hVarlist, char **pszSymbols, uint32_t ulNumOfSymbols,
                          PlcVarValue ***pppValues) override;
    long RemoveVarsFromVarList(HVARLIST hVarlist, uint32_t *pulIndexList, uint32_t ulNumOfSymbols,
                               PlcVarValue ***pppValues) override;
    long GetValueLengths(HVARLIST hVarList, uint32_t *pValueLength, uint32_t ulNumOfValues,
                         uint32_t ulStartIndex) override;
    long SendVarList(HVARLIST hVarList, RTS_HANDLE hEvent, RTS_HANDLE hSem, int *pbSync, int bGetChangedValues,
                     uint32_t *pulVarFlags) override;
    long GetValues(HVARLIST hVarList, PlcVarValue ***pppValues, uint32_t *pulNumOfValues) override;
    long GetChangedValues(HVARLIST hVarList, uint32_t *pulVarFlags, PlcVarValue ***pppValues,
                          uint32_t *pulNumOfValues, uint32_t **ppulChangedValuesIndexList,
                          uint32_t *pulNumOfChangedValues) override;
    long WriteVarList(HVARLIST hVarList, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                      uint32_t *pulValueSizes) override;
    long WriteVars(char **pszSymbols, uint32_t ulNumOfSymbols, unsigned char **ppValues,
                   uint32_t *pulValueSizes) override;

protected:
    int m_bSendMonitoringServices;
};

/* Every data tag of a tag stream with its parent (0xFFFFFFFF at top level, or the top-level
   container it is in). Services know two levels: a container inside a container is skipped whole, and so
   is an empty one, each within the bounds the reader checked. 0, or -1 for a malformed
   stream. */
template <typename Fn>
long WalkReplyTags(uint8_t *pStream, uint32_t ulSize, bool bSwap, Fn fn)
{
    if (ulSize == 0)
        return 0;
    BINTAGREADER reader;
    if (BTagReaderInit(&reader, pStream, ulSize) != ERR_OK)
        return -1;
    uint32_t ulParent = 0xFFFFFFFFu;
    int nDepth = 0;
    for (;;) {
        int et = BTAG_ET_INVALID;
        if (BTagReaderMoveNext(&reader, &et) != ERR_OK)
            return -1;
        if (et == BTAG_ET_EOF)
            return nDepth == 0 ? 0 : -1;
        if (et == BTAG_ET_ENDTAG) {
            if (--nDepth < 0)
                return -1;
            if (nDepth == 0)
                ulParent = 0xFFFFFFFFu;
            continue;
        }
        if (et != BTAG_ET_STARTTAG)
            return -1;
        RTS_UI32 ulTag = 0, ulContent = 0;
        RTS_UI8 *pContent = nullptr;
        if (BTagReaderGetTagId(&reader, &ulTag) != ERR_OK ||
            BTagReaderGetComplexContent(&reader, &pContent, &ulContent) != ERR_OK)
            return -1;
        if ((ulTag & 0x80u) != 0) {
            if (nDepth == 0) {
                ulParent = ulTag;
                nDepth = 1;
                continue;
            }
            /* Deeper than any service reads: over it, to its end tag. */
            int et2 = BTAG_ET_INVALID;
            if (BTagReaderSkipContent(&reader) != ERR_OK || BTagReaderMoveNext(&reader, &et2) != ERR_OK ||
                et2 != BTAG_ET_ENDTAG)
                return -1;
            continue;
        }
        if (!fn(ulParent, ulTag, V3TagSpan(pContent, ulContent, bSwap)))
            return -1;
        int et2 = BTAG_ET_INVALID;
        if (BTagReaderMoveNext(&reader, &et2) != ERR_OK || et2 != BTAG_ET_ENDTAG)
            return -1;
    }
}

template <typename Fn>
long CPLCComBase3::ForEachReplyTag(Fn fn)
{
    HEADER_TAG_EXT header;
    std::memcpy(&header, m_ReceivePdu.pData, sizeof(header));
    BTagSwapHeader(&header, m_bMotorola != m_bMotorolaHost);
    return WalkReplyTags(m_ReceivePdu.pData + header.usHeaderLength + 4u, header.ulServiceLength,
                         m_bMotorola != m_bMotorolaHost,
                         [&](uint32_t ulParent, uint32_t ulTag, const V3TagSpan &span) {
                             return fn(ulParent, ulTag, span);
                         });
}
