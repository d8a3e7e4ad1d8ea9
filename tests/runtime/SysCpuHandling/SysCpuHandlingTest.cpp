// Atomic bits and additions, refused 64-bit operations, call-stack steps, IEC calls and the
// latency request of the Linux half.
#include "SysCpuHandling.h"
#include "SysCpuHandlingLinux.h"

#include "rtstest/FakeSettings.h"
#include "rtstest/FrameDriver.h"
#include "rtstest/LogCapture.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Typed copies let EXPECT_EQ compare RTS_RESULT with RTS_RESULT. Codes without a copy here, such
// as ERR_NOMEMORY, are cast where they are used.
constexpr RTS_RESULT kOk = ERR_OK;
constexpr RTS_RESULT kFailed = ERR_FAILED;
constexpr RTS_RESULT kParam = ERR_PARAMETER;
constexpr RTS_RESULT kNotSupported = ERR_NOT_SUPPORTED;
constexpr RTS_RESULT kMisaligned = ERR_MISALIGNED;

// One call with the word's content before it and the result and content expected after it. Rows
// that expect kParam or kFailed have after equal to before, so a refused or pointless call must
// leave the word alone.
struct BitCase
{
    const char *name;
    int offset;  // from an 8-aligned pair of words
    RTS_UI32 len;
    // Signed, so that the table can pass -1 as well as positions past the end of the operand.
    RTS_I32 bit;
    RTS_I32 set;
    RTS_UI32 before;  // word 0 before
    RTS_RESULT expected;
    RTS_UI32 after;  // word 0 after
};

// The masks follow from little-endian byte order: the bit in the word is offset * 8 + bit. Byte 3,
// bit 7 is 31 and gives 0x80000000. Clearing byte 2, bit 1 clears bit 17, which turns 0xFFFFFFFF
// into 0xFFFDFFFF.
const BitCase kBits[] = {
    {"byte3_bit7", 3, 1, 7, 1, 0, kOk, 0x80000000u},
    {"byte1_bit0", 1, 1, 0, 1, 0, kOk, 0x00000100u},
    {"byte_bit8", 0, 1, 8, 1, 0, kParam, 0},
    {"half_upper_bit15", 2, 2, 15, 1, 0, kOk, 0x80000000u},
    {"half_odd_address", 1, 2, 0, 1, 0, kParam, 0},
    {"half_bit16", 0, 2, 16, 1, 0, kParam, 0},
    {"word_bit31", 0, 4, 31, 1, 0, kOk, 0x80000000u},
    {"word_unaligned", 2, 4, 0, 1, 0, kParam, 0},
    {"word_bit32", 0, 4, 32, 1, 0, kParam, 0},
    {"length3", 0, 3, 0, 1, 0, kParam, 0},
    {"negative_bit", 0, 4, -1, 1, 0, kParam, 0},
    {"set_already_set", 0, 4, 4, 1, 0x10, kFailed, 0x10},
    {"reset_clear", 0, 4, 4, 0, 0xEF, kFailed, 0xEF},
    {"reset_set", 0, 4, 4, 0, 0xFF, kOk, 0xEF},
    {"reset_byte2_bit1", 2, 1, 1, 0, 0xFFFFFFFFu, kOk, 0xFFFDFFFFu},
};

class TestAndSetBit : public ::testing::TestWithParam<BitCase>
{
};

// Runs one row and compares both words, so a write that spills into the neighbour is noticed as
// well as a wrong bit.
TEST_P(TestAndSetBit, WorksOnTheAlignedWord)
{
    const BitCase &c = GetParam();
    // The alignment makes the row's offset alone decide whether the address fits the length:
    // offset 2 fits a halfword and never a word.
    alignas(8) RTS_UI32 words[2] = {c.before, 0};
    EXPECT_EQ(SysCpuTestAndSetBit(reinterpret_cast<RTS_UI8 *>(words) + c.offset, c.len, c.bit, c.set), c.expected);
    EXPECT_EQ(words[0], c.after);
    EXPECT_EQ(words[1], 0u);
}

