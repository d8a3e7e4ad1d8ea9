// The thread pool: worker start-up, hand-over, queue limit and order, shutdown,
// and several producers at once.

#include <uabase/uathreadpool.h>

#include <uabase/uacountingsemaphore.h>
#include <uabase/uathread.h>
#include <uabase/uatrace.h>
#include <qvtest/gate.h>
#include <qvtest/tracerecorder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// Counts the entries of /proc/self/task, where Linux keeps one directory per thread, and skips the
// names that begin with a dot. The result is 0 if the directory cannot be opened.
int threadsOfProcess()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir))
            n += entry->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

using qvtest::Gate;

// Results are kept outside the jobs because the pool deletes a job after use. The mutex guards
// order; the counters are atomic, so the tests can poll them without it.
struct Ledger
{
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> executed{0};
    std::atomic<int> deleted{0};
    std::atomic<int> started{0};
};

class RecordingJob : public UaThreadPoolJob
{
public:
    RecordingJob(Ledger& ledger, int id, Gate* gate = nullptr) : m_ledger(ledger), m_id(id), m_gate(gate) {}
    ~RecordingJob() override { ++m_ledger.deleted; }
    void execute() override
    {
        // Counted before the gate, so a test can tell that a worker has picked up the job while
        // the gate still holds it.
        ++m_ledger.started;
        if (m_gate)
            m_gate->wait();
        {
            std::lock_guard<std::mutex> lock(m_ledger.mutex);
            m_ledger.order.push_back(m_id);
        }
        // Raised last: once a test sees executed reach a number, that many ids are already in
        // order.
        ++m_ledger.executed;
    }

private:
    Ledger& m_ledger;
    int m_id;
    Gate* m_gate;
};

// Polls until the condition holds. A failed ASSERT leaves only this helper, so the calling test
// goes on; the line passed in shows which wait timed out.
void waitFor(const std::function<bool()>& condition, int line)
{
    SCOPED_TRACE(line);
    // A guard against hangs only; the conditions hold within milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::yield();
    }
}

TEST(UaThreadPoolTest, LimitsAndStartedWorkers)
{
    // Sanitizer runtimes start a helper thread with the first thread created.
    std::thread([] {}).join();
    const int before = threadsOfProcess();
    {
        // With both limits 0, no worker starts up front and the maximum is raised to 1. The queue
        // limit is four per thread: 4 here, and 8 for the two workers of the next test.
        UaThreadPool pool(0, 0);
        EXPECT_EQ(threadsOfProcess(), before);
        OpcUa_UInt32 maxThreads = 0, busy = 0, maxQueued = 0, queued = 0;
        pool.getPoolStatistics(maxThreads, busy, maxQueued, queued);
        EXPECT_EQ(maxThreads, 1U);
        EXPECT_EQ(maxQueued, 4U);
        Ledger ledger;
        ASSERT_EQ(pool.addJob(new RecordingJob(ledger, 1), OpcUa_False, OpcUa_False), OpcUa_Good);
        waitFor([&] { return ledger.executed == 1; }, __LINE__);
        // The worker was started on demand by addJob and stays alive after its job.
        EXPECT_EQ(threadsOfProcess(), before + 1);
    }
    {
        // The minimum of 3 exceeds the maximum of 2, so only two workers are started.
        UaThreadPool pool(3, 2);
        EXPECT_EQ(threadsOfProcess(), before + 2);
        OpcUa_UInt32 maxThreads = 0, busy = 7;
        pool.getThreadStatistics(maxThreads, busy);
        EXPECT_EQ(maxThreads, 2U);
        EXPECT_EQ(busy, 0U);
    }
    {
        // Workers that never ran are freed as well.
        UaThreadPool pool(0, 3);
    }
}

