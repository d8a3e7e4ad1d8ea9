// The channel client's open handshake, handles, references and closing, against the
// simulator's layer-4 server end or responses typed by hand, with the clock in the test's hand.
#include "ChannelClientInternal.h"
#include "ChannelFixture.h"
#include "Fixture.h"

#include <string>
#include <vector>

using namespace rtstest;

namespace {

class ChannelClientOpen : public ChannelFixture
{
protected:
    // Starts an open with the server end held; answers the request id.
    RTS_UI32 startOpen(RTS_UI32 size = 0x1000)
    {
        RTS_UI32 id = 0;
        holdToServer = true;
        EXPECT_EQ(NetClientOpenChannel(peer(kServerTcp), size, &id), ERR_PENDING);
        return id;
    }
    int poll(RTS_UI32 id)
    {
        pump();
        return NetClientOpenChannelResult(id, &handle, &reserved, &bigEndian);
    }
    // Opens with a response typed by hand; the handle, 0 on failure.
    RTS_UI16 openByHand(RTS_UI16 channelId)
    {
        RTS_UI32 id = startOpen();
        injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, channelId, 0x1000, false, 8));
        RTS_UI16 h = poll(id) == ERR_OK ? handle : 0;
        heldContents();
        return h;
    }
    RTS_UI16 handle = 0;
    RTS_UI32 reserved = 0;
    RTS_BOOL bigEndian = 7;
};

TEST_F(ChannelClientOpen, RequestMatchesItsFixtureAndIsRepeatedTwice)
{
    tickBeforeWrap(4000);
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI32 start = now();
    RTS_UI32 id = startOpen();
    EXPECT_EQ(now() - start, 100u) << "the wait before the first send";
    auto sent = heldContents();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(le32At(sent[0], 8), id);
    Bytes asFixture = sent[0];
    asFixture[8] = 1;
    asFixture[9] = asFixture[10] = asFixture[11] = 0;
    ctlsim::sealMeta(asFixture);
    EXPECT_EQ(asFixture, fixture("l4_open_request.hex"));

    // Polled every 50 ms: repeats at 3000 and 6000 ms, then 418.
    std::vector<RTS_UI32> repeats;
    int r = ERR_PENDING;
    RTS_UI32 first = now();
    while (r == ERR_PENDING && now() - first < 20000) {
        clock.advanceMs(50);
        r = poll(id);
        for (const auto &c : heldContents()) {
            EXPECT_EQ(c, sent[0]) << "the same request again";
            repeats.push_back(now() - first);
        }
    }
    EXPECT_EQ(repeats, (std::vector<RTS_UI32>{3000, 6000}));
    EXPECT_EQ(r, ERR_CHANNEL_TIMEOUT);
    EXPECT_EQ(now() - first, 9000u);
    EXPECT_EQ(NetClientOpenChannelResult(id, &handle, &reserved, &bigEndian), ERR_PARAMETER) << "collected";
    EXPECT_EQ(handle, 0) << "outputs only on success";
}

struct ResponseCase
{
    const char *name;
    RTS_UI16 version;
    RTS_UI16 result;
    bool bigEndian;
    int expected;
};

class ChannelClientResponse : public ChannelClientOpen, public ::testing::WithParamInterface<ResponseCase>
{
};

