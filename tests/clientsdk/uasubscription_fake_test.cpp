// Subscriptions on the scripted fake stack: create, delete (deferred while
// monitored-item calls run) and transfer in the session, the monitored-item
// services in chunks by the session's limits, the asynchronous forms with their
// completions, and republish; and every service with operation diagnostic infos
// answered without any. Waits run on a hand-driven clock.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include "fakesession.h"
#include <qvtest/tracerecorder.h>
#include "virtualclock.h"
#include "uasession_p.h"
#include "uasessionasync_p.h"
#include "uasubscription_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <opcua_identifiers.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_memory.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

typedef qvtest::VirtualClock TestClock;

typedef qvtest::TraceRecorder RecordingHook;

// What one asynchronous completion delivered: the name of the callback that was called, the
// transaction id given at begin, the service result and the length of the results array.
struct Completion
{
    std::string slot;
    OpcUa_UInt32 transactionId;
    OpcUa_StatusCode result;
    OpcUa_UInt32 results;
};

// Collects what the subscription reports, for the test thread to check. The four completion
// callbacks all go through record(), so a test can wait for completions in one way whichever
// service it started.
class Recorder : public UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32 handle, const UaStatus& status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        statusChanges.push_back({handle, status.statusCode()});
    }
    // Adds up the values and drops their content; the tests need only whether a message was
    // delivered and how many values it held.
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dataValues += items.length();
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    void createMonitoredItemsComplete(OpcUa_UInt32 id, const UaStatus& result,
                                      const UaMonitoredItemCreateResults& results, const UaDiagnosticInfos&) override
    {
        record({"createMonitoredItemsComplete", id, result.statusCode(), results.length()});
    }
    void modifyMonitoredItemsComplete(OpcUa_UInt32 id, const UaStatus& result,
                                      const UaMonitoredItemModifyResults& results, const UaDiagnosticInfos&) override
    {
        record({"modifyMonitoredItemsComplete", id, result.statusCode(), results.length()});
    }
    void setMonitoringModeComplete(OpcUa_UInt32 id, const UaStatus& result, const UaStatusCodeArray& results,
                                   const UaDiagnosticInfos&) override
    {
        record({"setMonitoringModeComplete", id, result.statusCode(), results.length()});
    }
    void deleteMonitoredItemsComplete(OpcUa_UInt32 id, const UaStatus& result, const UaStatusCodeArray& results,
                                      const UaDiagnosticInfos&) override
    {
        record({"deleteMonitoredItemsComplete", id, result.statusCode(), results.length()});
    }

    // Waits until at least count completions have been recorded since this object was made, not
    // count new ones. The timeout runs in real time, not on the fixture's hand-driven clock, and
    // false means that it expired.
    bool waitFor(std::size_t count, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done.size() >= count; });
    }

    // Public like the fields below it, so a test can hold it while it reads dataValues or
    // statusChanges, which have no accessor.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Completion> done;
    // Client subscription handle and status code, in the order of arrival.
    std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>> statusChanges;
    OpcUa_UInt32 dataValues = 0;

private:
    // Stores the completion and wakes waitFor() under one lock, so a waiter cannot test the count
    // between the two and miss the wake-up.
    void record(const Completion& completion)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        done.push_back(completion);
        m_changed.notify_all();
    }
};

// Takes the memory from the stack's allocator, because the arrays become part of responses that
// are released by the stack's own functions, not by delete. The elements are left uninitialised:
// each caller has to initialise or assign all of them before the answer is used.
template <typename T>
T* allocArray(OpcUa_Int32 count)
{
    return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * count)));
}

// The revised values 250, 300 and 10 all differ from the 100, 60 and 5 of defaultSettings(), so a
// test can tell values written back from the response from values that were just left as
// requested.
uafake::Answer createSubscriptionAnswer(OpcUa_UInt32 id)
{
    auto* r = uafake::create<OpcUa_CreateSubscriptionResponse>(&OpcUa_CreateSubscriptionResponse_EncodeableType);
    r->SubscriptionId = id;
    r->RevisedPublishingInterval = 250.0;
    r->RevisedLifetimeCount = 300;
    r->RevisedMaxKeepAliveCount = 10;
    return uafake::Answer::response(&OpcUa_CreateSubscriptionResponse_EncodeableType, r);
}

// One good result per requested item, its MonitoredItemId the item's client handle.
uafake::Answer createItemsAnswer(const uafake::Request& request)
{
    // Reads the scripted request, so the number of results follows the size of each chunk. With
    // the handles of fillItems(), the item at index 500 of a long list gets MonitoredItemId 501
    // whichever chunk it travels in.
    const auto& items = request.as<OpcUa_CreateMonitoredItemsRequest>();
    auto* r =
        uafake::create<OpcUa_CreateMonitoredItemsResponse>(&OpcUa_CreateMonitoredItemsResponse_EncodeableType);
    r->NoOfResults = items.NoOfItemsToCreate;
    r->Results = allocArray<OpcUa_MonitoredItemCreateResult>(items.NoOfItemsToCreate);
    for (OpcUa_Int32 i = 0; i < items.NoOfItemsToCreate; ++i) {
        // Initialising leaves the status Good and the pointers null; only the two fields set below
        // differ from that.
        OpcUa_MonitoredItemCreateResult_Initialize(&r->Results[i]);
        r->Results[i].MonitoredItemId = items.ItemsToCreate[i].RequestedParameters.ClientHandle;
        r->Results[i].RevisedQueueSize = 1;
    }
    return uafake::Answer::response(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, r);
}

// A response of status codes, all Good.
template <typename Response>
uafake::Answer statusAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count)
{
    // Works for any response type whose results are plain status codes in Results and NoOfResults,
    // such as the delete and monitoring mode responses.
    auto* r = uafake::create<Response>(type);
    r->NoOfResults = count;
    r->Results = allocArray<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = OpcUa_Good;
    return uafake::Answer::response(type, r);
}

// Fills count items with distinct node ids and handles: item 0 gets node 1000 and handle 1, item 1
// gets 1001 and 2. The handles start at 1, so a MonitoredItemId of 0 in a result marks an item the
// scripted server did not create.
void fillItems(UaMonitoredItemCreateRequests& items, OpcUa_UInt32 count)
{
    items.create(count);
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        items[i].ItemToMonitor.NodeId.Identifier.Numeric = 1000 + i;
        items[i].ItemToMonitor.AttributeId = 13;
        items[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
        items[i].RequestedParameters.ClientHandle = i + 1;
        items[i].RequestedParameters.SamplingInterval = 100.0;
        items[i].RequestedParameters.QueueSize = 1;
    }
}

// The braces value-initialise the struct before its fields are set. maxNotificationsPerPublish is
// 0 here, which the modify test relies on when it checks that the value is still the one from
// creation.
SubscriptionSettings defaultSettings()
{
    SubscriptionSettings settings{};
    settings.publishingInterval = 100.0;
    settings.lifetimeCount = 60;
    settings.maxKeepAliveCount = 5;
    settings.maxNotificationsPerPublish = 0;
    settings.priority = 3;
    return settings;
}

// Each test runs on a fresh fake session whose internal state, m_state, stays reachable beside the
// public UaSession. Tests use it to change limits and connection flags and to check counts, and
// take the session mutex for that wherever other threads may be at work.
class SubscriptionFakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // Clears what an earlier test scripted or recorded. The clock and the trace hook are
        // installed before the session is opened, so that opening it already waits on the one and
        // traces to the other.
        uafake::reset();
        UaClock::setCurrent(&m_clock);
        qvtest::startTraceCapture(m_hook);
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        {
            // The inner block ends the lock before the UaSession is built around the state. The
            // limit of 65536 is what the create test expects its larger value to be cut to.
            UaMutexGuard guard(&m_state->mutex());
            m_state->serverLimits().maxArrayLength = 65536;
        }
        m_session.reset(new UaSession(m_state));
    }
    // The order matters. Held answers are let go first, so that no call is still waiting for one
    // while the session is destroyed. The fixture's own reference to the state goes next, and the
    // trace hook and the clock last, since closing down still uses both.
    void TearDown() override
    {
        uafake::release();
        m_session.reset();
        m_state->release();
        qvtest::stopTraceCapture();
        UaClock::setCurrent(nullptr);
        // With the session and its state gone, a channel still counted here would have been leaked
        // by the test.
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // Scripts one good answer with the given server id and creates a subscription from it. Without
    // a recorder of its own the subscription reports to m_recorder. The status is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a failure the
    // returned pointer may be null.
    UaSubscription* create(OpcUa_UInt32 id, Recorder* recorder = nullptr, OpcUa_UInt32 handle = 42)
    {
        uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType, createSubscriptionAnswer(id));
        ServiceSettings service;
        SubscriptionSettings settings = defaultSettings();
        UaSubscription* subscription = nullptr;
        EXPECT_EQ(m_session
                      ->createSubscription(service, recorder != nullptr ? recorder : &m_recorder, handle, settings,
                                           OpcUa_True, &subscription)
                      .statusCode(),
                  OpcUa_Good);
        return subscription;
    }
    // Sets the two limits that the chunking tests play against each other; the smaller one decides
    // the size of a chunk.
    void setLimits(OpcUa_UInt32 operations, OpcUa_UInt32 monitoredItems)
    {
        UaMutexGuard guard(&m_state->mutex());
        m_state->serverLimits().maxOperationsPerServiceCall = operations;
        m_state->serverLimits().maxMonitoredItemsPerCall = monitoredItems;
    }
    // Of the registered subscription 9.
    OpcUa_UInt32 transactions()
    {
        // Locks the session first and the subscription second. at() throws when id 9 is not
        // registered, so a test that calls this has to have created its subscription with
        // create(9) and not deleted it.
        UaMutexGuard guard(&m_state->mutex());
        UaSubscriptionPrivate* s = m_state->publish().subscriptions.at(9);
        UaMutexGuard subscriptionGuard(&s->m_mutex);
        return s->m_transactionCount;
    }
    // Takes the session mutex by itself, so the tests call it outside their own guarded blocks. It
    // is 2 after one subscription has been created or transferred and 0 when there is none.
    OpcUa_UInt32 setPoint()
    {
        UaMutexGuard guard(&m_state->mutex());
        return m_state->publish().setPoint;
    }

    TestClock m_clock;
    RecordingHook m_hook;
    Recorder m_recorder;
    // A counted object: TearDown() gives up the fixture's reference with release() after the
    // UaSession has gone.
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

