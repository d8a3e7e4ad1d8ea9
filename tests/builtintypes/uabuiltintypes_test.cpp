/*
 * Checks the OPC UA namespace 0 definitions that the fill functions put into maps, keyed once by
 * node id and once by qualified name. byId() and byName() fill one const pair each on first use
 * and share it among the reading tests; tests that fill twice or run a single builder work on maps
 * of their own. Definitions are compared through describe(), which turns one into text, or field
 * by field against the example tables. The structures array gives the ids and the table order
 * against which keys and totals are checked.
 */
#include "uabuiltintypes_p.h"

#include <builtintypes/uabuiltintypes.h>
#include <builtintypes/uabuiltintypes_builders.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace UaBuiltInTable;

std::string str(const UaString& s) { return s.toUtf8() ? s.toUtf8() : ""; }

// One line per field: name, DataTypeId, value type, value rank and the nested type's name.
std::string describe(const UaStructureDefinition& d)
{
    // The head line carries name, id and documentation, so two definitions with equal fields but
    // different ids or texts still compare as different.
    std::string out = str(d.name()) + "#" + std::to_string(d.dataTypeId().identifierNumeric()) + "#" +
                      str(d.documentation().text()) + "\n";
    for (int i = 0; i < d.childrenCount(); ++i) {
        const UaStructureField f = d.child(i);
        out += str(f.name()) + " " + std::to_string(f.dataTypeId().identifierNumeric()) + " " +
               std::to_string(f.valueType()) + " " + std::to_string(f.valueRank()) + " " +
               str(f.structureDefinition().name()) + str(f.enumDefinition().name()) + "\n";
    }
    return out;
}

std::string describe(const UaEnumDefinition& d)
{
    // Gives "IdType#256#The type of identifier used in a node id." and then "Numeric=0" and so on,
    // one value per line.
    std::string out = str(d.name()) + "#" + std::to_string(d.dataTypeId().identifierNumeric()) + "#" +
                      str(d.documentation().text()) + "\n";
    for (int i = 0; i < d.childrenCount(); ++i)
        out += str(d.child(i).name()) + "=" + std::to_string(d.child(i).value()) + "\n";
    return out;
}

struct ByIdMaps {
    UaStructureDefinitionMap structures;
    UaEnumDefinitionMap enums;
    // Each structure lands under two keys, its data type id and its binary encoding id, so this
    // map holds twice as many entries as there are structures.
    ByIdMaps() { fillNamespaceZeroDefinitions(structures, enums); }
    // Searches by name, as the map is keyed by id. Either of a structure's two entries may be hit
    // first, which makes no difference because both hold the same definition. An unknown name
    // gives a null definition.
    UaStructureDefinition structure(const char* name) const
    {
        for (const auto& e : structures) {
            if (str(e.second.name()) == name)
                return e.second;
        }
        return UaStructureDefinition();
    }
};

struct ByNameMaps {
    UaStructureDefinitionByNameMap structures;
    UaEnumDefinitionByNameMap enums;
    ByNameMaps() { fillNamespaceZeroDefinitionsByName(structures, enums); }
};

const ByIdMaps& byId()
{
    // Filled on the first call and const from then on. The constness matters: operator[] on a map
    // would add an empty entry for an unknown key and spoil the counts for later tests, so the
    // tests use at(), find() and count().
    static const ByIdMaps maps;
    return maps;
}

const ByNameMaps& byName()
{
    static const ByNameMaps maps;
    return maps;
}

// An unknown name gives an empty field, whose empty name tells the caller.
UaStructureField fieldOf(const UaStructureDefinition& d, const char* name)
{
    for (int i = 0; i < d.childrenCount(); ++i) {
        if (str(d.child(i).name()) == name)
            return d.child(i);
    }
    return UaStructureField();
}

