// The diagnostics view while its server keeps its answers: a reread starts its calls
// and returns at once, and the view closed before the answers come leaves nothing to
// crash on and still deletes its subscription on the server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <clientsdk/libt.h>
#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/heldpeer.h>
#include <qvtest/tracerecorder.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>

#include "connectionsupport.h"
#include "diagnosticview.h"
#include "qvelserverdiagnosticplugin.h"

using namespace UaClientSdk;

namespace {

using qvtest::DiagnosticView;
using qvtest::HeldPeer;
using qvtest::waitFor;

struct RereadCase
{
    const char* name;
    void (*reread)(DiagnosticView& view);
};

const RereadCase kRereads[] = {
    {"refresh_sessions", [](DiagnosticView& view) { view.part<QToolButton>("toolButton_refreshSessions")->click(); }},
    {"refresh_subscriptions",
     [](DiagnosticView& view) { view.part<QToolButton>("toolButton_refreshSubscriptions")->click(); }},
    {"connected_again",
     [](DiagnosticView& view) { view.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap()); }},
};

class ServerDiagnosticHeld : public ::testing::TestWithParam<RereadCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Diagnostics"));
        app.insertTimeouts(10000);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = session.toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(peer.url().c_str(), info, security, nullptr).isGood());
    }
    void TearDown() override
    {
        peer.release();
        view.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    int requests(const char* service) const
    {
        return qvtest::serviceLines(QString::fromLocal8Bit(qgetenv("QV_DIAGHOLD_SERVICE_LOG")), session,
                                    QLatin1String(service))
            .size();
    }

    const QString session = QStringLiteral("diag-held-%1").arg(QCoreApplication::applicationPid());
    HeldPeer peer{"QV_PEER_DIAGHOLD_URL_FILE"};
    qvtest::LiveApplication app;
    QvelServerDiagnosticPlugin plugin;
    std::unique_ptr<DiagnosticView> view;
};

// The view read its server and watches the counts; the reread waits for a server that
// holds its answers, and the view is closed before they come.
TEST_P(ServerDiagnosticHeld, ARereadReturnsAtOnceAndTheViewClosedMeanwhileEndsClean)
{
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(waitFor([&] { return view->subscriptionCountHandle != 0 && view->calls.contains("sessions(true)"); },
                        20000));
    ASSERT_TRUE(waitFor([&] { return requests("CreateMonitoredItemsRequest") >= 2; }, 5000));
    const int deletes = requests("DeleteSubscriptionsRequest");

    peer.hold();
    bool closed = false;
    QTimer::singleShot(300, [&] {
        view.reset();
        closed = true;
    });
    QTimer::singleShot(600, [&] { peer.release(); });
    qvtest::OwnClock clock;
    clock.start();
    GetParam().reread(*view);
    EXPECT_LT(clock.elapsed(), 250) << "the reread waited for the server";
    EXPECT_TRUE(waitFor([&] { return closed && !peer.held(); }, 10000));
    EXPECT_TRUE(qvtest::stepsEnded());
    // What the view still had to say reached the server after it closed.
    EXPECT_TRUE(waitFor([&] { return requests("DeleteSubscriptionsRequest") == deletes + 1; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Reread, ServerDiagnosticHeld, ::testing::ValuesIn(kRereads),
                         [](const auto& info) { return std::string(info.param.name); });

// The session's connection states, for the test's loop.
class ConnectionStates : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.push_back(status);
    }
    // Seen since the index `from` of the list; the index after it, 0 when not.
    size_t seen(UaClient::ServerStatus status, size_t from = 0)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = from; i < m_states.size(); ++i)
            if (m_states[i] == status)
                return i + 1;
        return 0;
    }

private:
    std::mutex m_mutex;
    std::vector<UaClient::ServerStatus> m_states;
};

// The server stopped past the session's watchdog and let go while the view replaces
// its subscription: the deletion made while the server could not hear it is made
// again once it answers, so the server keeps no subscription that nobody reads.
class ServerDiagnosticStopped : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        LibT::setTraceActive(true);
        app.addServer(1, QStringLiteral("Diagnostics"));
        app.insertTimeouts(2000);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = "diag-stopped";
        info.WatchdogTime = 1000;
        info.WatchdogTimeout = 1000;
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(peer.url().c_str(), info, security, &states).isGood());
    }
    void TearDown() override
    {
        peer.release();
        view.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        LibT::setTraceActive(false);
    }
    // What the server's own diagnostics count, -1 when it does not answer.
    int serverSubscriptions()
    {
        UaReadValueIds nodes;
        nodes.create(1);
        UaNodeId(OpcUaId_Server_ServerDiagnostics_ServerDiagnosticsSummary_CurrentSubscriptionCount, 0)
            .copyTo(&nodes[0].NodeId);
        nodes[0].AttributeId = OpcUa_Attributes_Value;
        ServiceSettings settings;
        UaDataValues values;
        UaDiagnosticInfos infos;
        if (!app.live.read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, infos).isGood() ||
            values.length() != 1 || values[0].Value.Datatype != OpcUa_Types_UInt32)
            return -1;
        return int(values[0].Value.Value.UInt32);
    }

    qvtest::TraceRecorder lines{qvtest::TraceHook::All, UaTrace::InterfaceCall};
    HeldPeer peer{"QV_PEER_DIAGHOLD_URL_FILE"};
    ConnectionStates states;
    qvtest::LiveApplication app;
    QvelServerDiagnosticPlugin plugin;
    std::unique_ptr<DiagnosticView> view;
};

TEST_F(ServerDiagnosticStopped, TheSubscriptionDeletedWhileTheServerStoodIsDeletedOnceItAnswers)
{
    view.reset(new DiagnosticView(&app));
    ASSERT_TRUE(waitFor([&] { return view->subscriptionCountHandle != 0; }, 20000));
    ASSERT_EQ(serverSubscriptions(), 1);

    ASSERT_TRUE(peer.hold(HeldPeer::Way::StopProcess));
    const size_t lost = [&] {
        size_t at = 0;
        waitFor([&] { return (at = states.seen(UaClient::ConnectionErrorApiReconnect)) != 0; }, 20000);
        return at;
    }();
    ASSERT_NE(lost, 0u) << "the watchdog did not notice the stopped server";
    // As the program tells the view: it resets, and its subscription's deletion reaches no server.
    view->serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    ASSERT_TRUE(waitFor([&] { return !view->diagnosticSubscription.object && qvtest::stepsEnded(0); }, 20000));

    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return states.seen(UaClient::Connected, lost) != 0; }, 30000));
    lines.clear();
    view->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    ASSERT_TRUE(waitFor([&] { return view->subscriptionCountHandle != 0; }, 20000));
    // The server holds the session's one subscription, the view's new one.
    EXPECT_TRUE(waitFor([&] { return serverSubscriptions() == 1; }, 10000)) << serverSubscriptions();
    // A message the server sent before it heard the deletion may still be told as one of
    // an invalid subscription; after that, nothing the session no longer knows publishes.
    const auto answersAfter = [&](int count) {
        const int answers = lines.count("Received PublishResponse");
        return waitFor([&] { return lines.count("Received PublishResponse") >= answers + count; }, 20000);
    };
    EXPECT_TRUE(answersAfter(3));
    lines.clear();
    EXPECT_TRUE(answersAfter(3));
    EXPECT_FALSE(lines.contains("Server sent invalid SubscriptionId")) << lines.dump(UaTrace::Warning);
}

} // namespace
