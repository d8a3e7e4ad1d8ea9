// The performance view in the main window while its server holds every answer (the
// test server instance "perfhold", which holds them from one SIGUSR2 to the next): a
// drop onto the node list returns at once, a view closed meanwhile is left alone, and
// a view that stays lists the node with the name the answers brought.
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/heldpeer.h>

#include "appserverfixture.h"
#include "nodedrop.h"
#include "prompttesting.h"
#include "qvelnodemodel.h"
#include "qvelperformancedocument.h"
#include "qvelperformanceplugin.h"
#include <quenvale/jobs/qvelguiqueue.h>

namespace {

using qvtest::waitFor;

class PerformanceHold : public qvtest::AppServerTest
{
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        plugin.initialize(window.get());
        view = new QvelPerformanceDocument(window.get());
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    void TearDown() override
    {
        held.release();
        qvtest::failOnUnscriptedPrompts();
        // Steps still out end before the session goes.
        waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        delete view.data();
        plugin.cleanup();
        AppServerTest::TearDown();
    }
    // A drop of one node onto the node list.
    void drop(const char* name, OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Variable)
    {
        auto* list = view->findChild<QTreeView*>(QStringLiteral("m_pTreeView_Nodes"));
        ASSERT_NE(list, nullptr);
        qvtest::dropNode(list->viewport(), qint32(node->serverId()), name, nodeClass);
    }

    // Timers of a test end with it.
    QObject timers;
    qvtest::HeldPeer held{"QV_PEER_PERFHOLD_URL_FILE", 200};
    QvelPerformancePlugin plugin;
    QPointer<QvelPerformanceDocument> view;
};

TEST_F(PerformanceHold, AViewClosedWhileItsDropWaitsIsLeftAlone)
{
    held.hold();
    QTimer::singleShot(100, &timers, [this] { delete view.data(); });
    QTimer::singleShot(500, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    drop("Perf.0");
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(waitFor([this] { return readsOf("Perf.0") == 1; }));
    ASSERT_TRUE(waitFor([this] { return view.isNull(); }));
    ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_EQ(node->state(), QvelConnectionStatus::Connected);
}

TEST_F(PerformanceHold, ADropListsItsNodeOnceTheAnswersCome)
{
    held.hold();
    QTimer::singleShot(1000, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    drop("Perf.1");
    EXPECT_LT(clock.elapsed(), 100);
    QvelNodeModel* model = view->nodeModel();
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 1; }));
    EXPECT_GE(clock.wall(), 900);
    EXPECT_EQ(model->nodes().first()->displayName, QStringLiteral("Perf1"));
    EXPECT_EQ(model->serverId(), node->serverId());
}

// A folder dropped with "Yes" to the recursive question: the question and the browse
// below the folder come after the drop has returned; the view lists the folder's
// variables once the browse is answered.
TEST_F(PerformanceHold, AFolderIsBrowsedAfterItsDropHasReturned)
{
    int questions = 0;
    QvelPrompt::setScript([&](const QvelPromptRequest&) {
        ++questions;
        return QMessageBox::Yes;
    });
    held.hold();
    QTimer::singleShot(500, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    drop("Perf", OpcUa_NodeClass_Object);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(questions, 0);
    ASSERT_TRUE(waitFor([this] { return view->nodeModel()->rowCount() == 4; }));
    EXPECT_EQ(questions, 1);
    EXPECT_GE(clock.wall(), 400);
}

// The view closed while the browse below a dropped folder waits for the server is
// left alone when the browse comes back.
TEST_F(PerformanceHold, AViewClosedWhileItsFolderIsBrowsedIsLeftAlone)
{
    QvelPrompt::setScript([](const QvelPromptRequest&) { return QMessageBox::Yes; });
    const int before = int(lines("BrowseRequest").size());
    held.hold();
    QTimer::singleShot(300, &timers, [this] { delete view.data(); });
    QTimer::singleShot(700, &timers, [this] { held.release(); });
    drop("Perf", OpcUa_NodeClass_Object);
    ASSERT_TRUE(waitFor([this] { return view.isNull(); }));
    ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    // The browse went out before the view was closed.
    EXPECT_GT(int(lines("BrowseRequest").size()), before);
    EXPECT_EQ(node->state(), QvelConnectionStatus::Connected);
    QTest::qWait(500);
}

} // namespace
