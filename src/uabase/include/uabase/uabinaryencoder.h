/*
 * Turns typed values into one growing block of OPC UA Binary bytes. An open call sets up a message
 * context, a memory stream and a stack encoder; each encode call then writes at the stream's
 * current position, and getBuffer hands the finished bytes over at the end. The order of the calls
 * is the only record of which field is which, so it must match the order in which UaBinaryDecoder
 * is asked for them. A failed call can leave part of a value in the stream, so the bytes are of
 * use only if every call returned Good.
 */
#pragma once

#include <uabase/uaabstractencoder.h>
#include <uabase/uastatus.h>

// OPC UA Binary over the stack's binary encoder and a memory stream. Field names and
// namespaces play no part. A coder that is closed, or whose open failed, answers
// every operation with BadInvalidState and writes nothing.
class UaBinaryEncoder : public UaAbstractEncoder
{
public:
    // isOpen may be asked before the first open, and m_pEncoder has no initialiser in the class,
    // so it has to be set to null here.
    UaBinaryEncoder();
    ~UaBinaryEncoder() override;

    // A growable memory stream over the process's namespace and type tables; the
    // status of the first failing step, nothing left open then. blockSize 0: default.
    UaStatus open(OpcUa_UInt32 blockSize);
    // The same with a namespace table of our own built from namespaceUris.
    UaStatus open(const UaStringArray& namespaceUris, OpcUa_UInt32 blockSize);
    // Call getBuffer before this: on a closed encoder it answers BadInvalidState and the bytes can
    // no longer be fetched.
    void close();
    bool isOpen() const { return m_pEncoder != nullptr; }
    // Hands the bytes written so far to buffer, which owns them afterwards; call once,
    // after the last write. buffer is unchanged on failure.
    UaStatus getBuffer(UaByteString& buffer);
    // With setPosition this allows a length to be filled in later. A 4-byte length at position 10
    // whose body ends at 30 is 30 - 14 = 16: go back to 10, write 16, then return to 30, or the
    // next write lands on the body.
    OpcUa_StatusCode getPosition(OpcUa_UInt32& position);
    OpcUa_StatusCode setPosition(OpcUa_UInt32 position);
    OpcUa_StatusCode attachEmptyBuffer();

    int encoderType() const override { return 0; }
    // The value of a scalar or one-dimensional variant as a field of its type travels,
    // without the variant's own header; generic values write their fields through it.
    // BadNotSupported for a matrix, a Variant scalar and a pointer-held scalar of NULL.
    OpcUa_StatusCode encodeVariantValue(const OpcUa_Variant& value);
    // Has no effect on the output, so code that brackets its fields with push and pop yields the
    // same bytes as code that does not.
    void pushNamespace(const UaString&) override {}
    void popNamespace() override {}

