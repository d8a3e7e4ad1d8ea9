// Heap blocks, areas, byte swapping, the pointer test and the memory-lock setting.
#include "SysMem.h"
#include "SysMemLinux.h"

#include "rtstest/FakeSettings.h"
#include "rtstest/FrameDriver.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kParam = ERR_PARAMETER;
constexpr RTS_RESULT kNoMem = ERR_NOMEMORY;

// A table of OS calls that counts and can fail chosen calls.
struct OsFake
{
    static inline std::atomic<int> reallocCalls{0};
    static inline std::atomic<bool> failRealloc{false};
    static inline std::atomic<bool> failCalloc{false};
    static inline std::atomic<bool> failMmap{false};
    static inline std::atomic<int> mlockFlags{-1};
    static inline std::atomic<int> munlockCalls{0};

    static void *calloc_(size_t n, size_t s) { return failCalloc ? nullptr : calloc(n, s); }
    static void *realloc_(void *p, size_t s)
    {
        ++reallocCalls;
        return failRealloc ? nullptr : realloc(p, s);
    }
    static void *mmap_(void *a, size_t l, int p, int f, int fd, off_t o)
    {
        return failMmap ? MAP_FAILED : mmap(a, l, p, f, fd, o);
    }
    static int mlockall_(int flags)
    {
        mlockFlags = flags;
        return 0;
    }
    static int munlockall_()
    {
        ++munlockCalls;
        return 0;
    }
    static inline std::atomic<bool> failPipe{false};
    static int pipe2_(int fds[2], int flags) { return failPipe ? -1 : SysMemOsDefaultCalls()->pfPipe2(fds, flags); }
    static const SysMemOsCalls *table()
    {
        static const SysMemOsCalls t = [] {
            SysMemOsCalls c = *SysMemOsDefaultCalls();
            c.pfCalloc = calloc_;
            c.pfRealloc = realloc_;
            c.pfMmap = mmap_;
            c.pfMlockall = mlockall_;
            c.pfMunlockall = munlockall_;
            c.pfPipe2 = pipe2_;
            return c;
        }();
        return &t;
    }
};

class SysMemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OsFake::reallocCalls = 0;
        OsFake::failRealloc = OsFake::failCalloc = OsFake::failMmap = OsFake::failPipe = false;
        OsFake::mlockFlags = -1;
        OsFake::munlockCalls = 0;
        m_old = SysMemOsSetCalls(OsFake::table());
    }
    void TearDown() override { SysMemOsSetCalls(m_old); }
    const SysMemOsCalls *m_old = nullptr;
};

TEST_F(SysMemTest, AllocDataIsZeroedAndRefusesSizeZero)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysMemAllocData("T", 0, &r), nullptr);
    EXPECT_EQ(r, kParam);
    auto *p = static_cast<unsigned char *>(SysMemAllocData("T", 100, &r));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r, kOk);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0);
    OsFake::failCalloc = true;
    EXPECT_EQ(SysMemAllocData("T", 10, &r), nullptr);
    EXPECT_EQ(r, kNoMem);
    EXPECT_EQ(SysMemMalloc(10), nullptr);
    EXPECT_EQ(SysMemFreeData("T", p), kOk);
    EXPECT_EQ(SysMemFreeData("T", nullptr), kParam);
}

TEST_F(SysMemTest, ReallocKeepsTheBlockOnEveryFailure)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysMemReallocData("T", nullptr, 8, &r), nullptr);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(OsFake::reallocCalls.load(), 0) << "a null block allocates nothing";

    auto *p = static_cast<char *>(SysMemAllocData("T", 8, &r));
    std::strcpy(p, "keepme");
    // size 0 would free inside realloc; it is refused and the block stays usable
    EXPECT_EQ(SysMemReallocData("T", p, 0, &r), nullptr);
    EXPECT_EQ(r, kParam);
    EXPECT_STREQ(p, "keepme");

    OsFake::failRealloc = true;
    EXPECT_EQ(SysMemReallocData("T", p, 64, &r), nullptr);
    EXPECT_EQ(r, kNoMem);
    EXPECT_STREQ(p, "keepme");
    EXPECT_EQ(SysMemRealloc(p, 64), nullptr);
    OsFake::failRealloc = false;

    auto *q = static_cast<char *>(SysMemReallocData("T", p, 4096, &r));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(r, kOk);
    EXPECT_STREQ(q, "keepme");
    SysMemFree(q);
}

