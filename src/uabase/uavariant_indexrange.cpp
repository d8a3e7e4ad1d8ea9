// Index ranges applied to a variant: the selected part of an array, matrix,
// String or ByteString read out as a new value, or overwritten in place. A String
// or ByteString counts as one more dimension; positions in a String count UTF-16
// code units.

#include <uabase/uavariant.h>

#include <uabase/uanumericrange.h>

#include "uabase_p.h"
#include "uavariant_p.h"

#include <cstring>
#include <string>
#include <vector>

using namespace uabase;

namespace {

// Applies a numeric range to m_value in both directions: readIndexRange copies the selected part
// into another variant, writeIndexRange replaces it in place. Both treat scalar text on its own
// and reduce arrays and matrices to a Shape, then turn the range into one Selection per dimension
// and let positions list the flat element indexes. If the range has one dimension more than the
// shape, it also cuts into each selected String or ByteString. Reading clips an upper bound to the
// data, while writing demands that range, target and source match exactly.
const OpcUa_Int32 kSingle = 1;

// The types that can take an extra range dimension. XmlElement isn't among them, so its content
// can't be sliced.
bool isText(OpcUa_Byte type)
{
    return type == OpcUa_Types_String || type == OpcUa_Types_ByteString;
}

bool hasElements(OpcUa_Byte type)
{
    // Relies on the type ids from Boolean to Variant being consecutive. Null lies below them, so a
    // null variant has nothing to select from.
    return type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Variant;
}

// The code units of a String (its byte length rules, so zero bytes survive).
std::u16string unitsOf(const OpcUa_String& s)
{
    std::u16string out;
    const OpcUa_CharA* raw = OpcUa_String_GetRawString(&s);
    const size_t size = OpcUa_String_StrSize(&s);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw);
    size_t at = 0;
    // A null raw pointer gives no units. The loop advances by the byte count that decodeUtf8
    // returns, so that count has to be positive for it to end.
    while (raw && at < size) {
        int32_t cp = 0;
        at += static_cast<size_t>(decodeUtf8(p + at, size - at, cp));
        // A code point above U+FFFF is stored as a surrogate pair and takes two positions: "a"
        // followed by U+1F600 has length 3.
        appendUtf16(out, cp);
    }
    return out;
}

// Fills an initialised String with the units as UTF-8; an empty text is the
// empty, not the null, string.
void setUnits(OpcUa_String& s, const char16_t* units, size_t count)
{
    std::string utf8;
    appendUtf8FromUtf16(utf8, units, count);
    // The String must own its bytes because utf8 is destroyed on return; the two true flags ask
    // for a copy that is freed when the String is cleared. Passing the length keeps embedded zero
    // bytes.
    OpcUa_String_AttachToString(utf8.c_str(), static_cast<OpcUa_UInt32>(utf8.size()), 0, OpcUa_True, OpcUa_True, &s);
}

// Gives the length in the unit that ranges use: UTF-16 units for a String, bytes for a ByteString.
// A String is decoded anew on each call, so the cost grows with its size. A negative ByteString
// length counts as 0.
OpcUa_UInt32 textLength(OpcUa_Byte type, const void* element)
{
    if (type == OpcUa_Types_String)
        return static_cast<OpcUa_UInt32>(unitsOf(*static_cast<const OpcUa_String*>(element)).size());
    const OpcUa_ByteString& b = *static_cast<const OpcUa_ByteString*>(element);
    return b.Length > 0 ? static_cast<OpcUa_UInt32>(b.Length) : 0;
}

