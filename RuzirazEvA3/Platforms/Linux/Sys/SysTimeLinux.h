/* SysTimeLinux.h: the clock reading of the tick half, replaceable by tests (a hand-advanced
   clock for time-outs). */
#ifndef SYSTIMELINUX_H
#define SYSTIMELINUX_H

#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysTimeOsCalls
{
    int (*pfClockGettime)(clockid_t clk, struct timespec *ts);
} SysTimeOsCalls;

/* Installs a table (null: the libc default); answers the previous one. */
const SysTimeOsCalls *SysTimeOsSetCalls(const SysTimeOsCalls *pCalls);

#ifdef __cplusplus
}
#endif

#endif /* SYSTIMELINUX_H */
