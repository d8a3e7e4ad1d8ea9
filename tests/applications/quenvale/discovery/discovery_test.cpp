// The discovery tree against real peers: a local discovery server with the test
// server registered to it (once under a host name that does not resolve), and a
// server that connects in reverse through the forwarder.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <qvtest/peer.h>
#include <qvtest/reverseforwarder.h>
#include <uabase/uaplatformsetup.h>

#include "discoverysupport.h"
#include "qveldiscoverymodel.h"
#include "qveldiscoverynode.h"
#include "qvelprompt.h"

namespace {
// The top-level name .invalid is reserved and resolves nowhere. The same constant picks the
// registration and fills the host name into the expected prompt text, so both tests of it stay in
// step.
const char* const alternateHost = "unresolvable.invalid";

// Each test gets a new model on a new host, while the platform layer of the stack is set up once
// for the suite and outlives every model in it.
class RealDiscovery : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override { model.reset(new QvelDiscoveryModel(0, &host, 5000, QStringLiteral("session"), nullptr)); }
    // A test's script captures its local variables by reference, and these are gone by now, so the
    // script is replaced by one that captures nothing and reports a prompt as a failure.
    void TearDown() override
    {
        model.reset();
        QvelPrompt::setScript([](const QvelPromptRequest& r) {
            ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
            return QMessageBox::Cancel;
        });
    }
    // Starts the look-up as an expanding view would and waits until the node is idle. The
    // assertion leaves only this helper, so callers still have to check the children they get.
    void expand(QvelDiscoveryNode* node)
    {
        model->fetchMore(model->indexForNode(node));
        ASSERT_TRUE(qvtest::waitFor([node] { return !node->isBusy(); }, 30000));
    }
    // The server under the discovery server's entry whose discovery URL holds part.
    QvelDiscoveryNodeServer* registered(const QString& part)
    {
        // Cleared first, so the pointer does not name an older entry while the new one is being
        // added.
        ldsEntry = nullptr;
        EXPECT_TRUE(model->addDiscoveryServer(QString::fromStdString(qvtest::peerUrl("QV_PEER_LDS_URL_FILE"))));
        // A new entry goes behind the ones already there, so the last child is the one just added.
        ldsEntry = model->customNode()->children().last();
        expand(ldsEntry);
        for (QvelDiscoveryNode* node : ldsEntry->children()) {
            auto* server = static_cast<QvelDiscoveryNodeServer*>(node);
            // A substring is enough: one test passes a whole URL, the other only a host name.
            // Without a match the result is null, which callers must assert on before using it.
            if (server->discoveryUrl().contains(part))
                return server;
        }
        return nullptr;
    }
    // The cast holds only for the children of a server node, and the list stays empty until that
    // node has been expanded.
    static QStringList endpointUrls(QvelDiscoveryNode* server)
    {
        QStringList urls;
        for (QvelDiscoveryNode* node : server->children())
            urls << static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting().serverUrl();
        return urls;
    }

    // Declared before the model, which is given its address, so that it is destroyed after it.
    qvtest::DiscoveryHost host;
    std::unique_ptr<QvelDiscoveryModel> model;
    // Not owned: it points into the model's tree, is set by registered() and is invalid once the
    // model is reset.
    QvelDiscoveryNode* ldsEntry = nullptr;
};
} // namespace

TEST_F(RealDiscovery, TheDiscoveryServerListsTheRegisteredServerAndItsEndpoints)
{
    const QString serverUrl = QString::fromStdString(qvtest::peerUrl("QV_PEER_LDSREG_URL_FILE"));
    QvelDiscoveryNodeServer* server = registered(serverUrl);
    ASSERT_NE(server, nullptr) << host.log().join('\n').toStdString();
    // The discovery server itself is no entry of its own.
    const QString ldsUrl = QString::fromStdString(qvtest::peerUrl("QV_PEER_LDS_URL_FILE"));
    for (QvelDiscoveryNode* node : ldsEntry->children())
        EXPECT_FALSE(static_cast<QvelDiscoveryNodeServer*>(node)->discoveryUrl().startsWith(ldsUrl));
    EXPECT_TRUE(server->text().endsWith(" (opc.tcp)"));
    // Listing the server does not fetch its endpoints; that takes a second look-up on the server's
    // own node.
    expand(server);
    const QStringList urls = endpointUrls(server);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(urls.isEmpty()) << host.log().join('\n').toStdString();
    for (const QString& url : urls)
        EXPECT_TRUE(url.startsWith(serverUrl)) << url.toStdString();
}

