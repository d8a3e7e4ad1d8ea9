// Data messages of one subscription handled at once against the counters server:
// the first one's handler held before its look-up while the second reaches its
// turn, then the subscription deleted or the session disconnected. Nothing waits
// for the held one: the deletion, the disconnect and the session's end return at
// once, and the second message is delivered in order or dropped with its
// subscription.

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include "uasessionasync_p.h"

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include "counteritems.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

const OpcUa_UInt32 kCounters = 100;

// What the hook saw: the first data message it was armed for held at its
// begin until released, and the first other one of the subscription that
// reached the subscription's order meanwhile.
struct Held
{
    std::mutex mutex;
    std::condition_variable changed;
    OpcUa_UInt32 subscriptionId = 0; // 0: not armed
    const OpcUa_PublishResponse* first = nullptr;
    const OpcUa_PublishResponse* second = nullptr;
    bool released = false;
};

Held& held()
{
    static Held h;
    return h;
}

void hook(PublishHandlerPoint point, const OpcUa_PublishResponse* response)
{
    Held& h = held();
    std::unique_lock<std::mutex> lock(h.mutex);
    if (h.subscriptionId == 0 || response == nullptr || response->SubscriptionId != h.subscriptionId ||
        response->NotificationMessage.NoOfNotificationData < 1)
        return;
    if (point == PublishHandlerPoint::Begin && h.first == nullptr) {
        h.first = response;
        h.changed.notify_all();
        h.changed.wait(lock, [&] { return h.released; });
    } else if (point == PublishHandlerPoint::Ordering && h.first != nullptr && response != h.first &&
               h.second == nullptr) {
        h.second = response;
        h.changed.notify_all();
    }
}

class CounterValues : public UaSessionCallback, public UaSubscriptionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (OpcUa_UInt32 i = 0; i < items.length(); ++i) {
            if (items[i].ClientHandle < kCounters && items[i].Value.Value.Datatype == OpcUa_Types_UInt32)
                m_values[items[i].ClientHandle].push_back(items[i].Value.Value.Value.UInt32);
        }
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // Each counter's values only ever rise: no message overtook another.
    void expectInOrder()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (OpcUa_UInt32 c = 0; c < kCounters; ++c) {
            const std::vector<OpcUa_UInt32>& v = m_values[c];
            for (size_t i = 1; i < v.size(); ++i)
                ASSERT_LT(v[i - 1], v[i]) << "counter " << c << " at " << i;
        }
    }

    std::mutex m_mutex;
    std::vector<OpcUa_UInt32> m_values[kCounters];
};

// Runs what may hang on a thread of its own; past the bound the test binary ends
// at once with the step's name, as a hung one could not be joined.
void endsWithin(const char* step, std::function<void()> what, int ms = 1000)
{
    std::packaged_task<void()> task(std::move(what));
    std::future<void> done = task.get_future();
    const auto start = std::chrono::steady_clock::now();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: %s did not return within %d ms\n", step, ms);
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
    const long took =
        long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    std::printf("%s: %ld ms\n", step, took);
    std::fflush(stdout);
}

class PublishTurn : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        setPublishHandlerHook(&hook);
    }
    static void TearDownTestSuite()
    {
        setPublishHandlerHook(nullptr);
        UaPlatformSetup::cleanup();
    }

    void SetUp() override
    {
        Held& h = held();
        {
            std::lock_guard<std::mutex> lock(h.mutex);
            h.subscriptionId = 0;
            h.first = h.second = nullptr;
            h.released = false;
        }
        m_session = new UaSession;
        SessionConnectInfo info;
        SessionSecurityInfo security;
        ASSERT_EQ(m_session->connect(qvtest::peerUrl("QV_PEER_COUNTERS_URL_FILE").c_str(), info, security, &m_values),
                  OpcUa_Good);
        // Three changes a message: each round of the counters is many messages.
        SubscriptionSettings requested{};
        requested.publishingInterval = 50;
        requested.lifetimeCount = 600;
        requested.maxKeepAliveCount = 10;
        requested.maxNotificationsPerPublish = 3;
        ServiceSettings settings;
        ASSERT_EQ(m_session->createSubscription(settings, &m_values, 1, requested, OpcUa_True, &m_subscription),
                  OpcUa_Good);
        UaMonitoredItemCreateResults created;
        ASSERT_EQ(m_subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Neither,
                                                       qvtest::counterItems(kCounters, 1, OpcUa_True), created),
                  OpcUa_Good);
        std::unique_lock<std::mutex> lock(h.mutex);
        h.subscriptionId = m_subscription->subscriptionId();
        ASSERT_TRUE(h.changed.wait_for(lock, std::chrono::seconds(20), [&] { return h.second != nullptr; }))
            << "no two data messages of the subscription handled at once";
    }
    void TearDown() override
    {
        release();
        if (m_session != nullptr) {
            UaSession* session = m_session;
            m_session = nullptr;
            endsWithin("the session's end", [session] { delete session; });
        }
    }

    void release()
    {
        Held& h = held();
        std::lock_guard<std::mutex> lock(h.mutex);
        h.released = true;
        h.changed.notify_all();
    }

    CounterValues m_values;
    UaSession* m_session = nullptr;
    UaSubscription* m_subscription = nullptr;
};

TEST_F(PublishTurn, DeletingTheSubscriptionEndsWhatWaitsBehindTheHeldMessage)
{
    endsWithin("the deletion", [this] {
        ServiceSettings settings;
        EXPECT_TRUE(m_session->deleteSubscription(settings, &m_subscription, 100).isGood());
    });
    // The held handler now finds no subscription: the message goes, and nothing behind it waits.
    release();
    endsWithin("the disconnect", [this] {
        ServiceSettings settings;
        m_session->disconnect(settings, OpcUa_True);
    });
    m_values.expectInOrder();
}

TEST_F(PublishTurn, DisconnectingEndsWhatWaitsBehindTheHeldMessage)
{
    // The held handler goes on once the disconnect has begun, and finds the
    // session disconnected (the disconnect waits a while for its answer).
    std::thread releaser([this] {
        while (m_session->isConnected())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        release();
    });
    endsWithin("the disconnect", [this] {
        ServiceSettings settings;
        m_session->disconnect(settings, OpcUa_True);
    });
    releaser.join();
    m_values.expectInOrder();
}

} // namespace
