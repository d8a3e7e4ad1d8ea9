/* Written by tools/uagen/uagen.py from Opc.Ua.Types.bsd (v1.04); do not edit, fix the generator. */
#include <opcua_clientapi.h>

#include "serviceengine_p.h"

using uastack::net::invokeService;
using uastack::net::beginService;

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
    OpcUa_ApplicationDescription** pServers)
{
    const void* in[] = {pRequestHeader, endpointUrl, &noOfLocaleIds, localeIds, &noOfServerUris, serverUris};
    void* out[] = {pResponseHeader, pNoOfServers, pServers};
    return invokeService(hChannel, &OpcUa_FindServersRequest_EncodeableType, in, &OpcUa_FindServersResponse_EncodeableType, out);
}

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
    OpcUa_ServerOnNetwork** pServers)
{
    const void* in[] = {pRequestHeader, &startingRecordId, &maxRecordsToReturn, &noOfServerCapabilityFilter, serverCapabilityFilter};
    void* out[] = {pResponseHeader, pLastCounterResetTime, pNoOfServers, pServers};
    return invokeService(hChannel, &OpcUa_FindServersOnNetworkRequest_EncodeableType, in, &OpcUa_FindServersOnNetworkResponse_EncodeableType, out);
}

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
    OpcUa_EndpointDescription** pEndpoints)
{
    const void* in[] = {pRequestHeader, endpointUrl, &noOfLocaleIds, localeIds, &noOfProfileUris, profileUris};
    void* out[] = {pResponseHeader, pNoOfEndpoints, pEndpoints};
    return invokeService(hChannel, &OpcUa_GetEndpointsRequest_EncodeableType, in, &OpcUa_GetEndpointsResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_RegisterServer(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_RegisteredServer* server,
    OpcUa_ResponseHeader* pResponseHeader)
{
    const void* in[] = {pRequestHeader, server};
    void* out[] = {pResponseHeader};
    return invokeService(hChannel, &OpcUa_RegisterServerRequest_EncodeableType, in, &OpcUa_RegisterServerResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, server, &noOfDiscoveryConfiguration, discoveryConfiguration};
    void* out[] = {pResponseHeader, pNoOfConfigurationResults, pConfigurationResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_RegisterServer2Request_EncodeableType, in, &OpcUa_RegisterServer2Response_EncodeableType, out);
}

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
    OpcUa_UInt32* pMaxRequestMessageSize)
{
    const void* in[] = {pRequestHeader, clientDescription, serverUri, endpointUrl, sessionName, clientNonce, clientCertificate, &requestedSessionTimeout, &maxResponseMessageSize};
    void* out[] = {pResponseHeader, pSessionId, pAuthenticationToken, pRevisedSessionTimeout, pServerNonce, pServerCertificate, pNoOfServerEndpoints, pServerEndpoints, pNoOfServerSoftwareCertificates, pServerSoftwareCertificates, pServerSignature, pMaxRequestMessageSize};
    return invokeService(hChannel, &OpcUa_CreateSessionRequest_EncodeableType, in, &OpcUa_CreateSessionResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, clientSignature, &noOfClientSoftwareCertificates, clientSoftwareCertificates, &noOfLocaleIds, localeIds, userIdentityToken, userTokenSignature};
    void* out[] = {pResponseHeader, pServerNonce, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_ActivateSessionRequest_EncodeableType, in, &OpcUa_ActivateSessionResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_CloseSession(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Boolean deleteSubscriptions,
    OpcUa_ResponseHeader* pResponseHeader)
{
    const void* in[] = {pRequestHeader, &deleteSubscriptions};
    void* out[] = {pResponseHeader};
    return invokeService(hChannel, &OpcUa_CloseSessionRequest_EncodeableType, in, &OpcUa_CloseSessionResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_Cancel(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 requestHandle,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_UInt32* pCancelCount)
{
    const void* in[] = {pRequestHeader, &requestHandle};
    void* out[] = {pResponseHeader, pCancelCount};
    return invokeService(hChannel, &OpcUa_CancelRequest_EncodeableType, in, &OpcUa_CancelResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_AddNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToAdd,
    const OpcUa_AddNodesItem* nodesToAdd,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_AddNodesResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfNodesToAdd, nodesToAdd};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_AddNodesRequest_EncodeableType, in, &OpcUa_AddNodesResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginAddNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToAdd,
    const OpcUa_AddNodesItem* nodesToAdd,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfNodesToAdd, nodesToAdd};
    return beginService(hChannel, &OpcUa_AddNodesRequest_EncodeableType, in, &OpcUa_AddNodesResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_AddReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToAdd,
    const OpcUa_AddReferencesItem* referencesToAdd,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfReferencesToAdd, referencesToAdd};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_AddReferencesRequest_EncodeableType, in, &OpcUa_AddReferencesResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginAddReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToAdd,
    const OpcUa_AddReferencesItem* referencesToAdd,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfReferencesToAdd, referencesToAdd};
    return beginService(hChannel, &OpcUa_AddReferencesRequest_EncodeableType, in, &OpcUa_AddReferencesResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_DeleteNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToDelete,
    const OpcUa_DeleteNodesItem* nodesToDelete,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfNodesToDelete, nodesToDelete};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_DeleteNodesRequest_EncodeableType, in, &OpcUa_DeleteNodesResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginDeleteNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToDelete,
    const OpcUa_DeleteNodesItem* nodesToDelete,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfNodesToDelete, nodesToDelete};
    return beginService(hChannel, &OpcUa_DeleteNodesRequest_EncodeableType, in, &OpcUa_DeleteNodesResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_DeleteReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToDelete,
    const OpcUa_DeleteReferencesItem* referencesToDelete,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfReferencesToDelete, referencesToDelete};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_DeleteReferencesRequest_EncodeableType, in, &OpcUa_DeleteReferencesResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginDeleteReferences(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfReferencesToDelete,
    const OpcUa_DeleteReferencesItem* referencesToDelete,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfReferencesToDelete, referencesToDelete};
    return beginService(hChannel, &OpcUa_DeleteReferencesRequest_EncodeableType, in, &OpcUa_DeleteReferencesResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, view, &requestedMaxReferencesPerNode, &noOfNodesToBrowse, nodesToBrowse};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_BrowseRequest_EncodeableType, in, &OpcUa_BrowseResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &releaseContinuationPoints, &noOfContinuationPoints, continuationPoints};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_BrowseNextRequest_EncodeableType, in, &OpcUa_BrowseNextResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_TranslateBrowsePathsToNodeIds(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfBrowsePaths,
    const OpcUa_BrowsePath* browsePaths,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_BrowsePathResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfBrowsePaths, browsePaths};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, in, &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_RegisterNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToRegister,
    const OpcUa_NodeId* nodesToRegister,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfRegisteredNodeIds,
    OpcUa_NodeId** pRegisteredNodeIds)
{
    const void* in[] = {pRequestHeader, &noOfNodesToRegister, nodesToRegister};
    void* out[] = {pResponseHeader, pNoOfRegisteredNodeIds, pRegisteredNodeIds};
    return invokeService(hChannel, &OpcUa_RegisterNodesRequest_EncodeableType, in, &OpcUa_RegisterNodesResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_UnregisterNodes(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToUnregister,
    const OpcUa_NodeId* nodesToUnregister,
    OpcUa_ResponseHeader* pResponseHeader)
{
    const void* in[] = {pRequestHeader, &noOfNodesToUnregister, nodesToUnregister};
    void* out[] = {pResponseHeader};
    return invokeService(hChannel, &OpcUa_UnregisterNodesRequest_EncodeableType, in, &OpcUa_UnregisterNodesResponse_EncodeableType, out);
}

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
    OpcUa_ContentFilterResult* pFilterResult)
{
    const void* in[] = {pRequestHeader, view, &noOfNodeTypes, nodeTypes, filter, &maxDataSetsToReturn, &maxReferencesToReturn};
    void* out[] = {pResponseHeader, pNoOfQueryDataSets, pQueryDataSets, pContinuationPoint, pNoOfParsingResults, pParsingResults, pNoOfDiagnosticInfos, pDiagnosticInfos, pFilterResult};
    return invokeService(hChannel, &OpcUa_QueryFirstRequest_EncodeableType, in, &OpcUa_QueryFirstResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_QueryNext(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Boolean releaseContinuationPoint,
    const OpcUa_ByteString* continuationPoint,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfQueryDataSets,
    OpcUa_QueryDataSet** pQueryDataSets,
    OpcUa_ByteString* pRevisedContinuationPoint)
{
    const void* in[] = {pRequestHeader, &releaseContinuationPoint, continuationPoint};
    void* out[] = {pResponseHeader, pNoOfQueryDataSets, pQueryDataSets, pRevisedContinuationPoint};
    return invokeService(hChannel, &OpcUa_QueryNextRequest_EncodeableType, in, &OpcUa_QueryNextResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &maxAge, &timestampsToReturn, &noOfNodesToRead, nodesToRead};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_ReadRequest_EncodeableType, in, &OpcUa_ReadResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginRead(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Double maxAge,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfNodesToRead,
    const OpcUa_ReadValueId* nodesToRead,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &maxAge, &timestampsToReturn, &noOfNodesToRead, nodesToRead};
    return beginService(hChannel, &OpcUa_ReadRequest_EncodeableType, in, &OpcUa_ReadResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, historyReadDetails, &timestampsToReturn, &releaseContinuationPoints, &noOfNodesToRead, nodesToRead};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_HistoryReadRequest_EncodeableType, in, &OpcUa_HistoryReadResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginHistoryRead(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    const OpcUa_ExtensionObject* historyReadDetails,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Boolean releaseContinuationPoints,
    OpcUa_Int32 noOfNodesToRead,
    const OpcUa_HistoryReadValueId* nodesToRead,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, historyReadDetails, &timestampsToReturn, &releaseContinuationPoints, &noOfNodesToRead, nodesToRead};
    return beginService(hChannel, &OpcUa_HistoryReadRequest_EncodeableType, in, &OpcUa_HistoryReadResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_Write(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToWrite,
    const OpcUa_WriteValue* nodesToWrite,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfNodesToWrite, nodesToWrite};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_WriteRequest_EncodeableType, in, &OpcUa_WriteResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginWrite(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfNodesToWrite,
    const OpcUa_WriteValue* nodesToWrite,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfNodesToWrite, nodesToWrite};
    return beginService(hChannel, &OpcUa_WriteRequest_EncodeableType, in, &OpcUa_WriteResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_HistoryUpdate(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfHistoryUpdateDetails,
    const OpcUa_ExtensionObject* historyUpdateDetails,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_HistoryUpdateResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfHistoryUpdateDetails, historyUpdateDetails};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_HistoryUpdateRequest_EncodeableType, in, &OpcUa_HistoryUpdateResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginHistoryUpdate(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfHistoryUpdateDetails,
    const OpcUa_ExtensionObject* historyUpdateDetails,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfHistoryUpdateDetails, historyUpdateDetails};
    return beginService(hChannel, &OpcUa_HistoryUpdateRequest_EncodeableType, in, &OpcUa_HistoryUpdateResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_Call(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfMethodsToCall,
    const OpcUa_CallMethodRequest* methodsToCall,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_CallMethodResult** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfMethodsToCall, methodsToCall};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_CallRequest_EncodeableType, in, &OpcUa_CallResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginCall(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfMethodsToCall,
    const OpcUa_CallMethodRequest* methodsToCall,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfMethodsToCall, methodsToCall};
    return beginService(hChannel, &OpcUa_CallRequest_EncodeableType, in, &OpcUa_CallResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &timestampsToReturn, &noOfItemsToCreate, itemsToCreate};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_CreateMonitoredItemsRequest_EncodeableType, in, &OpcUa_CreateMonitoredItemsResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginCreateMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfItemsToCreate,
    const OpcUa_MonitoredItemCreateRequest* itemsToCreate,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &timestampsToReturn, &noOfItemsToCreate, itemsToCreate};
    return beginService(hChannel, &OpcUa_CreateMonitoredItemsRequest_EncodeableType, in, &OpcUa_CreateMonitoredItemsResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &timestampsToReturn, &noOfItemsToModify, itemsToModify};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_ModifyMonitoredItemsRequest_EncodeableType, in, &OpcUa_ModifyMonitoredItemsResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginModifyMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_TimestampsToReturn timestampsToReturn,
    OpcUa_Int32 noOfItemsToModify,
    const OpcUa_MonitoredItemModifyRequest* itemsToModify,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &timestampsToReturn, &noOfItemsToModify, itemsToModify};
    return beginService(hChannel, &OpcUa_ModifyMonitoredItemsRequest_EncodeableType, in, &OpcUa_ModifyMonitoredItemsResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &monitoringMode, &noOfMonitoredItemIds, monitoredItemIds};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_SetMonitoringModeRequest_EncodeableType, in, &OpcUa_SetMonitoringModeResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginSetMonitoringMode(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_MonitoringMode monitoringMode,
    OpcUa_Int32 noOfMonitoredItemIds,
    const OpcUa_UInt32* monitoredItemIds,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &monitoringMode, &noOfMonitoredItemIds, monitoredItemIds};
    return beginService(hChannel, &OpcUa_SetMonitoringModeRequest_EncodeableType, in, &OpcUa_SetMonitoringModeResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_DiagnosticInfo** pRemoveDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &triggeringItemId, &noOfLinksToAdd, linksToAdd, &noOfLinksToRemove, linksToRemove};
    void* out[] = {pResponseHeader, pNoOfAddResults, pAddResults, pNoOfAddDiagnosticInfos, pAddDiagnosticInfos, pNoOfRemoveResults, pRemoveResults, pNoOfRemoveDiagnosticInfos, pRemoveDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_SetTriggeringRequest_EncodeableType, in, &OpcUa_SetTriggeringResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &noOfMonitoredItemIds, monitoredItemIds};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_DeleteMonitoredItemsRequest_EncodeableType, in, &OpcUa_DeleteMonitoredItemsResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginDeleteMonitoredItems(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_Int32 noOfMonitoredItemIds,
    const OpcUa_UInt32* monitoredItemIds,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &noOfMonitoredItemIds, monitoredItemIds};
    return beginService(hChannel, &OpcUa_DeleteMonitoredItemsRequest_EncodeableType, in, &OpcUa_DeleteMonitoredItemsResponse_EncodeableType, pfCallback, pCallbackData);
}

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
    OpcUa_UInt32* pRevisedMaxKeepAliveCount)
{
    const void* in[] = {pRequestHeader, &requestedPublishingInterval, &requestedLifetimeCount, &requestedMaxKeepAliveCount, &maxNotificationsPerPublish, &publishingEnabled, &priority};
    void* out[] = {pResponseHeader, pSubscriptionId, pRevisedPublishingInterval, pRevisedLifetimeCount, pRevisedMaxKeepAliveCount};
    return invokeService(hChannel, &OpcUa_CreateSubscriptionRequest_EncodeableType, in, &OpcUa_CreateSubscriptionResponse_EncodeableType, out);
}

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
    OpcUa_UInt32* pRevisedMaxKeepAliveCount)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &requestedPublishingInterval, &requestedLifetimeCount, &requestedMaxKeepAliveCount, &maxNotificationsPerPublish, &priority};
    void* out[] = {pResponseHeader, pRevisedPublishingInterval, pRevisedLifetimeCount, pRevisedMaxKeepAliveCount};
    return invokeService(hChannel, &OpcUa_ModifySubscriptionRequest_EncodeableType, in, &OpcUa_ModifySubscriptionResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &publishingEnabled, &noOfSubscriptionIds, subscriptionIds};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_SetPublishingModeRequest_EncodeableType, in, &OpcUa_SetPublishingModeResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfSubscriptionAcknowledgements, subscriptionAcknowledgements};
    void* out[] = {pResponseHeader, pSubscriptionId, pNoOfAvailableSequenceNumbers, pAvailableSequenceNumbers, pMoreNotifications, pNotificationMessage, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_PublishRequest_EncodeableType, in, &OpcUa_PublishResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_BeginPublish(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfSubscriptionAcknowledgements,
    const OpcUa_SubscriptionAcknowledgement* subscriptionAcknowledgements,
    OpcUa_Channel_PfnRequestComplete pfCallback,
    OpcUa_Void* pCallbackData)
{
    const void* in[] = {pRequestHeader, &noOfSubscriptionAcknowledgements, subscriptionAcknowledgements};
    return beginService(hChannel, &OpcUa_PublishRequest_EncodeableType, in, &OpcUa_PublishResponse_EncodeableType, pfCallback, pCallbackData);
}

OpcUa_StatusCode OpcUa_ClientApi_Republish(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_UInt32 subscriptionId,
    OpcUa_UInt32 retransmitSequenceNumber,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_NotificationMessage* pNotificationMessage)
{
    const void* in[] = {pRequestHeader, &subscriptionId, &retransmitSequenceNumber};
    void* out[] = {pResponseHeader, pNotificationMessage};
    return invokeService(hChannel, &OpcUa_RepublishRequest_EncodeableType, in, &OpcUa_RepublishResponse_EncodeableType, out);
}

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
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfSubscriptionIds, subscriptionIds, &sendInitialValues};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_TransferSubscriptionsRequest_EncodeableType, in, &OpcUa_TransferSubscriptionsResponse_EncodeableType, out);
}

OpcUa_StatusCode OpcUa_ClientApi_DeleteSubscriptions(
    OpcUa_Channel hChannel,
    const OpcUa_RequestHeader* pRequestHeader,
    OpcUa_Int32 noOfSubscriptionIds,
    const OpcUa_UInt32* subscriptionIds,
    OpcUa_ResponseHeader* pResponseHeader,
    OpcUa_Int32* pNoOfResults,
    OpcUa_StatusCode** pResults,
    OpcUa_Int32* pNoOfDiagnosticInfos,
    OpcUa_DiagnosticInfo** pDiagnosticInfos)
{
    const void* in[] = {pRequestHeader, &noOfSubscriptionIds, subscriptionIds};
    void* out[] = {pResponseHeader, pNoOfResults, pResults, pNoOfDiagnosticInfos, pDiagnosticInfos};
    return invokeService(hChannel, &OpcUa_DeleteSubscriptionsRequest_EncodeableType, in, &OpcUa_DeleteSubscriptionsResponse_EncodeableType, out);
}

