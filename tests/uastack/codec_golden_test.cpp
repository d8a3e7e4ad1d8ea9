// node-opcua's encoder as the oracle: its bytes decode with ours and re-encode to
// the same bytes; values built here by hand encode to exactly its bytes.
#include "codec_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace codectest;

namespace {

// The list loads on the first call and then lives until the program ends. That lets the
// instantiation below call this whenever gtest evaluates its generators, and keeps references into
// the list valid.
const std::vector<Vector>& vectors()
{
    static const std::vector<Vector> v = loadVectors();
    return v;
}

// Linear search by name. An unknown name throws, which gtest reports as a failure of the calling
// test, so a mistyped name in the hand-built table cannot pass unnoticed. The reference points
// into the static list, so callers may hold on to it.
const Vector& vector(const std::string& name)
{
    for (const Vector& v : vectors())
        if (v.name == name)
            return v;
    throw std::runtime_error("no vector " + name);
}

class Golden : public ::testing::TestWithParam<Vector> {};

// The vector's kind picks both the decoder and the encoder. The bytes go through a structure and
// back, and the comparison is made on hex text so that a mismatch prints readably.
TEST_P(Golden, DecodesAndReencodesToTheSameBytes)
{
    const Vector& v = GetParam();
    const Kind k = kindByName(v.kind);
    const Bytes bytes = fromHex(v.hex);
    Value value(k);
    const Decoded d = decode(k, bytes, value.get());
    ASSERT_EQ(d.status, OpcUa_Good);
    // A decoder that stopped before the end could still return Good, so the count must match the
    // whole vector.
    EXPECT_EQ(d.consumed, bytes.size());
    const Encoded e = encode(k, value.get());
    ASSERT_EQ(e.status, OpcUa_Good);
    EXPECT_EQ(toHex(e.bytes), v.hex);
}

// Vector names become test name suffixes, so they must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(NodeOpcua, Golden, ::testing::ValuesIn(vectors()),
                         [](const auto& info) { return info.param.name; });

// --- values built by hand ----------------------------------------------------------------------

const OpcUa_UInt64 kT0 = 0x01da6bcffc87a000ull;   // 2024-03-01T12:00:00.000Z
const OpcUa_UInt64 kT1 = 0x01da6bcffd6c81c0ull;   // 2024-03-01T12:00:01.500Z

// Splits the 64-bit tick count into two halves, low word first: kT0 becomes 0xfc87a000 and
// 0x01da6bcf. The casts cut off the upper bits on purpose.
OpcUa_DateTime dateTime(OpcUa_UInt64 ticks)
{
    return OpcUa_DateTime{OpcUa_UInt32(ticks), OpcUa_UInt32(ticks >> 32)};
}

// ASSERT_EQ returns from the enclosing function, which must be void. A failure here marks the test
// as failed but leaves just this helper; the builder that called it carries on.
void setString(OpcUa_String* s, const char* text)
{
    ASSERT_EQ(OpcUa_String_AttachCopy(s, text), OpcUa_Good);
}

// The block comes from the stack's allocator because the stack's own clear functions release it
// later. The previous Data pointer is overwritten, so call this on a freshly initialised
// ByteString.
void setBytes(OpcUa_ByteString* b, std::initializer_list<OpcUa_Byte> bytes)
{
    b->Length = OpcUa_Int32(bytes.size());
    b->Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(OpcUa_UInt32(bytes.size())));
    std::copy(bytes.begin(), bytes.end(), b->Data);
}

// A NodeId holds its Guid by pointer, so the Guid is built on the heap and the caller owns it. The
// nodeid_guid entry hands it to the NodeId, while guid_value copies the contents out and frees the
// block itself.
OpcUa_Guid* newGuid()
{
    auto* g = static_cast<OpcUa_Guid*>(OpcUa_Memory_Alloc(sizeof(OpcUa_Guid)));
    *g = OpcUa_Guid{0x72962B91, 0xFA75, 0x4AE6, {0x8D, 0x28, 0xB4, 0x04, 0xDC, 0x7D, 0xAF, 0x63}};
    return g;
}

// Pairs a vector's name with a function that fills in the same value by hand. The void pointer
// carries no type, so the cast inside each builder has to match the kind recorded for that vector.
struct HandBuilt
{
    const char* vector;
    std::function<void(void*)> build;
};

