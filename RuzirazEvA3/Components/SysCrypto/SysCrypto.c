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

typedef struct {
    IBase base;
    ICmpCryptoProvider cryptoProvider;
} SysCrypto_C;

static SysCrypto_C s_SysCryptoInterface;
static IBase *s_pIBase;
static CryptoProvider s_provider;

/* The cryptography component sits above this one: it is found through the manager by name,
 * and while it is not loaded there is nobody to register with. */
typedef RTS_RESULT (*PF_CRYPTO_REGISTER_PROVIDER)(CryptoProvider *pProvider);

static void RegisterWithCrypto(void)
{
    RTS_VOID_FCTPTR fn = NULL;
    if (s_Init.pfCMGetAPI2 == NULL || s_Init.pfCMGetAPI2("CryptoRegisterProvider", &fn, 2 /* optional */, 0, 0) != ERR_OK
        || fn == NULL)
        return;
    (void)((PF_CRYPTO_REGISTER_PROVIDER)fn)(&s_provider);
}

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

static const ICmpCryptoProvider s_providerItf = {
    .ICryptoProviderGetRandomBytes = CryptoProviderGetRandomBytes,
};

static const RTS_CLASS_ITF s_providerItfs[] = {
    RTS_CLASS_ITF(SysCrypto_C, cryptoProvider, CRYPTO_ITF_PROVIDER, &s_providerItf),
};

/* The one static instance, fresh on every create. */
static IBase *AllocInstance(const RTS_CLASS *pClass, RTS_RESULT *pResult)
{
    (void)pClass;
    (void)pResult;
    memset(&s_SysCryptoInterface, 0, sizeof s_SysCryptoInterface);
    return &s_SysCryptoInterface.base;
}

/* Cleared when the last reference goes. */
static RTS_RESULT FreeInstance(const RTS_CLASS *pClass, IBase *pBase)
{
    (void)pClass;
    if (pBase->iRefCount-- == 1)
        memset(&s_SysCryptoInterface, 0, sizeof s_SysCryptoInterface);
    return ERR_OK;
}

RTS_CLASS_DEFINE(SysCrypto, .classId = SYSCRYPTO_CLASS, RTS_CLASS_ITFS(s_providerItfs), .iInitialRefs = 1,
                 .unknownResult = ERR_FAILED, .nullDeleteResult = ERR_OK, .pfAlloc = AllocInstance,
                 .pfFree = FreeInstance)
RTS_CLASS_INSTANCES(SysCrypto)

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
        RegisterWithCrypto();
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
