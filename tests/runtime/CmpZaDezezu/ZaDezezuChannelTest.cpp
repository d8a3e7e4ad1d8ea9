// Channels through a connected gateway: the open package and its reply, close, and sends with
// their replies, against the gateway simulator and hand-written replies.
#include "ZaDezezuFixture.h"

#include "ctlsim/Codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace zdtest {
namespace {

// Drives the gateway client's channel calls over a fake comm driver and checks both the bytes sent
// and the results returned. A test passes a Call record to a Begin function, runs communication
// cycles until the completion callback has counted, and fetches the outcome with the matching End.
// Replies come from the bridged gateway simulator, or, once replies are held, from the test
// itself, which injects them under the request id found in the record. The Channel fixture
// connects first, since every channel call needs its gateway handle. The client's global request
// list shows whether a request was left behind.
Bytes fixture(const std::string &name)
{
    std::ifstream in(std::string(CTLSIM_FIXTURES) + "/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return ctlsim::parseHex(s.str());
}

// Copies at most ZADEZEZU_MAX_CHANNEL_NAME units and adds no terminator: a short name ends in the
// zeros of q{}, while one that fills the field has no end mark, which the limit tests rely on.
CHANNELQOS qos(RTS_UI32 buffer, const std::u16string &name)
{
    CHANNELQOS q{};
    q.dwCommBuffer = buffer;
    for (size_t i = 0; i < name.size() && i < ZADEZEZU_MAX_CHANNEL_NAME; ++i)
        q.wszName[i] = name[i];
    return q;
}

// An async record together with its completion counter. The record points at the counter, so a
// Call must stay in place until its request has completed. counting() does not reset the counter.
struct Call
{
    ASYNCRESULT rec{};
    std::atomic<int> done{0};
    ASYNCRESULT *counting()
    {
        rec.pUser = &done;
        rec.pfCallback = countCompletion;
        return &rec;
    }
};

// The content of the last request the connection carried (after its 16-byte header).
Bytes lastContent(const FakeCommDriver &drv, RTS_HANDLE conn, size_t contentSize)
{
    // At least contentSize bytes must have been sent, otherwise the start iterator would lie
    // before the buffer.
    Bytes sent = drv.sent(conn);
    return Bytes(sent.end() - static_cast<std::ptrdiff_t>(contentSize), sent.end());
}

class Channel : public ZaDezezu
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(start(), ERR_OK);
        drv.bridge([](ctlsim::GatewayServer &s) {
            // Answers with the bytes reversed, so a reply can be told from an echo of the request:
            // 1, 2, 3 comes back as 3, 2, 1.
            s.setMessageHandler([](const Bytes &, const Bytes &m) { return Bytes(m.rbegin(), m.rend()); });
        });
        ASSERT_EQ(drv.registerDriver(), ERR_OK);
        ASSERT_EQ(connect(drv, &gw), ERR_OK);
        // Read right after the connect, so it is the connection belonging to gw.
        conn = drv.lastConnection();
    }

    // Opens a channel completely, from Begin to End, for tests about what comes afterwards.
    // Failures are recorded but do not stop the caller, which may then get RTS_INVALID_HANDLE.
    RTS_HANDLE open(Call &call, ADDRESSCOMPONENT *components, RTS_UI16 count, const CHANNELQOS &q)
    {
        NODEADDRESS_OLD addr{components, count};
        RTS_HANDLE channel = RTS_INVALID_HANDLE;
        EXPECT_EQ(ZADezezuBeginOpenChannel(gw, addr, q, nullptr, nullptr, nullptr, call.counting()), ERR_PENDING);
        cycleUntil(call.done);
        RTS_UI32 buffer = 0;
        RTS_UI8 bigEndian = 9;
        EXPECT_EQ(ZADezezuEndOpenChannel(&call.rec, &channel, &buffer, &bigEndian), ERR_OK);
        return channel;
    }

