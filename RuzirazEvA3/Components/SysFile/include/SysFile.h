/* File functions of the system layer.
 *
 * The names ending in '_' work on resolved paths (the Linux half); the names
 * without it are the portable entry points that every other component calls:
 * they resolve the name through the configured paths first. Without a
 * configuration (before CH_INIT, after CH_EXIT) names pass unchanged. */
#pragma once

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Access modes of SysFileOpen. */
typedef enum {
    AM_READ = 0,         /* "rb": file must exist */
    AM_WRITE = 1,        /* "wb": create or truncate */
    AM_APPEND = 2,       /* "ab": file must exist */
    AM_READ_PLUS = 3,    /* "rb+": file must exist */
    AM_WRITE_PLUS = 4,   /* "wb+": create or truncate */
    AM_APPEND_PLUS = 5   /* "ab+": created when missing */
} ACCESS_MODE;

typedef struct tagSYS_FILETIME {
    RTS_UI32 tCreation;          /* status-change time */
    RTS_UI32 tLastAccess;
    RTS_UI32 tLastModification;
} SYS_FILETIME;

/* Linux half: resolved paths and handles. A handle is the stream itself. */
RTS_HANDLE SysFileOpen_(const char *pszFile, RTS_UI32 am, RTS_RESULT *pResult);
RTS_RESULT SysFileClose_(RTS_HANDLE hFile);
RTS_RESULT SysFileGetStatus(RTS_HANDLE hFile, RTS_RESULT *pResult);
char *SysFileGetName(RTS_HANDLE hFile, RTS_RESULT *pResult);
RTS_SIZE SysFileRead(RTS_HANDLE hFile, unsigned char *pbyBuffer, RTS_SIZE uiSize, RTS_RESULT *pResult);
RTS_SIZE SysFileWrite(RTS_HANDLE hFile, const unsigned char *pbyBuffer, RTS_SIZE uiSize, RTS_RESULT *pResult);
RTS_RESULT SysFileDelete_(const char *pszFile);
RTS_RESULT SysFileDeleteByHandle(RTS_HANDLE hFile);
RTS_RESULT SysFileRename_(const char *pszOldFile, const char *pszNewFile);
RTS_RESULT SysFileSetPos(RTS_HANDLE hFile, RTS_SIZE ulOffset);
RTS_RESULT SysFileGetPos(RTS_HANDLE hFile, RTS_SIZE *puiPos);
RTS_SIZE SysFileGetSize_(const char *pszFile, RTS_RESULT *pResult);
RTS_SIZE SysFileGetSizeByHandle(RTS_HANDLE hFile, RTS_RESULT *pResult);
RTS_RESULT SysFileGetTime_(const char *pszFile, SYS_FILETIME *pftFileTime);
RTS_RESULT SysFileEOF(RTS_HANDLE hFile);
RTS_RESULT SysFileCopy_(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied);
RTS_RESULT SysFileFlush(RTS_HANDLE hFile);
RTS_RESULT SysFileTruncate(RTS_HANDLE hFile, RTS_SIZE sSizeNew);
RTS_RESULT SysFileGenerateCRC2_(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC);

RTS_RESULT SysFileOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysFileOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

/* Internal open of the log backend: creates or truncates, never through a symbolic link. */
RTS_HANDLE SysFileOpenNoFollow_(const char *pszFile, RTS_RESULT *pResult);

/* Writes a whole file so that no reader ever sees a part of it and no link planted in its folder
 * is written through: the bytes go to a new file of a unique name beside it (created exclusively,
 * never through a link), reach the device, and that file is renamed over the name (a link there
 * is replaced, not followed); the folder is synced last. bPrivate: the file is 0600 from its
 * creation, else 0666 less the umask. On failure the old file is unchanged and no temporary file
 * is left. Every writer of settings, keys and certificates goes through it. */
RTS_RESULT SysFileSave_(const char *pszFile, const void *pData, RTS_SIZE size, RTS_BOOL bPrivate);
/* The same for a name the configured paths resolve; a missing folder is made as SysFileOpen does. */
RTS_RESULT SysFileSave(const char *pszFile, const void *pData, RTS_SIZE size, RTS_BOOL bPrivate);

/* Portable names. */
RTS_HANDLE SysFileOpen(const char *pszFile, RTS_UI32 am, RTS_RESULT *pResult);
RTS_RESULT SysFileClose(RTS_HANDLE hFile);
RTS_RESULT SysFileDelete(const char *pszFile);
RTS_RESULT SysFileRename(const char *pszOldFile, const char *pszNewFile);
RTS_SIZE SysFileGetSize(const char *pszFile, RTS_RESULT *pResult);
RTS_RESULT SysFileGetTime(const char *pszFile, SYS_FILETIME *pftFileTime);
RTS_RESULT SysFileCopy(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied);
RTS_RESULT SysFileBaseCopy(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied);
RTS_RESULT SysFileIsInvisible(const char *pszFileName);

