// RorIredOZECertKeys.cpp: the private keys of own certificates, filed as DER under the key
// identifier of their public key: "$.pki$/own/key/" for keys that never leave the device,
// "$.pki$/own/key_exportable/" for the others. Folders are 0700 and files are 0600 from their
// creation, before the first byte (the Linux half, RorIredOZELinux.c, makes them).
#include "RorIredOZECertInternal.h"

#include "CryptoKeys.h"
#include "RorIredOZELinux.h"

#include "SysDir.h"
#include "SysFile.h"

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstring>
#include <cstdio>

namespace {

// Returns the full path, or an empty string when SysFileGetFullPath fails with the 512-byte
// buffer. Both callers turn the empty string into ERR_FAILED, so the Linux helpers never receive
// an empty path.
std::string resolved(const std::string &path)
{
    char full[512];
    if (SysFileGetFullPath(path.c_str(), full, sizeof full) != ERR_OK)
        return std::string();
    return full;
}

} // namespace

RTS_RESULT PrivateFolder(const char *folder)
{
    // The folders above keep the default mode; the last one is owner-only from its creation.
    std::string name(folder);
    // Trailing slashes go first, or rfind would split at the last one: "$cert$/export/.own/"
    // becomes "$cert$/export/.own" with the parent "$cert$/export". A lone "/" is kept.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    size_t slash = name.rfind('/');
    // A name with no slash, or only a leading one, has no parent to create. The parent's result is
    // dropped, so the return value tells only about the last folder.
    if (slash != std::string::npos && slash > 0)
        (void)SysDirCreate2(name.substr(0, slash).c_str(), 1);
    std::string dir = resolved(name);
    if (dir.empty())
        return ERR_FAILED;
    return RorIredOZEPrivateFolder_(dir.c_str());
}

RTS_RESULT PrivateFileWrite(const std::string &path, const unsigned char *data, size_t n)
{
    std::string full = resolved(path);
    if (full.empty())
        return ERR_FAILED;
    return RorIredOZEPrivateFileWrite_(full.c_str(), data, n);
}

// Files the key under the identifier of its public half, which KeyFileLoad and KeyFileDelete
// compute again from the public key they are given. The caller keeps its own reference to pKey and
// still has to free it.
RTS_RESULT KeyFileStore(EVP_PKEY *pKey, bool bExportable)
{
    RTS_UI8 id[20];
    // The fields are length, capacity, data: the identifier fills all 20 bytes, while an output
    // string such as out below starts at length 0 with a capacity of 20.
    RtsByteString idBytes{20, 20, id, 0};
    if (KeyIdentifier(pKey, id) != ERR_OK)
        return ERR_FAILED;
    // The same key filed before under either mark takes the new one (one file per folder).
    for (int i = 0; i < 2 && CryptoDeletePrivateKey(idBytes) == ERR_OK; ++i) {
    }
    RtsCryptoKey key;
    RTS_RESULT r = RorIredOZEStoreAsymmetricKey(pKey, EvpKeyType_AsymmetricKeyPair,
                                                bExportable ? RORIREDOZE_KEY_EXPORTABLE : 0u, &key);
    if (r != ERR_OK)
        return r;
    RTS_UI8 stored[20];
    RtsByteString out{0, sizeof stored, stored, 0};
    r = CryptoStorePrivateKey(key, &out);
    (void)RorIredOZEFreeRemoveAsymmetricKey(&key);
    return r;
}

