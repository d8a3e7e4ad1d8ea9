/*
 * Checks the type descriptions used to decode structures, enumerations and option sets: how
 * handles share data, how fields find their types, and how definitions are built from the stack's
 * records. Ordinary setters detach a handle from its sharers, while the InPlace setters write to
 * the shared data, which is what lets a definition contain itself. Such cycles must be freed when
 * the last handle from outside goes, and an attached flag makes that moment visible. A small
 * map-backed dictionary stands behind the lookups by type id. Records that cannot be represented
 * must give a null definition, so that no value is decoded with a wrong layout.
 */
#include <uabase/referencecounter.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatatypedictionary.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Sets a flag when the definition that owns it is freed.
class FreedFlag : public ReferenceCounter
{
public:
    explicit FreedFlag(bool* flag) : m_flag(flag) {}
    // Runs when the definition drops its attachment, so the flag reports the release of the shared
    // data and not of a single handle.
    ~FreedFlag() override { *m_flag = true; }

private:
    // Not owned. The bool must outlive the definitions that carry the flag, so the tests declare
    // it ahead of their handles.
    bool* m_flag;
};

// Type ids go into namespace 2, away from the built-in ids of namespace 0. With freed given, the
// definition takes over the new FreedFlag and releases it together with its own data.
UaStructureDefinition named(const char* name, OpcUa_UInt32 id, bool* freed = nullptr)
{
    UaStructureDefinition s;
    s.setName(name);
    s.setDataTypeId(UaNodeId(id, 2));
    if (freed)
        s.setAttachment(new FreedFlag(freed));
    return s;
}

// A field of a namespace 0 type. setDataTypeId derives the value type as well, so scalar("x", 6)
// is an Int32 field without a further call.
UaStructureField scalar(const char* name, OpcUa_UInt32 dataTypeId)
{
    UaStructureField f;
    f.setName(name);
    f.setDataTypeId(UaNodeId(dataTypeId, 0));
    return f;
}

// The field holds a handle to type. Added in place to that same type it closes a cycle, which the
// cycle tests build on.
UaStructureField nested(const char* name, const UaStructureDefinition& type)
{
    UaStructureField f;
    f.setName(name);
    f.setStructureDefinition(type);
    return f;
}

// ---- built-in type of a DataType NodeId

struct BuiltInCase
{
    OpcUa_UInt32 id;
    OpcUa_UInt16 ns;
    // The built-in type id, or 0 where the lookup has to miss.
    int expected;
};

// Ids 1 to 25 of namespace 0 map to themselves, and the higher ids map to the built-in type that
// carries them, as 290 does to 11 (Double). The misses include ids inside namespace 0, so an
// unknown id there must not fall back to some default.
const BuiltInCase kBuiltIn[] = {
    {1, 0, 1},       {2, 0, 2},       {3, 0, 3},       {4, 0, 4},       {5, 0, 5},       {6, 0, 6},
    {7, 0, 7},       {288, 0, 7},     {289, 0, 7},     {8, 0, 8},       {9, 0, 9},       {11737, 0, 9},
    {10, 0, 10},     {11, 0, 11},     {290, 0, 11},    {12, 0, 12},     {291, 0, 12},    {292, 0, 12},
    {295, 0, 12},    {12878, 0, 12},  {12879, 0, 12},  {12880, 0, 12},  {12881, 0, 12},  {13, 0, 13},
    {293, 0, 13},    {294, 0, 13},    {14, 0, 14},     {15, 0, 15},     {30, 0, 15},     {311, 0, 15},
    {521, 0, 15},    {2000, 0, 15},   {2001, 0, 15},   {2002, 0, 15},   {2003, 0, 15},   {16, 0, 16},
    {17, 0, 17},     {388, 0, 17},    {18, 0, 18},     {19, 0, 19},     {20, 0, 20},     {21, 0, 21},
    {22, 0, 22},     {23, 0, 23},     {24, 0, 24},     {26, 0, 24},     {27, 0, 24},     {28, 0, 24},
    {25, 0, 25},
    // misses
    {29, 0, 0},      {12877, 0, 0},   {5001, 2, 0},
};

class BuiltInType : public ::testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInType, FromDataTypeId)
{
    const BuiltInCase& c = GetParam();
    EXPECT_EQ(UaStructureField::builtInTypeFromDataTypeId(UaNodeId(c.id, c.ns)), c.expected);

    // setDataTypeId takes the built-in type over; a miss keeps the previous one.
    UaStructureField f;
    // A known previous type makes a miss visible: for id 29 the setter returns 0, yet the field
    // still says Double.
    f.setValueType(OpcUa_Types_Double);
    EXPECT_EQ(f.setDataTypeId(UaNodeId(c.id, c.ns)), c.expected);
    EXPECT_EQ(f.valueType(), c.expected ? c.expected : OpcUa_Types_Double);
}

// Namespace and id together form the test name, so a pair may appear only once in the table.
INSTANTIATE_TEST_SUITE_P(Table, BuiltInType, ::testing::ValuesIn(kBuiltIn), [](const auto& info) {
    return "ns" + std::to_string(info.param.ns) + "_i" + std::to_string(info.param.id);
});

