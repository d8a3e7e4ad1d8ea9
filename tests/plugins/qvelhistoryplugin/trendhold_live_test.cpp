// The trend view in the main window while its server holds every answer (the test
// server instance "histhold", which holds them from one SIGUSR2 to the next): a drop
// and an Update return at once, a view closed meanwhile is left alone, and a view that
// stays shows what the answers brought.
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/heldpeer.h>
#include <qwt_plot_curve.h>

#include <memory>

#include "appserverfixture.h"
#include "nodedrop.h"
#include "qvelhistoryplugin.h"
#include "qveltrenditemmodel.h"
#include "qveltrendviewdocument.h"
#include <quenvale/jobs/qvelguiqueue.h>

namespace {

using qvtest::waitFor;

class TrendHold : public qvtest::AppServerTest
{
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        window->setSetting(QStringLiteral("General.CallTimeout"), 10000);
        plugin.initialize(window.get());
        document = new QvelTrendViewDocument;
        document->resize(900, 700);
        document->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(document));
    }
    void TearDown() override
    {
        held.release();
        // Steps still out end before the session goes.
        waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        delete document.data();
        plugin.cleanup();
        AppServerTest::TearDown();
    }
    // A drop of node onto the trend list.
    void drop(const char* name)
    {
        qvtest::dropNode(document->form().tvTrends->viewport(), qint32(node->serverId()), name);
    }

    // Timers of a test end with it.
    QObject timers;
    qvtest::HeldPeer held{"QV_PEER_HISTHOLD_URL_FILE", 200};
    QvelHistoryPlugin plugin;
    QPointer<QvelTrendViewDocument> document;
};

// The drop returns while the answers are held; the view closed before they come is
// not touched again, neither by the drop nor by the answers.
TEST_F(TrendHold, AViewClosedWhileItsDropWaitsIsLeftAlone)
{
    held.hold();
    QTimer::singleShot(100, &timers, [this] { delete document.data(); });
    QTimer::singleShot(500, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    drop("Demo.History");
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(waitFor([this] { return readsOf("Demo.History") == 1; }));
    ASSERT_TRUE(waitFor([this] { return document.isNull(); }));
    ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    // The window goes on serving its server.
    EXPECT_EQ(node->state(), QvelConnectionStatus::Connected);
}

TEST_F(TrendHold, ADropAddsItsItemOnceTheAnswersCome)
{
    held.hold();
    QTimer::singleShot(1000, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    drop("Demo.History");
    EXPECT_LT(clock.elapsed(), 100);
    QvelTrendItemModel* model = document->trendItemModel();
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 1; }));
    EXPECT_GE(clock.wall(), 900);
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("History"));
    EXPECT_FALSE(model->item(0)->stepped);
    EXPECT_EQ(logCount(QStringLiteral("Get stepped property of node Demo.History returned false.")), 1);
}

// An Update while the answers are held returns at once; the curve comes with them,
// and a view closed during another read is left alone.
TEST_F(TrendHold, AnUpdateReturnsAtOnceAndShowsTheValuesOnceTheyCome)
{
    const QDateTime now = QDateTime::currentDateTime();
    document->form().dateTimeStart->setDateTime(now.addDays(-1));
    document->form().dateTimeEnd->setDateTime(now.addSecs(3600));
    window->setSetting(QStringLiteral("HistoryPlugin.NumValuesPerNode"), 10);
    document->trendItemModel()->addRestoredItem(int(node->serverId()), QStringLiteral("History"),
                                                UaNodeId(UaString("Demo.History"), 1), QStringLiteral("red"), false);
    held.hold();
    QTimer::singleShot(800, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(document->isReading());
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Cancel"));
    ASSERT_TRUE(waitFor([this] { return !document->isReading(); }));
    TrendItem* item = document->trendItemModel()->item(0);
    ASSERT_NE(item->curve, nullptr);
    EXPECT_EQ(item->curve->dataSize(), 35u);
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Update"));

    held.hold();
    QTimer::singleShot(100, &timers, [this] { delete document.data(); });
    QTimer::singleShot(500, &timers, [this] { held.release(); });
    clock.restart();
    QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 100);
    ASSERT_TRUE(waitFor([this] { return document.isNull(); }));
    ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    // The read's wait cursor went with the view.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Remove Trend Item" (here its Delete key) while a read holds the items: the row
// stays while the read runs and goes when it ends, with its curve and table.
TEST_F(TrendHold, ARemovalDuringAReadIsDoneWhenTheReadEnds)
{
    const QDateTime now = QDateTime::currentDateTime();
    document->form().dateTimeStart->setDateTime(now.addDays(-1));
    document->form().dateTimeEnd->setDateTime(now.addSecs(3600));
    QvelTrendItemModel* model = document->trendItemModel();
    model->addRestoredItem(int(node->serverId()), QStringLiteral("History"), UaNodeId(UaString("Demo.History"), 1),
                           QStringLiteral("red"), false);
    model->addRestoredItem(int(node->serverId()), QStringLiteral("HistoryStepped"),
                           UaNodeId(UaString("Demo.HistoryStepped"), 1), QStringLiteral("blue"), true);
    ASSERT_EQ(model->rowCount(), 2);
    held.hold();
    QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
    ASSERT_TRUE(document->isReading());
    QTreeView* list = document->form().tvTrends;
    list->setFocus();
    list->setCurrentIndex(model->index(0, 0));
    ASSERT_TRUE(list->selectionModel()->isSelected(model->index(0, 0)));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(model->rowCount(), 2);
    // Another row selected meanwhile does not change which one goes.
    list->setCurrentIndex(model->index(1, 0));
    held.release();
    ASSERT_TRUE(waitFor([this] { return !document->isReading(); }));
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("HistoryStepped"));
    ASSERT_NE(model->item(0)->curve, nullptr);
    EXPECT_EQ(model->item(0)->curve->dataSize(), 10u);
}

} // namespace
