/*
 * Pins down how UaWideString, UaWideStringList and the local code page conversions behave at their
 * edges. The helpers units() and entries() turn results into standard containers, so that
 * expectations can be written as plain literals. As both helpers lose the difference between a
 * null and an empty string, tests that care about it ask isNull() as well. Some tests compare
 * toUtf16() pointers instead of contents, which shows that a buffer is shared and not merely
 * equal. The code page tests switch the process locale and depend on their fixture to restore it.
 */
#include <uabase/uastring.h>
#include <uabase/uawidestring.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::u16string units(const UaWideString& s)
{
    // A null string has a null toUtf16(), which must not reach the std::u16string constructor, so
    // it is mapped to an empty result.
    return s.isNull() ? std::u16string() : std::u16string(s.toUtf16(), static_cast<size_t>(s.length()));
}

std::vector<std::u16string> entries(const UaWideStringList& list)
{
    std::vector<std::u16string> out;
    for (OpcUa_UInt32 i = 0; i < list.count(); ++i)
        out.push_back(units(list[i]));
    return out;
}

// --- UTF-8 decoding ---

struct DecodeCase
{
    const char* name;
    const char* utf8;
    std::u16string expected;
};

// Bytes that cannot be decoded either become one '?' for the whole sequence or vanish, as a stray
// continuation byte does. F0 9F 98 80 is U+1F600; less 0x10000 that leaves 0xF600, whose upper and
// lower ten bits give D83D and DE00. Some literals are split because a hex escape takes in every
// hex digit that follows: "\x80b" would be a single escape.
const DecodeCase kDecode[] = {
    {"bmp", "a\xC3\xA4\xE2\x82\xAC", u"a\x00E4\x20AC"},
    {"four_byte_pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"max_code_point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"five_byte", "\xF8\x88\x80\x80\x80" "x", u"?x"},
    {"six_byte", "\xFC\x84\x80\x80\x80\x80" "x", u"?x"},
    {"cut_at_end", "ab\xE2\x82", u"ab?"},
    {"cut_four_byte", "\xF0\x9F" "a", u"?a"},
    {"stray_continuation_skipped", "a\x80" "b", u"ab"},
    {"fe_ff_skipped", "\xFE\xFF" "c", u"c"},
    {"beyond_max", "\xF4\x90\x80\x80", u"?"},
    {"empty", "", u""},
};

class WideDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WideDecode, FromUtf8)
{
    const UaWideString s(GetParam().utf8);
    // Holds for the empty row too: decoding "" gives an empty string, not a null one.
    EXPECT_FALSE(s.isNull());
    EXPECT_EQ(units(s), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(UaWideString, WideDecode, ::testing::ValuesIn(kDecode),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaWideStringTest, NullAndEmpty)
{
    UaWideString null;
    UaWideString empty("");
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(null.isEmpty() && empty.isEmpty());
    EXPECT_EQ(null.toUtf16(), nullptr);
    // Must be an ASSERT, as the next line reads through the pointer.
    ASSERT_NE(empty.toUtf16(), nullptr);
    EXPECT_EQ(empty.toUtf16()[0], 0);
    EXPECT_TRUE(UaWideString(static_cast<const char*>(nullptr)).isNull());
    EXPECT_TRUE(UaWideString(UaByteBuffer()).isNull());
}

TEST(UaWideStringTest, RoundTripThroughUaString)
{
    const UaString text("a\xC3\xA4\xF0\x9F\x98\x80");
    // The emoji is a surrogate pair in between, so the way back has to join the two units into one
    // four-byte sequence again.
    const UaWideString wide(text.toUtf16());
    EXPECT_EQ(units(wide), u"a\x00E4\xD83D\xDE00");
    EXPECT_STREQ(UaString(wide.toUtf16()).toUtf8(), text.toUtf8());
}

// --- arg ---

TEST(UaWideStringTest, Arg)
{
    EXPECT_EQ(units(UaWideString(u"%2 %1").arg(UaWideString(u"x"))), u"%2 x");
    // One call fills a single placeholder, the first %1 from the left; the second stays for a
    // later call.
    EXPECT_EQ(units(UaWideString(u"%1%1").arg(UaWideString(u"x"))), u"x%1");
    EXPECT_EQ(units(UaWideString(u"plain").arg(UaWideString(u"x"))), u"plain");
    EXPECT_EQ(units(UaWideString(u"%1").arg(255, 4, 16)), u"00FF");
    // The width counts digits without the sign, so -5 at width 3 becomes a minus and 005, four
    // units in all.
    EXPECT_EQ(units(UaWideString(u"%1").arg(-5, 3, 10)), u"-005");
    EXPECT_EQ(units(UaWideString(u"%1").arg(0, 0, 10)), u"0");
    EXPECT_EQ(units(UaWideString(u"%1").arg(static_cast<OpcUa_UInt32>(4000000000u))), u"4000000000");
    EXPECT_EQ(units(UaWideString(u"v=%1").arg(1.5, 0, 'f', 2)), u"v=1.50");
    // An unknown format letter leaves the text as it was, placeholder included.
    EXPECT_EQ(units(UaWideString(u"v=%1").arg(1.5, 0, 'x', 2)), u"v=%1");
    // 1e40 without decimals has 41 digits, which rules out a small fixed buffer for the number.
    EXPECT_EQ(units(UaWideString(u"%1").arg(1e40, 0, 'f', 0)).size(), 41u);
}

// --- search, substrings, changes ---

TEST(UaWideStringTest, Search)
{
    const UaWideString s(u"abcabc");
    EXPECT_EQ(s.indexOf(UaWideString(u"bc"), 0), 1);
    EXPECT_EQ(s.indexOf(UaWideString(u"bc"), 2), 4);
    // A negative start counts from the end: 6 - 2 = 4. With -7 the start would lie before the
    // text, and nothing is found.
    EXPECT_EQ(s.indexOf(UaWideString(u"bc"), -2), 4);
    EXPECT_EQ(s.indexOf(UaWideString(u"bc"), -7), -1);
    EXPECT_EQ(s.indexOf(UaWideString(), 0), -1);
    EXPECT_EQ(s.indexOf(u'c', 3), 5);
    EXPECT_EQ(s.lastIndexOf(UaWideString(u"abc"), -1), 3);
    // For a string, the position bounds where the match may end. From 5 the copy at 3 would reach
    // to 6, so the one at 0 is found; from 2 neither fits, while -1 admits the whole text.
    EXPECT_EQ(s.lastIndexOf(UaWideString(u"abc"), 5), 0);
    EXPECT_EQ(s.lastIndexOf(UaWideString(u"abc"), 2), -1);
    EXPECT_EQ(s.lastIndexOf(u'c', -1), 5);
    EXPECT_EQ(s.lastIndexOf(u'a', 2), 0);
    // Index 6 is one past the last unit and is not clamped back to 5.
    EXPECT_EQ(s.lastIndexOf(u'a', 6), -1);
    EXPECT_TRUE(s.startsWith(UaWideString(u"ab")));
    EXPECT_TRUE(s.endsWith(UaWideString(u"bc")));
    // An empty prefix does not count as a match, unlike the usual convention in standard string
    // classes.
    EXPECT_FALSE(s.startsWith(UaWideString(u"")));
    EXPECT_FALSE(s.endsWith(UaWideString(u"abcabcx")));
}

TEST(UaWideStringTest, Substrings)
{
    const UaWideString s(u"hello");
    EXPECT_EQ(units(s.left(2)), u"he");
    EXPECT_FALSE(s.left(0).isNull());
    // Compares pointers: asking for more than there is returns the shared buffer, not a copy.
    EXPECT_EQ(s.left(9).toUtf16(), s.toUtf16());
    EXPECT_EQ(units(s.right(3)), u"llo");
    EXPECT_EQ(units(s.mid(1, 3)), u"ell");
    EXPECT_EQ(units(s.mid(3)), u"lo");
    EXPECT_EQ(s.mid(0, -1).toUtf16(), s.toUtf16());
    // Starting right at the end gives a null string, whereas left(0) above gives an empty one.
    EXPECT_TRUE(s.mid(5).isNull());
    EXPECT_EQ(units(UaWideString(u"  x \t").trimmed()), u"x");
    EXPECT_TRUE(UaWideString(u"   ").trimmed().isNull());
    EXPECT_EQ(s.trimmed().toUtf16(), s.toUtf16());
    // Case changes touch ASCII letters alone; the umlaut keeps its case in both directions.
    EXPECT_EQ(units(UaWideString(u"aB\x00E4").toUpper()), u"AB\x00E4");
    EXPECT_EQ(units(UaWideString(u"aB\x00C4").toLower()), u"ab\x00C4");
}

TEST(UaWideStringTest, ChangesBuildNewPrivates)
{
    UaWideString a(u"ab");
    const UaWideString shared(a);
    // Each call returns the string itself, so the changes chain; shared was copied before and must
    // still read "ab" afterwards.
    a.append(u'c').prepend(u'>').append(UaWideString(u"d"));
    EXPECT_EQ(units(a), u">abcd");
    EXPECT_EQ(units(shared), u"ab");
    a.setAt(0, u'<');
    EXPECT_EQ(units(a), u"<abcd");
    // An index past the end is ignored; the string does not grow.
    a.setAt(9, u'x');
    EXPECT_EQ(units(a), u"<abcd");
    a.chop(2);
    EXPECT_EQ(units(a), u"<ab");
    // Chopping off the full length leaves a null string, not an empty one.
    a.chop(3);
    EXPECT_TRUE(a.isNull());
    UaWideString e;
    e += shared;
    // Appending to a null string takes over the other's buffer, so the pointers are equal.
    EXPECT_EQ(e.toUtf16(), shared.toUtf16());
}

TEST(UaWideStringTest, Replace)
{
    EXPECT_EQ(units(UaWideString(u"aXbXc").replace(UaWideString(u"X"), UaWideString(u"--"))), u"a--b--c");
    // Matches do not overlap: those at 0 and 2 are replaced, the one at 1 is not.
    EXPECT_EQ(units(UaWideString(u"aaaa").replace(UaWideString(u"aa"), UaWideString(u"b"))), u"bb");
    EXPECT_EQ(units(UaWideString(u"abc").replace(UaWideString(), UaWideString(u"x"))), u"abc");
    EXPECT_EQ(units(UaWideString(u"abc").replace(u'b', u'x')), u"axc");
    EXPECT_EQ(units(UaWideString(u"abc").replace(1, 1, UaWideString(u"XY"))), u"aXYc");
    // The range 2 + 2 = 4 exceeds the length 3, so nothing is replaced, not even the part that
    // would fit.
    EXPECT_EQ(units(UaWideString(u"abc").replace(2, 2, UaWideString(u"XY"))), u"abc");
}

TEST(UaWideStringTest, Order)
{
    // Length decides before content: one unit sorts ahead of two, although 'b' is greater than
    // 'a'.
    EXPECT_TRUE(UaWideString(u"b") < UaWideString(u"aa"));
    EXPECT_TRUE(UaWideString(u"a").isLess(UaWideString(u"B"), false));
    // With case respected the code units count, and 'a' (0x61) comes after 'B' (0x42).
    EXPECT_FALSE(UaWideString(u"a").isLess(UaWideString(u"B"), true));
    EXPECT_TRUE(UaWideString(u"ab").isGreater(UaWideString(u"a"), true));
    EXPECT_EQ(UaWideString(u"x"), UaWideString("x"));
}

// --- split, join, sort, list ---

struct SplitCase
{
    const char* name;
    std::u16string text;
    std::vector<std::u16string> parts;
};

// Empty pieces are dropped wherever they occur, so text made of separators alone gives an empty
// list.
const SplitCase kSplit[] = {
    {"inner_and_trailing_empty", u"a,,b,", {u"a", u"b"}},
    {"only_separators", u",,,", {}},
    {"no_separator", u"abc", {u"abc"}},
    {"leading", u",a", {u"a"}},
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, DropsEmptyPieces)
{
    EXPECT_EQ(entries(UaWideString(GetParam().text.c_str()).split(UaWideString(u","))), GetParam().parts);
}
INSTANTIATE_TEST_SUITE_P(UaWideString, Split, ::testing::ValuesIn(kSplit),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaWideStringListTest, SortJoinAndEdit)
{
    UaWideStringList list;
    for (const char16_t* s : {u"b", u"A", u"c"})
        list.append(UaWideString(s));
    list.sort(true, false);
    EXPECT_EQ(entries(list), (std::vector<std::u16string>{u"A", u"b", u"c"}));
    // The second flag is case sensitivity. 'A' is first either way here, by letter as well as by
    // code unit.
    list.sort(true, true);
    EXPECT_EQ(entries(list), (std::vector<std::u16string>{u"A", u"b", u"c"}));
    list.sort(false, false);
    EXPECT_EQ(entries(list), (std::vector<std::u16string>{u"c", u"b", u"A"}));
    EXPECT_EQ(units(list.join(UaWideString(u"|"))), u"c|b|A");
    EXPECT_TRUE(UaWideStringList().join(UaWideString(u"|")).isNull());

    // The list has three entries, so index 3 is out of range and the call does nothing.
    list.removeAt(3);
    EXPECT_EQ(list.count(), 3u);
    list.removeAt(2);
    EXPECT_EQ(entries(list), (std::vector<std::u16string>{u"c", u"b"}));
    list.insert(1, UaWideString(u"x"));
    list.prepend(UaWideString(u"0"));
    EXPECT_EQ(entries(list), (std::vector<std::u16string>{u"0", u"c", u"x", u"b"}));
    UaWideStringList copy(list);
    EXPECT_EQ(copy, list);
    // Appending a list to itself must stop at the old count: 4 + 4 = 8.
    copy.append(copy);
    EXPECT_EQ(copy.count(), 8u);
    list = copy;
    EXPECT_EQ(list.count(), 8u);
    list.resize(2);
    list.squeeze();
    EXPECT_EQ(list.capacity(), 2u);
    // After squeeze() there is no spare room, so even with a grow step of 0 the next append has to
    // enlarge the list.
    list.setGrowStep(0);
    list.append(UaWideString(u"grows"));
    EXPECT_EQ(list.count(), 3u);
}

TEST(UaWideStringListTest, SortsLongLists)
{
    UaWideStringList list;
    // Entries go in as 040 down to 001, the reverse of the wanted order. They are all distinct, so
    // neighbours must compare strictly less after sorting.
    for (int i = 40; i > 0; --i)
        list.append(UaWideString(u"%1").arg(static_cast<OpcUa_Int32>(i), 3, 10));
    list.sort(true, true);
    for (OpcUa_UInt32 i = 1; i < list.count(); ++i)
        EXPECT_TRUE(list[i - 1].isLess(list[i], true));
}

// --- local code page ---

class LocalCodePage : public ::testing::Test
{
protected:
    // Copied into a std::string because later setlocale calls may overwrite the storage behind the
    // returned pointer.
    void SetUp() override { m_saved = std::setlocale(LC_CTYPE, nullptr); }
    // The locale belongs to the whole process. TearDown runs even after a failed ASSERT, so later
    // tests do not inherit the change.
    void TearDown() override { std::setlocale(LC_CTYPE, m_saved.c_str()); }
    std::string m_saved;
};

TEST_F(LocalCodePage, RoundTripUnderUtf8)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    const UaString text("a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    const UaByteBuffer local = text.toLocal8Bit();
    // The buffer counts its terminator: the text has 1 + 2 + 3 + 4 = 10 bytes, the result 11.
    ASSERT_EQ(local.size(), text.size() + 1);
    EXPECT_EQ(std::memcmp(local.data(), text.toUtf8(), static_cast<size_t>(local.size())), 0);
    EXPECT_STREQ(UaString::fromLocal8Bit(local.data()).toUtf8(), text.toUtf8());
    // Leaves out the terminator, which would otherwise be converted as part of the text.
    const UaByteBuffer bytes(local.data(), local.size() - 1);
    UaWideString wide;
    ASSERT_TRUE(local8BitToWide(&bytes, wide));
    EXPECT_EQ(units(wide), u"a\x00E4\x20AC\xD83D\xDE00");
}

TEST_F(LocalCodePage, UmlautRefusedUnderC)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    UaByteBuffer out;
    const UaWideString umlaut(u"\x00E4");
    // The C locale has no byte for U+00E4; the conversion fails as a whole and leaves the output
    // empty.
    EXPECT_FALSE(wideToLocal8Bit(&umlaut, out));
    EXPECT_EQ(out.size(), 0);
    EXPECT_EQ(UaString("\xC3\xA4").toLocal8Bit().size(), 0);
    const UaWideString ascii(u"ok");
    ASSERT_TRUE(wideToLocal8Bit(&ascii, out));
    EXPECT_EQ(out.size(), 3);
    EXPECT_STREQ(out.data(), "ok");
}

TEST_F(LocalCodePage, EdgeCases)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    UaByteBuffer out;
    EXPECT_FALSE(wideToLocal8Bit(nullptr, out));
    const UaWideString null;
    // A null string converts successfully to no bytes, while the empty string below gives one
    // byte, the terminator.
    EXPECT_TRUE(wideToLocal8Bit(&null, out));
    EXPECT_EQ(out.size(), 0);
    const UaWideString empty(u"");
    EXPECT_TRUE(wideToLocal8Bit(&empty, out));
    EXPECT_EQ(out.size(), 1);
    // A high surrogate without its partner is no character, so the conversion is refused.
    const UaWideString lone(u"a\xD800");
    EXPECT_FALSE(wideToLocal8Bit(&lone, out));
    UaWideString wide;
    EXPECT_FALSE(local8BitToWide(nullptr, wide));
    // 0xFF cannot occur in UTF-8, not even as a first byte.
    const UaByteBuffer bad("\xFF", 1);
    EXPECT_FALSE(local8BitToWide(&bad, wide));
    UaString utf8;
    EXPECT_FALSE(local8BitToUtf8(nullptr, utf8));
    EXPECT_TRUE(utf8ToLocal8Bit(&utf8, out));
}

} // namespace