// Every nested field shares the stored, complete definition; returns the number of lookups.
template <class SMap, class EMap, class KeyOf>
int checkNesting(const SMap& structures, const EMap& enums, KeyOf keyOf)
{
    // Counts nested fields, not nested types. keyOf makes the map's key out of a nested
    // definition, so that one function serves both kinds of map.
    int lookups = 0;
    std::set<std::string> seen;
    for (const auto& e : structures) {
        // Without the skip the map by id would count each nested field twice, 626 instead of 313.
        if (!seen.insert(str(e.second.name())).second)
            continue;   // the second key of the same definition
        for (int i = 0; i < e.second.childrenCount(); ++i) {
            const UaStructureField f = e.second.child(i);
            const std::string where = str(e.second.name()) + "." + str(f.name());
            // An enumeration field has the value type of Int32, 6, and so has a plain Int32 field.
            // The data type id separates them: 257 with value type 6 is an enumeration, 6 with
            // value type 6 a number.
            const bool isEnum = f.valueType() == 6 && !(f.dataTypeId() == UaNodeId(6, 0));
            if (isEnum) {
                ++lookups;
                auto it = enums.find(keyOf(f.enumDefinition()));
                EXPECT_NE(it, enums.end()) << where;
                // EXPECT does not stop the test, so end() has to be kept from being dereferenced
                // here.
                if (it != enums.end()) {
                    EXPECT_TRUE(it->second == f.enumDefinition()) << where;
                }
                // An empty definition here would mean that the nested type was not yet in the map
                // when the field was built.
                EXPECT_GT(f.enumDefinition().childrenCount(), 0) << where;
            } else if (!f.structureDefinition().isNull()) {
                ++lookups;
                auto it = structures.find(keyOf(f.structureDefinition()));
                EXPECT_NE(it, structures.end()) << where;
                if (it != structures.end()) {
                    EXPECT_TRUE(it->second == f.structureDefinition()) << where;
                }
                EXPECT_GT(f.structureDefinition().childrenCount(), 0) << where;
            }
            if (isEnum || !f.structureDefinition().isNull()) {
                EXPECT_FALSE(f.dataTypeId().isNull()) << where;
            }
        }
    }
    return lookups;
}

TEST(BuiltInTable, FillByIdKeysAndSharing)
{
    const ByIdMaps& m = byId();
    // 258 structures under two keys each; the enumerations have one key each.
    EXPECT_EQ(m.structures.size(), 516u);
    EXPECT_EQ(m.enums.size(), 43u);
    std::set<unsigned> allowed;
    for (int i = 0; i < structureCount; ++i) {
        // Each listed id must be found and, in the next loop, no key may lie outside this set, so
        // together they fix the complete key set.
        allowed.insert(structures[i].id);
        allowed.insert(structures[i].binaryId);
        // The XML encoding id is no key; it is only kept inside the definition.
        EXPECT_EQ(m.structures.count(UaNodeId(structures[i].xmlId, 0)), 0u) << structures[i].name;
        const UaStructureDefinition a = m.structures.at(UaNodeId(structures[i].id, 0));
        EXPECT_TRUE(a == m.structures.at(UaNodeId(structures[i].binaryId, 0))) << structures[i].name;
        EXPECT_EQ(str(a.name()), structures[i].name);
        EXPECT_EQ(a.xmlEncodingId(), UaNodeId(structures[i].xmlId, 0));
        EXPECT_EQ(str(a.namespaceUri()), "http://opcfoundation.org/UA/");
    }
    for (const auto& e : m.structures) {
        EXPECT_EQ(e.first.namespaceIndex(), 0);
        EXPECT_EQ(allowed.count(e.first.identifierNumeric()), 1u);
    }
    for (const auto& e : m.enums) {
        EXPECT_EQ(e.first.namespaceIndex(), 0);
        EXPECT_EQ(e.first, e.second.dataTypeId());
    }
    EXPECT_EQ(m.structures.count(UaNodeId(630, 0)), 0u);
    // 625 is TimestampsToReturn, an enumeration, and so found in the other map.
    EXPECT_EQ(m.enums.count(UaNodeId(625, 0)), 1u);
    const int lookups = checkNesting(m.structures, m.enums, [](const UaAbstractDefinition& d) { return d.dataTypeId(); });
    // The same number comes out of the slices in TotalsOfTheTable: 30 + 62 fields in the first 53
    // structures and 28 + 136 + 57 in the rest make 313.
    EXPECT_EQ(lookups, 313);
    // Types the table leaves out are no keys.
    for (unsigned id : {12756u, 12190u, 12191u, 12890u, 12193u, 12194u})
        EXPECT_EQ(m.structures.count(UaNodeId(id, 0)), 0u) << id;
}

