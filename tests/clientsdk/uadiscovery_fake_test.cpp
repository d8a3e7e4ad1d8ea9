// Discovery on the scripted fake stack: the temporary channel (policy None,
// lifetime, profile by scheme, certificate check answered BadContinue), request
// headers, result hand-over, FindServersOnNetwork and the directory query.

#include <clientsdk/uadiscovery.h>
#include <clientsdk/uasession.h>
#include <clientsdk/uasynchronouscall.h>

#include "fakesession.h"
#include "uasession_p.h"

#include <uafake/uafake.h>

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uavariant.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

// Runs UaDiscovery against a scripted stack, so each test decides what the server answers and then
// reads back which connects and requests were made. Answers are registered first, the discovery
// call runs, and the recorded connects, requests and output values are compared afterwards. The
// scripts and records live in uafake and are shared by the whole process, which is why the fixture
// resets them before each test and checks for leftover channels after it. The directory tests add
// a session opened on the same fake and steer it through its namespace table and status. The two
// time stamps differ in both halves, so a response time handed out as a reset time shows up.
const OpcUa_DateTime kResponseTime = {0x11112222u, 0x01D9AAAAu};
const OpcUa_DateTime kResetTime = {0x33334444u, 0x01D8BBBBu};

// Standing answer with a single server. The array comes from OpcUa_Memory_Alloc because the stack
// frees the members of an encodeable type with its own allocator; memory from new would not match
// it.
uafake::Answer findServersAnswer(const uafake::Request&)
{
    auto* response = uafake::create<OpcUa_FindServersResponse>(&OpcUa_FindServersResponse_EncodeableType);
    response->ResponseHeader.Timestamp = kResponseTime;
    response->NoOfServers = 1;
    response->Servers = static_cast<OpcUa_ApplicationDescription*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ApplicationDescription)));
    OpcUa_ApplicationDescription_Initialize(response->Servers);
    OpcUa_String_AttachCopy(&response->Servers->ApplicationUri, "urn:fake:server");
    return uafake::Answer::response(&OpcUa_FindServersResponse_EncodeableType, response);
}

// Two records with ids 7 and 8 and different names, so a test can tell that the order and the
// second element survive the hand-over. The header time and the counter reset time are set to
// different values, as both are times and easily confused.
uafake::Answer serversOnNetworkAnswer(const uafake::Request&)
{
    auto* response =
        uafake::create<OpcUa_FindServersOnNetworkResponse>(&OpcUa_FindServersOnNetworkResponse_EncodeableType);
    response->ResponseHeader.Timestamp = kResponseTime;
    response->LastCounterResetTime = kResetTime;
    response->NoOfServers = 2;
    response->Servers = static_cast<OpcUa_ServerOnNetwork*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_ServerOnNetwork)));
    for (int i = 0; i < 2; ++i) {
        OpcUa_ServerOnNetwork_Initialize(&response->Servers[i]);
        response->Servers[i].RecordId = static_cast<OpcUa_UInt32>(7 + i);
        OpcUa_String_AttachCopy(&response->Servers[i].ServerName, i == 0 ? "first" : "second");
    }
    return uafake::Answer::response(&OpcUa_FindServersOnNetworkResponse_EncodeableType, response);
}

class DiscoveryTest : public ::testing::Test
{
protected:
    // Runs once for each suite. The derived fixtures are suites of their own, so they repeat the
    // pair of init and cleanup.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override { uafake::reset(); }
    // Holds for failed calls too: whichever way a discovery call ends, the channel it opened must
    // be gone by now.
    void TearDown() override { EXPECT_EQ(uafake::liveChannels(), 0u); }
};