// ---- Create, delete, transfer -----------------------------------------------------------

TEST_F(SubscriptionFakeTest, CreateWritesTheRevisedValuesBackAndRegisters)
{
    uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType, createSubscriptionAnswer(7));
    ServiceSettings service;
    SubscriptionSettings settings = defaultSettings();
    // Above the 65536 of SetUp, so that the value sent and the value kept by the application have
    // to differ.
    settings.maxNotificationsPerPublish = 100000;
    UaSubscription* subscription = nullptr;
    ASSERT_EQ(m_session->createSubscription(service, &m_recorder, 42, settings, OpcUa_True, &subscription).statusCode(),
              OpcUa_Good);
    ASSERT_NE(subscription, nullptr);
    // More than MaxArrayLength is sent as that; the application's value stays.
    const auto sent = uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->as<OpcUa_CreateSubscriptionRequest>().MaxNotificationsPerPublish, 65536u);
    EXPECT_EQ(settings.maxNotificationsPerPublish, 100000u);
    EXPECT_EQ(subscription->maxNotificationsPerPublish(), 100000u);
    // The settings are passed by reference and come back with the server's figures: 100 ms was
    // asked, 250 ms was granted.
    EXPECT_EQ(settings.publishingInterval, 250.0);
    EXPECT_EQ(settings.lifetimeCount, 300u);
    EXPECT_EQ(settings.maxKeepAliveCount, 10u);
    EXPECT_EQ(subscription->subscriptionId(), 7u);
    EXPECT_EQ(subscription->publishingInterval(), 250.0);
    EXPECT_EQ(subscription->priority(), 3);
    EXPECT_TRUE(subscription->publishingEnabled());
    EXPECT_EQ(subscription->clientSubscriptionHandle(), 42u);
    EXPECT_EQ(setPoint(), 2u);
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_EQ(m_state->publish().subscriptionCount, 1u);
    EXPECT_EQ(m_state->publish().subscriptions.count(7), 1u);
    // A synchronous create must not leave a transaction counted in the session, or a later wait
    // for completion would not end.
    EXPECT_EQ(m_state->calls().transactionCount, 0u);
}

TEST_F(SubscriptionFakeTest, RefusedCreateGivesNoObject)
{
    uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                 uafake::Answer::fault(OpcUa_BadTooManySubscriptions));
    ServiceSettings service;
    SubscriptionSettings settings = defaultSettings();
    // An invalid non-null value, so that the null found after the refusal proves that the call
    // wrote the pointer.
    UaSubscription* subscription = reinterpret_cast<UaSubscription*>(1);
    EXPECT_EQ(m_session->createSubscription(service, &m_recorder, 1, settings, OpcUa_True, &subscription).statusCode(),
              OpcUa_BadTooManySubscriptions);
    EXPECT_EQ(subscription, nullptr);
    EXPECT_EQ(setPoint(), 0u);
    // The checks come first: nothing is sent, the pointer is left alone.
    EXPECT_EQ(m_session->createSubscription(service, nullptr, 1, settings, OpcUa_True, &subscription).statusCode(),
              OpcUa_BadInvalidArgument);
    {
        UaMutexGuard guard(&m_state->mutex());
        // Only the channel flag is cleared. It is enough for the create call to refuse before it
        // sends anything.
        m_state->calls().channelConnected = false;
    }
    // Set to the invalid value again, this time to show that an early refusal does not write the
    // pointer at all.
    subscription = reinterpret_cast<UaSubscription*>(1);
    EXPECT_EQ(m_session->createSubscription(service, &m_recorder, 1, settings, OpcUa_True, &subscription).statusCode(),
              OpcUa_BadConnectionClosed);
    EXPECT_EQ(subscription, reinterpret_cast<UaSubscription*>(1));
    EXPECT_TRUE(m_hook.contains("<-- UaSession::createSubscription [ret=OpcUa_BadConnectionClosed] - Channel not "
                                "connected"));
    // Of the three calls in this test only the first reached the fake server; the null callback
    // and the closed channel were both refused on the client side.
    EXPECT_EQ(uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType).size(), 1u);
}

// A server id this session already holds: the old entry is given up with
// BadUnexpectedError, whether create or transfer brought the id back.
struct DuplicateRow
{
    const char* name;
    // Selects the call that brings the id back: TransferSubscriptions when true,
    // CreateSubscription when false.
    bool transfer;
};

class DuplicateTest : public SubscriptionFakeTest, public ::testing::WithParamInterface<DuplicateRow>
{
};

TEST_P(DuplicateTest, GivesTheOldEntryUpOnce)
{
    // The old and the new subscription get a recorder each, so the test can tell which of the two
    // was told of the loss.
    Recorder oldRecorder;
    UaSubscription* old = create(5, &oldRecorder, 1);
    ASSERT_NE(old, nullptr);
    ServiceSettings service;
    UaSubscription* replacement = nullptr;
    if (GetParam().transfer) {
        auto* r =
            uafake::create<OpcUa_TransferSubscriptionsResponse>(&OpcUa_TransferSubscriptionsResponse_EncodeableType);
        r->NoOfResults = 1;
        r->Results = allocArray<OpcUa_TransferResult>(1);
        // An initialised result has a Good status and no available sequence numbers, which is all
        // a successful transfer needs here.
        OpcUa_TransferResult_Initialize(&r->Results[0]);
        uafake::push(&OpcUa_TransferSubscriptionsRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_TransferSubscriptionsResponse_EncodeableType, r));
        UaUInt32Array available;
        ASSERT_EQ(m_session
                      ->transferSubscription(service, &m_recorder, 2, 5, defaultSettings(), OpcUa_True, OpcUa_False,
                                             &replacement, available)
                      .statusCode(),
                  OpcUa_Good);
    } else {
        replacement = create(5, &m_recorder, 2);
    }
    ASSERT_NE(replacement, nullptr);
    // Exactly one notice, with handle 1 of the old subscription. The replacement, handle 2, must
    // hear nothing, or an application would give up the subscription it has just received.
    EXPECT_EQ(oldRecorder.statusChanges,
              (std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>>{{1u, OpcUa_BadUnexpectedError}}));
    EXPECT_TRUE(m_recorder.statusChanges.empty());
    {
        UaMutexGuard guard(&m_state->mutex());
        EXPECT_EQ(m_state->publish().subscriptionCount, 1u);
        ASSERT_EQ(m_state->publish().subscriptions.count(5), 1u);
        EXPECT_EQ(m_state->publish().subscriptions[5]->m_clientSubscriptionHandle, 2u);
        // The list holds the objects handed to the application, the map the live subscription of
        // each server id. The old object has left the map but stays in the list until the
        // application deletes it, hence 2 against 1.
        EXPECT_EQ(m_state->publish().subscriptionList.size(), 2u);
    }
    // The old object is still the application's to delete; the server is not asked again.
    ServiceSettings settings;
    // The old object no longer stands for id 5 on the server. A request sent for it would delete
    // the replacement, so the object has to go without one.
    EXPECT_EQ(m_session->deleteSubscription(settings, &old, 0).statusCode(), OpcUa_Good);
    EXPECT_TRUE(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).empty());
    UaMutexGuard guard(&m_state->mutex());
    // The replacement is still registered after the old object with the same server id has been
    // deleted.
    EXPECT_EQ(m_state->publish().subscriptions.count(5), 1u);
}

const DuplicateRow kDuplicateRows[] = {{"Create", false}, {"Transfer", true}};
INSTANTIATE_TEST_SUITE_P(Register, DuplicateTest, ::testing::ValuesIn(kDuplicateRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubscriptionFakeTest, TransferHandsTheAvailableNumbersOverOrRefuses)
{
    auto* r = uafake::create<OpcUa_TransferSubscriptionsResponse>(&OpcUa_TransferSubscriptionsResponse_EncodeableType);
    r->NoOfResults = 1;
    r->Results = allocArray<OpcUa_TransferResult>(1);
    OpcUa_TransferResult_Initialize(&r->Results[0]);
    // The numbers 8 and 9 are the messages the server still holds for republishing; they must
    // reach the caller's array unchanged and in order.
    r->Results[0].NoOfAvailableSequenceNumbers = 2;
    r->Results[0].AvailableSequenceNumbers = allocArray<OpcUa_UInt32>(2);
    r->Results[0].AvailableSequenceNumbers[0] = 8;
    r->Results[0].AvailableSequenceNumbers[1] = 9;
    uafake::push(&OpcUa_TransferSubscriptionsRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_TransferSubscriptionsResponse_EncodeableType, r));
    ServiceSettings service;
    UaSubscription* subscription = nullptr;
    UaUInt32Array available;
    ASSERT_EQ(m_session
                  ->transferSubscription(service, &m_recorder, 3, 77, defaultSettings(), OpcUa_True, OpcUa_True,
                                         &subscription, available)
                  .statusCode(),
              OpcUa_Good);
    ASSERT_NE(subscription, nullptr);
    EXPECT_EQ(subscription->subscriptionId(), 77u);
    EXPECT_EQ(subscription->publishingInterval(), 100.0); // no revised values come back
    ASSERT_EQ(available.length(), 2u);
    EXPECT_EQ(available[1], 9u);
    const auto sent = uafake::requests(&OpcUa_TransferSubscriptionsRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    // The flag comes from the second OpcUa_True of the call, the one after the publishing flag;
    // the other transfers here pass False in its place.
    EXPECT_TRUE(sent[0]->as<OpcUa_TransferSubscriptionsRequest>().SendInitialValues);
    EXPECT_EQ(setPoint(), 2u);

    // A Bad result and a missing result give no object.
    auto* bad = uafake::create<OpcUa_TransferSubscriptionsResponse>(&OpcUa_TransferSubscriptionsResponse_EncodeableType);
    bad->NoOfResults = 1;
    bad->Results = allocArray<OpcUa_TransferResult>(1);
    OpcUa_TransferResult_Initialize(&bad->Results[0]);
    // The service itself succeeds and only the single result is Bad. The call has to return that
    // result and not the Good of the response.
    bad->Results[0].StatusCode = OpcUa_BadSubscriptionIdInvalid;
    uafake::push(&OpcUa_TransferSubscriptionsRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_TransferSubscriptionsResponse_EncodeableType, bad));
    UaSubscription* other = nullptr;
    EXPECT_EQ(m_session
                  ->transferSubscription(service, &m_recorder, 4, 78, defaultSettings(), OpcUa_True, OpcUa_False,
                                         &other, available)
                  .statusCode(),
              OpcUa_BadSubscriptionIdInvalid);
    EXPECT_EQ(other, nullptr);
    // A response with no result at all for the one id asked about. It must not pass for a success
    // just because its service result is Good.
    auto* none = uafake::create<OpcUa_TransferSubscriptionsResponse>(&OpcUa_TransferSubscriptionsResponse_EncodeableType);
    uafake::push(&OpcUa_TransferSubscriptionsRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_TransferSubscriptionsResponse_EncodeableType, none));
    EXPECT_EQ(m_session
                  ->transferSubscription(service, &m_recorder, 4, 78, defaultSettings(), OpcUa_True, OpcUa_False,
                                         &other, available)
                  .statusCode(),
              OpcUa_BadStructureMissing);
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(m_hook.contains("Error: UaSession::transferSubscription - number of results does not match number of "
                                "requests"));
    // Only the first of the three transfers registered a subscription, so the two failed ones have
    // left no entry behind.
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_EQ(m_state->publish().subscriptionCount, 1u);
}

