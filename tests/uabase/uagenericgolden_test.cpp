// Bodies written by node-opcua (tests/peers/golden/generic-bodies.js) decode with the
// definitions our bsd reader makes of the v1.04 standard dictionary and of the fixture
// dictionary, and encode again byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <uabase/uabsdreader.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaxmldocument.h>

namespace {

using Bytes = std::vector<OpcUa_Byte>;

struct Golden
{
    std::string type;
    Bytes body;
};

Bytes fromHex(const std::string& hex)
{
    Bytes bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<OpcUa_Byte>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

UaByteString byteString(const Bytes& bytes)
{
    return UaByteString(static_cast<OpcUa_Int32>(bytes.size()), bytes.data());
}

Bytes toBytes(const UaByteString& buffer)
{
    return Bytes(buffer.data(), buffer.data() + (buffer.length() > 0 ? buffer.length() : 0));
}

// Both dictionaries, read once for the whole run.
class Dictionaries : public ::testing::Environment
{
public:
    void SetUp() override
    {
        UaXmlDocument::initParser();
        read(QV_SCHEMA_DIR "/v1.04/Opc.Ua.Types.bsd", UaNodeId(7617, 0), standard);
        read(QV_GOLDEN_DIR "/generic-fixture.bsd", UaNodeId(1, 1), fixture);
        std::ifstream in(QV_GOLDEN_DIR "/generic-bodies.txt");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, type, hex;
            fields >> name >> type >> hex;
            bodies[name] = Golden{type, fromHex(hex)};
        }
    }
    void TearDown() override
    {
        map.reset();
        UaXmlDocument::cleanupParser();
    }

    void read(const char* file, const UaNodeId& id, UaDictionaryData*& data)
    {
        if (!map)
            map.reset(new UaDictionaryDataMap);
        UaXmlDocument doc;
        ASSERT_EQ(doc.loadXmlFile(file), 0) << file;
        UaBsdReader().readTypes(doc, data);
        map->add(id, data);
        UaBsdReader().readDictionary(doc, *map);
    }

    std::unique_ptr<UaDictionaryDataMap> map;
    UaDictionaryData* standard = nullptr;
    UaDictionaryData* fixture = nullptr;
    std::map<std::string, Golden> bodies;
};
Dictionaries* const g_dictionaries =
    static_cast<Dictionaries*>(::testing::AddGlobalTestEnvironment(new Dictionaries));

UaStructureDefinition definitionOf(const std::string& type)
{
    UaStructureDefinition d = g_dictionaries->standard->structure(type.c_str());
    if (d.name().isEmpty())
        d = g_dictionaries->fixture->structure(type.c_str());
    return d;
}

const Golden& golden(const std::string& name)
{
    static const Golden none;
    auto at = g_dictionaries->bodies.find(name);
    EXPECT_NE(at, g_dictionaries->bodies.end()) << name;
    return at == g_dictionaries->bodies.end() ? none : at->second;
}

Bytes encoded(const UaAbstractGenericValue& value)
{
    UaExtensionObject object;
    EXPECT_TRUE(value.toExtensionObject(object).isGood());
    return object.binaryBody() ? toBytes(UaByteString(*object.binaryBody())) : Bytes();
}

UaString text(const UaVariant& value) { return value.toString(); }

// ---- every body: decoded, written again byte for byte, a few fields checked

struct GoldenCase
{
    const char* name;
    void (*check)(const UaGenericStructureValue& value);
};

const GoldenCase kGolden[] = {
    {"application",
     [](const UaGenericStructureValue& v) {
         EXPECT_EQ(text(v.value("ApplicationUri")), UaString("urn:quenvale:test"));
         EXPECT_EQ(text(v.value("ApplicationType")), UaString("1"));
         EXPECT_EQ(v.value("DiscoveryUrls").arraySize(), 2);
     }},
    {"endpoint",
     [](const UaGenericStructureValue& v) {
         EXPECT_EQ(text(v.genericStructure("Server").value("ProductUri")), UaString("urn:quenvale"));
         EXPECT_EQ(v.genericStructureArray("UserIdentityTokens").length(), 2);
         EXPECT_EQ(text(v.genericStructureArray("UserIdentityTokens")[1].value("PolicyId")), UaString("user"));
         EXPECT_EQ(text(v.value("SecurityLevel")), UaString("3"));
     }},
    {"argument", [](const UaGenericStructureValue& v) { EXPECT_EQ(text(v.value("Name")), UaString("Speed")); }},
    {"enum_value", [](const UaGenericStructureValue& v) { EXPECT_EQ(text(v.value("Value")), UaString("5")); }},
    {"structure_definition",
     [](const UaGenericStructureValue& v) {
         const UaGenericStructureArray fields = v.genericStructureArray("Fields");
         ASSERT_EQ(fields.length(), 2);
         EXPECT_EQ(text(fields[1].value("MaxStringLength")), UaString("64"));
     }},
    {"fixture_point", [](const UaGenericStructureValue& v) { EXPECT_EQ(text(v.value("X")), UaString("1.5")); }},
    {"fixture_flags", [](const UaGenericStructureValue& v) { EXPECT_EQ(v.value("Value").arraySize(), -1); }},
    {"fixture_full",
     [](const UaGenericStructureValue& v) {
         EXPECT_EQ(v.encodingMask(), 3u);
         EXPECT_EQ(text(v.value("Note")), UaString("hi"));
         EXPECT_EQ(v.genericStructureArray("Points").length(), 2);
         EXPECT_EQ(v.genericUnion("Shape").switchValue(), 3);
         EXPECT_EQ(v.value("Diagnostics").type(), OpcUa_Types_DiagnosticInfo);
         EXPECT_EQ(UaGenericStructureValue::fieldToString(v.definition().child(2), v.field(2)), UaString("Blue"));
     }},
    {"fixture_minimal",
     [](const UaGenericStructureValue& v) {
         EXPECT_EQ(v.encodingMask(), 0u);
         EXPECT_FALSE(v.isFieldSet("Note"));
         EXPECT_TRUE(v.value("Diagnostics").isEmpty());
     }},
};

class GenericGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GenericGolden, DecodesAndWritesTheSameBytes)
{
    const Golden& g = golden(GetParam().name);
    const UaStructureDefinition definition = definitionOf(g.type);
    ASSERT_FALSE(definition.name().isEmpty()) << g.type;
    UaGenericStructureValue value;
    ASSERT_TRUE(value.setFromByteString(byteString(g.body), definition).isGood());
    GetParam().check(value);
    UaGenericStructureValue copy = value;
    EXPECT_EQ(encoded(copy), g.body);
}
INSTANTIATE_TEST_SUITE_P(Generic, GenericGolden, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenericGoldenUnion, ShapeLabel)
{
    const Golden& g = golden("fixture_shape_label");
    UaGenericUnionValue shape;
    ASSERT_TRUE(shape.setFromByteString(byteString(g.body), definitionOf("Shape")).isGood());
    EXPECT_EQ(shape.toString(), UaString("Label: round"));
    EXPECT_EQ(encoded(shape), g.body);
}

