// The browse-import framework against an importer that answers from a prebuilt
// container: the walk, the namespace filter, the read layout and the messages of
// setAttributes.

#include <nodeset/uanodeclasses.h>
#include <nodeset/uanodesetimport.h>

#include <qvtest/tracerecorder.h>

#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "referencetypeids.h"

using namespace UaBase;

namespace {

// Answers Browse and Read from a source container, as a server would.
class ContainerImport : public AbstractNodesetBrowseImport
{
public:
    // Only a reference to the source is kept, so the Nodeset has to outlive the importer. The
    // tests get this by declaring the Nodeset first.
    explicit ContainerImport(Nodeset& source) : m_source(source) {}

    // Fills one result for each requested node, at the same index. A node that cannot be browsed
    // is reported through the StatusCode of its own result, while the call as a whole still
    // returns true.
    bool browseNodes(const UaNodeIdArray& nodesToBrowse, UaBrowseResults& results) override
    {
        browseCalls.push_back(nodesToBrowse.length());
        results.create(nodesToBrowse.length());
        for (OpcUa_UInt32 i = 0; i < nodesToBrowse.length(); ++i) {
            const UaNodeId id(nodesToBrowse[i]);
            browsed.push_back(id);
            UaByteString point;
            UaReferenceDescriptions refs;
            results[i].StatusCode =
                m_source.browse(id, OpcUa_BrowseDirection_Both, UaNodeId(), true, 0, 15, 0, point, refs).statusCode();
            // A node listed in remote gets one more forward reference after those of the
            // container. Its target carries server index 3, which is the one thing that marks it
            // as lying on another server.
            auto extra = remote.find(id);
            if (extra != remote.end()) {
                refs.resize(refs.length() + 1);
                OpcUa_ReferenceDescription& d = refs[refs.length() - 1];
                kOrganizes.copyTo(&d.ReferenceTypeId);
                d.IsForward = OpcUa_True;
                extra->second.copyTo(&d.NodeId.NodeId);
                d.NodeId.ServerIndex = 3;
                d.NodeClass = OpcUa_NodeClass_Object;
            }
            // The length is read before detach, because detach hands the array over to the result
            // and refs no longer describes it afterwards.
            OpcUa_UInt32 count = refs.length();
            results[i].References = refs.detach();
            results[i].NoOfReferences = static_cast<OpcUa_Int32>(count);
        }
        return true;
    }

