// Scalar, array and matrix conversions, changeType and promoteToCommonType.

#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Tables of cases and a few plain tests check how UaVariant turns one type of value into another.
// The helpers below build source variants of an exact type, and a function per table returns rows
// that a parameterized fixture runs one at a time. A row's source is copied before conversion, so
// the outcome can be compared with the untouched row, on failure as well as on success. The plain
// tests call the typed getters directly and look at both the status and the output argument.
// Process state is touched in one place: the locale test changes the locale and puts it back at
// its end.
std::string text(const UaString& s)
{
    // The byte count is passed along with the pointer, so the copy does not stop at a zero byte
    // inside the text.
    return std::string(s.toUtf8(), static_cast<size_t>(s.size()));
}

UaVariant str(const char* s)
{
    return UaVariant(UaString(s));
}

// The parameter type settles the variant's type before a constructor is chosen: the int literal in
// u64(1) is already an OpcUa_UInt64 when UaVariant sees it.
UaVariant u64(OpcUa_UInt64 v)
{
    return UaVariant(v);
}

UaVariant i64(OpcUa_Int64 v)
{
    return UaVariant(v);
}

UaVariant flt(float v)
{
    return UaVariant(static_cast<OpcUa_Float>(v));
}

// Takes an int so that rows can write -5 without a cast. The narrowing is unchecked, so callers
// keep to -128..127.
UaVariant sbyte(int v)
{
    return UaVariant(static_cast<OpcUa_SByte>(v));
}

// Names the type through setByte instead of leaving it to constructor overloads, which the Boolean
// rows rely on. The cast keeps the low eight bits, so arguments belong in 0..255.
UaVariant byteValue(int v)
{
    UaVariant r;
    r.setByte(static_cast<OpcUa_Byte>(v));
    return r;
}

// The length is explicit because the data is binary: a terminator cannot mark its end, and bytes
// such as 0xff must pass through unchanged. The data must hold at least that many bytes.
UaVariant bytesVariant(const char* data, int length)
{
    UaByteString bytes(length, reinterpret_cast<const OpcUa_Byte*>(data));
    return UaVariant(bytes, false);
}

// One row of the scalar table. The name becomes part of the gtest case name, so it must be unique
// in the table and made of letters, digits and underscores.
struct ConvCase
{
    const char* name;
    UaVariant source;
    OpcUa_BuiltInType target;
    OpcUa_StatusCode expected;
    UaVariant result;  // the converted value when Good
};

// Powers of two are exact in a double, while the largest Int64 and UInt64 are not and would round
// up to these two values. They are therefore the first doubles past each range: 2^63 is refused
// for Int64 but fits UInt64, and 2^64 is refused for UInt64.
const double kTwo63 = 9223372036854775808.0;
const double kTwo64 = 18446744073709551616.0;

