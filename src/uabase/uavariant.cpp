/*
 * Implements a variant that owns one scalar, array or matrix in the memory layout of the stack's
 * OpcUa_Variant. Setters release the old value, then copy the new one or take its memory over when
 * detach is set. Copying runs through copyVariant(), which duplicates owned memory down to single
 * elements with copyBlock() and copyElement(). Arrays and matrices keep their elements in one flat
 * block, and a matrix adds a block of dimension lengths whose product is the element count. The
 * last part maps built-in types to COM VARTYPE values and back.
 */
#include <uabase/uavariant.h>
#include <uabase/uavariant_ole.h>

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
#include <uabase/uawidestring.h>
#include "uabase_p.h"
#include "uavariant_p.h"

#include <cstring>
#include <type_traits>

// Code that treats a UaVariant as an OpcUa_Variant, or an array of one as an array of the other,
// depends on equal sizes. A second field or a virtual method stops the build here.
static_assert(sizeof(UaVariant) == sizeof(OpcUa_Variant), "UaVariant has the stack layout");
// Standard layout also puts the first member at the address of the object, which the size alone
// does not prove.
static_assert(std::is_standard_layout<UaVariant>::value, "UaVariant has the stack layout");

namespace uabase {

// Multiplies the dimension lengths into an element count. Lengths 2, 3, 4 give 24, and 2, 0, 4
// give 0. A negative number of dimensions, a missing length block, a length below -1 or a product
// above 0x7FFFFFFF gives false, with count left at 0.
bool matrixCount(const OpcUa_VariantMatrixValue& matrix, OpcUa_Int32& count)
{
    count = 0;
    if (matrix.NoOfDimensions < 0)
        return false;
    // A matrix without dimensions is valid and empty, and needs no length block.
    if (matrix.NoOfDimensions == 0)
        return true;
    if (!matrix.Dimensions)
        return false;
    // The product is at most 0x7FFFFFFF before each step, so the next multiplication fits 64 bits
    // and the limit can be tested afterwards.
    long long product = 1;
    bool empty = false;
    for (OpcUa_Int32 i = 0; i < matrix.NoOfDimensions; ++i) {
        const OpcUa_Int32 length = matrix.Dimensions[i];
        if (length < -1)
            return false;
        // Lengths 0 and -1 both make the matrix empty, but the loop goes on so that the remaining
        // lengths are still checked. Thus 0, 70000, 70000 is refused, because 4900000000 is over
        // the limit.
        if (length <= 0) {
            empty = true;
            continue;
        }
        product *= length;
        if (product > 0x7FFFFFFFLL)
            return false;
    }
    count = empty ? 0 : static_cast<OpcUa_Int32>(product);
    return true;
}

// Deep-copies one element. The callers here pass a zeroed destination slot, so there is no old
// content to release; a slot in use would lose its memory.
void copyElement(OpcUa_Byte type, const void* source, void* destination)
{
    switch (type) {
    case OpcUa_Types_String:
        OpcUa_String_StrnCpy(static_cast<OpcUa_String*>(destination), static_cast<const OpcUa_String*>(source),
                             0xFFFFFFFFu);
        break;
    case OpcUa_Types_ByteString:
    // An XmlElement is handled as a byte string here, as both are a length with a data pointer.
    case OpcUa_Types_XmlElement:
        UaByteString::copyOpcUaByteString(*static_cast<const OpcUa_ByteString*>(source),
                                          *static_cast<OpcUa_ByteString*>(destination));
        break;
    case OpcUa_Types_NodeId:
        OpcUa_NodeId_CopyTo(static_cast<const OpcUa_NodeId*>(source), static_cast<OpcUa_NodeId*>(destination));
        break;
    case OpcUa_Types_ExpandedNodeId:
        OpcUa_ExpandedNodeId_CopyTo(static_cast<const OpcUa_ExpandedNodeId*>(source),
                                    static_cast<OpcUa_ExpandedNodeId*>(destination));
        break;
    case OpcUa_Types_QualifiedName:
        OpcUa_QualifiedName_CopyTo(static_cast<const OpcUa_QualifiedName*>(source),
                                   static_cast<OpcUa_QualifiedName*>(destination));
        break;
    case OpcUa_Types_LocalizedText:
        OpcUa_LocalizedText_CopyTo(static_cast<const OpcUa_LocalizedText*>(source),
                                   static_cast<OpcUa_LocalizedText*>(destination));
        break;
    case OpcUa_Types_ExtensionObject:
        OpcUa_ExtensionObject_CopyTo(static_cast<const OpcUa_ExtensionObject*>(source),
                                     static_cast<OpcUa_ExtensionObject*>(destination));
        break;
    case OpcUa_Types_DataValue:
        UaDataValue::copyDataValue(static_cast<const OpcUa_DataValue*>(source),
                                   static_cast<OpcUa_DataValue*>(destination));
        break;
    case OpcUa_Types_Variant:
        UaVariant::copyVariant(static_cast<const OpcUa_Variant*>(source), static_cast<OpcUa_Variant*>(destination));
        break;
    case OpcUa_Types_DiagnosticInfo:
        OpcUa_DiagnosticInfo_CopyTo(static_cast<const OpcUa_DiagnosticInfo*>(source),
                                    static_cast<OpcUa_DiagnosticInfo*>(destination));
        break;
    default:
        // Fixed-size types own no memory, so their bytes are the whole value. For an unknown type
        // elementSize() is 0 and nothing is copied.
        std::memcpy(destination, source, UaVariant::elementSize(type));
        break;
    }
}

// Releases what the elements own but not the block they lie in, which remains for the caller to
// free.
void clearElements(OpcUa_Byte type, void* elements, OpcUa_Int32 count)
{
    if (!elements)
        return;
    const OpcUa_UInt32 size = UaVariant::elementSize(type);
    char* p = static_cast<char*>(elements);
    for (OpcUa_Int32 i = 0; i < count; ++i, p += size) {
        switch (type) {
        case OpcUa_Types_String: OpcUa_String_Clear(reinterpret_cast<OpcUa_String*>(p)); break;
        case OpcUa_Types_ByteString:
        case OpcUa_Types_XmlElement: OpcUa_ByteString_Clear(reinterpret_cast<OpcUa_ByteString*>(p)); break;
        case OpcUa_Types_NodeId: OpcUa_NodeId_Clear(reinterpret_cast<OpcUa_NodeId*>(p)); break;
        case OpcUa_Types_ExpandedNodeId: OpcUa_ExpandedNodeId_Clear(reinterpret_cast<OpcUa_ExpandedNodeId*>(p)); break;
        case OpcUa_Types_QualifiedName: OpcUa_QualifiedName_Clear(reinterpret_cast<OpcUa_QualifiedName*>(p)); break;
        case OpcUa_Types_LocalizedText: OpcUa_LocalizedText_Clear(reinterpret_cast<OpcUa_LocalizedText*>(p)); break;
        case OpcUa_Types_ExtensionObject:
            OpcUa_ExtensionObject_Clear(reinterpret_cast<OpcUa_ExtensionObject*>(p));
            break;
        case OpcUa_Types_DataValue: OpcUa_DataValue_Clear(reinterpret_cast<OpcUa_DataValue*>(p)); break;
        case OpcUa_Types_Variant: OpcUa_Variant_Clear(reinterpret_cast<OpcUa_Variant*>(p)); break;
        case OpcUa_Types_DiagnosticInfo: OpcUa_DiagnosticInfo_Clear(reinterpret_cast<OpcUa_DiagnosticInfo*>(p)); break;
        // Leaves the whole loop at the first element: a type not listed above owns nothing, so
        // there is no need to visit the others.
        default: return;
        }
    }
}

// Gives a zeroed block for count elements. Null means an empty or negative count, an unknown type,
// a size beyond 32 bits or a failed allocation, so callers sort out the empty case themselves.
void* allocElements(OpcUa_Byte type, OpcUa_Int32 count)
{
    // Computed in 64 bits because the allocator takes a 32-bit size. For 268435456 Guids of 16
    // bytes the size is 4294967296, which would be cut to 0 by the cast below; the check turns it
    // into null instead.
    const unsigned long long bytes = static_cast<unsigned long long>(count > 0 ? count : 0) * UaVariant::elementSize(type);
    if (bytes == 0 || bytes > 0xFFFFFFFFull)
        return nullptr;
    void* p = OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes));
    // Zeroed elements count as empty, which copyElement() needs for its destinations.
    if (p)
        std::memset(p, 0, static_cast<size_t>(bytes));
    return p;
}

} // namespace uabase

