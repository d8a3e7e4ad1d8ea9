// The gateway client's message engine: requests on a connected gateway, replies arriving in
// pieces, progress, dispatch, the keepalive, the inactivity drop and the request time-out.
// The engine is driven with a request kind of the test's own, whose replies the dispatch
// does not know (it completes them with 1).
#include "ZaDezezuFixture.h"

#include "SysMemLinux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <vector>

namespace zdtest {
namespace {

// The tests pass this same kind to EndRequest. As the dispatch has no case for it, a reply that
// was fully received shows up as ERR_FAILED, distinct from the time-out and disconnect results.
constexpr auto kTestType = static_cast<cRequest::REQUESTTYPE>(15);

class cTestReq : public cRequest
{
public:
    cTestReq(RTS_HANDLE hGateway, const ASYNCRESULT &rec, RTS_UI32 contentSize)
        : cRequest(kTestType, hGateway, rec), m_contentSize(contentSize)
    {
    }
    // The engine calls this when it is the request's turn to be sent, not when the request is
    // registered. The 3 and 2 given here return as the first two values in the expected encoded
    // requests.
    cReqMessage *CreateReqMessage() override
    {
        cReqMessage *m = new cReqMessage(GetRequestId(), 3, 2);
        // Only the first content byte is set. The sending test expects the others to be zero, so
        // it also relies on AllocContent handing out cleared memory. A size of 0 skips the
        // allocation and leaves a bare header.
        if (m_contentSize > 0)
            m->AllocContent(m_contentSize)[0] = 0xC4;
        return m;
    }

private:
    RTS_UI32 m_contentSize;
};

// Keeps the record and its counter together, because the record's user pointer refers to the
// counter. The object must stay in place until the request has completed.
struct PendingCall
{
    ASYNCRESULT rec{};
    std::atomic<int> done{0};
};

Bytes reply(RTS_UI32 id, RTS_UI16 type, const Bytes &content = {}, RTS_UI32 magic = GW_MAGIC)
{
    return ctlsim::encodeGatewayReply(id, type, 0, content, magic);
}

// Builds a reply header that announces content which never follows. The size is written over bytes
// 12 to 15, lowest byte first: 0x100001 becomes 01 00 10 00.
Bytes header(RTS_UI32 magic, RTS_UI32 id, RTS_UI16 type, RTS_UI32 size)
{
    Bytes b = ctlsim::encodeGatewayReply(id, type, 0, {}, magic);
    for (int i = 0; i < 4; ++i)
        b[12 + i] = static_cast<RTS_UI8>(size >> (8 * i));
    return b;
}

class Engine : public ZaDezezu
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(start(), ERR_OK);
        // The lambda reads m_major when it runs, not when it is set up here, so connected() can
        // choose the version for each connection.
        drv.bridge([this](ctlsim::GatewayServer &s) { s.script().minor = 0, s.script().major = m_major; });
        ASSERT_EQ(drv.registerDriver(), ERR_OK);
    }

    // A connected gateway whose simulator answers nothing more: the test writes the replies.
    RTS_HANDLE connected(RTS_UI16 major = 2)
    {
        m_major = major;
        // Replies must flow during the connect, or the version exchange would never finish. They
        // are held back afterwards so that the simulator does not answer the test's own requests.
        drv.holdReplies(false);
        RTS_HANDLE h = nullptr;
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a handle.
        EXPECT_EQ(connect(drv, &h), ERR_OK);
        drv.holdReplies(true);
        // Drops the bytes of the version exchange, so the byte counts in the tests start at zero.
        drv.clearSent(drv.lastConnection());
        return h;
    }

    RTS_RESULT beginTest(RTS_HANDLE hGateway, PendingCall &call, RTS_UI32 contentSize = 4)
    {
        call.rec.pUser = &call.done;
        call.rec.pfCallback = countCompletion;
        // BeginRequestChecked is called directly and not through an exported function, so the lock
        // is taken here. It is held until the result has been computed. The new request is handed
        // over: no test deletes it, not even when the call answers an error.
        cLock lock;
        return ApiGuard(__FILE__, __LINE__, [&] {
            return BeginRequestChecked(new cTestReq(hGateway, call.rec, contentSize), &call.rec);
        });
    }

    static RTS_RESULT endTest(ASYNCRESULT *rec) { return EndRequest(rec, kTestType, nullptr, nullptr); }

