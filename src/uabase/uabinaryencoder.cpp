/*
 * Writes the value classes as OPC UA binary data by driving the stack's C encoder over a memory
 * stream. open sets up context, encoder and stream and attaches an empty buffer; the encode
 * methods then append in call order, and that order alone defines the layout, since field names
 * are not written. Generic values write themselves by calling back into this object, while
 * built-in types go straight to the stack. getBuffer takes the finished bytes off the stream,
 * after which attachEmptyBuffer or another open has to supply a buffer for further output.
 */
#include <uabase/uabinaryencoder.h>

#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uadatetime.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <type_traits>

UaBinaryEncoder::UaBinaryEncoder()
    : m_pEncoder(nullptr), m_pStream(nullptr), m_hContext(nullptr), ownsNamespaceTable(false)
{
    // Gives close a defined context to clear on an encoder that was never opened. Until open
    // succeeds, the encode methods return BadInvalidState.
    OpcUa_MessageContext_Initialize(&m_context);
}

UaBinaryEncoder::~UaBinaryEncoder()
{
    close();
}

// Works with the process-wide namespace table, which is passed as not owned and so survives close.
// Any earlier session is closed first, together with output that was not fetched.
UaStatus UaBinaryEncoder::open(OpcUa_UInt32 blockSize)
{
    close();
    return openWith(&OpcUa_ProxyStub_g_NamespaceUris, false, blockSize);
}

// Builds a table of its own from the given URIs. It is freed here if filling it fails; once passed
// to openWith with true, it is released by close, including the close after a failed openWith.
UaStatus UaBinaryEncoder::open(const UaStringArray& namespaceUris, OpcUa_UInt32 blockSize)
{
    close();
    OpcUa_StringTable* table = static_cast<OpcUa_StringTable*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StringTable)));
    if (!table)
        return OpcUa_BadOutOfMemory;
    OpcUa_StringTable_Initialize(table);
    const OpcUa_StatusCode status = OpcUa_StringTable_AddStrings(table, namespaceUris.rawData(), namespaceUris.length());
    if (OpcUa_IsBad(status)) {
        OpcUa_StringTable_Clear(table);
        OpcUa_Memory_Free(table);
        return status;
    }
    return openWith(table, true, blockSize);
}

// Expects a closed encoder, as it overwrites the members without releasing them. The steps are
// chained by status: the first Bad one skips the rest and leads to close, which copes with a
// partly built state.
UaStatus UaBinaryEncoder::openWith(OpcUa_StringTable* namespaceTable, bool owned, OpcUa_UInt32 blockSize)
{
    OpcUa_MessageContext_Initialize(&m_context);
    m_context.NamespaceUris = namespaceTable;
    m_context.KnownTypes = &OpcUa_ProxyStub_g_EncodeableTypes;
    // Set ahead of all steps that can fail, because close decides by this flag whether to free the
    // table.
    ownsNamespaceTable = owned;
    OpcUa_StatusCode status = OpcUa_BinaryEncoder_Create(&m_pEncoder);
    if (OpcUa_IsGood(status))
        status = OpcUa_MemoryStream_CreateWriteable(blockSize, 0, &m_pStream);
    if (OpcUa_IsGood(status)) {
        m_hContext = nullptr;
        status = m_pEncoder->Open(m_pEncoder, m_pStream, &m_context, &m_hContext);
    }
    // Comes last because it needs the stream. Once it is Good, the encoder is ready to write.
    if (OpcUa_IsGood(status))
        status = attachEmptyBuffer();
    if (OpcUa_IsBad(status))
        close();
    return status;
}

// Puts a new buffer without content on the stream. openWith uses it for the first round of output;
// after getBuffer has detached that buffer, the same call prepares the stream for another.
OpcUa_StatusCode UaBinaryEncoder::attachEmptyBuffer()
{
    if (!m_pStream)
        return OpcUa_BadInvalidState;
    OpcUa_Buffer buffer;
    // The final OpcUa_True marks the data as the buffer's own. getBuffer depends on that mark when
    // it passes the block on instead of copying it.
    OpcUa_StatusCode status = OpcUa_Buffer_Initialize(&buffer, nullptr, 0, 64, 0, OpcUa_True);
    if (OpcUa_IsGood(status))
        status = OpcUa_Stream_AttachBuffer(m_pStream, &buffer);
    return status;
}

