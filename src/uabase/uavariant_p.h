#pragma once

// Element helpers shared by the variant sources.

#include <uastack/opcua.h>

namespace uabase {

// Element count of a matrix in 64 bits. False for a received matrix that cannot be
// trusted: negative dimension count, dimensions missing, a length below -1 or a
// product above 0x7FFFFFFF. A length of -1 or 0 makes the count 0.
bool matrixCount(const OpcUa_VariantMatrixValue& matrix, OpcUa_Int32& count);

// Deep copy of one element of a built-in type into zeroed storage.
void copyElement(OpcUa_Byte type, const void* source, void* destination);
bool elementsEqual(OpcUa_Byte type, const void* a, const void* b);
void clearElements(OpcUa_Byte type, void* elements, OpcUa_Int32 count);
// A zeroed block of count elements; null for 0 or on failure.
void* allocElements(OpcUa_Byte type, OpcUa_Int32 count);

inline bool isFixedSize(OpcUa_Byte type)
{
    return (type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Double) || type == OpcUa_Types_DateTime ||
           type == OpcUa_Types_Guid || type == OpcUa_Types_StatusCode;
}

} // namespace uabase
