/* Written by tools/uagen/uagen.py from schema/v1.04/Opc.Ua.Types.bsd, NodeIds.csv and builtintypes_overrides.json; do not edit, fix the generator. */

// The data of the built-in table; uabuiltintypes.cpp is the engine that builds from it.
#include "uabuiltintypes_p.h"
#include <builtintypes/uabuiltintypes_builders.h>

namespace UaBuiltInTable {

const EnumValueRow enumValues[] = {
    {"Mandatory", 1},
    {"Optional", 2},
    {"Constraint", 3},
    {"Read", 1},
    {"Write", 2},
    {"EraseExisting", 4},
    {"Append", 8},
    {"UserName", 1},
    {"Thumbprint", 2},
    {"Role", 3},
    {"GroupId", 4},
    {"Anonymous", 5},
    {"AuthenticatedUser", 6},
    {"None", 0},
    {"TrustedCertificates", 1},
    {"TrustedCrls", 2},
    {"IssuerCertificates", 4},
    {"IssuerCrls", 8},
    {"All", 15},
    {"Disabled", 0},
    {"Paused", 1},
    {"Operational", 2},
    {"Error", 3},
    {"None", 0},
    {"PromotedField", 1},
    {"None", 0},
    {"StatusCode", 1},
    {"SourceTimestamp", 2},
    {"ServerTimestamp", 4},
    {"SourcePicoSeconds", 8},
    {"ServerPicoSeconds", 16},
    {"RawDataEncoding", 32},
    {"Disabled", 0},
    {"LastUseableValue", 1},
    {"OverrideValue", 2},
    {"Undefined", 0},
    {"AscendingWriterId", 1},
    {"AscendingWriterIdSingle", 2},
    {"None", 0},
    {"PublisherId", 1},
    {"GroupHeader", 2},
    {"WriterGroupId", 4},
    {"GroupVersion", 8},
    {"NetworkMessageNumber", 16},
    {"SequenceNumber", 32},
    {"PayloadHeader", 64},
    {"Timestamp", 128},
    {"Picoseconds", 256},
    {"DataSetClassId", 512},
    {"PromotedFields", 1024},
    {"None", 0},
    {"Timestamp", 1},
    {"PicoSeconds", 2},
    {"Status", 4},
    {"MajorVersion", 8},
    {"MinorVersion", 16},
    {"SequenceNumber", 32},
    {"None", 0},
    {"NetworkMessageHeader", 1},
    {"DataSetMessageHeader", 2},
    {"SingleDataSetMessage", 4},
    {"PublisherId", 8},
    {"DataSetClassId", 16},
    {"ReplyTo", 32},
    {"None", 0},
    {"DataSetWriterId", 1},
    {"MetaDataVersion", 2},
    {"SequenceNumber", 4},
    {"Timestamp", 8},
    {"Status", 16},
    {"NotSpecified", 0},
    {"BestEffort", 1},
    {"AtLeastOnce", 2},
    {"AtMostOnce", 3},
    {"ExactlyOnce", 4},
    {"Basic", 0},
    {"Advanced", 1},
    {"Info", 2},
    {"Log", 3},
    {"Debug", 4},
    {"Information", 0},
    {"Error", 1},
    {"Numeric", 0},
    {"String", 1},
    {"Guid", 2},
    {"Opaque", 3},
    {"Unspecified", 0},
    {"Object", 1},
    {"Variable", 2},
    {"Method", 4},
    {"ObjectType", 8},
    {"VariableType", 16},
    {"ReferenceType", 32},
    {"DataType", 64},
    {"View", 128},
    {"None", 0},
    {"Browse", 1},
    {"ReadRolePermissions", 2},
    {"WriteAttribute", 4},
    {"WriteRolePermissions", 8},
    {"WriteHistorizing", 16},
    {"Read", 32},
    {"Write", 64},
    {"ReadHistory", 128},
    {"InsertHistory", 256},
    {"ModifyHistory", 512},
    {"DeleteHistory", 1024},
    {"ReceiveEvents", 2048},
    {"Call", 4096},
    {"AddReference", 8192},
    {"RemoveReference", 16384},
    {"DeleteNode", 32768},
    {"AddNode", 65536},
    {"None", 0},
    {"CurrentRead", 1},
    {"CurrentWrite", 2},
    {"HistoryRead", 4},
    {"HistoryWrite", 8},
    {"SemanticChange", 16},
    {"StatusWrite", 32},
    {"TimestampWrite", 64},
    {"None", 0},
    {"CurrentRead", 1},
    {"CurrentWrite", 2},
    {"HistoryRead", 4},
    {"HistoryWrite", 8},
    {"SemanticChange", 16},
    {"StatusWrite", 32},
    {"TimestampWrite", 64},
    {"NonatomicRead", 256},
    {"NonatomicWrite", 512},
    {"WriteFullArrayOnly", 1024},
    {"None", 0},
    {"SubscribeToEvents", 1},
    {"HistoryRead", 4},
    {"HistoryWrite", 8},
    {"Structure", 0},
    {"StructureWithOptionalFields", 1},
    {"Union", 2},
    {"Server", 0},
    {"Client", 1},
    {"ClientAndServer", 2},
    {"DiscoveryServer", 3},
    {"Invalid", 0},
    {"None", 1},
    {"Sign", 2},
    {"SignAndEncrypt", 3},
    {"Anonymous", 0},
    {"UserName", 1},
    {"Certificate", 2},
    {"IssuedToken", 3},
    {"Issue", 0},
    {"Renew", 1},
    {"None", 0},
    {"AccessLevel", 1},
    {"ArrayDimensions", 2},
    {"BrowseName", 4},
    {"ContainsNoLoops", 8},
    {"DataType", 16},
    {"Description", 32},
    {"DisplayName", 64},
    {"EventNotifier", 128},
    {"Executable", 256},
    {"Historizing", 512},
    {"InverseName", 1024},
    {"IsAbstract", 2048},
    {"MinimumSamplingInterval", 4096},
    {"NodeClass", 8192},
    {"NodeId", 16384},
    {"Symmetric", 32768},
    {"UserAccessLevel", 65536},
    {"UserExecutable", 131072},
    {"UserWriteMask", 262144},
    {"ValueRank", 524288},
    {"WriteMask", 1048576},
    {"Value", 2097152},
    {"DataTypeDefinition", 4194304},
    {"RolePermissions", 8388608},
    {"AccessRestrictions", 16777216},
    {"All", 33554431},
    {"BaseNode", 26501220},
    {"Object", 26501348},
    {"ObjectType", 26503268},
    {"Variable", 26571383},
    {"VariableType", 28600438},
    {"Method", 26632548},
    {"ReferenceType", 26537060},
    {"View", 26501356},
    {"None", 0},
    {"AccessLevel", 1},
    {"ArrayDimensions", 2},
    {"BrowseName", 4},
    {"ContainsNoLoops", 8},
    {"DataType", 16},
    {"Description", 32},
    {"DisplayName", 64},
    {"EventNotifier", 128},
    {"Executable", 256},
    {"Historizing", 512},
    {"InverseName", 1024},
    {"IsAbstract", 2048},
    {"MinimumSamplingInterval", 4096},
    {"NodeClass", 8192},
    {"NodeId", 16384},
    {"Symmetric", 32768},
    {"UserAccessLevel", 65536},
    {"UserExecutable", 131072},
    {"UserWriteMask", 262144},
    {"ValueRank", 524288},
    {"WriteMask", 1048576},
    {"ValueForVariableType", 2097152},
    {"DataTypeDefinition", 4194304},
    {"RolePermissions", 8388608},
    {"AccessRestrictions", 16777216},
    {"AccessLevelEx", 33554432},
    {"Forward", 0},
    {"Inverse", 1},
    {"Both", 2},
    {"Invalid", 3},
    {"None", 0},
    {"ReferenceTypeId", 1},
    {"IsForward", 2},
    {"NodeClass", 4},
    {"BrowseName", 8},
    {"DisplayName", 16},
    {"TypeDefinition", 32},
    {"All", 63},
    {"ReferenceTypeInfo", 3},
    {"TargetInfo", 60},
    {"Equals", 0},
    {"IsNull", 1},
    {"GreaterThan", 2},
    {"LessThan", 3},
    {"GreaterThanOrEqual", 4},
    {"LessThanOrEqual", 5},
    {"Like", 6},
    {"Not", 7},
    {"Between", 8},
    {"InList", 9},
    {"And", 10},
    {"Or", 11},
    {"Cast", 12},
    {"InView", 13},
    {"OfType", 14},
    {"RelatedTo", 15},
    {"BitwiseAnd", 16},
    {"BitwiseOr", 17},
    {"Source", 0},
    {"Server", 1},
    {"Both", 2},
    {"Neither", 3},
    {"Invalid", 4},
    {"Insert", 1},
    {"Replace", 2},
    {"Update", 3},
    {"Delete", 4},
    {"Insert", 1},
    {"Replace", 2},
    {"Update", 3},
    {"Remove", 4},
    {"Disabled", 0},
    {"Sampling", 1},
    {"Reporting", 2},
    {"Status", 0},
    {"StatusValue", 1},
    {"StatusValueTimestamp", 2},
    {"None", 0},
    {"Absolute", 1},
    {"Percent", 2},
    {"None", 0},
    {"Cold", 1},
    {"Warm", 2},
    {"Hot", 3},
    {"Transparent", 4},
    {"HotAndMirrored", 5},
    {"Running", 0},
    {"Failed", 1},
    {"NoConfiguration", 2},
    {"Suspended", 3},
    {"Shutdown", 4},
    {"Test", 5},
    {"CommunicationFault", 6},
    {"Unknown", 7},
    {"NodeAdded", 1},
    {"NodeDeleted", 2},
    {"ReferenceAdded", 4},
    {"ReferenceDeleted", 8},
    {"DataTypeChanged", 16},
    {"Linear", 0},
    {"Log", 1},
    {"Ln", 2},
    {"AbsoluteValue", 0},
    {"PercentOfValue", 1},
    {"PercentOfRange", 2},
    {"PercentOfEURange", 3},
    {"Unknown", 4},
};

const EnumRow enums[] = {
    {"NamingRuleType", 120, "", 0, 3},
    {"OpenFileMode", 11939, "", 3, 4},
    {"IdentityCriteriaType", 15632, "", 7, 6},
    {"TrustListMasks", 12552, "", 13, 6},
    {"PubSubState", 14647, "", 19, 4},
    {"DataSetFieldFlags", 15904, "", 23, 2},
    {"DataSetFieldContentMask", 15583, "", 25, 7},
    {"OverrideValueHandling", 15874, "", 32, 3},
    {"DataSetOrderingType", 20408, "", 35, 3},
    {"UadpNetworkMessageContentMask", 15642, "", 38, 12},
    {"UadpDataSetMessageContentMask", 15646, "", 50, 7},
    {"JsonNetworkMessageContentMask", 15654, "", 57, 7},
    {"JsonDataSetMessageContentMask", 15658, "", 64, 6},
    {"BrokerTransportQualityOfService", 15008, "", 70, 5},
    {"DiagnosticsLevel", 19723, "", 75, 5},
    {"PubSubDiagnosticsCounterClassification", 19730, "", 80, 2},
    {"IdType", 256, "The type of identifier used in a node id.", 82, 4},
    {"NodeClass", 257, "A mask specifying the class of the node.", 86, 9},
    {"PermissionType", 94, "", 95, 18},
    {"AccessLevelType", 15031, "", 113, 8},
    {"AccessLevelExType", 15406, "", 121, 11},
    {"EventNotifierType", 15033, "", 132, 4},
    {"StructureType", 98, "", 136, 3},
    {"ApplicationType", 307, "The types of applications.", 139, 4},
    {"MessageSecurityMode", 302, "The type of security to use on a message.", 143, 4},
    {"UserTokenType", 303, "The possible user token types.", 147, 4},
    {"SecurityTokenRequestType", 315, "Indicates whether a token if being created or renewed.", 151, 2},
    {"NodeAttributesMask", 348, "The bits used to specify default attributes for a new node.", 153, 35},
    {"AttributeWriteMask", 347, "Define bits used to indicate which attributes are writable.", 188, 27},
    {"BrowseDirection", 510, "The directions of the references to return.", 215, 4},
    {"BrowseResultMask", 517, "A bit mask which specifies what should be returned in a browse response.", 219, 10},
    {"FilterOperator", 576, "", 229, 18},
    {"TimestampsToReturn", 625, "", 247, 5},
    {"HistoryUpdateType", 11234, "", 252, 4},
    {"PerformUpdateType", 11293, "", 256, 4},
    {"MonitoringMode", 716, "", 260, 3},
    {"DataChangeTrigger", 717, "", 263, 3},
    {"DeadbandType", 718, "", 266, 3},
    {"RedundancySupport", 851, "", 269, 6},
    {"ServerState", 852, "", 275, 8},
    {"ModelChangeStructureVerbMask", 11941, "", 283, 5},
    {"AxisScaleEnumeration", 12077, "", 288, 3},
    {"ExceptionDeviationFormat", 890, "", 291, 5},
};

const FieldRow fields[] = {
    {"Key", 20, 20, 0, 0, -1},
    {"Value", 24, 24, 0, 0, -1},
    {"EndpointUrl", 12, 12, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityPolicyUri", 12, 12, 0, 0, -1},
    {"TransportProfileUri", 12, 12, 0, 0, -1},
    {"CriteriaType", 15632, 6, 1, 0, 2},
    {"Criteria", 12, 12, 0, 0, -1},
    {"SpecifiedLists", 7, 7, 0, 0, -1},
    {"TrustedCertificates", 15, 15, 0, 1, -1},
    {"TrustedCrls", 15, 15, 0, 1, -1},
    {"IssuerCertificates", 15, 15, 0, 1, -1},
    {"IssuerCrls", 15, 15, 0, 1, -1},
    {"Scale", 4, 4, 0, 0, -1},
    {"Value", 15, 15, 0, 0, -1},
    {"Namespaces", 12, 12, 0, 1, -1},
    {"StructureDataTypes", 15487, 22, 2, 1, 7},
    {"EnumDataTypes", 15488, 22, 2, 1, 8},
    {"SimpleDataTypes", 15005, 22, 2, 1, 9},
    {"DataTypeId", 17, 17, 0, 0, -1},
    {"Name", 20, 20, 0, 0, -1},
    {"DataTypeId", 17, 17, 0, 0, -1},
    {"Name", 20, 20, 0, 0, -1},
    {"StructureDefinition", 99, 22, 2, 0, 44},
    {"DataTypeId", 17, 17, 0, 0, -1},
    {"Name", 20, 20, 0, 0, -1},
    {"EnumDefinition", 100, 22, 2, 0, 45},
    {"BuiltInType", 3, 3, 0, 0, -1},
    {"DataTypeId", 17, 17, 0, 0, -1},
    {"Name", 20, 20, 0, 0, -1},
    {"BaseDataType", 17, 17, 0, 0, -1},
    {"BuiltInType", 3, 3, 0, 0, -1},
    {"Namespaces", 12, 12, 0, 1, -1},
    {"StructureDataTypes", 15487, 22, 2, 1, 7},
    {"EnumDataTypes", 15488, 22, 2, 1, 8},
    {"SimpleDataTypes", 15005, 22, 2, 1, 9},
    {"SchemaLocation", 12, 12, 0, 0, -1},
    {"FileHeader", 14533, 22, 2, 1, 0},
    {"Body", 24, 24, 0, 0, -1},
    {"Namespaces", 12, 12, 0, 1, -1},
    {"StructureDataTypes", 15487, 22, 2, 1, 7},
    {"EnumDataTypes", 15488, 22, 2, 1, 8},
    {"SimpleDataTypes", 15005, 22, 2, 1, 9},
    {"Name", 12, 12, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"Fields", 14524, 22, 2, 1, 12},
    {"DataSetClassId", 14, 14, 0, 0, -1},
    {"ConfigurationVersion", 14593, 22, 2, 0, 13},
    {"Name", 12, 12, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"FieldFlags", 15904, 5, 0, 0, -1},
    {"BuiltInType", 3, 3, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"MaxStringLength", 7, 7, 0, 0, -1},
    {"DataSetFieldId", 14, 14, 0, 0, -1},
    {"Properties", 14533, 22, 2, 1, 0},
    {"MajorVersion", 7, 7, 0, 0, -1},
    {"MinorVersion", 7, 7, 0, 0, -1},
    {"Name", 12, 12, 0, 0, -1},
    {"DataSetFolder", 12, 12, 0, 1, -1},
    {"DataSetMetaData", 14523, 22, 2, 0, 11},
    {"ExtensionFields", 14533, 22, 2, 1, 0},
    {"DataSetSource", 22, 22, 0, 0, -1},
    {"PublishedVariable", 17, 17, 0, 0, -1},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"SamplingIntervalHint", 11, 11, 0, 0, -1},
    {"DeadbandType", 7, 7, 0, 0, -1},
    {"DeadbandValue", 11, 11, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"SubstituteValue", 24, 24, 0, 0, -1},
    {"MetaDataProperties", 20, 20, 0, 1, -1},
    {"PublishedData", 14273, 22, 2, 1, 15},
    {"EventNotifier", 17, 17, 0, 0, -1},
    {"SelectedFields", 601, 22, 2, 1, 151},
    {"Filter", 586, 22, 2, 0, 147},
    {"Name", 12, 12, 0, 0, -1},
    {"Enabled", 1, 1, 0, 0, -1},
    {"DataSetWriterId", 5, 5, 0, 0, -1},
    {"DataSetFieldContentMask", 15583, 6, 1, 0, 6},
    {"KeyFrameCount", 7, 7, 0, 0, -1},
    {"DataSetName", 12, 12, 0, 0, -1},
    {"DataSetWriterProperties", 14533, 22, 2, 1, 0},
    {"TransportSettings", 22, 22, 0, 0, -1},
    {"MessageSettings", 22, 22, 0, 0, -1},
    {"Name", 12, 12, 0, 0, -1},
    {"Enabled", 1, 1, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityGroupId", 12, 12, 0, 0, -1},
    {"SecurityKeyServices", 312, 22, 2, 1, 71},
    {"MaxNetworkMessageSize", 7, 7, 0, 0, -1},
    {"GroupProperties", 14533, 22, 2, 1, 0},
    {"Name", 12, 12, 0, 0, -1},
    {"Enabled", 1, 1, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityGroupId", 12, 12, 0, 0, -1},
    {"SecurityKeyServices", 312, 22, 2, 1, 71},
    {"MaxNetworkMessageSize", 7, 7, 0, 0, -1},
    {"GroupProperties", 14533, 22, 2, 1, 0},
    {"WriterGroupId", 5, 5, 0, 0, -1},
    {"PublishingInterval", 11, 11, 0, 0, -1},
    {"KeepAliveTime", 11, 11, 0, 0, -1},
    {"Priority", 3, 3, 0, 0, -1},
    {"LocaleIds", 12, 12, 0, 1, -1},
    {"HeaderLayoutUri", 12, 12, 0, 0, -1},
    {"TransportSettings", 22, 22, 0, 0, -1},
    {"MessageSettings", 22, 22, 0, 0, -1},
    {"DataSetWriters", 15597, 22, 2, 1, 18},
    {"Name", 12, 12, 0, 0, -1},
    {"Enabled", 1, 1, 0, 0, -1},
    {"PublisherId", 24, 24, 0, 0, -1},
    {"TransportProfileUri", 12, 12, 0, 0, -1},
    {"Address", 22, 22, 0, 0, -1},
    {"ConnectionProperties", 14533, 22, 2, 1, 0},
    {"TransportSettings", 22, 22, 0, 0, -1},
    {"WriterGroups", 15480, 22, 2, 1, 20},
    {"ReaderGroups", 15520, 22, 2, 1, 24},
    {"NetworkInterface", 12, 12, 0, 0, -1},
    {"NetworkInterface", 12, 12, 0, 0, -1},
    {"Url", 12, 12, 0, 0, -1},
    {"Name", 12, 12, 0, 0, -1},
    {"Enabled", 1, 1, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityGroupId", 12, 12, 0, 0, -1},
    {"SecurityKeyServices", 312, 22, 2, 1, 71},
    {"MaxNetworkMessageSize", 7, 7, 0, 0, -1},
    {"GroupProperties", 14533, 22, 2, 1, 0},
    {"TransportSettings", 22, 22, 0, 0, -1},
    {"MessageSettings", 22, 22, 0, 0, -1},
    {"DataSetReaders", 15623, 22, 2, 1, 25},
    {"Name", 12, 12, 0, 0, -1},
    {"Enabled", 1, 1, 0, 0, -1},
    {"PublisherId", 24, 24, 0, 0, -1},
    {"WriterGroupId", 5, 5, 0, 0, -1},
    {"DataSetWriterId", 5, 5, 0, 0, -1},
    {"DataSetMetaData", 14523, 22, 2, 0, 11},
    {"DataSetFieldContentMask", 15583, 6, 1, 0, 6},
    {"MessageReceiveTimeout", 11, 11, 0, 0, -1},
    {"KeyFrameCount", 7, 7, 0, 0, -1},
    {"HeaderLayoutUri", 12, 12, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityGroupId", 12, 12, 0, 0, -1},
    {"SecurityKeyServices", 312, 22, 2, 1, 71},
    {"DataSetReaderProperties", 14533, 22, 2, 1, 0},
    {"TransportSettings", 22, 22, 0, 0, -1},
    {"MessageSettings", 22, 22, 0, 0, -1},
    {"SubscribedDataSet", 22, 22, 0, 0, -1},
    {"TargetVariables", 14744, 22, 2, 1, 27},
    {"DataSetFieldId", 14, 14, 0, 0, -1},
    {"ReceiverIndexRange", 12, 12, 0, 0, -1},
    {"TargetNodeId", 17, 17, 0, 0, -1},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"WriteIndexRange", 12, 12, 0, 0, -1},
    {"OverrideValueHandling", 15874, 6, 1, 0, 7},
    {"OverrideValue", 24, 24, 0, 0, -1},
    {"ParentNodeName", 12, 12, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"PublishedDataSets", 15578, 22, 2, 1, 14},
    {"Connections", 15617, 22, 2, 1, 21},
    {"Enabled", 1, 1, 0, 0, -1},
    {"GroupVersion", 7, 7, 0, 0, -1},
    {"DataSetOrdering", 20408, 6, 1, 0, 8},
    {"NetworkMessageContentMask", 15642, 6, 1, 0, 9},
    {"SamplingOffset", 11, 11, 0, 0, -1},
    {"PublishingOffset", 11, 11, 0, 1, -1},
    {"DataSetMessageContentMask", 15646, 6, 1, 0, 10},
    {"ConfiguredSize", 5, 5, 0, 0, -1},
    {"NetworkMessageNumber", 5, 5, 0, 0, -1},
    {"DataSetOffset", 5, 5, 0, 0, -1},
    {"GroupVersion", 7, 7, 0, 0, -1},
    {"NetworkMessageNumber", 5, 5, 0, 0, -1},
    {"DataSetOffset", 5, 5, 0, 0, -1},
    {"DataSetClassId", 14, 14, 0, 0, -1},
    {"NetworkMessageContentMask", 15642, 6, 1, 0, 9},
    {"DataSetMessageContentMask", 15646, 6, 1, 0, 10},
    {"PublishingInterval", 11, 11, 0, 0, -1},
    {"ReceiveOffset", 11, 11, 0, 0, -1},
    {"ProcessingOffset", 11, 11, 0, 0, -1},
    {"NetworkMessageContentMask", 15654, 6, 1, 0, 11},
    {"DataSetMessageContentMask", 15658, 6, 1, 0, 12},
    {"NetworkMessageContentMask", 15654, 6, 1, 0, 11},
    {"DataSetMessageContentMask", 15658, 6, 1, 0, 12},
    {"DiscoveryAddress", 22, 22, 0, 0, -1},
    {"MessageRepeatCount", 3, 3, 0, 0, -1},
    {"MessageRepeatDelay", 11, 11, 0, 0, -1},
    {"ResourceUri", 12, 12, 0, 0, -1},
    {"AuthenticationProfileUri", 12, 12, 0, 0, -1},
    {"QueueName", 12, 12, 0, 0, -1},
    {"ResourceUri", 12, 12, 0, 0, -1},
    {"AuthenticationProfileUri", 12, 12, 0, 0, -1},
    {"RequestedDeliveryGuarantee", 15008, 6, 1, 0, 13},
    {"QueueName", 12, 12, 0, 0, -1},
    {"ResourceUri", 12, 12, 0, 0, -1},
    {"AuthenticationProfileUri", 12, 12, 0, 0, -1},
    {"RequestedDeliveryGuarantee", 15008, 6, 1, 0, 13},
    {"MetaDataQueueName", 12, 12, 0, 0, -1},
    {"MetaDataUpdateTime", 11, 11, 0, 0, -1},
    {"QueueName", 12, 12, 0, 0, -1},
    {"ResourceUri", 12, 12, 0, 0, -1},
    {"AuthenticationProfileUri", 12, 12, 0, 0, -1},
    {"RequestedDeliveryGuarantee", 15008, 6, 1, 0, 13},
    {"MetaDataQueueName", 12, 12, 0, 0, -1},
    {"RoleId", 17, 17, 0, 0, -1},
    {"Permissions", 94, 6, 1, 0, 18},
    {"Name", 12, 12, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"MaxStringLength", 7, 7, 0, 0, -1},
    {"IsOptional", 1, 1, 0, 0, -1},
    {"DefaultEncodingId", 17, 17, 0, 0, -1},
    {"BaseDataType", 17, 17, 0, 0, -1},
    {"StructureType", 98, 6, 1, 0, 22},
    {"Fields", 101, 22, 2, 1, 43},
    {"Fields", 102, 22, 2, 1, 58},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"EventNotifier", 3, 3, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"Value", 24, 24, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"AccessLevel", 3, 3, 0, 0, -1},
    {"UserAccessLevel", 3, 3, 0, 0, -1},
    {"MinimumSamplingInterval", 11, 11, 0, 0, -1},
    {"Historizing", 1, 1, 0, 0, -1},
    {"AccessLevelEx", 7, 7, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"Value", 24, 24, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"Symmetric", 1, 1, 0, 0, -1},
    {"InverseName", 21, 21, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"Executable", 1, 1, 0, 0, -1},
    {"UserExecutable", 1, 1, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"ContainsNoLoops", 1, 1, 0, 0, -1},
    {"EventNotifier", 3, 3, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"RolePermissions", 96, 22, 2, 1, 42},
    {"UserRolePermissions", 96, 22, 2, 1, 42},
    {"AccessRestrictions", 5, 5, 0, 0, -1},
    {"References", 285, 22, 2, 1, 55},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"DataTypeDefinition", 22, 22, 0, 0, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IsInverse", 1, 1, 0, 0, -1},
    {"TargetId", 18, 18, 0, 0, -1},
    {"Name", 12, 12, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"Value", 8, 8, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"Value", 8, 8, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"Name", 12, 12, 0, 0, -1},
    {"Value", 15, 15, 0, 0, -1},
    {"ValidBits", 15, 15, 0, 0, -1},
    {"Offset", 4, 4, 0, 0, -1},
    {"DaylightSavingInOffset", 1, 1, 0, 0, -1},
    {"ApplicationUri", 12, 12, 0, 0, -1},
    {"ProductUri", 12, 12, 0, 0, -1},
    {"ApplicationName", 21, 21, 0, 0, -1},
    {"ApplicationType", 307, 6, 1, 0, 23},
    {"GatewayServerUri", 12, 12, 0, 0, -1},
    {"DiscoveryProfileUri", 12, 12, 0, 0, -1},
    {"DiscoveryUrls", 12, 12, 0, 1, -1},
    {"AuthenticationToken", 17, 17, 0, 0, -1},
    {"Timestamp", 13, 13, 0, 0, -1},
    {"RequestHandle", 7, 7, 0, 0, -1},
    {"ReturnDiagnostics", 7, 7, 0, 0, -1},
    {"AuditEntryId", 12, 12, 0, 0, -1},
    {"TimeoutHint", 7, 7, 0, 0, -1},
    {"AdditionalHeader", 22, 22, 0, 0, -1},
    {"Timestamp", 13, 13, 0, 0, -1},
    {"RequestHandle", 7, 7, 0, 0, -1},
    {"ServiceResult", 19, 19, 0, 0, -1},
    {"ServiceDiagnostics", 25, 25, 0, 0, -1},
    {"StringTable", 12, 12, 0, 1, -1},
    {"AdditionalHeader", 22, 22, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"UrisVersion", 7, 7, 0, 1, -1},
    {"NamespaceUris", 12, 12, 0, 1, -1},
    {"ServerUris", 12, 12, 0, 1, -1},
    {"LocaleIds", 12, 12, 0, 1, -1},
    {"ServiceId", 7, 7, 0, 0, -1},
    {"NamespaceUris", 12, 12, 0, 1, -1},
    {"ServerUris", 12, 12, 0, 1, -1},
    {"ServiceId", 7, 7, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"EndpointUrl", 12, 12, 0, 0, -1},
    {"LocaleIds", 12, 12, 0, 1, -1},
    {"ServerUris", 12, 12, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Servers", 308, 22, 2, 1, 61},
    {"RecordId", 7, 7, 0, 0, -1},
    {"ServerName", 12, 12, 0, 0, -1},
    {"DiscoveryUrl", 12, 12, 0, 0, -1},
    {"ServerCapabilities", 12, 12, 0, 1, -1},
    {"PolicyId", 12, 12, 0, 0, -1},
    {"TokenType", 303, 6, 1, 0, 25},
    {"IssuedTokenType", 12, 12, 0, 0, -1},
    {"IssuerEndpointUrl", 12, 12, 0, 0, -1},
    {"SecurityPolicyUri", 12, 12, 0, 0, -1},
    {"EndpointUrl", 12, 12, 0, 0, -1},
    {"Server", 308, 22, 2, 0, 61},
    {"ServerCertificate", 15, 15, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityPolicyUri", 12, 12, 0, 0, -1},
    {"UserIdentityTokens", 304, 22, 2, 1, 70},
    {"TransportProfileUri", 12, 12, 0, 0, -1},
    {"SecurityLevel", 3, 3, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"EndpointUrl", 12, 12, 0, 0, -1},
    {"LocaleIds", 12, 12, 0, 1, -1},
    {"ProfileUris", 12, 12, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Endpoints", 312, 22, 2, 1, 71},
    {"ServerUri", 12, 12, 0, 0, -1},
    {"ProductUri", 12, 12, 0, 0, -1},
    {"ServerNames", 21, 21, 0, 1, -1},
    {"ServerType", 307, 6, 1, 0, 23},
    {"GatewayServerUri", 12, 12, 0, 0, -1},
    {"DiscoveryUrls", 12, 12, 0, 1, -1},
    {"SemaphoreFilePath", 12, 12, 0, 0, -1},
    {"IsOnline", 1, 1, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"Server", 432, 22, 2, 0, 74},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"MdnsServerName", 12, 12, 0, 0, -1},
    {"ServerCapabilities", 12, 12, 0, 1, -1},
    {"ChannelId", 7, 7, 0, 0, -1},
    {"TokenId", 7, 7, 0, 0, -1},
    {"CreatedAt", 13, 13, 0, 0, -1},
    {"RevisedLifetime", 7, 7, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ClientProtocolVersion", 7, 7, 0, 0, -1},
    {"RequestType", 315, 6, 1, 0, 26},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"ClientNonce", 15, 15, 0, 0, -1},
    {"RequestedLifetime", 7, 7, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"ServerProtocolVersion", 7, 7, 0, 0, -1},
    {"SecurityToken", 441, 22, 2, 0, 78},
    {"ServerNonce", 15, 15, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"CertificateData", 15, 15, 0, 0, -1},
    {"Signature", 15, 15, 0, 0, -1},
    {"Algorithm", 12, 12, 0, 0, -1},
    {"Signature", 15, 15, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ClientDescription", 308, 22, 2, 0, 61},
    {"ServerUri", 12, 12, 0, 0, -1},
    {"EndpointUrl", 12, 12, 0, 0, -1},
    {"SessionName", 12, 12, 0, 0, -1},
    {"ClientNonce", 15, 15, 0, 0, -1},
    {"ClientCertificate", 15, 15, 0, 0, -1},
    {"RequestedSessionTimeout", 11, 11, 0, 0, -1},
    {"MaxResponseMessageSize", 7, 7, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"SessionId", 17, 17, 0, 0, -1},
    {"AuthenticationToken", 17, 17, 0, 0, -1},
    {"RevisedSessionTimeout", 11, 11, 0, 0, -1},
    {"ServerNonce", 15, 15, 0, 0, -1},
    {"ServerCertificate", 15, 15, 0, 0, -1},
    {"ServerEndpoints", 312, 22, 2, 1, 71},
    {"ServerSoftwareCertificates", 344, 22, 2, 1, 83},
    {"ServerSignature", 456, 22, 2, 0, 84},
    {"MaxRequestMessageSize", 7, 7, 0, 0, -1},
    {"PolicyId", 12, 12, 0, 0, -1},
    {"PolicyId", 12, 12, 0, 0, -1},
    {"PolicyId", 12, 12, 0, 0, -1},
    {"UserName", 12, 12, 0, 0, -1},
    {"Password", 15, 15, 0, 0, -1},
    {"EncryptionAlgorithm", 12, 12, 0, 0, -1},
    {"PolicyId", 12, 12, 0, 0, -1},
    {"CertificateData", 15, 15, 0, 0, -1},
    {"PolicyId", 12, 12, 0, 0, -1},
    {"TokenData", 15, 15, 0, 0, -1},
    {"EncryptionAlgorithm", 12, 12, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ClientSignature", 456, 22, 2, 0, 84},
    {"ClientSoftwareCertificates", 344, 22, 2, 1, 83},
    {"LocaleIds", 12, 12, 0, 1, -1},
    {"UserIdentityToken", 22, 22, 0, 0, -1},
    {"UserTokenSignature", 456, 22, 2, 0, 84},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"ServerNonce", 15, 15, 0, 0, -1},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"DeleteSubscriptions", 1, 1, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"RequestHandle", 7, 7, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"CancelCount", 7, 7, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"EventNotifier", 3, 3, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"Value", 24, 24, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"AccessLevel", 3, 3, 0, 0, -1},
    {"UserAccessLevel", 3, 3, 0, 0, -1},
    {"MinimumSamplingInterval", 11, 11, 0, 0, -1},
    {"Historizing", 1, 1, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"Executable", 1, 1, 0, 0, -1},
    {"UserExecutable", 1, 1, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"Value", 24, 24, 0, 0, -1},
    {"DataType", 17, 17, 0, 0, -1},
    {"ValueRank", 6, 6, 0, 0, -1},
    {"ArrayDimensions", 7, 7, 0, 1, -1},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"Symmetric", 1, 1, 0, 0, -1},
    {"InverseName", 21, 21, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"IsAbstract", 1, 1, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"ContainsNoLoops", 1, 1, 0, 0, -1},
    {"EventNotifier", 3, 3, 0, 0, -1},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"Value", 24, 24, 0, 0, -1},
    {"SpecifiedAttributes", 7, 7, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"WriteMask", 7, 7, 0, 0, -1},
    {"UserWriteMask", 7, 7, 0, 0, -1},
    {"AttributeValues", 17606, 22, 2, 1, 107},
    {"ParentNodeId", 18, 18, 0, 0, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"RequestedNewNodeId", 18, 18, 0, 0, -1},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"NodeAttributes", 22, 22, 0, 0, -1},
    {"TypeDefinition", 18, 18, 0, 0, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"AddedNodeId", 17, 17, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"NodesToAdd", 376, 22, 2, 1, 109},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 483, 22, 2, 1, 110},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"SourceNodeId", 17, 17, 0, 0, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IsForward", 1, 1, 0, 0, -1},
    {"TargetServerUri", 12, 12, 0, 0, -1},
    {"TargetNodeId", 18, 18, 0, 0, -1},
    {"TargetNodeClass", 257, 6, 1, 0, 17},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ReferencesToAdd", 379, 22, 2, 1, 113},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"DeleteTargetReferences", 1, 1, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"NodesToDelete", 382, 22, 2, 1, 116},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"SourceNodeId", 17, 17, 0, 0, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IsForward", 1, 1, 0, 0, -1},
    {"TargetNodeId", 18, 18, 0, 0, -1},
    {"DeleteBidirectional", 1, 1, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ReferencesToDelete", 385, 22, 2, 1, 119},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"ViewId", 17, 17, 0, 0, -1},
    {"Timestamp", 13, 13, 0, 0, -1},
    {"ViewVersion", 7, 7, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"BrowseDirection", 510, 6, 1, 0, 29},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IncludeSubtypes", 1, 1, 0, 0, -1},
    {"NodeClassMask", 7, 7, 0, 0, -1},
    {"ResultMask", 7, 7, 0, 0, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IsForward", 1, 1, 0, 0, -1},
    {"NodeId", 18, 18, 0, 0, -1},
    {"BrowseName", 20, 20, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"NodeClass", 257, 6, 1, 0, 17},
    {"TypeDefinition", 18, 18, 0, 0, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"ContinuationPoint", 15, 15, 0, 0, -1},
    {"References", 518, 22, 2, 1, 124},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"View", 511, 22, 2, 0, 122},
    {"RequestedMaxReferencesPerNode", 7, 7, 0, 0, -1},
    {"NodesToBrowse", 514, 22, 2, 1, 123},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 522, 22, 2, 1, 125},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ReleaseContinuationPoints", 1, 1, 0, 0, -1},
    {"ContinuationPoints", 15, 15, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 522, 22, 2, 1, 125},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IsInverse", 1, 1, 0, 0, -1},
    {"IncludeSubtypes", 1, 1, 0, 0, -1},
    {"TargetName", 20, 20, 0, 0, -1},
    {"Elements", 537, 22, 2, 1, 130},
    {"StartingNode", 17, 17, 0, 0, -1},
    {"RelativePath", 540, 22, 2, 0, 131},
    {"TargetId", 18, 18, 0, 0, -1},
    {"RemainingPathIndex", 7, 7, 0, 0, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"Targets", 546, 22, 2, 1, 133},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"BrowsePaths", 543, 22, 2, 1, 132},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 549, 22, 2, 1, 134},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"NodesToRegister", 17, 17, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"RegisteredNodeIds", 17, 17, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"NodesToUnregister", 17, 17, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"OperationTimeout", 6, 6, 0, 0, -1},
    {"UseBinaryEncoding", 1, 1, 0, 0, -1},
    {"MaxStringLength", 6, 6, 0, 0, -1},
    {"MaxByteStringLength", 6, 6, 0, 0, -1},
    {"MaxArrayLength", 6, 6, 0, 0, -1},
    {"MaxMessageSize", 6, 6, 0, 0, -1},
    {"MaxBufferSize", 6, 6, 0, 0, -1},
    {"ChannelLifetime", 6, 6, 0, 0, -1},
    {"SecurityTokenLifetime", 6, 6, 0, 0, -1},
    {"RelativePath", 540, 22, 2, 0, 131},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"TypeDefinitionNode", 18, 18, 0, 0, -1},
    {"IncludeSubTypes", 1, 1, 0, 0, -1},
    {"DataToReturn", 570, 22, 2, 1, 142},
    {"NodeId", 18, 18, 0, 0, -1},
    {"TypeDefinitionNode", 18, 18, 0, 0, -1},
    {"Values", 24, 24, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"ReferenceTypeId", 17, 17, 0, 0, -1},
    {"IsForward", 1, 1, 0, 0, -1},
    {"ReferencedNodeIds", 17, 17, 0, 1, -1},
    {"FilterOperator", 576, 6, 1, 0, 31},
    {"FilterOperands", 22, 22, 0, 1, -1},
    {"Elements", 583, 22, 2, 1, 146},
    {"Index", 7, 7, 0, 0, -1},
    {"Value", 24, 24, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"Alias", 12, 12, 0, 0, -1},
    {"BrowsePath", 540, 22, 2, 0, 131},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"TypeDefinitionId", 17, 17, 0, 0, -1},
    {"BrowsePath", 20, 20, 0, 1, -1},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"OperandStatusCodes", 19, 19, 0, 1, -1},
    {"OperandDiagnosticInfos", 25, 25, 0, 1, -1},
    {"ElementResults", 604, 22, 2, 1, 152},
    {"ElementDiagnosticInfos", 25, 25, 0, 1, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"DataStatusCodes", 19, 19, 0, 1, -1},
    {"DataDiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"View", 511, 22, 2, 0, 122},
    {"NodeTypes", 573, 22, 2, 1, 143},
    {"Filter", 586, 22, 2, 0, 147},
    {"MaxDataSetsToReturn", 7, 7, 0, 0, -1},
    {"MaxReferencesToReturn", 7, 7, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"QueryDataSets", 577, 22, 2, 1, 144},
    {"ContinuationPoint", 15, 15, 0, 0, -1},
    {"ParsingResults", 610, 22, 2, 1, 154},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"FilterResult", 607, 22, 2, 0, 153},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"ReleaseContinuationPoint", 1, 1, 0, 0, -1},
    {"ContinuationPoint", 15, 15, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"QueryDataSets", 577, 22, 2, 1, 144},
    {"RevisedContinuationPoint", 15, 15, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"DataEncoding", 20, 20, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"MaxAge", 11, 11, 0, 0, -1},
    {"TimestampsToReturn", 625, 6, 1, 0, 32},
    {"NodesToRead", 626, 22, 2, 1, 159},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 23, 23, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"DataEncoding", 20, 20, 0, 0, -1},
    {"ContinuationPoint", 15, 15, 0, 0, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"ContinuationPoint", 15, 15, 0, 0, -1},
    {"HistoryData", 22, 22, 0, 0, -1},
    {"NumValuesPerNode", 7, 7, 0, 0, -1},
    {"StartTime", 13, 13, 0, 0, -1},
    {"EndTime", 13, 13, 0, 0, -1},
    {"Filter", 725, 22, 2, 0, 192},
    {"IsReadModified", 1, 1, 0, 0, -1},
    {"StartTime", 13, 13, 0, 0, -1},
    {"EndTime", 13, 13, 0, 0, -1},
    {"NumValuesPerNode", 7, 7, 0, 0, -1},
    {"ReturnBounds", 1, 1, 0, 0, -1},
    {"StartTime", 13, 13, 0, 0, -1},
    {"EndTime", 13, 13, 0, 0, -1},
    {"ProcessingInterval", 11, 11, 0, 0, -1},
    {"AggregateType", 17, 17, 0, 1, -1},
    {"AggregateConfiguration", 948, 22, 2, 0, 193},
    {"ReqTimes", 13, 13, 0, 1, -1},
    {"UseSimpleBounds", 1, 1, 0, 0, -1},
    {"DataValues", 23, 23, 0, 1, -1},
    {"ModificationTime", 13, 13, 0, 0, -1},
    {"UpdateType", 11234, 6, 1, 0, 33},
    {"UserName", 12, 12, 0, 0, -1},
    {"DataValues", 23, 23, 0, 1, -1},
    {"ModificationInfos", 11216, 22, 2, 1, 169},
    {"Events", 920, 22, 2, 1, 223},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"HistoryReadDetails", 22, 22, 0, 0, -1},
    {"TimestampsToReturn", 625, 6, 1, 0, 32},
    {"ReleaseContinuationPoints", 1, 1, 0, 0, -1},
    {"NodesToRead", 635, 22, 2, 1, 162},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 638, 22, 2, 1, 163},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"AttributeId", 7, 7, 0, 0, -1},
    {"IndexRange", 12, 12, 0, 0, -1},
    {"Value", 23, 23, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"NodesToWrite", 668, 22, 2, 1, 174},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"PerformInsertReplace", 11293, 6, 1, 0, 34},
    {"UpdateValues", 23, 23, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"PerformInsertReplace", 11293, 6, 1, 0, 34},
    {"UpdateValues", 23, 23, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"PerformInsertReplace", 11293, 6, 1, 0, 34},
    {"Filter", 725, 22, 2, 0, 192},
    {"EventData", 920, 22, 2, 1, 223},
    {"NodeId", 17, 17, 0, 0, -1},
    {"IsDeleteModified", 1, 1, 0, 0, -1},
    {"StartTime", 13, 13, 0, 0, -1},
    {"EndTime", 13, 13, 0, 0, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"ReqTimes", 13, 13, 0, 1, -1},
    {"NodeId", 17, 17, 0, 0, -1},
    {"EventIds", 15, 15, 0, 1, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"OperationResults", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"HistoryUpdateDetails", 22, 22, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 695, 22, 2, 1, 184},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"ObjectId", 17, 17, 0, 0, -1},
    {"MethodId", 17, 17, 0, 0, -1},
    {"InputArguments", 24, 24, 0, 1, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"InputArgumentResults", 19, 19, 0, 1, -1},
    {"InputArgumentDiagnosticInfos", 25, 25, 0, 1, -1},
    {"OutputArguments", 24, 24, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"MethodsToCall", 704, 22, 2, 1, 187},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 707, 22, 2, 1, 188},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"Trigger", 717, 6, 1, 0, 36},
    {"DeadbandType", 7, 7, 0, 0, -1},
    {"DeadbandValue", 11, 11, 0, 0, -1},
    {"SelectClauses", 601, 22, 2, 1, 151},
    {"WhereClause", 586, 22, 2, 0, 147},
    {"UseServerCapabilitiesDefaults", 1, 1, 0, 0, -1},
    {"TreatUncertainAsBad", 1, 1, 0, 0, -1},
    {"PercentDataBad", 3, 3, 0, 0, -1},
    {"PercentDataGood", 3, 3, 0, 0, -1},
    {"UseSlopedExtrapolation", 1, 1, 0, 0, -1},
    {"StartTime", 13, 13, 0, 0, -1},
    {"AggregateType", 17, 17, 0, 0, -1},
    {"ProcessingInterval", 11, 11, 0, 0, -1},
    {"AggregateConfiguration", 948, 22, 2, 0, 193},
    {"SelectClauseResults", 19, 19, 0, 1, -1},
    {"SelectClauseDiagnosticInfos", 25, 25, 0, 1, -1},
    {"WhereClauseResult", 607, 22, 2, 0, 153},
    {"RevisedStartTime", 13, 13, 0, 0, -1},
    {"RevisedProcessingInterval", 11, 11, 0, 0, -1},
    {"RevisedAggregateConfiguration", 948, 22, 2, 0, 193},
    {"ClientHandle", 7, 7, 0, 0, -1},
    {"SamplingInterval", 11, 11, 0, 0, -1},
    {"Filter", 22, 22, 0, 0, -1},
    {"QueueSize", 7, 7, 0, 0, -1},
    {"DiscardOldest", 1, 1, 0, 0, -1},
    {"ItemToMonitor", 626, 22, 2, 0, 159},
    {"MonitoringMode", 716, 6, 1, 0, 35},
    {"RequestedParameters", 740, 22, 2, 0, 197},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"MonitoredItemId", 7, 7, 0, 0, -1},
    {"RevisedSamplingInterval", 11, 11, 0, 0, -1},
    {"RevisedQueueSize", 7, 7, 0, 0, -1},
    {"FilterResult", 22, 22, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"TimestampsToReturn", 625, 6, 1, 0, 32},
    {"ItemsToCreate", 743, 22, 2, 1, 198},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 746, 22, 2, 1, 199},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"MonitoredItemId", 7, 7, 0, 0, -1},
    {"RequestedParameters", 740, 22, 2, 0, 197},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"RevisedSamplingInterval", 11, 11, 0, 0, -1},
    {"RevisedQueueSize", 7, 7, 0, 0, -1},
    {"FilterResult", 22, 22, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"TimestampsToReturn", 625, 6, 1, 0, 32},
    {"ItemsToModify", 755, 22, 2, 1, 202},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 758, 22, 2, 1, 203},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"MonitoringMode", 716, 6, 1, 0, 35},
    {"MonitoredItemIds", 7, 7, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"TriggeringItemId", 7, 7, 0, 0, -1},
    {"LinksToAdd", 7, 7, 0, 1, -1},
    {"LinksToRemove", 7, 7, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"AddResults", 19, 19, 0, 1, -1},
    {"AddDiagnosticInfos", 25, 25, 0, 1, -1},
    {"RemoveResults", 19, 19, 0, 1, -1},
    {"RemoveDiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"MonitoredItemIds", 7, 7, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"RequestedPublishingInterval", 11, 11, 0, 0, -1},
    {"RequestedLifetimeCount", 7, 7, 0, 0, -1},
    {"RequestedMaxKeepAliveCount", 7, 7, 0, 0, -1},
    {"MaxNotificationsPerPublish", 7, 7, 0, 0, -1},
    {"PublishingEnabled", 1, 1, 0, 0, -1},
    {"Priority", 3, 3, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"RevisedPublishingInterval", 11, 11, 0, 0, -1},
    {"RevisedLifetimeCount", 7, 7, 0, 0, -1},
    {"RevisedMaxKeepAliveCount", 7, 7, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"RequestedPublishingInterval", 11, 11, 0, 0, -1},
    {"RequestedLifetimeCount", 7, 7, 0, 0, -1},
    {"RequestedMaxKeepAliveCount", 7, 7, 0, 0, -1},
    {"MaxNotificationsPerPublish", 7, 7, 0, 0, -1},
    {"Priority", 3, 3, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"RevisedPublishingInterval", 11, 11, 0, 0, -1},
    {"RevisedLifetimeCount", 7, 7, 0, 0, -1},
    {"RevisedMaxKeepAliveCount", 7, 7, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"PublishingEnabled", 1, 1, 0, 0, -1},
    {"SubscriptionIds", 7, 7, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"SequenceNumber", 7, 7, 0, 0, -1},
    {"PublishTime", 13, 13, 0, 0, -1},
    {"NotificationData", 22, 22, 0, 1, -1},
    {"MonitoredItems", 806, 22, 2, 1, 220},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"ClientHandle", 7, 7, 0, 0, -1},
    {"Value", 23, 23, 0, 0, -1},
    {"Events", 917, 22, 2, 1, 222},
    {"ClientHandle", 7, 7, 0, 0, -1},
    {"EventFields", 24, 24, 0, 1, -1},
    {"EventFields", 24, 24, 0, 1, -1},
    {"Status", 19, 19, 0, 0, -1},
    {"DiagnosticInfo", 25, 25, 0, 0, -1},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"SequenceNumber", 7, 7, 0, 0, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionAcknowledgements", 821, 22, 2, 1, 225},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"AvailableSequenceNumbers", 7, 7, 0, 1, -1},
    {"MoreNotifications", 1, 1, 0, 0, -1},
    {"NotificationMessage", 803, 22, 2, 0, 218},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"RetransmitSequenceNumber", 7, 7, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"NotificationMessage", 803, 22, 2, 0, 218},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"AvailableSequenceNumbers", 7, 7, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionIds", 7, 7, 0, 1, -1},
    {"SendInitialValues", 1, 1, 0, 0, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 836, 22, 2, 1, 230},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"RequestHeader", 389, 22, 2, 0, 62},
    {"SubscriptionIds", 7, 7, 0, 1, -1},
    {"ResponseHeader", 392, 22, 2, 0, 63},
    {"Results", 19, 19, 0, 1, -1},
    {"DiagnosticInfos", 25, 25, 0, 1, -1},
    {"ProductUri", 12, 12, 0, 0, -1},
    {"ManufacturerName", 12, 12, 0, 0, -1},
    {"ProductName", 12, 12, 0, 0, -1},
    {"SoftwareVersion", 12, 12, 0, 0, -1},
    {"BuildNumber", 12, 12, 0, 0, -1},
    {"BuildDate", 13, 13, 0, 0, -1},
    {"ServerId", 12, 12, 0, 0, -1},
    {"ServiceLevel", 3, 3, 0, 0, -1},
    {"ServerState", 852, 6, 1, 0, 39},
    {"EndpointUrlList", 12, 12, 0, 1, -1},
    {"ServerUri", 12, 12, 0, 0, -1},
    {"NetworkPaths", 11943, 22, 2, 1, 237},
    {"SamplingInterval", 11, 11, 0, 0, -1},
    {"MonitoredItemCount", 7, 7, 0, 0, -1},
    {"MaxMonitoredItemCount", 7, 7, 0, 0, -1},
    {"DisabledMonitoredItemCount", 7, 7, 0, 0, -1},
    {"ServerViewCount", 7, 7, 0, 0, -1},
    {"CurrentSessionCount", 7, 7, 0, 0, -1},
    {"CumulatedSessionCount", 7, 7, 0, 0, -1},
    {"SecurityRejectedSessionCount", 7, 7, 0, 0, -1},
    {"RejectedSessionCount", 7, 7, 0, 0, -1},
    {"SessionTimeoutCount", 7, 7, 0, 0, -1},
    {"SessionAbortCount", 7, 7, 0, 0, -1},
    {"CurrentSubscriptionCount", 7, 7, 0, 0, -1},
    {"CumulatedSubscriptionCount", 7, 7, 0, 0, -1},
    {"PublishingIntervalCount", 7, 7, 0, 0, -1},
    {"SecurityRejectedRequestsCount", 7, 7, 0, 0, -1},
    {"RejectedRequestsCount", 7, 7, 0, 0, -1},
    {"StartTime", 13, 13, 0, 0, -1},
    {"CurrentTime", 13, 13, 0, 0, -1},
    {"State", 852, 6, 1, 0, 39},
    {"BuildInfo", 338, 22, 2, 0, 235},
    {"SecondsTillShutdown", 7, 7, 0, 0, -1},
    {"ShutdownReason", 21, 21, 0, 0, -1},
    {"SessionId", 17, 17, 0, 0, -1},
    {"SessionName", 12, 12, 0, 0, -1},
    {"ClientDescription", 308, 22, 2, 0, 61},
    {"ServerUri", 12, 12, 0, 0, -1},
    {"EndpointUrl", 12, 12, 0, 0, -1},
    {"LocaleIds", 12, 12, 0, 1, -1},
    {"ActualSessionTimeout", 11, 11, 0, 0, -1},
    {"MaxResponseMessageSize", 7, 7, 0, 0, -1},
    {"ClientConnectionTime", 13, 13, 0, 0, -1},
    {"ClientLastContactTime", 13, 13, 0, 0, -1},
    {"CurrentSubscriptionsCount", 7, 7, 0, 0, -1},
    {"CurrentMonitoredItemsCount", 7, 7, 0, 0, -1},
    {"CurrentPublishRequestsInQueue", 7, 7, 0, 0, -1},
    {"TotalRequestCount", 871, 22, 2, 0, 244},
    {"UnauthorizedRequestCount", 7, 7, 0, 0, -1},
    {"ReadCount", 871, 22, 2, 0, 244},
    {"HistoryReadCount", 871, 22, 2, 0, 244},
    {"WriteCount", 871, 22, 2, 0, 244},
    {"HistoryUpdateCount", 871, 22, 2, 0, 244},
    {"CallCount", 871, 22, 2, 0, 244},
    {"CreateMonitoredItemsCount", 871, 22, 2, 0, 244},
    {"ModifyMonitoredItemsCount", 871, 22, 2, 0, 244},
    {"SetMonitoringModeCount", 871, 22, 2, 0, 244},
    {"SetTriggeringCount", 871, 22, 2, 0, 244},
    {"DeleteMonitoredItemsCount", 871, 22, 2, 0, 244},
    {"CreateSubscriptionCount", 871, 22, 2, 0, 244},
    {"ModifySubscriptionCount", 871, 22, 2, 0, 244},
    {"SetPublishingModeCount", 871, 22, 2, 0, 244},
    {"PublishCount", 871, 22, 2, 0, 244},
    {"RepublishCount", 871, 22, 2, 0, 244},
    {"TransferSubscriptionsCount", 871, 22, 2, 0, 244},
    {"DeleteSubscriptionsCount", 871, 22, 2, 0, 244},
    {"AddNodesCount", 871, 22, 2, 0, 244},
    {"AddReferencesCount", 871, 22, 2, 0, 244},
    {"DeleteNodesCount", 871, 22, 2, 0, 244},
    {"DeleteReferencesCount", 871, 22, 2, 0, 244},
    {"BrowseCount", 871, 22, 2, 0, 244},
    {"BrowseNextCount", 871, 22, 2, 0, 244},
    {"TranslateBrowsePathsToNodeIdsCount", 871, 22, 2, 0, 244},
    {"QueryFirstCount", 871, 22, 2, 0, 244},
    {"QueryNextCount", 871, 22, 2, 0, 244},
    {"RegisterNodesCount", 871, 22, 2, 0, 244},
    {"UnregisterNodesCount", 871, 22, 2, 0, 244},
    {"SessionId", 17, 17, 0, 0, -1},
    {"ClientUserIdOfSession", 12, 12, 0, 0, -1},
    {"ClientUserIdHistory", 12, 12, 0, 1, -1},
    {"AuthenticationMechanism", 12, 12, 0, 0, -1},
    {"Encoding", 12, 12, 0, 0, -1},
    {"TransportProtocol", 12, 12, 0, 0, -1},
    {"SecurityMode", 302, 6, 1, 0, 24},
    {"SecurityPolicyUri", 12, 12, 0, 0, -1},
    {"ClientCertificate", 15, 15, 0, 0, -1},
    {"TotalCount", 7, 7, 0, 0, -1},
    {"ErrorCount", 7, 7, 0, 0, -1},
    {"StatusCode", 19, 19, 0, 0, -1},
    {"DiagnosticInfo", 25, 25, 0, 0, -1},
    {"SessionId", 17, 17, 0, 0, -1},
    {"SubscriptionId", 7, 7, 0, 0, -1},
    {"Priority", 3, 3, 0, 0, -1},
    {"PublishingInterval", 11, 11, 0, 0, -1},
    {"MaxKeepAliveCount", 7, 7, 0, 0, -1},
    {"MaxLifetimeCount", 7, 7, 0, 0, -1},
    {"MaxNotificationsPerPublish", 7, 7, 0, 0, -1},
    {"PublishingEnabled", 1, 1, 0, 0, -1},
    {"ModifyCount", 7, 7, 0, 0, -1},
    {"EnableCount", 7, 7, 0, 0, -1},
    {"DisableCount", 7, 7, 0, 0, -1},
    {"RepublishRequestCount", 7, 7, 0, 0, -1},
    {"RepublishMessageRequestCount", 7, 7, 0, 0, -1},
    {"RepublishMessageCount", 7, 7, 0, 0, -1},
    {"TransferRequestCount", 7, 7, 0, 0, -1},
    {"TransferredToAltClientCount", 7, 7, 0, 0, -1},
    {"TransferredToSameClientCount", 7, 7, 0, 0, -1},
    {"PublishRequestCount", 7, 7, 0, 0, -1},
    {"DataChangeNotificationsCount", 7, 7, 0, 0, -1},
    {"EventNotificationsCount", 7, 7, 0, 0, -1},
    {"NotificationsCount", 7, 7, 0, 0, -1},
    {"LatePublishRequestCount", 7, 7, 0, 0, -1},
    {"CurrentKeepAliveCount", 7, 7, 0, 0, -1},
    {"CurrentLifetimeCount", 7, 7, 0, 0, -1},
    {"UnacknowledgedMessageCount", 7, 7, 0, 0, -1},
    {"DiscardedMessageCount", 7, 7, 0, 0, -1},
    {"MonitoredItemCount", 7, 7, 0, 0, -1},
    {"DisabledMonitoredItemCount", 7, 7, 0, 0, -1},
    {"MonitoringQueueOverflowCount", 7, 7, 0, 0, -1},
    {"NextSequenceNumber", 7, 7, 0, 0, -1},
    {"EventQueueOverFlowCount", 7, 7, 0, 0, -1},
    {"Affected", 17, 17, 0, 0, -1},
    {"AffectedType", 17, 17, 0, 0, -1},
    {"Verb", 3, 3, 0, 0, -1},
    {"Affected", 17, 17, 0, 0, -1},
    {"AffectedType", 17, 17, 0, 0, -1},
    {"Low", 11, 11, 0, 0, -1},
    {"High", 11, 11, 0, 0, -1},
    {"NamespaceUri", 12, 12, 0, 0, -1},
    {"UnitId", 6, 6, 0, 0, -1},
    {"DisplayName", 21, 21, 0, 0, -1},
    {"Description", 21, 21, 0, 0, -1},
    {"Real", 10, 10, 0, 0, -1},
    {"Imaginary", 10, 10, 0, 0, -1},
    {"Real", 11, 11, 0, 0, -1},
    {"Imaginary", 11, 11, 0, 0, -1},
    {"EngineeringUnits", 887, 22, 2, 0, 250},
    {"EURange", 884, 22, 2, 0, 249},
    {"Title", 21, 21, 0, 0, -1},
    {"AxisScaleType", 12077, 6, 1, 0, 41},
    {"AxisSteps", 11, 11, 0, 1, -1},
    {"X", 11, 11, 0, 0, -1},
    {"Value", 10, 10, 0, 0, -1},
    {"CreateSessionId", 17, 17, 0, 0, -1},
    {"CreateClientName", 12, 12, 0, 0, -1},
    {"InvocationCreationTime", 13, 13, 0, 0, -1},
    {"LastTransitionTime", 13, 13, 0, 0, -1},
    {"LastMethodCall", 12, 12, 0, 0, -1},
    {"LastMethodSessionId", 17, 17, 0, 0, -1},
    {"LastMethodInputArguments", 296, 22, 2, 1, 56},
    {"LastMethodOutputArguments", 296, 22, 2, 1, 56},
    {"LastMethodCallTime", 13, 13, 0, 0, -1},
    {"LastMethodReturnStatus", 299, 22, 2, 0, 245},
    {"CreateSessionId", 17, 17, 0, 0, -1},
    {"CreateClientName", 12, 12, 0, 0, -1},
    {"InvocationCreationTime", 13, 13, 0, 0, -1},
    {"LastTransitionTime", 13, 13, 0, 0, -1},
    {"LastMethodCall", 12, 12, 0, 0, -1},
    {"LastMethodSessionId", 17, 17, 0, 0, -1},
    {"LastMethodInputArguments", 296, 22, 2, 1, 56},
    {"LastMethodOutputArguments", 296, 22, 2, 1, 56},
    {"LastMethodInputValues", 24, 24, 0, 1, -1},
    {"LastMethodOutputValues", 24, 24, 0, 1, -1},
    {"LastMethodCallTime", 13, 13, 0, 0, -1},
    {"LastMethodReturnStatus", 299, 22, 2, 0, 245},
    {"Message", 12, 12, 0, 0, -1},
    {"UserName", 12, 12, 0, 0, -1},
    {"AnnotationTime", 13, 13, 0, 0, -1},
};

