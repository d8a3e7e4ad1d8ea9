// The channel's side of a security policy: symmetric keys derived from the
// nonces, HMAC signatures and AES-CBC over whole blocks, and the policy's RSA
// size range. Used by the secure channel; all key material is wiped on release.
#pragma once

#include <uastack/opcua_builtintypes.h>

#include "security_p.h"

namespace uastack {

struct ChannelPolicy {
    const char* uri;
    size_t signingKeyLength;     // HMAC key bytes
    size_t encryptionKeyLength;  // AES key bytes
    size_t signatureLength;      // HMAC output bytes
    size_t nonceLength;
    unsigned minRsaBits, maxRsaBits;
    size_t rsaPaddingOverhead;   // asymmetric encryption: key bytes minus plaintext block bytes
    const EVP_MD* (*hmac)();
    const EVP_MD* (*kdf)();
    const EVP_CIPHER* (*cipher)();
};

constexpr size_t kSymmetricBlockSize = 16;

// NULL for None and for unknown policies.
const ChannelPolicy* channelPolicy(const char* policyUri);

// Good, BadCryptoKeyTooShort or BadCryptoKeyTooLong.
OpcUa_StatusCode checkRsaKeySize(const ChannelPolicy& policy, unsigned bits);

// One direction's keys: P(secret, seed) split into signing key, encryption key and IV.
struct SymmetricKeys {
    SecretBytes signingKey, encryptionKey, iv;
};
bool deriveSymmetricKeys(const ChannelPolicy& policy, const unsigned char* secret, size_t secretLen,
                         const unsigned char* seed, size_t seedLen, SymmetricKeys& keys);

// HMAC of data into out (signatureLength bytes).
bool symmetricSign(const ChannelPolicy& policy, const SymmetricKeys& keys, const unsigned char* data, size_t len,
                   unsigned char* out);
// Constant-time comparison with the expected HMAC.
bool symmetricVerify(const ChannelPolicy& policy, const SymmetricKeys& keys, const unsigned char* data, size_t len,
                     const unsigned char* signature);

// AES-CBC in place over whole blocks (len a multiple of 16), the keys' IV as start.
bool symmetricEncrypt(const ChannelPolicy& policy, const SymmetricKeys& keys, unsigned char* data, size_t len);
bool symmetricDecrypt(const ChannelPolicy& policy, const SymmetricKeys& keys, unsigned char* data, size_t len);

} // namespace uastack
