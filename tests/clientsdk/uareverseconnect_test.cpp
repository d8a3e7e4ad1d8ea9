// Reverse connect and reverse discovery against the node-opcua test server through
// the Node forwarder: routing by endpoint URL to waiting receivers and sessions, one
// connection each, letter case, the listener's cycle on the clock seam, the last
// handle taking its listening socket along, and reverse discovery reporting once,
// replacing silently and serving FindServers over the connection.

#include <clientsdk/uaclock.h>
#include <clientsdk/uadiscovery.h>
#include <clientsdk/uareverseconnect.h>
#include <clientsdk/uasession.h>

#include "netclock_p.h"
#include "uareverseconnect_p.h"

#include <qvtest/peer.h>
#include <qvtest/reverseforwarder.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace UaClientSdk;

namespace {

typedef std::chrono::milliseconds Ms;

// Takes the connection it is given, opens it under None and records its events.
class Receiver : public UaReverseEndpointCallback
{
public:
    ~Receiver() override
    {
        if (m_channel != nullptr) {
            OpcUa_Channel_Disconnect(m_channel);
            OpcUa_Channel_Delete(&m_channel);
        }
    }
    OpcUa_StatusCode receivedReverseConnect(OpcUa_Channel channel, const UaString& serverUri,
                                            const UaString& endpointUrl) override
    {
        OpcUa_Channel_ChangeCallbackInformation(channel, &Receiver::event, this);
        OpcUa_String policy;
        OpcUa_String_Initialize(&policy);
        OpcUa_String_AttachCopy(&policy, OpcUa_SecurityPolicy_None);
        OpcUa_Channel_SetEndpointSecurityParameters(channel, nullptr, nullptr, nullptr, nullptr, &policy, 600000,
                                                    OpcUa_MessageSecurityMode_None);
        OpcUa_String_Clear(&policy);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_channel = channel;
        m_serverUri = serverUri.toUtf8();
        m_endpointUrl = endpointUrl.toUtf8();
        ++m_received;
        return OpcUa_Good;
    }
    static OpcUa_StatusCode event(OpcUa_Channel, OpcUa_Void* data, OpcUa_Channel_Event e, OpcUa_StatusCode status,
                                  const OpcUa_Channel_EventArgument*)
    {
        auto* self = static_cast<Receiver*>(data);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (e == OpcUa_Channel_Event_Connected) {
            self->m_connected = true;
            self->m_connectStatus = status;
        }
        self->m_changed.notify_all();
        return OpcUa_Good;
    }
    bool waitConnected(Ms timeout = Ms(20000))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] { return m_connected; }) && m_connectStatus == OpcUa_Good;
    }
    int received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    OpcUa_Channel m_channel = nullptr;
    std::string m_serverUri;
    std::string m_endpointUrl;
    int m_received = 0;
    bool m_connected = false;
    OpcUa_StatusCode m_connectStatus = OpcUa_Bad;
};

class Reports : public UaReverseDiscoveryCallback
{
public:
    void serverFound(const UaString& serverUri, const UaString& endpointUrl) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_found.push_back(std::string(serverUri.toUtf8()) + " " + endpointUrl.toUtf8());
        m_changed.notify_all();
    }
    bool waitFor(size_t count, Ms timeout = Ms(20000))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_found.size() >= count; });
    }
    std::vector<std::string> found()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_found;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_found;
};

class ReverseConnectTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        m_server = qvtest::peerUrl("QV_PEER_REVERSE_URL_FILE");
        m_clientUrl = "opc.tcp://127.0.0.1:" + std::to_string(qvtest::freeLoopbackPort());
    }
    std::unique_ptr<qvtest::ReverseForwarder> forward(const std::string& endpointUrl, int connections = 1)
    {
        return std::unique_ptr<qvtest::ReverseForwarder>(new qvtest::ReverseForwarder(
            QV_NODE_EXECUTABLE, QV_FORWARDER_SCRIPT, m_clientUrl, m_server, endpointUrl, connections));
    }

    std::string m_server;
    std::string m_clientUrl;
};

