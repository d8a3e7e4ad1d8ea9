// Start and stop of the platform layer and proxy/stub, the configuration
// defaults and the effective limits.
#include <uastack/opcua_proxystub.h>
#include <uastack/opcua_trace.h>

#include "proxystub_p.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the order in which the two process-wide layers start and stop, and the limits that result
// from a configuration. The platform layer comes up first and goes down last, with proxy/stub in
// between; calls out of that order are expected to fail with BadInvalidState. The fixture takes
// both layers down after each test, so no state leaks into the next one. Limits are read back
// through currentLimits() and the configuration string, which split() breaks at its backslashes.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    // A trailing backslash adds no part, but two in a row leave an empty part between them, which
    // the version test rejects.
    while (std::getline(stream, part, '\\')) {
        parts.push_back(part);
    }
    return parts;
}

// Each test starts and ends with both layers down.
class ProxyStub : public ::testing::Test
{
protected:
    // Proxy/stub is cleared first because the platform layer refuses to go down while it is up.
    // The results are ignored: a test may have stopped either layer itself, and the call then just
    // reports BadInvalidState. This also runs after a failed ASSERT.
    void TearDown() override
    {
        OpcUa_ProxyStub_Clear();
        OpcUa_P_Clean();
    }
};

// Needs neither layer running, since filling the record depends on no started state.
TEST_F(ProxyStub, InitConfigurationGivesTheDocumentedRecord)
{
    OpcUa_ProxyStubConfiguration c;
    ASSERT_EQ(OpcUa_ProxyStub_InitConfiguration(&c), OpcUa_Good);
    EXPECT_EQ(c.bTraceEnabled, OpcUa_False);
    EXPECT_EQ(c.uTraceLevel, 0x30u);
    // -1 stands for "use the default"; the actual numbers appear only once Initialize has resolved
    // them.
    for (OpcUa_Int32 value : {c.iSerializer_MaxAlloc, c.iSerializer_MaxStringLength, c.iSerializer_MaxByteStringLength,
                              c.iSerializer_MaxArrayLength, c.iSerializer_MaxMessageSize, c.iThreadPool_MinThreads,
                              c.iThreadPool_MaxThreads, c.iThreadPool_MaxJobs,
                              c.iSecureConnection_MinRevisedSecureChannelLifetime,
                              c.iSecureConnection_MaxRevisedSecureChannelLifetime, c.iTcpListener_DefaultChunkSize,
                              c.iTcpConnection_DefaultChunkSize, c.iTcpTransport_MaxMessageLength,
                              c.iTcpTransport_MaxChunkCount}) {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(c.bThreadPool_Enabled, OpcUa_True);
    EXPECT_EQ(c.bThreadPool_BlockOnAdd, OpcUa_True);
    EXPECT_EQ(c.uThreadPool_Timeout, 0xFFFFFFFFu);
    EXPECT_EQ(c.bTcpListener_ClientThreadsEnabled, OpcUa_False);
    EXPECT_EQ(OpcUa_ProxyStub_InitConfiguration(nullptr), OpcUa_BadInvalidArgument);
}

TEST_F(ProxyStub, InitializeGivesTheEffectiveDefaultsAndRefusesASecondStart)
{
    OpcUa_ProxyStubConfiguration c;
    OpcUa_ProxyStub_InitConfiguration(&c);
    EXPECT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_BadInvalidState) << "platform layer first";
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    EXPECT_EQ(OpcUa_P_Initialize(), OpcUa_BadInvalidState);
    ASSERT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_Good);
    EXPECT_TRUE(uastack::proxyStubInitialized());

    // Every limit in the record was -1, so these are the built-in defaults.
    const uastack::EffectiveLimits l = uastack::currentLimits();
    EXPECT_EQ(l.maxAlloc, 16u * 1024 * 1024);
    EXPECT_EQ(l.maxStringLength, 16646145u);
    EXPECT_EQ(l.maxByteStringLength, 16646145u);
    EXPECT_EQ(l.maxArrayLength, 65536u);
    EXPECT_EQ(l.maxMessageSize, 16u * 1024 * 1024);
    EXPECT_EQ(l.connectionChunkSize, 65536u);
    EXPECT_EQ(l.listenerChunkSize, 65536u);
    EXPECT_EQ(l.maxMessageLength, 16u * 1024 * 1024);
    // The defaults fit together: 256 chunks of 65536 make 16777216, the maximum message length
    // above.
    EXPECT_EQ(l.maxChunkCount, 256u);
    EXPECT_EQ(l.minRevisedSecureChannelLifetime, 300000u);
    EXPECT_EQ(l.maxRevisedSecureChannelLifetime, 3600000u);
    EXPECT_EQ(l.threadPoolMinThreads, 5u);
    EXPECT_EQ(l.threadPoolMaxThreads, 5u);
    EXPECT_EQ(l.threadPoolMaxJobs, 20u);

    // The refused calls leave the running layer as it was, which the successful Clear below
    // confirms.
    EXPECT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_BadInvalidState) << "second Initialize without Clear";
    EXPECT_EQ(OpcUa_P_Clean(), OpcUa_BadInvalidState) << "proxy/stub still up";
    ASSERT_EQ(OpcUa_ProxyStub_Clear(), OpcUa_Good);
    EXPECT_FALSE(uastack::proxyStubInitialized());
    EXPECT_EQ(OpcUa_ProxyStub_Clear(), OpcUa_BadInvalidState);
    ASSERT_EQ(OpcUa_P_Clean(), OpcUa_Good);
    EXPECT_EQ(OpcUa_P_Clean(), OpcUa_BadInvalidState);

    // A full stop allows a fresh start.
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    // Both layers are left up here on purpose for TearDown to stop.
    EXPECT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_Good);
}

