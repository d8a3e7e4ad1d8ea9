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

#include <clientsdk/uasession.h>
#include <quenvale/qvelguiqueue.h>
#include <qvtest/heldpeer.h>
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
    QElapsedTimer clock;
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

} // namespace
