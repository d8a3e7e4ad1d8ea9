/*
 * Initialises, clears, copies and compares structures by walking their field descriptors, so no
 * code per structure type is needed. A field is an array, a nested structure or a built-in kind:
 * the first two lead back into these functions, the last goes to the operations found by
 * builtinOps(). Freeing comes in two forms: clearing a structure leaves it empty and reusable,
 * while releasing only frees what it owns and suits memory that is discarded next. Copies are
 * built in an initialised destination, which is cleaned up again when a field fails.
 */
#include "typeengine.h"

#include "builtins_p.h"
#include "memory_p.h"

#include <uastack/opcua_memory.h>

#include <cstring>

namespace uastack {
namespace {

// Offsets count bytes, hence the step through char*.
char* at(void* base, OpcUa_UInt32 offset)
{
    return static_cast<char*>(base) + offset;
}

const char* at(const void* base, OpcUa_UInt32 offset)
{
    return static_cast<const char*>(base) + offset;
}

// Returns a reference, so that copyStruct can store the count directly in the structure.
OpcUa_Int32& countAt(void* base, OpcUa_UInt32 offset)
{
    return *reinterpret_cast<OpcUa_Int32*>(at(base, offset));
}

OpcUa_Int32 countAt(const void* base, OpcUa_UInt32 offset)
{
    OpcUa_Int32 count = 0;
    std::memcpy(&count, at(base, offset), sizeof(count));
    return count;
}

// Gives access to the pointer field itself, not to the elements; copyStruct passes its address on
// to receive the new block.
void*& arrayAt(void* base, OpcUa_UInt32 offset)
{
    return *reinterpret_cast<void**>(at(base, offset));
}

const void* arrayAt(const void* base, OpcUa_UInt32 offset)
{
    return *reinterpret_cast<const void* const*>(at(base, offset));
}

void clearElement(unsigned kind, const OpcUa_EncodeableType* structType, void* value)
{
    if (kind == OpcUa_FieldKind_Structure) {
        clearStruct(structType, value);
    } else if (const BuiltinOps* ops = builtinOps(kind)) {
        ops->clear(value);
    }
}

OpcUa_StatusCode copyElement(unsigned kind, const OpcUa_EncodeableType* structType, const void* source,
                             void* destination)
{
    if (kind == OpcUa_FieldKind_Structure) {
        return copyStruct(structType, source, destination);
    }
    const BuiltinOps* ops = builtinOps(kind);
    // Copying reports a kind without operations, whereas clearing passes over it in silence.
    return ops == nullptr ? OpcUa_BadInvalidArgument : ops->copyTo(source, destination);
}

OpcUa_Int32 compareElement(unsigned kind, const OpcUa_EncodeableType* structType, const void* value1,
                           const void* value2)
{
    if (kind == OpcUa_FieldKind_Structure) {
        return compareStruct(structType, value1, value2);
    }
    const BuiltinOps* ops = builtinOps(kind);
    // A kind without operations counts as equal, so such a field has no influence on the order.
    return ops == nullptr ? 0 : ops->compare(value1, value2);
}

// A plain kind owns no memory, so clearing may skip it and copyArray may copy its bytes in one go.
bool isPlain(unsigned kind)
{
    const BuiltinOps* ops = builtinOps(kind);
    return ops != nullptr && ops->plain;
}

// Frees what a value owns without giving it its empty state again: for the
// elements of a block that is freed next. Data values holding a number, most of
// what a subscription delivers, own nothing.
void releaseBuiltin(unsigned kind, const BuiltinOps* ops, void* value)
{
    if (kind == OpcUa_Types_DataValue) {
        auto* dataValue = static_cast<OpcUa_DataValue*>(value);
        // The check saves a call per value, which counts in large arrays.
        if (!variantOwnsNothing(dataValue->Value))
            OpcUa_Variant_Clear(&dataValue->Value);
    } else if (kind == OpcUa_Types_Variant) {
        auto* variant = static_cast<OpcUa_Variant*>(value);
        if (!variantOwnsNothing(*variant))
            OpcUa_Variant_Clear(variant);
    } else {
        ops->clear(value);
    }
}

// Freed pointers and old counts stay in the value, so it must be discarded or initialised before
// further use. The type must not be null; the callers check that.
void releaseStruct(const OpcUa_EncodeableType* type, void* value)
{
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& field = type->Fields[i];
        if (field.IsArray) {
            clearArray(field.Kind, field.StructType, arrayAt(value, field.Offset), countAt(value, field.CountOffset));
        } else if (field.Kind == OpcUa_FieldKind_Structure) {
            // A nested structure lies within its parent's bytes, so only what it owns is freed,
            // not the structure itself.
            if (field.StructType != nullptr)
                releaseStruct(field.StructType, at(value, field.Offset));
        } else if (const BuiltinOps* ops = builtinOps(field.Kind)) {
            if (!ops->plain)
                releaseBuiltin(field.Kind, ops, at(value, field.Offset));
        }
    }
}

// A structure whose bytes are already zero: only the fields whose initial state
// is not all-zero are set; most structures have none.
void initializeZeroed(const OpcUa_EncodeableType* type, void* value)
{
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& field = type->Fields[i];
        // Zero bytes already stand for an array with a null pointer and a count of 0.
        if (field.IsArray) {
            continue;
        }
        // The nested bytes were zeroed together with the parent's, so here too only the exceptions
        // need setting.
        if (field.Kind == OpcUa_FieldKind_Structure) {
            if (field.StructType != nullptr) {
                initializeZeroed(field.StructType, at(value, field.Offset));
            }
        } else if (const BuiltinOps* ops = builtinOps(field.Kind)) {
            if (!ops->zeroInitial) {
                ops->initialize(at(value, field.Offset));
            }
        }
    }
}

} // namespace