TEST_F(SubscriptionFakeTest, DeleteSendsOnceRemovesAndClearsThePointer)
{
    UaSubscription* subscription = create(9);
    {
        UaMutexGuard guard(&m_state->mutex());
        // One acknowledgement belongs to the subscription about to be deleted and one to another
        // id. Deletion has to drop the first and keep the second, as the check for id 4 further
        // down shows.
        m_state->publish().pendingAcknowledgements.push_back({9, 3});
        m_state->publish().pendingAcknowledgements.push_back({4, 1});
    }
    uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType,
                 statusAnswer<OpcUa_DeleteSubscriptionsResponse>(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, 1));
    ServiceSettings service;
    // Keeps the address, since the call sets subscription itself to null. It is needed below to
    // try a second delete with a stale pointer.
    UaSubscription* copy = subscription;
    EXPECT_EQ(m_session->deleteSubscription(service, &subscription, 100).statusCode(), OpcUa_Good);
    EXPECT_EQ(subscription, nullptr);
    const auto sent = uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds, 1);
    EXPECT_EQ(sent[0]->as<OpcUa_DeleteSubscriptionsRequest>().SubscriptionIds[0], 9u);
    EXPECT_EQ(setPoint(), 0u);
    {
        UaMutexGuard guard(&m_state->mutex());
        EXPECT_TRUE(m_state->publish().subscriptions.empty());
        EXPECT_TRUE(m_state->publish().subscriptionList.empty());
        ASSERT_EQ(m_state->publish().pendingAcknowledgements.size(), 1u);
        EXPECT_EQ(m_state->publish().pendingAcknowledgements[0].SubscriptionId, 4u);
    }
    // A second delete: the pointer is null; a stale pointer is not this session's.
    EXPECT_EQ(m_session->deleteSubscription(service, &subscription, 0).statusCode(), OpcUa_BadInvalidArgument);
    // The copy still holds the address of an object already given up. The refusal has to come from
    // comparing the address with the session's own objects, not from reading through it.
    EXPECT_EQ(m_session->deleteSubscription(service, &copy, 0).statusCode(), OpcUa_BadInvalidArgument);
    EXPECT_TRUE(m_hook.contains("Subscription pointer not valid for this UaSession object"));
}

TEST_F(SubscriptionFakeTest, DeleteWithTheChannelDownSendsNothingAndRemovesLocally)
{
    UaSubscription* subscription = create(9);
    {
        UaMutexGuard guard(&m_state->mutex());
        // With the channel down no request can be sent, yet the application must get rid of its
        // object. The local removal has to succeed on its own, with a Good result.
        m_state->calls().channelConnected = false;
    }
    ServiceSettings service;
    EXPECT_EQ(m_session->deleteSubscription(service, &subscription, 0).statusCode(), OpcUa_Good);
    EXPECT_EQ(subscription, nullptr);
    EXPECT_TRUE(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).empty());
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
    EXPECT_EQ(m_state->publish().subscriptionCount, 0u);
}

// A deletion whose answer was lost is made again once the server answers, unless
// the server has handed the id out again meanwhile: then the deletion had reached
// it, and the id is a new live subscription's.
class LostDeletionTest : public SubscriptionFakeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LostDeletionTest, IsRepeatedOnlyForAnIdNoLiveSubscriptionHas)
{
    // True when the server hands id 9 out a second time before it answers a Publish, false when
    // the id stays unused.
    const bool madeAgain = GetParam();
    {
        UaSubscription* subscription = create(9);
        // The client sees a timeout and no response, so it cannot know whether the deletion was
        // carried out. This is the state that makes it keep the id for another attempt.
        uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, uafake::Answer::none(OpcUa_BadTimeout));
        ServiceSettings service;
        m_session->deleteSubscription(service, &subscription, 0);
        // The second create gets the same server id 9 as the deleted subscription, which tells the
        // client that the server had freed the id.
        UaSubscription* again = madeAgain ? create(9) : nullptr;

        auto* keepAlive = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
        // Any answer to a Publish shows that the server is reachable again. It names 9 when that
        // subscription is live, and otherwise 5, an id this session does not hold.
        keepAlive->SubscriptionId = madeAgain ? 9 : 5;
        keepAlive->NotificationMessage.SequenceNumber = 1;
        uafake::push(&OpcUa_PublishRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, keepAlive));
        // Scripted in both cases. When the deletion is repeated it answers the repetition; when it
        // is not, it is left over for the final delete.
        uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType,
                     statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                         &OpcUa_DeleteSubscriptionsResponse_EncodeableType, 1));
        {
            UaMutexGuard guard(&m_state->mutex());
            // Set by hand so that both cases go on from the same value, whether or not a second
            // subscription was created just before.
            m_state->publish().setPoint = 1;
        }
        m_state->sendPublishRequests(false, true);
        // The repeated deletion, if there is one, is made while the Publish answer is handled. The
        // recorded requests are complete only once the handlers have finished.
        m_state->waitForPublishHandlers();

        // Joins the ids of all recorded delete requests, so the comparison does not depend on how
        // many ids one request carries.
        std::vector<OpcUa_UInt32> deleted;
        for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType)) {
            const auto& request = r->as<OpcUa_DeleteSubscriptionsRequest>();
            deleted.insert(deleted.end(), request.SubscriptionIds, request.SubscriptionIds + request.NoOfSubscriptionIds);
        }
        const std::vector<OpcUa_UInt32> once{9}, repeated{9, 9};
        // {9} means that only the lost deletion was sent; {9, 9} means that it was sent again
        // after the server answered. With id 9 live again, a second one would have deleted the new
        // subscription.
        EXPECT_EQ(deleted, madeAgain ? once : repeated);
        UaMutexGuard guard(&m_state->mutex());
        // The note of the lost deletion is gone in both cases: either it was carried out, or the
        // reuse of the id made it pointless.
        EXPECT_TRUE(m_state->publish().undeleted.empty());
        EXPECT_EQ(m_state->publish().subscriptions.count(9), madeAgain ? 1u : 0u);
        // Released before the delete below, which works on the same session state and goes through
        // a whole service call.
        guard.unlock();
        if (again != nullptr) {
            uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType,
                         statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                             &OpcUa_DeleteSubscriptionsResponse_EncodeableType, 1));
            EXPECT_EQ(m_session->deleteSubscription(service, &again, 0).statusCode(), OpcUa_Good);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IdHandedOutAgain, LostDeletionTest, ::testing::Bool());

// A miniature server: subscription ids are global, each one is handed out lowest
// free first, and a session deletes only its own. Answers of one kind can be held,
// and a deletion's answer can be lost after the deletion was done.
class MiniServer
{
public:
    // Installs a handler for each service the tests use. The handlers keep a pointer to this
    // object, so it has to exist for as long as requests can reach them. They take m_mutex because
    // the test thread changes the same state between calls.
    void install()
    {
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, [this](const uafake::Request&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The id is taken when the request arrives, even if the answer is then held. That
            // gives the state the tests need: the server already has the subscription while the
            // client does not know its id yet.
            uafake::Answer answer = createSubscriptionAnswer(handOut(true));
            return m_holdCalls ? answer.hold() : answer;
        });
        uafake::respond(&OpcUa_TransferSubscriptionsRequest_EncodeableType, [this](const uafake::Request& request) {
            const auto& transfer = request.as<OpcUa_TransferSubscriptionsRequest>();
            std::lock_guard<std::mutex> lock(m_mutex);
            auto* r = uafake::create<OpcUa_TransferSubscriptionsResponse>(
                &OpcUa_TransferSubscriptionsResponse_EncodeableType);
            r->NoOfResults = transfer.NoOfSubscriptionIds;
            r->Results = allocArray<OpcUa_TransferResult>(transfer.NoOfSubscriptionIds);
            for (OpcUa_Int32 i = 0; i < transfer.NoOfSubscriptionIds; ++i) {
                OpcUa_TransferResult_Initialize(&r->Results[i]);
                // A known id becomes this session's, whoever owned it before; an unknown one gets
                // a Bad result of its own while the service result stays Good.
                auto it = m_owners.find(transfer.SubscriptionIds[i]);
                if (it == m_owners.end())
                    r->Results[i].StatusCode = OpcUa_BadSubscriptionIdInvalid;
                else
                    it->second = true;
            }
            uafake::Answer answer =
                uafake::Answer::response(&OpcUa_TransferSubscriptionsResponse_EncodeableType, r);
            return m_holdCalls ? answer.hold() : answer;
        });
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [this](const uafake::Request& request) {
            const auto& deletion = request.as<OpcUa_DeleteSubscriptionsRequest>();
            std::lock_guard<std::mutex> lock(m_mutex);
            auto* r = uafake::create<OpcUa_DeleteSubscriptionsResponse>(
                &OpcUa_DeleteSubscriptionsResponse_EncodeableType);
            r->NoOfResults = deletion.NoOfSubscriptionIds;
            r->Results = allocArray<OpcUa_StatusCode>(deletion.NoOfSubscriptionIds);
            for (OpcUa_Int32 i = 0; i < deletion.NoOfSubscriptionIds; ++i) {
                auto it = m_owners.find(deletion.SubscriptionIds[i]);
                // A subscription of another session is refused exactly like an id that does not
                // exist, and it is not erased.
                const bool ours = it != m_owners.end() && it->second;
                if (ours)
                    m_owners.erase(it);
                r->Results[i] = ours ? OpcUa_Good : OpcUa_BadSubscriptionIdInvalid;
            }
            uafake::Answer answer =
                uafake::Answer::response(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, r);
            // Tested after the erase loop, so a lost answer means a deletion that was done. The
            // flag is cleared on use and affects one deletion only.
            if (!m_loseDeletionAnswer)
                return answer;
            m_loseDeletionAnswer = false;
            return uafake::Answer::none(OpcUa_BadTimeout);
        });
        // A keep-alive of the session's lowest subscription.
        uafake::respond(&OpcUa_PublishRequest_EncodeableType, [this](const uafake::Request&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The map is ordered by id, so the first entry that is this session's is also the
            // lowest. If there is none, the Publish gets a fault and not a keep-alive.
            for (const auto& entry : m_owners) {
                if (!entry.second)
                    continue;
                auto* r = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
                r->SubscriptionId = entry.first;
                r->NotificationMessage.SequenceNumber = 1;
                return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, r);
            }
            return uafake::Answer::fault(OpcUa_BadNoSubscription);
        });
    }
    // For another session.
    OpcUa_UInt32 createForOther()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return handOut(false);
    }
    // Applies to the answers of create and transfer only. Publish and delete are still answered at
    // once, which lets a test run a Publish while one of those calls is on its way.
    void holdCalls(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdCalls = hold;
    }
    void loseNextDeletionAnswer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loseDeletionAnswer = true;
    }
    // Tells whether the server holds the id for this session. It is false both for an unknown id
    // and for one made by createForOther().
    bool ours(OpcUa_UInt32 id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_owners.find(id);
        return it != m_owners.end() && it->second;
    }

