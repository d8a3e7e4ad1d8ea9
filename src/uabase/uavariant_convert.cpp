// Scalar read conversions of UaVariant. Numbers parse and print without the
// process locale, so a GUI that set LC_NUMERIC changes nothing here.

#include <uabase/uavariant.h>

#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace {

const double kTwo63 = 9223372036854775808.0;
const double kTwo64 = 18446744073709551616.0;
const double kFloatMax = 3.4028234663852886e38;
const double kFloatMinNormal = 1.1754943508222875e-38;

// The locale object is created on the first call and then kept for the life of the process, so
// parsing a number doesn't pay for newlocale each time. C++ guarantees that a static local is
// initialised once even when several threads arrive together.
locale_t cLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

enum class Kind { Signed, Unsigned, Real, Bool, Other };

// Groups the built-in types by how their value has to be fetched. Other covers String too, so
// callers test for text separately after the switch.
Kind kindOf(OpcUa_Byte type)
{
    switch (type) {
    case OpcUa_Types_Boolean: return Kind::Bool;
    case OpcUa_Types_SByte:
    case OpcUa_Types_Int16:
    case OpcUa_Types_Int32:
    case OpcUa_Types_Int64: return Kind::Signed;
    case OpcUa_Types_Byte:
    case OpcUa_Types_UInt16:
    case OpcUa_Types_UInt32:
    case OpcUa_Types_UInt64: return Kind::Unsigned;
    case OpcUa_Types_Float:
    case OpcUa_Types_Double: return Kind::Real;
    default: return Kind::Other;
    }
}

// Valid just for types that kindOf calls Signed: whatever isn't one of the three smaller types is
// read as Int64.
long long signedValue(const OpcUa_Variant& v)
{
    switch (v.Datatype) {
    case OpcUa_Types_SByte: return v.Value.SByte;
    case OpcUa_Types_Int16: return v.Value.Int16;
    case OpcUa_Types_Int32: return v.Value.Int32;
    default: return v.Value.Int64;
    }
}

// Takes the Unsigned types and Boolean, which is read through the Byte member of the union. Any
// other type would be read as UInt64.
unsigned long long unsignedValue(const OpcUa_Variant& v)
{
    switch (v.Datatype) {
    case OpcUa_Types_Boolean:
    case OpcUa_Types_Byte: return v.Value.Byte;
    case OpcUa_Types_UInt16: return v.Value.UInt16;
    case OpcUa_Types_UInt32: return v.Value.UInt32;
    default: return v.Value.UInt64;
    }
}

double realValue(const OpcUa_Variant& v)
{
    // Widening a Float to double is exact, so range checks on the result are as precise as on the
    // stored value.
    return v.Datatype == OpcUa_Types_Float ? static_cast<double>(v.Value.Float) : v.Value.Double;
}

// The text of a String scalar as a bounded C string; false when too long.
bool textOf(const OpcUa_Variant& v, char* buf, size_t size)
{
    const OpcUa_String& s = v.Value.String;
    // A null content pointer counts as empty text, whatever uLength says.
    const size_t length = s.strContent ? s.uLength : 0;
    // Equality fails too, since one place is kept for the terminating zero: a size of 30 admits 29
    // characters.
    if (length >= size)
        return false;
    if (length)
        std::memcpy(buf, s.strContent, length);
    buf[length] = 0;
    return true;
}

