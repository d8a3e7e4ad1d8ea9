/*
 * Turns rows of constant tables into enumeration and structure definitions and puts them into the
 * caller's maps, keyed by node id or by qualified name. Both public fill functions end in fillAll,
 * which builds the enumerations first and then the structures in structureFillOrder, because a
 * field copies its nested definition out of the map being filled. The type of a null pointer
 * argument, the tag, picks the matching key overloads at compile time.
 */
#include "uabuiltintypes_p.h"

#include <uabase/ualocalizedtext.h>

const UaString g_UaNamespaceZeroUri("http://opcfoundation.org/UA/");
const UaString g_UaEmptyLocale("");

// The bound comes from the header: one name too many fails to compile, while one too few leaves a
// default-constructed string at the end.
const UaWideString g_UaBuiltInTypeNames[UaBuiltInTypeNameCount] = {
    u"Boolean", u"Byte", u"ByteString", u"CharArray", u"Double", u"DateTime", u"Guid",
    u"Float", u"Int16", u"Int32", u"Int64", u"SByte", u"String", u"UInt16", u"UInt32",
    u"UInt64", u"ExtensionObject", u"ExpandedNodeId", u"DiagnosticInfo", u"DataValue",
    u"LocalizedText", u"NodeId", u"QualifiedName", u"StatusCode", u"XmlElement", u"Variant",
    u"Union", u"OptionSet"};

namespace UaBuiltInTable {

namespace {

// The two tables differ only in their keys.
UaNodeId enumKey(int index, const UaNodeId*) { return UaNodeId(enums[index].id, 0); }
UaQualifiedName enumKey(int index, const UaQualifiedName*) { return UaQualifiedName(enums[index].name, 0); }
UaNodeId structureKey(int index, const UaNodeId*) { return UaNodeId(structures[index].id, 0); }
UaQualifiedName structureKey(int index, const UaQualifiedName*) { return UaQualifiedName(structures[index].name, 0); }

// Node id form: one row yields two map entries, so the map's size is not the number of structures.
// Only the overload chosen by the tag is instantiated, so the body for the other key type never
// has to compile against this map.
template <class Key>
void storeStructure(int index, std::map<Key, UaStructureDefinition>& map, const UaStructureDefinition& d,
                    const UaNodeId*)
{
    map[UaNodeId(structures[index].id, 0)] = d;
    map[UaNodeId(structures[index].binaryId, 0)] = d;
}

// Name form: a single entry per row; the encoding ids are still available from the definition
// itself.
template <class Key>
void storeStructure(int index, std::map<Key, UaStructureDefinition>& map, const UaStructureDefinition& d,
                    const UaQualifiedName*)
{
    map[UaQualifiedName(structures[index].name, 0)] = d;
}

template <class Key>
void buildEnumT(int index, std::map<Key, UaEnumDefinition>& enumMap)
{
    const EnumRow& row = enums[index];
    UaEnumValue value;
    UaEnumDefinition definition;
    definition.setName(UaString(row.name));
    definition.setDataTypeId(UaNodeId(row.id, 0));
    definition.setNamespace(g_UaNamespaceZeroUri);
    // Rows without documentation hold an empty string, not null, since the first character is read
    // unconditionally.
    if (row.documentation[0] != '\0')
        definition.setDocumentation(UaLocalizedText(g_UaEmptyLocale, UaString(row.documentation)));
    // The row owns a slice of the shared value array: firstValue 10 with valueCount 3 reads
    // entries 10, 11 and 12. A count of 0 gives a definition without values.
    for (int i = 0; i < row.valueCount; ++i) {
        const EnumValueRow& v = enumValues[row.firstValue + i];
        value = UaEnumValue();
        value.setName(UaString(v.name));
        value.setValue(v.value);
        definition.addChild(value);
    }
    enumMap[enumKey(index, static_cast<const Key*>(nullptr))] = definition;
}

// Expects the structures nested in this row to be in structureMap already. A missing one is not
// reported: operator[] inserts an empty definition and the field copies that. With a null enumMap,
// enumeration fields keep their data type id and value type but get no enum definition.
template <class Key>
void buildStructureT(int index, std::map<Key, UaStructureDefinition>& structureMap,
                     std::map<Key, UaEnumDefinition>* enumMap)
{
    const StructRow& row = structures[index];
    // Never dereferenced; only its type matters, for overload resolution.
    const Key* tag = nullptr;
    UaStructureField field;
    UaStructureDefinition definition;
    definition.setName(UaString(row.name));
    definition.setDataTypeId(UaNodeId(row.id, 0));
    definition.setBinaryEncodingId(UaNodeId(row.binaryId, 0));
    definition.setXmlEncodingId(UaNodeId(row.xmlId, 0));
    definition.setNamespace(g_UaNamespaceZeroUri);
    if (row.documentation[0] != '\0')
        definition.setDocumentation(UaLocalizedText(g_UaEmptyLocale, UaString(row.documentation)));
    for (int i = 0; i < row.fieldCount; ++i) {
        const FieldRow& f = fields[row.firstField + i];
        // The reset is needed because the nested definition and the array type are set only
        // conditionally below. Without it, a scalar field following an array field would still be
        // marked as an array.
        field = UaStructureField();
        field.setName(UaString(f.name));
        field.setDataTypeId(UaNodeId(f.dataTypeId, 0));
        field.setValueType(f.valueType);
        // The nested definition is copied as the map holds it now: the fill order makes
        // sure it is already stored.
        if (f.kind == Kind_Enum && enumMap != nullptr)
            field.setEnumDefinition((*enumMap)[enumKey(f.nested, tag)]);
        else if (f.kind == Kind_Structure)
            field.setStructureDefinition(structureMap[structureKey(f.nested, tag)]);
        if (f.isArray)
            field.setArrayType(UaStructureField::ArrayType_Array);
        definition.addChild(field);
    }
    // Stored once all fields are added, because structures built later copy this entry as it
    // stands.
    storeStructure(index, structureMap, definition, tag);
}

template <class SMap, class EMap>
void fillAll(SMap& structureMap, EMap& enumMap)
{
    // Enumerations nest nothing, so table order will do.
    for (int i = 0; i < enumCount; ++i)
        buildEnumT(i, enumMap);
    // Here i is a position in the fill order, not a row: if structureFillOrder[0] is 7, row 7 is
    // built first.
    for (int i = 0; i < structureCount; ++i)
        buildStructureT(structureFillOrder[i], structureMap, &enumMap);
}

} // namespace

void buildEnum(int index, UaEnumDefinitionMap& enumMap) { buildEnumT(index, enumMap); }
void buildEnum(int index, UaEnumDefinitionByNameMap& enumMap) { buildEnumT(index, enumMap); }
// Builds a single row, so the caller takes over the ordering that fillAll otherwise provides.
void buildStructure(int index, UaStructureDefinitionMap& structureMap, UaEnumDefinitionMap* enumMap)
{
    buildStructureT(index, structureMap, enumMap);
}
void buildStructure(int index, UaStructureDefinitionByNameMap& structureMap, UaEnumDefinitionByNameMap* enumMap)
{
    buildStructureT(index, structureMap, enumMap);
}

} // namespace UaBuiltInTable

void fillNamespaceZeroDefinitions(UaStructureDefinitionMap& structureMap, UaEnumDefinitionMap& enumMap)
{
    UaBuiltInTable::fillAll(structureMap, enumMap);
}

void fillNamespaceZeroDefinitionsByName(UaStructureDefinitionByNameMap& structureMap,
                                        UaEnumDefinitionByNameMap& enumMap)
{
    UaBuiltInTable::fillAll(structureMap, enumMap);
}