TEST(BuiltInTable, FillByNameKeysAndSharing)
{
    const ByNameMaps& m = byName();
    // By name there is one key per structure, hence half the entries of the map by id.
    EXPECT_EQ(m.structures.size(), 258u);
    EXPECT_EQ(m.enums.size(), 43u);
    for (const auto& e : m.structures) {
        EXPECT_EQ(e.first.namespaceIndex(), 0);
        EXPECT_EQ(str(e.first.name()), str(e.second.name()));
    }
    for (const auto& e : m.enums)
        EXPECT_EQ(str(e.first.name()), str(e.second.name()));
    const int lookups = checkNesting(m.structures, m.enums,
                                     [](const UaAbstractDefinition& d) { return UaQualifiedName(d.name(), 0); });
    EXPECT_EQ(lookups, 313);
    // Name order: namespace, length, then bytes.
    EXPECT_EQ(str(m.structures.begin()->first.name()), "Node");
    // "Node" with four letters comes before "Range" with five; plain alphabetical order would put
    // ActivateSessionRequest before both.
    EXPECT_EQ(str(std::next(m.structures.begin())->first.name()), "Range");
    // Both tables hold the same definitions.
    const ByIdMaps& ids = byId();
    for (const auto& e : m.structures)
        EXPECT_EQ(describe(e.second), describe(ids.structures.at(e.second.dataTypeId())));
    for (const auto& e : m.enums)
        EXPECT_EQ(describe(e.second), describe(ids.enums.at(e.second.dataTypeId())));
}

TEST(BuiltInTable, SecondFillKeepsCountsAndContents)
{
    UaStructureDefinitionMap s;
    UaEnumDefinitionMap e;
    // An entry from another namespace, which a fill has to leave as it is.
    const UaNodeId foreign(5001, 1);
    s[foreign] = UaStructureDefinition();
    s[foreign].setName("Foreign");
    fillNamespaceZeroDefinitions(s, e);
    // The maps iterate in key order, so unchanged contents give the same text twice. A second fill
    // that appended children to existing definitions would lengthen it.
    std::string before;
    for (const auto& x : s)
        before += describe(x.second);
    for (const auto& x : e)
        before += describe(x.second);
    fillNamespaceZeroDefinitions(s, e);
    std::string after;
    for (const auto& x : s)
        after += describe(x.second);
    for (const auto& x : e)
        after += describe(x.second);
    // 516 entries of the table plus the foreign one.
    EXPECT_EQ(s.size(), 517u);
    EXPECT_EQ(e.size(), 43u);
    EXPECT_EQ(before, after);
    EXPECT_EQ(str(s[foreign].name()), "Foreign");

    UaStructureDefinitionByNameMap sn;
    UaEnumDefinitionByNameMap en;
    fillNamespaceZeroDefinitionsByName(sn, en);
    std::string namesBefore;
    for (const auto& x : sn)
        namesBefore += describe(x.second);
    fillNamespaceZeroDefinitionsByName(sn, en);
    std::string namesAfter;
    for (const auto& x : sn)
        namesAfter += describe(x.second);
    EXPECT_EQ(sn.size(), 258u);
    EXPECT_EQ(en.size(), 43u);
    EXPECT_EQ(namesBefore, namesAfter);
}

// Worked examples: one field of one structure.
struct FieldCase {
    // Becomes part of the gtest test name, so it may hold only letters, digits and underscores and
    // has to be unique within the table.
    const char* label;
    const char* structure;
    const char* field;
    unsigned dataTypeId;
    // 22 for a structure and 6 for an enumeration. It is checked apart from the data type id
    // because the two can differ without a nested type: FieldFlags has id 15904 but value type 5.
    int valueType;
    // -1 for a single value, 1 for a one-dimensional array.
    int valueRank;
    // Value type 22 alone does not mean 'S': Address in PubSubConnectionDataType is 22 with 0
    // here, an extension object field that carries no definition.
    char nested;   // 'S' structure, 'E' enumeration, 0 none
    // Counted from 0 among the structure's children, such as 3 for NodesToRead in ReadRequest.
    int position;  // -1: not checked
};

// gtest prints a parameter through this operator, so failures show the label instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const FieldCase& c) { return os << c.label; }

