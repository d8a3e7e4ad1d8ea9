// The generic engine behind every generated structure: it walks a descriptor's
// field table to initialise, clear, copy and compare, so a fix lands once for all types.
#pragma once

#include <uastack/opcua_encodeable.h>

namespace uastack {

// One row per id of a type (DataType, binary and XML encoding), sorted by Id.
struct TypeIndexEntry
{
    OpcUa_UInt32 Id;
    OpcUa_EncodeableType* Type;
};

// What OpcUa_EncodeableTypeTable.Index points to. Owned indexes belong to tables
// built with AddTypes; the process table's index is constant.
struct TypeIndex
{
    OpcUa_Int32 Count;
    const TypeIndexEntry* Entries;
    bool Owned;
};

struct EncodeableEngine
{
    static void initialize(const OpcUa_EncodeableType* type, void* object);
    static void clear(const OpcUa_EncodeableType* type, void* object);
    // On failure dst is left initialised.
    static OpcUa_StatusCode copyTo(const OpcUa_EncodeableType* type, const void* src, void* dst);
    static OpcUa_StatusCode copy(const OpcUa_EncodeableType* type, const void* src, void** ppCopy);
    static OpcUa_Int32 compare(const OpcUa_EncodeableType* type, const void* a, const void* b);

    // One built-in value of kind 1..25 as held in a structure (Guid by value).
    static void clearValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* value);
    static OpcUa_StatusCode copyValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* src, void* dst);
    static OpcUa_Int32 compareValue(OpcUa_Byte kind, const OpcUa_EncodeableType* type, const void* a, const void* b);
    // Size of one element of the kind in a structure or array.
    static size_t elementSize(OpcUa_Byte kind, const OpcUa_EncodeableType* type);
    // Initialises count elements after they were zeroed.
    static void initializeElements(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* first, size_t count);
    static void clearArray(OpcUa_Byte kind, const OpcUa_EncodeableType* type, void* array, OpcUa_Int32 count);
};

// The URI that stands for namespace 0.
extern const char* const kStandardNamespaceUri;

} // namespace uastack
