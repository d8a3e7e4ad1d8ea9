/* rts_system.h: the shell-command runner that the system components share. Plain libc, no
   component frame, so that both the PLC handler and the OS layer can link it. */
#ifndef RTS_SYSTEM_H
#define RTS_SYSTEM_H

#ifdef __cplusplus
extern "C" {
#endif

/* Runs "/bin/sh" "-c" pszCommand in a child and waits for it. Answers the raw wait status (the
   child ends with exit code 127 when the shell cannot be executed), or -1 when the child cannot
   be made, the wait fails or the command is null. */
int rts_system(const char *pszCommand);

/* The same with another shell; tests use it to see the 127 of a shell that does not start. */
int rts_system_with_shell(const char *pszShell, const char *pszCommand);

#ifdef __cplusplus
}
#endif

#endif /* RTS_SYSTEM_H */
