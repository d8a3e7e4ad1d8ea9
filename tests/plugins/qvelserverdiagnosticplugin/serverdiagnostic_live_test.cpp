// The diagnostics view against a test-server instance of its own: the diagnostic
// subscription and the two count items as the service log shows them, a second
// client's session reaching the session list, a disconnect that greys the view
// and the Connected that rereads it, and the counts of short timeouts.
#include <QCoreApplication>
#include <qvtest/disconnectwait.h>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <QTemporaryDir>
#include <QTimer>

#include "certificatetesting.h"
#include "faultproxy.h"
#include "connectionsupport.h"
#include "prompttesting.h"
#include "qvelapplicationcertificate.h"
#include "qvelprojectnodeserver.h"
#include "qvelserverconnection.h"
#include "diagnosticview.h"
#include "qvelserverdiagnosticplugin.h"

using namespace UaClientSdk;

namespace {

using qvtest::DiagnosticView;
using qvtest::LiveApplication;
using qvtest::waitFor;

QString serviceLog()
{
    return QString::fromLocal8Bit(qgetenv("QV_DIAGNOSTICS_SERVICE_LOG"));
}

QString url()
{
    return QString::fromStdString(qvtest::peerUrl("QV_PEER_DIAGNOSTICS_URL_FILE"));
}

// The monitored items of one CreateMonitoredItems request: node, handle, sampling.
QStringList monitoredItems(const QJsonObject& line)
{
    QStringList items;
    for (const QJsonValue& v : line.value("fields").toObject().value("itemsToCreate").toArray()) {
        const QJsonObject item = v.toObject();
        const QJsonObject parameters = item.value("requestedParameters").toObject();
        items << QStringLiteral("%1 h=%2 s=%3 q=%4 d=%5 m=%6")
                     .arg(item.value("itemToMonitor").toObject().value("nodeId").toString())
                     .arg(parameters.value("clientHandle").toInt())
                     .arg(parameters.value("samplingInterval").toDouble())
                     .arg(parameters.value("queueSize").toInt())
                     .arg(parameters.value("discardOldest").toBool() ? "true" : "false")
                     .arg(item.value("monitoringMode").toInt());
    }
    return items;
}

QString subscriptionRequest(const QJsonObject& line)
{
    const QJsonObject f = line.value("fields").toObject();
    return QStringLiteral("%1/%2/%3 p=%4 e=%5")
        .arg(f.value("requestedPublishingInterval").toDouble())
        .arg(f.value("requestedLifetimeCount").toInt())
        .arg(f.value("requestedMaxKeepAliveCount").toInt())
        .arg(f.value("priority").toInt())
        .arg(f.value("publishingEnabled").toBool() ? "true" : "false");
}

// Server 1 with the timeouts every test here starts from.
void addDiagnosedServer(qvtest::FakeApplication& app, QvelServerDiagnosticPlugin& plugin)
{
    app.addServer(1, QStringLiteral("Diagnostics"));
    app.insertTimeouts(5000);
    plugin.initialize(&app);
}

class ServerDiagnosticLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        addDiagnosedServer(app, plugin);
    }
    void TearDown() override
    {
        view.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    QString own(const char* name) const
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connect(const QString& name)
    {
        SessionConnectInfo info;
        info.SessionName = name.toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(url().toUtf8().constData(), info, security, nullptr).isGood());
    }
    QList<QJsonObject> lines(const QString& session, const char* service)
    {
        return qvtest::serviceLines(serviceLog(), session, QLatin1String(service));
    }
    bool waitForLines(const QString& session, const char* service, int count)
    {
        return waitFor([&] { return lines(session, service).size() >= count; }, 5000);
    }
    // The count items' request: the last CreateMonitoredItems that asks for i=2277.
    QStringList countItems(const QString& session)
    {
        QStringList found;
        for (const QJsonObject& line : lines(session, "CreateMonitoredItemsRequest")) {
            const QStringList items = monitoredItems(line);
            if (!items.isEmpty() && items[0].startsWith(QStringLiteral("ns=0;i=2277")))
                found = items;
        }
        return found;
    }

    LiveApplication app;
    QvelServerDiagnosticPlugin plugin;
    std::unique_ptr<DiagnosticView> view;
};

