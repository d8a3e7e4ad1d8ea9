// The read and write tests against the test server's s=Perf variables: results per
// node count, registering once and releasing also after Stop (as the service log
// shows), states other than Disconnected, nodes without a Good value, and a server
// that goes away during a run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/stackbench.h>
#include <quenvale/qveljobpool.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "qvelnodemodel.h"
#include "qvelperformancejob.h"
#include "qvelperformanceplugin.h"

using namespace UaClientSdk;

namespace {

typedef QMap<QvelPerformanceAction, QList<QvelActionResult>> Results;

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;
};

// A run on the view's own kind of pool, with the view's connections. Kept on the
// heap: the end of a Qt thread is invisible to ThreadSanitizer.
struct PoolRun
{
    explicit PoolRun(QvelPerformanceJob* job)
    {
        // Taken on the emitting thread under a lock of our own, which a thread checker
        // sees; Qt's queue of posted events it does not.
        QObject::connect(job, &QvelPerformanceJob::sigTrace, &receiver, [this](int level, const QString& text, uint) {
            std::lock_guard<std::mutex> hold(lock);
            traces.append(QStringLiteral("%1: %2").arg(level).arg(text));
        }, Qt::DirectConnection);
        QObject::connect(job, &QvelPerformanceJob::sigProgress, &receiver, [this] { ++progress; },
                         Qt::DirectConnection);
        QObject::connect(job, &QvelPerformanceJob::sigFinished, &receiver, [this](const Results& map) {
            results = map;
            finished = true;
        }, Qt::BlockingQueuedConnection);
        pool.addJob(job);
    }
    // Events until pred holds or ms passed.
    template <class Pred>
    bool waitFor(Pred pred, int ms = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!pred() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return pred();
    }
    // The job writes its results before its last trace, taken under lock: locking it
    // here orders them before our reads also for a thread checker.
    bool waitFinished()
    {
        const bool done = waitFor([this] { return finished; });
        std::lock_guard<std::mutex> hold(lock);
        return done;
    }
    QString log() { return traceList().join(QLatin1Char('\n')); }
    QStringList traceList()
    {
        std::lock_guard<std::mutex> hold(lock);
        return traces;
    }

    QObject receiver;
    QvelJobPool pool{1, 1};
    std::mutex lock;
    QStringList traces;
    Results results;
    std::atomic<int> progress{0};
    bool finished = false;
};

class PerformanceLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        connectTo(qvtest::peerUrl("QV_PEER_PERF_URL_FILE"));
        model.reset(new QvelNodeModel(&app));
    }
    void TearDown() override
    {
        model.reset();
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    void connectTo(const std::string& url)
    {
        SessionConnectInfo info;
        info.SessionName = sessionName().toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(url.c_str(), info, security, nullptr).isGood());
    }
    static UaNodeId perf(int i) { return UaNodeId(UaString(QStringLiteral("Perf.%1").arg(i).toUtf8().constData()), 1); }
    void addPerf(int count)
    {
        QList<UaNodeId> ids;
        for (int i = 0; i < count; ++i)
            ids.append(perf(i));
        model->addNodes(1, ids);
    }
    QvelPerformanceJob* job(int actions, const QList<int>& counts)
    {
        auto* made = new QvelPerformanceJob(&app, 1, nullptr);
        made->setActions(actions);
        made->setNodes(model->nodes());
        made->setNodeCounts(counts);
        return made;
    }
    static QString sessionName()
    {
        return QStringLiteral("%1-%2")
            .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(QCoreApplication::applicationPid());
    }
    // This test's requests of one service, from the service log.
    QList<QJsonObject> requests(const char* name)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("QV_PERF_SERVICE_LOG")));
        QList<QJsonObject> found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.value(QStringLiteral("session")).toString() == sessionName()
                && entry.value(QStringLiteral("name")).toString() == QLatin1String(name))
                found.append(entry.value(QStringLiteral("fields")).toObject());
        }
        return found;
    }

    LiveApplication app;
    QvelPerformancePlugin plugin;
    std::unique_ptr<QvelNodeModel> model;
};