using namespace uabase;

namespace {

// A copied block of count elements, or null when there is nothing to copy.
void* copyBlock(OpcUa_Byte type, const void* source, OpcUa_Int32 count)
{
    if (count <= 0 || !source)
        return nullptr;
    void* block = allocElements(type, count);
    if (!block)
        return nullptr;
    // Elements without memory of their own can be copied in one go. For the other types this would
    // leave two owners for the same strings or blocks.
    if (isFixedSize(type)) {
        std::memcpy(block, source, static_cast<size_t>(count) * UaVariant::elementSize(type));
        return block;
    }
    const OpcUa_UInt32 size = UaVariant::elementSize(type);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        copyElement(type, static_cast<const char*>(source) + i * size, static_cast<char*>(block) + i * size);
    return block;
}

// Tells whether a type may have elements. Null and numbers beyond DiagnosticInfo are refused, so
// copyVariant() does not build blocks for them.
bool holdsElements(OpcUa_Byte type)
{
    // DiagnosticInfo arrays come from structure fields, held as they travel.
    return type >= OpcUa_Types_Boolean && type <= OpcUa_Types_DiagnosticInfo;
}

} // namespace

// ---------------------------------------------------------------------------------
// Exception

UaVariantException::UaVariantException(OpcUa_Int32 code) : m_code(code) {}
UaVariantException::UaVariantException(const UaVariantException& other) : m_message(other.m_message), m_code(other.m_code) {}
UaVariantException::~UaVariantException() {}
UaVariantException& UaVariantException::operator=(const UaVariantException& other)
{
    m_message = other.m_message;
    m_code = other.m_code;
    return *this;
}

// ---------------------------------------------------------------------------------
// Life cycle

UaVariant::UaVariant()
{
    // The destructor and the setters clear m_value, so it must be a valid empty variant from the
    // start.
    OpcUa_Variant_Initialize(&m_value);
}

UaVariant::UaVariant(const UaVariant& other)
{
    // No initialisation is needed before this call, because copyVariant() begins with it.
    copyVariant(&other.m_value, &m_value);
}

UaVariant::UaVariant(const OpcUa_Variant& other)
{
    copyVariant(&other, &m_value);
}

// With detach the content changes owner without a deep copy; otherwise the source stays as it is.
UaVariant::UaVariant(OpcUa_Variant& value, bool detach)
{
    if (detach) {
        m_value = value;
        // The source must forget its pointers, or clearing it later would free memory that this
        // object now owns.
        OpcUa_Variant_Initialize(&value);
    } else {
        copyVariant(&value, &m_value);
    }
}

// The setters start with clear(). On raw memory that would free random pointers, so each of these
// constructors initialises the value first.
#define UA_TYPED_CONSTRUCTOR(ArgType, Setter) \
    UaVariant::UaVariant(ArgType value)       \
    {                                         \
        OpcUa_Variant_Initialize(&m_value);   \
        Setter(value);                        \
    }
UA_TYPED_CONSTRUCTOR(const UaString&, setString)
UA_TYPED_CONSTRUCTOR(const UaNodeId&, setNodeId)
UA_TYPED_CONSTRUCTOR(const UaQualifiedName&, setQualifiedName)
UA_TYPED_CONSTRUCTOR(const UaLocalizedText&, setLocalizedText)
UA_TYPED_CONSTRUCTOR(const UaDateTime&, setDateTime)
UA_TYPED_CONSTRUCTOR(const UaGuid&, setGuid)
UA_TYPED_CONSTRUCTOR(OpcUa_SByte, setSByte)
UA_TYPED_CONSTRUCTOR(OpcUa_Int16, setInt16)
UA_TYPED_CONSTRUCTOR(OpcUa_UInt16, setUInt16)
UA_TYPED_CONSTRUCTOR(OpcUa_Int32, setInt32)
UA_TYPED_CONSTRUCTOR(OpcUa_UInt32, setUInt32)
UA_TYPED_CONSTRUCTOR(OpcUa_Int64, setInt64)
UA_TYPED_CONSTRUCTOR(OpcUa_UInt64, setUInt64)
UA_TYPED_CONSTRUCTOR(OpcUa_Float, setFloat)
UA_TYPED_CONSTRUCTOR(OpcUa_Double, setDouble)
UA_TYPED_CONSTRUCTOR(OpcUa_Boolean, setBool)
#undef UA_TYPED_CONSTRUCTOR

UaVariant::UaVariant(UaByteString& value, bool detach)
{
    // Same order as in the typed constructors: setByteString() clears m_value before it stores.
    // With detach set, the passed byte string gives up its bytes.
    OpcUa_Variant_Initialize(&m_value);
    setByteString(value, detach);
}

UaVariant::~UaVariant()
{
    OpcUa_Variant_Clear(&m_value);
}

UaVariant& UaVariant::operator=(const UaVariant& other)
{
    // Assigning an object to itself must skip the work, as clear() would destroy the source before
    // it is copied.
    if (this != &other) {
        clear();
        copyVariant(&other.m_value, &m_value);
    }
    return *this;
}

UaVariant& UaVariant::operator=(const OpcUa_Variant& other)
{
    clear();
    copyVariant(&other, &m_value);
    return *this;
}

UaVariant& UaVariant::operator=(const UaString& value)
{
    setString(value);
    return *this;
}

UaVariant& UaVariant::operator=(OpcUa_Double value)
{
    setDouble(value);
    return *this;
}