TEST_F(ServerDiagnosticLive, SubscriptionAndCountItemsAndASecondSession)
{
    const QString session = own("diag-counts");
    connect(session);
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(qvtest::settle(*view));
    ASSERT_NE(view->diagnosticSubscription.object, nullptr);
    ASSERT_TRUE(waitForLines(session, "CreateSubscriptionRequest", 1));
    EXPECT_EQ(subscriptionRequest(lines(session, "CreateSubscriptionRequest")[0]),
              QStringLiteral("100/12000/50 p=0 e=true"));
    ASSERT_TRUE(waitFor([&] { return !countItems(session).isEmpty(); }, 5000));
    // Their handles follow those of the live rows of the pages.
    const OpcUa_UInt32 handle = view->sessionCountHandle;
    EXPECT_GT(handle, 1u);
    EXPECT_EQ(countItems(session), QStringList({QStringLiteral("ns=0;i=2277 h=%1 s=100 q=0 d=true m=2").arg(handle),
                                                QStringLiteral("ns=0;i=2285 h=%1 s=100 q=0 d=true m=2").arg(handle + 1)}))
        << monitoredItems(lines(session, "CreateMonitoredItemsRequest").last()).join(" | ").toStdString();
    const QJsonObject request = lines(session, "CreateMonitoredItemsRequest").last();
    EXPECT_EQ(request.value("fields").toObject().value("timestampsToReturn").toInt(),
              int(OpcUa_TimestampsToReturn_Neither));
    EXPECT_EQ(view->subscriptionCountHandle, handle + 1);

    // The first values of both counts rebuild both lists once.
    ASSERT_TRUE(waitFor([&] { return view->calls.contains(QStringLiteral("sessions(true)")); }, 5000));
    ASSERT_TRUE(waitFor([&] { return view->calls.contains(QStringLiteral("subscriptions(true)")); }, 5000));

    // A second client's session changes CurrentSessionCount: the list follows within
    // 2 s of the session being there (the value may come before the client says so).
    QElapsedTimer clock;
    clock.start();
    QList<qint64> rebuilt;
    view->onCall = [&](const QString& name) {
        if (name == QLatin1String("sessions(true)"))
            rebuilt << clock.elapsed();
    };
    QProcess second;
    second.setProgram(QStringLiteral(QV_NODE_EXECUTABLE));
    second.setArguments({QStringLiteral(QV_SESSION_CLIENT_SCRIPT), url(), own("diag-second")});
    const qint64 started = clock.elapsed();
    const int callsBefore = view->calls.size();
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    QByteArray said;
    ASSERT_TRUE(waitFor([&] {
        said += second.readAllStandardOutput();
        return said.contains("SESSION") || second.state() == QProcess::NotRunning;
    }, 30000));
    ASSERT_EQ(second.state(), QProcess::Running) << second.readAllStandardError().toStdString();
    const qint64 active = clock.elapsed();
    const auto rebuiltSince = [&](qint64 since) {
        for (qint64 at : rebuilt) {
            if (at >= since)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return rebuiltSince(started); }, 2000));
    ASSERT_FALSE(rebuilt.isEmpty());
    EXPECT_LE(rebuilt.last(), active + 2000);
    // The second client subscribes to nothing.
    EXPECT_FALSE(view->calls.mid(callsBefore).contains(QStringLiteral("subscriptions(true)")));

    // And again when that session ends.
    const qint64 closing = clock.elapsed();
    second.closeWriteChannel();
    EXPECT_TRUE(second.waitForFinished(20000));
    EXPECT_TRUE(waitFor([&] { return rebuiltSince(closing); }, 3000));
    view->onCall = nullptr;

    // Closing the view deletes its subscription, beside the window.
    view.reset();
    EXPECT_TRUE(waitForLines(session, "DeleteSubscriptionsRequest", 1));
}

