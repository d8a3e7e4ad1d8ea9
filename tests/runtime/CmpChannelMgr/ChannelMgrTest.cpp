// The channel manager's block protocol against the simulator's layer-4 server end, over a
// link that loses, duplicates and delays packages, with the clock in the test's hand.
#include "ChannelFixture.h"
#include "ChannelMgrInternal.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace rtstest;

namespace {

Bytes pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<RTS_UI8>(i * 7 + 3);
    return b;
}

class ChannelMgrSizing : public ChannelFixture
{
};

TEST_F(ChannelMgrSizing, BufferSizeAndInitialisationAreInverse)
{
    ASSERT_EQ(startStack(), ERR_OK);
    const RTS_UI32 comms[] = {1, 471, 472, 473, 960, 4096, 0x10000, 0x100000};
    const RTS_UI16 blocks[] = {21, 24, 100, 492, 512};
    for (RTS_UI16 bs : blocks) {
        for (RTS_UI32 comm : comms) {
            SCOPED_TRACE("comm " + std::to_string(comm) + ", block size " + std::to_string(bs));
            int n = 0;
            RTS_UI32 size = NetworkGetChBufferSize(comm, bs, &n);
            if ((comm + bs - 21) / (bs - 20) > 0x8000) {
                EXPECT_EQ(size, 0u) << "a ring beyond 16 bits";
                continue;
            }
            ASSERT_GT(size, 0u);
            EXPECT_EQ(size, CHANNELBUFFER_HEADER_SIZE + sizeof(BLOCKINFO) * n + comm);
            EXPECT_GE(static_cast<uint64_t>(n) * (bs - 20), comm) << "the ring holds a full-size message";
            std::vector<uint64_t> mem(size / 8 + 1);
            auto *pCh = reinterpret_cast<CHANNELBUFFER *>(mem.data());
            EXPECT_EQ(NetworkInitChannelBuffer2(pCh, nullptr, size, 7, peer(kServerTcp), CHF_SENDMODE, 0xFFFFFFFF, bs),
                      comm);
            EXPECT_EQ(pCh->wNumBlockBuffers, n);
            EXPECT_EQ(pCh->pReceiveBuffer + comm, reinterpret_cast<RTS_UI8 *>(pCh) + size);
            EXPECT_EQ(pCh->sendState.dwNextBlock, 1u);
            // The server's reservation caps the size.
            EXPECT_EQ(NetworkInitChannelBuffer2(pCh, nullptr, size, 7, peer(kServerTcp), CHF_SENDMODE, comm - 1 + 1, bs),
                      comm);
        }
    }
}

TEST_F(ChannelMgrSizing, RefusesWhatCannotHoldAChannel)
{
    ASSERT_EQ(startStack(), ERR_OK);
    std::vector<uint64_t> mem(1024);
    auto *pCh = reinterpret_cast<CHANNELBUFFER *>(mem.data());
    int n = 5;
    // Block sizes of 20 bytes or less leave no room for data.
    for (RTS_UI16 bs : {RTS_UI16{0}, RTS_UI16{12}, RTS_UI16{20}}) {
        EXPECT_EQ(NetworkGetChBufferSize(100, bs, &n), 0u);
        if (bs != 0) {
            EXPECT_EQ(NetworkInitChannelBuffer2(pCh, nullptr, 4096, 1, peer(kServerTcp), CHF_SENDMODE, 100, bs), 0u);
        }
    }
    EXPECT_EQ(NetworkInitChannelBuffer2(pCh, nullptr, 100, 1, peer(kServerTcp), CHF_SENDMODE, 100, 492), 0u)
        << "smaller than the header";
    PEERADDRESS tooLong = peer(Bytes(32, 1));
    EXPECT_EQ(NetworkInitChannelBuffer2(pCh, nullptr, 4096, 1, tooLong, CHF_SENDMODE, 100, 492), 0u);

    auto *misaligned = reinterpret_cast<CHANNELBUFFER *>(reinterpret_cast<RTS_UI8 *>(mem.data()) + 4);
    EXPECT_EQ(NetworkInitChannelBuffer2(misaligned, nullptr, 4096, 1, peer(kServerTcp), CHF_SENDMODE, 100, 492), 0u);
    bool found = false;
    for (const auto &l : log.lines())
        found |= l.cmpId == CMPID_CmpChannelMgr && l.classId == LOG_ERROR && l.infoId == 2 &&
                 l.text == "pChBuffer not aligned on a <boundary>" + std::to_string(alignof(CHANNELBUFFER)) +
                               "</boundary> boundary. Refusing to create the channel";
    EXPECT_TRUE(found);
    EXPECT_EQ(NetworkInitChannelBuffer2(pCh, nullptr, 4096, 1, peer(kServerTcp), CHF_SENDMODE, 100, 492), 100u);

    // The info copy is the header and the first ring entry.
    CHANNELBUFFER info{};
    RTS_SIZE len = sizeof info - 1;
    EXPECT_EQ(NetworkGetChannelInfo(pCh, &info, &len), ERR_PARAMETER);
    len = 4096;
    EXPECT_EQ(NetworkGetChannelInfo(pCh, &info, &len), ERR_OK);
    EXPECT_EQ(len, sizeof(CHANNELBUFFER));
    EXPECT_EQ(info.dwCommBufferSize, 100u);
}

