// Channels and services against the node-opcua test server under policy None.

#include "net_support.h"

#include <qvtest/peer.h>

#include <atomic>
#include <thread>

namespace {

using nettest::ChannelFixture;
using nettest::text;

std::string defaultUrl()
{
    return qvtest::peerUrl("QV_PEER_DEFAULT_URL_FILE");
}

// Adds nothing to the fixture; it gives these tests their own suite, with default limits and
// unscaled timers, in contrast to LimitedChannel and RenewingChannel below.
class ServerChannel : public ChannelFixture
{
};

TEST_F(ServerChannel, GetEndpointsWithoutSession)
{
    // Only the channel is opened. GetEndpoints is a discovery service that needs no session, so
    // openSession is left out on purpose.
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    OpcUa_RequestHeader h = header();
    OpcUa_String url = text(defaultUrl().c_str());
    OpcUa_ResponseHeader rh;
    OpcUa_Int32 n = 0;
    OpcUa_EndpointDescription* endpoints = nullptr;
    ASSERT_EQ(OpcUa_ClientApi_GetEndpoints(channel, &h, &url, 0, nullptr, 0, nullptr, &rh, &n, &endpoints), OpcUa_Good);
    EXPECT_EQ(rh.ServiceResult, OpcUa_Good);
    // The server echoes the request's handle, which shows that the answer was matched to this
    // request.
    EXPECT_EQ(rh.RequestHandle, h.RequestHandle);
    // Fatal, because endpoints[0] is read next and an empty list would have no such element.
    ASSERT_GT(n, 0);
    EXPECT_STREQ(endpoints[0].SecurityPolicyUri.strContent, OpcUa_SecurityPolicy_None);
    for (OpcUa_Int32 i = 0; i < n; ++i)
        OpcUa_EndpointDescription_Clear(&endpoints[i]);
    // The array is freed only after each description has been cleared, because the descriptions
    // own strings of their own.
    OpcUa_Memory_Free(endpoints);
    OpcUa_ResponseHeader_Clear(&rh);
    OpcUa_String_Clear(&url);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    // The first Disconnect ends the connection, so the second finds nothing open. Neither raises a
    // Disconnected event: closing on request is not reported as a loss.
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
}

TEST_F(ServerChannel, ServiceFaultGivesGoodWithItsHeaderAndEmptyOutputs)
{
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    OpcUa_NodeId node = numeric(OpcUaId_Server_ServerStatus_CurrentTime);
    OpcUa_DataValue value;
    // Starts as Good so that a bad value afterwards proves that the call filled it in.
    OpcUa_StatusCode serviceResult = OpcUa_Good;
    // No session: the server answers with a ServiceFault.
    EXPECT_EQ(readValue(node, &value, 10000, &serviceResult), OpcUa_Good);
    EXPECT_TRUE(OpcUa_IsBad(serviceResult));
    // A fault carries no results, so the output value must be left empty.
    EXPECT_EQ(value.Value.Datatype, 0);
}

// One session serves all four services in turn. The write must precede the read-back, which checks
// the number stored in the node and not just the write's status.
TEST_F(ServerChannel, SessionReadBrowseWriteCall)
{
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(defaultUrl()));

    // Read of the server's current time.
    OpcUa_DataValue value;
    ASSERT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
    EXPECT_EQ(value.StatusCode, OpcUa_Good);
    EXPECT_EQ(value.Value.Datatype, OpcUa_Types_DateTime);
    OpcUa_DataValue_Clear(&value);

