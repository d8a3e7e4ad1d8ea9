// The secure channel's server end: OpenSSL clients complete TLS 1.2 and 1.3 through the
// 0x7557 header in both byte orders, in process, over a layer-4 channel of the server end,
// and in relay mode with openssl s_server as the TLS end.
#include "ctlsim/Layer4Server.h"
#include "ctlsim/OpensslServer.h"
#include "ctlsim/SecureChannel.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <functional>
#include <string>
#include <vector>

using ctlsim::Bytes;

namespace {

const std::string kPki = QV_TESTPKI_DIR;

ctlsim::SecureChannelServer::Options serverOptions(int version, bool bigEndian)
{
    ctlsim::SecureChannelServer::Options o;
    o.certFile = kPki + "/server/server.pem";
    o.keyFile = kPki + "/server/server.key";
    o.minVersion = o.maxVersion = version;
    o.bigEndian = bigEndian;
    return o;
}

// An OpenSSL client over memory BIOs that trusts the test root and checks the name.
struct TlsClient
{
    explicit TlsClient(int version)
    {
        ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_min_proto_version(ctx, version);
        SSL_CTX_set_max_proto_version(ctx, version);
        EXPECT_EQ(SSL_CTX_load_verify_locations(ctx, (kPki + "/ca/ca.pem").c_str(), nullptr), 1);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        ssl = SSL_new(ctx);
        SSL_set1_host(ssl, "localhost");
        in = BIO_new(BIO_s_mem());
        out = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl, in, out);
        SSL_set_connect_state(ssl);
    }
    ~TlsClient()
    {
        SSL_free(ssl);
        SSL_CTX_free(ctx);
    }
    // Everything a reader gives until it has no more.
    template <typename Read>
    static Bytes collect(Read read)
    {
        Bytes b;
        char chunk[4096];
        int n;
        while ((n = read(chunk, static_cast<int>(sizeof chunk))) > 0)
            b.insert(b.end(), chunk, chunk + n);
        return b;
    }
    Bytes drain()
    {
        return collect([this](char *p, int n) { return BIO_read(out, p, n); });
    }
    void feed(const Bytes &b) { BIO_write(in, b.data(), static_cast<int>(b.size())); }
    bool done() const { return SSL_is_init_finished(ssl); }
    Bytes read()
    {
        return collect([this](char *p, int n) { return SSL_read(ssl, p, n); });
    }
    SSL_CTX *ctx;
    SSL *ssl;
    BIO *in;
    BIO *out;
};

using RoundTrip = std::function<Bytes(const Bytes &message)>;

