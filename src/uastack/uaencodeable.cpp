/*
 * Handles structures it knows only through a descriptor: each field's kind, offset and, for
 * arrays, the offset of its element count. The object-level functions walk the field table and
 * hand single values to a switch on the kind, which calls back into them for nested structures, so
 * the recursion follows the nesting of the types. Clearing relies on objects having been
 * initialised first, and copying initialises its target before filling it, so that a copy that
 * stops halfway can still be cleared. No state is kept between calls; memory for arrays and whole
 * copies comes from OpcUa_Memory_Alloc and goes back through OpcUa_Memory_Free.
 */
#include "uaencodeable_p.h"

#include <uastack/opcua_memory.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace uastack {

// The extern declaration in the header gives this constant external linkage; a const pointer at
// namespace scope would otherwise be private to this source file.
const char* const kStandardNamespaceUri = "http://opcfoundation.org/UA/";

namespace {

// Compares instead of subtracting, because a difference can overflow: the smallest Int32 minus 1
// has no Int32 result. Loading through memcpy makes no assumption about the alignment or declared
// type of the field.
template <typename T>
OpcUa_Int32 compareNumbers(const void* a, const void* b)
{
    T x, y;
    std::memcpy(&x, a, sizeof(T));
    std::memcpy(&y, b, sizeof(T));
    return x < y ? -1 : (y < x ? 1 : 0);
}

// Joins the two halves so that dates compare as one number: high 1 and low 5 give 4294967301. The
// cast must come before the shift, as shifting a 32-bit value by 32 is undefined.
inline OpcUa_UInt64 ticks(const OpcUa_DateTime* d)
{
    return (OpcUa_UInt64(d->dwHighDateTime) << 32) | d->dwLowDateTime;
}

// Offsets are in bytes, hence the step through unsigned char. The const overload below keeps
// source objects read-only.
inline unsigned char* at(void* base, size_t offset) { return static_cast<unsigned char*>(base) + offset; }
inline const unsigned char* at(const void* base, size_t offset)
{
    return static_cast<const unsigned char*>(base) + offset;
}

} // namespace

// The result is both the width of a single value and the stride between array elements, so the
// allocation, copy, clear and compare loops all depend on it. It is 0 for an unknown kind and for
// a structure without a descriptor.
size_t EncodeableEngine::elementSize(OpcUa_Byte kind, const OpcUa_EncodeableType* type)
{
    switch (kind) {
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
    // A structure's size is known only to its descriptor, so type matters for this kind alone.
    case OpcUa_FieldKind_Structure: return type ? type->AllocationSize : 0;
    default: return 0;
    }
}

// Expects memory that is already zeroed and touches only the kinds for which zero is not enough.
// Structures are included because a DiagnosticInfo may sit at any depth inside them.
void EncodeableEngine::initializeElements(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* first,
                                          size_t count)
{
    // Every empty state is all-zero except DiagnosticInfo's absent indexes.
    if (kind == OpcUa_Types_DiagnosticInfo) {
        auto* p = static_cast<OpcUa_DiagnosticInfo*>(first);
        for (size_t i = 0; i < count; ++i)
            OpcUa_DiagnosticInfo_Initialize(&p[i]);
    } else if (kind == OpcUa_FieldKind_Structure) {
        for (size_t i = 0; i < count; ++i)
            initialize(type, at(first, i * type->AllocationSize));
    }
}

// Overwrites the object without releasing anything, so it is meant for raw memory or for an object
// whose contents were already freed. Use clear for an object that still owns strings or arrays.
void EncodeableEngine::initialize(const OpcUa_EncodeableType* type, void* object)
{
    if (!type || !object)
        return;
    std::memset(object, 0, type->AllocationSize);
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        // Array fields need no more than the memset: a null pointer with count 0 is an empty
        // array.
        if (!f.IsArray)
            initializeElements(f.Kind, f.StructType, at(object, f.Offset), 1);
    }
}

