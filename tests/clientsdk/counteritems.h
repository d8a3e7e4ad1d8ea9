// Item requests for the test server's counters ("Counters.<i>" in namespace 1), each
// with its index as client handle and sampled as fast as the server can.
#pragma once

#include <uabase/uanodeid.h>
#include <uabase/uastring.h>
#include <uabase/uastructurearrays.h>

#include <string>

namespace qvtest {

inline UaMonitoredItemCreateRequests counterItems(OpcUa_UInt32 count, OpcUa_UInt32 queueSize,
                                                  OpcUa_Boolean discardOldest)
{
    UaMonitoredItemCreateRequests items;
    items.create(count);
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        UaNodeId(UaString(("Counters." + std::to_string(i)).c_str()), 1).copyTo(&items[i].ItemToMonitor.NodeId);
        items[i].ItemToMonitor.AttributeId = 13;
        items[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
        items[i].RequestedParameters.ClientHandle = i;
        items[i].RequestedParameters.SamplingInterval = 0;
        items[i].RequestedParameters.QueueSize = queueSize;
        items[i].RequestedParameters.DiscardOldest = discardOldest;
    }
    return items;
}

} // namespace qvtest
