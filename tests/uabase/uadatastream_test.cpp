// The data stream: golden bytes, round trips of every built-in type in both byte
// orders, the value classes' operators, and refusal of truncated and hostile input.

#include <uabase/uadatastream.h>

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

#include "uamemorydevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the data stream over a device that keeps its bytes in memory. Golden cases write a value
// and compare the bytes as hex; round trips write, rewind the device and read back in the same
// order; refusal cases feed damaged or oversized input and check both the status and the state of
// the target. One set of builders makes raw values from a type number and a seed, and larger
// values are put together from smaller ones. The stream keeps its byte order and its first
// failure, while the device keeps the position, so a rewind must come between writing and reading.
std::string hex(const std::string& bytes)
{
    // Upper case, so the expected strings in the golden table must be upper case as well.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: as a signed char, FF would be negative and c >> 4 would index
    // before the table.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const std::string& text)
{
    std::string out;
    // Reads two digits at a time. The test data is split into several literals for legibility; the
    // language joins them before they arrive here.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

void setText(OpcUa_String* s, const std::string& text)
{
    OpcUa_String_Initialize(s);
    // The two true flags request a copy of the text and its release on clear, so text may be a
    // temporary. The string is initialized first without being cleared, so it must not own
    // anything yet.
    OpcUa_String_AttachToString(text.data(), static_cast<OpcUa_UInt32>(text.size()), 0, OpcUa_True, OpcUa_True, s);
}

// ---------------------------------------------------------------- golden bytes

struct GoldenCase
{
    const char* name;
    // 0 is little-endian and 1 is big-endian, as passed to setByteOrder.
    int byteOrder;
    std::function<void(UaDataStream&)> write;
    const char* bytes;
};

// Returns a plain struct that owns a heap block. The caller has to clear it or place it in
// something that will.
OpcUa_Variant int32Array(std::vector<OpcUa_Int32> values)
{
    OpcUa_Variant v;
    OpcUa_Variant_Initialize(&v);
    v.Datatype = OpcUa_Types_Int32;
    v.ArrayType = OpcUa_VariantArrayType_Array;
    v.Value.Array.Length = static_cast<OpcUa_Int32>(values.size());
    // Comes from the stack's own allocator because OpcUa_Variant_Clear later releases it.
    v.Value.Array.Value.Int32Array =
        static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(values.size() * 4)));
    std::memcpy(v.Value.Array.Value.Int32Array, values.data(), values.size() * 4);
    return v;
}

