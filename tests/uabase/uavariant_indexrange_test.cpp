// Index ranges applied to variants: reading parts out and writing parts in.

#include <uabase/uanumericrange.h>
#include <uabase/uavariant.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes the memory from OpcUa_Memory_Alloc rather than new, because the pointer ends up inside an
// OpcUa_Variant that a UaVariant owns and releases through the stack's own memory functions. The
// byte count is narrowed to 32 bits, so n * sizeof(T) has to fit that range.
template <typename T>
T* block(size_t n)
{
    T* p = static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(n * sizeof(T))));
    // The zero fill also gives bytes() the zero byte behind its data.
    std::memset(p, 0, n * sizeof(T));
    return p;
}

// The copy is a block of its own, apart from the elements, because a matrix variant owns its
// Dimensions pointer separately and the vector dies with the caller.
OpcUa_Int32* dimensionBlock(const std::vector<OpcUa_Int32>& dims)
{
    OpcUa_Int32* d = block<OpcUa_Int32>(dims.size());
    std::copy(dims.begin(), dims.end(), d);
    return d;
}

// Fills the raw structure directly, so no setter compares dims with values. The caller must make
// the product of dims equal values.size(), as {3, 3} does with nine numbers. Without dims the
// result is a one-dimensional array.
UaVariant int32s(const std::vector<OpcUa_Int32>& values, const std::vector<OpcUa_Int32>& dims = {})
{
    UaVariant v;
    // A reference into v itself: what is written here belongs to v, which frees the blocks when it
    // is cleared or destroyed.
    OpcUa_Variant& raw = *v.toOpcUaVariant();
    raw.Datatype = OpcUa_Types_Int32;
    OpcUa_Int32* data = block<OpcUa_Int32>(values.size());
    std::copy(values.begin(), values.end(), data);
    if (dims.empty()) {
        raw.ArrayType = OpcUa_VariantArrayType_Array;
        raw.Value.Array.Length = static_cast<OpcUa_Int32>(values.size());
        raw.Value.Array.Value.Int32Array = data;
    } else {
        // Array and Matrix share one union, so only the member that ArrayType names may be filled.
        raw.ArrayType = OpcUa_VariantArrayType_Matrix;
        raw.Value.Matrix.NoOfDimensions = static_cast<OpcUa_Int32>(dims.size());
        raw.Value.Matrix.Dimensions = dimensionBlock(dims);
        raw.Value.Matrix.Value.Int32Array = data;
    }
    return v;
}

// The two true flags ask for a copy that is freed on clear, so s does not depend on the lifetime
// of text. The length is passed in bytes, which keeps multi-byte characters whole.
void setText(OpcUa_String* s, const std::string& text)
{
    // Treats the slot as raw memory and frees nothing, so s must not already hold a string.
    OpcUa_String_Initialize(s);
    OpcUa_String_AttachToString(text.data(), static_cast<OpcUa_UInt32>(text.size()), 0, OpcUa_True, OpcUa_True, s);
}

UaVariant text(const std::string& value)
{
    UaVariant v;
    v.toOpcUaVariant()->Datatype = OpcUa_Types_String;
    setText(&v.toOpcUaVariant()->Value.String, value);
    return v;
}

// The block is one byte longer than Length says, so even an empty value asks for a block of one
// byte.
UaVariant bytes(const std::string& value)
{
    UaVariant v;
    OpcUa_Variant& raw = *v.toOpcUaVariant();
    raw.Datatype = OpcUa_Types_ByteString;
    raw.Value.ByteString.Length = static_cast<OpcUa_Int32>(value.size());
    raw.Value.ByteString.Data = block<OpcUa_Byte>(value.size() + 1);
    std::memcpy(raw.Value.ByteString.Data, value.data(), value.size());
    return v;
}