// Writes units or bytes [low, low + count) of source into the zeroed element
// destination; count 0 gives an empty element.
void cutText(OpcUa_Byte type, const void* source, OpcUa_UInt32 low, OpcUa_UInt32 count, void* destination)
{
    if (type == OpcUa_Types_String) {
        OpcUa_String& out = *static_cast<OpcUa_String*>(destination);
        OpcUa_String_Initialize(&out);
        const std::u16string units = unitsOf(*static_cast<const OpcUa_String*>(source));
        // With count 0, low may lie beyond the end of a shorter text, so the pointer isn't even
        // formed in that case.
        setUnits(out, count ? units.data() + low : u"", count);
        return;
    }
    const OpcUa_ByteString& in = *static_cast<const OpcUa_ByteString*>(source);
    OpcUa_ByteString& out = *static_cast<OpcUa_ByteString*>(destination);
    // The destination is made a valid empty ByteString first, so the early returns leave nothing
    // undefined behind.
    out.Length = 0;
    out.Data = nullptr;
    if (count == 0)
        return;
    out.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(count));
    if (out.Data == nullptr)
        return;
    std::memcpy(out.Data, in.Data + low, count);
    out.Length = static_cast<OpcUa_Int32>(count);
}

// Overwrites units or bytes [low, low + count) of target with the whole of patch.
void patchText(OpcUa_Byte type, void* target, OpcUa_UInt32 low, OpcUa_UInt32 count, const void* patch)
{
    if (type == OpcUa_Types_String) {
        OpcUa_String& t = *static_cast<OpcUa_String*>(target);
        std::u16string units = unitsOf(t);
        // The caller has checked that patch is count units long, so the number of units stays the
        // same. The UTF-8 size can still change, for instance when "a" gives way to "é", hence the
        // new String below.
        units.replace(low, count, unitsOf(*static_cast<const OpcUa_String*>(patch)));
        OpcUa_String fresh;
        OpcUa_String_Initialize(&fresh);
        setUnits(fresh, units.data(), units.size());
        // Target and patch have both been read by now, so clearing is harmless even if they are
        // the same String. The plain assignment hands over the buffer of fresh, which must not be
        // cleared afterwards.
        OpcUa_String_Clear(&t);
        t = fresh;
        return;
    }
    OpcUa_ByteString& t = *static_cast<OpcUa_ByteString*>(target);
    // Bytes are overwritten without reallocation, which needs low + count to stay within the
    // target and patch to hold count bytes. writeIndexRange checks both before it calls.
    std::memcpy(t.Data + low, static_cast<const OpcUa_ByteString*>(patch)->Data, count);
}

// The shape of a value: one length per dimension and its element block.
struct Shape
{
    // Outermost dimension first; a scalar leaves it empty, which the callers refuse as k == 0.
    std::vector<OpcUa_UInt32> lengths;
    // Points into the variant's own block and isn't owned here. writeIndexRange changes the
    // variant through it.
    char* elements = nullptr;
    // False when matrixCount rejects the dimensions of a matrix; the other fields are then not to
    // be used.
    bool valid = true;
};

Shape shapeOf(const OpcUa_Variant& v)
{
    Shape shape;
    if (v.ArrayType == OpcUa_VariantArrayType_Array) {
        shape.lengths.push_back(v.Value.Array.Length > 0 ? static_cast<OpcUa_UInt32>(v.Value.Array.Length) : 0);
        shape.elements = static_cast<char*>(v.Value.Array.Value.Array);
    } else if (v.ArrayType == OpcUa_VariantArrayType_Matrix) {
        OpcUa_Int32 count = 0;
        // Just the verdict of matrixCount matters; count is not used further.
        if (!matrixCount(v.Value.Matrix, count)) {
            shape.valid = false;
            return shape;
        }
        for (OpcUa_Int32 i = 0; i < v.Value.Matrix.NoOfDimensions; ++i)
            shape.lengths.push_back(v.Value.Matrix.Dimensions[i] > 0 ? static_cast<OpcUa_UInt32>(v.Value.Matrix.Dimensions[i]) : 0);
        shape.elements = static_cast<char*>(v.Value.Matrix.Value.Array);
    }
    // Without an element block every length becomes 0, so each lower bound fails the callers'
    // range check and the null pointer is never used.
    if (shape.elements == nullptr) {
        for (OpcUa_UInt32& length : shape.lengths)
            length = 0;
    }
    return shape;
}

// A run of count indexes from low in one dimension. Both callers add it after checking low against
// the length, so count is at least 1, and positions depends on that.
struct Selection
{
    OpcUa_UInt32 low;
    OpcUa_UInt32 count;
};