// Reading a row: "StructDefFields" expects the field Fields of StructureDefinition to have id 101,
// to be an array (rank 1) of structures (22) and to carry a nested definition with that same id
// 101; its position is left open by -1.
const FieldCase kFields[] = {
    {"KeyValuePairKey", "KeyValuePair", "Key", 20, 20, -1, 0, 0},
    {"KeyValuePairValue", "KeyValuePair", "Value", 24, 24, -1, 0, 1},
    {"StructDefDefaultEncodingId", "StructureDefinition", "DefaultEncodingId", 17, 17, -1, 0, -1},
    {"StructDefBaseDataType", "StructureDefinition", "BaseDataType", 17, 17, -1, 0, -1},
    {"StructDefStructureType", "StructureDefinition", "StructureType", 98, 6, -1, 'E', -1},
    {"StructDefFields", "StructureDefinition", "Fields", 101, 22, 1, 'S', -1},
    {"FieldMetaDataFieldFlags", "FieldMetaData", "FieldFlags", 15904, 5, -1, 0, -1},
    {"RolePermissionPermissions", "RolePermissionType", "Permissions", 94, 6, -1, 'E', -1},
    {"WriterContentMask", "DataSetWriterDataType", "DataSetFieldContentMask", 15583, 6, -1, 'E', -1},
    {"ConnectionAddress", "PubSubConnectionDataType", "Address", 22, 22, -1, 0, -1},
    {"GroupSecurityKeyServices", "PubSubGroupDataType", "SecurityKeyServices", 312, 22, 1, 'S', -1},
    {"DataTypeNodeNodeId", "DataTypeNode", "NodeId", 17, 17, -1, 0, 0},
    {"DataTypeNodeNodeClass", "DataTypeNode", "NodeClass", 257, 6, -1, 'E', 1},
    {"DataTypeNodeBrowseName", "DataTypeNode", "BrowseName", 20, 20, -1, 0, 2},
    {"DataTypeNodeDisplayName", "DataTypeNode", "DisplayName", 21, 21, -1, 0, 3},
    {"DataTypeNodeDescription", "DataTypeNode", "Description", 21, 21, -1, 0, 4},
    {"DataTypeNodeWriteMask", "DataTypeNode", "WriteMask", 7, 7, -1, 0, 5},
    {"DataTypeNodeUserWriteMask", "DataTypeNode", "UserWriteMask", 7, 7, -1, 0, 6},
    {"DataTypeNodeRolePermissions", "DataTypeNode", "RolePermissions", 96, 22, 1, 'S', 7},
    {"DataTypeNodeUserRolePermissions", "DataTypeNode", "UserRolePermissions", 96, 22, 1, 'S', 8},
    {"DataTypeNodeAccessRestrictions", "DataTypeNode", "AccessRestrictions", 5, 5, -1, 0, 9},
    {"DataTypeNodeReferences", "DataTypeNode", "References", 285, 22, 1, 'S', 10},
    {"DataTypeNodeIsAbstract", "DataTypeNode", "IsAbstract", 1, 1, -1, 0, 11},
    {"DataTypeNodeDefinition", "DataTypeNode", "DataTypeDefinition", 22, 22, -1, 0, 12},
    {"RequestHeaderToken", "RequestHeader", "AuthenticationToken", 17, 17, -1, 0, 0},
    {"RequestHeaderTimestamp", "RequestHeader", "Timestamp", 13, 13, -1, 0, -1},
    {"RequestHeaderHandle", "RequestHeader", "RequestHandle", 7, 7, -1, 0, -1},
    {"RequestHeaderAdditional", "RequestHeader", "AdditionalHeader", 22, 22, -1, 0, -1},
    {"ResponseHeaderDiagnostics", "ResponseHeader", "ServiceDiagnostics", 25, 25, -1, 0, -1},
    {"ResponseHeaderStringTable", "ResponseHeader", "StringTable", 12, 12, 1, 0, -1},
    {"ResponseHeaderAdditional", "ResponseHeader", "AdditionalHeader", 22, 22, -1, 0, -1},
    {"EnumFieldName", "EnumField", "Name", 12, 12, -1, 0, 3},
    {"AppDescriptionType", "ApplicationDescription", "ApplicationType", 307, 6, -1, 'E', -1},
    {"SessionlessUrisVersion", "SessionlessInvokeRequestType", "UrisVersion", 7, 7, 1, 0, -1},
    {"UserTokenPolicyType", "UserTokenPolicy", "TokenType", 303, 6, -1, 'E', -1},
    {"EndpointServer", "EndpointDescription", "Server", 308, 22, -1, 'S', -1},
    {"EndpointSecurityMode", "EndpointDescription", "SecurityMode", 302, 6, -1, 'E', -1},
    {"EndpointTokens", "EndpointDescription", "UserIdentityTokens", 304, 22, 1, 'S', -1},
    {"EndpointSecurityLevel", "EndpointDescription", "SecurityLevel", 3, 3, -1, 0, -1},
    {"RegisteredServerNames", "RegisteredServer", "ServerNames", 21, 21, 1, 0, -1},
    {"RegisteredServerType", "RegisteredServer", "ServerType", 307, 6, -1, 'E', -1},
    {"OpenChannelRequestType", "OpenSecureChannelRequest", "RequestType", 315, 6, -1, 'E', -1},
    {"OpenChannelSecurityMode", "OpenSecureChannelRequest", "SecurityMode", 302, 6, -1, 'E', -1},
    {"CreateSessionCertificate", "CreateSessionRequest", "ClientCertificate", 15, 15, -1, 0, -1},
    {"CreateSessionTimeout", "CreateSessionRequest", "RequestedSessionTimeout", 11, 11, -1, 0, -1},
    {"CreateSessionSoftwareCerts", "CreateSessionResponse", "ServerSoftwareCertificates", 344, 22, 1, 'S', -1},
    {"ActivateLocaleIds", "ActivateSessionRequest", "LocaleIds", 12, 12, 1, 0, -1},
    {"ActivateIdentityToken", "ActivateSessionRequest", "UserIdentityToken", 22, 22, -1, 0, -1},
    {"VariableAttributesValue", "VariableAttributes", "Value", 24, 24, -1, 0, -1},
    {"VariableAttributesDims", "VariableAttributes", "ArrayDimensions", 7, 7, 1, 0, -1},
    {"VariableAttributesAccess", "VariableAttributes", "AccessLevel", 3, 3, -1, 0, -1},
    {"VariableTypeAttributesValue", "VariableTypeAttributes", "Value", 24, 24, -1, 0, -1},
    {"GenericAttributeValueValue", "GenericAttributeValue", "Value", 24, 24, -1, 0, -1},
    {"GenericAttributesValues", "GenericAttributes", "AttributeValues", 17606, 22, 1, 'S', -1},
    {"AddNodesItemNodeClass", "AddNodesItem", "NodeClass", 257, 6, -1, 'E', -1},
    {"AddNodesItemAttributes", "AddNodesItem", "NodeAttributes", 22, 22, -1, 0, -1},
    {"AddReferencesTargetClass", "AddReferencesItem", "TargetNodeClass", 257, 6, -1, 'E', -1},
    // ReadRequest in full
    {"ReadRequestHeader", "ReadRequest", "RequestHeader", 389, 22, -1, 'S', 0},
    {"ReadRequestMaxAge", "ReadRequest", "MaxAge", 11, 11, -1, 0, 1},
    {"ReadRequestTimestamps", "ReadRequest", "TimestampsToReturn", 625, 6, -1, 'E', 2},
    {"ReadRequestNodesToRead", "ReadRequest", "NodesToRead", 626, 22, 1, 'S', 3},
    {"SessionDiagClient", "SessionDiagnosticsDataType", "ClientDescription", 308, 22, -1, 'S', -1},
    {"SessionDiagUnauthorized", "SessionDiagnosticsDataType", "UnauthorizedRequestCount", 7, 7, -1, 0, -1},
    {"SessionDiagTotal", "SessionDiagnosticsDataType", "TotalRequestCount", 871, 22, -1, 'S', -1},
    {"ViewNodeNodeClass", "ViewNode", "NodeClass", 257, 6, -1, 'E', 1},
    {"ViewNodeReferences", "ViewNode", "References", 285, 22, 1, 'S', 10},
    {"ViewNodeContainsNoLoops", "ViewNode", "ContainsNoLoops", 1, 1, -1, 0, 11},
    {"ViewNodeEventNotifier", "ViewNode", "EventNotifier", 3, 3, -1, 0, 12},
    {"CreateMonItemsHeader", "CreateMonitoredItemsRequest", "RequestHeader", 389, 22, -1, 'S', 0},
    {"CreateMonItemsSubscription", "CreateMonitoredItemsRequest", "SubscriptionId", 7, 7, -1, 0, 1},
    {"CreateMonItemsTimestamps", "CreateMonitoredItemsRequest", "TimestampsToReturn", 625, 6, -1, 'E', 2},
    {"CreateMonItemsItems", "CreateMonitoredItemsRequest", "ItemsToCreate", 743, 22, 1, 'S', 3},
    // Fields the dictionary lacks
    {"OverrideWriterGroupHeaderLayout", "WriterGroupDataType", "HeaderLayoutUri", 12, 12, -1, 0, -1},
    {"OverrideReaderKeyFrameCount", "DataSetReaderDataType", "KeyFrameCount", 7, 7, -1, 0, -1},
    {"OverrideReaderHeaderLayout", "DataSetReaderDataType", "HeaderLayoutUri", 12, 12, -1, 0, -1},
    {"OverrideBrokerDeliveryGuarantee", "BrokerDataSetWriterTransportDataType", "RequestedDeliveryGuarantee", 15008,
     6, -1, 'E', -1},
};

