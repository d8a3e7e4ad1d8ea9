/*
 * Turns OPC UA binary data into the value classes by driving the stack's C decoder over a memory
 * stream. An open overload picks the namespace table, openWith builds context, decoder and stream,
 * and close takes them down again, before a new open, after a failed one and on destruction. In
 * between, the decode methods consume the stream strictly in call order; the field names they
 * accept play no part, because the binary form is positional. Built-in types go straight to the
 * stack, while generic structures, unions and option sets decode themselves by calling back into
 * this object, with m_depth counting how deep that has gone.
 */
#include <uabase/uabinarydecoder.h>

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

UaBinaryDecoder::UaBinaryDecoder()
    : m_pStream(nullptr), m_pDecoder(nullptr), m_hContext(nullptr), ownsNamespaceTable(false)
{
    // close passes the context to OpcUa_MessageContext_Clear even if open was never called, so it
    // needs a defined state from the start.
    OpcUa_MessageContext_Initialize(&m_context);
}

UaBinaryDecoder::~UaBinaryDecoder()
{
    close();
}

// Uses the process-wide namespace table. Passing false for ownership keeps close from freeing a
// table that others share.
UaStatus UaBinaryDecoder::open(const OpcUa_ByteString& buffer)
{
    // Has to run before openWith, which overwrites the context and the pointers without releasing
    // what an earlier open left in them.
    close();
    return openWith(&OpcUa_ProxyStub_g_NamespaceUris, false, buffer);
}

UaStatus UaBinaryDecoder::open(const UaByteString& buffer)
{
    return open(*buffer.toOpcUaByteString());
}

// Namespace indexes refer to the caller's URI list here instead of the process-wide table. This
// method owns the new table until openWith is entered; from then on the decoder owns it, and close
// frees it even when openWith fails.
UaStatus UaBinaryDecoder::open(const OpcUa_ByteString& buffer, const UaStringArray& namespaceUris)
{
    close();
    OpcUa_StringTable* table = static_cast<OpcUa_StringTable*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StringTable)));
    if (!table)
        return OpcUa_BadOutOfMemory;
    OpcUa_StringTable_Initialize(table);
    const OpcUa_StatusCode status = OpcUa_StringTable_AddStrings(table, namespaceUris.rawData(), namespaceUris.length());
    if (OpcUa_IsBad(status)) {
        // Two releases are needed: Clear for the strings the table may already hold, Free for the
        // block of the table itself.
        OpcUa_StringTable_Clear(table);
        OpcUa_Memory_Free(table);
        return status;
    }
    return openWith(table, true, buffer);
}

UaStatus UaBinaryDecoder::open(const UaByteString& buffer, const UaStringArray& namespaceUris)
{
    return open(*buffer.toOpcUaByteString(), namespaceUris);
}

// Expects a closed decoder. Each step runs only if the ones before it were Good, and a failure at
// any point ends in close, so the object is either fully open or fully closed on return.
UaStatus UaBinaryDecoder::openWith(OpcUa_StringTable* namespaceTable, bool owned, const OpcUa_ByteString& buffer)
{
    OpcUa_MessageContext_Initialize(&m_context);
    m_context.NamespaceUris = namespaceTable;
    m_context.KnownTypes = &OpcUa_ProxyStub_g_EncodeableTypes;
    // Recorded before the first step that can fail, so that the close on the failure path knows
    // whether the table is its to free.
    ownsNamespaceTable = owned;
    // A null byte string has length -1 and counts as 0 bytes, here and in the stream size below.
    // readGenericCount later works out the bytes left from this length.
    m_length = static_cast<OpcUa_UInt32>(buffer.Length > 0 ? buffer.Length : 0);
    m_depth = 0;
    OpcUa_StatusCode status = OpcUa_BinaryDecoder_Create(&m_pDecoder);
    if (OpcUa_IsGood(status))
        status = OpcUa_MemoryStream_CreateReadable(buffer.Data,
                                                   static_cast<OpcUa_UInt32>(buffer.Length > 0 ? buffer.Length : 0),
                                                   OpcUa_False, &m_pStream);
    if (OpcUa_IsGood(status)) {
        m_hContext = nullptr;
        // Open fills m_hContext, the handle passed to each read. The context is handed over by
        // address, which is why it is a member that stays in place until close.
        status = m_pDecoder->Open(m_pDecoder, m_pStream, &m_context, &m_hContext);
    }
    if (OpcUa_IsBad(status))
        close();
    return status;
}