// The row name becomes the suffix of the test name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SysCpu, TestAndSetBit, ::testing::ValuesIn(kBits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SysCpuBits, NullAndWrappers)
{
    EXPECT_EQ(SysCpuTestAndSetBit(nullptr, 4, 0, 1), kParam);
    RTS_UI32 w = 0;
    // The result tells whether the bit changed: the first set of bit 3 succeeds and gives 8, the
    // second finds it set and answers kFailed. Reset mirrors this.
    EXPECT_EQ(SysCpuTestAndSet(&w, 3), kOk);
    EXPECT_EQ(SysCpuTestAndSet(&w, 3), kFailed);
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(SysCpuTestAndReset(&w, 3), kOk);
    EXPECT_EQ(SysCpuTestAndReset(&w, 3), kFailed);
    // Refused even with good arguments. The word is 0 here, and the exact 0x200 checked at the end
    // also proves that bit 0 was not set by this call.
    EXPECT_EQ(SysCpuTestAndSetBitBase(&w, 4, 0, 1), kNotSupported);
    // The last field takes the result and starts at 99, so kOk can come only from the call. Bit 9
    // of the empty word gives 0x200.
    syscputestandsetbit_struct p{reinterpret_cast<RTS_IEC_BYTE *>(&w), 4, 9, 1, 99};
    syscputestandsetbit(&p);
    EXPECT_EQ(p.SysCpuTestAndSetBit, kOk);
    EXPECT_EQ(w, 0x200u);
}

// This variant takes a bit number that may run past the addressed byte. The position is (address
// modulo 4) * 8 + bit, counted over the aligned word and the one after it, so positions 0 to 63
// can be reached.
TEST(SysCpuBits, Bit2CountsFromAnyByte)
{
    alignas(8) RTS_UI32 words[2] = {0, 0};
    auto *bytes = reinterpret_cast<RTS_UI8 *>(words);
    // address 4k+3, bit 10: word 4k+4, bit 2
    EXPECT_EQ(SysCpuTestAndSetBit2(bytes + 3, 1, 10, 1), kOk);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 4u);
    EXPECT_EQ(SysCpuTestAndSetBit2(bytes + 1, 1, 0, 1), kOk);
    EXPECT_EQ(words[0], 0x100u);
    // 3 * 8 + 40 is 64, the first position past the two words. The next call reaches 63, the last
    // valid one, and must keep bit 2 from the first call: 0x80000000 + 4.
    EXPECT_EQ(SysCpuTestAndSetBit2(bytes + 3, 1, 40, 1), kParam) << "beyond the second word";
    EXPECT_EQ(SysCpuTestAndSetBit2(bytes, 1, 63, 1), kOk);
    EXPECT_EQ(words[1], 0x80000004u);
}

TEST(SysCpuAtomics, AddAnswersTheNewValueAndWraps)
{
    RTS_I32 v = 0;
    RTS_RESULT r = 99;
    // The answer is the sum and not the old value, which would be 0 here.
    EXPECT_EQ(SysCpuAtomicAdd(&v, -1, &r), -1);
    EXPECT_EQ(r, kOk);
    v = INT_MAX;
    // Overflow wraps to INT_MIN and is no error, and the result pointer may be null.
    EXPECT_EQ(SysCpuAtomicAdd(&v, 1, nullptr), INT_MIN);
    // 0 is also a possible sum, so a caller can recognise the null target only by the result code.
    EXPECT_EQ(SysCpuAtomicAdd(nullptr, 1, &r), 0);
    EXPECT_EQ(r, kParam);
}

