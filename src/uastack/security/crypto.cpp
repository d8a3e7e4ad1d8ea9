// Crypto provider over OpenSSL 3 EVP: one constant policy record per security
// policy, and one set of operations that reads it.
#include <uastack/opcua_crypto.h>
#include <uastack/opcua_memory.h>
#include <opcua_statuscodes.h>

#include "apiguard.h"
#include "security_p.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstring>

namespace uastack {
namespace {

// Signature scheme of a policy. None also serves as the mark of a policy without asymmetric
// security: key extraction, key length and key derivation test it too.
enum class AsymSign { None, Pkcs1Sha1, Pkcs1Sha256, PssSha256 };
enum class AsymEncrypt { None, Pkcs1, OaepSha1, OaepSha256 };

// The only thing that differs between providers. The operations are shared and look up their
// behaviour here through the provider's Handle.
struct Policy {
    const char* uri;
    AsymSign sign;
    AsymEncrypt encrypt;
    // HMAC digest for key derivation: SHA-256 when true, SHA-1 when false.
    bool kdfSha256;
    // Null where the policy has no such algorithm; the getter then returns BadNotSupported. The
    // same holds for encryptionUri.
    const char* signatureUri;
    const char* encryptionUri;
};

const char kRsaSha1[] = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
const char kRsaSha256[] = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
const char kRsaPssSha256[] = "http://opcfoundation.org/UA/security/rsa-pss-sha2-256";
const char kRsa15[] = "http://www.w3.org/2001/04/xmlenc#rsa-1_5";
const char kRsaOaep[] = "http://www.w3.org/2001/04/xmlenc#rsa-oaep";
const char kRsaOaepSha256[] = "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256";

// Providers keep pointers to these records and their URIs, so the table must have static lifetime.
// Each row's padding choices must agree with the URIs beside them, since a peer is told the URI
// and has to apply the same scheme.
const Policy kPolicies[] = {
    {"http://opcfoundation.org/UA/SecurityPolicy#None", AsymSign::None, AsymEncrypt::None, false, nullptr, nullptr},
    {OpcUa_SecurityPolicy_Basic128Rsa15, AsymSign::Pkcs1Sha1, AsymEncrypt::Pkcs1, false, kRsaSha1, kRsa15},
    {OpcUa_SecurityPolicy_Basic256, AsymSign::Pkcs1Sha1, AsymEncrypt::OaepSha1, false, kRsaSha1, kRsaOaep},
    {OpcUa_SecurityPolicy_Basic256Sha256, AsymSign::Pkcs1Sha256, AsymEncrypt::OaepSha1, true, kRsaSha256, kRsaOaep},
    {OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, AsymSign::Pkcs1Sha256, AsymEncrypt::OaepSha1, true, kRsaSha256,
     kRsaOaep},
    {OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss, AsymSign::PssSha256, AsymEncrypt::OaepSha256, true, kRsaPssSha256,
     kRsaOaepSha256},
};

// Null for a null provider and for one whose Handle was cleared by Delete; the operations turn
// both into BadInvalidArgument.
const Policy* policyOf(OpcUa_CryptoProvider* p)
{
    return p ? static_cast<const Policy*>(p->Handle) : nullptr;
}

// A negative length counts as empty.
bool hasBytes(const OpcUa_ByteString& b) { return b.Length > 0 && b.Data; }

// Decodes the DER bytes anew at each call and returns an owned key, or null when the type, the
// encoding or the algorithm does not fit. Callers report all of these as BadInvalidArgument.
PkeyPtr privateKeyOf(const OpcUa_Key* key)
{
    if (!key || key->Type != OpcUa_Crypto_KeyType_Rsa_Private || !hasBytes(key->Key))
        return nullptr;
    // The d2i functions advance the pointer they are given, so they get a local copy and the key's
    // own Data stays put.
    const unsigned char* p = key->Key.Data;
    PkeyPtr pkey(d2i_AutoPrivateKey(nullptr, &p, key->Key.Length));
    // The decoder accepts other algorithms too, such as EC keys, which the RSA padding calls could
    // not use.
    if (pkey && !EVP_PKEY_is_a(pkey.get(), "RSA"))
        return nullptr;
    return pkey;
}

// A private key is accepted as well, because it contains the public part. Encrypting, verifying
// and asking for the key length thus work with either half of a pair.
PkeyPtr publicKeyOf(const OpcUa_Key* key)
{
    if (!key || !hasBytes(key->Key))
        return nullptr;
    if (key->Type == OpcUa_Crypto_KeyType_Rsa_Private)
        return privateKeyOf(key);
    if (key->Type != OpcUa_Crypto_KeyType_Rsa_Public)
        return nullptr;
    const unsigned char* p = key->Key.Data;
    PkeyPtr pkey(d2i_PUBKEY(nullptr, &p, key->Key.Length));
    if (pkey && !EVP_PKEY_is_a(pkey.get(), "RSA"))
        return nullptr;
    return pkey;
}

// Everything except Pkcs1Sha1 gets SHA-256. None would as well, but the callers turn it away
// first.
const EVP_MD* signDigest(AsymSign s)
{
    return s == AsymSign::Pkcs1Sha1 ? EVP_sha1() : EVP_sha256();
}

// The padding mode has to be set before the PSS parameters, which OpenSSL accepts only in PSS
// mode. The salt is as long as a SHA-256 digest, 32 bytes; when verifying, a signature made with
// another salt length is refused.
bool setSignPadding(EVP_PKEY_CTX* ctx, AsymSign s)
{
    if (s != AsymSign::PssSha256)
        return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0;
    return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PSS_PADDING) > 0
           && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) > 0
           && EVP_PKEY_CTX_set_rsa_pss_saltlen(ctx, 32) > 0;
}