// The flat positions of the selected elements in row-major order.
std::vector<OpcUa_UInt64> positions(const Shape& shape, const std::vector<Selection>& selected)
{
    const size_t k = shape.lengths.size();
    std::vector<OpcUa_UInt64> strides(k, 1);
    // The last dimension varies fastest: lengths {2, 3} give strides {3, 1}.
    for (size_t d = k; d-- > 1;)
        strides[d - 1] = strides[d] * shape.lengths[d];
    std::vector<OpcUa_UInt64> out;
    std::vector<OpcUa_UInt32> at(k, 0);
    for (;;) {
        OpcUa_UInt64 flat = 0;
        // With lengths {2, 3}, rows 0 to 1 and columns 1 to 2, the results are 1, 2, 4 and 5.
        for (size_t d = 0; d < k; ++d)
            flat += static_cast<OpcUa_UInt64>(selected[d].low + at[d]) * strides[d];
        out.push_back(flat);
        size_t d = k;
        // Counts like an odometer: the last index goes up first, and one that reaches its count
        // returns to 0 and carries into the dimension before it. A carry out of dimension 0 means
        // every combination has been listed.
        while (d > 0) {
            --d;
            if (++at[d] < selected[d].count)
                break;
            at[d] = 0;
            if (d == 0)
                return out;
        }
        // With no dimensions the loop above never runs, so this is what ends the function.
        if (k == 0)
            return out;
    }
}

} // namespace

