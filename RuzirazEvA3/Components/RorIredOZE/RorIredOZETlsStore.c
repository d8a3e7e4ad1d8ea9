/* RorIredOZETlsStore.c: what store-based TLS contexts take from the certificate store: the
 * own certificate with its private key, and the verification of a peer's certificate.
 *
 * Until the store answers for them, a peer is verified against the context's own trust list
 * and no own certificate can be used. */
#include "RorIredOZE.h"
#include "RorIredOZETls.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

RTS_RESULT RorIredOZETlsCertAndKey(RTS_HANDLE hCert, void *ppCert, void *ppKey)
{
    (void)hCert;
    (void)ppCert;
    (void)ppKey;
    LogAdd(NULL, CMPID_RorIredOZE, LOG_ERROR, ERR_NOTIMPLEMENTED, 0,
           "TlsCreateContext2: Private key for certificate %s not available.", "");
    return ERR_NOTIMPLEMENTED;
}

RTS_RESULT RorIredOZETlsVerifyPeer(void *pStoreCtx, void *pLeaf, RTS_HANDLE *phCert)
{
    X509_STORE_CTX *ctx = (X509_STORE_CTX *)pStoreCtx;
    RTS_RESULT r = ERR_OK;
    (void)pLeaf;
    *phCert = RTS_INVALID_HANDLE;
    if (X509_verify_cert(ctx) != 1)
        RorIredOZEMatchVerifyErrors(X509_STORE_CTX_get_error(ctx), &r);
    if (r == ERR_OK && X509_STORE_CTX_get_error(ctx) != X509_V_OK)
        RorIredOZEMatchVerifyErrors(X509_STORE_CTX_get_error(ctx), &r);
    ERR_clear_error();
    return r;
}

void RorIredOZETlsQuarantine(RTS_HANDLE hCert)
{
    (void)hCert;
}

void RorIredOZETlsCloseCert(RTS_HANDLE hCert)
{
    (void)hCert;
}
