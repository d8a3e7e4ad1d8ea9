// Recursive semaphores across threads, and the handle and memory failures.
#include "SysSem.h"
#include "SysSemLinux.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class Sem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RTS_RESULT r = 99;
        h = SysSemCreate(&r);
        ASSERT_EQ(r, 0u);
        ASSERT_NE(h, RTS_INVALID_HANDLE);
    }
    void TearDown() override { EXPECT_EQ(SysSemDelete(h), 0u); }
    RTS_HANDLE h = RTS_INVALID_HANDLE;
};

TEST_F(Sem, RecursiveEnterBlocksOtherThreadUntilLastLeave)
{
    ASSERT_EQ(SysSemEnter(h), 0u);
    ASSERT_EQ(SysSemEnter(h), 0u);
    std::atomic<int> entered{0};
    std::atomic<RTS_RESULT> tryWhileHeld{0};
    std::thread other([&] {
        tryWhileHeld = SysSemTry(h);
        EXPECT_EQ(SysSemLeave(h), static_cast<RTS_RESULT>(ERR_FAILED)) << "not held by this thread";
        EXPECT_EQ(SysSemEnter(h), 0u);
        entered = 1;
        EXPECT_EQ(SysSemLeave(h), 0u);
    });
    while (tryWhileHeld == 0)
        std::this_thread::yield();
    EXPECT_EQ(tryWhileHeld.load(), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(SysSemLeave(h), 0u);
    EXPECT_EQ(entered.load(), 0) << "still held once";
    EXPECT_EQ(SysSemLeave(h), 0u);
    other.join();
    EXPECT_EQ(entered.load(), 1);
    EXPECT_EQ(SysSemLeave(h), static_cast<RTS_RESULT>(ERR_FAILED)) << "nothing left to leave";
}

// Several threads that enter (twice, recursively) and leave in a loop: every increment of a
// plain counter counts, and waiters that sleep are woken.
TEST_F(Sem, ThreadsExcludeEachOther)
{
    constexpr int kThreads = 4, kRounds = 20000;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i)
            {
                ASSERT_EQ(SysSemEnter(h), 0u);
                ASSERT_EQ(SysSemEnter(h), 0u);
                const long seen = counter;
                if (i % 64 == 0)
                    std::this_thread::yield(); // let others queue up and sleep
                counter = seen + 1;
                ASSERT_EQ(SysSemLeave(h), 0u);
                ASSERT_EQ(SysSemLeave(h), 0u);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
}

TEST_F(Sem, DeleteOfHeldSemaphoreFailsAndLeavesItUsable)
{
    ASSERT_EQ(SysSemEnter(h), 0u);
    EXPECT_EQ(SysSemDelete(h), static_cast<RTS_RESULT>(ERR_FAILED));
    std::thread other([&] { EXPECT_EQ(SysSemDelete(h), static_cast<RTS_RESULT>(ERR_FAILED)); });
    other.join();
    EXPECT_EQ(SysSemTry(h), 0u);
    EXPECT_EQ(SysSemLeave(h), 0u);
    EXPECT_EQ(SysSemLeave(h), 0u);
}

TEST(SemHandles, InvalidAndNullHandles)
{
    for (RTS_HANDLE bad : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)})
    {
        EXPECT_EQ(SysSemEnter(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysSemTry(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysSemDelete(bad), static_cast<RTS_RESULT>(ERR_PARAMETER));
        EXPECT_EQ(SysSemLeave(bad), static_cast<RTS_RESULT>(ERR_FAILED));
    }
}

TEST(SemHandles, NoMemoryGivesInvalidHandleAnd17)
{
    static const SysSemOsCalls failing = {[](size_t) -> void * { return nullptr; }, free};
    const SysSemOsCalls *old = SysSemOsSetCalls(&failing);
    RTS_RESULT r = 0;
    EXPECT_EQ(SysSemCreate(&r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NOMEMORY));
    SysSemOsSetCalls(old);
}

TEST(SemTwins, RecordsCarryTheResult)
{
    syssemcreate_struct c{nullptr, nullptr};
    RTS_IEC_RESULT r = 99;
    c.pResult = &r;
    syssemcreate(&c);
    ASSERT_EQ(r, 0u);
    syssementer_struct e{c.SysSemCreate, 99};
    syssementer(&e);
    EXPECT_EQ(e.SysSemEnter, 0u);
    syssemleave_struct l{c.SysSemCreate, 99};
    syssemleave(&l);
    EXPECT_EQ(l.SysSemLeave, 0u);
    syssemdelete_struct d{c.SysSemCreate, 99};
    syssemdelete(&d);
    EXPECT_EQ(d.SysSemDelete, 0u);
}

} // namespace
