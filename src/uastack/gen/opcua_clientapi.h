/* Written by tools/uagen/uagen.py from Opc.Ua.Types.bsd (v1.04); do not edit, fix the generator. */
#ifndef UASTACK_OPCUA_CLIENTAPI_H_
#define UASTACK_OPCUA_CLIENTAPI_H_

#include <uastack/opcua_channel.h>

OPCUA_BEGIN_EXTERN_C

/* Synchronous: blocks until the response, the local deadline, Disconnect, Delete or
 * the loss of the connection. Good: outputs filled and owned by the caller (a
 * ServiceFault gives its header and empty outputs). Otherwise every output is
 * initialised and the header's ServiceResult is the returned code.
 * Begin: returns once the request is encoded; Good means exactly one completion. */

OpcUa_StatusCode OpcUa_ClientApi_FindServers(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_String* endpointUrl,
    OpcUa_Int32 noOfLocaleIds,
    const OpcUa_String* localeIds,
    OpcUa_Int32 noOfServerUris,
    const OpcUa_String* serverUris,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfServers,
    OpcUa_ApplicationDescription** pServers);

OpcUa_StatusCode OpcUa_ClientApi_FindServersOnNetwork(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 startingRecordId,
    OpcUa_UInt32 maxRecordsToReturn,
    OpcUa_Int32 noOfServerCapabilityFilter,
    const OpcUa_String* serverCapabilityFilter,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_DateTime* pLastCounterResetTime,
    OpcUa_Int32* pNoOfServers,
    OpcUa_ServerOnNetwork** pServers);

OpcUa_StatusCode OpcUa_ClientApi_GetEndpoints(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_String* endpointUrl,
    OpcUa_Int32 noOfLocaleIds,
    const OpcUa_String* localeIds,
    OpcUa_Int32 noOfProfileUris,
    const OpcUa_String* profileUris,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfEndpoints,
    OpcUa_EndpointDescription** pEndpoints);

OpcUa_StatusCode OpcUa_ClientApi_RegisterServer(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_RegisteredServer* server,
    OpcUa_ResponseHeader* pResponseHeader);

