/*
 * Checks how binary schema dictionaries become structure and enumeration definitions, and how the
 * containers for those definitions behave. Most reader tests load an XML text or schema file, run
 * readTypes, register the result in a UaDictionaryDataMap and then run readDictionary, which
 * completes the fields. The table-driven suite wraps one structure body at a time in a common head
 * and expects either a field list or a warning plus removal. The remaining tests cover forward
 * references, whole schema files, prefix scanning, and the copy and lookup rules of the dictionary
 * classes.
 */
#include <uabase/uabsdreader.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uatrace.h>
#include <qvtest/tracerecorder.h>
#include <uabase/uaxmldocument.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Brackets the whole test run with one parser start and one cleanup, as the documents of all tests
// share the XML library. Registration happens during static initialization, before the tests run,
// and GoogleTest takes ownership of the object, so it must not be deleted here.
class Parser : public ::testing::Environment
{
public:
    void SetUp() override { UaXmlDocument::initParser(); }
    void TearDown() override { UaXmlDocument::cleanupParser(); }
};
::testing::Environment* const g_parser = ::testing::AddGlobalTestEnvironment(new Parser);

// Reads one document in both passes, as the dictionary reader does.
UaDictionaryData* readBoth(UaXmlDocument& doc, UaDictionaryDataMap& map, const UaNodeId& id)
{
    // The first pass sets this pointer through a reference parameter. The map must receive the
    // result before the second pass, since readDictionary gets only the document and the map and
    // has no other way to reach the dictionary. Callers use the returned pointer while their map
    // is still alive and don't delete it.
    UaDictionaryData* data = nullptr;
    UaBsdReader().readTypes(doc, data);
    map.add(id, data);
    UaBsdReader().readDictionary(doc, map);
    return data;
}

// Fields as "name:valueType", "[]" for arrays, "?" for optional ones.
std::string describe(const UaStructureDefinition& s)
{
    // A mandatory Int32 a followed by an optional Int32 array L reads "a:6,L:6[]?". The array mark
    // comes before the optional mark, and the expected strings in the tests depend on that order.
    std::string out;
    for (int i = 0; i < s.childrenCount(); ++i) {
        const UaStructureField f = s.child(i);
        if (!out.empty())
            out += ",";
        out += std::string(f.name().toUtf8()) + ":" + std::to_string(f.valueType());
        if (f.arrayType() == UaStructureField::ArrayType_Array)
            out += "[]";
        if (f.isOptional())
            out += "?";
    }
    return out;
}

// The root element is left open, so each test appends its structures and the closing
// TypeDictionary tag. E12 has a width that the reader does not support, and the value of EBig,
// 2147483648, is one more than a signed 32-bit integer can hold. Both are present in every
// document built from this head, not just in the cases that refer to them. Other serves as a valid
// structure to refer to and as a neighbour that must survive when T is removed.
const char* kHead =
    "<opc:TypeDictionary xmlns:opc='http://opcfoundation.org/BinarySchema/' xmlns:ua='http://opcfoundation.org/UA/'"
    " xmlns:u8='http://opcfoundation.org/UA/2008/02/Types.bsd' xmlns:tns='urn:t' TargetNamespace='urn:t'>"
    "<opc:EnumeratedType Name='E8' LengthInBits='8'><opc:EnumeratedValue Name='A' Value='0'/></opc:EnumeratedType>"
    "<opc:EnumeratedType Name='E16' LengthInBits='16'><opc:EnumeratedValue Name='A' Value='0'/></opc:EnumeratedType>"
    "<opc:EnumeratedType Name='E32' LengthInBits='32'><opc:EnumeratedValue Name='A' Value='-7'/></opc:EnumeratedType>"
    "<opc:EnumeratedType Name='E64' LengthInBits='64'><opc:EnumeratedValue Name='A' Value='0'/></opc:EnumeratedType>"
    "<opc:EnumeratedType Name='E12' LengthInBits='12'><opc:EnumeratedValue Name='A' Value='0'/></opc:EnumeratedType>"
    "<opc:EnumeratedType Name='EBig' LengthInBits='32'><opc:EnumeratedValue Name='A' Value='2147483648'/>"
    "</opc:EnumeratedType>"
    "<opc:StructuredType Name='Other'><opc:Field Name='x' TypeName='opc:Int32'/></opc:StructuredType>";

