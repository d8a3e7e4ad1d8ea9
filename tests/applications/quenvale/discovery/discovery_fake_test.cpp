// The discovery tree on the scripted fake stack: what FindServersOnNetwork,
// FindServers and GetEndpoints answers become, expansion races, the stored lists
// and the platform seams of network and OPC Classic enumeration.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>
#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <vector>

#include "discoverysupport.h"
#include "qveldiscoverymodel.h"
#include "qveldiscoverynode.h"
#include "qvelnetworkenumerator.h"
#include "qvelopcserverlist.h"
#include "qvelprompt.h"

namespace {
// Policy names are appended to this prefix, so "None" gives the full URI ending in #None. The
// expected log text for the unknown policy is built from it too, so the two stay in step.
const char* const policyPrefix = "http://opcfoundation.org/UA/SecurityPolicy#";
const char* const tcpProfile = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";
const char* const httpsProfile = "http://opcfoundation.org/UA-Profile/Transport/https-uabinary";

// The arrays end up inside stack structures, so they come from the stack's own allocator instead
// of new[], which its release functions could not free. That memory is raw, so init has to run on
// each element before a field is set; the stack would otherwise take garbage pointers for owned
// strings.
template <typename T>
T* allocArray(int count, void (*init)(T*))
{
    T* items = static_cast<T*>(OpcUa_Memory_Alloc(sizeof(T) * count));
    for (int i = 0; i < count; ++i)
        init(items + i);
    return items;
}

// Count and pointer have to agree. For an empty list the count becomes 0 and the pointer is left
// as it was, so the caller must pass a structure that is already initialised. Two values such as
// "LDS" and "DA" give count 2 and an array of two strings.
void setStrings(OpcUa_Int32& count, OpcUa_String*& strings, const std::vector<std::string>& values)
{
    count = static_cast<OpcUa_Int32>(values.size());
    if (values.empty())
        return;
    strings = allocArray<OpcUa_String>(count, OpcUa_String_Initialize);
    // AttachCopy gives the stack string its own copy of the text, so the response does not depend
    // on the std::string it was filled from.
    for (int i = 0; i < count; ++i)
        OpcUa_String_AttachCopy(&strings[i], values[i].c_str());
}

struct Record
{
    std::string name;
    std::string url;
    std::vector<std::string> capabilities;
};

// The responder runs after this function has returned, and callers pass temporaries, so the
// records are captured by value. A new response is built at each call, which lets one script
// answer several requests.
uafake::Responder onNetwork(const std::vector<Record>& records)
{
    return [records](const uafake::Request&) {
        auto* r = uafake::create<OpcUa_FindServersOnNetworkResponse>(&OpcUa_FindServersOnNetworkResponse_EncodeableType);
        r->NoOfServers = static_cast<OpcUa_Int32>(records.size());
        // The count is stored first because both the allocation and the loop below read it back
        // from the response.
        r->Servers = allocArray<OpcUa_ServerOnNetwork>(r->NoOfServers, OpcUa_ServerOnNetwork_Initialize);
        for (int i = 0; i < r->NoOfServers; ++i) {
            OpcUa_String_AttachCopy(&r->Servers[i].ServerName, records[i].name.c_str());
            OpcUa_String_AttachCopy(&r->Servers[i].DiscoveryUrl, records[i].url.c_str());
            setStrings(r->Servers[i].NoOfServerCapabilities, r->Servers[i].ServerCapabilities,
                       records[i].capabilities);
        }
        return uafake::Answer::response(&OpcUa_FindServersOnNetworkResponse_EncodeableType, r);
    };
}

struct Application
{
    std::string name;
    OpcUa_ApplicationType type;
    std::vector<std::string> urls;
};

void fillApplication(OpcUa_ApplicationDescription& d, const Application& a)
{
    // The URI is derived from the name, so "Old" is announced as "urn:Old" and tests have to state
    // just the name.
    OpcUa_String_AttachCopy(&d.ApplicationUri, ("urn:" + a.name).c_str());
    OpcUa_String_AttachCopy(&d.ApplicationName.Text, a.name.c_str());
    d.ApplicationType = a.type;
    setStrings(d.NoOfDiscoveryUrls, d.DiscoveryUrls, a.urls);
}

// Kept apart from findServers because the tests that delay a reply need the Answer itself, to call
// hold() on it, and not a responder.
uafake::Answer findServersAnswer(const std::vector<Application>& apps)
{
    auto* r = uafake::create<OpcUa_FindServersResponse>(&OpcUa_FindServersResponse_EncodeableType);
    r->NoOfServers = static_cast<OpcUa_Int32>(apps.size());
    r->Servers = allocArray<OpcUa_ApplicationDescription>(r->NoOfServers, OpcUa_ApplicationDescription_Initialize);
    for (int i = 0; i < r->NoOfServers; ++i)
        fillApplication(r->Servers[i], apps[i]);
    return uafake::Answer::response(&OpcUa_FindServersResponse_EncodeableType, r);
}

uafake::Responder findServers(const std::vector<Application>& apps)
{
    return [apps](const uafake::Request&) { return findServersAnswer(apps); };
}

// The defaults describe an unsecured UA TCP endpoint, so a test can give just the URL. Tests fill
// the structure by position (url, profile, policy, mode, tokens, serverName), so moving a field
// silently changes what their lists mean.
struct Endpoint
{
    std::string url;
    std::string profile = tcpProfile;
    std::string policy = std::string(policyPrefix) + "None";
    OpcUa_MessageSecurityMode mode = OpcUa_MessageSecurityMode_None;
    // Empty means that the endpoint announces no token policy at all, which differs from
    // announcing Anonymous. The filter test expects the setting to use Anonymous in both cases.
    std::vector<OpcUa_UserTokenType> tokens = {};
    std::string serverName = "Fake Server";
};

uafake::Responder getEndpoints(const std::vector<Endpoint>& endpoints)
{
    return [endpoints](const uafake::Request&) {
        auto* r = uafake::create<OpcUa_GetEndpointsResponse>(&OpcUa_GetEndpointsResponse_EncodeableType);
        r->NoOfEndpoints = static_cast<OpcUa_Int32>(endpoints.size());
        r->Endpoints = allocArray<OpcUa_EndpointDescription>(r->NoOfEndpoints, OpcUa_EndpointDescription_Initialize);
        for (int i = 0; i < r->NoOfEndpoints; ++i) {
            const Endpoint& e = endpoints[i];
            OpcUa_EndpointDescription& d = r->Endpoints[i];
            OpcUa_String_AttachCopy(&d.EndpointUrl, e.url.c_str());
            OpcUa_String_AttachCopy(&d.TransportProfileUri, e.profile.c_str());
            OpcUa_String_AttachCopy(&d.SecurityPolicyUri, e.policy.c_str());
            d.SecurityMode = e.mode;
            // Each endpoint carries a description of its server. That is where the tree gets a
            // server's name when FindServers has failed and GetEndpoints is the one source left.
            fillApplication(d.Server, {e.serverName, OpcUa_ApplicationType_Server, {e.url}});
            d.NoOfUserIdentityTokens = static_cast<OpcUa_Int32>(e.tokens.size());
            if (!e.tokens.empty()) {
                d.UserIdentityTokens =
                    allocArray<OpcUa_UserTokenPolicy>(d.NoOfUserIdentityTokens, OpcUa_UserTokenPolicy_Initialize);
                // Just the token type is set; the other fields of the policy keep the values from
                // OpcUa_UserTokenPolicy_Initialize.
                for (size_t t = 0; t < e.tokens.size(); ++t)
                    d.UserIdentityTokens[t].TokenType = e.tokens[t];
            }
        }
        return uafake::Answer::response(&OpcUa_GetEndpointsResponse_EncodeableType, r);
    };
}

// Direct children in row order, without descending, so comparing with a list checks the order as
// well as the content.
QStringList texts(QvelDiscoveryNode* node)
{
    QStringList out;
    for (QvelDiscoveryNode* child : node->children())
        out << child->text();
    return out;
}

// Runs a real model against scripted answers. A test scripts the replies, builds the model with
// make(), starts expansions and then looks at the nodes, the host's log and the recorded requests.
// The model works on the raw host pointer, so the host has to outlive it.
class FakeDiscovery : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override { uafake::reset(); }
    // The model goes first, because its destructor waits for a running job. After that no job can
    // still need a factory, and a cursor or channel that is left over is a real leak and not work
    // in progress.
    void TearDown() override
    {
        model.reset();
        QvelNetworkEnumerator::setFactory(nullptr);
        QvelOpcServerList::setFactory(nullptr);
        // The override cursor is set while expansions run. One that remains here means that a
        // started expansion was never balanced by its end, and it would also disturb the waits of
        // the next test.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(uafake::liveChannels(), 0u);
    }

