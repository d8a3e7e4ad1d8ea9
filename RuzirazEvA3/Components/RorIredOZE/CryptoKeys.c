/* CryptoKeys.c: the key table (a pool of entries found through a hash table by random 32-bit
 * handles), RSA key generation and padding, export and import of keys in PEM or DER, private key
 * files named after their public key, and RSA encryption in modulus-sized blocks. */
#include "CryptoKeys.h"

#include "CmpMemPool.h"
#include "CryptoBio.h"
#include "SysDir.h"
#include "SysFile.h"

#include <openssl/evp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

/* Keeps asymmetric keys in a process-wide table and does RSA work on them through handles.
   Generation, import and loading from a file each produce an EVP_PKEY and pass it to
   RorIredOZEStoreAsymmetricKey, which gives the caller an RtsCryptoKey of keyType 1. Export,
   filing, encryption and decryption turn that handle back into the table entry, whose flags decide
   whether the private key may leave and which folder it is filed in. CH_INIT has to create the
   pool and the hash table first; without them storing fails, and CH_EXIT takes both down. */
#define KEY_OWNER "RorIredOZE"
#define KEY_BUCKETS 17
#define KEY_MIN_BITS 2048u
#define KEY_ID_LEN 20u
#define KEY_DIR "$.pki$/own/key/"
#define KEY_DIR_EXPORTABLE "$.pki$/own/key_exportable/"
/* Random draws before handle generation gives up (only when the generator keeps failing). */
#define KEY_HANDLE_DRAWS 64

/* The pool holds the entries and the hash table finds them, so a key is usable only while both
   exist. s_bKeyHash tells whether s_keyHash may be touched. */
static RTS_HANDLE s_hKeyPool = RTS_INVALID_HANDLE;
static CMUtlHashTable s_keyHash;
static CMUtlHashEntry *s_apKeyBuckets[KEY_BUCKETS];
static int s_bKeyHash;

/* ---- the key table ---- */

static EVP_PKEY_PoolEntry *FindEntry(RTS_UI32 hHandle)
{
    CMUtlHashEntry *e;
    if (!s_bKeyHash)
        return NULL;
    e = CMUtlHashSearch(&s_keyHash, &hHandle, sizeof hHandle, NULL);
    return e != NULL ? (EVP_PKEY_PoolEntry *)e->pData : NULL;
}

/* Puts the key into the table under a new random handle and writes that handle to pRtsKey. The
   table takes its own reference, so the caller keeps the one it came with and must still free it,
   whether the call succeeds or fails. */
RTS_RESULT RorIredOZEStoreAsymmetricKey(EVP_PKEY *pKey, EvpKeyType type, RTS_UI32 ui32KeyFlags, RtsCryptoKey *pRtsKey)
{
    EVP_PKEY_PoolEntry *pEntry;
    RTS_RESULT r = ERR_OK;
    int i;
    if (pKey == NULL || pRtsKey == NULL)
        return ERR_PARAMETER;
    /* From here on a failed call leaves a zeroed record: keyType 0 without bytes, which
       CryptoKeyExit accepts. */
    memset(pRtsKey, 0, sizeof *pRtsKey);
    if (RTS_HANDLE_IS_BAD(s_hKeyPool) || !s_bKeyHash)
        return ERR_FAILED;
    pEntry = (EVP_PKEY_PoolEntry *)MemPoolGetBlock2(s_hKeyPool, 1, KEY_OWNER, &r);
    if (pEntry == NULL)
        return ERR_FAILED;
    pEntry->pKey = pKey;
    pEntry->type = type;
    pEntry->flags = ui32KeyFlags;
    /* Complete before anyone can find it. */
    (void)EVP_PKEY_up_ref(pKey);
    (void)MemPoolAddUsedBlock(pEntry);
    /* A random handle, never the invalid one; the insertion refuses one already in use. */
    r = ERR_FAILED;
    /* Only a successful insertion ends the loop early. A failed draw, the value 0xFFFFFFFF and a
       handle already in use each cost one of the 64 tries, so a failing generator ends in
       ERR_FAILED and not in an endless loop. */
    for (i = 0; i < KEY_HANDLE_DRAWS && r != ERR_OK; i++) {
        RTS_UI32 h;
        if (RAND_bytes((unsigned char *)&h, sizeof h) != 1 || h == 0xFFFFFFFFu)
            continue;
        pEntry->hHandle = h;
        r = CMUtlHashInsert2(&s_keyHash, &pEntry->hashEntry, &pEntry->hHandle, sizeof pEntry->hHandle, 0, pEntry);
    }
    if (r != ERR_OK) {
        /* Gives back only the reference taken above. */
        EVP_PKEY_free(pKey);
        (void)MemPoolRemoveUsedBlock(pEntry);
        (void)MemPoolPutBlock(pEntry);
        return ERR_FAILED;
    }
    pRtsKey->keyType = 1;
    pRtsKey->key.hCert = pEntry->hHandle;
    return ERR_OK;
}