// Keeps definitions as handles, so an entry shares its data with the test's own handle and counts
// as an outside holder of any cycle in it.
class Dictionary : public UaDataTypeDictionary
{
public:
    // The maps are asked in a fixed order: an id present in several counts as a structure first,
    // then as an enumeration. 0 stands for an unknown id.
    int definitionType(const UaNodeId& id) override
    {
        if (structures.count(id))
            return DefinitionType_Structure;
        if (enums.count(id))
            return DefinitionType_Enum;
        if (sets.count(id))
            return DefinitionType_OptionSet;
        return 0;
    }
    // For an id that is not stored, operator[] adds a null definition, and definitionType then
    // reports that id as known. The same holds for the two lookups below.
    UaEnumDefinition enumDefinition(const UaNodeId& id) override { return enums[id]; }
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& id) override { return sets[id]; }
    UaStructureDefinition structureDefinition(const UaNodeId& id) override { return structures[id]; }

    std::map<UaNodeId, UaStructureDefinition> structures;
    std::map<UaNodeId, UaEnumDefinition> enums;
    std::map<UaNodeId, UaOptionSetDefinition> sets;
};

TEST(BuiltInTypeDictionary, KindsGiveTheirCarrierTypes)
{
    Dictionary dict;
    dict.structures[UaNodeId(1, 2)] = named("S", 1);
    UaEnumDefinition e;
    e.setName("E");
    dict.enums[UaNodeId(2, 2)] = e;
    // Base types 0 to 5 go under ids 10 to 15. The last one, 5, has no carrier and must give 0.
    for (int base = 0; base <= 5; ++base) {
        UaOptionSetDefinition o;
        o.setBaseType(base);
        dict.sets[UaNodeId(10 + base, 2)] = o;
    }
    // Structures travel as ExtensionObject (22) and enumerations as Int32 (6).
    EXPECT_EQ(UaStructureField::builtInTypeFromDataTypeId(UaNodeId(1, 2), &dict), 22);
    EXPECT_EQ(UaStructureField::builtInTypeFromDataTypeId(UaNodeId(2, 2), &dict), 6);
    // Indexed by base type: Byte, UInt16, UInt32, UInt64, then ExtensionObject for the structure
    // form, and 0 for the unknown base type 5.
    const int carriers[] = {3, 5, 7, 9, 22, 0};
    for (int base = 0; base <= 5; ++base)
        EXPECT_EQ(UaStructureField::builtInTypeFromDataTypeId(UaNodeId(10 + base, 2), &dict), carriers[base]);
    EXPECT_EQ(UaStructureField::builtInTypeFromDataTypeId(UaNodeId(99, 2), &dict), 0);
}

// ---- copy-on-write and in-place changes

TEST(StructureDefinition, DefaultIsNullAndSharesEmptyData)
{
    UaStructureDefinition a, b;
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(a.childrenCount(), 0);
    EXPECT_FALSE(a.isUnion());
    EXPECT_FALSE(a.hasOptionalFields());
    EXPECT_TRUE(a.baseTypeId().isNull());
    EXPECT_TRUE(a.binaryEncodingId().isNull());
    EXPECT_TRUE(a == b);
    // The write must give a its own data. If it went into the shared empty data, b and every other
    // default definition would get the name too.
    a.setName("X");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b.isNull());
    // clear() leads back to the empty state, so a equals an untouched definition again.
    a.clear();
    EXPECT_TRUE(a == b);
}

TEST(StructureDefinition, DetachingSettersLeaveSharersAlone)
{
    UaStructureDefinition a = named("A", 1);
    a.setBinaryEncodingId(UaNodeId(11, 2));
    a.addChild(scalar("x", 6));
    // const protects the handle but not the data behind it: the in-place setters further down
    // change what b returns.
    const UaStructureDefinition b = a;
    ASSERT_TRUE(a == b);

    a.setName("A2");
    EXPECT_EQ(UaString("A"), b.name());
    EXPECT_TRUE(a != b);
    // Detaching copies the data first, so the fields the setter does not touch carry over.
    EXPECT_EQ(a.binaryEncodingId(), b.binaryEncodingId());

    // The first setter detaches c from b and the later ones work on c's own data. b must show none
    // of the changes, including the added field.
    UaStructureDefinition c = b;
    c.setBaseTypeId(UaNodeId(22, 0));
    c.setXmlEncodingId(UaNodeId(12, 2));
    c.setNamespace("urn:x");
    c.setDocumentation(UaLocalizedText("en", "doc"));
    c.addChild(scalar("y", 12));
    c.setUnion(true);
    EXPECT_TRUE(b.baseTypeId().isNull());
    EXPECT_TRUE(b.xmlEncodingId().isNull());
    EXPECT_TRUE(b.namespaceUri().isEmpty());
    EXPECT_TRUE(b.documentation().text().isEmpty());
    EXPECT_EQ(b.childrenCount(), 1);
    EXPECT_FALSE(b.isUnion());
    EXPECT_EQ(c.childrenCount(), 2);

    // The in-place forms change what every sharer sees.
    UaStructureDefinition d = b;
    d.setBaseTypeIdInPlace(UaNodeId(33, 0));
    d.setUnionInPlace(true);
    d.addChildInPlace(scalar("z", 1));
    // Still equal after three writes, because d never detached. a and c already have data of their
    // own and are not affected.
    EXPECT_TRUE(d == b);
    EXPECT_EQ(b.baseTypeId(), UaNodeId(33, 0));
    EXPECT_TRUE(b.isUnion());
    EXPECT_EQ(b.childrenCount(), 2);
    d.removeChildInPlace("z");
    EXPECT_EQ(b.childrenCount(), 1);
}