// Overwrites the value without freeing anything, so it is meant for fresh or already released
// memory.
void initializeElement(unsigned kind, const OpcUa_EncodeableType* structType, void* value)
{
    if (kind == OpcUa_FieldKind_Structure) {
        initializeStruct(structType, value);
    } else if (const BuiltinOps* ops = builtinOps(kind)) {
        ops->initialize(value);
    }
}

// Does for one element what clearArray does for each, but leaves the block itself to the caller.
void releaseElement(unsigned kind, const OpcUa_EncodeableType* structType, void* value)
{
    if (kind == OpcUa_FieldKind_Structure) {
        if (structType != nullptr)
            releaseStruct(structType, value);
    } else if (const BuiltinOps* ops = builtinOps(kind)) {
        if (!ops->plain)
            releaseBuiltin(kind, ops, value);
    }
}

// A size of 0 marks an element that cannot be handled, either a structure without a type or an
// unknown kind; copyArray refuses it.
std::size_t elementSize(unsigned kind, const OpcUa_EncodeableType* structType)
{
    if (kind == OpcUa_FieldKind_Structure) {
        return structType == nullptr ? 0 : structType->AllocationSize;
    }
    const BuiltinOps* ops = builtinOps(kind);
    return ops == nullptr ? 0 : ops->size;
}

void initializeStruct(const OpcUa_EncodeableType* type, void* value)
{
    if (type == nullptr || value == nullptr) {
        return;
    }
    // One memset covers the nested structures and padding as well. Anything the value owned is
    // lost here, so a value in use goes through clearStruct instead.
    std::memset(value, 0, type->AllocationSize);
    initializeZeroed(type, value);
}

void clearStruct(const OpcUa_EncodeableType* type, void* value)
{
    if (type == nullptr || value == nullptr) {
        return;
    }
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& field = type->Fields[i];
        if (field.IsArray) {
            clearArray(field.Kind, field.StructType, arrayAt(value, field.Offset), countAt(value, field.CountOffset));
        } else if (!isPlain(field.Kind)) {   // plain fields own nothing
            clearElement(field.Kind, field.StructType, at(value, field.Offset));
        }
    }
    // Wipes the pointers and counts of the arrays just freed; without this a second clear would
    // free them again.
    initializeStruct(type, value);
}