private:
    // Gives out the lowest unused id: with 1 and 3 taken the next is 2, and once 1 is deleted the
    // next is 1 again. This early reuse is what the lost deletion tests depend on. The caller has
    // to hold m_mutex.
    OpcUa_UInt32 handOut(bool ours)
    {
        OpcUa_UInt32 id = 1;
        while (m_owners.count(id) != 0)
            ++id;
        m_owners[id] = ours;
        return id;
    }

    std::mutex m_mutex;
    std::map<OpcUa_UInt32, bool> m_owners; // id: this session's
    bool m_holdCalls = false;
    bool m_loseDeletionAnswer = false;
};

// A deletion whose answer was lost after it reached the server, then a call that
// gets the same id while the answer of a Publish arrives: the deletion is not made
// again on the call's way, and not after it either.
class LostDeletionOnTheWayTest : public SubscriptionFakeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LostDeletionOnTheWayTest, SparesTheSubscriptionThatGetsTheId)
{
    // The parameter selects the call that gets the id back, transfer or create.
    const bool transfer = GetParam();
    MiniServer server;
    server.install();
    ServiceSettings service;
    SubscriptionSettings settings = defaultSettings();
    UaSubscription* first = nullptr;
    ASSERT_EQ(m_session->createSubscription(service, &m_recorder, 1, settings, OpcUa_True, &first).statusCode(),
              OpcUa_Good);
    ASSERT_EQ(first->subscriptionId(), 1u);
    server.loseNextDeletionAnswer();
    m_session->deleteSubscription(service, &first, 0);
    // Both sides of the lost answer are checked before the test goes on: the server has dropped id
    // 1, while the client still has its deletion noted as lost.
    ASSERT_FALSE(server.ours(1));
    ASSERT_TRUE(m_state->publish().deletionLostOf(1));
    if (transfer) {
        // A transfer needs something to take over, so another session is given the freed id 1
        // first. In the create case the server hands 1 out when the request arrives.
        ASSERT_EQ(server.createForOther(), 1u);
    }

    server.holdCalls(true);
    UaSubscription* second = nullptr;
    UaStatus made;
    // The call blocks until its answer is released, so it runs on a thread of its own. It writes
    // made and second, which this thread reads only after the join.
    std::thread caller([&] {
        ServiceSettings callService;
        SubscriptionSettings callSettings = defaultSettings();
        UaUInt32Array available;
        made = transfer ? m_session->transferSubscription(callService, &m_recorder, 2, 1, callSettings, OpcUa_True,
                                                          OpcUa_False, &second, available)
                        : m_session->createSubscription(callService, &m_recorder, 2, callSettings, OpcUa_True,
                                                        &second);
    });
    // Kept in a variable and asserted after the join: leaving the test here would destroy a thread
    // that can still be joined, which ends the process.
    const bool held = uafake::waitForHeld(1);
    if (held) {
        ASSERT_TRUE(server.ours(1));
        {
            UaMutexGuard guard(&m_state->mutex());
            // One Publish is to go out now, while the client has no registered subscription that
            // would call for it.
            m_state->publish().setPoint = 1;
        }
        // The critical moment: the server is reachable again, the deletion of id 1 is still noted
        // as lost, and id 1 now belongs to the call on its way. Repeating the deletion here would
        // destroy the subscription the caller is about to receive.
        m_state->sendPublishRequests(false, true); // a keep-alive of 1, not yet registered here
        m_state->waitForPublishHandlers();
    }
    // Switched off before the release, so that calls made later are answered directly and not held
    // again.
    server.holdCalls(false);
    uafake::release();
    caller.join();
    ASSERT_TRUE(held);
    ASSERT_EQ(made.statusCode(), OpcUa_Good);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->subscriptionId(), 1u);
    // The server still has the subscription, so the Publish answer handled in the middle of the
    // call did not set off the old deletion.
    EXPECT_TRUE(server.ours(1));

    // Registered now: the next answer deletes nothing either.
    m_state->sendPublishRequests(false, true);
    m_state->waitForPublishHandlers();
    EXPECT_TRUE(server.ours(1));
    // The single request is the first deletion, whose answer was lost. Neither of the two Publish
    // answers has added another.
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), 1u);
    EXPECT_FALSE(m_state->publish().deletionLostOf(1));
    // A deletion the application asks for still goes through: the protection of id 1 ends with the
    // old lost deletion.
    EXPECT_EQ(m_session->deleteSubscription(service, &second, 0).statusCode(), OpcUa_Good);
    EXPECT_FALSE(server.ours(1));
}

INSTANTIATE_TEST_SUITE_P(CreateOrTransfer, LostDeletionOnTheWayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Transfer" : "Create";
                         });

// The server session became new while a CreateSubscription or TransferSubscriptions
// was on its way, and the application made a subscription of the same id in the new
// one: the late answer registers nothing and gives the new one up for nothing.
class CallAcrossServerSessionsTest : public SubscriptionFakeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CallAcrossServerSessionsTest, RegistersNothingOfTheSessionGone)
{
    const bool transfer = GetParam();
    MiniServer server;
    server.install();
    // Holding starts before the call is made, so the answer is certain to be outstanding when the
    // session state is swapped below.
    server.holdCalls(true);
    if (transfer) {
        ASSERT_EQ(server.createForOther(), 1u);
    }
    UaSubscription* late = nullptr;
    UaStatus made;
    std::thread caller([&] {
        ServiceSettings callService;
        SubscriptionSettings callSettings = defaultSettings();
        UaUInt32Array available;
        made = transfer ? m_session->transferSubscription(callService, &m_recorder, 2, 1, callSettings, OpcUa_True,
                                                          OpcUa_False, &late, available)
                        : m_session->createSubscription(callService, &m_recorder, 2, callSettings, OpcUa_True,
                                                        &late);
    });
    // Once this returns true the server has handled the request and its answer waits. The value is
    // asserted after the join, because the thread must not be destroyed unjoined.
    const bool held = uafake::waitForHeld(1);
    Recorder renewed;
    // Built by hand to stand for the subscription the application made in the new server session.
    // It gets the same id 1 as the late answer and a recorder of its own, so that a wrong notice
    // to it would be seen.
    auto* current = new UaSubscriptionPrivate(m_state, &renewed, 43);
    current->m_subscriptionId = 1;
    {
        UaMutexGuard guard(&m_state->mutex());
        // Stands for the change of server session while the call is held. The entries it returns
        // carry references that pass to the caller, so each one has to be released here.
        for (UaSubscriptionPrivate* forgotten : m_state->publish().forgetSubscriptions())
            forgotten->release();
        m_state->publish().subscriptions[1] = current; // the map's reference
        // The count is kept beside the map and does not follow it by itself, so the test has to
        // set both.
        m_state->publish().subscriptionCount = 1;
    }
    server.holdCalls(false);
    uafake::release();
    caller.join();
    ASSERT_TRUE(held);
    // The server's answer was Good, but the id in it belongs to a session that is gone, so the
    // caller gets an error and no object.
    EXPECT_EQ(made.statusCode(), OpcUa_BadSubscriptionIdInvalid);
    EXPECT_EQ(late, nullptr);
    EXPECT_TRUE(m_hook.contains("the server session changed while the call was on its way"));
    {
        std::lock_guard<std::mutex> lock(renewed.m_mutex);
        // Had the late answer been registered, id 1 would have looked like a duplicate and the new
        // subscription would have been given up with a status change.
        EXPECT_TRUE(renewed.statusChanges.empty());
    }
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_EQ(m_state->publish().subscriptions.size(), 1u);
    // Compares the object and not just the id, since a replaced entry would have the id 1 as well.
    EXPECT_EQ(m_state->publish().find(1), current);
    // The hand-made subscription was entered in the map only, so an entry in the list could only
    // have come from the late call.
    EXPECT_TRUE(m_state->publish().subscriptionList.empty());
    // The call has to end its count on this failure path too, not just when it registers a
    // subscription.
    EXPECT_EQ(m_state->publish().idCallsOutstanding, 0u);
}

INSTANTIATE_TEST_SUITE_P(CreateOrTransfer, CallAcrossServerSessionsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Transfer" : "Create";
                         });