    // Works in two passes: first it lists the pairs of node id and attribute id, then it reads
    // them all in one call. The values come back node after node, and within a node in the order
    // of readLayout. setAttributes finds values by position alone, so this order has to be kept.
    bool readNodes(BaseNode** nodes, UaDataValues& values) override
    {
        std::vector<std::pair<UaNodeId, OpcUa_UInt32>> items;
        // The index is tested before the pointer. With a limit of 4 and four nodes, k = 4 ends the
        // loop without touching nodes[4]; a shorter buffer ends at its null entry.
        for (OpcUa_UInt32 k = 0; k < maxNodesPerRead() && nodes[k]; ++k) {
            const OpcUa_UInt32* ids = nullptr;
            const OpcUa_UInt32 count = readLayout(nodes[k]->nodeClass(), &ids);
            valuesPerClass[nodes[k]->nodeClass()] = count;
            for (OpcUa_UInt32 a = 0; a < count; ++a)
                items.emplace_back(nodes[k]->nodeId(), ids[a]);
        }
        UaReadValueIds ids;
        // The request array is sized only now because the number of attributes depends on the
        // class of each node. One Object and one Variable, for example, give 6 + 13 = 19 entries.
        ids.create(static_cast<OpcUa_UInt32>(items.size()));
        for (OpcUa_UInt32 i = 0; i < items.size(); ++i) {
            items[i].first.copyTo(&ids[i].NodeId);
            ids[i].AttributeId = items[i].second;
        }
        UaDiagnosticInfos diagnostics;
        m_source.read(0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
        readChunks.push_back(values.length());
        return true;
    }

    UaStringArray getNamespaceTable() override { return m_source.namespaceTable(); }

    // One entry per browseNodes call, holding the number of nodes asked for, so that a test can
    // check the batch limit.
    std::vector<OpcUa_UInt32> browseCalls;
    // Node ids in the order they were browsed. Repeats are kept on purpose: a node browsed twice
    // makes this longer than the source container.
    std::vector<UaNodeId> browsed;
    std::vector<OpcUa_UInt32> readChunks;
    // The number of attributes requested for each node class that was read. A class that never
    // occurred has no entry.
    std::map<OpcUa_NodeClass, OpcUa_UInt32> valuesPerClass;
    std::map<UaNodeId, UaNodeId> remote;  // node -> target on server 3

private:
    Nodeset& m_source;
};

// Three entries make 0 to 2 the valid namespace indexes and 3 the first one out of range, which
// the index test relies on.
UaStringArray table()
{
    UaStringArray a;
    a.create(3);
    UaString("http://opcfoundation.org/UA/").copyTo(&a[0]);
    UaString("urn:one").copyTo(&a[1]);
    UaString("urn:two").copyTo(&a[2]);
    return a;
}

// SetUp builds the same small address space in m_source for each test, and the tests import it
// into the empty m_target and compare the two containers.
class BrowseImportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // The namespace of the browse name is separate from that of the node id: EnumValues is a node
    // of namespace 2 with a browse name in namespace 0. The node belongs to m_source, and callers
    // only borrow the pointer.
    BaseNode* add(OpcUa_UInt32 id, OpcUa_UInt16 ns, OpcUa_NodeClass nodeClass, const char* name,
                  OpcUa_UInt16 nameNs = 1)
    {
        BaseNode* node = m_source.newNode(UaNodeId(id, ns), nodeClass);
        node->setBrowseName(UaQualifiedName(UaString(name), nameNs));
        node->setDisplayName(UaLocalizedText(UaString("en"), UaString(name)));
        return node;
    }
    // Adds the forward direction only. The inverse references are made in one go at the end of
    // SetUp.
    static void link(BaseNode* from, const UaNodeId& type, BaseNode* to)
    {
        from->addReference(Reference(type, true, to->nodeId()));
    }

    void SetUp() override
    {
        m_source.setNamespaceTable(table());
        BaseNode* root = add(84, 0, OpcUa_NodeClass_Object, "Root", 0);
        BaseNode* objects = add(85, 0, OpcUa_NodeClass_Object, "Objects", 0);
        BaseNode* folder = add(1, 1, OpcUa_NodeClass_Object, "Folder");
        auto* value = static_cast<Variable*>(add(2, 1, OpcUa_NodeClass_Variable, "Value"));
        // The value 7 and the data type are read back after the import, which shows that
        // attributes were really copied and not just nodes created.
        value->setValue(UaVariant(OpcUa_Int32(7)));
        value->setDataType(UaNodeId(6, 0));
        // A DataType outside namespace 1 with an EnumValues property below it. These two are what
        // the namespace filter lets through although their namespace is not selected.
        BaseNode* type = add(10, 2, OpcUa_NodeClass_DataType, "Type");
        BaseNode* enumValues = add(11, 2, OpcUa_NodeClass_Variable, "EnumValues", 0);
        BaseNode* objectType = add(12, 2, OpcUa_NodeClass_ObjectType, "FolderType");
        BaseNode* other = add(13, 2, OpcUa_NodeClass_Object, "Other");
        BaseNode* method = add(14, 1, OpcUa_NodeClass_Method, "Run");
        BaseNode* view = add(15, 1, OpcUa_NodeClass_View, "View");
        BaseNode* refType = add(16, 1, OpcUa_NodeClass_ReferenceType, "Refers");
        BaseNode* varType = add(17, 1, OpcUa_NodeClass_VariableType, "VarType");
        link(root, kOrganizes, objects);
        link(objects, kOrganizes, folder);
        link(folder, kHasComponent, value);
        // This reference leads from namespace 1 into namespace 2, so a filter on namespace 1 keeps
        // its source and drops its target.
        link(folder, kHasTypeDefinition, objectType);
        link(objects, kOrganizes, other);
        link(objects, kOrganizes, type);
        link(type, kHasProperty, enumValues);
        link(folder, kHasComponent, method);
        link(root, kOrganizes, view);
        link(root, kOrganizes, refType);
        link(root, kOrganizes, varType);
        // Has to come after the last link, since a forward reference added later would have no
        // counterpart at its target. The first test compares complete reference lists, in which
        // both directions count.
        for (auto& entry : m_source.nodes())
            entry.second->addInverseReferences(m_source.nodes());
    }