class BuiltInField : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(BuiltInField, MatchesInBothTables)
{
    const FieldCase& c = GetParam();
    const UaStructureDefinition byIdDef = byId().structure(c.structure);
    ASSERT_FALSE(byIdDef.isNull()) << c.structure;
    const UaStructureDefinition byNameDef = byName().structures.at(UaQualifiedName(c.structure, 0));
    for (const UaStructureDefinition& d : {byIdDef, byNameDef}) {
        const UaStructureField f = fieldOf(d, c.field);
        // ASSERT, because the checks below mean nothing on the empty field that fieldOf() returns
        // for an unknown name.
        ASSERT_EQ(str(f.name()), c.field);
        EXPECT_EQ(f.dataTypeId(), UaNodeId(c.dataTypeId, 0));
        EXPECT_EQ(f.valueType(), c.valueType);
        EXPECT_EQ(f.valueRank(), c.valueRank);
        EXPECT_EQ(!f.structureDefinition().isNull(), c.nested == 'S');
        // The number of children decides, so an enumeration that is present but empty counts as
        // missing.
        EXPECT_EQ(f.enumDefinition().childrenCount() > 0, c.nested == 'E');
        if (c.nested == 'S') {
            EXPECT_EQ(f.structureDefinition().dataTypeId(), UaNodeId(c.dataTypeId, 0));
        }
        if (c.position >= 0) {
            EXPECT_EQ(str(d.child(c.position).name()), c.field);
        }
    }
}

