// The serial line's extensions against a peer played by the test on the far end of a
// pseudo-terminal: address frames and their collisions, the half-duplex handshake in both
// roles with every telegram against its golden, and the time-outs on the test's clock.
#include "BlkDrvComFixture.h"

#include <cstring>

using namespace rtstest;

namespace {

// The keys go into the CmpBlkDrvCom section of the INI file. Local address 5 returns in the
// expected frames as 5 and its complement 0xFA.
const Keys kAutoAddressing = {{"Com.0.Port", "1"}, {"Com.0.LocalAddress", "5"}, {"Com.0.EnableAutoAddressing", "1"}};
const Keys kHalfDuplex = {{"Com.0.Port", "1"}, {"Com.0.LocalAddress", "5"}, {"Com.0.HalfDuplexAutoNegotiate", "1"}};

// The helpers play the peer by hand. Both negotiations end in CPOP_HDX_RECEIVE, with the token at
// the peer, so a test can go on from a known state.
class ComExt : public BlkDrvComFixture
{
protected:
    // Runs passes ms apart and collects what the driver writes.
    Bytes drain(int n = 3, uint64_t ms = 5)
    {
        // The clock moves before each pass and the far end is read after it, so the default call
        // covers 15 ms. That gives a reply several passes to come out without reaching the
        // protocol's longer time-outs.
        Bytes out;
        for (int i = 0; i < n; ++i) {
            cycles(1, ms);
            Bytes part = ptys[0].read();
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // One pass when ms have passed since the port's last protocol action; answers what it wrote.
    Bytes passAt(RTS_UI32 ms)
    {
        // The time counts from ulLastAction, not from now, so passes already run do not shift the
        // limit under test. The clock must not be past the target yet: the subtraction is unsigned
        // and would wrap into a huge advance.
        RTS_UI32 target = port().ulLastAction + ms;
        clock.advanceMs(target - SysTimeGetMs());
        return drain(1, 0);
    }

    Bytes initToken(RTS_UI8 seed)
    {
        // An init token has 30 bytes: 20 zeros, eight bytes that vary with the seed, and two 0xFF.
        // Seed 3 gives 23 to 30 in the middle; seed 9 gives 29 to 36, which includes 0x23, so that
        // token also goes through the byte stuffing.
        Bytes t(30, 0);
        for (int i = 20; i < 28; ++i)
            t[i] = static_cast<RTS_UI8>(seed + i);
        t[28] = t[29] = 0xFF;
        return t;
    }

    // The driver as responder: the peer's init request and address request (token id, address 9).
    void negotiateAsResponder(RTS_UI16 id)
    {
        Bytes token = initToken(3);
        // A responder sends the token back unchanged, so the same bytes serve for the request and
        // the expected answer.
        ptys[0].write(telegram(HDX_INIT_REQUEST, token));
        EXPECT_EQ(drain(), telegram(HDX_INIT_ANSWER, token));
        EXPECT_EQ(port().pendingOp, CPOP_HDX_WAIT_ADDR_REQ);
        // The id travels low byte first, with the sender's address after it: 0x1234 from address 9
        // is 0x34, 0x12, 9. The driver answers with the same id and its own address 5.
        Bytes request = tokenData(id);
        request.push_back(9);
        ptys[0].write(telegram(HDX_ADDR_REQUEST, request));
        Bytes answer = tokenData(id);
        answer.push_back(5);
        EXPECT_EQ(drain(), telegram(HDX_ADDR_ANSWER, answer));
        EXPECT_EQ(port().ucHdxRole, COM_ROLE_RESPONDER);
        EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
        EXPECT_EQ(port().ucPeerAddr, 9);
    }

    // The driver as initiator: its init request answered, its address request answered.
    RTS_UI16 negotiateAsInitiator()
    {
        cycles(1, 0);
        EXPECT_EQ(port().pendingOp, CPOP_HDX_INIT);
        // 1509 ms is one more than the longest pause, 1508 ms for token id 65535, so the request
        // falls due whatever id the driver holds. The comparison below also demands that exactly
        // one request comes out.
        Bytes out = drain(2, 1509);
        // The driver makes this token itself, so the test takes it from the port and checks only
        // its fixed parts, the zeros and the closing 0xFF bytes.
        Bytes token(port().szInitToken, port().szInitToken + 30);
        EXPECT_EQ(out, telegram(HDX_INIT_REQUEST, token));
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(token[i], 0) << i;
        EXPECT_EQ(token[28], 0xFF);
        EXPECT_EQ(token[29], 0xFF);
        ptys[0].write(telegram(HDX_INIT_ANSWER, token));
        out = drain();
        // The id is the driver's own, so it is read from the port before the expected address
        // request can be built. It is returned because later token telegrams must carry it.
        RTS_UI16 id = port().usHdxTokenId;
        Bytes request = tokenData(id);
        request.push_back(5);
        EXPECT_EQ(out, telegram(HDX_ADDR_REQUEST, request));
        EXPECT_EQ(port().pendingOp, CPOP_HDX_WAIT_ADDR_ANSW);
        Bytes answer = tokenData(id);
        answer.push_back(9);
        ptys[0].write(telegram(HDX_ADDR_ANSWER, answer));
        // The address answer completes the negotiation, and the initiator passes the first token
        // without being asked.
        EXPECT_EQ(drain(), telegram(HDX_TOKEN_INITIATOR, tokenData(id)));
        EXPECT_EQ(port().ucHdxRole, COM_ROLE_INITIATOR);
        EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
        return id;
    }
};

TEST_F(ComExt, AddressRequestsAndAnswers)
{
    ASSERT_EQ(startDriver(kAutoAddressing), ERR_OK);
    ASSERT_EQ(port().ui32ProtocolExtensionType, (RTS_UI32)COM_EXT_AUTOADDR);
    // Every 5000 ms the node announces its address.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(passAt(5000).empty());
        // The limit is strict: nothing at 5000 ms, due at 5001 ms. The frame is expected from the
        // pass after this one, so output in this pass would leave the next read empty and fail the
        // test.
        passAt(5001);
        EXPECT_EQ(drain(1, 0), addressFrame({5, 0xFA}));
    }

    struct Row
    {
        const char *name;
        RTS_UI8 local;
        Bytes frame;
        Bytes answer;  // what the node sends back, empty for nothing
        RTS_UI8 localAfter;
        RTS_UI8 peerAfter;
        bool reregisters;
    };
    // Each address is sent with its complement to 255, such as 7 with 0xF8. Two bytes are a
    // request; four are an answer that names the receiver's address, then the sender's. So {12, 9,
    // 0xF3, 0xF6} moves the node from 5 to 12 and records peer 9, while a peer claiming the node's
    // own 254 is handed 0.
    const Row rows[] = {
        {"peer_takes_own_address", 254, {254, 0x01}, {0, 254, 0xFF, 0x01}, 254, 0, false},
        {"peer_with_other_address", 5, {7, 0xF8}, {7, 5, 0xF8, 0xFA}, 5, 7, false},
        {"answer_with_current_address", 5, {5, 9, 0xFA, 0xF6}, {}, 5, 9, false},
        {"answer_with_new_address", 5, {12, 9, 0xF3, 0xF6}, {}, 12, 9, true},
        {"wrong_complement", 5, {12, 9, 0xF3, 0x09}, {}, 5, 0, false},
        {"three_bytes", 5, {12, 0xF3, 0}, {}, 5, 0, false},
        // 255 is no node address: a frame naming it is ignored, whichever slot it is in.
        {"answer_hands_out_255", 5, {0xFF, 9, 0x00, 0xF6}, {}, 5, 0, false},
        {"answer_from_255", 5, {12, 0xFF, 0xF3, 0x00}, {}, 5, 0, false},
        {"request_from_255", 5, {0xFF, 0x00}, {}, 5, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // All rows share one running port. Peer address and log are reset so that a 9 or a message
        // left by an earlier row cannot satisfy the next one.
        port().ucLocalAddr = r.local;
        port().ucPeerAddr = 0;
        log.clear();
        ptys[0].write(addressFrame(r.frame));
        // Two milliseconds per row stay far below the 5000 ms announcement, so whatever is read is
        // a reaction to the frame.
        EXPECT_EQ(drain(2, 1), r.answer.empty() ? Bytes{} : addressFrame(r.answer));
        EXPECT_EQ(port().ucLocalAddr, r.localAfter);
        EXPECT_EQ(port().ucPeerAddr, r.peerAfter);
        EXPECT_EQ(port().pendingOp, CPOP_ACTIVE);
        EXPECT_EQ(log.count("Reregister port"), r.reregisters ? 1u : 0u);
        if (r.reregisters) {
            EXPECT_EQ(log.count("Reregister port <com>1</com>, local address: 0x0c"), 1u);
        }
    }
}

TEST_F(ComExt, BasicProtocolSwitchesToAutomaticAddressingOnAPeersRequest)
{
    ASSERT_EQ(startDriver({{"Com.0.Port", "1"}, {"Com.0.LocalAddress", "5"}}), ERR_OK);
    ASSERT_EQ(port().ui32ProtocolExtensionType, (RTS_UI32)COM_EXT_NONE);
    EXPECT_EQ(log.count("Instance <com>1</com> using basic protocol, local address: 0x0"), 1u);
    ptys[0].write(addressFrame({7, 0xF8}));
    // The request that causes the switch is itself answered; the peer need not repeat it.
    EXPECT_EQ(drain(3, 1), addressFrame({7, 5, 0xF8, 0xFA}));
    EXPECT_EQ(port().ui32ProtocolExtensionType, (RTS_UI32)COM_EXT_AUTOADDR);
    EXPECT_EQ(log.count("EvaluateAddrRequestHeader: Switching from None to AutoAddressing"), 1u);
    EXPECT_EQ(log.count("Reregister port <com>1</com>, local address: 0x05"), 1u);
}

TEST_F(ComExt, ResponderNegotiatesPassesTheTokenAndGivesUpAfter3000Ms)
{
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    ASSERT_EQ(port().ui32ProtocolExtensionType, (RTS_UI32)COM_EXT_HALFDUPLEX);
    EXPECT_EQ(log.count("Instance <com>1</com> using half duplex extension, local address: 0x05"), 1u);
    negotiateAsResponder(0x1234);
    // The initiator's token comes back at once.
    ptys[0].write(telegram(HDX_TOKEN_INITIATOR, tokenData(0x1234)));
    EXPECT_EQ(drain(), telegram(HDX_TOKEN_RESPONDER, tokenData(0x1234)));
    // A block waits while the peer holds the token and goes instead of the token; the peer's
    // block hands the token over too.
    ASSERT_EQ(sendBlock({'a', 'b', 'c'}), ERR_OK);
    // The block is accepted but must stay queued, since the driver may write only while it holds
    // the token.
    EXPECT_TRUE(drain(2, 10).empty());
    ptys[0].write(blockFrame({1, 2, 3}));
    EXPECT_EQ(drain(), blockFrame({'a', 'b', 'c'}));
    EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
    // Lost token: the responder restarts after 3000 ms.
    EXPECT_TRUE(passAt(3000).empty());
    EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
    // The 3000 ms run from the block just sent. The time-out leads to CPOP_ACTIVE first, and the
    // following pass starts the negotiation anew.
    passAt(3001);
    EXPECT_EQ(port().pendingOp, CPOP_ACTIVE);
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_HDX_INIT);
}

TEST_F(ComExt, InitiatorPassesALostTokenOnceAgainThenRestarts)
{
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    RTS_UI16 id = negotiateAsInitiator();
    EXPECT_TRUE(passAt(2000).empty());
    EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
    // The initiator waits 2000 ms, less than the responder's 3000 ms, so a repeated token can
    // still reach a responder that is waiting.
    passAt(2001);
    EXPECT_EQ(port().ucHdxRetries, 1);
    EXPECT_EQ(drain(2, 0), telegram(HDX_TOKEN_INITIATOR, tokenData(id))) << "passed again after 2000 ms";
    EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
    // Passing the token again restarts the wait, so the second limit counts from the repeat. With
    // the one retry used up, the next time-out ends in a new negotiation, which sets the counter
    // back to 0.
    EXPECT_TRUE(passAt(2000).empty());
    EXPECT_EQ(port().pendingOp, CPOP_HDX_RECEIVE);
    passAt(2001);
    EXPECT_EQ(port().pendingOp, CPOP_ACTIVE);
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_HDX_INIT);
    EXPECT_EQ(port().ucHdxRetries, 0);
}

TEST_F(ComExt, TheInitiatorKeepsTheToken50MsAfterItsOwnSend)
{
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    RTS_UI16 id = negotiateAsInitiator();
    ptys[0].write(telegram(HDX_TOKEN_RESPONDER, tokenData(id)));
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_HDX_SEND);
    // Receiving the token does not restart the wait: the 50 ms count from the port's last action.
    // At 51 ms the token is due, and it is expected from the pass after that.
    EXPECT_TRUE(passAt(50).empty());
    passAt(51);
    EXPECT_EQ(drain(1, 0), telegram(HDX_TOKEN_INITIATOR, tokenData(id)));
}