    // Runs the cycle on another thread while a synchronous call waits in its End.
    template <typename F>
    RTS_RESULT withCycler(F &&f)
    {
        // The synchronous call blocks its own thread, so the cycles that bring its reply have to
        // run on another one.
        std::atomic<bool> stop{false};
        std::thread cycler([&] {
            while (!stop.load()) {
                commCycle();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        RTS_RESULT r = f();
        stop.store(true);
        // Joined before returning, because the thread uses the local stop flag by reference.
        cycler.join();
        return r;
    }

    FakeCommDriver drv;
    RTS_HANDLE gw = nullptr;
    RTS_HANDLE conn = nullptr;
    ADDRESSCOMPONENT node[3] = {{{0x2D, 0xDC}}, {{0x7F, 0x00}}, {{0x00, 0x01}}};
};

TEST_F(Channel, OlderOpenSendsTheGoldenPackageAndDeliversTheReply)
{
    Call call;
    NODEADDRESS_OLD addr{node, 3};
    ASSERT_EQ(ZADezezuBeginOpenChannel(gw, addr, qos(0x1000, u"ab"), nullptr, nullptr, nullptr, call.counting()),
              ERR_PENDING);
    // Read before any cycle has run: with nothing else in flight, Begin itself sends the package.
    EXPECT_EQ(lastContent(drv, conn, 82), fixture("gw_open_channel.hex"));
    cycleUntil(call.done);
    RTS_HANDLE channel = nullptr;
    RTS_UI32 buffer = 0;
    // Starts at a value the reply never gives, so the 0 expected below must really have been
    // written.
    RTS_UI8 bigEndian = 9;
    EXPECT_EQ(ZADezezuEndOpenChannel(&call.rec, &channel, &buffer, &bigEndian), ERR_OK);
    EXPECT_EQ(channel, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x100)));
    EXPECT_EQ(buffer, 0x1000u);
    EXPECT_EQ(bigEndian, 0);
    EXPECT_EQ(log.count("BeginOpenChannel: pAsyncRes->ulRequestId=0x"), 1u);
    EXPECT_EQ(log.count("EndOpenChannel: pAsyncRes->ulRequestId=0x"), 1u);
    EXPECT_TRUE(drv.violations().empty());
}

TEST_F(Channel, RelativeAddressKeepsTypeAndOffset)
{
    Call call;
    PEERADDRESS peer{AT_RELATIVE, -2, 1, node};
    ASSERT_EQ(ZADezezuBeginOpenChannel2(gw, peer, qos(0x200, u"x"), nullptr, nullptr, nullptr, call.counting()),
              ERR_PENDING);
    Bytes content = lastContent(drv, conn, 82);
    // Little-endian words: type 1, offset -2 as FE FF, component count 1, then the first component
    // with its two bytes in their own order. The count of 1 applies although node holds three.
    EXPECT_EQ(Bytes(content.begin(), content.begin() + 8), (Bytes{0x01, 0x00, 0xFE, 0xFF, 0x01, 0x00, 0x2D, 0xDC}));
    cycleUntil(call.done);
    RTS_HANDLE channel = nullptr;
    EXPECT_EQ(ZADezezuEndOpenChannel(&call.rec, &channel, nullptr, nullptr), ERR_OK);
}

struct OpenLimitCase
{
    const char *name;
    RTS_UI16 components;
    int nameLength;
    RTS_RESULT begin;
};

const OpenLimitCase kOpenLimits[] = {
    {"components_15", 15, 2, ERR_PENDING},
    {"components_16", 16, 2, ERR_PARAMETER},
    {"name_19", 3, 19, ERR_PENDING},
    {"name_not_terminated_in_its_field", 3, 21, ERR_PARAMETER},
};

class OpenLimits : public Channel, public ::testing::WithParamInterface<OpenLimitCase>
{
};

TEST_P(OpenLimits, AreCheckedBeforeAnythingIsRegistered)
{
    const OpenLimitCase &c = GetParam();
    ADDRESSCOMPONENT components[16] = {};
    // Numbers the components from 1, so the second byte of the last one sent equals the component
    // count.
    for (int i = 0; i < 16; ++i)
        components[i].b[1] = static_cast<RTS_UI8>(i + 1);
    Call call;
    RTS_RESULT r = ZADezezuBeginOpenChannel(gw, NODEADDRESS_OLD{components, c.components},
                                            qos(0x400, std::u16string(static_cast<size_t>(c.nameLength), u'n')),
                                            nullptr, nullptr, nullptr, call.counting());
    EXPECT_EQ(r, c.begin);
    if (r != ERR_PENDING) {
        // A refused Begin must leave no request behind, as no completion would ever remove it.
        EXPECT_EQ(s_RequestList.pFirst, nullptr);
        return;
    }
    Bytes content = lastContent(drv, conn, 82);
    EXPECT_EQ(content[4], c.components);
    // Component i starts at offset 6 + 2 * i. With 15 components the last starts at 34 and its
    // second byte, at 35, must be 15.
    EXPECT_EQ(content[6 + 2 * (c.components - 1) + 1], c.components) << "the last component";
    // The name starts at offset 40 with two bytes per character. For 19 characters the last is at
    // 76 and the terminator at 78.
    EXPECT_EQ(content[40 + 2 * (c.nameLength - 1)], 'n');
    EXPECT_EQ(content[40 + 2 * c.nameLength], 0) << "terminated";
    cycleUntil(call.done);
    RTS_HANDLE channel = nullptr;
    EXPECT_EQ(ZADezezuEndOpenChannel(&call.rec, &channel, nullptr, nullptr), ERR_OK);
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenLimits, ::testing::ValuesIn(kOpenLimits),
                         [](const auto &info) { return std::string(info.param.name); });

struct OpenReplyCase
{
    const char *name;
    size_t size;
    RTS_UI16 result;
    RTS_RESULT end;
};

// Sizes 11 and 13 enclose the only accepted one. In the "refused" row the size is right, but the
// gateway's own result 0x33 comes back from End unchanged.
const OpenReplyCase kOpenReplies[] = {
    {"eleven_bytes", 11, 0, 449},
    {"thirteen_bytes", 13, 0, 449},
    {"refused", 12, 0x33, 0x33},
    {"twelve_bytes", 12, 0, ERR_OK},
};

class OpenReply : public Channel, public ::testing::WithParamInterface<OpenReplyCase>
{
};

TEST_P(OpenReply, IsDecodedOnlyWhenExactlyTwelveBytes)
{
    // Keeps the simulator's answer away, so the injected reply is the one that completes the
    // request.
    drv.holdReplies(true);
    Call call;
    ASSERT_EQ(ZADezezuBeginOpenChannel(gw, NODEADDRESS_OLD{node, 3}, qos(0x1000, u"ab"), nullptr, nullptr, nullptr,
                                       call.counting()),
              ERR_PENDING);
    // Little-endian handle 0x12345678, buffer size 0x200, then the byte order flag 1. The resize
    // below cuts this to the size of the row.
    Bytes content = {0x78, 0x56, 0x34, 0x12, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    content.resize(GetParam().size);
    drv.inject(conn, ctlsim::encodeGatewayReply(call.rec.ulRequestId, 1, GetParam().result, content));
    cycleUntil(call.done);
    // Recognisable start values, so an output written despite an error is noticed.
    RTS_HANDLE channel = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x77));
    RTS_UI32 buffer = 0x77;
    RTS_UI8 bigEndian = 0x77;
    EXPECT_EQ(ZADezezuEndOpenChannel(&call.rec, &channel, &buffer, &bigEndian), GetParam().end);
    if (GetParam().end == ERR_OK) {
        EXPECT_EQ(channel, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x12345678)));
        EXPECT_EQ(buffer, 0x200u);
        EXPECT_EQ(bigEndian, 1);
    } else {
        EXPECT_EQ(channel, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x77))) << "outputs untouched";
        EXPECT_EQ(buffer, 0x77u);
        EXPECT_EQ(bigEndian, 0x77);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenReply, ::testing::ValuesIn(kOpenReplies),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Channel, CloseSendsTheHandleAndIgnoresTheReplyContent)
{
    Call first;
    RTS_HANDLE channel = open(first, node, 3, qos(0x1000, u"ab"));
    Call close;
    ASSERT_EQ(ZADezezuBeginCloseChannel(gw, channel, close.counting()), ERR_PENDING);
    // The channel handle 0x100 as four little-endian bytes.
    EXPECT_EQ(lastContent(drv, conn, 4), (Bytes{0x00, 0x01, 0x00, 0x00}));
    cycleUntil(close.done);
    EXPECT_EQ(ZADezezuEndCloseChannel(&close.rec), ERR_OK);
    EXPECT_EQ(drv.requests(conn).back().sub, 2);
    EXPECT_EQ(log.count("BeginCloseChannel: pAsyncRes->ulRequestId=0x"), 1u);
    EXPECT_EQ(log.count("EndCloseChannel: pAsyncRes->ulRequestId=0x"), 1u);

    drv.holdReplies(true);
    Call other;
    // The channel was closed above, yet the client sends again: it leaves judging the handle to
    // the gateway.
    ASSERT_EQ(ZADezezuBeginCloseChannel(gw, channel, other.counting()), ERR_PENDING);
    drv.inject(conn, ctlsim::encodeGatewayReply(other.rec.ulRequestId, 1, 0, {1, 2, 3, 4, 5}));
    cycleUntil(other.done);
    EXPECT_EQ(ZADezezuEndCloseChannel(&other.rec), ERR_OK);
    // The first End released the request, so the record no longer belongs to one.
    EXPECT_EQ(ZADezezuEndCloseChannel(&other.rec), ERR_PARAMETER) << "a second End";
}