// Returns a reference that the caller must release, or null with the reason in *pResult, which
// must not be null. pbExportable may be null, and is left unwritten when the identifier or the
// load fails.
EVP_PKEY *KeyFileLoad(EVP_PKEY *pPublicKey, bool *pbExportable, RTS_RESULT *pResult)
{
    RTS_UI8 id[20];
    RtsByteString idBytes{20, 20, id, 0};
    if (KeyIdentifier(pPublicKey, id) != ERR_OK) {
        *pResult = ERR_FAILED;
        return nullptr;
    }
    RtsCryptoKey key;
    *pResult = CryptoLoadPrivateKey(idBytes, &key);
    if (*pResult != ERR_OK)
        return nullptr;
    RTS_BOOL exportable = 0;
    EVP_PKEY *k = RorIredOZEGetAsymmetricKey(&key, &exportable);
    // The object belongs to the wrapper, which is released on the next line. Without this extra
    // reference the returned key could be freed along with it.
    if (k != nullptr)
        EVP_PKEY_up_ref(k);
    (void)RorIredOZEFreeRemoveAsymmetricKey(&key);
    if (pbExportable != nullptr)
        *pbExportable = exportable != 0;
    *pResult = k != nullptr ? ERR_OK : ERR_FAILED;
    return k;
}

RTS_RESULT KeyFileDelete(EVP_PKEY *pPublicKey)
{
    RTS_UI8 id[20];
    RtsByteString idBytes{20, 20, id, 0};
    if (KeyIdentifier(pPublicKey, id) != ERR_OK)
        return ERR_FAILED;
    // Only the first delete decides the result. After it succeeds a second one is tried, and
    // finding nothing there is not an error.
    RTS_RESULT r = CryptoDeletePrivateKey(idBytes);
    if (r == ERR_OK)
        (void)CryptoDeletePrivateKey(idBytes); /* a copy under the other mark */
    return r;
}

// Leaves OpenSSL's error queue empty whether or not generation worked, so the caller learns only
// ERR_OK or ERR_FAILED.
EVP_PKEY *KeyGenerateRsa(RTS_UI32 bits, RTS_RESULT *pResult)
{
    EVP_PKEY *k = EVP_RSA_gen(bits);
    ERR_clear_error();
    *pResult = k != nullptr ? ERR_OK : ERR_FAILED;
    return k;
}

// Finds the private key through the certificate's public key and hands out a reference, which the
// caller gives back with X509CertFreePrivateKey. On failure *ppKey is null, provided ppKey itself
// was given, and *pbExportable is not written.
extern "C" RTS_RESULT X509CertGetPrivateKeyObject(RTS_HANDLE hCertStore, RTS_HANDLE hCert, void **ppKey,
                                                  RTS_BOOL *pbExportable)
{
    if (ppKey == nullptr)
        return ERR_PARAMETER;
    *ppKey = nullptr;
    if (RTS_HANDLE_IS_BAD(hCertStore) || RTS_HANDLE_IS_BAD(hCert))
        return ERR_INVALID_HANDLE;
    if (StoreRecord(hCertStore) == nullptr)
        return ERR_INVALID_HANDLE;
    // Held to the end, because the record, its certificate and the borrowed public key must all
    // outlive the load and the match check.
    CertLock lock;
    X509PoolInfo *p = CertRecord(hCert);
    if (p == nullptr)
        return ERR_INVALID_HANDLE;
    X509 *c = static_cast<X509 *>(p->pCertContent);
    EVP_PKEY *pub = X509_get0_pubkey(c);
    if (!p->bPrivateKeyAvailable || pub == nullptr)
        return ERR_FAILED;
    RTS_RESULT r = ERR_OK;
    bool exportable = false;
    EVP_PKEY *k = KeyFileLoad(pub, &exportable, &r);
    if (k == nullptr)
        return r;
    // The key was found by identifier alone, so it is compared with the certificate before it is
    // handed out. A mismatch frees it and leaves *ppKey null.
    if (X509_check_private_key(c, k) <= 0) {
        ERR_clear_error();
        EVP_PKEY_free(k);
        return ERR_FAILED;
    }
    *ppKey = k;
    if (pbExportable != nullptr)
        *pbExportable = exportable ? 1 : 0;
    return ERR_OK;
}

extern "C" void X509CertFreePrivateKey(void *pKey)
{
    EVP_PKEY_free(static_cast<EVP_PKEY *>(pKey));
}

