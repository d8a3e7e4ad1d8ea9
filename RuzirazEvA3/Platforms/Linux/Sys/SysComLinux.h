/* SysComLinux.h: the terminal calls of the serial half, replaceable by tests (a pseudo-terminal
   forces eight data bits and no parity, which a real line keeps). */
#ifndef SYSCOMLINUX_H
#define SYSCOMLINUX_H

#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysComOsCalls
{
    int (*pfTcGetAttr)(int fd, struct termios *pTermios);
    int (*pfTcSetAttr)(int fd, int optionalActions, const struct termios *pTermios);
} SysComOsCalls;

/* Installs a table (null: the libc default); answers the previous one. */
const SysComOsCalls *SysComOsSetCalls(const SysComOsCalls *pCalls);

#ifdef __cplusplus
}
#endif

#endif /* SYSCOMLINUX_H */
