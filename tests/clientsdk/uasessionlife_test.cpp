// connect and disconnect against a test server instance of their own: the
// namespace table after connect, the server's session count after disconnect,
// and what Publish requests still waiting at the server do to disconnect and to
// a change of the user.

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include <qvtest/peer.h>
#include <qvtest/tracerecorder.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uauseridentitytoken.h>

#include <gtest/gtest.h>

#include <faultproxy.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

// Base fixture that sets up the platform layer once per suite and gives tests a connect and a
// one-value read. The two later fixtures derive from it: one routes its session through a proxy
// that can disturb the link, the other holds a subscription open.
class SessionLifeServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // Connects without a callback, so tests using this helper get no connection status reports and
    // must ask the session itself.
    UaStatus connect(UaSession& session)
    {
        SessionConnectInfo info;
        info.WatchdogTime = 1000;
        info.WatchdogTimeout = 1000;
        info.SessionName = "life";
        SessionSecurityInfo security;
        return session.connect(qvtest::peerUrl("QV_PEER_SESSIONLIFE_URL_FILE").c_str(), info, security, nullptr);
    }

    // Reads one attribute of one numeric node. A failed read is recorded but does not stop the
    // test, so callers check for a length of 1 before they index the result.
    static UaDataValues read(UaSession& session, OpcUa_UInt32 node)
    {
        UaReadValueIds ids;
        ids.create(1);
        ids[0].NodeId.Identifier.Numeric = node;
        ids[0].AttributeId = 13;
        ServiceSettings settings;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        EXPECT_EQ(session.read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics),
                  OpcUa_Good);
        return values;
    }
};

TEST_F(SessionLifeServerTest, ConnectLearnsTheNamespaceTableAndDisconnectClosesTheSession)
{
    // A second session has to do the counting, because the session under test can read nothing
    // once it is closed.
    UaSession observer;
    ASSERT_EQ(connect(observer), OpcUa_Good);
    UaSession session;
    ASSERT_EQ(connect(session), OpcUa_Good);
    EXPECT_EQ(session.serverStatus(), UaClient::Connected);

    UaDataValues served = read(observer, 2255);
    ASSERT_EQ(served.length(), 1u);
    UaStringArray uris;
    ASSERT_EQ(uris.setFromVariant(served[0].Value, false), OpcUa_Good);
    // The client's own copy, filled without an explicit request here, is compared entry by entry
    // with what the server serves to the observer.
    const UaStringArray table = session.getNamespaceTable();
    ASSERT_EQ(table.length(), uris.length());
    for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
        EXPECT_EQ(UaString(&table[i]), UaString(&uris[i])) << i;

    UaDataValues before = read(observer, 2277); // CurrentSessionCount
    ASSERT_EQ(before.length(), 1u);
    ServiceSettings settings;
    EXPECT_EQ(session.disconnect(settings, OpcUa_True), OpcUa_Good);
    EXPECT_FALSE(session.isConnected());
    UaDataValues after = read(observer, 2277);
    ASSERT_EQ(after.length(), 1u);
    // With only these two sessions open the count goes from 2 to 1, and 1 + 1 equals 2. Another
    // client connecting between the two reads would break the comparison, hence the server
    // instance of its own.
    EXPECT_EQ(after[0].Value.Value.UInt32 + 1, before[0].Value.Value.UInt32);
    EXPECT_EQ(observer.disconnect(settings, OpcUa_True), OpcUa_Good);
}

// Keeps every reported status in order of arrival. The mutex guards the list between the reporting
// thread and the waiting test.
class StatusRecorder : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.push_back(status);
        changed.notify_all();
    }
    // The count is a total since construction, not a number of new reports, so statuses that
    // arrived before the call count too. Returns false if the time runs out first.
    bool waitFor(size_t count, int seconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return statuses.size() >= count; });
    }
    std::vector<UaClient::ServerStatus> list()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<UaClient::ServerStatus> statuses;
};

// Runs the session through a proxy in front of the test server, so a test can disturb the
// connection while the server keeps running.
class ProxiedSessionTest : public SessionLifeServerTest
{
protected:
    void SetUp() override
    {
        const std::string url = qvtest::peerUrl("QV_PEER_SESSIONLIFE_URL_FILE");
        // The last colon is the one before the port, as the scheme has a colon too. stoi stops at
        // the first non-digit, so an ending of ":5000/x" gives 5000.
        const size_t colon = url.rfind(':');
        m_proxy.reset(new qvtest::FaultProxy("127.0.0.1", std::stoi(url.substr(colon + 1))));
        SessionConnectInfo info;
        info.WatchdogTime = 1000;
        info.WatchdogTimeout = 1000;
        SessionSecurityInfo security;
        ASSERT_EQ(m_session.connect(m_proxy->url().c_str(), info, security, &m_recorder), OpcUa_Good);
        // Waiting for the first report fixes its place as entry 0, and the tests count on from
        // there.
        ASSERT_TRUE(m_recorder.waitFor(1, 5));
    }
    void TearDown() override
    {
        // A test may leave the proxy stalled, so forwarding is restored before the disconnect
        // needs an answer from the server.
        m_proxy->pass();
        ServiceSettings settings;
        m_session.disconnect(settings, OpcUa_True);
    }

    std::unique_ptr<qvtest::FaultProxy> m_proxy;
    StatusRecorder m_recorder;
    // Declared last and so destroyed first, while the recorder and the proxy it uses still exist.
    UaSession m_session;
};