// May be called in any state and more than once. Bytes that were not taken out with getBuffer are
// gone afterwards.
void UaBinaryEncoder::close()
{
    if (m_pEncoder) {
        // The encoder is closed while its stream and context still exist; the stream follows, then
        // the table, and the context last.
        OpcUa_Encoder_Close(m_pEncoder, &m_hContext);
        OpcUa_Encoder_Delete(&m_pEncoder);
    }
    if (m_pStream) {
        OpcUa_Stream_Close(m_pStream);
        OpcUa_Stream_Delete(&m_pStream);
    }
    m_pEncoder = nullptr;
    m_pStream = nullptr;
    m_hContext = nullptr;
    // Must precede the clearing of the context, through which this object reaches the table.
    if (ownsNamespaceTable && m_context.NamespaceUris) {
        OpcUa_StringTable_Clear(m_context.NamespaceUris);
        OpcUa_Memory_Free(m_context.NamespaceUris);
    }
    ownsNamespaceTable = false;
    OpcUa_MessageContext_Clear(&m_context);
}

// Hands the encoded bytes over without copying them: the buffer is detached from the stream, its
// data pointer moves to bytes, and buffer attaches that. The stream is left without a buffer.
UaStatus UaBinaryEncoder::getBuffer(UaByteString& buffer)
{
    if (!m_pEncoder || !m_pStream)
        return OpcUa_BadInvalidState;
    OpcUa_Buffer detached;
    const OpcUa_StatusCode status = OpcUa_Stream_DetachBuffer(m_pStream, &detached);
    if (OpcUa_IsBad(status))
        return status;
    OpcUa_ByteString bytes;
    OpcUa_ByteString_Initialize(&bytes);
    // A byte string's length is a signed 32-bit number, so 0x80000000 bytes would come out
    // negative. The detached data is released here, since nobody else refers to it any more.
    if (detached.EndOfData > 0x7FFFFFFFu) {
        OpcUa_Buffer_Clear(&detached);
        return OpcUa_BadEncodingLimitsExceeded;
    }
    // The block may change hands only if the detached buffer owns it. Turning FreeBuffer off
    // afterwards stops the OpcUa_Buffer_Clear below from freeing memory that now belongs to bytes.
    if (detached.EndOfData > 0 && detached.FreeBuffer) {
        bytes.Data = detached.Data;
        bytes.Length = static_cast<OpcUa_Int32>(detached.EndOfData);
        detached.FreeBuffer = OpcUa_False;
    } else {
        // Yields an empty byte string, length 0 and no data, as distinct from a null one, whose
        // length is -1.
        bytes.Length = 0;
    }
    OpcUa_Buffer_Clear(&detached);
    // attach takes over bytes.Data, so bytes is deliberately not cleared.
    buffer.attach(&bytes);
    return OpcUa_Good;
}

OpcUa_StatusCode UaBinaryEncoder::getPosition(OpcUa_UInt32& position)
{
    return m_pStream ? OpcUa_Stream_GetPosition(m_pStream, &position) : OpcUa_BadInvalidState;
}

// Moves where the next write lands, so a caller can remember a position from getPosition and come
// back to it.
OpcUa_StatusCode UaBinaryEncoder::setPosition(OpcUa_UInt32 position)
{
    return m_pStream ? OpcUa_Stream_SetPosition(m_pStream, position) : OpcUa_BadInvalidState;
}

// Leaves the calling method with BadInvalidState when the encoder is not open. The place of use
// adds the semicolon that completes the return.
#define UA_ENCODER_READY()        \
    if (!m_pEncoder || !m_hContext) \
    return OpcUa_BadInvalidState

