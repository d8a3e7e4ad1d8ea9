// The publish loop: the set point by subscription count and refusals, the
// sequence rules for data messages (gaps, repeats, stale and far numbers) end to
// end over the scripted fake stack, the acknowledgements riding the next Publish,
// and data of one subscription reaching the application in delivery order.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "fakesession.h"
#include <qvtest/tracerecorder.h>
#include "uasession_p.h"
#include "uasessionasync_p.h"
#include "uasubscription_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_encodeable.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

typedef qvtest::TraceRecorder RecordingHook;

// Collects what the publish handlers report. The callbacks come in on handler threads, so each one
// that records takes m_mutex. A test may read the members without the lock once
// waitForPublishHandlers() has returned, and has to lock while a handler can still be running.
class SubscriptionRecorder : public UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        statusChanges.push_back(status.statusCode());
    }
    void keepAlive(OpcUa_UInt32) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++keepAlives;
    }
    void notificationsMissing(OpcUa_UInt32, OpcUa_UInt32 previous, OpcUa_UInt32 next) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        gaps.push_back({previous, next});
    }
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reads the Int32 member of the variant without looking at its type. That holds because
        // fillMessage() writes Int32 values; a test sending another type would record a
        // meaningless number.
        for (OpcUa_UInt32 i = 0; i < items.length(); ++i)
            values.push_back(items[i].Value.Value.Value.Int32);
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    std::mutex m_mutex;
    std::vector<OpcUa_StatusCode> statusChanges;
    int keepAlives = 0;
    // Pairs of last number received and number that arrived, as the callback got them: {5, 8}
    // means 6 and 7 were missed.
    std::vector<std::pair<OpcUa_UInt32, OpcUa_UInt32>> gaps;
    // Kept in the order of delivery, which is what the ordering tests compare.
    std::vector<OpcUa_Int32> values;
};

// A message with one data change whose value is `value`.
void fillMessage(OpcUa_NotificationMessage& message, OpcUa_UInt32 sequence, OpcUa_Int32 value)
{
    message.SequenceNumber = sequence;
    message.NoOfNotificationData = 1;
    // The arrays hanging off a message come from the stack's allocator, because deleting the
    // response frees them with the stack's own functions. The allocated memory is not initialised,
    // hence the Initialize call before the extension object is used.
    message.NotificationData = static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    OpcUa_ExtensionObject_Initialize(&message.NotificationData[0]);
    void* body = nullptr;
    // Allocates the notification body and ties it to the extension object, so `body` is a borrowed
    // pointer: it goes when the message is cleared and must not be freed on its own.
    OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType, &message.NotificationData[0],
                                           &body);
    auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
    data->NoOfMonitoredItems = 1;
    data->MonitoredItems =
        static_cast<OpcUa_MonitoredItemNotification*>(OpcUa_Memory_Alloc(sizeof(OpcUa_MonitoredItemNotification)));
    OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[0]);
    data->MonitoredItems[0].ClientHandle = 7;
    data->MonitoredItems[0].Value.Value.Datatype = OpcUa_Types_Int32;
    data->MonitoredItems[0].Value.Value.Value.Int32 = value;
}

// A Publish response for subscription 1 with sequence number `sequence` and, unless
// keepAlive, one data change whose value is `value`.
OpcUa_PublishResponse* publishResponse(OpcUa_UInt32 sequence, OpcUa_Int32 value, bool keepAlive = false)
{
    // The caller owns the result until it hands it on, either to a scripted uafake answer or to
    // enqueuePublishResponse() and publishCallback().
    auto* response = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
    response->SubscriptionId = 1;
    // Set for keep-alives as well, since a keep-alive carries a number without any notification
    // data. For a data message fillMessage() writes the same number again.
    response->NotificationMessage.SequenceNumber = sequence;
    response->NoOfAvailableSequenceNumbers = 1;
    response->AvailableSequenceNumbers = static_cast<OpcUa_UInt32*>(OpcUa_Memory_Alloc(sizeof(OpcUa_UInt32)));
    // The one available number is the message's own. For a keep-alive this is the odd case of a
    // server that lists a message it has not delivered yet, which the keep-alive test looks for in
    // the trace.
    response->AvailableSequenceNumbers[0] = sequence;
    if (!keepAlive)
        fillMessage(response->NotificationMessage, sequence, value);
    return response;
}

// Gives each test a connected session over the fake stack with one subscription of id 1, so the
// set point starts at 2. The subscription is put straight into the session's tables instead of
// being created by a service call, so the request lists hold just what the test itself caused.
class PublishTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        uafake::reset();
        qvtest::startTraceCapture(m_hook);
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        // The reference from construction goes with the entry in the session's map; the one added
        // below belongs to the test. Without the second, m_subscription would dangle in the tests
        // where the session gives the subscription up or forgets it.
        m_subscription = new UaSubscriptionPrivate(m_state, &m_recorder, 42);
        m_subscription->m_subscriptionId = 1;
        m_subscription->addRef(); // the test's, as the application's subscription object holds one
        UaMutexGuard guard(&m_state->mutex());
        // The map and the count are separate fields and have to be set together. The set point is
        // worked out from the count, so it is calculated last, with the session's mutex held as at
        // the other calls.
        m_state->publish().subscriptions[1] = m_subscription;
        m_state->publish().subscriptionCount = 1;
        m_state->calculateSetPointPublishCount(false);
    }
    void TearDown() override
    {
        // Answers still held at the fake server are let go first: the session's end waits for the
        // handler of each outstanding Publish and would not return while one is held.
        uafake::release();
        // SessionEndTest gives the session away and leaves null here.
        if (m_state != nullptr) {
            {
                UaMutexGuard guard(&m_state->mutex());
                m_state->status().connected = false;
            }
            m_state->release();
        }
        // Drops the test's own reference after the session has let go of its one, so the checks
        // and the session's end above still find the object alive.
        m_subscription->release();
        qvtest::stopTraceCapture();
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // Pretends that messages up to `last` have been received; 0 stands for none yet. The number is
    // guarded by the subscription's mutex, not by the session's.
    void setLast(OpcUa_UInt32 last)
    {
        UaMutexGuard guard(&m_subscription->m_mutex);
        m_subscription->m_lastSequenceNumber = last;
    }
    OpcUa_UInt32 last()
    {
        UaMutexGuard guard(&m_subscription->m_mutex);
        return m_subscription->m_lastSequenceNumber;
    }
    // One Publish out, its response handled.
    void publishOnce(OpcUa_PublishResponse* response)
    {
        // The answer is queued before the request goes out, so the Publish finds it waiting. The
        // fake stack takes the response over, and the test must not delete it afterwards.
        uafake::push(&OpcUa_PublishRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, response));
        // With true as the second argument a call sends one request; the tests that want the loop
        // to fill up to the set point pass false. The wait that follows makes the recorder and the
        // session state settled when this returns.
        m_state->sendPublishRequests(false, true);
        m_state->waitForPublishHandlers();
    }

    RecordingHook m_hook;
    SubscriptionRecorder m_recorder;
    UaSessionPrivate* m_state = nullptr;
    UaSubscriptionPrivate* m_subscription = nullptr;
};

// ---- Set point -----------------------------------------------------------------