OpcUa_StatusCode OpcUa_ClientApi_RegisterServer2(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_RegisteredServer* server,
    OpcUa_Int32 noOfDiscoveryConfiguration,
    const OpcUa_ExtensionObject* discoveryConfiguration,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfConfigurationResults,
    OpcUa_StatusCode** pConfigurationResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_CreateSession(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_ApplicationDescription* clientDescription,
    const OpcUa_String* serverUri,
    const OpcUa_String* endpointUrl,
    const OpcUa_String* sessionName,
    const OpcUa_ByteString* clientNonce,
    const OpcUa_ByteString* clientCertificate,
    OpcUa_Double requestedSessionTimeout,
    OpcUa_UInt32 maxResponseMessageSize,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_NodeId* pSessionId,
    OpcUa_NodeId* pAuthenticationToken,
    OpcUa_Double* pRevisedSessionTimeout,
    OpcUa_ByteString* pServerNonce,
    OpcUa_ByteString* pServerCertificate,
    OpcUa_Int32* pNoOfServerEndpoints,
    OpcUa_EndpointDescription** pServerEndpoints,
    OpcUa_Int32* pNoOfServerSoftwareCertificates,
    OpcUa_SignedSoftwareCertificate** pServerSoftwareCertificates,
    OpcUa_SignatureData* pServerSignature,
    OpcUa_UInt32* pMaxRequestMessageSize);

OpcUa_StatusCode OpcUa_ClientApi_ActivateSession(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_SignatureData* clientSignature,
    OpcUa_Int32 noOfClientSoftwareCertificates,
    const OpcUa_SignedSoftwareCertificate* clientSoftwareCertificates,
    OpcUa_Int32 noOfLocaleIds,
    const OpcUa_String* localeIds,
    const OpcUa_ExtensionObject* userIdentityToken,
    const OpcUa_SignatureData* userTokenSignature,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_ByteString* pServerNonce,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_CloseSession(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Boolean deleteSubscriptions,
    OpcUa_ResponseHeader* pResponseHeader);

OpcUa_StatusCode OpcUa_ClientApi_Cancel(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 requestHandle,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_UInt32* pCancelCount);

OpcUa_StatusCode OpcUa_ClientApi_AddNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToAdd,
    const OpcUa_AddNodesItem* nodesToAdd,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_AddNodesResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginAddNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToAdd,
    const OpcUa_AddNodesItem* nodesToAdd,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_AddReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToAdd,
    const OpcUa_AddReferencesItem* referencesToAdd,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginAddReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToAdd,
    const OpcUa_AddReferencesItem* referencesToAdd,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_DeleteNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToDelete,
    const OpcUa_DeleteNodesItem* nodesToDelete,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginDeleteNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToDelete,
    const OpcUa_DeleteNodesItem* nodesToDelete,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_DeleteReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToDelete,
    const OpcUa_DeleteReferencesItem* referencesToDelete,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginDeleteReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToDelete,
    const OpcUa_DeleteReferencesItem* referencesToDelete,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_Browse(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_ViewDescription* view,
    OpcUa_UInt32 requestedMaxReferencesPerNode,
    OpcUa_Int32 noOfNodesToBrowse,
    const OpcUa_BrowseDescription* nodesToBrowse,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_BrowseResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_BrowseNext(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Boolean releaseContinuationPoints,
    OpcUa_Int32 noOfContinuationPoints,
    const OpcUa_ByteString* continuationPoints,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_BrowseResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_TranslateBrowsePathsToNodeIds(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfBrowsePaths,
    const OpcUa_BrowsePath* browsePaths,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_BrowsePathResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_RegisterNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToRegister,
    const OpcUa_NodeId* nodesToRegister,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfRegisteredNodeIds,
    OpcUa_NodeId** pRegisteredNodeIds);

OpcUa_StatusCode OpcUa_ClientApi_UnregisterNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToUnregister,
    const OpcUa_NodeId* nodesToUnregister,
    OpcUa_ResponseHeader* pResponseHeader);

OpcUa_StatusCode OpcUa_ClientApi_QueryFirst(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_ViewDescription* view,
    OpcUa_Int32 noOfNodeTypes,
    const OpcUa_NodeTypeDescription* nodeTypes,
    const OpcUa_ContentFilter* filter,
    OpcUa_UInt32 maxDataSetsToReturn,
    OpcUa_UInt32 maxReferencesToReturn,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfQueryDataSets,
    OpcUa_QueryDataSet** pQueryDataSets,
    OpcUa_ByteString* pContinuationPoint,
    OpcUa_Int32* pNoOfParsingResults,
    OpcUa_ParsingResult** pParsingResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos,
    OpcUa_ContentFilterResult* pFilterResult);

OpcUa_StatusCode OpcUa_ClientApi_QueryNext(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Boolean releaseContinuationPoint,
    const OpcUa_ByteString* continuationPoint,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfQueryDataSets,
    OpcUa_QueryDataSet** pQueryDataSets,
    OpcUa_ByteString* pRevisedContinuationPoint);

OpcUa_StatusCode OpcUa_ClientApi_Read(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Double maxAge,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfNodesToRead,
    const OpcUa_ReadValueId* nodesToRead,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_DataValue** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginRead(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Double maxAge,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfNodesToRead,
    const OpcUa_ReadValueId* nodesToRead,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_HistoryRead(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_ExtensionObject* historyReadDetails,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Boolean releaseContinuationPoints,
    OpcUa_Int32 noOfNodesToRead,
    const OpcUa_HistoryReadValueId* nodesToRead,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_HistoryReadResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginHistoryRead(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_ExtensionObject* historyReadDetails,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Boolean releaseContinuationPoints,
    OpcUa_Int32 noOfNodesToRead,
    const OpcUa_HistoryReadValueId* nodesToRead,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_Write(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToWrite,
    const OpcUa_WriteValue* nodesToWrite,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginWrite(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToWrite,
    const OpcUa_WriteValue* nodesToWrite,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_HistoryUpdate(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfHistoryUpdateDetails,
    const OpcUa_ExtensionObject* historyUpdateDetails,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_HistoryUpdateResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginHistoryUpdate(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfHistoryUpdateDetails,
    const OpcUa_ExtensionObject* historyUpdateDetails,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_Call(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfMethodsToCall,
    const OpcUa_CallMethodRequest* methodsToCall,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_CallMethodResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginCall(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfMethodsToCall,
    const OpcUa_CallMethodRequest* methodsToCall,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_CreateMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfItemsToCreate,
    const OpcUa_MonitoredItemCreateRequest* itemsToCreate,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_MonitoredItemCreateResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginCreateMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfItemsToCreate,
    const OpcUa_MonitoredItemCreateRequest* itemsToCreate,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_ModifyMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfItemsToModify,
    const OpcUa_MonitoredItemModifyRequest* itemsToModify,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_MonitoredItemModifyResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginModifyMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfItemsToModify,
    const OpcUa_MonitoredItemModifyRequest* itemsToModify,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_SetMonitoringMode(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_MonitoringMode monitoringMode,
    OpcUa_Int32 noOfMonitoredItemIds,
    const OpcUa_UInt32* monitoredItemIds,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginSetMonitoringMode(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_MonitoringMode monitoringMode,
    OpcUa_Int32 noOfMonitoredItemIds,
    const OpcUa_UInt32* monitoredItemIds,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_SetTriggering(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_UInt32 triggeringItemId,
    OpcUa_Int32 noOfLinksToAdd,
    const OpcUa_UInt32* linksToAdd,
    OpcUa_Int32 noOfLinksToRemove,
    const OpcUa_UInt32* linksToRemove,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfAddResults,
    OpcUa_StatusCode** pAddResults,
    OpcUa_Int32* pNoOfAddDiagnosticInfos,
    OpcUa_DiagnosticInfo** pAddDiagnosticInfos,
    OpcUa_Int32* pNoOfRemoveResults,
    OpcUa_StatusCode** pRemoveResults,
    OpcUa_Int32* pNoOfRemoveDiagnosticInfos,
    OpcUa_DiagnosticInfo** pRemoveDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_DeleteMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_Int32 noOfMonitoredItemIds,
    const OpcUa_UInt32* monitoredItemIds,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginDeleteMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_Int32 noOfMonitoredItemIds,
    const OpcUa_UInt32* monitoredItemIds,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_CreateSubscription(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Double requestedPublishingInterval,
    OpcUa_UInt32 requestedLifetimeCount,
    OpcUa_UInt32 requestedMaxKeepAliveCount,
    OpcUa_UInt32 maxNotificationsPerPublish,
    OpcUa_Boolean publishingEnabled,
    OpcUa_Byte priority,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_UInt32* pSubscriptionId,
    OpcUa_Double* pRevisedPublishingInterval,
    OpcUa_UInt32* pRevisedLifetimeCount,
    OpcUa_UInt32* pRevisedMaxKeepAliveCount);

OpcUa_StatusCode OpcUa_ClientApi_ModifySubscription(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_Double requestedPublishingInterval,
    OpcUa_UInt32 requestedLifetimeCount,
    OpcUa_UInt32 requestedMaxKeepAliveCount,
    OpcUa_UInt32 maxNotificationsPerPublish,
    OpcUa_Byte priority,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Double* pRevisedPublishingInterval,
    OpcUa_UInt32* pRevisedLifetimeCount,
    OpcUa_UInt32* pRevisedMaxKeepAliveCount);

OpcUa_StatusCode OpcUa_ClientApi_SetPublishingMode(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Boolean publishingEnabled,
    OpcUa_Int32 noOfSubscriptionIds,
    const OpcUa_UInt32* subscriptionIds,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_Publish(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfSubscriptionAcknowledgements,
    const OpcUa_SubscriptionAcknowledgement* subscriptionAcknowledgements,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_UInt32* pSubscriptionId,
    OpcUa_Int32* pNoOfAvailableSequenceNumbers,
    OpcUa_UInt32** pAvailableSequenceNumbers,
    OpcUa_Boolean* pMoreNotifications,
    OpcUa_NotificationMessage* pNotificationMessage,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);
OpcUa_StatusCode OpcUa_ClientApi_BeginPublish(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfSubscriptionAcknowledgements,
    const OpcUa_SubscriptionAcknowledgement* subscriptionAcknowledgements,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData);

OpcUa_StatusCode OpcUa_ClientApi_Republish(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_UInt32 retransmitSequenceNumber,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_NotificationMessage* pNotificationMessage);

OpcUa_StatusCode OpcUa_ClientApi_TransferSubscriptions(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfSubscriptionIds,
    const OpcUa_UInt32* subscriptionIds,
    OpcUa_Boolean sendInitialValues,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_TransferResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OpcUa_StatusCode OpcUa_ClientApi_DeleteSubscriptions(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfSubscriptionIds,
    const OpcUa_UInt32* subscriptionIds,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_CLIENTAPI_H_ */