// Attribute values inside the argument need single quotes, as in the callers, because the text is
// pasted into the element unchanged.
std::string field(const char* attributes)
{
    return std::string("<opc:Field ") + attributes + "/>";
}

// These strings must stay above kBsd: objects with dynamic initialization in one source file are
// set up from top to bottom, and the table copies their contents.
const std::string kBits3 = field("Name='B0' TypeName='opc:Bit'") + field("Name='B1' TypeName='opc:Bit'") +
                           field("Name='B2' TypeName='opc:Bit'");
// Three single bits plus 29 reserved ones make 32, the total at which the cases below accept
// optional fields. With kBits3 alone the bit count is still open.
const std::string kMask = kBits3 + field("Name='Reserved' TypeName='opc:Bit' Length='29'");
// As the first field of a body, this UInt32 turns the structure into a union once later fields
// name it as their SwitchField. It does not show up among the resulting fields.
const std::string kSwitch = field("Name='SwitchField' TypeName='opc:UInt32'");

// One structure body with its expected outcome. Exactly one of warning and fields is set: a null
// warning means acceptance, and then fields must not be null because it is compared with a
// std::string.
struct BsdCase
{
    // Becomes part of the test name, so it must be unique in the table and made of letters, digits
    // or underscores.
    const char* name;
    std::string body;
    const char* warning;  // a part of the warning or error line; null when accepted
    const char* fields;   // the surviving structure's fields
};