struct SetPointRow
{
    const char* name;
    OpcUa_UInt32 subscriptions;
    const char* url;
    OpcUa_UInt32 setPoint;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the raw
// bytes of the struct.
void PrintTo(const SetPointRow& row, std::ostream* os)
{
    *os << row.name;
}

// Over opc.tcp there is one request to spare for a few subscriptions (1 gives 2, 4 gives 5), none
// at 5 and 10, one fewer than the subscriptions at 11 and 12, and 20 for 30 subscriptions. Over
// http and https one request is enough for 3 subscriptions as for 1. Without a subscription the
// result is 0 on either transport.
const SetPointRow kSetPointRows[] = {
    {"None", 0, "opc.tcp://h:4840", 0},   {"One", 1, "opc.tcp://h:4840", 2},
    {"Four", 4, "opc.tcp://h:4840", 5},   {"Five", 5, "opc.tcp://h:4840", 5},
    {"Ten", 10, "opc.tcp://h:4840", 10},  {"Eleven", 11, "opc.tcp://h:4840", 10},
    {"Twelve", 12, "opc.tcp://h:4840", 11}, {"Thirty", 30, "opc.tcp://h:4840", 20},
    {"Http", 3, "http://h:80", 1},        {"Https", 1, "https://h:443", 1},
    {"HttpNone", 0, "https://h:443", 0},
};

class SetPointTest : public PublishTest, public ::testing::WithParamInterface<SetPointRow>
{
};

TEST_P(SetPointTest, FollowsTheSubscriptionCount)
{
    UaMutexGuard guard(&m_state->mutex());
    // Replaces the URL of the opened fake session. Nothing is sent in this test, so the address
    // need not lead anywhere.
    m_state->endpoint().urlInUse = GetParam().url;
    // Changes the count and leaves the map with its single entry: the calculation follows the
    // count alone.
    m_state->publish().subscriptionCount = GetParam().subscriptions;
    m_state->calculateSetPointPublishCount(false);
    EXPECT_EQ(m_state->publish().setPoint, GetParam().setPoint);
}

// The row name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Counts, SetPointTest, ::testing::ValuesIn(kSetPointRows),
                         [](const ::testing::TestParamInfo<SetPointRow>& info) { return info.param.name; });

// Two subscriptions want 3 requests. The refusal takes the set point to 2 and remembers 2 as the
// limit. A third subscription would want 4, but the limit grows by just one step, so the result is
// 3.
TEST_F(PublishTest, RefusalLowersTheLimitAndANewSubscriptionRaisesItAgain)
{
    UaMutexGuard guard(&m_state->mutex());
    m_state->publish().subscriptionCount = 2;
    m_state->calculateSetPointPublishCount(false);
    ASSERT_EQ(m_state->publish().setPoint, 3u);
    m_state->calculateSetPointPublishCount(true);
    EXPECT_EQ(m_state->publish().setPoint, 2u);
    EXPECT_EQ(m_state->publish().setPointLimit, 2u);
    m_state->publish().subscriptionCount = 3;
    m_state->calculateSetPointPublishCount(false);
    EXPECT_EQ(m_state->publish().setPoint, 3u);
    EXPECT_EQ(m_state->publish().setPointLimit, 3u);
}

// A refusal with no subscription has nothing to lower, so the set point stays 0, yet the limit is
// left at 1 and not at 0. The first subscription then wants 2 and gets it, as the limit rises from
// 1 to 2.
TEST_F(PublishTest, RefusalAtZeroStaysAtZeroAndKeepsALimit)
{
    UaMutexGuard guard(&m_state->mutex());
    m_state->publish().subscriptionCount = 0;
    m_state->calculateSetPointPublishCount(false);
    m_state->calculateSetPointPublishCount(true);
    EXPECT_EQ(m_state->publish().setPoint, 0u);
    EXPECT_EQ(m_state->publish().setPointLimit, 1u);
    m_state->publish().subscriptionCount = 1;
    m_state->calculateSetPointPublishCount(false);
    EXPECT_EQ(m_state->publish().setPoint, 2u); // grows back by one over the limit
}

TEST_F(PublishTest, SendsUpToTheSetPointAndTheServersRefusalLowersIt)
{
    // Held, so no answer frees a place while the loop still sends.
    uafake::respond(&OpcUa_PublishRequest_EncodeableType, [](const uafake::Request&) {
        return uafake::Answer::fault(OpcUa_BadTooManyPublishRequests).hold();
    });
    m_state->sendPublishRequests(false, false);
    // One subscription gives a set point of 2, so two requests must reach the server. Waiting for
    // both to be held keeps the count below from being read before the second is out.
    ASSERT_TRUE(uafake::waitForHeld(2));
    EXPECT_EQ(uafake::requests(&OpcUa_PublishRequest_EncodeableType).size(), 2u);
    uafake::release();
    m_state->waitForPublishHandlers();
    EXPECT_TRUE(m_hook.contains("Error: Publish failed [status=0x80780000]"));
    UaMutexGuard guard(&m_state->mutex());
    // Two refusals came back, but the set point went from 2 to 1 and not to 0, so a subscription
    // keeps a Publish to receive on.
    EXPECT_EQ(m_state->publish().setPoint, 1u);
    EXPECT_EQ(m_state->publish().outstandingRequests, 0u);
}

TEST_F(PublishTest, RefusedBeginKeepsTheAcknowledgementsAndReportsReconnect)
{
    {
        UaMutexGuard guard(&m_state->mutex());
        // Subscription 1, message 3: an acknowledgement the next Publish would take along.
        m_state->publish().pendingAcknowledgements.push_back({1, 3});
    }
    // A transport answer makes the sending itself fail, so no handler runs and there is nothing to
    // wait for. The session has to undo by itself what it did for the request: the count goes back
    // to 0 and the acknowledgement returns to the pending list, or the server would keep message 3
    // longer than needed.
    uafake::push(&OpcUa_PublishRequest_EncodeableType, uafake::Answer::transport(OpcUa_BadConnectionClosed));
    m_state->sendPublishRequests(false, false);
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_EQ(m_state->status().serverStatus, UaClient::ConnectionErrorApiReconnect);
    EXPECT_EQ(m_state->publish().outstandingRequests, 0u);
    ASSERT_EQ(m_state->publish().pendingAcknowledgements.size(), 1u);
    EXPECT_EQ(m_state->publish().pendingAcknowledgements[0].SequenceNumber, 3u);
}

// ---- Sequence numbers of data messages -------------------------------------------

struct SequenceRow
{
    const char* name;
    // The state before the message: the last number handled, then the number that arrives. The
    // remaining fields say what must come of it.
    OpcUa_UInt32 last;
    OpcUa_UInt32 received;
    bool delivered;
    bool gap;
    // Equal to `last` where the message is refused as old or repeated, equal to `received` where
    // it is delivered.
    OpcUa_UInt32 lastAfter;
    // Whether the trace reports an unexpected number. It is independent of `delivered`: FarJump is
    // both delivered and reported.
    bool unexpectedLine;
};

void PrintTo(const SequenceRow& row, std::ostream* os)
{
    *os << row.name;
}

// Numbers wrap from 4294967295 to 1, leaving out 0, so Wrap is no gap. In OlderAcrossWrap
// 4294967290 is the larger number but lies shortly before 2 on the circle, and so counts as old. A
// distance of 10000 (5 to 10005) is still an ordinary gap; at 20001 (5 to 20006) the message is
// delivered and becomes the new last number, but is traced as unexpected instead of being told as
// a gap.
const SequenceRow kSequenceRows[] = {
    {"FirstMessage", 0, 1, true, false, 1, false},
    {"Next", 5, 6, true, false, 6, false},
    {"Wrap", 4294967295u, 1, true, false, 1, false},
    {"Gap", 5, 8, true, true, 8, false},
    {"Repeat", 5, 5, false, false, 5, true},
    {"Older", 5, 3, false, false, 5, true},
    {"OlderAcrossWrap", 2, 4294967290u, false, false, 2, true},
    {"DistanceOfTenThousand", 5, 10005, true, true, 10005, false},
    {"FarJump", 5, 20006, true, false, 20006, true},
};

class SequenceTest : public PublishTest, public ::testing::WithParamInterface<SequenceRow>
{
};

