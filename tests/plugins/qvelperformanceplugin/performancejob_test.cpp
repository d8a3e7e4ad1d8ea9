// The performance job with scripted actions (set-up checks, both orders, merges,
// Stop, the pause between repetitions, the hand-over from the destructor), the
// read and write actions against the fake stack, and the pinned timer. Runs
// under ThreadSanitizer: the job and its actions run on a pool thread while
// this thread stops them.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <quenvale/qveljobpool.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <qvtest/eventloopprobe.h>
#include <qvtest/waitfor.h>

#include "perffake.h"
#include "qvelactionread.h"
#include "qvelactionwrite.h"
#include "qvelnodemodel.h"
#include "qvelperformancejob.h"
#include "qvelperformanceplugin.h"
#include "qvelperformancetimer.h"

namespace {

// Results are keyed by action kind, with a list per kind in node-count order. QMap sorts its keys,
// so the keys() comparisons below follow the enum's values and not the order in which the actions
// ran; the order of runs is checked through Script::runs.
typedef QMap<QvelPerformanceAction, QList<QvelActionResult>> Results;

// What a run reported, gathered on whichever thread the signals come from.
struct Recorder
{
    // Call this before the job starts, since a job deletes itself at the end of its run.
    // finishedType picks the thread that takes the results: direct for a job executed on this
    // thread, blocking queued for one on the pool. A blocking queued connection within one thread
    // would deadlock.
    void attach(QvelPerformanceJob* job, Qt::ConnectionType finishedType)
    {
        // The direct connection runs the lambda on the emitting thread before the emit returns. So
        // the lines keep their order, and whatever was traced before the hand-over is in the list
        // once the results have come. The worker writes here while the test may read, hence the
        // lock.
        QObject::connect(job, &QvelPerformanceJob::sigTrace, job, [this](int level, const QString& text, uint) {
            std::lock_guard<std::mutex> hold(lock);
            traces.append(QStringLiteral("%1: %2").arg(level).arg(text));
        }, Qt::DirectConnection);
        QObject::connect(job, &QvelPerformanceJob::sigProgress, job, [this] { ++progress; }, Qt::DirectConnection);
        // The context is receiver, which lives on the thread that made the Recorder. With a
        // blocking queued connection the lambda therefore runs there, and only when that thread
        // processes events.
        QObject::connect(job, &QvelPerformanceJob::sigFinished, &receiver, [this](const Results& map) {
            std::lock_guard<std::mutex> hold(lock);
            results = map;
            finishedOn = QThread::currentThread();
            finished = true;
        }, finishedType);
    }
    // Processes events until the results came, at most ms.
    bool waitFinished(int ms = 10000)
    {
        // Processing events is what lets the run end: a worker in a blocking queued hand-over
        // stays there until this thread has taken the call. The result is false when ms runs out
        // first.
        return qvtest::waitFor([this] { return isFinished(); }, ms);
    }
    bool isFinished()
    {
        // Once this has returned true, the tests read results and finishedOn without the lock.
        // Both were written before finished under the same mutex, so they are visible by then.
        std::lock_guard<std::mutex> hold(lock);
        return finished;
    }
    QStringList traceList()
    {
        std::lock_guard<std::mutex> hold(lock);
        return traces;
    }