    // A second call acts as a restart of the application: the host stays, so the new model reads
    // the lists that the previous one stored. Mode 0 has the reverse branch, mode 1 takes plain
    // host names and lists classic servers, and mode 2 has its own custom branch.
    QvelDiscoveryModel* make(int mode = 0)
    {
        // Needed although the next line resets as well: there the new model would be constructed
        // before the old one is destroyed, and both would work on the same host for a while.
        model.reset();
        // The 2000 comes back as the timeout hint of the requests, and "session" as the session
        // name of the endpoint settings; tests compare with both.
        model.reset(new QvelDiscoveryModel(mode, host.get(), 2000, QStringLiteral("session"), nullptr));
        return model.get();
    }
    // Expands node and waits for its result.
    void expand(QvelDiscoveryNode* node)
    {
        model->fetchMore(model->indexForNode(node));
        // The busy flag belongs to this node, the cursor to the whole application, so waiting for
        // both also lets expansions of other nodes finish. If the wait fails, ASSERT leaves just
        // this helper and the calling test goes on.
        ASSERT_TRUE(qvtest::waitFor(
            [node] { return !node->isBusy() && QApplication::overrideCursor() == nullptr; }));
    }
    // The custom entry for url, expanded.
    QvelDiscoveryNode* expandedEntry(const char* url)
    {
        // EXPECT is used because ASSERT cannot return from a function that has a result. The new
        // entry is found as the last child, so url must not be in the list yet: adding a known URL
        // succeeds without adding a row.
        EXPECT_TRUE(model->addDiscoveryServer(QLatin1String(url)));
        QvelDiscoveryNode* entry = model->customNode()->children().last();
        expand(entry);
        return entry;
    }
    // The endpoints of a server that only answers GetEndpoints (FindServers fails).
    QList<QvelDiscoveryNode*> endpointsOf(const std::vector<Endpoint>& endpoints)
    {
        // With FindServers failing, the entry gets one server node that is built from the
        // endpoints, and the endpoints are the children of that node. Port 48010 keeps
        // FindServersOnNetwork out of the exchange.
        uafake::respond(&OpcUa_FindServersRequest_EncodeableType,
                        [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadServiceUnsupported); });
        uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, getEndpoints(endpoints));
        QvelDiscoveryNode* entry = expandedEntry("opc.tcp://fake:48010");
        // An unexpected tree gives an empty list, which then fails the caller's check of the size
        // instead of reaching into a child that is not there.
        if (entry->childCount() != 1)
            return {};
        return entry->child(0)->children();
    }
    QString tip(QvelDiscoveryNode* node) { return model->data(model->indexForNode(node), Qt::ToolTipRole).toString(); }

    // Declared before the model because members are destroyed in reverse order, so the host is
    // still there when the model goes.
    std::unique_ptr<qvtest::DiscoveryHost> host{new qvtest::DiscoveryHost};
    std::unique_ptr<QvelDiscoveryModel> model;
};
} // namespace