// Accepted bodies come first, followed by those that must cost T its place in the dictionary.
// Several rejected ones sit right at a limit: bitsTo33 has 3 + 30 = 33 bits, unionSkipsValue goes
// from 1 to 3, and switchBitOutOfOrder starts with B1 although B0 has not been used. The length in
// bitLengthOverflow is 2^64 + 1, which would wrap to a harmless 1 in unchecked 64-bit arithmetic.
// In optionalFields the length field NoOfL and its array L share bit B1, and only L remains in the
// result.
const BsdCase kBsd[] = {
    {"plain", field("Name='a' TypeName='opc:Int32'") + field("Name='b' TypeName='opc:String'") +
                  field("Name='c' TypeName='opc:CharArray'"),
     nullptr, "a:6,b:12,c:12"},
    {"builtInPrefixes", field("Name='t' TypeName='u8:LocalizedText'") + field("Name='v' TypeName='ua:Variant'") +
                            field("Name='o' TypeName='tns:Other'"),
     nullptr, "t:21,v:24,o:22"},
    {"arrayDropsLengthField", field("Name='NoOfValues' TypeName='opc:Int32'") +
                                  field("Name='Values' TypeName='opc:Int32' LengthField='NoOfValues'"),
     nullptr, "Values:6[]"},
    {"optionalFields", kMask + field("Name='a' TypeName='opc:Int32' SwitchField='B0'") +
                           field("Name='NoOfL' TypeName='opc:Int32' SwitchField='B1'") +
                           field("Name='L' TypeName='opc:Int32' LengthField='NoOfL' SwitchField='B1'") +
                           field("Name='c' TypeName='opc:Double' SwitchField='B2' SwitchValue='1' "
                                 "SwitchOperand='Equal'") +
                           field("Name='m' TypeName='opc:Int32'"),
     nullptr, "a:6?,L:6[]?,c:11?,m:6"},
    {"union", kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='SwitchField' SwitchValue='1'") +
                  field("Name='b' TypeName='opc:String' SwitchField='SwitchField' SwitchValue='2'") +
                  field("Name='c' TypeName='opc:Boolean' SwitchField='SwitchField' SwitchValue='3'"),
     nullptr, "a:6,b:12,c:1"},
    {"enum8", field("Name='e' TypeName='tns:E8'"), nullptr, "e:3"},
    {"enum16", field("Name='e' TypeName='tns:E16'"), nullptr, "e:5"},
    {"enum32", field("Name='e' TypeName='tns:E32'"), nullptr, "e:6"},
    {"enum64", field("Name='e' TypeName='tns:E64'"), nullptr, "e:9"},
    {"enum12", field("Name='e' TypeName='tns:E12'"), "unsupported LengthInBits", nullptr},
    {"enumValueOutOfRange", field("Name='e' TypeName='tns:EBig'"), "out of range. Enumeration ignored", nullptr},
    {"unknownType", field("Name='u' TypeName='tns:Nothing'"), "could not interpret type tns:Nothing in field u",
     nullptr},
    {"unboundPrefix", field("Name='u' TypeName='zz:Int32'"), "Could not find dictionary data for namespace",
     nullptr},
    {"nsZeroStructureUnderTypesUri", field("Name='u' TypeName='u8:Argument'"),
     "Could not find dictionary data for namespace http://opcfoundation.org/UA/2008/02/Types.bsd", nullptr},
    {"terminator", field("Name='s' TypeName='opc:Int32' Terminator='0'"), "attribute \"Terminator\" in field s",
     nullptr},
    {"lengthInBytes", field("Name='s' TypeName='opc:Int32' IsLengthInBytes='true'"),
     "attribute \"IsLengthInBytes\" in field s", nullptr},
    {"lengthOnField", field("Name='s' TypeName='opc:Int32' Length='4'"), "attribute \"Length\" in field s", nullptr},
    {"bitsNotClosed", kBits3 + field("Name='a' TypeName='opc:Int32'"), "Invalid number of bits", nullptr},
    {"bitsTo33", kBits3 + field("Name='R' TypeName='opc:Bit' Length='30'"), "Invalid number of bits", nullptr},
    {"bitLengthTooLarge", field("Name='R' TypeName='opc:Bit' Length='40'"), "Length of Bit field R is out of range",
     nullptr},
    {"bitLengthOverflow", field("Name='R' TypeName='opc:Bit' Length='18446744073709551617'"),
     "Length of Bit field R is out of range", nullptr},
    {"bitLengthNegative", field("Name='R' TypeName='opc:Bit' Length='-3'"), "Length of Bit field R is out of range",
     nullptr},
    {"switchWithoutClosingBit", kBits3 + field("Name='a' TypeName='opc:Int32' SwitchField='B0'"),
     "Attribute \"SwitchField\" not allowed for first field in field a.", nullptr},
    {"bitAfterField", field("Name='a' TypeName='opc:Int32'") + field("Name='B' TypeName='opc:Bit'"),
     "only supports the DataType Bit at the beginning of a structure definition (type T, field B)", nullptr},
    {"bitAfterMask", kMask + field("Name='B' TypeName='opc:Bit'"),
     "does not support the DataType Bit after an array of bits is set (type T, field B)", nullptr},
    {"bitInUnion", kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='SwitchField' SwitchValue='1'") +
                       field("Name='B' TypeName='opc:Bit'"),
     "does not support the DataType Bit within unions (type T, field B)", nullptr},
    {"unionSkipsValue", kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='SwitchField' SwitchValue='1'") +
                            field("Name='b' TypeName='opc:Int32' SwitchField='SwitchField' SwitchValue='3'"),
     "Field b must have the SwitchValue 2", nullptr},
    {"unionMemberWithoutSwitch",
     kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='SwitchField' SwitchValue='1'") +
         field("Name='b' TypeName='opc:Int32'"),
     "All fields of a union should have a \"SwitchField\" attribute in field b.", nullptr},
    {"unionMemberWithoutValue", kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='SwitchField'"),
     "Field a must have attribute \"SwitchValue\"", nullptr},
    {"unionSwitchNotUInt32", field("Name='S' TypeName='opc:Int32'") +
                                 field("Name='a' TypeName='opc:Int32' SwitchField='S' SwitchValue='1'"),
     "DataType of \"SwitchField\" should be UInt32 in field a.", nullptr},
    {"unionSwitchNamesOther", kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='Other' SwitchValue='1'"),
     "\"SwitchField\" should be first field of a structure in field a.", nullptr},
    {"unionSwitchValueOverflow",
     kSwitch + field("Name='a' TypeName='opc:Int32' SwitchField='SwitchField' SwitchValue='99999999999'"),
     "SwitchValue of field a is out of range", nullptr},
    {"switchOperandNotEqual", kMask + field("Name='a' TypeName='opc:Int32' SwitchField='B0' SwitchOperand='NotEqual'"),
     "other values than \"Equal\" for attribute \"SwitchOperand\" in field a", nullptr},
    {"switchOperandAtStart", field("Name='a' TypeName='opc:Int32' SwitchOperand='Equal'"),
     "attribute \"SwitchOperand\" in field a", nullptr},
    {"switchValueAtStart", field("Name='a' TypeName='opc:Int32' SwitchValue='1'"),
     "attribute \"SwitchValue\" in field a", nullptr},
    {"switchValueAfterBits", kMask + field("Name='a' TypeName='opc:Int32' SwitchField='B0' SwitchValue='2'"),
     "Attribute \"SwitchValue\" of field a must be 1", nullptr},
    {"switchBitOutOfOrder", kMask + field("Name='a' TypeName='opc:Int32' SwitchField='B1'"),
     "attribute \"SwitchField\" in field a", nullptr},
};

