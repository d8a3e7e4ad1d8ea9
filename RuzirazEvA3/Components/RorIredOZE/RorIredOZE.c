/* RorIredOZE.c: the component frame, its state and state check, the entropy provider's
 * registration with the seed check, OpenSSL's one-time set-up, the result maps and random
 * numbers. */
#include "RorIredOZE.h"
#include "RorIredOZECert.h"

#include "CryptoBio.h"
#include "CryptoKeys.h"
#include "CryptoMemory.h"
#include "CmpEventMgr.h"
#include "CmpLog.h"
#include "SysSem.h"
#include "SysTask.h"
#include "RorIredOZETls.h"
#include "RorIredOZETlsSock.h"
#include "RorIredOZEServices.h"
#include "RorIredOZETwins.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <stdlib.h>
#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
/* Only the TLS socket class has instances. */
static IBase *CreateInstance(CLASSID cid, RTS_RESULT *pResult)
{
    return RorIredOZETlsSockCreateInstance(cid, pResult);
}
static RTS_RESULT DeleteInstance(IBase *pBase)
{
    return RorIredOZETlsSockDeleteInstance(pBase);
}
RTS_COMPONENT_ENTRY(RorIredOZE, CMPID_RorIredOZE, 0x03051114, 103, 108, 319, 534)

/* Bytes asked from the provider at registration to seed OpenSSL's generator. */
#define RORIREDOZE_SEED_BYTES 48

static struct
{
    RTS_I32 lComponentState;
    CryptoProvider cryptoProvider;
} s;

static PF_RORIREDOZE_RAND_STATUS s_pfRandStatus; /* a seam: survives restarts */
static LogFilter s_logFilter = {NULL, CMPID_RorIredOZE, LOG_INFO, 0};
static RTS_HANDLE s_hEvtTaskLeave = RTS_INVALID_HANDLE;

/* Process-wide and kept: the library and its providers outlive any stop of the component. */
static SYS_SEM_ONCE s_openSslOnce = SYS_SEM_ONCE_INIT;
static OSSL_PROVIDER *s_pDefaultProvider;
static OSSL_PROVIDER *s_pLegacyProvider;

/* Runs at process exit, before OpenSSL's own clean-up (registered later, so it runs first). */
static void UnloadProviders(void)
{
    if (s_pLegacyProvider != NULL)
        (void)OSSL_PROVIDER_unload(s_pLegacyProvider);
    if (s_pDefaultProvider != NULL)
        (void)OSSL_PROVIDER_unload(s_pDefaultProvider);
    s_pLegacyProvider = s_pDefaultProvider = NULL;
}

static void OpenSslInitOnce(void)
{
    (void)OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS, NULL);
    /* Loading "legacy" (DES) switches off the implicit default provider: load both. Without
       legacy only DES fails. */
    s_pDefaultProvider = OSSL_PROVIDER_load(NULL, "default");
    s_pLegacyProvider = OSSL_PROVIDER_load(NULL, "legacy");
    (void)atexit(UnloadProviders);
    ERR_clear_error();
}

void RorIredOZESetState(RTS_I32 lState)
{
    if (lState > s.lComponentState)
        s.lComponentState = lState;
}

RTS_I32 RorIredOZEGetState(void)
{
    return s.lComponentState;
}

RTS_RESULT RorIredOZECheckIfValidState(const char *pszFunction, RTS_I32 lMask)
{
    if ((s.lComponentState & lMask) != 0 && (s.lComponentState & RORIREDOZE_STATE_ERROR) == 0)
        return ERR_OK;
    if (s.lComponentState & RORIREDOZE_STATE_ERROR)
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "%s: RorIredOZE in error state. Not allowed to call this function.", pszFunction);
    else
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
               "%s: RorIredOZE not a valid state for this function. Not allowed to call this function.", pszFunction);
    return ERR_FAILED;
}

void RorIredOZESetRandStatus(PF_RORIREDOZE_RAND_STATUS pfStatus)
{
    s_pfRandStatus = pfStatus;
}

void OpenSSLGetLogFilter(struct tagLogFilter *pFilter)
{
    if (pFilter != NULL)
        *pFilter = s_logFilter;
}

/* A task that leaves takes OpenSSL's state of its thread with it. */
static void RorIredOZECBTaskLeave(EventParam *pEventParam)
{
    if (pEventParam != NULL && pEventParam->EventId == EVT_TaskLeave)
        OPENSSL_thread_stop();
}

static void OpenTaskLeave(void)
{
    RTS_RESULT r = ERR_OK;
    s_hEvtTaskLeave = EventOpen(EVT_TaskLeave, CMPID_SysTask, &r);
    if (!RTS_HANDLE_IS_BAD(s_hEvtTaskLeave))
        (void)EventRegisterCallbackFunction(s_hEvtTaskLeave, RorIredOZECBTaskLeave, 0);
}