// OAEP uses one hash for the label and one for the mask generation. Both are set explicitly so
// that they match whatever the library's defaults are.
bool setEncryptPadding(EVP_PKEY_CTX* ctx, AsymEncrypt e)
{
    switch (e) {
    case AsymEncrypt::Pkcs1:
        return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0;
    case AsymEncrypt::OaepSha1:
        return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0
               && EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha1()) > 0 && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha1()) > 0;
    case AsymEncrypt::OaepSha256:
        return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0
               && EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) > 0
               && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) > 0;
    default:
        return false;
    }
}

// Plaintext bytes per RSA block under the policy's padding.
size_t plainBlockSize(size_t keyBytes, AsymEncrypt e)
{
    // PKCS#1 v1.5 costs at least 11 bytes and OAEP two digests plus 2: 2*20+2 = 42 for SHA-1,
    // 2*32+2 = 66 for SHA-256. A 2048-bit key, 256 bytes, thus carries 245, 214 or 190 bytes per
    // block.
    size_t overhead = e == AsymEncrypt::Pkcs1 ? 11 : e == AsymEncrypt::OaepSha1 ? 42 : 66;
    // Zero means the key has no room for any data, which asymmetricEncrypt reports as
    // BadCryptoKeyTooShort.
    return keyBytes > overhead ? keyBytes - overhead : 0;
}

// Fills the key with keyLen random bytes, 1 to 4096. It needs a policy but takes nothing from it,
// so it works for the None policy too.
OpcUa_StatusCode generateKey(OpcUa_CryptoProvider* p, OpcUa_Int32 keyLen, OpcUa_Key* key)
{
    if (!policyOf(p) || !key || keyLen < 1 || keyLen > 4096)
        return OpcUa_BadInvalidArgument;
    // Remembers whose buffer it is, so a failure frees only one allocated here and leaves the
    // caller's alone.
    bool allocated = false;
    if (!key->Key.Data) {
        key->Key.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(keyLen)));
        if (!key->Key.Data)
            return OpcUa_BadOutOfMemory;
        allocated = true;
    }
    if (RAND_bytes(key->Key.Data, keyLen) != 1) {
        if (allocated) {
            OpcUa_Memory_Free(key->Key.Data);
            key->Key.Data = nullptr;
        }
        return OpcUa_BadInternalError;
    }
    key->Key.Length = keyLen;
    key->Type = OpcUa_Crypto_KeyType_Random;
    return OpcUa_Good;
}

