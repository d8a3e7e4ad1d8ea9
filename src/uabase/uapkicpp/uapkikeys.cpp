/*
 * Wraps OpenSSL public keys, private keys and RSA key pairs, and converts them to and from DER and
 * PEM. A public key owns its own X509_PUBKEY and is copied by encoding and decoding it, while
 * private keys and pairs share one EVP_PKEY through its reference count. The factory functions
 * start from a default object and swap in the decoded key on success; on failure the default
 * object comes back with OpenSSL's errors added to its list. A private key may hold null or an
 * EVP_PKEY without a type, so both states are tested before encoding. PEM files go through the
 * shared file helpers, with the key type checked after reading.
 */
#include "uapki_p.h"

#include <uapkicpp/uapkirsakeypair.h>

#include <openssl/err.h>
#include <openssl/rsa.h>
#include <cstring>

// Returns the password length, 0 when there is none, or -1 when it does not fit. No terminator is
// written, as OpenSSL goes by the returned length: with size 8, eight characters fit and nine give
// -1.
int defaultPasswordCallback(char* buf, int size, int /*rwflag*/, void* userdata)
{
    if (!userdata)
        return 0;
    const char* password = static_cast<const char*>(userdata);
    size_t length = strlen(password);
    if (length > static_cast<size_t>(size))
        return -1;
    memcpy(buf, password, length);
    return static_cast<int>(length);
}

// A PEM private key from bio: through callback when given, else with password (none: null).
static EVP_PKEY* readPrivateKey(BIO* bio, const char* password, pem_password_cb* callback, void* callbackData)
{
    // With a callback the password is ignored and callbackData reaches the callback untouched.
    // Passing a callback in the other case too keeps OpenSSL from prompting on the terminal. The
    // const_cast is harmless because defaultPasswordCallback only reads the string.
    return callback ? PEM_read_bio_PrivateKey(bio, nullptr, callback, callbackData)
                    : PEM_read_bio_PrivateKey(bio, nullptr, defaultPasswordCallback, const_cast<char*>(password));
}

static UaByteBuffer privateKeyDER(EVP_PKEY* key, UaPkiErrorList& errors)
{
    if (!key)
        return UaByteBuffer();
    // The first call with a null target only measures; the second one writes into a buffer of that
    // size.
    int length = i2d_PrivateKey(key, nullptr);
    if (length < 0) {
        errors.addOpenSslErrors();
        return UaByteBuffer();
    }
    UaByteBuffer der;
    der.resize(length);
    // i2d_PrivateKey advances the pointer it is given past the written bytes, so it works on a
    // local copy.
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_PrivateKey(key, &p) < 0) {
        errors.addOpenSslErrors();
        return UaByteBuffer();
    }
    return der;
}

// ---- public key

UaPkiPublicKey::UaPkiPublicKey() : m_pubKey(X509_PUBKEY_new()) {}

UaPkiPublicKey::UaPkiPublicKey(EVP_PKEY* key) : m_pubKey(nullptr)
{
    // X509_PUBKEY_set encodes the key into a new structure. On failure an empty structure takes
    // its place, so that the other methods have an object to work on.
    if (!key || !X509_PUBKEY_set(&m_pubKey, key)) {
        m_errors.addOpenSslErrors();
        X509_PUBKEY_free(m_pubKey);
        m_pubKey = X509_PUBKEY_new();
    }
}

// m_pubKey has to be null before the assignment, which frees the previous value.
UaPkiPublicKey::UaPkiPublicKey(const UaPkiPublicKey& other) : m_pubKey(nullptr)
{
    *this = other;
}

UaPkiPublicKey::~UaPkiPublicKey()
{
    X509_PUBKEY_free(m_pubKey);
}

// Makes an independent copy by way of DER. If the source encodes to nothing or decoding fails,
// this key becomes an empty one. The error list is left as it was.
UaPkiPublicKey& UaPkiPublicKey::operator=(const UaPkiPublicKey& other)
{
    // Without this test, self-assignment would free the key before encoding it.
    if (this == &other)
        return *this;
    X509_PUBKEY_free(m_pubKey);
    m_pubKey = nullptr;
    UaByteBuffer der = other.toDER();
    if (der.size() > 0) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
        m_pubKey = d2i_X509_PUBKEY(nullptr, &p, der.size());
    }
    if (!m_pubKey)
        m_pubKey = X509_PUBKEY_new();
    return *this;
}

