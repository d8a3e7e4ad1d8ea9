// The node classes: references and their inverses, parents, super types, encoding
// ids, attribute answers, the type-definition helper and user data.

#include <nodeset/uanodeclasses.h>
#include <nodeset/uanodeuserdata.h>

#include <qvtest/tracerecorder.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "referencetypeids.h"

using namespace UaBase;

namespace {

// Nodes owned by the test, indexed as a container would index them.
class NodeTable
{
public:
    // Makes a node, gives it to m_owned and enters the bare pointer in the map. The returned
    // pointer is valid as long as the table lives. Adding an id twice leaves the map at the newer
    // node, while the older one stays owned.
    template <typename T>
    T* add(OpcUa_UInt32 id, OpcUa_UInt16 ns = 1)
    {
        T* node = new T(UaNodeId(id, ns));
        m_owned.emplace_back(node);
        map[node->nodeId()] = node;
        return node;
    }
    // Borrowed pointers only; this is what the tests pass to addInverseReferences() and
    // resolveParent().
    NodeMap map;

private:
    std::vector<std::unique_ptr<BaseNode>> m_owned;
};

// Node a points to b, which the map has, and to ns=1;i=99, which it lacks. Only b can receive an
// inverse; the unknown target is skipped without an error, and a keeps both of its own references.
TEST(NodeReferences, InverseReferencesGoToTargetsInTheMapOnly)
{
    NodeTable t;
    Object* a = t.add<Object>(1);
    Object* b = t.add<Object>(2);
    a->addReference(Reference(kOrganizes, true, b->nodeId()));
    a->addReference(Reference(kOrganizes, true, UaNodeId(99, 1)));
    a->addInverseReferences(t.map);
    a->addInverseReferences(t.map); // nothing twice
    ASSERT_EQ(b->references().size(), 1u);
    // The inverse has the same type, the opposite direction and the source as its target.
    EXPECT_EQ(b->references()[0], Reference(kOrganizes, false, a->nodeId()));
    EXPECT_EQ(a->references().size(), 2u);
}

// The node is its own target, so the inverse is appended to the very list being worked through. A
// loop that holds iterators over that list across the append could break here. The new entry comes
// after the original, at index 1.
TEST(NodeReferences, AReferenceToTheNodeItselfGetsItsInverseInTheSameList)
{
    NodeTable t;
    Object* a = t.add<Object>(1);
    a->addReference(Reference(kHasComponent, false, a->nodeId()));
    a->addInverseReferences(t.map);
    ASSERT_EQ(a->references().size(), 2u);
    EXPECT_EQ(a->references()[1], Reference(kHasComponent, true, a->nodeId()));
}

// addReference() takes duplicates, so the list grows to two. addUniqueReference() finds an equal
// entry and adds nothing, and removeReference() drops one of the two.
TEST(NodeReferences, UniqueAndRemoveTouchOnlyTheFirstEqualOne)
{
    Object a(UaNodeId(1, 1));
    const Reference r(kOrganizes, true, UaNodeId(2, 1));
    a.addReference(r);
    a.addReference(r);
    a.addUniqueReference(r);
    EXPECT_EQ(a.references().size(), 2u);
    a.removeReference(r);
    EXPECT_EQ(a.references().size(), 1u);
    // Direction is part of equality: the same type and target with the other direction matches
    // nothing, so the list stays at one.
    a.removeReference(Reference(kOrganizes, false, UaNodeId(2, 1)));
    EXPECT_EQ(a.references().size(), 1u);
}

// Both refusals must leave the child as it was: its one reference is still there and nothing has
// moved to the resolved ones.
TEST(NodeParents, ResolveParentNeedsAParentIdAndTheParentInTheMap)
{
    NodeTable t;
    Object* child = t.add<Object>(1);
    child->addReference(Reference(kHasComponent, false, UaNodeId(50, 1)));
    EXPECT_FALSE(child->resolveParent(t.map)); // null parent id
    child->setParentNodeId(UaNodeId(50, 1));
    EXPECT_FALSE(child->resolveParent(t.map)); // parent absent
    EXPECT_EQ(child->references().size(), 1u);
    EXPECT_TRUE(child->resolvedReferences().empty());
}

// Resolving replaces two id-based references, the child's inverse one and the parent's forward
// one, by a link between the node objects. Both lists therefore shrink by one, the child's from
// two to one and the parent's from one to zero.
TEST(NodeParents, ResolveParentMovesTheReferencePairIntoResolvedOnes)
{
    NodeTable t;
    Object* parent = t.add<Object>(50);
    Variable* child = t.add<Variable>(1);
    // This adds a reference of its own, the one left on the child at the end. Its target is not in
    // the map, so it produces no inverse.
    child->setTypeDefinitionId(UaNodeId(63, 0));
    child->addReference(Reference(kHasComponent, false, parent->nodeId()));
    // Creates the parent's forward half; without this call the parent's list would be empty from
    // the start and the check on it would prove nothing.
    child->addInverseReferences(t.map);
    child->setParentNodeId(parent->nodeId());
    ASSERT_TRUE(child->resolveParent(t.map));
    EXPECT_EQ(child->references().size(), 1u); // only the type definition
    EXPECT_TRUE(parent->references().empty());
    EXPECT_TRUE(child->hasResolvedParent());
    EXPECT_EQ(parent->childNodes(), std::vector<BaseNode*>{child});
    UaNodeId parentId;
    UaNodeId type;
    // The id-based reference is gone by now, so findParent() has to get the parent and the
    // reference type from the resolved one.
    child->findParent(parentId, type);
    EXPECT_EQ(parentId, parent->nodeId());
    EXPECT_EQ(type, kHasComponent);
}

// The parent id is set and the parent is in the map, yet resolveParent() answers false. The
// property keeps both references, its type definition and the inverse HasProperty.
TEST(NodeParents, APropertyKeepsItsInverseHasProperty)
{
    NodeTable t;
    Object* parent = t.add<Object>(50);
    Variable* property = t.add<Variable>(1);
    property->setTypeDefinitionId(UaNodeId(68 + 1, 0)); // PropertyType
    property->addReference(Reference(kHasProperty, false, parent->nodeId()));
    property->setParentNodeId(parent->nodeId());
    EXPECT_FALSE(property->resolveParent(t.map));
    EXPECT_EQ(property->references().size(), 2u);
    EXPECT_FALSE(property->hasResolvedParent());
}

// Three nodes, three rules: the last inverse hierarchical reference wins, an inverse HasSubtype
// beats those even when they come later, and without a match the output arguments are not written.
TEST(NodeParents, FindParentTakesTheLastHierarchicalOrTheFirstHasSubtype)
{
    Object twoParents(UaNodeId(1, 1));
    twoParents.addReference(Reference(kHasComponent, false, UaNodeId(10, 1)));
    twoParents.addReference(Reference(kHasComponent, false, UaNodeId(11, 1)));
    // A forward reference leads to a child, so 12 is no candidate although it is the last entry;
    // the answer is 11.
    twoParents.addReference(Reference(kHasComponent, true, UaNodeId(12, 1)));
    UaNodeId parent;
    UaNodeId type;
    twoParents.findParent(parent, type);
    EXPECT_EQ(parent, UaNodeId(11, 1));

    ObjectType subtype(UaNodeId(2, 1));
    // Comes first in the list and still wins over the two HasComponent references after it.
    subtype.addReference(Reference(kHasSubtype, false, UaNodeId(58, 0)));
    subtype.addReference(Reference(kHasComponent, false, UaNodeId(10, 1)));
    subtype.addReference(Reference(kHasComponent, false, UaNodeId(11, 1)));
    subtype.findParent(parent, type);
    EXPECT_EQ(parent, UaNodeId(58, 0));
    EXPECT_EQ(type, kHasSubtype);

    Object none(UaNodeId(3, 1));
    // The number 47 alone does not make a HasComponent; the namespace of the type id counts too.
    none.addReference(Reference(UaNodeId(47, 2), false, UaNodeId(10, 1))); // not namespace 0
    // A caller has to preset the output, since it keeps its old content when no parent is found.
    UaNodeId keep(7, 7);
    none.findParent(keep, type);
    EXPECT_EQ(keep, UaNodeId(7, 7));
}

// Each node is one way to get, or not get, a super type. The ids are read only after every node in
// the map has added its inverse references.
TEST(TypeNodes, SuperTypeFromForwardAndInverseHasSubtype)
{
    NodeTable t;
    ObjectType* base = t.add<ObjectType>(1);
    ObjectType* derived = t.add<ObjectType>(2);
    ObjectType* fromInverse = t.add<ObjectType>(3);
    ObjectType* outside = t.add<ObjectType>(4);
    ObjectType* withParent = t.add<ObjectType>(5);
    Object* notAType = t.add<Object>(6);
    // The only HasSubtype between these two is on the base, so derived must learn its super type
    // from the other end.
    base->addReference(Reference(kHasSubtype, true, derived->nodeId()));
    fromInverse->addReference(Reference(kHasSubtype, false, base->nodeId()));
    // The super type is not in the map; its id is taken all the same, from the inverse reference.
    outside->addReference(Reference(kHasSubtype, false, UaNodeId(58, 0)));
    withParent->addReference(Reference(kHasSubtype, false, base->nodeId()));
    // A parent id that is already set keeps the super type from being filled in, even though the
    // HasSubtype reference leads to a type in the map.
    withParent->setParentNodeId(UaNodeId(99, 1));
    notAType->addReference(Reference(kHasSubtype, false, base->nodeId()));
    ObjectType* toNonType = t.add<ObjectType>(7);
    // The target is in the map but is an Object, so it cannot serve as a super type and the id
    // stays null. Compare the target outside the map, whose class cannot be checked.
    toNonType->addReference(Reference(kHasSubtype, false, notAType->nodeId()));
    for (auto& entry : t.map)
        entry.second->addInverseReferences(t.map);
    EXPECT_EQ(derived->superTypeId(), base->nodeId());
    EXPECT_EQ(fromInverse->superTypeId(), base->nodeId());
    EXPECT_EQ(outside->superTypeId(), UaNodeId(58, 0));
    EXPECT_TRUE(withParent->superTypeId().isNull());
    EXPECT_TRUE(toNonType->superTypeId().isNull());
    EXPECT_EQ(derived->findSuperTypeId(), base->nodeId()); // its inverse was added
}

// An encoding node is recognised by its browse name, text and namespace index together. In the
// first table both names are in namespace 0 and both ids are found.
TEST(TypeNodes, EncodingIdsOnlyFromNamespaceZeroNames)
{
    NodeTable t;
    DataType* type = t.add<DataType>(1);
    type->setBrowseName(UaQualifiedName(UaString("Point"), 1));
    type->setDescription(UaLocalizedText(UaString("en"), UaString("A point")));
    Object* binary = t.add<Object>(2);
    binary->setBrowseName(UaQualifiedName(UaString("Default Binary"), 0));
    Object* xml = t.add<Object>(3);
    xml->setBrowseName(UaQualifiedName(UaString("Default XML"), 0));
    type->addReference(Reference(kHasEncoding, true, binary->nodeId()));
    type->addReference(Reference(kHasEncoding, true, xml->nodeId()));
    type->addInverseReferences(t.map);
    const UaStructureDefinition d = type->structureDefinition();
    EXPECT_EQ(d.binaryEncodingId(), binary->nodeId());
    EXPECT_EQ(d.xmlEncodingId(), xml->nodeId());
    EXPECT_EQ(d.dataTypeId(), type->nodeId());
    EXPECT_EQ(d.name(), UaString("Point"));

    NodeTable u;
    DataType* other = u.add<DataType>(1);
    Object* namespaceOne = u.add<Object>(2);
    // Same text, but in namespace 1, so it is not taken as the binary encoding. The definition
    // then stays empty altogether: the data type id is null too.
    namespaceOne->setBrowseName(UaQualifiedName(UaString("Default Binary"), 1));
    other->addReference(Reference(kHasEncoding, true, namespaceOne->nodeId()));
    other->addInverseReferences(u.map);
    EXPECT_TRUE(other->structureDefinition().binaryEncodingId().isNull());
    EXPECT_TRUE(other->structureDefinition().dataTypeId().isNull());
}

// One attribute read on a fresh node: the status it must give and a check on the value left
// behind.
struct AttributeCase
{
    const char* name;
    // A factory and not a node, so that each test gets its own and no node is built with the
    // static table. The caller owns the result.
    std::function<BaseNode*()> make;
    OpcUa_UInt32 attributeId;
    OpcUa_StatusCode status;
    std::function<bool(const OpcUa_Variant&)> check;
};

// Has to come first in the checks below: Value is a union, and its members may be read only once
// the type is known. The && keeps the NodeId check from following a pointer that is not there.
bool isScalar(const OpcUa_Variant& v, OpcUa_Byte type)
{
    return v.Datatype == type && v.ArrayType == 0;
}

// The nodes get nothing but an id, so the Good rows pin the defaults, such as value rank -1 and
// executable true. A variable without a value still answers Good, with an empty variant. The rows
// with BadAttributeIdInvalid expect a String, the value that the test put in beforehand.
const AttributeCase kAttributes[] = {
    {"variable_value_rank", [] { return new Variable(UaNodeId(1, 1)); }, 15, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Int32) && v.Value.Int32 == -1; }},
    {"variable_access_level", [] { return new Variable(UaNodeId(1, 1)); }, 17, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Byte) && v.Value.Byte == 0; }},
    {"variable_user_access_level", [] { return new Variable(UaNodeId(1, 1)); }, 18, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Byte) && v.Value.Byte == 0; }},
    {"variable_sampling", [] { return new Variable(UaNodeId(1, 1)); }, 19, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Double) && v.Value.Double == 0.0; }},
    {"variable_historizing", [] { return new Variable(UaNodeId(1, 1)); }, 20, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Boolean) && !v.Value.Boolean; }},
    {"variable_data_type", [] { return new Variable(UaNodeId(1, 1)); }, 14, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_NodeId) && UaNodeId(*v.Value.NodeId).isNull(); }},
    {"variable_value", [] { return new Variable(UaNodeId(1, 1)); }, 13, OpcUa_Good,
     [](const OpcUa_Variant& v) { return v.Datatype == 0; }},
    {"method_executable", [] { return new Method(UaNodeId(1, 1)); }, 21, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Boolean) && v.Value.Boolean; }},
    {"method_user_executable", [] { return new Method(UaNodeId(1, 1)); }, 22, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Boolean) && v.Value.Boolean; }},
    {"datatype_is_abstract", [] { return new DataType(UaNodeId(1, 1)); }, 8, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Boolean); }},
    {"datatype_no_data_type", [] { return new DataType(UaNodeId(1, 1)); }, 14, OpcUa_BadAttributeIdInvalid,
     [](const OpcUa_Variant& v) { return v.Datatype == OpcUa_Types_String; }},
    {"view_defaults", [] { return new View(UaNodeId(1, 1)); }, 11, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Boolean) && !v.Value.Boolean; }},
    {"view_event_notifier", [] { return new View(UaNodeId(1, 1)); }, 12, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Byte) && v.Value.Byte == 0; }},
    {"reference_type_symmetric", [] { return new ReferenceType(UaNodeId(1, 1)); }, 9, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Boolean) && !v.Value.Boolean; }},
    {"object_node_class", [] { return new Object(UaNodeId(1, 1)); }, 2, OpcUa_Good,
     [](const OpcUa_Variant& v) { return isScalar(v, OpcUa_Types_Int32) && v.Value.Int32 == 1; }},
    {"object_no_value", [] { return new Object(UaNodeId(1, 1)); }, 13, OpcUa_BadAttributeIdInvalid,
     [](const OpcUa_Variant& v) { return v.Datatype == OpcUa_Types_String; }},
};

