// The node container: node ownership, namespaces, Browse with continuation points,
// Read, reference type matching and renumbering of namespaces.

#include <nodeset/uanodeclasses.h>
#include <nodeset/uanodeset.h>

#include <qvtest/tracerecorder.h>

#include "uanodesetreader.h"
#include "referencetypeids.h"

#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace UaBase;

namespace {

// These two stand above the types that the folder uses: HasComponent and HasProperty are below 44,
// and 44 is below 33.
const UaNodeId kHierarchical(33, 0);
const UaNodeId kAggregates(44, 0);

// The position in the list is the namespace index, so a list meant as a namespace table starts
// with the URI of namespace 0.
UaStringArray uris(std::initializer_list<const char*> list)
{
    UaStringArray a;
    a.create(static_cast<OpcUa_UInt32>(list.size()));
    OpcUa_UInt32 i = 0;
    for (const char* uri : list)
        UaString(uri).copyTo(&a[i++]);
    return a;
}

// The platform is set up once for the whole suite, while each test gets a new nodeset that is
// destroyed before the cleanup.
class NodesetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // A folder with five children in namespace 1 and one reference to a node the
    // container lacks.
    BaseNode* folderWithChildren()
    {
        // The children get the ids 10 to 14 and the names c0 to c4.
        BaseNode* folder = m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object);
        for (OpcUa_UInt32 i = 0; i < 5; ++i) {
            BaseNode* child = m_nodeset.newNode(UaNodeId(10 + i, 1), OpcUa_NodeClass_Variable);
            child->setBrowseName(UaQualifiedName(UaString(("c" + std::to_string(i)).c_str()), 1));
            // The last child hangs on HasProperty, so a browse that includes subtypes has two
            // types to match.
            folder->addReference(Reference(i == 4 ? kHasProperty : kHasComponent, true, child->nodeId()));
        }
        // Stands last on purpose of the limits tested below: a browse must not count it as a
        // remaining result.
        folder->addReference(Reference(kOrganizes, true, UaNodeId(999, 1)));
        return folder;
    }

    // Reads the numeric member of the identifier union, so it fits only nodes with numeric ids, as
    // all here have.
    std::vector<OpcUa_UInt32> targets(const UaReferenceDescriptions& refs)
    {
        std::vector<OpcUa_UInt32> out;
        for (OpcUa_UInt32 i = 0; i < refs.length(); ++i)
            out.push_back(refs[i].NodeId.NodeId.Identifier.Numeric);
        return out;
    }

    // Also frees the nodes and the continuation points still open at the end of a test.
    Nodeset m_nodeset;
};

// Five results with at most two per call come as 10 and 11, then 12 and 13, then 14. The point
// remains until the last part has been handed out.
TEST_F(NodesetTest, BrowseHandsOutPartsBehindAContinuationPoint)
{
    folderWithChildren();
    UaByteString point;
    UaReferenceDescriptions refs;
    // A null reference type and a class mask of 0 filter nothing; the 2 is the limit per call,
    // which browseNext() goes on using.
    ASSERT_EQ(m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, UaNodeId(), true, 0, 63, 2, point, refs)
                  .statusCode(),
              OpcUa_Good);
    EXPECT_EQ(targets(refs), (std::vector<OpcUa_UInt32>{10, 11}));
    ASSERT_EQ(point.length(), 4);
    EXPECT_EQ(UaQualifiedName(refs[0].BrowseName), UaQualifiedName(UaString("c0"), 1));
    EXPECT_EQ(refs[0].NodeClass, OpcUa_NodeClass_Variable);

    ASSERT_EQ(m_nodeset.browseNext(false, point, refs).statusCode(), OpcUa_Good);
    EXPECT_EQ(targets(refs), (std::vector<OpcUa_UInt32>{12, 13}));
    EXPECT_EQ(point.length(), 4);
    // browseNext() changes the point it is given, so a copy is kept to try it again after the end.
    const UaByteString used = point;
    ASSERT_EQ(m_nodeset.browseNext(false, point, refs).statusCode(), OpcUa_Good);
    EXPECT_EQ(targets(refs), (std::vector<OpcUa_UInt32>{14}));
    // An empty byte string may have length -1 or 0, hence the comparison.
    EXPECT_LE(point.length(), 0);
    EXPECT_EQ(m_nodeset.continuationCount(), 0u);

    // The last part used up the point. Presenting it again must fail and also clear both the old
    // results and the point.
    UaByteString again = used;
    EXPECT_EQ(m_nodeset.browseNext(false, again, refs).statusCode(), OpcUa_BadContinuationPointInvalid);
    EXPECT_EQ(refs.length(), 0u);
    EXPECT_LE(again.length(), 0);
}

