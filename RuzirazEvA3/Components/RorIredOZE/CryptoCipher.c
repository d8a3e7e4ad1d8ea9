/* CryptoCipher.c: symmetric encryption and decryption with key bytes, an IV and padding on or
 * off. An output without a buffer is a size query. On failure the output (unless it is the input)
 * is wiped over its capacity and its length set to 0. */
#include "RorIredOZE.h"

#include <openssl/evp.h>

#include <string.h>

/* The table entry's cipher; only valid after the handle check. */
const EVP_CIPHER *RorIredOZEGetCipher(RTS_HANDLE hAlgo);

/* Run stores a length after its update step, before the final step can fail, so the length must be
   reset here even when the bytes stay because input and output share a buffer. */
static void Fail(const RtsByteString *pIn, RtsByteString *pOut)
{
    if (pOut->pByData != NULL && pOut->pByData != pIn->pByData && pOut->ui32MaxLen > 0)
        memset(pOut->pByData, 0, pOut->ui32MaxLen);
    pOut->ui32Len = 0;
}

static RTS_RESULT CheckKeyAndIv(const EVP_CIPHER *c, const RtsCryptoKey *pKey, const RtsByteString *pIv)
{
    /* EVP receives the key and IV as bare pointers without a length, so a short buffer would be
       read past its end. Both lengths must match exactly; a cipher without an IV takes a record of
       length 0, whose buffer may then be null. */
    if (pKey->keyType != 0 || pKey->key.byteString.ui32Len != (RTS_UI32)EVP_CIPHER_key_length(c) ||
        (pKey->key.byteString.ui32Len > 0 && pKey->key.byteString.pByData == NULL))
        return ERR_PARAMETER;
    if (pIv->ui32Len != (RTS_UI32)EVP_CIPHER_iv_length(c) || (pIv->pByData == NULL && pIv->ui32Len > 0))
        return ERR_PARAMETER;
    return ERR_OK;
}

/* Runs init, padding, update and final into pOut; 0 or 1. */
static RTS_RESULT Run(int enc, EVP_CIPHER_CTX *ctx, const EVP_CIPHER *c, const RtsCryptoKey *pKey,
                      const RtsByteString *pIv, RTS_BOOL bPadding, const RtsByteString *pIn, RtsByteString *pOut)
{
    int n = 0, m = 0;
    /* Padding is set after the init, because EVP_CipherInit with a cipher resets the context and
       would drop an earlier setting. */
    if (EVP_CipherInit(ctx, c, pKey->key.byteString.pByData, pIv->pByData, enc) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx, bPadding ? 1 : 0) != 1)
        return ERR_FAILED;
    /* Empty input skips the update and leaves n at 0, so the final step writes at the start of the
       buffer. */
    if (pIn->ui32Len > 0 && EVP_CipherUpdate(ctx, pOut->pByData, &n, pIn->pByData, (int)pIn->ui32Len) != 1)
        return ERR_FAILED;
    pOut->ui32Len = (RTS_UI32)n;
    /* When encrypting without padding, this fails if the input was not a whole number of blocks.
       When decrypting with padding, it checks and strips the padding, so m can be less than a
       block. */
    if (EVP_CipherFinal(ctx, pOut->pByData + n, &m) != 1)
        return ERR_FAILED;
    pOut->ui32Len += (RTS_UI32)m;
    return ERR_OK;
}