// The instantiation prefix names this suite Nodes/NodeAttributes, so the plain TEST below with the
// same suite name does not clash with it.
class NodeAttributes : public ::testing::TestWithParam<AttributeCase>
{
};

TEST_P(NodeAttributes, AnswerWithTimestamp)
{
    std::unique_ptr<BaseNode> node(GetParam().make());
    UaDataValue value;
    UaVariant held(UaString("held"));
    value.setValue(held, false, false); // an unknown id must leave this
    node->getAttributeValue(GetParam().attributeId, value);
    EXPECT_EQ(value.statusCode(), GetParam().status);
    // Expected in every row, also where the attribute id is refused.
    EXPECT_TRUE(value.isServerTimestampSet());
    EXPECT_TRUE(GetParam().check(*value.value()));
}

// Test names come from the table, so they must be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Nodes, NodeAttributes, ::testing::ValuesIn(kAttributes),
                         [](const auto& info) { return std::string(info.param.name); });

// Attribute 13 is accepted on a variable and lands in value(). Attribute 14 can be read on a
// variable but not written, and an object refuses 13 with BadNotWritable, where a read gives
// BadAttributeIdInvalid.
TEST(NodeAttributes, OnlyAVariableValueIsWritable)
{
    Variable variable(UaNodeId(1, 1));
    UaDataValue value;
    UaVariant v(OpcUa_Int32(5));
    value.setValue(v, false, false);
    EXPECT_EQ(variable.setAttributeValue(13, value).statusCode(), OpcUa_Good);
    EXPECT_EQ(variable.value().toOpcUaVariant()->Value.Int32, 5);
    EXPECT_EQ(variable.setAttributeValue(14, value).statusCode(), OpcUa_BadNotWritable);
    Object object(UaNodeId(2, 1));
    EXPECT_EQ(object.setAttributeValue(13, value).statusCode(), OpcUa_BadNotWritable);
}