// The label names the instance, as in "Examples/BuiltInField.MatchesInBothTables/KeyValuePairKey",
// which also serves as a filter for running one row.
INSTANTIATE_TEST_SUITE_P(Examples, BuiltInField, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.label); });

// Enumerations and their values, by name.
struct EnumCase {
    const char* label;
    // The name used for the map lookup; the label may be shorter, as with "UadpNetworkMask" for
    // UadpNetworkMessageContentMask.
    const char* enumeration;
    unsigned id;
    // The full number of values, while the list below may name just a few of them: PermissionType
    // has 18 and three are checked by name.
    int count;
    const char* documentation;
    std::vector<std::pair<int, const char*>> values;   // number -> name
};

std::ostream& operator<<(std::ostream& os, const EnumCase& c) { return os << c.label; }

// The flags are powers of two and can be checked as such: in NodeAttributesMask,
// AccessRestrictions is 16777216 = 2^24 and All is 33554431 = 2^25 - 1, that is bits 0 to 24
// together.
const EnumCase kEnums[] = {
    {"IdType", "IdType", 256, 4, "The type of identifier used in a node id.",
     {{0, "Numeric"}, {1, "String"}, {2, "Guid"}, {3, "Opaque"}}},
    {"NodeAttributesMask", "NodeAttributesMask", 348, 35, "The bits used to specify default attributes for a new node.",
     {{0, "None"}, {16777216, "AccessRestrictions"}, {33554431, "All"}, {26501220, "BaseNode"}, {26501356, "View"}}},
    {"PermissionType", "PermissionType", 94, 18, "", {{0, "None"}, {1, "Browse"}, {65536, "AddNode"}}},
    {"DataSetFieldFlags", "DataSetFieldFlags", 15904, 2, "", {{0, "None"}, {1, "PromotedField"}}},
    {"DataSetFieldContentMask", "DataSetFieldContentMask", 15583, 7, "", {{0, "None"}, {32, "RawDataEncoding"}}},
    {"UadpNetworkMask", "UadpNetworkMessageContentMask", 15642, 12, "", {{0, "None"}, {256, "Picoseconds"}}},
    {"UadpDataSetMask", "UadpDataSetMessageContentMask", 15646, 7, "", {{0, "None"}, {2, "PicoSeconds"}}},
    {"JsonNetworkMask", "JsonNetworkMessageContentMask", 15654, 7, "", {{0, "None"}, {32, "ReplyTo"}}},
    {"JsonDataSetMask", "JsonDataSetMessageContentMask", 15658, 6, "", {{0, "None"}, {16, "Status"}}},
    {"AccessLevelType", "AccessLevelType", 15031, 8, "",
     {{8, "HistoryWrite"}, {16, "SemanticChange"}, {32, "StatusWrite"}}},
    {"AccessLevelExType", "AccessLevelExType", 15406, 11, "",
     {{8, "HistoryWrite"}, {16, "SemanticChange"}, {1024, "WriteFullArrayOnly"}}},
    {"NamingRuleType", "NamingRuleType", 120, 3, "", {{1, "Mandatory"}, {3, "Constraint"}}},
};

class BuiltInEnum : public ::testing::TestWithParam<EnumCase>
{
};

