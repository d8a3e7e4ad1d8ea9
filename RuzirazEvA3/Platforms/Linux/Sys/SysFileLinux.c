/* Linux half of the file component: resolved paths and stream handles. */
#define _GNU_SOURCE
#include "SysFile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

/* Implements the file component on stdio, with the FILE pointer itself as the handle. Opened
   streams are unbuffered, so reads and writes go straight to the kernel and their errors show up
   in the call that caused them. Whole-file replacement runs through SysFileSave_, which writes a
   temporary neighbour, syncs it, renames it over the target and syncs the folder; SysFileCopy_
   builds on that. The user id, fread, fwrite and rename go through g_sysFileOs, so tests can make
   them fail. */
static unsigned DefaultGetEuid(void) { return (unsigned)geteuid(); }
static size_t DefaultFread(void *p, size_t s, size_t n, void *f) { return fread(p, s, n, (FILE *)f); }
static size_t DefaultFwrite(const void *p, size_t s, size_t n, void *f) { return fwrite(p, s, n, (FILE *)f); }

/* Writable process-wide table; SysFileOsSeamReset repeats these defaults field by field, so a new
   member has to be added in both places. */
SysFileOsSeam g_sysFileOs = { DefaultGetEuid, DefaultFread, DefaultFwrite, rename };

void SysFileOsSeamReset(void)
{
    g_sysFileOs.geteuid = DefaultGetEuid;
    g_sysFileOs.fread = DefaultFread;
    g_sysFileOs.fwrite = DefaultFwrite;
    g_sysFileOs.rename = rename;
}

static int IsInvalid(RTS_HANDLE h)
{
    return h == NULL || h == RTS_INVALID_HANDLE;
}

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