    QObject receiver;
    std::mutex lock;
    QStringList traces;
    Results results;
    // Atomic because the emitting thread counts it up without taking the lock.
    std::atomic<int> progress{0};
    QThread* finishedOn = nullptr;
    bool finished = false;
};

// Shared by the scripted actions of one test: the order of their runs, and a gate
// that holds one kind's run inside its first node count until it is stopped.
struct Script
{
    // Guards runs and gateReached. gatedKind and emptyKind are read without it during a run, so a
    // test sets them before it starts the job.
    std::mutex lock;
    std::condition_variable changed;
    QList<int> runs;
    // One action kind as an int, compared for equality; the 0 it starts with gates no kind.
    int gatedKind = 0;
    bool gateReached = false;
    // The runs of this kind return results without a value, as a stopped action does.
    int emptyKind = 0;
};

// Stands in for a real action and sends nothing to the server: run() makes up its results from the
// node counts and the mode, so a test can work out the exact numbers. It keeps a reference to its
// Script, which must outlive every action made with it.
class ScriptedAction : public QvelActionBase
{
public:
    ScriptedAction(QvelPerformanceAction kind, const QvelActionSetup& setup, QvelPerformanceJob* job, Script& script)
        : QvelActionBase(job, setup), m_kind(kind), m_script(script)
    {
    }
    QvelPerformanceAction action() const override { return m_kind; }
    QList<QvelActionResult> run() override
    {
        m_bAbort.store(false);
        {
            // Noted before the first look at the abort flag, so an entry means that the job
            // started this action, not that the action produced a result.
            std::lock_guard<std::mutex> hold(m_script.lock);
            m_script.runs.append(int(m_kind));
        }
        QList<QvelActionResult> results;
        for (int count : qAsConst(m_listNodeCounts)) {
            // Checked once per node count. A run stopped while it handles its first count still
            // returns that count's results and leaves out the later ones.
            if (aborted())
                break;
            // These two kinds give a pair of results per node count, the others a single one.
            // Counts {1, 5} thus make four results, for 1, 1, 5 and 5 nodes, and the last has
            // values of 5 + 1 = 6.
            const int copies = (m_kind == ActionMonitoredItems || m_kind == ActionSubscribe) ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                // Each call "takes" count + c ms; duration mode counts 5 calls.
                QvelActionResult result(count);
                // The result is appended all the same, with its node count but no values, so the
                // list keeps its length and the positions of the other results.
                if (m_script.emptyKind == int(m_kind)) {
                } else if (m_iMode == 0) {
                    // One value per cycle: count 5 with 4 cycles gives 5.0 four times, and the
                    // second of a pair 6.0 four times. The sequential duration tests also expect
                    // these times, count + c ms for each repetition, rather than the 5 calls of
                    // the other branch.
                    for (int k = 0; k < m_iCycles; ++k)
                        result.values.append(double(count) + c);
                    result.cycles = m_iCycles;
                } else {
                    result.values.append(5.0);
                }
                results.append(result);
            }
            if (m_pJob)
                m_pJob->progress();
            // The gate comes after the result was appended and the progress reported, so a run
            // stopped here hands over exactly one node count's results.
            if (m_script.gatedKind == int(m_kind)) {
                std::unique_lock<std::mutex> hold(m_script.lock);
                // Set under the lock that the waiting test holds while it checks its predicate, so
                // the notification can't fall between that check and the wait.
                m_script.gateReached = true;
                m_script.changed.notify_all();
                // The test thread needs this mutex to return from its wait and call stop().
                // Keeping it locked through the loop below would hang both threads.
                hold.unlock();
                // Only an abort ends this loop, so a test that sets gatedKind must stop the job,
                // or report a disconnect or a removal to it.
                while (!aborted())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Bounds the repetitions of a sequential duration run.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        return results;
    }

protected:
    // run() is replaced as a whole and calls none of the hooks from here on; they only return
    // neutral values.
    bool prepare() override { return true; }
    QString testName(int) const override { return QString(); }
    void buildRequest(int) override {}
    bool callOnce() override { return true; }
    QString deviationText(double, double) const override { return QString(); }
    QString accuracyText(int) const override { return QString(); }

private:
    QvelPerformanceAction m_kind;
    Script& m_script;
};

// Holds what the job tests share: nodes, the script, a recorder and a one-thread pool. Jobs are
// plain pointers because they delete themselves, so a test may touch one only until its results
// have been handed over.
class PerformanceJob : public perftest::FakeSessionFixture
{
protected:
    void SetUp() override
    {
        perftest::FakeSessionFixture::SetUp();
        plugin.initialize(&app);
        // Each node's value equals its id, which lets the write test tell from a written value
        // which node it came from.
        for (OpcUa_UInt32 i = 1; i <= 20; ++i)
            server.set(i, double(i));
        model.reset(new QvelNodeModel(&app));
    }
    void TearDown() override
    {
        // The pool goes first, while the nodes and the session that its jobs work with still
        // exist. Left to the member's destructor, it would go only after the base class had torn
        // its part down.
        pool.reset();
        model.reset();
        perftest::FakeSessionFixture::TearDown();
    }
    void addNodes(int count)
    {
        QList<UaNodeId> ids;
        for (int i = 1; i <= count; ++i)
            ids.append(UaNodeId(OpcUa_UInt32(i), 2));
        model->addNodes(1, ids);
        // Adding is not complete when addNodes() returns. A job set up before the model has
        // settled could get a shorter node list than the test asked for.
        EXPECT_TRUE(perftest::settled(*model));
    }
    // Leaves the mode open: the caller adds setCycles() or setDuration(), or neither to get a job
    // that passes its checks and runs nothing. The factory captures the fixture, so the job must
    // end before the fixture does.
    QvelPerformanceJob* scriptedJob(int actions, const QList<int>& counts)
    {
        auto* job = new QvelPerformanceJob(&app, 1, nullptr);
        job->setActions(actions);
        job->setNodes(model->nodes());
        job->setNodeCounts(counts);
        job->setActionFactory([this](QvelPerformanceAction kind, const QvelActionSetup& setup,
                                     QvelPerformanceJob* owner) -> QvelActionBase* {
            return new ScriptedAction(kind, setup, owner, script);
        });
        return job;
    }
    // Runs job on this thread; it deletes itself and hands its results over directly.
    void runHere(QvelPerformanceJob* job)
    {
        recorder.attach(job, Qt::DirectConnection);
        // The job is gone after this call and must not be used again. The return value is 0 for a
        // refused set-up too, as the set-up tests also come through here.
        EXPECT_EQ(job->execute(), 0);
        // No waiting is needed: the direct connection delivers the results inside execute().
        EXPECT_TRUE(recorder.isFinished());
    }
    // Runs job on a pool thread with the view's blocking hand-over.
    void runOnPool(QvelPerformanceJob* job, QvelJobPool& pool)
    {
        // Until this thread processes events, the worker can't get past the hand-over, so the job
        // still exists when a test calls stop() on it before waitFinished().
        recorder.attach(job, Qt::BlockingQueuedConnection);
        pool.addJob(job);
    }

