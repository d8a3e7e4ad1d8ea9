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
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include "faultproxy.h"
#include <qvtest/fakeapplication.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/peer.h>
#include <qvtest/waitfor.h>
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
        QObject::connect(job, &QvelPerformanceJob::sigSetCurrentTestName, &receiver, [this](const QString& name) {
            std::lock_guard<std::mutex> hold(lock);
            names.append(name);
        }, Qt::DirectConnection);
        // The job goes on, and deletes itself, once this thread has taken the results. Qt's
        // hand-back is hidden from a thread checker: this lock, taken here and again on the
        // job's thread as it is destroyed, shows it that everything this thread did to the job
        // came before the job's end.
        QObject::connect(job, &QvelPerformanceJob::sigFinished, &receiver, [this](const Results& map) {
            std::lock_guard<std::mutex> hold(lock);
            results = map;
            finished = true;
        }, Qt::BlockingQueuedConnection);
        QObject::connect(job, &QObject::destroyed, &receiver, [this] { std::lock_guard<std::mutex> hold(lock); },
                         Qt::DirectConnection);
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
    // The counts begun so far, by the names the job gave them.
    QStringList testNames()
    {
        std::lock_guard<std::mutex> hold(lock);
        return names;
    }

    QObject receiver;
    QvelJobPool pool{1, 1};
    std::mutex lock;
    QStringList traces;
    QStringList names;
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
        connectTo(qvtest::peerUrl(urlFile()));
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
    // Serves events until the model has no nodes on their way and no read out.
    bool settled()
    {
        return qvtest::waitFor([this] { return !model->isAdding() && !model->isRefreshing(); });
    }
    static UaNodeId perf(int i) { return UaNodeId(UaString(QStringLiteral("Perf.%1").arg(i).toUtf8().constData()), 1); }
    void addPerf(int count)
    {
        QList<UaNodeId> ids;
        for (int i = 0; i < count; ++i)
            ids.append(perf(i));
        model->addNodes(1, ids);
        EXPECT_TRUE(settled());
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
    virtual const char* urlFile() const { return "QV_PEER_PERF_URL_FILE"; }
    virtual const char* serviceLog() const { return "QV_PERF_SERVICE_LOG"; }
    // This test's requests of one service (all with a null name), from the service log, in order.
    QList<QJsonObject> requests(const char* name)
    {
        QFile file(QString::fromLocal8Bit(qgetenv(serviceLog())));
        QList<QJsonObject> found;
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry.value(QStringLiteral("session")).toString() == sessionName()
                && (!name || entry.value(QStringLiteral("name")).toString() == QLatin1String(name))) {
                QJsonObject fields = entry.value(QStringLiteral("fields")).toObject();
                fields.insert(QStringLiteral("service"), entry.value(QStringLiteral("name")));
                found.append(fields);
            }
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
    EXPECT_TRUE(settled());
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
    EXPECT_TRUE(settled());
    QvelPerformanceJob* test = job(ActionReadRegistered | ActionWriteRegistered, {1, 5});
    test->setDuration(QTime(0, 0).addMSecs(700));
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    // Stopped once the second count has begun: a stop before it would end the test
    // with one count.
    ASSERT_TRUE(run.waitFor([&] { return run.testNames().size() >= 2; }));
    EXPECT_TRUE(run.testNames().last().contains(QStringLiteral("(5 Nodes)")))
        << run.testNames().join(QLatin1Char(';')).toStdString();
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
    EXPECT_TRUE(settled());
    // Added after the refresh: never read.
    model->addNodes(1, {perf(19)});
    EXPECT_TRUE(settled());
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

// A server that stops answering while Refresh Values reads the nodes: both reads wait
// their time-out beside the window, which keeps serving its events; a node dropped
// meanwhile makes the answers void, so no value is taken for the wrong row.
TEST_F(PerformanceLive, AStalledRefreshLeavesTheWindowServing)
{
    addPerf(3);
    model->sltRefreshValues();
    EXPECT_TRUE(settled());
    ASSERT_EQ(model->nodes().size(), 3);
    ServiceSettings closing;
    app.live.disconnect(closing, OpcUa_True);
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl(urlFile()));
    qvtest::FaultProxy proxy(target.host, target.port);
    connectTo(proxy.url());
    app.settings.insert(QStringLiteral("General.CallTimeout"), 700);

    proxy.stall();
    qvtest::EventLoopProbe probe;
    QTimer::singleShot(200, model.get(), [&] { model->addNodes(1, {perf(7)}); });
    model->sltRefreshValues();
    EXPECT_LT(probe.elapsed(), 200);
    EXPECT_TRUE(settled());
    const qint64 took = probe.finish();
    const qint64 longest = probe.longest();
    proxy.pass();
    EXPECT_GE(took, 600);
    EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
    ASSERT_EQ(model->nodes().size(), 4);
    // The earlier read's values stand; the failed read marked nothing.
    for (const QvelNodeItem* item : model->nodes().mid(0, 3))
        EXPECT_TRUE(item->valueGood);
    EXPECT_FALSE(model->nodes().at(3)->valueGood);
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

// The monitored-item and subscribe tests against an instance whose counters all
// count up every 100 ms.
class SubscribeLive : public PerformanceLive
{
protected:
    void SetUp() override
    {
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 1200000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 60000);
        PerformanceLive::SetUp();
        QList<UaNodeId> ids;
        for (int i = 0; i < 10; ++i)
            ids.append(UaNodeId(UaString(QStringLiteral("Counters.%1").arg(i).toUtf8().constData()), 1));
        model->addNodes(1, ids);
        EXPECT_TRUE(settled());
        ASSERT_EQ(model->rowCount(), 10);
    }
    const char* urlFile() const override { return "QV_PEER_PERFSUB_URL_FILE"; }
    const char* serviceLog() const override { return "QV_PERFSUB_SERVICE_LOG"; }
    static int number(const QJsonObject& fields, const char* key) { return fields.value(QLatin1String(key)).toInt(); }
    static int items(const QJsonObject& fields, const char* key)
    {
        return fields.value(QLatin1String(key)).toArray().size();
    }
};