    static RTS_UI16 status(ASYNCRESULT *rec, RTS_I32 *items = nullptr, RTS_I32 *total = nullptr,
                           RTS_UI8 *scaling = nullptr)
    {
        // The call always gets four real variables, whatever the test asked for, so the null
        // defaults of this helper never reach the client.
        RTS_UI16 s = 0;
        RTS_UI8 sc = 0;
        RTS_I32 i = 0, t = 0;
        EXPECT_EQ(ZADezezuGetRequestStatus(rec, &s, &sc, &i, &t), ERR_OK);
        if (items)
            *items = i;
        if (total)
            *total = t;
        if (scaling)
            *scaling = sc;
        return s;
    }

    FakeCommDriver drv;
    RTS_UI16 m_major = 2;
};

TEST_F(Engine, RequestsOfOneGatewayGoOutInRegistrationOrder)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    // The first message has 16 + 4 = 20 bytes and leaves in two halves: ten bytes within the
    // Begin, the other ten in the next cycle. That leaves a half-sent message to look at in
    // between.
    drv.sendPieces({10, 10});
    PendingCall first, second;
    ASSERT_EQ(beginTest(h, first), ERR_PENDING);
    ASSERT_EQ(beginTest(h, second, 2), ERR_PENDING);
    EXPECT_EQ(second.rec.ulRequestId, first.rec.ulRequestId + 1);
    EXPECT_EQ(gateway(h)->m_pReqMessage->m_reqHeader.dwRequestId, first.rec.ulRequestId)
        << "the second message is built only after the first has gone out";
    RTS_I32 items = 0, total = 0;
    EXPECT_EQ(status(&first.rec, &items, &total), GW_STATUS_SENDING);
    EXPECT_EQ(items, 10);
    EXPECT_EQ(total, 20);
    // This cycle sends the remaining ten bytes and then starts on the second request, which is why
    // one is SENT and the other SENDING.
    commCycle();
    EXPECT_EQ(status(&first.rec), GW_STATUS_SENT);
    EXPECT_EQ(status(&second.rec), GW_STATUS_SENDING);
    commCycle();
    Bytes sent = drv.sent(conn);
    // 20 bytes for the first message and 16 + 2 = 18 for the second. The two must follow each
    // other without mixing.
    ASSERT_EQ(sent.size(), 38u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 20),
              ctlsim::encodeGatewayRequest({3, 2, first.rec.ulRequestId, {0xC4, 0, 0, 0}}));
    EXPECT_EQ(Bytes(sent.begin() + 20, sent.end()), ctlsim::encodeGatewayRequest({3, 2, second.rec.ulRequestId, {0xC4, 0}}));

    drv.inject(conn, reply(first.rec.ulRequestId, GW_REPLY_FINAL));
    drv.inject(conn, reply(second.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(first.done.load(), 1);
    EXPECT_EQ(second.done.load(), 1) << "every complete reply is dispatched in one cycle";
    EXPECT_EQ(log.count("Unknown request type in HandleReplyChecked"), 2u);
    EXPECT_EQ(endTest(&first.rec), ERR_FAILED);
    EXPECT_EQ(endTest(&second.rec), ERR_FAILED);
    EXPECT_EQ(endTest(&second.rec), ERR_PARAMETER) << "a second End";
}

TEST_F(Engine, ReplyHeaderInPiecesChangesNothingUntilComplete)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    // The first four pieces make up the header: 5 + 5 + 5 + 1 = 16. The 0 lets the attempt to read
    // content in the header's cycle come back empty, so the 2 content bytes arrive only in the
    // cycle after.
    drv.receivePieces({5, 5, 5, 1, 0, 2});
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL, {1, 2, 3, 4}));
    for (int i = 0; i < 3; ++i) {
        commCycle();
        EXPECT_EQ(status(&call.rec), GW_STATUS_SENT) << "piece " << i;
        EXPECT_EQ(gateway(h)->m_pReplyMessage->m_dwHeaderReceived, 5u * (i + 1));
    }
    commCycle();  // the header's last byte
    EXPECT_EQ(status(&call.rec), GW_STATUS_SENT);
    commCycle();  // two content bytes
    RTS_I32 items = 0, total = 0;
    EXPECT_EQ(status(&call.rec, &items, &total), GW_STATUS_RECEIVING);
    // Header bytes count as progress too: 16 + 2 received of 16 + 4.
    EXPECT_EQ(items, 18);
    EXPECT_EQ(total, 20);
    EXPECT_EQ(call.done.load(), 0);
    commCycle();
    EXPECT_EQ(call.done.load(), 1);
    EXPECT_EQ(endTest(&call.rec), ERR_FAILED);
}

