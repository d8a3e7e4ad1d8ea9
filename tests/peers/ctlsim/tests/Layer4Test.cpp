// The channel server end: in process against hand-typed fixtures, and behind the node's
// loopback listener for a raw client that opens, exchanges messages and closes.
#include "Fixture.h"
#include "ctlsim/ControllerNode.h"
#include "ctlsim/Layer4Server.h"
#include "Loopback.h"

#include <gtest/gtest.h>


#include <chrono>
#include <cstring>
#include <thread>

using ctlsim::Bytes;
using ctlsim::Layer4Server;
using ctlsim::RouterPackage;

namespace {

const Bytes kClient = {0, 0, 1, 2, 3, 4};
const Bytes kNode = ctlsim::tcpNodeAddress(11740);

RouterPackage fromClient(const Bytes &content)
{
    RouterPackage p;
    p.receiver = kNode;
    p.sender = kClient;
    p.content = content;
    return p;
}

std::vector<std::string> contents(const std::vector<RouterPackage> &ps)
{
    std::vector<std::string> out;
    for (const RouterPackage &p : ps) {
        EXPECT_EQ(p.receiver, kClient);
        EXPECT_EQ(p.sender, kNode);
        EXPECT_EQ(p.protocol, ctlsim::kProtocolLayer4);
        out.push_back(ctlsim::hex(p.content));
    }
    return out;
}

Bytes text(const char *s) { return Bytes(s, s + std::strlen(s)); }

TEST(SimLayer4, MetaPackagesMatchTheFixtures)
{
    struct Case
    {
        const char *file;
        Bytes encoded;
    } cases[] = {
        {"l4_open_request.hex", ctlsim::encodeOpenRequest(1, 0x1000, 8)},
        {"l4_open_response.hex", ctlsim::encodeOpenResponse(0x0101, 1, 0, 1, 0x1000, false, 2)},
        {"l4_open_response_0100.hex", ctlsim::encodeOpenResponse(0x0100, 1, 0, 1, 0x1000, false, 2)},
        {"l4_first_block_ping.hex", ctlsim::cutMessage(true, 1, 1, 0, text("ping"), 492)[0]},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Bytes wire = fixture(c.file);
        EXPECT_EQ(ctlsim::hex(c.encoded), ctlsim::hex(wire));
        if (wire[0] & 0x80) {
            EXPECT_TRUE(ctlsim::metaSealed(wire));
            wire[9] ^= 1;
            EXPECT_FALSE(ctlsim::metaSealed(wire));
        }
    }
}

TEST(SimLayer4, OpensAnswersAlikeForARepeatedOpenAndEchoesAMessage)
{
    Layer4Server server;
    std::vector<std::string> v;
    std::string response = ctlsim::hex(fixture("l4_open_response.hex"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(contents(server.handle(fromClient(fixture("l4_open_request.hex")), 0, v)),
                  std::vector<std::string>{response});
    EXPECT_EQ(server.openChannels(), 1u);
    // A one-block message is answered by a one-block reply that acknowledges it.
    EXPECT_EQ(contents(server.handle(fromClient(fixture("l4_first_block_ping.hex")), 0, v)),
              std::vector<std::string>{"01 01 01 00 01 00 00 00 01 00 00 00 04 00 00 00 FD 3D D5 25 70 69 6E 67"});
    EXPECT_TRUE(v.empty());
}

TEST(SimLayer4, AcknowledgesCumulativelyAndCutsRepliesIntoTheClientsBlockSize)
{
    Layer4Server server;
    std::vector<std::string> v;
    server.handle(fromClient(ctlsim::encodeOpenRequest(1, 0x1000, 2)), 0, v);
    Bytes message(1000);
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<Bytes> blocks = ctlsim::cutMessage(true, 1, 1, 0, message, 492);
    ASSERT_EQ(blocks.size(), 3u);  // 472 + 480 + 48 bytes
    std::string ack1 = ctlsim::hex(ctlsim::encodeAck(false, 1, 1));
    struct Step
    {
        const char *what;
        Bytes block;
        std::vector<std::string> answer;
    } steps[] = {
        {"first block", blocks[0], {ack1}},
        {"duplicate", blocks[0], {ack1}},
        {"block beyond a gap", blocks[2], {ack1}},
        {"second block", blocks[1], {ctlsim::hex(ctlsim::encodeAck(false, 1, 2))}},
    };
    for (const Step &s : steps)
        EXPECT_EQ(contents(server.handle(fromClient(s.block), 0, v)), s.answer) << s.what;
    // The last block completes the message: the echo comes back in blocks numbered from 1,
    // the first carrying the acknowledge of block 3.
    std::vector<std::string> reply;
    for (const Bytes &b : ctlsim::cutMessage(false, 1, 1, 3, message, 492))
        reply.push_back(ctlsim::hex(b));
    EXPECT_EQ(contents(server.handle(fromClient(blocks[2]), 0, v)), reply);
    EXPECT_EQ(server.messages(), std::vector<Bytes>{message});
    // Block numbers run on: the next reply starts at block 4.
    Bytes next = ctlsim::cutMessage(true, 1, 4, 3, text("x"), 492)[0];
    EXPECT_EQ(contents(server.handle(fromClient(next), 0, v)),
              std::vector<std::string>{ctlsim::hex(ctlsim::cutMessage(false, 1, 4, 4, text("x"), 492)[0])});
    EXPECT_TRUE(v.empty());
}

TEST(SimLayer4, KeepaliveAfterASecondOfSilenceAndClosesBothWays)
{
    Layer4Server server;
    std::vector<std::string> v;
    server.handle(fromClient(ctlsim::encodeOpenRequest(1, 0x1000, 2)), 5000, v);
    server.handle(fromClient(ctlsim::encodeOpenRequest(2, 0x1000, 2)), 5000, v);
    EXPECT_TRUE(server.tick(5999).empty());
    EXPECT_EQ(contents(server.tick(6000)), (std::vector<std::string>{"03 00 01 00", "03 00 02 00"}));
    EXPECT_TRUE(server.tick(6500).empty());

    server.handle(fromClient(ctlsim::encodeClose(ctlsim::kL4CloseRequest, 1, 0)), 6500, v);
    EXPECT_EQ(contents(server.close(2, 7)), std::vector<std::string>{ctlsim::hex(ctlsim::encodeClose(0x84, 2, 7))});
    EXPECT_EQ(server.openChannels(), 0u);
    EXPECT_TRUE(server.tick(9000).empty());
    EXPECT_TRUE(v.empty());
    // Both channels are gone: a block for one of them is a violation.
    server.handle(fromClient(fixture("l4_first_block_ping.hex")), 9000, v);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].rfind("package for an unknown channel", 0), 0u);
}

TEST(SimLayer4, ScriptedRepliesAndFaults)
{
    std::vector<std::string> v;
    Layer4Server refusing;
    refusing.script().openResult = 2;
    auto r = refusing.handle(fromClient(ctlsim::encodeOpenRequest(9, 0x1000, 2)), 0, v);
    EXPECT_EQ(contents(r), std::vector<std::string>{ctlsim::hex(ctlsim::encodeOpenResponse(0x0101, 9, 2, 1, 0x1000, false, 2))});
    EXPECT_EQ(refusing.openChannels(), 0u);

    Layer4Server server;
    server.script().maxCommBuffer = 0x800;
    server.script().bigEndian = true;
    server.script().corruptNextMetaChecksum = true;
    r = server.handle(fromClient(ctlsim::encodeOpenRequest(1, 0x1000, 2)), 0, v);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(ctlsim::metaSealed(r[0].content));
    EXPECT_EQ(r[0].content[20], 1);  // big-endian contents
    Bytes sealed = r[0].content;
    ctlsim::sealMeta(sealed);
    EXPECT_EQ(sealed, ctlsim::encodeOpenResponse(0x0101, 1, 0, 1, 0x800, true, 2));

    server.script().corruptNextReplyChecksum = true;
    bool sawBigEndian = false;
    server.setMessageHandler([&](const Bytes &m, bool big) {
        sawBigEndian = big;
        return m;
    });
    r = server.handle(fromClient(fixture("l4_first_block_ping.hex")), 0, v);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(ctlsim::hex(Bytes(r[0].content.begin() + 16, r[0].content.begin() + 20)), "FD 3D D5 25");
    EXPECT_TRUE(sawBigEndian);
    EXPECT_TRUE(v.empty());
}

TEST(SimLayer4, ReportsMalformedClientPackages)
{
    Bytes badMeta = ctlsim::encodeOpenRequest(1, 0x1000, 2);
    badMeta[12] ^= 1;
    Bytes badCrc = fixture("l4_first_block_ping.hex");
    badCrc[20] = 'P';
    Bytes serverFlag = fixture("l4_first_block_ping.hex");
    serverFlag[1] = 0x01;
    struct Case
    {
        Bytes content;
        const char *violation;
    } cases[] = {
        {badMeta, "meta package with a bad checksum"},
        {Bytes{1, 0x80}, "layer-4 package shorter than 4 bytes"},
        {badCrc, "message with a wrong CRC-32"},
        {serverFlag, "block-protocol package without the client flag"},
        {Bytes{1, 0x80, 1, 0, 1, 0, 0, 0}, "layer-4 package too short for its type"},
        {Bytes{9, 0x80, 1, 0}, "unknown layer-4 package type"},
        {ctlsim::encodeClose(ctlsim::kL4CloseRequest, 5, 0), "close request for an unknown channel"},
        {ctlsim::encodeClose(ctlsim::kL4CloseNotice, 1, 0), "unexpected meta package"},
    };
    for (const Case &c : cases) {
        Layer4Server server;
        std::vector<std::string> v;
        server.handle(fromClient(ctlsim::encodeOpenRequest(1, 0x1000, 2)), 0, v);
        server.handle(fromClient(c.content), 0, v);
        ASSERT_EQ(v.size(), 1u) << c.violation;
        EXPECT_EQ(v[0].rfind(c.violation, 0), 0u) << v[0];
    }
}

TEST(SimLayer4, ServesAChannelOverLoopback)
{
    ctlsim::ControllerNode node;
    FrameClient client(node.port(), node.address());
    Bytes open = fixture("l4_open_request.hex");
    client.send(open);
    client.send(open);
    std::string response = ctlsim::hex(fixture("l4_open_response.hex"));
    EXPECT_EQ(client.receiveHex(2), (std::vector<std::string>{response, response}));

    // Two messages: a two-block one acknowledged block by block, then a one-block one.
    Bytes first(600, 0x61);
    std::vector<Bytes> blocks = ctlsim::cutMessage(true, 1, 1, 0, first, 492);
    ASSERT_EQ(blocks.size(), 2u);
    client.send(blocks[0]);
    EXPECT_EQ(client.receiveHex(1), std::vector<std::string>{ctlsim::hex(ctlsim::encodeAck(false, 1, 1))});
    client.send(blocks[1]);
    std::vector<std::string> echo;
    for (const Bytes &b : ctlsim::cutMessage(false, 1, 1, 2, first, 492))
        echo.push_back(ctlsim::hex(b));
    EXPECT_EQ(client.receiveHex(2), echo);
    client.send(ctlsim::encodeAck(true, 1, 2));
    client.send(ctlsim::cutMessage(true, 1, 3, 2, text("second"), 492)[0]);
    EXPECT_EQ(client.receiveHex(1),
              std::vector<std::string>{ctlsim::hex(ctlsim::cutMessage(false, 1, 3, 3, text("second"), 492)[0])});

    // Silence: the node keeps the channel alive.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.receiveHex(1, 3000), std::vector<std::string>{"03 00 01 00"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));

    node.closeChannel(1, 0);
    EXPECT_EQ(client.receiveHex(1), std::vector<std::string>{ctlsim::hex(ctlsim::encodeClose(0x84, 1, 0))});
    client.send(ctlsim::encodeOpenRequest(2, 0x1000, 2));
    ASSERT_EQ(client.receiveHex(1).size(), 1u);
    EXPECT_EQ(node.openChannels(), 1u);
    client.send(ctlsim::encodeClose(ctlsim::kL4CloseRequest, 2, 0));
    for (int i = 0; i < 100 && node.openChannels() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(node.openChannels(), 0u);
    EXPECT_EQ(node.layer4Messages(), (std::vector<Bytes>{first, text("second")}));
    EXPECT_TRUE(node.violations().empty());
}

} // namespace