class BsdSnippet : public ::testing::TestWithParam<BsdCase> {};

// Each body becomes structure T behind the common head and goes through both passes.
TEST_P(BsdSnippet, AcceptsOrRemoves)
{
    const BsdCase& c = GetParam();
    const std::string text = std::string(kHead) + "<opc:StructuredType Name='T'>" + c.body +
                             "</opc:StructuredType></opc:TypeDictionary>";
    UaXmlDocument doc;
    ASSERT_EQ(doc.loadXmlFromMemory(text.data(), static_cast<int>(text.size()), nullptr), 0);
    // Recording has to start before readBoth, as the expected lines are written while the passes
    // run.
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    UaDictionaryDataMap map;
    UaDictionaryData* data = readBoth(doc, map, UaNodeId(1, 1));
    // The lookup returns a definition by value, and one with an empty name stands for "not found".
    const UaStructureDefinition t = data->structure("T");
    // A rejected body must leave two traces, the specific reason and the removal of T. Checking
    // both ties the reason to the structure, which matters for enum12 and enumValueOutOfRange
    // because the enumerations at fault are in the head of every case.
    if (c.warning) {
        EXPECT_TRUE(trace.contains(c.warning)) << trace.dump();
        EXPECT_TRUE(t.name().isEmpty());
        EXPECT_TRUE(trace.contains("Structure T is removed from dictionary")) << trace.dump();
    } else {
        // Accepted cases don't ask for an empty trace, since the head itself contains enumerations
        // the reader complains about. The trace is printed only to explain a failure.
        EXPECT_FALSE(t.name().isEmpty()) << trace.dump();
        EXPECT_EQ(describe(t), c.fields);
    }
    // After both passes the document must stand on its root element again, so that it can be read
    // once more from the same position.
    EXPECT_STREQ(doc.getNodeName(), "TypeDictionary");
    // Removing T must not take a valid structure of the same dictionary with it.
    EXPECT_FALSE(data->structure("Other").name().isEmpty());
}

// The generator names each instance after its table entry, for example
// Rules/BsdSnippet.AcceptsOrRemoves/plain, so a failure points to its row.
INSTANTIATE_TEST_SUITE_P(Rules, BsdSnippet, ::testing::ValuesIn(kBsd),
                         [](const auto& info) { return std::string(info.param.name); });