TEST(UaThreadPoolTest, NinthJobWithTwoBusyWorkers)
{
    qvtest::TraceRecorder hook;
    UaTrace::setErrorTraceHook(&hook);
    Ledger ledger;
    Gate gate;
    {
        UaThreadPool pool(0, 2);
        ASSERT_EQ(pool.addJob(new RecordingJob(ledger, 0, &gate), OpcUa_False, OpcUa_True), OpcUa_Good);
        ASSERT_EQ(pool.addJob(new RecordingJob(ledger, 1, &gate), OpcUa_False, OpcUa_True), OpcUa_Good);
        // Both gated jobs must have left the queue first. Otherwise they would still take up
        // places and the eight jobs below would not all fit.
        waitFor([&] { return ledger.started == 2; }, __LINE__);
        OpcUa_UInt32 maxThreads = 0, busy = 0;
        pool.getThreadStatistics(maxThreads, busy);
        EXPECT_EQ(busy, 2U);
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(pool.addJob(new RecordingJob(ledger, 2 + i), OpcUa_False, OpcUa_True), OpcUa_Good);
        OpcUa_UInt32 maxQueued = 0, queued = 0;
        pool.getPoolStatistics(maxThreads, busy, maxQueued, queued);
        EXPECT_EQ(maxQueued, 8U);
        EXPECT_EQ(queued, 8U);

        // A refused job stays with the caller, so this pointer can be offered three times. Only
        // the last, blocking call hands it over.
        RecordingJob* ninth = new RecordingJob(ledger, 10);
        EXPECT_EQ(pool.addJob(ninth, OpcUa_False, OpcUa_True), OpcUa_BadResourceUnavailable);
        EXPECT_EQ(hook.count(UaTrace::Errors, "ThreadPool::addJob() - cannot find available thread for processing"), 1);
        // Without queueing the busy workers refuse at once as well.
        EXPECT_EQ(pool.addJob(ninth, OpcUa_False, OpcUa_False), OpcUa_BadResourceUnavailable);

        // Blocking: the caller waits until the queue has room.
        std::atomic<OpcUa_StatusCode> blockedResult{OpcUa_BadInternalError};
        std::thread producer([&] { blockedResult = pool.addJob(ninth, OpcUa_True, OpcUa_True); });
        UaThread::msleep(30);
        // The initial value still being there means that addJob has not returned.
        EXPECT_EQ(blockedResult.load(), OpcUa_BadInternalError);
        // Lets the two workers finish and draw from the queue, which makes room for the waiting
        // producer. In total 2 gated, 8 queued and 1 blocked job make 11.
        gate.open();
        producer.join();
        EXPECT_EQ(blockedResult.load(), OpcUa_Good);
        waitFor([&] { return ledger.executed == 11; }, __LINE__);
        EXPECT_EQ(ledger.executed.load(), 11) << ::testing::PrintToString(ledger.order);
    }
    // Checked after the pool is gone. Each of the 11 jobs was deleted once, and the two refusals
    // did not delete the ninth.
    EXPECT_EQ(ledger.deleted.load(), 11);
    UaTrace::setErrorTraceHook(nullptr);
}

