// Display texts, equality, order and element access of UaVariant.

#include <uabase/uavariant.h>

#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>
#include "uabase_p.h"
#include "uavariant_p.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace uabase;

namespace {

// Turns variants into display text, compares them and reads single elements. The array branch of
// toString writes into a fixed buffer of 256 bytes through put and its callers, which all report
// the length they wanted so that the loop can detect truncation. Equality runs from operator==
// through compare to elementsEqual, which calls compare again for nested variants. The relational
// operators share order, which knows scalars of one type and has a separate answer for pairs
// without an order. For that reason two variants can be equal while neither <= nor >= holds.
const char kMatrixText[] = "Matrix cannot be displayed";
const char kArrayText[] = "This array type cannot be displayed";
const char kTypeText[] = "Type cannot be displayed";

// Writes text into buf with room for size bytes (terminator included), as
// snprintf does: returns the full length it wanted.
int put(char* buf, size_t size, const char* text, size_t length)
{
    // With a size of 0 nothing is written, and size - 1 must not be formed because it would wrap.
    // For size 4 and "hello" the buffer gets "hel" and a NUL, and the result is 5.
    if (size > 0) {
        const size_t n = length < size - 1 ? length : size - 1;
        std::memcpy(buf, text, n);
        buf[n] = 0;
    }
    return static_cast<int>(length);
}

// "%.<precision>g" without the process locale.
int putReal(char* buf, size_t size, double value, int precision, const char* suffix)
{
    char tmp[64];
    // Four bytes are held back for the suffix, which may not be longer; the callers here pass a
    // comma or nothing. The result has no terminator, so the length is handed on to put.
    auto r = std::to_chars(tmp, tmp + sizeof(tmp) - 4, value, std::chars_format::general, precision);
    size_t n = static_cast<size_t>(r.ptr - tmp);
    for (const char* s = suffix; *s; ++s)
        tmp[n++] = *s;
    return put(buf, size, tmp, n);
}

// The number texts of one element, followed by suffix; -1 for types without one.
int formatNumber(OpcUa_Byte type, const void* p, char* buf, size_t size, const char* suffix)
{
    // The longest number, a 64-bit one, takes 20 characters, so with a short suffix it is
    // formatted in full. Cutting to the size of the caller happens in put, and the returned length
    // stays the full one.
    char tmp[48];
    int n;
    switch (type) {
    case OpcUa_Types_Boolean:
        n = std::snprintf(tmp, sizeof(tmp), "%s%s", *static_cast<const OpcUa_Boolean*>(p) ? "true" : "false", suffix);
        break;
    case OpcUa_Types_SByte: n = std::snprintf(tmp, sizeof(tmp), "%d%s", *static_cast<const OpcUa_SByte*>(p), suffix); break;
    case OpcUa_Types_Int16: n = std::snprintf(tmp, sizeof(tmp), "%d%s", *static_cast<const OpcUa_Int16*>(p), suffix); break;
    case OpcUa_Types_Byte: n = std::snprintf(tmp, sizeof(tmp), "%u%s", *static_cast<const OpcUa_Byte*>(p), suffix); break;
    case OpcUa_Types_UInt16: n = std::snprintf(tmp, sizeof(tmp), "%u%s", *static_cast<const OpcUa_UInt16*>(p), suffix); break;
    case OpcUa_Types_Int32:
        n = std::snprintf(tmp, sizeof(tmp), "%" PRId32 "%s", *static_cast<const OpcUa_Int32*>(p), suffix);
        break;
    case OpcUa_Types_UInt32:
        n = std::snprintf(tmp, sizeof(tmp), "%" PRIu32 "%s", *static_cast<const OpcUa_UInt32*>(p), suffix);
        break;
    case OpcUa_Types_Int64:
        n = std::snprintf(tmp, sizeof(tmp), "%" PRId64 "%s", *static_cast<const OpcUa_Int64*>(p), suffix);
        break;
    case OpcUa_Types_UInt64:
        n = std::snprintf(tmp, sizeof(tmp), "%" PRIu64 "%s", *static_cast<const OpcUa_UInt64*>(p), suffix);
        break;
    case OpcUa_Types_Float:
        // Six digits suit the precision of a float: 0.1f widened to double is about 0.10000000149
        // and still prints as 0.1.
        return putReal(buf, size, static_cast<double>(*static_cast<const OpcUa_Float*>(p)), 6, suffix);
    case OpcUa_Types_Double:
        return putReal(buf, size, *static_cast<const OpcUa_Double*>(p), 12, suffix);
    // Nothing has been written to buf in this case, so the caller must test for -1 before using
    // it.
    default: return -1;
    }
    return put(buf, size, tmp, static_cast<size_t>(n));
}

// The first length bytes of buf, NULs included.
UaString textOf(const char* buf, int length)
{
    OpcUa_String text;
    OpcUa_String_Initialize(&text);
    OpcUa_String_AttachToString(buf, OpcUa_UInt32(length), 0, OpcUa_True, OpcUa_True, &text);
    // The result must hold its own text, since the temporary string is cleared before returning.
    UaString result(&text);
    OpcUa_String_Clear(&text);
    return result;
}

UaString quoted(const UaString& text)
{
    // The comma belongs to each element, as it does for numbers; toString later replaces the last
    // one by the closing brace.
    return UaString("'") + text + UaString("',");
}

bool realEqual(double a, double b)
{
    // Two NaN count as equal, so a variant holding NaN equals its copy. 0.0 and -0.0 are equal as
    // well, although their bits differ.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool stringEqual(const OpcUa_String& a, const OpcUa_String& b)
{
    // The largest length stands for the whole strings, and the last argument leaves case
    // significant.
    return OpcUa_String_StrnCmp(&a, &b, 0xFFFFFFFFu, OpcUa_False) == 0;
}

bool bytesEqual(const OpcUa_ByteString& a, const OpcUa_ByteString& b)
{
    return OpcUa_ByteString_Compare(&a, &b) == 0;
}

} // namespace

namespace uabase {

// Both pointers must point to the value itself in the form it has inside an array, not to a
// pointer to it. compare removes that level for scalars.
bool elementsEqual(OpcUa_Byte type, const void* a, const void* b)
{
    switch (type) {
    case OpcUa_Types_Null: return true;
    case OpcUa_Types_Boolean:
    case OpcUa_Types_SByte:
    // Boolean and SByte are compared by their bits, which for equality gives the same answer as a
    // signed comparison. The wider integers below rely on this too.
    case OpcUa_Types_Byte: return *static_cast<const OpcUa_Byte*>(a) == *static_cast<const OpcUa_Byte*>(b);
    case OpcUa_Types_Int16:
    case OpcUa_Types_UInt16: return *static_cast<const OpcUa_UInt16*>(a) == *static_cast<const OpcUa_UInt16*>(b);
    case OpcUa_Types_Int32:
    case OpcUa_Types_UInt32:
    case OpcUa_Types_StatusCode: return *static_cast<const OpcUa_UInt32*>(a) == *static_cast<const OpcUa_UInt32*>(b);
    case OpcUa_Types_Int64:
    case OpcUa_Types_UInt64:
    // A DateTime has the size of a 64-bit integer and no padding, so its 8 bytes can be compared
    // directly.
    case OpcUa_Types_DateTime: return std::memcmp(a, b, 8) == 0;
    case OpcUa_Types_Float:
        return realEqual(*static_cast<const OpcUa_Float*>(a), *static_cast<const OpcUa_Float*>(b));
    case OpcUa_Types_Double:
        return realEqual(*static_cast<const OpcUa_Double*>(a), *static_cast<const OpcUa_Double*>(b));
    case OpcUa_Types_String:
        return stringEqual(*static_cast<const OpcUa_String*>(a), *static_cast<const OpcUa_String*>(b));
    case OpcUa_Types_Guid:
        // The helpers differ in sense: the IsEqual call and the NodeId comparison are true for
        // equal values, the Compare calls return 0 for them.
        return OpcUa_Guid_IsEqual(static_cast<const OpcUa_Guid*>(a), static_cast<const OpcUa_Guid*>(b)) != 0;
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement:
        return bytesEqual(*static_cast<const OpcUa_ByteString*>(a), *static_cast<const OpcUa_ByteString*>(b));
    case OpcUa_Types_NodeId:
        return UaNodeId::compareOpcUaNodeIds(*static_cast<const OpcUa_NodeId*>(a), *static_cast<const OpcUa_NodeId*>(b));
    case OpcUa_Types_ExpandedNodeId: {
        const OpcUa_ExpandedNodeId& x = *static_cast<const OpcUa_ExpandedNodeId*>(a);
        const OpcUa_ExpandedNodeId& y = *static_cast<const OpcUa_ExpandedNodeId*>(b);
        return x.ServerIndex == y.ServerIndex && stringEqual(x.NamespaceUri, y.NamespaceUri) &&
               UaNodeId::compareOpcUaNodeIds(x.NodeId, y.NodeId);
    }
    case OpcUa_Types_QualifiedName: {
        const OpcUa_QualifiedName& x = *static_cast<const OpcUa_QualifiedName*>(a);
        const OpcUa_QualifiedName& y = *static_cast<const OpcUa_QualifiedName*>(b);
        return x.NamespaceIndex == y.NamespaceIndex && stringEqual(x.Name, y.Name);
    }
    case OpcUa_Types_LocalizedText: {
        const OpcUa_LocalizedText& x = *static_cast<const OpcUa_LocalizedText*>(a);
        const OpcUa_LocalizedText& y = *static_cast<const OpcUa_LocalizedText*>(b);
        return stringEqual(x.Locale, y.Locale) && stringEqual(x.Text, y.Text);
    }
    case OpcUa_Types_ExtensionObject:
        return OpcUa_ExtensionObject_Compare(static_cast<const OpcUa_ExtensionObject*>(a),
                                             static_cast<const OpcUa_ExtensionObject*>(b)) == 0;
    case OpcUa_Types_DataValue:
        return UaDataValue::compare(*static_cast<const OpcUa_DataValue*>(a), *static_cast<const OpcUa_DataValue*>(b),
                                    OpcUa_False) != 0;
    case OpcUa_Types_Variant:
        // Goes back into compare, so a variant inside an array can itself hold an array, to any
        // depth.
        return UaVariant::compare(*static_cast<const OpcUa_Variant*>(a), *static_cast<const OpcUa_Variant*>(b)) != 0;
    case OpcUa_Types_DiagnosticInfo:
        return OpcUa_DiagnosticInfo_Compare(static_cast<const OpcUa_DiagnosticInfo*>(a),
                                            static_cast<const OpcUa_DiagnosticInfo*>(b)) == 0;
    default: return false;
    }
}

} // namespace uabase

UaString UaVariant::toString() const
{
    const OpcUa_Byte type = m_value.Datatype;
    if (m_value.ArrayType == OpcUa_VariantArrayType_Matrix)
        return UaString(kMatrixText);
    if (m_value.ArrayType == OpcUa_VariantArrayType_Array) {
        // The built-in types are numbered so that ByteString follows Guid. What remains for the
        // list is the numbers, String, DateTime and Guid.
        if (type >= OpcUa_Types_ByteString)
            return UaString(kArrayText);
        char buf[256];
        buf[0] = '{';
        buf[1] = 0;
        const OpcUa_Int32 length = m_value.Value.Array.Length;
        const char* elements = static_cast<const char*>(m_value.Value.Array.Value.Array);
        // Null and empty arrays look the same in the text.
        if (type == OpcUa_Types_Null || length < 1 || !elements)
            return UaString("{}");
        const OpcUa_UInt32 size = elementSize(type);
        int pos = 1;
        for (OpcUa_Int32 i = 0; i < length && pos < 256; ++i) {
            const void* p = elements + static_cast<size_t>(i) * size;
            // Index 255 is kept for the terminator, so room counts the characters left up to index
            // 254. The writers get room + 1 because their size includes the terminator.
            const size_t room = static_cast<size_t>(255 - pos);
            int n;
            if (type == OpcUa_Types_String) {
                const UaString text = quoted(UaString(static_cast<const OpcUa_String*>(p)));
                n = put(buf + pos, room + 1, text.toUtf8(), static_cast<size_t>(text.size()));
            } else if (type == OpcUa_Types_DateTime) {
                const UaString text = quoted(UaDateTime(*static_cast<const OpcUa_DateTime*>(p)).toString());
                n = put(buf + pos, room + 1, text.toUtf8(), static_cast<size_t>(text.size()));
            } else if (type == OpcUa_Types_Guid) {
                const UaString text = quoted(UaGuid(*static_cast<const OpcUa_Guid*>(p)).toString());
                n = put(buf + pos, room + 1, text.toUtf8(), static_cast<size_t>(text.size()));
            } else {
                n = formatNumber(type, p, buf + pos, room + 1, ",");
            }
            // Passing this test means the element ended before index 254, so pos stays at 254 or
            // below and the next room is at least 1.
            if (n < 0 || static_cast<size_t>(n) >= room) {
                // The element did not fit: an exact fit still ends the list cleanly.
                if (n >= 0 && static_cast<size_t>(n) == room && buf[254] == ',') {
                    // After the opening brace room is 254. A string of 251 characters takes 254
                    // with quotes and comma, so its comma lands on index 254 and becomes the
                    // brace.
                    buf[254] = '}';
                    buf[255] = 0;
                } else {
                    // The dots overwrite the last three characters, whatever they are, so a cut
                    // list has exactly 255 characters.
                    buf[252] = buf[253] = buf[254] = '.';
                    buf[255] = 0;
                }
                return textOf(buf, 255);
            }
            pos += n;
        }
        // Each element ended in a comma, and the last one gives way to the brace. For 1, 2 and 3
        // pos runs 1, 3, 5, 7, so index 6 is overwritten and the text is {1,2,3}. At least one
        // element was written, so pos - 1 is never the opening brace.
        buf[pos - 1] = '}';
        buf[pos] = 0;
        // By its length: a String element may hold a NUL, which ends no list.
        return textOf(buf, pos);
    }

    const OpcUa_VariantUnion& v = m_value.Value;
    char buf[256];
    switch (type) {
    case OpcUa_Types_Null: return UaString("");
    case OpcUa_Types_String: return UaString(&v.String);
    case OpcUa_Types_DateTime: return UaDateTime(v.DateTime).toString();
    case OpcUa_Types_Guid: return v.Guid ? UaGuid(*v.Guid).toString() : UaGuid().toString();
    case OpcUa_Types_ByteString: return UaByteString(v.ByteString).toHex(true);
    case OpcUa_Types_XmlElement:
        // Null and empty XML both give an empty text without building a byte string first.
        return v.XmlElement.Length <= 0 ? UaString("") : UaString(UaByteString(v.XmlElement));
    // Just the identifier is shown here, without the namespace; toFullString takes another route
    // for a NodeId.
    case OpcUa_Types_NodeId: return v.NodeId ? UaNodeId(*v.NodeId).identifierToString() : UaNodeId().identifierToString();
    case OpcUa_Types_ExpandedNodeId:
        return v.ExpandedNodeId ? UaExpandedNodeId(*v.ExpandedNodeId).identifierToString()
                                : UaExpandedNodeId().identifierToString();
    case OpcUa_Types_StatusCode: return UaStatusCode::toString(v.StatusCode);
    // The namespace index is left out, as is the locale of a LocalizedText below. toFullString
    // goes through the full classes for both.
    case OpcUa_Types_QualifiedName: return v.QualifiedName ? UaString(&v.QualifiedName->Name) : UaString();
    case OpcUa_Types_LocalizedText: return v.LocalizedText ? UaString(&v.LocalizedText->Text) : UaString();
    default:
        // Members of a union begin at its address, so &v serves as a pointer to whichever number
        // is stored. The buffer is larger than any number text, so nothing is cut. Types without a
        // number text, such as DataValue, end in the fixed message.
        if (formatNumber(type, &v, buf, sizeof(buf), "") >= 0)
            return UaString(buf);
        return UaString(kTypeText);
    }
}

UaString UaVariant::toFullString() const
{
    // Three scalar types have a longer form, and a null pointer gives the form of a default
    // object. Arrays of these types and the remaining scalars, ExpandedNodeId included, fall
    // through to toString.
    if (m_value.ArrayType == OpcUa_VariantArrayType_Scalar) {
        if (m_value.Datatype == OpcUa_Types_NodeId)
            return (m_value.Value.NodeId ? UaNodeId(*m_value.Value.NodeId) : UaNodeId()).toFullString();
        if (m_value.Datatype == OpcUa_Types_QualifiedName)
            return (m_value.Value.QualifiedName ? UaQualifiedName(*m_value.Value.QualifiedName) : UaQualifiedName())
                .toFullString();
        if (m_value.Datatype == OpcUa_Types_LocalizedText)
            return (m_value.Value.LocalizedText ? UaLocalizedText(*m_value.Value.LocalizedText) : UaLocalizedText())
                .toFullString();
    }
    return toString();
}

OpcUa_Boolean UaVariant::compare(const OpcUa_Variant& a, const OpcUa_Variant& b)
{
    const OpcUa_Byte type = a.Datatype;
    // There is no conversion between types: an Int32 of 5 and an Int64 of 5 are different, and so
    // are a scalar and an array of one element.
    if (type != b.Datatype || a.ArrayType != b.ArrayType)
        return OpcUa_False;
    if (a.ArrayType == OpcUa_VariantArrayType_Scalar) {
        const OpcUa_VariantUnion& x = a.Value;
        const OpcUa_VariantUnion& y = b.Value;
        switch (type) {
        case OpcUa_Types_Guid:
        case OpcUa_Types_NodeId:
        case OpcUa_Types_ExpandedNodeId:
        case OpcUa_Types_QualifiedName:
        case OpcUa_Types_LocalizedText:
        case OpcUa_Types_ExtensionObject:
        case OpcUa_Types_DataValue: {
            // These types are held by pointer, and the pointers share one place in the union, so
            // reading Guid yields the right one for each.
            const void* p = x.Guid;
            const void* q = y.Guid;
            // Two null pointers are equal, but a null pointer differs from an object with default
            // content.
            if (!p || !q)
                return p == q;
            return elementsEqual(type, p, q);
        }
        case OpcUa_Types_DiagnosticInfo:
            if (!x.DiagnosticInfo || !y.DiagnosticInfo)
                return x.DiagnosticInfo == y.DiagnosticInfo;
            return OpcUa_DiagnosticInfo_Compare(x.DiagnosticInfo, y.DiagnosticInfo) == 0;
        // A scalar variant directly inside a variant does not compare equal, not even to itself;
        // variants are compared as array elements.
        case OpcUa_Types_Variant: return OpcUa_False;
        default:
            if (type > OpcUa_Types_DiagnosticInfo)
                return OpcUa_False;
            // The remaining types lie in the union itself, so its address is the address of the
            // value. Two Null variants are equal by this route.
            return elementsEqual(type, &x, &y);
        }
    }
    if (a.ArrayType == OpcUa_VariantArrayType_Array) {
        const OpcUa_Int32 length = a.Value.Array.Length;
        // The raw lengths are compared, so a null array with length -1 differs from an empty one
        // with length 0.
        if (length != b.Value.Array.Length)
            return OpcUa_False;
        // Equal lengths without elements settle the matter before the element pointers are looked
        // at.
        if (length <= 0 || type == OpcUa_Types_Null)
            return OpcUa_True;
        if (type > OpcUa_Types_DiagnosticInfo)
            return OpcUa_False;
        const char* p = static_cast<const char*>(a.Value.Array.Value.Array);
        const char* q = static_cast<const char*>(b.Value.Array.Value.Array);
        if (!p || !q)
            return p == q;
        const OpcUa_UInt32 size = elementSize(type);
        for (OpcUa_Int32 i = 0; i < length; ++i) {
            if (!elementsEqual(type, p + static_cast<size_t>(i) * size, q + static_cast<size_t>(i) * size))
                return OpcUa_False;
        }
        return OpcUa_True;
    }
    if (a.ArrayType != OpcUa_VariantArrayType_Matrix)
        return OpcUa_False;
    const OpcUa_VariantMatrixValue& m = a.Value.Matrix;
    const OpcUa_VariantMatrixValue& n = b.Value.Matrix;
    OpcUa_Int32 count = 0;
    OpcUa_Int32 otherCount = 0;
    // This must precede the comparison of the dimensions, since it rejects a matrix whose
    // dimension pointer is missing. A matrix that fails the check equals nothing, itself included.
    if (!matrixCount(m, count) || !matrixCount(n, otherCount))
        return OpcUa_False;
    // The shape counts and not just the number of elements: 2 by 3 and 3 by 2 both hold six
    // elements but are unequal. Dimensions are 4 bytes each.
    if (m.NoOfDimensions != n.NoOfDimensions ||
        (m.NoOfDimensions > 0 &&
         std::memcmp(m.Dimensions, n.Dimensions, static_cast<size_t>(m.NoOfDimensions) * 4u) != 0))
        return OpcUa_False;
    if (count == 0)
        return OpcUa_True;
    const char* p = static_cast<const char*>(m.Value.Array);
    const char* q = static_cast<const char*>(n.Value.Array);
    if (!p || !q)
        return p == q;
    const OpcUa_UInt32 size = elementSize(type);
    // Without an element size the blocks could not be walked, so such a type never compares equal
    // once there are elements.
    if (size == 0)
        return OpcUa_False;
    // A shortcut for blocks with the same bytes. Different bytes prove nothing yet for types with
    // pointers, or for floats, where 0.0 and -0.0 are equal.
    if (std::memcmp(p, q, static_cast<size_t>(count) * size) == 0)
        return OpcUa_True;
    // For the integers, DateTime and StatusCode the bytes are the value, so the difference just
    // found is final and the loop is not needed.
    if (type < OpcUa_Types_Float || type == OpcUa_Types_DateTime || type == OpcUa_Types_StatusCode ||
        type > OpcUa_Types_Variant)
        return OpcUa_False;
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        if (!elementsEqual(type, p + static_cast<size_t>(i) * size, q + static_cast<size_t>(i) * size))
            return OpcUa_False;
    }
    return OpcUa_True;
}