// Builders receive a value that is already initialised and set just the fields that differ from
// the defaults. The numeric NodeId entries sit on both sides of the limits between encodings:
// identifier 255 fits the two-byte form, 65536 no longer fits the four-byte one.
const HandBuilt kHandBuilt[] = {
    {"string_utf8", [](void* p) { setString(static_cast<OpcUa_String*>(p), "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80"); }},
    {"string_empty", [](void* p) { setString(static_cast<OpcUa_String*>(p), ""); }},
    {"datetime_value", [](void* p) { *static_cast<OpcUa_DateTime*>(p) = dateTime(kT0); }},
    {"guid_value", [](void* p) { OpcUa_Guid* g = newGuid(); *static_cast<OpcUa_Guid*>(p) = *g; OpcUa_Memory_Free(g); }},
    {"bytestring_value", [](void* p) { setBytes(static_cast<OpcUa_ByteString*>(p), {0, 1, 2, 0xfe, 0xff}); }},
    {"nodeid_two_byte", [](void* p) { static_cast<OpcUa_NodeId*>(p)->Identifier.Numeric = 255; }},
    {"nodeid_four_byte", [](void* p) {
         auto* n = static_cast<OpcUa_NodeId*>(p);
         // The four-byte form has one byte for the namespace and two for the identifier, so 255
         // and 65535 are the largest values it can carry.
         n->NamespaceIndex = 255;
         n->Identifier.Numeric = 65535;
     }},
    {"nodeid_numeric_ns", [](void* p) {
         auto* n = static_cast<OpcUa_NodeId*>(p);
         // 256 is one more than the namespace byte holds, so even identifier 1 needs the full
         // numeric form.
         n->NamespaceIndex = 256;
         n->Identifier.Numeric = 1;
     }},
    {"nodeid_numeric_id", [](void* p) { static_cast<OpcUa_NodeId*>(p)->Identifier.Numeric = 65536; }},
    {"nodeid_string", [](void* p) {
         auto* n = static_cast<OpcUa_NodeId*>(p);
         n->NamespaceIndex = 2;
         // The type selects the union member that the codec reads and the clear function frees, so
         // it has to agree with the member filled in next.
         n->IdentifierType = OpcUa_IdentifierType_String;
         setString(&n->Identifier.String, "Demo.Static");
     }},
    {"nodeid_guid", [](void* p) {
         auto* n = static_cast<OpcUa_NodeId*>(p);
         n->NamespaceIndex = 3;
         n->IdentifierType = OpcUa_IdentifierType_Guid;
         // Ownership of the Guid passes to the NodeId.
         n->Identifier.Guid = newGuid();
     }},
    {"nodeid_opaque", [](void* p) {
         auto* n = static_cast<OpcUa_NodeId*>(p);
         n->NamespaceIndex = 4;
         n->IdentifierType = OpcUa_IdentifierType_Opaque;
         setBytes(&n->Identifier.ByteString, {'a', 'b', 'c'});
     }},
    {"expandednodeid_uri", [](void* p) {
         auto* x = static_cast<OpcUa_ExpandedNodeId*>(p);
         x->NodeId.Identifier.Numeric = 5001;
         setString(&x->NamespaceUri, "urn:example:ns");
     }},
    {"expandednodeid_server", [](void* p) {
         auto* x = static_cast<OpcUa_ExpandedNodeId*>(p);
         x->NodeId.NamespaceIndex = 1;
         x->NodeId.IdentifierType = OpcUa_IdentifierType_String;
         setString(&x->NodeId.Identifier.String, "x");
         // A nonzero server index is what brings this optional field into the encoding; the entry
         // above does the same for the namespace URI.
         x->ServerIndex = 7;
     }},
    {"expandednodeid_both", [](void* p) {
         auto* x = static_cast<OpcUa_ExpandedNodeId*>(p);
         // 300 and 70000 are both too large for the short forms, so the full numeric form is
         // combined here with both optional fields, URI and server index.
         x->NodeId.NamespaceIndex = 300;
         x->NodeId.Identifier.Numeric = 70000;
         setString(&x->NamespaceUri, "urn:a");
         x->ServerIndex = 2;
     }},
    {"statuscode_value", [](void* p) { *static_cast<OpcUa_StatusCode*>(p) = OpcUa_BadNodeIdUnknown; }},
    {"qualifiedname_value", [](void* p) {
         auto* q = static_cast<OpcUa_QualifiedName*>(p);
         q->NamespaceIndex = 1;
         setString(&q->Name, "Temperature");
     }},
    {"localizedtext_locale", [](void* p) { setString(&static_cast<OpcUa_LocalizedText*>(p)->Locale, "de-DE"); }},
    {"localizedtext_text", [](void* p) { setString(&static_cast<OpcUa_LocalizedText*>(p)->Text, "Hallo"); }},
    {"localizedtext_both", [](void* p) {
         // Locale and text each have a presence bit. The two entries before set one of them each,
         // this one both.
         setString(&static_cast<OpcUa_LocalizedText*>(p)->Locale, "en");
         setString(&static_cast<OpcUa_LocalizedText*>(p)->Text, "Hello");
     }},
    {"variant_int32", [](void* p) {
         auto* v = static_cast<OpcUa_Variant*>(p);
         // Datatype selects the member of the Value union. ArrayType keeps its initial scalar
         // setting.
         v->Datatype = OpcUa_Types_Int32;
         v->Value.Int32 = -7;
     }},
    {"variant_nodeid", [](void* p) {
         auto* v = static_cast<OpcUa_Variant*>(p);
         v->Datatype = OpcUa_Types_NodeId;
         v->Value.NodeId = static_cast<OpcUa_NodeId*>(OpcUa_Memory_Alloc(sizeof(OpcUa_NodeId)));
         // Larger built-in types sit behind a pointer in a Variant. Fresh memory holds garbage, so
         // it is initialised before a single field is set; otherwise the namespace and identifier
         // type would be undefined.
         OpcUa_NodeId_Initialize(v->Value.NodeId);
         v->Value.NodeId->Identifier.Numeric = 2258;
     }},
    {"variant_string_array", [](void* p) {
         auto* v = static_cast<OpcUa_Variant*>(p);
         v->Datatype = OpcUa_Types_String;
         v->ArrayType = OpcUa_VariantArrayType_Array;
         v->Value.Array.Length = 3;
         v->Value.Array.Value.StringArray =
             static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(3 * sizeof(OpcUa_String)));
         // All three strings are initialised first because element 1 is never assigned. It stays
         // null and is written with length -1, whereas element 2 is empty and is written with
         // length 0; the vector tells the two apart.
         for (int i = 0; i < 3; ++i)
             OpcUa_String_Initialize(&v->Value.Array.Value.StringArray[i]);
         setString(&v->Value.Array.Value.StringArray[0], "a");
         setString(&v->Value.Array.Value.StringArray[2], "");
     }},
    {"variant_matrix", [](void* p) {
         auto* v = static_cast<OpcUa_Variant*>(p);
         v->Datatype = OpcUa_Types_Int32;
         v->ArrayType = OpcUa_VariantArrayType_Matrix;
         // The dimensions 2 and 3 must multiply to the number of elements in the block, 6. The
         // elements count up from 1 in storage order, so a reordering would change the bytes.
         v->Value.Matrix.NoOfDimensions = 2;
         v->Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
         v->Value.Matrix.Dimensions[0] = 2;
         v->Value.Matrix.Dimensions[1] = 3;
         v->Value.Matrix.Value.Int32Array = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(6 * sizeof(OpcUa_Int32)));
         for (int i = 0; i < 6; ++i)
             v->Value.Matrix.Value.Int32Array[i] = i + 1;
     }},
    {"datavalue_all", [](void* p) {
         // Each field gets a value of its own. The source and server timestamps differ, as do
         // their picoseconds, so mixing up the two sides would show in the bytes.
         auto* dv = static_cast<OpcUa_DataValue*>(p);
         dv->Value.Datatype = OpcUa_Types_UInt32;
         dv->Value.Value.UInt32 = 42;
         dv->StatusCode = OpcUa_UncertainLastUsableValue;
         dv->SourceTimestamp = dateTime(kT0);
         dv->SourcePicoseconds = 1;   // node-opcua counts picoseconds in tens
         dv->ServerTimestamp = dateTime(kT1);
         dv->ServerPicoseconds = 2;
     }},
    {"datavalue_status", [](void* p) { static_cast<OpcUa_DataValue*>(p)->StatusCode = OpcUa_BadWaitingForInitialData; }},
    {"diagnosticinfo_all", [](void* p) {
         // The four numbers are all different so that a swapped pair shows. Locale and
         // LocalizedText also have entries of their own below, where a mix-up of their presence
         // bits would show.
         auto* d = static_cast<OpcUa_DiagnosticInfo*>(p);
         d->SymbolicId = 1;
         d->NamespaceUri = 2;
         d->Locale = 3;
         d->LocalizedText = 4;
         setString(&d->AdditionalInfo, "more");
         d->InnerStatusCode = OpcUa_BadTimeout;
         d->InnerDiagnosticInfo = static_cast<OpcUa_DiagnosticInfo*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DiagnosticInfo)));
         // Initialising first gives the fields not set below their defaults, and a null pointer
         // for a further inner level, which ends the chain.
         OpcUa_DiagnosticInfo_Initialize(d->InnerDiagnosticInfo);
         d->InnerDiagnosticInfo->SymbolicId = 5;
         setString(&d->InnerDiagnosticInfo->AdditionalInfo, "inner");
     }},
    {"diagnosticinfo_locale", [](void* p) { static_cast<OpcUa_DiagnosticInfo*>(p)->Locale = 9; }},
    {"diagnosticinfo_localizedtext", [](void* p) { static_cast<OpcUa_DiagnosticInfo*>(p)->LocalizedText = 8; }},
    {"extensionobject_unknown", [](void* p) {
         auto* e = static_cast<OpcUa_ExtensionObject*>(p);
         e->TypeId.NodeId.NamespaceIndex = 2;
         e->TypeId.NodeId.Identifier.Numeric = 5001;
         // The encoding says which member of the Body union is in use, here the raw bytes.
         e->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
         setBytes(&e->Body.Binary, {1, 2, 3, 4});
     }},
    {"extensionobject_known", [](void* p) {
         void* body = nullptr;
         // Creates the EUInformation inside the extension object and returns a pointer to it in
         // body. The extension object owns it, so nothing is freed here. On failure the ASSERT
         // leaves the lambda before body is used.
         ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_EUInformation_EncodeableType,
                                                          static_cast<OpcUa_ExtensionObject*>(p), &body), OpcUa_Good);
         auto* eu = static_cast<OpcUa_EUInformation*>(body);
         setString(&eu->NamespaceUri, "http://www.opcfoundation.org/UA/units/un/cefact");
         eu->UnitId = 4408652;
         // The literal is split because a hex escape takes in as many hex digits as follow:
         // written together, the C would become part of \xb0.
         setString(&eu->DisplayName.Text, "\xc2\xb0" "C");
         setString(&eu->Description.Text, "degree Celsius");
     }},
    {"service_fault", [](void* p) {
         auto* f = static_cast<OpcUa_ServiceFault*>(p);
         // The header fields not mentioned keep their initialised values and are encoded as well,
         // so the vector also checks how those defaults are written.
         f->ResponseHeader.Timestamp = dateTime(kT1);
         f->ResponseHeader.RequestHandle = 9;
         f->ResponseHeader.ServiceResult = OpcUa_BadSessionIdInvalid;
     }},
    {"channel_security_token", [](void* p) {
         auto* t = static_cast<OpcUa_ChannelSecurityToken*>(p);
         t->ChannelId = 1;
         t->TokenId = 2;
         t->CreatedAt = dateTime(kT0);
         t->RevisedLifetime = 3600000;
     }},
};