// The stack's write functions take addresses, hence the pointer to the by-value parameter. The
// first null stands for the field name, the last for the size result, which is not wanted.
#define UA_ENCODE_NUMBER(Name, CType)                                                  \
    OpcUa_StatusCode UaBinaryEncoder::encode##Name(const UaString&, CType value)        \
    {                                                                                  \
        UA_ENCODER_READY();                                                            \
        return m_pEncoder->Write##Name(m_hContext, nullptr, &value, nullptr);          \
    }
UA_ENCODE_NUMBER(Boolean, OpcUa_Boolean)
UA_ENCODE_NUMBER(SByte, OpcUa_SByte)
UA_ENCODE_NUMBER(Byte, OpcUa_Byte)
UA_ENCODE_NUMBER(Int16, OpcUa_Int16)
UA_ENCODE_NUMBER(UInt16, OpcUa_UInt16)
UA_ENCODE_NUMBER(Int32, OpcUa_Int32)
UA_ENCODE_NUMBER(UInt32, OpcUa_UInt32)
UA_ENCODE_NUMBER(Int64, OpcUa_Int64)
UA_ENCODE_NUMBER(UInt64, OpcUa_UInt64)
UA_ENCODE_NUMBER(Float, OpcUa_Float)
UA_ENCODE_NUMBER(Double, OpcUa_Double)
#undef UA_ENCODE_NUMBER

#define UA_ENCODE_OBJECT(Name, Class, StackType, Expr)                                  \
    OpcUa_StatusCode UaBinaryEncoder::encode##Name(const UaString&, const Class& value) \
    {                                                                                   \
        UA_ENCODER_READY();                                                             \
        const StackType* p = Expr;                                                      \
        return m_pEncoder->Write##Name(m_hContext, nullptr, p, nullptr);                \
    }
UA_ENCODE_OBJECT(ByteString, UaByteString, OpcUa_ByteString, value.toOpcUaByteString())
UA_ENCODE_OBJECT(XmlElement, UaByteString, OpcUa_XmlElement, value.toOpcUaByteString())
UA_ENCODE_OBJECT(DataValue, UaDataValue, OpcUa_DataValue, value.toOpcUaDataValue())
UA_ENCODE_OBJECT(ExpandedNodeId, UaExpandedNodeId, OpcUa_ExpandedNodeId, value.toOpcUaExpandedNodeId())
UA_ENCODE_OBJECT(Guid, UaGuid, OpcUa_Guid, value.toOpcUaGuid())
UA_ENCODE_OBJECT(LocalizedText, UaLocalizedText, OpcUa_LocalizedText, value.toOpcUaLocalizedText())
UA_ENCODE_OBJECT(NodeId, UaNodeId, OpcUa_NodeId, value.toOpcUaNodeId())
UA_ENCODE_OBJECT(QualifiedName, UaQualifiedName, OpcUa_QualifiedName, value.toOpcUaQualifiedName())
UA_ENCODE_OBJECT(String, UaString, OpcUa_String, value.toOpcUaString())
UA_ENCODE_OBJECT(Variant, UaVariant, OpcUa_Variant, value.toOpcUaVariant())
UA_ENCODE_OBJECT(ExtensionObject, UaExtensionObject, OpcUa_ExtensionObject, value.toOpcUaExtensionObject())
#undef UA_ENCODE_OBJECT

OpcUa_StatusCode UaBinaryEncoder::encodeDateTime(const UaString&, const UaDateTime& value)
{
    UA_ENCODER_READY();
    // Kept in a named local because WriteDateTime needs an address that stays valid for the whole
    // call.
    const OpcUa_DateTime v = value.toOpcUaDateTime();
    return m_pEncoder->WriteDateTime(m_hContext, nullptr, &v, nullptr);
}

OpcUa_StatusCode UaBinaryEncoder::encodeStatusCode(const UaString&, const UaStatusCode& value)
{
    UA_ENCODER_READY();
    // v is the data to be written and may well be a Bad code; the returned status concerns the
    // write itself.
    const OpcUa_StatusCode v = value.statusCode();
    return m_pEncoder->WriteStatusCode(m_hContext, nullptr, &v, nullptr);
}

