// Tasks with their signal handlers, suspension, register capture, cancellation on exit and
// lost cycles. Every test runs in a forked child: the handlers belong to the process.
#include "SysTask.h"
#include "SysTaskLinux.h"
#include "TaskTestSupport.h"

#include "rtstest/Process.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

using rtstest::TaskRuntime;

// A failed check makes the enclosing function return 1, which becomes the child's exit code. A
// gtest assertion would record its failure in the forked child's memory, where the parent never
// sees it. The macro fits only where returning an int is right, here directly in the forked lambda
// bodies.
#define REQUIRE(cond)                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "child: %s failed at line %d\n", #cond, __LINE__);                         \
            return 1;                                                                                        \
        }                                                                                                    \
    } while (0)

// Turns the child's end into a test result: death by signal fails, 77 skips, and otherwise the
// code must be 0. The assert and the skip return only from this helper, so callers keep it as
// their last statement.
void expectChildPassed(const rtstest::ChildResult &c)
{
    ASSERT_TRUE(c.exited) << "child signal " << c.signal;
    if (c.code == 77)
        GTEST_SKIP() << "no real-time priority here";
    EXPECT_EQ(c.code, 0);
}

// Read with a builtin, not std::atomic, so the spin loop below stays one function
// without calls at any optimisation level (the test looks for its IP there).
bool g_release = false;
// Set by the task bodies and polled by the tests. A test that starts a second task in the same
// child has to clear it first, or the poll succeeds on the first task's value.
std::atomic<bool> g_running{false};
std::atomic<bool> g_selfSuspended{false};

// Kept out of line so that it has an address range of its own, against which the captured
// instruction pointer is checked.
extern "C" __attribute__((noinline)) void spinUntilReleased(void)
{
    g_running = true;
    // The empty asm emits no instruction and only stops the compiler from moving memory accesses
    // across it. The loop therefore contains no call, and so no cancellation point either.
    while (!__atomic_load_n(&g_release, __ATOMIC_RELAXED))
        __asm__ __volatile__("" ::: "memory");
}

void spinningTask(SYS_TASK_PARAM *)
{
    spinUntilReleased();
}

// The two flags bracket the suspension: g_selfSuspended true with g_running false means the task
// has not come back from its own SysTaskSuspend call.
void selfSuspendingTask(SYS_TASK_PARAM *tp)
{
    g_selfSuspended = true;
    SysTaskSuspend(tp->hTask);
    g_running = true;
}

// Neither returns nor looks for an exit request, so the sleep is the one place where it can be
// stopped.
void sleepingTaskIgnoringExit(SYS_TASK_PARAM *tp)
{
    g_running = true;
    for (;;)
        SysTaskWaitSleep(tp->hTask, 5);
}

// Auto release is requested before the task ends itself, because no other thread will exit it and
// remove its record.
void autoReleasingTask(SYS_TASK_PARAM *tp)
{
    SysTaskAutoReleaseOnExit(tp->hTask);
    g_running = true;
    SysTaskEnd(tp->hTask, 0);
}

// The first task is suspended from outside and yields its registers; the second suspends itself
// and must answer ERR_NO_CONTEXT. The first also passes through the states "not yet resumed" and
// "running", each with its own error.
TEST(TaskThreads, ContextIsCapturedOnlyForATaskSuspendedByAnotherThread)
{
    expectChildPassed(rtstest::runForked([] {
        TaskRuntime rt(true);
        REQUIRE(rt.result == ERR_OK);
        RegContext c{};
        RTS_HANDLE h = SysTaskCreate("spin", spinningTask, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskGetContext(h, &c) == ERR_NO_CONTEXT);  // waiting for its first resume
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_running.load(); }));
        REQUIRE(SysTaskGetContext(h, &c) == ERR_FAILED);  // running
        REQUIRE(SysTaskSuspend(h) == ERR_OK);
        // Suspending twice is accepted and not counted: the single resume further down is enough
        // to let the task run to its end.
        REQUIRE(SysTaskSuspend(h) == ERR_OK);  // already suspended
        auto *t = static_cast<SYS_TASK_INFO *>(h);
        // A successful suspend is not taken as proof that the thread has stopped. The context is
        // read only after bit 0x20 shows in the task's state.
        REQUIRE(rtstest::eventually([t] { return (__atomic_load_n(&t->iState, __ATOMIC_ACQUIRE) & 0x20) != 0; }));
        REQUIRE(SysTaskGetContext(h, &c) == ERR_OK);
        RTS_UINTPTR fn = reinterpret_cast<RTS_UINTPTR>(&spinUntilReleased);
        // The size of the function is not known here, so 4096 bytes from its start serve as a
        // generous upper bound.
        REQUIRE(c.IP >= fn && c.IP < fn + 4096);
        REQUIRE(c.SP != 0);
        REQUIRE(SysTaskJoin(h, 10) == ERR_FAILED);  // a suspended task cannot be joined
        // Released while the task is still suspended, so the loop ends soon after the resume and
        // the join needs far less than its 2000 ms.
        __atomic_store_n(&g_release, true, __ATOMIC_RELAXED);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(SysTaskJoin(h, 2000) == ERR_OK);
        REQUIRE(SysTaskExit(h, 100) == ERR_OK);

        // Still true from the first task; left so, the check that the second task is held in its
        // suspension would fail.
        g_running = false;
        h = SysTaskCreate("self", selfSuspendingTask, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        t = static_cast<SYS_TASK_INFO *>(h);
        // The flag alone is too early, as the task sets it before it calls suspend. The state bit
        // has to show as well.
        REQUIRE(rtstest::eventually(
            [t] { return g_selfSuspended.load() && (__atomic_load_n(&t->iState, __ATOMIC_ACQUIRE) & 0x4) != 0; }));
        REQUIRE(SysTaskGetContext(h, &c) == ERR_NO_CONTEXT);
        REQUIRE(!g_running.load());
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_running.load(); }));
        REQUIRE(SysTaskExit(h, 2000) == ERR_OK);
        return 0;
    }));
}