TEST_F(SubscribeLive, MonitoredItemsAreCreatedAndDeletedInOneSubscription)
{
    QvelPerformanceJob* test = job(ActionMonitoredItems, {1, 10});
    test->setCycles(10);
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    ASSERT_TRUE(run.waitFinished());
    const QList<QvelActionResult> results = run.results.value(ActionMonitoredItems);
    ASSERT_EQ(results.size(), 4) << run.log().toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(results.at(i).nodeCount, i < 2 ? 1 : 10);
        EXPECT_EQ(results.at(i).values.size(), 10);
        EXPECT_EQ(results.at(i).cycles, 10);
    }
    EXPECT_EQ(run.progress.load(), 2);
    const QList<QJsonObject> subscriptions = requests("CreateSubscriptionRequest");
    ASSERT_EQ(subscriptions.size(), 1);
    EXPECT_EQ(number(subscriptions.first(), "requestedPublishingInterval"), 1000);
    EXPECT_EQ(number(subscriptions.first(), "requestedLifetimeCount"), 1200);
    EXPECT_EQ(number(subscriptions.first(), "requestedMaxKeepAliveCount"), 5);
    const QList<QJsonObject> creates = requests("CreateMonitoredItemsRequest");
    const QList<QJsonObject> deletes = requests("DeleteMonitoredItemsRequest");
    ASSERT_EQ(creates.size(), 20);
    ASSERT_EQ(deletes.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(items(creates.at(i), "itemsToCreate"), i < 10 ? 1 : 10);
        EXPECT_EQ(items(deletes.at(i), "monitoredItemIds"), i < 10 ? 1 : 10);
    }
    EXPECT_EQ(requests("DeleteSubscriptionsRequest").size(), 1);
}

TEST_F(SubscribeLive, AfterADisconnectOnlyTheSubscriptionIsDeleted)
{
    QvelPerformanceJob* test = job(ActionMonitoredItems, {10});
    test->setCycles(100000);
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    ASSERT_TRUE(run.waitFor([&] { return requests("CreateMonitoredItemsRequest").size() >= 3; }));
    test->sessionStatusChanged(QvelConnectionStatus::Disconnected);
    // Any item call from here on may only be the one under way.
    const int before = requests(nullptr).size();
    ASSERT_TRUE(run.waitFinished());
    const QList<QJsonObject> all = requests(nullptr);
    // The deletion of the subscription may come before the count above: it is looked
    // for in the whole run, and no item call follows it.
    int itemCalls = 0, subscriptionDeletes = 0;
    for (int i = 0; i < all.size(); ++i) {
        const QString service = all.at(i).value(QStringLiteral("service")).toString();
        if (service == QLatin1String("DeleteSubscriptionsRequest"))
            ++subscriptionDeletes;
        else if (service.contains(QLatin1String("MonitoredItems"))) {
            EXPECT_EQ(subscriptionDeletes, 0) << "an item call after the subscription went";
            itemCalls += i >= before ? 1 : 0;
        }
    }
    EXPECT_LE(itemCalls, 1);
    EXPECT_EQ(subscriptionDeletes, 1);
    // The series so far stay.
    const QList<QvelActionResult> results = run.results.value(ActionMonitoredItems);
    ASSERT_EQ(results.size(), 2);
    EXPECT_GE(results.first().values.size(), 3);
    EXPECT_LT(results.first().values.size(), 100000);
}