struct SwapCase
{
    const char *name;
    RTS_I32 size;
    RTS_I32 count;
    RTS_I32 expected;
    std::vector<unsigned char> after;  // of the bytes 1..12
};

const SwapCase kSwap[] = {
    {"three_words", 4, 3, 12, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9}},
    {"two_halves", 2, 2, 4, {2, 1, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"one_long", 8, 1, 8, {8, 7, 6, 5, 4, 3, 2, 1, 9, 10, 11, 12}},
    {"size_three", 3, 1, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"size_six", 6, 1, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"size_six_no_values", 6, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"size_zero", 0, 1, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"size_ten", 10, 1, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"count_zero", 4, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
};

class ForceSwap : public ::testing::TestWithParam<SwapCase>
{
};

TEST_P(ForceSwap, ReversesEachValue)
{
    const SwapCase &c = GetParam();
    std::vector<unsigned char> buf = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(SysMemForceSwap(buf.data(), c.size, c.count), c.expected);
    EXPECT_EQ(buf, c.after);
    EXPECT_EQ(SysMemSwap(buf.data(), c.size, c.count), 0);
    EXPECT_EQ(buf, c.after) << "same byte order: nothing to swap";
}

INSTANTIATE_TEST_SUITE_P(SysMem, ForceSwap, ::testing::ValuesIn(kSwap),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SysMemSwapNull, NullBufferFailsAtTheFirstValue)
{
    EXPECT_EQ(SysMemForceSwap(nullptr, 4, 1), -1);
    EXPECT_EQ(SysMemForceSwap(nullptr, 4, 0), 0);
}

// A readable page with an unmapped page right after it.
struct PageEdge
{
    PageEdge()
    {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        base = static_cast<unsigned char *>(
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        munmap(base + page, page);
    }
    ~PageEdge() { munmap(base, page); }
    unsigned char *lastByte() const { return base + page - 1; }
    unsigned char *unmapped() const { return base + page; }
    size_t page;
    unsigned char *base;
};

TEST(SysMemValidPointer, AnswersWithoutFaulting)
{
    PageEdge edge;
    int local = 5;
    EXPECT_EQ(SysMemIsValidPointer(reinterpret_cast<void *>(0x1000), 1, 0), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(SysMemIsValidPointer(reinterpret_cast<void *>(0xFFFF), 1, 0), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(SysMemIsValidPointer(nullptr, 1, 0), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(SysMemIsValidPointer(&local, 1, 0), kOk);
    EXPECT_EQ(SysMemIsValidPointer(&local, sizeof(local), 1), kOk);
    EXPECT_EQ(SysMemIsValidPointer(edge.lastByte(), 1, 0), kOk);
    EXPECT_EQ(SysMemIsValidPointer(edge.lastByte(), 2, 0), static_cast<RTS_RESULT>(ERR_FAILED)) << "last byte unmapped";
    EXPECT_EQ(SysMemIsValidPointer(edge.lastByte(), 0, 0), kOk) << "size 0 tests the first byte only";
    EXPECT_EQ(SysMemIsValidPointer(edge.unmapped(), 0, 0), static_cast<RTS_RESULT>(ERR_FAILED));
}

TEST_F(SysMemTest, PointerTestWithoutAPipeAnswersNotValid)
{
    int local = 5;
    OsFake::failPipe = true;
    EXPECT_EQ(SysMemIsValidPointer(&local, 1, 0), static_cast<RTS_RESULT>(ERR_FAILED));
    OsFake::failPipe = false;
    EXPECT_EQ(SysMemIsValidPointer(&local, 1, 0), kOk);
}

TEST(SysMemValidPointer, UnmappedPageOnAPlainThreadAnswers1)
{
    PageEdge edge;
    RTS_RESULT r = 99;
    std::thread t([&] { r = SysMemIsValidPointer(edge.unmapped(), 16, 0); });
    t.join();
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_FAILED));
}

TEST_F(SysMemTest, AreasMapAndUnmap)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysMemAllocArea("T", DA_NO_AREA, 4096, &r), nullptr);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_FAILED));

    auto *a = static_cast<unsigned char *>(SysMemAllocArea("T", 0, 10000, &r));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(r, kOk);
    EXPECT_EQ(a[0], 0);
    a[9999] = 7;
    EXPECT_EQ(SysMemFreeArea("T", a + 16), kParam) << "not the start of an area";
    EXPECT_EQ(SysMemFreeArea("T", a), kOk);
    EXPECT_EQ(SysMemFreeArea("T", a), kParam) << "already gone";
    EXPECT_EQ(SysMemFreeArea("T", nullptr), kParam);
    int local = 0;
    EXPECT_EQ(SysMemFreeArea("T", &local), kParam);

    OsFake::failMmap = true;
    EXPECT_EQ(SysMemAllocArea("T", 0, 4096, &r), nullptr);
    EXPECT_EQ(r, kNoMem);
}