    // Browse of the Objects folder finds the Demo folder.
    {
        OpcUa_RequestHeader h = header();
        OpcUa_ViewDescription view;
        OpcUa_ViewDescription_Initialize(&view);
        OpcUa_BrowseDescription what;
        OpcUa_BrowseDescription_Initialize(&what);
        what.NodeId = numeric(OpcUaId_ObjectsFolder);
        what.BrowseDirection = OpcUa_BrowseDirection_Forward;
        what.IncludeSubtypes = OpcUa_True;
        what.ResultMask = 0x3F;
        OpcUa_ResponseHeader rh;
        OpcUa_Int32 n = 0, nd = 0;
        OpcUa_BrowseResult* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        ASSERT_EQ(OpcUa_ClientApi_Browse(channel, &h, &view, 0, 1, &what, &rh, &n, &results, &nd, &diags),
                  OpcUa_Good);
        // Fatal, since results[0] is used below. One node was asked for, so exactly one result
        // must come back.
        ASSERT_EQ(n, 1);
        bool found = false;
        // A browse name may have null text, and building a std::string from null is undefined, so
        // the pointer is tested before the comparison. The result is accumulated, so the folder
        // may stand anywhere in the list.
        for (OpcUa_Int32 i = 0; i < results[0].NoOfReferences; ++i)
            found |= results[0].References[i].BrowseName.Name.strContent
                     && std::string(results[0].References[i].BrowseName.Name.strContent) == "Demo";
        EXPECT_TRUE(found);
        OpcUa_BrowseResult_Clear(&results[0]);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ResponseHeader_Clear(&rh);
    }

    // Write, then read back.
    OpcUa_NodeId int32Node = stringId("Demo.Int32");
    {
        OpcUa_RequestHeader h = header();
        OpcUa_WriteValue w;
        OpcUa_WriteValue_Initialize(&w);
        // The write value only borrows this node id. It is used again for the read-back and
        // cleared once after that, so w itself is not cleared.
        w.NodeId = int32Node;
        w.AttributeId = 13;
        // The type tag must agree with the union member set next, because the encoder goes by the
        // tag.
        w.Value.Value.Datatype = OpcUa_Types_Int32;
        w.Value.Value.Value.Int32 = 424242;
        OpcUa_ResponseHeader rh;
        OpcUa_Int32 n = 0, nd = 0;
        OpcUa_StatusCode* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        ASSERT_EQ(OpcUa_ClientApi_Write(channel, &h, 1, &w, &rh, &n, &results, &nd, &diags), OpcUa_Good);
        ASSERT_EQ(n, 1);
        // The status of the individual write, separate from the call's return value: the service
        // can succeed while a single item is refused.
        EXPECT_EQ(results[0], OpcUa_Good);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ResponseHeader_Clear(&rh);
    }
    ASSERT_EQ(readValue(int32Node, &value), OpcUa_Good);
    EXPECT_EQ(value.Value.Datatype, OpcUa_Types_Int32);
    EXPECT_EQ(value.Value.Value.Int32, 424242);
    OpcUa_DataValue_Clear(&value);
    OpcUa_NodeId_Clear(&int32Node);

    // Call of Add(40, 2).
    {
        OpcUa_RequestHeader h = header();
        OpcUa_CallMethodRequest call;
        OpcUa_CallMethodRequest_Initialize(&call);
        call.ObjectId = stringId("Demo");
        call.MethodId = stringId("Demo.Add");
        // The arguments live on the stack and call only points at them. Therefore the two node ids
        // are cleared one by one at the end; clearing the whole request would try to free this
        // array.
        OpcUa_Variant args[2];
        for (auto& a : args)
            OpcUa_Variant_Initialize(&a);
        args[0].Datatype = args[1].Datatype = OpcUa_Types_Int32;
        args[0].Value.Int32 = 40;
        args[1].Value.Int32 = 2;
        call.NoOfInputArguments = 2;
        call.InputArguments = args;
        OpcUa_ResponseHeader rh;
        OpcUa_Int32 n = 0, nd = 0;
        OpcUa_CallMethodResult* results = nullptr;
        OpcUa_DiagnosticInfo* diags = nullptr;
        ASSERT_EQ(OpcUa_ClientApi_Call(channel, &h, 1, &call, &rh, &n, &results, &nd, &diags), OpcUa_Good);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(results[0].StatusCode, OpcUa_Good);
        // Fatal, because both outputs are read next: the sum as the number 42, then the same sum
        // as text.
        ASSERT_EQ(results[0].NoOfOutputArguments, 2);
        EXPECT_EQ(results[0].OutputArguments[0].Value.Int32, 42);
        EXPECT_STREQ(results[0].OutputArguments[1].Value.String.strContent, "42");
        OpcUa_CallMethodResult_Clear(&results[0]);
        OpcUa_Memory_Free(results);
        OpcUa_Memory_Free(diags);
        OpcUa_ResponseHeader_Clear(&rh);
        OpcUa_NodeId_Clear(&call.ObjectId);
        OpcUa_NodeId_Clear(&call.MethodId);
    }
}

