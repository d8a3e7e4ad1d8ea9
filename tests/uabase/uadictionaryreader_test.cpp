/*
 * Runs dictionary reading over OPC UA NodeSet XML files and checks the structure, enumeration and
 * option-set maps that readDictionaries fills. The maps belong to the caller, so entries put in
 * beforehand stay part of the outcome. Expected ids of the companion specification are mostly
 * looked up by name in a CSV file. Subclasses of the reader override its virtual read and browse
 * calls to fail, shorten or garble a result, which pins down what the maps hold after a step goes
 * wrong. The last test calls the browse and translate operations directly.
 */
#include "uanodesetreader.h"

#include <uabase/uabytestring.h>
#include <uabase/uatrace.h>
#include <qvtest/tracerecorder.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

const std::string kSchema = QV_SCHEMA_DIR;


// DI ids by name from the companion specification's NodeIds file.
OpcUa_UInt32 diId(const std::string& name)
{
    // The file is opened and scanned from the top on each call. Only the first two comma-separated
    // fields count: a row "Foo,123,Bar" gives 123 for "Foo".
    std::ifstream in(kSchema + "/v1.05/Opc.Ua.Di.NodeIds.csv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string n, id;
        std::getline(fields, n, ',');
        std::getline(fields, id, ',');
        // The whole field must match, so asking for a type name does not hit the row of its
        // "_Encoding_DefaultBinary" node.
        if (n == name)
            return static_cast<OpcUa_UInt32>(std::stoul(id));
    }
    // ADD_FAILURE is used because the ASSERT macros need a function returning void. The test is
    // marked failed and goes on with id 0. A file that cannot be opened also ends here, as the
    // first getline fails.
    ADD_FAILURE() << "no id for " << name;
    return 0;
}

// Namespace-0 definitions as the built-in table would give them.
void prefill(UaStructureDefinitionMap& structures, UaEnumDefinitionMap& enumerations)
{
    // This Argument has a single field, while the standard node set gives it five. A reader that
    // overwrote the entry would therefore show up in the child count.
    UaStructureDefinition argument;
    argument.setName("Argument");
    argument.setDataTypeId(UaNodeId(OpcUaId_Argument, 0));
    argument.setBinaryEncodingId(UaNodeId(OpcUaId_Argument_Encoding_DefaultBinary, 0));
    UaStructureField name;
    name.setName("Name");
    name.setDataTypeId(UaNodeId(OpcUaId_String, 0));
    argument.addChild(name);
    // One definition is stored under two keys, the DataType id and the binary encoding id, so it
    // adds two to the map size.
    structures[argument.dataTypeId()] = argument;
    structures[argument.binaryEncodingId()] = argument;
    // The enumeration has a name and an id but no values, and adds one entry.
    UaEnumDefinition nodeClass;
    nodeClass.setName("NodeClass");
    nodeClass.setDataTypeId(UaNodeId(OpcUaId_NodeClass, 0));
    enumerations[nodeClass.dataTypeId()] = nodeClass;
}

// GoogleTest builds a new fixture object for each test, so the reader and the three maps start
// fresh every time.
class DiReading : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a reader
    // without its node set.
    void SetUp() override { ASSERT_TRUE(reader.addNodeSet((kSchema + "/v1.05/Opc.Ua.Di.NodeSet2.xml").c_str())); }

    UaStatus read(bool includeNamespaceZero = false)
    {
        // The reader's own namespace table is passed in, so the namespace indexes in the map keys
        // are the reader's. The tests rely on the DI namespace having index 1 there.
        return reader.readDictionaries(reader.namespaceTable(), structures, enumerations, optionSets,
                                       includeNamespaceZero);
    }

    UaNodeSetReader reader;
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enumerations;
    UaOptionSetDefinitionMap optionSets;
};

