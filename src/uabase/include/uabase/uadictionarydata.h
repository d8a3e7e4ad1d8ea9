#pragma once

#include <uabase/uaenumdefinition.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>

#include <map>

// The type maps of a session or an export, keyed by DataType (and encoding) NodeId.
typedef std::map<UaNodeId, UaStructureDefinition> UaStructureDefinitionMap;
typedef std::map<UaNodeId, UaEnumDefinition> UaEnumDefinitionMap;
typedef std::map<UaNodeId, UaOptionSetDefinition> UaOptionSetDefinitionMap;

// The structures and enumerations of one type dictionary, by name.
class UaDictionaryData
{
public:
    explicit UaDictionaryData(const UaString& namespaceUri);
    ~UaDictionaryData();

    UaString namespaceUri() const;
    // A copy sharing the stored definition; an empty, nameless one when there is none.
    UaStructureDefinition structure(const UaString& name) const;
    UaEnumDefinition enumeration(const UaString& name) const;
    // Stores under the definition's name, replacing one of the same name.
    void addStructure(const UaStructureDefinition& definition);
    void addEnumeration(const UaEnumDefinition& definition);
    void removeStructure(const UaStructureDefinition& definition);

    // The encoded width of an enumeration of this dictionary (32 unless told).
    int enumerationLengthInBits(const UaString& name) const;
    void setEnumerationLengthInBits(const UaString& name, int bits);

    const std::map<UaString, UaStructureDefinition>& structures() const { return m_structures; }
    const std::map<UaString, UaEnumDefinition>& enumerations() const { return m_enumerations; }

private:
    UaDictionaryData(const UaDictionaryData&) = delete;
    UaDictionaryData& operator=(const UaDictionaryData&) = delete;

    UaString m_namespaceUri;
    std::map<UaString, UaStructureDefinition> m_structures;
    std::map<UaString, UaEnumDefinition> m_enumerations;
    std::map<UaString, int> m_enumerationBits;
};

// The dictionaries of one reading run by dictionary NodeId; owns its entries.
class UaDictionaryDataMap
{
public:
    UaDictionaryDataMap();
    ~UaDictionaryDataMap();

    // Takes ownership of data; an entry already under that NodeId is deleted.
    void add(const UaNodeId& dictionaryNodeId, UaDictionaryData* data);
    UaDictionaryData* find(const UaNodeId& dictionaryNodeId) const;
    // The first entry in NodeId order with that namespace URI.
    UaDictionaryData* findByNamespace(const UaString& namespaceUri) const;
    // Looked up across the entries of that namespace; a nameless definition when none has it.
    UaStructureDefinition structure(const UaString& namespaceUri, const UaString& name) const;
    UaEnumDefinition enumeration(const UaString& namespaceUri, const UaString& name) const;
    // Every structure under its DataType and DefaultBinary NodeIds; null ids are skipped.
    void addStructuresToMap(UaStructureDefinitionMap& structures) const;

    bool hasSharedNamespace() const { return m_sharedNamespace; }
    const std::map<UaNodeId, UaDictionaryData*>& entries() const { return m_entries; }

private:
    UaDictionaryDataMap(const UaDictionaryDataMap&) = delete;
    UaDictionaryDataMap& operator=(const UaDictionaryDataMap&) = delete;

    bool m_sharedNamespace;
    std::map<UaNodeId, UaDictionaryData*> m_entries;
};