// Reads 0x-prefixed hexadecimal with at most maxDigits digits, no sign, no spaces.
bool parseHex(const char* text, size_t maxDigits, unsigned long long& out)
{
    const size_t length = std::strlen(text);
    // At least one digit must follow the prefix, so "0x" alone fails. The upper limit keeps the
    // loop from overflowing: 16 digits fill exactly 64 bits.
    if (length < 3 || length > maxDigits + 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    unsigned long long value = 0;
    for (size_t i = 2; i < length; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // For "0x1F" this gives 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    out = value;
    return true;
}

// Accepts decimal text that is used up to its end. Leading blanks and a plus sign pass, because
// strtoll takes them, but trailing blanks don't. With base 10 a leading zero has no octal meaning:
// "010" is ten.
bool parseSigned(const char* text, long long& out)
{
    if (!*text)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't reset it on success, so a stale ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // The three tests catch text without digits, leftover characters such as the "x" in "12x", and
    // values beyond 64 bits.
    if (end == text || *end || errno == ERANGE)
        return false;
    out = value;
    return true;
}

bool parseUnsigned(const char* text, unsigned long long& out)
{
    // strtoull accepts a minus sign and wraps the result, so "-1" would come back as
    // 18446744073709551615 without this test.
    if (!*text || std::strchr(text, '-'))
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end || errno == ERANGE)
        return false;
    out = value;
    return true;
}

bool parseReal(const char* text, double& out)
{
    if (!*text)
        return false;
    char* end = nullptr;
    errno = 0;
    // The explicit C locale makes the point the decimal separator even where the process locale
    // uses a comma. strtod_l also understands exponents, "inf" and "nan"; toFloat decides later
    // whether such values fit.
    const double value = strtod_l(text, &end, cLocale());
    // ERANGE covers overflow, so "1e400" fails instead of becoming infinity.
    if (end == text || *end || errno == ERANGE)
        return false;
    out = value;
    return true;
}

// Integer targets from every numeric source and from text. min/max are the
// target's range; for unsigned targets min is 0.
template <typename T>
OpcUa_StatusCode toInteger(const OpcUa_Variant& v, T& out)
{
    constexpr bool isSigned = std::numeric_limits<T>::is_signed;
    const long long min = static_cast<long long>(std::numeric_limits<T>::min());
    // Held unsigned because the maximum of UInt64 doesn't fit a long long.
    const unsigned long long max = static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (v.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    switch (kindOf(v.Datatype)) {
    case Kind::Signed: {
        const long long value = signedValue(v);
        // The sign is tested before the cast to unsigned, as -1 would turn into a huge number
        // there. For an unsigned target min is 0, so the first test already refuses negatives.
        if (value < min || (value > 0 && static_cast<unsigned long long>(value) > max))
            return OpcUa_BadOutOfRange;
        out = static_cast<T>(value);
        return OpcUa_Good;
    }
    case Kind::Bool:
    case Kind::Unsigned: {
        const unsigned long long value = unsignedValue(v);
        // No lower bound is needed, since the source can't be negative. A Byte of 200 fails for an
        // SByte target, whose max is 127.
        if (value > max)
            return OpcUa_BadOutOfRange;
        out = static_cast<T>(value);
        return OpcUa_Good;
    }
    case Kind::Real: {
        const double value = realValue(v);
        // NaN makes every ordered comparison false, so it would slip past the bounds below and
        // reach a cast that is undefined for it.
        if (std::isnan(value))
            return OpcUa_BadOutOfRange;
        // Bounds of the unrounded value, exact for the 64-bit targets too.
        const double upper = sizeof(T) == 8 ? (isSigned ? kTwo63 : kTwo64) : static_cast<double>(max) + 1.0;
        // The minimum is 0 or a negative power of two, so the double holds it exactly.
        const double lower = static_cast<double>(min);
        // The upper bound is exclusive. The largest Int64, 2^63 - 1, has no exact double and would
        // round up to 2^63, which is why the comparison uses 2^63 itself with >=.
        if (value < lower || value >= upper)
            return OpcUa_BadOutOfRange;
        if (!isSigned && value < 0)
            return OpcUa_BadOutOfRange;
        // Smaller targets are held to their exact maximum before rounding: 255.0 converts to a
        // Byte, while 255.4 is refused although it would round to 255.
        if (sizeof(T) < 8 && value > static_cast<double>(max))
            return OpcUa_BadOutOfRange;
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        double rounded = value >= 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5);
        // Checked once more because the casts below are undefined in C++ for a double outside the
        // integer's range.
        if (rounded >= upper || rounded < lower)
            return OpcUa_BadOutOfRange;
        if constexpr (isSigned)
            out = static_cast<T>(static_cast<long long>(rounded));
        else
            out = static_cast<T>(static_cast<unsigned long long>(rounded));
        return OpcUa_Good;
    }
    default: break;
    }
    if (v.Datatype != OpcUa_Types_String)
        return OpcUa_BadOutOfRange;
    char buf[100];
    // Text may have up to 29 characters for 64-bit targets and up to 99 for smaller ones. Longer
    // text fails before it is parsed, even if it's only padded with blanks or zeros.
    if (!textOf(v, buf, sizeof(T) == 8 ? 30 : 100))
        return OpcUa_BadOutOfRange;
    if constexpr (isSigned) {
        long long value = 0;
        // The order matters: value means something only once parseSigned has succeeded. The cast
        // of max can't overflow, as T is signed in this branch.
        if (!parseSigned(buf, value) || value < min || value > static_cast<long long>(max))
            return OpcUa_BadOutOfRange;
        out = static_cast<T>(value);
        return OpcUa_Good;
    } else {
        unsigned long long value = 0;
        // Decimal comes first. "0x1F" stops at the "x" and fails here, then goes on to the
        // hexadecimal attempt; a decimal number that is too large fails both.
        if (parseUnsigned(buf, value) && value <= max) {
            out = static_cast<T>(value);
            return OpcUa_Good;
        }
        // Hexadecimal is offered for unsigned targets of two bytes or more, not for Byte. With two
        // digits per byte, UInt16 takes up to "0xFFFF", so no comparison with max is needed
        // afterwards.
        if (sizeof(T) >= 2 && parseHex(buf, sizeof(T) * 2, value)) {
            out = static_cast<T>(value);
            return OpcUa_Good;
        }
        return OpcUa_BadOutOfRange;
    }
}

// Tells whether a double lies in the range of normal Float values. NaN and zero fit; infinities,
// 1e39 and the subnormal 1e-40 don't.
bool floatFits(double value)
{
    const double magnitude = std::fabs(value);
    if (std::isnan(value))
        return true;
    return !(magnitude > kFloatMax || (magnitude != 0 && magnitude < kFloatMinNormal));
}

} // namespace