EVP_PKEY_PoolEntry *RorIredOZEGetAsymmetricKeyEntry(const RtsCryptoKey *pKey)
{
    /* The handle is checked before it is narrowed: 0x100000005 would otherwise be cut to 5 and
       could find another key's entry. */
    if (pKey == NULL || pKey->keyType != 1 || pKey->key.hCert > 0xFFFFFFFFu)
        return NULL;
    return FindEntry((RTS_UI32)pKey->key.hCert);
}

/* The returned key is borrowed: no reference is added, so callers must not free it, and it is good
   only as long as its entry stays in the table. pExportable is left untouched when the key is not
   found. */
EVP_PKEY *RorIredOZEGetAsymmetricKey(const RtsCryptoKey *pKey, RTS_BOOL *pExportable)
{
    EVP_PKEY_PoolEntry *pEntry = RorIredOZEGetAsymmetricKeyEntry(pKey);
    if (pEntry == NULL)
        return NULL;
    if (pExportable != NULL)
        *pExportable = (pEntry->flags & RORIREDOZE_KEY_EXPORTABLE) != 0;
    return pEntry->pKey;
}

RTS_RESULT RorIredOZEFreeRemoveAsymmetricKey(const RtsCryptoKey *pKey)
{
    EVP_PKEY_PoolEntry *pEntry = RorIredOZEGetAsymmetricKeyEntry(pKey);
    if (pEntry == NULL)
        return ERR_INVALID_HANDLE;
    /* Only the thread whose removal succeeds frees the entry. */
    if (CMUtlHashRemove2(&s_keyHash, &pEntry->hHandle, sizeof pEntry->hHandle) != ERR_OK)
        return ERR_INVALID_HANDLE;
    /* This drops the table's reference only; the EVP_PKEY lives on while someone else still holds
       one. */
    EVP_PKEY_free(pEntry->pKey);
    (void)MemPoolRemoveUsedBlock(pEntry);
    (void)MemPoolPutBlock(pEntry);
    return ERR_OK;
}

/* ---- generation and padding ---- */

RTS_RESULT RorIredOZERSAGenerateKeyPair(RTS_UI32 ui32KeySize, EVP_PKEY **ppPrivateKey)
{
    EVP_PKEY_CTX *ctx;
    EVP_PKEY *pKey = NULL;
    RTS_RESULT r = ERR_FAILED;
    if (ppPrivateKey == NULL)
        return ERR_PARAMETER;
    *ppPrivateKey = NULL;
    /* Zero selects the default of 2048 bits. Any other size below that is refused, not raised. */
    if (ui32KeySize == 0)
        ui32KeySize = KEY_MIN_BITS;
    if (ui32KeySize < KEY_MIN_BITS || ui32KeySize > 0x7FFFFFFFu)
        return ERR_INVALID_INPUT;
    ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, NULL);
    if (ctx != NULL && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, (int)ui32KeySize) > 0 &&
        EVP_PKEY_keygen(ctx, &pKey) == 1)
        r = ERR_OK;
    if (r != ERR_OK) {
        EVP_PKEY_free(pKey);
        pKey = NULL;
    }
    *ppPrivateKey = pKey;
    EVP_PKEY_CTX_free(ctx);
    return r;
}

/* Applies the padding that belongs to the algorithm's id and reports through pPadSize how many
   bytes of each block it uses up, which RsaContext subtracts from the modulus size. Returns 1 on
   success, as OpenSSL does; an id without a row gives 0. The init call for the operation must come
   first, because OpenSSL refuses padding settings on a context without an operation. */