TEST_F(ServerDiagnosticLive, DisconnectGreysAndConnectedRereads)
{
    const QString session = own("diag-state");
    connect(session);
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(qvtest::settle(*view));
    ASSERT_TRUE(waitFor([&] { return !countItems(session).isEmpty(); }, 5000));
    QTreeWidget* buildInfo = view->part("treeWidget_buildInfo");
    const QList<QTreeWidget*> pages = {view->part("treeWidget_discovery"),
                                       view->part("treeWidget_discoveryDetails"),
                                       buildInfo,
                                       view->part("treeWidget_serverDiagnostics"),
                                       view->part("treeWidget_serverStatus"),
                                       view->part("treeWidget_serverRedundancy"),
                                       view->part("treeWidget_serverCapabilities")};
    QTreeWidget* sessions = view->part("treeWidget_sessions");
    QTreeWidget* subscriptions = view->part("treeWidget_subscriptions");
    const auto fill = [&] {
        new QTreeWidgetItem(buildInfo, QStringList({"ProductName", "kept"}));
        new QTreeWidgetItem(sessions, QStringList(QStringLiteral("a session")));
        new QTreeWidgetItem(subscriptions, QStringList(QStringLiteral("a subscription")));
    };
    fill();
    for (QTreeWidget* tree : pages)
        EXPECT_TRUE(tree->isEnabled());

    // Connection lost: greyed with the last values, lists empty, subscription deleted.
    const QList<QvelConnectionStatus> losses = {QvelConnectionStatus::ConnectionInterrupted,
                                                QvelConnectionStatus::NewSessionCreated};
    int subscriptionsMade = 1;
    for (QvelConnectionStatus loss : losses) {
        SCOPED_TRACE(int(loss));
        view->serverStatusChanged(1, loss, NamespaceMap());
        ASSERT_TRUE(qvtest::settle(*view));
        for (QTreeWidget* tree : pages)
            EXPECT_FALSE(tree->isEnabled()) << tree->objectName().toStdString();
        EXPECT_EQ(buildInfo->topLevelItemCount(), 7);
        EXPECT_EQ(buildInfo->topLevelItem(6)->text(1), QStringLiteral("kept"));
        EXPECT_EQ(sessions->topLevelItemCount(), 0);
        EXPECT_EQ(subscriptions->topLevelItemCount(), 0);
        EXPECT_EQ(view->diagnosticSubscription.object, nullptr);
        EXPECT_EQ(view->sessionCountHandle, 0u);
        EXPECT_TRUE(waitForLines(session, "DeleteSubscriptionsRequest", subscriptionsMade));

        // The Connected that follows reads again, with handles from 1.
        view->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        ASSERT_TRUE(qvtest::settle(*view));
        ++subscriptionsMade;
        for (QTreeWidget* tree : pages)
            EXPECT_TRUE(tree->isEnabled());
        EXPECT_EQ(buildInfo->topLevelItemCount(), 6);
        EXPECT_EQ(view->itemsByHandle.keys().value(0), 1u);
        ASSERT_NE(view->diagnosticSubscription.object, nullptr);
        EXPECT_TRUE(waitForLines(session, "CreateSubscriptionRequest", subscriptionsMade));
        const QList<QJsonObject> made = lines(session, "CreateMonitoredItemsRequest");
        ASSERT_FALSE(made.isEmpty());
        EXPECT_EQ(monitoredItems(made.last()).size(), 2);
        EXPECT_TRUE(monitoredItems(made.last())
                        .value(0)
                        .startsWith(QStringLiteral("ns=0;i=2277 h=%1 ").arg(view->sessionCountHandle)));
        EXPECT_TRUE(monitoredItems(made.last())
                        .value(1)
                        .startsWith(QStringLiteral("ns=0;i=2285 h=%1 ").arg(view->sessionCountHandle + 1)));
        fill();
    }

    // A real disconnect: the session is closed before the program reports it, so the
    // delete fails locally; the reconnect is read from scratch.
    ServiceSettings settings;
    ASSERT_TRUE(app.live.disconnect(settings, OpcUa_True).isGood());
    view->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    ASSERT_TRUE(qvtest::settle(*view));
    EXPECT_EQ(view->diagnosticSubscription.object, nullptr);
    EXPECT_FALSE(buildInfo->isEnabled());
    const QString again = own("diag-state-again");
    connect(again);
    view->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    ASSERT_TRUE(qvtest::settle(*view));
    ASSERT_NE(view->diagnosticSubscription.object, nullptr);
    ASSERT_TRUE(waitFor([&] { return !countItems(again).isEmpty(); }, 5000));
    EXPECT_TRUE(countItems(again)[0].startsWith(QStringLiteral("ns=0;i=2277 h=%1 ").arg(view->sessionCountHandle)));
    EXPECT_TRUE(buildInfo->isEnabled());
}