OpcUa_StatusCode UaVariant::toBool(OpcUa_Boolean& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    switch (kindOf(m_value.Datatype)) {
    case Kind::Bool: value = m_value.Value.Boolean; return OpcUa_Good;
    case Kind::Signed: value = signedValue(m_value) != 0; return OpcUa_Good;
    case Kind::Unsigned: value = unsignedValue(m_value) != 0; return OpcUa_Good;
    // Both zeros, 0.0 and -0.0, are false; NaN counts as true.
    case Kind::Real: value = realValue(m_value) != 0.0 || std::isnan(realValue(m_value)); return OpcUa_Good;
    default: break;
    }
    if (m_value.Datatype != OpcUa_Types_String)
        return OpcUa_BadTypeMismatch;
    const OpcUa_String& s = m_value.Value.String;
    const OpcUa_UInt32 length = s.strContent ? s.uLength : 0;
    // The length is compared first, so a null content pointer is never read. Just "0" and "false",
    // in upper or lower case, are false; other text is true, "00" and empty text included.
    bool isFalse = (length == 1 && s.strContent[0] == '0') ||
                   (length == 5 && strncasecmp(s.strContent, "false", 5) == 0);
    value = isFalse ? OpcUa_False : OpcUa_True;
    return OpcUa_Good;
}