TEST_F(SubscriptionFakeTest, DeleteWithAPendingCallCompletesAsynchronouslyAndDeletesLater)
{
    UaSubscription* subscription = create(9);
    // Scripted ahead, because the delete request is sent even though the object itself cannot go
    // yet.
    uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType,
                 statusAnswer<OpcUa_DeleteSubscriptionsResponse>(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, 1));
    // The held answer keeps the subscription's transaction open. Its content is an empty response,
    // as the test cares only that the completion arrives.
    uafake::push(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_CreateMonitoredItemsResponse_EncodeableType,
                                          uafake::create<OpcUa_CreateMonitoredItemsResponse>(
                                              &OpcUa_CreateMonitoredItemsResponse_EncodeableType))
                     .hold());
    ServiceSettings service;
    UaMonitoredItemCreateRequests items;
    fillItems(items, 1);
    ASSERT_EQ(subscription->beginCreateMonitoredItems(service, OpcUa_TimestampsToReturn_Both, items, 5).statusCode(),
              OpcUa_Good);
    // Makes sure that the request is outstanding before the delete starts; otherwise the delete
    // could find no pending call and finish directly.
    ASSERT_TRUE(uafake::waitForHeld(1));

    // Read from the hand-driven clock, so the 100 ms checked below are its time and not the
    // duration of the test.
    const OpcUa_Int64 start = m_clock.ms();
    // The delete waits up to the given 100 ms for the pending call and then returns without it.
    // The caller's pointer is cleared although the object still exists, since the pending
    // completion needs it.
    EXPECT_EQ(m_session->deleteSubscription(service, &subscription, 100).statusCode(), 0x002E0000u);
    EXPECT_EQ(subscription, nullptr);
    EXPECT_GE(m_clock.ms() - start, 100);
    EXPECT_FALSE(m_hook.contains("<-- Dtor UaSubscription"));

    uafake::release();
    // The completion still arrives; then the job deletes the object.
    ASSERT_TRUE(m_recorder.waitFor(1));
    EXPECT_EQ(m_recorder.done[0].slot, "createMonitoredItemsComplete");
    // Waits for the trace line and does not just look for it, as the object is deleted by a later
    // job and not by this thread.
    EXPECT_TRUE(m_hook.waitFor("<-- Dtor UaSubscription"));
}

TEST_F(SubscriptionFakeTest, ACreatedSubscriptionReceivesItsDataUntilDeleted)
{
    UaSubscription* subscription = create(9);
    // Builds a Publish answer for subscription 9 with a single value. The sequence number is a
    // parameter, so the second message is a new one and not a repetition of the first.
    auto publishAnswer = [](OpcUa_UInt32 sequence) {
        auto* r = uafake::create<OpcUa_PublishResponse>(&OpcUa_PublishResponse_EncodeableType);
        r->SubscriptionId = 9;
        r->NoOfAvailableSequenceNumbers = 1;
        r->AvailableSequenceNumbers = allocArray<OpcUa_UInt32>(1);
        r->AvailableSequenceNumbers[0] = sequence;
        OpcUa_NotificationMessage& message = r->NotificationMessage;
        message.SequenceNumber = sequence;
        message.NoOfNotificationData = 1;
        message.NotificationData = allocArray<OpcUa_ExtensionObject>(1);
        // The extension object has to be initialised before a body is attached to it, as the array
        // came without initialisation.
        OpcUa_ExtensionObject_Initialize(&message.NotificationData[0]);
        void* body = nullptr;
        // Creates the notification inside the extension object and returns a pointer to it in
        // body. The message owns it, so nothing is freed here.
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType,
                                               &message.NotificationData[0], &body);
        auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
        data->NoOfMonitoredItems = 1;
        data->MonitoredItems = allocArray<OpcUa_MonitoredItemNotification>(1);
        OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[0]);
        return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, r);
    };
    uafake::push(&OpcUa_PublishRequest_EncodeableType, publishAnswer(1));
    m_state->sendPublishRequests(false, true);
    // The value is delivered while the answer is handled; without this wait the count below could
    // be read too early.
    m_state->waitForPublishHandlers();
    {
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        EXPECT_EQ(m_recorder.dataValues, 1u);
    }
    uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType,
                 statusAnswer<OpcUa_DeleteSubscriptionsResponse>(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, 1));
    ServiceSettings service;
    ASSERT_EQ(m_session->deleteSubscription(service, &subscription, 0).statusCode(), OpcUa_Good);
    // A message still on its way finds no subscription: acknowledged, not delivered.
    {
        UaMutexGuard guard(&m_state->mutex());
        // Set by hand, because with the last subscription deleted the session has no reason of its
        // own to send the Publish that is to meet the late message.
        m_state->publish().setPoint = 1;
    }
    uafake::push(&OpcUa_PublishRequest_EncodeableType, publishAnswer(2));
    m_state->sendPublishRequests(false, true);
    m_state->waitForPublishHandlers();
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    // Still the one value of the first message: the second message names id 9, which is no longer
    // registered.
    EXPECT_EQ(m_recorder.dataValues, 1u);
}

TEST_F(SubscriptionFakeTest, DisconnectDeletesTheObjectsStillHandedOut)
{
    // The returned pointers are dropped on purpose. The objects stay the session's to delete when
    // it disconnects, so an application that does so must not use or delete them afterwards.
    create(9);
    create(10);
    ServiceSettings service;
    m_session->disconnect(service, OpcUa_True);
    EXPECT_TRUE(m_hook.contains("<-- Dtor UaSubscription"));
    UaMutexGuard guard(&m_state->mutex());
    // All three records have to be cleared: the handed-out objects, the map by server id and the
    // separate count.
    EXPECT_TRUE(m_state->publish().subscriptionList.empty());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
    EXPECT_EQ(m_state->publish().subscriptionCount, 0u);
}

// ---- Monitored items in chunks -----------------------------------------------------------

TEST_F(SubscriptionFakeTest, LongListGoesInChunksOfTheSmallerLimitInRequestOrder)
{
    UaSubscription* subscription = create(9);
    // 500 is the smaller of the two limits, so the 2500 items go in 2500 / 500 = 5 requests. Had
    // the larger one been used, there would be three.
    setLimits(1000, 500);
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, createItemsAnswer);
    ServiceSettings service;
    UaMonitoredItemCreateRequests items;
    fillItems(items, 2500);
    UaMonitoredItemCreateResults results;
    ASSERT_EQ(subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Both, items, results).statusCode(),
              OpcUa_Good);
    const auto sent = uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 5u);
    for (const auto& request : sent) {
        EXPECT_EQ(request->as<OpcUa_CreateMonitoredItemsRequest>().NoOfItemsToCreate, 500);
        EXPECT_EQ(request->as<OpcUa_CreateMonitoredItemsRequest>().SubscriptionId, 9u);
    }
    // Each chunk is a service call in its own right and needs its own request handle, even though
    // the application made one call.
    EXPECT_NE(sent[0]->header().RequestHandle, sent[1]->header().RequestHandle);
    ASSERT_EQ(results.length(), 2500u);
    // The results are joined in request order: index 500, the first item of the second chunk, has
    // to hold id 501.
    for (OpcUa_UInt32 i = 0; i < 2500; ++i)
        ASSERT_EQ(results[i].MonitoredItemId, i + 1);
    EXPECT_EQ(transactions(), 0u);
}

TEST_F(SubscriptionFakeTest, FailingThirdChunkKeepsTheDoneResultsAndMarksTheRest)
{
    UaSubscription* subscription = create(9);
    setLimits(1000, 500);
    // Counts the requests, so the handler can refuse the third one and the test can see that none
    // followed it.
    int calls = 0;
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, [&calls](const uafake::Request& request) {
        return ++calls == 3 ? uafake::Answer::fault(OpcUa_BadTooManyOperations) : createItemsAnswer(request);
    });
    ServiceSettings service;
    UaMonitoredItemCreateRequests items;
    fillItems(items, 2500);
    UaMonitoredItemCreateResults results;
    EXPECT_EQ(subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Both, items, results).statusCode(),
              OpcUa_BadTooManyOperations);
    // Five chunks were due; the fourth and the fifth are not sent once the third has failed.
    EXPECT_EQ(calls, 3);
    ASSERT_EQ(results.length(), 2500u);
    // The first two chunks, 2 x 500 items, exist on the server. Their results must survive the
    // failure, or the application could not delete those items.
    for (OpcUa_UInt32 i = 0; i < 1000; ++i) {
        ASSERT_EQ(results[i].StatusCode, OpcUa_Good);
        ASSERT_EQ(results[i].MonitoredItemId, i + 1);
    }
    // Covers the refused chunk, 1000 to 1499, and the unsent ones, 1500 to 2499. All get the
    // status of the failure, so the result array has an entry for each requested item.
    for (OpcUa_UInt32 i = 1000; i < 2500; ++i) {
        ASSERT_EQ(results[i].StatusCode, OpcUa_BadTooManyOperations);
        ASSERT_EQ(results[i].MonitoredItemId, 0u);
    }
    EXPECT_EQ(transactions(), 0u);
}

TEST_F(SubscriptionFakeTest, DeleteAndModifyAreChunkedToo)
{
    UaSubscription* subscription = create(9);
    // The other way round from the create test: now the general limit of 2 is the smaller one.
    // Five ids go as 2 + 2 + 1, which makes three requests.
    setLimits(2, 10);
    uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& ids = request.as<OpcUa_DeleteMonitoredItemsRequest>();
        auto* r =
            uafake::create<OpcUa_DeleteMonitoredItemsResponse>(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType);
        r->NoOfResults = ids.NoOfMonitoredItemIds;
        r->Results = allocArray<OpcUa_StatusCode>(ids.NoOfMonitoredItemIds);
        // The result depends on the id and not on the position in the request, so a result put at
        // the wrong offset shows. Id 3 opens the second chunk and has to come back at index 2 of
        // the joined array.
        for (OpcUa_Int32 i = 0; i < ids.NoOfMonitoredItemIds; ++i)
            r->Results[i] = ids.MonitoredItemIds[i] == 3 ? OpcUa_BadMonitoredItemIdInvalid : OpcUa_Good;
        return uafake::Answer::response(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType, r);
    });
    ServiceSettings service;
    UaUInt32Array ids;
    ids.create(5);
    for (OpcUa_UInt32 i = 0; i < 5; ++i)
        ids[i] = i + 1;
    UaStatusCodeArray results;
    // One Bad item does not make the call Bad. The caller has to look through the results to find
    // it.
    ASSERT_EQ(subscription->deleteMonitoredItems(service, ids, results).statusCode(), OpcUa_Good);
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType).size(), 3u);
    ASSERT_EQ(results.length(), 5u);
    EXPECT_EQ(results[2], OpcUa_BadMonitoredItemIdInvalid);
    EXPECT_EQ(results[4], OpcUa_Good);

    // setMonitoringMode is one call whatever the limits.
    uafake::respond(&OpcUa_SetMonitoringModeRequest_EncodeableType, [](const uafake::Request& request) {
        const auto& in = request.as<OpcUa_SetMonitoringModeRequest>();
        auto* r = uafake::create<OpcUa_SetMonitoringModeResponse>(&OpcUa_SetMonitoringModeResponse_EncodeableType);
        r->NoOfResults = in.NoOfMonitoredItemIds;
        r->Results = allocArray<OpcUa_StatusCode>(in.NoOfMonitoredItemIds);
        for (OpcUa_Int32 i = 0; i < in.NoOfMonitoredItemIds; ++i)
            r->Results[i] = OpcUa_Good;
        return uafake::Answer::response(&OpcUa_SetMonitoringModeResponse_EncodeableType, r);
    });
    // The limit of 2 is still in force, yet all five ids are sent in one request.
    ASSERT_EQ(subscription->setMonitoringMode(service, OpcUa_MonitoringMode_Disabled, ids, results).statusCode(),
              OpcUa_Good);
    EXPECT_EQ(uafake::requests(&OpcUa_SetMonitoringModeRequest_EncodeableType).size(), 1u);
    EXPECT_EQ(results.length(), 5u);
}

