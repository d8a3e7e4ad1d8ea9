/*
 * Declares the interface through which structured values are written one field at a time; apart
 * from the constructor and destructor, its public operations are pure virtual and it holds no
 * state. The code that walks a value calls one operation per field, in field order, and the
 * derived class behind the reference decides what is written. Each encode operation returns a
 * status, so a walk can stop at the first field that fails.
 */
#pragma once

#include <uabase/uaarrays.h>

#include <vector>

// Forward declarations are enough because these classes appear below only by reference or as the
// element type of a vector reference. Code that implements or calls the operations has to include
// the full definitions itself.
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

// Field-by-field writer of structured values: one operation per built-in type,
// scalar and array, each taking the field name. Generic values walk their fields
// through it, so their code does not depend on the encoding.
class UaAbstractEncoder
{
public:
    // Has to be spelled out: the copy constructor declared further down suppresses the implicit
    // default constructor, and derived encoders could not be built without this one.
    UaAbstractEncoder() {}
    // Virtual, so that deleting an encoder through a pointer to this base also runs the derived
    // destructor.
    virtual ~UaAbstractEncoder() {}

    // A plain int to which this base gives no meaning; the derived class defines the number.
    virtual int encoderType() const = 0;
    // Returns nothing, as does popNamespace, so a failure in either cannot reach the caller as a
    // status from the call itself.
    virtual void pushNamespace(const UaString& namespaceUri) = 0;
    // Takes no URI, so which namespace it ends follows only from the order of calls: pushes and
    // pops have to nest.
    virtual void popNamespace() = 0;

