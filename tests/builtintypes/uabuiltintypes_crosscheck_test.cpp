/*
 * Reads the OPC UA schema file Opc.Ua.Types.bsd at run time and compares what comes out with the
 * definitions that fillNamespaceZeroDefinitionsByName() puts into its maps. Both sides are turned
 * into text by the same helpers, so enumerations compare by value names and numbers, and
 * structures by the lines of fieldLine(). The differences are gathered in sets and matched against
 * complete expected lists, so a new difference fails the test and so does one that has vanished.
 */
#include <builtintypes/uabuiltintypes.h>

#include <uabase/uabsdreader.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uaxmldocument.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string str(const UaString& s) { return s.toUtf8() ? s.toUtf8() : ""; }

// "HeaderLayoutUri 12 -1 " ends in a blank because a plain field has no nested type name; the name
// of an enumeration or structure would follow it.
std::string fieldLine(const UaStructureField& f)
{
    return str(f.name()) + " " + std::to_string(f.valueType()) + " " + std::to_string(f.valueRank()) + " " +
           str(f.structureDefinition().name()) + str(f.enumDefinition().name());
}

std::string describe(const UaStructureDefinition& d)
{
    std::string out;
    for (int i = 0; i < d.childrenCount(); ++i)
        out += fieldLine(d.child(i)) + "\n";
    return out;
}

std::string describe(const UaEnumDefinition& d)
{
    std::string out;
    for (int i = 0; i < d.childrenCount(); ++i)
        out += str(d.child(i).name()) + "=" + std::to_string(d.child(i).value()) + "\n";
    return out;
}

TEST(BuiltInTableCrossCheck, DictionaryReaderAgreesExceptForTheOverrides)
{
    UaXmlDocument::initParser();
    UaDictionaryDataMap dictionaries;
    {
        UaXmlDocument doc;
        ASSERT_EQ(doc.loadXmlFile(QV_SCHEMA_DIR "/v1.04/Opc.Ua.Types.bsd"), 0);
        UaDictionaryData* data = nullptr;
        UaBsdReader().readTypes(doc, data);
        ASSERT_NE(data, nullptr);
        // The data goes into the map between the two passes, as readDictionary() is handed the map
        // and not the data. It is found again below under the same id.
        dictionaries.add(UaNodeId(7617, 0), data);
        UaBsdReader().readDictionary(doc, dictionaries);
    }
    // The inner block has destroyed the document by now, so none is left when the parser is shut
    // down.
    UaXmlDocument::cleanupParser();
    const UaDictionaryData* data = dictionaries.find(UaNodeId(7617, 0));
    ASSERT_NE(data, nullptr);

    UaStructureDefinitionByNameMap structures;
    UaEnumDefinitionByNameMap enums;
    fillNamespaceZeroDefinitionsByName(structures, enums);

    std::set<std::string> differentEnums;
    std::set<std::string> missingEnums;
    for (const auto& e : enums) {
        const UaEnumDefinition read = data->enumeration(e.second.name());
        // The lookup returns a value, not a pointer, so an empty name is the sign that nothing was
        // found.
        if (read.name().isEmpty())
            missingEnums.insert(str(e.second.name()));
        else if (describe(read) != describe(e.second))
            differentEnums.insert(str(e.second.name()));
    }
    EXPECT_EQ(missingEnums, std::set<std::string>({"PermissionType"}));
    EXPECT_EQ(differentEnums, std::set<std::string>({"DataSetFieldFlags", "DataSetFieldContentMask",
                                                     "UadpNetworkMessageContentMask", "UadpDataSetMessageContentMask",
                                                     "JsonNetworkMessageContentMask", "JsonDataSetMessageContentMask",
                                                     "AccessLevelType", "AccessLevelExType"}));

    // Field lines the table has and the reader has not, and the other way round.
    std::set<std::string> onlyTable, onlyReader, refused;
    for (const auto& s : structures) {
        const std::string name = str(s.second.name());
        const UaStructureDefinition read = data->structure(s.second.name());
        // A refusal spreads: RolePermissionType needs the missing PermissionType, and the node
        // types in turn hold arrays of RolePermissionType.
        if (read.name().isEmpty()) {
            refused.insert(name);
            continue;
        }
        if (describe(read) == describe(s.second))
            continue;
        // Only lines found on one side remain. A field whose rank differed would appear in both
        // results, once with each rank.
        std::set<std::string> a, b;
        for (int i = 0; i < s.second.childrenCount(); ++i)
            a.insert(fieldLine(s.second.child(i)));
        for (int i = 0; i < read.childrenCount(); ++i)
            b.insert(fieldLine(read.child(i)));
        for (const std::string& x : a)
            if (!b.count(x))
                onlyTable.insert(name + "." + x);
        for (const std::string& x : b)
            if (!a.count(x))
                onlyReader.insert(name + "." + x);
    }
    EXPECT_EQ(onlyTable, std::set<std::string>({
                             "WriterGroupDataType.HeaderLayoutUri 12 -1 ",
                             "DataSetReaderDataType.KeyFrameCount 7 -1 ",
                             "DataSetReaderDataType.HeaderLayoutUri 12 -1 ",
                             "BrokerDataSetWriterTransportDataType.RequestedDeliveryGuarantee 6 -1 "
                             "BrokerTransportQualityOfService",
                         }));
    EXPECT_EQ(onlyReader, std::set<std::string>());
    // The structures the reader refuses for want of PermissionType.
    EXPECT_EQ(refused, std::set<std::string>({"RolePermissionType", "Node", "ObjectNode", "ObjectTypeNode",
                                              "VariableNode", "VariableTypeNode", "ReferenceTypeNode", "MethodNode",
                                              "ViewNode", "DataTypeNode"}));
}

} // namespace