std::vector<ConvCase> convCases()
{
    // Fills the result column of failing rows, where the test compares with the source instead.
    const UaVariant none;
    // NaN makes every ordered comparison false, so a range check written as "below minimum or
    // above maximum" would let it through. The rows expect a refusal for integers, and 1 for
    // Boolean.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The text rows fix the grammar. A leading blank is accepted and a trailing one is not; a
    // minus sign is refused for unsigned targets, even in "-0". Hex works for UInt16, UInt32 and
    // UInt64 but not for Byte or Int32, and "0x12345" has one digit too many for UInt16 yet gives
    // 74565 as UInt32. Length counts apart from value: 29 digits ending in 1 give 1, 30 digits are
    // refused. For Boolean, "0" and "FaLsE" give 0, while "", "00" and "falsely" give 1.
    return {
        {"sbyte_minus5_to_byte", sbyte(-5), OpcUa_Types_Byte, OpcUa_BadOutOfRange, none},
        {"sbyte_minus5_to_uint16", sbyte(-5), OpcUa_Types_UInt16, OpcUa_BadOutOfRange, none},
        {"sbyte_minus5_to_uint64", sbyte(-5), OpcUa_Types_UInt64, OpcUa_BadOutOfRange, none},
        {"sbyte_minus5_to_int16", sbyte(-5), OpcUa_Types_Int16, OpcUa_Good, UaVariant(OpcUa_Int16(-5))},
        {"int64_300_to_byte", i64(300), OpcUa_Types_Byte, OpcUa_BadOutOfRange, none},
        {"int64_255_to_byte", i64(255), OpcUa_Types_Byte, OpcUa_Good, byteValue(255)},
        {"uint64_big_to_int64", u64(9223372036854775808ull), OpcUa_Types_Int64, OpcUa_BadOutOfRange, none},
        {"double_2_5_to_int32", UaVariant(2.5), OpcUa_Types_Int32, OpcUa_Good, UaVariant(OpcUa_Int32(3))},
        {"double_2_5_to_uint32", UaVariant(2.5), OpcUa_Types_UInt32, OpcUa_Good, UaVariant(OpcUa_UInt32(3))},
        {"double_minus2_5_to_int32", UaVariant(-2.5), OpcUa_Types_Int32, OpcUa_Good, UaVariant(OpcUa_Int32(-3))},
        {"double_minus2_4_to_int32", UaVariant(-2.4), OpcUa_Types_Int32, OpcUa_Good, UaVariant(OpcUa_Int32(-2))},
        {"double_127_4_to_sbyte", UaVariant(127.4), OpcUa_Types_SByte, OpcUa_BadOutOfRange, none},
        {"double_255_4_to_byte", UaVariant(255.4), OpcUa_Types_Byte, OpcUa_BadOutOfRange, none},
        {"double_254_6_to_byte", UaVariant(254.6), OpcUa_Types_Byte, OpcUa_Good, byteValue(255)},
        {"double_minus0_3_to_uint16", UaVariant(-0.3), OpcUa_Types_UInt16, OpcUa_BadOutOfRange, none},
        {"double_int32_max", UaVariant(2147483647.0), OpcUa_Types_Int32, OpcUa_Good,
         UaVariant(OpcUa_Int32(2147483647))},
        {"float_2p31_to_int32", flt(2147483648.0f), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"float_2p32_to_uint32", flt(4294967296.0f), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"double_2p63_to_int64", UaVariant(kTwo63), OpcUa_Types_Int64, OpcUa_BadOutOfRange, none},
        {"double_minus2p63_to_int64", UaVariant(-kTwo63), OpcUa_Types_Int64, OpcUa_Good,
         i64(std::numeric_limits<OpcUa_Int64>::min())},
        {"double_2p63_to_uint64", UaVariant(kTwo63), OpcUa_Types_UInt64, OpcUa_Good, u64(9223372036854775808ull)},
        {"double_2p64_to_uint64", UaVariant(kTwo64), OpcUa_Types_UInt64, OpcUa_BadOutOfRange, none},
        {"double_below_2p64", UaVariant(18446744073709549568.0), OpcUa_Types_UInt64, OpcUa_Good,
         u64(18446744073709549568ull)},
        {"nan_to_int32", UaVariant(nan), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"nan_to_uint64", UaVariant(nan), OpcUa_Types_UInt64, OpcUa_BadOutOfRange, none},
        {"double_tiny_to_float", UaVariant(1e-40), OpcUa_Types_Float, OpcUa_BadOutOfRange, none},
        {"double_zero_to_float", UaVariant(0.0), OpcUa_Types_Float, OpcUa_Good, flt(0.0f)},
        {"double_huge_to_float", UaVariant(1e39), OpcUa_Types_Float, OpcUa_BadOutOfRange, none},
        {"uint64_to_float", u64(1), OpcUa_Types_Float, OpcUa_BadOutOfRange, none},
        {"uint64_to_double", u64(1), OpcUa_Types_Double, OpcUa_Good, UaVariant(1.0)},
        {"text_space_42", str(" 42"), OpcUa_Types_Int32, OpcUa_Good, UaVariant(OpcUa_Int32(42))},
        {"text_42_space", str("42 "), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"text_4_2", str("4 2"), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"text_plus42_uint32", str("+42"), OpcUa_Types_UInt32, OpcUa_Good, UaVariant(OpcUa_UInt32(42))},
        {"text_minus42_uint32", str("-42"), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"text_minus0_uint32", str("-0"), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"text_minus42_int32", str("-42"), OpcUa_Types_Int32, OpcUa_Good, UaVariant(OpcUa_Int32(-42))},
        {"text_int32_over", str("2147483648"), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"text_uint32_over", str("4294967296"), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"text_hex_uint16", str("0x1f"), OpcUa_Types_UInt16, OpcUa_Good, UaVariant(OpcUa_UInt16(31))},
        {"text_hex_uint32", str("0x1f"), OpcUa_Types_UInt32, OpcUa_Good, UaVariant(OpcUa_UInt32(31))},
        {"text_hex_uint64", str("0X1F"), OpcUa_Types_UInt64, OpcUa_Good, u64(31)},
        {"text_hex_byte", str("0x1f"), OpcUa_Types_Byte, OpcUa_BadOutOfRange, none},
        {"text_hex_int32", str("0x1f"), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"text_hex_too_long_uint16", str("0x12345"), OpcUa_Types_UInt16, OpcUa_BadOutOfRange, none},
        {"text_hex_uint32_five", str("0x12345"), OpcUa_Types_UInt32, OpcUa_Good, UaVariant(OpcUa_UInt32(74565))},
        {"text_hex_bare", str("0x"), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"text_hex_bad_digit", str("0xG1"), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"text_hex_space", str(" 0x1F"), OpcUa_Types_UInt32, OpcUa_BadOutOfRange, none},
        {"text_uint64_max", str("18446744073709551615"), OpcUa_Types_UInt64, OpcUa_Good,
         u64(18446744073709551615ull)},
        {"text_uint64_over", str("18446744073709551616"), OpcUa_Types_UInt64, OpcUa_BadOutOfRange, none},
        {"text_int64_min", str("-9223372036854775808"), OpcUa_Types_Int64, OpcUa_Good,
         i64(std::numeric_limits<OpcUa_Int64>::min())},
        {"text_30_digits_int64", str("000000000000000000000000000001"), OpcUa_Types_Int64, OpcUa_BadOutOfRange,
         none},
        {"text_29_digits_int64", str("00000000000000000000000000001"), OpcUa_Types_Int64, OpcUa_Good, i64(1)},
        {"text_100_bytes", str(std::string(100, '1').c_str()), OpcUa_Types_Double, OpcUa_BadOutOfRange, none},
        {"text_empty_int32", str(""), OpcUa_Types_Int32, OpcUa_BadOutOfRange, none},
        {"text_empty_double", str(""), OpcUa_Types_Double, OpcUa_BadOutOfRange, none},
        {"text_double", str("127.4"), OpcUa_Types_Double, OpcUa_Good, UaVariant(127.4)},
        {"text_double_exponent", str("-1.5e3"), OpcUa_Types_Double, OpcUa_Good, UaVariant(-1500.0)},
        {"text_double_comma", str("1,5"), OpcUa_Types_Double, OpcUa_BadOutOfRange, none},
        {"text_float_huge", str("1e39"), OpcUa_Types_Float, OpcUa_BadOutOfRange, none},
        {"text_bool_0", str("0"), OpcUa_Types_Boolean, OpcUa_Good, UaVariant(OpcUa_Boolean(0))},
        {"text_bool_FaLsE", str("FaLsE"), OpcUa_Types_Boolean, OpcUa_Good, UaVariant(OpcUa_Boolean(0))},
        {"text_bool_empty", str(""), OpcUa_Types_Boolean, OpcUa_Good, UaVariant(OpcUa_Boolean(1))},
        {"text_bool_00", str("00"), OpcUa_Types_Boolean, OpcUa_Good, UaVariant(OpcUa_Boolean(1))},
        {"text_bool_falsely", str("falsely"), OpcUa_Types_Boolean, OpcUa_Good, UaVariant(OpcUa_Boolean(1))},
        {"datetime_to_bool", UaVariant(UaDateTime(OpcUa_Int64(1))), OpcUa_Types_Boolean, OpcUa_BadTypeMismatch,
         none},
        {"nan_to_bool", UaVariant(nan), OpcUa_Types_Boolean, OpcUa_Good, UaVariant(OpcUa_Boolean(1))},
        {"bool_to_int32", UaVariant(OpcUa_Boolean(1)), OpcUa_Types_Int32, OpcUa_Good, UaVariant(OpcUa_Int32(1))},
        {"text_date", str("2024-03-01T12:00:00.000Z"), OpcUa_Types_DateTime, OpcUa_Good,
         UaVariant(UaDateTime::fromString(UaString("2024-03-01T12:00:00.000Z")))},
        {"text_bytes_list", str("{1|2|255}"), OpcUa_Types_ByteString, OpcUa_Good,
         bytesVariant("\x01\x02\xff", 3)},
        {"text_bytes_list_256", str("{1|2|256}"), OpcUa_Types_ByteString, OpcUa_BadOutOfRange, none},
        {"text_bytes_hex", str("0aFF"), OpcUa_Types_ByteString, OpcUa_Good,
         bytesVariant("\x0a\xff", 2)},
        {"text_bytes_odd", str("ABC"), OpcUa_Types_ByteString, OpcUa_BadOutOfRange, none},
        {"int32_to_string", UaVariant(OpcUa_Int32(-7)), OpcUa_Types_String, OpcUa_Good, str("-7")},
        {"string_to_guid", str("x"), OpcUa_Types_Guid, OpcUa_BadTypeMismatch, none},
        {"string_to_localized", str("x"), OpcUa_Types_LocalizedText, OpcUa_BadTypeMismatch, none},
    };
}

