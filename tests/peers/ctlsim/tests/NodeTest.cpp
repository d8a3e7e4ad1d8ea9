// The controller node over loopback from a raw client that writes hand-built frames.
#include "Fixture.h"
#include "ctlsim/ControllerNode.h"
#include "ctlsim/NameService.h"
#include "Loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

using ctlsim::Bytes;
using ctlsim::ControllerNode;
using ctlsim::RouterPackage;

namespace {

class RawClient
{
public:
    explicit RawClient(std::uint16_t port) : m_fd(connectTo(port)) {}
    ~RawClient() { ::close(m_fd); }
    void write(const Bytes &b) { writeAll(m_fd, b); }
    // Everything that arrives until the stream is quiet for quietMs.
    Bytes readAll(int quietMs = 300)
    {
        Bytes out;
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, quietMs) != 1)
                return out;
            std::uint8_t buf[4096];
            ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) {
                m_ended = true;
                return out;
            }
            out.insert(out.end(), buf, buf + n);
        }
    }
    bool ended() const { return m_ended; }
    // Whether something arrives within ms.
    bool readable(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    }

private:
    int m_fd = -1;
    bool m_ended = false;
};

RouterPackage request(std::uint8_t messageId, Bytes content)
{
    RouterPackage p;
    p.messageId = messageId;
    p.receiver = ctlsim::tcpNodeAddress(11740);
    p.sender = {0, 0, 1, 2, 3, 4};
    p.content = std::move(content);
    return p;
}

Bytes replyFrame(const RouterPackage &req)
{
    return ctlsim::encodeFrame(ctlsim::encodePackage(ControllerNode::echo({}, req)[0]));
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SimNode, EchoesAHandTypedFrameWithTheAddressesSwapped)
{
    ControllerNode node;
    node.useEcho();
    RawClient client(node.port());
    client.write(fixture("frame_layer4.hex"));
    Bytes reply = client.readAll();
    // Typed from the request: the sender becomes the receiver and the other way round.
    EXPECT_EQ(ctlsim::hex(reply), "00 01 17 E8 20 00 00 00 C5 7B 40 40 07 33 00 00 01 02 03 04 "
                                  "2D DC 7F 00 00 01 00 00 C1 C2 C3 C4");
    ASSERT_EQ(node.received().size(), 1u);
    EXPECT_EQ(node.received()[0].content, (Bytes{0xC1, 0xC2, 0xC3, 0xC4}));
    EXPECT_TRUE(node.violations().empty());
    EXPECT_EQ(node.address(), ctlsim::tcpNodeAddress(node.port()));
}

TEST(SimNode, HandlesFramesSplitAndJoinedOnTheStreamAndScriptedReplies)
{
    ControllerNode node;
    node.setHandler([](const RouterPackage &req) {
        auto r = ControllerNode::echo({}, req);
        r.push_back(r[0]);
        r[1].content = {0xEE};
        return req.messageId == 2 ? std::vector<RouterPackage>{} : r;
    });
    RawClient client(node.port());
    Bytes a = ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {0x01})));
    Bytes b = ctlsim::encodeFrame(ctlsim::encodePackage(request(2, {0x02})));
    Bytes c = ctlsim::encodeFrame(ctlsim::encodePackage(request(3, Bytes(492, 0x03))));
    Bytes stream = cat({a, b, c});
    client.write(Bytes(stream.begin(), stream.begin() + 3));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    client.write(Bytes(stream.begin() + 3, stream.end()));
    Bytes reply = client.readAll();
    RouterPackage extra1 = ControllerNode::echo({}, request(1, {0x01}))[0];
    extra1.content = {0xEE};
    RouterPackage extra3 = ControllerNode::echo({}, request(3, {}))[0];
    extra3.content = {0xEE};
    EXPECT_EQ(reply, cat({replyFrame(request(1, {0x01})), ctlsim::encodeFrame(ctlsim::encodePackage(extra1)),
                          replyFrame(request(3, Bytes(492, 0x03))),
                          ctlsim::encodeFrame(ctlsim::encodePackage(extra3))}));
    EXPECT_EQ(node.received().size(), 3u);
    EXPECT_TRUE(node.violations().empty());
}

