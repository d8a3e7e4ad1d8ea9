#pragma once

// A dictionary reader whose five primitives answer from NodeSet2 files held in
// memory, standing in for a server's address space.

#include <uabase/uaabstractdictionaryreader.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class UaNodeSetReader : public UaAbstractDictionaryReader
{
public:
    // Files are added in order; namespace 0 is the standard's, others are appended
    // to the namespace table as the files name them.
    bool addNodeSet(const char* fileName);
    const UaStringArray& namespaceTable() const { return m_namespaces; }

    UaStatus browse(const UaNodeId& startNode, const UaNodeId& referenceType,
                    UaReferenceDescriptions& references) override;
    UaStatus browseInverse(const UaNodeId& startNode, const UaNodeId& referenceType,
                           UaReferenceDescriptions& references) override;
    UaStatus readValue(const UaNodeId& node, UaVariant& value) override;
    UaStatus readValues(const UaNodeIdArray& nodes, UaDataValues& values) override;
    UaStatus readNodeDescriptions(const UaNodeIdArray& nodes, UaLocalizedTextArray& descriptions) override;

    bool hasNode(const UaNodeId& node) const { return m_nodes.count(node) != 0; }

private:
    struct Node
    {
        UaQualifiedName browseName;
        UaLocalizedText description;
        OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Unspecified;
        std::shared_ptr<UaVariant> value;
        std::vector<std::pair<UaNodeId, UaNodeId>> forward;  // reference type, target
        std::vector<std::pair<UaNodeId, UaNodeId>> inverse;
    };
    UaStatus references(const UaNodeId& start, const UaNodeId& referenceType, bool forward,
                        UaReferenceDescriptions& out);
    void link(const UaNodeId& source, const UaNodeId& type, const UaNodeId& target);

    UaStringArray m_namespaces;
    std::map<UaNodeId, Node> m_nodes;
    std::set<std::tuple<UaNodeId, UaNodeId, UaNodeId>> m_links;
};