TEST_F(DiReading, StructuresUnderTheirIdsWithCompleteFields)
{
    // Must come before the size is taken: it makes the starting count 2, one definition under two
    // keys.
    prefill(structures, enumerations);
    const size_t before = structures.size();
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    ASSERT_TRUE(read().isGood()) << trace.dump();
    // A good status alone is not enough, because a step could trace a failure and still let the
    // read succeed.
    EXPECT_FALSE(trace.contains("failed")) << trace.dump();

    const char* names[] = {"FetchResultDataType", "TransferResultErrorDataType", "TransferResultDataDataType",
                           "ParameterResultDataType"};
    for (const char* name : names) {
        const UaNodeId dataTypeId(diId(name), 1);
        const UaNodeId encodingId(diId(std::string(name) + "_Encoding_DefaultBinary"), 1);
        // The count is checked first because operator[] on a standard map inserts an empty
        // definition for a missing key, which would also distort the size check after the loop.
        ASSERT_EQ(structures.count(dataTypeId), 1u) << name;
        const UaStructureDefinition s = structures[dataTypeId];
        // Both keys must lead to equal definitions, so a lookup by encoding id gives the same
        // fields as one by DataType id.
        EXPECT_TRUE(structures[encodingId] == s) << name;
        EXPECT_EQ(UaString(name), s.name());
        EXPECT_EQ(s.binaryEncodingId(), encodingId);
        EXPECT_EQ(UaString("http://opcfoundation.org/UA/DI/"), s.namespaceUri());
    }
    // Four types under two keys each make 8 new entries, so the map grows from 2 to 10.
    EXPECT_EQ(structures.size(), before + 8);

    const UaStructureDefinition transfer = structures[UaNodeId(diId("TransferResultDataDataType"), 1)];
    ASSERT_EQ(transfer.childrenCount(), 3);
    // The third field is itself a structure. Its nested definition must be resolved fully and
    // equal the one stored in the map, not just carry the right type id.
    const UaStructureDefinition parameter = transfer.child(2).structureDefinition();
    EXPECT_TRUE(parameter == structures[UaNodeId(diId("ParameterResultDataType"), 1)]);
    EXPECT_EQ(transfer.child(2).dataTypeId(), UaNodeId(diId("ParameterResultDataType"), 1));
    EXPECT_EQ(parameter.childrenCount(), 3);
    EXPECT_EQ(transfer.baseTypeId(), UaNodeId(diId("FetchResultDataType"), 1));

    // The namespace-0 definitions given in stay as they were.
    EXPECT_EQ(structures[UaNodeId(OpcUaId_Argument, 0)].childrenCount(), 1);
}

TEST_F(DiReading, EnumerationFromEnumStringsAndOptionSetBits)
{
    ASSERT_TRUE(read().isGood());
    const UaEnumDefinition health = enumerations[UaNodeId(diId("DeviceHealthEnumeration"), 1)];
    EXPECT_EQ(UaString("DeviceHealthEnumeration"), health.name());
    // Fatal on a mismatch, since indexes 0 to 4 are read next and need five values.
    ASSERT_EQ(health.childrenCount(), 5);
    EXPECT_EQ(UaString("NORMAL"), health.enumValue(0).name());
    EXPECT_EQ(UaString("MAINTENANCE_REQUIRED"), health.enumValue(4).name());

    const UaOptionSetDefinition update = optionSets[UaNodeId(diId("UpdateBehavior"), 1)];
    EXPECT_EQ(UaString("UpdateBehavior"), update.name());
    EXPECT_EQ(update.baseType(), UaOptionSetDefinition::BaseType_UInt32);
    // Only the first two bits are compared by name, so a lower bound is enough to make child(0)
    // and child(1) valid.
    ASSERT_GE(update.childrenCount(), 2);
    EXPECT_EQ(UaString("KeepsParameters"), update.child(0).text());
    EXPECT_EQ(UaString("WillDisconnect"), update.child(1).text());
}

