// Platform start and stop counting, the stack configuration and the effective
// limits. The state is process-wide, so the test order below matters: the
// early setter runs before any init.

#include <uabase/uaplatformsetup.h>

#include <uabase/uafileengine.h>

#include <gtest/gtest.h>

namespace {

TEST(UaPlatformSetupTest, EarlySetterSurvivesInit)
{
    // This reference is read again after the setter and init below without being fetched again, so
    // later changes must show through the same object. The two default checks hold only while no
    // setter has run in the process.
    const UaEffectiveSettings& e = UaPlatformSetup::effectiveSettings();
    EXPECT_EQ(e.serializerMaxAlloc, 0x1000000);
    EXPECT_EQ(e.threadPoolTimeout, 0xFFFFFFFFU);

    // The zeros reach the stack configuration as they are. Only the effective view replaces them:
    // the chunk count reads 0 in c but 256 in e, while 8192 is the same in both.
    UaPlatformSetup::setTcpSettings(OpcUa_True, 8192, 0, 0, 0);
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    const OpcUa_ProxyStubConfiguration& c = UaPlatformSetup::stackConfiguration();
    EXPECT_EQ(c.bTcpListener_ClientThreadsEnabled, OpcUa_True);
    EXPECT_EQ(c.iTcpListener_DefaultChunkSize, 8192);
    EXPECT_EQ(c.iTcpTransport_MaxChunkCount, 0);
    EXPECT_EQ(e.tcpListenerDefaultChunkSize, 8192);
    EXPECT_EQ(e.tcpTransportMaxChunkCount, 256);
    // Fields no setter touched keep their defaults.
    EXPECT_EQ(c.bTraceEnabled, OpcUa_False);
    EXPECT_EQ(c.uTraceLevel, 0xFFFFFFFFU);
    // The stack side holds -1 here although the effective limit read above was 0x1000000, so
    // neither value can be checked in place of the other.
    EXPECT_EQ(c.iSerializer_MaxAlloc, -1);
    EXPECT_EQ(c.bThreadPool_Enabled, OpcUa_True);
    EXPECT_EQ(c.bThreadPool_BlockOnAdd, OpcUa_True);
    EXPECT_EQ(c.uThreadPool_Timeout, 0xFFFFFFFFU);
    EXPECT_EQ(c.iSecureConnection_MaxRevisedSecureChannelLifetime, -1);
    UaPlatformSetup::cleanup();
    EXPECT_EQ(UaPlatformSetup::startCount(), 0U);
}

TEST(UaPlatformSetupTest, InitAndCleanupCount)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    // Both calls return 0, but the second only raises the count, so two cleanups are needed before
    // the platform stops.
    EXPECT_EQ(UaPlatformSetup::startCount(), 2U);
    UaFileEngine* engine = UaFileEngine::instance();
    ASSERT_NE(engine, nullptr);
    UaPlatformSetup::cleanup();
    // Still running: the stack refuses a second initialisation.
    EXPECT_EQ(UaPlatformSetup::startCount(), 1U);
    EXPECT_EQ(OpcUa_P_Initialize(), OpcUa_BadInvalidState);
    // With the platform running, reInit succeeds and leaves the count alone: one more cleanup
    // brings it from 1 to 0.
    EXPECT_EQ(UaPlatformSetup::reInit(), 0);
    UaPlatformSetup::cleanup();
    EXPECT_EQ(UaPlatformSetup::startCount(), 0U);
    // Stopped: the stack starts again, and a third cleanup does nothing.
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    // This direct start bypasses the count and has to be undone directly, or the init below would
    // meet a running platform and return -1.
    ASSERT_EQ(OpcUa_P_Clean(), OpcUa_Good);
    // At count 0 the call must return early, since an unsigned count would otherwise wrap to a
    // huge value.
    UaPlatformSetup::cleanup();
    EXPECT_EQ(UaPlatformSetup::startCount(), 0U);

    // A restart after a full stop initialises again.
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    UaPlatformSetup::cleanup();
}

