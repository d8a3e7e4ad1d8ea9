#pragma once

#include <uabase/uaarrays.h>
#include <uabase/uadictionarydata.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uavariant.h>

// The view of a server's address space through which data type dictionaries and
// type properties are read. A derived class supplies the five primitives; every
// other operation is built on them, one primitive call per node in node order.
class UaAbstractDictionaryReader
{
public:
    // Holds one reference on the process-wide XML parser set-up for its lifetime.
    UaAbstractDictionaryReader();
    virtual ~UaAbstractDictionaryReader();

    // Forward references of that type, complete, with target, browse name and type definition.
    virtual UaStatus browse(const UaNodeId& startNode, const UaNodeId& referenceType,
                            UaReferenceDescriptions& references) = 0;
    virtual UaStatus browseInverse(const UaNodeId& startNode, const UaNodeId& referenceType,
                                   UaReferenceDescriptions& references) = 0;
    virtual UaStatus browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType, UaBrowseResults& results);
    virtual UaStatus browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                UaReferenceDescriptions& references);
    virtual UaStatus browseList(const UaBrowseDescriptions& descriptions, UaBrowseResults& results);
    virtual UaStatus browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                       UaBrowseResults& results);
    virtual UaStatus browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                       UaReferenceDescriptions& references);
    virtual UaStatus translate(const UaNodeId& startNode, const UaQualifiedName& browseName,
                               const UaNodeId& referenceType, UaNodeId& target);
    virtual UaStatus translateInverse(const UaNodeId& startNode, const UaQualifiedName& browseName,
                                      const UaNodeId& referenceType, UaNodeId& target);
    virtual UaStatus translateBrowsePaths(const UaReferenceDescriptions& nodes, const UaNodeId& referenceType,
                                          const UaQualifiedName& browseName, UaBrowsePathResults& results);
    virtual UaStatus translateBrowsePaths(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                          const UaQualifiedName& browseName, UaBrowsePathResults& results);
    virtual UaStatus translateBrowsePathsInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                                 const UaQualifiedName& browseName, UaNodeIdArray& targets);
    virtual UaStatus readValue(const UaNodeId& node, UaVariant& value) = 0;
    // Exactly one value per node, in node order.
    virtual UaStatus readValues(const UaNodeIdArray& nodes, UaDataValues& values) = 0;
    virtual UaStatus readDictionaryValues(const UaNodeIdArray& nodes, UaByteStringArray& values);
    // Exactly one description per node, in node order.
    virtual UaStatus readNodeDescriptions(const UaNodeIdArray& nodes, UaLocalizedTextArray& descriptions) = 0;
    virtual UaStatus getEncoding(const UaReferenceDescriptions& dataTypes, const UaQualifiedName& encodingName,
                                 UaBrowsePathResults& encodings);
    virtual UaStatus getBinaryEncodings(const UaReferenceDescriptions& dataTypes, UaBrowsePathResults& encodings);
    virtual UaStatus getDescriptions(const UaBrowsePathResults& encodings, UaBrowseResults& descriptions);
    virtual UaStatus readDescriptionValues(const UaNodeIdArray& descriptionNodes, UaDataValues& values);
    virtual UaStatus translateBinaryEncodings(const UaNodeIdArray& descriptionNodes, UaNodeIdArray& encodingNodes);
    virtual UaStatus translateXmlEncodings(const UaNodeIdArray& dataTypes, UaBrowsePathResults& encodings);
    virtual UaStatus browseEncodingDataTypes(UaNodeIdArray encodingNodes, UaBrowseResults& dataTypes);

    // Every level below the nodes in turn; a node is visited once, so a graph that
    // leads back ends.
    void browseListRec(const UaNodeIdArray& nodes, const UaNodeId& referenceType, UaReferenceDescriptions& references);

    // Reads every dictionary, enumeration and option set of the server into the maps.
    UaStatus readDictionaries(const UaStringArray& namespaceTable, UaStructureDefinitionMap& structures,
                              UaEnumDefinitionMap& enumerations, UaOptionSetDefinitionMap& optionSets,
                              bool includeNamespaceZero);
    UaStatus addEnumDefinitions(UaEnumDefinitionMap& enumerations, bool includeNamespaceZero);
    UaStatus addOptionSets(UaOptionSetDefinitionMap& optionSets);
    UaStatus addStructureNodeIds(UaDictionaryDataMap& dictionaries, const UaNodeIdArray& dictionaryNodeIds);

private:
    UaAbstractDictionaryReader(const UaAbstractDictionaryReader&) = delete;
    UaAbstractDictionaryReader& operator=(const UaAbstractDictionaryReader&) = delete;
};