// Four ways to lose or lack a point: released, too short, unknown, and dropped by clear().
TEST_F(NodesetTest, WrongReleasedAndForeignPointsAreRefused)
{
    folderWithChildren();
    UaByteString point;
    UaReferenceDescriptions refs;
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, UaNodeId(), true, 0, 63, 1, point, refs);
    const UaByteString kept = point;
    // With true the call only releases the point: the status is Good and no references come back.
    ASSERT_EQ(m_nodeset.browseNext(true, point, refs).statusCode(), OpcUa_Good);
    EXPECT_EQ(refs.length(), 0u);
    UaByteString released = kept;
    EXPECT_EQ(m_nodeset.browseNext(false, released, refs).statusCode(), OpcUa_BadContinuationPointInvalid);

    // A point is four bytes long, so this one is refused for its length.
    const OpcUa_Byte three[] = {1, 0, 0};
    UaByteString shortPoint;
    shortPoint.setByteString(3, three);
    EXPECT_EQ(m_nodeset.browseNext(false, shortPoint, refs).statusCode(), OpcUa_BadContinuationPointInvalid);
    // The right length, but no open point has this value.
    const OpcUa_Byte foreign[] = {0x55, 0x55, 0x55, 0x55};
    UaByteString other;
    other.setByteString(4, foreign);
    EXPECT_EQ(m_nodeset.browseNext(false, other, refs).statusCode(), OpcUa_BadContinuationPointInvalid);

    // Points left open are the container's to free (ASan checks the leak).
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, UaNodeId(), true, 0, 63, 2, point, refs);
    EXPECT_EQ(m_nodeset.continuationCount(), 1u);
    m_nodeset.clear();
    EXPECT_EQ(m_nodeset.continuationCount(), 0u);
    m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object);
    // Makes ns=1;i=1 again, which replaces the node just created under that id.
    folderWithChildren();
    // This point is still open when the test ends, so here the nodeset's destructor has to free
    // it, not clear().
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, UaNodeId(), true, 0, 63, 2, point, refs);
}

// The limit of 5 equals the number of results. The reference to 999 comes after them, so its
// missing target has to be skipped before deciding whether anything is left; otherwise a point
// would be handed out for an empty part.
TEST_F(NodesetTest, BrowseWithoutLimitOrAtItsSizeGivesAllAndNoPoint)
{
    folderWithChildren();
    UaByteString point;
    UaReferenceDescriptions refs;
    // The subtypes flag is false here, which makes no difference as the null type matches every
    // reference.
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Both, UaNodeId(), false, 0, 0, 5, point, refs);
    EXPECT_EQ(targets(refs), (std::vector<OpcUa_UInt32>{10, 11, 12, 13, 14})); // never 999
    EXPECT_LE(point.length(), 0);
    EXPECT_EQ(refs[0].ReferenceTypeId.Identifier.Numeric, 0u); // result mask 0
    EXPECT_EQ(m_nodeset.browse(UaNodeId(5, 5), OpcUa_BrowseDirection_Both, UaNodeId(), true, 0, 63, 0, point, refs)
                  .statusCode(),
              OpcUa_BadNodeIdUnknown);
}

// The extra reference has the type 33 itself and leads to child 10 a second time. With subtypes
// that makes five children plus one, 6 results; without them only the exact type counts, which
// leaves 10.
TEST_F(NodesetTest, HierarchicalReferencesWithAndWithoutSubtypes)
{
    BaseNode* folder = folderWithChildren();
    folder->addReference(Reference(kHierarchical, true, UaNodeId(10, 1)));
    UaByteString point;
    UaReferenceDescriptions refs;
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, kHierarchical, true, 0, 63, 0, point, refs);
    EXPECT_EQ(refs.length(), 6u);
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, kHierarchical, false, 0, 63, 0, point, refs);
    EXPECT_EQ(targets(refs), (std::vector<OpcUa_UInt32>{10}));
    // The folder has forward references only, so the inverse direction gives nothing.
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Inverse, kHierarchical, true, 0, 63, 0, point, refs);
    EXPECT_EQ(refs.length(), 0u);
    // The children are variables, so a class mask for objects filters all of them out.
    m_nodeset.browse(UaNodeId(1, 1), OpcUa_BrowseDirection_Forward, UaNodeId(), true, OpcUa_NodeClass_Object, 63, 0,
                     point, refs);
    EXPECT_EQ(refs.length(), 0u);
}

