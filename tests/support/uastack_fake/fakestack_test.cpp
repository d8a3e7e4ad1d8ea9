// The fake keeps the layer's threading contract: one completion per Good Begin,
// on the channel's dispatcher, in the order answers became due; Disconnect and
// loss fail what is outstanding; nothing runs after Delete.

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uastack/opcua_proxystub.h>
#include <uastack/opcua_string.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Filled on the channel's dispatcher and read by the test thread. The mutex guards the vectors,
// and the atomic count lets a test poll without taking it. The fixture uses one instance for
// completions and a second for channel events.
struct Completions
{
    std::mutex mutex;
    std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>> seen; // request handle (0: none), status
    // Grows in step with seen, so index i in both vectors describes the same callback.
    std::vector<std::thread::id> threads;
    std::atomic<int> count{0};
};

OpcUa_StatusCode onComplete(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                            OpcUa_StatusCode status)
{
    auto* c = static_cast<Completions*>(data);
    {
        std::lock_guard<std::mutex> lock(c->mutex);
        // Service responses begin with their ResponseHeader, which makes this cast valid for
        // whatever response type arrives. A completion without a response, such as a timeout, is
        // recorded with handle 0.
        const OpcUa_UInt32 handle =
            response != nullptr ? static_cast<OpcUa_ResponseHeader*>(response)->RequestHandle : 0;
        c->seen.emplace_back(handle, status);
        c->threads.push_back(std::this_thread::get_id());
    }
    // The callback owns the response and must free it. The handle was copied out above, so nothing
    // reads the response after this.
    if (response != nullptr)
        OpcUa_EncodeableObject_Delete(type, &response);
    // Raised last, after the entry is stored and the response freed. A test that has seen count
    // reach n can therefore rely on n entries being in seen.
    ++c->count;
    return OpcUa_Good;
}

// Builds a fresh, empty Read response on each call: no results, and no request handle set here.
// Callers may chain delay() or hold() on the answer to control when it becomes due.
uafake::Answer readResponse()
{
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType,
                                    uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType));
}