struct UnexpectedCase
{
    const char *name;
    RTS_UI8 type;
    bool otherId;
};

// The driver is the responder in these cases, so the token it may receive is HDX_TOKEN_INITIATOR
// with the agreed id. Each row breaks one condition of that.
const UnexpectedCase kUnexpected[] = {
    {"address_request_while_not_waiting", HDX_ADDR_REQUEST, false},
    {"address_answer_while_not_waiting", HDX_ADDR_ANSWER, false},
    {"token_with_another_id", HDX_TOKEN_INITIATOR, true},
    {"token_of_the_own_role", HDX_TOKEN_RESPONDER, false},
};

class ComUnexpected : public ComExt, public ::testing::WithParamInterface<UnexpectedCase>
{
};

TEST_P(ComUnexpected, ReturnsToTheNegotiation)
{
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    negotiateAsResponder(0x4242);
    Bytes data = tokenData(GetParam().otherId ? 0x4243 : 0x4242);
    // Address telegrams carry an address after the id, token telegrams do not. Giving each its
    // proper length makes sure that it is refused for the case's reason and not for its size.
    if (GetParam().type == HDX_ADDR_REQUEST || GetParam().type == HDX_ADDR_ANSWER)
        data.push_back(9);
    ptys[0].write(telegram(GetParam().type, data));
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_HDX_INIT);
    EXPECT_EQ(sendBlock({1}), ERR_NOBUFFER) << "no block while negotiating";
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Hdx, ComUnexpected, ::testing::ValuesIn(kUnexpected),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComExt, TelegramsThatDoNotFitAreIgnored)
{
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    cycles(1, 0);
    ASSERT_EQ(port().pendingOp, CPOP_HDX_INIT);
    Bytes token = initToken(9);
    // The CRC is computed over version and type alone and the token is then put in before it. The
    // telegram has the full length of 34 bytes, and only its CRC is wrong.
    Bytes badCrc = withCrc(Bytes{1, HDX_INIT_REQUEST});
    badCrc.insert(badCrc.begin() + 2, token.begin(), token.end());
    const std::vector<std::pair<const char *, Bytes>> frames = {
        {"bad_crc", framed('T', badCrc, 't')},
        {"version_2", telegram(HDX_INIT_REQUEST, token, 2)},
        {"short_token", telegram(HDX_INIT_REQUEST, Bytes(token.begin(), token.end() - 1))},
        {"unknown_type", telegram(77, token)},
        {"too_short", framed('T', withCrc(Bytes{1, 3}), 't')},
    };
    for (const auto &f : frames) {
        SCOPED_TRACE(f.first);
        ptys[0].write(f.second);
        // The clock stands still here, so the driver's own init request cannot fall due and any
        // output would be a reply to the bad frame.
        EXPECT_TRUE(drain(1, 0).empty());
        EXPECT_EQ(port().pendingOp, CPOP_HDX_INIT);
    }
    // The other four frames carry a valid CRC, so exactly one message shows that they were dropped
    // for other reasons.
    EXPECT_EQ(log.count("CRC error"), 1u);
}

