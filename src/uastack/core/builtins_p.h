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
    void (*initialize)(void* value);
    void (*clear)(void* value);
    OpcUa_StatusCode (*copyTo)(const void* source, void* destination);
    OpcUa_Int32 (*compare)(const void* value1, const void* value2);
};

// Row of built-in type `kind` (1..25); NULL for any other id.
const BuiltinOps* builtinOps(unsigned kind);

// True for the types a Variant holds by pointer as a scalar.
bool heldByPointer(unsigned kind);

template <typename T>
OpcUa_Int32 compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace uastack