// X509_PUBKEY_get adds a reference, so the caller must release the result with EVP_PKEY_free. Null
// means that no usable key is held.
EVP_PKEY* UaPkiPublicKey::opensslKey() const
{
    EVP_PKEY* key = X509_PUBKEY_get(m_pubKey);
    if (!key)
        m_errors.addOpenSslErrors();
    return key;
}

int UaPkiPublicKey::keySize() const
{
    // get0 lends the key without adding a reference, so nothing is freed here. A failed decode is
    // reported through -1 alone, and its queue entries are dropped so that they do not surface in
    // a later, unrelated error list.
    EVP_PKEY* key = X509_PUBKEY_get0(m_pubKey);
    ERR_clear_error();
    return key ? EVP_PKEY_bits(key) : -1;
}

int UaPkiPublicKey::keyType() const
{
    EVP_PKEY* key = X509_PUBKEY_get0(m_pubKey);
    ERR_clear_error();
    if (!key)
        return 0;
    int type = EVP_PKEY_base_id(key);
    // Types other than RSA and DSA are reported as 0, the same as no key; an EC key is one
    // example.
    return (type == EVP_PKEY_RSA || type == EVP_PKEY_DSA) ? type : 0;
}

UaByteBuffer UaPkiPublicKey::toDER() const
{
    int length = i2d_X509_PUBKEY(m_pubKey, nullptr);
    if (length <= 0) {
        ERR_clear_error();
        return UaByteBuffer();
    }
    UaByteBuffer der;
    der.resize(length);
    // A local pointer again, since the encoder moves it.
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509_PUBKEY(m_pubKey, &p);
    return der;
}

UaPkiPublicKey UaPkiPublicKey::fromDER(const UaByteBuffer& der)
{
    UaPkiPublicKey result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    // Empty input never reaches the decoder and counts as a failure.
    X509_PUBKEY* key = der.size() > 0 ? d2i_X509_PUBKEY(nullptr, &p, der.size()) : nullptr;
    if (!key) {
        result.m_errors.addOpenSslErrors();
        return result;
    }
    // The empty structure made by the default constructor is released before the decoded one takes
    // its place.
    X509_PUBKEY_free(result.m_pubKey);
    result.m_pubKey = key;
    return result;
}

// ---- private key

UaPkiPrivateKey::UaPkiPrivateKey() : m_key(EVP_PKEY_new()) {}

// Takes a reference of its own, so the caller keeps and still has to release the one passed in.
// Null becomes an EVP_PKEY without a type.
UaPkiPrivateKey::UaPkiPrivateKey(EVP_PKEY* key) : m_key(key)
{
    if (m_key)
        EVP_PKEY_up_ref(m_key);
    else
        m_key = EVP_PKEY_new();
}

// A copy holds what the original holds, a null key of a pair without key included.
UaPkiPrivateKey::UaPkiPrivateKey(const UaPkiPrivateKey& other) : m_key(other.m_key)
{
    if (m_key)
        EVP_PKEY_up_ref(m_key);
}

UaPkiPrivateKey::~UaPkiPrivateKey()
{
    EVP_PKEY_free(m_key);
}

UaPkiPrivateKey& UaPkiPrivateKey::operator=(const UaPkiPrivateKey& other)
{
    if (this == &other)
        return *this;
    uapki::share(m_key, other.m_key, EVP_PKEY_up_ref, EVP_PKEY_free);
    return *this;
}

UaByteBuffer UaPkiPrivateKey::toDER() const
{
    // Both keyless states, null and an object without a type, give an empty buffer and no error
    // entry.
    if (!m_key || EVP_PKEY_base_id(m_key) == EVP_PKEY_NONE)
        return UaByteBuffer();
    return privateKeyDER(m_key, m_errors);
}