// Releases what the value owns but not the memory of the value itself, which belongs to the
// enclosing structure or array.
void EncodeableEngine::clearValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* v)
{
    switch (kind) {
    case OpcUa_Types_String: OpcUa_String_Clear(static_cast<OpcUa_String*>(v)); break;
    case OpcUa_Types_ByteString:
    // XmlElement is handled through the ByteString functions here, and in copyValue and
    // compareValue as well.
    case OpcUa_Types_XmlElement: OpcUa_ByteString_Clear(static_cast<OpcUa_ByteString*>(v)); break;
    case OpcUa_Types_NodeId: OpcUa_NodeId_Clear(static_cast<OpcUa_NodeId*>(v)); break;
    case OpcUa_Types_ExpandedNodeId: OpcUa_ExpandedNodeId_Clear(static_cast<OpcUa_ExpandedNodeId*>(v)); break;
    case OpcUa_Types_QualifiedName: OpcUa_QualifiedName_Clear(static_cast<OpcUa_QualifiedName*>(v)); break;
    case OpcUa_Types_LocalizedText: OpcUa_LocalizedText_Clear(static_cast<OpcUa_LocalizedText*>(v)); break;
    case OpcUa_Types_ExtensionObject: OpcUa_ExtensionObject_Clear(static_cast<OpcUa_ExtensionObject*>(v)); break;
    case OpcUa_Types_DataValue: OpcUa_DataValue_Clear(static_cast<OpcUa_DataValue*>(v)); break;
    case OpcUa_Types_Variant: OpcUa_Variant_Clear(static_cast<OpcUa_Variant*>(v)); break;
    case OpcUa_Types_DiagnosticInfo: OpcUa_DiagnosticInfo_Clear(static_cast<OpcUa_DiagnosticInfo*>(v)); break;
    case OpcUa_FieldKind_Structure: clear(type, v); break;
    // The remaining kinds are plain numbers, DateTime, Guid and StatusCode, which own nothing, so
    // zeroing their bytes is enough.
    default: std::memset(v, 0, elementSize(kind, type)); break;
    }
}

// Frees the elements' contents first and the block second, as the elements cannot be reached once
// the block is gone. The caller has to reset its own pointer and count.
void EncodeableEngine::clearArray(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* array, OpcUa_Int32 count)
{
    if (!array)
        return;
    // Skips the loop for kinds that own no memory. The test in copyTo that picks the block copy
    // names the same kinds in reverse, and the two must change together: a kind that is copied
    // deeply but skipped here would leak.
    if (kind >= OpcUa_Types_String && kind != OpcUa_Types_DateTime && kind != OpcUa_Types_Guid
        && kind != OpcUa_Types_StatusCode) {
        const size_t size = elementSize(kind, type);
        for (OpcUa_Int32 i = 0; i < count; ++i)
            clearValue(kind, type, at(array, i * size));
    }
    OpcUa_Memory_Free(array);
}

// Releases the contents and leaves the object initialised, so it can be filled again or cleared a
// second time without harm. The object's own memory stays with the caller.
void EncodeableEngine::clear(const OpcUa_EncodeableType* type, void* object)
{
    if (!type || !object)
        return;
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        void* field = at(object, f.Offset);
        if (f.IsArray) {
            // The count lives in a separate field at CountOffset. A null array may carry -1, which
            // clearArray accepts because it returns on a null pointer before it looks at the
            // count.
            auto* count = reinterpret_cast<OpcUa_Int32*>(at(object, f.CountOffset));
            void** array = static_cast<void**>(field);
            clearArray(f.Kind, f.StructType, *array, *count);
            *array = nullptr;
            *count = 0;
        } else {
            clearValue(f.Kind, f.StructType, field);
        }
    }
    // Restores the states that are not all-zero, such as the absent indexes of a DiagnosticInfo.
    initialize(type, object);
}

