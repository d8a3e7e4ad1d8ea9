// Channel, session creation and activation against the scripted fake stack: the
// transport choice and alternative URLs, the checks of the CreateSession answer
// (signed by the test PKI's server keys), the endpoint and token-policy choice,
// password blocks decrypted by openssl, nonce checks and the change of user.

#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "security_support.h"
#include "uasession_p.h"

#include <uabase/uaplatformsetup.h>
#include <uabase/uauseridentitytoken.h>
#include <uafake/uafake.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <unistd.h>

using namespace UaClientSdk;
using sectest::ConnectError;
using sectest::pki;

namespace {

const char* const kNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
const char* const kBasic128 = "http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15";
const char* const kBasic256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256";
const char* const kSha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
const char* const kAes128 = "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep";
const char* const kAes256 = "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss";
// Names a signature algorithm and not a policy: the one expected under kSha256, and the default in
// ServerScript.
const char* const kRsaSha256 = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";

// Clears first, so a target that was set before gives its text back. The target has to be
// initialised already, as clearing raw memory would work on a garbage pointer.
void setString(OpcUa_String& target, const char* text)
{
    OpcUa_String_Clear(&target);
    OpcUa_String_AttachCopy(&target, text);
}

// The same contract as setString(): the target must be initialised, and its old content is
// released before the new bytes go in.
void setBytes(OpcUa_ByteString& target, const UaByteString& bytes)
{
    OpcUa_ByteString_Clear(&target);
    bytes.copyTo(&target);
}

// Repeatable pseudo-random bytes. The counter gives each call its own seed, so successive nonces
// differ, which the check for a repeated nonce needs. The atomic lets the fake's handlers call
// this from another thread. A length of 0 skips the loop and gives an empty string.
UaByteString randomBytes(int length)
{
    static std::atomic<unsigned> counter{1};
    std::vector<OpcUa_Byte> bytes(static_cast<size_t>(length));
    unsigned seed = counter++ * 2654435761u;
    for (OpcUa_Byte& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<OpcUa_Byte>(seed >> 16);
    }
    return UaByteString(length, bytes.data());
}

// The signature a server makes with one of the test PKI's keys.
UaByteString signWith(const char* policy, const std::string& keyFile, const UaByteString& data)
{
    OpcUa_CryptoProvider provider;
    std::memset(&provider, 0, sizeof(provider));
    // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void.
    EXPECT_EQ(OpcUa_CryptoProvider_Create(policy, &provider), OpcUa_Good);
    OpcUa_Key key;
    OpcUa_Key_Initialize(&key);
    key.Type = OpcUa_Crypto_KeyType_Rsa_Private;
    sectest::readFile(pki(keyFile)).copyTo(&key.Key);
    OpcUa_ByteString signature;
    OpcUa_ByteString_Initialize(&signature);
    // Signing takes two calls: without a buffer the first reports the length the signature needs,
    // and the second fills the buffer allocated from it. The buffer comes from the stack's
    // allocator because OpcUa_ByteString_Clear() releases it below.
    OpcUa_Crypto_AsymmetricSign(&provider, *data.toOpcUaByteString(), &key, &signature);
    signature.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(signature.Length)));
    EXPECT_EQ(OpcUa_Crypto_AsymmetricSign(&provider, *data.toOpcUaByteString(), &key, &signature), OpcUa_Good);
    UaByteString result(signature);
    OpcUa_ByteString_Clear(&signature);
    OpcUa_Key_Clear(&key);
    OpcUa_CryptoProvider_Delete(&provider);
    return result;
}

// How the fake server answers CreateSession.
struct ServerScript
{
    std::string certificate = "certs/server.der"; // empty: none
    std::vector<unsigned char> rawCertificate;    // in place of the file when set
    // Goes with `certificate`: a row that serves another certificate file names that file's key
    // too, or the signature check would fail beside the check the row is about. Empty leaves the
    // answer without a signature.
    std::string key = "certs/server.key.der";
    // Just the name written into the answer; null leaves it unset. signWith() goes by the policy,
    // so another name here does not change how the signature is made.
    const char* algorithm = kRsaSha256;
    int nonceLength = 32;
    double revisedTimeout = 0.0; // 0: the requested one
    bool corruptSignature = false;
    OpcUa_Int64 timestamp = 0; // 0: now
    // Goes before applicationUri: createSessionAnswer() looks at that one, and with it at
    // otherPolicyUri, when this list is empty.
    std::vector<std::string> endpointUrls;
    // Set: one endpoint of the session's mode and policy, of this application.
    const char* applicationUri = nullptr;
    const char* otherPolicyUri = nullptr; // set: a second endpoint, of another policy and this application
};

// Runs when the request arrives, because parts of the answer depend on it: the echoed timeout, and
// the signature over the client's certificate and nonce.
uafake::Answer createSessionAnswer(const uafake::Request& request, const ServerScript& script, const char* policy)
{
    const auto& in = request.as<OpcUa_CreateSessionRequest>();
    auto* out = uafake::create<OpcUa_CreateSessionResponse>(&OpcUa_CreateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp =
        script.timestamp != 0 ? UaDateTime(script.timestamp).toOpcUaDateTime() : OpcUa_DateTime_UtcNow();
    out->SessionId.IdentifierType = OpcUa_IdentifierType_Numeric;
    // The creation test looks for this number in the session afterwards.
    out->SessionId.Identifier.Numeric = 4711;
    out->AuthenticationToken.IdentifierType = OpcUa_IdentifierType_Numeric;
    out->AuthenticationToken.Identifier.Numeric = 815;
    out->RevisedSessionTimeout = script.revisedTimeout != 0.0 ? script.revisedTimeout : in.RequestedSessionTimeout;
    setBytes(out->ServerNonce, randomBytes(script.nonceLength));
    if (!script.rawCertificate.empty())
        setBytes(out->ServerCertificate, UaByteString(static_cast<OpcUa_Int32>(script.rawCertificate.size()),
                                                      script.rawCertificate.data()));
    else if (!script.certificate.empty())
        setBytes(out->ServerCertificate, sectest::readFile(pki(script.certificate)));
    if (script.algorithm != nullptr)
        setString(out->ServerSignature.Algorithm, script.algorithm);
    // The server signs the client's certificate followed by the client's nonce, in that order, and
    // the client has to rebuild the same bytes to verify. Under None, or without a key, the
    // signature stays empty.
    if (!script.key.empty() && UaString(policy) != UaString(kNone)) {
        UaByteString data(in.ClientCertificate);
        data.append(UaByteString(in.ClientNonce));
        UaByteString signature = signWith(policy, script.key, data);
        // One flipped bit leaves the length as it was, so it takes the verification itself to
        // notice.
        if (script.corruptSignature)
            const_cast<OpcUa_Byte*>(signature.data())[5] ^= 0x40;
        setBytes(out->ServerSignature.Signature, signature);
    }
    out->MaxRequestMessageSize = 1 << 20;
    if (!script.endpointUrls.empty()) {
        out->NoOfServerEndpoints = static_cast<OpcUa_Int32>(script.endpointUrls.size());
        // Raw memory from the stack's allocator, so that clearing the response can free it. Each
        // element has to be initialised before setString(), which clears its target first.
        out->ServerEndpoints = static_cast<OpcUa_EndpointDescription*>(
            OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription) * script.endpointUrls.size()));
        for (size_t i = 0; i < script.endpointUrls.size(); ++i) {
            OpcUa_EndpointDescription_Initialize(&out->ServerEndpoints[i]);
            setString(out->ServerEndpoints[i].EndpointUrl, script.endpointUrls[i].c_str());
        }
    } else if (script.applicationUri != nullptr) {
        const int count = script.otherPolicyUri != nullptr ? 2 : 1;
        out->NoOfServerEndpoints = count;
        // Room for two is allocated either way; NoOfServerEndpoints says how many are filled in.
        out->ServerEndpoints =
            static_cast<OpcUa_EndpointDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_EndpointDescription) * 2));
        for (int i = 0; i < count; ++i) {
            OpcUa_EndpointDescription& e = out->ServerEndpoints[i];
            OpcUa_EndpointDescription_Initialize(&e);
            setString(e.EndpointUrl, "opc.tcp://localhost:4840");
            e.SecurityMode = OpcUa_MessageSecurityMode_SignAndEncrypt;
            // The other policy's endpoint comes first, so the choice is by policy and not by place.
            const bool other = count == 2 && i == 0;
            setString(e.SecurityPolicyUri, other ? kNone : policy);
            setString(e.Server.ApplicationUri, other ? script.otherPolicyUri : script.applicationUri);
        }
    }
    return uafake::Answer::response(&OpcUa_CreateSessionResponse_EncodeableType, out);
}