TEST_F(ServerDiagnosticLive, ShortTimeoutsGiveTheSmallestCounts)
{
    app.settings.insert(QStringLiteral("General.SessionTimeout"), 200);
    app.settings.insert(QStringLiteral("General.PublishTimeout"), 0);
    const QString session = own("diag-short");
    connect(session);
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(qvtest::settle(*view));
    ASSERT_TRUE(waitForLines(session, "CreateSubscriptionRequest", 1));
    EXPECT_EQ(subscriptionRequest(lines(session, "CreateSubscriptionRequest")[0]),
              QStringLiteral("100/3/1 p=0 e=true"));
}

} // namespace

namespace {

// The program's road: a server node disconnects while the view's subscription
// (100 ms, keep-alive 50) is alive, so the SDK waits seconds for the Publish the
// server holds. That wait runs on the connection's worker: the GUI thread keeps
// serving events, also when the view is closed meanwhile, and the view ends greyed
// without subscription.
class NodeApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override
    {
        return serverId == 1 && node ? node->session() : nullptr;
    }
    QvelProjectNodeServer* node = nullptr;
};

class ServerDiagnosticNode : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        qputenv("XDG_CONFIG_HOME", profile().path().toLocal8Bit());
        ASSERT_TRUE(qvtest::seedApplicationCertificate());
    }
    static void TearDownTestSuite()
    {
        qvtest::endStackAsTheProgramDoes();
    }
    static QTemporaryDir& profile()
    {
        static QTemporaryDir dir;
        return dir;
    }
    void SetUp() override
    {
        addDiagnosedServer(app, plugin);
        // The test server's certificate is accepted as a user would.
        QvelPrompt::setDialogScript([](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Certificate Validation"));
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override
    {
        EXPECT_TRUE(qvtest::stepsEnded());
        qvtest::failOnUnscriptedPrompts();
    }

    NodeApplication app;
    QvelServerDiagnosticPlugin plugin;
};

TEST_P(ServerDiagnosticNode, DisconnectWaitsOffTheGuiThread)
{
    const bool closeViewMeanwhile = GetParam();
    QvelDiscoverySetting setting;
    setting.setServerUrl(url());
    setting.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
    setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
    setting.displayName = QStringLiteral("Diagnostics");
    setting.sessionName = QStringLiteral("diag-node-%1").arg(QCoreApplication::applicationPid());
    QvelProjectNodeServer node(setting, &app);
    app.node = &node;
    std::unique_ptr<DiagnosticView> view;
    QObject::connect(&node, &QvelProjectNodeServer::serverNodeChanged,
                     [&](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint, const NamespaceMap& map) {
                         if (view)
                             view->serverStatusChanged(1, state, map);
                     });
    node.connectServer(false);
    ASSERT_TRUE(waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }));
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(qvtest::settle(*view));
    ASSERT_NE(view->diagnosticSubscription.object, nullptr);
    // The server holds a Publish until the keep-alive is due.
    waitFor([] { return false; }, 1000);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        worst = std::max(worst, clock.elapsed() - last);
        last = clock.elapsed();
    });
    bool done = false;
    bool result = false;
    clock.start();
    probe.start();
    QTimer::singleShot(0, &node, [&] {
        result = qvtest::disconnectAndWait(node);
        done = true;
    });
    // Served by the disconnect's own event loop if it turns one, as a click on the view's close
    // box is; otherwise right after it.
    if (closeViewMeanwhile)
        QTimer::singleShot(0, &node, [&] { view.reset(); });
    ASSERT_TRUE(waitFor([&] { return done; }, 30000));
    probe.stop();
    const qint64 took = clock.elapsed();
    std::fprintf(stderr, "disconnect took %lld ms, largest GUI lag %lld ms\n", static_cast<long long>(took),
                 static_cast<long long>(worst));
    EXPECT_TRUE(result);
    // The Publish the server holds does not hold the disconnect.
    EXPECT_LT(took, 1000);
    EXPECT_LT(worst, 500);
    EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
    if (view) {
        // The view's reset ends after the disconnect, beside it.
        EXPECT_TRUE(qvtest::settle(*view));
        EXPECT_EQ(view->diagnosticSubscription.object, nullptr);
        EXPECT_EQ(view->sessionCountHandle, 0u);
        EXPECT_FALSE(view->part("treeWidget_buildInfo")->isEnabled());
        EXPECT_EQ(view->part("treeWidget_sessions")->topLevelItemCount(), 0);
    }
    view.reset();
    app.node = nullptr;
}

