// The gateway's pages against an instance whose paths answer oddly: ServerUrl paths
// resolve, Good, to a null node; RemoveServer and the link folder's EditMode paths
// resolve Good without any target.
#include <QLineEdit>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/peer.h>
#include <quenvale/qvelendpointsettingswidget.h>

#include "gatewaylive.h"
#include "qvellinkswidget.h"
#include "qveluaserverswidget.h"
#include "qveluaserverwidget.h"

using namespace UaClientSdk;

namespace {

class GatewayHostile : public qvtest::GatewayLiveTest
{
protected:
    GatewayHostile() : GatewayLiveTest("QV_GATEWAYNULL_SERVICE_LOG") {}
    void SetUp() override
    {
        app.insertPageSettings(50.0);
        plugin.initialize(&app);
        session = std::make_unique<UaSession>();
        app.addServer(1, QStringLiteral("Gateway"));
        app.sessions.insert(1, session.get());
        app.order = {1};
        sessionName = testSessionName(0);
        SessionConnectInfo info;
        info.SessionName = sessionName.toUtf8().constData();
        SessionSecurityInfo security;
        const std::string url = qvtest::peerUrl("QV_PEER_GATEWAYNULL_URL_FILE");
        ASSERT_TRUE(session->connect(url.c_str(), info, security, nullptr).isGood());
    }
    void TearDown() override
    {
        EXPECT_TRUE(qvtest::stepsEnded());
        ServiceSettings settings;
        session->disconnect(settings, OpcUa_True);
    }
};

TEST_F(GatewayHostile, ARequiredPathToANullNodeKeepsTheValuesInPlace)
{
    const struct
    {
        const char* folder;
        int values;
    } cases[] = {{"UaServers", 13}, {"UaServersEx", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QvelUaServerWidget page(&app, nullptr);
        page.ui().lineEdit_name->setText(QStringLiteral("before"));
        const int reads = requests("ReadRequest").size();
        const int failures = errors(QStringLiteral("Read failed with status code Bad")).size();
        page.setNode(node(QStringLiteral("Gateway.%1.Alpha").arg(QLatin1String(c.folder))), 3, namespaces(), 1);
        ASSERT_TRUE(qvtest::settle(page));
        const QList<QJsonObject> sent = requests("ReadRequest").mid(reads);
        ASSERT_EQ(sent.size(), 1);
        const QJsonArray nodes = sent[0].value(QStringLiteral("nodesToRead")).toArray();
        ASSERT_EQ(nodes.size(), c.values);
        // ServerUrl, the third value, is asked for in its place.
        EXPECT_EQ(nodes[2].toObject().value(QStringLiteral("nodeId")).toString(), QStringLiteral("ns=0;i=0"));
        // The null node's Bad value is logged (without a node) and nothing is applied.
        EXPECT_EQ(errors(QStringLiteral("Read failed with status code Bad")).size(), failures + 1)
            << errors().join('\n').toStdString();
        EXPECT_EQ(page.ui().lineEdit_name->text(), QStringLiteral("before"));
    }
}

// The server list takes its method nodes only from a lookup in which every path
// succeeded: with RemoveServer unresolved, AddServerEx is not kept either.
TEST_F(GatewayHostile, MethodNodesComeOnlyFromACompleteLookup)
{
    QvelUaServersWidget page(&app, nullptr);
    page.setNode(node(QStringLiteral("Devices.Gateway.UaServers")), 0, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_TRUE(page.addMethod().isNull());
    EXPECT_TRUE(page.removeMethod().isNull());
    // A Good path without a target is not logged.
    EXPECT_TRUE(errors(QStringLiteral("for RemoveServer")).isEmpty()) << errors().join('\n').toStdString();
}

// The link folder's first lookup: a Good EditMode path without a target is logged
// with its own status, not as BadNoMatch, and no list is made.
TEST_F(GatewayHostile, ATargetlessEditModeIsLoggedWithItsOwnStatus)
{
    app.settings.insert(QStringLiteral("General.CallTimeout"), 10000);
    QvelLinksWidget page(&app, nullptr);
    page.setNode(node(QStringLiteral("Devices.Gateway.Links")), 0, namespaces(), 1);
    ASSERT_TRUE(qvtest::settle(page));
    EXPECT_EQ(errors(QStringLiteral("TranslateBrowsePathsToNodeIds on NodeId NS1|String|Devices.Gateway.Links "
                                    "failed with status code Good for EditMode"))
                  .size(),
              1)
        << errors().join('\n').toStdString();
    EXPECT_EQ(page.linksModel(), nullptr);
}

} // namespace
