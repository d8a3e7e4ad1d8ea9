// Bounded 8-bit strings, numbers, versions, byte arrays, formatting and copies.
#include "CMUtils.h"
#include "CMUtlTestCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns a case name into the std::string that the name generators return. GoogleTest makes it part
// of the test name, so the names within one table must be unique and free of blanks and
// punctuation.
std::string name(const char *n)
{
    return n;
}

// ---- copies and appends ----

enum class Op { Cpy, NCpy, Cat };

// One call of one of the three functions; op tells which of the other fields count.
struct CopyCase
{
    const char *name;
    Op op;
    const char *dest;  // initial text (Cat)
    size_t size;
    const char *src;
    size_t count;  // NCpy
    const char *expected;
    RTS_RESULT result;
};

// The size includes the terminator, so "abcdef" needs 7. NCpy judges its count against the size,
// not the text: count 10 with size 4 gives kCut although "ab" arrives whole, while count 4 with
// size 4 gives kOk although only "abc" fits. Cat into 6 bytes keeps "abc" and adds two characters.
const CopyCase kCopy[] = {
    {"cpy_cut", Op::Cpy, "", 4, "abcdef", 0, "abc", kCut},
    {"cpy_fits", Op::Cpy, "", 7, "abcdef", 0, "abcdef", kOk},
    {"cpy_one_byte", Op::Cpy, "", 1, "abc", 0, "", kCut},
    {"ncpy_count", Op::NCpy, "", 10, "abcdef", 3, "abc", kOk},
    {"ncpy_count_beyond_size", Op::NCpy, "", 4, "ab", 10, "ab", kCut},
    {"ncpy_cut_to_size", Op::NCpy, "", 4, "abcdef", 4, "abc", kOk},
    {"cat_cut", Op::Cat, "abc", 6, "def", 0, "abcde", kCut},
    {"cat_fits", Op::Cat, "abc", 7, "def", 0, "abcdef", kOk},
    {"cat_already_full", Op::Cat, "abcde", 6, "x", 0, "abcde", kCut},
};

class SafeCopy : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(SafeCopy, CutsAndTerminates)
{
    const CopyCase &c = GetParam();
    // Four spare bytes behind the announced size hold a marker, so a write one past the end
    // changes buf[c.size] without leaving the vector.
    std::vector<char> buf(c.size + 4, 'Z');
    // The start text with its terminator has to fit into size; the longest, "abcde", fills its 6
    // bytes exactly and leaves the marker alone.
    std::strcpy(buf.data(), c.dest);
    // No case expects kParam, so an operation that the switch does not handle fails the test.
    RTS_RESULT r = kParam;
    switch (c.op)
    {
    case Op::Cpy: r = CMUtlSafeStrCpy(buf.data(), c.size, c.src); break;
    case Op::NCpy: r = CMUtlSafeStrNCpy(buf.data(), c.size, c.src, c.count); break;
    case Op::Cat: r = CMUtlSafeStrCat(buf.data(), c.size, c.src); break;
    }
    EXPECT_EQ(r, c.result);
    EXPECT_STREQ(buf.data(), c.expected);
    EXPECT_EQ(buf[c.size], 'Z') << "nothing written past the size";
}

INSTANTIATE_TEST_SUITE_P(CMUtl, SafeCopy, ::testing::ValuesIn(kCopy),
                         [](const auto &info) { return name(info.param.name); });

TEST(CMUtlStr, NullArgumentsAndLengths)
{
    char buf[4];
    EXPECT_EQ(CMUtlSafeStrCpy(nullptr, 4, "a"), kParam);
    // Size 0 leaves no room even for the terminator, so it is refused and not reported as a cut.
    EXPECT_EQ(CMUtlSafeStrCpy(buf, 0, "a"), kParam);
    EXPECT_EQ(CMUtlSafeStrCpy(buf, 4, nullptr), kParam);
    EXPECT_EQ(CMUtlStrLen(nullptr), 0u);
    EXPECT_EQ(CMUtlStrLen("abc"), 3u);
    // The limit ends the count at 4, before the terminator is reached.
    EXPECT_EQ(CMUtlStrNLen("abcdef", 4), 4u);
    EXPECT_EQ(CMUtlStrNLen(nullptr, 4), 0u);
}