// Here dims counts strings, not characters: {2, 2} needs four entries in values, whatever their
// lengths. Each element gets its own copy of its text.
UaVariant texts(const std::vector<std::string>& values, const std::vector<OpcUa_Int32>& dims = {})
{
    UaVariant v;
    OpcUa_Variant& raw = *v.toOpcUaVariant();
    raw.Datatype = OpcUa_Types_String;
    OpcUa_String* data = block<OpcUa_String>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        setText(&data[i], values[i]);
    if (dims.empty()) {
        raw.ArrayType = OpcUa_VariantArrayType_Array;
        raw.Value.Array.Length = static_cast<OpcUa_Int32>(values.size());
        raw.Value.Array.Value.StringArray = data;
    } else {
        raw.ArrayType = OpcUa_VariantArrayType_Matrix;
        raw.Value.Matrix.NoOfDimensions = static_cast<OpcUa_Int32>(dims.size());
        raw.Value.Matrix.Dimensions = dimensionBlock(dims);
        raw.Value.Matrix.Value.StringArray = data;
    }
    return v;
}

// A null raw pointer becomes "<null>", which keeps it apart from an empty string in the expected
// texts: "[,z]" demands a first element that is empty but not null.
std::string str(const OpcUa_String& s)
{
    const char* raw = OpcUa_String_GetRawString(&s);
    return raw ? std::string(raw, OpcUa_String_StrSize(&s)) : "<null>";
}

// A printable form: type, shape and elements.
std::string show(const UaVariant& v)
{
    const OpcUa_Variant& raw = *v.toOpcUaVariant();
    std::string out;
    const void* elements = nullptr;
    OpcUa_Int32 count = 0;
    if (raw.ArrayType == OpcUa_VariantArrayType_Scalar) {
        // An empty variant is a scalar with the null type, so this test has to sit inside the
        // scalar branch.
        if (raw.Datatype == OpcUa_Types_Null)
            return "empty";
        if (raw.Datatype == OpcUa_Types_String)
            return "s:" + str(raw.Value.String);
        // A null byte string has length -1, which would become a huge size when converted for
        // std::string, so negative lengths count as 0.
        if (raw.Datatype == OpcUa_Types_ByteString)
            return "b:" + std::string(reinterpret_cast<const char*>(raw.Value.ByteString.Data),
                                      raw.Value.ByteString.Length > 0 ? raw.Value.ByteString.Length : 0);
        // Enough for these tests: a failed read of scalarInt must show "empty", and a value
        // wrongly left in the result would show "scalar" instead.
        return "scalar";
    }
    if (raw.ArrayType == OpcUa_VariantArrayType_Array) {
        out = "[";
        count = raw.Value.Array.Length;
        elements = raw.Value.Array.Value.Array;
    } else {
        // Starts at 1 because the loop multiplies: dimensions 2, 3 and 2 give 12 elements and the
        // prefix "m2x3x2[".
        count = 1;
        out = "m";
        for (OpcUa_Int32 i = 0; i < raw.Value.Matrix.NoOfDimensions; ++i) {
            out += (i ? "x" : "") + std::to_string(raw.Value.Matrix.Dimensions[i]);
            count *= raw.Value.Matrix.Dimensions[i];
        }
        out += "[";
        elements = raw.Value.Matrix.Value.Array;
    }
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        if (i)
            out += ",";
        if (raw.Datatype == OpcUa_Types_Int32)
            out += std::to_string(static_cast<const OpcUa_Int32*>(elements)[i]);
        else if (raw.Datatype == OpcUa_Types_String)
            out += str(static_cast<const OpcUa_String*>(elements)[i]);
        else
            out += "?";
    }
    return out + "]";
}

// value is a function rather than a variant, so each test builds its own fresh input at run time.
// result is the text that show() must give for the part read.
struct ReadCase { const char* name; UaVariant (*value)(); const char* range; OpcUa_StatusCode status; const char* result; };

