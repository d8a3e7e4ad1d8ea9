/*
 * Gives the records that callers pass to and get from the session's services their starting
 * values, so that a record nobody has touched already describes a valid, modest request. Scalars
 * and enums are set in the initialiser lists, members of class type build themselves, and the
 * plain C structures of the stack are initialised in the constructor bodies.
 */
#include <clientsdk/uaservicerecords.h>

#include <opcua_identifiers.h>

namespace UaClientSdk {

// Members are released in reverse order of declaration by the compiler.

ServiceSettings::ServiceSettings() : callTimeout(10000), returnDiagnostics(0), requestHandle(0) {}
ServiceSettings::~ServiceSettings() {}

// An untouched record browses forward along hierarchical references, subtypes included. The two
// zeros mean no client limit on references and no filter on node class; 63 is binary 111111, one
// bit for each of the six result fields.
BrowseRequestSettings::BrowseRequestSettings()
    : maxReferencesToReturn(0), browseDirection(OpcUa_BrowseDirection_Forward),
      referenceTypeId(OpcUaId_HierarchicalReferences, 0), includeSubtype(OpcUa_True), nodeClassMask(0),
      resultMask(63)
{
    OpcUa_ViewDescription_Initialize(&view);
}
BrowseRequestSettings::~BrowseRequestSettings() {}

MethodCallRequest::MethodCallRequest() {}
MethodCallRequest::~MethodCallRequest() {}

MethodCallResult::MethodCallResult() {}
MethodCallResult::~MethodCallResult() {}

// By default stored values are read, not their modification history, and 0 leaves the number of
// values per node without a client limit.
HistoryReadRawModifiedSettings::HistoryReadRawModifiedSettings()
    : isReadModified(OpcUa_False), timestampsToReturn(OpcUa_TimestampsToReturn_Source),
      releaseContinuationPoints(OpcUa_False), numValuesPerNode(0), returnBounds(OpcUa_False)
{
}
HistoryReadRawModifiedSettings::~HistoryReadRawModifiedSettings() {}

HistoryReadProcessedSettings::HistoryReadProcessedSettings()
    : timestampsToReturn(OpcUa_TimestampsToReturn_Source), releaseContinuationPoints(OpcUa_False),
      processingInterval(0.0)
{
    // A C structure has no constructor, so without this call its fields would hold indeterminate
    // values.
    OpcUa_AggregateConfiguration_Initialize(&aggregateConfiguration);
}
HistoryReadProcessedSettings::~HistoryReadProcessedSettings() {}

HistoryReadAtTimeSettings::HistoryReadAtTimeSettings()
    : timestampsToReturn(OpcUa_TimestampsToReturn_Source), releaseContinuationPoints(OpcUa_False),
      useSimpleBounds(OpcUa_False)
{
}
HistoryReadAtTimeSettings::~HistoryReadAtTimeSettings() {}

HistoryReadEventSettings::HistoryReadEventSettings()
    : timestampsToReturn(OpcUa_TimestampsToReturn_Source), releaseContinuationPoints(OpcUa_False), numValuesPerNode(0)
{
}
HistoryReadEventSettings::~HistoryReadEventSettings() {}

// Update inserts an entry that is missing and replaces one that exists, so the default works in
// both cases.
UpdateEventDetail::UpdateEventDetail() : performInsertReplace(OpcUa_PerformUpdateType_Update) {}
UpdateEventDetail::~UpdateEventDetail() {}

UpdateDataDetail::UpdateDataDetail() : performInsertReplace(OpcUa_PerformUpdateType_Update), isStructureData(OpcUa_False)
{
}
UpdateDataDetail::~UpdateDataDetail() {}

DeleteRawModifiedDetail::DeleteRawModifiedDetail() : isDeleteModified(OpcUa_False) {}
DeleteRawModifiedDetail::~DeleteRawModifiedDetail() {}

DeleteAtTimeDetail::DeleteAtTimeDetail() {}
DeleteAtTimeDetail::~DeleteAtTimeDetail() {}

DeleteEventDetail::DeleteEventDetail() {}
DeleteEventDetail::~DeleteEventDetail() {}

HistoryReadDataResult::HistoryReadDataResult() {}
HistoryReadDataResult::~HistoryReadDataResult() {}

HistoryReadEventResult::HistoryReadEventResult() {}
HistoryReadEventResult::~HistoryReadEventResult() {}

} // namespace UaClientSdk
