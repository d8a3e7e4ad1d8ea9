// Values beyond the decoder's limits in a subscription against the test server: an
// array of 10^6 Doubles (over the array length limit, inside the message size) beside
// the server's counter, and one of 8 x 10^6 (64 MB, over the message size).

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>

#include <qvtest/peer.h>
#include <qvtest/tracerecorder.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

const OpcUa_UInt32 kCounter = 1;
const OpcUa_UInt32 kArray = 2;

// What each item (by client handle) and the subscription heard.
class ItemRecorder : public UaSessionCallback, public UaSubscriptionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus) override {}
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_subscriptionStatuses.push_back(status.statusCode());
        m_changed.notify_all();
    }
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& items, const UaDiagnosticInfos&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (OpcUa_UInt32 i = 0; i < items.length(); ++i) {
            const OpcUa_DataValue& value = items[i].Value;
            if (items[i].ClientHandle == kCounter && value.Value.Datatype == OpcUa_Types_UInt32)
                m_counter.push_back(value.Value.Value.UInt32);
            else if (items[i].ClientHandle == kArray)
                m_array.push_back({value.StatusCode, value.Value.Datatype});
        }
        m_changed.notify_all();
    }
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    template <typename Predicate> bool waitUntil(Predicate predicate, int seconds = 30)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(seconds), predicate);
    }

    struct ArrayValue
    {
        OpcUa_StatusCode status;
        OpcUa_Byte datatype;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<OpcUa_StatusCode> m_subscriptionStatuses;
    std::vector<OpcUa_UInt32> m_counter;
    std::vector<ArrayValue> m_array;
};

class PublishLimitsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void TearDown() override
    {
        ServiceSettings settings;
        m_session.disconnect(settings, OpcUa_True);
        LibT::setStackTraceActive(false);
        LibT::setTraceActive(false);
    }

    // The counter and the big array in one subscription publishing every 200 ms.
    void subscribe(const char* urlFile)
    {
        LibT::setTraceActive(true);
        ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
        SessionConnectInfo info;
        SessionSecurityInfo security;
        ASSERT_EQ(m_session.connect(qvtest::peerUrl(urlFile).c_str(), info, security, &m_recorder), OpcUa_Good);
        SubscriptionSettings requested{};
        requested.publishingInterval = 200;
        requested.lifetimeCount = 300;
        requested.maxKeepAliveCount = 10;
        ServiceSettings settings;
        ASSERT_EQ(m_session.createSubscription(settings, &m_recorder, 1, requested, OpcUa_True, &m_subscription),
                  OpcUa_Good);
        UaMonitoredItemCreateRequests items;
        items.create(2);
        const char* names[] = {"Demo.Counter", "Demo.BigArray"};
        for (OpcUa_UInt32 i = 0; i < 2; ++i) {
            UaNodeId(UaString(names[i]), 1).copyTo(&items[i].ItemToMonitor.NodeId);
            items[i].ItemToMonitor.AttributeId = 13;
            items[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
            items[i].RequestedParameters.ClientHandle = i == 0 ? kCounter : kArray;
            items[i].RequestedParameters.SamplingInterval = 0;
            items[i].RequestedParameters.QueueSize = 1;
        }
        UaMonitoredItemCreateResults created;
        ASSERT_EQ(m_subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, items, created),
                  OpcUa_Good);
        ASSERT_EQ(created.length(), 2u);
        EXPECT_EQ(created[0].StatusCode, OpcUa_Good);
        EXPECT_EQ(created[1].StatusCode, OpcUa_Good);
    }

    qvtest::TraceRecorder m_lines{qvtest::TraceHook::All, UaTrace::Warning};
    ItemRecorder m_recorder;
    UaSession m_session;
    UaSubscription* m_subscription = nullptr;
};

// The array is beyond Stack.Serializer_MaxArrayLength (65536): its own value comes
// as BadEncodingLimitsExceeded, the counter's values in the same messages come as
// they are, and the log names the setting.
TEST_F(PublishLimitsTest, AnArrayOverTheLengthLimitCostsOnlyItsOwnItem)
{
    ASSERT_NO_FATAL_FAILURE(subscribe("QV_PEER_BIGARRAY_URL_FILE"));
    ASSERT_TRUE(m_recorder.waitUntil([&] { return m_recorder.m_counter.size() >= 3 && m_recorder.m_array.size() >= 2; }))
        << m_recorder.m_counter.size() << " counter values, " << m_recorder.m_array.size() << " array values";
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    for (const auto& value : m_recorder.m_array) {
        EXPECT_EQ(value.status, OpcUa_BadEncodingLimitsExceeded);
        EXPECT_EQ(value.datatype, OpcUa_Types_Null);
    }
    for (size_t i = 1; i < m_recorder.m_counter.size(); ++i)
        EXPECT_GT(m_recorder.m_counter[i], m_recorder.m_counter[i - 1]);
    EXPECT_TRUE(m_lines.contains("Stack.Serializer_MaxArrayLength"));
    EXPECT_TRUE(m_recorder.m_subscriptionStatuses.empty());
}

// 64 MB is over the message size the client announced: the server refuses every such
// Publish answer (BadTcpMessageTooLarge), which names no subscription. The one that
// goes unheard past its keep-alive is told so, once, instead of waiting silently.
TEST_F(PublishLimitsTest, ASubscriptionWhoseMessagesCannotComeIsToldWhy)
{
    ASSERT_NO_FATAL_FAILURE(subscribe("QV_PEER_HUGEARRAY_URL_FILE"));
    ASSERT_TRUE(m_recorder.waitUntil([&] { return !m_recorder.m_subscriptionStatuses.empty(); }))
        << m_lines.dump();
    // More failures come; the subscription heard it once.
    const char* failed = "Error: Publish failed [status=0x80800000]";
    ASSERT_TRUE(m_lines.waitForCount(failed, m_lines.count(failed) + 2, 30000));
    std::lock_guard<std::mutex> lock(m_recorder.m_mutex);
    EXPECT_EQ(m_recorder.m_subscriptionStatuses, std::vector<OpcUa_StatusCode>{OpcUa_BadTcpMessageTooLarge});
    EXPECT_TRUE(m_recorder.m_counter.empty());
    EXPECT_EQ(m_lines.count("its notifications do not reach the client"), 1);
}

} // namespace