// ---- comparisons ----

struct CmpCase
{
    const char *name;
    const char *a;
    const char *b;
    size_t n;  // 0: whole-string comparison
    int sign;
};

// With n = 3, "ab" ends inside the compared range and its terminator ranks below 'c', hence -1.
// With n = 2 the differing X and y are not reached, hence 0.
const CmpCase kCmp[] = {
    {"icmp_equal_case", "Abc", "aBC", 0, 0},
    {"icmp_first_longer", "abc", "ab", 0, 1},
    {"icmp_second_longer", "ab", "abc", 0, -1},
    {"icmp_differs", "abd", "ABC", 0, 1},
    {"nicmp_shorter_less", "ab", "abc", 3, -1},
    {"nicmp_prefix_equal", "abX", "ABy", 2, 0},
    {"nicmp_differs_in_n", "abX", "ABy", 3, -1},
};

class CaseCompare : public ::testing::TestWithParam<CmpCase>
{
};

TEST_P(CaseCompare, Sign)
{
    const CmpCase &c = GetParam();
    int r = c.n == 0 ? CMUtlStrICmp(c.a, c.b) : CMUtlStrNICmp(c.a, c.b, c.n);
    // Reduces the result to -1, 0 or 1, because only its sign is promised here: 32 gives 1 - 0 =
    // 1, and -5 gives 0 - 1 = -1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << r;
}

INSTANTIATE_TEST_SUITE_P(CMUtl, CaseCompare, ::testing::ValuesIn(kCmp),
                         [](const auto &info) { return name(info.param.name); });

TEST(CMUtlStr, SearchesAndInPlaceChanges)
{
    const char *filter = "[CmpLog][SysFile]";
    // "[CmpLog]" takes 8 characters, so the match starts at offset 8 of the original text.
    EXPECT_EQ(CMUtlStrIStr(filter, "[sysfile]"), filter + 8);
    EXPECT_EQ(CMUtlStrIStr(filter, "[nothere]"), nullptr);
    EXPECT_EQ(CMUtlStrIStr("abc", ""), "abc");
    EXPECT_EQ(CMUtlStrIStr(nullptr, "a"), nullptr);
    EXPECT_EQ(CMUtlStrICmp(nullptr, "a"), -1);

    const char *path = "a/b/c";
    // The second argument is where the backward search starts: from offset 4 the slash at 3 comes
    // first, from offset 2 the one at 1.
    EXPECT_EQ(CMUtlStrRChr(path, path + 4, '/'), path + 3);
    EXPECT_EQ(CMUtlStrRChr(path, path + 2, '/'), path + 1);
    EXPECT_EQ(CMUtlStrRChr(path, path + 4, 'a'), path) << "the start is included";
    EXPECT_EQ(CMUtlStrRChr(path, path + 4, 'x'), nullptr);

    char s[] = "Hello";
    // Each call changes s in place and returns it, so the three lines build on each other and
    // their order matters: Hello, olleH, OLLEH, olleh.
    EXPECT_STREQ(CMUtlStrrev(s), "olleH");
    EXPECT_STREQ(CMUtlStrupr(s), "OLLEH");
    EXPECT_STREQ(CMUtlStrlwr(s), "olleh");
    EXPECT_EQ(CMUtlStrlwr(nullptr), nullptr);
    char ws[] = " \t x";
    EXPECT_STREQ(CMUtlSkipWhiteSpace(ws), "x");
}

// ---- numbers ----

struct NumCase
{
    const char *name;
    RTS_I32 value;
    size_t size;
    int base;
    const char *text;
    RTS_RESULT result;
};

