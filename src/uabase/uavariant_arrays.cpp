// Array and matrix read conversions and the in-place type change of UaVariant.

#include <uabase/uavariant.h>

#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include "uavariant_p.h"

#include <cstring>
#include <type_traits>

using namespace uabase;

namespace {

// The branch is picked at compile time, so an array class needs only clear() and UaByteBuffer
// needs only default construction and assignment.
template <typename A>
void clearOutput(A& out)
{
    if constexpr (std::is_same<A, UaByteBuffer>::value)
        out = UaByteBuffer();
    else
        out.clear();
}

// Consumes block in both branches, so the caller must not free or reuse it afterwards. A byte
// buffer is built from the block, which is then freed here; the array classes receive the block
// itself through attach().
template <typename A>
void takeElements(A& out, OpcUa_Int32 count, void* block)
{
    clearOutput(out);
    if constexpr (std::is_same<A, UaByteBuffer>::value) {
        if (count > 0 && block)
            out = UaByteBuffer(static_cast<const char*>(block), count);
        OpcUa_Memory_Free(block);
    } else {
        // A negative count or a null block becomes a length of zero, so a Length of -1 gives an
        // empty array instead of a negative size.
        out.attach(count > 0 && block ? count : 0, static_cast<typename A::ElementType*>(block));
    }
}

} // namespace

// Requires an exact match of element type; no element is converted here. An empty variant counts
// as success and empties value, while every error return leaves value as it was.
template <typename A>
OpcUa_StatusCode UaVariant::toArray(A& value, OpcUa_Byte builtInType) const
{
    if (isEmpty()) {
        clearOutput(value);
        return OpcUa_Good;
    }
    if (m_value.ArrayType != OpcUa_VariantArrayType_Array || m_value.Datatype != builtInType)
        return OpcUa_BadOutOfRange;
    const OpcUa_Int32 length = m_value.Value.Array.Length;
    // Rejecting a positive length with a null pointer here means that the same state found in the
    // copy below can only come from a failed copy, which is why that one reports out of memory.
    if (length > 0 && !m_value.Value.Array.Value.Array)
        return OpcUa_BadOutOfRange;
    OpcUa_Variant copy;
    copyVariant(&m_value, &copy);
    if (length > 0 && !copy.Value.Array.Value.Array)
        return OpcUa_BadOutOfMemory;
    // copy is a plain C struct without a destructor, so its element block passes to value with
    // exactly one owner. Clearing copy after this point would release elements that value now
    // uses.
    takeElements(value, copy.Value.Array.Length, copy.Value.Array.Value.Array);
    return OpcUa_Good;
}

// Adds one more source to toArray: a scalar string holding a list. The string is split into items,
// the items are converted as a string array, and the result is read back with toArray. All of it
// happens in a separate variant, so this one keeps its string.
template <typename A>
OpcUa_StatusCode UaVariant::toListArray(A& value, OpcUa_Byte builtInType) const
{
    if (m_value.ArrayType != OpcUa_VariantArrayType_Scalar || m_value.Datatype != OpcUa_Types_String)
        return toArray(value, builtInType);
    UaStringArray items;
    if (OpcUa_IsBad(stringToStringArray(m_value.Value.String, items)))
        return OpcUa_BadOutOfRange;
    UaVariant temporary;
    temporary.setStringArray(items, true);
    // temporary already holds an array, so changeType goes to changeStringArray and does not come
    // back here through the scalar string path. One item that cannot be converted fails the whole
    // list with BadOutOfRange.
    if (OpcUa_IsBad(temporary.changeType(static_cast<OpcUa_BuiltInType>(builtInType), true)))
        return OpcUa_BadOutOfRange;
    return temporary.toArray(value, builtInType);
}

