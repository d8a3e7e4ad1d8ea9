/* CryptoMemory.h: the memory functions OpenSSL is made to use, over the runtime's allocator, with
 * a cache of very large blocks (8 MiB and more) that are kept for reuse instead of freed. They
 * stay valid for the life of the process: OpenSSL keeps its allocations across a stop of the
 * component, so a block freed after the cache is gone goes straight to the allocator. */
#ifndef CRYPTOMEMORY_H
#define CRYPTOMEMORY_H

#include "CmpFrame.h"

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RORIREDOZE_LARGE_BLOCK 0x800000u

void *RorIredOZE_wrapper_malloc(size_t num, const char *file, int line);
void *RorIredOZE_wrapper_realloc(void *addr, size_t num, const char *file, int line);
void RorIredOZE_wrapper_free(void *addr, const char *file, int line);

/* CH_INIT: installs the functions into OpenSSL (1 when OpenSSL had allocated before they were
   ever installed) and creates the cache. */
RTS_RESULT RorIredOZEInitMemory(void);
/* CH_INIT3: the setting UseLargeMemBlockPool (default 1) when the cache exists, else off. */
void RorIredOZEReadMemorySettings(void);
/* CH_EXIT2: frees the cached blocks not in use and the cache itself. */
void RorIredOZEExitMemory(void);

/* The wait of a large request while every fitting block is in use (SysTaskWaitSleep on the
   current task by default; null restores it). */
typedef RTS_RESULT (*PF_RORIREDOZE_SLEEP)(RTS_HANDLE hTask, RTS_UI32 ulMilliSeconds);
void RorIredOZESetLargeBlockSleep(PF_RORIREDOZE_SLEEP pfSleep);

#ifdef __cplusplus
}
#endif

#endif /* CRYPTOMEMORY_H */