UaPkiPrivateKey UaPkiPrivateKey::fromDER(const UaByteBuffer& der, int keyType)
{
    UaPkiPrivateKey result;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    // keyType is an OpenSSL key type such as EVP_PKEY_RSA and has to match the encoded key.
    EVP_PKEY* key = der.size() > 0 ? d2i_PrivateKey(keyType, nullptr, &p, der.size()) : nullptr;
    if (!key) {
        result.m_errors.addOpenSslErrors();
        return result;
    }
    EVP_PKEY_free(result.m_key);
    result.m_key = key;
    return result;
}

UaPkiPrivateKey UaPkiPrivateKey::fromPEM(const UaByteBuffer& pem, const char* password,
                                         pem_password_cb* callback, void* callbackData)
{
    UaPkiPrivateKey result;
    // The BIO reads directly from the memory of pem, which must stay unchanged until BIO_free.
    BIO* bio = BIO_new_mem_buf(pem.data(), pem.size());
    EVP_PKEY* key = bio ? readPrivateKey(bio, password, callback, callbackData) : nullptr;
    BIO_free(bio);
    if (!key) {
        result.m_errors.addOpenSslErrors();
        return result;
    }
    EVP_PKEY_free(result.m_key);
    result.m_key = key;
    return result;
}

// ---- key pair

UaPkiRsaKeyPair::UaPkiRsaKeyPair() : m_key(nullptr) {}

// Generates a new key of the given size with the public exponent 65537. If generation fails, the
// pair ends up with a null key, the same state as a default-constructed pair.
UaPkiRsaKeyPair::UaPkiRsaKeyPair(int bits) : m_key(EVP_PKEY_new())
{
    BIGNUM* exponent = BN_new();
    RSA* rsa = RSA_new();
    if (exponent && rsa) {
        if (BN_set_word(exponent, RSA_F4) && RSA_generate_key_ex(rsa, bits, exponent, nullptr) &&
            EVP_PKEY_assign_RSA(m_key, rsa)) {
            // After a successful assign m_key owns rsa. Clearing the pointer keeps RSA_free below
            // from releasing it a second time; in the other cases RSA_free still has to do so.
            rsa = nullptr;
        } else {
            m_errors.addOpenSslErrors();
        }
    }
    RSA_free(rsa);
    BN_free(exponent);
    // A key still without a type shows that nothing was assigned.
    if (m_key && EVP_PKEY_base_id(m_key) == EVP_PKEY_NONE) {
        EVP_PKEY_free(m_key);
        m_key = nullptr;
    }
}

UaPkiRsaKeyPair::UaPkiRsaKeyPair(EVP_PKEY* key) : m_key(key)
{
    if (m_key)
        EVP_PKEY_up_ref(m_key);
}

UaPkiRsaKeyPair::UaPkiRsaKeyPair(const UaPkiRsaKeyPair& other) : m_key(nullptr)
{
    *this = other;
}

UaPkiRsaKeyPair::~UaPkiRsaKeyPair()
{
    EVP_PKEY_free(m_key);
}

UaPkiRsaKeyPair& UaPkiRsaKeyPair::operator=(const UaPkiRsaKeyPair& other)
{
    if (this == &other)
        return *this;
    uapki::share(m_key, other.m_key, EVP_PKEY_up_ref, EVP_PKEY_free);
    return *this;
}

// The result shares this pair's EVP_PKEY, so it stays valid after the pair is destroyed.
UaPkiPrivateKey UaPkiRsaKeyPair::privateKey() const
{
    UaPkiPrivateKey key(m_key);
    // The constructor turned null into an empty key object; this puts the null back, so the
    // private key mirrors the pair.
    if (!m_key) {
        EVP_PKEY_free(key.m_key);
        key.m_key = nullptr;
    }
    return key;
}

UaPkiPublicKey UaPkiRsaKeyPair::publicKey() const
{
    if (!m_key || EVP_PKEY_base_id(m_key) == EVP_PKEY_NONE)
        return UaPkiPublicKey();
    UaPkiPublicKey key(m_key);
    // Carries errors from building the public key over to the pair, where the caller can also find
    // them.
    for (const UaString& text : key.getErrors())
        m_errors.addError(text);
    return key;
}

