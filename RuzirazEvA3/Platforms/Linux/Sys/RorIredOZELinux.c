/* RorIredOZELinux.c: owner-only folders and files for private keys and key exports. The modes
 * are given at creation, so no other user ever sees the folder or file wider. */
#include "RorIredOZELinux.h"

#include <errno.h>
#include <fcntl.h>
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

RTS_RESULT RorIredOZEPrivateFileWrite_(const char *pszPath, const void *pData, RTS_SIZE nSize)
{
    RTS_RESULT r = ERR_FAILED;
    int fd;
    if (pszPath == NULL || (pData == NULL && nSize > 0))
        return ERR_PARAMETER;
    fd = open(pszPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == ENOENT ? ERR_NO_OBJECT : ERR_FAILED;
    /* Only a file from before can be wider; a new one already is 0600 or narrower. */
    if (fchmod(fd, 0600) == 0 && write(fd, pData, nSize) == (ssize_t)nSize)
        r = ERR_OK;
    else if (errno == ENOSPC)
        r = ERR_DEVICE_FULL;
    close(fd);
    return r;
}