// "-1234" needs 5 characters and a terminator; with size 5 the text is emptied, not cut, since a
// number missing digits would pass for another one. Base 10 shows the sign, while bases 16 and 2
// show the 32 bits as unsigned. A base outside 2 to 36 gives kParam with "0", or an empty text
// when only the terminator fits. INT32_MIN has no positive counterpart in 32 bits, so simple
// negation would overflow.
const NumCase kNum[] = {
    {"negative_fits", -1234, 6, 10, "-1234", kOk},
    {"negative_cut", -1234, 5, 10, "", kParam},
    {"hex", 255, 16, 16, "0xFF", kOk},
    {"hex_minus_one", -1, 16, 16, "0xFFFFFFFF", kOk},
    {"zero", 0, 4, 10, "0", kOk},
    {"base36", 35, 4, 36, "Z", kOk},
    {"base2_unsigned", -1, 40, 2, "11111111111111111111111111111111", kOk},
    {"base1", 7, 4, 1, "0", kParam},
    {"base37", 7, 4, 37, "0", kParam},
    {"base1_tiny", 7, 1, 1, "", kParam},
    {"int_min", INT32_MIN, 16, 10, "-2147483648", kOk},
};

class Ltoa : public ::testing::TestWithParam<NumCase>
{
};

TEST_P(Ltoa, Writes)
{
    const NumCase &c = GetParam();
    char buf[64];
    // Without a zero anywhere in the buffer, the text comparison holds only if the function wrote
    // the terminator itself.
    std::memset(buf, 'Z', sizeof(buf));
    RTS_RESULT r = 99;
    // The buffer is returned even when the conversion fails, so a caller must look at r.
    EXPECT_EQ(CMUtlLtoa(c.value, buf, c.size, c.base, &r), buf);
    EXPECT_EQ(r, c.result);
    EXPECT_STREQ(buf, c.text);
}

INSTANTIATE_TEST_SUITE_P(CMUtl, Ltoa, ::testing::ValuesIn(kNum),
                         [](const auto &info) { return name(info.param.name); });

TEST(CMUtlNumbers, UnsignedVariantsAndNullBuffer)
{
    char buf[32];
    RTS_RESULT r = 99;
    EXPECT_STREQ(CMUtlUltoa(0xFFFFFFFFu, buf, sizeof(buf), 10, &r), "4294967295");
    EXPECT_STREQ(CMUtlPtrtoa(0xABCu, buf, sizeof(buf), 16, &r), "0xABC");
    EXPECT_EQ(CMUtlLtoa(1, nullptr, 8, 10, &r), nullptr);
    EXPECT_EQ(r, kParam);
    // With no room at all the answer is null, as for a null buffer.
    EXPECT_EQ(CMUtlLtoa(1, buf, 0, 10, &r), nullptr);
}

struct VersionCase
{
    const char *name;
    const char *text;
    RTS_RESULT result;
    RTS_UI32 version;
};

// Each part fills one byte, the first one highest: 3, 5, 17, 10 become 03, 05, 11, 0A. Of 256 only
// the low byte remains, which is 0. Blanks before a part and text after the fourth are skipped.
const VersionCase kVersions[] = {
    {"full", "3.5.17.10", kOk, 0x0305110A},
    {"three_parts", "3.5.17", ERR_FAILED, 0xDEADBEEF},
    {"low_byte_only", "1.256.0.0", kOk, 0x01000000},
    {"blanks_and_tail", " 3. 5.17.20 beta", kOk, 0x03051114},
};