// The path is 500 to 47 to 44 to 33. The first step comes from the inverse HasSubtype on the node;
// the container has no node for 47, so the rest must come from the fixed table of standard types.
TEST_F(NodesetTest, AReferenceTypeOfAnotherNamespaceFollowsItsSuperType)
{
    BaseNode* custom = m_nodeset.newNode(UaNodeId(500, 2), OpcUa_NodeClass_ReferenceType);
    custom->addReference(Reference(kHasSubtype, false, kHasComponent));
    EXPECT_TRUE(m_nodeset.isSubtypeOf(UaNodeId(500, 2), kAggregates));
    EXPECT_TRUE(m_nodeset.referenceTypeMatches(UaNodeId(500, 2), kHierarchical, true));
    // Without subtypes only the same id matches, so being below 44 is not enough.
    EXPECT_FALSE(m_nodeset.referenceTypeMatches(UaNodeId(500, 2), kAggregates, false));
    // HasProperty is a sibling of HasComponent and not on the path.
    EXPECT_FALSE(m_nodeset.isSubtypeOf(UaNodeId(500, 2), kHasProperty));
    EXPECT_FALSE(m_nodeset.isSubtypeOf(UaNodeId(501, 2), kAggregates)); // not in the container
    EXPECT_FALSE(m_nodeset.isSubtypeOf(UaNodeId(), kAggregates));
}

// Types 1 and 2 name each other as super type, and type 3 names itself. None of them reaches a
// standard type, so a walk without a limit would never end.
TEST_F(NodesetTest, AHasSubtypeCycleEndsWithFalse)
{
    BaseNode* a = m_nodeset.newNode(UaNodeId(1, 2), OpcUa_NodeClass_ReferenceType);
    BaseNode* b = m_nodeset.newNode(UaNodeId(2, 2), OpcUa_NodeClass_ReferenceType);
    a->addReference(Reference(kHasSubtype, false, b->nodeId()));
    b->addReference(Reference(kHasSubtype, false, a->nodeId()));
    EXPECT_FALSE(m_nodeset.isSubtypeOf(a->nodeId(), kAggregates));
    BaseNode* self = m_nodeset.newNode(UaNodeId(3, 2), OpcUa_NodeClass_ReferenceType);
    self->addReference(Reference(kHasSubtype, false, self->nodeId()));
    EXPECT_FALSE(m_nodeset.isSubtypeOf(self->nodeId(), kAggregates));
}

// The call as a whole is Good even though two of three reads fail; each value carries its own
// status, in the order of the ids. Attribute 12 exists on the object, not on the variable, and the
// third node does not exist.
TEST_F(NodesetTest, ReadAnswersPerNodeClass)
{
    m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object);
    m_nodeset.newNode(UaNodeId(2, 1), OpcUa_NodeClass_Variable);
    UaReadValueIds ids;
    ids.create(3);
    UaNodeId(1, 1).copyTo(&ids[0].NodeId);
    ids[0].AttributeId = 12;
    UaNodeId(2, 1).copyTo(&ids[1].NodeId);
    ids[1].AttributeId = 12;
    UaNodeId(3, 1).copyTo(&ids[2].NodeId);
    ids[2].AttributeId = 1;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_EQ(m_nodeset.read(0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics).statusCode(), OpcUa_Good);
    ASSERT_EQ(values.length(), 3u);
    EXPECT_EQ(values[0].StatusCode, OpcUa_Good);
    EXPECT_EQ(values[0].Value.Datatype, OpcUa_Types_Byte);
    // Nodes put a server timestamp on their answers, so with Neither it has to be absent from the
    // result.
    EXPECT_EQ(values[0].ServerTimestamp.dwHighDateTime, 0u);
    EXPECT_EQ(values[1].StatusCode, OpcUa_BadAttributeIdInvalid);
    EXPECT_EQ(values[2].StatusCode, OpcUa_BadNodeIdUnknown);
}