// The caller supplies the nonce, so a test can answer with a repeated or a short one.
uafake::Answer activateSessionAnswer(const UaByteString& nonce)
{
    auto* out = uafake::create<OpcUa_ActivateSessionResponse>(&OpcUa_ActivateSessionResponse_EncodeableType);
    out->ResponseHeader.Timestamp = OpcUa_DateTime_UtcNow();
    setBytes(out->ServerNonce, nonce);
    return uafake::Answer::response(&OpcUa_ActivateSessionResponse_EncodeableType, out);
}

// One endpoint of a CreateSession answer, with its user token policies.
struct Policy
{
    // The texts are borrowed and have to live until addEndpoint() has copied them into the
    // endpoint.
    const char* id;
    OpcUa_UserTokenType type;
    const char* securityPolicy; // null: empty
};

// Builds an array one longer, copies the old entries over and assigns it back to `endpoints`. The
// order of the calls becomes the order in the server's list, which counts where the first match is
// taken. The endpoint gets the test server's certificate.
void addEndpoint(UaEndpointDescriptions& endpoints, const char* url, OpcUa_MessageSecurityMode mode,
                 const char* securityPolicy, const std::vector<Policy>& policies)
{
    const OpcUa_UInt32 index = endpoints.length();
    UaEndpointDescriptions grown;
    grown.create(index + 1);
    for (OpcUa_UInt32 i = 0; i < index; ++i)
        OpcUa_EndpointDescription_CopyTo(&endpoints[i], &grown[i]);
    OpcUa_EndpointDescription& e = grown[index];
    setString(e.EndpointUrl, url);
    e.SecurityMode = mode;
    setString(e.SecurityPolicyUri, securityPolicy);
    setBytes(e.ServerCertificate, sectest::readFile(pki("certs/server.der")));
    e.NoOfUserIdentityTokens = static_cast<OpcUa_Int32>(policies.size());
    e.UserIdentityTokens =
        static_cast<OpcUa_UserTokenPolicy*>(OpcUa_Memory_Alloc(sizeof(OpcUa_UserTokenPolicy) * policies.size()));
    for (size_t i = 0; i < policies.size(); ++i) {
        OpcUa_UserTokenPolicy_Initialize(&e.UserIdentityTokens[i]);
        setString(e.UserIdentityTokens[i].PolicyId, policies[i].id);
        e.UserIdentityTokens[i].TokenType = policies[i].type;
        if (policies[i].securityPolicy != nullptr)
            setString(e.UserIdentityTokens[i].SecurityPolicyUri, policies[i].securityPolicy);
    }
    endpoints = grown;
}

// The identity token object of a recorded ActivateSession request.
template <typename T>
const T* identityOf(const uafake::Request& request)
{
    // Null comes back when the extension object holds no decoded object. The cast is not checked,
    // so T has to be the token kind the test set up, and the pointer reaches into the request.
    const OpcUa_ExtensionObject& ext = request.as<OpcUa_ActivateSessionRequest>().UserIdentityToken;
    if (ext.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject)
        return nullptr;
    return static_cast<const T*>(ext.Body.EncodeableObject.Object);
}

// A clock that stands still until a test moves `ticks`, counted in 100 ns units. sleep() returns
// at once, so code that sleeps through this clock does not wait in real time.
class HandClock : public UaClock
{
public:
    UaDateTime now() override { return UaDateTime(ticks); }
    void sleep(OpcUa_UInt32) override {}
    OpcUa_Int64 ticks = 0;
};

// Works on UaSessionPrivate directly, so a test can run the channel, the creation and the
// activation as separate steps and set the state in between. The members are public because the
// functions in the check rows and url() reach into the fixture from outside.
class ConnectTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // The fake stack keeps its scripts and recorded requests globally, so they are wiped
        // before and after a test.
        uafake::reset();
        // Given up through release() and not by delete.
        d = new UaSessionPrivate;
        d->status().callback = &callback;
        d->settings().clientConnectionId = 3;
        d->endpoint().endpointUrl = "opc.tcp://localhost:4840";
        // A standing answer for CloseSession, because a failed check makes the client close the
        // session it has just got; closeRequests() counts these requests.
        uafake::respond(&OpcUa_CloseSessionRequest_EncodeableType, [](const uafake::Request&) {
            auto* out = uafake::create<OpcUa_CloseSessionResponse>(&OpcUa_CloseSessionResponse_EncodeableType);
            return uafake::Answer::response(&OpcUa_CloseSessionResponse_EncodeableType, out);
        });
    }
    void TearDown() override
    {
        d->release();
        uafake::reset();
    }

    // A session secured with the test PKI's client, expecting `serverCertificate` on the channel.
    void secure(const char* policy, const std::string& serverCertificate = "certs/server.der")
    {
        // Starts from a fresh object that replaces the session's whole security info, so anything
        // set there earlier is lost. Switches, identities and other certificates have to be set
        // after this call.
        SessionSecurityInfo info;
        ASSERT_EQ(info.initializePkiProviderOpenSSL(pki("store/crl").c_str(), pki("store/trusted").c_str()),
                  OpcUa_Good);
        info.sSecurityPolicy = policy;
        info.messageSecurityMode = UaString(policy) == UaString(kNone) ? OpcUa_MessageSecurityMode_None
                                                                       : OpcUa_MessageSecurityMode_SignAndEncrypt;
        info.clientCertificate = sectest::readFile(pki("client/client.der"));
        info.setPrivateKey(sectest::readFile(pki("client/client.key.der")));
        // An empty name leaves the expectation unset, and the creation test then sees the client
        // adopt the certificate from the answer.
        if (!serverCertificate.empty())
            info.serverCertificate = sectest::readFile(pki(serverCertificate));
        d->setSecurityInfo(info);
    }

    // The handler outlives this call, so script and policy are captured by value, the policy as a
    // string of its own. The char pointers inside the script are still borrowed; the tests put
    // literals there.
    void serve(const ServerScript& script, const char* policy)
    {
        const std::string p = policy;
        uafake::respond(&OpcUa_CreateSessionRequest_EncodeableType, [script, p](const uafake::Request& r) {
            return createSessionAnswer(r, script, p.c_str());
        });
    }

    // Needs a session with no channel in use. To call it again, a test first disconnects the
    // channel and sets channelDisconnected, otherwise connectChannel() answers
    // OpcUa_BadInvalidState.
    UaStatus connectAndCreate()
    {
        EXPECT_EQ(d->connectChannel().statusCode(), OpcUa_Good);
        return d->createSession();
    }

    // Counts from the last reset, so a test with several steps sees the sum.
    size_t closeRequests() { return uafake::requests(&OpcUa_CloseSessionRequest_EncodeableType).size(); }

    UaSessionPrivate* d = nullptr;
    sectest::RecordingCallback callback;
};

// ---- channel ----

TEST_F(ConnectTest, SchemesChooseProfileAndStoreCaseSensitively)
{
    // The scheme picks both the transport profile and the store: https goes with the https
    // configuration, and opc.tcp further down with the certificate store.
    d->endpoint().endpointUrl = "https://localhost:443";
    ASSERT_EQ(d->connectChannel().statusCode(), OpcUa_Good);
    std::vector<uafake::ConnectCall> calls = uafake::connectCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].transportProfile, "http://opcfoundation.org/UA-Profile/Transport/https-uabinary");
    EXPECT_EQ(calls[0].pkiConfig, d->endpoint().securityInfo.httpsStoreConfiguration());
    EXPECT_EQ(d->endpoint().urlInUse, UaString("https://localhost:443"));

    // A second session, because the fixture's own channel is in use by now.
    UaSessionPrivate* other = new UaSessionPrivate;
    other->status().callback = &callback;
    other->endpoint().endpointUrl = "OPC.TCP://localhost:4840";
    EXPECT_EQ(other->connectChannel().statusCode(), OpcUa_BadInvalidArgument);
    EXPECT_EQ(uafake::connectCalls().size(), 1u); // no stack call for it
    // In these triples the first number is the step (1 channel, 2 creation, 3 activation), then
    // comes the code, and the flag is true where the application may override the error. The
    // refusal leaves the session usable, as the next attempt shows.
    EXPECT_EQ(callback.errors, std::vector<ConnectError>({ConnectError(1, OpcUa_BadInvalidArgument, false)}));
    other->endpoint().endpointUrl = "opc.tcp://localhost:4840";
    EXPECT_EQ(other->connectChannel().statusCode(), OpcUa_Good);
    calls = uafake::connectCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].transportProfile, "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
    EXPECT_EQ(calls[1].pkiConfig, other->endpoint().securityInfo.certificateStoreConfiguration());
    EXPECT_EQ(calls[1].securityPolicy, kNone);
    EXPECT_EQ(calls[1].mode, OpcUa_MessageSecurityMode_None);
    other->release();
}

