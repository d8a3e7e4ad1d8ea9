/*
 * Describes an OPC UA option set as a list of bit names, where the array index is the bit number,
 * together with its base type and encoding ids. The data sits in a reference-counted private
 * object. Setters call detach() before they write, and copyPrivate() builds the separate copy that
 * such a write needs. New and cleared definitions point at one common empty object, so they cost
 * no allocation.
 */
#include <uabase/uaoptionsetdefinition.h>

#include "uadefinitions_p.h"


static UaOptionSetDefinitionPrivate* emptyOptionSetPrivate()
{
    // Created once, held by the process for its whole life.
    static UaOptionSetDefinitionPrivate* empty = [] {
        UaOptionSetDefinitionPrivate* p = new UaOptionSetDefinitionPrivate;
        // This one reference belongs to the static pointer. Relaxed order is enough because the
        // initialisation of a local static publishes the finished object to other threads.
        p->refs.store(1, std::memory_order_relaxed);
        return p;
    }();
    return empty;
}

// The cast is unchecked. It holds because the constructors, clear() and copyPrivate() supply this
// private type and no other.
#define SET_D static_cast<UaOptionSetDefinitionPrivate*>(d)

UaOptionSetDefinition::UaOptionSetDefinition() : UaAbstractDefinition(emptyOptionSetPrivate()) {}

// Field.Value is taken as a bit number, not as a mask. Two fields with the values 0 and 5 first
// get two slots; bit 5 then grows the list to six, and bits 1 to 4 keep empty names.
UaOptionSetDefinition::UaOptionSetDefinition(const OpcUa_EnumDefinition& definition, const UaNodeId& dataTypeId)
    : UaAbstractDefinition(emptyOptionSetPrivate())
{
    setDataTypeId(dataTypeId);
    setName("OptionSet");
    UaLocalizedTextArray names;
    if (definition.NoOfFields > 0 && definition.Fields)
        names.create(static_cast<OpcUa_UInt32>(definition.NoOfFields));
    for (OpcUa_Int32 i = 0; i < definition.NoOfFields && definition.Fields; ++i) {
        const OpcUa_EnumField& field = definition.Fields[i];
        // Option sets carry at most 64 bits; any other bit number makes the whole
        // definition unusable rather than growing the list without bound.
        if (field.Value < 0 || field.Value > 63) {
            names.clear();
            setDataTypeId(UaNodeId());
            break;
        }
        const OpcUa_UInt32 bit = static_cast<OpcUa_UInt32>(field.Value);
        if (bit >= names.length())
            names.resize(bit + 1);
        UaLocalizedText text(UaString(), UaString(&field.Name));
        // Two fields may name the same bit. Clearing the slot first releases the earlier text, and
        // the later field wins.
        OpcUa_LocalizedText_Clear(&names[bit]);
        text.copyTo(&names[bit]);
    }
    setChildren(names);
}

UaOptionSetDefinition::UaOptionSetDefinition(const UaOptionSetDefinition& other) : UaAbstractDefinition(other) {}

UaOptionSetDefinition::~UaOptionSetDefinition() {}

UaOptionSetDefinition& UaOptionSetDefinition::operator=(const UaOptionSetDefinition& other)
{
    UaAbstractDefinition::operator=(other);
    return *this;
}

// Copies field by field and leaves the reference count out. A field added to the private class
// must be added here too, or copies lose it.
UaAbstractDefinitionPrivate* UaOptionSetDefinition::copyPrivate() const
{
    UaOptionSetDefinitionPrivate* copy = new UaOptionSetDefinitionPrivate;
    static_cast<UaAbstractDefinitionPrivate&>(*copy).dataTypeId = d->dataTypeId;
    copy->name = d->name;
    copy->namespaceUri = d->namespaceUri;
    copy->documentation = d->documentation;
    copy->baseType = SET_D->baseType;
    copy->names = SET_D->names;
    copy->binaryEncodingId = SET_D->binaryEncodingId;
    copy->xmlEncodingId = SET_D->xmlEncodingId;
    return copy;
}

OpcUa_Int32 UaOptionSetDefinition::baseType() const
{
    return SET_D->baseType;
}

void UaOptionSetDefinition::setBaseType(OpcUa_Int32 baseType)
{
    detach();
    SET_D->baseType = baseType;
}

bool UaOptionSetDefinition::hasValidBits() const
{
    return SET_D->baseType == BaseType_OptionSet;
}

int UaOptionSetDefinition::childrenCount() const
{
    return static_cast<int>(SET_D->names.length());
}

// An unnamed bit inside the list and a bit outside it both give an empty text.
UaLocalizedText UaOptionSetDefinition::child(int bit) const
{
    if (bit < 0 || bit >= childrenCount())
        return UaLocalizedText();
    return UaLocalizedText(SET_D->names[static_cast<OpcUa_UInt32>(bit)]);
}

void UaOptionSetDefinition::addChild(const UaLocalizedText& name)
{
    detach();
    // Taken after detach(), which may replace d; an earlier reference could point into data shared
    // with other definitions.
    UaLocalizedTextArray& names = SET_D->names;
    const OpcUa_UInt32 n = names.length();
    names.resize(n + 1);
    // If the list did not grow, the name is dropped and the list stays as it was.
    if (names.length() == n + 1)
        name.copyTo(&names[n]);
}

UaLocalizedTextArray UaOptionSetDefinition::children() const
{
    return SET_D->names;
}

void UaOptionSetDefinition::setChildren(const UaLocalizedTextArray& names)
{
    detach();
    SET_D->names = names;
}

void UaOptionSetDefinition::setBinaryEncodingId(const UaNodeId& id)
{
    detach();
    SET_D->binaryEncodingId = id;
}

UaNodeId UaOptionSetDefinition::binaryEncodingId() const
{
    return SET_D->binaryEncodingId;
}

void UaOptionSetDefinition::setXmlEncodingId(const UaNodeId& id)
{
    detach();
    SET_D->xmlEncodingId = id;
}

UaNodeId UaOptionSetDefinition::xmlEncodingId() const
{
    return SET_D->xmlEncodingId;
}

UaStructureDefinition UaOptionSetDefinition::structureDefinition() const
{
    UaStructureDefinition result;
    result.setName(name());
    result.setDataTypeId(dataTypeId());
    result.setBinaryEncodingId(binaryEncodingId());
    const char* names[] = {"Value", "ValidBits"};
    for (const char* fieldName : names) {
        UaStructureField field;
        field.setName(fieldName);
        field.setArrayType(UaStructureField::ArrayType_Scalar);
        field.setDataTypeId(UaNodeId(OpcUa_Types_ByteString, 0));
        field.setValueType(OpcUa_Types_ByteString);
        result.addChild(field);
    }
    return result;
}

void UaOptionSetDefinition::clear()
{
    setPrivate(emptyOptionSetPrivate());
}
