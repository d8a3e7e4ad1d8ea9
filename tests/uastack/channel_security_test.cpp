// Secured channels against the node-opcua test server: every policy in Sign and
// SignAndEncrypt, renewal with new keys, corrupted, replayed and impostor traffic
// through the fault proxy, and the arguments Connect refuses.

#include "net_support.h"
#include "security_support.h"

#include <faultproxy.h>
#include <qvtest/peer.h>

#include <memory>

namespace {

using nettest::ChannelFixture;
using nettest::SessionSecurity;
using sectest::pkiPath;
using sectest::readBytes;
using Ms = std::chrono::milliseconds;

std::string secureUrl() { return qvtest::peerUrl("QV_PEER_SECURE_URL_FILE"); }

// Client certificate, its key and the server certificate as files of the test PKI.
struct Credentials
{
    // The defaults form a working set: a matching certificate and key plus the server's real
    // certificate. Member order matters, because kServerRefusals fills this struct by position as
    // certificate, key, server.
    std::string certificate = "client/client.der";
    std::string key = "client/client.key.der";
    std::string server = "server/server.der";
};

class SecureChannel : public ChannelFixture
{
protected:
    // Fills session and serverCertificate from the files, connects, and returns Connect's status
    // unchecked so that tests of a refused open can compare it. The same session record later goes
    // to openSession, so the session uses the identity, policy and mode of its channel. The
    // default lifetime of 600000 ms is ten minutes, far longer than a test that does not want a
    // renewal.
    OpcUa_StatusCode connectSecured(const std::string& url, const char* policyUri, OpcUa_MessageSecurityMode mode,
                                    const Credentials& files = Credentials(), OpcUa_UInt32 lifetime = 600000)
    {
        session.clientCertificate = readBytes(pkiPath(files.certificate));
        session.privateKey = readBytes(pkiPath(files.key));
        session.policyUri = policyUri;
        session.mode = mode;
        serverCertificate = readBytes(pkiPath(files.server));
        OpcUa_ByteString cert = sectest::view(session.clientCertificate);
        OpcUa_ByteString server = sectest::view(serverCertificate);
        OpcUa_Key key;
        key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
        key.Key = sectest::view(session.privateKey);
        OpcUa_String policy = nettest::text(policyUri);
        OpcUa_Channel_SecurityToken* token = nullptr;
        const OpcUa_StatusCode s = OpcUa_Channel_Connect(channel, url.c_str(), OpcUa_TransportProfile_UaTcp,
                                                         &nettest::EventLog::callback, &events, &cert, &key, &server,
                                                         nullptr, &policy, lifetime, mode, nullptr, &token, 10000);
        OpcUa_String_Clear(&policy);
        // The granted lifetime can differ from the requested one, so the revised value is kept.
        // After a failed connect tokenLifetime stays as it was.
        if (OpcUa_IsGood(s) && token)
            tokenLifetime = static_cast<OpcUa_ChannelSecurityToken*>(token->pToken)->RevisedLifetime;
        return s;
    }

    // The server's current time through a new session.
    void sessionAndRead(const std::string& url)
    {
        // A fatal assertion inside openSession only returns from openSession; the wrapper makes
        // this method stop too, instead of reading without a session.
        ASSERT_NO_FATAL_FAILURE(openSession(url, &session));
        OpcUa_DataValue value;
        // Two results are checked: the return value tells whether the read call went through, the
        // value's own StatusCode whether the server could supply this node.
        ASSERT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
        EXPECT_EQ(value.StatusCode, OpcUa_Good);
        EXPECT_EQ(value.Value.Datatype, OpcUa_Types_DateTime);
        OpcUa_DataValue_Clear(&value);
    }

    // Puts a fault proxy in front of the server at this URL. Call it before connectSecured, then
    // pass proxy->url() to both the connect and openSession so that the traffic crosses the proxy.
    void through(const std::string& url)
    {
        const auto hp = qvtest::splitOpcTcpUrl(url);
        proxy.reset(new qvtest::FaultProxy(hp.host, hp.port));
    }

    // The base tears down first, while the proxy still exists. Resetting the proxy earlier would
    // cut the link under a channel that may still be open.
    void TearDown() override
    {
        ChannelFixture::TearDown();
        proxy.reset();
    }