TEST_F(FakeDiscovery, FixedTreeOfEachModeIsCleanAlsoWhileJobsDeliver)
{
    QStringList failures;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list and
    // reaches it through this static pointer. The pointer is valid just while this test runs, so
    // the previous handler has to be back before the list goes out of scope.
    static QStringList* sink = nullptr;
    sink = &failures;
    // In Warning mode the model tester reports a broken rule as a message containing FAIL and does
    // not abort. Until the handler is restored, all other messages are swallowed.
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QLatin1String("FAIL")))
            *sink << m;
    });
    {
        // The block ends the first tester before make(0) deletes the model it watches.
        make(2);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(texts(model->rootNode()),
                  QStringList({"Local", "Local Network", "Custom Enum", "Recently Used"}));
        EXPECT_EQ(model->reverseDiscoveryNode(), nullptr);
    }
    make(0);
    EXPECT_EQ(texts(model->rootNode()),
              QStringList({"Local", "Local Network", "Reverse Discovery", "Custom Discovery", "Recently Used"}));
    // The node has to claim children before it was ever expanded, or a view would show no expander
    // and never fetch them.
    EXPECT_TRUE(model->hasChildren(model->indexForNode(model->localNode())));
    uafake::respond(&OpcUa_FindServersOnNetworkRequest_EncodeableType,
                    onNetwork({{"A", "opc.tcp://a:4841", {"DA"}}, {"B", "opc.tcp://b:4842", {}}}));
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, getEndpoints({{"opc.tcp://a:4841"}}));

    // The tester fetches what can be fetched itself.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    // The fetches started by the tester have to be over first; a result of theirs arriving later
    // could change the rows while they are being counted.
    ASSERT_TRUE(qvtest::waitFor([] { return QApplication::overrideCursor() == nullptr; }));
    expand(model->localNode());
    ASSERT_EQ(model->localNode()->childCount(), 2);
    // The tester may have expanded the new server too; the second expansion replaces that.
    expand(model->localNode()->child(0));
    expand(model->localNode()->child(0));
    EXPECT_EQ(model->localNode()->child(0)->childCount(), 1);
    // Expanding again replaces the children.
    expand(model->localNode());
    EXPECT_EQ(model->localNode()->childCount(), 2);
    model->removeEntry(model->indexForNode(model->customNode()->child(0)));

    qInstallMessageHandler(previous);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(FakeDiscovery, FindServersOnNetworkRecordsAndThePortThatSkipsIt)
{
    make();
    uafake::respond(&OpcUa_FindServersOnNetworkRequest_EncodeableType,
                    onNetwork({{"Plain LDS", "opc.tcp://lds:4840", {"LDS"}},
                               {"Both", "opc.tcp://both:4841", {"LDS", "DA"}},
                               {"Ftp", "ftp://ftp:21", {}},
                               {"Marked", "https://marked:443", {"<b>x</b>"}}}));
    // A URL without a port is asked with FindServersOnNetwork, like one with 4840.
    QvelDiscoveryNode* entry = expandedEntry("opc.tcp://lds");
    EXPECT_EQ(texts(entry), QStringList({"Both (opc.tcp)", "Marked (https)"}));
    // An answer to FindServersOnNetwork is enough; FindServers is not sent in addition.
    EXPECT_TRUE(uafake::requests(&OpcUa_FindServersRequest_EncodeableType).empty());
    EXPECT_TRUE(tip(entry->child(0)).contains("Capabilities: <b>LDS, DA</b>"));
    // Capabilities come from the network: shown as text, never as markup.
    EXPECT_TRUE(tip(entry->child(1)).contains("&lt;b&gt;x&lt;/b&gt;"));
    EXPECT_FALSE(tip(entry->child(1)).contains("<b>x</b>"));
    EXPECT_TRUE(host->log().contains("Discarding Server Plain LDS with URL opc.tcp://lds:4840"));
    EXPECT_TRUE(host->log().contains("Adding Server Both with URL opc.tcp://both:4841"));

    // Another port is no discovery server's: FindServers only.
    uafake::reset();
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType,
                    findServers({{"Other", OpcUa_ApplicationType_Server, {"opc.tcp://other:48010"}}}));
    entry = expandedEntry("opc.tcp://other:48010");
    EXPECT_EQ(texts(entry), QStringList({"Other (opc.tcp)"}));
    EXPECT_TRUE(uafake::requests(&OpcUa_FindServersOnNetworkRequest_EncodeableType).empty());

    // A failing FindServersOnNetwork falls back to FindServers.
    uafake::reset();
    // The log is emptied so that the one fallback message counted below belongs to this expansion.
    // After the reset nothing answers FindServersOnNetwork, and port 4840 makes the model try it
    // first.
    host->clearLog();
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType,
                    findServers({{"Old", OpcUa_ApplicationType_Server, {"opc.tcp://old:4840"}}}));
    entry = expandedEntry("opc.tcp://old:4840");
    EXPECT_EQ(texts(entry), QStringList({"Old (opc.tcp)"}));
    EXPECT_TRUE(host->log().filter("falling back to FindServers").size() == 1) << host->log().join('\n').toStdString();
}

TEST_F(FakeDiscovery, OnlyTheFirstExpansionOfLocalIsShort)
{
    make();
    uafake::respond(&OpcUa_FindServersOnNetworkRequest_EncodeableType, onNetwork({}));
    expand(model->localNode());
    expand(model->localNode());
    ASSERT_TRUE(model->addDiscoveryServer("opc.tcp://other"));
    expand(model->customNode()->children().last());
    std::vector<OpcUa_UInt32> hints;
    for (const uafake::RequestPtr& r : uafake::requests(&OpcUa_FindServersOnNetworkRequest_EncodeableType))
        hints.push_back(r->header().TimeoutHint);
    // Three expansions send one request each. The first of Local is cut to 500, its second uses
    // the 2000 given to the model, and the custom entry gets 2000 already on its first expansion.
    EXPECT_EQ(hints, std::vector<OpcUa_UInt32>({500, 2000, 2000}));
}