TEST_F(PerformanceLive, EveryCountGetsItsCycles)
{
    addPerf(20);
    model->sltRefreshValues();
    ASSERT_EQ(model->rowCount(), 20);
    QvelPerformanceJob* test = job(ActionRead | ActionWrite | ActionReadRegistered | ActionWriteRegistered, {1, 5, 20});
    test->setCycles(10);
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    // Any state but Disconnected lets the test go on. Until this thread took the
    // results, the job waits for it in its destructor, so it is still there.
    ASSERT_TRUE(run.waitFor([&] { return run.progress >= 1; }));
    for (QvelConnectionStatus status : {QvelConnectionStatus::Connecting, QvelConnectionStatus::Error,
                                        QvelConnectionStatus::ConnectionInterrupted,
                                        QvelConnectionStatus::NewSessionCreated}) {
        if (!run.finished)
            test->sessionStatusChanged(status);
    }
    ASSERT_TRUE(run.waitFinished());
    for (QvelPerformanceAction kind : {ActionRead, ActionWrite, ActionReadRegistered, ActionWriteRegistered}) {
        const QList<QvelActionResult> results = run.results.value(kind);
        ASSERT_EQ(results.size(), 3) << kind << "\n" << run.log().toStdString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(results.at(i).nodeCount, QList<int>({1, 5, 20}).at(i));
            EXPECT_EQ(results.at(i).values.size(), 10);
            EXPECT_EQ(results.at(i).cycles, 10);
        }
    }
    // Each registered test registers once and releases once.
    const QList<QJsonObject> registered = requests("RegisterNodesRequest");
    ASSERT_EQ(registered.size(), 2);
    EXPECT_EQ(registered.first().value(QStringLiteral("nodesToRegister")).toArray().size(), 20);
    EXPECT_EQ(requests("UnregisterNodesRequest").size(), 2);
    // One for the refresh and 30 of the plain test read the list's ids; the 30 of
    // the registered test read the ids the server gave (namespace 9999 here).
    int plainReads = 0, registeredReads = 0;
    for (const QJsonObject& read : requests("ReadRequest")) {
        const QJsonObject first = read.value(QStringLiteral("nodesToRead")).toArray().first().toObject();
        if (first.value(QStringLiteral("attributeId")).toInt() != 13)
            continue;
        const QString id = first.value(QStringLiteral("nodeId")).toString();
        plainReads += id.contains(QStringLiteral("Perf")) ? 1 : 0;
        registeredReads += id.startsWith(QStringLiteral("ns=9999;")) ? 1 : 0;
    }
    EXPECT_EQ(plainReads, 31);
    EXPECT_EQ(registeredReads, 30);
    EXPECT_EQ(requests("WriteRequest").size(), 60);
    EXPECT_EQ(run.progress.load(), 12);
}

TEST_F(PerformanceLive, RegisteredNodesAreReleasedAfterStop)
{
    addPerf(5);
    model->sltRefreshValues();
    QvelPerformanceJob* test = job(ActionReadRegistered | ActionWriteRegistered, {1, 5});
    test->setDuration(QTime(0, 0).addMSecs(700));
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    ASSERT_TRUE(run.waitFor([&] { return run.progress >= 1; }));
    test->stop();
    ASSERT_TRUE(run.waitFinished());
    // The first count was done, the second stopped early; Write Registered never ran.
    ASSERT_EQ(run.results.value(ActionReadRegistered).size(), 2) << run.log().toStdString();
    EXPECT_FALSE(run.results.contains(ActionWriteRegistered));
    EXPECT_EQ(requests("RegisterNodesRequest").size(), 1);
    EXPECT_EQ(requests("UnregisterNodesRequest").size(), 1);
    EXPECT_TRUE(run.traceList().last().endsWith(QStringLiteral("End performance test")));
}

TEST_F(PerformanceLive, ANodeWithoutAGoodValueIsNeverWritten)
{
    addPerf(3);
    model->sltRefreshValues();
    // Added after the refresh: never read.
    model->addNodes(1, {perf(19)});
    QvelPerformanceJob* test = job(ActionWrite, {4});
    test->setCycles(3);
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    ASSERT_TRUE(run.waitFinished());
    EXPECT_EQ(run.results.value(ActionWrite).size(), 1) << run.log().toStdString();
    const QList<QJsonObject> writes = requests("WriteRequest");
    ASSERT_EQ(writes.size(), 3);
    for (const QJsonObject& write : writes) {
        const QJsonArray items = write.value(QStringLiteral("nodesToWrite")).toArray();
        ASSERT_EQ(items.size(), 4);
        for (const QJsonValue& item : items)
            EXPECT_NE(item.toObject().value(QStringLiteral("nodeId")).toString(), QStringLiteral("ns=1;s=Perf.19"));
    }
}

// A server of its own, stopped during the second node count.
TEST_F(PerformanceLive, AServerThatGoesAwayAbortsWithTheResultsSoFar)
{
    TearDown();
    auto server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--perf-variables", "3"});
    connectTo(server->url());
    model.reset(new QvelNodeModel(&app));
    addPerf(3);
    QvelPerformanceJob* test = job(ActionRead | ActionWrite, {1, 2, 3});
    test->setDuration(QTime(0, 0).addMSecs(400));
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    ASSERT_TRUE(run.waitFor([&] { return run.progress >= 1; }));
    server.reset();
    test->sessionStatusChanged(QvelConnectionStatus::Disconnected);
    ASSERT_TRUE(run.waitFinished());
    EXPECT_TRUE(run.traceList().contains(QStringLiteral("50: Server is disconnected - Test will be aborted!")))
        << run.log().toStdString();
    const QList<QvelActionResult> read = run.results.value(ActionRead);
    ASSERT_GE(read.size(), 1);
    EXPECT_GT(read.first().values.first(), 0.0);
    EXPECT_FALSE(run.results.contains(ActionWrite));
    EXPECT_TRUE(run.traceList().contains(QStringLiteral("30: End performance test")));
}

} // namespace