// Collects what the Publish completions bring. Its address goes to each request as callback data,
// so it has to outlive the completions, and the test waits for all of them.
struct PublishLog
{
    // Guards all the members below, which the completions write and the test thread reads.
    std::mutex mutex;
    std::condition_variable cv;
    // Holds only the numbers of messages that carry data. A keep-alive announces the number of the
    // next data message without using it up, so recording it would put the same number in the list
    // twice.
    std::vector<OpcUa_UInt32> sequenceNumbers;
    std::vector<OpcUa_UInt32> counterValues;
    // Counts every completion, including those without a response, so that the test's wait ends
    // even when a request fails.
    int completions = 0;
    int nullCompletions = 0;

    // Completion of one Publish request. It records the contents under the lock, releases the
    // response and wakes the test, which compares the count with the number of requests sent.
    static OpcUa_StatusCode done(OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                                 OpcUa_StatusCode status)
    {
        auto* log = static_cast<PublishLog*>(data);
        std::lock_guard<std::mutex> lock(log->mutex);
        ++log->completions;
        // No response means that the request failed, so the status must be bad. There is then
        // nothing to read or release.
        if (!response) {
            EXPECT_TRUE(OpcUa_IsBad(status));
            ++log->nullCompletions;
        } else if (type == &OpcUa_PublishResponse_EncodeableType) {
            auto* r = static_cast<OpcUa_PublishResponse*>(response);
            const OpcUa_NotificationMessage& m = r->NotificationMessage;
            if (m.NoOfNotificationData > 0)
                log->sequenceNumbers.push_back(m.SequenceNumber);
            for (OpcUa_Int32 i = 0; i < m.NoOfNotificationData; ++i) {
                const OpcUa_ExtensionObject& e = m.NotificationData[i];
                // A notification may hold something else than data changes, or a body that was not
                // decoded. The type is compared before the cast below, which would otherwise
                // misread the object.
                if (e.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject
                    || e.Body.EncodeableObject.Type != &OpcUa_DataChangeNotification_EncodeableType)
                    continue;
                auto* dc = static_cast<OpcUa_DataChangeNotification*>(e.Body.EncodeableObject.Object);
                for (OpcUa_Int32 k = 0; k < dc->NoOfMonitoredItems; ++k)
                    log->counterValues.push_back(dc->MonitoredItems[k].Value.Value.Value.UInt32);
            }
        }
        // The completion has to release the response. This comes after the loops, since the
        // message and its notifications point into it.
        if (response)
            OpcUa_EncodeableObject_Delete(type, &response);
        log->cv.notify_all();
        return OpcUa_Good;
    }
};

