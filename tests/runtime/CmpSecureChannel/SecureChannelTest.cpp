// The secure channel's client end against the simulator's TLS server end (TLS 1.2 and 1.3,
// both byte orders): the header, the held-back first package, the handshake and echoed data.
// The client's context checks the simulator's certificate against the test PKI's root.
#include "CmpSecureChannel.h"
#include "RorIredOZECert.h"
#include "RorIredOZETls.h"
#include "ctlsim/SecureChannel.h"
#include "rtstest/CryptoTestKit.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/tls1.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<RTS_UI8>;
const std::string kPki = QV_TESTPKI_DIR;
// This must stay below kPki: objects at namespace scope are initialized in the order of their
// definition within a file.
const std::string kRoot = kPki + "/ca/ca.pem";

// The channel below: what the secure channel sends, and what it hands up.
struct Wire
{
    // The user pointer is the Wire handed to SecChClientInit(). The bytes are copied, so the
    // record holds whatever happens to the channel's buffer after the call.
    static RTS_RESULT send(PROTOCOL_DATA_UNIT pdu, void *user)
    {
        auto *w = static_cast<Wire *>(user);
        w->sent.emplace_back(pdu.pData, pdu.pData + pdu.ulCount);
        return w->answer;
    }
    static RTS_RESULT received(PROTOCOL_DATA_UNIT pdu, void *user)
    {
        static_cast<Wire *>(user)->plain.emplace_back(pdu.pData, pdu.pData + pdu.ulCount);
        return ERR_OK;
    }
    std::vector<Bytes> sent;
    std::vector<Bytes> plain;
    RTS_RESULT answer = ERR_OK;
};

class SecureChannel : public cryptotest::CryptoRuntime
{
protected:
    // The channel was created over the context, so it goes first, and both go before the runtime
    // below them. A test that never called open() still has invalid handles and skips both steps.
    void TearDown() override
    {
        if (!RTS_HANDLE_IS_BAD(m_channel)) {
            EXPECT_EQ(SecChClientCleanup(m_channel), ERR_OK);
        }
        if (!RTS_HANDLE_IS_BAD(m_context)) {
            EXPECT_EQ(TlsFreeContext(m_context), ERR_OK);
        }
        CryptoRuntime::TearDown();
    }

    // A channel over a verifying client context of that method (4: TLS 1.2, 10: TLS 1.3).
    RTS_HANDLE open(bool bigEndian, RTS_UI32 method = 10, RTS_UI32 size = 0x10000)
    {
        start();
        RTS_RESULT r = ERR_FAILED;
        // The callback gets a bare pointer to the path's characters. kRoot is a constant at
        // namespace scope, so the pointer stays valid as long as the context.
        m_context = TlsCreateContext3(RTS_INVALID_HANDLE, method, nullptr, 2, cryptotest::verifyAgainstRoot,
                                            const_cast<char *>(kRoot.c_str()), &r);
        EXPECT_EQ(r, ERR_OK);
        m_channel = SecChClientInit(Wire::send, &wire, Wire::received, &wire, m_context, size, bigEndian, &r);
        EXPECT_EQ(r, ERR_OK);
        // The EXPECTs above do not end the function, so the tests check the handle themselves
        // before they use it.
        return m_channel;
    }

    // Feeds one package from the server end into the channel.
    RTS_RESULT feed(Bytes package)
    {
        // Each package fed stays in memory until the test ends. A deque does not move its elements
        // on push_back, so earlier packages keep their addresses.
        m_fed.push_back(std::move(package));
        PROTOCOL_DATA_UNIT pdu{m_fed.back().data(), static_cast<RTS_UI32>(m_fed.back().size())};
        return SecChClientDataReceived(m_channel, pdu);
    }

    // Takes the client's packages to the server and its replies back until both are quiet.
    void shuttle(ctlsim::SecureChannelServer &server)
    {
        for (int guard = 0; guard < 20 && !wire.sent.empty(); ++guard) {
            // feed() can make the channel send at once, which adds to wire.sent. The loop
            // therefore runs over a copy, and the list is cleared before the first reply goes in,
            // so that new packages wait for the next round. The guard ends an exchange that never
            // becomes quiet after 20 rounds.
            auto out = wire.sent;
            wire.sent.clear();
            clientPackages += out.size();
            for (const auto &m : out) {
                Bytes reply = server.handle(m, violations);
                if (!reply.empty()) {
                    EXPECT_EQ(feed(reply), ERR_OK);
                }
            }
        }
    }

    static ctlsim::SecureChannelServer::Options serverOptions(int version, bool bigEndian)
    {
        ctlsim::SecureChannelServer::Options o;
        o.certFile = kPki + "/server/server.pem";
        o.keyFile = kPki + "/server/server.key";
        // Equal limits pin the version, so the handshake either uses the one under test or fails.
        o.minVersion = o.maxVersion = version;
        o.bigEndian = bigEndian;
        return o;
    }