// Releases the value and leaves an empty scalar variant. The scalar setters rely on that, since
// they write the type and the value but not ArrayType.
void UaVariant::clear()
{
    OpcUa_Variant_Clear(&m_value);
}

// Takes over the structure byte for byte, including its pointers. From then on this object frees
// them, so the caller must not clear the source as well, although it is passed as const. A null
// pointer just leaves the variant empty.
void UaVariant::attach(const OpcUa_Variant* value)
{
    clear();
    if (value)
        m_value = *value;
}

// Forgets the value without freeing it. Call it only after the content has been taken over
// elsewhere, otherwise its memory is lost. All zeroes is the Null scalar, so the object can be
// used again.
void UaVariant::detach()
{
    std::memset(static_cast<void*>(&m_value), 0, sizeof(m_value));
}

// The destination is overwritten and not cleared first, so it should hold nothing that still has
// to be freed.
void UaVariant::copyTo(OpcUa_Variant* destination) const
{
    if (destination)
        copyVariant(&m_value, destination);
}

// The caller owns the returned block and has to clear the content as well as free the block.
OpcUa_Variant* UaVariant::copy() const
{
    return clone(&m_value);
}

// A null value still gives a block, holding an empty variant. Null is returned only when the
// allocation fails.
OpcUa_Variant* UaVariant::clone(const OpcUa_Variant* value)
{
    OpcUa_Variant* copy = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Variant)));
    if (copy) {
        if (value)
            copyVariant(value, copy);
        else
            OpcUa_Variant_Initialize(copy);
    }
    return copy;
}

// Bytes that one element takes inside an array block, without the memory it points to. Null and
// unknown types give 0, which makes allocElements() return null.
OpcUa_UInt32 UaVariant::elementSize(OpcUa_Int32 builtInType)
{
    switch (builtInType) {
    case OpcUa_Types_Boolean: return sizeof(OpcUa_Boolean);
    case OpcUa_Types_SByte: return sizeof(OpcUa_SByte);
    case OpcUa_Types_Byte: return sizeof(OpcUa_Byte);
    case OpcUa_Types_Int16: return sizeof(OpcUa_Int16);
    case OpcUa_Types_UInt16: return sizeof(OpcUa_UInt16);
    case OpcUa_Types_Int32: return sizeof(OpcUa_Int32);
    case OpcUa_Types_UInt32: return sizeof(OpcUa_UInt32);
    case OpcUa_Types_Int64: return sizeof(OpcUa_Int64);
    case OpcUa_Types_UInt64: return sizeof(OpcUa_UInt64);
    case OpcUa_Types_Float: return sizeof(OpcUa_Float);
    case OpcUa_Types_Double: return sizeof(OpcUa_Double);
    case OpcUa_Types_String: return sizeof(OpcUa_String);
    case OpcUa_Types_DateTime: return sizeof(OpcUa_DateTime);
    case OpcUa_Types_Guid: return sizeof(OpcUa_Guid);
    case OpcUa_Types_ByteString: return sizeof(OpcUa_ByteString);
    case OpcUa_Types_XmlElement: return sizeof(OpcUa_XmlElement);
    case OpcUa_Types_NodeId: return sizeof(OpcUa_NodeId);
    case OpcUa_Types_ExpandedNodeId: return sizeof(OpcUa_ExpandedNodeId);
    case OpcUa_Types_StatusCode: return sizeof(OpcUa_StatusCode);
    case OpcUa_Types_QualifiedName: return sizeof(OpcUa_QualifiedName);
    case OpcUa_Types_LocalizedText: return sizeof(OpcUa_LocalizedText);
    case OpcUa_Types_ExtensionObject: return sizeof(OpcUa_ExtensionObject);
    case OpcUa_Types_DataValue: return sizeof(OpcUa_DataValue);
    case OpcUa_Types_Variant: return sizeof(OpcUa_Variant);
    case OpcUa_Types_DiagnosticInfo: return sizeof(OpcUa_DiagnosticInfo);
    default: return 0;
    }
}