TEST_F(Engine, ProgressRepliesOfTwelveBytesSetTheStatus)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    // The values expected further down, 7 of 9 with status 0x77 and scaling 2, all come from this
    // record. It is sent first without its last byte and then whole.
    const Bytes record = {7, 0, 0, 0, 9, 0, 0, 0, 0x77, 0, 2, 0};
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_PROGRESS, Bytes(record.begin(), record.end() - 1)));
    commCycle();
    RTS_I32 items = 0, total = 0;
    EXPECT_EQ(status(&call.rec, &items, &total), GW_STATUS_RECEIVING) << "11 bytes: only the receive's own progress";
    // The 16 header bytes plus the 11 content bytes. The short record itself must not be read,
    // otherwise 7 and 9 would appear here.
    EXPECT_EQ(items, 27);
    EXPECT_EQ(total, 27);
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_PROGRESS, record));
    commCycle();
    RTS_UI8 scaling = 0;
    EXPECT_EQ(status(&call.rec, &items, &total, &scaling), 0x77);
    EXPECT_EQ(items, 7);
    EXPECT_EQ(total, 9);
    EXPECT_EQ(scaling, 2);
    // Progress replies never complete a request, however many arrive. That takes the final reply
    // sent next.
    EXPECT_EQ(call.done.load(), 0);
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(endTest(&call.rec), ERR_FAILED);
}

TEST_F(Engine, UnknownIdsAreLoggedAndNotificationsDiscardedUnread)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    log.clear();
    // The notification carries the id of a waiting request on purpose: its type alone must keep it
    // from completing that request or being logged.
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_NOTIFICATION, {1, 2}));
    commCycle();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(call.done.load(), 0);
    drv.inject(conn, reply(0x1234, GW_REPLY_FINAL));
    commCycle();
    // 4660 is the decimal form of the id 0x1234 sent above. An unknown id costs only a log line,
    // and the connection stays up.
    EXPECT_EQ(log.count("Received reply for unknown request id 4660)"), 1u);
    EXPECT_NE(gateway(h), nullptr);
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(endTest(&call.rec), ERR_FAILED);
}