    OpcUa_StatusCode encodeBoolean(const UaString& fieldName, OpcUa_Boolean value) override;
    // Null and empty stay distinct: length -1 is written as FF FF FF FF and length 0 as 00 00 00
    // 00, with no bytes after either.
    OpcUa_StatusCode encodeByteString(const UaString& fieldName, const UaByteString& value) override;
    OpcUa_StatusCode encodeDataValue(const UaString& fieldName, const UaDataValue& value) override;
    OpcUa_StatusCode encodeDateTime(const UaString& fieldName, const UaDateTime& value) override;
    OpcUa_StatusCode encodeDiagnosticInfo(const UaString& fieldName, const UaDiagnosticInfo& value) override;
    // Takes the stack structure without a wrapper object; it is const here and remains the
    // caller's to clear.
    OpcUa_StatusCode encodeDiagnosticInfo(const UaString& fieldName, const OpcUa_DiagnosticInfo& value) override;
    OpcUa_StatusCode encodeExpandedNodeId(const UaString& fieldName, const UaExpandedNodeId& value) override;
    OpcUa_StatusCode encodeGuid(const UaString& fieldName, const UaGuid& value) override;
    OpcUa_StatusCode encodeLocalizedText(const UaString& fieldName, const UaLocalizedText& value) override;
    // The size depends on the value: a numeric id up to 255 in namespace 0 can take two bytes,
    // other ids take more. Get later offsets from getPosition instead of adding up fixed sizes.
    OpcUa_StatusCode encodeNodeId(const UaString& fieldName, const UaNodeId& value) override;
    OpcUa_StatusCode encodeDouble(const UaString& fieldName, OpcUa_Double value) override;
    OpcUa_StatusCode encodeFloat(const UaString& fieldName, OpcUa_Float value) override;
    // The method called decides the width, not the argument. A larger integer is narrowed before
    // the call: 70000 typically arrives as 4464, and no error is returned for it.
    OpcUa_StatusCode encodeInt16(const UaString& fieldName, OpcUa_Int16 value) override;
    OpcUa_StatusCode encodeInt32(const UaString& fieldName, OpcUa_Int32 value) override;
    OpcUa_StatusCode encodeInt64(const UaString& fieldName, OpcUa_Int64 value) override;
    OpcUa_StatusCode encodeSByte(const UaString& fieldName, OpcUa_SByte value) override;
    OpcUa_StatusCode encodeByte(const UaString& fieldName, OpcUa_Byte value) override;
    OpcUa_StatusCode encodeUInt16(const UaString& fieldName, OpcUa_UInt16 value) override;
    OpcUa_StatusCode encodeUInt32(const UaString& fieldName, OpcUa_UInt32 value) override;
    OpcUa_StatusCode encodeUInt64(const UaString& fieldName, OpcUa_UInt64 value) override;
    OpcUa_StatusCode encodeQualifiedName(const UaString& fieldName, const UaQualifiedName& value) override;
    // The code in value is plain data: encoding a Bad status is no failure, and the return value
    // speaks only of the write.
    OpcUa_StatusCode encodeStatusCode(const UaString& fieldName, const UaStatusCode& value) override;
    // The length in front counts UTF-8 bytes, not characters: a single character of two bytes is
    // written as length 2 and takes six bytes in all.
    OpcUa_StatusCode encodeString(const UaString& fieldName, const UaString& value) override;
    // Writes the type in front of the value: Int32 7 becomes 06 07 00 00 00, whereas
    // encodeVariantValue writes only 07 00 00 00 and leaves it to the reader to know the type.
    OpcUa_StatusCode encodeVariant(const UaString& fieldName, const UaVariant& value) override;
    OpcUa_StatusCode encodeExtensionObject(const UaString& fieldName, const UaExtensionObject& value) override;
    OpcUa_StatusCode encodeGenericStructure(const UaString& fieldName, const UaGenericStructureValue& value) override;
    OpcUa_StatusCode encodeGenericUnion(const UaString& fieldName, const UaGenericUnionValue& value) override;
    OpcUa_StatusCode encodeGenericOptionSet(const UaString& fieldName, const UaGenericOptionSetValue& value) override;
    OpcUa_StatusCode encodeXmlElement(const UaString& fieldName, const UaByteString& value) override;
    OpcUa_StatusCode encodeBooleanArray(const UaString& fieldName, const UaBooleanArray& value) override;
    OpcUa_StatusCode encodeByteStringArray(const UaString& fieldName, const UaByteStringArray& value) override;
    OpcUa_StatusCode encodeDataValueArray(const UaString& fieldName, const UaDataValues& value) override;
    OpcUa_StatusCode encodeDateTimeArray(const UaString& fieldName, const UaDateTimeArray& value) override;
    OpcUa_StatusCode encodeDiagnosticInfoArray(const UaString& fieldName, const UaDiagnosticInfos& value) override;
    OpcUa_StatusCode encodeExpandedNodeIdArray(const UaString& fieldName, const UaExpandedNodeIdArray& value) override;
    OpcUa_StatusCode encodeGuidArray(const UaString& fieldName, const UaGuidArray& value) override;
    OpcUa_StatusCode encodeLocalizedTextArray(const UaString& fieldName, const UaLocalizedTextArray& value) override;
    OpcUa_StatusCode encodeNodeIdArray(const UaString& fieldName, const UaNodeIdArray& value) override;
    OpcUa_StatusCode encodeDoubleArray(const UaString& fieldName, const UaDoubleArray& value) override;
    OpcUa_StatusCode encodeFloatArray(const UaString& fieldName, const UaFloatArray& value) override;
    OpcUa_StatusCode encodeInt16Array(const UaString& fieldName, const UaInt16Array& value) override;
    OpcUa_StatusCode encodeInt32Array(const UaString& fieldName, const UaInt32Array& value) override;
    OpcUa_StatusCode encodeInt64Array(const UaString& fieldName, const UaInt64Array& value) override;
    OpcUa_StatusCode encodeSByteArray(const UaString& fieldName, const UaSByteArray& value) override;
    // Gives the same layout as encodeByteString, a length and then the bytes; only the reader's
    // choice of call tells the two apart.
    OpcUa_StatusCode encodeByteArray(const UaString& fieldName, const UaByteBuffer& value) override;
    OpcUa_StatusCode encodeUInt16Array(const UaString& fieldName, const UaUInt16Array& value) override;
    OpcUa_StatusCode encodeUInt32Array(const UaString& fieldName, const UaUInt32Array& value) override;
    OpcUa_StatusCode encodeUInt64Array(const UaString& fieldName, const UaUInt64Array& value) override;
    OpcUa_StatusCode encodeQualifiedNameArray(const UaString& fieldName, const UaQualifiedNameArray& value) override;
    OpcUa_StatusCode encodeStatusCodeArray(const UaString& fieldName, const UaStatusCodeArray& value) override;
    OpcUa_StatusCode encodeStringArray(const UaString& fieldName, const UaStringArray& value) override;
    // Each element carries its own type header, so the elements may differ in type; the arrays of
    // a fixed type have no such header per element.
    OpcUa_StatusCode encodeVariantArray(const UaString& fieldName, const UaVariantArray& value) override;
    OpcUa_StatusCode encodeExtensionObjectArray(const UaString& fieldName, const UaExtensionObjectArray& value) override;
    // Over the MaxArrayLength of the context: BadEncodingError after the count.
    OpcUa_StatusCode encodeGenericStructureArray(const UaString& fieldName, const UaGenericStructureArray& value) override;
    // Takes no definition, unlike decodeGenericStructureVector, so the reading side has to get it
    // from elsewhere.
    OpcUa_StatusCode encodeGenericStructureVector(const UaString& fieldName,
                                                  const std::vector<UaGenericStructureValue>& value) override;
    OpcUa_StatusCode encodeGenericUnionArray(const UaString& fieldName, const UaGenericUnionArray& value) override;
    OpcUa_StatusCode encodeGenericOptionSetArray(const UaString& fieldName, const UaGenericOptionSetArray& value) override;
    OpcUa_StatusCode encodeXmlElementArray(const UaString& fieldName, const UaByteStringArray& value) override;

private:
    // Private to keep callers from copying: two encoders sharing one stream and one set of handles
    // would write into each other's output.
    UaBinaryEncoder(const UaBinaryEncoder&);
    UaBinaryEncoder& operator=(const UaBinaryEncoder&);
    // owned says whether namespaceTable is ours to free: false for the process's table, which
    // others go on using, true for one built from namespaceUris.
    UaStatus openWith(OpcUa_StringTable* namespaceTable, bool owned, OpcUa_UInt32 blockSize);
    template <typename Array> OpcUa_StatusCode encodeGenericArray(const Array& value);
    // The length is passed apart from the elements, as the signed Int32 in which a count travels;
    // a container's own size may be of a wider or unsigned type and has to fit that range.
    template <typename Elements> OpcUa_StatusCode encodeElements(const Elements& elements, OpcUa_Int32 length);

    // Doubles as the open flag, so a failed open must leave it null as well.
    OpcUa_Encoder* m_pEncoder;
    OpcUa_OutputStream* m_pStream;
    OpcUa_Handle m_hContext;
    OpcUa_MessageContext m_context;
    // Has to agree with the table in m_context at all times: true with the process's table would
    // free it under its other users, false with our own would leak it.
    bool ownsNamespaceTable;
};