// Two threads share a plain counter and a plain flag word. An addition that is not atomic would
// lose updates and end below 2000000.
TEST(SysCpuAtomics, TwoThreadsAddAMillionEach)
{
    RTS_I32 total = 0;
    alignas(8) RTS_UI32 flags[2] = {0, 0};
    auto work = [&](int bit) {
        for (int i = 0; i < 1000000; ++i)
            SysCpuAtomicAdd(&total, 1, nullptr);
        // bits of the same word from both threads at once
        for (int i = 0; i < 1000; ++i)
        {
            // Each thread toggles its own bit and ends with it clear. A plain read-modify-write
            // could write back a stale copy of the other thread's bit.
            SysCpuTestAndSetBit(&flags[0], 4, bit, 1);
            SysCpuTestAndSetBit(&flags[0], 4, bit, 0);
        }
        // Sets the bit through a byte address while the other thread may still use the whole word.
        // Bit 17 becomes byte 2, bit 1, which is the same position in the word.
        SysCpuTestAndSetBit(reinterpret_cast<RTS_UI8 *>(flags) + bit / 8, 1, bit % 8, 1);
    };
    std::thread a(work, 3), b(work, 17);
    // The joins must come before the checks, because total and flags are ordinary variables and
    // the threads hold references to them.
    a.join();
    b.join();
    EXPECT_EQ(total, 2000000);
    EXPECT_EQ(flags[0], (1u << 3) | (1u << 17));
}

TEST(SysCpuAtomics, SixtyFourBitAndCompareAndSwapAreRefused)
{
    // Two elements, so that the address 4 bytes in still has 8 bytes of the array behind it.
    alignas(8) RTS_I64 v[2] = {5, 6};
    RTS_RESULT r = 99;
    EXPECT_EQ(SysCpuAtomicAdd64(&v[0], 1, &r), 0);
    EXPECT_EQ(r, kNotSupported);
    // The arguments are judged before the operation is refused. An address 4 past an 8-byte
    // boundary answers kMisaligned and null answers kParam, while only a proper address gets
    // kNotSupported.
    EXPECT_EQ(SysCpuAtomicAdd64(reinterpret_cast<RTS_I64 *>(reinterpret_cast<RTS_UI8 *>(v) + 4), 1, &r), 0);
    EXPECT_EQ(r, kMisaligned);
    EXPECT_EQ(SysCpuAtomicAdd64(nullptr, 1, &r), 0);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(v[0], 5);

    alignas(8) RTS_UI32 w[2] = {1, 2};
    // cmp equals w[0], so a swap that was carried out would have stored 9.
    RTS_UI32 swap = 9, cmp = 1;
    EXPECT_EQ(SysCpuAtomicCompareAndSwap(&w[0], &swap, &cmp, 4), kNotSupported);
    EXPECT_EQ(w[0], 1u) << "nothing written";
    EXPECT_EQ(SysCpuAtomicCompareAndSwap(reinterpret_cast<RTS_UI8 *>(w) + 2, &swap, &cmp, 4), kMisaligned);
    EXPECT_EQ(SysCpuAtomicCompareAndSwap(&w[0], &swap, &cmp, 8), kNotSupported);
    // The address of w[1] would do for length 4, but length 8 needs an 8-byte boundary.
    EXPECT_EQ(SysCpuAtomicCompareAndSwap(&w[1], &swap, &cmp, 8), kMisaligned);
    EXPECT_EQ(SysCpuAtomicCompareAndSwap(&w[0], &swap, &cmp, 2), kParam);
    EXPECT_EQ(SysCpuAtomicCompareAndSwap(&w[0], nullptr, &cmp, 4), kParam);

    EXPECT_EQ(SysCpuReadInt64(&v[0], &r), 0);
    EXPECT_EQ(r, kNotSupported);
    EXPECT_EQ(SysCpuReadReal64(nullptr, &r), 0.0);
    EXPECT_EQ(r, kParam);
    EXPECT_EQ(SysCpuWriteInt64(&v[0], 77), kNotSupported);
    EXPECT_EQ(SysCpuWriteReal64(reinterpret_cast<RTS_REAL64 *>(reinterpret_cast<RTS_UI8 *>(v) + 4), 1.0), kMisaligned);
    EXPECT_EQ(v[0], 5);
}