// The rows pin some less obvious rules. Byte order applies to integers but not to floating point:
// 1.0 gives the same eight bytes in both orders. Null and empty strings are both written as length
// 0, while a null byte string is -1 and an empty one 0. A date is written as two 32-bit halves in
// member order, each swapped on its own, and a node id as namespace, identifier type, then
// identifier.
const GoldenCase kGolden[] = {
    {"int32_little", 0, [](UaDataStream& s) { s << OpcUa_Int32(0x01020304); }, "04030201"},
    {"int32_big", 1, [](UaDataStream& s) { s << OpcUa_Int32(0x01020304); }, "01020304"},
    {"int64_big", 1, [](UaDataStream& s) { s << OpcUa_Int64(-2); }, "FFFFFFFFFFFFFFFE"},
    {"int64_little", 0, [](UaDataStream& s) { s << OpcUa_Int64(-2); }, "FEFFFFFFFFFFFFFF"},
    {"uint16_big", 1, [](UaDataStream& s) { s << OpcUa_UInt16(0xABCD); }, "ABCD"},
    {"double_little", 0, [](UaDataStream& s) { s << OpcUa_Double(1.0); }, "000000000000F03F"},
    {"double_big", 1, [](UaDataStream& s) { s << OpcUa_Double(1.0); }, "000000000000F03F"},
    {"float_big", 1, [](UaDataStream& s) { s << OpcUa_Float(1.0f); }, "0000803F"},
    {"null_string", 0, [](UaDataStream& s) { s << UaString(); }, "00000000"},
    {"empty_string", 0, [](UaDataStream& s) { s << UaString(""); }, "00000000"},
    {"string", 1, [](UaDataStream& s) { s << UaString("ab"); }, "000000026162"},
    {"null_bytestring", 0, [](UaDataStream& s) { s << UaByteString(); }, "FFFFFFFF"},
    {"empty_bytestring", 0, [](UaDataStream& s) { s << UaByteString(0, nullptr); }, "00000000"},
    {"datetime_big", 1, [](UaDataStream& s) { s << OpcUa_DateTime{2, 1}; }, "0000000200000001"},
    {"nodeid_numeric", 0, [](UaDataStream& s) { s << UaNodeId(5, 2); }, "0200000005000000"},
    {"nodeid_string_big", 1, [](UaDataStream& s) { s << UaNodeId(UaString("x"), 3); }, "00030001" "0000000178"},
    {"guid_big", 1,
     [](UaDataStream& s) { s << OpcUa_Guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}}; },
     "0102030405060708090A0B0C0D0E0F10"},
    {"qualified_name", 0,
     [](UaDataStream& s) {
         OpcUa_QualifiedName q;
         OpcUa_QualifiedName_Initialize(&q);
         q.NamespaceIndex = 1;
         setText(&q.Name, "n");
         s << q;
         // Writing does not take over the name, so it is released here.
         OpcUa_QualifiedName_Clear(&q);
     },
     "0100010000006E"},
    {"variant_int32", 0,
     [](UaDataStream& s) {
         UaVariant v;
         // Gives 06 for the type, 00 for a scalar, then 7 in four bytes.
         v.setInt32(7);
         s << v;
     },
     "060007000000"},
    {"variant_in_variant", 0,
     [](UaDataStream& s) {
         OpcUa_Variant v;
         OpcUa_Variant_Initialize(&v);
         // A scalar variant inside a variant is not written as such; it comes out as the two zero
         // bytes of an empty variant.
         v.Datatype = OpcUa_Types_Variant;
         s << v;
     },
     "0000"},
    {"variant_int32_array", 0,
     [](UaDataStream& s) {
         // Gives type 06, form 01, the length 2, then the elements.
         OpcUa_Variant v = int32Array({1, 2});
         s << v;
         OpcUa_Variant_Clear(&v);
     },
     "060102000000" "01000000" "02000000"},
    {"variant_bool_matrix", 0,
     [](UaDataStream& s) {
         OpcUa_Variant v;
         OpcUa_Variant_Initialize(&v);
         v.Datatype = OpcUa_Types_Boolean;
         v.ArrayType = OpcUa_VariantArrayType_Matrix;
         // A matrix is written as type, form 02, the number of dimensions, each dimension and then
         // the elements. No total is stored; the 6 follows from 2 times 3.
         v.Value.Matrix.NoOfDimensions = 2;
         v.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(8));
         v.Value.Matrix.Dimensions[0] = 2;
         v.Value.Matrix.Dimensions[1] = 3;
         v.Value.Matrix.Value.BooleanArray = static_cast<OpcUa_Boolean*>(OpcUa_Memory_Alloc(6));
         for (int i = 0; i < 6; ++i)
             v.Value.Matrix.Value.BooleanArray[i] = i % 2;
         s << v;
         OpcUa_Variant_Clear(&v);
     },
     "0102" "02000000" "02000000" "03000000" "000100010001"},
    {"datavalue", 0,
     [](UaDataStream& s) {
         OpcUa_DataValue dv;
         OpcUa_DataValue_Initialize(&dv);
         dv.Value.Datatype = OpcUa_Types_Byte;
         dv.Value.Value.Byte = 9;
         // There is no mask for absent fields: the server timestamp and source picoseconds left at
         // zero below are still written in full.
         dv.StatusCode = 0x80AB0000;
         dv.SourceTimestamp = {1, 0};
         dv.ServerPicoseconds = 3;
         s << dv;
     },
     "0300" "09" "0000AB80" "0100000000000000" "0000000000000000" "0000" "0300"},
    {"diagnostic_info", 0,
     [](UaDataStream& s) {
         OpcUa_DiagnosticInfo inner;
         OpcUa_DiagnosticInfo_Initialize(&inner);
         OpcUa_DiagnosticInfo outer;
         OpcUa_DiagnosticInfo_Initialize(&outer);
         outer.SymbolicId = 1;
         // After each record one byte tells whether another follows: 01 after the outer one, 00
         // after the inner. The FFFFFFFF groups are the -1 that initialization gives to index
         // fields not set here.
         outer.InnerDiagnosticInfo = &inner;
         s << outer;
     },
     "01000000FFFFFFFFFFFFFFFFFFFFFFFF" "00000000" "00000000" "01"
     "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF" "00000000" "00000000" "00"},
};

class Golden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(Golden, WritesTheBytes)
{
    UaMemoryDevice device;
    UaDataStream stream(&device);
    // Must come before the write, since the callbacks in the table use whatever order the stream
    // has.
    stream.setByteOrder(GetParam().byteOrder);
    GetParam().write(stream);
    EXPECT_EQ(stream.status(), OpcUa_Good);
    EXPECT_EQ(hex(device.bytes()), GetParam().bytes);
}
// Turns each row into a test named after it, so names must be unique and limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(DataStream, Golden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataStreamRead, GoldenItemsReadBack)
{
    // In big-endian order: -2, a string of length 0, a byte string of length -1, one of length 0,
    // and a string of two characters.
    UaMemoryDevice device(unhex("FFFFFFFFFFFFFFFE" "00000000" "FFFFFFFF" "00000000" "00000002" "6869"));
    UaDataStream stream(&device);
    stream.setByteOrder(1);
    OpcUa_Int64 i64 = 0;
    // Filled beforehand, like the byte string below it, so that a null result shows the read
    // replaced the old content.
    UaString null("x");
    UaByteString nullBytes(UaByteBuffer("ab", 2));
    UaByteString emptyBytes;
    UaString text;
    stream >> i64 >> null >> nullBytes >> emptyBytes >> text;
    EXPECT_EQ(stream.status(), OpcUa_Good);
    EXPECT_EQ(i64, -2);
    // A string of length 0 reads back as null, so the stream cannot tell an empty string from a
    // null one; byte strings keep the difference.
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(nullBytes.length(), -1);
    EXPECT_EQ(emptyBytes.length(), 0);
    EXPECT_STREQ(text.toUtf8(), "hi");
}