// The map has one entry per id, so the second node takes the place of the first. Pointers to the
// first may still be in use, as in the resolved reference here, so replacing must not delete it.
TEST_F(NodesetTest, ReplacedNodesStayOwnedAndInvalidClassesMakeNothing)
{
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    BaseNode* first = m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object);
    BaseNode* second = m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Variable);
    second->addResolvedReference(ResolvedReference(kHasComponent, first, second));
    EXPECT_EQ(m_nodeset.nodes().size(), 1u);
    EXPECT_EQ(m_nodeset.nodes().begin()->second, second);
    // No node is made or entered for an invalid class; a caller that passes one has to expect
    // null.
    EXPECT_EQ(m_nodeset.newNode(UaNodeId(2, 1), OpcUa_NodeClass_Unspecified), nullptr);
    EXPECT_TRUE(trace.contains("Nodeset::newNode: invalid NodeClass 0 passed for NodeId 'ns=1;i=2'"));
    EXPECT_TRUE(m_nodeset.removeNode(UaNodeId(1, 1)));
    EXPECT_FALSE(m_nodeset.removeNode(UaNodeId(1, 1)));
}

// The comparison is case-sensitive, and a URI listed twice gives its first index: urn:a is 1, not
// 3. An unknown URI gives 0, which is also the index of the first entry, so the result alone does
// not tell the two apart.
TEST_F(NodesetTest, NamespaceIndexesAndMaps)
{
    m_nodeset.setNamespaceTable(uris({"http://opcfoundation.org/UA/", "urn:a", "urn:b", "urn:a"}));
    const UaUInt16Array found = m_nodeset.findNamespaceIndexes(uris({"urn:b", "urn:a", "URN:A", "urn:none"}));
    ASSERT_EQ(found.length(), 4u);
    EXPECT_EQ(found[0], 2);
    EXPECT_EQ(found[1], 1);
    EXPECT_EQ(found[2], 0);
    EXPECT_EQ(found[3], 0);
    // The table has four namespaces and this map covers three, so it is refused until index 3 is
    // added.
    NamespaceIndexMap map{{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(m_nodeset.setNamespaceIndexMap(map));
    map[3] = 3;
    EXPECT_TRUE(m_nodeset.setNamespaceIndexMap(map));
    EXPECT_EQ(m_nodeset.namespaceIndexMap(), map);
}

// The two namespaces change places: the variable ns=1;i=2 becomes ns=2;i=2 and its data type
// ns=2;i=3 becomes ns=1;i=3. Every place that holds an id or a qualified name has to follow, or
// the nodes would point at each other's old numbers.
TEST_F(NodesetTest, RemapCarriesNodesReferencesAndAttributes)
{
    m_nodeset.setNamespaceTable(uris({"http://opcfoundation.org/UA/", "urn:a", "urn:b"}));
    BaseNode* parent = m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object);
    auto* variable = static_cast<Variable*>(m_nodeset.newNode(UaNodeId(2, 1), OpcUa_NodeClass_Variable));
    auto* type = static_cast<DataType*>(m_nodeset.newNode(UaNodeId(3, 2), OpcUa_NodeClass_DataType));
    variable->setBrowseName(UaQualifiedName(UaString("v"), 1));
    variable->setDataType(type->nodeId());
    variable->setValueRank(1);
    variable->setAccessLevel(3);
    variable->setValue(UaVariant(OpcUa_Int32(42)));
    variable->setParentNodeId(parent->nodeId());
    variable->addReference(Reference(UaNodeId(9, 2), false, parent->nodeId()));
    NodeExtension extension;
    extension.setName(UaString("UserData"));
    variable->addExtension(extension);
    type->setIsAbstract(true);
    type->setSuperTypeId(UaNodeId(22, 0));
    parent->addResolvedReference(ResolvedReference(kHasComponent, parent, variable));

    // Remapping renumbers the content and the table but leaves the stored index map as it is.
    const NamespaceIndexMap keep = m_nodeset.namespaceIndexMap();
    // A swap shows whether each index is translated just once. Changing 1 to 2 first and then all
    // 2 to 1 would put everything into namespace 1.
    ASSERT_TRUE(m_nodeset.remapNamespaceIndexes({{0, 0}, {1, 2}, {2, 1}}));
    EXPECT_EQ(m_nodeset.namespaceIndexMap(), keep);
    EXPECT_EQ(UaString(&m_nodeset.namespaceTable()[1]), UaString("urn:b"));
    EXPECT_EQ(UaString(&m_nodeset.namespaceTable()[2]), UaString("urn:a"));
    // From here on the nodes are looked up by their new ids; the pointers from before the remap
    // are not used again.
    auto it = m_nodeset.nodes().find(UaNodeId(2, 2));
    ASSERT_NE(it, m_nodeset.nodes().end());
    auto* moved = static_cast<Variable*>(it->second);
    EXPECT_EQ(moved->browseName(), UaQualifiedName(UaString("v"), 2));
    EXPECT_EQ(moved->dataType(), UaNodeId(3, 1));
    EXPECT_EQ(moved->valueRank(), 1);
    EXPECT_EQ(moved->accessLevel(), 3);
    EXPECT_EQ(moved->value().toOpcUaVariant()->Value.Int32, 42);
    EXPECT_EQ(moved->parentNodeId(), UaNodeId(1, 2));
    EXPECT_EQ(moved->extensions().size(), 1u);
    ASSERT_EQ(moved->references().size(), 1u);
    // Both ids in a reference are translated: the type goes from namespace 2 to 1, the target from
    // 1 to 2.
    EXPECT_EQ(moved->references()[0], Reference(UaNodeId(9, 1), false, UaNodeId(1, 2)));
    auto* movedType = static_cast<DataType*>(m_nodeset.nodes().find(UaNodeId(3, 1))->second);
    EXPECT_TRUE(movedType->isAbstract());
    // Ids in namespace 0 stay, as the map sends 0 to 0.
    EXPECT_EQ(movedType->superTypeId(), UaNodeId(22, 0));
    BaseNode* movedParent = m_nodeset.nodes().find(UaNodeId(1, 2))->second;
    // Resolved references hold node pointers and not ids, so they must lead to the very object
    // that the container now lists for the variable.
    EXPECT_EQ(movedParent->childNodes(), std::vector<BaseNode*>{moved});
}

// The maps fail for different reasons: the first lacks index 2, the second sends 1 and 2 to the
// same index, and the third is a clean swap but has no entry for the 7 in the reference's target.
TEST_F(NodesetTest, RemapRefusesIncompleteAndCollidingMaps)
{
    m_nodeset.setNamespaceTable(uris({"http://opcfoundation.org/UA/", "urn:a", "urn:b"}));
    m_nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object)->addReference(Reference(kOrganizes, true, UaNodeId(1, 7)));
    EXPECT_FALSE(m_nodeset.remapNamespaceIndexes({{0, 0}, {1, 1}}));
    EXPECT_FALSE(m_nodeset.remapNamespaceIndexes({{0, 0}, {1, 2}, {2, 2}}));
    EXPECT_FALSE(m_nodeset.remapNamespaceIndexes({{0, 0}, {1, 2}, {2, 1}})); // the target in namespace 7
    // A refusal must change nothing, so the whole content has to be checked before the first id or
    // table entry is rewritten.
    EXPECT_EQ(UaString(&m_nodeset.namespaceTable()[1]), UaString("urn:a"));
    ASSERT_EQ(m_nodeset.nodes().size(), 1u);
    EXPECT_EQ(m_nodeset.nodes().begin()->first, UaNodeId(1, 1));
}

