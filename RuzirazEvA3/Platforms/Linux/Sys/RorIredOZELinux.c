/* RorIredOZELinux.c: owner-only folders and files for private keys and key exports. The modes
 * are given at creation, so no other user ever sees the folder or file wider. */
#include "RorIredOZELinux.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

RTS_RESULT RorIredOZEPrivateFolder_(const char *pszDir)
{
    struct stat st;
    if (pszDir == NULL || pszDir[0] == '\0')
        return ERR_PARAMETER;
    if (mkdir(pszDir, 0700) == 0)
        return ERR_OK;
    if (errno != EEXIST)
        return errno == ENOENT ? ERR_NO_OBJECT : ERR_FAILED;
    if (lstat(pszDir, &st) != 0 || !S_ISDIR(st.st_mode))
        return ERR_FAILED;
    if ((st.st_mode & 0777) == 0700)
        return ERR_OK;
    return chmod(pszDir, 0700) == 0 ? ERR_OK : ERR_FAILED;
}

static RTS_RESULT writeError(int error)
{
    if (error == ENOENT)
        return ERR_NO_OBJECT;
    return error == ENOSPC || error == EDQUOT ? ERR_DEVICE_FULL : ERR_FAILED;
}

RTS_RESULT RorIredOZEPrivateFileWrite_(const char *pszPath, const void *pData, RTS_SIZE nSize)
{
    /* A working file beside the target, renamed over it once complete: the earlier file is
       never truncated, a crash leaves it whole, and a link in its place is replaced, not followed. */
    static const char suffix[] = ".tmp-XXXXXX";
    const char *bytes = (const char *)pData;
    RTS_SIZE done = 0;
    size_t length;
    char *work;
    int fd, error = 0;
    if (pszPath == NULL || pszPath[0] == '\0' || (pData == NULL && nSize > 0))
        return ERR_PARAMETER;
    length = strlen(pszPath);
    work = (char *)malloc(length + sizeof suffix);
    if (work == NULL)
        return ERR_NOMEMORY;
    memcpy(work, pszPath, length);
    memcpy(work + length, suffix, sizeof suffix);
    fd = mkstemp(work); /* 0600, created exclusively */
    if (fd < 0) {
        error = errno;
        free(work);
        return writeError(error);
    }
    (void)fcntl(fd, F_SETFD, FD_CLOEXEC);
    while (done < nSize && error == 0) {
        ssize_t n = write(fd, bytes + done, nSize - done);
        if (n > 0)
            done += (RTS_SIZE)n;
        else if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = EIO;
    }
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(work, pszPath) != 0)
        error = errno;
    if (error != 0)
        unlink(work);
    free(work);
    return error == 0 ? ERR_OK : writeError(error);
}
