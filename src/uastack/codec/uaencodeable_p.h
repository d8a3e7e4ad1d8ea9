// Encodeable types: the lookup index of type tables and what the generated
// per-type functions need beyond the structure engine.
#pragma once

#include <uastack/opcua_encodeable.h>

#include "typeengine.h"

namespace uastack {

// One row per id of a type (DataType, binary and XML encoding), sorted by Id.
struct TypeIndexEntry
{
    OpcUa_UInt32 Id;
    OpcUa_EncodeableType* Type;
};

// What OpcUa_EncodeableTypeTable.Index points to. Owned indexes belong to tables
// built with AddTypes (their Types array too); the process table's is constant.
struct TypeIndex
{
    OpcUa_Int32 Count;
    const TypeIndexEntry* Entries;
    bool Owned;
};

// A new block holding a deep copy; *ppCopy stays NULL on failure.
OpcUa_StatusCode copyStructNew(const OpcUa_EncodeableType* type, const void* source, void** ppCopy);

// Zeroes count elements and gives each its empty state.
void initializeElements(unsigned kind, const OpcUa_EncodeableType* type, void* first, std::size_t count);

// The URI that stands for namespace 0.
extern const char* const kStandardNamespaceUri;

} // namespace uastack