// Alignment counts for the side that is accessed atomically: the source of a read and the
// destination of a write. The other side may have any address.
TEST(SysCpuAtomics, ValueAccessChecksTheAtomicSideOnly)
{
    alignas(8) RTS_UI8 src[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    alignas(8) RTS_UI8 dst[16] = {};
    EXPECT_EQ(SysCpuReadValueAtomic(src, dst + 1, 4), kOk) << "unaligned destination is fine";
    EXPECT_EQ(std::memcmp(dst + 1, src, 4), 0);
    // The address is off for both lengths, 4 and 2, while the single byte at src + 3 below has no
    // alignment to break.
    EXPECT_EQ(SysCpuReadValueAtomic(src + 1, dst, 4), kMisaligned);
    EXPECT_EQ(SysCpuReadValueAtomic(src + 1, dst, 2), kMisaligned);
    EXPECT_EQ(SysCpuReadValueAtomic(src + 3, dst + 8, 1), kOk);
    EXPECT_EQ(dst[8], 0x44);
    std::memset(dst, 0, sizeof(dst));
    EXPECT_EQ(SysCpuReadValueAtomic(src, dst, 8), kNotSupported);
    EXPECT_EQ(dst[0], 0) << "nothing reaches the destination";
    EXPECT_EQ(SysCpuReadValueAtomic(src, dst, 3), kParam);
    EXPECT_EQ(SysCpuReadValueAtomic(nullptr, dst, 4), kParam);

    EXPECT_EQ(SysCpuWriteValueAtomic(dst + 4, src + 1, 4), kOk);
    EXPECT_EQ(std::memcmp(dst + 4, src + 1, 4), 0);
    // The same address dst + 2 is refused for 4 bytes and accepted for 2, since the needed
    // alignment follows the length.
    EXPECT_EQ(SysCpuWriteValueAtomic(dst + 2, src, 4), kMisaligned);
    EXPECT_EQ(SysCpuWriteValueAtomic(dst + 2, src + 1, 2), kOk);
    EXPECT_EQ(SysCpuWriteValueAtomic(dst, src, 8), kNotSupported);
}

// ---- call stacks ----

std::vector<void *> g_expected;
// Filled innermost caller first, the reverse of g_expected.
std::vector<void *> g_walked;

// Records its own return address and then walks up from its own frame. It must not be inlined, or
// there would be no frame of its own to start from.
__attribute__((noinline)) void walkHere()
{
    g_expected.insert(g_expected.begin(), __builtin_return_address(0));
    RTS_UINTPTR bp = reinterpret_cast<RTS_UINTPTR>(__builtin_frame_address(0));
    void *address = nullptr;
    // Each step moves bp to the caller's frame. Three steps cover walkHere, level2 and level1;
    // more would run on into the frames of the test framework.
    for (int i = 0; i < 3 && SysCpuGetCallstackEntry(&bp, &address) == ERR_OK; ++i)
        g_walked.push_back(address);
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void level2()
{
    walkHere();
    // Inserting at the front after the call puts the outer function before the inner one. The work
    // left after the call also keeps it from becoming a tail call, which would drop this frame
    // from the chain.
    g_expected.insert(g_expected.begin(), __builtin_return_address(0));
    asm volatile("" ::: "memory");
}

__attribute__((noinline)) void level1()
{
    level2();
    g_expected.insert(g_expected.begin(), __builtin_return_address(0));
    asm volatile("" ::: "memory");
}

// The walk follows saved frame pointers, so the level functions have to be built with frame
// pointers kept.
TEST(SysCpuStack, FramePointerWalkFindsTheCallers)
{
    // The vectors are global and would keep their entries if the test were repeated in one
    // process.
    g_expected.clear();
    g_walked.clear();
    level1();
    // g_expected: return addresses of level1, level2, walkHere, outermost first
    ASSERT_EQ(g_walked.size(), 3u);
    EXPECT_EQ(g_walked[0], g_expected[2]);
    EXPECT_EQ(g_walked[1], g_expected[1]);
    EXPECT_EQ(g_walked[2], g_expected[0]);
}

TEST(SysCpuStack, StepArgumentsAndUnreadableFrames)
{
    // A value other than null, so the check below shows that the failing call clears the address.
    void *address = reinterpret_cast<void *>(1);
    RTS_UINTPTR bp = 0;
    EXPECT_EQ(SysCpuGetCallstackEntry(&bp, &address), kParam);
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(SysCpuGetCallstackEntry(nullptr, nullptr), kParam);
    // A low address that is expected to be unreadable. The step must fail without a crash and set
    // bp to 0, which ends a walk; that is why bp is loaded again below.
    bp = 0x1000;
    EXPECT_EQ(SysCpuGetCallstackEntry(&bp, &address), kFailed);
    EXPECT_EQ(bp, 0u);
    bp = 0x1000;
    EXPECT_EQ(SysCpuGetCallstackEntry2(0, &bp, &address), static_cast<RTS_RESULT>(ERR_NOTIMPLEMENTED));
    // kFailed also shows that the refused call before it left bp alone, because a bp of 0 would
    // answer kParam.
    EXPECT_EQ(SysCpuGetCallstackEntry2(1, &bp, &address), kFailed);

    RegContext ctx{};
    EXPECT_EQ(SysCpuGetContext(&ctx), kOk);
    EXPECT_NE(ctx.IP, 0u);
    EXPECT_EQ(ctx.BP, ctx.SP);
    EXPECT_EQ(SysCpuGetContext(nullptr), kParam);
}

// A fake stack in a page followed by an unmapped page.
class FakeStack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        base = static_cast<RTS_UI8 *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // Without the hole after the first page, a search that runs too far would simply read
        // zeros and go unnoticed.
        munmap(base + page, page);
    }
    void TearDown() override { munmap(base, page); }
    // Copies the bytes, so an offset needs no alignment. Words that are not written read as 0,
    // because anonymous mappings start zeroed.
    void putWord(size_t offset, RTS_UINTPTR v) { std::memcpy(base + offset, &v, sizeof(v)); }
    size_t page = 0;
    RTS_UI8 *base = nullptr;
};