TEST(UaPlatformSetupTest, ZeroSettingsGiveEffectiveDefaults)
{
    UaPlatformSetup::setSerializerSettings(0, 0, 0, 0, 0);
    // Negative values are treated like zero in the effective view: minimum 0 and maximum -3 both
    // become 5, and 0 jobs becomes 20. The timeout 1234 is usable and passes through unchanged.
    UaPlatformSetup::setThreadPoolSettings(OpcUa_False, 0, -3, 0, OpcUa_False, 1234);
    UaPlatformSetup::setTcpSettings(OpcUa_False, 0, -1, 0, 0);
    UaPlatformSetup::setSecureConnectionSettings(0, -5);
    const OpcUa_ProxyStubConfiguration& c = UaPlatformSetup::stackConfiguration();
    EXPECT_EQ(c.iSerializer_MaxAlloc, 0);
    EXPECT_EQ(c.iSerializer_MaxArrayLength, 0);
    EXPECT_EQ(c.iThreadPool_MaxThreads, -3);
    EXPECT_EQ(c.bThreadPool_Enabled, OpcUa_False);
    EXPECT_EQ(c.uThreadPool_Timeout, 1234U);
    EXPECT_EQ(c.iTcpConnection_DefaultChunkSize, -1);
    EXPECT_EQ(c.iSecureConnection_MaxRevisedSecureChannelLifetime, -5);

    const UaEffectiveSettings& e = UaPlatformSetup::effectiveSettings();
    EXPECT_EQ(e.serializerMaxAlloc, 0x1000000);
    EXPECT_EQ(e.serializerMaxStringLength, 0xFE0001);
    EXPECT_EQ(e.serializerMaxByteStringLength, 0xFE0001);
    EXPECT_EQ(e.serializerMaxArrayLength, 0x10000);
    EXPECT_EQ(e.serializerMaxMessageSize, 0x1000000);
    EXPECT_EQ(e.threadPoolMinThreads, 5);
    EXPECT_EQ(e.threadPoolMaxThreads, 5);
    EXPECT_EQ(e.threadPoolMaxJobs, 20);
    EXPECT_EQ(e.threadPoolTimeout, 1234U);
    EXPECT_EQ(e.tcpListenerDefaultChunkSize, 0x10000);
    EXPECT_EQ(e.tcpConnectionDefaultChunkSize, 0x10000);
    EXPECT_EQ(e.tcpTransportMaxMessageLength, 0x1000000);
    EXPECT_EQ(e.tcpTransportMaxChunkCount, 256);
    EXPECT_EQ(e.minRevisedSecureChannelLifetime, 300000);
    EXPECT_EQ(e.maxRevisedSecureChannelLifetime, 3600000);

    UaPlatformSetup::setSerializerSettings(100, 200, 300, 400, 500);
    EXPECT_EQ(e.serializerMaxAlloc, 100);
    EXPECT_EQ(e.serializerMaxMessageSize, 500);
    // The settings outlive the test, and the next one expects iSerializer_MaxAlloc to be 0 before
    // its frozen setter runs.
    UaPlatformSetup::setSerializerSettings(0, 0, 0, 0, 0);
}

TEST(UaPlatformSetupTest, FrozenSettersDoNothingUntilLastCleanup)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    UaPlatformSetup::freeze();
    UaPlatformSetup::setSerializerSettings(7, 7, 7, 7, 7);
    // The 0 was left by the previous test, so a 7 here would mean that the frozen setter had
    // written.
    EXPECT_EQ(UaPlatformSetup::stackConfiguration().iSerializer_MaxAlloc, 0);
    EXPECT_EQ(UaPlatformSetup::reInit(), 0);
    UaPlatformSetup::cleanup();
    // The last cleanup also lifts the freeze, so the same call that was ignored above now takes
    // effect.
    UaPlatformSetup::setSerializerSettings(7, 7, 7, 7, 7);
    EXPECT_EQ(UaPlatformSetup::stackConfiguration().iSerializer_MaxAlloc, 7);
    UaPlatformSetup::setSerializerSettings(0, 0, 0, 0, 0);
}

TEST(UaPlatformSetupTest, FailedInitReportsMinusOne)
{
    // The platform layer is already up outside our count: the stack refuses.
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    EXPECT_EQ(UaPlatformSetup::init(), -1);
    // A failed init is counted too, so the caller owes a cleanup even after -1.
    EXPECT_EQ(UaPlatformSetup::startCount(), 1U);
    UaPlatformSetup::cleanup();
    EXPECT_EQ(UaPlatformSetup::startCount(), 0U);
    OpcUa_P_Clean();
}

} // namespace
