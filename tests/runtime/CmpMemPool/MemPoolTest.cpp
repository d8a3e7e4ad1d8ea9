// Memory pools: layout from sizeof, growth, fill patterns, the used list, locking, the
// reader-safe operations, hashed pools and the leak report.
#include "CmpMemPool.h"
#include "SysMemLinux.h"
#include "SysSem.h"
#include "SysSemLinux.h"

#include "rtstest/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tests memory pools from creation to deletion, partly through the public functions and partly by
// reading the control block behind the handle. A block moves from the free list to the caller and,
// if the caller links it, into the used list; it must be unlinked before it is put back. The
// reader-safe tests add a stage in between, where a removed block is only marked until no reader
// holds a reference. Threaded tests check that blocks are never shared and that growth does not
// fail under contention. Hashed pools reach blocks through integer handles instead of pointers.
constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kParam = ERR_PARAMETER;
constexpr RTS_RESULT kNoMem = ERR_NOMEMORY;
constexpr RTS_RESULT kInvalid = ERR_INVALID_HANDLE;
constexpr RTS_RESULT kPending = ERR_PENDING;

// The size is deliberately no multiple of 8, so that rounding shows: 28 bytes become blocks of 32.
struct Rec28
{
    char bytes[28];
};

// The component is started, so pools get their semaphores.
class Pool : public rtstest::RuntimeFixture
{
protected:
    void SetUp() override { startRuntime({&CmpMemPool__Info}); }

    // The pool lives inside buf, which the caller owns and must keep until the pool is deleted.
    RTS_HANDLE staticPool(RTS_UI8 *buf, size_t size, size_t blockSize = sizeof(Rec28))
    {
        RTS_RESULT r = 99;
        RTS_HANDLE h = MemPoolCreateStatic(blockSize, size, buf, &r);
        EXPECT_EQ(r, kOk);
        return h;
    }

    // Walks the free list through the block headers without taking the pool's lock, so no other
    // thread may use the pool meanwhile.
    static int countFree(RTS_HANDLE h)
    {
        int n = 0;
        for (RTS_BCB *b = reinterpret_cast<RTS_PCB *>(h)->pBCB; b != nullptr; b = b->pBCB)
            ++n;
        return n;
    }

    // Finds linked blocks only. One that was taken but never added to the used list appears
    // neither here nor in countFree.
    static std::vector<void *> used(RTS_HANDLE h)
    {
        std::vector<void *> v;
        RTS_RESULT r;
        for (void *b = MemPoolGetFirstBlock(h, &r); b != nullptr; b = MemPoolGetNextBlock(h, b, &r))
            v.push_back(b);
        return v;
    }
};

TEST_F(Pool, StaticBufferForTwoHoldsExactlyTwoThenGrowsByOne)
{
    for (size_t misalign : {0u, 4u})
    {
        // The extra 8 bytes leave room for the shift by 4. The size passed to the pool stays the
        // same, so the macro must already allow for the loss from aligning a buffer that starts
        // off an 8-byte boundary.
        alignas(8) RTS_UI8 buf[MEMPOOL_STATIC_BUFFER(2, Rec28) + 8];
        RTS_HANDLE h = staticPool(buf + misalign, MEMPOOL_STATIC_BUFFER(2, Rec28));
        ASSERT_NE(h, RTS_INVALID_HANDLE);
        EXPECT_EQ(reinterpret_cast<RTS_PCB *>(h)->ulBlockSize, 32u) << "rounded up to 8";
        EXPECT_EQ(countFree(h), 2);
        RTS_RESULT r = 99;
        void *a = MemPoolGetBlock(h, &r);
        void *b = MemPoolGetBlock(h, &r);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_LT(a, b) << "address order";
        // MemPoolGetBlock never grows the pool; an empty one answers null with ERR_INVALID_HANDLE.
        // Growth has to be asked for through MemPoolGetBlock2, as below.
        EXPECT_EQ(MemPoolGetBlock(h, &r), nullptr);
        EXPECT_EQ(r, kInvalid);
        void *c = MemPoolGetBlock2(h, 1, "Test", &r);
        ASSERT_NE(c, nullptr) << "one heap block added";
        EXPECT_EQ(r, kOk);
        EXPECT_EQ(countFree(h), 0);
        for (void *p : {a, b, c})
            EXPECT_EQ(MemPoolPutBlock(p), kOk);
        EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
    }
    EXPECT_FALSE(log.contains("Pool leak")) << "taken-but-unlinked blocks are not reported";
}

