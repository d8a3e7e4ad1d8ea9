/*
 * Implements a copy-on-write handle to the data of one structure field. Copying a handle shares
 * the data by reference count; the plain setters call detach() before they write, while the
 * InPlace variants write to the shared data, so every handle to it sees the change. Setting an
 * enum, structure or option set definition drops the other two and derives the data type id and
 * value type from the new one. Because a field can lead back to its own structure, releases go
 * through UaDefinitionGraph, and adding a structure link must be reported with linksChanged().
 */
#include <uabase/uastructurefield.h>

#include <uabase/uadatatypedictionary.h>

#include "uadefinitions_p.h"

// The copy starts with no references, and detach() sets the first one. The cycle mark is not
// carried over, since it is an answer about the other node's place in the graph.
UaStructureFieldPrivate::UaStructureFieldPrivate(const UaStructureFieldPrivate& other)
    : refs(0), name(other.name), documentation(other.documentation), valueType(other.valueType),
      dataTypeId(other.dataTypeId), enumDefinition(other.enumDefinition),
      structureDefinition(other.structureDefinition), optionSetDefinition(other.optionSetDefinition),
      isOptional(other.isOptional), valueRank(other.valueRank), arrayDimensions(other.arrayDimensions),
      maxStringLength(other.maxStringLength), inheritedFrom(other.inheritedFrom)
{
}

UaStructureField::UaStructureField() : d(new UaStructureFieldPrivate)
{
    d->refs.store(1, std::memory_order_relaxed);
}

UaStructureField::UaStructureField(const UaStructureField& other) : d(other.d)
{
    // Relaxed order is enough: other already holds a reference, so the count cannot reach zero
    // during the copy.
    d->refs.fetch_add(1, std::memory_order_relaxed);
}

UaStructureField::~UaStructureField()
{
    UaDefinitionGraph::releaseField(d);
}

UaStructureField& UaStructureField::operator=(const UaStructureField& other)
{
    // Taken before the old data is released, so self-assignment with a single handle goes from 1
    // to 2 and back to 1 instead of freeing the data.
    other.d->refs.fetch_add(1, std::memory_order_relaxed);
    UaStructureFieldPrivate* old = d;
    d = other.d;
    // The handle may sit in a structure's fields.
    UaDefinitionGraph::linksChanged();
    // Released only once this handle points at the new data, because the release may search the
    // graph through the structure that holds this handle.
    UaDefinitionGraph::releaseField(old);
    return *this;
}

// Gives this handle data of its own when others share it: with two handles, the copy starts at 1
// and the old data drops to 1. It replaces d, so a pointer to the data taken earlier must not be
// used for writing afterwards.
void UaStructureField::detach()
{
    if (d->refs.load(std::memory_order_acquire) <= 1)
        return;
    UaStructureFieldPrivate* copy = new UaStructureFieldPrivate(*d);
    copy->refs.store(1, std::memory_order_relaxed);
    UaStructureFieldPrivate* old = d;
    d = copy;
    UaDefinitionGraph::releaseField(old);
}

UaString UaStructureField::name() const
{
    return d->name;
}

void UaStructureField::setName(const UaString& name)
{
    detach();
    d->name = name;
}

UaLocalizedText UaStructureField::documentation() const
{
    return d->documentation;
}

void UaStructureField::setDocumentation(const UaLocalizedText& documentation)
{
    detach();
    d->documentation = documentation;
}

UaNodeId UaStructureField::dataTypeId() const
{
    return d->dataTypeId;
}

// Returns the built-in type found for the id, or 0 when there is none. In that case the value type
// keeps its previous value; resolveChildTypes() looks up only fields where it is still 0.
int UaStructureField::setDataTypeId(const UaNodeId& dataTypeId)
{
    detach();
    d->dataTypeId = dataTypeId;
    const int builtInType = builtInTypeFromDataTypeId(dataTypeId);
    if (builtInType != 0)
        d->valueType = builtInType;
    return builtInType;
}

int UaStructureField::valueType() const
{
    return d->valueType;
}

void UaStructureField::setValueType(int valueType)
{
    detach();
    setValueTypeInPlace(valueType);
}

