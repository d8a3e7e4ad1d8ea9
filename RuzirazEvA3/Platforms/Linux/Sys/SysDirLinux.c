/* Linux half of the directory component: directory streams over resolved paths. */
#define _GNU_SOURCE
#include "SysDir.h"

#include "CMUtils.h"
#include "SysMem.h"

#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Maps the directory component onto POSIX calls and turns their failures into RTS_RESULT codes.
   Opening allocates a handle that holds both the stream and the path text; reading takes names
   from the stream and joins them to the path to query each entry, and closing releases both. The
   following and non-following reads share ReadEntry and differ only in using stat or lstat. The
   remaining calls work on paths alone and need no handle. */
typedef struct {
    char szPath[255];
    DIR *pDir;
} SysDirHandle;

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

RTS_HANDLE SysDirOpen_(const char *pszDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo,
                       RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (pszDir == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    SysDirHandle *h = (SysDirHandle *)SysMemAllocData("SysDir", sizeof(SysDirHandle), &r);
    if (h == NULL) {
        SetResult(pResult, ERR_NOMEMORY);
        return RTS_INVALID_HANDLE;
    }
    r = CMUtlSafeStrCpy(h->szPath, sizeof h->szPath, pszDir);
    /* An empty name means the current directory, stored as its absolute path so that entries can
       be joined to it. */
    if (r == ERR_OK && h->szPath[0] == '\0' && getcwd(h->szPath, sizeof h->szPath) == NULL)
        r = ERR_FAILED;
    if (r == ERR_OK && (h->pDir = opendir(h->szPath)) == NULL)
        r = ERR_FAILED;
    /* Shared exit for copy, getcwd and opendir failures; no stream is open here, so freeing the
       handle is enough. */
    if (r != ERR_OK) {
        SysMemFreeData("SysDir", h);
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    /* The result is that of the first read, yet the handle is valid even if that read failed, so
       the caller must still close it. */
    SetResult(pResult, pszDirEntry != NULL ? SysDirRead_(h, pszDirEntry, iMaxDirEntry, pDirInfo) : ERR_OK);
    return (RTS_HANDLE)h;
}

static RTS_RESULT ReadEntry(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo,
                            int bFollow)
{
    if (RTS_HANDLE_IS_BAD(hDir))
        return ERR_PARAMETER;
    SysDirHandle *h = (SysDirHandle *)hDir;
    char full[255];
    /* 253 characters plus the slash and the terminator fill the 255-byte buffer exactly. */
    if (CMUtlSafeStrCpy(full, sizeof full, h->szPath) != ERR_OK || strlen(full) > 253)
        return ERR_NOBUFFER;
    strcat(full, "/");
    /* readdir answers NULL both at the end and on failure; only an errno cleared beforehand tells
       them apart. */
    errno = 0;
    struct dirent *e = readdir(h->pDir);
    if (e == NULL)
        return errno == 0 ? ERR_END_OF_OBJECT : ERR_FAILED;
    if (pszDirEntry != NULL && iMaxDirEntry > 0) {
        size_t n = strlen(e->d_name);
        /* Longer names are cut without an error: with room for 8, "settings.txt" becomes
           "setting". */
        if (n > (size_t)iMaxDirEntry - 1)
            n = (size_t)iMaxDirEntry - 1;
        memcpy(pszDirEntry, e->d_name, n);
        pszDirEntry[n] = '\0';
    }
    if (pDirInfo == NULL)
        return ERR_OK;
    /* Cleared first, because an entry whose path is too long or cannot be queried still answers
       ERR_OK, with its name and an all-zero info. */
    memset(pDirInfo, 0, sizeof *pDirInfo);
    if (CMUtlSafeStrCat(full, sizeof full, e->d_name) != ERR_OK)
        return ERR_OK;
    struct stat st;
    if ((bFollow ? stat(full, &st) : lstat(full, &st)) != 0)
        return ERR_OK;
    if (S_ISDIR(st.st_mode)) {
        pDirInfo->ulFlags = DF_DIRECTORY;
    } else {
        /* Everything that is not a directory counts as a file. Without following, that includes a
           symbolic link, whose size is the length of its target text. */
        pDirInfo->ulFlags = DF_FILE;
        pDirInfo->ulSize = (RTS_SIZE)st.st_size;
    }
    pDirInfo->dft.ulCreation = (RTS_UI32)st.st_ctime;
    pDirInfo->dft.ulLastAccess = (RTS_UI32)st.st_atime;
    pDirInfo->dft.ulLastModification = (RTS_UI32)st.st_mtime;
    return ERR_OK;
}

RTS_RESULT SysDirRead_(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo)
{
    return ReadEntry(hDir, pszDirEntry, iMaxDirEntry, pDirInfo, 1);
}

RTS_RESULT SysDirReadNoFollow_(RTS_HANDLE hDir, char *pszDirEntry, RTS_I32 iMaxDirEntry, DirInfo *pDirInfo)
{
    return ReadEntry(hDir, pszDirEntry, iMaxDirEntry, pDirInfo, 0);
}

RTS_RESULT SysDirClose_(RTS_HANDLE hDir)
{
    if (RTS_HANDLE_IS_BAD(hDir))
        return ERR_PARAMETER;
    SysDirHandle *h = (SysDirHandle *)hDir;
    /* The handle is freed even when closedir fails, so it must not be used again after either
       result. */
    int rc = closedir(h->pDir);
    SysMemFreeData("SysDir", h);
    return rc == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysDirCreate_(const char *pszDir)
{
    if (pszDir == NULL || pszDir[0] == '\0')
        return ERR_PARAMETER;
    /* The umask narrows this mode. Only the last level is created; a missing parent gives
       ERR_NO_OBJECT. */
    if (mkdir(pszDir, 0777) == 0)
        return ERR_OK;
    return errno == ENOENT ? ERR_NO_OBJECT : errno == EEXIST ? ERR_DUPLICATE : ERR_FAILED;
}

RTS_RESULT SysDirDelete_(const char *pszDir)
{
    if (pszDir == NULL || pszDir[0] == '\0')
        return ERR_PARAMETER;
    /* rmdir removes only empty directories, and each failure, a non-empty one included, is
       answered with ERR_NO_OBJECT. */
    return rmdir(pszDir) == 0 ? ERR_OK : ERR_NO_OBJECT;
}

RTS_RESULT SysDirRename_(const char *pszOldDir, const char *pszNewDir)
{
    if (pszOldDir == NULL || pszNewDir == NULL)
        return ERR_PARAMETER;
    return rename(pszOldDir, pszNewDir) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysDirGetCurrent_(char *pszDir, RTS_I32 iMaxDirLen)
{
    if (pszDir == NULL || iMaxDirLen <= 0)
        return ERR_PARAMETER;
    /* A buffer too small for the path also ends in ERR_NO_OBJECT. */
    return getcwd(pszDir, (size_t)iMaxDirLen) != NULL ? ERR_OK : ERR_NO_OBJECT;
}

RTS_RESULT SysDirSetCurrent_(const char *pszDir)
{
    if (pszDir == NULL || pszDir[0] == '\0')
        return ERR_PARAMETER;
    /* The current directory belongs to the process, so this changes how relative paths resolve in
       all threads. */
    return chdir(pszDir) == 0 ? ERR_OK : ERR_NO_OBJECT;
}

/* A folder only its owner may enter (the log backend's missing folders). */
RTS_RESULT SysDirCreatePrivate_(const char *pszDir)
{
    if (pszDir == NULL || pszDir[0] == '\0')
        return ERR_PARAMETER;
    if (mkdir(pszDir, 0700) == 0)
        return ERR_OK;
    return errno == ENOENT ? ERR_NO_OBJECT : errno == EEXIST ? ERR_DUPLICATE : ERR_FAILED;
}

RTS_RESULT SysDirOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysDirOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysDir, ulHook);
    return ERR_OK;
}