// Works in any state and may be called repeatedly: each release is guarded, and the members are
// reset afterwards so that a second call finds nothing to do.
void UaBinaryDecoder::close()
{
    if (m_pDecoder) {
        // The decoder goes before the stream it reads from, and while the context it was opened
        // with is still intact.
        OpcUa_Decoder_Close(m_pDecoder, &m_hContext);
        OpcUa_Decoder_Delete(&m_pDecoder);
    }
    if (m_pStream) {
        OpcUa_Stream_Close(m_pStream);
        OpcUa_Stream_Delete(&m_pStream);
    }
    m_pDecoder = nullptr;
    m_pStream = nullptr;
    m_hContext = nullptr;
    m_length = 0;
    m_depth = 0;
    // The context holds this object's pointer to the table, so an owned table is released before
    // OpcUa_MessageContext_Clear. A shared table is left alone.
    if (ownsNamespaceTable && m_context.NamespaceUris) {
        OpcUa_StringTable_Clear(m_context.NamespaceUris);
        OpcUa_Memory_Free(m_context.NamespaceUris);
    }
    ownsNamespaceTable = false;
    OpcUa_MessageContext_Clear(&m_context);
}

// Without a stream the result is BadInvalidState and position keeps its old value.
OpcUa_StatusCode UaBinaryDecoder::getPosition(OpcUa_UInt32& position)
{
    return m_pStream ? OpcUa_Stream_GetPosition(m_pStream, &position) : OpcUa_BadInvalidState;
}

// Moves where the next read starts. m_length remains the size of the whole buffer, so a count read
// after a jump is checked against the bytes that follow the new position.
OpcUa_StatusCode UaBinaryDecoder::setPosition(OpcUa_UInt32 position)
{
    return m_pStream ? OpcUa_Stream_SetPosition(m_pStream, position) : OpcUa_BadInvalidState;
}

// Ends the calling method with BadInvalidState unless open has succeeded. The semicolon at the
// place of use completes the return, and the method must return a status code.
#define UA_DECODER_READY()          \
    if (!m_pDecoder || !m_hContext) \
    return OpcUa_BadInvalidState

// Numbers own no memory, so they are read directly into the caller's variable without a local in
// between; what it holds after a failure is up to the stack call. The null argument stands for the
// field name.
#define UA_DECODE_NUMBER(Name, CType)                                        \
    OpcUa_StatusCode UaBinaryDecoder::decode##Name(const UaString&, CType& value) \
    {                                                                        \
        UA_DECODER_READY();                                                  \
        return m_pDecoder->Read##Name(m_hContext, nullptr, &value);          \
    }
// The first argument names both sides: Int16 gives decodeInt16, which calls ReadInt16.
UA_DECODE_NUMBER(Boolean, OpcUa_Boolean)
UA_DECODE_NUMBER(SByte, OpcUa_SByte)
UA_DECODE_NUMBER(Byte, OpcUa_Byte)
UA_DECODE_NUMBER(Int16, OpcUa_Int16)
UA_DECODE_NUMBER(UInt16, OpcUa_UInt16)
UA_DECODE_NUMBER(Int32, OpcUa_Int32)
UA_DECODE_NUMBER(UInt32, OpcUa_UInt32)
UA_DECODE_NUMBER(Int64, OpcUa_Int64)
UA_DECODE_NUMBER(UInt64, OpcUa_UInt64)
UA_DECODE_NUMBER(Float, OpcUa_Float)
UA_DECODE_NUMBER(Double, OpcUa_Double)
#undef UA_DECODE_NUMBER

// Reads into a local stack value; the target takes it over only on Good.
#define UA_DECODE_OBJECT(Name, Class, StackType, Take)                                \
    OpcUa_StatusCode UaBinaryDecoder::decode##Name(const UaString&, Class& value)    \
    {                                                                                \
        UA_DECODER_READY();                                                          \
        OpcUa_##StackType local;                                                     \
        OpcUa_##StackType##_Initialize(&local);                                      \
        const OpcUa_StatusCode status = m_pDecoder->Read##Name(m_hContext, nullptr, &local); \
        if (status & 0xC0000000u) {                                                  \
            OpcUa_##StackType##_Clear(&local);                                       \
            return status;                                                           \
        }                                                                            \
        Take;                                                                        \
        return status;                                                               \
    }
