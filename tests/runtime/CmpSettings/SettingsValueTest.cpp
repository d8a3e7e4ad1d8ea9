// Value kinds of the settings interface: integers, strings, wide strings.
#include "SettingsFixture.h"

#include <climits>

namespace {

// Checks how values change form between the interface and the text in the file. One table turns
// text into numbers, a second writes numbers in a given base and reads them back, and the single
// tests cover buffer lengths, wide strings and calls without a database. The failure cases matter
// as much as the values, since the default has to arrive even when a call reports an error.
struct IntCase {
    const char *name;
    const char *text;
    RTS_RESULT expected;
    RTS_I32 value;
};

// Only a lower case "0x" starts a hexadecimal number; other text is read as decimal up to the
// first character that does not fit, so "1F" gives 1 and "0X1F" gives 0. Too large a hexadecimal
// number stops at 0xFFFFFFFF, which is -1 as a signed value, while a decimal one stops at INT_MAX
// or INT_MIN. Text of 50 characters is refused and yields the default 42; 49 still pass.
const IntCase kInts[] = {
    {"hex_lower_x", "0x1F", ERR_OK, 31},
    {"bare_hex_digits_are_decimal", "1F", ERR_OK, 1},
    {"upper_x_is_decimal", "0X1F", ERR_OK, 0},
    {"negative_hex", "-0x1", ERR_OK, -1},
    {"all_ones", "0xFFFFFFFF", ERR_OK, -1},
    {"hex_saturates", "0x123456789", ERR_OK, -1},
    {"decimal_saturates_up", "4294967296", ERR_OK, INT_MAX},
    {"decimal_saturates_down", "-99999999999", ERR_OK, INT_MIN},
    {"no_digits", "abc", ERR_OK, 0},
    {"fifty_characters", "11111111111111111111111111111111111111111111111111", ERR_FAILED, 42},
    {"forty_nine_characters", "0000000000000000000000000000000000000000000000007", ERR_OK, 7},
};

class SettingsInt : public SettingsFixture, public ::testing::WithParamInterface<IntCase> {};

TEST_P(SettingsInt, TextToNumber)
{
    ASSERT_EQ(open(std::string("[A]\nk=") + GetParam().text + "\n"), ERR_OK);
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 42, 0), GetParam().expected);
    EXPECT_EQ(v, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsInt, ::testing::ValuesIn(kInts),
                         [](const auto &info) { return std::string(info.param.name); });

struct BaseCase {
    const char *name;
    RTS_I32 value;
    RTS_I32 base;
    const char *text;
    RTS_I32 readBack;
};

// Only base 16 leaves a prefix in the text. 5 in base 2 is stored as "101" and reads back as one
// hundred and one, and base 8 is written as decimal.
const BaseCase kBases[] = {
    {"hex", 255, 16, "0xFF", 255},
    {"hex_negative", -1, 16, "0xFFFFFFFF", -1},
    {"binary", 5, 2, "101", 101},
    {"octal_is_decimal", 8, 8, "8", 8},
    {"decimal_negative", -12, 10, "-12", -12},
};

