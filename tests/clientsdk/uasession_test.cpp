// The session object: numbering and the shared pool across live sessions, the
// connect information's defaults, accessor clamping, callback defaults and the
// transaction wait driven by a hand clock.

#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "uasession_p.h"

#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace UaClientSdk;

namespace {

class SessionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
};

TEST_F(SessionTest, LiveSessionsNeverShareANumberAndThePoolFollowsTheLiveCount)
{
    ASSERT_EQ(UaSessionPrivate::liveSessionCount(), 0u);
    EXPECT_EQ(UaSessionPrivate::callbackThreadPool(), nullptr);
    UaSessionPrivate* first = new UaSessionPrivate;
    UaSessionPrivate* second = new UaSessionPrivate;
    EXPECT_EQ(first->status().sessionNumber, 1u);
    EXPECT_EQ(second->status().sessionNumber, 2u);
    EXPECT_NE(UaSessionPrivate::callbackThreadPool(), nullptr);
    first->release();
    EXPECT_EQ(UaSessionPrivate::liveSessionCount(), 1u);
    EXPECT_NE(UaSessionPrivate::callbackThreadPool(), nullptr);
    UaSessionPrivate* third = new UaSessionPrivate;
    EXPECT_EQ(third->status().sessionNumber, 3u); // 2 is still in use
    second->release();
    third->release();
    EXPECT_EQ(UaSessionPrivate::liveSessionCount(), 0u);
    EXPECT_EQ(UaSessionPrivate::callbackThreadPool(), nullptr);

    UaSessionPrivate* again = new UaSessionPrivate;
    EXPECT_EQ(again->status().sessionNumber, 1u); // numbers repeat once their sessions are gone
    again->release();
}

TEST_F(SessionTest, CopiesShareTheStateAndLeaveItWithTheOwner)
{
    std::unique_ptr<UaSession> owner(new UaSession);
    {
        UaSession copy(*owner);
        copy.setConnectTimeout(1234);
        EXPECT_EQ(UaSessionPrivate::liveSessionCount(), 1u);
    }
    EXPECT_EQ(owner->connectTimeout(), 1234u);
    owner.reset();
    EXPECT_EQ(UaSessionPrivate::liveSessionCount(), 0u);
}

TEST_F(SessionTest, InitialValues)
{
    UaSession session;
    EXPECT_FALSE(session.isConnected());
    EXPECT_EQ(session.serverStatus(), UaClient::Disconnected);
    EXPECT_EQ(session.serverState(), 7);
    EXPECT_EQ(session.connectTimeout(), 5000u);
    EXPECT_EQ(session.watchdogTime(), 5000u);
    EXPECT_EQ(session.watchdogTimeout(), 5000u);
    EXPECT_EQ(session.revisedSecureChannelLifetime(), 3600000u);
    EXPECT_EQ(session.revisedSessionTimeout(), 1200000.0);
    EXPECT_EQ(session.maxOperationsPerServiceCall(), 65536u);
    EXPECT_EQ(session.maxNodesPerRead(), 65536u);
    EXPECT_EQ(session.maxNodesPerBrowse(), 65536u);
    EXPECT_EQ(session.maxArrayLength(), 65536u);
    EXPECT_EQ(session.maxBrowseContinuationPoints(), 100u);
    EXPECT_EQ(session.maxHistoryContinuationPoints(), 100u);
    EXPECT_EQ(session.maxQueryContinuationPoints(), 100u);
    EXPECT_EQ(session.minSupportedSampleRate(), 0.0);
    EXPECT_TRUE(session.sessionId().isNull());
    EXPECT_TRUE(session.endpointUrl().isEmpty());
    EXPECT_TRUE(session.serverUri().isEmpty());
    EXPECT_TRUE(session.serverProductUri().isEmpty());
    EXPECT_EQ(session.getNamespaceTable().length(), 0u);
}

TEST_F(SessionTest, SettersClampTheirValues)
{
    UaSessionPrivate* state = new UaSessionPrivate;
    state->settings().sessionTimeout = 8000.0;
    {
        UaSession session(state);
        const struct
        {
            OpcUa_UInt32 set;
            OpcUa_UInt32 stored;
        } watchdog[] = {{500, 1000}, {0, 1000}, {1000, 1000}, {4000, 4000}, {4001, 4000}, {6000, 4000}};
        for (const auto& row : watchdog) {
            session.setWatchdogTime(row.set);
            EXPECT_EQ(session.watchdogTime(), row.stored) << row.set;
        }
        const struct
        {
            OpcUa_UInt32 set;
            OpcUa_UInt32 stored;
        } maxOperations[] = {{0, 65536}, {1, 1}, {100, 100}, {65536, 65536}, {65537, 65536}, {0xFFFFFFFFu, 65536}};
        for (const auto& row : maxOperations) {
            session.setMaxOperationsPerServiceCall(row.set);
            EXPECT_EQ(session.maxOperationsPerServiceCall(), row.stored) << row.set;
        }
    }
    state->release();
}