const StructRow structures[] = {
    {"KeyValuePair", 14533, 14846, 14802, "", 0, 2},
    {"EndpointType", 15528, 15671, 15949, "", 2, 4},
    {"IdentityMappingRuleType", 15634, 15736, 15728, "", 6, 2},
    {"TrustListDataType", 12554, 12680, 12676, "", 8, 5},
    {"DecimalDataType", 17861, 17863, 17862, "", 13, 2},
    {"DataTypeSchemaHeader", 15534, 15676, 15950, "", 15, 4},
    {"DataTypeDescription", 14525, 125, 14796, "", 19, 2},
    {"StructureDescription", 15487, 126, 15589, "", 21, 3},
    {"EnumDescription", 15488, 127, 15590, "", 24, 4},
    {"SimpleTypeDescription", 15005, 15421, 15529, "", 28, 4},
    {"UABinaryFileDataType", 15006, 15422, 15531, "", 32, 7},
    {"DataSetMetaDataType", 14523, 124, 14794, "", 39, 9},
    {"FieldMetaData", 14524, 14839, 14795, "", 48, 10},
    {"ConfigurationVersionDataType", 14593, 14847, 14803, "", 58, 2},
    {"PublishedDataSetDataType", 15578, 15677, 15951, "", 60, 5},
    {"PublishedVariableDataType", 14273, 14323, 14319, "", 65, 8},
    {"PublishedDataItemsDataType", 15581, 15679, 15953, "", 73, 1},
    {"PublishedEventsDataType", 15582, 15681, 15954, "", 74, 3},
    {"DataSetWriterDataType", 15597, 15682, 15955, "", 77, 9},
    {"PubSubGroupDataType", 15609, 15689, 15988, "", 86, 7},
    {"WriterGroupDataType", 15480, 21150, 21174, "", 93, 16},
    {"PubSubConnectionDataType", 15617, 15694, 15992, "", 109, 9},
    {"NetworkAddressDataType", 15502, 21151, 21175, "", 118, 1},
    {"NetworkAddressUrlDataType", 15510, 21152, 21176, "", 119, 2},
    {"ReaderGroupDataType", 15520, 21153, 21177, "", 121, 10},
    {"DataSetReaderDataType", 15623, 15703, 16007, "", 131, 17},
    {"TargetVariablesDataType", 15631, 15712, 16011, "", 148, 1},
    {"FieldTargetDataType", 14744, 14848, 14804, "", 149, 7},
    {"SubscribedDataSetMirrorDataType", 15635, 15713, 16012, "", 156, 2},
    {"PubSubConfigurationDataType", 15530, 21154, 21178, "", 158, 3},
    {"UadpWriterGroupMessageDataType", 15645, 15715, 16014, "", 161, 5},
    {"UadpDataSetWriterMessageDataType", 15652, 15717, 16015, "", 166, 4},
    {"UadpDataSetReaderMessageDataType", 15653, 15718, 16016, "", 170, 9},
    {"JsonWriterGroupMessageDataType", 15657, 15719, 16017, "", 179, 1},
    {"JsonDataSetWriterMessageDataType", 15664, 15724, 16018, "", 180, 1},
    {"JsonDataSetReaderMessageDataType", 15665, 15725, 16019, "", 181, 2},
    {"DatagramConnectionTransportDataType", 17467, 17468, 17472, "", 183, 1},
    {"DatagramWriterGroupTransportDataType", 15532, 21155, 21179, "", 184, 2},
    {"BrokerConnectionTransportDataType", 15007, 15479, 15579, "", 186, 2},
    {"BrokerWriterGroupTransportDataType", 15667, 15727, 16021, "", 188, 4},
    {"BrokerDataSetWriterTransportDataType", 15669, 15729, 16022, "", 192, 6},
    {"BrokerDataSetReaderTransportDataType", 15670, 15733, 16023, "", 198, 5},
    {"RolePermissionType", 96, 128, 16126, "", 203, 2},
    {"StructureField", 101, 14844, 14800, "", 205, 7},
    {"StructureDefinition", 99, 122, 14798, "", 212, 4},
    {"EnumDefinition", 100, 123, 14799, "", 216, 1},
    {"Node", 258, 260, 259, "Specifies the attributes which belong to all nodes.", 217, 11},
    {"ObjectNode", 261, 263, 262, "Specifies the attributes which belong to object nodes.", 228, 12},
    {"ObjectTypeNode", 264, 266, 265, "Specifies the attributes which belong to object type nodes.", 240, 12},
    {"VariableNode", 267, 269, 268, "Specifies the attributes which belong to variable nodes.", 252, 20},
    {"VariableTypeNode", 270, 272, 271, "Specifies the attributes which belong to variable type nodes.", 272, 16},
    {"ReferenceTypeNode", 273, 275, 274, "Specifies the attributes which belong to reference type nodes.", 288, 14},
    {"MethodNode", 276, 278, 277, "Specifies the attributes which belong to method nodes.", 302, 13},
    {"ViewNode", 279, 281, 280, "", 315, 13},
    {"DataTypeNode", 282, 284, 283, "", 328, 13},
    {"ReferenceNode", 285, 287, 286, "Specifies a reference which belongs to a node.", 341, 3},
    {"Argument", 296, 298, 297, "An argument for a method.", 344, 5},
    {"EnumValueType", 7594, 8251, 7616, "A mapping between a value of an enumerated type and a name and description.", 349, 3},
    {"EnumField", 102, 14845, 14801, "", 352, 4},
    {"OptionSet", 12755, 12765, 12757, "This abstract Structured DataType is the base DataType for all DataTypes representing a bit mask.", 356, 2},
    {"TimeZoneDataType", 8912, 8917, 8913, "", 358, 2},
    {"ApplicationDescription", 308, 310, 309, "Describes an application and how to find it.", 360, 7},
    {"RequestHeader", 389, 391, 390, "The header passed with every server request.", 367, 7},
    {"ResponseHeader", 392, 394, 393, "The header passed with every server response.", 374, 6},
    {"ServiceFault", 395, 397, 396, "The response returned by all services when there is a service level error.", 380, 1},
    {"SessionlessInvokeRequestType", 15901, 15903, 15902, "", 381, 5},
    {"SessionlessInvokeResponseType", 20999, 21001, 21000, "", 386, 3},
    {"FindServersRequest", 420, 422, 421, "Finds the servers known to the discovery server.", 389, 4},
    {"FindServersResponse", 423, 425, 424, "Finds the servers known to the discovery server.", 393, 2},
    {"ServerOnNetwork", 12189, 12207, 12195, "", 395, 4},
    {"UserTokenPolicy", 304, 306, 305, "Describes a user token that can be used with a server.", 399, 5},
    {"EndpointDescription", 312, 314, 313, "The description of a endpoint that can be used to access a server.", 404, 8},
    {"GetEndpointsRequest", 426, 428, 427, "Gets the endpoints used by the server.", 412, 4},
    {"GetEndpointsResponse", 429, 431, 430, "Gets the endpoints used by the server.", 416, 2},
    {"RegisteredServer", 432, 434, 433, "The information required to register a server with a discovery server.", 418, 8},
    {"RegisterServerRequest", 435, 437, 436, "Registers a server with the discovery server.", 426, 2},
    {"RegisterServerResponse", 438, 440, 439, "Registers a server with the discovery server.", 428, 1},
    {"MdnsDiscoveryConfiguration", 12891, 12901, 12893, "The discovery information needed for mDNS registration.", 429, 2},
    {"ChannelSecurityToken", 441, 443, 442, "The token that identifies a set of keys for an active secure channel.", 431, 4},
    {"OpenSecureChannelRequest", 444, 446, 445, "Creates a secure channel with a server.", 435, 6},
    {"OpenSecureChannelResponse", 447, 449, 448, "Creates a secure channel with a server.", 441, 4},
    {"CloseSecureChannelRequest", 450, 452, 451, "Closes a secure channel.", 445, 1},
    {"CloseSecureChannelResponse", 453, 455, 454, "Closes a secure channel.", 446, 1},
    {"SignedSoftwareCertificate", 344, 346, 345, "A software certificate with a digital signature.", 447, 2},
    {"SignatureData", 456, 458, 457, "A digital signature.", 449, 2},
    {"CreateSessionRequest", 459, 461, 460, "Creates a new session with the server.", 451, 9},
    {"CreateSessionResponse", 462, 464, 463, "Creates a new session with the server.", 460, 10},
    {"UserIdentityToken", 316, 318, 317, "A base type for a user identity token.", 470, 1},
    {"AnonymousIdentityToken", 319, 321, 320, "A token representing an anonymous user.", 471, 1},
    {"UserNameIdentityToken", 322, 324, 323, "A token representing a user identified by a user name and password.", 472, 4},
    {"X509IdentityToken", 325, 327, 326, "A token representing a user identified by an X509 certificate.", 476, 2},
    {"IssuedIdentityToken", 938, 940, 939, "A token representing a user identified by a WS-Security XML token.", 478, 3},
    {"ActivateSessionRequest", 465, 467, 466, "Activates a session with the server.", 481, 6},
    {"ActivateSessionResponse", 468, 470, 469, "Activates a session with the server.", 487, 4},
    {"CloseSessionRequest", 471, 473, 472, "Closes a session with the server.", 491, 2},
    {"CloseSessionResponse", 474, 476, 475, "Closes a session with the server.", 493, 1},
    {"CancelRequest", 477, 479, 478, "Cancels an outstanding request.", 494, 2},
    {"CancelResponse", 480, 482, 481, "Cancels an outstanding request.", 496, 2},
    {"NodeAttributes", 349, 351, 350, "The base attributes for all nodes.", 498, 5},
    {"ObjectAttributes", 352, 354, 353, "The attributes for an object node.", 503, 6},
    {"VariableAttributes", 355, 357, 356, "The attributes for a variable node.", 509, 13},
    {"MethodAttributes", 358, 360, 359, "The attributes for a method node.", 522, 7},
    {"ObjectTypeAttributes", 361, 363, 362, "The attributes for an object type node.", 529, 6},
    {"VariableTypeAttributes", 364, 366, 365, "The attributes for a variable type node.", 535, 10},
    {"ReferenceTypeAttributes", 367, 369, 368, "The attributes for a reference type node.", 545, 8},
    {"DataTypeAttributes", 370, 372, 371, "The attributes for a data type node.", 553, 6},
    {"ViewAttributes", 373, 375, 374, "The attributes for a view node.", 559, 7},
    {"GenericAttributeValue", 17606, 17610, 17608, "", 566, 2},
    {"GenericAttributes", 17607, 17611, 17609, "", 568, 6},
    {"AddNodesItem", 376, 378, 377, "A request to add a node to the server address space.", 574, 7},
    {"AddNodesResult", 483, 485, 484, "A result of an add node operation.", 581, 2},
    {"AddNodesRequest", 486, 488, 487, "Adds one or more nodes to the server address space.", 583, 2},
    {"AddNodesResponse", 489, 491, 490, "Adds one or more nodes to the server address space.", 585, 3},
    {"AddReferencesItem", 379, 381, 380, "A request to add a reference to the server address space.", 588, 6},
    {"AddReferencesRequest", 492, 494, 493, "Adds one or more references to the server address space.", 594, 2},
    {"AddReferencesResponse", 495, 497, 496, "Adds one or more references to the server address space.", 596, 3},
    {"DeleteNodesItem", 382, 384, 383, "A request to delete a node to the server address space.", 599, 2},
    {"DeleteNodesRequest", 498, 500, 499, "Delete one or more nodes from the server address space.", 601, 2},
    {"DeleteNodesResponse", 501, 503, 502, "Delete one or more nodes from the server address space.", 603, 3},
    {"DeleteReferencesItem", 385, 387, 386, "A request to delete a node from the server address space.", 606, 5},
    {"DeleteReferencesRequest", 504, 506, 505, "Delete one or more references from the server address space.", 611, 2},
    {"DeleteReferencesResponse", 507, 509, 508, "Delete one or more references from the server address space.", 613, 3},
    {"ViewDescription", 511, 513, 512, "The view to browse.", 616, 3},
    {"BrowseDescription", 514, 516, 515, "A request to browse the the references from a node.", 619, 6},
    {"ReferenceDescription", 518, 520, 519, "The description of a reference.", 625, 7},
    {"BrowseResult", 522, 524, 523, "The result of a browse operation.", 632, 3},
    {"BrowseRequest", 525, 527, 526, "Browse the references for one or more nodes from the server address space.", 635, 4},
    {"BrowseResponse", 528, 530, 529, "Browse the references for one or more nodes from the server address space.", 639, 3},
    {"BrowseNextRequest", 531, 533, 532, "Continues one or more browse operations.", 642, 3},
    {"BrowseNextResponse", 534, 536, 535, "Continues one or more browse operations.", 645, 3},
    {"RelativePathElement", 537, 539, 538, "An element in a relative path.", 648, 4},
    {"RelativePath", 540, 542, 541, "A relative path constructed from reference types and browse names.", 652, 1},
    {"BrowsePath", 543, 545, 544, "A request to translate a path into a node id.", 653, 2},
    {"BrowsePathTarget", 546, 548, 547, "The target of the translated path.", 655, 2},
    {"BrowsePathResult", 549, 551, 550, "The result of a translate opearation.", 657, 2},
    {"TranslateBrowsePathsToNodeIdsRequest", 552, 554, 553, "Translates one or more paths in the server address space.", 659, 2},
    {"TranslateBrowsePathsToNodeIdsResponse", 555, 557, 556, "Translates one or more paths in the server address space.", 661, 3},
    {"RegisterNodesRequest", 558, 560, 559, "Registers one or more nodes for repeated use within a session.", 664, 2},
    {"RegisterNodesResponse", 561, 563, 562, "Registers one or more nodes for repeated use within a session.", 666, 2},
    {"UnregisterNodesRequest", 564, 566, 565, "Unregisters one or more previously registered nodes.", 668, 2},
    {"UnregisterNodesResponse", 567, 569, 568, "Unregisters one or more previously registered nodes.", 670, 1},
    {"EndpointConfiguration", 331, 333, 332, "", 671, 9},
    {"QueryDataDescription", 570, 572, 571, "", 680, 3},
    {"NodeTypeDescription", 573, 575, 574, "", 683, 3},
    {"QueryDataSet", 577, 579, 578, "", 686, 3},
    {"NodeReference", 580, 582, 581, "", 689, 4},
    {"ContentFilterElement", 583, 585, 584, "", 693, 2},
    {"ContentFilter", 586, 588, 587, "", 695, 1},
    {"ElementOperand", 592, 594, 593, "", 696, 1},
    {"LiteralOperand", 595, 597, 596, "", 697, 1},
    {"AttributeOperand", 598, 600, 599, "", 698, 5},
    {"SimpleAttributeOperand", 601, 603, 602, "", 703, 4},
    {"ContentFilterElementResult", 604, 606, 605, "", 707, 3},
    {"ContentFilterResult", 607, 609, 608, "", 710, 2},
    {"ParsingResult", 610, 612, 611, "", 712, 3},
    {"QueryFirstRequest", 613, 615, 614, "", 715, 6},
    {"QueryFirstResponse", 616, 618, 617, "", 721, 6},
    {"QueryNextRequest", 619, 621, 620, "", 727, 3},
    {"QueryNextResponse", 622, 624, 623, "", 730, 3},
    {"ReadValueId", 626, 628, 627, "", 733, 4},
    {"ReadRequest", 629, 631, 630, "", 737, 4},
    {"ReadResponse", 632, 634, 633, "", 741, 3},
    {"HistoryReadValueId", 635, 637, 636, "", 744, 4},
    {"HistoryReadResult", 638, 640, 639, "", 748, 3},
    {"ReadEventDetails", 644, 646, 645, "", 751, 4},
    {"ReadRawModifiedDetails", 647, 649, 648, "", 755, 5},
    {"ReadProcessedDetails", 650, 652, 651, "", 760, 5},
    {"ReadAtTimeDetails", 653, 655, 654, "", 765, 2},
    {"HistoryData", 656, 658, 657, "", 767, 1},
    {"ModificationInfo", 11216, 11226, 11218, "", 768, 3},
    {"HistoryModifiedData", 11217, 11227, 11219, "", 771, 2},
    {"HistoryEvent", 659, 661, 660, "", 773, 1},
    {"HistoryReadRequest", 662, 664, 663, "", 774, 5},
    {"HistoryReadResponse", 665, 667, 666, "", 779, 3},
    {"WriteValue", 668, 670, 669, "", 782, 4},
    {"WriteRequest", 671, 673, 672, "", 786, 2},
    {"WriteResponse", 674, 676, 675, "", 788, 3},
    {"HistoryUpdateDetails", 677, 679, 678, "", 791, 1},
    {"UpdateDataDetails", 680, 682, 681, "", 792, 3},
    {"UpdateStructureDataDetails", 11295, 11300, 11296, "", 795, 3},
    {"UpdateEventDetails", 683, 685, 684, "", 798, 4},
    {"DeleteRawModifiedDetails", 686, 688, 687, "", 802, 4},
    {"DeleteAtTimeDetails", 689, 691, 690, "", 806, 2},
    {"DeleteEventDetails", 692, 694, 693, "", 808, 2},
    {"HistoryUpdateResult", 695, 697, 696, "", 810, 3},
    {"HistoryUpdateRequest", 698, 700, 699, "", 813, 2},
    {"HistoryUpdateResponse", 701, 703, 702, "", 815, 3},
    {"CallMethodRequest", 704, 706, 705, "", 818, 3},
    {"CallMethodResult", 707, 709, 708, "", 821, 4},
    {"CallRequest", 710, 712, 711, "", 825, 2},
    {"CallResponse", 713, 715, 714, "", 827, 3},
    {"DataChangeFilter", 722, 724, 723, "", 830, 3},
    {"EventFilter", 725, 727, 726, "", 833, 2},
    {"AggregateConfiguration", 948, 950, 949, "", 835, 5},
    {"AggregateFilter", 728, 730, 729, "", 840, 4},
    {"EventFilterResult", 734, 736, 735, "", 844, 3},
    {"AggregateFilterResult", 737, 739, 738, "", 847, 3},
    {"MonitoringParameters", 740, 742, 741, "", 850, 5},
    {"MonitoredItemCreateRequest", 743, 745, 744, "", 855, 3},
    {"MonitoredItemCreateResult", 746, 748, 747, "", 858, 5},
    {"CreateMonitoredItemsRequest", 749, 751, 750, "", 863, 4},
    {"CreateMonitoredItemsResponse", 752, 754, 753, "", 867, 3},
    {"MonitoredItemModifyRequest", 755, 757, 756, "", 870, 2},
    {"MonitoredItemModifyResult", 758, 760, 759, "", 872, 4},
    {"ModifyMonitoredItemsRequest", 761, 763, 762, "", 876, 4},
    {"ModifyMonitoredItemsResponse", 764, 766, 765, "", 880, 3},
    {"SetMonitoringModeRequest", 767, 769, 768, "", 883, 4},
    {"SetMonitoringModeResponse", 770, 772, 771, "", 887, 3},
    {"SetTriggeringRequest", 773, 775, 774, "", 890, 5},
    {"SetTriggeringResponse", 776, 778, 777, "", 895, 5},
    {"DeleteMonitoredItemsRequest", 779, 781, 780, "", 900, 3},
    {"DeleteMonitoredItemsResponse", 782, 784, 783, "", 903, 3},
    {"CreateSubscriptionRequest", 785, 787, 786, "", 906, 7},
    {"CreateSubscriptionResponse", 788, 790, 789, "", 913, 5},
    {"ModifySubscriptionRequest", 791, 793, 792, "", 918, 7},
    {"ModifySubscriptionResponse", 794, 796, 795, "", 925, 4},
    {"SetPublishingModeRequest", 797, 799, 798, "", 929, 3},
    {"SetPublishingModeResponse", 800, 802, 801, "", 932, 3},
    {"NotificationMessage", 803, 805, 804, "", 935, 3},
    {"DataChangeNotification", 809, 811, 810, "", 938, 2},
    {"MonitoredItemNotification", 806, 808, 807, "", 940, 2},
    {"EventNotificationList", 914, 916, 915, "", 942, 1},
    {"EventFieldList", 917, 919, 918, "", 943, 2},
    {"HistoryEventFieldList", 920, 922, 921, "", 945, 1},
    {"StatusChangeNotification", 818, 820, 819, "", 946, 2},
    {"SubscriptionAcknowledgement", 821, 823, 822, "", 948, 2},
    {"PublishRequest", 824, 826, 825, "", 950, 2},
    {"PublishResponse", 827, 829, 828, "", 952, 7},
    {"RepublishRequest", 830, 832, 831, "", 959, 3},
    {"RepublishResponse", 833, 835, 834, "", 962, 2},
    {"TransferResult", 836, 838, 837, "", 964, 2},
    {"TransferSubscriptionsRequest", 839, 841, 840, "", 966, 3},
    {"TransferSubscriptionsResponse", 842, 844, 843, "", 969, 3},
    {"DeleteSubscriptionsRequest", 845, 847, 846, "", 972, 2},
    {"DeleteSubscriptionsResponse", 848, 850, 849, "", 974, 3},
    {"BuildInfo", 338, 340, 339, "", 977, 6},
    {"RedundantServerDataType", 853, 855, 854, "", 983, 3},
    {"EndpointUrlListDataType", 11943, 11957, 11949, "", 986, 1},
    {"NetworkGroupDataType", 11944, 11958, 11950, "", 987, 2},
    {"SamplingIntervalDiagnosticsDataType", 856, 858, 857, "", 989, 4},
    {"ServerDiagnosticsSummaryDataType", 859, 861, 860, "", 993, 12},
    {"ServerStatusDataType", 862, 864, 863, "", 1005, 6},
    {"SessionDiagnosticsDataType", 865, 867, 866, "", 1011, 43},
    {"SessionSecurityDiagnosticsDataType", 868, 870, 869, "", 1054, 9},
    {"ServiceCounterDataType", 871, 873, 872, "", 1063, 2},
    {"StatusResult", 299, 301, 300, "", 1065, 2},
    {"SubscriptionDiagnosticsDataType", 874, 876, 875, "", 1067, 31},
    {"ModelChangeStructureDataType", 877, 879, 878, "", 1098, 3},
    {"SemanticChangeStructureDataType", 897, 899, 898, "", 1101, 2},
    {"Range", 884, 886, 885, "", 1103, 2},
    {"EUInformation", 887, 889, 888, "", 1105, 4},
    {"ComplexNumberType", 12171, 12181, 12173, "", 1109, 2},
    {"DoubleComplexNumberType", 12172, 12182, 12174, "", 1111, 2},
    {"AxisInformation", 12079, 12089, 12081, "", 1113, 5},
    {"XVType", 12080, 12090, 12082, "", 1118, 2},
    {"ProgramDiagnosticDataType", 894, 896, 895, "", 1120, 10},
    {"ProgramDiagnostic2DataType", 15396, 15397, 15401, "", 1130, 12},
    {"Annotation", 891, 893, 892, "", 1142, 3},
};

