#include <PLCUtil.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>

#include <string>
#include <vector>

namespace {

struct AddressCase
{
    const char *name;
    const char *text;
    int maxGroups;
    std::vector<RTS_UI8> bytes;  // empty: refused
    RTS_I32 result;
};

const AddressCase kAddresses[] = {
    {"dotted", "0001.00A3", 4, {0x00, 0x01, 0x00, 0xA3}, 0},
    {"colon_lower_short", "1:a3", 4, {0x00, 0x01, 0x00, 0xA3}, 0},
    {"blanks_and_tabs", " 1\t. 2 ", 4, {0x00, 0x01, 0x00, 0x02}, 0},
    {"three_groups", "0001.00A3.1F00", 3, {0x00, 0x01, 0x00, 0xA3, 0x1F, 0x00}, 0},
    {"empty_text", "", 4, {}, -402},
    {"trailing_dot", "1.", 4, {}, -402},
    {"double_dot", "1..2", 4, {}, -402},
    {"five_digits", "12345", 4, {}, -402},
    {"too_many_groups", "1.2.3", 2, {}, -402},
    {"bad_character", "1.x", 4, {}, -1},
};

class AddressText : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressText, ParsesOrRefuses)
{
    const AddressCase &c = GetParam();
    RTS_I32 result = 99;
    const int counted = PLCHUtlStringToLogicalPlcAdr(c.text, c.maxGroups, nullptr, &result);
    EXPECT_EQ(result, c.result);
    // A refused text may have filled groups before its fault: room for the most it may write.
    std::vector<RTS_UI8> bytes(2 * (c.result == 0 ? counted : c.maxGroups), 0xEE);
    const int n = PLCHUtlStringToLogicalPlcAdr(c.text, c.maxGroups, bytes.data(), &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(n, counted);
    if (c.result == 0)
        EXPECT_EQ(bytes, c.bytes);
    else
        EXPECT_EQ(n, 0);
}
INSTANTIATE_TEST_SUITE_P(PlcUtil, AddressText, ::testing::ValuesIn(kAddresses),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlcUtil, AddressToTextAndBufferSize)
{
    const RTS_UI8 address[] = {0x00, 0x01, 0x00, 0xA3, 0x1F, 0x00};
    char text[16] = "untouched";
    EXPECT_EQ(PLCHUtlLogicalPlcAdrToString(address, 2, text, 11), 1);
    EXPECT_STREQ(text, "0001.00A3");
    EXPECT_EQ(PLCHUtlLogicalPlcAdrToString(address, 3, text, 16), 1);
    EXPECT_STREQ(text, "0001.00A3.1F00");
    EXPECT_EQ(PLCHUtlLogicalPlcAdrToString(address, 0, text, 1), 1);
    EXPECT_STREQ(text, "");

    std::strcpy(text, "untouched");
    EXPECT_EQ(PLCHUtlLogicalPlcAdrToString(address, 2, text, 10), 0);  // 11 are needed
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(PLCHUtlLogicalPlcAdrToString(nullptr, 2, text, 16), 0);
    EXPECT_EQ(PLCHUtlLogicalPlcAdrToString(address, 2, nullptr, 16), 0);
}

struct CompareCase
{
    const char *name;
    const char *a;
    const char *b;
    size_t n;  // 0: the unbounded compare
    int sign;
};

const CompareCase kCompares[] = {
    {"lower_upper_less", "abc", "ABD", 0, -1},
    {"equal_ignoring_case", "Line1", "LINE1", 0, 0},
    {"first_longer", "abc", "ab", 0, 1},
    {"second_longer", "ab", "abc", 0, -1},
    {"null_first", nullptr, "a", 0, -1},
    {"null_second", "a", nullptr, 0, -1},
    {"n_prefix_equal", "abcX", "ABCy", 3, 0},
    {"n_differs", "abd", "ABC", 3, 1},
    {"n_first_ends", "ab", "abc", 3, -1},
    {"n_null", nullptr, nullptr, 3, -1},
};

class Compare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Compare, SignOfTheResult)
{
    const CompareCase &c = GetParam();
    const int r = c.n == 0 ? PLCHUtlStrICmp(c.a, c.b) : PLCHUtlStrNICmp(c.a, c.b, c.n);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << r;
}
INSTANTIATE_TEST_SUITE_P(PlcUtil, Compare, ::testing::ValuesIn(kCompares),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlcUtil, CompareValues)
{
    EXPECT_EQ(PLCHUtlStrICmp("abc", "ab"), 1);
    EXPECT_EQ(PLCHUtlStrICmp("abc", "ABD"), 'c' - 'd');
    EXPECT_EQ(PLCHUtlStrNICmp("ab", "abC", 3), -'C');  // the character as it is
    EXPECT_EQ(pszcmp(nullptr, nullptr), 0);
    EXPECT_EQ(pszcmp(nullptr, "a"), 1);
    EXPECT_EQ(pszcmp("a", nullptr), 1);
    EXPECT_LT(pszcmp("a", "b"), 0);
    EXPECT_EQ(pszcmp("a", "a"), 0);
}