    QvelPerformancePlugin plugin;
    std::unique_ptr<QvelNodeModel> model;
    Script script;
    Recorder recorder;
    // On the heap, as everything a pool thread touches: the end of a Qt thread is
    // invisible to ThreadSanitizer, and reused stack memory would look shared.
    std::unique_ptr<QvelJobPool> pool = std::make_unique<QvelJobPool>(1, 1);
};

// One faulty set-up and the single message it must produce. text leaves out the "50: " that the
// Recorder puts in front of the message as its level.
struct SetupCase
{
    const char* name;
    QList<int> counts;
    int mode; // 0 cycles, 1 duration, 2 none
    int cycles;
    QTime duration;
    int actions;
    int nodes;
    const char* text;
};

// Every row breaks one check and satisfies the others, so the message can't come from a different
// check. The last row has two counts above its 20 nodes, 50 and 60; the message names the first of
// them.
const SetupCase kSetup[] = {
    {"no_counts", {}, 0, 5, QTime(), 1, 20, "Configuration error: No Node Counts defined!"},
    {"null_duration", {1}, 1, 0, QTime(), 1, 20, "Configuration error: Duration is Null!"},
    {"cycles_zero", {1}, 0, 0, QTime(), 1, 20, "Configuration error: Cycles is Null!"},
    {"no_action", {1}, 0, 5, QTime(), 0, 20, "Configuration error: No test action defined!"},
    {"no_nodes", {1}, 0, 5, QTime(), 1, 0, "Configuration error: No nodes defined!"},
    {"not_enough", {10, 50, 60}, 0, 5, QTime(), 1, 20,
     "Configuration error: Not enough nodes available (Count=50, Available=20)!"},
};

class PerformanceJobSetup : public PerformanceJob, public ::testing::WithParamInterface<SetupCase>
{
};

TEST_P(PerformanceJobSetup, RefusesWithItsTextAndAnEmptyMap)
{
    const SetupCase& c = GetParam();
    addNodes(c.nodes);
    QvelPerformanceJob* job = scriptedJob(c.actions, c.counts);
    if (c.mode == 0)
        job->setCycles(c.cycles);
    else if (c.mode == 1)
        job->setDuration(c.duration);
    runHere(job);
    // The list is compared as a whole: a refused job traces neither the start nor the end of a
    // test, only its error.
    EXPECT_EQ(recorder.traceList(), QStringList(QStringLiteral("50: ") + QLatin1String(c.text)));
    EXPECT_TRUE(recorder.results.isEmpty());
    EXPECT_TRUE(script.runs.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Job, PerformanceJobSetup, ::testing::ValuesIn(kSetup),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerformanceJob, SetupsThatPass)
{
    // A count equal to the number of nodes, a duration of 00:00:00, and with
    // duplicates allowed a count beyond the nodes.
    addNodes(20);
    QvelPerformanceJob* job = scriptedJob(ActionRead, {20});
    // QTime(0, 0) is a valid time of zero length and passes, whereas the default QTime() of the
    // null_duration case is null and is refused.
    job->setDuration(QTime(0, 0));
    runHere(job);
    EXPECT_EQ(recorder.results.keys(), QList<QvelPerformanceAction>({ActionRead}));

    app.settings.insert(QStringLiteral("PerformancePlugin.AllowDuplicates"), true);
    // A new Recorder for each further job, because finished, results and traces keep what the
    // previous run left in them.
    Recorder second;
    job = scriptedJob(ActionRead, {50});
    job->setCycles(1);
    second.attach(job, Qt::DirectConnection);
    job->execute();
    EXPECT_EQ(second.results.value(ActionRead).size(), 1);

    // Neither mode: the checks pass, nothing runs.
    Recorder third;
    job = scriptedJob(ActionRead, {1});
    third.attach(job, Qt::DirectConnection);
    job->execute();
    EXPECT_TRUE(third.results.isEmpty());
    EXPECT_EQ(third.traceList().last(), QStringLiteral("30: End performance test"));
}

TEST_F(PerformanceJob, WithoutAConnectedSessionNothingRuns)
{
    addNodes(2);
    app.current = nullptr;
    QvelPerformanceJob* job = scriptedJob(ActionRead, {1});
    job->setCycles(1);
    runHere(job);
    // The complete list again: a run that finds no session stops after this error, without the
    // "End performance test" line that a stopped run still traces.
    EXPECT_EQ(recorder.traceList(), QStringList({QStringLiteral("30: Start performance test"),
                                                  QStringLiteral("100: Server removed - Test will be aborted!")}));
    EXPECT_TRUE(recorder.results.isEmpty());

    // This session was never connected, which tests the second check: a session is there, but it
    // can't be used. The message differs from the one for a missing session.
    UaClientSdk::UaSession unconnected;
    app.current = &unconnected;
    Recorder second;
    job = scriptedJob(ActionRead, {1});
    job->setCycles(1);
    second.attach(job, Qt::DirectConnection);
    job->execute();
    EXPECT_EQ(second.traceList().last(), QStringLiteral("100: Server not connected - Test will be aborted!"));
    // Puts the fixture's session back, since app would otherwise keep a pointer to a local object
    // that ends with this test.
    app.current = m_session.get();
}

// Stop pressed, or the view closed, before the worker took the job up.
TEST_F(PerformanceJob, AStopBeforeTheRunBeganHolds)
{
    addNodes(5);
    for (bool sequential : {false, true}) {
        app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), sequential);
        script.runs.clear();
        QvelPerformanceJob* job = scriptedJob(ActionRead | ActionWrite, {1, 5});
        job->setCycles(4);
        // Comes before execute(), so the job has to remember the stop and must not clear it when
        // it starts. No action may run in either mode, yet the run still ends with its usual last
        // line.
        job->stop();
        runHere(job);
        EXPECT_TRUE(script.runs.isEmpty()) << sequential;
        EXPECT_EQ(recorder.traceList().last(), QStringLiteral("30: End performance test"));
    }
}

TEST_F(PerformanceJob, ActionByActionRunsEachKindThroughAllItsCycles)
{
    addNodes(5);
    QvelPerformanceJob* job = scriptedJob(ActionRead | ActionSubscribe, {1, 5});
    job->setCycles(4);
    runHere(job);
    // 1 is ActionRead and 32 is ActionSubscribe. Each appears once because a single run covers
    // both node counts and all four cycles; the two counts then give two results for Read and, in
    // pairs, four for Subscribe.
    EXPECT_EQ(script.runs, QList<int>({1, 32}));
    EXPECT_EQ(recorder.results.keys(), QList<QvelPerformanceAction>({ActionRead, ActionSubscribe}));
    EXPECT_EQ(recorder.results.value(ActionRead).size(), 2);
    EXPECT_EQ(recorder.results.value(ActionRead).at(1).values.size(), 4);
    EXPECT_EQ(recorder.results.value(ActionSubscribe).size(), 4);
    // The actions' own progress: one per node count and action.
    EXPECT_EQ(recorder.progress.load(), 4);
    EXPECT_EQ(recorder.traceList().first(), QStringLiteral("30: Start performance test"));
    EXPECT_EQ(recorder.traceList().last(), QStringLiteral("30: End performance test"));
}

TEST_F(PerformanceJob, SequentialCyclesInterleaveAndMerge)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), true);
    addNodes(5);
    QvelPerformanceJob* job = scriptedJob(ActionRead | ActionSubscribe, {1, 5});
    job->setCycles(3);
    runHere(job);
    // In sequential mode every cycle is a round through all kinds, so three cycles start each
    // action three times. The three partial results for a node count are merged into one that has
    // three values and a cycle count of 3.
    EXPECT_EQ(script.runs, QList<int>({1, 32, 1, 32, 1, 32}));
    const QList<QvelActionResult> read = recorder.results.value(ActionRead);
    ASSERT_EQ(read.size(), 2);
    for (const QvelActionResult& result : read) {
        EXPECT_EQ(result.values.size(), 3);
        EXPECT_EQ(result.cycles, 3);
        EXPECT_FALSE(result.time.isValid());
    }
    EXPECT_EQ(read.at(1).nodeCount, 5);
    const QList<QvelActionResult> subscribe = recorder.results.value(ActionSubscribe);
    ASSERT_EQ(subscribe.size(), 4);
    // Index 3 is the second result of the pair for 5 nodes: 5 + 1 = 6 in each of the three rounds.
    EXPECT_EQ(subscribe.at(3).values, QVector<double>({6.0, 6.0, 6.0}));
    // One progress signal per repetition; the actions' own are suppressed.
    EXPECT_EQ(recorder.progress.load(), 3);
}