// ---------------------------------------------------------------- round trips

// Fills one element (array form) of a built-in type from a seed.
void fillElement(OpcUa_Byte type, void* p, int seed)
{
    char text[32];
    // The last character takes two bytes in UTF-8, so a length counted in characters instead of
    // bytes would show up.
    std::snprintf(text, sizeof text, "text %d \xC3\xA4", seed);
    // Numbers are picked to be negative or to have the high bit set for many seeds, so that a lost
    // sign, a wrong width or a wrong byte order alters the value. Cases that hold pointers
    // overwrite the target, which must not own anything yet.
    switch (type) {
    case OpcUa_Types_Boolean: *static_cast<OpcUa_Boolean*>(p) = seed % 2; break;
    case OpcUa_Types_SByte: *static_cast<OpcUa_SByte*>(p) = static_cast<OpcUa_SByte>(-seed); break;
    case OpcUa_Types_Byte: *static_cast<OpcUa_Byte*>(p) = static_cast<OpcUa_Byte>(200 + seed); break;
    case OpcUa_Types_Int16: *static_cast<OpcUa_Int16*>(p) = static_cast<OpcUa_Int16>(-1000 * seed - 7); break;
    case OpcUa_Types_UInt16: *static_cast<OpcUa_UInt16*>(p) = static_cast<OpcUa_UInt16>(0xF00D + seed); break;
    case OpcUa_Types_Int32: *static_cast<OpcUa_Int32*>(p) = -123456 * (seed + 1); break;
    case OpcUa_Types_UInt32: *static_cast<OpcUa_UInt32*>(p) = 0xDEADBEEFu + seed; break;
    case OpcUa_Types_Int64: *static_cast<OpcUa_Int64*>(p) = -0x123456789ALL * (seed + 1); break;
    case OpcUa_Types_UInt64: *static_cast<OpcUa_UInt64*>(p) = 0xFEDCBA9876543210ULL + seed; break;
    case OpcUa_Types_Float: *static_cast<OpcUa_Float*>(p) = 1.5f * (seed + 1); break;
    case OpcUa_Types_Double: *static_cast<OpcUa_Double*>(p) = -2.25e100 * (seed + 1); break;
    case OpcUa_Types_String: setText(static_cast<OpcUa_String*>(p), text); break;
    case OpcUa_Types_DateTime: *static_cast<OpcUa_DateTime*>(p) = OpcUa_DateTime{0x11223344u + seed, 0x01D9u}; break;
    case OpcUa_Types_Guid:
        *static_cast<OpcUa_Guid*>(p) = OpcUa_Guid{0xA1B2C3D4u, 0x1234, static_cast<OpcUa_UInt16>(seed), {1, 2, 3, 4, 5, 6, 7, 8}};
        break;
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement: {
        OpcUa_ByteString& b = *static_cast<OpcUa_ByteString*>(p);
        // Seeds 0, 1 and 2 give an empty, a one-byte and a null value, so an array of five
        // contains 0, 1, -1, 0, 1.
        b.Length = seed % 3 == 2 ? -1 : seed % 3;
        b.Data = nullptr;
        if (b.Length > 0) {
            b.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(b.Length)));
            std::memset(b.Data, 0x5A, static_cast<size_t>(b.Length));
        }
        break;
    }
    case OpcUa_Types_NodeId: {
        OpcUa_NodeId& n = *static_cast<OpcUa_NodeId*>(p);
        OpcUa_NodeId_Initialize(&n);
        n.NamespaceIndex = static_cast<OpcUa_UInt16>(seed);
        // Four seeds in a row cover the four identifier kinds; seed 0 alone gives only the numeric
        // one.
        switch (seed % 4) {
        case 0: n.Identifier.Numeric = 4711; break;
        case 1: n.IdentifierType = OpcUa_IdentifierType_String; setText(&n.Identifier.String, text); break;
        case 2:
            n.IdentifierType = OpcUa_IdentifierType_Guid;
            // This identifier is held by pointer, so it needs a block of its own, released when
            // the node id is cleared.
            n.Identifier.Guid = static_cast<OpcUa_Guid*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Guid)));
            fillElement(OpcUa_Types_Guid, n.Identifier.Guid, seed);
            break;
        default:
            n.IdentifierType = OpcUa_IdentifierType_Opaque;
            // The fixed seed 1 gives one byte. Passing on a seed of 3, which leads here, would
            // give an empty identifier.
            fillElement(OpcUa_Types_ByteString, &n.Identifier.ByteString, 1);
            break;
        }
        break;
    }
    case OpcUa_Types_ExpandedNodeId: {
        OpcUa_ExpandedNodeId& e = *static_cast<OpcUa_ExpandedNodeId*>(p);
        OpcUa_ExpandedNodeId_Initialize(&e);
        // Shifted by one so that seed 0 gets a string identifier, a kind the plain node id scalar
        // does not reach.
        fillElement(OpcUa_Types_NodeId, &e.NodeId, seed + 1);
        setText(&e.NamespaceUri, "urn:x");
        e.ServerIndex = static_cast<OpcUa_UInt32>(seed);
        break;
    }
    case OpcUa_Types_StatusCode: *static_cast<OpcUa_StatusCode*>(p) = 0x80340000u + seed; break;
    case OpcUa_Types_QualifiedName: {
        OpcUa_QualifiedName& q = *static_cast<OpcUa_QualifiedName*>(p);
        OpcUa_QualifiedName_Initialize(&q);
        q.NamespaceIndex = static_cast<OpcUa_UInt16>(seed + 1);
        setText(&q.Name, text);
        break;
    }
    case OpcUa_Types_LocalizedText: {
        OpcUa_LocalizedText& l = *static_cast<OpcUa_LocalizedText*>(p);
        OpcUa_LocalizedText_Initialize(&l);
        setText(&l.Locale, "de-DE");
        setText(&l.Text, text);
        break;
    }
    case OpcUa_Types_ExtensionObject: {
        OpcUa_ExtensionObject& x = *static_cast<OpcUa_ExtensionObject*>(p);
        OpcUa_ExtensionObject_Initialize(&x);
        x.TypeId.NodeId.NamespaceIndex = 1;
        x.TypeId.NodeId.Identifier.Numeric = 5000u + seed;
        x.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
        fillElement(OpcUa_Types_ByteString, &x.Body.Binary, 1);
        // Must agree with the single byte that seed 1 puts into the body.
        x.BodySize = 1;
        break;
    }
    case OpcUa_Types_DataValue: {
        OpcUa_DataValue& d = *static_cast<OpcUa_DataValue*>(p);
        OpcUa_DataValue_Initialize(&d);
        d.Value.Datatype = OpcUa_Types_String;
        setText(&d.Value.Value.String, text);
        d.StatusCode = 0x40000000u;
        d.SourceTimestamp = OpcUa_DateTime{1u + seed, 2u};
        d.ServerTimestamp = OpcUa_DateTime{3u, 4u};
        d.SourcePicoseconds = 5;
        d.ServerPicoseconds = 6;
        break;
    }
    case OpcUa_Types_Variant: {
        OpcUa_Variant& v = *static_cast<OpcUa_Variant*>(p);
        OpcUa_Variant_Initialize(&v);
        // Odd seeds hold an array and even ones a double, so arrays and matrices of variants
        // contain nested arrays.
        if (seed % 2) {
            // The plain assignment moves the heap block into the target, so the returned struct is
            // not cleared.
            v = int32Array({seed, seed + 1});
        } else {
            v.Datatype = OpcUa_Types_Double;
            v.Value.Double = seed * 0.5;
        }
        break;
    }
    default: break;
    }
}