TEST_F(SubscribeLive, EverySeriesStartsWithTheRevisedInterval)
{
    QvelPerformanceJob* test = job(ActionSubscribe, {1, 10});
    test->setCycles(5);
    test->setPublishingInterval(100.0);
    test->setSamplingInterval(50.0);
    const auto held = std::make_unique<PoolRun>(test);
    PoolRun& run = *held;
    ASSERT_TRUE(run.waitFinished());
    const QList<QvelActionResult> results = run.results.value(ActionSubscribe);
    ASSERT_EQ(results.size(), 4) << run.log().toStdString();
    for (int pair = 0; pair < 2; ++pair) {
        const QvelActionResult& intervals = results.at(2 * pair);
        const QvelActionResult& notifications = results.at(2 * pair + 1);
        ASSERT_GE(intervals.values.size(), 5);
        EXPECT_EQ(intervals.values.first(), 100.0);
        EXPECT_EQ(intervals.cycles, intervals.values.size());
        EXPECT_EQ(notifications.values.size(), intervals.values.size());
        // The first publish carries the initial value of every item.
        EXPECT_GE(notifications.values.first(), 1.0);
    }
    const QList<QJsonObject> subscriptions = requests("CreateSubscriptionRequest");
    ASSERT_EQ(subscriptions.size(), 2);
    for (const QJsonObject& subscription : subscriptions) {
        EXPECT_EQ(number(subscription, "requestedPublishingInterval"), 100);
        EXPECT_EQ(number(subscription, "requestedLifetimeCount"), 12000);
        EXPECT_EQ(number(subscription, "requestedMaxKeepAliveCount"), 50);
    }
    const QList<QJsonObject> creates = requests("CreateMonitoredItemsRequest");
    ASSERT_EQ(creates.size(), 2);
    EXPECT_EQ(items(creates.at(1), "itemsToCreate"), 10);
    EXPECT_EQ(requests("DeleteMonitoredItemsRequest").size(), 2);
    EXPECT_EQ(requests("DeleteSubscriptionsRequest").size(), 2);
    EXPECT_EQ(run.progress.load(), 2);
}

TEST_F(SubscribeLive, CountsFollowTheInterval)
{
    struct Case
    {
        double interval;
        int lifetime;
        int keepAlive;
    };
    for (const Case& c : {Case{1000000.0, 3, 1}, Case{0.0, 1200, 5}}) {
        SCOPED_TRACE(c.interval);
        const int before = requests("CreateSubscriptionRequest").size();
        QvelPerformanceJob* test = job(ActionSubscribe, {1});
        test->setCycles(3);
        test->setPublishingInterval(c.interval);
        const auto held = std::make_unique<PoolRun>(test);
        PoolRun& run = *held;
        // A Stop ends the wait for a publish at once, however long it may be.
        ASSERT_TRUE(run.waitFor([&] { return requests("CreateMonitoredItemsRequest").size() > before; }));
        test->stop();
        ASSERT_TRUE(run.waitFinished());
        const QList<QJsonObject> subscriptions = requests("CreateSubscriptionRequest");
        ASSERT_EQ(subscriptions.size(), before + 1);
        EXPECT_EQ(number(subscriptions.last(), "requestedPublishingInterval"), int(c.interval));
        EXPECT_EQ(number(subscriptions.last(), "requestedLifetimeCount"), c.lifetime);
        EXPECT_EQ(number(subscriptions.last(), "requestedMaxKeepAliveCount"), c.keepAlive);
        EXPECT_EQ(requests("DeleteSubscriptionsRequest").size(), before + 1);
    }
}

} // namespace