int RorIredOZERSASetPadding(EVP_PKEY_CTX *pCtx, RTS_HANDLE hAlgo, RTS_UI32 *pPadSize)
{
    RtsCryptoInfo *pInfo;
    const EVP_MD *md = NULL;
    int rc;
    if (RorIredOZECheckAlgoHandle(hAlgo, 0) != ERR_OK || pCtx == NULL)
        return 0;
    pInfo = (RtsCryptoInfo *)hAlgo;
    switch (pInfo->ui32CryptoId) {
    case 0x2001:
        rc = EVP_PKEY_CTX_set_rsa_padding(pCtx, RSA_NO_PADDING);
        if (pPadSize != NULL)
            *pPadSize = 0;
        return rc;
    /* OAEP costs two digests plus two bytes. With SHA-1, OpenSSL's default and the fallback of 20
       here, that is 2 * (20 + 1) = 42, so a 2048-bit key carries 256 - 42 = 214 bytes per block. */
    case 0x2002:
        rc = EVP_PKEY_CTX_set_rsa_padding(pCtx, RSA_PKCS1_OAEP_PADDING);
        if (pPadSize != NULL) {
            (void)EVP_PKEY_CTX_get_rsa_oaep_md(pCtx, &md);
            *pPadSize = 2u * ((RTS_UI32)(md != NULL ? EVP_MD_get_size(md) : 20) + 1u);
        }
        return rc;
    case 0x2003:
    case 0x5001:
    case 0x5002:
        rc = EVP_PKEY_CTX_set_rsa_padding(pCtx, RSA_PKCS1_PADDING);
        if (pPadSize != NULL)
            *pPadSize = 11;
        return rc;
    /* PSS is for signatures only, so pPadSize is not written here; a caller that reads it must
       preset it. The salt is made as long as the digest. */
    case 0x5005:
        rc = EVP_PKEY_CTX_set_rsa_padding(pCtx, RSA_PKCS1_PSS_PADDING);
        (void)EVP_PKEY_CTX_set_rsa_pss_saltlen(pCtx, RSA_PSS_SALTLEN_DIGEST);
        return rc;
    /* Here the digest is SHA-256, so the cost is 66 bytes and a 2048-bit key carries 190 per
       block. */
    case 0x2004:
        rc = EVP_PKEY_CTX_set_rsa_padding(pCtx, RSA_PKCS1_OAEP_PADDING);
        (void)EVP_PKEY_CTX_set_rsa_oaep_md(pCtx, EVP_sha256());
        if (pPadSize != NULL)
            *pPadSize = 2u * (32u + 1u);
        return rc;
    default:
        return 0;
    }
}

static int IsKeyAlgo(RTS_HANDLE hAlgo)
{
    return RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_ASYMMETRIC) == ERR_OK ||
           RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_SIGNATURE) == ERR_OK;
}

RTS_RESULT CryptoGenerateAsymmetricKeyPair(RTS_HANDLE hAlgo, RTS_UI32 ui32KeyLen, RtsCryptoKey *pKeyPair,
                                           RTS_BOOL bPrivateKeyExportable)
{
    EVP_PKEY *pKey = NULL;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoGenerateAsymmetricKeyPair", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pKeyPair == NULL)
        return ERR_PARAMETER;
    if (!IsKeyAlgo(hAlgo))
        return ERR_INVALID_HANDLE;
    r = RorIredOZERSAGenerateKeyPair(ui32KeyLen, &pKey);
    if (r != ERR_OK)
        return r;
    r = RorIredOZEStoreAsymmetricKey(pKey, EvpKeyType_AsymmetricKeyPair,
                                     bPrivateKeyExportable ? RORIREDOZE_KEY_EXPORTABLE : 0u, pKeyPair);
    /* The table holds its own reference by now, or the store failed; either way this one is
       finished with. */
    EVP_PKEY_free(pKey);
    return r;
}

/* ---- export and import ---- */

RTS_RESULT CryptoExportAsymmetricKey(RtsCryptoKey key, RTS_BOOL bBase64, RTS_BOOL bPrivateKey, RtsByteString *pData)
{
    EVP_PKEY_PoolEntry *pEntry;
    BIO *pBio;
    int ok;
    if (RorIredOZECheckIfValidState("CryptoExportAsymmetricKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pData == NULL)
        return ERR_PARAMETER;
    /* The entry, not the caller's record, supplies the type and flags, so changing the record
       cannot make a key exportable. */
    pEntry = RorIredOZEGetAsymmetricKeyEntry(&key);
    if (pEntry == NULL)
        return ERR_PARAMETER;
    /* A key not marked exportable never leaves. */
    if (bPrivateKey &&
        (pEntry->type != EvpKeyType_AsymmetricKeyPair || (pEntry->flags & RORIREDOZE_KEY_EXPORTABLE) == 0))
        return ERR_NOT_SUPPORTED;
    pBio = BIO_new_RtsByteString();
    if (pBio == NULL)
        return ERR_FAILED;
    BIO_RtsByteString_set(pBio, NULL, pData);
    /* No cipher is passed to the PEM writer and the DER form has none, so a private key is written
       unencrypted in both. */
    if (bPrivateKey)
        ok = bBase64 ? PEM_write_bio_PrivateKey(pBio, pEntry->pKey, NULL, NULL, 0, NULL, NULL) == 1
                     : i2d_PrivateKey_bio(pBio, pEntry->pKey) >= 1;
    else
        ok = bBase64 ? PEM_write_bio_PUBKEY(pBio, pEntry->pKey) == 1 : i2d_PUBKEY_bio(pBio, pEntry->pKey) >= 1;
    BIO_free(pBio);
    return ok ? ERR_OK : ERR_FAILED;
}

RTS_RESULT CryptoImportAsymmetricKey(RtsByteString data, RTS_BOOL bBase64, RTS_BOOL bPrivateKey, RtsCryptoKey *pKey)
{
    EVP_PKEY *pRead;
    BIO *pBio;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoImportAsymmetricKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (data.pByData == NULL || data.ui32Len == 0 || pKey == NULL)
        return ERR_PARAMETER;
    pBio = BIO_new_RtsByteString();
    if (pBio == NULL)
        return ERR_FAILED;
    /* The adapter reads from the local copy of the record, so it has to be freed before this
       function returns. The caller's record is not changed, only its bytes are read. */
    BIO_RtsByteString_set(pBio, &data, NULL);
    if (bPrivateKey)
        pRead = bBase64 ? PEM_read_bio_PrivateKey(pBio, NULL, NULL, NULL) : d2i_PrivateKey_bio(pBio, NULL);
    else
        pRead = bBase64 ? PEM_read_bio_PUBKEY(pBio, NULL, NULL, NULL) : d2i_PUBKEY_bio(pBio, NULL);
    BIO_free(pBio);
    if (pRead == NULL) {
        /* Empties this thread's OpenSSL error queue, so that a later call does not pick up the
           parse error as its own. */
        ERR_clear_error();
        return ERR_FAILED;
    }
    /* An imported private key is always marked exportable, so CryptoStorePrivateKey will file it
       under KEY_DIR_EXPORTABLE. */
    r = bPrivateKey ? RorIredOZEStoreAsymmetricKey(pRead, EvpKeyType_AsymmetricKeyPair, RORIREDOZE_KEY_EXPORTABLE, pKey)
                    : RorIredOZEStoreAsymmetricKey(pRead, EvpKeyType_PublicKey, 0, pKey);
    EVP_PKEY_free(pRead);
    return r;
}

/* Returns the modulus size in bits, such as 2048, or 0 on failure; pResult may be null if the
   reason is not wanted. */
RTS_UI32 CryptoGetAsymmetricKeyLength(RtsCryptoKey asymmetricKey, RTS_RESULT *pResult)
{
    EVP_PKEY *pKey;
    RTS_RESULT r = RorIredOZECheckIfValidState("CryptoGetAsymmetricKeyLength", RORIREDOZE_STATE_RUNNING);
    int bits = 0;
    if (r == ERR_OK) {
        pKey = RorIredOZEGetAsymmetricKey(&asymmetricKey, NULL);
        if (pKey == NULL)
            r = ERR_PARAMETER;
        else if ((bits = EVP_PKEY_get_bits(pKey)) <= 0)
            r = ERR_FAILED;
    }
    if (pResult != NULL)
        *pResult = r;
    return r == ERR_OK ? (RTS_UI32)bits : 0u;
}

/* ---- key files ---- */

RTS_RESULT ByteArray2Text(const RTS_UI8 *pData, RTS_UI32 dataSize, char *pDestination, RTS_UI32 destinationSize)
{
    static const char hex[] = "0123456789abcdef";
    RTS_UI32 i;
    /* Each byte takes two digits and the end takes a zero, so 20 bytes need 41 characters. The sum
       is done in 64 bits, where doubling a large dataSize cannot wrap to a small number. No data
       gives an empty text. */
    if (pDestination == NULL || (pData == NULL && dataSize > 0) ||
        (RTS_UI64)destinationSize < 2u * (RTS_UI64)dataSize + 1u)
        return ERR_FAILED;
    for (i = 0; i < dataSize; i++) {
        pDestination[2 * i] = hex[pData[i] >> 4];
        pDestination[2 * i + 1] = hex[pData[i] & 0xF];
    }
    pDestination[2 * dataSize] = '\0';
    return ERR_OK;
}

/* SHA-1 of the DER SubjectPublicKeyInfo into the 20 bytes of pId. */
static RTS_RESULT KeyIdentifier(EVP_PKEY *pKey, RTS_UI8 *pId)
{
    unsigned char *der = NULL;
    unsigned int n = 0;
    /* With der null, OpenSSL allocates the buffer itself. Only the public half is hashed, so a key
       pair and its separate public key yield the same identifier. */
    int len = i2d_PUBKEY(pKey, &der);
    RTS_RESULT r = ERR_FAILED;
    if (len > 0 && EVP_Digest(der, (size_t)len, pId, &n, EVP_sha1(), NULL) == 1 && n == KEY_ID_LEN)
        r = ERR_OK;
    OPENSSL_free(der);
    return r;
}

/* Computes the key's identifier into pKeyIdentifier, turns it into hex for the file name, and
   saves the private key as DER in the folder that matches its exportable flag. The identifier is
   what CryptoLoadPrivateKey later needs to find the file. Once the state and null checks have
   passed, any failure releases and zeroes pKeyIdentifier, so the caller must not expect its buffer
   to be attached any more. */
RTS_RESULT CryptoStorePrivateKey(RtsCryptoKey key, RtsByteString *pKeyIdentifier)
{
    EVP_PKEY_PoolEntry *pEntry;
    char text[127];
    char name[255];
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoStorePrivateKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pKeyIdentifier == NULL)
        return ERR_PARAMETER;
    /* The record must come in empty, with a buffer of at least 20 bytes; KeyIdentifier writes
       there without checking the room itself. */
    if (pKeyIdentifier->pByData == NULL || pKeyIdentifier->ui32Len != 0 || pKeyIdentifier->ui32MaxLen < KEY_ID_LEN) {
        (void)CryptoRtsByteStringExit(pKeyIdentifier);
        return ERR_PARAMETER;
    }
    pEntry = RorIredOZEGetAsymmetricKeyEntry(&key);
    r = pEntry == NULL ? ERR_PARAMETER : pEntry->type != EvpKeyType_AsymmetricKeyPair ? ERR_NOT_SUPPORTED : ERR_OK;
    if (r == ERR_OK)
        r = KeyIdentifier(pEntry->pKey, pKeyIdentifier->pByData);
    if (r == ERR_OK) {
        pKeyIdentifier->ui32Len = KEY_ID_LEN;
        r = ByteArray2Text(pKeyIdentifier->pByData, KEY_ID_LEN, text, sizeof text);
    }
    if (r == ERR_OK) {
        (void)snprintf(name, sizeof name, "%s%s.key",
                       (pEntry->flags & RORIREDOZE_KEY_EXPORTABLE) ? KEY_DIR_EXPORTABLE : KEY_DIR, text);
        /* Only the owner may read a key file, from its creation on; a link planted at its
           name is replaced, never written through. */
        unsigned char *der = NULL;
        int len = i2d_PrivateKey(pEntry->pKey, &der);
        r = len > 0 ? SysFileSave(name, der, (RTS_SIZE)len, 1) : ERR_FAILED;
        if (r != ERR_OK)
            r = ERR_FAILED;
        /* The DER copy holds the private key in clear, so it is overwritten before it is released.
           If encoding failed, der is still null and the length passed is 0. */
        OPENSSL_clear_free(der, len > 0 ? (size_t)len : 0u);
    }
    if (r != ERR_OK)
        (void)CryptoRtsByteStringExit(pKeyIdentifier);
    return r;
}

/* The file of a filed key: the first folder with a non-empty file. 16 none, 2 unfit identifier. */
static RTS_RESULT FindKeyFile(const RtsByteString *pId, char *pszName, RTS_SIZE size, int *pExportable)
{
    char text[127];
    RTS_RESULT r;
    /* 63 bytes are the most that fit: 2 * 63 + 1 = 127, the size of text. Only hex digits reach
       the path, so an identifier cannot bring in a slash or dots. */
    if (pId->ui32Len > 63 || ByteArray2Text(pId->pByData, pId->ui32Len, text, sizeof text) != ERR_OK)
        return ERR_NO_OBJECT;
    (void)snprintf(pszName, size, "%s%s.key", KEY_DIR, text);
    *pExportable = 0;
    /* The folder for keys that are not exportable is tried first, so if both hold the same key,
       the stricter marking wins. An empty file counts as missing. */
    if (SysFileGetSize(pszName, &r) > 0)
        return ERR_OK;
    (void)snprintf(pszName, size, "%s%s.key", KEY_DIR_EXPORTABLE, text);
    *pExportable = 1;
    return SysFileGetSize(pszName, &r) > 0 ? ERR_OK : ERR_NO_OBJECT;
}

/* Finds the file by its identifier, reads the DER key and enters it in the table under a fresh
   handle. Loading the same file twice gives two independent entries, and each must be released by
   itself. */
RTS_RESULT CryptoLoadPrivateKey(RtsByteString keyIdentifier, RtsCryptoKey *pKey)
{
    char name[255];
    int exportable;
    EVP_PKEY *pRead;
    BIO *pBio;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoLoadPrivateKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (keyIdentifier.ui32Len == 0 || keyIdentifier.pByData == NULL || pKey == NULL)
        return ERR_PARAMETER;
    r = FindKeyFile(&keyIdentifier, name, sizeof name, &exportable);
    if (r != ERR_OK)
        return r;
    pBio = BIO_new_sysfile(name, AM_READ);
    if (pBio == NULL)
        return ERR_FAILED;
    pRead = d2i_PrivateKey_bio(pBio, NULL);
    BIO_free(pBio);
    if (pRead == NULL) {
        ERR_clear_error();
        return ERR_FAILED;
    }
    /* The exportable mark is not stored in the file; the folder it was found in is the only record
       of it. Moving a file between the folders changes the mark. */
    r = RorIredOZEStoreAsymmetricKey(pRead, EvpKeyType_AsymmetricKeyPair, exportable ? RORIREDOZE_KEY_EXPORTABLE : 0u,
                                     pKey);
    EVP_PKEY_free(pRead);
    return r;
}

/* Removes the one file that FindKeyFile picks. Entries already loaded from it stay in the table
   and keep working. */
RTS_RESULT CryptoDeletePrivateKey(RtsByteString keyIdentifier)
{
    char name[255];
    int exportable;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoDeletePrivateKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (keyIdentifier.ui32Len == 0 || keyIdentifier.pByData == NULL)
        return ERR_PARAMETER;
    r = FindKeyFile(&keyIdentifier, name, sizeof name, &exportable);
    return r == ERR_OK ? SysFileDelete(name) : r;
}

/* ---- RSA encryption ---- */

static void WipeOutput(const RtsByteString *pIn, RtsByteString *pOut)
{
    if (pOut == NULL)
        return;
    /* If input and output share a buffer, the bytes are left alone and only the length is reset. */
    if (pOut->pByData != NULL && pIn != NULL && pIn->pByData != pOut->pByData && pOut->ui32MaxLen > 0)
        memset(pOut->pByData, 0, pOut->ui32MaxLen);
    pOut->ui32Len = 0;
}

/* A key context of the key with the operation and the row's padding; *pPad the padding's bytes. */
static RTS_RESULT RsaContext(RTS_HANDLE hAlgo, const RtsCryptoKey *pKey, int encrypt, EVP_PKEY_CTX **ppCtx,
                             RTS_UI32 *pPad, size_t *pBlock)
{
    EVP_PKEY *pk;
    EVP_PKEY_CTX *ctx;
    RTS_RESULT r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_ASYMMETRIC);
    *ppCtx = NULL;
    if (r != ERR_OK)
        return r;
    pk = RorIredOZEGetAsymmetricKey(pKey, NULL);
    if (pk == NULL)
        return ERR_PARAMETER;
    /* From here *ppCtx is set even when a later step fails, so both callers free it whatever the
       result. It stays null on the earlier errors, which EVP_PKEY_CTX_free accepts. */
    ctx = EVP_PKEY_CTX_new(pk, NULL);
    if (ctx == NULL)
        return ERR_FAILED;
    *ppCtx = ctx;
    *pPad = 0;
    if ((encrypt ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx)) != 1 ||
        RorIredOZERSASetPadding(ctx, hAlgo, pPad) != 1 || EVP_PKEY_get_size(pk) <= 0)
        return ERR_FAILED;
    *pBlock = (size_t)EVP_PKEY_get_size(pk);
    /* Guarantees at least one payload byte per block, so the division by b - pad in
       CryptoAsymmetricEncrypt cannot be by zero. */
    return *pPad < *pBlock ? ERR_OK : ERR_FAILED;
}

/* Splits the plaintext into pieces that leave room for the padding and encrypts each into one
   block of the modulus size. The handle of a key pair works as well as that of a public key, since
   the entry's type is not checked. */
RTS_RESULT CryptoAsymmetricEncrypt(RTS_HANDLE hAlgo, RtsByteString *pPlainText, RtsCryptoKey publicKey,
                                   RtsByteString *pCipherText)
{
    EVP_PKEY_CTX *ctx = NULL;
    RTS_UI32 pad = 0;
    size_t b = 0, c, k, n, out = 0;
    RTS_UI64 need;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoAsymmetricEncrypt", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pPlainText == NULL || pPlainText->pByData == NULL || pPlainText->ui32Len == 0 || pCipherText == NULL)
        return ERR_PARAMETER;
    r = RsaContext(hAlgo, &publicKey, 1, &ctx, &pad, &b);
    if (r == ERR_OK) {
        c = b - pad;
        /* With a 2048-bit key and 11 bytes of padding, b is 256 and c is 245: 500 bytes give n =
           (500 + 244) / 245 = 3 blocks and need = 768. */
        n = (pPlainText->ui32Len + c - 1) / c;
        need = (RTS_UI64)n * b;
        if (need > 0xFFFFFFFFu)
            r = ERR_PARAMETER;
        else if (pCipherText->pByData == NULL) {
            pCipherText->ui32Len = (RTS_UI32)need;
            EVP_PKEY_CTX_free(ctx);
            return ERR_OK;
        } else if (pCipherText->ui32MaxLen < need)
            r = ERR_BUFFERSIZE;
        for (k = 0; r == ERR_OK && k < n; k++) {
            size_t from = k * c;
            /* The last piece may be shorter, 10 bytes in that example. Without padding OpenSSL
               accepts only full blocks, so a plaintext that is not a multiple of b then fails. */
            size_t len = pPlainText->ui32Len - from < c ? pPlainText->ui32Len - from : c;
            size_t room = b;
            if (EVP_PKEY_encrypt(ctx, pCipherText->pByData + k * b, &room, pPlainText->pByData + from, len) != 1)
                r = ERR_FAILED;
            else
                out += room;
        }
    }
    if (r == ERR_OK)
        pCipherText->ui32Len = (RTS_UI32)out;
    else {
        ERR_clear_error();
        if (pCipherText->pByData != NULL)
            WipeOutput(pPlainText, pCipherText);
    }
    EVP_PKEY_CTX_free(ctx);
    return r;
}

/* Reverses the splitting: every modulus-sized block is decrypted by itself and the pieces are
   packed one after another, so 768 bytes holding 245, 245 and 10 become 500. */
RTS_RESULT CryptoAsymmetricDecrypt(RTS_HANDLE hAlgo, RtsByteString *pCipherText, RtsCryptoKey privateKey,
                                   RtsByteString *pPlainText)
{
    EVP_PKEY_CTX *ctx = NULL;
    RTS_UI32 pad = 0;
    size_t b = 0, k, out = 0;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoAsymmetricDecrypt", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pCipherText == NULL || pCipherText->pByData == NULL || pCipherText->ui32Len == 0 || pPlainText == NULL)
        return ERR_PARAMETER;
    r = RsaContext(hAlgo, &privateKey, 0, &ctx, &pad, &b);
    if (r == ERR_OK && pCipherText->ui32Len % b != 0)
        r = ERR_FAILED;
    if (r == ERR_OK && pPlainText->pByData == NULL) {
        /* An upper bound, as the padding inside the blocks is unknown until they are decrypted; a
           successful run sets the true length. */
        pPlainText->ui32Len = pCipherText->ui32Len;
        EVP_PKEY_CTX_free(ctx);
        return ERR_OK;
    }
    if (r == ERR_OK && pPlainText->ui32MaxLen < pCipherText->ui32Len)
        r = ERR_BUFFERSIZE;
    /* The test of r must stay first: when RsaContext fails, b is still 0 and the division must not
       be reached. */
    for (k = 0; r == ERR_OK && k < pCipherText->ui32Len / b; k++) {
        /* Each block's output may need the whole block: it goes into room the capacity check
           above already guaranteed (out + b <= k * b + b). */
        size_t room = b;
        if (EVP_PKEY_decrypt(ctx, pPlainText->pByData + out, &room, pCipherText->pByData + k * b, b) != 1)
            r = ERR_FAILED;
        else
            out += room;
    }
    if (r == ERR_OK)
        pPlainText->ui32Len = (RTS_UI32)out;
    else {
        ERR_clear_error();
        if (pPlainText->pByData != NULL)
            WipeOutput(pCipherText, pPlainText);
    }
    EVP_PKEY_CTX_free(ctx);
    return r;
}

/* ---- hooks ---- */

/* A key folder only the owner may enter, from its creation on (its parents are made as usual);
   an existing one is narrowed as well. */
static void MakeKeyDir(const char *pszDir)
{
    char parent[256];
    char path[512];
    size_t n = strlen(pszDir);
    while (n > 0 && pszDir[n - 1] == '/')
        --n;
    while (n > 0 && pszDir[n - 1] != '/')
        --n;
    /* For "$.pki$/own/key/" the loops drop the slash and then "key", leaving n = 11, so the parent
       becomes "$.pki$/own". */
    if (n > 1 && n < sizeof parent) {
        memcpy(parent, pszDir, n - 1);
        parent[n - 1] = '\0';
        (void)SysDirCreate2(parent, 1);
    }
    if (SysDirGetFilePath(pszDir, path, sizeof path) != ERR_OK)
        return;
    /* Trailing slashes go so that the path names the folder itself; a lone "/" is kept. */
    n = strlen(path);
    while (n > 1 && path[n - 1] == '/')
        path[--n] = '\0';
    /* Creation sets the rights only on a new folder, so one that already exists has to be narrowed
       separately. */
    if (SysDirCreatePrivate_(path) == ERR_DUPLICATE)
        (void)chmod(path, S_IRWXU);
}