TEST_F(PerformanceJob, SequentialDurationCountsCallsAndTheirTime)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), true);
    addNodes(2);
    // The monitored-item runs return results without a value: they add nothing.
    script.emptyKind = ActionMonitoredItems;
    QvelPerformanceJob* job = scriptedJob(ActionRead | ActionMonitoredItems, {1, 2});
    job->setDuration(QTime(0, 0).addMSecs(1100));
    runHere(job);
    // How many rounds fit into the duration depends on the machine, so the expectations below are
    // all expressed through the number of Read runs that took place.
    const int repetitions = script.runs.count(1);
    ASSERT_GT(repetitions, 0);
    const QList<QvelActionResult> read = recorder.results.value(ActionRead);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).values, QVector<double>({double(repetitions)}));
    // Every round adds the scripted time of its call: 1 ms for one node and 2 ms for two. Ten
    // rounds would give 10 ms and 20 ms.
    EXPECT_EQ(read.at(0).time, QTime(0, 0).addMSecs(repetitions));
    EXPECT_EQ(read.at(1).time, QTime(0, 0).addMSecs(2 * repetitions));
    const QList<QvelActionResult> monitored = recorder.results.value(ActionMonitoredItems);
    ASSERT_EQ(monitored.size(), 4);
    // Rounds without a value still leave an entry for each node count, with 0 calls and a valid
    // time of zero, rather than a missing result or a null time.
    EXPECT_EQ(monitored.at(0).values, QVector<double>({0.0}));
    EXPECT_EQ(monitored.at(0).time, QTime(0, 0));
    // Progress counts whole seconds.
    EXPECT_EQ(recorder.progress.load(), 1);
}

TEST_F(PerformanceJob, SequentialDurationPairsCreateAndDelete)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), true);
    addNodes(2);
    QvelPerformanceJob* job = scriptedJob(ActionMonitoredItems, {2});
    job->setDuration(QTime(0, 0).addMSecs(50));
    runHere(job);
    // Only one kind is active here, so the total number of runs is the number of rounds.
    const int repetitions = script.runs.size();
    const QList<QvelActionResult> monitored = recorder.results.value(ActionMonitoredItems);
    ASSERT_EQ(monitored.size(), 2);
    EXPECT_EQ(monitored.at(0).values, QVector<double>({double(repetitions)}));
    // The create (2 ms) and the delete call (3 ms) of each repetition.
    EXPECT_EQ(monitored.at(0).time, QTime(0, 0).addMSecs(5 * repetitions));
    // The pair's calls and time are all booked on its first result, which leaves the second with a
    // count of 0.
    EXPECT_EQ(monitored.at(1).values, QVector<double>({0.0}));
}

