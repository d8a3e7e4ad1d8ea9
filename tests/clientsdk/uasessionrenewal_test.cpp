// Security token renewals under a running subscription, against a server of its own
// that grants short tokens: its first channel is this session's, with ChannelId 1,
// and its renewals are granted another lifetime than the first token.

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include "counteritems.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

using Clock = std::chrono::steady_clock;

// The test server's --token-lifetime and --renewed-token-lifetime of the fixture.
const OpcUa_UInt32 kFirstLifetime = 2500;
// It has to differ from the first lifetime, because the check after the loop tells a renewed token
// from the first one by this value alone.
const OpcUa_UInt32 kRenewedLifetime = 3000;
const OpcUa_UInt32 kCounters = 20;

// One object takes both the session's and the subscription's callbacks. Values and statuses are
// written under one mutex, and the test thread reads them through accessors that take the same
// mutex.
class Recorder : public UaSessionCallback, public UaSubscriptionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
    }
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Adds the number of values, not of calls: one notification that carries all 20 counters
        // counts as 20.
        m_values += items.length();
        m_changed.notify_all();
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    std::size_t values()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_values;
    }
    // Returns a copy, so the caller can loop over it without holding the mutex while further
    // callbacks append.
    std::vector<UaClient::ServerStatus> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    // Waits for the total to pass the given count, up to five seconds of real time. A value that
    // arrives between the caller's values() and this wait is not lost: the predicate is tested
    // first and the wait returns at once.
    bool waitForMoreThan(std::size_t values)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_values > values; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<UaClient::ServerStatus> m_statuses;
    std::size_t m_values = 0;
};

class TokenRenewal : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // Runs after a failed assertion too, so a test that stops early still disconnects while
    // m_recorder, the callback target, exists.
    void TearDown() override
    {
        ServiceSettings settings;
        m_session.disconnect(settings, OpcUa_True);
    }

    // The first counters at 50 ms, each value queued alone.
    void subscribe(OpcUa_UInt32 counters, UaSubscription** subscription)
    {
        SubscriptionSettings requested{};
        // As requested, a keep-alive is due after 10 x 50 ms = 0.5 s without data, and the
        // subscription would expire after 600 x 50 ms = 30 s without a Publish, far longer than a
        // renewal should take.
        requested.publishingInterval = 50;
        requested.lifetimeCount = 600;
        requested.maxKeepAliveCount = 10;
        ServiceSettings settings;
        // A failing ASSERT returns from this helper only, which is why the tests call it inside
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(m_session.createSubscription(settings, &m_recorder, 1, requested, OpcUa_True, subscription),
                  OpcUa_Good);
        UaMonitoredItemCreateResults created;
        ASSERT_EQ((*subscription)->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both,
                                                        qvtest::counterItems(counters, 1, OpcUa_True), created),
                  OpcUa_Good);
        ASSERT_EQ(created.length(), counters);
    }

    // Declared before the session, so it is destroyed after it and outlives any callback the
    // session still makes.
    Recorder m_recorder;
    UaSession m_session;
};

