/* CryptoSign.c: RSA signatures with the padding of the algorithm's row (PKCS #1 v1.5, or PSS with
 * a salt as long as the digest). The signature buffer is zeroed on failure. */
#include "CryptoKeys.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <string.h>

/* Signs and verifies with OpenSSL's digest-sign calls, using a key borrowed from the key table.
   Both functions take the same path: component state, arguments, a digest context, the algorithm
   handle, the key, then init, padding and data. From the context on, r carries the first error and
   each later step runs only while it is ERR_OK, so a single exit frees the context. */
const EVP_MD *RorIredOZEGetDigest(RTS_HANDLE hAlgo);

static int NoData(const RtsByteString *p)
{
    return p == NULL || p->pByData == NULL || p->ui32Len == 0;
}

RTS_RESULT CryptoSignatureGenerate(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey privateKey,
                                   RtsByteString *pSignature)
{
    EVP_MD_CTX *ctx;
    EVP_PKEY_CTX *pctx = NULL;
    EVP_PKEY *pKey;
    size_t len = 0;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoSignatureGenerate", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (NoData(pData) || pSignature == NULL)
        return ERR_PARAMETER;
    ctx = EVP_MD_CTX_new();
    if (ctx == NULL)
        return ERR_NOMEMORY;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_SIGNATURE);
    /* Borrowed from the key table, so it is not released here. */
    pKey = r == ERR_OK ? RorIredOZEGetAsymmetricKey(&privateKey, NULL) : NULL;
    if (r == ERR_OK && pKey == NULL)
        r = ERR_FAILED;
    /* The order matters: init creates pctx, which the padding call needs and which ctx owns, so it
       is not freed separately. A row without padding answers 0 and ends as ERR_FAILED. The final
       call with a null buffer only reports the size needed and leaves the context ready to sign. */
    if (r == ERR_OK &&
        (EVP_DigestSignInit(ctx, &pctx, RorIredOZEGetDigest(hAlgo), NULL, pKey) != 1 ||
         RorIredOZERSASetPadding(pctx, hAlgo, NULL) != 1 ||
         EVP_DigestSignUpdate(ctx, pData->pByData, pData->ui32Len) != 1 || EVP_DigestSignFinal(ctx, NULL, &len) != 1))
        r = ERR_FAILED;
    /* For a 2048-bit key len is 256, so a buffer of 255 bytes is refused before anything is
       written. */
    if (r == ERR_OK && (pSignature->pByData == NULL || pSignature->ui32MaxLen < len))
        r = ERR_BUFFERSIZE;
    if (r == ERR_OK) {
        /* len is in and out: it goes in as the room in the buffer and comes back as the bytes
           written. */
        len = pSignature->ui32MaxLen;
        if (EVP_DigestSignFinal(ctx, pSignature->pByData, &len) != 1)
            r = ERR_FAILED;
        else
            pSignature->ui32Len = (RTS_UI32)len;
    }
    /* Clears OpenSSL's error queue so that a later call on this thread doesn't pick up stale
       entries. */
    if (r != ERR_OK) {
        ERR_clear_error();
        if (pSignature->pByData != NULL)
            memset(pSignature->pByData, 0, pSignature->ui32MaxLen);
    }
    EVP_MD_CTX_free(ctx);
    return r;
}

RTS_RESULT CryptoSignatureVerify(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey publicKey,
                                 RtsByteString *pSignature)
{
    EVP_MD_CTX *ctx;
    EVP_PKEY_CTX *pctx = NULL;
    EVP_PKEY *pKey;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoSignatureVerify", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (NoData(pData) || pSignature == NULL)
        return ERR_PARAMETER;
    ctx = EVP_MD_CTX_new();
    if (ctx == NULL)
        return ERR_NOMEMORY;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_SIGNATURE);
    pKey = r == ERR_OK ? RorIredOZEGetAsymmetricKey(&publicKey, NULL) : NULL;
    if (r == ERR_OK && pKey == NULL)
        r = ERR_FAILED;
    /* A signature of the wrong length is refused before any RSA work. */
    if (r == ERR_OK && (pSignature->pByData == NULL || pSignature->ui32Len != (RTS_UI32)EVP_PKEY_get_size(pKey)))
        r = ERR_SIGNATURE_MISMATCH;
    if (r == ERR_OK &&
        (EVP_DigestVerifyInit(ctx, &pctx, RorIredOZEGetDigest(hAlgo), NULL, pKey) != 1 ||
         RorIredOZERSASetPadding(pctx, hAlgo, NULL) != 1 ||
         EVP_DigestVerifyUpdate(ctx, pData->pByData, pData->ui32Len) != 1))
        r = ERR_FAILED;
    /* Any answer but 1 counts as a mismatch, both 0 for a wrong signature and the negative values
       for other errors. */
    if (r == ERR_OK && EVP_DigestVerifyFinal(ctx, pSignature->pByData, pSignature->ui32Len) != 1)
        r = ERR_SIGNATURE_MISMATCH;
    /* Runs on success and failure alike, since a failed verification leaves entries in the error
       queue. */
    ERR_clear_error();
    EVP_MD_CTX_free(ctx);
    return r;
}