// The offsets assume 8-byte words. The step searches upwards from SP for the marker at 80, takes
// the address from 64, leaves SP on the marker and loads BP from 88.
TEST_F(FakeStack, NonIecStepFindsTheMarker)
{
    const RTS_UI32 marker = SYSCPU_STACK_MARKER;
    putWord(64, 0xAAAA);     // two words below the marker: the address
    putWord(72, 0xBBBB);     // directly below
    std::memcpy(base + 80, &marker, 4);
    putWord(88, 0xCCCC);     // after the marker: the next BP
    RegContext ctx{0, 0, reinterpret_cast<RTS_UINTPTR>(base + 16)};
    void *address = nullptr;
    EXPECT_EQ(SysCpuGetCallstackEntry3(0, &ctx, &address), kOk);
    EXPECT_EQ(address, reinterpret_cast<void *>(0xAAAA));
    EXPECT_EQ(ctx.SP, reinterpret_cast<RTS_UINTPTR>(base + 80));
    EXPECT_EQ(ctx.BP, 0xCCCCu);

    putWord(64, 0);  // falls back to the word directly below
    // The first step moved SP up to the marker, so the search is started again from the bottom of
    // the page.
    ctx.SP = reinterpret_cast<RTS_UINTPTR>(base);
    EXPECT_EQ(SysCpuGetCallstackEntry3(0, &ctx, &address), kOk);
    EXPECT_EQ(address, reinterpret_cast<void *>(0xBBBB));
}

TEST_F(FakeStack, SearchStopsAtTheFirstUnreadableWord)
{
    RTS_RESULT r = 99;
    // The last 64 bytes hold zeros, so the search reaches the end of the page. It must report an
    // error there instead of faulting.
    EXPECT_EQ(SysCpuSearchOnStack_(reinterpret_cast<RTS_UINTPTR>(base + page - 64), 0x12345678u, &r), nullptr);
    EXPECT_EQ(r, static_cast<RTS_RESULT>(ERR_NOMEMORY));
    RegContext ctx{0, 0, reinterpret_cast<RTS_UINTPTR>(base + page - 64)};
    void *address = nullptr;
    EXPECT_EQ(SysCpuGetCallstackEntry3(0, &ctx, &address), static_cast<RTS_RESULT>(ERR_NOMEMORY));
    EXPECT_EQ(SysCpuGetCallstackEntry3(0, nullptr, &address), kParam);
    const RTS_UI32 pattern = 0x12345678u;
    std::memcpy(base + page - 8, &pattern, 4);
    // From base + 4 the distance to the pattern is a multiple of 4 but not of 8, so a search in
    // 8-byte strides from the start address would miss it.
    EXPECT_EQ(SysCpuSearchOnStack_(reinterpret_cast<RTS_UINTPTR>(base + 4), pattern, &r), base + page - 8);
    EXPECT_EQ(r, kOk);
}