static void CloseTaskLeave(void)
{
    if (RTS_HANDLE_IS_BAD(s_hEvtTaskLeave))
        return;
    (void)EventUnregisterCallbackFunction(s_hEvtTaskLeave, RorIredOZECBTaskLeave);
    (void)EventClose(s_hEvtTaskLeave);
    s_hEvtTaskLeave = RTS_INVALID_HANDLE;
}

RTS_HANDLE GetCryptoBackend(void)
{
    return s.cryptoProvider.hProvider;
}

/* Mixes the provider's bytes into OpenSSL's generator, credited with the bits the provider
   reports; answers whether any byte came. */
static int FeedFromProvider(void)
{
    ICmpCryptoProvider *pItf = (ICmpCryptoProvider *)s.cryptoProvider.hProvider;
    RTS_UI8 buf[RORIREDOZE_SEED_BYTES];
    RTS_UI32 size = sizeof buf;
    RTS_UI32 bits = 0;
    int fed = 0;
    if (RTS_HANDLE_IS_BAD(s.cryptoProvider.hProvider) || pItf->ICryptoProviderGetRandomBytes == NULL)
        return 0;
    if (pItf->ICryptoProviderGetRandomBytes(s.cryptoProvider.hProvider, buf, &size, &bits) == ERR_OK && size > 0 &&
        size <= sizeof buf) {
        RAND_add(buf, (int)size, (double)(bits > size * 8u ? size * 8u : bits) / 8.0);
        fed = 1;
    }
    OPENSSL_cleanse(buf, sizeof buf);
    return fed;
}

RTS_RESULT RorIredOZEInitRand(void)
{
    PF_RORIREDOZE_RAND_STATUS pfStatus = s_pfRandStatus != NULL ? s_pfRandStatus : RAND_status;
    /* A provider that delivers nothing counts as no seed, although OpenSSL would seed itself. */
    if (FeedFromProvider() && pfStatus() == 1) {
        RorIredOZESetState(RORIREDOZE_STATE_RUNNING);
        return ERR_OK;
    }
    LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
           "RorIredOZEInitRand: There is no initial seed available. Disabling RorIredOZE.");
    RorIredOZESetState(RORIREDOZE_STATE_ERROR);
    return ERR_FAILED;
}

RTS_RESULT CryptoRegisterProvider(CryptoProvider *pProvider)
{
    RTS_SIZE n;
    if (pProvider == NULL)
        return ERR_PARAMETER;
    if (!RTS_HANDLE_IS_BAD(s.cryptoProvider.hProvider))
        return ERR_FAILED;
    n = pProvider->structSize < sizeof s.cryptoProvider ? pProvider->structSize : sizeof s.cryptoProvider;
    memcpy(&s.cryptoProvider, pProvider, n);
    (void)RorIredOZEInitRand();
    return ERR_OK;
}

void RorIredOZEMatchVerifyErrors(long verifyCode, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    if (verifyCode == X509_V_OK)
        r = ERR_OK;
    else if (verifyCode >= 2 && verifyCode <= 49)
        r = (RTS_RESULT)(verifyCode + ERR_X509_VERIFY_BASE);
    else if (verifyCode == 50)
        r = ERR_X509_APPLICATION;
    else if (verifyCode >= 51 && verifyCode <= 54)
        r = (RTS_RESULT)(verifyCode + ERR_X509_VERIFY_BASE - 1);
    else
        r = ERR_X509_UNKNOWN;
    if (pResult != NULL)
        *pResult = r;
}

RTS_RESULT RorIredOZEMapIoError(int sslError, long verifyResult)
{
    RTS_RESULT r;
    switch (sslError) {
    case SSL_ERROR_NONE:
        return ERR_OK;
    case SSL_ERROR_SSL:
    case SSL_ERROR_WANT_X509_LOOKUP:
        RorIredOZEMatchVerifyErrors(verifyResult, &r);
        /* A fatal error with a good certificate must not read as success. */
        return r == ERR_OK ? ERR_FAILED : r;
    case SSL_ERROR_WANT_READ:
        return ERR_TLS_WANT_READ;
    case SSL_ERROR_WANT_WRITE:
        return ERR_TLS_WANT_WRITE;
    case SSL_ERROR_SYSCALL:
        return ERR_TLS_SYSCALL;
    case SSL_ERROR_ZERO_RETURN:
        return ERR_TLS_CLOSED;
    case SSL_ERROR_WANT_CONNECT:
    case SSL_ERROR_WANT_ACCEPT:
        return ERR_TLS_CONNECT;
    default:
        return ERR_FAILED;
    }
}

