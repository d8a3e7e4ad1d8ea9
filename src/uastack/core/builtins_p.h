// One table row per built-in type, so that Variant arrays and the structure
// engine handle every element kind with the same loop.
#pragma once

#include <uastack/opcua_builtintypes.h>

#include <cstddef>

namespace uastack {

struct BuiltinOps
{
    std::size_t size;   // bytes of one element in an array
    bool plain;         // bytes only: zero to initialise, nothing to clear, memcpy to copy
    bool byPointer;     // a Variant holds a scalar of the type by pointer
    // The fewest bytes one value takes on the wire: a count may not promise more
    // elements than the bytes left can hold.
    std::size_t minWireSize;
    // The initial state is all zero bytes, so a zeroed block needs no initialise
    // call (not so for the null ByteString and the absent DiagnosticInfo indexes).
    bool zeroInitial;
    void (*initialize)(void* value);
    void (*clear)(void* value);
    OpcUa_StatusCode (*copyTo)(const void* source, void* destination);
    OpcUa_Int32 (*compare)(const void* value1, const void* value2);
};

// Indexed by built-in id; row 0 (Null) is never an element.
extern const BuiltinOps kBuiltinRows[26];

// Row of built-in type `kind` (1..25); NULL for any other id. Inline: the codec
// and the structure walker look a row up for every field they touch.
inline const BuiltinOps* builtinOps(unsigned kind)
{
    return (kind >= 1 && kind <= 25) ? &kBuiltinRows[kind] : nullptr;
}

// True for the types a Variant holds by pointer as a scalar.
inline bool heldByPointer(unsigned kind)
{
    const BuiltinOps* ops = builtinOps(kind);
    return ops != nullptr && ops->byPointer;
}

// Nothing, or a number held in place: clearing the variant frees nothing.
inline bool variantOwnsNothing(const OpcUa_Variant& value)
{
    const BuiltinOps* ops = builtinOps(value.Datatype);
    return ops == nullptr || (value.ArrayType == OpcUa_VariantArrayType_Scalar && ops->plain && !ops->byPointer);
}

// Of a built-in type; 1 for a structure or any other id.
inline std::size_t minWireSize(unsigned kind)
{
    const BuiltinOps* ops = builtinOps(kind);
    return ops != nullptr ? ops->minWireSize : 1;
}

template <typename T>
OpcUa_Int32 compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace uastack