TEST_P(SequenceTest, DeliversOnlyNewMessagesAndAcknowledgesAll)
{
    const SequenceRow& row = GetParam();
    setLast(row.last);
    publishOnce(publishResponse(row.received, 99));
    EXPECT_EQ(m_recorder.values.size(), row.delivered ? 1u : 0u);
    if (row.gap) {
        // Asserted, not expected, because the next lines index the vector.
        ASSERT_EQ(m_recorder.gaps.size(), 1u);
        EXPECT_EQ(m_recorder.gaps[0].first, row.last);
        EXPECT_EQ(m_recorder.gaps[0].second, row.received);
    } else {
        EXPECT_TRUE(m_recorder.gaps.empty());
    }
    EXPECT_EQ(last(), row.lastAfter);
    EXPECT_EQ(m_hook.contains("Notification returned unexpected SequenceNumber"), row.unexpectedLine);

    // The message is acknowledged with the next Publish whatever happened to it.
    publishOnce(publishResponse(row.received, 0, true));
    // The acknowledgement rides the second request. The keep-alive that answered it needs none of
    // its own, so the list holds exactly one entry. Old and repeated messages are acknowledged
    // too, since the server would otherwise go on holding them for retransmission.
    const auto sent = uafake::requests(&OpcUa_PublishRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 2u);
    const auto& request = sent[1]->as<OpcUa_PublishRequest>();
    ASSERT_EQ(request.NoOfSubscriptionAcknowledgements, 1);
    EXPECT_EQ(request.SubscriptionAcknowledgements[0].SubscriptionId, 1u);
    EXPECT_EQ(request.SubscriptionAcknowledgements[0].SequenceNumber, row.received);
}

INSTANTIATE_TEST_SUITE_P(Rules, SequenceTest, ::testing::ValuesIn(kSequenceRows),
                         [](const ::testing::TestParamInfo<SequenceRow>& info) { return info.param.name; });

// The keep-alive names 6, the number the next data message will have. If it moved the last number
// from 5 to 6, the real message 6 would then be dropped as a repeat.
TEST_F(PublishTest, KeepAliveCallsKeepAliveAndLeavesTheNumber)
{
    setLast(5);
    publishOnce(publishResponse(6, 0, true));
    EXPECT_EQ(m_recorder.keepAlives, 1);
    EXPECT_EQ(last(), 5u);
    EXPECT_TRUE(m_hook.contains("KeepAlive SequenceNumber (6) is contained in AvailableSequenceNumbers"));
    UaMutexGuard guard(&m_state->mutex());
    // A keep-alive is not a message the server stores, so there is nothing to acknowledge.
    EXPECT_TRUE(m_state->publish().pendingAcknowledgements.empty());
}

TEST_F(PublishTest, UnknownSubscriptionIsAcknowledgedWithoutCallback)
{
    OpcUa_PublishResponse* response = publishResponse(1, 3);
    // The session knows subscription 1, so id 9 matches none.
    response->SubscriptionId = 9;
    publishOnce(response);
    EXPECT_TRUE(m_hook.contains("Server sent invalid SubscriptionId 9"));
    // A message of a subscription gone is nothing the user must act on.
    EXPECT_EQ(m_hook.levelOf("Server sent invalid SubscriptionId 9"), OpcUa_Int32(UaTrace::Warning));
    EXPECT_TRUE(m_recorder.values.empty());
    UaMutexGuard guard(&m_state->mutex());
    // The acknowledgement carries the id from the response, not one from the session's map, so the
    // server can let the message go although nobody received it.
    ASSERT_EQ(m_state->publish().pendingAcknowledgements.size(), 1u);
    EXPECT_EQ(m_state->publish().pendingAcknowledgements[0].SubscriptionId, 9u);
}

// Acknowledgements refer to subscriptions. When the server says there are none, sending them later
// would be pointless, so the list is emptied instead of being put back as after a failed send.
TEST_F(PublishTest, NoSubscriptionDropsThePendingAcknowledgements)
{
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->publish().pendingAcknowledgements.push_back({1, 3});
    }
    uafake::push(&OpcUa_PublishRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadNoSubscription));
    m_state->sendPublishRequests(false, true);
    m_state->waitForPublishHandlers();
    // The expected end of the loop once the last subscription is gone: information, not an error.
    EXPECT_EQ(m_hook.levelOf("Publish ended: no subscription [status=0x80790000]"), UaTrace::Info);
    EXPECT_FALSE(m_hook.contains("Publish failed"));
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().pendingAcknowledgements.empty());
}

// Disconnect waits for service calls only: a Publish may wait at the server for a
// whole keep-alive period. The session's end waits for the handler of each one.
TEST_F(PublishTest, OnlyTheEndWaitsForAnOutstandingPublish)
{
    uafake::push(&OpcUa_PublishRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, publishResponse(1, 1)).hold());
    m_state->sendPublishRequests(false, true);
    ASSERT_TRUE(uafake::waitForHeld(1));
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->status().connected = false;
        m_state->publish().outstandingRequests = 0; // as a reconnection resets it
    }
    m_state->waitForTransactionCompletion(); // returns with the Publish still held
    // Written by the waiter thread and read here while that thread runs, hence atomic.
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        m_state->waitForPublishHandlers();
        waited = true;
    });
    // Time for the waiter to return too early. A slow machine can at worst let the check below
    // pass without proof; it cannot make it fail. As outstandingRequests is already 0, the wait
    // has to rest on a count that the reset leaves alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waited.load());
    uafake::release();
    waiter.join();
    // The late handler sees the session disconnected and drops the message, so value 1 never
    // reaches the recorder.
    EXPECT_TRUE(m_hook.contains("<-- UaSessionPrivate::publishCallback - already disconnected"));
    EXPECT_TRUE(m_recorder.values.empty());
}

// ---- Ordering ------------------------------------------------------------------------

// A and B of one subscription queued in that order, both counted outstanding;
// B's handler ran first and left B to A's turn.
class OrderingTest : public PublishTest
{
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        m_a = publishResponse(1, 100);
        m_b = publishResponse(2, 200);
        // The order of these two calls fixes the order of delivery, whichever handler runs first.
        // A message is entered in its subscription's queue before its handler is called.
        m_state->enqueuePublishResponse(m_a);
        m_state->enqueuePublishResponse(m_b);
        {
            UaMutexGuard guard(&m_state->mutex());
            // Set by hand because these responses were not fetched by sendPublishRequests(). Each
            // handler takes its own request off the counts, so they must cover both A and B.
            m_state->publish().outstandingRequests = 2;
            m_state->publish().inFlight = 2;
        }
        // Nothing waits for a turn: B's handler returns at once, B owned by the queue.
        EXPECT_TRUE(m_state->publishCallback(m_b, m_none));
        // publishCallback() returned true above, which means that the queue has kept the response
        // and will free it. False means that the caller still owns it. The tests below rely on
        // this when they decide what to delete.
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        EXPECT_TRUE(m_recorder.values.empty());
    }
    void TearDown() override
    {
        // A is deleted by the test in each case: its handler returned false or it was dropped, and
        // both leave the response with the caller. Deleting B here as well would free it twice.
        OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, reinterpret_cast<void**>(&m_a));
        PublishTest::TearDown();
    }
    std::vector<OpcUa_Int32> values()
    {
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        return m_recorder.values;
    }
    bool queueEmpty()
    {
        UaMutexGuard guard(&m_subscription->m_mutex);
        // An empty queue is not enough: a turn still marked as taken would keep later messages
        // waiting for a handler that has already ended.
        return m_subscription->m_publishQueue.empty() && !m_subscription->m_publishTurnTaken;
    }

    OpcUa_PublishResponse* m_a = nullptr;
    OpcUa_PublishResponse* m_b = nullptr; // freed by the queue
    // Stands for the acknowledgements the request had carried, here none.
    const std::vector<OpcUa_SubscriptionAcknowledgement> m_none;
};

