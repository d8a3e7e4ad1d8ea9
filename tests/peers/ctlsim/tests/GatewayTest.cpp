// The gateway: its logic in process against hand-typed fixtures, and behind its loopback
// listener for a raw client that exchanges versions, opens a channel and sends on it.
#include "Fixture.h"
#include "ctlsim/Gateway.h"
#include "ctlsim/V3Responder.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <functional>

using ctlsim::Bytes;
using ctlsim::GatewayRequest;
using ctlsim::GatewayServer;

namespace {

const Bytes kNode = ctlsim::tcpNodeAddress(11740);

Bytes feed(GatewayServer &g, const Bytes &in, std::vector<std::string> &v)
{
    Bytes out;
    EXPECT_TRUE(g.feed(in.data(), in.size(), out, v));
    return out;
}

Bytes u32le(std::uint32_t a, std::uint32_t b = 0, bool two = false)
{
    Bytes out;
    for (std::uint32_t x : two ? std::vector<std::uint32_t>{a, b} : std::vector<std::uint32_t>{a})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    return out;
}

TEST(SimGateway, FixturesAndTheVersionExchange)
{
    EXPECT_EQ(ctlsim::hex(ctlsim::encodeGatewayRequest({1, 1, 0x0837217D, {2, 0, 0, 0}})),
              ctlsim::hex(fixture("gw_version_request.hex")));
    EXPECT_EQ(ctlsim::hex(ctlsim::encodeGatewayOpen(kNode, 0x1000, "ab")), ctlsim::hex(fixture("gw_open_channel.hex")));

    struct Case
    {
        const char *what;
        std::function<void(GatewayServer::Script &)> script;
        Bytes versionReply;
        Bytes secondReply;
    } cases[] = {
        {"2.0", [](GatewayServer::Script &) {}, fixture("gw_version_reply.hex"),
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
        {"0.5", [](GatewayServer::Script &s) { s.major = 0, s.minor = 5; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {0, 0, 5, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
        {"2.1 with a refused second step", [](GatewayServer::Script &s) { s.minor = 1, s.secondStepResult = 7; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {2, 0, 1, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 7, {})},
        {"3 bytes", [](GatewayServer::Script &s) { s.wrongVersionSize = true; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {2, 0, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
        {"refused", [](GatewayServer::Script &s) { s.versionResult = 4; },
         ctlsim::encodeGatewayReply(0x0837217D, 1, 4, {2, 0, 0, 0}), ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GatewayServer g;
        c.script(g.script());
        std::vector<std::string> v;
        EXPECT_EQ(ctlsim::hex(feed(g, fixture("gw_version_request.hex"), v)), ctlsim::hex(c.versionReply));
        EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({1, 2, 0x0837217D, {}}), v)),
                  ctlsim::hex(c.secondReply));
        EXPECT_TRUE(feed(g, ctlsim::encodeGatewayRequest({1, 16, 9, {}}), v).empty());  // keepalive
        EXPECT_TRUE(v.empty());
    }
}

TEST(SimGateway, OpensSendsToTheNodeAndClosesAChannel)
{
    GatewayServer g;
    g.script().bigEndianNode = true;
    ctlsim::V3Responder node;
    g.setMessageHandler([&](const Bytes &address, const Bytes &m) {
        EXPECT_EQ(address, kNode);
        std::vector<std::string> ignored;
        return node.handle(m, ignored);
    });
    std::vector<std::string> v;
    // Requests split across feeds arrive whole.
    Bytes open = ctlsim::encodeGatewayRequest({3, 1, 5, fixture("gw_open_channel.hex")});
    Bytes out;
    EXPECT_TRUE(g.feed(open.data(), 10, out, v));
    EXPECT_TRUE(out.empty());
    out = feed(g, Bytes(open.begin() + 10, open.end()), v);
    Bytes granted = u32le(0x100, 0x1000, true);
    granted.insert(granted.end(), {1, 0, 0, 0});
    EXPECT_EQ(ctlsim::hex(out), ctlsim::hex(ctlsim::encodeGatewayReply(5, 1, 0, granted)));

    EXPECT_EQ(g.openChannels(), 1u);

    ctlsim::V3Writer w(true, 0, 1, 1);
    Bytes request = w.finish();
    Bytes send = u32le(0x100, static_cast<std::uint32_t>(request.size()), true);
    send.insert(send.end(), request.begin(), request.end());
    std::vector<std::string> ignored;
    ctlsim::V3Responder same;
    EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({3, 3, 6, send}), v)),
              ctlsim::hex(ctlsim::encodeGatewayReply(6, 1, 0, same.handle(request, ignored))));
    EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({3, 2, 7, u32le(0x100)}), v)),
              ctlsim::hex(ctlsim::encodeGatewayReply(7, 1, 0, {})));
    EXPECT_EQ(g.openChannels(), 0u);
    EXPECT_TRUE(v.empty());
    // The channel is gone: a send on it is refused and reported.
    EXPECT_EQ(ctlsim::hex(feed(g, ctlsim::encodeGatewayRequest({3, 3, 8, send}), v)),
              ctlsim::hex(ctlsim::encodeGatewayReply(8, 1, 1, {})));
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].rfind("channel request for an unknown channel", 0), 0u);
}

