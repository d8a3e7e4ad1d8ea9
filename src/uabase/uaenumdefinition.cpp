/*
 * Keeps an enumeration as numbered values under implicitly shared, reference-counted data.
 * UaEnumValue counts its own references, and its setters call detach() before they write, so a
 * change never shows through another copy. UaEnumDefinition builds on UaAbstractDefinition, starts
 * from one process-wide empty private object and keeps its values in a map keyed by their number;
 * addChild() also detaches before it touches that map.
 */
#include <uabase/uaenumdefinition.h>

#include "uadefinitions_p.h"


// ---- UaEnumValue

UaEnumValue::UaEnumValue() : d(new UaEnumValuePrivate)
{
    d->refs.store(1, std::memory_order_relaxed);
}

UaEnumValue::UaEnumValue(const UaEnumValue& other) : d(other.d)
{
    // Relaxed order is enough here, because other already holds a reference and the data cannot
    // vanish during the copy.
    d->refs.fetch_add(1, std::memory_order_relaxed);
}

UaEnumValue::~UaEnumValue()
{
    if (d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete d;
}

UaEnumValue& UaEnumValue::operator=(const UaEnumValue& other)
{
    // The new reference is taken before the old one is dropped. On self-assignment the count goes
    // from 1 to 2 and back to 1, so the data survives without a separate check.
    other.d->refs.fetch_add(1, std::memory_order_relaxed);
    UaEnumValuePrivate* old = d;
    d = other.d;
    if (old->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete old;
    return *this;
}

void UaEnumValue::detach()
{
    // A count of 1 means that this object is the only holder and may write in place. Otherwise the
    // fields go into a private copy with a count of its own.
    if (d->refs.load(std::memory_order_acquire) <= 1)
        return;
    UaEnumValuePrivate* copy = new UaEnumValuePrivate;
    copy->name = d->name;
    copy->documentation = d->documentation;
    copy->value = d->value;
    copy->refs.store(1, std::memory_order_relaxed);
    UaEnumValuePrivate* old = d;
    d = copy;
    // Other holders may have let go since the count was read, so this can be the last reference
    // and the old data must then be deleted here.
    if (old->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete old;
}

UaString UaEnumValue::name() const
{
    return d->name;
}

void UaEnumValue::setName(const UaString& name)
{
    detach();
    d->name = name;
}

UaLocalizedText UaEnumValue::documentation() const
{
    return d->documentation;
}

void UaEnumValue::setDocumentation(const UaLocalizedText& documentation)
{
    detach();
    d->documentation = documentation;
}

OpcUa_Int32 UaEnumValue::value() const
{
    return d->value;
}

void UaEnumValue::setValue(OpcUa_Int32 value)
{
    detach();
    d->value = value;
}

// ---- UaEnumDefinition

static UaEnumDefinitionPrivate* emptyEnumPrivate()
{
    // Created once, held by the process for its whole life.
    static UaEnumDefinitionPrivate* empty = [] {
        UaEnumDefinitionPrivate* p = new UaEnumDefinitionPrivate;
        p->refs.store(1, std::memory_order_relaxed);
        return p;
    }();
    return empty;
}

#define ENUM_D static_cast<UaEnumDefinitionPrivate*>(d)

UaEnumDefinition::UaEnumDefinition() : UaAbstractDefinition(emptyEnumPrivate()) {}

UaEnumDefinition::UaEnumDefinition(const OpcUa_EnumDefinition& definition, const UaNodeId& dataTypeId)
    : UaAbstractDefinition(emptyEnumPrivate())
{
    setDataTypeId(dataTypeId);
    setName("DataTypeDefinition");
    for (OpcUa_Int32 i = 0; i < definition.NoOfFields && definition.Fields; ++i) {
        const OpcUa_EnumField& field = definition.Fields[i];
        UaEnumValue value;
        value.setName(UaString(&field.Name));
        value.setDocumentation(UaLocalizedText(field.Description));
        // The low 32 bits, as a signed number.
        value.setValue(static_cast<OpcUa_Int32>(static_cast<OpcUa_UInt32>(static_cast<OpcUa_UInt64>(field.Value))));
        // Values are keyed by the truncated number: a field value of 4294967295 is stored as -1,
        // and 4294967297 lands on the same key as 1.
        addChild(value);
    }
}

UaEnumDefinition::UaEnumDefinition(const UaEnumDefinition& other) : UaAbstractDefinition(other) {}

UaEnumDefinition::~UaEnumDefinition() {}

UaEnumDefinition& UaEnumDefinition::operator=(const UaEnumDefinition& other)
{
    UaAbstractDefinition::operator=(other);
    return *this;
}

UaAbstractDefinitionPrivate* UaEnumDefinition::copyPrivate() const
{
    UaEnumDefinitionPrivate* copy = new UaEnumDefinitionPrivate;
    static_cast<UaAbstractDefinitionPrivate&>(*copy).dataTypeId = d->dataTypeId;
    copy->name = d->name;
    copy->namespaceUri = d->namespaceUri;
    copy->documentation = d->documentation;
    // Copies the map, but each UaEnumValue in it still shares its data with the source until a
    // setter detaches it.
    copy->values = ENUM_D->values;
    return copy;
}

int UaEnumDefinition::childrenCount() const
{
    return static_cast<int>(ENUM_D->values.size());
}

UaEnumValue UaEnumDefinition::child(int index) const
{
    const std::map<OpcUa_Int32, UaEnumValue>& values = ENUM_D->values;
    if (values.empty() || index >= static_cast<int>(values.size()))
        return UaEnumValue();
    // Positions follow the map's ascending order of numbers, not the order of insertion: after
    // adding 5 and then 1, child(0) is the value 1.
    auto it = values.begin();
    for (int i = 0; i < index; ++i)
        ++it;
    return it->second;
}

UaEnumValue UaEnumDefinition::enumValue(int value) const
{
    auto it = ENUM_D->values.find(value);
    if (it == ENUM_D->values.end())
        return UaEnumValue();
    return it->second;
}

void UaEnumDefinition::addChild(const UaEnumValue& value)
{
    detach();
    // A value with a number already present replaces the earlier one.
    ENUM_D->values[value.value()] = value;
}

void UaEnumDefinition::clear()
{
    setPrivate(emptyEnumPrivate());
}

bool UaEnumDefinition::isNull() const
{
    return d->dataTypeId.isNull() && ENUM_D->values.empty() && d->name.isEmpty();
}
