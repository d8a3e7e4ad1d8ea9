// The asynchronous services and the publish loop against the test server: begin
// operations complete through the session callback, and subscriptions deliver
// the server's counters.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include <qvtest/peer.h>
#include <qvtest/tracerecorder.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <faultproxy.h>

#include "counteritems.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

// Keeps what the completion slots hand over, for the test thread to wait on.
class CompletionRecorder : public UaSessionCallback
{
public:
    // These tests wait for completions alone, so a status change records nothing and wakes nobody.
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}

    // Copies the outcome under the lock, because the arguments are references lent for the call,
    // then wakes the waiting test. Reads and calls push to the same m_transactionIds, so its
    // length counts completions of both kinds.
    void readComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const UaDataValues& values,
                      const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transactionIds.push_back(transactionId);
        m_result = result.statusCode();
        m_values = values;
        m_changed.notify_all();
    }
    // Two statuses arrive and are kept apart: result tells whether the Call service worked,
    // callResult.status how the method itself fared. A service can succeed while the method fails,
    // so the test checks both.
    void callComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const MethodCallResult& callResult) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transactionIds.push_back(transactionId);
        m_result = result.statusCode();
        m_callStatus = callResult.status.statusCode();
        m_outputs = callResult.outputArguments;
        m_changed.notify_all();
    }
    // Returns false when fewer than `completions` have arrived after ten seconds. The predicate is
    // tested before the first wait, so a completion that came in earlier is not missed. The lock
    // is gone on return; a test takes m_mutex again before it reads the results.
    bool waitFor(size_t completions)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_transactionIds.size() >= completions; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<OpcUa_UInt32> m_transactionIds;
    // Both statuses start as OpcUa_Bad, so a check for OpcUa_Good cannot pass on a completion that
    // was not recorded.
    OpcUa_StatusCode m_result = OpcUa_Bad;
    OpcUa_StatusCode m_callStatus = OpcUa_Bad;
    UaDataValues m_values;
    UaVariantArray m_outputs;
};

class AsyncServerTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite and ahead of the fixture's construction, so the
    // platform layer is up before m_session is built. Its counterpart runs after the last fixture
    // is gone.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // A fatal failure here makes GoogleTest skip the test body but still run TearDown(), which
    // then calls disconnect() on a session that did not connect.
    void SetUp() override
    {
        SessionConnectInfo info;
        info.SessionName = "async";
        SessionSecurityInfo security;
        ASSERT_EQ(m_session.connect(qvtest::peerUrl("QV_PEER_COUNTERS_URL_FILE").c_str(), info, security,
                                    &m_recorder),
                  OpcUa_Good);
    }
    void TearDown() override
    {
        ServiceSettings settings;
        m_session.disconnect(settings, OpcUa_True);
    }

    // The session gets a pointer to m_recorder at connect. Members are destroyed in reverse order,
    // so with the recorder declared first the session goes before the callback it reports to.
    // Swapping the two would turn that round.
    CompletionRecorder m_recorder;
    UaSession m_session;
};

TEST_F(AsyncServerTest, BeginReadCompletesWithTheValuesInOrder)
{
    UaReadValueIds ids;
    ids.create(3);
    // The ids are not in ascending order, so an answer sorted by id fails the comparison below
    // just as a shuffled one does.
    const OpcUa_UInt32 nodes[] = {2255, 2256, 2254}; // NamespaceArray, ServerStatus, ServerArray
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        ids[i].NodeId.Identifier.Numeric = nodes[i];
        ids[i].AttributeId = 1; // NodeId: each value names its node
    }
    ServiceSettings settings;
    // Good here covers the start of the read alone; its outcome comes through readComplete() with
    // the caller's number 41. Comparing the whole vector with {41} below also catches a second
    // completion.
    ASSERT_EQ(m_session.beginRead(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, 41), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    EXPECT_EQ(m_recorder.m_transactionIds, std::vector<OpcUa_UInt32>({41}));
    EXPECT_EQ(m_recorder.m_result, OpcUa_Good);
    ASSERT_EQ(m_recorder.m_values.length(), 3u);
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        ASSERT_NE(m_recorder.m_values[i].Value.Value.NodeId, nullptr) << i;
        EXPECT_EQ(m_recorder.m_values[i].Value.Value.NodeId->Identifier.Numeric, nodes[i]) << i;
    }
}