// Three tasks that do not end on request, each given 50 ms. The exit answers ERR_TIMEOUT each
// time; what differs is whether the record is already gone on return.
TEST(TaskThreads, ExitOfATaskIgnoringTheRequestAnswers5AndTheRecordGoesWhenTheThreadEnds)
{
    expectChildPassed(rtstest::runForked([] {
        TaskRuntime rt(true);
        // Sleeping: cancelled at its sleep, joined, released at once.
        RTS_HANDLE h = SysTaskCreate("sleeper", sleepingTaskIgnoringExit, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_running.load(); }));
        REQUIRE(SysTaskExit(h, 50) == ERR_TIMEOUT);
        REQUIRE(!rtstest::isListed(h));

        // Spinning without a cancellation point: the record stays until the thread ends.
        __atomic_store_n(&g_release, false, __ATOMIC_RELAXED);
        // Cleared so that the poll below waits for the spinner and not for the value the sleeper
        // left behind.
        g_running = false;
        h = SysTaskCreate("spinner", spinningTask, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_running.load(); }));
        REQUIRE(SysTaskExit(h, 50) == ERR_TIMEOUT);
        REQUIRE(rtstest::isListed(h));
        __atomic_store_n(&g_release, true, __ATOMIC_RELAXED);
        // Once released, the loop ends, the thread finishes, and the record disappears without a
        // further call to SysTaskExit.
        REQUIRE(rtstest::eventually([h] { return !rtstest::isListed(h); }));

        // Never resumed: cancelled in its start wait.
        h = SysTaskCreate("waiting", spinningTask, nullptr, 200, 0, 0, nullptr, nullptr);
        // g_release is still true here, but the task function is not reached: without a resume the
        // thread stays in its start wait.
        REQUIRE(SysTaskExit(h, 50) == ERR_TIMEOUT);
        REQUIRE(!rtstest::isListed(h));
        return 0;
    }));
}

// The thread the exit leaves to release its records ends at the first moment it may: the exit
// touches them no more (a read of the freed record after the hand-over was caught here).
void endTheOrphanNow(RTS_HANDLE h)
{
    // Runs inside SysTaskExit through the orphan seam and holds it there until the record has left
    // the list. Polling is possible after the release because isListed compares handle values and
    // does not read through them.
    __atomic_store_n(&g_release, true, __ATOMIC_RELAXED);
    // The limit keeps a record that never goes from hanging the child; the isListed check after
    // the exit then reports it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rtstest::isListed(h) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(TaskThreads, ExitLeavesTheRecordsAloneOnceTheThreadMayFreeThem)
{
    expectChildPassed(rtstest::runForked([] {
        TaskRuntime rt(true);
        __atomic_store_n(&g_release, false, __ATOMIC_RELAXED);
        g_running = false;
        RTS_HANDLE h = SysTaskCreate("spinner", spinningTask, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_running.load(); }));
        // With the seam set, the thread is finished before SysTaskExit goes on. The exit must
        // still answer ERR_TIMEOUT, and the handle must be unlisted at once, without polling.
        SysTaskOsSetOrphanSeam(endTheOrphanNow);
        const RTS_RESULT result = SysTaskExit(h, 50);
        SysTaskOsSetOrphanSeam(nullptr);
        REQUIRE(result == ERR_TIMEOUT);
        REQUIRE(!rtstest::isListed(h));
        return 0;
    }));
}

