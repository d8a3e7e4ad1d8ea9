#pragma once

// The base of the exporters of a node container: the container's data type
// definitions, read by the dictionary reader over the container's own services, and
// the namespace numbering of one exported file.

#include <nodeset/uanodeset.h>

#include <uabase/uaabstractdictionaryreader.h>
#include <uabase/uadictionarydata.h>

namespace UaBase {

class AbstractNodesetExport : public UaAbstractDictionaryReader
{
public:
    AbstractNodesetExport();
    ~AbstractNodesetExport() override;

    // Reader operations, answered by the container while loadDefinitions runs;
    // BadInvalidState at any other time.
    UaStatus browse(const UaNodeId& startingNode, const UaNodeId& referenceTypeId,
                    UaReferenceDescriptions& references) override;
    UaStatus browseInverse(const UaNodeId& startingNode, const UaNodeId& referenceTypeId,
                           UaReferenceDescriptions& references) override;
    UaStatus readValue(const UaNodeId& nodeId, UaVariant& value) override;
    UaStatus readValues(const UaNodeIdArray& nodeIds, UaDataValues& values) override;
    UaStatus readNodeDescriptions(const UaNodeIdArray& nodeIds, UaLocalizedTextArray& descriptions) override;

    virtual UaStatus exportNodeset(Nodeset& nodeset, const UaString& fileName) = 0;

    // The container's definitions with those of namespace 0; false keeps the maps.
    bool loadDefinitions(Nodeset& nodeset);
    // Output index 0 is namespace 0, 1 the exported namespace (unless that is 0), then
    // every further namespace the exported nodes use, in the order first met.
    bool createNamespaceMapping(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex);
    void exportNamespaceTable(Nodeset& nodeset, UaStringArray& namespaceUris);
    OpcUa_UInt16 mapNamespaceIndex(OpcUa_UInt16 containerIndex) const;
    const UaUInt16Array& namespaceMapping() const { return m_namespaceMapping; }

    UaStructureDefinition structureDefinition(const UaNodeId& id) const;
    UaEnumDefinition enumDefinition(const UaNodeId& id) const;
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& id) const;
    bool hasStructureDefinition(const UaNodeId& id) const { return m_structureDefinitions.count(id) != 0; }
    bool hasEnumDefinition(const UaNodeId& id) const { return m_enumDefinitions.count(id) != 0; }
    bool hasOptionSetDefinition(const UaNodeId& id) const { return m_optionSetDefinitions.count(id) != 0; }

protected:
    UaStatus browseDirection(const UaNodeId& startingNode, const UaNodeId& referenceTypeId,
                             OpcUa_BrowseDirection direction, UaReferenceDescriptions& references);

    UaUInt16Array m_namespaceMapping;
    AbstractNodesetServices* m_nodesetServices;
    UaStructureDefinitionMap m_structureDefinitions;
    UaEnumDefinitionMap m_enumDefinitions;
    UaOptionSetDefinitionMap m_optionSetDefinitions;
};

} // namespace UaBase