TEST_F(Engine, ReplyFromAnotherGatewayIsDiscarded)
{
    RTS_HANDLE a = connected();
    // The connection has to be fetched before the second connect, because lastConnection() then
    // returns the newer one.
    RTS_HANDLE connA = drv.lastConnection();
    RTS_HANDLE b = connected();
    RTS_HANDLE connB = drv.lastConnection();
    ASSERT_NE(a, b);
    PendingCall call;
    ASSERT_EQ(beginTest(a, call), ERR_PENDING);
    // The id is valid but arrives on the wrong connection. Matching by id alone would let one
    // gateway complete another's request.
    drv.inject(connB, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(call.done.load(), 0);
    EXPECT_EQ(log.count("from another gateway"), 1u);
    drv.inject(connA, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(call.done.load(), 1);
    EXPECT_EQ(endTest(&call.rec), ERR_FAILED);
}

TEST_F(Engine, StatusOfAnUnknownIdAnswers2)
{
    ASYNCRESULT rec{};
    rec.ulRequestId = 0x42;
    // Presets that differ from the expected results show which outputs are written although the
    // call fails: status and items become 0 and total becomes -1, while scaling keeps its 9.
    RTS_UI16 s = 9;
    RTS_UI8 scaling = 9;
    RTS_I32 items = 9, total = 9;
    EXPECT_EQ(ZADezezuGetRequestStatus(&rec, &s, &scaling, &items, &total), ERR_PARAMETER);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(total, -1);
    EXPECT_EQ(scaling, 9) << "scaling untouched";
}

TEST_F(Engine, LargeTotalsAreScaledToUnitsOfEightBytes)
{
    struct Row
    {
        RTS_UI32 done, total;
        RTS_UI8 scaling;
        RTS_I32 items, totalItems;
    };
    // Up to 0x3FFFFFFF the numbers are passed on as they are. From 0x40000000 both are shifted
    // right by 3 and the scaling reports that shift: 0x20000000 becomes 0x04000000. The largest
    // value gives 0x1FFFFFFF, rounded down, and so still fits the signed outputs.
    const Row rows[] = {
        {0x3FFFFFFF, 0x3FFFFFFF, 0, 0x3FFFFFFF, 0x3FFFFFFF},
        {0x20000000, 0x40000000, 3, 0x04000000, 0x08000000},
        {0xFFFFFFFF, 0xFFFFFFFF, 3, 0x1FFFFFFF, 0x1FFFFFFF},
    };
    ASYNCRESULT rec{};
    // This request is never registered or sent. Its status functions are called directly, since
    // totals of this size could not be produced with real messages.
    cTestReq req(kFirstGateway, rec, 0);
    for (const Row &r : rows) {
        req.UpdateStatus(GW_STATUS_RECEIVING, r.done, r.total);
        RTS_UI16 s;
        RTS_UI8 scaling;
        RTS_I32 items, total;
        req.GetStatus(&s, &scaling, &items, &total);
        EXPECT_EQ(scaling, r.scaling) << std::hex << r.total;
        EXPECT_EQ(items, r.items);
        EXPECT_EQ(total, r.totalItems);
    }
}

TEST_F(Engine, KeepaliveAfterMoreThan3000MsWithoutSending)
{
    connected();
    RTS_HANDLE conn = drv.lastConnection();
    // Exactly 3000 ms is not yet enough. The one millisecond added afterwards makes the cycle
    // send.
    clock.advanceMs(3000);
    commCycle();
    EXPECT_TRUE(drv.sent(conn).empty());
    clock.advanceMs(1);
    commCycle();
    Bytes sent = drv.sent(conn);
    // A keepalive is a header without content: 16 bytes, the last four of them zero. Bytes 8 to 11
    // are left out of the comparison.
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 8), (Bytes{0x6B, 0x6A, 0x77, 0xB6, 0x01, 0x00, 0x10, 0x00}));
    EXPECT_EQ(Bytes(sent.begin() + 12, sent.end()), (Bytes{0, 0, 0, 0}));
    // The clock has not moved since the keepalive, so this cycle must find nothing due.
    commCycle();
    EXPECT_EQ(drv.sent(conn).size(), 16u) << "the next one only after another 3000 ms";
}

TEST_F(Engine, SilentNewGatewayIsDroppedWith460UnlessAReplyWaits)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    clock.advanceMs(30001);
    // The silence is already above the 30000 ms limit, but a reply is waiting. The cycle has to
    // read before it judges the silence, and even a reply with an unknown id counts as a sign of
    // life.
    drv.inject(conn, reply(0x999, GW_REPLY_FINAL));
    commCycle();
    EXPECT_NE(gateway(h), nullptr) << "a reply came in this cycle";
    // The count starts again at that reply: 30000 ms later the gateway is still kept, and one more
    // millisecond drops it.
    clock.advanceMs(30000);
    commCycle();
    EXPECT_NE(gateway(h), nullptr);
    clock.advanceMs(1);
    commCycle();
    EXPECT_EQ(gateway(h), nullptr);
    EXPECT_EQ(log.count("ZADezezu: Gateway timed out: CurrentTime:"), 1u);
    EXPECT_EQ(endTest(&call.rec), ERR_ZADEZEZU_GATEWAY_INACTIVE);
}

