// Date text round trips and refusals; GUID text and random GUIDs.
#include <uastack/opcua_datetime.h>
#include <uastack/opcua_guid.h>
#include <uastack/opcua_string.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>

namespace {

// Checks the text conversions of OpcUa_DateTime and OpcUa_Guid, mostly from tables whose rows each
// become a named test. Dates are compared as one signed 64-bit count of 100 ns ticks since 1601,
// which ticks() joins from the two 32-bit halves of the struct and fromTicks() splits again. The
// parsing tests prefill the output and require a refused text to leave it as it was. The remaining
// tests cover bad arguments, the clock reading and random GUIDs. No state passes from one test to
// another.
OpcUa_Int64 ticks(OpcUa_DateTime t)
{
    return static_cast<OpcUa_Int64>((static_cast<OpcUa_UInt64>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Inverse of ticks(). The value turns unsigned before the shift, so zeros come in from the left
// and a negative count keeps its bit pattern: -1 gives 0xFFFFFFFF in both halves.
OpcUa_DateTime fromTicks(OpcUa_Int64 value)
{
    return OpcUa_DateTime{static_cast<OpcUa_UInt32>(static_cast<OpcUa_UInt64>(value)),
                          static_cast<OpcUa_UInt32>(static_cast<OpcUa_UInt64>(value) >> 32)};
}

// 2024-03-01T12:00:00Z: 11644473600 s from 1601 to 1970, 1709294400 s to then.
constexpr OpcUa_Int64 kMarch2024 = (11644473600LL + 1709294400LL) * 10000000LL;

// One row of the parsing table. GoogleTest takes the name as a test name suffix, so it must be
// unique in its table and hold only letters, digits and underscores.
struct DateTextCase
{
    const char* name;
    const char* text;
    OpcUa_StatusCode expected;
    OpcUa_Int64 ticks;   // when Good
};

// An offset is subtracted to reach UTC: 13:00+01:00 and 06:30-05:30 are both 12:00Z. Fraction
// digits count from the tenths down, so .5 is 5000000 ticks. leap_day lies 36 hours before noon on
// 1 March, 24 for the leap day and 12 for the morning. offset_before_1601 looks in range, but in
// UTC it is 23:30 on 31 December 1600, below tick zero.
const DateTextCase kDateText[] = {
    {"utc_millis", "2024-03-01T12:00:00.000Z", OpcUa_Good, kMarch2024},
    {"no_fraction", "2024-03-01T12:00:00Z", OpcUa_Good, kMarch2024},
    {"offset_plus", "2024-03-01T13:00:00+01:00", OpcUa_Good, kMarch2024},
    {"offset_minus", "2024-03-01T06:30:00-05:30", OpcUa_Good, kMarch2024},
    {"seven_digits", "2024-03-01T12:00:00.1234567Z", OpcUa_Good, kMarch2024 + 1234567},
    {"one_digit", "2024-03-01T12:00:00.5Z", OpcUa_Good, kMarch2024 + 5000000},
    {"leap_day", "2024-02-29T00:00:00Z", OpcUa_Good, kMarch2024 - 36LL * 3600 * 10000000LL},
    {"first_instant", "1601-01-01T00:00:00Z", OpcUa_Good, 0},
    {"before_1601", "1600-12-31T23:59:59Z", OpcUa_BadSyntaxError, 0},
    {"offset_before_1601", "1601-01-01T00:30:00+01:00", OpcUa_BadSyntaxError, 0},
    {"year_10000", "10000-01-01T00:00:00Z", OpcUa_BadSyntaxError, 0},
    {"no_zone", "2024-03-01T12:00:00", OpcUa_BadSyntaxError, 0},
    {"eight_digits", "2024-03-01T12:00:00.12345678Z", OpcUa_BadSyntaxError, 0},
    {"empty_fraction", "2024-03-01T12:00:00.Z", OpcUa_BadSyntaxError, 0},
    {"month_13", "2024-13-01T12:00:00Z", OpcUa_BadSyntaxError, 0},
    {"day_zero", "2024-03-00T12:00:00Z", OpcUa_BadSyntaxError, 0},
    {"no_leap_day", "2023-02-29T12:00:00Z", OpcUa_BadSyntaxError, 0},
    {"hour_24", "2024-03-01T24:00:00Z", OpcUa_BadSyntaxError, 0},
    {"second_60", "2024-03-01T12:00:60Z", OpcUa_BadSyntaxError, 0},
    {"space_separator", "2024-03-01 12:00:00Z", OpcUa_BadSyntaxError, 0},
    {"trailing_text", "2024-03-01T12:00:00Zjunk", OpcUa_BadSyntaxError, 0},
    {"short_offset", "2024-03-01T12:00:00+01", OpcUa_BadSyntaxError, 0},
    {"offset_minutes_60", "2024-03-01T12:00:00+01:60", OpcUa_BadSyntaxError, 0},
    {"empty", "", OpcUa_BadSyntaxError, 0},
    {"signed_year", "+2024-03-01T12:00:00Z", OpcUa_BadSyntaxError, 0},
};

class DateText : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(DateText, ParsesOrRejectsLeavingOutputUnchanged)
{
    const DateTextCase& c = GetParam();
    // No row expects this pattern, so a write on a refused text shows up. A zeroed output could
    // not be told from a parser that clears it first.
    const OpcUa_DateTime sentinel{0xDEADBEEF, 0x0BADF00D};
    OpcUa_DateTime out = sentinel;
    ASSERT_EQ(OpcUa_DateTime_GetDateTimeFromString(c.text, &out), c.expected);
    if (c.expected == OpcUa_Good) {
        EXPECT_EQ(ticks(out), c.ticks);
    } else {
        EXPECT_EQ(std::memcmp(&out, &sentinel, sizeof(out)), 0);
    }
}

// A row runs under a name such as Core/DateText.ParsesOrRejectsLeavingOutputUnchanged/leap_day,
// which --gtest_filter can select.
INSTANTIATE_TEST_SUITE_P(Core, DateText, ::testing::ValuesIn(kDateText),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateTextForm, RoundTrip)
{
    OpcUa_DateTime parsed{};
    // The text must already have the form that the formatter writes, with three fraction digits
    // and Z. An offset or another number of digits would parse but come back spelled differently.
    ASSERT_EQ(OpcUa_DateTime_GetDateTimeFromString("2024-03-01T12:00:00.000Z", &parsed), OpcUa_Good);
    char text[OPCUA_DATETIME_TEXT_SIZE];
    ASSERT_EQ(OpcUa_DateTime_GetStringFromDateTime(parsed, text, sizeof(text)), OpcUa_Good);
    EXPECT_STREQ(text, "2024-03-01T12:00:00.000Z");
}

struct FormatCase
{
    const char* name;
    OpcUa_Int64 ticks;
    const char* text;
};

// 1239999 ticks are 123.9999 ms and must print as .123, cut and not rounded. Counts outside the
// printable years give the nearest end of the range, and the call still returns OpcUa_Good.
const FormatCase kFormats[] = {
    {"millis_truncated", kMarch2024 + 1239999, "2024-03-01T12:00:00.123Z"},
    {"epoch", 0, "1601-01-01T00:00:00.000Z"},
    {"negative_clamped", -1, "1601-01-01T00:00:00.000Z"},
    {"beyond_9999_clamped", 0x7FFFFFFFFFFFFFFFLL, "9999-12-31T23:59:59.999Z"},
    {"unix_epoch", 11644473600LL * 10000000LL, "1970-01-01T00:00:00.000Z"},
};

class DateFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateFormat, TextFormAndClamping)
{
    char text[64];
    ASSERT_EQ(OpcUa_DateTime_GetStringFromDateTime(fromTicks(GetParam().ticks), text, sizeof(text)), OpcUa_Good);
    EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Core, DateFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateTextForm, SmallBufferAndNullArgumentsRefused)
{
    // One byte less than the buffer that RoundTrip formats into successfully, which pins the
    // constant as the smallest accepted size for this text.
    char text[OPCUA_DATETIME_TEXT_SIZE - 1];
    EXPECT_EQ(OpcUa_DateTime_GetStringFromDateTime(fromTicks(0), text, sizeof(text)), OpcUa_BadInvalidArgument);
    // The stated size of 100 would be enough, so only the null pointer can cause the refusal.
    EXPECT_EQ(OpcUa_DateTime_GetStringFromDateTime(fromTicks(0), nullptr, 100), OpcUa_BadInvalidArgument);
    OpcUa_DateTime out{};
    EXPECT_EQ(OpcUa_DateTime_GetDateTimeFromString(nullptr, &out), OpcUa_BadInvalidArgument);
    EXPECT_EQ(OpcUa_DateTime_GetDateTimeFromString("2024-03-01T12:00:00Z", nullptr), OpcUa_BadInvalidArgument);
}

TEST(DateTimeUtcNow, AgreesWithTheSystemClock)
{
    using namespace std::chrono;
    // Whole microseconds since 1970 times 10 are ticks; the added constant moves the origin back
    // to 1601.
    const auto toTicks = [](system_clock::time_point t) {
        return duration_cast<microseconds>(t.time_since_epoch()).count() * 10 + 11644473600LL * 10000000LL;
    };
    // The three readings are ordered only if the system clock is not set back while the test runs.
    const OpcUa_Int64 before = toTicks(system_clock::now());
    const OpcUa_Int64 now = ticks(OpcUa_DateTime_UtcNow());
    // toTicks() drops anything below a microsecond, up to 9 ticks, so the later reading could fall
    // below a finer one taken just before it. The extra 10 ticks cover that. The first reading
    // needs no margin, since rounding down only lowers it.
    const OpcUa_Int64 after = toTicks(system_clock::now()) + 10;
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

// Rows expecting OpcUa_Good must all spell the same GUID, because the test compares them with one
// constant.
struct GuidTextCase
{
    const char* name;
    const char* text;
    OpcUa_StatusCode expected;
};

// missing_dash loses its first dash but gains an X, which keeps it at the regular 36 characters,
// so length alone cannot refuse it.
const GuidTextCase kGuidTexts[] = {
    {"braces_upper", "{72962B91-FA75-4AE6-8D28-B404DC7DAF63}", OpcUa_Good},
    {"no_braces_lower", "72962b91-fa75-4ae6-8d28-b404dc7daf63", OpcUa_Good},
    {"braces_mixed", "{72962b91-FA75-4ae6-8D28-b404DC7DAF63}", OpcUa_Good},
    {"one_brace", "{72962B91-FA75-4AE6-8D28-B404DC7DAF63", OpcUa_BadSyntaxError},
    {"missing_dash", "72962B91FA75-4AE6-8D28-B404DC7DAF63X", OpcUa_BadSyntaxError},
    {"not_hex", "72962B91-FA75-4AE6-8D28-B404DC7DAG63", OpcUa_BadSyntaxError},
    {"too_short", "72962B91-FA75-4AE6-8D28-B404DC7DAF6", OpcUa_BadSyntaxError},
    {"too_long", "72962B91-FA75-4AE6-8D28-B404DC7DAF633", OpcUa_BadSyntaxError},
    {"empty", "", OpcUa_BadSyntaxError},
};

class GuidText : public ::testing::TestWithParam<GuidTextCase> {};

TEST_P(GuidText, ParsesOrRejectsLeavingOutputUnchanged)
{
    const GuidTextCase& c = GetParam();
    // Each field starts with its own nonzero value, so a parser that fills some fields before it
    // refuses the text is caught.
    OpcUa_Guid guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const OpcUa_Guid before = guid;
    ASSERT_EQ(OpcUa_Guid_FromString(c.text, &guid), c.expected);
    if (c.expected != OpcUa_Good) {
        EXPECT_TRUE(OpcUa_Guid_IsEqual(&guid, &before));
        return;
    }
    // The first three fields are numbers, while the last eight bytes stand in text order: 8D 28,
    // then B4 04 DC 7D AF 63.
    const OpcUa_Guid expected{0x72962B91, 0xFA75, 0x4AE6, {0x8D, 0x28, 0xB4, 0x04, 0xDC, 0x7D, 0xAF, 0x63}};
    EXPECT_TRUE(OpcUa_Guid_IsEqual(&guid, &expected));
    OpcUa_String* text = nullptr;
    ASSERT_EQ(OpcUa_Guid_ToString(&guid, &text), OpcUa_Good);
    // Output has one form, braces and capitals, whichever spelling was read.
    EXPECT_STREQ(OpcUa_String_GetRawString(text), "{72962B91-FA75-4AE6-8D28-B404DC7DAF63}");
    EXPECT_EQ(OpcUa_String_StrSize(text), static_cast<OpcUa_UInt32>(OPCUA_GUID_STRING_LENGTH));
    OpcUa_String_Delete(&text);
}

INSTANTIATE_TEST_SUITE_P(Core, GuidText, ::testing::ValuesIn(kGuidTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuidCreate, RandomVersionFour)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        OpcUa_Guid guid = OpcUa_Guid_Null;
        // Success is reported by handing back the pointer passed in; a null argument gives null,
        // as checked after the loop.
        ASSERT_EQ(OpcUa_Guid_Create(&guid), &guid);
        EXPECT_EQ(guid.Data3 >> 12, 4) << "version 4";
        // The top two bits must be 1 and 0: 0x8D, for example, masked with 0xC0 leaves 0x80.
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80) << "standard variant";
        EXPECT_FALSE(OpcUa_Guid_IsNull(&guid));
        OpcUa_String* text = nullptr;
        ASSERT_EQ(OpcUa_Guid_ToString(&guid, &text), OpcUa_Good);
        // The set copies the characters, so the string can be deleted straight after.
        seen.insert(OpcUa_String_GetRawString(text));
        OpcUa_String_Delete(&text);
    }
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(OpcUa_Guid_Create(nullptr), nullptr);
}

TEST(GuidNull, NullGuidAndNullPointers)
{
    EXPECT_TRUE(OpcUa_Guid_IsNull(&OpcUa_Guid_Null));
    EXPECT_TRUE(OpcUa_Guid_IsNull(nullptr));
    EXPECT_TRUE(OpcUa_Guid_IsEqual(nullptr, nullptr));
    // IsNull holds for both a null pointer and the null GUID, yet the two do not compare equal.
    EXPECT_FALSE(OpcUa_Guid_IsEqual(&OpcUa_Guid_Null, nullptr));
    // A pointer that must not be followed: it is there to show that ToString sets its output to
    // null even when it refuses the call.
    OpcUa_String* text = reinterpret_cast<OpcUa_String*>(1);
    EXPECT_EQ(OpcUa_Guid_ToString(nullptr, &text), OpcUa_BadInvalidArgument);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(OpcUa_Guid_FromString(nullptr, nullptr), OpcUa_BadInvalidArgument);
}

} // namespace