// Returns a block whose ownership passes to the caller, with element i filled from seed i.
void* elements(OpcUa_Byte type, int count)
{
    const OpcUa_UInt32 size = UaVariant::elementSize(type);
    char* block = static_cast<char*>(OpcUa_Memory_Alloc(size * static_cast<OpcUa_UInt32>(count)));
    // Zeroed first, so parts that a case leaves unset compare as equal rather than holding
    // leftover memory.
    std::memset(block, 0, size * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        fillElement(type, block + static_cast<size_t>(i) * size, i);
    return block;
}

UaVariant scalarOf(OpcUa_Byte type)
{
    UaVariant value;
    // Refers to the wrapper's own struct, so whatever is stored here belongs to the returned
    // variant.
    OpcUa_Variant& v = *value.toOpcUaVariant();
    v.Datatype = type;
    void* one = elements(type, 1);
    // Types that a variant holds by pointer take the block over as it is; the others are copied
    // into the union.
    switch (type) {
    case OpcUa_Types_Guid: v.Value.Guid = static_cast<OpcUa_Guid*>(one); return value;
    case OpcUa_Types_NodeId: v.Value.NodeId = static_cast<OpcUa_NodeId*>(one); return value;
    case OpcUa_Types_ExpandedNodeId: v.Value.ExpandedNodeId = static_cast<OpcUa_ExpandedNodeId*>(one); return value;
    case OpcUa_Types_QualifiedName: v.Value.QualifiedName = static_cast<OpcUa_QualifiedName*>(one); return value;
    case OpcUa_Types_LocalizedText: v.Value.LocalizedText = static_cast<OpcUa_LocalizedText*>(one); return value;
    case OpcUa_Types_ExtensionObject: v.Value.ExtensionObject = static_cast<OpcUa_ExtensionObject*>(one); return value;
    case OpcUa_Types_DataValue: v.Value.DataValue = static_cast<OpcUa_DataValue*>(one); return value;
    default:
        std::memcpy(&v.Value, one, UaVariant::elementSize(type));
        // Frees only the outer block. A string or byte string copied above still points to its own
        // data, so clearing the element instead would leave the variant with a dangling pointer.
        OpcUa_Memory_Free(one);
        return value;
    }
}

// Five elements are enough to include the four node id kinds and the three byte string lengths.
UaVariant arrayOf(OpcUa_Byte type)
{
    UaVariant value;
    OpcUa_Variant& v = *value.toOpcUaVariant();
    v.Datatype = type;
    v.ArrayType = OpcUa_VariantArrayType_Array;
    v.Value.Array.Length = 5;
    v.Value.Array.Value.Array = elements(type, 5);
    return value;
}

UaVariant matrixOf(OpcUa_Byte type)
{
    UaVariant value;
    OpcUa_Variant& v = *value.toOpcUaVariant();
    v.Datatype = type;
    v.ArrayType = OpcUa_VariantArrayType_Matrix;
    v.Value.Matrix.NoOfDimensions = 2;
    v.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(8));
    v.Value.Matrix.Dimensions[0] = 2;
    v.Value.Matrix.Dimensions[1] = 3;
    // The element count must equal the product of the dimensions, as nothing else in a matrix
    // states it.
    v.Value.Matrix.Value.Array = elements(type, 6);
    return value;
}