// One configured value is written to two settings, because they treat small numbers differently:
// the array length is taken as given, while the chunk size has a lower bound.
struct LimitCase
{
    const char* name;
    OpcUa_Int32 configured;
    OpcUa_UInt32 arrayLength;   // effective MaxArrayLength
    OpcUa_UInt32 chunkSize;     // effective TcpConnection chunk size
};

// Zero and negative values all select the default of 65536. With 1000 the array length stays 1000
// but the chunk size is raised to 8192; 100000 passes through for both.
const LimitCase kLimits[] = {
    {"minus_one_default", -1, 65536, 65536},
    {"zero_default", 0, 65536, 65536},
    {"very_negative_default", -100000, 65536, 65536},
    {"taken_as_given", 100000, 100000, 100000},
    {"chunk_at_least_8192", 1000, 1000, 8192},
};

// Takes the teardown from ProxyStub and GetParam() from the parameter interface.
class ProxyStubLimits : public ProxyStub, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ProxyStubLimits, ZeroOrBelowMeansDefault)
{
    OpcUa_ProxyStubConfiguration c;
    OpcUa_ProxyStub_InitConfiguration(&c);
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    ASSERT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_Good);
    // Changed only after Initialize, so the new values can take effect only through ReInitialize.
    c.iSerializer_MaxArrayLength = GetParam().configured;
    c.iTcpConnection_DefaultChunkSize = GetParam().configured;
    ASSERT_EQ(OpcUa_ProxyStub_ReInitialize(&c), OpcUa_Good);
    EXPECT_EQ(uastack::currentLimits().maxArrayLength, GetParam().arrayLength);
    EXPECT_EQ(uastack::currentLimits().connectionChunkSize, GetParam().chunkSize);
    const std::string config = OpcUa_ProxyStub_GetStaticConfigString();
    // The backslashes on both sides make the match exact. Without the closing one, a search for
    // 1000 would also be satisfied by 100000.
    EXPECT_NE(config.find("\\MaxArrayLength=" + std::to_string(GetParam().arrayLength) + "\\"), std::string::npos)
        << config;
}

INSTANTIATE_TEST_SUITE_P(Core, ProxyStubLimits, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyStub, ReInitializeNeedsInitialize)
{
    OpcUa_ProxyStubConfiguration c;
    OpcUa_ProxyStub_InitConfiguration(&c);
    EXPECT_EQ(OpcUa_ProxyStub_ReInitialize(&c), OpcUa_BadInvalidState);
    // Both layers are down here, yet a null record gives BadInvalidArgument and not
    // BadInvalidState, so the argument is checked before the state.
    EXPECT_EQ(OpcUa_ProxyStub_ReInitialize(nullptr), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_ProxyStub_Initialize(nullptr), OpcUa_BadInvalidArgument);
}

