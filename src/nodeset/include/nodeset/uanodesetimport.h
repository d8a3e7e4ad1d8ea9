#pragma once

#include <functional>
#include <set>
#include <vector>

// Filling a node container from a server: the importer interface and the
// breadth-first browse-and-read framework over three operations a subclass gives.

#include <nodeset/uanodeset.h>

#include <uabase/uaarrays.h>
#include <uabase/uastructurearrays.h>

namespace UaBase {

class AbstractNodesetImport
{
public:
    AbstractNodesetImport() {}
    virtual ~AbstractNodesetImport() {}
    virtual UaStatus importNodeset(Nodeset& nodeset) = 0;

    // One flag per namespace of the container; set flags mark imported namespaces.
    const UaBooleanArray& selectedNamespaces() const { return m_selectedNamespaces; }

protected:
    UaBooleanArray m_selectedNamespaces;
};

// Walks the server from the Root folder along every reference in both directions,
// keeps the selected namespaces (and namespace 0 and what type definitions need),
// then reads the attributes of every node. Runs on the caller's thread; per-item
// problems are traced as errors and do not fail the import.
class AbstractNodesetBrowseImport : public AbstractNodesetImport
{
public:
    AbstractNodesetBrowseImport();
    ~AbstractNodesetBrowseImport() override {}

    UaStatus importNodeset(Nodeset& nodeset) override;
    virtual UaStatus importNodeset(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex);
    virtual UaStatus importNodeset(Nodeset& nodeset, const UaUInt16Array& namespaceIndexes);
    virtual UaStatus importNodeset(Nodeset& nodeset, const UaString& namespaceUri);
    virtual UaStatus importNodeset(Nodeset& nodeset, const UaStringArray& namespaceUris);

    // Every node with its complete reference list (continuation points followed),
    // one result per node in order; false when the browse as a whole failed.
    virtual bool browseNodes(const UaNodeIdArray& nodesToBrowse, UaBrowseResults& results) = 0;
    // The read layout of the nodes in the buffer, which ends at its first null entry
    // or after maxNodesPerRead entries; false when the read as a whole failed.
    virtual bool readNodes(BaseNode** nodes, UaDataValues& values) = 0;
    virtual UaStringArray getNamespaceTable() = 0;

    OpcUa_UInt32 maxNodesPerBrowse() const { return m_maxNodesPerBrowse; }
    void setMaxNodesPerBrowse(OpcUa_UInt32 count) { m_maxNodesPerBrowse = count; }
    OpcUa_UInt32 maxNodesPerRead() const { return m_maxNodesPerRead; }
    // 0 counts as 1: a chunk needs room for a node.
    void setMaxNodesPerRead(OpcUa_UInt32 count) { m_maxNodesPerRead = count == 0 ? 1 : count; }

    // At most this many nodes are collected (0: no limit); an address space that holds more
    // ends the import with BadTooManyMatches and a trace line, so a server whose nodes never
    // end cannot use up the memory.
    static constexpr size_t kDefaultMaxNodes = 2000000;
    size_t maxNodes() const { return m_maxNodes; }
    void setMaxNodes(size_t count) { m_maxNodes = count; }
    // Called after each browse and read call, on the import's thread, with the nodes found and
    // the nodes read so far; false cancels the import (BadRequestCancelledByClient).
    using Progress = std::function<bool(size_t found, size_t read)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    UaStatus browseAndReadNodes(Nodeset& nodeset, bool removeUnselected);
    bool setAttributes(BaseNode** nodes, const UaDataValues& values);

    // The attribute ids read for a node class, in the read layout (5 to 13).
    static OpcUa_UInt32 readLayout(OpcUa_NodeClass nodeClass, const OpcUa_UInt32** attributeIds);
    // The layout read for this node: its class's, without the Value once the node's read
    // failed as a whole.
    OpcUa_UInt32 readLayout(const BaseNode* node, const OpcUa_UInt32** attributeIds) const;

    // A node whose Value could not be taken: the read of it failed as a whole (its
    // other attributes were then read without it) or its Value did not decode. The
    // node is kept without a value; status says why.
    struct ValueLeftOut
    {
        UaNodeId nodeId;
        UaStatus status;
    };
    const std::vector<ValueLeftOut>& valuesLeftOut() const { return m_valuesLeftOut; }

protected:
    // readNodes' overall status, for the record of a node whose read failed.
    UaStatus m_readStatus;
    OpcUa_UInt32 m_maxNodesPerBrowse;  // 0: no limit
    OpcUa_UInt32 m_maxNodesPerRead;
    size_t m_maxNodes = kDefaultMaxNodes;
    Progress m_progress;

private:
    bool readChunk(BaseNode** nodes, size_t count);
    std::set<UaNodeId> m_withoutValue;
    std::vector<ValueLeftOut> m_valuesLeftOut;
};

} // namespace UaBase