struct TimeoutCase
{
    const char *value;
    RTS_UI32 expected;
    const char *line;
};

class ChannelMgrTimeoutSetting : public ChannelFixture, public ::testing::WithParamInterface<TimeoutCase>
{
};

TEST_P(ChannelMgrTimeoutSetting, TakesOnlyTheValidRange)
{
    ASSERT_EQ(startStack({{"ChannelTimeoutMs", GetParam().value}}), ERR_OK);
    EXPECT_EQ(ChannelMgrGetChannelTimeout(), GetParam().expected);
    EXPECT_TRUE(log.contains(GetParam().line));
    EXPECT_TRUE(log.contains("Running as network client"));
}

const TimeoutCase kTimeouts[] = {
    {"4999", 30000, "Invalid configuration of channel timeout. Using default of <timeout>30000</timeout> ms"},
    {"600001", 30000, "Invalid configuration of channel timeout. Using default of <timeout>30000</timeout> ms"},
    {"5000", 5000, "Setting custom channel timeout to <timeout>5000</timeout> ms"},
    {"600000", 600000, "Setting custom channel timeout to <timeout>600000</timeout> ms"},
};

INSTANTIATE_TEST_SUITE_P(ChannelMgr, ChannelMgrTimeoutSetting, ::testing::ValuesIn(kTimeouts),
                         [](const auto &info) { return std::string("value_") + info.param.value; });

class ChannelMgrExchange : public ChannelFixture
{
};