TEST_F(ConnectTest, AlternativeUrlsAreTriedInOrderAndOnlyTotalFailureIsReported)
{
    d->endpoint().alternativeEndpointUrls.create(2);
    UaString("opc.tcp://alt1:4840").copyTo(&d->endpoint().alternativeEndpointUrls[0]);
    UaString("opc.tcp://alt2:4840").copyTo(&d->endpoint().alternativeEndpointUrls[1]);
    // Two failures are queued and nothing for the third attempt, which the fake lets through. That
    // makes three calls: the session's own URL, alt1 and alt2.
    uafake::pushConnectResult(OpcUa_BadConnectionRejected);
    uafake::pushConnectResult(OpcUa_BadTimeout);
    ASSERT_EQ(d->connectChannel().statusCode(), OpcUa_Good);
    const std::vector<uafake::ConnectCall> calls = uafake::connectCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].url, "opc.tcp://localhost:4840");
    EXPECT_EQ(calls[2].url, "opc.tcp://alt2:4840");
    EXPECT_EQ(d->endpoint().urlInUse, UaString("opc.tcp://alt2:4840"));
    EXPECT_TRUE(callback.errors.empty());
    EXPECT_TRUE(d->calls().channelConnected);
    EXPECT_FALSE(d->calls().channelDisconnected);

    // Still in use: nothing is tried.
    sectest::TraceRecorder trace;
    // A second connect on an open channel counts as misuse and not as a failed connection: it
    // leaves a trace line but makes no callback and no stack call.
    EXPECT_EQ(d->connectChannel().statusCode(), OpcUa_BadInvalidState);
    EXPECT_EQ(uafake::connectCalls().size(), 3u);
    EXPECT_EQ(trace.count(1, "Channel still in use"), 1);
    EXPECT_TRUE(callback.errors.empty());
}

TEST_F(ConnectTest, ARefusedOnlyUrlIsReportedOnceWithTheStacksCode)
{
    uafake::pushConnectResult(OpcUa_BadConnectionRejected);
    // Kept for comparison: a failed attempt must not touch the lifetime, nor leave a URL marked as
    // in use.
    const OpcUa_UInt32 lifetime = d->settings().secureChannelLifetime;
    EXPECT_EQ(d->connectChannel().statusCode(), OpcUa_BadConnectionRejected);
    EXPECT_EQ(callback.errors, std::vector<ConnectError>({ConnectError(1, OpcUa_BadConnectionRejected, false)}));
    EXPECT_EQ(d->settings().secureChannelLifetime, lifetime);
    EXPECT_TRUE(d->endpoint().urlInUse.isEmpty());
    EXPECT_FALSE(d->calls().channelConnected);
}

struct TokenRow
{
    const char* name;
    OpcUa_UInt32 tokenType;
    OpcUa_UInt32 expected;
};

class ChannelToken : public ConnectTest, public ::testing::WithParamInterface<TokenRow>
{
};

TEST_P(ChannelToken, OnlyAKindOneTokenRevisesTheLifetime)
{
    // The fake offers 120000 in each row. Token type 1 takes it over; with types 2 and 0 the
    // requested 600000 stays.
    d->settings().secureChannelLifetime = 600000;
    uafake::ConnectScript script;
    script.revisedLifetime = 120000;
    script.tokenType = GetParam().tokenType;
    uafake::scriptConnect(script);
    ASSERT_EQ(d->connectChannel().statusCode(), OpcUa_Good);
    EXPECT_EQ(d->settings().secureChannelLifetime, GetParam().expected);
}

// The last argument builds the case names for the test output. GoogleTest needs them to be unique
// and free of spaces and dashes, which also goes for the name fields of the tables below.
INSTANTIATE_TEST_SUITE_P(Rows, ChannelToken,
                         ::testing::Values(TokenRow{"channelToken", 1, 120000}, TokenRow{"otherKind", 2, 600000},
                                           TokenRow{"noToken", 0, 600000}),
                         [](const ::testing::TestParamInfo<TokenRow>& info) { return info.param.name; });

TEST_F(ConnectTest, ACertificateTheTransportDoubtsGoesToTheApplication)
{
    uafake::ConnectScript script;
    script.verifyCertificate = true;
    script.verifyStatus = OpcUa_BadCertificateUntrusted;
    script.certificate = sectest::readBytes(pki("certs/untrusted.der"));
    uafake::scriptConnect(script);
    EXPECT_EQ(d->connectChannel().statusCode(), OpcUa_BadCertificateUntrusted);
    // The scripted certificate serves both attempts; what changes in between is the application's
    // answer.
    callback.acceptSsl = true;
    EXPECT_EQ(d->connectChannel().statusCode(), OpcUa_Good);
    // The answers to the stack, in the order of the attempts, read the other way round from what
    // one might expect: OpcUa_Good went back for the refused certificate and OpcUa_BadContinue for
    // the accepted one.
    EXPECT_EQ(uafake::verifyAnswers(),
              std::vector<OpcUa_StatusCode>({OpcUa_Good, static_cast<OpcUa_StatusCode>(OpcUa_BadContinue)}));
    ASSERT_EQ(callback.sslFailures.size(), 2u);
    EXPECT_EQ(callback.sslFailures[1],
              std::make_pair(static_cast<OpcUa_StatusCode>(OpcUa_BadCertificateUntrusted),
                             static_cast<OpcUa_Int32>(script.certificate.size())));
}

// ---- session creation ----