TEST(SessionConnectInfoTest, Defaults)
{
    SessionConnectInfo info;
    EXPECT_EQ(info.applicationType, 1u);
    EXPECT_EQ(info.clientConnectionId, 0u);
    EXPECT_EQ(info.SessionTimeout, 1200000.0);
    EXPECT_EQ(info.localeId, UaString("en"));
    EXPECT_EQ(info.SecureChannelLifetime, 3600000u);
    EXPECT_EQ(info.ConnectTimeout, 5000u);
    EXPECT_EQ(info.PublishTimeout, 60000u);
    EXPECT_EQ(info.WatchdogTime, 5000u);
    EXPECT_EQ(info.WatchdogTimeout, 5000u);
    EXPECT_TRUE(info.AutomaticReconnect);
    EXPECT_FALSE(info.RetryInitialConnect);
    EXPECT_FALSE(info.isReverseConnect);
    EXPECT_EQ(info.MaxOperationsPerServiceCall, 0u);
    EXPECT_EQ(info.typeDictionaryMode, FirstUse);
    EXPECT_EQ(info.internalServiceCallTimeout, 5000u);
    EXPECT_TRUE(info.ApplicationUri.isEmpty());
    EXPECT_EQ(info.localeIds.length(), 0u);
}

TEST(ConnectServiceTypeTest, Texts)
{
    EXPECT_EQ(UaClient::connectServiceTypeToString(UaClient::CertificateValidation), UaString("Certificate Validation"));
    EXPECT_EQ(UaClient::connectServiceTypeToString(UaClient::OpenSecureChannel), UaString("OpenSecureChannel"));
    EXPECT_EQ(UaClient::connectServiceTypeToString(UaClient::CreateSession), UaString("CreateSession"));
    EXPECT_EQ(UaClient::connectServiceTypeToString(UaClient::ActivateSession), UaString("ActivateSession"));
    EXPECT_EQ(UaClient::connectServiceTypeToString(static_cast<UaClient::ConnectServiceType>(4)),
              UaString("Invalid ServiceType"));
}

class StatusOnly : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
};

TEST(SessionCallbackTest, DefaultsRefuseConnectErrorsAndFailedCertificates)
{
    StatusOnly callback;
    for (bool clientSide : {true, false})
        EXPECT_FALSE(callback.connectError(1, UaClient::ActivateSession, UaStatus(OpcUa_BadTimeout), clientSide));
    EXPECT_FALSE(callback.sslCertificateValidationFailed(1, UaStatusCode(OpcUa_BadCertificateInvalid), UaByteString()));
}

// A clock whose sleeps only count, so waits cost no real time.
class HandClock : public UaClock
{
public:
    UaDateTime now() override { return UaDateTime(m_ticks.load()); }
    void sleep(OpcUa_UInt32 milliseconds) override
    {
        m_ticks += static_cast<OpcUa_Int64>(milliseconds) * 10000;
        ++m_sleeps;
        std::this_thread::yield();
    }
    std::atomic<OpcUa_Int64> m_ticks{0};
    std::atomic<int> m_sleeps{0};
};

TEST_F(SessionTest, TransactionWaitEndsOnlyWhenTheLastCallIsBack)
{
    HandClock clock;
    UaClock::setCurrent(&clock);
    UaSessionPrivate* state = new UaSessionPrivate;
    state->beginTransaction();
    state->beginTransaction();
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        state->waitForTransactionCompletion();
        done = true;
    });
    while (clock.m_sleeps < 3)
        std::this_thread::yield();
    state->endTransaction();
    const int sleepsBefore = clock.m_sleeps;
    while (clock.m_sleeps < sleepsBefore + 3)
        std::this_thread::yield();
    EXPECT_FALSE(done);
    state->endTransaction();
    waiter.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(clock.m_ticks % 100000, 0); // slept in steps of 10 ms
    state->release();
    UaClock::setCurrent(nullptr);
}

TEST_F(SessionTest, AClockWaitEndsAtItsDeadlineOrWhenWoken)
{
    using Ms = std::chrono::milliseconds;
    const auto elapsed = [](std::chrono::steady_clock::time_point since) {
        return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - since).count();
    };
    // The real clock waits on a condition: a wake ends a long wait at once, and
    // one given before the wait ends the next wait.
    UaClock* real = UaClock::current();
    UaClockWaiter waiter;
    auto start = std::chrono::steady_clock::now();
    real->waitUntil(waiter, UaDateTime(real->now().toInt64() + 30 * 10000));
    EXPECT_GE(elapsed(start), 29);
    std::thread waker([&] {
        std::this_thread::sleep_for(Ms(20));
        waiter.wake();
    });
    start = std::chrono::steady_clock::now();
    real->waitUntil(waiter, UaDateTime(real->now().toInt64() + 20000LL * 10000));
    waker.join();
    EXPECT_LT(elapsed(start), 10000);
    waiter.wake();
    start = std::chrono::steady_clock::now();
    real->waitUntil(waiter, UaDateTime(real->now().toInt64() + 20000LL * 10000));
    EXPECT_LT(elapsed(start), 10000);

    // A clock that only counts its sleeps moves through them, 10 ms at most a step
    // and at least one step, and a wake ends the wait after the step under way.
    HandClock hand;
    hand.waitUntil(waiter, UaDateTime(35 * 10000));
    EXPECT_EQ(hand.m_ticks, 35 * 10000);
    EXPECT_EQ(hand.m_sleeps, 4);
    hand.waitUntil(waiter, UaDateTime(0));
    EXPECT_EQ(hand.m_sleeps, 5);
    waiter.wake();
    hand.waitUntil(waiter, UaDateTime(hand.m_ticks + 1000 * 10000));
    EXPECT_EQ(hand.m_sleeps, 6);
}

} // namespace