TEST_F(Channel, SendsGoOutInOrderAndEachGetsItsOwnReply)
{
    Call openCall;
    RTS_HANDLE channel = open(openCall, node, 3, qos(0x1000, u"ab"));
    Bytes a = {1, 2, 3}, b = {4, 5, 6, 7};
    drv.sendPieces({10});  // the first message stays in flight past both Begins
    Call first, second;
    ASSERT_EQ(ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{a.data(), 3}, nullptr, first.counting()),
              ERR_PENDING);
    ASSERT_EQ(ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{b.data(), 4}, nullptr, second.counting()),
              ERR_PENDING);
    b[0] = 0x40;  // copied only when its message is built, after the first has gone out
    cycleUntil(second.done);
    Bytes out(8);
    PROTOCOL_DATA_UNIT resp{out.data(), 8};
    EXPECT_EQ(ZADezezuEndSendRequest(&first.rec, &resp), ERR_OK);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + resp.ulCount), (Bytes{3, 2, 1}));
    // End replaced ulCount with the reply length 3, so the capacity must be set again; otherwise
    // the four-byte reply would not fit.
    resp = PROTOCOL_DATA_UNIT{out.data(), 8};
    EXPECT_EQ(ZADezezuEndSendRequest(&second.rec, &resp), ERR_OK);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + resp.ulCount), (Bytes{7, 6, 5, 0x40}));
    auto requests = drv.requests(conn);
    ASSERT_GE(requests.size(), 2u);
    // The last but one request is the first send: channel handle 0x100, data length 3, then the
    // data.
    EXPECT_EQ(requests[requests.size() - 2].content, (Bytes{0, 1, 0, 0, 3, 0, 0, 0, 1, 2, 3}));
}