// ---- The synchronous frame's refusals and checks ----------------------------------------------

TEST_F(SubscriptionFakeTest, EmptyListsAndALostSessionSendNothingAndCountNothing)
{
    UaSubscription* subscription = create(9);
    ServiceSettings service;
    UaMonitoredItemCreateRequests none;
    UaMonitoredItemCreateResults results;
    // An empty list is refused before a request is built or a transaction counted. The trace text
    // is checked as well, to pin down which check refused it.
    EXPECT_EQ(subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Both, none, results).statusCode(),
              OpcUa_BadNothingToDo);
    EXPECT_TRUE(m_hook.contains("<-- UaSubscription::createMonitoredItems [hr=OpcUa_BadNothingToDo] - Empty create "
                                "array passed"));
    UaUInt32Array noIds;
    UaStatusCodeArray add, remove;
    // Refused because both lists are empty; the begin call after it shows the same for an
    // asynchronous service.
    EXPECT_EQ(subscription->setTriggering(service, 1, noIds, noIds, add, remove).statusCode(), OpcUa_BadNothingToDo);
    EXPECT_EQ(subscription->beginDeleteMonitoredItems(service, noIds, 1).statusCode(), OpcUa_BadNothingToDo);
    {
        UaMutexGuard guard(&m_state->mutex());
        // This is the session's connected flag, not the channel flag used in the create and delete
        // tests. The subscription's services refuse on this one.
        m_state->status().connected = false;
    }
    EXPECT_EQ(subscription->setPublishingMode(service, OpcUa_False).statusCode(), OpcUa_BadConnectionClosed);
    EXPECT_TRUE(m_hook.contains("<-- UaSubscription::setPublishingMode [StatusCode=OpcUa_BadConnectionClosed] - "
                                "Server not connected"));
    // A refused call must not leave a count behind, since a later delete of the subscription would
    // wait for it.
    EXPECT_EQ(transactions(), 0u);
    EXPECT_TRUE(uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).empty());
    EXPECT_TRUE(uafake::requests(&OpcUa_SetPublishingModeRequest_EncodeableType).empty());
    UaMutexGuard guard(&m_state->mutex());
    // Put back so that TearDown closes a session in its normal state.
    m_state->status().connected = true;
}

TEST_F(SubscriptionFakeTest, ModifyAndPublishingModeUpdateTheParameters)
{
    UaSubscription* subscription = create(9);
    auto* m = uafake::create<OpcUa_ModifySubscriptionResponse>(&OpcUa_ModifySubscriptionResponse_EncodeableType);
    m->RevisedPublishingInterval = 500.0;
    m->RevisedLifetimeCount = 90;
    m->RevisedMaxKeepAliveCount = 30;
    uafake::push(&OpcUa_ModifySubscriptionRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_ModifySubscriptionResponse_EncodeableType, m));
    ServiceSettings service;
    SubscriptionSettings settings = defaultSettings();
    // Changed together with the priority, to show that only one of the two is taken over into the
    // subscription's own record.
    settings.maxNotificationsPerPublish = 7;
    settings.priority = 9;
    ASSERT_EQ(subscription->modifySubscription(service, settings).statusCode(), OpcUa_Good);
    // The revised figures go to both places: back into the caller's settings and into the
    // subscription, where 500 ms replaces the 250 ms from creation.
    EXPECT_EQ(settings.publishingInterval, 500.0);
    EXPECT_EQ(subscription->publishingInterval(), 500.0);
    EXPECT_EQ(subscription->lifetimeCount(), 90u);
    EXPECT_EQ(subscription->priority(), 9);
    EXPECT_EQ(subscription->maxNotificationsPerPublish(), 0u); // as created

    auto* p = uafake::create<OpcUa_SetPublishingModeResponse>(&OpcUa_SetPublishingModeResponse_EncodeableType);
    p->NoOfResults = 1;
    p->Results = allocArray<OpcUa_StatusCode>(1);
    p->Results[0] = OpcUa_Good;
    uafake::push(&OpcUa_SetPublishingModeRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_SetPublishingModeResponse_EncodeableType, p));
    ASSERT_EQ(subscription->setPublishingMode(service, OpcUa_False).statusCode(), OpcUa_Good);
    EXPECT_FALSE(subscription->publishingEnabled());
    // Two results for one subscription: refused, the flag stays.
    auto* two = uafake::create<OpcUa_SetPublishingModeResponse>(&OpcUa_SetPublishingModeResponse_EncodeableType);
    // The request names one subscription, so two results cannot be matched to it. The call fails
    // although both are Good.
    two->NoOfResults = 2;
    two->Results = allocArray<OpcUa_StatusCode>(2);
    two->Results[0] = two->Results[1] = OpcUa_Good;
    uafake::push(&OpcUa_SetPublishingModeRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_SetPublishingModeResponse_EncodeableType, two));
    EXPECT_EQ(subscription->setPublishingMode(service, OpcUa_True).statusCode(), OpcUa_BadStructureMissing);
    // The publishing flag follows a confirmed answer and not the request: it is still false after
    // the failed attempt to switch it on.
    EXPECT_FALSE(subscription->publishingEnabled());
}

TEST_F(SubscriptionFakeTest, SetTriggeringChecksEachResultList)
{
    UaSubscription* subscription = create(9);
    auto* r = uafake::create<OpcUa_SetTriggeringResponse>(&OpcUa_SetTriggeringResponse_EncodeableType);
    // Two add results fit the two ids to add, while the one id to remove gets no result. Just one
    // of the two lists is wrong, so the test sees whether they are checked separately.
    r->NoOfAddResults = 2;
    r->AddResults = allocArray<OpcUa_StatusCode>(2);
    r->AddResults[0] = r->AddResults[1] = OpcUa_Good;
    r->NoOfRemoveResults = 0;
    uafake::push(&OpcUa_SetTriggeringRequest_EncodeableType,
                 uafake::Answer::response(&OpcUa_SetTriggeringResponse_EncodeableType, r));
    ServiceSettings service;
    UaUInt32Array add, remove;
    add.create(2);
    remove.create(1);
    UaStatusCodeArray addResults, removeResults;
    EXPECT_EQ(subscription->setTriggering(service, 1, add, remove, addResults, removeResults).statusCode(),
              OpcUa_BadStructureMissing);
    // The results that did arrive are handed over in spite of the error, so the caller can see
    // what was done about the added links.
    EXPECT_EQ(addResults.length(), 2u);
    EXPECT_EQ(removeResults.length(), 0u);
    EXPECT_TRUE(m_hook.contains("Error: UaSubscription::setTriggering - number of remove results does not match"));
}

// ---- Republish ------------------------------------------------------------------------------

struct RepublishRow
{
    const char* name;
    OpcUa_UInt32 answered;  // sequence number of the answer; 0: a fault
    // Whether the answer carries a data change with two values or an empty message.
    bool withData;
    OpcUa_StatusCode status;
    OpcUa_UInt32 values;
    // Whether an acknowledgement for the message is queued afterwards.
    bool acknowledged;
};

class RepublishTest : public SubscriptionFakeTest, public ::testing::WithParamInterface<RepublishRow>
{
};

TEST_P(RepublishTest, FillsTheOutputsOnlyForTheAskedMessage)
{
    const RepublishRow& row = GetParam();
    UaSubscription* subscription = create(9);
    if (row.answered == 0) {
        uafake::push(&OpcUa_RepublishRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadMessageNotAvailable));
    } else {
        auto* r = uafake::create<OpcUa_RepublishResponse>(&OpcUa_RepublishResponse_EncodeableType);
        // The test asks for message 4 in all rows, so a row with 5 here plays a server that
        // returns the wrong message.
        r->NotificationMessage.SequenceNumber = row.answered;
        if (row.withData) {
            r->NotificationMessage.NoOfNotificationData = 1;
            r->NotificationMessage.NotificationData = allocArray<OpcUa_ExtensionObject>(1);
            OpcUa_ExtensionObject_Initialize(&r->NotificationMessage.NotificationData[0]);
            void* body = nullptr;
            OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeNotification_EncodeableType,
                                                   &r->NotificationMessage.NotificationData[0], &body);
            auto* data = static_cast<OpcUa_DataChangeNotification*>(body);
            data->NoOfMonitoredItems = 2;
            data->MonitoredItems = allocArray<OpcUa_MonitoredItemNotification>(2);
            // Both elements have to be initialised, as the array comes from allocArray() with
            // undefined content.
            OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[0]);
            OpcUa_MonitoredItemNotification_Initialize(&data->MonitoredItems[1]);
        }
        uafake::push(&OpcUa_RepublishRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_RepublishResponse_EncodeableType, r));
    }
    ServiceSettings service;
    UaMonitoredItemNotifications values;
    UaDiagnosticInfos infos;
    UaEventFieldLists events;
    UaStatus changed;
    EXPECT_EQ(subscription->republish(service, 4, values, infos, events, changed).statusCode(), row.status);
    EXPECT_EQ(values.length(), row.values);
    // The messages hold no status change, so the output for it has to stay Good in the rows that
    // fail as well.
    EXPECT_TRUE(changed.isGood());
    UaMutexGuard guard(&m_state->mutex());
    // Only a message that was accepted is acknowledged. Acknowledging a refused one would let the
    // server drop data the application has not received.
    EXPECT_EQ(m_state->publish().pendingAcknowledgements.size(), row.acknowledged ? 1u : 0u);
    // A republished message fills a gap in the past. If it moved the last sequence number, the
    // check of the regular Publish answers would be thrown off.
    EXPECT_EQ(m_state->publish().subscriptions[9]->m_lastSequenceNumber, 0u);
}

