// Arrays of generic structures, unions and option sets: their bytes inline in a
// structure, the coder operations, their ExtensionObject forms and copy-on-write.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/ualocalizedtext.h>

namespace {

using Bytes = std::vector<OpcUa_Byte>;

UaStructureField builtIn(const char* name, OpcUa_UInt32 dataTypeId, bool array = false)
{
    UaStructureField f;
    f.setName(name);
    f.setDataTypeId(UaNodeId(dataTypeId, 0));
    if (array)
        f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

UaStructureField nestedArray(const char* name, const UaStructureDefinition& type, bool optional = false)
{
    UaStructureField f;
    f.setName(name);
    f.setStructureDefinition(type);
    f.setArrayType(UaStructureField::ArrayType_Array);
    f.setOptional(optional);
    return f;
}

UaStructureField optionSetArray(const char* name, const UaOptionSetDefinition& type)
{
    UaStructureField f;
    f.setName(name);
    f.setOptionSetDefinition(type);
    f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

UaStructureDefinition structure(const char* name, OpcUa_UInt32 id, const std::vector<UaStructureField>& fields,
                                bool isUnion = false)
{
    UaStructureDefinition s;
    s.setName(name);
    s.setDataTypeId(UaNodeId(id, 2));
    s.setBinaryEncodingId(UaNodeId(id + 1000, 2));
    s.setUnion(isUnion);
    for (const UaStructureField& f : fields)
        s.addChild(f);
    return s;
}

UaOptionSetDefinition bits(int count, OpcUa_Int32 baseType, OpcUa_UInt32 id)
{
    UaOptionSetDefinition d;
    d.setName("Bits");
    d.setDataTypeId(UaNodeId(id, 2));
    d.setBinaryEncodingId(UaNodeId(id + 1000, 2));
    d.setBaseType(baseType);
    for (int i = 0; i < count; ++i)
        d.addChild(UaLocalizedText("", ("B" + std::to_string(i)).c_str()));
    return d;
}

const UaStructureDefinition& pair()
{
    static UaStructureDefinition d = structure("Pair", 1, {builtIn("X", 3), builtIn("Y", 6)});
    return d;
}

const UaStructureDefinition& choice()
{
    static UaStructureDefinition d = structure("Choice", 2, {builtIn("I", 6), builtIn("S", 12)}, true);
    return d;
}

const UaOptionSetDefinition& tenBits()
{
    static UaOptionSetDefinition d = bits(10, UaOptionSetDefinition::BaseType_OptionSet, 3);
    return d;
}

const UaOptionSetDefinition& byteBits()
{
    static UaOptionSetDefinition d = bits(3, UaOptionSetDefinition::BaseType_Byte, 4);
    return d;
}

UaVariant byte(OpcUa_Byte x)
{
    UaVariant v;
    v.setByte(x);
    return v;
}

UaGenericStructureValue makePair(OpcUa_Byte x, OpcUa_Int32 y)
{
    UaGenericStructureValue v(pair());
    EXPECT_TRUE(v.setField("X", byte(x)).isGood());
    EXPECT_TRUE(v.setField("Y", UaVariant(y)).isGood());
    return v;
}

UaByteString byteString(const Bytes& bytes)
{
    return UaByteString(static_cast<OpcUa_Int32>(bytes.size()), bytes.data());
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

// ---- arrays inline in a structure, one table: bytes written, read back equal

struct ArrayCase
{
    const char* name;
    std::function<UaGenericStructureValue()> build;
    Bytes expected;
};

const ArrayCase kArrays[] = {
    {"structure_array",
     [] {
         static UaStructureDefinition d = structure("Pairs", 10, {nestedArray("P", pair())});
         UaGenericStructureArray pairs(pair());
         pairs.create(2);
         pairs[0] = makePair(1, 2);
         pairs[1] = makePair(3, 4);
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("P", pairs).isGood());
         return v;
     },
     {0x02, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0x03, 0x04, 0, 0, 0}},
    {"empty_structure_array",
     [] {
         static UaStructureDefinition d = structure("Pairs0", 11, {nestedArray("P", pair())});
         return UaGenericStructureValue(d);
     },
     {0x00, 0, 0, 0}},
    {"default_builtin_array",
     [] {
         static UaStructureDefinition d = structure("Dims", 16, {builtIn("D", 7, true), builtIn("V", 24, true)});
         return UaGenericStructureValue(d);
     },
     {0x00, 0, 0, 0, 0x00, 0, 0, 0}},
    {"union_array",
     [] {
         static UaStructureDefinition d = structure("Choices", 12, {nestedArray("C", choice())});
         UaGenericUnionArray choices(choice());
         choices.create(2);
         choices[0].setValue("I", UaVariant(OpcUa_Int32(7)));
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("C", choices).isGood());
         return v;
     },
     {0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x07, 0, 0, 0, 0x00, 0, 0, 0}},
    {"option_set_structures",
     [] {
         static UaStructureDefinition d = structure("Masks", 13, {optionSetArray("M", tenBits())});
         UaGenericOptionSetArray masks(tenBits());
         masks.create(1);
         masks[0].setValue(0, true);
         masks[0].setValue(9, true);
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("M", masks).isGood());
         return v;
     },
     {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0x02, 0x02, 0, 0, 0, 0xFF, 0x03}},
    {"option_set_bytes",
     [] {
         static UaStructureDefinition d = structure("Flags", 14, {optionSetArray("F", byteBits())});
         UaGenericOptionSetArray flags(byteBits());
         flags.create(2);
         flags[0].setValue(0, true);
         flags[0].setValue(2, true);
         flags[1].setValue(1, true);
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("F", flags).isGood());
         return v;
     },
     {0x02, 0, 0, 0, 0x05, 0x02}},
};