TEST_F(Channel, EmptySendAndEmptyReply)
{
    Call openCall;
    RTS_HANDLE channel = open(openCall, node, 3, qos(0x1000, u"ab"));
    Call call;
    // A null pointer is accepted together with a count of 0; only the handle and a zero length go
    // out.
    ASSERT_EQ(ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{nullptr, 0}, nullptr, call.counting()),
              ERR_PENDING);
    EXPECT_EQ(lastContent(drv, conn, 8), (Bytes{0, 1, 0, 0, 0, 0, 0, 0}));
    cycleUntil(call.done);
    Bytes out(4, 0xEE);
    PROTOCOL_DATA_UNIT resp{out.data(), 4};
    EXPECT_EQ(ZADezezuEndSendRequest(&call.rec, &resp), ERR_OK);
    EXPECT_EQ(resp.ulCount, 0u);
}

TEST_F(Channel, TooSmallBufferKeepsTheReplyForAnotherEnd)
{
    Call openCall;
    RTS_HANDLE channel = open(openCall, node, 3, qos(0x1000, u"ab"));
    Bytes data = {1, 2, 3, 4, 5};
    Call call;
    ASSERT_EQ(ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{data.data(), 5}, nullptr, call.counting()),
              ERR_PENDING);
    cycleUntil(call.done);
    Bytes out(8);
    PROTOCOL_DATA_UNIT resp{out.data(), 4};
    EXPECT_EQ(ZADezezuEndSendRequest(&call.rec, &resp), ERR_BUFFERSIZE);
    // On a too small buffer ulCount reports the size needed, so the caller can retry with enough
    // room.
    EXPECT_EQ(resp.ulCount, 5u);
    resp = PROTOCOL_DATA_UNIT{out.data(), 8};
    EXPECT_EQ(ZADezezuEndSendRequest(&call.rec, &resp), ERR_OK) << "complete: no wait";
    EXPECT_EQ(Bytes(out.begin(), out.begin() + resp.ulCount), (Bytes{5, 4, 3, 2, 1}));
    EXPECT_EQ(s_RequestList.pFirst, nullptr);

    // Without a record there is nothing to call End with later, so here the reply is given up and
    // its request removed.
    PROTOCOL_DATA_UNIT small{out.data(), 4};
    EXPECT_EQ(withCycler([&] {
                  return ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{data.data(), 5}, &small, nullptr);
              }),
              ERR_BUFFERSIZE);
    EXPECT_EQ(small.ulCount, 5u);
    EXPECT_EQ(s_RequestList.pFirst, nullptr) << "the synchronous form leaves no request";
}