// An invalid range leaves result alone; after that check it is emptied, so the later failures
// don't leave old data in it. It must be a different variant from this one, because it is cleared
// before m_value is read.
OpcUa_StatusCode UaVariant::readIndexRange(const UaNumericRange& range, UaVariant& result) const
{
    if (!range.isValid())
        return OpcUa_BadIndexRangeInvalid;
    result.clear();
    const OpcUa_Variant& v = m_value;
    const OpcUa_Byte type = v.Datatype;
    if (!hasElements(type))
        return OpcUa_BadIndexRangeNoData;
    const OpcUa_UInt32 dims = range.dimensionCount();
    OpcUa_Variant& out = *result.toOpcUaVariant();

    if (v.ArrayType == OpcUa_VariantArrayType_Scalar) {
        if (!isText(type) || dims != 1)
            return OpcUa_BadIndexRangeNoData;
        const UaNumericRangeDimension d = range.dimension(0);
        const OpcUa_UInt32 n = textLength(type, &v.Value);
        // A start beyond the end is an error and isn't clipped; empty text therefore never yields
        // data.
        if (d.m_low >= n)
            return OpcUa_BadIndexRangeNoData;
        // The upper bound is clipped to the last position, and a single index ignores m_high. For
        // "hello" and 3:9, n is 5, high becomes 4 and two units, "lo", are copied.
        const OpcUa_UInt32 high = d.m_type == kSingle ? d.m_low : (d.m_high < n ? d.m_high : n - 1);
        cutText(type, &v.Value, d.m_low, high - d.m_low + 1, &out.Value);
        out.Datatype = type;
        return OpcUa_Good;
    }

    const Shape shape = shapeOf(v);
    if (!shape.valid)
        return OpcUa_BadIndexRangeNoData;
    const OpcUa_UInt32 k = static_cast<OpcUa_UInt32>(shape.lengths.size());
    // For an array of String, two range dimensions select elements and then units within them; for
    // an array of numbers the same range finds no data.
    const bool extra = isText(type) && dims == k + 1;
    if (k == 0 || (dims != k && !extra))
        return OpcUa_BadIndexRangeNoData;

    std::vector<Selection> selected;
    OpcUa_UInt64 total = 1;
    for (OpcUa_UInt32 i = 0; i < k; ++i) {
        const UaNumericRangeDimension d = range.dimension(i);
        const OpcUa_UInt32 length = shape.lengths[i];
        if (d.m_low >= length)
            return OpcUa_BadIndexRangeNoData;
        const OpcUa_UInt32 high = d.m_type == kSingle ? d.m_low : (d.m_high < length ? d.m_high : length - 1);
        selected.push_back({d.m_low, high - d.m_low + 1});
        // Each count is at most the length of its dimension, so total can't exceed the number of
        // elements in the source.
        total *= selected.back().count;
    }
    const std::vector<OpcUa_UInt64> from = positions(shape, selected);
    const OpcUa_UInt32 size = elementSize(type);

    UaNumericRangeDimension inner = {0, 0, 0};
    if (extra) {
        inner = range.dimension(k);
        bool any = false;
        for (OpcUa_UInt64 p : from) {
            // One element that reaches the inner start is enough. From {"abc", "a"}, the range
            // 0:1,1:2 gives {"bc", ""}: the short element stays in the result as an empty one. If
            // all are too short there is no data, and that is settled before memory is allocated.
            if (textLength(type, shape.elements + p * size) > inner.m_low) {
                any = true;
                break;
            }
        }
        if (!any)
            return OpcUa_BadIndexRangeNoData;
    }

    void* block = allocElements(type, static_cast<OpcUa_Int32>(total));
    if (block == nullptr)
        return OpcUa_BadOutOfMemory;
    char* to = static_cast<char*>(block);
    for (OpcUa_UInt64 p : from) {
        const void* source = shape.elements + p * size;
        if (extra) {
            const OpcUa_UInt32 n = textLength(type, source);
            OpcUa_UInt32 count = 0;
            if (inner.m_low < n) {
                const OpcUa_UInt32 high = inner.m_type == kSingle ? inner.m_low : (inner.m_high < n ? inner.m_high : n - 1);
                // Clipped separately for each element, since their lengths differ.
                count = high - inner.m_low + 1;
            }
            cutText(type, source, inner.m_low, count, to);
        } else {
            copyElement(type, source, to);
        }
        to += size;
    }

    out.Datatype = type;
    if (v.ArrayType == OpcUa_VariantArrayType_Array) {
        out.ArrayType = OpcUa_VariantArrayType_Array;
        out.Value.Array.Length = static_cast<OpcUa_Int32>(total);
        out.Value.Array.Value.Array = block;
        return OpcUa_Good;
    }
    OpcUa_Int32* lengths = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(k * sizeof(OpcUa_Int32)));
    if (lengths == nullptr) {
        // Elements such as Strings own memory of their own, so they have to be cleared before the
        // block that holds them is freed.
        clearElements(type, block, static_cast<OpcUa_Int32>(total));
        OpcUa_Memory_Free(block);
        return OpcUa_BadOutOfMemory;
    }
    // Dimensions narrowed to one index are kept with length 1: the range 1,0:1 on a 3 by 4 matrix
    // gives a 1 by 2 matrix, not an array.
    for (OpcUa_UInt32 i = 0; i < k; ++i)
        lengths[i] = static_cast<OpcUa_Int32>(selected[i].count);
    out.ArrayType = OpcUa_VariantArrayType_Matrix;
    out.Value.Matrix.NoOfDimensions = static_cast<OpcUa_Int32>(k);
    out.Value.Matrix.Dimensions = lengths;
    // From here the block belongs to result, as lengths does.
    out.Value.Matrix.Value.Array = block;
    return OpcUa_Good;
}

