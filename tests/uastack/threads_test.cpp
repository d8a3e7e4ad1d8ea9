// Threads, recursive mutexes and counting semaphores.
#include <uastack/opcua_mutex.h>
#include <uastack/opcua_semaphore.h>
#include <uastack/opcua_thread.h>
#include <uastack/opcua_trace.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

// A semaphore that the test releases to let a thread's main return.
struct Gate
{
    // Starts at 0, so a thread blocks until open() is called. The gate must outlive each thread
    // that waits on it, because the destructor deletes the semaphore.
    Gate() { EXPECT_EQ(OpcUa_Semaphore_Create(&semaphore, 0, 100), OpcUa_Good); }
    ~Gate() { OpcUa_Semaphore_Delete(&semaphore); }
    // Lets exactly one waiter through, now or later: a post made before the thread arrives is kept
    // in the count.
    void open() { EXPECT_EQ(OpcUa_Semaphore_Post(semaphore, 1), OpcUa_Good); }
    OpcUa_Semaphore semaphore = nullptr;
};

void waitAtGate(OpcUa_Void* argument)
{
    OpcUa_Semaphore_Wait(static_cast<Gate*>(argument)->semaphore);
}

TEST(Thread, RunningAsSoonAsStartReturns)
{
    Gate gate;
    OpcUa_Thread thread = nullptr;
    ASSERT_EQ(OpcUa_Thread_Create(&thread, waitAtGate, &gate), OpcUa_Good);
    EXPECT_FALSE(OpcUa_Thread_IsRunning(thread)) << "created, not started";
    // Even a zero timeout gives Good here, since there is no running thread to wait for.
    EXPECT_EQ(OpcUa_Thread_WaitForShutdown(thread, 0), OpcUa_Good) << "never started";
    ASSERT_EQ(OpcUa_Thread_Start(thread), OpcUa_Good);
    // The gate is still closed, so the thread cannot have ended. The answer must be true even if
    // the new thread has not been scheduled yet, so Start itself has to record the state.
    EXPECT_TRUE(OpcUa_Thread_IsRunning(thread));
    EXPECT_EQ(OpcUa_Thread_Start(thread), OpcUa_BadInvalidState) << "already running";
    // The timeout is certain because nothing has opened the gate. The thread stays valid and can
    // be waited on again.
    EXPECT_EQ(OpcUa_Thread_WaitForShutdown(thread, 10), OpcUa_BadTimeout);
    gate.open();
    EXPECT_EQ(OpcUa_Thread_WaitForShutdown(thread, OPCUA_INFINITE), OpcUa_Good);
    EXPECT_FALSE(OpcUa_Thread_IsRunning(thread));

    // A thread that ended can run again.
    ASSERT_EQ(OpcUa_Thread_Start(thread), OpcUa_Good);
    // The first run used up the earlier post, so the second run needs one of its own.
    gate.open();
    EXPECT_EQ(OpcUa_Thread_WaitForShutdown(thread, OPCUA_INFINITE), OpcUa_Good);
    OpcUa_Thread_Delete(&thread);
    EXPECT_EQ(thread, nullptr);
}

struct SelfWait
{
    // Filled in by Create before Start, so the new thread finds its own handle here.
    OpcUa_Thread thread = nullptr;
    // Begins as Good, so the BadInvalidState expected later can only have been stored by the
    // thread.
    std::atomic<OpcUa_StatusCode> result{OpcUa_Good};
    std::atomic<OpcUa_UInt32> threadId{0};
};

void waitForMyself(OpcUa_Void* argument)
{
    auto* self = static_cast<SelfWait*>(argument);
    self->threadId = OpcUa_Thread_GetCurrentThreadId();
    // Waiting without limit for itself would never end; the layer has to notice that the caller is
    // the thread being waited for.
    self->result = OpcUa_Thread_WaitForShutdown(self->thread, OPCUA_INFINITE);
}

TEST(Thread, WaitingOnItselfIsRefused)
{
    SelfWait self;
    ASSERT_EQ(OpcUa_Thread_Create(&self.thread, waitForMyself, &self), OpcUa_Good);
    ASSERT_EQ(OpcUa_Thread_Start(self.thread), OpcUa_Good);
    // Returns only if the wait inside the thread was refused. It also guarantees that both results
    // are stored before they are read.
    EXPECT_EQ(OpcUa_Thread_WaitForShutdown(self.thread, OPCUA_INFINITE), OpcUa_Good);
    EXPECT_EQ(self.result.load(), OpcUa_BadInvalidState);
    EXPECT_NE(self.threadId.load(), 0u);
    EXPECT_NE(self.threadId.load(), OpcUa_Thread_GetCurrentThreadId());
    // The layer's id is the Linux kernel's thread id, not the pthread handle.
    EXPECT_EQ(OpcUa_Thread_GetCurrentThreadId(), static_cast<OpcUa_UInt32>(gettid()));
    OpcUa_Thread_Delete(&self.thread);
}