struct TripCase { int type; int byteOrder; };
std::vector<TripCase> allTypes()
{
    std::vector<TripCase> out;
    // Relies on the type numbers running without gaps from Boolean, 1, to Variant, 24, which makes
    // 48 cases over both orders. Diagnostic info comes after that range and has its own test.
    for (int order = 0; order < 2; ++order)
        for (int type = OpcUa_Types_Boolean; type <= OpcUa_Types_Variant; ++type)
            out.push_back({type, order});
    return out;
}

class RoundTrip : public ::testing::TestWithParam<TripCase> {};
TEST_P(RoundTrip, ScalarArrayAndMatrix)
{
    const OpcUa_Byte type = static_cast<OpcUa_Byte>(GetParam().type);
    std::vector<UaVariant> values;
    // A scalar variant in a variant is written as empty and could not be read back equal, so this
    // type is tested only as array and matrix.
    if (type != OpcUa_Types_Variant)
        values.push_back(scalarOf(type));
    values.push_back(arrayOf(type));
    values.push_back(matrixOf(type));
    UaMemoryDevice device;
    UaDataStream stream(&device);
    stream.setByteOrder(GetParam().byteOrder);
    for (const UaVariant& v : values)
        stream << v;
    ASSERT_EQ(stream.status(), OpcUa_Good);
    // Moves reading back to the first byte; the stream itself goes on with the same byte order.
    device.rewind();
    // Nothing separates the values in the device, so they have to be read in the order of writing.
    for (const UaVariant& v : values) {
        UaVariant back;
        stream >> back;
        // Stops at the first failure, because reads after it do nothing and would only add
        // misleading mismatches.
        ASSERT_EQ(stream.status(), OpcUa_Good);
        EXPECT_EQ(OpcUa_Variant_Compare(v.toOpcUaVariant(), back.toOpcUaVariant()), 0)
            << "array type " << int(v.arrayType());
    }
    char extra;
    // No byte may be left over: the reads must use up exactly what the writes produced.
    EXPECT_EQ(device.read(&extra, 1), 0);
}
// Type 6 in big-endian order, for example, is named type6_big.
INSTANTIATE_TEST_SUITE_P(DataStream, RoundTrip, ::testing::ValuesIn(allTypes()), [](const auto& info) {
    return "type" + std::to_string(info.param.type) + (info.param.byteOrder ? "_big" : "_little");
});