// Passes over the table order: 226 + 23 + 5 + 2 + 2 builders.
const unsigned short structureFillOrder[] = {
    0, 1, 2, 3, 4, 6, 9, 12, 13, 15, 16, 18, 22, 23, 27, 30,
    31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 55, 56,
    57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
    73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88,
    89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104,
    105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120,
    121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136,
    137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152,
    153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165, 167, 168, 169, 170,
    172, 173, 174, 175, 176, 177, 178, 179, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204,
    205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 220, 222,
    223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238,
    239, 240, 241, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
    256, 257, 7, 17, 19, 20, 26, 28, 45, 46, 47, 48, 49, 50, 51, 52,
    53, 54, 164, 166, 171, 180, 219, 221, 242, 8, 10, 11, 14, 25, 5, 24,
    21, 29,
};

const int enumCount = 43;
const int structureCount = 258;
const int enumValueCount = 296;
const int fieldCount = 1145;

} // namespace UaBuiltInTable

void addNamingRuleTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(0, m); }
void addOpenFileModeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(1, m); }
void addIdentityCriteriaTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(2, m); }
void addTrustListMasksDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(3, m); }
void addPubSubStateDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(4, m); }
void addDataSetFieldFlagsDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(5, m); }
void addDataSetFieldContentMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(6, m); }
void addOverrideValueHandlingDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(7, m); }
void addDataSetOrderingTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(8, m); }
void addUadpNetworkMessageContentMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(9, m); }
void addUadpDataSetMessageContentMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(10, m); }
void addJsonNetworkMessageContentMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(11, m); }
void addJsonDataSetMessageContentMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(12, m); }
void addBrokerTransportQualityOfServiceDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(13, m); }
void addDiagnosticsLevelDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(14, m); }
void addPubSubDiagnosticsCounterClassificationDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(15, m); }
void addIdTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(16, m); }
void addNodeClassDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(17, m); }
void addPermissionTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(18, m); }
void addAccessLevelTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(19, m); }
void addAccessLevelExTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(20, m); }
void addEventNotifierTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(21, m); }
void addStructureTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(22, m); }
void addApplicationTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(23, m); }
void addMessageSecurityModeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(24, m); }
void addUserTokenTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(25, m); }
void addSecurityTokenRequestTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(26, m); }
void addNodeAttributesMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(27, m); }
void addAttributeWriteMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(28, m); }
void addBrowseDirectionDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(29, m); }
void addBrowseResultMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(30, m); }
void addFilterOperatorDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(31, m); }
void addTimestampsToReturnDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(32, m); }
void addHistoryUpdateTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(33, m); }
void addPerformUpdateTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(34, m); }
void addMonitoringModeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(35, m); }
void addDataChangeTriggerDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(36, m); }
void addDeadbandTypeDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(37, m); }
void addRedundancySupportDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(38, m); }
void addServerStateDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(39, m); }
void addModelChangeStructureVerbMaskDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(40, m); }
void addAxisScaleEnumerationDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(41, m); }
void addExceptionDeviationFormatDefinition(UaEnumDefinitionMap& m) { UaBuiltInTable::buildEnum(42, m); }
void addKeyValuePairDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(0, s, nullptr); }
void addEndpointTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(1, s, &e); }
void addIdentityMappingRuleTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(2, s, &e); }
void addTrustListDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(3, s, nullptr); }
void addDecimalDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(4, s, nullptr); }
void addDataTypeSchemaHeaderDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(5, s, nullptr); }
void addDataTypeDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(6, s, nullptr); }
void addStructureDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(7, s, nullptr); }
void addEnumDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(8, s, nullptr); }
void addSimpleTypeDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(9, s, nullptr); }
void addUABinaryFileDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(10, s, nullptr); }
void addDataSetMetaDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(11, s, nullptr); }
void addFieldMetaDataDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(12, s, nullptr); }
void addConfigurationVersionDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(13, s, nullptr); }
void addPublishedDataSetDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(14, s, nullptr); }
void addPublishedVariableDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(15, s, nullptr); }
void addPublishedDataItemsDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(16, s, nullptr); }
void addPublishedEventsDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(17, s, nullptr); }
void addDataSetWriterDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(18, s, &e); }
void addPubSubGroupDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(19, s, &e); }
void addWriterGroupDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(20, s, &e); }
void addPubSubConnectionDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(21, s, nullptr); }
void addNetworkAddressDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(22, s, nullptr); }
void addNetworkAddressUrlDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(23, s, nullptr); }
void addReaderGroupDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(24, s, &e); }
void addDataSetReaderDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(25, s, &e); }
void addTargetVariablesDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(26, s, nullptr); }
void addFieldTargetDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(27, s, &e); }
void addSubscribedDataSetMirrorDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(28, s, nullptr); }
void addPubSubConfigurationDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(29, s, nullptr); }
void addUadpWriterGroupMessageDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(30, s, &e); }
void addUadpDataSetWriterMessageDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(31, s, &e); }
void addUadpDataSetReaderMessageDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(32, s, &e); }
void addJsonWriterGroupMessageDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(33, s, &e); }
void addJsonDataSetWriterMessageDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(34, s, &e); }
void addJsonDataSetReaderMessageDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(35, s, &e); }
void addDatagramConnectionTransportDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(36, s, nullptr); }
void addDatagramWriterGroupTransportDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(37, s, nullptr); }
void addBrokerConnectionTransportDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(38, s, nullptr); }
void addBrokerWriterGroupTransportDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(39, s, &e); }
void addBrokerDataSetWriterTransportDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(40, s, &e); }
void addBrokerDataSetReaderTransportDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(41, s, &e); }
void addRolePermissionTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(42, s, &e); }
void addStructureFieldDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(43, s, nullptr); }
void addStructureDefinitionDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(44, s, &e); }
void addEnumDefinitionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(45, s, nullptr); }
void addNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(46, s, &e); }
void addObjectNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(47, s, &e); }
void addObjectTypeNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(48, s, &e); }
void addVariableNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(49, s, &e); }
void addVariableTypeNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(50, s, &e); }
void addReferenceTypeNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(51, s, &e); }
void addMethodNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(52, s, &e); }
void addViewNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(53, s, &e); }
void addDataTypeNodeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(54, s, &e); }
void addReferenceNodeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(55, s, nullptr); }
void addArgumentDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(56, s, nullptr); }
void addEnumValueTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(57, s, nullptr); }
void addEnumFieldDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(58, s, nullptr); }
void addOptionSetDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(59, s, nullptr); }
void addTimeZoneDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(60, s, nullptr); }
void addApplicationDescriptionDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(61, s, &e); }
void addRequestHeaderDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(62, s, nullptr); }
void addResponseHeaderDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(63, s, nullptr); }
void addServiceFaultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(64, s, nullptr); }
void addSessionlessInvokeRequestTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(65, s, nullptr); }
void addSessionlessInvokeResponseTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(66, s, nullptr); }
void addFindServersRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(67, s, nullptr); }
void addFindServersResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(68, s, nullptr); }
void addServerOnNetworkDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(69, s, nullptr); }
void addUserTokenPolicyDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(70, s, &e); }
void addEndpointDescriptionDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(71, s, &e); }
void addGetEndpointsRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(72, s, nullptr); }
void addGetEndpointsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(73, s, nullptr); }
void addRegisteredServerDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(74, s, &e); }
void addRegisterServerRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(75, s, nullptr); }
void addRegisterServerResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(76, s, nullptr); }
void addMdnsDiscoveryConfigurationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(77, s, nullptr); }
void addChannelSecurityTokenDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(78, s, nullptr); }
void addOpenSecureChannelRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(79, s, &e); }
void addOpenSecureChannelResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(80, s, nullptr); }
void addCloseSecureChannelRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(81, s, nullptr); }
void addCloseSecureChannelResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(82, s, nullptr); }
void addSignedSoftwareCertificateDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(83, s, nullptr); }
void addSignatureDataDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(84, s, nullptr); }
void addCreateSessionRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(85, s, nullptr); }
void addCreateSessionResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(86, s, nullptr); }
void addUserIdentityTokenDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(87, s, nullptr); }
void addAnonymousIdentityTokenDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(88, s, nullptr); }
void addUserNameIdentityTokenDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(89, s, nullptr); }
void addX509IdentityTokenDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(90, s, nullptr); }
void addIssuedIdentityTokenDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(91, s, nullptr); }
void addActivateSessionRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(92, s, nullptr); }
void addActivateSessionResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(93, s, nullptr); }
void addCloseSessionRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(94, s, nullptr); }
void addCloseSessionResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(95, s, nullptr); }
void addCancelRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(96, s, nullptr); }
void addCancelResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(97, s, nullptr); }
void addNodeAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(98, s, nullptr); }
void addObjectAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(99, s, nullptr); }
void addVariableAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(100, s, nullptr); }
void addMethodAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(101, s, nullptr); }
void addObjectTypeAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(102, s, nullptr); }
void addVariableTypeAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(103, s, nullptr); }
void addReferenceTypeAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(104, s, nullptr); }
void addDataTypeAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(105, s, nullptr); }
void addViewAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(106, s, nullptr); }
void addGenericAttributeValueDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(107, s, nullptr); }
void addGenericAttributesDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(108, s, nullptr); }
void addAddNodesItemDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(109, s, &e); }
void addAddNodesResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(110, s, nullptr); }
void addAddNodesRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(111, s, nullptr); }
void addAddNodesResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(112, s, nullptr); }
void addAddReferencesItemDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(113, s, &e); }
void addAddReferencesRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(114, s, nullptr); }
void addAddReferencesResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(115, s, nullptr); }
void addDeleteNodesItemDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(116, s, nullptr); }
void addDeleteNodesRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(117, s, nullptr); }
void addDeleteNodesResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(118, s, nullptr); }
void addDeleteReferencesItemDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(119, s, nullptr); }
void addDeleteReferencesRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(120, s, nullptr); }
void addDeleteReferencesResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(121, s, nullptr); }
void addViewDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(122, s, nullptr); }
void addBrowseDescriptionDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(123, s, &e); }
void addReferenceDescriptionDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(124, s, &e); }
void addBrowseResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(125, s, nullptr); }
void addBrowseRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(126, s, nullptr); }
void addBrowseResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(127, s, nullptr); }
void addBrowseNextRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(128, s, nullptr); }
void addBrowseNextResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(129, s, nullptr); }
void addRelativePathElementDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(130, s, nullptr); }
void addRelativePathDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(131, s, nullptr); }
void addBrowsePathDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(132, s, nullptr); }
void addBrowsePathTargetDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(133, s, nullptr); }
void addBrowsePathResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(134, s, nullptr); }
void addTranslateBrowsePathsToNodeIdsRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(135, s, nullptr); }
void addTranslateBrowsePathsToNodeIdsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(136, s, nullptr); }
void addRegisterNodesRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(137, s, nullptr); }
void addRegisterNodesResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(138, s, nullptr); }
void addUnregisterNodesRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(139, s, nullptr); }
void addUnregisterNodesResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(140, s, nullptr); }
void addEndpointConfigurationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(141, s, nullptr); }
void addQueryDataDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(142, s, nullptr); }
void addNodeTypeDescriptionDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(143, s, nullptr); }
void addQueryDataSetDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(144, s, nullptr); }
void addNodeReferenceDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(145, s, nullptr); }
void addContentFilterElementDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(146, s, &e); }
void addContentFilterDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(147, s, nullptr); }
void addElementOperandDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(148, s, nullptr); }
void addLiteralOperandDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(149, s, nullptr); }
void addAttributeOperandDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(150, s, nullptr); }
void addSimpleAttributeOperandDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(151, s, nullptr); }
void addContentFilterElementResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(152, s, nullptr); }
void addContentFilterResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(153, s, nullptr); }
void addParsingResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(154, s, nullptr); }
void addQueryFirstRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(155, s, nullptr); }
void addQueryFirstResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(156, s, nullptr); }
void addQueryNextRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(157, s, nullptr); }
void addQueryNextResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(158, s, nullptr); }
void addReadValueIdDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(159, s, nullptr); }
void addReadRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(160, s, &e); }
void addReadResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(161, s, nullptr); }
void addHistoryReadValueIdDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(162, s, nullptr); }
void addHistoryReadResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(163, s, nullptr); }
void addReadEventDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(164, s, nullptr); }
void addReadRawModifiedDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(165, s, nullptr); }
void addReadProcessedDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(166, s, nullptr); }
void addReadAtTimeDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(167, s, nullptr); }
void addHistoryDataDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(168, s, nullptr); }
void addModificationInfoDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(169, s, &e); }
void addHistoryModifiedDataDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(170, s, nullptr); }
void addHistoryEventDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(171, s, nullptr); }
void addHistoryReadRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(172, s, &e); }
void addHistoryReadResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(173, s, nullptr); }
void addWriteValueDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(174, s, nullptr); }
void addWriteRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(175, s, nullptr); }
void addWriteResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(176, s, nullptr); }
void addHistoryUpdateDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(177, s, nullptr); }
void addUpdateDataDetailsDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(178, s, &e); }
void addUpdateStructureDataDetailsDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(179, s, &e); }
void addUpdateEventDetailsDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(180, s, &e); }
void addDeleteRawModifiedDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(181, s, nullptr); }
void addDeleteAtTimeDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(182, s, nullptr); }
void addDeleteEventDetailsDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(183, s, nullptr); }
void addHistoryUpdateResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(184, s, nullptr); }
void addHistoryUpdateRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(185, s, nullptr); }
void addHistoryUpdateResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(186, s, nullptr); }
void addCallMethodRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(187, s, nullptr); }
void addCallMethodResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(188, s, nullptr); }
void addCallRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(189, s, nullptr); }
void addCallResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(190, s, nullptr); }
void addDataChangeFilterDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(191, s, &e); }
void addEventFilterDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(192, s, nullptr); }
void addAggregateConfigurationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(193, s, nullptr); }
void addAggregateFilterDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(194, s, nullptr); }
void addEventFilterResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(195, s, nullptr); }
void addAggregateFilterResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(196, s, nullptr); }
void addMonitoringParametersDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(197, s, nullptr); }
void addMonitoredItemCreateRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(198, s, &e); }
void addMonitoredItemCreateResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(199, s, nullptr); }
void addCreateMonitoredItemsRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(200, s, &e); }
void addCreateMonitoredItemsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(201, s, nullptr); }
void addMonitoredItemModifyRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(202, s, nullptr); }
void addMonitoredItemModifyResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(203, s, nullptr); }
void addModifyMonitoredItemsRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(204, s, &e); }
void addModifyMonitoredItemsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(205, s, nullptr); }
void addSetMonitoringModeRequestDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(206, s, &e); }
void addSetMonitoringModeResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(207, s, nullptr); }
void addSetTriggeringRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(208, s, nullptr); }
void addSetTriggeringResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(209, s, nullptr); }
void addDeleteMonitoredItemsRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(210, s, nullptr); }
void addDeleteMonitoredItemsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(211, s, nullptr); }
void addCreateSubscriptionRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(212, s, nullptr); }
void addCreateSubscriptionResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(213, s, nullptr); }
void addModifySubscriptionRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(214, s, nullptr); }
void addModifySubscriptionResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(215, s, nullptr); }
void addSetPublishingModeRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(216, s, nullptr); }
void addSetPublishingModeResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(217, s, nullptr); }
void addNotificationMessageDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(218, s, nullptr); }
void addDataChangeNotificationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(219, s, nullptr); }
void addMonitoredItemNotificationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(220, s, nullptr); }
void addEventNotificationListDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(221, s, nullptr); }
void addEventFieldListDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(222, s, nullptr); }
void addHistoryEventFieldListDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(223, s, nullptr); }
void addStatusChangeNotificationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(224, s, nullptr); }
void addSubscriptionAcknowledgementDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(225, s, nullptr); }
void addPublishRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(226, s, nullptr); }
void addPublishResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(227, s, nullptr); }
void addRepublishRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(228, s, nullptr); }
void addRepublishResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(229, s, nullptr); }
void addTransferResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(230, s, nullptr); }
void addTransferSubscriptionsRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(231, s, nullptr); }
void addTransferSubscriptionsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(232, s, nullptr); }
void addDeleteSubscriptionsRequestDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(233, s, nullptr); }
void addDeleteSubscriptionsResponseDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(234, s, nullptr); }
void addBuildInfoDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(235, s, nullptr); }
void addRedundantServerDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(236, s, &e); }
void addEndpointUrlListDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(237, s, nullptr); }
void addNetworkGroupDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(238, s, nullptr); }
void addSamplingIntervalDiagnosticsDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(239, s, nullptr); }
void addServerDiagnosticsSummaryDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(240, s, nullptr); }
void addServerStatusDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(241, s, &e); }
void addSessionDiagnosticsDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(242, s, nullptr); }
void addSessionSecurityDiagnosticsDataTypeDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(243, s, &e); }
void addServiceCounterDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(244, s, nullptr); }
void addStatusResultDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(245, s, nullptr); }
void addSubscriptionDiagnosticsDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(246, s, nullptr); }
void addModelChangeStructureDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(247, s, nullptr); }
void addSemanticChangeStructureDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(248, s, nullptr); }
void addRangeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(249, s, nullptr); }
void addEUInformationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(250, s, nullptr); }
void addComplexNumberTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(251, s, nullptr); }
void addDoubleComplexNumberTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(252, s, nullptr); }
void addAxisInformationDefinition(UaStructureDefinitionMap& s, UaEnumDefinitionMap& e) { UaBuiltInTable::buildStructure(253, s, &e); }
void addXVTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(254, s, nullptr); }
void addProgramDiagnosticDataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(255, s, nullptr); }
void addProgramDiagnostic2DataTypeDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(256, s, nullptr); }
void addAnnotationDefinition(UaStructureDefinitionMap& s) { UaBuiltInTable::buildStructure(257, s, nullptr); }
void addNamingRuleTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(0, m); }
void addOpenFileModeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(1, m); }
void addIdentityCriteriaTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(2, m); }
void addTrustListMasksDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(3, m); }
void addPubSubStateDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(4, m); }
void addDataSetFieldFlagsDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(5, m); }
void addDataSetFieldContentMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(6, m); }
void addOverrideValueHandlingDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(7, m); }
void addDataSetOrderingTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(8, m); }
void addUadpNetworkMessageContentMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(9, m); }
void addUadpDataSetMessageContentMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(10, m); }
void addJsonNetworkMessageContentMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(11, m); }
void addJsonDataSetMessageContentMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(12, m); }
void addBrokerTransportQualityOfServiceDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(13, m); }
void addDiagnosticsLevelDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(14, m); }
void addPubSubDiagnosticsCounterClassificationDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(15, m); }
void addIdTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(16, m); }
void addNodeClassDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(17, m); }
void addPermissionTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(18, m); }
void addAccessLevelTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(19, m); }
void addAccessLevelExTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(20, m); }
void addEventNotifierTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(21, m); }
void addStructureTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(22, m); }
void addApplicationTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(23, m); }
void addMessageSecurityModeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(24, m); }
void addUserTokenTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(25, m); }
void addSecurityTokenRequestTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(26, m); }
void addNodeAttributesMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(27, m); }
void addAttributeWriteMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(28, m); }
void addBrowseDirectionDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(29, m); }
void addBrowseResultMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(30, m); }
void addFilterOperatorDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(31, m); }
void addTimestampsToReturnDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(32, m); }
void addHistoryUpdateTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(33, m); }
void addPerformUpdateTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(34, m); }
void addMonitoringModeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(35, m); }
void addDataChangeTriggerDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(36, m); }
void addDeadbandTypeDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(37, m); }
void addRedundancySupportDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(38, m); }
void addServerStateDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(39, m); }
void addModelChangeStructureVerbMaskDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(40, m); }
void addAxisScaleEnumerationDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(41, m); }
void addExceptionDeviationFormatDefinitionByName(UaEnumDefinitionByNameMap& m) { UaBuiltInTable::buildEnum(42, m); }
void addKeyValuePairDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(0, s, nullptr); }
void addEndpointTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(1, s, &e); }
void addIdentityMappingRuleTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(2, s, &e); }
void addTrustListDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(3, s, nullptr); }
void addDecimalDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(4, s, nullptr); }
void addDataTypeSchemaHeaderDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(5, s, nullptr); }
void addDataTypeDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(6, s, nullptr); }
void addStructureDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(7, s, nullptr); }
void addEnumDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(8, s, nullptr); }
void addSimpleTypeDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(9, s, nullptr); }
void addUABinaryFileDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(10, s, nullptr); }
void addDataSetMetaDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(11, s, nullptr); }
void addFieldMetaDataDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(12, s, nullptr); }
void addConfigurationVersionDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(13, s, nullptr); }
void addPublishedDataSetDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(14, s, nullptr); }
void addPublishedVariableDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(15, s, nullptr); }
void addPublishedDataItemsDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(16, s, nullptr); }
void addPublishedEventsDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(17, s, nullptr); }
void addDataSetWriterDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(18, s, &e); }
void addPubSubGroupDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(19, s, &e); }
void addWriterGroupDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(20, s, &e); }
void addPubSubConnectionDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(21, s, nullptr); }
void addNetworkAddressDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(22, s, nullptr); }
void addNetworkAddressUrlDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(23, s, nullptr); }
void addReaderGroupDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(24, s, &e); }
void addDataSetReaderDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(25, s, &e); }
void addTargetVariablesDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(26, s, nullptr); }
void addFieldTargetDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(27, s, &e); }
void addSubscribedDataSetMirrorDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(28, s, nullptr); }
void addPubSubConfigurationDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(29, s, nullptr); }
void addUadpWriterGroupMessageDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(30, s, &e); }
void addUadpDataSetWriterMessageDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(31, s, &e); }
void addUadpDataSetReaderMessageDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(32, s, &e); }
void addJsonWriterGroupMessageDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(33, s, &e); }
void addJsonDataSetWriterMessageDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(34, s, &e); }
void addJsonDataSetReaderMessageDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(35, s, &e); }
void addDatagramConnectionTransportDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(36, s, nullptr); }
void addDatagramWriterGroupTransportDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(37, s, nullptr); }
void addBrokerConnectionTransportDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(38, s, nullptr); }
void addBrokerWriterGroupTransportDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(39, s, &e); }
void addBrokerDataSetWriterTransportDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(40, s, &e); }
void addBrokerDataSetReaderTransportDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(41, s, &e); }
void addRolePermissionTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(42, s, &e); }
void addStructureFieldDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(43, s, nullptr); }
void addStructureDefinitionDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(44, s, &e); }
void addEnumDefinitionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(45, s, nullptr); }
void addNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(46, s, &e); }
void addObjectNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(47, s, &e); }
void addObjectTypeNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(48, s, &e); }
void addVariableNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(49, s, &e); }
void addVariableTypeNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(50, s, &e); }
void addReferenceTypeNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(51, s, &e); }
void addMethodNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(52, s, &e); }
void addViewNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(53, s, &e); }
void addDataTypeNodeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(54, s, &e); }
void addReferenceNodeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(55, s, nullptr); }
void addArgumentDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(56, s, nullptr); }
void addEnumValueTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(57, s, nullptr); }
void addEnumFieldDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(58, s, nullptr); }
void addOptionSetDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(59, s, nullptr); }
void addTimeZoneDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(60, s, nullptr); }
void addApplicationDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(61, s, &e); }
void addRequestHeaderDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(62, s, nullptr); }
void addResponseHeaderDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(63, s, nullptr); }
void addServiceFaultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(64, s, nullptr); }
void addSessionlessInvokeRequestTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(65, s, nullptr); }
void addSessionlessInvokeResponseTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(66, s, nullptr); }
void addFindServersRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(67, s, nullptr); }
void addFindServersResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(68, s, nullptr); }
void addServerOnNetworkDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(69, s, nullptr); }
void addUserTokenPolicyDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(70, s, &e); }
void addEndpointDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(71, s, &e); }
void addGetEndpointsRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(72, s, nullptr); }
void addGetEndpointsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(73, s, nullptr); }
void addRegisteredServerDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(74, s, &e); }
void addRegisterServerRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(75, s, nullptr); }
void addRegisterServerResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(76, s, nullptr); }
void addMdnsDiscoveryConfigurationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(77, s, nullptr); }
void addChannelSecurityTokenDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(78, s, nullptr); }
void addOpenSecureChannelRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(79, s, &e); }
void addOpenSecureChannelResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(80, s, nullptr); }
void addCloseSecureChannelRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(81, s, nullptr); }
void addCloseSecureChannelResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(82, s, nullptr); }
void addSignedSoftwareCertificateDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(83, s, nullptr); }
void addSignatureDataDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(84, s, nullptr); }
void addCreateSessionRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(85, s, nullptr); }
void addCreateSessionResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(86, s, nullptr); }
void addUserIdentityTokenDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(87, s, nullptr); }
void addAnonymousIdentityTokenDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(88, s, nullptr); }
void addUserNameIdentityTokenDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(89, s, nullptr); }
void addX509IdentityTokenDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(90, s, nullptr); }
void addIssuedIdentityTokenDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(91, s, nullptr); }
void addActivateSessionRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(92, s, nullptr); }
void addActivateSessionResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(93, s, nullptr); }
void addCloseSessionRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(94, s, nullptr); }
void addCloseSessionResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(95, s, nullptr); }
void addCancelRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(96, s, nullptr); }
void addCancelResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(97, s, nullptr); }
void addNodeAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(98, s, nullptr); }
void addObjectAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(99, s, nullptr); }
void addVariableAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(100, s, nullptr); }
void addMethodAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(101, s, nullptr); }
void addObjectTypeAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(102, s, nullptr); }
void addVariableTypeAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(103, s, nullptr); }
void addReferenceTypeAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(104, s, nullptr); }
void addDataTypeAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(105, s, nullptr); }
void addViewAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(106, s, nullptr); }
void addGenericAttributeValueDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(107, s, nullptr); }
void addGenericAttributesDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(108, s, nullptr); }
void addAddNodesItemDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(109, s, &e); }
void addAddNodesResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(110, s, nullptr); }
void addAddNodesRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(111, s, nullptr); }
void addAddNodesResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(112, s, nullptr); }
void addAddReferencesItemDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(113, s, &e); }
void addAddReferencesRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(114, s, nullptr); }
void addAddReferencesResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(115, s, nullptr); }
void addDeleteNodesItemDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(116, s, nullptr); }
void addDeleteNodesRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(117, s, nullptr); }
void addDeleteNodesResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(118, s, nullptr); }
void addDeleteReferencesItemDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(119, s, nullptr); }
void addDeleteReferencesRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(120, s, nullptr); }
void addDeleteReferencesResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(121, s, nullptr); }
void addViewDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(122, s, nullptr); }
void addBrowseDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(123, s, &e); }
void addReferenceDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(124, s, &e); }
void addBrowseResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(125, s, nullptr); }
void addBrowseRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(126, s, nullptr); }
void addBrowseResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(127, s, nullptr); }
void addBrowseNextRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(128, s, nullptr); }
void addBrowseNextResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(129, s, nullptr); }
void addRelativePathElementDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(130, s, nullptr); }
void addRelativePathDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(131, s, nullptr); }
void addBrowsePathDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(132, s, nullptr); }
void addBrowsePathTargetDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(133, s, nullptr); }
void addBrowsePathResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(134, s, nullptr); }
void addTranslateBrowsePathsToNodeIdsRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(135, s, nullptr); }
void addTranslateBrowsePathsToNodeIdsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(136, s, nullptr); }
void addRegisterNodesRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(137, s, nullptr); }
void addRegisterNodesResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(138, s, nullptr); }
void addUnregisterNodesRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(139, s, nullptr); }
void addUnregisterNodesResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(140, s, nullptr); }
void addEndpointConfigurationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(141, s, nullptr); }
void addQueryDataDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(142, s, nullptr); }
void addNodeTypeDescriptionDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(143, s, nullptr); }
void addQueryDataSetDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(144, s, nullptr); }
void addNodeReferenceDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(145, s, nullptr); }
void addContentFilterElementDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(146, s, &e); }
void addContentFilterDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(147, s, nullptr); }
void addElementOperandDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(148, s, nullptr); }
void addLiteralOperandDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(149, s, nullptr); }
void addAttributeOperandDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(150, s, nullptr); }
void addSimpleAttributeOperandDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(151, s, nullptr); }
void addContentFilterElementResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(152, s, nullptr); }
void addContentFilterResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(153, s, nullptr); }
void addParsingResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(154, s, nullptr); }
void addQueryFirstRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(155, s, nullptr); }
void addQueryFirstResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(156, s, nullptr); }
void addQueryNextRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(157, s, nullptr); }
void addQueryNextResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(158, s, nullptr); }
void addReadValueIdDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(159, s, nullptr); }
void addReadRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(160, s, &e); }
void addReadResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(161, s, nullptr); }
void addHistoryReadValueIdDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(162, s, nullptr); }
void addHistoryReadResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(163, s, nullptr); }
void addReadEventDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(164, s, nullptr); }
void addReadRawModifiedDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(165, s, nullptr); }
void addReadProcessedDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(166, s, nullptr); }
void addReadAtTimeDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(167, s, nullptr); }
void addHistoryDataDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(168, s, nullptr); }
void addModificationInfoDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(169, s, &e); }
void addHistoryModifiedDataDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(170, s, nullptr); }
void addHistoryEventDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(171, s, nullptr); }
void addHistoryReadRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(172, s, &e); }
void addHistoryReadResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(173, s, nullptr); }
void addWriteValueDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(174, s, nullptr); }
void addWriteRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(175, s, nullptr); }
void addWriteResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(176, s, nullptr); }
void addHistoryUpdateDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(177, s, nullptr); }
void addUpdateDataDetailsDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(178, s, &e); }
void addUpdateStructureDataDetailsDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(179, s, &e); }
void addUpdateEventDetailsDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(180, s, &e); }
void addDeleteRawModifiedDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(181, s, nullptr); }
void addDeleteAtTimeDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(182, s, nullptr); }
void addDeleteEventDetailsDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(183, s, nullptr); }
void addHistoryUpdateResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(184, s, nullptr); }
void addHistoryUpdateRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(185, s, nullptr); }
void addHistoryUpdateResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(186, s, nullptr); }
void addCallMethodRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(187, s, nullptr); }
void addCallMethodResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(188, s, nullptr); }
void addCallRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(189, s, nullptr); }
void addCallResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(190, s, nullptr); }
void addDataChangeFilterDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(191, s, &e); }
void addEventFilterDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(192, s, nullptr); }
void addAggregateConfigurationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(193, s, nullptr); }
void addAggregateFilterDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(194, s, nullptr); }
void addEventFilterResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(195, s, nullptr); }
void addAggregateFilterResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(196, s, nullptr); }
void addMonitoringParametersDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(197, s, nullptr); }
void addMonitoredItemCreateRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(198, s, &e); }
void addMonitoredItemCreateResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(199, s, nullptr); }
void addCreateMonitoredItemsRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(200, s, &e); }
void addCreateMonitoredItemsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(201, s, nullptr); }
void addMonitoredItemModifyRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(202, s, nullptr); }
void addMonitoredItemModifyResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(203, s, nullptr); }
void addModifyMonitoredItemsRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(204, s, &e); }
void addModifyMonitoredItemsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(205, s, nullptr); }
void addSetMonitoringModeRequestDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(206, s, &e); }
void addSetMonitoringModeResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(207, s, nullptr); }
void addSetTriggeringRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(208, s, nullptr); }
void addSetTriggeringResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(209, s, nullptr); }
void addDeleteMonitoredItemsRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(210, s, nullptr); }
void addDeleteMonitoredItemsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(211, s, nullptr); }
void addCreateSubscriptionRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(212, s, nullptr); }
void addCreateSubscriptionResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(213, s, nullptr); }
void addModifySubscriptionRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(214, s, nullptr); }
void addModifySubscriptionResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(215, s, nullptr); }
void addSetPublishingModeRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(216, s, nullptr); }
void addSetPublishingModeResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(217, s, nullptr); }
void addNotificationMessageDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(218, s, nullptr); }
void addDataChangeNotificationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(219, s, nullptr); }
void addMonitoredItemNotificationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(220, s, nullptr); }
void addEventNotificationListDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(221, s, nullptr); }
void addEventFieldListDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(222, s, nullptr); }
void addHistoryEventFieldListDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(223, s, nullptr); }
void addStatusChangeNotificationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(224, s, nullptr); }
void addSubscriptionAcknowledgementDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(225, s, nullptr); }
void addPublishRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(226, s, nullptr); }
void addPublishResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(227, s, nullptr); }
void addRepublishRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(228, s, nullptr); }
void addRepublishResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(229, s, nullptr); }
void addTransferResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(230, s, nullptr); }
void addTransferSubscriptionsRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(231, s, nullptr); }
void addTransferSubscriptionsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(232, s, nullptr); }
void addDeleteSubscriptionsRequestDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(233, s, nullptr); }
void addDeleteSubscriptionsResponseDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(234, s, nullptr); }
void addBuildInfoDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(235, s, nullptr); }
void addRedundantServerDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(236, s, &e); }
void addEndpointUrlListDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(237, s, nullptr); }
void addNetworkGroupDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(238, s, nullptr); }
void addSamplingIntervalDiagnosticsDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(239, s, nullptr); }
void addServerDiagnosticsSummaryDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(240, s, nullptr); }
void addServerStatusDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(241, s, &e); }
void addSessionDiagnosticsDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(242, s, nullptr); }
void addSessionSecurityDiagnosticsDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(243, s, &e); }
void addServiceCounterDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(244, s, nullptr); }
void addStatusResultDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(245, s, nullptr); }
void addSubscriptionDiagnosticsDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(246, s, nullptr); }
void addModelChangeStructureDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(247, s, nullptr); }
void addSemanticChangeStructureDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(248, s, nullptr); }
void addRangeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(249, s, nullptr); }
void addEUInformationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(250, s, nullptr); }
void addComplexNumberTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(251, s, nullptr); }
void addDoubleComplexNumberTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(252, s, nullptr); }
void addAxisInformationDefinitionByName(UaStructureDefinitionByNameMap& s, UaEnumDefinitionByNameMap& e) { UaBuiltInTable::buildStructure(253, s, &e); }
void addXVTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(254, s, nullptr); }
void addProgramDiagnosticDataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(255, s, nullptr); }
void addProgramDiagnostic2DataTypeDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(256, s, nullptr); }
void addAnnotationDefinitionByName(UaStructureDefinitionByNameMap& s) { UaBuiltInTable::buildStructure(257, s, nullptr); }
