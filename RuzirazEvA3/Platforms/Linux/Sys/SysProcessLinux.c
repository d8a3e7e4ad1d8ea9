/* SysProcessLinux.c: commands through the shell, with and without captured output; process
 * control answers "not supported". */
#define _GNU_SOURCE
#include "SysProcess.h"

#include "rts_system.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

RTS_I32 SysProcessExecuteCommand(const char *pszCommand, RTS_RESULT *pResult)
{
    int st;
    SetResult(pResult, ERR_FAILED);
    st = rts_system(pszCommand);
    if (st == -1 || (st & 0x7F) != 0)
        return st;
    SetResult(pResult, ERR_OK);
    return (st >> 8) & 0xFF;
}

/* Spawns the shell with its output on the pipe's write end; answers the child or -1. */
static pid_t SpawnCapturing(const char *pszCommand, int fds[2])
{
    static char *const kEnv[] = {NULL};
    char *argv[] = {(char *)"/bin/sh", (char *)"-c", (char *)pszCommand, NULL};
    posix_spawn_file_actions_t fa;
    posix_spawnattr_t attr;
    sigset_t empty, blocked;
    pid_t pid = -1;
    int ok;
    if (posix_spawn_file_actions_init(&fa) != 0)
        return -1;
    if (posix_spawnattr_init(&attr) != 0)
    {
        posix_spawn_file_actions_destroy(&fa);
        return -1;
    }
    sigemptyset(&empty);
    pthread_sigmask(SIG_SETMASK, NULL, &blocked);
    ok = posix_spawn_file_actions_addclose(&fa, 0) == 0 &&
         posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDWR, 0600) == 0 &&
         posix_spawn_file_actions_addclose(&fa, fds[0]) == 0 && posix_spawn_file_actions_addclose(&fa, 1) == 0 &&
         posix_spawn_file_actions_adddup2(&fa, fds[1], 1) == 0 &&
         posix_spawn_file_actions_addclose(&fa, fds[1]) == 0 && posix_spawn_file_actions_addclose(&fa, 2) == 0 &&
         posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_RDWR, 0600) == 0 &&
         posix_spawnattr_setsigmask(&attr, &empty) == 0 && posix_spawnattr_setsigdefault(&attr, &blocked) == 0 &&
         posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    if (ok && posix_spawn(&pid, "/bin/sh", &fa, &attr, argv, kEnv) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    return ok ? pid : -1;
}

RTS_SIZE SysProcessExecuteCommand2(const char *pszCommand, char *pszStdOut, RTS_SIZE udiStdOutLen,
                                   RTS_RESULT *pResult)
{
    int fds[2];
    pid_t pid;
    FILE *in;
    RTS_SIZE n = 0;
    int c, st = 0;
    if (pszCommand == NULL || (pszStdOut == NULL && udiStdOutLen != 0))
    {
        SetResult(pResult, ERR_PARAMETER);
        return 0;
    }
    if (udiStdOutLen == 0)
    {
        (void)SysProcessExecuteCommand(pszCommand, pResult);
        return 0;
    }
    SetResult(pResult, ERR_FAILED);
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 0;
    pid = SpawnCapturing(pszCommand, fds);
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return 0;
    }
    in = fdopen(fds[0], "r");
    if (in == NULL)
        close(fds[0]);
    else
    {
        /* read to the end, so the command never writes into a closed pipe */
        while ((c = fgetc(in)) != EOF)
            if (n < udiStdOutLen - 1)
                pszStdOut[n++] = (char)c;
        fclose(in);
    }
    pszStdOut[n] = '\0';
    while (waitpid(pid, &st, __WALL) < 0)
        if (errno != EINTR)
            return 0;
    if (in == NULL || !WIFEXITED(st) || WEXITSTATUS(st) != 0)
        return 0;
    SetResult(pResult, ERR_OK);
    return n + 1;
}

RTS_HANDLE SysProcessCreate(const char *pszApplication, const char *pszCommandLine, RTS_UI32 bHide,
                            RTS_RESULT *pResult)
{
    (void)pszApplication;
    (void)pszCommandLine;
    (void)bHide;
    SetResult(pResult, ERR_NOT_SUPPORTED);
    return RTS_INVALID_HANDLE;
}

RTS_RESULT SysProcessTerminate(RTS_HANDLE hProcess)
{
    (void)hProcess;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT SysProcessResume(RTS_HANDLE hProcess)
{
    (void)hProcess;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT SysProcessSetPriority(RTS_HANDLE hProcess, RTS_UI32 ulPriority)
{
    (void)hProcess;
    (void)ulPriority;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT SysProcessGetPriority(RTS_HANDLE hProcess, RTS_UI32 *pulPriority)
{
    (void)hProcess;
    (void)pulPriority;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT SysProcessGetState(RTS_HANDLE hProcess, RTS_I32 *piState)
{
    (void)hProcess;
    (void)piState;
    return ERR_NOT_SUPPORTED;
}

RTS_RESULT SysProcessSetProcessorId(RTS_HANDLE hProcess, RTS_UI32 ulProcessorId)
{
    (void)hProcess;
    (void)ulProcessorId;
    return ERR_NOT_SUPPORTED;
}

RTS_UINTPTR SysProcessGetOSId(RTS_HANDLE hProcess, RTS_RESULT *pResult)
{
    (void)hProcess;
    SetResult(pResult, ERR_NOT_SUPPORTED);
    return 0;
}

RTS_HANDLE SysProcessGetCurrentHandle(RTS_RESULT *pResult)
{
    SetResult(pResult, ERR_OK);
    return (RTS_HANDLE)(RTS_UINTPTR)getpid();
}

RTS_RESULT SysProcessFreeHandle(RTS_HANDLE hProcess)
{
    return RTS_HANDLE_IS_BAD(hProcess) ? ERR_PARAMETER : ERR_OK;
}

RTS_RESULT SysProcessOSInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    return ERR_OK;
}

RTS_RESULT SysProcessOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    RTS_OS_HOOK_REACHED(CMPID_SysProcess, ulHook);
    return ERR_OK;
}