TEST_F(AsyncServerTest, BeginCallCompletesWithTheOutputArguments)
{
    MethodCallRequest request;
    request.objectId = UaNodeId(UaString("Demo"), 1);
    request.methodId = UaNodeId(UaString("Demo.Add"), 1);
    request.inputArguments.create(2);
    UaVariant(OpcUa_Int32(40)).copyTo(&request.inputArguments[0]);
    UaVariant(OpcUa_Int32(2)).copyTo(&request.inputArguments[1]);
    ServiceSettings settings;
    ASSERT_EQ(m_session.beginCall(settings, request, 7), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitFor(1));
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    EXPECT_EQ(m_recorder.m_transactionIds, std::vector<OpcUa_UInt32>({7}));
    EXPECT_EQ(m_recorder.m_result, OpcUa_Good);
    EXPECT_EQ(m_recorder.m_callStatus, OpcUa_Good);
    ASSERT_EQ(m_recorder.m_outputs.length(), 2u);
    // 40 + 2 = 42. The first output is read as an Int32, the second through its text form, so that
    // check does not depend on the type the server gives it.
    EXPECT_EQ(m_recorder.m_outputs[0].Value.Int32, 42);
    EXPECT_EQ(UaVariant(m_recorder.m_outputs[1]).toString(), UaString("42"));
}

// The values of each counter (by client handle) as they arrive, the gaps
// reported and the session's status changes.
class CounterRecorder : public UaSessionCallback, public UaSubscriptionCallback
{
public:
    // Keeps the statuses in arrival order, since the drop test compares the whole sequence. It
    // also waits for a second Connected, hence the wake-up.
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
        m_changed.notify_all();
    }
    // Records without waking anyone, as no wait depends on this list or on m_gaps. A predicate
    // that looked at them would be retried only when another callback notifies, on a spurious
    // wake-up or at the timeout.
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_subscriptionStatuses.push_back(status.statusCode());
    }
    void notificationsMissing(OpcUa_UInt32, OpcUa_UInt32 previous, OpcUa_UInt32 next) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_gaps.emplace_back(previous, next);
    }
    // Appends the values in message order, which the drop test relies on when it compares
    // neighbours.
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (OpcUa_UInt32 i = 0; i < items.length(); ++i) {
            // The client handle doubles as the index, so the outer vector grows to the largest
            // handle seen: handle 7 arriving first makes eight lists, seven of them empty. Handles
            // therefore have to stay small and dense.
            if (items[i].ClientHandle >= m_values.size())
                m_values.resize(items[i].ClientHandle + 1);
            // A value of another type goes to m_bad with its status code, whatever that code is,
            // so even a Good value that is no UInt32 lands there.
            if (items[i].Value.Value.Datatype == OpcUa_Types_UInt32)
                m_values[items[i].ClientHandle].push_back(items[i].Value.Value.Value.UInt32);
            else
                m_bad.push_back(items[i].Value.StatusCode);
        }
        m_changed.notify_all();
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    // Creation and deletion share m_completions and m_completionStatus, so the status belongs to
    // the latest completion. A test has to wait for one operation before it starts the next.
    void createMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                      const UaMonitoredItemCreateResults& results, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_completions.push_back(transactionId);
        m_completionStatus = result.statusCode();
        m_created = results;
        m_changed.notify_all();
    }
    void deleteMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                      const UaStatusCodeArray& results, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_completions.push_back(transactionId);
        m_completionStatus = result.statusCode();
        m_deleted = results;
        m_changed.notify_all();
    }

    // With m_mutex held: the fewest values any of the first `counters` handles got.
    size_t fewestValues(size_t counters) const
    {
        // A handle without a list counts as zero: with lists of 5 and 2 values and counters = 3
        // the answer is 0. For counters = 0 the loop does not run and SIZE_MAX comes back.
        size_t fewest = SIZE_MAX;
        for (size_t i = 0; i < counters; ++i)
            fewest = std::min(fewest, i < m_values.size() ? m_values[i].size() : 0);
        return fewest;
    }
    // The predicate runs with m_mutex held, so it may read the fields and call fewestValues() but
    // must not take the mutex again. False means the time ran out.
    template <typename Predicate> bool waitUntil(Predicate predicate, int seconds = 15)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(seconds), predicate);
    }

    // Guards what is recorded below, written by the callbacks and read by the test thread.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<UaClient::ServerStatus> m_statuses;
    std::vector<OpcUa_StatusCode> m_subscriptionStatuses;
    std::vector<std::pair<OpcUa_UInt32, OpcUa_UInt32>> m_gaps;
    std::vector<std::vector<OpcUa_UInt32>> m_values;
    std::vector<OpcUa_StatusCode> m_bad;
    std::vector<OpcUa_UInt32> m_completions;
    OpcUa_StatusCode m_completionStatus = OpcUa_Bad;
    UaMonitoredItemCreateResults m_created;
    UaStatusCodeArray m_deleted;
};