// Copies a single value into a target that is already initialised, which copyTo ensures for fields
// and array elements alike.
OpcUa_StatusCode EncodeableEngine::copyValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* s,
                                             void* d)
{
    switch (kind) {
    case OpcUa_Types_String:
        return OpcUa_String_CopyTo(static_cast<const OpcUa_String*>(s), static_cast<OpcUa_String*>(d));
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement:
        return OpcUa_ByteString_CopyTo(static_cast<const OpcUa_ByteString*>(s), static_cast<OpcUa_ByteString*>(d));
    case OpcUa_Types_NodeId:
        return OpcUa_NodeId_CopyTo(static_cast<const OpcUa_NodeId*>(s), static_cast<OpcUa_NodeId*>(d));
    case OpcUa_Types_ExpandedNodeId:
        return OpcUa_ExpandedNodeId_CopyTo(static_cast<const OpcUa_ExpandedNodeId*>(s),
                                           static_cast<OpcUa_ExpandedNodeId*>(d));
    case OpcUa_Types_QualifiedName:
        return OpcUa_QualifiedName_CopyTo(static_cast<const OpcUa_QualifiedName*>(s),
                                          static_cast<OpcUa_QualifiedName*>(d));
    case OpcUa_Types_LocalizedText:
        return OpcUa_LocalizedText_CopyTo(static_cast<const OpcUa_LocalizedText*>(s),
                                          static_cast<OpcUa_LocalizedText*>(d));
    case OpcUa_Types_ExtensionObject:
        return OpcUa_ExtensionObject_CopyTo(static_cast<const OpcUa_ExtensionObject*>(s),
                                            static_cast<OpcUa_ExtensionObject*>(d));
    case OpcUa_Types_DataValue:
        return OpcUa_DataValue_CopyTo(static_cast<const OpcUa_DataValue*>(s), static_cast<OpcUa_DataValue*>(d));
    case OpcUa_Types_Variant:
        return OpcUa_Variant_CopyTo(static_cast<const OpcUa_Variant*>(s), static_cast<OpcUa_Variant*>(d));
    case OpcUa_Types_DiagnosticInfo:
        return OpcUa_DiagnosticInfo_CopyTo(static_cast<const OpcUa_DiagnosticInfo*>(s),
                                           static_cast<OpcUa_DiagnosticInfo*>(d));
    // Nested structures go back through copyTo, which initialises the nested target once more and
    // clears it itself on failure.
    case OpcUa_FieldKind_Structure: return copyTo(type, s, d);
    // Kinds that reach this point hold no pointers, so a copy of their bytes is a complete copy.
    default: std::memcpy(d, s, elementSize(kind, type)); return OpcUa_Good;
    }
}

// Makes a deep copy, field by field. The target's old contents are overwritten, not released, so
// clear it first if it owns anything. The source and target must be different objects, because
// initialising the target would erase the source.
OpcUa_StatusCode EncodeableEngine::copyTo(const OpcUa_EncodeableType* type, const void* src, void* dst)
{
    if (!type || !src || !dst)
        return OpcUa_BadInvalidArgument;
    initialize(type, dst);
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        OpcUa_StatusCode status = OpcUa_Good;
        if (f.IsArray) {
            const OpcUa_Int32 count = *reinterpret_cast<const OpcUa_Int32*>(at(src, f.CountOffset));
            const void* from = *reinterpret_cast<void* const*>(at(src, f.Offset));
            // A positive count without an array is contradictory input; it is rejected before the
            // loop could read through the null pointer.
            if (count > 0 && !from) {
                status = OpcUa_BadInvalidArgument;
            } else if (count <= 0) {
                // Null (-1) and empty (0) stay distinct.
                *reinterpret_cast<OpcUa_Int32*>(at(dst, f.CountOffset)) = count < 0 ? -1 : 0;
            } else {
                const size_t size = elementSize(f.Kind, f.StructType);
                const size_t bytes = size * size_t(count);
                // The allocator takes a 32-bit size. A larger product would be cut short by the
                // cast and yield too small a block, so it is reported as out of memory instead.
                void* to = bytes <= 0xFFFFFFFFu ? OpcUa_Memory_Alloc(OpcUa_UInt32(bytes)) : nullptr;
                if (!to) {
                    status = OpcUa_BadOutOfMemory;
                } else {
                    // The elements are initialised and the pointer and count stored before any
                    // element is copied. If element 3 of 5 fails, clear can then walk all five:
                    // the finished ones are released and the untouched ones are merely empty.
                    std::memset(to, 0, bytes);
                    initializeElements(f.Kind, f.StructType, to, size_t(count));
                    *reinterpret_cast<void**>(at(dst, f.Offset)) = to;
                    *reinterpret_cast<OpcUa_Int32*>(at(dst, f.CountOffset)) = count;
                    // Kinds without owned memory are copied as one block. Doing so with strings or
                    // structures would leave both arrays pointing at the same memory, which would
                    // later be freed twice.
                    if (f.Kind < OpcUa_Types_String || f.Kind == OpcUa_Types_DateTime || f.Kind == OpcUa_Types_Guid
                        || f.Kind == OpcUa_Types_StatusCode) {
                        std::memcpy(to, from, bytes);
                    } else {
                        for (OpcUa_Int32 k = 0; k < count && OpcUa_IsGood(status); ++k)
                            status = copyValue(f.Kind, f.StructType, at(from, k * size),
                                               at(to, k * size));
                    }
                }
            }
        } else {
            status = copyValue(f.Kind, f.StructType, at(src, f.Offset), at(dst, f.Offset));
        }
        // Undoes the fields copied so far, so the caller has nothing to release in dst after this
        // error.
        if (OpcUa_IsBad(status)) {
            clear(type, dst);
            return status;
        }
    }
    return OpcUa_Good;
}

