/* Written by tools/uagen/uagen.py from Opc.Ua.Types.bsd and NodeIds.csv (v1.04); do not edit, fix the generator. */
#ifndef UASTACK_OPCUA_TYPES_H_
#define UASTACK_OPCUA_TYPES_H_

#include <uastack/opcua_encodeable.h>

OPCUA_BEGIN_EXTERN_C

typedef enum _OpcUa_NamingRuleType {
    OpcUa_NamingRuleType_Mandatory = 1,
    OpcUa_NamingRuleType_Optional = 2,
    OpcUa_NamingRuleType_Constraint = 3,
    OpcUa_NamingRuleType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_NamingRuleType;

typedef enum _OpcUa_OpenFileMode {
    OpcUa_OpenFileMode_Read = 1,
    OpcUa_OpenFileMode_Write = 2,
    OpcUa_OpenFileMode_EraseExisting = 4,
    OpcUa_OpenFileMode_Append = 8,
    OpcUa_OpenFileMode_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_OpenFileMode;

typedef enum _OpcUa_IdentityCriteriaType {
    OpcUa_IdentityCriteriaType_UserName = 1,
    OpcUa_IdentityCriteriaType_Thumbprint = 2,
    OpcUa_IdentityCriteriaType_Role = 3,
    OpcUa_IdentityCriteriaType_GroupId = 4,
    OpcUa_IdentityCriteriaType_Anonymous = 5,
    OpcUa_IdentityCriteriaType_AuthenticatedUser = 6,
    OpcUa_IdentityCriteriaType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_IdentityCriteriaType;

typedef enum _OpcUa_TrustListMasks {
    OpcUa_TrustListMasks_None = 0,
    OpcUa_TrustListMasks_TrustedCertificates = 1,
    OpcUa_TrustListMasks_TrustedCrls = 2,
    OpcUa_TrustListMasks_IssuerCertificates = 4,
    OpcUa_TrustListMasks_IssuerCrls = 8,
    OpcUa_TrustListMasks_All = 15,
    OpcUa_TrustListMasks_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_TrustListMasks;

typedef enum _OpcUa_PubSubState {
    OpcUa_PubSubState_Disabled = 0,
    OpcUa_PubSubState_Paused = 1,
    OpcUa_PubSubState_Operational = 2,
    OpcUa_PubSubState_Error = 3,
    OpcUa_PubSubState_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_PubSubState;

typedef enum _OpcUa_DataSetFieldFlags {
    OpcUa_DataSetFieldFlags_PromotedField = 1,
    OpcUa_DataSetFieldFlags_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_DataSetFieldFlags;

typedef enum _OpcUa_DataSetFieldContentMask {
    OpcUa_DataSetFieldContentMask_StatusCode = 1,
    OpcUa_DataSetFieldContentMask_SourceTimestamp = 2,
    OpcUa_DataSetFieldContentMask_ServerTimestamp = 4,
    OpcUa_DataSetFieldContentMask_SourcePicoSeconds = 8,
    OpcUa_DataSetFieldContentMask_ServerPicoSeconds = 16,
    OpcUa_DataSetFieldContentMask_RawDataEncoding = 32,
    OpcUa_DataSetFieldContentMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_DataSetFieldContentMask;

typedef enum _OpcUa_OverrideValueHandling {
    OpcUa_OverrideValueHandling_Disabled = 0,
    OpcUa_OverrideValueHandling_LastUseableValue = 1,
    OpcUa_OverrideValueHandling_OverrideValue = 2,
    OpcUa_OverrideValueHandling_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_OverrideValueHandling;

typedef enum _OpcUa_DataSetOrderingType {
    OpcUa_DataSetOrderingType_Undefined = 0,
    OpcUa_DataSetOrderingType_AscendingWriterId = 1,
    OpcUa_DataSetOrderingType_AscendingWriterIdSingle = 2,
    OpcUa_DataSetOrderingType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_DataSetOrderingType;

typedef enum _OpcUa_UadpNetworkMessageContentMask {
    OpcUa_UadpNetworkMessageContentMask_PublisherId = 1,
    OpcUa_UadpNetworkMessageContentMask_GroupHeader = 2,
    OpcUa_UadpNetworkMessageContentMask_WriterGroupId = 4,
    OpcUa_UadpNetworkMessageContentMask_GroupVersion = 8,
    OpcUa_UadpNetworkMessageContentMask_NetworkMessageNumber = 16,
    OpcUa_UadpNetworkMessageContentMask_SequenceNumber = 32,
    OpcUa_UadpNetworkMessageContentMask_PayloadHeader = 64,
    OpcUa_UadpNetworkMessageContentMask_Timestamp = 128,
    OpcUa_UadpNetworkMessageContentMask_Picoseconds = 256,
    OpcUa_UadpNetworkMessageContentMask_DataSetClassId = 512,
    OpcUa_UadpNetworkMessageContentMask_PromotedFields = 1024,
    OpcUa_UadpNetworkMessageContentMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_UadpNetworkMessageContentMask;

typedef enum _OpcUa_UadpDataSetMessageContentMask {
    OpcUa_UadpDataSetMessageContentMask_Timestamp = 1,
    OpcUa_UadpDataSetMessageContentMask_PicoSeconds = 2,
    OpcUa_UadpDataSetMessageContentMask_Status = 4,
    OpcUa_UadpDataSetMessageContentMask_MajorVersion = 8,
    OpcUa_UadpDataSetMessageContentMask_MinorVersion = 16,
    OpcUa_UadpDataSetMessageContentMask_SequenceNumber = 32,
    OpcUa_UadpDataSetMessageContentMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_UadpDataSetMessageContentMask;

typedef enum _OpcUa_JsonNetworkMessageContentMask {
    OpcUa_JsonNetworkMessageContentMask_NetworkMessageHeader = 1,
    OpcUa_JsonNetworkMessageContentMask_DataSetMessageHeader = 2,
    OpcUa_JsonNetworkMessageContentMask_SingleDataSetMessage = 4,
    OpcUa_JsonNetworkMessageContentMask_PublisherId = 8,
    OpcUa_JsonNetworkMessageContentMask_DataSetClassId = 16,
    OpcUa_JsonNetworkMessageContentMask_ReplyTo = 32,
    OpcUa_JsonNetworkMessageContentMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_JsonNetworkMessageContentMask;

typedef enum _OpcUa_JsonDataSetMessageContentMask {
    OpcUa_JsonDataSetMessageContentMask_DataSetWriterId = 1,
    OpcUa_JsonDataSetMessageContentMask_MetaDataVersion = 2,
    OpcUa_JsonDataSetMessageContentMask_SequenceNumber = 4,
    OpcUa_JsonDataSetMessageContentMask_Timestamp = 8,
    OpcUa_JsonDataSetMessageContentMask_Status = 16,
    OpcUa_JsonDataSetMessageContentMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_JsonDataSetMessageContentMask;

typedef enum _OpcUa_BrokerTransportQualityOfService {
    OpcUa_BrokerTransportQualityOfService_NotSpecified = 0,
    OpcUa_BrokerTransportQualityOfService_BestEffort = 1,
    OpcUa_BrokerTransportQualityOfService_AtLeastOnce = 2,
    OpcUa_BrokerTransportQualityOfService_AtMostOnce = 3,
    OpcUa_BrokerTransportQualityOfService_ExactlyOnce = 4,
    OpcUa_BrokerTransportQualityOfService_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_BrokerTransportQualityOfService;

typedef enum _OpcUa_DiagnosticsLevel {
    OpcUa_DiagnosticsLevel_Basic = 0,
    OpcUa_DiagnosticsLevel_Advanced = 1,
    OpcUa_DiagnosticsLevel_Info = 2,
    OpcUa_DiagnosticsLevel_Log = 3,
    OpcUa_DiagnosticsLevel_Debug = 4,
    OpcUa_DiagnosticsLevel_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_DiagnosticsLevel;

typedef enum _OpcUa_PubSubDiagnosticsCounterClassification {
    OpcUa_PubSubDiagnosticsCounterClassification_Information = 0,
    OpcUa_PubSubDiagnosticsCounterClassification_Error = 1,
    OpcUa_PubSubDiagnosticsCounterClassification_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_PubSubDiagnosticsCounterClassification;

typedef enum _OpcUa_IdType {
    OpcUa_IdType_Numeric = 0,
    OpcUa_IdType_String = 1,
    OpcUa_IdType_Guid = 2,
    OpcUa_IdType_Opaque = 3,
    OpcUa_IdType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_IdType;

typedef enum _OpcUa_NodeClass {
    OpcUa_NodeClass_Unspecified = 0,
    OpcUa_NodeClass_Object = 1,
    OpcUa_NodeClass_Variable = 2,
    OpcUa_NodeClass_Method = 4,
    OpcUa_NodeClass_ObjectType = 8,
    OpcUa_NodeClass_VariableType = 16,
    OpcUa_NodeClass_ReferenceType = 32,
    OpcUa_NodeClass_DataType = 64,
    OpcUa_NodeClass_View = 128,
    OpcUa_NodeClass_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_NodeClass;

typedef enum _OpcUa_AccessLevelType {
    OpcUa_AccessLevelType_None = 0,
    OpcUa_AccessLevelType_CurrentRead = 1,
    OpcUa_AccessLevelType_CurrentWrite = 2,
    OpcUa_AccessLevelType_HistoryRead = 4,
    OpcUa_AccessLevelType_HistoryWrite = 16,
    OpcUa_AccessLevelType_StatusWrite = 32,
    OpcUa_AccessLevelType_TimestampWrite = 64,
    OpcUa_AccessLevelType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_AccessLevelType;

typedef enum _OpcUa_AccessLevelExType {
    OpcUa_AccessLevelExType_None = 0,
    OpcUa_AccessLevelExType_CurrentRead = 1,
    OpcUa_AccessLevelExType_CurrentWrite = 2,
    OpcUa_AccessLevelExType_HistoryRead = 4,
    OpcUa_AccessLevelExType_HistoryWrite = 16,
    OpcUa_AccessLevelExType_StatusWrite = 32,
    OpcUa_AccessLevelExType_TimestampWrite = 64,
    OpcUa_AccessLevelExType_NonatomicRead = 256,
    OpcUa_AccessLevelExType_NonatomicWrite = 512,
    OpcUa_AccessLevelExType_WriteFullArrayOnly = 1024,
    OpcUa_AccessLevelExType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_AccessLevelExType;

typedef enum _OpcUa_EventNotifierType {
    OpcUa_EventNotifierType_None = 0,
    OpcUa_EventNotifierType_SubscribeToEvents = 1,
    OpcUa_EventNotifierType_HistoryRead = 4,
    OpcUa_EventNotifierType_HistoryWrite = 8,
    OpcUa_EventNotifierType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_EventNotifierType;

typedef enum _OpcUa_StructureType {
    OpcUa_StructureType_Structure = 0,
    OpcUa_StructureType_StructureWithOptionalFields = 1,
    OpcUa_StructureType_Union = 2,
    OpcUa_StructureType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_StructureType;

typedef enum _OpcUa_ApplicationType {
    OpcUa_ApplicationType_Server = 0,
    OpcUa_ApplicationType_Client = 1,
    OpcUa_ApplicationType_ClientAndServer = 2,
    OpcUa_ApplicationType_DiscoveryServer = 3,
    OpcUa_ApplicationType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_ApplicationType;

typedef enum _OpcUa_MessageSecurityMode {
    OpcUa_MessageSecurityMode_Invalid = 0,
    OpcUa_MessageSecurityMode_None = 1,
    OpcUa_MessageSecurityMode_Sign = 2,
    OpcUa_MessageSecurityMode_SignAndEncrypt = 3,
    OpcUa_MessageSecurityMode_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_MessageSecurityMode;

typedef enum _OpcUa_UserTokenType {
    OpcUa_UserTokenType_Anonymous = 0,
    OpcUa_UserTokenType_UserName = 1,
    OpcUa_UserTokenType_Certificate = 2,
    OpcUa_UserTokenType_IssuedToken = 3,
    OpcUa_UserTokenType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_UserTokenType;

typedef enum _OpcUa_SecurityTokenRequestType {
    OpcUa_SecurityTokenRequestType_Issue = 0,
    OpcUa_SecurityTokenRequestType_Renew = 1,
    OpcUa_SecurityTokenRequestType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_SecurityTokenRequestType;

typedef enum _OpcUa_NodeAttributesMask {
    OpcUa_NodeAttributesMask_None = 0,
    OpcUa_NodeAttributesMask_AccessLevel = 1,
    OpcUa_NodeAttributesMask_ArrayDimensions = 2,
    OpcUa_NodeAttributesMask_BrowseName = 4,
    OpcUa_NodeAttributesMask_ContainsNoLoops = 8,
    OpcUa_NodeAttributesMask_DataType = 16,
    OpcUa_NodeAttributesMask_Description = 32,
    OpcUa_NodeAttributesMask_DisplayName = 64,
    OpcUa_NodeAttributesMask_EventNotifier = 128,
    OpcUa_NodeAttributesMask_Executable = 256,
    OpcUa_NodeAttributesMask_Historizing = 512,
    OpcUa_NodeAttributesMask_InverseName = 1024,
    OpcUa_NodeAttributesMask_IsAbstract = 2048,
    OpcUa_NodeAttributesMask_MinimumSamplingInterval = 4096,
    OpcUa_NodeAttributesMask_NodeClass = 8192,
    OpcUa_NodeAttributesMask_NodeId = 16384,
    OpcUa_NodeAttributesMask_Symmetric = 32768,
    OpcUa_NodeAttributesMask_UserAccessLevel = 65536,
    OpcUa_NodeAttributesMask_UserExecutable = 131072,
    OpcUa_NodeAttributesMask_UserWriteMask = 262144,
    OpcUa_NodeAttributesMask_ValueRank = 524288,
    OpcUa_NodeAttributesMask_WriteMask = 1048576,
    OpcUa_NodeAttributesMask_Value = 2097152,
    OpcUa_NodeAttributesMask_DataTypeDefinition = 4194304,
    OpcUa_NodeAttributesMask_RolePermissions = 8388608,
    OpcUa_NodeAttributesMask_AccessRestrictions = 16777216,
    OpcUa_NodeAttributesMask_All = 33554431,
    OpcUa_NodeAttributesMask_BaseNode = 26501220,
    OpcUa_NodeAttributesMask_Object = 26501348,
    OpcUa_NodeAttributesMask_ObjectType = 26503268,
    OpcUa_NodeAttributesMask_Variable = 26571383,
    OpcUa_NodeAttributesMask_VariableType = 28600438,
    OpcUa_NodeAttributesMask_Method = 26632548,
    OpcUa_NodeAttributesMask_ReferenceType = 26537060,
    OpcUa_NodeAttributesMask_View = 26501356,
    OpcUa_NodeAttributesMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_NodeAttributesMask;

typedef enum _OpcUa_AttributeWriteMask {
    OpcUa_AttributeWriteMask_None = 0,
    OpcUa_AttributeWriteMask_AccessLevel = 1,
    OpcUa_AttributeWriteMask_ArrayDimensions = 2,
    OpcUa_AttributeWriteMask_BrowseName = 4,
    OpcUa_AttributeWriteMask_ContainsNoLoops = 8,
    OpcUa_AttributeWriteMask_DataType = 16,
    OpcUa_AttributeWriteMask_Description = 32,
    OpcUa_AttributeWriteMask_DisplayName = 64,
    OpcUa_AttributeWriteMask_EventNotifier = 128,
    OpcUa_AttributeWriteMask_Executable = 256,
    OpcUa_AttributeWriteMask_Historizing = 512,
    OpcUa_AttributeWriteMask_InverseName = 1024,
    OpcUa_AttributeWriteMask_IsAbstract = 2048,
    OpcUa_AttributeWriteMask_MinimumSamplingInterval = 4096,
    OpcUa_AttributeWriteMask_NodeClass = 8192,
    OpcUa_AttributeWriteMask_NodeId = 16384,
    OpcUa_AttributeWriteMask_Symmetric = 32768,
    OpcUa_AttributeWriteMask_UserAccessLevel = 65536,
    OpcUa_AttributeWriteMask_UserExecutable = 131072,
    OpcUa_AttributeWriteMask_UserWriteMask = 262144,
    OpcUa_AttributeWriteMask_ValueRank = 524288,
    OpcUa_AttributeWriteMask_WriteMask = 1048576,
    OpcUa_AttributeWriteMask_ValueForVariableType = 2097152,
    OpcUa_AttributeWriteMask_DataTypeDefinition = 4194304,
    OpcUa_AttributeWriteMask_RolePermissions = 8388608,
    OpcUa_AttributeWriteMask_AccessRestrictions = 16777216,
    OpcUa_AttributeWriteMask_AccessLevelEx = 33554432,
    OpcUa_AttributeWriteMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_AttributeWriteMask;

typedef enum _OpcUa_BrowseDirection {
    OpcUa_BrowseDirection_Forward = 0,
    OpcUa_BrowseDirection_Inverse = 1,
    OpcUa_BrowseDirection_Both = 2,
    OpcUa_BrowseDirection_Invalid = 3,
    OpcUa_BrowseDirection_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_BrowseDirection;

typedef enum _OpcUa_BrowseResultMask {
    OpcUa_BrowseResultMask_None = 0,
    OpcUa_BrowseResultMask_ReferenceTypeId = 1,
    OpcUa_BrowseResultMask_IsForward = 2,
    OpcUa_BrowseResultMask_NodeClass = 4,
    OpcUa_BrowseResultMask_BrowseName = 8,
    OpcUa_BrowseResultMask_DisplayName = 16,
    OpcUa_BrowseResultMask_TypeDefinition = 32,
    OpcUa_BrowseResultMask_All = 63,
    OpcUa_BrowseResultMask_ReferenceTypeInfo = 3,
    OpcUa_BrowseResultMask_TargetInfo = 60,
    OpcUa_BrowseResultMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_BrowseResultMask;

typedef enum _OpcUa_FilterOperator {
    OpcUa_FilterOperator_Equals = 0,
    OpcUa_FilterOperator_IsNull = 1,
    OpcUa_FilterOperator_GreaterThan = 2,
    OpcUa_FilterOperator_LessThan = 3,
    OpcUa_FilterOperator_GreaterThanOrEqual = 4,
    OpcUa_FilterOperator_LessThanOrEqual = 5,
    OpcUa_FilterOperator_Like = 6,
    OpcUa_FilterOperator_Not = 7,
    OpcUa_FilterOperator_Between = 8,
    OpcUa_FilterOperator_InList = 9,
    OpcUa_FilterOperator_And = 10,
    OpcUa_FilterOperator_Or = 11,
    OpcUa_FilterOperator_Cast = 12,
    OpcUa_FilterOperator_InView = 13,
    OpcUa_FilterOperator_OfType = 14,
    OpcUa_FilterOperator_RelatedTo = 15,
    OpcUa_FilterOperator_BitwiseAnd = 16,
    OpcUa_FilterOperator_BitwiseOr = 17,
    OpcUa_FilterOperator_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_FilterOperator;

typedef enum _OpcUa_TimestampsToReturn {
    OpcUa_TimestampsToReturn_Source = 0,
    OpcUa_TimestampsToReturn_Server = 1,
    OpcUa_TimestampsToReturn_Both = 2,
    OpcUa_TimestampsToReturn_Neither = 3,
    OpcUa_TimestampsToReturn_Invalid = 4,
    OpcUa_TimestampsToReturn_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_TimestampsToReturn;

typedef enum _OpcUa_HistoryUpdateType {
    OpcUa_HistoryUpdateType_Insert = 1,
    OpcUa_HistoryUpdateType_Replace = 2,
    OpcUa_HistoryUpdateType_Update = 3,
    OpcUa_HistoryUpdateType_Delete = 4,
    OpcUa_HistoryUpdateType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_HistoryUpdateType;

typedef enum _OpcUa_PerformUpdateType {
    OpcUa_PerformUpdateType_Insert = 1,
    OpcUa_PerformUpdateType_Replace = 2,
    OpcUa_PerformUpdateType_Update = 3,
    OpcUa_PerformUpdateType_Remove = 4,
    OpcUa_PerformUpdateType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_PerformUpdateType;

typedef enum _OpcUa_MonitoringMode {
    OpcUa_MonitoringMode_Disabled = 0,
    OpcUa_MonitoringMode_Sampling = 1,
    OpcUa_MonitoringMode_Reporting = 2,
    OpcUa_MonitoringMode_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_MonitoringMode;

typedef enum _OpcUa_DataChangeTrigger {
    OpcUa_DataChangeTrigger_Status = 0,
    OpcUa_DataChangeTrigger_StatusValue = 1,
    OpcUa_DataChangeTrigger_StatusValueTimestamp = 2,
    OpcUa_DataChangeTrigger_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_DataChangeTrigger;

typedef enum _OpcUa_DeadbandType {
    OpcUa_DeadbandType_None = 0,
    OpcUa_DeadbandType_Absolute = 1,
    OpcUa_DeadbandType_Percent = 2,
    OpcUa_DeadbandType_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_DeadbandType;

typedef enum _OpcUa_RedundancySupport {
    OpcUa_RedundancySupport_None = 0,
    OpcUa_RedundancySupport_Cold = 1,
    OpcUa_RedundancySupport_Warm = 2,
    OpcUa_RedundancySupport_Hot = 3,
    OpcUa_RedundancySupport_Transparent = 4,
    OpcUa_RedundancySupport_HotAndMirrored = 5,
    OpcUa_RedundancySupport_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_RedundancySupport;

typedef enum _OpcUa_ServerState {
    OpcUa_ServerState_Running = 0,
    OpcUa_ServerState_Failed = 1,
    OpcUa_ServerState_NoConfiguration = 2,
    OpcUa_ServerState_Suspended = 3,
    OpcUa_ServerState_Shutdown = 4,
    OpcUa_ServerState_Test = 5,
    OpcUa_ServerState_CommunicationFault = 6,
    OpcUa_ServerState_Unknown = 7,
    OpcUa_ServerState_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_ServerState;

typedef enum _OpcUa_ModelChangeStructureVerbMask {
    OpcUa_ModelChangeStructureVerbMask_NodeAdded = 1,
    OpcUa_ModelChangeStructureVerbMask_NodeDeleted = 2,
    OpcUa_ModelChangeStructureVerbMask_ReferenceAdded = 4,
    OpcUa_ModelChangeStructureVerbMask_ReferenceDeleted = 8,
    OpcUa_ModelChangeStructureVerbMask_DataTypeChanged = 16,
    OpcUa_ModelChangeStructureVerbMask_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_ModelChangeStructureVerbMask;

typedef enum _OpcUa_AxisScaleEnumeration {
    OpcUa_AxisScaleEnumeration_Linear = 0,
    OpcUa_AxisScaleEnumeration_Log = 1,
    OpcUa_AxisScaleEnumeration_Ln = 2,
    OpcUa_AxisScaleEnumeration_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_AxisScaleEnumeration;

typedef enum _OpcUa_ExceptionDeviationFormat {
    OpcUa_ExceptionDeviationFormat_AbsoluteValue = 0,
    OpcUa_ExceptionDeviationFormat_PercentOfValue = 1,
    OpcUa_ExceptionDeviationFormat_PercentOfRange = 2,
    OpcUa_ExceptionDeviationFormat_PercentOfEURange = 3,
    OpcUa_ExceptionDeviationFormat_Unknown = 4,
    OpcUa_ExceptionDeviationFormat_MaxEnumerationValue = 0x7FFFFFFF /* keeps the type 32 bits wide */
} OpcUa_ExceptionDeviationFormat;

typedef struct _OpcUa_KeyValuePair OpcUa_KeyValuePair;
typedef struct _OpcUa_EndpointType OpcUa_EndpointType;
typedef struct _OpcUa_IdentityMappingRuleType OpcUa_IdentityMappingRuleType;
typedef struct _OpcUa_TrustListDataType OpcUa_TrustListDataType;
typedef struct _OpcUa_DecimalDataType OpcUa_DecimalDataType;
typedef struct _OpcUa_DataTypeSchemaHeader OpcUa_DataTypeSchemaHeader;
typedef struct _OpcUa_DataTypeDescription OpcUa_DataTypeDescription;
typedef struct _OpcUa_StructureDescription OpcUa_StructureDescription;
typedef struct _OpcUa_EnumDescription OpcUa_EnumDescription;
typedef struct _OpcUa_SimpleTypeDescription OpcUa_SimpleTypeDescription;
typedef struct _OpcUa_UABinaryFileDataType OpcUa_UABinaryFileDataType;
typedef struct _OpcUa_DataSetMetaDataType OpcUa_DataSetMetaDataType;
typedef struct _OpcUa_FieldMetaData OpcUa_FieldMetaData;
typedef struct _OpcUa_ConfigurationVersionDataType OpcUa_ConfigurationVersionDataType;
typedef struct _OpcUa_PublishedDataSetDataType OpcUa_PublishedDataSetDataType;
typedef struct _OpcUa_PublishedDataSetSourceDataType OpcUa_PublishedDataSetSourceDataType;
typedef struct _OpcUa_PublishedVariableDataType OpcUa_PublishedVariableDataType;
typedef struct _OpcUa_PublishedDataItemsDataType OpcUa_PublishedDataItemsDataType;
typedef struct _OpcUa_PublishedEventsDataType OpcUa_PublishedEventsDataType;
typedef struct _OpcUa_DataSetWriterDataType OpcUa_DataSetWriterDataType;
typedef struct _OpcUa_DataSetWriterTransportDataType OpcUa_DataSetWriterTransportDataType;
typedef struct _OpcUa_DataSetWriterMessageDataType OpcUa_DataSetWriterMessageDataType;
typedef struct _OpcUa_PubSubGroupDataType OpcUa_PubSubGroupDataType;
typedef struct _OpcUa_WriterGroupDataType OpcUa_WriterGroupDataType;
typedef struct _OpcUa_WriterGroupTransportDataType OpcUa_WriterGroupTransportDataType;
typedef struct _OpcUa_WriterGroupMessageDataType OpcUa_WriterGroupMessageDataType;
typedef struct _OpcUa_PubSubConnectionDataType OpcUa_PubSubConnectionDataType;
typedef struct _OpcUa_ConnectionTransportDataType OpcUa_ConnectionTransportDataType;
typedef struct _OpcUa_NetworkAddressDataType OpcUa_NetworkAddressDataType;
typedef struct _OpcUa_NetworkAddressUrlDataType OpcUa_NetworkAddressUrlDataType;
typedef struct _OpcUa_ReaderGroupDataType OpcUa_ReaderGroupDataType;
typedef struct _OpcUa_ReaderGroupTransportDataType OpcUa_ReaderGroupTransportDataType;
typedef struct _OpcUa_ReaderGroupMessageDataType OpcUa_ReaderGroupMessageDataType;
typedef struct _OpcUa_DataSetReaderDataType OpcUa_DataSetReaderDataType;
typedef struct _OpcUa_DataSetReaderTransportDataType OpcUa_DataSetReaderTransportDataType;
typedef struct _OpcUa_DataSetReaderMessageDataType OpcUa_DataSetReaderMessageDataType;
typedef struct _OpcUa_SubscribedDataSetDataType OpcUa_SubscribedDataSetDataType;
typedef struct _OpcUa_TargetVariablesDataType OpcUa_TargetVariablesDataType;
typedef struct _OpcUa_FieldTargetDataType OpcUa_FieldTargetDataType;
typedef struct _OpcUa_SubscribedDataSetMirrorDataType OpcUa_SubscribedDataSetMirrorDataType;
typedef struct _OpcUa_PubSubConfigurationDataType OpcUa_PubSubConfigurationDataType;
typedef struct _OpcUa_UadpWriterGroupMessageDataType OpcUa_UadpWriterGroupMessageDataType;
typedef struct _OpcUa_UadpDataSetWriterMessageDataType OpcUa_UadpDataSetWriterMessageDataType;
typedef struct _OpcUa_UadpDataSetReaderMessageDataType OpcUa_UadpDataSetReaderMessageDataType;
typedef struct _OpcUa_JsonWriterGroupMessageDataType OpcUa_JsonWriterGroupMessageDataType;
typedef struct _OpcUa_JsonDataSetWriterMessageDataType OpcUa_JsonDataSetWriterMessageDataType;
typedef struct _OpcUa_JsonDataSetReaderMessageDataType OpcUa_JsonDataSetReaderMessageDataType;
typedef struct _OpcUa_DatagramConnectionTransportDataType OpcUa_DatagramConnectionTransportDataType;
typedef struct _OpcUa_DatagramWriterGroupTransportDataType OpcUa_DatagramWriterGroupTransportDataType;
typedef struct _OpcUa_BrokerConnectionTransportDataType OpcUa_BrokerConnectionTransportDataType;
typedef struct _OpcUa_BrokerWriterGroupTransportDataType OpcUa_BrokerWriterGroupTransportDataType;
typedef struct _OpcUa_BrokerDataSetWriterTransportDataType OpcUa_BrokerDataSetWriterTransportDataType;
typedef struct _OpcUa_BrokerDataSetReaderTransportDataType OpcUa_BrokerDataSetReaderTransportDataType;
typedef struct _OpcUa_RolePermissionType OpcUa_RolePermissionType;
typedef struct _OpcUa_StructureField OpcUa_StructureField;
typedef struct _OpcUa_StructureDefinition OpcUa_StructureDefinition;
typedef struct _OpcUa_EnumDefinition OpcUa_EnumDefinition;
typedef struct _OpcUa_Node OpcUa_Node;
typedef struct _OpcUa_InstanceNode OpcUa_InstanceNode;
typedef struct _OpcUa_TypeNode OpcUa_TypeNode;
typedef struct _OpcUa_ObjectNode OpcUa_ObjectNode;
typedef struct _OpcUa_ObjectTypeNode OpcUa_ObjectTypeNode;
typedef struct _OpcUa_VariableNode OpcUa_VariableNode;
typedef struct _OpcUa_VariableTypeNode OpcUa_VariableTypeNode;
typedef struct _OpcUa_ReferenceTypeNode OpcUa_ReferenceTypeNode;
typedef struct _OpcUa_MethodNode OpcUa_MethodNode;
typedef struct _OpcUa_ViewNode OpcUa_ViewNode;
typedef struct _OpcUa_DataTypeNode OpcUa_DataTypeNode;
typedef struct _OpcUa_ReferenceNode OpcUa_ReferenceNode;
typedef struct _OpcUa_Argument OpcUa_Argument;
typedef struct _OpcUa_EnumValueType OpcUa_EnumValueType;
typedef struct _OpcUa_EnumField OpcUa_EnumField;
typedef struct _OpcUa_OptionSet OpcUa_OptionSet;
typedef struct _OpcUa_Union OpcUa_Union;
typedef struct _OpcUa_TimeZoneDataType OpcUa_TimeZoneDataType;
typedef struct _OpcUa_ApplicationDescription OpcUa_ApplicationDescription;
typedef struct _OpcUa_RequestHeader OpcUa_RequestHeader;
typedef struct _OpcUa_ResponseHeader OpcUa_ResponseHeader;
typedef struct _OpcUa_ServiceFault OpcUa_ServiceFault;
typedef struct _OpcUa_SessionlessInvokeRequestType OpcUa_SessionlessInvokeRequestType;
typedef struct _OpcUa_SessionlessInvokeResponseType OpcUa_SessionlessInvokeResponseType;
typedef struct _OpcUa_FindServersRequest OpcUa_FindServersRequest;
typedef struct _OpcUa_FindServersResponse OpcUa_FindServersResponse;
typedef struct _OpcUa_ServerOnNetwork OpcUa_ServerOnNetwork;
typedef struct _OpcUa_FindServersOnNetworkRequest OpcUa_FindServersOnNetworkRequest;
typedef struct _OpcUa_FindServersOnNetworkResponse OpcUa_FindServersOnNetworkResponse;
typedef struct _OpcUa_UserTokenPolicy OpcUa_UserTokenPolicy;
typedef struct _OpcUa_EndpointDescription OpcUa_EndpointDescription;
typedef struct _OpcUa_GetEndpointsRequest OpcUa_GetEndpointsRequest;
typedef struct _OpcUa_GetEndpointsResponse OpcUa_GetEndpointsResponse;
typedef struct _OpcUa_RegisteredServer OpcUa_RegisteredServer;
typedef struct _OpcUa_RegisterServerRequest OpcUa_RegisterServerRequest;
typedef struct _OpcUa_RegisterServerResponse OpcUa_RegisterServerResponse;
typedef struct _OpcUa_DiscoveryConfiguration OpcUa_DiscoveryConfiguration;
typedef struct _OpcUa_MdnsDiscoveryConfiguration OpcUa_MdnsDiscoveryConfiguration;
typedef struct _OpcUa_RegisterServer2Request OpcUa_RegisterServer2Request;
typedef struct _OpcUa_RegisterServer2Response OpcUa_RegisterServer2Response;
typedef struct _OpcUa_ChannelSecurityToken OpcUa_ChannelSecurityToken;
typedef struct _OpcUa_OpenSecureChannelRequest OpcUa_OpenSecureChannelRequest;
typedef struct _OpcUa_OpenSecureChannelResponse OpcUa_OpenSecureChannelResponse;
typedef struct _OpcUa_CloseSecureChannelRequest OpcUa_CloseSecureChannelRequest;
typedef struct _OpcUa_CloseSecureChannelResponse OpcUa_CloseSecureChannelResponse;
typedef struct _OpcUa_SignedSoftwareCertificate OpcUa_SignedSoftwareCertificate;
typedef struct _OpcUa_SignatureData OpcUa_SignatureData;
typedef struct _OpcUa_CreateSessionRequest OpcUa_CreateSessionRequest;
typedef struct _OpcUa_CreateSessionResponse OpcUa_CreateSessionResponse;
typedef struct _OpcUa_UserIdentityToken OpcUa_UserIdentityToken;
typedef struct _OpcUa_AnonymousIdentityToken OpcUa_AnonymousIdentityToken;
typedef struct _OpcUa_UserNameIdentityToken OpcUa_UserNameIdentityToken;
typedef struct _OpcUa_X509IdentityToken OpcUa_X509IdentityToken;
typedef struct _OpcUa_IssuedIdentityToken OpcUa_IssuedIdentityToken;
typedef struct _OpcUa_ActivateSessionRequest OpcUa_ActivateSessionRequest;
typedef struct _OpcUa_ActivateSessionResponse OpcUa_ActivateSessionResponse;
typedef struct _OpcUa_CloseSessionRequest OpcUa_CloseSessionRequest;
typedef struct _OpcUa_CloseSessionResponse OpcUa_CloseSessionResponse;
typedef struct _OpcUa_CancelRequest OpcUa_CancelRequest;
typedef struct _OpcUa_CancelResponse OpcUa_CancelResponse;
typedef struct _OpcUa_NodeAttributes OpcUa_NodeAttributes;
typedef struct _OpcUa_ObjectAttributes OpcUa_ObjectAttributes;
typedef struct _OpcUa_VariableAttributes OpcUa_VariableAttributes;
typedef struct _OpcUa_MethodAttributes OpcUa_MethodAttributes;
typedef struct _OpcUa_ObjectTypeAttributes OpcUa_ObjectTypeAttributes;
typedef struct _OpcUa_VariableTypeAttributes OpcUa_VariableTypeAttributes;
typedef struct _OpcUa_ReferenceTypeAttributes OpcUa_ReferenceTypeAttributes;
typedef struct _OpcUa_DataTypeAttributes OpcUa_DataTypeAttributes;
typedef struct _OpcUa_ViewAttributes OpcUa_ViewAttributes;
typedef struct _OpcUa_GenericAttributeValue OpcUa_GenericAttributeValue;
typedef struct _OpcUa_GenericAttributes OpcUa_GenericAttributes;
typedef struct _OpcUa_AddNodesItem OpcUa_AddNodesItem;
typedef struct _OpcUa_AddNodesResult OpcUa_AddNodesResult;
typedef struct _OpcUa_AddNodesRequest OpcUa_AddNodesRequest;
typedef struct _OpcUa_AddNodesResponse OpcUa_AddNodesResponse;
typedef struct _OpcUa_AddReferencesItem OpcUa_AddReferencesItem;
typedef struct _OpcUa_AddReferencesRequest OpcUa_AddReferencesRequest;
typedef struct _OpcUa_AddReferencesResponse OpcUa_AddReferencesResponse;
typedef struct _OpcUa_DeleteNodesItem OpcUa_DeleteNodesItem;
typedef struct _OpcUa_DeleteNodesRequest OpcUa_DeleteNodesRequest;
typedef struct _OpcUa_DeleteNodesResponse OpcUa_DeleteNodesResponse;
typedef struct _OpcUa_DeleteReferencesItem OpcUa_DeleteReferencesItem;
typedef struct _OpcUa_DeleteReferencesRequest OpcUa_DeleteReferencesRequest;
typedef struct _OpcUa_DeleteReferencesResponse OpcUa_DeleteReferencesResponse;
typedef struct _OpcUa_ViewDescription OpcUa_ViewDescription;
typedef struct _OpcUa_BrowseDescription OpcUa_BrowseDescription;
typedef struct _OpcUa_ReferenceDescription OpcUa_ReferenceDescription;
typedef struct _OpcUa_BrowseResult OpcUa_BrowseResult;
typedef struct _OpcUa_BrowseRequest OpcUa_BrowseRequest;
typedef struct _OpcUa_BrowseResponse OpcUa_BrowseResponse;
typedef struct _OpcUa_BrowseNextRequest OpcUa_BrowseNextRequest;
typedef struct _OpcUa_BrowseNextResponse OpcUa_BrowseNextResponse;
typedef struct _OpcUa_RelativePathElement OpcUa_RelativePathElement;
typedef struct _OpcUa_RelativePath OpcUa_RelativePath;
typedef struct _OpcUa_BrowsePath OpcUa_BrowsePath;
typedef struct _OpcUa_BrowsePathTarget OpcUa_BrowsePathTarget;
typedef struct _OpcUa_BrowsePathResult OpcUa_BrowsePathResult;
typedef struct _OpcUa_TranslateBrowsePathsToNodeIdsRequest OpcUa_TranslateBrowsePathsToNodeIdsRequest;
typedef struct _OpcUa_TranslateBrowsePathsToNodeIdsResponse OpcUa_TranslateBrowsePathsToNodeIdsResponse;
typedef struct _OpcUa_RegisterNodesRequest OpcUa_RegisterNodesRequest;
typedef struct _OpcUa_RegisterNodesResponse OpcUa_RegisterNodesResponse;
typedef struct _OpcUa_UnregisterNodesRequest OpcUa_UnregisterNodesRequest;
typedef struct _OpcUa_UnregisterNodesResponse OpcUa_UnregisterNodesResponse;
typedef struct _OpcUa_EndpointConfiguration OpcUa_EndpointConfiguration;
typedef struct _OpcUa_QueryDataDescription OpcUa_QueryDataDescription;
typedef struct _OpcUa_NodeTypeDescription OpcUa_NodeTypeDescription;
typedef struct _OpcUa_QueryDataSet OpcUa_QueryDataSet;
typedef struct _OpcUa_NodeReference OpcUa_NodeReference;
typedef struct _OpcUa_ContentFilterElement OpcUa_ContentFilterElement;
typedef struct _OpcUa_ContentFilter OpcUa_ContentFilter;
typedef struct _OpcUa_FilterOperand OpcUa_FilterOperand;
typedef struct _OpcUa_ElementOperand OpcUa_ElementOperand;
typedef struct _OpcUa_LiteralOperand OpcUa_LiteralOperand;
typedef struct _OpcUa_AttributeOperand OpcUa_AttributeOperand;
typedef struct _OpcUa_SimpleAttributeOperand OpcUa_SimpleAttributeOperand;
typedef struct _OpcUa_ContentFilterElementResult OpcUa_ContentFilterElementResult;
typedef struct _OpcUa_ContentFilterResult OpcUa_ContentFilterResult;
typedef struct _OpcUa_ParsingResult OpcUa_ParsingResult;
typedef struct _OpcUa_QueryFirstRequest OpcUa_QueryFirstRequest;
typedef struct _OpcUa_QueryFirstResponse OpcUa_QueryFirstResponse;
typedef struct _OpcUa_QueryNextRequest OpcUa_QueryNextRequest;
typedef struct _OpcUa_QueryNextResponse OpcUa_QueryNextResponse;
typedef struct _OpcUa_ReadValueId OpcUa_ReadValueId;
typedef struct _OpcUa_ReadRequest OpcUa_ReadRequest;
typedef struct _OpcUa_ReadResponse OpcUa_ReadResponse;
typedef struct _OpcUa_HistoryReadValueId OpcUa_HistoryReadValueId;
typedef struct _OpcUa_HistoryReadResult OpcUa_HistoryReadResult;
typedef struct _OpcUa_HistoryReadDetails OpcUa_HistoryReadDetails;
typedef struct _OpcUa_ReadEventDetails OpcUa_ReadEventDetails;
typedef struct _OpcUa_ReadRawModifiedDetails OpcUa_ReadRawModifiedDetails;
typedef struct _OpcUa_ReadProcessedDetails OpcUa_ReadProcessedDetails;
typedef struct _OpcUa_ReadAtTimeDetails OpcUa_ReadAtTimeDetails;
typedef struct _OpcUa_HistoryData OpcUa_HistoryData;
typedef struct _OpcUa_ModificationInfo OpcUa_ModificationInfo;
typedef struct _OpcUa_HistoryModifiedData OpcUa_HistoryModifiedData;
typedef struct _OpcUa_HistoryEvent OpcUa_HistoryEvent;
typedef struct _OpcUa_HistoryReadRequest OpcUa_HistoryReadRequest;
typedef struct _OpcUa_HistoryReadResponse OpcUa_HistoryReadResponse;
typedef struct _OpcUa_WriteValue OpcUa_WriteValue;
typedef struct _OpcUa_WriteRequest OpcUa_WriteRequest;
typedef struct _OpcUa_WriteResponse OpcUa_WriteResponse;
typedef struct _OpcUa_HistoryUpdateDetails OpcUa_HistoryUpdateDetails;
typedef struct _OpcUa_UpdateDataDetails OpcUa_UpdateDataDetails;
typedef struct _OpcUa_UpdateStructureDataDetails OpcUa_UpdateStructureDataDetails;
typedef struct _OpcUa_UpdateEventDetails OpcUa_UpdateEventDetails;
typedef struct _OpcUa_DeleteRawModifiedDetails OpcUa_DeleteRawModifiedDetails;
typedef struct _OpcUa_DeleteAtTimeDetails OpcUa_DeleteAtTimeDetails;
typedef struct _OpcUa_DeleteEventDetails OpcUa_DeleteEventDetails;
typedef struct _OpcUa_HistoryUpdateResult OpcUa_HistoryUpdateResult;
typedef struct _OpcUa_HistoryUpdateRequest OpcUa_HistoryUpdateRequest;
typedef struct _OpcUa_HistoryUpdateResponse OpcUa_HistoryUpdateResponse;
typedef struct _OpcUa_CallMethodRequest OpcUa_CallMethodRequest;
typedef struct _OpcUa_CallMethodResult OpcUa_CallMethodResult;
typedef struct _OpcUa_CallRequest OpcUa_CallRequest;
typedef struct _OpcUa_CallResponse OpcUa_CallResponse;
typedef struct _OpcUa_MonitoringFilter OpcUa_MonitoringFilter;
typedef struct _OpcUa_DataChangeFilter OpcUa_DataChangeFilter;
typedef struct _OpcUa_EventFilter OpcUa_EventFilter;
typedef struct _OpcUa_AggregateConfiguration OpcUa_AggregateConfiguration;
typedef struct _OpcUa_AggregateFilter OpcUa_AggregateFilter;
typedef struct _OpcUa_MonitoringFilterResult OpcUa_MonitoringFilterResult;
typedef struct _OpcUa_EventFilterResult OpcUa_EventFilterResult;
typedef struct _OpcUa_AggregateFilterResult OpcUa_AggregateFilterResult;
typedef struct _OpcUa_MonitoringParameters OpcUa_MonitoringParameters;
typedef struct _OpcUa_MonitoredItemCreateRequest OpcUa_MonitoredItemCreateRequest;
typedef struct _OpcUa_MonitoredItemCreateResult OpcUa_MonitoredItemCreateResult;
typedef struct _OpcUa_CreateMonitoredItemsRequest OpcUa_CreateMonitoredItemsRequest;
typedef struct _OpcUa_CreateMonitoredItemsResponse OpcUa_CreateMonitoredItemsResponse;
typedef struct _OpcUa_MonitoredItemModifyRequest OpcUa_MonitoredItemModifyRequest;
typedef struct _OpcUa_MonitoredItemModifyResult OpcUa_MonitoredItemModifyResult;
typedef struct _OpcUa_ModifyMonitoredItemsRequest OpcUa_ModifyMonitoredItemsRequest;
typedef struct _OpcUa_ModifyMonitoredItemsResponse OpcUa_ModifyMonitoredItemsResponse;
typedef struct _OpcUa_SetMonitoringModeRequest OpcUa_SetMonitoringModeRequest;
typedef struct _OpcUa_SetMonitoringModeResponse OpcUa_SetMonitoringModeResponse;
typedef struct _OpcUa_SetTriggeringRequest OpcUa_SetTriggeringRequest;
typedef struct _OpcUa_SetTriggeringResponse OpcUa_SetTriggeringResponse;
typedef struct _OpcUa_DeleteMonitoredItemsRequest OpcUa_DeleteMonitoredItemsRequest;
typedef struct _OpcUa_DeleteMonitoredItemsResponse OpcUa_DeleteMonitoredItemsResponse;
typedef struct _OpcUa_CreateSubscriptionRequest OpcUa_CreateSubscriptionRequest;
typedef struct _OpcUa_CreateSubscriptionResponse OpcUa_CreateSubscriptionResponse;
typedef struct _OpcUa_ModifySubscriptionRequest OpcUa_ModifySubscriptionRequest;
typedef struct _OpcUa_ModifySubscriptionResponse OpcUa_ModifySubscriptionResponse;
typedef struct _OpcUa_SetPublishingModeRequest OpcUa_SetPublishingModeRequest;
typedef struct _OpcUa_SetPublishingModeResponse OpcUa_SetPublishingModeResponse;
typedef struct _OpcUa_NotificationMessage OpcUa_NotificationMessage;
typedef struct _OpcUa_NotificationData OpcUa_NotificationData;
typedef struct _OpcUa_DataChangeNotification OpcUa_DataChangeNotification;
typedef struct _OpcUa_MonitoredItemNotification OpcUa_MonitoredItemNotification;
typedef struct _OpcUa_EventNotificationList OpcUa_EventNotificationList;
typedef struct _OpcUa_EventFieldList OpcUa_EventFieldList;
typedef struct _OpcUa_HistoryEventFieldList OpcUa_HistoryEventFieldList;
typedef struct _OpcUa_StatusChangeNotification OpcUa_StatusChangeNotification;
typedef struct _OpcUa_SubscriptionAcknowledgement OpcUa_SubscriptionAcknowledgement;
typedef struct _OpcUa_PublishRequest OpcUa_PublishRequest;
typedef struct _OpcUa_PublishResponse OpcUa_PublishResponse;
typedef struct _OpcUa_RepublishRequest OpcUa_RepublishRequest;
typedef struct _OpcUa_RepublishResponse OpcUa_RepublishResponse;
typedef struct _OpcUa_TransferResult OpcUa_TransferResult;
typedef struct _OpcUa_TransferSubscriptionsRequest OpcUa_TransferSubscriptionsRequest;
typedef struct _OpcUa_TransferSubscriptionsResponse OpcUa_TransferSubscriptionsResponse;
typedef struct _OpcUa_DeleteSubscriptionsRequest OpcUa_DeleteSubscriptionsRequest;
typedef struct _OpcUa_DeleteSubscriptionsResponse OpcUa_DeleteSubscriptionsResponse;
typedef struct _OpcUa_BuildInfo OpcUa_BuildInfo;
typedef struct _OpcUa_RedundantServerDataType OpcUa_RedundantServerDataType;
typedef struct _OpcUa_EndpointUrlListDataType OpcUa_EndpointUrlListDataType;
typedef struct _OpcUa_NetworkGroupDataType OpcUa_NetworkGroupDataType;
typedef struct _OpcUa_SamplingIntervalDiagnosticsDataType OpcUa_SamplingIntervalDiagnosticsDataType;
typedef struct _OpcUa_ServerDiagnosticsSummaryDataType OpcUa_ServerDiagnosticsSummaryDataType;
typedef struct _OpcUa_ServerStatusDataType OpcUa_ServerStatusDataType;
typedef struct _OpcUa_SessionDiagnosticsDataType OpcUa_SessionDiagnosticsDataType;
typedef struct _OpcUa_SessionSecurityDiagnosticsDataType OpcUa_SessionSecurityDiagnosticsDataType;
typedef struct _OpcUa_ServiceCounterDataType OpcUa_ServiceCounterDataType;
typedef struct _OpcUa_StatusResult OpcUa_StatusResult;
typedef struct _OpcUa_SubscriptionDiagnosticsDataType OpcUa_SubscriptionDiagnosticsDataType;
typedef struct _OpcUa_ModelChangeStructureDataType OpcUa_ModelChangeStructureDataType;
typedef struct _OpcUa_SemanticChangeStructureDataType OpcUa_SemanticChangeStructureDataType;
typedef struct _OpcUa_Range OpcUa_Range;
typedef struct _OpcUa_EUInformation OpcUa_EUInformation;
typedef struct _OpcUa_ComplexNumberType OpcUa_ComplexNumberType;
typedef struct _OpcUa_DoubleComplexNumberType OpcUa_DoubleComplexNumberType;
typedef struct _OpcUa_AxisInformation OpcUa_AxisInformation;
typedef struct _OpcUa_XVType OpcUa_XVType;
typedef struct _OpcUa_ProgramDiagnosticDataType OpcUa_ProgramDiagnosticDataType;
typedef struct _OpcUa_ProgramDiagnostic2DataType OpcUa_ProgramDiagnostic2DataType;
typedef struct _OpcUa_Annotation OpcUa_Annotation;

struct _OpcUa_KeyValuePair {
    OpcUa_QualifiedName Key;
    OpcUa_Variant Value;
};

struct _OpcUa_EndpointType {
    OpcUa_String EndpointUrl;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityPolicyUri;
    OpcUa_String TransportProfileUri;
};

struct _OpcUa_IdentityMappingRuleType {
    OpcUa_IdentityCriteriaType CriteriaType;
    OpcUa_String Criteria;
};

struct _OpcUa_TrustListDataType {
    OpcUa_UInt32 SpecifiedLists;
    OpcUa_Int32 NoOfTrustedCertificates;
    OpcUa_ByteString* TrustedCertificates;
    OpcUa_Int32 NoOfTrustedCrls;
    OpcUa_ByteString* TrustedCrls;
    OpcUa_Int32 NoOfIssuerCertificates;
    OpcUa_ByteString* IssuerCertificates;
    OpcUa_Int32 NoOfIssuerCrls;
    OpcUa_ByteString* IssuerCrls;
};

struct _OpcUa_DecimalDataType {
    OpcUa_Int16 Scale;
    OpcUa_ByteString Value;
};

struct _OpcUa_DataTypeSchemaHeader {
    OpcUa_Int32 NoOfNamespaces;
    OpcUa_String* Namespaces;
    OpcUa_Int32 NoOfStructureDataTypes;
    OpcUa_StructureDescription* StructureDataTypes;
    OpcUa_Int32 NoOfEnumDataTypes;
    OpcUa_EnumDescription* EnumDataTypes;
    OpcUa_Int32 NoOfSimpleDataTypes;
    OpcUa_SimpleTypeDescription* SimpleDataTypes;
};

struct _OpcUa_DataTypeDescription {
    OpcUa_NodeId DataTypeId;
    OpcUa_QualifiedName Name;
};

struct _OpcUa_StructureDefinition {
    OpcUa_NodeId DefaultEncodingId;
    OpcUa_NodeId BaseDataType;
    OpcUa_StructureType StructureType;
    OpcUa_Int32 NoOfFields;
    OpcUa_StructureField* Fields;
};

struct _OpcUa_StructureDescription {
    OpcUa_NodeId DataTypeId;
    OpcUa_QualifiedName Name;
    OpcUa_StructureDefinition StructureDefinition;
};

struct _OpcUa_EnumDefinition {
    OpcUa_Int32 NoOfFields;
    OpcUa_EnumField* Fields;
};

struct _OpcUa_EnumDescription {
    OpcUa_NodeId DataTypeId;
    OpcUa_QualifiedName Name;
    OpcUa_EnumDefinition EnumDefinition;
    OpcUa_Byte BuiltInType;
};

struct _OpcUa_SimpleTypeDescription {
    OpcUa_NodeId DataTypeId;
    OpcUa_QualifiedName Name;
    OpcUa_NodeId BaseDataType;
    OpcUa_Byte BuiltInType;
};

struct _OpcUa_UABinaryFileDataType {
    OpcUa_Int32 NoOfNamespaces;
    OpcUa_String* Namespaces;
    OpcUa_Int32 NoOfStructureDataTypes;
    OpcUa_StructureDescription* StructureDataTypes;
    OpcUa_Int32 NoOfEnumDataTypes;
    OpcUa_EnumDescription* EnumDataTypes;
    OpcUa_Int32 NoOfSimpleDataTypes;
    OpcUa_SimpleTypeDescription* SimpleDataTypes;
    OpcUa_String SchemaLocation;
    OpcUa_Int32 NoOfFileHeader;
    OpcUa_KeyValuePair* FileHeader;
    OpcUa_Variant Body;
};

struct _OpcUa_ConfigurationVersionDataType {
    OpcUa_UInt32 MajorVersion;
    OpcUa_UInt32 MinorVersion;
};

struct _OpcUa_DataSetMetaDataType {
    OpcUa_Int32 NoOfNamespaces;
    OpcUa_String* Namespaces;
    OpcUa_Int32 NoOfStructureDataTypes;
    OpcUa_StructureDescription* StructureDataTypes;
    OpcUa_Int32 NoOfEnumDataTypes;
    OpcUa_EnumDescription* EnumDataTypes;
    OpcUa_Int32 NoOfSimpleDataTypes;
    OpcUa_SimpleTypeDescription* SimpleDataTypes;
    OpcUa_String Name;
    OpcUa_LocalizedText Description;
    OpcUa_Int32 NoOfFields;
    OpcUa_FieldMetaData* Fields;
    OpcUa_Guid DataSetClassId;
    OpcUa_ConfigurationVersionDataType ConfigurationVersion;
};

struct _OpcUa_FieldMetaData {
    OpcUa_String Name;
    OpcUa_LocalizedText Description;
    OpcUa_UInt16 FieldFlags;
    OpcUa_Byte BuiltInType;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_UInt32 MaxStringLength;
    OpcUa_Guid DataSetFieldId;
    OpcUa_Int32 NoOfProperties;
    OpcUa_KeyValuePair* Properties;
};

struct _OpcUa_PublishedDataSetDataType {
    OpcUa_String Name;
    OpcUa_Int32 NoOfDataSetFolder;
    OpcUa_String* DataSetFolder;
    OpcUa_DataSetMetaDataType DataSetMetaData;
    OpcUa_Int32 NoOfExtensionFields;
    OpcUa_KeyValuePair* ExtensionFields;
    OpcUa_ExtensionObject DataSetSource;
};

struct _OpcUa_PublishedDataSetSourceDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_PublishedVariableDataType {
    OpcUa_NodeId PublishedVariable;
    OpcUa_UInt32 AttributeId;
    OpcUa_Double SamplingIntervalHint;
    OpcUa_UInt32 DeadbandType;
    OpcUa_Double DeadbandValue;
    OpcUa_String IndexRange;
    OpcUa_Variant SubstituteValue;
    OpcUa_Int32 NoOfMetaDataProperties;
    OpcUa_QualifiedName* MetaDataProperties;
};

struct _OpcUa_PublishedDataItemsDataType {
    OpcUa_Int32 NoOfPublishedData;
    OpcUa_PublishedVariableDataType* PublishedData;
};

struct _OpcUa_ContentFilter {
    OpcUa_Int32 NoOfElements;
    OpcUa_ContentFilterElement* Elements;
};

struct _OpcUa_PublishedEventsDataType {
    OpcUa_NodeId EventNotifier;
    OpcUa_Int32 NoOfSelectedFields;
    OpcUa_SimpleAttributeOperand* SelectedFields;
    OpcUa_ContentFilter Filter;
};

struct _OpcUa_DataSetWriterDataType {
    OpcUa_String Name;
    OpcUa_Boolean Enabled;
    OpcUa_UInt16 DataSetWriterId;
    OpcUa_DataSetFieldContentMask DataSetFieldContentMask;
    OpcUa_UInt32 KeyFrameCount;
    OpcUa_String DataSetName;
    OpcUa_Int32 NoOfDataSetWriterProperties;
    OpcUa_KeyValuePair* DataSetWriterProperties;
    OpcUa_ExtensionObject TransportSettings;
    OpcUa_ExtensionObject MessageSettings;
};

struct _OpcUa_DataSetWriterTransportDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_DataSetWriterMessageDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_PubSubGroupDataType {
    OpcUa_String Name;
    OpcUa_Boolean Enabled;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityGroupId;
    OpcUa_Int32 NoOfSecurityKeyServices;
    OpcUa_EndpointDescription* SecurityKeyServices;
    OpcUa_UInt32 MaxNetworkMessageSize;
    OpcUa_Int32 NoOfGroupProperties;
    OpcUa_KeyValuePair* GroupProperties;
};

struct _OpcUa_WriterGroupDataType {
    OpcUa_String Name;
    OpcUa_Boolean Enabled;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityGroupId;
    OpcUa_Int32 NoOfSecurityKeyServices;
    OpcUa_EndpointDescription* SecurityKeyServices;
    OpcUa_UInt32 MaxNetworkMessageSize;
    OpcUa_Int32 NoOfGroupProperties;
    OpcUa_KeyValuePair* GroupProperties;
    OpcUa_UInt16 WriterGroupId;
    OpcUa_Double PublishingInterval;
    OpcUa_Double KeepAliveTime;
    OpcUa_Byte Priority;
    OpcUa_Int32 NoOfLocaleIds;
    OpcUa_String* LocaleIds;
    OpcUa_ExtensionObject TransportSettings;
    OpcUa_ExtensionObject MessageSettings;
    OpcUa_Int32 NoOfDataSetWriters;
    OpcUa_DataSetWriterDataType* DataSetWriters;
};

struct _OpcUa_WriterGroupTransportDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_WriterGroupMessageDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_PubSubConnectionDataType {
    OpcUa_String Name;
    OpcUa_Boolean Enabled;
    OpcUa_Variant PublisherId;
    OpcUa_String TransportProfileUri;
    OpcUa_ExtensionObject Address;
    OpcUa_Int32 NoOfConnectionProperties;
    OpcUa_KeyValuePair* ConnectionProperties;
    OpcUa_ExtensionObject TransportSettings;
    OpcUa_Int32 NoOfWriterGroups;
    OpcUa_WriterGroupDataType* WriterGroups;
    OpcUa_Int32 NoOfReaderGroups;
    OpcUa_ReaderGroupDataType* ReaderGroups;
};

struct _OpcUa_ConnectionTransportDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_NetworkAddressDataType {
    OpcUa_String NetworkInterface;
};

struct _OpcUa_NetworkAddressUrlDataType {
    OpcUa_String NetworkInterface;
    OpcUa_String Url;
};

struct _OpcUa_ReaderGroupDataType {
    OpcUa_String Name;
    OpcUa_Boolean Enabled;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityGroupId;
    OpcUa_Int32 NoOfSecurityKeyServices;
    OpcUa_EndpointDescription* SecurityKeyServices;
    OpcUa_UInt32 MaxNetworkMessageSize;
    OpcUa_Int32 NoOfGroupProperties;
    OpcUa_KeyValuePair* GroupProperties;
    OpcUa_ExtensionObject TransportSettings;
    OpcUa_ExtensionObject MessageSettings;
    OpcUa_Int32 NoOfDataSetReaders;
    OpcUa_DataSetReaderDataType* DataSetReaders;
};

struct _OpcUa_ReaderGroupTransportDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_ReaderGroupMessageDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_DataSetReaderDataType {
    OpcUa_String Name;
    OpcUa_Boolean Enabled;
    OpcUa_Variant PublisherId;
    OpcUa_UInt16 WriterGroupId;
    OpcUa_UInt16 DataSetWriterId;
    OpcUa_DataSetMetaDataType DataSetMetaData;
    OpcUa_DataSetFieldContentMask DataSetFieldContentMask;
    OpcUa_Double MessageReceiveTimeout;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityGroupId;
    OpcUa_Int32 NoOfSecurityKeyServices;
    OpcUa_EndpointDescription* SecurityKeyServices;
    OpcUa_Int32 NoOfDataSetReaderProperties;
    OpcUa_KeyValuePair* DataSetReaderProperties;
    OpcUa_ExtensionObject TransportSettings;
    OpcUa_ExtensionObject MessageSettings;
    OpcUa_ExtensionObject SubscribedDataSet;
};

struct _OpcUa_DataSetReaderTransportDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_DataSetReaderMessageDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_SubscribedDataSetDataType {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_TargetVariablesDataType {
    OpcUa_Int32 NoOfTargetVariables;
    OpcUa_FieldTargetDataType* TargetVariables;
};

struct _OpcUa_FieldTargetDataType {
    OpcUa_Guid DataSetFieldId;
    OpcUa_String ReceiverIndexRange;
    OpcUa_NodeId TargetNodeId;
    OpcUa_UInt32 AttributeId;
    OpcUa_String WriteIndexRange;
    OpcUa_OverrideValueHandling OverrideValueHandling;
    OpcUa_Variant OverrideValue;
};

struct _OpcUa_SubscribedDataSetMirrorDataType {
    OpcUa_String ParentNodeName;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
};

struct _OpcUa_PubSubConfigurationDataType {
    OpcUa_Int32 NoOfPublishedDataSets;
    OpcUa_PublishedDataSetDataType* PublishedDataSets;
    OpcUa_Int32 NoOfConnections;
    OpcUa_PubSubConnectionDataType* Connections;
    OpcUa_Boolean Enabled;
};

struct _OpcUa_UadpWriterGroupMessageDataType {
    OpcUa_UInt32 GroupVersion;
    OpcUa_DataSetOrderingType DataSetOrdering;
    OpcUa_UadpNetworkMessageContentMask NetworkMessageContentMask;
    OpcUa_Double SamplingOffset;
    OpcUa_Int32 NoOfPublishingOffset;
    OpcUa_Double* PublishingOffset;
};

struct _OpcUa_UadpDataSetWriterMessageDataType {
    OpcUa_UadpDataSetMessageContentMask DataSetMessageContentMask;
    OpcUa_UInt16 ConfiguredSize;
    OpcUa_UInt16 NetworkMessageNumber;
    OpcUa_UInt16 DataSetOffset;
};

struct _OpcUa_UadpDataSetReaderMessageDataType {
    OpcUa_UInt32 GroupVersion;
    OpcUa_UInt16 NetworkMessageNumber;
    OpcUa_UInt16 DataSetOffset;
    OpcUa_Guid DataSetClassId;
    OpcUa_UadpNetworkMessageContentMask NetworkMessageContentMask;
    OpcUa_UadpDataSetMessageContentMask DataSetMessageContentMask;
    OpcUa_Double PublishingInterval;
    OpcUa_Double ReceiveOffset;
    OpcUa_Double ProcessingOffset;
};

struct _OpcUa_JsonWriterGroupMessageDataType {
    OpcUa_JsonNetworkMessageContentMask NetworkMessageContentMask;
};

struct _OpcUa_JsonDataSetWriterMessageDataType {
    OpcUa_JsonDataSetMessageContentMask DataSetMessageContentMask;
};

struct _OpcUa_JsonDataSetReaderMessageDataType {
    OpcUa_JsonNetworkMessageContentMask NetworkMessageContentMask;
    OpcUa_JsonDataSetMessageContentMask DataSetMessageContentMask;
};

struct _OpcUa_DatagramConnectionTransportDataType {
    OpcUa_ExtensionObject DiscoveryAddress;
};

struct _OpcUa_DatagramWriterGroupTransportDataType {
    OpcUa_Byte MessageRepeatCount;
    OpcUa_Double MessageRepeatDelay;
};

struct _OpcUa_BrokerConnectionTransportDataType {
    OpcUa_String ResourceUri;
    OpcUa_String AuthenticationProfileUri;
};

struct _OpcUa_BrokerWriterGroupTransportDataType {
    OpcUa_String QueueName;
    OpcUa_String ResourceUri;
    OpcUa_String AuthenticationProfileUri;
    OpcUa_BrokerTransportQualityOfService RequestedDeliveryGuarantee;
};

struct _OpcUa_BrokerDataSetWriterTransportDataType {
    OpcUa_String QueueName;
    OpcUa_String ResourceUri;
    OpcUa_String AuthenticationProfileUri;
    OpcUa_String MetaDataQueueName;
    OpcUa_Double MetaDataUpdateTime;
};

struct _OpcUa_BrokerDataSetReaderTransportDataType {
    OpcUa_String QueueName;
    OpcUa_String ResourceUri;
    OpcUa_String AuthenticationProfileUri;
    OpcUa_BrokerTransportQualityOfService RequestedDeliveryGuarantee;
    OpcUa_String MetaDataQueueName;
};

struct _OpcUa_RolePermissionType {
    OpcUa_NodeId RoleId;
    OpcUa_UInt32 Permissions;
};

struct _OpcUa_StructureField {
    OpcUa_String Name;
    OpcUa_LocalizedText Description;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_UInt32 MaxStringLength;
    OpcUa_Boolean IsOptional;
};

struct _OpcUa_Node {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
};

struct _OpcUa_InstanceNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
};

struct _OpcUa_TypeNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
};

struct _OpcUa_ObjectNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Byte EventNotifier;
};

struct _OpcUa_ObjectTypeNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Boolean IsAbstract;
};

struct _OpcUa_VariableNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Variant Value;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_Byte AccessLevel;
    OpcUa_Byte UserAccessLevel;
    OpcUa_Double MinimumSamplingInterval;
    OpcUa_Boolean Historizing;
    OpcUa_UInt32 AccessLevelEx;
};

struct _OpcUa_VariableTypeNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Variant Value;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_Boolean IsAbstract;
};

struct _OpcUa_ReferenceTypeNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Boolean IsAbstract;
    OpcUa_Boolean Symmetric;
    OpcUa_LocalizedText InverseName;
};

struct _OpcUa_MethodNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Boolean Executable;
    OpcUa_Boolean UserExecutable;
};

struct _OpcUa_ViewNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Boolean ContainsNoLoops;
    OpcUa_Byte EventNotifier;
};

struct _OpcUa_DataTypeNode {
    OpcUa_NodeId NodeId;
    OpcUa_NodeClass NodeClass;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfRolePermissions;
    OpcUa_RolePermissionType* RolePermissions;
    OpcUa_Int32 NoOfUserRolePermissions;
    OpcUa_RolePermissionType* UserRolePermissions;
    OpcUa_UInt16 AccessRestrictions;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceNode* References;
    OpcUa_Boolean IsAbstract;
    OpcUa_ExtensionObject DataTypeDefinition;
};

struct _OpcUa_ReferenceNode {
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IsInverse;
    OpcUa_ExpandedNodeId TargetId;
};

struct _OpcUa_Argument {
    OpcUa_String Name;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_LocalizedText Description;
};

struct _OpcUa_EnumValueType {
    OpcUa_Int64 Value;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
};

struct _OpcUa_EnumField {
    OpcUa_Int64 Value;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_String Name;
};

struct _OpcUa_OptionSet {
    OpcUa_ByteString Value;
    OpcUa_ByteString ValidBits;
};

struct _OpcUa_Union {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_TimeZoneDataType {
    OpcUa_Int16 Offset;
    OpcUa_Boolean DaylightSavingInOffset;
};

struct _OpcUa_ApplicationDescription {
    OpcUa_String ApplicationUri;
    OpcUa_String ProductUri;
    OpcUa_LocalizedText ApplicationName;
    OpcUa_ApplicationType ApplicationType;
    OpcUa_String GatewayServerUri;
    OpcUa_String DiscoveryProfileUri;
    OpcUa_Int32 NoOfDiscoveryUrls;
    OpcUa_String* DiscoveryUrls;
};

struct _OpcUa_RequestHeader {
    OpcUa_NodeId AuthenticationToken;
    OpcUa_DateTime Timestamp;
    OpcUa_UInt32 RequestHandle;
    OpcUa_UInt32 ReturnDiagnostics;
    OpcUa_String AuditEntryId;
    OpcUa_UInt32 TimeoutHint;
    OpcUa_ExtensionObject AdditionalHeader;
};

struct _OpcUa_ResponseHeader {
    OpcUa_DateTime Timestamp;
    OpcUa_UInt32 RequestHandle;
    OpcUa_StatusCode ServiceResult;
    OpcUa_DiagnosticInfo ServiceDiagnostics;
    OpcUa_Int32 NoOfStringTable;
    OpcUa_String* StringTable;
    OpcUa_ExtensionObject AdditionalHeader;
};

struct _OpcUa_ServiceFault {
    OpcUa_ResponseHeader ResponseHeader;
};

struct _OpcUa_SessionlessInvokeRequestType {
    OpcUa_Int32 NoOfUrisVersion;
    OpcUa_UInt32* UrisVersion;
    OpcUa_Int32 NoOfNamespaceUris;
    OpcUa_String* NamespaceUris;
    OpcUa_Int32 NoOfServerUris;
    OpcUa_String* ServerUris;
    OpcUa_Int32 NoOfLocaleIds;
    OpcUa_String* LocaleIds;
    OpcUa_UInt32 ServiceId;
};

struct _OpcUa_SessionlessInvokeResponseType {
    OpcUa_Int32 NoOfNamespaceUris;
    OpcUa_String* NamespaceUris;
    OpcUa_Int32 NoOfServerUris;
    OpcUa_String* ServerUris;
    OpcUa_UInt32 ServiceId;
};

struct _OpcUa_FindServersRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_String EndpointUrl;
    OpcUa_Int32 NoOfLocaleIds;
    OpcUa_String* LocaleIds;
    OpcUa_Int32 NoOfServerUris;
    OpcUa_String* ServerUris;
};

struct _OpcUa_FindServersResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfServers;
    OpcUa_ApplicationDescription* Servers;
};

struct _OpcUa_ServerOnNetwork {
    OpcUa_UInt32 RecordId;
    OpcUa_String ServerName;
    OpcUa_String DiscoveryUrl;
    OpcUa_Int32 NoOfServerCapabilities;
    OpcUa_String* ServerCapabilities;
};

struct _OpcUa_FindServersOnNetworkRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 StartingRecordId;
    OpcUa_UInt32 MaxRecordsToReturn;
    OpcUa_Int32 NoOfServerCapabilityFilter;
    OpcUa_String* ServerCapabilityFilter;
};

struct _OpcUa_FindServersOnNetworkResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_DateTime LastCounterResetTime;
    OpcUa_Int32 NoOfServers;
    OpcUa_ServerOnNetwork* Servers;
};

struct _OpcUa_UserTokenPolicy {
    OpcUa_String PolicyId;
    OpcUa_UserTokenType TokenType;
    OpcUa_String IssuedTokenType;
    OpcUa_String IssuerEndpointUrl;
    OpcUa_String SecurityPolicyUri;
};

struct _OpcUa_EndpointDescription {
    OpcUa_String EndpointUrl;
    OpcUa_ApplicationDescription Server;
    OpcUa_ByteString ServerCertificate;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityPolicyUri;
    OpcUa_Int32 NoOfUserIdentityTokens;
    OpcUa_UserTokenPolicy* UserIdentityTokens;
    OpcUa_String TransportProfileUri;
    OpcUa_Byte SecurityLevel;
};

struct _OpcUa_GetEndpointsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_String EndpointUrl;
    OpcUa_Int32 NoOfLocaleIds;
    OpcUa_String* LocaleIds;
    OpcUa_Int32 NoOfProfileUris;
    OpcUa_String* ProfileUris;
};

struct _OpcUa_GetEndpointsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfEndpoints;
    OpcUa_EndpointDescription* Endpoints;
};

struct _OpcUa_RegisteredServer {
    OpcUa_String ServerUri;
    OpcUa_String ProductUri;
    OpcUa_Int32 NoOfServerNames;
    OpcUa_LocalizedText* ServerNames;
    OpcUa_ApplicationType ServerType;
    OpcUa_String GatewayServerUri;
    OpcUa_Int32 NoOfDiscoveryUrls;
    OpcUa_String* DiscoveryUrls;
    OpcUa_String SemaphoreFilePath;
    OpcUa_Boolean IsOnline;
};

struct _OpcUa_RegisterServerRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_RegisteredServer Server;
};

struct _OpcUa_RegisterServerResponse {
    OpcUa_ResponseHeader ResponseHeader;
};

struct _OpcUa_DiscoveryConfiguration {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_MdnsDiscoveryConfiguration {
    OpcUa_String MdnsServerName;
    OpcUa_Int32 NoOfServerCapabilities;
    OpcUa_String* ServerCapabilities;
};

struct _OpcUa_RegisterServer2Request {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_RegisteredServer Server;
    OpcUa_Int32 NoOfDiscoveryConfiguration;
    OpcUa_ExtensionObject* DiscoveryConfiguration;
};

struct _OpcUa_RegisterServer2Response {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfConfigurationResults;
    OpcUa_StatusCode* ConfigurationResults;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_ChannelSecurityToken {
    OpcUa_UInt32 ChannelId;
    OpcUa_UInt32 TokenId;
    OpcUa_DateTime CreatedAt;
    OpcUa_UInt32 RevisedLifetime;
};

struct _OpcUa_OpenSecureChannelRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 ClientProtocolVersion;
    OpcUa_SecurityTokenRequestType RequestType;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_ByteString ClientNonce;
    OpcUa_UInt32 RequestedLifetime;
};

struct _OpcUa_OpenSecureChannelResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_UInt32 ServerProtocolVersion;
    OpcUa_ChannelSecurityToken SecurityToken;
    OpcUa_ByteString ServerNonce;
};

struct _OpcUa_CloseSecureChannelRequest {
    OpcUa_RequestHeader RequestHeader;
};

struct _OpcUa_CloseSecureChannelResponse {
    OpcUa_ResponseHeader ResponseHeader;
};

struct _OpcUa_SignedSoftwareCertificate {
    OpcUa_ByteString CertificateData;
    OpcUa_ByteString Signature;
};

struct _OpcUa_SignatureData {
    OpcUa_String Algorithm;
    OpcUa_ByteString Signature;
};

struct _OpcUa_CreateSessionRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_ApplicationDescription ClientDescription;
    OpcUa_String ServerUri;
    OpcUa_String EndpointUrl;
    OpcUa_String SessionName;
    OpcUa_ByteString ClientNonce;
    OpcUa_ByteString ClientCertificate;
    OpcUa_Double RequestedSessionTimeout;
    OpcUa_UInt32 MaxResponseMessageSize;
};

struct _OpcUa_CreateSessionResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_NodeId SessionId;
    OpcUa_NodeId AuthenticationToken;
    OpcUa_Double RevisedSessionTimeout;
    OpcUa_ByteString ServerNonce;
    OpcUa_ByteString ServerCertificate;
    OpcUa_Int32 NoOfServerEndpoints;
    OpcUa_EndpointDescription* ServerEndpoints;
    OpcUa_Int32 NoOfServerSoftwareCertificates;
    OpcUa_SignedSoftwareCertificate* ServerSoftwareCertificates;
    OpcUa_SignatureData ServerSignature;
    OpcUa_UInt32 MaxRequestMessageSize;
};

struct _OpcUa_UserIdentityToken {
    OpcUa_String PolicyId;
};

struct _OpcUa_AnonymousIdentityToken {
    OpcUa_String PolicyId;
};

struct _OpcUa_UserNameIdentityToken {
    OpcUa_String PolicyId;
    OpcUa_String UserName;
    OpcUa_ByteString Password;
    OpcUa_String EncryptionAlgorithm;
};

struct _OpcUa_X509IdentityToken {
    OpcUa_String PolicyId;
    OpcUa_ByteString CertificateData;
};

struct _OpcUa_IssuedIdentityToken {
    OpcUa_String PolicyId;
    OpcUa_ByteString TokenData;
    OpcUa_String EncryptionAlgorithm;
};

struct _OpcUa_ActivateSessionRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_SignatureData ClientSignature;
    OpcUa_Int32 NoOfClientSoftwareCertificates;
    OpcUa_SignedSoftwareCertificate* ClientSoftwareCertificates;
    OpcUa_Int32 NoOfLocaleIds;
    OpcUa_String* LocaleIds;
    OpcUa_ExtensionObject UserIdentityToken;
    OpcUa_SignatureData UserTokenSignature;
};

struct _OpcUa_ActivateSessionResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_ByteString ServerNonce;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_CloseSessionRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Boolean DeleteSubscriptions;
};

struct _OpcUa_CloseSessionResponse {
    OpcUa_ResponseHeader ResponseHeader;
};

struct _OpcUa_CancelRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 RequestHandle;
};

struct _OpcUa_CancelResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_UInt32 CancelCount;
};

struct _OpcUa_NodeAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
};

struct _OpcUa_ObjectAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Byte EventNotifier;
};

struct _OpcUa_VariableAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Variant Value;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_Byte AccessLevel;
    OpcUa_Byte UserAccessLevel;
    OpcUa_Double MinimumSamplingInterval;
    OpcUa_Boolean Historizing;
};

struct _OpcUa_MethodAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Boolean Executable;
    OpcUa_Boolean UserExecutable;
};

struct _OpcUa_ObjectTypeAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Boolean IsAbstract;
};

struct _OpcUa_VariableTypeAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Variant Value;
    OpcUa_NodeId DataType;
    OpcUa_Int32 ValueRank;
    OpcUa_Int32 NoOfArrayDimensions;
    OpcUa_UInt32* ArrayDimensions;
    OpcUa_Boolean IsAbstract;
};

struct _OpcUa_ReferenceTypeAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Boolean IsAbstract;
    OpcUa_Boolean Symmetric;
    OpcUa_LocalizedText InverseName;
};

struct _OpcUa_DataTypeAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Boolean IsAbstract;
};

struct _OpcUa_ViewAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Boolean ContainsNoLoops;
    OpcUa_Byte EventNotifier;
};

struct _OpcUa_GenericAttributeValue {
    OpcUa_UInt32 AttributeId;
    OpcUa_Variant Value;
};

struct _OpcUa_GenericAttributes {
    OpcUa_UInt32 SpecifiedAttributes;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
    OpcUa_UInt32 WriteMask;
    OpcUa_UInt32 UserWriteMask;
    OpcUa_Int32 NoOfAttributeValues;
    OpcUa_GenericAttributeValue* AttributeValues;
};

struct _OpcUa_AddNodesItem {
    OpcUa_ExpandedNodeId ParentNodeId;
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_ExpandedNodeId RequestedNewNodeId;
    OpcUa_QualifiedName BrowseName;
    OpcUa_NodeClass NodeClass;
    OpcUa_ExtensionObject NodeAttributes;
    OpcUa_ExpandedNodeId TypeDefinition;
};

struct _OpcUa_AddNodesResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_NodeId AddedNodeId;
};

struct _OpcUa_AddNodesRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfNodesToAdd;
    OpcUa_AddNodesItem* NodesToAdd;
};

struct _OpcUa_AddNodesResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_AddNodesResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_AddReferencesItem {
    OpcUa_NodeId SourceNodeId;
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IsForward;
    OpcUa_String TargetServerUri;
    OpcUa_ExpandedNodeId TargetNodeId;
    OpcUa_NodeClass TargetNodeClass;
};

struct _OpcUa_AddReferencesRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfReferencesToAdd;
    OpcUa_AddReferencesItem* ReferencesToAdd;
};

struct _OpcUa_AddReferencesResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_DeleteNodesItem {
    OpcUa_NodeId NodeId;
    OpcUa_Boolean DeleteTargetReferences;
};

struct _OpcUa_DeleteNodesRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfNodesToDelete;
    OpcUa_DeleteNodesItem* NodesToDelete;
};

struct _OpcUa_DeleteNodesResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_DeleteReferencesItem {
    OpcUa_NodeId SourceNodeId;
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IsForward;
    OpcUa_ExpandedNodeId TargetNodeId;
    OpcUa_Boolean DeleteBidirectional;
};

struct _OpcUa_DeleteReferencesRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfReferencesToDelete;
    OpcUa_DeleteReferencesItem* ReferencesToDelete;
};

struct _OpcUa_DeleteReferencesResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_ViewDescription {
    OpcUa_NodeId ViewId;
    OpcUa_DateTime Timestamp;
    OpcUa_UInt32 ViewVersion;
};

struct _OpcUa_BrowseDescription {
    OpcUa_NodeId NodeId;
    OpcUa_BrowseDirection BrowseDirection;
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IncludeSubtypes;
    OpcUa_UInt32 NodeClassMask;
    OpcUa_UInt32 ResultMask;
};

struct _OpcUa_ReferenceDescription {
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IsForward;
    OpcUa_ExpandedNodeId NodeId;
    OpcUa_QualifiedName BrowseName;
    OpcUa_LocalizedText DisplayName;
    OpcUa_NodeClass NodeClass;
    OpcUa_ExpandedNodeId TypeDefinition;
};

struct _OpcUa_BrowseResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_ByteString ContinuationPoint;
    OpcUa_Int32 NoOfReferences;
    OpcUa_ReferenceDescription* References;
};

struct _OpcUa_BrowseRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_ViewDescription View;
    OpcUa_UInt32 RequestedMaxReferencesPerNode;
    OpcUa_Int32 NoOfNodesToBrowse;
    OpcUa_BrowseDescription* NodesToBrowse;
};

struct _OpcUa_BrowseResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_BrowseResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_BrowseNextRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Boolean ReleaseContinuationPoints;
    OpcUa_Int32 NoOfContinuationPoints;
    OpcUa_ByteString* ContinuationPoints;
};

struct _OpcUa_BrowseNextResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_BrowseResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_RelativePathElement {
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IsInverse;
    OpcUa_Boolean IncludeSubtypes;
    OpcUa_QualifiedName TargetName;
};

struct _OpcUa_RelativePath {
    OpcUa_Int32 NoOfElements;
    OpcUa_RelativePathElement* Elements;
};

struct _OpcUa_BrowsePath {
    OpcUa_NodeId StartingNode;
    OpcUa_RelativePath RelativePath;
};

struct _OpcUa_BrowsePathTarget {
    OpcUa_ExpandedNodeId TargetId;
    OpcUa_UInt32 RemainingPathIndex;
};

struct _OpcUa_BrowsePathResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Int32 NoOfTargets;
    OpcUa_BrowsePathTarget* Targets;
};

struct _OpcUa_TranslateBrowsePathsToNodeIdsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfBrowsePaths;
    OpcUa_BrowsePath* BrowsePaths;
};

struct _OpcUa_TranslateBrowsePathsToNodeIdsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_BrowsePathResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_RegisterNodesRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfNodesToRegister;
    OpcUa_NodeId* NodesToRegister;
};

struct _OpcUa_RegisterNodesResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfRegisteredNodeIds;
    OpcUa_NodeId* RegisteredNodeIds;
};

struct _OpcUa_UnregisterNodesRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfNodesToUnregister;
    OpcUa_NodeId* NodesToUnregister;
};

struct _OpcUa_UnregisterNodesResponse {
    OpcUa_ResponseHeader ResponseHeader;
};

struct _OpcUa_EndpointConfiguration {
    OpcUa_Int32 OperationTimeout;
    OpcUa_Boolean UseBinaryEncoding;
    OpcUa_Int32 MaxStringLength;
    OpcUa_Int32 MaxByteStringLength;
    OpcUa_Int32 MaxArrayLength;
    OpcUa_Int32 MaxMessageSize;
    OpcUa_Int32 MaxBufferSize;
    OpcUa_Int32 ChannelLifetime;
    OpcUa_Int32 SecurityTokenLifetime;
};

struct _OpcUa_QueryDataDescription {
    OpcUa_RelativePath RelativePath;
    OpcUa_UInt32 AttributeId;
    OpcUa_String IndexRange;
};

struct _OpcUa_NodeTypeDescription {
    OpcUa_ExpandedNodeId TypeDefinitionNode;
    OpcUa_Boolean IncludeSubTypes;
    OpcUa_Int32 NoOfDataToReturn;
    OpcUa_QueryDataDescription* DataToReturn;
};

struct _OpcUa_QueryDataSet {
    OpcUa_ExpandedNodeId NodeId;
    OpcUa_ExpandedNodeId TypeDefinitionNode;
    OpcUa_Int32 NoOfValues;
    OpcUa_Variant* Values;
};

struct _OpcUa_NodeReference {
    OpcUa_NodeId NodeId;
    OpcUa_NodeId ReferenceTypeId;
    OpcUa_Boolean IsForward;
    OpcUa_Int32 NoOfReferencedNodeIds;
    OpcUa_NodeId* ReferencedNodeIds;
};

struct _OpcUa_ContentFilterElement {
    OpcUa_FilterOperator FilterOperator;
    OpcUa_Int32 NoOfFilterOperands;
    OpcUa_ExtensionObject* FilterOperands;
};

struct _OpcUa_FilterOperand {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_ElementOperand {
    OpcUa_UInt32 Index;
};

struct _OpcUa_LiteralOperand {
    OpcUa_Variant Value;
};

struct _OpcUa_AttributeOperand {
    OpcUa_NodeId NodeId;
    OpcUa_String Alias;
    OpcUa_RelativePath BrowsePath;
    OpcUa_UInt32 AttributeId;
    OpcUa_String IndexRange;
};

struct _OpcUa_SimpleAttributeOperand {
    OpcUa_NodeId TypeDefinitionId;
    OpcUa_Int32 NoOfBrowsePath;
    OpcUa_QualifiedName* BrowsePath;
    OpcUa_UInt32 AttributeId;
    OpcUa_String IndexRange;
};

struct _OpcUa_ContentFilterElementResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Int32 NoOfOperandStatusCodes;
    OpcUa_StatusCode* OperandStatusCodes;
    OpcUa_Int32 NoOfOperandDiagnosticInfos;
    OpcUa_DiagnosticInfo* OperandDiagnosticInfos;
};

struct _OpcUa_ContentFilterResult {
    OpcUa_Int32 NoOfElementResults;
    OpcUa_ContentFilterElementResult* ElementResults;
    OpcUa_Int32 NoOfElementDiagnosticInfos;
    OpcUa_DiagnosticInfo* ElementDiagnosticInfos;
};

struct _OpcUa_ParsingResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Int32 NoOfDataStatusCodes;
    OpcUa_StatusCode* DataStatusCodes;
    OpcUa_Int32 NoOfDataDiagnosticInfos;
    OpcUa_DiagnosticInfo* DataDiagnosticInfos;
};

struct _OpcUa_QueryFirstRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_ViewDescription View;
    OpcUa_Int32 NoOfNodeTypes;
    OpcUa_NodeTypeDescription* NodeTypes;
    OpcUa_ContentFilter Filter;
    OpcUa_UInt32 MaxDataSetsToReturn;
    OpcUa_UInt32 MaxReferencesToReturn;
};

struct _OpcUa_QueryFirstResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfQueryDataSets;
    OpcUa_QueryDataSet* QueryDataSets;
    OpcUa_ByteString ContinuationPoint;
    OpcUa_Int32 NoOfParsingResults;
    OpcUa_ParsingResult* ParsingResults;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
    OpcUa_ContentFilterResult FilterResult;
};

struct _OpcUa_QueryNextRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Boolean ReleaseContinuationPoint;
    OpcUa_ByteString ContinuationPoint;
};

struct _OpcUa_QueryNextResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfQueryDataSets;
    OpcUa_QueryDataSet* QueryDataSets;
    OpcUa_ByteString RevisedContinuationPoint;
};

struct _OpcUa_ReadValueId {
    OpcUa_NodeId NodeId;
    OpcUa_UInt32 AttributeId;
    OpcUa_String IndexRange;
    OpcUa_QualifiedName DataEncoding;
};

struct _OpcUa_ReadRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Double MaxAge;
    OpcUa_TimestampsToReturn TimestampsToReturn;
    OpcUa_Int32 NoOfNodesToRead;
    OpcUa_ReadValueId* NodesToRead;
};

struct _OpcUa_ReadResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_DataValue* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_HistoryReadValueId {
    OpcUa_NodeId NodeId;
    OpcUa_String IndexRange;
    OpcUa_QualifiedName DataEncoding;
    OpcUa_ByteString ContinuationPoint;
};

struct _OpcUa_HistoryReadResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_ByteString ContinuationPoint;
    OpcUa_ExtensionObject HistoryData;
};

struct _OpcUa_HistoryReadDetails {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_EventFilter {
    OpcUa_Int32 NoOfSelectClauses;
    OpcUa_SimpleAttributeOperand* SelectClauses;
    OpcUa_ContentFilter WhereClause;
};

struct _OpcUa_ReadEventDetails {
    OpcUa_UInt32 NumValuesPerNode;
    OpcUa_DateTime StartTime;
    OpcUa_DateTime EndTime;
    OpcUa_EventFilter Filter;
};

struct _OpcUa_ReadRawModifiedDetails {
    OpcUa_Boolean IsReadModified;
    OpcUa_DateTime StartTime;
    OpcUa_DateTime EndTime;
    OpcUa_UInt32 NumValuesPerNode;
    OpcUa_Boolean ReturnBounds;
};

struct _OpcUa_AggregateConfiguration {
    OpcUa_Boolean UseServerCapabilitiesDefaults;
    OpcUa_Boolean TreatUncertainAsBad;
    OpcUa_Byte PercentDataBad;
    OpcUa_Byte PercentDataGood;
    OpcUa_Boolean UseSlopedExtrapolation;
};

struct _OpcUa_ReadProcessedDetails {
    OpcUa_DateTime StartTime;
    OpcUa_DateTime EndTime;
    OpcUa_Double ProcessingInterval;
    OpcUa_Int32 NoOfAggregateType;
    OpcUa_NodeId* AggregateType;
    OpcUa_AggregateConfiguration AggregateConfiguration;
};

struct _OpcUa_ReadAtTimeDetails {
    OpcUa_Int32 NoOfReqTimes;
    OpcUa_DateTime* ReqTimes;
    OpcUa_Boolean UseSimpleBounds;
};

struct _OpcUa_HistoryData {
    OpcUa_Int32 NoOfDataValues;
    OpcUa_DataValue* DataValues;
};

struct _OpcUa_ModificationInfo {
    OpcUa_DateTime ModificationTime;
    OpcUa_HistoryUpdateType UpdateType;
    OpcUa_String UserName;
};

struct _OpcUa_HistoryModifiedData {
    OpcUa_Int32 NoOfDataValues;
    OpcUa_DataValue* DataValues;
    OpcUa_Int32 NoOfModificationInfos;
    OpcUa_ModificationInfo* ModificationInfos;
};

struct _OpcUa_HistoryEvent {
    OpcUa_Int32 NoOfEvents;
    OpcUa_HistoryEventFieldList* Events;
};

struct _OpcUa_HistoryReadRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_ExtensionObject HistoryReadDetails;
    OpcUa_TimestampsToReturn TimestampsToReturn;
    OpcUa_Boolean ReleaseContinuationPoints;
    OpcUa_Int32 NoOfNodesToRead;
    OpcUa_HistoryReadValueId* NodesToRead;
};

struct _OpcUa_HistoryReadResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_HistoryReadResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_WriteValue {
    OpcUa_NodeId NodeId;
    OpcUa_UInt32 AttributeId;
    OpcUa_String IndexRange;
    OpcUa_DataValue Value;
};

struct _OpcUa_WriteRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfNodesToWrite;
    OpcUa_WriteValue* NodesToWrite;
};

struct _OpcUa_WriteResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_HistoryUpdateDetails {
    OpcUa_NodeId NodeId;
};

struct _OpcUa_UpdateDataDetails {
    OpcUa_NodeId NodeId;
    OpcUa_PerformUpdateType PerformInsertReplace;
    OpcUa_Int32 NoOfUpdateValues;
    OpcUa_DataValue* UpdateValues;
};

struct _OpcUa_UpdateStructureDataDetails {
    OpcUa_NodeId NodeId;
    OpcUa_PerformUpdateType PerformInsertReplace;
    OpcUa_Int32 NoOfUpdateValues;
    OpcUa_DataValue* UpdateValues;
};

struct _OpcUa_UpdateEventDetails {
    OpcUa_NodeId NodeId;
    OpcUa_PerformUpdateType PerformInsertReplace;
    OpcUa_EventFilter Filter;
    OpcUa_Int32 NoOfEventData;
    OpcUa_HistoryEventFieldList* EventData;
};

struct _OpcUa_DeleteRawModifiedDetails {
    OpcUa_NodeId NodeId;
    OpcUa_Boolean IsDeleteModified;
    OpcUa_DateTime StartTime;
    OpcUa_DateTime EndTime;
};

struct _OpcUa_DeleteAtTimeDetails {
    OpcUa_NodeId NodeId;
    OpcUa_Int32 NoOfReqTimes;
    OpcUa_DateTime* ReqTimes;
};

struct _OpcUa_DeleteEventDetails {
    OpcUa_NodeId NodeId;
    OpcUa_Int32 NoOfEventIds;
    OpcUa_ByteString* EventIds;
};

struct _OpcUa_HistoryUpdateResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Int32 NoOfOperationResults;
    OpcUa_StatusCode* OperationResults;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_HistoryUpdateRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfHistoryUpdateDetails;
    OpcUa_ExtensionObject* HistoryUpdateDetails;
};

struct _OpcUa_HistoryUpdateResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_HistoryUpdateResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_CallMethodRequest {
    OpcUa_NodeId ObjectId;
    OpcUa_NodeId MethodId;
    OpcUa_Int32 NoOfInputArguments;
    OpcUa_Variant* InputArguments;
};

struct _OpcUa_CallMethodResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Int32 NoOfInputArgumentResults;
    OpcUa_StatusCode* InputArgumentResults;
    OpcUa_Int32 NoOfInputArgumentDiagnosticInfos;
    OpcUa_DiagnosticInfo* InputArgumentDiagnosticInfos;
    OpcUa_Int32 NoOfOutputArguments;
    OpcUa_Variant* OutputArguments;
};

struct _OpcUa_CallRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfMethodsToCall;
    OpcUa_CallMethodRequest* MethodsToCall;
};

struct _OpcUa_CallResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_CallMethodResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_MonitoringFilter {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_DataChangeFilter {
    OpcUa_DataChangeTrigger Trigger;
    OpcUa_UInt32 DeadbandType;
    OpcUa_Double DeadbandValue;
};

struct _OpcUa_AggregateFilter {
    OpcUa_DateTime StartTime;
    OpcUa_NodeId AggregateType;
    OpcUa_Double ProcessingInterval;
    OpcUa_AggregateConfiguration AggregateConfiguration;
};

struct _OpcUa_MonitoringFilterResult {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_EventFilterResult {
    OpcUa_Int32 NoOfSelectClauseResults;
    OpcUa_StatusCode* SelectClauseResults;
    OpcUa_Int32 NoOfSelectClauseDiagnosticInfos;
    OpcUa_DiagnosticInfo* SelectClauseDiagnosticInfos;
    OpcUa_ContentFilterResult WhereClauseResult;
};

struct _OpcUa_AggregateFilterResult {
    OpcUa_DateTime RevisedStartTime;
    OpcUa_Double RevisedProcessingInterval;
    OpcUa_AggregateConfiguration RevisedAggregateConfiguration;
};

struct _OpcUa_MonitoringParameters {
    OpcUa_UInt32 ClientHandle;
    OpcUa_Double SamplingInterval;
    OpcUa_ExtensionObject Filter;
    OpcUa_UInt32 QueueSize;
    OpcUa_Boolean DiscardOldest;
};

struct _OpcUa_MonitoredItemCreateRequest {
    OpcUa_ReadValueId ItemToMonitor;
    OpcUa_MonitoringMode MonitoringMode;
    OpcUa_MonitoringParameters RequestedParameters;
};

struct _OpcUa_MonitoredItemCreateResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_UInt32 MonitoredItemId;
    OpcUa_Double RevisedSamplingInterval;
    OpcUa_UInt32 RevisedQueueSize;
    OpcUa_ExtensionObject FilterResult;
};

struct _OpcUa_CreateMonitoredItemsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_TimestampsToReturn TimestampsToReturn;
    OpcUa_Int32 NoOfItemsToCreate;
    OpcUa_MonitoredItemCreateRequest* ItemsToCreate;
};

struct _OpcUa_CreateMonitoredItemsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_MonitoredItemCreateResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_MonitoredItemModifyRequest {
    OpcUa_UInt32 MonitoredItemId;
    OpcUa_MonitoringParameters RequestedParameters;
};

struct _OpcUa_MonitoredItemModifyResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Double RevisedSamplingInterval;
    OpcUa_UInt32 RevisedQueueSize;
    OpcUa_ExtensionObject FilterResult;
};

struct _OpcUa_ModifyMonitoredItemsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_TimestampsToReturn TimestampsToReturn;
    OpcUa_Int32 NoOfItemsToModify;
    OpcUa_MonitoredItemModifyRequest* ItemsToModify;
};

struct _OpcUa_ModifyMonitoredItemsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_MonitoredItemModifyResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_SetMonitoringModeRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_MonitoringMode MonitoringMode;
    OpcUa_Int32 NoOfMonitoredItemIds;
    OpcUa_UInt32* MonitoredItemIds;
};

struct _OpcUa_SetMonitoringModeResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_SetTriggeringRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_UInt32 TriggeringItemId;
    OpcUa_Int32 NoOfLinksToAdd;
    OpcUa_UInt32* LinksToAdd;
    OpcUa_Int32 NoOfLinksToRemove;
    OpcUa_UInt32* LinksToRemove;
};

struct _OpcUa_SetTriggeringResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfAddResults;
    OpcUa_StatusCode* AddResults;
    OpcUa_Int32 NoOfAddDiagnosticInfos;
    OpcUa_DiagnosticInfo* AddDiagnosticInfos;
    OpcUa_Int32 NoOfRemoveResults;
    OpcUa_StatusCode* RemoveResults;
    OpcUa_Int32 NoOfRemoveDiagnosticInfos;
    OpcUa_DiagnosticInfo* RemoveDiagnosticInfos;
};

struct _OpcUa_DeleteMonitoredItemsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_Int32 NoOfMonitoredItemIds;
    OpcUa_UInt32* MonitoredItemIds;
};

struct _OpcUa_DeleteMonitoredItemsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_CreateSubscriptionRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Double RequestedPublishingInterval;
    OpcUa_UInt32 RequestedLifetimeCount;
    OpcUa_UInt32 RequestedMaxKeepAliveCount;
    OpcUa_UInt32 MaxNotificationsPerPublish;
    OpcUa_Boolean PublishingEnabled;
    OpcUa_Byte Priority;
};

struct _OpcUa_CreateSubscriptionResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_Double RevisedPublishingInterval;
    OpcUa_UInt32 RevisedLifetimeCount;
    OpcUa_UInt32 RevisedMaxKeepAliveCount;
};

struct _OpcUa_ModifySubscriptionRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_Double RequestedPublishingInterval;
    OpcUa_UInt32 RequestedLifetimeCount;
    OpcUa_UInt32 RequestedMaxKeepAliveCount;
    OpcUa_UInt32 MaxNotificationsPerPublish;
    OpcUa_Byte Priority;
};

struct _OpcUa_ModifySubscriptionResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Double RevisedPublishingInterval;
    OpcUa_UInt32 RevisedLifetimeCount;
    OpcUa_UInt32 RevisedMaxKeepAliveCount;
};

struct _OpcUa_SetPublishingModeRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Boolean PublishingEnabled;
    OpcUa_Int32 NoOfSubscriptionIds;
    OpcUa_UInt32* SubscriptionIds;
};

struct _OpcUa_SetPublishingModeResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_NotificationMessage {
    OpcUa_UInt32 SequenceNumber;
    OpcUa_DateTime PublishTime;
    OpcUa_Int32 NoOfNotificationData;
    OpcUa_ExtensionObject* NotificationData;
};

struct _OpcUa_NotificationData {
    OpcUa_Byte Reserved; /* no fields: keeps the structure addressable */
};

struct _OpcUa_DataChangeNotification {
    OpcUa_Int32 NoOfMonitoredItems;
    OpcUa_MonitoredItemNotification* MonitoredItems;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_MonitoredItemNotification {
    OpcUa_UInt32 ClientHandle;
    OpcUa_DataValue Value;
};

struct _OpcUa_EventNotificationList {
    OpcUa_Int32 NoOfEvents;
    OpcUa_EventFieldList* Events;
};

struct _OpcUa_EventFieldList {
    OpcUa_UInt32 ClientHandle;
    OpcUa_Int32 NoOfEventFields;
    OpcUa_Variant* EventFields;
};

struct _OpcUa_HistoryEventFieldList {
    OpcUa_Int32 NoOfEventFields;
    OpcUa_Variant* EventFields;
};

struct _OpcUa_StatusChangeNotification {
    OpcUa_StatusCode Status;
    OpcUa_DiagnosticInfo DiagnosticInfo;
};

struct _OpcUa_SubscriptionAcknowledgement {
    OpcUa_UInt32 SubscriptionId;
    OpcUa_UInt32 SequenceNumber;
};

struct _OpcUa_PublishRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfSubscriptionAcknowledgements;
    OpcUa_SubscriptionAcknowledgement* SubscriptionAcknowledgements;
};

struct _OpcUa_PublishResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_Int32 NoOfAvailableSequenceNumbers;
    OpcUa_UInt32* AvailableSequenceNumbers;
    OpcUa_Boolean MoreNotifications;
    OpcUa_NotificationMessage NotificationMessage;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_RepublishRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_UInt32 RetransmitSequenceNumber;
};

struct _OpcUa_RepublishResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_NotificationMessage NotificationMessage;
};

struct _OpcUa_TransferResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_Int32 NoOfAvailableSequenceNumbers;
    OpcUa_UInt32* AvailableSequenceNumbers;
};

struct _OpcUa_TransferSubscriptionsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfSubscriptionIds;
    OpcUa_UInt32* SubscriptionIds;
    OpcUa_Boolean SendInitialValues;
};

struct _OpcUa_TransferSubscriptionsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_TransferResult* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_DeleteSubscriptionsRequest {
    OpcUa_RequestHeader RequestHeader;
    OpcUa_Int32 NoOfSubscriptionIds;
    OpcUa_UInt32* SubscriptionIds;
};

struct _OpcUa_DeleteSubscriptionsResponse {
    OpcUa_ResponseHeader ResponseHeader;
    OpcUa_Int32 NoOfResults;
    OpcUa_StatusCode* Results;
    OpcUa_Int32 NoOfDiagnosticInfos;
    OpcUa_DiagnosticInfo* DiagnosticInfos;
};

struct _OpcUa_BuildInfo {
    OpcUa_String ProductUri;
    OpcUa_String ManufacturerName;
    OpcUa_String ProductName;
    OpcUa_String SoftwareVersion;
    OpcUa_String BuildNumber;
    OpcUa_DateTime BuildDate;
};

struct _OpcUa_RedundantServerDataType {
    OpcUa_String ServerId;
    OpcUa_Byte ServiceLevel;
    OpcUa_ServerState ServerState;
};

struct _OpcUa_EndpointUrlListDataType {
    OpcUa_Int32 NoOfEndpointUrlList;
    OpcUa_String* EndpointUrlList;
};

struct _OpcUa_NetworkGroupDataType {
    OpcUa_String ServerUri;
    OpcUa_Int32 NoOfNetworkPaths;
    OpcUa_EndpointUrlListDataType* NetworkPaths;
};

struct _OpcUa_SamplingIntervalDiagnosticsDataType {
    OpcUa_Double SamplingInterval;
    OpcUa_UInt32 MonitoredItemCount;
    OpcUa_UInt32 MaxMonitoredItemCount;
    OpcUa_UInt32 DisabledMonitoredItemCount;
};

struct _OpcUa_ServerDiagnosticsSummaryDataType {
    OpcUa_UInt32 ServerViewCount;
    OpcUa_UInt32 CurrentSessionCount;
    OpcUa_UInt32 CumulatedSessionCount;
    OpcUa_UInt32 SecurityRejectedSessionCount;
    OpcUa_UInt32 RejectedSessionCount;
    OpcUa_UInt32 SessionTimeoutCount;
    OpcUa_UInt32 SessionAbortCount;
    OpcUa_UInt32 CurrentSubscriptionCount;
    OpcUa_UInt32 CumulatedSubscriptionCount;
    OpcUa_UInt32 PublishingIntervalCount;
    OpcUa_UInt32 SecurityRejectedRequestsCount;
    OpcUa_UInt32 RejectedRequestsCount;
};

struct _OpcUa_ServerStatusDataType {
    OpcUa_DateTime StartTime;
    OpcUa_DateTime CurrentTime;
    OpcUa_ServerState State;
    OpcUa_BuildInfo BuildInfo;
    OpcUa_UInt32 SecondsTillShutdown;
    OpcUa_LocalizedText ShutdownReason;
};

struct _OpcUa_ServiceCounterDataType {
    OpcUa_UInt32 TotalCount;
    OpcUa_UInt32 ErrorCount;
};

struct _OpcUa_SessionDiagnosticsDataType {
    OpcUa_NodeId SessionId;
    OpcUa_String SessionName;
    OpcUa_ApplicationDescription ClientDescription;
    OpcUa_String ServerUri;
    OpcUa_String EndpointUrl;
    OpcUa_Int32 NoOfLocaleIds;
    OpcUa_String* LocaleIds;
    OpcUa_Double ActualSessionTimeout;
    OpcUa_UInt32 MaxResponseMessageSize;
    OpcUa_DateTime ClientConnectionTime;
    OpcUa_DateTime ClientLastContactTime;
    OpcUa_UInt32 CurrentSubscriptionsCount;
    OpcUa_UInt32 CurrentMonitoredItemsCount;
    OpcUa_UInt32 CurrentPublishRequestsInQueue;
    OpcUa_ServiceCounterDataType TotalRequestCount;
    OpcUa_UInt32 UnauthorizedRequestCount;
    OpcUa_ServiceCounterDataType ReadCount;
    OpcUa_ServiceCounterDataType HistoryReadCount;
    OpcUa_ServiceCounterDataType WriteCount;
    OpcUa_ServiceCounterDataType HistoryUpdateCount;
    OpcUa_ServiceCounterDataType CallCount;
    OpcUa_ServiceCounterDataType CreateMonitoredItemsCount;
    OpcUa_ServiceCounterDataType ModifyMonitoredItemsCount;
    OpcUa_ServiceCounterDataType SetMonitoringModeCount;
    OpcUa_ServiceCounterDataType SetTriggeringCount;
    OpcUa_ServiceCounterDataType DeleteMonitoredItemsCount;
    OpcUa_ServiceCounterDataType CreateSubscriptionCount;
    OpcUa_ServiceCounterDataType ModifySubscriptionCount;
    OpcUa_ServiceCounterDataType SetPublishingModeCount;
    OpcUa_ServiceCounterDataType PublishCount;
    OpcUa_ServiceCounterDataType RepublishCount;
    OpcUa_ServiceCounterDataType TransferSubscriptionsCount;
    OpcUa_ServiceCounterDataType DeleteSubscriptionsCount;
    OpcUa_ServiceCounterDataType AddNodesCount;
    OpcUa_ServiceCounterDataType AddReferencesCount;
    OpcUa_ServiceCounterDataType DeleteNodesCount;
    OpcUa_ServiceCounterDataType DeleteReferencesCount;
    OpcUa_ServiceCounterDataType BrowseCount;
    OpcUa_ServiceCounterDataType BrowseNextCount;
    OpcUa_ServiceCounterDataType TranslateBrowsePathsToNodeIdsCount;
    OpcUa_ServiceCounterDataType QueryFirstCount;
    OpcUa_ServiceCounterDataType QueryNextCount;
    OpcUa_ServiceCounterDataType RegisterNodesCount;
    OpcUa_ServiceCounterDataType UnregisterNodesCount;
};

struct _OpcUa_SessionSecurityDiagnosticsDataType {
    OpcUa_NodeId SessionId;
    OpcUa_String ClientUserIdOfSession;
    OpcUa_Int32 NoOfClientUserIdHistory;
    OpcUa_String* ClientUserIdHistory;
    OpcUa_String AuthenticationMechanism;
    OpcUa_String Encoding;
    OpcUa_String TransportProtocol;
    OpcUa_MessageSecurityMode SecurityMode;
    OpcUa_String SecurityPolicyUri;
    OpcUa_ByteString ClientCertificate;
};

struct _OpcUa_StatusResult {
    OpcUa_StatusCode StatusCode;
    OpcUa_DiagnosticInfo DiagnosticInfo;
};

struct _OpcUa_SubscriptionDiagnosticsDataType {
    OpcUa_NodeId SessionId;
    OpcUa_UInt32 SubscriptionId;
    OpcUa_Byte Priority;
    OpcUa_Double PublishingInterval;
    OpcUa_UInt32 MaxKeepAliveCount;
    OpcUa_UInt32 MaxLifetimeCount;
    OpcUa_UInt32 MaxNotificationsPerPublish;
    OpcUa_Boolean PublishingEnabled;
    OpcUa_UInt32 ModifyCount;
    OpcUa_UInt32 EnableCount;
    OpcUa_UInt32 DisableCount;
    OpcUa_UInt32 RepublishRequestCount;
    OpcUa_UInt32 RepublishMessageRequestCount;
    OpcUa_UInt32 RepublishMessageCount;
    OpcUa_UInt32 TransferRequestCount;
    OpcUa_UInt32 TransferredToAltClientCount;
    OpcUa_UInt32 TransferredToSameClientCount;
    OpcUa_UInt32 PublishRequestCount;
    OpcUa_UInt32 DataChangeNotificationsCount;
    OpcUa_UInt32 EventNotificationsCount;
    OpcUa_UInt32 NotificationsCount;
    OpcUa_UInt32 LatePublishRequestCount;
    OpcUa_UInt32 CurrentKeepAliveCount;
    OpcUa_UInt32 CurrentLifetimeCount;
    OpcUa_UInt32 UnacknowledgedMessageCount;
    OpcUa_UInt32 DiscardedMessageCount;
    OpcUa_UInt32 MonitoredItemCount;
    OpcUa_UInt32 DisabledMonitoredItemCount;
    OpcUa_UInt32 MonitoringQueueOverflowCount;
    OpcUa_UInt32 NextSequenceNumber;
    OpcUa_UInt32 EventQueueOverFlowCount;
};

struct _OpcUa_ModelChangeStructureDataType {
    OpcUa_NodeId Affected;
    OpcUa_NodeId AffectedType;
    OpcUa_Byte Verb;
};

struct _OpcUa_SemanticChangeStructureDataType {
    OpcUa_NodeId Affected;
    OpcUa_NodeId AffectedType;
};

struct _OpcUa_Range {
    OpcUa_Double Low;
    OpcUa_Double High;
};

struct _OpcUa_EUInformation {
    OpcUa_String NamespaceUri;
    OpcUa_Int32 UnitId;
    OpcUa_LocalizedText DisplayName;
    OpcUa_LocalizedText Description;
};

struct _OpcUa_ComplexNumberType {
    OpcUa_Float Real;
    OpcUa_Float Imaginary;
};

struct _OpcUa_DoubleComplexNumberType {
    OpcUa_Double Real;
    OpcUa_Double Imaginary;
};

struct _OpcUa_AxisInformation {
    OpcUa_EUInformation EngineeringUnits;
    OpcUa_Range EURange;
    OpcUa_LocalizedText Title;
    OpcUa_AxisScaleEnumeration AxisScaleType;
    OpcUa_Int32 NoOfAxisSteps;
    OpcUa_Double* AxisSteps;
};

struct _OpcUa_XVType {
    OpcUa_Double X;
    OpcUa_Float Value;
};

struct _OpcUa_ProgramDiagnosticDataType {
    OpcUa_NodeId CreateSessionId;
    OpcUa_String CreateClientName;
    OpcUa_DateTime InvocationCreationTime;
    OpcUa_DateTime LastTransitionTime;
    OpcUa_String LastMethodCall;
    OpcUa_NodeId LastMethodSessionId;
    OpcUa_Int32 NoOfLastMethodInputArguments;
    OpcUa_Argument* LastMethodInputArguments;
    OpcUa_Int32 NoOfLastMethodOutputArguments;
    OpcUa_Argument* LastMethodOutputArguments;
    OpcUa_DateTime LastMethodCallTime;
    OpcUa_StatusResult LastMethodReturnStatus;
};

struct _OpcUa_ProgramDiagnostic2DataType {
    OpcUa_NodeId CreateSessionId;
    OpcUa_String CreateClientName;
    OpcUa_DateTime InvocationCreationTime;
    OpcUa_DateTime LastTransitionTime;
    OpcUa_String LastMethodCall;
    OpcUa_NodeId LastMethodSessionId;
    OpcUa_Int32 NoOfLastMethodInputArguments;
    OpcUa_Argument* LastMethodInputArguments;
    OpcUa_Int32 NoOfLastMethodOutputArguments;
    OpcUa_Argument* LastMethodOutputArguments;
    OpcUa_Int32 NoOfLastMethodInputValues;
    OpcUa_Variant* LastMethodInputValues;
    OpcUa_Int32 NoOfLastMethodOutputValues;
    OpcUa_Variant* LastMethodOutputValues;
    OpcUa_DateTime LastMethodCallTime;
    OpcUa_StatusResult LastMethodReturnStatus;
};

struct _OpcUa_Annotation {
    OpcUa_String Message;
    OpcUa_String UserName;
    OpcUa_DateTime AnnotationTime;
};

extern OpcUa_EncodeableType OpcUa_KeyValuePair_EncodeableType;
OpcUa_Void OpcUa_KeyValuePair_Initialize(OpcUa_KeyValuePair* p);
OpcUa_Void OpcUa_KeyValuePair_Clear(OpcUa_KeyValuePair* p);
OpcUa_StatusCode OpcUa_KeyValuePair_CopyTo(const OpcUa_KeyValuePair* src, OpcUa_KeyValuePair* dst);
OpcUa_StatusCode OpcUa_KeyValuePair_Copy(const OpcUa_KeyValuePair* src, OpcUa_KeyValuePair** ppCopy);
OpcUa_Int32 OpcUa_KeyValuePair_Compare(const OpcUa_KeyValuePair* a, const OpcUa_KeyValuePair* b);
extern OpcUa_EncodeableType OpcUa_EndpointType_EncodeableType;
OpcUa_Void OpcUa_EndpointType_Initialize(OpcUa_EndpointType* p);
OpcUa_Void OpcUa_EndpointType_Clear(OpcUa_EndpointType* p);
OpcUa_StatusCode OpcUa_EndpointType_CopyTo(const OpcUa_EndpointType* src, OpcUa_EndpointType* dst);
OpcUa_StatusCode OpcUa_EndpointType_Copy(const OpcUa_EndpointType* src, OpcUa_EndpointType** ppCopy);
OpcUa_Int32 OpcUa_EndpointType_Compare(const OpcUa_EndpointType* a, const OpcUa_EndpointType* b);
extern OpcUa_EncodeableType OpcUa_IdentityMappingRuleType_EncodeableType;
OpcUa_Void OpcUa_IdentityMappingRuleType_Initialize(OpcUa_IdentityMappingRuleType* p);
OpcUa_Void OpcUa_IdentityMappingRuleType_Clear(OpcUa_IdentityMappingRuleType* p);
OpcUa_StatusCode OpcUa_IdentityMappingRuleType_CopyTo(const OpcUa_IdentityMappingRuleType* src, OpcUa_IdentityMappingRuleType* dst);
OpcUa_StatusCode OpcUa_IdentityMappingRuleType_Copy(const OpcUa_IdentityMappingRuleType* src, OpcUa_IdentityMappingRuleType** ppCopy);
OpcUa_Int32 OpcUa_IdentityMappingRuleType_Compare(const OpcUa_IdentityMappingRuleType* a, const OpcUa_IdentityMappingRuleType* b);
extern OpcUa_EncodeableType OpcUa_TrustListDataType_EncodeableType;
OpcUa_Void OpcUa_TrustListDataType_Initialize(OpcUa_TrustListDataType* p);
OpcUa_Void OpcUa_TrustListDataType_Clear(OpcUa_TrustListDataType* p);
OpcUa_StatusCode OpcUa_TrustListDataType_CopyTo(const OpcUa_TrustListDataType* src, OpcUa_TrustListDataType* dst);
OpcUa_StatusCode OpcUa_TrustListDataType_Copy(const OpcUa_TrustListDataType* src, OpcUa_TrustListDataType** ppCopy);
OpcUa_Int32 OpcUa_TrustListDataType_Compare(const OpcUa_TrustListDataType* a, const OpcUa_TrustListDataType* b);
extern OpcUa_EncodeableType OpcUa_DecimalDataType_EncodeableType;
OpcUa_Void OpcUa_DecimalDataType_Initialize(OpcUa_DecimalDataType* p);
OpcUa_Void OpcUa_DecimalDataType_Clear(OpcUa_DecimalDataType* p);
OpcUa_StatusCode OpcUa_DecimalDataType_CopyTo(const OpcUa_DecimalDataType* src, OpcUa_DecimalDataType* dst);
OpcUa_StatusCode OpcUa_DecimalDataType_Copy(const OpcUa_DecimalDataType* src, OpcUa_DecimalDataType** ppCopy);
OpcUa_Int32 OpcUa_DecimalDataType_Compare(const OpcUa_DecimalDataType* a, const OpcUa_DecimalDataType* b);
extern OpcUa_EncodeableType OpcUa_DataTypeSchemaHeader_EncodeableType;
OpcUa_Void OpcUa_DataTypeSchemaHeader_Initialize(OpcUa_DataTypeSchemaHeader* p);
OpcUa_Void OpcUa_DataTypeSchemaHeader_Clear(OpcUa_DataTypeSchemaHeader* p);
OpcUa_StatusCode OpcUa_DataTypeSchemaHeader_CopyTo(const OpcUa_DataTypeSchemaHeader* src, OpcUa_DataTypeSchemaHeader* dst);
OpcUa_StatusCode OpcUa_DataTypeSchemaHeader_Copy(const OpcUa_DataTypeSchemaHeader* src, OpcUa_DataTypeSchemaHeader** ppCopy);
OpcUa_Int32 OpcUa_DataTypeSchemaHeader_Compare(const OpcUa_DataTypeSchemaHeader* a, const OpcUa_DataTypeSchemaHeader* b);
extern OpcUa_EncodeableType OpcUa_DataTypeDescription_EncodeableType;
OpcUa_Void OpcUa_DataTypeDescription_Initialize(OpcUa_DataTypeDescription* p);
OpcUa_Void OpcUa_DataTypeDescription_Clear(OpcUa_DataTypeDescription* p);
OpcUa_StatusCode OpcUa_DataTypeDescription_CopyTo(const OpcUa_DataTypeDescription* src, OpcUa_DataTypeDescription* dst);
OpcUa_StatusCode OpcUa_DataTypeDescription_Copy(const OpcUa_DataTypeDescription* src, OpcUa_DataTypeDescription** ppCopy);
OpcUa_Int32 OpcUa_DataTypeDescription_Compare(const OpcUa_DataTypeDescription* a, const OpcUa_DataTypeDescription* b);
extern OpcUa_EncodeableType OpcUa_StructureDescription_EncodeableType;
OpcUa_Void OpcUa_StructureDescription_Initialize(OpcUa_StructureDescription* p);
OpcUa_Void OpcUa_StructureDescription_Clear(OpcUa_StructureDescription* p);
OpcUa_StatusCode OpcUa_StructureDescription_CopyTo(const OpcUa_StructureDescription* src, OpcUa_StructureDescription* dst);
OpcUa_StatusCode OpcUa_StructureDescription_Copy(const OpcUa_StructureDescription* src, OpcUa_StructureDescription** ppCopy);
OpcUa_Int32 OpcUa_StructureDescription_Compare(const OpcUa_StructureDescription* a, const OpcUa_StructureDescription* b);
extern OpcUa_EncodeableType OpcUa_EnumDescription_EncodeableType;
OpcUa_Void OpcUa_EnumDescription_Initialize(OpcUa_EnumDescription* p);
OpcUa_Void OpcUa_EnumDescription_Clear(OpcUa_EnumDescription* p);
OpcUa_StatusCode OpcUa_EnumDescription_CopyTo(const OpcUa_EnumDescription* src, OpcUa_EnumDescription* dst);
OpcUa_StatusCode OpcUa_EnumDescription_Copy(const OpcUa_EnumDescription* src, OpcUa_EnumDescription** ppCopy);
OpcUa_Int32 OpcUa_EnumDescription_Compare(const OpcUa_EnumDescription* a, const OpcUa_EnumDescription* b);
extern OpcUa_EncodeableType OpcUa_SimpleTypeDescription_EncodeableType;
OpcUa_Void OpcUa_SimpleTypeDescription_Initialize(OpcUa_SimpleTypeDescription* p);
OpcUa_Void OpcUa_SimpleTypeDescription_Clear(OpcUa_SimpleTypeDescription* p);
OpcUa_StatusCode OpcUa_SimpleTypeDescription_CopyTo(const OpcUa_SimpleTypeDescription* src, OpcUa_SimpleTypeDescription* dst);
OpcUa_StatusCode OpcUa_SimpleTypeDescription_Copy(const OpcUa_SimpleTypeDescription* src, OpcUa_SimpleTypeDescription** ppCopy);
OpcUa_Int32 OpcUa_SimpleTypeDescription_Compare(const OpcUa_SimpleTypeDescription* a, const OpcUa_SimpleTypeDescription* b);
extern OpcUa_EncodeableType OpcUa_UABinaryFileDataType_EncodeableType;
OpcUa_Void OpcUa_UABinaryFileDataType_Initialize(OpcUa_UABinaryFileDataType* p);
OpcUa_Void OpcUa_UABinaryFileDataType_Clear(OpcUa_UABinaryFileDataType* p);
OpcUa_StatusCode OpcUa_UABinaryFileDataType_CopyTo(const OpcUa_UABinaryFileDataType* src, OpcUa_UABinaryFileDataType* dst);
OpcUa_StatusCode OpcUa_UABinaryFileDataType_Copy(const OpcUa_UABinaryFileDataType* src, OpcUa_UABinaryFileDataType** ppCopy);
OpcUa_Int32 OpcUa_UABinaryFileDataType_Compare(const OpcUa_UABinaryFileDataType* a, const OpcUa_UABinaryFileDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetMetaDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetMetaDataType_Initialize(OpcUa_DataSetMetaDataType* p);
OpcUa_Void OpcUa_DataSetMetaDataType_Clear(OpcUa_DataSetMetaDataType* p);
OpcUa_StatusCode OpcUa_DataSetMetaDataType_CopyTo(const OpcUa_DataSetMetaDataType* src, OpcUa_DataSetMetaDataType* dst);
OpcUa_StatusCode OpcUa_DataSetMetaDataType_Copy(const OpcUa_DataSetMetaDataType* src, OpcUa_DataSetMetaDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetMetaDataType_Compare(const OpcUa_DataSetMetaDataType* a, const OpcUa_DataSetMetaDataType* b);
extern OpcUa_EncodeableType OpcUa_FieldMetaData_EncodeableType;
OpcUa_Void OpcUa_FieldMetaData_Initialize(OpcUa_FieldMetaData* p);
OpcUa_Void OpcUa_FieldMetaData_Clear(OpcUa_FieldMetaData* p);
OpcUa_StatusCode OpcUa_FieldMetaData_CopyTo(const OpcUa_FieldMetaData* src, OpcUa_FieldMetaData* dst);
OpcUa_StatusCode OpcUa_FieldMetaData_Copy(const OpcUa_FieldMetaData* src, OpcUa_FieldMetaData** ppCopy);
OpcUa_Int32 OpcUa_FieldMetaData_Compare(const OpcUa_FieldMetaData* a, const OpcUa_FieldMetaData* b);
extern OpcUa_EncodeableType OpcUa_ConfigurationVersionDataType_EncodeableType;
OpcUa_Void OpcUa_ConfigurationVersionDataType_Initialize(OpcUa_ConfigurationVersionDataType* p);
OpcUa_Void OpcUa_ConfigurationVersionDataType_Clear(OpcUa_ConfigurationVersionDataType* p);
OpcUa_StatusCode OpcUa_ConfigurationVersionDataType_CopyTo(const OpcUa_ConfigurationVersionDataType* src, OpcUa_ConfigurationVersionDataType* dst);
OpcUa_StatusCode OpcUa_ConfigurationVersionDataType_Copy(const OpcUa_ConfigurationVersionDataType* src, OpcUa_ConfigurationVersionDataType** ppCopy);
OpcUa_Int32 OpcUa_ConfigurationVersionDataType_Compare(const OpcUa_ConfigurationVersionDataType* a, const OpcUa_ConfigurationVersionDataType* b);
extern OpcUa_EncodeableType OpcUa_PublishedDataSetDataType_EncodeableType;
OpcUa_Void OpcUa_PublishedDataSetDataType_Initialize(OpcUa_PublishedDataSetDataType* p);
OpcUa_Void OpcUa_PublishedDataSetDataType_Clear(OpcUa_PublishedDataSetDataType* p);
OpcUa_StatusCode OpcUa_PublishedDataSetDataType_CopyTo(const OpcUa_PublishedDataSetDataType* src, OpcUa_PublishedDataSetDataType* dst);
OpcUa_StatusCode OpcUa_PublishedDataSetDataType_Copy(const OpcUa_PublishedDataSetDataType* src, OpcUa_PublishedDataSetDataType** ppCopy);
OpcUa_Int32 OpcUa_PublishedDataSetDataType_Compare(const OpcUa_PublishedDataSetDataType* a, const OpcUa_PublishedDataSetDataType* b);
extern OpcUa_EncodeableType OpcUa_PublishedDataSetSourceDataType_EncodeableType;
OpcUa_Void OpcUa_PublishedDataSetSourceDataType_Initialize(OpcUa_PublishedDataSetSourceDataType* p);
OpcUa_Void OpcUa_PublishedDataSetSourceDataType_Clear(OpcUa_PublishedDataSetSourceDataType* p);
OpcUa_StatusCode OpcUa_PublishedDataSetSourceDataType_CopyTo(const OpcUa_PublishedDataSetSourceDataType* src, OpcUa_PublishedDataSetSourceDataType* dst);
OpcUa_StatusCode OpcUa_PublishedDataSetSourceDataType_Copy(const OpcUa_PublishedDataSetSourceDataType* src, OpcUa_PublishedDataSetSourceDataType** ppCopy);
OpcUa_Int32 OpcUa_PublishedDataSetSourceDataType_Compare(const OpcUa_PublishedDataSetSourceDataType* a, const OpcUa_PublishedDataSetSourceDataType* b);
extern OpcUa_EncodeableType OpcUa_PublishedVariableDataType_EncodeableType;
OpcUa_Void OpcUa_PublishedVariableDataType_Initialize(OpcUa_PublishedVariableDataType* p);
OpcUa_Void OpcUa_PublishedVariableDataType_Clear(OpcUa_PublishedVariableDataType* p);
OpcUa_StatusCode OpcUa_PublishedVariableDataType_CopyTo(const OpcUa_PublishedVariableDataType* src, OpcUa_PublishedVariableDataType* dst);
OpcUa_StatusCode OpcUa_PublishedVariableDataType_Copy(const OpcUa_PublishedVariableDataType* src, OpcUa_PublishedVariableDataType** ppCopy);
OpcUa_Int32 OpcUa_PublishedVariableDataType_Compare(const OpcUa_PublishedVariableDataType* a, const OpcUa_PublishedVariableDataType* b);
extern OpcUa_EncodeableType OpcUa_PublishedDataItemsDataType_EncodeableType;
OpcUa_Void OpcUa_PublishedDataItemsDataType_Initialize(OpcUa_PublishedDataItemsDataType* p);
OpcUa_Void OpcUa_PublishedDataItemsDataType_Clear(OpcUa_PublishedDataItemsDataType* p);
OpcUa_StatusCode OpcUa_PublishedDataItemsDataType_CopyTo(const OpcUa_PublishedDataItemsDataType* src, OpcUa_PublishedDataItemsDataType* dst);
OpcUa_StatusCode OpcUa_PublishedDataItemsDataType_Copy(const OpcUa_PublishedDataItemsDataType* src, OpcUa_PublishedDataItemsDataType** ppCopy);
OpcUa_Int32 OpcUa_PublishedDataItemsDataType_Compare(const OpcUa_PublishedDataItemsDataType* a, const OpcUa_PublishedDataItemsDataType* b);
extern OpcUa_EncodeableType OpcUa_PublishedEventsDataType_EncodeableType;
OpcUa_Void OpcUa_PublishedEventsDataType_Initialize(OpcUa_PublishedEventsDataType* p);
OpcUa_Void OpcUa_PublishedEventsDataType_Clear(OpcUa_PublishedEventsDataType* p);
OpcUa_StatusCode OpcUa_PublishedEventsDataType_CopyTo(const OpcUa_PublishedEventsDataType* src, OpcUa_PublishedEventsDataType* dst);
OpcUa_StatusCode OpcUa_PublishedEventsDataType_Copy(const OpcUa_PublishedEventsDataType* src, OpcUa_PublishedEventsDataType** ppCopy);
OpcUa_Int32 OpcUa_PublishedEventsDataType_Compare(const OpcUa_PublishedEventsDataType* a, const OpcUa_PublishedEventsDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetWriterDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetWriterDataType_Initialize(OpcUa_DataSetWriterDataType* p);
OpcUa_Void OpcUa_DataSetWriterDataType_Clear(OpcUa_DataSetWriterDataType* p);
OpcUa_StatusCode OpcUa_DataSetWriterDataType_CopyTo(const OpcUa_DataSetWriterDataType* src, OpcUa_DataSetWriterDataType* dst);
OpcUa_StatusCode OpcUa_DataSetWriterDataType_Copy(const OpcUa_DataSetWriterDataType* src, OpcUa_DataSetWriterDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetWriterDataType_Compare(const OpcUa_DataSetWriterDataType* a, const OpcUa_DataSetWriterDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetWriterTransportDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetWriterTransportDataType_Initialize(OpcUa_DataSetWriterTransportDataType* p);
OpcUa_Void OpcUa_DataSetWriterTransportDataType_Clear(OpcUa_DataSetWriterTransportDataType* p);
OpcUa_StatusCode OpcUa_DataSetWriterTransportDataType_CopyTo(const OpcUa_DataSetWriterTransportDataType* src, OpcUa_DataSetWriterTransportDataType* dst);
OpcUa_StatusCode OpcUa_DataSetWriterTransportDataType_Copy(const OpcUa_DataSetWriterTransportDataType* src, OpcUa_DataSetWriterTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetWriterTransportDataType_Compare(const OpcUa_DataSetWriterTransportDataType* a, const OpcUa_DataSetWriterTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetWriterMessageDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetWriterMessageDataType_Initialize(OpcUa_DataSetWriterMessageDataType* p);
OpcUa_Void OpcUa_DataSetWriterMessageDataType_Clear(OpcUa_DataSetWriterMessageDataType* p);
OpcUa_StatusCode OpcUa_DataSetWriterMessageDataType_CopyTo(const OpcUa_DataSetWriterMessageDataType* src, OpcUa_DataSetWriterMessageDataType* dst);
OpcUa_StatusCode OpcUa_DataSetWriterMessageDataType_Copy(const OpcUa_DataSetWriterMessageDataType* src, OpcUa_DataSetWriterMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetWriterMessageDataType_Compare(const OpcUa_DataSetWriterMessageDataType* a, const OpcUa_DataSetWriterMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_PubSubGroupDataType_EncodeableType;
OpcUa_Void OpcUa_PubSubGroupDataType_Initialize(OpcUa_PubSubGroupDataType* p);
OpcUa_Void OpcUa_PubSubGroupDataType_Clear(OpcUa_PubSubGroupDataType* p);
OpcUa_StatusCode OpcUa_PubSubGroupDataType_CopyTo(const OpcUa_PubSubGroupDataType* src, OpcUa_PubSubGroupDataType* dst);
OpcUa_StatusCode OpcUa_PubSubGroupDataType_Copy(const OpcUa_PubSubGroupDataType* src, OpcUa_PubSubGroupDataType** ppCopy);
OpcUa_Int32 OpcUa_PubSubGroupDataType_Compare(const OpcUa_PubSubGroupDataType* a, const OpcUa_PubSubGroupDataType* b);
extern OpcUa_EncodeableType OpcUa_WriterGroupDataType_EncodeableType;
OpcUa_Void OpcUa_WriterGroupDataType_Initialize(OpcUa_WriterGroupDataType* p);
OpcUa_Void OpcUa_WriterGroupDataType_Clear(OpcUa_WriterGroupDataType* p);
OpcUa_StatusCode OpcUa_WriterGroupDataType_CopyTo(const OpcUa_WriterGroupDataType* src, OpcUa_WriterGroupDataType* dst);
OpcUa_StatusCode OpcUa_WriterGroupDataType_Copy(const OpcUa_WriterGroupDataType* src, OpcUa_WriterGroupDataType** ppCopy);
OpcUa_Int32 OpcUa_WriterGroupDataType_Compare(const OpcUa_WriterGroupDataType* a, const OpcUa_WriterGroupDataType* b);
extern OpcUa_EncodeableType OpcUa_WriterGroupTransportDataType_EncodeableType;
OpcUa_Void OpcUa_WriterGroupTransportDataType_Initialize(OpcUa_WriterGroupTransportDataType* p);
OpcUa_Void OpcUa_WriterGroupTransportDataType_Clear(OpcUa_WriterGroupTransportDataType* p);
OpcUa_StatusCode OpcUa_WriterGroupTransportDataType_CopyTo(const OpcUa_WriterGroupTransportDataType* src, OpcUa_WriterGroupTransportDataType* dst);
OpcUa_StatusCode OpcUa_WriterGroupTransportDataType_Copy(const OpcUa_WriterGroupTransportDataType* src, OpcUa_WriterGroupTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_WriterGroupTransportDataType_Compare(const OpcUa_WriterGroupTransportDataType* a, const OpcUa_WriterGroupTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_WriterGroupMessageDataType_EncodeableType;
OpcUa_Void OpcUa_WriterGroupMessageDataType_Initialize(OpcUa_WriterGroupMessageDataType* p);
OpcUa_Void OpcUa_WriterGroupMessageDataType_Clear(OpcUa_WriterGroupMessageDataType* p);
OpcUa_StatusCode OpcUa_WriterGroupMessageDataType_CopyTo(const OpcUa_WriterGroupMessageDataType* src, OpcUa_WriterGroupMessageDataType* dst);
OpcUa_StatusCode OpcUa_WriterGroupMessageDataType_Copy(const OpcUa_WriterGroupMessageDataType* src, OpcUa_WriterGroupMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_WriterGroupMessageDataType_Compare(const OpcUa_WriterGroupMessageDataType* a, const OpcUa_WriterGroupMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_PubSubConnectionDataType_EncodeableType;
OpcUa_Void OpcUa_PubSubConnectionDataType_Initialize(OpcUa_PubSubConnectionDataType* p);
OpcUa_Void OpcUa_PubSubConnectionDataType_Clear(OpcUa_PubSubConnectionDataType* p);
OpcUa_StatusCode OpcUa_PubSubConnectionDataType_CopyTo(const OpcUa_PubSubConnectionDataType* src, OpcUa_PubSubConnectionDataType* dst);
OpcUa_StatusCode OpcUa_PubSubConnectionDataType_Copy(const OpcUa_PubSubConnectionDataType* src, OpcUa_PubSubConnectionDataType** ppCopy);
OpcUa_Int32 OpcUa_PubSubConnectionDataType_Compare(const OpcUa_PubSubConnectionDataType* a, const OpcUa_PubSubConnectionDataType* b);
extern OpcUa_EncodeableType OpcUa_ConnectionTransportDataType_EncodeableType;
OpcUa_Void OpcUa_ConnectionTransportDataType_Initialize(OpcUa_ConnectionTransportDataType* p);
OpcUa_Void OpcUa_ConnectionTransportDataType_Clear(OpcUa_ConnectionTransportDataType* p);
OpcUa_StatusCode OpcUa_ConnectionTransportDataType_CopyTo(const OpcUa_ConnectionTransportDataType* src, OpcUa_ConnectionTransportDataType* dst);
OpcUa_StatusCode OpcUa_ConnectionTransportDataType_Copy(const OpcUa_ConnectionTransportDataType* src, OpcUa_ConnectionTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_ConnectionTransportDataType_Compare(const OpcUa_ConnectionTransportDataType* a, const OpcUa_ConnectionTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_NetworkAddressDataType_EncodeableType;
OpcUa_Void OpcUa_NetworkAddressDataType_Initialize(OpcUa_NetworkAddressDataType* p);
OpcUa_Void OpcUa_NetworkAddressDataType_Clear(OpcUa_NetworkAddressDataType* p);
OpcUa_StatusCode OpcUa_NetworkAddressDataType_CopyTo(const OpcUa_NetworkAddressDataType* src, OpcUa_NetworkAddressDataType* dst);
OpcUa_StatusCode OpcUa_NetworkAddressDataType_Copy(const OpcUa_NetworkAddressDataType* src, OpcUa_NetworkAddressDataType** ppCopy);
OpcUa_Int32 OpcUa_NetworkAddressDataType_Compare(const OpcUa_NetworkAddressDataType* a, const OpcUa_NetworkAddressDataType* b);
extern OpcUa_EncodeableType OpcUa_NetworkAddressUrlDataType_EncodeableType;
OpcUa_Void OpcUa_NetworkAddressUrlDataType_Initialize(OpcUa_NetworkAddressUrlDataType* p);
OpcUa_Void OpcUa_NetworkAddressUrlDataType_Clear(OpcUa_NetworkAddressUrlDataType* p);
OpcUa_StatusCode OpcUa_NetworkAddressUrlDataType_CopyTo(const OpcUa_NetworkAddressUrlDataType* src, OpcUa_NetworkAddressUrlDataType* dst);
OpcUa_StatusCode OpcUa_NetworkAddressUrlDataType_Copy(const OpcUa_NetworkAddressUrlDataType* src, OpcUa_NetworkAddressUrlDataType** ppCopy);
OpcUa_Int32 OpcUa_NetworkAddressUrlDataType_Compare(const OpcUa_NetworkAddressUrlDataType* a, const OpcUa_NetworkAddressUrlDataType* b);
extern OpcUa_EncodeableType OpcUa_ReaderGroupDataType_EncodeableType;
OpcUa_Void OpcUa_ReaderGroupDataType_Initialize(OpcUa_ReaderGroupDataType* p);
OpcUa_Void OpcUa_ReaderGroupDataType_Clear(OpcUa_ReaderGroupDataType* p);
OpcUa_StatusCode OpcUa_ReaderGroupDataType_CopyTo(const OpcUa_ReaderGroupDataType* src, OpcUa_ReaderGroupDataType* dst);
OpcUa_StatusCode OpcUa_ReaderGroupDataType_Copy(const OpcUa_ReaderGroupDataType* src, OpcUa_ReaderGroupDataType** ppCopy);
OpcUa_Int32 OpcUa_ReaderGroupDataType_Compare(const OpcUa_ReaderGroupDataType* a, const OpcUa_ReaderGroupDataType* b);
extern OpcUa_EncodeableType OpcUa_ReaderGroupTransportDataType_EncodeableType;
OpcUa_Void OpcUa_ReaderGroupTransportDataType_Initialize(OpcUa_ReaderGroupTransportDataType* p);
OpcUa_Void OpcUa_ReaderGroupTransportDataType_Clear(OpcUa_ReaderGroupTransportDataType* p);
OpcUa_StatusCode OpcUa_ReaderGroupTransportDataType_CopyTo(const OpcUa_ReaderGroupTransportDataType* src, OpcUa_ReaderGroupTransportDataType* dst);
OpcUa_StatusCode OpcUa_ReaderGroupTransportDataType_Copy(const OpcUa_ReaderGroupTransportDataType* src, OpcUa_ReaderGroupTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_ReaderGroupTransportDataType_Compare(const OpcUa_ReaderGroupTransportDataType* a, const OpcUa_ReaderGroupTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_ReaderGroupMessageDataType_EncodeableType;
OpcUa_Void OpcUa_ReaderGroupMessageDataType_Initialize(OpcUa_ReaderGroupMessageDataType* p);
OpcUa_Void OpcUa_ReaderGroupMessageDataType_Clear(OpcUa_ReaderGroupMessageDataType* p);
OpcUa_StatusCode OpcUa_ReaderGroupMessageDataType_CopyTo(const OpcUa_ReaderGroupMessageDataType* src, OpcUa_ReaderGroupMessageDataType* dst);
OpcUa_StatusCode OpcUa_ReaderGroupMessageDataType_Copy(const OpcUa_ReaderGroupMessageDataType* src, OpcUa_ReaderGroupMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_ReaderGroupMessageDataType_Compare(const OpcUa_ReaderGroupMessageDataType* a, const OpcUa_ReaderGroupMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetReaderDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetReaderDataType_Initialize(OpcUa_DataSetReaderDataType* p);
OpcUa_Void OpcUa_DataSetReaderDataType_Clear(OpcUa_DataSetReaderDataType* p);
OpcUa_StatusCode OpcUa_DataSetReaderDataType_CopyTo(const OpcUa_DataSetReaderDataType* src, OpcUa_DataSetReaderDataType* dst);
OpcUa_StatusCode OpcUa_DataSetReaderDataType_Copy(const OpcUa_DataSetReaderDataType* src, OpcUa_DataSetReaderDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetReaderDataType_Compare(const OpcUa_DataSetReaderDataType* a, const OpcUa_DataSetReaderDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetReaderTransportDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetReaderTransportDataType_Initialize(OpcUa_DataSetReaderTransportDataType* p);
OpcUa_Void OpcUa_DataSetReaderTransportDataType_Clear(OpcUa_DataSetReaderTransportDataType* p);
OpcUa_StatusCode OpcUa_DataSetReaderTransportDataType_CopyTo(const OpcUa_DataSetReaderTransportDataType* src, OpcUa_DataSetReaderTransportDataType* dst);
OpcUa_StatusCode OpcUa_DataSetReaderTransportDataType_Copy(const OpcUa_DataSetReaderTransportDataType* src, OpcUa_DataSetReaderTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetReaderTransportDataType_Compare(const OpcUa_DataSetReaderTransportDataType* a, const OpcUa_DataSetReaderTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_DataSetReaderMessageDataType_EncodeableType;
OpcUa_Void OpcUa_DataSetReaderMessageDataType_Initialize(OpcUa_DataSetReaderMessageDataType* p);
OpcUa_Void OpcUa_DataSetReaderMessageDataType_Clear(OpcUa_DataSetReaderMessageDataType* p);
OpcUa_StatusCode OpcUa_DataSetReaderMessageDataType_CopyTo(const OpcUa_DataSetReaderMessageDataType* src, OpcUa_DataSetReaderMessageDataType* dst);
OpcUa_StatusCode OpcUa_DataSetReaderMessageDataType_Copy(const OpcUa_DataSetReaderMessageDataType* src, OpcUa_DataSetReaderMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_DataSetReaderMessageDataType_Compare(const OpcUa_DataSetReaderMessageDataType* a, const OpcUa_DataSetReaderMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_SubscribedDataSetDataType_EncodeableType;
OpcUa_Void OpcUa_SubscribedDataSetDataType_Initialize(OpcUa_SubscribedDataSetDataType* p);
OpcUa_Void OpcUa_SubscribedDataSetDataType_Clear(OpcUa_SubscribedDataSetDataType* p);
OpcUa_StatusCode OpcUa_SubscribedDataSetDataType_CopyTo(const OpcUa_SubscribedDataSetDataType* src, OpcUa_SubscribedDataSetDataType* dst);
OpcUa_StatusCode OpcUa_SubscribedDataSetDataType_Copy(const OpcUa_SubscribedDataSetDataType* src, OpcUa_SubscribedDataSetDataType** ppCopy);
OpcUa_Int32 OpcUa_SubscribedDataSetDataType_Compare(const OpcUa_SubscribedDataSetDataType* a, const OpcUa_SubscribedDataSetDataType* b);
extern OpcUa_EncodeableType OpcUa_TargetVariablesDataType_EncodeableType;
OpcUa_Void OpcUa_TargetVariablesDataType_Initialize(OpcUa_TargetVariablesDataType* p);
OpcUa_Void OpcUa_TargetVariablesDataType_Clear(OpcUa_TargetVariablesDataType* p);
OpcUa_StatusCode OpcUa_TargetVariablesDataType_CopyTo(const OpcUa_TargetVariablesDataType* src, OpcUa_TargetVariablesDataType* dst);
OpcUa_StatusCode OpcUa_TargetVariablesDataType_Copy(const OpcUa_TargetVariablesDataType* src, OpcUa_TargetVariablesDataType** ppCopy);
OpcUa_Int32 OpcUa_TargetVariablesDataType_Compare(const OpcUa_TargetVariablesDataType* a, const OpcUa_TargetVariablesDataType* b);
extern OpcUa_EncodeableType OpcUa_FieldTargetDataType_EncodeableType;
OpcUa_Void OpcUa_FieldTargetDataType_Initialize(OpcUa_FieldTargetDataType* p);
OpcUa_Void OpcUa_FieldTargetDataType_Clear(OpcUa_FieldTargetDataType* p);
OpcUa_StatusCode OpcUa_FieldTargetDataType_CopyTo(const OpcUa_FieldTargetDataType* src, OpcUa_FieldTargetDataType* dst);
OpcUa_StatusCode OpcUa_FieldTargetDataType_Copy(const OpcUa_FieldTargetDataType* src, OpcUa_FieldTargetDataType** ppCopy);
OpcUa_Int32 OpcUa_FieldTargetDataType_Compare(const OpcUa_FieldTargetDataType* a, const OpcUa_FieldTargetDataType* b);
extern OpcUa_EncodeableType OpcUa_SubscribedDataSetMirrorDataType_EncodeableType;
OpcUa_Void OpcUa_SubscribedDataSetMirrorDataType_Initialize(OpcUa_SubscribedDataSetMirrorDataType* p);
OpcUa_Void OpcUa_SubscribedDataSetMirrorDataType_Clear(OpcUa_SubscribedDataSetMirrorDataType* p);
OpcUa_StatusCode OpcUa_SubscribedDataSetMirrorDataType_CopyTo(const OpcUa_SubscribedDataSetMirrorDataType* src, OpcUa_SubscribedDataSetMirrorDataType* dst);
OpcUa_StatusCode OpcUa_SubscribedDataSetMirrorDataType_Copy(const OpcUa_SubscribedDataSetMirrorDataType* src, OpcUa_SubscribedDataSetMirrorDataType** ppCopy);
OpcUa_Int32 OpcUa_SubscribedDataSetMirrorDataType_Compare(const OpcUa_SubscribedDataSetMirrorDataType* a, const OpcUa_SubscribedDataSetMirrorDataType* b);
extern OpcUa_EncodeableType OpcUa_PubSubConfigurationDataType_EncodeableType;
OpcUa_Void OpcUa_PubSubConfigurationDataType_Initialize(OpcUa_PubSubConfigurationDataType* p);
OpcUa_Void OpcUa_PubSubConfigurationDataType_Clear(OpcUa_PubSubConfigurationDataType* p);
OpcUa_StatusCode OpcUa_PubSubConfigurationDataType_CopyTo(const OpcUa_PubSubConfigurationDataType* src, OpcUa_PubSubConfigurationDataType* dst);
OpcUa_StatusCode OpcUa_PubSubConfigurationDataType_Copy(const OpcUa_PubSubConfigurationDataType* src, OpcUa_PubSubConfigurationDataType** ppCopy);
OpcUa_Int32 OpcUa_PubSubConfigurationDataType_Compare(const OpcUa_PubSubConfigurationDataType* a, const OpcUa_PubSubConfigurationDataType* b);
extern OpcUa_EncodeableType OpcUa_UadpWriterGroupMessageDataType_EncodeableType;
OpcUa_Void OpcUa_UadpWriterGroupMessageDataType_Initialize(OpcUa_UadpWriterGroupMessageDataType* p);
OpcUa_Void OpcUa_UadpWriterGroupMessageDataType_Clear(OpcUa_UadpWriterGroupMessageDataType* p);
OpcUa_StatusCode OpcUa_UadpWriterGroupMessageDataType_CopyTo(const OpcUa_UadpWriterGroupMessageDataType* src, OpcUa_UadpWriterGroupMessageDataType* dst);
OpcUa_StatusCode OpcUa_UadpWriterGroupMessageDataType_Copy(const OpcUa_UadpWriterGroupMessageDataType* src, OpcUa_UadpWriterGroupMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_UadpWriterGroupMessageDataType_Compare(const OpcUa_UadpWriterGroupMessageDataType* a, const OpcUa_UadpWriterGroupMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_UadpDataSetWriterMessageDataType_EncodeableType;
OpcUa_Void OpcUa_UadpDataSetWriterMessageDataType_Initialize(OpcUa_UadpDataSetWriterMessageDataType* p);
OpcUa_Void OpcUa_UadpDataSetWriterMessageDataType_Clear(OpcUa_UadpDataSetWriterMessageDataType* p);
OpcUa_StatusCode OpcUa_UadpDataSetWriterMessageDataType_CopyTo(const OpcUa_UadpDataSetWriterMessageDataType* src, OpcUa_UadpDataSetWriterMessageDataType* dst);
OpcUa_StatusCode OpcUa_UadpDataSetWriterMessageDataType_Copy(const OpcUa_UadpDataSetWriterMessageDataType* src, OpcUa_UadpDataSetWriterMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_UadpDataSetWriterMessageDataType_Compare(const OpcUa_UadpDataSetWriterMessageDataType* a, const OpcUa_UadpDataSetWriterMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_UadpDataSetReaderMessageDataType_EncodeableType;
OpcUa_Void OpcUa_UadpDataSetReaderMessageDataType_Initialize(OpcUa_UadpDataSetReaderMessageDataType* p);
OpcUa_Void OpcUa_UadpDataSetReaderMessageDataType_Clear(OpcUa_UadpDataSetReaderMessageDataType* p);
OpcUa_StatusCode OpcUa_UadpDataSetReaderMessageDataType_CopyTo(const OpcUa_UadpDataSetReaderMessageDataType* src, OpcUa_UadpDataSetReaderMessageDataType* dst);
OpcUa_StatusCode OpcUa_UadpDataSetReaderMessageDataType_Copy(const OpcUa_UadpDataSetReaderMessageDataType* src, OpcUa_UadpDataSetReaderMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_UadpDataSetReaderMessageDataType_Compare(const OpcUa_UadpDataSetReaderMessageDataType* a, const OpcUa_UadpDataSetReaderMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_JsonWriterGroupMessageDataType_EncodeableType;
OpcUa_Void OpcUa_JsonWriterGroupMessageDataType_Initialize(OpcUa_JsonWriterGroupMessageDataType* p);
OpcUa_Void OpcUa_JsonWriterGroupMessageDataType_Clear(OpcUa_JsonWriterGroupMessageDataType* p);
OpcUa_StatusCode OpcUa_JsonWriterGroupMessageDataType_CopyTo(const OpcUa_JsonWriterGroupMessageDataType* src, OpcUa_JsonWriterGroupMessageDataType* dst);
OpcUa_StatusCode OpcUa_JsonWriterGroupMessageDataType_Copy(const OpcUa_JsonWriterGroupMessageDataType* src, OpcUa_JsonWriterGroupMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_JsonWriterGroupMessageDataType_Compare(const OpcUa_JsonWriterGroupMessageDataType* a, const OpcUa_JsonWriterGroupMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_JsonDataSetWriterMessageDataType_EncodeableType;
OpcUa_Void OpcUa_JsonDataSetWriterMessageDataType_Initialize(OpcUa_JsonDataSetWriterMessageDataType* p);
OpcUa_Void OpcUa_JsonDataSetWriterMessageDataType_Clear(OpcUa_JsonDataSetWriterMessageDataType* p);
OpcUa_StatusCode OpcUa_JsonDataSetWriterMessageDataType_CopyTo(const OpcUa_JsonDataSetWriterMessageDataType* src, OpcUa_JsonDataSetWriterMessageDataType* dst);
OpcUa_StatusCode OpcUa_JsonDataSetWriterMessageDataType_Copy(const OpcUa_JsonDataSetWriterMessageDataType* src, OpcUa_JsonDataSetWriterMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_JsonDataSetWriterMessageDataType_Compare(const OpcUa_JsonDataSetWriterMessageDataType* a, const OpcUa_JsonDataSetWriterMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_JsonDataSetReaderMessageDataType_EncodeableType;
OpcUa_Void OpcUa_JsonDataSetReaderMessageDataType_Initialize(OpcUa_JsonDataSetReaderMessageDataType* p);
OpcUa_Void OpcUa_JsonDataSetReaderMessageDataType_Clear(OpcUa_JsonDataSetReaderMessageDataType* p);
OpcUa_StatusCode OpcUa_JsonDataSetReaderMessageDataType_CopyTo(const OpcUa_JsonDataSetReaderMessageDataType* src, OpcUa_JsonDataSetReaderMessageDataType* dst);
OpcUa_StatusCode OpcUa_JsonDataSetReaderMessageDataType_Copy(const OpcUa_JsonDataSetReaderMessageDataType* src, OpcUa_JsonDataSetReaderMessageDataType** ppCopy);
OpcUa_Int32 OpcUa_JsonDataSetReaderMessageDataType_Compare(const OpcUa_JsonDataSetReaderMessageDataType* a, const OpcUa_JsonDataSetReaderMessageDataType* b);
extern OpcUa_EncodeableType OpcUa_DatagramConnectionTransportDataType_EncodeableType;
OpcUa_Void OpcUa_DatagramConnectionTransportDataType_Initialize(OpcUa_DatagramConnectionTransportDataType* p);
OpcUa_Void OpcUa_DatagramConnectionTransportDataType_Clear(OpcUa_DatagramConnectionTransportDataType* p);
OpcUa_StatusCode OpcUa_DatagramConnectionTransportDataType_CopyTo(const OpcUa_DatagramConnectionTransportDataType* src, OpcUa_DatagramConnectionTransportDataType* dst);
OpcUa_StatusCode OpcUa_DatagramConnectionTransportDataType_Copy(const OpcUa_DatagramConnectionTransportDataType* src, OpcUa_DatagramConnectionTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_DatagramConnectionTransportDataType_Compare(const OpcUa_DatagramConnectionTransportDataType* a, const OpcUa_DatagramConnectionTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_DatagramWriterGroupTransportDataType_EncodeableType;
OpcUa_Void OpcUa_DatagramWriterGroupTransportDataType_Initialize(OpcUa_DatagramWriterGroupTransportDataType* p);
OpcUa_Void OpcUa_DatagramWriterGroupTransportDataType_Clear(OpcUa_DatagramWriterGroupTransportDataType* p);
OpcUa_StatusCode OpcUa_DatagramWriterGroupTransportDataType_CopyTo(const OpcUa_DatagramWriterGroupTransportDataType* src, OpcUa_DatagramWriterGroupTransportDataType* dst);
OpcUa_StatusCode OpcUa_DatagramWriterGroupTransportDataType_Copy(const OpcUa_DatagramWriterGroupTransportDataType* src, OpcUa_DatagramWriterGroupTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_DatagramWriterGroupTransportDataType_Compare(const OpcUa_DatagramWriterGroupTransportDataType* a, const OpcUa_DatagramWriterGroupTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_BrokerConnectionTransportDataType_EncodeableType;
OpcUa_Void OpcUa_BrokerConnectionTransportDataType_Initialize(OpcUa_BrokerConnectionTransportDataType* p);
OpcUa_Void OpcUa_BrokerConnectionTransportDataType_Clear(OpcUa_BrokerConnectionTransportDataType* p);
OpcUa_StatusCode OpcUa_BrokerConnectionTransportDataType_CopyTo(const OpcUa_BrokerConnectionTransportDataType* src, OpcUa_BrokerConnectionTransportDataType* dst);
OpcUa_StatusCode OpcUa_BrokerConnectionTransportDataType_Copy(const OpcUa_BrokerConnectionTransportDataType* src, OpcUa_BrokerConnectionTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_BrokerConnectionTransportDataType_Compare(const OpcUa_BrokerConnectionTransportDataType* a, const OpcUa_BrokerConnectionTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_BrokerWriterGroupTransportDataType_EncodeableType;
OpcUa_Void OpcUa_BrokerWriterGroupTransportDataType_Initialize(OpcUa_BrokerWriterGroupTransportDataType* p);
OpcUa_Void OpcUa_BrokerWriterGroupTransportDataType_Clear(OpcUa_BrokerWriterGroupTransportDataType* p);
OpcUa_StatusCode OpcUa_BrokerWriterGroupTransportDataType_CopyTo(const OpcUa_BrokerWriterGroupTransportDataType* src, OpcUa_BrokerWriterGroupTransportDataType* dst);
OpcUa_StatusCode OpcUa_BrokerWriterGroupTransportDataType_Copy(const OpcUa_BrokerWriterGroupTransportDataType* src, OpcUa_BrokerWriterGroupTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_BrokerWriterGroupTransportDataType_Compare(const OpcUa_BrokerWriterGroupTransportDataType* a, const OpcUa_BrokerWriterGroupTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType;
OpcUa_Void OpcUa_BrokerDataSetWriterTransportDataType_Initialize(OpcUa_BrokerDataSetWriterTransportDataType* p);
OpcUa_Void OpcUa_BrokerDataSetWriterTransportDataType_Clear(OpcUa_BrokerDataSetWriterTransportDataType* p);
OpcUa_StatusCode OpcUa_BrokerDataSetWriterTransportDataType_CopyTo(const OpcUa_BrokerDataSetWriterTransportDataType* src, OpcUa_BrokerDataSetWriterTransportDataType* dst);
OpcUa_StatusCode OpcUa_BrokerDataSetWriterTransportDataType_Copy(const OpcUa_BrokerDataSetWriterTransportDataType* src, OpcUa_BrokerDataSetWriterTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_BrokerDataSetWriterTransportDataType_Compare(const OpcUa_BrokerDataSetWriterTransportDataType* a, const OpcUa_BrokerDataSetWriterTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType;
OpcUa_Void OpcUa_BrokerDataSetReaderTransportDataType_Initialize(OpcUa_BrokerDataSetReaderTransportDataType* p);
OpcUa_Void OpcUa_BrokerDataSetReaderTransportDataType_Clear(OpcUa_BrokerDataSetReaderTransportDataType* p);
OpcUa_StatusCode OpcUa_BrokerDataSetReaderTransportDataType_CopyTo(const OpcUa_BrokerDataSetReaderTransportDataType* src, OpcUa_BrokerDataSetReaderTransportDataType* dst);
OpcUa_StatusCode OpcUa_BrokerDataSetReaderTransportDataType_Copy(const OpcUa_BrokerDataSetReaderTransportDataType* src, OpcUa_BrokerDataSetReaderTransportDataType** ppCopy);
OpcUa_Int32 OpcUa_BrokerDataSetReaderTransportDataType_Compare(const OpcUa_BrokerDataSetReaderTransportDataType* a, const OpcUa_BrokerDataSetReaderTransportDataType* b);
extern OpcUa_EncodeableType OpcUa_RolePermissionType_EncodeableType;
OpcUa_Void OpcUa_RolePermissionType_Initialize(OpcUa_RolePermissionType* p);
OpcUa_Void OpcUa_RolePermissionType_Clear(OpcUa_RolePermissionType* p);
OpcUa_StatusCode OpcUa_RolePermissionType_CopyTo(const OpcUa_RolePermissionType* src, OpcUa_RolePermissionType* dst);
OpcUa_StatusCode OpcUa_RolePermissionType_Copy(const OpcUa_RolePermissionType* src, OpcUa_RolePermissionType** ppCopy);
OpcUa_Int32 OpcUa_RolePermissionType_Compare(const OpcUa_RolePermissionType* a, const OpcUa_RolePermissionType* b);
extern OpcUa_EncodeableType OpcUa_StructureField_EncodeableType;
OpcUa_Void OpcUa_StructureField_Initialize(OpcUa_StructureField* p);
OpcUa_Void OpcUa_StructureField_Clear(OpcUa_StructureField* p);
OpcUa_StatusCode OpcUa_StructureField_CopyTo(const OpcUa_StructureField* src, OpcUa_StructureField* dst);
OpcUa_StatusCode OpcUa_StructureField_Copy(const OpcUa_StructureField* src, OpcUa_StructureField** ppCopy);
OpcUa_Int32 OpcUa_StructureField_Compare(const OpcUa_StructureField* a, const OpcUa_StructureField* b);
extern OpcUa_EncodeableType OpcUa_StructureDefinition_EncodeableType;
OpcUa_Void OpcUa_StructureDefinition_Initialize(OpcUa_StructureDefinition* p);
OpcUa_Void OpcUa_StructureDefinition_Clear(OpcUa_StructureDefinition* p);
OpcUa_StatusCode OpcUa_StructureDefinition_CopyTo(const OpcUa_StructureDefinition* src, OpcUa_StructureDefinition* dst);
OpcUa_StatusCode OpcUa_StructureDefinition_Copy(const OpcUa_StructureDefinition* src, OpcUa_StructureDefinition** ppCopy);
OpcUa_Int32 OpcUa_StructureDefinition_Compare(const OpcUa_StructureDefinition* a, const OpcUa_StructureDefinition* b);
extern OpcUa_EncodeableType OpcUa_EnumDefinition_EncodeableType;
OpcUa_Void OpcUa_EnumDefinition_Initialize(OpcUa_EnumDefinition* p);
OpcUa_Void OpcUa_EnumDefinition_Clear(OpcUa_EnumDefinition* p);
OpcUa_StatusCode OpcUa_EnumDefinition_CopyTo(const OpcUa_EnumDefinition* src, OpcUa_EnumDefinition* dst);
OpcUa_StatusCode OpcUa_EnumDefinition_Copy(const OpcUa_EnumDefinition* src, OpcUa_EnumDefinition** ppCopy);
OpcUa_Int32 OpcUa_EnumDefinition_Compare(const OpcUa_EnumDefinition* a, const OpcUa_EnumDefinition* b);
extern OpcUa_EncodeableType OpcUa_Node_EncodeableType;
OpcUa_Void OpcUa_Node_Initialize(OpcUa_Node* p);
OpcUa_Void OpcUa_Node_Clear(OpcUa_Node* p);
OpcUa_StatusCode OpcUa_Node_CopyTo(const OpcUa_Node* src, OpcUa_Node* dst);
OpcUa_StatusCode OpcUa_Node_Copy(const OpcUa_Node* src, OpcUa_Node** ppCopy);
OpcUa_Int32 OpcUa_Node_Compare(const OpcUa_Node* a, const OpcUa_Node* b);
extern OpcUa_EncodeableType OpcUa_InstanceNode_EncodeableType;
OpcUa_Void OpcUa_InstanceNode_Initialize(OpcUa_InstanceNode* p);
OpcUa_Void OpcUa_InstanceNode_Clear(OpcUa_InstanceNode* p);
OpcUa_StatusCode OpcUa_InstanceNode_CopyTo(const OpcUa_InstanceNode* src, OpcUa_InstanceNode* dst);
OpcUa_StatusCode OpcUa_InstanceNode_Copy(const OpcUa_InstanceNode* src, OpcUa_InstanceNode** ppCopy);
OpcUa_Int32 OpcUa_InstanceNode_Compare(const OpcUa_InstanceNode* a, const OpcUa_InstanceNode* b);
extern OpcUa_EncodeableType OpcUa_TypeNode_EncodeableType;
OpcUa_Void OpcUa_TypeNode_Initialize(OpcUa_TypeNode* p);
OpcUa_Void OpcUa_TypeNode_Clear(OpcUa_TypeNode* p);
OpcUa_StatusCode OpcUa_TypeNode_CopyTo(const OpcUa_TypeNode* src, OpcUa_TypeNode* dst);
OpcUa_StatusCode OpcUa_TypeNode_Copy(const OpcUa_TypeNode* src, OpcUa_TypeNode** ppCopy);
OpcUa_Int32 OpcUa_TypeNode_Compare(const OpcUa_TypeNode* a, const OpcUa_TypeNode* b);
extern OpcUa_EncodeableType OpcUa_ObjectNode_EncodeableType;
OpcUa_Void OpcUa_ObjectNode_Initialize(OpcUa_ObjectNode* p);
OpcUa_Void OpcUa_ObjectNode_Clear(OpcUa_ObjectNode* p);
OpcUa_StatusCode OpcUa_ObjectNode_CopyTo(const OpcUa_ObjectNode* src, OpcUa_ObjectNode* dst);
OpcUa_StatusCode OpcUa_ObjectNode_Copy(const OpcUa_ObjectNode* src, OpcUa_ObjectNode** ppCopy);
OpcUa_Int32 OpcUa_ObjectNode_Compare(const OpcUa_ObjectNode* a, const OpcUa_ObjectNode* b);
extern OpcUa_EncodeableType OpcUa_ObjectTypeNode_EncodeableType;
OpcUa_Void OpcUa_ObjectTypeNode_Initialize(OpcUa_ObjectTypeNode* p);
OpcUa_Void OpcUa_ObjectTypeNode_Clear(OpcUa_ObjectTypeNode* p);
OpcUa_StatusCode OpcUa_ObjectTypeNode_CopyTo(const OpcUa_ObjectTypeNode* src, OpcUa_ObjectTypeNode* dst);
OpcUa_StatusCode OpcUa_ObjectTypeNode_Copy(const OpcUa_ObjectTypeNode* src, OpcUa_ObjectTypeNode** ppCopy);
OpcUa_Int32 OpcUa_ObjectTypeNode_Compare(const OpcUa_ObjectTypeNode* a, const OpcUa_ObjectTypeNode* b);
extern OpcUa_EncodeableType OpcUa_VariableNode_EncodeableType;
OpcUa_Void OpcUa_VariableNode_Initialize(OpcUa_VariableNode* p);
OpcUa_Void OpcUa_VariableNode_Clear(OpcUa_VariableNode* p);
OpcUa_StatusCode OpcUa_VariableNode_CopyTo(const OpcUa_VariableNode* src, OpcUa_VariableNode* dst);
OpcUa_StatusCode OpcUa_VariableNode_Copy(const OpcUa_VariableNode* src, OpcUa_VariableNode** ppCopy);
OpcUa_Int32 OpcUa_VariableNode_Compare(const OpcUa_VariableNode* a, const OpcUa_VariableNode* b);
extern OpcUa_EncodeableType OpcUa_VariableTypeNode_EncodeableType;
OpcUa_Void OpcUa_VariableTypeNode_Initialize(OpcUa_VariableTypeNode* p);
OpcUa_Void OpcUa_VariableTypeNode_Clear(OpcUa_VariableTypeNode* p);
OpcUa_StatusCode OpcUa_VariableTypeNode_CopyTo(const OpcUa_VariableTypeNode* src, OpcUa_VariableTypeNode* dst);
OpcUa_StatusCode OpcUa_VariableTypeNode_Copy(const OpcUa_VariableTypeNode* src, OpcUa_VariableTypeNode** ppCopy);
OpcUa_Int32 OpcUa_VariableTypeNode_Compare(const OpcUa_VariableTypeNode* a, const OpcUa_VariableTypeNode* b);
extern OpcUa_EncodeableType OpcUa_ReferenceTypeNode_EncodeableType;
OpcUa_Void OpcUa_ReferenceTypeNode_Initialize(OpcUa_ReferenceTypeNode* p);
OpcUa_Void OpcUa_ReferenceTypeNode_Clear(OpcUa_ReferenceTypeNode* p);
OpcUa_StatusCode OpcUa_ReferenceTypeNode_CopyTo(const OpcUa_ReferenceTypeNode* src, OpcUa_ReferenceTypeNode* dst);
OpcUa_StatusCode OpcUa_ReferenceTypeNode_Copy(const OpcUa_ReferenceTypeNode* src, OpcUa_ReferenceTypeNode** ppCopy);
OpcUa_Int32 OpcUa_ReferenceTypeNode_Compare(const OpcUa_ReferenceTypeNode* a, const OpcUa_ReferenceTypeNode* b);
extern OpcUa_EncodeableType OpcUa_MethodNode_EncodeableType;
OpcUa_Void OpcUa_MethodNode_Initialize(OpcUa_MethodNode* p);
OpcUa_Void OpcUa_MethodNode_Clear(OpcUa_MethodNode* p);
OpcUa_StatusCode OpcUa_MethodNode_CopyTo(const OpcUa_MethodNode* src, OpcUa_MethodNode* dst);
OpcUa_StatusCode OpcUa_MethodNode_Copy(const OpcUa_MethodNode* src, OpcUa_MethodNode** ppCopy);
OpcUa_Int32 OpcUa_MethodNode_Compare(const OpcUa_MethodNode* a, const OpcUa_MethodNode* b);
extern OpcUa_EncodeableType OpcUa_ViewNode_EncodeableType;
OpcUa_Void OpcUa_ViewNode_Initialize(OpcUa_ViewNode* p);
OpcUa_Void OpcUa_ViewNode_Clear(OpcUa_ViewNode* p);
OpcUa_StatusCode OpcUa_ViewNode_CopyTo(const OpcUa_ViewNode* src, OpcUa_ViewNode* dst);
OpcUa_StatusCode OpcUa_ViewNode_Copy(const OpcUa_ViewNode* src, OpcUa_ViewNode** ppCopy);
OpcUa_Int32 OpcUa_ViewNode_Compare(const OpcUa_ViewNode* a, const OpcUa_ViewNode* b);
extern OpcUa_EncodeableType OpcUa_DataTypeNode_EncodeableType;
OpcUa_Void OpcUa_DataTypeNode_Initialize(OpcUa_DataTypeNode* p);
OpcUa_Void OpcUa_DataTypeNode_Clear(OpcUa_DataTypeNode* p);
OpcUa_StatusCode OpcUa_DataTypeNode_CopyTo(const OpcUa_DataTypeNode* src, OpcUa_DataTypeNode* dst);
OpcUa_StatusCode OpcUa_DataTypeNode_Copy(const OpcUa_DataTypeNode* src, OpcUa_DataTypeNode** ppCopy);
OpcUa_Int32 OpcUa_DataTypeNode_Compare(const OpcUa_DataTypeNode* a, const OpcUa_DataTypeNode* b);
extern OpcUa_EncodeableType OpcUa_ReferenceNode_EncodeableType;
OpcUa_Void OpcUa_ReferenceNode_Initialize(OpcUa_ReferenceNode* p);
OpcUa_Void OpcUa_ReferenceNode_Clear(OpcUa_ReferenceNode* p);
OpcUa_StatusCode OpcUa_ReferenceNode_CopyTo(const OpcUa_ReferenceNode* src, OpcUa_ReferenceNode* dst);
OpcUa_StatusCode OpcUa_ReferenceNode_Copy(const OpcUa_ReferenceNode* src, OpcUa_ReferenceNode** ppCopy);
OpcUa_Int32 OpcUa_ReferenceNode_Compare(const OpcUa_ReferenceNode* a, const OpcUa_ReferenceNode* b);
extern OpcUa_EncodeableType OpcUa_Argument_EncodeableType;
OpcUa_Void OpcUa_Argument_Initialize(OpcUa_Argument* p);
OpcUa_Void OpcUa_Argument_Clear(OpcUa_Argument* p);
OpcUa_StatusCode OpcUa_Argument_CopyTo(const OpcUa_Argument* src, OpcUa_Argument* dst);
OpcUa_StatusCode OpcUa_Argument_Copy(const OpcUa_Argument* src, OpcUa_Argument** ppCopy);
OpcUa_Int32 OpcUa_Argument_Compare(const OpcUa_Argument* a, const OpcUa_Argument* b);
extern OpcUa_EncodeableType OpcUa_EnumValueType_EncodeableType;
OpcUa_Void OpcUa_EnumValueType_Initialize(OpcUa_EnumValueType* p);
OpcUa_Void OpcUa_EnumValueType_Clear(OpcUa_EnumValueType* p);
OpcUa_StatusCode OpcUa_EnumValueType_CopyTo(const OpcUa_EnumValueType* src, OpcUa_EnumValueType* dst);
OpcUa_StatusCode OpcUa_EnumValueType_Copy(const OpcUa_EnumValueType* src, OpcUa_EnumValueType** ppCopy);
OpcUa_Int32 OpcUa_EnumValueType_Compare(const OpcUa_EnumValueType* a, const OpcUa_EnumValueType* b);
extern OpcUa_EncodeableType OpcUa_EnumField_EncodeableType;
OpcUa_Void OpcUa_EnumField_Initialize(OpcUa_EnumField* p);
OpcUa_Void OpcUa_EnumField_Clear(OpcUa_EnumField* p);
OpcUa_StatusCode OpcUa_EnumField_CopyTo(const OpcUa_EnumField* src, OpcUa_EnumField* dst);
OpcUa_StatusCode OpcUa_EnumField_Copy(const OpcUa_EnumField* src, OpcUa_EnumField** ppCopy);
OpcUa_Int32 OpcUa_EnumField_Compare(const OpcUa_EnumField* a, const OpcUa_EnumField* b);
extern OpcUa_EncodeableType OpcUa_OptionSet_EncodeableType;
OpcUa_Void OpcUa_OptionSet_Initialize(OpcUa_OptionSet* p);
OpcUa_Void OpcUa_OptionSet_Clear(OpcUa_OptionSet* p);
OpcUa_StatusCode OpcUa_OptionSet_CopyTo(const OpcUa_OptionSet* src, OpcUa_OptionSet* dst);
OpcUa_StatusCode OpcUa_OptionSet_Copy(const OpcUa_OptionSet* src, OpcUa_OptionSet** ppCopy);
OpcUa_Int32 OpcUa_OptionSet_Compare(const OpcUa_OptionSet* a, const OpcUa_OptionSet* b);
extern OpcUa_EncodeableType OpcUa_Union_EncodeableType;
OpcUa_Void OpcUa_Union_Initialize(OpcUa_Union* p);
OpcUa_Void OpcUa_Union_Clear(OpcUa_Union* p);
OpcUa_StatusCode OpcUa_Union_CopyTo(const OpcUa_Union* src, OpcUa_Union* dst);
OpcUa_StatusCode OpcUa_Union_Copy(const OpcUa_Union* src, OpcUa_Union** ppCopy);
OpcUa_Int32 OpcUa_Union_Compare(const OpcUa_Union* a, const OpcUa_Union* b);
extern OpcUa_EncodeableType OpcUa_TimeZoneDataType_EncodeableType;
OpcUa_Void OpcUa_TimeZoneDataType_Initialize(OpcUa_TimeZoneDataType* p);
OpcUa_Void OpcUa_TimeZoneDataType_Clear(OpcUa_TimeZoneDataType* p);
OpcUa_StatusCode OpcUa_TimeZoneDataType_CopyTo(const OpcUa_TimeZoneDataType* src, OpcUa_TimeZoneDataType* dst);
OpcUa_StatusCode OpcUa_TimeZoneDataType_Copy(const OpcUa_TimeZoneDataType* src, OpcUa_TimeZoneDataType** ppCopy);
OpcUa_Int32 OpcUa_TimeZoneDataType_Compare(const OpcUa_TimeZoneDataType* a, const OpcUa_TimeZoneDataType* b);
extern OpcUa_EncodeableType OpcUa_ApplicationDescription_EncodeableType;
OpcUa_Void OpcUa_ApplicationDescription_Initialize(OpcUa_ApplicationDescription* p);
OpcUa_Void OpcUa_ApplicationDescription_Clear(OpcUa_ApplicationDescription* p);
OpcUa_StatusCode OpcUa_ApplicationDescription_CopyTo(const OpcUa_ApplicationDescription* src, OpcUa_ApplicationDescription* dst);
OpcUa_StatusCode OpcUa_ApplicationDescription_Copy(const OpcUa_ApplicationDescription* src, OpcUa_ApplicationDescription** ppCopy);
OpcUa_Int32 OpcUa_ApplicationDescription_Compare(const OpcUa_ApplicationDescription* a, const OpcUa_ApplicationDescription* b);
extern OpcUa_EncodeableType OpcUa_RequestHeader_EncodeableType;
OpcUa_Void OpcUa_RequestHeader_Initialize(OpcUa_RequestHeader* p);
OpcUa_Void OpcUa_RequestHeader_Clear(OpcUa_RequestHeader* p);
OpcUa_StatusCode OpcUa_RequestHeader_CopyTo(const OpcUa_RequestHeader* src, OpcUa_RequestHeader* dst);
OpcUa_StatusCode OpcUa_RequestHeader_Copy(const OpcUa_RequestHeader* src, OpcUa_RequestHeader** ppCopy);
OpcUa_Int32 OpcUa_RequestHeader_Compare(const OpcUa_RequestHeader* a, const OpcUa_RequestHeader* b);
extern OpcUa_EncodeableType OpcUa_ResponseHeader_EncodeableType;
OpcUa_Void OpcUa_ResponseHeader_Initialize(OpcUa_ResponseHeader* p);
OpcUa_Void OpcUa_ResponseHeader_Clear(OpcUa_ResponseHeader* p);
OpcUa_StatusCode OpcUa_ResponseHeader_CopyTo(const OpcUa_ResponseHeader* src, OpcUa_ResponseHeader* dst);
OpcUa_StatusCode OpcUa_ResponseHeader_Copy(const OpcUa_ResponseHeader* src, OpcUa_ResponseHeader** ppCopy);
OpcUa_Int32 OpcUa_ResponseHeader_Compare(const OpcUa_ResponseHeader* a, const OpcUa_ResponseHeader* b);
extern OpcUa_EncodeableType OpcUa_ServiceFault_EncodeableType;
OpcUa_Void OpcUa_ServiceFault_Initialize(OpcUa_ServiceFault* p);
OpcUa_Void OpcUa_ServiceFault_Clear(OpcUa_ServiceFault* p);
OpcUa_StatusCode OpcUa_ServiceFault_CopyTo(const OpcUa_ServiceFault* src, OpcUa_ServiceFault* dst);
OpcUa_StatusCode OpcUa_ServiceFault_Copy(const OpcUa_ServiceFault* src, OpcUa_ServiceFault** ppCopy);
OpcUa_Int32 OpcUa_ServiceFault_Compare(const OpcUa_ServiceFault* a, const OpcUa_ServiceFault* b);
extern OpcUa_EncodeableType OpcUa_SessionlessInvokeRequestType_EncodeableType;
OpcUa_Void OpcUa_SessionlessInvokeRequestType_Initialize(OpcUa_SessionlessInvokeRequestType* p);
OpcUa_Void OpcUa_SessionlessInvokeRequestType_Clear(OpcUa_SessionlessInvokeRequestType* p);
OpcUa_StatusCode OpcUa_SessionlessInvokeRequestType_CopyTo(const OpcUa_SessionlessInvokeRequestType* src, OpcUa_SessionlessInvokeRequestType* dst);
OpcUa_StatusCode OpcUa_SessionlessInvokeRequestType_Copy(const OpcUa_SessionlessInvokeRequestType* src, OpcUa_SessionlessInvokeRequestType** ppCopy);
OpcUa_Int32 OpcUa_SessionlessInvokeRequestType_Compare(const OpcUa_SessionlessInvokeRequestType* a, const OpcUa_SessionlessInvokeRequestType* b);
extern OpcUa_EncodeableType OpcUa_SessionlessInvokeResponseType_EncodeableType;
OpcUa_Void OpcUa_SessionlessInvokeResponseType_Initialize(OpcUa_SessionlessInvokeResponseType* p);
OpcUa_Void OpcUa_SessionlessInvokeResponseType_Clear(OpcUa_SessionlessInvokeResponseType* p);
OpcUa_StatusCode OpcUa_SessionlessInvokeResponseType_CopyTo(const OpcUa_SessionlessInvokeResponseType* src, OpcUa_SessionlessInvokeResponseType* dst);
OpcUa_StatusCode OpcUa_SessionlessInvokeResponseType_Copy(const OpcUa_SessionlessInvokeResponseType* src, OpcUa_SessionlessInvokeResponseType** ppCopy);
OpcUa_Int32 OpcUa_SessionlessInvokeResponseType_Compare(const OpcUa_SessionlessInvokeResponseType* a, const OpcUa_SessionlessInvokeResponseType* b);
extern OpcUa_EncodeableType OpcUa_FindServersRequest_EncodeableType;
OpcUa_Void OpcUa_FindServersRequest_Initialize(OpcUa_FindServersRequest* p);
OpcUa_Void OpcUa_FindServersRequest_Clear(OpcUa_FindServersRequest* p);
OpcUa_StatusCode OpcUa_FindServersRequest_CopyTo(const OpcUa_FindServersRequest* src, OpcUa_FindServersRequest* dst);
OpcUa_StatusCode OpcUa_FindServersRequest_Copy(const OpcUa_FindServersRequest* src, OpcUa_FindServersRequest** ppCopy);
OpcUa_Int32 OpcUa_FindServersRequest_Compare(const OpcUa_FindServersRequest* a, const OpcUa_FindServersRequest* b);
extern OpcUa_EncodeableType OpcUa_FindServersResponse_EncodeableType;
OpcUa_Void OpcUa_FindServersResponse_Initialize(OpcUa_FindServersResponse* p);
OpcUa_Void OpcUa_FindServersResponse_Clear(OpcUa_FindServersResponse* p);
OpcUa_StatusCode OpcUa_FindServersResponse_CopyTo(const OpcUa_FindServersResponse* src, OpcUa_FindServersResponse* dst);
OpcUa_StatusCode OpcUa_FindServersResponse_Copy(const OpcUa_FindServersResponse* src, OpcUa_FindServersResponse** ppCopy);
OpcUa_Int32 OpcUa_FindServersResponse_Compare(const OpcUa_FindServersResponse* a, const OpcUa_FindServersResponse* b);
extern OpcUa_EncodeableType OpcUa_ServerOnNetwork_EncodeableType;
OpcUa_Void OpcUa_ServerOnNetwork_Initialize(OpcUa_ServerOnNetwork* p);
OpcUa_Void OpcUa_ServerOnNetwork_Clear(OpcUa_ServerOnNetwork* p);
OpcUa_StatusCode OpcUa_ServerOnNetwork_CopyTo(const OpcUa_ServerOnNetwork* src, OpcUa_ServerOnNetwork* dst);
OpcUa_StatusCode OpcUa_ServerOnNetwork_Copy(const OpcUa_ServerOnNetwork* src, OpcUa_ServerOnNetwork** ppCopy);
OpcUa_Int32 OpcUa_ServerOnNetwork_Compare(const OpcUa_ServerOnNetwork* a, const OpcUa_ServerOnNetwork* b);
extern OpcUa_EncodeableType OpcUa_FindServersOnNetworkRequest_EncodeableType;
OpcUa_Void OpcUa_FindServersOnNetworkRequest_Initialize(OpcUa_FindServersOnNetworkRequest* p);
OpcUa_Void OpcUa_FindServersOnNetworkRequest_Clear(OpcUa_FindServersOnNetworkRequest* p);
OpcUa_StatusCode OpcUa_FindServersOnNetworkRequest_CopyTo(const OpcUa_FindServersOnNetworkRequest* src, OpcUa_FindServersOnNetworkRequest* dst);
OpcUa_StatusCode OpcUa_FindServersOnNetworkRequest_Copy(const OpcUa_FindServersOnNetworkRequest* src, OpcUa_FindServersOnNetworkRequest** ppCopy);
OpcUa_Int32 OpcUa_FindServersOnNetworkRequest_Compare(const OpcUa_FindServersOnNetworkRequest* a, const OpcUa_FindServersOnNetworkRequest* b);
extern OpcUa_EncodeableType OpcUa_FindServersOnNetworkResponse_EncodeableType;
OpcUa_Void OpcUa_FindServersOnNetworkResponse_Initialize(OpcUa_FindServersOnNetworkResponse* p);
OpcUa_Void OpcUa_FindServersOnNetworkResponse_Clear(OpcUa_FindServersOnNetworkResponse* p);
OpcUa_StatusCode OpcUa_FindServersOnNetworkResponse_CopyTo(const OpcUa_FindServersOnNetworkResponse* src, OpcUa_FindServersOnNetworkResponse* dst);
OpcUa_StatusCode OpcUa_FindServersOnNetworkResponse_Copy(const OpcUa_FindServersOnNetworkResponse* src, OpcUa_FindServersOnNetworkResponse** ppCopy);
OpcUa_Int32 OpcUa_FindServersOnNetworkResponse_Compare(const OpcUa_FindServersOnNetworkResponse* a, const OpcUa_FindServersOnNetworkResponse* b);
extern OpcUa_EncodeableType OpcUa_UserTokenPolicy_EncodeableType;
OpcUa_Void OpcUa_UserTokenPolicy_Initialize(OpcUa_UserTokenPolicy* p);
OpcUa_Void OpcUa_UserTokenPolicy_Clear(OpcUa_UserTokenPolicy* p);
OpcUa_StatusCode OpcUa_UserTokenPolicy_CopyTo(const OpcUa_UserTokenPolicy* src, OpcUa_UserTokenPolicy* dst);
OpcUa_StatusCode OpcUa_UserTokenPolicy_Copy(const OpcUa_UserTokenPolicy* src, OpcUa_UserTokenPolicy** ppCopy);
OpcUa_Int32 OpcUa_UserTokenPolicy_Compare(const OpcUa_UserTokenPolicy* a, const OpcUa_UserTokenPolicy* b);
extern OpcUa_EncodeableType OpcUa_EndpointDescription_EncodeableType;
OpcUa_Void OpcUa_EndpointDescription_Initialize(OpcUa_EndpointDescription* p);
OpcUa_Void OpcUa_EndpointDescription_Clear(OpcUa_EndpointDescription* p);
OpcUa_StatusCode OpcUa_EndpointDescription_CopyTo(const OpcUa_EndpointDescription* src, OpcUa_EndpointDescription* dst);
OpcUa_StatusCode OpcUa_EndpointDescription_Copy(const OpcUa_EndpointDescription* src, OpcUa_EndpointDescription** ppCopy);
OpcUa_Int32 OpcUa_EndpointDescription_Compare(const OpcUa_EndpointDescription* a, const OpcUa_EndpointDescription* b);
extern OpcUa_EncodeableType OpcUa_GetEndpointsRequest_EncodeableType;
OpcUa_Void OpcUa_GetEndpointsRequest_Initialize(OpcUa_GetEndpointsRequest* p);
OpcUa_Void OpcUa_GetEndpointsRequest_Clear(OpcUa_GetEndpointsRequest* p);
OpcUa_StatusCode OpcUa_GetEndpointsRequest_CopyTo(const OpcUa_GetEndpointsRequest* src, OpcUa_GetEndpointsRequest* dst);
OpcUa_StatusCode OpcUa_GetEndpointsRequest_Copy(const OpcUa_GetEndpointsRequest* src, OpcUa_GetEndpointsRequest** ppCopy);
OpcUa_Int32 OpcUa_GetEndpointsRequest_Compare(const OpcUa_GetEndpointsRequest* a, const OpcUa_GetEndpointsRequest* b);
extern OpcUa_EncodeableType OpcUa_GetEndpointsResponse_EncodeableType;
OpcUa_Void OpcUa_GetEndpointsResponse_Initialize(OpcUa_GetEndpointsResponse* p);
OpcUa_Void OpcUa_GetEndpointsResponse_Clear(OpcUa_GetEndpointsResponse* p);
OpcUa_StatusCode OpcUa_GetEndpointsResponse_CopyTo(const OpcUa_GetEndpointsResponse* src, OpcUa_GetEndpointsResponse* dst);
OpcUa_StatusCode OpcUa_GetEndpointsResponse_Copy(const OpcUa_GetEndpointsResponse* src, OpcUa_GetEndpointsResponse** ppCopy);
OpcUa_Int32 OpcUa_GetEndpointsResponse_Compare(const OpcUa_GetEndpointsResponse* a, const OpcUa_GetEndpointsResponse* b);
extern OpcUa_EncodeableType OpcUa_RegisteredServer_EncodeableType;
OpcUa_Void OpcUa_RegisteredServer_Initialize(OpcUa_RegisteredServer* p);
OpcUa_Void OpcUa_RegisteredServer_Clear(OpcUa_RegisteredServer* p);
OpcUa_StatusCode OpcUa_RegisteredServer_CopyTo(const OpcUa_RegisteredServer* src, OpcUa_RegisteredServer* dst);
OpcUa_StatusCode OpcUa_RegisteredServer_Copy(const OpcUa_RegisteredServer* src, OpcUa_RegisteredServer** ppCopy);
OpcUa_Int32 OpcUa_RegisteredServer_Compare(const OpcUa_RegisteredServer* a, const OpcUa_RegisteredServer* b);
extern OpcUa_EncodeableType OpcUa_RegisterServerRequest_EncodeableType;
OpcUa_Void OpcUa_RegisterServerRequest_Initialize(OpcUa_RegisterServerRequest* p);
OpcUa_Void OpcUa_RegisterServerRequest_Clear(OpcUa_RegisterServerRequest* p);
OpcUa_StatusCode OpcUa_RegisterServerRequest_CopyTo(const OpcUa_RegisterServerRequest* src, OpcUa_RegisterServerRequest* dst);
OpcUa_StatusCode OpcUa_RegisterServerRequest_Copy(const OpcUa_RegisterServerRequest* src, OpcUa_RegisterServerRequest** ppCopy);
OpcUa_Int32 OpcUa_RegisterServerRequest_Compare(const OpcUa_RegisterServerRequest* a, const OpcUa_RegisterServerRequest* b);
extern OpcUa_EncodeableType OpcUa_RegisterServerResponse_EncodeableType;
OpcUa_Void OpcUa_RegisterServerResponse_Initialize(OpcUa_RegisterServerResponse* p);
OpcUa_Void OpcUa_RegisterServerResponse_Clear(OpcUa_RegisterServerResponse* p);
OpcUa_StatusCode OpcUa_RegisterServerResponse_CopyTo(const OpcUa_RegisterServerResponse* src, OpcUa_RegisterServerResponse* dst);
OpcUa_StatusCode OpcUa_RegisterServerResponse_Copy(const OpcUa_RegisterServerResponse* src, OpcUa_RegisterServerResponse** ppCopy);
OpcUa_Int32 OpcUa_RegisterServerResponse_Compare(const OpcUa_RegisterServerResponse* a, const OpcUa_RegisterServerResponse* b);
extern OpcUa_EncodeableType OpcUa_DiscoveryConfiguration_EncodeableType;
OpcUa_Void OpcUa_DiscoveryConfiguration_Initialize(OpcUa_DiscoveryConfiguration* p);
OpcUa_Void OpcUa_DiscoveryConfiguration_Clear(OpcUa_DiscoveryConfiguration* p);
OpcUa_StatusCode OpcUa_DiscoveryConfiguration_CopyTo(const OpcUa_DiscoveryConfiguration* src, OpcUa_DiscoveryConfiguration* dst);
OpcUa_StatusCode OpcUa_DiscoveryConfiguration_Copy(const OpcUa_DiscoveryConfiguration* src, OpcUa_DiscoveryConfiguration** ppCopy);
OpcUa_Int32 OpcUa_DiscoveryConfiguration_Compare(const OpcUa_DiscoveryConfiguration* a, const OpcUa_DiscoveryConfiguration* b);
extern OpcUa_EncodeableType OpcUa_MdnsDiscoveryConfiguration_EncodeableType;
OpcUa_Void OpcUa_MdnsDiscoveryConfiguration_Initialize(OpcUa_MdnsDiscoveryConfiguration* p);
OpcUa_Void OpcUa_MdnsDiscoveryConfiguration_Clear(OpcUa_MdnsDiscoveryConfiguration* p);
OpcUa_StatusCode OpcUa_MdnsDiscoveryConfiguration_CopyTo(const OpcUa_MdnsDiscoveryConfiguration* src, OpcUa_MdnsDiscoveryConfiguration* dst);
OpcUa_StatusCode OpcUa_MdnsDiscoveryConfiguration_Copy(const OpcUa_MdnsDiscoveryConfiguration* src, OpcUa_MdnsDiscoveryConfiguration** ppCopy);
OpcUa_Int32 OpcUa_MdnsDiscoveryConfiguration_Compare(const OpcUa_MdnsDiscoveryConfiguration* a, const OpcUa_MdnsDiscoveryConfiguration* b);
extern OpcUa_EncodeableType OpcUa_RegisterServer2Request_EncodeableType;
OpcUa_Void OpcUa_RegisterServer2Request_Initialize(OpcUa_RegisterServer2Request* p);
OpcUa_Void OpcUa_RegisterServer2Request_Clear(OpcUa_RegisterServer2Request* p);
OpcUa_StatusCode OpcUa_RegisterServer2Request_CopyTo(const OpcUa_RegisterServer2Request* src, OpcUa_RegisterServer2Request* dst);
OpcUa_StatusCode OpcUa_RegisterServer2Request_Copy(const OpcUa_RegisterServer2Request* src, OpcUa_RegisterServer2Request** ppCopy);
OpcUa_Int32 OpcUa_RegisterServer2Request_Compare(const OpcUa_RegisterServer2Request* a, const OpcUa_RegisterServer2Request* b);
extern OpcUa_EncodeableType OpcUa_RegisterServer2Response_EncodeableType;
OpcUa_Void OpcUa_RegisterServer2Response_Initialize(OpcUa_RegisterServer2Response* p);
OpcUa_Void OpcUa_RegisterServer2Response_Clear(OpcUa_RegisterServer2Response* p);
OpcUa_StatusCode OpcUa_RegisterServer2Response_CopyTo(const OpcUa_RegisterServer2Response* src, OpcUa_RegisterServer2Response* dst);
OpcUa_StatusCode OpcUa_RegisterServer2Response_Copy(const OpcUa_RegisterServer2Response* src, OpcUa_RegisterServer2Response** ppCopy);
OpcUa_Int32 OpcUa_RegisterServer2Response_Compare(const OpcUa_RegisterServer2Response* a, const OpcUa_RegisterServer2Response* b);
extern OpcUa_EncodeableType OpcUa_ChannelSecurityToken_EncodeableType;
OpcUa_Void OpcUa_ChannelSecurityToken_Initialize(OpcUa_ChannelSecurityToken* p);
OpcUa_Void OpcUa_ChannelSecurityToken_Clear(OpcUa_ChannelSecurityToken* p);
OpcUa_StatusCode OpcUa_ChannelSecurityToken_CopyTo(const OpcUa_ChannelSecurityToken* src, OpcUa_ChannelSecurityToken* dst);
OpcUa_StatusCode OpcUa_ChannelSecurityToken_Copy(const OpcUa_ChannelSecurityToken* src, OpcUa_ChannelSecurityToken** ppCopy);
OpcUa_Int32 OpcUa_ChannelSecurityToken_Compare(const OpcUa_ChannelSecurityToken* a, const OpcUa_ChannelSecurityToken* b);
extern OpcUa_EncodeableType OpcUa_OpenSecureChannelRequest_EncodeableType;
OpcUa_Void OpcUa_OpenSecureChannelRequest_Initialize(OpcUa_OpenSecureChannelRequest* p);
OpcUa_Void OpcUa_OpenSecureChannelRequest_Clear(OpcUa_OpenSecureChannelRequest* p);
OpcUa_StatusCode OpcUa_OpenSecureChannelRequest_CopyTo(const OpcUa_OpenSecureChannelRequest* src, OpcUa_OpenSecureChannelRequest* dst);
OpcUa_StatusCode OpcUa_OpenSecureChannelRequest_Copy(const OpcUa_OpenSecureChannelRequest* src, OpcUa_OpenSecureChannelRequest** ppCopy);
OpcUa_Int32 OpcUa_OpenSecureChannelRequest_Compare(const OpcUa_OpenSecureChannelRequest* a, const OpcUa_OpenSecureChannelRequest* b);
extern OpcUa_EncodeableType OpcUa_OpenSecureChannelResponse_EncodeableType;
OpcUa_Void OpcUa_OpenSecureChannelResponse_Initialize(OpcUa_OpenSecureChannelResponse* p);
OpcUa_Void OpcUa_OpenSecureChannelResponse_Clear(OpcUa_OpenSecureChannelResponse* p);
OpcUa_StatusCode OpcUa_OpenSecureChannelResponse_CopyTo(const OpcUa_OpenSecureChannelResponse* src, OpcUa_OpenSecureChannelResponse* dst);
OpcUa_StatusCode OpcUa_OpenSecureChannelResponse_Copy(const OpcUa_OpenSecureChannelResponse* src, OpcUa_OpenSecureChannelResponse** ppCopy);
OpcUa_Int32 OpcUa_OpenSecureChannelResponse_Compare(const OpcUa_OpenSecureChannelResponse* a, const OpcUa_OpenSecureChannelResponse* b);
extern OpcUa_EncodeableType OpcUa_CloseSecureChannelRequest_EncodeableType;
OpcUa_Void OpcUa_CloseSecureChannelRequest_Initialize(OpcUa_CloseSecureChannelRequest* p);
OpcUa_Void OpcUa_CloseSecureChannelRequest_Clear(OpcUa_CloseSecureChannelRequest* p);
OpcUa_StatusCode OpcUa_CloseSecureChannelRequest_CopyTo(const OpcUa_CloseSecureChannelRequest* src, OpcUa_CloseSecureChannelRequest* dst);
OpcUa_StatusCode OpcUa_CloseSecureChannelRequest_Copy(const OpcUa_CloseSecureChannelRequest* src, OpcUa_CloseSecureChannelRequest** ppCopy);
OpcUa_Int32 OpcUa_CloseSecureChannelRequest_Compare(const OpcUa_CloseSecureChannelRequest* a, const OpcUa_CloseSecureChannelRequest* b);
extern OpcUa_EncodeableType OpcUa_CloseSecureChannelResponse_EncodeableType;
OpcUa_Void OpcUa_CloseSecureChannelResponse_Initialize(OpcUa_CloseSecureChannelResponse* p);
OpcUa_Void OpcUa_CloseSecureChannelResponse_Clear(OpcUa_CloseSecureChannelResponse* p);
OpcUa_StatusCode OpcUa_CloseSecureChannelResponse_CopyTo(const OpcUa_CloseSecureChannelResponse* src, OpcUa_CloseSecureChannelResponse* dst);
OpcUa_StatusCode OpcUa_CloseSecureChannelResponse_Copy(const OpcUa_CloseSecureChannelResponse* src, OpcUa_CloseSecureChannelResponse** ppCopy);
OpcUa_Int32 OpcUa_CloseSecureChannelResponse_Compare(const OpcUa_CloseSecureChannelResponse* a, const OpcUa_CloseSecureChannelResponse* b);
extern OpcUa_EncodeableType OpcUa_SignedSoftwareCertificate_EncodeableType;
OpcUa_Void OpcUa_SignedSoftwareCertificate_Initialize(OpcUa_SignedSoftwareCertificate* p);
OpcUa_Void OpcUa_SignedSoftwareCertificate_Clear(OpcUa_SignedSoftwareCertificate* p);
OpcUa_StatusCode OpcUa_SignedSoftwareCertificate_CopyTo(const OpcUa_SignedSoftwareCertificate* src, OpcUa_SignedSoftwareCertificate* dst);
OpcUa_StatusCode OpcUa_SignedSoftwareCertificate_Copy(const OpcUa_SignedSoftwareCertificate* src, OpcUa_SignedSoftwareCertificate** ppCopy);
OpcUa_Int32 OpcUa_SignedSoftwareCertificate_Compare(const OpcUa_SignedSoftwareCertificate* a, const OpcUa_SignedSoftwareCertificate* b);
extern OpcUa_EncodeableType OpcUa_SignatureData_EncodeableType;
OpcUa_Void OpcUa_SignatureData_Initialize(OpcUa_SignatureData* p);
OpcUa_Void OpcUa_SignatureData_Clear(OpcUa_SignatureData* p);
OpcUa_StatusCode OpcUa_SignatureData_CopyTo(const OpcUa_SignatureData* src, OpcUa_SignatureData* dst);
OpcUa_StatusCode OpcUa_SignatureData_Copy(const OpcUa_SignatureData* src, OpcUa_SignatureData** ppCopy);
OpcUa_Int32 OpcUa_SignatureData_Compare(const OpcUa_SignatureData* a, const OpcUa_SignatureData* b);
extern OpcUa_EncodeableType OpcUa_CreateSessionRequest_EncodeableType;
OpcUa_Void OpcUa_CreateSessionRequest_Initialize(OpcUa_CreateSessionRequest* p);
OpcUa_Void OpcUa_CreateSessionRequest_Clear(OpcUa_CreateSessionRequest* p);
OpcUa_StatusCode OpcUa_CreateSessionRequest_CopyTo(const OpcUa_CreateSessionRequest* src, OpcUa_CreateSessionRequest* dst);
OpcUa_StatusCode OpcUa_CreateSessionRequest_Copy(const OpcUa_CreateSessionRequest* src, OpcUa_CreateSessionRequest** ppCopy);
OpcUa_Int32 OpcUa_CreateSessionRequest_Compare(const OpcUa_CreateSessionRequest* a, const OpcUa_CreateSessionRequest* b);
extern OpcUa_EncodeableType OpcUa_CreateSessionResponse_EncodeableType;
OpcUa_Void OpcUa_CreateSessionResponse_Initialize(OpcUa_CreateSessionResponse* p);
OpcUa_Void OpcUa_CreateSessionResponse_Clear(OpcUa_CreateSessionResponse* p);
OpcUa_StatusCode OpcUa_CreateSessionResponse_CopyTo(const OpcUa_CreateSessionResponse* src, OpcUa_CreateSessionResponse* dst);
OpcUa_StatusCode OpcUa_CreateSessionResponse_Copy(const OpcUa_CreateSessionResponse* src, OpcUa_CreateSessionResponse** ppCopy);
OpcUa_Int32 OpcUa_CreateSessionResponse_Compare(const OpcUa_CreateSessionResponse* a, const OpcUa_CreateSessionResponse* b);
extern OpcUa_EncodeableType OpcUa_UserIdentityToken_EncodeableType;
OpcUa_Void OpcUa_UserIdentityToken_Initialize(OpcUa_UserIdentityToken* p);
OpcUa_Void OpcUa_UserIdentityToken_Clear(OpcUa_UserIdentityToken* p);
OpcUa_StatusCode OpcUa_UserIdentityToken_CopyTo(const OpcUa_UserIdentityToken* src, OpcUa_UserIdentityToken* dst);
OpcUa_StatusCode OpcUa_UserIdentityToken_Copy(const OpcUa_UserIdentityToken* src, OpcUa_UserIdentityToken** ppCopy);
OpcUa_Int32 OpcUa_UserIdentityToken_Compare(const OpcUa_UserIdentityToken* a, const OpcUa_UserIdentityToken* b);
extern OpcUa_EncodeableType OpcUa_AnonymousIdentityToken_EncodeableType;
OpcUa_Void OpcUa_AnonymousIdentityToken_Initialize(OpcUa_AnonymousIdentityToken* p);
OpcUa_Void OpcUa_AnonymousIdentityToken_Clear(OpcUa_AnonymousIdentityToken* p);
OpcUa_StatusCode OpcUa_AnonymousIdentityToken_CopyTo(const OpcUa_AnonymousIdentityToken* src, OpcUa_AnonymousIdentityToken* dst);
OpcUa_StatusCode OpcUa_AnonymousIdentityToken_Copy(const OpcUa_AnonymousIdentityToken* src, OpcUa_AnonymousIdentityToken** ppCopy);
OpcUa_Int32 OpcUa_AnonymousIdentityToken_Compare(const OpcUa_AnonymousIdentityToken* a, const OpcUa_AnonymousIdentityToken* b);
extern OpcUa_EncodeableType OpcUa_UserNameIdentityToken_EncodeableType;
OpcUa_Void OpcUa_UserNameIdentityToken_Initialize(OpcUa_UserNameIdentityToken* p);
OpcUa_Void OpcUa_UserNameIdentityToken_Clear(OpcUa_UserNameIdentityToken* p);
OpcUa_StatusCode OpcUa_UserNameIdentityToken_CopyTo(const OpcUa_UserNameIdentityToken* src, OpcUa_UserNameIdentityToken* dst);
OpcUa_StatusCode OpcUa_UserNameIdentityToken_Copy(const OpcUa_UserNameIdentityToken* src, OpcUa_UserNameIdentityToken** ppCopy);
OpcUa_Int32 OpcUa_UserNameIdentityToken_Compare(const OpcUa_UserNameIdentityToken* a, const OpcUa_UserNameIdentityToken* b);
extern OpcUa_EncodeableType OpcUa_X509IdentityToken_EncodeableType;
OpcUa_Void OpcUa_X509IdentityToken_Initialize(OpcUa_X509IdentityToken* p);
OpcUa_Void OpcUa_X509IdentityToken_Clear(OpcUa_X509IdentityToken* p);
OpcUa_StatusCode OpcUa_X509IdentityToken_CopyTo(const OpcUa_X509IdentityToken* src, OpcUa_X509IdentityToken* dst);
OpcUa_StatusCode OpcUa_X509IdentityToken_Copy(const OpcUa_X509IdentityToken* src, OpcUa_X509IdentityToken** ppCopy);
OpcUa_Int32 OpcUa_X509IdentityToken_Compare(const OpcUa_X509IdentityToken* a, const OpcUa_X509IdentityToken* b);
extern OpcUa_EncodeableType OpcUa_IssuedIdentityToken_EncodeableType;
OpcUa_Void OpcUa_IssuedIdentityToken_Initialize(OpcUa_IssuedIdentityToken* p);
OpcUa_Void OpcUa_IssuedIdentityToken_Clear(OpcUa_IssuedIdentityToken* p);
OpcUa_StatusCode OpcUa_IssuedIdentityToken_CopyTo(const OpcUa_IssuedIdentityToken* src, OpcUa_IssuedIdentityToken* dst);
OpcUa_StatusCode OpcUa_IssuedIdentityToken_Copy(const OpcUa_IssuedIdentityToken* src, OpcUa_IssuedIdentityToken** ppCopy);
OpcUa_Int32 OpcUa_IssuedIdentityToken_Compare(const OpcUa_IssuedIdentityToken* a, const OpcUa_IssuedIdentityToken* b);
extern OpcUa_EncodeableType OpcUa_ActivateSessionRequest_EncodeableType;
OpcUa_Void OpcUa_ActivateSessionRequest_Initialize(OpcUa_ActivateSessionRequest* p);
OpcUa_Void OpcUa_ActivateSessionRequest_Clear(OpcUa_ActivateSessionRequest* p);
OpcUa_StatusCode OpcUa_ActivateSessionRequest_CopyTo(const OpcUa_ActivateSessionRequest* src, OpcUa_ActivateSessionRequest* dst);
OpcUa_StatusCode OpcUa_ActivateSessionRequest_Copy(const OpcUa_ActivateSessionRequest* src, OpcUa_ActivateSessionRequest** ppCopy);
OpcUa_Int32 OpcUa_ActivateSessionRequest_Compare(const OpcUa_ActivateSessionRequest* a, const OpcUa_ActivateSessionRequest* b);
extern OpcUa_EncodeableType OpcUa_ActivateSessionResponse_EncodeableType;
OpcUa_Void OpcUa_ActivateSessionResponse_Initialize(OpcUa_ActivateSessionResponse* p);
OpcUa_Void OpcUa_ActivateSessionResponse_Clear(OpcUa_ActivateSessionResponse* p);
OpcUa_StatusCode OpcUa_ActivateSessionResponse_CopyTo(const OpcUa_ActivateSessionResponse* src, OpcUa_ActivateSessionResponse* dst);
OpcUa_StatusCode OpcUa_ActivateSessionResponse_Copy(const OpcUa_ActivateSessionResponse* src, OpcUa_ActivateSessionResponse** ppCopy);
OpcUa_Int32 OpcUa_ActivateSessionResponse_Compare(const OpcUa_ActivateSessionResponse* a, const OpcUa_ActivateSessionResponse* b);
extern OpcUa_EncodeableType OpcUa_CloseSessionRequest_EncodeableType;
OpcUa_Void OpcUa_CloseSessionRequest_Initialize(OpcUa_CloseSessionRequest* p);
OpcUa_Void OpcUa_CloseSessionRequest_Clear(OpcUa_CloseSessionRequest* p);
OpcUa_StatusCode OpcUa_CloseSessionRequest_CopyTo(const OpcUa_CloseSessionRequest* src, OpcUa_CloseSessionRequest* dst);
OpcUa_StatusCode OpcUa_CloseSessionRequest_Copy(const OpcUa_CloseSessionRequest* src, OpcUa_CloseSessionRequest** ppCopy);
OpcUa_Int32 OpcUa_CloseSessionRequest_Compare(const OpcUa_CloseSessionRequest* a, const OpcUa_CloseSessionRequest* b);
extern OpcUa_EncodeableType OpcUa_CloseSessionResponse_EncodeableType;
OpcUa_Void OpcUa_CloseSessionResponse_Initialize(OpcUa_CloseSessionResponse* p);
OpcUa_Void OpcUa_CloseSessionResponse_Clear(OpcUa_CloseSessionResponse* p);
OpcUa_StatusCode OpcUa_CloseSessionResponse_CopyTo(const OpcUa_CloseSessionResponse* src, OpcUa_CloseSessionResponse* dst);
OpcUa_StatusCode OpcUa_CloseSessionResponse_Copy(const OpcUa_CloseSessionResponse* src, OpcUa_CloseSessionResponse** ppCopy);
OpcUa_Int32 OpcUa_CloseSessionResponse_Compare(const OpcUa_CloseSessionResponse* a, const OpcUa_CloseSessionResponse* b);
extern OpcUa_EncodeableType OpcUa_CancelRequest_EncodeableType;
OpcUa_Void OpcUa_CancelRequest_Initialize(OpcUa_CancelRequest* p);
OpcUa_Void OpcUa_CancelRequest_Clear(OpcUa_CancelRequest* p);
OpcUa_StatusCode OpcUa_CancelRequest_CopyTo(const OpcUa_CancelRequest* src, OpcUa_CancelRequest* dst);
OpcUa_StatusCode OpcUa_CancelRequest_Copy(const OpcUa_CancelRequest* src, OpcUa_CancelRequest** ppCopy);
OpcUa_Int32 OpcUa_CancelRequest_Compare(const OpcUa_CancelRequest* a, const OpcUa_CancelRequest* b);
extern OpcUa_EncodeableType OpcUa_CancelResponse_EncodeableType;
OpcUa_Void OpcUa_CancelResponse_Initialize(OpcUa_CancelResponse* p);
OpcUa_Void OpcUa_CancelResponse_Clear(OpcUa_CancelResponse* p);
OpcUa_StatusCode OpcUa_CancelResponse_CopyTo(const OpcUa_CancelResponse* src, OpcUa_CancelResponse* dst);
OpcUa_StatusCode OpcUa_CancelResponse_Copy(const OpcUa_CancelResponse* src, OpcUa_CancelResponse** ppCopy);
OpcUa_Int32 OpcUa_CancelResponse_Compare(const OpcUa_CancelResponse* a, const OpcUa_CancelResponse* b);
extern OpcUa_EncodeableType OpcUa_NodeAttributes_EncodeableType;
OpcUa_Void OpcUa_NodeAttributes_Initialize(OpcUa_NodeAttributes* p);
OpcUa_Void OpcUa_NodeAttributes_Clear(OpcUa_NodeAttributes* p);
OpcUa_StatusCode OpcUa_NodeAttributes_CopyTo(const OpcUa_NodeAttributes* src, OpcUa_NodeAttributes* dst);
OpcUa_StatusCode OpcUa_NodeAttributes_Copy(const OpcUa_NodeAttributes* src, OpcUa_NodeAttributes** ppCopy);
OpcUa_Int32 OpcUa_NodeAttributes_Compare(const OpcUa_NodeAttributes* a, const OpcUa_NodeAttributes* b);
extern OpcUa_EncodeableType OpcUa_ObjectAttributes_EncodeableType;
OpcUa_Void OpcUa_ObjectAttributes_Initialize(OpcUa_ObjectAttributes* p);
OpcUa_Void OpcUa_ObjectAttributes_Clear(OpcUa_ObjectAttributes* p);
OpcUa_StatusCode OpcUa_ObjectAttributes_CopyTo(const OpcUa_ObjectAttributes* src, OpcUa_ObjectAttributes* dst);
OpcUa_StatusCode OpcUa_ObjectAttributes_Copy(const OpcUa_ObjectAttributes* src, OpcUa_ObjectAttributes** ppCopy);
OpcUa_Int32 OpcUa_ObjectAttributes_Compare(const OpcUa_ObjectAttributes* a, const OpcUa_ObjectAttributes* b);
extern OpcUa_EncodeableType OpcUa_VariableAttributes_EncodeableType;
OpcUa_Void OpcUa_VariableAttributes_Initialize(OpcUa_VariableAttributes* p);
OpcUa_Void OpcUa_VariableAttributes_Clear(OpcUa_VariableAttributes* p);
OpcUa_StatusCode OpcUa_VariableAttributes_CopyTo(const OpcUa_VariableAttributes* src, OpcUa_VariableAttributes* dst);
OpcUa_StatusCode OpcUa_VariableAttributes_Copy(const OpcUa_VariableAttributes* src, OpcUa_VariableAttributes** ppCopy);
OpcUa_Int32 OpcUa_VariableAttributes_Compare(const OpcUa_VariableAttributes* a, const OpcUa_VariableAttributes* b);
extern OpcUa_EncodeableType OpcUa_MethodAttributes_EncodeableType;
OpcUa_Void OpcUa_MethodAttributes_Initialize(OpcUa_MethodAttributes* p);
OpcUa_Void OpcUa_MethodAttributes_Clear(OpcUa_MethodAttributes* p);
OpcUa_StatusCode OpcUa_MethodAttributes_CopyTo(const OpcUa_MethodAttributes* src, OpcUa_MethodAttributes* dst);
OpcUa_StatusCode OpcUa_MethodAttributes_Copy(const OpcUa_MethodAttributes* src, OpcUa_MethodAttributes** ppCopy);
OpcUa_Int32 OpcUa_MethodAttributes_Compare(const OpcUa_MethodAttributes* a, const OpcUa_MethodAttributes* b);
extern OpcUa_EncodeableType OpcUa_ObjectTypeAttributes_EncodeableType;
OpcUa_Void OpcUa_ObjectTypeAttributes_Initialize(OpcUa_ObjectTypeAttributes* p);
OpcUa_Void OpcUa_ObjectTypeAttributes_Clear(OpcUa_ObjectTypeAttributes* p);
OpcUa_StatusCode OpcUa_ObjectTypeAttributes_CopyTo(const OpcUa_ObjectTypeAttributes* src, OpcUa_ObjectTypeAttributes* dst);
OpcUa_StatusCode OpcUa_ObjectTypeAttributes_Copy(const OpcUa_ObjectTypeAttributes* src, OpcUa_ObjectTypeAttributes** ppCopy);
OpcUa_Int32 OpcUa_ObjectTypeAttributes_Compare(const OpcUa_ObjectTypeAttributes* a, const OpcUa_ObjectTypeAttributes* b);
extern OpcUa_EncodeableType OpcUa_VariableTypeAttributes_EncodeableType;
OpcUa_Void OpcUa_VariableTypeAttributes_Initialize(OpcUa_VariableTypeAttributes* p);
OpcUa_Void OpcUa_VariableTypeAttributes_Clear(OpcUa_VariableTypeAttributes* p);
OpcUa_StatusCode OpcUa_VariableTypeAttributes_CopyTo(const OpcUa_VariableTypeAttributes* src, OpcUa_VariableTypeAttributes* dst);
OpcUa_StatusCode OpcUa_VariableTypeAttributes_Copy(const OpcUa_VariableTypeAttributes* src, OpcUa_VariableTypeAttributes** ppCopy);
OpcUa_Int32 OpcUa_VariableTypeAttributes_Compare(const OpcUa_VariableTypeAttributes* a, const OpcUa_VariableTypeAttributes* b);
extern OpcUa_EncodeableType OpcUa_ReferenceTypeAttributes_EncodeableType;
OpcUa_Void OpcUa_ReferenceTypeAttributes_Initialize(OpcUa_ReferenceTypeAttributes* p);
OpcUa_Void OpcUa_ReferenceTypeAttributes_Clear(OpcUa_ReferenceTypeAttributes* p);
OpcUa_StatusCode OpcUa_ReferenceTypeAttributes_CopyTo(const OpcUa_ReferenceTypeAttributes* src, OpcUa_ReferenceTypeAttributes* dst);
OpcUa_StatusCode OpcUa_ReferenceTypeAttributes_Copy(const OpcUa_ReferenceTypeAttributes* src, OpcUa_ReferenceTypeAttributes** ppCopy);
OpcUa_Int32 OpcUa_ReferenceTypeAttributes_Compare(const OpcUa_ReferenceTypeAttributes* a, const OpcUa_ReferenceTypeAttributes* b);
extern OpcUa_EncodeableType OpcUa_DataTypeAttributes_EncodeableType;
OpcUa_Void OpcUa_DataTypeAttributes_Initialize(OpcUa_DataTypeAttributes* p);
OpcUa_Void OpcUa_DataTypeAttributes_Clear(OpcUa_DataTypeAttributes* p);
OpcUa_StatusCode OpcUa_DataTypeAttributes_CopyTo(const OpcUa_DataTypeAttributes* src, OpcUa_DataTypeAttributes* dst);
OpcUa_StatusCode OpcUa_DataTypeAttributes_Copy(const OpcUa_DataTypeAttributes* src, OpcUa_DataTypeAttributes** ppCopy);
OpcUa_Int32 OpcUa_DataTypeAttributes_Compare(const OpcUa_DataTypeAttributes* a, const OpcUa_DataTypeAttributes* b);
extern OpcUa_EncodeableType OpcUa_ViewAttributes_EncodeableType;
OpcUa_Void OpcUa_ViewAttributes_Initialize(OpcUa_ViewAttributes* p);
OpcUa_Void OpcUa_ViewAttributes_Clear(OpcUa_ViewAttributes* p);
OpcUa_StatusCode OpcUa_ViewAttributes_CopyTo(const OpcUa_ViewAttributes* src, OpcUa_ViewAttributes* dst);
OpcUa_StatusCode OpcUa_ViewAttributes_Copy(const OpcUa_ViewAttributes* src, OpcUa_ViewAttributes** ppCopy);
OpcUa_Int32 OpcUa_ViewAttributes_Compare(const OpcUa_ViewAttributes* a, const OpcUa_ViewAttributes* b);
extern OpcUa_EncodeableType OpcUa_GenericAttributeValue_EncodeableType;
OpcUa_Void OpcUa_GenericAttributeValue_Initialize(OpcUa_GenericAttributeValue* p);
OpcUa_Void OpcUa_GenericAttributeValue_Clear(OpcUa_GenericAttributeValue* p);
OpcUa_StatusCode OpcUa_GenericAttributeValue_CopyTo(const OpcUa_GenericAttributeValue* src, OpcUa_GenericAttributeValue* dst);
OpcUa_StatusCode OpcUa_GenericAttributeValue_Copy(const OpcUa_GenericAttributeValue* src, OpcUa_GenericAttributeValue** ppCopy);
OpcUa_Int32 OpcUa_GenericAttributeValue_Compare(const OpcUa_GenericAttributeValue* a, const OpcUa_GenericAttributeValue* b);
extern OpcUa_EncodeableType OpcUa_GenericAttributes_EncodeableType;
OpcUa_Void OpcUa_GenericAttributes_Initialize(OpcUa_GenericAttributes* p);
OpcUa_Void OpcUa_GenericAttributes_Clear(OpcUa_GenericAttributes* p);
OpcUa_StatusCode OpcUa_GenericAttributes_CopyTo(const OpcUa_GenericAttributes* src, OpcUa_GenericAttributes* dst);
OpcUa_StatusCode OpcUa_GenericAttributes_Copy(const OpcUa_GenericAttributes* src, OpcUa_GenericAttributes** ppCopy);
OpcUa_Int32 OpcUa_GenericAttributes_Compare(const OpcUa_GenericAttributes* a, const OpcUa_GenericAttributes* b);
extern OpcUa_EncodeableType OpcUa_AddNodesItem_EncodeableType;
OpcUa_Void OpcUa_AddNodesItem_Initialize(OpcUa_AddNodesItem* p);
OpcUa_Void OpcUa_AddNodesItem_Clear(OpcUa_AddNodesItem* p);
OpcUa_StatusCode OpcUa_AddNodesItem_CopyTo(const OpcUa_AddNodesItem* src, OpcUa_AddNodesItem* dst);
OpcUa_StatusCode OpcUa_AddNodesItem_Copy(const OpcUa_AddNodesItem* src, OpcUa_AddNodesItem** ppCopy);
OpcUa_Int32 OpcUa_AddNodesItem_Compare(const OpcUa_AddNodesItem* a, const OpcUa_AddNodesItem* b);
extern OpcUa_EncodeableType OpcUa_AddNodesResult_EncodeableType;
OpcUa_Void OpcUa_AddNodesResult_Initialize(OpcUa_AddNodesResult* p);
OpcUa_Void OpcUa_AddNodesResult_Clear(OpcUa_AddNodesResult* p);
OpcUa_StatusCode OpcUa_AddNodesResult_CopyTo(const OpcUa_AddNodesResult* src, OpcUa_AddNodesResult* dst);
OpcUa_StatusCode OpcUa_AddNodesResult_Copy(const OpcUa_AddNodesResult* src, OpcUa_AddNodesResult** ppCopy);
OpcUa_Int32 OpcUa_AddNodesResult_Compare(const OpcUa_AddNodesResult* a, const OpcUa_AddNodesResult* b);
extern OpcUa_EncodeableType OpcUa_AddNodesRequest_EncodeableType;
OpcUa_Void OpcUa_AddNodesRequest_Initialize(OpcUa_AddNodesRequest* p);
OpcUa_Void OpcUa_AddNodesRequest_Clear(OpcUa_AddNodesRequest* p);
OpcUa_StatusCode OpcUa_AddNodesRequest_CopyTo(const OpcUa_AddNodesRequest* src, OpcUa_AddNodesRequest* dst);
OpcUa_StatusCode OpcUa_AddNodesRequest_Copy(const OpcUa_AddNodesRequest* src, OpcUa_AddNodesRequest** ppCopy);
OpcUa_Int32 OpcUa_AddNodesRequest_Compare(const OpcUa_AddNodesRequest* a, const OpcUa_AddNodesRequest* b);
extern OpcUa_EncodeableType OpcUa_AddNodesResponse_EncodeableType;
OpcUa_Void OpcUa_AddNodesResponse_Initialize(OpcUa_AddNodesResponse* p);
OpcUa_Void OpcUa_AddNodesResponse_Clear(OpcUa_AddNodesResponse* p);
OpcUa_StatusCode OpcUa_AddNodesResponse_CopyTo(const OpcUa_AddNodesResponse* src, OpcUa_AddNodesResponse* dst);
OpcUa_StatusCode OpcUa_AddNodesResponse_Copy(const OpcUa_AddNodesResponse* src, OpcUa_AddNodesResponse** ppCopy);
OpcUa_Int32 OpcUa_AddNodesResponse_Compare(const OpcUa_AddNodesResponse* a, const OpcUa_AddNodesResponse* b);
extern OpcUa_EncodeableType OpcUa_AddReferencesItem_EncodeableType;
OpcUa_Void OpcUa_AddReferencesItem_Initialize(OpcUa_AddReferencesItem* p);
OpcUa_Void OpcUa_AddReferencesItem_Clear(OpcUa_AddReferencesItem* p);
OpcUa_StatusCode OpcUa_AddReferencesItem_CopyTo(const OpcUa_AddReferencesItem* src, OpcUa_AddReferencesItem* dst);
OpcUa_StatusCode OpcUa_AddReferencesItem_Copy(const OpcUa_AddReferencesItem* src, OpcUa_AddReferencesItem** ppCopy);
OpcUa_Int32 OpcUa_AddReferencesItem_Compare(const OpcUa_AddReferencesItem* a, const OpcUa_AddReferencesItem* b);
extern OpcUa_EncodeableType OpcUa_AddReferencesRequest_EncodeableType;
OpcUa_Void OpcUa_AddReferencesRequest_Initialize(OpcUa_AddReferencesRequest* p);
OpcUa_Void OpcUa_AddReferencesRequest_Clear(OpcUa_AddReferencesRequest* p);
OpcUa_StatusCode OpcUa_AddReferencesRequest_CopyTo(const OpcUa_AddReferencesRequest* src, OpcUa_AddReferencesRequest* dst);
OpcUa_StatusCode OpcUa_AddReferencesRequest_Copy(const OpcUa_AddReferencesRequest* src, OpcUa_AddReferencesRequest** ppCopy);
OpcUa_Int32 OpcUa_AddReferencesRequest_Compare(const OpcUa_AddReferencesRequest* a, const OpcUa_AddReferencesRequest* b);
extern OpcUa_EncodeableType OpcUa_AddReferencesResponse_EncodeableType;
OpcUa_Void OpcUa_AddReferencesResponse_Initialize(OpcUa_AddReferencesResponse* p);
OpcUa_Void OpcUa_AddReferencesResponse_Clear(OpcUa_AddReferencesResponse* p);
OpcUa_StatusCode OpcUa_AddReferencesResponse_CopyTo(const OpcUa_AddReferencesResponse* src, OpcUa_AddReferencesResponse* dst);
OpcUa_StatusCode OpcUa_AddReferencesResponse_Copy(const OpcUa_AddReferencesResponse* src, OpcUa_AddReferencesResponse** ppCopy);
OpcUa_Int32 OpcUa_AddReferencesResponse_Compare(const OpcUa_AddReferencesResponse* a, const OpcUa_AddReferencesResponse* b);
extern OpcUa_EncodeableType OpcUa_DeleteNodesItem_EncodeableType;
OpcUa_Void OpcUa_DeleteNodesItem_Initialize(OpcUa_DeleteNodesItem* p);
OpcUa_Void OpcUa_DeleteNodesItem_Clear(OpcUa_DeleteNodesItem* p);
OpcUa_StatusCode OpcUa_DeleteNodesItem_CopyTo(const OpcUa_DeleteNodesItem* src, OpcUa_DeleteNodesItem* dst);
OpcUa_StatusCode OpcUa_DeleteNodesItem_Copy(const OpcUa_DeleteNodesItem* src, OpcUa_DeleteNodesItem** ppCopy);
OpcUa_Int32 OpcUa_DeleteNodesItem_Compare(const OpcUa_DeleteNodesItem* a, const OpcUa_DeleteNodesItem* b);
extern OpcUa_EncodeableType OpcUa_DeleteNodesRequest_EncodeableType;
OpcUa_Void OpcUa_DeleteNodesRequest_Initialize(OpcUa_DeleteNodesRequest* p);
OpcUa_Void OpcUa_DeleteNodesRequest_Clear(OpcUa_DeleteNodesRequest* p);
OpcUa_StatusCode OpcUa_DeleteNodesRequest_CopyTo(const OpcUa_DeleteNodesRequest* src, OpcUa_DeleteNodesRequest* dst);
OpcUa_StatusCode OpcUa_DeleteNodesRequest_Copy(const OpcUa_DeleteNodesRequest* src, OpcUa_DeleteNodesRequest** ppCopy);
OpcUa_Int32 OpcUa_DeleteNodesRequest_Compare(const OpcUa_DeleteNodesRequest* a, const OpcUa_DeleteNodesRequest* b);
extern OpcUa_EncodeableType OpcUa_DeleteNodesResponse_EncodeableType;
OpcUa_Void OpcUa_DeleteNodesResponse_Initialize(OpcUa_DeleteNodesResponse* p);
OpcUa_Void OpcUa_DeleteNodesResponse_Clear(OpcUa_DeleteNodesResponse* p);
OpcUa_StatusCode OpcUa_DeleteNodesResponse_CopyTo(const OpcUa_DeleteNodesResponse* src, OpcUa_DeleteNodesResponse* dst);
OpcUa_StatusCode OpcUa_DeleteNodesResponse_Copy(const OpcUa_DeleteNodesResponse* src, OpcUa_DeleteNodesResponse** ppCopy);
OpcUa_Int32 OpcUa_DeleteNodesResponse_Compare(const OpcUa_DeleteNodesResponse* a, const OpcUa_DeleteNodesResponse* b);
extern OpcUa_EncodeableType OpcUa_DeleteReferencesItem_EncodeableType;
OpcUa_Void OpcUa_DeleteReferencesItem_Initialize(OpcUa_DeleteReferencesItem* p);
OpcUa_Void OpcUa_DeleteReferencesItem_Clear(OpcUa_DeleteReferencesItem* p);
OpcUa_StatusCode OpcUa_DeleteReferencesItem_CopyTo(const OpcUa_DeleteReferencesItem* src, OpcUa_DeleteReferencesItem* dst);
OpcUa_StatusCode OpcUa_DeleteReferencesItem_Copy(const OpcUa_DeleteReferencesItem* src, OpcUa_DeleteReferencesItem** ppCopy);
OpcUa_Int32 OpcUa_DeleteReferencesItem_Compare(const OpcUa_DeleteReferencesItem* a, const OpcUa_DeleteReferencesItem* b);
extern OpcUa_EncodeableType OpcUa_DeleteReferencesRequest_EncodeableType;
OpcUa_Void OpcUa_DeleteReferencesRequest_Initialize(OpcUa_DeleteReferencesRequest* p);
OpcUa_Void OpcUa_DeleteReferencesRequest_Clear(OpcUa_DeleteReferencesRequest* p);
OpcUa_StatusCode OpcUa_DeleteReferencesRequest_CopyTo(const OpcUa_DeleteReferencesRequest* src, OpcUa_DeleteReferencesRequest* dst);
OpcUa_StatusCode OpcUa_DeleteReferencesRequest_Copy(const OpcUa_DeleteReferencesRequest* src, OpcUa_DeleteReferencesRequest** ppCopy);
OpcUa_Int32 OpcUa_DeleteReferencesRequest_Compare(const OpcUa_DeleteReferencesRequest* a, const OpcUa_DeleteReferencesRequest* b);
extern OpcUa_EncodeableType OpcUa_DeleteReferencesResponse_EncodeableType;
OpcUa_Void OpcUa_DeleteReferencesResponse_Initialize(OpcUa_DeleteReferencesResponse* p);
OpcUa_Void OpcUa_DeleteReferencesResponse_Clear(OpcUa_DeleteReferencesResponse* p);
OpcUa_StatusCode OpcUa_DeleteReferencesResponse_CopyTo(const OpcUa_DeleteReferencesResponse* src, OpcUa_DeleteReferencesResponse* dst);
OpcUa_StatusCode OpcUa_DeleteReferencesResponse_Copy(const OpcUa_DeleteReferencesResponse* src, OpcUa_DeleteReferencesResponse** ppCopy);
OpcUa_Int32 OpcUa_DeleteReferencesResponse_Compare(const OpcUa_DeleteReferencesResponse* a, const OpcUa_DeleteReferencesResponse* b);
extern OpcUa_EncodeableType OpcUa_ViewDescription_EncodeableType;
OpcUa_Void OpcUa_ViewDescription_Initialize(OpcUa_ViewDescription* p);
OpcUa_Void OpcUa_ViewDescription_Clear(OpcUa_ViewDescription* p);
OpcUa_StatusCode OpcUa_ViewDescription_CopyTo(const OpcUa_ViewDescription* src, OpcUa_ViewDescription* dst);
OpcUa_StatusCode OpcUa_ViewDescription_Copy(const OpcUa_ViewDescription* src, OpcUa_ViewDescription** ppCopy);
OpcUa_Int32 OpcUa_ViewDescription_Compare(const OpcUa_ViewDescription* a, const OpcUa_ViewDescription* b);
extern OpcUa_EncodeableType OpcUa_BrowseDescription_EncodeableType;
OpcUa_Void OpcUa_BrowseDescription_Initialize(OpcUa_BrowseDescription* p);
OpcUa_Void OpcUa_BrowseDescription_Clear(OpcUa_BrowseDescription* p);
OpcUa_StatusCode OpcUa_BrowseDescription_CopyTo(const OpcUa_BrowseDescription* src, OpcUa_BrowseDescription* dst);
OpcUa_StatusCode OpcUa_BrowseDescription_Copy(const OpcUa_BrowseDescription* src, OpcUa_BrowseDescription** ppCopy);
OpcUa_Int32 OpcUa_BrowseDescription_Compare(const OpcUa_BrowseDescription* a, const OpcUa_BrowseDescription* b);
extern OpcUa_EncodeableType OpcUa_ReferenceDescription_EncodeableType;
OpcUa_Void OpcUa_ReferenceDescription_Initialize(OpcUa_ReferenceDescription* p);
OpcUa_Void OpcUa_ReferenceDescription_Clear(OpcUa_ReferenceDescription* p);
OpcUa_StatusCode OpcUa_ReferenceDescription_CopyTo(const OpcUa_ReferenceDescription* src, OpcUa_ReferenceDescription* dst);
OpcUa_StatusCode OpcUa_ReferenceDescription_Copy(const OpcUa_ReferenceDescription* src, OpcUa_ReferenceDescription** ppCopy);
OpcUa_Int32 OpcUa_ReferenceDescription_Compare(const OpcUa_ReferenceDescription* a, const OpcUa_ReferenceDescription* b);
extern OpcUa_EncodeableType OpcUa_BrowseResult_EncodeableType;
OpcUa_Void OpcUa_BrowseResult_Initialize(OpcUa_BrowseResult* p);
OpcUa_Void OpcUa_BrowseResult_Clear(OpcUa_BrowseResult* p);
OpcUa_StatusCode OpcUa_BrowseResult_CopyTo(const OpcUa_BrowseResult* src, OpcUa_BrowseResult* dst);
OpcUa_StatusCode OpcUa_BrowseResult_Copy(const OpcUa_BrowseResult* src, OpcUa_BrowseResult** ppCopy);
OpcUa_Int32 OpcUa_BrowseResult_Compare(const OpcUa_BrowseResult* a, const OpcUa_BrowseResult* b);
extern OpcUa_EncodeableType OpcUa_BrowseRequest_EncodeableType;
OpcUa_Void OpcUa_BrowseRequest_Initialize(OpcUa_BrowseRequest* p);
OpcUa_Void OpcUa_BrowseRequest_Clear(OpcUa_BrowseRequest* p);
OpcUa_StatusCode OpcUa_BrowseRequest_CopyTo(const OpcUa_BrowseRequest* src, OpcUa_BrowseRequest* dst);
OpcUa_StatusCode OpcUa_BrowseRequest_Copy(const OpcUa_BrowseRequest* src, OpcUa_BrowseRequest** ppCopy);
OpcUa_Int32 OpcUa_BrowseRequest_Compare(const OpcUa_BrowseRequest* a, const OpcUa_BrowseRequest* b);
extern OpcUa_EncodeableType OpcUa_BrowseResponse_EncodeableType;
OpcUa_Void OpcUa_BrowseResponse_Initialize(OpcUa_BrowseResponse* p);
OpcUa_Void OpcUa_BrowseResponse_Clear(OpcUa_BrowseResponse* p);
OpcUa_StatusCode OpcUa_BrowseResponse_CopyTo(const OpcUa_BrowseResponse* src, OpcUa_BrowseResponse* dst);
OpcUa_StatusCode OpcUa_BrowseResponse_Copy(const OpcUa_BrowseResponse* src, OpcUa_BrowseResponse** ppCopy);
OpcUa_Int32 OpcUa_BrowseResponse_Compare(const OpcUa_BrowseResponse* a, const OpcUa_BrowseResponse* b);
extern OpcUa_EncodeableType OpcUa_BrowseNextRequest_EncodeableType;
OpcUa_Void OpcUa_BrowseNextRequest_Initialize(OpcUa_BrowseNextRequest* p);
OpcUa_Void OpcUa_BrowseNextRequest_Clear(OpcUa_BrowseNextRequest* p);
OpcUa_StatusCode OpcUa_BrowseNextRequest_CopyTo(const OpcUa_BrowseNextRequest* src, OpcUa_BrowseNextRequest* dst);
OpcUa_StatusCode OpcUa_BrowseNextRequest_Copy(const OpcUa_BrowseNextRequest* src, OpcUa_BrowseNextRequest** ppCopy);
OpcUa_Int32 OpcUa_BrowseNextRequest_Compare(const OpcUa_BrowseNextRequest* a, const OpcUa_BrowseNextRequest* b);
extern OpcUa_EncodeableType OpcUa_BrowseNextResponse_EncodeableType;
OpcUa_Void OpcUa_BrowseNextResponse_Initialize(OpcUa_BrowseNextResponse* p);
OpcUa_Void OpcUa_BrowseNextResponse_Clear(OpcUa_BrowseNextResponse* p);
OpcUa_StatusCode OpcUa_BrowseNextResponse_CopyTo(const OpcUa_BrowseNextResponse* src, OpcUa_BrowseNextResponse* dst);
OpcUa_StatusCode OpcUa_BrowseNextResponse_Copy(const OpcUa_BrowseNextResponse* src, OpcUa_BrowseNextResponse** ppCopy);
OpcUa_Int32 OpcUa_BrowseNextResponse_Compare(const OpcUa_BrowseNextResponse* a, const OpcUa_BrowseNextResponse* b);
extern OpcUa_EncodeableType OpcUa_RelativePathElement_EncodeableType;
OpcUa_Void OpcUa_RelativePathElement_Initialize(OpcUa_RelativePathElement* p);
OpcUa_Void OpcUa_RelativePathElement_Clear(OpcUa_RelativePathElement* p);
OpcUa_StatusCode OpcUa_RelativePathElement_CopyTo(const OpcUa_RelativePathElement* src, OpcUa_RelativePathElement* dst);
OpcUa_StatusCode OpcUa_RelativePathElement_Copy(const OpcUa_RelativePathElement* src, OpcUa_RelativePathElement** ppCopy);
OpcUa_Int32 OpcUa_RelativePathElement_Compare(const OpcUa_RelativePathElement* a, const OpcUa_RelativePathElement* b);
extern OpcUa_EncodeableType OpcUa_RelativePath_EncodeableType;
OpcUa_Void OpcUa_RelativePath_Initialize(OpcUa_RelativePath* p);
OpcUa_Void OpcUa_RelativePath_Clear(OpcUa_RelativePath* p);
OpcUa_StatusCode OpcUa_RelativePath_CopyTo(const OpcUa_RelativePath* src, OpcUa_RelativePath* dst);
OpcUa_StatusCode OpcUa_RelativePath_Copy(const OpcUa_RelativePath* src, OpcUa_RelativePath** ppCopy);
OpcUa_Int32 OpcUa_RelativePath_Compare(const OpcUa_RelativePath* a, const OpcUa_RelativePath* b);
extern OpcUa_EncodeableType OpcUa_BrowsePath_EncodeableType;
OpcUa_Void OpcUa_BrowsePath_Initialize(OpcUa_BrowsePath* p);
OpcUa_Void OpcUa_BrowsePath_Clear(OpcUa_BrowsePath* p);
OpcUa_StatusCode OpcUa_BrowsePath_CopyTo(const OpcUa_BrowsePath* src, OpcUa_BrowsePath* dst);
OpcUa_StatusCode OpcUa_BrowsePath_Copy(const OpcUa_BrowsePath* src, OpcUa_BrowsePath** ppCopy);
OpcUa_Int32 OpcUa_BrowsePath_Compare(const OpcUa_BrowsePath* a, const OpcUa_BrowsePath* b);
extern OpcUa_EncodeableType OpcUa_BrowsePathTarget_EncodeableType;
OpcUa_Void OpcUa_BrowsePathTarget_Initialize(OpcUa_BrowsePathTarget* p);
OpcUa_Void OpcUa_BrowsePathTarget_Clear(OpcUa_BrowsePathTarget* p);
OpcUa_StatusCode OpcUa_BrowsePathTarget_CopyTo(const OpcUa_BrowsePathTarget* src, OpcUa_BrowsePathTarget* dst);
OpcUa_StatusCode OpcUa_BrowsePathTarget_Copy(const OpcUa_BrowsePathTarget* src, OpcUa_BrowsePathTarget** ppCopy);
OpcUa_Int32 OpcUa_BrowsePathTarget_Compare(const OpcUa_BrowsePathTarget* a, const OpcUa_BrowsePathTarget* b);
extern OpcUa_EncodeableType OpcUa_BrowsePathResult_EncodeableType;
OpcUa_Void OpcUa_BrowsePathResult_Initialize(OpcUa_BrowsePathResult* p);
OpcUa_Void OpcUa_BrowsePathResult_Clear(OpcUa_BrowsePathResult* p);
OpcUa_StatusCode OpcUa_BrowsePathResult_CopyTo(const OpcUa_BrowsePathResult* src, OpcUa_BrowsePathResult* dst);
OpcUa_StatusCode OpcUa_BrowsePathResult_Copy(const OpcUa_BrowsePathResult* src, OpcUa_BrowsePathResult** ppCopy);
OpcUa_Int32 OpcUa_BrowsePathResult_Compare(const OpcUa_BrowsePathResult* a, const OpcUa_BrowsePathResult* b);
extern OpcUa_EncodeableType OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType;
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsRequest_Initialize(OpcUa_TranslateBrowsePathsToNodeIdsRequest* p);
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsRequest_Clear(OpcUa_TranslateBrowsePathsToNodeIdsRequest* p);
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsRequest_CopyTo(const OpcUa_TranslateBrowsePathsToNodeIdsRequest* src, OpcUa_TranslateBrowsePathsToNodeIdsRequest* dst);
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsRequest_Copy(const OpcUa_TranslateBrowsePathsToNodeIdsRequest* src, OpcUa_TranslateBrowsePathsToNodeIdsRequest** ppCopy);
OpcUa_Int32 OpcUa_TranslateBrowsePathsToNodeIdsRequest_Compare(const OpcUa_TranslateBrowsePathsToNodeIdsRequest* a, const OpcUa_TranslateBrowsePathsToNodeIdsRequest* b);
extern OpcUa_EncodeableType OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType;
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsResponse_Initialize(OpcUa_TranslateBrowsePathsToNodeIdsResponse* p);
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsResponse_Clear(OpcUa_TranslateBrowsePathsToNodeIdsResponse* p);
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsResponse_CopyTo(const OpcUa_TranslateBrowsePathsToNodeIdsResponse* src, OpcUa_TranslateBrowsePathsToNodeIdsResponse* dst);
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsResponse_Copy(const OpcUa_TranslateBrowsePathsToNodeIdsResponse* src, OpcUa_TranslateBrowsePathsToNodeIdsResponse** ppCopy);
OpcUa_Int32 OpcUa_TranslateBrowsePathsToNodeIdsResponse_Compare(const OpcUa_TranslateBrowsePathsToNodeIdsResponse* a, const OpcUa_TranslateBrowsePathsToNodeIdsResponse* b);
extern OpcUa_EncodeableType OpcUa_RegisterNodesRequest_EncodeableType;
OpcUa_Void OpcUa_RegisterNodesRequest_Initialize(OpcUa_RegisterNodesRequest* p);
OpcUa_Void OpcUa_RegisterNodesRequest_Clear(OpcUa_RegisterNodesRequest* p);
OpcUa_StatusCode OpcUa_RegisterNodesRequest_CopyTo(const OpcUa_RegisterNodesRequest* src, OpcUa_RegisterNodesRequest* dst);
OpcUa_StatusCode OpcUa_RegisterNodesRequest_Copy(const OpcUa_RegisterNodesRequest* src, OpcUa_RegisterNodesRequest** ppCopy);
OpcUa_Int32 OpcUa_RegisterNodesRequest_Compare(const OpcUa_RegisterNodesRequest* a, const OpcUa_RegisterNodesRequest* b);
extern OpcUa_EncodeableType OpcUa_RegisterNodesResponse_EncodeableType;
OpcUa_Void OpcUa_RegisterNodesResponse_Initialize(OpcUa_RegisterNodesResponse* p);
OpcUa_Void OpcUa_RegisterNodesResponse_Clear(OpcUa_RegisterNodesResponse* p);
OpcUa_StatusCode OpcUa_RegisterNodesResponse_CopyTo(const OpcUa_RegisterNodesResponse* src, OpcUa_RegisterNodesResponse* dst);
OpcUa_StatusCode OpcUa_RegisterNodesResponse_Copy(const OpcUa_RegisterNodesResponse* src, OpcUa_RegisterNodesResponse** ppCopy);
OpcUa_Int32 OpcUa_RegisterNodesResponse_Compare(const OpcUa_RegisterNodesResponse* a, const OpcUa_RegisterNodesResponse* b);
extern OpcUa_EncodeableType OpcUa_UnregisterNodesRequest_EncodeableType;
OpcUa_Void OpcUa_UnregisterNodesRequest_Initialize(OpcUa_UnregisterNodesRequest* p);
OpcUa_Void OpcUa_UnregisterNodesRequest_Clear(OpcUa_UnregisterNodesRequest* p);
OpcUa_StatusCode OpcUa_UnregisterNodesRequest_CopyTo(const OpcUa_UnregisterNodesRequest* src, OpcUa_UnregisterNodesRequest* dst);
OpcUa_StatusCode OpcUa_UnregisterNodesRequest_Copy(const OpcUa_UnregisterNodesRequest* src, OpcUa_UnregisterNodesRequest** ppCopy);
OpcUa_Int32 OpcUa_UnregisterNodesRequest_Compare(const OpcUa_UnregisterNodesRequest* a, const OpcUa_UnregisterNodesRequest* b);
extern OpcUa_EncodeableType OpcUa_UnregisterNodesResponse_EncodeableType;
OpcUa_Void OpcUa_UnregisterNodesResponse_Initialize(OpcUa_UnregisterNodesResponse* p);
OpcUa_Void OpcUa_UnregisterNodesResponse_Clear(OpcUa_UnregisterNodesResponse* p);
OpcUa_StatusCode OpcUa_UnregisterNodesResponse_CopyTo(const OpcUa_UnregisterNodesResponse* src, OpcUa_UnregisterNodesResponse* dst);
OpcUa_StatusCode OpcUa_UnregisterNodesResponse_Copy(const OpcUa_UnregisterNodesResponse* src, OpcUa_UnregisterNodesResponse** ppCopy);
OpcUa_Int32 OpcUa_UnregisterNodesResponse_Compare(const OpcUa_UnregisterNodesResponse* a, const OpcUa_UnregisterNodesResponse* b);
extern OpcUa_EncodeableType OpcUa_EndpointConfiguration_EncodeableType;
OpcUa_Void OpcUa_EndpointConfiguration_Initialize(OpcUa_EndpointConfiguration* p);
OpcUa_Void OpcUa_EndpointConfiguration_Clear(OpcUa_EndpointConfiguration* p);
OpcUa_StatusCode OpcUa_EndpointConfiguration_CopyTo(const OpcUa_EndpointConfiguration* src, OpcUa_EndpointConfiguration* dst);
OpcUa_StatusCode OpcUa_EndpointConfiguration_Copy(const OpcUa_EndpointConfiguration* src, OpcUa_EndpointConfiguration** ppCopy);
OpcUa_Int32 OpcUa_EndpointConfiguration_Compare(const OpcUa_EndpointConfiguration* a, const OpcUa_EndpointConfiguration* b);
extern OpcUa_EncodeableType OpcUa_QueryDataDescription_EncodeableType;
OpcUa_Void OpcUa_QueryDataDescription_Initialize(OpcUa_QueryDataDescription* p);
OpcUa_Void OpcUa_QueryDataDescription_Clear(OpcUa_QueryDataDescription* p);
OpcUa_StatusCode OpcUa_QueryDataDescription_CopyTo(const OpcUa_QueryDataDescription* src, OpcUa_QueryDataDescription* dst);
OpcUa_StatusCode OpcUa_QueryDataDescription_Copy(const OpcUa_QueryDataDescription* src, OpcUa_QueryDataDescription** ppCopy);
OpcUa_Int32 OpcUa_QueryDataDescription_Compare(const OpcUa_QueryDataDescription* a, const OpcUa_QueryDataDescription* b);
extern OpcUa_EncodeableType OpcUa_NodeTypeDescription_EncodeableType;
OpcUa_Void OpcUa_NodeTypeDescription_Initialize(OpcUa_NodeTypeDescription* p);
OpcUa_Void OpcUa_NodeTypeDescription_Clear(OpcUa_NodeTypeDescription* p);
OpcUa_StatusCode OpcUa_NodeTypeDescription_CopyTo(const OpcUa_NodeTypeDescription* src, OpcUa_NodeTypeDescription* dst);
OpcUa_StatusCode OpcUa_NodeTypeDescription_Copy(const OpcUa_NodeTypeDescription* src, OpcUa_NodeTypeDescription** ppCopy);
OpcUa_Int32 OpcUa_NodeTypeDescription_Compare(const OpcUa_NodeTypeDescription* a, const OpcUa_NodeTypeDescription* b);
extern OpcUa_EncodeableType OpcUa_QueryDataSet_EncodeableType;
OpcUa_Void OpcUa_QueryDataSet_Initialize(OpcUa_QueryDataSet* p);
OpcUa_Void OpcUa_QueryDataSet_Clear(OpcUa_QueryDataSet* p);
OpcUa_StatusCode OpcUa_QueryDataSet_CopyTo(const OpcUa_QueryDataSet* src, OpcUa_QueryDataSet* dst);
OpcUa_StatusCode OpcUa_QueryDataSet_Copy(const OpcUa_QueryDataSet* src, OpcUa_QueryDataSet** ppCopy);
OpcUa_Int32 OpcUa_QueryDataSet_Compare(const OpcUa_QueryDataSet* a, const OpcUa_QueryDataSet* b);
extern OpcUa_EncodeableType OpcUa_NodeReference_EncodeableType;
OpcUa_Void OpcUa_NodeReference_Initialize(OpcUa_NodeReference* p);
OpcUa_Void OpcUa_NodeReference_Clear(OpcUa_NodeReference* p);
OpcUa_StatusCode OpcUa_NodeReference_CopyTo(const OpcUa_NodeReference* src, OpcUa_NodeReference* dst);
OpcUa_StatusCode OpcUa_NodeReference_Copy(const OpcUa_NodeReference* src, OpcUa_NodeReference** ppCopy);
OpcUa_Int32 OpcUa_NodeReference_Compare(const OpcUa_NodeReference* a, const OpcUa_NodeReference* b);
extern OpcUa_EncodeableType OpcUa_ContentFilterElement_EncodeableType;
OpcUa_Void OpcUa_ContentFilterElement_Initialize(OpcUa_ContentFilterElement* p);
OpcUa_Void OpcUa_ContentFilterElement_Clear(OpcUa_ContentFilterElement* p);
OpcUa_StatusCode OpcUa_ContentFilterElement_CopyTo(const OpcUa_ContentFilterElement* src, OpcUa_ContentFilterElement* dst);
OpcUa_StatusCode OpcUa_ContentFilterElement_Copy(const OpcUa_ContentFilterElement* src, OpcUa_ContentFilterElement** ppCopy);
OpcUa_Int32 OpcUa_ContentFilterElement_Compare(const OpcUa_ContentFilterElement* a, const OpcUa_ContentFilterElement* b);
extern OpcUa_EncodeableType OpcUa_ContentFilter_EncodeableType;
OpcUa_Void OpcUa_ContentFilter_Initialize(OpcUa_ContentFilter* p);
OpcUa_Void OpcUa_ContentFilter_Clear(OpcUa_ContentFilter* p);
OpcUa_StatusCode OpcUa_ContentFilter_CopyTo(const OpcUa_ContentFilter* src, OpcUa_ContentFilter* dst);
OpcUa_StatusCode OpcUa_ContentFilter_Copy(const OpcUa_ContentFilter* src, OpcUa_ContentFilter** ppCopy);
OpcUa_Int32 OpcUa_ContentFilter_Compare(const OpcUa_ContentFilter* a, const OpcUa_ContentFilter* b);
extern OpcUa_EncodeableType OpcUa_FilterOperand_EncodeableType;
OpcUa_Void OpcUa_FilterOperand_Initialize(OpcUa_FilterOperand* p);
OpcUa_Void OpcUa_FilterOperand_Clear(OpcUa_FilterOperand* p);
OpcUa_StatusCode OpcUa_FilterOperand_CopyTo(const OpcUa_FilterOperand* src, OpcUa_FilterOperand* dst);
OpcUa_StatusCode OpcUa_FilterOperand_Copy(const OpcUa_FilterOperand* src, OpcUa_FilterOperand** ppCopy);
OpcUa_Int32 OpcUa_FilterOperand_Compare(const OpcUa_FilterOperand* a, const OpcUa_FilterOperand* b);
extern OpcUa_EncodeableType OpcUa_ElementOperand_EncodeableType;
OpcUa_Void OpcUa_ElementOperand_Initialize(OpcUa_ElementOperand* p);
OpcUa_Void OpcUa_ElementOperand_Clear(OpcUa_ElementOperand* p);
OpcUa_StatusCode OpcUa_ElementOperand_CopyTo(const OpcUa_ElementOperand* src, OpcUa_ElementOperand* dst);
OpcUa_StatusCode OpcUa_ElementOperand_Copy(const OpcUa_ElementOperand* src, OpcUa_ElementOperand** ppCopy);
OpcUa_Int32 OpcUa_ElementOperand_Compare(const OpcUa_ElementOperand* a, const OpcUa_ElementOperand* b);
extern OpcUa_EncodeableType OpcUa_LiteralOperand_EncodeableType;
OpcUa_Void OpcUa_LiteralOperand_Initialize(OpcUa_LiteralOperand* p);
OpcUa_Void OpcUa_LiteralOperand_Clear(OpcUa_LiteralOperand* p);
OpcUa_StatusCode OpcUa_LiteralOperand_CopyTo(const OpcUa_LiteralOperand* src, OpcUa_LiteralOperand* dst);
OpcUa_StatusCode OpcUa_LiteralOperand_Copy(const OpcUa_LiteralOperand* src, OpcUa_LiteralOperand** ppCopy);
OpcUa_Int32 OpcUa_LiteralOperand_Compare(const OpcUa_LiteralOperand* a, const OpcUa_LiteralOperand* b);
extern OpcUa_EncodeableType OpcUa_AttributeOperand_EncodeableType;
OpcUa_Void OpcUa_AttributeOperand_Initialize(OpcUa_AttributeOperand* p);
OpcUa_Void OpcUa_AttributeOperand_Clear(OpcUa_AttributeOperand* p);
OpcUa_StatusCode OpcUa_AttributeOperand_CopyTo(const OpcUa_AttributeOperand* src, OpcUa_AttributeOperand* dst);
OpcUa_StatusCode OpcUa_AttributeOperand_Copy(const OpcUa_AttributeOperand* src, OpcUa_AttributeOperand** ppCopy);
OpcUa_Int32 OpcUa_AttributeOperand_Compare(const OpcUa_AttributeOperand* a, const OpcUa_AttributeOperand* b);
extern OpcUa_EncodeableType OpcUa_SimpleAttributeOperand_EncodeableType;
OpcUa_Void OpcUa_SimpleAttributeOperand_Initialize(OpcUa_SimpleAttributeOperand* p);
OpcUa_Void OpcUa_SimpleAttributeOperand_Clear(OpcUa_SimpleAttributeOperand* p);
OpcUa_StatusCode OpcUa_SimpleAttributeOperand_CopyTo(const OpcUa_SimpleAttributeOperand* src, OpcUa_SimpleAttributeOperand* dst);
OpcUa_StatusCode OpcUa_SimpleAttributeOperand_Copy(const OpcUa_SimpleAttributeOperand* src, OpcUa_SimpleAttributeOperand** ppCopy);
OpcUa_Int32 OpcUa_SimpleAttributeOperand_Compare(const OpcUa_SimpleAttributeOperand* a, const OpcUa_SimpleAttributeOperand* b);
extern OpcUa_EncodeableType OpcUa_ContentFilterElementResult_EncodeableType;
OpcUa_Void OpcUa_ContentFilterElementResult_Initialize(OpcUa_ContentFilterElementResult* p);
OpcUa_Void OpcUa_ContentFilterElementResult_Clear(OpcUa_ContentFilterElementResult* p);
OpcUa_StatusCode OpcUa_ContentFilterElementResult_CopyTo(const OpcUa_ContentFilterElementResult* src, OpcUa_ContentFilterElementResult* dst);
OpcUa_StatusCode OpcUa_ContentFilterElementResult_Copy(const OpcUa_ContentFilterElementResult* src, OpcUa_ContentFilterElementResult** ppCopy);
OpcUa_Int32 OpcUa_ContentFilterElementResult_Compare(const OpcUa_ContentFilterElementResult* a, const OpcUa_ContentFilterElementResult* b);
extern OpcUa_EncodeableType OpcUa_ContentFilterResult_EncodeableType;
OpcUa_Void OpcUa_ContentFilterResult_Initialize(OpcUa_ContentFilterResult* p);
OpcUa_Void OpcUa_ContentFilterResult_Clear(OpcUa_ContentFilterResult* p);
OpcUa_StatusCode OpcUa_ContentFilterResult_CopyTo(const OpcUa_ContentFilterResult* src, OpcUa_ContentFilterResult* dst);
OpcUa_StatusCode OpcUa_ContentFilterResult_Copy(const OpcUa_ContentFilterResult* src, OpcUa_ContentFilterResult** ppCopy);
OpcUa_Int32 OpcUa_ContentFilterResult_Compare(const OpcUa_ContentFilterResult* a, const OpcUa_ContentFilterResult* b);
extern OpcUa_EncodeableType OpcUa_ParsingResult_EncodeableType;
OpcUa_Void OpcUa_ParsingResult_Initialize(OpcUa_ParsingResult* p);
OpcUa_Void OpcUa_ParsingResult_Clear(OpcUa_ParsingResult* p);
OpcUa_StatusCode OpcUa_ParsingResult_CopyTo(const OpcUa_ParsingResult* src, OpcUa_ParsingResult* dst);
OpcUa_StatusCode OpcUa_ParsingResult_Copy(const OpcUa_ParsingResult* src, OpcUa_ParsingResult** ppCopy);
OpcUa_Int32 OpcUa_ParsingResult_Compare(const OpcUa_ParsingResult* a, const OpcUa_ParsingResult* b);
extern OpcUa_EncodeableType OpcUa_QueryFirstRequest_EncodeableType;
OpcUa_Void OpcUa_QueryFirstRequest_Initialize(OpcUa_QueryFirstRequest* p);
OpcUa_Void OpcUa_QueryFirstRequest_Clear(OpcUa_QueryFirstRequest* p);
OpcUa_StatusCode OpcUa_QueryFirstRequest_CopyTo(const OpcUa_QueryFirstRequest* src, OpcUa_QueryFirstRequest* dst);
OpcUa_StatusCode OpcUa_QueryFirstRequest_Copy(const OpcUa_QueryFirstRequest* src, OpcUa_QueryFirstRequest** ppCopy);
OpcUa_Int32 OpcUa_QueryFirstRequest_Compare(const OpcUa_QueryFirstRequest* a, const OpcUa_QueryFirstRequest* b);
extern OpcUa_EncodeableType OpcUa_QueryFirstResponse_EncodeableType;
OpcUa_Void OpcUa_QueryFirstResponse_Initialize(OpcUa_QueryFirstResponse* p);
OpcUa_Void OpcUa_QueryFirstResponse_Clear(OpcUa_QueryFirstResponse* p);
OpcUa_StatusCode OpcUa_QueryFirstResponse_CopyTo(const OpcUa_QueryFirstResponse* src, OpcUa_QueryFirstResponse* dst);
OpcUa_StatusCode OpcUa_QueryFirstResponse_Copy(const OpcUa_QueryFirstResponse* src, OpcUa_QueryFirstResponse** ppCopy);
OpcUa_Int32 OpcUa_QueryFirstResponse_Compare(const OpcUa_QueryFirstResponse* a, const OpcUa_QueryFirstResponse* b);
extern OpcUa_EncodeableType OpcUa_QueryNextRequest_EncodeableType;
OpcUa_Void OpcUa_QueryNextRequest_Initialize(OpcUa_QueryNextRequest* p);
OpcUa_Void OpcUa_QueryNextRequest_Clear(OpcUa_QueryNextRequest* p);
OpcUa_StatusCode OpcUa_QueryNextRequest_CopyTo(const OpcUa_QueryNextRequest* src, OpcUa_QueryNextRequest* dst);
OpcUa_StatusCode OpcUa_QueryNextRequest_Copy(const OpcUa_QueryNextRequest* src, OpcUa_QueryNextRequest** ppCopy);
OpcUa_Int32 OpcUa_QueryNextRequest_Compare(const OpcUa_QueryNextRequest* a, const OpcUa_QueryNextRequest* b);
extern OpcUa_EncodeableType OpcUa_QueryNextResponse_EncodeableType;
OpcUa_Void OpcUa_QueryNextResponse_Initialize(OpcUa_QueryNextResponse* p);
OpcUa_Void OpcUa_QueryNextResponse_Clear(OpcUa_QueryNextResponse* p);
OpcUa_StatusCode OpcUa_QueryNextResponse_CopyTo(const OpcUa_QueryNextResponse* src, OpcUa_QueryNextResponse* dst);
OpcUa_StatusCode OpcUa_QueryNextResponse_Copy(const OpcUa_QueryNextResponse* src, OpcUa_QueryNextResponse** ppCopy);
OpcUa_Int32 OpcUa_QueryNextResponse_Compare(const OpcUa_QueryNextResponse* a, const OpcUa_QueryNextResponse* b);
extern OpcUa_EncodeableType OpcUa_ReadValueId_EncodeableType;
OpcUa_Void OpcUa_ReadValueId_Initialize(OpcUa_ReadValueId* p);
OpcUa_Void OpcUa_ReadValueId_Clear(OpcUa_ReadValueId* p);
OpcUa_StatusCode OpcUa_ReadValueId_CopyTo(const OpcUa_ReadValueId* src, OpcUa_ReadValueId* dst);
OpcUa_StatusCode OpcUa_ReadValueId_Copy(const OpcUa_ReadValueId* src, OpcUa_ReadValueId** ppCopy);
OpcUa_Int32 OpcUa_ReadValueId_Compare(const OpcUa_ReadValueId* a, const OpcUa_ReadValueId* b);
extern OpcUa_EncodeableType OpcUa_ReadRequest_EncodeableType;
OpcUa_Void OpcUa_ReadRequest_Initialize(OpcUa_ReadRequest* p);
OpcUa_Void OpcUa_ReadRequest_Clear(OpcUa_ReadRequest* p);
OpcUa_StatusCode OpcUa_ReadRequest_CopyTo(const OpcUa_ReadRequest* src, OpcUa_ReadRequest* dst);
OpcUa_StatusCode OpcUa_ReadRequest_Copy(const OpcUa_ReadRequest* src, OpcUa_ReadRequest** ppCopy);
OpcUa_Int32 OpcUa_ReadRequest_Compare(const OpcUa_ReadRequest* a, const OpcUa_ReadRequest* b);
extern OpcUa_EncodeableType OpcUa_ReadResponse_EncodeableType;
OpcUa_Void OpcUa_ReadResponse_Initialize(OpcUa_ReadResponse* p);
OpcUa_Void OpcUa_ReadResponse_Clear(OpcUa_ReadResponse* p);
OpcUa_StatusCode OpcUa_ReadResponse_CopyTo(const OpcUa_ReadResponse* src, OpcUa_ReadResponse* dst);
OpcUa_StatusCode OpcUa_ReadResponse_Copy(const OpcUa_ReadResponse* src, OpcUa_ReadResponse** ppCopy);
OpcUa_Int32 OpcUa_ReadResponse_Compare(const OpcUa_ReadResponse* a, const OpcUa_ReadResponse* b);
extern OpcUa_EncodeableType OpcUa_HistoryReadValueId_EncodeableType;
OpcUa_Void OpcUa_HistoryReadValueId_Initialize(OpcUa_HistoryReadValueId* p);
OpcUa_Void OpcUa_HistoryReadValueId_Clear(OpcUa_HistoryReadValueId* p);
OpcUa_StatusCode OpcUa_HistoryReadValueId_CopyTo(const OpcUa_HistoryReadValueId* src, OpcUa_HistoryReadValueId* dst);
OpcUa_StatusCode OpcUa_HistoryReadValueId_Copy(const OpcUa_HistoryReadValueId* src, OpcUa_HistoryReadValueId** ppCopy);
OpcUa_Int32 OpcUa_HistoryReadValueId_Compare(const OpcUa_HistoryReadValueId* a, const OpcUa_HistoryReadValueId* b);
extern OpcUa_EncodeableType OpcUa_HistoryReadResult_EncodeableType;
OpcUa_Void OpcUa_HistoryReadResult_Initialize(OpcUa_HistoryReadResult* p);
OpcUa_Void OpcUa_HistoryReadResult_Clear(OpcUa_HistoryReadResult* p);
OpcUa_StatusCode OpcUa_HistoryReadResult_CopyTo(const OpcUa_HistoryReadResult* src, OpcUa_HistoryReadResult* dst);
OpcUa_StatusCode OpcUa_HistoryReadResult_Copy(const OpcUa_HistoryReadResult* src, OpcUa_HistoryReadResult** ppCopy);
OpcUa_Int32 OpcUa_HistoryReadResult_Compare(const OpcUa_HistoryReadResult* a, const OpcUa_HistoryReadResult* b);
extern OpcUa_EncodeableType OpcUa_HistoryReadDetails_EncodeableType;
OpcUa_Void OpcUa_HistoryReadDetails_Initialize(OpcUa_HistoryReadDetails* p);
OpcUa_Void OpcUa_HistoryReadDetails_Clear(OpcUa_HistoryReadDetails* p);
OpcUa_StatusCode OpcUa_HistoryReadDetails_CopyTo(const OpcUa_HistoryReadDetails* src, OpcUa_HistoryReadDetails* dst);
OpcUa_StatusCode OpcUa_HistoryReadDetails_Copy(const OpcUa_HistoryReadDetails* src, OpcUa_HistoryReadDetails** ppCopy);
OpcUa_Int32 OpcUa_HistoryReadDetails_Compare(const OpcUa_HistoryReadDetails* a, const OpcUa_HistoryReadDetails* b);
extern OpcUa_EncodeableType OpcUa_ReadEventDetails_EncodeableType;
OpcUa_Void OpcUa_ReadEventDetails_Initialize(OpcUa_ReadEventDetails* p);
OpcUa_Void OpcUa_ReadEventDetails_Clear(OpcUa_ReadEventDetails* p);
OpcUa_StatusCode OpcUa_ReadEventDetails_CopyTo(const OpcUa_ReadEventDetails* src, OpcUa_ReadEventDetails* dst);
OpcUa_StatusCode OpcUa_ReadEventDetails_Copy(const OpcUa_ReadEventDetails* src, OpcUa_ReadEventDetails** ppCopy);
OpcUa_Int32 OpcUa_ReadEventDetails_Compare(const OpcUa_ReadEventDetails* a, const OpcUa_ReadEventDetails* b);
extern OpcUa_EncodeableType OpcUa_ReadRawModifiedDetails_EncodeableType;
OpcUa_Void OpcUa_ReadRawModifiedDetails_Initialize(OpcUa_ReadRawModifiedDetails* p);
OpcUa_Void OpcUa_ReadRawModifiedDetails_Clear(OpcUa_ReadRawModifiedDetails* p);
OpcUa_StatusCode OpcUa_ReadRawModifiedDetails_CopyTo(const OpcUa_ReadRawModifiedDetails* src, OpcUa_ReadRawModifiedDetails* dst);
OpcUa_StatusCode OpcUa_ReadRawModifiedDetails_Copy(const OpcUa_ReadRawModifiedDetails* src, OpcUa_ReadRawModifiedDetails** ppCopy);
OpcUa_Int32 OpcUa_ReadRawModifiedDetails_Compare(const OpcUa_ReadRawModifiedDetails* a, const OpcUa_ReadRawModifiedDetails* b);
extern OpcUa_EncodeableType OpcUa_ReadProcessedDetails_EncodeableType;
OpcUa_Void OpcUa_ReadProcessedDetails_Initialize(OpcUa_ReadProcessedDetails* p);
OpcUa_Void OpcUa_ReadProcessedDetails_Clear(OpcUa_ReadProcessedDetails* p);
OpcUa_StatusCode OpcUa_ReadProcessedDetails_CopyTo(const OpcUa_ReadProcessedDetails* src, OpcUa_ReadProcessedDetails* dst);
OpcUa_StatusCode OpcUa_ReadProcessedDetails_Copy(const OpcUa_ReadProcessedDetails* src, OpcUa_ReadProcessedDetails** ppCopy);
OpcUa_Int32 OpcUa_ReadProcessedDetails_Compare(const OpcUa_ReadProcessedDetails* a, const OpcUa_ReadProcessedDetails* b);
extern OpcUa_EncodeableType OpcUa_ReadAtTimeDetails_EncodeableType;
OpcUa_Void OpcUa_ReadAtTimeDetails_Initialize(OpcUa_ReadAtTimeDetails* p);
OpcUa_Void OpcUa_ReadAtTimeDetails_Clear(OpcUa_ReadAtTimeDetails* p);
OpcUa_StatusCode OpcUa_ReadAtTimeDetails_CopyTo(const OpcUa_ReadAtTimeDetails* src, OpcUa_ReadAtTimeDetails* dst);
OpcUa_StatusCode OpcUa_ReadAtTimeDetails_Copy(const OpcUa_ReadAtTimeDetails* src, OpcUa_ReadAtTimeDetails** ppCopy);
OpcUa_Int32 OpcUa_ReadAtTimeDetails_Compare(const OpcUa_ReadAtTimeDetails* a, const OpcUa_ReadAtTimeDetails* b);
extern OpcUa_EncodeableType OpcUa_HistoryData_EncodeableType;
OpcUa_Void OpcUa_HistoryData_Initialize(OpcUa_HistoryData* p);
OpcUa_Void OpcUa_HistoryData_Clear(OpcUa_HistoryData* p);
OpcUa_StatusCode OpcUa_HistoryData_CopyTo(const OpcUa_HistoryData* src, OpcUa_HistoryData* dst);
OpcUa_StatusCode OpcUa_HistoryData_Copy(const OpcUa_HistoryData* src, OpcUa_HistoryData** ppCopy);
OpcUa_Int32 OpcUa_HistoryData_Compare(const OpcUa_HistoryData* a, const OpcUa_HistoryData* b);
extern OpcUa_EncodeableType OpcUa_ModificationInfo_EncodeableType;
OpcUa_Void OpcUa_ModificationInfo_Initialize(OpcUa_ModificationInfo* p);
OpcUa_Void OpcUa_ModificationInfo_Clear(OpcUa_ModificationInfo* p);
OpcUa_StatusCode OpcUa_ModificationInfo_CopyTo(const OpcUa_ModificationInfo* src, OpcUa_ModificationInfo* dst);
OpcUa_StatusCode OpcUa_ModificationInfo_Copy(const OpcUa_ModificationInfo* src, OpcUa_ModificationInfo** ppCopy);
OpcUa_Int32 OpcUa_ModificationInfo_Compare(const OpcUa_ModificationInfo* a, const OpcUa_ModificationInfo* b);
extern OpcUa_EncodeableType OpcUa_HistoryModifiedData_EncodeableType;
OpcUa_Void OpcUa_HistoryModifiedData_Initialize(OpcUa_HistoryModifiedData* p);
OpcUa_Void OpcUa_HistoryModifiedData_Clear(OpcUa_HistoryModifiedData* p);
OpcUa_StatusCode OpcUa_HistoryModifiedData_CopyTo(const OpcUa_HistoryModifiedData* src, OpcUa_HistoryModifiedData* dst);
OpcUa_StatusCode OpcUa_HistoryModifiedData_Copy(const OpcUa_HistoryModifiedData* src, OpcUa_HistoryModifiedData** ppCopy);
OpcUa_Int32 OpcUa_HistoryModifiedData_Compare(const OpcUa_HistoryModifiedData* a, const OpcUa_HistoryModifiedData* b);
extern OpcUa_EncodeableType OpcUa_HistoryEvent_EncodeableType;
OpcUa_Void OpcUa_HistoryEvent_Initialize(OpcUa_HistoryEvent* p);
OpcUa_Void OpcUa_HistoryEvent_Clear(OpcUa_HistoryEvent* p);
OpcUa_StatusCode OpcUa_HistoryEvent_CopyTo(const OpcUa_HistoryEvent* src, OpcUa_HistoryEvent* dst);
OpcUa_StatusCode OpcUa_HistoryEvent_Copy(const OpcUa_HistoryEvent* src, OpcUa_HistoryEvent** ppCopy);
OpcUa_Int32 OpcUa_HistoryEvent_Compare(const OpcUa_HistoryEvent* a, const OpcUa_HistoryEvent* b);
extern OpcUa_EncodeableType OpcUa_HistoryReadRequest_EncodeableType;
OpcUa_Void OpcUa_HistoryReadRequest_Initialize(OpcUa_HistoryReadRequest* p);
OpcUa_Void OpcUa_HistoryReadRequest_Clear(OpcUa_HistoryReadRequest* p);
OpcUa_StatusCode OpcUa_HistoryReadRequest_CopyTo(const OpcUa_HistoryReadRequest* src, OpcUa_HistoryReadRequest* dst);
OpcUa_StatusCode OpcUa_HistoryReadRequest_Copy(const OpcUa_HistoryReadRequest* src, OpcUa_HistoryReadRequest** ppCopy);
OpcUa_Int32 OpcUa_HistoryReadRequest_Compare(const OpcUa_HistoryReadRequest* a, const OpcUa_HistoryReadRequest* b);
extern OpcUa_EncodeableType OpcUa_HistoryReadResponse_EncodeableType;
OpcUa_Void OpcUa_HistoryReadResponse_Initialize(OpcUa_HistoryReadResponse* p);
OpcUa_Void OpcUa_HistoryReadResponse_Clear(OpcUa_HistoryReadResponse* p);
OpcUa_StatusCode OpcUa_HistoryReadResponse_CopyTo(const OpcUa_HistoryReadResponse* src, OpcUa_HistoryReadResponse* dst);
OpcUa_StatusCode OpcUa_HistoryReadResponse_Copy(const OpcUa_HistoryReadResponse* src, OpcUa_HistoryReadResponse** ppCopy);
OpcUa_Int32 OpcUa_HistoryReadResponse_Compare(const OpcUa_HistoryReadResponse* a, const OpcUa_HistoryReadResponse* b);
extern OpcUa_EncodeableType OpcUa_WriteValue_EncodeableType;
OpcUa_Void OpcUa_WriteValue_Initialize(OpcUa_WriteValue* p);
OpcUa_Void OpcUa_WriteValue_Clear(OpcUa_WriteValue* p);
OpcUa_StatusCode OpcUa_WriteValue_CopyTo(const OpcUa_WriteValue* src, OpcUa_WriteValue* dst);
OpcUa_StatusCode OpcUa_WriteValue_Copy(const OpcUa_WriteValue* src, OpcUa_WriteValue** ppCopy);
OpcUa_Int32 OpcUa_WriteValue_Compare(const OpcUa_WriteValue* a, const OpcUa_WriteValue* b);
extern OpcUa_EncodeableType OpcUa_WriteRequest_EncodeableType;
OpcUa_Void OpcUa_WriteRequest_Initialize(OpcUa_WriteRequest* p);
OpcUa_Void OpcUa_WriteRequest_Clear(OpcUa_WriteRequest* p);
OpcUa_StatusCode OpcUa_WriteRequest_CopyTo(const OpcUa_WriteRequest* src, OpcUa_WriteRequest* dst);
OpcUa_StatusCode OpcUa_WriteRequest_Copy(const OpcUa_WriteRequest* src, OpcUa_WriteRequest** ppCopy);
OpcUa_Int32 OpcUa_WriteRequest_Compare(const OpcUa_WriteRequest* a, const OpcUa_WriteRequest* b);
extern OpcUa_EncodeableType OpcUa_WriteResponse_EncodeableType;
OpcUa_Void OpcUa_WriteResponse_Initialize(OpcUa_WriteResponse* p);
OpcUa_Void OpcUa_WriteResponse_Clear(OpcUa_WriteResponse* p);
OpcUa_StatusCode OpcUa_WriteResponse_CopyTo(const OpcUa_WriteResponse* src, OpcUa_WriteResponse* dst);
OpcUa_StatusCode OpcUa_WriteResponse_Copy(const OpcUa_WriteResponse* src, OpcUa_WriteResponse** ppCopy);
OpcUa_Int32 OpcUa_WriteResponse_Compare(const OpcUa_WriteResponse* a, const OpcUa_WriteResponse* b);
extern OpcUa_EncodeableType OpcUa_HistoryUpdateDetails_EncodeableType;
OpcUa_Void OpcUa_HistoryUpdateDetails_Initialize(OpcUa_HistoryUpdateDetails* p);
OpcUa_Void OpcUa_HistoryUpdateDetails_Clear(OpcUa_HistoryUpdateDetails* p);
OpcUa_StatusCode OpcUa_HistoryUpdateDetails_CopyTo(const OpcUa_HistoryUpdateDetails* src, OpcUa_HistoryUpdateDetails* dst);
OpcUa_StatusCode OpcUa_HistoryUpdateDetails_Copy(const OpcUa_HistoryUpdateDetails* src, OpcUa_HistoryUpdateDetails** ppCopy);
OpcUa_Int32 OpcUa_HistoryUpdateDetails_Compare(const OpcUa_HistoryUpdateDetails* a, const OpcUa_HistoryUpdateDetails* b);
extern OpcUa_EncodeableType OpcUa_UpdateDataDetails_EncodeableType;
OpcUa_Void OpcUa_UpdateDataDetails_Initialize(OpcUa_UpdateDataDetails* p);
OpcUa_Void OpcUa_UpdateDataDetails_Clear(OpcUa_UpdateDataDetails* p);
OpcUa_StatusCode OpcUa_UpdateDataDetails_CopyTo(const OpcUa_UpdateDataDetails* src, OpcUa_UpdateDataDetails* dst);
OpcUa_StatusCode OpcUa_UpdateDataDetails_Copy(const OpcUa_UpdateDataDetails* src, OpcUa_UpdateDataDetails** ppCopy);
OpcUa_Int32 OpcUa_UpdateDataDetails_Compare(const OpcUa_UpdateDataDetails* a, const OpcUa_UpdateDataDetails* b);
extern OpcUa_EncodeableType OpcUa_UpdateStructureDataDetails_EncodeableType;
OpcUa_Void OpcUa_UpdateStructureDataDetails_Initialize(OpcUa_UpdateStructureDataDetails* p);
OpcUa_Void OpcUa_UpdateStructureDataDetails_Clear(OpcUa_UpdateStructureDataDetails* p);
OpcUa_StatusCode OpcUa_UpdateStructureDataDetails_CopyTo(const OpcUa_UpdateStructureDataDetails* src, OpcUa_UpdateStructureDataDetails* dst);
OpcUa_StatusCode OpcUa_UpdateStructureDataDetails_Copy(const OpcUa_UpdateStructureDataDetails* src, OpcUa_UpdateStructureDataDetails** ppCopy);
OpcUa_Int32 OpcUa_UpdateStructureDataDetails_Compare(const OpcUa_UpdateStructureDataDetails* a, const OpcUa_UpdateStructureDataDetails* b);
extern OpcUa_EncodeableType OpcUa_UpdateEventDetails_EncodeableType;
OpcUa_Void OpcUa_UpdateEventDetails_Initialize(OpcUa_UpdateEventDetails* p);
OpcUa_Void OpcUa_UpdateEventDetails_Clear(OpcUa_UpdateEventDetails* p);
OpcUa_StatusCode OpcUa_UpdateEventDetails_CopyTo(const OpcUa_UpdateEventDetails* src, OpcUa_UpdateEventDetails* dst);
OpcUa_StatusCode OpcUa_UpdateEventDetails_Copy(const OpcUa_UpdateEventDetails* src, OpcUa_UpdateEventDetails** ppCopy);
OpcUa_Int32 OpcUa_UpdateEventDetails_Compare(const OpcUa_UpdateEventDetails* a, const OpcUa_UpdateEventDetails* b);
extern OpcUa_EncodeableType OpcUa_DeleteRawModifiedDetails_EncodeableType;
OpcUa_Void OpcUa_DeleteRawModifiedDetails_Initialize(OpcUa_DeleteRawModifiedDetails* p);
OpcUa_Void OpcUa_DeleteRawModifiedDetails_Clear(OpcUa_DeleteRawModifiedDetails* p);
OpcUa_StatusCode OpcUa_DeleteRawModifiedDetails_CopyTo(const OpcUa_DeleteRawModifiedDetails* src, OpcUa_DeleteRawModifiedDetails* dst);
OpcUa_StatusCode OpcUa_DeleteRawModifiedDetails_Copy(const OpcUa_DeleteRawModifiedDetails* src, OpcUa_DeleteRawModifiedDetails** ppCopy);
OpcUa_Int32 OpcUa_DeleteRawModifiedDetails_Compare(const OpcUa_DeleteRawModifiedDetails* a, const OpcUa_DeleteRawModifiedDetails* b);
extern OpcUa_EncodeableType OpcUa_DeleteAtTimeDetails_EncodeableType;
OpcUa_Void OpcUa_DeleteAtTimeDetails_Initialize(OpcUa_DeleteAtTimeDetails* p);
OpcUa_Void OpcUa_DeleteAtTimeDetails_Clear(OpcUa_DeleteAtTimeDetails* p);
OpcUa_StatusCode OpcUa_DeleteAtTimeDetails_CopyTo(const OpcUa_DeleteAtTimeDetails* src, OpcUa_DeleteAtTimeDetails* dst);
OpcUa_StatusCode OpcUa_DeleteAtTimeDetails_Copy(const OpcUa_DeleteAtTimeDetails* src, OpcUa_DeleteAtTimeDetails** ppCopy);
OpcUa_Int32 OpcUa_DeleteAtTimeDetails_Compare(const OpcUa_DeleteAtTimeDetails* a, const OpcUa_DeleteAtTimeDetails* b);
extern OpcUa_EncodeableType OpcUa_DeleteEventDetails_EncodeableType;
OpcUa_Void OpcUa_DeleteEventDetails_Initialize(OpcUa_DeleteEventDetails* p);
OpcUa_Void OpcUa_DeleteEventDetails_Clear(OpcUa_DeleteEventDetails* p);
OpcUa_StatusCode OpcUa_DeleteEventDetails_CopyTo(const OpcUa_DeleteEventDetails* src, OpcUa_DeleteEventDetails* dst);
OpcUa_StatusCode OpcUa_DeleteEventDetails_Copy(const OpcUa_DeleteEventDetails* src, OpcUa_DeleteEventDetails** ppCopy);
OpcUa_Int32 OpcUa_DeleteEventDetails_Compare(const OpcUa_DeleteEventDetails* a, const OpcUa_DeleteEventDetails* b);
extern OpcUa_EncodeableType OpcUa_HistoryUpdateResult_EncodeableType;
OpcUa_Void OpcUa_HistoryUpdateResult_Initialize(OpcUa_HistoryUpdateResult* p);
OpcUa_Void OpcUa_HistoryUpdateResult_Clear(OpcUa_HistoryUpdateResult* p);
OpcUa_StatusCode OpcUa_HistoryUpdateResult_CopyTo(const OpcUa_HistoryUpdateResult* src, OpcUa_HistoryUpdateResult* dst);
OpcUa_StatusCode OpcUa_HistoryUpdateResult_Copy(const OpcUa_HistoryUpdateResult* src, OpcUa_HistoryUpdateResult** ppCopy);
OpcUa_Int32 OpcUa_HistoryUpdateResult_Compare(const OpcUa_HistoryUpdateResult* a, const OpcUa_HistoryUpdateResult* b);
extern OpcUa_EncodeableType OpcUa_HistoryUpdateRequest_EncodeableType;
OpcUa_Void OpcUa_HistoryUpdateRequest_Initialize(OpcUa_HistoryUpdateRequest* p);
OpcUa_Void OpcUa_HistoryUpdateRequest_Clear(OpcUa_HistoryUpdateRequest* p);
OpcUa_StatusCode OpcUa_HistoryUpdateRequest_CopyTo(const OpcUa_HistoryUpdateRequest* src, OpcUa_HistoryUpdateRequest* dst);
OpcUa_StatusCode OpcUa_HistoryUpdateRequest_Copy(const OpcUa_HistoryUpdateRequest* src, OpcUa_HistoryUpdateRequest** ppCopy);
OpcUa_Int32 OpcUa_HistoryUpdateRequest_Compare(const OpcUa_HistoryUpdateRequest* a, const OpcUa_HistoryUpdateRequest* b);
extern OpcUa_EncodeableType OpcUa_HistoryUpdateResponse_EncodeableType;
OpcUa_Void OpcUa_HistoryUpdateResponse_Initialize(OpcUa_HistoryUpdateResponse* p);
OpcUa_Void OpcUa_HistoryUpdateResponse_Clear(OpcUa_HistoryUpdateResponse* p);
OpcUa_StatusCode OpcUa_HistoryUpdateResponse_CopyTo(const OpcUa_HistoryUpdateResponse* src, OpcUa_HistoryUpdateResponse* dst);
OpcUa_StatusCode OpcUa_HistoryUpdateResponse_Copy(const OpcUa_HistoryUpdateResponse* src, OpcUa_HistoryUpdateResponse** ppCopy);
OpcUa_Int32 OpcUa_HistoryUpdateResponse_Compare(const OpcUa_HistoryUpdateResponse* a, const OpcUa_HistoryUpdateResponse* b);
extern OpcUa_EncodeableType OpcUa_CallMethodRequest_EncodeableType;
OpcUa_Void OpcUa_CallMethodRequest_Initialize(OpcUa_CallMethodRequest* p);
OpcUa_Void OpcUa_CallMethodRequest_Clear(OpcUa_CallMethodRequest* p);
OpcUa_StatusCode OpcUa_CallMethodRequest_CopyTo(const OpcUa_CallMethodRequest* src, OpcUa_CallMethodRequest* dst);
OpcUa_StatusCode OpcUa_CallMethodRequest_Copy(const OpcUa_CallMethodRequest* src, OpcUa_CallMethodRequest** ppCopy);
OpcUa_Int32 OpcUa_CallMethodRequest_Compare(const OpcUa_CallMethodRequest* a, const OpcUa_CallMethodRequest* b);
extern OpcUa_EncodeableType OpcUa_CallMethodResult_EncodeableType;
OpcUa_Void OpcUa_CallMethodResult_Initialize(OpcUa_CallMethodResult* p);
OpcUa_Void OpcUa_CallMethodResult_Clear(OpcUa_CallMethodResult* p);
OpcUa_StatusCode OpcUa_CallMethodResult_CopyTo(const OpcUa_CallMethodResult* src, OpcUa_CallMethodResult* dst);
OpcUa_StatusCode OpcUa_CallMethodResult_Copy(const OpcUa_CallMethodResult* src, OpcUa_CallMethodResult** ppCopy);
OpcUa_Int32 OpcUa_CallMethodResult_Compare(const OpcUa_CallMethodResult* a, const OpcUa_CallMethodResult* b);
extern OpcUa_EncodeableType OpcUa_CallRequest_EncodeableType;
OpcUa_Void OpcUa_CallRequest_Initialize(OpcUa_CallRequest* p);
OpcUa_Void OpcUa_CallRequest_Clear(OpcUa_CallRequest* p);
OpcUa_StatusCode OpcUa_CallRequest_CopyTo(const OpcUa_CallRequest* src, OpcUa_CallRequest* dst);
OpcUa_StatusCode OpcUa_CallRequest_Copy(const OpcUa_CallRequest* src, OpcUa_CallRequest** ppCopy);
OpcUa_Int32 OpcUa_CallRequest_Compare(const OpcUa_CallRequest* a, const OpcUa_CallRequest* b);
extern OpcUa_EncodeableType OpcUa_CallResponse_EncodeableType;
OpcUa_Void OpcUa_CallResponse_Initialize(OpcUa_CallResponse* p);
OpcUa_Void OpcUa_CallResponse_Clear(OpcUa_CallResponse* p);
OpcUa_StatusCode OpcUa_CallResponse_CopyTo(const OpcUa_CallResponse* src, OpcUa_CallResponse* dst);
OpcUa_StatusCode OpcUa_CallResponse_Copy(const OpcUa_CallResponse* src, OpcUa_CallResponse** ppCopy);
OpcUa_Int32 OpcUa_CallResponse_Compare(const OpcUa_CallResponse* a, const OpcUa_CallResponse* b);
extern OpcUa_EncodeableType OpcUa_MonitoringFilter_EncodeableType;
OpcUa_Void OpcUa_MonitoringFilter_Initialize(OpcUa_MonitoringFilter* p);
OpcUa_Void OpcUa_MonitoringFilter_Clear(OpcUa_MonitoringFilter* p);
OpcUa_StatusCode OpcUa_MonitoringFilter_CopyTo(const OpcUa_MonitoringFilter* src, OpcUa_MonitoringFilter* dst);
OpcUa_StatusCode OpcUa_MonitoringFilter_Copy(const OpcUa_MonitoringFilter* src, OpcUa_MonitoringFilter** ppCopy);
OpcUa_Int32 OpcUa_MonitoringFilter_Compare(const OpcUa_MonitoringFilter* a, const OpcUa_MonitoringFilter* b);
extern OpcUa_EncodeableType OpcUa_DataChangeFilter_EncodeableType;
OpcUa_Void OpcUa_DataChangeFilter_Initialize(OpcUa_DataChangeFilter* p);
OpcUa_Void OpcUa_DataChangeFilter_Clear(OpcUa_DataChangeFilter* p);
OpcUa_StatusCode OpcUa_DataChangeFilter_CopyTo(const OpcUa_DataChangeFilter* src, OpcUa_DataChangeFilter* dst);
OpcUa_StatusCode OpcUa_DataChangeFilter_Copy(const OpcUa_DataChangeFilter* src, OpcUa_DataChangeFilter** ppCopy);
OpcUa_Int32 OpcUa_DataChangeFilter_Compare(const OpcUa_DataChangeFilter* a, const OpcUa_DataChangeFilter* b);
extern OpcUa_EncodeableType OpcUa_EventFilter_EncodeableType;
OpcUa_Void OpcUa_EventFilter_Initialize(OpcUa_EventFilter* p);
OpcUa_Void OpcUa_EventFilter_Clear(OpcUa_EventFilter* p);
OpcUa_StatusCode OpcUa_EventFilter_CopyTo(const OpcUa_EventFilter* src, OpcUa_EventFilter* dst);
OpcUa_StatusCode OpcUa_EventFilter_Copy(const OpcUa_EventFilter* src, OpcUa_EventFilter** ppCopy);
OpcUa_Int32 OpcUa_EventFilter_Compare(const OpcUa_EventFilter* a, const OpcUa_EventFilter* b);
extern OpcUa_EncodeableType OpcUa_AggregateConfiguration_EncodeableType;
OpcUa_Void OpcUa_AggregateConfiguration_Initialize(OpcUa_AggregateConfiguration* p);
OpcUa_Void OpcUa_AggregateConfiguration_Clear(OpcUa_AggregateConfiguration* p);
OpcUa_StatusCode OpcUa_AggregateConfiguration_CopyTo(const OpcUa_AggregateConfiguration* src, OpcUa_AggregateConfiguration* dst);
OpcUa_StatusCode OpcUa_AggregateConfiguration_Copy(const OpcUa_AggregateConfiguration* src, OpcUa_AggregateConfiguration** ppCopy);
OpcUa_Int32 OpcUa_AggregateConfiguration_Compare(const OpcUa_AggregateConfiguration* a, const OpcUa_AggregateConfiguration* b);
extern OpcUa_EncodeableType OpcUa_AggregateFilter_EncodeableType;
OpcUa_Void OpcUa_AggregateFilter_Initialize(OpcUa_AggregateFilter* p);
OpcUa_Void OpcUa_AggregateFilter_Clear(OpcUa_AggregateFilter* p);
OpcUa_StatusCode OpcUa_AggregateFilter_CopyTo(const OpcUa_AggregateFilter* src, OpcUa_AggregateFilter* dst);
OpcUa_StatusCode OpcUa_AggregateFilter_Copy(const OpcUa_AggregateFilter* src, OpcUa_AggregateFilter** ppCopy);
OpcUa_Int32 OpcUa_AggregateFilter_Compare(const OpcUa_AggregateFilter* a, const OpcUa_AggregateFilter* b);
extern OpcUa_EncodeableType OpcUa_MonitoringFilterResult_EncodeableType;
OpcUa_Void OpcUa_MonitoringFilterResult_Initialize(OpcUa_MonitoringFilterResult* p);
OpcUa_Void OpcUa_MonitoringFilterResult_Clear(OpcUa_MonitoringFilterResult* p);
OpcUa_StatusCode OpcUa_MonitoringFilterResult_CopyTo(const OpcUa_MonitoringFilterResult* src, OpcUa_MonitoringFilterResult* dst);
OpcUa_StatusCode OpcUa_MonitoringFilterResult_Copy(const OpcUa_MonitoringFilterResult* src, OpcUa_MonitoringFilterResult** ppCopy);
OpcUa_Int32 OpcUa_MonitoringFilterResult_Compare(const OpcUa_MonitoringFilterResult* a, const OpcUa_MonitoringFilterResult* b);
extern OpcUa_EncodeableType OpcUa_EventFilterResult_EncodeableType;
OpcUa_Void OpcUa_EventFilterResult_Initialize(OpcUa_EventFilterResult* p);
OpcUa_Void OpcUa_EventFilterResult_Clear(OpcUa_EventFilterResult* p);
OpcUa_StatusCode OpcUa_EventFilterResult_CopyTo(const OpcUa_EventFilterResult* src, OpcUa_EventFilterResult* dst);
OpcUa_StatusCode OpcUa_EventFilterResult_Copy(const OpcUa_EventFilterResult* src, OpcUa_EventFilterResult** ppCopy);
OpcUa_Int32 OpcUa_EventFilterResult_Compare(const OpcUa_EventFilterResult* a, const OpcUa_EventFilterResult* b);
extern OpcUa_EncodeableType OpcUa_AggregateFilterResult_EncodeableType;
OpcUa_Void OpcUa_AggregateFilterResult_Initialize(OpcUa_AggregateFilterResult* p);
OpcUa_Void OpcUa_AggregateFilterResult_Clear(OpcUa_AggregateFilterResult* p);
OpcUa_StatusCode OpcUa_AggregateFilterResult_CopyTo(const OpcUa_AggregateFilterResult* src, OpcUa_AggregateFilterResult* dst);
OpcUa_StatusCode OpcUa_AggregateFilterResult_Copy(const OpcUa_AggregateFilterResult* src, OpcUa_AggregateFilterResult** ppCopy);
OpcUa_Int32 OpcUa_AggregateFilterResult_Compare(const OpcUa_AggregateFilterResult* a, const OpcUa_AggregateFilterResult* b);
extern OpcUa_EncodeableType OpcUa_MonitoringParameters_EncodeableType;
OpcUa_Void OpcUa_MonitoringParameters_Initialize(OpcUa_MonitoringParameters* p);
OpcUa_Void OpcUa_MonitoringParameters_Clear(OpcUa_MonitoringParameters* p);
OpcUa_StatusCode OpcUa_MonitoringParameters_CopyTo(const OpcUa_MonitoringParameters* src, OpcUa_MonitoringParameters* dst);
OpcUa_StatusCode OpcUa_MonitoringParameters_Copy(const OpcUa_MonitoringParameters* src, OpcUa_MonitoringParameters** ppCopy);
OpcUa_Int32 OpcUa_MonitoringParameters_Compare(const OpcUa_MonitoringParameters* a, const OpcUa_MonitoringParameters* b);
extern OpcUa_EncodeableType OpcUa_MonitoredItemCreateRequest_EncodeableType;
OpcUa_Void OpcUa_MonitoredItemCreateRequest_Initialize(OpcUa_MonitoredItemCreateRequest* p);
OpcUa_Void OpcUa_MonitoredItemCreateRequest_Clear(OpcUa_MonitoredItemCreateRequest* p);
OpcUa_StatusCode OpcUa_MonitoredItemCreateRequest_CopyTo(const OpcUa_MonitoredItemCreateRequest* src, OpcUa_MonitoredItemCreateRequest* dst);
OpcUa_StatusCode OpcUa_MonitoredItemCreateRequest_Copy(const OpcUa_MonitoredItemCreateRequest* src, OpcUa_MonitoredItemCreateRequest** ppCopy);
OpcUa_Int32 OpcUa_MonitoredItemCreateRequest_Compare(const OpcUa_MonitoredItemCreateRequest* a, const OpcUa_MonitoredItemCreateRequest* b);
extern OpcUa_EncodeableType OpcUa_MonitoredItemCreateResult_EncodeableType;
OpcUa_Void OpcUa_MonitoredItemCreateResult_Initialize(OpcUa_MonitoredItemCreateResult* p);
OpcUa_Void OpcUa_MonitoredItemCreateResult_Clear(OpcUa_MonitoredItemCreateResult* p);
OpcUa_StatusCode OpcUa_MonitoredItemCreateResult_CopyTo(const OpcUa_MonitoredItemCreateResult* src, OpcUa_MonitoredItemCreateResult* dst);
OpcUa_StatusCode OpcUa_MonitoredItemCreateResult_Copy(const OpcUa_MonitoredItemCreateResult* src, OpcUa_MonitoredItemCreateResult** ppCopy);
OpcUa_Int32 OpcUa_MonitoredItemCreateResult_Compare(const OpcUa_MonitoredItemCreateResult* a, const OpcUa_MonitoredItemCreateResult* b);
extern OpcUa_EncodeableType OpcUa_CreateMonitoredItemsRequest_EncodeableType;
OpcUa_Void OpcUa_CreateMonitoredItemsRequest_Initialize(OpcUa_CreateMonitoredItemsRequest* p);
OpcUa_Void OpcUa_CreateMonitoredItemsRequest_Clear(OpcUa_CreateMonitoredItemsRequest* p);
OpcUa_StatusCode OpcUa_CreateMonitoredItemsRequest_CopyTo(const OpcUa_CreateMonitoredItemsRequest* src, OpcUa_CreateMonitoredItemsRequest* dst);
OpcUa_StatusCode OpcUa_CreateMonitoredItemsRequest_Copy(const OpcUa_CreateMonitoredItemsRequest* src, OpcUa_CreateMonitoredItemsRequest** ppCopy);
OpcUa_Int32 OpcUa_CreateMonitoredItemsRequest_Compare(const OpcUa_CreateMonitoredItemsRequest* a, const OpcUa_CreateMonitoredItemsRequest* b);
extern OpcUa_EncodeableType OpcUa_CreateMonitoredItemsResponse_EncodeableType;
OpcUa_Void OpcUa_CreateMonitoredItemsResponse_Initialize(OpcUa_CreateMonitoredItemsResponse* p);
OpcUa_Void OpcUa_CreateMonitoredItemsResponse_Clear(OpcUa_CreateMonitoredItemsResponse* p);
OpcUa_StatusCode OpcUa_CreateMonitoredItemsResponse_CopyTo(const OpcUa_CreateMonitoredItemsResponse* src, OpcUa_CreateMonitoredItemsResponse* dst);
OpcUa_StatusCode OpcUa_CreateMonitoredItemsResponse_Copy(const OpcUa_CreateMonitoredItemsResponse* src, OpcUa_CreateMonitoredItemsResponse** ppCopy);
OpcUa_Int32 OpcUa_CreateMonitoredItemsResponse_Compare(const OpcUa_CreateMonitoredItemsResponse* a, const OpcUa_CreateMonitoredItemsResponse* b);
extern OpcUa_EncodeableType OpcUa_MonitoredItemModifyRequest_EncodeableType;
OpcUa_Void OpcUa_MonitoredItemModifyRequest_Initialize(OpcUa_MonitoredItemModifyRequest* p);
OpcUa_Void OpcUa_MonitoredItemModifyRequest_Clear(OpcUa_MonitoredItemModifyRequest* p);
OpcUa_StatusCode OpcUa_MonitoredItemModifyRequest_CopyTo(const OpcUa_MonitoredItemModifyRequest* src, OpcUa_MonitoredItemModifyRequest* dst);
OpcUa_StatusCode OpcUa_MonitoredItemModifyRequest_Copy(const OpcUa_MonitoredItemModifyRequest* src, OpcUa_MonitoredItemModifyRequest** ppCopy);
OpcUa_Int32 OpcUa_MonitoredItemModifyRequest_Compare(const OpcUa_MonitoredItemModifyRequest* a, const OpcUa_MonitoredItemModifyRequest* b);
extern OpcUa_EncodeableType OpcUa_MonitoredItemModifyResult_EncodeableType;
OpcUa_Void OpcUa_MonitoredItemModifyResult_Initialize(OpcUa_MonitoredItemModifyResult* p);
OpcUa_Void OpcUa_MonitoredItemModifyResult_Clear(OpcUa_MonitoredItemModifyResult* p);
OpcUa_StatusCode OpcUa_MonitoredItemModifyResult_CopyTo(const OpcUa_MonitoredItemModifyResult* src, OpcUa_MonitoredItemModifyResult* dst);
OpcUa_StatusCode OpcUa_MonitoredItemModifyResult_Copy(const OpcUa_MonitoredItemModifyResult* src, OpcUa_MonitoredItemModifyResult** ppCopy);
OpcUa_Int32 OpcUa_MonitoredItemModifyResult_Compare(const OpcUa_MonitoredItemModifyResult* a, const OpcUa_MonitoredItemModifyResult* b);
extern OpcUa_EncodeableType OpcUa_ModifyMonitoredItemsRequest_EncodeableType;
OpcUa_Void OpcUa_ModifyMonitoredItemsRequest_Initialize(OpcUa_ModifyMonitoredItemsRequest* p);
OpcUa_Void OpcUa_ModifyMonitoredItemsRequest_Clear(OpcUa_ModifyMonitoredItemsRequest* p);
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsRequest_CopyTo(const OpcUa_ModifyMonitoredItemsRequest* src, OpcUa_ModifyMonitoredItemsRequest* dst);
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsRequest_Copy(const OpcUa_ModifyMonitoredItemsRequest* src, OpcUa_ModifyMonitoredItemsRequest** ppCopy);
OpcUa_Int32 OpcUa_ModifyMonitoredItemsRequest_Compare(const OpcUa_ModifyMonitoredItemsRequest* a, const OpcUa_ModifyMonitoredItemsRequest* b);
extern OpcUa_EncodeableType OpcUa_ModifyMonitoredItemsResponse_EncodeableType;
OpcUa_Void OpcUa_ModifyMonitoredItemsResponse_Initialize(OpcUa_ModifyMonitoredItemsResponse* p);
OpcUa_Void OpcUa_ModifyMonitoredItemsResponse_Clear(OpcUa_ModifyMonitoredItemsResponse* p);
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsResponse_CopyTo(const OpcUa_ModifyMonitoredItemsResponse* src, OpcUa_ModifyMonitoredItemsResponse* dst);
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsResponse_Copy(const OpcUa_ModifyMonitoredItemsResponse* src, OpcUa_ModifyMonitoredItemsResponse** ppCopy);
OpcUa_Int32 OpcUa_ModifyMonitoredItemsResponse_Compare(const OpcUa_ModifyMonitoredItemsResponse* a, const OpcUa_ModifyMonitoredItemsResponse* b);
extern OpcUa_EncodeableType OpcUa_SetMonitoringModeRequest_EncodeableType;
OpcUa_Void OpcUa_SetMonitoringModeRequest_Initialize(OpcUa_SetMonitoringModeRequest* p);
OpcUa_Void OpcUa_SetMonitoringModeRequest_Clear(OpcUa_SetMonitoringModeRequest* p);
OpcUa_StatusCode OpcUa_SetMonitoringModeRequest_CopyTo(const OpcUa_SetMonitoringModeRequest* src, OpcUa_SetMonitoringModeRequest* dst);
OpcUa_StatusCode OpcUa_SetMonitoringModeRequest_Copy(const OpcUa_SetMonitoringModeRequest* src, OpcUa_SetMonitoringModeRequest** ppCopy);
OpcUa_Int32 OpcUa_SetMonitoringModeRequest_Compare(const OpcUa_SetMonitoringModeRequest* a, const OpcUa_SetMonitoringModeRequest* b);
extern OpcUa_EncodeableType OpcUa_SetMonitoringModeResponse_EncodeableType;
OpcUa_Void OpcUa_SetMonitoringModeResponse_Initialize(OpcUa_SetMonitoringModeResponse* p);
OpcUa_Void OpcUa_SetMonitoringModeResponse_Clear(OpcUa_SetMonitoringModeResponse* p);
OpcUa_StatusCode OpcUa_SetMonitoringModeResponse_CopyTo(const OpcUa_SetMonitoringModeResponse* src, OpcUa_SetMonitoringModeResponse* dst);
OpcUa_StatusCode OpcUa_SetMonitoringModeResponse_Copy(const OpcUa_SetMonitoringModeResponse* src, OpcUa_SetMonitoringModeResponse** ppCopy);
OpcUa_Int32 OpcUa_SetMonitoringModeResponse_Compare(const OpcUa_SetMonitoringModeResponse* a, const OpcUa_SetMonitoringModeResponse* b);
extern OpcUa_EncodeableType OpcUa_SetTriggeringRequest_EncodeableType;
OpcUa_Void OpcUa_SetTriggeringRequest_Initialize(OpcUa_SetTriggeringRequest* p);
OpcUa_Void OpcUa_SetTriggeringRequest_Clear(OpcUa_SetTriggeringRequest* p);
OpcUa_StatusCode OpcUa_SetTriggeringRequest_CopyTo(const OpcUa_SetTriggeringRequest* src, OpcUa_SetTriggeringRequest* dst);
OpcUa_StatusCode OpcUa_SetTriggeringRequest_Copy(const OpcUa_SetTriggeringRequest* src, OpcUa_SetTriggeringRequest** ppCopy);
OpcUa_Int32 OpcUa_SetTriggeringRequest_Compare(const OpcUa_SetTriggeringRequest* a, const OpcUa_SetTriggeringRequest* b);
extern OpcUa_EncodeableType OpcUa_SetTriggeringResponse_EncodeableType;
OpcUa_Void OpcUa_SetTriggeringResponse_Initialize(OpcUa_SetTriggeringResponse* p);
OpcUa_Void OpcUa_SetTriggeringResponse_Clear(OpcUa_SetTriggeringResponse* p);
OpcUa_StatusCode OpcUa_SetTriggeringResponse_CopyTo(const OpcUa_SetTriggeringResponse* src, OpcUa_SetTriggeringResponse* dst);
OpcUa_StatusCode OpcUa_SetTriggeringResponse_Copy(const OpcUa_SetTriggeringResponse* src, OpcUa_SetTriggeringResponse** ppCopy);
OpcUa_Int32 OpcUa_SetTriggeringResponse_Compare(const OpcUa_SetTriggeringResponse* a, const OpcUa_SetTriggeringResponse* b);
extern OpcUa_EncodeableType OpcUa_DeleteMonitoredItemsRequest_EncodeableType;
OpcUa_Void OpcUa_DeleteMonitoredItemsRequest_Initialize(OpcUa_DeleteMonitoredItemsRequest* p);
OpcUa_Void OpcUa_DeleteMonitoredItemsRequest_Clear(OpcUa_DeleteMonitoredItemsRequest* p);
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsRequest_CopyTo(const OpcUa_DeleteMonitoredItemsRequest* src, OpcUa_DeleteMonitoredItemsRequest* dst);
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsRequest_Copy(const OpcUa_DeleteMonitoredItemsRequest* src, OpcUa_DeleteMonitoredItemsRequest** ppCopy);
OpcUa_Int32 OpcUa_DeleteMonitoredItemsRequest_Compare(const OpcUa_DeleteMonitoredItemsRequest* a, const OpcUa_DeleteMonitoredItemsRequest* b);
extern OpcUa_EncodeableType OpcUa_DeleteMonitoredItemsResponse_EncodeableType;
OpcUa_Void OpcUa_DeleteMonitoredItemsResponse_Initialize(OpcUa_DeleteMonitoredItemsResponse* p);
OpcUa_Void OpcUa_DeleteMonitoredItemsResponse_Clear(OpcUa_DeleteMonitoredItemsResponse* p);
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsResponse_CopyTo(const OpcUa_DeleteMonitoredItemsResponse* src, OpcUa_DeleteMonitoredItemsResponse* dst);
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsResponse_Copy(const OpcUa_DeleteMonitoredItemsResponse* src, OpcUa_DeleteMonitoredItemsResponse** ppCopy);
OpcUa_Int32 OpcUa_DeleteMonitoredItemsResponse_Compare(const OpcUa_DeleteMonitoredItemsResponse* a, const OpcUa_DeleteMonitoredItemsResponse* b);
extern OpcUa_EncodeableType OpcUa_CreateSubscriptionRequest_EncodeableType;
OpcUa_Void OpcUa_CreateSubscriptionRequest_Initialize(OpcUa_CreateSubscriptionRequest* p);
OpcUa_Void OpcUa_CreateSubscriptionRequest_Clear(OpcUa_CreateSubscriptionRequest* p);
OpcUa_StatusCode OpcUa_CreateSubscriptionRequest_CopyTo(const OpcUa_CreateSubscriptionRequest* src, OpcUa_CreateSubscriptionRequest* dst);
OpcUa_StatusCode OpcUa_CreateSubscriptionRequest_Copy(const OpcUa_CreateSubscriptionRequest* src, OpcUa_CreateSubscriptionRequest** ppCopy);
OpcUa_Int32 OpcUa_CreateSubscriptionRequest_Compare(const OpcUa_CreateSubscriptionRequest* a, const OpcUa_CreateSubscriptionRequest* b);
extern OpcUa_EncodeableType OpcUa_CreateSubscriptionResponse_EncodeableType;
OpcUa_Void OpcUa_CreateSubscriptionResponse_Initialize(OpcUa_CreateSubscriptionResponse* p);
OpcUa_Void OpcUa_CreateSubscriptionResponse_Clear(OpcUa_CreateSubscriptionResponse* p);
OpcUa_StatusCode OpcUa_CreateSubscriptionResponse_CopyTo(const OpcUa_CreateSubscriptionResponse* src, OpcUa_CreateSubscriptionResponse* dst);
OpcUa_StatusCode OpcUa_CreateSubscriptionResponse_Copy(const OpcUa_CreateSubscriptionResponse* src, OpcUa_CreateSubscriptionResponse** ppCopy);
OpcUa_Int32 OpcUa_CreateSubscriptionResponse_Compare(const OpcUa_CreateSubscriptionResponse* a, const OpcUa_CreateSubscriptionResponse* b);
extern OpcUa_EncodeableType OpcUa_ModifySubscriptionRequest_EncodeableType;
OpcUa_Void OpcUa_ModifySubscriptionRequest_Initialize(OpcUa_ModifySubscriptionRequest* p);
OpcUa_Void OpcUa_ModifySubscriptionRequest_Clear(OpcUa_ModifySubscriptionRequest* p);
OpcUa_StatusCode OpcUa_ModifySubscriptionRequest_CopyTo(const OpcUa_ModifySubscriptionRequest* src, OpcUa_ModifySubscriptionRequest* dst);
OpcUa_StatusCode OpcUa_ModifySubscriptionRequest_Copy(const OpcUa_ModifySubscriptionRequest* src, OpcUa_ModifySubscriptionRequest** ppCopy);
OpcUa_Int32 OpcUa_ModifySubscriptionRequest_Compare(const OpcUa_ModifySubscriptionRequest* a, const OpcUa_ModifySubscriptionRequest* b);
extern OpcUa_EncodeableType OpcUa_ModifySubscriptionResponse_EncodeableType;
OpcUa_Void OpcUa_ModifySubscriptionResponse_Initialize(OpcUa_ModifySubscriptionResponse* p);
OpcUa_Void OpcUa_ModifySubscriptionResponse_Clear(OpcUa_ModifySubscriptionResponse* p);
OpcUa_StatusCode OpcUa_ModifySubscriptionResponse_CopyTo(const OpcUa_ModifySubscriptionResponse* src, OpcUa_ModifySubscriptionResponse* dst);
OpcUa_StatusCode OpcUa_ModifySubscriptionResponse_Copy(const OpcUa_ModifySubscriptionResponse* src, OpcUa_ModifySubscriptionResponse** ppCopy);
OpcUa_Int32 OpcUa_ModifySubscriptionResponse_Compare(const OpcUa_ModifySubscriptionResponse* a, const OpcUa_ModifySubscriptionResponse* b);
extern OpcUa_EncodeableType OpcUa_SetPublishingModeRequest_EncodeableType;
OpcUa_Void OpcUa_SetPublishingModeRequest_Initialize(OpcUa_SetPublishingModeRequest* p);
OpcUa_Void OpcUa_SetPublishingModeRequest_Clear(OpcUa_SetPublishingModeRequest* p);
OpcUa_StatusCode OpcUa_SetPublishingModeRequest_CopyTo(const OpcUa_SetPublishingModeRequest* src, OpcUa_SetPublishingModeRequest* dst);
OpcUa_StatusCode OpcUa_SetPublishingModeRequest_Copy(const OpcUa_SetPublishingModeRequest* src, OpcUa_SetPublishingModeRequest** ppCopy);
OpcUa_Int32 OpcUa_SetPublishingModeRequest_Compare(const OpcUa_SetPublishingModeRequest* a, const OpcUa_SetPublishingModeRequest* b);
extern OpcUa_EncodeableType OpcUa_SetPublishingModeResponse_EncodeableType;
OpcUa_Void OpcUa_SetPublishingModeResponse_Initialize(OpcUa_SetPublishingModeResponse* p);
OpcUa_Void OpcUa_SetPublishingModeResponse_Clear(OpcUa_SetPublishingModeResponse* p);
OpcUa_StatusCode OpcUa_SetPublishingModeResponse_CopyTo(const OpcUa_SetPublishingModeResponse* src, OpcUa_SetPublishingModeResponse* dst);
OpcUa_StatusCode OpcUa_SetPublishingModeResponse_Copy(const OpcUa_SetPublishingModeResponse* src, OpcUa_SetPublishingModeResponse** ppCopy);
OpcUa_Int32 OpcUa_SetPublishingModeResponse_Compare(const OpcUa_SetPublishingModeResponse* a, const OpcUa_SetPublishingModeResponse* b);
extern OpcUa_EncodeableType OpcUa_NotificationMessage_EncodeableType;
OpcUa_Void OpcUa_NotificationMessage_Initialize(OpcUa_NotificationMessage* p);
OpcUa_Void OpcUa_NotificationMessage_Clear(OpcUa_NotificationMessage* p);
OpcUa_StatusCode OpcUa_NotificationMessage_CopyTo(const OpcUa_NotificationMessage* src, OpcUa_NotificationMessage* dst);
OpcUa_StatusCode OpcUa_NotificationMessage_Copy(const OpcUa_NotificationMessage* src, OpcUa_NotificationMessage** ppCopy);
OpcUa_Int32 OpcUa_NotificationMessage_Compare(const OpcUa_NotificationMessage* a, const OpcUa_NotificationMessage* b);
extern OpcUa_EncodeableType OpcUa_NotificationData_EncodeableType;
OpcUa_Void OpcUa_NotificationData_Initialize(OpcUa_NotificationData* p);
OpcUa_Void OpcUa_NotificationData_Clear(OpcUa_NotificationData* p);
OpcUa_StatusCode OpcUa_NotificationData_CopyTo(const OpcUa_NotificationData* src, OpcUa_NotificationData* dst);
OpcUa_StatusCode OpcUa_NotificationData_Copy(const OpcUa_NotificationData* src, OpcUa_NotificationData** ppCopy);
OpcUa_Int32 OpcUa_NotificationData_Compare(const OpcUa_NotificationData* a, const OpcUa_NotificationData* b);
extern OpcUa_EncodeableType OpcUa_DataChangeNotification_EncodeableType;
OpcUa_Void OpcUa_DataChangeNotification_Initialize(OpcUa_DataChangeNotification* p);
OpcUa_Void OpcUa_DataChangeNotification_Clear(OpcUa_DataChangeNotification* p);
OpcUa_StatusCode OpcUa_DataChangeNotification_CopyTo(const OpcUa_DataChangeNotification* src, OpcUa_DataChangeNotification* dst);
OpcUa_StatusCode OpcUa_DataChangeNotification_Copy(const OpcUa_DataChangeNotification* src, OpcUa_DataChangeNotification** ppCopy);
OpcUa_Int32 OpcUa_DataChangeNotification_Compare(const OpcUa_DataChangeNotification* a, const OpcUa_DataChangeNotification* b);
extern OpcUa_EncodeableType OpcUa_MonitoredItemNotification_EncodeableType;
OpcUa_Void OpcUa_MonitoredItemNotification_Initialize(OpcUa_MonitoredItemNotification* p);
OpcUa_Void OpcUa_MonitoredItemNotification_Clear(OpcUa_MonitoredItemNotification* p);
OpcUa_StatusCode OpcUa_MonitoredItemNotification_CopyTo(const OpcUa_MonitoredItemNotification* src, OpcUa_MonitoredItemNotification* dst);
OpcUa_StatusCode OpcUa_MonitoredItemNotification_Copy(const OpcUa_MonitoredItemNotification* src, OpcUa_MonitoredItemNotification** ppCopy);
OpcUa_Int32 OpcUa_MonitoredItemNotification_Compare(const OpcUa_MonitoredItemNotification* a, const OpcUa_MonitoredItemNotification* b);
extern OpcUa_EncodeableType OpcUa_EventNotificationList_EncodeableType;
OpcUa_Void OpcUa_EventNotificationList_Initialize(OpcUa_EventNotificationList* p);
OpcUa_Void OpcUa_EventNotificationList_Clear(OpcUa_EventNotificationList* p);
OpcUa_StatusCode OpcUa_EventNotificationList_CopyTo(const OpcUa_EventNotificationList* src, OpcUa_EventNotificationList* dst);
OpcUa_StatusCode OpcUa_EventNotificationList_Copy(const OpcUa_EventNotificationList* src, OpcUa_EventNotificationList** ppCopy);
OpcUa_Int32 OpcUa_EventNotificationList_Compare(const OpcUa_EventNotificationList* a, const OpcUa_EventNotificationList* b);
extern OpcUa_EncodeableType OpcUa_EventFieldList_EncodeableType;
OpcUa_Void OpcUa_EventFieldList_Initialize(OpcUa_EventFieldList* p);
OpcUa_Void OpcUa_EventFieldList_Clear(OpcUa_EventFieldList* p);
OpcUa_StatusCode OpcUa_EventFieldList_CopyTo(const OpcUa_EventFieldList* src, OpcUa_EventFieldList* dst);
OpcUa_StatusCode OpcUa_EventFieldList_Copy(const OpcUa_EventFieldList* src, OpcUa_EventFieldList** ppCopy);
OpcUa_Int32 OpcUa_EventFieldList_Compare(const OpcUa_EventFieldList* a, const OpcUa_EventFieldList* b);
extern OpcUa_EncodeableType OpcUa_HistoryEventFieldList_EncodeableType;
OpcUa_Void OpcUa_HistoryEventFieldList_Initialize(OpcUa_HistoryEventFieldList* p);
OpcUa_Void OpcUa_HistoryEventFieldList_Clear(OpcUa_HistoryEventFieldList* p);
OpcUa_StatusCode OpcUa_HistoryEventFieldList_CopyTo(const OpcUa_HistoryEventFieldList* src, OpcUa_HistoryEventFieldList* dst);
OpcUa_StatusCode OpcUa_HistoryEventFieldList_Copy(const OpcUa_HistoryEventFieldList* src, OpcUa_HistoryEventFieldList** ppCopy);
OpcUa_Int32 OpcUa_HistoryEventFieldList_Compare(const OpcUa_HistoryEventFieldList* a, const OpcUa_HistoryEventFieldList* b);
extern OpcUa_EncodeableType OpcUa_StatusChangeNotification_EncodeableType;
OpcUa_Void OpcUa_StatusChangeNotification_Initialize(OpcUa_StatusChangeNotification* p);
OpcUa_Void OpcUa_StatusChangeNotification_Clear(OpcUa_StatusChangeNotification* p);
OpcUa_StatusCode OpcUa_StatusChangeNotification_CopyTo(const OpcUa_StatusChangeNotification* src, OpcUa_StatusChangeNotification* dst);
OpcUa_StatusCode OpcUa_StatusChangeNotification_Copy(const OpcUa_StatusChangeNotification* src, OpcUa_StatusChangeNotification** ppCopy);
OpcUa_Int32 OpcUa_StatusChangeNotification_Compare(const OpcUa_StatusChangeNotification* a, const OpcUa_StatusChangeNotification* b);
extern OpcUa_EncodeableType OpcUa_SubscriptionAcknowledgement_EncodeableType;
OpcUa_Void OpcUa_SubscriptionAcknowledgement_Initialize(OpcUa_SubscriptionAcknowledgement* p);
OpcUa_Void OpcUa_SubscriptionAcknowledgement_Clear(OpcUa_SubscriptionAcknowledgement* p);
OpcUa_StatusCode OpcUa_SubscriptionAcknowledgement_CopyTo(const OpcUa_SubscriptionAcknowledgement* src, OpcUa_SubscriptionAcknowledgement* dst);
OpcUa_StatusCode OpcUa_SubscriptionAcknowledgement_Copy(const OpcUa_SubscriptionAcknowledgement* src, OpcUa_SubscriptionAcknowledgement** ppCopy);
OpcUa_Int32 OpcUa_SubscriptionAcknowledgement_Compare(const OpcUa_SubscriptionAcknowledgement* a, const OpcUa_SubscriptionAcknowledgement* b);
extern OpcUa_EncodeableType OpcUa_PublishRequest_EncodeableType;
OpcUa_Void OpcUa_PublishRequest_Initialize(OpcUa_PublishRequest* p);
OpcUa_Void OpcUa_PublishRequest_Clear(OpcUa_PublishRequest* p);
OpcUa_StatusCode OpcUa_PublishRequest_CopyTo(const OpcUa_PublishRequest* src, OpcUa_PublishRequest* dst);
OpcUa_StatusCode OpcUa_PublishRequest_Copy(const OpcUa_PublishRequest* src, OpcUa_PublishRequest** ppCopy);
OpcUa_Int32 OpcUa_PublishRequest_Compare(const OpcUa_PublishRequest* a, const OpcUa_PublishRequest* b);
extern OpcUa_EncodeableType OpcUa_PublishResponse_EncodeableType;
OpcUa_Void OpcUa_PublishResponse_Initialize(OpcUa_PublishResponse* p);
OpcUa_Void OpcUa_PublishResponse_Clear(OpcUa_PublishResponse* p);
OpcUa_StatusCode OpcUa_PublishResponse_CopyTo(const OpcUa_PublishResponse* src, OpcUa_PublishResponse* dst);
OpcUa_StatusCode OpcUa_PublishResponse_Copy(const OpcUa_PublishResponse* src, OpcUa_PublishResponse** ppCopy);
OpcUa_Int32 OpcUa_PublishResponse_Compare(const OpcUa_PublishResponse* a, const OpcUa_PublishResponse* b);
extern OpcUa_EncodeableType OpcUa_RepublishRequest_EncodeableType;
OpcUa_Void OpcUa_RepublishRequest_Initialize(OpcUa_RepublishRequest* p);
OpcUa_Void OpcUa_RepublishRequest_Clear(OpcUa_RepublishRequest* p);
OpcUa_StatusCode OpcUa_RepublishRequest_CopyTo(const OpcUa_RepublishRequest* src, OpcUa_RepublishRequest* dst);
OpcUa_StatusCode OpcUa_RepublishRequest_Copy(const OpcUa_RepublishRequest* src, OpcUa_RepublishRequest** ppCopy);
OpcUa_Int32 OpcUa_RepublishRequest_Compare(const OpcUa_RepublishRequest* a, const OpcUa_RepublishRequest* b);
extern OpcUa_EncodeableType OpcUa_RepublishResponse_EncodeableType;
OpcUa_Void OpcUa_RepublishResponse_Initialize(OpcUa_RepublishResponse* p);
OpcUa_Void OpcUa_RepublishResponse_Clear(OpcUa_RepublishResponse* p);
OpcUa_StatusCode OpcUa_RepublishResponse_CopyTo(const OpcUa_RepublishResponse* src, OpcUa_RepublishResponse* dst);
OpcUa_StatusCode OpcUa_RepublishResponse_Copy(const OpcUa_RepublishResponse* src, OpcUa_RepublishResponse** ppCopy);
OpcUa_Int32 OpcUa_RepublishResponse_Compare(const OpcUa_RepublishResponse* a, const OpcUa_RepublishResponse* b);
extern OpcUa_EncodeableType OpcUa_TransferResult_EncodeableType;
OpcUa_Void OpcUa_TransferResult_Initialize(OpcUa_TransferResult* p);
OpcUa_Void OpcUa_TransferResult_Clear(OpcUa_TransferResult* p);
OpcUa_StatusCode OpcUa_TransferResult_CopyTo(const OpcUa_TransferResult* src, OpcUa_TransferResult* dst);
OpcUa_StatusCode OpcUa_TransferResult_Copy(const OpcUa_TransferResult* src, OpcUa_TransferResult** ppCopy);
OpcUa_Int32 OpcUa_TransferResult_Compare(const OpcUa_TransferResult* a, const OpcUa_TransferResult* b);
extern OpcUa_EncodeableType OpcUa_TransferSubscriptionsRequest_EncodeableType;
OpcUa_Void OpcUa_TransferSubscriptionsRequest_Initialize(OpcUa_TransferSubscriptionsRequest* p);
OpcUa_Void OpcUa_TransferSubscriptionsRequest_Clear(OpcUa_TransferSubscriptionsRequest* p);
OpcUa_StatusCode OpcUa_TransferSubscriptionsRequest_CopyTo(const OpcUa_TransferSubscriptionsRequest* src, OpcUa_TransferSubscriptionsRequest* dst);
OpcUa_StatusCode OpcUa_TransferSubscriptionsRequest_Copy(const OpcUa_TransferSubscriptionsRequest* src, OpcUa_TransferSubscriptionsRequest** ppCopy);
OpcUa_Int32 OpcUa_TransferSubscriptionsRequest_Compare(const OpcUa_TransferSubscriptionsRequest* a, const OpcUa_TransferSubscriptionsRequest* b);
extern OpcUa_EncodeableType OpcUa_TransferSubscriptionsResponse_EncodeableType;
OpcUa_Void OpcUa_TransferSubscriptionsResponse_Initialize(OpcUa_TransferSubscriptionsResponse* p);
OpcUa_Void OpcUa_TransferSubscriptionsResponse_Clear(OpcUa_TransferSubscriptionsResponse* p);
OpcUa_StatusCode OpcUa_TransferSubscriptionsResponse_CopyTo(const OpcUa_TransferSubscriptionsResponse* src, OpcUa_TransferSubscriptionsResponse* dst);
OpcUa_StatusCode OpcUa_TransferSubscriptionsResponse_Copy(const OpcUa_TransferSubscriptionsResponse* src, OpcUa_TransferSubscriptionsResponse** ppCopy);
OpcUa_Int32 OpcUa_TransferSubscriptionsResponse_Compare(const OpcUa_TransferSubscriptionsResponse* a, const OpcUa_TransferSubscriptionsResponse* b);
extern OpcUa_EncodeableType OpcUa_DeleteSubscriptionsRequest_EncodeableType;
OpcUa_Void OpcUa_DeleteSubscriptionsRequest_Initialize(OpcUa_DeleteSubscriptionsRequest* p);
OpcUa_Void OpcUa_DeleteSubscriptionsRequest_Clear(OpcUa_DeleteSubscriptionsRequest* p);
OpcUa_StatusCode OpcUa_DeleteSubscriptionsRequest_CopyTo(const OpcUa_DeleteSubscriptionsRequest* src, OpcUa_DeleteSubscriptionsRequest* dst);
OpcUa_StatusCode OpcUa_DeleteSubscriptionsRequest_Copy(const OpcUa_DeleteSubscriptionsRequest* src, OpcUa_DeleteSubscriptionsRequest** ppCopy);
OpcUa_Int32 OpcUa_DeleteSubscriptionsRequest_Compare(const OpcUa_DeleteSubscriptionsRequest* a, const OpcUa_DeleteSubscriptionsRequest* b);
extern OpcUa_EncodeableType OpcUa_DeleteSubscriptionsResponse_EncodeableType;
OpcUa_Void OpcUa_DeleteSubscriptionsResponse_Initialize(OpcUa_DeleteSubscriptionsResponse* p);
OpcUa_Void OpcUa_DeleteSubscriptionsResponse_Clear(OpcUa_DeleteSubscriptionsResponse* p);
OpcUa_StatusCode OpcUa_DeleteSubscriptionsResponse_CopyTo(const OpcUa_DeleteSubscriptionsResponse* src, OpcUa_DeleteSubscriptionsResponse* dst);
OpcUa_StatusCode OpcUa_DeleteSubscriptionsResponse_Copy(const OpcUa_DeleteSubscriptionsResponse* src, OpcUa_DeleteSubscriptionsResponse** ppCopy);
OpcUa_Int32 OpcUa_DeleteSubscriptionsResponse_Compare(const OpcUa_DeleteSubscriptionsResponse* a, const OpcUa_DeleteSubscriptionsResponse* b);
extern OpcUa_EncodeableType OpcUa_BuildInfo_EncodeableType;
OpcUa_Void OpcUa_BuildInfo_Initialize(OpcUa_BuildInfo* p);
OpcUa_Void OpcUa_BuildInfo_Clear(OpcUa_BuildInfo* p);
OpcUa_StatusCode OpcUa_BuildInfo_CopyTo(const OpcUa_BuildInfo* src, OpcUa_BuildInfo* dst);
OpcUa_StatusCode OpcUa_BuildInfo_Copy(const OpcUa_BuildInfo* src, OpcUa_BuildInfo** ppCopy);
OpcUa_Int32 OpcUa_BuildInfo_Compare(const OpcUa_BuildInfo* a, const OpcUa_BuildInfo* b);
extern OpcUa_EncodeableType OpcUa_RedundantServerDataType_EncodeableType;
OpcUa_Void OpcUa_RedundantServerDataType_Initialize(OpcUa_RedundantServerDataType* p);
OpcUa_Void OpcUa_RedundantServerDataType_Clear(OpcUa_RedundantServerDataType* p);
OpcUa_StatusCode OpcUa_RedundantServerDataType_CopyTo(const OpcUa_RedundantServerDataType* src, OpcUa_RedundantServerDataType* dst);
OpcUa_StatusCode OpcUa_RedundantServerDataType_Copy(const OpcUa_RedundantServerDataType* src, OpcUa_RedundantServerDataType** ppCopy);
OpcUa_Int32 OpcUa_RedundantServerDataType_Compare(const OpcUa_RedundantServerDataType* a, const OpcUa_RedundantServerDataType* b);
extern OpcUa_EncodeableType OpcUa_EndpointUrlListDataType_EncodeableType;
OpcUa_Void OpcUa_EndpointUrlListDataType_Initialize(OpcUa_EndpointUrlListDataType* p);
OpcUa_Void OpcUa_EndpointUrlListDataType_Clear(OpcUa_EndpointUrlListDataType* p);
OpcUa_StatusCode OpcUa_EndpointUrlListDataType_CopyTo(const OpcUa_EndpointUrlListDataType* src, OpcUa_EndpointUrlListDataType* dst);
OpcUa_StatusCode OpcUa_EndpointUrlListDataType_Copy(const OpcUa_EndpointUrlListDataType* src, OpcUa_EndpointUrlListDataType** ppCopy);
OpcUa_Int32 OpcUa_EndpointUrlListDataType_Compare(const OpcUa_EndpointUrlListDataType* a, const OpcUa_EndpointUrlListDataType* b);
extern OpcUa_EncodeableType OpcUa_NetworkGroupDataType_EncodeableType;
OpcUa_Void OpcUa_NetworkGroupDataType_Initialize(OpcUa_NetworkGroupDataType* p);
OpcUa_Void OpcUa_NetworkGroupDataType_Clear(OpcUa_NetworkGroupDataType* p);
OpcUa_StatusCode OpcUa_NetworkGroupDataType_CopyTo(const OpcUa_NetworkGroupDataType* src, OpcUa_NetworkGroupDataType* dst);
OpcUa_StatusCode OpcUa_NetworkGroupDataType_Copy(const OpcUa_NetworkGroupDataType* src, OpcUa_NetworkGroupDataType** ppCopy);
OpcUa_Int32 OpcUa_NetworkGroupDataType_Compare(const OpcUa_NetworkGroupDataType* a, const OpcUa_NetworkGroupDataType* b);
extern OpcUa_EncodeableType OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType;
OpcUa_Void OpcUa_SamplingIntervalDiagnosticsDataType_Initialize(OpcUa_SamplingIntervalDiagnosticsDataType* p);
OpcUa_Void OpcUa_SamplingIntervalDiagnosticsDataType_Clear(OpcUa_SamplingIntervalDiagnosticsDataType* p);
OpcUa_StatusCode OpcUa_SamplingIntervalDiagnosticsDataType_CopyTo(const OpcUa_SamplingIntervalDiagnosticsDataType* src, OpcUa_SamplingIntervalDiagnosticsDataType* dst);
OpcUa_StatusCode OpcUa_SamplingIntervalDiagnosticsDataType_Copy(const OpcUa_SamplingIntervalDiagnosticsDataType* src, OpcUa_SamplingIntervalDiagnosticsDataType** ppCopy);
OpcUa_Int32 OpcUa_SamplingIntervalDiagnosticsDataType_Compare(const OpcUa_SamplingIntervalDiagnosticsDataType* a, const OpcUa_SamplingIntervalDiagnosticsDataType* b);
extern OpcUa_EncodeableType OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType;
OpcUa_Void OpcUa_ServerDiagnosticsSummaryDataType_Initialize(OpcUa_ServerDiagnosticsSummaryDataType* p);
OpcUa_Void OpcUa_ServerDiagnosticsSummaryDataType_Clear(OpcUa_ServerDiagnosticsSummaryDataType* p);
OpcUa_StatusCode OpcUa_ServerDiagnosticsSummaryDataType_CopyTo(const OpcUa_ServerDiagnosticsSummaryDataType* src, OpcUa_ServerDiagnosticsSummaryDataType* dst);
OpcUa_StatusCode OpcUa_ServerDiagnosticsSummaryDataType_Copy(const OpcUa_ServerDiagnosticsSummaryDataType* src, OpcUa_ServerDiagnosticsSummaryDataType** ppCopy);
OpcUa_Int32 OpcUa_ServerDiagnosticsSummaryDataType_Compare(const OpcUa_ServerDiagnosticsSummaryDataType* a, const OpcUa_ServerDiagnosticsSummaryDataType* b);
extern OpcUa_EncodeableType OpcUa_ServerStatusDataType_EncodeableType;
OpcUa_Void OpcUa_ServerStatusDataType_Initialize(OpcUa_ServerStatusDataType* p);
OpcUa_Void OpcUa_ServerStatusDataType_Clear(OpcUa_ServerStatusDataType* p);
OpcUa_StatusCode OpcUa_ServerStatusDataType_CopyTo(const OpcUa_ServerStatusDataType* src, OpcUa_ServerStatusDataType* dst);
OpcUa_StatusCode OpcUa_ServerStatusDataType_Copy(const OpcUa_ServerStatusDataType* src, OpcUa_ServerStatusDataType** ppCopy);
OpcUa_Int32 OpcUa_ServerStatusDataType_Compare(const OpcUa_ServerStatusDataType* a, const OpcUa_ServerStatusDataType* b);
extern OpcUa_EncodeableType OpcUa_SessionDiagnosticsDataType_EncodeableType;
OpcUa_Void OpcUa_SessionDiagnosticsDataType_Initialize(OpcUa_SessionDiagnosticsDataType* p);
OpcUa_Void OpcUa_SessionDiagnosticsDataType_Clear(OpcUa_SessionDiagnosticsDataType* p);
OpcUa_StatusCode OpcUa_SessionDiagnosticsDataType_CopyTo(const OpcUa_SessionDiagnosticsDataType* src, OpcUa_SessionDiagnosticsDataType* dst);
OpcUa_StatusCode OpcUa_SessionDiagnosticsDataType_Copy(const OpcUa_SessionDiagnosticsDataType* src, OpcUa_SessionDiagnosticsDataType** ppCopy);
OpcUa_Int32 OpcUa_SessionDiagnosticsDataType_Compare(const OpcUa_SessionDiagnosticsDataType* a, const OpcUa_SessionDiagnosticsDataType* b);
extern OpcUa_EncodeableType OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType;
OpcUa_Void OpcUa_SessionSecurityDiagnosticsDataType_Initialize(OpcUa_SessionSecurityDiagnosticsDataType* p);
OpcUa_Void OpcUa_SessionSecurityDiagnosticsDataType_Clear(OpcUa_SessionSecurityDiagnosticsDataType* p);
OpcUa_StatusCode OpcUa_SessionSecurityDiagnosticsDataType_CopyTo(const OpcUa_SessionSecurityDiagnosticsDataType* src, OpcUa_SessionSecurityDiagnosticsDataType* dst);
OpcUa_StatusCode OpcUa_SessionSecurityDiagnosticsDataType_Copy(const OpcUa_SessionSecurityDiagnosticsDataType* src, OpcUa_SessionSecurityDiagnosticsDataType** ppCopy);
OpcUa_Int32 OpcUa_SessionSecurityDiagnosticsDataType_Compare(const OpcUa_SessionSecurityDiagnosticsDataType* a, const OpcUa_SessionSecurityDiagnosticsDataType* b);
extern OpcUa_EncodeableType OpcUa_ServiceCounterDataType_EncodeableType;
OpcUa_Void OpcUa_ServiceCounterDataType_Initialize(OpcUa_ServiceCounterDataType* p);
OpcUa_Void OpcUa_ServiceCounterDataType_Clear(OpcUa_ServiceCounterDataType* p);
OpcUa_StatusCode OpcUa_ServiceCounterDataType_CopyTo(const OpcUa_ServiceCounterDataType* src, OpcUa_ServiceCounterDataType* dst);
OpcUa_StatusCode OpcUa_ServiceCounterDataType_Copy(const OpcUa_ServiceCounterDataType* src, OpcUa_ServiceCounterDataType** ppCopy);
OpcUa_Int32 OpcUa_ServiceCounterDataType_Compare(const OpcUa_ServiceCounterDataType* a, const OpcUa_ServiceCounterDataType* b);
extern OpcUa_EncodeableType OpcUa_StatusResult_EncodeableType;
OpcUa_Void OpcUa_StatusResult_Initialize(OpcUa_StatusResult* p);
OpcUa_Void OpcUa_StatusResult_Clear(OpcUa_StatusResult* p);
OpcUa_StatusCode OpcUa_StatusResult_CopyTo(const OpcUa_StatusResult* src, OpcUa_StatusResult* dst);
OpcUa_StatusCode OpcUa_StatusResult_Copy(const OpcUa_StatusResult* src, OpcUa_StatusResult** ppCopy);
OpcUa_Int32 OpcUa_StatusResult_Compare(const OpcUa_StatusResult* a, const OpcUa_StatusResult* b);
extern OpcUa_EncodeableType OpcUa_SubscriptionDiagnosticsDataType_EncodeableType;
OpcUa_Void OpcUa_SubscriptionDiagnosticsDataType_Initialize(OpcUa_SubscriptionDiagnosticsDataType* p);
OpcUa_Void OpcUa_SubscriptionDiagnosticsDataType_Clear(OpcUa_SubscriptionDiagnosticsDataType* p);
OpcUa_StatusCode OpcUa_SubscriptionDiagnosticsDataType_CopyTo(const OpcUa_SubscriptionDiagnosticsDataType* src, OpcUa_SubscriptionDiagnosticsDataType* dst);
OpcUa_StatusCode OpcUa_SubscriptionDiagnosticsDataType_Copy(const OpcUa_SubscriptionDiagnosticsDataType* src, OpcUa_SubscriptionDiagnosticsDataType** ppCopy);
OpcUa_Int32 OpcUa_SubscriptionDiagnosticsDataType_Compare(const OpcUa_SubscriptionDiagnosticsDataType* a, const OpcUa_SubscriptionDiagnosticsDataType* b);
extern OpcUa_EncodeableType OpcUa_ModelChangeStructureDataType_EncodeableType;
OpcUa_Void OpcUa_ModelChangeStructureDataType_Initialize(OpcUa_ModelChangeStructureDataType* p);
OpcUa_Void OpcUa_ModelChangeStructureDataType_Clear(OpcUa_ModelChangeStructureDataType* p);
OpcUa_StatusCode OpcUa_ModelChangeStructureDataType_CopyTo(const OpcUa_ModelChangeStructureDataType* src, OpcUa_ModelChangeStructureDataType* dst);
OpcUa_StatusCode OpcUa_ModelChangeStructureDataType_Copy(const OpcUa_ModelChangeStructureDataType* src, OpcUa_ModelChangeStructureDataType** ppCopy);
OpcUa_Int32 OpcUa_ModelChangeStructureDataType_Compare(const OpcUa_ModelChangeStructureDataType* a, const OpcUa_ModelChangeStructureDataType* b);
extern OpcUa_EncodeableType OpcUa_SemanticChangeStructureDataType_EncodeableType;
OpcUa_Void OpcUa_SemanticChangeStructureDataType_Initialize(OpcUa_SemanticChangeStructureDataType* p);
OpcUa_Void OpcUa_SemanticChangeStructureDataType_Clear(OpcUa_SemanticChangeStructureDataType* p);
OpcUa_StatusCode OpcUa_SemanticChangeStructureDataType_CopyTo(const OpcUa_SemanticChangeStructureDataType* src, OpcUa_SemanticChangeStructureDataType* dst);
OpcUa_StatusCode OpcUa_SemanticChangeStructureDataType_Copy(const OpcUa_SemanticChangeStructureDataType* src, OpcUa_SemanticChangeStructureDataType** ppCopy);
OpcUa_Int32 OpcUa_SemanticChangeStructureDataType_Compare(const OpcUa_SemanticChangeStructureDataType* a, const OpcUa_SemanticChangeStructureDataType* b);
extern OpcUa_EncodeableType OpcUa_Range_EncodeableType;
OpcUa_Void OpcUa_Range_Initialize(OpcUa_Range* p);
OpcUa_Void OpcUa_Range_Clear(OpcUa_Range* p);
OpcUa_StatusCode OpcUa_Range_CopyTo(const OpcUa_Range* src, OpcUa_Range* dst);
OpcUa_StatusCode OpcUa_Range_Copy(const OpcUa_Range* src, OpcUa_Range** ppCopy);
OpcUa_Int32 OpcUa_Range_Compare(const OpcUa_Range* a, const OpcUa_Range* b);
extern OpcUa_EncodeableType OpcUa_EUInformation_EncodeableType;
OpcUa_Void OpcUa_EUInformation_Initialize(OpcUa_EUInformation* p);
OpcUa_Void OpcUa_EUInformation_Clear(OpcUa_EUInformation* p);
OpcUa_StatusCode OpcUa_EUInformation_CopyTo(const OpcUa_EUInformation* src, OpcUa_EUInformation* dst);
OpcUa_StatusCode OpcUa_EUInformation_Copy(const OpcUa_EUInformation* src, OpcUa_EUInformation** ppCopy);
OpcUa_Int32 OpcUa_EUInformation_Compare(const OpcUa_EUInformation* a, const OpcUa_EUInformation* b);
extern OpcUa_EncodeableType OpcUa_ComplexNumberType_EncodeableType;
OpcUa_Void OpcUa_ComplexNumberType_Initialize(OpcUa_ComplexNumberType* p);
OpcUa_Void OpcUa_ComplexNumberType_Clear(OpcUa_ComplexNumberType* p);
OpcUa_StatusCode OpcUa_ComplexNumberType_CopyTo(const OpcUa_ComplexNumberType* src, OpcUa_ComplexNumberType* dst);
OpcUa_StatusCode OpcUa_ComplexNumberType_Copy(const OpcUa_ComplexNumberType* src, OpcUa_ComplexNumberType** ppCopy);
OpcUa_Int32 OpcUa_ComplexNumberType_Compare(const OpcUa_ComplexNumberType* a, const OpcUa_ComplexNumberType* b);
extern OpcUa_EncodeableType OpcUa_DoubleComplexNumberType_EncodeableType;
OpcUa_Void OpcUa_DoubleComplexNumberType_Initialize(OpcUa_DoubleComplexNumberType* p);
OpcUa_Void OpcUa_DoubleComplexNumberType_Clear(OpcUa_DoubleComplexNumberType* p);
OpcUa_StatusCode OpcUa_DoubleComplexNumberType_CopyTo(const OpcUa_DoubleComplexNumberType* src, OpcUa_DoubleComplexNumberType* dst);
OpcUa_StatusCode OpcUa_DoubleComplexNumberType_Copy(const OpcUa_DoubleComplexNumberType* src, OpcUa_DoubleComplexNumberType** ppCopy);
OpcUa_Int32 OpcUa_DoubleComplexNumberType_Compare(const OpcUa_DoubleComplexNumberType* a, const OpcUa_DoubleComplexNumberType* b);
extern OpcUa_EncodeableType OpcUa_AxisInformation_EncodeableType;
OpcUa_Void OpcUa_AxisInformation_Initialize(OpcUa_AxisInformation* p);
OpcUa_Void OpcUa_AxisInformation_Clear(OpcUa_AxisInformation* p);
OpcUa_StatusCode OpcUa_AxisInformation_CopyTo(const OpcUa_AxisInformation* src, OpcUa_AxisInformation* dst);
OpcUa_StatusCode OpcUa_AxisInformation_Copy(const OpcUa_AxisInformation* src, OpcUa_AxisInformation** ppCopy);
OpcUa_Int32 OpcUa_AxisInformation_Compare(const OpcUa_AxisInformation* a, const OpcUa_AxisInformation* b);
extern OpcUa_EncodeableType OpcUa_XVType_EncodeableType;
OpcUa_Void OpcUa_XVType_Initialize(OpcUa_XVType* p);
OpcUa_Void OpcUa_XVType_Clear(OpcUa_XVType* p);
OpcUa_StatusCode OpcUa_XVType_CopyTo(const OpcUa_XVType* src, OpcUa_XVType* dst);
OpcUa_StatusCode OpcUa_XVType_Copy(const OpcUa_XVType* src, OpcUa_XVType** ppCopy);
OpcUa_Int32 OpcUa_XVType_Compare(const OpcUa_XVType* a, const OpcUa_XVType* b);
extern OpcUa_EncodeableType OpcUa_ProgramDiagnosticDataType_EncodeableType;
OpcUa_Void OpcUa_ProgramDiagnosticDataType_Initialize(OpcUa_ProgramDiagnosticDataType* p);
OpcUa_Void OpcUa_ProgramDiagnosticDataType_Clear(OpcUa_ProgramDiagnosticDataType* p);
OpcUa_StatusCode OpcUa_ProgramDiagnosticDataType_CopyTo(const OpcUa_ProgramDiagnosticDataType* src, OpcUa_ProgramDiagnosticDataType* dst);
OpcUa_StatusCode OpcUa_ProgramDiagnosticDataType_Copy(const OpcUa_ProgramDiagnosticDataType* src, OpcUa_ProgramDiagnosticDataType** ppCopy);
OpcUa_Int32 OpcUa_ProgramDiagnosticDataType_Compare(const OpcUa_ProgramDiagnosticDataType* a, const OpcUa_ProgramDiagnosticDataType* b);
extern OpcUa_EncodeableType OpcUa_ProgramDiagnostic2DataType_EncodeableType;
OpcUa_Void OpcUa_ProgramDiagnostic2DataType_Initialize(OpcUa_ProgramDiagnostic2DataType* p);
OpcUa_Void OpcUa_ProgramDiagnostic2DataType_Clear(OpcUa_ProgramDiagnostic2DataType* p);
OpcUa_StatusCode OpcUa_ProgramDiagnostic2DataType_CopyTo(const OpcUa_ProgramDiagnostic2DataType* src, OpcUa_ProgramDiagnostic2DataType* dst);
OpcUa_StatusCode OpcUa_ProgramDiagnostic2DataType_Copy(const OpcUa_ProgramDiagnostic2DataType* src, OpcUa_ProgramDiagnostic2DataType** ppCopy);
OpcUa_Int32 OpcUa_ProgramDiagnostic2DataType_Compare(const OpcUa_ProgramDiagnostic2DataType* a, const OpcUa_ProgramDiagnostic2DataType* b);
extern OpcUa_EncodeableType OpcUa_Annotation_EncodeableType;
OpcUa_Void OpcUa_Annotation_Initialize(OpcUa_Annotation* p);
OpcUa_Void OpcUa_Annotation_Clear(OpcUa_Annotation* p);
OpcUa_StatusCode OpcUa_Annotation_CopyTo(const OpcUa_Annotation* src, OpcUa_Annotation* dst);
OpcUa_StatusCode OpcUa_Annotation_Copy(const OpcUa_Annotation* src, OpcUa_Annotation** ppCopy);
OpcUa_Int32 OpcUa_Annotation_Compare(const OpcUa_Annotation* a, const OpcUa_Annotation* b);

/* Every generated structure, with an index over its ids. */
extern OpcUa_EncodeableTypeTable OpcUa_ProxyStub_g_EncodeableTypes;
extern OpcUa_StringTable OpcUa_ProxyStub_g_NamespaceUris;
#define OpcUa_ProxyStub_g_EncodeableTypeCount 282

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_TYPES_H_ */
