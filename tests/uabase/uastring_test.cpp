/*
 * Exercises the string class, its single-character type and the byte buffer, with weight on input
 * that is easy to get wrong. Marker substitution, pattern matching and both UTF-16 directions run
 * from tables that pair an input with its exact result. The remaining tests cover null against
 * empty strings, character against byte positions, and ownership: which operations share a buffer,
 * which copy it, and when it can be handed out.
 */
#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string str(const UaString& s)
{
    return std::string(s.toUtf8(), static_cast<size_t>(s.size()));
}

// --- arg ---

struct ArgCase
{
    const char* name;
    const char* text;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It lets
    // a row choose its own arg overload and padding.
    UaString (*apply)(const UaString&);
    const char* expected;
};

// A marker is a percent sign with one or two digits, and one call replaces every occurrence of the
// lowest number present. "%123" is marker 12 followed by a 3, while in "%12%3" marker 3 is lower
// and 12 stays. Positions collected for a higher number must be dropped when a lower one turns up,
// as after the ten %5. A positive width aligns right, a negative one left, and it counts
// characters: width 3 puts two euro signs before "a". INT_MIN in hex is a sign and a magnitude,
// which does not fit a signed 32-bit value.
const ArgCase kArg[] = {
    {"same_marker_twice", "%1 of %1", [](const UaString& s) { return s.arg(UaString("x")); }, "x of x"},
    {"lowest_only", "%2 %1", [](const UaString& s) { return s.arg(UaString("a")); }, "%2 a"},
    {"no_marker", "100%", [](const UaString& s) { return s.arg(5); }, "100%"},
    {"percent_percent", "%%1", [](const UaString& s) { return s.arg(UaString("x")); }, "%x"},
    {"two_digits", "%12%3", [](const UaString& s) { return s.arg(UaString("x")); }, "%12x"},
    {"third_digit_text", "%123", [](const UaString& s) { return s.arg(UaString("x")); }, "x3"},
    {"marker_zero", "%0 %00 %1", [](const UaString& s) { return s.arg(UaString("z")); }, "z z %1"},
    {"trailing_percent", "a%", [](const UaString& s) { return s.arg(UaString("x")); }, "a%"},
    {"right_aligned", "%1", [](const UaString& s) { return s.arg(UaString("ab"), 5); }, "   ab"},
    {"left_aligned_fill", "%1", [](const UaString& s) { return s.arg(UaString("ab"), -5, UaUtf8Char('*')); }, "ab***"},
    {"width_below_size", "%1", [](const UaString& s) { return s.arg(UaString("abc"), 2); }, "abc"},
    {"multibyte_fill", "%1", [](const UaString& s) { return s.arg(UaString("a"), 3, UaUtf8Char("\xE2\x82\xAC")); },
     "\xE2\x82\xAC\xE2\x82\xAC" "a"},
    {"hex", "%1", [](const UaString& s) { return s.arg(255, 0, 16); }, "FF"},
    {"negative", "%1", [](const UaString& s) { return s.arg(-5); }, "-5"},
    {"int_min_dec", "%1", [](const UaString& s) { return s.arg(static_cast<OpcUa_Int32>(INT_MIN)); }, "-2147483648"},
    {"int_min_hex", "%1", [](const UaString& s) { return s.arg(static_cast<OpcUa_Int32>(INT_MIN), 0, 16); },
     "-80000000"},
    {"zero", "%1", [](const UaString& s) { return s.arg(0); }, "0"},
    {"uint_max", "%1", [](const UaString& s) { return s.arg(static_cast<OpcUa_UInt32>(0xFFFFFFFFu)); }, "4294967295"},
    {"base36", "%1", [](const UaString& s) { return s.arg(static_cast<OpcUa_UInt32>(35), 0, 36); }, "Z"},
    {"number_padding", "%1", [](const UaString& s) { return s.arg(7, 3, 10, UaUtf8Char('0')); }, "007"},
    {"double", "%1", [](const UaString& s) { return s.arg(1.5); }, "1.500000"},
    {"double_large_keeps_digits", "%1", [](const UaString& s) { return s.arg(1e15); }, "1000000000000000.000000"},
    {"many_occurrences", "%1%2%1%1%1%1%1%1%1%1%3%1", [](const UaString& s) { return s.arg(UaString("x")); },
     "x%2xxxxxxxx%3x"},
    {"lower_marker_later", "%5%5%5%5%5%5%5%5%5%5%2%5%2", [](const UaString& s) { return s.arg(UaString("y")); },
     "%5%5%5%5%5%5%5%5%5%5y%5y"},
    {"chained", "ns=%1|%2", [](const UaString& s) { return s.arg(3).arg(UaString("Temp")); }, "ns=3|Temp"},
};

