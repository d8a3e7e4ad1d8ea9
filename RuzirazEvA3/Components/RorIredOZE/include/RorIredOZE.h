/* RorIredOZE.h: the cryptography component: its state (only ever rising; the error state is
 * never left), the state check every crypto call makes first, the registration of the entropy
 * provider that seeds OpenSSL's generator, the maps from OpenSSL's I/O and certificate
 * verification codes to result codes, and random numbers into byte strings.
 *
 * OpenSSL is set up once per process and never cleaned up here: it cannot be initialised a
 * second time, and the runtime may start again after a shutdown. */
#ifndef RORIREDOZE_H
#define RORIREDOZE_H

#include "CmpFrame.h"
#include "CryptoByteString.h"
#include "SysCrypto.h"

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    RORIREDOZE_STATE_CREATED = 1,
    RORIREDOZE_STATE_INITIALIZED = 2,
    RORIREDOZE_STATE_RUNNING = 4,
    RORIREDOZE_STATE_SHUTDOWN = 16,
    RORIREDOZE_STATE_ERROR = 128
};

/* TLS and verification results. */
enum
{
    ERR_TLS_CLOSED = 1552,
    ERR_TLS_CONNECT = 1553,
    ERR_TLS_SYSCALL = 1554,
    ERR_TLS_WANT_READ = 1555,
    ERR_TLS_WANT_WRITE = 1556,
    ERR_X509_VERIFY_BASE = 1791,
    ERR_X509_APPLICATION = 1845,
    ERR_X509_UNKNOWN = 1847
};

void RorIredOZESetState(RTS_I32 lState);
RTS_I32 RorIredOZEGetState(void);
/* 0 when the state has a bit in the mask and is not the error state; otherwise logged with the
   caller's name and 1. */
RTS_RESULT RorIredOZECheckIfValidState(const char *pszFunction, RTS_I32 lMask);

/* The seed check asks this function whether the generator is seeded (OpenSSL's by default; null
   restores it). */
typedef int (*PF_RORIREDOZE_RAND_STATUS)(void);
void RorIredOZESetRandStatus(PF_RORIREDOZE_RAND_STATUS pfStatus);
RTS_RESULT RorIredOZEInitRand(void);
RTS_HANDLE GetCryptoBackend(void);
/* The component's log filter (taken at CH_PRE_INIT2) for the adapters and the certificate store. */
struct tagLogFilter;
void OpenSSLGetLogFilter(struct tagLogFilter *pFilter);

/* The map behind RorIredOZEMatchIoErrors: an SSL_get_error code and the connection's
   verification result. A library error with an ok verification is still a failure (1). */
RTS_RESULT RorIredOZEMapIoError(int sslError, long verifyResult);
/* pSsl is an OpenSSL connection (SSL *). */
void RorIredOZEMatchIoErrors(void *pSsl, int ret, RTS_RESULT *pResult);
void RorIredOZEMatchVerifyErrors(long verifyCode, RTS_RESULT *pResult);

/* Running only: 2 no buffer, capacity 0, count 0 or above the capacity; 1 no random bytes. */
RTS_RESULT CryptoGenerateRandomNumber(RTS_UI32 ui32NumOfRandomBytes, RtsByteString *pRandom);

/* Byte strings: over the caller's buffer (full, or empty when bEmptyBuffer), or owning a new one
   (empty, size above 0). 2 for other combinations or a null record; 17 no memory. */
RTS_RESULT CryptoRtsByteStringInit(RtsByteString *pByteString);
RTS_RESULT CryptoRtsByteStringInit2(RtsByteString *pByteString, RTS_UI32 ui32BufferSize, RTS_UI8 *pBuffer);
RTS_RESULT CryptoRtsByteStringInit3(RtsByteString *pByteString, RTS_UI32 ui32BufferSize, RTS_UI8 *pBuffer,
                                    RTS_BOOL bEmptyBuffer);
RTS_RESULT CryptoRtsByteStringExit(RtsByteString *pByteString);

/* Base64 without line breaks, running only. Encoding needs room for the terminating zero it
   writes (not counted); decoding counts only data bytes, not the padding. 2 null or empty input
   or no output buffer; 15 output too small; 54 text that is not Base64 (length 0). */
RTS_RESULT CryptoBase64Encode(RtsByteString *pInput, RtsByteString *pBase64Output);
RTS_RESULT CryptoBase64Decode(RtsByteString *pBase64Input, RtsByteString *pOutput);