    Wire wire;
    std::vector<std::string> violations;
    size_t clientPackages = 0;

private:
    RTS_HANDLE m_context = RTS_INVALID_HANDLE;
    RTS_HANDLE m_channel = RTS_INVALID_HANDLE;
    std::deque<Bytes> m_fed;
};

TEST(SecureChannelSize, PlaintextPerPackage)
{
    // The rows fit a 24-byte header followed by blocks of 16384 bytes, each with 344 bytes of
    // overhead. 512 - 24 - 344 = 144, and 16408 - 24 is one full block, 16384 - 344 = 16040. A
    // started further block adds nothing, so 32791 still gives 16040 and 32792 gives 2 * 16040.
    // The largest size holds 262143 full blocks; the product is above the range of a signed int,
    // hence the u.
    const std::pair<RTS_UI32, RTS_UI32> rows[] = {{0, 0},         {367, 0},       {368, 0},         {369, 1},
                                                  {512, 144},     {1024, 656},    {16407, 16039},   {16408, 16040},
                                                  {32791, 16040}, {32792, 32080}, {0xFFFFFFFF, 262143u * 16040u}};
    for (const auto &row : rows)
        EXPECT_EQ(SecChGetSecureChannelSize(row.first), row.second) << row.first;
}

TEST(SecureChannelServerSide, AnswersNotImplemented)
{
    PROTOCOL_DATA_UNIT pdu{};
    EXPECT_EQ(SecChServerHandleRequest(1, pdu, pdu, 1), ERR_NOTIMPLEMENTED);
    EXPECT_EQ(SecChServerGetMaxChannels(nullptr), ERR_NOTIMPLEMENTED);
    EXPECT_EQ(SecChServerGetChannelInfoByIndex(0, nullptr, nullptr, nullptr), ERR_NOTIMPLEMENTED);
    EXPECT_EQ(SecChServerGetStatus(1, nullptr, nullptr, nullptr, nullptr), ERR_NOTIMPLEMENTED);
    EXPECT_EQ(SecChServerGetRequest(1, nullptr, nullptr), ERR_NOTIMPLEMENTED);
    EXPECT_EQ(SecChServerFinishRequest(1, pdu), ERR_NOTIMPLEMENTED);
    EXPECT_EQ(SecChClientCleanup(nullptr), ERR_PARAMETER);
    EXPECT_EQ(SecChClientCleanup(RTS_INVALID_HANDLE), ERR_PARAMETER);
    EXPECT_EQ(SecChClientSendData(RTS_INVALID_HANDLE, pdu), ERR_PARAMETER);
    EXPECT_EQ(SecChClientDataReceived(nullptr, pdu), ERR_PARAMETER);
}

struct TlsSetup
{
    // This is OpenSSL's version constant, for the server's side. open() wants the client's method
    // number instead, so the tests translate it to 10 or 4.
    int version;
    bool bigEndian;
};

class SecureHandshake : public SecureChannel, public ::testing::WithParamInterface<TlsSetup>
{
};

