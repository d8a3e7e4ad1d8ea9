/*
 * Turns a block of OPC UA Binary bytes back into typed values. An open call sets up a memory
 * stream, a stack decoder and a message context over the caller's bytes; the decode calls then
 * move through that one stream, each starting where the last one ended. Nothing in the bytes names
 * a field, so the caller must ask for the fields in the order in which they were written. Generic
 * structures and their arrays read from the same stream and are held to the nesting and array
 * limits of the context.
 */
#pragma once

#include <uabase/uaabstractdecoder.h>
#include <uabase/uastatus.h>

// OPC UA Binary over the stack's binary decoder and a memory stream. Field names and
// namespaces play no part. A coder that is closed, or whose open failed, answers
// every operation with BadInvalidState and reads nothing.
class UaBinaryDecoder : public UaAbstractDecoder
{
public:
    // The pointers, the context handle, the context and ownsNamespaceTable have no initialiser in
    // the class, so the constructor has to set them. isOpen relies on m_pDecoder being null before
    // the first open.
    UaBinaryDecoder();
    ~UaBinaryDecoder() override;

    // Reads buffer's bytes in place: they must outlive the decoding.
    UaStatus open(const OpcUa_ByteString& buffer);
    // A UaByteBuffer argument also lands here, through a temporary UaByteString that is destroyed
    // when the calling statement ends. As the bytes are read in place, convert it into a variable
    // that lives until the decoding is done.
    UaStatus open(const UaByteString& buffer);
    UaStatus open(const OpcUa_ByteString& buffer, const UaStringArray& namespaceUris);
    UaStatus open(const UaByteString& buffer, const UaStringArray& namespaceUris);
    // Must leave m_pDecoder null, as that alone marks the decoder closed for isOpen.
    void close();
    bool isOpen() const { return m_pDecoder != nullptr; }
    // Positions allow a known body to be skipped: when a body of 16 bytes starts at position 14,
    // setPosition(30) goes on right behind it.
    OpcUa_StatusCode getPosition(OpcUa_UInt32& position);
    OpcUa_StatusCode setPosition(OpcUa_UInt32 position);

    int decoderType() const override { return 0; }
    // Reads a field of built-in type `type` (a scalar, or an array when array is set) into
    // value, which is cleared first and stays cleared on failure. Not for Variant scalars.
    OpcUa_StatusCode decodeVariantValue(OpcUa_Byte type, bool array, OpcUa_Variant& value);
    // Reads a Guid, NodeId, QualifiedName or LocalizedText scalar into target, an
    // uninitialised object of that type; on failure it is left cleared. Other types:
    // BadNotSupported, target untouched.
    OpcUa_StatusCode decodeScalarInPlace(OpcUa_Byte type, void* target);
    // Returns nothing, so it cannot report a closed decoder as the decode calls do; with both
    // bodies empty, unbalanced push and pop calls have no effect here.
    void pushNamespace(const UaString&) override {}
    void popNamespace() override {}