TEST_F(ReverseConnectTest, AWaitingReceiverGetsTheConnectionAndItOpens)
{
    Receiver receiver;
    UaReverseConnect reverse(m_clientUrl.c_str());
    reverse.connectSession(m_server.c_str(), &receiver);
    auto forwarder = forward(m_server);
    ASSERT_TRUE(receiver.waitConnected());
    EXPECT_EQ(receiver.m_endpointUrl, m_server);
    EXPECT_EQ(receiver.m_serverUri, "urn:quenvale:test:server");
}

TEST_F(ReverseConnectTest, TwoReceiversOnOneUrlGetOneConnectionEach)
{
    Receiver first;
    Receiver second;
    UaReverseConnect reverse(m_clientUrl.c_str());
    UaReverseConnect shared(reverse);
    reverse.connectSession(m_server.c_str(), &first);
    shared.connectSession(m_server.c_str(), &second);
    auto forwarder = forward(m_server, 2);
    ASSERT_TRUE(first.waitConnected());
    ASSERT_TRUE(second.waitConnected());
    EXPECT_EQ(first.received(), 1);
    EXPECT_EQ(second.received(), 1);
    EXPECT_NE(first.m_channel, second.m_channel);
}

TEST_F(ReverseConnectTest, EndpointUrlInOtherLetterCaseReachesItsReceiver)
{
    Receiver receiver;
    UaReverseConnect reverse(m_clientUrl.c_str());
    reverse.connectSession("opc.tcp://Plant-Server.Example:4840/UA", &receiver);
    auto forwarder = forward("opc.tcp://plant-server.example:4840/ua");
    ASSERT_TRUE(receiver.waitConnected());
    EXPECT_EQ(receiver.m_endpointUrl, "opc.tcp://plant-server.example:4840/ua");
}

// ---- sessions as receivers ---------------------------------------------------------

class StatusLog : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
        m_changed.notify_all();
    }
    bool waitConnected(Ms timeout = Ms(30000))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [this] {
            return !m_statuses.empty() && m_statuses.back() == UaClient::Connected;
        });
    }
    std::vector<UaClient::ServerStatus> statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<UaClient::ServerStatus> m_statuses;
};

// A session that waits for the server on the client URL.
struct ReverseSession
{
    ReverseSession(const std::string& clientUrl, const std::string& endpointUrl)
    {
        info.isReverseConnect = true;
        info.clientEndpointUrl = clientUrl.c_str();
        info.ApplicationUri = "urn:quenvale:test:client";
        status = session.beginConnect(endpointUrl.c_str(), info, security, &log);
    }
    ~ReverseSession()
    {
        ServiceSettings settings;
        if (session.isConnected())
            session.disconnect(settings, OpcUa_True);
    }
    // The session works: a read of the server's state over the reverse channel.
    bool reads()
    {
        ServiceSettings settings;
        UaReadValueIds nodes;
        nodes.create(1);
        nodes[0].NodeId.Identifier.Numeric = 2259;
        nodes[0].AttributeId = 13; // Value
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        const UaStatus result =
            session.read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics);
        return result.isGood() && values.length() == 1 && OpcUa_IsGood(values[0].StatusCode);
    }

    SessionConnectInfo info;
    SessionSecurityInfo security;
    StatusLog log;
    UaSession session;
    UaStatus status;
};

TEST_F(ReverseConnectTest, ReverseBeginConnectReachesConnected)
{
    ReverseSession reverse(m_clientUrl, m_server);
    ASSERT_EQ(reverse.status.statusCode(), OpcUa_Good);
    auto forwarder = forward(m_server);
    ASSERT_TRUE(reverse.log.waitConnected());
    EXPECT_EQ(reverse.log.statuses(), std::vector<UaClient::ServerStatus>{UaClient::Connected});
    EXPECT_TRUE(reverse.reads());
    ServiceSettings settings;
    EXPECT_EQ(reverse.session.disconnect(settings, OpcUa_True).statusCode(), OpcUa_Good);
}

