// The event view in the main window against a server of the test's own, killed and
// restarted on the same port: the connection statuses the window reports reach the
// view as the plug-in forwards them, and the view's subscription serves again.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include <memory>

#include "appserverfixture.h"
#include "qvelalarmmodel.h"
#include "qveleventmodel.h"
#include "qveleventplugin.h"
#include "qveleventwidget.h"
#include "qvelmonitoreditemmodel.h"
#include "qvtest/stackbench.h"
#include "faultproxy.h"
#include "prompttesting.h"
#include <quenvale/qvelprompt.h>

namespace {

using qvtest::waitFor;

// Runs an event view in a real main window against a server the fixture owns, and checks what the
// view does when that server, or only the connection to it, goes away. SetUp starts the server
// first, because the node's URL comes from it, then relays the node's statuses to the view while
// recording them in statuses. The tests break the link with restart or the proxy and wait on the
// log and the recorded statuses. raise fires an event through the node's session and received
// looks for it in the view, which together prove the path from server to list.
class EventViewRestart : public qvtest::TestPkiSuite
{
protected:
    void SetUp() override
    {
        server = std::make_unique<qvbench::TestServer>(options);
        // The options name no port, so the one the server reports is kept: restart passes it back,
        // and the proxy of the derived fixture connects to it.
        port = std::to_string(qvtest::splitOpcTcpUrl(server->url()).port);
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        // A lost server is tried again at each watchdog time: each second, not five.
        window->setSetting(QStringLiteral("General.WatchdogTime"), 1000);
        QvelDiscoverySetting s;
        // clientUrl is virtual and may build a proxy, so it can be called only once port is set.
        s.setServerUrl(QString::fromStdString(clientUrl()));
        s.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
        s.setSecurityMode(OpcUa_MessageSecurityMode_None);
        s.displayName = QStringLiteral("restarted");
        // The process id keeps the session names of test processes running side by side apart.
        s.sessionName = QStringLiteral("eventview-restart-%1").arg(::getpid());
        node = window->projectModel()->addServer(s);
        plugin.initialize(window.get());
        view.reset(new QvelEventWidget(window.get(), false));
        // Connected before connectServer, so no status of the first connect is missed. The view is
        // the context object, so its destruction ends the relay and the lambda can't run with an
        // empty view pointer.
        QObject::connect(node, &QvelProjectNodeServer::serverNodeChanged, view.get(),
                         [this](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint serverId,
                                const NamespaceMap& map) {
                             statuses << int(state);
                             view->serverStatusChanged(serverId, state, map);
                         });
        node->connectServer(false);
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
    }
    void TearDown() override
    {
        // The view was built with the window's pointer, so it goes first.
        view.reset();
        // The deletion of the view's subscriptions, handed off at its end, is done first.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        window.reset();
        // Empty unless clientUrl made a proxy, in which case it ends after the window that is its
        // client and before the server behind it.
        proxy.reset();
        server.reset();
        qvtest::failOnUnscriptedPrompts();
    }
    virtual std::string clientUrl() { return server->url(); }
    // Serves events until the view's calls have ended: they run beside the window.
    void settle()
    {
        QvelMonitoredItemModel* items = view->monitoredItemModel();
        EXPECT_TRUE(waitFor([items] { return !items->busy(); })) << "the view's calls did not end";
    }
    void restart(const std::vector<std::string>& extra = {}, bool events = true)
    {
        // The old server must be gone before the next one starts, since both use the same port.
        server.reset();
        std::vector<std::string> again = options;
        if (!events)
            again.erase(again.begin());
        // Added after the fixed options, followed by the test's own extras, so the restarted
        // server keeps its certificate and port whatever else changes.
        again.insert(again.end(), {"--port", port});
        again.insert(again.end(), extra.begin(), extra.end());
        server = std::make_unique<qvbench::TestServer>(again);
    }
    int logged(const QString& message)
    {
        // Run by name before entries() is read; in the model's own thread this is a direct call,
        // finished when it returns.
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        int n = 0;
        // Only whole messages match, so a text with another server name or status does not count.
        for (const QvelLogEntry& e : window->logModel()->entries())
            n += e.message == message ? 1 : 0;
        return n;
    }
    bool raise(const char* message)
    {
        UaClientSdk::MethodCallRequest request;
        request.objectId = UaNodeId("Demo.Events", 1);
        request.methodId = UaNodeId("Demo.Events.RaiseMessage", 1);
        request.inputArguments.create(1);
        UaVariant(UaString(message)).copyTo(&request.inputArguments[0]);
        UaClientSdk::MethodCallResult result;
        UaClientSdk::ServiceSettings settings;
        settings.callTimeout = 5000;
        UaClientSdk::UaSession* session = node->session();
        // Two statuses have to be Good: that of the service call and that of the method itself,
        // which can fail inside a successful call. No session counts as failure too.
        return session && session->call(settings, request, result).isGood() && result.status.isGood();
    }
    bool received(const char* message)
    {
        QvelEventModel* events = view->eventModel();
        // Scans from the first row on each call; the tests poll it, because an event arrives some
        // time after raise has returned.
        for (int row = 0; row < events->rowCount(); ++row)
            if (events->eventFields(row).value(QStringLiteral("Message")).value.toString() == UaString(message))
                return true;
        return false;
    }