TEST_F(FakeDiscovery, FindServersDropsDiscoveryServersAndSplitsUrls)
{
    make();
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType,
                    findServers({{"Lds", OpcUa_ApplicationType_DiscoveryServer, {"opc.tcp://lds:48010"}},
                                 {"Twice", OpcUa_ApplicationType_Server, {"opc.tcp://t:48010", "http://t:80/ua"}}}));
    QvelDiscoveryNode* entry = expandedEntry("opc.tcp://fake:48010");
    EXPECT_EQ(texts(entry), QStringList({"Twice (opc.tcp)", "Twice (http)"}));
    auto* second = static_cast<QvelDiscoveryNodeServer*>(entry->child(1));
    EXPECT_EQ(second->discoveryUrl(), "http://t:80/ua");
    EXPECT_TRUE(second->hasApplicationDescription());
}

TEST_F(FakeDiscovery, EndpointsAreFilteredAndGetTheirToken)
{
    make();
    const std::string basic256 = std::string(policyPrefix) + "Basic256";
    // Six endpoints go in and four come out. The first is dropped because its https URL has the
    // TCP profile, the third because of its unknown policy. The second has the opposite mismatch,
    // an opc.tcp URL with the https profile, and is kept with a warning.
    const QList<QvelDiscoveryNode*> endpoints = endpointsOf({
        {"https://fake:443/ua", tcpProfile},
        {"opc.tcp://fake:4841", httpsProfile, basic256, OpcUa_MessageSecurityMode_Sign,
         {OpcUa_UserTokenType_UserName, OpcUa_UserTokenType_Certificate}},
        {"opc.tcp://fake:4842", tcpProfile, std::string(policyPrefix) + "Unknown"},
        {"opc.tcp://fake:4843", tcpProfile, std::string(policyPrefix) + "None", OpcUa_MessageSecurityMode_None,
         {OpcUa_UserTokenType_Certificate}},
        {"https://fake:443/ua/path", httpsProfile, std::string(policyPrefix) + "None"},
        {"opc.tcp://fake:4844", tcpProfile, std::string(policyPrefix) + "None", OpcUa_MessageSecurityMode_None,
         {OpcUa_UserTokenType_Certificate, OpcUa_UserTokenType_Anonymous}},
    });
    ASSERT_EQ(endpoints.size(), 4);
    // Child 3 of the root is the custom branch in mode 0, which also has the reverse branch in
    // front of it.
    EXPECT_EQ(model->rootNode()->child(3)->children().last()->child(0)->text(), "Fake Server");

    struct Case
    {
        const char* url;
        OpcUa_UserTokenType token;
        const char* scheme;
    };
    // The token does not follow the order of the server's list. User name wins over certificate,
    // certificate is taken when it is the sole offer, an endpoint without tokens gets Anonymous,
    // and the last one gets Anonymous although certificate is listed first.
    const Case cases[] = {
        {"opc.tcp://fake:4841", OpcUa_UserTokenType_UserName, "opc.tcp"},
        {"opc.tcp://fake:4843", OpcUa_UserTokenType_Certificate, "opc.tcp"},
        {"https://fake:443/ua/path", OpcUa_UserTokenType_Anonymous, "https"},
        {"opc.tcp://fake:4844", OpcUa_UserTokenType_Anonymous, "opc.tcp"},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].url);
        const QvelDiscoverySetting setting = static_cast<QvelDiscoveryNodeEndpoint*>(endpoints[i])->setting();
        EXPECT_EQ(setting.serverUrl(), cases[i].url);
        EXPECT_EQ(setting.userTokenType, cases[i].token);
        EXPECT_EQ(setting.sessionName, "session");
        EXPECT_EQ(model->data(model->indexForNode(endpoints[i]), Qt::UserRole).toString(), cases[i].scheme);
    }
    const QStringList log = host->log();
    EXPECT_TRUE(log.contains(QStringLiteral("Discarding Url https://fake:443/ua because of wrong transport profile %1")
                                 .arg(tcpProfile)));
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING: Url opc.tcp://fake:4841 has wrong transport profile %1")
                                 .arg(httpsProfile)));
    EXPECT_TRUE(log.contains(QStringLiteral("Discarding Url opc.tcp://fake:4842 because of unsupported security "
                                            "policy URI %1Unknown")
                                 .arg(policyPrefix)));

    // Index 0 is the second scripted endpoint, since the first was discarded. The scripted
    // endpoints carry no certificate, so the tip has no line for a key size.
    const QString deprecated = tip(endpoints[0]);
    EXPECT_TRUE(deprecated.contains("Security Policy: <b>Basic256 (Deprecated)</b>")) << deprecated.toStdString();
    EXPECT_TRUE(deprecated.contains("Message Security Mode: <b>Sign</b>"));
    EXPECT_FALSE(deprecated.contains("Certificate Key Size"));
    // The bracket shows the end of the transport profile and not the URL scheme: this endpoint has
    // an opc.tcp URL and still reads https-uabinary.
    EXPECT_EQ(model->data(model->indexForNode(endpoints[0]), Qt::DisplayRole).toString(),
              "Basic256 - Sign (https-uabinary)");
}

TEST_F(FakeDiscovery, ServerNamesInToolTipsAreText)
{
    make();
    const QList<QvelDiscoveryNode*> endpoints =
        endpointsOf({{"opc.tcp://fake:4841/<b>", tcpProfile, std::string(policyPrefix) + "None",
                      OpcUa_MessageSecurityMode_None, {}, "<b>Bold</b>"}});
    ASSERT_EQ(endpoints.size(), 1);
    // The row text keeps the name exactly as the server sent it. Tool tips are rich text, so there
    // the same name and the URL have to be escaped, on the endpoint and on its server node alike.
    EXPECT_EQ(endpoints[0]->text(), "<b>Bold</b>");
    EXPECT_TRUE(tip(endpoints[0]).contains("opc.tcp://fake:4841/&lt;b&gt;"));
    EXPECT_FALSE(tip(endpoints[0]->parentNode()).contains("<b>Bold"));
}