TEST_F(ReverseConnectTest, TwoSessionsOnOneUrlGetOneConnectionEach)
{
    ReverseSession first(m_clientUrl, m_server);
    ReverseSession second(m_clientUrl, m_server);
    auto forwarder = forward(m_server, 2);
    ASSERT_TRUE(first.log.waitConnected());
    ASSERT_TRUE(second.log.waitConnected());
    EXPECT_TRUE(first.reads());
    EXPECT_TRUE(second.reads());
    EXPECT_NE(first.session.sessionId(), second.session.sessionId());
}

TEST_F(ReverseConnectTest, SessionEndpointUrlInOtherLetterCaseStillGetsItsConnection)
{
    ReverseSession reverse(m_clientUrl, "opc.tcp://Plant-Server.Example:4840/UA");
    auto forwarder = forward("opc.tcp://plant-server.example:4840/ua");
    ASSERT_TRUE(reverse.log.waitConnected());
    EXPECT_TRUE(reverse.reads());
}

// ---- the listener's cycle on a hand-driven clock -----------------------------------

class CountingClock : public UaClock
{
public:
    UaDateTime now() override { return UaDateTime::now(); }
    void sleep(OpcUa_UInt32) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_sleeps;
            m_changed.notify_all();
        }
        std::this_thread::sleep_for(Ms(1));
    }
    void waitSleeps(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, Ms(10000), [&] { return m_sleeps >= count; });
    }
    int sleeps()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sleeps;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sleeps = 0;
};

TEST_F(ReverseConnectTest, AnAcceptIsArmedWithinOneCycleAndDroppedOnDisconnect)
{
    CountingClock clock;
    UaClock::setCurrent(&clock);
    auto* endpoint = new UaReverseEndpoint;
    endpoint->m_url = m_clientUrl.c_str();
    endpoint->start();
    clock.waitSleeps(3);
    EXPECT_EQ(endpoint->pendingCount(), 0u); // nobody waits: nothing armed
    Receiver receiver;
    endpoint->registerSession(m_server.c_str(), &receiver);
    const int from = clock.sleeps();
    // The pass under way may have decided before the registration: the next one arms.
    clock.waitSleeps(from + 2);
    EXPECT_EQ(endpoint->pendingCount(), 1u);
    clock.waitSleeps(from + 5);
    EXPECT_EQ(endpoint->pendingCount(), 1u); // one accept at a time
    // With nobody waiting any more the armed channel is dropped and none follows.
    endpoint->unregisterSession(m_server.c_str(), &receiver);
    endpoint->disconnect();
    clock.waitSleeps(clock.sleeps() + 3);
    EXPECT_EQ(endpoint->pendingCount(), 0u);
    endpoint->release();
    UaClock::setCurrent(nullptr);
}

// Whether a socket listens on the loopback port, from the kernel's table: looking
// must not connect, or the armed accept would take the connection.
bool listening(const std::string& url)
{
    const int port = std::stoi(url.substr(url.rfind(':') + 1));
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the column heads
        while (std::getline(in, line)) {
            char local[64];
            unsigned localPort = 0;
            unsigned state = 0;
            if (std::sscanf(line.c_str(), " %*d: %63[0-9A-Fa-f]:%x %*[0-9A-Fa-f]:%*x %x", local, &localPort,
                            &state) == 3 &&
                static_cast<int>(localPort) == port && state == 0x0A) // LISTEN
                return true;
        }
    }
    return false;
}

bool waitListening(const std::string& url, bool wanted, Ms timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (listening(url) != wanted) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(Ms(10));
    }
    return true;
}

TEST_F(ReverseConnectTest, DestroyingTheLastHandleDropsTheArmedAccept)
{
    Receiver receiver;
    std::unique_ptr<UaReverseConnect> reverse(new UaReverseConnect(m_clientUrl.c_str()));
    std::unique_ptr<UaReverseConnect> copy(new UaReverseConnect(*reverse));
    reverse->connectSession(m_server.c_str(), &receiver);
    ASSERT_TRUE(waitListening(m_clientUrl, true, Ms(5000)));
    // The accept armed above waits 10 s; the socket outlives its last armed channel
    // by 5 s of the layer's time, shortened here to 50 ms. So only a dropped accept
    // lets the socket close within the second waited below.
    struct Scale
    {
        Scale() { uastack::net::setTimeScalePerMille(10); }
        ~Scale() { uastack::net::setTimeScalePerMille(1000); }
    } scale;
    reverse.reset();
    std::this_thread::sleep_for(Ms(300));
    EXPECT_TRUE(listening(m_clientUrl)) << "another handle still holds the endpoint";
    copy.reset(); // the last one, with the receiver still waiting
    EXPECT_TRUE(waitListening(m_clientUrl, false, Ms(1000)));
    EXPECT_EQ(receiver.received(), 0);
}