TEST_F(ChannelMgrExchange, MessagesArriveWholeOverALossyLink)
{
    ASSERT_EQ(startStack(), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    // Every third package lost and every fifth doubled, in both directions.
    dropToServer = [](int i) { return i % 3 == 2; };
    dropToClient = [](int i) { return i % 3 == 1; };
    dupToServer = [](int i) { return i % 5 == 4; };
    dupToClient = [](int i) { return i % 5 == 3; };
    const size_t sizes[] = {1, kBlockSize - 20, kBlockSize - 19, 5000};
    for (size_t n : sizes) {
        SCOPED_TRACE(n);
        Bytes message = pattern(n);
        ASSERT_TRUE(exchange(h, app, message));
        ASSERT_TRUE(app.errors.empty());
        EXPECT_EQ(server.messages().back(), message);
        EXPECT_EQ(app.messages.back(), message) << "echoed whole";
    }
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrExchange, OneBlockAndTwoBlocksOnTheWire)
{
    ASSERT_EQ(startStack(), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    holdToServer = true;
    Bytes one = pattern(kBlockSize - 20);
    PROTOCOL_DATA_UNIT pdu{one.data(), static_cast<RTS_UI32>(one.size())};
    ASSERT_EQ(NetClientSend(h, pdu), ERR_OK);
    pump();
    auto sent = heldContents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ctlsim::encodeBlock(true, true, 1, 1, 0, one, static_cast<RTS_UI32>(one.size()),
                                           ctlsim::crc32Of(one)));
    EXPECT_EQ(sent[0].size(), static_cast<size_t>(kBlockSize));
    EXPECT_EQ(NetClientSend(h, pdu), ERR_CHANNEL_NOT_READY) << "one message at a time";
    injectFromServer(ctlsim::encodeAck(false, 1, 1));
    // Receive mode now; the reply of two blocks comes back and is acknowledged at once.
    Bytes two = pattern(kBlockSize - 19);
    for (const auto &b : ctlsim::cutMessage(false, 1, 1, 1, two, kBlockSize))
        injectFromServer(b);
    pump();
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], two);
    sent = heldContents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ctlsim::encodeAck(true, 1, 2));

    // An empty message would never leave the sending state.
    EXPECT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{one.data(), 0}), ERR_PARAMETER);
    EXPECT_EQ(NetworkSendMessage(nullptr, pdu), ERR_PARAMETER);
    Bytes big(0x10001, 1);
    EXPECT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{big.data(), static_cast<RTS_UI32>(big.size())}),
              ERR_CHANNEL_MSG_TOO_LARGE);
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrExchange, StaleAcknowledgeLeavesAnIdleChannelInSendMode)
{
    ASSERT_EQ(startStack(), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(exchange(h, app, pattern(10)));
    // A doubled acknowledge of the request arrives after the reply.
    injectFromServer(ctlsim::encodeAck(false, 1, 1));
    ASSERT_TRUE(exchange(h, app, pattern(20)));
    EXPECT_EQ(app.messages.back(), pattern(20));
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrExchange, KeepaliveAfterOneSecondWithoutSending)
{
    tickBeforeWrap(500);
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 h = open();
    ASSERT_NE(h, 0);
    holdToServer = true;
    heldContents();
    step(999);
    EXPECT_TRUE(heldContents().empty());
    step(1);
    EXPECT_EQ(heldContents(), (std::vector<Bytes>{ctlsim::encodeKeepalive(true, 1)})) << "across the tick's wrap";
    step(999);
    EXPECT_TRUE(heldContents().empty()) << "counted from the last package sent";
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

class ChannelMgrWindow : public ChannelFixture
{
protected:
    // Sends a message of n blocks with the server end held; answers the data blocks sent.
    std::vector<RTS_UI32> blocksSent()
    {
        std::vector<RTS_UI32> out;
        for (const auto &c : heldContents())
            if (c[0] == 1)
                out.push_back(le32At(c, 4));
        return out;
    }
};

TEST_F(ChannelMgrWindow, GrowsWithoutLossAndHalvesOnLoss)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 h = open();
    ASSERT_NE(h, 0);
    holdToServer = true;
    // Five blocks: 472 bytes in the first, 480 in the others.
    Bytes message = pattern(472 + 4 * 480);
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{message.data(), static_cast<RTS_UI32>(message.size())}), ERR_OK);
    pump();
    EXPECT_EQ(blocksSent(), (std::vector<RTS_UI32>{1, 2})) << "window 2";
    injectFromServer(ctlsim::encodeAck(false, 1, 1));
    EXPECT_EQ(blocksSent(), (std::vector<RTS_UI32>{3}));
    injectFromServer(ctlsim::encodeAck(false, 1, 2));
    EXPECT_EQ(blocksSent(), (std::vector<RTS_UI32>{4}));
    injectFromServer(ctlsim::encodeAck(false, 1, 3));
    EXPECT_EQ(blocksSent(), (std::vector<RTS_UI32>{5}));
    EXPECT_EQ(channelInfo().wCWnd, 2) << "five blocks sent: not yet 3 x window";
    injectFromServer(ctlsim::encodeAck(false, 1, 5));

    // The reply, then a long message: the window grows by one after 3 x window blocks.
    Bytes reply = pattern(1);
    injectFromServer(ctlsim::cutMessage(false, 1, 1, 5, reply, kBlockSize)[0]);
    Bytes longer = pattern(472 + 40 * 480);
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{longer.data(), static_cast<RTS_UI32>(longer.size())}), ERR_OK);
    RTS_UI32 next = 6;
    RTS_UI16 maxWindow = 0;
    std::vector<RTS_UI16> windows;
    for (int i = 0; i < 41 && next <= 46; ++i) {
        auto sent = blocksSent();
        if (sent.empty())
            break;
        next = sent.back() + 1;
        windows.push_back(channelInfo().wCWnd);
        maxWindow = std::max(maxWindow, windows.back());
        injectFromServer(ctlsim::encodeAck(false, 1, sent.back()));
    }
    ASSERT_GE(windows.size(), 3u);
    EXPECT_GT(maxWindow, 2) << "grew";
    EXPECT_LE(maxWindow, 15);
    for (size_t i = 1; i < windows.size(); ++i)
        EXPECT_LE(windows[i], windows[i - 1] + 1) << "one block at a time";

    // A loss halves it: nothing acknowledged, the oldest block goes again after the RTO.
    Bytes third = pattern(472 + 40 * 480);
    injectFromServer(ctlsim::cutMessage(false, 1, 2, 46, reply, kBlockSize)[0]);
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{third.data(), static_cast<RTS_UI32>(third.size())}), ERR_OK);
    auto burst = blocksSent();
    RTS_UI16 before = channelInfo().wCWnd;
    ASSERT_EQ(burst.size(), before);
    clock.advanceMs(channelInfo().dwRTO + 1);
    commCycle();
    pump();
    EXPECT_EQ(blocksSent(), (std::vector<RTS_UI32>{burst.front()})) << "only the oldest again";
    EXPECT_EQ(channelInfo().wCWnd, (before + 1) / 2);
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