// Allocates the object and fills it through copyTo. The caller owns the result and releases it in
// two steps: clear for the contents, then OpcUa_Memory_Free for the block.
OpcUa_StatusCode EncodeableEngine::copy(const OpcUa_EncodeableType* type, const void* src, void** ppCopy)
{
    if (!type || !src || !ppCopy)
        return OpcUa_BadInvalidArgument;
    *ppCopy = nullptr;
    void* p = OpcUa_Memory_Alloc(type->AllocationSize);
    if (!p)
        return OpcUa_BadOutOfMemory;
    OpcUa_StatusCode status = copyTo(type, src, p);
    if (OpcUa_IsBad(status)) {
        // Freeing the block is enough here, since copyTo has already cleared its contents.
        OpcUa_Memory_Free(p);
        return status;
    }
    *ppCopy = p;
    return OpcUa_Good;
}

// Negative, zero or positive for a before, equal to or after b. Only the sign is meaningful, as
// compare reduces it to -1 or 1.
OpcUa_Int32 EncodeableEngine::compareValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* a,
                                           const void* b)
{
    switch (kind) {
    case OpcUa_Types_Boolean: {
        // Any nonzero byte counts as true, so 1 and 2 are equal; a comparison of the raw bytes
        // would tell them apart.
        const bool x = *static_cast<const OpcUa_Boolean*>(a) != 0, y = *static_cast<const OpcUa_Boolean*>(b) != 0;
        return x == y ? 0 : (x ? 1 : -1);
    }
    case OpcUa_Types_SByte: return compareNumbers<OpcUa_SByte>(a, b);
    case OpcUa_Types_Byte: return compareNumbers<OpcUa_Byte>(a, b);
    case OpcUa_Types_Int16: return compareNumbers<OpcUa_Int16>(a, b);
    case OpcUa_Types_UInt16: return compareNumbers<OpcUa_UInt16>(a, b);
    case OpcUa_Types_Int32: return compareNumbers<OpcUa_Int32>(a, b);
    case OpcUa_Types_UInt32:
    // Status codes are ordered as unsigned numbers, which places bad codes, with their top bit
    // set, after good ones.
    case OpcUa_Types_StatusCode: return compareNumbers<OpcUa_UInt32>(a, b);
    case OpcUa_Types_Int64: return compareNumbers<OpcUa_Int64>(a, b);
    case OpcUa_Types_UInt64: return compareNumbers<OpcUa_UInt64>(a, b);
    case OpcUa_Types_Float:
        return OpcUa_Float_Compare(static_cast<const OpcUa_Float*>(a), static_cast<const OpcUa_Float*>(b));
    case OpcUa_Types_Double:
        return OpcUa_Double_Compare(static_cast<const OpcUa_Double*>(a), static_cast<const OpcUa_Double*>(b));
    case OpcUa_Types_DateTime: {
        const OpcUa_UInt64 x = ticks(static_cast<const OpcUa_DateTime*>(a));
        const OpcUa_UInt64 y = ticks(static_cast<const OpcUa_DateTime*>(b));
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case OpcUa_Types_String:
        return OpcUa_String_Compare(static_cast<const OpcUa_String*>(a), static_cast<const OpcUa_String*>(b));
    case OpcUa_Types_Guid:
        return OpcUa_Guid_Compare(static_cast<const OpcUa_Guid*>(a), static_cast<const OpcUa_Guid*>(b));
    case OpcUa_Types_ByteString:
    case OpcUa_Types_XmlElement:
        return OpcUa_ByteString_Compare(static_cast<const OpcUa_ByteString*>(a),
                                        static_cast<const OpcUa_ByteString*>(b));
    case OpcUa_Types_NodeId:
        return OpcUa_NodeId_Compare(static_cast<const OpcUa_NodeId*>(a), static_cast<const OpcUa_NodeId*>(b));
    case OpcUa_Types_ExpandedNodeId:
        return OpcUa_ExpandedNodeId_Compare(static_cast<const OpcUa_ExpandedNodeId*>(a),
                                            static_cast<const OpcUa_ExpandedNodeId*>(b));
    case OpcUa_Types_QualifiedName:
        return OpcUa_QualifiedName_Compare(static_cast<const OpcUa_QualifiedName*>(a),
                                           static_cast<const OpcUa_QualifiedName*>(b));
    case OpcUa_Types_LocalizedText:
        return OpcUa_LocalizedText_Compare(static_cast<const OpcUa_LocalizedText*>(a),
                                           static_cast<const OpcUa_LocalizedText*>(b));
    case OpcUa_Types_ExtensionObject:
        return OpcUa_ExtensionObject_Compare(static_cast<const OpcUa_ExtensionObject*>(a),
                                             static_cast<const OpcUa_ExtensionObject*>(b));
    case OpcUa_Types_DataValue:
        return OpcUa_DataValue_Compare(static_cast<const OpcUa_DataValue*>(a), static_cast<const OpcUa_DataValue*>(b));
    case OpcUa_Types_Variant:
        return OpcUa_Variant_Compare(static_cast<const OpcUa_Variant*>(a), static_cast<const OpcUa_Variant*>(b));
    case OpcUa_Types_DiagnosticInfo:
        return OpcUa_DiagnosticInfo_Compare(static_cast<const OpcUa_DiagnosticInfo*>(a),
                                            static_cast<const OpcUa_DiagnosticInfo*>(b));
    case OpcUa_FieldKind_Structure: return compare(type, a, b);
    default: return 0;
    }
}

// Orders two objects by their first differing field, so the order of the field table decides which
// field weighs most.
OpcUa_Int32 EncodeableEngine::compare(const OpcUa_EncodeableType* type, const void* a, const void* b)
{
    // Settles the null cases before the fields are read: two nulls are equal and null sorts before
    // any object.
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? 1 : -1;
    if (!type)
        return 0;
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& f = type->Fields[i];
        OpcUa_Int32 r;
        if (f.IsArray) {
            // Null and empty arrays are equal; then element by element, then length.
            const OpcUa_Int32 na = std::max(0, *reinterpret_cast<const OpcUa_Int32*>(at(a, f.CountOffset)));
            const OpcUa_Int32 nb = std::max(0, *reinterpret_cast<const OpcUa_Int32*>(at(b, f.CountOffset)));
            const void* pa = *reinterpret_cast<void* const*>(at(a, f.Offset));
            const void* pb = *reinterpret_cast<void* const*>(at(b, f.Offset));
            // The common length, taken as 0 for a side whose pointer is null, so neither array is
            // read past its end or through null.
            const OpcUa_Int32 n = std::min(pa ? na : 0, pb ? nb : 0);
            const size_t size = elementSize(f.Kind, f.StructType);
            r = 0;
            for (OpcUa_Int32 k = 0; k < n && r == 0; ++k)
                r = compareValue(f.Kind, f.StructType, at(pa, k * size), at(pb, k * size));
            // Length decides only when the common part is equal: {1, 2} sorts before {1, 2, 3},
            // but {1, 3} sorts after it because 3 > 2 at the second element.
            if (r == 0 && na != nb)
                r = na < nb ? -1 : 1;
        } else {
            r = compareValue(f.Kind, f.StructType, at(a, f.Offset), at(b, f.Offset));
        }
        // The built-in compare functions are not relied on to return exactly -1 or 1, so their
        // sign is normalised here.
        if (r != 0)
            return r < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace uastack