// Of the two type definitions, 61 is removed and 58 stays. The new one goes to the front, so the
// order is 1000, 5, 58, and typeDefinitionId(), which finds 1000, does not run into the leftover.
TEST(TypeDefinitions, SetReplacesOnlyTheFirstAndPutsTheNewOneFirst)
{
    Object object(UaNodeId(1, 1));
    object.addReference(Reference(kOrganizes, true, UaNodeId(5, 1)));
    object.addReference(Reference(kHasTypeDefinition, true, UaNodeId(61, 0)));
    object.addReference(Reference(kHasTypeDefinition, true, UaNodeId(58, 0)));
    object.setTypeDefinitionId(UaNodeId(1000, 1));
    ASSERT_EQ(object.references().size(), 3u);
    EXPECT_EQ(object.references()[0], Reference(kHasTypeDefinition, true, UaNodeId(1000, 1)));
    EXPECT_EQ(object.references()[1], Reference(kOrganizes, true, UaNodeId(5, 1)));
    EXPECT_EQ(object.references()[2], Reference(kHasTypeDefinition, true, UaNodeId(58, 0)));
    EXPECT_EQ(object.typeDefinitionId(), UaNodeId(1000, 1));
}

TEST(TypeDefinitions, AVariableWithoutOneTracesAnError)
{
    // Has to exist before typeDefinitionId() is called, or the message is missed.
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    Variable variable(UaNodeId(7, 1));
    EXPECT_TRUE(variable.typeDefinitionId().isNull());
    EXPECT_TRUE(trace.contains("Variable::typeDefinitionId: Could not find TypeDefinitionId for node 'ns=1;i=7'"));
}