TEST(HostFromUrl, Table)
{
    struct Row
    {
        const char* url;
        const char* host;
    };
    // An @ splits off user data, but not once the path has begun. An IPv6 host loses its brackets
    // and is written out as eight groups of four digits, so fe80::a:1 ends in 000a:0001. A URL
    // without a scheme gives an empty host.
    const Row rows[] = {
        {"opc.tcp://server:4840/path", "server"},
        {"opc.tcp://user:pw@server:4840", "server"},
        {"opc.tcp://server/a@b", "server"},
        {"opc.tcp://server", "server"},
        {"opc.tcp://[::1]:4840", "0000:0000:0000:0000:0000:0000:0000:0001"},
        {"opc.tcp://[fe80::a:1]/x", "fe80:0000:0000:0000:0000:0000:000a:0001"},
        {"opc.tcp://[2001:db8:0:0:0:0:0:1]:48010", "2001:0db8:0000:0000:0000:0000:0000:0001"},
        {"opc.tcp://[0000:0000:0000:0000:0000:0000:0000:0001]:1", "0000:0000:0000:0000:0000:0000:0000:0001"},
        {"opc.tcp://127.0.0.1:4840", "127.0.0.1"},
        {"opc.tcp://[1::2::3]:4840", "1::2::3"}, // no valid form: left as it is
        {"opc.tcp://[:::::::::]:4840", ":::::::::"},
        {"server:4840", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(std::string(getHostFromUrl(row.url, true).toUtf8()), row.host) << row.url;
    // With false as the second argument the address stays as it was written, without the brackets.
    EXPECT_EQ(std::string(getHostFromUrl("opc.tcp://[::1]:4840", false).toUtf8()), "::1");
}

TEST(PortFromUrl, Table)
{
    EXPECT_EQ(getPortFromUrl("opc.tcp://server:48010/x"), 48010);
    EXPECT_EQ(getPortFromUrl("opc.tcp://server"), 4840);
    // Colons inside the brackets belong to the address, so the port is looked for after the
    // closing one. No port, nothing behind the colon and an empty URL give 4840.
    EXPECT_EQ(getPortFromUrl("opc.tcp://[::1]:4841"), 4841);
    EXPECT_EQ(getPortFromUrl("opc.tcp://[::1]"), 4840);
    EXPECT_EQ(getPortFromUrl("opc.tcp://server:"), 4840);
    EXPECT_EQ(getPortFromUrl(""), 4840);
}

TEST_F(ConnectTest, UnsecuredCreationRunsNoChecksAndAdoptsCertificateAndEndpoints)
{
    ServerScript script;
    script.algorithm = nullptr;
    script.key.clear();
    script.nonceLength = 0;
    script.endpointUrls = {"opc.tcp://a:1", "opc.tcp://b:2"};
    serve(script, kNone);
    // No server certificate is set beforehand, so the one found in the security info afterwards
    // came from the answer.
    secure(kNone, "");
    // The 10000 is raised to 30000 before the request goes out. The fake echoes what was asked
    // for, so the session ends up with 30000 as well.
    d->settings().sessionTimeout = 10000.0;
    ASSERT_EQ(connectAndCreate().statusCode(), OpcUa_Good);
    const auto sent = uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent[0]->as<OpcUa_CreateSessionRequest>();
    EXPECT_EQ(request.RequestedSessionTimeout, 30000.0);
    // Random without security too: not zeros, and another one the next time.
    ASSERT_EQ(request.ClientNonce.Length, 32);
    const UaByteString first(request.ClientNonce);
    EXPECT_NE(first, UaByteString(32, std::vector<OpcUa_Byte>(32, 0).data()));
    EXPECT_EQ(d->settings().sessionTimeout, 30000.0);
    EXPECT_TRUE(d->calls().sessionCreated);
    EXPECT_EQ(d->calls().sessionId.identifierNumeric(), 4711u);
    EXPECT_EQ(d->endpoint().securityInfo.serverCertificate, sectest::readFile(pki("certs/server.der")));
    EXPECT_EQ(d->endpoint().serverEndpoints.length(), 2u);
    EXPECT_TRUE(callback.errors.empty());
    // connectChannel() refuses while the channel counts as in use, so the test cuts it and sets
    // the flag by hand before the second creation.
    OpcUa_Channel_Disconnect(d->calls().hChannel);
    d->calls().channelDisconnected = true;
    ASSERT_EQ(connectAndCreate().statusCode(), OpcUa_Good);
    const auto again = uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(UaByteString(again[1]->as<OpcUa_CreateSessionRequest>().ClientNonce), first);
}

struct WatchdogRow
{
    const char* name;
    double revisedTimeout;
    OpcUa_UInt32 watchdog;
};

class WatchdogAfterCreation : public ConnectTest, public ::testing::WithParamInterface<WatchdogRow>
{
};

TEST_P(WatchdogAfterCreation, IsAtMostHalfTheRevisedTimeoutAndAtLeast1000)
{
    ServerScript script;
    script.algorithm = nullptr;
    script.revisedTimeout = GetParam().revisedTimeout;
    serve(script, kNone);
    secure(kNone);
    // Starting from 5000, a revised timeout of 6000 halves to 3000, while 20000 would give 10000,
    // so the 5000 stays. 1500 gives 750, below 1000, but 800 gives 1000 and not 400.
    d->monitor().watchdogTime = 5000;
    ASSERT_EQ(connectAndCreate().statusCode(), OpcUa_Good);
    EXPECT_EQ(d->settings().sessionTimeout, GetParam().revisedTimeout);
    EXPECT_EQ(d->monitor().watchdogTime, GetParam().watchdog);
}

INSTANTIATE_TEST_SUITE_P(Rows, WatchdogAfterCreation,
                         ::testing::Values(WatchdogRow{"t6000", 6000.0, 3000}, WatchdogRow{"t1500", 1500.0, 750},
                                           WatchdogRow{"t800", 800.0, 1000}, WatchdogRow{"t20000", 20000.0, 5000}),
                         [](const ::testing::TestParamInfo<WatchdogRow>& info) { return info.param.name; });

TEST_F(ConnectTest, AServerClockMoreThanThirtyMinutesOffIsWarned)
{
    HandClock clock;
    // Frozen at the start of the test, so the offsets below are exact to a single tick.
    clock.ticks = UaDateTime::now().toInt64();
    // The clock is a local object, so it has to be unset at the end of the test. The loop uses
    // EXPECT, which does not return early and so cannot skip that.
    UaClock::setCurrent(&clock);
    secure(kNone);
    // In ticks of 100 ns: 30 * 60 * 10,000,000. The limit itself passes without a warning in both
    // directions, and one tick beyond it warns.
    const OpcUa_Int64 thirtyMinutes = 18000000000LL;
    const struct
    {
        OpcUa_Int64 offset;
        int warnings;
    } rows[] = {{thirtyMinutes, 0}, {-thirtyMinutes, 0}, {thirtyMinutes + 1, 1}, {-thirtyMinutes - 1, 1}};
    for (const auto& row : rows) {
        ServerScript script;
        script.algorithm = nullptr;
        script.timestamp = clock.ticks + row.offset;
        serve(script, kNone);
        // A new recorder for each row, so the count covers this one connection.
        sectest::TraceRecorder trace;
        EXPECT_EQ(connectAndCreate().statusCode(), OpcUa_Good);
        EXPECT_EQ(trace.count(2, "is more than 30 Minutes distinct from local system time"), row.warnings)
            << row.offset;
        OpcUa_Channel_Disconnect(d->calls().hChannel);
        d->calls().channelDisconnected = true;
    }
    UaClock::setCurrent(nullptr);
}

struct CheckRow
{
    const char* name;
    // What the row changes in the fake's answer. Null here or in `session` means no change.
    std::function<void(ServerScript&)> server;
    // Applied after secure(kSha256), so it can call secure() again with another expected
    // certificate or alter single settings.
    std::function<void(ConnectTest&)> session;
    std::vector<OpcUa_StatusCode> accepted; // the application's true answers
    OpcUa_StatusCode expected;
    // The reports in the order they come. One with true asks the application; a code listed in
    // `accepted` lifts that error. If it is not lifted, some checks end there and others report
    // once more with false.
    std::vector<ConnectError> errors;
    bool closed;
};

class CreateSessionCheck : public ConnectTest, public ::testing::WithParamInterface<CheckRow>
{
};

TEST_P(CreateSessionCheck, FailsIsSwitchedOffOrOverriddenAndClosesTheSession)
{
    const CheckRow& row = GetParam();
    d->endpoint().urlInUse = "";
    // Has to come before the row's own changes, because secure() replaces the whole security info.
    secure(kSha256);
    if (row.session)
        row.session(*this);
    ServerScript script;
    if (row.server)
        row.server(script);
    serve(script, kSha256);
    callback.accepted.insert(row.accepted.begin(), row.accepted.end());
    EXPECT_EQ(connectAndCreate().statusCode(), row.expected);
    EXPECT_EQ(callback.errors, row.errors);
    // By the time a check fails the server has made the session, so the client has to close it; a
    // row that succeeds must send no close request.
    EXPECT_EQ(closeRequests(), row.closed ? 1u : 0u);
    EXPECT_EQ(d->calls().sessionCreated, row.expected == OpcUa_Good);
    if (row.expected == OpcUa_Good) {
        // For the row with the nonce check switched off this is 31: the short nonce is kept as the
        // session's.
        EXPECT_EQ(d->calls().serverNonce.length(), script.nonceLength);
        // The client nonce is random under security.
        const auto& nonce = uafake::requests(&OpcUa_CreateSessionRequest_EncodeableType)[0]
                                ->as<OpcUa_CreateSessionRequest>()
                                .ClientNonce;
        ASSERT_EQ(nonce.Length, 32);
        EXPECT_NE(UaByteString(nonce), UaByteString(32, std::vector<OpcUa_Byte>(32, 0).data()));
    }
}

const OpcUa_StatusCode kSig = OpcUa_BadApplicationSignatureInvalid;
const OpcUa_StatusCode kCert = OpcUa_BadCertificateInvalid;
const OpcUa_StatusCode kHost = OpcUa_BadCertificateHostNameInvalid;
const OpcUa_StatusCode kUse = OpcUa_BadCertificateUseNotAllowed;
const OpcUa_StatusCode kUri = OpcUa_BadCertificateUriInvalid;
const OpcUa_StatusCode kNonce = OpcUa_BadNonceInvalid;

// Declared ahead because the rows call it and its definition follows the table.
void url(ConnectTest& t, const char* u);

// The letters group the checks: A algorithm name, B missing certificate, C host name, C2
// application URI, D the channel's certificate, E nonce length, F public key, G signature. An
// overridden error does not end the run: C_overriddenGoesOnToE is accepted at the host name and
// then fails on the nonce.
INSTANTIATE_TEST_SUITE_P(
    Rows, CreateSessionCheck,
    ::testing::Values(
        CheckRow{"allPass", nullptr, nullptr, {}, OpcUa_Good, {}, false},
        // The named algorithm is only traced: the signature verifies with the policy's.
        CheckRow{"A_otherAlgorithm",
                 [](ServerScript& s) { s.algorithm = "http://www.w3.org/2000/09/xmldsig#rsa-sha1"; }, nullptr, {},
                 OpcUa_Good, {}, false},
        CheckRow{"A_noAlgorithm", [](ServerScript& s) { s.algorithm = nullptr; }, nullptr, {}, OpcUa_Good, {}, false},
        CheckRow{"A_otherAlgorithmBadSignature",
                 [](ServerScript& s) {
                     // Both the name and the signature are wrong here, and the one error is the
                     // signature's. With an intact signature the same name passes, as the first A
                     // row shows.
                     s.algorithm = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
                     s.corruptSignature = true;
                 },
                 nullptr, {}, kSig, {ConnectError(2, kSig, true)}, true},
        CheckRow{"B_empty", [](ServerScript& s) { s.certificate.clear(); }, nullptr, {}, kCert,
                 {ConnectError(2, kCert, true), ConnectError(2, kCert, false)}, true},
        CheckRow{"C_otherHost", nullptr, [](ConnectTest& t) { url(t, "opc.tcp://plant7:4840"); }, {}, kHost,
                 {ConnectError(2, kHost, true), ConnectError(2, kHost, false)}, true},
        CheckRow{"C_switchedOff", nullptr,
                 [](ConnectTest& t) {
                     // The certificate does not name this host. With the check switched off the
                     // application is not even asked, so no report is expected, unlike the
                     // overridden rows, which show one.
                     url(t, "opc.tcp://plant7:4840");
                     t.d->endpoint().securityInfo.DisableErrorCertificateHostNameInvalid = true;
                 },
                 {}, OpcUa_Good, {}, false},
        CheckRow{"C_overriddenGoesOnToE", [](ServerScript& s) { s.nonceLength = 31; },
                 [](ConnectTest& t) { url(t, "opc.tcp://plant7:4840"); }, {kHost}, kNonce,
                 {ConnectError(2, kHost, true), ConnectError(2, kNonce, true)}, true},
        // A loopback URL is no licence: the names are compared all the same.
        CheckRow{"C_loopbackWithoutNames",
                 [](ServerScript& s) {
                     // Certificate and key change together, and the row's second function expects
                     // the same file on the channel, so the missing names are the one thing left
                     // to fail.
                     s.certificate = "certs/srv-nonames.der";
                     s.key = "certs/srv-nonames.key.der";
                 },
                 [](ConnectTest& t) { t.secure(kSha256, "certs/srv-nonames.der"); }, {}, kHost,
                 {ConnectError(2, kHost, true), ConnectError(2, kHost, false)}, true},
        CheckRow{"C_ipv6ShortForm",
                 [](ServerScript& s) {
                     // The key follows the certificate, so the signature still verifies and the
                     // result hangs on the host name.
                     s.certificate = "certs/srv-ip6.der";
                     s.key = "certs/srv-ip6.key.der";
                 },
                 [](ConnectTest& t) {
                     t.secure(kSha256, "certs/srv-ip6.der");
                     // The short form in the URL has to match the address in the certificate
                     // however either of them is written.
                     url(t, "opc.tcp://[::1]:4840");
                 },
                 {}, OpcUa_Good, {}, false},
        CheckRow{"C_ipv4",
                 [](ServerScript& s) {
                     s.certificate = "certs/srv-ip4.der";
                     s.key = "certs/srv-ip4.key.der";
                 },
                 [](ConnectTest& t) {
                     t.secure(kSha256, "certs/srv-ip4.der");
                     // An address in place of a host name has to be found in the certificate as
                     // well.
                     url(t, "opc.tcp://127.0.0.1:4840");
                 },
                 {}, OpcUa_Good, {}, false},
        // The certificate names urn:quenvale:test:server.
        CheckRow{"C2_sameApplication", [](ServerScript& s) { s.applicationUri = "urn:quenvale:test:server"; }, nullptr,
                 {}, OpcUa_Good, {}, false},
        CheckRow{"C2_otherApplication", [](ServerScript& s) { s.applicationUri = "urn:attacker:evil:server"; }, nullptr,
                 {}, kUri, {ConnectError(2, kUri, true), ConnectError(2, kUri, false)}, true},
        CheckRow{"C2_otherApplicationOnTheChosenEndpoint",
                 [](ServerScript& s) {
                     // The URI that does not fit sits on the endpoint with the session's policy.
                     s.applicationUri = "urn:attacker:evil:server";
                     // The fitting URI goes on the None endpoint at index 0. Taking the first
                     // endpoint, or accepting a match on some other one, would let this row pass.
                     s.otherPolicyUri = "urn:quenvale:test:server";
                 },
                 nullptr, {}, kUri, {ConnectError(2, kUri, true), ConnectError(2, kUri, false)}, true},
        CheckRow{"C2_otherCase", [](ServerScript& s) { s.applicationUri = "urn:Quenvale:Test:Server"; }, nullptr, {},
                 kUri, {ConnectError(2, kUri, true), ConnectError(2, kUri, false)}, true},
        CheckRow{"C2_overridden", [](ServerScript& s) { s.applicationUri = "urn:attacker:evil:server"; }, nullptr,
                 {kUri}, OpcUa_Good, {ConnectError(2, kUri, true)}, false},
        // Without returned endpoints the URI the application gave counts.
        CheckRow{"C2_givenUri", nullptr, [](ConnectTest& t) { t.d->endpoint().serverUri = "urn:attacker:evil:server"; },
                 {}, kUri, {ConnectError(2, kUri, true), ConnectError(2, kUri, false)}, true},
        CheckRow{"D_otherCertificateThanTheChannels", nullptr,
                 [](ConnectTest& t) { t.secure(kSha256, "certs/srv-dns.der"); }, {}, kUse,
                 {ConnectError(2, kUse, true), ConnectError(2, kUse, false)}, true},
        // A DER sequence that splits but holds no certificate: accepted past the
        // host check, it has no public key.
        CheckRow{"F_noPublicKey", [](ServerScript& s) { s.rawCertificate = {0x30, 0x03, 0x02, 0x01, 0x00}; },
                 [](ConnectTest& t) {
                     // The same five bytes as in the answer, so the comparison with the channel's
                     // certificate finds no difference and the run gets as far as the public key.
                     // The length is given explicitly because the literal holds a zero byte.
                     t.d->endpoint().securityInfo.serverCertificate = UaByteString(5, reinterpret_cast<const OpcUa_Byte*>("\x30\x03\x02\x01\x00"));
                 },
                 {kHost}, kCert, {ConnectError(2, kHost, true), ConnectError(2, kCert, true)}, true},
        CheckRow{"D_notSplittable", [](ServerScript& s) { s.rawCertificate = {0x30, 0x7f, 0x01}; }, nullptr, {kHost},
                 kCert, {ConnectError(2, kHost, true), ConnectError(2, kCert, true), ConnectError(2, kCert, false)},
                 true},
        CheckRow{"E_shortNonce", [](ServerScript& s) { s.nonceLength = 31; }, nullptr, {}, kNonce,
                 {ConnectError(2, kNonce, true)}, true},
        CheckRow{"E_switchedOff", [](ServerScript& s) { s.nonceLength = 31; },
                 [](ConnectTest& t) { t.d->endpoint().securityInfo.DisableErrorNonceInvalid = true; }, {}, OpcUa_Good, {},
                 false},
        CheckRow{"G_badSignature", [](ServerScript& s) { s.corruptSignature = true; }, nullptr, {}, kSig,
                 {ConnectError(2, kSig, true)}, true},
        CheckRow{"G_overridden", [](ServerScript& s) { s.corruptSignature = true; }, nullptr, {kSig}, OpcUa_Good,
                 {ConnectError(2, kSig, true)}, false},
        // A client certificate that does not split has no first certificate to check against.
        CheckRow{"G_clientCertificateNotSplittable", nullptr,
                 [](ConnectTest& t) {
                     // Set after secure(), so the private key stays and just the certificate
                     // changes. The fake signs over whatever certificate the request carries, so
                     // the failure comes from the client's own preparation of the signed data.
                     t.d->endpoint().securityInfo.clientCertificate = UaByteString(5, reinterpret_cast<const OpcUa_Byte*>("\x30\x10xyz"));
                 },
                 {}, kSig, {ConnectError(2, kSig, true)}, true}),
    [](const ::testing::TestParamInfo<CheckRow>& info) { return info.param.name; });

// Takes effect at the next connectChannel(), and the host check then compares the certificate with
// this URL.
void url(ConnectTest& t, const char* u)
{
    t.d->endpoint().endpointUrl = u;
}

TEST_F(ConnectTest, AnAlgorithmOtherThanThePolicysIsAWarning)
{
    // The signature is made with the policy's algorithm in all three rows, so the creation
    // succeeds each time and the name decides over the warning alone. A missing name warns like a
    // wrong one.
    const struct
    {
        const char* algorithm;
        int warnings;
    } rows[] = {{kRsaSha256, 0}, {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", 1}, {nullptr, 1}};
    d->endpoint().urlInUse = "";
    secure(kSha256);
    for (const auto& row : rows) {
        ServerScript script;
        script.algorithm = row.algorithm;
        serve(script, kSha256);
        sectest::TraceRecorder trace;
        EXPECT_EQ(connectAndCreate().statusCode(), OpcUa_Good);
        EXPECT_EQ(trace.count(2, "does not match the algorithm expected for the current security policy"),
                  row.warnings)
            << (row.algorithm ? row.algorithm : "none");
        OpcUa_Channel_Disconnect(d->calls().hChannel);
        d->calls().channelDisconnected = true;
    }
}

TEST_F(ConnectTest, AFailedCallIsToldOnceAndLeavesNoSession)
{
    secure(kSha256);
    // A pushed answer serves one request. The server made no session here, so there is none to
    // close and the authentication token has to stay null.
    uafake::push(&OpcUa_CreateSessionRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManySessions));
    EXPECT_EQ(connectAndCreate().statusCode(), OpcUa_BadTooManySessions);
    EXPECT_EQ(callback.errors, std::vector<ConnectError>({ConnectError(2, OpcUa_BadTooManySessions, false)}));
    EXPECT_FALSE(d->calls().sessionCreated);
    EXPECT_TRUE(d->calls().authenticationToken.isNull());
    EXPECT_EQ(closeRequests(), 0u);
}

} // namespace

// ---- activation ----

namespace {

// Starts behind the creation step: created() puts the session into the state that createSession()
// would leave, and activate() then runs the one step under test.
class ActivateTest : public ConnectTest
{
public:
    // A created session on an open channel, with the server's endpoints and a nonce.
    void created(const char* policy, const UaEndpointDescriptions& endpoints,
                 OpcUa_MessageSecurityMode mode = OpcUa_MessageSecurityMode_SignAndEncrypt)
    {
        secure(policy);
        // secure() chose SignAndEncrypt for a real policy, and this sets the mode the test asked
        // for. With kNone the mode argument is ignored.
        if (UaString(policy) != UaString(kNone))
            d->endpoint().securityInfo.messageSecurityMode = mode;
        ASSERT_EQ(d->connectChannel().statusCode(), OpcUa_Good);
        // Written by hand without a CreateSession exchange, so the test decides which endpoints
        // and which server nonce the activation works with.
        d->endpoint().serverEndpoints = endpoints;
        d->calls().serverNonce = randomBytes(32);
        d->calls().sessionCreated = true;
        // A fresh nonce for each activation, because the client refuses one that repeats the nonce
        // before it. Answers pushed by a test go before this standing one.
        uafake::respond(&OpcUa_ActivateSessionRequest_EncodeableType,
                        [](const uafake::Request&) { return activateSessionAnswer(randomBytes(32)); });
    }

    std::vector<uafake::RequestPtr> activations()
    {
        return uafake::requests(&OpcUa_ActivateSessionRequest_EncodeableType);
    }

    UaStatus activate()
    {
        ServiceSettings settings;
        return d->activateSession(settings);
    }
};

struct EndpointRow
{
    const char* name;
    const char* sessionUrl;
    std::vector<std::pair<const char*, OpcUa_MessageSecurityMode>> endpoints; // policy None unless Sign
    // An index into `endpoints`, recognised by the policy id in the token that was sent.
    int chosen; // -1: none
};

class EndpointChoice : public ActivateTest, public ::testing::WithParamInterface<EndpointRow>
{
};

TEST_P(EndpointChoice, UrlModeAndPolicyFirstThenSchemeAndPort)
{
    const EndpointRow& row = GetParam();
    UaEndpointDescriptions endpoints;
    for (size_t i = 0; i < row.endpoints.size(); ++i) {
        // Unique per endpoint, so the PolicyId in the anonymous token tells which endpoint was
        // chosen. The string has to live until addEndpoint() has copied it, as Policy just borrows
        // the characters.
        const std::string id = "e" + std::to_string(i);
        const bool signing = row.endpoints[i].second != OpcUa_MessageSecurityMode_None;
        addEndpoint(endpoints, row.endpoints[i].first, row.endpoints[i].second, signing ? kSha256 : kNone,
                    {{id.c_str(), OpcUa_UserTokenType_Anonymous, nullptr}});
    }
    d->endpoint().endpointUrl = row.sessionUrl;
    created(kNone, endpoints);
    const UaStatus status = activate();
    // Without a fitting endpoint nothing goes out. The error is reported once, without a chance to
    // override, and the session is not closed.
    if (row.chosen < 0) {
        EXPECT_EQ(status.statusCode(), OpcUa_BadConfigurationError);
        EXPECT_TRUE(activations().empty());
        EXPECT_EQ(callback.errors, std::vector<ConnectError>({ConnectError(3, OpcUa_BadConfigurationError, false)}));
        EXPECT_EQ(closeRequests(), 0u);
        return;
    }
    ASSERT_EQ(status.statusCode(), OpcUa_Good);
    ASSERT_EQ(activations().size(), 1u);
    const auto* token = identityOf<OpcUa_AnonymousIdentityToken>(*activations()[0]);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(UaString(&token->PolicyId), UaString(("e" + std::to_string(row.chosen)).c_str()));
}

const OpcUa_MessageSecurityMode kPlain = OpcUa_MessageSecurityMode_None;
const OpcUa_MessageSecurityMode kSign = OpcUa_MessageSecurityMode_Sign;

// Mode and policy have to fit before anything else counts. An endpoint with the session's own URL
// then wins even from a later place, and letter case and path do not matter. Next comes the same
// scheme and port on another host, then the scheme alone: for opc.tcp on port 4999 the https
// endpoint with that port is passed over and index 1 is taken.
INSTANTIATE_TEST_SUITE_P(
    Rows, EndpointChoice,
    ::testing::Values(
        EndpointRow{"sameTwiceTakesTheFirst", "opc.tcp://localhost:4840",
                    {{"opc.tcp://localhost:4840", kPlain}, {"opc.tcp://localhost:4840", kPlain}}, 0},
        EndpointRow{"ourUrlBeforeOrder", "opc.tcp://localhost:4840",
                    {{"opc.tcp://other:4840", kPlain}, {"OPC.TCP://LOCALHOST:4840/path", kPlain}}, 1},
        EndpointRow{"otherSecuritySkipped", "opc.tcp://localhost:4840",
                    {{"opc.tcp://localhost:4840", kSign}, {"opc.tcp://other:4840", kPlain}}, 1},
        EndpointRow{"otherHostOurPort", "opc.tcp://10.0.0.1:4841",
                    {{"opc.tcp://host:4840", kPlain}, {"opc.tcp://host:4841", kPlain}, {"opc.tcp://h2:4841", kPlain}},
                    1},
        EndpointRow{"otherHostNoPortMatch", "opc.tcp://10.0.0.1:4999",
                    {{"https://host:4999", kPlain}, {"opc.tcp://host:4840", kPlain}, {"opc.tcp://h2:4841", kPlain}},
                    1},
        EndpointRow{"noneMatching", "opc.tcp://localhost:4840", {{"opc.tcp://localhost:4840", kSign}}, -1},
        EndpointRow{"emptyList", "opc.tcp://localhost:4840", {}, -1}),
    [](const ::testing::TestParamInfo<EndpointRow>& info) { return info.param.name; });

struct RankRow
{
    const char* name;
    std::vector<Policy> policies;
    const char* policyId;   // null: refused
    const char* algorithm;  // null: plain password
};

class TokenRanking : public ActivateTest, public ::testing::WithParamInterface<RankRow>
{
};

TEST_P(TokenRanking, TheStrongestUserNamePolicyWinsAndEmptyUrisTakeTheEndpoints)
{
    const RankRow& row = GetParam();
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, kSha256,
                row.policies);
    created(kSha256, endpoints);
    // Set after created(), because secure() inside it replaces the security info together with the
    // identity.
    d->endpoint().securityInfo.setUserPasswordUserIdentity("operator", "secret-1");
    const UaStatus status = activate();
    // With no policy for user names nothing is sent, but unlike the case without a fitting
    // endpoint the session is closed.
    if (row.policyId == nullptr) {
        EXPECT_EQ(status.statusCode(), OpcUa_BadConfigurationError);
        EXPECT_TRUE(activations().empty());
        EXPECT_EQ(closeRequests(), 1u);
        return;
    }
    ASSERT_EQ(status.statusCode(), OpcUa_Good);
    ASSERT_EQ(activations().size(), 1u);
    const auto* token = identityOf<OpcUa_UserNameIdentityToken>(*activations()[0]);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(UaString(&token->PolicyId), UaString(row.policyId));
    EXPECT_EQ(UaString(&token->UserName), UaString("operator"));
    // A password under a None token policy passes here because the channel itself encrypts. No
    // algorithm is named, and the eight bytes go out as they are.
    if (row.algorithm == nullptr) {
        EXPECT_TRUE(UaString(&token->EncryptionAlgorithm).isEmpty());
        EXPECT_EQ(UaByteString(token->Password), UaByteString(8, reinterpret_cast<const OpcUa_Byte*>("secret-1")));
    } else {
        EXPECT_EQ(UaString(&token->EncryptionAlgorithm), UaString(row.algorithm));
        EXPECT_EQ(token->Password.Length, 256); // one block of the 2048-bit key
    }
}

// The name sent for Basic256, Basic256Sha256 and Aes128_Sha256_RsaOaep alike; the other two
// encrypting policies have names of their own.
const char* const kOaep = "http://www.w3.org/2001/04/xmlenc#rsa-oaep";
const OpcUa_UserTokenType kUser = OpcUa_UserTokenType_UserName;

// The strongest policy wins wherever it stands, and of two equal ones the first. An empty or
// unknown URI counts as the endpoint's kSha256, but an empty one behind a None policy does not
// displace it. An anonymous policy is no candidate, however strong its URI.
INSTANTIATE_TEST_SUITE_P(
    Rows, TokenRanking,
    ::testing::Values(
        RankRow{"strongestWins", {{"p0", kUser, kNone}, {"p1", kUser, kSha256}, {"p2", kUser, kBasic128}}, "p1", kOaep},
        RankRow{"emptyUriTakesTheEndpointsPolicy", {{"p0", kUser, nullptr}}, "p0", kOaep},
        RankRow{"emptyUriAfterNoneIsIgnored", {{"p0", kUser, kNone}, {"p1", kUser, nullptr}}, "p0", nullptr},
        RankRow{"unknownUriTakesTheEndpointsPolicy", {{"p0", kUser, "urn:unknown"}}, "p0", kOaep},
        RankRow{"firstOfTheSameStrength", {{"p0", kUser, kBasic256}, {"p1", kUser, kBasic256}}, "p0", kOaep},
        RankRow{"sha256Oaep",
                {{"p0", kUser, kAes128}, {"p1", kUser, kAes256}, {"a", OpcUa_UserTokenType_Anonymous, kAes256}}, "p1",
                "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256"},
        RankRow{"noUserNamePolicy", {{"a", OpcUa_UserTokenType_Anonymous, nullptr}}, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<RankRow>& info) { return info.param.name; });

struct ModeRow
{
    const char* name;
    const char* policy;
    const char* algorithm;
    const char* opensslOptions;
};

class PasswordBlock : public ActivateTest, public ::testing::WithParamInterface<ModeRow>
{
};

TEST_P(PasswordBlock, OpensslDecryptsLengthPasswordAndNonce)
{
    const ModeRow& row = GetParam();
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, row.policy,
                {{"u", kUser, row.policy}});
    created(row.policy, endpoints);
    // Taken before the activation: the password block is made with this nonce, while the answer
    // brings a new one that replaces it in the session.
    const UaByteString nonce = d->calls().serverNonce;
    // One letter lies outside ASCII, so the number of bytes differs from the number of characters
    // and a wrong count would show.
    d->endpoint().securityInfo.setUserPasswordUserIdentity("operator", "pässwort");
    ASSERT_EQ(activate().statusCode(), OpcUa_Good);
    ASSERT_EQ(activations().size(), 1u);
    const auto* token = identityOf<OpcUa_UserNameIdentityToken>(*activations()[0]);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(UaString(&token->EncryptionAlgorithm), UaString(row.algorithm));

    // mkdtemp() overwrites the X's in place, so this has to be a writable array and not a pointer
    // to a literal.
    char dir[] = "/tmp/qv-pwblock-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string cipher = std::string(dir) + "/cipher";
    sectest::writeBytes(cipher, token->Password.Data, static_cast<size_t>(token->Password.Length));
    const auto plain = sectest::run("openssl pkeyutl -decrypt -inkey '" + pki("server/server.key") + "' -in '" +
                                    cipher + "' " + row.opensslOptions);
    // Comes before the checks, so a failed decryption does not leave the directory behind.
    sectest::run(std::string("rm -rf '") + dir + "'");
    ASSERT_EQ(plain.first, 0);
    const std::string password = "pässwort";
    std::string expected;
    // The plain text is four length bytes, lowest first, then the password, then the nonce, and
    // the length counts the last two. In UTF-8 the password has 9 bytes, so 9 + 32 = 41 and the
    // prefix is 29 00 00 00 in hex.
    const uint32_t length = static_cast<uint32_t>(password.size() + 32);
    for (int i = 0; i < 4; ++i)
        expected += static_cast<char>((length >> (8 * i)) & 0xFF);
    expected += password;
    // The length is given because the nonce may contain zero bytes. created() made it 32 long.
    expected += std::string(reinterpret_cast<const char*>(nonce.data()), 32);
    EXPECT_EQ(plain.second, expected);
}

// The options have to match the padding of the policy: PKCS #1 v1.5 for the first, OAEP with
// openssl's default digest for the next three, OAEP with SHA-256 for both the digest and the mask
// for the last. With other options the plain text would not come back.
INSTANTIATE_TEST_SUITE_P(
    Rows, PasswordBlock,
    ::testing::Values(
        ModeRow{"Basic128Rsa15", kBasic128, "http://www.w3.org/2001/04/xmlenc#rsa-1_5",
                "-pkeyopt rsa_padding_mode:pkcs1"},
        ModeRow{"Basic256", kBasic256, kOaep, "-pkeyopt rsa_padding_mode:oaep"},
        ModeRow{"Basic256Sha256", kSha256, kOaep, "-pkeyopt rsa_padding_mode:oaep"},
        ModeRow{"Aes128_Sha256_RsaOaep", kAes128, kOaep, "-pkeyopt rsa_padding_mode:oaep"},
        ModeRow{"Aes256_Sha256_RsaPss", kAes256, "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256",
                "-pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256 -pkeyopt rsa_mgf1_md:sha256"}),
    [](const ::testing::TestParamInfo<ModeRow>& info) { return info.param.name; });

TEST_F(ActivateTest, APlainPasswordOutsideAnEncryptedChannelIsRefusedUnlessAllowed)
{
    // Neither mode hides the password: Sign protects against changes but does not encrypt, and
    // None does neither. Both have to end the same way, with nothing sent, the session closed and
    // two reports, first the question to the application and then the final refusal.
    for (OpcUa_MessageSecurityMode mode : {OpcUa_MessageSecurityMode_Sign, OpcUa_MessageSecurityMode_None}) {
        SCOPED_TRACE(mode);
        UaEndpointDescriptions endpoints;
        const char* policy = mode == OpcUa_MessageSecurityMode_None ? kNone : kSha256;
        addEndpoint(endpoints, "opc.tcp://localhost:4840", mode, policy, {{"plain", kUser, kNone}});
        created(policy, endpoints, mode);
        d->endpoint().securityInfo.setUserPasswordUserIdentity("operator", "secret-1");
        EXPECT_EQ(activate().statusCode(), OpcUa_BadSecurityModeInsufficient);
        EXPECT_TRUE(activations().empty());
        EXPECT_EQ(closeRequests(), 1u);
        EXPECT_EQ(callback.errors,
                  std::vector<ConnectError>({ConnectError(3, OpcUa_BadSecurityModeInsufficient, true),
                                             ConnectError(3, OpcUa_BadSecurityModeInsufficient, false)}));

        // Explicitly allowed: it goes out readable, and the trace warns of it.
        callback.errors.clear();
        d->endpoint().securityInfo.DisableErrorSecurityModeInsufficient = true;
        sectest::TraceRecorder trace;
        EXPECT_EQ(activate().statusCode(), OpcUa_Good);
        ASSERT_EQ(activations().size(), 1u);
        const auto* token = identityOf<OpcUa_UserNameIdentityToken>(*activations()[0]);
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(UaByteString(token->Password), UaByteString(8, reinterpret_cast<const OpcUa_Byte*>("secret-1")));
        EXPECT_EQ(trace.count(2, "would send plain text password - error overridden by security settings"), 1);
        // The next mode gets a new session and a wiped fake. SetUp() has to follow, because it
        // makes the new d that the next round, or TearDown(), works with.
        d->release();
        uafake::reset();
        SetUp();
    }
}

TEST_F(ActivateTest, AnUntrustedServerCertificateGetsNoPasswordUnlessAllowed)
{
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, kSha256,
                {{"u", kUser, kSha256}});
    created(kSha256, endpoints);
    // The store is swapped after the channel is open, so the channel is not affected and the empty
    // store shows up when the password is about to be encrypted for the server's certificate.
    SessionSecurityInfo emptyStore(d->endpoint().securityInfo);
    ASSERT_EQ(emptyStore.initializePkiProviderOpenSSL("/nonexistent", "/nonexistent"), OpcUa_Good);
    emptyStore.setPrivateKey(sectest::readFile(pki("client/client.key.der"))); // a new set-up starts keyless
    emptyStore.setUserPasswordUserIdentity("operator", "secret-1");
    d->setSecurityInfo(emptyStore);
    // Recorded so that a failure of the check below can print the trace.
    sectest::TraceRecorder first;
    const UaStatus refused = activate();
    EXPECT_TRUE(refused.isBad()) << first.dump(3);
    EXPECT_TRUE(activations().empty());
    EXPECT_EQ(closeRequests(), 1u);
    ASSERT_EQ(callback.errors.size(), 2u);
    // Which bad code comes is left open; the application has to be asked about the same one that
    // activateSession() returns.
    EXPECT_EQ(callback.errors[0], ConnectError(3, refused.statusCode(), true));

    d->endpoint().securityInfo.DisableErrorPasswordCertificateUntrusted = true;
    sectest::TraceRecorder trace;
    EXPECT_EQ(activate().statusCode(), OpcUa_Good);
    EXPECT_EQ(activations().size(), 1u);
    EXPECT_EQ(trace.count(2, "not trusted. - error overridden by security settings"), 1);
}

TEST_F(ActivateTest, ANonceRepeatedOrShortIsRefusedAndTheSessionClosed)
{
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, kSha256,
                {{"a", OpcUa_UserTokenType_Anonymous, nullptr}});
    created(kSha256, endpoints);
    const UaByteString previous = d->calls().serverNonce;
    // Goes before the standing answer from created(), so this one activation gets back the nonce
    // the session already holds.
    uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, activateSessionAnswer(previous));
    EXPECT_EQ(activate().statusCode(), OpcUa_BadNonceInvalid);
    EXPECT_EQ(closeRequests(), 1u);
    EXPECT_EQ(callback.errors, std::vector<ConnectError>({ConnectError(3, OpcUa_BadNonceInvalid, true)}));
    // A refused nonce is not stored. The session keeps the one from before, which the next
    // activation works with.
    EXPECT_EQ(d->calls().serverNonce, previous);

    uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, activateSessionAnswer(randomBytes(31)));
    EXPECT_EQ(activate().statusCode(), OpcUa_BadNonceInvalid);

    // Overridden by the application, the activation stands with the new nonce.
    callback.accepted.insert(OpcUa_BadNonceInvalid);
    const UaByteString shortOne = randomBytes(31);
    uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, activateSessionAnswer(shortOne));
    EXPECT_EQ(activate().statusCode(), OpcUa_Good);
    EXPECT_EQ(d->calls().serverNonce, shortOne);
}