TEST_F(Engine, SilentOlderGatewayStaysAndItsRequestEndsWith5)
{
    // Version 1.0 is the point of this test: silence does not drop such a gateway, so the
    // request's own time-out is what ends the wait.
    RTS_HANDLE h = connected(1);
    RTS_HANDLE conn = drv.lastConnection();
    ASSERT_EQ(gateway(h)->GetVersion(), 0x00010000u);
    // The gateway has been silent for 20000 ms before the request begins. Counting from its last
    // reply would end the request after another 10001 ms instead of the full 30001.
    clock.advanceMs(20000);
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    clock.advanceMs(30000);
    commCycle();
    EXPECT_EQ(call.done.load(), 0) << "the silence counts from the Begin";
    clock.advanceMs(1);
    commCycle();
    EXPECT_EQ(call.done.load(), 1);
    EXPECT_EQ(endTest(&call.rec), ERR_TIMEOUT);
    EXPECT_NE(gateway(h), nullptr);
    EXPECT_EQ(log.count("Gateway timed out"), 0u);

    // A late reply finds no request; one for a completed request leaves its result.
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(log.count("Received reply for unknown request id"), 1u);
    // The first request was released by its End, so its late reply met an unknown id. This one is
    // timed out but not yet ended, so it is still registered and its late reply is logged as one
    // for a completed request.
    PendingCall second;
    ASSERT_EQ(beginTest(h, second), ERR_PENDING);
    clock.advanceMs(30001);
    commCycle();
    ASSERT_EQ(second.done.load(), 1);
    drv.inject(conn, reply(second.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(log.count("Received reply for completed request id"), 1u);
    EXPECT_EQ(second.done.load(), 1) << "signalled once";
    EXPECT_EQ(endTest(&second.rec), ERR_TIMEOUT);
}

// Records every size the heap is asked for above 1 MiB.
std::vector<size_t> g_bigAllocations;
// Notes the large requests and passes each one on to std::calloc, so the client works normally
// while it is watched.
void *recordingCalloc(size_t n, size_t size)
{
    if (n * size > 0x100000)
        g_bigAllocations.push_back(n * size);
    return std::calloc(n, size);
}

// One header the client must refuse. The magic and the announced size can be set separately, so
// each row breaks one rule only.
struct RefusedCase
{
    const char *name;
    RTS_UI32 magic;
    RTS_UI32 size;
};

// The row with the bad magic has a harmless size of 8, so only its magic can cause the refusal.
// The last row is one byte above 1 MiB, the limit that recordingCalloc watches.
const RefusedCase kRefused[] = {
    {"bad_magic", 0xB6776A6C, 8},
    {"two_gib", GW_MAGIC, 0x80000000u},
    {"just_above_one_mib", GW_MAGIC, 0x100001u},
};

class RefusedReply : public Engine, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedReply, DropsTheGatewayWith449AndAllocatesNothing)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    // A copy of the default table with one entry replaced. Only EXPECT is used until the previous
    // table is back, since an ASSERT would leave the function with this local table still
    // installed.
    SysMemOsCalls calls = *SysMemOsDefaultCalls();
    calls.pfCalloc = recordingCalloc;
    g_bigAllocations.clear();
    const SysMemOsCalls *previous = SysMemOsSetCalls(&calls);
    drv.inject(conn, header(GetParam().magic, call.rec.ulRequestId, GW_REPLY_FINAL, GetParam().size));
    // The readiness call refuses the reply first and leaves the drop to the cycle.
    EXPECT_EQ(drv.ready(conn, COMMDRV_ACTION_RECEIVE), ERR_OK);
    EXPECT_NE(gateway(h), nullptr);
    commCycle();
    SysMemOsSetCalls(previous);
    // The announced size must be judged before a buffer is requested. Otherwise the gateway could
    // make the client allocate 2 GiB with a header of 16 bytes.
    EXPECT_TRUE(g_bigAllocations.empty());
    EXPECT_EQ(gateway(h), nullptr);
    EXPECT_EQ(log.count("ZADezezu: Refused reply from gateway"), 1u);
    EXPECT_EQ(endTest(&call.rec), ERR_ZADEZEZU_REPLY_SIZE);
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedReply, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Engine, DriverFailuresKeepTheMessageOrDropTheGateway)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    drv.failSend(0x207);
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    // Two cycles with a failing send must keep both message and gateway, so the same 20 bytes go
    // out complete once the driver works again.
    commCycle(2);
    EXPECT_TRUE(drv.sent(conn).empty());
    EXPECT_NE(gateway(h), nullptr) << "a send failure is tried again";
    drv.failSend(ERR_OK);
    EXPECT_EQ(drv.ready(conn, COMMDRV_ACTION_SEND), ERR_OK);
    EXPECT_EQ(drv.sent(conn).size(), 20u);
    // A failing receive is treated differently from a failing send: the gateway is dropped at
    // once, and its request ends with the driver's own code.
    drv.failReceive(0x209);
    commCycle();
    EXPECT_EQ(gateway(h), nullptr);
    EXPECT_EQ(endTest(&call.rec), 0x209u);
}

