// Message security of one secure channel: the asymmetric OPN chunks, the
// symmetric MSG/CLO chunks and the keys of each token. Policy None passes
// chunks as they stand.
#pragma once

#include <uastack/opcua_channel.h>
#include <uastack/opcua_crypto.h>

#include "symmetric_p.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace uastack {
namespace net {

using Bytes = std::vector<unsigned char>;

// What Connect (or an accepted reverse connection) was given, checked and parsed.
class SecurityConfig
{
public:
    // Checks the arguments as Connect does: BadSecurityPolicyRejected, BadSecurityModeRejected,
    // BadInvalidArgument, BadCertificateInvalid, BadCryptoKeyTooShort, BadCryptoKeyTooLong.
    static OpcUa_StatusCode create(const OpcUa_String* policyUri, OpcUa_MessageSecurityMode mode,
                                   const OpcUa_ByteString* clientCertificate, const OpcUa_Key* clientPrivateKey,
                                   const OpcUa_ByteString* serverCertificate, std::shared_ptr<const SecurityConfig>& out);
    ~SecurityConfig();
    SecurityConfig(const SecurityConfig&) = delete;
    SecurityConfig& operator=(const SecurityConfig&) = delete;

    bool secured() const { return m_policy != nullptr; }
    bool encrypts() const { return m_mode == OpcUa_MessageSecurityMode_SignAndEncrypt; }
    OpcUa_MessageSecurityMode mode() const { return m_mode; }
    const ChannelPolicy* policy() const { return m_policy; }
    std::size_t nonceLength() const { return m_policy ? m_policy->nonceLength : 0; }

    // One OPN chunk around sequence header and body; BadRequestTooLarge above maxChunk.
    OpcUa_StatusCode sealOpen(std::uint32_t channelId, std::uint32_t sequence, std::uint32_t requestId,
                              const Bytes& body, std::uint32_t maxChunk, Bytes& chunk) const;

    struct Opened
    {
        std::uint32_t channelId = 0;
        std::uint32_t sequence = 0;
        std::uint32_t requestId = 0;
        Bytes body;
    };
    // Checks and opens an OPN chunk from the server: policy, certificate, thumbprint,
    // decryption, signature and padding (BadSecurityChecksFailed), framing
    // (BadTcpMessageTypeInvalid).
    OpcUa_StatusCode openOpen(const unsigned char* chunk, std::uint32_t size, Opened& out) const;

private:
    SecurityConfig() = default;
    OpcUa_Key privateKey() const;
    OpcUa_Key serverPublicKey() const;

    const ChannelPolicy* m_policy = nullptr;
    OpcUa_MessageSecurityMode m_mode = OpcUa_MessageSecurityMode_None;
    std::string m_policyUri;
    mutable OpcUa_CryptoProvider m_provider{};
    Bytes m_clientCertificate;     // sent as given: a chain may follow the first certificate
    Bytes m_clientThumbprint;      // SHA-1 of its first certificate
    Bytes m_serverCertificate;     // the first certificate only
    Bytes m_serverThumbprint;
    Bytes m_serverPublicKey;       // SubjectPublicKeyInfo DER
    SecretBytes m_clientKey;       // PKCS#1 or PKCS#8 DER
    std::size_t m_clientKeyBytes = 0;
    std::size_t m_serverKeyBytes = 0;
};

// The symmetric keys of one token, both directions.
struct TokenKeys
{
    std::uint32_t tokenId = 0;
    SymmetricKeys client;   // what we send
    SymmetricKeys server;   // what we receive
};

// Keys from the nonces: client keys P(serverNonce, clientNonce), server keys P(clientNonce, serverNonce).
bool deriveTokenKeys(const SecurityConfig& config, const unsigned char* clientNonce, std::size_t clientNonceLength,
                     const unsigned char* serverNonce, std::size_t serverNonceLength, TokenKeys& keys);

// Symmetric chunk header: message header (12), token id (4), sequence header (8).
constexpr std::uint32_t kSymmetricHeaderSize = 24;

// The most body bytes one symmetric chunk of chunkSize bytes carries.
std::size_t maxSymmetricBody(const SecurityConfig& config, std::uint32_t chunkSize);

// chunk holds the symmetric header and the body; adds padding and signature,
// encrypts, and sets the size field.
bool sealSymmetric(const SecurityConfig& config, const TokenKeys* keys, Bytes& chunk);

// Decrypts in place, checks signature and padding; bodyEnd gets where the body ends.
// BadSecurityChecksFailed on any failure.
OpcUa_StatusCode openSymmetric(const SecurityConfig& config, const TokenKeys* keys, unsigned char* chunk,
                               std::uint32_t size, std::uint32_t& bodyEnd);

} // namespace net
} // namespace uastack
