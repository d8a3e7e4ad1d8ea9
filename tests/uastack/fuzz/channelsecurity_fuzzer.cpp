// The secured channel's asymmetric side over outside bytes. Input: policy (byte 0,
// 0 None .. 5 Aes256_Sha256_RsaPss), flags (byte 1: bit 0 SignAndEncrypt, bit 1
// round trip, bit 2 tamper), a tamper position (bytes 2-3), then four blobs of
// two-byte length: client certificate, client key, server certificate, server key;
// the rest is an OPN chunk to open or, for a round trip, the body the server side
// seals and the client side opens. Certificates and keys go through the checks
// of SecurityConfig::create; a chunk changed in any byte never opens.
#include <uastack/opcua.h>
#include <uastack/opcua_crypto.h>

#include "channelsecurity_p.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

using uastack::net::Bytes;
using uastack::net::SecurityConfig;

namespace {

const char* const kPolicies[] = {OpcUa_SecurityPolicy_None,
                                 OpcUa_SecurityPolicy_Basic128Rsa15,
                                 OpcUa_SecurityPolicy_Basic256,
                                 OpcUa_SecurityPolicy_Basic256Sha256,
                                 OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep,
                                 OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss};

struct Reader
{
    const uint8_t* data;
    size_t size;
    bool blob(OpcUa_ByteString& out)
    {
        if (size < 2)
            return false;
        const size_t n = data[0] | (data[1] << 8);
        if (size - 2 < n)
            return false;
        out.Length = static_cast<OpcUa_Int32>(n);
        out.Data = const_cast<OpcUa_Byte*>(data + 2);
        data += 2 + n;
        size -= 2 + n;
        return true;
    }
};

std::shared_ptr<const SecurityConfig> config(const char* policy, OpcUa_MessageSecurityMode mode,
                                             const OpcUa_ByteString& certificate, const OpcUa_ByteString& key,
                                             const OpcUa_ByteString& peerCertificate)
{
    OpcUa_String uri;
    OpcUa_String_Initialize(&uri);
    OpcUa_String_AttachCopy(&uri, policy);
    OpcUa_Key privateKey;
    OpcUa_Key_Initialize(&privateKey);
    privateKey.Type = OpcUa_Crypto_KeyType_Rsa_Private;
    privateKey.Key = key;
    std::shared_ptr<const SecurityConfig> out;
    if (OpcUa_IsBad(SecurityConfig::create(&uri, mode, &certificate, &privateKey, &peerCertificate, out)))
        out.reset();
    OpcUa_String_Clear(&uri);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const char* policy = kPolicies[data[0] % 6];
    const uint8_t flags = data[1];
    const size_t tamperAt = data[2] | (data[3] << 8);
    const bool none = data[0] % 6 == 0;
    const OpcUa_MessageSecurityMode mode =
        none ? OpcUa_MessageSecurityMode_None
             : (flags & 1 ? OpcUa_MessageSecurityMode_SignAndEncrypt : OpcUa_MessageSecurityMode_Sign);
    Reader in{data + 4, size - 4};
    OpcUa_ByteString clientCert, clientKey, serverCert, serverKey;
    if (!in.blob(clientCert) || !in.blob(clientKey) || !in.blob(serverCert) || !in.blob(serverKey))
        return 0;
    const auto client = config(policy, mode, clientCert, clientKey, serverCert);
    if (!client)
        return 0;
    SecurityConfig::Opened opened;
    if (!(flags & 2)) {
        client->openOpen(in.data, static_cast<std::uint32_t>(in.size), opened);
        return 0;
    }
    // The server side holds the other half of each pair.
    const auto server = config(policy, mode, serverCert, serverKey, clientCert);
    if (!server)
        return 0;
    const Bytes body(in.data, in.data + in.size);
    Bytes chunk;
    if (OpcUa_IsBad(server->sealOpen(7, 1, 2, body, 1u << 20, chunk)))
        return 0;
    const bool tamper = (flags & 4) != 0;
    if (tamper)
        chunk[tamperAt % chunk.size()] ^= 0x01;
    if (OpcUa_IsBad(client->openOpen(chunk.data(), static_cast<std::uint32_t>(chunk.size()), opened)))
        return 0;
    // Under a policy the signature covers every byte; without one nothing is covered.
    if (tamper && !none)
        std::abort();
    if (!tamper && (opened.body != body || opened.channelId != 7 || opened.sequence != 1 || opened.requestId != 2))
        std::abort();
    return 0;
}