// The same bytes through option-set definitions: Access as a UInt32 mask, Flags as
// the OptionSet structure.
TEST(GenericGoldenOptionSets, BothFormsReadTheFixtureBits)
{
    UaOptionSetDefinition access;
    access.setName("Access");
    access.setDataTypeId(UaNodeId(201, 1));
    access.setBaseType(UaOptionSetDefinition::BaseType_UInt32);
    UaOptionSetDefinition flags;
    flags.setName("Flags");
    flags.setDataTypeId(UaNodeId(200, 1));
    flags.setBaseType(UaOptionSetDefinition::BaseType_OptionSet);
    for (const char* name : {"Read", "Write", "Execute"}) {
        access.addChild(UaLocalizedText("", name));
        flags.addChild(UaLocalizedText("", name));
    }
    const UaStructureDefinition fixture = definitionOf("Fixture");
    UaStructureDefinition withSets;
    withSets.setName("Fixture");
    for (int i = 0; i < fixture.childrenCount(); ++i) {
        UaStructureField field = fixture.child(i);
        if (field.name() == UaString("Access"))
            field.setOptionSetDefinition(access);
        if (field.name() == UaString("Flags"))
            field.setOptionSetDefinition(flags);
        withSets.addChild(field);
    }
    const Golden& g = golden("fixture_full");
    UaGenericStructureValue value;
    ASSERT_TRUE(value.setFromByteString(byteString(g.body), withSets).isGood());
    EXPECT_EQ(std::string(value.genericOptionSet("Access").toString().toUtf8()), "[Read|Execute]");
    EXPECT_EQ(std::string(value.genericOptionSet("Flags").toString().toUtf8()), "[Read|Execute]");
    EXPECT_TRUE(value.genericOptionSet("Flags").validBit(1));
    EXPECT_EQ(encoded(value), g.body);
}

// ---- ExtensionObject forms

TEST(GenericGoldenExtensionObject, BodyLentAndWrittenBack)
{
    const Golden& g = golden("endpoint");
    UaStructureDefinition definition = definitionOf("EndpointDescription");
    definition.setBinaryEncodingId(UaNodeId(314, 0));

    UaGenericStructureValue direct;
    ASSERT_TRUE(direct.setFromByteString(byteString(g.body), definition).isGood());

    UaExtensionObject object;
    ASSERT_TRUE(object.setGenericValue(direct, OpcUa_ExtensionObjectEncoding_Binary).isGood());
    EXPECT_TRUE(object.encodingTypeId() == UaNodeId(314, 0));
    EXPECT_EQ(object.encoding(), OpcUa_ExtensionObjectEncoding_Binary);
    EXPECT_EQ(toBytes(UaByteString(*object.binaryBody())), g.body);

    UaStatus status;
    const UaGenericStructureValue lent = object.toGenericStructureValue(definition, &status);
    EXPECT_TRUE(status.isGood());
    EXPECT_TRUE(lent == direct);

    // A body cut short gives an empty value and the decoding error.
    UaExtensionObject cut;
    Bytes shorter(g.body.begin(), g.body.end() - 3);
    UaGenericStructureValue partial;
    partial.setDefinition(definition, false);
    ASSERT_TRUE(partial.setFromByteString(byteString(Bytes(g.body)), definition).isGood());
    ASSERT_TRUE(partial.toExtensionObject(cut).isGood());
    OpcUa_ByteString_Clear(&cut.toOpcUaExtensionObject()->Body.Binary);
    byteString(shorter).copyTo(&cut.toOpcUaExtensionObject()->Body.Binary);
    const UaGenericStructureValue broken = cut.toGenericStructureValue(definition, &status);
    EXPECT_EQ(status.statusCode(), 0x80070000u);
    EXPECT_TRUE(broken.definition().isNull());
    EXPECT_EQ(broken.field(0).kind(), UaStructureFieldDataKind::Empty);
}

} // namespace