// The fixed table against the HasSubtype tree of the standard's own nodeset.
TEST(StandardSubtypes, AgreeWithTheNodesetOfTheStandard)
{
    UaNodeSetReader reader;
    ASSERT_TRUE(reader.addNodeSet(QV_SCHEMA_DIR "/v1.04/Opc.Ua.NodeSet2.xml"));
    // Every type is compared with every other and with itself, so the table must be right in its
    // negative answers too.
    const OpcUa_UInt32 types[] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 51, 52, 53, 54, 117, 9004, 9005, 9006,
                                  44, 45, 46, 47, 56, 48, 49, 3065};
    for (OpcUa_UInt32 type : types) {
        std::vector<OpcUa_UInt32> ancestors;
        UaNodeId current(type, 0);
        // Climbs from the type to the root of the tree, one inverse HasSubtype at a time. From 47
        // this collects 44, 34, 33 and 31, then stops as 31 has no super type.
        for (;;) {
            UaReferenceDescriptions up;
            ASSERT_EQ(reader.browseInverse(current, kHasSubtype, up).statusCode(), OpcUa_Good) << type;
            if (up.length() == 0)
                break;
            current = UaNodeId(up[0].NodeId.NodeId);
            ancestors.push_back(current.identifierNumeric());
        }
        for (OpcUa_UInt32 base : types) {
            // The list starts with the parent, so a type does not count as its own subtype and the
            // expected answer for equal ids is false.
            const bool expected = std::find(ancestors.begin(), ancestors.end(), base) != ancestors.end();
            EXPECT_EQ(Nodeset::isStandardSubtypeOf(type, base), expected) << type << " under " << base;
        }
    }
}

} // namespace
