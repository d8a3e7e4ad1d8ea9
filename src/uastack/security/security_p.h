// Shared helpers of the crypto and PKI providers: OpenSSL ownership and wiping.
#pragma once

#include <uastack/opcua_builtintypes.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace uastack {

struct PkeyFree { void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); } };
struct X509Free { void operator()(X509* p) const { X509_free(p); } };
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;

// A byte buffer that is wiped before its memory goes back.
class SecretBytes
{
public:
    explicit SecretBytes(size_t n = 0) : m_bytes(n) {}
    ~SecretBytes() { wipe(); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    void wipe() { if (!m_bytes.empty()) OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }
    void resize(size_t n) { wipe(); m_bytes.assign(n, 0); }
    unsigned char* data() { return m_bytes.data(); }
    const unsigned char* data() const { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }
private:
    std::vector<unsigned char> m_bytes;
};

// The first certificate of a DER certificate or chain.
X509Ptr parseFirstCertificate(const OpcUa_Byte* data, size_t len);

// P_SHA1 / P_SHA256 of the TLS 1.0 style expansion: keyLen bytes from secret and seed.
bool deriveKeyBytes(const EVP_MD* md, const unsigned char* secret, size_t secretLen, const unsigned char* seed,
                    size_t seedLen, unsigned char* out, size_t outLen);

} // namespace uastack
