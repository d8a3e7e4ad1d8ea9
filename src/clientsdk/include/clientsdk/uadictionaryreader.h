/*
 * Declares the session-based implementation of the abstract dictionary reader: browsing, browse
 * path translation and attribute reads. Many overrides are variants of one operation that differ
 * in direction or in the shape of the result, and the private helpers take such differences as
 * parameters. The two public virtual browse methods form a lower layer that a subclass can
 * replace.
 */
#pragma once

#include <clientsdk/uaservicerecords.h>

#include <uabase/uaabstractdictionaryreader.h>

namespace UaClientSdk {

// A forward declaration is enough, as the class holds the session only by pointer.
class UaSession;

// Reads a server's type dictionaries over a connected session: list browses kept
// within the server's MaxNodesPerBrowse, and dictionary values fetched in index-range
// pieces so that no response grows beyond the byte-string limits.
class UaDictionaryReader : public UaAbstractDictionaryReader
{
public:
    // maxChunkSize: bytes of all dictionaries together in one read; 0 reads them whole.
    UaDictionaryReader(UaSession* session, OpcUa_UInt32 maxChunkSize);
    ~UaDictionaryReader() override;

    // In effect until set again; passing 0 goes back to the default.
    void setCallTimeout(OpcUa_UInt32 milliseconds) { m_callTimeout = milliseconds; }
    // 0 means the service settings' default.
    OpcUa_UInt32 callTimeout() const;

    UaStatus browse(const UaNodeId& startNode, const UaNodeId& referenceType,
                    UaReferenceDescriptions& references) override;
    // Finds the nodes that refer to startNode, for instance the parent of a component.
    UaStatus browseInverse(const UaNodeId& startNode, const UaNodeId& referenceType,
                           UaReferenceDescriptions& references) override;
    // Keeps the results apart per node, each with its own status, so one bad node can be told from
    // the others.
    UaStatus browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType, UaBrowseResults& results) override;
    // Gives one flat list. A reference description names its target but not its source, so use the
    // UaBrowseResults form when it matters which node a reference came from.
    UaStatus browseList(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                        UaReferenceDescriptions& references) override;
    // Each description carries its own direction, reference type and masks, so one call can mix
    // them.
    UaStatus browseList(const UaBrowseDescriptions& descriptions, UaBrowseResults& results) override;
    UaStatus browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                               UaBrowseResults& results) override;
    UaStatus browseListInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                               UaReferenceDescriptions& references) override;
    UaStatus translate(const UaNodeId& startNode, const UaQualifiedName& browseName, const UaNodeId& referenceType,
                       UaNodeId& target) override;
    // Takes the outcome of an earlier browse as its starting nodes, which saves the caller from
    // collecting the ids first.
    UaStatus translateBrowsePaths(const UaReferenceDescriptions& nodes, const UaNodeId& referenceType,
                                  const UaQualifiedName& browseName, UaBrowsePathResults& results) override;
    UaStatus translateBrowsePaths(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                  const UaQualifiedName& browseName, UaBrowsePathResults& results) override;
    // Hands back plain node ids instead of path results, so there is no status per path to look
    // at.
    UaStatus translateBrowsePathsInverse(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                                         const UaQualifiedName& browseName, UaNodeIdArray& targets) override;
    UaStatus readValue(const UaNodeId& node, UaVariant& value) override;
    // Each data value has a status of its own: a good return value does not mean that every node
    // could be read.
    UaStatus readValues(const UaNodeIdArray& nodes, UaDataValues& values) override;
    // Returns only the bytes, without the status per node that readValues offers.
    UaStatus readDictionaryValues(const UaNodeIdArray& nodes, UaByteStringArray& values) override;
    UaStatus readNodeDescriptions(const UaNodeIdArray& nodes, UaLocalizedTextArray& descriptions) override;

    // Splits the list by MaxNodesPerBrowse; every piece through browseWithContinuation.
    virtual UaStatus browseInChunks(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                                    OpcUa_UInt32 maxReferencesToReturn, const UaBrowseDescriptions& descriptions,
                                    UaBrowseResults& results, UaDiagnosticInfos& diagnosticInfos);
    // One Browse of the list, then BrowseNext until no continuation point is left.
    virtual UaStatus browseWithContinuation(ServiceSettings& serviceSettings, const OpcUa_ViewDescription& view,
                                            OpcUa_UInt32 maxReferencesToReturn,
                                            const UaBrowseDescriptions& descriptions, UaBrowseResults& results);

private:
    // The direction parameter lets one helper serve both the forward and the inverse form for a
    // single node.
    UaStatus browseOne(const UaNodeId& startNode, const UaNodeId& referenceType, OpcUa_BrowseDirection direction,
                       UaReferenceDescriptions& references);
    UaStatus browseNodes(const UaNodeIdArray& nodes, const UaNodeId& referenceType, OpcUa_BrowseDirection direction,
                         UaBrowseResults& results);
    UaStatus browseDescriptions(const UaBrowseDescriptions& descriptions, UaBrowseResults& results);
    // Works on results in place, since the continuation points to follow are found in them.
    UaStatus followContinuationPoints(ServiceSettings& serviceSettings, UaBrowseResults& results);
    // A server holds a continuation point until it is used up or released and may allow only a few
    // per session, so one that will not be followed must be given back.
    void releaseContinuationPoint(ServiceSettings& serviceSettings, UaByteString& continuationPoint);
    // The direction is a bool here because an element of a relative path has an inverse flag, not
    // a browse direction.
    UaStatus translatePaths(const UaNodeIdArray& nodes, const UaNodeId& referenceType,
                            const UaQualifiedName& browseName, bool inverse, UaBrowsePathResults& results);
    // Values and descriptions are both node attributes, so the attribute id is all that separates
    // the two kinds of read.
    UaStatus readAttribute(const UaNodeIdArray& nodes, OpcUa_UInt32 attributeId, UaDataValues& values);
    void fillSettings(ServiceSettings& serviceSettings) const;

    // A plain pointer, which does nothing to keep the session alive while the reader is in use.
    UaSession* m_pSession;
    // Has no setter, unlike the call timeout.
    OpcUa_UInt32 m_maxChunkSize;
    OpcUa_UInt32 m_callTimeout = 0;
};

} // namespace UaClientSdk