// An acknowledge that opens the window while another thread's pump is about to let the channel
// go finds the pump busy and leaves the sending to it: that pump must send, not the next cycle.
TEST_F(ChannelMgrWindow, AcknowledgeDuringAnotherPumpIsNotLost)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 h = open();
    ASSERT_NE(h, 0);
    holdToServer = true;
    Bytes message = pattern(472 + 4 * 480);
    static decltype(this) s_self;
    static int s_calls;
    s_self = this;
    s_calls = 0;
    // The first pump, done with a full window, is the other thread: the acknowledge arrives then.
    g_chmPumpDoneSeam = [](CHANNELBUFFER *) {
        if (++s_calls != 1)
            return;
        s_self->injectFromServer(ctlsim::encodeAck(false, 1, 1));
    };
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{message.data(), static_cast<RTS_UI32>(message.size())}), ERR_OK);
    g_chmPumpDoneSeam = nullptr;
    EXPECT_EQ(blocksSent(), (std::vector<RTS_UI32>{1, 2, 3})) << "block 3 went out without a cycle";
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrWindow, RepeatedLossesAtOneSizeFreezeItForAMinute)
{
    // The minute of silence must not end the channel.
    ASSERT_EQ(startStack({{"ChannelTimeoutMs", "600000"}}), ERR_OK);
    RTS_UI16 h = open();
    ASSERT_NE(h, 0);
    holdToServer = true;
    Bytes message = pattern(472 + 135 * 480);
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{message.data(), static_cast<RTS_UI32>(message.size())}), ERR_OK);
    RTS_UI32 highest = 0;
    auto drain = [&] {
        auto sent = blocksSent();
        for (RTS_UI32 b : sent)
            highest = std::max(highest, b);
        return !sent.empty();
    };
    auto drainAndAck = [&] {
        if (drain())
            injectFromServer(ctlsim::encodeAck(false, 1, highest));
    };
    // Grow from 2 to 3, send a window's worth, lose the oldest block: three times in a row.
    auto growThenLose = [&] {
        for (int i = 0; i < 100 && channelInfo().wCWnd < 3; ++i)
            drainAndAck();
        for (int i = 0; i < 100 && channelInfo().wCWndCheckCount < 3; ++i)
            drainAndAck();
        drain();
        clock.advanceMs(channelInfo().dwRTO + 1);
        commCycle();
        drainAndAck();
    };
    growThenLose();
    growThenLose();
    EXPECT_EQ(channelInfo().wGoodCWndCount, 2);
    growThenLose();
    CHANNELBUFFER info = channelInfo();
    EXPECT_EQ(info.wGoodCWndCount, 0xFFFF) << "frozen";
    EXPECT_EQ(info.wCWnd, 2);
    for (int i = 0; i < 10; ++i)
        drainAndAck();
    EXPECT_EQ(channelInfo().wCWnd, 2) << "no growth while frozen";
    drain();
    clock.advanceMs(60001);
    commCycle();
    drainAndAck();
    EXPECT_NE(channelInfo().wGoodCWndCount, 0xFFFF) << "released after 60 s";
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