// The deep copy behind copy construction, assignment, copyTo() and clone(). The destination may be
// raw memory: it is initialised first and its former content is not released. A null source leaves
// it empty. Arrays and matrices that do not pass the checks also leave it as an empty Null
// variant.
void UaVariant::copyVariant(const OpcUa_Variant* source, OpcUa_Variant* destination)
{
    if (!destination)
        return;
    OpcUa_Variant_Initialize(destination);
    if (!source)
        return;
    const OpcUa_Byte type = source->Datatype;
    if (source->ArrayType == OpcUa_VariantArrayType_Scalar) {
        destination->Datatype = type;
        const OpcUa_VariantUnion& s = source->Value;
        OpcUa_VariantUnion& d = destination->Value;
        switch (type) {
        case OpcUa_Types_String:
            // A string without content keeps the null state that the initialisation gave it.
            if (s.String.strContent)
                OpcUa_String_StrnCpy(&d.String, &s.String, 0xFFFFFFFFu);
            break;
        case OpcUa_Types_ByteString:
        case OpcUa_Types_XmlElement:
            UaByteString::copyOpcUaByteString(s.ByteString, d.ByteString);
            // Length is carried over explicitly, so a null byte string with -1 and an empty one
            // with 0 remain different after the copy.
            if (s.ByteString.Length <= 0)
                d.ByteString.Length = s.ByteString.Length;
            break;
        case OpcUa_Types_Guid:
            d.Guid = s.Guid ? UaGuid::cloneOpcUaGuid(s.Guid) : nullptr;
            break;
        case OpcUa_Types_NodeId:
            // The union holds only a pointer for this type, so the copy needs a block of its own,
            // made as an array of one element. A null pointer in the source stays null.
            if (s.NodeId && (d.NodeId = static_cast<OpcUa_NodeId*>(allocElements(type, 1))))
                copyElement(type, s.NodeId, d.NodeId);
            break;
        case OpcUa_Types_ExpandedNodeId:
            if (s.ExpandedNodeId &&
                (d.ExpandedNodeId = static_cast<OpcUa_ExpandedNodeId*>(allocElements(type, 1))))
                copyElement(type, s.ExpandedNodeId, d.ExpandedNodeId);
            break;
        case OpcUa_Types_QualifiedName:
            if (s.QualifiedName && (d.QualifiedName = static_cast<OpcUa_QualifiedName*>(allocElements(type, 1))))
                copyElement(type, s.QualifiedName, d.QualifiedName);
            break;
        case OpcUa_Types_LocalizedText:
            if (s.LocalizedText && (d.LocalizedText = static_cast<OpcUa_LocalizedText*>(allocElements(type, 1))))
                copyElement(type, s.LocalizedText, d.LocalizedText);
            break;
        case OpcUa_Types_ExtensionObject:
            if (s.ExtensionObject &&
                (d.ExtensionObject = static_cast<OpcUa_ExtensionObject*>(allocElements(type, 1))))
                copyElement(type, s.ExtensionObject, d.ExtensionObject);
            break;
        case OpcUa_Types_DataValue:
            d.DataValue = s.DataValue ? UaDataValue::clone(s.DataValue) : nullptr;
            break;
        case OpcUa_Types_DiagnosticInfo:
            // Structure fields hold one as it travels: indices, text and nested records.
            if (!s.DiagnosticInfo || OpcUa_IsBad(OpcUa_DiagnosticInfo_Copy(s.DiagnosticInfo, &d.DiagnosticInfo)))
                destination->Datatype = OpcUa_Types_Null;
            break;
        // A variant may contain an array of variants but not a single one directly, so this case
        // becomes Null.
        case OpcUa_Types_Variant:
            destination->Datatype = OpcUa_Types_Null;
            break;
        default:
            // The remaining types lie directly in the union, and assigning it copies them whole.
            // Type numbers past DiagnosticInfo become Null, because nothing is known about what
            // their union holds.
            if (type > OpcUa_Types_DiagnosticInfo)
                destination->Datatype = OpcUa_Types_Null;
            else
                d = s;
            break;
        }
        return;
    }
    if (source->ArrayType == OpcUa_VariantArrayType_Array) {
        const OpcUa_Int32 length = source->Value.Array.Length;
        // Only a filled array needs a valid element type. Returning here leaves the destination as
        // an empty Null variant.
        if (length > 0 && !holdsElements(type))
            return;
        destination->Datatype = type;
        destination->ArrayType = OpcUa_VariantArrayType_Array;
        // With no elements to copy, the length keeps its meaning: 0 stays empty and -1 stays null.
        // A positive length without a block becomes 0.
        if (length <= 0 || !source->Value.Array.Value.Array) {
            destination->Value.Array.Length = length > 0 ? 0 : length;
            return;
        }
        void* block = copyBlock(type, source->Value.Array.Value.Array, length);
        destination->Value.Array.Value.Array = block;
        // If copying the block fails, the result is an empty array of the same type, not a length
        // pointing at nothing.
        destination->Value.Array.Length = block ? length : 0;
        return;
    }
    if (source->ArrayType == OpcUa_VariantArrayType_Matrix) {
        const OpcUa_VariantMatrixValue& m = source->Value.Matrix;
        OpcUa_Int32 count = 0;
        // Inconsistent dimensions leave the destination empty, since the size of the element block
        // cannot be derived from them.
        if (!matrixCount(m, count))
            return;
        if (count > 0 && (!holdsElements(type) || !m.Value.Array))
            return;
        // Dimensions and elements are both copied before the destination is written. A failed
        // allocation thus leaves an empty variant and not half a matrix.
        OpcUa_Int32* dims = nullptr;
        if (m.NoOfDimensions > 0) {
            dims = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(m.NoOfDimensions) * 4u));
            if (!dims)
                return;
            std::memcpy(dims, m.Dimensions, static_cast<size_t>(m.NoOfDimensions) * 4u);
        }
        void* block = nullptr;
        if (count > 0) {
            block = copyBlock(type, m.Value.Array, count);
            if (!block) {
                // The dimension copy has no owner yet, so it is freed here by hand.
                OpcUa_Memory_Free(dims);
                return;
            }
        }
        // Both blocks exist from here on, and the destination becomes their owner.
        destination->Datatype = type;
        destination->ArrayType = OpcUa_VariantArrayType_Matrix;
        destination->Value.Matrix.NoOfDimensions = m.NoOfDimensions;
        destination->Value.Matrix.Dimensions = dims;
        destination->Value.Matrix.Value.Array = block;
    }
}

// ---------------------------------------------------------------------------------
// Type queries

OpcUa_Int32 UaVariant::arraySize() const
{
    // A null array has the length -1 too, so -1 alone does not prove that the value is no array.
    return isArray() ? m_value.Value.Array.Length : -1;
}

OpcUa_Int32 UaVariant::matrixElementCount() const
{
    if (!isMatrix())
        return -1;
    OpcUa_Int32 count = 0;
    // The result can be ignored because count stays 0 when the dimensions are invalid.
    uabase::matrixCount(m_value.Value.Matrix, count);
    return count;
}

// A scalar gives -1 and an array 1. A matrix gives its stored number, which may be 0, and an
// unknown array type gives -2.
OpcUa_Int32 UaVariant::dimensionCount() const
{
    switch (m_value.ArrayType) {
    case OpcUa_VariantArrayType_Scalar: return -1;
    case OpcUa_VariantArrayType_Array: return 1;
    case OpcUa_VariantArrayType_Matrix: return m_value.Value.Matrix.NoOfDimensions;
    default: return -2;
    }
}

// A one-dimensional array reports its length as the single entry. Scalars and matrices without
// dimensions leave the list empty.
void UaVariant::arrayDimensions(UaUInt32Array& dimensions) const
{
    dimensions.clear();
    if (isArray()) {
        dimensions.create(1);
        dimensions[0] = static_cast<OpcUa_UInt32>(m_value.Value.Array.Length);
    } else if (isMatrix() && m_value.Value.Matrix.NoOfDimensions > 0 && m_value.Value.Matrix.Dimensions) {
        const OpcUa_Int32 n = m_value.Value.Matrix.NoOfDimensions;
        dimensions.create(static_cast<OpcUa_UInt32>(n));
        for (OpcUa_Int32 i = 0; i < n; ++i)
            dimensions[static_cast<OpcUa_UInt32>(i)] = static_cast<OpcUa_UInt32>(m_value.Value.Matrix.Dimensions[i]);
    }
}

namespace {

// The scalar or first element of an ExtensionObject value, or null.
const OpcUa_ExtensionObject* firstExtensionObject(const OpcUa_Variant& v)
{
    if (v.Datatype != OpcUa_Types_ExtensionObject)
        return nullptr;
    if (v.ArrayType == OpcUa_VariantArrayType_Scalar)
        return v.Value.ExtensionObject;
    // The elements lie in one block, so the block pointer is also the pointer to the first
    // element. It still belongs to the variant.
    if (v.ArrayType == OpcUa_VariantArrayType_Array)
        return v.Value.Array.Length > 0 ? v.Value.Array.Value.ExtensionObjectArray : nullptr;
    if (v.ArrayType == OpcUa_VariantArrayType_Matrix) {
        OpcUa_Int32 count = 0;
        // An empty matrix, such as one with the lengths 2 and 0, has no first element even if a
        // block pointer were set.
        if (!matrixCount(v.Value.Matrix, count) || count <= 0)
            return nullptr;
        return v.Value.Matrix.Value.ExtensionObjectArray;
    }
    return nullptr;
}

// Names the standard namespace, the one in which the built-in data types are defined. The table
// lookup below searches for it.
const char kStandardUri[] = "http://opcfoundation.org/UA/";

} // namespace

// For built-in types the type number is also the numeric identifier of the data type node, so a
// Double, type 11, gives identifier 11 in namespace 0. For extension objects the first element
// answers for the whole array or matrix, and an empty one gives a null node id.
UaNodeId UaVariant::dataType() const
{
    if (m_value.Datatype != OpcUa_Types_ExtensionObject)
        return UaNodeId(m_value.Datatype, 0);
    const OpcUa_ExtensionObject* object = firstExtensionObject(m_value);
    if (!object)
        return UaNodeId();
    return UaExtensionObject(*object).dataTypeId();
}