TEST_F(ActivateTest, ClientAndX509TokenSignaturesVerifyWithOpenssl)
{
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, kSha256,
                {{"x", OpcUa_UserTokenType_Certificate, kAes256}});
    created(kSha256, endpoints);
    d->endpoint().securityInfo.setCertificateUserIdentity(sectest::readFile(pki("certs/user.der")),
                                                          sectest::readFile(pki("certs/user.key.der")));
    // Kept before the activation, since the answer replaces it in the session and the signatures
    // were made over this one.
    const UaByteString nonce = d->calls().serverNonce;
    ASSERT_EQ(activate().statusCode(), OpcUa_Good);
    ASSERT_EQ(activations().size(), 1u);
    const auto& request = activations()[0]->as<OpcUa_ActivateSessionRequest>();
    const auto* token = identityOf<OpcUa_X509IdentityToken>(*activations()[0]);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(UaByteString(token->CertificateData), sectest::readFile(pki("certs/user.der")));
    // Two policies are at work: the token is signed by its own, kAes256, which means PSS, and the
    // client signature by the session's, kSha256.
    EXPECT_EQ(UaString(&request.UserTokenSignature.Algorithm),
              UaString("http://opcfoundation.org/UA/security/rsa-pss-sha2-256"));
    EXPECT_EQ(UaString(&request.ClientSignature.Algorithm), UaString(kRsaSha256));

    char dir[] = "/tmp/qv-sig-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string base = dir;
    // Both signatures cover the server's certificate followed by the server's last nonce, so one
    // data file serves both checks.
    UaByteString data = sectest::readFile(pki("certs/server.der"));
    data.append(nonce);
    sectest::writeBytes(base + "/data", data.data(), static_cast<size_t>(data.length()));
    sectest::writeBytes(base + "/user.sig", request.UserTokenSignature.Signature.Data,
                        static_cast<size_t>(request.UserTokenSignature.Signature.Length));
    sectest::writeBytes(base + "/client.sig", request.ClientSignature.Signature.Data,
                        static_cast<size_t>(request.ClientSignature.Signature.Length));
    // openssl takes the public key out of the certificate and exits with a non-zero code when the
    // signature does not verify. PSS needs the salt length spelled out: 32, the size of a SHA-256
    // digest.
    const auto user = sectest::run("openssl x509 -in '" + pki("certs/user.pem") + "' -pubkey -noout > '" + base +
                                   "/user.pub' && openssl dgst -sha256 -sigopt rsa_padding_mode:pss "
                                   "-sigopt rsa_pss_saltlen:32 -verify '" +
                                   base + "/user.pub' -signature '" + base + "/user.sig' '" + base + "/data'");
    const auto client = sectest::run("openssl x509 -in '" + pki("client/client.pem") + "' -pubkey -noout > '" + base +
                                     "/client.pub' && openssl dgst -sha256 -verify '" + base +
                                     "/client.pub' -signature '" + base + "/client.sig' '" + base + "/data'");
    sectest::run("rm -rf '" + base + "'");
    EXPECT_EQ(user.first, 0) << user.second;
    EXPECT_EQ(client.first, 0) << client.second;
}