    // Reading in the wrong order need not fail. Int32 5 followed by Boolean true is 05 00 00 00
    // 01; asked for the Boolean first, the decoder takes 05, and the Int32 then gets 00 00 00 01,
    // which is 16777216.
    OpcUa_StatusCode decodeBoolean(const UaString& fieldName, OpcUa_Boolean& value) override;
    OpcUa_StatusCode decodeByteString(const UaString& fieldName, UaByteString& value) override;
    OpcUa_StatusCode decodeDataValue(const UaString& fieldName, UaDataValue& value) override;
    OpcUa_StatusCode decodeDateTime(const UaString& fieldName, UaDateTime& value) override;
    OpcUa_StatusCode decodeDiagnosticInfo(const UaString& fieldName, UaDiagnosticInfo& value) override;
    // The stack structure has no destructor, so what is decoded into it stays the caller's to free
    // with OpcUa_DiagnosticInfo_Clear.
    OpcUa_StatusCode decodeDiagnosticInfo(const UaString& fieldName, OpcUa_DiagnosticInfo& value) override;
    OpcUa_StatusCode decodeExpandedNodeId(const UaString& fieldName, UaExpandedNodeId& value) override;
    OpcUa_StatusCode decodeGuid(const UaString& fieldName, UaGuid& value) override;
    OpcUa_StatusCode decodeLocalizedText(const UaString& fieldName, UaLocalizedText& value) override;
    OpcUa_StatusCode decodeNodeId(const UaString& fieldName, UaNodeId& value) override;
    OpcUa_StatusCode decodeDouble(const UaString& fieldName, OpcUa_Double& value) override;
    OpcUa_StatusCode decodeFloat(const UaString& fieldName, OpcUa_Float& value) override;
    OpcUa_StatusCode decodeInt16(const UaString& fieldName, OpcUa_Int16& value) override;
    OpcUa_StatusCode decodeInt32(const UaString& fieldName, OpcUa_Int32& value) override;
    OpcUa_StatusCode decodeInt64(const UaString& fieldName, OpcUa_Int64& value) override;
    OpcUa_StatusCode decodeSByte(const UaString& fieldName, OpcUa_SByte& value) override;
    OpcUa_StatusCode decodeByte(const UaString& fieldName, OpcUa_Byte& value) override;
    OpcUa_StatusCode decodeUInt16(const UaString& fieldName, OpcUa_UInt16& value) override;
    OpcUa_StatusCode decodeUInt32(const UaString& fieldName, OpcUa_UInt32& value) override;
    OpcUa_StatusCode decodeUInt64(const UaString& fieldName, OpcUa_UInt64& value) override;
    OpcUa_StatusCode decodeQualifiedName(const UaString& fieldName, UaQualifiedName& value) override;
    // Two status codes are in play: the return value tells whether the read worked, value is what
    // was read. A Bad code in value can come with a Good return.
    OpcUa_StatusCode decodeStatusCode(const UaString& fieldName, UaStatusCode& value) override;
    OpcUa_StatusCode decodeString(const UaString& fieldName, UaString& value) override;
    OpcUa_StatusCode decodeVariant(const UaString& fieldName, UaVariant& value) override;
    OpcUa_StatusCode decodeExtensionObject(const UaString& fieldName, UaExtensionObject& value) override;
    // Nesting deeper than the context's recursion limit: BadEncodingLimitsExceeded.
    OpcUa_StatusCode decodeGenericStructure(const UaString& fieldName, UaGenericStructureValue& value) override;
    OpcUa_StatusCode decodeGenericUnion(const UaString& fieldName, UaGenericUnionValue& value) override;
    OpcUa_StatusCode decodeGenericOptionSet(const UaString& fieldName, UaGenericOptionSetValue& value) override;
    // An XmlElement travels as a length and bytes, just as a ByteString does, so calling the wrong
    // one of the two goes unnoticed here but not in formats that tell them apart.
    OpcUa_StatusCode decodeXmlElement(const UaString& fieldName, UaByteString& value) override;
    OpcUa_StatusCode decodeBooleanArray(const UaString& fieldName, UaBooleanArray& value) override;
    OpcUa_StatusCode decodeByteStringArray(const UaString& fieldName, UaByteStringArray& value) override;
    OpcUa_StatusCode decodeDataValueArray(const UaString& fieldName, UaDataValues& value) override;
    OpcUa_StatusCode decodeDateTimeArray(const UaString& fieldName, UaDateTimeArray& value) override;
    OpcUa_StatusCode decodeDiagnosticInfoArray(const UaString& fieldName, UaDiagnosticInfos& value) override;
    OpcUa_StatusCode decodeExpandedNodeIdArray(const UaString& fieldName, UaExpandedNodeIdArray& value) override;
    OpcUa_StatusCode decodeGuidArray(const UaString& fieldName, UaGuidArray& value) override;
    OpcUa_StatusCode decodeLocalizedTextArray(const UaString& fieldName, UaLocalizedTextArray& value) override;
    OpcUa_StatusCode decodeNodeIdArray(const UaString& fieldName, UaNodeIdArray& value) override;
    OpcUa_StatusCode decodeDoubleArray(const UaString& fieldName, UaDoubleArray& value) override;
    OpcUa_StatusCode decodeFloatArray(const UaString& fieldName, UaFloatArray& value) override;
    OpcUa_StatusCode decodeInt16Array(const UaString& fieldName, UaInt16Array& value) override;
    OpcUa_StatusCode decodeInt32Array(const UaString& fieldName, UaInt32Array& value) override;
    OpcUa_StatusCode decodeInt64Array(const UaString& fieldName, UaInt64Array& value) override;
    OpcUa_StatusCode decodeSByteArray(const UaString& fieldName, UaSByteArray& value) override;
    // The buffer hands its bytes out as char: where char is signed, a byte of 200 reads as -56
    // until it is cast to OpcUa_Byte.
    OpcUa_StatusCode decodeByteArray(const UaString& fieldName, UaByteBuffer& value) override;
    OpcUa_StatusCode decodeUInt16Array(const UaString& fieldName, UaUInt16Array& value) override;
    OpcUa_StatusCode decodeUInt32Array(const UaString& fieldName, UaUInt32Array& value) override;
    OpcUa_StatusCode decodeUInt64Array(const UaString& fieldName, UaUInt64Array& value) override;
    OpcUa_StatusCode decodeQualifiedNameArray(const UaString& fieldName, UaQualifiedNameArray& value) override;
    OpcUa_StatusCode decodeStatusCodeArray(const UaString& fieldName, UaStatusCodeArray& value) override;
    OpcUa_StatusCode decodeStringArray(const UaString& fieldName, UaStringArray& value) override;
    OpcUa_StatusCode decodeVariantArray(const UaString& fieldName, UaVariantArray& value) override;
    OpcUa_StatusCode decodeExtensionObjectArray(const UaString& fieldName, UaExtensionObjectArray& value) override;
    // A count over MaxArrayLength gives BadEncodingLimitsExceeded, one over the bytes
    // left BadDecodingError; a failed array is left empty.
    OpcUa_StatusCode decodeGenericStructureArray(const UaString& fieldName, UaGenericStructureArray& value) override;
    // The definition comes as an argument because the binary form does not describe the fields of
    // the elements that follow the count.
    OpcUa_StatusCode decodeGenericStructureVector(const UaString& fieldName, std::vector<UaGenericStructureValue>& value,
                                                  const UaStructureDefinition& definition) override;
    OpcUa_StatusCode decodeGenericUnionArray(const UaString& fieldName, UaGenericUnionArray& value) override;
    OpcUa_StatusCode decodeGenericOptionSetArray(const UaString& fieldName, UaGenericOptionSetArray& value) override;
    OpcUa_StatusCode decodeXmlElementArray(const UaString& fieldName, UaByteStringArray& value) override;

private:
    // Private, so that callers cannot copy: a memberwise copy would leave two objects holding the
    // same stream, decoder and context handle.
    UaBinaryDecoder(const UaBinaryDecoder&);
    UaBinaryDecoder& operator=(const UaBinaryDecoder&);
    UaStatus openWith(OpcUa_StringTable* namespaceTable, bool owned, const OpcUa_ByteString& buffer);
    // The element count of a generic array: Good with count 0 for none, else checked.
    OpcUa_StatusCode readGenericCount(OpcUa_Int32& count, bool hasBytes);
    // Declared without a body, so it can be used only in a source file that also defines it.
    template <typename Value> OpcUa_StatusCode nested(Value& value);

    OpcUa_InputStream* m_pStream;
    OpcUa_Decoder* m_pDecoder;
    OpcUa_Handle m_hContext;
    // Holds its tables by pointer; whether the namespace table among them is ours to free is kept
    // apart, in ownsNamespaceTable.
    OpcUa_MessageContext m_context;
    bool ownsNamespaceTable;
    // Unsigned, while the Length of an OpcUa_ByteString is signed and -1 for null. Taken over
    // unchecked, -1 would become 4294967295, and no element count could exceed the bytes left.
    OpcUa_UInt32 m_length = 0;
    OpcUa_UInt32 m_depth = 0;
};