// Gives the data type with the namespace index that the passed table uses. An empty table falls
// back to namespace 0 through the other overload.
UaNodeId UaVariant::dataType(const UaStringArray& namespaceTable) const
{
    if (namespaceTable.length() == 0)
        return dataType();
    if (m_value.Datatype == OpcUa_Types_ExtensionObject) {
        const OpcUa_ExtensionObject* object = firstExtensionObject(m_value);
        // In an array or matrix, a first element without a body gives no usable type, so the
        // result is null. A scalar without a body is still asked for its type id.
        if (!object || (m_value.ArrayType != OpcUa_VariantArrayType_Scalar &&
                        object->Encoding == OpcUa_ExtensionObjectEncoding_None))
            return UaNodeId();
        return UaExtensionObject(*object).dataTypeId(namespaceTable);
    }
    // The position of the standard namespace in the table becomes the index. If it is the entry at
    // 2, a Double gives identifier 11 in namespace 2.
    for (OpcUa_UInt32 i = 0; i < namespaceTable.length(); ++i) {
        const OpcUa_String& uri = namespaceTable[i];
        // The lengths are compared first, so memcmp() stays within the entry. One is subtracted
        // because sizeof counts the terminator.
        if (uri.strContent && uri.uLength == sizeof(kStandardUri) - 1 &&
            std::memcmp(uri.strContent, kStandardUri, uri.uLength) == 0)
            return UaNodeId(m_value.Datatype, static_cast<OpcUa_UInt16>(i));
    }
    // Without the standard namespace in the table there is no valid index, so the node id is null.
    return UaNodeId();
}

// None is returned for an object without a body as well as for a value that has no extension
// object.
OpcUa_ExtensionObjectEncoding UaVariant::encoding() const
{
    const OpcUa_ExtensionObject* object = firstExtensionObject(m_value);
    return object ? static_cast<OpcUa_ExtensionObjectEncoding>(object->Encoding) : OpcUa_ExtensionObjectEncoding_None;
}

UaNodeId UaVariant::encodingTypeId() const
{
    const OpcUa_ExtensionObject* object = firstExtensionObject(m_value);
    // Only a binary or XML body is described by an encoding id. For other encodings the result is
    // a null node id.
    if (!object || (object->Encoding != OpcUa_ExtensionObjectEncoding_Binary &&
                    object->Encoding != OpcUa_ExtensionObjectEncoding_Xml))
        return UaNodeId();
    return UaNodeId(object->TypeId.NodeId);
}

// ---------------------------------------------------------------------------------
// Scalar setters

void UaVariant::setBool(OpcUa_Boolean value) { clear(); m_value.Datatype = OpcUa_Types_Boolean; m_value.Value.Boolean = value; }
// The one-line setters share this order: clear() must come first, as it reads the old type to know
// which pointers in the union to free. Storing the value earlier would overwrite them.
void UaVariant::setSByte(OpcUa_SByte value) { clear(); m_value.Datatype = OpcUa_Types_SByte; m_value.Value.SByte = value; }
void UaVariant::setByte(OpcUa_Byte value) { clear(); m_value.Datatype = OpcUa_Types_Byte; m_value.Value.Byte = value; }
void UaVariant::setInt16(OpcUa_Int16 value) { clear(); m_value.Datatype = OpcUa_Types_Int16; m_value.Value.Int16 = value; }
void UaVariant::setUInt16(OpcUa_UInt16 value) { clear(); m_value.Datatype = OpcUa_Types_UInt16; m_value.Value.UInt16 = value; }
void UaVariant::setInt32(OpcUa_Int32 value) { clear(); m_value.Datatype = OpcUa_Types_Int32; m_value.Value.Int32 = value; }
void UaVariant::setUInt32(OpcUa_UInt32 value) { clear(); m_value.Datatype = OpcUa_Types_UInt32; m_value.Value.UInt32 = value; }
void UaVariant::setInt64(OpcUa_Int64 value) { clear(); m_value.Datatype = OpcUa_Types_Int64; m_value.Value.Int64 = value; }
void UaVariant::setUInt64(OpcUa_UInt64 value) { clear(); m_value.Datatype = OpcUa_Types_UInt64; m_value.Value.UInt64 = value; }
void UaVariant::setFloat(OpcUa_Float value) { clear(); m_value.Datatype = OpcUa_Types_Float; m_value.Value.Float = value; }
void UaVariant::setDouble(OpcUa_Double value) { clear(); m_value.Datatype = OpcUa_Types_Double; m_value.Value.Double = value; }
void UaVariant::setStatusCode(OpcUa_StatusCode value) { clear(); m_value.Datatype = OpcUa_Types_StatusCode; m_value.Value.StatusCode = value; }

void UaVariant::setString(const UaString& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_String;
    // Writes into the string slot that clear() has just emptied, so no earlier text is lost.
    value.copyTo(&m_value.Value.String);
}

void UaVariant::setDateTime(const UaDateTime& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_DateTime;
    m_value.Value.DateTime = value.toOpcUaDateTime();
}

void UaVariant::setGuid(const UaGuid& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_Guid;
    // The clone is a separate block that clear() frees along with the variant.
    m_value.Value.Guid = value.clone();
}

void UaVariant::setByteString(UaByteString& value, bool detach)
{
    clear();
    m_value.Datatype = OpcUa_Types_ByteString;
    if (detach) {
        // The structure is copied first and the source lets go afterwards. Reversing the two would
        // leave nothing to take over.
        m_value.Value.ByteString = *value.toOpcUaByteString();
        value.detach();
    } else {
        value.copyTo(&m_value.Value.ByteString);
    }
}

// Stores the text as its UTF-8 bytes without a terminator, since the element carries its own
// length.
void UaVariant::setXmlElement(const UaString& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_XmlElement;
    const int size = value.size();
    // The length is raised only after the bytes are in place. An empty text or a failed allocation
    // therefore ends as an element of length 0.
    m_value.Value.XmlElement.Length = 0;
    if (size > 0) {
        m_value.Value.XmlElement.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(size)));
        if (m_value.Value.XmlElement.Data) {
            std::memcpy(m_value.Value.XmlElement.Data, value.toUtf8(), static_cast<size_t>(size));
            m_value.Value.XmlElement.Length = size;
        }
    }
}

void UaVariant::setXmlElement(UaByteString& value, bool detach)
{
    setByteString(value, detach);
    // Both types use the same structure in the union, so changing the type is enough once the
    // bytes are stored.
    m_value.Datatype = OpcUa_Types_XmlElement;
}

void UaVariant::setNodeId(const UaNodeId& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_NodeId;
    m_value.Value.NodeId = value.clone();
}

void UaVariant::setExpandedNodeId(const UaExpandedNodeId& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_ExpandedNodeId;
    m_value.Value.ExpandedNodeId = value.clone();
}

