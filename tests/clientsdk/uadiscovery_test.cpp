// Discovery against the node-opcua test server: GetEndpoints returns the list the
// server wrote out at start, FindServers its own description.

#include <clientsdk/uadiscovery.h>

#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace UaClientSdk;

namespace {

class DiscoveryServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
};

std::string text(const OpcUa_String& s)
{
    const char* raw = OpcUa_String_GetRawString(&s);
    return raw ? raw : "";
}

TEST_F(DiscoveryServerTest, GetEndpointsEqualsTheServersList)
{
    const std::string url = qvtest::peerUrl("QV_PEER_DISCOVERY_URL_FILE");
    std::set<std::string> expected;
    std::ifstream in(QV_DISCOVERY_ENDPOINTS_FILE);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            expected.insert(line);
    ASSERT_FALSE(expected.empty());

    UaDiscovery discovery;
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.getEndpoints(url.c_str(), endpoints).statusCode(), OpcUa_Good);
    std::set<std::string> got;
    for (OpcUa_UInt32 i = 0; i < endpoints.length(); ++i) {
        std::ostringstream line;
        line << endpoints[i].SecurityMode << ' ' << text(endpoints[i].SecurityPolicyUri) << ' '
             << text(endpoints[i].EndpointUrl);
        got.insert(line.str());
    }
    EXPECT_EQ(got, expected);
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
    EXPECT_FALSE(settings.returnedTimestamp.isNull());

    // The same server's endpoints name the same application.
    UaEndpointDescriptions endpoints;
    ASSERT_EQ(discovery.getEndpoints(url.c_str(), endpoints).statusCode(), OpcUa_Good);
    ASSERT_GE(endpoints.length(), 1u);
    EXPECT_EQ(text(endpoints[0].Server.ApplicationUri), text(servers[0].ApplicationUri));
}

TEST_F(DiscoveryServerTest, CapitalSchemeIsRefusedBeforeAnyConnection)
{
    std::string url = qvtest::peerUrl("QV_PEER_DISCOVERY_URL_FILE");
    url.replace(0, 7, "OPC.TCP");
    UaDiscovery discovery;
    UaApplicationDescriptions servers;
    EXPECT_EQ(discovery.findServers(url.c_str(), servers).statusCode(), OpcUa_BadInvalidArgument);
}

} // namespace