TEST_F(DiscoveryTest, FindServersOpensANoneChannelAndHandsTheResultOver)
{
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType, findServersAnswer);
    // A server certificate failing its check does not stop discovery.
    uafake::ConnectScript script;
    // Makes the fake run the certificate check during connect and report an untrusted certificate.
    // What the client answers to that check is recorded and read back through verifyAnswers.
    script.verifyCertificate = true;
    script.verifyStatus = OpcUa_BadCertificateUntrusted;
    uafake::scriptConnect(script);

    UaDiscovery discovery;
    ServiceSettings settings;
    ClientSecurityInfo security;
    // A strict policy and mode are asked for on purpose. The connect recorded below must still
    // show None for both, which proves that these caller settings do not shape the discovery
    // channel.
    security.sSecurityPolicy = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    security.messageSecurityMode = OpcUa_MessageSecurityMode_SignAndEncrypt;
    UaApplicationDescriptions servers;
    ASSERT_EQ(discovery.findServers(settings, "opc.tcp://fake:4840", security, servers).statusCode(), OpcUa_Good);
    ASSERT_EQ(servers.length(), 1u);
    EXPECT_STREQ(UaString(&servers[0].ApplicationUri).toUtf8(), "urn:fake:server");
    // The time comes from the response header, not from the local clock, so it equals the scripted
    // value exactly.
    EXPECT_EQ(settings.returnedTimestamp, UaDateTime(kResponseTime));
    // Comparing with a one-element vector also proves that the check ran exactly once.
    EXPECT_EQ(uafake::verifyAnswers(), std::vector<OpcUa_StatusCode>{OpcUa_BadContinue});

    const auto calls = uafake::connectCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].url, "opc.tcp://fake:4840");
    EXPECT_EQ(calls[0].transportProfile, OpcUa_TransportProfile_UaTcp);
    EXPECT_EQ(calls[0].securityPolicy, OpcUa_SecurityPolicy_None);
    EXPECT_EQ(calls[0].mode, OpcUa_MessageSecurityMode_None);
    // Milliseconds, that is five minutes.
    EXPECT_EQ(calls[0].requestedLifetime, 300000u);

    const auto sent = uafake::requests(&OpcUa_FindServersRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    // The URL has to appear in the request body as well as in the connect, since a server may use
    // it to choose what it returns.
    EXPECT_STREQ(OpcUa_String_GetRawString(&sent[0]->as<OpcUa_FindServersRequest>().EndpointUrl),
                 "opc.tcp://fake:4840");
    // The settings object was passed with its defaults, so the 10000 ms hint below is what a
    // caller gets without setting a timeout.
    EXPECT_EQ(sent[0]->header().RequestHandle, 1u);
    EXPECT_EQ(sent[0]->header().TimeoutHint, 10000u);
}

TEST_F(DiscoveryTest, EveryCallStartsAtRequestHandleOne)
{
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType, findServersAnswer);
    // A freshly created response has a good service result and no endpoints. That is enough here,
    // because only the request side is examined.
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, [](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, response);
    });
    UaDiscovery discovery;
    UaApplicationDescriptions servers;
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.findServers("opc.tcp://fake", servers).statusCode(), OpcUa_Good);
    ASSERT_EQ(discovery.getEndpoints("opc.tcp://fake", endpoints).statusCode(), OpcUa_Good);
    ASSERT_EQ(discovery.getEndpoints("https://fake", endpoints).statusCode(), OpcUa_Good);
    // Without a type argument the requests of all types are returned, in this case one FindServers
    // and two GetEndpoints.
    const auto sent = uafake::requests();
    ASSERT_EQ(sent.size(), 3u);
    // A handle counter that lived on in the UaDiscovery object would give 1, 2, 3 here. Reusing
    // one object for the three calls is what makes the difference visible.
    for (const uafake::RequestPtr& r : sent)
        EXPECT_EQ(r->header().RequestHandle, 1u);
    // Index 2 is the third call, the one with the https URL. It relies on each call making one
    // connect of its own.
    EXPECT_EQ(uafake::connectCalls()[2].transportProfile, OpcUa_TransportProfile_HttpsBinary);
}

// Lives at namespace scope so that the observer below can reach it without a capture.
std::vector<std::string> heardDiscoveryCalls;

