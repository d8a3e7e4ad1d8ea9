#pragma once

// The browse import over a connected session: Browse with every continuation point
// followed, Read of the attribute layout, and the namespace table the session holds.

#include <clientsdk/uaservicerecords.h>

#include <nodeset/uanodesetimport.h>

namespace UaClientSdk {

class UaSession;

// Runs its service calls synchronously on the caller's thread; the session must
// outlive the importer. Chunk sizes come from the session's limits at construction.
class NodesetBrowseImport : public UaBase::AbstractNodesetBrowseImport
{
public:
    explicit NodesetBrowseImport(UaSession* session);
    ~NodesetBrowseImport() override;

    bool browseNodes(const UaNodeIdArray& nodesToBrowse, UaBrowseResults& results) override;
    bool readNodes(UaBase::BaseNode** nodes, UaDataValues& values) override;
    UaStringArray getNamespaceTable() override;

    bool collectContinuationPoints(const UaBrowseResults& results, UaBooleanArray& hasContinuationPoint,
                                   UaByteStringArray& continuationPoints);
    // Follows the continuation points of results with BrowseNext until none is left.
    // After maxBrowseNextPasses passes, or when a BrowseNext fails, the points still
    // open are released on the server and the result is false.
    bool completeBrowseResults(UaBrowseResults& results);
    UaReadValueIds createReadValueIds(UaBase::BaseNode** nodes);

    OpcUa_UInt32 maxBrowseNextPasses() const { return m_maxBrowseNextPasses; }
    void setMaxBrowseNextPasses(OpcUa_UInt32 passes) { m_maxBrowseNextPasses = passes; }
    ServiceSettings& serviceSettings() { return m_serviceSettings; }

private:
    void releaseContinuationPoints(const UaByteStringArray& continuationPoints);

    UaSession* m_session;
    ServiceSettings m_serviceSettings;
    BrowseRequestSettings m_browseSettings;
    OpcUa_UInt32 m_maxBrowseNextPasses;
};

} // namespace UaClientSdk
