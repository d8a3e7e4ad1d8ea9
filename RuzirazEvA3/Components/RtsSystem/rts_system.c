/* rts_system.c: vfork, execl of the shell, waitpid. The child of vfork shares the parent's
 * memory until it execs, so it calls nothing but execl and _exit. */
#define _GNU_SOURCE
#include "rts_system.h"

#include <errno.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

int rts_system_with_shell(const char *pszShell, const char *pszCommand)
{
    pid_t pid;
    int status = 0;
    if (pszShell == NULL || pszCommand == NULL)
        return -1;
    pid = vfork();
    if (pid < 0)
        return -1;
    if (pid == 0)
    {
        execl(pszShell, "sh", "-c", pszCommand, (char *)NULL);
        _exit(127);
    }
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

int rts_system(const char *pszCommand)
{
    return rts_system_with_shell("/bin/sh", pszCommand);
}