class HandBuiltValue : public ::testing::TestWithParam<HandBuilt> {};

// Checks both directions separately: the built value must encode to the vector's bytes, and those
// bytes must decode to a value equal to the built one.
TEST_P(HandBuiltValue, EncodesToTheirBytesAndDecodesToItself)
{
    const Vector& v = vector(GetParam().vector);
    const Kind k = kindByName(v.kind);
    Value built(k);
    GetParam().build(built.get());

    const Encoded e = encode(k, built.get());
    ASSERT_EQ(e.status, OpcUa_Good);
    // EXPECT rather than ASSERT, so the decoding half still runs when the bytes differ.
    EXPECT_EQ(toHex(e.bytes), v.hex);

    Value decoded(k);
    // Decodes the vector's bytes, not the ones just encoded, so an encoder error cannot hide a
    // decoder error.
    ASSERT_EQ(decode(k, fromHex(v.hex), decoded.get()).status, OpcUa_Good);
    EXPECT_EQ(built.compare(decoded), 0);
}

INSTANTIATE_TEST_SUITE_P(NodeOpcua, HandBuiltValue, ::testing::ValuesIn(kHandBuilt),
                         [](const auto& info) { return std::string(info.param.vector); });

// A round trip would not notice two fields swapped alike in decoder and encoder, so this looks at
// single fields of a decoded message.
TEST(GoldenStructures, ReadResponseFieldsReadBack)
{
    const Kind k = kindByName("ReadResponse");
    Value value(k);
    ASSERT_EQ(decode(k, fromHex(vector("read_response").hex), value.get()).status, OpcUa_Good);
    const auto* r = value.as<OpcUa_ReadResponse>();
    EXPECT_EQ(r->ResponseHeader.RequestHandle, 42u);
    // Counts are checked with ASSERT before an element is indexed, so a short array ends the test
    // instead of being read past its end.
    ASSERT_EQ(r->ResponseHeader.NoOfStringTable, 2);
    EXPECT_STREQ(r->ResponseHeader.StringTable[1].strContent, "s1");
    ASSERT_EQ(r->NoOfResults, 3);
    EXPECT_EQ(r->Results[0].Value.Datatype, OpcUa_Types_DateTime);
    EXPECT_EQ(r->Results[1].StatusCode, OpcUa_BadNodeIdUnknown);
    ASSERT_EQ(r->Results[2].Value.ArrayType, OpcUa_VariantArrayType_Array);
    ASSERT_EQ(r->Results[2].Value.Value.Array.Length, 2);
    // -2.25 has an exact binary representation, so plain equality is right here.
    EXPECT_EQ(r->Results[2].Value.Value.Array.Value.DoubleArray[1], -2.25);
    EXPECT_EQ(r->NoOfDiagnosticInfos, 0);   // empty, not null
}