TEST_F(ProxiedSessionTest, AShortDropReactivatesTheSameSession)
{
    const UaNodeId sessionId = m_session.sessionId();
    m_proxy->drop();
    // Three in total: the connect from SetUp, the error and the recovery.
    ASSERT_TRUE(m_recorder.waitFor(3, 15));
    EXPECT_EQ(m_recorder.list(), std::vector<UaClient::ServerStatus>({UaClient::Connected,
                                                                     UaClient::ConnectionErrorApiReconnect,
                                                                     UaClient::Connected}));
    // An unchanged id shows that the old session was taken up again; a replacement session would
    // also have ended in Connected.
    EXPECT_EQ(m_session.sessionId(), sessionId);
}

TEST_F(ProxiedSessionTest, AStallWarnsFirst)
{
    m_proxy->stall();
    ASSERT_TRUE(m_recorder.waitFor(2, 15));
    // Entry 0 is the connect from SetUp, so entry 1 is the first reaction to the stall.
    EXPECT_EQ(m_recorder.list()[1], UaClient::ConnectionWarningWatchdogTimeout);
}

// A subscription whose keep-alives come 15 s apart, so its Publish requests wait
// at the server for as long as a test runs.
class QuietSubscriptionTest : public SessionLifeServerTest, public UaSubscriptionCallback
{
protected:
    void SetUp() override
    {
        LibT::setTraceActive(true);
        ASSERT_EQ(connect(m_session), OpcUa_Good);
        SubscriptionSettings requested{};
        // 500 ms times 30 gives the 15 s between keep-alives. The lifetime count of 300 is ten
        // times that, 150 s, so the subscription does not expire during a test.
        requested.publishingInterval = 500;
        requested.lifetimeCount = 300;
        requested.maxKeepAliveCount = 30;
        ServiceSettings settings;
        ASSERT_EQ(m_session.createSubscription(settings, this, 1, requested, OpcUa_True, &m_subscription), OpcUa_Good);
        // The first keep-alive comes at once; the requests sent after it then wait.
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait releases the mutex, which keepAlive needs in order to count and notify.
        ASSERT_TRUE(m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_keepAlives > 0; }));
    }
    void TearDown() override
    {
        // The disconnect test normally arrives here with its session already closed.
        if (m_session.isConnected()) {
            ServiceSettings settings;
            m_session.disconnect(settings, OpcUa_True);
        }
        LibT::setTraceActive(false);
    }

    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status.statusCode());
    }
    void keepAlive(OpcUa_UInt32) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_keepAlives;
        m_changed.notify_all();
    }
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    qvtest::TraceRecorder m_trace{qvtest::TraceHook::All, UaTrace::ProgramFlow};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_keepAlives = 0;
    std::vector<OpcUa_StatusCode> m_statuses;
    UaSession m_session;
    UaSubscription* m_subscription = nullptr;
};

TEST_F(QuietSubscriptionTest, DisconnectDoesNotWaitForTheAnswersToPublishRequests)
{
    const OpcUa_Boolean deleteSubscriptions[] = {OpcUa_True, OpcUa_False};
    for (OpcUa_Boolean deleting : deleteSubscriptions) {
        SCOPED_TRACE(deleting ? "deleting the subscriptions" : "keeping the subscriptions");
        // The first pass uses the session from the fixture; the second needs a new one. The macro
        // ends the test if SetUp fails, since an ASSERT inside SetUp returns only from SetUp
        // itself.
        if (!m_session.isConnected()) {
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        ServiceSettings settings;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(m_session.disconnect(settings, deleting), OpcUa_Good);
        const auto took = std::chrono::steady_clock::now() - start;
        // A disconnect that waited for the held requests could take up to the 15 s keep-alive
        // time, far over this limit.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 1000);
        EXPECT_FALSE(m_session.isConnected());
        EXPECT_EQ(m_trace.count(UaTrace::Errors, "Publish failed"), 0);
        // Without the reset, the next SetUp would accept the old count and go on before the new
        // subscription's first keep-alive.
        m_keepAlives = 0;
    }
}

TEST_F(QuietSubscriptionTest, ChangingTheUserKeepsTheSubscriptionWithoutPublishErrors)
{
    ServiceSettings settings;
    UaUserIdentityTokenAnonymous anonymous;
    // Drops the lines from SetUp, so the counts below cover the user change alone.
    m_trace.clear();
    ASSERT_EQ(m_session.changeUser(settings, &anonymous), OpcUa_Good);
    // The server answers the requests it held with a failure; each handler ends.
    // Each failed answer's handler ends with one line on the failure.
    const auto handled = [&] {
        const int failed = m_trace.count("Result=0x80860000");
        // Requiring at least one failure keeps the check from passing before any answer arrives.
        // With 2 failed answers, 2 closing lines of either kind are needed.
        return failed > 0 && m_trace.count("Publish ended") + m_trace.count("Publish failed") >= failed;
    };
    // Polls for up to 1000 times 10 ms, about 10 s, and stops as soon as the handlers are done.
    for (int i = 0; i < 1000 && !handled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(handled()) << m_trace.dump();
    // The wait accepts either closing line; this check then rules out failures traced as errors.
    EXPECT_EQ(m_trace.count(UaTrace::Errors, "Publish failed"), 0);
    EXPECT_EQ(m_trace.count(UaTrace::Errors, ""), 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty list means the callback heard of no status change, so the subscription was not
    // reported as lost.
    EXPECT_TRUE(m_statuses.empty());
    EXPECT_EQ(m_session.serverStatus(), UaClient::Connected);
}

} // namespace