TEST(SimNode, InjectedFaultsShowOnTheWire)
{
    Bytes r1 = replyFrame(request(1, {1})), r2 = replyFrame(request(2, {2}));
    Bytes badMagic = r1;
    badMagic[0] ^= 0xFF;
    struct Case
    {
        const char *fault;
        std::function<void(ControllerNode &)> inject;
        Bytes expected;
    } cases[] = {
        {"drop", [](ControllerNode &n) { n.dropReplies(1); }, r2},
        {"duplicate", [](ControllerNode &n) { n.duplicateReplies(1); }, cat({r1, r1, r2})},
        {"reorder", [](ControllerNode &n) { n.reorderNextReplies(); }, cat({r2, r1})},
        {"wrong magic", [](ControllerNode &n) { n.corruptMagicOfReplies(1); }, cat({badMagic, r2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        ControllerNode node;
        node.useEcho();
        c.inject(node);
        RawClient client(node.port());
        client.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1}))));
        ASSERT_TRUE(node.waitReceived(1));
        client.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(2, {2}))));
        EXPECT_EQ(ctlsim::hex(client.readAll()), ctlsim::hex(c.expected));
    }

    {
        ControllerNode node;
        node.useEcho();
        RawClient first(node.port()), second(node.port());
        for (int i = 0; i < 200 && node.openConnections() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        node.replyOnOtherConnection(1);
        first.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1}))));
        EXPECT_EQ(second.readAll(), r1);
        EXPECT_TRUE(first.readAll(50).empty());
    }

    {
        // Late by at least the delay: a stop of the process makes it later only.
        ControllerNode node;
        node.useEcho();
        node.delayReplies(300);
        RawClient client(node.port());
        const auto start = std::chrono::steady_clock::now();
        client.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1}))));
        ASSERT_TRUE(client.readable(10000));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        EXPECT_EQ(client.readAll(), r1);
    }

    // Held: nothing comes until the reply is let go, then it comes.
    ControllerNode node;
    node.useEcho();
    node.holdReplies(true);
    RawClient client(node.port());
    client.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1}))));
    ASSERT_TRUE(node.waitReceived(1));
    EXPECT_FALSE(client.readable(300));
    node.holdReplies(false);
    EXPECT_EQ(client.readAll(), r1);
}

// A node that holds a reply when it goes still ends.
TEST(SimNode, EndsWhileItHoldsAReply)
{
    ControllerNode node;
    node.useEcho();
    node.holdReplies(true);
    RawClient client(node.port());
    client.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1}))));
    ASSERT_TRUE(node.waitReceived(1));
}

TEST(SimNode, RecordsMalformedClientInputAsViolationsAndKeepsServing)
{
    Bytes badPackage = ctlsim::encodePackage(request(1, {1}));
    badPackage[0] = 0xC4;
    struct Case
    {
        const char *what;
        Bytes bytes;
        bool closes;
    } cases[] = {
        {"bad package marker", ctlsim::encodeFrame(badPackage), false},
        {"bad frame magic 0xE8170101", ctlsim::encodeFrameRaw(0xE8170101, 9, {0xC5}), true},
        {"bad frame length 0x00000209", ctlsim::encodeFrameRaw(ctlsim::kFrameMagic, 521, Bytes(513, 0)), true},
        {"bad frame length 0x00000008", ctlsim::encodeFrameRaw(ctlsim::kFrameMagic, 8, {}), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ControllerNode node;
        node.useEcho();
        {
            RawClient client(node.port());
            client.write(c.bytes);
            EXPECT_TRUE(client.readAll().empty());
            EXPECT_EQ(client.ended(), c.closes);
            auto v = node.violations();
            ASSERT_EQ(v.size(), 1u);
            EXPECT_EQ(v[0].rfind(c.what, 0), 0u) << v[0];
        }
        // A truncated frame and a vanished client leave the node serving the next one.
        {
            RawClient cut(node.port());
            Bytes f = ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1})));
            cut.write(Bytes(f.begin(), f.begin() + 11));
        }
        RawClient next(node.port());
        next.write(ctlsim::encodeFrame(ctlsim::encodePackage(request(1, {1}))));
        EXPECT_EQ(next.readAll(), replyFrame(request(1, {1})));
    }
}

