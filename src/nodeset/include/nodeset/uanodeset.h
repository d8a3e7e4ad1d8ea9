#pragma once

// The node container of the node model and the view and attribute services it
// answers over its own nodes.

#include <nodeset/uabasenode.h>

#include <uabase/uaarrays.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uastructurearrays.h>

#include <map>
#include <vector>

namespace UaBase {

class BaseNodeFactory;

// Browse, BrowseNext and Read as a server answers them, so code written against a
// server can run against a container.
class AbstractNodesetServices
{
public:
    virtual ~AbstractNodesetServices() {}
    virtual UaStatus browse(const UaNodeId& startNodeId, OpcUa_BrowseDirection browseDirection,
                            const UaNodeId& referenceTypeId, bool includeSubtypes, OpcUa_UInt32 nodeClassMask,
                            OpcUa_UInt32 resultMask, OpcUa_UInt32 maxReferencesToReturn,
                            UaByteString& continuationPoint, UaReferenceDescriptions& references) = 0;
    virtual UaStatus browseNext(bool releaseContinuationPoint, UaByteString& continuationPoint,
                                UaReferenceDescriptions& references) = 0;
    virtual UaStatus read(OpcUa_Double maxAge, OpcUa_TimestampsToReturn timestampsToReturn,
                          const UaReadValueIds& nodesToRead, UaDataValues& results,
                          UaDiagnosticInfos& diagnosticInfos) = 0;
    // Kept free for a further service; does nothing.
    virtual UaStatus reservedService(OpcUa_UInt32 serviceId, const void* request, void* response);
};

// The rest of a browse result between calls. Owns its descriptions.
class BrowseContinuation
{
public:
    BrowseContinuation() : total(0), position(0), maxPerCall(0), descriptions(nullptr) {}
    ~BrowseContinuation();
    BrowseContinuation(const BrowseContinuation&) = delete;
    BrowseContinuation& operator=(const BrowseContinuation&) = delete;

    OpcUa_Int32 total;
    OpcUa_Int32 position;
    OpcUa_Int32 maxPerCall;
    OpcUa_ReferenceDescription* descriptions;
};

typedef std::map<OpcUa_UInt16, OpcUa_UInt16> NamespaceIndexMap;

// Owns its nodes, its factory and its continuation records. Not thread-safe: one
// thread fills, reads and destroys it.
class Nodeset : public AbstractNodesetServices
{
public:
    Nodeset();
    ~Nodeset() override;
    Nodeset(const Nodeset&) = delete;
    Nodeset& operator=(const Nodeset&) = delete;

    // Every entry holds a node object whose id is its key.
    const NodeMap& nodes() const { return m_nodes; }

    // Null, with an error trace, for a class outside the eight. A node already held
    // under that id leaves the map but stays owned by the container until clear,
    // since resolved references may still point to it.
    BaseNode* newNode(UaNodeId nodeId, OpcUa_NodeClass nodeClass);
    bool removeNode(UaNodeId nodeId);
    // Deletes every node and open continuation record; the namespace table and the
    // index map stay.
    void clear();

    void setNamespaceTable(const UaStringArray& namespaceUris) { m_namespaceTable = namespaceUris; }
    UaStringArray& namespaceTable() { return m_namespaceTable; }
    const UaStringArray& namespaceTable() const { return m_namespaceTable; }
    OpcUa_UInt32 namespaceCount() const { return m_namespaceTable.length(); }
    // The lowest matching index per URI (exact comparison), 0 for an unknown URI.
    UaUInt16Array findNamespaceIndexes(const UaStringArray& namespaceUris) const;
    NamespaceIndexMap namespaceIndexMap() const { return m_namespaceIndexMap; }
    // One entry per namespace of the table; otherwise false and nothing changes.
    bool setNamespaceIndexMap(const NamespaceIndexMap& map);
    // Renumbers every node, reference and attribute by map (one entry per namespace,
    // no two on one new index). False leaves the container as it was.
    bool remapNamespaceIndexes(const NamespaceIndexMap& map);

    UaStatus browse(const UaNodeId& startNodeId, OpcUa_BrowseDirection browseDirection,
                    const UaNodeId& referenceTypeId, bool includeSubtypes, OpcUa_UInt32 nodeClassMask,
                    OpcUa_UInt32 resultMask, OpcUa_UInt32 maxReferencesToReturn, UaByteString& continuationPoint,
                    UaReferenceDescriptions& references) override;
    // An unknown, used or released point gives BadContinuationPointInvalid with both
    // outputs cleared.
    UaStatus browseNext(bool releaseContinuationPoint, UaByteString& continuationPoint,
                        UaReferenceDescriptions& references) override;
    UaStatus read(OpcUa_Double maxAge, OpcUa_TimestampsToReturn timestampsToReturn, const UaReadValueIds& nodesToRead,
                  UaDataValues& results, UaDiagnosticInfos& diagnosticInfos) override;

    bool referenceTypeMatches(UaNodeId referenceTypeId, const UaNodeId& requestedTypeId, bool includeSubtypes) const;
    // A HasSubtype cycle among the container's reference types answers false.
    bool isSubtypeOf(UaNodeId referenceTypeId, const UaNodeId& baseTypeId) const;
    static bool isStandardSubtypeOf(OpcUa_UInt32 referenceTypeId, OpcUa_UInt32 baseTypeId);

    // Open continuation records, for checks.
    size_t continuationCount() const { return m_continuations.size(); }

private:
    void freeContinuations();
    void releaseNodes();

    NodeMap m_nodes;
    UaStringArray m_namespaceTable;
    BaseNodeFactory* m_factory;
    NamespaceIndexMap m_namespaceIndexMap;
    std::vector<BaseNode*> m_replacedNodes;
    std::map<OpcUa_UInt32, BrowseContinuation*> m_continuations;
    OpcUa_UInt32 m_lastContinuationId;
};

} // namespace UaBase