class GenericArrayBytes : public ::testing::TestWithParam<ArrayCase> {};

TEST_P(GenericArrayBytes, WritesAndReadsBack)
{
    const UaGenericStructureValue value = GetParam().build();
    UaStatus rc;
    const Bytes body = encoded(value, &rc);
    ASSERT_TRUE(rc.isGood()) << rc.toString().toUtf8();
    EXPECT_EQ(body, GetParam().expected);
    UaGenericStructureValue back;
    ASSERT_TRUE(back.setFromByteString(byteString(body), value.definition()).isGood());
    EXPECT_EQ(encoded(back), body);
    EXPECT_TRUE(back == value || value.field(0).kind() != UaStructureFieldDataKind::GenericValueArray);
    EXPECT_EQ(back.field(0).kind(), value.field(0).kind());
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericArrayBytes, ::testing::ValuesIn(kArrays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenericArray, UnionSelectsAnArrayField)
{
    static UaStructureDefinition d = structure("PairsOrNumber", 17, {nestedArray("P", pair()), builtIn("N", 6)}, true);
    UaGenericStructureArray pairs(pair());
    pairs.create(1);
    pairs[0] = makePair(1, 2);
    UaGenericUnionValue u(d);
    EXPECT_EQ(u.setValue("N", pairs), UaStatus(0x80740000));
    EXPECT_EQ(u.setValue("P", UaGenericStructureArray(choice())), UaStatus(0x80740000));
    ASSERT_TRUE(u.setValue("P", pairs).isGood());
    EXPECT_EQ(u.toString(), UaString("P: {[1,2]}"));
    const Bytes body = encoded(u);
    EXPECT_EQ(body, Bytes({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0x02, 0, 0, 0}));
    UaGenericUnionValue back;
    ASSERT_TRUE(back.setFromByteString(byteString(body), d).isGood());
    EXPECT_TRUE(back == u);
    EXPECT_EQ(back.value().arraySize(), 1);
}

TEST(GenericArray, NullCountReadsAsEmpty)
{
    static UaStructureDefinition d = structure("Pairs1", 15, {nestedArray("P", pair())});
    UaGenericStructureValue v;
    ASSERT_TRUE(v.setFromByteString(byteString({0xFF, 0xFF, 0xFF, 0xFF}), d).isGood());
    EXPECT_EQ(v.genericStructureArray("P").length(), 0);
    EXPECT_TRUE(v.genericStructureArray("P").definition() == pair());
}

// ---- faults, one table

UaExtensionObject objectOf(const UaAbstractGenericValue& value)
{
    UaExtensionObject object;
    EXPECT_TRUE(value.toExtensionObject(object).isGood());
    return object;
}

struct FaultCase
{
    const char* name;
    std::function<UaStatus()> run;
    OpcUa_StatusCode expected;
};

UaStatus decodeAndCheckEmpty(const Bytes& body, const UaStructureDefinition& definition)
{
    UaGenericStructureValue v;
    UaStatus rc = v.setFromByteString(byteString(body), definition);
    if (rc.isBad()) {
        EXPECT_EQ(v.field(0).kind(), UaStructureFieldDataKind::Empty);
    }
    return rc;
}

const UaStructureDefinition& deepList()
{
    // Item { Item[] Children } nests through arrays.
    static UaStructureDefinition d = [] {
        UaStructureDefinition s = structure("Item", 20, {});
        s.addChildInPlace(nestedArray("Children", s));
        return s;
    }();
    return d;
}

const FaultCase kFaults[] = {
    {"count_over_max_array_length",
     [] { return decodeAndCheckEmpty({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}, structure("A1", 21, {nestedArray("P", pair())})); },
     0x80080000},
    {"count_over_bytes_left",
     [] { return decodeAndCheckEmpty({0xE8, 0x03, 0, 0, 0, 0, 0, 0}, structure("A2", 22, {nestedArray("P", pair())})); },
     0x80070000},
    {"truncated_element",
     [] { return decodeAndCheckEmpty({0x01, 0, 0, 0, 0x01, 0x02}, structure("A3", 23, {nestedArray("P", pair())})); },
     0x80070000},
    {"nesting_10000_deep_through_arrays",
     [] {
         Bytes body;
         for (int i = 0; i < 10000; ++i)
             body.insert(body.end(), {0x01, 0, 0, 0});
         body.insert(body.end(), {0x00, 0, 0, 0});
         UaGenericStructureValue v;
         return v.setFromByteString(byteString(body), deepList());
     },
     0x80080000},
    {"element_of_another_definition",
     [] {
         static UaStructureDefinition d = structure("A4", 24, {nestedArray("P", pair())});
         static UaStructureDefinition lookalike = structure("Pair", 1, {builtIn("X", 3), builtIn("Y", 6)});
         UaGenericStructureArray pairs(pair());
         pairs.create(1);
         pairs[0] = UaGenericStructureValue(lookalike);
         UaGenericStructureValue v(d);
         EXPECT_TRUE(v.setField("P", pairs).isGood());
         UaStatus rc;
         EXPECT_TRUE(encoded(v, &rc).empty());
         return rc;
     },
     0x80740000},
    {"foreign_type_id_in_union_array",
     [] {
         UaGenericUnionValue u(choice());
         u.setValue("I", UaVariant(OpcUa_Int32(5)));
         UaExtensionObjectArray objects;
         objects.create(2);
         objectOf(u).copyTo(&objects[0]);
         objectOf(makePair(1, 2)).copyTo(&objects[1]);
         UaVariant variant;
         variant.setExtensionObjectArray(objects);
         UaGenericUnionArray unions(choice());
         UaStatus rc = unions.setFromVariant(variant);
         EXPECT_EQ(unions.length(), 2);
         EXPECT_EQ(unions[0].switchValue(), 1);
         EXPECT_TRUE(unions[1].definition().isNull());
         // Written back as it came.
         UaVariant back;
         EXPECT_TRUE(unions.toVariant(back).isGood());
         EXPECT_TRUE(back == variant);
         return rc;
     },
     0x80740000},
    {"foreign_type_id_in_structure_array",
     [] {
         UaExtensionObjectArray objects;
         objects.create(1);
         UaGenericUnionValue u(choice());
         objectOf(u).copyTo(&objects[0]);
         UaStatus rc;
         UaGenericStructureArray pairs(objects, pair(), &rc);
         EXPECT_EQ(pairs.length(), 1);
         UaVariant back;
         EXPECT_TRUE(pairs.toVariant(back).isGood());
         UaExtensionObjectArray written;
         back.toExtensionObjectArray(written);
         EXPECT_TRUE(UaExtensionObject(written[0]).encodingTypeId() == choice().binaryEncodingId());
         return rc;
     },
     0x80740000},
    {"option_set_array_of_integers_for_structures",
     [] {
         UaVariant numbers;
         UaUInt32Array values;
         values.create(2);
         numbers.setUInt32Array(values);
         UaGenericOptionSetArray masks(tenBits());
         return masks.setFromVariant(numbers);
     },
     0x80AB0000},
    {"union_array_body_with_switch_beyond_fields",
     [] {
         UaStatus rc;
         UaGenericUnionArray unions(byteString({0x01, 0, 0, 0, 0x05, 0, 0, 0}), OpcUa_ExtensionObjectEncoding_Binary,
                                    choice(), &rc);
         EXPECT_EQ(unions.length(), 0);
         return rc;
     },
     0x80070000},
};

class GenericArrayFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GenericArrayFault, ReportsTheFirstBadStatus)
{
    EXPECT_EQ(GetParam().run().statusCode(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericArrayFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- copy-on-write, one table: a change through one handle never shows in another

struct CowCase
{
    const char* name;
    std::function<void(UaGenericStructureValue& source)> change;
};

const UaStructureDefinition& outer()
{
    static UaStructureDefinition d = structure("Outer", 30, {nestedArray("P", pair()), builtIn("N", 6)});
    return d;
}

const CowCase kCow[] = {
    {"through_a_copy",
     [](UaGenericStructureValue& source) {
         UaGenericStructureValue copy = source;
         copy.setField("N", UaVariant(OpcUa_Int32(9)));
     }},
    {"through_a_getters_array",
     [](UaGenericStructureValue& source) {
         UaGenericStructureArray pairs = source.genericStructureArray("P");
         pairs[0].setField("X", byte(99));
     }},
    {"through_an_element_taken_out",
     [](UaGenericStructureValue& source) {
         UaGenericStructureValue element = source.genericStructureArray("P")[0];
         element.setField("X", byte(99));
     }},
    {"through_a_copys_index_setters",
     [](UaGenericStructureValue& source) {
         UaGenericStructureValue copy = source;
         UaVariant nine(OpcUa_Int32(9));
         EXPECT_TRUE(copy.setField(1, nine, true).isGood());
         EXPECT_TRUE(copy.setField(0, UaGenericStructureArray(pair())).isGood());
     }},
    {"through_an_array_got_by_index",
     [](UaGenericStructureValue& source) {
         UaGenericStructureArray pairs = source.genericStructureArray(0);
         pairs[0].setField(0, byte(99));
     }},
    {"through_a_copied_holder",
     [](UaGenericStructureValue& source) {
         UaStructureFieldData holder = source.field(1);
         UaVariant nine(OpcUa_Int32(9));
         holder.setVariant(nine);
         EXPECT_TRUE(nine.isEmpty());
         UaStructureFieldData nested = source.field(0);
         nested.setGenericStructureArray(UaGenericStructureArray(pair()));
         EXPECT_EQ(nested.kind(), UaStructureFieldDataKind::GenericValueArray);
         nested.clear();
     }},
    {"through_a_copied_arrays_element",
     [](UaGenericStructureValue& source) {
         const UaGenericStructureArray pairs = source.genericStructureArray("P");
         UaGenericStructureArray copy = pairs;
         copy[0].setField("X", byte(99));
         EXPECT_EQ(pairs[0].value("X").toString(), UaString("1"));
     }},
};

class GenericCopyOnWrite : public ::testing::TestWithParam<CowCase> {};

TEST_P(GenericCopyOnWrite, LeavesTheSourceAlone)
{
    UaGenericStructureValue built(outer());
    UaGenericStructureArray pairs(pair());
    pairs.create(6);
    for (OpcUa_Int32 i = 0; i < pairs.length(); ++i)
        pairs[i] = makePair(static_cast<OpcUa_Byte>(1 + i), 2);
    ASSERT_TRUE(built.setField("P", pairs).isGood());
    const Bytes before = encoded(built);
    GetParam().change(built);
    EXPECT_EQ(encoded(built), before);

    // Decoded elements share their allocations with their neighbours: the same holds.
    UaGenericStructureValue decoded;
    ASSERT_TRUE(decoded.setFromByteString(byteString(before), outer()).isGood());
    GetParam().change(decoded);
    EXPECT_EQ(encoded(decoded), before);
}

TEST(GenericArray, DecodedElementsOutliveTheirArrayAndDecodeAgain)
{
    UaGenericStructureArray pairs(pair());
    pairs.create(6);
    for (OpcUa_Int32 i = 0; i < pairs.length(); ++i)
        pairs[i] = makePair(static_cast<OpcUa_Byte>(10 + i), i);
    UaGenericStructureValue holder(outer());
    ASSERT_TRUE(holder.setField("P", pairs).isGood());
    const Bytes bytes = encoded(holder);

    UaGenericStructureValue fifth;
    UaGenericStructureValue sixth;
    {
        UaGenericStructureValue decoded;
        ASSERT_TRUE(decoded.setFromByteString(byteString(bytes), outer()).isGood());
        fifth = decoded.genericStructureArray("P")[4];
        sixth = decoded.genericStructureArray("P")[5];
    }
    EXPECT_EQ(fifth.value("X").toString(), UaString("14"));
    // A new decode into one element leaves its neighbour as it was.
    ASSERT_TRUE(fifth.setFromByteString(byteString(encoded(makePair(7, 8))), pair()).isGood());
    EXPECT_EQ(fifth.value("X").toString(), UaString("7"));
    EXPECT_EQ(sixth.value("X").toString(), UaString("15"));
    EXPECT_EQ(sixth.value("Y").toString(), UaString("5"));
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericCopyOnWrite, ::testing::ValuesIn(kCow),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenericHolder, SettersInstallTheirKindAndArraysStartEmpty)
{
    UaStructureFieldData holder;
    EXPECT_TRUE(holder.isEmpty() && holder == UaStructureFieldData());
    UaVariant five(OpcUa_Int32(5));
    holder.setVariant(five);
    EXPECT_EQ(holder.type(), UaStructureFieldDataKind::Variant);
    holder.setGenericStructure(makePair(1, 2));
    EXPECT_EQ(holder.type(), UaStructureFieldDataKind::GenericValue);
    EXPECT_TRUE(holder.variant().isEmpty());
    EXPECT_TRUE(holder.genericStructure() == makePair(1, 2));
    holder.setGenericUnion(UaGenericUnionValue(choice()));
    EXPECT_EQ(holder.type(), UaStructureFieldDataKind::GenericUnion);
    EXPECT_TRUE(holder.genericStructure().definition().isNull());
    holder.setGenericUnionArray(UaGenericUnionArray(choice()));
    EXPECT_EQ(holder.type(), UaStructureFieldDataKind::GenericUnionArray);
    holder.setGenericOptionSet(UaGenericOptionSetValue(byteBits()));
    EXPECT_EQ(holder.type(), UaStructureFieldDataKind::GenericOptionSet);
    holder.setGenericOptionSetArray(UaGenericOptionSetArray(byteBits()));
    EXPECT_EQ(holder.type(), UaStructureFieldDataKind::GenericOptionSetArray);

    UaStructureFieldDataArray holders(3);
    EXPECT_EQ(holders.length(), 3);
    EXPECT_TRUE(holders[2].isEmpty());
    holders[1] = holder;
    EXPECT_EQ(holders[1].type(), UaStructureFieldDataKind::GenericOptionSetArray);
    holders.create(2);
    EXPECT_TRUE(holders.length() == 2 && holders[1].isEmpty());
    holders.clear();
    EXPECT_EQ(holders.length(), 0);
}

// ---- the coder operations and the array forms

TEST(GenericCoder, VectorAndArrayFormsWriteTheSameBytes)
{
    std::vector<UaGenericStructureValue> vector = {makePair(1, 2), makePair(3, 4)};
    UaGenericStructureArray array(pair());
    array.create(2);
    array[0] = vector[0];
    array[1] = vector[1];

    UaBinaryEncoder encoder;
    ASSERT_TRUE(encoder.open(0).isGood());
    ASSERT_EQ(encoder.encodeGenericStructureVector("v", vector), OpcUa_Good);
    ASSERT_EQ(encoder.encodeGenericStructureArray("a", array), OpcUa_Good);
    UaByteString buffer;
    ASSERT_TRUE(encoder.getBuffer(buffer).isGood());
    ASSERT_EQ(buffer.length(), 28);
    EXPECT_EQ(Bytes(buffer.data(), buffer.data() + 14), Bytes(buffer.data() + 14, buffer.data() + 28));

    UaBinaryDecoder decoder;
    ASSERT_TRUE(decoder.open(buffer).isGood());
    std::vector<UaGenericStructureValue> vectorBack;
    ASSERT_EQ(decoder.decodeGenericStructureVector("v", vectorBack, pair()), OpcUa_Good);
    UaGenericStructureArray arrayBack(pair());
    ASSERT_EQ(decoder.decodeGenericStructureArray("a", arrayBack), OpcUa_Good);
    EXPECT_TRUE(vectorBack == vector);
    EXPECT_TRUE(arrayBack == array);

    // A closed coder refuses and leaves the array as it was.
    UaBinaryDecoder closed;
    EXPECT_EQ(closed.decodeGenericStructureArray("a", arrayBack), OpcUa_BadInvalidState);
    EXPECT_EQ(arrayBack.length(), 2);
    UaBinaryEncoder closedEncoder;
    EXPECT_EQ(closedEncoder.encodeGenericStructure("s", vector[0]), OpcUa_BadInvalidState);
}

TEST(GenericArray, ExtensionObjectFormsRoundTrip)
{
    UaGenericStructureArray pairs(pair());
    pairs.create(3);
    pairs[2] = makePair(5, 6);
    UaVariant variant;
    ASSERT_TRUE(pairs.toVariant(variant).isGood());
    EXPECT_EQ(variant.arraySize(), 3);

    UaGenericStructureArray back(pair());
    ASSERT_TRUE(back.setFromVariant(variant).isGood());
    EXPECT_TRUE(back == pairs);
    UaGenericStructureArray scalar(pair());
    EXPECT_TRUE(scalar.setFromVariant(UaVariant(OpcUa_Int32(1))).isBad());

    // Definitions compare by identity: a look-alike built apart is another type.
    UaGenericStructureArray again(pair());
    again.create(3);
    again[2] = makePair(5, 6);
    EXPECT_TRUE(again == pairs);
    UaGenericStructureArray unionDefinition(choice());
    EXPECT_TRUE(unionDefinition.definition().isNull());

    UaGenericOptionSetArray flags(byteBits());
    flags.create(2);
    flags[1].setValue(1, true);
    UaVariant numbers;
    ASSERT_TRUE(flags.toVariant(numbers).isGood());
    EXPECT_EQ(numbers.toString(), UaString("{0,2}"));
    UaStatus rc;
    EXPECT_TRUE(UaGenericOptionSetArray(numbers, byteBits(), &rc) == flags);
    EXPECT_TRUE(rc.isGood());
}

TEST(GenericArray, TextShowsElementsInBraces)
{
    const UaGenericStructureValue v = kArrays[0].build();
    EXPECT_EQ(v.toString(), UaString("[{[1,2],[3,4]}]"));
    EXPECT_EQ(kArrays[5].build().toString(), UaString("[{[B0|B2],[B1]}]"));
}

} // namespace
