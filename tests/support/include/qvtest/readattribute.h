#pragma once

// One attribute of one node read through a test's own session, as the tests' fake
// applications read what the program's caches would give.

#include <clientsdk/uasession.h>
#include <uabase/uanodeid.h>

namespace qvtest {

// values holds the result of the one node when the call succeeds.
inline UaStatus readAttribute(UaClientSdk::UaSession& session, const UaNodeId& nodeId, OpcUa_UInt32 attributeId,
                              UaDataValues& values)
{
    UaReadValueIds ids;
    ids.create(1);
    nodeId.copyTo(&ids[0].NodeId);
    ids[0].AttributeId = attributeId;
    UaClientSdk::ServiceSettings settings;
    UaDiagnosticInfos diagnostics;
    return session.read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
}

} // namespace qvtest
