// A performance view whose run is cut short while a call is out: the test server
// instance "perfslow" holds every answer, so the view is closed, or its server
// removed, while the job waits for one. The job must be done with the node list
// and the session before either goes, and nothing on the GUI thread waits for it.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/waitfor.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaplatformsetup.h>

#include <clientsdk/uasession.h>

#include <memory>

#include "connectionsupport.h"
#include "qvelnodemodel.h"
#include "qvelperformancedocument.h"
#include "qvelperformanceplugin.h"

using namespace UaClientSdk;

namespace {

class SessionApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? live.get() : nullptr; }
    std::unique_ptr<UaSession> live{new UaSession};
};

class PerformanceClose : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 10000);
        app.settings.insert(QStringLiteral("PerformancePlugin.EnableSubscribeTest"), true);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = sessionName().toUtf8().constData();
        SessionSecurityInfo security;
        const std::string url = qvtest::peerUrl("QV_PEER_PERFSLOW_URL_FILE");
        ASSERT_TRUE(app.live->connect(url.c_str(), info, security, nullptr).isGood());
    }
    void makeView()
    {
        view.reset(new QvelPerformanceDocument(&app));
        QList<UaNodeId> ids;
        for (int i = 0; i < 4; ++i)
            ids.append(UaNodeId(UaString(QStringLiteral("Perf.%1").arg(i).toUtf8().constData()), 1));
        view->nodeModel()->addNodes(1, ids);
        EXPECT_TRUE(qvtest::waitFor([this] { return !view->nodeModel()->isAdding(); }));
    }
    void TearDown() override
    {
        view.reset();
        qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        disconnect();
    }
    void disconnect()
    {
        if (app.live && app.live->isConnected()) {
            ServiceSettings settings;
            app.live->disconnect(settings, OpcUa_True);
        }
    }
    static QString sessionName()
    {
        return QStringLiteral("%1-%2")
            .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(QCoreApplication::applicationPid());
    }
    // This session's requests of one service in the instance's service log.
    static int requests(const char* name)
    {
        return int(qvtest::serviceLines(QString::fromLocal8Bit(qgetenv("QV_PERFSLOW_SERVICE_LOG")), sessionName(),
                                        QLatin1String(name))
                       .size());
    }
    template <class T>
    T* child(const char* name) const
    {
        T* found = view->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Starts one test over all four nodes and waits until the job's request of
    // service is out; the instance holds the answer.
    bool startUntil(const char* box, const char* service, int cycles)
    {
        child<QCheckBox>(box)->setChecked(true);
        child<QLineEdit>("m_pLineEdit_NodeCounts")->setText(QStringLiteral("4"));
        child<QSpinBox>("m_pSpinBox_Cycles")->setValue(cycles);
        const int before = requests(service);
        if (!child<QPushButton>("m_pPushButton_Start")->isEnabled())
            return false;
        child<QPushButton>("m_pPushButton_Start")->click();
        // The values are read first; then the job starts.
        return QTest::qWaitFor([&] { return !view->isStarting(); }, 20000) && view->isRunning()
               && QTest::qWaitFor([&] { return requests(service) > before; }, 20000);
    }

    SessionApplication app;
    QvelPerformancePlugin plugin;
    std::unique_ptr<QvelPerformanceDocument> view;
};

// Closing returns at once; the job that still reads the node items and the session
// keeps them until it ends, and the session waits for that work.
TEST_F(PerformanceClose, ClosingTheViewLeavesItsNodesToTheJobUntilItEnds)
{
    // Each test reads the node items again once the answer is back.
    const struct
    {
        const char* box;
        const char* service;
    } cases[] = {
        {"m_pCheckBox_WriteReg", "RegisterNodesRequest"},
        {"m_pCheckBox_Subscribe", "CreateSubscriptionRequest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        makeView();
        ASSERT_TRUE(startUntil(c.box, c.service, 2));
        qvtest::OwnClock took;
        took.start();
        view.reset();
        EXPECT_LT(took.elapsed(), 100);
        ASSERT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    }
    EXPECT_TRUE(app.live->isConnected());
}

TEST_F(PerformanceClose, RemovingTheServerEndsTheJobBeforeTheSessionGoes)
{
    makeView();
    ASSERT_TRUE(startUntil("m_pCheckBox_ReadReg", "ReadRequest", 1000));
    // The program's order: the plug-ins hear of the removal, then the session is
    // closed and deleted once the work on it has ended, which the job counts as.
    view->serverRemoved();
    ASSERT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_TRUE(qvtest::waitFor([this] { return !view->isRunning(); }));
    EXPECT_EQ(view->nodeModel()->rowCount(), 0);
    disconnect();
    app.live.reset();
    EXPECT_LT(requests("ReadRequest"), 100);
}

} // namespace
