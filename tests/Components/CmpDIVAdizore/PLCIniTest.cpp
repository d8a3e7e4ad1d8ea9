// The configuration file reader over text: sections, keys, line ends, long lines, numbers and
// wide strings.
#include <PLCIni.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string read(const std::string &text, const char *section, const char *key, int *found = nullptr)
{
    char sz[256];
    const int f = CPlcIniText(text).ReadString(section, key, "dflt", sz, sizeof(sz));
    if (found != nullptr)
        *found = f;
    return sz;
}

struct LookupCase
{
    const char *name;
    const char *text;
    const char *expected;  // "dflt": not found
};

const LookupCase kLookups[] = {
    {"plain", "[S]\nk=v\n", "v"},
    {"blanks_kept", "[S]\nk= v \n", " v "},
    {"first_equals", "[S]\nk=a=b\n", "a=b"},
    {"header_anywhere", "x [S] y\nk=v\n", "v"},
    {"case_sensitive_key", "[S]\nK=v\n", "dflt"},
    {"case_sensitive_section", "[s]\nk=v\n", "dflt"},
    {"key_must_start_the_line", "[S]\n k=v\n", "dflt"},
    {"no_blank_before_equals", "[S]\nk =v\n", "dflt"},
    {"longer_key_is_other", "[S]\nkk=v\n", "dflt"},
    {"comment", "[S]\n;k=c\nk=v\n", "v"},
    {"semicolon_inside_is_text", "[S]\nk=v;w\n", "v;w"},
    {"next_section_ends", "[S]\n[T]\nk=v\n", "dflt"},
    {"brackets_in_a_value_end", "[S]\nx=[a]\nk=v\n", "dflt"},
    {"brackets_in_the_key_line_itself", "[S]\nk=[a]\n", "dflt"},
    {"first_section_only", "[S]\na=1\n[T]\n[S]\nk=v\n", "dflt"},
    {"cr", "[S]\rk=v\rz=1", "v"},
    {"crlf", "[S]\r\nk=v\r\n", "v"},
    {"no_final_line_end", "[S]\nk=v", "v"},
    {"empty_value", "[S]\nk=\n", ""},
};

class IniLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookup, FindsOrDefaults)
{
    EXPECT_EQ(read(GetParam().text, "S", "k"), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(PlcIni, IniLookup, ::testing::ValuesIn(kLookups),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlcIni, LinesOverTheLimitAreSkippedWhole)
{
    const std::string line511 = "k=" + std::string(509, 'x');
    EXPECT_EQ(read("[S]\n" + line511 + "\n", "S", "k"), std::string(509, 'x').substr(0, 255));
    const std::string line512 = "k=" + std::string(510, 'x');
    EXPECT_EQ(read("[S]\n" + line512 + "\nk=next\n", "S", "k"), "next");
    // A long line holding brackets does not end the section either.
    EXPECT_EQ(read("[S]\n[" + std::string(600, 'y') + "]\nk=v\n", "S", "k"), "v");
}

TEST(PlcIni, ValuesAreCutToTheDestination)
{
    char sz[4];
    EXPECT_EQ(CPlcIniText("[S]\nk=abcdef\n").ReadString("S", "k", "", sz, sizeof(sz)), 1);
    EXPECT_STREQ(sz, "abc");
    EXPECT_EQ(CPlcIniText("[S]\n").ReadString("S", "k", "defaults", sz, sizeof(sz)), 0);
    EXPECT_STREQ(sz, "def");
    EXPECT_EQ(CPlcIniText("[S]\nk=v\n").ReadString("S", "k", "", sz, 0), 0);
    EXPECT_EQ(CPlcIniText("[S]\nk=v\n").ReadString(nullptr, "k", "", sz, sizeof(sz)), 0);
}

struct NumberCase
{
    const char *value;
    int32_t expected;
};

const NumberCase kNumbers[] = {
    {"1000", 1000},       {"-1", -1},          {"16#3E8", 1000},      {"16#ffffffff", -1},
    {"8#1750", 1000},     {"2#101", 5},        {"0x10", 0},           {"abc", 0},
    {"", 0},              {" 12", 12},         {"12abc", 12},
    // Beyond 32 bits a number stops at the end of its range instead of keeping its low bits.
    {"2147483648", INT32_MAX}, {"4294967296", INT32_MAX}, {"-2147483649", INT32_MIN},
    {"99999999999999999999999999999999", INT32_MAX}, {"16#100000000", -1}, {"2#111111111111111111111111111111111", -1},
};

class IniNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IniNumber, Converts)
{
    const std::string text = std::string("[S]\nn=") + GetParam().value + "\n";
    EXPECT_EQ(CPlcIniText(text).ReadInt("S", "n", 77), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(PlcIni, IniNumber, ::testing::ValuesIn(kNumbers));

TEST(PlcIni, NumberDefaultsAndDoubles)
{
    EXPECT_EQ(CPlcIniText("[S]\n").ReadInt("S", "n", -7), -7);
    EXPECT_DOUBLE_EQ(CPlcIniText("[S]\nd=2.5\n").ReadDouble("S", "d", 0), 2.5);
    EXPECT_DOUBLE_EQ(CPlcIniText("[S]\nd=16#10\n").ReadDouble("S", "d", 0), 16.0);
    EXPECT_DOUBLE_EQ(CPlcIniText("[S]\nd=16#1FFFFFFFF\n").ReadDouble("S", "d", 0), 4294967295.0);
    EXPECT_DOUBLE_EQ(CPlcIniText("[S]\n").ReadDouble("S", "d", 1.25), 1.25);
}

TEST(PlcIni, WideStrings)
{
    RTS_WCHAR wsz[8];
    EXPECT_EQ(CPlcIniText("[S]\nw=\\41\\00\\42\\00\n").ReadWString("S", "w", nullptr, wsz, 8), 1);
    EXPECT_EQ(wsz[0], u'A');
    EXPECT_EQ(wsz[1], u'B');
    EXPECT_EQ(wsz[2], 0);
    // Quotes are dropped; other characters are bytes of their own.
    EXPECT_EQ(CPlcIniText("[S]\nw=\"A\\00\"\n").ReadWString("S", "w", nullptr, wsz, 8), 1);
    EXPECT_EQ(wsz[0], u'A');
    EXPECT_EQ(wsz[1], 0);
    // Cut to the destination, always ended.
    EXPECT_EQ(CPlcIniText("[S]\nw=" + std::string(40, 'z') + "\n").ReadWString("S", "w", nullptr, wsz, 3), 1);
    EXPECT_EQ(wsz[0], static_cast<RTS_WCHAR>(0x7A7A));
    EXPECT_EQ(wsz[1], static_cast<RTS_WCHAR>(0x7A7A));
    EXPECT_EQ(wsz[2], 0);
    // An odd byte count still ends in a whole zero character.
    wsz[1] = 0xFFFF;
    EXPECT_EQ(CPlcIniText("[S]\nw=A\n").ReadWString("S", "w", nullptr, wsz, 8), 1);
    EXPECT_EQ(wsz[0], u'A');
    EXPECT_EQ(wsz[1], 0);
    const RTS_WCHAR kDefault[] = {u'd', u'e', u'f', 0};
    EXPECT_EQ(CPlcIniText("[S]\n").ReadWString("S", "w", kDefault, wsz, 3), 0);
    EXPECT_EQ(wsz[0], u'd');
    EXPECT_EQ(wsz[1], u'e');
    EXPECT_EQ(wsz[2], 0);
}

TEST(PlcIni, MissingFileReadsEmpty)
{
    char sz[8];
    EXPECT_EQ(PLCHUtlIniReadString("S", "k", "d", sz, sizeof(sz), "/nonexistent/x.ini"), 0);
    EXPECT_STREQ(sz, "d");
    EXPECT_EQ(PLCHUtlIniReadInt("S", "k", 5, "/nonexistent/x.ini"), 5);
}

} // namespace