// Looks at properties that the field list of the table-driven suite does not show: the union flag,
// the enumeration attached to a field, signed values and the namespace.
TEST(BsdReader, UnionIsMarkedAndEnumsKeepTheirValues)
{
    const std::string text = std::string(kHead) + "<opc:StructuredType Name='T'>" + kSwitch +
                             field("Name='a' TypeName='tns:E32' SwitchField='SwitchField' SwitchValue='1'") +
                             "</opc:StructuredType></opc:TypeDictionary>";
    UaXmlDocument doc;
    ASSERT_EQ(doc.loadXmlFromMemory(text.data(), static_cast<int>(text.size()), nullptr), 0);
    UaDictionaryDataMap map;
    UaDictionaryData* data = readBoth(doc, map, UaNodeId(1, 1));
    const UaStructureDefinition t = data->structure("T");
    EXPECT_TRUE(t.isUnion());
    EXPECT_TRUE(t.baseTypeId().isNull());
    // The field must carry the same definition that the dictionary returns, not just the matching
    // value type.
    EXPECT_TRUE(t.child(0).enumDefinition() == data->enumeration("E32"));
    EXPECT_EQ(data->enumeration("E32").child(0).value(), -7);
    // The enumeration is dropped as a whole when a value does not fit, so the lookup gives an
    // empty definition.
    EXPECT_TRUE(data->enumeration("EBig").name().isEmpty());
    EXPECT_EQ(UaString("urn:t"), t.namespaceUri());
}

// A uses B before B is described in the document. The test runs the passes separately to change
// the dictionary between them: Lost is taken out and B receives a data type id.
TEST(BsdReader, ForwardReferenceIsHeaderThenComplete)
{
    const std::string text = std::string(kHead) +
                             "<opc:StructuredType Name='A'><opc:Field Name='b' TypeName='tns:B'/></opc:StructuredType>"
                             "<opc:StructuredType Name='B'><opc:Documentation>doc of B</opc:Documentation>"
                             "<opc:Field Name='x' TypeName='opc:Int32'/><opc:Field Name='y' TypeName='opc:Float'/>"
                             "</opc:StructuredType>"
                             "<opc:StructuredType Name='Lost'><opc:Field Name='x' TypeName='opc:Int32'/>"
                             "</opc:StructuredType></opc:TypeDictionary>";
    UaXmlDocument doc;
    ASSERT_EQ(doc.loadXmlFromMemory(text.data(), static_cast<int>(text.size()), nullptr), 0);
    UaDictionaryDataMap map;
    UaDictionaryData* data = nullptr;
    UaBsdReader().readTypes(doc, data);
    map.add(UaNodeId(1, 1), data);
    // The document still describes Lost, so the second pass will come across a structure that the
    // dictionary no longer has.
    data->removeStructure(data->structure("Lost"));
    // The lookup hands out a value, so the changed header is stored again with addStructure, which
    // replaces the entry of the same name.
    UaStructureDefinition header = data->structure("B");
    header.setDataTypeId(UaNodeId(3002, 1));
    data->addStructure(header);

    // Created after the first pass, so the message about Lost can come only from the second.
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    UaBsdReader().readDictionary(doc, map);
    EXPECT_TRUE(trace.contains("Structure Lost not found"));
    const UaStructureDefinition a = data->structure("A");
    // Field b must refer to the finished B. Its id 3002 was set between the passes, while its
    // fields x and y and its documentation come from the document, so all of them being present
    // shows that the second pass added to the header rather than starting afresh.
    const UaStructureDefinition b = a.child(0).structureDefinition();
    EXPECT_TRUE(b == data->structure("B"));
    EXPECT_EQ(a.child(0).dataTypeId(), UaNodeId(3002, 1));
    EXPECT_EQ(describe(b), "x:6,y:10");
    EXPECT_EQ(UaString("doc of B"), b.documentation().text());
}