struct SplitCase
{
    const char *name;
    const char *path;
    bool withDrive;
    const char *drive, *dir, *file, *ext;
};

const SplitCase kSplits[] = {
    {"unix_double_extension", "/home/u/x.tar.gz", false, "-", "/home/u/", "x.tar.gz", ".tar.gz"},
    {"dot_in_directory", "a.b/c", false, "-", "a.b/", "c", ".b/c"},
    {"no_separator_no_dot", "name", false, "-", "", "name", "-"},
    {"drive_and_backslashes", "C:\\logs\\x.log", true, "C:", "\\logs\\", "x.log", ".log"},
    {"no_drive_asked", "C:\\logs\\x.log", false, "-", "C:\\logs\\", "x.log", ".log"},
    {"drive_missing", "logs/x", true, "", "logs/", "x", "-"},
};

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, Parts)
{
    const SplitCase &c = GetParam();
    char drive[32] = "-", dir[32] = "-", file[32] = "-", ext[32] = "-";
    UtlSplitPath(c.path, c.withDrive ? drive : nullptr, dir, file, ext);
    EXPECT_STREQ(drive, c.drive);
    EXPECT_STREQ(dir, c.dir);
    EXPECT_STREQ(file, c.file);
    EXPECT_STREQ(ext, c.ext);
}
INSTANTIATE_TEST_SUITE_P(PlcUtil, SplitPath, ::testing::ValuesIn(kSplits),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlcUtil, SplitPathOfNothingChangesNothing)
{
    char dir[8] = "-";
    UtlSplitPath("", nullptr, dir, nullptr, nullptr);
    UtlSplitPath(nullptr, nullptr, dir, nullptr, nullptr);
    EXPECT_STREQ(dir, "-");
}

TEST(PlcUtil, PackAndUnpack)
{
    EXPECT_EQ(Pack(1, 2, 3, 4), 0x01020304u);
    RTS_UI8 b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    Unpack(0x01020304u, b0, b1, b2, b3);
    EXPECT_EQ(std::vector<int>({b0, b1, b2, b3}), std::vector<int>({1, 2, 3, 4}));
    char out[8];
    EXPECT_EQ(Str2TStr(out, "abc"), out);
    EXPECT_STREQ(out, "abc");
    EXPECT_STREQ(TStr2Str(out, "de"), "de");
}

void FormatLog(char *pszText, RTS_SIZE size, const char *pszName, const char *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    PLCHUtlFormatLogText(pszText, size, pszName, pszFormat, args);
    va_end(args);
}

const std::string kLongName(200, 'n');
const std::string kLongText(300, 't');

struct LogTextCase
{
    const char *what;
    const char *name;
    RTS_SIZE size;
    std::string expected;
};

const LogTextCase kLogTexts[] = {
    {"no name", nullptr, 256, "v=7 " + kLongText.substr(0, 251)},
    {"name", "PLC1", 256, "[PLC1]: v=7 " + kLongText.substr(0, 243)},
    {"percent in name", "50%s%n", 256, "[50%s%n]: v=7 " + kLongText.substr(0, 241)},
    {"long name", kLongName.c_str(), 256, "[" + kLongName.substr(0, 127) + "]: v=7 " + kLongText.substr(0, 120)},
    {"name cut by buffer", "PLC1", 4, "[PL"},
    {"room for the name only", "PLC1", 9, "[PLC1]: "},
    {"one byte", "PLC1", 1, ""},
};