TEST(UaThreadPoolTest, QueuedJobsRunInOrder)
{
    Ledger ledger;
    Gate gate;
    {
        // A single worker makes the order predictable. Job 0 holds it at the gate while the other
        // four fill the queue to its limit.
        UaThreadPool pool(1, 1);
        ASSERT_EQ(pool.addJob(new RecordingJob(ledger, 0, &gate), OpcUa_False, OpcUa_True), OpcUa_Good);
        waitFor([&] { return ledger.started == 1; }, __LINE__);
        for (int i = 1; i <= 4; ++i)
            ASSERT_EQ(pool.addJob(new RecordingJob(ledger, i), OpcUa_False, OpcUa_True), OpcUa_Good);
        gate.open();
        waitFor([&] { return ledger.executed == 5; }, __LINE__);
    }
    EXPECT_EQ(ledger.order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Holds its worker until the pool refuses jobs, i.e. until shutdown has begun.
class UntilShutdownJob : public RecordingJob
{
public:
    UntilShutdownJob(Ledger& ledger, UaThreadPool*& pool, std::atomic<bool>& running)
        : RecordingJob(ledger, -1), m_pool(pool), m_running(running)
    {
    }
    void execute() override
    {
        m_running = true;
        Ledger probeLedger;
        // The probe lives on the stack and must never be accepted, since the pool would delete it.
        // That cannot happen here: the only worker is busy with this very job, and queueing is
        // turned off. Its own ledger keeps it out of the test's counts.
        RecordingJob probe(probeLedger, -2);
        while (m_pool->addJob(&probe, OpcUa_False, OpcUa_False) != OpcUa_BadInvalidState)
            UaThread::msleep(1);
        RecordingJob::execute();
    }

private:
    UaThreadPool*& m_pool;
    std::atomic<bool>& m_running;
};

TEST(UaThreadPoolTest, ShutdownDeletesQueuedJobsUnexecuted)
{
    Ledger ledger;
    UaThreadPool* pool = new UaThreadPool(1, 1);
    std::atomic<bool> running{false};
    ASSERT_EQ(pool->addJob(new UntilShutdownJob(ledger, pool, running), OpcUa_False, OpcUa_True), OpcUa_Good);
    // A job handed over but not yet started would be deleted unexecuted.
    waitFor([&] { return running.load(); }, __LINE__);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(pool->addJob(new RecordingJob(ledger, i), OpcUa_False, OpcUa_True), OpcUa_Good);
    // Starts the shutdown, which changes the answer the probe gets and so releases the worker. The
    // destructor has to let that job finish before it returns.
    delete pool;
    // The running job finished; the queued ones were deleted without running.
    EXPECT_EQ(ledger.executed.load(), 1);
    // One job that ran plus three that were only queued.
    EXPECT_EQ(ledger.deleted.load(), 4);
}

TEST(UaThreadPoolTest, ProducersUnderStressLoseNoJob)
{
    qvtest::TraceRecorder hook;
    UaTrace::setErrorTraceHook(&hook);
    const int producers = 4;
    const int jobsEach = 400;
    // One counter per job, 1600 in all. Job 5 of producer 2 uses index 2 * 400 + 5 = 805.
    std::vector<std::atomic<int>> runs(producers * jobsEach);
    std::atomic<int> accepted{0};
    std::atomic<int> deleted{0};

    class CountingJob : public UaThreadPoolJob
    {
    public:
        CountingJob(std::atomic<int>& runs, std::atomic<int>& deleted) : m_runs(runs), m_deleted(deleted) {}
        ~CountingJob() override { ++m_deleted; }
        void execute() override
        {
            ++m_runs;
            std::this_thread::yield();
        }

    private:
        std::atomic<int>& m_runs;
        std::atomic<int>& m_deleted;
    };

    {
        UaThreadPool pool(1, 3);
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&, p] {
                // Seeding with the producer's number repeats the same choice of options in each
                // run; only the interleaving of the threads varies.
                std::mt19937 random(p);
                for (int i = 0; i < jobsEach; ++i) {
                    const int index = p * jobsEach + i;
                    auto* job = new CountingJob(runs[index], deleted);
                    // About one call in eight blocks and about three in four may queue, so the
                    // options are mixed in all combinations.
                    const OpcUa_Boolean blocking = (random() % 8) == 0;
                    const OpcUa_Boolean queue = (random() % 4) != 0;
                    // Ownership passes to the pool only on success. Either way a job is deleted
                    // exactly once, which is why deleted must end at 1600 however many were
                    // refused.
                    if (pool.addJob(job, blocking, queue) == OpcUa_Good)
                        ++accepted;
                    else
                        delete job;
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        // Every accepted job runs before shutdown; none is left in the queue.
        int total = 0;
        // The wait must come before the pool is destroyed, because shutdown deletes queued jobs
        // without running them.
        waitFor([&] {
            total = 0;
            for (auto& r : runs)
                total += r.load();
            return total == accepted.load();
        }, __LINE__);
        OpcUa_UInt32 maxThreads = 0, busy = 0, maxQueued = 0, queued = 0;
        // A job raises its counter before execute() returns, so a worker can still be busy when
        // the totals already match.
        waitFor([&] {
            pool.getPoolStatistics(maxThreads, busy, maxQueued, queued);
            return busy == 0;
        }, __LINE__);
        EXPECT_EQ(queued, 0U);
    }
    for (auto& r : runs)
        EXPECT_LE(r.load(), 1);
    EXPECT_EQ(deleted.load(), producers * jobsEach);
    EXPECT_GT(accepted.load(), 0);
    UaTrace::setErrorTraceHook(nullptr);
}

} // namespace

TEST(UaThreadPoolTest, WorkerThatFailsToStartIsLeftOut)
{
    // The second start fails: the pool is built with one worker instead of
    // waiting for ever, and a job for a worker that cannot start stays the caller's.
    std::atomic<int> starts{0};
    // The seam is asked at each thread start, and true makes that start fail. It refers to the
    // local starts, so it has to be replaced before the test ends.
    UaThread::setStartFaultSeam([&] { return ++starts == 2; });
    // Built on another thread so that a constructor that hangs can be noticed by the time limit.
    auto built = std::async(std::launch::async, [] { return std::make_unique<UaThreadPool>(3, 3); });
    if (built.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the pool's constructor did not return";
        // Leaving the test normally would hang too, because the destructor of a future from
        // std::async waits for its task.
        std::_Exit(1);
    }
    std::unique_ptr<UaThreadPool> pool = built.get();
    UaThread::setStartFaultSeam(UaThread::StartFaultSeam());
    OpcUa_UInt32 maxThreads = 0, busy = 0;
    pool->getThreadStatistics(maxThreads, busy);
    // The failed start does not lower the configured maximum, so the pool may still try to add
    // workers later.
    EXPECT_EQ(maxThreads, 3U);
    Ledger ledger;
    Gate gate;
    ASSERT_EQ(pool->addJob(new RecordingJob(ledger, 1, &gate), OpcUa_False, OpcUa_False), OpcUa_Good);
    waitFor([&] { return ledger.started == 1; }, __LINE__);

    // Every start fails from here on. The only worker is held at the gate, so the next job would
    // need a new one; it is refused and the test has to delete it.
    UaThread::setStartFaultSeam([] { return true; });
    RecordingJob* refused = new RecordingJob(ledger, 2);
    EXPECT_EQ(pool->addJob(refused, OpcUa_False, OpcUa_False), OpcUa_BadResourceUnavailable);
    delete refused;
    UaThread::setStartFaultSeam(UaThread::StartFaultSeam());
    ASSERT_EQ(pool->addJob(new RecordingJob(ledger, 3), OpcUa_False, OpcUa_False), OpcUa_Good);
    // Job 3 finishes while job 1 is still at the gate, so a second worker must have been started
    // for it.
    waitFor([&] { return ledger.executed == 1; }, __LINE__);
    gate.open();
    waitFor([&] { return ledger.executed == 2; }, __LINE__);
    // The pool was declared before ledger and gate and would be destroyed after them. Resetting it
    // here ends the workers and jobs while both still exist.
    pool.reset();
}
