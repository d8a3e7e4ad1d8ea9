// Channel faults through the loopback fault proxy: drops, stalls, corrupted and
// unexpected server traffic, Disconnect and Delete with requests outstanding.

#include "net_support.h"

#include <faultproxy.h>
#include <qvtest/peer.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

using nettest::ChannelFixture;
using Ms = std::chrono::milliseconds;

// The trace hook receives no context pointer, so the captured lines live in static members shared
// by every test in the process. The mutex is needed because the stack may trace from one thread
// while a test counts on another.
struct TraceLog
{
    static std::mutex mutex;
    static std::vector<std::string> lines;

    static void hook(OpcUa_UInt32, const OpcUa_CharA* format, va_list args)
    {
        // A message longer than 511 characters is cut here, so text beyond that point can't be
        // found by count. Formatting on the stack first keeps the lock held only for the append.
        char line[512];
        std::vsnprintf(line, sizeof(line), format, args);
        std::lock_guard<std::mutex> lock(mutex);
        lines.emplace_back(line);
    }

    // Counts matching lines, not occurrences: a line that contains the text twice still adds one.
    static int count(const char* part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (auto& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
};
std::mutex TraceLog::mutex;
std::vector<std::string> TraceLog::lines;

// Completions of Begin calls.
struct Completions
{
    // Guards the counters and the status list, which callbacks fill while a test thread waits.
    std::mutex mutex;
    std::condition_variable cv;
    int total = 0;
    int nulls = 0;
    std::vector<OpcUa_StatusCode> statuses;

    // The data pointer is the Completions object given to the Begin call, so that object must
    // outlive every request started with it. The response belongs to the callback and is deleted
    // here; a completion without a response skips that step.
    static OpcUa_StatusCode done(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                                 OpcUa_StatusCode status)
    {
        auto* c = static_cast<Completions*>(data);
        if (response)
            OpcUa_EncodeableObject_Delete(type, &response);
        std::lock_guard<std::mutex> lock(c->mutex);
        ++c->total;
        // Adds one when no response type came with the completion, which is how the tests
        // recognise a request that ended without an answer.
        c->nulls += type == nullptr;
        c->statuses.push_back(status);
        c->cv.notify_all();
        return OpcUa_Good;
    }

    // The predicate is tested before sleeping, so completions that arrived before the call count
    // too. Returns false if fewer than n have arrived when the timeout ends.
    bool waitFor(int n, Ms timeout)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, timeout, [&] { return total >= n; });
    }

    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return total;
    }
};

// A test first calls through to connect by way of the proxy, and only then arms a fault, so that
// the connection itself is set up undisturbed.
class FaultChannel : public ChannelFixture
{
protected:
    // Request deadlines (TimeoutHint + 1 s) run at a quarter of real time: a stall
    // times out quickly, ordinary requests keep seconds of slack on a loaded machine.
    std::uint32_t timeScalePerMille() const override { return 250; }

    // Lines of an earlier test are cleared before the hook goes in, so count sees only traces from
    // the current test.
    void SetUp() override
    {
        ChannelFixture::SetUp();
        {
            std::lock_guard<std::mutex> lock(TraceLog::mutex);
            TraceLog::lines.clear();
        }
        g_OpcUa_P_TraceHook = &TraceLog::hook;
        // All trace levels are on because one test looks for a warning by its text and others
        // check that it is absent.
        OpcUa_Trace_ChangeTraceLevel(0xFFFFFFFF);
        OpcUa_Trace_Toggle(OpcUa_True);
    }

    // The base teardown runs while the proxy still exists, and the hook stays in place until both
    // are done.
    void TearDown() override
    {
        ChannelFixture::TearDown();
        proxy.reset();
        g_OpcUa_P_TraceHook = nullptr;
    }

    // The ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well. A second call replaces the earlier proxy before connecting through
    // the new one.
    void through(const char* peerEnv)
    {
        const auto hp = qvtest::splitOpcTcpUrl(qvtest::peerUrl(peerEnv));
        proxy.reset(new qvtest::FaultProxy(hp.host, hp.port));
        ASSERT_EQ(connect(proxy->url()), OpcUa_Good);
    }

    // The returned status tells only whether the request was started; its outcome goes to c, which
    // must stay alive until then.
    OpcUa_StatusCode beginRead(const OpcUa_NodeId& node, Completions& c, OpcUa_UInt32 timeoutHint = 10000)
    {
        OpcUa_RequestHeader h = header(timeoutHint);
        OpcUa_ReadValueId id;
        OpcUa_ReadValueId_Initialize(&id);
        id.NodeId = node;
        id.AttributeId = 13;
        return OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id,
                                         &Completions::done, &c);
    }

    std::unique_ptr<qvtest::FaultProxy> proxy;
};