    std::set<UaNodeId> ids(const Nodeset& nodeset)
    {
        // A set makes the comparison independent of the order in which the container yields its
        // nodes.
        std::set<UaNodeId> out;
        for (const auto& entry : nodeset.nodes())
            out.insert(entry.first);
        return out;
    }

    Nodeset m_source;
    Nodeset m_target;
};

TEST_F(BrowseImportTest, AllNamespacesGiveEveryReachableNodeWithItsAttributes)
{
    // The source has 12 nodes, so limits of 3 per browse and 4 per read force several batches of
    // both kinds, and the results must still be assigned to the right nodes.
    ContainerImport import(m_source);
    import.setMaxNodesPerBrowse(3);
    import.setMaxNodesPerRead(4);
    ASSERT_EQ(import.importNodeset(m_target).statusCode(), OpcUa_Good);
    EXPECT_EQ(ids(m_target), ids(m_source));
    for (OpcUa_UInt32 n : import.browseCalls)
        EXPECT_LE(n, 3u);
    EXPECT_EQ(import.browsed.size(), m_source.nodes().size()); // each once
    auto* value = static_cast<Variable*>(m_target.nodes().find(UaNodeId(2, 1))->second);
    EXPECT_EQ(value->value().toOpcUaVariant()->Value.Int32, 7);
    EXPECT_EQ(value->dataType(), UaNodeId(6, 0));
    EXPECT_EQ(value->displayName().text(), UaString("Value"));
    EXPECT_TRUE(value->isBrowsed());
    // Both ends hold the reference, forward and inverse.
    EXPECT_EQ(value->references(), m_source.nodes().find(UaNodeId(2, 1))->second->references());
    // The map is compared as a whole, so it also fails when a class was never read. SetUp
    // therefore needs at least one node of each of these eight classes.
    const std::map<OpcUa_NodeClass, OpcUa_UInt32> expected{
        {OpcUa_NodeClass_Object, 6},       {OpcUa_NodeClass_Variable, 13},     {OpcUa_NodeClass_Method, 7},
        {OpcUa_NodeClass_ObjectType, 6},   {OpcUa_NodeClass_VariableType, 10}, {OpcUa_NodeClass_ReferenceType, 8},
        {OpcUa_NodeClass_DataType, 6},     {OpcUa_NodeClass_View, 7}};
    EXPECT_EQ(import.valuesPerClass, expected);
    // A class without a layout of its own still yields 5 attributes, one fewer than an Object.
    const OpcUa_UInt32* unknown = nullptr;
    EXPECT_EQ(AbstractNodesetBrowseImport::readLayout(OpcUa_NodeClass_Unspecified, &unknown), 5u);
}

TEST_F(BrowseImportTest, TheFilterKeepsNamespaceZeroTypesAndEnumerationProperties)
{
    ContainerImport import(m_source);
    ASSERT_EQ(import.importNodeset(m_target, OpcUa_UInt16(1)).statusCode(), OpcUa_Good);
    // Starts from all 12 nodes and removes the two that the filter must drop. Nodes 10 and 11 of
    // namespace 2 stay in the expected set.
    std::set<UaNodeId> kept = ids(m_source);
    kept.erase(UaNodeId(12, 2)); // the ObjectType of namespace 2
    kept.erase(UaNodeId(13, 2));
    EXPECT_EQ(ids(m_target), kept);
    // The type definition reference of a kept node stays.
    const ReferenceList& refs = m_target.nodes().find(UaNodeId(1, 1))->second->references();
    // The target ns=2;i=12 is not in m_target, so a filtered import can hold references to nodes
    // it does not contain. Code that follows references has to allow for that.
    EXPECT_NE(std::find(refs.begin(), refs.end(), Reference(kHasTypeDefinition, true, UaNodeId(12, 2))), refs.end());
    // There is one flag for each entry of the server's namespace table, not one for each index
    // that was asked for.
    ASSERT_EQ(import.selectedNamespaces().length(), 3u);
    EXPECT_TRUE(import.selectedNamespaces()[1]);
    EXPECT_FALSE(import.selectedNamespaces()[2]);
}

TEST_F(BrowseImportTest, AnIndexEqualToTheCountBrowsesNothing)
{
    ContainerImport import(m_source);
    UaUInt16Array indexes;
    indexes.create(2);
    indexes[0] = 1;
    // With three namespaces the last valid index is 2. The list also holds the valid index 1, so
    // one bad entry is enough to refuse the whole import.
    indexes[1] = 3;
    EXPECT_EQ(import.importNodeset(m_target, indexes).statusCode(), OpcUa_BadOutOfRange);
    EXPECT_TRUE(import.browsed.empty());
    // The refusal comes after the namespace table was taken over and index 1 was marked, but
    // before the first browse. The target therefore has its table and no walk has begun.
    EXPECT_EQ(m_target.namespaceCount(), 3u);
    EXPECT_TRUE(import.selectedNamespaces()[1]);
}

TEST_F(BrowseImportTest, AnUnknownUriSelectsNamespaceZeroOnly)
{
    ContainerImport byUri(m_source);
    // A URI that is not in the table is no error. The import succeeds and gives the same nodes as
    // an empty list of indexes.
    ASSERT_EQ(byUri.importNodeset(m_target, UaString("urn:none")).statusCode(), OpcUa_Good);
    Nodeset none;
    ContainerImport byNothing(m_source);
    ASSERT_EQ(byNothing.importNodeset(none, UaUInt16Array()).statusCode(), OpcUa_Good);
    EXPECT_EQ(ids(m_target), ids(none));
    // Objects leads to the DataType 10 of namespace 2, and that leads to its property 11. The
    // View, ReferenceType and VariableType of namespace 1 also hang below Root but are left out,
    // so of the types outside namespace 0 only the DataType passes.
    const std::set<UaNodeId> expected{UaNodeId(84, 0), UaNodeId(85, 0), UaNodeId(10, 2), UaNodeId(11, 2)};
    EXPECT_EQ(ids(m_target), expected);
}

TEST_F(BrowseImportTest, ARemoteTargetKeepsItsReferenceButIsNeitherMadeNorBrowsed)
{
    ContainerImport import(m_source);
    import.remote[UaNodeId(85, 0)] = UaNodeId(4000, 1);
    // No namespace filter is given here, so it can only be the server index that keeps the target
    // from being created.
    ASSERT_EQ(import.importNodeset(m_target).statusCode(), OpcUa_Good);
    EXPECT_EQ(m_target.nodes().count(UaNodeId(4000, 1)), 0u);
    EXPECT_EQ(std::count(import.browsed.begin(), import.browsed.end(), UaNodeId(4000, 1)), 0);
    const ReferenceList& refs = m_target.nodes().find(UaNodeId(85, 0))->second->references();
    // The stored reference equals one built from the plain node id.
    EXPECT_NE(std::find(refs.begin(), refs.end(), Reference(kOrganizes, true, UaNodeId(4000, 1))), refs.end());
}

// ---- setAttributes ---------------------------------------------------------------

OpcUa_DataValue goodValue(OpcUa_UInt32 attributeId)
{
    // Gives each attribute a value of the type that setAttributes accepts. A test can then spoil a
    // single value and know that any message comes from that one.
    UaVariant v;
    switch (attributeId) {
    case 3: v.setQualifiedName(UaQualifiedName(UaString("n"), 1)); break;
    case 4: case 5: case 10: v.setLocalizedText(UaLocalizedText(UaString(""), UaString("t"))); break;
    case 6: case 7: v.setUInt32(0); break;
    case 8: case 9: case 11: case 20: case 21: case 22: v.setBool(OpcUa_True); break;
    case 12: case 17: case 18: v.setByte(1); break;
    case 13: v.setInt32(5); break;
    case 14: v.setNodeId(UaNodeId(6, 0)); break;
    // The value rank -1 means a scalar, and that is what makes the empty dimensions below
    // acceptable. With rank 1 the same empty value is reported.
    case 15: v.setInt32(-1); break;
    case 16: break; // empty: a scalar's dimensions
    case 19: v.setDouble(100.0); break;
    default: break;
    }
    // Initialising leaves the status Good. The variant is copied into dv, so the content survives
    // v, and the caller becomes the owner of what is returned.
    OpcUa_DataValue dv;
    OpcUa_DataValue_Initialize(&dv);
    v.copyTo(&dv.Value);
    return dv;
}

// Describes one value to replace in an otherwise good set, together with the single message
// expected for it.
struct MessageCase
{
    // Becomes the suffix of the test name, so it has to be unique in the table and consist of
    // letters, digits and underscores.
    const char* name;
    OpcUa_NodeClass nodeClass;
    OpcUa_UInt32 attributeId;
    OpcUa_StatusCode status;        // Good: the value below
    // May be null, in which case the value stays empty and the status alone is judged. It receives
    // a fresh, empty variant.
    std::function<void(UaVariant&)> value;
    const char* message;            // empty: nothing logged
};

// BadAttributeIdInvalid is silent for attributes a node may lack, such as Description,
// ArrayDimensions and InverseName, but is logged for AccessLevel. The number at the end of a type
// message is the built-in type found: 6 after setInt32, 12 after setString, 3 after setByte. The
// texts are compared in full.
const MessageCase kMessages[] = {
    {"browse_name_bad", OpcUa_NodeClass_Object, 3, OpcUa_BadNodeIdUnknown, nullptr,
     "attribute BrowseName of Node 'ns=1;i=5' has bad status 'BadNodeIdUnknown'"},
    {"description_invalid_silent", OpcUa_NodeClass_Object, 5, OpcUa_BadAttributeIdInvalid, nullptr, ""},
    {"event_notifier_type", OpcUa_NodeClass_Object, 12, OpcUa_Good, [](UaVariant& v) { v.setInt32(1); },
     "attribute EventNotifier of Object 'ns=1;i=5' has unexpected data type 6"},
    {"data_type_word", OpcUa_NodeClass_Variable, 14, OpcUa_Good, [](UaVariant& v) { v.setString(UaString("x")); },
     "attribute DataTypeId of Variable 'ns=1;i=5' has unexpected data type 12"},
    {"scalar_empty_dimensions", OpcUa_NodeClass_Variable, 16, OpcUa_Good, [](UaVariant&) {}, ""},
    {"dimensions_invalid_silent", OpcUa_NodeClass_Variable, 16, OpcUa_BadAttributeIdInvalid, nullptr, ""},
    {"access_level_invalid", OpcUa_NodeClass_Variable, 17, OpcUa_BadAttributeIdInvalid, nullptr,
     "attribute AccessLevel of Variable 'ns=1;i=5' has bad status 'BadAttributeIdInvalid'"},
    {"access_level_array", OpcUa_NodeClass_Variable, 17, OpcUa_Good,
     [](UaVariant& v) {
         // An array of Byte has the right element type for AccessLevel, so the message must be
         // about the array type and not about the data type.
         const OpcUa_Byte raw[] = {1, 2};
         UaByteString text;
         text.setByteString(2, raw);
         UaByteBuffer bytes(text);
         v.setByteArray(bytes);
     },
     "attribute AccessLevel of Variable 'ns=1;i=5' has unexpected array type 1"},
    {"value_uncertain", OpcUa_NodeClass_Variable, 13, OpcUa_UncertainInitialValue, nullptr,
     "Value of Variable 'ns=1;i=5' has bad status 'UncertainInitialValue'"},
    {"variable_type_data_type_word", OpcUa_NodeClass_VariableType, 14, OpcUa_Good,
     [](UaVariant& v) { v.setInt32(1); }, "attribute DataType of VariableType 'ns=1;i=5' has unexpected data type 6"},
    {"inverse_name_invalid_silent", OpcUa_NodeClass_ReferenceType, 10, OpcUa_BadAttributeIdInvalid, nullptr, ""},
    {"view_contains_no_loops", OpcUa_NodeClass_View, 11, OpcUa_Good, [](UaVariant& v) { v.setByte(1); },
     "attribute ContainsNoLoops of View 'ns=1;i=5' has unexpected data type 3"},
};

class SetAttributes : public ::testing::TestWithParam<MessageCase>
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
};