void UaStructureField::setValueTypeInPlace(int valueType)
{
    d->valueType = valueType;
    // Ids 1 to 25 of namespace 0 equal their built-in type, so value type 11 yields id 11. An id
    // already set is kept, as it may be more specific: 290 also travels as 11.
    if (d->dataTypeId.isNull())
        d->dataTypeId = UaNodeId(static_cast<OpcUa_UInt32>(valueType), 0);
}

UaEnumDefinition UaStructureField::enumDefinition() const
{
    return d->enumDefinition;
}

void UaStructureField::setEnumDefinition(const UaEnumDefinition& definition)
{
    detach();
    setEnumDefinitionInPlace(definition);
}

void UaStructureField::setEnumDefinitionInPlace(const UaEnumDefinition& definition)
{
    // The handles are taken first: definition may be one of this field's own.
    UaEnumDefinition keep(definition);
    d->enumDefinition = keep;
    // Dropping a link needs no new epoch: it cannot create a cycle, and an outdated mark that
    // reports one only costs a search in collect().
    d->structureDefinition.clear();
    d->optionSetDefinition.clear();
    d->dataTypeId = keep.dataTypeId();
    d->valueType = OpcUa_Types_Int32;
}

UaStructureDefinition UaStructureField::structureDefinition() const
{
    return d->structureDefinition;
}

void UaStructureField::setStructureDefinition(const UaStructureDefinition& definition)
{
    detach();
    setStructureDefinitionInPlace(definition);
}

// An empty definition removes the nested structure, which is how countSelfReferences() breaks
// cycles, but the value type still becomes ExtensionObject.
void UaStructureField::setStructureDefinitionInPlace(const UaStructureDefinition& definition)
{
    UaStructureDefinition keep(definition);
    d->structureDefinition = keep;
    // Raised as soon as the link stands, so later releases do not rely on a cycle mark made before
    // it.
    UaDefinitionGraph::linksChanged();
    d->enumDefinition.clear();
    d->optionSetDefinition.clear();
    d->dataTypeId = keep.dataTypeId();
    d->valueType = OpcUa_Types_ExtensionObject;
}

UaOptionSetDefinition UaStructureField::optionSetDefinition() const
{
    return d->optionSetDefinition;
}

void UaStructureField::setOptionSetDefinition(const UaOptionSetDefinition& definition)
{
    detach();
    setOptionSetDefinitionInPlace(definition);
}

void UaStructureField::setOptionSetDefinitionInPlace(const UaOptionSetDefinition& definition)
{
    UaOptionSetDefinition keep(definition);
    d->optionSetDefinition = keep;
    d->enumDefinition.clear();
    d->structureDefinition.clear();
    d->dataTypeId = keep.dataTypeId();
    // An option set travels as the unsigned integer of its base type or as an ExtensionObject.
    // That value type alone therefore does not prove a nested structure, and mapNamespacesRec()
    // checks the structure definition too.
    switch (keep.baseType()) {
    case UaOptionSetDefinition::BaseType_Byte: d->valueType = OpcUa_Types_Byte; break;
    case UaOptionSetDefinition::BaseType_UInt16: d->valueType = OpcUa_Types_UInt16; break;
    case UaOptionSetDefinition::BaseType_UInt32: d->valueType = OpcUa_Types_UInt32; break;
    case UaOptionSetDefinition::BaseType_UInt64: d->valueType = OpcUa_Types_UInt64; break;
    case UaOptionSetDefinition::BaseType_OptionSet: d->valueType = OpcUa_Types_ExtensionObject; break;
    default: break;
    }
}

UaStructureField::ArrayType UaStructureField::arrayType() const
{
    return d->valueRank == 1 ? ArrayType_Array : ArrayType_Scalar;
}

void UaStructureField::setArrayType(ArrayType arrayType)
{
    detach();
    d->valueRank = arrayType == ArrayType_Array ? 1 : -1;
}

OpcUa_Int32 UaStructureField::valueRank() const
{
    return d->valueRank;
}

UaStatus UaStructureField::setValueRank(OpcUa_Int32 valueRank)
{
    // Checked before detach(), so a rejected rank such as 0 or 2 leaves the data shared and
    // unchanged.
    if (valueRank != -1 && valueRank != 1)
        return OpcUa_BadInvalidArgument;
    detach();
    d->valueRank = valueRank;
    return OpcUa_Good;
}

