// Variant storage, copies, setters, text forms, comparison and element access.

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
#include "uaarrays_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Copies the bytes out, so the result may outlive a temporary UaString, as most callers pass.
std::string text(const UaString& s)
{
    return std::string(s.toUtf8(), static_cast<size_t>(s.size()));
}

// Despite its name it builds any Int32 array, and int32Array() uses it for elements. An empty list
// gives an array of length 0.
UaInt32Array dims(std::initializer_list<OpcUa_Int32> values)
{
    UaInt32Array a;
    a.create(static_cast<OpcUa_UInt32>(values.size()));
    OpcUa_UInt32 i = 0;
    for (OpcUa_Int32 v : values)
        a[i++] = v;
    return a;
}

// The setters of one array class, so that one typed suite walks every built-in type.
template <typename A>
struct Setters;

// Token pasting ties one array class to its four variant methods: the name Int32 yields
// setInt32Array, setInt32Matrix, toInt32Array and toInt32Matrix. The type number is written out,
// so the tests compare type() with a number that does not come from the library's own constants.
#define UA_SETTERS(ArrayClass, Name, TypeId)                                                                \
    template <>                                                                                             \
    struct Setters<ArrayClass>                                                                              \
    {                                                                                                       \
        static constexpr OpcUa_Byte type = TypeId;                                                          \
        static void array(UaVariant& v, ArrayClass& a, bool detach) { v.set##Name##Array(a, detach); }      \
        static OpcUa_StatusCode matrix(UaVariant& v, ArrayClass& a, const UaInt32Array& d, bool detach)     \
        {                                                                                                   \
            return v.set##Name##Matrix(a, d, detach);                                                       \
        }                                                                                                   \
        static OpcUa_StatusCode readArray(const UaVariant& v, ArrayClass& a) { return v.to##Name##Array(a); } \
        static OpcUa_StatusCode readMatrix(const UaVariant& v, ArrayClass& a, UaInt32Array& d)             \
        {                                                                                                   \
            return v.to##Name##Matrix(a, d);                                                                \
        }                                                                                                   \
    };
// Numbers 3 (Byte) and 16 (XmlElement) have no line, so the typed suite does not cover them. A new
// kind needs a line here, an entry in Kinds and a uatest::fill that accepts its element.
UA_SETTERS(UaBooleanArray, Bool, 1)
UA_SETTERS(UaSByteArray, SByte, 2)
UA_SETTERS(UaInt16Array, Int16, 4)
UA_SETTERS(UaUInt16Array, UInt16, 5)
UA_SETTERS(UaInt32Array, Int32, 6)
UA_SETTERS(UaUInt32Array, UInt32, 7)
UA_SETTERS(UaInt64Array, Int64, 8)
UA_SETTERS(UaUInt64Array, UInt64, 9)
UA_SETTERS(UaFloatArray, Float, 10)
UA_SETTERS(UaDoubleArray, Double, 11)
UA_SETTERS(UaStringArray, String, 12)
UA_SETTERS(UaDateTimeArray, DateTime, 13)
UA_SETTERS(UaGuidArray, Guid, 14)
UA_SETTERS(UaByteStringArray, ByteString, 15)
UA_SETTERS(UaNodeIdArray, NodeId, 17)
UA_SETTERS(UaExpandedNodeIdArray, ExpandedNodeId, 18)
UA_SETTERS(UaStatusCodeArray, StatusCode, 19)
UA_SETTERS(UaQualifiedNameArray, QualifiedName, 20)
UA_SETTERS(UaLocalizedTextArray, LocalizedText, 21)
UA_SETTERS(UaExtensionObjectArray, ExtensionObject, 22)
UA_SETTERS(UaDataValues, DataValue, 23)
UA_SETTERS(UaVariantArray, Variant, 24)
#undef UA_SETTERS

template <typename A>
class VariantKinds : public ::testing::Test
{
protected:
    // Element i is filled from seed + i + 1, so make(3) uses 2, 3, 4 and make(3, 7) uses 8, 9, 10.
    // For every kind, fill must turn these into arrays that compare unequal, because the copy test
    // relies on it.
    static A make(OpcUa_UInt32 n, int seed = 1)
    {
        A a;
        a.create(n);
        for (OpcUa_UInt32 i = 0; i < n; ++i)
            uatest::fill(a[i], seed + static_cast<int>(i) + 1);
        return a;
    }
};

// Each class listed must have a Setters specialization, since the primary template is only
// declared and a missing one stops the build.
typedef ::testing::Types<UaBooleanArray, UaSByteArray, UaInt16Array, UaUInt16Array, UaInt32Array, UaUInt32Array,
                         UaInt64Array, UaUInt64Array, UaFloatArray, UaDoubleArray, UaStringArray, UaDateTimeArray,
                         UaGuidArray, UaByteStringArray, UaNodeIdArray, UaExpandedNodeIdArray, UaStatusCodeArray,
                         UaQualifiedNameArray, UaLocalizedTextArray, UaExtensionObjectArray, UaDataValues,
                         UaVariantArray>
    Kinds;
TYPED_TEST_SUITE(VariantKinds, Kinds);

// Follows one array through every way of passing ownership: set by copy, set by move, copy
// construction, read back, attach, detach and the owning constructor. Only the steps that move may
// empty their source.
TYPED_TEST(VariantKinds, ArraySetCopyCompareDetach)
{
    typedef Setters<TypeParam> S;
    TypeParam source = TestFixture::make(3);
    UaVariant v;
    // Without detach the variant copies, so source keeps its three elements and can be compared
    // with what is read back further down.
    S::array(v, source, false);
    EXPECT_EQ(v.type(), S::type);
    EXPECT_TRUE(v.isArray());
    EXPECT_EQ(v.arraySize(), 3);
    EXPECT_EQ(source.length(), 3u);

    UaVariant copy(v);
    EXPECT_TRUE(copy == v);
    UaVariant other;
    TypeParam changed = TestFixture::make(3, 7);
    // With detach the elements move into the variant and the array is left empty.
    S::array(other, changed, true);
    EXPECT_EQ(changed.length(), 0u);
    EXPECT_FALSE(other == v);

    TypeParam back;
    ASSERT_EQ(S::readArray(v, back), OpcUa_Good);
    EXPECT_TRUE(back == source);

    // attach/detach hand the structure over without copying
    OpcUa_Variant raw;
    // raw is not initialized first, so copyTo must write the whole structure. It makes a copy of
    // its own, and v stays intact.
    v.copyTo(&raw);
    UaVariant attached;
    // From here attached owns the blocks that raw points to, so raw must not be cleared.
    attached.attach(&raw);
    EXPECT_TRUE(attached == copy);
    // A plain structure copy: for a moment taken and attached point to the same blocks. detach()
    // then makes attached forget them without freeing, which leaves taken as the only holder.
    OpcUa_Variant taken = *attached.toOpcUaVariant();
    attached.detach();
    EXPECT_TRUE(attached.isEmpty());
    // The flag hands the blocks to owner and resets taken to the null type, so that they are not
    // released twice.
    UaVariant owner(taken, true);
    EXPECT_TRUE(owner == copy);
    EXPECT_EQ(taken.Datatype, 0);
}

TYPED_TEST(VariantKinds, ScalarElementAndMatrix)
{
    typedef Setters<TypeParam> S;
    TypeParam source = TestFixture::make(6);
    UaVariant v;
    S::array(v, source, false);
    UaVariant element = v[1];
    // A variant may hold an array of variants but not a single variant directly, so indexing such
    // an array gives an empty result. This is an ordinary if, so both branches must compile for
    // every kind.
    if (S::type == OpcUa_Types_Variant) {
        EXPECT_TRUE(element.isEmpty());
    } else {
        EXPECT_EQ(element.type(), S::type);
        EXPECT_EQ(element.arrayType(), 0);
        UaVariant scalarCopy(element);
        EXPECT_TRUE(scalarCopy == element);
    }
    // The elements are 0 to 5; the first index past the end gives an empty variant, not an error.
    EXPECT_TRUE(v[6].isEmpty());

    UaVariant m;
    ASSERT_EQ(S::matrix(m, source, dims({2, 3}), false), OpcUa_Good);
    EXPECT_TRUE(m.isMatrix());
    EXPECT_EQ(m.matrixElementCount(), 6);
    // arraySize() answers only for one-dimensional arrays. A matrix reports -1 here and its six
    // elements through matrixElementCount().
    EXPECT_EQ(m.arraySize(), -1);
    UaVariant mcopy(m);
    EXPECT_TRUE(mcopy == m);
    // The six elements are the same, but a 2x3 matrix and a flat array are different values.
    EXPECT_FALSE(mcopy == v);
    EXPECT_EQ(text(m.toString()), "Matrix cannot be displayed");

    TypeParam elements;
    UaInt32Array d;
    ASSERT_EQ(S::readMatrix(m, elements, d), OpcUa_Good);
    EXPECT_TRUE(elements == source);
    ASSERT_EQ(d.length(), 2u);
    EXPECT_EQ(d[0], 2);
    EXPECT_EQ(d[1], 3);
    // A flat array is not accepted as a matrix with one dimension.
    EXPECT_EQ(S::readMatrix(v, elements, d), OpcUa_BadTypeMismatch);

    UaVariant moved;
    ASSERT_EQ(S::matrix(moved, source, dims({3, 2}), true), OpcUa_Good);
    EXPECT_EQ(source.length(), 0u);
    // Four cells cannot match the elements passed, and the refused call must leave the 3x2 matrix
    // that moved already holds.
    EXPECT_EQ(S::matrix(moved, elements, dims({2, 2}), false), OpcUa_BadInvalidArgument);
    EXPECT_EQ(moved.matrixElementCount(), 6);
}

// --- matrix dimension check -------------------------------------------------------

struct DimCase
{
    const char* name;
    OpcUa_Int32 elements;
    // ValuesIn copies the cases, but a copied initializer_list still refers to the original
    // numbers. They last because kDims has static storage; a table local to a function would leave
    // the lists dangling.
    std::initializer_list<OpcUa_Int32> dims;
    OpcUa_StatusCode expected;
};

// With elements present, the product of the dimensions must equal their number, and there must be
// dimensions. With no elements, 0, -1 or no dimensions at all are accepted, but -2 is not. The
// overflow case matters because 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would then
// match the element count 0.
const DimCase kDims[] = {
    {"two_by_three", 6, {2, 3}, OpcUa_Good},
    {"two_by_two", 6, {2, 2}, OpcUa_BadInvalidArgument},
    {"zero_mixed", 6, {2, 0}, OpcUa_BadInvalidArgument},
    {"zero_first", 6, {0, 3}, OpcUa_BadInvalidArgument},
    {"minus_one_mixed", 6, {-1, 3}, OpcUa_BadInvalidArgument},
    {"no_dims", 6, {}, OpcUa_BadInvalidArgument},
    {"empty_zero_dims", 0, {0, 0}, OpcUa_Good},
    {"empty_minus_one", 0, {-1, -1}, OpcUa_Good},
    {"empty_no_dims", 0, {}, OpcUa_Good},
    {"below_minus_one", 0, {-2, -2}, OpcUa_BadInvalidArgument},
    {"overflow", 0, {65536, 65536}, OpcUa_BadInvalidArgument},
    {"largest", 0x7FFFFFFF, {0x7FFFFFFF, 1}, OpcUa_Good},
};

class MatrixDims : public ::testing::TestWithParam<DimCase> {};

TEST_P(MatrixDims, Check)
{
    EXPECT_EQ(UaVariant::checkMatrixDimensions(GetParam().elements, dims(GetParam().dims)), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Variant, MatrixDims, ::testing::ValuesIn(kDims),
                         [](const auto& info) { return std::string(info.param.name); });

// The check has to come before any change: a refused matrix must neither clear the variant nor
// take the elements out of six, which the second call still needs.
TEST(VariantMatrix, FailedSetterLeavesVariantUnchanged)
{
    UaInt32Array six;
    six.create(6);
    UaVariant v(OpcUa_Int32(5));
    EXPECT_EQ(v.setInt32Matrix(six, dims({2, 2})), OpcUa_BadInvalidArgument);
    EXPECT_EQ(v.type(), OpcUa_Types_Int32);
    EXPECT_EQ(six.length(), 6u);
    EXPECT_EQ(v.setInt32Matrix(six, dims({2, 3})), OpcUa_Good);
    // Dimensions go in as signed values and come back unsigned, hence the other array class.
    UaUInt32Array d;
    v.arrayDimensions(d);
    ASSERT_EQ(d.length(), 2u);
    EXPECT_EQ(d[1], 3u);
    EXPECT_EQ(v.dimensionCount(), 2);
}

// A matrix received from a peer may carry any dimensions: the copy, compare, text and
// deadband never index past the element block.
TEST(VariantMatrix, UntrustedDimensionsGiveEmptyCopyAndNotEqual)
{
    struct Bad
    {
        std::initializer_list<OpcUa_Int32> d;
    };
    // Each block holds two doubles, and none of these products describes that: -5 * 2 is negative,
    // 65536 * 65536 wraps to 0 in 32 bits, and 0x7FFFFFFF * 2 becomes -2 as a signed 32-bit value.
    const Bad cases[] = {{{-5, 2}}, {{65536, 65536}}, {{0x7FFFFFFF, 2}}};
    // Builds the structure by hand, since the matrix setters would refuse these dimensions.
    auto makeRaw = [](std::initializer_list<OpcUa_Int32> d) {
        OpcUa_Variant raw;
        OpcUa_Variant_Initialize(&raw);
        raw.Datatype = OpcUa_Types_Double;
        raw.ArrayType = OpcUa_VariantArrayType_Matrix;
        raw.Value.Matrix.NoOfDimensions = static_cast<OpcUa_Int32>(d.size());
        // Eight bytes are two Int32 values, so each case must list exactly two dimensions; the
        // memcpy below reads that many from the list.
        raw.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(8));
        std::memcpy(raw.Value.Matrix.Dimensions, d.begin(), 8);
        raw.Value.Matrix.Value.Array = OpcUa_Memory_Alloc(16);
        std::memset(raw.Value.Matrix.Value.Array, 0, 16);
        return raw;
    };
    for (const Bad& c : cases) {
        OpcUa_Variant raw = makeRaw(c.d);
        UaVariant held;
        held.attach(&raw);
        UaVariant copy(held);
        // The copy is given up as a whole: no type or partial shape remains.
        EXPECT_TRUE(copy.isEmpty());
        // Even compared with itself the matrix is unequal, so equality must not take a shortcut on
        // identical addresses.
        EXPECT_FALSE(held == held);
        EXPECT_EQ(text(held.toString()), "Matrix cannot be displayed");
        OpcUa_DataValue first;
        OpcUa_DataValue_Initialize(&first);
        first.Value = makeRaw(c.d);
        // This copies the pointer to first's matrix too. The next line replaces it at once with
        // separate blocks; otherwise a and b would both own the same memory.
        OpcUa_DataValue second = first;
        second.Value = makeRaw(c.d);
        UaDataValue a;
        UaDataValue b;
        a.attach(&first);
        b.attach(&second);
        // Starts as false, so the true expected below must come from checkDeadband, which reports
        // a matrix it cannot compare as changed while still returning Good.
        OpcUa_Boolean changed = OpcUa_False;
        EXPECT_EQ(UaDataValue::checkDeadband(a, b, 1.0, changed), OpcUa_Good);
        EXPECT_TRUE(changed);
    }
}

// --- display text -----------------------------------------------------------------

struct TextCase
{
    const char* name;
    UaVariant value;
    const char* expected;
};

// Moves the elements into the variant; the local array is empty when it goes out of scope.
UaVariant int32Array(std::initializer_list<OpcUa_Int32> values)
{
    UaInt32Array a = dims(values);
    UaVariant v;
    v.setInt32Array(a, true);
    return v;
}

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

UaVariant boolArray(int n)
{
    UaBooleanArray a;
    a.create(static_cast<OpcUa_UInt32>(n));
    for (int i = 0; i < n; ++i)
        a[static_cast<OpcUa_UInt32>(i)] = OpcUa_True;
    UaVariant v;
    v.setBoolArray(a, true);
    return v;
}

// The object has no body, which is enough because the expected text is a fixed message for the
// type.
UaVariant extensionObject()
{
    UaExtensionObject eo;
    UaVariant v;
    v.setExtensionObject(eo, false);
    return v;
}

// One element as create() leaves it, never filled: the expected message names no content.
UaVariant byteStringArray()
{
    UaByteStringArray a;
    a.create(1);
    UaVariant v;
    v.setByteStringArray(a, true);
    return v;
}

std::vector<TextCase> textCases()
{
    UaVariant qn(UaQualifiedName(UaString("Temp"), 2));
    UaVariant lt(UaLocalizedText(UaString("en"), UaString("Hello")));
    UaVariant bs;
    // The length is given explicitly, so the bytes are taken as they are and not read as text.
    UaByteString bytes(3, reinterpret_cast<const OpcUa_Byte*>("\x0a\xff\x01"));
    bs.setByteString(bytes, false);
    UaVariant sc;
    sc.setStatusCode(OpcUa_BadTimeout);
    UaVariant u64(std::numeric_limits<OpcUa_UInt64>::max());
    UaVariant f(static_cast<OpcUa_Float>(1.0f / 3.0f));
    // The text form drops context: a qualified name loses its namespace index 2 and a localized
    // text its locale. Strings are quoted only inside a list. A boolean stored as 2 still reads
    // "true", and a float is shown with six significant digits.
    return {
        {"empty", UaVariant(), ""},
        {"double_point_one", UaVariant(0.1), "0.1"},
        {"float_third", f, "0.333333"},
        {"int64_minus_one", UaVariant(OpcUa_Int64(-1)), "-1"},
        {"uint64_max", u64, "18446744073709551615"},
        {"bool_true", UaVariant(OpcUa_Boolean(2)), "true"},
        {"string_plain", UaVariant(UaString("abc")), "abc"},
        {"qualified_name_alone", qn, "Temp"},
        {"localized_text_alone", lt, "Hello"},
        {"byte_string_hex", bs, "0A FF 01"},
        {"status_code", sc, "BadTimeout"},
        {"int32_list", int32Array({1, 2, 3}), "{1,2,3}"},
        {"string_list", stringArray({"a", "b"}), "{'a','b'}"},
        {"empty_list", int32Array({}), "{}"},
        {"extension_object", extensionObject(), "Type cannot be displayed"},
        {"byte_string_array", byteStringArray(), "This array type cannot be displayed"},
    };
}

class VariantText : public ::testing::TestWithParam<TextCase> {};

TEST_P(VariantText, Shows)
{
    EXPECT_EQ(text(GetParam().value.toString()), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Variant, VariantText, ::testing::ValuesIn(textCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VariantTextCut, LongListEndsWithDotsAt255)
{
    // In full the text would be 301 characters: a brace, sixty times "true", 59 commas and a
    // brace. The cut keeps 252 of them and adds three dots, which makes 255.
    const std::string t = text(boolArray(60).toString());
    EXPECT_EQ(t.size(), 255u);
    EXPECT_EQ(t.substr(252), "...");
    EXPECT_EQ(t.substr(0, 6), "{true,");

    // 1,000,000 elements stop at the same length.
    UaInt32Array big;
    big.create(1000000);
    UaVariant v;
    v.setInt32Array(big, true);
    EXPECT_EQ(text(v.toString()).size(), 255u);
}

TEST(VariantTextCut, ExactFitEndsWithBrace)
{
    // "{" + 50 x "1234," = 251 characters; one more "123," ends exactly at 254.
    UaInt32Array a;
    // Elements 0 to 49 print as "1234" and the rest as "123". The first 251 characters plus "123"
    // and the brace make 255, so 51 of the 60 elements appear. The brace stands where a comma
    // would follow, and there are no dots although nine elements are left out.
    a.create(60);
    for (OpcUa_UInt32 i = 0; i < 60; ++i)
        a[i] = i < 50 ? 1234 : 123;
    UaVariant v;
    v.setInt32Array(a, true);
    const std::string t = text(v.toString());
    EXPECT_EQ(t.size(), 255u);
    EXPECT_EQ(t.back(), '}');
    EXPECT_EQ(t.substr(t.size() - 5), ",123}");
}

TEST(VariantText, FullStrings)
{
    // The full form adds the namespace index that toString() leaves out for the same value.
    EXPECT_EQ(text(UaVariant(UaQualifiedName(UaString("Temp"), 2)).toFullString()), "ns=2|Temp");
    EXPECT_EQ(text(UaVariant(UaNodeId(5, 1)).toFullString()), text(UaNodeId(5, 1).toFullString()));
    UaVariant e;
    e.setExpandedNodeId(UaExpandedNodeId(UaNodeId(7, 1), UaString("urn:x"), 3));
    // For an expanded node id the two forms are expected to be the same.
    EXPECT_EQ(text(e.toFullString()), text(e.toString()));
}

// --- equality and order -----------------------------------------------------------

TEST(VariantCompare, NanAndTypes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equality departs from the usual floating-point rule and treats two NaN values as equal,
    // while the ordering operators stay false. So a == b does not imply a <= b here.
    EXPECT_TRUE(UaVariant(nan) == UaVariant(nan));
    EXPECT_FALSE(UaVariant(nan) < UaVariant(1.0));
    EXPECT_FALSE(UaVariant(nan) > UaVariant(1.0));
    EXPECT_FALSE(UaVariant(nan) <= UaVariant(nan));
    // No conversion takes place between types: Int32 and Int64 are neither equal nor ordered, even
    // where the numbers would be.
    EXPECT_FALSE(UaVariant(OpcUa_Int32(5)) == UaVariant(OpcUa_Int64(5)));
    EXPECT_FALSE(UaVariant(OpcUa_Int32(5)) < UaVariant(OpcUa_Int64(6)));
    EXPECT_TRUE(UaVariant(OpcUa_Int32(-5)) < UaVariant(OpcUa_Int32(6)));
    // Read as signed, 0xFFFFFFFF would be -1 and the smaller value, so the comparison must use the
    // unsigned type.
    EXPECT_TRUE(UaVariant(OpcUa_UInt32(0xFFFFFFFF)) > UaVariant(OpcUa_UInt32(1)));
    // Length decides before content: "b" has one character and sorts before "aa". Only strings of
    // equal length, as in the next line, are compared by their characters.
    EXPECT_TRUE(UaVariant(UaString("b")) < UaVariant(UaString("aa")));
    EXPECT_TRUE(UaVariant(UaString("ab")) >= UaVariant(UaString("aa")));
    EXPECT_TRUE(UaVariant(UaDateTime(OpcUa_Int64(5))) <= UaVariant(UaDateTime(OpcUa_Int64(5))));
    // Node ids have equality but no order, so less-than is false even for 1 against 2.
    EXPECT_FALSE(UaVariant(UaNodeId(1, 0)) < UaVariant(UaNodeId(2, 0)));

    // Two null Guid pointers are equal; one null and one set are not.
    OpcUa_Variant g1;
    // After Initialize the value holds a null pointer; setting only the type gives a Guid variant
    // without a Guid.
    OpcUa_Variant_Initialize(&g1);
    g1.Datatype = OpcUa_Types_Guid;
    UaVariant nullGuid(g1);
    EXPECT_EQ(nullGuid.type(), OpcUa_Types_Guid);
    EXPECT_TRUE(nullGuid == UaVariant(g1));
    EXPECT_FALSE(nullGuid == UaVariant(UaGuid()));

    // Arrays: empty arrays of one type are equal, lengths must match.
    EXPECT_TRUE(int32Array({}) == int32Array({}));
    EXPECT_FALSE(int32Array({1}) == int32Array({1, 2}));

    // Matrices with NaN in the same places are equal.
    UaDoubleArray m;
    m.create(4);
    m[1] = nan;
    UaVariant a;
    a.setDoubleMatrix(m, dims({2, 2}), false);
    // Negation flips the sign bit, so both elements are NaN but their bytes differ. A bytewise
    // comparison of the blocks would call the matrices unequal.
    m[1] = -nan;
    UaVariant b;
    b.setDoubleMatrix(m, dims({2, 2}), false);
    EXPECT_TRUE(a == b);
}

TEST(VariantAccess, IndexAndQueries)
{
    UaVariant a = int32Array({1, 2, 3});
    UaVariant last = a[2];
    EXPECT_EQ(last.type(), OpcUa_Types_Int32);
    OpcUa_Int32 value = 0;
    EXPECT_EQ(last.toInt32(value), OpcUa_Good);
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(a[3].isEmpty());

    UaByteString bytes(2, reinterpret_cast<const OpcUa_Byte*>("\x0a\x0b"));
    UaVariant bs(bytes, false);
    // A scalar byte string can be indexed like an array, and each position gives a Byte variant.
    EXPECT_EQ(bs[1].type(), OpcUa_Types_Byte);
    EXPECT_EQ(bs[1].toOpcUaVariant()->Value.Byte, 0x0B);

    UaVariant scalar(OpcUa_Int32(1));
    EXPECT_EQ(scalar.dimensionCount(), -1);
    EXPECT_EQ(scalar.arraySize(), -1);
    UaUInt32Array d;
    a.arrayDimensions(d);
    ASSERT_EQ(d.length(), 1u);
    EXPECT_EQ(d[0], 3u);
    // d still holds the 3 from the array, so the call must empty it for a scalar and not merely
    // leave it alone.
    scalar.arrayDimensions(d);
    EXPECT_EQ(d.length(), 0u);

    UaInt32Array none;
    UaVariant emptyMatrix;
    // No elements with no dimensions is a valid matrix, as in the empty_no_dims case above.
    EXPECT_EQ(emptyMatrix.setInt32Matrix(none, UaInt32Array()), OpcUa_Good);
    EXPECT_EQ(emptyMatrix.matrixElementCount(), 0);

    UaVariant self = a;
    UaVariant& alias = self;
    // Assignment through the alias is self-assignment: releasing the old elements before copying
    // would destroy the source.
    self = alias;
    EXPECT_TRUE(self == a);
}

TEST(VariantData, DataTypes)
{
    // An array reports the type of its elements, so {1} gives Int32, number 6 in namespace 0.
    EXPECT_EQ(int32Array({1}).dataType(), UaNodeId(6, 0));
    EXPECT_EQ(UaVariant().dataType(), UaNodeId(0, 0));
    UaExtensionObject binary;
    // Binary encoding is declared but no decoded object is set, so there is no data type to report
    // and the id is null.
    binary.toOpcUaExtensionObject()->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    UaVariant eo;
    eo.setExtensionObject(binary, false);
    EXPECT_TRUE(eo.dataType().isNull());

    UaStringArray table;
    table.create(3);
    UaString("urn:a").copyTo(&table[0]);
    UaString("urn:b").copyTo(&table[1]);
    UaString("http://opcfoundation.org/UA/").copyTo(&table[2]);
    // The index comes from the position of the OPC UA namespace in the given table: entry 2 here,
    // so Double becomes number 11 in namespace 2.
    EXPECT_EQ(UaVariant(1.0).dataType(table), UaNodeId(11, 2));
    // Now the namespace stands at 0 and at 2, and the first match must win.
    UaString("http://opcfoundation.org/UA/").copyTo(&table[0]);
    EXPECT_EQ(UaVariant(1.0).dataType(table), UaNodeId(11, 0));
    UaStringArray other;
    other.create(1);
    UaString("urn:a").copyTo(&other[0]);
    // If the table lacks the namespace, the result is a null id rather than index 0, which would
    // name a different namespace.
    EXPECT_TRUE(UaVariant(1.0).dataType(other).isNull());
}

TEST(VariantSetters, XmlAndNullPointers)
{
    UaVariant x;
    // An empty string still sets the type, with length 0 and no data pointer, so the variant is
    // not empty.
    x.setXmlElement(UaString(""));
    EXPECT_EQ(x.type(), OpcUa_Types_XmlElement);
    EXPECT_EQ(x.toOpcUaVariant()->Value.XmlElement.Length, 0);
    EXPECT_EQ(x.toOpcUaVariant()->Value.XmlElement.Data, nullptr);
    x.setXmlElement(UaString("<a/>"));
    EXPECT_EQ(text(x.toString()), "<a/>");

    UaByteString bytes(3, reinterpret_cast<const OpcUa_Byte*>("abc"));
    UaVariant moved(bytes, true);
    // After the move the source is a null byte string, which has length -1, not an empty one with
    // length 0.
    EXPECT_EQ(bytes.length(), -1);
    EXPECT_EQ(moved.toOpcUaVariant()->Value.ByteString.Length, 3);
}

// --- list text --------------------------------------------------------------------

struct ListCase
{
    const char* name;
    const char* text;
    OpcUa_StatusCode expected;
    std::vector<std::string> items;
};

// Empty pieces are dropped before trimming: "{a||b}" gives two items, but the blank in "{ }"
// counts as a piece and is then trimmed to one empty item. The failing inputs must leave the list
// empty: "{}" is out of range, and text without braces is a type mismatch.
const ListCase kLists[] = {
    {"three_trimmed", "{1| 2 |3}", OpcUa_Good, {"1", "2", "3"}},
    {"braces_only", "{}", OpcUa_BadOutOfRange, {}},
    {"no_braces", "1|2", OpcUa_BadTypeMismatch, {}},
    {"one_blank_item", "{ }", OpcUa_Good, {""}},
    {"utf8_items", "{\xc3\xa4|b}", OpcUa_Good, {"\xc3\xa4", "b"}},
    {"empty_pieces_dropped", "{a||b}", OpcUa_Good, {"a", "b"}},
};

class ListText : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListText, Splits)
{
    UaStringArray items;
    UaString s(GetParam().text);
    EXPECT_EQ(UaVariant::stringToStringArray(*s.toOpcUaString(), items), GetParam().expected);
    // Must be an ASSERT: the loop below uses the same index for the expected items and would read
    // past their end if the result were longer.
    ASSERT_EQ(items.length(), GetParam().items.size());
    for (OpcUa_UInt32 i = 0; i < items.length(); ++i)
        EXPECT_EQ(text(UaString(&items[i])), GetParam().items[i]);
}
INSTANTIATE_TEST_SUITE_P(Variant, ListText, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