TEST_F(FakeDiscovery, RemovingANodeWhileItsExpansionRunsDropsTheLateResult)
{
    make();
    // The held answer stops the job in the middle of its FindServers call. After the release that
    // call fails, and GetEndpoints would deliver a server for a node that is no longer in the
    // tree.
    uafake::push(&OpcUa_FindServersRequest_EncodeableType,
                 uafake::Answer::none(OpcUa_BadTimeout).hold());
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, getEndpoints({{"opc.tcp://late:4841"}}));
    ASSERT_TRUE(model->addDiscoveryServer("opc.tcp://late:48010"));
    QvelDiscoveryNode* entry = model->customNode()->children().last();
    model->fetchMore(model->indexForNode(entry));
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Without this wait the entry could be removed before the job has reached its call, and the
    // test would pass without meeting the race.
    ASSERT_TRUE(uafake::waitForHeld(1));
    model->removeEntry(model->indexForNode(entry));
    EXPECT_EQ(model->customNode()->childCount(), 1);
    uafake::release();
    // The cursor has to come off even though the node that set it is gone. The wait looks at the
    // cursor and not at entry, which has already left the tree.
    EXPECT_TRUE(qvtest::waitFor([] { return QApplication::overrideCursor() == nullptr; }));
    EXPECT_EQ(model->customNode()->childCount(), 1);
}

// The model closed while an expansion runs: the late result is dropped, never taken
// by the dead model, and its nodes are freed with the model.
TEST_F(FakeDiscovery, ClosingTheModelWhileAnExpansionRunsDropsTheLateResult)
{
    make();
    uafake::push(&OpcUa_FindServersRequest_EncodeableType,
                 findServersAnswer({{"Late", OpcUa_ApplicationType_Server, {"opc.tcp://late:1"}}}).hold());
    ASSERT_TRUE(model->addDiscoveryServer("opc.tcp://late:48010"));
    QvelDiscoveryNode* entry = model->customNode()->children().last();
    model->fetchMore(model->indexForNode(entry));
    ASSERT_TRUE(uafake::waitForHeld(1));
    // The destructor waits for the running job, which the answer lets go on.
    std::thread answer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        uafake::release();
    });
    model.reset();
    answer.join();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Delivers what the job may have queued for the main thread; a result still addressed to the
    // destroyed model would show up here.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST_F(FakeDiscovery, ExpandingTwiceQuicklyInsertsBothResults)
{
    make();
    // The pushed answer serves the first request and is held; the responder below serves the
    // second one at once. The later expansion therefore finishes first.
    uafake::push(&OpcUa_FindServersRequest_EncodeableType,
                 findServersAnswer({{"First", OpcUa_ApplicationType_Server, {"opc.tcp://f:1"}}}).hold());
    uafake::respond(&OpcUa_FindServersRequest_EncodeableType,
                    findServers({{"Second", OpcUa_ApplicationType_Server, {"opc.tcp://s:1"}}}));
    ASSERT_TRUE(model->addDiscoveryServer("opc.tcp://twice:48010"));
    QvelDiscoveryNode* entry = model->customNode()->children().last();
    const QModelIndex index = model->indexForNode(entry);
    model->fetchMore(index);
    ASSERT_TRUE(uafake::waitForHeld(1));
    model->fetchMore(index);
    // The one child is "Second". Waiting for it before the release fixes the order of arrival that
    // the final list depends on.
    ASSERT_TRUE(qvtest::waitFor([entry] { return entry->childCount() == 1; }));
    uafake::release();
    ASSERT_TRUE(qvtest::waitFor([] { return QApplication::overrideCursor() == nullptr; }));
    // The late result is added behind the rows already there and does not replace them, unlike an
    // expansion that starts after the previous one has ended.
    EXPECT_EQ(texts(entry), QStringList({"Second (opc.tcp)", "First (opc.tcp)"}));
    EXPECT_FALSE(entry->isBusy());
}

TEST_F(FakeDiscovery, ReverseServersAreKeptOncePerUrlAndBounded)
{
    make();
    ASSERT_TRUE(model->addReverseDiscovery("opc.tcp://localhost:4999"));
    QvelDiscoveryNode* reverse = model->reverseDiscoveryNode()->children().last();
    // The listening channel has to be armed before a hello can be delivered to it.
    const std::vector<OpcUa_Channel> armed = uafake::waitForArmed(1);
    ASSERT_EQ(armed.size(), 1u);
    uafake::deliverReverseHello(armed[0], "urn:fwd", "opc.tcp://fwd:4840");
    ASSERT_TRUE(qvtest::waitFor([reverse] { return reverse->childCount() == 1; }));
    EXPECT_EQ(reverse->child(0)->text(), "urn:fwd");

    // Hellos that reach the tree again, and a peer inventing endpoint URLs.
    const QModelIndex index = model->indexForNode(reverse);
    // The URL is already a child, so this node must not become a second row.
    model->sltAddChild(index, new QvelDiscoveryNodeServer("urn:fwd", "opc.tcp://fwd:4840", nullptr, model.get()));
    EXPECT_EQ(reverse->childCount(), 1);
    // 150 distinct URLs, none of them the one already listed. With that row present, ports 0 to 98
    // fill the list up to 100 and the remaining 51 are turned away, so a peer cannot grow the tree
    // without end.
    for (int i = 0; i < 150; ++i)
        model->sltAddChild(index, new QvelDiscoveryNodeServer("urn:fwd", QStringLiteral("opc.tcp://fwd:%1").arg(i),
                                                              nullptr, model.get()));
    EXPECT_EQ(reverse->childCount(), 100);

    // The endpoints of a reverse server carry reverse connect and the listening URL.
    uafake::respond(&OpcUa_GetEndpointsRequest_EncodeableType, getEndpoints({{"opc.tcp://fwd:4840"}}));
    expand(reverse->child(0));
    ASSERT_EQ(reverse->child(0)->childCount(), 1);
    // A reverse setting needs the address this side listens on as well as the server's endpoint.
    // It comes from the parent entry, here localhost:4999, and the "(R)" in front of the name
    // marks the kind.
    const QvelDiscoverySetting setting = static_cast<QvelDiscoveryNodeEndpoint*>(reverse->child(0)->child(0))->setting();
    EXPECT_TRUE(setting.reverseConnect);
    EXPECT_EQ(setting.clientEndpointUrl, "opc.tcp://localhost:4999");
    EXPECT_EQ(setting.displayName, "(R) Fake Server");
}

