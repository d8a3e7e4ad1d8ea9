// Discovery against the node-opcua test server: GetEndpoints returns the list the
// server wrote out at start, FindServers its own description; the server's request
// log shows the RequestHandles and channels that reached it; the directory query
// returns the records the server scripts.

#include <clientsdk/uadiscovery.h>
#include <clientsdk/uasession.h>

#include <clientsdk/libt.h>
#include <qvtest/peer.h>
#include <qvtest/tracerecorder.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

// Runs UaDiscovery over real connections to a test server and compares the results with what that
// server wrote down itself: a file with its endpoints and a log of received requests. Small
// helpers turn UA structures and the log into plain strings, so whole lists can be compared at
// once. The server is shared by the tests and its log keeps growing, so a test must either compare
// sizes or mark its own requests. The directory tests rely on three scripted records with gaps
// between their ids. The last test needs no server, only a local port where nobody listens.
class DiscoveryServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
};

// A null UA string has no raw pointer, and building a std::string from null is undefined, so it
// becomes empty text.
std::string text(const OpcUa_String& s)
{
    const char* raw = OpcUa_String_GetRawString(&s);
    return raw ? raw : "";
}

// Reads the file afresh on each call, so two calls can be compared to see what arrived in between.
// A file that cannot be opened yields no lines and no error.
std::vector<std::string> requestLog()
{
    std::vector<std::string> lines;
    std::ifstream in(QV_DISCOVERY_REQUEST_LOG);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string peer() { return qvtest::peerUrl("QV_PEER_DISCOVERY_URL_FILE"); }

// The records the server's directory scripts, as "id name url capabilities".
std::vector<std::string> records(const UaServerOnNetworks& servers)
{
    std::vector<std::string> out;
    for (OpcUa_UInt32 i = 0; i < servers.length(); ++i) {
        std::ostringstream line;
        line << servers[i].RecordId << ' ' << text(servers[i].ServerName) << ' ' << text(servers[i].DiscoveryUrl);
        for (OpcUa_Int32 c = 0; c < servers[i].NoOfServerCapabilities; ++c)
            line << ' ' << text(servers[i].ServerCapabilities[c]);
        out.push_back(line.str());
    }
    return out;
}

// The ids 3, 5 and 9 leave gaps, so a start id of 4 tells a selection by id from one by position.
const std::vector<std::string> kAllRecords = {"3 Boiler opc.tcp://boiler:4840 DA",
                                              "5 Press opc.tcp://press:4840 DA HD",
                                              "9 Conveyor opc.tcp://conveyor:48010"};
// The directory's LastCounterResetTime.
const char* const kResetTime = "2024-01-15T08:30:00.000Z";

TEST_F(DiscoveryServerTest, GetEndpointsEqualsTheServersList)
{
    const std::string url = qvtest::peerUrl("QV_PEER_DISCOVERY_URL_FILE");
    // A set, because the order of the endpoints carries no meaning here.
    std::set<std::string> expected;
    std::ifstream in(QV_DISCOVERY_ENDPOINTS_FILE);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            expected.insert(line);
    // A missing or empty file would otherwise let an empty answer pass as correct.
    ASSERT_FALSE(expected.empty());

    UaDiscovery discovery;
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.getEndpoints(url.c_str(), endpoints).statusCode(), OpcUa_Good);
    std::set<std::string> got;
    for (OpcUa_UInt32 i = 0; i < endpoints.length(); ++i) {
        std::ostringstream line;
        // Must match the file's line format: the mode as a number, then the policy URI and the
        // endpoint URL, separated by single spaces.
        line << endpoints[i].SecurityMode << ' ' << text(endpoints[i].SecurityPolicyUri) << ' '
             << text(endpoints[i].EndpointUrl);
        got.insert(line.str());
    }
    EXPECT_EQ(got, expected);
    // The set swallows duplicates, so an endpoint returned twice is only noticed by this count.
    EXPECT_EQ(endpoints.length(), expected.size());
}