UA_DECODE_OBJECT(ByteString, UaByteString, ByteString, value.attach(&local))
UA_DECODE_OBJECT(XmlElement, UaByteString, XmlElement, value.attach(&local))
UA_DECODE_OBJECT(DataValue, UaDataValue, DataValue, value.attach(&local))
UA_DECODE_OBJECT(ExpandedNodeId, UaExpandedNodeId, ExpandedNodeId, value.attach(&local))
UA_DECODE_OBJECT(Guid, UaGuid, Guid, value = local)
UA_DECODE_OBJECT(LocalizedText, UaLocalizedText, LocalizedText, value.attach(&local))
UA_DECODE_OBJECT(NodeId, UaNodeId, NodeId, value.attach(&local))
UA_DECODE_OBJECT(QualifiedName, UaQualifiedName, QualifiedName, value.attach(&local))
UA_DECODE_OBJECT(String, UaString, String, value = &local)
UA_DECODE_OBJECT(Variant, UaVariant, Variant, value.attach(&local))
UA_DECODE_OBJECT(ExtensionObject, UaExtensionObject, ExtensionObject, value.attach(&local))
UA_DECODE_OBJECT(DiagnosticInfo, UaDiagnosticInfo, DiagnosticInfo,
                 value.innerStatus = UaStatus(local.InnerStatusCode);
                 value.additionalInfo = UaString(&local.AdditionalInfo); OpcUa_DiagnosticInfo_Clear(&local))
#undef UA_DECODE_OBJECT

OpcUa_StatusCode UaBinaryDecoder::decodeDateTime(const UaString&, UaDateTime& value)
{
    UA_DECODER_READY();
    OpcUa_DateTime local{};
    const OpcUa_StatusCode status = m_pDecoder->ReadDateTime(m_hContext, nullptr, &local);
    // The mask covers both severity bits, so an uncertain status such as 0x40000000 leaves value
    // unchanged just as a bad one such as 0x80000000 does. OpcUa_IsBad looks at the top bit alone
    // and would let the first one through.
    if (!(status & 0xC0000000u))
        value = local;
    return status;
}

OpcUa_StatusCode UaBinaryDecoder::decodeStatusCode(const UaString&, UaStatusCode& value)
{
    UA_DECODER_READY();
    // Two codes are in play: local is the data read from the stream, status tells whether reading
    // it worked. A stored code that is itself Bad is still a successful read and reaches value.
    OpcUa_StatusCode local = 0;
    const OpcUa_StatusCode status = m_pDecoder->ReadStatusCode(m_hContext, nullptr, &local);
    if (!(status & 0xC0000000u))
        value = local;
    return status;
}

// The array reads hand their element block to the array whatever the status: the
// stack returns no block and count 0 after a failure, so the array is then empty.
#define UA_DECODE_ARRAY(Name, ArrayClass, StackType)                                     \
    OpcUa_StatusCode UaBinaryDecoder::decode##Name##Array(const UaString&, ArrayClass& value) \
    {                                                                                   \
        UA_DECODER_READY();                                                             \
        StackType* data = nullptr;                                                      \
        OpcUa_Int32 count = 0;                                                          \
        const OpcUa_StatusCode status = m_pDecoder->Read##Name##Array(m_hContext, nullptr, &data, &count); \
        value.attach(data ? count : 0, data);                                           \
        return status;                                                                  \
    }