    // Written by connectSecured and handed to openSession, so a session can only be opened
    // securely after connectSecured has run.
    SessionSecurity session;
    std::vector<unsigned char> serverCertificate;
    // Stays null in tests that talk to the server directly; through() creates it.
    std::unique_ptr<qvtest::FaultProxy> proxy;
};

struct PolicyCase
{
    // Becomes the suffix of the test name, so it must be unique within the table and use only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* uri;
    OpcUa_MessageSecurityMode mode;
};

// Five policies, each once in Sign and once in SignAndEncrypt, give ten test instances. A new
// policy needs two rows here and no other change.
const PolicyCase kPolicies[] = {
    {"Basic128Rsa15_Sign", OpcUa_SecurityPolicy_Basic128Rsa15, OpcUa_MessageSecurityMode_Sign},
    {"Basic128Rsa15_SignAndEncrypt", OpcUa_SecurityPolicy_Basic128Rsa15, OpcUa_MessageSecurityMode_SignAndEncrypt},
    {"Basic256_Sign", OpcUa_SecurityPolicy_Basic256, OpcUa_MessageSecurityMode_Sign},
    {"Basic256_SignAndEncrypt", OpcUa_SecurityPolicy_Basic256, OpcUa_MessageSecurityMode_SignAndEncrypt},
    {"Basic256Sha256_Sign", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_Sign},
    {"Basic256Sha256_SignAndEncrypt", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt},
    {"Aes128_Sha256_RsaOaep_Sign", OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, OpcUa_MessageSecurityMode_Sign},
    {"Aes128_Sha256_RsaOaep_SignAndEncrypt", OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep,
     OpcUa_MessageSecurityMode_SignAndEncrypt},
    {"Aes256_Sha256_RsaPss_Sign", OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss, OpcUa_MessageSecurityMode_Sign},
    {"Aes256_Sha256_RsaPss_SignAndEncrypt", OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss,
     OpcUa_MessageSecurityMode_SignAndEncrypt},
};

// Joins the secured fixture with the table row. GoogleTest builds a fresh fixture for each row, so
// no channel or session carries over from one policy to the next.
class EveryPolicy : public SecureChannel, public ::testing::WithParamInterface<PolicyCase>
{
};

TEST_P(EveryPolicy, SessionAndReadOfTheServerTime)
{
    ASSERT_EQ(connectSecured(secureUrl(), GetParam().uri, GetParam().mode), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(sessionAndRead(secureUrl()));
    // A Good result also shows that the channel was still open after the session and the read; a
    // channel that had closed would answer BadInvalidState.
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
}
INSTANTIATE_TEST_SUITE_P(Channel, EveryPolicy, ::testing::ValuesIn(kPolicies),
                         [](const auto& info) { return std::string(info.param.name); });

// A 3072-bit client key: the server's OPN to us carries the second padding byte,
// and a response big enough for several chunks.
TEST_F(SecureChannel, LargerClientKeyAndChunkedResponses)
{
    // Only the client's pair is replaced; files.server keeps its default. A 3072-bit key makes RSA
    // blocks of 384 bytes, more than the 256 from which one byte can no longer hold every padding
    // size, hence the extra byte in the message encrypted for this key.
    Credentials files;
    files.certificate = "certs/client3072.der";
    files.key = "certs/client3072.key.der";
    ASSERT_EQ(connectSecured(secureUrl(), OpcUa_SecurityPolicy_Basic256Sha256,
                             OpcUa_MessageSecurityMode_SignAndEncrypt, files),
              OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(secureUrl(), &session));
    // 3000 reads of the namespace array: a request and a response of many chunks each.
    std::vector<OpcUa_ReadValueId> ids(3000);
    for (auto& id : ids) {
        OpcUa_ReadValueId_Initialize(&id);
        // A numeric node id owns no allocated text, so the 3000 ids need no clearing after the
        // call.
        id.NodeId = numeric(OpcUaId_Server_NamespaceArray);
        id.AttributeId = 13;
    }
    OpcUa_RequestHeader h = header();
    OpcUa_ResponseHeader rh;
    OpcUa_Int32 n = 0, nd = 0;
    OpcUa_DataValue* results = nullptr;
    OpcUa_DiagnosticInfo* diags = nullptr;
    ASSERT_EQ(OpcUa_ClientApi_Read(channel, &h, 0.0, OpcUa_TimestampsToReturn_Neither, OpcUa_Int32(ids.size()),
                                   ids.data(), &rh, &n, &results, &nd, &diags),
              OpcUa_Good);
    EXPECT_EQ(rh.ServiceResult, OpcUa_Good);
    // Fatal, because the loop below indexes results up to n and a short answer would make the
    // remaining checks meaningless.
    ASSERT_EQ(n, 3000);
    for (OpcUa_Int32 i = 0; i < n; ++i) {
        EXPECT_EQ(results[i].StatusCode, OpcUa_Good);
        // Ownership has two levels: each value is cleared first, then the array that held them is
        // freed. Freeing the array first would lose the contents of the values.
        OpcUa_DataValue_Clear(&results[i]);
    }
    OpcUa_Memory_Free(results);
    OpcUa_Memory_Free(diags);
    OpcUa_ResponseHeader_Clear(&rh);
}

// Real time: the server's shortest token (2.5 s) renews after 1.875 s, which leaves the
// asymmetric renewal 625 ms; scaled down to 250 ms, a loaded sanitizer run could miss it.
class RenewingSecureChannel : public SecureChannel
{
};

TEST_F(RenewingSecureChannel, RenewsWithNewKeysAndKeepsWorking)
{
    // The requested lifetime of 2500 ms replaces the ten-minute default, so that renewals happen
    // within the test.
    ASSERT_EQ(connectSecured(secureUrl(), OpcUa_SecurityPolicy_Aes256_Sha256_RsaPss,
                             OpcUa_MessageSecurityMode_SignAndEncrypt, Credentials(), 2500),
              OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(secureUrl(), &session));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    // With renewal after 1.875 s, the second one is due at about 3.75 s, well inside the 8 s
    // limit. Reading every 20 ms keeps requests running across each change of keys. If the limit
    // passes, the loop just ends and the count below fails.
    while (events.count(OpcUa_Channel_Event_Renewed) < 2 && std::chrono::steady_clock::now() < end) {
        OpcUa_DataValue value;
        ASSERT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
        EXPECT_EQ(value.StatusCode, OpcUa_Good);
        OpcUa_DataValue_Clear(&value);
        std::this_thread::sleep_for(Ms(20));
    }
    EXPECT_GE(events.count(OpcUa_Channel_Event_Renewed), 2);
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
    {
        // Each renewal hands over its token in the record Connect gives: type 1, the
        // channel's id, a new token id and the granted lifetime.
        std::lock_guard<std::mutex> lock(events.mutex);
        // Examined under the log's mutex, because the channel is still open and another renewal
        // may report its token meanwhile.
        EXPECT_EQ(events.malformedArguments, 0);
        ASSERT_GE(events.tokens.size(), 2u);
        for (std::size_t i = 0; i < events.tokens.size(); ++i) {
            EXPECT_NE(events.tokens[i].ChannelId, 0u);
            EXPECT_GT(events.tokens[i].RevisedLifetime, 0u);
            // The channel id must stay the same while the token id strictly grows: token ids 2
            // then 3 on one channel pass, 2 then 2 fail. The first entry has no predecessor to
            // compare with.
            if (i > 0) {
                EXPECT_EQ(events.tokens[i].ChannelId, events.tokens[0].ChannelId);
                EXPECT_GT(events.tokens[i].TokenId, events.tokens[i - 1].TokenId);
            }
        }
    }
    // The loop can end right after the second renewal without another request, so this read makes
    // sure that the channel still works after it.
    OpcUa_DataValue value;
    EXPECT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
    OpcUa_DataValue_Clear(&value);
}

// Server traffic changed on the way: the channel closes with the cause, once.
struct TamperCase
{
    const char* name;
    OpcUa_MessageSecurityMode mode;
    bool replay;           // the next response chunk arrives twice
    // Ignored when replay is set, which is why the replay row holds 0.
    std::uint64_t byte;    // else: this byte of the next response chunk is flipped
    // The status expected with the Disconnected event, not the one returned by the read that was
    // pending.
    OpcUa_StatusCode cause;
};

// A message chunk starts with 8 bytes of header, then 4 each of channel id and token id, so the
// sequence number occupies bytes 16 to 19 and the request id 20 to 23. Byte 17 therefore hits the
// sequence number and byte 40 lies beyond both. A changed sequence number is expected to fail as a
// security check, not as a sequence error, since the signature covers it.
const TamperCase kTamper[] = {
    {"encrypted_body", OpcUa_MessageSecurityMode_SignAndEncrypt, false, 40, OpcUa_BadSecurityChecksFailed},
    {"encrypted_sequence", OpcUa_MessageSecurityMode_SignAndEncrypt, false, 17, OpcUa_BadSecurityChecksFailed},
    {"signed_body", OpcUa_MessageSecurityMode_Sign, false, 40, OpcUa_BadSecurityChecksFailed},
    {"signed_sequence", OpcUa_MessageSecurityMode_Sign, false, 17, OpcUa_BadSecurityChecksFailed},
    {"replayed_chunk", OpcUa_MessageSecurityMode_SignAndEncrypt, true, 0, OpcUa_BadSequenceNumberInvalid},
};

class TamperedChannel : public SecureChannel, public ::testing::WithParamInterface<TamperCase>
{
};

TEST_P(TamperedChannel, ClosesWithItsCause)
{
    // The proxy passes traffic unchanged at first. The fault is armed only after the session is
    // open, so it strikes the answer to the read below and not the handshake.
    ASSERT_NO_FATAL_FAILURE(through(secureUrl()));
    ASSERT_EQ(connectSecured(proxy->url(), OpcUa_SecurityPolicy_Basic256Sha256, GetParam().mode), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(proxy->url(), &session));
    if (GetParam().replay) {
        // Shared and captured by value: the filter stays installed after this block ends, and an
        // atomic cannot itself be copied into a copyable function object.
        auto once = std::make_shared<std::atomic<bool>>(false);
        proxy->setChunkFilter([once](std::vector<std::uint8_t>& chunk) {
            // exchange returns the previous value, so only the first MSG chunk is doubled; later
            // ones pass unchanged.
            if (std::memcmp(chunk.data(), "MSG", 3) == 0 && !once->exchange(true)) {
                // The copy is needed because a vector may not insert a range of its own elements
                // into itself. A chunk of 200 bytes leaves as 400: the original, followed by an
                // identical second chunk.
                const std::vector<std::uint8_t> copy = chunk;
                chunk.insert(chunk.end(), copy.begin(), copy.end());
            }
        });
    } else {
        proxy->corruptByte(GetParam().byte, 0x5A);
    }
    OpcUa_DataValue value;
    // This request provokes the response that gets altered. Its status is kept for later because
    // the expected value depends on the case.
    const OpcUa_StatusCode s = readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value);
    OpcUa_DataValue_Clear(&value);
    OpcUa_StatusCode cause = OpcUa_Good;
    // The event may arrive after the read has returned, so it is awaited for up to 3 s. The
    // assertion is fatal because cause has no meaning without the event.
    ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(3000), &cause));
    EXPECT_EQ(cause, GetParam().cause) << std::hex << cause;
    // The replayed copy comes after the genuine answer, which still counts.
    if (!GetParam().replay) {
        EXPECT_EQ(s, OpcUa_BadCommunicationError) << std::hex << s;
    }
    // Gives a second Disconnected event time to appear before the count is required to be exactly
    // 1.
    std::this_thread::sleep_for(Ms(100));
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 1);
    // A request started after the close gets BadConnectionClosed, unlike the one pending during
    // it, which got BadCommunicationError.
    EXPECT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_BadConnectionClosed);
}
INSTANTIATE_TEST_SUITE_P(Channel, TamperedChannel, ::testing::ValuesIn(kTamper),
                         [](const auto& info) { return std::string(info.param.name); });