TEST_F(Engine, ReadinessDispatchesACompleteReplyAtOnce)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    EXPECT_EQ(drv.ready(conn, COMMDRV_ACTION_RECEIVE), ERR_OK);
    // No cycle has run, so the readiness call itself read the reply and called the callback.
    EXPECT_EQ(call.done.load(), 1);
    // No connection has the handle 7. The driver still gets ERR_OK, and nothing happens to the
    // existing gateway.
    EXPECT_EQ(ZADezezuConnectionReady(drv.handle(), reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR(7)), COMMDRV_ACTION_SEND),
              ERR_OK);
    EXPECT_EQ(endTest(&call.rec), ERR_FAILED);
}

RTS_RESULT g_endInCallback;
void endFromCallback(ASYNCRESULT *rec)
{
    // The request is complete by now, so this End must not wait.
    g_endInCallback = EndRequest(rec, kTestType, nullptr, nullptr);
}

TEST_F(Engine, CallbackMayCallTheEnd)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    {
        cLock lock;
        // beginTest has installed countCompletion, so the callback is replaced in the registered
        // request. The lock is needed because the engine works on the same list.
        s_RequestList.GetRequest(call.rec.ulRequestId)->m_asyncResult.pfCallback = endFromCallback;
    }
    g_endInCallback = 0xFFFF;
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(g_endInCallback, ERR_FAILED);
    // The End inside the callback has already released the request, so the engine must not use it
    // after the callback returns.
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

TEST_F(Engine, DisconnectCompletesPendingRequestsWith456)
{
    RTS_HANDLE h = connected();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    EXPECT_EQ(ZADezezuDisconnectFromGateway(h), ERR_OK);
    EXPECT_EQ(call.done.load(), 1);
    EXPECT_EQ(endTest(&call.rec), 456u);
    PendingCall late;
    // The disconnect removed the gateway, so a new Begin has to fail at once instead of queueing a
    // request that nobody would ever send.
    EXPECT_EQ(beginTest(h, late), 456u) << "nothing registers on a gone gateway";
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

// A cancel from another thread ends the End's wait as an expiry would, calls the callback once,
// and a reply that still comes for the request is dropped; one already complete keeps its
// result, and an id no longer registered answers 2.
TEST_F(Engine, CancelEndsAWaitingEndFromAnotherThread)
{
    RTS_HANDLE h = connected();
    RTS_HANDLE conn = drv.lastConnection();
    PendingCall call;
    ASSERT_EQ(beginTest(h, call), ERR_PENDING);
    // The End on the other thread works on a copy, so the two threads do not share a record.
    ASYNCRESULT rec = call.rec;
    // Without the async policy the End might run only at get(), on this thread. Whether it starts
    // waiting before or after the cancel does not matter: both orders must give ERR_TIMEOUT.
    std::future<RTS_RESULT> end = std::async(std::launch::async, [&rec] { return endTest(&rec); });
    // Only the id is filled in, which shows that the cancel finds the request by its id and needs
    // neither the original record nor its callback.
    ASYNCRESULT byId{};
    byId.ulRequestId = call.rec.ulRequestId;
    EXPECT_EQ(ZADezezuCancelRequest(&byId), ERR_OK);
    // The time limit turns a cancel that fails to wake the End into a test failure with a message,
    // before get() would wait for it.
    ASSERT_EQ(end.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the End still waits";
    EXPECT_EQ(end.get(), ERR_TIMEOUT);
    EXPECT_EQ(call.done.load(), 1);
    log.clear();
    drv.inject(conn, reply(call.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    EXPECT_EQ(log.count("Received reply for unknown request id"), 1u);
    EXPECT_NE(gateway(h), nullptr);
    EXPECT_EQ(ZADezezuCancelRequest(&byId), ERR_PARAMETER);

    PendingCall answered;
    ASSERT_EQ(beginTest(h, answered), ERR_PENDING);
    drv.inject(conn, reply(answered.rec.ulRequestId, GW_REPLY_FINAL));
    commCycle();
    ASSERT_EQ(answered.done.load(), 1);
    // The request is complete but not yet ended, so the cancel still finds it and answers ERR_OK.
    // It must neither call the callback again nor replace the result.
    EXPECT_EQ(ZADezezuCancelRequest(&answered.rec), ERR_OK);
    EXPECT_EQ(answered.done.load(), 1);
    EXPECT_EQ(endTest(&answered.rec), ERR_FAILED) << "its own result, not the cancel's";
    EXPECT_EQ(s_RequestList.pFirst, nullptr);
}

} // namespace
} // namespace zdtest
