// Start-up options 4, 8 and 16: hook sequences on the hooks task, the communication cycle on its
// own task, and exceptions inside them caught and logged. Tasks install signal handlers, so every
// test runs in a forked child.
#include "rtstest/CmRuntime.h"
#include "rtstest/Process.h"

#include "SysEvent.h"
#include "SysExcept.h"
#include "SysTask.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace rtstest;

namespace {

// Check for code inside a forked child, where a gtest failure would be recorded only in the
// child's copy of the test state. It prints the condition and its line, then returns 1 from the
// enclosing lambda; the parent sees a code other than 0 and stderr tells which check it was. The
// do/while (0) makes it one statement, so it can stand in an unbraced if.
#define REQUIRE(cond)                                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            std::fprintf(stderr, "child: %s failed at line %d\n", #cond, __LINE__);                         \
            return 1;                                                                                        \
        }                                                                                                    \
    } while (0)

const char *const kProbeNames[kProbeCount] = {"Probe0", "Probe1", "Probe2", "Probe3"};

// Adds the task, event and exception components that the plain core list lacks, then the probes.
// The last test starts without these three rows and finds the task options off. probes must not
// exceed kProbeCount.
std::vector<StaticComponent> taskList(int probes)
{
    std::vector<StaticComponent> rows = coreComponents();
    rows.push_back({"SysTask", SysTask__Entry, 0});
    rows.push_back({"SysEvent", SysEvent__Entry, 0});
    rows.push_back({"SysExcept", SysExcept__Entry, 0});
    for (int i = 0; i < probes; ++i)
        rows.push_back({kProbeNames[i], probeEntry(i), 0});
    return rows;
}

// Linux limits a thread name to 15 characters and the ending 0, which is why 16 bytes do.
// "CMCommCycleTask" uses all 15. If the call fails, the result is an empty string.
std::string threadName()
{
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// Raises the exception through the runtime's own call, so the probes need no real bad memory
// access.
void raiseAccessViolation()
{
    ExceptionCode e{RTSEXCPT_ACCESS_VIOLATION, 0};
    SysExceptGenerateException(RTS_INVALID_HANDLE, e, RegContext{});
}

// Polls f every 2 ms until it holds. f is tried before the clock is looked at, so a condition
// already true returns at once. A timeout gives false, which REQUIRE turns into a failed child
// instead of a hanging one.
bool eventually(const std::function<bool()> &f)
{
    auto t0 = std::chrono::steady_clock::now();
    while (!f())
    {
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(30))  // a bound for loaded machines, not a pace
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The forked child works on its own copy of the fixture. Its log and probe records never reach the
// parent, so they have to be checked before the lambda returns.
class CMTasks : public CmRuntimeFixture
{
};

// Probe0 raises in CH_INIT3 and Probe1 counts that same hook, so the count shows whether the walk
// went on. The thread names taken in CH_INIT2 and CH_EXIT2 show where each sequence ran.
TEST_F(CMTasks, OptionFourRunsTheInitSequenceOnTheHooksTaskAndAnExceptionSkipsOnlyItsComponent)
{
    ChildResult child = runForked([this] {
        // Static because the hooks are lambdas without captures.
        static std::string initThread, exitThread;
        static std::atomic<int> probe1Init3{0};
        probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            if (hook == CH_INIT2)
                initThread = threadName();
            if (hook == CH_EXIT2)
                exitThread = threadName();
            // CH_INIT2 comes earlier in the sequence, so the thread name is already noted when
            // this hook fails.
            if (hook == CH_INIT3)
                raiseAccessViolation();
            return ERR_OK;
        };
        probe(1).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            if (hook == CH_INIT3)
                ++probe1Init3;
            return ERR_OK;
        };
        startCm(taskList(2), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_HOOKS_TASK | CM_EXIT_HOOKS_TASK);
        REQUIRE(initThread == "CMHooksTask");
        REQUIRE(probe1Init3.load() == 1);  // the walk went on after the failing component
        REQUIRE(log.count("*HANDLED EXCPT* <excpt>AccessViolation</excpt> in CH_INIT3") == 1);
        bool loggedAgainstProbe = false;
        // Finds the exception line again to check the fields beside its text: the entry must be
        // filed under Probe0's component id with the exception code as its error.
        for (const LogLine &l : log.lines())
            if (l.text.find("*HANDLED EXCPT*") != std::string::npos)
                loggedAgainstProbe = l.cmpId == kProbeIdBase && l.classId == LOG_EXCEPTION && l.infoId == 3 &&
                                     l.errorId == RTSEXCPT_ACCESS_VIOLATION;
        REQUIRE(loggedAgainstProbe);
        REQUIRE(log.contains("Error: Component <cmp>Probe0</cmp> init (4) failed"));
        // One failing component does not keep the manager from finishing its start.
        REQUIRE(log.contains("RUVOZAV Control ready"));
        // exitThread is filled during CH_EXIT2, so it can be checked only after the stop.
        stopCm();
        REQUIRE(exitThread == "CMHooksTask");
        return 0;
    });
    ASSERT_TRUE(child.exited) << "child signal " << child.signal;
    EXPECT_EQ(child.code, 0);
}