bool UaVariant::operator==(const UaVariant& other) const
{
    // Two variants holding NaN are therefore equal here, while the relational operators find no
    // order between them.
    return compare(m_value, other.m_value) != 0;
}

namespace {

// -1, 0, 1, or 2 when the two cannot be ordered.
int order(const OpcUa_Variant& a, const OpcUa_Variant& b)
{
    // Types are not converted for ordering either, so an Int16 and an Int32 have no order, and
    // arrays and matrices have none at all.
    if (a.Datatype != b.Datatype || a.ArrayType != OpcUa_VariantArrayType_Scalar ||
        b.ArrayType != OpcUa_VariantArrayType_Scalar)
        return 2;
    const OpcUa_VariantUnion& x = a.Value;
    const OpcUa_VariantUnion& y = b.Value;
    // Built on < alone, so anything neither smaller nor larger counts as equal. NaN would pass as
    // equal to every number, which is why the floating-point cases test for it first.
    auto cmp = [](auto p, auto q) { return p < q ? -1 : (q < p ? 1 : 0); };
    switch (a.Datatype) {
    case OpcUa_Types_Boolean:
    case OpcUa_Types_Byte: return cmp(x.Byte, y.Byte);
    case OpcUa_Types_SByte: return cmp(x.SByte, y.SByte);
    case OpcUa_Types_Int16: return cmp(x.Int16, y.Int16);
    case OpcUa_Types_Int32: return cmp(x.Int32, y.Int32);
    case OpcUa_Types_Int64: return cmp(x.Int64, y.Int64);
    case OpcUa_Types_UInt16: return cmp(x.UInt16, y.UInt16);
    case OpcUa_Types_UInt32:
    // Status codes are ordered as plain unsigned numbers, through the union member they share with
    // UInt32.
    case OpcUa_Types_StatusCode: return cmp(x.UInt32, y.UInt32);
    case OpcUa_Types_UInt64: return cmp(x.UInt64, y.UInt64);
    case OpcUa_Types_Float:
        if (std::isnan(x.Float) || std::isnan(y.Float))
            return 2;
        return cmp(x.Float, y.Float);
    case OpcUa_Types_Double:
        if (std::isnan(x.Double) || std::isnan(y.Double))
            return 2;
        return cmp(x.Double, y.Double);
    case OpcUa_Types_String: {
        const UaString s(&x.String);
        const UaString t(&y.String);
        // Smaller is tested first, then equal, and what is left is larger; strings are not given
        // the result 2.
        return s < t ? -1 : (s == t ? 0 : 1);
    }
    case OpcUa_Types_DateTime: {
        const UaDateTime s(x.DateTime);
        const UaDateTime t(y.DateTime);
        return s < t ? -1 : (s > t ? 1 : 0);
    }
    // Null, Guid, NodeId and the other structured types end here. Two Null variants are thus equal
    // by operator== but not by operator<=.
    default: return 2;
    }
}

} // namespace