TEST_F(FakeDiscovery, EntriesAreAddedEditedAndRemovedByKind)
{
    make();
    EXPECT_FALSE(model->addDiscoveryServer("ftp://host"));
    // Surrounding spaces are removed before the check, and the trimmed URL is what the row shows.
    EXPECT_TRUE(model->addDiscoveryServer("  https://host/ua  "));
    EXPECT_EQ(model->customNode()->children().last()->text(), "https://host/ua");
    // Reverse discovery listens on UA TCP, so an https URL that is valid for a discovery server is
    // refused here.
    EXPECT_FALSE(model->addReverseDiscovery("https://host"));
    EXPECT_FALSE(model->editUrl(model->indexForNode(model->localNode()), "ftp://host"));

    // Scripted before the edit because a successful edit starts an expansion of the node with its
    // new URL.
    uafake::respond(&OpcUa_FindServersOnNetworkRequest_EncodeableType, onNetwork({}));
    ASSERT_TRUE(model->editUrl(model->indexForNode(model->localNode()), "opc.tcp://other:4840"));
    ASSERT_TRUE(qvtest::waitFor([this] { return !model->localNode()->isBusy(); }));
    // Local keeps its fixed caption; the edit changes just the URL behind it.
    EXPECT_EQ(model->localNode()->text(), "Local");
    EXPECT_EQ(static_cast<QvelDiscoveryNodeDiscovery*>(model->localNode())->url(), "opc.tcp://other:4840");
    // Expanded and empty: no expander any more.
    EXPECT_FALSE(model->hasChildren(model->indexForNode(model->localNode())));

    QvelDiscoverySetting setting;
    setting.displayName = "recent";
    bool ok = false;
    model->addToRecentlyUsed(setting, QModelIndex(), ok);
    const int rows = model->rowCount(model->indexForNode(model->customNode()));
    // These five nodes are the fixed frame of the tree. A request to remove one is ignored, which
    // the counts below show: five root rows and an unchanged custom branch.
    for (QvelDiscoveryNode* node : {model->localNode(), model->customNode(), model->addServerNode(),
                                    model->addReverseNode(), model->recentlyUsedNode()}) {
        model->removeEntry(model->indexForNode(node));
    }
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->rowCount(model->indexForNode(model->customNode())), rows);
    model->removeEntry(model->indexForNode(model->recentlyUsedNode()->child(0)));
    EXPECT_EQ(model->recentlyUsedNode()->childCount(), 0);

    // In mode 1 an entry is a host name and not a URL, so free text is accepted, and there is no
    // reverse discovery to add to.
    make(1);
    EXPECT_TRUE(model->addDiscoveryServer("any host name"));
    EXPECT_FALSE(model->addReverseDiscovery("opc.tcp://localhost:4999"));
}

TEST_F(FakeDiscovery, SavedListsDropTheKeysOfRemovedEntries)
{
    make();
    ASSERT_TRUE(model->addDiscoveryServer("opc.tcp://first:4840"));
    ASSERT_TRUE(model->addDiscoveryServer("opc.tcp://second:4840"));
    bool ok = false;
    // Several fields are filled because a recent entry is spread over several keys with a common
    // prefix, and all of them have to go when the entry goes.
    for (const char* name : {"one", "two"}) {
        QvelDiscoverySetting setting;
        setting.displayName = name;
        setting.userName = "operator";
        setting.privateKeyFile = "/keys/user.key";
        model->addToRecentlyUsed(setting, QModelIndex(), ok);
    }
    make();
    EXPECT_EQ(texts(model->recentlyUsedNode()), QStringList({"one", "two"}));
    // Row 0 of the custom branch is there in an empty list too and is not saved as a server, so
    // child(1) is the first server. The recent branch has no such row, so its first entry is
    // child(0).
    model->removeEntry(model->indexForNode(model->customNode()->child(1)));
    model->removeEntry(model->indexForNode(model->recentlyUsedNode()->child(0)));
    // The model is closed before the store is read, so the checks see what a next start would
    // find.
    model.reset();

    std::unique_ptr<QSettings> settings(host->open());
    EXPECT_EQ(settings->value("NoOfDiscoveryServers").toInt(), 1);
    // The remaining entry moves up to index 0. Leaving it at index 1 with a count of 1 would lose
    // it at the next start.
    EXPECT_EQ(settings->value("DiscoveryServer0").toString(), "opc.tcp://second:4840");
    EXPECT_FALSE(settings->contains("DiscoveryServer1"));
    EXPECT_EQ(settings->value("NoOfRecentServers").toInt(), 1);
    EXPECT_EQ(settings->value("RecentServer0.DisplayName").toString(), "two");
    for (const QString& key : settings->allKeys())
        EXPECT_FALSE(key.startsWith("RecentServer1.")) << key.toStdString();
}

// The same URL added twice is one entry, and stays one across a restart; a list saved
// with it twice is read with it once.
TEST_F(FakeDiscovery, TheSameUrlAddedTwiceIsOneEntry)
{
    make();
    // The row that an empty branch already has, so the count with one server is before + 1.
    const int before = model->customNode()->childCount();
    EXPECT_TRUE(model->addDiscoveryServer("opc.tcp://twice:4840"));
    EXPECT_TRUE(model->addDiscoveryServer(" opc.tcp://twice:4840 "));
    EXPECT_EQ(model->customNode()->childCount(), before + 1);
    make();
    EXPECT_EQ(model->customNode()->childCount(), before + 1);
    model.reset();
    {
        std::unique_ptr<QSettings> settings(host->open());
        // before is 1, for the fixed row that is not saved, and one server is stored for the two
        // additions, so the two numbers meet.
        EXPECT_EQ(settings->value("NoOfDiscoveryServers").toInt(), before);
        // Writes a list as it could have been saved with a duplicate. The QSettings object goes at
        // the end of the block and writes its changes out then, so the next model reads them.
        settings->setValue("NoOfDiscoveryServers", 3);
        settings->setValue("DiscoveryServer0", "opc.tcp://twice:4840");
        settings->setValue("DiscoveryServer1", "opc.tcp://twice:4840");
        settings->setValue("DiscoveryServer2", "opc.tcp://other:4840");
    }
    make();
    // The fixed row, one entry for the URL listed twice and one for the other URL.
    EXPECT_EQ(model->customNode()->childCount(), 3);
}