// One accepted case and three refusals. NoData has the right sequence number and is still refused,
// because a message without notifications has nothing to hand over.
const RepublishRow kRepublishRows[] = {
    {"AskedMessage", 4, true, OpcUa_Good, 2, true},
    {"OtherMessage", 5, true, OpcUa_BadUnexpectedError, 0, false},
    {"NoData", 4, false, OpcUa_BadUnexpectedError, 0, false},
    {"NotAvailable", 0, false, OpcUa_BadMessageNotAvailable, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Messages, RepublishTest, ::testing::ValuesIn(kRepublishRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Asynchronous services ------------------------------------------------------------------

struct AsyncRow
{
    const char* name;
    // Serves two purposes: begin() picks the service by it, and the tests compare it with the name
    // the recorder noted.
    const char* slot;
    OpcUa_UInt32 results; // in the completion
};

class AsyncTest : public SubscriptionFakeTest, public ::testing::WithParamInterface<AsyncRow>
{
protected:
    // Begins the row's service with three items.
    UaStatus begin(UaSubscription* subscription, OpcUa_UInt32 transactionId)
    {
        // The settings and arrays are local and gone when begin() returns, while the call may
        // still be on its way. The services must therefore not refer to them afterwards.
        ServiceSettings service;
        UaUInt32Array ids;
        ids.create(3);
        const std::string slot = GetParam().slot;
        if (slot == "createMonitoredItemsComplete") {
            UaMonitoredItemCreateRequests items;
            fillItems(items, 3);
            return subscription->beginCreateMonitoredItems(service, OpcUa_TimestampsToReturn_Both, items,
                                                           transactionId);
        }
        if (slot == "modifyMonitoredItemsComplete") {
            UaMonitoredItemModifyRequests items;
            items.create(3);
            return subscription->beginModifyMonitoredItems(service, OpcUa_TimestampsToReturn_Both, items,
                                                           transactionId);
        }
        if (slot == "setMonitoringModeComplete")
            return subscription->beginSetMonitoringMode(service, OpcUa_MonitoringMode_Sampling, ids, transactionId);
        // Reached for the remaining slot name, the one for deletion. A new service added to the
        // table needs its own branch above this line.
        return subscription->beginDeleteMonitoredItems(service, ids, transactionId);
    }
    // Three results of the row's response type.
    static void script()
    {
        // Answers all four services, so the tests need not know which one their row uses. The
        // create answer follows the request; the other three give a fixed three results, matching
        // the three items of begin().
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, createItemsAnswer);
        uafake::respond(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, [](const uafake::Request&) {
            auto* r = uafake::create<OpcUa_ModifyMonitoredItemsResponse>(
                &OpcUa_ModifyMonitoredItemsResponse_EncodeableType);
            r->NoOfResults = 3;
            r->Results = allocArray<OpcUa_MonitoredItemModifyResult>(3);
            for (int i = 0; i < 3; ++i)
                OpcUa_MonitoredItemModifyResult_Initialize(&r->Results[i]);
            return uafake::Answer::response(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, r);
        });
        uafake::respond(&OpcUa_SetMonitoringModeRequest_EncodeableType, [](const uafake::Request&) {
            return statusAnswer<OpcUa_SetMonitoringModeResponse>(&OpcUa_SetMonitoringModeResponse_EncodeableType, 3);
        });
        uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request&) {
            return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
                                                                    3);
        });
    }
    // The session keeps a count of its own beside that of the subscription. Both have to come back
    // to 0, since the session waits for one and the deletion of a subscription for the other.
    OpcUa_UInt32 sessionTransactions()
    {
        UaMutexGuard guard(&m_state->mutex());
        return m_state->calls().transactionCount;
    }
};

TEST_P(AsyncTest, CompletionReachesItsSlotOnceAndEndsTheCounts)
{
    UaSubscription* subscription = create(9);
    script();
    ASSERT_EQ(begin(subscription, 17).statusCode(), OpcUa_Good);
    // Returns as soon as the callback has recorded its completion, which happens before the
    // transaction is ended. The second wait is needed before the counts are read.
    ASSERT_TRUE(m_recorder.waitFor(1));
    m_state->waitForTransactionCompletion();
    EXPECT_EQ(m_recorder.done[0].slot, GetParam().slot);
    EXPECT_EQ(m_recorder.done[0].transactionId, 17u);
    EXPECT_EQ(m_recorder.done[0].result, OpcUa_Good);
    // Compared with the row and not with the response, so results lost on the way to the callback
    // would be noticed.
    EXPECT_EQ(m_recorder.done[0].results, GetParam().results);
    EXPECT_EQ(transactions(), 0u);
}

TEST_P(AsyncTest, FaultArrivesEmptyWithItsResult)
{
    UaSubscription* subscription = create(9);
    // The fault is scripted for all four services; the row's own service is the one that meets it.
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTooManyMonitoredItems); });
    uafake::respond(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTooManyMonitoredItems); });
    uafake::respond(&OpcUa_SetMonitoringModeRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTooManyMonitoredItems); });
    uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTooManyMonitoredItems); });
    // Begin still reports Good, because the request was sent. The refusal by the server is known
    // only later and comes through the callback.
    ASSERT_EQ(begin(subscription, 3).statusCode(), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    m_state->waitForTransactionCompletion();
    EXPECT_EQ(m_recorder.done[0].result, OpcUa_BadTooManyMonitoredItems);
    EXPECT_EQ(m_recorder.done[0].results, 0u);
    EXPECT_EQ(transactions(), 0u);
}

TEST_P(AsyncTest, RefusedBeginAndRefusedHandOverLeaveNoCount)
{
    UaSubscription* subscription = create(9);
    // A transport failure, unlike a fault, is known at once, so begin itself returns it. No
    // completion follows, and begin has to take back the counts it had raised.
    uafake::push(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                 uafake::Answer::transport(OpcUa_BadEncodingLimitsExceeded));
    uafake::push(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType,
                 uafake::Answer::transport(OpcUa_BadEncodingLimitsExceeded));
    uafake::push(&OpcUa_SetMonitoringModeRequest_EncodeableType,
                 uafake::Answer::transport(OpcUa_BadEncodingLimitsExceeded));
    uafake::push(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
                 uafake::Answer::transport(OpcUa_BadEncodingLimitsExceeded));
    EXPECT_EQ(begin(subscription, 1).statusCode(), OpcUa_BadEncodingLimitsExceeded);
    EXPECT_EQ(transactions(), 0u);
    EXPECT_EQ(sessionTransactions(), 0u);

    script();
    // From here on the response arrives, but the job that would call the application cannot be
    // queued. Nobody else would end the transaction then, so the refusal path has to do it.
    setCallbackJobHandOverRefused(true);
    ASSERT_EQ(begin(subscription, 2).statusCode(), OpcUa_Good);
    m_state->waitForTransactionCompletion(); // returns: the refused job ended both counts
    // The switch is not part of the session, so it is put back before the checks and does not
    // reach the next test.
    setCallbackJobHandOverRefused(false);
    EXPECT_EQ(transactions(), 0u);
    // Neither half of the test may call the application: the first never got a request out, and
    // the second had no job to call from.
    EXPECT_TRUE(m_recorder.done.empty());
}

TEST_P(AsyncTest, CompletionAfterDisconnectBeganCallsNoSlot)
{
    UaSubscription* subscription = create(9);
    script();
    // Pushed after script() has installed its handlers, and expected to be taken first, so that
    // the row's call is held. A held fault with a Good code is enough, as its content must not
    // reach the application.
    uafake::push(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                 uafake::Answer::fault(OpcUa_Good).hold());
    uafake::push(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, uafake::Answer::fault(OpcUa_Good).hold());
    uafake::push(&OpcUa_SetMonitoringModeRequest_EncodeableType, uafake::Answer::fault(OpcUa_Good).hold());
    uafake::push(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, uafake::Answer::fault(OpcUa_Good).hold());
    ASSERT_EQ(begin(subscription, 4).statusCode(), OpcUa_Good);
    ASSERT_TRUE(uafake::waitForHeld(1));
    {
        UaMutexGuard guard(&m_state->mutex());
        // Cleared while the answer is held, as if a disconnect had started in the meantime. The
        // flag is then found false when the completion is handled.
        m_state->status().connected = false;
    }
    uafake::release();
    // The callback is skipped but the transaction still has to end, or this wait would not return
    // and a real disconnect would hang in the same way.
    m_state->waitForTransactionCompletion();
    EXPECT_TRUE(m_hook.contains("- already disconnected"));
    EXPECT_TRUE(m_recorder.done.empty());
    EXPECT_EQ(transactions(), 0u);
    // Locked again to restore the flag, so that TearDown finds the session connected.
    UaMutexGuard guard(&m_state->mutex());
    m_state->status().connected = true;
}