TEST(BsdReader, DeviceIntegrationForwardReferenceCompleteAfterSecondPass)
{
    UaXmlDocument doc;
    // QV_SCHEMA_DIR must be defined as a string literal, because it is joined with the file name
    // at compile time.
    ASSERT_EQ(doc.loadXmlFile(QV_SCHEMA_DIR "/v1.05/Opc.Ua.Di.Types.bsd"), 0);
    UaDictionaryDataMap map;
    UaDictionaryData* data = readBoth(doc, map, UaNodeId(6435, 1));
    const UaStructureDefinition transfer = data->structure("TransferResultDataDataType");
    EXPECT_EQ(describe(transfer), "SequenceNumber:6,EndOfResults:1,ParameterDefs:22[]");
    // Index 2 counts the resulting fields, from which array length fields are missing:
    // SequenceNumber is 0, EndOfResults is 1 and ParameterDefs is 2.
    const UaStructureDefinition parameter = transfer.child(2).structureDefinition();
    EXPECT_TRUE(parameter == data->structure("ParameterResultDataType"));
    EXPECT_EQ(describe(parameter), "NodePath:20[],StatusCode:19,Diagnostics:25");
    EXPECT_EQ(data->enumeration("DeviceHealthEnumeration").childrenCount(), 5);
    EXPECT_EQ(data->structures().size(), 4u);
}

// Compares the names that the schema declares with those still found after both passes. The
// difference must be exactly the expected set, so both a structure newly lost and one newly kept
// make the test fail.
TEST(BsdReader, StandardDictionaryDropsWhatItCannotRepresent)
{
    UaXmlDocument doc;
    ASSERT_EQ(doc.loadXmlFile(QV_SCHEMA_DIR "/v1.04/Opc.Ua.Types.bsd"), 0);
    // Collected straight from the XML and not from the reader, which gives the comparison an
    // independent source.
    std::set<std::string> declared;
    UaXmlElementList elements;
    doc.getChildren("StructuredType", elements);
    for (UaXmlElement& e : elements) {
        UaXmlValue name;
        e.getAttribute("Name", name);
        declared.insert(reinterpret_cast<const char*>(name.pValue));
    }
    UaDictionaryDataMap map;
    UaDictionaryData* data = readBoth(doc, map, UaNodeId(7617, 0));
    std::set<std::string> removed;
    for (const std::string& name : declared) {
        if (data->structure(UaString(name.c_str())).name().isEmpty())
            removed.insert(name);
    }
    // Removal spreads: a structure with a field whose type cannot be resolved goes, and so do
    // those that use it. That is how one absent type accounts for the second group of names.
    const std::set<std::string> expected = {
        // The built-in types the schema spells out as structures
        "DataValue", "DiagnosticInfo", "ExpandedNodeId", "ExtensionObject", "LocalizedText", "NodeId", "Variant",
        "XmlElement",
        // PermissionType is not in this file, and the node types carry RolePermissionType
        "RolePermissionType", "Node", "InstanceNode", "TypeNode", "ObjectNode", "ObjectTypeNode", "VariableNode",
        "VariableTypeNode", "ReferenceTypeNode", "MethodNode", "ViewNode", "DataTypeNode",
    };
    EXPECT_EQ(removed, expected);
    // Closes the gap left by the set comparison, which looks only at declared names: an additional
    // structure in the dictionary under some other name would break this sum.
    EXPECT_EQ(data->structures().size() + removed.size(), declared.size());
}

// The input breaks off after the last equals sign and declares tns twice, so it is not well-formed
// XML; the scan works on UTF-16 text without a document. Of the two tns declarations the later one
// wins, and the unfinished one adds nothing, which leaves two entries.
TEST(BsdReader, NamespacePrefixesFromText)
{
    std::map<UaString, UaString> prefixes;
    UaBsdReader reader;
    reader.readNamespacePrefixes(u"<a xmlns:opc=\"http://opcfoundation.org/BinarySchema/\" xmlns:tns=\"urn:a\" "
                                 u"xmlns:tns=\"urn:b\" xmlns:broken=",
                                 prefixes);
    EXPECT_EQ(prefixes.size(), 2u);
    EXPECT_EQ(UaString("urn:b"), prefixes[UaString("tns")]);
    EXPECT_EQ(UaString("http://opcfoundation.org/BinarySchema/"), prefixes[UaString("opc")]);
}