TEST_F(CMTasks, OptionEightRunsTheCycleOnItsTaskAndStopsLoggingAfterTwoExceptions)
{
    ChildResult child = runForked([this] {
        static std::atomic<int> cycles{0}, faults{0};
        static std::string cycleThread;
        probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            // fetch_add returns the old value, so only the very first cycle writes the string. It
            // is read after stopCm.
            if (hook == CH_COMM_CYCLE && cycles.fetch_add(1) == 0)
                cycleThread = threadName();
            return ERR_OK;
        };
        probe(1).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            if (hook == CH_COMM_CYCLE)
            {
                // Counted before the raise, so the count does not depend on control coming back
                // here.
                ++faults;
                raiseAccessViolation();
            }
            return ERR_OK;
        };
        startCm(taskList(2), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_COMMCYCLE_TASK);
        // Waits well past the logging limit. When the fifth fault is counted, the four before it
        // have been handled, so the stop message is due by then.
        REQUIRE(eventually([] { return faults.load() >= 5; }));
        stopCm();
        REQUIRE(cycleThread == "CMCommCycleTask");
        // Five or more faults leave two exception lines and a single notice that logging stops.
        REQUIRE(log.count("*HANDLED EXCPT* <excpt>AccessViolation</excpt> in CH_COMM_CYCLE") == 2);
        REQUIRE(log.count("More than 2 exceptions in CH_COMM_CYCLE: Stop logging") == 1);
        return 0;
    });
    ASSERT_TRUE(child.exited) << "child signal " << child.signal;
    EXPECT_EQ(child.code, 0);
}

// The logging limit counts exceptions in a row from one component. Faults 1 to 3 come from Probe0
// and give two lines and a stop notice; from fault 4 on Probe1 fails and gets two lines and a
// notice of its own.
TEST_F(CMTasks, AnExceptionFromAnotherComponentRestartsTheCount)
{
    ChildResult child = runForked([this] {
        static std::atomic<int> faults{0};
        // Probe0 faults in cycles 1-3, then Probe1 in every later one.
        probe(0).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            if (hook == CH_COMM_CYCLE && faults.load() < 3)
            {
                ++faults;
                raiseAccessViolation();
            }
            return ERR_OK;
        };
        // Probe1 has no condition on the count. The expected numbers fit only if Probe0's fault
        // ends the round for that cycle; were Probe1 reached as well, the two would alternate and
        // restart the count each time.
        probe(1).onHook = [](RTS_UI32 hook, RTS_UINTPTR, RTS_UINTPTR) -> RTS_RESULT {
            if (hook == CH_COMM_CYCLE)
            {
                ++faults;
                raiseAccessViolation();
            }
            return ERR_OK;
        };
        startCm(taskList(2), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_COMMCYCLE_TASK);
        // Three faults from Probe0 and four from Probe1. At the seventh, Probe1's first three are
        // through, enough for its stop notice.
        REQUIRE(eventually([] { return faults.load() >= 7; }));
        stopCm();
        // Two lines for each of the two probes.
        REQUIRE(log.count("*HANDLED EXCPT*") == 4);
        REQUIRE(log.count("Stop logging") == 2);
        return 0;
    });
    ASSERT_TRUE(child.exited) << "child signal " << child.signal;
    EXPECT_EQ(child.code, 0);
}

// Asks for both tasks with the core list alone, which has no SysTask row. The start succeeds all
// the same, and the option then reads as not set.
TEST_F(CMTasks, WithoutTheTaskComponentTheOptionsCountAsNotGiven)
{
    ASSERT_EQ(startCm(coreComponents(), CM_INIT_SETTINGS_OPTIONAL | CM_INIT_HOOKS_TASK | CM_INIT_COMMCYCLE_TASK),
              ERR_OK);
    EXPECT_EQ(CMIsOptionSet(CM_INIT_HOOKS_TASK), static_cast<RTS_RESULT>(ERR_FAILED));
}

} // namespace