TEST_F(RealDiscovery, AnUnresolvableHostIsReplacedByTheDiscoveryServersHost)
{
    QvelDiscoveryNodeServer* server = registered(QLatin1String(alternateHost));
    ASSERT_NE(server, nullptr) << host.log().join('\n').toStdString();
    QStringList asked;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title + ": " + r.text;
        return QMessageBox::No;
    });
    // GetEndpoints runs in here, and the script answers its prompt before the node is idle again,
    // so the count can be checked right after.
    expand(server);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Replaced Hostname: The hostname of the discovery URL used to call "
                                                   "GetEndpoints (%1) was replaced by the hostname used to call "
                                                   "FindServers (127.0.0.1).")
                                        .arg(alternateHost)))
        << asked[0].toStdString();
    // Exactly one matching log line: answering No starts no second GetEndpoints.
    EXPECT_EQ(host.log().filter("Discovery GetEndpoints on").size(), 1);
    const QStringList urls = endpointUrls(server);
    ASSERT_FALSE(urls.isEmpty());
    for (QvelDiscoveryNode* node : server->children()) {
        const QvelDiscoverySetting setting = static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting();
        // No keeps what the server said, and the host that worked.
        EXPECT_TRUE(setting.serverUrl().contains(alternateHost)) << setting.serverUrl().toStdString();
        EXPECT_EQ(setting.discoveryHost, "127.0.0.1");
    }
}

TEST_F(RealDiscovery, AServerConnectingInReverseShowsOnceWithReverseEndpoints)
{
    const std::string serverUrl = qvtest::peerUrl("QV_PEER_LDSREG_URL_FILE");
    const QString clientUrl = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(qvtest::freeLoopbackPort());
    // The model must listen before the forwarder starts, and both use the same URL string.
    ASSERT_TRUE(model->addReverseDiscovery(clientUrl));
    QvelDiscoveryNode* reverse = model->reverseDiscoveryNode()->children().last();
    // Two hellos from the same server and endpoint URL.
    qvtest::ReverseForwarder forwarder(QV_NODE_EXECUTABLE, QV_FORWARDER_SCRIPT, clientUrl.toStdString(), serverUrl,
                                       serverUrl, 2);
    ASSERT_TRUE(qvtest::waitFor([reverse] { return reverse->childCount() > 0; }, 30000));
    // The condition is never true, so this is a plain wait of 1500 ms. It gives the second hello
    // time to arrive; otherwise a count of 1 would not show that duplicates are merged.
    qvtest::waitFor([] { return false; }, 1500);
    ASSERT_EQ(reverse->childCount(), 1);
    auto* server = static_cast<QvelDiscoveryNodeServer*>(reverse->child(0));
    // The entry is named by the server's URI, without the scheme suffix that a registered server's
    // entry carries.
    EXPECT_EQ(server->text(), "urn:quenvale:test:server");
    EXPECT_EQ(server->discoveryUrl(), QString::fromStdString(serverUrl));

    expand(server);
    ASSERT_GT(server->childCount(), 0) << host.log().join('\n').toStdString();
    for (QvelDiscoveryNode* node : server->children()) {
        const QvelDiscoverySetting setting = static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting();
        EXPECT_TRUE(setting.reverseConnect);
        EXPECT_EQ(setting.clientEndpointUrl, clientUrl);
        EXPECT_TRUE(setting.displayName.startsWith("(R) ")) << setting.displayName.toStdString();
    }
}
