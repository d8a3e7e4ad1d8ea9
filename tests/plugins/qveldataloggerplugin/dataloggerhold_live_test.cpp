// The data logger document while its server holds every answer (the test server
// instance "loggerhold", which holds them from one SIGUSR2 to the next): Start returns
// at once and the run stands once the answers come; a document deleted meanwhile goes
// at once, and the subscription the server made for it is deleted there afterwards.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/heldpeer.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>

#include <clientsdk/uasession.h>

#include "connectionsupport.h"
#include "prompttesting.h"
#include "qveldataloggerdocument.h"
#include "qveldataloggerplugin.h"
#include <quenvale/jobs/qvelguiqueue.h>

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    UaSession live;
};

class DataLoggerHold : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        app.addServer(1, QStringLiteral("Logger"));
        app.insertTimeouts(10000);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = sessionName().toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(held.url().c_str(), info, security, nullptr).isGood());
        ASSERT_TRUE(out.isValid());
        document = static_cast<QvelDataLoggerDocument*>(plugin.createDocument(QStringLiteral("Data Logger View")));
        // Rows as a project brings them: no call.
        QSettings settings(out.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ProjectServerId"), 1);
        settings.setValue(QStringLiteral("OutputDir"), out.path());
        settings.setValue(QStringLiteral("SamplingInterval"), 50);
        settings.setValue(QStringLiteral("PublishInterval"), 100);
        settings.beginWriteArray(QStringLiteral("Nodes"), 1);
        settings.setArrayIndex(0);
        settings.setValue(QStringLiteral("NodeId"), QStringLiteral("ns=1;s=Logger.Double"));
        settings.endArray();
        document->restoreSettings(&settings, ServerIdMap{{1, 1}});
        ASSERT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), 1);
    }
    void TearDown() override
    {
        held.release();
        delete document.data();
        // What the document handed on ends before the session goes.
        waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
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
        return int(qvtest::serviceLines(QString::fromLocal8Bit(qgetenv("QV_LOGGERHOLD_SERVICE_LOG")), sessionName(),
                                        QLatin1String(name))
                       .size());
    }
    int logged(const QString& text)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.startsWith(text) ? 1 : 0;
        return n;
    }

    // Timers of a test end with it.
    QObject timers;
    qvtest::HeldPeer held{"QV_PEER_LOGGERHOLD_URL_FILE", 200};
    LiveApplication app;
    QvelDataLoggerPlugin plugin;
    QTemporaryDir out;
    QPointer<QvelDataLoggerDocument> document;
};