struct UserDataCase
{
    const char* name;
    const char* content; // null: no content
    OpcUa_Int32 expected;
};

// The number is read from the start of the root's text: leading blanks and a sign are accepted,
// and reading stops at the first other character, so " -7x" gives -7. A number beyond the range
// ends at the largest Int32. Text without a leading number, broken XML and missing content all
// give 0.
const UserDataCase kUserData[] = {
    {"number", "<UserData>42</UserData>", 42},
    {"blank_sign_letter", "<UserData> -7x</UserData>", -7},
    {"no_digits", "<UserData>x1</UserData>", 0},
    {"not_xml", "42 <", 0},
    {"empty_root", "<UserData/>", 0},
    {"too_large", "<UserData>99999999999</UserData>", 2147483647},
    {"null_content", nullptr, 0},
};

class UserData : public ::testing::TestWithParam<UserDataCase>
{
};

// The extension is present in every row, so an object must come back each time; bad content shows
// only as the value 0, not as a null result.
TEST_P(UserData, TakenFromTheRootText)
{
    Object object(UaNodeId(1, 1));
    NodeExtension extension;
    extension.setName(UaString("UserData"));
    // The null row skips setContent(), which tests an extension that has a name and nothing else.
    if (GetParam().content) {
        const std::string text = GetParam().content;
        UaByteString bytes;
        // The length is passed along, without the terminating zero, so the parser cannot count on
        // one.
        bytes.setByteString(static_cast<OpcUa_Int32>(text.size()), reinterpret_cast<const OpcUa_Byte*>(text.data()));
        extension.setContent(bytes);
    }
    object.addExtension(extension);
    // The caller owns what createUserData() returns.
    std::unique_ptr<UserDataBase> data(object.createUserData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->userDataType(), 0);
    // The cast relies on the type checked just above: 0 goes with BaseNodeStandardUserData, while
    // the supplier further down answers 1.
    EXPECT_EQ(static_cast<BaseNodeStandardUserData*>(data.get())->userData, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Nodes, UserData, ::testing::ValuesIn(kUserData),
                         [](const auto& info) { return std::string(info.param.name); });

// An extension with another name yields no user data. The lookup with a second argument fails
// because this extension was given no such namespace.
TEST(UserData, NoneWithoutTheExtension)
{
    Object object(UaNodeId(1, 1));
    NodeExtension other;
    other.setName(UaString("Other"));
    object.addExtension(other);
    EXPECT_EQ(object.createUserData(), nullptr);
    EXPECT_NE(object.findExtension(UaString("Other")), nullptr);
    EXPECT_EQ(object.findExtension(UaString("Other"), UaString("urn:x")), nullptr);
}

// Writes a value and still reports an uncertain status, so the test can tell whether that value
// was taken over.
class UncertainSupplier : public UserDataVariableGetValue
{
public:
    OpcUa_StatusCode getValue(UaVariant& value) override
    {
        value.setInt32(9);
        return OpcUa_UncertainInitialValue;
    }
};

// Only the status passes through: the data value keeps its 1 and does not become 9.
TEST(UserData, AnUncertainSuppliedValueLeavesTheValue)
{
    UncertainSupplier supplier;
    UaDataValue value;
    UaVariant held(OpcUa_Int32(1));
    value.setValue(held, false, false);
    supplier.getDataValue(value);
    EXPECT_EQ(value.statusCode(), OpcUa_UncertainInitialValue);
    EXPECT_EQ(value.value()->Value.Int32, 1);
    EXPECT_EQ(supplier.userDataType(), 1);
}

} // namespace