TEST_F(OrderingTest, AsTurnDeliversAThenB)
{
    // One call delivers both messages: A's handler passes on A and then B, which was ready behind
    // it. With numbers 1 and 2 after 0 there is no gap.
    EXPECT_FALSE(m_state->publishCallback(m_a, m_none));
    EXPECT_EQ(values(), (std::vector<OpcUa_Int32>{100, 200}));
    EXPECT_TRUE(queueEmpty());
    EXPECT_TRUE(m_recorder.gaps.empty());
}

// Each way A's handling can end without delivering A ends its turn too: what is
// ready behind it is delivered or dropped, never left waiting, and nothing leaks.
TEST_F(OrderingTest, TheSubscriptionsDeletionEndsItsQueue)
{
    {
        UaMutexGuard guard(&m_state->mutex());
        // Called with the session's mutex held. It takes the subscription out of the session, so
        // A's handler below finds no subscription with id 1 and says so in the trace.
        m_state->giveUpSubscription(m_subscription);
    }
    EXPECT_TRUE(queueEmpty()); // B went with it
    EXPECT_FALSE(m_state->publishCallback(m_a, m_none));
    EXPECT_TRUE(m_hook.contains("Server sent invalid SubscriptionId 1"));
    EXPECT_TRUE(values().empty());
}

TEST_F(OrderingTest, ADisconnectedHandlerDeliversWhatWasAcknowledgedBehindIt)
{
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->status().connected = false;
    }
    EXPECT_FALSE(m_state->publishCallback(m_a, m_none));
    // A itself is lost, as its handler found the session disconnected. B's handler had already run
    // while the session was connected, so its message is still passed on.
    EXPECT_EQ(values(), (std::vector<OpcUa_Int32>{200}));
    EXPECT_TRUE(queueEmpty());
    // Both requests are off the count, B's in SetUp and A's here. One left behind would block the
    // session's end for good.
    EXPECT_FALSE(m_state->publish().handlersRunning());
}

TEST_F(OrderingTest, AJobThePoolRefusedDropsWhatWasReadyBehindIt)
{
    // Takes the place of publishCallback() when no handler can be run for A. B is dropped with it,
    // not delivered, and the trace names B's number, 2.
    m_state->dropPublishResponse(m_a);
    EXPECT_TRUE(values().empty());
    EXPECT_TRUE(queueEmpty());
    EXPECT_TRUE(m_hook.contains("notification message dropped [SubId=1 SequenceNumber=2]"));
}

TEST_F(OrderingTest, AHandlerThatCameFirstButWasDeliveredLateKeepsTheOrder)
{
    // A third message, queued and handled while A's turn is open, goes after B.
    OpcUa_PublishResponse* c = publishResponse(3, 300);
    // Goes to the end of the queue, behind A, which has not been handled, and B, which is ready.
    m_state->enqueuePublishResponse(c);
    {
        UaMutexGuard guard(&m_state->mutex());
        // One request for A and one for c. B's was already counted down in SetUp.
        m_state->publish().outstandingRequests = 2;
        m_state->publish().inFlight = 2;
    }
    EXPECT_FALSE(m_state->publishCallback(m_a, m_none));
    EXPECT_FALSE(m_state->publishCallback(c, m_none));
    EXPECT_EQ(values(), (std::vector<OpcUa_Int32>{100, 200, 300}));
    EXPECT_TRUE(queueEmpty());
    // publishCallback() returned false for c, so it is still the test's to delete.
    OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, reinterpret_cast<void**>(&c));
}

// ---- A new server session, a keep-alive beside the turn, the status told -------------------

// A Publish answer held at the server while the server session became new and a
// subscription of the same id was made in it: the old session's message reaches
// neither the new subscription nor the new session's acknowledgements.
TEST_F(PublishTest, AMessageOfAnEarlierServerSessionReachesNoNewSubscription)
{
    uafake::push(&OpcUa_PublishRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, publishResponse(57, 570)).hold());
    // The request belongs to the old session; its answer, message 57, stays at the server until
    // the session has been replaced.
    m_state->sendPublishRequests(false, true);
    ASSERT_TRUE(uafake::waitForHeld(1));
    SubscriptionRecorder renewed;
    // No extra reference is taken: the map's is the only one, and the session releases it at its
    // end.
    auto* made = new UaSubscriptionPrivate(m_state, &renewed, 43);
    made->m_subscriptionId = 1; // a restarted server counts from 1 again
    {
        UaMutexGuard guard(&m_state->mutex());
        // forgetSubscriptions() hands the map's references to its caller, which has to release
        // each. The old subscription survives this because the fixture holds a reference of its
        // own.
        for (UaSubscriptionPrivate* forgotten : m_state->publish().forgetSubscriptions())
            forgotten->release();
        m_state->publish().subscriptions[1] = made;
        m_state->publish().subscriptionCount = 1;
    }
    uafake::release();
    m_state->waitForPublishHandlers();
    {
        std::lock_guard<std::mutex> lock(renewed.m_mutex);
        EXPECT_TRUE(renewed.values.empty());
    }
    EXPECT_TRUE(m_recorder.values.empty());
    UaMutexGuard guard(&m_state->mutex());
    // Had message 57 been counted here, the new session's message 1 would be taken for an old one
    // and dropped.
    EXPECT_EQ(made->m_lastSequenceNumber, 0u);
    EXPECT_TRUE(m_state->publish().pendingAcknowledgements.empty());
}

// The server session became new while Publish requests of the old one were held at
// the server, and the application made its subscription again, with the id a
// restarted server hands out first. The old answers come afterwards.
class EarlierSessionTest : public PublishTest
{
protected:
    // The old session's `count` requests, answered with `answer` once released.
    void sendHeld(unsigned count, const std::function<uafake::Answer()>& answer)
    {
        // The answers are queued before the first request leaves, so each request finds its own.
        // Each one is held, which keeps the requests at the server until uafake::release().
        for (unsigned i = 0; i < count; ++i)
            uafake::push(&OpcUa_PublishRequest_EncodeableType, answer().hold());
        for (unsigned i = 0; i < count; ++i)
            m_state->sendPublishRequests(false, true);
    }
    void renewServerSession()
    {
        // Replaces subscription 1 by a fresh object of the same id with its own recorder, so that
        // a message going to the wrong session shows up in the wrong recorder. It locks the
        // session's mutex itself, so callers do not hold it.
        m_made = new UaSubscriptionPrivate(m_state, &m_renewed, 43);
        m_made->m_subscriptionId = 1;
        UaMutexGuard guard(&m_state->mutex());
        for (UaSubscriptionPrivate* forgotten : m_state->publish().forgetSubscriptions())
            forgotten->release();
        m_state->publish().subscriptions[1] = m_made;
        m_state->publish().subscriptionCount = 1;
    }
    std::vector<OpcUa_Int32> renewedValues()
    {
        std::lock_guard<std::mutex> lock(m_renewed.m_mutex);
        return m_renewed.values;
    }
    std::size_t renewedQueue()
    {
        UaMutexGuard guard(&m_made->m_mutex);
        return m_made->m_publishQueue.size();
    }

    SubscriptionRecorder m_renewed;
    UaSubscriptionPrivate* m_made = nullptr; // the map's
};