class ChannelMgrReceive : public ChannelFixture
{
protected:
    // Opens, sends a one-block request that the server acknowledges; the channel then waits.
    RTS_UI16 openWaiting(AppRecorder &app)
    {
        RTS_UI16 h = open();
        EXPECT_NE(h, 0);
        EXPECT_EQ(NetClientRegisterAppInterface(h, &app.itf), ERR_OK);
        holdToServer = true;
        m_request = pattern(3);
        EXPECT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{m_request.data(), 3}), ERR_OK);
        pump();
        injectFromServer(ctlsim::encodeAck(false, 1, 1));
        heldContents();
        return h;
    }
    std::vector<Bytes> acks()
    {
        std::vector<Bytes> out;
        for (const auto &c : heldContents())
            if (c[0] == 2)
                out.push_back(c);
        return out;
    }
    Bytes m_request;
};

TEST_F(ChannelMgrReceive, OutOfOrderBlocksMergeAndOneAckGoesOutAtOnce)
{
    ASSERT_EQ(startStack({{"PackageLogFilter", "0x1C3"}}), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openWaiting(app);
    Bytes reply = pattern(472 + 2 * 480 + 100);
    auto blocks = ctlsim::cutMessage(false, 1, 1, 1, reply, kBlockSize);
    ASSERT_EQ(blocks.size(), 4u);
    injectFromServer(blocks[0]);
    EXPECT_TRUE(acks().empty()) << "a single block waits";
    clock.advanceMs(199);
    step(0);
    EXPECT_TRUE(acks().empty()) << "not before 200 ms";
    step(1);
    EXPECT_EQ(acks(), (std::vector<Bytes>{ctlsim::encodeAck(true, 1, 1)}));
    injectFromServer(blocks[2]);
    injectFromServer(blocks[3]);
    EXPECT_TRUE(acks().empty());
    EXPECT_TRUE(app.messages.empty());
    injectFromServer(blocks[1]);
    EXPECT_EQ(acks(), (std::vector<Bytes>{ctlsim::encodeAck(true, 1, 4)})) << "merged, acknowledged at once";
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], reply);
    EXPECT_TRUE(log.contains("# Compress block: Block nr <block>3</block>"));
    EXPECT_TRUE(log.contains("# Store block OutOfOrder: Block <block>3</block>"));
    // A duplicate is acknowledged again.
    injectFromServer(blocks[1]);
    EXPECT_EQ(acks(), (std::vector<Bytes>{ctlsim::encodeAck(true, 1, 4)}));
    EXPECT_TRUE(log.contains("Received duplicate of block <block>2</block>, last ack=<lastack>1</lastack>"));
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrReceive, PeerInputOutsideTheBufferIsDropped)
{
    ASSERT_EQ(startStack(), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openWaiting(app);
    CHANNELBUFFER info = channelInfo();
    Bytes data(100, 0xAB);
    struct Case
    {
        const char *name;
        Bytes content;
        const char *line;
    };
    Bytes wrongSize = ctlsim::encodeBlock(false, true, 1, 1, 1, Bytes(50, 1), 1000, 0);
    Bytes tooLong = ctlsim::encodeBlock(false, true, 1, 1, 1, data, 0x10001, 0);
    Bytes noFirst = ctlsim::encodeBlock(false, false, 1, 1, 1, data);
    Bytes farAhead = ctlsim::encodeBlock(false, false, 1, 1 + info.wNumBlockBuffers, 1, Bytes(480, 2));
    Bytes beyondBuffer = ctlsim::encodeBlock(false, false, 1, 200, 1, Bytes(480, 2));
    const Case cases[] = {
        {"short first block", Bytes(wrongSize.begin(), wrongSize.begin() + 16),
         "Invalid package size <size>16</size> for the first package"},
        {"wrong size", wrongSize, "Block <block>1</block> has wrong size <size>70</size>"},
        {"length above the buffer", tooLong, "Message size <size>65537</size> exceeds communication buffer"},
        {"no first block", noFirst, "Expected flag PTF_FIRSTPACKAGE not set for block nr <block>1</block>"},
        {"beyond the window", farAhead, "Sender exceeded window of"},
        {"short data block", Bytes(noFirst.begin(), noFirst.begin() + 11), nullptr},
        {"unknown type", Bytes{9, 0, 1, 0}, "L4Base-HandleL4Data: Unexpected package type <type>9</type>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        injectFromServer(c.content);
        if (c.line != nullptr) {
            EXPECT_TRUE(log.contains(c.line));
        }
        CHANNELBUFFER now = channelInfo();
        EXPECT_EQ(now.recState.dwLastBlock, 0u);
        EXPECT_EQ(now.recState.dwNextByte, 0u);
    }
    (void)beyondBuffer;
    // Meta packages with a bad checksum or too short are malformed.
    Bytes notice = ctlsim::encodeClose(0x84, 1, 5);
    notice[4] ^= 1;
    RTS_UI8 *p = notice.data();
    PEERADDRESS from = peer(kServerTcp);
    EXPECT_EQ(ChannelMgrHandleData(nullptr, nullptr, PID_LAYER4, 0, from, from,
                                   PROTOCOL_DATA_UNIT{p, static_cast<RTS_UI32>(notice.size())}, 0),
              ERR_ROUTER_MALFORMED);
    EXPECT_EQ(ChannelMgrHandleData(nullptr, nullptr, PID_LAYER4, 0, from, from, PROTOCOL_DATA_UNIT{p, 7}, 0),
              ERR_ROUTER_MALFORMED);
    EXPECT_EQ(ChannelMgrHandleData(nullptr, nullptr, PID_LAYER4, 0, from, from, PROTOCOL_DATA_UNIT{p, 1}, 0),
              ERR_ROUTER_MALFORMED);
    EXPECT_TRUE(app.errors.empty());
    // The channel still works.
    Bytes reply = pattern(5);
    injectFromServer(ctlsim::cutMessage(false, 1, 1, 1, reply, kBlockSize)[0]);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], reply);
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

class ChannelMgrFailure : public ChannelFixture
{
};

TEST_F(ChannelMgrFailure, SilenceChecksumAndServerClose)
{
    tickBeforeWrap();
    ASSERT_EQ(startStack(), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    // Keepalives keep both ends alive; silence from the server fails the channel once.
    for (int i = 0; i < 40; ++i)
        step(1000);
    EXPECT_TRUE(app.errors.empty()) << "keepalives both ways, across the tick's wrap";
    holdToServer = true;
    log.clear();
    for (int i = 0; i < 32; ++i) {
        clock.advanceMs(1000);
        commCycle();
        pump();
    }
    EXPECT_EQ(app.errors, (std::vector<int>{ERR_CHANNEL_TIMEOUT}));
    EXPECT_EQ(log.count("Channel timeout ("), 1u);
    EXPECT_EQ(log.count("Closing connection to <address>c0a8:010a:2ddc</address>"), 0u);
    EXPECT_EQ(log.count("Closing connection to <address>c0a8:0114:2ddc</address>"), 1u);
    bool closeSent = false;
    for (const auto &c : heldContents())
        closeSent |= c == ctlsim::encodeClose(0xC4, 1, ERR_CHANNEL_TIMEOUT);
    EXPECT_TRUE(closeSent);
    Bytes m = pattern(4);
    EXPECT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{m.data(), 4}), ERR_FAILED) << "closing";
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);

    // A wrong message checksum fails the channel with 420.
    holdToServer = false;
    AppRecorder second;
    RTS_UI16 h2 = openRegistered(second);
    ASSERT_NE(h2, 0);
    server.script().corruptNextReplyChecksum = true;
    ASSERT_TRUE(exchange(h2, second, pattern(10)));
    EXPECT_EQ(second.errors, (std::vector<int>{ERR_CHANNEL_CHECKSUM}));
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(NetClientCloseChannel(h2), ERR_OK);

    // The server's close notice is echoed and reported.
    AppRecorder third;
    RTS_UI16 h3 = openRegistered(third);
    ASSERT_NE(h3, 0);
    holdToServer = true;
    for (const auto &p : server.close(3, 0x1234))
        toClient(ctlsim::encodePackage(p));
    pump();
    EXPECT_EQ(third.errors, (std::vector<int>{0x1234}));
    EXPECT_EQ(heldContents(), (std::vector<Bytes>{ctlsim::encodeClose(0xC4, 3, 0x1234)}));
    EXPECT_EQ(NetClientCloseChannel(h3), ERR_OK);
}

