/* SysCpuHandlingLinux.h: the OS calls of the processor half, replaceable by tests (no test
   holds a latency request on the host). */
#ifndef SYSCPUHANDLINGLINUX_H
#define SYSCPUHANDLINGLINUX_H

#include <stddef.h>
#include <stdio.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysCpuHandlingOsCalls
{
    int (*pfOpen)(const char *path, int flags, ...);
    ssize_t (*pfWrite)(int fd, const void *buf, size_t count);
    int (*pfClose)(int fd);
    FILE *(*pfFopen)(const char *path, const char *mode);
    int (*pfFgetc)(FILE *stream);
    int (*pfFclose)(FILE *stream);
} SysCpuHandlingOsCalls;

const SysCpuHandlingOsCalls *SysCpuHandlingOsSetCalls(const SysCpuHandlingOsCalls *pCalls);
const SysCpuHandlingOsCalls *SysCpuHandlingOsDefaultCalls(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSCPUHANDLINGLINUX_H */
