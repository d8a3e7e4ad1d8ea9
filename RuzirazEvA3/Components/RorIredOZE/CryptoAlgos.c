/* CryptoAlgos.c: the fixed algorithm table (handles are entry addresses), digests, HMAC and key
 * derivation with the TLS PRF or scrypt. Contexts are made per call; outputs are zeroed on
 * failure so no partial digest, MAC or key remains. */
#include "RorIredOZE.h"

#include "SysMem.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/objects.h>

#include <string.h>

/* Keeps one fixed table of algorithms and runs hashing, HMAC and key derivation from it through
   OpenSSL. RorIredOZELoadCryptoAlgorithms builds the table from s_rows and must run before a
   lookup can find a listed id; a handle is then simply the address of a table entry. Callers get a
   handle by id or by walking one type, and the operations check it with RorIredOZECheckAlgoHandle
   before reading the entry behind it. The public functions also require the component's running
   state. Apart from the table there is no shared state, as each operation creates and frees its
   own OpenSSL context. */
typedef const EVP_CIPHER *(*PF_CIPHER)(void);
typedef const EVP_MD *(*PF_MD)(void);

/* One table entry, and what an algorithm handle points to. The handle check relies on the entries
   lying back to back in a single array, so they can't be allocated one by one. */
typedef struct
{
    /* CryptoGetAlgorithmInfo hands out the address of this member, so it has to stay in place
       while callers hold it. */
    RtsCryptoInfo info;
    PF_CIPHER pCipher; /* symmetric rows */
    PF_MD pDigest;     /* hash, HMAC and PRF rows */
} CRYPTO_ALGO;

/* Row order is the order in which CryptoGetFirstAlgorithm and CryptoGetNextAlgorithm list a type;
   ids need not ascend. A new row also needs a higher RORIREDOZE_NUM_ALGOS. Symmetric rows must
   have a cipher and hash and HMAC rows a digest, because the loader calls those pointers without a
   null test. CryptoDeriveKey does the same with the digest of the key derivation rows other than
   0x6003. */
static const struct
{
    RTS_UI32 id;
    PF_CIPHER cipher;
    PF_MD md;
    const char *name; /* rows without an OpenSSL primitive name */
} s_rows[RORIREDOZE_NUM_ALGOS] = {
    {0x1001, EVP_aes_128_cbc, NULL, NULL},    {0x1002, EVP_aes_128_cfb128, NULL, NULL},
    {0x1003, EVP_aes_256_cbc, NULL, NULL},    {0x1004, EVP_des_cbc, NULL, NULL},
    {0x2001, NULL, NULL, "RSA"},              {0x2002, NULL, NULL, "RSA-OAEP"},
    {0x2003, NULL, NULL, "RSA-PKCS1-V15"},    {0x3001, NULL, EVP_md5, NULL},
    {0x3002, NULL, EVP_sha1, NULL},           {0x3003, NULL, EVP_sha224, NULL},
    {0x3004, NULL, EVP_sha256, NULL},         {0x3005, NULL, EVP_sha384, NULL},
    {0x3006, NULL, EVP_sha512, NULL},         {0x4001, NULL, EVP_md5, NULL},
    {0x4002, NULL, EVP_sha1, NULL},           {0x4003, NULL, EVP_sha224, NULL},
    {0x4004, NULL, EVP_sha256, NULL},         {0x4005, NULL, EVP_sha384, NULL},
    {0x4006, NULL, EVP_sha512, NULL},         {0x5001, NULL, EVP_sha1, "RSA-SHA1"},
    {0x5002, NULL, EVP_sha256, "RSA-SHA256"}, {0x1005, EVP_aes_256_ctr, NULL, NULL},
    {0x5005, NULL, EVP_sha256, "RSA-SHA256"}, {0x6001, NULL, EVP_sha1, "P_SHA1"},
    {0x6002, NULL, EVP_sha256, "P_SHA256"},   {0x6003, NULL, NULL, "Scrypt"},
    {0x2004, NULL, NULL, "RSA-OAEP-SHA256"},
};

/* Filled once; the contents never change afterwards. */
static CRYPTO_ALGO g_aCryptoAlgos[RORIREDOZE_NUM_ALGOS];

/* Getter functions are stored in s_rows instead of OpenSSL objects, since a static initializer
   can't call them; they are called here and the sizes copied into the public info. */
void RorIredOZELoadCryptoAlgorithms(void)
{
    int i;
    for (i = 0; i < RORIREDOZE_NUM_ALGOS; i++) {
        CRYPTO_ALGO *a = &g_aCryptoAlgos[i];
        /* The top hex digit of the id is the type: 0x1005 & 0xF000 gives 0x1000, so it joins
           0x1001 to 0x1004 although its row stands much later. */
        RTS_UI32 type = s_rows[i].id & 0xF000u;
        memset(a, 0, sizeof *a);
        a->info.ui32CryptoId = s_rows[i].id;
        a->info.ui32CryptoType = type;
        a->info.pszCryptoName = s_rows[i].name;
        a->pCipher = s_rows[i].cipher;
        a->pDigest = s_rows[i].md;
        if (type == RTS_CRYPTO_SYMMETRIC) {
            const EVP_CIPHER *c = a->pCipher();
            /* Takes OpenSSL's short name for the cipher. If the getter yields no cipher, the name
               is null and the sizes stay 0 from the memset. */
            a->info.pszCryptoName = c != NULL ? OBJ_nid2sn(EVP_CIPHER_nid(c)) : NULL;
            if (c != NULL) {
                /* For AES-256-CTR this stores a key of 32 bytes, a block size of 1 and an IV of
                   16, as OpenSSL reports block size 1 for stream modes; AES-128-CBC gives 16, 16
                   and 16. */
                a->info.info.symmetric.ui32KeyLen = (RTS_UI32)EVP_CIPHER_key_length(c);
                a->info.info.symmetric.ui32BlockSize = (RTS_UI32)EVP_CIPHER_block_size(c);
                a->info.info.symmetric.ui32InitVLen = (RTS_UI32)EVP_CIPHER_iv_length(c);
            }
        } else if (type == RTS_CRYPTO_HASH || type == RTS_CRYPTO_HMAC) {
            const EVP_MD *md = a->pDigest();
            a->info.pszCryptoName = OBJ_nid2sn(EVP_MD_type(md));
            /* This length is what the hash and HMAC functions demand of the output buffer, for
               instance 32 for SHA-256. The 0x5000 and 0x6000 rows get no length here even when
               they carry a digest. */
            a->info.info.digest.ui32DigestLen = (RTS_UI32)EVP_MD_size(md);
        }
    }
}

/* Proves that a handle is the address of an entry before anything is read through it. A type of 0
   accepts an entry of any type. */
RTS_RESULT RorIredOZECheckAlgoHandle(RTS_HANDLE hAlgo, RTS_UI32 ui32CryptoType)
{
    /* The comparison is done on integers because ordering pointers that may not belong to the same
       array is undefined in C. */
    RTS_UINTPTR p = (RTS_UINTPTR)hAlgo;
    RTS_UINTPTR base = (RTS_UINTPTR)&g_aCryptoAlgos[0];
    RTS_UINTPTR end = (RTS_UINTPTR)&g_aCryptoAlgos[RORIREDOZE_NUM_ALGOS];
    /* The remainder rejects addresses inside an entry: base + sizeof(CRYPTO_ALGO) is entry 1,
       while one byte further leaves remainder 1 and fails. */
    if (p < base || p >= end || (p - base) % sizeof(CRYPTO_ALGO) != 0)
        return ERR_INVALID_HANDLE;
    /* Only reached once the address is known to be an entry, so the dereference can't touch
       foreign memory. */
    if (ui32CryptoType != 0 && ((CRYPTO_ALGO *)hAlgo)->info.ui32CryptoType != ui32CryptoType)
        return ERR_INVALID_HANDLE;
    return ERR_OK;
}

const EVP_CIPHER *RorIredOZEGetCipher(RTS_HANDLE hAlgo);
/* Reads through the handle without checking it, so the caller must have passed it to
   RorIredOZECheckAlgoHandle first. Rows without a cipher answer null. */
const EVP_CIPHER *RorIredOZEGetCipher(RTS_HANDLE hAlgo)
{
    const CRYPTO_ALGO *a = (const CRYPTO_ALGO *)hAlgo;
    return a->pCipher != NULL ? a->pCipher() : NULL;
}

const EVP_MD *RorIredOZEGetDigest(RTS_HANDLE hAlgo);
/* Has the same precondition as RorIredOZEGetCipher. Null comes back for rows without a digest,
   such as the symmetric ones and 0x6003. */
const EVP_MD *RorIredOZEGetDigest(RTS_HANDLE hAlgo)
{
    const CRYPTO_ALGO *a = (const CRYPTO_ALGO *)hAlgo;
    return a->pDigest != NULL ? a->pDigest() : NULL;
}

/* Lets callers pass a null result pointer when the returned handle is enough for them. */
static void SetResult(RTS_RESULT *pResult, RTS_RESULT r)
{
    if (pResult != NULL)
        *pResult = r;
}

/* Searches linearly, since the ids are not sorted. An unknown id gives ERR_NOT_SUPPORTED, which
   keeps it apart from ERR_FAILED for a component that is not running. */
RTS_HANDLE CryptoGetAlgorithmById(RTS_UI32 ui32CryptoID, RTS_RESULT *pResult)
{
    int i;
    if (RorIredOZECheckIfValidState("CryptoGetAlgorithmById", RORIREDOZE_STATE_RUNNING) != ERR_OK) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    for (i = 0; i < RORIREDOZE_NUM_ALGOS; i++)
        if (g_aCryptoAlgos[i].info.ui32CryptoId == ui32CryptoID) {
            SetResult(pResult, ERR_OK);
            return (RTS_HANDLE)&g_aCryptoAlgos[i];
        }
    SetResult(pResult, ERR_NOT_SUPPORTED);
    return RTS_INVALID_HANDLE;
}

/* From entry 'from' on, the first of the type: its id and name (bounded, zero-filled, no
   terminator when the name fills the buffer). */
static RTS_HANDLE Walk(int from, RTS_UI32 type, char *pszName, RTS_I32 i32MaxNameLen, RTS_UI32 *pui32CryptoID)
{
    int i;
    for (i = from; i < RORIREDOZE_NUM_ALGOS; i++) {
        const CRYPTO_ALGO *a = &g_aCryptoAlgos[i];
        if (a->info.ui32CryptoType != type)
            continue;
        if (pui32CryptoID != NULL)
            *pui32CryptoID = a->info.ui32CryptoId;
        /* The length is signed, and a negative one cast to size_t would let strncpy fill a huge
           range, hence the test for a positive value. */
        if (pszName != NULL && i32MaxNameLen > 0)
            strncpy(pszName, a->info.pszCryptoName != NULL ? a->info.pszCryptoName : "", (size_t)i32MaxNameLen);
        return (RTS_HANDLE)a;
    }
    return RTS_INVALID_HANDLE;
}

/* Starts the walk at entry 0. When no row has the type, the result is ERR_FAILED and the name and
   id outputs are left as they were. */
RTS_HANDLE CryptoGetFirstAlgorithm(RTS_UI32 ui32CryptoType, char *pszName, RTS_I32 i32MaxNameLen,
                                   RTS_UI32 *pui32CryptoID, RTS_RESULT *pResult)
{
    RTS_HANDLE h;
    if (RorIredOZECheckIfValidState("CryptoGetFirstAlgorithm", RORIREDOZE_STATE_RUNNING) != ERR_OK) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    h = Walk(0, ui32CryptoType, pszName, i32MaxNameLen, pui32CryptoID);
    SetResult(pResult, h != RTS_INVALID_HANDLE ? ERR_OK : ERR_FAILED);
    return h;
}

/* Continues behind hCrypto, which must itself be of the requested type. The end of the list is
   reported as ERR_INVALID_HANDLE, the same result as for a bad handle, so a loop should stop on
   the returned handle. */
RTS_HANDLE CryptoGetNextAlgorithm(RTS_HANDLE hCrypto, RTS_UI32 ui32CryptoType, char *pszName, RTS_I32 i32MaxNameLen,
                                  RTS_UI32 *pui32CryptoID, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    RTS_HANDLE h;
    if (RorIredOZECheckIfValidState("CryptoGetNextAlgorithm", RORIREDOZE_STATE_RUNNING) != ERR_OK) {
        SetResult(pResult, ERR_FAILED);
        return RTS_INVALID_HANDLE;
    }
    r = RorIredOZECheckAlgoHandle(hCrypto, ui32CryptoType);
    if (r != ERR_OK) {
        SetResult(pResult, r);
        return RTS_INVALID_HANDLE;
    }
    /* Subtracting the table start gives the entry's index. From 0x1004 at index 3 the walk begins
       at 4, passes the rows of other types and stops at 0x1005, index 21. */
    h = Walk((int)((const CRYPTO_ALGO *)hCrypto - g_aCryptoAlgos) + 1, ui32CryptoType, pszName, i32MaxNameLen,
             pui32CryptoID);
    SetResult(pResult, h != RTS_INVALID_HANDLE ? ERR_OK : ERR_INVALID_HANDLE);
    return h;
}

/* Returns a pointer into the table and not a copy: the caller must not free it, and a write
   through it would change the entry for everyone. */
RtsCryptoInfo *CryptoGetAlgorithmInfo(RTS_HANDLE hCrypto, RTS_RESULT *pResult)
{
    RTS_RESULT r = RorIredOZECheckIfValidState("CryptoGetAlgorithmInfo", RORIREDOZE_STATE_RUNNING);
    if (r == ERR_OK)
        r = RorIredOZECheckAlgoHandle(hCrypto, 0);
    SetResult(pResult, r);
    return r == ERR_OK ? &((CRYPTO_ALGO *)hCrypto)->info : NULL;
}

/* Clears the whole capacity and not just ui32Len bytes, because a failed operation may have
   written before the length was set. The length itself is left alone. */
static void Wipe(RtsByteString *p)
{
    if (p != NULL && p->pByData != NULL)
        memset(p->pByData, 0, p->ui32MaxLen);
}

/* Counts a zero length as missing, so the functions using it refuse empty messages, empty HMAC
   keys and empty salts. */
static int NoData(const RtsByteString *p)
{
    return p == NULL || p->ui32Len == 0 || p->pByData == NULL;
}

/* Hashes pData in one pass into the caller's buffer, which must hold the full digest. Null or
   empty arguments return before pHash is touched; later failures, a wrong handle included, go
   through Wipe. */
RTS_RESULT CryptoGenerateHash(RTS_HANDLE hAlgo, RtsByteString *pData, RtsByteString *pHash)
{
    EVP_MD_CTX *ctx;
    const CRYPTO_ALGO *a = (const CRYPTO_ALGO *)hAlgo;
    unsigned int n = 0;
    RTS_RESULT r;
    if (RorIredOZECheckIfValidState("CryptoGenerateHash", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (NoData(pData) || pHash == NULL)
        return ERR_PARAMETER;
    ctx = EVP_MD_CTX_new();
    if (ctx == NULL)
        return ERR_NOMEMORY;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_HASH);
    /* The entry is read only if the handle check succeeded; the short-circuit on r protects both
       this line and the digest call below. */
    if (r == ERR_OK && (pHash->pByData == NULL || pHash->ui32MaxLen < a->info.info.digest.ui32DigestLen))
        r = ERR_PARAMETER;
    if (r == ERR_OK && (EVP_DigestInit(ctx, a->pDigest()) != 1 || EVP_DigestUpdate(ctx, pData->pByData, pData->ui32Len) != 1 ||
                        EVP_DigestFinal(ctx, pHash->pByData, &n) != 1))
        r = ERR_FAILED;
    if (r == ERR_OK)
        pHash->ui32Len = n;
    else
        Wipe(pHash);
    EVP_MD_CTX_free(ctx);
    return r;
}

/* Accepts only keys with keyType 0 that hold bytes. The type is tested first, so byteString is not
   looked at for other kinds of key. */
static int UnfitHmacKey(const RtsCryptoKey *pKey)
{
    return pKey->keyType != 0 || NoData(&pKey->key.byteString);
}

/* The MAC into pOut (its capacity already checked); 0 or 1. */
static RTS_RESULT Hmac(const CRYPTO_ALGO *a, const RtsByteString *pData, const RtsCryptoKey *pKey, RTS_UI8 *pOut,
                       size_t *pLen)
{
    RTS_RESULT r = ERR_FAILED;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_PKEY *mac;
    if (ctx == NULL)
        return ERR_NOMEMORY;
    /* OpenSSL wraps the raw bytes in a key object so that HMAC can run through its signing
       interface. A failure here falls through to the common cleanup, as EVP_PKEY_free accepts
       null. */
    mac = EVP_PKEY_new_mac_key(EVP_PKEY_HMAC, NULL, pKey->key.byteString.pByData, (int)pKey->key.byteString.ui32Len);
    if (mac != NULL && EVP_DigestSignInit(ctx, NULL, a->pDigest(), NULL, mac) == 1 &&
        EVP_DigestSignUpdate(ctx, pData->pByData, pData->ui32Len) == 1 && EVP_DigestSignFinal(ctx, pOut, pLen) == 1)
        r = ERR_OK;
    EVP_PKEY_free(mac);
    EVP_MD_CTX_free(ctx);
    return r;
}

/* Writes the MAC into the caller's buffer, which needs room for a whole digest, such as 32 bytes
   for 0x4004. Failed argument or handle checks leave the buffer untouched; only a failure in Hmac
   wipes it. */
RTS_RESULT CryptoHMACSign(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey key, RtsByteString *pSignature)
{
    const CRYPTO_ALGO *a = (const CRYPTO_ALGO *)hAlgo;
    RTS_RESULT r;
    size_t len;
    if (RorIredOZECheckIfValidState("CryptoHMACSign", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (NoData(pData) || pSignature == NULL || UnfitHmacKey(&key))
        return ERR_PARAMETER;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_HMAC);
    if (r != ERR_OK)
        return r;
    if (pSignature->pByData == NULL || pSignature->ui32MaxLen < a->info.info.digest.ui32DigestLen)
        return ERR_PARAMETER;
    /* The room is the capacity: the length in use says nothing about the buffer. */
    len = pSignature->ui32MaxLen;
    r = Hmac(a, pData, &key, pSignature->pByData, &len);
    if (r == ERR_OK)
        pSignature->ui32Len = (RTS_UI32)len;
    else
        Wipe(pSignature);
    return r;
}

/* Recomputes the MAC into a temporary buffer and compares it with the given one. A signature
   shorter than the digest is a parameter error and not a mismatch. */
RTS_RESULT CryptoHMACVerify(RTS_HANDLE hAlgo, RtsByteString *pData, RtsCryptoKey key, RtsByteString *pSignature)
{
    const CRYPTO_ALGO *a = (const CRYPTO_ALGO *)hAlgo;
    RTS_RESULT r;
    RTS_UI8 *tmp;
    RTS_UI32 dl;
    size_t len;
    if (RorIredOZECheckIfValidState("CryptoHMACVerify", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (NoData(pData) || pSignature == NULL || UnfitHmacKey(&key))
        return ERR_PARAMETER;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_HMAC);
    if (r != ERR_OK)
        return r;
    dl = a->info.info.digest.ui32DigestLen;
    if (pSignature->pByData == NULL || pSignature->ui32Len < dl)
        return ERR_PARAMETER;
    tmp = (RTS_UI8 *)SysMemAllocData("RorIredOZE", dl, &r);
    if (tmp == NULL)
        return ERR_FAILED;
    /* Goes in as the room in tmp and comes back as the MAC's length. A failure while computing is
       reported as a mismatch, so it can't pass for a valid signature. */
    len = dl;
    if (Hmac(a, pData, &key, tmp, &len) != ERR_OK || len != dl)
        r = ERR_SIGNATURE_MISMATCH;
    else
        r = CRYPTO_memcmp(tmp, pSignature->pByData, dl) == 0 ? ERR_OK : ERR_SIGNATURE_MISMATCH;
    /* The expected MAC must not linger in freed heap memory. OPENSSL_cleanse is used because a
       compiler may drop a plain memset just before a free. */
    OPENSSL_cleanse(tmp, dl);
    (void)SysMemFreeData("RorIredOZE", tmp);
    return r;
}

/* Prepares the TLS PRF with pKey as its secret. The salt is the entire seed: no label is added, so
   a protocol that needs one must put it into the salt. The tests are for <= 0 because these calls
   can also fail with negative values. */
static RTS_RESULT SetupPSha(EVP_PKEY_CTX *ctx, const EVP_MD *md, const RtsByteString *pKey, const RtsByteString *pSalt)
{
    if (EVP_PKEY_CTX_set_tls1_prf_md(ctx, md) <= 0 ||
        EVP_PKEY_CTX_set1_tls1_prf_secret(ctx, pKey->pByData, (int)pKey->ui32Len) <= 0 ||
        EVP_PKEY_CTX_add1_tls1_prf_seed(ctx, pSalt->pByData, (int)pSalt->ui32Len) <= 0)
        return ERR_FAILED;
    return ERR_OK;
}

/* Needs the parameter block, which the PRF rows ignore. The iterations value is passed as scrypt's
   N, which must be a power of two above 1: 16384 is accepted, 10000 ends in ERR_FAILED. */
static RTS_RESULT SetupScrypt(EVP_PKEY_CTX *ctx, const RtsByteString *pKey, const RtsByteString *pSalt,
                              const RtsKdfParameter *pParams)
{
    if (pParams == NULL)
        return ERR_PARAMETER;
    if (EVP_PKEY_CTX_set1_pbe_pass(ctx, (const char *)pKey->pByData, (int)pKey->ui32Len) <= 0 ||
        EVP_PKEY_CTX_set1_scrypt_salt(ctx, pSalt->pByData, (int)pSalt->ui32Len) <= 0 ||
        EVP_PKEY_CTX_set_scrypt_N(ctx, (uint64_t)pParams->scrypt.iterations) <= 0 ||
        EVP_PKEY_CTX_set_scrypt_r(ctx, (uint64_t)pParams->scrypt.blockSize) <= 0 ||
        EVP_PKEY_CTX_set_scrypt_p(ctx, (uint64_t)pParams->scrypt.parallelismFactor) <= 0)
        return ERR_FAILED;
    return ERR_OK;
}

/* Fills pDerivedKey to its full capacity, so ui32MaxLen chooses the key length: 48 asks for 48
   bytes. Its ui32Len must be 0 on entry, which means a used record has to be reset before it is
   passed again. The key may have length 0 but needs a buffer; the salt may not be empty. */
RTS_RESULT CryptoDeriveKey(RTS_HANDLE hAlgo, RtsByteString *pKey, RtsByteString *pSalt,
                           RtsKdfParameter *pSpecificParameters, RtsByteString *pDerivedKey)
{
    const CRYPTO_ALGO *a = (const CRYPTO_ALGO *)hAlgo;
    EVP_PKEY_CTX *ctx;
    RTS_RESULT r;
    size_t len;
    if (RorIredOZECheckIfValidState("CryptoDeriveKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (pKey == NULL || pKey->pByData == NULL || NoData(pSalt) || pDerivedKey == NULL)
        return ERR_PARAMETER;
    r = RorIredOZECheckAlgoHandle(hAlgo, RTS_CRYPTO_KDF);
    if (r != ERR_OK)
        return r;
    if (pDerivedKey->pByData == NULL || pDerivedKey->ui32Len != 0 || pDerivedKey->ui32MaxLen == 0)
        return ERR_PARAMETER;
    ctx = EVP_PKEY_CTX_new_id(a->info.ui32CryptoId == 0x6003 ? EVP_PKEY_SCRYPT : EVP_PKEY_TLS1_PRF, NULL);
    if (ctx == NULL)
        return ERR_NOMEMORY;
    /* The derive operation must be initialised before the parameters are set, as OpenSSL refuses
       them on a context without an operation. The 0x6003 branch has to come before the PRF one
       because that row has no digest function to call. */
    if (EVP_PKEY_derive_init(ctx) != 1)
        r = ERR_FAILED;
    else if (a->info.ui32CryptoId == 0x6003)
        r = SetupScrypt(ctx, pKey, pSalt, pSpecificParameters);
    else
        r = SetupPSha(ctx, a->pDigest(), pKey, pSalt);
    /* Tells OpenSSL how many bytes to produce and receives the number written. */
    len = pDerivedKey->ui32MaxLen;
    if (r == ERR_OK && EVP_PKEY_derive(ctx, pDerivedKey->pByData, &len) <= 0)
        r = ERR_FAILED;
    if (r == ERR_OK)
        pDerivedKey->ui32Len = (RTS_UI32)len;
    else
        Wipe(pDerivedKey);
    EVP_PKEY_CTX_free(ctx);
    return r;
}
