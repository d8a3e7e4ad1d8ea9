/*
 * Turns message bodies into protected chunks and back, with RSA for the OPN chunks and derived
 * symmetric keys for the others. SecurityConfig::create checks policy, mode, certificates and keys
 * once; the key sizes it stores drive the length arithmetic of sealOpen and openOpen.
 * deriveTokenKeys then turns the two nonces into the keys that sealSymmetric and openSymmetric
 * apply to each chunk. Sealing pads, writes the final size, signs and encrypts, in that order, and
 * opening undoes this from the outside in. Without security the same calls handle plain chunks.
 */
#include "channelsecurity_p.h"

#include <opcua_statuscodes.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstring>

namespace uastack {
namespace net {

namespace {

constexpr std::size_t kThumbprintLength = 20;
constexpr std::size_t kExtraPaddingAbove = 256;   // key bytes above which a second padding byte follows

void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Overwrites four bytes in place; b must already reach at + 4. It patches the size field once the
// length of the chunk is known.
void putAt32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t get32(const unsigned char* p)
{
    // Each byte is widened to unsigned first: promoted to int, a byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A ByteString field: -1 (null) or its bytes.
void putBytes(Bytes& b, const Bytes& v, bool null)
{
    // Null and empty differ on the wire: null is the length 0xFFFFFFFF, empty the length 0, and
    // neither has bytes after it.
    if (null) {
        put32(b, 0xFFFFFFFFu);
        return;
    }
    put32(b, std::uint32_t(v.size()));
    b.insert(b.end(), v.begin(), v.end());
}

// Length of the first DER certificate of data, 0 when it does not parse.
std::size_t firstCertificateLength(const unsigned char* data, std::size_t len)
{
    // The upper limit keeps the cast to long positive where long has 32 bits.
    if (!data || len == 0 || len > 0x7FFFFFFF)
        return 0;
    const unsigned char* p = data;
    X509* x = d2i_X509(nullptr, &p, long(len));
    if (!x)
        return 0;
    X509_free(x);
    // d2i_X509 has moved p just past the certificate it parsed, so the distance is its length.
    // Whatever follows, such as issuer certificates, is not counted.
    return std::size_t(p - data);
}

Bytes sha1(const unsigned char* data, std::size_t len)
{
    Bytes out(kThumbprintLength);
    unsigned int n = 0;
    if (EVP_Digest(data, len, out.data(), &n, EVP_sha1(), nullptr) != 1 || n != kThumbprintLength)
        out.clear();
    return out;
}

// Length is signed and may be -1 for null; testing it here makes the later casts to size_t valid.
bool hasBytes(const OpcUa_ByteString* b) { return b && b->Data && b->Length > 0; }

// Padding of n bytes (the count in front, n bytes of its low byte, the high byte when
// the key is above 2048 bits) checked backwards from end; false when malformed.
bool readPadding(const unsigned char* data, std::size_t end, std::size_t minStart, bool extra, std::size_t& start)
{
    // There must be room for the count byte, and for the high byte if there is one, before either
    // is read.
    if (end < minStart + 1 + (extra ? 1 : 0))
        return false;
    std::size_t n = data[end - 1];
    std::size_t last = end - 1;   // the PaddingSize byte's run ends here
    if (extra) {
        // With n = 300 (0x012C) the data ends in 301 bytes of 0x2C and one 0x01. The last two
        // bytes give 300 back, and start becomes end - 302.
        n = std::size_t(data[end - 1]) << 8 | data[end - 2];
        last = end - 2;
    }
    // Keeps last - n from wrapping and the padding from reaching back before minStart.
    if (last < minStart + n)
        return false;
    const unsigned char low = static_cast<unsigned char>(n & 0xFF);
    unsigned char diff = 0;
    // Covers n + 1 bytes, the count byte among them, and goes on after a mismatch, so the number
    // of steps depends on n and not on where a wrong byte sits.
    for (std::size_t i = last - n; i <= last; ++i)
        diff |= static_cast<unsigned char>(data[i] ^ low);
    // Set even when the check fails; callers may use it only on true.
    start = last - n;
    return diff == 0;
}

void appendPadding(Bytes& b, std::size_t n, bool extra)
{
    const unsigned char low = static_cast<unsigned char>(n & 0xFF);
    // The count byte has the same value as the padding, so one run holds both: n = 3 gives 03 03
    // 03 03, and n = 0 a single 00.
    b.insert(b.end(), n + 1, low);
    if (extra)
        b.push_back(static_cast<unsigned char>(n >> 8));
}

} // namespace

SecurityConfig::~SecurityConfig()
{
    // Also runs for objects that never got a provider, as with policy None or an early return from
    // create, so m_provider must start out in a state this call accepts.
    OpcUa_CryptoProvider_Delete(&m_provider);
}

// out is assigned only on success; on failure the half-built object is freed and the caller's
// pointer is unchanged.
OpcUa_StatusCode SecurityConfig::create(const OpcUa_String* policyUri, OpcUa_MessageSecurityMode mode,
                                        const OpcUa_ByteString* clientCertificate, const OpcUa_Key* clientPrivateKey,
                                        const OpcUa_ByteString* serverCertificate,
                                        std::shared_ptr<const SecurityConfig>& out)
{
    const char* uri = policyUri && policyUri->strContent ? policyUri->strContent : "";
    std::shared_ptr<SecurityConfig> c(new SecurityConfig);
    // Policy None returns before the certificates and keys are looked at, and goes only with mode
    // None.
    if (std::strcmp(uri, OpcUa_SecurityPolicy_None) == 0) {
        if (mode != OpcUa_MessageSecurityMode_None)
            return OpcUa_BadSecurityModeRejected;
        c->m_policyUri = uri;
        out = c;
        return OpcUa_Good;
    }
    c->m_policy = channelPolicy(uri);
    if (!c->m_policy)
        return OpcUa_BadSecurityPolicyRejected;
    if (mode != OpcUa_MessageSecurityMode_Sign && mode != OpcUa_MessageSecurityMode_SignAndEncrypt)
        return OpcUa_BadSecurityModeRejected;
    if (!hasBytes(clientCertificate) || !clientPrivateKey || clientPrivateKey->Type != OpcUa_Crypto_KeyType_Rsa_Private
        || !hasBytes(&clientPrivateKey->Key) || !hasBytes(serverCertificate))
        return OpcUa_BadInvalidArgument;
    c->m_mode = mode;
    c->m_policyUri = uri;
    if (OpcUa_IsBad(OpcUa_CryptoProvider_Create(uri, &c->m_provider)))
        return OpcUa_BadSecurityPolicyRejected;

    const std::size_t clientLength = firstCertificateLength(clientCertificate->Data, std::size_t(clientCertificate->Length));
    const std::size_t serverLength = firstCertificateLength(serverCertificate->Data, std::size_t(serverCertificate->Length));
    if (clientLength == 0 || serverLength == 0)
        return OpcUa_BadCertificateInvalid;
    // The client's certificate is kept whole, with any issuers behind it, but the thumbprint
    // covers the first one alone: of 1200 bytes followed by a 900-byte issuer, 2100 are sent and
    // 1200 hashed. The server's is cut to the first, which openOpen compares.
    c->m_clientCertificate.assign(clientCertificate->Data, clientCertificate->Data + clientCertificate->Length);
    c->m_clientThumbprint = sha1(clientCertificate->Data, clientLength);
    c->m_serverCertificate.assign(serverCertificate->Data, serverCertificate->Data + serverLength);
    c->m_serverThumbprint = sha1(serverCertificate->Data, serverLength);
    c->m_clientKey.resize(std::size_t(clientPrivateKey->Key.Length));
    // A copy, so the configuration does not depend on the caller's key buffer.
    std::memcpy(c->m_clientKey.data(), clientPrivateKey->Key.Data, c->m_clientKey.size());

    OpcUa_Key key = c->privateKey();
    OpcUa_UInt32 clientBits = 0, serverBits = 0;
    if (OpcUa_IsBad(OpcUa_Crypto_GetAsymmetricKeyLength(&c->m_provider, &key, &clientBits)))
        return OpcUa_BadInvalidArgument;
    OpcUa_ByteString cert{OpcUa_Int32(c->m_serverCertificate.size()), c->m_serverCertificate.data()};
    OpcUa_Key pub;
    OpcUa_Key_Initialize(&pub);
    // Called twice: with no buffer it reports the length, then it fills the storage sized from
    // that. pub.Key.Data points into the vector, so nothing is left to free.
    if (OpcUa_IsBad(OpcUa_Crypto_GetPublicKeyFromCert(&c->m_provider, &cert, nullptr, &pub)))
        return OpcUa_BadCertificateInvalid;
    c->m_serverPublicKey.resize(std::size_t(pub.Key.Length));
    pub.Key.Data = c->m_serverPublicKey.data();
    if (OpcUa_IsBad(OpcUa_Crypto_GetPublicKeyFromCert(&c->m_provider, &cert, nullptr, &pub)))
        return OpcUa_BadCertificateInvalid;
    key = c->serverPublicKey();
    if (OpcUa_IsBad(OpcUa_Crypto_GetAsymmetricKeyLength(&c->m_provider, &key, &serverBits)))
        return OpcUa_BadCertificateInvalid;
    // Both keys have to meet the policy's limits, not just our own.
    OpcUa_StatusCode s = checkRsaKeySize(*c->m_policy, clientBits);
    if (OpcUa_IsGood(s))
        s = checkRsaKeySize(*c->m_policy, serverBits);
    if (OpcUa_IsBad(s))
        return s;
    // Rounded up to whole bytes: 2048 bits give 256. These are the RSA block and signature lengths
    // used below.
    c->m_clientKeyBytes = (clientBits + 7) / 8;
    c->m_serverKeyBytes = (serverBits + 7) / 8;
    out = c;
    return OpcUa_Good;
}

// The result borrows m_clientKey and is valid only while this object lives. The const_cast is
// there because OpcUa_Key holds a mutable pointer; callees must not write through it.
OpcUa_Key SecurityConfig::privateKey() const
{
    OpcUa_Key k;
    k.Type = OpcUa_Crypto_KeyType_Rsa_Private;
    k.Key.Length = OpcUa_Int32(m_clientKey.size());
    k.Key.Data = const_cast<unsigned char*>(m_clientKey.data());
    return k;
}

OpcUa_Key SecurityConfig::serverPublicKey() const
{
    OpcUa_Key k;
    k.Type = OpcUa_Crypto_KeyType_Rsa_Public;
    k.Key.Length = OpcUa_Int32(m_serverPublicKey.size());
    k.Key.Data = const_cast<unsigned char*>(m_serverPublicKey.data());
    return k;
}

// Builds an OPN chunk in chunk, replacing its contents. After a failure chunk may be half built
// and must not be sent.
OpcUa_StatusCode SecurityConfig::sealOpen(std::uint32_t channelId, std::uint32_t sequence, std::uint32_t requestId,
                                          const Bytes& body, std::uint32_t maxChunk, Bytes& chunk) const
{
    static const unsigned char kHeader[8] = {'O', 'P', 'N', 'F', 0, 0, 0, 0};   // size patched below
    chunk.assign(kHeader, kHeader + sizeof kHeader);
    put32(chunk, channelId);
    put32(chunk, std::uint32_t(m_policyUri.size()));
    chunk.insert(chunk.end(), m_policyUri.begin(), m_policyUri.end());
    putBytes(chunk, m_clientCertificate, !secured());
    putBytes(chunk, m_serverThumbprint, !secured());
    // What lies before this offset is signed but stays readable; the sequence header and all that
    // follows are encrypted.
    const std::size_t headerEnd = chunk.size();
    put32(chunk, sequence);
    put32(chunk, requestId);
    chunk.insert(chunk.end(), body.begin(), body.end());
    if (!secured()) {
        if (chunk.size() > maxChunk)
            return OpcUa_BadRequestTooLarge;
        putAt32(chunk, 4, std::uint32_t(chunk.size()));
        return OpcUa_Good;
    }

    // Encrypted with the server's key in blocks, signed with ours, even in mode Sign.
    OpcUa_Key pub = serverPublicKey();
    const std::size_t plainBlock = m_serverKeyBytes - m_policy->rsaPaddingOverhead;
    // One count byte reaches 255, enough for blocks of up to 256 bytes; larger keys may need more
    // padding than that.
    const bool extra = m_serverKeyBytes > kExtraPaddingAbove;
    // The signature has the size of our key while the cipher blocks have the size of the server's,
    // and the two may differ.
    const std::size_t signatureLength = m_clientKeyBytes;
    const std::size_t unpadded = (chunk.size() - headerEnd) + 1 + (extra ? 1 : 0) + signatureLength;
    // Say both keys have 256 bytes, the overhead is 42 and sequence header plus body take 140.
    // plainBlock is 214, unpadded 140 + 1 + 256 = 397, padding 31, plainLength 428: two blocks,
    // 512 bytes encrypted. The outer modulo gives 0, not a full block, when the length already
    // fits.
    const std::size_t padding = (plainBlock - unpadded % plainBlock) % plainBlock;
    const std::size_t plainLength = unpadded + padding;
    const std::size_t total = headerEnd + plainLength / plainBlock * m_serverKeyBytes;
    if (total > maxChunk)
        return OpcUa_BadRequestTooLarge;
    appendPadding(chunk, padding, extra);
    // Must be the final, encrypted size and must be in place before signing, because the signature
    // covers this field and the receiver verifies the header as it arrived.
    putAt32(chunk, 4, std::uint32_t(total));

    OpcUa_Key key = privateKey();
    OpcUa_ByteString data{OpcUa_Int32(chunk.size()), chunk.data()};
    Bytes signature(signatureLength);
    OpcUa_ByteString sig{OpcUa_Int32(signature.size()), signature.data()};
    if (OpcUa_IsBad(OpcUa_Crypto_AsymmetricSign(&m_provider, data, &key, &sig))
        || std::size_t(sig.Length) != signatureLength)
        return OpcUa_BadInternalError;
    // Only now, since growing chunk may move its storage and data points into it.
    chunk.insert(chunk.end(), signature.begin(), signature.end());

    Bytes cipher(total - headerEnd);
    OpcUa_UInt32 cipherLength = OpcUa_UInt32(cipher.size());
    if (OpcUa_IsBad(OpcUa_Crypto_AsymmetricEncrypt(&m_provider, chunk.data() + headerEnd,
                                                   OpcUa_UInt32(chunk.size() - headerEnd), &pub, cipher.data(),
                                                   &cipherLength))
        || cipherLength != cipher.size())
        return OpcUa_BadInternalError;
    chunk.resize(headerEnd);
    chunk.insert(chunk.end(), cipher.begin(), cipher.end());
    return OpcUa_Good;
}

// Takes an OPN chunk apart, checking each length before the bytes behind it are read. size must
// not exceed the bytes present in chunk. On failure out may be partly filled.
OpcUa_StatusCode SecurityConfig::openOpen(const unsigned char* chunk, std::uint32_t size, Opened& out) const
{
    std::uint32_t at = 8;
    // Written as a subtraction, because at + n would wrap for a length such as 0xFFFFFFF0.
    auto need = [&](std::uint32_t n) { return size >= at && size - at >= n; };
    if (!need(8))
        return OpcUa_BadTcpMessageTypeInvalid;
    out.channelId = get32(chunk + at);
    const std::uint32_t uriLength = get32(chunk + at + 4);
    at += 8;
    // The lengths are compared first, so memcmp stays within both buffers.
    if (uriLength != m_policyUri.size() || !need(uriLength)
        || std::memcmp(chunk + at, m_policyUri.data(), uriLength) != 0)
        return OpcUa_BadSecurityChecksFailed;
    at += uriLength;
    const unsigned char* fields[2] = {nullptr, nullptr};
    std::uint32_t lengths[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {   // sender certificate, receiver thumbprint
        if (!need(4))
            return OpcUa_BadTcpMessageTypeInvalid;
        const std::uint32_t n = get32(chunk + at);
        at += 4;
        if (n == 0xFFFFFFFFu)
            continue;
        if (!need(n))
            return OpcUa_BadTcpMessageTypeInvalid;
        fields[i] = chunk + at;
        lengths[i] = n;
        at += n;
    }
    const std::uint32_t headerEnd = at;

    if (!secured()) {
        // Without security neither field may carry bytes; null and empty both pass.
        if (lengths[0] || lengths[1])
            return OpcUa_BadSecurityChecksFailed;
        if (!need(8))
            return OpcUa_BadTcpMessageTypeInvalid;
        out.sequence = get32(chunk + at);
        out.requestId = get32(chunk + at + 4);
        out.body.assign(chunk + at + 8, chunk + size);
        return OpcUa_Good;
    }

    // The server must be the one expected, and must have encrypted for our certificate.
    const std::size_t senderLength = firstCertificateLength(fields[0], lengths[0]);
    // A null or unparsable certificate yields length 0, which never matches because create refuses
    // an empty server certificate; memcmp therefore never sees the null pointer. Issuers sent
    // after the first certificate are ignored.
    if (senderLength != m_serverCertificate.size()
        || std::memcmp(fields[0], m_serverCertificate.data(), senderLength) != 0
        || lengths[1] != m_clientThumbprint.size()
        || std::memcmp(fields[1], m_clientThumbprint.data(), lengths[1]) != 0)
        return OpcUa_BadSecurityChecksFailed;

    const std::uint32_t cipherLength = size - headerEnd;
    // RSA output comes in whole blocks of our key: with 256 bytes, 512 passes and 500 does not.
    if (cipherLength == 0 || cipherLength % m_clientKeyBytes != 0)
        return OpcUa_BadSecurityChecksFailed;
    OpcUa_Key key = privateKey();
    // Header and plaintext side by side, as the signature covers them.
    SecretBytes message(headerEnd + cipherLength);
    std::memcpy(message.data(), chunk, headerEnd);
    // Holds the room available going in and the real plaintext length coming out. That is shorter
    // than the ciphertext, so offsets from here on count from end and not from message.size().
    OpcUa_UInt32 plainLength = cipherLength;
    if (OpcUa_IsBad(OpcUa_Crypto_AsymmetricDecrypt(&m_provider, const_cast<unsigned char*>(chunk + headerEnd),
                                                   cipherLength, &key, message.data() + headerEnd, &plainLength)))
        return OpcUa_BadSecurityChecksFailed;
    const std::size_t signatureLength = m_serverKeyBytes;
    const std::size_t end = headerEnd + plainLength;
    // Sequence header, one padding count byte and signature are the least there can be; this also
    // keeps the subtractions below from wrapping.
    if (plainLength < 8 + 1 + signatureLength)
        return OpcUa_BadSecurityChecksFailed;
    OpcUa_Key pub = serverPublicKey();
    OpcUa_ByteString data{OpcUa_Int32(end - signatureLength), message.data()};
    OpcUa_ByteString sig{OpcUa_Int32(signatureLength), message.data() + end - signatureLength};
    // Compared with OpcUa_Good and not tested with OpcUa_IsBad, so an uncertain status fails too.
    // The padding is looked at only after the signature holds.
    if (OpcUa_Crypto_AsymmetricVerify(&m_provider, data, &pub, &sig) != OpcUa_Good)
        return OpcUa_BadSecurityChecksFailed;
    std::size_t paddingStart = 0;
    // Our key decides on the extra byte here, as the server encrypted with it; sealOpen goes by
    // the server's key. Starting at headerEnd + 8 keeps the padding out of the sequence header.
    if (!readPadding(message.data(), end - signatureLength, headerEnd + 8, m_clientKeyBytes > kExtraPaddingAbove,
                     paddingStart))
        return OpcUa_BadSecurityChecksFailed;
    out.sequence = get32(message.data() + headerEnd);
    out.requestId = get32(message.data() + headerEnd + 4);
    out.body.assign(message.data() + headerEnd + 8, message.data() + paddingStart);
    return OpcUa_Good;
}

// Each side's keys come from both nonces, with the other side's nonce passed first. Swapping the
// pairs would give keys the peer does not share. False without a policy; keys.client may already
// be filled when the second derivation fails.
bool deriveTokenKeys(const SecurityConfig& config, const unsigned char* clientNonce, std::size_t clientNonceLength,
                     const unsigned char* serverNonce, std::size_t serverNonceLength, TokenKeys& keys)
{
    const ChannelPolicy* p = config.policy();
    return p && deriveSymmetricKeys(*p, serverNonce, serverNonceLength, clientNonce, clientNonceLength, keys.client)
           && deriveSymmetricKeys(*p, clientNonce, clientNonceLength, serverNonce, serverNonceLength, keys.server);
}

// The largest body that still fits chunkSize once sealed. chunkSize must exceed the overhead,
// since the subtractions are unsigned.
std::size_t maxSymmetricBody(const SecurityConfig& config, std::uint32_t chunkSize)
{
    if (!config.secured())
        return chunkSize - kSymmetricHeaderSize;
    const std::size_t signature = config.policy()->signatureLength;
    if (!config.encrypts())
        return chunkSize - kSymmetricHeaderSize - signature;
    // With chunkSize 8192, blocks of 16 and a signature of 32, 8176 bytes can be encrypted,
    // leaving 8176 - 8 - 32 - 1 = 8135 for the body. sealSymmetric then adds no padding and lands
    // on 8192 exactly.
    const std::size_t encrypted = (chunkSize - 16) / kSymmetricBlockSize * kSymmetricBlockSize;
    return encrypted - 8 - signature - 1;
}

// Expects headers and body already in chunk and completes it in place. After false the chunk may
// be altered and must not be sent.
bool sealSymmetric(const SecurityConfig& config, const TokenKeys* keys, Bytes& chunk)
{
    if (!config.secured()) {
        putAt32(chunk, 4, std::uint32_t(chunk.size()));
        return true;
    }
    if (!keys)
        return false;
    const ChannelPolicy& p = *config.policy();
    if (config.encrypts()) {
        // The first 16 bytes stay unencrypted and do not count towards the blocks. Mode Sign gets
        // no padding, not even the count byte.
        const std::size_t unpadded = chunk.size() - 16 + 1 + p.signatureLength;
        appendPadding(chunk, (kSymmetricBlockSize - unpadded % kSymmetricBlockSize) % kSymmetricBlockSize, false);
    }
    const std::size_t signed_ = chunk.size();
    chunk.resize(signed_ + p.signatureLength);
    // Written after the chunk has its full length and before signing, which covers it.
    putAt32(chunk, 4, std::uint32_t(chunk.size()));
    if (!symmetricSign(p, keys->client, chunk.data(), signed_, chunk.data() + signed_))
        return false;
    // The signature is encrypted along with the body.
    return !config.encrypts() || symmetricEncrypt(p, keys->client, chunk.data() + 16, chunk.size() - 16);
}

// Decrypts in place, so chunk is changed even when a later check fails. On success bodyEnd is the
// offset just past the body, without padding and signature.
OpcUa_StatusCode openSymmetric(const SecurityConfig& config, const TokenKeys* keys, unsigned char* chunk,
                               std::uint32_t size, std::uint32_t& bodyEnd)
{
    if (!config.secured()) {
        bodyEnd = size;
        return OpcUa_Good;
    }
    if (!keys)
        return OpcUa_BadSecureChannelTokenUnknown;
    const ChannelPolicy& p = *config.policy();
    // Guards the subtractions below and leaves room for the padding count byte.
    const std::size_t minimum = kSymmetricHeaderSize + p.signatureLength + (config.encrypts() ? 1 : 0);
    if (size < minimum)
        return OpcUa_BadSecurityChecksFailed;
    if (config.encrypts()
        && ((size - 16) % kSymmetricBlockSize != 0 || !symmetricDecrypt(p, keys->server, chunk + 16, size - 16)))
        return OpcUa_BadSecurityChecksFailed;
    const std::size_t signed_ = size - p.signatureLength;
    // Verified over the decrypted bytes, header included, with the server's keys; sealSymmetric
    // uses the client's.
    if (!symmetricVerify(p, keys->server, chunk, signed_, chunk + signed_))
        return OpcUa_BadSecurityChecksFailed;
    if (!config.encrypts()) {
        bodyEnd = std::uint32_t(signed_);
        return OpcUa_Good;
    }
    std::size_t start = 0;
    // For a size of 96 and a signature of 32, signed_ is 64. If the byte at 63 is 5, the bytes
    // from 58 to 63 must all be 5, and the body ends at 58.
    if (!readPadding(chunk, signed_, kSymmetricHeaderSize, false, start))
        return OpcUa_BadSecurityChecksFailed;
    bodyEnd = std::uint32_t(start);
    return OpcUa_Good;
}

} // namespace net
} // namespace uastack