// The OPN answer must come from the expected server and be meant for our certificate.
struct OpenCase
{
    // Besides naming the test, this text selects the thumbprint branch in FailsTheOpen, so
    // renaming that row changes what is altered.
    const char* name;
    std::size_t offset;   // from the start of the sender certificate's length field
};

const OpenCase kOpen[] = {
    {"other_server_certificate", 200},
    {"other_receiver_thumbprint", 0},   // patched below: the thumbprint follows the certificate
};

class ImpostorOpen : public SecureChannel, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(ImpostorOpen, FailsTheOpen)
{
    // The filter has to be in place before connectSecured, because the open answer arrives during
    // the connect itself.
    ASSERT_NO_FATAL_FAILURE(through(secureUrl()));
    const bool thumbprint = std::string(GetParam().name) == "other_receiver_thumbprint";
    const std::size_t offset = GetParam().offset;
    proxy->setChunkFilter([thumbprint, offset](std::vector<std::uint8_t>& chunk) {
        // The first length field read below sits in bytes 12 to 15, so a chunk needs at least 16
        // bytes. Other message types pass unchanged.
        if (chunk.size() < 16 || std::memcmp(chunk.data(), "OPN", 3) != 0)
            return;
        // Reads a little-endian 32-bit length: bytes 39 00 00 00 give 57. Each byte is widened
        // before the shift, since shifting a plain int by 24 could overflow for bytes from 0x80.
        auto get32 = [&](std::size_t at) {
            return std::uint32_t(chunk[at]) | std::uint32_t(chunk[at + 1]) << 8 | std::uint32_t(chunk[at + 2]) << 16
                   | std::uint32_t(chunk[at + 3]) << 24;
        };
        // Byte 12 holds the length of the policy URI and its text starts at 16. The Basic256Sha256
        // URI has 57 characters, so the certificate's length field is at 73.
        const std::size_t certificateField = 16 + get32(12);
        // The 4 skips the length field. With the field at 73 and offset 200, byte 277 is changed,
        // which lies inside the certificate.
        std::size_t at = certificateField + 4 + offset;
        // Skips the whole certificate, then the thumbprint's length field, and lands on the
        // thumbprint's fourth byte. With the field at 73 and a certificate of 1000 bytes that is
        // 73 + 4 + 1000 + 4 + 3 = 1084.
        if (thumbprint)
            at = certificateField + 4 + get32(certificateField) + 4 + 3;
        // A position past the end leaves the chunk alone. Flipping one bit of content keeps all
        // lengths intact, so the message still parses and fails on what it says.
        if (at < chunk.size())
            chunk[at] ^= 0x01;
    });
    EXPECT_EQ(connectSecured(proxy->url(), OpcUa_SecurityPolicy_Basic256Sha256,
                             OpcUa_MessageSecurityMode_SignAndEncrypt),
              OpcUa_BadSecurityChecksFailed);
    // An open that fails is reported by Connect's return value alone. The channel never counted as
    // connected, so there is no Disconnected event and nothing to disconnect.
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
}
INSTANTIATE_TEST_SUITE_P(Channel, ImpostorOpen, ::testing::ValuesIn(kOpen),
                         [](const auto& info) { return std::string(info.param.name); });

