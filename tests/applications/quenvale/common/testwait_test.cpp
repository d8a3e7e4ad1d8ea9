// The tests' wait for an event: it sleeps between events instead of taking a core
// from the threads it waits for, its bound is not used up while the process works,
// and a wait for what never comes still ends.
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <qvtest/waitfor.h>

#include <time.h>

#include <atomic>
#include <thread>

namespace {

long long threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Keeps this thread's core busy until it used cpuMs of it or stop is set; then done.
void work(int cpuMs, const std::atomic<bool>& stop, std::atomic<bool>& done)
{
    const long long until = threadCpuMicroseconds() + 1000LL * cpuMs;
    volatile unsigned sum = 0;
    while (!stop.load() && (cpuMs < 0 || threadCpuMicroseconds() < until))
        for (unsigned i = 0; i < 10000; ++i)
            sum = sum + i;
    done.store(true);
}

TEST(TestWait, EndsOnTheEventAndSleepsMeanwhile)
{
    bool posted = false;
    QTimer::singleShot(0, [&posted] { posted = true; });
    EXPECT_TRUE(qvtest::waitFor([&posted] { return posted; }));

    // A wait for what never comes ends, without spinning the waiting thread.
    const long long before = threadCpuMicroseconds();
    EXPECT_FALSE(qvtest::waitFor([] { return false; }, 300));
    EXPECT_LT(threadCpuMicroseconds() - before, 100 * 1000);
}

// A worker's CPU time (negative: until told to stop) against a wait's bound.
TEST(TestWait, BoundCountsTheProcessIdleNotTheClock)
{
    struct Case
    {
        const char* what;
        int workCpuMs;
        int boundMs;
        bool held;
    };
    const Case cases[] = {
        {"work twice as long as the bound", 400, 200, true},
        {"work that never ends", -1, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        std::thread worker(work, c.workCpuMs, std::cref(stop), std::ref(done));
        EXPECT_EQ(qvtest::waitFor([&done] { return done.load(); }, c.boundMs), c.held);
        stop.store(true);
        worker.join();
    }
}

} // namespace
