// Symmetric channel security of the secured policies over OpenSSL 3 EVP.
#include "symmetric_p.h"

#include <uastack/opcua_crypto.h>
#include <opcua_statuscodes.h>

#include <openssl/hmac.h>

#include <cstring>

namespace uastack {
namespace {

struct CipherCtxFree { void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); } };

// Columns follow the field order of ChannelPolicy. The signature length has to equal the output of
// the row's HMAC hash, 20 bytes for SHA-1 and 32 for SHA-256, because symmetricSign fails on any
// difference.
const ChannelPolicy kChannelPolicies[] = {
    {OpcUa_SecurityPolicy_Basic128Rsa15, 16, 16, 20, 16, 1024, 2048, 11, EVP_sha1, EVP_sha1, EVP_aes_128_cbc},
    {OpcUa_SecurityPolicy_Basic256, 24, 32, 20, 32, 1024, 2048, 42, EVP_sha1, EVP_sha1, EVP_aes_256_cbc},
    {OpcUa_SecurityPolicy_Basic256Sha256, 32, 32, 32, 32, 2048, 4096, 42, EVP_sha256, EVP_sha256, EVP_aes_256_cbc},
    {OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, 32, 16, 32, 32, 2048, 4096, 42, EVP_sha256, EVP_sha256,
     EVP_aes_128_cbc},
    {OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss, 32, 32, 32, 32, 2048, 4096, 66, EVP_sha256, EVP_sha256, EVP_aes_256_cbc},
};

// Encrypts when encrypt is 1 and decrypts when it is 0, writing the result over the input. Each
// call starts from keys.iv and leaves it unchanged, so two calls do not chain into each other.
bool runCipher(const ChannelPolicy& policy, const SymmetricKeys& keys, unsigned char* data, size_t len, int encrypt)
{
    // Padding is switched off below, so only whole blocks can be processed: 48 bytes pass, 50 are
    // refused. The upper limit keeps the cast of len to int from overflowing.
    if (len % kSymmetricBlockSize != 0 || keys.encryptionKey.size() != policy.encryptionKeyLength
        || keys.iv.size() != kSymmetricBlockSize || len > 0x7FFFFFFF)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int out = 0, tail = 0;
    return ctx
           && EVP_CipherInit_ex(ctx.get(), policy.cipher(), nullptr, keys.encryptionKey.data(), keys.iv.data(), encrypt)
                  == 1
           && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
           && EVP_CipherUpdate(ctx.get(), data, &out, data, static_cast<int>(len)) == 1
           && EVP_CipherFinal_ex(ctx.get(), data + out, &tail) == 1 && static_cast<size_t>(out + tail) == len;
}

} // namespace

// Matches the URI exactly, case included. The result points into the static table, so the caller
// must not free it.
const ChannelPolicy* channelPolicy(const char* policyUri)
{
    if (!policyUri)
        return nullptr;
    for (const ChannelPolicy& p : kChannelPolicies)
        if (std::strcmp(p.uri, policyUri) == 0)
            return &p;
    return nullptr;
}

OpcUa_StatusCode checkRsaKeySize(const ChannelPolicy& policy, unsigned bits)
{
    // Both limits are inclusive: for Basic256Sha256, 2048 and 4096 bits pass and 2047 is too
    // short.
    if (bits < policy.minRsaBits)
        return OpcUa_BadCryptoKeyTooShort;
    if (bits > policy.maxRsaBits)
        return OpcUa_BadCryptoKeyTooLong;
    return OpcUa_Good;
}

bool deriveSymmetricKeys(const ChannelPolicy& policy, const unsigned char* secret, size_t secretLen,
                         const unsigned char* seed, size_t seedLen, SymmetricKeys& keys)
{
    // For Basic256Sha256 this is 32 + 32 + 16 = 80 bytes: signing key at 0, encryption key at 32,
    // IV at 64. Both ends of a channel must cut in this order to get matching keys.
    const size_t total = policy.signingKeyLength + policy.encryptionKeyLength + kSymmetricBlockSize;
    SecretBytes all(total);
    if (!deriveKeyBytes(policy.kdf(), secret, secretLen, seed, seedLen, all.data(), total))
        return false;
    // Resized only after the derivation succeeded, so a failure leaves the previous keys in place.
    keys.signingKey.resize(policy.signingKeyLength);
    keys.encryptionKey.resize(policy.encryptionKeyLength);
    keys.iv.resize(kSymmetricBlockSize);
    std::memcpy(keys.signingKey.data(), all.data(), policy.signingKeyLength);
    std::memcpy(keys.encryptionKey.data(), all.data() + policy.signingKeyLength, policy.encryptionKeyLength);
    std::memcpy(keys.iv.data(), all.data() + policy.signingKeyLength + policy.encryptionKeyLength,
                kSymmetricBlockSize);
    return true;
}

bool symmetricSign(const ChannelPolicy& policy, const SymmetricKeys& keys, const unsigned char* data, size_t len,
                   unsigned char* out)
{
    unsigned int outLen = 0;
    // Gives HMAC a valid pointer when len is 0, even if data is null.
    static const unsigned char kEmpty = 0;
    return keys.signingKey.size() == policy.signingKeyLength
           && HMAC(policy.hmac(), keys.signingKey.data(), static_cast<int>(keys.signingKey.size()),
                   len ? data : &kEmpty, len, out, &outLen)
           && outLen == policy.signatureLength;
}

bool symmetricVerify(const ChannelPolicy& policy, const SymmetricKeys& keys, const unsigned char* data, size_t len,
                     const unsigned char* signature)
{
    // Sized for the largest digest, since symmetricSign writes the HMAC before it checks the
    // length.
    unsigned char expected[EVP_MAX_MD_SIZE];
    bool ok = symmetricSign(policy, keys, data, len, expected)
              && CRYPTO_memcmp(expected, signature, policy.signatureLength) == 0;
    // The expected value is a valid signature for this data, so it is wiped whether or not the
    // comparison succeeded.
    OPENSSL_cleanse(expected, sizeof expected);
    return ok;
}

bool symmetricEncrypt(const ChannelPolicy& policy, const SymmetricKeys& keys, unsigned char* data, size_t len)
{
    return runCipher(policy, keys, data, len, 1);
}

bool symmetricDecrypt(const ChannelPolicy& policy, const SymmetricKeys& keys, unsigned char* data, size_t len)
{
    return runCipher(policy, keys, data, len, 0);
}

} // namespace uastack