TEST_F(ComExt, OwnInitRequestHeardBackIsIgnored)
{
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    Bytes out = drain(3, 1509);
    ASSERT_FALSE(out.empty());
    ptys[0].write(out);
    // An init request from a peer would be answered with its token. The 2 ms waited are shorter
    // than the 500 ms pause, so silence here means that the driver did not answer itself.
    EXPECT_TRUE(drain(2, 1).empty());
    EXPECT_EQ(port().pendingOp, CPOP_HDX_INIT);
}

TEST_F(ComExt, PauseBetweenInitRequestsFollowsTheTokenId)
{
    EXPECT_EQ(ComHdxInitPause(0), 500u);
    EXPECT_EQ(ComHdxInitPause(65535), 1508u);
    ASSERT_EQ(startDriver(kHalfDuplex), ERR_OK);
    for (RTS_UI16 id : {RTS_UI16{0}, RTS_UI16{65535}}) {
        SCOPED_TRACE(id);
        cycles(1, 0);
        // State, id and last action are set by hand after the pass that enters the negotiation, so
        // the pause starts now with a known id. Nothing may come at exactly the pause; the request
        // must follow within the next two passes, 1 ms apart.
        port().pendingOp = CPOP_HDX_INIT;
        port().usHdxTokenId = id;
        port().ulLastAction = SysTimeGetMs();
        EXPECT_TRUE(drain(1, ComHdxInitPause(id)).empty());
        EXPECT_FALSE(drain(2, 1).empty());
    }
}

} // namespace