    // Plain numbers are passed by value and class types by const reference, so an encoder reads
    // the caller's value and does not take it over.
    virtual OpcUa_StatusCode encodeBoolean(const UaString& fieldName, OpcUa_Boolean value) = 0;
    virtual OpcUa_StatusCode encodeByteString(const UaString& fieldName, const UaByteString& value) = 0;
    virtual OpcUa_StatusCode encodeDataValue(const UaString& fieldName, const UaDataValue& value) = 0;
    virtual OpcUa_StatusCode encodeDateTime(const UaString& fieldName, const UaDateTime& value) = 0;
    // Shares its name with the next operation, and the type of value alone selects between them. A
    // concrete encoder must override both.
    virtual OpcUa_StatusCode encodeDiagnosticInfo(const UaString& fieldName, const UaDiagnosticInfo& value) = 0;
    // The record as it travels, indices into a string table held elsewhere.
    virtual OpcUa_StatusCode encodeDiagnosticInfo(const UaString& fieldName, const OpcUa_DiagnosticInfo& value) = 0;
    virtual OpcUa_StatusCode encodeExpandedNodeId(const UaString& fieldName, const UaExpandedNodeId& value) = 0;
    virtual OpcUa_StatusCode encodeGuid(const UaString& fieldName, const UaGuid& value) = 0;
    virtual OpcUa_StatusCode encodeLocalizedText(const UaString& fieldName, const UaLocalizedText& value) = 0;
    virtual OpcUa_StatusCode encodeNodeId(const UaString& fieldName, const UaNodeId& value) = 0;
    virtual OpcUa_StatusCode encodeDouble(const UaString& fieldName, OpcUa_Double value) = 0;
    virtual OpcUa_StatusCode encodeFloat(const UaString& fieldName, OpcUa_Float value) = 0;
    // The width is part of the operation's name instead of being left to overloading. A call to
    // encodeInt16 with an int expression still writes an Int16, where an overload set could pick
    // another type without notice.
    virtual OpcUa_StatusCode encodeInt16(const UaString& fieldName, OpcUa_Int16 value) = 0;
    virtual OpcUa_StatusCode encodeInt32(const UaString& fieldName, OpcUa_Int32 value) = 0;
    virtual OpcUa_StatusCode encodeInt64(const UaString& fieldName, OpcUa_Int64 value) = 0;
    virtual OpcUa_StatusCode encodeSByte(const UaString& fieldName, OpcUa_SByte value) = 0;
    virtual OpcUa_StatusCode encodeByte(const UaString& fieldName, OpcUa_Byte value) = 0;
    virtual OpcUa_StatusCode encodeUInt16(const UaString& fieldName, OpcUa_UInt16 value) = 0;
    virtual OpcUa_StatusCode encodeUInt32(const UaString& fieldName, OpcUa_UInt32 value) = 0;
    virtual OpcUa_StatusCode encodeUInt64(const UaString& fieldName, OpcUa_UInt64 value) = 0;
    virtual OpcUa_StatusCode encodeQualifiedName(const UaString& fieldName, const UaQualifiedName& value) = 0;
    // The status in value is data, while the returned status tells how the writing went. A Bad
    // value can therefore be written with a Good result.
    virtual OpcUa_StatusCode encodeStatusCode(const UaString& fieldName, const UaStatusCode& value) = 0;
    virtual OpcUa_StatusCode encodeString(const UaString& fieldName, const UaString& value) = 0;
    virtual OpcUa_StatusCode encodeVariant(const UaString& fieldName, const UaVariant& value) = 0;
    // An ExtensionObject carries the type id of its body, so a reader can find the type from the
    // data. The generic operations below write none, and their reader must already know the
    // field's type.
    virtual OpcUa_StatusCode encodeExtensionObject(const UaString& fieldName, const UaExtensionObject& value) = 0;
    // Nested generic values inline, without type id or length; the value's status.
    virtual OpcUa_StatusCode encodeGenericStructure(const UaString& fieldName, const UaGenericStructureValue& value) = 0;
    virtual OpcUa_StatusCode encodeGenericUnion(const UaString& fieldName, const UaGenericUnionValue& value) = 0;
    virtual OpcUa_StatusCode encodeGenericOptionSet(const UaString& fieldName, const UaGenericOptionSetValue& value) = 0;
    // XML travels in the same class as a byte string, so only the choice of operation tells the
    // two apart.
    virtual OpcUa_StatusCode encodeXmlElement(const UaString& fieldName, const UaByteString& value) = 0;
    // The array classes can hold a null buffer when empty, so an implementation should go by
    // length() and not by the pointer.
    virtual OpcUa_StatusCode encodeBooleanArray(const UaString& fieldName, const UaBooleanArray& value) = 0;
    virtual OpcUa_StatusCode encodeByteStringArray(const UaString& fieldName, const UaByteStringArray& value) = 0;
    virtual OpcUa_StatusCode encodeDataValueArray(const UaString& fieldName, const UaDataValues& value) = 0;
    virtual OpcUa_StatusCode encodeDateTimeArray(const UaString& fieldName, const UaDateTimeArray& value) = 0;
    virtual OpcUa_StatusCode encodeDiagnosticInfoArray(const UaString& fieldName, const UaDiagnosticInfos& value) = 0;
    virtual OpcUa_StatusCode encodeExpandedNodeIdArray(const UaString& fieldName, const UaExpandedNodeIdArray& value) = 0;
    virtual OpcUa_StatusCode encodeGuidArray(const UaString& fieldName, const UaGuidArray& value) = 0;
    virtual OpcUa_StatusCode encodeLocalizedTextArray(const UaString& fieldName, const UaLocalizedTextArray& value) = 0;
    virtual OpcUa_StatusCode encodeNodeIdArray(const UaString& fieldName, const UaNodeIdArray& value) = 0;
    virtual OpcUa_StatusCode encodeDoubleArray(const UaString& fieldName, const UaDoubleArray& value) = 0;
    virtual OpcUa_StatusCode encodeFloatArray(const UaString& fieldName, const UaFloatArray& value) = 0;
    virtual OpcUa_StatusCode encodeInt16Array(const UaString& fieldName, const UaInt16Array& value) = 0;
    virtual OpcUa_StatusCode encodeInt32Array(const UaString& fieldName, const UaInt32Array& value) = 0;
    virtual OpcUa_StatusCode encodeInt64Array(const UaString& fieldName, const UaInt64Array& value) = 0;
    virtual OpcUa_StatusCode encodeSByteArray(const UaString& fieldName, const UaSByteArray& value) = 0;
    // Takes a UaByteBuffer because uaarrays.h declares no array class for OpcUa_Byte.
    virtual OpcUa_StatusCode encodeByteArray(const UaString& fieldName, const UaByteBuffer& value) = 0;
    virtual OpcUa_StatusCode encodeUInt16Array(const UaString& fieldName, const UaUInt16Array& value) = 0;
    virtual OpcUa_StatusCode encodeUInt32Array(const UaString& fieldName, const UaUInt32Array& value) = 0;
    virtual OpcUa_StatusCode encodeUInt64Array(const UaString& fieldName, const UaUInt64Array& value) = 0;
    virtual OpcUa_StatusCode encodeQualifiedNameArray(const UaString& fieldName, const UaQualifiedNameArray& value) = 0;
    virtual OpcUa_StatusCode encodeStatusCodeArray(const UaString& fieldName, const UaStatusCodeArray& value) = 0;
    virtual OpcUa_StatusCode encodeStringArray(const UaString& fieldName, const UaStringArray& value) = 0;
    virtual OpcUa_StatusCode encodeVariantArray(const UaString& fieldName, const UaVariantArray& value) = 0;
    virtual OpcUa_StatusCode encodeExtensionObjectArray(const UaString& fieldName, const UaExtensionObjectArray& value) = 0;
    // An Int32 count, then the elements inline.
    virtual OpcUa_StatusCode encodeGenericStructureArray(const UaString& fieldName, const UaGenericStructureArray& value) = 0;
    // The same kind of elements as separate value objects in a vector. An implementation needs the
    // full definition of UaGenericStructureValue before it touches them.
    virtual OpcUa_StatusCode encodeGenericStructureVector(const UaString& fieldName,
                                                          const std::vector<UaGenericStructureValue>& value) = 0;
    virtual OpcUa_StatusCode encodeGenericUnionArray(const UaString& fieldName, const UaGenericUnionArray& value) = 0;
    virtual OpcUa_StatusCode encodeGenericOptionSetArray(const UaString& fieldName, const UaGenericOptionSetArray& value) = 0;
    // Shares UaByteStringArray with encodeByteStringArray, so passing an array to the wrong one of
    // the two compiles without complaint.
    virtual OpcUa_StatusCode encodeXmlElementArray(const UaString& fieldName, const UaByteStringArray& value) = 0;

private:
    // Private, so that encoders cannot be copied or assigned through the base. A derived class
    // gets no usable implicit copy either.
    UaAbstractEncoder(const UaAbstractEncoder&);
    UaAbstractEncoder& operator=(const UaAbstractEncoder&);
};
