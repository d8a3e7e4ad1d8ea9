#pragma once

#include <uastack/opcua_builtintypes.h>

namespace UaClientSdk {

// The server's operation limits: the process maxima until the server's own are
// read after connect (uanamespacetable.cpp); the service frame splits its calls
// by them. Guarded by the session's m_mutex.
struct ServerLimits
{
    // The number of limits read from the server, in the order node() gives them.
    static constexpr OpcUa_Int32 kNodeCount = 19;

    ServerLimits();

    // The numeric node id (namespace 0) of the index-th limit read.
    static OpcUa_UInt32 node(OpcUa_Int32 index);
    // Each limit from the server's answer to the kNodeCount nodes, a value the
    // server does not give, or gives too large, falls back to the process maximum.
    void takeFrom(const OpcUa_DataValue* values);
    // The operations per request: the service's limit within the general one, at least 1.
    OpcUa_UInt32 perRequest(OpcUa_UInt32 serviceLimit) const;

    OpcUa_UInt32 maxArrayLength;
    OpcUa_UInt32 maxBrowseContinuationPoints = 100;
    OpcUa_UInt32 maxByteStringLength;
    OpcUa_UInt32 maxHistoryContinuationPoints = 100;
    OpcUa_UInt32 maxQueryContinuationPoints = 100;
    OpcUa_UInt32 maxStringLength;
    OpcUa_Double minSupportedSampleRate = 0.0;

    OpcUa_UInt32 maxOperationsPerServiceCall;
    OpcUa_UInt32 maxMonitoredItemsPerCall;
    OpcUa_UInt32 maxNodesPerBrowse;
    OpcUa_UInt32 maxNodesPerHistoryReadData;
    OpcUa_UInt32 maxNodesPerHistoryReadEvents;
    OpcUa_UInt32 maxNodesPerHistoryUpdateData;
    OpcUa_UInt32 maxNodesPerHistoryUpdateEvents;
    OpcUa_UInt32 maxNodesPerMethodCall;
    OpcUa_UInt32 maxNodesPerNodeManagement;
    OpcUa_UInt32 maxNodesPerRead;
    OpcUa_UInt32 maxNodesPerRegisterNodes;
    OpcUa_UInt32 maxNodesPerTranslateBrowsePathsToNodeIds;
    OpcUa_UInt32 maxNodesPerWrite;
};

} // namespace UaClientSdk
