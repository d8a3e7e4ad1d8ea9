/*
 * Checks the value classes and the buffer, date and errno helpers against fixed results, by table
 * where one rule has many inputs. Small converters turn library strings and byte strings into
 * std::string, so that failures print readable text. Many cases sit on borders: null against
 * empty, the last character that fits, the limits of a number. Dates are counted in ticks of 100
 * ns throughout.
 */
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uaguid.h>
#include <uabase/uahelpers.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

namespace {

// Takes the length from size() rather than from a terminator, so a zero byte inside the text would
// not cut it short.
std::string str(const UaString& s)
{
    return std::string(s.toUtf8(), static_cast<size_t>(s.size()));
}

UaByteString bytesOf(const std::string& s)
{
    return UaByteString(static_cast<OpcUa_Int32>(s.size()), reinterpret_cast<const OpcUa_Byte*>(s.data()));
}

// Null and empty both come out as "", so tests that must tell them apart check length() as well.
std::string bytesText(const UaByteString& b)
{
    return b.length() > 0 ? std::string(reinterpret_cast<const char*>(b.data()), static_cast<size_t>(b.length()))
                          : std::string();
}

// --- Base64 ---

struct Base64Case
{
    const char* name;
    // A std::string with a length, since the binary row begins with a zero byte that would end a C
    // string.
    std::string bytes;
    const char* text;
};

// RFC 4648 section 10, plus the edge cases of the byte-string class.
const Base64Case kBase64[] = {
    {"empty", "", ""},       {"f", "f", "Zg=="},           {"fo", "fo", "Zm8="},
    {"foo", "foo", "Zm9v"},  {"foob", "foob", "Zm9vYg=="}, {"fooba", "fooba", "Zm9vYmE="},
    {"foobar", "foobar", "Zm9vYmFy"}, {"Ma", "Ma", "TWE="}, {"M", "M", "TQ=="}, {"Man", "Man", "TWFu"},
    {"binary", std::string("\x00\xFF\xFE", 3), "AP/+"},
};

class Base64 : public ::testing::TestWithParam<Base64Case> {};

// Runs each row both ways. For "Ma" the bits 01001101 01100001 split into 010011, 010110 and 0001
// filled up to 000100, which is 19, 22 and 4 or "TWE", plus one '=' to complete four characters.
TEST_P(Base64, EncodesAndDecodes)
{
    const Base64Case& c = GetParam();
    char* text = UaByteString::encodeBase64(static_cast<int>(c.bytes.size()),
                                            reinterpret_cast<const OpcUa_Byte*>(c.bytes.data()));
    EXPECT_STREQ(text, c.text);
    // The encoder returns an array that the caller must free with delete[]; for no input it is an
    // empty string, not null.
    delete[] text;
    UaByteString out;
    ASSERT_EQ(UaByteString::decodeBase64(c.text, out), OpcUa_Good);
    // An empty text decodes to length 0, not to the null length -1.
    EXPECT_EQ(out.length(), static_cast<OpcUa_Int32>(c.bytes.size()));
    EXPECT_EQ(bytesText(out), c.bytes);
}
INSTANTIATE_TEST_SUITE_P(UaByteString, Base64, ::testing::ValuesIn(kBase64),
                         [](const auto& info) { return std::string(info.param.name); });

struct Base64BadCase
{
    const char* name;
    const char* text;
    // -1 reads up to the terminator; any other value limits how many characters are read.
    int length;
};

// Padding may only end the text, with at most two '='. The last row is valid as a whole, but its
// first 6 characters, "TWFuTW", are not a multiple of four.
const Base64BadCase kBase64Bad[] = {
    {"length_3", "TWE", -1},      {"pad_in_middle", "TW=E", -1}, {"bad_char", "TW!=", -1},
    {"three_pads", "T===", -1},   {"four_pads", "====", -1},     {"pad_then_group", "TQ==TWFu", -1},
    {"cut_by_length", "TWFuTWE=", 6},
};

class Base64Bad : public ::testing::TestWithParam<Base64BadCase> {};

// A refused text must leave the caller's value untouched, hence the content put in beforehand.
TEST_P(Base64Bad, IsRefusedAndLeavesOutAlone)
{
    UaByteString out = bytesOf("keep");
    EXPECT_EQ(UaByteString::decodeBase64(GetParam().text, out, GetParam().length), OpcUa_BadInvalidArgument);
    EXPECT_EQ(bytesText(out), "keep");
}
INSTANTIATE_TEST_SUITE_P(UaByteString, Base64Bad, ::testing::ValuesIn(kBase64Bad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaByteStringBase64, LineBreaksDoNotCountAndLengthBoundsTheScan)
{
    UaByteString out;
    // Without the line break 8 characters remain, a valid multiple of four.
    ASSERT_EQ(UaByteString::decodeBase64("TWFu\r\nTWE=", out), OpcUa_Good);
    EXPECT_EQ(bytesText(out), "ManMa");
    ASSERT_EQ(UaByteString::decodeBase64("TWFu\nTWFu", out), OpcUa_Good);
    EXPECT_EQ(bytesText(out), "ManMan");
    // Only the given length is read; the '=' and junk after it are outside.
    ASSERT_EQ(UaByteString::decodeBase64("TWFuxx=", out, 4), OpcUa_Good);
    EXPECT_EQ(bytesText(out), "Man");
}

// --- ByteString ---

TEST(UaByteStringTest, NullEmptyAndHex)
{
    UaByteString null;
    EXPECT_EQ(null.length(), -1);
    UaByteString empty(0, nullptr);
    EXPECT_EQ(empty.length(), 0);
    EXPECT_NE(null.length(), empty.length());
    EXPECT_EQ(str(bytesOf(std::string("\x00\xFF", 2)).toHex(true)), "00 FF");
    EXPECT_EQ(bytesText(UaByteString::fromHex(UaString("4d61"))), "Ma");
    // An odd number of digits, an empty text and characters that are not hex all give null; the
    // empty text does not give length 0.
    EXPECT_EQ(UaByteString::fromHex(UaString("4d6")).length(), -1);
    EXPECT_EQ(UaByteString::fromHex(UaString("")).length(), -1);
    EXPECT_EQ(UaByteString::fromHex(UaString("zz")).length(), -1);
}

TEST(UaByteStringTest, AppendResizeAndCopies)
{
    UaByteString a = bytesOf("ab");
    a += bytesOf("cd");
    EXPECT_EQ(bytesText(a), "abcd");
    // Source and target are the same object, so the old bytes must still be readable while the
    // buffer grows.
    a.append(a);
    EXPECT_EQ(bytesText(a), "abcdabcd");
    UaByteString n;
    n.append(bytesOf("x"));
    EXPECT_EQ(bytesText(n), "x");
    a.resize(3);
    EXPECT_EQ(bytesText(a), "abc");
    a.resize(0);
    // Shrinking to nothing gives null rather than an empty value.
    EXPECT_EQ(a.length(), -1);
    UaByteString c(bytesOf("copy"));
    UaByteString d;
    d = c;
    EXPECT_EQ(d, c);
    // Copies have their own buffer, so changing one cannot alter the other.
    EXPECT_NE(d.data(), c.data());
    OpcUa_ByteString* clone = c.clone();
    EXPECT_EQ(clone->Length, 4);
    // Clear releases the bytes and Free the structure around them; the order matters because Clear
    // still reads the structure.
    OpcUa_ByteString_Clear(clone);
    OpcUa_Memory_Free(clone);
}

// --- Guid ---

TEST(UaGuidTest, TextRoundTripAndMalformed)
{
    UaGuid g = UaGuid::create();
    EXPECT_FALSE(g.isNull());
    UaGuid back;
    ASSERT_EQ(back.fromString(g.toString()), OpcUa_Good);
    EXPECT_EQ(back, g);
    EXPECT_TRUE(back <= g && back >= g);
    EXPECT_TRUE(OpcUa_IsBad(back.fromString(UaString("not a guid"))));
    // A failed parse resets the earlier value to null, unlike decodeBase64, which keeps the old
    // content.
    EXPECT_TRUE(back.isNull());
}

// --- LocalizedText and QualifiedName forms ---

TEST(UaLocalizedTextTest, FormsAndEquality)
{
    EXPECT_EQ(str(UaLocalizedText(UaString("en"), UaString("Temperature")).toFullString()), "en|Temperature");
    UaLocalizedText t;
    t.setLocalizedText(UaString("x"));
    EXPECT_EQ(str(t.toFullString()), "|x");
    EXPECT_TRUE(UaLocalizedText().isNull());
    EXPECT_FALSE(t.isNull());
    // Equality is case-sensitive in the locale, while compareLocale below finds "en" and "EN" to
    // be the same language.
    EXPECT_NE(UaLocalizedText(UaString("en"), UaString("a")), UaLocalizedText(UaString("EN"), UaString("a")));
    UaLocalizedText copy(t);
    EXPECT_EQ(copy, t);
    t.setLocale(UaString("de"));
    EXPECT_EQ(str(t.toFullString()), "de|x");
    bool full = false, language = false;
    UaString a("en-US"), b("EN-gb");
    // The answer is in the two flags: languages match and regions differ, so full is false and
    // language true. The return value is 0 even though the locales are not the same.
    EXPECT_EQ(UaLocalizedText::compareLocale(*a.toOpcUaString(), *b.toOpcUaString(), full, language), 0);
    EXPECT_FALSE(full);
    EXPECT_TRUE(language);
}

struct QualifiedNameCase
{
    const char* name;
    OpcUa_UInt16 ns;
    const char* text;
    const char* shortForm;
    const char* fullForm;
};

// The short form leaves out namespace 0, while the full form always states it. 65535 is the
// largest index a UInt16 holds.
const QualifiedNameCase kQualifiedName[] = {
    {"ns0", 0, "Objects", "Objects", "ns=0|Objects"},
    {"ns3", 3, "Pump", "3:Pump", "ns=3|Pump"},
    {"max_ns", 65535, "x", "65535:x", "ns=65535|x"},
    {"empty_name", 1, "", "1:", "ns=1|"},
};

class QualifiedNameForms : public ::testing::TestWithParam<QualifiedNameCase> {};

TEST_P(QualifiedNameForms, Text)
{
    UaQualifiedName q(UaString(GetParam().text), GetParam().ns);
    EXPECT_EQ(str(q.toString()), GetParam().shortForm);
    EXPECT_EQ(str(q.toFullString()), GetParam().fullForm);
}
INSTANTIATE_TEST_SUITE_P(UaQualifiedName, QualifiedNameForms, ::testing::ValuesIn(kQualifiedName),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UaQualifiedNameTest, OrderAndNull)
{
    EXPECT_TRUE(UaQualifiedName(UaString("zz"), 1) < UaQualifiedName(UaString("a"), 2));
    // The order is not alphabetical: after the namespace the shorter name comes first, and
    // characters decide only between names of equal length.
    EXPECT_TRUE(UaQualifiedName(UaString("b"), 1) < UaQualifiedName(UaString("aa"), 1));
    EXPECT_TRUE(UaQualifiedName(UaString("ab"), 1) < UaQualifiedName(UaString("ac"), 1));
    std::map<UaQualifiedName, int> m;
    m[UaQualifiedName(UaString("b"), 1)] = 1;
    m[UaQualifiedName(UaString("b"), 1)] = 2;
    // Equal names must be equivalent under operator<, or the map would hold two entries.
    EXPECT_EQ(m.size(), 1u);
    EXPECT_TRUE(UaQualifiedName().isNull());
    EXPECT_FALSE(UaQualifiedName(UaString(""), 1).isNull());
    UaQualifiedName q(UaString("n"), 2);
    UaQualifiedName r;
    r = q;
    EXPECT_EQ(r, q);
    r.setNamespaceIndex(3);
    EXPECT_NE(r, q);
}

// --- DateTime ---

const OpcUa_Int64 kUnixEpoch = 116444736000000000LL;

TEST(UaDateTimeTest, UnixTime)
{
    EXPECT_EQ(UaDateTime::fromTime_t(0).toInt64(), kUnixEpoch);
    EXPECT_EQ(UaDateTime(kUnixEpoch).toTime_t(), 0);
    // 10,000,000 ticks of 100 ns make one second.
    EXPECT_EQ(UaDateTime(kUnixEpoch + 10000000).toTime_t(), 1);
    // A null date also gives 0, so time_t alone cannot tell it from the start of 1970.
    EXPECT_EQ(UaDateTime().toTime_t(), 0);
    EXPECT_EQ(UaDateTime::fromTime_t(1700000000).toTime_t(), 1700000000);
}

TEST(UaDateTimeTest, Arithmetic)
{
    UaDateTime a(kUnixEpoch);
    UaDateTime b(kUnixEpoch + 9999);
    // One tick short of a millisecond: partial units are cut off, not rounded.
    EXPECT_EQ(a.msecsTo(b), 0);
    UaDateTime later(a);
    later.addSecs(36 * 3600);
    // 36 hours are one and a half days, and only the full day counts.
    EXPECT_EQ(a.daysTo(later), 1);
    EXPECT_EQ(a.secsTo(later), 36 * 3600);
    EXPECT_EQ(later.msecsTo(a), -36LL * 3600 * 1000);
    later.addSecs(-36 * 3600);
    EXPECT_EQ(later, a);
    later.addMilliSecs(1234);
    // msec() is the part within the second, 234 of 1234, while msecsTo gives the full distance.
    EXPECT_EQ(later.msec(), 234);
    EXPECT_EQ(a.msecsTo(later), 1234);
    // With the top bit set a signed comparison would see a negative number and sort this date
    // first; the order must be unsigned.
    UaDateTime high(static_cast<OpcUa_Int64>(0x8000000000000000ULL));
    EXPECT_TRUE(UaDateTime(5) < high);
    EXPECT_TRUE(high > UaDateTime(5));
    EXPECT_TRUE(UaDateTime().isNull());
    UaDateTimeHalves h = a;
    EXPECT_EQ(UaDateTime(h), a);
}

TEST(UaDateTimeTest, Text)
{
    UaDateTime t = UaDateTime::fromString(UaString("2024-03-01T12:00:00.000Z"));
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(str(t.toString()), "2024-03-01T12:00:00.000Z");
    EXPECT_EQ(str(t.toDateString()), "2024-03-01");
    EXPECT_EQ(str(t.toTimeString()), "12:00:00.000Z");
    // Text that cannot be parsed gives a null date, so callers have to check isNull().
    EXPECT_TRUE(UaDateTime::fromString(UaString("yesterday")).isNull());
}

// --- helpers ---

TEST(Helpers, BoundedCopies)
{
    char buf[8];
    // The size includes the terminator: 5 leaves room for 4 characters, and the result is the
    // number copied.
    EXPECT_EQ(copyToBuffer(buf, "0123456789", 5), 4);
    EXPECT_STREQ(buf, "0123");
    EXPECT_EQ(copyToBuffer(buf, "abc", 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(copyToBuffer(buf, "abc", 0), 0);
    std::strcpy(buf, "abcd");
    appendToBuffer(buf, "xyz", 5);  // holds bufferSize - 1 characters: nothing changes
    EXPECT_STREQ(buf, "abcd");
    appendToBuffer(buf, "xyz", 4);  // content as long as the size: nothing written
    EXPECT_STREQ(buf, "abcd");
    // Size 6 holds 5 characters; 4 are in use, so only the "x" fits.
    appendToBuffer(buf, "xyz", 6);
    EXPECT_STREQ(buf, "abcdx");
}

// Splits ticks into the two 32-bit halves: 0x100000000 becomes high 1 and low 0.
OpcUa_DateTime fromTicks(OpcUa_UInt64 ticks)
{
    OpcUa_DateTime t;
    t.dwLowDateTime = static_cast<OpcUa_UInt32>(ticks);
    t.dwHighDateTime = static_cast<OpcUa_UInt32>(ticks >> 32);
    return t;
}

TEST(Helpers, OleDates)
{
    const OpcUa_UInt64 ole0 = 94353120000000000ULL;
    EXPECT_DOUBLE_EQ(dateTimeToOleDate(fromTicks(ole0)), 0.0);
    // OLE dates count days from 30 December 1899, here ole0. A day is 864,000,000,000 ticks, so
    // two days and a half give noon on 1 January 1900, or 2.5.
    const OpcUa_UInt64 jan1900noon = ole0 + 2ULL * 864000000000ULL + 432000000000ULL;
    EXPECT_DOUBLE_EQ(dateTimeToOleDate(fromTicks(jan1900noon)), 2.5);
    const OpcUa_DateTime back = oleDateToDateTime(2.5);
    EXPECT_EQ(UaDateTime(back).toInt64(), static_cast<OpcUa_Int64>(jan1900noon));
}

struct DiffCase
{
    const char* name;
    OpcUa_UInt64 from;
    OpcUa_UInt64 to;
    int expected;
};

// 50000 ticks are 5 ms. Ten days, 864,000,000 ms, still fit in an int, but thirty days are
// 2,592,000,000 ms and give the largest int instead. That limit is positive in both directions, so
// a result of 0x7FFFFFFF does not tell which date came first.
const DiffCase kDiff[] = {
    {"same_high_word", 0x100000000ULL, 0x100000000ULL + 50000, 5},
    {"negative", 0x100000000ULL + 50000, 0x100000000ULL, -5},
    {"one_hour", kUnixEpoch, kUnixEpoch + 36000000000ULL, 3600000},
    {"ten_days", kUnixEpoch, kUnixEpoch + 10ULL * 864000000000ULL, 864000000},
    {"beyond_int32", kUnixEpoch, kUnixEpoch + 30ULL * 864000000000ULL, 0x7FFFFFFF},
    {"beyond_int32_back", kUnixEpoch + 30ULL * 864000000000ULL, kUnixEpoch, 0x7FFFFFFF},
    {"high_words_two_apart", 0x100000000ULL, 0x300000000ULL, 858994},
};

class DiffMsec : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DiffMsec, InSixtyFourBits)
{
    EXPECT_EQ(dateTimeDiffMsec(fromTicks(GetParam().from), fromTicks(GetParam().to)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Helpers, DiffMsec, ::testing::ValuesIn(kDiff),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Helpers, Errno)
{
    setErrno(ERANGE);
    EXPECT_EQ(getErrno(), ERANGE);
    setErrno(0);
    // Reads errno itself, to show that the helper sets the real variable and not a copy.
    EXPECT_EQ(errno, 0);
}

} // namespace
