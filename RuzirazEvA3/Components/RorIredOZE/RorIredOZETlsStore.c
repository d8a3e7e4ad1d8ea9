/* RorIredOZETlsStore.c: what store-based TLS contexts take from the certificate store: the own
 * certificate with its private key, and the verification of a peer's certificate against the
 * store's trust lists with the chain the peer sent. */
#include "RorIredOZE.h"
#include "RorIredOZECert.h"
#include "RorIredOZETls.h"
#include "SysMem.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <stdio.h>
#include <string.h>

/* Moves certificates between the certificate store's handles and OpenSSL's own objects. For the
   local side, a store handle becomes an X509 and its private key, both handed to the caller. For
   the peer's side, received certificates are re-encoded, parsed by the store and verified there;
   the resulting leaf handle stays with the caller, who may pass it to RorIredOZETlsQuarantine and
   must release it with RorIredOZETlsCloseCert. Apart from these, the last function queues the
   creation of Diffie-Hellman parameters as a background job. */
static void SubjectText(X509 *pCert, char *pszText, size_t size)
{
    pszText[0] = '\0';
    if (pCert != NULL)
        (void)X509_NAME_oneline(X509_get_subject_name(pCert), pszText, (int)size);
}

/* The two outputs are written only on success, so a caller has nothing to free after an error. */
RTS_RESULT RorIredOZETlsCertAndKey(RTS_HANDLE hCert, void *ppCert, void *ppKey)
{
    X509 *pCert = (X509 *)X509GetCertFromHandle(hCert);
    void *pKey = NULL;
    RTS_BOOL bExportable = 0;
    char subject[256];
    RTS_RESULT r;
    if (pCert == NULL)
        return ERR_INVALID_HANDLE;
    SubjectText(pCert, subject, sizeof subject);
    r = X509CertGetPrivateKeyObject(RorIredOZEGetCertStore(), hCert, &pKey, &bExportable);
    /* A lookup that succeeds without delivering a key is a failure as well, reported as
       ERR_FAILED. */
    if (r != ERR_OK || pKey == NULL) {
        LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, r, 0,
               "TlsCreateContext2: Private key for certificate %s not available.", subject);
        return r != ERR_OK ? r : ERR_FAILED;
    }
    /* The caller gets a reference of its own, so freeing its X509 leaves the one behind hCert
       intact. If that fails, the key already fetched has to be released here. */
    if (!X509_up_ref(pCert)) {
        X509CertFreePrivateKey(pKey);
        return ERR_FAILED;
    }
    *(X509 **)ppCert = pCert;
    *(EVP_PKEY **)ppKey = (EVP_PKEY *)pKey;
    return ERR_OK;
}

/* A handle of the store for a certificate of the library. */
static RTS_HANDLE Parse(X509 *pCert)
{
    unsigned char *der = NULL;
    /* With a null pointer i2d_X509 allocates the buffer itself. On an error the length is not
       positive, der stays null, and the free below does nothing. */
    int len = i2d_X509(pCert, &der);
    RtsByteString bs;
    RTS_RESULT r;
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    if (len > 0) {
        bs.ui32Len = bs.ui32MaxLen = (RTS_UI32)len;
        bs.pByData = der;
        /* Marks the buffer as not owned by the byte string, because this function frees it with
           OpenSSL's own call. */
        bs.xDynamic = 0;
        h = X509ParseCertificate(&bs, RTS_ENCODING_DER, &r);
    }
    OPENSSL_free(der);
    return h;
}

/* The leaf's handle is left open in *phCert even when verification fails, so that the caller can
   still quarantine the certificate; the caller closes it in either case. */