UaVariant fiveInts() { return int32s({10, 20, 30, 40, 50}); }
UaVariant hello() { return text("Hello"); }
UaVariant helloBytes() { return bytes("Hello"); }
UaVariant twoTexts() { return texts({"ab", "wxyz"}); }
// Each value is ten times its row plus its column, stored row by row, so the expected texts show
// which cells were picked.
UaVariant matrix3x3() { return int32s({0, 1, 2, 10, 11, 12, 20, 21, 22}, {3, 3}); }
// The value at (i, j, k) is 6i + 2j + k. Range "1,0:2,1" therefore gives 6+0+1, 6+2+1 and 6+4+1,
// which is 7, 9 and 11.
UaVariant cube() { return int32s({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2, 3, 2}); }
UaVariant textMatrix() { return texts({"abc", "d", "efgh", "ij"}, {2, 2}); }
UaVariant scalarInt() { UaVariant v; v.setInt32(7); return v; }
UaVariant nothing() { return UaVariant(); }
// The four bytes in the middle are one character that takes two UTF-16 units, so "a" is unit 0,
// the pair is 1 to 2 and "b" is 3. The literal is split because b is a hex digit and would
// otherwise be read as part of the \x80 escape.
UaVariant surrogates() { return text("a\xF0\x9F\x98\x80" "b"); }

// A read clamps the high index but needs an existing low one: "3:9" on five elements gives the
// last two, while "5" has no data. For strings in arrays or matrices one more dimension selects
// characters without adding to the shape: "0:1,1,1:2" on textMatrix picks "d" and "ij", cuts them
// to "" and "j", and stays 2x1.
const ReadCase kRead[] = {
    {"array_range", fiveInts, "1:3", OpcUa_Good, "[20,30,40]"},
    {"array_range_clamped", fiveInts, "3:9", OpcUa_Good, "[40,50]"},
    {"array_single", fiveInts, "4", OpcUa_Good, "[50]"},
    {"array_past_end", fiveInts, "5", OpcUa_BadIndexRangeNoData, "empty"},
    {"array_two_dims", fiveInts, "1,1", OpcUa_BadIndexRangeNoData, "empty"},
    {"string_range", hello, "1:2", OpcUa_Good, "s:el"},
    {"string_single", hello, "4", OpcUa_Good, "s:o"},
    {"string_past_end", hello, "5", OpcUa_BadIndexRangeNoData, "empty"},
    {"string_clamped", hello, "3:100", OpcUa_Good, "s:lo"},
    {"string_units_not_bytes", surrogates, "1:2", OpcUa_Good, "s:\xF0\x9F\x98\x80"},
    {"bytes_range", helloBytes, "0:1", OpcUa_Good, "b:He"},
    {"int_scalar", scalarInt, "1:2", OpcUa_BadIndexRangeNoData, "empty"},
    {"empty_value", nothing, "0", OpcUa_BadIndexRangeNoData, "empty"},
    {"string_array_chars", twoTexts, "0:1,1:2", OpcUa_Good, "[b,xy]"},
    {"string_array_short_element", twoTexts, "0:1,3", OpcUa_Good, "[,z]"},
    {"string_array_no_element_long_enough", twoTexts, "0:1,5", OpcUa_BadIndexRangeNoData, "empty"},
    {"string_array_three_dims", twoTexts, "0,0,0", OpcUa_BadIndexRangeNoData, "empty"},
    {"matrix_column", matrix3x3, "0:1,1", OpcUa_Good, "m2x1[1,11]"},
    {"matrix_block", matrix3x3, "1:2,1:5", OpcUa_Good, "m2x2[11,12,21,22]"},
    {"matrix_past_end", matrix3x3, "3,0", OpcUa_BadIndexRangeNoData, "empty"},
    {"matrix_one_dim", matrix3x3, "1", OpcUa_BadIndexRangeNoData, "empty"},
    {"cube", cube, "1,0:2,1", OpcUa_Good, "m1x3x1[7,9,11]"},
    {"string_matrix_chars", textMatrix, "0:1,1,1:2", OpcUa_Good, "m2x1[,j]"},
};

