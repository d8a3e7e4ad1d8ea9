// OpenSSL's memory functions: installed at the component's start before OpenSSL's first
// allocation (this binary touches OpenSSL only through the component), the cache of blocks of
// 8 MiB and more, its 5 s wait on the test kit's clock, reallocation of cached blocks, and blocks
// that outlive a stop of the component.
#include "CryptoMemory.h"
#include "rtstest/CryptoTestKit.h"

#include "rtstest/ManualClock.h"

#include <openssl/crypto.h>


using namespace cryptotest;

namespace {

constexpr size_t kLarge = RORIREDOZE_LARGE_BLOCK;

void *alloc(size_t n)
{
    return RorIredOZE_wrapper_malloc(n, __FILE__, __LINE__);
}
void release(void *p)
{
    RorIredOZE_wrapper_free(p, __FILE__, __LINE__);
}

// The wait sleeps on the caller's thread, so the sleep advances the hand clock.
rtstest::ManualClock *g_clock = nullptr;
int g_sleeps = 0;
void *g_releaseOnFirstSleep = nullptr;

RTS_RESULT handSleep(RTS_HANDLE, RTS_UI32 ms)
{
    g_sleeps++;
    if (g_sleeps == 1 && g_releaseOnFirstSleep != nullptr)
        release(g_releaseOnFirstSleep);
    g_clock->advanceMs(ms);
    return ERR_OK;
}

// The runtime fixture's clock is in the test's hand; the large-block wait sleeps on it.
class Memory : public CryptoRuntime
{
protected:
    void SetUp() override
    {
        CryptoRuntime::SetUp();
        start();
        holdClock();
    }
    void TearDown() override
    {
        releaseClock();
        CryptoRuntime::TearDown();
    }
    void holdClock()
    {
        g_clock = &clock;
        g_sleeps = 0;
        g_releaseOnFirstSleep = nullptr;
        RorIredOZESetLargeBlockSleep(handSleep);
    }
    void releaseClock()
    {
        RorIredOZESetLargeBlockSleep(nullptr);
        g_clock = nullptr;
    }
    void restart(const std::string &settings = "")
    {
        releaseClock();
        stopCm();
        if (settings.empty())
            start();
        else {
            std::string ini = dir.write("rt2.cfg", "[SysCrypto]\n" + settings);
            auto rows = rtstest::coreComponents();
            rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
            rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
            ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
        }
        holdClock();
    }
};

TEST_F(Memory, OpensslAllocatesThroughTheComponent)
{
    CRYPTO_malloc_fn m = nullptr;
    CRYPTO_realloc_fn r = nullptr;
    CRYPTO_free_fn f = nullptr;
    CRYPTO_get_mem_functions(&m, &r, &f);
    EXPECT_EQ(m, &RorIredOZE_wrapper_malloc);
    EXPECT_EQ(r, &RorIredOZE_wrapper_realloc);
    EXPECT_EQ(f, &RorIredOZE_wrapper_free);
    EXPECT_FALSE(log.contains("Failed to init the memorysystem"));
    // A restart can't install them again, and needn't: they are still in place.
    restart();
    EXPECT_FALSE(log.contains("Failed to init the memorysystem"));
    std::vector<RTS_UI8> buf(16);
    RtsByteString s = empty(buf);
    EXPECT_EQ(CryptoGenerateRandomNumber(16, &s), (RTS_RESULT)ERR_OK);
}

TEST_F(Memory, LargeBlocksAreCachedAndReusedSmallerOnesAreNot)
{
    void *big = alloc(kLarge);
    ASSERT_NE(big, nullptr);
    memset(big, 0x5A, kLarge);
    release(big);
    void *belowLimit = alloc(kLarge - 1); // from the heap, not the free cached block
    ASSERT_NE(belowLimit, nullptr);
    EXPECT_NE(belowLimit, big);
    release(belowLimit);
    void *again = alloc(kLarge);
    EXPECT_EQ(again, big);
    void *second = alloc(kLarge); // the cached one is in use: a new block after the wait
    EXPECT_NE(second, big);
    release(again);
    release(second);
    EXPECT_EQ(alloc(kLarge), big); // first fitting record in list order
    release(big);
    EXPECT_EQ(alloc(0), nullptr);
}

TEST_F(Memory, AReallocatedCachedBlockKeepsItsData)
{
    auto *p = static_cast<unsigned char *>(alloc(kLarge));
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < kLarge; i += 4096)
        p[i] = static_cast<unsigned char>(i / 4096);
    p[kLarge - 1] = 0xEE;
    auto *q = static_cast<unsigned char *>(RorIredOZE_wrapper_realloc(p, kLarge + 4096, __FILE__, __LINE__));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    bool same = true;
    for (size_t i = 0; i < kLarge; i += 4096)
        same = same && q[i] == static_cast<unsigned char>(i / 4096);
    EXPECT_TRUE(same);
    EXPECT_EQ(q[kLarge - 1], 0xEE);
    EXPECT_EQ(alloc(kLarge), p); // the old block went back to the cache
    auto *r = static_cast<unsigned char *>(RorIredOZE_wrapper_realloc(q, 64, __FILE__, __LINE__));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0);
    release(r);
    release(p);

    // Ordinary blocks grow in place or move, data kept.
    auto *s = static_cast<unsigned char *>(alloc(8));
    memcpy(s, "abcdefg", 8);
    s = static_cast<unsigned char *>(RorIredOZE_wrapper_realloc(s, 100000, __FILE__, __LINE__));
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(reinterpret_cast<char *>(s), "abcdefg");
    EXPECT_EQ(RorIredOZE_wrapper_realloc(s, 0, __FILE__, __LINE__), nullptr); // freed
}

TEST_F(Memory, AllFittingBlocksInUseWaitFiveSecondsThenGetANewOne)
{
    void *a = alloc(kLarge), *b = alloc(kLarge);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    g_sleeps = 0;
    uint64_t before = clock.nowNs();
    void *c = alloc(kLarge);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(g_sleeps, 50); // 100 ms steps until more than 4999 ms have passed
    EXPECT_EQ(clock.nowNs() - before, 5000000000ull);

    // A bigger request than any record makes no wait at all.
    g_sleeps = 0;
    void *d = alloc(kLarge * 2);
    EXPECT_EQ(g_sleeps, 0);

    // One released during the wait is taken at the next walk.
    g_releaseOnFirstSleep = b;
    void *e = alloc(kLarge);
    EXPECT_EQ(e, b);
    EXPECT_EQ(g_sleeps, 1);
    for (void *p : {a, c, d, e})
        release(p);
}

TEST_F(Memory, BlocksInUseOutliveTheStopAndAreFreedAfterIt)
{
    auto *kept = static_cast<unsigned char *>(alloc(kLarge));
    void *cached = alloc(kLarge);
    ASSERT_NE(kept, nullptr);
    release(cached);
    releaseClock();
    stopCm(); // frees the cached block, not the one in use
    memset(kept, 1, kLarge);
    release(kept); // the cache is gone: straight to the allocator
    start();
    holdClock();
    void *fresh = alloc(kLarge);
    ASSERT_NE(fresh, nullptr);
    release(fresh);
}

TEST_F(Memory, TheSettingSwitchesTheCacheOff)
{
    restart("[RorIredOZE]\nUseLargeMemBlockPool=0\n");
    void *a = alloc(kLarge), *b = alloc(kLarge); // no cache: no wait
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(g_sleeps, 0);
    release(a);
    release(b);
}

} // namespace