void UaVariant::setQualifiedName(const UaQualifiedName& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_QualifiedName;
    m_value.Value.QualifiedName = value.clone();
}

void UaVariant::setLocalizedText(const UaLocalizedText& value)
{
    clear();
    m_value.Datatype = OpcUa_Types_LocalizedText;
    m_value.Value.LocalizedText = value.clone();
}

// Copies the object, or moves its structure into a new block when detach is set. The block is
// needed because the union holds only a pointer.
void UaVariant::setExtensionObject(UaExtensionObject& value, bool detach)
{
    clear();
    m_value.Datatype = OpcUa_Types_ExtensionObject;
    if (!detach) {
        m_value.Value.ExtensionObject = value.clone();
        return;
    }
    OpcUa_ExtensionObject* block = static_cast<OpcUa_ExtensionObject*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ExtensionObject)));
    if (!block) {
        // The source has not been touched yet, so it keeps its content while the variant becomes
        // Null.
        m_value.Datatype = OpcUa_Types_Null;
        return;
    }
    *block = *value.toOpcUaExtensionObject();
    // Must follow the structure copy; from here only the new block refers to the body.
    value.detach();
    m_value.Value.ExtensionObject = block;
}

void UaVariant::setDataValue(UaDataValue& value, bool detach)
{
    clear();
    m_value.Datatype = OpcUa_Types_DataValue;
    if (detach) {
        OpcUa_DataValue* block = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue)));
        // The data value can decline to give up its content. In that case the bare block is freed
        // and the value is copied below, so detach is a request and not a promise.
        if (block && value.detach(block)) {
            m_value.Value.DataValue = block;
            return;
        }
        OpcUa_Memory_Free(block);
    }
    m_value.Value.DataValue = value.copy();
}

// ---------------------------------------------------------------------------------
// Array and matrix setters

template <typename A>
void UaVariant::setArray(A& value, bool detach, OpcUa_Byte builtInType)
{
    // Type and array kind are set even when there are no elements, so an empty array still tells
    // what it would contain.
    clear();
    m_value.Datatype = builtInType;
    m_value.ArrayType = OpcUa_VariantArrayType_Array;
    // Read before detach(), because the array may no longer know its length afterwards.
    const OpcUa_Int32 length = static_cast<OpcUa_Int32>(value.length());
    if (detach) {
        m_value.Value.Array.Value.Array = value.detach();
        // A length above 0 is stored only with a block behind it, so readers can loop over Length
        // without testing the pointer.
        m_value.Value.Array.Length = m_value.Value.Array.Value.Array ? length : 0;
        return;
    }
    void* block = copyBlock(builtInType, value.rawData(), length);
    m_value.Value.Array.Value.Array = block;
    m_value.Value.Array.Length = block ? length : 0;
}

// The byte buffer gets its own version because its length and bytes are read through size() and
// data().
template <>
void UaVariant::setArray<UaByteBuffer>(UaByteBuffer& value, bool detach, OpcUa_Byte builtInType)
{
    clear();
    m_value.Datatype = builtInType;
    m_value.ArrayType = OpcUa_VariantArrayType_Array;
    const OpcUa_Int32 length = value.size();
    // An empty buffer is left alone even with detach set, and the variant becomes an empty array
    // of the requested type.
    if (length <= 0)
        return;
    if (detach) {
        m_value.Value.Array.Value.Array = value.detach();
        m_value.Value.Array.Length = m_value.Value.Array.Value.Array ? length : 0;
        return;
    }
    void* block = copyBlock(builtInType, value.data(), length);
    m_value.Value.Array.Value.Array = block;
    m_value.Value.Array.Length = block ? length : 0;
}

// Each setter only fixes the type number. ByteString and XmlElement take the same array class and
// differ in nothing else.
#define UA_ARRAY_SETTER(Name, ArrayClass, TypeId) \
    void UaVariant::set##Name##Array(ArrayClass& value, bool detach) { setArray(value, detach, TypeId); }
// Adds an overload for const arrays. Casting the const away does no harm, because with detach
// false the template only reads the array.
#define UA_ARRAY_SETTER_COPY(Name, ArrayClass, TypeId)                                              \
    UA_ARRAY_SETTER(Name, ArrayClass, TypeId)                                                       \
    void UaVariant::set##Name##Array(const ArrayClass& value)                                       \
    {                                                                                               \
        setArray(const_cast<ArrayClass&>(value), false, TypeId);                                    \
    }
UA_ARRAY_SETTER(Bool, UaBooleanArray, OpcUa_Types_Boolean)
UA_ARRAY_SETTER(SByte, UaSByteArray, OpcUa_Types_SByte)
UA_ARRAY_SETTER(Byte, UaByteBuffer, OpcUa_Types_Byte)
UA_ARRAY_SETTER(Int16, UaInt16Array, OpcUa_Types_Int16)
UA_ARRAY_SETTER(UInt16, UaUInt16Array, OpcUa_Types_UInt16)
UA_ARRAY_SETTER(Int32, UaInt32Array, OpcUa_Types_Int32)
UA_ARRAY_SETTER(UInt32, UaUInt32Array, OpcUa_Types_UInt32)
UA_ARRAY_SETTER(Int64, UaInt64Array, OpcUa_Types_Int64)
UA_ARRAY_SETTER(UInt64, UaUInt64Array, OpcUa_Types_UInt64)
UA_ARRAY_SETTER(Float, UaFloatArray, OpcUa_Types_Float)
UA_ARRAY_SETTER(Double, UaDoubleArray, OpcUa_Types_Double)
UA_ARRAY_SETTER_COPY(String, UaStringArray, OpcUa_Types_String)
UA_ARRAY_SETTER(DateTime, UaDateTimeArray, OpcUa_Types_DateTime)
UA_ARRAY_SETTER(Guid, UaGuidArray, OpcUa_Types_Guid)
UA_ARRAY_SETTER_COPY(ByteString, UaByteStringArray, OpcUa_Types_ByteString)
UA_ARRAY_SETTER_COPY(XmlElement, UaByteStringArray, OpcUa_Types_XmlElement)
UA_ARRAY_SETTER(NodeId, UaNodeIdArray, OpcUa_Types_NodeId)
UA_ARRAY_SETTER(ExpandedNodeId, UaExpandedNodeIdArray, OpcUa_Types_ExpandedNodeId)
UA_ARRAY_SETTER(StatusCode, UaStatusCodeArray, OpcUa_Types_StatusCode)
UA_ARRAY_SETTER_COPY(QualifiedName, UaQualifiedNameArray, OpcUa_Types_QualifiedName)
UA_ARRAY_SETTER_COPY(LocalizedText, UaLocalizedTextArray, OpcUa_Types_LocalizedText)
UA_ARRAY_SETTER(ExtensionObject, UaExtensionObjectArray, OpcUa_Types_ExtensionObject)
UA_ARRAY_SETTER_COPY(DataValue, UaDataValues, OpcUa_Types_DataValue)
UA_ARRAY_SETTER_COPY(Variant, UaVariantArray, OpcUa_Types_Variant)
#undef UA_ARRAY_SETTER
#undef UA_ARRAY_SETTER_COPY