// Works on all or nothing: the range must lie wholly inside the target and the source must have
// exactly the selected shape. These checks come before the first change, so a mismatch leaves the
// variant as it was.
OpcUa_StatusCode UaVariant::writeIndexRange(const UaNumericRange& range, const UaVariant& source)
{
    if (!range.isValid())
        return OpcUa_BadIndexRangeInvalid;
    const OpcUa_Variant& src = *source.toOpcUaVariant();
    OpcUa_Variant& v = m_value;
    // No conversion is tried; a scalar can't fill a one-element range of an array either.
    if (src.ArrayType != v.ArrayType || src.Datatype != v.Datatype)
        return OpcUa_BadTypeMismatch;
    const OpcUa_Byte type = v.Datatype;
    if (!hasElements(type))
        return OpcUa_BadIndexRangeNoData;
    const OpcUa_UInt32 dims = range.dimensionCount();

    if (v.ArrayType == OpcUa_VariantArrayType_Scalar) {
        if (!isText(type) || dims != 1)
            return OpcUa_BadIndexRangeNoData;
        const UaNumericRangeDimension d = range.dimension(0);
        const OpcUa_UInt32 n = textLength(type, &v.Value);
        const OpcUa_UInt32 count = d.m_type == kSingle ? 1 : d.m_high - d.m_low + 1;
        // Nothing is clipped here, unlike in readIndexRange: 3:9 on "hello" fails. With 1:2 the
        // source must be two units long, so "EY" turns it into "hEYlo".
        if (d.m_low >= n || (d.m_type != kSingle && d.m_high >= n) || textLength(type, &src.Value) != count)
            return OpcUa_BadIndexRangeNoData;
        patchText(type, &v.Value, d.m_low, count, &src.Value);
        return OpcUa_Good;
    }

    const Shape shape = shapeOf(v);
    const Shape sourceShape = shapeOf(src);
    if (!shape.valid || !sourceShape.valid || shape.lengths.size() != sourceShape.lengths.size())
        return OpcUa_BadIndexRangeNoData;
    const OpcUa_UInt32 k = static_cast<OpcUa_UInt32>(shape.lengths.size());
    const bool extra = isText(type) && dims == k + 1;
    if (k == 0 || (dims != k && !extra))
        return OpcUa_BadIndexRangeNoData;

    std::vector<Selection> selected;
    for (OpcUa_UInt32 i = 0; i < k; ++i) {
        const UaNumericRangeDimension d = range.dimension(i);
        const OpcUa_UInt32 length = shape.lengths[i];
        const OpcUa_UInt32 count = d.m_type == kSingle ? 1 : d.m_high - d.m_low + 1;
        // The source length must equal the count in every dimension, so a row can't be filled from
        // a column of the same size.
        if (d.m_low >= length || (d.m_type != kSingle && d.m_high >= length) || sourceShape.lengths[i] != count)
            return OpcUa_BadIndexRangeNoData;
        selected.push_back({d.m_low, count});
    }
    // Listed in row-major order, which is also how the source lies in memory; entry i is therefore
    // the place for source element i.
    const std::vector<OpcUa_UInt64> targets = positions(shape, selected);
    const OpcUa_UInt32 size = elementSize(type);

    if (extra) {
        const UaNumericRangeDimension inner = range.dimension(k);
        const OpcUa_UInt32 count = inner.m_type == kSingle ? 1 : inner.m_high - inner.m_low + 1;
        for (size_t i = 0; i < targets.size(); ++i) {
            // The sum is formed in 64 bits so that a large start can't wrap around and pass the
            // comparison.
            const OpcUa_UInt64 last = static_cast<OpcUa_UInt64>(inner.m_low) + count - 1;
            if (last >= textLength(type, shape.elements + targets[i] * size) ||
                textLength(type, sourceShape.elements + i * size) != count)
                return OpcUa_BadIndexRangeNoData;
        }
        // A loop of its own, begun after every element has passed, so one that is too short can't
        // leave the array half patched.
        for (size_t i = 0; i < targets.size(); ++i)
            patchText(type, shape.elements + targets[i] * size, inner.m_low, count, sourceShape.elements + i * size);
        return OpcUa_Good;
    }

    // The copies are made first, so a failed allocation leaves the variant as it was.
    const OpcUa_Int32 n = static_cast<OpcUa_Int32>(targets.size());
    char* copies = static_cast<char*>(allocElements(type, n));
    if (copies == nullptr)
        return OpcUa_BadOutOfMemory;
    for (OpcUa_Int32 i = 0; i < n; ++i)
        copyElement(type, sourceShape.elements + static_cast<size_t>(i) * size, copies + static_cast<size_t>(i) * size);
    for (OpcUa_Int32 i = 0; i < n; ++i) {
        char* target = shape.elements + targets[i] * size;
        // Releases what the old element owned before its bytes are overwritten; otherwise that
        // memory would be lost.
        clearElements(type, target, 1);
        // A bytewise move: ownership of any inner memory passes from the copy to the variant.
        std::memcpy(target, copies + static_cast<size_t>(i) * size, size);
    }
    // Frees the block alone. Clearing the elements as well would release memory that the variant
    // now owns.
    OpcUa_Memory_Free(copies);
    return OpcUa_Good;
}
