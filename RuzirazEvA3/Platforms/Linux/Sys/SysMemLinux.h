/* SysMemLinux.h: the OS calls of the memory half, replaceable by tests (no test locks the
   host's memory or exhausts its heap). */
#ifndef SYSMEMLINUX_H
#define SYSMEMLINUX_H

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysMemOsCalls
{
    void *(*pfCalloc)(size_t count, size_t size);
    void *(*pfRealloc)(void *p, size_t size);
    void (*pfFree)(void *p);
    void *(*pfMmap)(void *addr, size_t length, int prot, int flags, int fd, off_t offset);
    int (*pfMunmap)(void *addr, size_t length);
    int (*pfMlockall)(int flags);
    int (*pfMunlockall)(void);
    /* the pointer test: a pipe, and a raw write of one byte that answers -1/EFAULT */
    int (*pfPipe2)(int fds[2], int flags);
    long (*pfWriteByte)(int fd, const void *p);
    int (*pfClose)(int fd);
} SysMemOsCalls;

/* Installs a table (null: the libc default); answers the previous one. */
const SysMemOsCalls *SysMemOsSetCalls(const SysMemOsCalls *pCalls);
const SysMemOsCalls *SysMemOsDefaultCalls(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSMEMLINUX_H */
