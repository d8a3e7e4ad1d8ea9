/* File functions of the system layer.
 *
 * The names ending in '_' work on resolved paths (the Linux half); the names
 * without it are the portable entry points that every other component calls.
 * Until file-path configuration exists they hand the name on unchanged. */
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

/* Portable names. */
RTS_HANDLE SysFileOpen(const char *pszFile, RTS_UI32 am, RTS_RESULT *pResult);
RTS_RESULT SysFileClose(RTS_HANDLE hFile);
RTS_RESULT SysFileDelete(const char *pszFile);
RTS_RESULT SysFileRename(const char *pszOldFile, const char *pszNewFile);
RTS_SIZE SysFileGetSize(const char *pszFile, RTS_RESULT *pResult);
RTS_RESULT SysFileGetTime(const char *pszFile, SYS_FILETIME *pftFileTime);
RTS_RESULT SysFileCopy(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied);

/* OS seam of the Linux half: tests replace single entries to reach failure
 * paths (a full disk, a short read, another effective user). */
typedef struct {
    unsigned (*geteuid)(void);
    size_t (*fread)(void *ptr, size_t size, size_t n, void *stream);
    size_t (*fwrite)(const void *ptr, size_t size, size_t n, void *stream);
} SysFileOsSeam;

/* The live seam; SysFileOsSeamReset() restores the libc defaults. */
extern SysFileOsSeam g_sysFileOs;
void SysFileOsSeamReset(void);

#ifdef __cplusplus
}
#endif