// Diagnostic records travel with a string table that a single field cannot carry.
OpcUa_StatusCode UaBinaryEncoder::encodeDiagnosticInfo(const UaString&, const UaDiagnosticInfo&)
{
    // Checked first, so a closed encoder reports BadInvalidState here as well. The overload that
    // takes the stack's own structure does write a record.
    UA_ENCODER_READY();
    return OpcUa_BadNotImplemented;
}

// The stack writes the count and the elements from the array's own storage in one call, so no
// element is converted or copied on the way.
#define UA_ENCODE_ARRAY(Name, ArrayClass)                                                                      \
    OpcUa_StatusCode UaBinaryEncoder::encode##Name##Array(const UaString&, const ArrayClass& value)            \
    {                                                                                                          \
        UA_ENCODER_READY();                                                                                    \
        return m_pEncoder->Write##Name##Array(m_hContext, nullptr, value.rawData(),                            \
                                              static_cast<OpcUa_Int32>(value.length()), nullptr);              \
    }
// Byte and DiagnosticInfo are absent from this list, as their arrays have methods of their own
// below.
UA_ENCODE_ARRAY(Boolean, UaBooleanArray)
UA_ENCODE_ARRAY(ByteString, UaByteStringArray)
UA_ENCODE_ARRAY(XmlElement, UaByteStringArray)
UA_ENCODE_ARRAY(DataValue, UaDataValues)
UA_ENCODE_ARRAY(DateTime, UaDateTimeArray)
UA_ENCODE_ARRAY(ExpandedNodeId, UaExpandedNodeIdArray)
UA_ENCODE_ARRAY(Guid, UaGuidArray)
UA_ENCODE_ARRAY(LocalizedText, UaLocalizedTextArray)
UA_ENCODE_ARRAY(NodeId, UaNodeIdArray)
UA_ENCODE_ARRAY(Double, UaDoubleArray)
UA_ENCODE_ARRAY(Float, UaFloatArray)
UA_ENCODE_ARRAY(Int16, UaInt16Array)
UA_ENCODE_ARRAY(Int32, UaInt32Array)
UA_ENCODE_ARRAY(Int64, UaInt64Array)
UA_ENCODE_ARRAY(SByte, UaSByteArray)
UA_ENCODE_ARRAY(UInt16, UaUInt16Array)
UA_ENCODE_ARRAY(UInt32, UaUInt32Array)
UA_ENCODE_ARRAY(UInt64, UaUInt64Array)
UA_ENCODE_ARRAY(QualifiedName, UaQualifiedNameArray)
UA_ENCODE_ARRAY(StatusCode, UaStatusCodeArray)
UA_ENCODE_ARRAY(String, UaStringArray)
UA_ENCODE_ARRAY(Variant, UaVariantArray)
UA_ENCODE_ARRAY(ExtensionObject, UaExtensionObjectArray)
#undef UA_ENCODE_ARRAY

OpcUa_StatusCode UaBinaryEncoder::encodeByteArray(const UaString&, const UaByteBuffer& value)
{
    UA_ENCODER_READY();
    // The buffer stores char and the stack expects OpcUa_Byte; both are one byte wide, so the cast
    // changes the type and not the data.
    return m_pEncoder->WriteByteArray(m_hContext, nullptr, reinterpret_cast<const OpcUa_Byte*>(value.data()),
                                      value.size(), nullptr);
}

OpcUa_StatusCode UaBinaryEncoder::encodeDiagnosticInfoArray(const UaString&, const UaDiagnosticInfos& value)
{
    UA_ENCODER_READY();
    // The address of element 0 is taken only if there is one; an empty array passes null with
    // length 0.
    return m_pEncoder->WriteDiagnosticInfoArray(m_hContext, nullptr, value.length() ? &value[0] : nullptr,
                                                static_cast<OpcUa_Int32>(value.length()), nullptr);
}