TEST_F(DiscoveryServerTest, FindServersReturnsTheServersDescription)
{
    const std::string url = qvtest::peerUrl("QV_PEER_DISCOVERY_URL_FILE");
    UaDiscovery discovery;
    ServiceSettings settings;
    ClientSecurityInfo security;
    UaApplicationDescriptions servers;
    ASSERT_EQ(discovery.findServers(settings, url.c_str(), security, servers).statusCode(), OpcUa_Good);
    ASSERT_GE(servers.length(), 1u);
    EXPECT_EQ(servers[0].ApplicationType, OpcUa_ApplicationType_Server);
    EXPECT_FALSE(text(servers[0].ApplicationUri).empty());
    // A default time is null, so this shows that the server's response time was taken over.
    EXPECT_FALSE(settings.returnedTimestamp.isNull());

    // The same server's endpoints name the same application.
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.getEndpoints(url.c_str(), endpoints).statusCode(), OpcUa_Good);
    ASSERT_GE(endpoints.length(), 1u);
    EXPECT_EQ(text(endpoints[0].Server.ApplicationUri), text(servers[0].ApplicationUri));
}

TEST_F(DiscoveryServerTest, CapitalSchemeIsRefusedBeforeAnyConnection)
{
    std::string url = peer();
    // Replaces the seven characters of "opc.tcp"; host and port stay valid, so the capitals alone
    // can be the reason for the refusal.
    url.replace(0, 7, "OPC.TCP");
    // Taken before the calls, as earlier tests and runs have already left lines in the log.
    const size_t before = requestLog().size();
    UaDiscovery discovery;
    UaApplicationDescriptions servers;
    EXPECT_EQ(discovery.findServers(url.c_str(), servers).statusCode(), OpcUa_BadInvalidArgument);
    UaEndpointDescriptions endpoints;
    EXPECT_EQ(discovery.getEndpoints(url.c_str(), endpoints).statusCode(), OpcUa_BadInvalidArgument);
    EXPECT_EQ(servers.length(), 0u);
    EXPECT_EQ(endpoints.length(), 0u);
    // Neither a channel nor a request reached the server.
    EXPECT_EQ(requestLog().size(), before);
}

TEST_F(DiscoveryServerTest, EveryCallStartsAtRequestHandleOne)
{
    // Marks this run's requests among those of earlier runs against the same server.
    const std::string mark =
        "handles-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    UaDiscovery discovery;
    ServiceSettings settings;
    // The audit id travels in the request header and the server writes it at the end of the log
    // line, which makes these requests recognisable.
    settings.auditEntryId = mark.c_str();
    ClientSecurityInfo security;
    UaApplicationDescriptions servers;
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.findServers(settings, peer().c_str(), security, servers).statusCode(), OpcUa_Good);
    ASSERT_EQ(discovery.getEndpoints(settings, peer().c_str(), security, endpoints).statusCode(), OpcUa_Good);
    ASSERT_EQ(discovery.findServers(settings, peer().c_str(), security, servers).statusCode(), OpcUa_Good);

    std::vector<std::string> ours;
    // Tests whether the line ends with the mark. The size is compared first, because the
    // subtraction is unsigned and would wrap on a shorter line.
    for (const std::string& line : requestLog())
        if (line.size() > mark.size() && line.compare(line.size() - mark.size(), mark.size(), mark) == 0)
            ours.push_back(line);
    // Each names the URL it was sent to.
    const std::string url = " \"" + peer() + "\" ";
    // Equality also fixes the order and the number of requests. The 1 after each type name is the
    // request handle, which starts over with every call although the same object is used.
    EXPECT_EQ(ours, (std::vector<std::string>{"FindServersRequest 1" + url + mark, "GetEndpointsRequest 1" + url + mark,
                                              "FindServersRequest 1" + url + mark}));
}

// ---- directory query -----------------------------------------------------------