TEST_P(ChannelClientResponse, SettlesTheRequest)
{
    ASSERT_EQ(startStack(), ERR_OK);
    const ResponseCase &c = GetParam();
    RTS_UI32 id = startOpen();
    heldContents();
    // A 20-byte response of another version is not one.
    Bytes odd = ctlsim::encodeOpenResponse(0x0100, id, 0, 1, 0x1000, false, 2);
    odd[2] = 0x01;
    odd[3] = 0x01;
    ctlsim::sealMeta(odd);
    injectFromServer(odd);
    EXPECT_EQ(poll(id), ERR_PENDING);
    injectFromServer(ctlsim::encodeOpenResponse(c.version, id, c.result, 1, 0x800, c.bigEndian, 8));
    EXPECT_EQ(poll(id), c.expected);
    if (c.expected == ERR_OK) {
        EXPECT_EQ(handle, 1);
        EXPECT_EQ(reserved, 0x800u);
        EXPECT_EQ(bigEndian, c.bigEndian ? 1 : 0);
        EXPECT_EQ(channelInfo().dwCommBufferSize, 0x800u);
        EXPECT_EQ(NetClientCloseChannel(handle), ERR_OK);
        EXPECT_EQ(heldContents(), (std::vector<Bytes>{ctlsim::encodeClose(0xC4, 1, 0)}));
    } else {
        EXPECT_EQ(handle, 0);
        EXPECT_TRUE(heldContents().empty()) << "nothing sent back on a refusal";
    }
}

const ResponseCase kResponses[] = {
    {"opened_little_endian_0100", 0x0100, 0, false, ERR_OK},
    {"opened_big_endian", 0x0101, 0, true, ERR_OK},
    {"opened_little_endian", 0x0101, 0, false, ERR_OK},
    {"refused_1", 0x0101, 1, false, ERR_CHANNEL_REFUSED},
    {"refused_2", 0x0101, 2, false, ERR_CHANNEL_REFUSED_2},
    {"failed_7", 0x0101, 7, false, ERR_FAILED},
};

INSTANTIATE_TEST_SUITE_P(ChannelClient, ChannelClientResponse, ::testing::ValuesIn(kResponses),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChannelClientOpen, LargerReservationIsRefusedWithACloseRequest)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI32 id = startOpen(0x1000);
    heldContents();
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 9, 0x1001, false, 8));
    EXPECT_EQ(poll(id), ERR_CHANNEL_BUFFER_SIZE);
    EXPECT_EQ(heldContents(), (std::vector<Bytes>{ctlsim::encodeClose(0xC4, 9, 1)}));
    EXPECT_TRUE(log.contains("Response to open channel request: Reserved commbuffer is greater then requested "
                             "(<request>4096</request>, <assigned>4097</assigned>)"));
}

TEST_F(ChannelClientOpen, OnlyTheNodeAskedMayAnswer)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI32 id = startOpen();
    heldContents();
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 1, 0x1000, false, 8), kOtherTcp);
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 1, 0x1000, false, 8), {0xC0, 0xA8});
    EXPECT_EQ(poll(id), ERR_PENDING);
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 1, 0x1000, false, 8));
    EXPECT_EQ(poll(id), ERR_OK);
    EXPECT_EQ(NetClientCloseChannel(handle), ERR_OK);
}

TEST_F(ChannelClientOpen, ChannelIdInUseIsClosedAndAskedForAgain)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 firstHandle = openByHand(1);
    ASSERT_EQ(firstHandle, 1);

    RTS_UI32 id = startOpen();
    heldContents();
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 1, 0x1000, false, 8));
    auto sent = heldContents();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], ctlsim::encodeClose(0xC4, 1, 1));
    ASSERT_EQ(sent[1][0], 0xC3);
    RTS_UI32 newId = le32At(sent[1], 8);
    EXPECT_NE(newId, id);
    // An answer to the old id is stale now.
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 2, 0x1000, false, 8));
    EXPECT_EQ(poll(id), ERR_PENDING);
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, newId, 0, 2, 0x1000, false, 8));
    EXPECT_EQ(poll(id), ERR_OK) << "polled under the id given to the caller";
    EXPECT_EQ(handle, 2);
    EXPECT_EQ(NetClientCloseChannel(handle), ERR_OK);
    EXPECT_EQ(NetClientCloseChannel(firstHandle), ERR_OK);
}