TEST(StructureField, DetachingAgainstInPlaceSetters)
{
    UaStructureDefinition s = named("S", 1);
    s.addChild(scalar("f", 6));

    // child() hands out a handle on the data stored in s, so a setter that failed to detach would
    // change the structure itself.
    UaStructureField copy = s.child(0);
    copy.setName("renamed");
    copy.setDocumentation(UaLocalizedText("", "doc"));
    copy.setOptional(true);
    copy.setArrayType(UaStructureField::ArrayType_Array);
    copy.setMaxStringLength(5);
    UaUInt32Array dims;
    // One dimension of length 4, set on the copy; the field in s has to keep its empty dimensions.
    dims.create(1);
    dims[0] = 4;
    copy.setArrayDimensions(dims);
    copy.setValueType(12);
    EXPECT_EQ(UaString("f"), s.child(0).name());
    EXPECT_FALSE(s.child(0).isOptional());
    EXPECT_EQ(s.child(0).valueRank(), -1);
    EXPECT_EQ(s.child(0).maxStringLength(), 0u);
    EXPECT_EQ(s.child(0).arrayDimensions().length(), 0u);
    EXPECT_EQ(s.child(0).valueType(), 6);

    UaStructureDefinition inner = named("Inner", 2);
    UaEnumDefinition e;
    e.setName("E");
    e.setDataTypeId(UaNodeId(3, 2));
    UaOptionSetDefinition o;
    o.setName("O");
    o.setDataTypeId(UaNodeId(4, 2));
    o.setBaseType(UaOptionSetDefinition::BaseType_UInt16);

    // Taken fresh from s, since copy has detached by now. Writes through shared reach the field
    // stored in s.
    UaStructureField shared = s.child(0);
    shared.setStructureDefinitionInPlace(inner);
    EXPECT_TRUE(s.child(0).structureDefinition() == inner);
    EXPECT_EQ(s.child(0).valueType(), 22);
    // The field takes its type id from the definition, here that of inner.
    EXPECT_EQ(s.child(0).dataTypeId(), UaNodeId(2, 2));
    shared.setEnumDefinitionInPlace(e);
    // A field describes one kind of type at a time: setting an enumeration drops the structure,
    // and setting an option set drops the enumeration. The value type follows each step, from 22
    // to 6 to 5.
    EXPECT_TRUE(s.child(0).structureDefinition().isNull());
    EXPECT_TRUE(s.child(0).enumDefinition() == e);
    EXPECT_EQ(s.child(0).valueType(), 6);
    shared.setOptionSetDefinitionInPlace(o);
    EXPECT_TRUE(s.child(0).enumDefinition().isNull());
    EXPECT_TRUE(s.child(0).optionSetDefinition() == o);
    // An option set based on UInt16 is carried as built-in type 5.
    EXPECT_EQ(s.child(0).valueType(), 5);
    shared.setValueTypeInPlace(9);
    EXPECT_EQ(s.child(0).valueType(), 9);
}

TEST(StructureField, SettersAndRanks)
{
    UaStructureField f;
    EXPECT_TRUE(f.isNull());
    // Rank 0 is refused with a bad status and the field stays scalar (-1).
    EXPECT_EQ(f.setValueRank(0).statusCode(), OpcUa_BadInvalidArgument);
    EXPECT_EQ(f.valueRank(), -1);
    EXPECT_TRUE(f.setValueRank(1).isGood());
    EXPECT_EQ(f.arrayType(), UaStructureField::ArrayType_Array);
    // An array type outside the known ones falls back to scalar instead of keeping the array set
    // just before.
    f.setArrayType(static_cast<UaStructureField::ArrayType>(5));
    EXPECT_EQ(f.valueRank(), -1);

    // setValueType fills in the data type id only while that is null. The first call gives i=22,
    // and the second changes the value type to 6 but leaves the id alone.
    f.setValueType(22);
    EXPECT_EQ(f.dataTypeId(), UaNodeId(22, 0));
    f.setValueType(6);
    EXPECT_EQ(f.dataTypeId(), UaNodeId(22, 0));

    UaOptionSetDefinition odd;
    // No carrier belongs to base type 7, so the field keeps the value type it had, 6.
    odd.setBaseType(7);
    f.setOptionSetDefinition(odd);
    EXPECT_EQ(f.valueType(), 6);
}