// ---- dictionary data

TEST(DictionaryData, SharingAndReplacement)
{
    UaDictionaryData data("urn:x");
    EXPECT_TRUE(data.structure("none").name().isEmpty());
    UaStructureDefinition s;
    s.setName("S");
    data.addStructure(s);
    UaStructureDefinition copy = data.structure("S");
    // An ordinary setter affects only this copy, so the stored definition keeps its empty
    // documentation.
    copy.setDocumentation(UaLocalizedText("", "changed"));
    EXPECT_TRUE(data.structure("S").documentation().text().isEmpty());
    UaStructureDefinition shared = data.structure("S");
    // The in-place setter writes to the data shared with the dictionary, so the change is visible
    // there without another addStructure.
    shared.setBaseTypeIdInPlace(UaNodeId(22, 0));
    EXPECT_EQ(data.structure("S").baseTypeId(), UaNodeId(22, 0));
    // The name S is already taken, so this replaces the stored definition instead of adding a
    // second one.
    data.addStructure(copy);
    EXPECT_EQ(UaString("changed"), data.structure("S").documentation().text());
    data.removeStructure(copy);
    EXPECT_TRUE(data.structure("S").name().isEmpty());
}

// Two dictionaries with the same namespace are registered under different node ids. Neither is
// deleted here after being handed to the map.
TEST(DictionaryDataMap, SharedNamespaceAndMapEntries)
{
    UaDictionaryDataMap map;
    UaDictionaryData* first = new UaDictionaryData("urn:x");
    UaDictionaryData* second = new UaDictionaryData("urn:x");
    UaStructureDefinition a, b, c;
    a.setName("A");
    a.setDataTypeId(UaNodeId(1, 1));
    a.setBinaryEncodingId(UaNodeId(2, 1));
    b.setName("B");
    b.setDataTypeId(UaNodeId(3, 1));
    c.setName("C");  // no ids
    first->addStructure(a);
    first->addStructure(c);
    second->addStructure(b);
    map.add(UaNodeId(20, 1), second);
    EXPECT_FALSE(map.hasSharedNamespace());
    // Only the second dictionary is registered at this point, so A cannot be found yet.
    EXPECT_TRUE(map.structure("urn:x", "A").name().isEmpty());
    map.add(UaNodeId(10, 1), first);
    EXPECT_TRUE(map.hasSharedNamespace());
    // With two candidates the result is the dictionary under the smaller id, 10, which was also
    // the later one to be added.
    EXPECT_EQ(map.findByNamespace("urn:x"), first);
    EXPECT_EQ(map.find(UaNodeId(20, 1)), second);
    EXPECT_EQ(map.find(UaNodeId(30, 1)), nullptr);
    // B is only in the second dictionary although findByNamespace returns the first, so this
    // lookup has to go through all dictionaries of the namespace.
    EXPECT_TRUE(map.structure("urn:x", "B") == b);
    EXPECT_TRUE(map.structure("urn:y", "B").name().isEmpty());

    UaStructureDefinitionMap structures;
    map.addStructuresToMap(structures);
    // A counts twice, under its data type id and its binary encoding id, B once, and C not at all
    // because it has no ids: 2 + 1 + 0 = 3. The size is checked before the subscript below, which
    // would insert an entry for an absent key.
    EXPECT_EQ(structures.size(), 3u);
    EXPECT_TRUE(structures[UaNodeId(2, 1)] == a);
    // Missing ids must not be entered under the null node id, where structures without ids would
    // collide.
    EXPECT_EQ(structures.count(UaNodeId()), 0u);
}

} // namespace
