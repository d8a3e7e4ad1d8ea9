/* SysCrypto.h: random bytes from the kernel for the cryptography component, offered as a crypto
 * provider (class 529, interface 190) and registered at CH_POST_INIT; the Linux half keeps the
 * kernel's entropy pool topped up from a hardware source and an entropy file.
 *
 * Only a source other than the kernel's own random devices is credited as entropy: feeding the
 * kernel its own output (or a file of it) mixes, but must not raise its count. */
#ifndef SYSCRYPTO_H
#define SYSCRYPTO_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SYSCRYPTO_CLASS 529
#define CRYPTO_ITF_PROVIDER 190
#define SYSCRYPTO_RANDOM_CHUNK 256

/* Interface 190. */
typedef struct tagICmpCryptoProvider
{
    IBase *pBase;
    RTS_RESULT (*ICryptoProviderGetRandomBytes)(RTS_HANDLE hBackend, RTS_UI8 *pBuffer, RTS_UI32 *pBufferSize,
                                                RTS_UI32 *pEntropy);
} ICmpCryptoProvider;

/* The record handed to the cryptography component. */
typedef struct tagCryptoProvider
{
    RTS_UI32 structSize;
    RTS_UI32 cmpId;
    RTS_HANDLE hProvider;
    RTS_UI32 providerInterfaceSize;
    RTS_UI32 providerVersion;
    RTS_UI32 providerCapabilities;
    RTS_UI32 providerFlags;
} CryptoProvider;

/* The cryptography component's registration: it keeps the first provider, later ones get 1. */
RTS_RESULT CryptoRegisterProvider(CryptoProvider *pProvider);

/* Fills the whole *pBufferSize bytes (in kernel requests of at most 256) and reports their bits
   (8 per byte) in *pEntropy: 0; 2 null buffer, null entropy or size 0; 1 no byte could be had.
   A partly filled buffer reports only the bits of the bytes filled. */
RTS_RESULT CryptoProviderGetRandomBytes(RTS_HANDLE hBackend, RTS_UI8 *pBuffer, RTS_UI32 *pBufferSize,
                                        RTS_UI32 *pEntropy);
RTS_RESULT SysCryptoOsGetRandomBytes(RTS_UI8 *pBuffer, RTS_UI32 *pBufferSize, RTS_UI32 *pEntropy);

/* The provider record as registered, and the instance; for tests and diagnostics. */
const CryptoProvider *SysCryptoGetProvider(void);
IBase *SysCryptoGetInstance(void);

RTS_RESULT SysCryptoOSInit(INIT_STRUCT *pInit);
RTS_RESULT SysCryptoOSHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

/* Both tables are empty: the bytes are reached through the provider interface only. */
#define SysCrypto_ITF(X)
#define SysCrypto_EXT(X)

RTS_DECLARE_TWINS(SysCrypto_EXT)
RTS_DECLARE_COMPONENT(SysCrypto)

#endif /* SYSCRYPTO_H */
