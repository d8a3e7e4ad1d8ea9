#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <uabase/uabytebuffer.h>
#include <uapkicpp/uapkierrors.h>

// Writes the password (user data) into buf; 0 without one, negative when it does not fit.
int defaultPasswordCallback(char* buf, int size, int rwflag, void* userdata);

class UaPkiPublicKey
{
public:
    UaPkiPublicKey();
    explicit UaPkiPublicKey(EVP_PKEY* key);
    UaPkiPublicKey(const UaPkiPublicKey& other);
    // Returned values keep the texts of their making.
    UaPkiPublicKey(UaPkiPublicKey&& other) : UaPkiPublicKey(static_cast<const UaPkiPublicKey&>(other)) { m_errors = std::move(other.m_errors); }
    ~UaPkiPublicKey();
    UaPkiPublicKey& operator=(const UaPkiPublicKey& other);

    // A new key object the caller frees, or null.
    EVP_PKEY* opensslKey() const;
    int keySize() const;
    int keyType() const;
    UaByteBuffer toDER() const;
    static UaPkiPublicKey fromDER(const UaByteBuffer& der);
    std::list<UaString> getErrors() const { return m_errors.getErrors(); }

private:
    X509_PUBKEY* m_pubKey;
    mutable UaPkiErrorList m_errors;
};

class UaPkiPrivateKey
{
public:
    UaPkiPrivateKey();
    explicit UaPkiPrivateKey(EVP_PKEY* key);
    UaPkiPrivateKey(const UaPkiPrivateKey& other);
    // Returned values keep the texts of their making.
    UaPkiPrivateKey(UaPkiPrivateKey&& other) : UaPkiPrivateKey(static_cast<const UaPkiPrivateKey&>(other)) { m_errors = std::move(other.m_errors); }
    ~UaPkiPrivateKey();
    UaPkiPrivateKey& operator=(const UaPkiPrivateKey& other);

    // The key object itself, no new reference; null for the key of a pair without key.
    EVP_PKEY* opensslKey() const { return m_key; }
    UaByteBuffer toDER() const;
    static UaPkiPrivateKey fromDER(const UaByteBuffer& der, int keyType);
    static UaPkiPrivateKey fromPEM(const UaByteBuffer& pem, const char* password,
                                   pem_password_cb* callback = nullptr, void* callbackData = nullptr);
    std::list<UaString> getErrors() const { return m_errors.getErrors(); }

private:
    friend class UaPkiRsaKeyPair;
    EVP_PKEY* m_key;
    mutable UaPkiErrorList m_errors;
};

// Holds no key when new or when a read failed: privateKey().opensslKey() is null then.
class UaPkiRsaKeyPair
{
public:
    UaPkiRsaKeyPair();
    explicit UaPkiRsaKeyPair(int bits);
    explicit UaPkiRsaKeyPair(EVP_PKEY* key);
    UaPkiRsaKeyPair(const UaPkiRsaKeyPair& other);
    // Returned values keep the texts of their making.
    UaPkiRsaKeyPair(UaPkiRsaKeyPair&& other) : UaPkiRsaKeyPair(static_cast<const UaPkiRsaKeyPair&>(other)) { m_errors = std::move(other.m_errors); }
    ~UaPkiRsaKeyPair();
    UaPkiRsaKeyPair& operator=(const UaPkiRsaKeyPair& other);

    UaPkiPrivateKey privateKey() const;
    UaPkiPublicKey publicKey() const;
    static bool checkKeyPair(const UaPkiPublicKey& publicKey, const UaPkiPrivateKey& privateKey);

    UaByteBuffer toDER() const;
    // PKCS#8 under PBKDF2 and AES-256 with a password, the plain RSA form without.
    UaByteBuffer toPEM(const char* password) const;
    // The file is created readable by its owner only.
    int toPEMFile(const UaString& fileName, const char* password) const;
    int toPEMFile(const char* fileName, const char* password) const;
    static UaPkiRsaKeyPair fromPEMFile(const UaString& fileName, const char* password,
                                       pem_password_cb* callback = nullptr, void* callbackData = nullptr);
    static UaPkiRsaKeyPair fromPEMFile(const char* fileName, const char* password,
                                       pem_password_cb* callback = nullptr, void* callbackData = nullptr);
    std::list<UaString> getErrors() const { return m_errors.getErrors(); }

private:
    EVP_PKEY* m_key;
    mutable UaPkiErrorList m_errors;
};