TEST_F(DataLoggerHold, StartReturnsAtOnceAndTheRunStandsOnceTheAnswersCome)
{
    held.hold();
    QTimer::singleShot(800, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    document->startLogging();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(document->hasSubscription());
    ASSERT_TRUE(waitFor([this] { return document->hasSubscription() && logged(QStringLiteral("Logging started")); }));
    EXPECT_GE(clock.wall(), 700);
    EXPECT_TRUE(document->isRunning());
    EXPECT_EQ(document->ui().label_status->text(), QStringLiteral("Running"));
    ASSERT_TRUE(waitFor([this] { return document->ui().spinBox_dataChanges->value() > 0; }));
    document->stopLogging();
    ASSERT_TRUE(waitFor([this] { return !document->isRunning(); }));
    EXPECT_FALSE(document->hasSubscription());
    EXPECT_EQ(requests("DeleteSubscriptionsRequest"), 1);
}

// While its subscription is being made the start shows as under way and a second
// Start cannot be asked; a Stop asked meanwhile ends the run once it stands. A start
// whose calls time out shows the stopped document again.
TEST_F(DataLoggerHold, AStartUnderWayRefusesASecondOne)
{
    const auto& ui = document->ui();
    const struct
    {
        const char* name;
        bool stopMeanwhile;
        bool timeOut; // the server holds its answers past the call time-out
    } cases[] = {
        {"started", false, false},
        {"stopped while starting", true, false},
        {"timed out", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.insertTimeouts(c.timeOut ? 1000 : 10000);
        const int created = requests("CreateSubscriptionRequest");
        const int started = logged(QStringLiteral("Logging started"));
        const int stopped = logged(QStringLiteral("Logging stopped"));
        ASSERT_TRUE(ui.pushButton_start->isEnabled());
        held.hold();
        QTest::mouseClick(ui.pushButton_start, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return requests("CreateSubscriptionRequest") == created + 1; }));
        EXPECT_FALSE(ui.pushButton_start->isEnabled());
        EXPECT_EQ(ui.label_status->text(), QStringLiteral("Running"));
        EXPECT_FALSE(ui.treeWidget_variables->isEnabled());
        EXPECT_FALSE(ui.page_outputSettings->isEnabled());
        // The second click finds Start disabled.
        QTest::mouseClick(ui.pushButton_start, Qt::LeftButton);
        if (c.stopMeanwhile) {
            ASSERT_TRUE(ui.pushButton_stop->isEnabled());
            QTest::mouseClick(ui.pushButton_stop, Qt::LeftButton);
        }
        if (c.timeOut) {
            ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Logging stopped")) == stopped + 1; }));
        }
        held.release();
        if (c.timeOut || c.stopMeanwhile) {
            ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Logging stopped")) == stopped + 1; }));
            ASSERT_TRUE(waitFor([&] { return !document->isBusy(); }));
            EXPECT_FALSE(document->isRunning());
            EXPECT_EQ(ui.label_status->text(), QStringLiteral("Stopped"));
            EXPECT_TRUE(ui.pushButton_start->isEnabled());
            EXPECT_FALSE(ui.pushButton_stop->isEnabled());
            EXPECT_TRUE(ui.treeWidget_variables->isEnabled());
        } else {
            ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Logging started")) == started + 1; }));
            ASSERT_TRUE(waitFor([&] { return !document->isBusy(); }));
            EXPECT_TRUE(document->isRunning());
            EXPECT_EQ(ui.label_status->text(), QStringLiteral("Running"));
            document->stopLogging();
            ASSERT_TRUE(waitFor([&] { return !document->isRunning() && !document->isBusy(); }));
        }
        EXPECT_EQ(requests("CreateSubscriptionRequest"), created + 1);
        EXPECT_EQ(logged(QStringLiteral("Logging started")), started + (c.timeOut ? 0 : 1));
    }
}

// Deleted while its Start's subscription is being made: the document goes at once,
// and the subscription the server makes is deleted as soon as its answer comes.
TEST_F(DataLoggerHold, ADocumentDeletedDuringItsStartGoesAtOnce)
{
    held.hold();
    qint64 deleting = -1;
    QTimer::singleShot(300, &timers, [&] {
        QElapsedTimer took;
        took.start();
        delete document.data();
        deleting = took.elapsed();
    });
    QTimer::singleShot(800, &timers, [this] { held.release(); });
    qvtest::OwnClock clock;
    clock.start();
    document->startLogging();
    EXPECT_LT(clock.elapsed(), 100);
    ASSERT_TRUE(waitFor([&] { return deleting >= 0; }));
    EXPECT_LT(deleting, 100);
    EXPECT_EQ(requests("CreateSubscriptionRequest"), 1);
    ASSERT_TRUE(waitFor([] { return requests("DeleteSubscriptionsRequest") == 1; }));
    ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_EQ(requests("CreateMonitoredItemsRequest"), 0);
    EXPECT_TRUE(app.live.isConnected());
}

// Deleted while its run stands and the server holds its answers: the document goes at
// once and hands the deletion of its subscription on.
TEST_F(DataLoggerHold, ADocumentDeletedDuringItsRunHandsItsSubscriptionOn)
{
    document->startLogging();
    ASSERT_TRUE(waitFor([this] { return document->hasSubscription() && logged(QStringLiteral("Logging started")); }));
    held.hold();
    QTimer::singleShot(500, &timers, [this] { held.release(); });
    qvtest::OwnClock took;
    took.start();
    delete document.data();
    EXPECT_LT(took.elapsed(), 100);
    EXPECT_EQ(logged(QStringLiteral("Logging stopped")), 1);
    ASSERT_TRUE(waitFor([] { return requests("DeleteSubscriptionsRequest") == 1; }));
    ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_EQ(logged(QStringLiteral("Delete subscription failed")), 0);
}

} // namespace