// Nobody exits this task from outside. The delete event must come exactly once, and a later exit
// with the old handle must answer ERR_NO_OBJECT.
TEST(TaskThreads, AutoReleasingTaskDeletesItsOwnRecord)
{
    expectChildPassed(rtstest::runForked([] {
        TaskRuntime rt(true);
        g_running = false;
        RTS_HANDLE h = SysTaskCreate("auto", autoReleasingTask, nullptr, 200, 0, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([h] { return !rtstest::isListed(h); }));
        REQUIRE(rt.events.count(EVT_TaskDelete, CMPID_SysTask) == 1);
        REQUIRE(SysTaskExit(h, 10) == ERR_NO_OBJECT);
        return 0;
    }));
}

// ---- lost cycles: a 10 ms task that works 35 ms in its first cycle ----

struct CycleResult
{
    std::atomic<RTS_UI32> lost{0};
    std::atomic<long long> wokeAfterUs{0};
    std::atomic<bool> done{false};
};
// Written by the cyclic task and read by the test. The task stores done last, so once it is seen
// the other two values are final.
CycleResult g_cycle;

long long monoUs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000LL + ts.tv_nsec / 1000;
}

void overrunningTask(SYS_TASK_PARAM *tp)
{
    long long start = monoUs();
    // Works by spinning instead of sleeping, so the cycle boundaries at 10, 20 and 30 ms pass
    // while the task is busy.
    while (monoUs() - start < 35000)
        ;
    SysTaskWaitInterval(tp->hTask);
    // Taken right after the wait returns, before anything else can add to the measured time.
    g_cycle.wokeAfterUs = monoUs() - start;
    g_cycle.lost = SysTaskOsLostCycles(tp->hTask);
    g_cycle.done = true;
}

struct LostCase
{
    const char *name;
    int skip;
    RTS_UI32 lost;
    long long minWokeUs;
    long long maxWokeUs;
};
const LostCase kLost[] = {
    {"catch_up_runs_at_once", 0, 2, 35000, 39000},
    {"skip_sleeps_to_next_boundary", 1, 3, 39500, 60000},
};

class LostCycles : public ::testing::TestWithParam<LostCase>
{
};

TEST_P(LostCycles, CountAndWakeUpOnTheGrid)
{
    const LostCase c = GetParam();
    expectChildPassed(rtstest::runForked([c] {
        rtstest::FakeSettings *settings = nullptr;
        TaskRuntime rt(true);
        settings = &rt.settings;
        settings->set("SysTask", "Linux.SkipLostCycles", c.skip);
        // The runtime has already started when the setting is written, so the hook is called again
        // to let the component pick it up.
        rt.driver.callHook(CH_INIT2);
        RTS_HANDLE h = SysTaskCreate("cyclic", overrunningTask, nullptr, 32, 10000, 0, nullptr, nullptr);
        REQUIRE(SysTaskResume(h) == ERR_OK);
        REQUIRE(rtstest::eventually([] { return g_cycle.done.load(); }));
        RTS_UI32 os = 0;
        // Asked before the exit, while the handle is still valid. Zero leads to code 77 and thus
        // to a skip, since the timing limits mean little without real-time priority; otherwise
        // task priority 32 must have become 56.
        SysTaskGetOSPriority(h, &os);
        REQUIRE(SysTaskExit(h, 1000) == ERR_OK);
        if (os == 0)
            return 77; /* the FIFO class was refused */
        REQUIRE(os == 56);
        REQUIRE(g_cycle.lost.load() == c.lost);
        REQUIRE(g_cycle.wokeAfterUs.load() >= c.minWokeUs);
        REQUIRE(g_cycle.wokeAfterUs.load() < c.maxWokeUs);
        return 0;
    }));
}
INSTANTIATE_TEST_SUITE_P(Fifo, LostCycles, ::testing::ValuesIn(kLost),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The child redirects its own stdout to a file, which leaves the parent's output alone. Codes 2
// and 3 tell a failed redirection from a clock period that is not positive.
TEST(TaskDiagnostics, SystemInfoNamesMachineResolutionAndKernel)
{
    rtstest::TempDir dir;
    std::string out = dir.file("info");
    rtstest::ChildResult child = rtstest::runForked([&] {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr)
            return 2;
        getSystemInfo();
        return determine_clock_period() > 0 ? 0 : 3;
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.code, 0);
    std::FILE *f = std::fopen(out.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
    std::fclose(f);
    std::string text(buf, n);
    // Searching backwards from position 0 can match only at the very start, so this is a "begins
    // with" test.
    EXPECT_EQ(text.rfind("machine: ", 0), 0u) << text;
    EXPECT_NE(text.find("timer resolution: "), std::string::npos);
    // Also proves the order: the kernel text must start on the line directly after the resolution.
    EXPECT_NE(text.find("nsec\nLinux version"), std::string::npos) << text;
}

} // namespace