TEST_F(SysMemTest, AreaWithoutListElementIsHandedOutButNotFreeable)
{
    RTS_RESULT r = 99;
    OsFake::failCalloc = true;
    void *a = SysMemAllocArea("T", 0, 4096, &r);
    OsFake::failCalloc = false;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(r, kOk);
    EXPECT_EQ(SysMemFreeArea("T", a), kParam);
    munmap(a, 4096);
}

TEST(SysMemAreas, ConcurrentAllocAndFree)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
            {
                RTS_RESULT r = 99;
                void *a = SysMemAllocArea("T", 0, 4096, &r);
                if (a == nullptr || SysMemFreeArea("T", a) != ERR_OK)
                    ++failures;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(SysMemMisc, CodeAndHeapSizeAreNotAvailable)
{
    RTS_RESULT r = 99;
    EXPECT_EQ(SysMemAllocCode("T", 64, &r), nullptr);
    EXPECT_EQ(r, kNoMem);
    EXPECT_EQ(SysMemFreeCode("T", &r), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(SysMemGetCurrentHeapSize(&r), 0u);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NOT_SUPPORTED));
}

TEST(SysMemTwins, LibraryWrappers)
{
    unsigned char a[4] = {1, 2, 3, 4}, b[4] = {0, 0, 0, 0};
    sysmemcpy_struct c{b, a, 4, nullptr};
    sysmemcpy(&c);
    EXPECT_EQ(c.SysMemCpy, b);
    EXPECT_EQ(b[3], 4);
    sysmemcmp_struct m{a, b, 4, 99};
    sysmemcmp(&m);
    EXPECT_EQ(m.SysMemCmp, 0);
    sysmemset_struct s{b, 0x1FF, 4, nullptr};
    sysmemset(&s);
    EXPECT_EQ(b[0], 0xFF) << "low 8 bits of the value";
    sysmemmove_struct mv{a + 1, a, 3, nullptr};
    sysmemmove(&mv);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[3], 3);
    RTS_IEC_RESULT r = 99;
    sysmemallocdata_struct al{const_cast<char *>("T"), 16, &r, nullptr};
    sysmemallocdata(&al);
    ASSERT_NE(al.SysMemAllocData, nullptr);
    EXPECT_EQ(r, kOk);
    sysmemfreedata_struct fr{const_cast<char *>("T"), al.SysMemAllocData, 99};
    sysmemfreedata(&fr);
    EXPECT_EQ(fr.SysMemFreeData, kOk);
}

struct MemlockCase
{
    const char *name;
    const char *setting;  // null: key absent
    int lockFlags;        // -1: no lock
};

const MemlockCase kMemlock[] = {
    {"absent", nullptr, -1},
    {"off", "0", -1},
    {"on", "1", MCL_CURRENT | MCL_FUTURE},
};

class Memlock : public SysMemTest, public ::testing::WithParamInterface<MemlockCase>
{
};

TEST_P(Memlock, LocksAtInit2AndUnlocksAtExit2)
{
    rtstest::FakeSettings settings;
    if (GetParam().setting != nullptr)
        settings.set("SysMem", "Linux.Memlock", GetParam().setting);
    rtstest::FrameDriver driver;
    ASSERT_EQ(driver.start({rtstest::FakeSettings::info(), &SysMem__Info}), kOk);
    EXPECT_EQ(OsFake::mlockFlags.load(), GetParam().lockFlags);
    driver.stop();
    EXPECT_EQ(OsFake::munlockCalls.load(), GetParam().lockFlags == -1 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(SysMem, Memlock, ::testing::ValuesIn(kMemlock),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