/* Path resolution. Option 2 (a directory) and 3 (a file's full path) keep the name part. */
#define SYSFILE_OPT_DIRECTORY 2
#define SYSFILE_OPT_FULL 3
RTS_RESULT SysFileGetPath(const char *pszFile, char *pszPath, RTS_SIZE size);
RTS_RESULT SysFileGetPath2(const char *pszFile, RTS_I32 option, char *pszPath, RTS_SIZE size);
RTS_RESULT SysFileGetFullPath(const char *pszFile, char *pszPath, RTS_SIZE size);
RTS_RESULT SysFileGetFullPath2(const char *pszFile, RTS_I32 option, char *pszPath, RTS_SIZE size);
RTS_RESULT SysFileGetIecPath(const char *pszFile, char *pszPath, RTS_SIZE size);
RTS_RESULT SysFileGetIecPath2(const char *pszFile, RTS_I32 option, char *pszPath, RTS_SIZE size);
RTS_RESULT SysSplitPath(const char *pszPath, char *pszDrive, RTS_SIZE nDrive, char *pszDir, RTS_SIZE nDir,
                        char *pszName, RTS_SIZE nName, char *pszExt, RTS_SIZE nExt);

/* Access checks and path services; yes-or-no answers are 0 for yes. */
RTS_RESULT SysFileIsOnlineAccessDenied(const char *pszPath);
RTS_RESULT SysFileIsOnlineModifyAccessDenied(const char *pszDir);
RTS_RESULT SysFileAddToBlacklist(const char *pszFragment);
RTS_RESULT SysFileIsBlacklisted(const char *pszPath);
/* Lexical form for comparisons: one "/" between segments, "." dropped, ".." folded. */
void SysFileCanonicalPath(const char *pszIn, char *pszOut, RTS_SIZE size);
RTS_RESULT SysFileSetIecPath(const char *pszDir);
RTS_RESULT SysFileRegisterPlaceholder(const char *pszPlaceholder, const char *pszFolder, RTS_UI8 attribute);
char *SysFileGetPlcLogicPrefix(void);
RTS_RESULT SysFilePlcLogicPrefix(char *pszBuffer, RTS_SIZE size, const char *pszSubDir, const char *pszName,
                                 const char *pszExt);
/* 0 when the path is a volatile placeholder directory or lies below one. */
RTS_RESULT IsNotPlaceholderVolatile(const char *pszPath);

/* Iteration over the placeholder directories. Flags: 0x01 hidden ones too, 0x02 the virtual
   parent instead of the path. */
RTS_HANDLE SysFileGetFirstConfiguredPath(char *pszPath, RTS_SIZE nPath, char *pszPlaceholder, RTS_SIZE nPh,
                                         RTS_RESULT *pResult);
RTS_HANDLE SysFileGetNextConfiguredPath(RTS_HANDLE hPrev, char *pszPath, RTS_SIZE nPath, char *pszPlaceholder,
                                        RTS_SIZE nPh, RTS_RESULT *pResult);
RTS_HANDLE SysFileGetNextConfiguredPath2(RTS_HANDLE hPrev, char *pszPath, RTS_SIZE nPath, char *pszPlaceholder,
                                         RTS_SIZE nPh, RTS_UI32 flags, RTS_RESULT *pResult);

/* Checksums (CRC-32) and the file map that remembers them (settings section "SysFileMap"). */
RTS_RESULT SysFileGenerateCRC(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC);
RTS_RESULT SysFileGenerateCRC2(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC);
RTS_RESULT SysFileGenerateCRC3(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC, RTS_BOOL bUseCache);
RTS_RESULT SysFileGenerateCRC3_(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC, RTS_BOOL bUseCache);
RTS_RESULT SysFileMapAddEntry(const char *pszPath, RTS_SIZE ulSize, RTS_UI32 ulCRC32);
RTS_RESULT SysFileMapDeleteEntry(const char *pszPath);
RTS_RESULT SysFileMapGetCRCFromFileCache(const char *pszPath, RTS_SIZE ulSize, RTS_UI32 *pulCRC);
RTS_RESULT SysFileMapRenameEntry(const char *pszOld, const char *pszNew);