// Byte has no line here, because its array goes to a UaByteBuffer through decodeByteArray.
// XmlElement arrays share the class of ByteString arrays.
UA_DECODE_ARRAY(Boolean, UaBooleanArray, OpcUa_Boolean)
UA_DECODE_ARRAY(ByteString, UaByteStringArray, OpcUa_ByteString)
UA_DECODE_ARRAY(XmlElement, UaByteStringArray, OpcUa_XmlElement)
UA_DECODE_ARRAY(DataValue, UaDataValues, OpcUa_DataValue)
UA_DECODE_ARRAY(DateTime, UaDateTimeArray, OpcUa_DateTime)
UA_DECODE_ARRAY(DiagnosticInfo, UaDiagnosticInfos, OpcUa_DiagnosticInfo)
UA_DECODE_ARRAY(ExpandedNodeId, UaExpandedNodeIdArray, OpcUa_ExpandedNodeId)
UA_DECODE_ARRAY(Guid, UaGuidArray, OpcUa_Guid)
UA_DECODE_ARRAY(LocalizedText, UaLocalizedTextArray, OpcUa_LocalizedText)
UA_DECODE_ARRAY(NodeId, UaNodeIdArray, OpcUa_NodeId)
UA_DECODE_ARRAY(Double, UaDoubleArray, OpcUa_Double)
UA_DECODE_ARRAY(Float, UaFloatArray, OpcUa_Float)
UA_DECODE_ARRAY(Int16, UaInt16Array, OpcUa_Int16)
UA_DECODE_ARRAY(Int32, UaInt32Array, OpcUa_Int32)
UA_DECODE_ARRAY(Int64, UaInt64Array, OpcUa_Int64)
UA_DECODE_ARRAY(SByte, UaSByteArray, OpcUa_SByte)
UA_DECODE_ARRAY(UInt16, UaUInt16Array, OpcUa_UInt16)
UA_DECODE_ARRAY(UInt32, UaUInt32Array, OpcUa_UInt32)
UA_DECODE_ARRAY(UInt64, UaUInt64Array, OpcUa_UInt64)
UA_DECODE_ARRAY(QualifiedName, UaQualifiedNameArray, OpcUa_QualifiedName)
UA_DECODE_ARRAY(StatusCode, UaStatusCodeArray, OpcUa_StatusCode)
UA_DECODE_ARRAY(String, UaStringArray, OpcUa_String)
UA_DECODE_ARRAY(Variant, UaVariantArray, OpcUa_Variant)
UA_DECODE_ARRAY(ExtensionObject, UaExtensionObjectArray, OpcUa_ExtensionObject)
#undef UA_DECODE_ARRAY

OpcUa_StatusCode UaBinaryDecoder::decodeByteArray(const UaString&, UaByteBuffer& value)
{
    UA_DECODER_READY();
    OpcUa_Byte* data = nullptr;
    OpcUa_Int32 count = 0;
    const OpcUa_StatusCode status = m_pDecoder->ReadByteArray(m_hContext, nullptr, &data, &count);
    // attach takes over the stack's block, so it is used only when there is content. In all other
    // cases the block is freed here and the target replaced by a new buffer: null arrays,
    // zero-length arrays and reads that return no block all end as an empty buffer, not with the
    // old bytes.
    if (data && count > 0)
        value.attach(count, reinterpret_cast<char*>(data));
    else {
        OpcUa_Memory_Free(data);
        value = UaByteBuffer();
    }
    return status;
}

// This overload fills the stack structure itself. value must be initialized beforehand, since the
// first Clear releases whatever it holds. A failed read clears it again, so no half-read record is
// left; if the decoder is not open, value is not touched.
OpcUa_StatusCode UaBinaryDecoder::decodeDiagnosticInfo(const UaString&, OpcUa_DiagnosticInfo& value)
{
    UA_DECODER_READY();
    OpcUa_DiagnosticInfo_Clear(&value);
    const OpcUa_StatusCode status = m_pDecoder->ReadDiagnosticInfo(m_hContext, nullptr, &value);
    if (OpcUa_IsBad(status))
        OpcUa_DiagnosticInfo_Clear(&value);
    return status;
}

// Runs the value's own decode with this decoder. That decode calls the methods here for its
// fields, so a structure within a structure arrives at this point again, one level deeper.
template <typename Value>
OpcUa_StatusCode UaBinaryDecoder::nested(Value& value)
{
    UA_DECODER_READY();
    // Generic values nest through here only, so this bounds their recursion.
    const OpcUa_UInt32 limit = m_context.MaxRecursionDepth ? m_context.MaxRecursionDepth : 100;
    // With a limit of 100 the outermost value enters at depth 0 and the hundredth level at 99. The
    // next one finds m_depth at 100 and is refused before any of its bytes are read.
    if (m_depth >= limit)
        return OpcUa_BadEncodingLimitsExceeded;
    ++m_depth;
    const OpcUa_StatusCode status = value.decode(this).statusCode();
    // Undone whatever the status, so that the elements of an array, decoded one after the other,
    // all start from the same depth.
    --m_depth;
    return status;
}

OpcUa_StatusCode UaBinaryDecoder::decodeGenericStructure(const UaString&, UaGenericStructureValue& value)
{
    return nested(value);
}

OpcUa_StatusCode UaBinaryDecoder::decodeGenericUnion(const UaString&, UaGenericUnionValue& value)
{
    return nested(value);
}