const OpcUa_UInt32 kCounters = 100;

// A session through the fault proxy to the counters server.
class SubscriptionServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // The hook is in place before the connect, so trace lines from the session's whole life
        // can reach m_republishLines, where the drop test counts the Republish calls.
        UaTrace::setBufferedTrace(OpcUa_False, UaTrace::InterfaceCall);
        UaTrace::setTraceHook(&m_republishLines);
        UaTrace::setHookOnly(OpcUa_True);
        LibT::setTraceActive(true);
        const std::string url = qvtest::peerUrl("QV_PEER_COUNTERS_URL_FILE");
        // The session talks to the proxy's URL and not to the server's, so a test can stall or cut
        // the connection without touching the server.
        m_proxy.reset(new qvtest::FaultProxy("127.0.0.1", qvtest::splitOpcTcpUrl(url).port));
        SessionConnectInfo info;
        info.WatchdogTime = 1000;
        info.WatchdogTimeout = 1000;
        SessionSecurityInfo security;
        ASSERT_EQ(m_session.connect(m_proxy->url().c_str(), info, security, &m_recorder), OpcUa_Good);
    }
    void TearDown() override
    {
        // A test that fails between stall() and pass() leaves the proxy holding bytes; opening it
        // first gives the disconnect below a working path. The pointer is empty when SetUp()
        // stopped before making the proxy.
        if (m_proxy)
            m_proxy->pass();
        ServiceSettings settings;
        m_session.disconnect(settings, OpcUa_True);
        LibT::setTraceActive(false);
        // The hook points at a member of this fixture, so it has to be taken out before that
        // member is destroyed.
        UaTrace::setTraceHook(nullptr);
        UaTrace::setHookOnly(OpcUa_False);
    }

    // A subscription publishing every 100 ms.
    void createSubscription(UaSubscription** subscription)
    {
        // Value-initialised, so fields not set here are zero. At 100 ms, a keep-alive count of 10
        // comes to one second and a lifetime count of 600 to sixty, if the server grants them.
        SubscriptionSettings requested{};
        requested.publishingInterval = 100;
        requested.lifetimeCount = 600;
        requested.maxKeepAliveCount = 10;
        ServiceSettings settings;
        ASSERT_EQ(m_session.createSubscription(settings, &m_recorder, 1, requested, OpcUa_True, subscription),
                  OpcUa_Good);
    }

    // Every counter, by its index as client handle, each value queued on the server
    // until the next publish.
    void monitorCounters(UaSubscription* subscription)
    {
        const UaMonitoredItemCreateRequests items = qvtest::counterItems(kCounters, 100, OpcUa_False);
        ServiceSettings settings;
        UaMonitoredItemCreateResults created;
        ASSERT_EQ(subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, items, created),
                  OpcUa_Good);
        ASSERT_EQ(created.length(), kCounters);
        for (OpcUa_UInt32 i = 0; i < kCounters; ++i)
            ASSERT_EQ(created[i].StatusCode, OpcUa_Good) << i;
    }

    // Destruction runs from the bottom up: the session first, then the recorder, the proxy and the
    // trace recorder it used. m_session has to stay last.
    qvtest::TraceRecorder m_republishLines;
    std::unique_ptr<qvtest::FaultProxy> m_proxy;
    CounterRecorder m_recorder;
    UaSession m_session;
};