// Builds the complete set of values for one node, replaces the one the case names, and checks that
// setAttributes succeeds and logs exactly what the case states.
TEST_P(SetAttributes, JudgeEachValue)
{
    const MessageCase& c = GetParam();
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    Nodeset nodeset;
    BaseNode* node = nodeset.newNode(UaNodeId(5, 1), c.nodeClass);
    const OpcUa_UInt32* ids = nullptr;
    const OpcUa_UInt32 count = AbstractNodesetBrowseImport::readLayout(c.nodeClass, &ids);
    UaDataValues values;
    values.create(count);
    for (OpcUa_UInt32 a = 0; a < count; ++a) {
        OpcUa_DataValue dv = goodValue(ids[a]);
        // The attribute has to be part of the class's layout. Otherwise nothing is replaced, and a
        // case that expects silence would pass without testing anything.
        if (ids[a] == c.attributeId) {
            // The good value is released before the replacement goes in. Clearing also leaves an
            // empty variant, which is what remains when the case has no value function.
            OpcUa_DataValue_Clear(&dv);
            dv.StatusCode = c.status;
            if (c.value) {
                UaVariant v;
                c.value(v);
                v.copyTo(&dv.Value);
            }
        }
        // This copies the structure and not what it points to, so values now owns the content and
        // dv must not be cleared.
        values[a] = dv;
    }
    ContainerImport import(nodeset);
    // The null entry marks the end of the nodes, as in readNodes.
    BaseNode* buffer[2] = {node, nullptr};
    ASSERT_TRUE(import.setAttributes(buffer, values));
    std::vector<std::string> lines;
    for (const auto& line : trace.lines())
        lines.push_back(line.text);
    if (*c.message) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("AbstractNodesetBrowseImport::setAttributes: ") + c.message);
    } else {
        // The streamed lines[0] is evaluated only when the expectation fails, and then there is at
        // least one line.
        EXPECT_TRUE(lines.empty()) << lines[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Import, SetAttributes, ::testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseImportTest, ArrayDimensionsOfAnArrayMustNotBeEmptyAndValuesApplyInLayoutOrder)
{
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    Nodeset nodeset;
    auto* variable = static_cast<Variable*>(nodeset.newNode(UaNodeId(5, 1), OpcUa_NodeClass_Variable));
    auto* view = static_cast<View*>(nodeset.newNode(UaNodeId(6, 1), OpcUa_NodeClass_View));
    UaDataValues values;
    // The 13 values of the Variable are followed by the 7 of the View, so the View starts at index
    // 13. A wrong step between the nodes would show in the View's attributes.
    values.create(13 + 7);
    const OpcUa_UInt32* ids = nullptr;
    AbstractNodesetBrowseImport::readLayout(OpcUa_NodeClass_Variable, &ids);
    for (OpcUa_UInt32 a = 0; a < 13; ++a)
        values[a] = goodValue(ids[a]);
    values[7].Value.Value.Int32 = 1; // ValueRank 1, dimensions left empty
    AbstractNodesetBrowseImport::readLayout(OpcUa_NodeClass_View, &ids);
    for (OpcUa_UInt32 a = 0; a < 7; ++a)
        values[13 + a] = goodValue(ids[a]);
    // Index 18 is the sixth value of the View. The 4 differs from the 1 that goodValue sets, and
    // because only the number is changed the variant keeps its Byte type.
    values[13 + 5].Value.Value.Byte = 4; // EventNotifier
    ContainerImport import(nodeset);
    BaseNode* buffer[3] = {variable, view, nullptr};
    ASSERT_TRUE(import.setAttributes(buffer, values));
    // The rejected dimensions do not stop the rest: the call returned true, and the value rank
    // before them and the sampling interval after them are both applied.
    EXPECT_TRUE(trace.contains("attribute ArrayDimensions of Variable 'ns=1;i=5' has unexpected data type 0"));
    EXPECT_EQ(variable->valueRank(), 1);
    EXPECT_EQ(variable->minimumSamplingInterval(), 100.0);
    EXPECT_EQ(view->eventNotifier(), 4);
    EXPECT_TRUE(view->containsNoLoops());
}

// A server whose address space never ends: every node browsed has two new children.
class EndlessImport : public AbstractNodesetBrowseImport
{
public:
    bool browseNodes(const UaNodeIdArray& nodesToBrowse, UaBrowseResults& results) override
    {
        results.create(nodesToBrowse.length());
        for (OpcUa_UInt32 i = 0; i < nodesToBrowse.length(); ++i) {
            UaReferenceDescriptions refs;
            refs.create(2);
            for (OpcUa_UInt32 r = 0; r < 2; ++r) {
                kOrganizes.copyTo(&refs[r].ReferenceTypeId);
                refs[r].IsForward = OpcUa_True;
                // Each child gets an id not used before, starting with i=1001. The walk therefore
                // never meets a known node and cannot end by itself.
                UaNodeId(++m_next, 1).copyTo(&refs[r].NodeId.NodeId);
                refs[r].NodeClass = OpcUa_NodeClass_Object;
            }
            results[i].References = refs.detach();
            results[i].NoOfReferences = 2;
        }
        return true;
    }
    // Delivers no values and still reports success. The tests of this importer look only at the
    // status and the number of nodes.
    bool readNodes(BaseNode**, UaDataValues& values) override
    {
        values.clear();
        return true;
    }
    UaStringArray getNamespaceTable() override { return table(); }

private:
    OpcUa_UInt32 m_next = 1000;
};

TEST(EndlessBrowseImport, StopsAtItsNodeLimitOrWhenCancelled)
{
    // A plain TEST has no suite set-up, so it starts and ends the platform itself. The inner
    // blocks destroy importer and Nodeset before the cleanup at the end.
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    {
        EndlessImport import;
        import.setMaxNodes(5000);
        size_t calls = 0;
        import.setProgress([&](size_t found, size_t) {
            // Counting the calls shows that the limit inside the callback was really checked.
            // Without a call that expectation would never run.
            ++calls;
            EXPECT_LE(found, 5000u);
            return true;
        });
        Nodeset nodeset;
        EXPECT_EQ(import.importNodeset(nodeset).statusCode(), OpcUa_BadTooManyMatches);
        EXPECT_LE(nodeset.nodes().size(), 5000u);
        EXPECT_GT(calls, 0u);
    }
    {
        // The callback returns false once 3000 nodes are found, which cancels the import. The
        // looser bound of 5000 below leaves room for nodes found in the batch under way.
        EndlessImport import;
        import.setProgress([](size_t found, size_t) { return found < 3000; });
        Nodeset nodeset;
        EXPECT_EQ(import.importNodeset(nodeset).statusCode(), OpcUa_BadRequestCancelledByClient);
        EXPECT_LT(nodeset.nodes().size(), 5000u);
    }
    // Without a stated limit the default still bounds it.
    EXPECT_GT(EndlessImport().maxNodes(), 0u);
    UaPlatformSetup::cleanup();
}

TEST_F(BrowseImportTest, TooFewValuesAreRefused)
{
    Nodeset nodeset;
    BaseNode* node = nodeset.newNode(UaNodeId(5, 1), OpcUa_NodeClass_Variable);
    UaDataValues values;
    // A Variable needs 13 values, so 5 cannot fill its layout and setAttributes returns false
    // instead of reading past the end.
    values.create(5);
    ContainerImport import(nodeset);
    BaseNode* buffer[2] = {node, nullptr};
    EXPECT_FALSE(import.setAttributes(buffer, values));
}

} // namespace