// Gives each test one connected channel whose events go to this object. The channel holds a raw
// pointer to the fixture, so it has to be gone before the members are destroyed; TearDown sees to
// that.
class FakeStackTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The platform layer must be up before the proxy stub is initialized on top of it;
        // TearDownTestSuite undoes the two in reverse order.
        ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
        OpcUa_ProxyStubConfiguration configuration;
        OpcUa_ProxyStub_InitConfiguration(&configuration);
        ASSERT_EQ(OpcUa_ProxyStub_Initialize(&configuration), OpcUa_Good);
    }
    static void TearDownTestSuite()
    {
        OpcUa_ProxyStub_Clear();
        OpcUa_P_Clean();
    }

    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(OpcUa_Channel_Create(&m_channel, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
        // Passing this as callback data is what lets the static onEvent find the fixture again.
        ASSERT_EQ(OpcUa_Channel_Connect(m_channel, "opc.tcp://fake:4840", OpcUa_TransportProfile_UaTcp, onEvent, this,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, 60000,
                                        OpcUa_MessageSecurityMode_None, nullptr, nullptr, 0),
                  OpcUa_Good);
    }
    void TearDown() override
    {
        // Null when the test has deleted the channel itself or handed it to another owner, as the
        // two Delete tests do.
        if (m_channel != nullptr)
            OpcUa_Channel_Delete(&m_channel);
        // Also catches channels a test created on its own and forgot to delete, since the count is
        // not limited to m_channel.
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    static OpcUa_StatusCode onEvent(OpcUa_Channel, OpcUa_Void* data, OpcUa_Channel_Event event,
                                    OpcUa_StatusCode status, const OpcUa_Channel_EventArgument*)
    {
        auto* self = static_cast<FakeStackTest*>(data);
        std::lock_guard<std::mutex> lock(self->m_events.mutex);
        // The event is stored as a plain integer in the slot that holds the request handle for
        // completions, so both kinds of record share one type.
        self->m_events.seen.emplace_back(static_cast<OpcUa_UInt32>(event), status);
        // Completions queued before the event have run already.
        self->m_completionsBeforeEvent = self->m_completions.count.load();
        return OpcUa_Good;
    }

    // Returns the status of the Begin call alone; the outcome of the read arrives later in
    // m_completions. The header and node live on this stack frame and are gone before a delayed or
    // held answer completes.
    OpcUa_StatusCode beginRead(OpcUa_UInt32 handle)
    {
        OpcUa_RequestHeader header;
        OpcUa_RequestHeader_Initialize(&header);
        header.RequestHandle = handle;
        OpcUa_ReadValueId node;
        OpcUa_ReadValueId_Initialize(&node);
        node.AttributeId = 13;
        return OpcUa_ClientApi_BeginRead(m_channel, &header, 0.0, OpcUa_TimestampsToReturn_Both, 1, &node,
                                         onComplete, &m_completions);
    }

    // Blocks until the call ends. The caller initializes the response header beforehand and clears
    // it after each use.
    OpcUa_StatusCode read(OpcUa_UInt32 handle, OpcUa_ResponseHeader& response)
    {
        OpcUa_RequestHeader header;
        OpcUa_RequestHeader_Initialize(&header);
        header.RequestHandle = handle;
        OpcUa_ReadValueId node;
        OpcUa_ReadValueId_Initialize(&node);
        OpcUa_Int32 noOfResults = 0;
        OpcUa_DataValue* results = nullptr;
        OpcUa_Int32 noOfDiagnostics = 0;
        OpcUa_DiagnosticInfo* diagnostics = nullptr;
        const OpcUa_StatusCode status =
            OpcUa_ClientApi_Read(m_channel, &header, 0.0, OpcUa_TimestampsToReturn_Both, 1, &node, &response,
                                 &noOfResults, &results, &noOfDiagnostics, &diagnostics);
        // Holds for each scripted answer here, because readResponse carries no results and the
        // other outcomes deliver none.
        EXPECT_EQ(results, nullptr);
        return status;
    }

    // Polls for at least five seconds (2500 rounds of 2 ms) before giving up. The final check is
    // for equality, so a surplus completion fails as well as a missing one.
    void waitFor(int completions)
    {
        for (int i = 0; i < 2500 && m_completions.count.load() < completions; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(m_completions.count.load(), completions);
    }

    OpcUa_Channel m_channel = nullptr;
    Completions m_completions;
    Completions m_events;
    // Snapshot of the completion count taken inside onEvent; -1 means no event has arrived.
    int m_completionsBeforeEvent = -1;
};

TEST_F(FakeStackTest, EachGoodBeginCompletesOnceOnTheDispatcherInTheOrderAnswersBecameDue)
{
    // Long enough that the later answers are due first even on a loaded machine.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, readResponse().delay(400));
    // Pushed answers are used up in order, one per request: the delayed one goes to handle 1, this
    // one to handle 2, the timeout to 3 and the transport refusal to 4.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, readResponse());
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::none(OpcUa_BadTimeout));
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::transport(OpcUa_BadRequestTooLarge));
    ASSERT_EQ(beginRead(1), OpcUa_Good);
    ASSERT_EQ(beginRead(2), OpcUa_Good);
    ASSERT_EQ(beginRead(3), OpcUa_Good);
    EXPECT_EQ(beginRead(4), OpcUa_BadRequestTooLarge); // refused: no completion follows
    waitFor(3);
    // Leaves time for a wrong fourth completion to show up, which waitFor would miss if it came
    // just after the third.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(m_completions.count.load(), 3);
    // Handles 2 and 3 are due at once and keep their order, while 1 waits 400 ms and comes last.
    // The timeout has no response, so its entry shows handle 0 instead of 3.
    const std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>> expected = {
        {2, OpcUa_Good}, {0, OpcUa_BadTimeout}, {1, OpcUa_Good}};
    EXPECT_EQ(m_completions.seen, expected);
    for (const std::thread::id& id : m_completions.threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, m_completions.threads.front());
    }
    // Each request is recorded as sent, the refused one too.
    const std::vector<uafake::RequestPtr> sent = uafake::requests(&OpcUa_ReadRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent[0]->begin);
    EXPECT_EQ(sent[3]->header().RequestHandle, 4u);
    // beginRead's node is long out of scope here, so this reads the fake's own copy of the
    // request.
    EXPECT_EQ(sent[0]->as<OpcUa_ReadRequest>().NodesToRead[0].AttributeId, 13u);
}