void RorIredOZEMatchIoErrors(void *pSsl, int ret, RTS_RESULT *pResult)
{
    SSL *ssl = (SSL *)pSsl;
    int e = ssl != NULL ? SSL_get_error(ssl, ret) : SSL_ERROR_SSL;
    RTS_RESULT r = RorIredOZEMapIoError(e, ssl != NULL ? SSL_get_verify_result(ssl) : X509_V_OK);
    while (ERR_get_error() != 0) {
    }
    if (pResult != NULL)
        *pResult = r;
}

RTS_RESULT CryptoGenerateRandomNumber(RTS_UI32 ui32NumOfRandomBytes, RtsByteString *pRandom)
{
    if (RorIredOZECheckIfValidState("CryptoGenerateRandomNumber", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pRandom == NULL || pRandom->pByData == NULL || pRandom->ui32MaxLen == 0 || ui32NumOfRandomBytes == 0 ||
        pRandom->ui32MaxLen < ui32NumOfRandomBytes || ui32NumOfRandomBytes > (RTS_UI32)0x7FFFFFFF)
        return ERR_PARAMETER;
    if (RAND_bytes(pRandom->pByData, (int)ui32NumOfRandomBytes) != 1) {
        ERR_clear_error();
        return ERR_FAILED;
    }
    pRandom->ui32Len = ui32NumOfRandomBytes;
    return ERR_OK;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    /* Back to created, so the runtime can start the component again in this process. */
    memset(&s, 0, sizeof s);
    s.lComponentState = RORIREDOZE_STATE_CREATED;
    s.cryptoProvider.hProvider = RTS_INVALID_HANDLE;
    return 0;
}

static RTS_RESULT OwnHook(RTS_UI32 ulHook)
{
    if (s.lComponentState & RORIREDOZE_STATE_ERROR)
        return ERR_FAILED;
    switch (ulHook) {
    case CH_INIT:
        if (s.lComponentState != RORIREDOZE_STATE_CREATED) {
            LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0, "RorIredOZE: Startup of component failed.");
            RorIredOZESetState(RORIREDOZE_STATE_ERROR);
            return ERR_FAILED;
        }
        memset(&s.cryptoProvider, 0, sizeof s.cryptoProvider);
        s.cryptoProvider.hProvider = RTS_INVALID_HANDLE;
        /* Refused only when OpenSSL allocated before: it then keeps its own allocator throughout,
           which loses nothing, so the start goes on (the refusal is logged). */
        (void)RorIredOZEInitMemory();
        SysSemOnce(&s_openSslOnce, OpenSslInitOnce);
        RorIredOZESetState(RORIREDOZE_STATE_INITIALIZED);
        (void)RorIredOZECreateBioMethods();
        break;
    case CH_PRE_INIT2:
        s_logFilter = LogGetFilter2(NULL, CMPID_RorIredOZE, NULL);
        if (s.lComponentState != RORIREDOZE_STATE_RUNNING) {
            LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_FAILED, 0,
                   "Component not correctly initialized. Switching to safe mode.");
            RorIredOZESetState(RORIREDOZE_STATE_ERROR);
            return ERR_FAILED;
        }
        LogAdd(NULL, CMPID_RorIredOZE, LOG_DEBUG, ERR_OK, 0, "Using %s.", OpenSSL_version(OPENSSL_VERSION));
        return RorIredOZETlsInit();
    case CH_EXIT3:
        CloseTaskLeave();
        (void)RorIredOZETlsOnExit3();
        (void)ExitX509ServiceHandler(); /* its store handle goes before the store */
        RorIredOZESetState(RORIREDOZE_STATE_SHUTDOWN);
        break;
    case CH_INIT3:
        OpenTaskLeave();
        RorIredOZEReadMemorySettings();
        break;
    case CH_EXIT2:
        RorIredOZETlsOnExit2(); /* before the adapters its connections use */
        RorIredOZEDestroyBioMethods();
        OPENSSL_thread_stop();
        RorIredOZEExitMemory();
        break;
    default:
        break;
    }
    return ERR_OK;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    RTS_RESULT r = OwnHook(ulHook);
    /* Even in safe mode the key table is given back at the end. */
    if (ulHook == CH_EXIT)
        (void)CryptoHookFunction(ulHook, ulParam1, ulParam2);
    else if (r == ERR_OK)
        r = CryptoHookFunction(ulHook, ulParam1, ulParam2);
    /* The certificate side releases what it holds even after a failure. */
    if (r == ERR_OK || ulHook == CH_EXIT3 || ulHook == CH_EXIT2)
        (void)X509HookFunction(ulHook, ulParam1, ulParam2);
    return r;
}

void cryptortsbytestringinit2(cryptortsbytestringinit2_struct *p)
{
    if (p != NULL)
        p->CryptoRtsByteStringInit2 =
            CryptoRtsByteStringInit3(p->pByteString, p->ui32BufferSize, p->pBuffer, p->xEmptyBuffer);
}