/* ---- the algorithm table: handles are the addresses of its 27 entries ---- */
#define RORIREDOZE_NUM_ALGOS 27
enum
{
    RTS_CRYPTO_SYMMETRIC = 0x1000,
    RTS_CRYPTO_ASYMMETRIC = 0x2000,
    RTS_CRYPTO_HASH = 0x3000,
    RTS_CRYPTO_HMAC = 0x4000,
    RTS_CRYPTO_SIGNATURE = 0x5000,
    RTS_CRYPTO_KDF = 0x6000
};

typedef struct tagRtsCryptoInfo
{
    RTS_UI32 ui32CryptoType;
    RTS_UI32 ui32CryptoId;
    const char *pszCryptoName;
    union {
        struct
        {
            RTS_UI32 ui32KeyLen;
            RTS_UI32 ui32BlockSize;
            RTS_UI32 ui32InitVLen;
        } symmetric;
        struct
        {
            RTS_UI32 ui32DigestLen;
        } digest;
        struct
        {
            RTS_UI32 ui32DigestLen;
        } HMAC;
    } info;
} RtsCryptoInfo;

typedef union tagRtsCryptoKeyStorage {
    RtsByteString byteString; /* keyType 0 */
    RTS_UINTPTR hCert;        /* keyType 1: the key table's handle */
} RtsCryptoKeyStorage;

typedef struct tagRtsCryptoKey
{
    RTS_I32 keyType;
    RtsCryptoKeyStorage key;
} RtsCryptoKey;

typedef struct tagRtsScryptParameter
{
    RTS_UI32 iterations;
    RTS_UI32 blockSize;
    RTS_UI32 parallelismFactor;
} RtsScryptParameter;

typedef union tagRtsKdfParameter {
    RtsScryptParameter scrypt;
} RtsKdfParameter;

void RorIredOZELoadCryptoAlgorithms(void);
/* 0 for the address of a table entry (of this type unless 0), else 20. */
RTS_RESULT RorIredOZECheckAlgoHandle(RTS_HANDLE hAlgo, RTS_UI32 ui32CryptoType);
/* Running only. Unknown id: the invalid handle and 24. */
RTS_HANDLE CryptoGetAlgorithmById(RTS_UI32 ui32CryptoID, RTS_RESULT *pResult);
RtsCryptoInfo *CryptoGetAlgorithmInfo(RTS_HANDLE hCrypto, RTS_RESULT *pResult);
/* Walks the entries of one type in table order: none (more) gives the invalid handle with 1
   (first) or 20 (next; also for a handle of another type). */
RTS_HANDLE CryptoGetFirstAlgorithm(RTS_UI32 ui32CryptoType, char *pszName, RTS_I32 i32MaxNameLen,
                                   RTS_UI32 *pui32CryptoID, RTS_RESULT *pResult);
RTS_HANDLE CryptoGetNextAlgorithm(RTS_HANDLE hCrypto, RTS_UI32 ui32CryptoType, char *pszName, RTS_I32 i32MaxNameLen,
                                  RTS_UI32 *pui32CryptoID, RTS_RESULT *pResult);
/* keyType 0 (bytes, not copied) or 1 (handle); 2 otherwise. Exit frees only owned bytes. */
RTS_RESULT CryptoKeyInit(RtsCryptoKey *pKey, RtsCryptoKeyStorage key, RTS_I32 keyType);
RTS_RESULT CryptoKeyExit(RtsCryptoKey *pKey);

/* Digests, HMAC and key derivation, running only: 2 parameters, 15/2 output too small, 17 no
   context, 20 wrong algorithm, 30 HMAC mismatch, 1 library failure. Outputs are zeroed on failure. */
RTS_RESULT CryptoGenerateHash(RTS_HANDLE hAlgo, RtsByteString *pData, RtsByteString *pHash);
RTS_RESULT CryptoHMACSign(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey key, RtsByteString *pSignature);
RTS_RESULT CryptoHMACVerify(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey key, RtsByteString *pSignature);
/* Derives as many bytes as the empty pDerivedKey holds. */
RTS_RESULT CryptoDeriveKey(RTS_HANDLE hAlgo, RtsByteString *pKey, RtsByteString *pSalt,
                           RtsKdfParameter *pSpecificParameters, RtsByteString *pDerivedKey);

/* Symmetric ciphers of the table with a keyType-0 key of the cipher's length and an IV of its
   length (running only): 2 parameters, 20 wrong algorithm, 1 output too small or library failure
   (a wrong padding too). An output without a buffer gets the needed length. */
RTS_RESULT CryptoSymmetricEncrypt(RTS_HANDLE hAlgo, RtsByteString *pPlainText, RtsCryptoKey key,
                                  RtsByteString *pInitVector, RTS_BOOL bEnablePadding, RtsByteString *pCipherText);