// The old session's message takes no place in the new subscription's order: the new
// one's own messages all arrive.
TEST_F(EarlierSessionTest, ALateMessageLeavesNothingInTheQueueOfTheSubscriptionMadeAgain)
{
    sendHeld(1, [] {
        return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, publishResponse(57, 570));
    });
    ASSERT_TRUE(uafake::waitForHeld(1));
    renewServerSession();
    uafake::release();
    m_state->waitForPublishHandlers();
    // An entry for 57 left in this queue would have a turn that nobody ends, and messages 1 to 3
    // below would wait behind it.
    EXPECT_EQ(renewedQueue(), 0u);
    for (OpcUa_UInt32 sequence = 1; sequence <= 3; ++sequence)
        publishOnce(publishResponse(sequence, static_cast<OpcUa_Int32>(sequence * 10)));
    EXPECT_EQ(renewedValues(), (std::vector<OpcUa_Int32>{10, 20, 30}));
    EXPECT_EQ(renewedQueue(), 0u);
    EXPECT_TRUE(m_recorder.values.empty());
}

// The stack refused a Publish while the server session became new: the
// acknowledgements it carried were the old session's, and are due in none.
TEST_F(EarlierSessionTest, ARefusedRequestPutsNoAcknowledgementOfTheOldSessionBack)
{
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->publish().pendingAcknowledgements.push_back({1, 3});
    }
    // The answer function runs while the request is being sent. The session is therefore renewed
    // after the acknowledgement was taken along and before the failure is seen, which is the
    // moment where putting it back would hand it to the new session.
    uafake::respond(&OpcUa_PublishRequest_EncodeableType, [this](const uafake::Request&) {
        renewServerSession();
        return uafake::Answer::transport(OpcUa_BadConnectionClosed);
    });
    m_state->sendPublishRequests(false, true);
    ASSERT_EQ(uafake::requests(&OpcUa_PublishRequest_EncodeableType).size(), 1u);
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().pendingAcknowledgements.empty());
    // The failed request is counted in neither session.
    EXPECT_EQ(m_state->publish().requestCounts(), std::make_pair(0u, 0u));
}

// Handlers of the new session's answers wait at their begin while the old
// session's answers are handled; the old ones are done once `done` reaches 2.
struct CountGate
{
    std::mutex mutex;
    std::condition_variable changed;
    // While false the hook returns at once, so handlers of other tests pass through unhindered.
    bool armed = false;
    bool open = false;
    // Handlers of the new requests that have reached their begin and been held.
    unsigned waiting = 0;
    unsigned done = 0;
};

CountGate& countGate()
{
    // The hook is a plain function without a context argument, so it reaches its state through
    // this one instance. It outlives the single test, which is why the test resets the fields and
    // TearDown disarms it.
    static CountGate gate;
    return gate;
}

void countHook(PublishHandlerPoint point, const OpcUa_PublishResponse* response)
{
    CountGate& g = countGate();
    std::unique_lock<std::mutex> lock(g.mutex);
    if (!g.armed)
        return;
    // Counts the end of a handler from either session. Until the gate opens, the new session's
    // handlers are stuck at their begin, so up to then the number is that of the old answers.
    if (point == PublishHandlerPoint::Done) {
        ++g.done;
        g.changed.notify_all();
        return;
    }
    // The new session's answers are keep-alives; the old one's are faults or data.
    const bool renewed = point == PublishHandlerPoint::Begin && response != nullptr &&
                         OpcUa_IsGood(response->ResponseHeader.ServiceResult) &&
                         response->NotificationMessage.NoOfNotificationData == 0;
    if (!renewed)
        return;
    ++g.waiting;
    g.changed.notify_all();
    // The wait gives the mutex up, so further handlers can enter the hook meanwhile. The time
    // limit keeps a failed test from hanging here.
    g.changed.wait_for(lock, std::chrono::seconds(10), [&] { return g.open; });
}

struct LateAnswerRow
{
    const char* name;
    OpcUa_StatusCode fault;  // Good: a data message
    bool newServerSession;   // else the same one, its requests lost with the channel
};

void PrintTo(const LateAnswerRow& row, std::ostream* os)
{
    *os << row.name;
}

// The first two rows renew the session and differ in the late answer, a fault or data. ChannelLost
// keeps the session and its subscription and merely writes off the requests that were on the
// channel.
const LateAnswerRow kLateAnswerRows[] = {
    {"SessionGone", OpcUa_BadSessionIdInvalid, true},
    {"LateData", OpcUa_Good, true},
    {"ChannelLost", OpcUa_BadSecureChannelClosed, false},
};

class LateCountTest : public EarlierSessionTest, public ::testing::WithParamInterface<LateAnswerRow>
{
protected:
    // The order matters. The gate opens first, as a test that stopped at a failed ASSERT may have
    // left handlers waiting in the hook. Then the handlers are waited for, and after that the hook
    // is removed and the gate disarmed.
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(countGate().mutex);
            countGate().open = true;
            countGate().changed.notify_all();
        }
        if (m_state != nullptr)
            m_state->waitForPublishHandlers();
        setPublishHandlerHook(nullptr);
        {
            std::lock_guard<std::mutex> lock(countGate().mutex);
            countGate().armed = false;
        }
        EarlierSessionTest::TearDown();
    }
};

// Two requests of the old session (or of the lost channel) and two of the new one
// at the server: the old answers take nothing off the new count, so no third is sent.
TEST_P(LateCountTest, OldAnswersLeaveTheNewSessionsRequestsCounted)
{
    const LateAnswerRow& row = GetParam();
    {
        std::lock_guard<std::mutex> lock(countGate().mutex);
        countGate().armed = true;
        countGate().open = false;
        // The gate is shared by all rows, so the numbers of the row before are cleared.
        countGate().waiting = countGate().done = 0;
    }
    setPublishHandlerHook(countHook);
    // Incremented before use, so the two data messages have the numbers 57 and 58.
    OpcUa_UInt32 sequence = 56;
    sendHeld(2, [&] {
        return row.fault != OpcUa_Good ? uafake::Answer::fault(row.fault)
                                       : uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType,
                                                                  publishResponse(++sequence, 570));
    });
    ASSERT_TRUE(uafake::waitForHeld(2));
    if (row.newServerSession) {
        renewServerSession();
    } else {
        UaMutexGuard guard(&m_state->mutex());
        // Takes the requests off the count although their answers are still held at the server, as
        // happens when a channel is lost.
        m_state->publish().requestsLost();
    }
    // The recorder of the subscription that the new requests serve: the remade one, or the
    // fixture's if the session stayed.
    SubscriptionRecorder& current = row.newServerSession ? m_renewed : m_recorder;
    ASSERT_EQ(m_state->publish().requestCounts().first, 0u);
    sendHeld(2, [] {
        return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, publishResponse(1, 0, true));
    });
    // Two old requests and two new ones.
    ASSERT_TRUE(uafake::waitForHeld(4));
    ASSERT_EQ(m_state->publish().requestCounts().first, 2u);

    uafake::release();
    {
        std::unique_lock<std::mutex> lock(countGate().mutex);
        // Returns once both old answers are fully handled and both new ones are stopped at their
        // begin. At that point a change of the counts can come from the old answers alone.
        ASSERT_TRUE(countGate().changed.wait_for(lock, std::chrono::seconds(10), [] {
            return countGate().done == 2 && countGate().waiting == 2;
        }));
    }
    // Both counts still hold the two new requests. If an old answer had been taken off here, the
    // count would be under the set point of 2 and the loop would send a third Publish.
    EXPECT_EQ(m_state->publish().requestCounts(), std::make_pair(2u, 2u));
    EXPECT_FALSE(m_state->publish().belowSetPoint());
    if (row.newServerSession) {
        EXPECT_TRUE(renewedValues().empty());
        EXPECT_EQ(renewedQueue(), 0u);
    }
    {
        std::lock_guard<std::mutex> lock(countGate().mutex);
        countGate().open = true;
        countGate().changed.notify_all();
    }
    m_state->waitForPublishHandlers();
    EXPECT_EQ(m_state->publish().requestCounts().first, 0u);
    std::lock_guard<std::mutex> lock(current.m_mutex);
    EXPECT_EQ(current.keepAlives, 2);
    // The old faults belong to requests that are written off, so the current subscription hears
    // nothing of them.
    EXPECT_TRUE(current.statusChanges.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, LateCountTest, ::testing::ValuesIn(kLateAnswerRows),
                         [](const ::testing::TestParamInfo<LateAnswerRow>& info) { return info.param.name; });

