// The task list without signal handlers: records and names, priority classes, thread-local
// storage, the cycle bracket's event, creation and joins, and the exit time-out.
#include "SysTask.h"
#include "SysTaskLinux.h"
#include "TaskTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {

using rtstest::TaskRuntime;

constexpr RTS_RESULT kOk = ERR_OK;

// Each test gets a new fixture object and so a newly started runtime. Tests rely on this when they
// expect an empty task list or the first storage key to be 1.
class TaskList : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(rt.result, kOk); }
    TaskRuntime rt{false};
};

TEST_F(TaskList, NamesOf19CharactersStayShortAnd20GetALongCopy)
{
    // The short name holds 19 characters and a terminator. The letters a to s just fit; adding t
    // makes 20, so the short name is cut after s and the full name is kept in pszLongName, which
    // SysTaskGetName prefers.
    SYS_TASK_INFO *a = TaskCreate2("abcdefghijklmnopqrs");
    SYS_TASK_INFO *b = TaskCreate2("abcdefghijklmnopqrst");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->pszLongName, nullptr);
    EXPECT_STREQ(a->szName, "abcdefghijklmnopqrs");
    ASSERT_NE(b->pszLongName, nullptr);
    EXPECT_STREQ(b->szName, "abcdefghijklmnopqrs");
    EXPECT_STREQ(SysTaskGetName(b, nullptr), "abcdefghijklmnopqrst");
    // A record made this way has no thread behind it.
    EXPECT_EQ(a->uiOSHandle, RTS_INVALID_HANDLE);
    EXPECT_EQ(TaskGetNumOfTasks(), 2);

    RTS_RESULT r = 99;
    EXPECT_EQ(SysTaskGetFirst(&r), static_cast<RTS_HANDLE>(b)) << "newest first";
    EXPECT_EQ(SysTaskGetNext(b, &r), static_cast<RTS_HANDLE>(a));
    // The end of the list answers ERR_NO_OBJECT, unlike SysTaskGetFirst on an empty list below,
    // which answers ERR_FAILED.
    EXPECT_EQ(SysTaskGetNext(a, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    EXPECT_EQ(TaskDelete(a), kOk);
    EXPECT_EQ(TaskDelete(b), kOk);
    EXPECT_EQ(TaskGetNumOfTasks(), 0);
    EXPECT_EQ(rt.events.count(EVT_TaskDelete, CMPID_SysTask), 2u);
    EXPECT_EQ(SysTaskGetFirst(&r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_FAILED));
}

// Lookups walk the list without the lock: one that stands on a record as it is deleted goes
// on along the list, not into the free records, and finds a record that stays.
TEST_F(TaskList, ALookupBesideADeleteFindsTheRecordsThatStay)
{
    SYS_TASK_INFO *kept = TaskCreate2("kept");
    ASSERT_NE(kept, nullptr);
    // A made-up thread handle gives the lookup something to match, as this record has no thread.
    // It is stored atomically because lookups read the field without the lock.
    const RTS_HANDLE os = reinterpret_cast<RTS_HANDLE>(static_cast<uintptr_t>(0x5A5A));
    __atomic_store_n(&kept->uiOSHandle, os, __ATOMIC_RELEASE);
    std::atomic<bool> done{false};
    std::atomic<long> lookups{0}, missed{0};
    std::thread looking([&] {
        while (!done)
        {
            if (SysTaskGetByOSHandle(os) != kept)
                missed++;
            lookups++;
        }
    });
    // Records come and go in front of the kept one, the newest first in the list.
    const auto t0 = std::chrono::steady_clock::now();
    while (rtstest::msSince(t0) < 1000)
    {
        // Both records go in front of the kept one, so a lookup has to pass them while they are
        // being deleted. The newest goes first, so each delete here takes the head of the list.
        SYS_TASK_INFO *a = TaskCreate2("a");
        SYS_TASK_INFO *b = TaskCreate2("b");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(TaskDelete(b), kOk);
        EXPECT_EQ(TaskDelete(a), kOk);
    }
    done = true;
    // The kept record may be deleted only after the looking thread has ended, and the counters are
    // final only then.
    looking.join();
    // Without at least one lookup, the zero misses below would prove nothing.
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(missed.load(), 0) << "of " << lookups.load();
    EXPECT_EQ(TaskDelete(kept), kOk);
}

TEST_F(TaskList, PoolGrowsPastItsStaticRecords)
{
    // All 25 records are held at the same time; deleting them in between would let a few records
    // be reused and the pool would not have to grow.
    std::vector<SYS_TASK_INFO *> made;
    for (int i = 0; i < 25; ++i)
    {
        made.push_back(TaskCreate2("t"));
        ASSERT_NE(made.back(), nullptr);
    }
    EXPECT_EQ(TaskGetNumOfTasks(), 25);
    for (SYS_TASK_INFO *t : made)
        EXPECT_EQ(TaskDelete(t), kOk);
}

struct PriorityCase
{
    const char *name;
    RTS_UI32 priority;
    RTS_UI32 expected;
    RTS_RESULT result;
};

// With base 10 and end 12, priority 128 is the first of its class and gives 10, and 130 gives 10 +
// 2 = 12. 140 would give 22 and is capped at 12. 64 lies in a class without settings and stays as
// it is; 256 is outside the classes, so it comes back unchanged with ERR_FAILED.
const PriorityCase kNormalConfigured[] = {
    {"class_start", 128, 10, ERR_OK},
    {"at_end", 130, 12, ERR_OK},
    {"capped_at_end", 140, 12, ERR_OK},
    {"other_class_identity", 64, 64, ERR_OK},
    {"no_class", 256, 256, ERR_FAILED},
};

class Priority : public TaskList, public ::testing::WithParamInterface<PriorityCase>
{
};

TEST_P(Priority, MapsThroughItsClassSettings)
{
    // The runtime is already running when these are set, so the mapping has to look at the
    // settings when it is called.
    rt.settings.set("SysTask", "OSPriority.Normal.Base", 10);
    rt.settings.set("SysTask", "OSPriority.Normal.End", 12);
    RTS_RESULT r = 99;
    EXPECT_EQ(SysTaskGetConfiguredPriority(GetParam().priority, &r), GetParam().expected);
    EXPECT_EQ(r, GetParam().result);
}
INSTANTIATE_TEST_SUITE_P(Classes, Priority, ::testing::ValuesIn(kNormalConfigured),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TaskList, WithoutSettingsEveryPriorityMapsToItself)
{
    for (RTS_UI32 p = 0; p < 256; ++p)
    {
        RTS_RESULT r = 99;
        ASSERT_EQ(SysTaskGetConfiguredPriority(p, &r), p);
        ASSERT_EQ(r, kOk);
    }
}

TEST_F(TaskList, PriorityListenerDecidesOnlyWhenItMapsToAnotherValue)
{
    rt.settings.set("SysTask", "OSPriority.Normal.Base", 10);
    // Captured by reference, so the assignment further down changes the answer of the listener
    // already registered.
    RTS_UI32 mapTo = 0;
    rt.events.listen(EVT_TaskGetPriority, CMPID_SysTask, [&](const rtstest::PostedEvent &e) {
        auto *p = static_cast<EVTPARAM_SysTask_GetPriority *>(e.parameter);
        EXPECT_EQ(e.paramId, 2);
        // The event arrives marked as not supported, and a listener sets ERR_OK to claim it. Even
        // then an unchanged value does not count: 128 mapped to 128 falls back to the settings and
        // gives 10, while 77 is taken.
        EXPECT_EQ(p->Result, static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
        p->Result = ERR_OK;
        p->ui32PriorityMapped = mapTo != 0 ? mapTo : p->ui32PriorityOriginal;
    });
    EXPECT_EQ(SysTaskGetConfiguredPriority(128, nullptr), 10u) << "same value: the settings still decide";
    mapTo = 77;
    EXPECT_EQ(SysTaskGetConfiguredPriority(128, nullptr), 77u);
}

TEST_F(TaskList, StorageKeysCountFromOneAndDeletingAKeyEmptiesItsSlots)
{
    RTS_HANDLE k1 = nullptr, k2 = nullptr;
    ASSERT_EQ(SysTaskCreateThreadLocalStorageKey(&k1), kOk);
    ASSERT_EQ(SysTaskCreateThreadLocalStorageKey(&k2), kOk);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(k1), 1u);
    EXPECT_EQ(reinterpret_cast<RTS_UINTPTR>(k2), 2u);
    EXPECT_EQ(SysTaskCreateThreadLocalStorageKey(nullptr), static_cast<RTS_RESULT>(ERR_PARAMETER));

    int a = 1, b = 2;
    RTS_RESULT r = 99;
    EXPECT_EQ(SysTaskGetThreadLocalStorage(k1, &r), nullptr);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    ASSERT_EQ(SysTaskSetThreadLocalStorage(k1, &a), kOk);
    ASSERT_EQ(SysTaskSetThreadLocalStorage(k1, &b), kOk) << "replaces";
    EXPECT_EQ(SysTaskGetThreadLocalStorage(k1, &r), &b);
    // Counted after this thread has stored a value and so has its record; the one record added
    // later can only be the other thread's.
    int tasksBefore = TaskGetNumOfTasks();

    // Starts non-null so that the null seen afterwards must come from the lookup in the other
    // thread.
    void *otherSeen = &a;
    std::thread other([&] {
        otherSeen = SysTaskGetThreadLocalStorage(k1, nullptr);
        SysTaskSetThreadLocalStorage(k1, &a);
    });
    other.join();
    EXPECT_EQ(otherSeen, nullptr) << "slots are per thread";
    EXPECT_EQ(TaskGetNumOfTasks(), tasksBefore + 1) << "the other thread got its own record";

    ASSERT_EQ(SysTaskSetThreadLocalStorage(k2, &a), kOk);
    EXPECT_EQ(TaskGetNumOfTasks(), tasksBefore + 1) << "this thread's record is reused";
    SYS_TASK_INFO *mine = SysTaskGetCurrentNonSysTask();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(SysTaskGetCurrentNonSysTask(), mine);
    EXPECT_EQ(mine->uiOSHandle, RTS_INVALID_HANDLE);
    EXPECT_NE(mine->ulFeature & TASKFEATURE_FOREIGN_THREAD, 0u);
    // A foreign thread's handle is kept in hNonSysTaskHandle while uiOSHandle stays invalid, which
    // keeps the record out of lookups by system handle.
    EXPECT_EQ(SysTaskGetByOSHandle(mine->hNonSysTaskHandle), nullptr) << "never found as a running task";

    ASSERT_EQ(SysTaskDeleteThreadLocalStorageKey(&k1), kOk);
    EXPECT_EQ(k1, RTS_INVALID_HANDLE);
    // The delete has overwritten k1, so the key is rebuilt from its number to see that the slot
    // was emptied. The slot of k2 must keep its value.
    EXPECT_EQ(SysTaskGetThreadLocalStorage(reinterpret_cast<RTS_HANDLE>(1), &r), nullptr);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    EXPECT_EQ(SysTaskGetThreadLocalStorage(k2, &r), &a);
}

TEST_F(TaskList, LeavePostsTheTaskLeaveEventAfterClearingTheActiveBit)
{
    SYS_TASK_INFO *t = TaskCreate2("cycle");
    // All bits of -1 are set, the active one included, so the check below also fails if the
    // listener never ran.
    RTS_I32 stateSeen = -1;
    rt.events.listen(EVT_TaskLeave, CMPID_SysTask, [&](const rtstest::PostedEvent &e) {
        // The state is read inside the listener because only there does it show whether the bit
        // was cleared before the post.
        stateSeen = static_cast<EVTPARAM_SysTask *>(e.parameter)->pSysTaskInfo->iState;
        EXPECT_EQ(e.paramId, 1);
        EXPECT_EQ(e.version, 1);
    });
    EXPECT_EQ(SysTaskEnter(t), kOk);
    EXPECT_NE(t->iState & TASKSTATE_ACTIVE, 0);
    EXPECT_EQ(SysTaskLeave(t), kOk);
    EXPECT_EQ(rt.events.count(EVT_TaskLeave, CMPID_SysTask), 1u);
    EXPECT_EQ(stateSeen & TASKSTATE_ACTIVE, 0);
    EXPECT_EQ(SysTaskLeave(RTS_INVALID_HANDLE), static_cast<RTS_RESULT>(ERR_PARAMETER));
    EXPECT_EQ(TaskDelete(t), kOk);
}

// ---- threads, without signals ----

std::atomic<int> g_runs{0};
// Counts each start once, then sleeps in short steps until another thread sets bExit; the acquire
// load makes that request visible here.
void countingTask(SYS_TASK_PARAM *tp)
{
    g_runs.fetch_add(1);
    while (!__atomic_load_n(&tp->bExit, __ATOMIC_ACQUIRE))
        SysTaskWaitSleep(tp->hTask, 1);
}

std::atomic<bool> g_release{false};
// Does not look at bExit, so an exit request cannot end it. A test must set g_release before it
// waits for the thread to finish.
void stubbornTask(SYS_TASK_PARAM *)
{
    while (!g_release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(TaskList, NothingRunsBeforeResumeAndAResumedTaskEndsOnRequest)
{
    g_runs = 0;
    RTS_RESULT r = 99;
    RTS_HANDLE h = SysTaskCreate("counter", countingTask, nullptr, 200, 0, 0, nullptr, &r);
    ASSERT_EQ(r, kOk);
    SYS_TASK_INFO *t = static_cast<SYS_TASK_INFO *>(h);
    EXPECT_NE(t->iState & TASKSTATE_SUSPENDED, 0) << "waiting when create returns";
    EXPECT_EQ(rt.events.count(EVT_TaskCreate, CMPID_SysTask), 1u);
    // Gives a thread that wrongly ran before its resume time to be noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(g_runs.load(), 0);
    EXPECT_EQ(SysTaskJoin(h, 10), static_cast<RTS_RESULT>(ERR_FAILED)) << "a suspended task cannot be joined";
    ASSERT_EQ(SysTaskResume(h), kOk);
    EXPECT_EQ(SysTaskResume(h), kOk) << "running: nothing to do";
    ASSERT_TRUE(rtstest::eventually([] { return g_runs.load() == 1; }));
    // The task loops until it is asked to exit, so a join alone runs into its time-out and leaves
    // it running.
    EXPECT_EQ(SysTaskJoin(h, 20), static_cast<RTS_RESULT>(ERR_TIMEOUT));
    RTS_HANDLE found = nullptr;
    EXPECT_EQ(SysTaskGetHandleByOSHandle(t->uiOSHandle, &r), h);
    EXPECT_EQ(SysTaskGetCurrent(&found), static_cast<RTS_RESULT>(ERR_FAILED)) << "this thread is no task";
    EXPECT_EQ(SysTaskExit(h, 2000), kOk);
    // A successful exit also removes the record, so h may be used afterwards only as a value to
    // look up. The second exit finds no such record and answers ERR_NO_OBJECT.
    EXPECT_FALSE(rtstest::isListed(h));
    EXPECT_EQ(SysTaskExit(h, 10), static_cast<RTS_RESULT>(ERR_NO_OBJECT)) << "no longer a record";
}

struct StackCase
{
    const char *name;
    RTS_UI32 requested;
    RTS_UI32 stored;
};
// 100 is raised to the smallest accepted size, 16384, and 0 takes the default of 131072. All ones
// is stored as 0, which leaves the size to the system, and 300000 is large enough to be kept.
const StackCase kStacks[] = {
    {"tiny_raised", 100, 16384},
    {"zero_from_default", 0, 131072},
    {"all_ones_system_default", 0xFFFFFFFFu, 0},
    {"large_kept", 300000, 300000},
};

class StackSize : public TaskList, public ::testing::WithParamInterface<StackCase>
{
};

TEST_P(StackSize, IsStoredAsTheThreadGetsIt)
{
    RTS_RESULT r = 99;
    // Without a function the thread has nothing to run and ends by itself, but it still waits for
    // the resume and its record stays until the exit.
    RTS_HANDLE h = SysTaskCreate("stack", nullptr, nullptr, 200, 0, GetParam().requested, nullptr, &r);
    ASSERT_EQ(r, kOk);
    EXPECT_EQ(static_cast<SYS_TASK_INFO *>(h)->ulStackSize, GetParam().stored);
    ASSERT_EQ(SysTaskResume(h), kOk);
    EXPECT_EQ(SysTaskExit(h, 2000), kOk);
}
INSTANTIATE_TEST_SUITE_P(Create, StackSize, ::testing::ValuesIn(kStacks),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TaskList, StackSizeSettingIsReadAtCreation)
{
    // Set after the runtime has started, and used because the requested size is 0. 0x8000 is
    // 32768, above the 16384 minimum, so it is stored unchanged.
    rt.settings.set("SysTask", "StackSize", "0x8000");
    RTS_HANDLE h = SysTaskCreate("stack", nullptr, nullptr, 200, 0, 0, nullptr, nullptr);
    EXPECT_EQ(static_cast<SYS_TASK_INFO *>(h)->ulStackSize, 0x8000u);
    SysTaskResume(h);
    EXPECT_EQ(SysTaskExit(h, 2000), kOk);
}

struct TryExitCase
{
    const char *name;
    RTS_UI32 interval;
    long long waitMs;
};
// The interval is in microseconds: 50000 is 50 ms, so twice the cycle is 100 ms. A task with
// interval 0 has no cycle to double and gets 200 ms.
const TryExitCase kTryExit[] = {
    {"not_cyclic_200ms", 0, 200},
    {"twice_50ms_cycle", 50000, 100},
};

class TryExit : public TaskList, public ::testing::WithParamInterface<TryExitCase>
{
};

TEST_P(TryExit, TwiceTheCycleWaitsThatLongForATaskIgnoringTheRequest)
{
    // The flag is shared by all rows and the previous one left it true, which would let the task
    // end at once.
    g_release = false;
    RTS_HANDLE h = SysTaskCreate("stubborn", stubbornTask, nullptr, 200, GetParam().interval, 0, nullptr, nullptr);
    ASSERT_EQ(SysTaskResume(h), kOk);
    auto t0 = std::chrono::steady_clock::now();
    // 0xFFFFFFFE asks for a wait of twice the cycle instead of a number of milliseconds.
    EXPECT_EQ(TaskTryExit(h, 0xFFFFFFFEu), static_cast<RTS_RESULT>(ERR_FAILED));
    long long ms = rtstest::msSince(t0);
    EXPECT_GE(ms, GetParam().waitMs);
    EXPECT_LT(ms, GetParam().waitMs + 1500);
    // The failed attempt leaves the request set and the record in the list, so a later SysTaskExit
    // can finish the job.
    EXPECT_EQ(static_cast<SYS_TASK_INFO *>(h)->TP.bExit, 1);
    g_release = true;
    EXPECT_EQ(SysTaskExit(h, 2000), kOk);
}
INSTANTIATE_TEST_SUITE_P(Exit, TryExit, ::testing::ValuesIn(kTryExit),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the scheduler seam ----

struct FakeScheduler
{
    // One set of values stands for every thread: get and set ignore which thread is meant. They
    // are static because the call table holds plain functions, and atomic because task threads and
    // the test may both use them.
    static inline std::atomic<int> policy{SCHED_OTHER};
    static inline std::atomic<int> priority{0};
    static inline std::atomic<int> max{99};
    static int get(pthread_t, int *p, struct sched_param *sp)
    {
        *p = policy;
        sp->sched_priority = priority;
        return 0;
    }
    static int set(pthread_t, int p, const struct sched_param *sp)
    {
        policy = p;
        priority = sp->sched_priority;
        return 0;
    }
    static int getMax(int) { return max; }
    static const SysTaskOsCalls *table()
    {
        static const SysTaskOsCalls t = {get, set, getMax};
        return &t;
    }
};

struct MaxCase
{
    const char *name;
    const char *setting;
    RTS_I32 expected;
};
// The limit is 88 unless set. A setting of 30 is raised to 49, and 200 is lowered to the 99 that
// the fake gives as the system's maximum.
const MaxCase kMax[] = {
    {"default", nullptr, 88},
    {"raised_to_49", "30", 49},
    {"lowered_to_system_max", "200", 99},
};

class MaxOSPriority : public ::testing::TestWithParam<MaxCase>
{
};

TEST_P(MaxOSPriority, IsClampedWhenRead)
{
    // Swapped before the runtime starts, as the maximum comes through this table, and put back
    // only after the inner block has destroyed the driver.
    const SysTaskOsCalls *old = SysTaskOsSetCalls(FakeScheduler::table());
    {
        rtstest::FakeSettings settings;
        rtstest::FakeEventMgr events;
        rtstest::FrameDriver driver;
        // A null setting leaves the entry out altogether, which is how the default row differs
        // from one with a value.
        if (GetParam().setting != nullptr)
            settings.set("SysTask", "Linux.MaxOSPriority", GetParam().setting);
        driver.start({rtstest::FakeSettings::info(), &SysTask__Info}, false);
        driver.callHook(CH_INIT2);
        EXPECT_EQ(SysTaskOsMaxOSPriority(), GetParam().expected);
    }
    SysTaskOsSetCalls(old);
}
INSTANTIATE_TEST_SUITE_P(Settings, MaxOSPriority, ::testing::ValuesIn(kMax),
                         [](const auto &info) { return std::string(info.param.name); });

struct FifoCase
{
    const char *name;
    RTS_UI32 priority;
    int policy;
    RTS_UI32 osPriority;
};
// Priorities up to 47 run under SCHED_FIFO at 88 minus the priority: 31 gives 57 and 47 gives 41.
// From 48 on the thread gets SCHED_OTHER, where the system priority is 0.
const FifoCase kFifo[] = {
    {"highest", 0, SCHED_FIFO, 88},
    {"system_end", 31, SCHED_FIFO, 57},
    {"below_limit", 47, SCHED_FIFO, 41},
    {"limit_is_normal", 48, SCHED_OTHER, 0},
    {"normal", 200, SCHED_OTHER, 0},
};

class FifoMapping : public TaskList, public ::testing::WithParamInterface<FifoCase>
{
};

TEST_P(FifoMapping, KitPriorityBecomesTheThreadsPolicyAfterResume)
{
    // The fixture has already started the runtime, so the fake calls cover what follows: the
    // task's creation, its run and the queries.
    const SysTaskOsCalls *old = SysTaskOsSetCalls(FakeScheduler::table());
    // The fake keeps its values between rows, so they are reset; otherwise an earlier row's policy
    // could pass for this one's.
    FakeScheduler::policy = SCHED_OTHER;
    FakeScheduler::priority = 0;
    RTS_HANDLE h = SysTaskCreate("prio", nullptr, nullptr, GetParam().priority, 0, 0, nullptr, nullptr);
    ASSERT_EQ(SysTaskResume(h), kOk);
    // The policy is applied by the time the task has run, so it is read after the join. The join
    // does not remove the record, and h stays usable for the queries until the exit.
    EXPECT_EQ(SysTaskJoin(h, 0xFFFFFFFFu), kOk);
    RTS_UI32 os = 99, prio = 999;
    EXPECT_EQ(SysTaskGetOSPriority(h, &os), kOk);
    EXPECT_EQ(SysTaskGetPriority(h, &prio), kOk);
    EXPECT_EQ(os, GetParam().osPriority);
    // The task keeps the priority it was created with next to the mapped one, so 31 is still
    // reported as 31 when the system value is 57.
    EXPECT_EQ(prio, GetParam().priority);
    EXPECT_EQ(FakeScheduler::policy.load(), GetParam().policy);
    EXPECT_EQ(SysTaskExit(h, 100), kOk);
    SysTaskOsSetCalls(old);
}
INSTANTIATE_TEST_SUITE_P(Defaults, FifoMapping, ::testing::ValuesIn(kFifo),
                         [](const auto &info) { return std::string(info.param.name); });

// Uses no fixture, so the handles are refused without this test starting a runtime.
TEST(TaskHandles, BadHandlesAnswer2)
{
    for (RTS_HANDLE bad : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)})
    {
        RTS_UI32 v = 0;
        RegContext c{};
        EXPECT_EQ(SysTaskResume(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskSuspend(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskJoin(bad, 0), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskExit(bad, 0), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskGetContext(bad, &c), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskGetInterval(bad, &v), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskSetExit(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysTaskAutoReleaseOnExit(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
    }
    // The stack check answers ERR_NOTIMPLEMENTED even for null arguments, not the ERR_PARAMETER of
    // the calls above.
    EXPECT_EQ(SysTaskCheckStack(nullptr, nullptr), static_cast<RTS_RESULT>(ERR_NOTIMPLEMENTED));
}

} // namespace