// Makes a deep copy. The destination is wiped before the source is read and its old content is not
// freed, so the two must be separate storage and the destination must own nothing.
OpcUa_StatusCode copyStruct(const OpcUa_EncodeableType* type, const void* source, void* destination)
{
    if (type == nullptr || destination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    // Comes before the check of the source, so that even a null source leaves a valid empty
    // destination.
    initializeStruct(type, destination);
    if (source == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& field = type->Fields[i];
        OpcUa_StatusCode status;
        if (field.IsArray) {
            const OpcUa_Int32 count = countAt(source, field.CountOffset);
            status = copyArray(field.Kind, field.StructType, arrayAt(source, field.Offset), count,
                               &arrayAt(destination, field.Offset));
            // The count follows only after the block exists, so a failed array stays null with a
            // count of 0. A source count of -1 is carried over, which keeps a null array apart
            // from an empty one.
            if (OpcUa_IsGood(status)) {
                countAt(destination, field.CountOffset) = count;
            }
        } else {
            status = copyElement(field.Kind, field.StructType, at(source, field.Offset), at(destination, field.Offset));
        }
        if (OpcUa_IsBad(status)) {
            // Fields after the failed one are still in their initial state, so the whole structure
            // can be cleared.
            clearStruct(type, destination);
            return status;
        }
    }
    return OpcUa_Good;
}

// The first differing field in descriptor order decides. For fields (1, 9) against (2, 0) the
// result is -1 from the first field, and the second is not looked at.
OpcUa_Int32 compareStruct(const OpcUa_EncodeableType* type, const void* value1, const void* value2)
{
    if (value1 == value2) {
        return 0;
    }
    if (value1 == nullptr || value2 == nullptr) {
        return value1 == nullptr ? -1 : 1;
    }
    if (type == nullptr) {
        return 0;
    }
    for (OpcUa_Int32 i = 0; i < type->NoOfFields; ++i) {
        const OpcUa_FieldDescriptor& field = type->Fields[i];
        OpcUa_Int32 result;
        if (field.IsArray) {
            result = compareArray(field.Kind, field.StructType, arrayAt(value1, field.Offset),
                                  countAt(value1, field.CountOffset), arrayAt(value2, field.Offset),
                                  countAt(value2, field.CountOffset));
        } else {
            result = compareElement(field.Kind, field.StructType, at(value1, field.Offset), at(value2, field.Offset));
        }
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

// Frees the elements' content and the block. The pointer comes by value, so the caller still holds
// the old address and must reset or discard it.
void clearArray(unsigned kind, const OpcUa_EncodeableType* structType, void* array, OpcUa_Int32 count)
{
    if (array == nullptr) {
        return;
    }
    // The block goes: its elements free what they own and are not made empty again.
    const BuiltinOps* ops = builtinOps(kind);
    if (kind == OpcUa_FieldKind_Structure) {
        if (structType != nullptr) {
            const std::size_t size = structType->AllocationSize;
            for (OpcUa_Int32 i = 0; i < count; ++i) {
                // Elements lie AllocationSize bytes apart: with a size of 24, element 2 starts at
                // byte 48.
                releaseStruct(structType, static_cast<char*>(array) + size * static_cast<std::size_t>(i));
            }
        }
    } else if (ops != nullptr && !ops->plain) {
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            releaseBuiltin(kind, ops, static_cast<char*>(array) + ops->size * static_cast<std::size_t>(i));
        }
    }
    OpcUa_Memory_Free(array);
}

OpcUa_StatusCode copyArray(unsigned kind, const OpcUa_EncodeableType* structType, const void* source,
                           OpcUa_Int32 count, void** destination)
{
    if (destination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *destination = nullptr;
    // No elements means a null pointer and success, whatever source is; the caller keeps the
    // count.
    if (count <= 0) {
        return OpcUa_Good;
    }
    const std::size_t size = elementSize(kind, structType);
    if (source == nullptr || size == 0) {
        return OpcUa_BadInvalidArgument;
    }
    void* block = allocArray(static_cast<std::size_t>(count), size);
    if (block == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    const BuiltinOps* ops = builtinOps(kind);
    // Plain elements need no call each: 1000 elements of 4 bytes are a single copy of 4000 bytes.
    if (ops != nullptr && ops->plain) {
        std::memcpy(block, source, size * static_cast<std::size_t>(count));
        *destination = block;
        return OpcUa_Good;
    }
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        const std::size_t offset = size * static_cast<std::size_t>(i);
        const OpcUa_StatusCode status =
            copyElement(kind, structType, static_cast<const char*>(source) + offset, static_cast<char*>(block) + offset);
        // If element 3 fails, i is 3, so elements 0 to 2 are released and the block is freed. The
        // caller's pointer is still null, because it is set only after the loop.
        if (OpcUa_IsBad(status)) {
            // The failed element is left initialised by its copy; the earlier ones are cleared.
            clearArray(kind, structType, block, i);
            return status;
        }
    }
    *destination = block;
    return OpcUa_Good;
}

// The count decides before the content, so [9] sorts before [1, 2]; the order is not alphabetical.
OpcUa_Int32 compareArray(unsigned kind, const OpcUa_EncodeableType* structType, const void* array1,
                         OpcUa_Int32 count1, const void* array2, OpcUa_Int32 count2)
{
    // Null (-1) and empty (0) arrays stay distinct, null first.
    if (count1 != count2) {
        return count1 < count2 ? -1 : 1;
    }
    // With equal counts of 0 or below there is nothing to compare, so the pointers do not matter.
    if (count1 <= 0 || array1 == array2) {
        return 0;
    }
    // Both counts are positive here, and a side without a block sorts first instead of being read.
    if (array1 == nullptr || array2 == nullptr) {
        return array1 == nullptr ? -1 : 1;
    }
    const std::size_t size = elementSize(kind, structType);
    for (OpcUa_Int32 i = 0; i < count1; ++i) {
        const std::size_t offset = size * static_cast<std::size_t>(i);
        const OpcUa_Int32 result = compareElement(kind, structType, static_cast<const char*>(array1) + offset,
                                                  static_cast<const char*>(array2) + offset);
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

} // namespace uastack