TEST(SimNode, SendsUnsolicitedFramesToEveryConnection)
{
    ControllerNode node;
    RawClient a(node.port()), b(node.port());
    for (int i = 0; i < 200 && node.openConnections() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(node.openConnections(), 2);
    RouterPackage p = request(9, {9});
    node.sendUnsolicited(p);
    Bytes f = ctlsim::encodeFrame(ctlsim::encodePackage(p));
    EXPECT_EQ(a.readAll(), f);
    EXPECT_EQ(b.readAll(), f);
    EXPECT_EQ(node.acceptedConnections(), 2);
}

} // namespace

namespace {

RouterPackage naming(const Bytes &receiver, const Bytes &content)
{
    RouterPackage p;
    p.protocol = ctlsim::kProtocolNamingRequest;
    p.receiver = receiver;
    p.broadcastHeader = receiver.empty();
    p.broadcastId = receiver.empty() ? 0x4321 : 0;
    p.sender = {0, 0, 1, 2, 3, 4};
    p.content = content;
    return p;
}

TEST(SimNode, AnswersNamingRequestsDirectedAndBroadcastInEachVersion)
{
    ControllerNode node;
    for (std::uint16_t version : {0x0101, 0x0102, 0x0103, 0x0400}) {
        SCOPED_TRACE(version);
        ctlsim::NodeIdentity id;
        id.version = version;
        id.nodeName = "abc";
        id.addrDifference = 1;
        id.parentAddress = {0, 9};
        node.setIdentity(id);
        ctlsim::NameRequest byAddress{ctlsim::kNsResolveAddress, 0x0400, 0x77, {}};
        ctlsim::NameRequest byName{ctlsim::kNsResolveName, 0x0400, 0x78, "abc"};
        ctlsim::NameRequest otherName{ctlsim::kNsResolveName, 0x0400, 0x79, "abd"};
        struct Case
        {
            Bytes receiver;
            ctlsim::NameRequest request;
            bool answered;
        } cases[] = {{node.address(), byAddress, true}, {{}, byAddress, true},  {{}, byName, true},
                     {node.address(), byName, true},    {{}, otherName, false}};
        RawClient client(node.port());
        for (const Case &c : cases) {
            client.write(ctlsim::encodeFrame(ctlsim::encodePackage(naming(c.receiver, encodeNameRequest(c.request)))));
            Bytes got = client.readAll(150);
            if (!c.answered) {
                EXPECT_TRUE(got.empty());
                continue;
            }
            RouterPackage reply;
            reply.protocol = ctlsim::kProtocolNamingResponse;
            reply.receiver = {0, 0, 1, 2, 3, 4};
            reply.sender = node.address();
            reply.content = ctlsim::encodeIdentification(c.request.requestId, id);
            EXPECT_EQ(ctlsim::hex(got), ctlsim::hex(ctlsim::encodeFrame(ctlsim::encodePackage(reply))));
        }
    }
    EXPECT_TRUE(node.violations().empty());
}

TEST(SimNode, ReportsAMalformedNamingRequest)
{
    ControllerNode node;
    RawClient client(node.port());
    client.write(ctlsim::encodeFrame(ctlsim::encodePackage(naming({}, ctlsim::parseHex("01 C2 00 04 01 00 00 00 61 00")))));
    EXPECT_TRUE(client.readAll().empty());
    auto v = node.violations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], "resolve-name request without terminator: 01 C2 00 04 01 00 00 00 61 00");
}

} // namespace