TEST(StructureDefinition, OptionalFieldsAndRemoval)
{
    UaStructureDefinition s = named("S", 1);
    s.addChild(scalar("a", 6));
    s.removeChild("a");
    EXPECT_FALSE(s.hasOptionalFields());

    UaStructureField opt = scalar("o", 6);
    opt.setOptional(true);
    s.addChild(scalar("d", 6));
    // A second field named d with another type: removal by name takes out both, which leaves o and
    // e of the four fields.
    s.addChild(scalar("d", 7));
    s.addChild(opt);
    s.addChild(scalar("e", 6));
    EXPECT_TRUE(s.hasOptionalFields());
    s.removeChild("d");
    ASSERT_EQ(s.childrenCount(), 2);
    EXPECT_EQ(UaString("o"), s.child(0).name());
    // o was the last optional field, so the answer of hasOptionalFields has to turn back to false.
    s.removeChild("o");
    EXPECT_FALSE(s.hasOptionalFields());
    // An index on either side of the valid range gives a null field, so callers need not check it
    // first.
    EXPECT_TRUE(s.child(-1).isNull());
    EXPECT_TRUE(s.child(s.childrenCount()).isNull());
}

TEST(StructureDefinition, UnionSetsBaseTypeOnlyWhenNull)
{
    UaStructureDefinition a = named("A", 1);
    // Even with false, setUnion fills a null base type with 12756. A base type set earlier stays,
    // as b shows.
    a.setUnion(false);
    EXPECT_EQ(a.baseTypeId(), UaNodeId(12756, 0));
    UaStructureDefinition b = named("B", 2);
    b.setBaseTypeId(UaNodeId(22, 0));
    b.setUnion(true);
    EXPECT_EQ(b.baseTypeId(), UaNodeId(22, 0));
    UaStructureDefinition c = named("C", 3);
    // The in-place form sets the flag and leaves the base type null.
    c.setUnionInPlace(true);
    EXPECT_TRUE(c.baseTypeId().isNull());
}

TEST(StructureDefinition, SubtypeInheritsFields)
{
    UaStructureDefinition s = named("S", 7);
    s.addChild(scalar("a", 6));
    s.addChild(scalar("b", 12));
    // The subtype starts with the parent's fields and its type id as base type, but without a
    // name. The copied fields remember s as their origin, while the fields in s itself have none.
    UaStructureDefinition t = s.createSubtype();
    EXPECT_EQ(t.baseTypeId(), UaNodeId(7, 2));
    ASSERT_EQ(t.childrenCount(), 2);
    EXPECT_EQ(UaString("b"), t.child(1).name());
    EXPECT_TRUE(t.child(0).inheritedFrom() == s);
    EXPECT_TRUE(s.child(0).inheritedFrom().isNull());
    EXPECT_TRUE(t.name().isEmpty());
}

TEST(StructureDefinition, ResolveChildTypesThroughDictionary)
{
    Dictionary dict;
    UaStructureDefinition d = named("D", 1);
    // Stored before the fields are added. The in-place calls below reach the stored handle too, so
    // the lookup for self finds the complete definition; a detaching addChild would leave the
    // dictionary with the one without fields.
    dict.structures[UaNodeId(1, 2)] = d;
    UaEnumDefinition e;
    e.setName("E");
    e.setDataTypeId(UaNodeId(2, 2));
    dict.enums[UaNodeId(2, 2)] = e;

    UaStructureField self;
    self.setName("self");
    self.setDataTypeId(UaNodeId(1, 2));
    UaStructureField en;
    en.setName("en");
    en.setDataTypeId(UaNodeId(2, 2));
    UaStructureField unknown;
    unknown.setName("unknown");
    // This id is in none of the maps, so the field has to stay unresolved.
    unknown.setDataTypeId(UaNodeId(3, 2));
    d.addChildInPlace(self);
    d.addChildInPlace(en);
    d.addChildInPlace(unknown);

    // Two of the three fields find their definitions; the result 1 stands for the one that does
    // not.
    EXPECT_EQ(d.resolveChildTypes(&dict), 1);
    EXPECT_TRUE(d.child(0).structureDefinition() == d);
    EXPECT_TRUE(d.child(1).enumDefinition() == e);
    EXPECT_EQ(d.child(2).valueType(), 0);
    // The field handed in keeps its own data.
    EXPECT_TRUE(self.structureDefinition().isNull());
    // Resolving made d refer to itself. Without the dictionary's handle, d is the last outside
    // holder and its end can free the cycle.
    dict.structures.clear();
}

// ---- cycles

TEST(StructureCycles, SelfReferenceFreedWithLastOutsideHandle)
{
    // The field inside the definition refers back to it, so a plain reference count would not
    // reach zero and the flag would stay false.
    bool freed = false;
    {
        UaStructureDefinition d = named("D", 1, &freed);
        d.addChildInPlace(scalar("v", 6));
        UaStructureField self = nested("next", d);
        d.addChildInPlace(self);
        // With false the self references are counted and left in place.
        EXPECT_EQ(d.countSelfReferences(false), 1);
        UaStructureDefinition second = d;
        // Drops one of several outside handles. The definition must survive, because d still holds
        // it.
        second = UaStructureDefinition();
        EXPECT_FALSE(freed);
        EXPECT_TRUE(d.child(1).structureDefinition() == d);
    }
    EXPECT_TRUE(freed);
}