TEST_F(TokenRenewal, ASubscriptionRunsOnAcrossTwoRenewalsAndTheSessionKnowsTheRenewedLifetime)
{
    SessionConnectInfo info;
    SessionSecurityInfo security;
    ASSERT_EQ(m_session.connect(qvtest::peerUrl("QV_PEER_RENEWAL_URL_FILE").c_str(), info, security, &m_recorder),
              OpcUa_Good);
    // Read once connect has returned, so slightly after the token was granted. The deadline
    // computed from it can therefore be a little late but not early.
    const Clock::time_point opened = Clock::now();
    EXPECT_EQ(m_session.revisedSecureChannelLifetime(), kFirstLifetime);

    ServiceSettings settings;
    UaSubscription* subscription = nullptr;
    ASSERT_NO_FATAL_FAILURE(subscribe(kCounters, &subscription));

    // Renewals at three quarters of each token: 1.875 s, then 2.25 s later. The
    // margin covers a slow sanitizer run; the third renewal would be at 6.375 s.
    const Clock::time_point secondRenewal = opened + std::chrono::milliseconds(kFirstLifetime * 3 / 4 +
                                                                               kRenewedLifetime * 3 / 4 + 1200);
    // The deadline is 1875 + 2250 + 1200 = 5325 ms after opening, past the second renewal at 4125
    // ms and before the third at 6375 ms. A stall at either renewal shows up as a wait that gets
    // no values.
    while (Clock::now() < secondRenewal) {
        // Counted afresh in each pass, so values that came in during the sleep do not satisfy the
        // next wait.
        const std::size_t before = m_recorder.values();
        ASSERT_TRUE(m_recorder.waitForMoreThan(before)) << "no values for 5 s";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(m_session.revisedSecureChannelLifetime(), kRenewedLifetime);
    EXPECT_EQ(m_session.serverStatus(), UaClient::Connected);
    // The current status would hide a drop that has already recovered, so the recorded history is
    // checked as well.
    for (UaClient::ServerStatus status : m_recorder.statuses())
        EXPECT_EQ(status, UaClient::Connected) << "the session dropped";
    // One more wait after the lifetime check shows that data still flows under the second renewed
    // token.
    const std::size_t before = m_recorder.values();
    EXPECT_TRUE(m_recorder.waitForMoreThan(before));
    EXPECT_EQ(m_session.deleteSubscription(settings, &subscription, 0), OpcUa_Good);
}

// Counts the names that do not start with a dot, which leaves out "." and "..". A folder that
// cannot be opened counts as 0. For /proc/self/fd the result includes the descriptor opendir
// itself holds.
std::size_t entriesOf(const char* folder)
{
    std::size_t n = 0;
    if (DIR* d = ::opendir(folder)) {
        while (const dirent* e = ::readdir(d))
            n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

// Returns the rest of the VmRSS line with its leading blanks and its unit, which is why the
// caller's format has no space after "rss".
std::string residentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmRSS:") == 0)
            return line.substr(6);
    return "?";
}

// A soak run by hand, not in CI: QV_SOAK_SECONDS long, QV_SOAK_ITEMS counters (the
// server's --counters) at 50 ms, printing the values, resident memory, threads and
// descriptors once a minute. Start the server with --token-lifetime for renewals.
TEST_F(TokenRenewal, Soak)
{
    const char* seconds = std::getenv("QV_SOAK_SECONDS");
    if (seconds == nullptr)
        GTEST_SKIP() << "QV_SOAK_SECONDS not set";
    const char* itemsText = std::getenv("QV_SOAK_ITEMS");
    const OpcUa_UInt32 items = itemsText != nullptr ? OpcUa_UInt32(std::atoi(itemsText)) : 1000;
    SessionConnectInfo info;
    SessionSecurityInfo security;
    ASSERT_EQ(m_session.connect(qvtest::peerUrl("QV_PEER_RENEWAL_URL_FILE").c_str(), info, security, &m_recorder),
              OpcUa_Good);
    ServiceSettings settings;
    UaSubscription* subscription = nullptr;
    ASSERT_NO_FATAL_FAILURE(subscribe(items, &subscription));
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(std::atoi(seconds));
    for (int minute = 0; Clock::now() < end; ++minute) {
        std::printf("soak minute %d: values %zu rss%s threads %zu fds %zu lifetime %u status %d\n", minute,
                    m_recorder.values(), residentKiB().c_str(), entriesOf("/proc/self/task"),
                    entriesOf("/proc/self/fd"), m_session.revisedSecureChannelLifetime(),
                    int(m_session.serverStatus()));
        // Makes each minute's line appear at once when the output goes to a file or pipe, where
        // stdout is normally block-buffered.
        std::fflush(stdout);
        // Counted from the start and not from the last print, so delays do not add up. The end
        // cuts the last interval short: a 90 second run prints at about 0 and 60 s and stops at
        // 90.
        const Clock::time_point next = std::min(end, start + std::chrono::minutes(minute + 1));
        while (Clock::now() < next) {
            const std::size_t before = m_recorder.values();
            ASSERT_TRUE(m_recorder.waitForMoreThan(before)) << "no values for 5 s";
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    for (UaClient::ServerStatus status : m_recorder.statuses())
        EXPECT_EQ(status, UaClient::Connected) << "the session dropped";
    EXPECT_EQ(m_session.deleteSubscription(settings, &subscription, 0), OpcUa_Good);
}

// The lifetime a session asks for reaches its OpenSecureChannel once the stack's
// floor (five minutes by default) is lowered; otherwise the floor is what is asked.
TEST_F(TokenRenewal, TheRequestedLifetimeReachesTheServerWithinTheStacksBounds)
{
    struct Case
    {
        OpcUa_Int32 floor;   // the stack's minimum revised lifetime, -1 for its default
        OpcUa_UInt32 requested;
        OpcUa_UInt32 revised;
    };
    // With the default floor the request for 4000 ms is raised to 300000; with a floor of 1000 it
    // lies above the floor and goes through unchanged.
    const Case cases[] = {{-1, 4000, 300000}, {1000, 4000, 4000}};
    for (const Case& c : cases) {
        // The floor is set before reInit so that the new session starts under it. The session is
        // local to the pass and is disconnected before the next reInit.
        UaPlatformSetup::setSecureConnectionSettings(c.floor, -1);
        ASSERT_EQ(UaPlatformSetup::reInit(), 0);
        UaSession session;
        SessionConnectInfo info;
        info.SecureChannelLifetime = c.requested;
        SessionSecurityInfo security;
        ASSERT_EQ(session.connect(qvtest::peerUrl("QV_PEER_COUNTERS_URL_FILE").c_str(), info, security, &m_recorder),
                  OpcUa_Good);
        EXPECT_EQ(session.revisedSecureChannelLifetime(), c.revised) << c.floor << " " << c.requested;
        ServiceSettings settings;
        session.disconnect(settings, OpcUa_True);
    }
    // The settings belong to the process, not to the session, so the defaults are put back for the
    // tests that follow.
    UaPlatformSetup::setSecureConnectionSettings(-1, -1);
    ASSERT_EQ(UaPlatformSetup::reInit(), 0);
}

} // namespace