TEST(SimGateway, BrokenStreamsAreViolationsThatEndTheConnection)
{
    Bytes badMagic = fixture("gw_version_request.hex");
    badMagic[3] = 0xB7;
    Bytes oversized = ctlsim::encodeGatewayRequest({1, 1, 1, {}});
    oversized[14] = 0x20;  // 0x200000 content bytes announced
    struct Case
    {
        Bytes bytes;
        const char *violation;
    } cases[] = {{badMagic, "gateway request with the magic 6B 6A 77 B7"},
                 {oversized, "gateway request with 2097152 content bytes"}};
    for (const Case &c : cases) {
        GatewayServer g;
        std::vector<std::string> v;
        Bytes out;
        EXPECT_FALSE(g.feed(c.bytes.data(), c.bytes.size(), out, v));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(v, std::vector<std::string>{c.violation});
    }
}

TEST(SimGateway, AnswersARawClientOverTcp)
{
    ctlsim::GatewayTcp gateway([](GatewayServer &g) { g.script().commBuffer = 0x800; });
    int fd = connectTo(gateway.port());
    auto exchange = [&](const Bytes &request, std::size_t expected) {
        writeAll(fd, request);
        return ctlsim::hex(readFor(fd, expected));
    };
    EXPECT_EQ(exchange(fixture("gw_version_request.hex"), 20), ctlsim::hex(fixture("gw_version_reply.hex")));
    EXPECT_EQ(exchange(ctlsim::encodeGatewayRequest({1, 2, 0x0837217D, {}}), 16),
              ctlsim::hex(ctlsim::encodeGatewayReply(0x0837217D, 1, 0, {})));
    Bytes granted = u32le(0x100, 0x800, true);
    granted.insert(granted.end(), {0, 0, 0, 0});
    EXPECT_EQ(exchange(ctlsim::encodeGatewayRequest({3, 1, 2, fixture("gw_open_channel.hex")}), 28),
              ctlsim::hex(ctlsim::encodeGatewayReply(2, 1, 0, granted)));
    Bytes send = u32le(0x100, 3, true);
    send.insert(send.end(), {'a', 'b', 'c'});
    EXPECT_EQ(exchange(ctlsim::encodeGatewayRequest({3, 3, 3, send}), 19),
              ctlsim::hex(ctlsim::encodeGatewayReply(3, 1, 0, {'a', 'b', 'c'})));
    ::close(fd);
    EXPECT_TRUE(gateway.violations().empty());
}

} // namespace