TEST_F(FakeDiscovery, DamagedListCountsLoadNoEntries)
{
    make();
    const int custom = model->customNode()->childCount();
    const int recent = model->recentlyUsedNode()->childCount();
    const int reverse = model->reverseDiscoveryNode()->childCount();
    model.reset();
    {
        std::unique_ptr<QSettings> settings(host->open());
        // The first entry of each list is readable, so a loader that merely cut the count short
        // would add a row. A count out of range has to discard the whole list, and 4097 is already
        // out of range for the recent one.
        settings->setValue("NoOfDiscoveryServers", 2147483647);
        settings->setValue("DiscoveryServer0", "opc.tcp://first:4840");
        settings->setValue("NoOfRecentServers", 4097);
        settings->setValue("RecentServer0.DisplayName", "one");
        settings->setValue("NoOfReverseDiscoveries", 2147483647);
        settings->setValue("ReverseDiscovery0", "opc.tcp://localhost:4999");
    }
    make();
    EXPECT_EQ(model->customNode()->childCount(), custom);
    EXPECT_EQ(model->recentlyUsedNode()->childCount(), recent);
    EXPECT_EQ(model->reverseDiscoveryNode()->childCount(), reverse);
}

TEST_F(FakeDiscovery, RecentlyUsedAsksBeforeOverwritingAndMovesRows)
{
    make();
    bool ok = false;
    for (const char* name : {"a", "b", "c"}) {
        QvelDiscoverySetting setting;
        setting.displayName = name;
        model->addToRecentlyUsed(setting, QModelIndex(), ok);
    }
    // Starting from a reloaded model shows that the order was stored too.
    make();
    QvelDiscoveryNode* recent = model->recentlyUsedNode();
    ASSERT_EQ(texts(recent), QStringList({"a", "b", "c"}));

    QvelDiscoverySetting changed;
    // The stored "a" has no URL, so an unwanted overwrite would be visible as the changed URL in
    // row 0.
    changed.displayName = "a";
    changed.setServerUrl("opc.tcp://changed:4840");
    QStringList asked;
    // The script captures asked by reference and must not outlive this test; the one set further
    // down captures nothing and replaces it.
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title;
        return QMessageBox::Cancel;
    });
    // Cancel has to give an invalid index as well as ok set to false, and must leave the stored
    // entry alone.
    EXPECT_FALSE(model->addToRecentlyUsed(changed, QModelIndex(), ok).isValid());
    EXPECT_FALSE(ok);
    EXPECT_EQ(asked, QStringList({"Configuration already existing"}));
    EXPECT_EQ(static_cast<QvelDiscoveryNodeEndpoint*>(recent->child(0))->setting().serverUrl(), QString());
    // The same setting under its own name is stored without a question.
    QvelDiscoverySetting same;
    same.displayName = "b";
    EXPECT_EQ(model->addToRecentlyUsed(same, QModelIndex(), ok).row(), 1);
    EXPECT_TRUE(ok);
    // Renaming the current entry to another entry's name is refused.
    QvelDiscoverySetting renamed;
    renamed.displayName = "c";
    // The index names the entry being edited. Its new name belongs to row 2, so the user is asked,
    // and the Cancel refuses the rename. The total of two prompts also proves that storing "b"
    // unchanged asked nothing.
    EXPECT_FALSE(model->addToRecentlyUsed(renamed, model->indexForNode(recent->child(0)), ok).isValid());
    EXPECT_FALSE(ok);
    EXPECT_EQ(asked.size(), 2);
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
        return QMessageBox::Cancel;
    });

    const QModelIndex parent = model->indexForNode(recent);
    // The caller owns the QMimeData that mimeData() returns, and the same drag of row 0 serves all
    // the drops below.
    std::unique_ptr<QMimeData> row0(model->mimeData({model->index(0, 0, parent)}));
    // Refused are a copy, a drop without a row position (-1) and a drop on another branch: entries
    // can be moved just within this list.
    EXPECT_FALSE(model->dropMimeData(row0.get(), Qt::CopyAction, 2, 0, parent));
    EXPECT_FALSE(model->dropMimeData(row0.get(), Qt::MoveAction, -1, 0, parent));
    EXPECT_FALSE(model->dropMimeData(row0.get(), Qt::MoveAction, 0, 0, model->indexForNode(model->customNode())));
    // The row is the position in front of which the entry is put. For row 0, the positions 0 and 1
    // both mean where it already is, so the drop is accepted and nothing moves.
    EXPECT_TRUE(model->dropMimeData(row0.get(), Qt::MoveAction, 0, 0, parent));
    EXPECT_TRUE(model->dropMimeData(row0.get(), Qt::MoveAction, 1, 0, parent));
    EXPECT_EQ(texts(recent), QStringList({"a", "b", "c"}));
    // Position 2 is in front of "c" as counted before the move, so "a" goes from row 0 to row 1
    // and the order becomes b, a, c.
    EXPECT_TRUE(model->dropMimeData(row0.get(), Qt::MoveAction, 2, 0, parent));
    EXPECT_EQ(texts(recent), QStringList({"b", "a", "c"}));
    EXPECT_EQ(model->flags(model->index(0, 0, parent)) & Qt::ItemIsDragEnabled, Qt::ItemIsDragEnabled);
    EXPECT_EQ(model->flags(parent) & Qt::ItemIsDropEnabled, Qt::ItemIsDropEnabled);
}