// Works in two steps: with a null Data it only reports the type and the encoded length, and a
// second call with a large enough buffer writes the key. The password parameter is ignored.
OpcUa_StatusCode getPublicKeyFromCert(OpcUa_CryptoProvider* p, OpcUa_ByteString* cert, OpcUa_StringA, OpcUa_Key* out)
{
    const Policy* policy = policyOf(p);
    if (!policy || !cert || !out)
        return OpcUa_BadInvalidArgument;
    if (policy->sign == AsymSign::None)
        return OpcUa_BadNotSupported;
    if (!hasBytes(*cert))
        return OpcUa_BadInvalidArgument;
    // A chain may be passed; the key comes from its first certificate.
    X509Ptr x509 = parseFirstCertificate(cert->Data, static_cast<size_t>(cert->Length));
    if (!x509)
        return OpcUa_BadCertificateInvalid;
    // A borrowed pointer into the certificate, valid only while x509 lives, so it is not freed.
    EVP_PKEY* pkey = X509_get0_pubkey(x509.get());
    if (!pkey || !EVP_PKEY_is_a(pkey, "RSA"))
        return OpcUa_BadCertificateInvalid;
    // With a null output i2d_PUBKEY only measures the encoding.
    int len = i2d_PUBKEY(pkey, nullptr);
    if (len <= 0)
        return OpcUa_BadCertificateInvalid;
    out->Type = OpcUa_Crypto_KeyType_Rsa_Public;
    if (out->Key.Data) {
        if (out->Key.Length < len)
            return OpcUa_BadInvalidArgument;
        // i2d_PUBKEY moves the pointer past what it wrote; w takes that move so that Data keeps
        // pointing at the start.
        unsigned char* w = out->Key.Data;
        i2d_PUBKEY(pkey, &w);
    }
    out->Key.Length = len;
    return OpcUa_Good;
}

// RSA encrypts only a short block at a time, so longer data is cut into pieces and each becomes
// keyBytes of output. A null cipher asks for the output size without encrypting.
OpcUa_StatusCode asymmetricEncrypt(OpcUa_CryptoProvider* p, OpcUa_Byte* plain, OpcUa_UInt32 plainLen,
                                   OpcUa_Key* publicKey, OpcUa_Byte* cipher, OpcUa_UInt32* cipherLen)
{
    const Policy* policy = policyOf(p);
    if (!policy || !cipherLen || (!plain && plainLen > 0))
        return OpcUa_BadInvalidArgument;
    if (policy->encrypt == AsymEncrypt::None)
        return OpcUa_BadNotSupported;
    PkeyPtr pkey = publicKeyOf(publicKey);
    if (!pkey)
        return OpcUa_BadInvalidArgument;
    size_t keyBytes = static_cast<size_t>(EVP_PKEY_get_size(pkey.get()));
    size_t block = plainBlockSize(keyBytes, policy->encrypt);
    if (block == 0)
        return OpcUa_BadCryptoKeyTooShort;
    // Rounds up. 500 bytes under a 2048-bit key with OAEP SHA-1, block 214, give (500+213)/214 = 3
    // blocks and 768 output bytes. Empty input gives no blocks and length 0.
    size_t blocks = (plainLen + block - 1) / block;
    size_t needed = blocks * keyBytes;
    // The length is returned in 32 bits, so a larger result is refused before the casts below
    // could cut it.
    if (needed > 0xFFFFFFFFu)
        return OpcUa_BadInvalidArgument;
    if (!cipher) {
        *cipherLen = static_cast<OpcUa_UInt32>(needed);
        return OpcUa_Good;
    }
    if (*cipherLen != 0 && *cipherLen < needed)
        return OpcUa_BadInvalidArgument;
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 || !setEncryptPadding(ctx.get(), policy->encrypt))
        return OpcUa_BadInternalError;
    for (size_t i = 0; i < blocks; ++i) {
        // Full blocks up to the last, which takes the rest: 214, 214 and 72 in the example of 500
        // bytes.
        size_t in = std::min(block, plainLen - i * block);
        // Set again for each block, because the call reads it as the space available and
        // overwrites it with the bytes written.
        size_t outLen = keyBytes;
        if (EVP_PKEY_encrypt(ctx.get(), cipher + i * keyBytes, &outLen, plain + i * block, in) <= 0
            || outLen != keyBytes)
            return OpcUa_BadInternalError;
    }
    *cipherLen = static_cast<OpcUa_UInt32>(needed);
    return OpcUa_Good;
}

