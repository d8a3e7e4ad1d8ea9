#include <uabase/uaabstractdefinition.h>

#include "uadefinitions_p.h"

UaAbstractDefinition::UaAbstractDefinition(UaAbstractDefinitionPrivate* p) : d(p)
{
    d->refs.fetch_add(1, std::memory_order_relaxed);
}

UaAbstractDefinition::UaAbstractDefinition(const UaAbstractDefinition& other) : d(other.d)
{
    d->refs.fetch_add(1, std::memory_order_relaxed);
}

UaAbstractDefinition::~UaAbstractDefinition()
{
    if (d) // null once let go (UaDefinitionGraph::letGo)
        UaDefinitionGraph::releaseDefinition(d);
}

UaAbstractDefinition& UaAbstractDefinition::operator=(const UaAbstractDefinition& other)
{
    setPrivate(other.d);
    return *this;
}

void UaAbstractDefinition::setPrivate(UaAbstractDefinitionPrivate* p)
{
    // The new reference comes first, so assigning a handle to itself is safe.
    p->refs.fetch_add(1, std::memory_order_relaxed);
    UaAbstractDefinitionPrivate* old = d;
    d = p;
    UaDefinitionGraph::releaseDefinition(old);
}

void UaAbstractDefinition::detach()
{
    if (d->refs.load(std::memory_order_acquire) > 1)
        setPrivate(copyPrivate());
}

void UaAbstractDefinition::setDataTypeId(const UaNodeId& dataTypeId)
{
    detach();
    d->dataTypeId = dataTypeId;
}

UaNodeId UaAbstractDefinition::dataTypeId() const
{
    return d->dataTypeId;
}

void UaAbstractDefinition::setName(const UaString& name)
{
    detach();
    d->name = name;
}

UaString UaAbstractDefinition::name() const
{
    return d->name;
}

void UaAbstractDefinition::setNamespace(const UaString& namespaceUri)
{
    detach();
    d->namespaceUri = namespaceUri;
}

UaString UaAbstractDefinition::namespaceUri() const
{
    return d->namespaceUri;
}

void UaAbstractDefinition::setDocumentation(const UaLocalizedText& documentation)
{
    detach();
    d->documentation = documentation;
}

UaLocalizedText UaAbstractDefinition::documentation() const
{
    return d->documentation;
}

bool UaAbstractDefinition::isNull() const
{
    return d->dataTypeId.isNull();
}
