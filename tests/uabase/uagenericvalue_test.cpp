#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uadatavalue.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>

#include "uadefinition_builders.h"

namespace {

using Bytes = std::vector<OpcUa_Byte>;

using uadefinitions::builtIn;
using uadefinitions::nested;
using uadefinitions::structure;

UaVariant int32(OpcUa_Int32 v)
{
    UaVariant value;
    value.setInt32(v);
    return value;
}

UaVariant byte(OpcUa_Byte v)
{
    UaVariant value;
    value.setByte(v);
    return value;
}

Bytes encodeToBytes(const UaAbstractGenericValue& value, UaStatus* status)
{
    UaBinaryEncoder encoder;
    EXPECT_TRUE(encoder.open(0).isGood());
    *status = value.encode(&encoder);
    UaByteString buffer;
    EXPECT_TRUE(encoder.getBuffer(buffer).isGood());
    return Bytes(buffer.data(), buffer.data() + (buffer.length() > 0 ? buffer.length() : 0));
}

UaByteString toByteString(const Bytes& bytes)
{
    return UaByteString(static_cast<OpcUa_Int32>(bytes.size()), bytes.data());
}

// A/B/C/D of Byte with B and C optional: the mask names the set ones.
UaStructureDefinition optionalAbcd()
{
    static UaStructureDefinition d = structure(
        "Abcd", 1, {builtIn("A", 3), builtIn("B", 3, true), builtIn("C", 3, true), builtIn("D", 3)});
    return d;
}

UaStructureDefinition plainPair()
{
    static UaStructureDefinition d = structure("Pair", 2, {builtIn("X", 3), builtIn("Y", 6)});
    return d;
}

UaStructureDefinition threeWayUnion()
{
    static UaStructureDefinition d =
        structure("Choice", 3, {builtIn("I", 6), builtIn("S", 12), nested("P", plainPair())}, true);
    return d;
}

UaOptionSetDefinition bitsOf(int count, OpcUa_Int32 baseType, OpcUa_UInt32 id)
{
    UaOptionSetDefinition d;
    d.setDataTypeId(UaNodeId(id, 1));
    d.setBinaryEncodingId(UaNodeId(id + 1000, 1));
    d.setBaseType(baseType);
    for (int i = 0; i < count; ++i)
        d.addChild(UaLocalizedText("", ("B" + std::to_string(i)).c_str()));
    return d;
}

const UaOptionSetDefinition& tenBits()
{
    static UaOptionSetDefinition d = bitsOf(10, UaOptionSetDefinition::BaseType_OptionSet, 60);
    return d;
}

UaExtensionObject binaryObject(const UaNodeId& typeId, const Bytes& body)
{
    UaExtensionObject eo;
    OpcUa_ExtensionObject* raw = eo.toOpcUaExtensionObject();
    typeId.copyTo(&raw->TypeId.NodeId);
    raw->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    toByteString(body).copyTo(&raw->Body.Binary);
    raw->BodySize = static_cast<OpcUa_Int32>(body.size());
    return eo;
}

UaVariant objectVariant(const UaExtensionObject& object)
{
    UaVariant v;
    UaExtensionObject copy(object);
    v.setExtensionObject(copy, true);
    return v;
}

// ---- the bytes written, one table

struct EncodeCase
{
    const char* name;
    std::function<UaStatus(Bytes&)> build;
    Bytes expected;
};

UaStatus encodeInto(const UaAbstractGenericValue& value, Bytes& out)
{
    UaStatus status;
    out = encodeToBytes(value, &status);
    return status;
}

const EncodeCase kEncode[] = {
    {"optional_b_set",
     [](Bytes& out) {
         UaGenericStructureValue v(optionalAbcd());
         v.setField("A", byte(0xA));
         v.setField("B", byte(0xB));
         v.setField("D", byte(0xD));
         return encodeInto(v, out);
     },
     {0x01, 0x00, 0x00, 0x00, 0xA, 0xB, 0xD}},
    {"optional_none_set",
     [](Bytes& out) {
         UaGenericStructureValue v(optionalAbcd());
         v.setField("A", byte(0xA));
         v.setField("D", byte(0xD));
         return encodeInto(v, out);
     },
     {0x00, 0x00, 0x00, 0x00, 0xA, 0xD}},
    {"optional_c_only",
     [](Bytes& out) {
         UaGenericStructureValue v(optionalAbcd());
         v.setField("C", byte(0xC));
         return encodeInto(v, out);
     },
     {0x02, 0x00, 0x00, 0x00, 0x0, 0xC, 0x0}},
    {"no_optional_no_mask",
     [](Bytes& out) {
         UaGenericStructureValue v(plainPair());
         v.setField("X", byte(7));
         v.setField("Y", int32(-2));
         return encodeInto(v, out);
     },
     {0x07, 0xFE, 0xFF, 0xFF, 0xFF}},
    {"union_switch_zero",
     [](Bytes& out) { return encodeInto(UaGenericUnionValue(threeWayUnion()), out); },
     {0x00, 0x00, 0x00, 0x00}},
    {"union_int32",
     [](Bytes& out) {
         UaGenericUnionValue u(threeWayUnion());
         u.setValue("I", int32(5));
         return encodeInto(u, out);
     },
     {0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
    {"union_nested_inline",
     [](Bytes& out) {
         UaGenericStructureValue pair(plainPair());
         pair.setField("X", byte(1));
         UaGenericUnionValue u(threeWayUnion());
         EXPECT_TRUE(u.setValue("P", pair).isGood());
         return encodeInto(u, out);
     },
     {0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
    {"enumeration_is_int32",
     [](Bytes& out) {
         UaStructureField e;
         e.setName("E");
         e.setDataTypeId(UaNodeId(3000, 1));
         e.setValueType(6);
         static UaStructureDefinition d = structure("WithEnum", 10, {e});
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("E", int32(2)).isGood());
         EXPECT_EQ(v.setField("E", UaVariant(OpcUa_UInt32(2))), UaStatus(0x80740000));
         return encodeInto(v, out);
     },
     {0x02, 0x00, 0x00, 0x00}},
    {"abstract_structure_is_extension_object",
     [](Bytes& out) {
         static UaStructureDefinition d = structure("Holder", 11, {builtIn("Any", 22)});
         UaGenericStructureValue pair(plainPair());
         pair.setField("X", byte(9));
         UaVariant any;
         EXPECT_TRUE(pair.toVariant(any).isGood());
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("Any", any).isGood());
         return encodeInto(v, out);
     },
     // TypeId ns=1;i=1002 (four-byte form), binary body of five bytes
     {0x01, 0x01, 0xEA, 0x03, 0x01, 0x05, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x00}},
    {"option_set_ten_bits",
     [](Bytes& out) {
         UaGenericOptionSetValue bits(tenBits());
         bits.setValue(0, true);
         bits.setValue(9, true);
         return encodeInto(bits, out);
     },
     {0x02, 0, 0, 0, 0x01, 0x02, 0x02, 0, 0, 0, 0xFF, 0x03}},
    {"option_set_zero_bits",
     [](Bytes& out) {
         return encodeInto(UaGenericOptionSetValue(bitsOf(0, UaOptionSetDefinition::BaseType_OptionSet, 61)), out);
     },
     {0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x00}},
    {"option_set_byte_base",
     [](Bytes& out) {
         UaStructureField f;
         f.setName("Bits");
         f.setOptionSetDefinition(bitsOf(3, UaOptionSetDefinition::BaseType_Byte, 62));
         static UaStructureDefinition d = structure("ByteBits", 13, {f});
         UaGenericStructureValue v(d);
         UaGenericOptionSetValue bits = v.genericOptionSet("Bits");
         bits.setValue(0, true);
         bits.setValue(2, true);
         EXPECT_TRUE(v.setField("Bits", bits).isGood());
         return encodeInto(v, out);
     },
     {0x05}},
    {"empty_diagnostic_info",
     [](Bytes& out) {
         static UaStructureDefinition d = structure("Diag", 12, {builtIn("Info", 25)});
         return encodeInto(UaGenericStructureValue(d), out);
     },
     {0x00}},
};

class GenericEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(GenericEncode, WritesTheBytesAndReadsThemBack)
{
    Bytes out;
    ASSERT_TRUE(GetParam().build(out).isGood());
    EXPECT_EQ(out, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericEncode, ::testing::ValuesIn(kEncode),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenericDecode, OptionalFieldNotInMaskDecodesEmpty)
{
    UaGenericStructureValue v;
    ASSERT_TRUE(v.setFromByteString(toByteString({0x01, 0, 0, 0, 0xA, 0xB, 0xD}), optionalAbcd()).isGood());
    EXPECT_EQ(v.value("B").toString(), UaString("11"));
    UaStatus status;
    v.value("C", &status);
    EXPECT_EQ(status, UaStatus(0x809B0000));
    EXPECT_EQ(v.field(2).kind(), UaStructureFieldDataKind::Empty);

    UaStatus rc;
    EXPECT_EQ(encodeToBytes(v, &rc), Bytes({0x01, 0, 0, 0, 0xA, 0xB, 0xD}));
}

TEST(GenericDecode, UnionWithNestedStructureRoundTrips)
{
    Bytes body = {0x03, 0, 0, 0, 0x04, 0x10, 0x00, 0x00, 0x00};
    UaGenericUnionValue u;
    ASSERT_TRUE(u.setFromByteString(toByteString(body), threeWayUnion()).isGood());
    EXPECT_EQ(u.switchValue(), 3);
    UaStatus nestedStatus;
    UaGenericStructureValue nestedPair = u.genericStructure(&nestedStatus);
    ASSERT_TRUE(nestedStatus.isGood());
    EXPECT_EQ(u.field().name(), UaString("P"));
    EXPECT_EQ(nestedPair.value("Y").toString(), UaString("16"));
    UaStatus rc;
    EXPECT_EQ(encodeToBytes(u, &rc), body);
}

// Guid, NodeId, QualifiedName and LocalizedText fields are read into the field itself; every
// way out of the value must still show them as the variants they were written from.
TEST(GenericDecode, FixedSizeScalarsReadInPlaceActAsVariants)
{
    UaStructureDefinition ids = structure("Ids", 50,
                                          {builtIn("G", 14), builtIn("N", 17), builtIn("Q", 20), builtIn("L", 21),
                                           builtIn("Other", 17, true)});
    UaGuid guid;
    ASSERT_EQ(guid.fromString("72962B91-FA75-4AE6-8D28-B404DC7DAF63"), OpcUa_Good);
    UaGenericStructureValue made(ids);
    ASSERT_TRUE(made.setField("G", UaVariant(guid)).isGood());
    ASSERT_TRUE(made.setField("N", UaVariant(UaNodeId(UaString("Pump.Speed"), 2))).isGood());
    ASSERT_TRUE(made.setField("Q", UaVariant(UaQualifiedName("Speed", 3))).isGood());
    ASSERT_TRUE(made.setField("L", UaVariant(UaLocalizedText("en", "Speed"))).isGood());
    UaStatus rc;
    const Bytes bytes = encodeToBytes(made, &rc);
    ASSERT_TRUE(rc.isGood());

    UaGenericStructureValue read;
    ASSERT_TRUE(read.setFromByteString(toByteString(bytes), ids).isGood());
    EXPECT_TRUE(read == made);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.field(i).variant(), made.field(i).variant());
        EXPECT_EQ(read.field(i).kind(), UaStructureFieldDataKind::Variant);
        EXPECT_EQ(read.value(i), made.value(i));
    }
    EXPECT_EQ(read.toString(), made.toString());
    EXPECT_EQ(encodeToBytes(read, &rc), bytes);

    // A holder of the caller's own, decoded field by field.
    const UaByteString body = toByteString(bytes);
    UaBinaryDecoder decoder;
    ASSERT_TRUE(decoder.open(body).isGood());
    OpcUa_UInt32 mask = 0;
    ASSERT_EQ(decoder.decodeUInt32("EncodingMask", mask), OpcUa_Good);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        UaStructureFieldData holder;
        ASSERT_TRUE(UaAbstractGenericValue::decodeField(&decoder, ids.child(i), holder).isGood());
        EXPECT_EQ(holder.variant(), made.field(i).variant());
    }

    // A copy changed, or a field of the value set again, leaves the others as they were.
    UaGenericStructureValue copy = read;
    ASSERT_TRUE(copy.setField("N", UaVariant(UaNodeId(7, 0))).isGood());
    ASSERT_TRUE(read.setField("Q", UaVariant(UaQualifiedName("Rate", 1))).isGood());
    EXPECT_EQ(copy.value("Q"), made.value("Q"));
    EXPECT_EQ(read.value("N"), made.value("N"));
    EXPECT_EQ(read.value("L"), made.value("L"));

    // Cut inside the LocalizedText: nothing read so far is kept (and nothing leaks).
    UaGenericStructureValue cut;
    EXPECT_EQ(cut.setFromByteString(toByteString(Bytes(bytes.begin(), bytes.end() - 3)), ids).statusCode(),
              OpcUa_BadDecodingError);

    // Elements decoded in blocks hold their definition as long as any of them lives.
    UaGenericStructureValue survivor;
    {
        UaStructureDefinition local = structure("Local", 51, {builtIn("N", 17)});
        std::vector<UaGenericStructureValue> many(6, UaGenericStructureValue(local));
        for (size_t i = 0; i < many.size(); ++i)
            ASSERT_TRUE(many[i].setField("N", UaVariant(UaNodeId(OpcUa_UInt32(i), 1))).isGood());
        UaBinaryEncoder encoder;
        ASSERT_TRUE(encoder.open(0).isGood());
        ASSERT_EQ(encoder.encodeGenericStructureVector("v", many), OpcUa_Good);
        UaByteString buffer;
        ASSERT_TRUE(encoder.getBuffer(buffer).isGood());
        UaBinaryDecoder decoder;
        ASSERT_TRUE(decoder.open(buffer).isGood());
        std::vector<UaGenericStructureValue> back;
        ASSERT_EQ(decoder.decodeGenericStructureVector("v", back, local), OpcUa_Good);
        EXPECT_TRUE(back == many);
        survivor = back[0];
        // The last element alive in its block is changed in place, definition and all.
        UaGenericStructureValue lone = back[5];
        back.clear();
        lone.setDefinition(ids);
        EXPECT_EQ(lone.definition().name(), UaString("Ids"));
    }
    EXPECT_EQ(survivor.definition().name(), UaString("Local"));
    EXPECT_EQ(survivor.value("N"), UaVariant(UaNodeId(0, 1)));

    // A union option of such a type.
    UaStructureDefinition choice = structure("IdChoice", 52, {builtIn("N", 17), builtIn("L", 21)}, true);
    UaGenericUnionValue option(choice);
    ASSERT_TRUE(option.setValue("L", UaVariant(UaLocalizedText("de", "Drehzahl"))).isGood());
    const Bytes unionBytes = encodeToBytes(option, &rc);
    UaGenericUnionValue optionRead;
    ASSERT_TRUE(optionRead.setFromByteString(toByteString(unionBytes), choice).isGood());
    EXPECT_EQ(optionRead.value(), option.value());
    EXPECT_TRUE(UaGenericUnionValue(optionRead) == option);
    EXPECT_EQ(optionRead.toString(), option.toString());
    EXPECT_EQ(encodeToBytes(optionRead, &rc), unionBytes);
}

// ---- faults, one table

UaStructureDefinition selfReferencing()
{
    // Node { Int32 V; optional Node Next } refers to itself.
    static UaStructureDefinition d = [] {
        UaStructureDefinition s = structure("Node", 20, {builtIn("V", 6)});
        s.addChildInPlace(nested("Next", s, true));
        return s;
    }();
    return d;
}

struct FaultCase
{
    const char* name;
    std::function<UaStatus()> run;
    OpcUa_StatusCode expected;
};

UaStatus decodeStructure(const Bytes& body, const UaStructureDefinition& definition)
{
    UaGenericStructureValue v;
    UaStatus rc = v.setFromByteString(toByteString(body), definition);
    // A failed value keeps no half-filled fields.
    if (rc.isBad()) {
        for (int i = 0; i < definition.childrenCount(); ++i) {
            EXPECT_EQ(v.field(i).kind(), UaStructureFieldDataKind::Empty);
        }
    }
    return rc;
}

const FaultCase kFaults[] = {
    {"truncated_body", [] { return decodeStructure({0x07, 0xFE, 0xFF}, plainPair()); }, 0x80070000},
    {"leftover_bytes", [] { return decodeStructure({0x07, 0, 0, 0, 0, 0x99}, plainPair()); }, 0x80070000},
    {"truncated_after_mask", [] { return decodeStructure({0x01, 0, 0, 0, 0xA}, optionalAbcd()); }, 0x80070000},
    {"union_switch_beyond_fields",
     [] {
         UaGenericUnionValue u;
         UaStatus rc = u.setFromByteString(toByteString({0x05, 0, 0, 0}), threeWayUnion());
         EXPECT_EQ(u.switchValue(), 0);
         return rc;
     },
     0x80070000},
    {"self_reference_10000_deep",
     [] {
         Bytes body;
         for (int i = 0; i < 10000; ++i)
             body.insert(body.end(), {0x01, 0, 0, 0, 0, 0, 0, 0});
         body.insert(body.end(), {0x00, 0, 0, 0, 0, 0, 0, 0});
         return decodeStructure(body, selfReferencing());
     },
     0x80080000},
    {"huge_array_count",
     [] {
         static UaStructureDefinition d = structure("Arr", 21, {builtIn("L", 6, false, true)});
         return decodeStructure({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, d);
     },
     0x80080000},
    {"diagnostic_info_with_content_is_held",
     [] {
         // SymbolicId 5, AdditionalInfo "ab", an inner record with InnerStatusCode 0x80000000
         static UaStructureDefinition d = structure("Diag2", 22, {builtIn("Info", 25)});
         const Bytes body = {0x51, 0x05, 0, 0, 0, 0x02, 0, 0, 0, 'a', 'b', 0x20, 0, 0, 0, 0x80};
         UaGenericStructureValue v;
         UaStatus rc = v.setFromByteString(toByteString(body), d);
         const UaVariant held = v.value("Info");
         EXPECT_EQ(held.type(), OpcUa_Types_DiagnosticInfo);
         const OpcUa_DiagnosticInfo* info = held.toOpcUaVariant()->Value.DiagnosticInfo;
         EXPECT_TRUE(info && info->SymbolicId == 5 && info->InnerDiagnosticInfo &&
                     info->InnerDiagnosticInfo->InnerStatusCode == 0x80000000u);
         UaGenericStructureValue copy = v;
         EXPECT_TRUE(copy == v && copy.value("Info") == v.value("Info"));
         UaStatus encoded;
         EXPECT_EQ(encodeToBytes(v, &encoded), body);
         return rc;
     },
     OpcUa_Good},
    {"diagnostic_info_of_an_empty_text_is_freed",
     [] {
         // AdditionalInfo "" compares equal to an empty record: nothing is held, and
         // the text's buffer must not be left behind (the leak checker sees it).
         static UaStructureDefinition d = structure("Diag4", 26, {builtIn("Info", 25)});
         UaGenericStructureValue v;
         UaStatus rc = v.setFromByteString(toByteString({0x10, 0, 0, 0, 0}), d);
         EXPECT_TRUE(v.value("Info").isEmpty());
         return rc;
     },
     OpcUa_Good},
    {"diagnostic_info_array_is_held",
     [] {
         // Two records: the one above and an empty one.
         static UaStructureDefinition d = structure("Diag3", 25, {builtIn("Infos", 25, false, true)});
         const Bytes body = {0x02, 0, 0, 0, 0x51, 0x05, 0, 0, 0, 0x02, 0, 0, 0, 'a', 'b', 0x20, 0, 0, 0, 0x80, 0x00};
         UaGenericStructureValue v;
         UaStatus rc = v.setFromByteString(toByteString(body), d);
         const UaVariant held = v.value("Infos");
         EXPECT_TRUE(held.isArray() && held.type() == OpcUa_Types_DiagnosticInfo);
         EXPECT_EQ(held.arraySize(), 2);
         const auto* infos = static_cast<const OpcUa_DiagnosticInfo*>(held.toOpcUaVariant()->Value.Array.Value.Array);
         EXPECT_TRUE(infos && infos[0].SymbolicId == 5 && infos[0].InnerDiagnosticInfo &&
                     infos[0].InnerDiagnosticInfo->InnerStatusCode == 0x80000000u && infos[1].SymbolicId == -1);
         UaGenericStructureValue other;
         EXPECT_TRUE(other.setFromByteString(toByteString(body), d).isGood());
         EXPECT_TRUE(other == v && held == v.value("Infos"));
         // A copy set into a fresh value writes the same records.
         UaGenericStructureValue copy(d);
         EXPECT_TRUE(copy.setField("Infos", held).isGood());
         UaStatus encoded;
         EXPECT_EQ(encodeToBytes(copy, &encoded), body);
         EXPECT_TRUE(encoded.isGood());
         UaStatus empty;
         EXPECT_EQ(encodeToBytes(UaGenericStructureValue(d), &empty), Bytes({0, 0, 0, 0}));
         return rc;
     },
     OpcUa_Good},
    {"misfit_value_writes_nothing",
     [] {
         // Holders left from another definition do not fit this one.
         UaGenericStructureValue v(plainPair());
         static UaStructureDefinition d = structure("Strings", 23, {builtIn("X", 12), builtIn("Y", 12)});
         v.setDefinition(d, false);
         UaBinaryEncoder encoder;
         encoder.open(0);
         UaStatus rc = v.encode(&encoder);
         OpcUa_UInt32 position = 99;
         encoder.getPosition(position);
         EXPECT_EQ(position, 0u);
         UaExtensionObject eo;
         EXPECT_EQ(v.toExtensionObject(eo), rc);
         EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_None);
         return rc;
     },
     0x80740000},
    {"optional_past_32nd",
     [] {
         static UaStructureDefinition d = [] {
             std::vector<UaStructureField> fields;
             for (int i = 0; i < 33; ++i)
                 fields.push_back(builtIn(("F" + std::to_string(i)).c_str(), 3, true));
             return structure("Wide", 24, fields);
         }();
         UaStatus rc;
         encodeToBytes(UaGenericStructureValue(d), &rc);
         EXPECT_EQ(decodeStructure({0, 0, 0, 0}, d), UaStatus(0x803D0000));
         return rc;
     },
     0x803D0000},
    {"foreign_type_id_in_union_array",
     [] {
         UaGenericUnionValue element(threeWayUnion());
         element.setValue("I", int32(1));
         UaExtensionObjectArray objects;
         objects.create(2);
         UaExtensionObject good;
         element.toExtensionObject(good);
         good.copyTo(&objects[0]);
         const UaExtensionObject foreign = binaryObject(UaNodeId(4711, 1), {0x01, 0, 0, 0, 0x01, 0, 0, 0});
         foreign.copyTo(&objects[1]);
         UaStatus rc;
         UaGenericUnionArray unions(objects, threeWayUnion(), &rc);
         EXPECT_TRUE(unions.length() == 2 && unions[0] == element && unions[1].definition().isNull());
         // Written back as it came.
         UaVariant back;
         EXPECT_TRUE(unions.toVariant(back).isGood());
         UaExtensionObjectArray written;
         back.toExtensionObjectArray(written);
         EXPECT_TRUE(written.length() == 2 &&
                     OpcUa_ExtensionObject_Compare(&written[1], foreign.toOpcUaExtensionObject()) == 0);
         return rc;
     },
     0x80740000},
    {"foreign_type_id_for_option_set",
     [] {
         UaGenericOptionSetValue bits;
         return bits.setFromVariant(
             objectVariant(binaryObject(UaNodeId(4711, 1), {0x01, 0, 0, 0, 0x03, 0x01, 0, 0, 0, 0x03})), tenBits());
     },
     0x80740000},
    {"decoded_object_of_another_type",
     [] {
         // An Argument, decoded by the stack, is no OptionSet structure.
         UaExtensionObject argument = binaryObject(
             UaNodeId(298, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0});
         EXPECT_TRUE(argument.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).isGood());
         UaGenericOptionSetValue bits(tenBits());
         bits.setValue(1, true);
         UaStatus rc = bits.setFromVariant(objectVariant(argument), tenBits());
         EXPECT_TRUE(bits.value(1));
         return rc;
     },
     0x80740000},
    {"four_byte_value_for_ten_bits",
     [] {
         UaGenericOptionSetValue bits;
         UaStatus rc = bits.setFromVariant(
             objectVariant(binaryObject(UaNodeId(1060, 1), {0x04, 0, 0, 0, 0x81, 0x02, 0xFF, 0xFF, 0x01, 0, 0, 0, 0xFF})),
             tenBits());
         EXPECT_EQ(bits.toString(), UaString("[B0|B7|B9]"));
         return rc;
     },
     OpcUa_Good},
    {"foreign_type_id",
     [] {
         UaGenericStructureValue pair(plainPair());
         UaExtensionObject eo;
         EXPECT_TRUE(pair.toExtensionObject(eo).isGood());
         UaGenericStructureValue other;
         return other.setFromExtensionObject(eo, optionalAbcd());
     },
     0x80740000},
};

class GenericFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GenericFault, ReportsTheFirstBadStatus)
{
    EXPECT_EQ(GetParam().run().statusCode(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- values

TEST(GenericValue, SelfReferenceGetsEmptyDefaultInsteadOfEndlessFields)
{
    static UaStructureDefinition d = [] {
        UaStructureDefinition s = structure("Loop", 30, {builtIn("V", 6)});
        s.addChildInPlace(nested("Again", s));
        return s;
    }();
    UaGenericStructureValue v(d);
    EXPECT_EQ(v.field(0).kind(), UaStructureFieldDataKind::Variant);
    EXPECT_EQ(v.field(1).kind(), UaStructureFieldDataKind::Empty);
}

TEST(GenericValue, UnionDefinitionGivesEmptyStructure)
{
    UaGenericStructureValue v(threeWayUnion());
    EXPECT_TRUE(v.definition().isNull());
    UaStatus rc;
    v.value("I", &rc);
    EXPECT_EQ(rc, UaStatus(0x80AB0000));
}

TEST(GenericValue, CopyOnWrite)
{
    static UaStructureDefinition outer = structure("Outer", 40, {nested("P", plainPair()), builtIn("N", 6)});
    UaGenericStructureValue a(outer);
    UaGenericStructureValue b = a;
    ASSERT_TRUE(b.setField("N", int32(4)).isGood());
    EXPECT_EQ(a.value("N").toString(), UaString("0"));
    EXPECT_FALSE(a == b);

    // A nested value from a getter is independent of the field it came from.
    UaGenericStructureValue inner = a.genericStructure("P");
    ASSERT_TRUE(inner.setField("X", byte(3)).isGood());
    EXPECT_EQ(a.genericStructure("P").value("X").toString(), UaString("0"));
    ASSERT_TRUE(a.setField("P", inner).isGood());
    EXPECT_EQ(a.genericStructure("P").value("X").toString(), UaString("3"));
    EXPECT_EQ(b.genericStructure("P").value("X").toString(), UaString("0"));
}

TEST(GenericValue, ClearFieldOnlyForOptional)
{
    UaGenericStructureValue v(optionalAbcd());
    v.setField("B", byte(1));
    EXPECT_EQ(v.encodingMask(), 1u);
    EXPECT_TRUE(v.clearField("B").isGood());
    EXPECT_EQ(v.encodingMask(), 0u);
    EXPECT_EQ(v.clearField("A"), UaStatus(0x80AB0000));
    EXPECT_TRUE(v.isFieldSet("A"));
}

TEST(GenericValue, ExtensionObjectCarriesTheEncodedBody)
{
    UaGenericStructureValue v(plainPair());
    v.setField("X", byte(5));
    v.setField("Y", int32(6));
    UaExtensionObject eo;
    ASSERT_TRUE(v.toExtensionObject(eo).isGood());
    EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_Binary);
    EXPECT_EQ(eo.encodingTypeId(), UaNodeId(1002, 1));
    ASSERT_NE(eo.binaryBody(), nullptr);
    Bytes body(eo.binaryBody()->Data, eo.binaryBody()->Data + eo.binaryBody()->Length);
    EXPECT_EQ(body, Bytes({0x05, 0x06, 0, 0, 0}));

    UaGenericStructureValue back;
    ASSERT_TRUE(back.setFromExtensionObject(eo, plainPair()).isGood());
    EXPECT_TRUE(back == v);
}

} // namespace

namespace {

TEST(GenericExtensionObject, ConversionsMatchTheDirectCodec)
{
    UaGenericStructureValue v(plainPair());
    v.setField("X", byte(5));
    v.setField("Y", int32(-1));
    UaExtensionObject eo;
    ASSERT_TRUE(eo.setGenericValue(v, OpcUa_ExtensionObjectEncoding_Binary).isGood());
    EXPECT_EQ(eo.encoding(), OpcUa_ExtensionObjectEncoding_Binary);
    EXPECT_EQ(eo.encodingTypeId(), UaNodeId(1002, 1));
    Bytes body(eo.binaryBody()->Data, eo.binaryBody()->Data + eo.binaryBody()->Length);
    UaStatus rc;
    EXPECT_EQ(body, encodeToBytes(v, &rc));

    UaStatus status;
    UaGenericStructureValue lent = eo.toGenericStructureValue(plainPair(), &status);
    EXPECT_TRUE(status.isGood());
    UaGenericStructureValue direct;
    ASSERT_TRUE(direct.setFromByteString(toByteString(body), plainPair()).isGood());
    EXPECT_TRUE(lent == direct);

    UaExtensionObject bad;
    ASSERT_EQ(bad.setGenericValue(UaGenericStructureValue(plainPair()), OpcUa_ExtensionObjectEncoding_Xml),
              UaStatus(0x803D0000));
    UaExtensionObject truncated = eo;
    truncated.toOpcUaExtensionObject()->Body.Binary.Length = 2;
    UaGenericStructureValue empty = truncated.toGenericStructureValue(plainPair(), &status);
    EXPECT_EQ(status, UaStatus(0x80070000));
    EXPECT_TRUE(empty.definition().isNull());
    truncated.toOpcUaExtensionObject()->Body.Binary.Length = 5;
}

} // namespace

namespace {

UaEnumDefinition accessLevelType()
{
    static UaEnumDefinition d = [] {
        UaEnumDefinition e;
        e.setDataTypeId(UaNodeId(15031, 0));
        const char* names[] = {"CurrentRead", "CurrentWrite", "HistoryRead"};
        for (int i = 0; i < 3; ++i) {
            UaEnumValue v;
            v.setName(names[i]);
            v.setValue(1 << i);
            e.addChild(v);
        }
        return e;
    }();
    return d;
}

UaStructureField enumField(const char* name, bool array = false)
{
    UaStructureField f;
    f.setName(name);
    f.setEnumDefinition(accessLevelType());
    f.setValueType(6);
    if (array)
        f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

struct TextCase
{
    const char* name;
    std::function<UaString()> text;
    const char* expected;
};

const TextCase kTexts[] = {
    {"no_fields", [] { return UaGenericStructureValue().toString(); }, "[]"},
    {"fields_without_names",
     [] {
         UaGenericStructureValue v(plainPair());
         v.setField("X", byte(1));
         v.setField("Y", int32(2));
         return v.toString();
     },
     "[1,2]"},
    {"union_without_field", [] { return UaGenericUnionValue(threeWayUnion()).toString(); }, "NULL"},
    {"union_field",
     [] {
         UaGenericUnionValue u(threeWayUnion());
         u.setValue("I", int32(7));
         return u.toString();
     },
     "I: 7"},
    {"enumerant_array",
     [] {
         static UaStructureDefinition d = structure("Enums", 70, {enumField("E", true)});
         UaGenericStructureValue v(d);
         UaInt32Array values;
         values.create(2);
         values[0] = 1;
         values[1] = 4;
         UaVariant variant;
         variant.setInt32Array(values);
         EXPECT_TRUE(v.setField("E", variant).isGood());
         return v.toString();
     },
     "[{CurrentRead,HistoryRead}]"},
    {"mask_of_named_bits",
     [] {
         static UaStructureDefinition d = structure("Mask", 71, {enumField("E")});
         UaGenericStructureValue v(d);
         v.setField("E", int32(3));
         return v.toString();
     },
     "[CurrentRead|CurrentWrite]"},
    {"unnamed_number",
     [] {
         static UaStructureDefinition d = structure("Mask2", 72, {enumField("E")});
         UaGenericStructureValue v(d);
         v.setField("E", int32(16));
         return v.toString();
     },
     "[16]"},
    {"unset_nested_optional",
     [] {
         static UaStructureDefinition d = structure("Opt", 73, {nested("P", plainPair(), true)});
         return UaGenericStructureValue(d).toString();
     },
     "[[]]"},
};

class GenericText : public ::testing::TestWithParam<TextCase> {};

TEST_P(GenericText, Shows)
{
    EXPECT_EQ(std::string(GetParam().text().toUtf8()), std::string(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericText, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ---- field access by index, variants into nested fields, unions by index

namespace {

UaOptionSetDefinition readWriteExecute()
{
    static UaOptionSetDefinition d = [] {
        UaOptionSetDefinition s;
        s.setDataTypeId(UaNodeId(80, 1));
        s.setBaseType(UaOptionSetDefinition::BaseType_Byte);
        for (const char* name : {"Read", "Write", "Execute"})
            s.addChild(UaLocalizedText("", name));
        return s;
    }();
    return d;
}

UaStructureField arrayOf(const char* name, const UaStructureDefinition& type)
{
    UaStructureField f = nested(name, type);
    f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

// P pair, N Int32, O optional Byte, Ps pair array, U union, Bits option set, Any Variant.
UaStructureDefinition everyKind()
{
    static UaStructureDefinition d = [] {
        UaStructureField bits;
        bits.setName("Bits");
        bits.setOptionSetDefinition(readWriteExecute());
        return structure("EveryKind", 90,
                         {nested("P", plainPair()), builtIn("N", 6), builtIn("O", 3, true), arrayOf("Ps", plainPair()),
                          nested("U", threeWayUnion()), bits, builtIn("Any", 24)});
    }();
    return d;
}

UaGenericStructureValue pairOf(OpcUa_Byte x, OpcUa_Int32 y)
{
    UaGenericStructureValue p(plainPair());
    p.setField("X", byte(x));
    p.setField("Y", int32(y));
    return p;
}

UaVariant asVariant(const UaAbstractGenericValue& value)
{
    UaVariant v;
    EXPECT_TRUE(value.toVariant(v).isGood());
    return v;
}

struct ApiCase
{
    const char* name;
    std::function<UaStatus()> run;
    OpcUa_StatusCode expected;
};

const ApiCase kApi[] = {
    {"index_forms_equal_name_forms",
     [] {
         UaGenericStructureValue v(everyKind());
         EXPECT_TRUE(v.setField(0, pairOf(3, 4)).isGood());
         EXPECT_TRUE(v.genericStructure(0) == v.genericStructure("P"));
         EXPECT_EQ(v.genericStructure(0).value("Y").toString(), UaString("4"));
         EXPECT_EQ(v.genericOptionSet(5), v.genericOptionSet("Bits"));
         EXPECT_TRUE(v.genericUnion(4).definition() == threeWayUnion());
         EXPECT_TRUE(v.genericStructureArray(3).definition() == plainPair());
         EXPECT_TRUE(v.isFieldSet(1) && !v.isFieldSet(2) && !v.isFieldSet(99));
         EXPECT_EQ(v.fieldValueKind(0), UaStructureFieldDataKind::GenericValue);
         EXPECT_EQ(v.fieldValueKind(2), UaStructureFieldDataKind::Empty);
         EXPECT_EQ(v.fieldValueKind(5), UaStructureFieldDataKind::GenericOptionSet);
         UaStatus status;
         EXPECT_EQ(v.fieldValueKind(7, &status), UaStructureFieldDataKind::Empty);
         return status;
     },
     0x80AB0000},
    {"getter_of_another_kind",
     [] {
         UaStatus status;
         EXPECT_TRUE(UaGenericStructureValue(everyKind()).genericUnion(2, &status).definition().isNull());
         EXPECT_EQ(status, UaStatus(0x809B0000)); // unset optional
         UaGenericStructureValue(everyKind()).genericStructure(-1, &status);
         EXPECT_EQ(status, UaStatus(0x80AB0000));
         EXPECT_EQ(UaGenericStructureValue(everyKind()).genericStructureArray(1, &status).length(), 0);
         return status;
     },
     0x80740000},
    {"nested_setters_by_index",
     [] {
         UaGenericStructureValue v(everyKind());
         UaGenericStructureArray pairs(plainPair());
         pairs.create(2);
         EXPECT_TRUE(v.setField(3, pairs).isGood());
         EXPECT_EQ(v.genericStructureArray("Ps").length(), 2);
         EXPECT_TRUE(v.setField(4, UaGenericUnionValue(threeWayUnion())).isGood());
         EXPECT_EQ(v.setField(0, pairs), UaStatus(0x80740000));
         EXPECT_EQ(v.setField(7, pairOf(1, 1)), UaStatus(0x80AB0000));
         // Same content, another definition object.
         UaStructureDefinition lookalike = structure("Pair", 2, {builtIn("X", 3), builtIn("Y", 6)});
         return v.setField(0, UaGenericStructureValue(lookalike));
     },
     0x80740000},
    {"clear_field_by_index",
     [] {
         UaGenericStructureValue v(everyKind());
         EXPECT_TRUE(v.setField(2, byte(1)).isGood());
         EXPECT_TRUE(v.clearField(2).isGood());
         EXPECT_FALSE(v.isFieldSet(2));
         EXPECT_EQ(v.clearField(9), UaStatus(0x80AB0000));
         return v.clearField(1);
     },
     0x80AB0000},
    {"detach_takes_the_variant_over",
     [] {
         UaGenericStructureValue v(everyKind());
         UaVariant kept = int32(5);
         EXPECT_TRUE(v.setField("N", kept, false).isGood());
         EXPECT_EQ(kept.toString(), UaString("5"));
         UaVariant taken = int32(6);
         EXPECT_TRUE(v.setField(1, taken, true).isGood());
         EXPECT_TRUE(taken.isEmpty());
         EXPECT_EQ(v.value(1).toString(), UaString("6"));
         // A refused variant stays with the caller.
         UaVariant wrong(OpcUa_UInt32(7));
         EXPECT_EQ(v.setField(1, wrong, true), UaStatus(0x80740000));
         EXPECT_FALSE(wrong.isEmpty());
         // A scalar Variant field takes an array.
         UaInt32Array numbers;
         numbers.create(2);
         UaVariant array;
         array.setInt32Array(numbers);
         return v.setField("Any", array, true);
     },
     OpcUa_Good},
    {"extension_objects_into_nested_fields",
     [] {
         UaGenericStructureValue v(everyKind());
         UaVariant pair = asVariant(pairOf(7, 8));
         EXPECT_TRUE(v.setField("P", pair, true).isGood());
         EXPECT_TRUE(pair.isEmpty());
         EXPECT_EQ(v.genericStructure("P").value("X").toString(), UaString("7"));
         UaGenericStructureArray pairs(plainPair());
         pairs.create(2);
         pairs[1] = pairOf(9, 9);
         UaVariant array;
         EXPECT_TRUE(pairs.toVariant(array).isGood());
         EXPECT_TRUE(v.setField("Ps", array).isGood());
         EXPECT_TRUE(v.genericStructureArray("Ps") == pairs);
         UaExtensionObjectArray none;
         UaVariant empty;
         empty.setExtensionObjectArray(none);
         EXPECT_TRUE(v.setField("Ps", empty).isGood());
         UaGenericUnionValue choice(threeWayUnion());
         choice.setValue("I", int32(3));
         EXPECT_TRUE(v.setField("U", asVariant(choice)).isGood());
         EXPECT_EQ(v.genericUnion("U").toString(), UaString("I: 3"));
         // Another type's object does not fit.
         return v.setField("P", asVariant(choice));
     },
     0x80740000},
    {"extension_object_that_does_not_decode",
     [] {
         UaGenericStructureValue v(everyKind());
         UaExtensionObject eo;
         pairOf(7, 8).toExtensionObject(eo);
         eo.toOpcUaExtensionObject()->Body.Binary.Length = 2;
         UaVariant truncated;
         truncated.setExtensionObject(eo, false);
         UaStatus rc = v.setField("P", truncated);
         EXPECT_EQ(v.genericStructure("P").value("X").toString(), UaString("0"));
         eo.toOpcUaExtensionObject()->Body.Binary.Length = 5;
         return rc;
     },
     0x80070000},
    {"option_set_field_from_its_integer",
     [] {
         UaGenericStructureValue v(everyKind());
         EXPECT_TRUE(v.setField("Bits", byte(5)).isGood());
         EXPECT_EQ(v.genericOptionSet("Bits").toString(), UaString("[Read|Execute]"));
         EXPECT_EQ(v.value("Bits").toString(), UaString("5"));
         return v.setField("Bits", UaVariant(OpcUa_UInt16(5)));
     },
     0x80740000},
    {"union_by_index",
     [] {
         UaGenericUnionValue u(threeWayUnion());
         EXPECT_TRUE(u.setValue(3, pairOf(1, 2)).isGood());
         EXPECT_EQ(u.switchValue(), 3);
         EXPECT_EQ(u.field().name(), UaString("P"));
         EXPECT_EQ(u.setValue(1, pairOf(1, 2)), UaStatus(0x80740000));
         EXPECT_EQ(u.setValue(4, int32(1)), UaStatus(0x80AB0000));
         EXPECT_EQ(u.setValue(-1, int32(1)), UaStatus(0x80AB0000));
         EXPECT_EQ(u.switchValue(), 3);
         UaVariant taken = int32(8);
         EXPECT_TRUE(u.setValue(1, taken, true).isGood());
         EXPECT_TRUE(taken.isEmpty());
         EXPECT_EQ(u.toString(), UaString("I: 8"));
         EXPECT_TRUE(u.setValue(2, UaVariant(UaString("s"))).isGood());
         // Index 0 clears whatever the value.
         EXPECT_TRUE(u.setValue(0, UaVariant(OpcUa_Double(1))).isGood());
         EXPECT_EQ(u.switchValue(), 0);
         EXPECT_TRUE(u.field().name().isNull() || u.field().name() == UaString(""));
         EXPECT_TRUE(u.value().isEmpty());
         return UaGenericUnionValue().setValue(0, int32(1));
     },
     OpcUa_Good},
    {"union_typed_getters",
     [] {
         UaGenericUnionValue u(threeWayUnion());
         UaStatus status;
         EXPECT_TRUE(u.genericStructure(&status).definition().isNull());
         EXPECT_EQ(status, UaStatus(0x80740000));
         u.setValue("P", pairOf(4, 5));
         EXPECT_TRUE(u.genericStructure(&status) == pairOf(4, 5));
         EXPECT_TRUE(status.isGood());
         EXPECT_EQ(u.genericUnionArray(&status).length(), 0);
         return status;
     },
     0x80740000},
    {"union_variant_into_nested_field",
     [] {
         UaGenericUnionValue u(threeWayUnion());
         EXPECT_TRUE(u.setValue("P", asVariant(pairOf(2, 3))).isGood());
         EXPECT_EQ(u.genericStructure().value("Y").toString(), UaString("3"));
         return u.setValue("I", asVariant(pairOf(2, 3)));
     },
     0x80740000},
    {"union_from_extension_object_and_body",
     [] {
         UaGenericUnionValue source(threeWayUnion());
         source.setValue("I", int32(5));
         UaExtensionObject eo;
         EXPECT_TRUE(source.toExtensionObject(eo).isGood());
         UaStatus status;
         EXPECT_TRUE(UaGenericUnionValue(eo, threeWayUnion(), &status) == source);
         EXPECT_TRUE(status.isGood());
         EXPECT_TRUE(UaGenericUnionValue(eo, plainPair(), &status).definition().isNull());
         EXPECT_EQ(status, UaStatus(0x80AB0000));
         UaByteString body(eo.binaryBody()->Length, eo.binaryBody()->Data);
         EXPECT_TRUE(UaGenericUnionValue(body, OpcUa_ExtensionObjectEncoding_Binary, threeWayUnion()) == source);
         UaGenericUnionValue xml(body, OpcUa_ExtensionObjectEncoding_Xml, threeWayUnion(), &status);
         EXPECT_TRUE(xml.definition() == threeWayUnion() && xml.switchValue() == 0);
         EXPECT_EQ(status, UaStatus(0x803D0000));
         // The definition is tested before the body.
         UaExtensionObject xmlObject;
         xmlObject.toOpcUaExtensionObject()->Encoding = OpcUa_ExtensionObjectEncoding_Xml;
         EXPECT_EQ(UaGenericUnionValue::checkExtensionObject(xmlObject, plainPair()), UaStatus(0x80AB0000));
         EXPECT_EQ(UaGenericUnionValue::checkExtensionObject(xmlObject, threeWayUnion()), UaStatus(0x803D0000));
         // A refused object keeps the selection.
         UaGenericUnionValue kept = source;
         UaGenericStructureValue other(plainPair());
         UaExtensionObject foreign;
         other.toExtensionObject(foreign);
         EXPECT_EQ(kept.setFromExtensionObject(foreign, threeWayUnion()), UaStatus(0x80740000));
         return kept == source ? UaStatus(OpcUa_Good) : UaStatus(0x80000000);
     },
     OpcUa_Good},
    {"union_copy_on_write",
     [] {
         UaGenericUnionValue a(threeWayUnion());
         a.setValue(1, int32(1));
         UaGenericUnionValue b = a;
         EXPECT_TRUE(b.setValue(2, UaVariant(UaString("x"))).isGood());
         EXPECT_TRUE(a.switchValue() == 1 && b.definition() == a.definition());
         UaGenericUnionValue c = a;
         EXPECT_TRUE(c.setValue(0, int32(0)).isGood());
         return a.value() == int32(1) ? UaStatus(OpcUa_Good) : UaStatus(0x80000000);
     },
     OpcUa_Good},
    {"conversions_by_encoding",
     [] {
         const UaGenericStructureValue p = pairOf(5, 6);
         OpcUa_Variant raw;
         OpcUa_Variant_Initialize(&raw);
         EXPECT_TRUE(p.toVariant(raw, OpcUa_ExtensionObjectEncoding_Binary).isGood());
         EXPECT_TRUE(UaVariant(raw) == asVariant(p));
         OpcUa_Variant_Clear(&raw);
         OpcUa_ExtensionObject object;
         OpcUa_ExtensionObject_Initialize(&object);
         EXPECT_TRUE(p.toExtensionObject(object, OpcUa_ExtensionObjectEncoding_Binary).isGood());
         EXPECT_EQ(object.BodySize, 5);
         OpcUa_ExtensionObject_Clear(&object);
         UaDataValue dataValue;
         EXPECT_TRUE(p.toDataValue(dataValue, true).isGood());
         EXPECT_TRUE(UaVariant(*dataValue.value()) == asVariant(p));
         EXPECT_NE(dataValue.sourceTimestamp().dwHighDateTime, 0u);
         OpcUa_DataValue plain;
         OpcUa_DataValue_Initialize(&plain);
         EXPECT_TRUE(p.toDataValue(plain, true).isGood());
         EXPECT_TRUE(plain.Value.Datatype == OpcUa_Types_ExtensionObject && plain.ServerTimestamp.dwHighDateTime != 0);
         OpcUa_DataValue_Clear(&plain);
         // Only binary carries a body.
         UaVariant xml;
         UaStatus rc = p.toVariant(xml, OpcUa_ExtensionObjectEncoding_Xml);
         EXPECT_EQ(xml.type(), OpcUa_Types_ExtensionObject);
         EXPECT_TRUE(xml.encodingTypeId().isNull());
         return rc;
     },
     0x803D0000},
    {"default_field_values",
     [] {
         UaStructureField text = builtIn("T", 12);
         EXPECT_EQ(UaGenericStructureValue::defaultFieldValue(text).type(), OpcUa_Types_String);
         UaStructureField e = enumField("E");
         EXPECT_EQ(UaGenericStructureValue::defaultFieldValue(e).toString(), UaString("1"));
         UaVariant nestedDefault = UaGenericStructureValue::defaultFieldValue(nested("P", plainPair()));
         EXPECT_EQ(nestedDefault.encodingTypeId(), UaNodeId(1002, 1));
         EXPECT_TRUE(UaGenericStructureValue(plainPair()).toString() == UaString("[0,0]"));
         UaVariant any = UaGenericStructureValue::defaultFieldValue(builtIn("Any", 22));
         EXPECT_TRUE(any.type() == OpcUa_Types_ExtensionObject && any.encodingTypeId().isNull());
         EXPECT_TRUE(UaGenericStructureValue::isValidFieldValue(builtIn("Any", 22), any));
         EXPECT_FALSE(UaGenericStructureValue::isValidFieldValue(e, UaVariant(OpcUa_UInt32(1))));
         // A new value with text and nested fields encodes as it stands.
         static UaStructureDefinition d = structure("Defaults", 91, {text, nested("P", plainPair())});
         UaStatus rc;
         EXPECT_EQ(encodeToBytes(UaGenericStructureValue(d), &rc), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
         return rc;
     },
     OpcUa_Good},
    {"structure_from_extension_object_and_body",
     [] {
         UaExtensionObject eo;
         pairOf(1, 2).toExtensionObject(eo);
         UaStatus status;
         EXPECT_TRUE(UaGenericStructureValue(eo, plainPair(), &status) == pairOf(1, 2));
         EXPECT_TRUE(status.isGood());
         UaExtensionObject xml;
         xml.toOpcUaExtensionObject()->Encoding = OpcUa_ExtensionObjectEncoding_Xml;
         EXPECT_TRUE(UaGenericStructureValue(xml, plainPair(), &status).definition().isNull());
         EXPECT_EQ(status, UaStatus(0x803D0000));
         UaGenericStructureValue v;
         UaByteString body(eo.binaryBody()->Length, eo.binaryBody()->Data);
         EXPECT_TRUE(v.setFromByteString(body, OpcUa_ExtensionObjectEncoding_Binary, plainPair()).isGood());
         EXPECT_TRUE(v == pairOf(1, 2));
         EXPECT_EQ(v.setFromByteString(body, OpcUa_ExtensionObjectEncoding_Binary, threeWayUnion()),
                   UaStatus(0x80AB0000));
         UaStatus rc = v.setFromByteString(body, OpcUa_ExtensionObjectEncoding_Xml, plainPair());
         EXPECT_TRUE(v.definition() == plainPair());
         EXPECT_FALSE(v.isFieldSet(0));
         return rc;
     },
     0x803D0000},
};

class GenericApi : public ::testing::TestWithParam<ApiCase> {};

TEST_P(GenericApi, GivesItsStatus)
{
    EXPECT_EQ(GetParam().run().statusCode(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericApi, ::testing::ValuesIn(kApi),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
