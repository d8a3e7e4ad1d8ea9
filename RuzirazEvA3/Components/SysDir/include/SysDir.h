/* SysDir.h: directories. The names ending in '_' work on resolved paths (the Linux half); the
 * others resolve the name through the file component's configured paths first, and a listing
 * of the standard directory or of a placeholder directory shows the placeholder directories
 * as further directory entries. */
#pragma once

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagDirFileTime {
    RTS_UI32 ulCreation;         /* status-change time */
    RTS_UI32 ulLastAccess;
    RTS_UI32 ulLastModification;
} DirFileTime;

#define DF_FILE 0u
#define DF_DIRECTORY 2u

typedef struct tagDirInfo {
    DirFileTime dft;
    RTS_SIZE ulSize;   /* full size, 0 for a directory */
    RTS_UI32 ulFlags;  /* DF_FILE or DF_DIRECTORY */
} DirInfo;

/* Linux half. */
RTS_HANDLE SysDirOpen_(const char *pszDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo,
                       RTS_RESULT *pResult);
RTS_RESULT SysDirRead_(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo);
/* As SysDirRead_, but a symbolic link is reported as what it is (a file entry), never followed. */
RTS_RESULT SysDirReadNoFollow_(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo);
RTS_RESULT SysDirClose_(RTS_HANDLE hDir);
RTS_RESULT SysDirCreate_(const char *pszDir);
RTS_RESULT SysDirDelete_(const char *pszDir);
RTS_RESULT SysDirRename_(const char *pszOldDir, const char *pszNewDir);
RTS_RESULT SysDirGetCurrent_(char *pszDir, RTS_I32 iMaxDirLen);
RTS_RESULT SysDirSetCurrent_(const char *pszDir);
/* Internal: a folder only its owner may enter. */
RTS_RESULT SysDirCreatePrivate_(const char *pszDir);
RTS_RESULT SysDirOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysDirOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

/* Portable names. */
RTS_RESULT SysDirGetFilePath(const char *pszDir, char *pszPath, RTS_SIZE size);
RTS_HANDLE SysDirOpen(const char *pszDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo,
                      RTS_RESULT *pResult);
RTS_RESULT SysDirRead(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo);
RTS_RESULT SysDirClose(RTS_HANDLE hDir);
RTS_RESULT SysDirCreate(const char *pszDir);
RTS_RESULT SysDirCreate2(const char *pszDir, RTS_BOOL bParents);
RTS_RESULT SysDirDelete(const char *pszDir);
RTS_RESULT SysDirDelete2(const char *pszDir, RTS_BOOL bRecursive, RTS_BOOL bKeepDir);
RTS_RESULT SysDirRename(const char *pszOldDir, const char *pszNewDir);
RTS_RESULT SysDirGetCurrent(char *pszDir, RTS_I32 iMaxDirLen);
RTS_RESULT SysDirSetCurrent(const char *pszDir);
RTS_RESULT SysDirCopy(const char *pszDestDir, const char *pszSourceDir, RTS_BOOL bRecursive, RTS_BOOL bOverwrite);

#ifdef __cplusplus
}
#endif

#define SysDir_ITF(X)                                                                                        \
    X(SysDirCopy) X(SysDirSetCurrent_) X(SysDirSetCurrent) X(SysDirGetCurrent_) X(SysDirGetCurrent)          \
    X(SysDirRename_) X(SysDirRename) X(SysDirDelete_) X(SysDirDelete2) X(SysDirDelete) X(SysDirCreate_)      \
    X(SysDirCreate2) X(SysDirCreate) X(SysDirRead_) X(SysDirRead) X(SysDirClose_) X(SysDirClose)             \
    X(SysDirOpen_) X(SysDirOpen)

#define SysDir_EXT(X)                                                                                        \
    X(OWN, sysdirsetcurrent, SysDirSetCurrent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, szDir)) \
    X(OWN, sysdirrename, SysDirRename, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                   \
      (RTS_IEC_STRING *, szOldDirName)(RTS_IEC_STRING *, szNewDirName))                                      \
    X(FWD, sysdirread, SysDirRead, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                                       \
      (RTS_IEC_HANDLE, hDir)(RTS_IEC_STRING *, szDirEntry)(RTS_IEC_DINT, diMaxDirEntry)(DirInfo *, pDirInfo)) \
    X(OWN, sysdiropen, SysDirOpen, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                                       \
      (RTS_IEC_STRING *, szDir)(RTS_IEC_STRING *, szDirEntry)(RTS_IEC_DINT, diMaxDirEntry)                   \
      (DirInfo *, pDirInfo)(RTS_IEC_RESULT *, pResult))                                                      \
    X(OWN, sysdirgetcurrent, SysDirGetCurrent, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                           \
      (RTS_IEC_STRING *, szDir)(RTS_IEC_DINT, diMaxDirLen))                                                  \
    X(OWN, sysdirdelete2, SysDirDelete2, 0xB8EF3C3D, RTS_EXT_VERSION, RTS_IEC_RESULT,                        \
      (RTS_IEC_STRING *, szDir)(RTS_IEC_BOOL, xRecursive)(RTS_IEC_BOOL, xKeepDir))                           \
    X(OWN, sysdirdelete, SysDirDelete, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, szDir))        \
    X(OWN, sysdircreate2, SysDirCreate2, 0x03802B43, RTS_EXT_VERSION, RTS_IEC_RESULT,                        \
      (RTS_IEC_STRING *, szDir)(RTS_IEC_BOOL, xRecursive))                                                   \
    X(OWN, sysdircreate, SysDirCreate, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_STRING *, szDir))        \
    X(OWN, sysdircopy, SysDirCopy, 0xDCC4B146, RTS_EXT_VERSION, RTS_IEC_RESULT,                              \
      (RTS_IEC_STRING *, szDestDir)(RTS_IEC_STRING *, szSourceDir)(RTS_IEC_BOOL, xRecursive)                 \
      (RTS_IEC_BOOL, xOverwrite))                                                                            \
    X(FWD, sysdirclose, SysDirClose, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hDir))

RTS_DECLARE_TWINS(SysDir_EXT)
RTS_DECLARE_COMPONENT(SysDir)