// Delivers the elements as one flat block plus the dimensions that give it its shape. Wrong shape
// or type is reported as BadTypeMismatch, where toArray uses BadOutOfRange. value and dimensions
// must be different objects, which matters for Int32, where both have the same class: the
// dimensions are attached last and would replace the elements.
template <typename A>
OpcUa_StatusCode UaVariant::toMatrix(A& value, UaInt32Array& dimensions, OpcUa_Byte builtInType) const
{
    if (isEmpty()) {
        clearOutput(value);
        dimensions.clear();
        return OpcUa_Good;
    }
    if (m_value.ArrayType != OpcUa_VariantArrayType_Matrix || m_value.Datatype != builtInType)
        return OpcUa_BadTypeMismatch;
    const OpcUa_VariantMatrixValue& m = m_value.Value.Matrix;
    if (m.NoOfDimensions != 0 && !m.Dimensions)
        return OpcUa_BadTypeMismatch;
    OpcUa_Int32 count = 0;
    if (!matrixCount(m, count))
        return OpcUa_BadTypeMismatch;
    // With no dimensions, count is 1 just for the next check, so a null element pointer is still
    // refused. It then drops back to 0, and a matrix that passes yields an empty value.
    if (m.NoOfDimensions == 0)
        count = 1;
    if (count != 0 && !m.Value.Array)
        return OpcUa_BadTypeMismatch;
    if (m.NoOfDimensions == 0)
        count = 0;
    OpcUa_Variant copy;
    copyVariant(&m_value, &copy);
    // The array type of the copy tells whether copying worked; anything but a matrix is treated as
    // an allocation failure, before its pointers are read.
    if (copy.ArrayType != OpcUa_VariantArrayType_Matrix)
        return OpcUa_BadOutOfMemory;
    // Elements and dimensions are two separate blocks, and both change owner here, so copy must
    // not be cleared afterwards.
    takeElements(value, count, copy.Value.Matrix.Value.Array);
    dimensions.clear();
    dimensions.attach(copy.Value.Matrix.NoOfDimensions, copy.Value.Matrix.Dimensions);
    return OpcUa_Good;
}

// Readers made with this macro accept only an array of exactly TypeId. ByteString and XmlElement
// share one array class, so TypeId alone tells them apart.
#define UA_TO_ARRAY(Name, ArrayClass, TypeId) \
    OpcUa_StatusCode UaVariant::to##Name##Array(ArrayClass& value) const { return toArray(value, TypeId); }
// Readers made with this macro also take a scalar string and parse it as a list.
#define UA_TO_LIST_ARRAY(Name, ArrayClass, TypeId) \
    OpcUa_StatusCode UaVariant::to##Name##Array(ArrayClass& value) const { return toListArray(value, TypeId); }
UA_TO_LIST_ARRAY(Bool, UaBooleanArray, OpcUa_Types_Boolean)
UA_TO_LIST_ARRAY(SByte, UaSByteArray, OpcUa_Types_SByte)
UA_TO_LIST_ARRAY(Int16, UaInt16Array, OpcUa_Types_Int16)
UA_TO_LIST_ARRAY(UInt16, UaUInt16Array, OpcUa_Types_UInt16)
UA_TO_LIST_ARRAY(Int32, UaInt32Array, OpcUa_Types_Int32)
UA_TO_LIST_ARRAY(UInt32, UaUInt32Array, OpcUa_Types_UInt32)
UA_TO_LIST_ARRAY(Int64, UaInt64Array, OpcUa_Types_Int64)
UA_TO_LIST_ARRAY(UInt64, UaUInt64Array, OpcUa_Types_UInt64)
UA_TO_LIST_ARRAY(Float, UaFloatArray, OpcUa_Types_Float)
UA_TO_LIST_ARRAY(Double, UaDoubleArray, OpcUa_Types_Double)
UA_TO_LIST_ARRAY(DateTime, UaDateTimeArray, OpcUa_Types_DateTime)
UA_TO_LIST_ARRAY(Guid, UaGuidArray, OpcUa_Types_Guid)
UA_TO_ARRAY(ByteString, UaByteStringArray, OpcUa_Types_ByteString)
UA_TO_ARRAY(XmlElement, UaByteStringArray, OpcUa_Types_XmlElement)
UA_TO_ARRAY(NodeId, UaNodeIdArray, OpcUa_Types_NodeId)
UA_TO_ARRAY(ExpandedNodeId, UaExpandedNodeIdArray, OpcUa_Types_ExpandedNodeId)
UA_TO_ARRAY(StatusCode, UaStatusCodeArray, OpcUa_Types_StatusCode)
UA_TO_ARRAY(QualifiedName, UaQualifiedNameArray, OpcUa_Types_QualifiedName)
UA_TO_ARRAY(LocalizedText, UaLocalizedTextArray, OpcUa_Types_LocalizedText)
UA_TO_ARRAY(ExtensionObject, UaExtensionObjectArray, OpcUa_Types_ExtensionObject)
UA_TO_ARRAY(DataValue, UaDataValues, OpcUa_Types_DataValue)
UA_TO_ARRAY(Variant, UaVariantArray, OpcUa_Types_Variant)
#undef UA_TO_ARRAY
#undef UA_TO_LIST_ARRAY