class SettingsBase : public SettingsFixture, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(SettingsBase, NumberToText)
{
    ASSERT_EQ(open("[A]\n"), ERR_OK);
    EXPECT_EQ(SettgSetIntValue("A", "k", GetParam().value, GetParam().base), ERR_OK);
    EXPECT_EQ(read("m.ini"), std::string("[A]\nk=") + GetParam().text + "\n");
    RTS_I32 v = 0;
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 0, 0), ERR_OK);
    EXPECT_EQ(v, GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsBase, ::testing::ValuesIn(kBases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, StringBuffersAndLengths)
{
    ASSERT_EQ(open("[A]\nk=abcdef\nm=abc\n"), ERR_OK);
    char buf[4];
    RTS_I32 len = sizeof buf;
    EXPECT_EQ(SettgGetStringValue("A", "k", buf, &len, "", 0), ERR_BUFFERSIZE);
    EXPECT_STREQ(buf, "abc");
    // With a buffer the length counts characters without the zero: 4 bytes hold "abc" and its end,
    // so 3 comes back.
    EXPECT_EQ(len, 3);
    len = sizeof buf;
    EXPECT_EQ(SettgGetStringValue("A", "missing", buf, &len, "xy", 0), ERR_FAILED);
    EXPECT_STREQ(buf, "xy");
    EXPECT_EQ(len, 2);
    len = 99;
    EXPECT_EQ(SettgGetStringValue("A", "m", nullptr, &len, nullptr, 0), ERR_OK);
    // Without a buffer the length is the size to allocate, zero included, so "abc" gives 4 and the
    // default "xy" gives 3. The 99 passed in is ignored.
    EXPECT_EQ(len, 4);
    len = 99;
    EXPECT_EQ(SettgGetStringValue("A", "missing", nullptr, &len, "xy", 0), ERR_FAILED);
    EXPECT_EQ(len, 3);
    len = 0;
    EXPECT_EQ(SettgGetStringValue("A", "k", buf, &len, "", 0), ERR_PARAMETER);
    EXPECT_EQ(SettgGetStringValue(nullptr, "k", buf, &len, "", 0), ERR_PARAMETER);
    // With neither buffer nor length the call just tells whether the key exists.
    EXPECT_EQ(SettgGetStringValue("A", "k", nullptr, nullptr, "", 0), ERR_OK);
}

TEST_F(SettingsFixture, WideStringsStoredUnitByUnit)
{
    ASSERT_EQ(open("[A]\n"), ERR_OK);
    const RTS_WCHAR omega[] = {0x03A9, 0};
    EXPECT_EQ(SettgSetWStringValue("A", "w", omega, 10), ERR_OK);
    const RTS_WCHAR mixed[] = {u'A', 0x00E9, 0};
    EXPECT_EQ(SettgSetWStringValue("A", "m", mixed, 10), ERR_OK);
    const RTS_WCHAR empty[] = {0};
    EXPECT_EQ(SettgSetWStringValue("A", "e", empty, 10), ERR_OK);
    // Each unit is stored low byte first: 0x03A9 becomes \a9\03. A printable low byte stays as it
    // is, so 'A' becomes A\00. The closing zero unit is not stored.
    EXPECT_EQ(read("m.ini"), "[A]\nw=\\a9\\03\nm=A\\00\\e9\\00\ne=\n");
    RTS_WCHAR out[8];
    RTS_I32 len = 8;
    EXPECT_EQ(SettgGetWStringValue("A", "w", out, &len, nullptr, 0), ERR_OK);
    EXPECT_EQ(len, 1);
    EXPECT_EQ(out[0], 0x03A9);
    EXPECT_EQ(out[1], 0);
    len = 0;
    EXPECT_EQ(SettgGetWStringValue("A", "m", nullptr, &len, nullptr, 0), ERR_OK);
    EXPECT_EQ(len, 3);
    // Room for two units holds 'A' and the zero, so the second character is cut and the length
    // says 1.
    len = 2;
    EXPECT_EQ(SettgGetWStringValue("A", "m", out, &len, nullptr, 0), ERR_BUFFERSIZE);
    EXPECT_EQ(out[0], u'A');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(len, 1);
    const RTS_WCHAR bracket[] = {u'[', 0};
    // A bracket is refused as in narrow strings, not escaped.
    EXPECT_EQ(SettgSetWStringValue("A", "b", bracket, 1), ERR_NOT_SUPPORTED);
    const RTS_WCHAR def[] = {u'd', u'f', 0};
    len = 8;
    EXPECT_EQ(SettgGetWStringValue("A", "missing", out, &len, def, 0), ERR_FAILED);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(out[1], u'f');
}

TEST_F(SettingsFixture, NullArgumentsAndNoDatabase)
{
    RTS_I32 v = 5;
    EXPECT_EQ(SettgGetIntValue("A", "k", nullptr, 1, 0), ERR_FAILED);
    EXPECT_EQ(SettgGetIntValue("A", "k", &v, 1, 1), ERR_PARAMETER);  // reload without files
    EXPECT_EQ(v, 1) << "callers ignore the result and use the value: the default stands in every failure";
    // Without a database a removal answers ERR_NO_OBJECT, while a set answers
    // ERR_NO_ACCESS_RIGHTS.
    EXPECT_EQ(SettgRemoveKey("A", "k"), ERR_NO_OBJECT);
    EXPECT_EQ(SettgClearComponent(nullptr), ERR_PARAMETER);
    EXPECT_EQ(SettgSetStringValue("A", "k", nullptr, 0), ERR_PARAMETER);
}

} // namespace