class ReadIndexRange : public ::testing::TestWithParam<ReadCase> {};
TEST_P(ReadIndexRange, GivesThePart)
{
    const UaVariant value = GetParam().value();
    // Starts with a value, so the "empty" expected in the no-data cases shows that the failed read
    // cleared the result.
    UaVariant result = int32s({99});
    EXPECT_EQ(value.readIndexRange(UaNumericRange(GetParam().range), result), GetParam().status);
    EXPECT_EQ(show(result), GetParam().result);
}
// gtest builds test names from these, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(IndexRange, ReadIndexRange, ::testing::ValuesIn(kRead),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IndexRangeRead, InvalidRangeLeavesResultAlone)
{
    UaVariant result = int32s({99});
    // High below low is a malformed range, and unlike the no-data cases it must not touch the
    // result.
    EXPECT_EQ(fiveInts().readIndexRange(UaNumericRange("3:2"), result), OpcUa_BadIndexRangeInvalid);
    EXPECT_EQ(show(result), "[99]");
}

// Strings are used because each element owns a separate buffer: a copy of only the element
// structures would point at memory that clear() has released.
TEST(IndexRangeRead, ResultIsAnIndependentCopy)
{
    UaVariant value = twoTexts();
    UaVariant result;
    ASSERT_EQ(value.readIndexRange(UaNumericRange("1"), result), OpcUa_Good);
    value.clear();
    EXPECT_EQ(show(result), "[wxyz]");
}

// target and source are functions, so a write in one case cannot change the input of another.
// after is the whole target as show() prints it, which for a failed write must be its old content.
struct WriteCase
{
    const char* name;
    UaVariant (*target)();
    const char* range;
    UaVariant (*source)();
    OpcUa_StatusCode status;
    const char* after;
};

UaVariant threeInts() { return int32s({10, 20, 30}); }
UaVariant sevenEight() { return int32s({7, 8}); }
UaVariant sevenEightNine() { return int32s({7, 8, 9}); }
UaVariant seven() { return int32s({7}); }
// Relabels two 4-byte integers as one 8-byte double, which is why Length drops to 1. The range
// "1:2" wants two elements, so the expected type mismatch also shows that the type is checked
// before the count.
UaVariant doubles()
{
    UaVariant v = int32s({7, 8});
    v.toOpcUaVariant()->Datatype = OpcUa_Types_Double;
    v.toOpcUaVariant()->Value.Array.Length = 1;
    return v;
}
UaVariant xy() { return text("XY"); }
UaVariant x() { return text("X"); }
UaVariant xyz() { return text("XYZ"); }
UaVariant zzBytes() { return bytes("zz"); }
UaVariant pairOfTexts() { return texts({"P", "Q"}); }
// With "0:1,0:1" each pair overwrites the first two characters of its element: "ab" becomes "12"
// and "wxyz" becomes "34yz". With "0:1,1:2" the element "ab" has no character 2, so "wxyz" must
// stay unchanged as well.
UaVariant pairOfPairs() { return texts({"12", "34"}); }
UaVariant block2x2() { return int32s({-1, -2, -3, -4}, {2, 2}); }
// Fits the range "0:1,2", which is two rows by one column, but not "0:1,1:2", which is two by two.
UaVariant column2x1() { return int32s({-1, -2}, {2, 1}); }