TEST_F(FaultChannel, DropDuringResponseFailsOutstandingAndRaisesLossOnce)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_BIGVALUES_URL_FILE"));
    ASSERT_NO_FATAL_FAILURE(openSession(proxy->url()));
    OpcUa_NodeId big = stringId("Demo.Big");
    Completions pending;
    // Armed after the session is open, so the bytes of the session setup can't use up the limit.
    proxy->dropAfter(30000);   // inside the first 200 KB response, however fast it comes
    ASSERT_EQ(beginRead(big, pending), OpcUa_Good);
    const auto start = std::chrono::steady_clock::now();
    OpcUa_DataValue value;
    // Outstanding when the connection drops, or issued just after it dropped.
    const OpcUa_StatusCode syncResult = readValue(big, &value);
    EXPECT_TRUE(syncResult == OpcUa_BadCommunicationError || syncResult == OpcUa_BadConnectionClosed)
        << std::hex << syncResult;
    EXPECT_TRUE(pending.waitFor(1, Ms(2000)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(2000));
    OpcUa_StatusCode cause = OpcUa_Good;
    ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(2000), &cause));
    EXPECT_TRUE(OpcUa_IsBad(cause));
    // The wait above proves at least one event; this pause gives a wrong second one time to show
    // up before the exact count.
    std::this_thread::sleep_for(Ms(200));
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 1);
    EXPECT_EQ(pending.statuses.at(0), OpcUa_BadCommunicationError);
    EXPECT_EQ(pending.nulls, 1);
    OpcUa_NodeId_Clear(&big);
    // Lost: services refuse until the next Connect.
    EXPECT_EQ(readValue(numeric(2258), &value), OpcUa_BadConnectionClosed);
    // A lost channel has nothing left to disconnect, unlike a connected one, where the same call
    // returns Good.
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
}

TEST_F(FaultChannel, StallTimesOutAndTheLateResponseIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    proxy->stall();
    OpcUa_DataValue value;
    OpcUa_StatusCode serviceResult = OpcUa_Good;
    const auto start = std::chrono::steady_clock::now();
    // TimeoutHint 1000 ms: the local deadline is 2000 ms of layer time, 500 ms here.
    EXPECT_EQ(readValue(numeric(2258), &value, 1000, &serviceResult), OpcUa_BadTimeout);
    const auto took = std::chrono::steady_clock::now() - start;
    // The variable started as Good, so this shows that a local timeout is reported through the
    // service result too.
    EXPECT_EQ(serviceResult, OpcUa_BadTimeout);
    // The lower bound allows 10 ms of tolerance below the scaled 500 ms. The upper bound equals
    // the unscaled 2000 ms, so it also shows that the time scale took effect.
    EXPECT_GE(took, Ms(490));
    EXPECT_LT(took, Ms(2000));
    proxy->pass();
    // The late answer is dropped with a warning; the channel stays usable.
    for (int i = 0; i < 100 && TraceLog::count("late response") == 0; ++i)
        std::this_thread::sleep_for(Ms(10));
    EXPECT_EQ(TraceLog::count("late response"), 1);
    // The returned status says that an answer came back, while serviceResult holds what the server
    // said in it.
    EXPECT_EQ(readValue(numeric(2258), &value, 10000, &serviceResult), OpcUa_Good);
    EXPECT_TRUE(OpcUa_IsBad(serviceResult));   // no session: a ServiceFault, delivered normally
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
}

TEST_F(FaultChannel, DisconnectCompletesOutstandingPublishesWithNull)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    proxy->stall();
    Completions c;
    for (int i = 0; i < 20; ++i) {
        // The deadline is (60000 + 1000) ms at a quarter, about 15 s. That is far beyond the 2 s
        // limit below, so only the Disconnect can account for the completions.
        OpcUa_RequestHeader h = header(60000);
        ASSERT_EQ(OpcUa_ClientApi_BeginPublish(channel, &h, 0, nullptr, &Completions::done, &c), OpcUa_Good);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    ASSERT_TRUE(c.waitFor(20, Ms(2000)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(2000));
    EXPECT_EQ(c.nulls, 20);
    for (auto s : c.statuses)
        EXPECT_EQ(s, OpcUa_BadDisconnect);
    std::this_thread::sleep_for(Ms(100));
    // A Disconnect requested by the client is not a loss and raises no event.
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
    // Still 20 after the pause: no request was completed twice.
    EXPECT_EQ(c.count(), 20);
}

TEST_F(FaultChannel, NoCallbackAfterDelete)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    proxy->stall();
    Completions c;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(beginRead(numeric(2258), c), OpcUa_Good);
    // Takes the address of the fixture's handle and leaves it null.
    ASSERT_EQ(OpcUa_Channel_Delete(&channel), OpcUa_Good);
    EXPECT_EQ(channel, nullptr);
    const int afterDelete = c.count();
    EXPECT_EQ(afterDelete, 5);   // delivered before Delete returned
    // Lets held answers flow again, so a callback that wrongly outlived the channel would have its
    // chance to run and change the count.
    proxy->pass();
    std::this_thread::sleep_for(Ms(500));
    EXPECT_EQ(c.count(), afterDelete);
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
}

