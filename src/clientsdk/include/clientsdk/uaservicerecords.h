#pragma once

#include <clientsdk/uaobjectarray.h>

#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uadiagnosticinfo.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>
#include <uabase/uaeventfilter.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uastructurewrappers.h>

// The node-management inputs, members of the family of structure arrays.
UA_STRUCTURE_ARRAY_TRAITS(UaAddNodesItemsTraits, AddNodesItem, 376);
UA_STRUCTURE_ARRAY_TRAITS(UaAddReferencesItemsTraits, AddReferencesItem, 379);
UA_STRUCTURE_ARRAY_TRAITS(UaDeleteNodesItemsTraits, DeleteNodesItem, 382);
UA_STRUCTURE_ARRAY_TRAITS(UaDeleteReferencesItemsTraits, DeleteReferencesItem, 385);
UA_DECLARE_ARRAY_CLASS(UaAddNodesItems, UaAddNodesItemsTraits);
UA_DECLARE_ARRAY_CLASS(UaAddReferencesItems, UaAddReferencesItemsTraits);
UA_DECLARE_ARRAY_CLASS(UaDeleteNodesItems, UaDeleteNodesItemsTraits);
UA_DECLARE_ARRAY_CLASS(UaDeleteReferencesItems, UaDeleteReferencesItemsTraits);

namespace UaClientSdk {

// The settings of one service call: inputs, and the outputs the call writes.
class ServiceSettings
{
public:
    ServiceSettings();
    ~ServiceSettings();

    OpcUa_UInt32 callTimeout;       // ms, sent as the timeout hint
    OpcUa_UInt32 returnDiagnostics; // DiagnosticsMask bits; 0 asks for none
    UaString auditEntryId;          // sent only when not empty
    UaStringArray stringTable;      // out: the diagnostics' string table
    OpcUa_UInt32 requestHandle;     // 0: the session makes one
    UaDateTime returnedTimestamp;   // out: the response's Timestamp after a Good call, else null
};

class BrowseRequestSettings
{
public:
    BrowseRequestSettings();
    ~BrowseRequestSettings();

    OpcUa_ViewDescription view; // the caller sets and clears its ViewId
    OpcUa_UInt32 maxReferencesToReturn;
    OpcUa_BrowseDirection browseDirection;
    UaNodeId referenceTypeId;
    OpcUa_Boolean includeSubtype;
    OpcUa_UInt32 nodeClassMask;
    OpcUa_UInt32 resultMask;
};

class MethodCallRequest
{
public:
    MethodCallRequest();
    ~MethodCallRequest();

    UaNodeId objectId;
    UaNodeId methodId;
    UaVariantArray inputArguments;
};

class MethodCallResult
{
public:
    MethodCallResult();
    ~MethodCallResult();

    UaStatus status;
    UaStatusCodeArray inputArgumentResults;
    UaDiagnosticInfos inputArgumentDiagnosticInfos;
    UaVariantArray outputArguments;
};

class HistoryReadRawModifiedSettings
{
public:
    HistoryReadRawModifiedSettings();
    ~HistoryReadRawModifiedSettings();

    OpcUa_Boolean isReadModified;
    OpcUa_TimestampsToReturn timestampsToReturn;
    OpcUa_Boolean releaseContinuationPoints;
    OpcUa_UInt32 numValuesPerNode;
    UaDateTime startTime;
    UaDateTime endTime;
    OpcUa_Boolean returnBounds;
};

class HistoryReadProcessedSettings
{
public:
    HistoryReadProcessedSettings();
    ~HistoryReadProcessedSettings();

    OpcUa_TimestampsToReturn timestampsToReturn;
    OpcUa_Boolean releaseContinuationPoints;
    UaNodeIdArray aggregateTypes; // one per node to read
    UaDateTime startTime;
    UaDateTime endTime;
    OpcUa_Double processingInterval; // ms
    OpcUa_AggregateConfiguration aggregateConfiguration;
};

class HistoryReadAtTimeSettings
{
public:
    HistoryReadAtTimeSettings();
    ~HistoryReadAtTimeSettings();

    OpcUa_TimestampsToReturn timestampsToReturn;
    OpcUa_Boolean releaseContinuationPoints;
    UaDateTimeArray requestedTimes;
    OpcUa_Boolean useSimpleBounds;
};

class HistoryReadEventSettings
{
public:
    HistoryReadEventSettings();
    ~HistoryReadEventSettings();

    OpcUa_TimestampsToReturn timestampsToReturn;
    OpcUa_Boolean releaseContinuationPoints;
    OpcUa_UInt32 numValuesPerNode;
    UaDateTime startTime;
    UaDateTime endTime;
    UaEventFilter eventFilter; // the select clauses name the fields of each event
};

class UpdateDataDetail
{
public:
    UpdateDataDetail();
    ~UpdateDataDetail();

    UaNodeId nodeId;
    OpcUa_PerformUpdateType performInsertReplace; // 3: insert or replace
    UaDataValues dataValues;
    OpcUa_Boolean isStructureData; // sent as UpdateStructureDataDetails
};

class DeleteRawModifiedDetail
{
public:
    DeleteRawModifiedDetail();
    ~DeleteRawModifiedDetail();

    UaNodeId nodeId;
    OpcUa_Boolean isDeleteModified;
    UaDateTime startTime;
    UaDateTime endTime;
};

class DeleteAtTimeDetail
{
public:
    DeleteAtTimeDetail();
    ~DeleteAtTimeDetail();

    UaNodeId nodeId;
    UaDateTimeArray reqTimes;
};

class UpdateEventDetail
{
public:
    UpdateEventDetail();
    ~UpdateEventDetail();

    UaNodeId nodeId;
    OpcUa_PerformUpdateType performInsertReplace; // 3: insert or replace
    UaEventFilter eventFilter;
    UaHistoryEventFieldLists eventData;
};

class DeleteEventDetail
{
public:
    DeleteEventDetail();
    ~DeleteEventDetail();

    UaNodeId nodeId;
    UaByteStringArray eventIds;
};

class HistoryReadDataResult
{
public:
    HistoryReadDataResult();
    ~HistoryReadDataResult();

    UaStatus status;
    UaByteString continuationPoint;
    UaDataValues dataValues;
    UaModificationInfos modificationInfos; // only from a read of modified values
};

class HistoryReadEventResult
{
public:
    HistoryReadEventResult();
    ~HistoryReadEventResult();

    UaStatus status;
    UaByteString continuationPoint;
    UaHistoryEventFieldLists events;
};

typedef UaObjectArray<HistoryReadDataResult> HistoryReadDataResults;
typedef UaObjectArray<HistoryReadEventResult> HistoryReadEventResults;
typedef UaObjectArray<UpdateDataDetail> UpdateDataDetails;
typedef UaObjectArray<DeleteRawModifiedDetail> DeleteRawModifiedDetails;
typedef UaObjectArray<DeleteAtTimeDetail> DeleteAtTimeDetails;
typedef UaObjectArray<UpdateEventDetail> UpdateEventDetails;
typedef UaObjectArray<DeleteEventDetail> DeleteEventDetails;

} // namespace UaClientSdk