template <typename A>
OpcUa_StatusCode UaVariant::setMatrix(A& value, const UaInt32Array& dimensions, bool detach, OpcUa_Byte builtInType)
{
    OpcUa_Int32 length;
    if constexpr (std::is_same<A, UaByteBuffer>::value)
        length = value.size();
    else
        length = static_cast<OpcUa_Int32>(value.length());
    // Checked before anything is allocated or moved, so wrong dimensions leave both this variant
    // and the passed array as they were.
    const OpcUa_StatusCode status = checkMatrixDimensions(length, dimensions);
    if (OpcUa_IsBad(status))
        return status;
    const OpcUa_Int32 n = static_cast<OpcUa_Int32>(dimensions.length());
    OpcUa_Int32* dims = nullptr;
    if (n > 0) {
        // Allocated before the elements are detached. If memory runs out here, the caller still
        // has its array.
        dims = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(n) * 4u));
        if (!dims)
            return OpcUa_BadOutOfMemory;
        std::memcpy(dims, dimensions.rawData(), static_cast<size_t>(n) * 4u);
    }
    void* block = nullptr;
    if (length > 0) {
        // Bytes are copied whatever detach says; setByteMatrix() passes a const buffer and false.
        if constexpr (std::is_same<A, UaByteBuffer>::value) {
            block = copyBlock(builtInType, value.data(), length);
        } else if (detach) {
            block = value.detach();
        } else {
            block = copyBlock(builtInType, value.rawData(), length);
        }
        // Elements were expected but no block came back. The variant still holds its old value at
        // this point.
        if (!block) {
            OpcUa_Memory_Free(dims);
            return OpcUa_BadOutOfMemory;
        }
    }
    // The old value goes only when both new blocks are ready, so an error return does not change
    // the variant.
    clear();
    m_value.Datatype = builtInType;
    m_value.ArrayType = OpcUa_VariantArrayType_Matrix;
    m_value.Value.Matrix.NoOfDimensions = n;
    m_value.Value.Matrix.Dimensions = dims;
    m_value.Value.Matrix.Value.Array = block;
    return OpcUa_Good;
}

// The status of setMatrix() is passed on, so callers should test it: after a bad status the
// variant still has its former value.
#define UA_MATRIX_SETTER(Name, ArrayClass, TypeId)                                                               \
    OpcUa_StatusCode UaVariant::set##Name##Matrix(ArrayClass& value, const UaInt32Array& dimensions, bool detach) \
    {                                                                                                            \
        return setMatrix(value, dimensions, detach, TypeId);                                                     \
    }
#define UA_MATRIX_SETTER_COPY(Name, ArrayClass, TypeId)                                                     \
    UA_MATRIX_SETTER(Name, ArrayClass, TypeId)                                                              \
    OpcUa_StatusCode UaVariant::set##Name##Matrix(const ArrayClass& value, const UaInt32Array& dimensions) \
    {                                                                                                       \
        return setMatrix(const_cast<ArrayClass&>(value), dimensions, false, TypeId);                        \
    }
UA_MATRIX_SETTER(Bool, UaBooleanArray, OpcUa_Types_Boolean)
UA_MATRIX_SETTER(SByte, UaSByteArray, OpcUa_Types_SByte)
UA_MATRIX_SETTER(Int16, UaInt16Array, OpcUa_Types_Int16)
UA_MATRIX_SETTER(UInt16, UaUInt16Array, OpcUa_Types_UInt16)
UA_MATRIX_SETTER(Int32, UaInt32Array, OpcUa_Types_Int32)
UA_MATRIX_SETTER(UInt32, UaUInt32Array, OpcUa_Types_UInt32)
UA_MATRIX_SETTER(Int64, UaInt64Array, OpcUa_Types_Int64)
UA_MATRIX_SETTER(UInt64, UaUInt64Array, OpcUa_Types_UInt64)
UA_MATRIX_SETTER(Float, UaFloatArray, OpcUa_Types_Float)
UA_MATRIX_SETTER(Double, UaDoubleArray, OpcUa_Types_Double)
UA_MATRIX_SETTER_COPY(String, UaStringArray, OpcUa_Types_String)
UA_MATRIX_SETTER(DateTime, UaDateTimeArray, OpcUa_Types_DateTime)
UA_MATRIX_SETTER(Guid, UaGuidArray, OpcUa_Types_Guid)
UA_MATRIX_SETTER_COPY(ByteString, UaByteStringArray, OpcUa_Types_ByteString)
UA_MATRIX_SETTER_COPY(XmlElement, UaByteStringArray, OpcUa_Types_XmlElement)
UA_MATRIX_SETTER(NodeId, UaNodeIdArray, OpcUa_Types_NodeId)
UA_MATRIX_SETTER(ExpandedNodeId, UaExpandedNodeIdArray, OpcUa_Types_ExpandedNodeId)
UA_MATRIX_SETTER(StatusCode, UaStatusCodeArray, OpcUa_Types_StatusCode)
UA_MATRIX_SETTER_COPY(QualifiedName, UaQualifiedNameArray, OpcUa_Types_QualifiedName)
UA_MATRIX_SETTER_COPY(LocalizedText, UaLocalizedTextArray, OpcUa_Types_LocalizedText)
UA_MATRIX_SETTER(ExtensionObject, UaExtensionObjectArray, OpcUa_Types_ExtensionObject)
UA_MATRIX_SETTER_COPY(DataValue, UaDataValues, OpcUa_Types_DataValue)
UA_MATRIX_SETTER_COPY(Variant, UaVariantArray, OpcUa_Types_Variant)
#undef UA_MATRIX_SETTER
#undef UA_MATRIX_SETTER_COPY

OpcUa_StatusCode UaVariant::setByteMatrix(const UaByteBuffer& value, const UaInt32Array& dimensions)
{
    // There is no detach form for bytes, and the const buffer is only read.
    return setMatrix(const_cast<UaByteBuffer&>(value), dimensions, false, OpcUa_Types_Byte);
}

// Checks that the dimensions fit the element count. Lengths 2 and 3 fit 6 elements but not 5. The
// lengths must be all positive, all 0 or all -1, so 2 and 0 are refused here although
// matrixCount() accepts them in a finished matrix.
OpcUa_StatusCode UaVariant::checkMatrixDimensions(OpcUa_Int32 elementCount, const UaInt32Array& dimensions)
{
    const OpcUa_UInt32 n = dimensions.length();
    // No dimensions at all are valid only when there are no elements either.
    if (n == 0)
        return elementCount == 0 ? OpcUa_Good : OpcUa_BadInvalidArgument;
    const OpcUa_Int32 first = dimensions[0];
    // The first length sets the kind, and the loop compares the others with it.
    const int kind = first < 0 ? -1 : (first == 0 ? 0 : 1);
    long long product = 1;
    for (OpcUa_UInt32 i = 0; i < n; ++i) {
        const OpcUa_Int32 length = dimensions[i];
        if (length < -1)
            return OpcUa_BadInvalidArgument;
        const int k = length < 0 ? -1 : (length == 0 ? 0 : 1);
        if (k != kind)
            return OpcUa_BadInvalidArgument;
        if (length > 0) {
            product *= length;
            // Element counts are signed 32-bit values, so a larger product cannot match one.
            // Stopping here also keeps the 64-bit product from overflowing.
            if (product > 0x7FFFFFFFLL)
                return OpcUa_BadInvalidArgument;
        }
    }
    // Lengths of 0 or -1 were not multiplied, so the product is still 1 and has to be set to 0 by
    // hand.
    if (kind != 1)
        product = 0;
    return product == elementCount ? OpcUa_Good : OpcUa_BadInvalidArgument;
}

