#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <uabase/uabinaryencoder.h>
#include <uabase/uadatavalue.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/ualocalizedtext.h>

namespace {

using Bytes = std::vector<OpcUa_Byte>;

UaOptionSetDefinition optionSet(int bits, OpcUa_Int32 baseType, OpcUa_UInt32 id)
{
    UaOptionSetDefinition d;
    d.setName("Bits");
    d.setDataTypeId(UaNodeId(id, 1));
    d.setBinaryEncodingId(UaNodeId(id + 1000, 1));
    d.setBaseType(baseType);
    for (int i = 0; i < bits; ++i)
        d.addChild(UaLocalizedText("", ("B" + std::to_string(i)).c_str()));
    return d;
}

UaOptionSetDefinition tenBits()
{
    static UaOptionSetDefinition d = optionSet(10, UaOptionSetDefinition::BaseType_OptionSet, 50);
    return d;
}

UaOptionSetDefinition noBits()
{
    static UaOptionSetDefinition d = optionSet(0, UaOptionSetDefinition::BaseType_OptionSet, 51);
    return d;
}

UaOptionSetDefinition threeByteBits()
{
    static UaOptionSetDefinition d = optionSet(3, UaOptionSetDefinition::BaseType_Byte, 52);
    return d;
}

UaOptionSetDefinition accessLevel()
{
    static UaOptionSetDefinition d = [] {
        UaOptionSetDefinition s;
        s.setDataTypeId(UaNodeId(53, 1));
        s.setBaseType(UaOptionSetDefinition::BaseType_Byte);
        for (const char* name : {"Read", "Write", "Execute"})
            s.addChild(UaLocalizedText("", name));
        return s;
    }();
    return d;
}

Bytes encoded(const UaAbstractGenericValue& value, UaStatus* status = nullptr)
{
    UaBinaryEncoder encoder;
    EXPECT_TRUE(encoder.open(0).isGood());
    UaStatus rc = value.encode(&encoder);
    if (status)
        *status = rc;
    UaByteString buffer;
    EXPECT_TRUE(encoder.getBuffer(buffer).isGood());
    return Bytes(buffer.data(), buffer.data() + (buffer.length() > 0 ? buffer.length() : 0));
}

UaExtensionObject binaryObject(const UaNodeId& typeId, const Bytes& body)
{
    UaExtensionObject eo;
    OpcUa_ExtensionObject* raw = eo.toOpcUaExtensionObject();
    typeId.copyTo(&raw->TypeId.NodeId);
    raw->Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    UaByteString bytes(static_cast<OpcUa_Int32>(body.size()), body.data());
    bytes.copyTo(&raw->Body.Binary);
    raw->BodySize = static_cast<OpcUa_Int32>(body.size());
    return eo;
}

TEST(GenericOptionSet, StructureFormWritesValueAndValidBits)
{
    UaGenericOptionSetValue v(tenBits());
    ASSERT_TRUE(v.setValue(0, true).isGood());
    ASSERT_TRUE(v.setValue(9, true).isGood());
    EXPECT_EQ(encoded(v), Bytes({0x02, 0, 0, 0, 0x01, 0x02, 0x02, 0, 0, 0, 0xFF, 0x03}));
    // Zero bits still give one zero byte each.
    EXPECT_EQ(encoded(UaGenericOptionSetValue(noBits())), Bytes({0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x00}));

    UaVariant asVariant;
    ASSERT_TRUE(v.toVariant(asVariant).isGood());
    UaGenericOptionSetValue back(asVariant, tenBits());
    EXPECT_TRUE(back == v);
}

TEST(GenericOptionSet, ByteBaseIsAnInteger)
{
    UaGenericOptionSetValue v(threeByteBits());
    v.setValue(0, true);
    v.setValue(2, true);
    UaVariant out;
    ASSERT_TRUE(v.toVariant(out).isGood());
    EXPECT_EQ(out.type(), OpcUa_Types_Byte);
    EXPECT_EQ(out.toString(), UaString("5"));

    UaVariant six;
    six.setByte(6);
    UaGenericOptionSetValue fromSix(six, threeByteBits());
    EXPECT_FALSE(fromSix.value(0));
    EXPECT_TRUE(fromSix.value(1));
    EXPECT_TRUE(fromSix.value(2));

    UaVariant wrongType;
    wrongType.setUInt16(1);
    EXPECT_EQ(fromSix.setFromVariant(wrongType, threeByteBits()), UaStatus(0x80AB0000));
    EXPECT_TRUE(fromSix.value(1));
}

TEST(GenericOptionSet, TextJoinsSetNames)
{
    UaGenericOptionSetValue v(accessLevel());
    EXPECT_EQ(v.toString(), UaString("[]"));
    v.setValue("Read", true);
    v.setValue("Execute", true);
    EXPECT_EQ(v.toString(), UaString("[Read|Execute]"));
    EXPECT_EQ(UaGenericOptionSetValue().toString(), UaString("[]"));
}

struct OptionSetBodyCase
{
    const char* name;
    UaNodeId typeId;
    Bytes body;
    OpcUa_StatusCode expected;
    std::vector<bool> bits;
};

const OptionSetBodyCase kBodies[] = {
    {"exact", UaNodeId(1050, 1), {0x02, 0, 0, 0, 0x01, 0x02, 0x02, 0, 0, 0, 0xFF, 0x03}, OpcUa_Good,
     {true, false, false, false, false, false, false, false, false, true}},
    // Bytes present are used: the extra two bytes of a 4-byte Value are ignored.
    {"four_byte_value", UaNodeId(1050, 1), {0x04, 0, 0, 0, 0x81, 0x02, 0xFF, 0xFF, 0x01, 0, 0, 0, 0xFF},
     OpcUa_Good, {true, false, false, false, false, false, false, true, false, true}},
    {"missing_bits_false", UaNodeId(1050, 1), {0x01, 0, 0, 0, 0x03, 0x00, 0, 0, 0}, OpcUa_Good,
     {true, true, false, false, false, false, false, false, false, false}},
    {"foreign_type_id", UaNodeId(9999, 1), {0x01, 0, 0, 0, 0x03, 0x00, 0, 0, 0}, 0x80740000, {}},
    {"truncated", UaNodeId(1050, 1), {0x02, 0, 0, 0, 0x01}, 0x80070000, {}},
    {"leftover", UaNodeId(1050, 1), {0x01, 0, 0, 0, 0x03, 0x00, 0, 0, 0, 0x77}, 0x80070000, {}},
};

class OptionSetBody : public ::testing::TestWithParam<OptionSetBodyCase> {};

TEST_P(OptionSetBody, UsesTheBytesPresentOrRefuses)
{
    UaVariant variant;
    UaExtensionObject eo = binaryObject(GetParam().typeId, GetParam().body);
    variant.setExtensionObject(eo, false);
    UaGenericOptionSetValue v;
    EXPECT_EQ(v.setFromVariant(variant, tenBits()).statusCode(), GetParam().expected);
    if (GetParam().expected != OpcUa_Good) {
        EXPECT_EQ(v.bitCount(), 0);
        return;
    }
    ASSERT_EQ(v.bitCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v.value(i), GetParam().bits[i]) << "bit " << i;
}
INSTANTIATE_TEST_SUITE_P(Generic, OptionSetBody, ::testing::ValuesIn(kBodies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenericOptionSet, FieldsOfBothFormsRoundTrip)
{
    UaStructureField numeric;
    numeric.setName("Access");
    numeric.setOptionSetDefinition(threeByteBits());
    UaStructureField structured;
    structured.setName("Mask");
    structured.setOptionSetDefinition(tenBits());
    UaStructureDefinition d;
    d.setDataTypeId(UaNodeId(60, 1));
    d.setBinaryEncodingId(UaNodeId(1060, 1));
    d.addChild(numeric);
    d.addChild(structured);

    UaGenericStructureValue value(d);
    UaGenericOptionSetValue access(threeByteBits());
    access.setValue(0, true);
    access.setValue(2, true);
    ASSERT_TRUE(value.setField("Access", access).isGood());
    UaGenericOptionSetValue mask = value.genericOptionSet("Mask");
    mask.setValue(9, true);
    ASSERT_TRUE(value.setField("Mask", mask).isGood());
    EXPECT_EQ(value.setField("Mask", access), UaStatus(0x80740000));

    Bytes body = encoded(value);
    EXPECT_EQ(body, Bytes({0x05, 0x02, 0, 0, 0, 0x00, 0x02, 0x02, 0, 0, 0, 0xFF, 0x03}));
    UaGenericStructureValue back;
    ASSERT_TRUE(back.setFromByteString(UaByteString(static_cast<OpcUa_Int32>(body.size()), body.data()), d).isGood());
    EXPECT_EQ(back.genericOptionSet("Access").toString(), UaString("[B0|B2]"));
    EXPECT_TRUE(back.genericOptionSet("Mask").value(9));
    EXPECT_EQ(encoded(back), body);
}

// A decoded ExtensionObject is read only when it is the standard's OptionSet structure.
TEST(GenericOptionSet, DecodedObjectsOnlyOfTheOptionSetType)
{
    UaExtensionObject set = binaryObject(UaNodeId(12765, 0), {0x02, 0, 0, 0, 0x01, 0x02, 0x02, 0, 0, 0, 0xFF, 0x03});
    ASSERT_TRUE(set.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).isGood());
    UaVariant decodedSet;
    decodedSet.setExtensionObject(set, false);
    UaGenericOptionSetValue bits;
    ASSERT_TRUE(bits.setFromVariant(decodedSet, tenBits()).isGood());
    EXPECT_TRUE(bits.value(0) && bits.value(9) && !bits.value(1));
    EXPECT_TRUE(bits.validBit(9));

    // An Argument (null name, null data type, rank -1, no dimensions, empty text) is no option set.
    UaExtensionObject argument =
        binaryObject(UaNodeId(298, 0), {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0x00});
    ASSERT_TRUE(argument.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).isGood());
    UaVariant decodedArgument;
    decodedArgument.setExtensionObject(argument, false);
    EXPECT_EQ(bits.setFromVariant(decodedArgument, tenBits()), UaStatus(0x80740000));
    EXPECT_TRUE(bits.value(0) && bits.value(9));
}

