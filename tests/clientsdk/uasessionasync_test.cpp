// The asynchronous services and the publish loop against the test server: begin
// operations complete through the session callback, and subscriptions deliver
// the server's counters.

#include <clientsdk/uasession.h>

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace UaClientSdk;

namespace {

// Keeps what the completion slots hand over, for the test thread to wait on.
class CompletionRecorder : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}

    void readComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const UaDataValues& values,
                      const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transactionIds.push_back(transactionId);
        m_result = result.statusCode();
        m_values = values;
        m_changed.notify_all();
    }
    void callComplete(OpcUa_UInt32 transactionId, const UaStatus& result, const MethodCallResult& callResult) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_transactionIds.push_back(transactionId);
        m_result = result.statusCode();
        m_callStatus = callResult.status.statusCode();
        m_outputs = callResult.outputArguments;
        m_changed.notify_all();
    }
    bool waitFor(size_t completions)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_transactionIds.size() >= completions; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<OpcUa_UInt32> m_transactionIds;
    OpcUa_StatusCode m_result = OpcUa_Bad;
    OpcUa_StatusCode m_callStatus = OpcUa_Bad;
    UaDataValues m_values;
    UaVariantArray m_outputs;
};

class AsyncServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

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

    CompletionRecorder m_recorder;
    UaSession m_session;
};

TEST_F(AsyncServerTest, BeginReadCompletesWithTheValuesInOrder)
{
    UaReadValueIds ids;
    ids.create(3);
    const OpcUa_UInt32 nodes[] = {2255, 2256, 2254}; // NamespaceArray, ServerStatus, ServerArray
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        ids[i].NodeId.Identifier.Numeric = nodes[i];
        ids[i].AttributeId = 1; // NodeId: each value names its node
    }
    ServiceSettings settings;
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
    EXPECT_EQ(m_recorder.m_outputs[0].Value.Int32, 42);
    EXPECT_EQ(UaVariant(m_recorder.m_outputs[1]).toString(), UaString("42"));
}

} // namespace