// Splits a text such as {a| b |c} into a, b and c. The list is cleared first, so it is empty after
// an error.
OpcUa_StatusCode UaVariant::stringToStringArray(const OpcUa_String& text, UaStringArray& items)
{
    items.clear();
    const UaWideString wide(uabase::stringFromBytes(text.strContent ? text.strContent : "", text.strContent ? text.uLength : 0).toUtf8());
    const int length = wide.length();
    // Two braces and at least one character between them are required, so {} is out of range and
    // not an empty list.
    if (length < 3)
        return OpcUa_BadOutOfRange;
    // The text itself is not trimmed, so a blank before the opening brace is already a mismatch.
    if (wide.at(0) != u'{' || wide.at(length - 1) != u'}')
        return OpcUa_BadTypeMismatch;
    // Drops both braces: {a|b} has 5 characters, and the 3 from position 1 are a|b. The bar has no
    // escape, so it cannot be part of an item.
    const UaWideStringList pieces = wide.mid(1, length - 2).split(UaWideString(u"|"));
    items.create(pieces.count());
    for (OpcUa_UInt32 i = 0; i < pieces.count(); ++i) {
        // Blanks around an item are removed, while those inside it stay.
        const UaWideString piece = pieces[i].trimmed();
        UaString(piece.isEmpty() ? u"" : piece.toUtf16()).copyTo(&items[i]);
    }
    return OpcUa_Good;
}

// ---------------------------------------------------------------------------------
// COM VARTYPE mapping

OpcUa_StatusCode UaVariant::vartypeToBuiltInType(VARTYPE type, OpcUa_Int32* builtInType, OpcUa_Boolean* isArray)
{
    // Both outputs are optional and get defined values first, so an unknown type leaves Null
    // behind along with the bad status.
    if (builtInType)
        *builtInType = OpcUa_Types_Null;
    if (isArray)
        *isArray = OpcUa_False;
    // An array of unsigned bytes is one ByteString and not an array of Byte. It must be caught
    // before the array flag is removed, as the two could not be told apart later.
    if (type == (VT_ARRAY | VT_UI1)) {
        if (builtInType)
            *builtInType = OpcUa_Types_ByteString;
        return OpcUa_Good;
    }
    if (type & VT_ARRAY) {
        if (isArray)
            *isArray = OpcUa_True;
        // Without the flag the element type can be looked up: VT_ARRAY with VT_R8 gives Double and
        // an array flag of true.
        type = static_cast<VARTYPE>(type & ~VT_ARRAY);
    }
    OpcUa_Int32 result;
    switch (type) {
    case VT_EMPTY: result = OpcUa_Types_Null; break;
    case VT_I2: result = OpcUa_Types_Int16; break;
    case VT_I4: result = OpcUa_Types_Int32; break;
    case VT_R4: result = OpcUa_Types_Float; break;
    // Currency shares Double, so mapping the result back gives VT_R8 and not VT_CY.
    case VT_R8:
    case VT_CY: result = OpcUa_Types_Double; break;
    case VT_DATE: result = OpcUa_Types_DateTime; break;
    case VT_BSTR: result = OpcUa_Types_String; break;
    case VT_BOOL: result = OpcUa_Types_Boolean; break;
    case VT_I1: result = OpcUa_Types_SByte; break;
    case VT_UI1: result = OpcUa_Types_Byte; break;
    case VT_UI2: result = OpcUa_Types_UInt16; break;
    case VT_UI4: result = OpcUa_Types_UInt32; break;
    case VT_I8: result = OpcUa_Types_Int64; break;
    case VT_UI8: result = OpcUa_Types_UInt64; break;
    default: return OpcUa_BadNotFound;
    }
    if (builtInType)
        *builtInType = result;
    return OpcUa_Good;
}

// Passing null for the type only asks whether a mapping exists. With a bad status the output is
// not written.
OpcUa_StatusCode UaVariant::builtInTypeToVartype(OpcUa_UInt32 builtInType, OpcUa_Boolean isArray, VARTYPE* type)
{
    VARTYPE result;
    switch (builtInType) {
    case OpcUa_Types_Null: result = VT_EMPTY; break;
    case OpcUa_Types_Boolean: result = VT_BOOL; break;
    case OpcUa_Types_SByte: result = VT_I1; break;
    case OpcUa_Types_Byte: result = VT_UI1; break;
    case OpcUa_Types_Int16: result = VT_I2; break;
    case OpcUa_Types_UInt16: result = VT_UI2; break;
    case OpcUa_Types_Int32: result = VT_I4; break;
    // A status code travels as a plain unsigned number, and the way back gives UInt32.
    case OpcUa_Types_UInt32:
    case OpcUa_Types_StatusCode: result = VT_UI4; break;
    case OpcUa_Types_Int64: result = VT_I8; break;
    case OpcUa_Types_UInt64: result = VT_UI8; break;
    case OpcUa_Types_Float: result = VT_R4; break;
    case OpcUa_Types_Double: result = VT_R8; break;
    case OpcUa_Types_DateTime: result = VT_DATE; break;
    case OpcUa_Types_Variant: result = VT_VARIANT; break;
    // These types have no COM counterpart of their own and are represented as text, so the way
    // back gives String.
    case OpcUa_Types_String:
    case OpcUa_Types_Guid:
    case OpcUa_Types_XmlElement:
    case OpcUa_Types_NodeId:
    case OpcUa_Types_ExpandedNodeId:
    case OpcUa_Types_QualifiedName:
    case OpcUa_Types_LocalizedText: result = VT_BSTR; break;
    case OpcUa_Types_ByteString:
        // One ByteString already uses the array flag, which leaves no way to express an array of
        // them.
        if (isArray)
            return OpcUa_BadNotFound;
        if (type)
            *type = VT_ARRAY | VT_UI1;
        return OpcUa_Good;
    // Extension objects, data values and diagnostic records end here, as do unknown numbers.
    default: return OpcUa_BadNotFound;
    }
    // The flag is added to the element type, so an array of Int32 becomes VT_ARRAY with VT_I4.
    if (isArray)
        result = static_cast<VARTYPE>(result | VT_ARRAY);
    if (type)
        *type = result;
    return OpcUa_Good;
}