// Runs the handshake and one echo through the round trip; every reply must carry the header.
void handshakeAndEcho(TlsClient &client, bool bigEndian, const RoundTrip &roundTrip, const Bytes &text,
                      const Bytes &expected)
{
    const Bytes lead = bigEndian ? Bytes{0x75, 0x57, 0x00, 0x14} : Bytes{0x57, 0x75, 0x14, 0x00};
    for (int i = 0; i < 10 && !client.done(); ++i) {
        SSL_do_handshake(client.ssl);
        Bytes hello = client.drain();
        if (hello.empty())
            break;
        Bytes reply = roundTrip(ctlsim::wrapSecure(hello, ctlsim::tlsRecordCount(hello), bigEndian));
        if (reply.empty())
            continue;
        ASSERT_GE(reply.size(), ctlsim::kSecureHeaderSize);
        EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), lead);
        Bytes tls;
        ASSERT_EQ(ctlsim::unwrapSecure(reply, bigEndian, tls), "");
        client.feed(tls);
    }
    ASSERT_EQ(SSL_do_handshake(client.ssl), 1);
    ASSERT_EQ(SSL_get_verify_result(client.ssl), X509_V_OK);
    ASSERT_EQ(SSL_write(client.ssl, text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    Bytes data = client.drain();
    Bytes reply = roundTrip(ctlsim::wrapSecure(data, ctlsim::tlsRecordCount(data), bigEndian));
    Bytes tls;
    ASSERT_EQ(ctlsim::unwrapSecure(reply, bigEndian, tls), "");
    client.feed(tls);
    EXPECT_EQ(client.read(), expected);
}

struct TlsCase
{
    const char *name;
    int version;
    bool bigEndian;
};

const TlsCase kCases[] = {
    {"tls12_little", TLS1_2_VERSION, false},
    {"tls12_big", TLS1_2_VERSION, true},
    {"tls13_little", TLS1_3_VERSION, false},
    {"tls13_big", TLS1_3_VERSION, true},
};

class SimSecure : public ::testing::TestWithParam<TlsCase>
{
};

TEST_P(SimSecure, ClientCompletesTlsInProcess)
{
    const TlsCase &c = GetParam();
    ctlsim::SecureChannelServer server(serverOptions(c.version, c.bigEndian));
    server.setHandler([](const Bytes &plain) { return plain; });
    std::vector<std::string> violations;
    TlsClient client(c.version);
    handshakeAndEcho(client, c.bigEndian, [&](const Bytes &m) { return server.handle(m, violations); },
                     Bytes{'p', 'i', 'n', 'g'}, Bytes{'p', 'i', 'n', 'g'});
    EXPECT_TRUE(violations.empty()) << violations.front();
    EXPECT_EQ(server.protocol(), c.version == TLS1_3_VERSION ? "TLSv1.3" : "TLSv1.2");
    EXPECT_EQ(server.plaintexts(), (std::vector<Bytes>{{'p', 'i', 'n', 'g'}}));
}

// The same through a layer-4 channel of the server end: open, blocks, acknowledges.
TEST_P(SimSecure, ClientCompletesTlsOverAChannel)
{
    const TlsCase &c = GetParam();
    ctlsim::Layer4Server l4;
    l4.script().bigEndian = c.bigEndian;
    l4.script().secure = true;
    l4.script().secureOptions = serverOptions(c.version, c.bigEndian);
    std::vector<std::string> violations;
    const Bytes node = ctlsim::tcpNodeAddress(11740);
    const Bytes client = ctlsim::tcpNodeAddress(40000, 0x7F000002);
    auto send = [&](const Bytes &content) {
        ctlsim::RouterPackage p;
        p.receiver = node;
        p.sender = client;
        p.content = content;
        return l4.handle(p, 0, violations);
    };
    auto opened = send(ctlsim::encodeOpenRequest(7, 0x10000, 8));
    ASSERT_EQ(opened.size(), 1u);
    std::uint32_t next = 1, lastReceived = 0;
    auto roundTrip = [&](const Bytes &message) {
        Bytes reply;
        std::uint32_t msgLength = 0;
        for (const Bytes &block : ctlsim::cutMessage(true, 1, next, lastReceived, message, 492)) {
            ++next;
            for (const auto &p : send(block)) {
                const Bytes &b = p.content;
                if (b[0] != ctlsim::kL4Data)
                    continue;
                lastReceived = b[4] | (b[5] << 8) | (b[6] << 16) | (std::uint32_t(b[7]) << 24);
                bool first = (b[1] & 0x01) != 0;
                if (first)
                    msgLength = b[12] | (b[13] << 8) | (b[14] << 16) | (std::uint32_t(b[15]) << 24);
                reply.insert(reply.end(), b.begin() + (first ? 20 : 12), b.end());
            }
        }
        EXPECT_EQ(reply.size(), msgLength);
        send(ctlsim::encodeAck(true, 1, lastReceived));
        return reply;
    };
    TlsClient tls(c.version);
    handshakeAndEcho(tls, c.bigEndian, roundTrip, Bytes(3000, 'x'), Bytes(3000, 'x'));
    EXPECT_TRUE(violations.empty()) << violations.front();
    ASSERT_NE(l4.secureChannel(1), nullptr);
    EXPECT_TRUE(l4.secureChannel(1)->handshakeDone());
}

INSTANTIATE_TEST_SUITE_P(Sim, SimSecure, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SimSecureHeader, MalformedHeadersAreViolations)
{
    ctlsim::SecureChannelServer server(serverOptions(TLS1_3_VERSION, false));
    Bytes good = ctlsim::wrapSecure(Bytes{0x16, 3, 1, 0, 1, 0}, 1, false);
    struct Case
    {
        const char *name;
        std::function<void(Bytes &)> change;
    };
    const Case cases[] = {
        {"minor version 1", [](Bytes &b) { b[21] = 1; }},
        {"wrong tag", [](Bytes &b) { b[0] = 0x58; }},
        {"no block count", [](Bytes &b) { b[16] = 0; }},
        {"length beyond the package", [](Bytes &b) { b[12] = 7; }},
        {"short", [](Bytes &b) { b.resize(23); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = good;
        c.change(b);
        std::vector<std::string> violations;
        EXPECT_TRUE(server.handle(b, violations).empty());
        EXPECT_EQ(violations.size(), 1u);
    }
    ctlsim::SecureChannelServer::Options missing = serverOptions(0, false);
    missing.certFile = kPki + "/missing.pem";
    EXPECT_THROW(ctlsim::SecureChannelServer{missing}, std::runtime_error);
}

// openssl s_server as the TLS end behind the framing.
class SimSecureRelay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.error(); }
    ctlsim::OpensslServer server{kPki + "/server/server.pem", kPki + "/server/server.key", {"-rev"}};
};

TEST_F(SimSecureRelay, ClientReachesOpensslThroughTheFraming)
{
    for (int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        SCOPED_TRACE(version);
        ctlsim::SecureChannelServer::Options o;
        o.relay = server.address();
        o.bigEndian = version == TLS1_3_VERSION;
        ctlsim::SecureChannelServer relay(o);
        std::vector<std::string> violations;
        TlsClient client(version);
        handshakeAndEcho(client, o.bigEndian, [&](const Bytes &m) { return relay.handle(m, violations); },
                         Bytes{'a', 'b', 'c', '\n'}, Bytes{'c', 'b', 'a', '\n'});
        EXPECT_TRUE(violations.empty()) << violations.front();
    }
}

} // namespace