TEST_F(ChannelClientOpen, WithEveryHandleInUseTheOpenFailsWithACloseRequest)
{
    ASSERT_EQ(startStack(), ERR_OK);
    ASSERT_EQ(openByHand(1), 1);
    // Records holding every other handle; closing, so nobody walks into them.
    std::vector<CHANNELBUFFERSTATUS> fakes(65534);
    CHANNELBUFFER dummy{};
    ChannelClientLock();
    for (auto &f : fakes) {
        f.pChBuffer = &dummy;
        f.bClosing = 1;
        f.wReferences = 1;
        CcAppend(&g_ccl.pChannelBufferList, &f.link);
        ASSERT_EQ(CcCreateChannelHandle(&f), ERR_OK);
    }
    ChannelClientUnlock();
    EXPECT_EQ(fakes.back().wChannelHandle, 65535);

    RTS_UI32 id = startOpen();
    heldContents();
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 2, 0x1000, false, 8));
    EXPECT_EQ(poll(id), ERR_FAILED);
    EXPECT_EQ(heldContents(), (std::vector<Bytes>{ctlsim::encodeClose(0xC4, 2, 1)}));

    ChannelClientLock();
    for (auto &f : fakes)
        EXPECT_EQ(CcUnlinkChannel(&f), 0);
    ChannelClientUnlock();
    EXPECT_EQ(NetClientCloseChannel(1), ERR_OK);
}

class ChannelClientHandles : public ChannelFixture
{
};

TEST_F(ChannelClientHandles, CountUpSkipUsedOnesWrapAndAreNeverZero)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 a = open(0x400);
    RTS_UI16 b = open(0x400);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    ChannelClientLock();
    g_ccl.wLastChannelHandle = 65534;
    ChannelClientUnlock();
    EXPECT_EQ(open(0x400), 65535);
    EXPECT_EQ(open(0x400), 3) << "past 0, 1 and 2";
    EXPECT_EQ(NetClientCloseChannel(a), ERR_OK);
    ChannelClientLock();
    g_ccl.wLastChannelHandle = 0;
    ChannelClientUnlock();
    EXPECT_EQ(open(0x400), 1) << "free again";

    // A closed handle is unknown.
    Bytes m = {1};
    EXPECT_EQ(NetClientSend(a, PROTOCOL_DATA_UNIT{m.data(), 1}), ERR_OK) << "handle 1 is the new channel";
    EXPECT_EQ(NetClientCloseChannel(b), ERR_OK);
    EXPECT_EQ(NetClientSend(b, PROTOCOL_DATA_UNIT{m.data(), 1}), ERR_FAILED);
    EXPECT_EQ(NetClientCloseChannel(b), ERR_FAILED);
    RTS_UI16 status = 0;
    RTS_UI8 scaling = 0;
    RTS_I32 items = 0, total = 0;
    EXPECT_EQ(NetClientGetStatus(b, &status, &scaling, &items, &total), ERR_CHANNEL_UNKNOWN_HANDLE);
    AppRecorder app;
    EXPECT_EQ(NetClientRegisterAppInterface(b, &app.itf), ERR_PARAMETER);
    EXPECT_EQ(NetClientRegisterAppInterface(1, nullptr), ERR_PARAMETER);
    EXPECT_EQ(NetClientUnregisterAppInterface(1, nullptr), ERR_PARAMETER);
    EXPECT_EQ(NetClientOpenChannelResult(0x12345678, nullptr, nullptr, nullptr), ERR_PARAMETER) << "never issued";
}

TEST_F(ChannelClientHandles, StatusFollowsTheExchange)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 h = open();
    ASSERT_NE(h, 0);
    RTS_UI16 status = 0;
    RTS_UI8 scaling = 9;
    RTS_I32 items = 0, total = 0;
    EXPECT_EQ(NetClientGetStatus(h, &status, &scaling, &items, &total), ERR_OK);
    EXPECT_EQ(status, NETWORK_STATUS_READY);
    EXPECT_EQ(scaling, 0);
    EXPECT_EQ(total, -1);
    holdToServer = true;
    Bytes m(2000, 5);
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{m.data(), 2000}), ERR_OK);
    EXPECT_EQ(NetClientGetStatus(h, &status, &scaling, &items, &total), ERR_OK);
    EXPECT_EQ(status, NETWORK_STATUS_SENDING);
    EXPECT_EQ(items, 472 + 480);
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