// The observer of synchronous calls hears each discovery call as it starts.
TEST_F(DiscoveryTest, TheObserverOfSynchronousCallsHearsEachCall)
{
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType, findServersAnswer);
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, [](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, response);
    });
    // The vector outlives a single test run, so entries from a repeated run would otherwise be
    // counted again.
    heardDiscoveryCalls.clear();
    setSynchronousCallObserver([](const char* object, const char* method) {
        heardDiscoveryCalls.push_back(std::string(object) + "::" + method);
    });
    UaDiscovery discovery;
    UaApplicationDescriptions servers;
    UaEndpointDescriptions endpoints;
    EXPECT_EQ(discovery.findServers("opc.tcp://fake", servers).statusCode(), OpcUa_Good);
    EXPECT_EQ(discovery.getEndpoints("opc.tcp://fake", endpoints).statusCode(), OpcUa_Good);
    // The observer is global and would go on recording calls of later tests. The checks before
    // this line are EXPECT and not ASSERT, so a failing call cannot skip the removal.
    setSynchronousCallObserver(nullptr);
    EXPECT_EQ(heardDiscoveryCalls, std::vector<std::string>({"UaDiscovery::findServers", "UaDiscovery::getEndpoints"}));
}

// One refused URL. The name becomes part of the test's name, where gtest accepts only letters,
// digits and underscores; the URL itself would not do.
struct BadUrlRow
{
    const char* name;
    const char* url;
};

class DiscoveryBadUrlTest : public DiscoveryTest, public ::testing::WithParamInterface<BadUrlRow>
{
};

TEST_P(DiscoveryBadUrlTest, IsRefusedWithoutAConnect)
{
    UaDiscovery discovery;
    ServiceSettings settings;
    // A recognisable value set beforehand, since a null time could not show whether the call had
    // left it alone or cleared it.
    settings.returnedTimestamp = UaDateTime(kResetTime);
    ClientSecurityInfo security;
    UaEndpointDescriptions endpoints;
    EXPECT_EQ(discovery.getEndpoints(settings, GetParam().url, security, endpoints).statusCode(),
              OpcUa_BadInvalidArgument);
    EXPECT_TRUE(uafake::connectCalls().empty());
    EXPECT_TRUE(uafake::requests().empty());
    // Opening failed: the time stamp keeps its value.
    EXPECT_EQ(settings.returnedTimestamp, UaDateTime(kResetTime));
}

INSTANTIATE_TEST_SUITE_P(Urls, DiscoveryBadUrlTest,
                         ::testing::Values(BadUrlRow{"CapitalScheme", "OPC.TCP://fake:4840"},
                                           BadUrlRow{"Empty", ""}, BadUrlRow{"OtherScheme", "ftp://fake"}),
                         [](const ::testing::TestParamInfo<BadUrlRow>& info) { return info.param.name; });

TEST_F(DiscoveryTest, BadServiceResultLeavesOutputsEmptyAndTheTimeNull)
{
    // The connect succeeds and only the service fails. This is the counterpart to a refused URL:
    // once the exchange has begun, the outputs are reset and not kept.
    uafake::push(&OpcUa_GetEndpointsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManyOperations));
    UaDiscovery discovery;
    ServiceSettings settings;
    settings.returnedTimestamp = UaDateTime(kResetTime);
    ClientSecurityInfo security;
    UaEndpointDescriptions endpoints;
    // Two elements to begin with, so that the length of 0 below shows the call emptied the array.
    endpoints.create(2);
    EXPECT_EQ(discovery.getEndpoints(settings, "opc.tcp://fake", security, endpoints).statusCode(),
              OpcUa_BadTooManyOperations);
    EXPECT_EQ(endpoints.length(), 0u);
    EXPECT_TRUE(settings.returnedTimestamp.isNull());
}

TEST_F(DiscoveryTest, FailedConnectIsReturned)
{
    // Fails the connect itself. The status must reach the caller unchanged, and no request may be
    // tried on a channel that never opened.
    uafake::pushConnectResult(OpcUa_BadCommunicationError);
    UaDiscovery discovery;
    UaApplicationDescriptions servers;
    EXPECT_EQ(discovery.findServers("opc.tcp://fake", servers).statusCode(), OpcUa_BadCommunicationError);
    EXPECT_TRUE(uafake::requests().empty());
}