TEST_F(PerformanceJob, TheDelayIsTakenOnlyOnThePoolThread)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), true);
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialModeDelay"), 150u);
    addNodes(1);
    qvtest::OwnClock clock;
    clock.start();
    QvelPerformanceJob* job = scriptedJob(ActionRead, {1});
    job->setCycles(2);
    runHere(job);
    // Less than a single delay for two repetitions, so not even one pause was taken on this
    // thread.
    EXPECT_LT(clock.elapsed(), 150);

    // On the heap because the pool thread writes into it, for the reason given at the fixture's
    // pool.
    auto pooledHolder = std::make_unique<Recorder>();
    Recorder& pooled = *pooledHolder;
    job = scriptedJob(ActionRead, {1});
    job->setCycles(2);
    pooled.attach(job, Qt::BlockingQueuedConnection);
    clock.restart();
    pool->addJob(job);
    ASSERT_TRUE(pooled.waitFinished());
    // Also after the last repetition.
    EXPECT_GE(clock.wall(), 300);
    EXPECT_EQ(pooled.progress.load(), 2);
}

// A Stop ends the pause between tests at once instead of after the delay.
TEST_F(PerformanceJob, StopEndsTheDelayAtOnce)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialMode"), true);
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialModeDelay"), 60000u);
    addNodes(1);
    auto pooledHolder = std::make_unique<Recorder>();
    Recorder& pooled = *pooledHolder;
    QvelPerformanceJob* job = scriptedJob(ActionRead, {1});
    job->setCycles(2);
    pooled.attach(job, Qt::BlockingQueuedConnection);
    QElapsedTimer clock;
    clock.start();
    pool->addJob(job);
    // Well inside the first 60 s pause.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The job pointer still holds here: the run is in its first pause and has not reached the
    // hand-over, after which the job deletes itself.
    job->stop();
    ASSERT_TRUE(pooled.waitFinished());
    // The bound only has to be far below the 60 s pause; it leaves a slow machine plenty of time.
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(PerformanceJob, StopDuringTheSecondTestDeliversWhatItHas)
{
    addNodes(5);
    // Read runs through freely, Write stops at the gate, and the third kind must never start. This
    // is set before the job goes to the pool, as the worker reads it without the lock.
    script.gatedKind = ActionWrite;
    QvelPerformanceJob* job = scriptedJob(ActionRead | ActionWrite | ActionReadRegistered, {1, 5});
    job->setCycles(2);
    runOnPool(job, *pool);
    {
        std::unique_lock<std::mutex> hold(script.lock);
        // The predicate also covers a gate that was reached before this wait began, when the
        // notification has already gone by.
        ASSERT_TRUE(script.changed.wait_for(hold, std::chrono::seconds(10), [this] { return script.gateReached; }));
    }
    // A state other than Disconnected changes nothing.
    job->sessionStatusChanged(QvelConnectionStatus::Connecting);
    job->stop();
    ASSERT_TRUE(recorder.waitFinished());
    // Handed over on this thread while the worker waited.
    EXPECT_EQ(recorder.finishedOn, QThread::currentThread());
    EXPECT_EQ(script.runs, QList<int>({1, 2}));
    EXPECT_EQ(recorder.results.keys(), QList<QvelPerformanceAction>({ActionRead, ActionWrite}));
    EXPECT_EQ(recorder.results.value(ActionRead).size(), 2);
    // Write was held after its first node count. Its one result is delivered, and the abort keeps
    // it from going on to the second count.
    EXPECT_EQ(recorder.results.value(ActionWrite).size(), 1);
    EXPECT_EQ(recorder.traceList().last(), QStringLiteral("30: End performance test"));
}

TEST_F(PerformanceJob, DisconnectAndRemovalStopTheRun)
{
    addNodes(5);
    for (int removal = 0; removal < 2; ++removal) {
        auto gateHolder = std::make_unique<Script>();
        Script& gate = *gateHolder;
        gate.gatedKind = ActionRead;
        auto seenHolder = std::make_unique<Recorder>();
        Recorder& seen = *seenHolder;
        // Built by hand instead of with scriptedJob(), whose factory would hand out the fixture's
        // script; each round needs a gate that has not been reached yet.
        auto* job = new QvelPerformanceJob(&app, 1, nullptr);
        job->setActions(ActionRead | ActionWrite);
        job->setNodes(model->nodes());
        job->setNodeCounts({1, 2});
        job->setCycles(1);
        job->setActionFactory([&gate](QvelPerformanceAction kind, const QvelActionSetup& setup,
                                      QvelPerformanceJob* owner) -> QvelActionBase* {
            return new ScriptedAction(kind, setup, owner, gate);
        });
        seen.attach(job, Qt::BlockingQueuedConnection);
        pool->addJob(job);
        {
            std::unique_lock<std::mutex> hold(gate.lock);
            ASSERT_TRUE(gate.changed.wait_for(hold, std::chrono::seconds(10), [&] { return gate.gateReached; }));
        }
        // Both ways must act like a stop: the held Read returns its first count, Write never
        // starts, and the reason is traced before the closing line.
        if (removal)
            job->sessionRemoved();
        else
            job->sessionStatusChanged(QvelConnectionStatus::Disconnected);
        ASSERT_TRUE(seen.waitFinished());
        EXPECT_TRUE(seen.traceList().contains(removal ? QStringLiteral("50: Server removed - Test will be aborted!")
                                                      : QStringLiteral("50: Server is disconnected - Test will be aborted!")));
        EXPECT_EQ(gate.runs, QList<int>({1}));
        EXPECT_EQ(seen.results.value(ActionRead).size(), 1);
        EXPECT_EQ(seen.traceList().last(), QStringLiteral("30: End performance test"));
    }
}