TEST(StructureCycles, FieldHandleIsAnOutsideHolder)
{
    bool freed = false;
    // Declared outside the block so that it outlives d.
    UaStructureField kept;
    {
        UaStructureDefinition d = named("D", 1, &freed);
        d.addChildInPlace(nested("next", d));
        // The handle is on a field, not on the definition, yet it must keep the whole definition
        // alive: the field's data leads back to it.
        kept = d.child(0);
    }
    EXPECT_FALSE(freed);
    EXPECT_EQ(UaString("D"), kept.structureDefinition().name());
    EXPECT_TRUE(kept.structureDefinition().child(0).structureDefinition() == kept.structureDefinition());
    // Assigning an empty field drops the last outside holder.
    kept = UaStructureField();
    EXPECT_TRUE(freed);
}

TEST(StructureCycles, MapHoldingOneSideKeepsTheCycleWhole)
{
    // Each side has its own flag, so a cycle that is only half freed would be noticed.
    bool freedA = false, freedB = false;
    std::map<UaNodeId, UaStructureDefinition> map;
    {
        UaStructureDefinition a = named("A", 1, &freedA);
        UaStructureDefinition b = named("B", 2, &freedB);
        // a refers to b and b back to a. In-place calls are needed: a detaching one could move a
        // to new data, and the link from b would lead to the old.
        a.addChildInPlace(nested("toB", b));
        b.addChildInPlace(nested("toA", a));
        // Only b is stored. When the local handles go, a is reachable through b's field alone and
        // must stay alive with it.
        map[UaNodeId(2, 2)] = b;
    }
    ASSERT_FALSE(freedA);
    ASSERT_FALSE(freedB);
    const UaStructureDefinition b = map[UaNodeId(2, 2)];
    const UaStructureDefinition a = b.child(0).structureDefinition();
    EXPECT_EQ(UaString("A"), a.name());
    EXPECT_TRUE(a.child(0).structureDefinition() == b);

    // Dropping the handles in the other order frees the pair as well.
    map.clear();
}

TEST(StructureCycles, PairFreedWhicheverHandleGoesLast)
{
    // Order 0 leaves b as the last outside handle, order 1 leaves a. Either one has to keep both
    // definitions until the block ends.
    for (int order = 0; order < 2; ++order) {
        bool freedA = false, freedB = false;
        {
            UaStructureDefinition a = named("A", 1, &freedA);
            UaStructureDefinition b = named("B", 2, &freedB);
            a.addChildInPlace(nested("toB", b));
            b.addChildInPlace(nested("toA", a));
            if (order == 0)
                a.clear();
            else
                b.clear();
            EXPECT_FALSE(freedA || freedB);
        }
        EXPECT_TRUE(freedA);
        EXPECT_TRUE(freedB);
    }
}

TEST(StructureCycles, ExplicitBreakClearsTheStoredReference)
{
    UaStructureDefinition d = named("D", 1);
    d.addChildInPlace(nested("next", d));
    // With true the reference is also cleared: the call still returns 1, and the next count is 0.
    // The field keeps value type 22, so it remains a structure field without a definition.
    EXPECT_EQ(d.countSelfReferences(true), 1);
    EXPECT_TRUE(d.child(0).structureDefinition().isNull());
    EXPECT_EQ(d.child(0).valueType(), 22);
    EXPECT_EQ(d.countSelfReferences(false), 0);
}

class ShiftNamespaces : public UaNamespaceIndexMapper
{
public:
    // Moves namespace 2 to 5 and leaves other indexes alone, so built-in ids in namespace 0 must
    // come out unchanged.
    OpcUa_UInt16 mapNamespaceIndex(OpcUa_UInt16 index) const override { return index == 2 ? 5 : index; }
};

TEST(StructureDefinition, MapNamespacesTerminatesOnCycles)
{
    bool freed = false;
    {
        UaStructureDefinition d = named("D", 1, &freed);
        d.setBinaryEncodingId(UaNodeId(11, 2));
        d.addChildInPlace(scalar("v", 6));
        UaStructureField other;
        other.setName("other");
        // A type known by id only, with no definition behind it; its id has to be mapped too.
        other.setDataTypeId(UaNodeId(9, 2));
        d.addChildInPlace(other);
        d.addChildInPlace(nested("self", d));

        ShiftNamespaces mapper;
        // The mapping has to follow the self reference without running in circles, and returns a
        // new definition instead of changing d.
        UaStructureDefinition m = d.mapNamespaces(&mapper);
        EXPECT_TRUE(m != d);
        EXPECT_EQ(m.dataTypeId(), UaNodeId(1, 5));
        EXPECT_EQ(m.binaryEncodingId(), UaNodeId(11, 5));
        EXPECT_EQ(m.child(0).dataTypeId(), UaNodeId(6, 0));
        EXPECT_EQ(m.child(1).dataTypeId(), UaNodeId(9, 5));
        // The copy must refer to itself. A link back to d would mix mapped and unmapped ids and
        // keep the old definition alive.
        EXPECT_TRUE(m.child(2).structureDefinition() == m);
        EXPECT_EQ(d.dataTypeId(), UaNodeId(1, 2));
        EXPECT_TRUE(d.child(2).structureDefinition() == d);
    }
    EXPECT_TRUE(freed);
}

// ---- from the stack's DataTypeDefinition records