TEST_F(FakeStack, InstancePointerIsTheThirdWord)
{
    putWord(2 * sizeof(RTS_UINTPTR), 0x4242);
    RTS_UINTPTR bp = reinterpret_cast<RTS_UINTPTR>(base);
    void *inst = nullptr;
    EXPECT_EQ(SysCpuGetInstancePointer(&bp, &inst), kOk);
    EXPECT_EQ(inst, reinterpret_cast<void *>(0x4242));
    // A frame pointer of 0 is kFailed, while a null pointer to it is kParam. An address off by 2
    // also fails, although the memory there is readable.
    bp = 0;
    EXPECT_EQ(SysCpuGetInstancePointer(&bp, &inst), kFailed);
    bp = reinterpret_cast<RTS_UINTPTR>(base + 2);
    EXPECT_EQ(SysCpuGetInstancePointer(&bp, &inst), kFailed);
    EXPECT_EQ(SysCpuGetInstancePointer(nullptr, &inst), kParam);
    EXPECT_EQ(SysCpuGetMonitoringBase(&bp), 0u);
    RTS_UINTPTR regs[4] = {};
    EXPECT_EQ(SysCpuSetRegisterValue(regs, 2, 9), kOk);
    EXPECT_EQ(regs[2], 9u);
    EXPECT_EQ(SysCpuSetRegisterValue(nullptr, 2, 9), kParam);
}

// ---- IEC support ----

int g_iecCalls = 0;
// Stands in for an IEC function whose block holds one input followed by one output, and counts its
// calls.
void iecDouble(void *block)
{
    ++g_iecCalls;
    auto *p = static_cast<RTS_I32 *>(block);
    p[1] = p[0] * 2;  // input, output
}

TEST(SysCpuIec, CallCopiesTheBlockInAndOut)
{
    RTS_I32 params[2] = {21, 0};
    g_iecCalls = 0;
    EXPECT_EQ(SysCpuCallIecFuncWithParams(iecDouble, params, sizeof(params)), kOk);
    EXPECT_EQ(params[1], 42);
    EXPECT_EQ(SysCpuCallIecFuncWithParams(nullptr, params, 8), kParam);
    EXPECT_EQ(SysCpuCallIecFuncWithParams(iecDouble, params, -1), kParam);
    EXPECT_EQ(SysCpuCallIecFuncWithParams(iecDouble, nullptr, 8), kParam);
    // The three refused calls must not have reached the function.
    EXPECT_EQ(g_iecCalls, 1);

    PF_IEC_FUNC_WITH_PARAMS fn = iecDouble;
    params[0] = 5;
    // The struct takes the address of the function pointer, not the function itself, hence the
    // local fn.
    syscpucalliecfuncwithparams_struct s{&fn, reinterpret_cast<RTS_IEC_BYTE *>(params), 8, 99};
    syscpucalliecfuncwithparams(&s);
    EXPECT_EQ(s.SysCpuCallIecFuncWithParams, kOk);
    EXPECT_EQ(params[1], 10);
}