// Stop from another thread while actions are made, run and deleted: no call
// reaches a deleted action.
TEST_F(PerformanceJob, StopRacesTheEndOfTheRun)
{
    addNodes(5);
    for (int round = 0; round < 20; ++round) {
        Script quick;
        auto* job = new QvelPerformanceJob(&app, 1, nullptr);
        job->setActions(ActionRead | ActionWrite);
        job->setNodes(model->nodes());
        job->setNodeCounts({1, 2, 3});
        job->setCycles(1);
        job->setActionFactory([&quick](QvelPerformanceAction kind, const QvelActionSetup& setup,
                                       QvelPerformanceJob* owner) -> QvelActionBase* {
            return new ScriptedAction(kind, setup, owner, quick);
        });
        // As the view does: the hand-over clears its pointer, and it stops only
        // through a pointer it holds.
        std::mutex viewLock;
        // Guarded by viewLock and non-null only while the job exists. The worker clears it inside
        // sigFinished, before the job deletes itself, and has to wait for the lock if a stop() is
        // in progress.
        QvelPerformanceJob* running = job;
        // The connection must be direct: the worker then clears the pointer before it goes on to
        // the job's deletion. A queued call would come too late, and the loop below could stop a
        // deleted job.
        QObject::connect(job, &QvelPerformanceJob::sigFinished, job, [&](const Results&) {
            std::lock_guard<std::mutex> hold(viewLock);
            running = nullptr;
        }, Qt::DirectConnection);
        std::atomic<bool> go{false};
        std::thread worker([job, &go] {
            // Holds the worker until its thread is running and go is set, so that execute() and
            // the stop() calls start close together.
            while (!go.load())
                std::this_thread::yield();
            job->execute();
        });
        go = true;
        for (int i = 0; i < 200; ++i) {
            // Taken anew for each call, which gives the worker chances to get in between two
            // stops. Repeated stops also show that stop() may be called more than once in a run.
            std::lock_guard<std::mutex> hold(viewLock);
            if (!running)
                break;
            running->stop();
        }
        worker.join();
        EXPECT_EQ(running, nullptr);
    }
}

// ---- read and write actions on the fake stack ----

class Actions : public PerformanceJob
{
protected:
    // Runs one kind of the real actions on this thread.
    void runReal(int actions, const QList<int>& counts, int cycles)
    {
        // No factory is set, so the job makes its real read and write actions, which send their
        // requests to the fake stack.
        QvelPerformanceJob* job = new QvelPerformanceJob(&app, 1, nullptr);
        job->setActions(actions);
        job->setNodes(model->nodes());
        job->setNodeCounts(counts);
        job->setCycles(cycles);
        runHere(job);
    }
    std::vector<uafake::RequestPtr> sent(const OpcUa_EncodeableType* type) { return uafake::requests(type); }
    // Returns every trace that is not at level 30, the level of the start and end lines. An empty
    // list means the run reported no problem.
    QStringList warnings()
    {
        QStringList texts;
        for (const QString& line : recorder.traceList()) {
            if (!line.startsWith(QStringLiteral("30: ")))
                texts.append(line);
        }
        return texts;
    }
};

TEST_F(Actions, ReadRepeatsNodesPastTheListAndTimesEveryCall)
{
    app.settings.insert(QStringLiteral("PerformancePlugin.AllowDuplicates"), true);
    addNodes(2);
    runReal(ActionRead, {1, 3}, 5);
    const QList<QvelActionResult> results = recorder.results.value(ActionRead);
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results.at(1).nodeCount, 3);
    EXPECT_EQ(results.at(1).cycles, 5);
    ASSERT_EQ(results.at(1).values.size(), 5);
    for (double value : results.at(1).values)
        EXPECT_GT(value, 0.0);
    const auto reads = sent(&OpcUa_ReadRequest_EncodeableType);
    // Two node counts with five cycles each make ten requests.
    ASSERT_EQ(reads.size(), 10u);
    const auto& last = reads.back()->as<OpcUa_ReadRequest>();
    ASSERT_EQ(last.NoOfNodesToRead, 3);
    // The model has two nodes and the request needs three, so the list starts over: nodes 1, 2 and
    // 1 again.
    EXPECT_EQ(last.NodesToRead[2].NodeId.Identifier.Numeric, 1u);
    EXPECT_EQ(last.NodesToRead[2].AttributeId, 13u);
    EXPECT_EQ(last.TimestampsToReturn, OpcUa_TimestampsToReturn_Neither);
    EXPECT_EQ(reads.back()->header().TimeoutHint, 5000u);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Actions, RegisteredReadUsesTheServersIdsAndReleasesThem)
{
    addNodes(2);
    server.set(2, 1.0, OpcUa_BadNotReadable);
    runReal(ActionReadRegistered, {1, 2}, 3);
    // One registration serves both node counts, and the ids are released once at the end, even
    // though the run ended with an error.
    EXPECT_EQ(sent(&OpcUa_RegisterNodesRequest_EncodeableType).size(), 1u);
    EXPECT_EQ(sent(&OpcUa_UnregisterNodesRequest_EncodeableType).size(), 1u);
    const auto reads = sent(&OpcUa_ReadRequest_EncodeableType);
    ASSERT_FALSE(reads.empty());
    // The fake server registers an id as 1000 + id, so 1001 shows that the read used the
    // registered id of node 1 and not the original one.
    EXPECT_EQ(reads.front()->as<OpcUa_ReadRequest>().NodesToRead[0].NodeId.Identifier.Numeric, 1001u);
    // The second count fails on its first call, naming the registered id; its result goes.
    EXPECT_EQ(recorder.results.value(ActionReadRegistered).size(), 1);
    EXPECT_EQ(warnings(), QStringList(QStringLiteral(
                              "50: UaSession::read() Registered returned error (0x%1) for node 'NS2|Numeric|1002' - "
                              "Test will be aborted!")
                                          .arg(OpcUa_BadNotReadable, 8, 16, QLatin1Char('0'))));
}