RTS_RESULT RorIredOZETlsVerifyPeer(void *pStoreCtx, void *pLeaf, RTS_HANDLE *phCert)
{
    /* The chain is borrowed from the OpenSSL context and must not be freed here. It may be null. */
    STACK_OF(X509) *pChain = X509_STORE_CTX_get0_untrusted((X509_STORE_CTX *)pStoreCtx);
    RTS_HANDLE hStore;
    RTS_RESULT r;
    int i;
    *phCert = Parse((X509 *)pLeaf);
    if (RTS_HANDLE_IS_BAD(*phCert))
        return ERR_FAILED;
    /* A store record of our own holds what the peer sent besides its leaf. */
    hStore = X509CertStoreOpen(CMPID_RorIredOZE, &r);
    if (RTS_HANDLE_IS_BAD(hStore))
        return r != ERR_OK ? r : ERR_FAILED;
    for (i = 0; pChain != NULL && i < sk_X509_num(pChain); i++) {
        X509 *pCert = sk_X509_value(pChain, i);
        RTS_HANDLE h;
        /* The untrusted list can contain the leaf itself, which is already parsed and is what gets
           verified. */
        if (X509_cmp(pCert, (X509 *)pLeaf) == 0)
            continue;
        h = Parse(pCert);
        /* A chain certificate that cannot be parsed is left out rather than ending the check; the
           verification decides with what remains. */
        if (!RTS_HANDLE_IS_BAD(h)) {
            (void)X509CertStoreAddCert(hStore, RTS_INVALID_HANDLE, h, RTS_TRUST_CHAIN);
            (void)X509CertClose(h);
        }
    }
    r = X509CertVerify_internal(hStore, *phCert);
    (void)X509CertStoreClose(hStore);
    /* Parsing may leave entries in OpenSSL's error queue for this thread, and a later
       SSL_get_error could take them for a failure of the connection. */
    ERR_clear_error();
    return r;
}

/* The quarantine's cap, as for refused verifications: a peer must not fill the disk. */
#define TLS_QUARANTINE_MAX 100

void RorIredOZETlsQuarantine(RTS_HANDLE hCert)
{
    RTS_HANDLE hStore = RorIredOZEGetCertStore();
    RTS_HANDLE h;
    RTS_RESULT r;
    int n = 0;
    if (RTS_HANDLE_IS_BAD(hCert))
        return;
    /* Compares at most 100 entries. With 99 others present the new certificate is added as the
       100th; with 100 it is dropped. */
    for (h = X509CertStoreGetFirstCert(hStore, RTS_INVALID_HANDLE, RTS_TRUST_QUARANTINE, &r);
         !RTS_HANDLE_IS_BAD(h) && n < TLS_QUARANTINE_MAX;) {
        RTS_HANDLE next;
        n++;
        if (X509CertCompare(h, hCert)) {
            (void)X509CertClose(h);
            return; /* already there */
        }
        /* The next entry is looked up from the current one, so h may be closed only afterwards. */
        next = X509CertStoreGetNextCert(hStore, RTS_INVALID_HANDLE, h, &r);
        (void)X509CertClose(h);
        h = next;
    }
    /* A handle still open here means the walk stopped at the cap with more entries to come. */
    if (!RTS_HANDLE_IS_BAD(h)) {
        (void)X509CertClose(h);
        return;
    }
    if (n < TLS_QUARANTINE_MAX)
        (void)X509CertStoreAddCert(hStore, RTS_INVALID_HANDLE, hCert, RTS_TRUST_QUARANTINE);
}

void RorIredOZETlsCloseCert(RTS_HANDLE hCert)
{
    if (!RTS_HANDLE_IS_BAD(hCert))
        (void)X509CertClose(hCert);
}

RTS_RESULT TlsContextCreateDHParametersAsync(RTS_I32 i32Length, void *pCallbackParam,
                                            void (*pfCallback)(struct tagX509AsyncResult *pResult))
{
    RTS_RESULT r;
    X509AsyncStruct *job = (X509AsyncStruct *)SysMemAllocData("RorIredOZE", sizeof *job, &r);
    if (job == NULL)
        return ERR_NOMEMORY;
    /* Clearing the record first gives every field not set below a defined zero value. */
    memset(job, 0, sizeof *job);
    job->asyncFunction = 0;
    job->asyncParam.dhParams.nLen = i32Length;
    job->pfCallback = pfCallback;
    job->Result.ui32Operation = 0;
    job->Result.pCallbackParam = pCallbackParam;
    /* The job lives on the heap because it outlasts this call. Once queued it no longer belongs to
       this function, which frees it only when queuing fails. */
    r = X509AddAsyncJob(job);
    if (r != ERR_OK)
        (void)SysMemFreeData("RorIredOZE", job); /* never queued */
    return r;
}