/* Events of the file component and the ones it listens to. */
#define EVT_SysFileOpen 0x00010001u
#define EVT_SysFileClose 0x00010002u
#define EVT_ResetAllApplications 0x00010031u
#define CMPID_CmpApp 2
#define EVT_CmpFileTransfer 0x00010001u
#define CMPID_CmpFileTransfer 94
#define SYSFILE_CLASS 260
#define SYSFILE_ITF 260

typedef struct {
    RTS_HANDLE hFile;
    const char *pszPath;
    RTS_UI32 am;
} EVTPARAM_SysFileOpen;

typedef struct {
    RTS_HANDLE hFile;
} EVTPARAM_SysFileClose;

typedef struct {
    RTS_UI16 usResetOption;
} EVTPARAM_CmpAppReset;

typedef struct {
    RTS_UI32 ulCRC32;
    RTS_UI32 ulSize;
} FileInfo;

typedef struct {
    const char *pszFileName;
    FileInfo *pInfo;
    RTS_UI16 usType;
    RTS_UI8 bBegin;
    const char *pszPlaceHolderFileName;
} EVTPARAM_CmpFileTransfer;

/* ---- what the file layer reaches above itself ----
 * The settings and directory components link the file component, so it never links them: each
 * registers its record here when it starts. A record stays registered until replaced, so a
 * restart of the file component keeps it. Without a settings record, reads answer their
 * default with 3 and writes answer 3; without a directory record, directory steps fail with 3. */
typedef struct tagSysFileSettings
{
    RTS_RESULT (*pfGetIntValue)(const char *pszComponent, const char *pszKey, RTS_I32 *piValue, RTS_I32 iDefault,
                                int bCached);
    RTS_RESULT (*pfSetIntValue)(const char *pszComponent, const char *pszKey, RTS_I32 iValue, RTS_I32 iBase);
    RTS_RESULT (*pfGetStringValue)(const char *pszComponent, const char *pszKey, char *pszValue, RTS_I32 *piLen,
                                   const char *pszDefault, int bCached);
    RTS_RESULT (*pfSetStringValue)(const char *pszComponent, const char *pszKey, const char *pszValue, RTS_I32 iLen);
    RTS_RESULT (*pfRemoveKey)(const char *pszComponent, const char *pszKey);
    RTS_RESULT (*pfClearComponent)(const char *pszComponent);
    RTS_RESULT (*pfGetDatabaseName)(char *pszName, RTS_I32 nNameLen);
} SysFileSettings;

typedef struct tagSysFileDirs
{
    RTS_RESULT (*pfCreate)(const char *pszDir, RTS_BOOL bParents);                 /* placeholders resolved */
    RTS_RESULT (*pfDelete)(const char *pszDir, RTS_BOOL bRecursive, RTS_BOOL bKeepDir);
    RTS_RESULT (*pfExists)(const char *pszDir);                                    /* placeholders resolved */
    RTS_RESULT (*pfExists_)(const char *pszDir);                                   /* the path as given */
    RTS_RESULT (*pfCreatePrivate_)(const char *pszDir);
    RTS_RESULT (*pfGetCurrent_)(char *pszDir, RTS_I32 iMaxDirLen);
} SysFileDirs;

/* Null takes the record away. */
void SysFileRegisterSettings(const SysFileSettings *pSettings);
void SysFileRegisterDirs(const SysFileDirs *pDirs);

/* OS seam of the Linux half: tests replace single entries to reach failure
 * paths (a full disk, a short read, another effective user). */
typedef struct {
    unsigned (*geteuid)(void);
    size_t (*fread)(void *ptr, size_t size, size_t n, void *stream);
    size_t (*fwrite)(const void *ptr, size_t size, size_t n, void *stream);
    int (*rename)(const char *oldpath, const char *newpath);
} SysFileOsSeam;

/* The live seam; SysFileOsSeamReset() restores the libc defaults. */
extern SysFileOsSeam g_sysFileOs;
void SysFileOsSeamReset(void);

#ifdef __cplusplus
}
#endif