RTS_RESULT CryptoHookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    RTS_RESULT r = ERR_OK;
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        /* The block size is that of a whole entry, since RorIredOZEStoreAsymmetricKey fills one
           block per key. */
        s_hKeyPool = MemPoolCreateDynamic(KEY_OWNER, 0, sizeof(EVP_PKEY_PoolEntry), &r);
        if (RTS_HANDLE_IS_BAD(s_hKeyPool) && r == ERR_OK)
            r = ERR_NOMEMORY;
        s_bKeyHash = CMUtlHashCreate2(&s_keyHash, KEY_BUCKETS, s_apKeyBuckets, KEY_OWNER) == ERR_OK;
        RorIredOZELoadCryptoAlgorithms();
        return r;
    case CH_INIT2:
        /* Failures to create a folder are not reported here; they show up later, when a key cannot
           be saved. */
        MakeKeyDir(KEY_DIR);
        MakeKeyDir(KEY_DIR_EXPORTABLE);
        return ERR_OK;
    case CH_EXIT:
        /* The hash table goes first because its links sit inside the pool's blocks. Clearing the
           flag and the handle makes later lookups find nothing and later stores fail, and lets a
           repeated CH_EXIT pass without effect. */
        if (s_bKeyHash)
            (void)CMUtlHashDelete(&s_keyHash);
        s_bKeyHash = 0;
        if (!RTS_HANDLE_IS_BAD(s_hKeyPool))
            (void)MemPoolDelete(s_hKeyPool, KEY_OWNER);
        s_hKeyPool = RTS_INVALID_HANDLE;
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