OpcUa_StatusCode UaVariant::toByteArray(UaByteBuffer& value) const
{
    // A scalar ByteString is accepted as a sequence of bytes. Anything else must be a Byte array
    // or a string list.
    if (m_value.ArrayType == OpcUa_VariantArrayType_Scalar && m_value.Datatype == OpcUa_Types_ByteString) {
        const OpcUa_ByteString& bytes = m_value.Value.ByteString;
        // A null ByteString has a Length of -1, so the test for a positive length keeps it from
        // being used as a size and gives an empty buffer.
        value = bytes.Length > 0 && bytes.Data ? UaByteBuffer(reinterpret_cast<const char*>(bytes.Data), bytes.Length)
                                               : UaByteBuffer();
        return OpcUa_Good;
    }
    return toListArray(value, OpcUa_Types_Byte);
}

OpcUa_StatusCode UaVariant::toStringArray(UaStringArray& value) const
{
    // The split items are already the wanted type, so no changeType step follows and the status of
    // the split is returned unchanged.
    if (m_value.ArrayType == OpcUa_VariantArrayType_Scalar && m_value.Datatype == OpcUa_Types_String)
        return stringToStringArray(m_value.Value.String, value);
    return toArray(value, OpcUa_Types_String);
}

// Matrix readers have no fallback for string lists or scalar ByteStrings; the variant must hold a
// matrix of exactly TypeId.
#define UA_TO_MATRIX(Name, ArrayClass, TypeId)                                                          \
    OpcUa_StatusCode UaVariant::to##Name##Matrix(ArrayClass& value, UaInt32Array& dimensions) const \
    {                                                                                                 \
        return toMatrix(value, dimensions, TypeId);                                                   \
    }
UA_TO_MATRIX(Bool, UaBooleanArray, OpcUa_Types_Boolean)
UA_TO_MATRIX(SByte, UaSByteArray, OpcUa_Types_SByte)
UA_TO_MATRIX(Byte, UaByteBuffer, OpcUa_Types_Byte)
UA_TO_MATRIX(Int16, UaInt16Array, OpcUa_Types_Int16)
UA_TO_MATRIX(UInt16, UaUInt16Array, OpcUa_Types_UInt16)
UA_TO_MATRIX(Int32, UaInt32Array, OpcUa_Types_Int32)
UA_TO_MATRIX(UInt32, UaUInt32Array, OpcUa_Types_UInt32)
UA_TO_MATRIX(Int64, UaInt64Array, OpcUa_Types_Int64)
UA_TO_MATRIX(UInt64, UaUInt64Array, OpcUa_Types_UInt64)
UA_TO_MATRIX(Float, UaFloatArray, OpcUa_Types_Float)
UA_TO_MATRIX(Double, UaDoubleArray, OpcUa_Types_Double)
UA_TO_MATRIX(String, UaStringArray, OpcUa_Types_String)
UA_TO_MATRIX(DateTime, UaDateTimeArray, OpcUa_Types_DateTime)
UA_TO_MATRIX(Guid, UaGuidArray, OpcUa_Types_Guid)
UA_TO_MATRIX(ByteString, UaByteStringArray, OpcUa_Types_ByteString)
UA_TO_MATRIX(XmlElement, UaByteStringArray, OpcUa_Types_XmlElement)
UA_TO_MATRIX(NodeId, UaNodeIdArray, OpcUa_Types_NodeId)
UA_TO_MATRIX(ExpandedNodeId, UaExpandedNodeIdArray, OpcUa_Types_ExpandedNodeId)
UA_TO_MATRIX(StatusCode, UaStatusCodeArray, OpcUa_Types_StatusCode)
UA_TO_MATRIX(QualifiedName, UaQualifiedNameArray, OpcUa_Types_QualifiedName)
UA_TO_MATRIX(LocalizedText, UaLocalizedTextArray, OpcUa_Types_LocalizedText)
UA_TO_MATRIX(ExtensionObject, UaExtensionObjectArray, OpcUa_Types_ExtensionObject)
UA_TO_MATRIX(DataValue, UaDataValues, OpcUa_Types_DataValue)
UA_TO_MATRIX(Variant, UaVariantArray, OpcUa_Types_Variant)
#undef UA_TO_MATRIX