RTS_RESULT CryptoSymmetricEncrypt(RTS_HANDLE hAlgo, RtsByteString *pPlainText, RtsCryptoKey key,
                                  RtsByteString *pInitVector, RTS_BOOL bEnablePadding, RtsByteString *pCipherText)
{
    EVP_CIPHER_CTX *ctx;
    const EVP_CIPHER *c;
    RTS_RESULT r;
    RTS_UI64 need;
    RTS_UI32 blk;
    if (RorIredOZECheckIfValidState("CryptoSymmetricEncrypt", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hAlgo == RTS_INVALID_HANDLE || pPlainText == NULL || pInitVector == NULL || pCipherText == NULL)
        return ERR_PARAMETER;
    if (pPlainText->ui32Len > 0 && pPlainText->pByData == NULL)
        return ERR_PARAMETER;
    /* The context is allocated before the handle is checked, so every return below this point has
       to free it, the size query included. */
    ctx = EVP_CIPHER_CTX_new();
    if (ctx == NULL)
        return ERR_NOMEMORY;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_SYMMETRIC);
    c = r == ERR_OK ? RorIredOZEGetCipher(hAlgo) : NULL;
    if (r == ERR_OK && c == NULL)
        r = ERR_FAILED;
    if (r == ERR_OK)
        r = CheckKeyAndIv(c, &key, pInitVector);
    if (r == ERR_OK) {
        blk = (RTS_UI32)EVP_CIPHER_block_size(c);
        need = pPlainText->ui32Len;
        if (blk > 1) {
            /* With 16-byte blocks, 20 bytes round up to (20 + 15) / 16 * 16 = 32. Padding always
               adds at least one byte, so 32 bytes with padding need 48, and empty input needs 16.
               Stream ciphers have block size 1 and keep the input length. */
            need = (need + blk - 1) / blk * blk;
            if (bEnablePadding && pPlainText->ui32Len % blk == 0)
                need += blk;
        }
        /* EVP counts lengths in int, so a larger result could not be reported. */
        if (need > 0x7FFFFFFFu)
            r = ERR_PARAMETER;
        else if (pCipherText->pByData == NULL) {
            /* The query is answered only after key and IV have passed their checks, so a wrong key
               length gives an error and not a size. */
            pCipherText->ui32Len = (RTS_UI32)need;
            EVP_CIPHER_CTX_free(ctx);
            return ERR_OK;
        } else if (pCipherText->ui32MaxLen < need)
            r = ERR_FAILED;
        else
            r = Run(1, ctx, c, &key, pInitVector, bEnablePadding, pPlainText, pCipherText);
    }
    if (r != ERR_OK)
        Fail(pPlainText, pCipherText);
    EVP_CIPHER_CTX_free(ctx);
    return r;
}

RTS_RESULT CryptoSymmetricDecrypt(RTS_HANDLE hAlgo, RtsByteString *pCipherText, RtsCryptoKey key,
                                  RtsByteString *pInitVector, RTS_BOOL bEnablePadding, RtsByteString *pPlainText)
{
    EVP_CIPHER_CTX *ctx;
    const EVP_CIPHER *c;
    RTS_RESULT r;
    RTS_UI32 blk;
    if (RorIredOZECheckIfValidState("CryptoSymmetricDecrypt", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hAlgo == RTS_INVALID_HANDLE || pPlainText == NULL || pInitVector == NULL || pCipherText == NULL)
        return ERR_PARAMETER;
    if ((pCipherText->ui32Len > 0 && pCipherText->pByData == NULL) || pCipherText->ui32Len > 0x7FFFFFFFu)
        return ERR_PARAMETER;
    ctx = EVP_CIPHER_CTX_new();
    if (ctx == NULL)
        return ERR_PARAMETER;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_SYMMETRIC);
    c = r == ERR_OK ? RorIredOZEGetCipher(hAlgo) : NULL;
    if (r == ERR_OK && c == NULL)
        r = ERR_FAILED;
    if (r == ERR_OK && (key.keyType != 0 || key.key.byteString.ui32Len != (RTS_UI32)EVP_CIPHER_key_length(c)))
        r = ERR_PARAMETER;
    if (r == ERR_OK) {
        blk = (RTS_UI32)EVP_CIPHER_block_size(c);
        if (blk > 1 && pCipherText->ui32Len % blk != 0)
            r = ERR_PARAMETER;
    }
    /* This query comes before the IV check: the IV record must exist but may still be empty. The
       answer is an upper bound, since removing padding shortens the result. */
    if (r == ERR_OK && pPlainText->pByData == NULL) {
        pPlainText->ui32Len = pCipherText->ui32Len;
        EVP_CIPHER_CTX_free(ctx);
        return ERR_OK;
    }
    if (r == ERR_OK)
        r = CheckKeyAndIv(c, &key, pInitVector);
    /* The whole ciphertext length is required even if the plaintext will be shorter, because
       padding is only known once the last block is decrypted. */
    if (r == ERR_OK && pPlainText->ui32MaxLen < pCipherText->ui32Len)
        r = ERR_FAILED;
    if (r == ERR_OK)
        r = Run(0, ctx, c, &key, pInitVector, bEnablePadding, pCipherText, pPlainText);
    if (r != ERR_OK)
        Fail(pCipherText, pPlainText);
    EVP_CIPHER_CTX_free(ctx);
    return r;
}