TEST_F(DiscoveryTest, FindServersOnNetworkFillsServersAndTheResetTime)
{
    uafake::respond(&OpcUa_FindServersOnNetworkRequest_EncodeableType, serversOnNetworkAnswer);
    UaDiscovery discovery;
    ServiceSettings settings;
    ClientSecurityInfo security;
    UaStringArray filter;
    filter.create(1);
    OpcUa_String_AttachCopy(&filter[0], "DA");
    UaDateTime reset;
    UaServerOnNetworks servers;
    // The 5 is the first record id wanted and the 10 the largest number of records; both are
    // checked in the recorded request below.
    ASSERT_EQ(discovery.findServersOnNetwork(settings, "opc.tcp://lds", security, 5, filter, 10, reset, servers)
                  .statusCode(),
              OpcUa_Good);
    ASSERT_EQ(servers.length(), 2u);
    // The answer numbers its records 7 + i, so the second one carries 8.
    EXPECT_EQ(servers[1].RecordId, 8u);
    EXPECT_EQ(reset, UaDateTime(kResetTime));
    const auto sent = uafake::requests(&OpcUa_FindServersOnNetworkRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent[0]->as<OpcUa_FindServersOnNetworkRequest>();
    EXPECT_EQ(request.StartingRecordId, 5u);
    EXPECT_EQ(request.MaxRecordsToReturn, 10u);
    ASSERT_EQ(request.NoOfServerCapabilityFilter, 1);

    // A failure leaves the reset time alone.
    uafake::push(&OpcUa_FindServersOnNetworkRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadServiceUnsupported));
    // Starts from the response time, which differs from the reset time the standing answer would
    // deliver. The pushed fault is taken before that standing answer, so the call fails and the
    // value stays.
    UaDateTime kept(kResponseTime);
    EXPECT_EQ(discovery.findServersOnNetwork(settings, "opc.tcp://lds", security, 0, kept, servers).statusCode(),
              OpcUa_BadServiceUnsupported);
    EXPECT_EQ(kept, UaDateTime(kResponseTime));
    // The array still held two records from the first call. On a fault it is emptied, although the
    // reset time is kept.
    EXPECT_EQ(servers.length(), 0u);
}

// ---- directory query over an attached session ----------------------------------

class DirectoryTest : public DiscoveryTest
{
protected:
    void SetUp() override
    {
        // The base goes first, as its reset of the fake would otherwise hit the session that is
        // opened next.
        DiscoveryTest::SetUp();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
    }
    void TearDown() override
    {
        // The session goes before the reference held here is released, and both go before the base
        // counts live channels; a session still attached would keep its channel open and fail that
        // check.
        m_session.reset();
        m_state->release();
        DiscoveryTest::TearDown();
    }
    void setNamespaces(std::initializer_list<const char*> uris)
    {
        // The position in the list is the namespace index: with three URIs, the last one gets
        // index 2. Tests use this to move the directory namespace around.
        m_state->types().namespaceTable.create(static_cast<OpcUa_UInt32>(uris.size()));
        OpcUa_UInt32 i = 0;
        for (const char* uri : uris)
            OpcUa_String_AttachCopy(&m_state->types().namespaceTable[i++], uri);
    }
    // QueryServers answered with `outputs` arguments: the reset time and one record.
    void answerQuery(int outputs)
    {
        // The count is captured by value, because the answer is produced later, when this method
        // has already returned.
        uafake::respond(&OpcUa_CallRequest_EncodeableType, [outputs](const uafake::Request&) {
            auto* response = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
            response->NoOfResults = 1;
            response->Results = static_cast<OpcUa_CallMethodResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_CallMethodResult)));
            OpcUa_CallMethodResult_Initialize(response->Results);
            response->Results->NoOfOutputArguments = outputs;
            // Three slots are allocated and initialised whatever the count is. With 1 only the
            // time is announced, with 2 the records follow, and with 3 the last argument is an
            // empty variant.
            response->Results->OutputArguments =
                static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Variant) * 3));
            for (int i = 0; i < 3; ++i)
                OpcUa_Variant_Initialize(&response->Results->OutputArguments[i]);
            UaVariant reset;
            reset.setDateTime(UaDateTime(kResetTime));
            // Copied into the response, since the local variant ends with this function while the
            // response lives on.
            reset.copyTo(&response->Results->OutputArguments[0]);
            if (outputs >= 2) {
                UaServerOnNetworks servers;
                servers.create(1);
                servers[0].RecordId = 42;
                OpcUa_String_AttachCopy(&servers[0].ServerName, "registered");
                UaVariant v;
                servers.toVariant(*v.toOpcUaVariant());
                v.copyTo(&response->Results->OutputArguments[1]);
            }
            return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, response);
        });
    }

    // The state behind the session. The fixture keeps its own reference, which lets tests change
    // the namespace table and the status directly; it is given up in TearDown.
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
};

