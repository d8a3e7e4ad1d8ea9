/* SysProcess.h: shell commands for IEC code, and questions about processes.
 *
 * Commands run through "/bin/sh" "-c" on the calling thread, which blocks until the command
 * ends. IEC callers (the lower-case twins) may run only commands whose name is on the list of
 * section "SysProcess" ("Command.0", "Command.1", ...) or every command with "Command" =
 * "AllowAll"; the upper-case functions do not check. Creating and steering other processes is
 * not supported here: 24. */
#ifndef SYSPROCESS_H
#define SYSPROCESS_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SYSPROCESS_COMMAND_LEN 80

/* 0 allowed, 1 not, 2 null. The whole line may hold letters, digits and " .-+_:/\\\"" only:
   no separators, pipes, substitutions or redirections. */
RTS_RESULT SysProcessIsValidCommand(const char *pszCommandWithOptions);
/* The command's exit code with result 0; the raw wait status (or -1) with result 1 when it was
   ended by a signal or could not run. */
RTS_I32 SysProcessExecuteCommand(const char *pszCommand, RTS_RESULT *pResult);
/* Captures standard output, cut to udiStdOutLen - 1 bytes and terminated; answers the bytes
   stored with the terminator. A command that fails: 0 with result 1. Length 0: runs without
   capture, answers 0. */
RTS_SIZE SysProcessExecuteCommand2(const char *pszCommand, char *pszStdOut, RTS_SIZE udiStdOutLen,
                                   RTS_RESULT *pResult);

RTS_HANDLE SysProcessCreate(const char *pszApplication, const char *pszCommandLine, RTS_UI32 bHide,
                            RTS_RESULT *pResult);
RTS_RESULT SysProcessTerminate(RTS_HANDLE hProcess);
RTS_RESULT SysProcessResume(RTS_HANDLE hProcess);
RTS_RESULT SysProcessSetPriority(RTS_HANDLE hProcess, RTS_UI32 ulPriority);
RTS_RESULT SysProcessGetPriority(RTS_HANDLE hProcess, RTS_UI32 *pulPriority);
RTS_RESULT SysProcessGetState(RTS_HANDLE hProcess, RTS_I32 *piState);
RTS_RESULT SysProcessSetProcessorId(RTS_HANDLE hProcess, RTS_UI32 ulProcessorId);
RTS_UINTPTR SysProcessGetOSId(RTS_HANDLE hProcess, RTS_RESULT *pResult);
/* The process id of this process. */
RTS_HANDLE SysProcessGetCurrentHandle(RTS_RESULT *pResult);
RTS_RESULT SysProcessFreeHandle(RTS_HANDLE hProcess);

RTS_RESULT SysProcessOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysProcessOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#define SysProcess_ITF(X)                                                                                    \
    X(SysProcessGetOSId) X(SysProcessGetPriority) X(SysProcessSetPriority) X(SysProcessGetState)               \
    X(SysProcessFreeHandle) X(SysProcessGetCurrentHandle) X(SysProcessTerminate) X(SysProcessResume)          \
    X(SysProcessCreate) X(SysProcessExecuteCommand2) X(SysProcessExecuteCommand)

#define SysProcess_EXT(X)                                                                                    \
    X(OWN, sysprocessexecutecommand, SysProcessExecuteCommand, 0, RTS_EXT_VERSION, RTS_IEC_DINT,             \
      (RTS_IEC_STRING *, pszComand)(RTS_IEC_RESULT *, pResult))                                              \
    X(OWN, sysprocessexecutecommand2, SysProcessExecuteCommand2, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,          \
      (RTS_IEC_STRING *, pszCommand)(RTS_IEC_STRING *, pszStdOut)(RTS_IEC_XWORD, udiStdOutLen)               \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, sysprocesscreate, SysProcessCreate, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                           \
      (RTS_IEC_STRING *, pszApplication)(RTS_IEC_STRING *, pszCommandLine)(RTS_IEC_UDINT, ulHide)            \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, sysprocesscreate2, SysProcessCreate2, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,                         \
      (RTS_IEC_STRING *, pszApplication)(RTS_IEC_STRING *, pszCommandLine)(RTS_IEC_UDINT, ulFlags)           \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(OWN, sysprocessgetpriority, SysProcessGetPriority, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                 \
      (RTS_IEC_HANDLE, hProcess)(RTS_IEC_UDINT *, pulPriority))                                              \
    X(FWD, sysprocessresume, SysProcessResume, 0, RTS_EXT_VERSION, RTS_IEC_RESULT, (RTS_IEC_HANDLE, hProcess)) \
    X(FWD, sysprocessterminate, SysProcessTerminate, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                     \
      (RTS_IEC_HANDLE, hProcess))                                                                            \
    X(FWD, sysprocessgetcurrenthandle, SysProcessGetCurrentHandle, 0, RTS_EXT_VERSION, RTS_IEC_HANDLE,       \
      (RTS_IEC_RESULT *, pResult))                                                                           \
    X(FWD, sysprocessfreehandle, SysProcessFreeHandle, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                   \
      (RTS_IEC_HANDLE, hProcess))                                                                            \
    X(FWD, sysprocessgetstate, SysProcessGetState, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                       \
      (RTS_IEC_HANDLE, hProcess)(RTS_IEC_DINT *, piState))                                                   \
    X(FWD, sysprocesssetpriority, SysProcessSetPriority, 0, RTS_EXT_VERSION, RTS_IEC_RESULT,                 \
      (RTS_IEC_HANDLE, hProcess)(RTS_IEC_UDINT, ulPriority))                                                 \
    X(FWD, sysprocessgetosid, SysProcessGetOSId, 0, RTS_EXT_VERSION, RTS_IEC_XWORD,                          \
      (RTS_IEC_HANDLE, hProcess)(RTS_IEC_RESULT *, pResult))

RTS_DECLARE_TWINS(SysProcess_EXT)
RTS_DECLARE_COMPONENT(SysProcess)

#endif /* SYSPROCESS_H */