// Reverses asymmetricEncrypt block by block. A null plain returns the exact plaintext length,
// which takes a full decryption, so asking first and then fetching does the private-key work
// twice.
OpcUa_StatusCode asymmetricDecrypt(OpcUa_CryptoProvider* p, OpcUa_Byte* cipher, OpcUa_UInt32 cipherLen,
                                   OpcUa_Key* privateKey, OpcUa_Byte* plain, OpcUa_UInt32* plainLen)
{
    const Policy* policy = policyOf(p);
    if (!policy || !plainLen || !cipher)
        return OpcUa_BadInvalidArgument;
    if (policy->encrypt == AsymEncrypt::None)
        return OpcUa_BadNotSupported;
    PkeyPtr pkey = privateKeyOf(privateKey);
    if (!pkey)
        return OpcUa_BadInvalidArgument;
    size_t keyBytes = static_cast<size_t>(EVP_PKEY_get_size(pkey.get()));
    // Ciphertext is a whole number of key-sized blocks: with a 256-byte key 768 bytes pass and 700
    // do not.
    if (keyBytes == 0 || cipherLen == 0 || cipherLen % keyBytes != 0)
        return OpcUa_BadSecurityChecksFailed;
    PkeyCtxPtr ctx(EVP_PKEY_CTX_new(pkey.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 || !setEncryptPadding(ctx.get(), policy->encrypt))
        return OpcUa_BadInternalError;
    // Decrypts into a buffer of its own, because the length is known only afterwards and the
    // caller should get nothing unless every block succeeds. Each block yields less than keyBytes,
    // so total never passes off and there is always a full keyBytes of space left for the next
    // one.
    SecretBytes out(cipherLen);
    size_t total = 0;
    for (size_t off = 0; off < cipherLen; off += keyBytes) {
        size_t outLen = keyBytes;
        // A padding error and any other failure of a block give the same status, with no hint of
        // which block failed.
        if (EVP_PKEY_decrypt(ctx.get(), out.data() + total, &outLen, cipher + off, keyBytes) <= 0)
            return OpcUa_BadSecurityChecksFailed;
        total += outLen;
    }
    if (plain) {
        if (*plainLen != 0 && *plainLen < total)
            return OpcUa_BadInvalidArgument;
        std::memcpy(plain, out.data(), total);
    }
    *plainLen = static_cast<OpcUa_UInt32>(total);
    return OpcUa_Good;
}

// Hashes and signs the data in one step with the policy's digest and padding. With a null
// signature Data it only reports the length, though the private key must already be valid.
OpcUa_StatusCode asymmetricSign(OpcUa_CryptoProvider* p, OpcUa_ByteString data, OpcUa_Key* privateKey,
                                OpcUa_ByteString* signature)
{
    const Policy* policy = policyOf(p);
    if (!policy || !signature || (data.Length > 0 && !data.Data))
        return OpcUa_BadInvalidArgument;
    if (policy->sign == AsymSign::None)
        return OpcUa_BadNotSupported;
    PkeyPtr pkey = privateKeyOf(privateKey);
    if (!pkey)
        return OpcUa_BadInvalidArgument;
    // An RSA signature is as long as the modulus, 256 bytes for a 2048-bit key.
    size_t sigLen = static_cast<size_t>(EVP_PKEY_get_size(pkey.get()));
    if (!signature->Data) {
        signature->Length = static_cast<OpcUa_Int32>(sigLen);
        return OpcUa_Good;
    }
    if (signature->Length > 0 && static_cast<size_t>(signature->Length) < sigLen)
        return OpcUa_BadInvalidArgument;
    MdCtxPtr md(EVP_MD_CTX_new());
    // Owned by the digest context and freed with it, so it gets no smart pointer.
    EVP_PKEY_CTX* pctx = nullptr;
    if (!md || EVP_DigestSignInit(md.get(), &pctx, signDigest(policy->sign), nullptr, pkey.get()) <= 0
        || !setSignPadding(pctx, policy->sign))
        return OpcUa_BadInternalError;
    // Empty data may come with a null pointer; OpenSSL is given a valid address with length 0
    // instead.
    const unsigned char* in = data.Length > 0 ? data.Data : reinterpret_cast<const unsigned char*>("");
    // sigLen goes in as the space available and comes back as the length written.
    if (EVP_DigestSign(md.get(), signature->Data, &sigLen, in, data.Length > 0 ? data.Length : 0) <= 0)
        return OpcUa_BadInternalError;
    signature->Length = static_cast<OpcUa_Int32>(sigLen);
    return OpcUa_Good;
}

// Must use the same digest and padding as asymmetricSign; both take them from signDigest and
// setSignPadding, so a change there affects the two sides together.
OpcUa_StatusCode asymmetricVerify(OpcUa_CryptoProvider* p, OpcUa_ByteString data, OpcUa_Key* publicKey,
                                  OpcUa_ByteString* signature)
{
    const Policy* policy = policyOf(p);
    if (!policy || !signature || (data.Length > 0 && !data.Data))
        return OpcUa_BadInvalidArgument;
    if (policy->sign == AsymSign::None)
        return OpcUa_BadNotSupported;
    PkeyPtr pkey = publicKeyOf(publicKey);
    if (!pkey)
        return OpcUa_BadInvalidArgument;
    // A missing or empty signature counts as a failed check, not as a wrong argument.
    if (!hasBytes(*signature))
        return OpcUa_BadSignatureInvalid;
    MdCtxPtr md(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!md || EVP_DigestVerifyInit(md.get(), &pctx, signDigest(policy->sign), nullptr, pkey.get()) <= 0
        || !setSignPadding(pctx, policy->sign))
        return OpcUa_BadInternalError;
    const unsigned char* in = data.Length > 0 ? data.Data : reinterpret_cast<const unsigned char*>("");
    int ok = EVP_DigestVerify(md.get(), signature->Data, static_cast<size_t>(signature->Length), in,
                              data.Length > 0 ? data.Length : 0);
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for an error,
    // so only exactly 1 may pass.
    return ok == 1 ? OpcUa_Good : OpcUa_BadSignatureInvalid;
}

// Gives the modulus length in bits, 2048 for example, whereas the other operations calculate in
// bytes.
OpcUa_StatusCode getAsymmetricKeyLength(OpcUa_CryptoProvider* p, OpcUa_Key* key, OpcUa_UInt32* bits)
{
    const Policy* policy = policyOf(p);
    if (!policy || !bits)
        return OpcUa_BadInvalidArgument;
    if (policy->sign == AsymSign::None)
        return OpcUa_BadNotSupported;
    PkeyPtr pkey = publicKeyOf(key);
    if (!pkey)
        return OpcUa_BadInvalidArgument;
    *bits = static_cast<OpcUa_UInt32>(EVP_PKEY_get_bits(pkey.get()));
    return OpcUa_Good;
}

// Hands out a pointer to static text from the policy table, which the caller must not free.
OpcUa_StatusCode getSignatureAlgorithmUri(OpcUa_CryptoProvider* p, const OpcUa_CharA** uri)
{
    const Policy* policy = policyOf(p);
    if (!policy || !uri)
        return OpcUa_BadInvalidArgument;
    if (!policy->signatureUri)
        return OpcUa_BadNotSupported;
    *uri = policy->signatureUri;
    return OpcUa_Good;
}

OpcUa_StatusCode getEncryptionAlgorithmUri(OpcUa_CryptoProvider* p, const OpcUa_CharA** uri)
{
    const Policy* policy = policyOf(p);
    if (!policy || !uri)
        return OpcUa_BadInvalidArgument;
    if (!policy->encryptionUri)
        return OpcUa_BadNotSupported;
    *uri = policy->encryptionUri;
    return OpcUa_Good;
}

} // namespace

