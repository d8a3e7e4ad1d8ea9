// Locks taken while the process has a single thread (where they skip atomic operations) still
// keep out a thread started afterwards. Alone in its executable: the process must not have
// started a thread before.
#include "CmpMemPool.h"
#include "SysSem.h"

#include "rtstest/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <thread>

namespace {

class PoolAlone : public rtstest::RuntimeFixture
{
protected:
    void SetUp() override { startRuntime({&CmpMemPool__Info}); }
};

TEST_F(PoolAlone, LocksTakenAloneHoldAgainstALaterThread)
{
    if (!__libc_single_threaded)
        GTEST_SKIP() << "the process already has a second thread";
    RTS_RESULT r = 99;
    RTS_HANDLE sem = SysSemCreate(&r);
    ASSERT_EQ(r, 0u);
    RTS_HANDLE pool = MemPoolCreateDynamic("Test", 1, 64, &r);
    ASSERT_EQ(r, 0u);
    void *block = MemPoolGetBlock(pool, &r);
    ASSERT_NE(block, nullptr);

    ASSERT_EQ(SysSemEnter(sem), 0u);
    ASSERT_EQ(SysSemEnter(sem), 0u);
    ASSERT_EQ(MemPoolLock(pool), 0u);

    std::atomic<int> step{0};
    std::thread other([&] {
        EXPECT_EQ(SysSemTry(sem), static_cast<RTS_RESULT>(ERR_FAILED));
        step = 1;
        EXPECT_EQ(SysSemEnter(sem), 0u);
        step = 2;
        EXPECT_EQ(SysSemLeave(sem), 0u);
        EXPECT_EQ(MemPoolPutBlock(block), 0u); // waits for the pool lock
        step = 3;
    });
    while (step < 1)
        std::this_thread::yield();
    EXPECT_EQ(SysSemLeave(sem), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(step.load(), 1) << "entered while still held once";
    EXPECT_EQ(SysSemLeave(sem), 0u);
    while (step < 2)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(step.load(), 2) << "put a block while the pool was locked";
    EXPECT_EQ(MemPoolUnlock(pool), 0u);
    other.join();
    EXPECT_EQ(step.load(), 3);
    EXPECT_EQ(MemPoolGetBlock(pool, &r), block);
    EXPECT_EQ(SysSemDelete(sem), 0u);
    EXPECT_EQ(MemPoolDelete(pool, "Test"), 0u);
}

} // namespace