const AsyncRow kAsyncRows[] = {
    {"Create", "createMonitoredItemsComplete", 3},
    {"Modify", "modifyMonitoredItemsComplete", 3},
    {"SetMonitoringMode", "setMonitoringModeComplete", 3},
    {"Delete", "deleteMonitoredItemsComplete", 3},
};
INSTANTIATE_TEST_SUITE_P(Services, AsyncTest, ::testing::ValuesIn(kAsyncRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- No diagnostic infos, sent null or empty, in every service that carries them ---------

// A response of this type with one zeroed (Good) element in each results array and
// the operation diagnostic infos sent with `diagnosticsCount` (-1 null, 0 empty).
uafake::Answer resultsAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 diagnosticsCount)
{
    // Works from the type's field table and not from a response struct, so one function can answer
    // all the services in the table below.
    void* object = nullptr;
    OpcUa_EncodeableObject_Create(type, &object);
    auto* base = static_cast<char*>(object);
    for (OpcUa_Int32 f = 0; f < type->NoOfFields; ++f) {
        const OpcUa_FieldDescriptor& field = type->Fields[f];
        if (!field.IsArray)
            continue;
        // The element count lies at an offset of its own in the object, apart from the array
        // pointer, and the field descriptor gives both offsets.
        auto* count = reinterpret_cast<OpcUa_Int32*>(base + field.CountOffset);
        // The names are searched and not compared, because SetTriggering has two arrays of each
        // sort, with Add and Remove in front of the common part of the name.
        const std::string name = field.Name;
        if (name.find("DiagnosticInfos") != std::string::npos) {
            *count = diagnosticsCount;
        } else if (name.find("Results") != std::string::npos) {
            // The element size depends on the kind of field: status codes and data values are
            // built-in types with a known size, and other results are structures whose type states
            // its own.
            std::size_t size = 0;
            switch (field.Kind) {
            case OpcUa_Types_StatusCode: size = sizeof(OpcUa_StatusCode); break;
            case OpcUa_Types_DataValue: size = sizeof(OpcUa_DataValue); break;
            default: size = field.StructType->AllocationSize; break;
            }
            // Zero bytes stand for a Good status, null pointers and zero counts, so a zeroed
            // element is a valid result for each of these types and no type-specific initialiser
            // is needed.
            void* element = OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(size));
            std::memset(element, 0, size);
            *count = 1;
            *reinterpret_cast<void**>(base + field.Offset) = element;
        }
    }
    return uafake::Answer::response(type, object);
}

// One service of the SDK with the request type to script and the response type to build. call
// makes a single operation, to match the single result that resultsAnswer() puts into each array.
struct DiagnosticsRow
{
    const char* name;
    OpcUa_EncodeableType* request;
    OpcUa_EncodeableType* response;
    // One operation through the SDK; the subscription has id 9.
    std::function<UaStatus(UaSession&, UaSubscription*&)> call;
};

// Found by GoogleTest through the argument's namespace. Without it a failing test would print the
// row as raw bytes, since the struct has no stream operator.
void PrintTo(const DiagnosticsRow& row, std::ostream* os)
{
    *os << row.name;
}

// An array with one default element. The content does not matter to the scripted server, but the
// length does: it has to equal the one result in the answer, or the call would fail on the number
// of results.
template <typename T>
T one()
{
    T array;
    array.create(1);
    return array;
}

// Each row makes its call with local settings and outputs and returns only the status. To add a
// service, give it exactly one operation; a second one would not match the answer's single result.
const DiagnosticsRow kDiagnosticsRows[] = {
    {"read", &OpcUa_ReadRequest_EncodeableType, &OpcUa_ReadResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         UaDataValues out;
         UaDiagnosticInfos di;
         return s.read(st, 0, OpcUa_TimestampsToReturn_Both, one<UaReadValueIds>(), out, di);
     }},
    {"write", &OpcUa_WriteRequest_EncodeableType, &OpcUa_WriteResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         UaStatusCodeArray out;
         UaDiagnosticInfos di;
         return s.write(st, one<UaWriteValues>(), out, di);
     }},
    {"browse", &OpcUa_BrowseRequest_EncodeableType, &OpcUa_BrowseResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         BrowseRequestSettings b;
         UaByteString cp;
         UaReferenceDescriptions refs;
         // browse has no output for diagnostic infos, though its response type can carry them. The
         // count in the response must not disturb the call even so.
         return s.browse(st, UaNodeId(85, 0), b, cp, refs);
     }},
    {"browseListNext", &OpcUa_BrowseNextRequest_EncodeableType, &OpcUa_BrowseNextResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         UaBrowseResults out;
         UaDiagnosticInfos di;
         return s.browseListNext(st, OpcUa_False, one<UaByteStringArray>(), out, di);
     }},
    {"translateBrowsePathsToNodeIds", &OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType,
     &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         UaBrowsePathResults out;
         UaDiagnosticInfos di;
         return s.translateBrowsePathsToNodeIds(st, one<UaBrowsePaths>(), out, di);
     }},
    {"call", &OpcUa_CallRequest_EncodeableType, &OpcUa_CallResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         MethodCallRequest request;
         MethodCallResult result;
         // Here too the caller gets no diagnostic infos; the call converts a list of one result
         // into a single MethodCallResult.
         return s.call(st, request, result);
     }},
    {"addReferences", &OpcUa_AddReferencesRequest_EncodeableType, &OpcUa_AddReferencesResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         UaStatusCodeArray out;
         UaDiagnosticInfos di;
         return s.addReferences(st, one<UaAddReferencesItems>(), out, di);
     }},
    {"historyReadRawModified", &OpcUa_HistoryReadRequest_EncodeableType, &OpcUa_HistoryReadResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         HistoryReadRawModifiedSettings h;
         HistoryReadDataResults out;
         UaDiagnosticInfos di;
         return s.historyReadRawModified(st, h, one<UaHistoryReadValueIds>(), out, di);
     }},
    {"historyUpdateData", &OpcUa_HistoryUpdateRequest_EncodeableType, &OpcUa_HistoryUpdateResponse_EncodeableType,
     [](UaSession& s, UaSubscription*&) {
         ServiceSettings st;
         UpdateDataDetails in;
         // The details are a list of their own type and are created in place, with one element
         // like the arrays from one().
         in.create(1);
         UaHistoryUpdateResults out;
         UaDiagnosticInfos di;
         return s.historyUpdateData(st, in, out, di);
     }},
    {"createMonitoredItems", &OpcUa_CreateMonitoredItemsRequest_EncodeableType,
     &OpcUa_CreateMonitoredItemsResponse_EncodeableType,
     [](UaSession&, UaSubscription*& sub) {
         ServiceSettings st;
         UaMonitoredItemCreateRequests items;
         // Uses fillItems() and not one(), so the item has a node id and a client handle.
         fillItems(items, 1);
         UaMonitoredItemCreateResults out;
         return sub->createMonitoredItems(st, OpcUa_TimestampsToReturn_Both, items, out);
     }},
    {"modifyMonitoredItems", &OpcUa_ModifyMonitoredItemsRequest_EncodeableType,
     &OpcUa_ModifyMonitoredItemsResponse_EncodeableType,
     [](UaSession&, UaSubscription*& sub) {
         ServiceSettings st;
         UaMonitoredItemModifyResults out;
         return sub->modifyMonitoredItems(st, OpcUa_TimestampsToReturn_Both, one<UaMonitoredItemModifyRequests>(),
                                          out);
     }},
    {"setMonitoringMode", &OpcUa_SetMonitoringModeRequest_EncodeableType,
     &OpcUa_SetMonitoringModeResponse_EncodeableType,
     [](UaSession&, UaSubscription*& sub) {
         ServiceSettings st;
         UaStatusCodeArray out;
         return sub->setMonitoringMode(st, OpcUa_MonitoringMode_Sampling, one<UaUInt32Array>(), out);
     }},
    {"setTriggering", &OpcUa_SetTriggeringRequest_EncodeableType, &OpcUa_SetTriggeringResponse_EncodeableType,
     [](UaSession&, UaSubscription*& sub) {
         ServiceSettings st;
         UaStatusCodeArray added;
         UaStatusCodeArray removed;
         // Needs one id in each list, because the answer has one element in both the add and the
         // remove results.
         return sub->setTriggering(st, 1, one<UaUInt32Array>(), one<UaUInt32Array>(), added, removed);
     }},
    {"deleteMonitoredItems", &OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
     &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
     [](UaSession&, UaSubscription*& sub) {
         ServiceSettings st;
         UaStatusCodeArray out;
         return sub->deleteMonitoredItems(st, one<UaUInt32Array>(), out);
     }},
    {"setPublishingMode", &OpcUa_SetPublishingModeRequest_EncodeableType,
     &OpcUa_SetPublishingModeResponse_EncodeableType,
     [](UaSession&, UaSubscription*& sub) {
         ServiceSettings st;
         return sub->setPublishingMode(st, OpcUa_False);
     }},
    {"deleteSubscription", &OpcUa_DeleteSubscriptionsRequest_EncodeableType,
     &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
     [](UaSession& s, UaSubscription*& sub) {
         ServiceSettings st;
         // Clears the test's pointer through the reference, which is why call takes the
         // subscription as a reference to a pointer.
         return s.deleteSubscription(st, &sub, 0);
     }},
};

class DiagnosticsTest : public SubscriptionFakeTest,
                        public ::testing::WithParamInterface<std::tuple<DiagnosticsRow, OpcUa_Int32>>
{
};

TEST_P(DiagnosticsTest, NullAndEmptyMeanNoneAndTheCallIsGood)
{
    const DiagnosticsRow& row = std::get<0>(GetParam());
    const OpcUa_Int32 diagnosticsCount = std::get<1>(GetParam());
    UaSubscription* subscription = create(9);
    ASSERT_NE(subscription, nullptr);
    // Installed after the subscription exists and kept for the rest of the test. The lambda refers
    // to row and diagnosticsCount, which live until the test body ends.
    uafake::respond(row.request,
                    [&](const uafake::Request&) { return resultsAnswer(row.response, diagnosticsCount); });
    EXPECT_EQ(row.call(*m_session, subscription).statusCode(), OpcUa_Good);
    // Exactly one request: the missing diagnostic infos must not lead to a second attempt, and the
    // call must really have reached the server.
    EXPECT_EQ(uafake::requests(row.request).size(), 1u);
    // A Good status alone would not show a complaint that was only traced, so the trace is
    // searched for the mismatch message too.
    EXPECT_FALSE(m_hook.contains("number of diagnostic infos does not match"));
}

// Each of the 16 services runs with a count of -1 and of 0, which makes 32 tests.
INSTANTIATE_TEST_SUITE_P(
    Services, DiagnosticsTest, ::testing::Combine(::testing::ValuesIn(kDiagnosticsRows), ::testing::Values(-1, 0)),
    [](const ::testing::TestParamInfo<std::tuple<DiagnosticsRow, OpcUa_Int32>>& info) {
        // Puts the service and the kind of absence into the test name, for example read_null and
        // read_empty, so that both variants stay unique.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) < 0 ? "_null" : "_empty");
    });

} // namespace