// ---------------------------------------------------------------------------------
// changeType

OpcUa_StatusCode UaVariant::changeScalar(OpcUa_BuiltInType type)
{
    // The new value is built in result and moved over only at the end, so a failed conversion
    // leaves this variant with its old type and value.
    UaVariant result;
    OpcUa_StatusCode status = OpcUa_Good;
    switch (type) {
// Reads this variant through the checked scalar reader into a zeroed local, and stores it in
// result only if the reader reports Good. String has its own case because toString() gives no
// status, so that change always succeeds.
#define UA_CHANGE_CASE(TypeId, CType, Reader, Setter) \
    case TypeId: {                                    \
        CType v{};                                    \
        status = Reader(v);                           \
        if (OpcUa_IsGood(status))                     \
            result.Setter(v);                         \
        break;                                        \
    }
        UA_CHANGE_CASE(OpcUa_Types_Boolean, OpcUa_Boolean, toBool, setBool)
        UA_CHANGE_CASE(OpcUa_Types_SByte, OpcUa_SByte, toSByte, setSByte)
        UA_CHANGE_CASE(OpcUa_Types_Byte, OpcUa_Byte, toByte, setByte)
        UA_CHANGE_CASE(OpcUa_Types_Int16, OpcUa_Int16, toInt16, setInt16)
        UA_CHANGE_CASE(OpcUa_Types_UInt16, OpcUa_UInt16, toUInt16, setUInt16)
        UA_CHANGE_CASE(OpcUa_Types_Int32, OpcUa_Int32, toInt32, setInt32)
        UA_CHANGE_CASE(OpcUa_Types_UInt32, OpcUa_UInt32, toUInt32, setUInt32)
        UA_CHANGE_CASE(OpcUa_Types_Int64, OpcUa_Int64, toInt64, setInt64)
        UA_CHANGE_CASE(OpcUa_Types_UInt64, OpcUa_UInt64, toUInt64, setUInt64)
        UA_CHANGE_CASE(OpcUa_Types_Float, OpcUa_Float, toFloat, setFloat)
        UA_CHANGE_CASE(OpcUa_Types_Double, OpcUa_Double, toDouble, setDouble)
        UA_CHANGE_CASE(OpcUa_Types_DateTime, UaDateTime, toDateTime, setDateTime)
#undef UA_CHANGE_CASE
    case OpcUa_Types_String: result.setString(toString()); break;
    case OpcUa_Types_ByteString: {
        UaByteString bytes;
        status = toByteString(bytes);
        if (OpcUa_IsGood(status))
            result.setByteString(bytes, true);
        break;
    }
    default: return OpcUa_BadTypeMismatch;
    }
    // The order matters: clear() releases the old content, the struct assignment then copies
    // pointers as they are, and detach() makes result give them up so that its destructor does not
    // free what m_value now holds.
    if (OpcUa_IsGood(status)) {
        clear();
        m_value = result.m_value;
        result.detach();
    }
    return status;
}