TEST_F(ActivateTest, AnX509TokenThatCannotBeSignedIsNotSentAndNoneTakesNoSignature)
{
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, kSha256,
                {{"x", OpcUa_UserTokenType_Certificate, kSha256}});
    // Two endpoints in one list: the first part of the test matches the kSha256 one, the second
    // part this one.
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_None, kNone,
                {{"x0", OpcUa_UserTokenType_Certificate, kNone}});
    created(kSha256, endpoints);
    // The certificate is fine but the key cannot sign. The activation fails before a request goes
    // out and, unlike a refused password, leaves the session open.
    d->endpoint().securityInfo.setCertificateUserIdentity(sectest::readFile(pki("certs/user.der")),
                                                          UaByteString(4, reinterpret_cast<const OpcUa_Byte*>("junk")));
    EXPECT_TRUE(activate().isBad());
    EXPECT_TRUE(activations().empty());
    EXPECT_EQ(closeRequests(), 0u);

    // Under a None token policy the token goes out unsigned, with a warning.
    SessionSecurityInfo plain(d->endpoint().securityInfo);
    // The endpoint is chosen by the security info and not by the channel, which stays open as it
    // was. With this change the None endpoint and its policy x0 fit.
    plain.sSecurityPolicy = kNone;
    plain.messageSecurityMode = OpcUa_MessageSecurityMode_None;
    d->setSecurityInfo(plain);
    sectest::TraceRecorder trace;
    EXPECT_EQ(activate().statusCode(), OpcUa_Good);
    ASSERT_EQ(activations().size(), 1u);
    // -1 is the length of a null byte string, so the signature was not set at all, which is not
    // the same as an empty one.
    EXPECT_EQ(activations()[0]->as<OpcUa_ActivateSessionRequest>().UserTokenSignature.Signature.Length, -1);
    EXPECT_EQ(trace.count(2, "Could not find suitable SecurityPolicy for assembling X509IdentityToken"), 1);
}