bool UaVariant::operator<(const UaVariant& other) const
{
    // The value 2 is neither -1 nor 1, so a pair without an order is false both here and in
    // operator>.
    return order(m_value, other.m_value) == -1;
}

bool UaVariant::operator>(const UaVariant& other) const
{
    return order(m_value, other.m_value) == 1;
}

bool UaVariant::operator<=(const UaVariant& other) const
{
    const int o = order(m_value, other.m_value);
    // Written out rather than as the negation of operator>, which would turn true for pairs that
    // have no order.
    return o == -1 || o == 0;
}

bool UaVariant::operator>=(const UaVariant& other) const
{
    // With NaN on either side the result is 2, so this and the other three relational operators
    // are all false.
    const int o = order(m_value, other.m_value);
    return o == 1 || o == 0;
}

UaVariant UaVariant::operator[](OpcUa_UInt32 index) const
{
    // Starts out empty and is returned that way when there is nothing to read, such as an index
    // past the end or a matrix. The caller gets no exception and has to check the type.
    UaVariant result;
    const OpcUa_Byte type = m_value.Datatype;
    if (m_value.ArrayType == OpcUa_VariantArrayType_Array) {
        const OpcUa_Int32 length = m_value.Value.Array.Length;
        const char* elements = static_cast<const char*>(m_value.Value.Array.Value.Array);
        // The sign is tested before the cast; a null array with length -1 would otherwise become
        // 4294967295 and accept nearly any index.
        if (length < 0 || index >= static_cast<OpcUa_UInt32>(length) || !elements)
            return result;
        // Elements that are variants or diagnostic infos are not extracted and give an empty
        // result.
        if (type == OpcUa_Types_Null || type >= OpcUa_Types_Variant)
            return result;
        const void* p = elements + static_cast<size_t>(index) * elementSize(type);
        OpcUa_Variant& r = result.m_value;
        r.Datatype = type;
        switch (type) {
        case OpcUa_Types_Guid:
        case OpcUa_Types_NodeId:
        case OpcUa_Types_ExpandedNodeId:
        case OpcUa_Types_QualifiedName:
        case OpcUa_Types_LocalizedText:
        case OpcUa_Types_ExtensionObject:
        case OpcUa_Types_DataValue: {
            // As scalars these types live behind a pointer, so the element gets a block of its
            // own. It comes zeroed, as copyElement requires, and the deep copy makes the result
            // independent of this array.
            void* block = allocElements(type, 1);
            if (block)
                copyElement(type, p, block);
            r.Value.Guid = static_cast<OpcUa_Guid*>(block);
            // The type was set before the allocation. It is taken back here so that no typed
            // variant with a null pointer is returned.
            if (!block)
                r.Datatype = OpcUa_Types_Null;
            break;
        }
        // Numbers, strings and byte strings are stored in the union itself, so the copy goes
        // straight into the fresh result, with no separate block.
        default: copyElement(type, p, &r.Value); break;
        }
        return result;
    }
    if (m_value.ArrayType == OpcUa_VariantArrayType_Scalar && type == OpcUa_Types_ByteString) {
        const OpcUa_ByteString& bytes = m_value.Value.ByteString;
        // A scalar ByteString can be indexed like an array of bytes: for the bytes 16 and 32,
        // index 1 gives a Byte of 32. A null one, with length -1 or no data, gives an empty
        // result.
        if (bytes.Length >= 0 && index < static_cast<OpcUa_UInt32>(bytes.Length) && bytes.Data)
            result.setByte(bytes.Data[index]);
    }
    return result;
}
