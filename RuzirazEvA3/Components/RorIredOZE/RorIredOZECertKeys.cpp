// RorIredOZECertKeys.cpp: the private keys of own certificates, filed as DER under the key
// identifier of their public key: "$.pki$/own/key/" for keys that never leave the device,
// "$.pki$/own/key_exportable/" for the others. Folders are 0700 and files are 0600 from their
// creation, before the first byte.
#include "RorIredOZECertInternal.h"

#include "SysDir.h"
#include "SysFile.h"

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string resolved(const std::string &path)
{
    char full[512];
    if (SysFileGetFullPath(path.c_str(), full, sizeof full) != ERR_OK)
        return std::string();
    return full;
}

std::string keyPath(const char *folder, const std::string &keyId)
{
    return std::string(folder) + keyId + ".key";
}

} // namespace

RTS_RESULT PrivateFolder(const char *folder)
{
    (void)SysDirCreate2(folder, 1);
    std::string dir = resolved(folder);
    if (dir.empty())
        return ERR_FAILED;
    return chmod(dir.c_str(), 0700) == 0 ? ERR_OK : ERR_FAILED;
}

RTS_RESULT PrivateFileWrite(const std::string &path, const unsigned char *data, size_t n)
{
    std::string full = resolved(path);
    if (full.empty())
        return ERR_FAILED;
    int fd = open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == ENOENT ? ERR_NO_OBJECT : ERR_FAILED;
    RTS_RESULT r = ERR_FAILED;
    if (fchmod(fd, 0600) == 0 && write(fd, data, n) == (ssize_t)n)
        r = ERR_OK;
    else if (errno == ENOSPC)
        r = ERR_DEVICE_FULL;
    close(fd);
    return r;
}

RTS_RESULT KeyFileStore(EVP_PKEY *pKey, bool bExportable)
{
    std::string id = KeyIdentifierText(pKey);
    if (id.empty())
        return ERR_FAILED;
    const char *folder = bExportable ? KEY_FOLDER_EXPORTABLE : KEY_FOLDER;
    RTS_RESULT r = PrivateFolder(folder);
    if (r != ERR_OK)
        return r;
    // The same key filed before in the other folder changes its mark.
    (void)SysFileDelete(keyPath(bExportable ? KEY_FOLDER : KEY_FOLDER_EXPORTABLE, id).c_str());
    unsigned char *der = nullptr;
    int n = i2d_PrivateKey(pKey, &der);
    if (n <= 0) {
        OPENSSL_free(der);
        return ERR_FAILED;
    }
    r = PrivateFileWrite(keyPath(folder, id), der, (size_t)n);
    OPENSSL_cleanse(der, (size_t)n);
    OPENSSL_free(der);
    return r;
}

EVP_PKEY *KeyFileLoad(const std::string &keyId, bool *pbExportable, RTS_RESULT *pResult)
{
    for (int exportable = 0; exportable < 2; ++exportable) {
        std::string path = keyPath(exportable ? KEY_FOLDER_EXPORTABLE : KEY_FOLDER, keyId);
        RTS_RESULT r = ERR_OK;
        RTS_SIZE size = SysFileGetSize(path.c_str(), &r);
        if (r != ERR_OK || size == 0 || size > 0x10000)
            continue;
        std::vector<unsigned char> der(size);
        RTS_HANDLE h = SysFileOpen(path.c_str(), AM_READ, &r);
        if (RTS_HANDLE_IS_BAD(h))
            continue;
        RTS_SIZE got = SysFileRead(h, der.data(), size, &r);
        SysFileClose(h);
        const unsigned char *p = der.data();
        EVP_PKEY *k = got == size ? d2i_AutoPrivateKey(nullptr, &p, (long)size) : nullptr;
        OPENSSL_cleanse(der.data(), der.size());
        ERR_clear_error();
        if (k != nullptr) {
            if (pbExportable != nullptr)
                *pbExportable = exportable != 0;
            *pResult = ERR_OK;
            return k;
        }
    }
    *pResult = ERR_NO_OBJECT;
    return nullptr;
}

RTS_RESULT KeyFileDelete(const std::string &keyId)
{
    RTS_RESULT a = SysFileDelete(keyPath(KEY_FOLDER, keyId).c_str());
    RTS_RESULT b = SysFileDelete(keyPath(KEY_FOLDER_EXPORTABLE, keyId).c_str());
    return a == ERR_OK || b == ERR_OK ? ERR_OK : ERR_NO_OBJECT;
}

EVP_PKEY *KeyGenerateRsa(RTS_UI32 bits, RTS_RESULT *pResult)
{
    EVP_PKEY *k = EVP_RSA_gen(bits);
    ERR_clear_error();
    *pResult = k != nullptr ? ERR_OK : ERR_FAILED;
    return k;
}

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
    EVP_PKEY *k = KeyFileLoad(KeyIdentifierText(pub), &exportable, &r);
    if (k == nullptr)
        return r;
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