OpcUa_StatusCode UaBinaryEncoder::encodeDiagnosticInfo(const UaString&, const OpcUa_DiagnosticInfo& value)
{
    UA_ENCODER_READY();
    return m_pEncoder->WriteDiagnosticInfo(m_hContext, nullptr, &value, nullptr);
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericStructure(const UaString&, const UaGenericStructureValue& value)
{
    UA_ENCODER_READY();
    // The value writes its parts through this encoder from the current position on. Nothing is
    // added around it, so a nested structure lies in the stream without a length or marker of its
    // own.
    return value.encode(this).statusCode();
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericUnion(const UaString&, const UaGenericUnionValue& value)
{
    UA_ENCODER_READY();
    return value.encode(this).statusCode();
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericOptionSet(const UaString&, const UaGenericOptionSetValue& value)
{
    UA_ENCODER_READY();
    return value.encode(this).statusCode();
}

// The count, then each element until the first Bad status.
template <typename Elements>
OpcUa_StatusCode UaBinaryEncoder::encodeElements(const Elements& elements, OpcUa_Int32 length)
{
    // elements[0] is not evaluated inside decltype, so an empty container is fine. The decay
    // strips const and the reference, without which the type comparisons below would not match.
    typedef std::decay_t<decltype(elements[0])> Element;
    static const UaString noName;   // binary coders ignore names; spares a string per array
    // The count precedes the elements, with nothing between them: three elements give the Int32 3
    // and then their bytes. An empty array is written as 0, not as the -1 of a null array.
    OpcUa_StatusCode status = encodeInt32(noName, length);
    if (OpcUa_IsBad(status))
        return status;
    // A limit of 0 means unlimited.
    if (m_context.MaxArrayLength != 0 && static_cast<OpcUa_UInt32>(length) > m_context.MaxArrayLength)
        return OpcUa_BadEncodingError;
    // Each element's data, then its field holders, are asked for two and one element
    // ahead; the first ones here (a nested array's are loaded already by the check of
    // their definitions).
    if constexpr (std::is_same_v<Element, UaGenericStructureValue>) {
        // The prefetches affect speed alone, not the output. if constexpr leaves them out for
        // unions and option sets, so those classes need no prefetchForEncode.
        if (length > 1)
            UaGenericStructureValue::prefetchForEncode(elements[1], false);
        if (length > 0)
            UaGenericStructureValue::prefetchForEncode(elements[0], true);
    }
    for (OpcUa_Int32 i = 0; i < length; ++i) {
        // With length 4 and i at 1, element 3 gets the first stage and element 2 the second while
        // element 1 is about to be encoded. At i = 2 only element 3 is left for the second stage,
        // and at i = 3 neither bound holds.
        if constexpr (std::is_same_v<Element, UaGenericStructureValue>) {
            if (i + 2 < length)
                UaGenericStructureValue::prefetchForEncode(elements[i + 2], false);
            if (i + 1 < length)
                UaGenericStructureValue::prefetchForEncode(elements[i + 1], true);
        }
        // Nothing is rolled back on failure: the count and the elements before this one stay in
        // the stream, so the output is incomplete after a Bad status.
        status = elements[i].encode(this).statusCode();
        if (OpcUa_IsBad(status))
            return status;
    }
    return OpcUa_Good;
}

// Shared by the structure, union and option set arrays, whose length goes to encodeElements as it
// is. Vectors take their own way below, because their size has to be narrowed first.
template <typename Array>
OpcUa_StatusCode UaBinaryEncoder::encodeGenericArray(const Array& value)
{
    UA_ENCODER_READY();
    return encodeElements(value, value.length());
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericStructureArray(const UaString&, const UaGenericStructureArray& value)
{
    return encodeGenericArray(value);
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericStructureVector(const UaString&,
                                                               const std::vector<UaGenericStructureValue>& value)
{
    UA_ENCODER_READY();
    // Tested before the cast to Int32: 0x80000000 elements would turn into a negative count, which
    // a reader takes for a null array.
    if (value.size() > 0x7FFFFFFFu)
        return OpcUa_BadEncodingError;
    return encodeElements(value, static_cast<OpcUa_Int32>(value.size()));
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericUnionArray(const UaString&, const UaGenericUnionArray& value)
{
    return encodeGenericArray(value);
}

OpcUa_StatusCode UaBinaryEncoder::encodeGenericOptionSetArray(const UaString&, const UaGenericOptionSetArray& value)
{
    return encodeGenericArray(value);
}

// Writes the content of a variant without the encoding byte that WriteVariant would put in front.
// Type and array form are therefore not in the stream, and the reader has to know both, as
// UaBinaryDecoder::decodeVariantValue does from its parameters.
OpcUa_StatusCode UaBinaryEncoder::encodeVariantValue(const OpcUa_Variant& value)
{
    UA_ENCODER_READY();
    if (value.ArrayType == OpcUa_VariantArrayType_Array) {
        const OpcUa_VariantArrayValue& a = value.Value.Array;
        switch (value.Datatype) {
#define UA_WRITE_ARRAY(T)                                                                                         \
    case OpcUa_Types_##T: return m_pEncoder->Write##T##Array(m_hContext, nullptr, a.Value.T##Array, a.Length, nullptr);
            // Expands to one case per built-in type; each returns, so control gets past this block
            // only for values that are not arrays.
            OPCUA_BUILTIN_TYPES(UA_WRITE_ARRAY)
#undef UA_WRITE_ARRAY
        default: return OpcUa_BadNotSupported;
        }
    }
    // Multi-dimensional values end here, as there is no plain form for them in this method.
    if (value.ArrayType != OpcUa_VariantArrayType_Scalar)
        return OpcUa_BadNotSupported;
    const OpcUa_VariantUnion& v = value.Value;
    // Scalars of type Null or Variant have no case and give BadNotSupported with nothing written.
    switch (value.Datatype) {
#define UA_WRITE_IN_PLACE(T)                                                                                      \
    case OpcUa_Types_##T: return m_pEncoder->Write##T(m_hContext, nullptr, &v.T, nullptr);
// These types are held by pointer in the union. A variant that names such a type but has no block
// returns BadNotSupported, so the null is never passed to the stack.
#define UA_WRITE_BY_POINTER(T)                                                                                    \
    case OpcUa_Types_##T: return v.T ? m_pEncoder->Write##T(m_hContext, nullptr, v.T, nullptr) : OpcUa_BadNotSupported;
        UA_WRITE_IN_PLACE(Boolean)
        UA_WRITE_IN_PLACE(SByte)
        UA_WRITE_IN_PLACE(Byte)
        UA_WRITE_IN_PLACE(Int16)
        UA_WRITE_IN_PLACE(UInt16)
        UA_WRITE_IN_PLACE(Int32)
        UA_WRITE_IN_PLACE(UInt32)
        UA_WRITE_IN_PLACE(Int64)
        UA_WRITE_IN_PLACE(UInt64)
        UA_WRITE_IN_PLACE(Float)
        UA_WRITE_IN_PLACE(Double)
        UA_WRITE_IN_PLACE(String)
        UA_WRITE_IN_PLACE(DateTime)
        UA_WRITE_IN_PLACE(ByteString)
        UA_WRITE_IN_PLACE(XmlElement)
        UA_WRITE_IN_PLACE(StatusCode)
        UA_WRITE_BY_POINTER(Guid)
        UA_WRITE_BY_POINTER(NodeId)
        UA_WRITE_BY_POINTER(ExpandedNodeId)
        UA_WRITE_BY_POINTER(QualifiedName)
        UA_WRITE_BY_POINTER(LocalizedText)
        UA_WRITE_BY_POINTER(ExtensionObject)
        UA_WRITE_BY_POINTER(DataValue)
        UA_WRITE_BY_POINTER(DiagnosticInfo)
#undef UA_WRITE_IN_PLACE
#undef UA_WRITE_BY_POINTER
    default: return OpcUa_BadNotSupported;
    }
}