TEST_F(DiscoveryServerTest, QueryDirectoryOverItsOwnSessionReturnsTheScriptedRecords)
{
    UaDiscovery discovery;
    ServiceSettings settings;
    UaDateTime reset;
    UaServerOnNetworks servers;
    // Given a URL instead of a session, the call connects, queries and disconnects by itself.
    // Start id 0 selects all records.
    ASSERT_EQ(discovery.queryDirectory(settings, peer().c_str(), 0, reset, servers).statusCode(), OpcUa_Good);
    EXPECT_EQ(records(servers), kAllRecords);
    EXPECT_STREQ(reset.toString().toUtf8(), kResetTime);

    // The filter reaches the server: from record 4 on, at most one.
    SessionConnectInfo connectInfo;
    connectInfo.SessionName = "directory";
    SessionSecurityInfo securityInfo;
    UaDateTime filteredReset;
    // From id 4 on, records 5 and 9 qualify, and the limit of 1 leaves record 5, which is index 1
    // of the list. The reset time does not depend on the filter.
    ASSERT_EQ(discovery
                  .queryDirectory(settings, peer().c_str(), connectInfo, securityInfo, 4, 1, UaString(), UaString(),
                                  UaString(), UaStringArray(), filteredReset, servers)
                  .statusCode(),
              OpcUa_Good);
    EXPECT_EQ(records(servers), std::vector<std::string>{kAllRecords[1]});
    EXPECT_EQ(filteredReset, reset);

    // A server that cannot be reached gives the connect error and leaves the outputs.
    std::string closed = peer();
    closed.replace(closed.rfind(':') + 1, std::string::npos, "1");
    // Limits the wait in case the connect is not refused at once.
    connectInfo.ConnectTimeout = 2000;
    UaDateTime untouched;
    EXPECT_TRUE(discovery
                    .queryDirectory(settings, closed.c_str(), connectInfo, securityInfo, 0, 0, UaString(), UaString(),
                                    UaString(), UaStringArray(), untouched, servers)
                    .isBad());
    EXPECT_TRUE(untouched.isNull());
    // The one record from the filtered query is still there: a failed connect ends the call before
    // the outputs are touched.
    EXPECT_EQ(servers.length(), 1u);
}

TEST_F(DiscoveryServerTest, QueryDirectoryOnAConnectedSession)
{
    UaSession session;
    SessionConnectInfo connectInfo;
    connectInfo.SessionName = "directory";
    SessionSecurityInfo securityInfo;
    ASSERT_EQ(session.connect(peer().c_str(), connectInfo, securityInfo, nullptr).statusCode(), OpcUa_Good);
    UaDiscovery discovery;
    ServiceSettings settings;
    UaDateTime reset;
    UaServerOnNetworks servers;
    // The start id is inclusive, so 5 returns records 5 and 9.
    ASSERT_EQ(discovery.queryDirectory(settings, &session, 5, reset, servers).statusCode(), OpcUa_Good);
    EXPECT_EQ(records(servers), (std::vector<std::string>{kAllRecords[1], kAllRecords[2]}));
    EXPECT_STREQ(reset.toString().toUtf8(), kResetTime);

    ServiceSettings closeSettings;
    ASSERT_EQ(session.disconnect(closeSettings, OpcUa_True).statusCode(), OpcUa_Good);
    // The session object still exists but is no longer connected, and the query must report that
    // instead of connecting again.
    EXPECT_EQ(discovery.queryDirectory(settings, &session, 0, reset, servers).statusCode(), OpcUa_BadConnectionClosed);
}

} // namespace

// Nobody listening where a discovery server is looked for (the Add Server dialog's local
// discovery) is no error for the user: the calls fail with their status, and no line of
// the error level reaches the application through the error trace hook.
TEST_F(DiscoveryServerTest, ARefusedDiscoveryConnectIsNoErrorLine)
{
    int port = 0;
    {
        // Finds a port without a listener: binding to port 0 lets the system choose a free one,
        // getsockname tells which, and closing the socket leaves it unused. The socket never
        // listens or connects, so nothing lingers on the port.
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(probe, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    const std::string url = "opc.tcp://127.0.0.1:" + std::to_string(port);
    UaTrace::setBufferedTrace(OpcUa_False, UaTrace::Warning);
    // In place before the stack trace is switched on and the calls run, so no error line can slip
    // by.
    qvtest::TraceRecorder errors(qvtest::TraceHook::Errors);
    ASSERT_EQ(LibT::setStackTraceActive(true), OpcUa_Good);
    UaDiscovery discovery;
    ServiceSettings settings;
    ClientSecurityInfo security;
    UaApplicationDescriptions servers;
    UaEndpointDescriptions endpoints;
    // Both calls still have to fail; silence in the error trace must not come from a connect that
    // worked.
    EXPECT_TRUE(discovery.findServers(settings, url.c_str(), security, servers).isBad());
    EXPECT_TRUE(discovery.getEndpoints(settings, url.c_str(), security, endpoints).isBad());
    // The setting applies to the whole process and is undone here. The calls above are checked
    // with EXPECT, so a failure does not skip this.
    LibT::setStackTraceActive(false);
    EXPECT_EQ(errors.count(UaTrace::Errors, ""), 0) << errors.count("");
}