TEST(PlcUtil, LogTextTakesTheNameAsText)
{
    for (const LogTextCase &c : kLogTexts) {
        SCOPED_TRACE(c.what);
        std::vector<char> text(c.size + 1, 'x');
        FormatLog(text.data(), c.size, c.name, "v=%d %s", 7, kLongText.c_str());
        EXPECT_EQ(std::string(text.data()), c.expected);
        EXPECT_EQ(text[c.size], 'x');  // nothing past the buffer
    }
    char untouched[2] = "x";
    FormatLog(untouched, 0, "PLC1", "v");
    EXPECT_STREQ(untouched, "x");
    char prefixOnly[16];
    FormatLog(prefixOnly, sizeof(prefixOnly), "PLC1", nullptr);
    EXPECT_STREQ(prefixOnly, "[PLC1]: ");
}

struct EncryptionCase
{
    RTS_UI32 key, target, hook;
};

const EncryptionCase kEncryption[] = {
    {0x00000000u, 0x00000000u, 0x00000000u},
    {0xFFFFFFFFu, 0x12345678u, 0x9ABCDEF0u},
    {0xDEADBEEFu, 0x00000001u, 0x80000000u},
    {0x01020304u, 0xCAFEBABEu, 0xCAFEBABEu},
};

RTS_UI8 ByteOf(RTS_UI32 v, int i)
{
    return static_cast<RTS_UI8>(v >> (24 - 8 * i));
}

class TargetEncryption : public ::testing::TestWithParam<EncryptionCase> {};

// Whoever holds the key and the constants reads target ^ hook back out of the answer.
TEST_P(TargetEncryption, DecodesWithKeyAndConstants)
{
    const EncryptionCase &c = GetParam();
    const RTS_UI32 answer = PLCHUtlGetTargetEncryption(c.key, c.target, c.hook);
    for (int i = 0; i < 4; i++) {
        const RTS_UI8 decoded = static_cast<RTS_UI8>(ByteOf(answer, i) ^ PLCH_TARGET_ENCRYPTION_CONST[i] ^
                                                     ByteOf(c.key, PLCH_TARGET_ENCRYPTION_KEY_ORDER[i]));
        EXPECT_EQ(decoded, ByteOf(c.target, i) ^ ByteOf(c.hook, i)) << "byte " << i;
    }
}

// Changing one byte of one input changes exactly one byte of the answer.
TEST_P(TargetEncryption, OneInputByteMovesOneOutputByte)
{
    const EncryptionCase &c = GetParam();
    const RTS_UI32 answer = PLCHUtlGetTargetEncryption(c.key, c.target, c.hook);
    for (int input = 0; input < 3; input++) {
        for (int i = 0; i < 4; i++) {
            const RTS_UI32 flip = 0x5Au << (24 - 8 * i);
            const RTS_UI32 other = PLCHUtlGetTargetEncryption(c.key ^ (input == 0 ? flip : 0),
                                                              c.target ^ (input == 1 ? flip : 0),
                                                              c.hook ^ (input == 2 ? flip : 0));
            int changed = 0;
            for (int j = 0; j < 4; j++)
                changed += ByteOf(answer, j) != ByteOf(other, j);
            EXPECT_EQ(changed, 1) << "input " << input << " byte " << i;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(PlcUtil, TargetEncryption, ::testing::ValuesIn(kEncryption));

// Answers worked by hand from the arrangement (constants 5A C3 96 2D, key bytes 2 0 3 1, most
// significant byte first): a change of constant, order or packing shows here, not only in a
// controller's refusal.
TEST(PlcUtil, TargetEncryptionKnownAnswers)
{
    struct Row
    {
        RTS_UI32 key, target, hook, answer;
    };
    const Row rows[] = {
        {0x00000000u, 0x00000000u, 0x00000000u, 0x5AC3962Du},
        {0x01020304u, 0x00000000u, 0x00000000u, 0x59C2922Fu},
        {0x00000000u, 0x12345678u, 0x9ABCDEF0u, 0xD24B1EA5u},
        {0x01020304u, 0xCAFEBABEu, 0xCAFEBABEu, 0x59C2922Fu},
    };
    for (const Row &r : rows)
        EXPECT_EQ(PLCHUtlGetTargetEncryption(r.key, r.target, r.hook), r.answer)
            << std::hex << r.key << " " << r.target << " " << r.hook;
}

} // namespace