TEST_F(ServerChannel, SubscriptionDeliversDataChangesInOrder)
{
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(defaultUrl()));
    OpcUa_RequestHeader h = header();
    OpcUa_ResponseHeader rh;
    OpcUa_UInt32 subscriptionId = 0, lifetimeCount = 0, keepAlive = 0;
    OpcUa_Double interval = 0;
    // With a 100 ms publishing interval, a keep-alive count of 20 means a sign of life after about
    // 2 s without data. The lifetime count of 600 is far above the threefold keep-alive count that
    // the standard demands.
    ASSERT_EQ(OpcUa_ClientApi_CreateSubscription(channel, &h, 100.0, 600, 20, 0, OpcUa_True, 0, &rh, &subscriptionId,
                                                 &interval, &lifetimeCount, &keepAlive),
              OpcUa_Good);
    ASSERT_EQ(rh.ServiceResult, OpcUa_Good);
    EXPECT_NE(subscriptionId, 0u);
    OpcUa_ResponseHeader_Clear(&rh);

    OpcUa_MonitoredItemCreateRequest item;
    OpcUa_MonitoredItemCreateRequest_Initialize(&item);
    item.ItemToMonitor.NodeId = stringId("Demo.Counter");
    item.ItemToMonitor.AttributeId = 13;
    item.MonitoringMode = OpcUa_MonitoringMode_Reporting;
    item.RequestedParameters.ClientHandle = 7;
    // Sampling every 50 ms yields about two samples per 100 ms publishing cycle, so a queue of 10
    // leaves ample room before old values would be discarded.
    item.RequestedParameters.SamplingInterval = 50.0;
    item.RequestedParameters.QueueSize = 10;
    item.RequestedParameters.DiscardOldest = OpcUa_True;
    // Each request gets a newly built header; the old one is not sent again.
    h = header();
    OpcUa_Int32 n = 0, nd = 0;
    OpcUa_MonitoredItemCreateResult* results = nullptr;
    OpcUa_DiagnosticInfo* diags = nullptr;
    ASSERT_EQ(OpcUa_ClientApi_CreateMonitoredItems(channel, &h, subscriptionId, OpcUa_TimestampsToReturn_Both, 1,
                                                   &item, &rh, &n, &results, &nd, &diags),
              OpcUa_Good);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(results[0].StatusCode, OpcUa_Good);
    OpcUa_MonitoredItemCreateResult_Clear(&results[0]);
    OpcUa_Memory_Free(results);
    OpcUa_Memory_Free(diags);
    OpcUa_ResponseHeader_Clear(&rh);
    OpcUa_NodeId_Clear(&item.ItemToMonitor.NodeId);

    PublishLog log;
    // Six requests are sent at once without waiting for answers, and the server uses them up one
    // per message. The 60000 given to the headers is well above the 10 s that the test waits.
    const int kPublishes = 6;
    for (int i = 0; i < kPublishes; ++i) {
        h = header(60000);
        ASSERT_EQ(OpcUa_ClientApi_BeginPublish(channel, &h, 0, nullptr, &PublishLog::done, &log), OpcUa_Good);
    }
    {
        std::unique_lock<std::mutex> lock(log.mutex);
        // The predicate is checked under the lock before and after each wake-up, so completions
        // that arrived before the wait still count and an early wake-up does no harm.
        ASSERT_TRUE(log.cv.wait_for(lock, std::chrono::seconds(10), [&] { return log.completions == kPublishes; }));
        EXPECT_EQ(log.nullCompletions, 0);
        // Keep-alives also complete requests, so not all six need to carry data; three are enough
        // to compare neighbours.
        ASSERT_GE(log.sequenceNumbers.size(), 3u);
        // Message numbers must be consecutive, such as 1, 2, 3, so a lost or swapped message
        // fails. Counter values need only grow, because the counter may advance more than once
        // between two samples.
        for (std::size_t i = 1; i < log.sequenceNumbers.size(); ++i)
            EXPECT_EQ(log.sequenceNumbers[i], log.sequenceNumbers[i - 1] + 1);
        for (std::size_t i = 1; i < log.counterValues.size(); ++i)
            EXPECT_GT(log.counterValues[i], log.counterValues[i - 1]);
    }
}

TEST_F(ServerChannel, ChunkedResponseAboveSixtyFourKiB)
{
    const std::string url = qvtest::peerUrl("QV_PEER_BIGVALUES_URL_FILE");
    ASSERT_EQ(connect(url), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(url));
    OpcUa_NodeId big = stringId("Demo.Big");
    OpcUa_DataValue value;
    ASSERT_EQ(readValue(big, &value), OpcUa_Good);
    ASSERT_EQ(value.Value.Datatype, OpcUa_Types_ByteString);
    // Fatal, because the loop below reads exactly this many bytes. In chunks of at most 65536
    // bytes, 200000 bytes need at least four.
    ASSERT_EQ(value.Value.Value.ByteString.Length, 200000);
    // One flag is gathered over the whole array, so a mismatch gives one failure instead of up to
    // 200000. The pattern repeats every 256 bytes: byte 255 is 255, byte 256 is 0 again and the
    // last, 199999, is 63.
    bool same = true;
    for (int i = 0; i < 200000; ++i)
        same &= value.Value.Value.ByteString.Data[i] == OpcUa_Byte(i & 0xFF);
    EXPECT_TRUE(same);
    OpcUa_DataValue_Clear(&value);
    OpcUa_NodeId_Clear(&big);
}