// Needs no lock, because the other thread is blocked at the gate while the hook is set. The test
// expects exactly one entry, so another test that records here must clear the list first.
std::vector<std::pair<OpcUa_UInt32, std::string>> g_traced;

// Keeps the unexpanded format, as only the level and the line end are checked. The arguments stay
// unread.
OpcUa_Void recordFormat(OpcUa_UInt32 level, const OpcUa_CharA* format, va_list)
{
    g_traced.emplace_back(level, format);
}

TEST(Thread, DeletingARunningThreadDetachesItWithAnError)
{
    static Gate gate;   // outlives the detached thread
    OpcUa_Thread thread = nullptr;
    ASSERT_EQ(OpcUa_Thread_Create(&thread, waitAtGate, &gate), OpcUa_Good);
    ASSERT_EQ(OpcUa_Thread_Start(thread), OpcUa_Good);
    // Tracing is on just around the Delete, so a line from any other call is not counted.
    g_OpcUa_P_TraceHook = recordFormat;
    OpcUa_Trace_ChangeTraceLevel(OPCUA_TRACE_LEVEL_ERROR);
    OpcUa_Trace_Toggle(OpcUa_True);
    OpcUa_Thread_Delete(&thread);
    // Switched off before the hook is removed, because without a hook lines go to stderr.
    OpcUa_Trace_Toggle(OpcUa_False);
    g_OpcUa_P_TraceHook = nullptr;
    EXPECT_EQ(thread, nullptr);
    // ASSERT, since the next checks index the first entry.
    ASSERT_EQ(g_traced.size(), 1u);
    EXPECT_EQ(g_traced[0].first, OPCUA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(g_traced[0].second.back(), '\n') << "every format of the layer ends the line";
    gate.open();   // the thread ends and frees its record (LSan reports it otherwise)
}

TEST(Thread, BadArguments)
{
    // A non-null junk value shows that a failed Create resets the handle. The Delete at the end
    // relies on this, as it would otherwise be given the junk.
    OpcUa_Thread thread = reinterpret_cast<OpcUa_Thread>(1);
    EXPECT_EQ(OpcUa_Thread_Create(&thread, nullptr, nullptr), OpcUa_BadInvalidArgument);
    EXPECT_EQ(thread, nullptr);
    EXPECT_EQ(OpcUa_Thread_Create(nullptr, waitAtGate, nullptr), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_Thread_Start(nullptr), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_Thread_WaitForShutdown(nullptr, 0), OpcUa_BadInvalidArgument);
    EXPECT_FALSE(OpcUa_Thread_IsRunning(nullptr));
    OpcUa_Thread_Delete(nullptr);
    OpcUa_Thread_Delete(&thread);
}

struct CountCase
{
    const char* name;
    OpcUa_UInt32 initial;
    OpcUa_UInt32 max;
    OpcUa_UInt32 post;
    OpcUa_StatusCode expected;
    // Units that can still be taken after the post, whether it succeeded or not.
    OpcUa_UInt32 countAfter;
};

// A post is taken whole or not at all: 1 + 3 exceeds the maximum of 3, so the count stays 1 and is
// not filled up. In huge_post, 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a check that simply adds
// before comparing would let it through.
const CountCase kCounts[] = {
    {"post_to_max", 0, 3, 3, OpcUa_Good, 3},
    {"post_beyond_max", 1, 3, 3, OpcUa_BadTooManyPosts, 1},
    {"full_post_one", 3, 3, 1, OpcUa_BadTooManyPosts, 3},
    {"post_zero", 2, 5, 0, OpcUa_Good, 2},
    {"huge_post", 1, 0xFFFFFFFFU, 0xFFFFFFFFU, OpcUa_BadTooManyPosts, 1},
};

class SemaphoreCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(SemaphoreCount, PostBeyondMaximumChangesNothing)
{
    const CountCase& c = GetParam();
    OpcUa_Semaphore s = nullptr;
    ASSERT_EQ(OpcUa_Semaphore_Create(&s, c.initial, c.max), OpcUa_Good);
    EXPECT_EQ(OpcUa_Semaphore_Post(s, c.post), c.expected);
    OpcUa_UInt32 count = 0;
    // The count is measured by draining it. Each zero-timeout wait takes one unit, and the first
    // one that fails ends the loop.
    while (OpcUa_Semaphore_TimedWait(s, 0) == OpcUa_Good) {
        ++count;
    }
    EXPECT_EQ(count, c.countAfter);
    OpcUa_Semaphore_Delete(&s);
    EXPECT_EQ(s, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Core, SemaphoreCount, ::testing::ValuesIn(kCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Semaphore, CreateRefusesInconsistentCounts)
{
    OpcUa_Semaphore s = reinterpret_cast<OpcUa_Semaphore>(1);
    // A maximum of 0 could never be posted to. The failed call also has to replace the junk handle
    // with null.
    EXPECT_EQ(OpcUa_Semaphore_Create(&s, 0, 0), OpcUa_BadInvalidArgument);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(OpcUa_Semaphore_Create(&s, 2, 1), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_Semaphore_Create(nullptr, 0, 1), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_Semaphore_Wait(nullptr), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_Semaphore_Post(nullptr, 1), OpcUa_BadInvalidArgument);
}

TEST(Semaphore, TimedWaitExpires)
{
    OpcUa_Semaphore s = nullptr;
    ASSERT_EQ(OpcUa_Semaphore_Create(&s, 0, 1), OpcUa_Good);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OpcUa_Semaphore_TimedWait(s, 20), OpcUa_BadTimeout);
    // Only the lower bound is checked, as a busy machine may wake the thread much later. The
    // steady clock is not moved by changes to the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    OpcUa_Semaphore_Delete(&s);
}

TEST(Semaphore, PostWakesAWaiter)
{
    OpcUa_Semaphore s = nullptr;
    ASSERT_EQ(OpcUa_Semaphore_Create(&s, 0, 1), OpcUa_Good);
    // Starts as an error, so Good can only come from the waiter.
    std::atomic<OpcUa_StatusCode> result{OpcUa_BadInternalError};
    // The limit of ten seconds turns a lost wake-up into a failure instead of a hang. The post may
    // also come before the wait begins; the count keeps it, so both orders pass.
    std::thread waiter([&] { result = OpcUa_Semaphore_TimedWait(s, 10000); });
    EXPECT_EQ(OpcUa_Semaphore_Post(s, 1), OpcUa_Good);
    waiter.join();
    EXPECT_EQ(result.load(), OpcUa_Good);
    EXPECT_EQ(OpcUa_Semaphore_TimedWait(s, 0), OpcUa_BadTimeout) << "the count was taken once";
    OpcUa_Semaphore_Delete(&s);
}

TEST(Semaphore, DeleteWakesWaitersWithBadInvalidState)
{
    OpcUa_Semaphore s = nullptr;
    ASSERT_EQ(OpcUa_Semaphore_Create(&s, 0, 1), OpcUa_Good);
    // Delete sets s to null, so the waiters use a copy of the handle.
    OpcUa_Semaphore handle = s;
    std::atomic<int> entered{0};
    std::atomic<OpcUa_StatusCode> results[2] = {{OpcUa_Good}, {OpcUa_Good}};
    std::thread waiters[2];
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop goes on changing i while the thread
        // runs. The rest is captured by reference and outlives the threads, which are joined
        // below.
        waiters[i] = std::thread([&, i] {
            ++entered;
            results[i] = OpcUa_Semaphore_Wait(handle);
        });
    }
    // The counter is raised just before the wait, so reaching 2 shows that both threads run but
    // not yet that they are blocked.
    while (entered.load() < 2) {
        std::this_thread::yield();
    }
    // Let both reach the wait itself before the semaphore goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    OpcUa_Semaphore_Delete(&s);
    for (auto& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(results[0].load(), OpcUa_BadInvalidState);
    EXPECT_EQ(results[1].load(), OpcUa_BadInvalidState);
}

TEST(Mutex, RecursiveAndExclusive)
{
    OpcUa_Mutex mutex = nullptr;
    ASSERT_EQ(OpcUa_Mutex_Create(&mutex), OpcUa_Good);
    OpcUa_Mutex_Lock(mutex);
    OpcUa_Mutex_Lock(mutex);   // re-entered by the owner
    std::atomic<bool> acquired{false};
    // Can get the mutex only after both locks above have been undone.
    std::thread other([&] {
        OpcUa_Mutex_Lock(mutex);
        acquired = true;
        OpcUa_Mutex_Unlock(mutex);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A slow start of the other thread cannot make this fail, since the flag is then false anyway.
    // The pause just gives a faulty mutex time to show itself.
    EXPECT_FALSE(acquired.load());
    OpcUa_Mutex_Unlock(mutex);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(acquired.load()) << "still held once";
    OpcUa_Mutex_Unlock(mutex);
    // Joining first makes the next check independent of timing.
    other.join();
    EXPECT_TRUE(acquired.load());
    OpcUa_Mutex_Delete(&mutex);
    EXPECT_EQ(mutex, nullptr);
    // Locking and unlocking null return no status, so the test only requires that they come back.
    OpcUa_Mutex_Lock(nullptr);
    OpcUa_Mutex_Unlock(nullptr);
    EXPECT_EQ(OpcUa_Mutex_Create(nullptr), OpcUa_BadInvalidArgument);
}

} // namespace
