/* CryptoBytes.c: byte strings (borrowed or owned buffers) and Base64 without line breaks. */
#include "CryptoKeys.h"

#include "SysMem.h"

#include <openssl/evp.h>

#include <string.h>

/* Prepares and releases byte-string records, converts them to and from Base64, and wraps either a
   byte string or a key-table handle in an RtsCryptoKey. Ownership travels in xDynamic: allocation
   here sets it, and release frees a buffer only when it is set. Both Base64 conversions work only
   in the running state and write into a buffer the caller supplies, with its capacity in
   ui32MaxLen. */
#define CRYPTO_OWNER "RorIredOZE"

RTS_RESULT CryptoRtsByteStringInit(RtsByteString *pByteString)
{
    if (pByteString == NULL)
        return ERR_PARAMETER;
    memset(pByteString, 0, sizeof *pByteString);
    return ERR_OK;
}

/* With a buffer, the record borrows it and counts it as full or empty by bEmptyBuffer. Without one
   it allocates, which needs a nonzero size and bEmptyBuffer set. Whatever the record held is
   overwritten, not freed, so an owning record must go through CryptoRtsByteStringExit first. */
RTS_RESULT CryptoRtsByteStringInit3(RtsByteString *pByteString, RTS_UI32 ui32BufferSize, RTS_UI8 *pBuffer,
                                    RTS_BOOL bEmptyBuffer)
{
    RTS_RESULT r = ERR_OK;
    void *p;
    if (pByteString == NULL)
        return ERR_PARAMETER;
    memset(pByteString, 0, sizeof *pByteString);
    if (pBuffer != NULL) {
        pByteString->pByData = pBuffer;
        pByteString->ui32MaxLen = ui32BufferSize;
        pByteString->ui32Len = bEmptyBuffer ? 0 : ui32BufferSize;
        return ERR_OK;
    }
    if (!bEmptyBuffer || ui32BufferSize == 0)
        return ERR_PARAMETER;
    p = SysMemAllocData(CRYPTO_OWNER, ui32BufferSize, &r);
    if (p == NULL)
        return ERR_NOMEMORY;
    pByteString->pByData = (RTS_UI8 *)p;
    pByteString->ui32MaxLen = ui32BufferSize;
    pByteString->xDynamic = 1;
    return ERR_OK;
}

RTS_RESULT CryptoRtsByteStringInit2(RtsByteString *pByteString, RTS_UI32 ui32BufferSize, RTS_UI8 *pBuffer)
{
    return CryptoRtsByteStringInit3(pByteString, ui32BufferSize, pBuffer, 1);
}

RTS_RESULT CryptoRtsByteStringExit(RtsByteString *pByteString)
{
    if (pByteString == NULL)
        return ERR_PARAMETER;
    if (pByteString->xDynamic && pByteString->pByData != NULL)
        (void)SysMemFreeData(CRYPTO_OWNER, pByteString->pByData);
    /* This also clears xDynamic, so a second call frees nothing. */
    memset(pByteString, 0, sizeof *pByteString);
    return ERR_OK;
}

static int Unfit(const RtsByteString *pIn, const RtsByteString *pOut)
{
    return pIn == NULL || pOut == NULL || pIn->pByData == NULL || pIn->ui32Len == 0 || pOut->pByData == NULL ||
           pIn->ui32Len > pIn->ui32MaxLen || pIn->ui32Len > (RTS_UI32)0x5FFFFFFF;
}

RTS_RESULT CryptoBase64Encode(RtsByteString *pInput, RtsByteString *pBase64Output)
{
    RTS_UI64 need;
    int n;
    if (RorIredOZECheckIfValidState("CryptoBase64Encode", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (Unfit(pInput, pBase64Output))
        return ERR_PARAMETER;
    /* Five input bytes need 4 * ((5 + 2) / 3) + 1 = 9: eight characters, plus a zero that
       EVP_EncodeBlock writes but does not count in its result. */
    need = 4u * (((RTS_UI64)pInput->ui32Len + 2u) / 3u) + 1u; /* the terminating zero as well */
    if (pBase64Output->ui32MaxLen < need)
        return ERR_BUFFERSIZE;
    n = EVP_EncodeBlock(pBase64Output->pByData, pInput->pByData, (int)pInput->ui32Len);
    pBase64Output->ui32Len = (RTS_UI32)n;
    return ERR_OK;
}

RTS_RESULT CryptoBase64Decode(RtsByteString *pBase64Input, RtsByteString *pOutput)
{
    RTS_UI64 need;
    RTS_UI32 pad = 0;
    int n;
    if (RorIredOZECheckIfValidState("CryptoBase64Decode", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (Unfit(pBase64Input, pOutput))
        return ERR_PARAMETER;
    /* Room is needed for whole groups of three: "aGk=" asks for 3 bytes, the decoder returns 3,
       one "=" makes pad 1, and ui32Len ends as 2. */
    need = 3u * (((RTS_UI64)pBase64Input->ui32Len + 3u) / 4u);
    if (pOutput->ui32MaxLen < need)
        return ERR_BUFFERSIZE;
    n = EVP_DecodeBlock(pOutput->pByData, pBase64Input->pByData, (int)pBase64Input->ui32Len);
    if (n < 0) {
        pOutput->ui32Len = 0;
        return ERR_INVALID_INPUT;
    }
    /* The decoder counts each "=" as a zero byte; the data ends before them. */
    while (pad < 2 && pad < pBase64Input->ui32Len && pBase64Input->pByData[pBase64Input->ui32Len - 1 - pad] == '=')
        pad++;
    pOutput->ui32Len = (RTS_UI32)n >= pad ? (RTS_UI32)n - pad : 0;
    return ERR_OK;
}

RTS_RESULT CryptoKeyInit(RtsCryptoKey *pKey, RtsCryptoKeyStorage key, RTS_I32 keyType)
{
    if (pKey == NULL || (keyType != 0 && keyType != 1))
        return ERR_PARAMETER;
    pKey->keyType = keyType;
    /* Only the record is copied, so a byte string keeps pointing at the same buffer, and its
       xDynamic decides whether CryptoKeyExit frees that buffer. */
    pKey->key = key; /* key bytes stay the caller's */
    return ERR_OK;
}

RTS_RESULT CryptoKeyExit(RtsCryptoKey *pKey)
{
    if (pKey == NULL)
        return ERR_PARAMETER;
    if (pKey->keyType == 0)
        (void)CryptoRtsByteStringExit(&pKey->key.byteString);
    else if (pKey->keyType == 1)
        (void)RorIredOZEFreeRemoveAsymmetricKey(pKey); /* a handle not in the table is ignored */
    memset(pKey, 0, sizeof *pKey);
    return ERR_OK;
}
