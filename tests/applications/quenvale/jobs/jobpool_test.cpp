#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "jobtesting.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qveljobpool.h"

namespace {
typedef std::vector<std::string> Events;

int threadsOfProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}
} // namespace

TEST(JobPool, NewestJobsReplaceWaitingOnesAndTheDestructorWaitsForTheRunningOne)
{
    JobRecord record;
    JobGate first;
    JobGate second;
    std::thread opener;
    {
        QvelJobPool pool(1, 1);
        pool.addJob(new RecordedJob("busy", record, &first));
        record.waitFor("run busy");
        for (const char* name : {"A", "B"})
            pool.addJob(new RecordedJob(name, record));
        pool.addJob(new RecordedJob("C", record, &second));
        first.open();
        record.waitFor("run C");
        pool.addJob(new RecordedJob("waiting", record));
        // C goes on once the destructor has had time to stop the pool; the
        // destructor returns only after C.
        opener = std::thread([&second] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            second.open();
        });
    }
    opener.join();
    EXPECT_EQ(record.all(), (Events{"run busy", "delete A", "delete B", "done busy", "delete busy", "run C",
                                    "done C", "delete C", "delete waiting"}));
}

// A project holds a pool per server: the thousands of a large project that never
// connect must not each keep a thread.
TEST(JobPool, AWorkerStartsWithTheFirstJob)
{
    const int before = threadsOfProcess();
    std::vector<std::unique_ptr<QvelJobPool>> pools;
    for (int i = 0; i < 40; ++i)
        pools.emplace_back(new QvelJobPool(2, 1));
    EXPECT_LT(threadsOfProcess() - before, 40);

    JobRecord record;
    pools.front()->addJob(new RecordedJob("first", record));
    record.waitFor("delete first");
    pools.clear();
    EXPECT_EQ(record.all(), (Events{"run first", "done first", "delete first"}));
}