TEST_F(ServerChannel, RefusedArgumentsAndStates)
{
    OpcUa_String policy = text(OpcUa_SecurityPolicy_None);
    // The HTTPS profile is known but not offered, so it gives BadNotSupported; the made-up profile
    // in the next call gives BadInvalidArgument.
    EXPECT_EQ(OpcUa_Channel_Connect(channel, "opc.tcp://127.0.0.1:4840",
                                    OpcUa_TransportProfile_HttpsBinary, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, &policy, 60000, OpcUa_MessageSecurityMode_None, nullptr, nullptr, 1000),
              OpcUa_BadNotSupported);
    EXPECT_EQ(OpcUa_Channel_Connect(channel, "opc.tcp://127.0.0.1:4840", "urn:other", nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, &policy, 60000, OpcUa_MessageSecurityMode_None, nullptr,
                                    nullptr, 1000),
              OpcUa_BadInvalidArgument);
    // Policy None has no keys to sign with, so the Sign mode contradicts it and is the part
    // reported as rejected.
    EXPECT_EQ(OpcUa_Channel_Connect(channel, defaultUrl().c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, &policy, 60000,
                                    OpcUa_MessageSecurityMode_Sign, nullptr, nullptr, 1000),
              OpcUa_BadSecurityModeRejected);
    OpcUa_String_Clear(&policy);
    policy = text("http://opcfoundation.org/UA/SecurityPolicy#Unknown");
    EXPECT_EQ(OpcUa_Channel_Connect(channel, defaultUrl().c_str(), OpcUa_TransportProfile_UaTcp, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, &policy, 60000,
                                    OpcUa_MessageSecurityMode_None, nullptr, nullptr, 1000),
              OpcUa_BadSecurityPolicyRejected);
    OpcUa_String_Clear(&policy);

    OpcUa_DataValue value;
    OpcUa_StatusCode serviceResult = OpcUa_Good;
    // None of the refused connects may leave the channel half open: a read still finds no
    // connection, and serviceResult, set to Good before, receives the same error as the return
    // value.
    EXPECT_EQ(readValue(numeric(2258), &value, 1000, &serviceResult), OpcUa_BadConnectionClosed);
    EXPECT_EQ(serviceResult, OpcUa_BadConnectionClosed);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);

    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    // A second connect on an open channel is refused without harming the first connection, as the
    // following Good from Disconnect shows.
    EXPECT_EQ(connect(defaultUrl()), OpcUa_BadInvalidState);
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_Good);
    // A channel connects again after Disconnect.
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
}

struct UrlCase
{
    const char* name;
    const char* url;
    OpcUa_StatusCode expected;
};

// The first five fail on the text of the URL alone. 65536 is one above the largest 16-bit port,
// and without a closing bracket the IPv6 host cannot be told from the port. The last two have
// valid text and fail later: the .invalid domain is reserved and never resolves, and nothing is
// expected to listen on port 1.
const UrlCase kUrls[] = {
    {"wrong_scheme", "http://127.0.0.1:4840", OpcUa_BadTcpEndpointUrlInvalid},
    {"no_host", "opc.tcp://:4840", OpcUa_BadTcpEndpointUrlInvalid},
    {"port_zero", "opc.tcp://127.0.0.1:0", OpcUa_BadTcpEndpointUrlInvalid},
    {"port_too_big", "opc.tcp://127.0.0.1:65536", OpcUa_BadTcpEndpointUrlInvalid},
    {"open_bracket", "opc.tcp://[::1:4840", OpcUa_BadTcpEndpointUrlInvalid},
    {"unknown_host", "opc.tcp://no-such-host.invalid:4840", OpcUa_BadHostUnknown},
    {"refused", "opc.tcp://127.0.0.1:1", OpcUa_BadConnectionRejected},
};

class ConnectUrl : public ChannelFixture, public ::testing::WithParamInterface<UrlCase>
{
};

TEST_P(ConnectUrl, FailsWithItsCode)
{
    EXPECT_EQ(connect(GetParam().url), GetParam().expected);
    // After a failed connect the channel must be back in its unconnected state, whether the URL,
    // the lookup or the connection was at fault.
    EXPECT_EQ(OpcUa_Channel_Disconnect(channel), OpcUa_BadInvalidState);
}
INSTANTIATE_TEST_SUITE_P(Channel, ConnectUrl, ::testing::ValuesIn(kUrls),
                         [](const auto& info) { return std::string(info.param.name); });

// Shortens the channel's timers to 400 per mille: 2500 ms becomes 1000 ms, and three quarters of
// that is the 750 ms after which the token is renewed.
class RenewingChannel : public ChannelFixture
{
protected:
    // The server's shortest token (2.5 s) renews after 750 ms, leaving the answer
    // 250 ms before the token ends.
    std::uint32_t timeScalePerMille() const override { return 400; }
};