RTS_RESULT CryptoSymmetricDecrypt(RTS_HANDLE hAlgo, RtsByteString *pCipherText, RtsCryptoKey key,
                                  RtsByteString *pInitVector, RTS_BOOL bEnablePadding, RtsByteString *pPlainText);

/* ---- asymmetric keys (keyType 1: a handle of the key table), RSA encryption and signatures,
   running only ---- */
/* A new RSA key pair (0 bits: 2048; fewer than 2048: 54) for an asymmetric or signature row. */
RTS_RESULT CryptoGenerateAsymmetricKeyPair(RTS_HANDLE hAlgo, RTS_UI32 ui32KeyLen, RtsCryptoKey *pKeyPair,
                                           RTS_BOOL bPrivateKeyExportable);
/* PEM (bBase64) or DER appended to the empty pData; without a buffer only the length needed.
   24 for the private key of a key not marked exportable. */
RTS_RESULT CryptoExportAsymmetricKey(RtsCryptoKey key, RTS_BOOL bBase64, RTS_BOOL bPrivateKey, RtsByteString *pData);
/* An imported private key is exportable. */
RTS_RESULT CryptoImportAsymmetricKey(RtsByteString data, RTS_BOOL bBase64, RTS_BOOL bPrivateKey, RtsCryptoKey *pKey);
/* Files the private key (owner-only) under the SHA-1 of its public key, returned in the empty
   pKeyIdentifier (capacity 20 or more; cleared on failure). */
RTS_RESULT CryptoStorePrivateKey(RtsCryptoKey key, RtsByteString *pKeyIdentifier);
RTS_RESULT CryptoLoadPrivateKey(RtsByteString keyIdentifier, RtsCryptoKey *pKey);
/* 16 when no such file. */
RTS_RESULT CryptoDeletePrivateKey(RtsByteString keyIdentifier);
RTS_UI32 CryptoGetAsymmetricKeyLength(RtsCryptoKey asymmetricKey, RTS_RESULT *pResult);
/* In blocks of the modulus length; an output without a buffer gets the needed length. 15 output
   too small, 1 library failure; the output is wiped on failure. */
RTS_RESULT CryptoAsymmetricEncrypt(RTS_HANDLE hAlgo, RtsByteString *pPlainText, RtsCryptoKey publicKey,
                                   RtsByteString *pCipherText);
RTS_RESULT CryptoAsymmetricDecrypt(RTS_HANDLE hAlgo, RtsByteString *pCipherText, RtsCryptoKey privateKey,
                                   RtsByteString *pPlainText);
/* 15 signature buffer too small; 30 verification failed (also a signature of the wrong length). */
RTS_RESULT CryptoSignatureGenerate(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey privateKey,
                                   RtsByteString *pSignature);
RTS_RESULT CryptoSignatureVerify(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey publicKey,
                                 RtsByteString *pSignature);

#ifdef __cplusplus
}
#endif

#define RorIredOZE_ITF(X)                                                                                    \
    X(CryptoRegisterProvider) X(CryptoSignatureVerify) X(CryptoSignatureGenerate)                          \
    X(CryptoAsymmetricDecrypt) X(CryptoAsymmetricEncrypt) X(CryptoGetAsymmetricKeyLength)                  \
    X(CryptoDeletePrivateKey) X(CryptoLoadPrivateKey) X(CryptoStorePrivateKey) X(CryptoImportAsymmetricKey)\
    X(CryptoExportAsymmetricKey) X(CryptoGenerateAsymmetricKeyPair) X(CryptoSymmetricDecrypt) X(CryptoSymmetricEncrypt) X(CryptoDeriveKey)       \
    X(CryptoHMACVerify) X(CryptoHMACSign) X(CryptoGenerateHash)  \
    X(CryptoKeyExit) X(CryptoKeyInit) X(CryptoGetNextAlgorithm) X(CryptoGetFirstAlgorithm)                   \
    X(CryptoGetAlgorithmInfo) X(CryptoGetAlgorithmById) X(CryptoBase64Decode) X(CryptoBase64Encode) X(CryptoGenerateRandomNumber)      \
    X(CryptoRtsByteStringExit) X(CryptoRtsByteStringInit3) X(CryptoRtsByteStringInit2) X(CryptoRtsByteStringInit) \
    RorIredOZE_TLS_ITF(X) RorIredOZE_CERT_ITF(X)

/* The twins for IEC code: RorIredOZETwins.h. */
RTS_DECLARE_COMPONENT(RorIredOZE)

#endif /* RORIREDOZE_H */