TEST_P(SecureHandshake, HeldPackageGoesOutAfterTheHandshakeAndIsAnswered)
{
    const TlsSetup setup = GetParam();
    const bool v13 = setup.version == TLS1_3_VERSION;
    ctlsim::SecureChannelServer server(serverOptions(setup.version, setup.bigEndian));
    // The server answers with the bytes reversed, so an answer cannot be mistaken for the client's
    // own data.
    server.setHandler([](const Bytes &plain) { return Bytes(plain.rbegin(), plain.rend()); });
    RTS_HANDLE h = open(setup.bigEndian, v13 ? 10 : 4);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));

    Bytes first = {'h', 'e', 'l', 'l', 'o'};
    // ERR_OK means that the data was accepted, not that it was sent. The one package on the wire
    // is the client hello, while the five bytes wait for the handshake.
    EXPECT_EQ(SecChClientSendData(h, PROTOCOL_DATA_UNIT{first.data(), 5}), ERR_OK);
    ASSERT_EQ(wire.sent.size(), 1u);
    // The header starts with the two 16-bit values 0x7557 and 0x0014. The byte order swaps the
    // bytes within each value, not the values.
    const Bytes expectStart = setup.bigEndian ? Bytes{0x75, 0x57, 0x00, 0x14} : Bytes{0x57, 0x75, 0x14, 0x00};
    EXPECT_EQ(Bytes(wire.sent[0].begin(), wire.sent[0].begin() + 4), expectStart);
    Bytes tls;
    EXPECT_EQ(ctlsim::unwrapSecure(wire.sent[0], setup.bigEndian, tls), "");
    ASSERT_FALSE(tls.empty());
    EXPECT_EQ(tls[0], 0x16);  // the client hello's handshake record

    // a second caller while the first is held keeps the first
    Bytes second = {'x'};
    EXPECT_EQ(SecChClientSendData(h, PROTOCOL_DATA_UNIT{second.data(), 1}), ERR_SECCH_HELD);
    EXPECT_EQ(wire.sent.size(), 1u);

    // TLS 1.2 needs three client packages, because the client must have the server's Finished
    // before it may send data: the hello, its second flight, then the held package.
    shuttle(server);
    // the hello, then with TLS 1.3 the client's last flight and the held package in one
    // channel message, as a half-duplex channel takes no second one before the reply
    EXPECT_EQ(clientPackages, v13 ? 2u : 3u);
    EXPECT_TRUE(server.handshakeDone());
    EXPECT_EQ(server.protocol(), v13 ? "TLSv1.3" : "TLSv1.2");
    ASSERT_EQ(server.plaintexts().size(), 1u);
    EXPECT_EQ(server.plaintexts()[0], first);
    ASSERT_EQ(wire.plain.size(), 1u);
    EXPECT_EQ(wire.plain[0], (Bytes{'o', 'l', 'l', 'e', 'h'}));

    // after the handshake every send is one package
    Bytes third(2000, 0x5A);
    // 2000 equal bytes would read the same in reverse, and the check of the answer would prove
    // nothing. One differing byte at the front must come back at the end.
    third[0] = 1;
    EXPECT_EQ(SecChClientSendData(h, PROTOCOL_DATA_UNIT{third.data(), 2000}), ERR_OK);
    EXPECT_EQ(wire.sent.size(), 1u);
    shuttle(server);
    ASSERT_EQ(wire.plain.size(), 2u);
    EXPECT_EQ(wire.plain[1], Bytes(third.rbegin(), third.rend()));
    // front() is evaluated only when the check fails, that is when the list has an entry.
    EXPECT_TRUE(violations.empty()) << violations.front();
}

TEST_P(SecureHandshake, RefusedPackagesStayAsTheyCame)
{
    const TlsSetup setup = GetParam();
    RTS_HANDLE h = open(setup.bigEndian, setup.version == TLS1_3_VERSION ? 10 : 4);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    // A well-formed package is the base, and each row breaks one thing in it, so that a refusal
    // can be traced to that one cause. The first row is one byte short of the 24-byte header.
    const Bytes valid = ctlsim::wrapSecure(Bytes{0x16, 3, 3, 0, 1, 0}, 1, setup.bigEndian);
    auto with = [&](size_t at, RTS_UI8 v) {
        Bytes b = valid;
        b[at] = v;
        return b;
    };
    struct Row
    {
        const char *what;
        Bytes pkg;
    } rows[] = {
        {"23 bytes", Bytes(valid.begin(), valid.begin() + 23)},
        {"wrong tag", with(setup.bigEndian ? 1 : 0, 0x58)},
        {"minor version 1", with(21, 1)},
        {"session id", with(9, 1)},
        {"no blocks", ctlsim::wrapSecure(Bytes{0x16, 3, 3, 0, 1, 0}, 0, setup.bigEndian)},
        {"other byte order", ctlsim::wrapSecure(Bytes{0x16, 3, 3, 0, 1, 0}, 1, !setup.bigEndian)},
    };
    for (auto &row : rows) {
        Bytes copy = row.pkg;
        // The channel gets a writable copy and the row keeps the original. Comparing both
        // afterwards shows that a refused package is left unchanged, for example not swapped in
        // place.
        PROTOCOL_DATA_UNIT pdu{copy.data(), static_cast<RTS_UI32>(copy.size())};
        EXPECT_EQ(SecChClientDataReceived(h, pdu), ERR_SECCH_NOT_SECURE) << row.what;
        EXPECT_EQ(copy, row.pkg) << row.what;
    }
    // A refused package neither starts the handshake nor hands anything up.
    EXPECT_TRUE(wire.sent.empty());
    EXPECT_TRUE(wire.plain.empty());
}

INSTANTIATE_TEST_SUITE_P(Versions, SecureHandshake,
                         ::testing::Values(TlsSetup{TLS1_2_VERSION, false}, TlsSetup{TLS1_2_VERSION, true},
                                           TlsSetup{TLS1_3_VERSION, false}, TlsSetup{TLS1_3_VERSION, true}),
                         [](const ::testing::TestParamInfo<TlsSetup> &i) {
                             // Both fields go into the name, for example Tls13BigEndian, because
                             // the four names must differ.
                             return std::string(i.param.version == TLS1_3_VERSION ? "Tls13" : "Tls12") +
                                    (i.param.bigEndian ? "BigEndian" : "LittleEndian");
                         });

} // namespace