OpcUa_StatusCode UaBinaryDecoder::decodeGenericOptionSet(const UaString&, UaGenericOptionSetValue& value)
{
    return nested(value);
}

// Reads the Int32 length in front of an array of generic values and checks it before the callers
// allocate. count is nonzero only together with Good. A null array, sent as -1, and an empty one
// both give Good with 0. hasBytes states that each element takes up at least one byte, which
// switches on the check against the rest of the buffer.
OpcUa_StatusCode UaBinaryDecoder::readGenericCount(OpcUa_Int32& count, bool hasBytes)
{
    count = 0;
    OpcUa_Int32 read = 0;
    static const UaString noName;   // binary coders ignore names; spares a string per array
    OpcUa_StatusCode status = decodeInt32(noName, read);
    if (OpcUa_IsBad(status))
        return status;
    if (read <= 0)
        return OpcUa_Good;
    // A configured limit of 0 means no limit. The cast keeps the value, because read is positive
    // here.
    if (m_context.MaxArrayLength != 0 && static_cast<OpcUa_UInt32>(read) > m_context.MaxArrayLength)
        return OpcUa_BadEncodingLimitsExceeded;
    // Every element of a type with fields takes at least one byte: nothing is made
    // for elements the body cannot hold.
    OpcUa_UInt32 position = 0;
    status = getPosition(position);
    if (OpcUa_IsBad(status))
        return status;
    // Capping position at m_length keeps the unsigned subtraction from wrapping. With m_length 100
    // and position 40 there are 60 bytes left: a count of 60 passes, 61 gives BadDecodingError.
    if (hasBytes && static_cast<OpcUa_UInt32>(read) > m_length - (position < m_length ? position : m_length))
        return OpcUa_BadDecodingError;
    count = read;
    return OpcUa_Good;
}

namespace {

// make builds an element and decode fills it where it stands in the vector. The work is done on a
// local vector, so out changes only through the final swap; the first Bad status drops everything
// decoded so far.
template <typename Value, typename Make, typename Decode>
OpcUa_StatusCode decodeElements(OpcUa_Int32 count, std::vector<Value>& out, Make make, Decode decode)
{
    std::vector<Value> elements;
    // The callers leave early on a count of 0 and readGenericCount gives no negative one, so the
    // conversion to size_t keeps the value. Reserving up front spares moving the elements as the
    // vector grows.
    elements.reserve(static_cast<size_t>(count));
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        elements.push_back(make());
        const OpcUa_StatusCode status = decode(elements.back());
        if (OpcUa_IsBad(status))
            return status;
    }
    out.swap(elements);
    return OpcUa_Good;
}

} // namespace

// value ends up with all the elements or with none: it is cleared first and filled only after the
// last element was Good. Types with fields are built in batches, types without fields one by one.
OpcUa_StatusCode UaBinaryDecoder::decodeGenericStructureVector(const UaString&, std::vector<UaGenericStructureValue>& value,
                                                               const UaStructureDefinition& definition)
{
    UA_DECODER_READY();
    value.clear();
    OpcUa_Int32 count = 0;
    // An element of a structure without fields may take no bytes at all, so five of them at the
    // very end of the buffer are valid. The check against the bytes left is therefore on only when
    // the definition has fields.
    OpcUa_StatusCode status = readGenericCount(count, definition.childrenCount() > 0);
    if (OpcUa_IsBad(status) || count == 0)
        return status;
    // The count is bounded by the bytes left only for types with fields: only those get
    // all their elements made at once.
    if (definition.childrenCount() > 0) {
        const size_t total = static_cast<size_t>(count);
        std::vector<UaGenericStructureValue> elements;
        elements.reserve(total);
        // addForDecoding is told how many elements are still missing and may add fewer than that,
        // hence the loop. It must add at least one per call for the loop to end, and no more than
        // asked for, since each element present is decoded below.
        while (elements.size() < total)
            UaGenericStructureValue::addForDecoding(definition, total - elements.size(), elements);
        for (size_t i = 0; i < elements.size(); ++i) {
            // Goes through nested and not straight to decode, so that the elements count towards
            // the recursion limit.
            status = nested(elements[i]);
            if (OpcUa_IsBad(status))
                return status;
        }
        value.swap(elements);
        return OpcUa_Good;
    }
    // Each element is made just before it is decoded, so a failure stops the work before the later
    // ones exist. The lambdas capture by reference, which holds because decodeElements finishes
    // before this method returns.
    return decodeElements(
        count, value,
        [&] { return UaGenericStructureValue::forDecoding(definition); },
        [this](UaGenericStructureValue& element) { return nested(element); });
}