class Arg : public ::testing::TestWithParam<ArgCase> {};

TEST_P(Arg, Substitutes)
{
    EXPECT_EQ(str(GetParam().apply(UaString(GetParam().text))), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(UaString, Arg, ::testing::ValuesIn(kArg),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaStringArg, WithoutMarkerSharesThePrivate)
{
    UaString s("100%");
    UaString r = s.arg(5);
    // Equal pointers show that the result shares the original's data and that no copy is made when
    // there is nothing to replace.
    EXPECT_EQ(s.toOpcUaString(), r.toOpcUaString());
}

// --- like ---

struct LikeCase
{
    const char* name;
    const char* text;
    const char* pattern;
    bool matches;
};

// A percent sign matches any run, an underscore one character, brackets a set, and a backslash
// makes a special character literal. For "%bcd" on "abcbcd" the run first stops before index 1,
// "bc" fits, then b meets d; the matcher must go back and let the run grow to index 3. A malformed
// pattern matches nothing, not even its own text: "a]b" fails on "a]b". Ranges must rise and stay
// within one kind of character, so [z-a] and [a-Z] are rejected.
const LikeCase kLike[] = {
    {"prefix", "abc", "a%", true},
    {"suffix", "abc", "%c", true},
    {"one_char", "abc", "a_c", true},
    {"range", "abc", "a[a-c]c", true},
    {"negated_set", "abc", "a[^b]c", false},
    {"negated_set_other", "axc", "a[^b]c", true},
    {"empty_text_any", "", "%", true},
    {"both_empty", "", "", true},
    {"empty_pattern", "a", "", false},
    {"escaped_percent", "a%b", "a\\%b", true},
    {"escaped_percent_needs_percent", "axb", "a\\%b", false},
    {"escaped_dash", "a-b", "a\\-b", true},
    {"escaped_backslash", "a\\b", "a\\\\b", true},
    {"retry_after_anyrun", "abcbcd", "%bcd", true},
    {"literal_dash_in_set", "-", "[-a]", true},
    {"caret_inside", "^", "[a^]", true},
    {"collapsed_anyruns", "abc", "a%%%c", true},
    {"multibyte_one", "a\xC3\xA4" "c", "a_c", true},
    {"multibyte_set", "\xC3\xA4", "[\xC3\xA4x]", true},
    {"case_sensitive", "ABC", "abc", false},
    {"trailing_text_fails", "abcd", "abc", false},
    {"anyrun_middle", "abXYZcd", "ab%cd", true},
    {"text_short", "ab", "abc", false},
    {"digits", "x7", "x[0-9]", true},
    {"invalid_right_bracket", "a]b", "a]b", false},
    {"invalid_empty_set", "", "[]", false},
    {"invalid_open_range", "a", "[a-", false},
    {"invalid_reversed_range", "a", "[z-a]", false},
    {"invalid_mixed_range", "a", "[a-Z]", false},
    {"invalid_double_range", "a", "[a-c-e]", false},
    {"invalid_escape", "a", "\\a", false},
    {"invalid_negated_empty", "a", "[^]", false},
    {"invalid_open_set", "a", "[a", false},
    {"invalid_trailing_escape", "a", "a\\", false},
    {"invalid_utf8_pattern", "a", "\xFF", false},
};

class Like : public ::testing::TestWithParam<LikeCase> {};

TEST_P(Like, Matches)
{
    EXPECT_EQ(UaString(GetParam().text).like(UaString(GetParam().pattern)), GetParam().matches);
}
INSTANTIATE_TEST_SUITE_P(UaString, Like, ::testing::ValuesIn(kLike),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaStringLike, CheckPatternAgreesWithTheParser)
{
    // like() returns false for a malformed pattern as well as for a plain mismatch, so this check
    // is how a caller tells the two apart. A dash outside brackets is ordinary text, which keeps
    // "a-b" valid.
    for (const char* p : {"a]b", "[]", "[a-", "[z-a]", "[a-Z]", "[a-c-e]", "\\a", "[^]", "[", "[^"})
        EXPECT_FALSE(UaString::checkLikePattern(UaString(p))) << p;
    for (const char* p : {"", "%", "a_c", "[a-c]", "[^b]", "\\%", "\\[x\\]", "[0-9a-fA-F]", "a-b"})
        EXPECT_TRUE(UaString::checkLikePattern(UaString(p))) << p;
}

// --- UTF-16 ---

struct Utf16Case
{
    const char* name;
    std::string utf8;
    std::vector<char16_t> units;  // without the terminator
};

// Malformed input becomes question marks, and decoding resumes at the next byte that may start a
// character: 0xE2 before "A" costs one mark and keeps the "A". Overlong forms, encoded surrogates
// and values beyond the maximum give one mark per byte, but a sequence cut off by the end gives a
// single mark for its remaining bytes. Valid code points above 0xFFFF become a pair: 0x1F600 less
// 0x10000 is 0xF600, giving 0xD800 + 0x3D and 0xDC00 + 0x200.
const Utf16Case kUtf16[] = {
    {"ascii_euro", "a\xE2\x82\xAC", {0x61, 0x20AC}},
    {"emoji", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    {"max_code_point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
    {"ff_resumes_next_byte", "\xFF" "abcdefg", {'?', 'a', 'b', 'c', 'd', 'e', 'f', 'g'}},
    {"stray_continuation", "\x80" "a", {'?', 'a'}},
    {"cut_at_end", "a\xE2\x82", {'a', '?'}},
    {"bad_continuation", "\xE2" "A" "b", {'?', 'A', 'b'}},
    {"overlong", "\xC0\xAF", {'?', '?'}},
    {"encoded_surrogate", "\xED\xA0\x80", {'?', '?', '?'}},
    {"beyond_max", "\xF4\x90\x80\x80", {'?', '?', '?', '?'}},
    {"four_byte_cut", "\xF0\x9F\x98", {'?'}},
    {"empty", "", {}},
};

class Utf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16, ToUtf16)
{
    const Utf16Case& c = GetParam();
    const UaByteBuffer b = UaString(c.utf8.c_str()).toUtf16();
    // The buffer size is in bytes and includes the two-byte terminator: two units give (2 + 1) * 2
    // = 6.
    ASSERT_EQ(b.size(), static_cast<OpcUa_Int32>((c.units.size() + 1) * 2));
    std::vector<char16_t> units(c.units.size() + 1);
    // Copying avoids reading the char buffer through a char16_t pointer, for which it may not be
    // aligned.
    std::memcpy(units.data(), b.data(), units.size() * 2);
    EXPECT_EQ(units.back(), 0);
    units.pop_back();
    EXPECT_EQ(units, c.units);
}
INSTANTIATE_TEST_SUITE_P(UaString, Utf16, ::testing::ValuesIn(kUtf16),
                         [](const auto& info) { return std::string(info.param.name); });

struct FromUtf16Case
{
    const char* name;
    std::u16string units;
    std::string utf8;
};

// A surrogate without its partner becomes one question mark, and the unit after it is examined
// afresh. In the last row the first high surrogate is lost, but the second still pairs with the
// low one.
const FromUtf16Case kFromUtf16[] = {
    {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
    {"max", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    {"bmp", u"a\x00E4\x20AC", "a\xC3\xA4\xE2\x82\xAC"},
    {"lone_high_at_end", u"a\xD83D", "a?"},
    {"high_then_ascii", u"\xD83Dx", "?x"},
    {"lone_low", u"\xDE00y", "?y"},
    {"two_highs", u"\xD83D\xD83D\xDE00", "?\xF0\x9F\x98\x80"},
};

class FromUtf16 : public ::testing::TestWithParam<FromUtf16Case> {};

TEST_P(FromUtf16, ToUtf8)
{
    EXPECT_EQ(str(UaString(GetParam().units.c_str())), GetParam().utf8);
}
INSTANTIATE_TEST_SUITE_P(UaString, FromUtf16, ::testing::ValuesIn(kFromUtf16),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaStringUtf16, NullStringGivesTheEmptyBuffer)
{
    // A null string gives no bytes at all, while an empty one gives the two bytes of the
    // terminator. Code that needs a terminated result must handle null separately.
    EXPECT_EQ(UaString().toUtf16().size(), 0);
    EXPECT_EQ(UaString("").toUtf16().size(), 2);
    EXPECT_TRUE(UaString(static_cast<const char16_t*>(nullptr)).isNull());
}

// --- basics ---

TEST(UaString, NullAndEmptyDiffer)
{
    UaString null;
    UaString empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(empty.isNull());
    // isEmpty() is true for both, so only isNull() can tell an absent string from an empty one.
    EXPECT_TRUE(null.isEmpty());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(null.size(), 0);
    EXPECT_STREQ(null.toUtf8(), "");
    EXPECT_TRUE(UaString(static_cast<const char*>(nullptr)).isNull());
}

TEST(UaString, OrderIsShorterFirstThenBytes)
{
    // Size is compared before content, so this is not alphabetical order: "b" has one byte and
    // sorts before "aa". It is still a strict order, as sorted containers require, because x is
    // never less than itself.
    EXPECT_TRUE(UaString("b") < UaString("aa"));
    EXPECT_FALSE(UaString("aa") < UaString("b"));
    EXPECT_TRUE(UaString("ab") < UaString("ac"));
    UaString x("x");
    EXPECT_FALSE(x < x);
}

TEST(UaString, LengthCountsCharactersSizeBytes)
{
    UaString s("a\xC3\xA4\xE2\x82\xAC");
    // The three characters take 1, 2 and 3 bytes, hence size 6 and length 3. at() counts
    // characters, so index 2 is the euro sign at byte offset 3.
    EXPECT_EQ(s.size(), 6);
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.at(2), UaUtf8Char("\xE2\x82\xAC"));
    EXPECT_EQ(s.at(1).unicode(), 0xE4);
}

TEST(UaString, FindUsesCharacterIndexes)
{
    UaString s("\xC3\xA4" "b\xC3\xA4" "b");
    // Positions and start offsets are in characters: the first b is at index 1 although its byte
    // offset is 2. A start at the length, 4 here, finds nothing.
    EXPECT_EQ(s.find(UaUtf8Char('b')), 1);
    EXPECT_EQ(s.find(UaUtf8Char('b'), 2), 3);
    EXPECT_EQ(s.find(UaUtf8Char("\xC3\xA4"), 1), 2);
    EXPECT_EQ(s.find(UaUtf8Char('b'), 4), -1);
    EXPECT_EQ(s.find(UaUtf8Char('z')), -1);
    EXPECT_EQ(UaString().find(UaUtf8Char('a')), -1);
}

TEST(UaString, DetachOnlyWhenSoleOwner)
{
    UaString a("text");
    UaString b(a);
    OpcUa_String out;
    OpcUa_String_Initialize(&out);
    // While b shares the data it cannot be given away, so the call returns null and leaves both
    // strings as they were. The caller has to check the result before using out.
    EXPECT_EQ(a.detach(&out), nullptr);
    EXPECT_EQ(str(a), "text");
    EXPECT_EQ(str(b), "text");
    // Dropping the second owner makes the next detach succeed. The buffer then belongs to out,
    // which has to be cleared by hand, and a is null.
    b = UaString();
    EXPECT_EQ(a.detach(&out), &out);
    EXPECT_TRUE(a.isNull());
    EXPECT_STREQ(OpcUa_String_GetRawString(&out), "text");
    OpcUa_String_Clear(&out);
}

TEST(UaString, AssignFromStackStringTakesTheBuffer)
{
    OpcUa_String src;
    OpcUa_String_Initialize(&src);
    OpcUa_String_AttachCopy(&src, "owned");
    const char* raw = OpcUa_String_GetRawString(&src);
    UaString s;
    s = &src;
    EXPECT_EQ(s.toUtf8(), raw);  // no copy; src must not be cleared now
}

TEST(UaString, AppendBuildsNewPrivate)
{
    UaString a("ab");
    UaString b(a);
    a += UaString("cd");
    EXPECT_EQ(str(a), "abcd");
    EXPECT_EQ(str(b), "ab");
    UaString e;
    e += b;
    // Appending to a null string shares the other operand's data instead of copying it, unlike the
    // append above, which builds new data and leaves b unchanged.
    EXPECT_EQ(e.toOpcUaString(), b.toOpcUaString());
    EXPECT_EQ(str(b + UaString("!")), "ab!");
}

TEST(UaString, FromByteStringStopsAtZero)
{
    const OpcUa_Byte bytes[] = {'a', 'b', 0, 'c'};
    // The text ends at the zero in index 2, although the byte string has four bytes and a "c"
    // behind it.
    EXPECT_EQ(str(UaString(UaByteString(4, bytes))), "ab");
    EXPECT_TRUE(UaString(UaByteString()).isNull());
    UaString empty{UaByteString(0, nullptr)};
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(UaUtf8CharTest, DecodesAndEncodes)
{
    EXPECT_EQ(UaUtf8Char("\xC3\xA4").count(), 2);
    EXPECT_EQ(UaUtf8Char("\xC3\xA4").unicode(), 0xE4);
    // A sequence that is cut short gives a character of count 0, so count() also tells whether the
    // input was usable.
    EXPECT_EQ(UaUtf8Char("\xC3").count(), 0);
    EXPECT_EQ(UaUtf8Char("\xF0\x9F\x98\x80").count(), 4);
    // The four bytes are kept, but a code point above 0xFFFF has no value here and reads as 0. A 0
    // therefore does not prove that the character is a zero.
    EXPECT_EQ(UaUtf8Char("\xF0\x9F\x98\x80").unicode(), 0);
    EXPECT_EQ(UaUtf8Char(static_cast<OpcUa_UInt16>(0x20AC)), UaUtf8Char("\xE2\x82\xAC"));
    EXPECT_EQ(UaUtf8Char(static_cast<OpcUa_UInt16>(0xE4)).count(), 2);
    // Only the first character of the C string is compared, so "abc" equals 'a'.
    EXPECT_TRUE(UaUtf8Char('a') == "abc");
    EXPECT_TRUE(UaUtf8Char("\xE2\x82\xAC") != "\xE2\x82");
}

// --- UaByteBuffer ---

TEST(UaByteBufferTest, HexBothWays)
{
    // The cast is needed where char is signed: 0xAB does not fit, and braces reject a narrowing
    // constant.
    const char bytes[] = {0x01, static_cast<char>(0xAB)};
    UaByteBuffer b(bytes, 2);
    EXPECT_EQ(str(b.toHex(true)), "01 AB");
    EXPECT_EQ(str(b.toHex(false)), "01AB");
    UaByteBuffer back = UaByteBuffer::fromHex(UaString("01ab"));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(std::memcmp(back.data(), bytes, 2), 0);
    // Input with a non-hex character or an odd number of digits gives an empty buffer. That is
    // also the result for empty input, so the caller cannot tell them apart by size.
    EXPECT_EQ(UaByteBuffer::fromHex(UaString("0x")).size(), 0);
    EXPECT_EQ(UaByteBuffer::fromHex(UaString("abc")).size(), 0);
    EXPECT_EQ(str(UaByteBuffer().toHex(true)), "");
}

TEST(UaByteBufferTest, ResizeOfSharedBufferLeavesOthersAlone)
{
    UaByteBuffer a("abcd", 4);
    UaByteBuffer b(a);
    // Growing a shared buffer moves a to memory of its own and fills the new bytes with zero,
    // while b keeps the old four bytes.
    a.resize(6);
    ASSERT_EQ(a.size(), 6);
    EXPECT_EQ(std::memcmp(a.data(), "abcd\0\0", 6), 0);
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(std::memcmp(b.data(), "abcd", 4), 0);
    a.resize(2);
    EXPECT_EQ(a.size(), 2);
    // Shrinking keeps the allocation, so the capacity stays at 6. Only a resize to 0 gives the
    // memory up and leaves a null data pointer.
    EXPECT_EQ(a.capacity(), 6);
    a.resize(0);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(UaByteBufferTest, RefWritesGrowAndCopyOnWrite)
{
    UaByteBuffer a;
    // Writing past the end grows the buffer to index + 1 bytes, with zeros in the gap. Reading
    // past the end, as with index 9 below, just yields 0.
    a[3] = 'x';
    ASSERT_EQ(a.size(), 4);
    EXPECT_EQ(a[3].value(), 'x');
    EXPECT_EQ(a[9].value(), 0);
    UaByteBuffer b(a);
    // The write goes through a reference object that separates a from b first, so b still reads 0
    // at this position.
    a[0] = 'y';
    EXPECT_EQ(a.at(0), 'y');
    EXPECT_EQ(b.at(0), 0);
    EXPECT_TRUE(a[3] == 'x');
    EXPECT_TRUE(a[3] > 'a');
}

TEST(UaByteBufferTest, AttachDetach)
{
    // The buffer takes over this memory, so it has to come from the stack's allocator.
    char* data = static_cast<char*>(OpcUa_Memory_Alloc(3));
    std::memcpy(data, "xyz", 3);
    UaByteBuffer a;
    a.attach(3, data);
    UaByteBuffer shared(a);
    // The original block is still in use by shared, so the caller gets a copy to free, and a
    // becomes empty either way.
    char* copy = a.detach();  // shared: a copy
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, data);
    OpcUa_Memory_Free(copy);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(shared.detach(), data);  // sole owner: the pointer itself
    OpcUa_Memory_Free(data);
    UaByteBuffer none(nullptr, -1);
    EXPECT_EQ(none.size(), 0);
}

} // namespace