TEST_F(FakeStackTest, SynchronousCallsGetTheResponseTheFaultsHeaderOrTheTransportStatus)
{
    // Three answers are scripted for four reads; the last read finds the queue empty.
    uafake::push(&OpcUa_ReadRequest_EncodeableType, readResponse());
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadSessionIdInvalid));
    uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::none(OpcUa_BadTimeout));
    OpcUa_ResponseHeader header;
    OpcUa_ResponseHeader_Initialize(&header);
    EXPECT_EQ(read(7, header), OpcUa_Good);
    // readResponse sets no handle, so the 7 must have been carried over from the request.
    EXPECT_EQ(header.RequestHandle, 7u);
    EXPECT_EQ(header.ServiceResult, OpcUa_Good);
    OpcUa_ResponseHeader_Clear(&header);
    // A service fault still counts as a completed call: the return value is Good and the error
    // appears only in the header's ServiceResult.
    EXPECT_EQ(read(8, header), OpcUa_Good);
    EXPECT_EQ(header.ServiceResult, OpcUa_BadSessionIdInvalid);
    OpcUa_ResponseHeader_Clear(&header);
    EXPECT_EQ(read(9, header), OpcUa_BadTimeout);
    // With no response to take a header from, the transport status is reported in both places.
    EXPECT_EQ(header.ServiceResult, OpcUa_BadTimeout);
    OpcUa_ResponseHeader_Clear(&header);
    // Unscripted requests are not supported by the fake server.
    EXPECT_EQ(read(10, header), OpcUa_Good);
    EXPECT_EQ(header.ServiceResult, OpcUa_BadServiceUnsupported);
    OpcUa_ResponseHeader_Clear(&header);
}

TEST_F(FakeStackTest, DisconnectFailsHeldRequestsAndTheChannelRefusesUntilConnectedAgain)
{
    // Unlike a pushed answer, the handler serves each matching request, here five asynchronous
    // reads and one synchronous. Held answers stay outstanding until they are released or the
    // channel fails them.
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) {
        uafake::Answer a = readResponse();
        a.hold();
        return a;
    });
    for (OpcUa_UInt32 i = 1; i <= 5; ++i)
        ASSERT_EQ(beginRead(i), OpcUa_Good);
    // Written by the waiter thread and read only after join(), so it needs no lock. It starts as
    // Good so that an unwritten value fails the check.
    OpcUa_StatusCode syncStatus = OpcUa_Good;
    std::thread waiter([&]() {
        OpcUa_ResponseHeader header;
        OpcUa_ResponseHeader_Initialize(&header);
        syncStatus = read(6, header);
        OpcUa_ResponseHeader_Clear(&header);
    });
    // The sixth held request is the waiter's. Without this wait, Disconnect could run before that
    // thread had sent its read, which would then be refused instead of failed.
    ASSERT_TRUE(uafake::waitForHeld(6));
    EXPECT_EQ(OpcUa_Channel_Disconnect(m_channel), OpcUa_Good);
    waiter.join();
    EXPECT_EQ(syncStatus, OpcUa_BadDisconnect);
    waitFor(5);
    for (const auto& seen : m_completions.seen)
        EXPECT_EQ(seen, std::make_pair(0u, OpcUa_BadDisconnect));
    EXPECT_EQ(uafake::heldCount(), 0u);
    // Refused at Begin, so no sixth completion is recorded for it.
    EXPECT_EQ(beginRead(7), OpcUa_BadConnectionClosed);
    EXPECT_EQ(OpcUa_Channel_Disconnect(m_channel), OpcUa_BadInvalidState);
    EXPECT_TRUE(m_events.seen.empty()); // the caller's Disconnect raises no event
}

TEST_F(FakeStackTest, LossFailsOutstandingRequestsBeforeItsEvent)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) {
        uafake::Answer a = readResponse();
        a.hold();
        return a;
    });
    ASSERT_EQ(beginRead(1), OpcUa_Good);
    ASSERT_EQ(beginRead(2), OpcUa_Good);
    uafake::loseConnection(m_channel, OpcUa_BadCommunicationError);
    waitFor(2);
    // waitFor(2) covers only the completions, and the event follows them, so it needs its own
    // wait. The lock is dropped before each sleep so that onEvent can take it.
    for (int i = 0; i < 2500; ++i) {
        {
            std::lock_guard<std::mutex> lock(m_events.mutex);
            if (!m_events.seen.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard<std::mutex> lock(m_events.mutex);
    ASSERT_EQ(m_events.seen.size(), 1u);
    EXPECT_EQ(m_events.seen[0], std::make_pair(2u, OpcUa_BadCommunicationError));
    // Both failures had been delivered when the event callback ran: onEvent read a count of 2, not
    // 0 or 1.
    EXPECT_EQ(m_completionsBeforeEvent, 2);
    EXPECT_EQ(m_completions.seen[0].second, OpcUa_BadCommunicationError);
}

TEST_F(FakeStackTest, DeleteReturnsAfterTheLastCallbackAndNothingRunsAfterwards)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) {
        uafake::Answer a = readResponse();
        a.hold();
        return a;
    });
    for (OpcUa_UInt32 i = 1; i <= 3; ++i)
        ASSERT_EQ(beginRead(i), OpcUa_Good);
    ASSERT_EQ(OpcUa_Channel_Delete(&m_channel), OpcUa_Good);
    EXPECT_EQ(m_channel, nullptr);
    // Checked at once, without waitFor: Delete itself must have waited for the three failed
    // completions.
    EXPECT_EQ(m_completions.count.load(), 3);
    // Releasing after Delete must find nothing left to complete; the pause below would expose a
    // late callback.
    uafake::release();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m_completions.count.load(), 3);
}