// The DER length inside the data ends the certificate, so further certificates after it are
// ignored. Returns null if the first one cannot be decoded; the caller's pointer does not move.
X509Ptr parseFirstCertificate(const OpcUa_Byte* data, size_t len)
{
    // OpenSSL takes the length as a long, which has only 32 bits on some platforms.
    if (!data || len == 0 || len > 0x7FFFFFFF)
        return nullptr;
    const unsigned char* p = data;
    return X509Ptr(d2i_X509(nullptr, &p, static_cast<long>(len)));
}

// The P_hash expansion known from TLS: the A chain supplies a new HMAC input per round, and the
// outputs are joined until outLen bytes are there. With SHA-256, 80 bytes take three rounds of 32,
// 32 and 16. On false, out may hold part of the key, and clearing it is left to the caller.
bool deriveKeyBytes(const EVP_MD* md, const unsigned char* secret, size_t secretLen, const unsigned char* seed,
                    size_t seedLen, unsigned char* out, size_t outLen)
{
    // A(0) = seed, A(i) = HMAC(secret, A(i-1)); output = HMAC(secret, A(i) + seed) ...
    const size_t mdLen = static_cast<size_t>(EVP_MD_get_size(md));
    SecretBytes a(mdLen);
    SecretBytes block(mdLen + seedLen);
    SecretBytes chunk(mdLen);
    unsigned int len = 0;
    static const unsigned char kEmpty = 0;
    // An empty secret may have a null pointer; HMAC then gets a valid address with length 0. A
    // null secret must therefore come with secretLen 0.
    if (!secret)
        secret = &kEmpty;
    // Computes A(1) from the seed; A(0) itself produces no output.
    if (!HMAC(md, secret, static_cast<int>(secretLen), seedLen ? seed : &kEmpty, seedLen, a.data(), &len))
        return false;
    size_t done = 0;
    while (done < outLen) {
        // The seed is appended to every A(i), so block is always mdLen + seedLen bytes long.
        std::memcpy(block.data(), a.data(), mdLen);
        if (seedLen)
            std::memcpy(block.data() + mdLen, seed, seedLen);
        if (!HMAC(md, secret, static_cast<int>(secretLen), block.data(), block.size(), chunk.data(), &len))
            return false;
        // The last round may need only part of a digest: after 64 of 80 bytes, min(32, 16) takes
        // 16.
        size_t take = std::min(mdLen, outLen - done);
        std::memcpy(out + done, chunk.data(), take);
        done += take;
        // Calculates A(i+1) into chunk and copies it afterwards, so that HMAC does not write over
        // its own input. This must follow the copy to out, which still needs the old chunk.
        if (!HMAC(md, secret, static_cast<int>(secretLen), a.data(), mdLen, chunk.data(), &len))
            return false;
        std::memcpy(a.data(), chunk.data(), mdLen);
    }
    return true;
}

} // namespace uastack