TEST_P(BuiltInEnum, ValuesByNumber)
{
    const EnumCase& c = GetParam();
    const UaEnumDefinition a = byId().enums.at(UaNodeId(c.id, 0));
    const UaEnumDefinition b = byName().enums.at(UaQualifiedName(c.enumeration, 0));
    for (const UaEnumDefinition& d : {a, b}) {
        EXPECT_EQ(str(d.name()), c.enumeration);
        EXPECT_EQ(d.childrenCount(), c.count);
        EXPECT_EQ(str(d.documentation().text()), c.documentation);
        EXPECT_EQ(str(d.documentation().locale()), "");
        // enumValue() takes the number, not the position. The numbers have gaps, so 65536 in
        // PermissionType is far beyond its 18 children.
        for (const auto& v : c.values)
            EXPECT_EQ(str(d.enumValue(v.first).name()), v.second) << v.first;
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, BuiltInEnum, ::testing::ValuesIn(kEnums),
                         [](const ::testing::TestParamInfo<EnumCase>& i) { return std::string(i.param.label); });

TEST(BuiltInTable, BrowseResultMaskReadsBackByNumber)
{
    // The children come in rising value. ReferenceTypeInfo is 3 in the OPC UA standard, the flags
    // 1 and 2 together, and so stands between IsForward (2) and NodeClass (4).
    const UaEnumDefinition d = byId().enums.at(UaNodeId(517, 0));
    std::string order;
    for (int i = 0; i < d.childrenCount(); ++i)
        order += str(d.child(i).name()) + " ";
    EXPECT_EQ(order, "None ReferenceTypeId IsForward ReferenceTypeInfo NodeClass BrowseName DisplayName "
                     "TypeDefinition TargetInfo All ");
}

TEST(BuiltInTable, SessionDiagnosticsHas29Counters)
{
    const UaStructureDefinition d = byId().structures.at(UaNodeId(865, 0));
    // These are the two keys of one structure, so the definition has to be the same.
    EXPECT_TRUE(d == byId().structures.at(UaNodeId(867, 0)));
    ASSERT_EQ(d.childrenCount(), 43);
    int counters = 0;
    for (int i = 0; i < d.childrenCount(); ++i) {
        // A plain field gives a null definition with an empty name, so only the nested counters
        // match; the other 14 of the 43 fields do not.
        const UaStructureDefinition n = d.child(i).structureDefinition();
        if (str(n.name()) == "ServiceCounterDataType") {
            ++counters;
            EXPECT_EQ(n.childrenCount(), 2);
        }
    }
    EXPECT_EQ(counters, 29);
}

// Totals over slices of the table order.
struct Totals {
    // A field adds to exactly one of the five. Enumeration fields are not split by rank.
    int builtInScalar = 0, builtInArray = 0, enumFields = 0, structScalar = 0, structArray = 0;
};

// Covers the table positions first to first + count - 1. It walks the structures array rather than
// the map, whose order by name length would give other slices.
Totals totals(int first, int count)
{
    Totals t;
    for (int i = first; i < first + count; ++i) {
        const UaStructureDefinition d = byName().structures.at(UaQualifiedName(structures[i].name, 0));
        for (int k = 0; k < d.childrenCount(); ++k) {
            const UaStructureField f = d.child(k);
            const bool array = f.valueRank() == 1;
            // An extension object field without a nested definition falls through to the last
            // branch and counts as built in.
            if (f.valueType() == 6 && f.enumDefinition().childrenCount() > 0)
                ++t.enumFields;
            else if (!f.structureDefinition().isNull())
                ++(array ? t.structArray : t.structScalar);
            else
                ++(array ? t.builtInArray : t.builtInScalar);
        }
    }
    return t;
}

TEST(BuiltInTable, TotalsOfTheTable)
{
    int values = 0;
    for (const auto& e : byId().enums)
        values += e.second.childrenCount();
    EXPECT_EQ(values, 296);

    // The dictionary's documentation texts, typos included: ten enumerations and 86 structures.
    int documentedEnums = 0, documentedStructures = 0;
    for (const auto& e : byName().enums)
        documentedEnums += e.second.documentation().text().isEmpty() ? 0 : 1;
    for (const auto& e : byName().structures)
        documentedStructures += e.second.documentation().text().isEmpty() ? 0 : 1;
    EXPECT_EQ(documentedEnums, 10);
    EXPECT_EQ(documentedStructures, 86);
    EXPECT_EQ(str(byName().structures.at(UaQualifiedName("EndpointDescription", 0)).documentation().text()),
              "The description of a endpoint that can be used to access a server.");

    // Pins the start of the slice: were a structure added or removed before it, the numbers below
    // would belong to other types.
    ASSERT_EQ(str(UaString(structures[54].name)), "DataTypeNode");
    // Positions 54 to 120. This slice lies inside the range of rest below, so its numbers must not
    // be added to those of the other two.
    const Totals second = totals(54, 67);
    EXPECT_EQ(second.builtInScalar, 201);
    EXPECT_EQ(second.builtInArray, 27);
    EXPECT_EQ(second.enumFields, 9);
    EXPECT_EQ(second.structScalar, 33);
    EXPECT_EQ(second.structArray, 15);

    const Totals first = totals(0, 53);
    // 223 with 15 arrays leaves 208 single values; in the same way 62 nested structures with 56
    // arrays leave 6.
    EXPECT_EQ(first.builtInScalar + first.builtInArray, 223);
    EXPECT_EQ(first.builtInArray, 15);
    EXPECT_EQ(first.enumFields, 30);
    EXPECT_EQ(first.structScalar + first.structArray, 62);
    EXPECT_EQ(first.structArray, 56);

    // Starts where first ended: 53 + 205 = 258, the end of the table.
    const Totals rest = totals(53, 205);
    EXPECT_EQ(rest.builtInScalar, 484 + 10 + 2 + 4 + 3);
    EXPECT_EQ(rest.builtInArray, 60 + 3 + 5 + 7 + 31);
    EXPECT_EQ(rest.enumFields, 28);
    EXPECT_EQ(rest.structScalar, 136);
    EXPECT_EQ(rest.structArray, 57);
}

TEST(BuiltInTable, BuilderRunAloneKeepsAnEmptyNestedDefinition)
{
    UaStructureDefinitionMap s;
    // The enumeration map is empty, so the builder finds nothing for NodeClass. The temporary
    // lives to the end of this statement, long enough for the call.
    addReferenceDescriptionDefinition(s, *std::make_unique<UaEnumDefinitionMap>());
    const UaStructureDefinition d = s.at(UaNodeId(518, 0));
    const UaStructureField nodeClass = fieldOf(d, "NodeClass");
    // The field stays without a nested definition and without an id. A full fill must therefore
    // build enumerations and nested types before the structures that use them.
    EXPECT_EQ(nodeClass.enumDefinition().childrenCount(), 0);
    EXPECT_TRUE(nodeClass.dataTypeId().isNull());

    UaStructureDefinitionByNameMap sn;
    addBrowseResultDefinitionByName(sn);
    const UaStructureField refs = fieldOf(sn.at(UaQualifiedName("BrowseResult", 0)), "References");
    EXPECT_EQ(refs.structureDefinition().childrenCount(), 0);
    EXPECT_TRUE(refs.dataTypeId().isNull());
    // The lookup left an empty entry under the nested name.
    ASSERT_EQ(sn.count(UaQualifiedName("ReferenceDescription", 0)), 1u);
    EXPECT_EQ(sn.at(UaQualifiedName("ReferenceDescription", 0)).childrenCount(), 0);
    EXPECT_EQ(sn.size(), 2u);
}

TEST(BuiltInTable, LookupsOutsideTheTableFindNothing)
{
    // A number or name alone does not match: the namespace index is part of the key, and names are
    // told apart by letter case.
    EXPECT_EQ(byId().structures.count(UaNodeId(629, 1)), 0u);
    EXPECT_EQ(byName().structures.count(UaQualifiedName("ReadRequest", 1)), 0u);
    EXPECT_EQ(byName().structures.count(UaQualifiedName("readrequest", 0)), 0u);
    EXPECT_EQ(byName().enums.count(UaQualifiedName("idtype", 0)), 0u);
    // The correct spelling is found, so the zeros for this name above come from namespace and
    // letter case, not from a type that is absent.
    EXPECT_EQ(byName().structures.count(UaQualifiedName("ReadRequest", 0)), 1u);
}

TEST(BuiltInTable, TypeNamesAreUtf16)
{
    // The array takes its size from the constant, so a list longer than the constant does not
    // compile.
    const char16_t* expected[UaBuiltInTypeNameCount] = {
        u"Boolean", u"Byte", u"ByteString", u"CharArray", u"Double", u"DateTime", u"Guid",
        u"Float", u"Int16", u"Int32", u"Int64", u"SByte", u"String", u"UInt16", u"UInt32",
        u"UInt64", u"ExtensionObject", u"ExpandedNodeId", u"DiagnosticInfo", u"DataValue",
        u"LocalizedText", u"NodeId", u"QualifiedName", u"StatusCode", u"XmlElement", u"Variant",
        u"Union", u"OptionSet"};
    for (int i = 0; i < UaBuiltInTypeNameCount; ++i) {
        // Wrapped in std::u16string to compare characters; bare pointers would compare addresses.
        EXPECT_EQ(std::u16string(g_UaBuiltInTypeNames[i].toUtf16()), std::u16string(expected[i])) << i;
    }
    EXPECT_EQ(str(g_UaNamespaceZeroUri), "http://opcfoundation.org/UA/");
    EXPECT_EQ(g_UaEmptyLocale.length(), 0);
}

} // namespace