TEST_F(ProxyStub, ClearIsRefusedWhileChannelsExist)
{
    OpcUa_ProxyStubConfiguration c;
    OpcUa_ProxyStub_InitConfiguration(&c);
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    ASSERT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_Good);
    uastack::channelCreated();
    EXPECT_EQ(OpcUa_ProxyStub_Clear(), OpcUa_BadInvalidState);
    // Each channelCreated() needs its channelDeleted(). A count left above zero would make Clear
    // fail in TearDown too, and both layers would stay up for the next test.
    uastack::channelDeleted();
    EXPECT_EQ(OpcUa_ProxyStub_Clear(), OpcUa_Good);
}

// Collects the levels that reached the hook as a bit mask. It is global because the hook has no
// user data parameter.
OpcUa_UInt32 g_hookLevels = 0;

OpcUa_Void levelHook(OpcUa_UInt32 level, const OpcUa_CharA*, va_list)
{
    g_hookLevels |= level;
}

TEST_F(ProxyStub, TraceStateComesFromTheConfiguration)
{
    g_OpcUa_P_TraceHook = levelHook;
    OpcUa_ProxyStubConfiguration c;
    OpcUa_ProxyStub_InitConfiguration(&c);
    c.bTraceEnabled = OpcUa_True;
    // 0x38 is 0x08, 0x10 and 0x20 together. The loop sends one message for each of the six levels
    // from 0x01 to 0x20, and just those three may arrive.
    c.uTraceLevel = 0x38;
    ASSERT_EQ(OpcUa_P_Initialize(), OpcUa_Good);
    ASSERT_EQ(OpcUa_ProxyStub_Initialize(&c), OpcUa_Good);
    for (OpcUa_UInt32 level = 1; level <= 0x20; level <<= 1) {
        OpcUa_Trace_Imp(level, "x\n");
    }
    EXPECT_EQ(g_hookLevels, 0x38u);
    ASSERT_EQ(OpcUa_ProxyStub_Clear(), OpcUa_Good);
    // The mask only ever gains bits, so it is reset before checking that nothing more arrives.
    g_hookLevels = 0;
    OpcUa_Trace_Imp(OPCUA_TRACE_LEVEL_ERROR, "x\n");
    EXPECT_EQ(g_hookLevels, 0u) << "Clear switches the trace off";
    // The hook is a global pointer and would otherwise keep firing in later tests.
    g_OpcUa_P_TraceHook = nullptr;
}

// A plain TEST without the fixture: these texts are available without starting either layer.
TEST(ProxyStubTexts, VersionHasSixPartsAndConfigListsKeys)
{
    for (const char* version : {OpcUa_P_GetVersion(), OpcUa_ProxyStub_GetVersion()}) {
        const std::vector<std::string> parts = split(version);
        ASSERT_EQ(parts.size(), 6u) << version;
        EXPECT_EQ(parts[3], "quenvale");
        for (const auto& part : parts) {
            EXPECT_FALSE(part.empty()) << version;
        }
    }
    const std::string platform = OpcUa_P_GetConfigString();
    // rfind with position 0 tests only the start of the string, so this is a prefix check.
    EXPECT_EQ(platform.rfind("OpenSSL=OpenSSL 3", 0), 0u) << platform;
    EXPECT_NE(platform.find("\\Threads=POSIX"), std::string::npos) << platform;
    const std::vector<std::string> keys = split(OpcUa_ProxyStub_GetStaticConfigString());
    for (const auto& key : keys) {
        // Every entry must have the form key=value, which also rules out empty entries.
        EXPECT_NE(key.find('='), std::string::npos) << key;
    }
    const std::string config = OpcUa_ProxyStub_GetStaticConfigString();
    EXPECT_NE(config.find("ReverseConnect=yes"), std::string::npos);
    EXPECT_NE(config.find("Server=no"), std::string::npos);
}

} // namespace