// Callback data for a channel that is deleted from inside its own completion. It lives on the
// test's stack, so it must outlast the last callback.
struct SelfDelete
{
    OpcUa_Channel channel = nullptr;
    std::atomic<int> calls{0};
    // Starts as an error, so the test fails if the callback never reaches Delete.
    OpcUa_StatusCode deleteStatus = OpcUa_BadInternalError;
};

OpcUa_StatusCode deleteFromCallback(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                                    OpcUa_StatusCode)
{
    auto* s = static_cast<SelfDelete*>(data);
    if (response != nullptr)
        OpcUa_EncodeableObject_Delete(type, &response);
    // The post-increment gives 0 to the first callback only, so Delete is called once and the
    // later callbacks are merely counted.
    if (s->calls++ == 0)
        s->deleteStatus = OpcUa_Channel_Delete(&s->channel);
    return OpcUa_Good;
}

TEST_F(FakeStackTest, DeleteFromTheChannelsOwnCallbackIsDeferredPastTheQueuedCompletions)
{
    SelfDelete self;
    self.channel = m_channel;
    // Ownership moves to self; otherwise TearDown would delete the same channel a second time.
    m_channel = nullptr;
    OpcUa_RequestHeader header;
    OpcUa_RequestHeader_Initialize(&header);
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) {
        uafake::Answer a = readResponse();
        a.hold();
        return a;
    });
    // The requests use a separate copy because Delete nulls self.channel from the callback.
    const OpcUa_Channel channel = self.channel;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(OpcUa_ClientApi_BeginRead(channel, &header, 0.0, OpcUa_TimestampsToReturn_Both, 0, nullptr,
                                            deleteFromCallback, &self),
                  OpcUa_Good);
    uafake::release();
    // Delete returns inside the callback before the channel is gone, so the live count is what
    // tells that the deferred part is done and self is no longer used.
    for (int i = 0; i < 2500 && uafake::liveChannels() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(uafake::liveChannels(), 0u);
    EXPECT_EQ(self.deleteStatus, OpcUa_Good);
    EXPECT_EQ(self.channel, nullptr);
    // The first callback called Delete; the two completions queued behind it still had to run.
    EXPECT_EQ(self.calls.load(), 3);
}

// Shared by the hello and event callbacks of an armed channel. The test sets answer before arming,
// and the callbacks fill in the rest under the mutex.
struct ReverseEvents
{
    std::mutex mutex;
    std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>> seen;
    bool tokenGiven = false;
    OpcUa_StatusCode answer = OpcUa_BadContinue;
    std::string endpoint;
};

OpcUa_StatusCode onReverseHello(OpcUa_Channel, OpcUa_Void* data, const OpcUa_String*, const OpcUa_String* endpointUrl)
{
    auto* r = static_cast<ReverseEvents*>(data);
    std::lock_guard<std::mutex> lock(r->mutex);
    // Copied into a std::string so that the test can compare it after the callback has returned.
    r->endpoint = OpcUa_String_GetRawString(endpointUrl);
    // The returned status decides the outcome: BadContinue takes the connection, while the
    // refusing row's BadInvalidState comes back as the status of the final event.
    return r->answer;
}

OpcUa_StatusCode onReverseEvent(OpcUa_Channel, OpcUa_Void* data, OpcUa_Channel_Event event, OpcUa_StatusCode status,
                                const OpcUa_Channel_EventArgument* arg)
{
    auto* r = static_cast<ReverseEvents*>(data);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->seen.emplace_back(static_cast<OpcUa_UInt32>(event), status);
    // The argument may be null, so it is tested before its token is looked at.
    r->tokenGiven = arg != nullptr && arg->pSecurityToken != nullptr;
    return OpcUa_Good;
}