// The server removed from the project while a call of the view's reread runs on its
// session: the program waits for the call before the session goes, and the reading
// stops there, using neither the session nor its subscription again.
TEST_F(ServerDiagnosticNode, ServerRemovedDuringAReadingCall)
{
    QvelDiscoverySetting setting;
    setting.setServerUrl(QString::fromStdString(qvtest::peerUrl("QV_PEER_DIAGSLOW_URL_FILE")));
    setting.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
    setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
    setting.displayName = QStringLiteral("Diagnostics");
    setting.sessionName = QStringLiteral("diag-removed-%1").arg(QCoreApplication::applicationPid());
    auto node = std::make_unique<QvelProjectNodeServer>(setting, &app);
    app.node = node.get();
    node->connectServer(false);
    ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 30000));
    DiagnosticView view(&app);
    ASSERT_TRUE(qvtest::settle(view));
    ASSERT_NE(view.diagnosticSubscription.object, nullptr);

    bool removed = false;
    // As the window removes a server: the plug-ins hear of it, then the node goes.
    QTimer::singleShot(400, [&] {
        view.serverRemoved(1);
        app.node = nullptr;
        node.reset();
        removed = true;
    });
    view.calls.clear();
    view.showServer(1);
    ASSERT_TRUE(waitFor([&] { return removed; }, 30000));
    EXPECT_EQ(view.session, nullptr);
    EXPECT_EQ(view.diagnosticSubscription.object, nullptr);
    EXPECT_EQ(view.serverId, 0xFFFFFFFFu);
    EXPECT_FALSE(view.calls.contains(QStringLiteral("sessions(false)"))) << view.calls.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(View, ServerDiagnosticNode, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ClosedDuringTheWait") : std::string("Kept");
                         });

} // namespace

// A server that stops answering while the view reads it again: every call waits its
// time-out beside the window, which keeps serving its events (a timer keeps ticking),
// and a reset served meanwhile ends the reading after the call that runs.
TEST_F(ServerDiagnosticLive, StalledServerLeavesTheWindowServingAndAResetEndsTheReading)
{
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(url().toStdString());
    qvtest::FaultProxy proxy(target.host, target.port);
    app.settings.insert(QStringLiteral("General.CallTimeout"), 800);
    SessionConnectInfo info;
    info.SessionName = own("diag-stalled").toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(app.live.connect(proxy.url().c_str(), info, security, nullptr).isGood());
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(qvtest::settle(*view));
    ASSERT_NE(view->diagnosticSubscription.object, nullptr);

    proxy.stall();
    qvtest::EventLoopProbe probe;
    bool reset = false;
    QTimer::singleShot(300, view.get(), [&] {
        view->resetView();
        reset = true;
    });
    view->calls.clear();
    // Read again: the reset first deletes the subscription, which the server never
    // answers. The reading returns at once; the test's loop serves the window.
    qvtest::OwnClock clock;
    clock.start();
    view->showServer(1);
    EXPECT_LT(clock.elapsed(), 200) << "the reread waited for the server";
    EXPECT_TRUE(waitFor([&] { return reset && !view->busy(); }, 5000));
    const qint64 took = probe.finish();
    const qint64 longest = probe.longest();
    proxy.pass();
    EXPECT_TRUE(reset);
    EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
    // Without the reset the pages would wait one time-out per call.
    EXPECT_LT(took, 3000);
    EXPECT_EQ(view->diagnosticSubscription.object, nullptr);
    EXPECT_TRUE(view->itemsByHandle.isEmpty());
    EXPECT_TRUE(view->calls.isEmpty()) << view->calls.join(QLatin1Char(' ')).toStdString();
}