OpcUa_StatusCode UaBinaryDecoder::decodeGenericStructureArray(const UaString& fieldName, UaGenericStructureArray& value)
{
    UA_DECODER_READY();
    value.clear();
    std::vector<UaGenericStructureValue> elements;
    // The definition is read after value.clear(), so clear has to leave it in place. It is passed
    // by reference into value, which is not modified again until adopt.
    const OpcUa_StatusCode status = decodeGenericStructureVector(fieldName, elements, value.d->definition);
    if (OpcUa_IsGood(status))
        value.adopt(std::move(elements));
    return status;
}

OpcUa_StatusCode UaBinaryDecoder::decodeGenericUnionArray(const UaString&, UaGenericUnionArray& value)
{
    UA_DECODER_READY();
    value.clear();
    // A local copy, from which the lambda below builds each element while value itself stays
    // empty.
    const UaStructureDefinition definition = value.definition();
    OpcUa_Int32 count = 0;
    // The byte check can be on for any union, as each one starts with its UInt32 switch field,
    // even when no member is selected.
    OpcUa_StatusCode status = readGenericCount(count, true);
    if (OpcUa_IsBad(status) || count == 0)
        return status;
    std::vector<UaGenericUnionValue> elements;
    status = decodeElements(
        count, elements, [&] { return UaGenericUnionValue(definition); },
        [this](UaGenericUnionValue& element) { return nested(element); });
    // value receives the elements only when all were decoded; after a failure it stays empty from
    // the clear above.
    if (OpcUa_IsGood(status))
        value.adopt(std::move(elements));
    return status;
}

OpcUa_StatusCode UaBinaryDecoder::decodeGenericOptionSetArray(const UaString&, UaGenericOptionSetArray& value)
{
    UA_DECODER_READY();
    value.clear();
    const UaOptionSetDefinition definition = value.definition();
    OpcUa_Int32 count = 0;
    // An option set is encoded as an unsigned integer or as a structure of byte strings, so an
    // element takes at least one byte.
    OpcUa_StatusCode status = readGenericCount(count, true);
    if (OpcUa_IsBad(status) || count == 0)
        return status;
    std::vector<UaGenericOptionSetValue> elements;
    status = decodeElements(
        count, elements, [&] { return UaGenericOptionSetValue(definition); },
        [this](UaGenericOptionSetValue& element) { return nested(element); });
    if (OpcUa_IsGood(status))
        value.adopt(std::move(elements));
    return status;
}

namespace {

// Reads one pointer-held scalar into a block of its own.
template <typename T, typename Read>
OpcUa_StatusCode readHeld(T*& target, void (*initialize)(T*), void (*clear)(T*), Read read)
{
    // For variant types that the union holds as a pointer. target is set only after a Good read,
    // so on failure it keeps its earlier value and the caller's clean-up does not meet a block
    // that was already freed here.
    T* block = static_cast<T*>(OpcUa_Memory_Alloc(sizeof(T)));
    if (!block)
        return OpcUa_BadOutOfMemory;
    // Needed before the read, because the failure path hands the block to clear, which must not
    // find uninitialized pointers in it.
    initialize(block);
    const OpcUa_StatusCode status = read(block);
    if (OpcUa_IsBad(status)) {
        clear(block);
        OpcUa_Memory_Free(block);
        return status;
    }
    target = block;
    return status;
}

} // namespace

// Decodes into memory supplied by the caller, which must be large enough for the type. The target
// is initialized without being cleared, so it must not own anything yet. After a failed read it is
// cleared again; a type without a case below returns BadNotSupported with the target and the
// stream untouched.
OpcUa_StatusCode UaBinaryDecoder::decodeScalarInPlace(OpcUa_Byte type, void* target)
{
    UA_DECODER_READY();
    OpcUa_StatusCode status = OpcUa_BadNotSupported;
    switch (type) {
#define UA_READ_INTO(T)                                                                                           \
    case OpcUa_Types_##T: {                                                                                       \
        OpcUa_##T* value = static_cast<OpcUa_##T*>(target);                                                       \
        OpcUa_##T##_Initialize(value);                                                                            \
        status = m_pDecoder->Read##T(m_hContext, nullptr, value);                                                 \
        if (OpcUa_IsBad(status))                                                                                  \
            OpcUa_##T##_Clear(value);                                                                             \
        break;                                                                                                    \
    }
        UA_READ_INTO(Guid)
        UA_READ_INTO(NodeId)
        UA_READ_INTO(QualifiedName)
        UA_READ_INTO(LocalizedText)
#undef UA_READ_INTO
    default: break;
    }
    return status;
}