extern "C" RTS_RESULT X509CertGetPublicKey(RTS_HANDLE hCert, RtsCryptoKey *pPublicKey)
{
    if (RorIredOZECheckIfValidState("X509CertGetPublicKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (hCert == RTS_INVALID_HANDLE)
        return ERR_INVALID_HANDLE;
    if (pPublicKey == nullptr)
        return ERR_PARAMETER;
    CertLock lock;
    X509 *c = CertOf(hCert);
    if (c == nullptr)
        return ERR_INVALID_HANDLE;
    // A borrowed pointer into the certificate: it is not freed here, and the lock must last until
    // the key has been stored in *pPublicKey.
    EVP_PKEY *k = X509_get0_pubkey(c);
    if (k == nullptr)
        return ERR_FAILED;
    return RorIredOZEStoreAsymmetricKey(k, EvpKeyType_PublicKey, 0u, pPublicKey);
}

extern "C" RTS_RESULT X509CertGetPrivateKey(RTS_HANDLE hCertStore, RTS_HANDLE hCert, RtsCryptoKey *pPrivateKey)
{
    if (RorIredOZECheckIfValidState("X509CertGetPrivateKey", RORIREDOZE_STATE_RUNNING) != ERR_OK)
        return ERR_FAILED;
    if (RTS_HANDLE_IS_BAD(hCertStore) || RTS_HANDLE_IS_BAD(hCert))
        return ERR_INVALID_HANDLE;
    if (pPrivateKey == nullptr)
        return ERR_PARAMETER;
    void *k = nullptr;
    RTS_BOOL exportable = 0;
    RTS_RESULT r = X509CertGetPrivateKeyObject(hCertStore, hCert, &k, &exportable);
    if (r != ERR_OK)
        return r;
    r = RorIredOZEStoreAsymmetricKey(static_cast<EVP_PKEY *>(k), EvpKeyType_AsymmetricKeyPair,
                                     exportable ? RORIREDOZE_KEY_EXPORTABLE : 0u, pPrivateKey);
    // Drops the reference from X509CertGetPrivateKeyObject whether or not storing worked;
    // *pPrivateKey is released separately, through X509CertKeyClose.
    X509CertFreePrivateKey(k);
    return r;
}

extern "C" RTS_RESULT X509CertKeyClose(RtsCryptoKey *pKey)
{
    return CryptoKeyExit(pKey);
}

// Hashes the DER SubjectPublicKeyInfo with the algorithm the caller names. len is the capacity of
// data in bytes, not the length of any input.
extern "C" RTS_RESULT GetPublicKeyThumbprint(RtsCryptoKey *pKey, RTS_UI32 ui32CryptoId, RTS_UI32 len, RTS_UI8 *data)
{
    if (pKey == nullptr || data == nullptr)
        return ERR_PARAMETER;
    EVP_PKEY *k = RorIredOZEGetAsymmetricKey(pKey, nullptr);
    unsigned char *der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer itself, so it has to be released with
    // OPENSSL_free. A missing key takes the same exit as a failed encoding.
    int n = k != nullptr ? i2d_PUBKEY(k, &der) : -1;
    if (n <= 0)
        return ERR_FAILED;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE hAlgo = CryptoGetAlgorithmById(ui32CryptoId, &r);
    if (r == ERR_OK) {
        RtsByteString in{(RTS_UI32)n, (RTS_UI32)n, der, 0};
        RtsByteString out{0, len, data, 0};
        r = CryptoGenerateHash(hAlgo, &in, &out);
    } else {
        r = ERR_FAILED;
    }
    OPENSSL_free(der);
    return r;
}

extern "C" RTS_RESULT PublicKeyThumbprint2Text(RtsCryptoKey *pKey, RTS_UI32 len, char *data)
{
    if (pKey == nullptr || data == nullptr)
        return ERR_PARAMETER;
    RTS_UI8 id[20];
    // 20 hash bytes make 40 hex digits, and the terminator makes 41, the smallest len accepted.
    // The memcpy below relies on this check.
    if (len < 41 || GetPublicKeyThumbprint(pKey, 0x3002, sizeof id, id) != ERR_OK)
        return ERR_FAILED;
    std::string t = CertHex(id, sizeof id);
    std::memcpy(data, t.c_str(), t.size() + 1);
    return ERR_OK;
}