bool UaPkiRsaKeyPair::checkKeyPair(const UaPkiPublicKey& publicKey, const UaPkiPrivateKey& privateKey)
{
    EVP_PKEY* pub = publicKey.opensslKey();
    // EVP_PKEY_eq returns 1 for a match, 0 for a difference and negative values for different or
    // unsupported types, so a plain truth test would accept the negative ones.
    bool equal = pub && privateKey.opensslKey() && EVP_PKEY_base_id(privateKey.opensslKey()) != EVP_PKEY_NONE &&
                 EVP_PKEY_eq(pub, privateKey.opensslKey()) == 1;
    // Releases the reference that opensslKey of the public key added; the private key's pointer is
    // used without being released.
    EVP_PKEY_free(pub);
    ERR_clear_error();
    return equal;
}

UaByteBuffer UaPkiRsaKeyPair::toDER() const
{
    if (!m_key || EVP_PKEY_base_id(m_key) == EVP_PKEY_NONE)
        return UaByteBuffer();
    return privateKeyDER(m_key, m_errors);
}

static bool writeKey(BIO* bio, EVP_PKEY* key, const char* password)
{
    // A password selects encrypted PKCS#8 with AES-256-CBC. With callback and key string null,
    // OpenSSL takes the last argument as the null-terminated password. A null password writes the
    // key unencrypted in the traditional form, for RSA headed "BEGIN RSA PRIVATE KEY".
    if (password)
        return PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                             const_cast<char*>(password)) == 1;
    return PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

UaByteBuffer UaPkiRsaKeyPair::toPEM(const char* password) const
{
    if (!m_key || EVP_PKEY_base_id(m_key) == EVP_PKEY_NONE)
        return UaByteBuffer();
    BIO* bio = BIO_new(BIO_s_mem());
    UaByteBuffer result;
    if (bio && writeKey(bio, m_key, password))
        result = uapki::bioContent(bio);
    else
        m_errors.addOpenSslErrors();
    BIO_free(bio);
    return result;
}

// Returns 0 on success and -1 when the pair has no key, encoding fails or the file cannot be
// written.
int UaPkiRsaKeyPair::toPEMFile(const UaString& fileName, const char* password) const
{
    UaByteBuffer pem = toPEM(password);
    if (pem.size() <= 0)
        return -1;
    const bool ok = uapki::writeFile(fileName, pem, UaAtomicFile::OwnerOnly, m_errors);
    // The buffer may hold the key in plain text, so it is wiped after the write whether or not
    // that succeeded.
    OPENSSL_cleanse(pem.data(), static_cast<size_t>(pem.size()));
    return ok ? 0 : -1;
}

int UaPkiRsaKeyPair::toPEMFile(const char* fileName, const char* password) const
{
    return toPEMFile(UaString::fromLocal8Bit(fileName), password);
}

UaPkiRsaKeyPair UaPkiRsaKeyPair::fromPEMFile(const UaString& fileName, const char* password,
                                             pem_password_cb* callback, void* callbackData)
{
    UaPkiRsaKeyPair result;
    BIO* bio = uapki::readFile(fileName, result.m_errors);
    EVP_PKEY* key = bio ? readPrivateKey(bio, password, callback, callbackData) : nullptr;
    BIO_free(bio);
    // A PEM key of another type, such as EC, is refused even if it was read correctly.
    // EVP_PKEY_free accepts the null of a failed read, and the returned pair then holds no key.
    if (!key || EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        result.m_errors.addOpenSslErrors();
        return result;
    }
    EVP_PKEY_free(result.m_key);
    result.m_key = key;
    return result;
}

UaPkiRsaKeyPair UaPkiRsaKeyPair::fromPEMFile(const char* fileName, const char* password,
                                             pem_password_cb* callback, void* callbackData)
{
    return fromPEMFile(UaString::fromLocal8Bit(fileName), password, callback, callbackData);
}