TEST_F(Actions, UncertainItemsAreAcceptedAndAnEmptyRequestFails)
{
    addNodes(2);
    server.set(1, 1.0, OpcUa_UncertainInitialValue);
    // The count of 2 includes the uncertain node and succeeds, the count of 0 fails, and the count
    // of 1 is never reached. That leaves one result for Read.
    runReal(ActionRead | ActionWrite, {2, 0, 1}, 2);
    EXPECT_EQ(recorder.results.value(ActionRead).size(), 1);
    const QStringList texts = warnings();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("50: UaSession::read() returned error (")));
    // The read's error stopped the whole test: Write never ran.
    EXPECT_FALSE(recorder.results.contains(ActionWrite));
}

TEST_F(Actions, RegistrationErrors)
{
    addNodes(2);
    server.registerService = OpcUa_BadTooManyOperations;
    runReal(ActionReadRegistered | ActionWriteRegistered, {1}, 1);
    EXPECT_TRUE(recorder.results.value(ActionReadRegistered).isEmpty());
    EXPECT_FALSE(recorder.results.contains(ActionWriteRegistered));
    // Nothing was registered, so there is nothing to release.
    EXPECT_TRUE(sent(&OpcUa_UnregisterNodesRequest_EncodeableType).empty());
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first().startsWith(QStringLiteral("100: UaSession::registerNodes() returned error (")));

    // A failing release reports, stops the test and keeps the results.
    server.registerService = OpcUa_Good;
    server.unregisterService = OpcUa_BadTooManyOperations;
    // The write action takes only nodes whose value was read as Good, so the values have to be
    // fetched before Write Registered can run.
    model->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*model));
    Recorder second;
    auto* job = new QvelPerformanceJob(&app, 1, nullptr);
    job->setActions(ActionWriteRegistered | ActionRead);
    job->setNodes(model->nodes());
    job->setNodeCounts({1, 2});
    job->setCycles(2);
    second.attach(job, Qt::DirectConnection);
    job->execute();
    // The release comes after both counts were measured, so its failure takes neither result away.
    EXPECT_EQ(second.results.value(ActionWriteRegistered).size(), 2);
    // Read ran first; the failing release stopped the test after Write Registered.
    EXPECT_EQ(second.results.value(ActionRead).size(), 2);
    EXPECT_TRUE(second.traceList().contains(QStringLiteral("100: UaSession::unregisterNodes() returned error (0x%1)")
                                                .arg(OpcUa_BadTooManyOperations, 8, 16, QLatin1Char('0'))));
}

TEST_F(Actions, WritesOnlyNodesWithAGoodValue)
{
    addNodes(3);
    {
        std::lock_guard<std::mutex> hold(server.lock);
        // Changed after the nodes were added, so the refresh below is what brings the bad status
        // into the model.
        server.nodes[2].status = OpcUa_BadNotReadable;
    }
    // Node 2 leaves the list; node 4 is added after the refresh and never read.
    model->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*model));
    model->addNodes(1, {UaNodeId(4, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    // Three nodes are asked for and the model has four, so the count check passes. Only nodes 1
    // and 3 have a Good value, and the request repeats them: 1, 3, 1.
    runReal(ActionWrite, {3}, 2);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
    const auto writes = sent(&OpcUa_WriteRequest_EncodeableType);
    ASSERT_EQ(writes.size(), 2u);
    const auto& request = writes.front()->as<OpcUa_WriteRequest>();
    ASSERT_EQ(request.NoOfNodesToWrite, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(request.NodesToWrite[i].NodeId.Identifier.Numeric, 4u);
        EXPECT_EQ(request.NodesToWrite[i].Value.Value.Datatype, OpcUa_Types_Double);
    }
    // The second entry is node 3, as node 2 was left out, and it is written back with the value
    // read from it.
    EXPECT_EQ(request.NodesToWrite[1].Value.Value.Value.Double, 3.0);

    // No node with a Good value: nothing is written and the test stops.
    QvelNodeModel unread(&app);
    unread.addNodes(1, {UaNodeId(1, 2)});
    EXPECT_TRUE(perftest::settled(unread));
    Recorder second;
    auto* job = new QvelPerformanceJob(&app, 1, nullptr);
    job->setActions(ActionWrite | ActionReadRegistered);
    job->setNodes(unread.nodes());
    job->setNodeCounts({1});
    job->setCycles(1);
    second.attach(job, Qt::DirectConnection);
    job->execute();
    // Still the two writes of the first run; the count covers the whole test.
    EXPECT_EQ(sent(&OpcUa_WriteRequest_EncodeableType).size(), 2u);
    EXPECT_TRUE(second.traceList().contains(
        QStringLiteral("50: Write: No node with a good value to write - Test will be aborted!")));
    // The kind was started, so it has an entry, though an empty one. Read Registered was never
    // started and has none.
    EXPECT_TRUE(second.results.contains(ActionWrite));
    EXPECT_TRUE(second.results.value(ActionWrite).isEmpty());
    EXPECT_FALSE(second.results.contains(ActionReadRegistered));
}

TEST_F(Actions, WriteItemErrorNamesTheFirstFailingNode)
{
    addNodes(3);
    model->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*model));
    // Two nodes fail in the same answer; the message has to name the one that comes first in the
    // request. The single warning also shows that the second cycle was not attempted.
    server.writeResults[2] = OpcUa_BadNotWritable;
    server.writeResults[3] = OpcUa_BadNotWritable;
    runReal(ActionWrite, {3}, 2);
    EXPECT_TRUE(recorder.results.value(ActionWrite).isEmpty());
    EXPECT_EQ(warnings(), QStringList(QStringLiteral("50: UaSession::write() returned error (0x%1) for node "
                                                     "'NS2|Numeric|2' - Test will be aborted!")
                                          .arg(OpcUa_BadNotWritable, 8, 16, QLatin1Char('0'))));
}