TEST(DataStreamRoundTrip, DiagnosticInfoAndKnownExtensionObject)
{
    OpcUa_DiagnosticInfo inner;
    OpcUa_DiagnosticInfo_Initialize(&inner);
    inner.Locale = 3;
    setText(&inner.AdditionalInfo, "inner");
    OpcUa_DiagnosticInfo outer;
    OpcUa_DiagnosticInfo_Initialize(&outer);
    outer.SymbolicId = 7;
    outer.InnerStatusCode = 0x80010000;
    // Points to a local variable, so this link has to be cut before any clearing that would try to
    // free it.
    outer.InnerDiagnosticInfo = &inner;

    UaExtensionObject known;
    OpcUa_ReadValueId* body = nullptr;
    // The body is created inside known and the pointer refers to it, so writing through it fills
    // known, which also releases it.
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_ReadValueId_EncodeableType,
                                                     known.toOpcUaExtensionObject(),
                                                     reinterpret_cast<OpcUa_Void**>(&body)),
              OpcUa_Good);
    body->AttributeId = 13;
    setText(&body->IndexRange, "1:2");

    UaVariant diagnostics;
    // A variant of this type with no value behind it is expected to be written as empty.
    diagnostics.toOpcUaVariant()->Datatype = OpcUa_Types_DiagnosticInfo;
    diagnostics.toOpcUaVariant()->Value.DiagnosticInfo = nullptr;

    UaMemoryDevice device;
    UaDataStream stream(&device);
    stream << outer << known << diagnostics;
    ASSERT_EQ(stream.status(), OpcUa_Good);
    device.rewind();
    OpcUa_DiagnosticInfo back;
    OpcUa_DiagnosticInfo_Initialize(&back);
    UaExtensionObject knownBack;
    UaVariant nothing;
    // Holds 1 before the read, so being empty afterwards shows that it was overwritten.
    nothing.setInt32(1);
    stream >> back >> knownBack >> nothing;
    ASSERT_EQ(stream.status(), OpcUa_Good);
    EXPECT_EQ(OpcUa_DiagnosticInfo_Compare(&outer, &back), 0);
    EXPECT_EQ(OpcUa_ExtensionObject_Compare(known.toOpcUaExtensionObject(), knownBack.toOpcUaExtensionObject()), 0);
    EXPECT_TRUE(nothing.isEmpty());
    OpcUa_DiagnosticInfo_Clear(&back);
    // The nested record read into back belongs to back and went with it, but here it lives on the
    // stack: the link is removed and only its text is released.
    outer.InnerDiagnosticInfo = nullptr;
    OpcUa_DiagnosticInfo_Clear(&inner);
}

TEST(DataStreamRoundTrip, ValueClasses)
{
    OpcUa_Guid rawGuid;
    fillElement(OpcUa_Types_Guid, &rawGuid, 3);
    const UaGuid guid(rawGuid);
    const UaDateTime time(OpcUa_DateTime{0x12345678u, 0x01D9ABCDu});
    const UaNodeId node(UaString("Pump.Speed"), 4);
    UaExpandedNodeId expanded;
    // Fills the wrapper's struct directly. That loses nothing, because the wrapper has just been
    // built and is still empty.
    fillElement(OpcUa_Types_ExpandedNodeId, expanded.toOpcUaExpandedNodeId(), 2);
    UaLocalizedText text;
    fillElement(OpcUa_Types_LocalizedText, text.toOpcUaLocalizedText(), 1);
    UaQualifiedName name;
    fillElement(OpcUa_Types_QualifiedName, name.toOpcUaQualifiedName(), 1);
    UaExtensionObject object;
    fillElement(OpcUa_Types_ExtensionObject, object.toOpcUaExtensionObject(), 1);
    UaDataValue value;
    OpcUa_DataValue rawValue;
    fillElement(OpcUa_Types_DataValue, &rawValue, 2);
    // Hands the string inside the raw value to the wrapper, so rawValue is not cleared afterwards.
    value.attach(&rawValue);
    const UaVariant variant = arrayOf(OpcUa_Types_LocalizedText);
    const UaByteString bytes(UaByteBuffer("xyz", 3));

    // Each order gets a new device and stream, so that no bytes or status carry over.
    for (int order = 0; order < 2; ++order) {
        UaMemoryDevice device;
        UaDataStream stream(&device);
        stream.setByteOrder(order);
        stream << UaString("text") << bytes << text << name << guid << time << node << expanded << object << variant
               << value;
        ASSERT_EQ(stream.status(), OpcUa_Good);
        device.rewind();
        UaString s;
        UaByteString b;
        UaLocalizedText l;
        UaQualifiedName q;
        UaGuid g;
        UaDateTime t;
        UaNodeId n;
        UaExpandedNodeId e;
        UaExtensionObject x;
        UaVariant v;
        UaDataValue d;
        // Must name the types in the order of the write above; the bytes do not say which class
        // comes next.
        stream >> s >> b >> l >> q >> g >> t >> n >> e >> x >> v >> d;
        ASSERT_EQ(stream.status(), OpcUa_Good);
        EXPECT_STREQ(s.toUtf8(), "text");
        EXPECT_EQ(OpcUa_ByteString_Compare(b.toOpcUaByteString(), bytes.toOpcUaByteString()), 0);
        EXPECT_EQ(OpcUa_LocalizedText_Compare(l.toOpcUaLocalizedText(), text.toOpcUaLocalizedText()), 0);
        EXPECT_EQ(OpcUa_QualifiedName_Compare(q.toOpcUaQualifiedName(), name.toOpcUaQualifiedName()), 0);
        EXPECT_TRUE(g == guid);
        EXPECT_TRUE(t == time);
        EXPECT_TRUE(n == node);
        EXPECT_EQ(OpcUa_ExpandedNodeId_Compare(e.toOpcUaExpandedNodeId(), expanded.toOpcUaExpandedNodeId()), 0);
        EXPECT_EQ(OpcUa_ExtensionObject_Compare(x.toOpcUaExtensionObject(), object.toOpcUaExtensionObject()), 0);
        EXPECT_EQ(OpcUa_Variant_Compare(v.toOpcUaVariant(), variant.toOpcUaVariant()), 0);
        EXPECT_EQ(OpcUa_DataValue_Compare(d.toOpcUaDataValue(), value.toOpcUaDataValue()), 0);
    }
}