// Reads a bare value whose type the caller already knows, without the encoding byte that a variant
// has on the wire, and wraps it in a variant.
OpcUa_StatusCode UaBinaryDecoder::decodeVariantValue(OpcUa_Byte type, bool array, OpcUa_Variant& value)
{
    // Done even before the readiness check, so that value is empty after each failure, including a
    // call on a closed decoder.
    if (value.Datatype != OpcUa_Types_Null)
        OpcUa_Variant_Clear(&value);
    UA_DECODER_READY();
    OpcUa_Variant result;
    OpcUa_Variant_Initialize(&result);
    // Set before the read, since OpcUa_Variant_Clear picks the union member to release by Datatype
    // if the read fails.
    result.Datatype = type;
    OpcUa_StatusCode status = OpcUa_BadNotSupported;
    if (array) {
        result.ArrayType = OpcUa_VariantArrayType_Array;
        // The typed array pointers share one union with the untyped a.Value.Array, so the single
        // null test after the switch serves each element type.
        OpcUa_VariantArrayValue& a = result.Value.Array;
        switch (type) {
#define UA_READ_ARRAY(T)                                                                                          \
    case OpcUa_Types_##T: status = m_pDecoder->Read##T##Array(m_hContext, nullptr, &a.Value.T##Array, &a.Length); break;
            OPCUA_BUILTIN_TYPES(UA_READ_ARRAY)
#undef UA_READ_ARRAY
        default: break;
        }
        // As the array classes hold them: no block, no elements.
        if (!a.Value.Array)
            a.Length = 0;
    } else {
        OpcUa_VariantUnion& v = result.Value;
        // Small types sit in the union itself and are read in place; the larger ones are pointers
        // and get a block from readHeld. Variant has no case, because a variant can contain
        // variants only as an array.
        switch (type) {
#define UA_READ_IN_PLACE(T)                                                                                       \
    case OpcUa_Types_##T: status = m_pDecoder->Read##T(m_hContext, nullptr, &v.T); break;
#define UA_READ_BY_POINTER(T)                                                                                     \
    case OpcUa_Types_##T:                                                                                         \
        status = readHeld(v.T, OpcUa_##T##_Initialize, OpcUa_##T##_Clear,                                         \
                          [this](OpcUa_##T* p) { return m_pDecoder->Read##T(m_hContext, nullptr, p); });          \
        break;
            UA_READ_IN_PLACE(Boolean)
            UA_READ_IN_PLACE(SByte)
            UA_READ_IN_PLACE(Byte)
            UA_READ_IN_PLACE(Int16)
            UA_READ_IN_PLACE(UInt16)
            UA_READ_IN_PLACE(Int32)
            UA_READ_IN_PLACE(UInt32)
            UA_READ_IN_PLACE(Int64)
            UA_READ_IN_PLACE(UInt64)
            UA_READ_IN_PLACE(Float)
            UA_READ_IN_PLACE(Double)
            UA_READ_IN_PLACE(String)
            UA_READ_IN_PLACE(DateTime)
            UA_READ_IN_PLACE(ByteString)
            UA_READ_IN_PLACE(XmlElement)
            UA_READ_IN_PLACE(StatusCode)
            UA_READ_BY_POINTER(Guid)
            UA_READ_BY_POINTER(NodeId)
            UA_READ_BY_POINTER(ExpandedNodeId)
            UA_READ_BY_POINTER(QualifiedName)
            UA_READ_BY_POINTER(LocalizedText)
            UA_READ_BY_POINTER(ExtensionObject)
            UA_READ_BY_POINTER(DataValue)
            UA_READ_BY_POINTER(DiagnosticInfo)
#undef UA_READ_IN_PLACE
#undef UA_READ_BY_POINTER
        default: break;
        }
    }
    // Covers failed reads as well as types without a case.
    if (OpcUa_IsBad(status)) {
        OpcUa_Variant_Clear(&result);
        return status;
    }
    // The plain struct copy moves ownership: result is not cleared afterwards, because its
    // pointers now belong to value.
    value = result;
    return status;
}