// One way for an armed channel to end: the first fields drive the fake, while event and status are
// what onReverseEvent must then report.
struct ReverseRow
{
    const char* name;
    bool hello; // else the accept expires
    // Returned from the hello callback, so it has no effect in a row where no hello is delivered.
    OpcUa_StatusCode answer;
    OpcUa_UInt32 event;
    OpcUa_StatusCode status;
};

// Inherits the whole fixture, so the ordinary connected m_channel exists beside the armed channel
// that the test creates.
class FakeReverseTest : public FakeStackTest, public ::testing::WithParamInterface<ReverseRow>
{
};

TEST_P(FakeReverseTest, AnArmedChannelEndsInOneEventOnItsDispatcher)
{
    const ReverseRow& row = GetParam();
    OpcUa_Channel armed = nullptr;
    ASSERT_EQ(OpcUa_Channel_Create(&armed, OpcUa_Channel_SerializerType_Binary), OpcUa_Good);
    ReverseEvents events;
    events.answer = row.answer;
    ASSERT_EQ(OpcUa_Channel_BeginAccept(armed, "opc.tcp://localhost:48100", OpcUa_TransportProfile_UaTcp, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, OpcUa_MessageSecurityMode_None, 60000,
                                        nullptr, 0, onReverseHello, onReverseEvent, &events),
              OpcUa_Good);
    // A channel that is already armed refuses a second accept, and the first one stays in force,
    // as the single event below shows.
    EXPECT_EQ(OpcUa_Channel_BeginAccept(armed, "opc.tcp://localhost:48100", nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, OpcUa_MessageSecurityMode_None, 60000, nullptr, 0,
                                        onReverseHello, onReverseEvent, &events),
              OpcUa_BadInvalidState);
    if (row.hello)
        uafake::deliverReverseHello(armed, "urn:server", "opc.tcp://server:4840");
    else
        uafake::expireAccept(armed);
    for (int i = 0; i < 2500; ++i) {
        {
            std::lock_guard<std::mutex> lock(events.mutex);
            if (!events.seen.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        ASSERT_EQ(events.seen.size(), 1u);
        EXPECT_EQ(events.seen[0], std::make_pair(row.event, row.status));
        // A security token comes only with event 1, the row in which the connection is taken.
        EXPECT_EQ(events.tokenGiven, row.event == 1);
        if (row.hello) {
            EXPECT_EQ(events.endpoint, "opc.tcp://server:4840");
        }
    }
    uafake::push(&OpcUa_ReadRequest_EncodeableType, readResponse());
    OpcUa_RequestHeader header;
    OpcUa_RequestHeader_Initialize(&header);
    OpcUa_ResponseHeader response;
    OpcUa_Int32 noOfResults = 0, noOfDiagnostics = 0;
    OpcUa_DataValue* results = nullptr;
    OpcUa_DiagnosticInfo* diagnostics = nullptr;
    // Shows what state the channel ended in: after a taken hello it serves reads like a connected
    // one, otherwise it refuses them as closed and the pushed answer goes unused.
    EXPECT_EQ(OpcUa_ClientApi_Read(armed, &header, 0.0, OpcUa_TimestampsToReturn_Both, 0, nullptr, &response,
                                   &noOfResults, &results, &noOfDiagnostics, &diagnostics),
              row.event == 1 ? OpcUa_Good : OpcUa_BadConnectionClosed);
    OpcUa_ResponseHeader_Clear(&response);
    // TearDown knows only m_channel, and its live count would fail if this one remained. Deleting
    // here also ends the callbacks before events goes out of scope.
    ASSERT_EQ(OpcUa_Channel_Delete(&armed), OpcUa_Good);
}

// The name field becomes the test's suffix, so it must be unique and a valid identifier part. In
// the Expired row, the Good answer is never returned and the status comes from the expiry itself.
INSTANTIATE_TEST_SUITE_P(
    ReverseConnect, FakeReverseTest,
    ::testing::Values(ReverseRow{"Taken", true, OpcUa_BadContinue, 1, OpcUa_Good},
                      ReverseRow{"Refused", true, OpcUa_BadInvalidState, 2, OpcUa_BadInvalidState},
                      ReverseRow{"Expired", false, OpcUa_Good, 2, OpcUa_BadTimeout}),
    [](const ::testing::TestParamInfo<ReverseRow>& info) { return info.param.name; });

} // namespace
