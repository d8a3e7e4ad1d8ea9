#include <uabase/uadictionarydata.h>

UaDictionaryData::UaDictionaryData(const UaString& namespaceUri) : m_namespaceUri(namespaceUri) {}

UaDictionaryData::~UaDictionaryData() {}

UaString UaDictionaryData::namespaceUri() const
{
    return m_namespaceUri;
}

UaStructureDefinition UaDictionaryData::structure(const UaString& name) const
{
    auto it = m_structures.find(name);
    return it == m_structures.end() ? UaStructureDefinition() : it->second;
}

UaEnumDefinition UaDictionaryData::enumeration(const UaString& name) const
{
    auto it = m_enumerations.find(name);
    return it == m_enumerations.end() ? UaEnumDefinition() : it->second;
}

void UaDictionaryData::addStructure(const UaStructureDefinition& definition)
{
    m_structures[definition.name()] = definition;
}

void UaDictionaryData::addEnumeration(const UaEnumDefinition& definition)
{
    m_enumerations[definition.name()] = definition;
}

void UaDictionaryData::removeStructure(const UaStructureDefinition& definition)
{
    m_structures.erase(definition.name());
}

int UaDictionaryData::enumerationLengthInBits(const UaString& name) const
{
    auto it = m_enumerationBits.find(name);
    return it == m_enumerationBits.end() ? 32 : it->second;
}

void UaDictionaryData::setEnumerationLengthInBits(const UaString& name, int bits)
{
    m_enumerationBits[name] = bits;
}

UaDictionaryDataMap::UaDictionaryDataMap() : m_sharedNamespace(false) {}

UaDictionaryDataMap::~UaDictionaryDataMap()
{
    for (auto& entry : m_entries)
        delete entry.second;
}

void UaDictionaryDataMap::add(const UaNodeId& dictionaryNodeId, UaDictionaryData* data)
{
    if (!data)
        return;
    for (const auto& entry : m_entries) {
        if (entry.second && entry.first != dictionaryNodeId && entry.second->namespaceUri() == data->namespaceUri()) {
            m_sharedNamespace = true;
            break;
        }
    }
    UaDictionaryData*& slot = m_entries[dictionaryNodeId];
    if (slot != data)
        delete slot;
    slot = data;
}

UaDictionaryData* UaDictionaryDataMap::find(const UaNodeId& dictionaryNodeId) const
{
    auto it = m_entries.find(dictionaryNodeId);
    return it == m_entries.end() ? nullptr : it->second;
}

UaDictionaryData* UaDictionaryDataMap::findByNamespace(const UaString& namespaceUri) const
{
    for (const auto& entry : m_entries) {
        if (entry.second && entry.second->namespaceUri() == namespaceUri)
            return entry.second;
    }
    return nullptr;
}

UaStructureDefinition UaDictionaryDataMap::structure(const UaString& namespaceUri, const UaString& name) const
{
    for (const auto& entry : m_entries) {
        if (!entry.second || entry.second->namespaceUri() != namespaceUri)
            continue;
        UaStructureDefinition found = entry.second->structure(name);
        if (!m_sharedNamespace || !found.name().isEmpty())
            return found;
    }
    return UaStructureDefinition();
}

UaEnumDefinition UaDictionaryDataMap::enumeration(const UaString& namespaceUri, const UaString& name) const
{
    for (const auto& entry : m_entries) {
        if (!entry.second || entry.second->namespaceUri() != namespaceUri)
            continue;
        UaEnumDefinition found = entry.second->enumeration(name);
        if (!m_sharedNamespace || !found.name().isEmpty())
            return found;
    }
    return UaEnumDefinition();
}

void UaDictionaryDataMap::addStructuresToMap(UaStructureDefinitionMap& structures) const
{
    for (const auto& entry : m_entries) {
        if (!entry.second)
            continue;
        for (const auto& named : entry.second->structures()) {
            // A structure without ids would pile up under the null NodeId, where
            // lookups of unknown types land.
            const UaNodeId dataTypeId = named.second.dataTypeId();
            const UaNodeId encodingId = named.second.binaryEncodingId();
            if (!dataTypeId.isNull())
                structures[dataTypeId] = named.second;
            if (!encodingId.isNull())
                structures[encodingId] = named.second;
        }
    }
}