TEST_F(SubscriptionServerTest, CreateAndModifyWriteTheRevisedValuesBack)
{
    // Below what any server grants: each value comes back revised.
    SubscriptionSettings requested{};
    requested.publishingInterval = 0.5;
    requested.lifetimeCount = 1;
    requested.maxKeepAliveCount = 0;
    requested.maxNotificationsPerPublish = 7;
    // createSubscription() writes the granted values into the struct it is given, so a copy goes
    // in and `requested` stays as the yardstick.
    SubscriptionSettings revised = requested;
    ServiceSettings settings;
    UaSubscription* subscription = nullptr;
    ASSERT_EQ(m_session.createSubscription(settings, &m_recorder, 5, revised, OpcUa_True, &subscription), OpcUa_Good);
    ASSERT_NE(subscription, nullptr);
    EXPECT_GT(revised.publishingInterval, requested.publishingInterval);
    EXPECT_GE(revised.maxKeepAliveCount, 1u);
    // OPC UA wants the lifetime to be at least three times the keep-alive count. If the 0 asked
    // for is raised to 1, the lifetime of 1 has to become 3 or more.
    EXPECT_GE(revised.lifetimeCount, 3 * revised.maxKeepAliveCount);
    EXPECT_EQ(revised.maxNotificationsPerPublish, 7u);
    EXPECT_EQ(subscription->publishingInterval(), revised.publishingInterval);
    EXPECT_EQ(subscription->lifetimeCount(), revised.lifetimeCount);
    EXPECT_EQ(subscription->maxKeepAliveCount(), revised.maxKeepAliveCount);
    EXPECT_EQ(subscription->maxNotificationsPerPublish(), 7u);
    EXPECT_EQ(subscription->clientSubscriptionHandle(), 5u);
    EXPECT_NE(subscription->subscriptionId(), 0u);

    // Far above what the server allows: revised down this time.
    SubscriptionSettings modified{};
    modified.publishingInterval = 1e9;
    modified.lifetimeCount = 0xFFFFFFFFu;
    modified.maxKeepAliveCount = 0xFFFFFFFFu;
    modified.priority = 9;
    ASSERT_EQ(subscription->modifySubscription(settings, modified), OpcUa_Good);
    EXPECT_LT(modified.publishingInterval, 1e9);
    EXPECT_LT(modified.maxKeepAliveCount, 0xFFFFFFFFu);
    EXPECT_GE(modified.lifetimeCount, 3 * modified.maxKeepAliveCount);
    EXPECT_EQ(subscription->publishingInterval(), modified.publishingInterval);
    EXPECT_EQ(subscription->lifetimeCount(), modified.lifetimeCount);
    EXPECT_EQ(subscription->maxKeepAliveCount(), modified.maxKeepAliveCount);
    EXPECT_EQ(subscription->priority(), 9);
    // `modified` left this field at zero, and the subscription still reports the 7 from its
    // creation.
    EXPECT_EQ(subscription->maxNotificationsPerPublish(), 7u);

    // Takes the address of the pointer and nulls it, so the caller is not left holding a deleted
    // subscription.
    EXPECT_EQ(m_session.deleteSubscription(settings, &subscription, 1000), OpcUa_Good);
    EXPECT_EQ(subscription, nullptr);
}

// The asynchronous item services complete through the subscription's callback;
// the data stop once the items are deleted. A message the server no longer holds
// cannot be republished.
TEST_F(SubscriptionServerTest, ItemsCreatedAndDeletedAsynchronously)
{
    ServiceSettings settings;
    UaSubscription* subscription = nullptr;
    // A failed ASSERT inside the helper ends just the helper. The wrapper stops the test too,
    // before `subscription` is used as a null pointer.
    ASSERT_NO_FATAL_FAILURE(createSubscription(&subscription));
    const OpcUa_UInt32 count = 10;
    const UaMonitoredItemCreateRequests items = qvtest::counterItems(count, 10, OpcUa_False);
    ASSERT_EQ(subscription->beginCreateMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, items, 3), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitUntil([&] { return m_recorder.m_completions.size() == 1; }));
    // Holds the server's item ids from the create results; the delete request goes by these and
    // not by the client handles.
    UaUInt32Array ids;
    {
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        EXPECT_EQ(m_recorder.m_completions[0], 3u);
        EXPECT_EQ(m_recorder.m_completionStatus, OpcUa_Good);
        ASSERT_EQ(m_recorder.m_created.length(), count);
        ids.create(count);
        for (OpcUa_UInt32 i = 0; i < count; ++i) {
            EXPECT_EQ(m_recorder.m_created[i].StatusCode, OpcUa_Good) << i;
            ids[i] = m_recorder.m_created[i].MonitoredItemId;
        }
    }
    ASSERT_TRUE(m_recorder.waitUntil([&] { return m_recorder.fewestValues(count) >= 5; }));

    UaMonitoredItemNotifications data;
    UaDiagnosticInfos diagnostics;
    UaEventFieldLists events;
    UaStatus changed;
    // The data array starts empty and has to stay so when the call fails.
    EXPECT_EQ(subscription->republish(settings, 1, data, diagnostics, events, changed), OpcUa_BadMessageNotAvailable);
    EXPECT_EQ(data.length(), 0u);

    ASSERT_EQ(subscription->beginDeleteMonitoredItems(settings, ids, 4), OpcUa_Good);
    ASSERT_TRUE(m_recorder.waitUntil([&] { return m_recorder.m_completions.size() == 2; }));
    size_t total = 0;
    {
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        EXPECT_EQ(m_recorder.m_completions[1], 4u);
        EXPECT_EQ(m_recorder.m_completionStatus, OpcUa_Good);
        ASSERT_EQ(m_recorder.m_deleted.length(), count);
        for (OpcUa_UInt32 i = 0; i < count; ++i)
            EXPECT_EQ(m_recorder.m_deleted[i], OpcUa_Good) << i;
    }
    // A response already on its way may still bring data; after that, none.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    {
        // The lock has its own scope so that it is free during the sleep that follows. Holding it
        // would block dataChange(), and the two sums would agree even if data still came.
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        for (const auto& v : m_recorder.m_values)
            total += v.size();
    }
    // Five publishing intervals, time enough for an item that is still alive to deliver again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    size_t later = 0;
    for (const auto& v : m_recorder.m_values)
        later += v.size();
    EXPECT_EQ(later, total);
}