// A keep-alive handled while data messages of its subscription still wait for their
// turn is no sign of a gap: those messages are what comes between.
TEST_F(PublishTest, AKeepAliveBesideMessagesWaitingForTheirTurnReportsNoGap)
{
    // After 10 come the messages 11 and 12, both queued. The keep-alive names 13, and measured
    // against 10 alone it would look as if 11 and 12 were lost.
    setLast(10);
    OpcUa_PublishResponse* a = publishResponse(11, 110);
    OpcUa_PublishResponse* b = publishResponse(12, 120);
    OpcUa_PublishResponse* keepAlive = publishResponse(13, 0, true);
    m_state->enqueuePublishResponse(a);
    m_state->enqueuePublishResponse(b);
    {
        UaMutexGuard guard(&m_state->mutex());
        // Three handlers will run: two for data and one for the keep-alive.
        m_state->publish().outstandingRequests = 3;
        m_state->publish().inFlight = 3;
    }
    EXPECT_TRUE(m_state->publishCallback(b, {}));
    // The keep-alive was never queued, so it waits for no turn: it is handled at once and stays
    // with the caller.
    EXPECT_FALSE(m_state->publishCallback(keepAlive, {}));
    EXPECT_FALSE(m_state->publishCallback(a, {}));
    EXPECT_TRUE(m_recorder.gaps.empty());
    EXPECT_EQ(m_recorder.values, (std::vector<OpcUa_Int32>{110, 120}));
    EXPECT_EQ(m_recorder.keepAlives, 1);
    // `b` is missing here because its callback returned true and the queue took it over.
    OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, reinterpret_cast<void**>(&a));
    OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, reinterpret_cast<void**>(&keepAlive));
}

// An application whose status callback takes a while, told of undelivered messages
// by one handler while the next good answer is handled by another: it hears the
// failure, then Good, which is what the SDK holds at the end.
class SlowStatusRecorder : public SubscriptionRecorder
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32 handle, const UaStatus& status) override
    {
        if (status.isBad()) {
            // Waits on a mutex of its own. With the recorder's m_mutex held instead, the other
            // handler could not report its keep-alive meanwhile.
            std::unique_lock<std::mutex> lock(m_gate);
            m_inFailure = true;
            m_gateChanged.notify_all();
            m_gateChanged.wait_for(lock, std::chrono::seconds(10), [this] { return m_open; });
        }
        // Recorded after the gate opens, not on entry. If Good were told while the failure is
        // still being told, it would stand first in the list and the test would notice.
        SubscriptionRecorder::subscriptionStatusChanged(handle, status);
    }
    bool waitInFailure()
    {
        std::unique_lock<std::mutex> lock(m_gate);
        return m_gateChanged.wait_for(lock, std::chrono::seconds(10), [this] { return m_inFailure; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_gate);
        m_open = true;
        m_gateChanged.notify_all();
    }

private:
    std::mutex m_gate;
    std::condition_variable m_gateChanged;
    bool m_inFailure = false;
    bool m_open = false;
};

TEST_F(PublishTest, TheUndeliveredStatusToldLastIsTheOneHeld)
{
    SlowStatusRecorder slow;
    {
        UaMutexGuard guard(&m_subscription->m_mutex);
        // Swaps the fixture's recorder for the slow one under the subscription's mutex, and before
        // a request is sent, so no handler meets a half-made change.
        m_subscription->m_pCallback = &slow;
        m_subscription->m_lastHeard = UaDateTime::now();
        m_subscription->m_lastHeard.addSecs(-3600);
    }
    // The first request ends without a response. The second gets a keep-alive, held until the
    // first one's handler is inside the status callback. That fixes the overlap the test needs.
    uafake::push(&OpcUa_PublishRequest_EncodeableType, uafake::Answer::none(OpcUa_BadTcpMessageTooLarge));
    uafake::push(&OpcUa_PublishRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, publishResponse(1, 0, true)).hold());
    // False lets the loop fill up to the set point of 2, so one call sends both requests.
    m_state->sendPublishRequests(false, false);
    ASSERT_TRUE(slow.waitInFailure());
    uafake::release();
    // The good answer's handler has ended while the failure is still being told.
    ASSERT_TRUE(m_hook.waitFor("<-- UaSessionPrivate::publishCallback", 10000));
    // By now the good answer's handler has returned. It must have left Good for the first handler
    // to tell, since telling it itself would have overtaken the failure.
    slow.open();
    m_state->waitForPublishHandlers();
    std::lock_guard<std::mutex> lock(slow.m_mutex);
    EXPECT_EQ(slow.statusChanges, (std::vector<OpcUa_StatusCode>{OpcUa_BadTcpMessageTooLarge, OpcUa_Good}));
    UaMutexGuard guard(&m_subscription->m_mutex);
    EXPECT_EQ(m_subscription->m_undeliveredStatus, OpcUa_Good);
}

// ---- The session's end ---------------------------------------------------------------

// Where a handler is held while the session's end gets under way: at its begin, at
// its subscription's order, or in the sleep after a failed Publish. Once its count
// has dropped it is held again until the session is gone, so that any use of the
// session after the drop meets freed memory.
enum class Hold { Begin, Ordering, Sleep };

struct EndGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    Hold at = Hold::Begin;
    // The thread whose calls are held. The hook and the clock serve the whole process, so others
    // have to be let through.
    std::thread::id handler;
    // `held` says that the handler has reached its stop and `go` lets it on. `dropped` says that
    // its count has gone down, and `destroyed` that the session is deleted.
    bool held = false;
    bool go = false;
    bool dropped = false;
    bool destroyed = false;

    // To be called with the mutex held, as it changes fields that the hook reads.
    void reset()
    {
        armed = held = go = dropped = destroyed = false;
        at = Hold::Begin;
        handler = std::thread::id();
    }
    // The caller passes its lock on the gate's mutex. The wait releases it, so the test can set
    // `go`, and holds it again on return.
    void hold(std::unique_lock<std::mutex>& lock)
    {
        held = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(10), [this] { return go; });
    }
};

EndGate& endGate()
{
    static EndGate gate;
    return gate;
}

void endHook(PublishHandlerPoint point, const OpcUa_PublishResponse*)
{
    EndGate& g = endGate();
    std::unique_lock<std::mutex> lock(g.mutex);
    if (!g.armed || std::this_thread::get_id() != g.handler)
        return;
    if (point == PublishHandlerPoint::Done) {
        g.dropped = true;
        g.changed.notify_all();
        // If the session's end did not wait properly, it would free the session during this pause,
        // and the handler would go on with freed memory. The time limit covers a session that
        // never gets that far.
        g.changed.wait_for(lock, std::chrono::seconds(5), [&] { return g.destroyed; });
    } else if (!g.held && ((point == PublishHandlerPoint::Begin && g.at == Hold::Begin) ||
                           (point == PublishHandlerPoint::Ordering && g.at == Hold::Ordering))) {
        g.hold(lock);
    }
}