TEST_F(ActivateTest, KerberosIsRefusedAndAFailedChangeOfUserRestoresTheIdentity)
{
    UaEndpointDescriptions endpoints;
    addEndpoint(endpoints, "opc.tcp://localhost:4840", OpcUa_MessageSecurityMode_SignAndEncrypt, kSha256,
                {{"a", OpcUa_UserTokenType_Anonymous, nullptr}, {"u", kUser, kSha256}});
    created(kSha256, endpoints);
    d->endpoint().securityInfo.setKerberosUserIdentity(UaByteString(3, reinterpret_cast<const OpcUa_Byte*>("tkt")));
    EXPECT_EQ(activate().statusCode(), OpcUa_BadIdentityTokenInvalid);
    EXPECT_TRUE(activations().empty());

    // Puts the session back to anonymous, type 0, the state a failed change of user has to restore
    // below.
    d->endpoint().securityInfo.setAnonymousUserIdentity();
    UaSession session(d);
    ServiceSettings settings;
    UaUserIdentityTokenUserPassword user;
    user.userName = "operator";
    user.password = "wrong";
    EXPECT_EQ(session.changeUser(settings, &user).statusCode(), OpcUa_BadInternalError); // not connected
    // Set by hand, because this session was not brought up through connect(). Without the flag
    // changeUser() ends in OpcUa_BadInternalError, as the line above shows.
    d->status().connected = true;
    UaStringArray locales;
    locales.create(1);
    UaString("de").copyTo(&locales[0]);
    // "en" is the old locale and "de" comes with the call. The request already carries "de"; once
    // the server refuses the user, both the anonymous identity and "en" have to be back.
    d->settings().localeIds.create(1);
    UaString("en").copyTo(&d->settings().localeIds[0]);
    uafake::push(&OpcUa_ActivateSessionRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadUserAccessDenied));
    EXPECT_EQ(session.changeUser(settings, &user, locales).statusCode(), OpcUa_BadUserAccessDenied);
    EXPECT_EQ(d->endpoint().securityInfo.userIdentityTokenType(), 0);
    EXPECT_EQ(UaString(&d->settings().localeIds[0]), UaString("en"));
    const auto sent = activations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(UaString(&sent[0]->as<OpcUa_ActivateSessionRequest>().LocaleIds[0]), UaString("de"));

    UaUserIdentityTokenKerberosTicket ticket;
    // Refused before a request goes out, so the count stays at the one from the failed change. A
    // null token is an invalid argument and does not mean anonymous.
    EXPECT_EQ(session.changeUser(settings, &ticket).statusCode(), OpcUa_BadIdentityTokenInvalid);
    EXPECT_EQ(activations().size(), 1u);
    EXPECT_EQ(session.changeUser(settings, nullptr).statusCode(), OpcUa_BadInvalidArgument);

    user.password = "secret-1";
    // No answer is pushed this time, so the standing one from created() accepts the user, and the
    // new identity stays: type 1, user name and password.
    EXPECT_EQ(session.changeUser(settings, &user).statusCode(), OpcUa_Good);
    EXPECT_EQ(d->endpoint().securityInfo.userIdentityTokenType(), 1);
    // Takes back the flag set by hand before `session` goes out of scope and TearDown() releases
    // d.
    d->status().connected = false;
}

} // namespace