TEST_F(FaultChannel, DeleteFromItsOwnCallbackIsDeferred)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    struct Ctx
    {
        // Points at the fixture's own handle, so the Delete in the callback clears the variable
        // that the test checks afterwards.
        OpcUa_Channel* channel;
        std::atomic<int> calls{0};
        std::atomic<OpcUa_StatusCode> deleteResult{OpcUa_Bad};
        std::atomic<bool> bothIssued{false};   // the first answer may arrive before the second Begin
    } ctx;
    ctx.channel = &channel;
    auto deleting = [](OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                       OpcUa_StatusCode) -> OpcUa_StatusCode {
        auto* x = static_cast<Ctx*>(data);
        OpcUa_EncodeableObject_Delete(type, &response);
        // Without this wait the first callback could delete the channel before the second Begin
        // uses it. The loop relies on the callback running on a thread other than the one issuing
        // the requests.
        while (!x->bothIssued)
            std::this_thread::sleep_for(Ms(1));
        // The post-increment yields the old value, so only the first callback deletes; the second
        // just counts itself.
        if (x->calls++ == 0)
            x->deleteResult = OpcUa_Channel_Delete(x->channel);
        return OpcUa_Good;
    };
    OpcUa_RequestHeader h = header();
    OpcUa_ReadValueId id;
    OpcUa_ReadValueId_Initialize(&id);
    id.NodeId = numeric(2258);
    id.AttributeId = 13;
    const OpcUa_StatusCode first =
        OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, deleting, &ctx);
    const OpcUa_StatusCode second = OpcUa_IsGood(first)
        ? OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, deleting, &ctx)
        : first;
    // Set before the assertions: a failing ASSERT leaves the test, and a callback already running
    // would otherwise spin forever on the flag.
    ctx.bothIssued = true;
    ASSERT_EQ(first, OpcUa_Good);
    ASSERT_EQ(second, OpcUa_Good);
    for (int i = 0; i < 200 && ctx.calls < 2; ++i)
        std::this_thread::sleep_for(Ms(10));
    EXPECT_EQ(ctx.calls.load(), 2);   // the second still delivered, after the deferred Delete
    EXPECT_EQ(ctx.deleteResult.load(), OpcUa_Good);
    EXPECT_EQ(channel, nullptr);
    std::this_thread::sleep_for(Ms(100));   // the dispatcher frees the channel on its way out
}

TEST_F(FaultChannel, UnknownRequestIdClosesTheChannel)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    proxy->setChunkFilter([](std::vector<std::uint8_t>& chunk) {
        // The request id fills bytes 20 to 23, hence the minimum of 24. Other message types pass
        // unchanged. The XOR always alters the id: a low byte of 0x02 becomes 0x58.
        if (chunk.size() >= 24 && std::memcmp(chunk.data(), "MSG", 3) == 0)
            chunk[20] ^= 0x5A;   // request id
    });
    OpcUa_DataValue value;
    // The caller gets a general communication error; the specific reason travels with the event
    // below.
    EXPECT_EQ(readValue(numeric(2258), &value), OpcUa_BadCommunicationError);
    OpcUa_StatusCode cause = OpcUa_Good;
    ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(2000), &cause));
    EXPECT_EQ(cause, OpcUa_BadUnknownResponse);
    // An id that was never issued is fatal, whereas the answer to a timed-out request is only
    // dropped with this warning.
    EXPECT_EQ(TraceLog::count("late response"), 0);
}

// Server traffic that breaks the framing: the channel closes with a specific code
// and raises event 2 once; the outstanding request fails, nothing hangs.
struct FramingCase
{
    // Becomes the suffix of the test name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::uint64_t byte;   // of the next response chunk
    std::uint8_t mask;
    OpcUa_StatusCode cause;
};

// Offsets follow the chunk header: message type at 0, chunk type at 3, then little-endian fields
// of four bytes for size at 4, channel at 8, token at 12 and sequence number at 16. Byte 7 is the
// top byte of the size, so bit 0x40 there means at least 1 GiB.
const FramingCase kFraming[] = {
    {"message_type", 0, 0xFF, OpcUa_BadTcpMessageTypeInvalid},
    {"chunk_type", 3, 0x20, OpcUa_BadTcpMessageTypeInvalid},
    {"oversized_chunk", 7, 0x40, OpcUa_BadTcpMessageTooLarge},
    {"channel_id", 8, 0x01, OpcUa_BadSecureChannelIdInvalid},
    {"token_id", 12, 0x10, OpcUa_BadSecureChannelTokenUnknown},
    {"sequence_number", 16, 0x08, OpcUa_BadSequenceNumberInvalid},
};

