// The direct road end to end over loopback: the TCP block driver entered by name, the
// simulated controller resolved by its block-driver address, a channel opened to the node that
// answered, a 2 KB service echoed by a big-endian controller, the channel closed.
#include "CmpChannelClient.h"
#include "CmpChannelMgr.h"
#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "CmpNameServiceClient.h"
#include "ctlsim/ControllerNode.h"
#include "rtstest/CmRuntime.h"
#include "CmpSecureChannel.h"
#include "RorIredOZECert.h"
#include "RorIredOZETls.h"
#include "ctlsim/OpensslServer.h"
#include "ctlsim/SecureChannel.h"
#include "rtstest/CryptoTestKit.h"
#include "rtstest/DirectPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>


#include <openssl/pem.h>
#include <openssl/tls1.h>
#include <openssl/x509_vfy.h>

namespace {

using rtstest::Bytes;

// Drives the channel stack against an in-process simulated controller, first with a plain echo,
// then with TLS carried inside the channel. The fixtures start the runtime and enter the TCP
// driver; each test then resolves, opens, exchanges and closes in that order. In the TLS tests the
// secure channel client reaches the network only through the callbacks of SecureLink: one sends
// its packages, the other stores the decrypted data. SecureRoad::pump brings the replies back to
// the client until the condition of the test holds.
class DirectPathEndToEnd : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        auto rows = rtstest::DirectPath::stackRows();
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL | CM_INIT_COMMCYCLE_TASK), ERR_OK);
        ASSERT_EQ(rtstest::DirectPath::enterTcpDriver(loader), ERR_OK);
    }

    // The clock moves with the waits of the road, which also give the threads real time.
    void waitMs(RTS_UI32 ms)
    {
        clock.advanceMs(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

TEST_F(DirectPathEndToEnd, ResolveOpenEchoClose)
{
    ctlsim::ControllerNode node;
    ctlsim::Layer4Server::Script script;
    script.bigEndian = true;
    node.setLayer4Script(script);
    rtstest::DirectPath path([this](RTS_UI32 ms) { waitMs(ms); });

    NODEADDRESS controller{};
    ASSERT_EQ(path.resolve(node.port(), 0x7F000001, controller), ERR_OK);
    // The resolved address must match, byte for byte, the one the simulator derives from its own
    // port.
    EXPECT_EQ(rtstest::bytesOf(controller), ctlsim::tcpNodeAddress(node.port()));

    RTS_UI16 handle = 0;
    RTS_BOOL bigEndian = 0;
    ASSERT_EQ(path.open(controller, 0x10000, handle, bigEndian), ERR_OK);
    // The flag started as 0, so this shows that open() reported the byte order set in the script.
    EXPECT_TRUE(bigEndian);

    Bytes service(2048);
    // 7 shares no factor with 256, so the byte values repeat only every 256 positions and a small
    // shift or gap in the echo shows up; index 37 gives 259, stored as 3.
    for (size_t i = 0; i < service.size(); ++i)
        service[i] = static_cast<RTS_UI8>(i * 7);
    Bytes reply;
    ASSERT_EQ(path.exchange(handle, service, reply), ERR_OK);
    EXPECT_EQ(reply, service);
    EXPECT_EQ(path.close(handle), ERR_OK);
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(node.violations().empty()) << node.violations().front();
}

const std::string kPki = QV_TESTPKI_DIR;
// Built from kPki, so it must stay below it: constants in one file are initialised in order of
// definition.
const std::string kRoot = kPki + "/ca/ca.pem";

// The same road with the cryptography component, and TLS over the channel.
class SecureDirectPath : public cryptotest::CryptoRuntime
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the next lines use its dir and pki().
        CryptoRuntime::SetUp();
        // The file has to be written before startCm() is given its path; it maps $.pki$ to the
        // directory of the test certificates.
        std::string ini = dir.write("rt.cfg", "[SysCrypto]\n[SysFile]\nPlaceholderFilePath.1=" + pki() + ", $.pki$\n");
        auto rows = rtstest::DirectPath::stackRows();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL | CM_INIT_COMMCYCLE_TASK, ini.c_str()), ERR_OK);
        ASSERT_EQ(rtstest::DirectPath::enterTcpDriver(loader), ERR_OK);
    }

    void waitMs(RTS_UI32 ms)
    {
        clock.advanceMs(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

struct SecureLink
{
    static RTS_RESULT send(PROTOCOL_DATA_UNIT pdu, void *user)
    {
        auto *l = static_cast<SecureLink *>(user);
        // Tells pump() that a reply may be due. It is set before the send and stays set even if
        // the send fails.
        l->pending = true;
        return l->path->send(l->handle, pdu);
    }
    static RTS_RESULT received(PROTOCOL_DATA_UNIT pdu, void *user)
    {
        // Copies the data out of the caller's buffer and replaces what was there, so plain holds
        // only the latest package.
        static_cast<SecureLink *>(user)->plain.assign(pdu.pData, pdu.pData + pdu.ulCount);
        return ERR_OK;
    }
    // Not owned; SecureRoad points it at its own path member.
    rtstest::DirectPath *path = nullptr;
    RTS_UI16 handle = 0;
    bool pending = false;
    Bytes plain;
};

// A big-endian simulator whose messages go to the handler, a channel to it, and the secure
// channel's client with a TLS context of one version on that channel.
struct SecureRoad
{
    // link keeps a pointer into this object, and the secure channel client gets the address of
    // link, so a road must stay where it was built.
    explicit SecureRoad(rtstest::DirectPath::Wait wait) : path(std::move(wait)) { link.path = &path; }

    // Returns void because the ASSERT macros leave the function on failure; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. Script and handler are set before the channel
    // opens, so the first message already meets them.
    void open(int version, ctlsim::Layer4Server::MessageHandler handler)
    {
        ctlsim::Layer4Server::Script script;
        script.bigEndian = true;
        node.setLayer4Script(script);
        node.setMessageHandler(std::move(handler));
        NODEADDRESS controller{};
        ASSERT_EQ(path.resolve(node.port(), 0x7F000001, controller), ERR_OK);
        RTS_BOOL bigEndian = 0;
        ASSERT_EQ(path.open(controller, 0x10000, link.handle, bigEndian), ERR_OK);
        // Starts as a failure, so the check passes only if creating the context writes ERR_OK.
        RTS_RESULT r = ERR_FAILED;
        hCtx = TlsCreateContext3(RTS_INVALID_HANDLE, version == TLS1_3_VERSION ? 10 : 4, nullptr, 2,
                                 cryptotest::verifyAgainstRoot, const_cast<char *>(kRoot.c_str()), &r);
        ASSERT_EQ(r, ERR_OK);
        // Comes last because it needs the context, the buffer size of the path and the byte order
        // that open() learned from the controller.
        hSec = SecChClientInit(SecureLink::send, &link, SecureLink::received, &link, hCtx, path.commBufferSize(),
                               bigEndian, &r);
        ASSERT_EQ(r, ERR_OK);
    }

    // Hands each reply to the secure channel while it sent something, until done() holds.
    template <typename Done> void pump(Done done, int replyTimeoutMs = 5000)
    {
        Bytes reply;
        // done() is asked before each wait, so no time is lost once the goal is reached; ten
        // rounds bound an exchange that never settles.
        for (int i = 0; i < 10 && link.pending && !done(); ++i) {
            // Cleared before the reply is handed over, because the client may answer it by calling
            // SecureLink::send, which sets the flag again. If it sends nothing, the loop ends.
            link.pending = false;
            RTS_RESULT r = path.awaitReply(reply, replyTimeoutMs);
            // Silence is not a failure here: the caller checks afterwards whether its goal was
            // met.
            if (r == ERR_TIMEOUT)
                return;
            ASSERT_EQ(r, ERR_OK);
            EXPECT_EQ(SecChClientDataReceived(hSec, PROTOCOL_DATA_UNIT{reply.data(), (RTS_UI32)reply.size()}), ERR_OK);
        }
    }

    void close()
    {
        // Taken down in reverse order of open(): the secure channel first, then the TLS context it
        // uses, then the channel below both.
        EXPECT_EQ(SecChClientCleanup(hSec), ERR_OK);
        EXPECT_EQ(TlsFreeContext(hCtx), ERR_OK);
        EXPECT_EQ(path.close(link.handle), ERR_OK);
        EXPECT_TRUE(node.violations().empty()) << node.violations().front();
    }

    // Declared before path, so it is destroyed after it and the simulator outlives its client
    // side.
    ctlsim::ControllerNode node;
    rtstest::DirectPath path;
    SecureLink link;
    RTS_HANDLE hCtx = RTS_INVALID_HANDLE;
    RTS_HANDLE hSec = RTS_INVALID_HANDLE;
};

TEST_F(SecureDirectPath, HandshakeAndEchoOverTheChannel)
{
    for (int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        SCOPED_TRACE(version);
        std::vector<std::string> violations;
        ctlsim::SecureChannelServer::Options o;
        o.certFile = kPki + "/server/server.pem";
        o.keyFile = kPki + "/server/server.key";
        // With both limits equal no other version can be negotiated; tls.protocol() confirms the
        // result below.
        o.minVersion = o.maxVersion = version;
        o.bigEndian = true;
        ctlsim::SecureChannelServer tls(o);
        tls.setHandler([](const Bytes &plain) { return plain; });
        SecureRoad road([this](RTS_UI32 ms) { waitMs(ms); });
        // The handler refers to tls and violations, which are declared before road and so outlive
        // it.
        ASSERT_NO_FATAL_FAILURE(road.open(version, [&](const Bytes &m, bool) { return tls.handle(m, violations); }));

        Bytes service(2048);
        for (size_t i = 0; i < service.size(); ++i)
            service[i] = static_cast<RTS_UI8>(i * 5);
        // No separate call starts the handshake: this send sets it off, and pump() carries it on
        // until the echoed package arrives in plain.
        EXPECT_EQ(SecChClientSendData(road.hSec, PROTOCOL_DATA_UNIT{service.data(), 2048}), ERR_OK);
        ASSERT_NO_FATAL_FAILURE(road.pump([&] { return !road.link.plain.empty(); }));
        EXPECT_EQ(road.link.plain, service);
        EXPECT_EQ(tls.protocol(), version == TLS1_3_VERSION ? "TLSv1.3" : "TLSv1.2");
        road.close();
        EXPECT_TRUE(violations.empty()) << violations.front();
    }
}

// The same two handshakes with openssl s_server as the TLS end behind the simulator's relay:
// it prints the held package once the handshake is through.
TEST_F(SecureDirectPath, HandshakesWithOpensslBehindTheRelay)
{
    // One server process serves both versions, so the loop below must tell their output apart.
    ctlsim::OpensslServer server(kPki + "/server/server.pem", kPki + "/server/server.key");
    if (server.missing())
        GTEST_SKIP() << "no openssl command";
    ASSERT_TRUE(server.ready()) << server.error();
    for (int version : {TLS1_2_VERSION, TLS1_3_VERSION}) {
        SCOPED_TRACE(version);
        ctlsim::SecureChannelServer::Options o;
        o.relay = server.address();
        o.relayFirstByteMs = 500;  // s_server answers nothing to the held package itself
        o.bigEndian = true;
        ctlsim::SecureChannelServer relay(o);
        std::vector<std::string> violations;
        SecureRoad road([this](RTS_UI32 ms) { waitMs(ms); });
        ASSERT_NO_FATAL_FAILURE(road.open(version, [&](const Bytes &m, bool) { return relay.handle(m, violations); }));

        // The version number makes the text differ per pass, 771 for TLS 1.2 and 772 for 1.3, so
        // output from the first pass cannot satisfy the second.
        std::string held = "held package over TLS " + std::to_string(version) + "\n";
        Bytes service(held.begin(), held.end());
        EXPECT_EQ(SecChClientSendData(road.hSec, PROTOCOL_DATA_UNIT{service.data(), (RTS_UI32)service.size()}),
                  ERR_OK);
        // The zero timeout makes done() a mere poll. As the package itself gets no answer, the
        // last wait may run out, hence the shorter reply timeout; the check below then gives the
        // server time to print.
        ASSERT_NO_FATAL_FAILURE(road.pump([&] { return server.waitForOutput(held, 0); }, 2000));
        EXPECT_TRUE(server.waitForOutput(held, 5000)) << server.output();
        road.close();
        EXPECT_TRUE(violations.empty()) << violations.front();
    }
}

} // namespace