#define SysFile_ITF(X)                                                                                       \
    X(SysFileIsOnlineModifyAccessDenied) X(SysFileIsOnlineAccessDenied) X(SysFileAddToBlacklist)             \
    X(SysFileIsBlacklisted) X(SysFilePlcLogicPrefix) X(SysFileGetPlcLogicPrefix) X(SysFileSetIecPath)        \
    X(SysFileRegisterPlaceholder) X(SysFileGetNextConfiguredPath2) X(SysFileGetNextConfiguredPath)           \
    X(SysFileGetFirstConfiguredPath) X(SysFileTruncate) X(SysFileIsInvisible) X(SysFileFlush)                \
    X(SysFileGenerateCRC2_) X(SysFileGenerateCRC3_) X(SysFileGenerateCRC3) X(SysFileGenerateCRC2)            \
    X(SysFileGenerateCRC) X(SysFileGetIecPath2) X(SysFileGetIecPath) X(SysFileGetFullPath2)                  \
    X(SysFileGetFullPath) X(SysFileGetPath2) X(SysFileGetPath) X(SysFileCopy_) X(SysFileCopy) X(SysFileEOF)  \
    X(SysFileGetTime_) X(SysFileGetTime) X(SysFileGetSizeByHandle) X(SysFileGetSize_) X(SysFileGetSize)      \
    X(SysFileGetPos) X(SysFileSetPos) X(SysFileRename_) X(SysFileRename) X(SysFileDeleteByHandle)            \
    X(SysFileDelete_) X(SysFileDelete) X(SysFileWrite) X(SysFileRead) X(SysFileGetName) X(SysFileGetStatus)  \
    X(SysFileClose_) X(SysFileClose) X(SysFileOpen_) X(SysFileOpen)

#define SysFile_EXT(X)                                                                                       \
    X(FWD, sysfilewrite, SysFileWrite, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                                    \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_BYTE *, pbyBuffer)(RTS_IEC_XWORD, ulSize)(RTS_IEC_RESULT *, pResult))  \
    X(FWD, sysfiletruncate, SysFileTruncate, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                             \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_XWORD, ulSizeNew))                                                     \
    X(FWD, sysfilesetpos, SysFileSetPos, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                 \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_XWORD, ulOffset))                                                      \
    X(OWN, sysfilerename, SysFileRename, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                 \
      (RTS_IEC_STRING *, szOldFileName)(RTS_IEC_STRING *, szNewFileName))                                    \
    X(FWD, sysfileread, SysFileRead, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                                      \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_BYTE *, pbyBuffer)(RTS_IEC_XWORD, ulSize)(RTS_IEC_RESULT *, pResult))  \
    X(OWN, sysfileopen, SysFileOpen, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                     \
      (RTS_IEC_STRING *, szFile)(RTS_IEC_UDINT, am)(RTS_IEC_RESULT *, pResult))                              \
    X(OWN, sysfilegettime, SysFileGetTime, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                               \
      (RTS_IEC_STRING *, szFileName)(SYS_FILETIME *, ptFileTime))                                            \
    X(OWN, sysfilegetstatus2, SysFileGetStatus2, 0, RTS_EXT_VERSION, RTS_IEC_INT,                            \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_RESULT *, pResult))                                                    \
    X(OWN, sysfilegetstatus, SysFileGetStatus, 0, RTS_EXT_VERSION, RTS_IEC_INT, (RTS_IEC_HANDLE, hFile))     \
    X(FWD, sysfilegetsizebyhandle, SysFileGetSizeByHandle, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_RESULT *, pResult))                                                    \
    X(OWN, sysfilegetsize, SysFileGetSize, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                                \
      (RTS_IEC_STRING *, szFileName)(RTS_IEC_RESULT *, pResult))                                             \
    X(OWN, sysfilegetpos, SysFileGetPos, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                 \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_XWORD *, pulPos))                                                      \
    X(OWN, sysfilegetpath, SysFileGetPath, 0xE8836F87, RTS_EXT_VERSION, RTS_IEC_RESULT,                      \
      (RTS_IEC_STRING *, szFileName)(RTS_IEC_STRING *, szPath)(RTS_IEC_DINT, diMaxLen))                      \
    X(OWN, sysfilegetname2, SysFileGetName2, 0, RTS_EXT_VERSION, RTS_IEC_STRING *,                           \
      (RTS_IEC_HANDLE, hFile)(RTS_IEC_RESULT *, pResult))                                                    \
    X(OWN, sysfilegetname, SysFileGetName, 0, RTS_EXT_VERSION, RTS_IEC_STRING *, (RTS_IEC_HANDLE, hFile))    \
    X(FWD, sysfileflush, SysFileFlush, 0x32985005, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hFile)) \
    X(FWD, sysfileeof, SysFileEOF, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hFile))              \
    X(FWD, sysfiledeletebyhandle, SysFileDeleteByHandle, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                 \
      (RTS_IEC_HANDLE, hFile))                                                                               \
    X(OWN, sysfiledelete, SysFileDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, szFileName)) \
    X(OWN, sysfilecopy, SysFileCopy, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                     \
      (RTS_IEC_STRING *, szDestFileName)(RTS_IEC_STRING *, szSourceFileName)(RTS_IEC_XWORD *, pulCopied))    \
    X(FWD, sysfileclose, SysFileClose, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hFile))

RTS_DECLARE_TWINS(SysFile_EXT)
RTS_DECLARE_COMPONENT(SysFile)