struct StructureRecord
{
    // Holds memory from the stack's allocator that the destructor frees through the stack's Clear,
    // so a record is used as a local and not copied.
    OpcUa_StructureDefinition sd;
    explicit StructureRecord(int structureType, const std::vector<OpcUa_Int32>& ranks)
    {
        OpcUa_StructureDefinition_Initialize(&sd);
        const OpcUa_Int32 wire = structureType;  // any Int32 a server may send
        // Copied as bytes, because a value such as -1 does not belong to the enumeration and a
        // cast would not be a sound way to store it.
        std::memcpy(&sd.StructureType, &wire, sizeof(wire));
        sd.DefaultEncodingId.Identifier.Numeric = 5002;
        sd.DefaultEncodingId.NamespaceIndex = 2;
        sd.NoOfFields = static_cast<OpcUa_Int32>(ranks.size());
        sd.Fields = static_cast<OpcUa_StructureField*>(
            OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(OpcUa_StructureField) * ranks.size())));
        for (size_t i = 0; i < ranks.size(); ++i) {
            // The allocated memory is raw; each field must be initialized before single members
            // are set.
            OpcUa_StructureField_Initialize(&sd.Fields[i]);
            UaString name(("f" + std::to_string(i)).c_str());
            // Puts a copy of its own into the record, since name ends with this loop pass while
            // the record is cleared later.
            name.copyTo(&sd.Fields[i].Name);
            // 290 resolves to built-in type 11 (Double), so the result shows that the id was
            // looked up.
            sd.Fields[i].DataType.Identifier.Numeric = 290;
            sd.Fields[i].ValueRank = ranks[i];
            // The first field alone is optional, which is enough for hasOptionalFields.
            sd.Fields[i].IsOptional = i == 0;
        }
    }
    ~StructureRecord() { OpcUa_StructureDefinition_Clear(&sd); }
};

TEST(FromStackRecords, Structure)
{
    // Type 2 is a union. Ranks -1 and 1, scalar and one-dimensional array, are both decoded.
    StructureRecord rec(2, {-1, 1});
    UaStructureDefinition s(rec.sd, UaNodeId(5001, 2));
    EXPECT_EQ(UaString("DataTypeDefinition"), s.name());
    EXPECT_EQ(s.dataTypeId(), UaNodeId(5001, 2));
    EXPECT_EQ(s.binaryEncodingId(), UaNodeId(5002, 2));
    EXPECT_TRUE(s.isUnion());
    EXPECT_EQ(s.baseTypeId(), UaNodeId(12756, 0));
    ASSERT_EQ(s.childrenCount(), 2);
    EXPECT_EQ(s.child(0).valueRank(), -1);
    EXPECT_EQ(s.child(1).valueRank(), 1);
    EXPECT_EQ(s.child(0).valueType(), 11);
    EXPECT_TRUE(s.child(0).isOptional());
    EXPECT_TRUE(s.hasOptionalFields());
    // -1 means that no field was refused; it cannot be mistaken for a refused rank, because
    // scalars are decoded.
    EXPECT_EQ(s.undecodedValueRank(), -1);
    EXPECT_EQ(UaStructureDefinition().undecodedValueRank(), -1);

    for (int type : {0, 1}) {
        StructureRecord plain(type, {-1});
        EXPECT_FALSE(UaStructureDefinition(plain.sd, UaNodeId(1, 2)).isUnion());
    }
}

struct RefusedStructure
{
    const char* name;
    int structureType;
    std::vector<OpcUa_Int32> ranks;
};

class FromStackRefused : public ::testing::TestWithParam<RefusedStructure> {};

// Unlike an undecoded rank, a refused structure type leaves no trace: the result equals a default
// definition, without even the name DataTypeDefinition.
TEST_P(FromStackRefused, GivesNullDefinition)
{
    StructureRecord rec(GetParam().structureType, GetParam().ranks);
    UaStructureDefinition s(rec.sd, UaNodeId(5001, 2));
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(s.childrenCount(), 0);
    EXPECT_TRUE(s == UaStructureDefinition());
}