using namespace uastack;

extern "C" {

// Looks for an exact, case-sensitive match of the URI. An unknown policy leaves the provider
// untouched.
OpcUa_StatusCode OpcUa_CryptoProvider_Create(const OpcUa_CharA* pPolicyUri, OpcUa_CryptoProvider* pProvider)
{
    if (!pPolicyUri || !pProvider)
        return OpcUa_BadInvalidArgument;
    for (const Policy& policy : kPolicies) {
        if (std::strcmp(policy.uri, pPolicyUri) != 0)
            continue;
        *pProvider = OpcUa_CryptoProvider{};
        pProvider->Name = policy.uri;
        // The cast only satisfies the non-const Handle; policyOf turns it back into a const
        // pointer and the record is never written.
        pProvider->Handle = const_cast<Policy*>(&policy);
        pProvider->GenerateKey = generateKey;
        pProvider->GetPublicKeyFromCert = getPublicKeyFromCert;
        pProvider->AsymmetricEncrypt = asymmetricEncrypt;
        pProvider->AsymmetricDecrypt = asymmetricDecrypt;
        pProvider->AsymmetricSign = asymmetricSign;
        pProvider->AsymmetricVerify = asymmetricVerify;
        pProvider->GetAsymmetricKeyLength = getAsymmetricKeyLength;
        pProvider->GetSignatureAlgorithmUri = getSignatureAlgorithmUri;
        pProvider->GetEncryptionAlgorithmUri = getEncryptionAlgorithmUri;
        return OpcUa_Good;
    }
    return OpcUa_BadSecurityPolicyRejected;
}

// Nothing needs freeing, since Name and Handle point to static data. Clearing the operation
// pointers makes later calls through this provider return BadInvalidArgument.
OpcUa_StatusCode OpcUa_CryptoProvider_Delete(OpcUa_CryptoProvider* pProvider)
{
    if (!pProvider)
        return OpcUa_BadInvalidArgument;
    *pProvider = OpcUa_CryptoProvider{};
    return OpcUa_Good;
}

// Supplies the whole body of a forwarding function: it contains the return and expects a parameter
// named pProvider. The provider's operation is tested first, so a cleared or partly filled
// provider gives an error instead of a call through null.
#define UASTACK_CRYPTO_FORWARD(Op, ...)                                                                     \
    return apiGuard([&]() -> OpcUa_StatusCode {                                                           \
        if (!pProvider || !pProvider->Op)                                                                 \
            return OpcUa_BadInvalidArgument;                                                              \
        return pProvider->Op(pProvider, __VA_ARGS__);                                                     \
    })

OpcUa_StatusCode OpcUa_Crypto_GenerateKey(OpcUa_CryptoProvider* pProvider, OpcUa_Int32 keyLen, OpcUa_Key* pKey)
{
    UASTACK_CRYPTO_FORWARD(GenerateKey, keyLen, pKey);
}

OpcUa_StatusCode OpcUa_Crypto_GetPublicKeyFromCert(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString* pCertificate,
                                                   OpcUa_StringA password, OpcUa_Key* pPublicKey)
{
    UASTACK_CRYPTO_FORWARD(GetPublicKeyFromCert, pCertificate, password, pPublicKey);
}

OpcUa_StatusCode OpcUa_Crypto_AsymmetricEncrypt(OpcUa_CryptoProvider* pProvider, OpcUa_Byte* pPlainText,
                                                OpcUa_UInt32 plainTextLen, OpcUa_Key* pPublicKey,
                                                OpcUa_Byte* pCipherText, OpcUa_UInt32* pCipherTextLen)
{
    UASTACK_CRYPTO_FORWARD(AsymmetricEncrypt, pPlainText, plainTextLen, pPublicKey, pCipherText, pCipherTextLen);
}

OpcUa_StatusCode OpcUa_Crypto_AsymmetricDecrypt(OpcUa_CryptoProvider* pProvider, OpcUa_Byte* pCipherText,
                                                OpcUa_UInt32 cipherTextLen, OpcUa_Key* pPrivateKey,
                                                OpcUa_Byte* pPlainText, OpcUa_UInt32* pPlainTextLen)
{
    UASTACK_CRYPTO_FORWARD(AsymmetricDecrypt, pCipherText, cipherTextLen, pPrivateKey, pPlainText, pPlainTextLen);
}

OpcUa_StatusCode OpcUa_Crypto_AsymmetricSign(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString data,
                                             OpcUa_Key* pPrivateKey, OpcUa_ByteString* pSignature)
{
    UASTACK_CRYPTO_FORWARD(AsymmetricSign, data, pPrivateKey, pSignature);
}

OpcUa_StatusCode OpcUa_Crypto_AsymmetricVerify(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString data,
                                               OpcUa_Key* pPublicKey, OpcUa_ByteString* pSignature)
{
    UASTACK_CRYPTO_FORWARD(AsymmetricVerify, data, pPublicKey, pSignature);
}

OpcUa_StatusCode OpcUa_Crypto_GetAsymmetricKeyLength(OpcUa_CryptoProvider* pProvider, OpcUa_Key* pKey,
                                                     OpcUa_UInt32* pBits)
{
    UASTACK_CRYPTO_FORWARD(GetAsymmetricKeyLength, pKey, pBits);
}

OpcUa_StatusCode OpcUa_Crypto_GetSignatureAlgorithmUri(OpcUa_CryptoProvider* pProvider, const OpcUa_CharA** ppUri)
{
    UASTACK_CRYPTO_FORWARD(GetSignatureAlgorithmUri, ppUri);
}

OpcUa_StatusCode OpcUa_Crypto_GetEncryptionAlgorithmUri(OpcUa_CryptoProvider* pProvider, const OpcUa_CharA** ppUri)
{
    UASTACK_CRYPTO_FORWARD(GetEncryptionAlgorithmUri, ppUri);
}

// Not an entry in the provider's operation table: it reads the policy directly and calls
// deriveKeyBytes, so it works only with a provider filled in by OpcUa_CryptoProvider_Create.
OpcUa_StatusCode OpcUa_Crypto_DeriveKey(OpcUa_CryptoProvider* pProvider, OpcUa_ByteString secret,
                                        OpcUa_ByteString seed, OpcUa_Int32 keyLen, OpcUa_Key* pKey)
{
    return apiGuard([&]() -> OpcUa_StatusCode {
        const Policy* policy = policyOf(pProvider);
        if (!policy || !pKey || keyLen < 1 || keyLen > 4096 || (secret.Length > 0 && !secret.Data)
            || (seed.Length > 0 && !seed.Data))
            return OpcUa_BadInvalidArgument;
        // The None policy has no derived keys, although OpcUa_Crypto_GenerateKey still serves it.
        if (policy->sign == AsymSign::None)
            return OpcUa_BadNotSupported;
        bool allocated = false;
        if (!pKey->Key.Data) {
            pKey->Key.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(keyLen)));
            if (!pKey->Key.Data)
                return OpcUa_BadOutOfMemory;
            allocated = true;
        }
        // Negative lengths become 0 here; passed on as they are, they would turn into huge
        // unsigned values.
        if (!deriveKeyBytes(policy->kdfSha256 ? EVP_sha256() : EVP_sha1(), secret.Data,
                            secret.Length > 0 ? secret.Length : 0, seed.Data, seed.Length > 0 ? seed.Length : 0,
                            pKey->Key.Data, static_cast<size_t>(keyLen))) {
            // Some rounds may already have written key bytes. They are wiped before the free, with
            // a call that the compiler may not optimise away.
            OPENSSL_cleanse(pKey->Key.Data, static_cast<size_t>(keyLen));
            if (allocated) {
                OpcUa_Memory_Free(pKey->Key.Data);
                pKey->Key.Data = nullptr;
            }
            return OpcUa_BadInternalError;
        }
        // Length and type are set only on success, so a failed call does not mark the buffer as a
        // usable key.
        pKey->Key.Length = keyLen;
        pKey->Type = OpcUa_Crypto_KeyType_Random;
        return OpcUa_Good;
    });
}

} // extern "C"
