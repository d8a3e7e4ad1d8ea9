/*
 * Builds one named array class per built-in type from UaArrayTemplate and a traits type. Integers
 * compare with ==, floating-point values with the stack's compare functions, and 64-bit values,
 * date-times and GUIDs by their bytes, while types that own contents use the stack's initialise,
 * clear, copy and compare functions. The number given to each traits type is the OPC UA built-in
 * type id; toVariant writes it and setFromVariant demands it.
 */
#pragma once

// Array classes of the built-in types.

#include <uabase/uaarraytemplate.h>

struct UaFloatArrayTraits : UaValueArrayTraits<OpcUa_Float, 10>
{
    // Hides the inherited equal. No virtual call is needed, because the array names its traits
    // type directly.
    static bool equal(const OpcUa_Float* a, const OpcUa_Float* b) { return OpcUa_Float_Compare(a, b) == 0; }
};

struct UaDoubleArrayTraits : UaValueArrayTraits<OpcUa_Double, 11>
{
    static bool equal(const OpcUa_Double* a, const OpcUa_Double* b) { return OpcUa_Double_Compare(a, b) == 0; }
};

typedef UaValueArrayTraits<OpcUa_Boolean, 1> UaBooleanArrayTraits;
typedef UaValueArrayTraits<OpcUa_SByte, 2> UaSByteArrayTraits;
typedef UaValueArrayTraits<OpcUa_Int16, 4> UaInt16ArrayTraits;
typedef UaValueArrayTraits<OpcUa_UInt16, 5> UaUInt16ArrayTraits;
typedef UaValueArrayTraits<OpcUa_Int32, 6> UaInt32ArrayTraits;
typedef UaValueArrayTraits<OpcUa_UInt32, 7> UaUInt32ArrayTraits;
typedef UaBytewiseArrayTraits<OpcUa_Int64, 8> UaInt64ArrayTraits;
typedef UaBytewiseArrayTraits<OpcUa_UInt64, 9> UaUInt64ArrayTraits;
typedef UaBytewiseArrayTraits<OpcUa_DateTime, 13> UaDateTimeArrayTraits;
// Comparing bytes asks for no operator== on this C struct, and its 16 bytes contain no padding
// that could differ between equal GUIDs.
typedef UaBytewiseArrayTraits<OpcUa_Guid, 14> UaGuidArrayTraits;
typedef UaValueArrayTraits<OpcUa_StatusCode, 19> UaStatusCodeArrayTraits;

// The second argument is pasted into the stack's names: String yields OpcUa_String_Initialize,
// OpcUa_String_CopyTo and so on.
UA_BUILTIN_ARRAY_TRAITS(UaStringArrayTraits, String, 12);
UA_BUILTIN_ARRAY_TRAITS(UaByteStringArrayTraits, ByteString, 15);
UA_BUILTIN_ARRAY_TRAITS(UaNodeIdArrayTraits, NodeId, 17);
UA_BUILTIN_ARRAY_TRAITS(UaExpandedNodeIdArrayTraits, ExpandedNodeId, 18);
UA_BUILTIN_ARRAY_TRAITS(UaQualifiedNameArrayTraits, QualifiedName, 20);
UA_BUILTIN_ARRAY_TRAITS(UaLocalizedTextArrayTraits, LocalizedText, 21);
// Shares type id 22 with the structure arrays, but here the ExtensionObjects are themselves the
// elements and are not unpacked.
UA_BUILTIN_ARRAY_TRAITS(UaExtensionObjectArrayTraits, ExtensionObject, 22);
UA_BUILTIN_ARRAY_TRAITS(UaDataValuesTraits, DataValue, 23);
UA_BUILTIN_ARRAY_TRAITS(UaVariantArrayTraits, Variant, 24);

// A real class and not a typedef, so other headers can forward declare it by name.
UA_DECLARE_ARRAY_CLASS(UaBooleanArray, UaBooleanArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaSByteArray, UaSByteArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaInt16Array, UaInt16ArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaUInt16Array, UaUInt16ArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaInt32Array, UaInt32ArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaUInt32Array, UaUInt32ArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaInt64Array, UaInt64ArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaUInt64Array, UaUInt64ArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaFloatArray, UaFloatArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaDoubleArray, UaDoubleArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaDateTimeArray, UaDateTimeArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaGuidArray, UaGuidArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaStatusCodeArray, UaStatusCodeArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaStringArray, UaStringArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaByteStringArray, UaByteStringArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaNodeIdArray, UaNodeIdArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaExpandedNodeIdArray, UaExpandedNodeIdArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaQualifiedNameArray, UaQualifiedNameArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaLocalizedTextArray, UaLocalizedTextArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaExtensionObjectArray, UaExtensionObjectArrayTraits);
UA_DECLARE_ARRAY_CLASS(UaDataValues, UaDataValuesTraits);
UA_DECLARE_ARRAY_CLASS(UaVariantArray, UaVariantArrayTraits);