    // "--events" has to stay the first entry, since restart removes it by position.
    const std::vector<std::string> options = {"--events", "--certificate", QV_TESTPKI_DIR "/server/server.pem",
                                              "--private-key", QV_TESTPKI_DIR "/server/server.key"};
    std::unique_ptr<qvbench::TestServer> server;
    std::unique_ptr<qvtest::FaultProxy> proxy;
    std::string port;
    std::unique_ptr<QvelQuenvale> window;
    // Comes from the project model and is not deleted here; nothing may use it once the window is
    // gone.
    QvelProjectNodeServer* node = nullptr;
    QvelEventPlugin plugin;
    std::unique_ptr<QvelEventWidget> view;
    // Kept in order of arrival. Tests clear it just before an outage, so it then holds that outage
    // alone.
    QList<int> statuses;
};

// The same, connected through a proxy that can cut the connection while the server
// and its session live on.
class EventViewDroppedConnection : public EventViewRestart
{
protected:
    std::string clientUrl() override
    {
        // Built here because SetUp asks for the URL after the server has its port and before the
        // node connects.
        proxy = std::make_unique<qvtest::FaultProxy>("127.0.0.1", std::stoi(port));
        // The endpoints name the server's own port, not the proxy's.
        QvelPrompt::setScript([](const QvelPromptRequest& r) {
            if (r.title == QLatin1String("URL not found"))
                return QMessageBox::Ok;
            // Any other prompt fails the test but still gets an answer, so the run goes on instead
            // of waiting for a user.
            ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
            return QMessageBox::Cancel;
        });
        return proxy->url();
    }
};

} // namespace

TEST_F(EventViewDroppedConnection, RestoredSessionCallsConditionRefreshOnce)
{
    view->monitoredItemModel()->addEventNotifiers(node->serverId(), {UaNodeId(2253, 0)});
    settle();
    ASSERT_EQ(view->monitoredItemModel()->rowCount(), 1);
    const QString refreshed = QStringLiteral("Call ConditionRefresh returned Good for ServerId restarted.");
    // Adding the notifier may already have logged a refresh, so the later check is for one more
    // than this count.
    const int refreshes = logged(refreshed);
    statuses.clear();
    proxy->drop();
    // The node's state alone could still be the one from before the drop; a 2 in the freshly
    // cleared list shows that the reconnect has happened.
    ASSERT_TRUE(waitFor([&] { return statuses.contains(2) && node->state() == QvelConnectionStatus::Connected; }, 60000));
    settle();
    // No 5 between them, unlike after a server restart, where the session is lost.
    EXPECT_EQ(statuses, QList<int>({4, 2}));
    EXPECT_EQ(logged(QStringLiteral("Session could be restored, calling ConditionRefresh")), 1);
    EXPECT_EQ(logged(refreshed), refreshes + 1);
    // The subscription lived on with the session.
    EXPECT_EQ(view->monitoredItemModel()->serverSubscription(node->serverId()).clientSubscriptionHandle, 1u);
    ASSERT_TRUE(raise("after the drop"));
    EXPECT_TRUE(waitFor([&] { return received("after the drop"); }, 10000));
}

