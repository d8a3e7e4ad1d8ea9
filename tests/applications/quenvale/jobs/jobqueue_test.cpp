// The job queue and the log's pending list between threads; Qt-free, so the
// ThreadSanitizer tree runs it.
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

#include "jobtesting.h"
#include "qvelpendinglist.h"

namespace {
typedef std::vector<std::string> Events;

// One worker thread over a queue, joined before the queue goes.
struct Worker
{
    // The thread starts inside the constructor and uses the queue by reference. The tests call
    // stop() and then join() before the scope ends, because destroying a std::thread that is still
    // joinable terminates the program.
    explicit Worker(QvelJobQueue& queue) : thread([&queue] { queue.runWorker(); }) {}
    std::thread thread;
};
} // namespace

TEST(JobQueue, AFullQueueDropsAndDeletesTheOldestWaitingJobs)
{
    struct Case
    {
        int maxJobs;
        Events expected;   // after the busy job
    };
    const Case cases[] = {
        {1, {"delete A", "delete B", "run C", "done C", "delete C"}},
        {2, {"delete A", "run B", "done B", "delete B", "run C", "done C", "delete C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxJobs);
        JobRecord record;
        JobGate gate;
        QvelJobQueue queue(c.maxJobs);
        Worker worker(queue);
        queue.addJob(new RecordedJob("busy", record, &gate));
        // The busy job has to leave the queue first; otherwise it would take one of the maxJobs
        // places and could be dropped itself.
        record.waitFor("run busy");
        for (const char* name : {"A", "B", "C"})
            queue.addJob(new RecordedJob(name, record));
        gate.open();
        // Stopping before C is through would leave waiting jobs that never run.
        record.waitFor("delete C");
        queue.stop();
        worker.thread.join();
        Events events = record.all();
        Events expected = {"run busy"};
        // The drops happen on the adding thread while the worker is still busy.
        const size_t drops = static_cast<size_t>(3 - c.maxJobs);
        // Three jobs compete for maxJobs places, so 3 - maxJobs deletions precede "done busy": A
        // and B for a maximum of 1, only A for 2. The rest of c.expected follows once the gate is
        // open.
        expected.insert(expected.end(), c.expected.begin(), c.expected.begin() + drops);
        expected.insert(expected.end(), {"done busy", "delete busy"});
        expected.insert(expected.end(), c.expected.begin() + drops, c.expected.end());
        EXPECT_EQ(events, expected);
    }
}

TEST(JobQueue, StoppingLetsTheRunningJobFinishAndDeletesTheWaitingOnes)
{
    JobRecord record;
    JobGate gate;
    {
        QvelJobQueue queue(5);
        Worker worker(queue);
        queue.addJob(new RecordedJob("busy", record, &gate));
        record.waitFor("run busy");
        queue.addJob(new RecordedJob("waiting", record));
        // Stopped while the gate still holds the busy job, so the worker finds the queue stopped
        // when it comes back for the next one.
        queue.stop();
        gate.open();
        worker.thread.join();
        // The waiting job outlives the worker and goes with the queue at the end of this block;
        // the record is declared outside so that it can still note that deletion.
        EXPECT_EQ(record.all(), (Events{"run busy", "done busy", "delete busy"}));
    }
    EXPECT_EQ(record.all(), (Events{"run busy", "done busy", "delete busy", "delete waiting"}));
}

TEST(JobQueue, OnlyAutoDeletingJobsDeleteThemselves)
{
    JobRecord record;
    // Lives on the stack, so the queue must not delete it. It is declared after record because its
    // destructor still writes there.
    RecordedJob kept("kept", record, nullptr, false);
    {
        QvelJobQueue queue(5);
        Worker worker(queue);
        queue.addJob(&kept);
        queue.addJob(new RecordedJob("own", record));
        // One worker takes the jobs in order, so this deletion also means that "kept" has
        // finished.
        record.waitFor("delete own");
        queue.stop();
        worker.thread.join();
    }
    EXPECT_EQ(record.all(), (Events{"run kept", "done kept", "run own", "done own", "delete own"}));
    EXPECT_FALSE(kept.isRunning());
    EXPECT_EQ(kept.currentStatus(), -1);
    EXPECT_EQ(kept.execute(), 0);   // an idle job runs again when asked
}

TEST(JobQueue, AJobRunsOnceAtATime)
{
    JobRecord record;
    JobGate gate;
    RecordedJob job("j", record, &gate, false);
    std::thread first([&] { EXPECT_EQ(job.execute(), 0); });
    // Without this wait the call below could be the one that runs, and it would block on a gate
    // that only this thread opens.
    record.waitFor("run j");
    EXPECT_TRUE(job.isRunning());
    EXPECT_EQ(job.execute(), -1);
    gate.open();
    first.join();
    EXPECT_EQ(record.all(), (Events{"run j", "done j"}));
}

TEST(JobQueue, ManyProducersAndWorkersLoseNoJob)
{
    JobRecord record;
    std::vector<std::thread> producers;
    {
        QvelJobQueue queue(1000000);
        std::vector<std::unique_ptr<Worker>> workers;
        for (int i = 0; i < 3; ++i)
            workers.emplace_back(new Worker(queue));
        for (int p = 0; p < 3; ++p) {
            // p is copied because the loop changes it while the threads run.
            producers.emplace_back([&, p] {
                for (int i = 0; i < 200; ++i)
                    queue.addJob(new RecordedJob(std::to_string(p) + "." + std::to_string(i), record));
            });
        }
        for (std::thread& t : producers)
            t.join();
        // Nothing is dropped below the maximum: every job is run and then deleted.
        for (int p = 0; p < 3; ++p) {
            for (int i = 0; i < 200; ++i)
                record.waitFor("delete " + std::to_string(p) + "." + std::to_string(i));
        }
        queue.stop();
        for (auto& w : workers)
            w->thread.join();
    }
    const Events events = record.all();
    // Three workers interleave their events, so only the number of "run " prefixes is fixed: 3
    // producers times 200 jobs.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("run ", 0) == 0; }),
              600);
}

TEST(PendingList, EveryItemArrivesOnceInEachProducersOrder)
{
    QvelPendingList<std::pair<int, int>> list;
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&list, p] {
            for (int i = 0; i < 5000; ++i)
                list.append({p, i});
        });
    }
    std::vector<int> next(4, 0);
    int received = 0;
    bool inOrder = true;
    const auto drain = [&] {
        for (const auto& item : list.takeAll()) {
            // A skipped, repeated or swapped item differs from the number expected next of its
            // producer, and inOrder then stays false.
            inOrder = inOrder && item.second == next[item.first];
            next[item.first] = item.second + 1;
            ++received;
        }
    };
    while (received < 20000 && inOrder)
        drain();
    for (std::thread& t : producers)
        t.join();
    // Fetches what arrived after the loop ended, so a surplus item would push the count above
    // 20000.
    drain();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, 20000);
    list.append({0, 0});
    list.clear();
    EXPECT_TRUE(list.takeAll().empty());
}