// ---------------------------------------------------------------- refusals

TEST(DataStreamRefusal, EveryTruncationFailsAndClears)
{
    UaMemoryDevice full;
    UaDataStream writer(&full);
    UaDataValue value;
    OpcUa_DataValue raw;
    OpcUa_DataValue_Initialize(&raw);
    // Variants in a matrix, some holding arrays, place the cuts below at many depths: in
    // dimensions, lengths and elements. The temporary matrix is copied, so raw owns its content
    // before it is attached.
    matrixOf(OpcUa_Types_Variant).copyTo(&raw.Value);
    raw.StatusCode = 1;
    value.attach(&raw);
    writer << value;
    ASSERT_EQ(writer.status(), OpcUa_Good);
    const std::string bytes = full.bytes();
    // Tries each proper prefix, from no bytes to one byte short; the full length is left out
    // because it would succeed.
    for (size_t n = 0; n < bytes.size(); ++n) {
        UaMemoryDevice cut(bytes.substr(0, n));
        UaDataStream reader(&cut);
        UaDataValue back;
        OpcUa_DataValue seeded;
        // Starts with a string and a nonzero status, so the checks below can tell a cleared target
        // from one never touched.
        fillElement(OpcUa_Types_DataValue, &seeded, 1);
        back.attach(&seeded);
        reader >> back;
        ASSERT_TRUE(reader.hasFailed()) << n;
        // Only empty input has a fixed status. Longer prefixes can fail in other ways, for
        // instance when a length exceeds the bytes left, so there the status is compared with
        // itself and the check above decides.
        EXPECT_EQ(reader.status(), n == 0 ? OpcUa_BadEndOfStream : reader.status());
        EXPECT_EQ(back.toOpcUaDataValue()->Value.Datatype, 0) << n;
        EXPECT_EQ(back.toOpcUaDataValue()->StatusCode, 0U) << n;
    }
}