namespace {
// The network neighbourhood of one network, one domain and two computers.
class FakeNetwork : public QvelNetworkEnumerator
{
public:
    // No container means the top level, kept as an empty name. Clearing m_done lets the same
    // object be opened again for the next level.
    bool open(const QvelNetworkResource* container) override
    {
        m_container = container ? container->remoteName : QString();
        m_done = false;
        return true;
    }
    // Gives its whole level in one batch and then ends with false. A caller has to go on until
    // false, and a level without content still reports one successful, empty batch.
    bool enumerate(QList<QvelNetworkResource>& resources) override
    {
        if (m_done)
            return false;
        m_done = true;
        auto item = [](const char* name, int type) {
            QvelNetworkResource r;
            r.remoteName = QLatin1String(name);
            r.displayType = type;
            return r;
        };
        if (m_container.isEmpty())
            resources << item("Net", QvelNetworkResource::Network);
        else if (m_container == "Net")
            resources << item("Dom", QvelNetworkResource::Domain);
        else if (m_container == "Dom")
            resources << item("\\\\host", QvelNetworkResource::Server) << item("printer", 3);
        return true;
    }
    void close() override {}

private:
    QString m_container;
    bool m_done = false;
};

// Classes A, B (whose details fail) and C.
class FakeServerList : public QvelOpcServerList
{
public:
    quint32 initialize() override { return 0; }
    quint32 create(const QString&) override { return 0; }
    // An empty category list is answered with an error, so the model has to ask for at least one
    // category to get any class.
    quint32 classesOfCategories(const QList<QUuid>& categories) override
    {
        return categories.isEmpty() ? 0x80070057u : 0;
    }
    bool next(QUuid& clsid) override
    {
        if (m_next >= 3)
            return false;
        // The ids are numbered 1 to 3 in data1, which classDetails uses to tell the classes apart.
        // The counter belongs to the object, and the factory makes a new one per call, so a later
        // expansion starts from the first class again.
        clsid = QUuid(static_cast<uint>(++m_next), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        return true;
    }
    quint32 classDetails(const QUuid& clsid, QString& progId, QString&, QString&) override
    {
        // The middle class fails on purpose: one at the end could not show whether the listing
        // goes on after an error.
        if (clsid.data1 == 2)
            return 0x80004005u;
        progId = clsid.data1 == 1 ? "Vendor.A" : "Vendor.C";
        return 0;
    }
    void release() override {}

private:
    int m_next = 0;
};
} // namespace

TEST_F(FakeDiscovery, WithoutPlatformBrowsersTheBranchesStayEmpty)
{
    // No factory is set here, so the branches use what the model has by default. An empty network
    // branch is silent, while the classic server list leaves one line in the log.
    make();
    expand(model->localNetworkNode());
    EXPECT_EQ(model->localNetworkNode()->childCount(), 0);
    EXPECT_TRUE(host->log().isEmpty());

    model.reset();
    // Replaced after the model is gone, because the model holds the raw pointer. The new host
    // starts with an empty log, which the exact comparison below needs.
    host.reset(new qvtest::DiscoveryHost);
    make(1);
    expand(model->localNode());
    EXPECT_EQ(model->localNode()->childCount(), 0);
    EXPECT_EQ(host->log(), QStringList({"CoCreateInstanceEx failed (0x80040154)"}));
}

TEST_F(FakeDiscovery, FakePlatformBrowsersGiveNetworksHostsAndClassicServers)
{
    QvelNetworkEnumerator::setFactory([] { return std::unique_ptr<QvelNetworkEnumerator>(new FakeNetwork); });
    QvelOpcServerList::setFactory([] { return std::unique_ptr<QvelOpcServerList>(new FakeServerList); });
    // Both modes walk the same network; they differ in what a found host becomes, a UA URL in mode
    // 0 and a bare host name in mode 1.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        model.reset();
        host.reset(new qvtest::DiscoveryHost);
        make(mode);
        expand(model->localNetworkNode());
        ASSERT_EQ(texts(model->localNetworkNode()), QStringList({"Net"}));
        QvelDiscoveryNode* net = model->localNetworkNode()->child(0);
        // The level counts from the top of the neighbourhood: the network is 0 and the domain
        // below it 1.
        EXPECT_EQ(static_cast<QvelDiscoveryNodeNetwork*>(net)->level(), 0);
        expand(net);
        ASSERT_EQ(texts(net), QStringList({"Dom"}));
        EXPECT_EQ(static_cast<QvelDiscoveryNodeNetwork*>(net->child(0))->level(), 1);
        expand(net->child(0));
        const QList<QvelDiscoveryNode*> hosts = net->child(0)->children();
        ASSERT_EQ(hosts.size(), 2);
        EXPECT_EQ(hosts[0]->nodeType(), QvelDiscoveryNode::Discovery);
        EXPECT_EQ(hosts[0]->text(), mode == 0 ? "opc.tcp://host" : "host");
        EXPECT_EQ(hosts[1]->nodeType(), QvelDiscoveryNode::Network);
    }

    model.reset();
    host.reset(new qvtest::DiscoveryHost);
    make(1);
    expand(model->localNode());
    // The class whose details fail is skipped with one log line, and the one after it is still
    // listed.
    EXPECT_EQ(texts(model->localNode()), QStringList({"Vendor.A", "Vendor.C"}));
    EXPECT_EQ(tip(model->localNode()->child(0)), "localhost/Vendor.A");
    EXPECT_EQ(host->log(), QStringList({"GetClassDetails failed (0x80004005)"}));
    ASSERT_TRUE(model->addDiscoveryServer("host"));
    expand(model->customNode()->children().last());
    // On a remote host the row itself is prefixed with the host name. Local servers show the bare
    // name, and their host appears in the tool tip as localhost.
    EXPECT_EQ(texts(model->customNode()->children().last()), QStringList({"host/Vendor.A", "host/Vendor.C"}));
}