OpcUa_StatusCode UaVariant::changeStringArray(OpcUa_BuiltInType type)
{
    // The ids from Boolean to Double are contiguous (1 to 11) and DateTime is 13, so String at 12
    // is excluded. All accepted types have a fixed size and own no memory, which the raw copy and
    // the plain free below depend on.
    if (!((type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Double) || type == OpcUa_Types_DateTime))
        return OpcUa_BadTypeMismatch;
    const OpcUa_Int32 length = m_value.Value.Array.Length > 0 ? m_value.Value.Array.Length : 0;
    const OpcUa_String* strings = m_value.Value.Array.Value.StringArray;
    if (length > 0 && !strings)
        return OpcUa_BadTypeMismatch;
    // An empty array gets no block, so a null pointer means out of memory only when length is
    // positive.
    void* block = length > 0 ? allocElements(static_cast<OpcUa_Byte>(type), length) : nullptr;
    if (length > 0 && !block)
        return OpcUa_BadOutOfMemory;
    const OpcUa_UInt32 size = elementSize(type);
    for (OpcUa_Int32 i = 0; i < length; ++i) {
        UaVariant item;
        item.m_value.Datatype = OpcUa_Types_String;
        // The item needs its own copy of the string, because changeScalar clears the item on
        // success and would otherwise release a string that still belongs to this array.
        OpcUa_String_StrnCpy(&item.m_value.Value.String, &strings[i], 0xFFFFFFFFu);
        const OpcUa_StatusCode status = item.changeScalar(type);
        // The mask covers both severity bits, so an Uncertain status such as 0x40000000 stops the
        // loop as well as a Bad one. changeScalar replaces the item only on Good; going on would
        // copy the bytes of a string structure into the block.
        if (status & 0xC0000000u) {
            OpcUa_Memory_Free(block);
            return status;
        }
        // Every member of the value union starts at the same address, so the first size bytes are
        // the converted element. With 4-byte elements, i = 3 writes at offset 12. The cast to
        // size_t comes before the multiplication to keep the offset from wrapping at 32 bits.
        std::memcpy(static_cast<char*>(block) + static_cast<size_t>(i) * size, &item.m_value.Value, size);
        item.detach();
    }
    // strings points into the current array, so the old content may be released only after the
    // last item has been converted. Until here a failure leaves this variant unchanged.
    clear();
    m_value.Datatype = static_cast<OpcUa_Byte>(type);
    m_value.ArrayType = OpcUa_VariantArrayType_Array;
    m_value.Value.Array.Length = length;
    m_value.Value.Array.Value.Array = block;
    return OpcUa_Good;
}

// Chooses the conversion from the held type, the held shape and the wanted shape. Matrices and
// empty variants are refused, and each branch below replaces the content only after its reading
// step has succeeded.
OpcUa_StatusCode UaVariant::changeType(OpcUa_BuiltInType type, bool toArray)
{
    const OpcUa_Byte held = m_value.Datatype;
    if (m_value.ArrayType == OpcUa_VariantArrayType_Matrix || isEmpty())
        return OpcUa_BadTypeMismatch;
    const bool scalar = m_value.ArrayType == OpcUa_VariantArrayType_Scalar;
    if (held == type) {
        // Type and shape both match, for example a scalar with toArray false, so nothing needs to
        // be done.
        if (scalar == !toArray)
            return OpcUa_Good;
        if (!scalar)
            return OpcUa_BadTypeMismatch;
        // Same type, but an array is wanted from a scalar. Only a string gets through, split into
        // its items; a scalar Int32 asked to become an Int32 array fails in toStringArray with
        // BadOutOfRange.
        UaStringArray items;
        const OpcUa_StatusCode status = toStringArray(items);
        if (OpcUa_IsBad(status))
            return status;
        setStringArray(items, true);
        return OpcUa_Good;
    }
    if (scalar && !toArray)
        return changeScalar(type);
    // From array to array, only strings can be converted, element by element.
    if (!scalar && toArray)
        return held == OpcUa_Types_String ? changeStringArray(type) : OpcUa_BadTypeMismatch;
    if (!scalar) {
        // What remains for arrays is the change to a scalar, and a Byte array turned into a
        // ByteString is the one case supported.
        if (held == OpcUa_Types_Byte && type == OpcUa_Types_ByteString) {
            UaByteString bytes;
            if (OpcUa_IsBad(toByteString(bytes)))
                return OpcUa_BadTypeMismatch;
            setByteString(bytes, true);
            return OpcUa_Good;
        }
        return OpcUa_BadTypeMismatch;
    }
    // The reverse direction: the scalar ByteString is read into a separate buffer before the
    // setter replaces it.
    if (held == OpcUa_Types_ByteString && type == OpcUa_Types_Byte) {
        UaByteBuffer bytes;
        if (OpcUa_IsBad(toByteArray(bytes)))
            return OpcUa_BadTypeMismatch;
        setByteArray(bytes, false);
        return OpcUa_Good;
    }
    // Past this point the variant is a scalar that must become an array of another type, which
    // only works by parsing a string as a list.
    if (held != OpcUa_Types_String)
        return OpcUa_BadTypeMismatch;
    OpcUa_StatusCode status;
    switch (type) {
// The reader parses the string in a temporary variant and fills out, so this variant still holds
// the complete string if any item fails. The setter runs only on Good.
#define UA_LIST_CASE(TypeId, ArrayClass, Reader, Setter) \
    case TypeId: {                                       \
        ArrayClass out;                                  \
        status = Reader(out);                            \
        if (OpcUa_IsGood(status))                        \
            Setter(out, true);                           \
        return status;                                   \
    }
        UA_LIST_CASE(OpcUa_Types_Boolean, UaBooleanArray, toBoolArray, setBoolArray)
        UA_LIST_CASE(OpcUa_Types_SByte, UaSByteArray, toSByteArray, setSByteArray)
        UA_LIST_CASE(OpcUa_Types_Byte, UaByteBuffer, toByteArray, setByteArray)
        UA_LIST_CASE(OpcUa_Types_Int16, UaInt16Array, toInt16Array, setInt16Array)
        UA_LIST_CASE(OpcUa_Types_UInt16, UaUInt16Array, toUInt16Array, setUInt16Array)
        UA_LIST_CASE(OpcUa_Types_Int32, UaInt32Array, toInt32Array, setInt32Array)
        UA_LIST_CASE(OpcUa_Types_UInt32, UaUInt32Array, toUInt32Array, setUInt32Array)
        UA_LIST_CASE(OpcUa_Types_Int64, UaInt64Array, toInt64Array, setInt64Array)
        UA_LIST_CASE(OpcUa_Types_UInt64, UaUInt64Array, toUInt64Array, setUInt64Array)
        UA_LIST_CASE(OpcUa_Types_Float, UaFloatArray, toFloatArray, setFloatArray)
        UA_LIST_CASE(OpcUa_Types_Double, UaDoubleArray, toDoubleArray, setDoubleArray)
        UA_LIST_CASE(OpcUa_Types_DateTime, UaDateTimeArray, toDateTimeArray, setDateTimeArray)
#undef UA_LIST_CASE
    default: return OpcUa_BadTypeMismatch;
    }
}