class ChannelMgrRto : public ChannelFixture
{
};

TEST_F(ChannelMgrRto, StaysWithinBoundsUnderDelayAndLoss)
{
    ASSERT_EQ(startStack({{"RtoPrintInterval", "1"}}), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    dropToServer = [](int i) { return i % 4 == 3; };
    Bytes big = pattern(3000);
    for (RTS_UI32 delay : {0u, 0u, 0u, 5000u, 5000u, 5000u, 0u, 0u}) {
        delayToClientMs = delay;
        ASSERT_TRUE(exchange(h, app, big, 3000, 50));
        CHANNELBUFFER info = channelInfo();
        EXPECT_GE(info.dwRTO, 400u);
        EXPECT_LE(info.dwRTO, 4000u);
    }
    EXPECT_TRUE(log.contains("# Received ACK for block"));
    EXPECT_EQ(app.messages.back(), big);
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrRto, ConfiguredWindowAndTimeoutStayFixed)
{
    ASSERT_EQ(startStack({{"WindowSize", "4"}, {"RetransmissionTimeout", "700"}, {"RtoPrintInterval", "0"}}),
              ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    dropToServer = [](int i) { return i % 4 == 3; };
    Bytes big = pattern(6000);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(exchange(h, app, big, 3000, 50));
        CHANNELBUFFER info = channelInfo();
        EXPECT_EQ(info.wCWnd, 4);
        EXPECT_EQ(info.dwRTO, 700u);
    }
    EXPECT_EQ(app.messages.back(), big);
    EXPECT_FALSE(log.contains("# Received ACK for block")) << "interval 0 writes no trace";
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelMgrRto, ZeroPrintIntervalWithAdaptationWritesNoTrace)
{
    ASSERT_EQ(startStack({{"RtoPrintInterval", "0"}}), ERR_OK);
    AppRecorder app;
    RTS_UI16 h = openRegistered(app);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(exchange(h, app, pattern(3000)));
    EXPECT_FALSE(log.contains("# Received ACK for block"));
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

class ChannelMgrLifecycle : public ChannelFixture
{
};

TEST_F(ChannelMgrLifecycle, StartsAndStopsTwice)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(startStack(), ERR_OK);
        AppRecorder app;
        RTS_UI16 h = openRegistered(app);
        ASSERT_NE(h, 0);
        ASSERT_TRUE(exchange(h, app, pattern(700)));
        // The second channel is left open: the client closes it on the way down.
        ASSERT_NE(open(), 0);
        tcp.unregister();
        stopCm();
        EXPECT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{nullptr, 0}), ERR_NOTINITIALIZED);
        server = ctlsim::Layer4Server();
    }
    EXPECT_EQ(log.count("Pool leak"), 0u);
}

} // namespace