TEST(SysCpuIec, BreakpointCode)
{
    // The breakpoint lies inside the same array as the handler area, so the
    // distance between them is a defined pointer difference.
    alignas(8) RTS_UI8 area[0x110] = {};
    RTS_UI8 op[4] = {};
    RTS_I32 size = 0;
    RTS_UI8 *bp = area + 0x100;  // only compared, never written
    ASSERT_EQ(SysCpuGetBreakpointCode(area, bp, op, &size), kOk);
    EXPECT_EQ(size, 4);
    const RTS_UI8 ldr[4] = {0x00, 0xF0, 0x9F, 0xE5};
    EXPECT_EQ(std::memcmp(area, ldr, 4), 0);
    RTS_UINTPTR handler = 0;
    std::memcpy(&handler, area + 8, sizeof(handler));
    EXPECT_EQ(handler, reinterpret_cast<RTS_UINTPTR>(&syscpudebughandler));
    // branch back by 0x108 bytes: offset -0x42 words
    const RTS_UI32 expected = 0xEB000000u | (static_cast<RTS_UI32>(-0x42) & 0x00FFFFFFu);
    RTS_UI32 got = 0;
    std::memcpy(&got, op, 4);
    EXPECT_EQ(got, expected);

    // Built by integer arithmetic because it lies outside the array. The branch back would need
    // -0x2000008 bytes or -0x800002 words, just past the -0x800000 that a signed 24-bit field can
    // hold.
    RTS_UI8 *far = reinterpret_cast<RTS_UI8 *>(reinterpret_cast<RTS_UINTPTR>(area) + 0x2000000);
    EXPECT_EQ(SysCpuGetBreakpointCode(area, far, op, &size), kFailed);
    syscpudebughandler();
}

// ---- the Linux half's hooks ----

struct LatencyFake
{
    static inline std::string openedPath;
    static inline std::string written;
    static inline int closed = 0;
    static int open_(const char *path, int, ...)
    {
        openedPath = path;
        // The number identifies this descriptor, so writes and closes on others are not counted.
        return 42;
    }
    static ssize_t write_(int fd, const void *buf, size_t n)
    {
        if (fd == 42)
            written.append(static_cast<const char *>(buf), n);
        return static_cast<ssize_t>(n);
    }
    static int close_(int fd)
    {
        if (fd == 42)
            ++closed;
        return 0;
    }
    // With no stream ever opened here, the real fgetc and fclose in the table get nothing from
    // this fake.
    static FILE *fopen_(const char *, const char *) { return nullptr; }
};

// Runs the component once without and once with the setting. Linux honours a latency request only
// while the descriptor stays open, so it must not be closed before the component stops.
TEST(SysCpuHooks, LatencyRequestHeldFromInit3ToExit3)
{
    // Static storage keeps the table valid for as long as the component may hold the pointer.
    static const SysCpuHandlingOsCalls fake = {LatencyFake::open_, LatencyFake::write_, LatencyFake::close_,
                                               LatencyFake::fopen_, fgetc, fclose};
    const SysCpuHandlingOsCalls *old = SysCpuHandlingOsSetCalls(&fake);
    for (bool on : {false, true})
    {
        LatencyFake::openedPath.clear();
        LatencyFake::written.clear();
        LatencyFake::closed = 0;
        rtstest::FakeSettings settings;
        if (on)
            settings.set("SysCpuHandling", "Linux.DisableCpuDmaLatency", 1);
        rtstest::FrameDriver driver;
        ASSERT_EQ(driver.start({rtstest::FakeSettings::info(), &SysCpuHandling__Info}), kOk);
        EXPECT_EQ(LatencyFake::openedPath, on ? "/dev/cpu_dma_latency" : "");
        EXPECT_EQ(LatencyFake::written, on ? "0" : "");
        EXPECT_EQ(LatencyFake::closed, 0);
        EXPECT_EQ(SysCpuFlushInstructionCache(nullptr, 0), kFailed);
        driver.stop();
        EXPECT_EQ(LatencyFake::closed, on ? 1 : 0);
    }
    SysCpuHandlingOsSetCalls(old);
}

TEST(SysCpuHooks, ImportCheckPassesWithoutLogging)
{
    rtstest::LogCapture log;
    INIT_STRUCT init;
    // Prepares the structure before the entry function sees it. The entry then supplies the import
    // function that is called below.
    rtstest::FrameDriver::fillInit(init);
    ASSERT_EQ(SysCpuHandling__Entry(&init), 0);
    EXPECT_EQ(init.pfImportFunctions(), 0);
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
