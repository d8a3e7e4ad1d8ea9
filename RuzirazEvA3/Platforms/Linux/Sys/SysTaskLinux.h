/* SysTaskLinux.h: the scheduler calls of the task half, replaceable by tests (no test needs the
   host's real-time priorities to see the mapping), and what tests read of a task's OS record. */
#ifndef SYSTASKLINUX_H
#define SYSTASKLINUX_H

#include "CmpFrame.h"

#include <pthread.h>
#include <sched.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysTaskOsCalls
{
    int (*pfGetSchedParam)(pthread_t thread, int *policy, struct sched_param *param);
    int (*pfSetSchedParam)(pthread_t thread, int policy, const struct sched_param *param);
    int (*pfSchedGetPriorityMax)(int policy);
} SysTaskOsCalls;

/* Installs a table (null: the libc default); answers the previous one. */
const SysTaskOsCalls *SysTaskOsSetCalls(const SysTaskOsCalls *pCalls);

/* Called by SysTaskExit right after it has left a running thread to release the records itself
   (null: nothing): from then on that thread may end and free them at any moment, so tests end
   it there. */
void SysTaskOsSetOrphanSeam(void (*pfSeam)(RTS_HANDLE hTask));

/* The FIFO priority of the highest kit priority, as read at CH_INIT2 and clamped. */
RTS_I32 SysTaskOsMaxOSPriority(void);
/* Cycles a task lost by overruns. */
RTS_UI32 SysTaskOsLostCycles(RTS_HANDLE hTask);
/* Bytes of each task's alternate signal stack. */
RTS_SIZE SysTaskOsSignalStackSize(void);

/* Diagnostics the system does not call: the machine name, the monotonic clock's resolution and
   the kernel version on standard output; the real-time clock's resolution in nanoseconds. */
void getSystemInfo(void);
long determine_clock_period(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSTASKLINUX_H */