struct HostileCase { const char* name; const char* bytes; bool sizeUnknown; OpcUa_StatusCode status; };
// Lengths are judged before elements are read. Five variants need at least two bytes each, 10 in
// all, but only 4 remain; 16 by 16 booleans need 256 bytes where one is left; and 65535 cubed does
// not fit in 32 bits. These count as exceeded limits. Values with no meaning, such as an array
// length of -2 or an unknown identifier type, are decoding errors, and a plain number cut short is
// an end of stream.
const HostileCase kHostile[] = {
    {"string_size_past_end", "0C00" "F0FFFFFF" "6162", false, OpcUa_BadEncodingLimitsExceeded},
    {"string_size_max", "0C00" "FFFFFFFF", false, OpcUa_BadEncodingLimitsExceeded},
    {"bytestring_negative", "0F00" "FBFFFFFF", false, OpcUa_BadDecodingError},
    {"bytestring_past_end", "0F00" "00000001" "00", false, OpcUa_BadEncodingLimitsExceeded},
    {"array_length_huge", "0601" "FFFFFF7F" "00000000", false, OpcUa_BadEncodingLimitsExceeded},
    {"array_length_negative", "0601" "FEFFFFFF", false, OpcUa_BadDecodingError},
    {"array_of_variants_per_two_bytes", "1801" "05000000" "0000" "0000", false, OpcUa_BadEncodingLimitsExceeded},
    {"array_beyond_max_alloc_unknown_size", "0601" "00000002", true, OpcUa_BadEncodingLimitsExceeded},
    {"matrix_dims_huge", "0602" "FFFFFF7F", false, OpcUa_BadEncodingLimitsExceeded},
    {"matrix_negative_dims", "0602" "FFFFFFFF", false, OpcUa_BadDecodingError},
    {"matrix_product_overflow", "0102" "03000000" "FFFF0000" "FFFF0000" "FFFF0000", false,
     OpcUa_BadEncodingLimitsExceeded},
    {"matrix_product_past_end", "0102" "02000000" "10000000" "10000000" "00", false, OpcUa_BadEncodingLimitsExceeded},
    {"matrix_dimension_below_minus_one", "0102" "01000000" "FEFFFFFF", false, OpcUa_BadDecodingError},
    {"nodeid_unknown_type", "1100" "0000" "0900", false, OpcUa_BadDecodingError},
    {"truncated_int", "0600" "0102", false, OpcUa_BadEndOfStream},
};
class Hostile : public ::testing::TestWithParam<HostileCase> {};
TEST_P(Hostile, FailsTheStream)
{
    UaMemoryDevice device(unhex(GetParam().bytes));
    // When the size is unknown, a count cannot be measured against the bytes left. The row that
    // uses this asks for 33554432 integers, 128 MiB, and must be refused all the same.
    device.setSizeUnknown(GetParam().sizeUnknown);
    UaDataStream stream(&device);
    UaVariant value;
    // Not empty beforehand, so the check below shows that a failed read clears its target.
    value.setInt32(5);
    stream >> value;
    EXPECT_EQ(stream.status(), GetParam().status);
    EXPECT_TRUE(value.isEmpty());
    // Later reads do nothing.
    OpcUa_Int32 later = 42;
    stream >> later;
    EXPECT_EQ(later, 42);
}
INSTANTIATE_TEST_SUITE_P(DataStream, Hostile, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

std::string nestedVariants(int depth)
{
    std::string bytes;
    // Each layer is six bytes: an array with one element, which is itself a variant. The innermost
    // is the scalar 7, so depth 2 gives 18 bytes.
    for (int i = 0; i < depth; ++i)
        bytes += unhex("1801" "01000000");
    bytes += unhex("0600" "07000000");
    return bytes;
}

TEST(DataStreamRefusal, NestingIsBounded)
{
    {
        // The 99 arrays and the value inside them make 100 levels, the deepest nesting that is
        // accepted.
        UaMemoryDevice device(nestedVariants(99));
        UaDataStream stream(&device);
        UaVariant value;
        stream >> value;
        EXPECT_EQ(stream.status(), OpcUa_Good);
    }
    {
        // One layer more is refused although the bytes are well formed, and nothing of the partly
        // read value remains.
        UaMemoryDevice device(nestedVariants(100));
        UaDataStream stream(&device);
        UaVariant value;
        stream >> value;
        EXPECT_EQ(stream.status(), OpcUa_BadEncodingLimitsExceeded);
        EXPECT_TRUE(value.isEmpty());
    }
    std::string diagnostics;
    // Each record is 25 bytes and ends in 01, announcing another. The input lasts for 101 records,
    // so the limit status shows that depth ended the read and not missing data.
    for (int i = 0; i < 101; ++i)
        diagnostics += unhex("00000000000000000000000000000000" "00000000" "00000000" "01");
    UaMemoryDevice device(diagnostics);
    UaDataStream stream(&device);
    OpcUa_DiagnosticInfo info;
    OpcUa_DiagnosticInfo_Initialize(&info);
    stream >> info;
    EXPECT_EQ(stream.status(), OpcUa_BadEncodingLimitsExceeded);
    // The refused chain must not leave a partly built nested record behind.
    EXPECT_EQ(info.InnerDiagnosticInfo, nullptr);
}

TEST(DataStreamRefusal, ShortWriteFailsAndNoDeviceDoesNothing)
{
    UaMemoryDevice device;
    // Room for the first integer and half of the second, so the second write comes up short.
    device.setCapacity(6);
    UaDataStream stream(&device);
    stream << OpcUa_Int32(1) << OpcUa_Int32(2);
    EXPECT_EQ(stream.status(), OpcUa_BadEndOfStream);
    stream << OpcUa_Int32(3);
    // The two bytes of the failed write that did fit stay in the device, and the third write adds
    // nothing.
    EXPECT_EQ(device.bytes().size(), 6U);
    // Setting a device, even the same one, resets the failure, so the stream can be used again.
    stream.setDevice(&device);
    EXPECT_EQ(stream.status(), OpcUa_Good);

    // Without a device both directions are ignored: the target keeps its value and the status
    // stays good.
    UaDataStream none;
    OpcUa_Int32 value = 9;
    none << OpcUa_Int32(1);
    none >> value;
    EXPECT_EQ(value, 9);
    EXPECT_EQ(none.status(), OpcUa_Good);
    EXPECT_EQ(none.device(), nullptr);
}

} // namespace