class FramingFault : public FaultChannel, public ::testing::WithParamInterface<FramingCase>
{
};

TEST_P(FramingFault, ClosesWithItsCause)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    // Armed after connecting, so the next response chunk is the answer to the read below and not
    // part of the handshake.
    proxy->corruptByte(GetParam().byte, GetParam().mask);
    OpcUa_DataValue value;
    const auto start = std::chrono::steady_clock::now();
    const OpcUa_StatusCode s = readValue(numeric(2258), &value);
    EXPECT_TRUE(s == OpcUa_BadCommunicationError || s == OpcUa_BadTimeout) << std::hex << s;
    OpcUa_StatusCode cause = OpcUa_Good;
    ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(3000), &cause));
    EXPECT_EQ(cause, GetParam().cause) << std::hex << cause;
    EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(3000));
    std::this_thread::sleep_for(Ms(100));
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 1);
}
INSTANTIATE_TEST_SUITE_P(Channel, FramingFault, ::testing::ValuesIn(kFraming),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultChannel, ServerCloseAndResetLoseTheChannel)
{
    ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
    // No request is outstanding here, so the event is the only sign of the loss.
    proxy->drop();
    OpcUa_StatusCode cause = OpcUa_Good;
    ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(2000), &cause));
    EXPECT_EQ(cause, OpcUa_BadConnectionClosed);
    // The channel connects again, and a reset loses it too.
    ASSERT_EQ(connect(proxy->url()), OpcUa_Good);
    // This is the proxy's own reset, called through the arrow; proxy.reset() would destroy the
    // proxy object instead.
    proxy->reset();
    // The first loss already counts as one, so the loop polls for a total of two, for about 2 s at
    // most.
    for (int i = 0; i < 200 && events.count(OpcUa_Channel_Event_Disconnected) < 2; ++i)
        std::this_thread::sleep_for(Ms(10));
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 2);
}

// A synchronous call alone on the channel reads its own response on its own
// thread; a Disconnect or a lost connection still ends its wait at once, with the
// status it always had.
TEST_F(FaultChannel, AStalledSynchronousCallEndsAtDisconnectAndAtLoss)
{
    const struct
    {
        const char* name;
        bool disconnect; // else the connection drops
        OpcUa_StatusCode result;
        int lossEvents;
    } rows[] = {{"disconnect", true, OpcUa_BadDisconnect, 0}, {"drop", false, OpcUa_BadCommunicationError, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(through("QV_PEER_DEFAULT_URL_FILE"));
        // Both rows share one event recorder, so each compares against the count at its own start.
        const int lossesBefore = events.count(OpcUa_Channel_Event_Disconnected);
        proxy->stall();
        std::atomic<OpcUa_StatusCode> result{OpcUa_Good};
        std::atomic<bool> done{false};
        // Read before the thread starts; taken later, it might already include the request, and
        // the loop below would wait in vain.
        const std::uint64_t sentBefore = proxy->clientToServerBytes();
        std::thread caller([&] {
            OpcUa_DataValue value;
            result = readValue(numeric(2258), &value, 60000);
            done = true;
        });
        // The request must have reached the server before the drop, or the call
        // fails in its send instead of its receive.
        for (int i = 0; i < 500 && proxy->clientToServerBytes() == sentBefore; ++i)
            std::this_thread::sleep_for(Ms(10));
        // From here to the join the checks are EXPECT, not ASSERT: leaving early would destroy a
        // joinable std::thread, which terminates the process.
        EXPECT_GT(proxy->clientToServerBytes(), sentBefore);
        std::this_thread::sleep_for(Ms(100)); // sent, waiting in its receive
        EXPECT_FALSE(done);
        const auto start = std::chrono::steady_clock::now();
        if (row.disconnect)
            EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
        else
            proxy->drop();
        // Returns only once the stalled call has ended, so the time checked next covers its whole
        // wake-up.
        caller.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, Ms(2000));
        EXPECT_EQ(result.load(), row.result) << std::hex << result.load();
        if (row.lossEvents) {
            EXPECT_TRUE(events.waitFor(OpcUa_Channel_Event_Disconnected, Ms(2000)));
        }
        std::this_thread::sleep_for(Ms(100));
        EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected) - lossesBefore, row.lossEvents);
    }
}

} // namespace
