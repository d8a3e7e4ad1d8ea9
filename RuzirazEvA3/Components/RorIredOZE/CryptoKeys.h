/* CryptoKeys.h: the key table behind keyType-1 keys (asymmetric keys live in OpenSSL objects the
 * rest of the system never sees; it holds 32-bit random handles), RSA key generation and the
 * RSA padding set-up of the algorithm table. For the certificate and TLS code of this component. */
#ifndef CRYPTOKEYS_H
#define CRYPTOKEYS_H

#include "CMUtils.h"
#include "RorIredOZE.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct evp_pkey_st EVP_PKEY;
typedef struct evp_pkey_ctx_st EVP_PKEY_CTX;

typedef enum
{
    EvpKeyType_Unknown = 0,
    EvpKeyType_AsymmetricKeyPair = 1, /* private and public key */
    EvpKeyType_PublicKey = 2
} EvpKeyType;

#define RORIREDOZE_KEY_EXPORTABLE 0x1u

typedef struct tagEVP_PKEY_PoolEntry
{
    CMUtlHashEntry hashEntry;
    RTS_UI32 hHandle; /* the 4-byte hash key */
    EVP_PKEY *pKey;   /* one reference of the entry's own */
    EvpKeyType type;
    RTS_UI32 flags;
} EVP_PKEY_PoolEntry;

/* Files pKey under a new handle (taking a reference of its own; the caller keeps and releases
   its own): *pRtsKey becomes keyType 1 with the handle. 2 null arguments, 1 no entry. */
RTS_RESULT RorIredOZEStoreAsymmetricKey(EVP_PKEY *pKey, EvpKeyType type, RTS_UI32 ui32KeyFlags, RtsCryptoKey *pRtsKey);
/* Null for a null pointer, another keyType or a handle not in the table. */
EVP_PKEY_PoolEntry *RorIredOZEGetAsymmetricKeyEntry(const RtsCryptoKey *pKey);
/* Borrowed: valid until the key is released. */
EVP_PKEY *RorIredOZEGetAsymmetricKey(const RtsCryptoKey *pKey, RTS_BOOL *pExportable);
/* 20 for a handle not in the table. */
RTS_RESULT RorIredOZEFreeRemoveAsymmetricKey(const RtsCryptoKey *pKey);

/* Size 0 is 2048 bits; below 2048: 54. */
RTS_RESULT RorIredOZERSAGenerateKeyPair(RTS_UI32 ui32KeySize, EVP_PKEY **ppPrivateKey);
/* The padding of the algorithm's row on an encryption, decryption, signing or verification
   context; *pPadSize (when given) gets the bytes the padding takes from each block. Answers the
   padding control's result (1 success); 0 for rows without padding. */
int RorIredOZERSASetPadding(EVP_PKEY_CTX *pCtx, RTS_HANDLE hAlgo, RTS_UI32 *pPadSize);

/* 1 when the destination can't hold 2 digits per byte and the terminator. */
RTS_RESULT ByteArray2Text(const RTS_UI8 *pData, RTS_UI32 dataSize, char *pDestination, RTS_UI32 destinationSize);

/* The key table's and key folders' part of the component's hooks. */
RTS_RESULT CryptoHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);

#ifdef __cplusplus
}
#endif

#endif /* CRYPTOKEYS_H */