UaUInt32Array UaStructureField::arrayDimensions() const
{
    return d->arrayDimensions;
}

void UaStructureField::setArrayDimensions(const UaUInt32Array& dimensions)
{
    detach();
    d->arrayDimensions = dimensions;
}

OpcUa_UInt32 UaStructureField::maxStringLength() const
{
    return d->maxStringLength;
}

void UaStructureField::setMaxStringLength(OpcUa_UInt32 length)
{
    detach();
    d->maxStringLength = length;
}

bool UaStructureField::isOptional() const
{
    return d->isOptional;
}

void UaStructureField::setOptional(bool optional)
{
    detach();
    d->isOptional = optional;
}

UaStructureDefinition UaStructureField::inheritedFrom() const
{
    return d->inheritedFrom;
}

void UaStructureField::setInheritedFrom(const UaStructureDefinition& definition)
{
    detach();
    d->inheritedFrom = definition;
    // The parent structure is a link of the graph just like a nested one, so it can close a cycle
    // as well.
    UaDefinitionGraph::linksChanged();
}

bool UaStructureField::isNull() const
{
    // Only the name decides: a field with a type but no name still counts as null.
    return d->name.isEmpty();
}

namespace {

// Pairs a DataType id with the built-in type its values travel as; several ids may share one type,
// as 290 and 311 do not but 26, 27 and 28 do with 24.
struct BuiltInRow
{
    OpcUa_UInt32 dataTypeId;
    int builtInType;
};

// The standard's namespace-0 DataTypes that travel as a built-in type, by id.
const BuiltInRow kBuiltInTypes[] = {
    {1, 1},      {2, 2},      {3, 3},      {4, 4},      {5, 5},      {6, 6},      {7, 7},      {8, 8},
    {9, 9},      {10, 10},    {11, 11},    {12, 12},    {13, 13},    {14, 14},    {15, 15},    {16, 16},
    {17, 17},    {18, 18},    {19, 19},    {20, 20},    {21, 21},    {22, 22},    {23, 23},    {24, 24},
    {25, 25},    {26, 24},    {27, 24},    {28, 24},    {30, 15},    {288, 7},    {289, 7},    {290, 11},
    {291, 12},   {292, 12},   {293, 13},   {294, 13},   {295, 12},   {311, 15},   {388, 17},   {521, 15},
    {2000, 15},  {2001, 15},  {2002, 15},  {2003, 15},  {11737, 9},  {12878, 12}, {12879, 12}, {12880, 12},
    {12881, 12},
};

} // namespace

// Tries the fixed table first, then the dictionary if one is given; 0 means the type is unknown.
// Namespace-0 ids absent from the table also reach the dictionary.
int UaStructureField::builtInTypeFromDataTypeId(const UaNodeId& dataTypeId, UaDataTypeDictionary* dictionary)
{
    if (dataTypeId.namespaceIndex() == 0 && dataTypeId.identifierType() == OpcUa_IdentifierType_Numeric) {
        const OpcUa_UInt32 id = dataTypeId.identifierNumeric();
        for (const BuiltInRow& row : kBuiltInTypes) {
            if (row.dataTypeId == id)
                return row.builtInType;
        }
    }
    if (!dictionary)
        return 0;
    switch (dictionary->definitionType(dataTypeId)) {
    case UaDataTypeDictionary::DefinitionType_Structure: return OpcUa_Types_ExtensionObject;
    case UaDataTypeDictionary::DefinitionType_Enum: return OpcUa_Types_Int32;
    case UaDataTypeDictionary::DefinitionType_OptionSet:
        // Must agree with the mapping in setOptionSetDefinitionInPlace(), or a field's value type
        // would depend on which way it was set.
        switch (dictionary->optionSetDefinition(dataTypeId).baseType()) {
        case UaOptionSetDefinition::BaseType_Byte: return OpcUa_Types_Byte;
        case UaOptionSetDefinition::BaseType_UInt16: return OpcUa_Types_UInt16;
        case UaOptionSetDefinition::BaseType_UInt32: return OpcUa_Types_UInt32;
        case UaOptionSetDefinition::BaseType_UInt64: return OpcUa_Types_UInt64;
        case UaOptionSetDefinition::BaseType_OptionSet: return OpcUa_Types_ExtensionObject;
        default: return 0;
        }
    default: return 0;
    }
}
