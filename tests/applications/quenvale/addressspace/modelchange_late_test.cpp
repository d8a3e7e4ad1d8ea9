// The server node's model-change item against a server of the test's own that makes
// the items of every CreateMonitoredItems at once and answers it 5 s late, past the
// node's call time-out (3 s): the node takes up the item the server made, and makes it
// again after the server was restarted; the model changes reach it each time. And
// against servers whose first CreateSubscription, or first CreateMonitoredItems, is
// late: the subscription is made again, and an item made twice reports once.
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <qvtest/beside.h>
#include <qvtest/disconnectwait.h>

#include "appserverfixture.h"
#include "qvtest/stackbench.h"

namespace {

class ModelChangeLateServer : public qvtest::TestPkiSuite
{
protected:
    void SetUp() override
    {
        startServer(std::string());
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        window->setSetting(QStringLiteral("General.CallTimeout"), 3000);
        // A restarted server is found again at the next watchdog read: each second, not five.
        window->setSetting(QStringLiteral("General.WatchdogTime"), 1000u);
        QvelDiscoverySetting s;
        s.setServerUrl(QString::fromStdString(server->url()));
        s.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
        s.setSecurityMode(OpcUa_MessageSecurityMode_None);
        s.displayName = QStringLiteral("late");
        s.sessionName = session;
        node = window->projectModel()->addServer(s);
        QObject::connect(node, &QvelProjectNodeServer::serverModelChanged, &scope,
                         [this](uint, const UaNodeId& id, OpcUa_Byte) { changes << QString::fromUtf8(id.toString().toUtf8()); });
        node->connectServer(false);
        // The first Connected waits for the item's creation, which times out.
        ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
    }
    void TearDown() override
    {
        if (node)
            qvtest::disconnectAndWait(*node);
        window.reset();
        server.reset();
    }
    // The server (with the fixture tree and the test PKI's server pair, which the seeded
    // profile trusts) on port, or on a free one when port is empty.
    void startServer(const std::string& port)
    {
        std::vector<std::string> options = {"--fixture-tree", "--certificate", QV_TESTPKI_DIR "/server/server.pem",
                                            "--private-key", QV_TESTPKI_DIR "/server/server.key",
                                            "--service-log", log.toStdString()};
        options.insert(options.end(), lateness.begin(), lateness.end());
        if (!port.empty())
            options.insert(options.end(), {"--port", port});
        server = std::make_unique<qvbench::TestServer>(options);
    }
    // Killed as a crash would end it, and started again on its port.
    void restartServer()
    {
        const std::string port = std::to_string(qvtest::splitOpcTcpUrl(server->url()).port);
        ::kill(server->pid(), SIGKILL);
        server.reset();
        startServer(port);
    }
    // The node's model-change log entries that begin with start.
    int logged(const QString& start) const
    {
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        int n = 0;
        for (const QvelLogEntry& e : window->logModel()->entries())
            n += e.serverId == int(node->serverId()) && e.source == QLatin1String("AddressSpaceModel") &&
                         e.message.startsWith(start)
                     ? 1
                     : 0;
        return n;
    }
    int requests(const char* service) const
    {
        return qvtest::serviceLines(log, session, QLatin1String(service)).size();
    }
    // A GeneralModelChangeEvent for the fixture's node, raised through a session of its
    // own: true when the node reported it.
    bool changeReaches(const char* affected)
    {
        const QString id = QStringLiteral("ns=1;s=%1").arg(QLatin1String(affected));
        UaStatus status;
        qvtest::beside([&] {
            UaClientSdk::UaSession raiser;
            UaClientSdk::SessionConnectInfo info;
            info.SessionName = "modelchange-raiser";
            UaClientSdk::SessionSecurityInfo security;
            status = raiser.connect(server->url().c_str(), info, security, nullptr);
            if (status.isNotGood())
                return;
            UaClientSdk::ServiceSettings settings;
            UaClientSdk::MethodCallRequest request;
            request.objectId = UaNodeId(UaString("Fixture"), 1);
            request.methodId = UaNodeId(UaString("Fixture.RaiseModelChange"), 1);
            request.inputArguments.create(2);
            UaVariant v;
            v.setUInt32(1);
            v.copyTo(&request.inputArguments[0]);
            v.setNodeId(UaNodeId(UaString(affected), 1));
            v.copyTo(&request.inputArguments[1]);
            UaClientSdk::MethodCallResult result;
            status = raiser.call(settings, request, result);
            raiser.disconnect(settings, OpcUa_True);
        });
        EXPECT_TRUE(status.isGood()) << status.toString().toUtf8();
        return qvtest::waitFor([&] { return changes.contains(id); }, 10000);
    }