// Writes do not clamp: every index must exist and the source must have exactly the size of the
// range, so "2:3" on three elements fails where a read would return one.
const WriteCase kWrite[] = {
    {"array_range", threeInts, "1:2", sevenEight, OpcUa_Good, "[10,7,8]"},
    {"array_single", threeInts, "0", seven, OpcUa_Good, "[7,20,30]"},
    {"array_too_long_source", threeInts, "1:2", sevenEightNine, OpcUa_BadIndexRangeNoData, "[10,20,30]"},
    {"array_high_past_end", threeInts, "2:3", sevenEight, OpcUa_BadIndexRangeNoData, "[10,20,30]"},
    {"array_single_needs_one", threeInts, "1", sevenEight, OpcUa_BadIndexRangeNoData, "[10,20,30]"},
    {"array_other_type", threeInts, "1:2", doubles, OpcUa_BadTypeMismatch, "[10,20,30]"},
    {"array_invalid_range", threeInts, "2:1", sevenEight, OpcUa_BadIndexRangeInvalid, "[10,20,30]"},
    {"string_range", hello, "1:2", xy, OpcUa_Good, "s:HXYlo"},
    {"string_single", hello, "1", x, OpcUa_Good, "s:HXllo"},
    {"string_source_too_long", hello, "1:2", xyz, OpcUa_BadIndexRangeNoData, "s:Hello"},
    {"string_past_end", hello, "4:5", xy, OpcUa_BadIndexRangeNoData, "s:Hello"},
    {"string_after_astral", surrogates, "3", x, OpcUa_Good, "s:a\xF0\x9F\x98\x80X"},
    {"bytes_range", helloBytes, "3:4", zzBytes, OpcUa_Good, "b:Helzz"},
    {"scalar_and_array", hello, "0", pairOfTexts, OpcUa_BadTypeMismatch, "s:Hello"},
    {"string_array_elements", twoTexts, "0:1", pairOfTexts, OpcUa_Good, "[P,Q]"},
    {"string_array_chars", twoTexts, "0:1,0:1", pairOfPairs, OpcUa_Good, "[12,34yz]"},
    {"string_array_chars_too_short", twoTexts, "0:1,1:2", pairOfPairs, OpcUa_BadIndexRangeNoData, "[ab,wxyz]"},
    {"string_array_char_single", twoTexts, "0:1,1", pairOfTexts, OpcUa_Good, "[aP,wQyz]"},
    {"matrix_block", matrix3x3, "1:2,0:1", block2x2, OpcUa_Good, "m3x3[0,1,2,-1,-2,12,-3,-4,22]"},
    {"matrix_column", matrix3x3, "0:1,2", column2x1, OpcUa_Good, "m3x3[0,1,-1,10,11,-2,20,21,22]"},
    {"matrix_shape_mismatch", matrix3x3, "0:1,1:2", column2x1, OpcUa_BadIndexRangeNoData,
     "m3x3[0,1,2,10,11,12,20,21,22]"},
    {"empty_value", nothing, "0", nothing, OpcUa_BadIndexRangeNoData, "empty"},
};

class WriteIndexRange : public ::testing::TestWithParam<WriteCase> {};
TEST_P(WriteIndexRange, ReplacesThePart)
{
    UaVariant target = GetParam().target();
    // The source is a temporary that is gone before show() runs, so the target must hold its own
    // copies.
    EXPECT_EQ(target.writeIndexRange(UaNumericRange(GetParam().range), GetParam().source()), GetParam().status);
    EXPECT_EQ(show(target), GetParam().after);
}
INSTANTIATE_TEST_SUITE_P(IndexRange, WriteIndexRange, ::testing::ValuesIn(kWrite),
                         [](const auto& info) { return std::string(info.param.name); });

// In 32 bits the flat offset 1*2 + 4294967295 would wrap to 1, a valid element, and the first read
// would wrongly succeed. In the second read the high index is clamped to 1, which leaves row 1,
// column 1: offset 3, value 4.
TEST(IndexRangeRead, LargeIndexesStayIn64Bits)
{
    const UaVariant value = int32s({1, 2, 3, 4}, {2, 2});
    UaVariant result;
    EXPECT_EQ(value.readIndexRange(UaNumericRange("1,4294967295"), result), OpcUa_BadIndexRangeNoData);
    EXPECT_EQ(value.readIndexRange(UaNumericRange("1,1:4294967295"), result), OpcUa_Good);
    EXPECT_EQ(show(result), "m1x1[4]");
}

} // namespace
