/* SysSemLinux.h: the OS calls of the semaphore half, replaceable by tests. */
#ifndef SYSSEMLINUX_H
#define SYSSEMLINUX_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysSemOsCalls
{
    void *(*pfMalloc)(size_t size);
    void (*pfFree)(void *p);
} SysSemOsCalls;

/* Installs a table (null: the libc default); answers the previous one. Not for use while
   other threads create or delete semaphores. */
const SysSemOsCalls *SysSemOsSetCalls(const SysSemOsCalls *pCalls);
const SysSemOsCalls *SysSemOsDefaultCalls(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSSEMLINUX_H */