// The server refuses the open: Connect answers with the server's reason, whichever form of
// ERR carries it, not with a code of its own.
struct ServerRefusalCase
{
    const char* name;
    Credentials files;
    OpcUa_StatusCode expected;
};

// Each row spoils one side. The first uses a matching client pair that the server does not accept,
// with the correct server certificate; the second uses the accepted client pair with a certificate
// that is not the server's.
const ServerRefusalCase kServerRefusals[] = {
    {"untrusted", {"certs/untrusted.der", "certs/untrusted.key.der", "server/server.der"},
     OpcUa_BadSecurityChecksFailed},
    // Encrypted for another key: the server cannot read the request and says so in a plain ERR.
    {"other_server_key", {"client/client.der", "client/client.key.der", "certs/srv-dns.der"},
     OpcUa_BadTcpInternalError},
};

class ServerRefusesTheOpen : public SecureChannel, public ::testing::WithParamInterface<ServerRefusalCase>
{
};

TEST_P(ServerRefusesTheOpen, WithItsReason)
{
    EXPECT_EQ(connectSecured(secureUrl(), OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt,
                             GetParam().files),
              GetParam().expected);
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
}
INSTANTIATE_TEST_SUITE_P(Channel, ServerRefusesTheOpen, ::testing::ValuesIn(kServerRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Arguments Connect refuses before any byte goes out.
struct RefusalCase
{
    const char* name;
    const char* policy;
    OpcUa_MessageSecurityMode mode;
    // The paths are relative to the test PKI. A null certificate, key or server reaches Connect as
    // a null argument, not as an empty byte string.
    const char* certificate;   // nullptr: none given
    const char* key;
    // Passed to Connect unchanged as the key's type; the public_key_type row differs from its
    // neighbours in this number while giving the same key file.
    OpcUa_UInt32 keyType;
    const char* server;
    OpcUa_StatusCode expected;
};

// The key length rows depend on the policy: client3072 is too long for Basic128Rsa15 and Basic256,
// yet the same file connects under Basic256Sha256 in LargerClientKeyAndChunkedResponses. The
// garbage row passes a private key file where a certificate is expected.
const RefusalCase kRefusals[] = {
    {"unknown_policy", "http://opcfoundation.org/UA/SecurityPolicy#Basic512", OpcUa_MessageSecurityMode_Sign,
     "client/client.der", "client/client.key.der", 5, "server/server.der", OpcUa_BadSecurityPolicyRejected},
    {"none_with_sign", OpcUa_SecurityPolicy_None, OpcUa_MessageSecurityMode_Sign, nullptr, nullptr, 0, nullptr,
     OpcUa_BadSecurityModeRejected},
    {"secured_with_none", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_None, "client/client.der",
     "client/client.key.der", 5, "server/server.der", OpcUa_BadSecurityModeRejected},
    {"secured_with_invalid_mode", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_Invalid,
     "client/client.der", "client/client.key.der", 5, "server/server.der", OpcUa_BadSecurityModeRejected},
    {"no_client_certificate", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_Sign, nullptr,
     "client/client.key.der", 5, "server/server.der", OpcUa_BadInvalidArgument},
    {"public_key_type", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_Sign, "client/client.der",
     "client/client.key.der", 3, "server/server.der", OpcUa_BadInvalidArgument},
    {"no_server_certificate", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_Sign,
     "client/client.der", "client/client.key.der", 5, nullptr, OpcUa_BadInvalidArgument},
    {"garbage_server_certificate", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_Sign,
     "client/client.der", "client/client.key.der", 5, "client/client.key.der", OpcUa_BadCertificateInvalid},
    {"client_key_too_short", OpcUa_SecurityPolicy_Basic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt,
     "certs/client1024.der", "certs/client1024.key.der", 5, "server/server.der", OpcUa_BadCryptoKeyTooShort},
    {"client_key_too_long", OpcUa_SecurityPolicy_Basic128Rsa15, OpcUa_MessageSecurityMode_Sign,
     "certs/client3072.der", "certs/client3072.key.der", 5, "server/server.der", OpcUa_BadCryptoKeyTooLong},
    {"server_key_too_short", OpcUa_SecurityPolicy_Aes128_Sha256_RsaOaep, OpcUa_MessageSecurityMode_Sign,
     "client/client.der", "client/client.key.der", 5, "certs/client1024.der", OpcUa_BadCryptoKeyTooShort},
    {"server_key_too_long", OpcUa_SecurityPolicy_Basic256, OpcUa_MessageSecurityMode_SignAndEncrypt,
     "client/client.der", "client/client.key.der", 5, "certs/client3072.der", OpcUa_BadCryptoKeyTooLong},
};

class RefusedConnect : public SecureChannel, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusedConnect, FailsWithItsCode)
{
    // Calls Connect directly, because connectSecured always supplies both certificates and a
    // private key and so cannot leave one out or change the key type.
    const RefusalCase& c = GetParam();
    std::vector<unsigned char> cert, keyBytes, server;
    // Missing files leave their vectors empty. The views of those are built anyway but not passed,
    // since the call chooses nullptr by the same condition.
    if (c.certificate)
        cert = readBytes(pkiPath(c.certificate));
    if (c.key)
        keyBytes = readBytes(pkiPath(c.key));
    if (c.server)
        server = readBytes(pkiPath(c.server));
    OpcUa_ByteString certView = sectest::view(cert), serverView = sectest::view(server);
    OpcUa_Key key;
    key.Type = c.keyType;
    key.Key = sectest::view(keyBytes);
    OpcUa_String policy = nettest::text(c.policy);
    // Nobody listens there: every refusal comes before the connection.
    EXPECT_EQ(OpcUa_Channel_Connect(channel, "opc.tcp://127.0.0.1:1", OpcUa_TransportProfile_UaTcp,
                                    &nettest::EventLog::callback, &events, c.certificate ? &certView : nullptr,
                                    c.key ? &key : nullptr, c.server ? &serverView : nullptr, nullptr, &policy,
                                    600000, c.mode, nullptr, nullptr, 1000),
              c.expected);
    OpcUa_String_Clear(&policy);
    // The refusal must leave the channel unconnected, so there is nothing to disconnect.
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
}
INSTANTIATE_TEST_SUITE_P(Channel, RefusedConnect, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