// Responses held by a stall are lost with the drop; the server keeps them for
// Republish, which the re-activated session asks for before it publishes again.
TEST_F(SubscriptionServerTest, CountersArriveCompleteAndInOrderAcrossADrop)
{
    UaSubscription* subscription = nullptr;
    ASSERT_NO_FATAL_FAILURE(createSubscription(&subscription));
    monitorCounters(subscription);
    ASSERT_TRUE(m_recorder.waitUntil([&] { return m_recorder.fewestValues(kCounters) >= 3; }));
    const UaNodeId sessionId = m_session.sessionId();
    // The stall lasts five publishing intervals, so responses sent in that time are held in the
    // proxy and do not reach the client.
    m_proxy->stall();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    size_t before = 0;
    {
        std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
        // Taken after the stall and before the drop, so the wait for before + 20 needs values that
        // came over the new connection.
        before = m_recorder.fewestValues(kCounters);
    }
    m_proxy->drop();
    m_proxy->pass(); // for the new connection; the held bytes go with the old one
    // The first Connected dates from SetUp(), so a second one means the session came back. Twenty
    // more values per counter make the sequences checked below span the break.
    ASSERT_TRUE(m_recorder.waitUntil([&] {
        return std::count(m_recorder.m_statuses.begin(), m_recorder.m_statuses.end(), UaClient::Connected) >= 2
               && m_recorder.fewestValues(kCounters) >= before + 20;
    }));
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    // A watchdog read caught in the stall may warn first on a loaded machine.
    std::vector<UaClient::ServerStatus> statuses = m_recorder.m_statuses;
    statuses.erase(std::remove(statuses.begin(), statuses.end(), UaClient::ConnectionWarningWatchdogTimeout),
                   statuses.end());
    EXPECT_EQ(statuses, std::vector<UaClient::ServerStatus>({UaClient::Connected,
                                                            UaClient::ConnectionErrorApiReconnect,
                                                            UaClient::Connected}));
    // The same id shows that the old session was activated again; a newly created one would carry
    // another.
    EXPECT_EQ(m_session.sessionId(), sessionId);
    EXPECT_GE(m_republishLines.count("CALL OpcUa_ClientApi_Republish"), 1);
    EXPECT_TRUE(m_recorder.m_gaps.empty());
    EXPECT_TRUE(m_recorder.m_subscriptionStatuses.empty());
    EXPECT_TRUE(m_recorder.m_bad.empty());
    for (OpcUa_UInt32 c = 0; c < kCounters; ++c) {
        // The index is in range: fewestValues() could not have got past zero above without a list
        // for every handle.
        const std::vector<OpcUa_UInt32>& v = m_recorder.m_values[c];
        // The start value is free, but each later one must be its predecessor plus one, so a lost
        // value (5, 7) and a repeated one (5, 5) both fail.
        for (size_t i = 1; i < v.size(); ++i)
            ASSERT_EQ(v[i], v[i - 1] + 1) << "counter " << c << " at " << i;
    }
}

} // namespace
