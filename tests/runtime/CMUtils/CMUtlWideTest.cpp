// Wide strings, Windows-1252, UTF-8/UTF-16 with replacement (glibc iconv as oracle for valid
// text), the UTF-8 check and GUID text.
#include "CMUtils.h"
#include "CMUtlTestCodes.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Reports a finished conversion in which invalid input became U+FFFD, so the output is usable but
// not faithful.
constexpr RTS_RESULT kReplaced = ERR_CONVERSION_REPLACED;
// The answer of the UTF-8 check alone; the converters replace bad input and report kReplaced.
constexpr RTS_RESULT kBadEncoding = ERR_INVALID_ENCODING;

using W = std::u16string;

TEST(CMUtlWide, Windows1252BothWays)
{
    RTS_WCHAR w[8];
    // Byte 0x80 is the euro sign in Windows-1252 and must be mapped, not widened. 0x81 has no
    // character there and passes through as U+0081.
    EXPECT_EQ(CMUtlStrToW("\x80\xE9\x81", w, 8), kOk);
    EXPECT_EQ(W(w), W(u"\u20AC\u00E9\u0081"));
    // The size counts units with the terminator, so 4 leaves three characters.
    EXPECT_EQ(CMUtlStrToW("abcdef", w, 4), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(W(w), W(u"abc"));

    char s[8];
    // U+4E2D has no Windows-1252 character and is reduced to its low byte 0x2D, with the result
    // still kOk: this direction does not report lost characters. U+0178 maps to 0x9F.
    const RTS_WCHAR in[] = {0x20AC, 0x4E2D, 0x00E9, 0x0178, 0};
    EXPECT_EQ(CMUtlWToStr(in, s, sizeof(s)), kOk);
    EXPECT_EQ(std::string(s), std::string("\x80\x2D\xE9\x9F"));
    EXPECT_EQ(CMUtlWToStr(in, s, 2), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_EQ(CMUtlWToStr(nullptr, s, 2), kParam);
}

TEST(CMUtlWide, CopyCompareAppend)
{
    // The non-zero start values show that the terminator at index 2 comes from the call.
    RTS_WCHAR buf[3] = {9, 9, 9};
    EXPECT_EQ(CMUtlwstrcpy(buf, 3, u"hello"), kOk) << "cut silently";
    EXPECT_EQ(W(buf), W(u"he"));
    RTS_WCHAR cat[6] = u"abc";
    // 3 + 3 characters and the terminator need 7 units, one too many, so nothing is appended. The
    // 8-bit CMUtlSafeStrCat would keep the part that fits.
    EXPECT_EQ(CMUtlwstrcat(cat, 6, u"def"), kParam);
    EXPECT_EQ(W(cat), W(u"abc")) << "unchanged";
    EXPECT_EQ(CMUtlwstrcat(cat, 6, u"de"), kOk);
    EXPECT_EQ(W(cat), W(u"abcde"));
    RTS_WCHAR n[8];
    EXPECT_EQ(CMUtlwstrncpy(n, 8, u"abc", 2), kOk);
    EXPECT_EQ(W(n), W(u"ab"));
    EXPECT_EQ(CMUtlwstrncpy(n, 8, u"abc", 5), static_cast<RTS_RESULT>(ERR_FAILED)) << "fewer than n";
    // A count of 0 succeeds before the null destination matters.
    EXPECT_EQ(CMUtlwstrncpy(nullptr, 8, u"abc", 0), kOk);

    EXPECT_EQ(CMUtlwstrcmp(u"abc", u"abc"), 0);
    EXPECT_GT(CMUtlwstrcmp(u"\xFFFF", u"a"), 0) << "units compare unsigned";
    // A null argument gives 0, the same as equal texts, so 0 alone does not prove equality.
    // CMUtlStrICmp answers -1 in this situation.
    EXPECT_EQ(CMUtlwstrcmp(nullptr, u"a"), 0);
    EXPECT_EQ(CMUtlwstrncmp(u"abX", u"abY", 2), 0);
    EXPECT_LT(CMUtlwstrncmp(u"abX", u"abY", 3), 0);
    EXPECT_EQ(CMUtlwstrlen(u"abcd"), 4u);
    const RTS_WCHAR *hay = u"abcb";
    // Of the two matches at 1 and 3 the first one counts.
    EXPECT_EQ(CMUtlwstrchr(hay, u'b'), hay + 1);
    RTS_WCHAR up[] = u"aZ\u00E9";
    // Only the ASCII letters change case; the accented letter stays as it is in both directions.
    EXPECT_EQ(W(CMUtlwtoupper(up)), W(u"AZ\u00E9"));
    EXPECT_EQ(W(CMUtlwtolower(up)), W(u"az\u00E9"));

    char c[8] = "abc";
    EXPECT_EQ(CMUtlcwstrcat(c, 8, "de"), kOk);
    EXPECT_STREQ(c, "abcde");
    EXPECT_EQ(CMUtlcwstrcmp("b", "a"), 1);
    EXPECT_STREQ(CMUtlcwtoupper(c), "ABCDE");
    char out[4];
    // Both directions cut to three characters but report it differently, ERR_FAILED here and kCut
    // below, so a caller cannot test for one code.
    EXPECT_EQ(CMUtlCWToStr("abcd", out, 4), static_cast<RTS_RESULT>(ERR_FAILED));
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(CMUtlStrToCW("abcd", out, 4), kCut);
}

// The input is a vector without a terminator, so the converter has to go by the length it is
// given.
struct ToUtf8Case
{
    const char *name;
    std::vector<RTS_WCHAR> in;
    std::string out;
    RTS_RESULT result;
};

// A surrogate pair joins into one code point: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four bytes
// in UTF-8. A lone half becomes U+FFFD (EF BF BD), and the unit after it is kept. The literal is
// split before "A" because A is a hex digit and would otherwise join the escape.
const ToUtf8Case kToUtf8[] = {
    {"e_acute", {0x00E9}, "\xC3\xA9", kOk},
    {"euro", {0x20AC}, "\xE2\x82\xAC", kOk},
    {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80", kOk},
    {"lone_low", {0xDC00}, "\xEF\xBF\xBD", kReplaced},
    {"lone_high_then_a", {0xD800, 0x0041}, "\xEF\xBF\xBD" "A", kReplaced},
    {"high_at_end", {0x0041, 0xD800}, "A\xEF\xBF\xBD", kReplaced},
};

class ToUtf8 : public ::testing::TestWithParam<ToUtf8Case>
{
};

TEST_P(ToUtf8, Converts)
{
    const ToUtf8Case &c = GetParam();
    char buf[32];
    std::memset(buf, 'Z', sizeof(buf));
    EXPECT_EQ(CMUtlWToUtf8(c.in.data(), c.in.size(), buf, sizeof(buf)), c.result);
    EXPECT_EQ(std::string(buf), c.out) << "terminated while a byte is left";
}

INSTANTIATE_TEST_SUITE_P(CMUtl, ToUtf8, ::testing::ValuesIn(kToUtf8),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CMUtlUtf8, WToUtf8BufferEdges)
{
    const RTS_WCHAR euro[] = {0x20AC, 0x20AC, 0};
    char buf[8];
    std::memset(buf, 'Z', sizeof(buf));
    // The first euro sign takes 3 of the 4 bytes. The second needs 3 more, so it is dropped whole,
    // not split, and the byte left over takes the terminator.
    EXPECT_EQ(CMUtlWToUtf8(euro, 2, buf, 4), kCut) << "second code point does not fit";
    EXPECT_EQ(std::string(buf), "\xE2\x82\xAC");
    std::memset(buf, 'Z', sizeof(buf));
    // Two times 3 bytes fill the size exactly and still count as success, so a caller who reads
    // the result as a C string has to offer at least one byte more.
    EXPECT_EQ(CMUtlWToUtf8(euro, 2, buf, 6), kOk);
    EXPECT_EQ(buf[6], 'Z') << "whole length used, no byte left: no terminator";
    std::memset(buf, 'Z', sizeof(buf));
    EXPECT_EQ(CMUtlWToUtf8(euro, 1, buf, 8), kOk);
    EXPECT_EQ(std::string(buf), "\xE2\x82\xAC") << "terminated although the whole length was used";
    EXPECT_EQ(CMUtlWToUtf8(euro, 0, buf, 8), kParam);
    EXPECT_EQ(CMUtlWToUtf8(euro, 2, nullptr, 8), kParam);
}

struct FromUtf8Case
{
    const char *name;
    std::string in;
    W out;
    RTS_RESULT result;
    RTS_RESULT check;  // CMUtlCheckUtf8Encoding
};

// Every byte that cannot be part of a valid sequence gives its own U+FFFD, so ED A0 80, the coded
// form of surrogate D800, gives three. F4 90 80 80 would be 0x110000, just above the last code
// point, and C0 80 is a two-byte form of zero. U+FFFF is accepted. In each row the check refuses
// just the input that the converter has to replace.
const FromUtf8Case kFromUtf8[] = {
    {"e_acute", "\xC3\xA9", u"\u00E9", kOk, kOk},
    {"ascii", "plain text", u"plain text", kOk, kOk},
    {"ff_byte", "\xFF", u"\uFFFD", kReplaced, kBadEncoding},
    {"cut_sequence", "\xE2\x82", u"\uFFFD\uFFFD", kReplaced, kBadEncoding},
    {"missing_continuation", "\xC3" "A", u"\uFFFD" "A", kReplaced, kBadEncoding},
    {"pair", "\xF0\x9F\x98\x80", u"\U0001F600", kOk, kOk},
    {"u_ffff", "\xEF\xBF\xBF", u"\uFFFF", kOk, kOk},
    {"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", kReplaced, kBadEncoding},
    {"overlong_nul", "\xC0\x80", u"\uFFFD\uFFFD", kReplaced, kBadEncoding},
    {"overlong_slash", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", kReplaced, kBadEncoding},
    {"overlong_four", "\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", kReplaced, kBadEncoding},
    {"above_10ffff", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", kReplaced, kBadEncoding},
    {"lead_f5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", kReplaced, kBadEncoding},
};

class FromUtf8 : public ::testing::TestWithParam<FromUtf8Case>
{
};

TEST_P(FromUtf8, ConvertsAndChecks)
{
    const FromUtf8Case &c = GetParam();
    RTS_WCHAR buf[32];
    // Filled with a non-zero unit, so the string built from buf ends in the right place only if
    // the converter terminated it.
    std::fill(std::begin(buf), std::end(buf), 0x5A5A);
    EXPECT_EQ(CMUtlUtf8ToW(c.in.data(), c.in.size(), buf, 32), c.result);
    EXPECT_EQ(W(buf), c.out);
    EXPECT_EQ(CMUtlCheckUtf8Encoding(c.in.data(), c.in.size()), c.check);
}

INSTANTIATE_TEST_SUITE_P(CMUtl, FromUtf8, ::testing::ValuesIn(kFromUtf8),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CMUtlUtf8, Utf8ToWStopsWhenTheOutputIsFull)
{
    RTS_WCHAR buf[4] = {9, 9, 9, 9};
    // The 7 includes the terminator of the literal.
    EXPECT_EQ(CMUtlUtf8ToW("abcdef", 7, buf, 4), kCut);
    EXPECT_EQ(W(buf), W(u"abc")) << "terminated at the last unit";
    EXPECT_EQ(CMUtlUtf8ToW("\xF0\x9F\x98\x80", 4, buf, 1), kCut) << "a pair needs two units";
    EXPECT_EQ(CMUtlCheckUtf8Encoding(nullptr, 3), kParam);
    EXPECT_EQ(CMUtlCheckUtf8Encoding("abc", 0), kParam);
    // The invalid byte 0xFF lies behind the zero and is not looked at.
    EXPECT_EQ(CMUtlCheckUtf8Encoding("ab\0\xFF", 4), kOk) << "ends at the zero byte";
}

// Random valid text: the converters agree with glibc iconv in both directions.
TEST(CMUtlUtf8, AgreesWithIconvOnRandomValidText)
{
    // Naming the byte order keeps iconv from writing a byte order mark, which would shift the
    // comparison by one unit. The char16_t buffers are read as little-endian.
    iconv_t toUtf16 = iconv_open("UTF-16LE", "UTF-8");
    iconv_t toUtf8 = iconv_open("UTF-8", "UTF-16LE");
    ASSERT_NE(toUtf16, (iconv_t)-1);
    ASSERT_NE(toUtf8, (iconv_t)-1);
    // A fixed seed gives the same texts in each run, so a failing round can be repeated.
    std::mt19937 rng(20110);
    for (int round = 0; round < 300; ++round)
    {
        std::u32string text;
        size_t len = 1 + rng() % 40;
        while (text.size() < len)
        {
            uint32_t cp;
            // Picks the UTF-8 length first, one to four bytes, with equal chance; a plain draw
            // over all code points would almost always give four bytes. Zero is left out because
            // the results are compared as terminated strings.
            switch (rng() % 4)
            {
            case 0: cp = 1 + rng() % 0x7F; break;
            case 1: cp = 0x80 + rng() % (0x800 - 0x80); break;
            case 2: cp = 0x800 + rng() % (0x10000 - 0x800); break;
            default: cp = 0x10000 + rng() % (0x110000 - 0x10000); break;
            }
            // Surrogate values are not characters, so they are drawn again; the text still reaches
            // its full length.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            text.push_back(cp);
        }
        // UTF-8 through iconv from a UTF-32 source
        iconv_t fromUtf32 = iconv_open("UTF-8", "UTF-32LE");
        std::string utf8(text.size() * 4, '\0');
        {
            char *in = reinterpret_cast<char *>(text.data());
            size_t inLeft = text.size() * 4;
            char *out = utf8.data();
            size_t outLeft = utf8.size();
            // iconv moves the pointers and lowers the remaining counts, so the length written is
            // the capacity minus outLeft.
            ASSERT_NE(iconv(fromUtf32, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
            utf8.resize(utf8.size() - outLeft);
        }
        iconv_close(fromUtf32);

        // UTF-16 never needs more units than UTF-8 needs bytes: one to three bytes give one unit,
        // four bytes give two.
        std::vector<char16_t> expected16(utf8.size() + 1);
        {
            char *in = utf8.data();
            size_t inLeft = utf8.size();
            char *out = reinterpret_cast<char *>(expected16.data());
            size_t outLeft = expected16.size() * 2;
            ASSERT_NE(iconv(toUtf16, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
            // iconv counts bytes, so the used part is halved to get units.
            expected16.resize((expected16.size() * 2 - outLeft) / 2);
        }

        std::vector<RTS_WCHAR> ours(utf8.size() + 2, 0x5A5A);
        ASSERT_EQ(CMUtlUtf8ToW(utf8.data(), utf8.size(), ours.data(), ours.size()), kOk);
        ASSERT_EQ(W(ours.data()), W(expected16.begin(), expected16.end()));
        ASSERT_EQ(CMUtlCheckUtf8Encoding(utf8.data(), utf8.size()), kOk);

        // The extra byte is what makes room for the terminator that the comparison below relies
        // on.
        std::vector<char> back(utf8.size() + 1, 'Z');
        ASSERT_EQ(CMUtlWToUtf8(expected16.data(), expected16.size(), back.data(), back.size()), kOk);
        ASSERT_EQ(std::string(back.data()), utf8);
    }
    iconv_close(toUtf16);
    iconv_close(toUtf8);
}

// ---- GUIDs ----

RTS_GUID sampleGuid()
{
    // No two bytes of the record are equal, so a swapped or misplaced byte cannot go unnoticed.
    RTS_GUID g{0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
    return g;
}

bool same(const RTS_GUID &a, const RTS_GUID &b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

struct GuidCase
{
    const char *name;
    const char *text;
    RTS_RESULT result;
};

// Four groups of eight digits inside braces give the same record as the standard form. Text after
// the last digit is ignored, but dashes are required.
const GuidCase kGuidText[] = {
    {"standard", "00112233-4455-6677-8899-aabbccddeeff", kOk},
    {"upper_case", "00112233-4455-6677-8899-AABBCCDDEEFF", kOk},
    {"braced_groups", "{00112233-44556677-8899AABB-CCDDEEFF}", kOk},
    {"trailing_text", "00112233-4455-6677-8899-aabbccddeeff and more", kOk},
    {"bad_digit", "00112233-4455-6677-8899-aabbccddeefg", static_cast<RTS_RESULT>(ERR_INVALID_INPUT)},
    {"too_short", "00112233-4455-6677-8899-aabbccdd", static_cast<RTS_RESULT>(ERR_INVALID_INPUT)},
    {"no_dashes", "00112233445566778899aabbccddeeff", static_cast<RTS_RESULT>(ERR_INVALID_INPUT)},
    {"empty", "", static_cast<RTS_RESULT>(ERR_INVALID_INPUT)},
};

class GuidText : public ::testing::TestWithParam<GuidCase>
{
};

TEST_P(GuidText, ParsesToTheSampleRecord)
{
    RTS_GUID g;
    std::memset(&g, 0x5A, sizeof(g));
    // Keeps the filled bytes, so that even a partial write by a failed parse is seen.
    RTS_GUID untouched = g;
    EXPECT_EQ(CMUtlStringToGUID(GetParam().text, &g), GetParam().result);
    if (GetParam().result == ERR_OK)
        EXPECT_TRUE(same(g, sampleGuid()));
    else
        EXPECT_TRUE(same(g, untouched)) << "output left alone on failure";
}

INSTANTIATE_TEST_SUITE_P(CMUtl, GuidText, ::testing::ValuesIn(kGuidText),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CMUtlGuid, TextFormAndGroups)
{
    RTS_GUID g = sampleGuid();
    // The text has 32 digits and 4 dashes; with the terminator that makes 37, and 36 is refused.
    char text[37];
    EXPECT_EQ(CMUtlGUIDToString(&g, text, 37), kOk);
    EXPECT_STREQ(text, "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(CMUtlGUIDToString(&g, text, 36), kParam);

    RTS_GUID h;
    // Without braces the four groups are read as 32-bit numbers and stored low byte first:
    // 44556677 lies in memory as 77 66 55 44. The digits are those of the braced case in
    // kGuidText, yet the record differs.
    ASSERT_EQ(CMUtlStringToGUID("00112233-44556677-8899AABB-CCDDEEFF", &h), kOk);
    EXPECT_EQ(h.data1, 0x00112233u);
    const RTS_UI8 rest[12] = {0x77, 0x66, 0x55, 0x44, 0xBB, 0xAA, 0x99, 0x88, 0xFF, 0xEE, 0xDD, 0xCC};
    EXPECT_EQ(std::memcmp(reinterpret_cast<RTS_UI8 *>(&h) + 4, rest, 12), 0);

    RTS_GUID s = sampleGuid();
    // Reverses the bytes within data1, data2 and data3 separately; data4 is a plain byte array and
    // its first byte stays in place.
    EXPECT_EQ(ForceSwapGUID(&s), kOk);
    EXPECT_EQ(s.data1, 0x33221100u);
    EXPECT_EQ(s.data2, 0x5544u);
    EXPECT_EQ(s.data3, 0x7766u);
    EXPECT_EQ(s.data4[0], 0x88u);
    EXPECT_EQ(ForceSwapGUID(nullptr), kParam);
}

} // namespace