TEST_F(Pool, CreationRefusals)
{
    alignas(8) RTS_UI8 buf[256];
    RTS_RESULT r = 99;
    // One byte less than the control block counts as too little memory, whereas a size of 0 or a
    // null buffer counts as a bad parameter.
    EXPECT_EQ(MemPoolCreateStatic(28, sizeof(RTS_PCB) - 1, buf, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kNoMem);
    EXPECT_EQ(MemPoolCreateStatic(28, 0, buf, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(MemPoolCreateStatic(28, sizeof(buf), nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kParam);

    // room for the control block only: valid, and it can only grow
    RTS_HANDLE h = MemPoolCreateStatic(28, sizeof(RTS_PCB), buf, &r);
    ASSERT_NE(h, RTS_INVALID_HANDLE);
    EXPECT_EQ(countFree(h), 0);
    EXPECT_EQ(MemPoolGetBlock(h, &r), nullptr);
    void *p = MemPoolGetBlock2(h, 1, "Test", &r);
    EXPECT_NE(p, nullptr);
    // Unlike MemPoolDelete, this call reports a bad handle as ERR_NOMEMORY.
    EXPECT_EQ(MemPoolGetBlock2(RTS_INVALID_HANDLE, 1, "Test", &r), nullptr);
    EXPECT_EQ(r, kNoMem);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
    EXPECT_EQ(MemPoolDelete(RTS_INVALID_HANDLE, "Test"), kInvalid);
    EXPECT_EQ(MemPoolDelete(nullptr, "Test"), kInvalid);
}

TEST_F(Pool, GetZeroesAndPutFillsAA)
{
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 1, 20, &r);
    ASSERT_EQ(r, kOk);
    auto *p = static_cast<RTS_UI8 *>(MemPoolGetBlock(h, &r));
    ASSERT_NE(p, nullptr);
    // The pool was asked for 20 bytes, but the block has 24 after rounding, and the fills cover
    // the rounding bytes too.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(p[i], 0);
    std::memset(p, 0x11, 24);
    EXPECT_EQ(MemPoolPutBlock(p), kOk);
    // The block is read after it was given back, which works because its memory stays with the
    // pool until MemPoolDelete. The pool has just one block, so the next get must return the same
    // address.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(p[i], 0xAA);
    EXPECT_EQ(MemPoolGetBlock(h, &r), p);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(MemPoolPutBlock(p), kOk);
    EXPECT_EQ(MemPoolPutBlock(nullptr), kParam);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

// The fills cover exactly the user part for every block size (small ones are filled inline
// with overlapping stores, large ones by the C library): nothing of the next block changes.
struct FillCase
{
    const char *name;
    // The size as asked for; the test rounds it up to 8 itself, so 1 becomes 8 while 136 stays
    // 136.
    size_t userSize;
};

const FillCase kFill[] = {
    {"one_byte", 1},   {"eight", 8},      {"sixteen", 16},     {"twenty_four", 24},     {"forty", 40},
    {"fifty_six", 56}, {"sixty_four", 64}, {"seventy_two", 72}, {"one_twenty_eight", 128}, {"one_thirty_six", 136},
    {"five_twelve", 512},
};

class PoolFill : public rtstest::RuntimeFixture, public ::testing::WithParamInterface<FillCase>
{
protected:
    void SetUp() override { startRuntime({&CmpMemPool__Info}); }
};

TEST_P(PoolFill, CoversExactlyTheUserPart)
{
    const size_t n = MEMPOOL_ALIGN8(GetParam().userSize);
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 2, GetParam().userSize, &r);
    ASSERT_EQ(r, kOk);
    auto *a = static_cast<RTS_UI8 *>(MemPoolGetBlock(h, &r));
    auto *b = static_cast<RTS_UI8 *>(MemPoolGetBlock(h, &r));
    // The second block's header follows directly on the first block's user part, so a fill that
    // runs too far hits the header first and then the 0x55 bytes.
    ASSERT_EQ(b, a + n + sizeof(RTS_BCB)) << "blocks in address order";
    // The pattern differs from both fill values, 0 and 0xAA, so a stray write of either kind is
    // noticed.
    std::memset(b, 0x55, n);
    // Copied once both blocks are taken, as getting a block may change its header. From here on,
    // only operations on the first block follow.
    const RTS_BCB headerOfB = *reinterpret_cast<RTS_BCB *>(b - sizeof(RTS_BCB));
    auto nextIntact = [&] {
        EXPECT_EQ(std::memcmp(b - sizeof(RTS_BCB), &headerOfB, sizeof(RTS_BCB)), 0);
        for (size_t i = 0; i < n; ++i)
            ASSERT_EQ(b[i], 0x55) << i;
    };
    EXPECT_EQ(MemPoolPutBlock(a), kOk);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(a[i], 0xAA) << i;
    nextIntact();
    ASSERT_EQ(MemPoolGetBlock(h, &r), a);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(a[i], 0) << i;
    nextIntact();
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolFill, ::testing::ValuesIn(kFill),
                         [](const auto &info) { return std::string(info.param.name); });

// Gets and puts from several threads: no block is ever handed out twice at once.
TEST_F(Pool, ThreadsNeverShareABlock)
{
    constexpr int kThreads = 4, kRounds = 20000;
    RTS_RESULT r;
    // Three blocks for four threads, so that threads compete for blocks and may find the pool
    // empty.
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 3, 64, &r);
    ASSERT_EQ(r, kOk);
    std::atomic<int> clashes{0}, empty{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i)
            {
                // A fresh block is filled with zeros, so its first bytes can serve as an atomic
                // owner mark that starts at 0.
                auto *p = static_cast<std::atomic<int> *>(MemPoolGetBlock(h, nullptr));
                if (p == nullptr)
                {
                    ++empty;
                    continue;
                }
                int expected = 0;
                // Writing t + 1 keeps thread 0 apart from the unowned value 0. If the mark is no
                // longer 0, another thread holds the same block.
                if (!p->compare_exchange_strong(expected, t + 1))
                    ++clashes;
                // Held a moment, by a spin: a yield handed each core to whatever else ran there,
                // and on two busy cores the test took minutes.
                for (int k = 0; k < 64; ++k)
                    (void)p->load(std::memory_order_relaxed);
                // A second holder would have zeroed or marked the block in the meantime, so the
                // mark must still be this thread's own.
                if (p->load() != t + 1)
                    ++clashes;
                MemPoolPutBlock(p);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(clashes.load(), 0);
    // At least one get must have succeeded, or the absence of clashes would prove nothing.
    EXPECT_GT(kThreads * kRounds - empty.load(), 0);
    EXPECT_EQ(countFree(h), 3);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

// Gets that may grow the pool, from several threads at once: each one that grows the
// pool gets a block, even when another thread gets at the same moment.
TEST_F(Pool, GrowingGetsFromThreadsAllSucceed)
{
    constexpr int kThreads = 4, kBlocks = 500;
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 1, 32, &r);
    ASSERT_EQ(r, kOk);
    std::atomic<int> refused{0};
    // Sized before the threads start, and each thread appends to its own element, so no lock is
    // needed.
    std::vector<std::vector<void *>> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBlocks; ++i)
            {
                // Preset to a failure, so a get that returns a block without setting the result is
                // counted as refused.
                RTS_RESULT result = ERR_FAILED;
                // Blocks are kept until all threads are done. With one block at the start and 4 x
                // 500 wanted, nearly each call has to grow the pool.
                void *block = MemPoolGetBlock2(h, 1, "Test", &result);
                if (block == nullptr || result != kOk)
                    ++refused;
                else
                    held[t].push_back(block);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(refused.load(), 0);
    for (auto &blocks : held)
        for (void *block : blocks)
            MemPoolPutBlock(block);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

TEST_F(Pool, AfterCallerExtensionNoFurtherExtension)
{
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 1, 16, &r);
    alignas(8) RTS_UI8 ext[MEMPOOL_STATIC_BUFFER(3, Rec28)];
    // A buffer too small for a single block is refused without using up the one extension by the
    // caller, as the next call still succeeds.
    EXPECT_EQ(MemPoolExtendStatic(h, 10, ext), kNoMem) << "room for no block";
    EXPECT_EQ(MemPoolExtendStatic(h, sizeof(ext), ext), kOk);
    EXPECT_EQ(countFree(h), 1 + 4) << "16-byte blocks: more fit than 28-byte ones";
    // Once the caller has supplied memory, the pool accepts neither heap growth nor a second
    // buffer.
    EXPECT_EQ(MemPoolExtendDynamic(h, "Test", 1), kInvalid);
    EXPECT_EQ(MemPoolExtendStatic(h, sizeof(ext), ext), kInvalid);
    // The count is checked before the state of the pool: 0 blocks gives ERR_PARAMETER even though
    // growth is already barred.
    EXPECT_EQ(MemPoolExtendDynamic(h, "Test", 0), kParam);
    EXPECT_EQ(MemPoolExtendDynamic(RTS_INVALID_HANDLE, "Test", 1), kInvalid);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

TEST_F(Pool, UsedListOrderAndWalk)
{
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 5, 8, &r);
    RTS_HANDLE other = MemPoolCreateDynamic("Test", 1, 8, &r);
    void *b[5];
    for (auto &p : b)
        p = MemPoolGetBlock(h, &r);
    void *foreign = MemPoolGetBlock(other, &r);
    // An empty used list answers ERR_NO_OBJECT, while running off the end of a filled one, further
    // down, answers null with ERR_OK.
    EXPECT_EQ(MemPoolGetFirstBlock(h, &r), nullptr);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NO_OBJECT));

    // The calls build the list out of order: b1, then b0 in front, b3 at the end, and b2 inserted
    // after b1, which gives b0, b1, b2, b3.
    EXPECT_EQ(MemPoolAppendUsedBlock(b[1]), kOk);
    EXPECT_EQ(MemPoolAddUsedBlock(b[0]), kOk);
    EXPECT_EQ(MemPoolAppendUsedBlock(b[3]), kOk);
    EXPECT_EQ(MemPoolInsertUsedBlock(b[1], b[2]), kOk);
    // The refused insert must leave b4 unlinked, because it is appended further down.
    EXPECT_EQ(MemPoolInsertUsedBlock(foreign, b[4]), kParam) << "previous block of another pool";
    EXPECT_EQ(used(h), (std::vector<void *>{b[0], b[1], b[2], b[3]}));

    EXPECT_EQ(MemPoolGetNextBlock(h, b[3], &r), nullptr);
    EXPECT_EQ(r, kOk) << "end of list";

    // Removing the last block must move the tail back to b2. Otherwise the append of b4 would hang
    // it on a block that is no longer in the list.
    EXPECT_EQ(MemPoolRemoveUsedBlock(b[3]), kOk) << "the tail";
    EXPECT_EQ(MemPoolAppendUsedBlock(b[4]), kOk);
    EXPECT_EQ(used(h), (std::vector<void *>{b[0], b[1], b[2], b[4]})) << "tail followed the removal";
    EXPECT_EQ(MemPoolRemoveUsedBlock(b[3]), kParam) << "not in the list";
    EXPECT_EQ(MemPoolRemoveUsedBlock(b[0]), kOk);
    EXPECT_EQ(MemPoolRemoveUsedBlockFromPool(b[2], h), kOk);
    EXPECT_EQ(used(h), (std::vector<void *>{b[1], b[4]}));

    const RTS_UI8 pattern = 0x5C;
    std::memset(b[4], 0, 8);
    static_cast<RTS_UI8 *>(b[4])[3] = pattern;
    // Searches the used list for a block whose one byte at offset 3 equals the pattern. b1 is
    // still zero from the get, so just b4 matches.
    EXPECT_EQ(MemPoolFindBlock(h, 3, 1, &pattern, &r), b[4]);
    const RTS_UI8 absent = 0x77;
    EXPECT_EQ(MemPoolFindBlock(h, 3, 1, &absent, &r), nullptr);
    EXPECT_EQ(r, kParam);

    for (void *p : {b[1], b[4]})
        EXPECT_EQ(MemPoolRemoveUsedBlock(p), kOk);
    for (void *p : b)
        EXPECT_EQ(MemPoolPutBlock(p), kOk);
    EXPECT_EQ(MemPoolPutBlock(foreign), kOk);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
    EXPECT_EQ(MemPoolDelete(other, "Test"), kOk);
    EXPECT_FALSE(log.contains("Pool leak"));
}

TEST_F(Pool, IsValidBlockHandsItsLockToTheCaller)
{
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 2, 8, &r);
    void *live = MemPoolGetBlock(h, &r);
    void *unlinked = MemPoolGetBlock(h, &r);
    ASSERT_EQ(MemPoolAddUsedBlock(live), kOk);
    RTS_HANDLE sem = reinterpret_cast<RTS_PCB *>(h)->lock;
    // Without a real semaphore the checks from the other thread would say nothing about locking.
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(sem));

    // On success the pool stays locked, so the block cannot vanish while the caller uses it, and
    // the caller owes a MemPoolUnlock. On a miss or a bad parameter nothing is owed.
    ASSERT_EQ(MemPoolIsValidBlock(h, live), kOk);
    RTS_RESULT whileHeld = 99;
    // Tried from another thread because the semaphore can be entered again by the thread that
    // holds it.
    std::thread([&] { whileHeld = SysSemTry(sem); }).join();
    EXPECT_EQ(whileHeld, static_cast<RTS_RESULT>(ERR_FAILED)) << "another thread cannot lock the pool";
    EXPECT_EQ(MemPoolUnlock(h), kOk);
    RTS_RESULT afterUnlock = 99;
    std::thread([&] {
        afterUnlock = MemPoolLock(h);
        MemPoolUnlock(h);
    }).join();
    EXPECT_EQ(afterUnlock, kOk);

    // The block is taken but not in the used list, and only linked blocks count as valid.
    EXPECT_EQ(MemPoolIsValidBlock(h, unlinked), static_cast<RTS_RESULT>(ERR_FAILED));
    RTS_RESULT afterMiss = 99;
    std::thread([&] {
        afterMiss = SysSemTry(sem);
        SysSemLeave(sem);
    }).join();
    EXPECT_EQ(afterMiss, kOk) << "a miss leaves the pool unlocked";
    EXPECT_EQ(MemPoolIsValidBlock(h, nullptr), kParam);
    EXPECT_EQ(MemPoolRemoveUsedBlock(live), kOk);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