// The real clock, but the handler's first sleep is held at the gate.
class GateClock : public UaClock
{
public:
    UaDateTime now() override { return UaDateTime::now(); }
    void sleep(OpcUa_UInt32 milliseconds) override
    {
        {
            EndGate& g = endGate();
            std::unique_lock<std::mutex> lock(g.mutex);
            // `held` stays set after the first stop, so later sleeps of the handler run straight
            // through. The lock ends with this block and is not kept during the real sleep.
            if (g.armed && g.at == Hold::Sleep && !g.held && std::this_thread::get_id() == g.handler)
                g.hold(lock);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

struct EndRow
{
    const char* name;
    Hold at;
    // Written into the response header; a bad value sends the handler down the path of a failed
    // Publish.
    OpcUa_StatusCode serviceResult;
    bool refusedHandOver; // the pool took no job: the stack's thread drops the response
    bool delivered;
};

// What is delivered depends on where the handler stood when the end began. Stopped at Begin, it
// finds the session disconnected and drops the message. Stopped at Ordering, it is past that
// check, so the message still reaches the application.
const EndRow kEndRows[] = {
    {"DataMessage", Hold::Ordering, OpcUa_Good, false, true},
    {"FailedPublish", Hold::Sleep, OpcUa_BadTimeout, false, false},
    {"AlreadyDisconnected", Hold::Begin, OpcUa_Good, false, false},
    {"RefusedHandOver", Hold::Begin, OpcUa_Good, true, false},
};

class SessionEndTest : public PublishTest, public ::testing::WithParamInterface<EndRow>
{
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        // Installed after the session is open, so nothing in the opening passes through the test's
        // clock or hook.
        UaClock::setCurrent(&m_clock);
        setPublishHandlerHook(&endHook);
    }
    void TearDown() override
    {
        // The hook goes before the gate is reset and the clock before m_clock is destroyed, so
        // neither is called with its state gone.
        setPublishHandlerHook(nullptr);
        {
            std::lock_guard<std::mutex> lock(endGate().mutex);
            endGate().reset();
        }
        UaClock::setCurrent(nullptr);
        PublishTest::TearDown();
    }

    GateClock m_clock;
};

// The session is deleted while its last handler runs: the end waits for that
// handler, and the handler touches nothing of the session once its count dropped.
TEST_P(SessionEndTest, TheLastHandlerIsDoneWithTheSessionBeforeItGoes)
{
    const EndRow& row = GetParam();
    EndGate& g = endGate();
    OpcUa_PublishResponse* response = publishResponse(1, 1);
    response->ResponseHeader.ServiceResult = row.serviceResult;
    {
        UaMutexGuard guard(&m_state->mutex());
        // The response is given straight to the handler, so the request it answers is counted by
        // hand. This count is what the session's end waits on.
        m_state->publish().outstandingRequests = 1;
        m_state->publish().inFlight = 1;
    }
    bool taken = false;
    std::thread handler([&] {
        {
            std::lock_guard<std::mutex> lock(g.mutex);
            g.at = row.at;
            // The handler thread names itself before it makes its call, so the hook knows it from
            // the first point on.
            g.handler = std::this_thread::get_id();
            g.armed = true;
        }
        if (row.refusedHandOver)
            m_state->dropPublishResponse(response);
        else
            taken = m_state->publishCallback(response, {});
    });
    {
        std::unique_lock<std::mutex> lock(g.mutex);
        // The end must not start before the handler has reached its stop, or the row would test a
        // different moment.
        ASSERT_TRUE(g.changed.wait_for(lock, std::chrono::seconds(10), [&] { return g.held; }));
    }
    UaSessionPrivate* state = m_state;
    // From here the session belongs to the `end` thread. Null keeps TearDown from releasing it a
    // second time.
    m_state = nullptr;
    std::thread end([&] {
        // Returns when the session is gone, which needs the handler's count to drop first.
        // `destroyed` is set after it and frees the handler from its wait at Done.
        state->release();
        std::lock_guard<std::mutex> lock(g.mutex);
        g.destroyed = true;
        g.changed.notify_all();
    });
    // The end waits for the handler now.
    EXPECT_TRUE(m_hook.waitFor("DONE OpcUa_Channel_Delete", 10000));
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        // The trace line shows the end under way with the channel deleted, so the handler now goes
        // on against a session that is being taken down.
        g.go = true;
        g.changed.notify_all();
    }
    end.join();
    handler.join();
    EXPECT_TRUE(g.dropped);
    // False in each row, also where the response was dropped and publishCallback() was not called,
    // so the response is deleted below.
    EXPECT_FALSE(taken);
    EXPECT_EQ(m_recorder.values, row.delivered ? std::vector<OpcUa_Int32>{1} : std::vector<OpcUa_Int32>{});
    OpcUa_EncodeableObject_Delete(&OpcUa_PublishResponse_EncodeableType, reinterpret_cast<void**>(&response));
}

INSTANTIATE_TEST_SUITE_P(Paths, SessionEndTest, ::testing::ValuesIn(kEndRows),
                         [](const ::testing::TestParamInfo<EndRow>& info) { return std::string(info.param.name); });

// ---- Republish after re-activation --------------------------------------------------

// The server still holds the messages in `held`; message k carries the value k.
// `skipTo`: the first request is answered with that message instead.
void scriptRepublish(std::vector<OpcUa_UInt32> held, OpcUa_UInt32 skipTo = 0)
{
    // Shared, because the answer function is stored and its captures are constant inside the
    // lambda: the flag has to live outside it to change between requests.
    auto first = std::make_shared<bool>(true);
    uafake::respond(&OpcUa_RepublishRequest_EncodeableType, [held, skipTo, first](const uafake::Request& request) {
        OpcUa_UInt32 wanted = request.as<OpcUa_RepublishRequest>().RetransmitSequenceNumber;
        if (skipTo != 0 && *first)
            wanted = skipTo;
        *first = false;
        // The second condition lets the skipped-to message through though it is not in `held`.
        // With held {} and skipTo 12, the request for 8 gets message 12 and the one for 13 gets
        // the fault that ends the loop.
        if (std::find(held.begin(), held.end(), wanted) == held.end() && wanted != skipTo)
            return uafake::Answer::fault(OpcUa_BadMessageNotAvailable);
        auto* response = uafake::create<OpcUa_RepublishResponse>(&OpcUa_RepublishResponse_EncodeableType);
        fillMessage(response->NotificationMessage, wanted, static_cast<OpcUa_Int32>(wanted));
        return uafake::Answer::response(&OpcUa_RepublishResponse_EncodeableType, response);
    });
}

std::vector<OpcUa_UInt32> republishRequests()
{
    std::vector<OpcUa_UInt32> numbers;
    for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_RepublishRequest_EncodeableType))
        numbers.push_back(r->as<OpcUa_RepublishRequest>().RetransmitSequenceNumber);
    return numbers;
}

TEST_F(PublishTest, RepublishFetchesHeldMessagesInOrderAndAcknowledgesThemWithTheNextPublish)
{
    setLast(7);
    scriptRepublish({8, 9});
    m_state->doRepublishAfterReconnect();
    // There is no list of what the server holds, so the client asks on from the last number: 8 and
    // 9 are served, and the fault for 10 ends it.
    EXPECT_EQ(republishRequests(), (std::vector<OpcUa_UInt32>{8, 9, 10}));
    EXPECT_EQ(m_recorder.values, (std::vector<OpcUa_Int32>{8, 9}));
    EXPECT_TRUE(m_recorder.gaps.empty());
    EXPECT_EQ(last(), 9u);

    publishOnce(publishResponse(10, 0, true));
    const auto sent = uafake::requests(&OpcUa_PublishRequest_EncodeableType);
    // The republish sends no Publish of its own, so the acknowledgements wait for this first one.
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent[0]->as<OpcUa_PublishRequest>();
    ASSERT_EQ(request.NoOfSubscriptionAcknowledgements, 2);
    EXPECT_EQ(request.SubscriptionAcknowledgements[0].SequenceNumber, 8u);
    EXPECT_EQ(request.SubscriptionAcknowledgements[1].SequenceNumber, 9u);
}