TEST(GoldenStructures, NestedExtensionObjectsBecomeObjects)
{
    const Kind k = kindByName("PublishResponse");
    Value value(k);
    ASSERT_EQ(decode(k, fromHex(vector("publish_response").hex), value.get()).status, OpcUa_Good);
    const auto* r = value.as<OpcUa_PublishResponse>();
    ASSERT_EQ(r->NotificationMessage.NoOfNotificationData, 1);
    const OpcUa_ExtensionObject& n = r->NotificationMessage.NotificationData[0];
    ASSERT_EQ(n.Encoding, OpcUa_ExtensionObjectEncoding_EncodeableObject);
    // Types are identified by the address of their static descriptor. This check has to come
    // before the cast below, which relies on it.
    ASSERT_EQ(n.Body.EncodeableObject.Type, &OpcUa_DataChangeNotification_EncodeableType);
    const auto* dc = static_cast<const OpcUa_DataChangeNotification*>(n.Body.EncodeableObject.Object);
    ASSERT_EQ(dc->NoOfMonitoredItems, 2);
    EXPECT_EQ(dc->MonitoredItems[1].ClientHandle, 2u);
    EXPECT_EQ(dc->MonitoredItems[1].Value.StatusCode, OpcUa_BadOutOfRange);
    EXPECT_GT(n.BodySize, 0);

    // The same for extension objects deeper down: the operands of a filter element inside the
    // where clause.
    const Kind f = kindByName("EventFilter");
    Value filter(f);
    ASSERT_EQ(decode(f, fromHex(vector("event_filter").hex), filter.get()).status, OpcUa_Good);
    const auto* ef = filter.as<OpcUa_EventFilter>();
    ASSERT_EQ(ef->WhereClause.NoOfElements, 1);
    EXPECT_EQ(ef->WhereClause.Elements[0].FilterOperator, OpcUa_FilterOperator_OfType);
    EXPECT_EQ(ef->WhereClause.Elements[0].FilterOperands[0].Body.EncodeableObject.Type,
              &OpcUa_LiteralOperand_EncodeableType);
}

} // namespace