void *g_deleted[4];
void *g_deleteParam;
int g_deleteCalls;
void onDelete(void *block, void *param)
{
    // The index wraps at 4 to stay inside the array while the counter goes on, so a test has to
    // reset the counter before it looks at g_deleted[0].
    g_deleted[g_deleteCalls++ % 4] = block;
    g_deleteParam = param;
}

TEST_F(Pool, RemovalWhileReadersHoldAReferenceIsDeferred)
{
    alignas(8) RTS_UI8 buf[MEMPOOL_STATIC_BUFFER(2, Rec28)];
    MemPoolConfiguration cfg{};
    cfg.options = MEM_POOL_STATIC;
    cfg.pfDeleteFunction = onDelete;
    cfg.config.stat = {sizeof(Rec28), sizeof(buf), buf};
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreate(&cfg, &r);
    ASSERT_EQ(r, kOk);
    void *a = MemPoolGetBlock(h, &r);
    void *b = MemPoolGetBlock(h, &r);
    MemPoolAppendUsedBlock(a);
    MemPoolAppendUsedBlock(b);

    // The 1 restricts the release to marked blocks. Both blocks are linked but neither is marked,
    // so they stay.
    EXPECT_EQ(MemPoolReleaseBlocks(h, 1, nullptr), kOk) << "nothing marked: nothing done";
    ASSERT_EQ(MemPoolAddRef_LF(h), kOk);
    EXPECT_EQ(MemPoolLock_LF(h), static_cast<RTS_RESULT>(ERR_READERS_ACTIVE));
    // The lock call is paired with an unlock even though it answered ERR_READERS_ACTIVE.
    EXPECT_EQ(MemPoolUnlock_LF(h), kOk);
    // With a reader active the block is only marked, and ERR_PENDING tells the caller that it must
    // not put the block back itself.
    EXPECT_EQ(MemPoolRemoveUsedBlock_LF(a), kPending);
    EXPECT_EQ(used(h), (std::vector<void *>{a, b})) << "still linked";
    EXPECT_EQ(MemPoolIsValidBlock_LF(h, a), kParam) << "but invisible to readers";
    // A hit takes a reference for the caller, a miss does not. The count goes from 1 to 2 here,
    // the first release brings it to 1, which still blocks MemPoolReleaseBlocks, and the second
    // brings it to 0.
    EXPECT_EQ(MemPoolIsValidBlock_LF(h, b), kOk);
    EXPECT_EQ(MemPoolReleaseRef_LF(h), kOk);
    EXPECT_EQ(MemPoolReleaseBlocks(h, 1, &r), kPending) << "a reference is still held";
    EXPECT_EQ(MemPoolReleaseRef_LF(h), kOk);

    g_deleteCalls = 0;
    int param = 0;
    // The delete function is called for the marked block with the caller's parameter, and the
    // block returns to the free list.
    EXPECT_EQ(MemPoolReleaseBlocks(h, 1, &param), kOk);
    EXPECT_EQ(g_deleteCalls, 1);
    EXPECT_EQ(g_deleted[0], a);
    EXPECT_EQ(g_deleteParam, &param);
    EXPECT_EQ(used(h), std::vector<void *>{b});
    EXPECT_EQ(MemPoolGetBlock(h, &r), a) << "free again";

    // A count of 0 releases blocks that were never marked as well, which here is b.
    EXPECT_EQ(MemPoolReleaseBlocks(h, 0, nullptr), kOk) << "all blocks";
    EXPECT_TRUE(used(h).empty());
    EXPECT_EQ(MemPoolReleaseBlocks(h, 0, nullptr), kPending) << "empty used list";
    // Only a is still out, taken again above; b was put back by the release.
    EXPECT_EQ(MemPoolPutBlock(a), kOk);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

TEST_F(Pool, ReadersWalkWhileBlocksAreRemoved)
{
    constexpr int kBlocks = 64;
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", kBlocks, 16, &r);
    std::vector<void *> blocks;
    for (int i = 0; i < kBlocks; ++i)
    {
        blocks.push_back(MemPoolGetBlock(h, &r));
        MemPoolAppendUsedBlock(blocks.back());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    auto reader = [&] {
        while (!stop)
        {
            for (void *b : blocks)
                if (MemPoolIsValidBlock_LF(h, b) == ERR_OK)
                    MemPoolReleaseRef_LF(h);
            ++walks;
        }
    };
    std::thread r1(reader), r2(reader);
    // Waits until two walks are complete, so the removals begin while readers are already running.
    while (walks < 2)
        std::this_thread::yield();
    std::vector<void *> removedAtOnce;
    for (void *b : blocks)
    {
        // ERR_OK means that the block is unlinked and now belongs to the caller, who must put it
        // back. ERR_PENDING means that it stays linked and marked for a later release.
        RTS_RESULT rr = MemPoolRemoveUsedBlock_LF(b);
        ASSERT_TRUE(rr == ERR_OK || rr == ERR_PENDING) << rr;
        if (rr == ERR_OK)
            removedAtOnce.push_back(b);
    }
    stop = true;
    r1.join();
    r2.join();
    // If each removal succeeded at once the used list is empty, and MemPoolReleaseBlocks then
    // answers ERR_PENDING instead of ERR_OK.
    const bool anyDeferred = removedAtOnce.size() < blocks.size();
    // the marked blocks are unlinked and put back now that no reader holds the pool
    EXPECT_EQ(MemPoolReleaseBlocks(h, 1, nullptr), anyDeferred ? kOk : kPending);
    EXPECT_TRUE(used(h).empty());
    for (void *b : removedAtOnce)
        MemPoolPutBlock(b);
    // Blocks put back here and blocks put back by the release must add up to the whole pool, with
    // none lost or returned twice.
    EXPECT_EQ(countFree(h), kBlocks);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

TEST_F(Pool, DeleteReportsEachLinkedBlock)
{
    RTS_RESULT r;
    RTS_HANDLE h = MemPoolCreateDynamic("Leaky", 3, 12, &r);
    void *a = MemPoolGetBlock(h, &r);
    void *b = MemPoolGetBlock(h, &r);
    (void)MemPoolGetBlock(h, &r);  // taken, never linked: not reported
    MemPoolAppendUsedBlock(a);
    MemPoolAppendUsedBlock(b);
    char expected[128];
    // The reported size is the rounded one: 12 bytes asked for, 16 in the block. The line for a
    // comes first because it was linked first.
    std::snprintf(expected, sizeof(expected), "**** Pool leak: Cmp=Leaky, hPool=0x%lx, pBlock=0x%lx, Size=16",
                  static_cast<unsigned long>(reinterpret_cast<RTS_UINTPTR>(h)),
                  static_cast<unsigned long>(reinterpret_cast<RTS_UINTPTR>(a)));
    EXPECT_EQ(MemPoolDelete(h, "Leaky"), kOk);
    auto lines = log.lines();
    ASSERT_EQ(log.count("Pool leak"), 2u);
    EXPECT_EQ(lines[0].text, expected);
    EXPECT_EQ(lines[0].cmpId, static_cast<CMPID>(CMPID_CmpMemPool));
    EXPECT_EQ(lines[0].classId, LOG_DEBUG);
    EXPECT_EQ(lines[0].errorId, 1u);
    log.clear();
}

TEST_F(Pool, ConfigurationsAndLocks)
{
    RTS_RESULT r = 99;
    // A missing configuration is reported as ERR_NOMEMORY, while one whose options name no kind of
    // pool gives ERR_PARAMETER.
    EXPECT_EQ(MemPoolCreate(nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kNoMem);
    MemPoolConfiguration cfg{};
    EXPECT_EQ(MemPoolCreate(&cfg, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kParam);

    cfg.options = MEM_POOL_DYNAMIC | MEM_POOL_NO_SEMAPHORE;
    cfg.config.dynamic = {"Test", 2, 8};
    RTS_HANDLE h = MemPoolCreate(&cfg, &r);
    ASSERT_EQ(r, kOk);
    // A pool made without a semaphore by choice answers differently from one made before the
    // component was up, which gives ERR_NOTINITIALIZED.
    EXPECT_EQ(MemPoolLock(h), static_cast<RTS_RESULT>(ERR_NOTIMPLEMENTED)) << "no semaphore";
    EXPECT_EQ(MemPoolLock(nullptr), kParam);
    EXPECT_EQ(MemPoolLockBlock(nullptr), kParam);
    // The handle is the address of the control block itself, which is what lets these tests cast
    // it.
    EXPECT_EQ(MemPoolGetPCB(h, &r), reinterpret_cast<RTS_PCB *>(h));
    EXPECT_EQ(MemPoolGetPCB(RTS_INVALID_HANDLE, &r), nullptr);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(MemPoolCreateSyncObject(RTS_INVALID_HANDLE), kParam);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

TEST_F(Pool, SemaphoreFailureFailsTheCreationWithALogLine)
{
    // Makes the semaphore's allocation fail while leaving the heap of the pool alone. The table is
    // static, so it outlives the call that installs it.
    static const SysSemOsCalls failing = {[](size_t) -> void * { return nullptr; }, free};
    const SysSemOsCalls *old = SysSemOsSetCalls(&failing);
    RTS_RESULT r = 99;
    EXPECT_EQ(MemPoolCreateDynamic("Test", 1, 8, &r), RTS_INVALID_HANDLE);
    // Restored before the checks, so the failing allocator does not stay in place for later tests.
    SysSemOsSetCalls(old);
    EXPECT_EQ(r, kNoMem);
    EXPECT_EQ(log.count("Could not create mempool sync object: Cmp=CmpMemPool, hPool=0x"), 1u);
}

// ---- hashed pools ----

TEST_F(Pool, HashedHandlesCountFromOne)
{
    RTS_RESULT r;
    RTS_HANDLE pool = MemPoolCreateDynamic("Test", 2, 16, &r);
    RTS_HANDLE t = MemPoolCreateHashTable(pool, 5, "Test", &r);
    ASSERT_EQ(r, kOk);
    RTS_I32 h1 = MemPoolGetBlockHashed(t, 0, &r);
    RTS_I32 h2 = MemPoolGetBlockHashed(t, 0, &r);
    EXPECT_EQ(h1, 1);
    EXPECT_EQ(h2, 2);
    // The refused get still uses up a number: handle 3 never exists, the lookup below finds
    // nothing for it, and the next block gets 4.
    EXPECT_EQ(MemPoolGetBlockHashed(t, 0, &r), -1) << "pool empty, no growth asked";
    RTS_I32 h4 = MemPoolGetBlockHashed(t, 2, &r);
    EXPECT_EQ(h4, 4) << "handles keep counting";
    void *b1 = MemPoolGetBlockByHash(t, h1, &r);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(MemPoolGetBlockByHash(t, 3, &r), nullptr);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    // This takes the block out of the table but does not free it. The pointer must be looked up
    // beforehand, because the handle leads nowhere afterwards and the block still has to be put
    // back.
    EXPECT_EQ(MemPoolRemoveBlockHashed(t, h1), kOk);
    EXPECT_EQ(MemPoolRemoveBlockHashed(t, h1), static_cast<RTS_RESULT>(ERR_NO_OBJECT));
    EXPECT_EQ(MemPoolPutBlock(b1), kOk);
    for (RTS_I32 h : {h2, h4})
    {
        void *b = MemPoolGetBlockByHash(t, h, &r);
        EXPECT_EQ(MemPoolRemoveBlockHashed(t, h), kOk);
        MemPoolPutBlock(b);
    }
    EXPECT_EQ(MemPoolDeleteHashTable(t), kOk);
    EXPECT_EQ(MemPoolDeleteHashTable(t), kParam) << "gone";
    EXPECT_EQ(MemPoolDelete(pool, "Test"), kOk);
    EXPECT_FALSE(log.contains("Pool leak"));
}

struct WithEntry
{
    // Placed first so that the hash entry has an offset other than 0, which shows that the offset
    // is respected.
    RTS_UI64 payload;
    CMUtlHashEntry entry;
};

TEST_F(Pool, HashEntryInsideTheBlock)
{
    RTS_RESULT r;
    RTS_HANDLE pool = MemPoolCreateDynamic("Test", 1, sizeof(WithEntry), &r);
    RTS_HANDLE t = MemPoolCreateHashTable(pool, 3, "Test", &r);
    // With the offset given, the table uses the entry stored in the block itself; its pData must
    // point back to the start of the block.
    RTS_I32 h = MemPoolGetBlockHashed2(t, 0, offsetof(WithEntry, entry), &r);
    ASSERT_EQ(h, 1);
    auto *b = static_cast<WithEntry *>(MemPoolGetBlockByHash(t, h, &r));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->entry.pData, b) << "the block's own entry is in the table";
    EXPECT_EQ(MemPoolRemoveBlockHashed(t, h), kOk);
    MemPoolPutBlock(b);
    EXPECT_EQ(MemPoolDeleteHashTable(t), kOk);
    EXPECT_EQ(MemPoolDelete(pool, "Test"), kOk);
}

// A switchable calloc: the heap works normally until fail is set, so a test can pick the single
// allocation that is to fail.
struct FailingHeap
{
    static inline std::atomic<bool> fail{false};
    static void *calloc_(size_t n, size_t s) { return fail ? nullptr : calloc(n, s); }
};

TEST_F(Pool, HashFailuresLoseNothing)
{
    static const SysMemOsCalls heap = [] {
        // Starts from the default calls and swaps one of them, so memory is still freed in the
        // usual way.
        SysMemOsCalls c = *SysMemOsDefaultCalls();
        c.pfCalloc = FailingHeap::calloc_;
        return c;
    }();
    const SysMemOsCalls *old = SysMemOsSetCalls(&heap);
    RTS_RESULT r;
    RTS_HANDLE pool = MemPoolCreateDynamic("Test", 2, 16, &r);

    // a table whose buckets cannot be had is not created
    FailingHeap::fail = true;
    EXPECT_EQ(MemPoolCreateHashTable(pool, 4, "Test", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kNoMem);
    FailingHeap::fail = false;

    RTS_HANDLE t = MemPoolCreateHashTable(pool, 4, "Test", &r);
    ASSERT_NE(t, RTS_INVALID_HANDLE);
    // the entry cannot be allocated: the block goes back to its pool
    FailingHeap::fail = true;
    EXPECT_EQ(MemPoolGetBlockHashed(t, 0, &r), -1);
    EXPECT_EQ(r, kNoMem);
    FailingHeap::fail = false;
    // Both blocks are free and none is linked, so the failed get has undone its own steps
    // completely.
    EXPECT_EQ(countFree(pool), 2);
    EXPECT_TRUE(used(pool).empty());
    SysMemOsSetCalls(old);

    EXPECT_EQ(MemPoolCreateHashTable(RTS_INVALID_HANDLE, 4, "Test", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, kParam);
    // A table needs at least one bucket and a component name; both are refused when missing.
    EXPECT_EQ(MemPoolCreateHashTable(pool, 0, "Test", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(MemPoolCreateHashTable(pool, 4, nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(MemPoolGetBlockHashed(RTS_INVALID_HANDLE, 0, &r), -1);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(MemPoolDeleteHashTable(t), kOk);
    EXPECT_EQ(MemPoolDelete(pool, "Test"), kOk);
}

// Uses no fixture, so the component is not started here and the pool gets no semaphore.
TEST(PoolBeforeInit, NoSemaphoreAndLocksAnswer3)
{
    RTS_RESULT r = 99;
    RTS_HANDLE h = MemPoolCreateDynamic("Test", 1, 8, &r);
    ASSERT_EQ(r, kOk) << "pools can be made before the component is up";
    EXPECT_TRUE(RTS_HANDLE_IS_BAD(reinterpret_cast<RTS_PCB *>(h)->lock));
    EXPECT_EQ(MemPoolLock(h), static_cast<RTS_RESULT>(ERR_NOTINITIALIZED));
    // The semaphore cannot be added afterwards either as long as the component is not up.
    EXPECT_EQ(MemPoolCreateSyncObject(h), static_cast<RTS_RESULT>(ERR_NOTINITIALIZED));
    EXPECT_EQ(MemPoolAddRef_LF(h), static_cast<RTS_RESULT>(ERR_NOTINITIALIZED));
    void *b = MemPoolGetBlock(h, &r);
    EXPECT_NE(b, nullptr) << "works without locking";
    MemPoolPutBlock(b);
    EXPECT_EQ(MemPoolDelete(h, "Test"), kOk);
}

} // namespace