// Brings two numeric scalars to one wide type. If either is an array, a matrix or not numeric,
// both stay as they are.
void UaVariant::promoteToCommonType(UaVariant& first, UaVariant& second, bool always)
{
    if (first.m_value.ArrayType != OpcUa_VariantArrayType_Scalar ||
        second.m_value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return;
    const OpcUa_Byte a = first.m_value.Datatype;
    const OpcUa_Byte b = second.m_value.Datatype;
    // Equal types are left alone unless always is set: two Int16 values stay Int16 without it and
    // become Int64 with it.
    if (!always && a == b)
        return;
    auto numeric = [](OpcUa_Byte t) { return t >= OpcUa_Types_Boolean && t <= OpcUa_Types_Double; };
    if (!numeric(a) || !numeric(b))
        return;
    // Boolean counts as unsigned, so Boolean with Byte gives UInt64.
    auto isUnsigned = [](OpcUa_Byte t) {
        return t == OpcUa_Types_Boolean || t == OpcUa_Types_Byte || t == OpcUa_Types_UInt16 ||
               t == OpcUa_Types_UInt32 || t == OpcUa_Types_UInt64;
    };
    auto isFloating = [](OpcUa_Byte t) { return t == OpcUa_Types_Float || t == OpcUa_Types_Double; };
    OpcUa_BuiltInType common;
    // Byte with UInt32 gives UInt64, UInt16 with Float gives Double, and UInt32 with Int16 gives
    // Int64. The last branch is reached only when no operand is floating and at least one is
    // signed.
    if (isUnsigned(a) && isUnsigned(b))
        common = OpcUa_Types_UInt64;
    else if (isFloating(a) || isFloating(b))
        common = OpcUa_Types_Double;
    else
        common = OpcUa_Types_Int64;
    // The two changes are independent, and the statuses are not passed on. A variant whose
    // conversion does not succeed keeps its former type, so a caller that depends on equal types
    // has to compare them afterwards.
    first.changeType(common, false);
    second.changeType(common, false);
}