// ---- reverse discovery ------------------------------------------------------------

TEST_F(ReverseConnectTest, ReverseDiscoveryReportsOnceAndServesFindServers)
{
    // An endpoint URL nobody can reach: FindServers works only over the connection.
    const std::string endpoint = "opc.tcp://unreachable.invalid:4840";
    Reports reports;
    UaDiscovery discovery;
    ASSERT_EQ(discovery.startReverseDiscovery(m_clientUrl.c_str(), &reports).statusCode(), OpcUa_Good);
    EXPECT_EQ(discovery.startReverseDiscovery(m_clientUrl.c_str(), &reports).statusCode(), OpcUa_BadInvalidState);
    EXPECT_STREQ(discovery.reverseDiscoveryUrl().toUtf8(), m_clientUrl.c_str());
    auto first = forward(endpoint);
    ASSERT_TRUE(reports.waitFor(1));
    // The server logs each channel opened: the second connection is in use once its
    // channel is there (a loaded machine may take seconds).
    auto channelsOpened = [] {
        std::ifstream in(QV_REVERSE_REQUEST_LOG);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line == "Channel" ? 1 : 0;
        return n;
    };
    const int channelsBefore = channelsOpened();
    auto second = forward(endpoint);
    for (int i = 0; i < 500 && channelsOpened() == channelsBefore; ++i)
        std::this_thread::sleep_for(Ms(20));
    ASSERT_GT(channelsOpened(), channelsBefore);
    // The second connection replaces the first without a report.
    EXPECT_FALSE(reports.waitFor(2, Ms(1500)));
    EXPECT_EQ(reports.found(), std::vector<std::string>{"urn:quenvale:test:server " + endpoint});
    // With the first forwarder gone the calls below work only over the second connection.
    first.reset();

    // Marks this run's requests in the server's log.
    const std::string mark =
        "reverse-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    ServiceSettings settings;
    settings.auditEntryId = mark.c_str();
    ClientSecurityInfo security;
    UaApplicationDescriptions servers;
    ASSERT_EQ(discovery.findServers(settings, endpoint.c_str(), security, servers).statusCode(), OpcUa_Good);
    EXPECT_GE(servers.length(), 1u);
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.getEndpoints(settings, endpoint.c_str(), security, endpoints).statusCode(), OpcUa_Good);
    EXPECT_GE(endpoints.length(), 1u);
    // Both went over the connection with an empty EndpointUrl (the log's third field;
    // on the wire the empty string is the null one).
    std::vector<std::string> ours;
    std::ifstream log(QV_REVERSE_REQUEST_LOG);
    for (std::string line; std::getline(log, line);) {
        if (line.size() <= mark.size() || line.compare(line.size() - mark.size(), mark.size(), mark) != 0)
            continue;
        const std::string fields = line.substr(0, line.size() - mark.size() - 1);
        const std::string url = fields.substr(fields.rfind(' ') + 1);
        ours.push_back(fields.substr(0, fields.rfind(' ')) + (url == "null" || url == "\"\"" ? " empty" : " " + url));
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"FindServersRequest 1 empty", "GetEndpointsRequest 1 empty"}));

    ASSERT_EQ(discovery.stopReverseDiscovery().statusCode(), OpcUa_Good);
    EXPECT_EQ(discovery.stopReverseDiscovery().statusCode(), OpcUa_BadInvalidState);
    EXPECT_STREQ(discovery.reverseDiscoveryUrl().toUtf8(), "");
}

} // namespace