TEST_F(Channel, SynchronousOpenAndClose)
{
    RTS_HANDLE channel = nullptr;
    RTS_UI32 buffer = 0;
    RTS_UI8 bigEndian = 9;
    EXPECT_EQ(withCycler([&] {
                  // A null record selects the synchronous form, which is why the output pointers
                  // go to Begin itself.
                  return ZADezezuBeginOpenChannel(gw, NODEADDRESS_OLD{node, 3}, qos(0x800, u"s"), &channel, &buffer,
                                                  &bigEndian, nullptr);
              }),
              ERR_OK);
    EXPECT_EQ(buffer, 0x800u);
    EXPECT_EQ(bigEndian, 0);
    EXPECT_EQ(withCycler([&] { return ZADezezuBeginCloseChannel(gw, channel, nullptr); }), ERR_OK);
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

TEST_F(Channel, DisconnectNeverReportsSuccessForRequestsWithoutReply)
{
    Call openCall;
    RTS_HANDLE channel = open(openCall, node, 3, qos(0x1000, u"ab"));
    // From here on no request is answered, so all three are still open when the gateway is
    // disconnected.
    drv.holdReplies(true);
    Call open2, send, close;
    Bytes data = {1};
    ASSERT_EQ(ZADezezuBeginOpenChannel(gw, NODEADDRESS_OLD{node, 3}, qos(0x1000, u"ab"), nullptr, nullptr, nullptr,
                                       open2.counting()),
              ERR_PENDING);
    ASSERT_EQ(ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{data.data(), 1}, nullptr, send.counting()),
              ERR_PENDING);
    ASSERT_EQ(ZADezezuBeginCloseChannel(gw, channel, close.counting()), ERR_PENDING);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(gw), ERR_OK);
    RTS_HANDLE h = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x77));
    // The disconnect completed the request with 456; End passes this on and leaves the handle at
    // its start value.
    EXPECT_EQ(ZADezezuEndOpenChannel(&open2.rec, &h, nullptr, nullptr), 456u);
    EXPECT_EQ(h, reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(0x77)));
    Bytes out(4);
    PROTOCOL_DATA_UNIT resp{out.data(), 4};
    EXPECT_EQ(ZADezezuEndSendRequest(&send.rec, &resp), 456u);
    EXPECT_EQ(ZADezezuEndCloseChannel(&close.rec), 456u);

    // One record serves all three calls, because each is refused at once and registers nothing.
    Call late;
    EXPECT_EQ(ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{data.data(), 1}, nullptr, late.counting()), 456u);
    EXPECT_EQ(ZADezezuBeginCloseChannel(gw, channel, late.counting()), 456u);
    EXPECT_EQ(ZADezezuBeginOpenChannel(gw, NODEADDRESS_OLD{node, 3}, qos(1, u"a"), nullptr, nullptr, nullptr,
                                       late.counting()),
              456u);
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

TEST_F(Channel, ReplyUpToTheLargestRequestedBufferIsTaken)
{
    drv.holdReplies(true);
    Call big;
    // 0x200000 is 2 MiB. Asking for it is enough to raise the accepted reply size; the open need
    // not have been answered.
    ASSERT_EQ(ZADezezuBeginOpenChannel(gw, NODEADDRESS_OLD{node, 3}, qos(0x200000, u"big"), nullptr, nullptr, nullptr,
                                       big.counting()),
              ERR_PENDING);
    // 0x180000 bytes are 1.5 MiB, sent under an id no request has. The reply is read in full,
    // logged and dropped, and the connection stays usable for the real answer below.
    drv.inject(conn, ctlsim::encodeGatewayReply(0x4242, 1, 0, Bytes(0x180000, 0)));
    commCycle(3);
    EXPECT_NE(gateway(gw), nullptr) << "1.5 MiB fits the 2 MiB asked for";
    EXPECT_EQ(log.count("Received reply for unknown request id"), 1u);
    drv.inject(conn, ctlsim::encodeGatewayReply(big.rec.ulRequestId, 1, 0, Bytes(12, 0)));
    cycleUntil(big.done);
    RTS_HANDLE channel = nullptr;
    EXPECT_EQ(ZADezezuEndOpenChannel(&big.rec, &channel, nullptr, nullptr), ERR_OK);
}

} // namespace
} // namespace zdtest