class Version : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(Version, Parses)
{
    // The start value reappears in the row that fails, which shows that a failed parse leaves the
    // output alone.
    RTS_UI32 v = 0xDEADBEEF;
    EXPECT_EQ(CMUtlStringToVersion(GetParam().text, &v), GetParam().result);
    EXPECT_EQ(v, GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(CMUtl, Version, ::testing::ValuesIn(kVersions),
                         [](const auto &info) { return name(info.param.name); });

TEST(CMUtlNumbers, VersionToText)
{
    char buf[16];
    EXPECT_EQ(CMUtlVersionToString(0x0305110A, buf, sizeof(buf)), kOk);
    EXPECT_STREQ(buf, "3.5.17.10");
    // Six bytes hold five characters and the terminator. The cut text "3.5.1" still looks like a
    // version, so only the result code reveals the loss.
    EXPECT_EQ(CMUtlVersionToString(0x0305110A, buf, 6), kCut);
    EXPECT_STREQ(buf, "3.5.1");
    RTS_UI32 v;
    EXPECT_EQ(CMUtlStringToVersion(nullptr, &v), kParam);
}

// ---- byte arrays ----

TEST(CMUtlBytes, HexTextBothWays)
{
    RTS_UI8 bytes[4] = {};
    // Goes in as the room in bytes and comes back as the number of bytes written, so it is set
    // again before the next use.
    RTS_SIZE n = sizeof(bytes);
    EXPECT_EQ(CMUtlStringToByteArray("0aFF", bytes, &n), kOk);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    n = sizeof(bytes);
    // A wrong digit gives ERR_FAILED, whereas an odd or zero number of digits gives kParam.
    EXPECT_EQ(CMUtlStringToByteArray("0g", bytes, &n), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(CMUtlStringToByteArray("abc", bytes, &n), kParam);
    EXPECT_EQ(CMUtlStringToByteArray("", bytes, &n), kParam);
    n = 1;
    EXPECT_EQ(CMUtlStringToByteArray("0102", bytes, &n), kParam) << "destination too small";

    const RTS_UI8 data[] = {0x0A, 0xFF, 0x00};
    char text[8];
    // Three bytes need 3 * 2 digits and a terminator, 7 in all. The size comes back as 7, with the
    // terminator counted, and an offer of 6 is refused.
    RTS_SIZE size = sizeof(text);
    EXPECT_EQ(CMUtlByteArrayToString(data, 3, text, &size), kOk);
    EXPECT_STREQ(text, "0aff00");
    EXPECT_EQ(size, 7u);
    size = 6;
    EXPECT_EQ(CMUtlByteArrayToString(data, 3, text, &size), kParam);
    EXPECT_EQ(CMUtlByteArrayToString(data, 0, text, &size), kParam);
}

// ---- formatting and memory ----

TEST(CMUtlFormat, SnprintfCutsAndTerminates)
{
    char buf[8];
    // Eight bytes take seven characters and the terminator.
    EXPECT_EQ(CMUtlsnprintf(buf, sizeof(buf), "%s", "0123456789"), kCut);
    EXPECT_STREQ(buf, "0123456");
    EXPECT_EQ(CMUtlsnprintf(buf, sizeof(buf), "%d", 42), kOk);
    EXPECT_STREQ(buf, "42");
    EXPECT_EQ(CMUtlsnprintf(nullptr, 8, "x"), kParam);
}

TEST(CMUtlMemory, CopiesAtAnyAlignment)
{
    std::vector<RTS_UI8> src(64), dst(64);
    // For the 64 indexes used here the pattern never yields 0, so a byte copied too many would
    // show against the zeroed destination.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<RTS_UI8>(i * 7 + 1);
    // Tries all 16 pairings of source and destination offsets 0 to 3. The lengths 7, 8 and 9 lie
    // around an 8-byte step, and 0 must leave the destination as it was.
    for (size_t so = 0; so < 4; ++so)
        for (size_t d0 = 0; d0 < 4; ++d0)
            for (size_t n : {0u, 1u, 7u, 8u, 9u, 31u})
            {
                std::fill(dst.begin(), dst.end(), 0);
                EXPECT_EQ(CMUtlMemCpy(dst.data() + d0, src.data() + so, n), dst.data() + d0);
                EXPECT_EQ(std::memcmp(dst.data() + d0, src.data() + so, n), 0);
                EXPECT_EQ(dst[d0 + n], 0) << "nothing past the count";
            }
    RTS_UI8 small[3] = {9, 9, 9};
    // A count above the room is refused as a whole, unlike the string copies, which keep what
    // fits.
    EXPECT_EQ(CMUtlSafeMemCpy(small, 3, src.data(), 4), kParam);
    EXPECT_EQ(small[0], 9) << "nothing copied";
    EXPECT_EQ(CMUtlSafeMemCpy(small, 3, src.data(), 3), kOk);
    EXPECT_EQ(small[2], src[2]);
    RTS_UI8 overlap[6] = {1, 2, 3, 4, 5, 6};
    // Source and destination overlap by four bytes. A plain forward copy would spread the first 1
    // over the rest; the move has to give 1, 1, 2, 3, 4, 5.
    EXPECT_EQ(CMUtlSafeMemMove(overlap + 1, 5, overlap, 5), kOk);
    EXPECT_EQ(overlap[5], 5);
    EXPECT_EQ(CMUtlSafeMemMove(nullptr, 5, overlap, 5), kParam);
}

} // namespace
