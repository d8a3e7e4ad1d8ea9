// The engine that initialises, clears, copies and compares any structure by
// walking its descriptor's field table. Generated per-type functions are
// one-line wrappers around these.
#pragma once

#include <uastack/opcua_encodeabletype.h>

#include <cstddef>

namespace uastack {

void initializeStruct(const OpcUa_EncodeableType* type, void* value);
void clearStruct(const OpcUa_EncodeableType* type, void* value);
// Deep copy; `destination` is not read. On failure it is left initialised.
OpcUa_StatusCode copyStruct(const OpcUa_EncodeableType* type, const void* source, void* destination);
OpcUa_Int32 compareStruct(const OpcUa_EncodeableType* type, const void* value1, const void* value2);

// Arrays of one element kind: a built-in id 1..25, or OpcUa_FieldKind_Structure
// with its descriptor. Counts -1 (null) and 0 (empty) both go with a NULL block.
std::size_t elementSize(unsigned kind, const OpcUa_EncodeableType* structType);
// One element in its initial state; allocates nothing.
void initializeElement(unsigned kind, const OpcUa_EncodeableType* structType, void* value);
// Frees what one element owns, leaving it not empty but only fit to be freed or
// overwritten: for storage that goes next.
void releaseElement(unsigned kind, const OpcUa_EncodeableType* structType, void* value);
// Clears `count` elements and frees the block.
void clearArray(unsigned kind, const OpcUa_EncodeableType* structType, void* array, OpcUa_Int32 count);
// A new block with deep copies; *destination is NULL for counts of 0 or below
// and on failure (nothing left allocated).
OpcUa_StatusCode copyArray(unsigned kind, const OpcUa_EncodeableType* structType, const void* source,
                           OpcUa_Int32 count, void** destination);
OpcUa_Int32 compareArray(unsigned kind, const OpcUa_EncodeableType* structType, const void* array1,
                         OpcUa_Int32 count1, const void* array2, OpcUa_Int32 count2);

} // namespace uastack