    // What the server answers late.
    std::vector<std::string> lateness = {"--late-create-items", "5000"};
    // Written anew at each start of the server.
    const QString log = QStringLiteral(QV_APP_SERVICE_LOG);
    const QString session = QStringLiteral("quenvale-modelchange-%1").arg(::getpid());
    std::unique_ptr<qvbench::TestServer> server;
    std::unique_ptr<QvelQuenvale> window;
    QvelProjectNodeServer* node = nullptr;
    QStringList changes;
    // Ends the connection to the node before the test's members go.
    QObject scope;
};

// The creation timed out, yet the server made the item: a second later the node asks
// what the subscription holds and takes it up; nothing is made twice or deleted.
TEST_F(ModelChangeLateServer, AnItemAnsweredLateIsTakenUpAndFollowed)
{
    ASSERT_TRUE(qvtest::waitFor([&] { return node->subscribedToModelChanges(); }));
    EXPECT_EQ(logged(QStringLiteral("Register for ModelChangeEvents failed: createMonitoredItems returned BadTimeout")), 1);
    EXPECT_EQ(logged(QStringLiteral("The ModelChangeEvents item got no answer; what the server holds is asked in 1 s")), 1);
    EXPECT_EQ(logged(QStringLiteral("Registered for ModelChangeEvents")), 1);
    EXPECT_TRUE(changeReaches("Fixture.Deep1"));
    EXPECT_EQ(requests("CreateSubscriptionRequest"), 1);
    EXPECT_EQ(requests("CreateMonitoredItemsRequest"), 1);
    EXPECT_EQ(requests("CallRequest"), 1);
    EXPECT_EQ(requests("DeleteSubscriptionsRequest"), 0);
    EXPECT_EQ(requests("DeleteMonitoredItemsRequest"), 0);
}

// The server is killed and started again, once the item was taken up or right after
// its creation got no answer: the new session's subscription and item are made again,
// the item again answered late and taken up, and model changes reach the node.
class ModelChangeRestart : public ModelChangeLateServer, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ModelChangeRestart, TheItemIsMadeAgainAndFollowed)
{
    const bool takenUp = GetParam();
    if (takenUp) {
        ASSERT_TRUE(qvtest::waitFor([&] { return node->subscribedToModelChanges(); }));
        ASSERT_TRUE(changeReaches("Fixture.Deep1"));
    } else {
        ASSERT_TRUE(qvtest::waitFor([&] {
            return logged(QStringLiteral("Register for ModelChangeEvents failed: createMonitoredItems returned BadTimeout")) == 1;
        }));
    }
    restartServer();
    const int registered = takenUp ? 2 : 1;
    EXPECT_TRUE(qvtest::waitFor([&] { return logged(QStringLiteral("Registered for ModelChangeEvents")) == registered; }, 60000));
    EXPECT_TRUE(node->subscribedToModelChanges());
    EXPECT_TRUE(changeReaches("Fixture.Deep2"));
    EXPECT_EQ(logged(QStringLiteral("Register for ModelChangeEvents failed: createMonitoredItems returned BadTimeout")), 2);
    EXPECT_EQ(logged(QStringLiteral("Registered for ModelChangeEvents")), registered);
}

// The first CreateSubscription is answered after the call time-out: the node makes
// the subscription again in that session, and model changes reach it.
class ModelChangeSubscriptionLate : public ModelChangeLateServer
{
protected:
    ModelChangeSubscriptionLate() { lateness = {"--late-first-subscription", "5000"}; }
};

TEST_F(ModelChangeSubscriptionLate, TheSubscriptionIsMadeAgainInTheSession)
{
    ASSERT_TRUE(qvtest::waitFor([&] { return node->subscribedToModelChanges(); }, 20000));
    EXPECT_EQ(logged(QStringLiteral("Register for ModelChangeEvents failed: createSubscription returned BadTimeout")), 1);
    EXPECT_EQ(logged(QStringLiteral("Registered for ModelChangeEvents")), 1);
    EXPECT_TRUE(changeReaches("Fixture.Deep1"));
    EXPECT_EQ(requests("CreateSubscriptionRequest"), 2);
    EXPECT_EQ(requests("CreateMonitoredItemsRequest"), 1);
}

// The server carries out the first CreateMonitoredItems 8 s late, after the node has
// asked what the subscription holds (none yet) and made the item again: the server then
// holds two. Each change reaches the node once, and the item it does not follow goes.
class ModelChangeItemsMadeLate : public ModelChangeLateServer
{
protected:
    ModelChangeItemsMadeLate() { lateness = {"--late-first-items", "8000"}; }
};

TEST_F(ModelChangeItemsMadeLate, AnItemMadeTwiceReportsOnceAndTheOtherGoes)
{
    ASSERT_TRUE(qvtest::waitFor([&] { return node->subscribedToModelChanges(); }, 20000));
    const QString deleted = QStringLiteral("The server made the ModelChangeEvents item more than once");
    // Changes one after the other, until the late item has been made and has reported.
    QStringList raised;
    for (int k = 0; k < 300 && logged(deleted) == 0 && changes.size() == raised.size(); ++k) {
        const QByteArray affected = "Fixture.Late" + QByteArray::number(k);
        raised << QStringLiteral("ns=1;s=") + QString::fromLatin1(affected);
        ASSERT_TRUE(changeReaches(affected.constData()));
    }
    EXPECT_TRUE(qvtest::waitFor([&] { return logged(deleted) == 1; }, 10000));
    ASSERT_TRUE(changeReaches("Fixture.Last"));
    raised << QStringLiteral("ns=1;s=Fixture.Last");
    EXPECT_EQ(changes.join(QLatin1Char(' ')).toStdString(), raised.join(QLatin1Char(' ')).toStdString())
        << "a change reached the node more than once";
    EXPECT_EQ(requests("CreateMonitoredItemsRequest"), 2);
    EXPECT_EQ(requests("DeleteMonitoredItemsRequest"), 1);
}

INSTANTIATE_TEST_SUITE_P(When, ModelChangeRestart, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterTheItemWasTakenUp" : "RightAfterTheLostAnswer";
                         });

} // namespace