TEST_F(EventViewRestart, KilledAndRestartedServerServesTheViewAgain)
{
    view->monitoredItemModel()->addEventNotifiers(node->serverId(), {UaNodeId(2253, 0)});
    settle();
    ASSERT_EQ(view->monitoredItemModel()->rowCount(), 1);
    // Shows that events get through before the kill, so a failure afterwards is due to the
    // restart.
    ASSERT_TRUE(raise("before"));
    ASSERT_TRUE(waitFor([&] { return received("before"); }));
    const int refreshes = logged(QStringLiteral("Call ConditionRefresh returned Good for ServerId restarted."));
    statuses.clear();
    restart();
    // The session is gone with the server: the window reports a new one, after which
    // the status alone refreshes nothing; the old subscription's Bad status makes the
    // view create subscription and item again and refresh once.
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("CreateMonitoredItems succeeded")) == 1; }, 60000));
    settle();
    EXPECT_EQ(statuses, QList<int>({4, 5, 2}));
    EXPECT_EQ(logged(QStringLiteral("Status of subscription 1 changed to BadSubscriptionIdInvalid")), 1);
    EXPECT_EQ(logged(QStringLiteral("Session could be restored, calling ConditionRefresh")), 0);
    EXPECT_EQ(logged(QStringLiteral("Call ConditionRefresh returned Good for ServerId restarted.")), refreshes + 1);
    // Handle 2 instead of 1 shows a second subscription and not the first one revived.
    EXPECT_EQ(view->monitoredItemModel()->serverSubscription(node->serverId()).clientSubscriptionHandle, 2u);
    ASSERT_TRUE(raise("after"));
    EXPECT_TRUE(waitFor([&] { return received("after"); }, 10000));
}

TEST_F(EventViewRestart, ChangedNamespaceTablesRemapOrRemoveTheNotifier)
{
    const QString events = QStringLiteral("urn:quenvale:test:events");
    const int index = node->namespaceIndex(events);
    ASSERT_GT(index, 0);
    // Put in a namespace the server adds itself, because only such an index can move; the other
    // notifier is in namespace 0, which is fixed.
    const UaNodeId side(UaString("SideNotifier"), OpcUa_UInt16(index));
    view->monitoredItemModel()->addEventNotifiers(node->serverId(), {UaNodeId(2253, 0), side});
    settle();
    QvelMonitoredItemModel* model = view->monitoredItemModel();
    ASSERT_EQ(model->rowCount(), 2);

    // The extra namespace shifts the one behind it: an index of 2, for example, becomes 3, and the
    // row's NodeId has to follow.
    restart({"--insert-namespace", "urn:quenvale:test:inserted"});
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("CreateMonitoredItems succeeded")) == 1; }, 60000));
    settle();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(node->namespaceIndex(events), index + 1);
    EXPECT_EQ(model->rowNode(1)->nodeId, UaNodeId(UaString("SideNotifier"), OpcUa_UInt16(index + 1)));

    // Built before the next restart, while the row and its remapped NodeId still exist; afterwards
    // row 1 is gone.
    const QString warning = QStringLiteral("Can't find namespace of node %1 in changed namespace table, removing it from view")
                                .arg(QString::fromUtf8(model->rowNode(1)->nodeId.toFullString().toUtf8()));
    // Without "--events" the notifier's namespace is missing from the table, so there is no index
    // to map it to.
    restart({}, false);
    // One such line per restart: the first brought the count to 1, this one to 2.
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("CreateMonitoredItems succeeded")) == 2; }, 60000));
    settle();
    EXPECT_EQ(logged(warning), 1);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowNode(0)->nodeId, UaNodeId(2253, 0));
}