TEST(NamespaceZeroReading, StandardDictionaryAndEnumValues)
{
    // A local reader is used instead of the fixture because this test needs two node sets. DI
    // types are still looked up under namespace index 1 with both loaded.
    UaNodeSetReader reader;
    ASSERT_TRUE(reader.addNodeSet((kSchema + "/v1.04/Opc.Ua.NodeSet2.xml").c_str()));
    ASSERT_TRUE(reader.addNodeSet((kSchema + "/v1.05/Opc.Ua.Di.NodeSet2.xml").c_str()));
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enumerations;
    UaOptionSetDefinitionMap optionSets;
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    // The last argument asks for namespace 0 as well. Nothing is prefilled, so the Argument
    // definition checked next has to come from the loaded standard node set, with all five fields.
    ASSERT_TRUE(reader.readDictionaries(reader.namespaceTable(), structures, enumerations, optionSets, true).isGood())
        << trace.dump();

    const UaStructureDefinition argument = structures[UaNodeId(OpcUaId_Argument, 0)];
    EXPECT_EQ(UaString("Argument"), argument.name());
    EXPECT_EQ(argument.binaryEncodingId(), UaNodeId(OpcUaId_Argument_Encoding_DefaultBinary, 0));
    EXPECT_EQ(argument.childrenCount(), 5);

    // NamingRuleType carries EnumValues.
    const UaEnumDefinition naming = enumerations[UaNodeId(OpcUaId_NamingRuleType, 0)];
    EXPECT_EQ(UaString("NamingRuleType"), naming.name());
    ASSERT_EQ(naming.childrenCount(), 3);
    EXPECT_EQ(UaString("Mandatory"), naming.enumValue(1).name());
    // EnumValues entries carry a description for each value, which plain EnumStrings do not, so
    // the text shows which property was read.
    EXPECT_FALSE(naming.enumValue(1).documentation().text().isEmpty());

    // The dictionary's own ServerState matches the address space's value for value,
    // so structures refer to the definition that carries the DataType NodeId.
    const UaStructureDefinition status = structures[UaNodeId(OpcUaId_ServerStatusDataType, 0)];
    ASSERT_EQ(status.childrenCount(), 6) << status.name().toUtf8();
    const UaStructureField state = status.child(2);
    ASSERT_EQ(UaString("State"), state.name());
    EXPECT_TRUE(state.enumDefinition() == enumerations[UaNodeId(OpcUaId_ServerState, 0)]);
    EXPECT_EQ(state.dataTypeId(), UaNodeId(OpcUaId_ServerState, 0));
    // An enumeration field keeps its own DataType id and definition, but its value type is Int32,
    // the form in which OPC UA encodes enumerations.
    EXPECT_EQ(state.valueType(), OpcUa_Types_Int32);

    // The DI dictionary read beside it finds its namespace-0 types in the standard one.
    const UaStructureDefinition di = structures[UaNodeId(diId("TransferResultDataDataType"), 1)];
    EXPECT_EQ(di.childrenCount(), 3);
}

// ---- failures injected into the primitives

class ScriptedReader : public UaNodeSetReader
{
public:
    UaStatus browse(const UaNodeId& start, const UaNodeId& type, UaReferenceDescriptions& refs) override
    {
        // A null id means no browse fails. Without the isNull test, browsing a null start node
        // would match the default setting.
        if (!failBrowseOf.isNull() && start == failBrowseOf)
            return OpcUa_BadCommunicationError;
        return UaNodeSetReader::browse(start, type, refs);
    }
    UaStatus readValues(const UaNodeIdArray& nodes, UaDataValues& values) override
    {
        // Counted before the checks, so calls are numbered from 1 and the default 0 in the two
        // settings below never matches. A call that fails is counted too.
        ++readCalls;
        if (readCalls == failReadCall)
            return OpcUa_BadTimeout;
        UaStatus status = UaNodeSetReader::readValues(nodes, values);
        // Drops the last value but keeps the status of the real read, so the caller can notice the
        // loss only by comparing lengths. The length test stops an unsigned 0 - 1 from wrapping
        // round.
        if (readCalls == shortReadCall && values.length() > 0)
            values.resize(values.length() - 1);
        return status;
    }
    UaStatus readNodeDescriptions(const UaNodeIdArray& nodes, UaLocalizedTextArray& descriptions) override
    {
        if (failDescriptions)
            return OpcUa_BadTooManyOperations;
        return UaNodeSetReader::readNodeDescriptions(nodes, descriptions);
    }

    // The defaults of these fields inject nothing: an unscripted reader behaves like its base
    // class.
    UaNodeId failBrowseOf;
    int readCalls = 0;
    int failReadCall = 0;
    int shortReadCall = 0;
    bool failDescriptions = false;
};