// The output parameter's type selects the toInteger instance, and with it the range and the
// accepted text forms, for this and the seven readers that follow.
OpcUa_StatusCode UaVariant::toSByte(OpcUa_SByte& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toByte(OpcUa_Byte& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toInt16(OpcUa_Int16& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toUInt16(OpcUa_UInt16& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toInt32(OpcUa_Int32& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toUInt32(OpcUa_UInt32& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toInt64(OpcUa_Int64& value) const { return toInteger(m_value, value); }
OpcUa_StatusCode UaVariant::toUInt64(OpcUa_UInt64& value) const { return toInteger(m_value, value); }

OpcUa_StatusCode UaVariant::toDouble(OpcUa_Double& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    switch (kindOf(m_value.Datatype)) {
    // A double has 53 bits of precision, so large 64-bit integers are rounded: 9007199254740993
    // arrives as 9007199254740992. That isn't reported as an error.
    case Kind::Signed: value = static_cast<double>(signedValue(m_value)); return OpcUa_Good;
    case Kind::Bool:
    case Kind::Unsigned: value = static_cast<double>(unsignedValue(m_value)); return OpcUa_Good;
    case Kind::Real: value = realValue(m_value); return OpcUa_Good;
    default: break;
    }
    if (m_value.Datatype != OpcUa_Types_String)
        return OpcUa_BadOutOfRange;
    char buf[100];
    double parsed = 0;
    // Parsing into a local keeps value unchanged when the text is refused.
    if (!textOf(m_value, buf, sizeof(buf)) || !parseReal(buf, parsed))
        return OpcUa_BadOutOfRange;
    value = parsed;
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toFloat(OpcUa_Float& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    // A stored Float is returned as it is, so infinities and subnormals survive, which floatFits
    // would refuse if they came from a Double or from text.
    if (m_value.Datatype == OpcUa_Types_Float) {
        value = m_value.Value.Float;
        return OpcUa_Good;
    }
    // UInt64 is turned down whatever its value, whereas Int64 passes and is rounded to the nearest
    // Float.
    if (m_value.Datatype == OpcUa_Types_UInt64)
        return OpcUa_BadOutOfRange;
    const Kind kind = kindOf(m_value.Datatype);
    if (kind != Kind::Bool && kind != Kind::Signed && kind != Kind::Unsigned && kind != Kind::Real &&
        m_value.Datatype != OpcUa_Types_String)
        return OpcUa_BadOutOfRange;
    OpcUa_Double d = 0;
    const OpcUa_StatusCode status = toDouble(d);
    if (OpcUa_IsBad(status))
        return status;
    // Integers skip the range check because even the largest 64-bit value, about 1.8e19, is far
    // below the Float maximum.
    if ((kind == Kind::Real || m_value.Datatype == OpcUa_Types_String) && !floatFits(d))
        return OpcUa_BadOutOfRange;
    value = static_cast<OpcUa_Float>(d);
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toDateTime(UaDateTime& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    // The one failure in these readers that changes the output: value is reset although the status
    // is bad. The readers for node ids, names and byte strings report success for a null variant
    // instead.
    if (m_value.Datatype == OpcUa_Types_Null) {
        value = UaDateTime();
        return OpcUa_BadOutOfRange;
    }
    if (m_value.Datatype == OpcUa_Types_DateTime) {
        value = UaDateTime(m_value.Value.DateTime);
        return OpcUa_Good;
    }
    if (m_value.Datatype != OpcUa_Types_String)
        return OpcUa_BadOutOfRange;
    // The std::string takes exactly uLength bytes and adds the terminating zero that the C parser
    // needs. A null content pointer becomes empty text.
    const std::string text(m_value.Value.String.strContent ? m_value.Value.String.strContent : "",
                           m_value.Value.String.strContent ? m_value.Value.String.uLength : 0);
    OpcUa_DateTime parsed{};
    const OpcUa_StatusCode status = OpcUa_DateTime_GetDateTimeFromString(text.c_str(), &parsed);
    // The parser's own status is passed on, so callers can see codes other than
    // OpcUa_BadOutOfRange.
    if (OpcUa_IsBad(status))
        return status;
    value = UaDateTime(parsed);
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toGuid(UaGuid& value) const
{
    // A Guid sits behind a pointer in the variant, so a null pointer has to be ruled out before
    // the dereference. A null variant is refused here, not read as an empty Guid.
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar || m_value.Datatype != OpcUa_Types_Guid ||
        !m_value.Value.Guid)
        return OpcUa_BadOutOfRange;
    value = *m_value.Value.Guid;
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toNodeId(UaNodeId& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    // A null variant reads as the default node id and counts as success.
    if (m_value.Datatype == OpcUa_Types_Null) {
        value = UaNodeId();
        return OpcUa_Good;
    }
    if (m_value.Datatype != OpcUa_Types_NodeId || !m_value.Value.NodeId)
        return OpcUa_BadOutOfRange;
    value = UaNodeId(*m_value.Value.NodeId);
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toExpandedNodeId(UaExpandedNodeId& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    if (m_value.Datatype == OpcUa_Types_Null) {
        value = UaExpandedNodeId();
        return OpcUa_Good;
    }
    if (m_value.Datatype == OpcUa_Types_ExpandedNodeId && m_value.Value.ExpandedNodeId) {
        value = UaExpandedNodeId(*m_value.Value.ExpandedNodeId);
        return OpcUa_Good;
    }
    if (m_value.Datatype == OpcUa_Types_NodeId && m_value.Value.NodeId) {
        // A plain NodeId widens without loss: the namespace URI stays empty and server index 0
        // stands for the local server.
        value.setExpandedNodeId(UaNodeId(*m_value.Value.NodeId), UaString(), 0);
        return OpcUa_Good;
    }
    return OpcUa_BadOutOfRange;
}

// Two codes are in play: the return value says whether the read worked, value carries the stored
// one. A variant holding a bad code therefore still returns OpcUa_Good.
OpcUa_StatusCode UaVariant::toStatusCode(OpcUa_StatusCode& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar || m_value.Datatype != OpcUa_Types_StatusCode)
        return OpcUa_BadOutOfRange;
    value = m_value.Value.StatusCode;
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toLocalizedText(UaLocalizedText& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    switch (m_value.Datatype) {
    case OpcUa_Types_Null: value.clear(); return OpcUa_Good;
    case OpcUa_Types_LocalizedText:
        if (!m_value.Value.LocalizedText)
            return OpcUa_BadOutOfRange;
        value = *m_value.Value.LocalizedText;
        return OpcUa_Good;
    // Text without a language becomes a LocalizedText whose locale is empty.
    case OpcUa_Types_String: value.setLocalizedText(UaString(), UaString(&m_value.Value.String)); return OpcUa_Good;
    default: return OpcUa_BadOutOfRange;
    }
}

OpcUa_StatusCode UaVariant::toQualifiedName(UaQualifiedName& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    if (m_value.Datatype == OpcUa_Types_Null) {
        value.clear();
        return OpcUa_Good;
    }
    // A String isn't turned into a QualifiedName, unlike in toLocalizedText; only the exact type
    // or a null variant passes.
    if (m_value.Datatype != OpcUa_Types_QualifiedName || !m_value.Value.QualifiedName)
        return OpcUa_BadOutOfRange;
    value = *m_value.Value.QualifiedName;
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toExtensionObject(UaExtensionObject& value) const
{
    // A null variant fails here, as it does in toDataValue and toGuid.
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar || m_value.Datatype != OpcUa_Types_ExtensionObject ||
        !m_value.Value.ExtensionObject)
        return OpcUa_BadOutOfRange;
    UaExtensionObject copy(*m_value.Value.ExtensionObject);
    value = copy;
    return OpcUa_Good;
}

OpcUa_StatusCode UaVariant::toDataValue(UaDataValue& value) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar || m_value.Datatype != OpcUa_Types_DataValue ||
        !m_value.Value.DataValue)
        return OpcUa_BadOutOfRange;
    UaDataValue copy(*m_value.Value.DataValue);
    value = copy;
    return OpcUa_Good;
}

// Bytes can come from four sources: a Byte array, a ByteString or XmlElement, a String that lists
// numbers, or a String of hexadecimal digits. The list form is tried before the digits.
OpcUa_StatusCode UaVariant::toByteString(UaByteString& value) const
{
    if (m_value.ArrayType == OpcUa_VariantArrayType_Array) {
        if (m_value.Datatype != OpcUa_Types_Byte)
            return OpcUa_BadOutOfRange;
        const OpcUa_Int32 length = m_value.Value.Array.Length;
        // A positive length without data is refused, as setByteString would be told to read from a
        // null pointer. Zero and negative lengths both give an empty result.
        if (length > 0 && !m_value.Value.Array.Value.ByteArray)
            return OpcUa_BadOutOfRange;
        value.setByteString(length > 0 ? length : 0, m_value.Value.Array.Value.ByteArray);
        return OpcUa_Good;
    }
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadOutOfRange;
    switch (m_value.Datatype) {
    case OpcUa_Types_Null: value.clear(); return OpcUa_Good;
    case OpcUa_Types_ByteString:
    // XmlElement is read through the ByteString member, which relies on both having the same
    // layout in the union.
    case OpcUa_Types_XmlElement: value = m_value.Value.ByteString; return OpcUa_Good;
    case OpcUa_Types_String: break;
    default: return OpcUa_BadOutOfRange;
    }
    UaStringArray items;
    // Once the text has split into a list, the outcome is final: an item that is no Byte fails the
    // whole call and the digits are not tried.
    if (OpcUa_IsGood(stringToStringArray(m_value.Value.String, items))) {
        // The bytes are stored one by one through Data below, so the buffer must have room for
        // every item from here on. Building it apart from value keeps value intact if a later item
        // fails.
        UaByteString bytes(static_cast<OpcUa_Int32>(items.length()), nullptr);
        for (OpcUa_UInt32 i = 0; i < items.length(); ++i) {
            UaVariant item;
            item.m_value.Datatype = OpcUa_Types_String;
            OpcUa_String_StrnCpy(&item.m_value.Value.String, &items[i], 0xFFFFFFFFu);
            OpcUa_Byte b = 0;
            if (OpcUa_IsBad(item.changeType(OpcUa_Types_Byte, false)) || OpcUa_IsBad(item.toByte(b)))
                return OpcUa_BadOutOfRange;
            bytes.toOpcUaByteString()->Data[i] = b;
        }
        value = bytes;
        return OpcUa_Good;
    }
    const OpcUa_String& s = m_value.Value.String;
    const OpcUa_UInt32 length = s.strContent ? s.uLength : 0;
    // Two digits make one byte, so an odd count can't be complete. Empty text passes and gives
    // zero bytes.
    if (length % 2 != 0)
        return OpcUa_BadOutOfRange;
    std::string bytes(length / 2, '\0');
    for (OpcUa_UInt32 i = 0; i < length; ++i) {
        const char c = s.strContent[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return OpcUa_BadOutOfRange;
        // For "1F" the byte goes from 0 to 1, then to 1 * 16 + 15 = 31. The zero fill makes the
        // first step work, and since a first digit leaves at most 15, a signed char is never
        // negative when it is multiplied.
        bytes[i / 2] = static_cast<char>(bytes[i / 2] * 16 + digit);
    }
    value.setByteString(static_cast<OpcUa_Int32>(bytes.size()), reinterpret_cast<const OpcUa_Byte*>(bytes.data()));
    return OpcUa_Good;
}