// Types 3 and 4 are valid on the wire but have no representation here, and -1 is no structure type
// at all.
const RefusedStructure kRefused[] = {
    {"subtypedStructure", 3, {-1}}, {"subtypedUnion", 4, {-1}}, {"negativeType", -1, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, FromStackRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

struct UndecodedRank
{
    const char* name;
    int structureType;
    std::vector<OpcUa_Int32> ranks;
    const char* field;  // the first field whose rank is not decoded
    // The rank of that field as the record gave it, which may be zero or negative.
    OpcUa_Int32 rank;
};

class FromStackUndecodedRank : public ::testing::TestWithParam<UndecodedRank> {};

// A field of a value rank without representation drops every field, so that no value
// misdecodes, and the definition keeps which field it was for the reason a value shows.
TEST_P(FromStackUndecodedRank, NamesTheFieldAndDecodesNoValue)
{
    const UndecodedRank& p = GetParam();
    StructureRecord rec(p.structureType, p.ranks);
    UaStructureDefinition s(rec.sd, UaNodeId(5001, 2));
    EXPECT_TRUE(s.isNull());
    EXPECT_EQ(s.childrenCount(), 0);
    EXPECT_EQ(s.undecodedFieldName(), UaString(p.field));
    EXPECT_EQ(s.undecodedValueRank(), p.rank);

    // Named as the session names it; a copy that is changed keeps it too.
    s.setName("Grid");
    // The copy detaches at the next setter, so the field name and the rank have to be among the
    // data copied.
    UaStructureDefinition copy = s;
    copy.setDocumentation(UaLocalizedText("", "changed"));
    EXPECT_EQ(copy.undecodedFieldName(), UaString(p.field));
    EXPECT_EQ(copy.undecodedValueRank(), p.rank);
    copy.clear();
    EXPECT_EQ(copy.undecodedValueRank(), -1);

    // No body decodes as a value of it, nor as a structure that holds one.
    const OpcUa_Byte bytes[] = {4, 0, 0, 0, 'g', 'r', 'i', 'd'};
    // Length 0 matters because a definition without fields needs no bytes, so an empty body could
    // pass as a valid value.
    for (int length : {0, 8}) {
        SCOPED_TRACE(length);
        const UaByteString body(length, bytes);
        UaGenericStructureValue value;
        EXPECT_EQ(value.setFromByteString(body, s).statusCode(), OpcUa_BadNotSupported);
        UaStructureField inner;
        inner.setName("G");
        inner.setStructureDefinition(s);
        UaStructureDefinition outer;
        outer.setName("Outer");
        outer.addChild(inner);
        // outer itself looks complete with its one field, so the check has to go down into nested
        // definitions.
        EXPECT_EQ(value.setFromByteString(body, outer).statusCode(), OpcUa_BadNotSupported);
    }
}

// The first offending field is the one reported: for {1, -3, 2} that is f1 with -3, although f2
// has a refused rank as well.
const UndecodedRank kUndecodedRanks[] = {
    {"rank2", 0, {-1, 2}, "f1", 2},       {"rank0", 0, {0}, "f0", 0},
    {"rankMinus2", 0, {-2}, "f0", -2},    {"rankMinus3", 1, {1, -3, 2}, "f1", -3},
    {"union", 2, {-1, 1, 3}, "f2", 3},
};

INSTANTIATE_TEST_SUITE_P(Table, FromStackUndecodedRank, ::testing::ValuesIn(kUndecodedRanks),
                         [](const auto& info) { return std::string(info.param.name); });

// The enumeration counterpart of StructureRecord, with the same ownership: stack memory filled
// here and freed by Clear.
struct EnumRecord
{
    OpcUa_EnumDefinition ed;
    explicit EnumRecord(const std::vector<std::pair<OpcUa_Int64, const char*>>& values)
    {
        OpcUa_EnumDefinition_Initialize(&ed);
        ed.NoOfFields = static_cast<OpcUa_Int32>(values.size());
        ed.Fields = static_cast<OpcUa_EnumField*>(
            OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(OpcUa_EnumField) * values.size())));
        for (size_t i = 0; i < values.size(); ++i) {
            OpcUa_EnumField_Initialize(&ed.Fields[i]);
            ed.Fields[i].Value = values[i].first;
            // The temporary string ends with this statement, so the record needs its own copy.
            UaString(values[i].second).copyTo(&ed.Fields[i].Name);
            UaString("doc").copyTo(&ed.Fields[i].Description.Text);
        }
    }
    ~EnumRecord() { OpcUa_EnumDefinition_Clear(&ed); }
};

TEST(FromStackRecords, EnumKeepsLow32Bits)
{
    // The stack carries 64-bit values, of which the low 32 bits are kept: 2^32 + 5 becomes 5, and
    // -1 stays -1.
    EnumRecord rec({{(1LL << 32) + 5, "Five"}, {-1, "MinusOne"}, {2, "Two"}});
    UaEnumDefinition e(rec.ed, UaNodeId(7, 2));
    EXPECT_EQ(UaString("DataTypeDefinition"), e.name());
    EXPECT_EQ(e.dataTypeId(), UaNodeId(7, 2));
    ASSERT_EQ(e.childrenCount(), 3);
    EXPECT_EQ(UaString("Five"), e.enumValue(5).name());
    EXPECT_EQ(UaString("doc"), e.enumValue(5).documentation().text());
    // child() goes by position in ascending order of value, here -1, 2, 5, whereas enumValue()
    // looks up the value itself.
    EXPECT_EQ(UaString("MinusOne"), e.child(0).name());
}

TEST(FromStackRecords, OptionSetBits)
{
    // For an option set the value is a bit number. Bits 0 and 3 give four children, where 1 and 2
    // are gaps with empty text.
    EnumRecord rec({{0, "A"}, {3, "D"}});
    UaOptionSetDefinition o(rec.ed, UaNodeId(8, 2));
    EXPECT_EQ(UaString("OptionSet"), o.name());
    EXPECT_EQ(o.baseType(), 4);
    ASSERT_EQ(o.childrenCount(), 4);
    EXPECT_EQ(UaString("A"), o.child(0).text());
    EXPECT_TRUE(o.child(1).text().isEmpty());
    EXPECT_TRUE(o.child(2).text().isEmpty());
    EXPECT_EQ(UaString("D"), o.child(3).text());
    EXPECT_TRUE(o.child(4).text().isEmpty());

    // 63 is the highest bit accepted and gives 64 children, most of them gaps.
    EnumRecord highest({{63, "Top"}});
    EXPECT_EQ(UaOptionSetDefinition(highest.ed, UaNodeId(8, 2)).childrenCount(), 64);
}