RTS_HANDLE SysFileOpen_(const char *pszFile, RTS_UI32 am, RTS_RESULT *pResult)
{
    /* Indexed by the access mode, so the order must match the AM_ values; the range check against
       AM_APPEND_PLUS keeps the index inside. */
    static const char *const modes[] = { "rb", "wb", "ab", "rb+", "wb+", "ab+" };
    if (pszFile == NULL || am > AM_APPEND_PLUS) {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    struct stat st;
    int exists = stat(pszFile, &st) == 0;
    /* The kernel lets root write anything; a file without any write bit is
     * still meant to be read-only, so the layer decides that case itself. */
    int readOnly = exists && g_sysFileOs.geteuid() == 0
                   && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    /* Plain append needs an existing file, although fopen would create one; only the write modes
       and AM_APPEND_PLUS may create. */
    int mustExist = am == AM_READ || am == AM_APPEND || am == AM_READ_PLUS;
    /* A folder is never a file, whatever the mode. */
    if ((!exists && mustExist) || (exists && S_ISDIR(st.st_mode))) {
        SetResult(pResult, ERR_NO_OBJECT);
        return RTS_INVALID_HANDLE;
    }
    /* Needed for root only. For other users the kernel refuses the open and the errno mapping
       below gives the same result. */
    if (readOnly && am != AM_READ) {
        SetResult(pResult, ERR_NO_WRITE_PERMISSION);
        return RTS_INVALID_HANDLE;
    }
    FILE *f = fopen(pszFile, modes[am]);
    if (f == NULL) {
        int e = errno;
        SetResult(pResult, (e == EPERM || e == EACCES || e == EROFS) ? ERR_NO_WRITE_PERMISSION
                           : e == ENOENT                             ? ERR_NO_OBJECT
                                                                     : ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    /* Has to come before the first read or write on the stream. */
    setvbuf(f, NULL, _IONBF, 0);
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)f;
}

/* A link planted at the path is refused (O_NOFOLLOW), so a truncating open cannot be
 * redirected to another file. */
RTS_HANDLE SysFileOpenNoFollow_(const char *pszFile, RTS_RESULT *pResult)
{
    if (pszFile == NULL || pszFile[0] == '\0') {
        SetResult(pResult, ERR_PARAMETER);
        return RTS_INVALID_HANDLE;
    }
    /* O_NOFOLLOW covers the last path component only. A link there makes open fail with ELOOP,
       which is reported as ERR_FAILED. */
    int fd = open(pszFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        SetResult(pResult, (e == EPERM || e == EACCES || e == EROFS) ? ERR_NO_WRITE_PERMISSION
                           : e == ENOENT                             ? ERR_NO_OBJECT
                                                                     : ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    FILE *f = fdopen(fd, "wb");
    if (f == NULL) {
        /* A failed fdopen does not take over the descriptor, so it is closed here. */
        close(fd);
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    setvbuf(f, NULL, _IONBF, 0);
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)f;
}

RTS_RESULT SysFileClose_(RTS_HANDLE hFile)
{
    if (IsInvalid(hFile))
        return ERR_PARAMETER;
    /* The stream is gone even when fclose reports a failure; the handle must not be used again. */
    return fclose((FILE *)hFile) == 0 ? ERR_OK : ERR_FAILED;
}

/* Checks the handle value only and does not look at the stream. *pResult is written only for a bad
   handle. */
RTS_RESULT SysFileGetStatus(RTS_HANDLE hFile, RTS_RESULT *pResult)
{
    if (IsInvalid(hFile)) {
        SetResult(pResult, ERR_PARAMETER);
        return ERR_FAILED;
    }
    return ERR_OK;
}

char *SysFileGetName(RTS_HANDLE hFile, RTS_RESULT *pResult)
{
    (void)hFile;
    SetResult(pResult, ERR_NOTIMPLEMENTED);
    return NULL;
}

RTS_SIZE SysFileRead(RTS_HANDLE hFile, unsigned char *pbyBuffer, RTS_SIZE uiSize, RTS_RESULT *pResult)
{
    if (IsInvalid(hFile) || pbyBuffer == NULL) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    FILE *f = (FILE *)hFile;
    /* Drops end-of-file and error marks of earlier calls, so ferror speaks for this read alone and
       a file that has grown can be read further. */
    clearerr(f);
    size_t n = g_sysFileOs.fread(pbyBuffer, 1, uiSize, f);
    /* Reaching the end is no error: asking for 100 bytes with 40 left returns 40 and ERR_OK. */
    SetResult(pResult, ferror(f) ? ERR_FAILED : ERR_OK);
    return n;
}

RTS_SIZE SysFileWrite(RTS_HANDLE hFile, const unsigned char *pbyBuffer, RTS_SIZE uiSize, RTS_RESULT *pResult)
{
    if (IsInvalid(hFile) || pbyBuffer == NULL || uiSize == 0) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    /* Cleared so that an old ENOSPC is not mistaken for a full device after a short write. */
    errno = 0;
    size_t n = g_sysFileOs.fwrite(pbyBuffer, 1, uiSize, (FILE *)hFile);
    if (n < uiSize)
        SetResult(pResult, errno == ENOSPC ? ERR_DEVICE_FULL : ERR_FAILED);
    else
        SetResult(pResult, ERR_OK);
    return n;
}

RTS_RESULT SysFileDelete_(const char *pszFile)
{
    if (pszFile == NULL || pszFile[0] == '\0')
        return ERR_NO_OBJECT;
    /* A missing file gives ERR_FAILED here; ERR_NO_OBJECT is kept for a null or empty name. */
    return unlink(pszFile) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysFileDeleteByHandle(RTS_HANDLE hFile)
{
    (void)hFile;
    return ERR_NOTIMPLEMENTED;
}

/* fsync that a file system without it (EINVAL) or a read-only one (EROFS) does not fail. */
static int SyncFd(int fd)
{
    return fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

/* The folder holding a path: its name entries reach the device only through it. A folder this
 * process may not open is left to the system; only a failed sync counts. */
static int SyncFolderOf(const char *pszFile)
{
    char dir[PATH_MAX];
    const char *slash = strrchr(pszFile, '/');
    if (slash == NULL) {
        strcpy(dir, ".");
    } else {
        /* For "/data/x.bin" the slash at index 5 gives "/data"; for "/x.bin" the length 1 keeps
           the root slash instead of an empty name. */
        size_t n = slash == pszFile ? 1 : (size_t)(slash - pszFile);
        if (n >= sizeof dir)
            return 0;
        memcpy(dir, pszFile, n);
        dir[n] = '\0';
    }
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    int ok = SyncFd(fd);
    close(fd);
    return ok;
}

/* The moved file and its folder reach the device; nothing else on the system is flushed. */
RTS_RESULT SysFileRename_(const char *pszOldFile, const char *pszNewFile)
{
    if (pszOldFile == NULL || pszNewFile == NULL)
        return ERR_PARAMETER;
    /* From here on the move has happened: a later ERR_FAILED means that it may not have reached
       the device, not that the old name is back. */
    if (g_sysFileOs.rename(pszOldFile, pszNewFile) != 0)
        return ERR_FAILED;
    int ok = 1;
    struct stat st;
    /* Only regular files are opened, since opening a pipe or device could block or have side
       effects; O_NONBLOCK and O_NOFOLLOW cover a change between the two calls. A file that cannot
       be opened is skipped and does not count as a failure. */
    int fd = lstat(pszNewFile, &st) == 0 && S_ISREG(st.st_mode)
                 ? open(pszNewFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                 : -1;
    if (fd >= 0) {
        ok = SyncFd(fd);
        close(fd);
    }
    if (!SyncFolderOf(pszNewFile))
        ok = 0;
    return ok ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysFileSetPos(RTS_HANDLE hFile, RTS_SIZE ulOffset)
{
    if (IsInvalid(hFile))
        return ERR_PARAMETER;
    /* An offset too large for off_t turns negative in the cast and is refused before seeking. */
    if ((off_t)ulOffset < 0)
        return ERR_FAILED;
    return fseeko((FILE *)hFile, (off_t)ulOffset, SEEK_SET) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysFileGetPos(RTS_HANDLE hFile, RTS_SIZE *puiPos)
{
    if (IsInvalid(hFile) || puiPos == NULL)
        return ERR_PARAMETER;
    off_t pos = ftello((FILE *)hFile);
    if (pos < 0)
        return ERR_FAILED;
    *puiPos = (RTS_SIZE)pos;
    return ERR_OK;
}

RTS_SIZE SysFileGetSize_(const char *pszFile, RTS_RESULT *pResult)
{
    struct stat st;
    if (pszFile == NULL || stat(pszFile, &st) != 0 || S_ISDIR(st.st_mode)) {
        SetResult(pResult, ERR_NO_OBJECT);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_SIZE)st.st_size;
}

RTS_SIZE SysFileGetSizeByHandle(RTS_HANDLE hFile, RTS_RESULT *pResult)
{
    /* A bad handle becomes -1, so it shares the error path of a stream without a descriptor. */
    int fd = IsInvalid(hFile) ? -1 : fileno((FILE *)hFile);
    if (fd < 0) {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        SetResult(pResult, ERR_NO_OBJECT);
        return 0;
    }
    SetResult(pResult, ERR_OK);
    return (RTS_SIZE)st.st_size;
}

RTS_RESULT SysFileGetTime_(const char *pszFile, SYS_FILETIME *pftFileTime)
{
    if (pszFile == NULL || pszFile[0] == '\0' || pftFileTime == NULL)
        return ERR_PARAMETER;
    struct stat st;
    if (stat(pszFile, &st) != 0)
        return ERR_NO_OBJECT;
    /* On Linux st_ctime is the time of the last inode change. */
    pftFileTime->tCreation = (RTS_UI32)st.st_ctime;
    pftFileTime->tLastAccess = (RTS_UI32)st.st_atime;
    pftFileTime->tLastModification = (RTS_UI32)st.st_mtime;
    return ERR_OK;
}

RTS_RESULT SysFileEOF(RTS_HANDLE hFile)
{
    if (IsInvalid(hFile))
        return ERR_PARAMETER;
    /* ERR_OK means the end was hit. The mark is set only by a read that ran past the last byte, so
       reading exactly the remaining bytes still gives ERR_FAILED. */
    return feof((FILE *)hFile) ? ERR_OK : ERR_FAILED;
}

/* Copies in-process: no shell ever sees the names. The bytes are read whole and written
 * through SysFileSave_, so a link planted at the destination is replaced, never written
 * through, and a copy that fails leaves the old destination as it was. */
RTS_RESULT SysFileCopy_(const char *pszDestFile, const char *pszSourceFile, RTS_SIZE *puiCopied)
{
    RTS_RESULT r;
    struct stat srcSt, dstSt;
    if (pszDestFile == NULL || pszSourceFile == NULL)
        return ERR_PARAMETER;
    RTS_SIZE size = SysFileGetSize_(pszSourceFile, &r);
    /* Covers a null, missing or unreadable path as well as a folder as source. */
    if (r != ERR_OK)
        return ERR_NO_OBJECT;
    if (strlen(pszSourceFile) > 255 || strlen(pszDestFile) > 255)
        return ERR_PARAMETER;
    /* Copying a file onto itself changes nothing. */
    if (stat(pszSourceFile, &srcSt) == 0 && stat(pszDestFile, &dstSt) == 0
        && srcSt.st_dev == dstSt.st_dev && srcSt.st_ino == dstSt.st_ino) {
        /* Device and inode are equal, so both names lead to one file, also through links or
           different spellings. The full size is reported although no byte moved. */
        if (puiCopied != NULL)
            *puiCopied = (RTS_SIZE)dstSt.st_size;
        return ERR_OK;
    }
    /* A destination the layer holds read-only stays so, as it did for a write in place. */
    if (stat(pszDestFile, &dstSt) == 0
        && (g_sysFileOs.geteuid() == 0 ? (dstSt.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
                                       : access(pszDestFile, W_OK) != 0))
        return ERR_FAILED;
    RTS_HANDLE hSrc = SysFileOpen_(pszSourceFile, AM_READ, &r);
    if (r != ERR_OK)
        return ERR_FAILED;
    /* malloc(0) may return NULL, which would look like lack of memory for an empty source. */
    unsigned char *buf = (unsigned char *)malloc(size > 0 ? size : 1);
    RTS_RESULT result = buf != NULL ? ERR_OK : ERR_NOMEMORY;
    RTS_SIZE n = 0;
    if (result == ERR_OK) {
        RTS_RESULT rr;
        /* Target of a one-byte probe after the expected end: a source that has grown returns 1
           instead of 0 and the copy is given up. */
        unsigned char extra;
        /* rr stays unset for an empty source, which is why the check below looks at it only when
           size is above 0. */
        n = size > 0 ? SysFileRead(hSrc, buf, size, &rr) : 0;
        /* The source changed its size under us: no copy of a moving file. */
        if ((size > 0 && rr != ERR_OK) || n != size || SysFileRead(hSrc, &extra, 1, &rr) != 0)
            result = ERR_FAILED;
    }
    SysFileClose_(hSrc);
    /* The copy is saved as not private, so a new destination gets its mode from the umask and not
       from the source. Every save error becomes ERR_FAILED. */
    if (result == ERR_OK)
        result = SysFileSave_(pszDestFile, buf, n, 0) == ERR_OK ? ERR_OK : ERR_FAILED;
    free(buf);
    if (result == ERR_OK && puiCopied != NULL)
        *puiCopied = n;
    return result;
}

RTS_RESULT SysFileFlush(RTS_HANDLE hFile)
{
    if (IsInvalid(hFile))
        return ERR_PARAMETER;
    FILE *f = (FILE *)hFile;
    if (fflush(f) != 0)
        return ERR_FAILED;
    /* fflush only reaches the kernel; this step pushes the data to the device. File systems
       without sync support and read-only ones are tolerated as in SyncFd. */
    if (fdatasync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS)
        return ERR_FAILED;
    return ERR_OK;
}

RTS_RESULT SysFileTruncate(RTS_HANDLE hFile, RTS_SIZE sSizeNew)
{
    if (IsInvalid(hFile))
        return ERR_PARAMETER;
    FILE *f = (FILE *)hFile;
    /* Hands over pending bytes first, so none are written after the cut. The stream position does
       not move. */
    fflush(f);
    return ftruncate(fileno(f), (off_t)sSizeNew) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT SysFileGenerateCRC2_(const char *pszFile, RTS_SIZE ulSize, RTS_UI32 *pulCRC)
{
    (void)pszFile;
    (void)ulSize;
    (void)pulCRC;
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT SysFileOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysFileOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysFile, ulHook);
    return ERR_OK;
}

/* A new name beside the final one that nobody else holds: O_CREAT|O_EXCL never opens an existing
 * file or follows a link, so a name planted in the folder only costs another try. */
static int CreateUnique(const char *pszFile, char *pszTmp, size_t size, mode_t mode)
{
    static unsigned s_counter;
    /* The tag only makes clashes rare; O_EXCL decides whether a name is free, and the limit keeps
       a crowded folder from looping forever. */
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        /* The atomic step gives threads that read the same clock value different salts. */
        unsigned salt = __atomic_add_fetch(&s_counter, 1u, __ATOMIC_RELAXED);
        /* Masked to 32 bits so that it prints as exactly eight hex digits: "a.cfg" becomes
           something like "a.cfg.0012ab34~", always ten characters longer. */
        unsigned long tag = ((unsigned long)ts.tv_nsec ^ ((unsigned long)getpid() << 20) ^ salt * 2654435761ul)
                            & 0xFFFFFFFFul;
        /* snprintf returns the length it needed, so a value of size or more means the name was cut
           and must not be used. */
        if (snprintf(pszTmp, size, "%s.%08lx~", pszFile, tag) >= (int)size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(pszTmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        /* Only a taken name is worth another try; other errors go back to the caller in errno. */
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

static RTS_RESULT ResultOfErrno(int e)
{
    return (e == EPERM || e == EACCES || e == EROFS) ? ERR_NO_WRITE_PERMISSION
           : e == ENOENT                             ? ERR_NO_OBJECT
           : e == ENOSPC                             ? ERR_DEVICE_FULL
                                                     : ERR_FAILED;
}

/* Replaces a file as a whole: readers of the name see either the old contents or the complete new
   ones. Until the rename succeeds the old file is untouched. */
RTS_RESULT SysFileSave_(const char *pszFile, const void *pData, RTS_SIZE size, RTS_BOOL bPrivate)
{
    char tmp[PATH_MAX];
    struct stat st;
    if (pszFile == NULL || pszFile[0] == '\0' || (pData == NULL && size > 0))
        return ERR_PARAMETER;
    /* lstat looks at the name itself, so a link to a folder passes and is later replaced by the
       rename, while a real folder is refused before a temporary file exists. */
    if (lstat(pszFile, &st) == 0 && S_ISDIR(st.st_mode))
        return ERR_NO_OBJECT;
    /* The temporary file lies in the target's folder because rename cannot cross file systems. Its
       mode, narrowed by the umask, becomes that of the final file; the old file's mode is not
       taken over. */
    int fd = CreateUnique(pszFile, tmp, sizeof tmp, bPrivate ? 0600 : 0666);
    if (fd < 0)
        return ResultOfErrno(errno);
    FILE *f = fdopen(fd, "wb");
    if (f == NULL) {
        close(fd);
        unlink(tmp);
        return ERR_FAILED;
    }
    setvbuf(f, NULL, _IONBF, 0);
    RTS_RESULT r = ERR_OK;
    errno = 0;
    if (size > 0 && g_sysFileOs.fwrite(pData, 1, size, f) != size)
        r = errno == ENOSPC ? ERR_DEVICE_FULL : ERR_FAILED;
    /* The data must be on the device before the rename; otherwise a power loss could leave the
       final name pointing at incomplete contents. */
    if (r == ERR_OK && (fflush(f) != 0 || !SyncFd(fileno(f))))
        r = ResultOfErrno(errno);
    /* The stream is closed in each case, but an earlier error keeps precedence over one from
       closing. */
    if (fclose(f) != 0 && r == ERR_OK)
        r = ERR_FAILED;
    if (r == ERR_OK && g_sysFileOs.rename(tmp, pszFile) != 0)
        r = ERR_FAILED;
    if (r != ERR_OK) {
        /* Removes the temporary file after a write, sync, close or rename failure. */
        unlink(tmp);
        return r;
    }
    /* The new contents are already in place; ERR_FAILED here means only that the folder entry
       could not be synced. */
    return SyncFolderOf(pszFile) ? ERR_OK : ERR_FAILED;
}