TEST_F(Actions, DurationModeCountsCallsAndWarnsBelowAHundred)
{
    addNodes(2);
    // Each read is answered after 30 ms: too few calls in 100 ms.
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, [](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
        response->NoOfResults = 1;
        // Taken from the stack's allocator, as the stack frees the response with its own
        // functions. The memory comes uninitialized, so the value is initialized before use.
        response->Results = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue)));
        OpcUa_DataValue_Initialize(&response->Results[0]);
        return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response).delay(30);
    });
    auto* job = new QvelPerformanceJob(&app, 1, nullptr);
    job->setActions(ActionRead);
    job->setNodes(model->nodes());
    job->setNodeCounts({1});
    job->setDuration(QTime(0, 0).addMSecs(100));
    runHere(job);
    const QList<QvelActionResult> results = recorder.results.value(ActionRead);
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(results.first().values.size(), 1);
    // At 30 ms an answer, calls start at about 0, 30, 60 and 90 ms, which makes four; the range
    // allows for timing differences. The last call runs past the end, so the measured time is at
    // least the 100 ms asked for.
    const double calls = results.first().values.first();
    EXPECT_GE(calls, 1.0);
    EXPECT_LE(calls, 5.0);
    EXPECT_EQ(results.first().cycles, 0);
    EXPECT_GE(QTime(0, 0).msecsTo(results.first().time), 100);
    EXPECT_EQ(warnings(), QStringList(QStringLiteral("50: UaSession::read() called only %1 times, measured number of "
                                                     "service calls is inaccurate (< 100). Try to increase test "
                                                     "duration to increase measurement accuracy.")
                                          .arg(calls)));
}

TEST_F(Actions, StopWhileRegisteringEndsBeforeTheFirstCountAndReleases)
{
    addNodes(2);
    // Queues an answer with the two registered ids and holds it back, which keeps the action
    // inside its registerNodes() call until release().
    uafake::push(&OpcUa_RegisterNodesRequest_EncodeableType, [] {
        auto* r = uafake::create<OpcUa_RegisterNodesResponse>(&OpcUa_RegisterNodesResponse_EncodeableType);
        r->NoOfRegisteredNodeIds = 2;
        r->RegisteredNodeIds = static_cast<OpcUa_NodeId*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_NodeId)));
        for (int i = 0; i < 2; ++i) {
            OpcUa_NodeId_Initialize(&r->RegisteredNodeIds[i]);
            r->RegisteredNodeIds[i].NamespaceIndex = 2;
            r->RegisteredNodeIds[i].Identifier.Numeric = OpcUa_UInt32(1001 + i);
        }
        return uafake::Answer::response(&OpcUa_RegisterNodesResponse_EncodeableType, r).hold();
    }());
    auto* job = new QvelPerformanceJob(&app, 1, nullptr);
    job->setActions(ActionReadRegistered | ActionWriteRegistered);
    job->setNodes(model->nodes());
    job->setNodeCounts({1, 2});
    job->setCycles(3);
    runOnPool(job, *pool);
    // Waits until the registration is really in progress; an earlier stop would test a job that
    // had not registered anything.
    ASSERT_TRUE(uafake::waitForHeld(1));
    // The stop must come before the release. The other way round, the action could send its first
    // read before it noticed the stop.
    job->stop();
    uafake::release();
    ASSERT_TRUE(recorder.waitFinished());
    EXPECT_TRUE(recorder.results.value(ActionReadRegistered).isEmpty());
    EXPECT_FALSE(recorder.results.contains(ActionWriteRegistered));
    EXPECT_TRUE(sent(&OpcUa_ReadRequest_EncodeableType).empty());
    // The registration succeeded after all, so the ids must still be released although no read was
    // made.
    EXPECT_EQ(sent(&OpcUa_UnregisterNodesRequest_EncodeableType).size(), 1u);
}

// ---- timer ----

cpu_set_t currentMask()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    // Pid 0 means the calling thread, so this must run on the same thread as the timer whose
    // effect is checked.
    sched_getaffinity(0, sizeof(mask), &mask);
    return mask;
}

TEST(PerformanceTimer, MonotonicAccurateAndLeavesTheAffinity)
{
    const cpu_set_t before = currentMask();
    QvelPerformanceTimer timer;
    for (int i = 0; i < 100000; ++i) {
        timer.start();
        timer.stop();
        // A negative time would mean that the clock went backwards between start() and stop(); the
        // many rounds give a rare case the chance to show up.
        ASSERT_GE(timer.elapsedMilliseconds(), 0.0) << i;
    }
    const cpu_set_t after = currentMask();
    // The thread must be allowed on the same processors as before, or everything that ran on it
    // after a measurement would be confined.
    EXPECT_TRUE(CPU_EQUAL(&before, &after));

    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timer.stop();
    // sleep_for() sleeps at least as long as asked, which gives the lower bound. The upper one is
    // loose because the scheduler may wake the thread late.
    EXPECT_GE(timer.elapsedMilliseconds(), 1.0);
    EXPECT_LT(timer.elapsedMilliseconds(), 20.0);
    EXPECT_GE(timer.elapsedMicroseconds(), 1000);
}

} // namespace
