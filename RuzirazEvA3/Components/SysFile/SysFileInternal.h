/* SysFileInternal.h: the file component's state and the internal steps its files share. */
#pragma once

#include "CmpLog.h"
#include "SysFile.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SF_PATH 255        /* every working path buffer */
#define SF_WILD 100
#define SF_EXPAND 265      /* placeholder expansion */
#define SF_MAX_EXPANSIONS 8

/* Placeholder flags (visible). */
#define FP_VIEW 0x01u
#define FP_VOLATILE 0x02u
#define FP_CREATE_ON_WRITE 0x04u
#define FP_TEMPORARY 0x08u
#define FP_VPARENT 0x10u

typedef struct tagFilePath {
    char szPath[SF_PATH];
    char szWildcards[SF_WILD]; /* placeholder: name, then the virtual parent behind its zero */
    RTS_UI8 visible;
} FilePath;

/* A list node; its FilePath comes first, so an iteration handle is the node's address. */
typedef struct tagFpNode {
    FilePath fp;
    struct tagFpNode *pNext;
} FpNode;

typedef struct tagFpList {
    FpNode *pHead;
    FpNode *pTail;
} FpList;

typedef struct tagStrNode {
    char sz[SF_PATH];
    struct tagStrNode *pNext;
} StrNode;

typedef struct tagStrList {
    StrNode *pHead;
    StrNode *pTail;
} StrList;

typedef struct {
    FpList *pFilePaths;      /* null: the list does not exist */
    FpList *pIecFilePaths;
    FpList *pPlaceholders;
    StrList *pConfigFiles;
    StrList *pBlacklist;
    char szStandardIecFilePath[SF_PATH];
    char szPlcLogicPrefix[SF_PATH];
    RTS_I32 bForceFilePath;
    RTS_I32 bForceIecFilePath;
    RTS_I32 bForceOnlineFilePath;
    RTS_I32 bDenyOnlineAccessCfgFile;
    RTS_HANDLE hEventOpen;
    RTS_HANDLE hEventClose;
    RTS_HANDLE hEventReset;
    RTS_HANDLE hEventFileTransfer;
    int bLogFileRenameTrans;
} SysFileState;

extern SysFileState g_sf;

/* The configuration lock: readers resolve, writers change the lists. */
void SysFileCfgRead(void);
void SysFileCfgWrite(void);
void SysFileCfgDone(void);

void SysFileStateReset(void);

/* Settings and directory calls through the records registered from above (SysFileAbove.c). */
RTS_RESULT SfSettgGetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 *piValue, RTS_I32 iDefault);
RTS_RESULT SfSettgSetIntValue(const char *pszComponent, const char *pszKey, RTS_I32 iValue, RTS_I32 iBase);
RTS_RESULT SfSettgGetStringValue(const char *pszComponent, const char *pszKey, char *pszValue, RTS_I32 *piLen,
                                 const char *pszDefault);
RTS_RESULT SfSettgSetStringValue(const char *pszComponent, const char *pszKey, const char *pszValue, RTS_I32 iLen);
RTS_RESULT SfSettgRemoveKey(const char *pszComponent, const char *pszKey);
RTS_RESULT SfSettgClearComponent(const char *pszComponent);
RTS_RESULT SfSettgGetDatabaseName(char *pszName, RTS_I32 nNameLen);
RTS_RESULT SfDirCreate(const char *pszDir, RTS_BOOL bParents);
RTS_RESULT SfDirDelete(const char *pszDir, RTS_BOOL bRecursive, RTS_BOOL bKeepDir);
RTS_RESULT SfDirExists(const char *pszDir);
RTS_RESULT SfDirExists_(const char *pszDir);
RTS_RESULT SfDirCreatePrivate_(const char *pszDir);
RTS_RESULT SfDirGetCurrent_(char *pszDir, RTS_I32 iMaxDirLen);

/* Configuration. MainConfiguration builds into the record RebuildConfiguration stages, which
 * then swaps the lists in under the write lock; ClearConfiguration takes the lock itself. */
RTS_RESULT MainConfiguration(void);
RTS_RESULT RebuildConfiguration(void);
RTS_RESULT ClearConfiguration(void);
/* Appends to the live placeholder list (the write lock is held by the caller). */
RTS_RESULT CheckPlaceholderCreate(int bFlag, const char *pszFolder, const char *pszPlaceholder,
                                  const char *pszFlatName, RTS_UI8 attribute);
RTS_RESULT SeparateWildcards(FilePath *pFp, const char *pszValue);
FpNode *FpListAppendNew(FpList *pList, RTS_RESULT *pResult);
StrList *StrListCreate(void);
void StrListFree(StrList *pList);
const char *FpVParent(const FilePath *pFp);

/* Resolution (callers hold the read lock). */
RTS_RESULT FileGetPath(const char *pszName, RTS_I32 option, char *pszBuf, RTS_SIZE size, FpList *pList);
int IsConfigFile(const char *pszPath, char *pszRefOut, RTS_SIZE refSize);
int NotInWhiteList(const char *pszName, int bModify);
int IsAbsoluteFilePath(const char *psz);
int IsRelativeFilePath(const char *psz);
int IsDirectoryTraversalFilePath(const char *psz);
int IsVisuFile(const char *psz);
int FindExtension(const char *pszList, const char *pszExt);
void NormalizePath2(const char *pszIn, char *pszOut, RTS_SIZE size);
const FpNode *FirstDefaultEntry(const FpList *pList);
int IsNotPlaceholderVolatileLocked(const char *pszPath);
int IsBlacklistedLocked(const char *pszPath);

/* Placeholder iteration (read lock held). */
RTS_HANDLE GetNextConfiguredPathLocked(RTS_HANDLE hPrev, char *pszPath, RTS_SIZE nPath, char *pszPh, RTS_SIZE nPh,
                                       RTS_UI32 flags, RTS_RESULT *pResult);

/* File map and events. */
void SysFileMapRegisterFileCache(void);
void SysFileMapUnregisterFileCache(void);
void SysFilePostOpen(RTS_HANDLE hFile, const char *pszPath, RTS_UI32 am);
void SysFilePostClose(RTS_HANDLE hFile);
RTS_RESULT FileRenameTrans(const char *pszOld, const char *pszNew);

/* Log backend. */
RTS_HANDLE LogBackendCreate(RTS_HANDLE hInstance, CLASSID ClassId, LogOptions *pOptions);
RTS_RESULT LogBackendDelete(RTS_HANDLE hBackend);
RTS_HANDLE LogBackendAdd(RTS_HANDLE hBackend, LogOptions *pOptions, LogEntry *pEntry,
                         RTS_RESULT *pResult);
void SysFileLogReset(void);

#ifdef __cplusplus
}
#endif