TEST_F(PublishTest, RepublishSkippingAheadReportsTheGap)
{
    setLast(7);
    scriptRepublish({}, 12);
    m_state->doRepublishAfterReconnect();
    ASSERT_EQ(m_recorder.gaps.size(), 1u);
    // 7 was the last one received and 12 came, so 8 to 11 are told as missing before 12 is
    // delivered.
    EXPECT_EQ(m_recorder.gaps[0], std::make_pair(7u, 12u));
    EXPECT_EQ(m_recorder.values, (std::vector<OpcUa_Int32>{12}));
    // The next request follows the message received, 12, and not the number asked for, 8.
    EXPECT_EQ(republishRequests(), (std::vector<OpcUa_UInt32>{8, 13}));
}

TEST_F(PublishTest, GoodEmptyRepublishEndsThatSubscriptionsRepublish)
{
    setLast(7);
    uafake::respond(&OpcUa_RepublishRequest_EncodeableType, [](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_RepublishResponse>(&OpcUa_RepublishResponse_EncodeableType);
        // The number asked for, but without notification data. Since the last number stays 7,
        // asking again would request 8 once more without end.
        response->NotificationMessage.SequenceNumber = 8;
        return uafake::Answer::response(&OpcUa_RepublishResponse_EncodeableType, response);
    });
    m_state->doRepublishAfterReconnect();
    EXPECT_EQ(republishRequests().size(), 1u);
    EXPECT_EQ(last(), 7u);
    EXPECT_TRUE(m_recorder.values.empty());
}

TEST_F(PublishTest, RepublishOfAnUnknownSubscriptionGivesItUpOnce)
{
    uafake::respond(&OpcUa_RepublishRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadSubscriptionIdInvalid); });
    m_state->doRepublishAfterReconnect();
    EXPECT_EQ(republishRequests(), (std::vector<OpcUa_UInt32>{1})); // nothing received yet: message 1 first
    EXPECT_EQ(m_recorder.statusChanges, (std::vector<OpcUa_StatusCode>{OpcUa_BadSubscriptionIdInvalid}));
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
    // Giving up updates the map, the count and the set point together. With no subscription left
    // the set point is 0, so no further Publish is due.
    EXPECT_EQ(m_state->publish().subscriptionCount, 0u);
    EXPECT_EQ(m_state->publish().setPoint, 0u);
    // Readable because the test holds its own reference; the session has released its one.
    EXPECT_FALSE(m_subscription->m_isValid);
}

// ---- Subscription check -------------------------------------------------------------

class CheckTest : public PublishTest
{
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        // Subscriptions 2 (publishing disabled) and 3 beside 1.
        for (OpcUa_UInt32 id = 2; id <= 3; ++id) {
            // The handles are 42 and 43 and the recorders m_others[0] and m_others[1]. The map
            // takes the only reference, and the session releases it.
            auto* s = new UaSubscriptionPrivate(m_state, &m_others[id - 2], 40 + id);
            s->m_subscriptionId = id;
            s->m_publishingEnabled = id != 2;
            UaMutexGuard guard(&m_state->mutex());
            m_state->publish().subscriptions[id] = s;
            ++m_state->publish().subscriptionCount;
        }
    }

    void scriptResults(std::vector<OpcUa_StatusCode> enabled, std::vector<OpcUa_StatusCode> disabled)
    {
        // The codes are captured by copy, since the function stays with the fake stack after this
        // call has returned.
        uafake::respond(&OpcUa_SetPublishingModeRequest_EncodeableType, [=](const uafake::Request& request) {
            const auto& r = request.as<OpcUa_SetPublishingModeRequest>();
            const std::vector<OpcUa_StatusCode>& codes = r.PublishingEnabled ? enabled : disabled;
            auto* response =
                uafake::create<OpcUa_SetPublishingModeResponse>(&OpcUa_SetPublishingModeResponse_EncodeableType);
            // Follows the scripted codes and not the ids in the request, which lets a test answer
            // with too few results.
            response->NoOfResults = static_cast<OpcUa_Int32>(codes.size());
            response->Results =
                static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StatusCode) * codes.size()));
            std::copy(codes.begin(), codes.end(), response->Results);
            return uafake::Answer::response(&OpcUa_SetPublishingModeResponse_EncodeableType, response);
        });
    }

    SubscriptionRecorder m_others[2];
};

TEST_F(CheckTest, NoSubscriptionAsksEachGroupAndGivesUpTheUnknown)
{
    scriptResults({OpcUa_Good, OpcUa_BadSubscriptionIdInvalid}, {OpcUa_BadNoSubscription});
    // The check is not called directly here: the fault on a Publish sets it off, and the handler
    // runs it before the wait returns.
    uafake::push(&OpcUa_PublishRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadNoSubscription));
    m_state->sendPublishRequests(false, true);
    m_state->waitForPublishHandlers();

    const auto calls = uafake::requests(&OpcUa_SetPublishingModeRequest_EncodeableType);
    // SetPublishingMode takes one flag for all its ids, so there is one call per group, each
    // repeating the state the subscriptions already have. A result then tells whether the server
    // knows the id, without changing anything.
    ASSERT_EQ(calls.size(), 2u);
    const auto& enabled = calls[0]->as<OpcUa_SetPublishingModeRequest>();
    EXPECT_TRUE(enabled.PublishingEnabled);
    ASSERT_EQ(enabled.NoOfSubscriptionIds, 2);
    EXPECT_EQ(enabled.SubscriptionIds[0], 1u);
    EXPECT_EQ(enabled.SubscriptionIds[1], 3u);
    const auto& disabled = calls[1]->as<OpcUa_SetPublishingModeRequest>();
    EXPECT_FALSE(disabled.PublishingEnabled);
    ASSERT_EQ(disabled.NoOfSubscriptionIds, 1);
    EXPECT_EQ(disabled.SubscriptionIds[0], 2u);

    EXPECT_TRUE(m_recorder.statusChanges.empty());
    // The results are matched to the ids by position: the second code of the enabled group is
    // subscription 3's, the single one of the disabled group is 2's.
    EXPECT_EQ(m_others[0].statusChanges, (std::vector<OpcUa_StatusCode>{OpcUa_BadNoSubscription}));
    EXPECT_EQ(m_others[1].statusChanges, (std::vector<OpcUa_StatusCode>{OpcUa_BadSubscriptionIdInvalid}));
    UaMutexGuard guard(&m_state->mutex());
    // Subscription 1 remains, the one whose result was Good.
    EXPECT_EQ(m_state->publish().subscriptions.size(), 1u);
    EXPECT_EQ(m_state->publish().subscriptionCount, 1u);
}

// One result for the ids 1 and 3 cannot be assigned to either with certainty, so the whole group
// is left alone even though the code is bad. The other group is judged on its own, and
// subscription 2 is given up.
TEST_F(CheckTest, ShortResultListGivesNothingUp)
{
    scriptResults({OpcUa_BadSubscriptionIdInvalid}, {OpcUa_BadSubscriptionIdInvalid});
    m_state->checkSubscriptions();
    EXPECT_TRUE(m_hook.contains("Error: UaSessionPrivate::checkSubscriptions - number of results (1) does not match "
                                "number of subscriptions (2)"));
    EXPECT_EQ(m_others[0].statusChanges.size(), 1u); // the disabled group's one result matches
    EXPECT_TRUE(m_others[1].statusChanges.empty());
    EXPECT_TRUE(m_recorder.statusChanges.empty());
}

} // namespace
