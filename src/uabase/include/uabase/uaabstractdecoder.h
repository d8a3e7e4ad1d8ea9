#pragma once

#include <uabase/uaarrays.h>

#include <vector>

class UaByteBuffer;
class UaByteString;
class UaDataValue;
class UaDateTime;
class UaDiagnosticInfo;
class UaDiagnosticInfos;
class UaExpandedNodeId;
class UaExtensionObject;
class UaGenericOptionSetArray;
class UaGenericOptionSetValue;
class UaGenericStructureArray;
class UaGenericStructureValue;
class UaGenericUnionArray;
class UaGenericUnionValue;
class UaGuid;
class UaStructureDefinition;
class UaLocalizedText;
class UaNodeId;
class UaQualifiedName;
class UaStatusCode;
class UaString;
class UaVariant;

// Field-by-field reader of structured values: one operation per built-in type,
// scalar and array, each taking the field name. Generic values walk their fields
// through it, so their code does not depend on the encoding.
class UaAbstractDecoder
{
public:
    UaAbstractDecoder() {}
    virtual ~UaAbstractDecoder() {}

    virtual int decoderType() const = 0;
    virtual void pushNamespace(const UaString& namespaceUri) = 0;
    virtual void popNamespace() = 0;

    virtual OpcUa_StatusCode decodeBoolean(const UaString& fieldName, OpcUa_Boolean& value) = 0;
    virtual OpcUa_StatusCode decodeByteString(const UaString& fieldName, UaByteString& value) = 0;
    virtual OpcUa_StatusCode decodeDataValue(const UaString& fieldName, UaDataValue& value) = 0;
    virtual OpcUa_StatusCode decodeDateTime(const UaString& fieldName, UaDateTime& value) = 0;
    virtual OpcUa_StatusCode decodeDiagnosticInfo(const UaString& fieldName, UaDiagnosticInfo& value) = 0;
    // The record as it travels; value is cleared first.
    virtual OpcUa_StatusCode decodeDiagnosticInfo(const UaString& fieldName, OpcUa_DiagnosticInfo& value) = 0;
    virtual OpcUa_StatusCode decodeExpandedNodeId(const UaString& fieldName, UaExpandedNodeId& value) = 0;
    virtual OpcUa_StatusCode decodeGuid(const UaString& fieldName, UaGuid& value) = 0;
    virtual OpcUa_StatusCode decodeLocalizedText(const UaString& fieldName, UaLocalizedText& value) = 0;
    virtual OpcUa_StatusCode decodeNodeId(const UaString& fieldName, UaNodeId& value) = 0;
    virtual OpcUa_StatusCode decodeDouble(const UaString& fieldName, OpcUa_Double& value) = 0;
    virtual OpcUa_StatusCode decodeFloat(const UaString& fieldName, OpcUa_Float& value) = 0;
    virtual OpcUa_StatusCode decodeInt16(const UaString& fieldName, OpcUa_Int16& value) = 0;
    virtual OpcUa_StatusCode decodeInt32(const UaString& fieldName, OpcUa_Int32& value) = 0;
    virtual OpcUa_StatusCode decodeInt64(const UaString& fieldName, OpcUa_Int64& value) = 0;
    virtual OpcUa_StatusCode decodeSByte(const UaString& fieldName, OpcUa_SByte& value) = 0;
    virtual OpcUa_StatusCode decodeByte(const UaString& fieldName, OpcUa_Byte& value) = 0;
    virtual OpcUa_StatusCode decodeUInt16(const UaString& fieldName, OpcUa_UInt16& value) = 0;
    virtual OpcUa_StatusCode decodeUInt32(const UaString& fieldName, OpcUa_UInt32& value) = 0;
    virtual OpcUa_StatusCode decodeUInt64(const UaString& fieldName, OpcUa_UInt64& value) = 0;
    virtual OpcUa_StatusCode decodeQualifiedName(const UaString& fieldName, UaQualifiedName& value) = 0;
    virtual OpcUa_StatusCode decodeStatusCode(const UaString& fieldName, UaStatusCode& value) = 0;
    virtual OpcUa_StatusCode decodeString(const UaString& fieldName, UaString& value) = 0;
    virtual OpcUa_StatusCode decodeVariant(const UaString& fieldName, UaVariant& value) = 0;
    virtual OpcUa_StatusCode decodeExtensionObject(const UaString& fieldName, UaExtensionObject& value) = 0;
    // Nested generic values inline; value brings its definition. The value's status.
    virtual OpcUa_StatusCode decodeGenericStructure(const UaString& fieldName, UaGenericStructureValue& value) = 0;
    virtual OpcUa_StatusCode decodeGenericUnion(const UaString& fieldName, UaGenericUnionValue& value) = 0;
    virtual OpcUa_StatusCode decodeGenericOptionSet(const UaString& fieldName, UaGenericOptionSetValue& value) = 0;
    virtual OpcUa_StatusCode decodeXmlElement(const UaString& fieldName, UaByteString& value) = 0;
    virtual OpcUa_StatusCode decodeBooleanArray(const UaString& fieldName, UaBooleanArray& value) = 0;
    virtual OpcUa_StatusCode decodeByteStringArray(const UaString& fieldName, UaByteStringArray& value) = 0;
    virtual OpcUa_StatusCode decodeDataValueArray(const UaString& fieldName, UaDataValues& value) = 0;
    virtual OpcUa_StatusCode decodeDateTimeArray(const UaString& fieldName, UaDateTimeArray& value) = 0;
    virtual OpcUa_StatusCode decodeDiagnosticInfoArray(const UaString& fieldName, UaDiagnosticInfos& value) = 0;
    virtual OpcUa_StatusCode decodeExpandedNodeIdArray(const UaString& fieldName, UaExpandedNodeIdArray& value) = 0;
    virtual OpcUa_StatusCode decodeGuidArray(const UaString& fieldName, UaGuidArray& value) = 0;
    virtual OpcUa_StatusCode decodeLocalizedTextArray(const UaString& fieldName, UaLocalizedTextArray& value) = 0;
    virtual OpcUa_StatusCode decodeNodeIdArray(const UaString& fieldName, UaNodeIdArray& value) = 0;
    virtual OpcUa_StatusCode decodeDoubleArray(const UaString& fieldName, UaDoubleArray& value) = 0;
    virtual OpcUa_StatusCode decodeFloatArray(const UaString& fieldName, UaFloatArray& value) = 0;
    virtual OpcUa_StatusCode decodeInt16Array(const UaString& fieldName, UaInt16Array& value) = 0;
    virtual OpcUa_StatusCode decodeInt32Array(const UaString& fieldName, UaInt32Array& value) = 0;
    virtual OpcUa_StatusCode decodeInt64Array(const UaString& fieldName, UaInt64Array& value) = 0;
    virtual OpcUa_StatusCode decodeSByteArray(const UaString& fieldName, UaSByteArray& value) = 0;
    virtual OpcUa_StatusCode decodeByteArray(const UaString& fieldName, UaByteBuffer& value) = 0;
    virtual OpcUa_StatusCode decodeUInt16Array(const UaString& fieldName, UaUInt16Array& value) = 0;
    virtual OpcUa_StatusCode decodeUInt32Array(const UaString& fieldName, UaUInt32Array& value) = 0;
    virtual OpcUa_StatusCode decodeUInt64Array(const UaString& fieldName, UaUInt64Array& value) = 0;
    virtual OpcUa_StatusCode decodeQualifiedNameArray(const UaString& fieldName, UaQualifiedNameArray& value) = 0;
    virtual OpcUa_StatusCode decodeStatusCodeArray(const UaString& fieldName, UaStatusCodeArray& value) = 0;
    virtual OpcUa_StatusCode decodeStringArray(const UaString& fieldName, UaStringArray& value) = 0;
    virtual OpcUa_StatusCode decodeVariantArray(const UaString& fieldName, UaVariantArray& value) = 0;
    virtual OpcUa_StatusCode decodeExtensionObjectArray(const UaString& fieldName, UaExtensionObjectArray& value) = 0;
    // An Int32 count, then the elements inline, each of the array's (the vector's) definition.
    virtual OpcUa_StatusCode decodeGenericStructureArray(const UaString& fieldName, UaGenericStructureArray& value) = 0;
    virtual OpcUa_StatusCode decodeGenericStructureVector(const UaString& fieldName,
                                                          std::vector<UaGenericStructureValue>& value,
                                                          const UaStructureDefinition& definition) = 0;
    virtual OpcUa_StatusCode decodeGenericUnionArray(const UaString& fieldName, UaGenericUnionArray& value) = 0;
    virtual OpcUa_StatusCode decodeGenericOptionSetArray(const UaString& fieldName, UaGenericOptionSetArray& value) = 0;
    virtual OpcUa_StatusCode decodeXmlElementArray(const UaString& fieldName, UaByteStringArray& value) = 0;

private:
    UaAbstractDecoder(const UaAbstractDecoder&);
    UaAbstractDecoder& operator=(const UaAbstractDecoder&);
};