TEST_F(RenewingChannel, RenewsAndKeepsWorking)
{
    ASSERT_EQ(connect(defaultUrl(), 2500), OpcUa_Good);
    // The server may grant more than the 2500 ms asked for. Even 5000 ms would renew after 5000 *
    // 0.4 * 0.75 = 1500 ms, so the waits below still suffice.
    EXPECT_LE(tokenLifetime, 5000u);
    ASSERT_NO_FATAL_FAILURE(openSession(defaultUrl()));
    ASSERT_TRUE(events.waitFor(OpcUa_Channel_Event_Renewed, std::chrono::seconds(5)));
    // Requests keep working across the next renewal.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads go on until a second renewal has happened, so some run while tokens change. If none
    // comes within 5 s, the loop ends and the count below fails.
    while (events.count(OpcUa_Channel_Event_Renewed) < 2 && std::chrono::steady_clock::now() < end) {
        OpcUa_DataValue value;
        ASSERT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
        EXPECT_EQ(value.StatusCode, OpcUa_Good);
        OpcUa_DataValue_Clear(&value);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(events.count(OpcUa_Channel_Event_Renewed), 2);
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
}

// Synchronous calls never wait behind a blocking completion.
TEST_F(ServerChannel, SynchronousCallsPassABlockedCompletion)
{
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(defaultUrl()));
    // Flags shared between the completion and the test thread, hence atomic. entered and finished
    // are set by the completion, release by the test.
    struct Blocker
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
        std::atomic<bool> finished{false};
    } blocker;
    // Captures nothing, so it converts to the plain function pointer that BeginRead takes; its
    // state arrives through the data argument instead.
    auto blocking = [](OpcUa_Channel, OpcUa_Void* response, OpcUa_EncodeableType* type, OpcUa_Void* data,
                       OpcUa_StatusCode) -> OpcUa_StatusCode {
        auto* b = static_cast<Blocker*>(data);
        b->entered = true;
        // Held until the test lets go, so a slow machine cannot finish the reads "in time" by luck.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!b->release && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        OpcUa_EncodeableObject_Delete(type, &response);
        // Must be the last use of b: once the test sees this flag it may return, and the blocker
        // on its stack is gone.
        b->finished = true;
        return OpcUa_Good;
    };
    OpcUa_RequestHeader h = header();
    OpcUa_ReadValueId id;
    OpcUa_ReadValueId_Initialize(&id);
    id.NodeId = numeric(OpcUaId_Server_ServerStatus_CurrentTime);
    id.AttributeId = 13;
    ASSERT_EQ(OpcUa_ClientApi_BeginRead(channel, &h, 0.0, OpcUa_TimestampsToReturn_Both, 1, &id, blocking, &blocker),
              OpcUa_Good);
    // The reads may start only once the completion is really blocking; otherwise they could finish
    // before it and prove nothing.
    while (!blocker.entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    // 30 threads making 3 reads each give the 90 good results expected below. The atomic counter
    // lets them report without a lock.
    for (int t = 0; t < 30; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3; ++i) {
                OpcUa_DataValue value;
                if (readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value) == OpcUa_Good
                    && value.StatusCode == OpcUa_Good)
                    ++good;
                OpcUa_DataValue_Clear(&value);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), 90);
    // If the reads had waited for the completion, they could have ended only after it finished,
    // and this flag would be set.
    EXPECT_FALSE(blocker.finished.load());   // all done while the completion still blocks
    blocker.release = true;
    // Blocker is a local object, so the test must not return while the completion still uses it.
    while (!blocker.finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

namespace {

class LimitedChannel : public ChannelFixture
{
protected:
    // Both limits are set to 100000 bytes, enough for ordinary requests but below the 200000-byte
    // value read and the 150000-byte value written in the test.
    void configure(OpcUa_ProxyStubConfiguration& cfg) override
    {
        cfg.iTcpTransport_MaxMessageLength = 100000;
        cfg.iSerializer_MaxMessageSize = 100000;
    }
};

// Over-long messages fail only their own request; the channel stays open.
TEST_F(LimitedChannel, MessagesAboveTheLimitsFailTheirRequestOnly)
{
    const std::string url = qvtest::peerUrl("QV_PEER_BIGVALUES_URL_FILE");
    ASSERT_EQ(connect(url), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(url));
    OpcUa_NodeId big = stringId("Demo.Big");
    OpcUa_DataValue value;
    OpcUa_StatusCode serviceResult = OpcUa_Good;
    // The server keeps to the message size our HEL announced and answers with a fault.
    EXPECT_EQ(readValue(big, &value, 10000, &serviceResult), OpcUa_Good);
    EXPECT_TRUE(OpcUa_IsBad(serviceResult));
    EXPECT_EQ(value.Value.Datatype, 0);

    // A request above the limit is refused before anything is sent.
    OpcUa_RequestHeader h = header();
    OpcUa_WriteValue w;
    OpcUa_WriteValue_Initialize(&w);
    w.NodeId = big;
    w.AttributeId = 13;
    w.Value.Value.Datatype = OpcUa_Types_ByteString;
    // The variant borrows the vector's memory, so w is not cleared afterwards; clearing it would
    // try to free memory that the vector owns.
    std::vector<OpcUa_Byte> bytes(150000, 1);
    w.Value.Value.Value.ByteString.Length = OpcUa_Int32(bytes.size());
    w.Value.Value.Value.ByteString.Data = bytes.data();
    OpcUa_ResponseHeader rh;
    // Starts at 5 instead of 0 so that the check for 0 below proves that the failed call resets
    // its outputs.
    OpcUa_Int32 n = 5, nd = 5;
    OpcUa_StatusCode* results = nullptr;
    OpcUa_DiagnosticInfo* diags = nullptr;
    EXPECT_EQ(OpcUa_ClientApi_Write(channel, &h, 1, &w, &rh, &n, &results, &nd, &diags), OpcUa_BadRequestTooLarge);
    // The refusal arises on the client's side, yet the response header is filled too, so a caller
    // that looks only at the header also sees the error.
    EXPECT_EQ(rh.ServiceResult, OpcUa_BadRequestTooLarge);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(results, nullptr);
    OpcUa_ResponseHeader_Clear(&rh);

    // An ordinary read shows that neither the server's fault nor the local refusal has closed the
    // channel or left it unusable.
    EXPECT_EQ(readValue(numeric(OpcUaId_Server_ServerStatus_CurrentTime), &value), OpcUa_Good);
    EXPECT_EQ(value.StatusCode, OpcUa_Good);
    OpcUa_DataValue_Clear(&value);
    EXPECT_EQ(events.count(OpcUa_Channel_Event_Disconnected), 0);
    OpcUa_NodeId_Clear(&big);
}

} // namespace

namespace {

// The session hands over the server's namespace table while requests are under way.
TEST_F(ServerChannel, NamespaceTableChangesWhileRequestsRun)
{
    ASSERT_EQ(connect(defaultUrl()), OpcUa_Good);
    ASSERT_NO_FATAL_FAILURE(openSession(defaultUrl()));
    std::atomic<bool> stop{false};
    // Keeps reading through the open session while the main thread swaps the table, so that
    // decoding and replacing the table overlap.
    std::thread reader([&] {
        while (!stop) {
            OpcUa_DataValue value;
            EXPECT_EQ(readValue(numeric(OpcUaId_Server_NamespaceArray), &value), OpcUa_Good);
            EXPECT_EQ(value.Value.ArrayType, 1);
            OpcUa_DataValue_Clear(&value);
        }
    });
    // Writable arrays, because the list type below holds pointers to non-const char, which string
    // literals do not convert to.
    char standard[] = "http://opcfoundation.org/UA/";
    char own[] = "urn:quenvale:test";
    // The list carries no count; the null pointer at the end marks where it stops.
    char* uris[] = {standard, own, nullptr};
    // Even rounds pass no table and odd rounds pass the two URIs, so the reader meets both states
    // and the changes between them. The last round, 49, leaves the URIs set. The pauses stretch
    // the 50 rounds to at least 100 ms.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(OpcUa_Channel_SetNamespaceUris(channel, i % 2 ? uris : nullptr, OpcUa_True), OpcUa_Good);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Has to come before the join, since the reader leaves its loop only when it sees this flag.
    stop = true;
    reader.join();
}

} // namespace