// ---- bits by name, valid bits, definitions and forms, one table

struct BitsCase
{
    const char* name;
    std::function<UaStatus()> run;
    OpcUa_StatusCode expected;
};

const BitsCase kBits[] = {
    {"by_name",
     [] {
         UaGenericOptionSetValue v(accessLevel());
         EXPECT_TRUE(v.setValue("Write", true).isGood());
         UaStatus status;
         EXPECT_TRUE(v.value("Write", &status));
         EXPECT_TRUE(status.isGood());
         EXPECT_FALSE(v.value("Read"));
         // Names compare exactly.
         EXPECT_FALSE(v.value("write", &status));
         return status;
     },
     0x80AB0000},
    {"valid_bits_of_an_integer_form",
     [] {
         UaGenericOptionSetValue v(accessLevel());
         UaStatus status;
         EXPECT_FALSE(v.validBit(0, &status));
         EXPECT_EQ(status, UaStatus(0x80740000));
         EXPECT_FALSE(v.validBit(99, &status));
         EXPECT_EQ(status, UaStatus(0x80740000));
         EXPECT_FALSE(v.validBit("Read", &status));
         EXPECT_EQ(status, UaStatus(0x80740000));
         EXPECT_EQ(v.setValidBit(99, true), UaStatus(0x80740000));
         return v.setValidBit("Nothing", true);
     },
     0x80740000},
    {"valid_bits_by_name",
     [] {
         UaGenericOptionSetValue v(tenBits());
         EXPECT_TRUE(v.setValidBit("B3", false).isGood());
         UaStatus status;
         EXPECT_FALSE(v.validBit("B3", &status));
         EXPECT_TRUE(status.isGood() && v.validBit("B4") && !v.validBit(3));
         EXPECT_EQ(v.setValidBit(10, false), UaStatus(0x80AB0000));
         return v.setValidBit("B10", false);
     },
     0x80AB0000},
    {"new_definition_starts_over",
     [] {
         UaGenericOptionSetValue v(threeByteBits());
         v.setValue(1, true);
         const UaGenericOptionSetValue before = v;
         v.setOptionSetDefinition(tenBits());
         EXPECT_TRUE(v == UaGenericOptionSetValue(tenBits()));
         EXPECT_TRUE(v.validBit(9) && !v.value(1));
         EXPECT_TRUE(before.value(1));
         return UaStatus(OpcUa_Good);
     },
     OpcUa_Good},
    {"shared_value_keeps_its_bits",
     [] {
         UaGenericOptionSetValue a(tenBits());
         UaGenericOptionSetValue b = a;
         EXPECT_TRUE(b.setValue(4, true).isGood() && b.setValidBit(4, false).isGood());
         EXPECT_TRUE(!a.value(4) && a.validBit(4));
         return UaStatus(a == b ? 0x80000000 : OpcUa_Good);
     },
     OpcUa_Good},
    {"forms_by_encoding",
     [] {
         UaGenericOptionSetValue bits(threeByteBits());
         bits.setValue(0, true);
         OpcUa_Variant raw;
         OpcUa_Variant_Initialize(&raw);
         EXPECT_TRUE(bits.toVariant(raw, OpcUa_ExtensionObjectEncoding_Binary).isGood());
         EXPECT_TRUE(raw.Datatype == OpcUa_Types_Byte && raw.Value.Byte == 1);
         OpcUa_Variant_Clear(&raw);
         // The structure form has a body only in binary.
         UaVariant xml;
         UaStatus rc = UaGenericOptionSetValue(tenBits()).toVariant(xml, OpcUa_ExtensionObjectEncoding_Xml);
         UaExtensionObject object;
         xml.toExtensionObject(object);
         EXPECT_EQ(object.encoding(), OpcUa_ExtensionObjectEncoding_None);
         UaGenericOptionSetArray array(tenBits());
         array.create(2);
         UaVariant objects;
         EXPECT_EQ(array.toVariant(objects, OpcUa_ExtensionObjectEncoding_Xml), UaStatus(0x803D0000));
         EXPECT_EQ(objects.arraySize(), 2);
         UaDataValue dataValue;
         EXPECT_TRUE(array.toDataValue(dataValue, false).isGood());
         EXPECT_EQ(UaGenericOptionSetArray(*dataValue.value(), tenBits()), array);
         return rc;
     },
     0x803D0000},
};

class OptionSetBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(OptionSetBits, GivesItsStatus)
{
    EXPECT_EQ(GetParam().run().statusCode(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Generic, OptionSetBits, ::testing::ValuesIn(kBits),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
