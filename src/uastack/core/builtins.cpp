/*
 * Gives the OPC UA built-in types their initialise, clear, copy and compare functions and gathers
 * them in kBuiltinRows, a table in type id order. Composite types call the functions of the types
 * they contain, while a Variant finds its element's functions through builtinOps and leaves arrays
 * to helpers such as copyArray. A CopyTo overwrites its destination without freeing what was
 * there, and a failed one is expected to leave it owning nothing. Compare functions give a
 * three-way order in which a NULL pointer sorts first. Calls through void pointers depend on the
 * type id matching the real record.
 */
#include <uastack/opcua_builtintypes.h>

#include "builtins_p.h"
#include "memory_p.h"
#include "typeengine.h"

#include <uastack/opcua_guid.h>
#include <uastack/opcua_memory.h>
#include <uastack/opcua_string.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

using uastack::builtinOps;
using uastack::BuiltinOps;
using uastack::compareValues;

// Copy into a new block for the T_Copy functions.
template <typename T, OpcUa_StatusCode (*CopyTo)(const T*, T*)>
OpcUa_StatusCode copyNew(const T* source, T** ppCopy)
{
    // The caller sees either a finished copy or NULL: *ppCopy is reset before the remaining checks
    // and set only at the end.
    if (ppCopy == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *ppCopy = nullptr;
    if (source == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    // CopyTo receives this block uninitialised, so a CopyTo used here must set up its destination
    // without reading or freeing anything in it first.
    auto* copy = static_cast<T*>(OpcUa_Memory_Alloc(sizeof(T)));
    if (copy == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    const OpcUa_StatusCode status = CopyTo(source, copy);
    // Freeing the block alone is enough because a failed CopyTo leaves nothing allocated inside
    // its destination. One that broke this rule would leak here.
    if (OpcUa_IsBad(status)) {
        OpcUa_Memory_Free(copy);
        return status;
    }
    *ppCopy = copy;
    return OpcUa_Good;
}

// NULL equals NULL and sorts first; returns true with *result set when decided.
template <typename T>
bool comparePointers(const T* a, const T* b, OpcUa_Int32* result)
{
    // Identical pointers count as equal without a look at the content, which also covers two
    // NULLs. When both are valid and distinct, *result is left untouched, so a caller that held 0
    // there still has 0.
    if (a == b) {
        *result = 0;
        return true;
    }
    if (a == nullptr || b == nullptr) {
        *result = a == nullptr ? -1 : 1;
        return true;
    }
    return false;
}

// Joins the two 32-bit halves: high 1 and low 5 give 4294967301. The widening has to come before
// the shift, or the high half would be lost. The result is signed, so a value with its top bit set
// sorts before those without it.
OpcUa_Int64 dateTimeTicks(const OpcUa_DateTime& value)
{
    return static_cast<OpcUa_Int64>((static_cast<OpcUa_UInt64>(value.dwHighDateTime) << 32) | value.dwLowDateTime);
}

// Matrix element count: the 64-bit product of non-negative dimensions, which
// must fit an Int32 count. False for an inconsistent matrix.
bool matrixCount(const OpcUa_VariantMatrixValue& matrix, OpcUa_Int32* count)
{
    *count = 0;
    // No dimensions means no elements and still counts as consistent, so an empty matrix can be
    // copied and compared.
    if (matrix.NoOfDimensions <= 0) {
        return true;
    }
    if (matrix.Dimensions == nullptr) {
        return false;
    }
    OpcUa_Int64 product = 1;
    for (OpcUa_Int32 i = 0; i < matrix.NoOfDimensions; ++i) {
        const OpcUa_Int32 dimension = matrix.Dimensions[i];
        if (dimension < 0) {
            return false;
        }
        // Checking after each step keeps the product from overflowing: both factors are at most
        // INT32_MAX, so 64 bits hold the result. Dimensions 2, 3 and 4 give 24; 65536 by 65536
        // gives 4294967296 and is refused.
        product *= dimension;
        if (product > INT32_MAX) {
            return false;
        }
    }
    *count = static_cast<OpcUa_Int32>(product);
    return true;
}

bool ownsNothing(const OpcUa_Variant& value)
{
    return uastack::variantOwnsNothing(value);
}

} // namespace

extern "C" {

/* ByteString ---------------------------------------------------------------- */

OpcUa_Void OpcUa_ByteString_Initialize(OpcUa_ByteString* pValue)
{
    if (pValue != nullptr) {
        // Length -1 marks the null string, distinct from an empty one with Length 0. All-zero
        // bytes are therefore not this type's initial state, and its table row passes false for
        // xZeroInitial.
        pValue->Length = -1;
        pValue->Data = nullptr;
    }
}

OpcUa_Void OpcUa_ByteString_Clear(OpcUa_ByteString* pValue)
{
    if (pValue != nullptr) {
        OpcUa_Memory_Free(pValue->Data);
        OpcUa_ByteString_Initialize(pValue);
    }
}

// Source and destination must be different records, since the destination is reset before the
// source is read. Data the destination held is dropped without being freed, so a used record has
// to be cleared first.
OpcUa_StatusCode OpcUa_ByteString_CopyTo(const OpcUa_ByteString* pSource, OpcUa_ByteString* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_ByteString_Initialize(pDestination);
    // A positive length without data is refused as malformed, not read as empty; the destination
    // is already null by then.
    if (pSource == nullptr || (pSource->Length > 0 && pSource->Data == nullptr)) {
        return OpcUa_BadInvalidArgument;
    }
    // Nothing is allocated on this path, so Data stays NULL even for an empty string, and a length
    // such as -3 is normalised to -1.
    if (pSource->Length <= 0) {
        // Null and empty stay distinct.
        pDestination->Length = pSource->Length == 0 ? 0 : -1;
        return OpcUa_Good;
    }
    auto* data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(pSource->Length)));
    if (data == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    std::memcpy(data, pSource->Data, static_cast<std::size_t>(pSource->Length));
    pDestination->Data = data;
    pDestination->Length = pSource->Length;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_ByteString_Copy(const OpcUa_ByteString* pSource, OpcUa_ByteString** ppCopy)
{
    return copyNew<OpcUa_ByteString, OpcUa_ByteString_CopyTo>(pSource, ppCopy);
}

// A positive length with no data counts as zero bytes here, whereas OpcUa_ByteString_CopyTo
// rejects it.
OpcUa_Int32 OpcUa_ByteString_Compare(const OpcUa_ByteString* pValue1, const OpcUa_ByteString* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // Null and empty compare equal: neither holds a byte.
    const OpcUa_Int32 length1 = (pValue1->Length > 0 && pValue1->Data != nullptr) ? pValue1->Length : 0;
    const OpcUa_Int32 length2 = (pValue2->Length > 0 && pValue2->Data != nullptr) ? pValue2->Length : 0;
    // The shared prefix is compared first and length decides only a tie: {2} sorts after {1, 9},
    // while {1, 2} sorts before {1, 2, 0}. memcmp treats the bytes as unsigned, so 0x80 comes
    // after 0x7F.
    const OpcUa_Int32 common = length1 < length2 ? length1 : length2;
    if (common > 0) {
        const int bytes = std::memcmp(pValue1->Data, pValue2->Data, static_cast<std::size_t>(common));
        if (bytes != 0) {
            return bytes < 0 ? -1 : 1;
        }
    }
    return compareValues(length1, length2);
}

// An XmlElement is handled as a ByteString throughout, so comparison is by raw bytes: two elements
// that differ only in white space are unequal.
OpcUa_Void OpcUa_XmlElement_Initialize(OpcUa_XmlElement* pValue)
{
    OpcUa_ByteString_Initialize(pValue);
}

OpcUa_Void OpcUa_XmlElement_Clear(OpcUa_XmlElement* pValue)
{
    OpcUa_ByteString_Clear(pValue);
}

OpcUa_StatusCode OpcUa_XmlElement_CopyTo(const OpcUa_XmlElement* pSource, OpcUa_XmlElement* pDestination)
{
    return OpcUa_ByteString_CopyTo(pSource, pDestination);
}

OpcUa_StatusCode OpcUa_XmlElement_Copy(const OpcUa_XmlElement* pSource, OpcUa_XmlElement** ppCopy)
{
    return OpcUa_ByteString_Copy(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_XmlElement_Compare(const OpcUa_XmlElement* pValue1, const OpcUa_XmlElement* pValue2)
{
    return OpcUa_ByteString_Compare(pValue1, pValue2);
}

/* Guid ---------------------------------------------------------------------- */

OpcUa_Void OpcUa_Guid_Initialize(OpcUa_Guid* pValue)
{
    if (pValue != nullptr) {
        std::memset(pValue, 0, sizeof(*pValue));
    }
}

// A Guid owns no memory, so clearing is only zeroing; the block of a Guid made by OpcUa_Guid_Copy
// still has to be freed by whoever holds it.
OpcUa_Void OpcUa_Guid_Clear(OpcUa_Guid* pValue)
{
    OpcUa_Guid_Initialize(pValue);
}

OpcUa_StatusCode OpcUa_Guid_CopyTo(const OpcUa_Guid* pSource, OpcUa_Guid* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    if (pSource == nullptr) {
        OpcUa_Guid_Initialize(pDestination);
        return OpcUa_BadInvalidArgument;
    }
    *pDestination = *pSource;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_Guid_Copy(const OpcUa_Guid* pSource, OpcUa_Guid** ppCopy)
{
    return copyNew<OpcUa_Guid, OpcUa_Guid_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_Guid_Compare(const OpcUa_Guid* pValue1, const OpcUa_Guid* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // The first differing field decides. Data1 to Data3 are compared as integers, because memcmp
    // over the whole record would make the order depend on the machine's byte order; Data4 is a
    // plain byte array, so memcmp suits it.
    if ((result = compareValues(pValue1->Data1, pValue2->Data1)) != 0 ||
        (result = compareValues(pValue1->Data2, pValue2->Data2)) != 0 ||
        (result = compareValues(pValue1->Data3, pValue2->Data3)) != 0) {
        return result;
    }
    const int bytes = std::memcmp(pValue1->Data4, pValue2->Data4, sizeof(pValue1->Data4));
    // memcmp promises only the sign of its result, so it is reduced to -1 or 1 like the other
    // comparisons.
    return bytes == 0 ? 0 : (bytes < 0 ? -1 : 1);
}

/* NodeId -------------------------------------------------------------------- */

OpcUa_Void OpcUa_NodeId_Initialize(OpcUa_NodeId* pValue)
{
    if (pValue != nullptr) {
        // The zeroed record reads as numeric identifier 0 in namespace 0, which
        // OpcUa_NodeId_IsNull accepts as null.
        std::memset(pValue, 0, sizeof(*pValue));
    }
}

OpcUa_Void OpcUa_NodeId_Clear(OpcUa_NodeId* pValue)
{
    if (pValue == nullptr) {
        return;
    }
    // IdentifierType tells which union member is live, so it must still be intact here; reading
    // the wrong member would treat a number as a pointer to free.
    switch (pValue->IdentifierType) {
    case OpcUa_IdentifierType_String:
        OpcUa_String_Clear(&pValue->Identifier.String);
        break;
    case OpcUa_IdentifierType_Guid:
        // The GUID lives in a block of its own, unlike the string and byte string records held
        // inside the union, and has no inner memory to clear first.
        OpcUa_Memory_Free(pValue->Identifier.Guid);
        break;
    case OpcUa_IdentifierType_Opaque:
        OpcUa_ByteString_Clear(&pValue->Identifier.ByteString);
        break;
    default:
        break;
    }
    OpcUa_NodeId_Initialize(pValue);
}

OpcUa_StatusCode OpcUa_NodeId_CopyTo(const OpcUa_NodeId* pSource, OpcUa_NodeId* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_NodeId_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_StatusCode status = OpcUa_Good;
    switch (pSource->IdentifierType) {
    case OpcUa_IdentifierType_Numeric:
        pDestination->Identifier.Numeric = pSource->Identifier.Numeric;
        break;
    case OpcUa_IdentifierType_String:
        status = OpcUa_String_CopyTo(&pSource->Identifier.String, &pDestination->Identifier.String);
        break;
    case OpcUa_IdentifierType_Guid:
        // A NULL GUID pointer is accepted and stays NULL in the copy; OpcUa_NodeId_Compare reads
        // it as the null GUID, so source and copy still compare equal.
        if (pSource->Identifier.Guid != nullptr) {
            status = OpcUa_Guid_Copy(pSource->Identifier.Guid, &pDestination->Identifier.Guid);
        }
        break;
    case OpcUa_IdentifierType_Opaque:
        status = OpcUa_ByteString_CopyTo(&pSource->Identifier.ByteString, &pDestination->Identifier.ByteString);
        break;
    default:
        return OpcUa_BadInvalidArgument;
    }
    if (OpcUa_IsBad(status)) {
        // Resetting instead of clearing is enough: at most one allocating call was made, and it
        // failed.
        OpcUa_NodeId_Initialize(pDestination);
        return status;
    }
    // Type and namespace are set last. Until then the destination still reads as a numeric
    // identifier, so clearing it would not touch a half-copied member.
    pDestination->IdentifierType = pSource->IdentifierType;
    pDestination->NamespaceIndex = pSource->NamespaceIndex;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_NodeId_Copy(const OpcUa_NodeId* pSource, OpcUa_NodeId** ppCopy)
{
    return copyNew<OpcUa_NodeId, OpcUa_NodeId_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_NodeId_Compare(const OpcUa_NodeId* pValue1, const OpcUa_NodeId* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // Both types must match before the identifiers are read, since only then do the two unions
    // hold the same member. The type outranks the namespace in the resulting order.
    if ((result = compareValues(pValue1->IdentifierType, pValue2->IdentifierType)) != 0 ||
        (result = compareValues(pValue1->NamespaceIndex, pValue2->NamespaceIndex)) != 0) {
        return result;
    }
    switch (pValue1->IdentifierType) {
    case OpcUa_IdentifierType_Numeric:
        return compareValues(pValue1->Identifier.Numeric, pValue2->Identifier.Numeric);
    case OpcUa_IdentifierType_String:
        return OpcUa_String_Compare(&pValue1->Identifier.String, &pValue2->Identifier.String);
    case OpcUa_IdentifierType_Guid: {
        // An absent GUID reads as the null GUID.
        const OpcUa_Guid* guid1 = pValue1->Identifier.Guid ? pValue1->Identifier.Guid : &OpcUa_Guid_Null;
        const OpcUa_Guid* guid2 = pValue2->Identifier.Guid ? pValue2->Identifier.Guid : &OpcUa_Guid_Null;
        return OpcUa_Guid_Compare(guid1, guid2);
    }
    case OpcUa_IdentifierType_Opaque:
        return OpcUa_ByteString_Compare(&pValue1->Identifier.ByteString, &pValue2->Identifier.ByteString);
    default:
        // An identifier of unknown type cannot be read, so two ids that agree in type and
        // namespace count as equal.
        return 0;
    }
}

OpcUa_Boolean OpcUa_NodeId_IsNull(const OpcUa_NodeId* pValue)
{
    if (pValue == nullptr) {
        return OpcUa_True;
    }
    // Another namespace makes the id non-null, even when its identifier is 0 or empty.
    if (pValue->NamespaceIndex != 0) {
        return OpcUa_False;
    }
    bool isNull = false;
    switch (pValue->IdentifierType) {
    case OpcUa_IdentifierType_Numeric:
        isNull = pValue->Identifier.Numeric == 0;
        break;
    case OpcUa_IdentifierType_String:
        isNull = OpcUa_String_IsEmpty(&pValue->Identifier.String) != OpcUa_False;
        break;
    case OpcUa_IdentifierType_Guid:
        isNull = OpcUa_Guid_IsNull(pValue->Identifier.Guid) != OpcUa_False;
        break;
    case OpcUa_IdentifierType_Opaque:
        isNull = pValue->Identifier.ByteString.Length <= 0;
        break;
    // An unknown identifier type is reported as not null.
    default:
        break;
    }
    return isNull ? OpcUa_True : OpcUa_False;
}

/* ExpandedNodeId ------------------------------------------------------------ */

OpcUa_Void OpcUa_ExpandedNodeId_Initialize(OpcUa_ExpandedNodeId* pValue)
{
    if (pValue != nullptr) {
        OpcUa_NodeId_Initialize(&pValue->NodeId);
        OpcUa_String_Initialize(&pValue->NamespaceUri);
        pValue->ServerIndex = 0;
    }
}

OpcUa_Void OpcUa_ExpandedNodeId_Clear(OpcUa_ExpandedNodeId* pValue)
{
    if (pValue != nullptr) {
        OpcUa_NodeId_Clear(&pValue->NodeId);
        OpcUa_String_Clear(&pValue->NamespaceUri);
        pValue->ServerIndex = 0;
    }
}

OpcUa_StatusCode OpcUa_ExpandedNodeId_CopyTo(const OpcUa_ExpandedNodeId* pSource, OpcUa_ExpandedNodeId* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_ExpandedNodeId_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_StatusCode status = OpcUa_NodeId_CopyTo(&pSource->NodeId, &pDestination->NodeId);
    if (OpcUa_IsGood(status)) {
        status = OpcUa_String_CopyTo(&pSource->NamespaceUri, &pDestination->NamespaceUri);
    }
    if (OpcUa_IsBad(status)) {
        // Clears where OpcUa_NodeId_CopyTo only resets: when the string copy fails, the NodeId
        // copied before it may already own memory.
        OpcUa_ExpandedNodeId_Clear(pDestination);
        return status;
    }
    pDestination->ServerIndex = pSource->ServerIndex;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_ExpandedNodeId_Copy(const OpcUa_ExpandedNodeId* pSource, OpcUa_ExpandedNodeId** ppCopy)
{
    return copyNew<OpcUa_ExpandedNodeId, OpcUa_ExpandedNodeId_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_ExpandedNodeId_Compare(const OpcUa_ExpandedNodeId* pValue1, const OpcUa_ExpandedNodeId* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // The URI is compared as text and not resolved to an index, so one node named once by URI and
    // once by namespace index compares as different.
    if ((result = OpcUa_NodeId_Compare(&pValue1->NodeId, &pValue2->NodeId)) != 0 ||
        (result = OpcUa_String_Compare(&pValue1->NamespaceUri, &pValue2->NamespaceUri)) != 0) {
        return result;
    }
    return compareValues(pValue1->ServerIndex, pValue2->ServerIndex);
}

OpcUa_Boolean OpcUa_ExpandedNodeId_IsNull(const OpcUa_ExpandedNodeId* pValue)
{
    if (pValue == nullptr) {
        return OpcUa_True;
    }
    // All three parts have to be empty: a null NodeId with a server index of 1 still points
    // somewhere and is not null.
    return (OpcUa_NodeId_IsNull(&pValue->NodeId) && OpcUa_String_IsEmpty(&pValue->NamespaceUri) &&
            pValue->ServerIndex == 0)
               ? OpcUa_True
               : OpcUa_False;
}

/* QualifiedName ------------------------------------------------------------- */

OpcUa_Void OpcUa_QualifiedName_Initialize(OpcUa_QualifiedName* pValue)
{
    if (pValue != nullptr) {
        pValue->NamespaceIndex = 0;
        pValue->Reserved = 0;
        OpcUa_String_Initialize(&pValue->Name);
    }
}

OpcUa_Void OpcUa_QualifiedName_Clear(OpcUa_QualifiedName* pValue)
{
    if (pValue != nullptr) {
        OpcUa_String_Clear(&pValue->Name);
        OpcUa_QualifiedName_Initialize(pValue);
    }
}

OpcUa_StatusCode OpcUa_QualifiedName_CopyTo(const OpcUa_QualifiedName* pSource, OpcUa_QualifiedName* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_QualifiedName_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    const OpcUa_StatusCode status = OpcUa_String_CopyTo(&pSource->Name, &pDestination->Name);
    if (OpcUa_IsGood(status)) {
        // The name is the one part that can fail and it is copied first, so a failed copy leaves
        // the index at 0 and needs no cleanup. Reserved is not copied and stays 0.
        pDestination->NamespaceIndex = pSource->NamespaceIndex;
    }
    return status;
}

OpcUa_StatusCode OpcUa_QualifiedName_Copy(const OpcUa_QualifiedName* pSource, OpcUa_QualifiedName** ppCopy)
{
    return copyNew<OpcUa_QualifiedName, OpcUa_QualifiedName_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_QualifiedName_Compare(const OpcUa_QualifiedName* pValue1, const OpcUa_QualifiedName* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // Names are compared only within one namespace: "B" in namespace 1 sorts before "A" in
    // namespace 2.
    if ((result = compareValues(pValue1->NamespaceIndex, pValue2->NamespaceIndex)) != 0) {
        return result;
    }
    return OpcUa_String_Compare(&pValue1->Name, &pValue2->Name);
}

/* LocalizedText ------------------------------------------------------------- */

OpcUa_Void OpcUa_LocalizedText_Initialize(OpcUa_LocalizedText* pValue)
{
    if (pValue != nullptr) {
        OpcUa_String_Initialize(&pValue->Locale);
        OpcUa_String_Initialize(&pValue->Text);
    }
}

OpcUa_Void OpcUa_LocalizedText_Clear(OpcUa_LocalizedText* pValue)
{
    if (pValue != nullptr) {
        OpcUa_String_Clear(&pValue->Locale);
        OpcUa_String_Clear(&pValue->Text);
    }
}

OpcUa_StatusCode OpcUa_LocalizedText_CopyTo(const OpcUa_LocalizedText* pSource, OpcUa_LocalizedText* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_LocalizedText_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_StatusCode status = OpcUa_String_CopyTo(&pSource->Locale, &pDestination->Locale);
    if (OpcUa_IsGood(status)) {
        status = OpcUa_String_CopyTo(&pSource->Text, &pDestination->Text);
    }
    if (OpcUa_IsBad(status)) {
        // The locale may already be copied when the text fails, so both are cleared and the
        // destination ends up empty.
        OpcUa_LocalizedText_Clear(pDestination);
    }
    return status;
}

OpcUa_StatusCode OpcUa_LocalizedText_Copy(const OpcUa_LocalizedText* pSource, OpcUa_LocalizedText** ppCopy)
{
    return copyNew<OpcUa_LocalizedText, OpcUa_LocalizedText_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_LocalizedText_Compare(const OpcUa_LocalizedText* pValue1, const OpcUa_LocalizedText* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // Locale decides first, so equal texts in different locales are unequal.
    if ((result = OpcUa_String_Compare(&pValue1->Locale, &pValue2->Locale)) != 0) {
        return result;
    }
    return OpcUa_String_Compare(&pValue1->Text, &pValue2->Text);
}

/* ExtensionObject ----------------------------------------------------------- */

OpcUa_Void OpcUa_ExtensionObject_Initialize(OpcUa_ExtensionObject* pValue)
{
    if (pValue != nullptr) {
        // Zeros have to mean "no body", because the clear function picks the union member to free
        // by Encoding.
        std::memset(pValue, 0, sizeof(*pValue));
    }
}

OpcUa_Void OpcUa_ExtensionObject_Clear(OpcUa_ExtensionObject* pValue)
{
    if (pValue == nullptr) {
        return;
    }
    switch (pValue->Encoding) {
    case OpcUa_ExtensionObjectEncoding_Binary:
        OpcUa_ByteString_Clear(&pValue->Body.Binary);
        break;
    case OpcUa_ExtensionObjectEncoding_Xml:
        OpcUa_ByteString_Clear(&pValue->Body.Xml);
        break;
    case OpcUa_ExtensionObjectEncoding_EncodeableObject:
        if (pValue->Body.EncodeableObject.Object != nullptr) {
            // Without a descriptor the fields cannot be walked, so only the object's own block is
            // freed. The descriptor itself is shared and is not freed in either case.
            if (pValue->Body.EncodeableObject.Type != nullptr) {
                uastack::clearStruct(pValue->Body.EncodeableObject.Type, pValue->Body.EncodeableObject.Object);
            }
            OpcUa_Memory_Free(pValue->Body.EncodeableObject.Object);
        }
        break;
    default:
        break;
    }
    OpcUa_ExpandedNodeId_Clear(&pValue->TypeId);
    OpcUa_ExtensionObject_Initialize(pValue);
}

OpcUa_StatusCode OpcUa_ExtensionObject_CopyTo(const OpcUa_ExtensionObject* pSource, OpcUa_ExtensionObject* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_ExtensionObject_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_StatusCode status = OpcUa_Good;
    switch (pSource->Encoding) {
    case OpcUa_ExtensionObjectEncoding_None:
        break;
    case OpcUa_ExtensionObjectEncoding_Binary:
        status = OpcUa_ByteString_CopyTo(&pSource->Body.Binary, &pDestination->Body.Binary);
        break;
    case OpcUa_ExtensionObjectEncoding_Xml:
        status = OpcUa_ByteString_CopyTo(&pSource->Body.Xml, &pDestination->Body.Xml);
        break;
    case OpcUa_ExtensionObjectEncoding_EncodeableObject: {
        const OpcUa_Void* object = pSource->Body.EncodeableObject.Object;
        OpcUa_EncodeableType* type = pSource->Body.EncodeableObject.Type;
        // A missing object is not an error: the descriptor pointer is carried over and the copy
        // has no object either.
        if (object == nullptr) {
            pDestination->Body.EncodeableObject.Type = type;
            break;
        }
        if (type == nullptr) {
            return OpcUa_BadInvalidArgument;
        }
        // The size comes from the descriptor, so the source object must really be of that type.
        // Source and copy share the descriptor by pointer; only the object is duplicated.
        void* copy = OpcUa_Memory_Alloc(type->AllocationSize);
        if (copy == nullptr) {
            return OpcUa_BadOutOfMemory;
        }
        status = uastack::copyStruct(type, object, copy);
        if (OpcUa_IsBad(status)) {
            OpcUa_Memory_Free(copy);
            return status;
        }
        // Object and type are stored only after the deep copy has succeeded, so the error returns
        // above leave the destination in its initialised state.
        pDestination->Body.EncodeableObject.Object = copy;
        pDestination->Body.EncodeableObject.Type = type;
        break;
    }
    default:
        return OpcUa_BadInvalidArgument;
    }
    if (OpcUa_IsGood(status)) {
        // Encoding has to be set before the TypeId is copied: if that copy fails, the clear below
        // uses it to find and free the body. Set afterwards, the body would leak.
        pDestination->Encoding = pSource->Encoding;
        status = OpcUa_ExpandedNodeId_CopyTo(&pSource->TypeId, &pDestination->TypeId);
    }
    if (OpcUa_IsBad(status)) {
        OpcUa_ExtensionObject_Clear(pDestination);
        return status;
    }
    pDestination->BodySize = pSource->BodySize;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_ExtensionObject_Copy(const OpcUa_ExtensionObject* pSource, OpcUa_ExtensionObject** ppCopy)
{
    return copyNew<OpcUa_ExtensionObject, OpcUa_ExtensionObject_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_ExtensionObject_Compare(const OpcUa_ExtensionObject* pValue1, const OpcUa_ExtensionObject* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // BodySize is left out, so two objects that differ only there compare equal. Encoding takes
    // part, so the same structure held once as bytes and once as a decoded object is unequal.
    if ((result = OpcUa_ExpandedNodeId_Compare(&pValue1->TypeId, &pValue2->TypeId)) != 0 ||
        (result = compareValues(pValue1->Encoding, pValue2->Encoding)) != 0) {
        return result;
    }
    switch (pValue1->Encoding) {
    case OpcUa_ExtensionObjectEncoding_Binary:
        return OpcUa_ByteString_Compare(&pValue1->Body.Binary, &pValue2->Body.Binary);
    case OpcUa_ExtensionObjectEncoding_Xml:
        return OpcUa_ByteString_Compare(&pValue1->Body.Xml, &pValue2->Body.Xml);
    case OpcUa_ExtensionObjectEncoding_EncodeableObject: {
        const OpcUa_EncodeableType* type1 = pValue1->Body.EncodeableObject.Type;
        const OpcUa_EncodeableType* type2 = pValue2->Body.EncodeableObject.Type;
        if (type1 != type2) {
            // Distinct descriptors: order by type id, then by the records themselves.
            if (comparePointers(type1, type2, &result)) {
                return result;
            }
            if ((result = compareValues(type1->TypeId, type2->TypeId)) != 0) {
                return result;
            }
            // std::less gives a total order on unrelated pointers, which plain < does not promise.
            // This last tie-break depends on addresses, so the order may change from one run to
            // the next.
            return std::less<const void*>()(type1, type2) ? -1 : 1;
        }
        const void* object1 = pValue1->Body.EncodeableObject.Object;
        const void* object2 = pValue2->Body.EncodeableObject.Object;
        // With two distinct objects and no descriptor, result is still 0 from the comparisons
        // above, so they count as equal. The type1 test also keeps a NULL descriptor away from
        // compareStruct.
        if (comparePointers(object1, object2, &result) || type1 == nullptr) {
            return result;
        }
        return uastack::compareStruct(type1, object1, object2);
    }
    default:
        return 0;
    }
}

/* Variant ------------------------------------------------------------------- */

OpcUa_Void OpcUa_Variant_Initialize(OpcUa_Variant* pValue)
{
    if (pValue != nullptr) {
        // All zeros is the null Variant: OpcUa_Variant_CopyTo returns right after this call when
        // the source type is Null.
        std::memset(pValue, 0, sizeof(*pValue));
    }
}

OpcUa_Void OpcUa_Variant_Clear(OpcUa_Variant* pValue)
{
    if (pValue == nullptr) {
        return;
    }
    // Datatype decides how the value is released. For a type without a table entry nothing is
    // freed and the record is merely zeroed.
    const BuiltinOps* ops = builtinOps(pValue->Datatype);
    if (ops != nullptr) {
        switch (pValue->ArrayType) {
        case OpcUa_VariantArrayType_Scalar:
            // Types held by pointer need two steps: clear what the value owns, then free its
            // block. This test must come before the plain test, because a Guid is plain yet still
            // has a block to free.
            if (uastack::heldByPointer(pValue->Datatype)) {
                void* held = pValue->Value.Guid;   // every pointer member shares this slot
                if (held != nullptr) {
                    ops->clear(held);
                    OpcUa_Memory_Free(held);
                }
            } else if (!ops->plain && pValue->Datatype != OpcUa_Types_Variant) {   // numbers own nothing
                ops->clear(&pValue->Value);
            }
            break;
        case OpcUa_VariantArrayType_Array:
            uastack::clearArray(pValue->Datatype, nullptr, pValue->Value.Array.Value.Array,
                                pValue->Value.Array.Length);
            break;
        case OpcUa_VariantArrayType_Matrix: {
            OpcUa_Int32 count = 0;
            // An inconsistent matrix cannot say how many elements it owns; only its block goes.
            matrixCount(pValue->Value.Matrix, &count);
            uastack::clearArray(pValue->Datatype, nullptr, pValue->Value.Matrix.Value.Array, count);
            OpcUa_Memory_Free(pValue->Value.Matrix.Dimensions);
            break;
        }
        default:
            break;
        }
    }
    // The null Variant left behind holds no pointers, so a second clear finds nothing to free.
    OpcUa_Variant_Initialize(pValue);
}

OpcUa_StatusCode OpcUa_Variant_CopyTo(const OpcUa_Variant* pSource, OpcUa_Variant* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_Variant_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    if (pSource->Datatype == OpcUa_Types_Null) {
        return OpcUa_Good;
    }
    const BuiltinOps* ops = builtinOps(pSource->Datatype);
    if (ops == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_StatusCode status = OpcUa_Good;
    switch (pSource->ArrayType) {
    case OpcUa_VariantArrayType_Scalar:
        if (pSource->Datatype == OpcUa_Types_Variant) {
            // A single Variant may not directly hold another; Variant elements occur in arrays and
            // matrices. The clear and compare functions pass over the scalar case in the same way.
            return OpcUa_BadInvalidArgument;
        }
        if (uastack::heldByPointer(pSource->Datatype)) {
            // Guid stands for whichever pointer member is live; ops->size gives the real size of
            // the record behind it.
            const void* held = pSource->Value.Guid;
            if (held != nullptr) {
                void* copy = OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(ops->size));
                if (copy == nullptr) {
                    return OpcUa_BadOutOfMemory;
                }
                status = ops->copyTo(held, copy);
                if (OpcUa_IsBad(status)) {
                    OpcUa_Memory_Free(copy);
                    return status;
                }
                pDestination->Value.Guid = static_cast<OpcUa_Guid*>(copy);
            }
        } else {
            // A value held inline is copied through the address of the union, where all its
            // members begin.
            status = ops->copyTo(&pSource->Value, &pDestination->Value);
            if (OpcUa_IsBad(status)) {
                // A failed copy may have written its own null value, such as Length -1 for a
                // ByteString, so the whole record goes back to zeros.
                OpcUa_Variant_Initialize(pDestination);
                return status;
            }
        }
        break;
    case OpcUa_VariantArrayType_Array:
        status = uastack::copyArray(pSource->Datatype, nullptr, pSource->Value.Array.Value.Array,
                                    pSource->Value.Array.Length, &pDestination->Value.Array.Value.Array);
        if (OpcUa_IsBad(status)) {
            return status;
        }
        pDestination->Value.Array.Length = pSource->Value.Array.Length;
        break;
    case OpcUa_VariantArrayType_Matrix: {
        const OpcUa_VariantMatrixValue& matrix = pSource->Value.Matrix;
        OpcUa_Int32 count = 0;
        // The number of elements is derived from the dimensions, so a matrix whose dimensions give
        // no usable count is refused before anything is allocated.
        if (!matrixCount(matrix, &count)) {
            return OpcUa_BadInvalidArgument;
        }
        OpcUa_Int32* dimensions = nullptr;
        // Dimensions is not NULL inside this branch: matrixCount has already rejected a NULL
        // pointer with a positive dimension count.
        if (matrix.NoOfDimensions > 0) {
            dimensions = static_cast<OpcUa_Int32*>(
                uastack::allocArray(static_cast<std::size_t>(matrix.NoOfDimensions), sizeof(OpcUa_Int32)));
            if (dimensions == nullptr) {
                return OpcUa_BadOutOfMemory;
            }
            std::memcpy(dimensions, matrix.Dimensions, sizeof(OpcUa_Int32) * static_cast<std::size_t>(matrix.NoOfDimensions));
        }
        void* elements = nullptr;
        status = uastack::copyArray(pSource->Datatype, nullptr, matrix.Value.Array, count, &elements);
        if (OpcUa_IsBad(status)) {
            // So far only the local variable holds this block. Clearing the destination would not
            // find it, so it has to be freed here.
            OpcUa_Memory_Free(dimensions);
            return status;
        }
        // Dimensions and elements are both ready before the matrix fields are filled in. A
        // negative dimension count in the source becomes 0 in the copy.
        pDestination->Value.Matrix.NoOfDimensions = matrix.NoOfDimensions > 0 ? matrix.NoOfDimensions : 0;
        pDestination->Value.Matrix.Dimensions = dimensions;
        pDestination->Value.Matrix.Value.Array = elements;
        break;
    }
    default:
        return OpcUa_BadInvalidArgument;
    }
    // The type fields are written last, so the error returns above leave Datatype at its null
    // value and a later clear does not try to interpret an unfinished value.
    pDestination->Datatype = pSource->Datatype;
    pDestination->ArrayType = pSource->ArrayType;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_Variant_Copy(const OpcUa_Variant* pSource, OpcUa_Variant** ppCopy)
{
    return copyNew<OpcUa_Variant, OpcUa_Variant_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_Variant_Compare(const OpcUa_Variant* pValue1, const OpcUa_Variant* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // No numeric conversion takes place: an Int32 1 and an Int64 1 already differ by Datatype.
    // Passing this test also means that both unions hold the same member, which the code below
    // relies on.
    if ((result = compareValues(pValue1->Datatype, pValue2->Datatype)) != 0 ||
        (result = compareValues(pValue1->ArrayType, pValue2->ArrayType)) != 0) {
        return result;
    }
    const BuiltinOps* ops = builtinOps(pValue1->Datatype);
    if (ops == nullptr) {
        return 0;
    }
    switch (pValue1->ArrayType) {
    case OpcUa_VariantArrayType_Scalar:
        if (pValue1->Datatype == OpcUa_Types_Variant) {
            return 0;
        }
        if (uastack::heldByPointer(pValue1->Datatype)) {
            const void* held1 = pValue1->Value.Guid;
            const void* held2 = pValue2->Value.Guid;
            if (held1 == held2) {
                return 0;
            }
            // A NULL pointer reads as the type's null value.
            if (held1 == nullptr || held2 == nullptr) {
                // This local record plays the missing value, so a NULL Guid pointer equals a
                // pointer to an all-zero Guid. It needs room for whichever type is held by
                // pointer, a rule to check when adding one to that group. Initialising allocates
                // nothing, so no clear follows.
                alignas(8) unsigned char nullValue[sizeof(OpcUa_ExtensionObject)];
                ops->initialize(nullValue);
                return ops->compare(held1 ? held1 : nullValue, held2 ? held2 : nullValue);
            }
            return ops->compare(held1, held2);
        }
        return ops->compare(&pValue1->Value, &pValue2->Value);
    case OpcUa_VariantArrayType_Array:
        return uastack::compareArray(pValue1->Datatype, nullptr, pValue1->Value.Array.Value.Array,
                                     pValue1->Value.Array.Length, pValue2->Value.Array.Value.Array,
                                     pValue2->Value.Array.Length);
    case OpcUa_VariantArrayType_Matrix: {
        const OpcUa_VariantMatrixValue& matrix1 = pValue1->Value.Matrix;
        const OpcUa_VariantMatrixValue& matrix2 = pValue2->Value.Matrix;
        // Shape comes before content: a 2 by 3 and a 3 by 2 matrix are already unequal here,
        // though both have 6 elements.
        if ((result = uastack::compareArray(OpcUa_Types_Int32, nullptr, matrix1.Dimensions, matrix1.NoOfDimensions,
                                            matrix2.Dimensions, matrix2.NoOfDimensions)) != 0) {
            return result;
        }
        OpcUa_Int32 count1 = 0;
        OpcUa_Int32 count2 = 0;
        const bool valid1 = matrixCount(matrix1, &count1);
        const bool valid2 = matrixCount(matrix2, &count2);
        // Without a usable element count the elements are not read. An inconsistent matrix sorts
        // before a consistent one, and two inconsistent ones of the same shape are equal.
        if (!valid1 || !valid2) {
            return compareValues(valid1, valid2);
        }
        return uastack::compareArray(pValue1->Datatype, nullptr, matrix1.Value.Array, count1, matrix2.Value.Array,
                                     count2);
    }
    default:
        return 0;
    }
}

/* DataValue ----------------------------------------------------------------- */

OpcUa_Void OpcUa_DataValue_Initialize(OpcUa_DataValue* pValue)
{
    if (pValue != nullptr) {
        std::memset(pValue, 0, sizeof(*pValue));
    }
}

OpcUa_Void OpcUa_DataValue_Clear(OpcUa_DataValue* pValue)
{
    if (pValue != nullptr) {
        if (!ownsNothing(pValue->Value)) {   // most values are numbers: a call per value saved
            OpcUa_Variant_Clear(&pValue->Value);
        }
        // Value is part of this record, so zeroing resets it even when its own clear was skipped.
        OpcUa_DataValue_Initialize(pValue);
    }
}

OpcUa_StatusCode OpcUa_DataValue_CopyTo(const OpcUa_DataValue* pSource, OpcUa_DataValue* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_DataValue_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    // Value is the one member that can allocate. Copying it first leaves only plain assignments,
    // which cannot fail, so no cleanup path is needed.
    const OpcUa_StatusCode status = OpcUa_Variant_CopyTo(&pSource->Value, &pDestination->Value);
    if (OpcUa_IsBad(status)) {
        return status;
    }
    pDestination->StatusCode = pSource->StatusCode;
    pDestination->SourceTimestamp = pSource->SourceTimestamp;
    pDestination->ServerTimestamp = pSource->ServerTimestamp;
    pDestination->SourcePicoseconds = pSource->SourcePicoseconds;
    pDestination->ServerPicoseconds = pSource->ServerPicoseconds;
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_DataValue_Copy(const OpcUa_DataValue* pSource, OpcUa_DataValue** ppCopy)
{
    return copyNew<OpcUa_DataValue, OpcUa_DataValue_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_DataValue_Compare(const OpcUa_DataValue* pValue1, const OpcUa_DataValue* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // The value decides first, then the status, then the timestamps as 64-bit ticks and last the
    // picoseconds. Two readings of the same value with different timestamps are therefore unequal.
    if ((result = OpcUa_Variant_Compare(&pValue1->Value, &pValue2->Value)) != 0 ||
        (result = compareValues(pValue1->StatusCode, pValue2->StatusCode)) != 0 ||
        (result = compareValues(dateTimeTicks(pValue1->SourceTimestamp), dateTimeTicks(pValue2->SourceTimestamp))) != 0 ||
        (result = compareValues(dateTimeTicks(pValue1->ServerTimestamp), dateTimeTicks(pValue2->ServerTimestamp))) != 0 ||
        (result = compareValues(pValue1->SourcePicoseconds, pValue2->SourcePicoseconds)) != 0) {
        return result;
    }
    return compareValues(pValue1->ServerPicoseconds, pValue2->ServerPicoseconds);
}

/* DiagnosticInfo ------------------------------------------------------------ */
/* Inner records form a chain that is walked in loops, so a long chain cannot
 * exhaust the stack. */

OpcUa_Void OpcUa_DiagnosticInfo_Initialize(OpcUa_DiagnosticInfo* pValue)
{
    if (pValue != nullptr) {
        // -1 stands for an absent index, since 0 would be a valid one. That is why this type's
        // table row passes false for xZeroInitial.
        pValue->SymbolicId = -1;
        pValue->NamespaceUri = -1;
        pValue->Locale = -1;
        pValue->LocalizedText = -1;
        OpcUa_String_Initialize(&pValue->AdditionalInfo);
        pValue->InnerStatusCode = OpcUa_Good;
        pValue->InnerDiagnosticInfo = nullptr;
    }
}

OpcUa_Void OpcUa_DiagnosticInfo_Clear(OpcUa_DiagnosticInfo* pValue)
{
    if (pValue == nullptr) {
        return;
    }
    // The head of the chain must be saved before the record is reset, which sets the pointer to
    // NULL. The first record belongs to the caller and is only reset; the inner ones are blocks of
    // their own and are freed.
    OpcUa_DiagnosticInfo* inner = pValue->InnerDiagnosticInfo;
    OpcUa_String_Clear(&pValue->AdditionalInfo);
    OpcUa_DiagnosticInfo_Initialize(pValue);
    while (inner != nullptr) {
        // The link has to be read before its record is freed.
        OpcUa_DiagnosticInfo* next = inner->InnerDiagnosticInfo;
        OpcUa_String_Clear(&inner->AdditionalInfo);
        OpcUa_Memory_Free(inner);
        inner = next;
    }
}

OpcUa_StatusCode OpcUa_DiagnosticInfo_CopyTo(const OpcUa_DiagnosticInfo* pSource, OpcUa_DiagnosticInfo* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    OpcUa_DiagnosticInfo_Initialize(pDestination);
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    const OpcUa_DiagnosticInfo* from = pSource;
    OpcUa_DiagnosticInfo* to = pDestination;
    // Each pass fills one record and, if the source goes on, appends an initialised one for the
    // next pass: a chain of three takes three passes and two allocations. The source chain has to
    // end in NULL for the loop to finish.
    for (;;) {
        const OpcUa_StatusCode status = OpcUa_String_CopyTo(&from->AdditionalInfo, &to->AdditionalInfo);
        if (OpcUa_IsBad(status)) {
            OpcUa_DiagnosticInfo_Clear(pDestination);
            return status;
        }
        to->SymbolicId = from->SymbolicId;
        to->NamespaceUri = from->NamespaceUri;
        to->Locale = from->Locale;
        to->LocalizedText = from->LocalizedText;
        to->InnerStatusCode = from->InnerStatusCode;
        from = from->InnerDiagnosticInfo;
        if (from == nullptr) {
            return OpcUa_Good;
        }
        auto* inner = static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
        if (inner == nullptr) {
            OpcUa_DiagnosticInfo_Clear(pDestination);
            return OpcUa_BadOutOfMemory;
        }
        // Initialised before it is linked: if the next string copy fails, the clear walks the
        // whole chain and reads this record's string and link.
        OpcUa_DiagnosticInfo_Initialize(inner);
        to->InnerDiagnosticInfo = inner;
        to = inner;
    }
}

OpcUa_StatusCode OpcUa_DiagnosticInfo_Copy(const OpcUa_DiagnosticInfo* pSource, OpcUa_DiagnosticInfo** ppCopy)
{
    return copyNew<OpcUa_DiagnosticInfo, OpcUa_DiagnosticInfo_CopyTo>(pSource, ppCopy);
}

OpcUa_Int32 OpcUa_DiagnosticInfo_Compare(const OpcUa_DiagnosticInfo* pValue1, const OpcUa_DiagnosticInfo* pValue2)
{
    OpcUa_Int32 result = 0;
    // comparePointers also ends the loop: chains that end together, or run into the same record,
    // are equal, and the one that ends first sorts first. A difference in an outer record outranks
    // those further in.
    while (!comparePointers(pValue1, pValue2, &result)) {
        if ((result = compareValues(pValue1->SymbolicId, pValue2->SymbolicId)) != 0 ||
            (result = compareValues(pValue1->NamespaceUri, pValue2->NamespaceUri)) != 0 ||
            (result = compareValues(pValue1->Locale, pValue2->Locale)) != 0 ||
            (result = compareValues(pValue1->LocalizedText, pValue2->LocalizedText)) != 0 ||
            (result = OpcUa_String_Compare(&pValue1->AdditionalInfo, &pValue2->AdditionalInfo)) != 0 ||
            (result = compareValues(pValue1->InnerStatusCode, pValue2->InnerStatusCode)) != 0) {
            return result;
        }
        pValue1 = pValue1->InnerDiagnosticInfo;
        pValue2 = pValue2->InnerDiagnosticInfo;
    }
    return result;
}

/* Float and Double ---------------------------------------------------------- */

OpcUa_Int32 OpcUa_Float_Compare(const OpcUa_Float* pValue1, const OpcUa_Float* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // Each float has an exact double value, so widening does not change the order, and the NaN
    // rules stay in one place.
    const OpcUa_Double value1 = *pValue1;
    const OpcUa_Double value2 = *pValue2;
    return OpcUa_Double_Compare(&value1, &value2);
}

OpcUa_Int32 OpcUa_Double_Compare(const OpcUa_Double* pValue1, const OpcUa_Double* pValue2)
{
    OpcUa_Int32 result = 0;
    if (comparePointers(pValue1, pValue2, &result)) {
        return result;
    }
    // Comparisons with < and > are false for NaN, so without this step NaN would count as equal to
    // each number, and sorting or searching would lose a consistent order.
    const bool nan1 = std::isnan(*pValue1);
    const bool nan2 = std::isnan(*pValue2);
    if (nan1 || nan2) {
        // NaN equals NaN and sorts after every number.
        return nan1 == nan2 ? 0 : (nan1 ? 1 : -1);
    }
    // Numeric comparison, so +0 and -0 are equal.
    return *pValue1 < *pValue2 ? -1 : (*pValue1 > *pValue2 ? 1 : 0);
}

} // extern "C"

/* The table of built-in types ------------------------------------------------ */

namespace {

template <typename T>
void zeroValue(void* value)
{
    std::memset(value, 0, sizeof(T));
}

// Fills the clear slot of types that own nothing, so the slot can be called without a test for
// NULL.
void nothing(void*) {}

// A bitwise copy, so the sign of -0 and the exact NaN pattern are kept. Source and destination
// must be distinct and valid; neither is checked.
template <typename T>
OpcUa_StatusCode plainCopy(const void* source, void* destination)
{
    std::memcpy(destination, source, sizeof(T));
    return OpcUa_Good;
}

// Both pointers must be valid and point to a T: unlike the exported compare functions, this one
// has no NULL check.
template <typename T>
OpcUa_Int32 plainCompare(const void* value1, const void* value2)
{
    return compareValues(*static_cast<const T*>(value1), *static_cast<const T*>(value2));
}

OpcUa_Int32 floatCompare(const void* value1, const void* value2)
{
    return OpcUa_Float_Compare(static_cast<const OpcUa_Float*>(value1), static_cast<const OpcUa_Float*>(value2));
}

OpcUa_Int32 doubleCompare(const void* value1, const void* value2)
{
    return OpcUa_Double_Compare(static_cast<const OpcUa_Double*>(value1), static_cast<const OpcUa_Double*>(value2));
}

// The halves are joined before comparing, because dwLowDateTime says nothing about the order once
// the high halves differ.
OpcUa_Int32 dateTimeCompare(const void* value1, const void* value2)
{
    return compareValues(dateTimeTicks(*static_cast<const OpcUa_DateTime*>(value1)),
                         dateTimeTicks(*static_cast<const OpcUa_DateTime*>(value2)));
}

// A number's wire size is its memory size; a Boolean takes one byte.
template <typename T>
constexpr BuiltinOps plainRow(OpcUa_Int32 (*compare)(const void*, const void*) = plainCompare<T>)
{
    // sizeof(T) appears twice, first as the memory size and then as the smallest wire size. Float
    // and Double pass their own compare function for the sake of NaN, and DateTime does because
    // its ticks are split over two fields.
    return BuiltinOps{sizeof(T), true, false, sizeof(T), true, zeroValue<T>, nothing, plainCopy<T>, compare};
}

// The typed functions of a structured built-in, seen through void pointers.
#define UASTACK_BUILTIN_ROW(xType, xPlain, xByPointer, xMinWireSize, xZeroInitial)                            \
    BuiltinOps                                                                                                 \
    {                                                                                                          \
        sizeof(OpcUa_##xType), xPlain, xByPointer, xMinWireSize, xZeroInitial,                                 \
            [](void* v) { OpcUa_##xType##_Initialize(static_cast<OpcUa_##xType*>(v)); },                       \
            [](void* v) { OpcUa_##xType##_Clear(static_cast<OpcUa_##xType*>(v)); },                            \
            [](const void* s, void* d) {                                                                       \
                return OpcUa_##xType##_CopyTo(static_cast<const OpcUa_##xType*>(s),                            \
                                              static_cast<OpcUa_##xType*>(d));                                 \
            },                                                                                                 \
            [](const void* a, const void* b) {                                                                 \
                return OpcUa_##xType##_Compare(static_cast<const OpcUa_##xType*>(a),                           \
                                               static_cast<const OpcUa_##xType*>(b));                          \
            }                                                                                                  \
    }

} // namespace

namespace uastack {

// Position is the built-in type id, so String has to stand at 12 and DiagnosticInfo at 25; moving
// a row would pair a type with another one's functions. The smallest wire sizes follow the OPC UA
// binary encoding: 4 is a string's length prefix, 6 a QualifiedName's two-byte index plus that
// prefix, 2 a NodeId in its shortest form, and 3 an ExtensionObject's shortest type id plus its
// encoding byte.
constexpr BuiltinOps kBuiltinRows[26] = {
    BuiltinOps{0, true, false, 1, true, nullptr, nullptr, nullptr, nullptr},   // Null: never an element
    plainRow<OpcUa_Boolean>(),
    plainRow<OpcUa_SByte>(),
    plainRow<OpcUa_Byte>(),
    plainRow<OpcUa_Int16>(),
    plainRow<OpcUa_UInt16>(),
    plainRow<OpcUa_Int32>(),
    plainRow<OpcUa_UInt32>(),
    plainRow<OpcUa_Int64>(),
    plainRow<OpcUa_UInt64>(),
    plainRow<OpcUa_Float>(floatCompare),
    plainRow<OpcUa_Double>(doubleCompare),
    UASTACK_BUILTIN_ROW(String, false, false, 4, true),
    plainRow<OpcUa_DateTime>(dateTimeCompare),
    UASTACK_BUILTIN_ROW(Guid, true, true, 16, true),
    UASTACK_BUILTIN_ROW(ByteString, false, false, 4, false),
    UASTACK_BUILTIN_ROW(XmlElement, false, false, 4, false),
    UASTACK_BUILTIN_ROW(NodeId, false, true, 2, true),
    UASTACK_BUILTIN_ROW(ExpandedNodeId, false, true, 2, true),
    plainRow<OpcUa_StatusCode>(),
    UASTACK_BUILTIN_ROW(QualifiedName, false, true, 6, true),
    UASTACK_BUILTIN_ROW(LocalizedText, false, true, 1, true),
    UASTACK_BUILTIN_ROW(ExtensionObject, false, true, 3, true),
    UASTACK_BUILTIN_ROW(DataValue, false, true, 1, true),
    UASTACK_BUILTIN_ROW(Variant, false, false, 1, true),
    UASTACK_BUILTIN_ROW(DiagnosticInfo, false, true, 1, false),
};


#undef UASTACK_BUILTIN_ROW

} // namespace uastack