TEST_F(DirectoryTest, QueryCallsQueryServersInTheDirectoryNamespace)
{
    // An unrelated namespace sits in between, so the directory gets index 2. A client with a fixed
    // index of 1 would address the wrong nodes.
    setNamespaces({"http://opcfoundation.org/UA/", "urn:other", "http://opcfoundation.org/UA/GDS/"});
    answerQuery(2);
    UaDiscovery discovery;
    ServiceSettings settings;
    UaDateTime reset;
    UaServerOnNetworks servers;
    ASSERT_EQ(discovery.queryDirectory(settings, m_session.get(), 3, reset, servers).statusCode(), OpcUa_Good);
    ASSERT_EQ(servers.length(), 1u);
    EXPECT_EQ(servers[0].RecordId, 42u);
    EXPECT_EQ(reset, UaDateTime(kResetTime));
    const auto sent = uafake::requests(&OpcUa_CallRequest_EncodeableType);
    ASSERT_EQ(sent.size(), 1u);
    const OpcUa_CallMethodRequest& method = sent[0]->as<OpcUa_CallRequest>().MethodsToCall[0];
    // The numeric ids are fixed, while the namespace part follows the position in the table set
    // above.
    EXPECT_EQ(UaNodeId(method.ObjectId), UaNodeId(141, 2));
    EXPECT_EQ(UaNodeId(method.MethodId), UaNodeId(151, 2));
    ASSERT_EQ(method.NoOfInputArguments, 6);
    EXPECT_EQ(method.InputArguments[0].Value.UInt32, 3u);
    // This overload takes no capability filter, yet the last of the six arguments must still be
    // typed as an array and not be left as a scalar.
    EXPECT_EQ(method.InputArguments[5].ArrayType, OpcUa_VariantArrayType_Array);
}

TEST_F(DirectoryTest, WithoutTheDirectoryNamespaceNothingIsCalled)
{
    // Same table without the directory URI. The lookup fails on the client's side, so no Call
    // request may leave.
    setNamespaces({"http://opcfoundation.org/UA/", "urn:other"});
    UaDiscovery discovery;
    ServiceSettings settings;
    UaDateTime reset;
    UaServerOnNetworks servers;
    EXPECT_EQ(discovery.queryDirectory(settings, m_session.get(), 0, reset, servers).statusCode(), OpcUa_BadNotFound);
    EXPECT_TRUE(uafake::requests(&OpcUa_CallRequest_EncodeableType).empty());
}

TEST_F(DirectoryTest, WrongNumberOfOutputsIsStructureMissing)
{
    setNamespaces({"http://opcfoundation.org/UA/", "http://opcfoundation.org/UA/GDS/"});
    // One below and one above the two outputs expected. Each round registers its answer anew for
    // the same request type.
    for (int outputs : {1, 3}) {
        answerQuery(outputs);
        UaDiscovery discovery;
        ServiceSettings settings;
        UaDateTime reset;
        UaServerOnNetworks servers;
        EXPECT_EQ(discovery.queryDirectory(settings, m_session.get(), 0, reset, servers).statusCode(),
                  OpcUa_BadStructureMissing)
            << outputs;
        // With three outputs the first one is a valid time, but it must not be handed out when the
        // count is wrong.
        EXPECT_TRUE(reset.isNull());
    }
}

TEST_F(DirectoryTest, NullOrDisconnectedSessionSendsNothing)
{
    UaDiscovery discovery;
    ServiceSettings settings;
    UaDateTime reset;
    UaServerOnNetworks servers;
    EXPECT_EQ(discovery.queryDirectory(settings, nullptr, 0, reset, servers).statusCode(), OpcUa_BadInvalidArgument);
    // Changes the status in the shared state, which the session object reads; no real disconnect
    // takes place.
    m_state->status().serverStatus = UaClient::Disconnected;
    EXPECT_EQ(discovery.queryDirectory(settings, m_session.get(), 0, reset, servers).statusCode(),
              OpcUa_BadConnectionClosed);
    // Back to connected before TearDown dismantles the session.
    m_state->status().serverStatus = UaClient::Connected;
    EXPECT_TRUE(uafake::requests().empty());
}

} // namespace
