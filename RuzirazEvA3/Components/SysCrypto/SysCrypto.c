/* SysCrypto.c: the entropy component's frame: the static provider instance of class 529 with
 * interface 190, created at CH_INIT_SYSTEM and registered with the cryptography component at
 * CH_POST_INIT; every hook then reaches the Linux half. */
#include "SysCrypto.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult);
static RTS_RESULT DeleteInstance(IBase *pBase);
RTS_DEFAULT_IMPORT
RTS_COMPONENT_ENTRY(SysCrypto, CMPID_SysCrypto, 0x0305110A)

/* Until the cryptography component is linked there is nobody to register with. */
#if defined(__GNUC__)
#pragma weak CryptoRegisterProvider
#endif

typedef struct {
    IBase base;
    ICmpCryptoProvider cryptoProvider;
    IBase *pIBase;
    ICmpCryptoProvider *pICryptoProvider;
} SysCrypto_C;

static SysCrypto_C s_SysCryptoInterface;
static IBase *s_pIBase;
static CryptoProvider s_provider;

const CryptoProvider *SysCryptoGetProvider(void)
{
    return &s_provider;
}

IBase *SysCryptoGetInstance(void)
{
    return s_pIBase;
}

RTS_RESULT CryptoProviderGetRandomBytes(RTS_HANDLE hBackend, RTS_UI8 *pBuffer, RTS_UI32 *pBufferSize,
                                        RTS_UI32 *pEntropy)
{
    (void)hBackend;
    if (pBuffer == NULL || pEntropy == NULL)
        return ERR_PARAMETER;
    return SysCryptoOsGetRandomBytes(pBuffer, pBufferSize, pEntropy);
}

static RTS_UI32 AddRef(IBase *pBase)
{
    return pBase == NULL ? 0 : (RTS_UI32)++pBase->iRefCount;
}

static RTS_UI32 Release(IBase *pBase)
{
    return pBase == NULL ? 0 : (RTS_UI32)--pBase->iRefCount;
}

static void *QueryInterface(IBase *pBase, ITFID iid, RTS_RESULT *pResult)
{
    SysCrypto_C *p = (SysCrypto_C *)pBase;
    if (pBase != NULL && iid == 0) {
        p->pIBase->iRefCount++;
        if (pResult != NULL)
            *pResult = ERR_OK;
        return p->pIBase;
    }
    if (pBase != NULL && iid == CRYPTO_ITF_PROVIDER) {
        p->cryptoProvider.pBase = pBase;
        p->cryptoProvider.ICryptoProviderGetRandomBytes = CryptoProviderGetRandomBytes;
        p->pICryptoProvider = &p->cryptoProvider;
        pBase->iRefCount++;
        if (pResult != NULL)
            *pResult = ERR_OK;
        return p->pICryptoProvider;
    }
    if (pResult != NULL)
        *pResult = ERR_FAILED;
    return NULL;
}

static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult)
{
    if (cid != SYSCRYPTO_CLASS) {
        if (pResult != NULL)
            *pResult = ERR_FAILED;
        return NULL;
    }
    SysCrypto_C *p = &s_SysCryptoInterface;
    memset(p, 0, sizeof *p);
    p->base.AddRef = AddRef;
    p->base.Release = Release;
    p->base.QueryInterface = QueryInterface;
    p->base.ClassId = SYSCRYPTO_CLASS;
    p->pIBase = &p->base;
    p->base.iRefCount++;
    if (pResult != NULL)
        *pResult = ERR_OK;
    return &p->base;
}

static RTS_RESULT DeleteInstance(IBase *pBase)
{
    if (pBase == NULL)
        return ERR_OK;
    if (pBase->iRefCount-- == 1)
        memset(&s_SysCryptoInterface, 0, sizeof s_SysCryptoInterface);
    return ERR_OK;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    memset(&s_SysCryptoInterface, 0, sizeof s_SysCryptoInterface);
    s_pIBase = NULL;
    memset(&s_provider, 0, sizeof s_provider);
    s_provider.structSize = (RTS_UI32)sizeof(CryptoProvider);
    s_provider.cmpId = CMPID_SysCrypto;
    s_provider.hProvider = RTS_INVALID_HANDLE;
    s_provider.providerInterfaceSize = (RTS_UI32)sizeof(ICmpCryptoProvider);
    s_provider.providerVersion = 0x0305110A;
    s_provider.providerCapabilities = 1;
    s_provider.providerFlags = 0;
    return (int)SysCryptoOSInit(pInit);
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    RTS_RESULT r;
    switch (ulHook) {
    case CH_EXIT_SYSTEM:
        DeleteInstance(s_pIBase);
        s_pIBase = NULL;
        s_provider.hProvider = RTS_INVALID_HANDLE;
        break;
    case CH_POST_INIT:
        if (CryptoRegisterProvider != NULL)
            (void)CryptoRegisterProvider(&s_provider);
        break;
    case CH_INIT_SYSTEM:
        s_pIBase = CreateInstance(SYSCRYPTO_CLASS, &r);
        if (s_pIBase != NULL)
            s_provider.hProvider = (RTS_HANDLE)s_pIBase->QueryInterface(s_pIBase, CRYPTO_ITF_PROVIDER, &r);
        break;
    default:
        break;
    }
    return SysCryptoOSHookFunction(ulHook, ulParam1, ulParam2);
}