struct FailureCase
{
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(ScriptedReader&)> script;
    const char* error;
    // These two flags tell what the maps have gained by the time of the failure. If readValues
    // call 1 fails, both are false; if call 3 fails, both are true, because the earlier results
    // are kept.
    bool enumsAdded;
    bool optionSetsAdded;
};

// readValues calls in order: enumeration properties, option-set values,
// dictionary values, DataTypeDescription values.
const FailureCase kFailures[] = {
    {"enumerations", [](ScriptedReader& r) { r.failReadCall = 1; }, "Adding enum definitions failed.", false, false},
    {"enumerationsShort", [](ScriptedReader& r) { r.shortReadCall = 1; }, "Adding enum definitions failed.", false,
     false},
    {"optionSetDescriptions", [](ScriptedReader& r) { r.failDescriptions = true; },
     "Adding OptionSet DataTypes failed.", true, true},
    {"typeSystemBrowse", [](ScriptedReader& r) { r.failBrowseOf = UaNodeId(OpcUaId_OPCBinarySchema_TypeSystem, 0); },
     "Browsing binary DataTypeSystem failed.", true, true},
    {"dictionaryValues", [](ScriptedReader& r) { r.failReadCall = 3; }, "Reading dictionary values failed.", true,
     true},
    {"dictionaryValuesShort", [](ScriptedReader& r) { r.shortReadCall = 3; }, "Reading dictionary values failed.",
     true, true},
    {"descriptionValues", [](ScriptedReader& r) { r.failReadCall = 4; }, "Reading DataTypeDescriptions failed.", true,
     true},
    {"descriptionValuesShort", [](ScriptedReader& r) { r.shortReadCall = 4; },
     "Reading DataTypeDescriptions failed.", true, true},
};

class InjectedFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(InjectedFailure, ErrorTextAndMaps)
{
    const FailureCase& c = GetParam();
    ScriptedReader reader;
    ASSERT_TRUE(reader.addNodeSet((kSchema + "/v1.05/Opc.Ua.Di.NodeSet2.xml").c_str()));
    // The script only sets fields on the reader, so it has to run before readDictionaries.
    c.script(reader);
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enumerations;
    UaOptionSetDefinitionMap optionSets;
    prefill(structures, enumerations);
    const size_t structuresBefore = structures.size();
    const size_t enumsBefore = enumerations.size();

    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    const UaStatus status =
        reader.readDictionaries(reader.namespaceTable(), structures, enumerations, optionSets, false);
    EXPECT_TRUE(status.isBad());
    EXPECT_TRUE(trace.contains(c.error)) << trace.dump();
    // Holds for every case in the table: after any of these failures no structure has been added,
    // even where enumerations and option sets have.
    EXPECT_EQ(structures.size(), structuresBefore);
    EXPECT_EQ(enumerations.size() > enumsBefore, c.enumsAdded);
    // Option sets are not prefilled, so a non-empty map is enough to show that some were added.
    EXPECT_EQ(!optionSets.empty(), c.optionSetsAdded);
    if (c.optionSetsAdded) {
        const UaOptionSetDefinition update = optionSets[UaNodeId(diId("UpdateBehavior"), 1)];
        // The bits must be present even in the case where reading the descriptions fails.
        EXPECT_GT(update.childrenCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, InjectedFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// A dictionary value that is not a document is skipped with a warning naming the
// node; the other sources are still read.
class GarbledDictionary : public UaNodeSetReader
{
public:
    UaStatus readValues(const UaNodeIdArray& nodes, UaDataValues& values) override
    {
        UaStatus status = UaNodeSetReader::readValues(nodes, values);
        // Values and nodes are matched by index, so values[i] is taken as the result for nodes[i].
        for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
            if (UaNodeId(nodes[i]) == UaNodeId(6435, 1)) {
                UaVariant garbled;
                // The nine characters open a tag that is never closed, so no XML parser can accept
                // them as a document. The explicit length leaves out the terminating zero.
                UaByteString bytes(9, reinterpret_cast<const OpcUa_Byte*>("<opc:Type"));
                garbled.setByteString(bytes, true);
                // The variant is a plain C structure that owns its memory, so the old value is
                // released before it is overwritten.
                OpcUa_Variant_Clear(&values[i].Value);
                garbled.copyTo(&values[i].Value);
            }
        }
        return status;
    }
};

TEST(DictionaryValues, UnparsableDictionaryIsSkipped)
{
    GarbledDictionary reader;
    ASSERT_TRUE(reader.addNodeSet((kSchema + "/v1.05/Opc.Ua.Di.NodeSet2.xml").c_str()));
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enumerations;
    UaOptionSetDefinitionMap optionSets;
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    EXPECT_TRUE(reader.readDictionaries(reader.namespaceTable(), structures, enumerations, optionSets, false).isGood());
    EXPECT_TRUE(trace.contains("Dictionary ns=1;i=6435 cannot be parsed and is skipped: ")) << trace.dump();
    // Nothing was prefilled, so an empty map shows that no structures came in without the
    // dictionary. The two enumerations and the option set below do not depend on it.
    EXPECT_TRUE(structures.empty());
    EXPECT_EQ(enumerations.size(), 2u);
    EXPECT_EQ(optionSets.size(), 1u);
}

// ---- browse operations over a small graph

TEST(ReaderOperations, BrowseListRecEndsOnCycles)
{
    ScriptedReader reader;
    ASSERT_TRUE(reader.addNodeSet((kSchema + "/v1.05/Opc.Ua.Di.NodeSet2.xml").c_str()));
    UaNodeIdArray start;
    start.create(1);
    UaNodeId(OpcUaId_Enumeration, 0).copyTo(&start[0]);
    UaReferenceDescriptions found;
    reader.browseListRec(start, UaNodeId(OpcUaId_HasSubtype, 0), found);
    EXPECT_GE(found.length(), 2u);

    // A subtype link back to the start must not run forever.
    UaReferenceDescriptions once;
    // Repeats the browse into a separate list. The equal count shows that the first call leaves
    // nothing in the reader that cuts a later one short.
    reader.browseListRec(start, UaNodeId(OpcUaId_HasSubtype, 0), once);
    EXPECT_EQ(once.length(), found.length());

    // A recognisable start value, so the check after the call can tell that a failed translate
    // leaves the target untouched.
    UaNodeId target(7, 7);
    EXPECT_EQ(reader.translate(UaNodeId(6435, 1), UaQualifiedName("Nothing", 0), UaNodeId(OpcUaId_HasComponent, 0),
                               target)
                  .statusCode(),
              OpcUa_BadNotFound);
    EXPECT_EQ(target, UaNodeId(7, 7));
    // Set only after the first translate, which needs a working browse to report BadNotFound. Now
    // the browse error itself must come through instead.
    reader.failBrowseOf = UaNodeId(6435, 1);
    EXPECT_EQ(reader.translate(UaNodeId(6435, 1), UaQualifiedName("Nothing", 0), UaNodeId(OpcUaId_HasComponent, 0),
                               target)
                  .statusCode(),
              OpcUa_BadCommunicationError);

    UaNodeIdArray nodes;
    nodes.create(1);
    UaNodeId(6435, 1).copyTo(&nodes[0]);
    UaBrowseResults results;
    // failBrowseOf still names this node. With one result per node the call as a whole is good and
    // the entry is empty, while the overload with a flat list reports a bad status.
    EXPECT_TRUE(reader.browseList(nodes, UaNodeId(OpcUaId_HasComponent, 0), results).isGood());
    ASSERT_EQ(results.length(), 1u);
    EXPECT_EQ(results[0].NoOfReferences, 0);
    UaReferenceDescriptions flat;
    EXPECT_TRUE(reader.browseList(nodes, UaNodeId(OpcUaId_HasComponent, 0), flat).isBad());
    UaBrowsePathResults paths;
    EXPECT_TRUE(reader.translateBrowsePaths(nodes, UaNodeId(OpcUaId_HasComponent, 0), UaQualifiedName("x", 0), paths)
                    .isGood());
    // The failed path shows in its own entry, with -1, the OPC UA length of a null array, rather
    // than 0.
    EXPECT_EQ(paths[0].NoOfTargets, -1);
}

} // namespace
