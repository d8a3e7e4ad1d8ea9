/* SysCryptoLinux.h: what tests replace in the entropy half: the random-bytes system call, the
   two ioctls on "/dev/random" (entropy count and adding entropy) and the default entropy
   source, so no test reads the host's pool count as its own or feeds the host's pool. */
#ifndef SYSCRYPTOLINUX_H
#define SYSCRYPTOLINUX_H

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tagSysCryptoOsCalls
{
    ssize_t (*pfGetRandom)(void *pBuffer, size_t size, unsigned int flags);
    /* RNDGETENTCNT: bits in the pool, or -1 with errno */
    int (*pfGetEntropyCount)(void);
    /* RNDADDENTROPY: 0, or -1 with errno */
    int (*pfAddEntropy)(int iEntropyBits, const void *pBuffer, int iSize);
} SysCryptoOsCalls;

/* Installs a table (null: the kernel's); answers the previous one. */
const SysCryptoOsCalls *SysCryptoOsSetCalls(const SysCryptoOsCalls *pCalls);
/* The source used when "Linux.EntropySource" is not set (null: "/dev/hwrng"); copied. */
void SysCryptoOsSetDefaultSource(const char *pszPath);
/* The source in use after CH_INIT ("" when none works). */
const char *SysCryptoOsGetSource(void);

#ifdef __cplusplus
}
#endif

#endif /* SYSCRYPTOLINUX_H */