class OptionSetBadBit : public ::testing::TestWithParam<OpcUa_Int64> {};

// One bad bit drops the whole set, including the valid bit 0, but the name stays.
TEST_P(OptionSetBadBit, GivesNullOptionSet)
{
    EnumRecord rec({{0, "A"}, {GetParam(), "Bad"}});
    UaOptionSetDefinition o(rec.ed, UaNodeId(8, 2));
    EXPECT_TRUE(o.isNull());
    EXPECT_EQ(o.childrenCount(), 0);
    EXPECT_EQ(UaString("OptionSet"), o.name());
}

// 64 is the first bit past the range. 2^32 and 4294967295 would turn into 0 and -1 if cut to 32
// bits, so the range has to be checked on the full value.
INSTANTIATE_TEST_SUITE_P(Table, OptionSetBadBit, ::testing::Values((1LL << 32), 64, -1, 4294967295LL));

// ---- enumerations and option sets

TEST(EnumDefinition, OrderReplaceAndLookup)
{
    UaEnumDefinition e;
    EXPECT_TRUE(e.isNull());
    // Added out of order on purpose; the definition sorts by value.
    for (int v : {3, 1, 2}) {
        UaEnumValue value;
        value.setValue(v);
        value.setName(UaString(std::to_string(v).c_str()));
        e.addChild(value);
    }
    EXPECT_FALSE(e.isNull());
    EXPECT_EQ(e.child(0).value(), 1);
    EXPECT_EQ(e.child(2).value(), 3);
    // A negative index gives the first value, while one past the end gives an empty value.
    EXPECT_EQ(e.child(-5).value(), 1);
    EXPECT_TRUE(e.child(3).name().isEmpty());

    UaEnumValue again;
    again.setValue(2);
    again.setName("two");
    // The value 2 is already there, so its entry is replaced and the count stays at 3.
    e.addChild(again);
    EXPECT_EQ(e.childrenCount(), 3);
    EXPECT_EQ(UaString("two"), e.enumValue(2).name());
    EXPECT_TRUE(e.enumValue(9).name().isEmpty());
    // A failed lookup returns an empty value whose number is 0, so the number alone does not tell
    // a miss from a real 0.
    EXPECT_EQ(e.enumValue(9).value(), 0);

    // A stored value does not follow later changes of the caller's handle.
    again.setName("changed");
    EXPECT_EQ(UaString("two"), e.enumValue(2).name());
    // Shares data with the stored value until the setter detaches it, so the definition keeps its
    // empty documentation.
    UaEnumValue shared = e.enumValue(2);
    shared.setDocumentation(UaLocalizedText("", "d"));
    EXPECT_TRUE(e.enumValue(2).documentation().text().isEmpty());
}

TEST(OptionSetDefinition, DefaultsSharingAndStructureForm)
{
    UaOptionSetDefinition o;
    // Base type 4 is the default and the one with valid bits; hasValidBits turns false at base
    // type 2 below.
    EXPECT_EQ(o.baseType(), 4);
    EXPECT_TRUE(o.hasValidBits());
    EXPECT_EQ(o.childrenCount(), 0);
    EXPECT_TRUE(o.isNull());
    o.addChild(UaLocalizedText("", "b0"));
    o.addChild(UaLocalizedText("", "b1"));
    EXPECT_EQ(UaString("b1"), o.child(1).text());
    o.setBaseType(2);
    EXPECT_FALSE(o.hasValidBits());

    o.setName("X");
    o.setDataTypeId(UaNodeId(1, 2));
    o.setBinaryEncodingId(UaNodeId(2, 2));
    o.setXmlEncodingId(UaNodeId(3, 2));
    UaOptionSetDefinition p = o;
    p.setName("Y");
    EXPECT_EQ(p.binaryEncodingId(), o.binaryEncodingId());
    EXPECT_EQ(UaString("X"), o.name());

    // The option set written as a structure. It takes over the name, the type id and the binary
    // encoding id, but not the XML encoding id.
    UaStructureDefinition s = o.structureDefinition();
    EXPECT_EQ(UaString("X"), s.name());
    EXPECT_EQ(s.dataTypeId(), UaNodeId(1, 2));
    EXPECT_EQ(s.binaryEncodingId(), UaNodeId(2, 2));
    EXPECT_TRUE(s.xmlEncodingId().isNull());
    ASSERT_EQ(s.childrenCount(), 2);
    EXPECT_EQ(UaString("ValidBits"), s.child(1).name());
    // Both fields are scalar ByteStrings (15), whatever base type is set; here it is 2.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.child(i).valueType(), 15);
        EXPECT_EQ(s.child(i).dataTypeId(), UaNodeId(15, 0));
        EXPECT_EQ(s.child(i).valueRank(), -1);
    }
}

} // namespace