class ChannelClientLife : public ChannelFixture
{
};

TEST_F(ChannelClientLife, UncollectedRequestIsFreedAndItsChannelClosed)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI32 id = 0;
    holdToServer = true;
    ASSERT_EQ(NetClientOpenChannel(peer(kServerTcp), 0x1000, &id), ERR_PENDING);
    heldContents();
    injectFromServer(ctlsim::encodeOpenResponse(0x0101, id, 0, 4, 0x1000, false, 8));
    // The server keeps the channel alive: only the uncollected request ends it.
    for (int i = 0; i < 3; ++i) {
        step(10000);
        injectFromServer(ctlsim::encodeKeepalive(false, 4));
    }
    for (const auto &c : heldContents())
        EXPECT_EQ(c, ctlsim::encodeKeepalive(true, 4)) << "keepalives only";
    step(1);
    bool closed = false;
    for (const auto &c : heldContents())
        closed |= c == ctlsim::encodeClose(0xC4, 4, 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(NetClientOpenChannelResult(id, nullptr, nullptr, nullptr), ERR_PARAMETER);
    ChannelClientLock();
    EXPECT_EQ(g_ccl.pChannelBufferList, nullptr);
    EXPECT_EQ(g_ccl.pRequestList, nullptr);
    ChannelClientUnlock();
}

TEST_F(ChannelClientLife, ReplyWithoutInterfaceIsLostAndTheChannelSendsAgain)
{
    ASSERT_EQ(startStack(), ERR_OK);
    RTS_UI16 h = open();
    ASSERT_NE(h, 0);
    AppRecorder app;
    Bytes m = {1, 2, 3};
    ASSERT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{m.data(), 3}), ERR_OK);
    pump();
    EXPECT_EQ(server.messages().size(), 1u);
    ASSERT_EQ(NetClientRegisterAppInterface(h, &app.itf), ERR_OK);
    EXPECT_TRUE(exchange(h, app, {4, 5}));
    EXPECT_EQ(app.messages, (std::vector<Bytes>{{4, 5}}));
    EXPECT_EQ(app.handles, (std::vector<RTS_UI16>{h}));
    EXPECT_EQ(NetClientUnregisterAppInterface(h, &app.itf), ERR_OK);
    Bytes again = {6};
    EXPECT_EQ(NetClientSend(h, PROTOCOL_DATA_UNIT{again.data(), 1}), ERR_OK);
    pump();
    EXPECT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(NetClientCloseChannel(h), ERR_OK);
}

TEST_F(ChannelClientLife, NothingWorksBeforeTheStart)
{
    RTS_UI32 id = 0;
    Bytes a = kServerTcp;
    PEERADDRESS p{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(a.data())};
    EXPECT_EQ(NetClientOpenChannel(p, 0x1000, &id), ERR_NOTINITIALIZED);
    EXPECT_EQ(NetClientOpenChannelResult(1, nullptr, nullptr, nullptr), ERR_NOTINITIALIZED);
    CHANNELBUFFER *pCh = nullptr;
    EXPECT_EQ(NetClientGetChannel(p, 1, &pCh), ERR_NOTINITIALIZED);
    ASSERT_EQ(startStack(), ERR_OK);
    p.nLength = 0;
    EXPECT_EQ(NetClientOpenChannel(p, 0x1000, &id), ERR_PARAMETER);
    p.nLength = 16;
    EXPECT_EQ(NetClientOpenChannel(p, 0x1000, &id), ERR_PARAMETER);
}

} // namespace