class Conversion : public ::testing::TestWithParam<ConvCase> {};

// changeType (toArray false) runs the scalar conversion of its target and keeps the
// variant on failure.
TEST_P(Conversion, ScalarChangeType)
{
    const ConvCase& c = GetParam();
    // Works on a copy, since the row's source is the expected value when the conversion fails.
    UaVariant v(c.source);
    EXPECT_EQ(v.changeType(c.target, false), c.expected);
    if (c.expected == OpcUa_Good) {
        EXPECT_TRUE(v == c.result) << text(v.toString()) << " vs " << text(c.result.toString());
    } else {
        // The NaN rows that are refused end up here too, so this line needs UaVariant's == to hold
        // for two variants with the same NaN, which the built-in == on doubles does not do.
        EXPECT_TRUE(v == c.source);
    }
}
// The generator returns the row's name, so a case is listed as
// Variant/Conversion.ScalarChangeType/text_4_2 and can be selected by that name instead of by a
// position that shifts when rows are added.
INSTANTIATE_TEST_SUITE_P(Variant, Conversion, ::testing::ValuesIn(convCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the getters directly, with outputs preset to values that a wrong write would change. What
// an empty variant yields depends on the getter: toNodeId, toLocalizedText and toQualifiedName
// return Good, toBool returns BadTypeMismatch, and toDateTime, toGuid, toStatusCode,
// toExtensionObject and toDataValue return BadOutOfRange.
TEST(ConversionOutput, ChangesOnlyOnGood)
{
    // 77 differs from whatever a partial parse would store: reading "12x" up to the x would leave
    // 12 here.
    OpcUa_Int64 i = 77;
    EXPECT_EQ(str("12x").toInt64(i), OpcUa_BadOutOfRange);
    EXPECT_EQ(i, 77);
    OpcUa_UInt64 u = 77;
    EXPECT_EQ(str("-12").toUInt64(u), OpcUa_BadOutOfRange);
    EXPECT_EQ(u, 77u);
    // Twenty nines exceed the Int64 maximum. A parser that clamps would store 9223372036854775807,
    // which the next check would catch.
    EXPECT_EQ(str("99999999999999999999").toInt64(i), OpcUa_BadOutOfRange);
    EXPECT_EQ(i, 77);

    // A String without content is read as text, never through its null pointer.
    OpcUa_Variant raw;
    OpcUa_Variant_Initialize(&raw);
    // Only the type tag is set. The value stays as initialized, which gives a String variant with
    // no characters behind it.
    raw.Datatype = OpcUa_Types_String;
    UaVariant nullString(raw);
    OpcUa_Int32 n = 5;
    EXPECT_EQ(nullString.toInt32(n), OpcUa_BadOutOfRange);
    EXPECT_EQ(n, 5);
    // Starts at 0 because the expected outcome is 1: text without content is neither "0" nor
    // "false", so it counts as true, just like the text_bool_empty row.
    OpcUa_Boolean b = 0;
    EXPECT_EQ(nullString.toBool(b), OpcUa_Good);
    EXPECT_EQ(b, 1);

    // Starts non-null to show that toDateTime, unlike the number getters above, writes its output
    // on failure: the status is BadOutOfRange and the time is reset to null.
    UaDateTime t(OpcUa_Int64(5));
    EXPECT_EQ(UaVariant().toDateTime(t), OpcUa_BadOutOfRange);
    EXPECT_TRUE(t.isNull());
    EXPECT_EQ(UaVariant().toBool(b), OpcUa_BadTypeMismatch);

    UaGuid g;
    EXPECT_EQ(UaVariant().toGuid(g), OpcUa_BadOutOfRange);
    OpcUa_StatusCode sc = 0;
    EXPECT_EQ(UaVariant().toStatusCode(sc), OpcUa_BadOutOfRange);
    UaExtensionObject eo;
    EXPECT_EQ(UaVariant().toExtensionObject(eo), OpcUa_BadOutOfRange);
    // Begins as a real id, so that isNull below proves the getter cleared it instead of leaving it
    // alone.
    UaNodeId id(5, 1);
    EXPECT_EQ(UaVariant().toNodeId(id), OpcUa_Good);
    EXPECT_TRUE(id.isNull());
    UaLocalizedText lt(UaString("en"), UaString("x"));
    EXPECT_EQ(UaVariant().toLocalizedText(lt), OpcUa_Good);
    EXPECT_TRUE(lt.isNull());
    // The getter wraps a String as text with an empty locale, although changeType from String to
    // LocalizedText is a type mismatch in the table above. The two entry points do not accept the
    // same pairs.
    EXPECT_EQ(str("abc").toLocalizedText(lt), OpcUa_Good);
    EXPECT_EQ(text(lt.text()), "abc");
    EXPECT_EQ(text(lt.locale()), "");
    UaQualifiedName qn(UaString("q"), 2);
    EXPECT_EQ(UaVariant().toQualifiedName(qn), OpcUa_Good);
    EXPECT_EQ(str("q").toQualifiedName(qn), OpcUa_BadOutOfRange);
    UaExpandedNodeId e;
    // A plain NodeId widens to an expanded one with server index 0, the local server.
    EXPECT_EQ(UaVariant(UaNodeId(3, 2)).toExpandedNodeId(e), OpcUa_Good);
    EXPECT_EQ(e.serverIndex(), 0u);
    EXPECT_TRUE(e.nodeId() == UaNodeId(3, 2));

    UaByteString bytes;
    UaByteBuffer raw3("\x01\x02\x03", 3);
    UaVariant byteArray;
    byteArray.setByteArray(raw3, false);
    // A one-dimensional Byte array can be read as a ByteString of the same length.
    EXPECT_EQ(byteArray.toByteString(bytes), OpcUa_Good);
    EXPECT_EQ(bytes.length(), 3);
    // Dimensions 1 x 3 match the three bytes of the buffer, so the matrix is accepted when set.
    // The data is the same as in the array above, yet toByteString refuses it because of its
    // dimensions.
    UaInt32Array d;
    d.create(2);
    d[0] = 1;
    d[1] = 3;
    UaVariant byteMatrix;
    EXPECT_EQ(byteMatrix.setByteMatrix(raw3, d), OpcUa_Good);
    EXPECT_EQ(byteMatrix.toByteString(bytes), OpcUa_BadOutOfRange);

    UaDataValue dv;
    EXPECT_EQ(UaVariant().toDataValue(dv), OpcUa_BadOutOfRange);
    EXPECT_EQ(UaVariant(OpcUa_Int32(1)).toDataValue(dv), OpcUa_BadOutOfRange);
}

// The GUI may set the process locale; number text stays with the period.
TEST(ConversionLocale, GermanLocaleParsesAndPrintsAlike)
{
    // A null locale argument only queries the current setting.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale call may overwrite the storage behind the returned
    // pointer.
    const std::string saved = previous ? previous : "C";
    // Null means the locale is not installed. Nothing has been changed at that point, so the skip
    // needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated (script/deps)";
    OpcUa_Double d = 0;
    // The German decimal separator is a comma. A parser that follows the locale would stop at the
    // period here and accept "1,5" below.
    EXPECT_EQ(str("127.4").toDouble(d), OpcUa_Good);
    EXPECT_EQ(d, 127.4);
    EXPECT_EQ(str("1,5").toDouble(d), OpcUa_BadOutOfRange);
    EXPECT_EQ(text(UaVariant(0.1).toString()), "0.1");
    EXPECT_EQ(text(UaVariant(static_cast<OpcUa_Float>(2.5f)).toString()), "2.5");
    UaDoubleArray a;
    a.create(2);
    a[0] = 1.5;
    a[1] = -0.25;
    UaVariant v;
    v.setDoubleArray(a, true);
    // The comma already separates elements, so a decimal comma would make this text ambiguous.
    EXPECT_EQ(text(v.toString()), "{1.5,-0.25}");
    // The locale belongs to the whole process, so later tests would inherit the German one. The
    // checks above are EXPECT and not ASSERT, so a failing one does not return before this line.
    std::setlocale(LC_ALL, saved.c_str());
}

// --- arrays, matrices and changeType ----------------------------------------------

TEST(ArrayConversion, SameTypeAndListText)
{
    UaInt32Array out;
    UaInt32Array three;
    three.create(3);
    three[0] = 1;
    three[1] = 2;
    three[2] = 3;
    UaVariant a;
    // Passing false leaves the elements in the caller's array, which is needed here: three is the
    // expected value below and also the data of the matrix.
    a.setInt32Array(three, false);
    EXPECT_EQ(a.toInt32Array(out), OpcUa_Good);
    EXPECT_TRUE(out == three);

    UaInt16Array shorts;
    shorts.create(2);
    UaVariant s;
    s.setInt16Array(shorts, false);
    // The getter does not widen elements: an Int16 array is refused as Int32, though each value
    // would fit.
    EXPECT_EQ(s.toInt32Array(out), OpcUa_BadOutOfRange);
    UaVariant m;
    UaInt32Array d;
    d.create(1);
    // One dimension of 3 describes the same elements as the plain array, but the variant still
    // counts as a matrix and the array getter refuses it.
    d[0] = 3;
    m.setInt32Matrix(three, d, false);
    EXPECT_EQ(m.toInt32Array(out), OpcUa_BadOutOfRange);
    // List text needs braces and the bar as separator. Blanks on both sides of an element are
    // accepted, unlike the scalar "42 ", which is refused for its trailing blank.
    EXPECT_EQ(str("{1| 2 |3}").toInt32Array(out), OpcUa_Good);
    EXPECT_TRUE(out == three);
    EXPECT_EQ(str("{1|x|3}").toInt32Array(out), OpcUa_BadOutOfRange);
    EXPECT_EQ(str("1,2,3").toInt32Array(out), OpcUa_BadOutOfRange);
    // An empty variant converts to an empty array with Good, and the three elements from before
    // are dropped.
    EXPECT_EQ(UaVariant().toInt32Array(out), OpcUa_Good);
    EXPECT_EQ(out.length(), 0u);

    UaStringArray strings;
    EXPECT_EQ(str("{a|b}").toStringArray(strings), OpcUa_Good);
    EXPECT_EQ(strings.length(), 2u);
    // Text without braces fails with a status that depends on the text: "abc" gives
    // BadTypeMismatch and "ab" gives BadOutOfRange. The output, which held two strings, is emptied
    // by the failure.
    EXPECT_EQ(str("abc").toStringArray(strings), OpcUa_BadTypeMismatch);
    EXPECT_EQ(strings.length(), 0u);
    EXPECT_EQ(str("ab").toStringArray(strings), OpcUa_BadOutOfRange);

    UaBooleanArray bools;
    // Elements follow the scalar Boolean rule, so "yes" becomes 1 because it is neither "0" nor
    // "false".
    EXPECT_EQ(str("{0|false|yes}").toBoolArray(bools), OpcUa_Good);
    // ASSERT stops the test here if the length is wrong, since the lines below index the array.
    ASSERT_EQ(bools.length(), 3u);
    EXPECT_EQ(bools[0], 0);
    EXPECT_EQ(bools[1], 0);
    EXPECT_EQ(bools[2], 1);
    UaGuidArray guids;
    EXPECT_EQ(str("{1|2}").toGuidArray(guids), OpcUa_BadOutOfRange);

    UaInt32Array dims;
    // A plain array is not taken for a one-dimensional matrix. The status is BadTypeMismatch,
    // whereas asking a matrix for an array gives BadOutOfRange.
    EXPECT_EQ(a.toInt32Matrix(out, dims), OpcUa_BadTypeMismatch);
}

// One row of the changeType table. The text is compared on failure as well, so failing rows state
// the display text of their unchanged source.
struct ChangeCase
{
    const char* name;
    UaVariant source;
    OpcUa_BuiltInType target;
    bool toArray;
    OpcUa_StatusCode expected;
    const char* text;  // display text afterwards
};

// Builds a String array variant; an empty list gives an array of length zero, not an empty
// variant. Each slot gets its own copy of the characters, because the temporary UaString is gone
// at the end of its statement.
UaVariant stringArray(std::initializer_list<const char*> values)
{
    UaStringArray a;
    a.create(static_cast<OpcUa_UInt32>(values.size()));
    OpcUa_UInt32 i = 0;
    for (const char* s : values)
        UaString(s).copyTo(&a[i++]);
    UaVariant v;
    v.setStringArray(a, true);
    return v;
}

// The single element is left as create made it. The expected text "{0}" relies on that being zero,
// as "{0,0}" does for int32Array.
UaVariant doubleArray()
{
    UaDoubleArray a;
    a.create(1);
    UaVariant v;
    v.setDoubleArray(a, true);
    return v;
}

UaVariant int32Array()
{
    UaInt32Array a;
    a.create(2);
    UaVariant v;
    v.setInt32Array(a, true);
    return v;
}

UaVariant byteArray()
{
    UaByteBuffer b("\x01\x02", 2);
    UaVariant v;
    v.setByteArray(b, false);
    return v;
}

// Rows where the array flag or the source's shape decides. String arrays convert element by
// element, and one bad element leaves the whole array as it was. A Double array is not converted
// to Int32, while Byte arrays and ByteStrings change into each other: the bytes 1 and 2 print as
// "{1,2}" or "01 02". An Int32 scalar does not become a one-element array; that gives
// BadOutOfRange, and the reverse gives BadTypeMismatch.
std::vector<ChangeCase> changeCases()
{
    UaByteString bytes(2, reinterpret_cast<const OpcUa_Byte*>("\x01\x02"));
    return {
        {"string_42_int32", str("42"), OpcUa_Types_Int32, false, OpcUa_Good, "42"},
        {"string_4x_int32", str("4x"), OpcUa_Types_Int32, false, OpcUa_BadOutOfRange, "4x"},
        {"double_int32", UaVariant(2.5), OpcUa_Types_Int32, false, OpcUa_Good, "3"},
        {"double_string", UaVariant(2.5), OpcUa_Types_String, false, OpcUa_Good, "2.5"},
        {"list_uint16_array", str("{1|0x10|65535}"), OpcUa_Types_UInt16, true, OpcUa_Good, "{1,16,65535}"},
        {"list_uint16_over", str("{1|65536}"), OpcUa_Types_UInt16, true, OpcUa_BadOutOfRange, "{1|65536}"},
        {"empty_string_array", stringArray({}), OpcUa_Types_Int32, true, OpcUa_Good, "{}"},
        {"string_array_elements", stringArray({"1", " 2"}), OpcUa_Types_Int32, true, OpcUa_Good, "{1,2}"},
        {"string_array_bad_element", stringArray({"1", "x"}), OpcUa_Types_Int32, true, OpcUa_BadOutOfRange,
         "{'1','x'}"},
        {"double_array_int32", doubleArray(), OpcUa_Types_Int32, true, OpcUa_BadTypeMismatch, "{0}"},
        {"byte_array_bytestring", byteArray(), OpcUa_Types_ByteString, false, OpcUa_Good, "01 02"},
        {"bytestring_byte_array", UaVariant(bytes, false), OpcUa_Types_Byte, true, OpcUa_Good, "{1,2}"},
        {"int32_scalar_to_array", UaVariant(OpcUa_Int32(4)), OpcUa_Types_Int32, true, OpcUa_BadOutOfRange, "4"},
        {"int32_array_to_scalar", int32Array(), OpcUa_Types_Int32, false, OpcUa_BadTypeMismatch, "{0,0}"},
        {"string_guid", str("x"), OpcUa_Types_Guid, false, OpcUa_BadTypeMismatch, "x"},
        {"empty_variant", UaVariant(), OpcUa_Types_Int32, false, OpcUa_BadTypeMismatch, ""},
        {"string_list_same_type", str("{a|b}"), OpcUa_Types_String, true, OpcUa_Good, "{'a','b'}"},
    };
}

class ChangeType : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeType, Converts)
{
    const ChangeCase& c = GetParam();
    UaVariant v(c.source);
    EXPECT_EQ(v.changeType(c.target, c.toArray), c.expected);
    EXPECT_EQ(text(v.toString()), c.text);
    if (c.expected == OpcUa_Good) {
        // type() gives the element type without saying whether the value is an array: a UInt16
        // list passes with plain UInt16. The braces in the display text are what prove the array.
        EXPECT_EQ(v.type(), c.target);
    }
}
INSTANTIATE_TEST_SUITE_P(Variant, ChangeType, ::testing::ValuesIn(changeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct PromoteCase
{
    const char* name;
    UaVariant first;
    UaVariant second;
    bool always;
    OpcUa_BuiltInType expected;
};

// A mixed pair moves to a wider type that can hold both: Byte with UInt32 gives UInt64, SByte with
// UInt32 gives Int64 because of the sign, and Int16 with Float gives Double. Two Int32 values stay
// as they are unless the flag is set, which widens them to Int64. Strings are left alone even with
// the flag.
std::vector<PromoteCase> promoteCases()
{
    return {
        {"byte_uint32", byteValue(5), UaVariant(OpcUa_UInt32(7)), false, OpcUa_Types_UInt64},
        {"sbyte_uint32", sbyte(-1), UaVariant(OpcUa_UInt32(7)), false, OpcUa_Types_Int64},
        {"int16_float", UaVariant(OpcUa_Int16(1)), flt(2.0f), false, OpcUa_Types_Double},
        {"int32_int32_always", UaVariant(OpcUa_Int32(1)), UaVariant(OpcUa_Int32(2)), true, OpcUa_Types_Int64},
        {"int32_int32", UaVariant(OpcUa_Int32(1)), UaVariant(OpcUa_Int32(2)), false, OpcUa_Types_Int32},
        {"string_left_alone", str("1"), str("1"), true, OpcUa_Types_String},
    };
}

class Promote : public ::testing::TestWithParam<PromoteCase> {};

TEST_P(Promote, CommonType)
{
    // promoteToCommonType changes both arguments in place, so it gets copies and the row stays
    // intact.
    UaVariant a(GetParam().first);
    UaVariant b(GetParam().second);
    UaVariant::promoteToCommonType(a, b, GetParam().always);
    EXPECT_EQ(a.type(), GetParam().expected);
    EXPECT_EQ(b.type(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Variant, Promote, ::testing::ValuesIn(promoteCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
