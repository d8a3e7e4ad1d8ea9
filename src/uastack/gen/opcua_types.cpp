/* Written by tools/uagen/uagen.py from Opc.Ua.Types.bsd and NodeIds.csv (v1.04); do not edit, fix the generator. */
#include <opcua_types.h>

#include "uaencodeable_p.h"

#include <cstddef>

static const OpcUa_FieldDescriptor KeyValuePair_Fields[] = {
    {"Key", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_KeyValuePair, Key), 0, nullptr},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_KeyValuePair, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_KeyValuePair_EncodeableType = {"KeyValuePair", 14533, 14846, 14802, nullptr, sizeof(OpcUa_KeyValuePair), 2, KeyValuePair_Fields};
OpcUa_Void OpcUa_KeyValuePair_Initialize(OpcUa_KeyValuePair* p) { uastack::initializeStruct(&OpcUa_KeyValuePair_EncodeableType, p); }
OpcUa_Void OpcUa_KeyValuePair_Clear(OpcUa_KeyValuePair* p) { uastack::clearStruct(&OpcUa_KeyValuePair_EncodeableType, p); }
OpcUa_StatusCode OpcUa_KeyValuePair_CopyTo(const OpcUa_KeyValuePair* s, OpcUa_KeyValuePair* d) { return uastack::copyStruct(&OpcUa_KeyValuePair_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_KeyValuePair_Copy(const OpcUa_KeyValuePair* s, OpcUa_KeyValuePair** pp) { return uastack::copyStructNew(&OpcUa_KeyValuePair_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_KeyValuePair_Compare(const OpcUa_KeyValuePair* a, const OpcUa_KeyValuePair* b) { return uastack::compareStruct(&OpcUa_KeyValuePair_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EndpointType_Fields[] = {
    {"EndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EndpointType, EndpointUrl), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointType, SecurityMode), 0, nullptr},
    {"SecurityPolicyUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EndpointType, SecurityPolicyUri), 0, nullptr},
    {"TransportProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EndpointType, TransportProfileUri), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EndpointType_EncodeableType = {"EndpointType", 15528, 15671, 15949, nullptr, sizeof(OpcUa_EndpointType), 4, EndpointType_Fields};
OpcUa_Void OpcUa_EndpointType_Initialize(OpcUa_EndpointType* p) { uastack::initializeStruct(&OpcUa_EndpointType_EncodeableType, p); }
OpcUa_Void OpcUa_EndpointType_Clear(OpcUa_EndpointType* p) { uastack::clearStruct(&OpcUa_EndpointType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EndpointType_CopyTo(const OpcUa_EndpointType* s, OpcUa_EndpointType* d) { return uastack::copyStruct(&OpcUa_EndpointType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EndpointType_Copy(const OpcUa_EndpointType* s, OpcUa_EndpointType** pp) { return uastack::copyStructNew(&OpcUa_EndpointType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EndpointType_Compare(const OpcUa_EndpointType* a, const OpcUa_EndpointType* b) { return uastack::compareStruct(&OpcUa_EndpointType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor IdentityMappingRuleType_Fields[] = {
    {"CriteriaType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_IdentityMappingRuleType, CriteriaType), 0, nullptr},
    {"Criteria", OpcUa_Types_String, 0, 0, offsetof(OpcUa_IdentityMappingRuleType, Criteria), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_IdentityMappingRuleType_EncodeableType = {"IdentityMappingRuleType", 15634, 15736, 15728, nullptr, sizeof(OpcUa_IdentityMappingRuleType), 2, IdentityMappingRuleType_Fields};
OpcUa_Void OpcUa_IdentityMappingRuleType_Initialize(OpcUa_IdentityMappingRuleType* p) { uastack::initializeStruct(&OpcUa_IdentityMappingRuleType_EncodeableType, p); }
OpcUa_Void OpcUa_IdentityMappingRuleType_Clear(OpcUa_IdentityMappingRuleType* p) { uastack::clearStruct(&OpcUa_IdentityMappingRuleType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_IdentityMappingRuleType_CopyTo(const OpcUa_IdentityMappingRuleType* s, OpcUa_IdentityMappingRuleType* d) { return uastack::copyStruct(&OpcUa_IdentityMappingRuleType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_IdentityMappingRuleType_Copy(const OpcUa_IdentityMappingRuleType* s, OpcUa_IdentityMappingRuleType** pp) { return uastack::copyStructNew(&OpcUa_IdentityMappingRuleType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_IdentityMappingRuleType_Compare(const OpcUa_IdentityMappingRuleType* a, const OpcUa_IdentityMappingRuleType* b) { return uastack::compareStruct(&OpcUa_IdentityMappingRuleType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TrustListDataType_Fields[] = {
    {"SpecifiedLists", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_TrustListDataType, SpecifiedLists), 0, nullptr},
    {"TrustedCertificates", OpcUa_Types_ByteString, 1, 0, offsetof(OpcUa_TrustListDataType, TrustedCertificates), offsetof(OpcUa_TrustListDataType, NoOfTrustedCertificates), nullptr},
    {"TrustedCrls", OpcUa_Types_ByteString, 1, 0, offsetof(OpcUa_TrustListDataType, TrustedCrls), offsetof(OpcUa_TrustListDataType, NoOfTrustedCrls), nullptr},
    {"IssuerCertificates", OpcUa_Types_ByteString, 1, 0, offsetof(OpcUa_TrustListDataType, IssuerCertificates), offsetof(OpcUa_TrustListDataType, NoOfIssuerCertificates), nullptr},
    {"IssuerCrls", OpcUa_Types_ByteString, 1, 0, offsetof(OpcUa_TrustListDataType, IssuerCrls), offsetof(OpcUa_TrustListDataType, NoOfIssuerCrls), nullptr},
};
OpcUa_EncodeableType OpcUa_TrustListDataType_EncodeableType = {"TrustListDataType", 12554, 12680, 12676, nullptr, sizeof(OpcUa_TrustListDataType), 5, TrustListDataType_Fields};
OpcUa_Void OpcUa_TrustListDataType_Initialize(OpcUa_TrustListDataType* p) { uastack::initializeStruct(&OpcUa_TrustListDataType_EncodeableType, p); }
OpcUa_Void OpcUa_TrustListDataType_Clear(OpcUa_TrustListDataType* p) { uastack::clearStruct(&OpcUa_TrustListDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TrustListDataType_CopyTo(const OpcUa_TrustListDataType* s, OpcUa_TrustListDataType* d) { return uastack::copyStruct(&OpcUa_TrustListDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TrustListDataType_Copy(const OpcUa_TrustListDataType* s, OpcUa_TrustListDataType** pp) { return uastack::copyStructNew(&OpcUa_TrustListDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TrustListDataType_Compare(const OpcUa_TrustListDataType* a, const OpcUa_TrustListDataType* b) { return uastack::compareStruct(&OpcUa_TrustListDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DecimalDataType_Fields[] = {
    {"Scale", OpcUa_Types_Int16, 0, 0, offsetof(OpcUa_DecimalDataType, Scale), 0, nullptr},
    {"Value", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_DecimalDataType, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DecimalDataType_EncodeableType = {"DecimalDataType", 17861, 17863, 17862, nullptr, sizeof(OpcUa_DecimalDataType), 2, DecimalDataType_Fields};
OpcUa_Void OpcUa_DecimalDataType_Initialize(OpcUa_DecimalDataType* p) { uastack::initializeStruct(&OpcUa_DecimalDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DecimalDataType_Clear(OpcUa_DecimalDataType* p) { uastack::clearStruct(&OpcUa_DecimalDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DecimalDataType_CopyTo(const OpcUa_DecimalDataType* s, OpcUa_DecimalDataType* d) { return uastack::copyStruct(&OpcUa_DecimalDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DecimalDataType_Copy(const OpcUa_DecimalDataType* s, OpcUa_DecimalDataType** pp) { return uastack::copyStructNew(&OpcUa_DecimalDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DecimalDataType_Compare(const OpcUa_DecimalDataType* a, const OpcUa_DecimalDataType* b) { return uastack::compareStruct(&OpcUa_DecimalDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataTypeSchemaHeader_Fields[] = {
    {"Namespaces", OpcUa_Types_String, 1, 0, offsetof(OpcUa_DataTypeSchemaHeader, Namespaces), offsetof(OpcUa_DataTypeSchemaHeader, NoOfNamespaces), nullptr},
    {"StructureDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataTypeSchemaHeader, StructureDataTypes), offsetof(OpcUa_DataTypeSchemaHeader, NoOfStructureDataTypes), &OpcUa_StructureDescription_EncodeableType},
    {"EnumDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataTypeSchemaHeader, EnumDataTypes), offsetof(OpcUa_DataTypeSchemaHeader, NoOfEnumDataTypes), &OpcUa_EnumDescription_EncodeableType},
    {"SimpleDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataTypeSchemaHeader, SimpleDataTypes), offsetof(OpcUa_DataTypeSchemaHeader, NoOfSimpleDataTypes), &OpcUa_SimpleTypeDescription_EncodeableType},
};
OpcUa_EncodeableType OpcUa_DataTypeSchemaHeader_EncodeableType = {"DataTypeSchemaHeader", 15534, 15676, 15950, nullptr, sizeof(OpcUa_DataTypeSchemaHeader), 4, DataTypeSchemaHeader_Fields};
OpcUa_Void OpcUa_DataTypeSchemaHeader_Initialize(OpcUa_DataTypeSchemaHeader* p) { uastack::initializeStruct(&OpcUa_DataTypeSchemaHeader_EncodeableType, p); }
OpcUa_Void OpcUa_DataTypeSchemaHeader_Clear(OpcUa_DataTypeSchemaHeader* p) { uastack::clearStruct(&OpcUa_DataTypeSchemaHeader_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataTypeSchemaHeader_CopyTo(const OpcUa_DataTypeSchemaHeader* s, OpcUa_DataTypeSchemaHeader* d) { return uastack::copyStruct(&OpcUa_DataTypeSchemaHeader_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataTypeSchemaHeader_Copy(const OpcUa_DataTypeSchemaHeader* s, OpcUa_DataTypeSchemaHeader** pp) { return uastack::copyStructNew(&OpcUa_DataTypeSchemaHeader_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataTypeSchemaHeader_Compare(const OpcUa_DataTypeSchemaHeader* a, const OpcUa_DataTypeSchemaHeader* b) { return uastack::compareStruct(&OpcUa_DataTypeSchemaHeader_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataTypeDescription_Fields[] = {
    {"DataTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DataTypeDescription, DataTypeId), 0, nullptr},
    {"Name", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_DataTypeDescription, Name), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DataTypeDescription_EncodeableType = {"DataTypeDescription", 14525, 125, 14796, nullptr, sizeof(OpcUa_DataTypeDescription), 2, DataTypeDescription_Fields};
OpcUa_Void OpcUa_DataTypeDescription_Initialize(OpcUa_DataTypeDescription* p) { uastack::initializeStruct(&OpcUa_DataTypeDescription_EncodeableType, p); }
OpcUa_Void OpcUa_DataTypeDescription_Clear(OpcUa_DataTypeDescription* p) { uastack::clearStruct(&OpcUa_DataTypeDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataTypeDescription_CopyTo(const OpcUa_DataTypeDescription* s, OpcUa_DataTypeDescription* d) { return uastack::copyStruct(&OpcUa_DataTypeDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataTypeDescription_Copy(const OpcUa_DataTypeDescription* s, OpcUa_DataTypeDescription** pp) { return uastack::copyStructNew(&OpcUa_DataTypeDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataTypeDescription_Compare(const OpcUa_DataTypeDescription* a, const OpcUa_DataTypeDescription* b) { return uastack::compareStruct(&OpcUa_DataTypeDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor StructureDescription_Fields[] = {
    {"DataTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_StructureDescription, DataTypeId), 0, nullptr},
    {"Name", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_StructureDescription, Name), 0, nullptr},
    {"StructureDefinition", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_StructureDescription, StructureDefinition), 0, &OpcUa_StructureDefinition_EncodeableType},
};
OpcUa_EncodeableType OpcUa_StructureDescription_EncodeableType = {"StructureDescription", 15487, 126, 15589, nullptr, sizeof(OpcUa_StructureDescription), 3, StructureDescription_Fields};
OpcUa_Void OpcUa_StructureDescription_Initialize(OpcUa_StructureDescription* p) { uastack::initializeStruct(&OpcUa_StructureDescription_EncodeableType, p); }
OpcUa_Void OpcUa_StructureDescription_Clear(OpcUa_StructureDescription* p) { uastack::clearStruct(&OpcUa_StructureDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_StructureDescription_CopyTo(const OpcUa_StructureDescription* s, OpcUa_StructureDescription* d) { return uastack::copyStruct(&OpcUa_StructureDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_StructureDescription_Copy(const OpcUa_StructureDescription* s, OpcUa_StructureDescription** pp) { return uastack::copyStructNew(&OpcUa_StructureDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_StructureDescription_Compare(const OpcUa_StructureDescription* a, const OpcUa_StructureDescription* b) { return uastack::compareStruct(&OpcUa_StructureDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EnumDescription_Fields[] = {
    {"DataTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_EnumDescription, DataTypeId), 0, nullptr},
    {"Name", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_EnumDescription, Name), 0, nullptr},
    {"EnumDefinition", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_EnumDescription, EnumDefinition), 0, &OpcUa_EnumDefinition_EncodeableType},
    {"BuiltInType", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_EnumDescription, BuiltInType), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EnumDescription_EncodeableType = {"EnumDescription", 15488, 127, 15590, nullptr, sizeof(OpcUa_EnumDescription), 4, EnumDescription_Fields};
OpcUa_Void OpcUa_EnumDescription_Initialize(OpcUa_EnumDescription* p) { uastack::initializeStruct(&OpcUa_EnumDescription_EncodeableType, p); }
OpcUa_Void OpcUa_EnumDescription_Clear(OpcUa_EnumDescription* p) { uastack::clearStruct(&OpcUa_EnumDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EnumDescription_CopyTo(const OpcUa_EnumDescription* s, OpcUa_EnumDescription* d) { return uastack::copyStruct(&OpcUa_EnumDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EnumDescription_Copy(const OpcUa_EnumDescription* s, OpcUa_EnumDescription** pp) { return uastack::copyStructNew(&OpcUa_EnumDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EnumDescription_Compare(const OpcUa_EnumDescription* a, const OpcUa_EnumDescription* b) { return uastack::compareStruct(&OpcUa_EnumDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SimpleTypeDescription_Fields[] = {
    {"DataTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SimpleTypeDescription, DataTypeId), 0, nullptr},
    {"Name", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_SimpleTypeDescription, Name), 0, nullptr},
    {"BaseDataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SimpleTypeDescription, BaseDataType), 0, nullptr},
    {"BuiltInType", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_SimpleTypeDescription, BuiltInType), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SimpleTypeDescription_EncodeableType = {"SimpleTypeDescription", 15005, 15421, 15529, nullptr, sizeof(OpcUa_SimpleTypeDescription), 4, SimpleTypeDescription_Fields};
OpcUa_Void OpcUa_SimpleTypeDescription_Initialize(OpcUa_SimpleTypeDescription* p) { uastack::initializeStruct(&OpcUa_SimpleTypeDescription_EncodeableType, p); }
OpcUa_Void OpcUa_SimpleTypeDescription_Clear(OpcUa_SimpleTypeDescription* p) { uastack::clearStruct(&OpcUa_SimpleTypeDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SimpleTypeDescription_CopyTo(const OpcUa_SimpleTypeDescription* s, OpcUa_SimpleTypeDescription* d) { return uastack::copyStruct(&OpcUa_SimpleTypeDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SimpleTypeDescription_Copy(const OpcUa_SimpleTypeDescription* s, OpcUa_SimpleTypeDescription** pp) { return uastack::copyStructNew(&OpcUa_SimpleTypeDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SimpleTypeDescription_Compare(const OpcUa_SimpleTypeDescription* a, const OpcUa_SimpleTypeDescription* b) { return uastack::compareStruct(&OpcUa_SimpleTypeDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UABinaryFileDataType_Fields[] = {
    {"Namespaces", OpcUa_Types_String, 1, 0, offsetof(OpcUa_UABinaryFileDataType, Namespaces), offsetof(OpcUa_UABinaryFileDataType, NoOfNamespaces), nullptr},
    {"StructureDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_UABinaryFileDataType, StructureDataTypes), offsetof(OpcUa_UABinaryFileDataType, NoOfStructureDataTypes), &OpcUa_StructureDescription_EncodeableType},
    {"EnumDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_UABinaryFileDataType, EnumDataTypes), offsetof(OpcUa_UABinaryFileDataType, NoOfEnumDataTypes), &OpcUa_EnumDescription_EncodeableType},
    {"SimpleDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_UABinaryFileDataType, SimpleDataTypes), offsetof(OpcUa_UABinaryFileDataType, NoOfSimpleDataTypes), &OpcUa_SimpleTypeDescription_EncodeableType},
    {"SchemaLocation", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UABinaryFileDataType, SchemaLocation), 0, nullptr},
    {"FileHeader", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_UABinaryFileDataType, FileHeader), offsetof(OpcUa_UABinaryFileDataType, NoOfFileHeader), &OpcUa_KeyValuePair_EncodeableType},
    {"Body", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_UABinaryFileDataType, Body), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_UABinaryFileDataType_EncodeableType = {"UABinaryFileDataType", 15006, 15422, 15531, nullptr, sizeof(OpcUa_UABinaryFileDataType), 7, UABinaryFileDataType_Fields};
OpcUa_Void OpcUa_UABinaryFileDataType_Initialize(OpcUa_UABinaryFileDataType* p) { uastack::initializeStruct(&OpcUa_UABinaryFileDataType_EncodeableType, p); }
OpcUa_Void OpcUa_UABinaryFileDataType_Clear(OpcUa_UABinaryFileDataType* p) { uastack::clearStruct(&OpcUa_UABinaryFileDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UABinaryFileDataType_CopyTo(const OpcUa_UABinaryFileDataType* s, OpcUa_UABinaryFileDataType* d) { return uastack::copyStruct(&OpcUa_UABinaryFileDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UABinaryFileDataType_Copy(const OpcUa_UABinaryFileDataType* s, OpcUa_UABinaryFileDataType** pp) { return uastack::copyStructNew(&OpcUa_UABinaryFileDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UABinaryFileDataType_Compare(const OpcUa_UABinaryFileDataType* a, const OpcUa_UABinaryFileDataType* b) { return uastack::compareStruct(&OpcUa_UABinaryFileDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataSetMetaDataType_Fields[] = {
    {"Namespaces", OpcUa_Types_String, 1, 0, offsetof(OpcUa_DataSetMetaDataType, Namespaces), offsetof(OpcUa_DataSetMetaDataType, NoOfNamespaces), nullptr},
    {"StructureDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetMetaDataType, StructureDataTypes), offsetof(OpcUa_DataSetMetaDataType, NoOfStructureDataTypes), &OpcUa_StructureDescription_EncodeableType},
    {"EnumDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetMetaDataType, EnumDataTypes), offsetof(OpcUa_DataSetMetaDataType, NoOfEnumDataTypes), &OpcUa_EnumDescription_EncodeableType},
    {"SimpleDataTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetMetaDataType, SimpleDataTypes), offsetof(OpcUa_DataSetMetaDataType, NoOfSimpleDataTypes), &OpcUa_SimpleTypeDescription_EncodeableType},
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_DataSetMetaDataType, Name), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_DataSetMetaDataType, Description), 0, nullptr},
    {"Fields", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetMetaDataType, Fields), offsetof(OpcUa_DataSetMetaDataType, NoOfFields), &OpcUa_FieldMetaData_EncodeableType},
    {"DataSetClassId", OpcUa_Types_Guid, 0, 0, offsetof(OpcUa_DataSetMetaDataType, DataSetClassId), 0, nullptr},
    {"ConfigurationVersion", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DataSetMetaDataType, ConfigurationVersion), 0, &OpcUa_ConfigurationVersionDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_DataSetMetaDataType_EncodeableType = {"DataSetMetaDataType", 14523, 124, 14794, nullptr, sizeof(OpcUa_DataSetMetaDataType), 9, DataSetMetaDataType_Fields};
OpcUa_Void OpcUa_DataSetMetaDataType_Initialize(OpcUa_DataSetMetaDataType* p) { uastack::initializeStruct(&OpcUa_DataSetMetaDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetMetaDataType_Clear(OpcUa_DataSetMetaDataType* p) { uastack::clearStruct(&OpcUa_DataSetMetaDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetMetaDataType_CopyTo(const OpcUa_DataSetMetaDataType* s, OpcUa_DataSetMetaDataType* d) { return uastack::copyStruct(&OpcUa_DataSetMetaDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetMetaDataType_Copy(const OpcUa_DataSetMetaDataType* s, OpcUa_DataSetMetaDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetMetaDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetMetaDataType_Compare(const OpcUa_DataSetMetaDataType* a, const OpcUa_DataSetMetaDataType* b) { return uastack::compareStruct(&OpcUa_DataSetMetaDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor FieldMetaData_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_FieldMetaData, Name), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_FieldMetaData, Description), 0, nullptr},
    {"FieldFlags", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_FieldMetaData, FieldFlags), 0, nullptr},
    {"BuiltInType", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_FieldMetaData, BuiltInType), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_FieldMetaData, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_FieldMetaData, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_FieldMetaData, ArrayDimensions), offsetof(OpcUa_FieldMetaData, NoOfArrayDimensions), nullptr},
    {"MaxStringLength", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_FieldMetaData, MaxStringLength), 0, nullptr},
    {"DataSetFieldId", OpcUa_Types_Guid, 0, 0, offsetof(OpcUa_FieldMetaData, DataSetFieldId), 0, nullptr},
    {"Properties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_FieldMetaData, Properties), offsetof(OpcUa_FieldMetaData, NoOfProperties), &OpcUa_KeyValuePair_EncodeableType},
};
OpcUa_EncodeableType OpcUa_FieldMetaData_EncodeableType = {"FieldMetaData", 14524, 14839, 14795, nullptr, sizeof(OpcUa_FieldMetaData), 10, FieldMetaData_Fields};
OpcUa_Void OpcUa_FieldMetaData_Initialize(OpcUa_FieldMetaData* p) { uastack::initializeStruct(&OpcUa_FieldMetaData_EncodeableType, p); }
OpcUa_Void OpcUa_FieldMetaData_Clear(OpcUa_FieldMetaData* p) { uastack::clearStruct(&OpcUa_FieldMetaData_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FieldMetaData_CopyTo(const OpcUa_FieldMetaData* s, OpcUa_FieldMetaData* d) { return uastack::copyStruct(&OpcUa_FieldMetaData_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FieldMetaData_Copy(const OpcUa_FieldMetaData* s, OpcUa_FieldMetaData** pp) { return uastack::copyStructNew(&OpcUa_FieldMetaData_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FieldMetaData_Compare(const OpcUa_FieldMetaData* a, const OpcUa_FieldMetaData* b) { return uastack::compareStruct(&OpcUa_FieldMetaData_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ConfigurationVersionDataType_Fields[] = {
    {"MajorVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ConfigurationVersionDataType, MajorVersion), 0, nullptr},
    {"MinorVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ConfigurationVersionDataType, MinorVersion), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ConfigurationVersionDataType_EncodeableType = {"ConfigurationVersionDataType", 14593, 14847, 14803, nullptr, sizeof(OpcUa_ConfigurationVersionDataType), 2, ConfigurationVersionDataType_Fields};
OpcUa_Void OpcUa_ConfigurationVersionDataType_Initialize(OpcUa_ConfigurationVersionDataType* p) { uastack::initializeStruct(&OpcUa_ConfigurationVersionDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ConfigurationVersionDataType_Clear(OpcUa_ConfigurationVersionDataType* p) { uastack::clearStruct(&OpcUa_ConfigurationVersionDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ConfigurationVersionDataType_CopyTo(const OpcUa_ConfigurationVersionDataType* s, OpcUa_ConfigurationVersionDataType* d) { return uastack::copyStruct(&OpcUa_ConfigurationVersionDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ConfigurationVersionDataType_Copy(const OpcUa_ConfigurationVersionDataType* s, OpcUa_ConfigurationVersionDataType** pp) { return uastack::copyStructNew(&OpcUa_ConfigurationVersionDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ConfigurationVersionDataType_Compare(const OpcUa_ConfigurationVersionDataType* a, const OpcUa_ConfigurationVersionDataType* b) { return uastack::compareStruct(&OpcUa_ConfigurationVersionDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PublishedDataSetDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_PublishedDataSetDataType, Name), 0, nullptr},
    {"DataSetFolder", OpcUa_Types_String, 1, 0, offsetof(OpcUa_PublishedDataSetDataType, DataSetFolder), offsetof(OpcUa_PublishedDataSetDataType, NoOfDataSetFolder), nullptr},
    {"DataSetMetaData", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_PublishedDataSetDataType, DataSetMetaData), 0, &OpcUa_DataSetMetaDataType_EncodeableType},
    {"ExtensionFields", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PublishedDataSetDataType, ExtensionFields), offsetof(OpcUa_PublishedDataSetDataType, NoOfExtensionFields), &OpcUa_KeyValuePair_EncodeableType},
    {"DataSetSource", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_PublishedDataSetDataType, DataSetSource), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_PublishedDataSetDataType_EncodeableType = {"PublishedDataSetDataType", 15578, 15677, 15951, nullptr, sizeof(OpcUa_PublishedDataSetDataType), 5, PublishedDataSetDataType_Fields};
OpcUa_Void OpcUa_PublishedDataSetDataType_Initialize(OpcUa_PublishedDataSetDataType* p) { uastack::initializeStruct(&OpcUa_PublishedDataSetDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PublishedDataSetDataType_Clear(OpcUa_PublishedDataSetDataType* p) { uastack::clearStruct(&OpcUa_PublishedDataSetDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishedDataSetDataType_CopyTo(const OpcUa_PublishedDataSetDataType* s, OpcUa_PublishedDataSetDataType* d) { return uastack::copyStruct(&OpcUa_PublishedDataSetDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishedDataSetDataType_Copy(const OpcUa_PublishedDataSetDataType* s, OpcUa_PublishedDataSetDataType** pp) { return uastack::copyStructNew(&OpcUa_PublishedDataSetDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishedDataSetDataType_Compare(const OpcUa_PublishedDataSetDataType* a, const OpcUa_PublishedDataSetDataType* b) { return uastack::compareStruct(&OpcUa_PublishedDataSetDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_PublishedDataSetSourceDataType_EncodeableType = {"PublishedDataSetSourceDataType", 15580, 15678, 15952, nullptr, sizeof(OpcUa_PublishedDataSetSourceDataType), 0, nullptr};
OpcUa_Void OpcUa_PublishedDataSetSourceDataType_Initialize(OpcUa_PublishedDataSetSourceDataType* p) { uastack::initializeStruct(&OpcUa_PublishedDataSetSourceDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PublishedDataSetSourceDataType_Clear(OpcUa_PublishedDataSetSourceDataType* p) { uastack::clearStruct(&OpcUa_PublishedDataSetSourceDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishedDataSetSourceDataType_CopyTo(const OpcUa_PublishedDataSetSourceDataType* s, OpcUa_PublishedDataSetSourceDataType* d) { return uastack::copyStruct(&OpcUa_PublishedDataSetSourceDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishedDataSetSourceDataType_Copy(const OpcUa_PublishedDataSetSourceDataType* s, OpcUa_PublishedDataSetSourceDataType** pp) { return uastack::copyStructNew(&OpcUa_PublishedDataSetSourceDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishedDataSetSourceDataType_Compare(const OpcUa_PublishedDataSetSourceDataType* a, const OpcUa_PublishedDataSetSourceDataType* b) { return uastack::compareStruct(&OpcUa_PublishedDataSetSourceDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PublishedVariableDataType_Fields[] = {
    {"PublishedVariable", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_PublishedVariableDataType, PublishedVariable), 0, nullptr},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_PublishedVariableDataType, AttributeId), 0, nullptr},
    {"SamplingIntervalHint", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_PublishedVariableDataType, SamplingIntervalHint), 0, nullptr},
    {"DeadbandType", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_PublishedVariableDataType, DeadbandType), 0, nullptr},
    {"DeadbandValue", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_PublishedVariableDataType, DeadbandValue), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_PublishedVariableDataType, IndexRange), 0, nullptr},
    {"SubstituteValue", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_PublishedVariableDataType, SubstituteValue), 0, nullptr},
    {"MetaDataProperties", OpcUa_Types_QualifiedName, 1, 0, offsetof(OpcUa_PublishedVariableDataType, MetaDataProperties), offsetof(OpcUa_PublishedVariableDataType, NoOfMetaDataProperties), nullptr},
};
OpcUa_EncodeableType OpcUa_PublishedVariableDataType_EncodeableType = {"PublishedVariableDataType", 14273, 14323, 14319, nullptr, sizeof(OpcUa_PublishedVariableDataType), 8, PublishedVariableDataType_Fields};
OpcUa_Void OpcUa_PublishedVariableDataType_Initialize(OpcUa_PublishedVariableDataType* p) { uastack::initializeStruct(&OpcUa_PublishedVariableDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PublishedVariableDataType_Clear(OpcUa_PublishedVariableDataType* p) { uastack::clearStruct(&OpcUa_PublishedVariableDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishedVariableDataType_CopyTo(const OpcUa_PublishedVariableDataType* s, OpcUa_PublishedVariableDataType* d) { return uastack::copyStruct(&OpcUa_PublishedVariableDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishedVariableDataType_Copy(const OpcUa_PublishedVariableDataType* s, OpcUa_PublishedVariableDataType** pp) { return uastack::copyStructNew(&OpcUa_PublishedVariableDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishedVariableDataType_Compare(const OpcUa_PublishedVariableDataType* a, const OpcUa_PublishedVariableDataType* b) { return uastack::compareStruct(&OpcUa_PublishedVariableDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PublishedDataItemsDataType_Fields[] = {
    {"PublishedData", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PublishedDataItemsDataType, PublishedData), offsetof(OpcUa_PublishedDataItemsDataType, NoOfPublishedData), &OpcUa_PublishedVariableDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_PublishedDataItemsDataType_EncodeableType = {"PublishedDataItemsDataType", 15581, 15679, 15953, nullptr, sizeof(OpcUa_PublishedDataItemsDataType), 1, PublishedDataItemsDataType_Fields};
OpcUa_Void OpcUa_PublishedDataItemsDataType_Initialize(OpcUa_PublishedDataItemsDataType* p) { uastack::initializeStruct(&OpcUa_PublishedDataItemsDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PublishedDataItemsDataType_Clear(OpcUa_PublishedDataItemsDataType* p) { uastack::clearStruct(&OpcUa_PublishedDataItemsDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishedDataItemsDataType_CopyTo(const OpcUa_PublishedDataItemsDataType* s, OpcUa_PublishedDataItemsDataType* d) { return uastack::copyStruct(&OpcUa_PublishedDataItemsDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishedDataItemsDataType_Copy(const OpcUa_PublishedDataItemsDataType* s, OpcUa_PublishedDataItemsDataType** pp) { return uastack::copyStructNew(&OpcUa_PublishedDataItemsDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishedDataItemsDataType_Compare(const OpcUa_PublishedDataItemsDataType* a, const OpcUa_PublishedDataItemsDataType* b) { return uastack::compareStruct(&OpcUa_PublishedDataItemsDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PublishedEventsDataType_Fields[] = {
    {"EventNotifier", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_PublishedEventsDataType, EventNotifier), 0, nullptr},
    {"SelectedFields", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PublishedEventsDataType, SelectedFields), offsetof(OpcUa_PublishedEventsDataType, NoOfSelectedFields), &OpcUa_SimpleAttributeOperand_EncodeableType},
    {"Filter", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_PublishedEventsDataType, Filter), 0, &OpcUa_ContentFilter_EncodeableType},
};
OpcUa_EncodeableType OpcUa_PublishedEventsDataType_EncodeableType = {"PublishedEventsDataType", 15582, 15681, 15954, nullptr, sizeof(OpcUa_PublishedEventsDataType), 3, PublishedEventsDataType_Fields};
OpcUa_Void OpcUa_PublishedEventsDataType_Initialize(OpcUa_PublishedEventsDataType* p) { uastack::initializeStruct(&OpcUa_PublishedEventsDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PublishedEventsDataType_Clear(OpcUa_PublishedEventsDataType* p) { uastack::clearStruct(&OpcUa_PublishedEventsDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishedEventsDataType_CopyTo(const OpcUa_PublishedEventsDataType* s, OpcUa_PublishedEventsDataType* d) { return uastack::copyStruct(&OpcUa_PublishedEventsDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishedEventsDataType_Copy(const OpcUa_PublishedEventsDataType* s, OpcUa_PublishedEventsDataType** pp) { return uastack::copyStructNew(&OpcUa_PublishedEventsDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishedEventsDataType_Compare(const OpcUa_PublishedEventsDataType* a, const OpcUa_PublishedEventsDataType* b) { return uastack::compareStruct(&OpcUa_PublishedEventsDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataSetWriterDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_DataSetWriterDataType, Name), 0, nullptr},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DataSetWriterDataType, Enabled), 0, nullptr},
    {"DataSetWriterId", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_DataSetWriterDataType, DataSetWriterId), 0, nullptr},
    {"DataSetFieldContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_DataSetWriterDataType, DataSetFieldContentMask), 0, nullptr},
    {"KeyFrameCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataSetWriterDataType, KeyFrameCount), 0, nullptr},
    {"DataSetName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_DataSetWriterDataType, DataSetName), 0, nullptr},
    {"DataSetWriterProperties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetWriterDataType, DataSetWriterProperties), offsetof(OpcUa_DataSetWriterDataType, NoOfDataSetWriterProperties), &OpcUa_KeyValuePair_EncodeableType},
    {"TransportSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DataSetWriterDataType, TransportSettings), 0, nullptr},
    {"MessageSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DataSetWriterDataType, MessageSettings), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DataSetWriterDataType_EncodeableType = {"DataSetWriterDataType", 15597, 15682, 15955, nullptr, sizeof(OpcUa_DataSetWriterDataType), 9, DataSetWriterDataType_Fields};
OpcUa_Void OpcUa_DataSetWriterDataType_Initialize(OpcUa_DataSetWriterDataType* p) { uastack::initializeStruct(&OpcUa_DataSetWriterDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetWriterDataType_Clear(OpcUa_DataSetWriterDataType* p) { uastack::clearStruct(&OpcUa_DataSetWriterDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetWriterDataType_CopyTo(const OpcUa_DataSetWriterDataType* s, OpcUa_DataSetWriterDataType* d) { return uastack::copyStruct(&OpcUa_DataSetWriterDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetWriterDataType_Copy(const OpcUa_DataSetWriterDataType* s, OpcUa_DataSetWriterDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetWriterDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetWriterDataType_Compare(const OpcUa_DataSetWriterDataType* a, const OpcUa_DataSetWriterDataType* b) { return uastack::compareStruct(&OpcUa_DataSetWriterDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_DataSetWriterTransportDataType_EncodeableType = {"DataSetWriterTransportDataType", 15598, 15683, 15956, nullptr, sizeof(OpcUa_DataSetWriterTransportDataType), 0, nullptr};
OpcUa_Void OpcUa_DataSetWriterTransportDataType_Initialize(OpcUa_DataSetWriterTransportDataType* p) { uastack::initializeStruct(&OpcUa_DataSetWriterTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetWriterTransportDataType_Clear(OpcUa_DataSetWriterTransportDataType* p) { uastack::clearStruct(&OpcUa_DataSetWriterTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetWriterTransportDataType_CopyTo(const OpcUa_DataSetWriterTransportDataType* s, OpcUa_DataSetWriterTransportDataType* d) { return uastack::copyStruct(&OpcUa_DataSetWriterTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetWriterTransportDataType_Copy(const OpcUa_DataSetWriterTransportDataType* s, OpcUa_DataSetWriterTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetWriterTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetWriterTransportDataType_Compare(const OpcUa_DataSetWriterTransportDataType* a, const OpcUa_DataSetWriterTransportDataType* b) { return uastack::compareStruct(&OpcUa_DataSetWriterTransportDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_DataSetWriterMessageDataType_EncodeableType = {"DataSetWriterMessageDataType", 15605, 15688, 15987, nullptr, sizeof(OpcUa_DataSetWriterMessageDataType), 0, nullptr};
OpcUa_Void OpcUa_DataSetWriterMessageDataType_Initialize(OpcUa_DataSetWriterMessageDataType* p) { uastack::initializeStruct(&OpcUa_DataSetWriterMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetWriterMessageDataType_Clear(OpcUa_DataSetWriterMessageDataType* p) { uastack::clearStruct(&OpcUa_DataSetWriterMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetWriterMessageDataType_CopyTo(const OpcUa_DataSetWriterMessageDataType* s, OpcUa_DataSetWriterMessageDataType* d) { return uastack::copyStruct(&OpcUa_DataSetWriterMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetWriterMessageDataType_Copy(const OpcUa_DataSetWriterMessageDataType* s, OpcUa_DataSetWriterMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetWriterMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetWriterMessageDataType_Compare(const OpcUa_DataSetWriterMessageDataType* a, const OpcUa_DataSetWriterMessageDataType* b) { return uastack::compareStruct(&OpcUa_DataSetWriterMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PubSubGroupDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_PubSubGroupDataType, Name), 0, nullptr},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_PubSubGroupDataType, Enabled), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_PubSubGroupDataType, SecurityMode), 0, nullptr},
    {"SecurityGroupId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_PubSubGroupDataType, SecurityGroupId), 0, nullptr},
    {"SecurityKeyServices", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubGroupDataType, SecurityKeyServices), offsetof(OpcUa_PubSubGroupDataType, NoOfSecurityKeyServices), &OpcUa_EndpointDescription_EncodeableType},
    {"MaxNetworkMessageSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_PubSubGroupDataType, MaxNetworkMessageSize), 0, nullptr},
    {"GroupProperties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubGroupDataType, GroupProperties), offsetof(OpcUa_PubSubGroupDataType, NoOfGroupProperties), &OpcUa_KeyValuePair_EncodeableType},
};
OpcUa_EncodeableType OpcUa_PubSubGroupDataType_EncodeableType = {"PubSubGroupDataType", 15609, 15689, 15988, nullptr, sizeof(OpcUa_PubSubGroupDataType), 7, PubSubGroupDataType_Fields};
OpcUa_Void OpcUa_PubSubGroupDataType_Initialize(OpcUa_PubSubGroupDataType* p) { uastack::initializeStruct(&OpcUa_PubSubGroupDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PubSubGroupDataType_Clear(OpcUa_PubSubGroupDataType* p) { uastack::clearStruct(&OpcUa_PubSubGroupDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PubSubGroupDataType_CopyTo(const OpcUa_PubSubGroupDataType* s, OpcUa_PubSubGroupDataType* d) { return uastack::copyStruct(&OpcUa_PubSubGroupDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PubSubGroupDataType_Copy(const OpcUa_PubSubGroupDataType* s, OpcUa_PubSubGroupDataType** pp) { return uastack::copyStructNew(&OpcUa_PubSubGroupDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PubSubGroupDataType_Compare(const OpcUa_PubSubGroupDataType* a, const OpcUa_PubSubGroupDataType* b) { return uastack::compareStruct(&OpcUa_PubSubGroupDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor WriterGroupDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_WriterGroupDataType, Name), 0, nullptr},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_WriterGroupDataType, Enabled), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_WriterGroupDataType, SecurityMode), 0, nullptr},
    {"SecurityGroupId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_WriterGroupDataType, SecurityGroupId), 0, nullptr},
    {"SecurityKeyServices", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_WriterGroupDataType, SecurityKeyServices), offsetof(OpcUa_WriterGroupDataType, NoOfSecurityKeyServices), &OpcUa_EndpointDescription_EncodeableType},
    {"MaxNetworkMessageSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_WriterGroupDataType, MaxNetworkMessageSize), 0, nullptr},
    {"GroupProperties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_WriterGroupDataType, GroupProperties), offsetof(OpcUa_WriterGroupDataType, NoOfGroupProperties), &OpcUa_KeyValuePair_EncodeableType},
    {"WriterGroupId", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_WriterGroupDataType, WriterGroupId), 0, nullptr},
    {"PublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_WriterGroupDataType, PublishingInterval), 0, nullptr},
    {"KeepAliveTime", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_WriterGroupDataType, KeepAliveTime), 0, nullptr},
    {"Priority", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_WriterGroupDataType, Priority), 0, nullptr},
    {"LocaleIds", OpcUa_Types_String, 1, 0, offsetof(OpcUa_WriterGroupDataType, LocaleIds), offsetof(OpcUa_WriterGroupDataType, NoOfLocaleIds), nullptr},
    {"TransportSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_WriterGroupDataType, TransportSettings), 0, nullptr},
    {"MessageSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_WriterGroupDataType, MessageSettings), 0, nullptr},
    {"DataSetWriters", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_WriterGroupDataType, DataSetWriters), offsetof(OpcUa_WriterGroupDataType, NoOfDataSetWriters), &OpcUa_DataSetWriterDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_WriterGroupDataType_EncodeableType = {"WriterGroupDataType", 15480, 21150, 21174, nullptr, sizeof(OpcUa_WriterGroupDataType), 15, WriterGroupDataType_Fields};
OpcUa_Void OpcUa_WriterGroupDataType_Initialize(OpcUa_WriterGroupDataType* p) { uastack::initializeStruct(&OpcUa_WriterGroupDataType_EncodeableType, p); }
OpcUa_Void OpcUa_WriterGroupDataType_Clear(OpcUa_WriterGroupDataType* p) { uastack::clearStruct(&OpcUa_WriterGroupDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_WriterGroupDataType_CopyTo(const OpcUa_WriterGroupDataType* s, OpcUa_WriterGroupDataType* d) { return uastack::copyStruct(&OpcUa_WriterGroupDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_WriterGroupDataType_Copy(const OpcUa_WriterGroupDataType* s, OpcUa_WriterGroupDataType** pp) { return uastack::copyStructNew(&OpcUa_WriterGroupDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_WriterGroupDataType_Compare(const OpcUa_WriterGroupDataType* a, const OpcUa_WriterGroupDataType* b) { return uastack::compareStruct(&OpcUa_WriterGroupDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_WriterGroupTransportDataType_EncodeableType = {"WriterGroupTransportDataType", 15611, 15691, 15990, nullptr, sizeof(OpcUa_WriterGroupTransportDataType), 0, nullptr};
OpcUa_Void OpcUa_WriterGroupTransportDataType_Initialize(OpcUa_WriterGroupTransportDataType* p) { uastack::initializeStruct(&OpcUa_WriterGroupTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_WriterGroupTransportDataType_Clear(OpcUa_WriterGroupTransportDataType* p) { uastack::clearStruct(&OpcUa_WriterGroupTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_WriterGroupTransportDataType_CopyTo(const OpcUa_WriterGroupTransportDataType* s, OpcUa_WriterGroupTransportDataType* d) { return uastack::copyStruct(&OpcUa_WriterGroupTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_WriterGroupTransportDataType_Copy(const OpcUa_WriterGroupTransportDataType* s, OpcUa_WriterGroupTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_WriterGroupTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_WriterGroupTransportDataType_Compare(const OpcUa_WriterGroupTransportDataType* a, const OpcUa_WriterGroupTransportDataType* b) { return uastack::compareStruct(&OpcUa_WriterGroupTransportDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_WriterGroupMessageDataType_EncodeableType = {"WriterGroupMessageDataType", 15616, 15693, 15991, nullptr, sizeof(OpcUa_WriterGroupMessageDataType), 0, nullptr};
OpcUa_Void OpcUa_WriterGroupMessageDataType_Initialize(OpcUa_WriterGroupMessageDataType* p) { uastack::initializeStruct(&OpcUa_WriterGroupMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_WriterGroupMessageDataType_Clear(OpcUa_WriterGroupMessageDataType* p) { uastack::clearStruct(&OpcUa_WriterGroupMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_WriterGroupMessageDataType_CopyTo(const OpcUa_WriterGroupMessageDataType* s, OpcUa_WriterGroupMessageDataType* d) { return uastack::copyStruct(&OpcUa_WriterGroupMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_WriterGroupMessageDataType_Copy(const OpcUa_WriterGroupMessageDataType* s, OpcUa_WriterGroupMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_WriterGroupMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_WriterGroupMessageDataType_Compare(const OpcUa_WriterGroupMessageDataType* a, const OpcUa_WriterGroupMessageDataType* b) { return uastack::compareStruct(&OpcUa_WriterGroupMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PubSubConnectionDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_PubSubConnectionDataType, Name), 0, nullptr},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_PubSubConnectionDataType, Enabled), 0, nullptr},
    {"PublisherId", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_PubSubConnectionDataType, PublisherId), 0, nullptr},
    {"TransportProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_PubSubConnectionDataType, TransportProfileUri), 0, nullptr},
    {"Address", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_PubSubConnectionDataType, Address), 0, nullptr},
    {"ConnectionProperties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubConnectionDataType, ConnectionProperties), offsetof(OpcUa_PubSubConnectionDataType, NoOfConnectionProperties), &OpcUa_KeyValuePair_EncodeableType},
    {"TransportSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_PubSubConnectionDataType, TransportSettings), 0, nullptr},
    {"WriterGroups", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubConnectionDataType, WriterGroups), offsetof(OpcUa_PubSubConnectionDataType, NoOfWriterGroups), &OpcUa_WriterGroupDataType_EncodeableType},
    {"ReaderGroups", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubConnectionDataType, ReaderGroups), offsetof(OpcUa_PubSubConnectionDataType, NoOfReaderGroups), &OpcUa_ReaderGroupDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_PubSubConnectionDataType_EncodeableType = {"PubSubConnectionDataType", 15617, 15694, 15992, nullptr, sizeof(OpcUa_PubSubConnectionDataType), 9, PubSubConnectionDataType_Fields};
OpcUa_Void OpcUa_PubSubConnectionDataType_Initialize(OpcUa_PubSubConnectionDataType* p) { uastack::initializeStruct(&OpcUa_PubSubConnectionDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PubSubConnectionDataType_Clear(OpcUa_PubSubConnectionDataType* p) { uastack::clearStruct(&OpcUa_PubSubConnectionDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PubSubConnectionDataType_CopyTo(const OpcUa_PubSubConnectionDataType* s, OpcUa_PubSubConnectionDataType* d) { return uastack::copyStruct(&OpcUa_PubSubConnectionDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PubSubConnectionDataType_Copy(const OpcUa_PubSubConnectionDataType* s, OpcUa_PubSubConnectionDataType** pp) { return uastack::copyStructNew(&OpcUa_PubSubConnectionDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PubSubConnectionDataType_Compare(const OpcUa_PubSubConnectionDataType* a, const OpcUa_PubSubConnectionDataType* b) { return uastack::compareStruct(&OpcUa_PubSubConnectionDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_ConnectionTransportDataType_EncodeableType = {"ConnectionTransportDataType", 15618, 15695, 15993, nullptr, sizeof(OpcUa_ConnectionTransportDataType), 0, nullptr};
OpcUa_Void OpcUa_ConnectionTransportDataType_Initialize(OpcUa_ConnectionTransportDataType* p) { uastack::initializeStruct(&OpcUa_ConnectionTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ConnectionTransportDataType_Clear(OpcUa_ConnectionTransportDataType* p) { uastack::clearStruct(&OpcUa_ConnectionTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ConnectionTransportDataType_CopyTo(const OpcUa_ConnectionTransportDataType* s, OpcUa_ConnectionTransportDataType* d) { return uastack::copyStruct(&OpcUa_ConnectionTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ConnectionTransportDataType_Copy(const OpcUa_ConnectionTransportDataType* s, OpcUa_ConnectionTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_ConnectionTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ConnectionTransportDataType_Compare(const OpcUa_ConnectionTransportDataType* a, const OpcUa_ConnectionTransportDataType* b) { return uastack::compareStruct(&OpcUa_ConnectionTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NetworkAddressDataType_Fields[] = {
    {"NetworkInterface", OpcUa_Types_String, 0, 0, offsetof(OpcUa_NetworkAddressDataType, NetworkInterface), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_NetworkAddressDataType_EncodeableType = {"NetworkAddressDataType", 15502, 21151, 21175, nullptr, sizeof(OpcUa_NetworkAddressDataType), 1, NetworkAddressDataType_Fields};
OpcUa_Void OpcUa_NetworkAddressDataType_Initialize(OpcUa_NetworkAddressDataType* p) { uastack::initializeStruct(&OpcUa_NetworkAddressDataType_EncodeableType, p); }
OpcUa_Void OpcUa_NetworkAddressDataType_Clear(OpcUa_NetworkAddressDataType* p) { uastack::clearStruct(&OpcUa_NetworkAddressDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NetworkAddressDataType_CopyTo(const OpcUa_NetworkAddressDataType* s, OpcUa_NetworkAddressDataType* d) { return uastack::copyStruct(&OpcUa_NetworkAddressDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NetworkAddressDataType_Copy(const OpcUa_NetworkAddressDataType* s, OpcUa_NetworkAddressDataType** pp) { return uastack::copyStructNew(&OpcUa_NetworkAddressDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NetworkAddressDataType_Compare(const OpcUa_NetworkAddressDataType* a, const OpcUa_NetworkAddressDataType* b) { return uastack::compareStruct(&OpcUa_NetworkAddressDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NetworkAddressUrlDataType_Fields[] = {
    {"NetworkInterface", OpcUa_Types_String, 0, 0, offsetof(OpcUa_NetworkAddressUrlDataType, NetworkInterface), 0, nullptr},
    {"Url", OpcUa_Types_String, 0, 0, offsetof(OpcUa_NetworkAddressUrlDataType, Url), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_NetworkAddressUrlDataType_EncodeableType = {"NetworkAddressUrlDataType", 15510, 21152, 21176, nullptr, sizeof(OpcUa_NetworkAddressUrlDataType), 2, NetworkAddressUrlDataType_Fields};
OpcUa_Void OpcUa_NetworkAddressUrlDataType_Initialize(OpcUa_NetworkAddressUrlDataType* p) { uastack::initializeStruct(&OpcUa_NetworkAddressUrlDataType_EncodeableType, p); }
OpcUa_Void OpcUa_NetworkAddressUrlDataType_Clear(OpcUa_NetworkAddressUrlDataType* p) { uastack::clearStruct(&OpcUa_NetworkAddressUrlDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NetworkAddressUrlDataType_CopyTo(const OpcUa_NetworkAddressUrlDataType* s, OpcUa_NetworkAddressUrlDataType* d) { return uastack::copyStruct(&OpcUa_NetworkAddressUrlDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NetworkAddressUrlDataType_Copy(const OpcUa_NetworkAddressUrlDataType* s, OpcUa_NetworkAddressUrlDataType** pp) { return uastack::copyStructNew(&OpcUa_NetworkAddressUrlDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NetworkAddressUrlDataType_Compare(const OpcUa_NetworkAddressUrlDataType* a, const OpcUa_NetworkAddressUrlDataType* b) { return uastack::compareStruct(&OpcUa_NetworkAddressUrlDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReaderGroupDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ReaderGroupDataType, Name), 0, nullptr},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReaderGroupDataType, Enabled), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ReaderGroupDataType, SecurityMode), 0, nullptr},
    {"SecurityGroupId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ReaderGroupDataType, SecurityGroupId), 0, nullptr},
    {"SecurityKeyServices", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReaderGroupDataType, SecurityKeyServices), offsetof(OpcUa_ReaderGroupDataType, NoOfSecurityKeyServices), &OpcUa_EndpointDescription_EncodeableType},
    {"MaxNetworkMessageSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReaderGroupDataType, MaxNetworkMessageSize), 0, nullptr},
    {"GroupProperties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReaderGroupDataType, GroupProperties), offsetof(OpcUa_ReaderGroupDataType, NoOfGroupProperties), &OpcUa_KeyValuePair_EncodeableType},
    {"TransportSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_ReaderGroupDataType, TransportSettings), 0, nullptr},
    {"MessageSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_ReaderGroupDataType, MessageSettings), 0, nullptr},
    {"DataSetReaders", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReaderGroupDataType, DataSetReaders), offsetof(OpcUa_ReaderGroupDataType, NoOfDataSetReaders), &OpcUa_DataSetReaderDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ReaderGroupDataType_EncodeableType = {"ReaderGroupDataType", 15520, 21153, 21177, nullptr, sizeof(OpcUa_ReaderGroupDataType), 10, ReaderGroupDataType_Fields};
OpcUa_Void OpcUa_ReaderGroupDataType_Initialize(OpcUa_ReaderGroupDataType* p) { uastack::initializeStruct(&OpcUa_ReaderGroupDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ReaderGroupDataType_Clear(OpcUa_ReaderGroupDataType* p) { uastack::clearStruct(&OpcUa_ReaderGroupDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReaderGroupDataType_CopyTo(const OpcUa_ReaderGroupDataType* s, OpcUa_ReaderGroupDataType* d) { return uastack::copyStruct(&OpcUa_ReaderGroupDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReaderGroupDataType_Copy(const OpcUa_ReaderGroupDataType* s, OpcUa_ReaderGroupDataType** pp) { return uastack::copyStructNew(&OpcUa_ReaderGroupDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReaderGroupDataType_Compare(const OpcUa_ReaderGroupDataType* a, const OpcUa_ReaderGroupDataType* b) { return uastack::compareStruct(&OpcUa_ReaderGroupDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_ReaderGroupTransportDataType_EncodeableType = {"ReaderGroupTransportDataType", 15621, 15701, 15995, nullptr, sizeof(OpcUa_ReaderGroupTransportDataType), 0, nullptr};
OpcUa_Void OpcUa_ReaderGroupTransportDataType_Initialize(OpcUa_ReaderGroupTransportDataType* p) { uastack::initializeStruct(&OpcUa_ReaderGroupTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ReaderGroupTransportDataType_Clear(OpcUa_ReaderGroupTransportDataType* p) { uastack::clearStruct(&OpcUa_ReaderGroupTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReaderGroupTransportDataType_CopyTo(const OpcUa_ReaderGroupTransportDataType* s, OpcUa_ReaderGroupTransportDataType* d) { return uastack::copyStruct(&OpcUa_ReaderGroupTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReaderGroupTransportDataType_Copy(const OpcUa_ReaderGroupTransportDataType* s, OpcUa_ReaderGroupTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_ReaderGroupTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReaderGroupTransportDataType_Compare(const OpcUa_ReaderGroupTransportDataType* a, const OpcUa_ReaderGroupTransportDataType* b) { return uastack::compareStruct(&OpcUa_ReaderGroupTransportDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_ReaderGroupMessageDataType_EncodeableType = {"ReaderGroupMessageDataType", 15622, 15702, 15996, nullptr, sizeof(OpcUa_ReaderGroupMessageDataType), 0, nullptr};
OpcUa_Void OpcUa_ReaderGroupMessageDataType_Initialize(OpcUa_ReaderGroupMessageDataType* p) { uastack::initializeStruct(&OpcUa_ReaderGroupMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ReaderGroupMessageDataType_Clear(OpcUa_ReaderGroupMessageDataType* p) { uastack::clearStruct(&OpcUa_ReaderGroupMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReaderGroupMessageDataType_CopyTo(const OpcUa_ReaderGroupMessageDataType* s, OpcUa_ReaderGroupMessageDataType* d) { return uastack::copyStruct(&OpcUa_ReaderGroupMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReaderGroupMessageDataType_Copy(const OpcUa_ReaderGroupMessageDataType* s, OpcUa_ReaderGroupMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_ReaderGroupMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReaderGroupMessageDataType_Compare(const OpcUa_ReaderGroupMessageDataType* a, const OpcUa_ReaderGroupMessageDataType* b) { return uastack::compareStruct(&OpcUa_ReaderGroupMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataSetReaderDataType_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_DataSetReaderDataType, Name), 0, nullptr},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DataSetReaderDataType, Enabled), 0, nullptr},
    {"PublisherId", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_DataSetReaderDataType, PublisherId), 0, nullptr},
    {"WriterGroupId", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_DataSetReaderDataType, WriterGroupId), 0, nullptr},
    {"DataSetWriterId", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_DataSetReaderDataType, DataSetWriterId), 0, nullptr},
    {"DataSetMetaData", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DataSetReaderDataType, DataSetMetaData), 0, &OpcUa_DataSetMetaDataType_EncodeableType},
    {"DataSetFieldContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_DataSetReaderDataType, DataSetFieldContentMask), 0, nullptr},
    {"MessageReceiveTimeout", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_DataSetReaderDataType, MessageReceiveTimeout), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_DataSetReaderDataType, SecurityMode), 0, nullptr},
    {"SecurityGroupId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_DataSetReaderDataType, SecurityGroupId), 0, nullptr},
    {"SecurityKeyServices", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetReaderDataType, SecurityKeyServices), offsetof(OpcUa_DataSetReaderDataType, NoOfSecurityKeyServices), &OpcUa_EndpointDescription_EncodeableType},
    {"DataSetReaderProperties", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataSetReaderDataType, DataSetReaderProperties), offsetof(OpcUa_DataSetReaderDataType, NoOfDataSetReaderProperties), &OpcUa_KeyValuePair_EncodeableType},
    {"TransportSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DataSetReaderDataType, TransportSettings), 0, nullptr},
    {"MessageSettings", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DataSetReaderDataType, MessageSettings), 0, nullptr},
    {"SubscribedDataSet", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DataSetReaderDataType, SubscribedDataSet), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DataSetReaderDataType_EncodeableType = {"DataSetReaderDataType", 15623, 15703, 16007, nullptr, sizeof(OpcUa_DataSetReaderDataType), 15, DataSetReaderDataType_Fields};
OpcUa_Void OpcUa_DataSetReaderDataType_Initialize(OpcUa_DataSetReaderDataType* p) { uastack::initializeStruct(&OpcUa_DataSetReaderDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetReaderDataType_Clear(OpcUa_DataSetReaderDataType* p) { uastack::clearStruct(&OpcUa_DataSetReaderDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetReaderDataType_CopyTo(const OpcUa_DataSetReaderDataType* s, OpcUa_DataSetReaderDataType* d) { return uastack::copyStruct(&OpcUa_DataSetReaderDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetReaderDataType_Copy(const OpcUa_DataSetReaderDataType* s, OpcUa_DataSetReaderDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetReaderDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetReaderDataType_Compare(const OpcUa_DataSetReaderDataType* a, const OpcUa_DataSetReaderDataType* b) { return uastack::compareStruct(&OpcUa_DataSetReaderDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_DataSetReaderTransportDataType_EncodeableType = {"DataSetReaderTransportDataType", 15628, 15705, 16008, nullptr, sizeof(OpcUa_DataSetReaderTransportDataType), 0, nullptr};
OpcUa_Void OpcUa_DataSetReaderTransportDataType_Initialize(OpcUa_DataSetReaderTransportDataType* p) { uastack::initializeStruct(&OpcUa_DataSetReaderTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetReaderTransportDataType_Clear(OpcUa_DataSetReaderTransportDataType* p) { uastack::clearStruct(&OpcUa_DataSetReaderTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetReaderTransportDataType_CopyTo(const OpcUa_DataSetReaderTransportDataType* s, OpcUa_DataSetReaderTransportDataType* d) { return uastack::copyStruct(&OpcUa_DataSetReaderTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetReaderTransportDataType_Copy(const OpcUa_DataSetReaderTransportDataType* s, OpcUa_DataSetReaderTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetReaderTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetReaderTransportDataType_Compare(const OpcUa_DataSetReaderTransportDataType* a, const OpcUa_DataSetReaderTransportDataType* b) { return uastack::compareStruct(&OpcUa_DataSetReaderTransportDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_DataSetReaderMessageDataType_EncodeableType = {"DataSetReaderMessageDataType", 15629, 15706, 16009, nullptr, sizeof(OpcUa_DataSetReaderMessageDataType), 0, nullptr};
OpcUa_Void OpcUa_DataSetReaderMessageDataType_Initialize(OpcUa_DataSetReaderMessageDataType* p) { uastack::initializeStruct(&OpcUa_DataSetReaderMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DataSetReaderMessageDataType_Clear(OpcUa_DataSetReaderMessageDataType* p) { uastack::clearStruct(&OpcUa_DataSetReaderMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataSetReaderMessageDataType_CopyTo(const OpcUa_DataSetReaderMessageDataType* s, OpcUa_DataSetReaderMessageDataType* d) { return uastack::copyStruct(&OpcUa_DataSetReaderMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataSetReaderMessageDataType_Copy(const OpcUa_DataSetReaderMessageDataType* s, OpcUa_DataSetReaderMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_DataSetReaderMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataSetReaderMessageDataType_Compare(const OpcUa_DataSetReaderMessageDataType* a, const OpcUa_DataSetReaderMessageDataType* b) { return uastack::compareStruct(&OpcUa_DataSetReaderMessageDataType_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_SubscribedDataSetDataType_EncodeableType = {"SubscribedDataSetDataType", 15630, 15707, 16010, nullptr, sizeof(OpcUa_SubscribedDataSetDataType), 0, nullptr};
OpcUa_Void OpcUa_SubscribedDataSetDataType_Initialize(OpcUa_SubscribedDataSetDataType* p) { uastack::initializeStruct(&OpcUa_SubscribedDataSetDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SubscribedDataSetDataType_Clear(OpcUa_SubscribedDataSetDataType* p) { uastack::clearStruct(&OpcUa_SubscribedDataSetDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SubscribedDataSetDataType_CopyTo(const OpcUa_SubscribedDataSetDataType* s, OpcUa_SubscribedDataSetDataType* d) { return uastack::copyStruct(&OpcUa_SubscribedDataSetDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SubscribedDataSetDataType_Copy(const OpcUa_SubscribedDataSetDataType* s, OpcUa_SubscribedDataSetDataType** pp) { return uastack::copyStructNew(&OpcUa_SubscribedDataSetDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SubscribedDataSetDataType_Compare(const OpcUa_SubscribedDataSetDataType* a, const OpcUa_SubscribedDataSetDataType* b) { return uastack::compareStruct(&OpcUa_SubscribedDataSetDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TargetVariablesDataType_Fields[] = {
    {"TargetVariables", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TargetVariablesDataType, TargetVariables), offsetof(OpcUa_TargetVariablesDataType, NoOfTargetVariables), &OpcUa_FieldTargetDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_TargetVariablesDataType_EncodeableType = {"TargetVariablesDataType", 15631, 15712, 16011, nullptr, sizeof(OpcUa_TargetVariablesDataType), 1, TargetVariablesDataType_Fields};
OpcUa_Void OpcUa_TargetVariablesDataType_Initialize(OpcUa_TargetVariablesDataType* p) { uastack::initializeStruct(&OpcUa_TargetVariablesDataType_EncodeableType, p); }
OpcUa_Void OpcUa_TargetVariablesDataType_Clear(OpcUa_TargetVariablesDataType* p) { uastack::clearStruct(&OpcUa_TargetVariablesDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TargetVariablesDataType_CopyTo(const OpcUa_TargetVariablesDataType* s, OpcUa_TargetVariablesDataType* d) { return uastack::copyStruct(&OpcUa_TargetVariablesDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TargetVariablesDataType_Copy(const OpcUa_TargetVariablesDataType* s, OpcUa_TargetVariablesDataType** pp) { return uastack::copyStructNew(&OpcUa_TargetVariablesDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TargetVariablesDataType_Compare(const OpcUa_TargetVariablesDataType* a, const OpcUa_TargetVariablesDataType* b) { return uastack::compareStruct(&OpcUa_TargetVariablesDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor FieldTargetDataType_Fields[] = {
    {"DataSetFieldId", OpcUa_Types_Guid, 0, 0, offsetof(OpcUa_FieldTargetDataType, DataSetFieldId), 0, nullptr},
    {"ReceiverIndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_FieldTargetDataType, ReceiverIndexRange), 0, nullptr},
    {"TargetNodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_FieldTargetDataType, TargetNodeId), 0, nullptr},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_FieldTargetDataType, AttributeId), 0, nullptr},
    {"WriteIndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_FieldTargetDataType, WriteIndexRange), 0, nullptr},
    {"OverrideValueHandling", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_FieldTargetDataType, OverrideValueHandling), 0, nullptr},
    {"OverrideValue", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_FieldTargetDataType, OverrideValue), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_FieldTargetDataType_EncodeableType = {"FieldTargetDataType", 14744, 14848, 14804, nullptr, sizeof(OpcUa_FieldTargetDataType), 7, FieldTargetDataType_Fields};
OpcUa_Void OpcUa_FieldTargetDataType_Initialize(OpcUa_FieldTargetDataType* p) { uastack::initializeStruct(&OpcUa_FieldTargetDataType_EncodeableType, p); }
OpcUa_Void OpcUa_FieldTargetDataType_Clear(OpcUa_FieldTargetDataType* p) { uastack::clearStruct(&OpcUa_FieldTargetDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FieldTargetDataType_CopyTo(const OpcUa_FieldTargetDataType* s, OpcUa_FieldTargetDataType* d) { return uastack::copyStruct(&OpcUa_FieldTargetDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FieldTargetDataType_Copy(const OpcUa_FieldTargetDataType* s, OpcUa_FieldTargetDataType** pp) { return uastack::copyStructNew(&OpcUa_FieldTargetDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FieldTargetDataType_Compare(const OpcUa_FieldTargetDataType* a, const OpcUa_FieldTargetDataType* b) { return uastack::compareStruct(&OpcUa_FieldTargetDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SubscribedDataSetMirrorDataType_Fields[] = {
    {"ParentNodeName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SubscribedDataSetMirrorDataType, ParentNodeName), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_SubscribedDataSetMirrorDataType, RolePermissions), offsetof(OpcUa_SubscribedDataSetMirrorDataType, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_SubscribedDataSetMirrorDataType_EncodeableType = {"SubscribedDataSetMirrorDataType", 15635, 15713, 16012, nullptr, sizeof(OpcUa_SubscribedDataSetMirrorDataType), 2, SubscribedDataSetMirrorDataType_Fields};
OpcUa_Void OpcUa_SubscribedDataSetMirrorDataType_Initialize(OpcUa_SubscribedDataSetMirrorDataType* p) { uastack::initializeStruct(&OpcUa_SubscribedDataSetMirrorDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SubscribedDataSetMirrorDataType_Clear(OpcUa_SubscribedDataSetMirrorDataType* p) { uastack::clearStruct(&OpcUa_SubscribedDataSetMirrorDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SubscribedDataSetMirrorDataType_CopyTo(const OpcUa_SubscribedDataSetMirrorDataType* s, OpcUa_SubscribedDataSetMirrorDataType* d) { return uastack::copyStruct(&OpcUa_SubscribedDataSetMirrorDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SubscribedDataSetMirrorDataType_Copy(const OpcUa_SubscribedDataSetMirrorDataType* s, OpcUa_SubscribedDataSetMirrorDataType** pp) { return uastack::copyStructNew(&OpcUa_SubscribedDataSetMirrorDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SubscribedDataSetMirrorDataType_Compare(const OpcUa_SubscribedDataSetMirrorDataType* a, const OpcUa_SubscribedDataSetMirrorDataType* b) { return uastack::compareStruct(&OpcUa_SubscribedDataSetMirrorDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PubSubConfigurationDataType_Fields[] = {
    {"PublishedDataSets", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubConfigurationDataType, PublishedDataSets), offsetof(OpcUa_PubSubConfigurationDataType, NoOfPublishedDataSets), &OpcUa_PublishedDataSetDataType_EncodeableType},
    {"Connections", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PubSubConfigurationDataType, Connections), offsetof(OpcUa_PubSubConfigurationDataType, NoOfConnections), &OpcUa_PubSubConnectionDataType_EncodeableType},
    {"Enabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_PubSubConfigurationDataType, Enabled), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_PubSubConfigurationDataType_EncodeableType = {"PubSubConfigurationDataType", 15530, 21154, 21178, nullptr, sizeof(OpcUa_PubSubConfigurationDataType), 3, PubSubConfigurationDataType_Fields};
OpcUa_Void OpcUa_PubSubConfigurationDataType_Initialize(OpcUa_PubSubConfigurationDataType* p) { uastack::initializeStruct(&OpcUa_PubSubConfigurationDataType_EncodeableType, p); }
OpcUa_Void OpcUa_PubSubConfigurationDataType_Clear(OpcUa_PubSubConfigurationDataType* p) { uastack::clearStruct(&OpcUa_PubSubConfigurationDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PubSubConfigurationDataType_CopyTo(const OpcUa_PubSubConfigurationDataType* s, OpcUa_PubSubConfigurationDataType* d) { return uastack::copyStruct(&OpcUa_PubSubConfigurationDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PubSubConfigurationDataType_Copy(const OpcUa_PubSubConfigurationDataType* s, OpcUa_PubSubConfigurationDataType** pp) { return uastack::copyStructNew(&OpcUa_PubSubConfigurationDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PubSubConfigurationDataType_Compare(const OpcUa_PubSubConfigurationDataType* a, const OpcUa_PubSubConfigurationDataType* b) { return uastack::compareStruct(&OpcUa_PubSubConfigurationDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UadpWriterGroupMessageDataType_Fields[] = {
    {"GroupVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_UadpWriterGroupMessageDataType, GroupVersion), 0, nullptr},
    {"DataSetOrdering", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UadpWriterGroupMessageDataType, DataSetOrdering), 0, nullptr},
    {"NetworkMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UadpWriterGroupMessageDataType, NetworkMessageContentMask), 0, nullptr},
    {"SamplingOffset", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_UadpWriterGroupMessageDataType, SamplingOffset), 0, nullptr},
    {"PublishingOffset", OpcUa_Types_Double, 1, 0, offsetof(OpcUa_UadpWriterGroupMessageDataType, PublishingOffset), offsetof(OpcUa_UadpWriterGroupMessageDataType, NoOfPublishingOffset), nullptr},
};
OpcUa_EncodeableType OpcUa_UadpWriterGroupMessageDataType_EncodeableType = {"UadpWriterGroupMessageDataType", 15645, 15715, 16014, nullptr, sizeof(OpcUa_UadpWriterGroupMessageDataType), 5, UadpWriterGroupMessageDataType_Fields};
OpcUa_Void OpcUa_UadpWriterGroupMessageDataType_Initialize(OpcUa_UadpWriterGroupMessageDataType* p) { uastack::initializeStruct(&OpcUa_UadpWriterGroupMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_UadpWriterGroupMessageDataType_Clear(OpcUa_UadpWriterGroupMessageDataType* p) { uastack::clearStruct(&OpcUa_UadpWriterGroupMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UadpWriterGroupMessageDataType_CopyTo(const OpcUa_UadpWriterGroupMessageDataType* s, OpcUa_UadpWriterGroupMessageDataType* d) { return uastack::copyStruct(&OpcUa_UadpWriterGroupMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UadpWriterGroupMessageDataType_Copy(const OpcUa_UadpWriterGroupMessageDataType* s, OpcUa_UadpWriterGroupMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_UadpWriterGroupMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UadpWriterGroupMessageDataType_Compare(const OpcUa_UadpWriterGroupMessageDataType* a, const OpcUa_UadpWriterGroupMessageDataType* b) { return uastack::compareStruct(&OpcUa_UadpWriterGroupMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UadpDataSetWriterMessageDataType_Fields[] = {
    {"DataSetMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UadpDataSetWriterMessageDataType, DataSetMessageContentMask), 0, nullptr},
    {"ConfiguredSize", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_UadpDataSetWriterMessageDataType, ConfiguredSize), 0, nullptr},
    {"NetworkMessageNumber", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_UadpDataSetWriterMessageDataType, NetworkMessageNumber), 0, nullptr},
    {"DataSetOffset", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_UadpDataSetWriterMessageDataType, DataSetOffset), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_UadpDataSetWriterMessageDataType_EncodeableType = {"UadpDataSetWriterMessageDataType", 15652, 15717, 16015, nullptr, sizeof(OpcUa_UadpDataSetWriterMessageDataType), 4, UadpDataSetWriterMessageDataType_Fields};
OpcUa_Void OpcUa_UadpDataSetWriterMessageDataType_Initialize(OpcUa_UadpDataSetWriterMessageDataType* p) { uastack::initializeStruct(&OpcUa_UadpDataSetWriterMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_UadpDataSetWriterMessageDataType_Clear(OpcUa_UadpDataSetWriterMessageDataType* p) { uastack::clearStruct(&OpcUa_UadpDataSetWriterMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UadpDataSetWriterMessageDataType_CopyTo(const OpcUa_UadpDataSetWriterMessageDataType* s, OpcUa_UadpDataSetWriterMessageDataType* d) { return uastack::copyStruct(&OpcUa_UadpDataSetWriterMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UadpDataSetWriterMessageDataType_Copy(const OpcUa_UadpDataSetWriterMessageDataType* s, OpcUa_UadpDataSetWriterMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_UadpDataSetWriterMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UadpDataSetWriterMessageDataType_Compare(const OpcUa_UadpDataSetWriterMessageDataType* a, const OpcUa_UadpDataSetWriterMessageDataType* b) { return uastack::compareStruct(&OpcUa_UadpDataSetWriterMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UadpDataSetReaderMessageDataType_Fields[] = {
    {"GroupVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, GroupVersion), 0, nullptr},
    {"NetworkMessageNumber", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, NetworkMessageNumber), 0, nullptr},
    {"DataSetOffset", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, DataSetOffset), 0, nullptr},
    {"DataSetClassId", OpcUa_Types_Guid, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, DataSetClassId), 0, nullptr},
    {"NetworkMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, NetworkMessageContentMask), 0, nullptr},
    {"DataSetMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, DataSetMessageContentMask), 0, nullptr},
    {"PublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, PublishingInterval), 0, nullptr},
    {"ReceiveOffset", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, ReceiveOffset), 0, nullptr},
    {"ProcessingOffset", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_UadpDataSetReaderMessageDataType, ProcessingOffset), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_UadpDataSetReaderMessageDataType_EncodeableType = {"UadpDataSetReaderMessageDataType", 15653, 15718, 16016, nullptr, sizeof(OpcUa_UadpDataSetReaderMessageDataType), 9, UadpDataSetReaderMessageDataType_Fields};
OpcUa_Void OpcUa_UadpDataSetReaderMessageDataType_Initialize(OpcUa_UadpDataSetReaderMessageDataType* p) { uastack::initializeStruct(&OpcUa_UadpDataSetReaderMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_UadpDataSetReaderMessageDataType_Clear(OpcUa_UadpDataSetReaderMessageDataType* p) { uastack::clearStruct(&OpcUa_UadpDataSetReaderMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UadpDataSetReaderMessageDataType_CopyTo(const OpcUa_UadpDataSetReaderMessageDataType* s, OpcUa_UadpDataSetReaderMessageDataType* d) { return uastack::copyStruct(&OpcUa_UadpDataSetReaderMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UadpDataSetReaderMessageDataType_Copy(const OpcUa_UadpDataSetReaderMessageDataType* s, OpcUa_UadpDataSetReaderMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_UadpDataSetReaderMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UadpDataSetReaderMessageDataType_Compare(const OpcUa_UadpDataSetReaderMessageDataType* a, const OpcUa_UadpDataSetReaderMessageDataType* b) { return uastack::compareStruct(&OpcUa_UadpDataSetReaderMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor JsonWriterGroupMessageDataType_Fields[] = {
    {"NetworkMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_JsonWriterGroupMessageDataType, NetworkMessageContentMask), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_JsonWriterGroupMessageDataType_EncodeableType = {"JsonWriterGroupMessageDataType", 15657, 15719, 16017, nullptr, sizeof(OpcUa_JsonWriterGroupMessageDataType), 1, JsonWriterGroupMessageDataType_Fields};
OpcUa_Void OpcUa_JsonWriterGroupMessageDataType_Initialize(OpcUa_JsonWriterGroupMessageDataType* p) { uastack::initializeStruct(&OpcUa_JsonWriterGroupMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_JsonWriterGroupMessageDataType_Clear(OpcUa_JsonWriterGroupMessageDataType* p) { uastack::clearStruct(&OpcUa_JsonWriterGroupMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_JsonWriterGroupMessageDataType_CopyTo(const OpcUa_JsonWriterGroupMessageDataType* s, OpcUa_JsonWriterGroupMessageDataType* d) { return uastack::copyStruct(&OpcUa_JsonWriterGroupMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_JsonWriterGroupMessageDataType_Copy(const OpcUa_JsonWriterGroupMessageDataType* s, OpcUa_JsonWriterGroupMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_JsonWriterGroupMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_JsonWriterGroupMessageDataType_Compare(const OpcUa_JsonWriterGroupMessageDataType* a, const OpcUa_JsonWriterGroupMessageDataType* b) { return uastack::compareStruct(&OpcUa_JsonWriterGroupMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor JsonDataSetWriterMessageDataType_Fields[] = {
    {"DataSetMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_JsonDataSetWriterMessageDataType, DataSetMessageContentMask), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_JsonDataSetWriterMessageDataType_EncodeableType = {"JsonDataSetWriterMessageDataType", 15664, 15724, 16018, nullptr, sizeof(OpcUa_JsonDataSetWriterMessageDataType), 1, JsonDataSetWriterMessageDataType_Fields};
OpcUa_Void OpcUa_JsonDataSetWriterMessageDataType_Initialize(OpcUa_JsonDataSetWriterMessageDataType* p) { uastack::initializeStruct(&OpcUa_JsonDataSetWriterMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_JsonDataSetWriterMessageDataType_Clear(OpcUa_JsonDataSetWriterMessageDataType* p) { uastack::clearStruct(&OpcUa_JsonDataSetWriterMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_JsonDataSetWriterMessageDataType_CopyTo(const OpcUa_JsonDataSetWriterMessageDataType* s, OpcUa_JsonDataSetWriterMessageDataType* d) { return uastack::copyStruct(&OpcUa_JsonDataSetWriterMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_JsonDataSetWriterMessageDataType_Copy(const OpcUa_JsonDataSetWriterMessageDataType* s, OpcUa_JsonDataSetWriterMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_JsonDataSetWriterMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_JsonDataSetWriterMessageDataType_Compare(const OpcUa_JsonDataSetWriterMessageDataType* a, const OpcUa_JsonDataSetWriterMessageDataType* b) { return uastack::compareStruct(&OpcUa_JsonDataSetWriterMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor JsonDataSetReaderMessageDataType_Fields[] = {
    {"NetworkMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_JsonDataSetReaderMessageDataType, NetworkMessageContentMask), 0, nullptr},
    {"DataSetMessageContentMask", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_JsonDataSetReaderMessageDataType, DataSetMessageContentMask), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_JsonDataSetReaderMessageDataType_EncodeableType = {"JsonDataSetReaderMessageDataType", 15665, 15725, 16019, nullptr, sizeof(OpcUa_JsonDataSetReaderMessageDataType), 2, JsonDataSetReaderMessageDataType_Fields};
OpcUa_Void OpcUa_JsonDataSetReaderMessageDataType_Initialize(OpcUa_JsonDataSetReaderMessageDataType* p) { uastack::initializeStruct(&OpcUa_JsonDataSetReaderMessageDataType_EncodeableType, p); }
OpcUa_Void OpcUa_JsonDataSetReaderMessageDataType_Clear(OpcUa_JsonDataSetReaderMessageDataType* p) { uastack::clearStruct(&OpcUa_JsonDataSetReaderMessageDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_JsonDataSetReaderMessageDataType_CopyTo(const OpcUa_JsonDataSetReaderMessageDataType* s, OpcUa_JsonDataSetReaderMessageDataType* d) { return uastack::copyStruct(&OpcUa_JsonDataSetReaderMessageDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_JsonDataSetReaderMessageDataType_Copy(const OpcUa_JsonDataSetReaderMessageDataType* s, OpcUa_JsonDataSetReaderMessageDataType** pp) { return uastack::copyStructNew(&OpcUa_JsonDataSetReaderMessageDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_JsonDataSetReaderMessageDataType_Compare(const OpcUa_JsonDataSetReaderMessageDataType* a, const OpcUa_JsonDataSetReaderMessageDataType* b) { return uastack::compareStruct(&OpcUa_JsonDataSetReaderMessageDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DatagramConnectionTransportDataType_Fields[] = {
    {"DiscoveryAddress", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DatagramConnectionTransportDataType, DiscoveryAddress), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DatagramConnectionTransportDataType_EncodeableType = {"DatagramConnectionTransportDataType", 17467, 17468, 17472, nullptr, sizeof(OpcUa_DatagramConnectionTransportDataType), 1, DatagramConnectionTransportDataType_Fields};
OpcUa_Void OpcUa_DatagramConnectionTransportDataType_Initialize(OpcUa_DatagramConnectionTransportDataType* p) { uastack::initializeStruct(&OpcUa_DatagramConnectionTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DatagramConnectionTransportDataType_Clear(OpcUa_DatagramConnectionTransportDataType* p) { uastack::clearStruct(&OpcUa_DatagramConnectionTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DatagramConnectionTransportDataType_CopyTo(const OpcUa_DatagramConnectionTransportDataType* s, OpcUa_DatagramConnectionTransportDataType* d) { return uastack::copyStruct(&OpcUa_DatagramConnectionTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DatagramConnectionTransportDataType_Copy(const OpcUa_DatagramConnectionTransportDataType* s, OpcUa_DatagramConnectionTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_DatagramConnectionTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DatagramConnectionTransportDataType_Compare(const OpcUa_DatagramConnectionTransportDataType* a, const OpcUa_DatagramConnectionTransportDataType* b) { return uastack::compareStruct(&OpcUa_DatagramConnectionTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DatagramWriterGroupTransportDataType_Fields[] = {
    {"MessageRepeatCount", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_DatagramWriterGroupTransportDataType, MessageRepeatCount), 0, nullptr},
    {"MessageRepeatDelay", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_DatagramWriterGroupTransportDataType, MessageRepeatDelay), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DatagramWriterGroupTransportDataType_EncodeableType = {"DatagramWriterGroupTransportDataType", 15532, 21155, 21179, nullptr, sizeof(OpcUa_DatagramWriterGroupTransportDataType), 2, DatagramWriterGroupTransportDataType_Fields};
OpcUa_Void OpcUa_DatagramWriterGroupTransportDataType_Initialize(OpcUa_DatagramWriterGroupTransportDataType* p) { uastack::initializeStruct(&OpcUa_DatagramWriterGroupTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_DatagramWriterGroupTransportDataType_Clear(OpcUa_DatagramWriterGroupTransportDataType* p) { uastack::clearStruct(&OpcUa_DatagramWriterGroupTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DatagramWriterGroupTransportDataType_CopyTo(const OpcUa_DatagramWriterGroupTransportDataType* s, OpcUa_DatagramWriterGroupTransportDataType* d) { return uastack::copyStruct(&OpcUa_DatagramWriterGroupTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DatagramWriterGroupTransportDataType_Copy(const OpcUa_DatagramWriterGroupTransportDataType* s, OpcUa_DatagramWriterGroupTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_DatagramWriterGroupTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DatagramWriterGroupTransportDataType_Compare(const OpcUa_DatagramWriterGroupTransportDataType* a, const OpcUa_DatagramWriterGroupTransportDataType* b) { return uastack::compareStruct(&OpcUa_DatagramWriterGroupTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrokerConnectionTransportDataType_Fields[] = {
    {"ResourceUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerConnectionTransportDataType, ResourceUri), 0, nullptr},
    {"AuthenticationProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerConnectionTransportDataType, AuthenticationProfileUri), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BrokerConnectionTransportDataType_EncodeableType = {"BrokerConnectionTransportDataType", 15007, 15479, 15579, nullptr, sizeof(OpcUa_BrokerConnectionTransportDataType), 2, BrokerConnectionTransportDataType_Fields};
OpcUa_Void OpcUa_BrokerConnectionTransportDataType_Initialize(OpcUa_BrokerConnectionTransportDataType* p) { uastack::initializeStruct(&OpcUa_BrokerConnectionTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_BrokerConnectionTransportDataType_Clear(OpcUa_BrokerConnectionTransportDataType* p) { uastack::clearStruct(&OpcUa_BrokerConnectionTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrokerConnectionTransportDataType_CopyTo(const OpcUa_BrokerConnectionTransportDataType* s, OpcUa_BrokerConnectionTransportDataType* d) { return uastack::copyStruct(&OpcUa_BrokerConnectionTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrokerConnectionTransportDataType_Copy(const OpcUa_BrokerConnectionTransportDataType* s, OpcUa_BrokerConnectionTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_BrokerConnectionTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrokerConnectionTransportDataType_Compare(const OpcUa_BrokerConnectionTransportDataType* a, const OpcUa_BrokerConnectionTransportDataType* b) { return uastack::compareStruct(&OpcUa_BrokerConnectionTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrokerWriterGroupTransportDataType_Fields[] = {
    {"QueueName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerWriterGroupTransportDataType, QueueName), 0, nullptr},
    {"ResourceUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerWriterGroupTransportDataType, ResourceUri), 0, nullptr},
    {"AuthenticationProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerWriterGroupTransportDataType, AuthenticationProfileUri), 0, nullptr},
    {"RequestedDeliveryGuarantee", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_BrokerWriterGroupTransportDataType, RequestedDeliveryGuarantee), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BrokerWriterGroupTransportDataType_EncodeableType = {"BrokerWriterGroupTransportDataType", 15667, 15727, 16021, nullptr, sizeof(OpcUa_BrokerWriterGroupTransportDataType), 4, BrokerWriterGroupTransportDataType_Fields};
OpcUa_Void OpcUa_BrokerWriterGroupTransportDataType_Initialize(OpcUa_BrokerWriterGroupTransportDataType* p) { uastack::initializeStruct(&OpcUa_BrokerWriterGroupTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_BrokerWriterGroupTransportDataType_Clear(OpcUa_BrokerWriterGroupTransportDataType* p) { uastack::clearStruct(&OpcUa_BrokerWriterGroupTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrokerWriterGroupTransportDataType_CopyTo(const OpcUa_BrokerWriterGroupTransportDataType* s, OpcUa_BrokerWriterGroupTransportDataType* d) { return uastack::copyStruct(&OpcUa_BrokerWriterGroupTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrokerWriterGroupTransportDataType_Copy(const OpcUa_BrokerWriterGroupTransportDataType* s, OpcUa_BrokerWriterGroupTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_BrokerWriterGroupTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrokerWriterGroupTransportDataType_Compare(const OpcUa_BrokerWriterGroupTransportDataType* a, const OpcUa_BrokerWriterGroupTransportDataType* b) { return uastack::compareStruct(&OpcUa_BrokerWriterGroupTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrokerDataSetWriterTransportDataType_Fields[] = {
    {"QueueName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetWriterTransportDataType, QueueName), 0, nullptr},
    {"ResourceUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetWriterTransportDataType, ResourceUri), 0, nullptr},
    {"AuthenticationProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetWriterTransportDataType, AuthenticationProfileUri), 0, nullptr},
    {"MetaDataQueueName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetWriterTransportDataType, MetaDataQueueName), 0, nullptr},
    {"MetaDataUpdateTime", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_BrokerDataSetWriterTransportDataType, MetaDataUpdateTime), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType = {"BrokerDataSetWriterTransportDataType", 15669, 15729, 16022, nullptr, sizeof(OpcUa_BrokerDataSetWriterTransportDataType), 5, BrokerDataSetWriterTransportDataType_Fields};
OpcUa_Void OpcUa_BrokerDataSetWriterTransportDataType_Initialize(OpcUa_BrokerDataSetWriterTransportDataType* p) { uastack::initializeStruct(&OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_BrokerDataSetWriterTransportDataType_Clear(OpcUa_BrokerDataSetWriterTransportDataType* p) { uastack::clearStruct(&OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrokerDataSetWriterTransportDataType_CopyTo(const OpcUa_BrokerDataSetWriterTransportDataType* s, OpcUa_BrokerDataSetWriterTransportDataType* d) { return uastack::copyStruct(&OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrokerDataSetWriterTransportDataType_Copy(const OpcUa_BrokerDataSetWriterTransportDataType* s, OpcUa_BrokerDataSetWriterTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrokerDataSetWriterTransportDataType_Compare(const OpcUa_BrokerDataSetWriterTransportDataType* a, const OpcUa_BrokerDataSetWriterTransportDataType* b) { return uastack::compareStruct(&OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrokerDataSetReaderTransportDataType_Fields[] = {
    {"QueueName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetReaderTransportDataType, QueueName), 0, nullptr},
    {"ResourceUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetReaderTransportDataType, ResourceUri), 0, nullptr},
    {"AuthenticationProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetReaderTransportDataType, AuthenticationProfileUri), 0, nullptr},
    {"RequestedDeliveryGuarantee", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_BrokerDataSetReaderTransportDataType, RequestedDeliveryGuarantee), 0, nullptr},
    {"MetaDataQueueName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BrokerDataSetReaderTransportDataType, MetaDataQueueName), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType = {"BrokerDataSetReaderTransportDataType", 15670, 15733, 16023, nullptr, sizeof(OpcUa_BrokerDataSetReaderTransportDataType), 5, BrokerDataSetReaderTransportDataType_Fields};
OpcUa_Void OpcUa_BrokerDataSetReaderTransportDataType_Initialize(OpcUa_BrokerDataSetReaderTransportDataType* p) { uastack::initializeStruct(&OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType, p); }
OpcUa_Void OpcUa_BrokerDataSetReaderTransportDataType_Clear(OpcUa_BrokerDataSetReaderTransportDataType* p) { uastack::clearStruct(&OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrokerDataSetReaderTransportDataType_CopyTo(const OpcUa_BrokerDataSetReaderTransportDataType* s, OpcUa_BrokerDataSetReaderTransportDataType* d) { return uastack::copyStruct(&OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrokerDataSetReaderTransportDataType_Copy(const OpcUa_BrokerDataSetReaderTransportDataType* s, OpcUa_BrokerDataSetReaderTransportDataType** pp) { return uastack::copyStructNew(&OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrokerDataSetReaderTransportDataType_Compare(const OpcUa_BrokerDataSetReaderTransportDataType* a, const OpcUa_BrokerDataSetReaderTransportDataType* b) { return uastack::compareStruct(&OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RolePermissionType_Fields[] = {
    {"RoleId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_RolePermissionType, RoleId), 0, nullptr},
    {"Permissions", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_RolePermissionType, Permissions), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_RolePermissionType_EncodeableType = {"RolePermissionType", 96, 128, 16126, nullptr, sizeof(OpcUa_RolePermissionType), 2, RolePermissionType_Fields};
OpcUa_Void OpcUa_RolePermissionType_Initialize(OpcUa_RolePermissionType* p) { uastack::initializeStruct(&OpcUa_RolePermissionType_EncodeableType, p); }
OpcUa_Void OpcUa_RolePermissionType_Clear(OpcUa_RolePermissionType* p) { uastack::clearStruct(&OpcUa_RolePermissionType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RolePermissionType_CopyTo(const OpcUa_RolePermissionType* s, OpcUa_RolePermissionType* d) { return uastack::copyStruct(&OpcUa_RolePermissionType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RolePermissionType_Copy(const OpcUa_RolePermissionType* s, OpcUa_RolePermissionType** pp) { return uastack::copyStructNew(&OpcUa_RolePermissionType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RolePermissionType_Compare(const OpcUa_RolePermissionType* a, const OpcUa_RolePermissionType* b) { return uastack::compareStruct(&OpcUa_RolePermissionType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor StructureField_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_StructureField, Name), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_StructureField, Description), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_StructureField, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_StructureField, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_StructureField, ArrayDimensions), offsetof(OpcUa_StructureField, NoOfArrayDimensions), nullptr},
    {"MaxStringLength", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_StructureField, MaxStringLength), 0, nullptr},
    {"IsOptional", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_StructureField, IsOptional), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_StructureField_EncodeableType = {"StructureField", 101, 14844, 14800, nullptr, sizeof(OpcUa_StructureField), 7, StructureField_Fields};
OpcUa_Void OpcUa_StructureField_Initialize(OpcUa_StructureField* p) { uastack::initializeStruct(&OpcUa_StructureField_EncodeableType, p); }
OpcUa_Void OpcUa_StructureField_Clear(OpcUa_StructureField* p) { uastack::clearStruct(&OpcUa_StructureField_EncodeableType, p); }
OpcUa_StatusCode OpcUa_StructureField_CopyTo(const OpcUa_StructureField* s, OpcUa_StructureField* d) { return uastack::copyStruct(&OpcUa_StructureField_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_StructureField_Copy(const OpcUa_StructureField* s, OpcUa_StructureField** pp) { return uastack::copyStructNew(&OpcUa_StructureField_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_StructureField_Compare(const OpcUa_StructureField* a, const OpcUa_StructureField* b) { return uastack::compareStruct(&OpcUa_StructureField_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor StructureDefinition_Fields[] = {
    {"DefaultEncodingId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_StructureDefinition, DefaultEncodingId), 0, nullptr},
    {"BaseDataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_StructureDefinition, BaseDataType), 0, nullptr},
    {"StructureType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_StructureDefinition, StructureType), 0, nullptr},
    {"Fields", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_StructureDefinition, Fields), offsetof(OpcUa_StructureDefinition, NoOfFields), &OpcUa_StructureField_EncodeableType},
};
OpcUa_EncodeableType OpcUa_StructureDefinition_EncodeableType = {"StructureDefinition", 99, 122, 14798, nullptr, sizeof(OpcUa_StructureDefinition), 4, StructureDefinition_Fields};
OpcUa_Void OpcUa_StructureDefinition_Initialize(OpcUa_StructureDefinition* p) { uastack::initializeStruct(&OpcUa_StructureDefinition_EncodeableType, p); }
OpcUa_Void OpcUa_StructureDefinition_Clear(OpcUa_StructureDefinition* p) { uastack::clearStruct(&OpcUa_StructureDefinition_EncodeableType, p); }
OpcUa_StatusCode OpcUa_StructureDefinition_CopyTo(const OpcUa_StructureDefinition* s, OpcUa_StructureDefinition* d) { return uastack::copyStruct(&OpcUa_StructureDefinition_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_StructureDefinition_Copy(const OpcUa_StructureDefinition* s, OpcUa_StructureDefinition** pp) { return uastack::copyStructNew(&OpcUa_StructureDefinition_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_StructureDefinition_Compare(const OpcUa_StructureDefinition* a, const OpcUa_StructureDefinition* b) { return uastack::compareStruct(&OpcUa_StructureDefinition_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EnumDefinition_Fields[] = {
    {"Fields", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_EnumDefinition, Fields), offsetof(OpcUa_EnumDefinition, NoOfFields), &OpcUa_EnumField_EncodeableType},
};
OpcUa_EncodeableType OpcUa_EnumDefinition_EncodeableType = {"EnumDefinition", 100, 123, 14799, nullptr, sizeof(OpcUa_EnumDefinition), 1, EnumDefinition_Fields};
OpcUa_Void OpcUa_EnumDefinition_Initialize(OpcUa_EnumDefinition* p) { uastack::initializeStruct(&OpcUa_EnumDefinition_EncodeableType, p); }
OpcUa_Void OpcUa_EnumDefinition_Clear(OpcUa_EnumDefinition* p) { uastack::clearStruct(&OpcUa_EnumDefinition_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EnumDefinition_CopyTo(const OpcUa_EnumDefinition* s, OpcUa_EnumDefinition* d) { return uastack::copyStruct(&OpcUa_EnumDefinition_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EnumDefinition_Copy(const OpcUa_EnumDefinition* s, OpcUa_EnumDefinition** pp) { return uastack::copyStructNew(&OpcUa_EnumDefinition_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EnumDefinition_Compare(const OpcUa_EnumDefinition* a, const OpcUa_EnumDefinition* b) { return uastack::compareStruct(&OpcUa_EnumDefinition_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor Node_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_Node, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_Node, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_Node, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_Node, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_Node, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_Node, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_Node, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_Node, RolePermissions), offsetof(OpcUa_Node, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_Node, UserRolePermissions), offsetof(OpcUa_Node, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_Node, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_Node, References), offsetof(OpcUa_Node, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
};
OpcUa_EncodeableType OpcUa_Node_EncodeableType = {"Node", 258, 260, 259, nullptr, sizeof(OpcUa_Node), 11, Node_Fields};
OpcUa_Void OpcUa_Node_Initialize(OpcUa_Node* p) { uastack::initializeStruct(&OpcUa_Node_EncodeableType, p); }
OpcUa_Void OpcUa_Node_Clear(OpcUa_Node* p) { uastack::clearStruct(&OpcUa_Node_EncodeableType, p); }
OpcUa_StatusCode OpcUa_Node_CopyTo(const OpcUa_Node* s, OpcUa_Node* d) { return uastack::copyStruct(&OpcUa_Node_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_Node_Copy(const OpcUa_Node* s, OpcUa_Node** pp) { return uastack::copyStructNew(&OpcUa_Node_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_Node_Compare(const OpcUa_Node* a, const OpcUa_Node* b) { return uastack::compareStruct(&OpcUa_Node_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor InstanceNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_InstanceNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_InstanceNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_InstanceNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_InstanceNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_InstanceNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_InstanceNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_InstanceNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_InstanceNode, RolePermissions), offsetof(OpcUa_InstanceNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_InstanceNode, UserRolePermissions), offsetof(OpcUa_InstanceNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_InstanceNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_InstanceNode, References), offsetof(OpcUa_InstanceNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
};
OpcUa_EncodeableType OpcUa_InstanceNode_EncodeableType = {"InstanceNode", 11879, 11889, 11887, nullptr, sizeof(OpcUa_InstanceNode), 11, InstanceNode_Fields};
OpcUa_Void OpcUa_InstanceNode_Initialize(OpcUa_InstanceNode* p) { uastack::initializeStruct(&OpcUa_InstanceNode_EncodeableType, p); }
OpcUa_Void OpcUa_InstanceNode_Clear(OpcUa_InstanceNode* p) { uastack::clearStruct(&OpcUa_InstanceNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_InstanceNode_CopyTo(const OpcUa_InstanceNode* s, OpcUa_InstanceNode* d) { return uastack::copyStruct(&OpcUa_InstanceNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_InstanceNode_Copy(const OpcUa_InstanceNode* s, OpcUa_InstanceNode** pp) { return uastack::copyStructNew(&OpcUa_InstanceNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_InstanceNode_Compare(const OpcUa_InstanceNode* a, const OpcUa_InstanceNode* b) { return uastack::compareStruct(&OpcUa_InstanceNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TypeNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_TypeNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_TypeNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_TypeNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_TypeNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_TypeNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_TypeNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_TypeNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TypeNode, RolePermissions), offsetof(OpcUa_TypeNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TypeNode, UserRolePermissions), offsetof(OpcUa_TypeNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_TypeNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TypeNode, References), offsetof(OpcUa_TypeNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
};
OpcUa_EncodeableType OpcUa_TypeNode_EncodeableType = {"TypeNode", 11880, 11890, 11888, nullptr, sizeof(OpcUa_TypeNode), 11, TypeNode_Fields};
OpcUa_Void OpcUa_TypeNode_Initialize(OpcUa_TypeNode* p) { uastack::initializeStruct(&OpcUa_TypeNode_EncodeableType, p); }
OpcUa_Void OpcUa_TypeNode_Clear(OpcUa_TypeNode* p) { uastack::clearStruct(&OpcUa_TypeNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TypeNode_CopyTo(const OpcUa_TypeNode* s, OpcUa_TypeNode* d) { return uastack::copyStruct(&OpcUa_TypeNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TypeNode_Copy(const OpcUa_TypeNode* s, OpcUa_TypeNode** pp) { return uastack::copyStructNew(&OpcUa_TypeNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TypeNode_Compare(const OpcUa_TypeNode* a, const OpcUa_TypeNode* b) { return uastack::compareStruct(&OpcUa_TypeNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ObjectNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ObjectNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ObjectNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_ObjectNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ObjectNode, RolePermissions), offsetof(OpcUa_ObjectNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ObjectNode, UserRolePermissions), offsetof(OpcUa_ObjectNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_ObjectNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ObjectNode, References), offsetof(OpcUa_ObjectNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"EventNotifier", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_ObjectNode, EventNotifier), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ObjectNode_EncodeableType = {"ObjectNode", 261, 263, 262, nullptr, sizeof(OpcUa_ObjectNode), 12, ObjectNode_Fields};
OpcUa_Void OpcUa_ObjectNode_Initialize(OpcUa_ObjectNode* p) { uastack::initializeStruct(&OpcUa_ObjectNode_EncodeableType, p); }
OpcUa_Void OpcUa_ObjectNode_Clear(OpcUa_ObjectNode* p) { uastack::clearStruct(&OpcUa_ObjectNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ObjectNode_CopyTo(const OpcUa_ObjectNode* s, OpcUa_ObjectNode* d) { return uastack::copyStruct(&OpcUa_ObjectNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ObjectNode_Copy(const OpcUa_ObjectNode* s, OpcUa_ObjectNode** pp) { return uastack::copyStructNew(&OpcUa_ObjectNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ObjectNode_Compare(const OpcUa_ObjectNode* a, const OpcUa_ObjectNode* b) { return uastack::compareStruct(&OpcUa_ObjectNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ObjectTypeNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ObjectTypeNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ObjectTypeNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_ObjectTypeNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectTypeNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectTypeNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectTypeNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectTypeNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ObjectTypeNode, RolePermissions), offsetof(OpcUa_ObjectTypeNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ObjectTypeNode, UserRolePermissions), offsetof(OpcUa_ObjectTypeNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_ObjectTypeNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ObjectTypeNode, References), offsetof(OpcUa_ObjectTypeNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ObjectTypeNode, IsAbstract), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ObjectTypeNode_EncodeableType = {"ObjectTypeNode", 264, 266, 265, nullptr, sizeof(OpcUa_ObjectTypeNode), 12, ObjectTypeNode_Fields};
OpcUa_Void OpcUa_ObjectTypeNode_Initialize(OpcUa_ObjectTypeNode* p) { uastack::initializeStruct(&OpcUa_ObjectTypeNode_EncodeableType, p); }
OpcUa_Void OpcUa_ObjectTypeNode_Clear(OpcUa_ObjectTypeNode* p) { uastack::clearStruct(&OpcUa_ObjectTypeNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ObjectTypeNode_CopyTo(const OpcUa_ObjectTypeNode* s, OpcUa_ObjectTypeNode* d) { return uastack::copyStruct(&OpcUa_ObjectTypeNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ObjectTypeNode_Copy(const OpcUa_ObjectTypeNode* s, OpcUa_ObjectTypeNode** pp) { return uastack::copyStructNew(&OpcUa_ObjectTypeNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ObjectTypeNode_Compare(const OpcUa_ObjectTypeNode* a, const OpcUa_ObjectTypeNode* b) { return uastack::compareStruct(&OpcUa_ObjectTypeNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor VariableNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_VariableNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_VariableNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_VariableNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_VariableNode, RolePermissions), offsetof(OpcUa_VariableNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_VariableNode, UserRolePermissions), offsetof(OpcUa_VariableNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_VariableNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_VariableNode, References), offsetof(OpcUa_VariableNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_VariableNode, Value), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_VariableNode, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_VariableNode, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_VariableNode, ArrayDimensions), offsetof(OpcUa_VariableNode, NoOfArrayDimensions), nullptr},
    {"AccessLevel", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_VariableNode, AccessLevel), 0, nullptr},
    {"UserAccessLevel", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_VariableNode, UserAccessLevel), 0, nullptr},
    {"MinimumSamplingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_VariableNode, MinimumSamplingInterval), 0, nullptr},
    {"Historizing", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_VariableNode, Historizing), 0, nullptr},
    {"AccessLevelEx", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableNode, AccessLevelEx), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_VariableNode_EncodeableType = {"VariableNode", 267, 269, 268, nullptr, sizeof(OpcUa_VariableNode), 20, VariableNode_Fields};
OpcUa_Void OpcUa_VariableNode_Initialize(OpcUa_VariableNode* p) { uastack::initializeStruct(&OpcUa_VariableNode_EncodeableType, p); }
OpcUa_Void OpcUa_VariableNode_Clear(OpcUa_VariableNode* p) { uastack::clearStruct(&OpcUa_VariableNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_VariableNode_CopyTo(const OpcUa_VariableNode* s, OpcUa_VariableNode* d) { return uastack::copyStruct(&OpcUa_VariableNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_VariableNode_Copy(const OpcUa_VariableNode* s, OpcUa_VariableNode** pp) { return uastack::copyStructNew(&OpcUa_VariableNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_VariableNode_Compare(const OpcUa_VariableNode* a, const OpcUa_VariableNode* b) { return uastack::compareStruct(&OpcUa_VariableNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor VariableTypeNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_VariableTypeNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_VariableTypeNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_VariableTypeNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableTypeNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableTypeNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableTypeNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableTypeNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_VariableTypeNode, RolePermissions), offsetof(OpcUa_VariableTypeNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_VariableTypeNode, UserRolePermissions), offsetof(OpcUa_VariableTypeNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_VariableTypeNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_VariableTypeNode, References), offsetof(OpcUa_VariableTypeNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_VariableTypeNode, Value), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_VariableTypeNode, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_VariableTypeNode, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_VariableTypeNode, ArrayDimensions), offsetof(OpcUa_VariableTypeNode, NoOfArrayDimensions), nullptr},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_VariableTypeNode, IsAbstract), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_VariableTypeNode_EncodeableType = {"VariableTypeNode", 270, 272, 271, nullptr, sizeof(OpcUa_VariableTypeNode), 16, VariableTypeNode_Fields};
OpcUa_Void OpcUa_VariableTypeNode_Initialize(OpcUa_VariableTypeNode* p) { uastack::initializeStruct(&OpcUa_VariableTypeNode_EncodeableType, p); }
OpcUa_Void OpcUa_VariableTypeNode_Clear(OpcUa_VariableTypeNode* p) { uastack::clearStruct(&OpcUa_VariableTypeNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_VariableTypeNode_CopyTo(const OpcUa_VariableTypeNode* s, OpcUa_VariableTypeNode* d) { return uastack::copyStruct(&OpcUa_VariableTypeNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_VariableTypeNode_Copy(const OpcUa_VariableTypeNode* s, OpcUa_VariableTypeNode** pp) { return uastack::copyStructNew(&OpcUa_VariableTypeNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_VariableTypeNode_Compare(const OpcUa_VariableTypeNode* a, const OpcUa_VariableTypeNode* b) { return uastack::compareStruct(&OpcUa_VariableTypeNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReferenceTypeNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ReferenceTypeNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ReferenceTypeNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_ReferenceTypeNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceTypeNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceTypeNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReferenceTypeNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReferenceTypeNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReferenceTypeNode, RolePermissions), offsetof(OpcUa_ReferenceTypeNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReferenceTypeNode, UserRolePermissions), offsetof(OpcUa_ReferenceTypeNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_ReferenceTypeNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReferenceTypeNode, References), offsetof(OpcUa_ReferenceTypeNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReferenceTypeNode, IsAbstract), 0, nullptr},
    {"Symmetric", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReferenceTypeNode, Symmetric), 0, nullptr},
    {"InverseName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceTypeNode, InverseName), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReferenceTypeNode_EncodeableType = {"ReferenceTypeNode", 273, 275, 274, nullptr, sizeof(OpcUa_ReferenceTypeNode), 14, ReferenceTypeNode_Fields};
OpcUa_Void OpcUa_ReferenceTypeNode_Initialize(OpcUa_ReferenceTypeNode* p) { uastack::initializeStruct(&OpcUa_ReferenceTypeNode_EncodeableType, p); }
OpcUa_Void OpcUa_ReferenceTypeNode_Clear(OpcUa_ReferenceTypeNode* p) { uastack::clearStruct(&OpcUa_ReferenceTypeNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReferenceTypeNode_CopyTo(const OpcUa_ReferenceTypeNode* s, OpcUa_ReferenceTypeNode* d) { return uastack::copyStruct(&OpcUa_ReferenceTypeNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReferenceTypeNode_Copy(const OpcUa_ReferenceTypeNode* s, OpcUa_ReferenceTypeNode** pp) { return uastack::copyStructNew(&OpcUa_ReferenceTypeNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReferenceTypeNode_Compare(const OpcUa_ReferenceTypeNode* a, const OpcUa_ReferenceTypeNode* b) { return uastack::compareStruct(&OpcUa_ReferenceTypeNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MethodNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_MethodNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_MethodNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_MethodNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_MethodNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_MethodNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MethodNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MethodNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_MethodNode, RolePermissions), offsetof(OpcUa_MethodNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_MethodNode, UserRolePermissions), offsetof(OpcUa_MethodNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_MethodNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_MethodNode, References), offsetof(OpcUa_MethodNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"Executable", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_MethodNode, Executable), 0, nullptr},
    {"UserExecutable", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_MethodNode, UserExecutable), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_MethodNode_EncodeableType = {"MethodNode", 276, 278, 277, nullptr, sizeof(OpcUa_MethodNode), 13, MethodNode_Fields};
OpcUa_Void OpcUa_MethodNode_Initialize(OpcUa_MethodNode* p) { uastack::initializeStruct(&OpcUa_MethodNode_EncodeableType, p); }
OpcUa_Void OpcUa_MethodNode_Clear(OpcUa_MethodNode* p) { uastack::clearStruct(&OpcUa_MethodNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MethodNode_CopyTo(const OpcUa_MethodNode* s, OpcUa_MethodNode* d) { return uastack::copyStruct(&OpcUa_MethodNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MethodNode_Copy(const OpcUa_MethodNode* s, OpcUa_MethodNode** pp) { return uastack::copyStructNew(&OpcUa_MethodNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MethodNode_Compare(const OpcUa_MethodNode* a, const OpcUa_MethodNode* b) { return uastack::compareStruct(&OpcUa_MethodNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ViewNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ViewNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ViewNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_ViewNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ViewNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ViewNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ViewNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ViewNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ViewNode, RolePermissions), offsetof(OpcUa_ViewNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ViewNode, UserRolePermissions), offsetof(OpcUa_ViewNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_ViewNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ViewNode, References), offsetof(OpcUa_ViewNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"ContainsNoLoops", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ViewNode, ContainsNoLoops), 0, nullptr},
    {"EventNotifier", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_ViewNode, EventNotifier), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ViewNode_EncodeableType = {"ViewNode", 279, 281, 280, nullptr, sizeof(OpcUa_ViewNode), 13, ViewNode_Fields};
OpcUa_Void OpcUa_ViewNode_Initialize(OpcUa_ViewNode* p) { uastack::initializeStruct(&OpcUa_ViewNode_EncodeableType, p); }
OpcUa_Void OpcUa_ViewNode_Clear(OpcUa_ViewNode* p) { uastack::clearStruct(&OpcUa_ViewNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ViewNode_CopyTo(const OpcUa_ViewNode* s, OpcUa_ViewNode* d) { return uastack::copyStruct(&OpcUa_ViewNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ViewNode_Copy(const OpcUa_ViewNode* s, OpcUa_ViewNode** pp) { return uastack::copyStructNew(&OpcUa_ViewNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ViewNode_Compare(const OpcUa_ViewNode* a, const OpcUa_ViewNode* b) { return uastack::compareStruct(&OpcUa_ViewNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataTypeNode_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DataTypeNode, NodeId), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_DataTypeNode, NodeClass), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_DataTypeNode, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_DataTypeNode, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_DataTypeNode, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataTypeNode, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataTypeNode, UserWriteMask), 0, nullptr},
    {"RolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataTypeNode, RolePermissions), offsetof(OpcUa_DataTypeNode, NoOfRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"UserRolePermissions", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataTypeNode, UserRolePermissions), offsetof(OpcUa_DataTypeNode, NoOfUserRolePermissions), &OpcUa_RolePermissionType_EncodeableType},
    {"AccessRestrictions", OpcUa_Types_UInt16, 0, 0, offsetof(OpcUa_DataTypeNode, AccessRestrictions), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataTypeNode, References), offsetof(OpcUa_DataTypeNode, NoOfReferences), &OpcUa_ReferenceNode_EncodeableType},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DataTypeNode, IsAbstract), 0, nullptr},
    {"DataTypeDefinition", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_DataTypeNode, DataTypeDefinition), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DataTypeNode_EncodeableType = {"DataTypeNode", 282, 284, 283, nullptr, sizeof(OpcUa_DataTypeNode), 13, DataTypeNode_Fields};
OpcUa_Void OpcUa_DataTypeNode_Initialize(OpcUa_DataTypeNode* p) { uastack::initializeStruct(&OpcUa_DataTypeNode_EncodeableType, p); }
OpcUa_Void OpcUa_DataTypeNode_Clear(OpcUa_DataTypeNode* p) { uastack::clearStruct(&OpcUa_DataTypeNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataTypeNode_CopyTo(const OpcUa_DataTypeNode* s, OpcUa_DataTypeNode* d) { return uastack::copyStruct(&OpcUa_DataTypeNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataTypeNode_Copy(const OpcUa_DataTypeNode* s, OpcUa_DataTypeNode** pp) { return uastack::copyStructNew(&OpcUa_DataTypeNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataTypeNode_Compare(const OpcUa_DataTypeNode* a, const OpcUa_DataTypeNode* b) { return uastack::compareStruct(&OpcUa_DataTypeNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReferenceNode_Fields[] = {
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ReferenceNode, ReferenceTypeId), 0, nullptr},
    {"IsInverse", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReferenceNode, IsInverse), 0, nullptr},
    {"TargetId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_ReferenceNode, TargetId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReferenceNode_EncodeableType = {"ReferenceNode", 285, 287, 286, nullptr, sizeof(OpcUa_ReferenceNode), 3, ReferenceNode_Fields};
OpcUa_Void OpcUa_ReferenceNode_Initialize(OpcUa_ReferenceNode* p) { uastack::initializeStruct(&OpcUa_ReferenceNode_EncodeableType, p); }
OpcUa_Void OpcUa_ReferenceNode_Clear(OpcUa_ReferenceNode* p) { uastack::clearStruct(&OpcUa_ReferenceNode_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReferenceNode_CopyTo(const OpcUa_ReferenceNode* s, OpcUa_ReferenceNode* d) { return uastack::copyStruct(&OpcUa_ReferenceNode_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReferenceNode_Copy(const OpcUa_ReferenceNode* s, OpcUa_ReferenceNode** pp) { return uastack::copyStructNew(&OpcUa_ReferenceNode_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReferenceNode_Compare(const OpcUa_ReferenceNode* a, const OpcUa_ReferenceNode* b) { return uastack::compareStruct(&OpcUa_ReferenceNode_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor Argument_Fields[] = {
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_Argument, Name), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_Argument, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_Argument, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_Argument, ArrayDimensions), offsetof(OpcUa_Argument, NoOfArrayDimensions), nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_Argument, Description), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_Argument_EncodeableType = {"Argument", 296, 298, 297, nullptr, sizeof(OpcUa_Argument), 5, Argument_Fields};
OpcUa_Void OpcUa_Argument_Initialize(OpcUa_Argument* p) { uastack::initializeStruct(&OpcUa_Argument_EncodeableType, p); }
OpcUa_Void OpcUa_Argument_Clear(OpcUa_Argument* p) { uastack::clearStruct(&OpcUa_Argument_EncodeableType, p); }
OpcUa_StatusCode OpcUa_Argument_CopyTo(const OpcUa_Argument* s, OpcUa_Argument* d) { return uastack::copyStruct(&OpcUa_Argument_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_Argument_Copy(const OpcUa_Argument* s, OpcUa_Argument** pp) { return uastack::copyStructNew(&OpcUa_Argument_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_Argument_Compare(const OpcUa_Argument* a, const OpcUa_Argument* b) { return uastack::compareStruct(&OpcUa_Argument_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EnumValueType_Fields[] = {
    {"Value", OpcUa_Types_Int64, 0, 0, offsetof(OpcUa_EnumValueType, Value), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_EnumValueType, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_EnumValueType, Description), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EnumValueType_EncodeableType = {"EnumValueType", 7594, 8251, 7616, nullptr, sizeof(OpcUa_EnumValueType), 3, EnumValueType_Fields};
OpcUa_Void OpcUa_EnumValueType_Initialize(OpcUa_EnumValueType* p) { uastack::initializeStruct(&OpcUa_EnumValueType_EncodeableType, p); }
OpcUa_Void OpcUa_EnumValueType_Clear(OpcUa_EnumValueType* p) { uastack::clearStruct(&OpcUa_EnumValueType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EnumValueType_CopyTo(const OpcUa_EnumValueType* s, OpcUa_EnumValueType* d) { return uastack::copyStruct(&OpcUa_EnumValueType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EnumValueType_Copy(const OpcUa_EnumValueType* s, OpcUa_EnumValueType** pp) { return uastack::copyStructNew(&OpcUa_EnumValueType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EnumValueType_Compare(const OpcUa_EnumValueType* a, const OpcUa_EnumValueType* b) { return uastack::compareStruct(&OpcUa_EnumValueType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EnumField_Fields[] = {
    {"Value", OpcUa_Types_Int64, 0, 0, offsetof(OpcUa_EnumField, Value), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_EnumField, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_EnumField, Description), 0, nullptr},
    {"Name", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EnumField, Name), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EnumField_EncodeableType = {"EnumField", 102, 14845, 14801, nullptr, sizeof(OpcUa_EnumField), 4, EnumField_Fields};
OpcUa_Void OpcUa_EnumField_Initialize(OpcUa_EnumField* p) { uastack::initializeStruct(&OpcUa_EnumField_EncodeableType, p); }
OpcUa_Void OpcUa_EnumField_Clear(OpcUa_EnumField* p) { uastack::clearStruct(&OpcUa_EnumField_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EnumField_CopyTo(const OpcUa_EnumField* s, OpcUa_EnumField* d) { return uastack::copyStruct(&OpcUa_EnumField_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EnumField_Copy(const OpcUa_EnumField* s, OpcUa_EnumField** pp) { return uastack::copyStructNew(&OpcUa_EnumField_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EnumField_Compare(const OpcUa_EnumField* a, const OpcUa_EnumField* b) { return uastack::compareStruct(&OpcUa_EnumField_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor OptionSet_Fields[] = {
    {"Value", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_OptionSet, Value), 0, nullptr},
    {"ValidBits", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_OptionSet, ValidBits), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_OptionSet_EncodeableType = {"OptionSet", 12755, 12765, 12757, nullptr, sizeof(OpcUa_OptionSet), 2, OptionSet_Fields};
OpcUa_Void OpcUa_OptionSet_Initialize(OpcUa_OptionSet* p) { uastack::initializeStruct(&OpcUa_OptionSet_EncodeableType, p); }
OpcUa_Void OpcUa_OptionSet_Clear(OpcUa_OptionSet* p) { uastack::clearStruct(&OpcUa_OptionSet_EncodeableType, p); }
OpcUa_StatusCode OpcUa_OptionSet_CopyTo(const OpcUa_OptionSet* s, OpcUa_OptionSet* d) { return uastack::copyStruct(&OpcUa_OptionSet_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_OptionSet_Copy(const OpcUa_OptionSet* s, OpcUa_OptionSet** pp) { return uastack::copyStructNew(&OpcUa_OptionSet_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_OptionSet_Compare(const OpcUa_OptionSet* a, const OpcUa_OptionSet* b) { return uastack::compareStruct(&OpcUa_OptionSet_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_Union_EncodeableType = {"Union", 12756, 12766, 12758, nullptr, sizeof(OpcUa_Union), 0, nullptr};
OpcUa_Void OpcUa_Union_Initialize(OpcUa_Union* p) { uastack::initializeStruct(&OpcUa_Union_EncodeableType, p); }
OpcUa_Void OpcUa_Union_Clear(OpcUa_Union* p) { uastack::clearStruct(&OpcUa_Union_EncodeableType, p); }
OpcUa_StatusCode OpcUa_Union_CopyTo(const OpcUa_Union* s, OpcUa_Union* d) { return uastack::copyStruct(&OpcUa_Union_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_Union_Copy(const OpcUa_Union* s, OpcUa_Union** pp) { return uastack::copyStructNew(&OpcUa_Union_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_Union_Compare(const OpcUa_Union* a, const OpcUa_Union* b) { return uastack::compareStruct(&OpcUa_Union_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TimeZoneDataType_Fields[] = {
    {"Offset", OpcUa_Types_Int16, 0, 0, offsetof(OpcUa_TimeZoneDataType, Offset), 0, nullptr},
    {"DaylightSavingInOffset", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_TimeZoneDataType, DaylightSavingInOffset), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_TimeZoneDataType_EncodeableType = {"TimeZoneDataType", 8912, 8917, 8913, nullptr, sizeof(OpcUa_TimeZoneDataType), 2, TimeZoneDataType_Fields};
OpcUa_Void OpcUa_TimeZoneDataType_Initialize(OpcUa_TimeZoneDataType* p) { uastack::initializeStruct(&OpcUa_TimeZoneDataType_EncodeableType, p); }
OpcUa_Void OpcUa_TimeZoneDataType_Clear(OpcUa_TimeZoneDataType* p) { uastack::clearStruct(&OpcUa_TimeZoneDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TimeZoneDataType_CopyTo(const OpcUa_TimeZoneDataType* s, OpcUa_TimeZoneDataType* d) { return uastack::copyStruct(&OpcUa_TimeZoneDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TimeZoneDataType_Copy(const OpcUa_TimeZoneDataType* s, OpcUa_TimeZoneDataType** pp) { return uastack::copyStructNew(&OpcUa_TimeZoneDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TimeZoneDataType_Compare(const OpcUa_TimeZoneDataType* a, const OpcUa_TimeZoneDataType* b) { return uastack::compareStruct(&OpcUa_TimeZoneDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ApplicationDescription_Fields[] = {
    {"ApplicationUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ApplicationDescription, ApplicationUri), 0, nullptr},
    {"ProductUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ApplicationDescription, ProductUri), 0, nullptr},
    {"ApplicationName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ApplicationDescription, ApplicationName), 0, nullptr},
    {"ApplicationType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ApplicationDescription, ApplicationType), 0, nullptr},
    {"GatewayServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ApplicationDescription, GatewayServerUri), 0, nullptr},
    {"DiscoveryProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ApplicationDescription, DiscoveryProfileUri), 0, nullptr},
    {"DiscoveryUrls", OpcUa_Types_String, 1, 0, offsetof(OpcUa_ApplicationDescription, DiscoveryUrls), offsetof(OpcUa_ApplicationDescription, NoOfDiscoveryUrls), nullptr},
};
OpcUa_EncodeableType OpcUa_ApplicationDescription_EncodeableType = {"ApplicationDescription", 308, 310, 309, nullptr, sizeof(OpcUa_ApplicationDescription), 7, ApplicationDescription_Fields};
OpcUa_Void OpcUa_ApplicationDescription_Initialize(OpcUa_ApplicationDescription* p) { uastack::initializeStruct(&OpcUa_ApplicationDescription_EncodeableType, p); }
OpcUa_Void OpcUa_ApplicationDescription_Clear(OpcUa_ApplicationDescription* p) { uastack::clearStruct(&OpcUa_ApplicationDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ApplicationDescription_CopyTo(const OpcUa_ApplicationDescription* s, OpcUa_ApplicationDescription* d) { return uastack::copyStruct(&OpcUa_ApplicationDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ApplicationDescription_Copy(const OpcUa_ApplicationDescription* s, OpcUa_ApplicationDescription** pp) { return uastack::copyStructNew(&OpcUa_ApplicationDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ApplicationDescription_Compare(const OpcUa_ApplicationDescription* a, const OpcUa_ApplicationDescription* b) { return uastack::compareStruct(&OpcUa_ApplicationDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RequestHeader_Fields[] = {
    {"AuthenticationToken", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_RequestHeader, AuthenticationToken), 0, nullptr},
    {"Timestamp", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_RequestHeader, Timestamp), 0, nullptr},
    {"RequestHandle", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_RequestHeader, RequestHandle), 0, nullptr},
    {"ReturnDiagnostics", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_RequestHeader, ReturnDiagnostics), 0, nullptr},
    {"AuditEntryId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_RequestHeader, AuditEntryId), 0, nullptr},
    {"TimeoutHint", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_RequestHeader, TimeoutHint), 0, nullptr},
    {"AdditionalHeader", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_RequestHeader, AdditionalHeader), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_RequestHeader_EncodeableType = {"RequestHeader", 389, 391, 390, nullptr, sizeof(OpcUa_RequestHeader), 7, RequestHeader_Fields};
OpcUa_Void OpcUa_RequestHeader_Initialize(OpcUa_RequestHeader* p) { uastack::initializeStruct(&OpcUa_RequestHeader_EncodeableType, p); }
OpcUa_Void OpcUa_RequestHeader_Clear(OpcUa_RequestHeader* p) { uastack::clearStruct(&OpcUa_RequestHeader_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RequestHeader_CopyTo(const OpcUa_RequestHeader* s, OpcUa_RequestHeader* d) { return uastack::copyStruct(&OpcUa_RequestHeader_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RequestHeader_Copy(const OpcUa_RequestHeader* s, OpcUa_RequestHeader** pp) { return uastack::copyStructNew(&OpcUa_RequestHeader_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RequestHeader_Compare(const OpcUa_RequestHeader* a, const OpcUa_RequestHeader* b) { return uastack::compareStruct(&OpcUa_RequestHeader_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ResponseHeader_Fields[] = {
    {"Timestamp", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ResponseHeader, Timestamp), 0, nullptr},
    {"RequestHandle", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ResponseHeader, RequestHandle), 0, nullptr},
    {"ServiceResult", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_ResponseHeader, ServiceResult), 0, nullptr},
    {"ServiceDiagnostics", OpcUa_Types_DiagnosticInfo, 0, 0, offsetof(OpcUa_ResponseHeader, ServiceDiagnostics), 0, nullptr},
    {"StringTable", OpcUa_Types_String, 1, 0, offsetof(OpcUa_ResponseHeader, StringTable), offsetof(OpcUa_ResponseHeader, NoOfStringTable), nullptr},
    {"AdditionalHeader", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_ResponseHeader, AdditionalHeader), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ResponseHeader_EncodeableType = {"ResponseHeader", 392, 394, 393, nullptr, sizeof(OpcUa_ResponseHeader), 6, ResponseHeader_Fields};
OpcUa_Void OpcUa_ResponseHeader_Initialize(OpcUa_ResponseHeader* p) { uastack::initializeStruct(&OpcUa_ResponseHeader_EncodeableType, p); }
OpcUa_Void OpcUa_ResponseHeader_Clear(OpcUa_ResponseHeader* p) { uastack::clearStruct(&OpcUa_ResponseHeader_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ResponseHeader_CopyTo(const OpcUa_ResponseHeader* s, OpcUa_ResponseHeader* d) { return uastack::copyStruct(&OpcUa_ResponseHeader_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ResponseHeader_Copy(const OpcUa_ResponseHeader* s, OpcUa_ResponseHeader** pp) { return uastack::copyStructNew(&OpcUa_ResponseHeader_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ResponseHeader_Compare(const OpcUa_ResponseHeader* a, const OpcUa_ResponseHeader* b) { return uastack::compareStruct(&OpcUa_ResponseHeader_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ServiceFault_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ServiceFault, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ServiceFault_EncodeableType = {"ServiceFault", 395, 397, 396, nullptr, sizeof(OpcUa_ServiceFault), 1, ServiceFault_Fields};
OpcUa_Void OpcUa_ServiceFault_Initialize(OpcUa_ServiceFault* p) { uastack::initializeStruct(&OpcUa_ServiceFault_EncodeableType, p); }
OpcUa_Void OpcUa_ServiceFault_Clear(OpcUa_ServiceFault* p) { uastack::clearStruct(&OpcUa_ServiceFault_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ServiceFault_CopyTo(const OpcUa_ServiceFault* s, OpcUa_ServiceFault* d) { return uastack::copyStruct(&OpcUa_ServiceFault_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ServiceFault_Copy(const OpcUa_ServiceFault* s, OpcUa_ServiceFault** pp) { return uastack::copyStructNew(&OpcUa_ServiceFault_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ServiceFault_Compare(const OpcUa_ServiceFault* a, const OpcUa_ServiceFault* b) { return uastack::compareStruct(&OpcUa_ServiceFault_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SessionlessInvokeRequestType_Fields[] = {
    {"UrisVersion", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_SessionlessInvokeRequestType, UrisVersion), offsetof(OpcUa_SessionlessInvokeRequestType, NoOfUrisVersion), nullptr},
    {"NamespaceUris", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionlessInvokeRequestType, NamespaceUris), offsetof(OpcUa_SessionlessInvokeRequestType, NoOfNamespaceUris), nullptr},
    {"ServerUris", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionlessInvokeRequestType, ServerUris), offsetof(OpcUa_SessionlessInvokeRequestType, NoOfServerUris), nullptr},
    {"LocaleIds", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionlessInvokeRequestType, LocaleIds), offsetof(OpcUa_SessionlessInvokeRequestType, NoOfLocaleIds), nullptr},
    {"ServiceId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionlessInvokeRequestType, ServiceId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SessionlessInvokeRequestType_EncodeableType = {"SessionlessInvokeRequestType", 15901, 15903, 15902, nullptr, sizeof(OpcUa_SessionlessInvokeRequestType), 5, SessionlessInvokeRequestType_Fields};
OpcUa_Void OpcUa_SessionlessInvokeRequestType_Initialize(OpcUa_SessionlessInvokeRequestType* p) { uastack::initializeStruct(&OpcUa_SessionlessInvokeRequestType_EncodeableType, p); }
OpcUa_Void OpcUa_SessionlessInvokeRequestType_Clear(OpcUa_SessionlessInvokeRequestType* p) { uastack::clearStruct(&OpcUa_SessionlessInvokeRequestType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SessionlessInvokeRequestType_CopyTo(const OpcUa_SessionlessInvokeRequestType* s, OpcUa_SessionlessInvokeRequestType* d) { return uastack::copyStruct(&OpcUa_SessionlessInvokeRequestType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SessionlessInvokeRequestType_Copy(const OpcUa_SessionlessInvokeRequestType* s, OpcUa_SessionlessInvokeRequestType** pp) { return uastack::copyStructNew(&OpcUa_SessionlessInvokeRequestType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SessionlessInvokeRequestType_Compare(const OpcUa_SessionlessInvokeRequestType* a, const OpcUa_SessionlessInvokeRequestType* b) { return uastack::compareStruct(&OpcUa_SessionlessInvokeRequestType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SessionlessInvokeResponseType_Fields[] = {
    {"NamespaceUris", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionlessInvokeResponseType, NamespaceUris), offsetof(OpcUa_SessionlessInvokeResponseType, NoOfNamespaceUris), nullptr},
    {"ServerUris", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionlessInvokeResponseType, ServerUris), offsetof(OpcUa_SessionlessInvokeResponseType, NoOfServerUris), nullptr},
    {"ServiceId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionlessInvokeResponseType, ServiceId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SessionlessInvokeResponseType_EncodeableType = {"SessionlessInvokeResponseType", 20999, 21001, 21000, nullptr, sizeof(OpcUa_SessionlessInvokeResponseType), 3, SessionlessInvokeResponseType_Fields};
OpcUa_Void OpcUa_SessionlessInvokeResponseType_Initialize(OpcUa_SessionlessInvokeResponseType* p) { uastack::initializeStruct(&OpcUa_SessionlessInvokeResponseType_EncodeableType, p); }
OpcUa_Void OpcUa_SessionlessInvokeResponseType_Clear(OpcUa_SessionlessInvokeResponseType* p) { uastack::clearStruct(&OpcUa_SessionlessInvokeResponseType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SessionlessInvokeResponseType_CopyTo(const OpcUa_SessionlessInvokeResponseType* s, OpcUa_SessionlessInvokeResponseType* d) { return uastack::copyStruct(&OpcUa_SessionlessInvokeResponseType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SessionlessInvokeResponseType_Copy(const OpcUa_SessionlessInvokeResponseType* s, OpcUa_SessionlessInvokeResponseType** pp) { return uastack::copyStructNew(&OpcUa_SessionlessInvokeResponseType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SessionlessInvokeResponseType_Compare(const OpcUa_SessionlessInvokeResponseType* a, const OpcUa_SessionlessInvokeResponseType* b) { return uastack::compareStruct(&OpcUa_SessionlessInvokeResponseType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor FindServersRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_FindServersRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"EndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_FindServersRequest, EndpointUrl), 0, nullptr},
    {"LocaleIds", OpcUa_Types_String, 1, 0, offsetof(OpcUa_FindServersRequest, LocaleIds), offsetof(OpcUa_FindServersRequest, NoOfLocaleIds), nullptr},
    {"ServerUris", OpcUa_Types_String, 1, 0, offsetof(OpcUa_FindServersRequest, ServerUris), offsetof(OpcUa_FindServersRequest, NoOfServerUris), nullptr},
};
OpcUa_EncodeableType OpcUa_FindServersRequest_EncodeableType = {"FindServersRequest", 420, 422, 421, nullptr, sizeof(OpcUa_FindServersRequest), 4, FindServersRequest_Fields};
OpcUa_Void OpcUa_FindServersRequest_Initialize(OpcUa_FindServersRequest* p) { uastack::initializeStruct(&OpcUa_FindServersRequest_EncodeableType, p); }
OpcUa_Void OpcUa_FindServersRequest_Clear(OpcUa_FindServersRequest* p) { uastack::clearStruct(&OpcUa_FindServersRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FindServersRequest_CopyTo(const OpcUa_FindServersRequest* s, OpcUa_FindServersRequest* d) { return uastack::copyStruct(&OpcUa_FindServersRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FindServersRequest_Copy(const OpcUa_FindServersRequest* s, OpcUa_FindServersRequest** pp) { return uastack::copyStructNew(&OpcUa_FindServersRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FindServersRequest_Compare(const OpcUa_FindServersRequest* a, const OpcUa_FindServersRequest* b) { return uastack::compareStruct(&OpcUa_FindServersRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor FindServersResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_FindServersResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Servers", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_FindServersResponse, Servers), offsetof(OpcUa_FindServersResponse, NoOfServers), &OpcUa_ApplicationDescription_EncodeableType},
};
OpcUa_EncodeableType OpcUa_FindServersResponse_EncodeableType = {"FindServersResponse", 423, 425, 424, nullptr, sizeof(OpcUa_FindServersResponse), 2, FindServersResponse_Fields};
OpcUa_Void OpcUa_FindServersResponse_Initialize(OpcUa_FindServersResponse* p) { uastack::initializeStruct(&OpcUa_FindServersResponse_EncodeableType, p); }
OpcUa_Void OpcUa_FindServersResponse_Clear(OpcUa_FindServersResponse* p) { uastack::clearStruct(&OpcUa_FindServersResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FindServersResponse_CopyTo(const OpcUa_FindServersResponse* s, OpcUa_FindServersResponse* d) { return uastack::copyStruct(&OpcUa_FindServersResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FindServersResponse_Copy(const OpcUa_FindServersResponse* s, OpcUa_FindServersResponse** pp) { return uastack::copyStructNew(&OpcUa_FindServersResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FindServersResponse_Compare(const OpcUa_FindServersResponse* a, const OpcUa_FindServersResponse* b) { return uastack::compareStruct(&OpcUa_FindServersResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ServerOnNetwork_Fields[] = {
    {"RecordId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerOnNetwork, RecordId), 0, nullptr},
    {"ServerName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ServerOnNetwork, ServerName), 0, nullptr},
    {"DiscoveryUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ServerOnNetwork, DiscoveryUrl), 0, nullptr},
    {"ServerCapabilities", OpcUa_Types_String, 1, 0, offsetof(OpcUa_ServerOnNetwork, ServerCapabilities), offsetof(OpcUa_ServerOnNetwork, NoOfServerCapabilities), nullptr},
};
OpcUa_EncodeableType OpcUa_ServerOnNetwork_EncodeableType = {"ServerOnNetwork", 12189, 12207, 12195, nullptr, sizeof(OpcUa_ServerOnNetwork), 4, ServerOnNetwork_Fields};
OpcUa_Void OpcUa_ServerOnNetwork_Initialize(OpcUa_ServerOnNetwork* p) { uastack::initializeStruct(&OpcUa_ServerOnNetwork_EncodeableType, p); }
OpcUa_Void OpcUa_ServerOnNetwork_Clear(OpcUa_ServerOnNetwork* p) { uastack::clearStruct(&OpcUa_ServerOnNetwork_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ServerOnNetwork_CopyTo(const OpcUa_ServerOnNetwork* s, OpcUa_ServerOnNetwork* d) { return uastack::copyStruct(&OpcUa_ServerOnNetwork_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ServerOnNetwork_Copy(const OpcUa_ServerOnNetwork* s, OpcUa_ServerOnNetwork** pp) { return uastack::copyStructNew(&OpcUa_ServerOnNetwork_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ServerOnNetwork_Compare(const OpcUa_ServerOnNetwork* a, const OpcUa_ServerOnNetwork* b) { return uastack::compareStruct(&OpcUa_ServerOnNetwork_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor FindServersOnNetworkRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_FindServersOnNetworkRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"StartingRecordId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_FindServersOnNetworkRequest, StartingRecordId), 0, nullptr},
    {"MaxRecordsToReturn", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_FindServersOnNetworkRequest, MaxRecordsToReturn), 0, nullptr},
    {"ServerCapabilityFilter", OpcUa_Types_String, 1, 0, offsetof(OpcUa_FindServersOnNetworkRequest, ServerCapabilityFilter), offsetof(OpcUa_FindServersOnNetworkRequest, NoOfServerCapabilityFilter), nullptr},
};
OpcUa_EncodeableType OpcUa_FindServersOnNetworkRequest_EncodeableType = {"FindServersOnNetworkRequest", 12190, 12208, 12196, nullptr, sizeof(OpcUa_FindServersOnNetworkRequest), 4, FindServersOnNetworkRequest_Fields};
OpcUa_Void OpcUa_FindServersOnNetworkRequest_Initialize(OpcUa_FindServersOnNetworkRequest* p) { uastack::initializeStruct(&OpcUa_FindServersOnNetworkRequest_EncodeableType, p); }
OpcUa_Void OpcUa_FindServersOnNetworkRequest_Clear(OpcUa_FindServersOnNetworkRequest* p) { uastack::clearStruct(&OpcUa_FindServersOnNetworkRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FindServersOnNetworkRequest_CopyTo(const OpcUa_FindServersOnNetworkRequest* s, OpcUa_FindServersOnNetworkRequest* d) { return uastack::copyStruct(&OpcUa_FindServersOnNetworkRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FindServersOnNetworkRequest_Copy(const OpcUa_FindServersOnNetworkRequest* s, OpcUa_FindServersOnNetworkRequest** pp) { return uastack::copyStructNew(&OpcUa_FindServersOnNetworkRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FindServersOnNetworkRequest_Compare(const OpcUa_FindServersOnNetworkRequest* a, const OpcUa_FindServersOnNetworkRequest* b) { return uastack::compareStruct(&OpcUa_FindServersOnNetworkRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor FindServersOnNetworkResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_FindServersOnNetworkResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"LastCounterResetTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_FindServersOnNetworkResponse, LastCounterResetTime), 0, nullptr},
    {"Servers", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_FindServersOnNetworkResponse, Servers), offsetof(OpcUa_FindServersOnNetworkResponse, NoOfServers), &OpcUa_ServerOnNetwork_EncodeableType},
};
OpcUa_EncodeableType OpcUa_FindServersOnNetworkResponse_EncodeableType = {"FindServersOnNetworkResponse", 12191, 12209, 12197, nullptr, sizeof(OpcUa_FindServersOnNetworkResponse), 3, FindServersOnNetworkResponse_Fields};
OpcUa_Void OpcUa_FindServersOnNetworkResponse_Initialize(OpcUa_FindServersOnNetworkResponse* p) { uastack::initializeStruct(&OpcUa_FindServersOnNetworkResponse_EncodeableType, p); }
OpcUa_Void OpcUa_FindServersOnNetworkResponse_Clear(OpcUa_FindServersOnNetworkResponse* p) { uastack::clearStruct(&OpcUa_FindServersOnNetworkResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FindServersOnNetworkResponse_CopyTo(const OpcUa_FindServersOnNetworkResponse* s, OpcUa_FindServersOnNetworkResponse* d) { return uastack::copyStruct(&OpcUa_FindServersOnNetworkResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FindServersOnNetworkResponse_Copy(const OpcUa_FindServersOnNetworkResponse* s, OpcUa_FindServersOnNetworkResponse** pp) { return uastack::copyStructNew(&OpcUa_FindServersOnNetworkResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FindServersOnNetworkResponse_Compare(const OpcUa_FindServersOnNetworkResponse* a, const OpcUa_FindServersOnNetworkResponse* b) { return uastack::compareStruct(&OpcUa_FindServersOnNetworkResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UserTokenPolicy_Fields[] = {
    {"PolicyId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserTokenPolicy, PolicyId), 0, nullptr},
    {"TokenType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UserTokenPolicy, TokenType), 0, nullptr},
    {"IssuedTokenType", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserTokenPolicy, IssuedTokenType), 0, nullptr},
    {"IssuerEndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserTokenPolicy, IssuerEndpointUrl), 0, nullptr},
    {"SecurityPolicyUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserTokenPolicy, SecurityPolicyUri), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_UserTokenPolicy_EncodeableType = {"UserTokenPolicy", 304, 306, 305, nullptr, sizeof(OpcUa_UserTokenPolicy), 5, UserTokenPolicy_Fields};
OpcUa_Void OpcUa_UserTokenPolicy_Initialize(OpcUa_UserTokenPolicy* p) { uastack::initializeStruct(&OpcUa_UserTokenPolicy_EncodeableType, p); }
OpcUa_Void OpcUa_UserTokenPolicy_Clear(OpcUa_UserTokenPolicy* p) { uastack::clearStruct(&OpcUa_UserTokenPolicy_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UserTokenPolicy_CopyTo(const OpcUa_UserTokenPolicy* s, OpcUa_UserTokenPolicy* d) { return uastack::copyStruct(&OpcUa_UserTokenPolicy_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UserTokenPolicy_Copy(const OpcUa_UserTokenPolicy* s, OpcUa_UserTokenPolicy** pp) { return uastack::copyStructNew(&OpcUa_UserTokenPolicy_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UserTokenPolicy_Compare(const OpcUa_UserTokenPolicy* a, const OpcUa_UserTokenPolicy* b) { return uastack::compareStruct(&OpcUa_UserTokenPolicy_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EndpointDescription_Fields[] = {
    {"EndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EndpointDescription, EndpointUrl), 0, nullptr},
    {"Server", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_EndpointDescription, Server), 0, &OpcUa_ApplicationDescription_EncodeableType},
    {"ServerCertificate", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_EndpointDescription, ServerCertificate), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointDescription, SecurityMode), 0, nullptr},
    {"SecurityPolicyUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EndpointDescription, SecurityPolicyUri), 0, nullptr},
    {"UserIdentityTokens", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_EndpointDescription, UserIdentityTokens), offsetof(OpcUa_EndpointDescription, NoOfUserIdentityTokens), &OpcUa_UserTokenPolicy_EncodeableType},
    {"TransportProfileUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EndpointDescription, TransportProfileUri), 0, nullptr},
    {"SecurityLevel", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_EndpointDescription, SecurityLevel), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EndpointDescription_EncodeableType = {"EndpointDescription", 312, 314, 313, nullptr, sizeof(OpcUa_EndpointDescription), 8, EndpointDescription_Fields};
OpcUa_Void OpcUa_EndpointDescription_Initialize(OpcUa_EndpointDescription* p) { uastack::initializeStruct(&OpcUa_EndpointDescription_EncodeableType, p); }
OpcUa_Void OpcUa_EndpointDescription_Clear(OpcUa_EndpointDescription* p) { uastack::clearStruct(&OpcUa_EndpointDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EndpointDescription_CopyTo(const OpcUa_EndpointDescription* s, OpcUa_EndpointDescription* d) { return uastack::copyStruct(&OpcUa_EndpointDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EndpointDescription_Copy(const OpcUa_EndpointDescription* s, OpcUa_EndpointDescription** pp) { return uastack::copyStructNew(&OpcUa_EndpointDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EndpointDescription_Compare(const OpcUa_EndpointDescription* a, const OpcUa_EndpointDescription* b) { return uastack::compareStruct(&OpcUa_EndpointDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor GetEndpointsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_GetEndpointsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"EndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_GetEndpointsRequest, EndpointUrl), 0, nullptr},
    {"LocaleIds", OpcUa_Types_String, 1, 0, offsetof(OpcUa_GetEndpointsRequest, LocaleIds), offsetof(OpcUa_GetEndpointsRequest, NoOfLocaleIds), nullptr},
    {"ProfileUris", OpcUa_Types_String, 1, 0, offsetof(OpcUa_GetEndpointsRequest, ProfileUris), offsetof(OpcUa_GetEndpointsRequest, NoOfProfileUris), nullptr},
};
OpcUa_EncodeableType OpcUa_GetEndpointsRequest_EncodeableType = {"GetEndpointsRequest", 426, 428, 427, nullptr, sizeof(OpcUa_GetEndpointsRequest), 4, GetEndpointsRequest_Fields};
OpcUa_Void OpcUa_GetEndpointsRequest_Initialize(OpcUa_GetEndpointsRequest* p) { uastack::initializeStruct(&OpcUa_GetEndpointsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_GetEndpointsRequest_Clear(OpcUa_GetEndpointsRequest* p) { uastack::clearStruct(&OpcUa_GetEndpointsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_GetEndpointsRequest_CopyTo(const OpcUa_GetEndpointsRequest* s, OpcUa_GetEndpointsRequest* d) { return uastack::copyStruct(&OpcUa_GetEndpointsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_GetEndpointsRequest_Copy(const OpcUa_GetEndpointsRequest* s, OpcUa_GetEndpointsRequest** pp) { return uastack::copyStructNew(&OpcUa_GetEndpointsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_GetEndpointsRequest_Compare(const OpcUa_GetEndpointsRequest* a, const OpcUa_GetEndpointsRequest* b) { return uastack::compareStruct(&OpcUa_GetEndpointsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor GetEndpointsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_GetEndpointsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Endpoints", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_GetEndpointsResponse, Endpoints), offsetof(OpcUa_GetEndpointsResponse, NoOfEndpoints), &OpcUa_EndpointDescription_EncodeableType},
};
OpcUa_EncodeableType OpcUa_GetEndpointsResponse_EncodeableType = {"GetEndpointsResponse", 429, 431, 430, nullptr, sizeof(OpcUa_GetEndpointsResponse), 2, GetEndpointsResponse_Fields};
OpcUa_Void OpcUa_GetEndpointsResponse_Initialize(OpcUa_GetEndpointsResponse* p) { uastack::initializeStruct(&OpcUa_GetEndpointsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_GetEndpointsResponse_Clear(OpcUa_GetEndpointsResponse* p) { uastack::clearStruct(&OpcUa_GetEndpointsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_GetEndpointsResponse_CopyTo(const OpcUa_GetEndpointsResponse* s, OpcUa_GetEndpointsResponse* d) { return uastack::copyStruct(&OpcUa_GetEndpointsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_GetEndpointsResponse_Copy(const OpcUa_GetEndpointsResponse* s, OpcUa_GetEndpointsResponse** pp) { return uastack::copyStructNew(&OpcUa_GetEndpointsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_GetEndpointsResponse_Compare(const OpcUa_GetEndpointsResponse* a, const OpcUa_GetEndpointsResponse* b) { return uastack::compareStruct(&OpcUa_GetEndpointsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisteredServer_Fields[] = {
    {"ServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_RegisteredServer, ServerUri), 0, nullptr},
    {"ProductUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_RegisteredServer, ProductUri), 0, nullptr},
    {"ServerNames", OpcUa_Types_LocalizedText, 1, 0, offsetof(OpcUa_RegisteredServer, ServerNames), offsetof(OpcUa_RegisteredServer, NoOfServerNames), nullptr},
    {"ServerType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_RegisteredServer, ServerType), 0, nullptr},
    {"GatewayServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_RegisteredServer, GatewayServerUri), 0, nullptr},
    {"DiscoveryUrls", OpcUa_Types_String, 1, 0, offsetof(OpcUa_RegisteredServer, DiscoveryUrls), offsetof(OpcUa_RegisteredServer, NoOfDiscoveryUrls), nullptr},
    {"SemaphoreFilePath", OpcUa_Types_String, 0, 0, offsetof(OpcUa_RegisteredServer, SemaphoreFilePath), 0, nullptr},
    {"IsOnline", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_RegisteredServer, IsOnline), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_RegisteredServer_EncodeableType = {"RegisteredServer", 432, 434, 433, nullptr, sizeof(OpcUa_RegisteredServer), 8, RegisteredServer_Fields};
OpcUa_Void OpcUa_RegisteredServer_Initialize(OpcUa_RegisteredServer* p) { uastack::initializeStruct(&OpcUa_RegisteredServer_EncodeableType, p); }
OpcUa_Void OpcUa_RegisteredServer_Clear(OpcUa_RegisteredServer* p) { uastack::clearStruct(&OpcUa_RegisteredServer_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisteredServer_CopyTo(const OpcUa_RegisteredServer* s, OpcUa_RegisteredServer* d) { return uastack::copyStruct(&OpcUa_RegisteredServer_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisteredServer_Copy(const OpcUa_RegisteredServer* s, OpcUa_RegisteredServer** pp) { return uastack::copyStructNew(&OpcUa_RegisteredServer_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisteredServer_Compare(const OpcUa_RegisteredServer* a, const OpcUa_RegisteredServer* b) { return uastack::compareStruct(&OpcUa_RegisteredServer_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisterServerRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterServerRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"Server", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterServerRequest, Server), 0, &OpcUa_RegisteredServer_EncodeableType},
};
OpcUa_EncodeableType OpcUa_RegisterServerRequest_EncodeableType = {"RegisterServerRequest", 435, 437, 436, nullptr, sizeof(OpcUa_RegisterServerRequest), 2, RegisterServerRequest_Fields};
OpcUa_Void OpcUa_RegisterServerRequest_Initialize(OpcUa_RegisterServerRequest* p) { uastack::initializeStruct(&OpcUa_RegisterServerRequest_EncodeableType, p); }
OpcUa_Void OpcUa_RegisterServerRequest_Clear(OpcUa_RegisterServerRequest* p) { uastack::clearStruct(&OpcUa_RegisterServerRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisterServerRequest_CopyTo(const OpcUa_RegisterServerRequest* s, OpcUa_RegisterServerRequest* d) { return uastack::copyStruct(&OpcUa_RegisterServerRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisterServerRequest_Copy(const OpcUa_RegisterServerRequest* s, OpcUa_RegisterServerRequest** pp) { return uastack::copyStructNew(&OpcUa_RegisterServerRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisterServerRequest_Compare(const OpcUa_RegisterServerRequest* a, const OpcUa_RegisterServerRequest* b) { return uastack::compareStruct(&OpcUa_RegisterServerRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisterServerResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterServerResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
};
OpcUa_EncodeableType OpcUa_RegisterServerResponse_EncodeableType = {"RegisterServerResponse", 438, 440, 439, nullptr, sizeof(OpcUa_RegisterServerResponse), 1, RegisterServerResponse_Fields};
OpcUa_Void OpcUa_RegisterServerResponse_Initialize(OpcUa_RegisterServerResponse* p) { uastack::initializeStruct(&OpcUa_RegisterServerResponse_EncodeableType, p); }
OpcUa_Void OpcUa_RegisterServerResponse_Clear(OpcUa_RegisterServerResponse* p) { uastack::clearStruct(&OpcUa_RegisterServerResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisterServerResponse_CopyTo(const OpcUa_RegisterServerResponse* s, OpcUa_RegisterServerResponse* d) { return uastack::copyStruct(&OpcUa_RegisterServerResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisterServerResponse_Copy(const OpcUa_RegisterServerResponse* s, OpcUa_RegisterServerResponse** pp) { return uastack::copyStructNew(&OpcUa_RegisterServerResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisterServerResponse_Compare(const OpcUa_RegisterServerResponse* a, const OpcUa_RegisterServerResponse* b) { return uastack::compareStruct(&OpcUa_RegisterServerResponse_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_DiscoveryConfiguration_EncodeableType = {"DiscoveryConfiguration", 12890, 12900, 12892, nullptr, sizeof(OpcUa_DiscoveryConfiguration), 0, nullptr};
OpcUa_Void OpcUa_DiscoveryConfiguration_Initialize(OpcUa_DiscoveryConfiguration* p) { uastack::initializeStruct(&OpcUa_DiscoveryConfiguration_EncodeableType, p); }
OpcUa_Void OpcUa_DiscoveryConfiguration_Clear(OpcUa_DiscoveryConfiguration* p) { uastack::clearStruct(&OpcUa_DiscoveryConfiguration_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DiscoveryConfiguration_CopyTo(const OpcUa_DiscoveryConfiguration* s, OpcUa_DiscoveryConfiguration* d) { return uastack::copyStruct(&OpcUa_DiscoveryConfiguration_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DiscoveryConfiguration_Copy(const OpcUa_DiscoveryConfiguration* s, OpcUa_DiscoveryConfiguration** pp) { return uastack::copyStructNew(&OpcUa_DiscoveryConfiguration_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DiscoveryConfiguration_Compare(const OpcUa_DiscoveryConfiguration* a, const OpcUa_DiscoveryConfiguration* b) { return uastack::compareStruct(&OpcUa_DiscoveryConfiguration_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MdnsDiscoveryConfiguration_Fields[] = {
    {"MdnsServerName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_MdnsDiscoveryConfiguration, MdnsServerName), 0, nullptr},
    {"ServerCapabilities", OpcUa_Types_String, 1, 0, offsetof(OpcUa_MdnsDiscoveryConfiguration, ServerCapabilities), offsetof(OpcUa_MdnsDiscoveryConfiguration, NoOfServerCapabilities), nullptr},
};
OpcUa_EncodeableType OpcUa_MdnsDiscoveryConfiguration_EncodeableType = {"MdnsDiscoveryConfiguration", 12891, 12901, 12893, nullptr, sizeof(OpcUa_MdnsDiscoveryConfiguration), 2, MdnsDiscoveryConfiguration_Fields};
OpcUa_Void OpcUa_MdnsDiscoveryConfiguration_Initialize(OpcUa_MdnsDiscoveryConfiguration* p) { uastack::initializeStruct(&OpcUa_MdnsDiscoveryConfiguration_EncodeableType, p); }
OpcUa_Void OpcUa_MdnsDiscoveryConfiguration_Clear(OpcUa_MdnsDiscoveryConfiguration* p) { uastack::clearStruct(&OpcUa_MdnsDiscoveryConfiguration_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MdnsDiscoveryConfiguration_CopyTo(const OpcUa_MdnsDiscoveryConfiguration* s, OpcUa_MdnsDiscoveryConfiguration* d) { return uastack::copyStruct(&OpcUa_MdnsDiscoveryConfiguration_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MdnsDiscoveryConfiguration_Copy(const OpcUa_MdnsDiscoveryConfiguration* s, OpcUa_MdnsDiscoveryConfiguration** pp) { return uastack::copyStructNew(&OpcUa_MdnsDiscoveryConfiguration_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MdnsDiscoveryConfiguration_Compare(const OpcUa_MdnsDiscoveryConfiguration* a, const OpcUa_MdnsDiscoveryConfiguration* b) { return uastack::compareStruct(&OpcUa_MdnsDiscoveryConfiguration_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisterServer2Request_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterServer2Request, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"Server", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterServer2Request, Server), 0, &OpcUa_RegisteredServer_EncodeableType},
    {"DiscoveryConfiguration", OpcUa_Types_ExtensionObject, 1, 0, offsetof(OpcUa_RegisterServer2Request, DiscoveryConfiguration), offsetof(OpcUa_RegisterServer2Request, NoOfDiscoveryConfiguration), nullptr},
};
OpcUa_EncodeableType OpcUa_RegisterServer2Request_EncodeableType = {"RegisterServer2Request", 12193, 12211, 12199, nullptr, sizeof(OpcUa_RegisterServer2Request), 3, RegisterServer2Request_Fields};
OpcUa_Void OpcUa_RegisterServer2Request_Initialize(OpcUa_RegisterServer2Request* p) { uastack::initializeStruct(&OpcUa_RegisterServer2Request_EncodeableType, p); }
OpcUa_Void OpcUa_RegisterServer2Request_Clear(OpcUa_RegisterServer2Request* p) { uastack::clearStruct(&OpcUa_RegisterServer2Request_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisterServer2Request_CopyTo(const OpcUa_RegisterServer2Request* s, OpcUa_RegisterServer2Request* d) { return uastack::copyStruct(&OpcUa_RegisterServer2Request_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisterServer2Request_Copy(const OpcUa_RegisterServer2Request* s, OpcUa_RegisterServer2Request** pp) { return uastack::copyStructNew(&OpcUa_RegisterServer2Request_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisterServer2Request_Compare(const OpcUa_RegisterServer2Request* a, const OpcUa_RegisterServer2Request* b) { return uastack::compareStruct(&OpcUa_RegisterServer2Request_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisterServer2Response_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterServer2Response, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"ConfigurationResults", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_RegisterServer2Response, ConfigurationResults), offsetof(OpcUa_RegisterServer2Response, NoOfConfigurationResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_RegisterServer2Response, DiagnosticInfos), offsetof(OpcUa_RegisterServer2Response, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_RegisterServer2Response_EncodeableType = {"RegisterServer2Response", 12194, 12212, 12200, nullptr, sizeof(OpcUa_RegisterServer2Response), 3, RegisterServer2Response_Fields};
OpcUa_Void OpcUa_RegisterServer2Response_Initialize(OpcUa_RegisterServer2Response* p) { uastack::initializeStruct(&OpcUa_RegisterServer2Response_EncodeableType, p); }
OpcUa_Void OpcUa_RegisterServer2Response_Clear(OpcUa_RegisterServer2Response* p) { uastack::clearStruct(&OpcUa_RegisterServer2Response_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisterServer2Response_CopyTo(const OpcUa_RegisterServer2Response* s, OpcUa_RegisterServer2Response* d) { return uastack::copyStruct(&OpcUa_RegisterServer2Response_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisterServer2Response_Copy(const OpcUa_RegisterServer2Response* s, OpcUa_RegisterServer2Response** pp) { return uastack::copyStructNew(&OpcUa_RegisterServer2Response_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisterServer2Response_Compare(const OpcUa_RegisterServer2Response* a, const OpcUa_RegisterServer2Response* b) { return uastack::compareStruct(&OpcUa_RegisterServer2Response_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ChannelSecurityToken_Fields[] = {
    {"ChannelId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ChannelSecurityToken, ChannelId), 0, nullptr},
    {"TokenId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ChannelSecurityToken, TokenId), 0, nullptr},
    {"CreatedAt", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ChannelSecurityToken, CreatedAt), 0, nullptr},
    {"RevisedLifetime", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ChannelSecurityToken, RevisedLifetime), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ChannelSecurityToken_EncodeableType = {"ChannelSecurityToken", 441, 443, 442, nullptr, sizeof(OpcUa_ChannelSecurityToken), 4, ChannelSecurityToken_Fields};
OpcUa_Void OpcUa_ChannelSecurityToken_Initialize(OpcUa_ChannelSecurityToken* p) { uastack::initializeStruct(&OpcUa_ChannelSecurityToken_EncodeableType, p); }
OpcUa_Void OpcUa_ChannelSecurityToken_Clear(OpcUa_ChannelSecurityToken* p) { uastack::clearStruct(&OpcUa_ChannelSecurityToken_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ChannelSecurityToken_CopyTo(const OpcUa_ChannelSecurityToken* s, OpcUa_ChannelSecurityToken* d) { return uastack::copyStruct(&OpcUa_ChannelSecurityToken_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ChannelSecurityToken_Copy(const OpcUa_ChannelSecurityToken* s, OpcUa_ChannelSecurityToken** pp) { return uastack::copyStructNew(&OpcUa_ChannelSecurityToken_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ChannelSecurityToken_Compare(const OpcUa_ChannelSecurityToken* a, const OpcUa_ChannelSecurityToken* b) { return uastack::compareStruct(&OpcUa_ChannelSecurityToken_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor OpenSecureChannelRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_OpenSecureChannelRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ClientProtocolVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_OpenSecureChannelRequest, ClientProtocolVersion), 0, nullptr},
    {"RequestType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_OpenSecureChannelRequest, RequestType), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_OpenSecureChannelRequest, SecurityMode), 0, nullptr},
    {"ClientNonce", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_OpenSecureChannelRequest, ClientNonce), 0, nullptr},
    {"RequestedLifetime", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_OpenSecureChannelRequest, RequestedLifetime), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_OpenSecureChannelRequest_EncodeableType = {"OpenSecureChannelRequest", 444, 446, 445, nullptr, sizeof(OpcUa_OpenSecureChannelRequest), 6, OpenSecureChannelRequest_Fields};
OpcUa_Void OpcUa_OpenSecureChannelRequest_Initialize(OpcUa_OpenSecureChannelRequest* p) { uastack::initializeStruct(&OpcUa_OpenSecureChannelRequest_EncodeableType, p); }
OpcUa_Void OpcUa_OpenSecureChannelRequest_Clear(OpcUa_OpenSecureChannelRequest* p) { uastack::clearStruct(&OpcUa_OpenSecureChannelRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_OpenSecureChannelRequest_CopyTo(const OpcUa_OpenSecureChannelRequest* s, OpcUa_OpenSecureChannelRequest* d) { return uastack::copyStruct(&OpcUa_OpenSecureChannelRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_OpenSecureChannelRequest_Copy(const OpcUa_OpenSecureChannelRequest* s, OpcUa_OpenSecureChannelRequest** pp) { return uastack::copyStructNew(&OpcUa_OpenSecureChannelRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_OpenSecureChannelRequest_Compare(const OpcUa_OpenSecureChannelRequest* a, const OpcUa_OpenSecureChannelRequest* b) { return uastack::compareStruct(&OpcUa_OpenSecureChannelRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor OpenSecureChannelResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_OpenSecureChannelResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"ServerProtocolVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_OpenSecureChannelResponse, ServerProtocolVersion), 0, nullptr},
    {"SecurityToken", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_OpenSecureChannelResponse, SecurityToken), 0, &OpcUa_ChannelSecurityToken_EncodeableType},
    {"ServerNonce", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_OpenSecureChannelResponse, ServerNonce), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_OpenSecureChannelResponse_EncodeableType = {"OpenSecureChannelResponse", 447, 449, 448, nullptr, sizeof(OpcUa_OpenSecureChannelResponse), 4, OpenSecureChannelResponse_Fields};
OpcUa_Void OpcUa_OpenSecureChannelResponse_Initialize(OpcUa_OpenSecureChannelResponse* p) { uastack::initializeStruct(&OpcUa_OpenSecureChannelResponse_EncodeableType, p); }
OpcUa_Void OpcUa_OpenSecureChannelResponse_Clear(OpcUa_OpenSecureChannelResponse* p) { uastack::clearStruct(&OpcUa_OpenSecureChannelResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_OpenSecureChannelResponse_CopyTo(const OpcUa_OpenSecureChannelResponse* s, OpcUa_OpenSecureChannelResponse* d) { return uastack::copyStruct(&OpcUa_OpenSecureChannelResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_OpenSecureChannelResponse_Copy(const OpcUa_OpenSecureChannelResponse* s, OpcUa_OpenSecureChannelResponse** pp) { return uastack::copyStructNew(&OpcUa_OpenSecureChannelResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_OpenSecureChannelResponse_Compare(const OpcUa_OpenSecureChannelResponse* a, const OpcUa_OpenSecureChannelResponse* b) { return uastack::compareStruct(&OpcUa_OpenSecureChannelResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CloseSecureChannelRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CloseSecureChannelRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
};
OpcUa_EncodeableType OpcUa_CloseSecureChannelRequest_EncodeableType = {"CloseSecureChannelRequest", 450, 452, 451, nullptr, sizeof(OpcUa_CloseSecureChannelRequest), 1, CloseSecureChannelRequest_Fields};
OpcUa_Void OpcUa_CloseSecureChannelRequest_Initialize(OpcUa_CloseSecureChannelRequest* p) { uastack::initializeStruct(&OpcUa_CloseSecureChannelRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CloseSecureChannelRequest_Clear(OpcUa_CloseSecureChannelRequest* p) { uastack::clearStruct(&OpcUa_CloseSecureChannelRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CloseSecureChannelRequest_CopyTo(const OpcUa_CloseSecureChannelRequest* s, OpcUa_CloseSecureChannelRequest* d) { return uastack::copyStruct(&OpcUa_CloseSecureChannelRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CloseSecureChannelRequest_Copy(const OpcUa_CloseSecureChannelRequest* s, OpcUa_CloseSecureChannelRequest** pp) { return uastack::copyStructNew(&OpcUa_CloseSecureChannelRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CloseSecureChannelRequest_Compare(const OpcUa_CloseSecureChannelRequest* a, const OpcUa_CloseSecureChannelRequest* b) { return uastack::compareStruct(&OpcUa_CloseSecureChannelRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CloseSecureChannelResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CloseSecureChannelResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
};
OpcUa_EncodeableType OpcUa_CloseSecureChannelResponse_EncodeableType = {"CloseSecureChannelResponse", 453, 455, 454, nullptr, sizeof(OpcUa_CloseSecureChannelResponse), 1, CloseSecureChannelResponse_Fields};
OpcUa_Void OpcUa_CloseSecureChannelResponse_Initialize(OpcUa_CloseSecureChannelResponse* p) { uastack::initializeStruct(&OpcUa_CloseSecureChannelResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CloseSecureChannelResponse_Clear(OpcUa_CloseSecureChannelResponse* p) { uastack::clearStruct(&OpcUa_CloseSecureChannelResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CloseSecureChannelResponse_CopyTo(const OpcUa_CloseSecureChannelResponse* s, OpcUa_CloseSecureChannelResponse* d) { return uastack::copyStruct(&OpcUa_CloseSecureChannelResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CloseSecureChannelResponse_Copy(const OpcUa_CloseSecureChannelResponse* s, OpcUa_CloseSecureChannelResponse** pp) { return uastack::copyStructNew(&OpcUa_CloseSecureChannelResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CloseSecureChannelResponse_Compare(const OpcUa_CloseSecureChannelResponse* a, const OpcUa_CloseSecureChannelResponse* b) { return uastack::compareStruct(&OpcUa_CloseSecureChannelResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SignedSoftwareCertificate_Fields[] = {
    {"CertificateData", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_SignedSoftwareCertificate, CertificateData), 0, nullptr},
    {"Signature", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_SignedSoftwareCertificate, Signature), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SignedSoftwareCertificate_EncodeableType = {"SignedSoftwareCertificate", 344, 346, 345, nullptr, sizeof(OpcUa_SignedSoftwareCertificate), 2, SignedSoftwareCertificate_Fields};
OpcUa_Void OpcUa_SignedSoftwareCertificate_Initialize(OpcUa_SignedSoftwareCertificate* p) { uastack::initializeStruct(&OpcUa_SignedSoftwareCertificate_EncodeableType, p); }
OpcUa_Void OpcUa_SignedSoftwareCertificate_Clear(OpcUa_SignedSoftwareCertificate* p) { uastack::clearStruct(&OpcUa_SignedSoftwareCertificate_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SignedSoftwareCertificate_CopyTo(const OpcUa_SignedSoftwareCertificate* s, OpcUa_SignedSoftwareCertificate* d) { return uastack::copyStruct(&OpcUa_SignedSoftwareCertificate_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SignedSoftwareCertificate_Copy(const OpcUa_SignedSoftwareCertificate* s, OpcUa_SignedSoftwareCertificate** pp) { return uastack::copyStructNew(&OpcUa_SignedSoftwareCertificate_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SignedSoftwareCertificate_Compare(const OpcUa_SignedSoftwareCertificate* a, const OpcUa_SignedSoftwareCertificate* b) { return uastack::compareStruct(&OpcUa_SignedSoftwareCertificate_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SignatureData_Fields[] = {
    {"Algorithm", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SignatureData, Algorithm), 0, nullptr},
    {"Signature", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_SignatureData, Signature), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SignatureData_EncodeableType = {"SignatureData", 456, 458, 457, nullptr, sizeof(OpcUa_SignatureData), 2, SignatureData_Fields};
OpcUa_Void OpcUa_SignatureData_Initialize(OpcUa_SignatureData* p) { uastack::initializeStruct(&OpcUa_SignatureData_EncodeableType, p); }
OpcUa_Void OpcUa_SignatureData_Clear(OpcUa_SignatureData* p) { uastack::clearStruct(&OpcUa_SignatureData_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SignatureData_CopyTo(const OpcUa_SignatureData* s, OpcUa_SignatureData* d) { return uastack::copyStruct(&OpcUa_SignatureData_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SignatureData_Copy(const OpcUa_SignatureData* s, OpcUa_SignatureData** pp) { return uastack::copyStructNew(&OpcUa_SignatureData_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SignatureData_Compare(const OpcUa_SignatureData* a, const OpcUa_SignatureData* b) { return uastack::compareStruct(&OpcUa_SignatureData_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CreateSessionRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateSessionRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ClientDescription", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateSessionRequest, ClientDescription), 0, &OpcUa_ApplicationDescription_EncodeableType},
    {"ServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_CreateSessionRequest, ServerUri), 0, nullptr},
    {"EndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_CreateSessionRequest, EndpointUrl), 0, nullptr},
    {"SessionName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_CreateSessionRequest, SessionName), 0, nullptr},
    {"ClientNonce", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_CreateSessionRequest, ClientNonce), 0, nullptr},
    {"ClientCertificate", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_CreateSessionRequest, ClientCertificate), 0, nullptr},
    {"RequestedSessionTimeout", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_CreateSessionRequest, RequestedSessionTimeout), 0, nullptr},
    {"MaxResponseMessageSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSessionRequest, MaxResponseMessageSize), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CreateSessionRequest_EncodeableType = {"CreateSessionRequest", 459, 461, 460, nullptr, sizeof(OpcUa_CreateSessionRequest), 9, CreateSessionRequest_Fields};
OpcUa_Void OpcUa_CreateSessionRequest_Initialize(OpcUa_CreateSessionRequest* p) { uastack::initializeStruct(&OpcUa_CreateSessionRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CreateSessionRequest_Clear(OpcUa_CreateSessionRequest* p) { uastack::clearStruct(&OpcUa_CreateSessionRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CreateSessionRequest_CopyTo(const OpcUa_CreateSessionRequest* s, OpcUa_CreateSessionRequest* d) { return uastack::copyStruct(&OpcUa_CreateSessionRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CreateSessionRequest_Copy(const OpcUa_CreateSessionRequest* s, OpcUa_CreateSessionRequest** pp) { return uastack::copyStructNew(&OpcUa_CreateSessionRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CreateSessionRequest_Compare(const OpcUa_CreateSessionRequest* a, const OpcUa_CreateSessionRequest* b) { return uastack::compareStruct(&OpcUa_CreateSessionRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CreateSessionResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateSessionResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"SessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_CreateSessionResponse, SessionId), 0, nullptr},
    {"AuthenticationToken", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_CreateSessionResponse, AuthenticationToken), 0, nullptr},
    {"RevisedSessionTimeout", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_CreateSessionResponse, RevisedSessionTimeout), 0, nullptr},
    {"ServerNonce", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_CreateSessionResponse, ServerNonce), 0, nullptr},
    {"ServerCertificate", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_CreateSessionResponse, ServerCertificate), 0, nullptr},
    {"ServerEndpoints", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_CreateSessionResponse, ServerEndpoints), offsetof(OpcUa_CreateSessionResponse, NoOfServerEndpoints), &OpcUa_EndpointDescription_EncodeableType},
    {"ServerSoftwareCertificates", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_CreateSessionResponse, ServerSoftwareCertificates), offsetof(OpcUa_CreateSessionResponse, NoOfServerSoftwareCertificates), &OpcUa_SignedSoftwareCertificate_EncodeableType},
    {"ServerSignature", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateSessionResponse, ServerSignature), 0, &OpcUa_SignatureData_EncodeableType},
    {"MaxRequestMessageSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSessionResponse, MaxRequestMessageSize), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CreateSessionResponse_EncodeableType = {"CreateSessionResponse", 462, 464, 463, nullptr, sizeof(OpcUa_CreateSessionResponse), 10, CreateSessionResponse_Fields};
OpcUa_Void OpcUa_CreateSessionResponse_Initialize(OpcUa_CreateSessionResponse* p) { uastack::initializeStruct(&OpcUa_CreateSessionResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CreateSessionResponse_Clear(OpcUa_CreateSessionResponse* p) { uastack::clearStruct(&OpcUa_CreateSessionResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CreateSessionResponse_CopyTo(const OpcUa_CreateSessionResponse* s, OpcUa_CreateSessionResponse* d) { return uastack::copyStruct(&OpcUa_CreateSessionResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CreateSessionResponse_Copy(const OpcUa_CreateSessionResponse* s, OpcUa_CreateSessionResponse** pp) { return uastack::copyStructNew(&OpcUa_CreateSessionResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CreateSessionResponse_Compare(const OpcUa_CreateSessionResponse* a, const OpcUa_CreateSessionResponse* b) { return uastack::compareStruct(&OpcUa_CreateSessionResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UserIdentityToken_Fields[] = {
    {"PolicyId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserIdentityToken, PolicyId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_UserIdentityToken_EncodeableType = {"UserIdentityToken", 316, 318, 317, nullptr, sizeof(OpcUa_UserIdentityToken), 1, UserIdentityToken_Fields};
OpcUa_Void OpcUa_UserIdentityToken_Initialize(OpcUa_UserIdentityToken* p) { uastack::initializeStruct(&OpcUa_UserIdentityToken_EncodeableType, p); }
OpcUa_Void OpcUa_UserIdentityToken_Clear(OpcUa_UserIdentityToken* p) { uastack::clearStruct(&OpcUa_UserIdentityToken_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UserIdentityToken_CopyTo(const OpcUa_UserIdentityToken* s, OpcUa_UserIdentityToken* d) { return uastack::copyStruct(&OpcUa_UserIdentityToken_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UserIdentityToken_Copy(const OpcUa_UserIdentityToken* s, OpcUa_UserIdentityToken** pp) { return uastack::copyStructNew(&OpcUa_UserIdentityToken_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UserIdentityToken_Compare(const OpcUa_UserIdentityToken* a, const OpcUa_UserIdentityToken* b) { return uastack::compareStruct(&OpcUa_UserIdentityToken_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AnonymousIdentityToken_Fields[] = {
    {"PolicyId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_AnonymousIdentityToken, PolicyId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_AnonymousIdentityToken_EncodeableType = {"AnonymousIdentityToken", 319, 321, 320, nullptr, sizeof(OpcUa_AnonymousIdentityToken), 1, AnonymousIdentityToken_Fields};
OpcUa_Void OpcUa_AnonymousIdentityToken_Initialize(OpcUa_AnonymousIdentityToken* p) { uastack::initializeStruct(&OpcUa_AnonymousIdentityToken_EncodeableType, p); }
OpcUa_Void OpcUa_AnonymousIdentityToken_Clear(OpcUa_AnonymousIdentityToken* p) { uastack::clearStruct(&OpcUa_AnonymousIdentityToken_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AnonymousIdentityToken_CopyTo(const OpcUa_AnonymousIdentityToken* s, OpcUa_AnonymousIdentityToken* d) { return uastack::copyStruct(&OpcUa_AnonymousIdentityToken_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AnonymousIdentityToken_Copy(const OpcUa_AnonymousIdentityToken* s, OpcUa_AnonymousIdentityToken** pp) { return uastack::copyStructNew(&OpcUa_AnonymousIdentityToken_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AnonymousIdentityToken_Compare(const OpcUa_AnonymousIdentityToken* a, const OpcUa_AnonymousIdentityToken* b) { return uastack::compareStruct(&OpcUa_AnonymousIdentityToken_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UserNameIdentityToken_Fields[] = {
    {"PolicyId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserNameIdentityToken, PolicyId), 0, nullptr},
    {"UserName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserNameIdentityToken, UserName), 0, nullptr},
    {"Password", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_UserNameIdentityToken, Password), 0, nullptr},
    {"EncryptionAlgorithm", OpcUa_Types_String, 0, 0, offsetof(OpcUa_UserNameIdentityToken, EncryptionAlgorithm), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_UserNameIdentityToken_EncodeableType = {"UserNameIdentityToken", 322, 324, 323, nullptr, sizeof(OpcUa_UserNameIdentityToken), 4, UserNameIdentityToken_Fields};
OpcUa_Void OpcUa_UserNameIdentityToken_Initialize(OpcUa_UserNameIdentityToken* p) { uastack::initializeStruct(&OpcUa_UserNameIdentityToken_EncodeableType, p); }
OpcUa_Void OpcUa_UserNameIdentityToken_Clear(OpcUa_UserNameIdentityToken* p) { uastack::clearStruct(&OpcUa_UserNameIdentityToken_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UserNameIdentityToken_CopyTo(const OpcUa_UserNameIdentityToken* s, OpcUa_UserNameIdentityToken* d) { return uastack::copyStruct(&OpcUa_UserNameIdentityToken_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UserNameIdentityToken_Copy(const OpcUa_UserNameIdentityToken* s, OpcUa_UserNameIdentityToken** pp) { return uastack::copyStructNew(&OpcUa_UserNameIdentityToken_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UserNameIdentityToken_Compare(const OpcUa_UserNameIdentityToken* a, const OpcUa_UserNameIdentityToken* b) { return uastack::compareStruct(&OpcUa_UserNameIdentityToken_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor X509IdentityToken_Fields[] = {
    {"PolicyId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_X509IdentityToken, PolicyId), 0, nullptr},
    {"CertificateData", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_X509IdentityToken, CertificateData), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_X509IdentityToken_EncodeableType = {"X509IdentityToken", 325, 327, 326, nullptr, sizeof(OpcUa_X509IdentityToken), 2, X509IdentityToken_Fields};
OpcUa_Void OpcUa_X509IdentityToken_Initialize(OpcUa_X509IdentityToken* p) { uastack::initializeStruct(&OpcUa_X509IdentityToken_EncodeableType, p); }
OpcUa_Void OpcUa_X509IdentityToken_Clear(OpcUa_X509IdentityToken* p) { uastack::clearStruct(&OpcUa_X509IdentityToken_EncodeableType, p); }
OpcUa_StatusCode OpcUa_X509IdentityToken_CopyTo(const OpcUa_X509IdentityToken* s, OpcUa_X509IdentityToken* d) { return uastack::copyStruct(&OpcUa_X509IdentityToken_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_X509IdentityToken_Copy(const OpcUa_X509IdentityToken* s, OpcUa_X509IdentityToken** pp) { return uastack::copyStructNew(&OpcUa_X509IdentityToken_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_X509IdentityToken_Compare(const OpcUa_X509IdentityToken* a, const OpcUa_X509IdentityToken* b) { return uastack::compareStruct(&OpcUa_X509IdentityToken_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor IssuedIdentityToken_Fields[] = {
    {"PolicyId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_IssuedIdentityToken, PolicyId), 0, nullptr},
    {"TokenData", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_IssuedIdentityToken, TokenData), 0, nullptr},
    {"EncryptionAlgorithm", OpcUa_Types_String, 0, 0, offsetof(OpcUa_IssuedIdentityToken, EncryptionAlgorithm), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_IssuedIdentityToken_EncodeableType = {"IssuedIdentityToken", 938, 940, 939, nullptr, sizeof(OpcUa_IssuedIdentityToken), 3, IssuedIdentityToken_Fields};
OpcUa_Void OpcUa_IssuedIdentityToken_Initialize(OpcUa_IssuedIdentityToken* p) { uastack::initializeStruct(&OpcUa_IssuedIdentityToken_EncodeableType, p); }
OpcUa_Void OpcUa_IssuedIdentityToken_Clear(OpcUa_IssuedIdentityToken* p) { uastack::clearStruct(&OpcUa_IssuedIdentityToken_EncodeableType, p); }
OpcUa_StatusCode OpcUa_IssuedIdentityToken_CopyTo(const OpcUa_IssuedIdentityToken* s, OpcUa_IssuedIdentityToken* d) { return uastack::copyStruct(&OpcUa_IssuedIdentityToken_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_IssuedIdentityToken_Copy(const OpcUa_IssuedIdentityToken* s, OpcUa_IssuedIdentityToken** pp) { return uastack::copyStructNew(&OpcUa_IssuedIdentityToken_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_IssuedIdentityToken_Compare(const OpcUa_IssuedIdentityToken* a, const OpcUa_IssuedIdentityToken* b) { return uastack::compareStruct(&OpcUa_IssuedIdentityToken_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ActivateSessionRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ActivateSessionRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ClientSignature", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ActivateSessionRequest, ClientSignature), 0, &OpcUa_SignatureData_EncodeableType},
    {"ClientSoftwareCertificates", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ActivateSessionRequest, ClientSoftwareCertificates), offsetof(OpcUa_ActivateSessionRequest, NoOfClientSoftwareCertificates), &OpcUa_SignedSoftwareCertificate_EncodeableType},
    {"LocaleIds", OpcUa_Types_String, 1, 0, offsetof(OpcUa_ActivateSessionRequest, LocaleIds), offsetof(OpcUa_ActivateSessionRequest, NoOfLocaleIds), nullptr},
    {"UserIdentityToken", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_ActivateSessionRequest, UserIdentityToken), 0, nullptr},
    {"UserTokenSignature", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ActivateSessionRequest, UserTokenSignature), 0, &OpcUa_SignatureData_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ActivateSessionRequest_EncodeableType = {"ActivateSessionRequest", 465, 467, 466, nullptr, sizeof(OpcUa_ActivateSessionRequest), 6, ActivateSessionRequest_Fields};
OpcUa_Void OpcUa_ActivateSessionRequest_Initialize(OpcUa_ActivateSessionRequest* p) { uastack::initializeStruct(&OpcUa_ActivateSessionRequest_EncodeableType, p); }
OpcUa_Void OpcUa_ActivateSessionRequest_Clear(OpcUa_ActivateSessionRequest* p) { uastack::clearStruct(&OpcUa_ActivateSessionRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ActivateSessionRequest_CopyTo(const OpcUa_ActivateSessionRequest* s, OpcUa_ActivateSessionRequest* d) { return uastack::copyStruct(&OpcUa_ActivateSessionRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ActivateSessionRequest_Copy(const OpcUa_ActivateSessionRequest* s, OpcUa_ActivateSessionRequest** pp) { return uastack::copyStructNew(&OpcUa_ActivateSessionRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ActivateSessionRequest_Compare(const OpcUa_ActivateSessionRequest* a, const OpcUa_ActivateSessionRequest* b) { return uastack::compareStruct(&OpcUa_ActivateSessionRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ActivateSessionResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ActivateSessionResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"ServerNonce", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_ActivateSessionResponse, ServerNonce), 0, nullptr},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_ActivateSessionResponse, Results), offsetof(OpcUa_ActivateSessionResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_ActivateSessionResponse, DiagnosticInfos), offsetof(OpcUa_ActivateSessionResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_ActivateSessionResponse_EncodeableType = {"ActivateSessionResponse", 468, 470, 469, nullptr, sizeof(OpcUa_ActivateSessionResponse), 4, ActivateSessionResponse_Fields};
OpcUa_Void OpcUa_ActivateSessionResponse_Initialize(OpcUa_ActivateSessionResponse* p) { uastack::initializeStruct(&OpcUa_ActivateSessionResponse_EncodeableType, p); }
OpcUa_Void OpcUa_ActivateSessionResponse_Clear(OpcUa_ActivateSessionResponse* p) { uastack::clearStruct(&OpcUa_ActivateSessionResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ActivateSessionResponse_CopyTo(const OpcUa_ActivateSessionResponse* s, OpcUa_ActivateSessionResponse* d) { return uastack::copyStruct(&OpcUa_ActivateSessionResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ActivateSessionResponse_Copy(const OpcUa_ActivateSessionResponse* s, OpcUa_ActivateSessionResponse** pp) { return uastack::copyStructNew(&OpcUa_ActivateSessionResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ActivateSessionResponse_Compare(const OpcUa_ActivateSessionResponse* a, const OpcUa_ActivateSessionResponse* b) { return uastack::compareStruct(&OpcUa_ActivateSessionResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CloseSessionRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CloseSessionRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"DeleteSubscriptions", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_CloseSessionRequest, DeleteSubscriptions), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CloseSessionRequest_EncodeableType = {"CloseSessionRequest", 471, 473, 472, nullptr, sizeof(OpcUa_CloseSessionRequest), 2, CloseSessionRequest_Fields};
OpcUa_Void OpcUa_CloseSessionRequest_Initialize(OpcUa_CloseSessionRequest* p) { uastack::initializeStruct(&OpcUa_CloseSessionRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CloseSessionRequest_Clear(OpcUa_CloseSessionRequest* p) { uastack::clearStruct(&OpcUa_CloseSessionRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CloseSessionRequest_CopyTo(const OpcUa_CloseSessionRequest* s, OpcUa_CloseSessionRequest* d) { return uastack::copyStruct(&OpcUa_CloseSessionRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CloseSessionRequest_Copy(const OpcUa_CloseSessionRequest* s, OpcUa_CloseSessionRequest** pp) { return uastack::copyStructNew(&OpcUa_CloseSessionRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CloseSessionRequest_Compare(const OpcUa_CloseSessionRequest* a, const OpcUa_CloseSessionRequest* b) { return uastack::compareStruct(&OpcUa_CloseSessionRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CloseSessionResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CloseSessionResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
};
OpcUa_EncodeableType OpcUa_CloseSessionResponse_EncodeableType = {"CloseSessionResponse", 474, 476, 475, nullptr, sizeof(OpcUa_CloseSessionResponse), 1, CloseSessionResponse_Fields};
OpcUa_Void OpcUa_CloseSessionResponse_Initialize(OpcUa_CloseSessionResponse* p) { uastack::initializeStruct(&OpcUa_CloseSessionResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CloseSessionResponse_Clear(OpcUa_CloseSessionResponse* p) { uastack::clearStruct(&OpcUa_CloseSessionResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CloseSessionResponse_CopyTo(const OpcUa_CloseSessionResponse* s, OpcUa_CloseSessionResponse* d) { return uastack::copyStruct(&OpcUa_CloseSessionResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CloseSessionResponse_Copy(const OpcUa_CloseSessionResponse* s, OpcUa_CloseSessionResponse** pp) { return uastack::copyStructNew(&OpcUa_CloseSessionResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CloseSessionResponse_Compare(const OpcUa_CloseSessionResponse* a, const OpcUa_CloseSessionResponse* b) { return uastack::compareStruct(&OpcUa_CloseSessionResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CancelRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CancelRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"RequestHandle", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CancelRequest, RequestHandle), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CancelRequest_EncodeableType = {"CancelRequest", 477, 479, 478, nullptr, sizeof(OpcUa_CancelRequest), 2, CancelRequest_Fields};
OpcUa_Void OpcUa_CancelRequest_Initialize(OpcUa_CancelRequest* p) { uastack::initializeStruct(&OpcUa_CancelRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CancelRequest_Clear(OpcUa_CancelRequest* p) { uastack::clearStruct(&OpcUa_CancelRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CancelRequest_CopyTo(const OpcUa_CancelRequest* s, OpcUa_CancelRequest* d) { return uastack::copyStruct(&OpcUa_CancelRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CancelRequest_Copy(const OpcUa_CancelRequest* s, OpcUa_CancelRequest** pp) { return uastack::copyStructNew(&OpcUa_CancelRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CancelRequest_Compare(const OpcUa_CancelRequest* a, const OpcUa_CancelRequest* b) { return uastack::compareStruct(&OpcUa_CancelRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CancelResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CancelResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"CancelCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CancelResponse, CancelCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CancelResponse_EncodeableType = {"CancelResponse", 480, 482, 481, nullptr, sizeof(OpcUa_CancelResponse), 2, CancelResponse_Fields};
OpcUa_Void OpcUa_CancelResponse_Initialize(OpcUa_CancelResponse* p) { uastack::initializeStruct(&OpcUa_CancelResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CancelResponse_Clear(OpcUa_CancelResponse* p) { uastack::clearStruct(&OpcUa_CancelResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CancelResponse_CopyTo(const OpcUa_CancelResponse* s, OpcUa_CancelResponse* d) { return uastack::copyStruct(&OpcUa_CancelResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CancelResponse_Copy(const OpcUa_CancelResponse* s, OpcUa_CancelResponse** pp) { return uastack::copyStructNew(&OpcUa_CancelResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CancelResponse_Compare(const OpcUa_CancelResponse* a, const OpcUa_CancelResponse* b) { return uastack::compareStruct(&OpcUa_CancelResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NodeAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_NodeAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_NodeAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_NodeAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_NodeAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_NodeAttributes, UserWriteMask), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_NodeAttributes_EncodeableType = {"NodeAttributes", 349, 351, 350, nullptr, sizeof(OpcUa_NodeAttributes), 5, NodeAttributes_Fields};
OpcUa_Void OpcUa_NodeAttributes_Initialize(OpcUa_NodeAttributes* p) { uastack::initializeStruct(&OpcUa_NodeAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_NodeAttributes_Clear(OpcUa_NodeAttributes* p) { uastack::clearStruct(&OpcUa_NodeAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NodeAttributes_CopyTo(const OpcUa_NodeAttributes* s, OpcUa_NodeAttributes* d) { return uastack::copyStruct(&OpcUa_NodeAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NodeAttributes_Copy(const OpcUa_NodeAttributes* s, OpcUa_NodeAttributes** pp) { return uastack::copyStructNew(&OpcUa_NodeAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NodeAttributes_Compare(const OpcUa_NodeAttributes* a, const OpcUa_NodeAttributes* b) { return uastack::compareStruct(&OpcUa_NodeAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ObjectAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectAttributes, UserWriteMask), 0, nullptr},
    {"EventNotifier", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_ObjectAttributes, EventNotifier), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ObjectAttributes_EncodeableType = {"ObjectAttributes", 352, 354, 353, nullptr, sizeof(OpcUa_ObjectAttributes), 6, ObjectAttributes_Fields};
OpcUa_Void OpcUa_ObjectAttributes_Initialize(OpcUa_ObjectAttributes* p) { uastack::initializeStruct(&OpcUa_ObjectAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_ObjectAttributes_Clear(OpcUa_ObjectAttributes* p) { uastack::clearStruct(&OpcUa_ObjectAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ObjectAttributes_CopyTo(const OpcUa_ObjectAttributes* s, OpcUa_ObjectAttributes* d) { return uastack::copyStruct(&OpcUa_ObjectAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ObjectAttributes_Copy(const OpcUa_ObjectAttributes* s, OpcUa_ObjectAttributes** pp) { return uastack::copyStructNew(&OpcUa_ObjectAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ObjectAttributes_Compare(const OpcUa_ObjectAttributes* a, const OpcUa_ObjectAttributes* b) { return uastack::compareStruct(&OpcUa_ObjectAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor VariableAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableAttributes, UserWriteMask), 0, nullptr},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_VariableAttributes, Value), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_VariableAttributes, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_VariableAttributes, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_VariableAttributes, ArrayDimensions), offsetof(OpcUa_VariableAttributes, NoOfArrayDimensions), nullptr},
    {"AccessLevel", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_VariableAttributes, AccessLevel), 0, nullptr},
    {"UserAccessLevel", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_VariableAttributes, UserAccessLevel), 0, nullptr},
    {"MinimumSamplingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_VariableAttributes, MinimumSamplingInterval), 0, nullptr},
    {"Historizing", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_VariableAttributes, Historizing), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_VariableAttributes_EncodeableType = {"VariableAttributes", 355, 357, 356, nullptr, sizeof(OpcUa_VariableAttributes), 13, VariableAttributes_Fields};
OpcUa_Void OpcUa_VariableAttributes_Initialize(OpcUa_VariableAttributes* p) { uastack::initializeStruct(&OpcUa_VariableAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_VariableAttributes_Clear(OpcUa_VariableAttributes* p) { uastack::clearStruct(&OpcUa_VariableAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_VariableAttributes_CopyTo(const OpcUa_VariableAttributes* s, OpcUa_VariableAttributes* d) { return uastack::copyStruct(&OpcUa_VariableAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_VariableAttributes_Copy(const OpcUa_VariableAttributes* s, OpcUa_VariableAttributes** pp) { return uastack::copyStructNew(&OpcUa_VariableAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_VariableAttributes_Compare(const OpcUa_VariableAttributes* a, const OpcUa_VariableAttributes* b) { return uastack::compareStruct(&OpcUa_VariableAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MethodAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MethodAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_MethodAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_MethodAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MethodAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MethodAttributes, UserWriteMask), 0, nullptr},
    {"Executable", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_MethodAttributes, Executable), 0, nullptr},
    {"UserExecutable", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_MethodAttributes, UserExecutable), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_MethodAttributes_EncodeableType = {"MethodAttributes", 358, 360, 359, nullptr, sizeof(OpcUa_MethodAttributes), 7, MethodAttributes_Fields};
OpcUa_Void OpcUa_MethodAttributes_Initialize(OpcUa_MethodAttributes* p) { uastack::initializeStruct(&OpcUa_MethodAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_MethodAttributes_Clear(OpcUa_MethodAttributes* p) { uastack::clearStruct(&OpcUa_MethodAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MethodAttributes_CopyTo(const OpcUa_MethodAttributes* s, OpcUa_MethodAttributes* d) { return uastack::copyStruct(&OpcUa_MethodAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MethodAttributes_Copy(const OpcUa_MethodAttributes* s, OpcUa_MethodAttributes** pp) { return uastack::copyStructNew(&OpcUa_MethodAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MethodAttributes_Compare(const OpcUa_MethodAttributes* a, const OpcUa_MethodAttributes* b) { return uastack::compareStruct(&OpcUa_MethodAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ObjectTypeAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectTypeAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectTypeAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ObjectTypeAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectTypeAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ObjectTypeAttributes, UserWriteMask), 0, nullptr},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ObjectTypeAttributes, IsAbstract), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ObjectTypeAttributes_EncodeableType = {"ObjectTypeAttributes", 361, 363, 362, nullptr, sizeof(OpcUa_ObjectTypeAttributes), 6, ObjectTypeAttributes_Fields};
OpcUa_Void OpcUa_ObjectTypeAttributes_Initialize(OpcUa_ObjectTypeAttributes* p) { uastack::initializeStruct(&OpcUa_ObjectTypeAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_ObjectTypeAttributes_Clear(OpcUa_ObjectTypeAttributes* p) { uastack::clearStruct(&OpcUa_ObjectTypeAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ObjectTypeAttributes_CopyTo(const OpcUa_ObjectTypeAttributes* s, OpcUa_ObjectTypeAttributes* d) { return uastack::copyStruct(&OpcUa_ObjectTypeAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ObjectTypeAttributes_Copy(const OpcUa_ObjectTypeAttributes* s, OpcUa_ObjectTypeAttributes** pp) { return uastack::copyStructNew(&OpcUa_ObjectTypeAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ObjectTypeAttributes_Compare(const OpcUa_ObjectTypeAttributes* a, const OpcUa_ObjectTypeAttributes* b) { return uastack::compareStruct(&OpcUa_ObjectTypeAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor VariableTypeAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableTypeAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableTypeAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_VariableTypeAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableTypeAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_VariableTypeAttributes, UserWriteMask), 0, nullptr},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_VariableTypeAttributes, Value), 0, nullptr},
    {"DataType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_VariableTypeAttributes, DataType), 0, nullptr},
    {"ValueRank", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_VariableTypeAttributes, ValueRank), 0, nullptr},
    {"ArrayDimensions", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_VariableTypeAttributes, ArrayDimensions), offsetof(OpcUa_VariableTypeAttributes, NoOfArrayDimensions), nullptr},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_VariableTypeAttributes, IsAbstract), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_VariableTypeAttributes_EncodeableType = {"VariableTypeAttributes", 364, 366, 365, nullptr, sizeof(OpcUa_VariableTypeAttributes), 10, VariableTypeAttributes_Fields};
OpcUa_Void OpcUa_VariableTypeAttributes_Initialize(OpcUa_VariableTypeAttributes* p) { uastack::initializeStruct(&OpcUa_VariableTypeAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_VariableTypeAttributes_Clear(OpcUa_VariableTypeAttributes* p) { uastack::clearStruct(&OpcUa_VariableTypeAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_VariableTypeAttributes_CopyTo(const OpcUa_VariableTypeAttributes* s, OpcUa_VariableTypeAttributes* d) { return uastack::copyStruct(&OpcUa_VariableTypeAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_VariableTypeAttributes_Copy(const OpcUa_VariableTypeAttributes* s, OpcUa_VariableTypeAttributes** pp) { return uastack::copyStructNew(&OpcUa_VariableTypeAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_VariableTypeAttributes_Compare(const OpcUa_VariableTypeAttributes* a, const OpcUa_VariableTypeAttributes* b) { return uastack::compareStruct(&OpcUa_VariableTypeAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReferenceTypeAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, UserWriteMask), 0, nullptr},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, IsAbstract), 0, nullptr},
    {"Symmetric", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, Symmetric), 0, nullptr},
    {"InverseName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceTypeAttributes, InverseName), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReferenceTypeAttributes_EncodeableType = {"ReferenceTypeAttributes", 367, 369, 368, nullptr, sizeof(OpcUa_ReferenceTypeAttributes), 8, ReferenceTypeAttributes_Fields};
OpcUa_Void OpcUa_ReferenceTypeAttributes_Initialize(OpcUa_ReferenceTypeAttributes* p) { uastack::initializeStruct(&OpcUa_ReferenceTypeAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_ReferenceTypeAttributes_Clear(OpcUa_ReferenceTypeAttributes* p) { uastack::clearStruct(&OpcUa_ReferenceTypeAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReferenceTypeAttributes_CopyTo(const OpcUa_ReferenceTypeAttributes* s, OpcUa_ReferenceTypeAttributes* d) { return uastack::copyStruct(&OpcUa_ReferenceTypeAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReferenceTypeAttributes_Copy(const OpcUa_ReferenceTypeAttributes* s, OpcUa_ReferenceTypeAttributes** pp) { return uastack::copyStructNew(&OpcUa_ReferenceTypeAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReferenceTypeAttributes_Compare(const OpcUa_ReferenceTypeAttributes* a, const OpcUa_ReferenceTypeAttributes* b) { return uastack::compareStruct(&OpcUa_ReferenceTypeAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataTypeAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataTypeAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_DataTypeAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_DataTypeAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataTypeAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataTypeAttributes, UserWriteMask), 0, nullptr},
    {"IsAbstract", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DataTypeAttributes, IsAbstract), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DataTypeAttributes_EncodeableType = {"DataTypeAttributes", 370, 372, 371, nullptr, sizeof(OpcUa_DataTypeAttributes), 6, DataTypeAttributes_Fields};
OpcUa_Void OpcUa_DataTypeAttributes_Initialize(OpcUa_DataTypeAttributes* p) { uastack::initializeStruct(&OpcUa_DataTypeAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_DataTypeAttributes_Clear(OpcUa_DataTypeAttributes* p) { uastack::clearStruct(&OpcUa_DataTypeAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataTypeAttributes_CopyTo(const OpcUa_DataTypeAttributes* s, OpcUa_DataTypeAttributes* d) { return uastack::copyStruct(&OpcUa_DataTypeAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataTypeAttributes_Copy(const OpcUa_DataTypeAttributes* s, OpcUa_DataTypeAttributes** pp) { return uastack::copyStructNew(&OpcUa_DataTypeAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataTypeAttributes_Compare(const OpcUa_DataTypeAttributes* a, const OpcUa_DataTypeAttributes* b) { return uastack::compareStruct(&OpcUa_DataTypeAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ViewAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ViewAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ViewAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ViewAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ViewAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ViewAttributes, UserWriteMask), 0, nullptr},
    {"ContainsNoLoops", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ViewAttributes, ContainsNoLoops), 0, nullptr},
    {"EventNotifier", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_ViewAttributes, EventNotifier), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ViewAttributes_EncodeableType = {"ViewAttributes", 373, 375, 374, nullptr, sizeof(OpcUa_ViewAttributes), 7, ViewAttributes_Fields};
OpcUa_Void OpcUa_ViewAttributes_Initialize(OpcUa_ViewAttributes* p) { uastack::initializeStruct(&OpcUa_ViewAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_ViewAttributes_Clear(OpcUa_ViewAttributes* p) { uastack::clearStruct(&OpcUa_ViewAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ViewAttributes_CopyTo(const OpcUa_ViewAttributes* s, OpcUa_ViewAttributes* d) { return uastack::copyStruct(&OpcUa_ViewAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ViewAttributes_Copy(const OpcUa_ViewAttributes* s, OpcUa_ViewAttributes** pp) { return uastack::copyStructNew(&OpcUa_ViewAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ViewAttributes_Compare(const OpcUa_ViewAttributes* a, const OpcUa_ViewAttributes* b) { return uastack::compareStruct(&OpcUa_ViewAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor GenericAttributeValue_Fields[] = {
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_GenericAttributeValue, AttributeId), 0, nullptr},
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_GenericAttributeValue, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_GenericAttributeValue_EncodeableType = {"GenericAttributeValue", 17606, 17610, 17608, nullptr, sizeof(OpcUa_GenericAttributeValue), 2, GenericAttributeValue_Fields};
OpcUa_Void OpcUa_GenericAttributeValue_Initialize(OpcUa_GenericAttributeValue* p) { uastack::initializeStruct(&OpcUa_GenericAttributeValue_EncodeableType, p); }
OpcUa_Void OpcUa_GenericAttributeValue_Clear(OpcUa_GenericAttributeValue* p) { uastack::clearStruct(&OpcUa_GenericAttributeValue_EncodeableType, p); }
OpcUa_StatusCode OpcUa_GenericAttributeValue_CopyTo(const OpcUa_GenericAttributeValue* s, OpcUa_GenericAttributeValue* d) { return uastack::copyStruct(&OpcUa_GenericAttributeValue_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_GenericAttributeValue_Copy(const OpcUa_GenericAttributeValue* s, OpcUa_GenericAttributeValue** pp) { return uastack::copyStructNew(&OpcUa_GenericAttributeValue_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_GenericAttributeValue_Compare(const OpcUa_GenericAttributeValue* a, const OpcUa_GenericAttributeValue* b) { return uastack::compareStruct(&OpcUa_GenericAttributeValue_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor GenericAttributes_Fields[] = {
    {"SpecifiedAttributes", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_GenericAttributes, SpecifiedAttributes), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_GenericAttributes, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_GenericAttributes, Description), 0, nullptr},
    {"WriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_GenericAttributes, WriteMask), 0, nullptr},
    {"UserWriteMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_GenericAttributes, UserWriteMask), 0, nullptr},
    {"AttributeValues", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_GenericAttributes, AttributeValues), offsetof(OpcUa_GenericAttributes, NoOfAttributeValues), &OpcUa_GenericAttributeValue_EncodeableType},
};
OpcUa_EncodeableType OpcUa_GenericAttributes_EncodeableType = {"GenericAttributes", 17607, 17611, 17609, nullptr, sizeof(OpcUa_GenericAttributes), 6, GenericAttributes_Fields};
OpcUa_Void OpcUa_GenericAttributes_Initialize(OpcUa_GenericAttributes* p) { uastack::initializeStruct(&OpcUa_GenericAttributes_EncodeableType, p); }
OpcUa_Void OpcUa_GenericAttributes_Clear(OpcUa_GenericAttributes* p) { uastack::clearStruct(&OpcUa_GenericAttributes_EncodeableType, p); }
OpcUa_StatusCode OpcUa_GenericAttributes_CopyTo(const OpcUa_GenericAttributes* s, OpcUa_GenericAttributes* d) { return uastack::copyStruct(&OpcUa_GenericAttributes_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_GenericAttributes_Copy(const OpcUa_GenericAttributes* s, OpcUa_GenericAttributes** pp) { return uastack::copyStructNew(&OpcUa_GenericAttributes_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_GenericAttributes_Compare(const OpcUa_GenericAttributes* a, const OpcUa_GenericAttributes* b) { return uastack::compareStruct(&OpcUa_GenericAttributes_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddNodesItem_Fields[] = {
    {"ParentNodeId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_AddNodesItem, ParentNodeId), 0, nullptr},
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_AddNodesItem, ReferenceTypeId), 0, nullptr},
    {"RequestedNewNodeId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_AddNodesItem, RequestedNewNodeId), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_AddNodesItem, BrowseName), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_AddNodesItem, NodeClass), 0, nullptr},
    {"NodeAttributes", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_AddNodesItem, NodeAttributes), 0, nullptr},
    {"TypeDefinition", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_AddNodesItem, TypeDefinition), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_AddNodesItem_EncodeableType = {"AddNodesItem", 376, 378, 377, nullptr, sizeof(OpcUa_AddNodesItem), 7, AddNodesItem_Fields};
OpcUa_Void OpcUa_AddNodesItem_Initialize(OpcUa_AddNodesItem* p) { uastack::initializeStruct(&OpcUa_AddNodesItem_EncodeableType, p); }
OpcUa_Void OpcUa_AddNodesItem_Clear(OpcUa_AddNodesItem* p) { uastack::clearStruct(&OpcUa_AddNodesItem_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddNodesItem_CopyTo(const OpcUa_AddNodesItem* s, OpcUa_AddNodesItem* d) { return uastack::copyStruct(&OpcUa_AddNodesItem_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddNodesItem_Copy(const OpcUa_AddNodesItem* s, OpcUa_AddNodesItem** pp) { return uastack::copyStructNew(&OpcUa_AddNodesItem_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddNodesItem_Compare(const OpcUa_AddNodesItem* a, const OpcUa_AddNodesItem* b) { return uastack::compareStruct(&OpcUa_AddNodesItem_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddNodesResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_AddNodesResult, StatusCode), 0, nullptr},
    {"AddedNodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_AddNodesResult, AddedNodeId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_AddNodesResult_EncodeableType = {"AddNodesResult", 483, 485, 484, nullptr, sizeof(OpcUa_AddNodesResult), 2, AddNodesResult_Fields};
OpcUa_Void OpcUa_AddNodesResult_Initialize(OpcUa_AddNodesResult* p) { uastack::initializeStruct(&OpcUa_AddNodesResult_EncodeableType, p); }
OpcUa_Void OpcUa_AddNodesResult_Clear(OpcUa_AddNodesResult* p) { uastack::clearStruct(&OpcUa_AddNodesResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddNodesResult_CopyTo(const OpcUa_AddNodesResult* s, OpcUa_AddNodesResult* d) { return uastack::copyStruct(&OpcUa_AddNodesResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddNodesResult_Copy(const OpcUa_AddNodesResult* s, OpcUa_AddNodesResult** pp) { return uastack::copyStructNew(&OpcUa_AddNodesResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddNodesResult_Compare(const OpcUa_AddNodesResult* a, const OpcUa_AddNodesResult* b) { return uastack::compareStruct(&OpcUa_AddNodesResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddNodesRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AddNodesRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"NodesToAdd", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_AddNodesRequest, NodesToAdd), offsetof(OpcUa_AddNodesRequest, NoOfNodesToAdd), &OpcUa_AddNodesItem_EncodeableType},
};
OpcUa_EncodeableType OpcUa_AddNodesRequest_EncodeableType = {"AddNodesRequest", 486, 488, 487, nullptr, sizeof(OpcUa_AddNodesRequest), 2, AddNodesRequest_Fields};
OpcUa_Void OpcUa_AddNodesRequest_Initialize(OpcUa_AddNodesRequest* p) { uastack::initializeStruct(&OpcUa_AddNodesRequest_EncodeableType, p); }
OpcUa_Void OpcUa_AddNodesRequest_Clear(OpcUa_AddNodesRequest* p) { uastack::clearStruct(&OpcUa_AddNodesRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddNodesRequest_CopyTo(const OpcUa_AddNodesRequest* s, OpcUa_AddNodesRequest* d) { return uastack::copyStruct(&OpcUa_AddNodesRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddNodesRequest_Copy(const OpcUa_AddNodesRequest* s, OpcUa_AddNodesRequest** pp) { return uastack::copyStructNew(&OpcUa_AddNodesRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddNodesRequest_Compare(const OpcUa_AddNodesRequest* a, const OpcUa_AddNodesRequest* b) { return uastack::compareStruct(&OpcUa_AddNodesRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddNodesResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AddNodesResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_AddNodesResponse, Results), offsetof(OpcUa_AddNodesResponse, NoOfResults), &OpcUa_AddNodesResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_AddNodesResponse, DiagnosticInfos), offsetof(OpcUa_AddNodesResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_AddNodesResponse_EncodeableType = {"AddNodesResponse", 489, 491, 490, nullptr, sizeof(OpcUa_AddNodesResponse), 3, AddNodesResponse_Fields};
OpcUa_Void OpcUa_AddNodesResponse_Initialize(OpcUa_AddNodesResponse* p) { uastack::initializeStruct(&OpcUa_AddNodesResponse_EncodeableType, p); }
OpcUa_Void OpcUa_AddNodesResponse_Clear(OpcUa_AddNodesResponse* p) { uastack::clearStruct(&OpcUa_AddNodesResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddNodesResponse_CopyTo(const OpcUa_AddNodesResponse* s, OpcUa_AddNodesResponse* d) { return uastack::copyStruct(&OpcUa_AddNodesResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddNodesResponse_Copy(const OpcUa_AddNodesResponse* s, OpcUa_AddNodesResponse** pp) { return uastack::copyStructNew(&OpcUa_AddNodesResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddNodesResponse_Compare(const OpcUa_AddNodesResponse* a, const OpcUa_AddNodesResponse* b) { return uastack::compareStruct(&OpcUa_AddNodesResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddReferencesItem_Fields[] = {
    {"SourceNodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_AddReferencesItem, SourceNodeId), 0, nullptr},
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_AddReferencesItem, ReferenceTypeId), 0, nullptr},
    {"IsForward", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_AddReferencesItem, IsForward), 0, nullptr},
    {"TargetServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_AddReferencesItem, TargetServerUri), 0, nullptr},
    {"TargetNodeId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_AddReferencesItem, TargetNodeId), 0, nullptr},
    {"TargetNodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_AddReferencesItem, TargetNodeClass), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_AddReferencesItem_EncodeableType = {"AddReferencesItem", 379, 381, 380, nullptr, sizeof(OpcUa_AddReferencesItem), 6, AddReferencesItem_Fields};
OpcUa_Void OpcUa_AddReferencesItem_Initialize(OpcUa_AddReferencesItem* p) { uastack::initializeStruct(&OpcUa_AddReferencesItem_EncodeableType, p); }
OpcUa_Void OpcUa_AddReferencesItem_Clear(OpcUa_AddReferencesItem* p) { uastack::clearStruct(&OpcUa_AddReferencesItem_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddReferencesItem_CopyTo(const OpcUa_AddReferencesItem* s, OpcUa_AddReferencesItem* d) { return uastack::copyStruct(&OpcUa_AddReferencesItem_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddReferencesItem_Copy(const OpcUa_AddReferencesItem* s, OpcUa_AddReferencesItem** pp) { return uastack::copyStructNew(&OpcUa_AddReferencesItem_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddReferencesItem_Compare(const OpcUa_AddReferencesItem* a, const OpcUa_AddReferencesItem* b) { return uastack::compareStruct(&OpcUa_AddReferencesItem_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddReferencesRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AddReferencesRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ReferencesToAdd", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_AddReferencesRequest, ReferencesToAdd), offsetof(OpcUa_AddReferencesRequest, NoOfReferencesToAdd), &OpcUa_AddReferencesItem_EncodeableType},
};
OpcUa_EncodeableType OpcUa_AddReferencesRequest_EncodeableType = {"AddReferencesRequest", 492, 494, 493, nullptr, sizeof(OpcUa_AddReferencesRequest), 2, AddReferencesRequest_Fields};
OpcUa_Void OpcUa_AddReferencesRequest_Initialize(OpcUa_AddReferencesRequest* p) { uastack::initializeStruct(&OpcUa_AddReferencesRequest_EncodeableType, p); }
OpcUa_Void OpcUa_AddReferencesRequest_Clear(OpcUa_AddReferencesRequest* p) { uastack::clearStruct(&OpcUa_AddReferencesRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddReferencesRequest_CopyTo(const OpcUa_AddReferencesRequest* s, OpcUa_AddReferencesRequest* d) { return uastack::copyStruct(&OpcUa_AddReferencesRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddReferencesRequest_Copy(const OpcUa_AddReferencesRequest* s, OpcUa_AddReferencesRequest** pp) { return uastack::copyStructNew(&OpcUa_AddReferencesRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddReferencesRequest_Compare(const OpcUa_AddReferencesRequest* a, const OpcUa_AddReferencesRequest* b) { return uastack::compareStruct(&OpcUa_AddReferencesRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AddReferencesResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AddReferencesResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_AddReferencesResponse, Results), offsetof(OpcUa_AddReferencesResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_AddReferencesResponse, DiagnosticInfos), offsetof(OpcUa_AddReferencesResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_AddReferencesResponse_EncodeableType = {"AddReferencesResponse", 495, 497, 496, nullptr, sizeof(OpcUa_AddReferencesResponse), 3, AddReferencesResponse_Fields};
OpcUa_Void OpcUa_AddReferencesResponse_Initialize(OpcUa_AddReferencesResponse* p) { uastack::initializeStruct(&OpcUa_AddReferencesResponse_EncodeableType, p); }
OpcUa_Void OpcUa_AddReferencesResponse_Clear(OpcUa_AddReferencesResponse* p) { uastack::clearStruct(&OpcUa_AddReferencesResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AddReferencesResponse_CopyTo(const OpcUa_AddReferencesResponse* s, OpcUa_AddReferencesResponse* d) { return uastack::copyStruct(&OpcUa_AddReferencesResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AddReferencesResponse_Copy(const OpcUa_AddReferencesResponse* s, OpcUa_AddReferencesResponse** pp) { return uastack::copyStructNew(&OpcUa_AddReferencesResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AddReferencesResponse_Compare(const OpcUa_AddReferencesResponse* a, const OpcUa_AddReferencesResponse* b) { return uastack::compareStruct(&OpcUa_AddReferencesResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteNodesItem_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DeleteNodesItem, NodeId), 0, nullptr},
    {"DeleteTargetReferences", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DeleteNodesItem, DeleteTargetReferences), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteNodesItem_EncodeableType = {"DeleteNodesItem", 382, 384, 383, nullptr, sizeof(OpcUa_DeleteNodesItem), 2, DeleteNodesItem_Fields};
OpcUa_Void OpcUa_DeleteNodesItem_Initialize(OpcUa_DeleteNodesItem* p) { uastack::initializeStruct(&OpcUa_DeleteNodesItem_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteNodesItem_Clear(OpcUa_DeleteNodesItem* p) { uastack::clearStruct(&OpcUa_DeleteNodesItem_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteNodesItem_CopyTo(const OpcUa_DeleteNodesItem* s, OpcUa_DeleteNodesItem* d) { return uastack::copyStruct(&OpcUa_DeleteNodesItem_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteNodesItem_Copy(const OpcUa_DeleteNodesItem* s, OpcUa_DeleteNodesItem** pp) { return uastack::copyStructNew(&OpcUa_DeleteNodesItem_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteNodesItem_Compare(const OpcUa_DeleteNodesItem* a, const OpcUa_DeleteNodesItem* b) { return uastack::compareStruct(&OpcUa_DeleteNodesItem_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteNodesRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteNodesRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"NodesToDelete", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DeleteNodesRequest, NodesToDelete), offsetof(OpcUa_DeleteNodesRequest, NoOfNodesToDelete), &OpcUa_DeleteNodesItem_EncodeableType},
};
OpcUa_EncodeableType OpcUa_DeleteNodesRequest_EncodeableType = {"DeleteNodesRequest", 498, 500, 499, nullptr, sizeof(OpcUa_DeleteNodesRequest), 2, DeleteNodesRequest_Fields};
OpcUa_Void OpcUa_DeleteNodesRequest_Initialize(OpcUa_DeleteNodesRequest* p) { uastack::initializeStruct(&OpcUa_DeleteNodesRequest_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteNodesRequest_Clear(OpcUa_DeleteNodesRequest* p) { uastack::clearStruct(&OpcUa_DeleteNodesRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteNodesRequest_CopyTo(const OpcUa_DeleteNodesRequest* s, OpcUa_DeleteNodesRequest* d) { return uastack::copyStruct(&OpcUa_DeleteNodesRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteNodesRequest_Copy(const OpcUa_DeleteNodesRequest* s, OpcUa_DeleteNodesRequest** pp) { return uastack::copyStructNew(&OpcUa_DeleteNodesRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteNodesRequest_Compare(const OpcUa_DeleteNodesRequest* a, const OpcUa_DeleteNodesRequest* b) { return uastack::compareStruct(&OpcUa_DeleteNodesRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteNodesResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteNodesResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_DeleteNodesResponse, Results), offsetof(OpcUa_DeleteNodesResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_DeleteNodesResponse, DiagnosticInfos), offsetof(OpcUa_DeleteNodesResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteNodesResponse_EncodeableType = {"DeleteNodesResponse", 501, 503, 502, nullptr, sizeof(OpcUa_DeleteNodesResponse), 3, DeleteNodesResponse_Fields};
OpcUa_Void OpcUa_DeleteNodesResponse_Initialize(OpcUa_DeleteNodesResponse* p) { uastack::initializeStruct(&OpcUa_DeleteNodesResponse_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteNodesResponse_Clear(OpcUa_DeleteNodesResponse* p) { uastack::clearStruct(&OpcUa_DeleteNodesResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteNodesResponse_CopyTo(const OpcUa_DeleteNodesResponse* s, OpcUa_DeleteNodesResponse* d) { return uastack::copyStruct(&OpcUa_DeleteNodesResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteNodesResponse_Copy(const OpcUa_DeleteNodesResponse* s, OpcUa_DeleteNodesResponse** pp) { return uastack::copyStructNew(&OpcUa_DeleteNodesResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteNodesResponse_Compare(const OpcUa_DeleteNodesResponse* a, const OpcUa_DeleteNodesResponse* b) { return uastack::compareStruct(&OpcUa_DeleteNodesResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteReferencesItem_Fields[] = {
    {"SourceNodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DeleteReferencesItem, SourceNodeId), 0, nullptr},
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DeleteReferencesItem, ReferenceTypeId), 0, nullptr},
    {"IsForward", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DeleteReferencesItem, IsForward), 0, nullptr},
    {"TargetNodeId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_DeleteReferencesItem, TargetNodeId), 0, nullptr},
    {"DeleteBidirectional", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DeleteReferencesItem, DeleteBidirectional), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteReferencesItem_EncodeableType = {"DeleteReferencesItem", 385, 387, 386, nullptr, sizeof(OpcUa_DeleteReferencesItem), 5, DeleteReferencesItem_Fields};
OpcUa_Void OpcUa_DeleteReferencesItem_Initialize(OpcUa_DeleteReferencesItem* p) { uastack::initializeStruct(&OpcUa_DeleteReferencesItem_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteReferencesItem_Clear(OpcUa_DeleteReferencesItem* p) { uastack::clearStruct(&OpcUa_DeleteReferencesItem_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteReferencesItem_CopyTo(const OpcUa_DeleteReferencesItem* s, OpcUa_DeleteReferencesItem* d) { return uastack::copyStruct(&OpcUa_DeleteReferencesItem_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteReferencesItem_Copy(const OpcUa_DeleteReferencesItem* s, OpcUa_DeleteReferencesItem** pp) { return uastack::copyStructNew(&OpcUa_DeleteReferencesItem_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteReferencesItem_Compare(const OpcUa_DeleteReferencesItem* a, const OpcUa_DeleteReferencesItem* b) { return uastack::compareStruct(&OpcUa_DeleteReferencesItem_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteReferencesRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteReferencesRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ReferencesToDelete", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DeleteReferencesRequest, ReferencesToDelete), offsetof(OpcUa_DeleteReferencesRequest, NoOfReferencesToDelete), &OpcUa_DeleteReferencesItem_EncodeableType},
};
OpcUa_EncodeableType OpcUa_DeleteReferencesRequest_EncodeableType = {"DeleteReferencesRequest", 504, 506, 505, nullptr, sizeof(OpcUa_DeleteReferencesRequest), 2, DeleteReferencesRequest_Fields};
OpcUa_Void OpcUa_DeleteReferencesRequest_Initialize(OpcUa_DeleteReferencesRequest* p) { uastack::initializeStruct(&OpcUa_DeleteReferencesRequest_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteReferencesRequest_Clear(OpcUa_DeleteReferencesRequest* p) { uastack::clearStruct(&OpcUa_DeleteReferencesRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteReferencesRequest_CopyTo(const OpcUa_DeleteReferencesRequest* s, OpcUa_DeleteReferencesRequest* d) { return uastack::copyStruct(&OpcUa_DeleteReferencesRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteReferencesRequest_Copy(const OpcUa_DeleteReferencesRequest* s, OpcUa_DeleteReferencesRequest** pp) { return uastack::copyStructNew(&OpcUa_DeleteReferencesRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteReferencesRequest_Compare(const OpcUa_DeleteReferencesRequest* a, const OpcUa_DeleteReferencesRequest* b) { return uastack::compareStruct(&OpcUa_DeleteReferencesRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteReferencesResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteReferencesResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_DeleteReferencesResponse, Results), offsetof(OpcUa_DeleteReferencesResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_DeleteReferencesResponse, DiagnosticInfos), offsetof(OpcUa_DeleteReferencesResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteReferencesResponse_EncodeableType = {"DeleteReferencesResponse", 507, 509, 508, nullptr, sizeof(OpcUa_DeleteReferencesResponse), 3, DeleteReferencesResponse_Fields};
OpcUa_Void OpcUa_DeleteReferencesResponse_Initialize(OpcUa_DeleteReferencesResponse* p) { uastack::initializeStruct(&OpcUa_DeleteReferencesResponse_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteReferencesResponse_Clear(OpcUa_DeleteReferencesResponse* p) { uastack::clearStruct(&OpcUa_DeleteReferencesResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteReferencesResponse_CopyTo(const OpcUa_DeleteReferencesResponse* s, OpcUa_DeleteReferencesResponse* d) { return uastack::copyStruct(&OpcUa_DeleteReferencesResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteReferencesResponse_Copy(const OpcUa_DeleteReferencesResponse* s, OpcUa_DeleteReferencesResponse** pp) { return uastack::copyStructNew(&OpcUa_DeleteReferencesResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteReferencesResponse_Compare(const OpcUa_DeleteReferencesResponse* a, const OpcUa_DeleteReferencesResponse* b) { return uastack::compareStruct(&OpcUa_DeleteReferencesResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ViewDescription_Fields[] = {
    {"ViewId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ViewDescription, ViewId), 0, nullptr},
    {"Timestamp", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ViewDescription, Timestamp), 0, nullptr},
    {"ViewVersion", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ViewDescription, ViewVersion), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ViewDescription_EncodeableType = {"ViewDescription", 511, 513, 512, nullptr, sizeof(OpcUa_ViewDescription), 3, ViewDescription_Fields};
OpcUa_Void OpcUa_ViewDescription_Initialize(OpcUa_ViewDescription* p) { uastack::initializeStruct(&OpcUa_ViewDescription_EncodeableType, p); }
OpcUa_Void OpcUa_ViewDescription_Clear(OpcUa_ViewDescription* p) { uastack::clearStruct(&OpcUa_ViewDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ViewDescription_CopyTo(const OpcUa_ViewDescription* s, OpcUa_ViewDescription* d) { return uastack::copyStruct(&OpcUa_ViewDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ViewDescription_Copy(const OpcUa_ViewDescription* s, OpcUa_ViewDescription** pp) { return uastack::copyStructNew(&OpcUa_ViewDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ViewDescription_Compare(const OpcUa_ViewDescription* a, const OpcUa_ViewDescription* b) { return uastack::compareStruct(&OpcUa_ViewDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowseDescription_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_BrowseDescription, NodeId), 0, nullptr},
    {"BrowseDirection", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_BrowseDescription, BrowseDirection), 0, nullptr},
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_BrowseDescription, ReferenceTypeId), 0, nullptr},
    {"IncludeSubtypes", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_BrowseDescription, IncludeSubtypes), 0, nullptr},
    {"NodeClassMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_BrowseDescription, NodeClassMask), 0, nullptr},
    {"ResultMask", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_BrowseDescription, ResultMask), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BrowseDescription_EncodeableType = {"BrowseDescription", 514, 516, 515, nullptr, sizeof(OpcUa_BrowseDescription), 6, BrowseDescription_Fields};
OpcUa_Void OpcUa_BrowseDescription_Initialize(OpcUa_BrowseDescription* p) { uastack::initializeStruct(&OpcUa_BrowseDescription_EncodeableType, p); }
OpcUa_Void OpcUa_BrowseDescription_Clear(OpcUa_BrowseDescription* p) { uastack::clearStruct(&OpcUa_BrowseDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowseDescription_CopyTo(const OpcUa_BrowseDescription* s, OpcUa_BrowseDescription* d) { return uastack::copyStruct(&OpcUa_BrowseDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowseDescription_Copy(const OpcUa_BrowseDescription* s, OpcUa_BrowseDescription** pp) { return uastack::copyStructNew(&OpcUa_BrowseDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowseDescription_Compare(const OpcUa_BrowseDescription* a, const OpcUa_BrowseDescription* b) { return uastack::compareStruct(&OpcUa_BrowseDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReferenceDescription_Fields[] = {
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ReferenceDescription, ReferenceTypeId), 0, nullptr},
    {"IsForward", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReferenceDescription, IsForward), 0, nullptr},
    {"NodeId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_ReferenceDescription, NodeId), 0, nullptr},
    {"BrowseName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_ReferenceDescription, BrowseName), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ReferenceDescription, DisplayName), 0, nullptr},
    {"NodeClass", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ReferenceDescription, NodeClass), 0, nullptr},
    {"TypeDefinition", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_ReferenceDescription, TypeDefinition), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReferenceDescription_EncodeableType = {"ReferenceDescription", 518, 520, 519, nullptr, sizeof(OpcUa_ReferenceDescription), 7, ReferenceDescription_Fields};
OpcUa_Void OpcUa_ReferenceDescription_Initialize(OpcUa_ReferenceDescription* p) { uastack::initializeStruct(&OpcUa_ReferenceDescription_EncodeableType, p); }
OpcUa_Void OpcUa_ReferenceDescription_Clear(OpcUa_ReferenceDescription* p) { uastack::clearStruct(&OpcUa_ReferenceDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReferenceDescription_CopyTo(const OpcUa_ReferenceDescription* s, OpcUa_ReferenceDescription* d) { return uastack::copyStruct(&OpcUa_ReferenceDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReferenceDescription_Copy(const OpcUa_ReferenceDescription* s, OpcUa_ReferenceDescription** pp) { return uastack::copyStructNew(&OpcUa_ReferenceDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReferenceDescription_Compare(const OpcUa_ReferenceDescription* a, const OpcUa_ReferenceDescription* b) { return uastack::compareStruct(&OpcUa_ReferenceDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowseResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_BrowseResult, StatusCode), 0, nullptr},
    {"ContinuationPoint", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_BrowseResult, ContinuationPoint), 0, nullptr},
    {"References", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_BrowseResult, References), offsetof(OpcUa_BrowseResult, NoOfReferences), &OpcUa_ReferenceDescription_EncodeableType},
};
OpcUa_EncodeableType OpcUa_BrowseResult_EncodeableType = {"BrowseResult", 522, 524, 523, nullptr, sizeof(OpcUa_BrowseResult), 3, BrowseResult_Fields};
OpcUa_Void OpcUa_BrowseResult_Initialize(OpcUa_BrowseResult* p) { uastack::initializeStruct(&OpcUa_BrowseResult_EncodeableType, p); }
OpcUa_Void OpcUa_BrowseResult_Clear(OpcUa_BrowseResult* p) { uastack::clearStruct(&OpcUa_BrowseResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowseResult_CopyTo(const OpcUa_BrowseResult* s, OpcUa_BrowseResult* d) { return uastack::copyStruct(&OpcUa_BrowseResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowseResult_Copy(const OpcUa_BrowseResult* s, OpcUa_BrowseResult** pp) { return uastack::copyStructNew(&OpcUa_BrowseResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowseResult_Compare(const OpcUa_BrowseResult* a, const OpcUa_BrowseResult* b) { return uastack::compareStruct(&OpcUa_BrowseResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowseRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_BrowseRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"View", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_BrowseRequest, View), 0, &OpcUa_ViewDescription_EncodeableType},
    {"RequestedMaxReferencesPerNode", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_BrowseRequest, RequestedMaxReferencesPerNode), 0, nullptr},
    {"NodesToBrowse", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_BrowseRequest, NodesToBrowse), offsetof(OpcUa_BrowseRequest, NoOfNodesToBrowse), &OpcUa_BrowseDescription_EncodeableType},
};
OpcUa_EncodeableType OpcUa_BrowseRequest_EncodeableType = {"BrowseRequest", 525, 527, 526, nullptr, sizeof(OpcUa_BrowseRequest), 4, BrowseRequest_Fields};
OpcUa_Void OpcUa_BrowseRequest_Initialize(OpcUa_BrowseRequest* p) { uastack::initializeStruct(&OpcUa_BrowseRequest_EncodeableType, p); }
OpcUa_Void OpcUa_BrowseRequest_Clear(OpcUa_BrowseRequest* p) { uastack::clearStruct(&OpcUa_BrowseRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowseRequest_CopyTo(const OpcUa_BrowseRequest* s, OpcUa_BrowseRequest* d) { return uastack::copyStruct(&OpcUa_BrowseRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowseRequest_Copy(const OpcUa_BrowseRequest* s, OpcUa_BrowseRequest** pp) { return uastack::copyStructNew(&OpcUa_BrowseRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowseRequest_Compare(const OpcUa_BrowseRequest* a, const OpcUa_BrowseRequest* b) { return uastack::compareStruct(&OpcUa_BrowseRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowseResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_BrowseResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_BrowseResponse, Results), offsetof(OpcUa_BrowseResponse, NoOfResults), &OpcUa_BrowseResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_BrowseResponse, DiagnosticInfos), offsetof(OpcUa_BrowseResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_BrowseResponse_EncodeableType = {"BrowseResponse", 528, 530, 529, nullptr, sizeof(OpcUa_BrowseResponse), 3, BrowseResponse_Fields};
OpcUa_Void OpcUa_BrowseResponse_Initialize(OpcUa_BrowseResponse* p) { uastack::initializeStruct(&OpcUa_BrowseResponse_EncodeableType, p); }
OpcUa_Void OpcUa_BrowseResponse_Clear(OpcUa_BrowseResponse* p) { uastack::clearStruct(&OpcUa_BrowseResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowseResponse_CopyTo(const OpcUa_BrowseResponse* s, OpcUa_BrowseResponse* d) { return uastack::copyStruct(&OpcUa_BrowseResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowseResponse_Copy(const OpcUa_BrowseResponse* s, OpcUa_BrowseResponse** pp) { return uastack::copyStructNew(&OpcUa_BrowseResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowseResponse_Compare(const OpcUa_BrowseResponse* a, const OpcUa_BrowseResponse* b) { return uastack::compareStruct(&OpcUa_BrowseResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowseNextRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_BrowseNextRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ReleaseContinuationPoints", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_BrowseNextRequest, ReleaseContinuationPoints), 0, nullptr},
    {"ContinuationPoints", OpcUa_Types_ByteString, 1, 0, offsetof(OpcUa_BrowseNextRequest, ContinuationPoints), offsetof(OpcUa_BrowseNextRequest, NoOfContinuationPoints), nullptr},
};
OpcUa_EncodeableType OpcUa_BrowseNextRequest_EncodeableType = {"BrowseNextRequest", 531, 533, 532, nullptr, sizeof(OpcUa_BrowseNextRequest), 3, BrowseNextRequest_Fields};
OpcUa_Void OpcUa_BrowseNextRequest_Initialize(OpcUa_BrowseNextRequest* p) { uastack::initializeStruct(&OpcUa_BrowseNextRequest_EncodeableType, p); }
OpcUa_Void OpcUa_BrowseNextRequest_Clear(OpcUa_BrowseNextRequest* p) { uastack::clearStruct(&OpcUa_BrowseNextRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowseNextRequest_CopyTo(const OpcUa_BrowseNextRequest* s, OpcUa_BrowseNextRequest* d) { return uastack::copyStruct(&OpcUa_BrowseNextRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowseNextRequest_Copy(const OpcUa_BrowseNextRequest* s, OpcUa_BrowseNextRequest** pp) { return uastack::copyStructNew(&OpcUa_BrowseNextRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowseNextRequest_Compare(const OpcUa_BrowseNextRequest* a, const OpcUa_BrowseNextRequest* b) { return uastack::compareStruct(&OpcUa_BrowseNextRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowseNextResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_BrowseNextResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_BrowseNextResponse, Results), offsetof(OpcUa_BrowseNextResponse, NoOfResults), &OpcUa_BrowseResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_BrowseNextResponse, DiagnosticInfos), offsetof(OpcUa_BrowseNextResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_BrowseNextResponse_EncodeableType = {"BrowseNextResponse", 534, 536, 535, nullptr, sizeof(OpcUa_BrowseNextResponse), 3, BrowseNextResponse_Fields};
OpcUa_Void OpcUa_BrowseNextResponse_Initialize(OpcUa_BrowseNextResponse* p) { uastack::initializeStruct(&OpcUa_BrowseNextResponse_EncodeableType, p); }
OpcUa_Void OpcUa_BrowseNextResponse_Clear(OpcUa_BrowseNextResponse* p) { uastack::clearStruct(&OpcUa_BrowseNextResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowseNextResponse_CopyTo(const OpcUa_BrowseNextResponse* s, OpcUa_BrowseNextResponse* d) { return uastack::copyStruct(&OpcUa_BrowseNextResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowseNextResponse_Copy(const OpcUa_BrowseNextResponse* s, OpcUa_BrowseNextResponse** pp) { return uastack::copyStructNew(&OpcUa_BrowseNextResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowseNextResponse_Compare(const OpcUa_BrowseNextResponse* a, const OpcUa_BrowseNextResponse* b) { return uastack::compareStruct(&OpcUa_BrowseNextResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RelativePathElement_Fields[] = {
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_RelativePathElement, ReferenceTypeId), 0, nullptr},
    {"IsInverse", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_RelativePathElement, IsInverse), 0, nullptr},
    {"IncludeSubtypes", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_RelativePathElement, IncludeSubtypes), 0, nullptr},
    {"TargetName", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_RelativePathElement, TargetName), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_RelativePathElement_EncodeableType = {"RelativePathElement", 537, 539, 538, nullptr, sizeof(OpcUa_RelativePathElement), 4, RelativePathElement_Fields};
OpcUa_Void OpcUa_RelativePathElement_Initialize(OpcUa_RelativePathElement* p) { uastack::initializeStruct(&OpcUa_RelativePathElement_EncodeableType, p); }
OpcUa_Void OpcUa_RelativePathElement_Clear(OpcUa_RelativePathElement* p) { uastack::clearStruct(&OpcUa_RelativePathElement_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RelativePathElement_CopyTo(const OpcUa_RelativePathElement* s, OpcUa_RelativePathElement* d) { return uastack::copyStruct(&OpcUa_RelativePathElement_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RelativePathElement_Copy(const OpcUa_RelativePathElement* s, OpcUa_RelativePathElement** pp) { return uastack::copyStructNew(&OpcUa_RelativePathElement_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RelativePathElement_Compare(const OpcUa_RelativePathElement* a, const OpcUa_RelativePathElement* b) { return uastack::compareStruct(&OpcUa_RelativePathElement_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RelativePath_Fields[] = {
    {"Elements", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_RelativePath, Elements), offsetof(OpcUa_RelativePath, NoOfElements), &OpcUa_RelativePathElement_EncodeableType},
};
OpcUa_EncodeableType OpcUa_RelativePath_EncodeableType = {"RelativePath", 540, 542, 541, nullptr, sizeof(OpcUa_RelativePath), 1, RelativePath_Fields};
OpcUa_Void OpcUa_RelativePath_Initialize(OpcUa_RelativePath* p) { uastack::initializeStruct(&OpcUa_RelativePath_EncodeableType, p); }
OpcUa_Void OpcUa_RelativePath_Clear(OpcUa_RelativePath* p) { uastack::clearStruct(&OpcUa_RelativePath_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RelativePath_CopyTo(const OpcUa_RelativePath* s, OpcUa_RelativePath* d) { return uastack::copyStruct(&OpcUa_RelativePath_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RelativePath_Copy(const OpcUa_RelativePath* s, OpcUa_RelativePath** pp) { return uastack::copyStructNew(&OpcUa_RelativePath_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RelativePath_Compare(const OpcUa_RelativePath* a, const OpcUa_RelativePath* b) { return uastack::compareStruct(&OpcUa_RelativePath_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowsePath_Fields[] = {
    {"StartingNode", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_BrowsePath, StartingNode), 0, nullptr},
    {"RelativePath", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_BrowsePath, RelativePath), 0, &OpcUa_RelativePath_EncodeableType},
};
OpcUa_EncodeableType OpcUa_BrowsePath_EncodeableType = {"BrowsePath", 543, 545, 544, nullptr, sizeof(OpcUa_BrowsePath), 2, BrowsePath_Fields};
OpcUa_Void OpcUa_BrowsePath_Initialize(OpcUa_BrowsePath* p) { uastack::initializeStruct(&OpcUa_BrowsePath_EncodeableType, p); }
OpcUa_Void OpcUa_BrowsePath_Clear(OpcUa_BrowsePath* p) { uastack::clearStruct(&OpcUa_BrowsePath_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowsePath_CopyTo(const OpcUa_BrowsePath* s, OpcUa_BrowsePath* d) { return uastack::copyStruct(&OpcUa_BrowsePath_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowsePath_Copy(const OpcUa_BrowsePath* s, OpcUa_BrowsePath** pp) { return uastack::copyStructNew(&OpcUa_BrowsePath_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowsePath_Compare(const OpcUa_BrowsePath* a, const OpcUa_BrowsePath* b) { return uastack::compareStruct(&OpcUa_BrowsePath_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowsePathTarget_Fields[] = {
    {"TargetId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_BrowsePathTarget, TargetId), 0, nullptr},
    {"RemainingPathIndex", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_BrowsePathTarget, RemainingPathIndex), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BrowsePathTarget_EncodeableType = {"BrowsePathTarget", 546, 548, 547, nullptr, sizeof(OpcUa_BrowsePathTarget), 2, BrowsePathTarget_Fields};
OpcUa_Void OpcUa_BrowsePathTarget_Initialize(OpcUa_BrowsePathTarget* p) { uastack::initializeStruct(&OpcUa_BrowsePathTarget_EncodeableType, p); }
OpcUa_Void OpcUa_BrowsePathTarget_Clear(OpcUa_BrowsePathTarget* p) { uastack::clearStruct(&OpcUa_BrowsePathTarget_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowsePathTarget_CopyTo(const OpcUa_BrowsePathTarget* s, OpcUa_BrowsePathTarget* d) { return uastack::copyStruct(&OpcUa_BrowsePathTarget_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowsePathTarget_Copy(const OpcUa_BrowsePathTarget* s, OpcUa_BrowsePathTarget** pp) { return uastack::copyStructNew(&OpcUa_BrowsePathTarget_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowsePathTarget_Compare(const OpcUa_BrowsePathTarget* a, const OpcUa_BrowsePathTarget* b) { return uastack::compareStruct(&OpcUa_BrowsePathTarget_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BrowsePathResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_BrowsePathResult, StatusCode), 0, nullptr},
    {"Targets", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_BrowsePathResult, Targets), offsetof(OpcUa_BrowsePathResult, NoOfTargets), &OpcUa_BrowsePathTarget_EncodeableType},
};
OpcUa_EncodeableType OpcUa_BrowsePathResult_EncodeableType = {"BrowsePathResult", 549, 551, 550, nullptr, sizeof(OpcUa_BrowsePathResult), 2, BrowsePathResult_Fields};
OpcUa_Void OpcUa_BrowsePathResult_Initialize(OpcUa_BrowsePathResult* p) { uastack::initializeStruct(&OpcUa_BrowsePathResult_EncodeableType, p); }
OpcUa_Void OpcUa_BrowsePathResult_Clear(OpcUa_BrowsePathResult* p) { uastack::clearStruct(&OpcUa_BrowsePathResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BrowsePathResult_CopyTo(const OpcUa_BrowsePathResult* s, OpcUa_BrowsePathResult* d) { return uastack::copyStruct(&OpcUa_BrowsePathResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BrowsePathResult_Copy(const OpcUa_BrowsePathResult* s, OpcUa_BrowsePathResult** pp) { return uastack::copyStructNew(&OpcUa_BrowsePathResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BrowsePathResult_Compare(const OpcUa_BrowsePathResult* a, const OpcUa_BrowsePathResult* b) { return uastack::compareStruct(&OpcUa_BrowsePathResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TranslateBrowsePathsToNodeIdsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_TranslateBrowsePathsToNodeIdsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"BrowsePaths", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TranslateBrowsePathsToNodeIdsRequest, BrowsePaths), offsetof(OpcUa_TranslateBrowsePathsToNodeIdsRequest, NoOfBrowsePaths), &OpcUa_BrowsePath_EncodeableType},
};
OpcUa_EncodeableType OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType = {"TranslateBrowsePathsToNodeIdsRequest", 552, 554, 553, nullptr, sizeof(OpcUa_TranslateBrowsePathsToNodeIdsRequest), 2, TranslateBrowsePathsToNodeIdsRequest_Fields};
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsRequest_Initialize(OpcUa_TranslateBrowsePathsToNodeIdsRequest* p) { uastack::initializeStruct(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsRequest_Clear(OpcUa_TranslateBrowsePathsToNodeIdsRequest* p) { uastack::clearStruct(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsRequest_CopyTo(const OpcUa_TranslateBrowsePathsToNodeIdsRequest* s, OpcUa_TranslateBrowsePathsToNodeIdsRequest* d) { return uastack::copyStruct(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsRequest_Copy(const OpcUa_TranslateBrowsePathsToNodeIdsRequest* s, OpcUa_TranslateBrowsePathsToNodeIdsRequest** pp) { return uastack::copyStructNew(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TranslateBrowsePathsToNodeIdsRequest_Compare(const OpcUa_TranslateBrowsePathsToNodeIdsRequest* a, const OpcUa_TranslateBrowsePathsToNodeIdsRequest* b) { return uastack::compareStruct(&OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TranslateBrowsePathsToNodeIdsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_TranslateBrowsePathsToNodeIdsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TranslateBrowsePathsToNodeIdsResponse, Results), offsetof(OpcUa_TranslateBrowsePathsToNodeIdsResponse, NoOfResults), &OpcUa_BrowsePathResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_TranslateBrowsePathsToNodeIdsResponse, DiagnosticInfos), offsetof(OpcUa_TranslateBrowsePathsToNodeIdsResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType = {"TranslateBrowsePathsToNodeIdsResponse", 555, 557, 556, nullptr, sizeof(OpcUa_TranslateBrowsePathsToNodeIdsResponse), 3, TranslateBrowsePathsToNodeIdsResponse_Fields};
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsResponse_Initialize(OpcUa_TranslateBrowsePathsToNodeIdsResponse* p) { uastack::initializeStruct(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_TranslateBrowsePathsToNodeIdsResponse_Clear(OpcUa_TranslateBrowsePathsToNodeIdsResponse* p) { uastack::clearStruct(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsResponse_CopyTo(const OpcUa_TranslateBrowsePathsToNodeIdsResponse* s, OpcUa_TranslateBrowsePathsToNodeIdsResponse* d) { return uastack::copyStruct(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TranslateBrowsePathsToNodeIdsResponse_Copy(const OpcUa_TranslateBrowsePathsToNodeIdsResponse* s, OpcUa_TranslateBrowsePathsToNodeIdsResponse** pp) { return uastack::copyStructNew(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TranslateBrowsePathsToNodeIdsResponse_Compare(const OpcUa_TranslateBrowsePathsToNodeIdsResponse* a, const OpcUa_TranslateBrowsePathsToNodeIdsResponse* b) { return uastack::compareStruct(&OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisterNodesRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterNodesRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"NodesToRegister", OpcUa_Types_NodeId, 1, 0, offsetof(OpcUa_RegisterNodesRequest, NodesToRegister), offsetof(OpcUa_RegisterNodesRequest, NoOfNodesToRegister), nullptr},
};
OpcUa_EncodeableType OpcUa_RegisterNodesRequest_EncodeableType = {"RegisterNodesRequest", 558, 560, 559, nullptr, sizeof(OpcUa_RegisterNodesRequest), 2, RegisterNodesRequest_Fields};
OpcUa_Void OpcUa_RegisterNodesRequest_Initialize(OpcUa_RegisterNodesRequest* p) { uastack::initializeStruct(&OpcUa_RegisterNodesRequest_EncodeableType, p); }
OpcUa_Void OpcUa_RegisterNodesRequest_Clear(OpcUa_RegisterNodesRequest* p) { uastack::clearStruct(&OpcUa_RegisterNodesRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisterNodesRequest_CopyTo(const OpcUa_RegisterNodesRequest* s, OpcUa_RegisterNodesRequest* d) { return uastack::copyStruct(&OpcUa_RegisterNodesRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisterNodesRequest_Copy(const OpcUa_RegisterNodesRequest* s, OpcUa_RegisterNodesRequest** pp) { return uastack::copyStructNew(&OpcUa_RegisterNodesRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisterNodesRequest_Compare(const OpcUa_RegisterNodesRequest* a, const OpcUa_RegisterNodesRequest* b) { return uastack::compareStruct(&OpcUa_RegisterNodesRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RegisterNodesResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RegisterNodesResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"RegisteredNodeIds", OpcUa_Types_NodeId, 1, 0, offsetof(OpcUa_RegisterNodesResponse, RegisteredNodeIds), offsetof(OpcUa_RegisterNodesResponse, NoOfRegisteredNodeIds), nullptr},
};
OpcUa_EncodeableType OpcUa_RegisterNodesResponse_EncodeableType = {"RegisterNodesResponse", 561, 563, 562, nullptr, sizeof(OpcUa_RegisterNodesResponse), 2, RegisterNodesResponse_Fields};
OpcUa_Void OpcUa_RegisterNodesResponse_Initialize(OpcUa_RegisterNodesResponse* p) { uastack::initializeStruct(&OpcUa_RegisterNodesResponse_EncodeableType, p); }
OpcUa_Void OpcUa_RegisterNodesResponse_Clear(OpcUa_RegisterNodesResponse* p) { uastack::clearStruct(&OpcUa_RegisterNodesResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RegisterNodesResponse_CopyTo(const OpcUa_RegisterNodesResponse* s, OpcUa_RegisterNodesResponse* d) { return uastack::copyStruct(&OpcUa_RegisterNodesResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RegisterNodesResponse_Copy(const OpcUa_RegisterNodesResponse* s, OpcUa_RegisterNodesResponse** pp) { return uastack::copyStructNew(&OpcUa_RegisterNodesResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RegisterNodesResponse_Compare(const OpcUa_RegisterNodesResponse* a, const OpcUa_RegisterNodesResponse* b) { return uastack::compareStruct(&OpcUa_RegisterNodesResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UnregisterNodesRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_UnregisterNodesRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"NodesToUnregister", OpcUa_Types_NodeId, 1, 0, offsetof(OpcUa_UnregisterNodesRequest, NodesToUnregister), offsetof(OpcUa_UnregisterNodesRequest, NoOfNodesToUnregister), nullptr},
};
OpcUa_EncodeableType OpcUa_UnregisterNodesRequest_EncodeableType = {"UnregisterNodesRequest", 564, 566, 565, nullptr, sizeof(OpcUa_UnregisterNodesRequest), 2, UnregisterNodesRequest_Fields};
OpcUa_Void OpcUa_UnregisterNodesRequest_Initialize(OpcUa_UnregisterNodesRequest* p) { uastack::initializeStruct(&OpcUa_UnregisterNodesRequest_EncodeableType, p); }
OpcUa_Void OpcUa_UnregisterNodesRequest_Clear(OpcUa_UnregisterNodesRequest* p) { uastack::clearStruct(&OpcUa_UnregisterNodesRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UnregisterNodesRequest_CopyTo(const OpcUa_UnregisterNodesRequest* s, OpcUa_UnregisterNodesRequest* d) { return uastack::copyStruct(&OpcUa_UnregisterNodesRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UnregisterNodesRequest_Copy(const OpcUa_UnregisterNodesRequest* s, OpcUa_UnregisterNodesRequest** pp) { return uastack::copyStructNew(&OpcUa_UnregisterNodesRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UnregisterNodesRequest_Compare(const OpcUa_UnregisterNodesRequest* a, const OpcUa_UnregisterNodesRequest* b) { return uastack::compareStruct(&OpcUa_UnregisterNodesRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UnregisterNodesResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_UnregisterNodesResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
};
OpcUa_EncodeableType OpcUa_UnregisterNodesResponse_EncodeableType = {"UnregisterNodesResponse", 567, 569, 568, nullptr, sizeof(OpcUa_UnregisterNodesResponse), 1, UnregisterNodesResponse_Fields};
OpcUa_Void OpcUa_UnregisterNodesResponse_Initialize(OpcUa_UnregisterNodesResponse* p) { uastack::initializeStruct(&OpcUa_UnregisterNodesResponse_EncodeableType, p); }
OpcUa_Void OpcUa_UnregisterNodesResponse_Clear(OpcUa_UnregisterNodesResponse* p) { uastack::clearStruct(&OpcUa_UnregisterNodesResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UnregisterNodesResponse_CopyTo(const OpcUa_UnregisterNodesResponse* s, OpcUa_UnregisterNodesResponse* d) { return uastack::copyStruct(&OpcUa_UnregisterNodesResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UnregisterNodesResponse_Copy(const OpcUa_UnregisterNodesResponse* s, OpcUa_UnregisterNodesResponse** pp) { return uastack::copyStructNew(&OpcUa_UnregisterNodesResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UnregisterNodesResponse_Compare(const OpcUa_UnregisterNodesResponse* a, const OpcUa_UnregisterNodesResponse* b) { return uastack::compareStruct(&OpcUa_UnregisterNodesResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EndpointConfiguration_Fields[] = {
    {"OperationTimeout", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, OperationTimeout), 0, nullptr},
    {"UseBinaryEncoding", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_EndpointConfiguration, UseBinaryEncoding), 0, nullptr},
    {"MaxStringLength", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, MaxStringLength), 0, nullptr},
    {"MaxByteStringLength", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, MaxByteStringLength), 0, nullptr},
    {"MaxArrayLength", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, MaxArrayLength), 0, nullptr},
    {"MaxMessageSize", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, MaxMessageSize), 0, nullptr},
    {"MaxBufferSize", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, MaxBufferSize), 0, nullptr},
    {"ChannelLifetime", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, ChannelLifetime), 0, nullptr},
    {"SecurityTokenLifetime", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EndpointConfiguration, SecurityTokenLifetime), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EndpointConfiguration_EncodeableType = {"EndpointConfiguration", 331, 333, 332, nullptr, sizeof(OpcUa_EndpointConfiguration), 9, EndpointConfiguration_Fields};
OpcUa_Void OpcUa_EndpointConfiguration_Initialize(OpcUa_EndpointConfiguration* p) { uastack::initializeStruct(&OpcUa_EndpointConfiguration_EncodeableType, p); }
OpcUa_Void OpcUa_EndpointConfiguration_Clear(OpcUa_EndpointConfiguration* p) { uastack::clearStruct(&OpcUa_EndpointConfiguration_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EndpointConfiguration_CopyTo(const OpcUa_EndpointConfiguration* s, OpcUa_EndpointConfiguration* d) { return uastack::copyStruct(&OpcUa_EndpointConfiguration_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EndpointConfiguration_Copy(const OpcUa_EndpointConfiguration* s, OpcUa_EndpointConfiguration** pp) { return uastack::copyStructNew(&OpcUa_EndpointConfiguration_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EndpointConfiguration_Compare(const OpcUa_EndpointConfiguration* a, const OpcUa_EndpointConfiguration* b) { return uastack::compareStruct(&OpcUa_EndpointConfiguration_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor QueryDataDescription_Fields[] = {
    {"RelativePath", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryDataDescription, RelativePath), 0, &OpcUa_RelativePath_EncodeableType},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_QueryDataDescription, AttributeId), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_QueryDataDescription, IndexRange), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_QueryDataDescription_EncodeableType = {"QueryDataDescription", 570, 572, 571, nullptr, sizeof(OpcUa_QueryDataDescription), 3, QueryDataDescription_Fields};
OpcUa_Void OpcUa_QueryDataDescription_Initialize(OpcUa_QueryDataDescription* p) { uastack::initializeStruct(&OpcUa_QueryDataDescription_EncodeableType, p); }
OpcUa_Void OpcUa_QueryDataDescription_Clear(OpcUa_QueryDataDescription* p) { uastack::clearStruct(&OpcUa_QueryDataDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_QueryDataDescription_CopyTo(const OpcUa_QueryDataDescription* s, OpcUa_QueryDataDescription* d) { return uastack::copyStruct(&OpcUa_QueryDataDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_QueryDataDescription_Copy(const OpcUa_QueryDataDescription* s, OpcUa_QueryDataDescription** pp) { return uastack::copyStructNew(&OpcUa_QueryDataDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_QueryDataDescription_Compare(const OpcUa_QueryDataDescription* a, const OpcUa_QueryDataDescription* b) { return uastack::compareStruct(&OpcUa_QueryDataDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NodeTypeDescription_Fields[] = {
    {"TypeDefinitionNode", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_NodeTypeDescription, TypeDefinitionNode), 0, nullptr},
    {"IncludeSubTypes", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_NodeTypeDescription, IncludeSubTypes), 0, nullptr},
    {"DataToReturn", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_NodeTypeDescription, DataToReturn), offsetof(OpcUa_NodeTypeDescription, NoOfDataToReturn), &OpcUa_QueryDataDescription_EncodeableType},
};
OpcUa_EncodeableType OpcUa_NodeTypeDescription_EncodeableType = {"NodeTypeDescription", 573, 575, 574, nullptr, sizeof(OpcUa_NodeTypeDescription), 3, NodeTypeDescription_Fields};
OpcUa_Void OpcUa_NodeTypeDescription_Initialize(OpcUa_NodeTypeDescription* p) { uastack::initializeStruct(&OpcUa_NodeTypeDescription_EncodeableType, p); }
OpcUa_Void OpcUa_NodeTypeDescription_Clear(OpcUa_NodeTypeDescription* p) { uastack::clearStruct(&OpcUa_NodeTypeDescription_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NodeTypeDescription_CopyTo(const OpcUa_NodeTypeDescription* s, OpcUa_NodeTypeDescription* d) { return uastack::copyStruct(&OpcUa_NodeTypeDescription_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NodeTypeDescription_Copy(const OpcUa_NodeTypeDescription* s, OpcUa_NodeTypeDescription** pp) { return uastack::copyStructNew(&OpcUa_NodeTypeDescription_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NodeTypeDescription_Compare(const OpcUa_NodeTypeDescription* a, const OpcUa_NodeTypeDescription* b) { return uastack::compareStruct(&OpcUa_NodeTypeDescription_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor QueryDataSet_Fields[] = {
    {"NodeId", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_QueryDataSet, NodeId), 0, nullptr},
    {"TypeDefinitionNode", OpcUa_Types_ExpandedNodeId, 0, 0, offsetof(OpcUa_QueryDataSet, TypeDefinitionNode), 0, nullptr},
    {"Values", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_QueryDataSet, Values), offsetof(OpcUa_QueryDataSet, NoOfValues), nullptr},
};
OpcUa_EncodeableType OpcUa_QueryDataSet_EncodeableType = {"QueryDataSet", 577, 579, 578, nullptr, sizeof(OpcUa_QueryDataSet), 3, QueryDataSet_Fields};
OpcUa_Void OpcUa_QueryDataSet_Initialize(OpcUa_QueryDataSet* p) { uastack::initializeStruct(&OpcUa_QueryDataSet_EncodeableType, p); }
OpcUa_Void OpcUa_QueryDataSet_Clear(OpcUa_QueryDataSet* p) { uastack::clearStruct(&OpcUa_QueryDataSet_EncodeableType, p); }
OpcUa_StatusCode OpcUa_QueryDataSet_CopyTo(const OpcUa_QueryDataSet* s, OpcUa_QueryDataSet* d) { return uastack::copyStruct(&OpcUa_QueryDataSet_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_QueryDataSet_Copy(const OpcUa_QueryDataSet* s, OpcUa_QueryDataSet** pp) { return uastack::copyStructNew(&OpcUa_QueryDataSet_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_QueryDataSet_Compare(const OpcUa_QueryDataSet* a, const OpcUa_QueryDataSet* b) { return uastack::compareStruct(&OpcUa_QueryDataSet_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NodeReference_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_NodeReference, NodeId), 0, nullptr},
    {"ReferenceTypeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_NodeReference, ReferenceTypeId), 0, nullptr},
    {"IsForward", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_NodeReference, IsForward), 0, nullptr},
    {"ReferencedNodeIds", OpcUa_Types_NodeId, 1, 0, offsetof(OpcUa_NodeReference, ReferencedNodeIds), offsetof(OpcUa_NodeReference, NoOfReferencedNodeIds), nullptr},
};
OpcUa_EncodeableType OpcUa_NodeReference_EncodeableType = {"NodeReference", 580, 582, 581, nullptr, sizeof(OpcUa_NodeReference), 4, NodeReference_Fields};
OpcUa_Void OpcUa_NodeReference_Initialize(OpcUa_NodeReference* p) { uastack::initializeStruct(&OpcUa_NodeReference_EncodeableType, p); }
OpcUa_Void OpcUa_NodeReference_Clear(OpcUa_NodeReference* p) { uastack::clearStruct(&OpcUa_NodeReference_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NodeReference_CopyTo(const OpcUa_NodeReference* s, OpcUa_NodeReference* d) { return uastack::copyStruct(&OpcUa_NodeReference_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NodeReference_Copy(const OpcUa_NodeReference* s, OpcUa_NodeReference** pp) { return uastack::copyStructNew(&OpcUa_NodeReference_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NodeReference_Compare(const OpcUa_NodeReference* a, const OpcUa_NodeReference* b) { return uastack::compareStruct(&OpcUa_NodeReference_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ContentFilterElement_Fields[] = {
    {"FilterOperator", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ContentFilterElement, FilterOperator), 0, nullptr},
    {"FilterOperands", OpcUa_Types_ExtensionObject, 1, 0, offsetof(OpcUa_ContentFilterElement, FilterOperands), offsetof(OpcUa_ContentFilterElement, NoOfFilterOperands), nullptr},
};
OpcUa_EncodeableType OpcUa_ContentFilterElement_EncodeableType = {"ContentFilterElement", 583, 585, 584, nullptr, sizeof(OpcUa_ContentFilterElement), 2, ContentFilterElement_Fields};
OpcUa_Void OpcUa_ContentFilterElement_Initialize(OpcUa_ContentFilterElement* p) { uastack::initializeStruct(&OpcUa_ContentFilterElement_EncodeableType, p); }
OpcUa_Void OpcUa_ContentFilterElement_Clear(OpcUa_ContentFilterElement* p) { uastack::clearStruct(&OpcUa_ContentFilterElement_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ContentFilterElement_CopyTo(const OpcUa_ContentFilterElement* s, OpcUa_ContentFilterElement* d) { return uastack::copyStruct(&OpcUa_ContentFilterElement_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ContentFilterElement_Copy(const OpcUa_ContentFilterElement* s, OpcUa_ContentFilterElement** pp) { return uastack::copyStructNew(&OpcUa_ContentFilterElement_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ContentFilterElement_Compare(const OpcUa_ContentFilterElement* a, const OpcUa_ContentFilterElement* b) { return uastack::compareStruct(&OpcUa_ContentFilterElement_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ContentFilter_Fields[] = {
    {"Elements", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ContentFilter, Elements), offsetof(OpcUa_ContentFilter, NoOfElements), &OpcUa_ContentFilterElement_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ContentFilter_EncodeableType = {"ContentFilter", 586, 588, 587, nullptr, sizeof(OpcUa_ContentFilter), 1, ContentFilter_Fields};
OpcUa_Void OpcUa_ContentFilter_Initialize(OpcUa_ContentFilter* p) { uastack::initializeStruct(&OpcUa_ContentFilter_EncodeableType, p); }
OpcUa_Void OpcUa_ContentFilter_Clear(OpcUa_ContentFilter* p) { uastack::clearStruct(&OpcUa_ContentFilter_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ContentFilter_CopyTo(const OpcUa_ContentFilter* s, OpcUa_ContentFilter* d) { return uastack::copyStruct(&OpcUa_ContentFilter_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ContentFilter_Copy(const OpcUa_ContentFilter* s, OpcUa_ContentFilter** pp) { return uastack::copyStructNew(&OpcUa_ContentFilter_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ContentFilter_Compare(const OpcUa_ContentFilter* a, const OpcUa_ContentFilter* b) { return uastack::compareStruct(&OpcUa_ContentFilter_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_FilterOperand_EncodeableType = {"FilterOperand", 589, 591, 590, nullptr, sizeof(OpcUa_FilterOperand), 0, nullptr};
OpcUa_Void OpcUa_FilterOperand_Initialize(OpcUa_FilterOperand* p) { uastack::initializeStruct(&OpcUa_FilterOperand_EncodeableType, p); }
OpcUa_Void OpcUa_FilterOperand_Clear(OpcUa_FilterOperand* p) { uastack::clearStruct(&OpcUa_FilterOperand_EncodeableType, p); }
OpcUa_StatusCode OpcUa_FilterOperand_CopyTo(const OpcUa_FilterOperand* s, OpcUa_FilterOperand* d) { return uastack::copyStruct(&OpcUa_FilterOperand_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_FilterOperand_Copy(const OpcUa_FilterOperand* s, OpcUa_FilterOperand** pp) { return uastack::copyStructNew(&OpcUa_FilterOperand_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_FilterOperand_Compare(const OpcUa_FilterOperand* a, const OpcUa_FilterOperand* b) { return uastack::compareStruct(&OpcUa_FilterOperand_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ElementOperand_Fields[] = {
    {"Index", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ElementOperand, Index), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ElementOperand_EncodeableType = {"ElementOperand", 592, 594, 593, nullptr, sizeof(OpcUa_ElementOperand), 1, ElementOperand_Fields};
OpcUa_Void OpcUa_ElementOperand_Initialize(OpcUa_ElementOperand* p) { uastack::initializeStruct(&OpcUa_ElementOperand_EncodeableType, p); }
OpcUa_Void OpcUa_ElementOperand_Clear(OpcUa_ElementOperand* p) { uastack::clearStruct(&OpcUa_ElementOperand_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ElementOperand_CopyTo(const OpcUa_ElementOperand* s, OpcUa_ElementOperand* d) { return uastack::copyStruct(&OpcUa_ElementOperand_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ElementOperand_Copy(const OpcUa_ElementOperand* s, OpcUa_ElementOperand** pp) { return uastack::copyStructNew(&OpcUa_ElementOperand_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ElementOperand_Compare(const OpcUa_ElementOperand* a, const OpcUa_ElementOperand* b) { return uastack::compareStruct(&OpcUa_ElementOperand_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor LiteralOperand_Fields[] = {
    {"Value", OpcUa_Types_Variant, 0, 0, offsetof(OpcUa_LiteralOperand, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_LiteralOperand_EncodeableType = {"LiteralOperand", 595, 597, 596, nullptr, sizeof(OpcUa_LiteralOperand), 1, LiteralOperand_Fields};
OpcUa_Void OpcUa_LiteralOperand_Initialize(OpcUa_LiteralOperand* p) { uastack::initializeStruct(&OpcUa_LiteralOperand_EncodeableType, p); }
OpcUa_Void OpcUa_LiteralOperand_Clear(OpcUa_LiteralOperand* p) { uastack::clearStruct(&OpcUa_LiteralOperand_EncodeableType, p); }
OpcUa_StatusCode OpcUa_LiteralOperand_CopyTo(const OpcUa_LiteralOperand* s, OpcUa_LiteralOperand* d) { return uastack::copyStruct(&OpcUa_LiteralOperand_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_LiteralOperand_Copy(const OpcUa_LiteralOperand* s, OpcUa_LiteralOperand** pp) { return uastack::copyStructNew(&OpcUa_LiteralOperand_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_LiteralOperand_Compare(const OpcUa_LiteralOperand* a, const OpcUa_LiteralOperand* b) { return uastack::compareStruct(&OpcUa_LiteralOperand_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AttributeOperand_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_AttributeOperand, NodeId), 0, nullptr},
    {"Alias", OpcUa_Types_String, 0, 0, offsetof(OpcUa_AttributeOperand, Alias), 0, nullptr},
    {"BrowsePath", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AttributeOperand, BrowsePath), 0, &OpcUa_RelativePath_EncodeableType},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_AttributeOperand, AttributeId), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_AttributeOperand, IndexRange), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_AttributeOperand_EncodeableType = {"AttributeOperand", 598, 600, 599, nullptr, sizeof(OpcUa_AttributeOperand), 5, AttributeOperand_Fields};
OpcUa_Void OpcUa_AttributeOperand_Initialize(OpcUa_AttributeOperand* p) { uastack::initializeStruct(&OpcUa_AttributeOperand_EncodeableType, p); }
OpcUa_Void OpcUa_AttributeOperand_Clear(OpcUa_AttributeOperand* p) { uastack::clearStruct(&OpcUa_AttributeOperand_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AttributeOperand_CopyTo(const OpcUa_AttributeOperand* s, OpcUa_AttributeOperand* d) { return uastack::copyStruct(&OpcUa_AttributeOperand_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AttributeOperand_Copy(const OpcUa_AttributeOperand* s, OpcUa_AttributeOperand** pp) { return uastack::copyStructNew(&OpcUa_AttributeOperand_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AttributeOperand_Compare(const OpcUa_AttributeOperand* a, const OpcUa_AttributeOperand* b) { return uastack::compareStruct(&OpcUa_AttributeOperand_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SimpleAttributeOperand_Fields[] = {
    {"TypeDefinitionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SimpleAttributeOperand, TypeDefinitionId), 0, nullptr},
    {"BrowsePath", OpcUa_Types_QualifiedName, 1, 0, offsetof(OpcUa_SimpleAttributeOperand, BrowsePath), offsetof(OpcUa_SimpleAttributeOperand, NoOfBrowsePath), nullptr},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SimpleAttributeOperand, AttributeId), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SimpleAttributeOperand, IndexRange), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SimpleAttributeOperand_EncodeableType = {"SimpleAttributeOperand", 601, 603, 602, nullptr, sizeof(OpcUa_SimpleAttributeOperand), 4, SimpleAttributeOperand_Fields};
OpcUa_Void OpcUa_SimpleAttributeOperand_Initialize(OpcUa_SimpleAttributeOperand* p) { uastack::initializeStruct(&OpcUa_SimpleAttributeOperand_EncodeableType, p); }
OpcUa_Void OpcUa_SimpleAttributeOperand_Clear(OpcUa_SimpleAttributeOperand* p) { uastack::clearStruct(&OpcUa_SimpleAttributeOperand_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SimpleAttributeOperand_CopyTo(const OpcUa_SimpleAttributeOperand* s, OpcUa_SimpleAttributeOperand* d) { return uastack::copyStruct(&OpcUa_SimpleAttributeOperand_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SimpleAttributeOperand_Copy(const OpcUa_SimpleAttributeOperand* s, OpcUa_SimpleAttributeOperand** pp) { return uastack::copyStructNew(&OpcUa_SimpleAttributeOperand_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SimpleAttributeOperand_Compare(const OpcUa_SimpleAttributeOperand* a, const OpcUa_SimpleAttributeOperand* b) { return uastack::compareStruct(&OpcUa_SimpleAttributeOperand_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ContentFilterElementResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_ContentFilterElementResult, StatusCode), 0, nullptr},
    {"OperandStatusCodes", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_ContentFilterElementResult, OperandStatusCodes), offsetof(OpcUa_ContentFilterElementResult, NoOfOperandStatusCodes), nullptr},
    {"OperandDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_ContentFilterElementResult, OperandDiagnosticInfos), offsetof(OpcUa_ContentFilterElementResult, NoOfOperandDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_ContentFilterElementResult_EncodeableType = {"ContentFilterElementResult", 604, 606, 605, nullptr, sizeof(OpcUa_ContentFilterElementResult), 3, ContentFilterElementResult_Fields};
OpcUa_Void OpcUa_ContentFilterElementResult_Initialize(OpcUa_ContentFilterElementResult* p) { uastack::initializeStruct(&OpcUa_ContentFilterElementResult_EncodeableType, p); }
OpcUa_Void OpcUa_ContentFilterElementResult_Clear(OpcUa_ContentFilterElementResult* p) { uastack::clearStruct(&OpcUa_ContentFilterElementResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ContentFilterElementResult_CopyTo(const OpcUa_ContentFilterElementResult* s, OpcUa_ContentFilterElementResult* d) { return uastack::copyStruct(&OpcUa_ContentFilterElementResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ContentFilterElementResult_Copy(const OpcUa_ContentFilterElementResult* s, OpcUa_ContentFilterElementResult** pp) { return uastack::copyStructNew(&OpcUa_ContentFilterElementResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ContentFilterElementResult_Compare(const OpcUa_ContentFilterElementResult* a, const OpcUa_ContentFilterElementResult* b) { return uastack::compareStruct(&OpcUa_ContentFilterElementResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ContentFilterResult_Fields[] = {
    {"ElementResults", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ContentFilterResult, ElementResults), offsetof(OpcUa_ContentFilterResult, NoOfElementResults), &OpcUa_ContentFilterElementResult_EncodeableType},
    {"ElementDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_ContentFilterResult, ElementDiagnosticInfos), offsetof(OpcUa_ContentFilterResult, NoOfElementDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_ContentFilterResult_EncodeableType = {"ContentFilterResult", 607, 609, 608, nullptr, sizeof(OpcUa_ContentFilterResult), 2, ContentFilterResult_Fields};
OpcUa_Void OpcUa_ContentFilterResult_Initialize(OpcUa_ContentFilterResult* p) { uastack::initializeStruct(&OpcUa_ContentFilterResult_EncodeableType, p); }
OpcUa_Void OpcUa_ContentFilterResult_Clear(OpcUa_ContentFilterResult* p) { uastack::clearStruct(&OpcUa_ContentFilterResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ContentFilterResult_CopyTo(const OpcUa_ContentFilterResult* s, OpcUa_ContentFilterResult* d) { return uastack::copyStruct(&OpcUa_ContentFilterResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ContentFilterResult_Copy(const OpcUa_ContentFilterResult* s, OpcUa_ContentFilterResult** pp) { return uastack::copyStructNew(&OpcUa_ContentFilterResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ContentFilterResult_Compare(const OpcUa_ContentFilterResult* a, const OpcUa_ContentFilterResult* b) { return uastack::compareStruct(&OpcUa_ContentFilterResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ParsingResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_ParsingResult, StatusCode), 0, nullptr},
    {"DataStatusCodes", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_ParsingResult, DataStatusCodes), offsetof(OpcUa_ParsingResult, NoOfDataStatusCodes), nullptr},
    {"DataDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_ParsingResult, DataDiagnosticInfos), offsetof(OpcUa_ParsingResult, NoOfDataDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_ParsingResult_EncodeableType = {"ParsingResult", 610, 612, 611, nullptr, sizeof(OpcUa_ParsingResult), 3, ParsingResult_Fields};
OpcUa_Void OpcUa_ParsingResult_Initialize(OpcUa_ParsingResult* p) { uastack::initializeStruct(&OpcUa_ParsingResult_EncodeableType, p); }
OpcUa_Void OpcUa_ParsingResult_Clear(OpcUa_ParsingResult* p) { uastack::clearStruct(&OpcUa_ParsingResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ParsingResult_CopyTo(const OpcUa_ParsingResult* s, OpcUa_ParsingResult* d) { return uastack::copyStruct(&OpcUa_ParsingResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ParsingResult_Copy(const OpcUa_ParsingResult* s, OpcUa_ParsingResult** pp) { return uastack::copyStructNew(&OpcUa_ParsingResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ParsingResult_Compare(const OpcUa_ParsingResult* a, const OpcUa_ParsingResult* b) { return uastack::compareStruct(&OpcUa_ParsingResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor QueryFirstRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryFirstRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"View", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryFirstRequest, View), 0, &OpcUa_ViewDescription_EncodeableType},
    {"NodeTypes", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_QueryFirstRequest, NodeTypes), offsetof(OpcUa_QueryFirstRequest, NoOfNodeTypes), &OpcUa_NodeTypeDescription_EncodeableType},
    {"Filter", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryFirstRequest, Filter), 0, &OpcUa_ContentFilter_EncodeableType},
    {"MaxDataSetsToReturn", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_QueryFirstRequest, MaxDataSetsToReturn), 0, nullptr},
    {"MaxReferencesToReturn", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_QueryFirstRequest, MaxReferencesToReturn), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_QueryFirstRequest_EncodeableType = {"QueryFirstRequest", 613, 615, 614, nullptr, sizeof(OpcUa_QueryFirstRequest), 6, QueryFirstRequest_Fields};
OpcUa_Void OpcUa_QueryFirstRequest_Initialize(OpcUa_QueryFirstRequest* p) { uastack::initializeStruct(&OpcUa_QueryFirstRequest_EncodeableType, p); }
OpcUa_Void OpcUa_QueryFirstRequest_Clear(OpcUa_QueryFirstRequest* p) { uastack::clearStruct(&OpcUa_QueryFirstRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_QueryFirstRequest_CopyTo(const OpcUa_QueryFirstRequest* s, OpcUa_QueryFirstRequest* d) { return uastack::copyStruct(&OpcUa_QueryFirstRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_QueryFirstRequest_Copy(const OpcUa_QueryFirstRequest* s, OpcUa_QueryFirstRequest** pp) { return uastack::copyStructNew(&OpcUa_QueryFirstRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_QueryFirstRequest_Compare(const OpcUa_QueryFirstRequest* a, const OpcUa_QueryFirstRequest* b) { return uastack::compareStruct(&OpcUa_QueryFirstRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor QueryFirstResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryFirstResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"QueryDataSets", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_QueryFirstResponse, QueryDataSets), offsetof(OpcUa_QueryFirstResponse, NoOfQueryDataSets), &OpcUa_QueryDataSet_EncodeableType},
    {"ContinuationPoint", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_QueryFirstResponse, ContinuationPoint), 0, nullptr},
    {"ParsingResults", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_QueryFirstResponse, ParsingResults), offsetof(OpcUa_QueryFirstResponse, NoOfParsingResults), &OpcUa_ParsingResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_QueryFirstResponse, DiagnosticInfos), offsetof(OpcUa_QueryFirstResponse, NoOfDiagnosticInfos), nullptr},
    {"FilterResult", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryFirstResponse, FilterResult), 0, &OpcUa_ContentFilterResult_EncodeableType},
};
OpcUa_EncodeableType OpcUa_QueryFirstResponse_EncodeableType = {"QueryFirstResponse", 616, 618, 617, nullptr, sizeof(OpcUa_QueryFirstResponse), 6, QueryFirstResponse_Fields};
OpcUa_Void OpcUa_QueryFirstResponse_Initialize(OpcUa_QueryFirstResponse* p) { uastack::initializeStruct(&OpcUa_QueryFirstResponse_EncodeableType, p); }
OpcUa_Void OpcUa_QueryFirstResponse_Clear(OpcUa_QueryFirstResponse* p) { uastack::clearStruct(&OpcUa_QueryFirstResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_QueryFirstResponse_CopyTo(const OpcUa_QueryFirstResponse* s, OpcUa_QueryFirstResponse* d) { return uastack::copyStruct(&OpcUa_QueryFirstResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_QueryFirstResponse_Copy(const OpcUa_QueryFirstResponse* s, OpcUa_QueryFirstResponse** pp) { return uastack::copyStructNew(&OpcUa_QueryFirstResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_QueryFirstResponse_Compare(const OpcUa_QueryFirstResponse* a, const OpcUa_QueryFirstResponse* b) { return uastack::compareStruct(&OpcUa_QueryFirstResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor QueryNextRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryNextRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"ReleaseContinuationPoint", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_QueryNextRequest, ReleaseContinuationPoint), 0, nullptr},
    {"ContinuationPoint", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_QueryNextRequest, ContinuationPoint), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_QueryNextRequest_EncodeableType = {"QueryNextRequest", 619, 621, 620, nullptr, sizeof(OpcUa_QueryNextRequest), 3, QueryNextRequest_Fields};
OpcUa_Void OpcUa_QueryNextRequest_Initialize(OpcUa_QueryNextRequest* p) { uastack::initializeStruct(&OpcUa_QueryNextRequest_EncodeableType, p); }
OpcUa_Void OpcUa_QueryNextRequest_Clear(OpcUa_QueryNextRequest* p) { uastack::clearStruct(&OpcUa_QueryNextRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_QueryNextRequest_CopyTo(const OpcUa_QueryNextRequest* s, OpcUa_QueryNextRequest* d) { return uastack::copyStruct(&OpcUa_QueryNextRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_QueryNextRequest_Copy(const OpcUa_QueryNextRequest* s, OpcUa_QueryNextRequest** pp) { return uastack::copyStructNew(&OpcUa_QueryNextRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_QueryNextRequest_Compare(const OpcUa_QueryNextRequest* a, const OpcUa_QueryNextRequest* b) { return uastack::compareStruct(&OpcUa_QueryNextRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor QueryNextResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_QueryNextResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"QueryDataSets", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_QueryNextResponse, QueryDataSets), offsetof(OpcUa_QueryNextResponse, NoOfQueryDataSets), &OpcUa_QueryDataSet_EncodeableType},
    {"RevisedContinuationPoint", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_QueryNextResponse, RevisedContinuationPoint), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_QueryNextResponse_EncodeableType = {"QueryNextResponse", 622, 624, 623, nullptr, sizeof(OpcUa_QueryNextResponse), 3, QueryNextResponse_Fields};
OpcUa_Void OpcUa_QueryNextResponse_Initialize(OpcUa_QueryNextResponse* p) { uastack::initializeStruct(&OpcUa_QueryNextResponse_EncodeableType, p); }
OpcUa_Void OpcUa_QueryNextResponse_Clear(OpcUa_QueryNextResponse* p) { uastack::clearStruct(&OpcUa_QueryNextResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_QueryNextResponse_CopyTo(const OpcUa_QueryNextResponse* s, OpcUa_QueryNextResponse* d) { return uastack::copyStruct(&OpcUa_QueryNextResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_QueryNextResponse_Copy(const OpcUa_QueryNextResponse* s, OpcUa_QueryNextResponse** pp) { return uastack::copyStructNew(&OpcUa_QueryNextResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_QueryNextResponse_Compare(const OpcUa_QueryNextResponse* a, const OpcUa_QueryNextResponse* b) { return uastack::compareStruct(&OpcUa_QueryNextResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadValueId_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ReadValueId, NodeId), 0, nullptr},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReadValueId, AttributeId), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ReadValueId, IndexRange), 0, nullptr},
    {"DataEncoding", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_ReadValueId, DataEncoding), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReadValueId_EncodeableType = {"ReadValueId", 626, 628, 627, nullptr, sizeof(OpcUa_ReadValueId), 4, ReadValueId_Fields};
OpcUa_Void OpcUa_ReadValueId_Initialize(OpcUa_ReadValueId* p) { uastack::initializeStruct(&OpcUa_ReadValueId_EncodeableType, p); }
OpcUa_Void OpcUa_ReadValueId_Clear(OpcUa_ReadValueId* p) { uastack::clearStruct(&OpcUa_ReadValueId_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadValueId_CopyTo(const OpcUa_ReadValueId* s, OpcUa_ReadValueId* d) { return uastack::copyStruct(&OpcUa_ReadValueId_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadValueId_Copy(const OpcUa_ReadValueId* s, OpcUa_ReadValueId** pp) { return uastack::copyStructNew(&OpcUa_ReadValueId_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadValueId_Compare(const OpcUa_ReadValueId* a, const OpcUa_ReadValueId* b) { return uastack::compareStruct(&OpcUa_ReadValueId_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ReadRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"MaxAge", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_ReadRequest, MaxAge), 0, nullptr},
    {"TimestampsToReturn", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ReadRequest, TimestampsToReturn), 0, nullptr},
    {"NodesToRead", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ReadRequest, NodesToRead), offsetof(OpcUa_ReadRequest, NoOfNodesToRead), &OpcUa_ReadValueId_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ReadRequest_EncodeableType = {"ReadRequest", 629, 631, 630, nullptr, sizeof(OpcUa_ReadRequest), 4, ReadRequest_Fields};
OpcUa_Void OpcUa_ReadRequest_Initialize(OpcUa_ReadRequest* p) { uastack::initializeStruct(&OpcUa_ReadRequest_EncodeableType, p); }
OpcUa_Void OpcUa_ReadRequest_Clear(OpcUa_ReadRequest* p) { uastack::clearStruct(&OpcUa_ReadRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadRequest_CopyTo(const OpcUa_ReadRequest* s, OpcUa_ReadRequest* d) { return uastack::copyStruct(&OpcUa_ReadRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadRequest_Copy(const OpcUa_ReadRequest* s, OpcUa_ReadRequest** pp) { return uastack::copyStructNew(&OpcUa_ReadRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadRequest_Compare(const OpcUa_ReadRequest* a, const OpcUa_ReadRequest* b) { return uastack::compareStruct(&OpcUa_ReadRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ReadResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_DataValue, 1, 0, offsetof(OpcUa_ReadResponse, Results), offsetof(OpcUa_ReadResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_ReadResponse, DiagnosticInfos), offsetof(OpcUa_ReadResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_ReadResponse_EncodeableType = {"ReadResponse", 632, 634, 633, nullptr, sizeof(OpcUa_ReadResponse), 3, ReadResponse_Fields};
OpcUa_Void OpcUa_ReadResponse_Initialize(OpcUa_ReadResponse* p) { uastack::initializeStruct(&OpcUa_ReadResponse_EncodeableType, p); }
OpcUa_Void OpcUa_ReadResponse_Clear(OpcUa_ReadResponse* p) { uastack::clearStruct(&OpcUa_ReadResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadResponse_CopyTo(const OpcUa_ReadResponse* s, OpcUa_ReadResponse* d) { return uastack::copyStruct(&OpcUa_ReadResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadResponse_Copy(const OpcUa_ReadResponse* s, OpcUa_ReadResponse** pp) { return uastack::copyStructNew(&OpcUa_ReadResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadResponse_Compare(const OpcUa_ReadResponse* a, const OpcUa_ReadResponse* b) { return uastack::compareStruct(&OpcUa_ReadResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryReadValueId_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_HistoryReadValueId, NodeId), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_HistoryReadValueId, IndexRange), 0, nullptr},
    {"DataEncoding", OpcUa_Types_QualifiedName, 0, 0, offsetof(OpcUa_HistoryReadValueId, DataEncoding), 0, nullptr},
    {"ContinuationPoint", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_HistoryReadValueId, ContinuationPoint), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryReadValueId_EncodeableType = {"HistoryReadValueId", 635, 637, 636, nullptr, sizeof(OpcUa_HistoryReadValueId), 4, HistoryReadValueId_Fields};
OpcUa_Void OpcUa_HistoryReadValueId_Initialize(OpcUa_HistoryReadValueId* p) { uastack::initializeStruct(&OpcUa_HistoryReadValueId_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryReadValueId_Clear(OpcUa_HistoryReadValueId* p) { uastack::clearStruct(&OpcUa_HistoryReadValueId_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryReadValueId_CopyTo(const OpcUa_HistoryReadValueId* s, OpcUa_HistoryReadValueId* d) { return uastack::copyStruct(&OpcUa_HistoryReadValueId_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryReadValueId_Copy(const OpcUa_HistoryReadValueId* s, OpcUa_HistoryReadValueId** pp) { return uastack::copyStructNew(&OpcUa_HistoryReadValueId_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryReadValueId_Compare(const OpcUa_HistoryReadValueId* a, const OpcUa_HistoryReadValueId* b) { return uastack::compareStruct(&OpcUa_HistoryReadValueId_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryReadResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_HistoryReadResult, StatusCode), 0, nullptr},
    {"ContinuationPoint", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_HistoryReadResult, ContinuationPoint), 0, nullptr},
    {"HistoryData", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_HistoryReadResult, HistoryData), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryReadResult_EncodeableType = {"HistoryReadResult", 638, 640, 639, nullptr, sizeof(OpcUa_HistoryReadResult), 3, HistoryReadResult_Fields};
OpcUa_Void OpcUa_HistoryReadResult_Initialize(OpcUa_HistoryReadResult* p) { uastack::initializeStruct(&OpcUa_HistoryReadResult_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryReadResult_Clear(OpcUa_HistoryReadResult* p) { uastack::clearStruct(&OpcUa_HistoryReadResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryReadResult_CopyTo(const OpcUa_HistoryReadResult* s, OpcUa_HistoryReadResult* d) { return uastack::copyStruct(&OpcUa_HistoryReadResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryReadResult_Copy(const OpcUa_HistoryReadResult* s, OpcUa_HistoryReadResult** pp) { return uastack::copyStructNew(&OpcUa_HistoryReadResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryReadResult_Compare(const OpcUa_HistoryReadResult* a, const OpcUa_HistoryReadResult* b) { return uastack::compareStruct(&OpcUa_HistoryReadResult_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_HistoryReadDetails_EncodeableType = {"HistoryReadDetails", 641, 643, 642, nullptr, sizeof(OpcUa_HistoryReadDetails), 0, nullptr};
OpcUa_Void OpcUa_HistoryReadDetails_Initialize(OpcUa_HistoryReadDetails* p) { uastack::initializeStruct(&OpcUa_HistoryReadDetails_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryReadDetails_Clear(OpcUa_HistoryReadDetails* p) { uastack::clearStruct(&OpcUa_HistoryReadDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryReadDetails_CopyTo(const OpcUa_HistoryReadDetails* s, OpcUa_HistoryReadDetails* d) { return uastack::copyStruct(&OpcUa_HistoryReadDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryReadDetails_Copy(const OpcUa_HistoryReadDetails* s, OpcUa_HistoryReadDetails** pp) { return uastack::copyStructNew(&OpcUa_HistoryReadDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryReadDetails_Compare(const OpcUa_HistoryReadDetails* a, const OpcUa_HistoryReadDetails* b) { return uastack::compareStruct(&OpcUa_HistoryReadDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadEventDetails_Fields[] = {
    {"NumValuesPerNode", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReadEventDetails, NumValuesPerNode), 0, nullptr},
    {"StartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ReadEventDetails, StartTime), 0, nullptr},
    {"EndTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ReadEventDetails, EndTime), 0, nullptr},
    {"Filter", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ReadEventDetails, Filter), 0, &OpcUa_EventFilter_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ReadEventDetails_EncodeableType = {"ReadEventDetails", 644, 646, 645, nullptr, sizeof(OpcUa_ReadEventDetails), 4, ReadEventDetails_Fields};
OpcUa_Void OpcUa_ReadEventDetails_Initialize(OpcUa_ReadEventDetails* p) { uastack::initializeStruct(&OpcUa_ReadEventDetails_EncodeableType, p); }
OpcUa_Void OpcUa_ReadEventDetails_Clear(OpcUa_ReadEventDetails* p) { uastack::clearStruct(&OpcUa_ReadEventDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadEventDetails_CopyTo(const OpcUa_ReadEventDetails* s, OpcUa_ReadEventDetails* d) { return uastack::copyStruct(&OpcUa_ReadEventDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadEventDetails_Copy(const OpcUa_ReadEventDetails* s, OpcUa_ReadEventDetails** pp) { return uastack::copyStructNew(&OpcUa_ReadEventDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadEventDetails_Compare(const OpcUa_ReadEventDetails* a, const OpcUa_ReadEventDetails* b) { return uastack::compareStruct(&OpcUa_ReadEventDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadRawModifiedDetails_Fields[] = {
    {"IsReadModified", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReadRawModifiedDetails, IsReadModified), 0, nullptr},
    {"StartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ReadRawModifiedDetails, StartTime), 0, nullptr},
    {"EndTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ReadRawModifiedDetails, EndTime), 0, nullptr},
    {"NumValuesPerNode", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ReadRawModifiedDetails, NumValuesPerNode), 0, nullptr},
    {"ReturnBounds", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReadRawModifiedDetails, ReturnBounds), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReadRawModifiedDetails_EncodeableType = {"ReadRawModifiedDetails", 647, 649, 648, nullptr, sizeof(OpcUa_ReadRawModifiedDetails), 5, ReadRawModifiedDetails_Fields};
OpcUa_Void OpcUa_ReadRawModifiedDetails_Initialize(OpcUa_ReadRawModifiedDetails* p) { uastack::initializeStruct(&OpcUa_ReadRawModifiedDetails_EncodeableType, p); }
OpcUa_Void OpcUa_ReadRawModifiedDetails_Clear(OpcUa_ReadRawModifiedDetails* p) { uastack::clearStruct(&OpcUa_ReadRawModifiedDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadRawModifiedDetails_CopyTo(const OpcUa_ReadRawModifiedDetails* s, OpcUa_ReadRawModifiedDetails* d) { return uastack::copyStruct(&OpcUa_ReadRawModifiedDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadRawModifiedDetails_Copy(const OpcUa_ReadRawModifiedDetails* s, OpcUa_ReadRawModifiedDetails** pp) { return uastack::copyStructNew(&OpcUa_ReadRawModifiedDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadRawModifiedDetails_Compare(const OpcUa_ReadRawModifiedDetails* a, const OpcUa_ReadRawModifiedDetails* b) { return uastack::compareStruct(&OpcUa_ReadRawModifiedDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadProcessedDetails_Fields[] = {
    {"StartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ReadProcessedDetails, StartTime), 0, nullptr},
    {"EndTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ReadProcessedDetails, EndTime), 0, nullptr},
    {"ProcessingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_ReadProcessedDetails, ProcessingInterval), 0, nullptr},
    {"AggregateType", OpcUa_Types_NodeId, 1, 0, offsetof(OpcUa_ReadProcessedDetails, AggregateType), offsetof(OpcUa_ReadProcessedDetails, NoOfAggregateType), nullptr},
    {"AggregateConfiguration", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ReadProcessedDetails, AggregateConfiguration), 0, &OpcUa_AggregateConfiguration_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ReadProcessedDetails_EncodeableType = {"ReadProcessedDetails", 650, 652, 651, nullptr, sizeof(OpcUa_ReadProcessedDetails), 5, ReadProcessedDetails_Fields};
OpcUa_Void OpcUa_ReadProcessedDetails_Initialize(OpcUa_ReadProcessedDetails* p) { uastack::initializeStruct(&OpcUa_ReadProcessedDetails_EncodeableType, p); }
OpcUa_Void OpcUa_ReadProcessedDetails_Clear(OpcUa_ReadProcessedDetails* p) { uastack::clearStruct(&OpcUa_ReadProcessedDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadProcessedDetails_CopyTo(const OpcUa_ReadProcessedDetails* s, OpcUa_ReadProcessedDetails* d) { return uastack::copyStruct(&OpcUa_ReadProcessedDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadProcessedDetails_Copy(const OpcUa_ReadProcessedDetails* s, OpcUa_ReadProcessedDetails** pp) { return uastack::copyStructNew(&OpcUa_ReadProcessedDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadProcessedDetails_Compare(const OpcUa_ReadProcessedDetails* a, const OpcUa_ReadProcessedDetails* b) { return uastack::compareStruct(&OpcUa_ReadProcessedDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ReadAtTimeDetails_Fields[] = {
    {"ReqTimes", OpcUa_Types_DateTime, 1, 0, offsetof(OpcUa_ReadAtTimeDetails, ReqTimes), offsetof(OpcUa_ReadAtTimeDetails, NoOfReqTimes), nullptr},
    {"UseSimpleBounds", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_ReadAtTimeDetails, UseSimpleBounds), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ReadAtTimeDetails_EncodeableType = {"ReadAtTimeDetails", 653, 655, 654, nullptr, sizeof(OpcUa_ReadAtTimeDetails), 2, ReadAtTimeDetails_Fields};
OpcUa_Void OpcUa_ReadAtTimeDetails_Initialize(OpcUa_ReadAtTimeDetails* p) { uastack::initializeStruct(&OpcUa_ReadAtTimeDetails_EncodeableType, p); }
OpcUa_Void OpcUa_ReadAtTimeDetails_Clear(OpcUa_ReadAtTimeDetails* p) { uastack::clearStruct(&OpcUa_ReadAtTimeDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ReadAtTimeDetails_CopyTo(const OpcUa_ReadAtTimeDetails* s, OpcUa_ReadAtTimeDetails* d) { return uastack::copyStruct(&OpcUa_ReadAtTimeDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ReadAtTimeDetails_Copy(const OpcUa_ReadAtTimeDetails* s, OpcUa_ReadAtTimeDetails** pp) { return uastack::copyStructNew(&OpcUa_ReadAtTimeDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ReadAtTimeDetails_Compare(const OpcUa_ReadAtTimeDetails* a, const OpcUa_ReadAtTimeDetails* b) { return uastack::compareStruct(&OpcUa_ReadAtTimeDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryData_Fields[] = {
    {"DataValues", OpcUa_Types_DataValue, 1, 0, offsetof(OpcUa_HistoryData, DataValues), offsetof(OpcUa_HistoryData, NoOfDataValues), nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryData_EncodeableType = {"HistoryData", 656, 658, 657, nullptr, sizeof(OpcUa_HistoryData), 1, HistoryData_Fields};
OpcUa_Void OpcUa_HistoryData_Initialize(OpcUa_HistoryData* p) { uastack::initializeStruct(&OpcUa_HistoryData_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryData_Clear(OpcUa_HistoryData* p) { uastack::clearStruct(&OpcUa_HistoryData_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryData_CopyTo(const OpcUa_HistoryData* s, OpcUa_HistoryData* d) { return uastack::copyStruct(&OpcUa_HistoryData_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryData_Copy(const OpcUa_HistoryData* s, OpcUa_HistoryData** pp) { return uastack::copyStructNew(&OpcUa_HistoryData_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryData_Compare(const OpcUa_HistoryData* a, const OpcUa_HistoryData* b) { return uastack::compareStruct(&OpcUa_HistoryData_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ModificationInfo_Fields[] = {
    {"ModificationTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ModificationInfo, ModificationTime), 0, nullptr},
    {"UpdateType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ModificationInfo, UpdateType), 0, nullptr},
    {"UserName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ModificationInfo, UserName), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ModificationInfo_EncodeableType = {"ModificationInfo", 11216, 11226, 11218, nullptr, sizeof(OpcUa_ModificationInfo), 3, ModificationInfo_Fields};
OpcUa_Void OpcUa_ModificationInfo_Initialize(OpcUa_ModificationInfo* p) { uastack::initializeStruct(&OpcUa_ModificationInfo_EncodeableType, p); }
OpcUa_Void OpcUa_ModificationInfo_Clear(OpcUa_ModificationInfo* p) { uastack::clearStruct(&OpcUa_ModificationInfo_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ModificationInfo_CopyTo(const OpcUa_ModificationInfo* s, OpcUa_ModificationInfo* d) { return uastack::copyStruct(&OpcUa_ModificationInfo_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ModificationInfo_Copy(const OpcUa_ModificationInfo* s, OpcUa_ModificationInfo** pp) { return uastack::copyStructNew(&OpcUa_ModificationInfo_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ModificationInfo_Compare(const OpcUa_ModificationInfo* a, const OpcUa_ModificationInfo* b) { return uastack::compareStruct(&OpcUa_ModificationInfo_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryModifiedData_Fields[] = {
    {"DataValues", OpcUa_Types_DataValue, 1, 0, offsetof(OpcUa_HistoryModifiedData, DataValues), offsetof(OpcUa_HistoryModifiedData, NoOfDataValues), nullptr},
    {"ModificationInfos", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_HistoryModifiedData, ModificationInfos), offsetof(OpcUa_HistoryModifiedData, NoOfModificationInfos), &OpcUa_ModificationInfo_EncodeableType},
};
OpcUa_EncodeableType OpcUa_HistoryModifiedData_EncodeableType = {"HistoryModifiedData", 11217, 11227, 11219, nullptr, sizeof(OpcUa_HistoryModifiedData), 2, HistoryModifiedData_Fields};
OpcUa_Void OpcUa_HistoryModifiedData_Initialize(OpcUa_HistoryModifiedData* p) { uastack::initializeStruct(&OpcUa_HistoryModifiedData_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryModifiedData_Clear(OpcUa_HistoryModifiedData* p) { uastack::clearStruct(&OpcUa_HistoryModifiedData_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryModifiedData_CopyTo(const OpcUa_HistoryModifiedData* s, OpcUa_HistoryModifiedData* d) { return uastack::copyStruct(&OpcUa_HistoryModifiedData_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryModifiedData_Copy(const OpcUa_HistoryModifiedData* s, OpcUa_HistoryModifiedData** pp) { return uastack::copyStructNew(&OpcUa_HistoryModifiedData_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryModifiedData_Compare(const OpcUa_HistoryModifiedData* a, const OpcUa_HistoryModifiedData* b) { return uastack::compareStruct(&OpcUa_HistoryModifiedData_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryEvent_Fields[] = {
    {"Events", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_HistoryEvent, Events), offsetof(OpcUa_HistoryEvent, NoOfEvents), &OpcUa_HistoryEventFieldList_EncodeableType},
};
OpcUa_EncodeableType OpcUa_HistoryEvent_EncodeableType = {"HistoryEvent", 659, 661, 660, nullptr, sizeof(OpcUa_HistoryEvent), 1, HistoryEvent_Fields};
OpcUa_Void OpcUa_HistoryEvent_Initialize(OpcUa_HistoryEvent* p) { uastack::initializeStruct(&OpcUa_HistoryEvent_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryEvent_Clear(OpcUa_HistoryEvent* p) { uastack::clearStruct(&OpcUa_HistoryEvent_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryEvent_CopyTo(const OpcUa_HistoryEvent* s, OpcUa_HistoryEvent* d) { return uastack::copyStruct(&OpcUa_HistoryEvent_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryEvent_Copy(const OpcUa_HistoryEvent* s, OpcUa_HistoryEvent** pp) { return uastack::copyStructNew(&OpcUa_HistoryEvent_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryEvent_Compare(const OpcUa_HistoryEvent* a, const OpcUa_HistoryEvent* b) { return uastack::compareStruct(&OpcUa_HistoryEvent_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryReadRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_HistoryReadRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"HistoryReadDetails", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_HistoryReadRequest, HistoryReadDetails), 0, nullptr},
    {"TimestampsToReturn", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_HistoryReadRequest, TimestampsToReturn), 0, nullptr},
    {"ReleaseContinuationPoints", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_HistoryReadRequest, ReleaseContinuationPoints), 0, nullptr},
    {"NodesToRead", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_HistoryReadRequest, NodesToRead), offsetof(OpcUa_HistoryReadRequest, NoOfNodesToRead), &OpcUa_HistoryReadValueId_EncodeableType},
};
OpcUa_EncodeableType OpcUa_HistoryReadRequest_EncodeableType = {"HistoryReadRequest", 662, 664, 663, nullptr, sizeof(OpcUa_HistoryReadRequest), 5, HistoryReadRequest_Fields};
OpcUa_Void OpcUa_HistoryReadRequest_Initialize(OpcUa_HistoryReadRequest* p) { uastack::initializeStruct(&OpcUa_HistoryReadRequest_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryReadRequest_Clear(OpcUa_HistoryReadRequest* p) { uastack::clearStruct(&OpcUa_HistoryReadRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryReadRequest_CopyTo(const OpcUa_HistoryReadRequest* s, OpcUa_HistoryReadRequest* d) { return uastack::copyStruct(&OpcUa_HistoryReadRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryReadRequest_Copy(const OpcUa_HistoryReadRequest* s, OpcUa_HistoryReadRequest** pp) { return uastack::copyStructNew(&OpcUa_HistoryReadRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryReadRequest_Compare(const OpcUa_HistoryReadRequest* a, const OpcUa_HistoryReadRequest* b) { return uastack::compareStruct(&OpcUa_HistoryReadRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryReadResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_HistoryReadResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_HistoryReadResponse, Results), offsetof(OpcUa_HistoryReadResponse, NoOfResults), &OpcUa_HistoryReadResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_HistoryReadResponse, DiagnosticInfos), offsetof(OpcUa_HistoryReadResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryReadResponse_EncodeableType = {"HistoryReadResponse", 665, 667, 666, nullptr, sizeof(OpcUa_HistoryReadResponse), 3, HistoryReadResponse_Fields};
OpcUa_Void OpcUa_HistoryReadResponse_Initialize(OpcUa_HistoryReadResponse* p) { uastack::initializeStruct(&OpcUa_HistoryReadResponse_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryReadResponse_Clear(OpcUa_HistoryReadResponse* p) { uastack::clearStruct(&OpcUa_HistoryReadResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryReadResponse_CopyTo(const OpcUa_HistoryReadResponse* s, OpcUa_HistoryReadResponse* d) { return uastack::copyStruct(&OpcUa_HistoryReadResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryReadResponse_Copy(const OpcUa_HistoryReadResponse* s, OpcUa_HistoryReadResponse** pp) { return uastack::copyStructNew(&OpcUa_HistoryReadResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryReadResponse_Compare(const OpcUa_HistoryReadResponse* a, const OpcUa_HistoryReadResponse* b) { return uastack::compareStruct(&OpcUa_HistoryReadResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor WriteValue_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_WriteValue, NodeId), 0, nullptr},
    {"AttributeId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_WriteValue, AttributeId), 0, nullptr},
    {"IndexRange", OpcUa_Types_String, 0, 0, offsetof(OpcUa_WriteValue, IndexRange), 0, nullptr},
    {"Value", OpcUa_Types_DataValue, 0, 0, offsetof(OpcUa_WriteValue, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_WriteValue_EncodeableType = {"WriteValue", 668, 670, 669, nullptr, sizeof(OpcUa_WriteValue), 4, WriteValue_Fields};
OpcUa_Void OpcUa_WriteValue_Initialize(OpcUa_WriteValue* p) { uastack::initializeStruct(&OpcUa_WriteValue_EncodeableType, p); }
OpcUa_Void OpcUa_WriteValue_Clear(OpcUa_WriteValue* p) { uastack::clearStruct(&OpcUa_WriteValue_EncodeableType, p); }
OpcUa_StatusCode OpcUa_WriteValue_CopyTo(const OpcUa_WriteValue* s, OpcUa_WriteValue* d) { return uastack::copyStruct(&OpcUa_WriteValue_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_WriteValue_Copy(const OpcUa_WriteValue* s, OpcUa_WriteValue** pp) { return uastack::copyStructNew(&OpcUa_WriteValue_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_WriteValue_Compare(const OpcUa_WriteValue* a, const OpcUa_WriteValue* b) { return uastack::compareStruct(&OpcUa_WriteValue_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor WriteRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_WriteRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"NodesToWrite", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_WriteRequest, NodesToWrite), offsetof(OpcUa_WriteRequest, NoOfNodesToWrite), &OpcUa_WriteValue_EncodeableType},
};
OpcUa_EncodeableType OpcUa_WriteRequest_EncodeableType = {"WriteRequest", 671, 673, 672, nullptr, sizeof(OpcUa_WriteRequest), 2, WriteRequest_Fields};
OpcUa_Void OpcUa_WriteRequest_Initialize(OpcUa_WriteRequest* p) { uastack::initializeStruct(&OpcUa_WriteRequest_EncodeableType, p); }
OpcUa_Void OpcUa_WriteRequest_Clear(OpcUa_WriteRequest* p) { uastack::clearStruct(&OpcUa_WriteRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_WriteRequest_CopyTo(const OpcUa_WriteRequest* s, OpcUa_WriteRequest* d) { return uastack::copyStruct(&OpcUa_WriteRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_WriteRequest_Copy(const OpcUa_WriteRequest* s, OpcUa_WriteRequest** pp) { return uastack::copyStructNew(&OpcUa_WriteRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_WriteRequest_Compare(const OpcUa_WriteRequest* a, const OpcUa_WriteRequest* b) { return uastack::compareStruct(&OpcUa_WriteRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor WriteResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_WriteResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_WriteResponse, Results), offsetof(OpcUa_WriteResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_WriteResponse, DiagnosticInfos), offsetof(OpcUa_WriteResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_WriteResponse_EncodeableType = {"WriteResponse", 674, 676, 675, nullptr, sizeof(OpcUa_WriteResponse), 3, WriteResponse_Fields};
OpcUa_Void OpcUa_WriteResponse_Initialize(OpcUa_WriteResponse* p) { uastack::initializeStruct(&OpcUa_WriteResponse_EncodeableType, p); }
OpcUa_Void OpcUa_WriteResponse_Clear(OpcUa_WriteResponse* p) { uastack::clearStruct(&OpcUa_WriteResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_WriteResponse_CopyTo(const OpcUa_WriteResponse* s, OpcUa_WriteResponse* d) { return uastack::copyStruct(&OpcUa_WriteResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_WriteResponse_Copy(const OpcUa_WriteResponse* s, OpcUa_WriteResponse** pp) { return uastack::copyStructNew(&OpcUa_WriteResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_WriteResponse_Compare(const OpcUa_WriteResponse* a, const OpcUa_WriteResponse* b) { return uastack::compareStruct(&OpcUa_WriteResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryUpdateDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_HistoryUpdateDetails, NodeId), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryUpdateDetails_EncodeableType = {"HistoryUpdateDetails", 677, 679, 678, nullptr, sizeof(OpcUa_HistoryUpdateDetails), 1, HistoryUpdateDetails_Fields};
OpcUa_Void OpcUa_HistoryUpdateDetails_Initialize(OpcUa_HistoryUpdateDetails* p) { uastack::initializeStruct(&OpcUa_HistoryUpdateDetails_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryUpdateDetails_Clear(OpcUa_HistoryUpdateDetails* p) { uastack::clearStruct(&OpcUa_HistoryUpdateDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryUpdateDetails_CopyTo(const OpcUa_HistoryUpdateDetails* s, OpcUa_HistoryUpdateDetails* d) { return uastack::copyStruct(&OpcUa_HistoryUpdateDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryUpdateDetails_Copy(const OpcUa_HistoryUpdateDetails* s, OpcUa_HistoryUpdateDetails** pp) { return uastack::copyStructNew(&OpcUa_HistoryUpdateDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryUpdateDetails_Compare(const OpcUa_HistoryUpdateDetails* a, const OpcUa_HistoryUpdateDetails* b) { return uastack::compareStruct(&OpcUa_HistoryUpdateDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UpdateDataDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_UpdateDataDetails, NodeId), 0, nullptr},
    {"PerformInsertReplace", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UpdateDataDetails, PerformInsertReplace), 0, nullptr},
    {"UpdateValues", OpcUa_Types_DataValue, 1, 0, offsetof(OpcUa_UpdateDataDetails, UpdateValues), offsetof(OpcUa_UpdateDataDetails, NoOfUpdateValues), nullptr},
};
OpcUa_EncodeableType OpcUa_UpdateDataDetails_EncodeableType = {"UpdateDataDetails", 680, 682, 681, nullptr, sizeof(OpcUa_UpdateDataDetails), 3, UpdateDataDetails_Fields};
OpcUa_Void OpcUa_UpdateDataDetails_Initialize(OpcUa_UpdateDataDetails* p) { uastack::initializeStruct(&OpcUa_UpdateDataDetails_EncodeableType, p); }
OpcUa_Void OpcUa_UpdateDataDetails_Clear(OpcUa_UpdateDataDetails* p) { uastack::clearStruct(&OpcUa_UpdateDataDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UpdateDataDetails_CopyTo(const OpcUa_UpdateDataDetails* s, OpcUa_UpdateDataDetails* d) { return uastack::copyStruct(&OpcUa_UpdateDataDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UpdateDataDetails_Copy(const OpcUa_UpdateDataDetails* s, OpcUa_UpdateDataDetails** pp) { return uastack::copyStructNew(&OpcUa_UpdateDataDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UpdateDataDetails_Compare(const OpcUa_UpdateDataDetails* a, const OpcUa_UpdateDataDetails* b) { return uastack::compareStruct(&OpcUa_UpdateDataDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UpdateStructureDataDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_UpdateStructureDataDetails, NodeId), 0, nullptr},
    {"PerformInsertReplace", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UpdateStructureDataDetails, PerformInsertReplace), 0, nullptr},
    {"UpdateValues", OpcUa_Types_DataValue, 1, 0, offsetof(OpcUa_UpdateStructureDataDetails, UpdateValues), offsetof(OpcUa_UpdateStructureDataDetails, NoOfUpdateValues), nullptr},
};
OpcUa_EncodeableType OpcUa_UpdateStructureDataDetails_EncodeableType = {"UpdateStructureDataDetails", 11295, 11300, 11296, nullptr, sizeof(OpcUa_UpdateStructureDataDetails), 3, UpdateStructureDataDetails_Fields};
OpcUa_Void OpcUa_UpdateStructureDataDetails_Initialize(OpcUa_UpdateStructureDataDetails* p) { uastack::initializeStruct(&OpcUa_UpdateStructureDataDetails_EncodeableType, p); }
OpcUa_Void OpcUa_UpdateStructureDataDetails_Clear(OpcUa_UpdateStructureDataDetails* p) { uastack::clearStruct(&OpcUa_UpdateStructureDataDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UpdateStructureDataDetails_CopyTo(const OpcUa_UpdateStructureDataDetails* s, OpcUa_UpdateStructureDataDetails* d) { return uastack::copyStruct(&OpcUa_UpdateStructureDataDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UpdateStructureDataDetails_Copy(const OpcUa_UpdateStructureDataDetails* s, OpcUa_UpdateStructureDataDetails** pp) { return uastack::copyStructNew(&OpcUa_UpdateStructureDataDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UpdateStructureDataDetails_Compare(const OpcUa_UpdateStructureDataDetails* a, const OpcUa_UpdateStructureDataDetails* b) { return uastack::compareStruct(&OpcUa_UpdateStructureDataDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor UpdateEventDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_UpdateEventDetails, NodeId), 0, nullptr},
    {"PerformInsertReplace", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_UpdateEventDetails, PerformInsertReplace), 0, nullptr},
    {"Filter", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_UpdateEventDetails, Filter), 0, &OpcUa_EventFilter_EncodeableType},
    {"EventData", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_UpdateEventDetails, EventData), offsetof(OpcUa_UpdateEventDetails, NoOfEventData), &OpcUa_HistoryEventFieldList_EncodeableType},
};
OpcUa_EncodeableType OpcUa_UpdateEventDetails_EncodeableType = {"UpdateEventDetails", 683, 685, 684, nullptr, sizeof(OpcUa_UpdateEventDetails), 4, UpdateEventDetails_Fields};
OpcUa_Void OpcUa_UpdateEventDetails_Initialize(OpcUa_UpdateEventDetails* p) { uastack::initializeStruct(&OpcUa_UpdateEventDetails_EncodeableType, p); }
OpcUa_Void OpcUa_UpdateEventDetails_Clear(OpcUa_UpdateEventDetails* p) { uastack::clearStruct(&OpcUa_UpdateEventDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_UpdateEventDetails_CopyTo(const OpcUa_UpdateEventDetails* s, OpcUa_UpdateEventDetails* d) { return uastack::copyStruct(&OpcUa_UpdateEventDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_UpdateEventDetails_Copy(const OpcUa_UpdateEventDetails* s, OpcUa_UpdateEventDetails** pp) { return uastack::copyStructNew(&OpcUa_UpdateEventDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_UpdateEventDetails_Compare(const OpcUa_UpdateEventDetails* a, const OpcUa_UpdateEventDetails* b) { return uastack::compareStruct(&OpcUa_UpdateEventDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteRawModifiedDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DeleteRawModifiedDetails, NodeId), 0, nullptr},
    {"IsDeleteModified", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_DeleteRawModifiedDetails, IsDeleteModified), 0, nullptr},
    {"StartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_DeleteRawModifiedDetails, StartTime), 0, nullptr},
    {"EndTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_DeleteRawModifiedDetails, EndTime), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteRawModifiedDetails_EncodeableType = {"DeleteRawModifiedDetails", 686, 688, 687, nullptr, sizeof(OpcUa_DeleteRawModifiedDetails), 4, DeleteRawModifiedDetails_Fields};
OpcUa_Void OpcUa_DeleteRawModifiedDetails_Initialize(OpcUa_DeleteRawModifiedDetails* p) { uastack::initializeStruct(&OpcUa_DeleteRawModifiedDetails_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteRawModifiedDetails_Clear(OpcUa_DeleteRawModifiedDetails* p) { uastack::clearStruct(&OpcUa_DeleteRawModifiedDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteRawModifiedDetails_CopyTo(const OpcUa_DeleteRawModifiedDetails* s, OpcUa_DeleteRawModifiedDetails* d) { return uastack::copyStruct(&OpcUa_DeleteRawModifiedDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteRawModifiedDetails_Copy(const OpcUa_DeleteRawModifiedDetails* s, OpcUa_DeleteRawModifiedDetails** pp) { return uastack::copyStructNew(&OpcUa_DeleteRawModifiedDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteRawModifiedDetails_Compare(const OpcUa_DeleteRawModifiedDetails* a, const OpcUa_DeleteRawModifiedDetails* b) { return uastack::compareStruct(&OpcUa_DeleteRawModifiedDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteAtTimeDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DeleteAtTimeDetails, NodeId), 0, nullptr},
    {"ReqTimes", OpcUa_Types_DateTime, 1, 0, offsetof(OpcUa_DeleteAtTimeDetails, ReqTimes), offsetof(OpcUa_DeleteAtTimeDetails, NoOfReqTimes), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteAtTimeDetails_EncodeableType = {"DeleteAtTimeDetails", 689, 691, 690, nullptr, sizeof(OpcUa_DeleteAtTimeDetails), 2, DeleteAtTimeDetails_Fields};
OpcUa_Void OpcUa_DeleteAtTimeDetails_Initialize(OpcUa_DeleteAtTimeDetails* p) { uastack::initializeStruct(&OpcUa_DeleteAtTimeDetails_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteAtTimeDetails_Clear(OpcUa_DeleteAtTimeDetails* p) { uastack::clearStruct(&OpcUa_DeleteAtTimeDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteAtTimeDetails_CopyTo(const OpcUa_DeleteAtTimeDetails* s, OpcUa_DeleteAtTimeDetails* d) { return uastack::copyStruct(&OpcUa_DeleteAtTimeDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteAtTimeDetails_Copy(const OpcUa_DeleteAtTimeDetails* s, OpcUa_DeleteAtTimeDetails** pp) { return uastack::copyStructNew(&OpcUa_DeleteAtTimeDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteAtTimeDetails_Compare(const OpcUa_DeleteAtTimeDetails* a, const OpcUa_DeleteAtTimeDetails* b) { return uastack::compareStruct(&OpcUa_DeleteAtTimeDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteEventDetails_Fields[] = {
    {"NodeId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_DeleteEventDetails, NodeId), 0, nullptr},
    {"EventIds", OpcUa_Types_ByteString, 1, 0, offsetof(OpcUa_DeleteEventDetails, EventIds), offsetof(OpcUa_DeleteEventDetails, NoOfEventIds), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteEventDetails_EncodeableType = {"DeleteEventDetails", 692, 694, 693, nullptr, sizeof(OpcUa_DeleteEventDetails), 2, DeleteEventDetails_Fields};
OpcUa_Void OpcUa_DeleteEventDetails_Initialize(OpcUa_DeleteEventDetails* p) { uastack::initializeStruct(&OpcUa_DeleteEventDetails_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteEventDetails_Clear(OpcUa_DeleteEventDetails* p) { uastack::clearStruct(&OpcUa_DeleteEventDetails_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteEventDetails_CopyTo(const OpcUa_DeleteEventDetails* s, OpcUa_DeleteEventDetails* d) { return uastack::copyStruct(&OpcUa_DeleteEventDetails_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteEventDetails_Copy(const OpcUa_DeleteEventDetails* s, OpcUa_DeleteEventDetails** pp) { return uastack::copyStructNew(&OpcUa_DeleteEventDetails_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteEventDetails_Compare(const OpcUa_DeleteEventDetails* a, const OpcUa_DeleteEventDetails* b) { return uastack::compareStruct(&OpcUa_DeleteEventDetails_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryUpdateResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_HistoryUpdateResult, StatusCode), 0, nullptr},
    {"OperationResults", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_HistoryUpdateResult, OperationResults), offsetof(OpcUa_HistoryUpdateResult, NoOfOperationResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_HistoryUpdateResult, DiagnosticInfos), offsetof(OpcUa_HistoryUpdateResult, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryUpdateResult_EncodeableType = {"HistoryUpdateResult", 695, 697, 696, nullptr, sizeof(OpcUa_HistoryUpdateResult), 3, HistoryUpdateResult_Fields};
OpcUa_Void OpcUa_HistoryUpdateResult_Initialize(OpcUa_HistoryUpdateResult* p) { uastack::initializeStruct(&OpcUa_HistoryUpdateResult_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryUpdateResult_Clear(OpcUa_HistoryUpdateResult* p) { uastack::clearStruct(&OpcUa_HistoryUpdateResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryUpdateResult_CopyTo(const OpcUa_HistoryUpdateResult* s, OpcUa_HistoryUpdateResult* d) { return uastack::copyStruct(&OpcUa_HistoryUpdateResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryUpdateResult_Copy(const OpcUa_HistoryUpdateResult* s, OpcUa_HistoryUpdateResult** pp) { return uastack::copyStructNew(&OpcUa_HistoryUpdateResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryUpdateResult_Compare(const OpcUa_HistoryUpdateResult* a, const OpcUa_HistoryUpdateResult* b) { return uastack::compareStruct(&OpcUa_HistoryUpdateResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryUpdateRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_HistoryUpdateRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"HistoryUpdateDetails", OpcUa_Types_ExtensionObject, 1, 0, offsetof(OpcUa_HistoryUpdateRequest, HistoryUpdateDetails), offsetof(OpcUa_HistoryUpdateRequest, NoOfHistoryUpdateDetails), nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryUpdateRequest_EncodeableType = {"HistoryUpdateRequest", 698, 700, 699, nullptr, sizeof(OpcUa_HistoryUpdateRequest), 2, HistoryUpdateRequest_Fields};
OpcUa_Void OpcUa_HistoryUpdateRequest_Initialize(OpcUa_HistoryUpdateRequest* p) { uastack::initializeStruct(&OpcUa_HistoryUpdateRequest_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryUpdateRequest_Clear(OpcUa_HistoryUpdateRequest* p) { uastack::clearStruct(&OpcUa_HistoryUpdateRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryUpdateRequest_CopyTo(const OpcUa_HistoryUpdateRequest* s, OpcUa_HistoryUpdateRequest* d) { return uastack::copyStruct(&OpcUa_HistoryUpdateRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryUpdateRequest_Copy(const OpcUa_HistoryUpdateRequest* s, OpcUa_HistoryUpdateRequest** pp) { return uastack::copyStructNew(&OpcUa_HistoryUpdateRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryUpdateRequest_Compare(const OpcUa_HistoryUpdateRequest* a, const OpcUa_HistoryUpdateRequest* b) { return uastack::compareStruct(&OpcUa_HistoryUpdateRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryUpdateResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_HistoryUpdateResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_HistoryUpdateResponse, Results), offsetof(OpcUa_HistoryUpdateResponse, NoOfResults), &OpcUa_HistoryUpdateResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_HistoryUpdateResponse, DiagnosticInfos), offsetof(OpcUa_HistoryUpdateResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryUpdateResponse_EncodeableType = {"HistoryUpdateResponse", 701, 703, 702, nullptr, sizeof(OpcUa_HistoryUpdateResponse), 3, HistoryUpdateResponse_Fields};
OpcUa_Void OpcUa_HistoryUpdateResponse_Initialize(OpcUa_HistoryUpdateResponse* p) { uastack::initializeStruct(&OpcUa_HistoryUpdateResponse_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryUpdateResponse_Clear(OpcUa_HistoryUpdateResponse* p) { uastack::clearStruct(&OpcUa_HistoryUpdateResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryUpdateResponse_CopyTo(const OpcUa_HistoryUpdateResponse* s, OpcUa_HistoryUpdateResponse* d) { return uastack::copyStruct(&OpcUa_HistoryUpdateResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryUpdateResponse_Copy(const OpcUa_HistoryUpdateResponse* s, OpcUa_HistoryUpdateResponse** pp) { return uastack::copyStructNew(&OpcUa_HistoryUpdateResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryUpdateResponse_Compare(const OpcUa_HistoryUpdateResponse* a, const OpcUa_HistoryUpdateResponse* b) { return uastack::compareStruct(&OpcUa_HistoryUpdateResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CallMethodRequest_Fields[] = {
    {"ObjectId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_CallMethodRequest, ObjectId), 0, nullptr},
    {"MethodId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_CallMethodRequest, MethodId), 0, nullptr},
    {"InputArguments", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_CallMethodRequest, InputArguments), offsetof(OpcUa_CallMethodRequest, NoOfInputArguments), nullptr},
};
OpcUa_EncodeableType OpcUa_CallMethodRequest_EncodeableType = {"CallMethodRequest", 704, 706, 705, nullptr, sizeof(OpcUa_CallMethodRequest), 3, CallMethodRequest_Fields};
OpcUa_Void OpcUa_CallMethodRequest_Initialize(OpcUa_CallMethodRequest* p) { uastack::initializeStruct(&OpcUa_CallMethodRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CallMethodRequest_Clear(OpcUa_CallMethodRequest* p) { uastack::clearStruct(&OpcUa_CallMethodRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CallMethodRequest_CopyTo(const OpcUa_CallMethodRequest* s, OpcUa_CallMethodRequest* d) { return uastack::copyStruct(&OpcUa_CallMethodRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CallMethodRequest_Copy(const OpcUa_CallMethodRequest* s, OpcUa_CallMethodRequest** pp) { return uastack::copyStructNew(&OpcUa_CallMethodRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CallMethodRequest_Compare(const OpcUa_CallMethodRequest* a, const OpcUa_CallMethodRequest* b) { return uastack::compareStruct(&OpcUa_CallMethodRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CallMethodResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_CallMethodResult, StatusCode), 0, nullptr},
    {"InputArgumentResults", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_CallMethodResult, InputArgumentResults), offsetof(OpcUa_CallMethodResult, NoOfInputArgumentResults), nullptr},
    {"InputArgumentDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_CallMethodResult, InputArgumentDiagnosticInfos), offsetof(OpcUa_CallMethodResult, NoOfInputArgumentDiagnosticInfos), nullptr},
    {"OutputArguments", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_CallMethodResult, OutputArguments), offsetof(OpcUa_CallMethodResult, NoOfOutputArguments), nullptr},
};
OpcUa_EncodeableType OpcUa_CallMethodResult_EncodeableType = {"CallMethodResult", 707, 709, 708, nullptr, sizeof(OpcUa_CallMethodResult), 4, CallMethodResult_Fields};
OpcUa_Void OpcUa_CallMethodResult_Initialize(OpcUa_CallMethodResult* p) { uastack::initializeStruct(&OpcUa_CallMethodResult_EncodeableType, p); }
OpcUa_Void OpcUa_CallMethodResult_Clear(OpcUa_CallMethodResult* p) { uastack::clearStruct(&OpcUa_CallMethodResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CallMethodResult_CopyTo(const OpcUa_CallMethodResult* s, OpcUa_CallMethodResult* d) { return uastack::copyStruct(&OpcUa_CallMethodResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CallMethodResult_Copy(const OpcUa_CallMethodResult* s, OpcUa_CallMethodResult** pp) { return uastack::copyStructNew(&OpcUa_CallMethodResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CallMethodResult_Compare(const OpcUa_CallMethodResult* a, const OpcUa_CallMethodResult* b) { return uastack::compareStruct(&OpcUa_CallMethodResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CallRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CallRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"MethodsToCall", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_CallRequest, MethodsToCall), offsetof(OpcUa_CallRequest, NoOfMethodsToCall), &OpcUa_CallMethodRequest_EncodeableType},
};
OpcUa_EncodeableType OpcUa_CallRequest_EncodeableType = {"CallRequest", 710, 712, 711, nullptr, sizeof(OpcUa_CallRequest), 2, CallRequest_Fields};
OpcUa_Void OpcUa_CallRequest_Initialize(OpcUa_CallRequest* p) { uastack::initializeStruct(&OpcUa_CallRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CallRequest_Clear(OpcUa_CallRequest* p) { uastack::clearStruct(&OpcUa_CallRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CallRequest_CopyTo(const OpcUa_CallRequest* s, OpcUa_CallRequest* d) { return uastack::copyStruct(&OpcUa_CallRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CallRequest_Copy(const OpcUa_CallRequest* s, OpcUa_CallRequest** pp) { return uastack::copyStructNew(&OpcUa_CallRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CallRequest_Compare(const OpcUa_CallRequest* a, const OpcUa_CallRequest* b) { return uastack::compareStruct(&OpcUa_CallRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CallResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CallResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_CallResponse, Results), offsetof(OpcUa_CallResponse, NoOfResults), &OpcUa_CallMethodResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_CallResponse, DiagnosticInfos), offsetof(OpcUa_CallResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_CallResponse_EncodeableType = {"CallResponse", 713, 715, 714, nullptr, sizeof(OpcUa_CallResponse), 3, CallResponse_Fields};
OpcUa_Void OpcUa_CallResponse_Initialize(OpcUa_CallResponse* p) { uastack::initializeStruct(&OpcUa_CallResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CallResponse_Clear(OpcUa_CallResponse* p) { uastack::clearStruct(&OpcUa_CallResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CallResponse_CopyTo(const OpcUa_CallResponse* s, OpcUa_CallResponse* d) { return uastack::copyStruct(&OpcUa_CallResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CallResponse_Copy(const OpcUa_CallResponse* s, OpcUa_CallResponse** pp) { return uastack::copyStructNew(&OpcUa_CallResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CallResponse_Compare(const OpcUa_CallResponse* a, const OpcUa_CallResponse* b) { return uastack::compareStruct(&OpcUa_CallResponse_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_MonitoringFilter_EncodeableType = {"MonitoringFilter", 719, 721, 720, nullptr, sizeof(OpcUa_MonitoringFilter), 0, nullptr};
OpcUa_Void OpcUa_MonitoringFilter_Initialize(OpcUa_MonitoringFilter* p) { uastack::initializeStruct(&OpcUa_MonitoringFilter_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoringFilter_Clear(OpcUa_MonitoringFilter* p) { uastack::clearStruct(&OpcUa_MonitoringFilter_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoringFilter_CopyTo(const OpcUa_MonitoringFilter* s, OpcUa_MonitoringFilter* d) { return uastack::copyStruct(&OpcUa_MonitoringFilter_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoringFilter_Copy(const OpcUa_MonitoringFilter* s, OpcUa_MonitoringFilter** pp) { return uastack::copyStructNew(&OpcUa_MonitoringFilter_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoringFilter_Compare(const OpcUa_MonitoringFilter* a, const OpcUa_MonitoringFilter* b) { return uastack::compareStruct(&OpcUa_MonitoringFilter_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataChangeFilter_Fields[] = {
    {"Trigger", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_DataChangeFilter, Trigger), 0, nullptr},
    {"DeadbandType", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DataChangeFilter, DeadbandType), 0, nullptr},
    {"DeadbandValue", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_DataChangeFilter, DeadbandValue), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DataChangeFilter_EncodeableType = {"DataChangeFilter", 722, 724, 723, nullptr, sizeof(OpcUa_DataChangeFilter), 3, DataChangeFilter_Fields};
OpcUa_Void OpcUa_DataChangeFilter_Initialize(OpcUa_DataChangeFilter* p) { uastack::initializeStruct(&OpcUa_DataChangeFilter_EncodeableType, p); }
OpcUa_Void OpcUa_DataChangeFilter_Clear(OpcUa_DataChangeFilter* p) { uastack::clearStruct(&OpcUa_DataChangeFilter_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataChangeFilter_CopyTo(const OpcUa_DataChangeFilter* s, OpcUa_DataChangeFilter* d) { return uastack::copyStruct(&OpcUa_DataChangeFilter_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataChangeFilter_Copy(const OpcUa_DataChangeFilter* s, OpcUa_DataChangeFilter** pp) { return uastack::copyStructNew(&OpcUa_DataChangeFilter_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataChangeFilter_Compare(const OpcUa_DataChangeFilter* a, const OpcUa_DataChangeFilter* b) { return uastack::compareStruct(&OpcUa_DataChangeFilter_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EventFilter_Fields[] = {
    {"SelectClauses", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_EventFilter, SelectClauses), offsetof(OpcUa_EventFilter, NoOfSelectClauses), &OpcUa_SimpleAttributeOperand_EncodeableType},
    {"WhereClause", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_EventFilter, WhereClause), 0, &OpcUa_ContentFilter_EncodeableType},
};
OpcUa_EncodeableType OpcUa_EventFilter_EncodeableType = {"EventFilter", 725, 727, 726, nullptr, sizeof(OpcUa_EventFilter), 2, EventFilter_Fields};
OpcUa_Void OpcUa_EventFilter_Initialize(OpcUa_EventFilter* p) { uastack::initializeStruct(&OpcUa_EventFilter_EncodeableType, p); }
OpcUa_Void OpcUa_EventFilter_Clear(OpcUa_EventFilter* p) { uastack::clearStruct(&OpcUa_EventFilter_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EventFilter_CopyTo(const OpcUa_EventFilter* s, OpcUa_EventFilter* d) { return uastack::copyStruct(&OpcUa_EventFilter_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EventFilter_Copy(const OpcUa_EventFilter* s, OpcUa_EventFilter** pp) { return uastack::copyStructNew(&OpcUa_EventFilter_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EventFilter_Compare(const OpcUa_EventFilter* a, const OpcUa_EventFilter* b) { return uastack::compareStruct(&OpcUa_EventFilter_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AggregateConfiguration_Fields[] = {
    {"UseServerCapabilitiesDefaults", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_AggregateConfiguration, UseServerCapabilitiesDefaults), 0, nullptr},
    {"TreatUncertainAsBad", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_AggregateConfiguration, TreatUncertainAsBad), 0, nullptr},
    {"PercentDataBad", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_AggregateConfiguration, PercentDataBad), 0, nullptr},
    {"PercentDataGood", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_AggregateConfiguration, PercentDataGood), 0, nullptr},
    {"UseSlopedExtrapolation", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_AggregateConfiguration, UseSlopedExtrapolation), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_AggregateConfiguration_EncodeableType = {"AggregateConfiguration", 948, 950, 949, nullptr, sizeof(OpcUa_AggregateConfiguration), 5, AggregateConfiguration_Fields};
OpcUa_Void OpcUa_AggregateConfiguration_Initialize(OpcUa_AggregateConfiguration* p) { uastack::initializeStruct(&OpcUa_AggregateConfiguration_EncodeableType, p); }
OpcUa_Void OpcUa_AggregateConfiguration_Clear(OpcUa_AggregateConfiguration* p) { uastack::clearStruct(&OpcUa_AggregateConfiguration_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AggregateConfiguration_CopyTo(const OpcUa_AggregateConfiguration* s, OpcUa_AggregateConfiguration* d) { return uastack::copyStruct(&OpcUa_AggregateConfiguration_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AggregateConfiguration_Copy(const OpcUa_AggregateConfiguration* s, OpcUa_AggregateConfiguration** pp) { return uastack::copyStructNew(&OpcUa_AggregateConfiguration_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AggregateConfiguration_Compare(const OpcUa_AggregateConfiguration* a, const OpcUa_AggregateConfiguration* b) { return uastack::compareStruct(&OpcUa_AggregateConfiguration_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AggregateFilter_Fields[] = {
    {"StartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_AggregateFilter, StartTime), 0, nullptr},
    {"AggregateType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_AggregateFilter, AggregateType), 0, nullptr},
    {"ProcessingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_AggregateFilter, ProcessingInterval), 0, nullptr},
    {"AggregateConfiguration", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AggregateFilter, AggregateConfiguration), 0, &OpcUa_AggregateConfiguration_EncodeableType},
};
OpcUa_EncodeableType OpcUa_AggregateFilter_EncodeableType = {"AggregateFilter", 728, 730, 729, nullptr, sizeof(OpcUa_AggregateFilter), 4, AggregateFilter_Fields};
OpcUa_Void OpcUa_AggregateFilter_Initialize(OpcUa_AggregateFilter* p) { uastack::initializeStruct(&OpcUa_AggregateFilter_EncodeableType, p); }
OpcUa_Void OpcUa_AggregateFilter_Clear(OpcUa_AggregateFilter* p) { uastack::clearStruct(&OpcUa_AggregateFilter_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AggregateFilter_CopyTo(const OpcUa_AggregateFilter* s, OpcUa_AggregateFilter* d) { return uastack::copyStruct(&OpcUa_AggregateFilter_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AggregateFilter_Copy(const OpcUa_AggregateFilter* s, OpcUa_AggregateFilter** pp) { return uastack::copyStructNew(&OpcUa_AggregateFilter_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AggregateFilter_Compare(const OpcUa_AggregateFilter* a, const OpcUa_AggregateFilter* b) { return uastack::compareStruct(&OpcUa_AggregateFilter_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_MonitoringFilterResult_EncodeableType = {"MonitoringFilterResult", 731, 733, 732, nullptr, sizeof(OpcUa_MonitoringFilterResult), 0, nullptr};
OpcUa_Void OpcUa_MonitoringFilterResult_Initialize(OpcUa_MonitoringFilterResult* p) { uastack::initializeStruct(&OpcUa_MonitoringFilterResult_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoringFilterResult_Clear(OpcUa_MonitoringFilterResult* p) { uastack::clearStruct(&OpcUa_MonitoringFilterResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoringFilterResult_CopyTo(const OpcUa_MonitoringFilterResult* s, OpcUa_MonitoringFilterResult* d) { return uastack::copyStruct(&OpcUa_MonitoringFilterResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoringFilterResult_Copy(const OpcUa_MonitoringFilterResult* s, OpcUa_MonitoringFilterResult** pp) { return uastack::copyStructNew(&OpcUa_MonitoringFilterResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoringFilterResult_Compare(const OpcUa_MonitoringFilterResult* a, const OpcUa_MonitoringFilterResult* b) { return uastack::compareStruct(&OpcUa_MonitoringFilterResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EventFilterResult_Fields[] = {
    {"SelectClauseResults", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_EventFilterResult, SelectClauseResults), offsetof(OpcUa_EventFilterResult, NoOfSelectClauseResults), nullptr},
    {"SelectClauseDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_EventFilterResult, SelectClauseDiagnosticInfos), offsetof(OpcUa_EventFilterResult, NoOfSelectClauseDiagnosticInfos), nullptr},
    {"WhereClauseResult", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_EventFilterResult, WhereClauseResult), 0, &OpcUa_ContentFilterResult_EncodeableType},
};
OpcUa_EncodeableType OpcUa_EventFilterResult_EncodeableType = {"EventFilterResult", 734, 736, 735, nullptr, sizeof(OpcUa_EventFilterResult), 3, EventFilterResult_Fields};
OpcUa_Void OpcUa_EventFilterResult_Initialize(OpcUa_EventFilterResult* p) { uastack::initializeStruct(&OpcUa_EventFilterResult_EncodeableType, p); }
OpcUa_Void OpcUa_EventFilterResult_Clear(OpcUa_EventFilterResult* p) { uastack::clearStruct(&OpcUa_EventFilterResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EventFilterResult_CopyTo(const OpcUa_EventFilterResult* s, OpcUa_EventFilterResult* d) { return uastack::copyStruct(&OpcUa_EventFilterResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EventFilterResult_Copy(const OpcUa_EventFilterResult* s, OpcUa_EventFilterResult** pp) { return uastack::copyStructNew(&OpcUa_EventFilterResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EventFilterResult_Compare(const OpcUa_EventFilterResult* a, const OpcUa_EventFilterResult* b) { return uastack::compareStruct(&OpcUa_EventFilterResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AggregateFilterResult_Fields[] = {
    {"RevisedStartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_AggregateFilterResult, RevisedStartTime), 0, nullptr},
    {"RevisedProcessingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_AggregateFilterResult, RevisedProcessingInterval), 0, nullptr},
    {"RevisedAggregateConfiguration", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AggregateFilterResult, RevisedAggregateConfiguration), 0, &OpcUa_AggregateConfiguration_EncodeableType},
};
OpcUa_EncodeableType OpcUa_AggregateFilterResult_EncodeableType = {"AggregateFilterResult", 737, 739, 738, nullptr, sizeof(OpcUa_AggregateFilterResult), 3, AggregateFilterResult_Fields};
OpcUa_Void OpcUa_AggregateFilterResult_Initialize(OpcUa_AggregateFilterResult* p) { uastack::initializeStruct(&OpcUa_AggregateFilterResult_EncodeableType, p); }
OpcUa_Void OpcUa_AggregateFilterResult_Clear(OpcUa_AggregateFilterResult* p) { uastack::clearStruct(&OpcUa_AggregateFilterResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AggregateFilterResult_CopyTo(const OpcUa_AggregateFilterResult* s, OpcUa_AggregateFilterResult* d) { return uastack::copyStruct(&OpcUa_AggregateFilterResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AggregateFilterResult_Copy(const OpcUa_AggregateFilterResult* s, OpcUa_AggregateFilterResult** pp) { return uastack::copyStructNew(&OpcUa_AggregateFilterResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AggregateFilterResult_Compare(const OpcUa_AggregateFilterResult* a, const OpcUa_AggregateFilterResult* b) { return uastack::compareStruct(&OpcUa_AggregateFilterResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MonitoringParameters_Fields[] = {
    {"ClientHandle", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoringParameters, ClientHandle), 0, nullptr},
    {"SamplingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_MonitoringParameters, SamplingInterval), 0, nullptr},
    {"Filter", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_MonitoringParameters, Filter), 0, nullptr},
    {"QueueSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoringParameters, QueueSize), 0, nullptr},
    {"DiscardOldest", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_MonitoringParameters, DiscardOldest), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_MonitoringParameters_EncodeableType = {"MonitoringParameters", 740, 742, 741, nullptr, sizeof(OpcUa_MonitoringParameters), 5, MonitoringParameters_Fields};
OpcUa_Void OpcUa_MonitoringParameters_Initialize(OpcUa_MonitoringParameters* p) { uastack::initializeStruct(&OpcUa_MonitoringParameters_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoringParameters_Clear(OpcUa_MonitoringParameters* p) { uastack::clearStruct(&OpcUa_MonitoringParameters_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoringParameters_CopyTo(const OpcUa_MonitoringParameters* s, OpcUa_MonitoringParameters* d) { return uastack::copyStruct(&OpcUa_MonitoringParameters_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoringParameters_Copy(const OpcUa_MonitoringParameters* s, OpcUa_MonitoringParameters** pp) { return uastack::copyStructNew(&OpcUa_MonitoringParameters_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoringParameters_Compare(const OpcUa_MonitoringParameters* a, const OpcUa_MonitoringParameters* b) { return uastack::compareStruct(&OpcUa_MonitoringParameters_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MonitoredItemCreateRequest_Fields[] = {
    {"ItemToMonitor", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_MonitoredItemCreateRequest, ItemToMonitor), 0, &OpcUa_ReadValueId_EncodeableType},
    {"MonitoringMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_MonitoredItemCreateRequest, MonitoringMode), 0, nullptr},
    {"RequestedParameters", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_MonitoredItemCreateRequest, RequestedParameters), 0, &OpcUa_MonitoringParameters_EncodeableType},
};
OpcUa_EncodeableType OpcUa_MonitoredItemCreateRequest_EncodeableType = {"MonitoredItemCreateRequest", 743, 745, 744, nullptr, sizeof(OpcUa_MonitoredItemCreateRequest), 3, MonitoredItemCreateRequest_Fields};
OpcUa_Void OpcUa_MonitoredItemCreateRequest_Initialize(OpcUa_MonitoredItemCreateRequest* p) { uastack::initializeStruct(&OpcUa_MonitoredItemCreateRequest_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoredItemCreateRequest_Clear(OpcUa_MonitoredItemCreateRequest* p) { uastack::clearStruct(&OpcUa_MonitoredItemCreateRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoredItemCreateRequest_CopyTo(const OpcUa_MonitoredItemCreateRequest* s, OpcUa_MonitoredItemCreateRequest* d) { return uastack::copyStruct(&OpcUa_MonitoredItemCreateRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoredItemCreateRequest_Copy(const OpcUa_MonitoredItemCreateRequest* s, OpcUa_MonitoredItemCreateRequest** pp) { return uastack::copyStructNew(&OpcUa_MonitoredItemCreateRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoredItemCreateRequest_Compare(const OpcUa_MonitoredItemCreateRequest* a, const OpcUa_MonitoredItemCreateRequest* b) { return uastack::compareStruct(&OpcUa_MonitoredItemCreateRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MonitoredItemCreateResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_MonitoredItemCreateResult, StatusCode), 0, nullptr},
    {"MonitoredItemId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoredItemCreateResult, MonitoredItemId), 0, nullptr},
    {"RevisedSamplingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_MonitoredItemCreateResult, RevisedSamplingInterval), 0, nullptr},
    {"RevisedQueueSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoredItemCreateResult, RevisedQueueSize), 0, nullptr},
    {"FilterResult", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_MonitoredItemCreateResult, FilterResult), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_MonitoredItemCreateResult_EncodeableType = {"MonitoredItemCreateResult", 746, 748, 747, nullptr, sizeof(OpcUa_MonitoredItemCreateResult), 5, MonitoredItemCreateResult_Fields};
OpcUa_Void OpcUa_MonitoredItemCreateResult_Initialize(OpcUa_MonitoredItemCreateResult* p) { uastack::initializeStruct(&OpcUa_MonitoredItemCreateResult_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoredItemCreateResult_Clear(OpcUa_MonitoredItemCreateResult* p) { uastack::clearStruct(&OpcUa_MonitoredItemCreateResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoredItemCreateResult_CopyTo(const OpcUa_MonitoredItemCreateResult* s, OpcUa_MonitoredItemCreateResult* d) { return uastack::copyStruct(&OpcUa_MonitoredItemCreateResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoredItemCreateResult_Copy(const OpcUa_MonitoredItemCreateResult* s, OpcUa_MonitoredItemCreateResult** pp) { return uastack::copyStructNew(&OpcUa_MonitoredItemCreateResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoredItemCreateResult_Compare(const OpcUa_MonitoredItemCreateResult* a, const OpcUa_MonitoredItemCreateResult* b) { return uastack::compareStruct(&OpcUa_MonitoredItemCreateResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CreateMonitoredItemsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateMonitoredItemsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateMonitoredItemsRequest, SubscriptionId), 0, nullptr},
    {"TimestampsToReturn", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_CreateMonitoredItemsRequest, TimestampsToReturn), 0, nullptr},
    {"ItemsToCreate", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_CreateMonitoredItemsRequest, ItemsToCreate), offsetof(OpcUa_CreateMonitoredItemsRequest, NoOfItemsToCreate), &OpcUa_MonitoredItemCreateRequest_EncodeableType},
};
OpcUa_EncodeableType OpcUa_CreateMonitoredItemsRequest_EncodeableType = {"CreateMonitoredItemsRequest", 749, 751, 750, nullptr, sizeof(OpcUa_CreateMonitoredItemsRequest), 4, CreateMonitoredItemsRequest_Fields};
OpcUa_Void OpcUa_CreateMonitoredItemsRequest_Initialize(OpcUa_CreateMonitoredItemsRequest* p) { uastack::initializeStruct(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CreateMonitoredItemsRequest_Clear(OpcUa_CreateMonitoredItemsRequest* p) { uastack::clearStruct(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CreateMonitoredItemsRequest_CopyTo(const OpcUa_CreateMonitoredItemsRequest* s, OpcUa_CreateMonitoredItemsRequest* d) { return uastack::copyStruct(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CreateMonitoredItemsRequest_Copy(const OpcUa_CreateMonitoredItemsRequest* s, OpcUa_CreateMonitoredItemsRequest** pp) { return uastack::copyStructNew(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CreateMonitoredItemsRequest_Compare(const OpcUa_CreateMonitoredItemsRequest* a, const OpcUa_CreateMonitoredItemsRequest* b) { return uastack::compareStruct(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CreateMonitoredItemsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateMonitoredItemsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_CreateMonitoredItemsResponse, Results), offsetof(OpcUa_CreateMonitoredItemsResponse, NoOfResults), &OpcUa_MonitoredItemCreateResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_CreateMonitoredItemsResponse, DiagnosticInfos), offsetof(OpcUa_CreateMonitoredItemsResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_CreateMonitoredItemsResponse_EncodeableType = {"CreateMonitoredItemsResponse", 752, 754, 753, nullptr, sizeof(OpcUa_CreateMonitoredItemsResponse), 3, CreateMonitoredItemsResponse_Fields};
OpcUa_Void OpcUa_CreateMonitoredItemsResponse_Initialize(OpcUa_CreateMonitoredItemsResponse* p) { uastack::initializeStruct(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CreateMonitoredItemsResponse_Clear(OpcUa_CreateMonitoredItemsResponse* p) { uastack::clearStruct(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CreateMonitoredItemsResponse_CopyTo(const OpcUa_CreateMonitoredItemsResponse* s, OpcUa_CreateMonitoredItemsResponse* d) { return uastack::copyStruct(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CreateMonitoredItemsResponse_Copy(const OpcUa_CreateMonitoredItemsResponse* s, OpcUa_CreateMonitoredItemsResponse** pp) { return uastack::copyStructNew(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CreateMonitoredItemsResponse_Compare(const OpcUa_CreateMonitoredItemsResponse* a, const OpcUa_CreateMonitoredItemsResponse* b) { return uastack::compareStruct(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MonitoredItemModifyRequest_Fields[] = {
    {"MonitoredItemId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoredItemModifyRequest, MonitoredItemId), 0, nullptr},
    {"RequestedParameters", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_MonitoredItemModifyRequest, RequestedParameters), 0, &OpcUa_MonitoringParameters_EncodeableType},
};
OpcUa_EncodeableType OpcUa_MonitoredItemModifyRequest_EncodeableType = {"MonitoredItemModifyRequest", 755, 757, 756, nullptr, sizeof(OpcUa_MonitoredItemModifyRequest), 2, MonitoredItemModifyRequest_Fields};
OpcUa_Void OpcUa_MonitoredItemModifyRequest_Initialize(OpcUa_MonitoredItemModifyRequest* p) { uastack::initializeStruct(&OpcUa_MonitoredItemModifyRequest_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoredItemModifyRequest_Clear(OpcUa_MonitoredItemModifyRequest* p) { uastack::clearStruct(&OpcUa_MonitoredItemModifyRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoredItemModifyRequest_CopyTo(const OpcUa_MonitoredItemModifyRequest* s, OpcUa_MonitoredItemModifyRequest* d) { return uastack::copyStruct(&OpcUa_MonitoredItemModifyRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoredItemModifyRequest_Copy(const OpcUa_MonitoredItemModifyRequest* s, OpcUa_MonitoredItemModifyRequest** pp) { return uastack::copyStructNew(&OpcUa_MonitoredItemModifyRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoredItemModifyRequest_Compare(const OpcUa_MonitoredItemModifyRequest* a, const OpcUa_MonitoredItemModifyRequest* b) { return uastack::compareStruct(&OpcUa_MonitoredItemModifyRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MonitoredItemModifyResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_MonitoredItemModifyResult, StatusCode), 0, nullptr},
    {"RevisedSamplingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_MonitoredItemModifyResult, RevisedSamplingInterval), 0, nullptr},
    {"RevisedQueueSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoredItemModifyResult, RevisedQueueSize), 0, nullptr},
    {"FilterResult", OpcUa_Types_ExtensionObject, 0, 0, offsetof(OpcUa_MonitoredItemModifyResult, FilterResult), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_MonitoredItemModifyResult_EncodeableType = {"MonitoredItemModifyResult", 758, 760, 759, nullptr, sizeof(OpcUa_MonitoredItemModifyResult), 4, MonitoredItemModifyResult_Fields};
OpcUa_Void OpcUa_MonitoredItemModifyResult_Initialize(OpcUa_MonitoredItemModifyResult* p) { uastack::initializeStruct(&OpcUa_MonitoredItemModifyResult_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoredItemModifyResult_Clear(OpcUa_MonitoredItemModifyResult* p) { uastack::clearStruct(&OpcUa_MonitoredItemModifyResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoredItemModifyResult_CopyTo(const OpcUa_MonitoredItemModifyResult* s, OpcUa_MonitoredItemModifyResult* d) { return uastack::copyStruct(&OpcUa_MonitoredItemModifyResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoredItemModifyResult_Copy(const OpcUa_MonitoredItemModifyResult* s, OpcUa_MonitoredItemModifyResult** pp) { return uastack::copyStructNew(&OpcUa_MonitoredItemModifyResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoredItemModifyResult_Compare(const OpcUa_MonitoredItemModifyResult* a, const OpcUa_MonitoredItemModifyResult* b) { return uastack::compareStruct(&OpcUa_MonitoredItemModifyResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ModifyMonitoredItemsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ModifyMonitoredItemsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifyMonitoredItemsRequest, SubscriptionId), 0, nullptr},
    {"TimestampsToReturn", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ModifyMonitoredItemsRequest, TimestampsToReturn), 0, nullptr},
    {"ItemsToModify", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ModifyMonitoredItemsRequest, ItemsToModify), offsetof(OpcUa_ModifyMonitoredItemsRequest, NoOfItemsToModify), &OpcUa_MonitoredItemModifyRequest_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ModifyMonitoredItemsRequest_EncodeableType = {"ModifyMonitoredItemsRequest", 761, 763, 762, nullptr, sizeof(OpcUa_ModifyMonitoredItemsRequest), 4, ModifyMonitoredItemsRequest_Fields};
OpcUa_Void OpcUa_ModifyMonitoredItemsRequest_Initialize(OpcUa_ModifyMonitoredItemsRequest* p) { uastack::initializeStruct(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_ModifyMonitoredItemsRequest_Clear(OpcUa_ModifyMonitoredItemsRequest* p) { uastack::clearStruct(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsRequest_CopyTo(const OpcUa_ModifyMonitoredItemsRequest* s, OpcUa_ModifyMonitoredItemsRequest* d) { return uastack::copyStruct(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsRequest_Copy(const OpcUa_ModifyMonitoredItemsRequest* s, OpcUa_ModifyMonitoredItemsRequest** pp) { return uastack::copyStructNew(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ModifyMonitoredItemsRequest_Compare(const OpcUa_ModifyMonitoredItemsRequest* a, const OpcUa_ModifyMonitoredItemsRequest* b) { return uastack::compareStruct(&OpcUa_ModifyMonitoredItemsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ModifyMonitoredItemsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ModifyMonitoredItemsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ModifyMonitoredItemsResponse, Results), offsetof(OpcUa_ModifyMonitoredItemsResponse, NoOfResults), &OpcUa_MonitoredItemModifyResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_ModifyMonitoredItemsResponse, DiagnosticInfos), offsetof(OpcUa_ModifyMonitoredItemsResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_ModifyMonitoredItemsResponse_EncodeableType = {"ModifyMonitoredItemsResponse", 764, 766, 765, nullptr, sizeof(OpcUa_ModifyMonitoredItemsResponse), 3, ModifyMonitoredItemsResponse_Fields};
OpcUa_Void OpcUa_ModifyMonitoredItemsResponse_Initialize(OpcUa_ModifyMonitoredItemsResponse* p) { uastack::initializeStruct(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_ModifyMonitoredItemsResponse_Clear(OpcUa_ModifyMonitoredItemsResponse* p) { uastack::clearStruct(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsResponse_CopyTo(const OpcUa_ModifyMonitoredItemsResponse* s, OpcUa_ModifyMonitoredItemsResponse* d) { return uastack::copyStruct(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ModifyMonitoredItemsResponse_Copy(const OpcUa_ModifyMonitoredItemsResponse* s, OpcUa_ModifyMonitoredItemsResponse** pp) { return uastack::copyStructNew(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ModifyMonitoredItemsResponse_Compare(const OpcUa_ModifyMonitoredItemsResponse* a, const OpcUa_ModifyMonitoredItemsResponse* b) { return uastack::compareStruct(&OpcUa_ModifyMonitoredItemsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SetMonitoringModeRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SetMonitoringModeRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SetMonitoringModeRequest, SubscriptionId), 0, nullptr},
    {"MonitoringMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_SetMonitoringModeRequest, MonitoringMode), 0, nullptr},
    {"MonitoredItemIds", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_SetMonitoringModeRequest, MonitoredItemIds), offsetof(OpcUa_SetMonitoringModeRequest, NoOfMonitoredItemIds), nullptr},
};
OpcUa_EncodeableType OpcUa_SetMonitoringModeRequest_EncodeableType = {"SetMonitoringModeRequest", 767, 769, 768, nullptr, sizeof(OpcUa_SetMonitoringModeRequest), 4, SetMonitoringModeRequest_Fields};
OpcUa_Void OpcUa_SetMonitoringModeRequest_Initialize(OpcUa_SetMonitoringModeRequest* p) { uastack::initializeStruct(&OpcUa_SetMonitoringModeRequest_EncodeableType, p); }
OpcUa_Void OpcUa_SetMonitoringModeRequest_Clear(OpcUa_SetMonitoringModeRequest* p) { uastack::clearStruct(&OpcUa_SetMonitoringModeRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SetMonitoringModeRequest_CopyTo(const OpcUa_SetMonitoringModeRequest* s, OpcUa_SetMonitoringModeRequest* d) { return uastack::copyStruct(&OpcUa_SetMonitoringModeRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SetMonitoringModeRequest_Copy(const OpcUa_SetMonitoringModeRequest* s, OpcUa_SetMonitoringModeRequest** pp) { return uastack::copyStructNew(&OpcUa_SetMonitoringModeRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SetMonitoringModeRequest_Compare(const OpcUa_SetMonitoringModeRequest* a, const OpcUa_SetMonitoringModeRequest* b) { return uastack::compareStruct(&OpcUa_SetMonitoringModeRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SetMonitoringModeResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SetMonitoringModeResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_SetMonitoringModeResponse, Results), offsetof(OpcUa_SetMonitoringModeResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_SetMonitoringModeResponse, DiagnosticInfos), offsetof(OpcUa_SetMonitoringModeResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_SetMonitoringModeResponse_EncodeableType = {"SetMonitoringModeResponse", 770, 772, 771, nullptr, sizeof(OpcUa_SetMonitoringModeResponse), 3, SetMonitoringModeResponse_Fields};
OpcUa_Void OpcUa_SetMonitoringModeResponse_Initialize(OpcUa_SetMonitoringModeResponse* p) { uastack::initializeStruct(&OpcUa_SetMonitoringModeResponse_EncodeableType, p); }
OpcUa_Void OpcUa_SetMonitoringModeResponse_Clear(OpcUa_SetMonitoringModeResponse* p) { uastack::clearStruct(&OpcUa_SetMonitoringModeResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SetMonitoringModeResponse_CopyTo(const OpcUa_SetMonitoringModeResponse* s, OpcUa_SetMonitoringModeResponse* d) { return uastack::copyStruct(&OpcUa_SetMonitoringModeResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SetMonitoringModeResponse_Copy(const OpcUa_SetMonitoringModeResponse* s, OpcUa_SetMonitoringModeResponse** pp) { return uastack::copyStructNew(&OpcUa_SetMonitoringModeResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SetMonitoringModeResponse_Compare(const OpcUa_SetMonitoringModeResponse* a, const OpcUa_SetMonitoringModeResponse* b) { return uastack::compareStruct(&OpcUa_SetMonitoringModeResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SetTriggeringRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SetTriggeringRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SetTriggeringRequest, SubscriptionId), 0, nullptr},
    {"TriggeringItemId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SetTriggeringRequest, TriggeringItemId), 0, nullptr},
    {"LinksToAdd", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_SetTriggeringRequest, LinksToAdd), offsetof(OpcUa_SetTriggeringRequest, NoOfLinksToAdd), nullptr},
    {"LinksToRemove", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_SetTriggeringRequest, LinksToRemove), offsetof(OpcUa_SetTriggeringRequest, NoOfLinksToRemove), nullptr},
};
OpcUa_EncodeableType OpcUa_SetTriggeringRequest_EncodeableType = {"SetTriggeringRequest", 773, 775, 774, nullptr, sizeof(OpcUa_SetTriggeringRequest), 5, SetTriggeringRequest_Fields};
OpcUa_Void OpcUa_SetTriggeringRequest_Initialize(OpcUa_SetTriggeringRequest* p) { uastack::initializeStruct(&OpcUa_SetTriggeringRequest_EncodeableType, p); }
OpcUa_Void OpcUa_SetTriggeringRequest_Clear(OpcUa_SetTriggeringRequest* p) { uastack::clearStruct(&OpcUa_SetTriggeringRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SetTriggeringRequest_CopyTo(const OpcUa_SetTriggeringRequest* s, OpcUa_SetTriggeringRequest* d) { return uastack::copyStruct(&OpcUa_SetTriggeringRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SetTriggeringRequest_Copy(const OpcUa_SetTriggeringRequest* s, OpcUa_SetTriggeringRequest** pp) { return uastack::copyStructNew(&OpcUa_SetTriggeringRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SetTriggeringRequest_Compare(const OpcUa_SetTriggeringRequest* a, const OpcUa_SetTriggeringRequest* b) { return uastack::compareStruct(&OpcUa_SetTriggeringRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SetTriggeringResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SetTriggeringResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"AddResults", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_SetTriggeringResponse, AddResults), offsetof(OpcUa_SetTriggeringResponse, NoOfAddResults), nullptr},
    {"AddDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_SetTriggeringResponse, AddDiagnosticInfos), offsetof(OpcUa_SetTriggeringResponse, NoOfAddDiagnosticInfos), nullptr},
    {"RemoveResults", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_SetTriggeringResponse, RemoveResults), offsetof(OpcUa_SetTriggeringResponse, NoOfRemoveResults), nullptr},
    {"RemoveDiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_SetTriggeringResponse, RemoveDiagnosticInfos), offsetof(OpcUa_SetTriggeringResponse, NoOfRemoveDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_SetTriggeringResponse_EncodeableType = {"SetTriggeringResponse", 776, 778, 777, nullptr, sizeof(OpcUa_SetTriggeringResponse), 5, SetTriggeringResponse_Fields};
OpcUa_Void OpcUa_SetTriggeringResponse_Initialize(OpcUa_SetTriggeringResponse* p) { uastack::initializeStruct(&OpcUa_SetTriggeringResponse_EncodeableType, p); }
OpcUa_Void OpcUa_SetTriggeringResponse_Clear(OpcUa_SetTriggeringResponse* p) { uastack::clearStruct(&OpcUa_SetTriggeringResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SetTriggeringResponse_CopyTo(const OpcUa_SetTriggeringResponse* s, OpcUa_SetTriggeringResponse* d) { return uastack::copyStruct(&OpcUa_SetTriggeringResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SetTriggeringResponse_Copy(const OpcUa_SetTriggeringResponse* s, OpcUa_SetTriggeringResponse** pp) { return uastack::copyStructNew(&OpcUa_SetTriggeringResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SetTriggeringResponse_Compare(const OpcUa_SetTriggeringResponse* a, const OpcUa_SetTriggeringResponse* b) { return uastack::compareStruct(&OpcUa_SetTriggeringResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteMonitoredItemsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteMonitoredItemsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_DeleteMonitoredItemsRequest, SubscriptionId), 0, nullptr},
    {"MonitoredItemIds", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_DeleteMonitoredItemsRequest, MonitoredItemIds), offsetof(OpcUa_DeleteMonitoredItemsRequest, NoOfMonitoredItemIds), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteMonitoredItemsRequest_EncodeableType = {"DeleteMonitoredItemsRequest", 779, 781, 780, nullptr, sizeof(OpcUa_DeleteMonitoredItemsRequest), 3, DeleteMonitoredItemsRequest_Fields};
OpcUa_Void OpcUa_DeleteMonitoredItemsRequest_Initialize(OpcUa_DeleteMonitoredItemsRequest* p) { uastack::initializeStruct(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteMonitoredItemsRequest_Clear(OpcUa_DeleteMonitoredItemsRequest* p) { uastack::clearStruct(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsRequest_CopyTo(const OpcUa_DeleteMonitoredItemsRequest* s, OpcUa_DeleteMonitoredItemsRequest* d) { return uastack::copyStruct(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsRequest_Copy(const OpcUa_DeleteMonitoredItemsRequest* s, OpcUa_DeleteMonitoredItemsRequest** pp) { return uastack::copyStructNew(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteMonitoredItemsRequest_Compare(const OpcUa_DeleteMonitoredItemsRequest* a, const OpcUa_DeleteMonitoredItemsRequest* b) { return uastack::compareStruct(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteMonitoredItemsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteMonitoredItemsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_DeleteMonitoredItemsResponse, Results), offsetof(OpcUa_DeleteMonitoredItemsResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_DeleteMonitoredItemsResponse, DiagnosticInfos), offsetof(OpcUa_DeleteMonitoredItemsResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteMonitoredItemsResponse_EncodeableType = {"DeleteMonitoredItemsResponse", 782, 784, 783, nullptr, sizeof(OpcUa_DeleteMonitoredItemsResponse), 3, DeleteMonitoredItemsResponse_Fields};
OpcUa_Void OpcUa_DeleteMonitoredItemsResponse_Initialize(OpcUa_DeleteMonitoredItemsResponse* p) { uastack::initializeStruct(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteMonitoredItemsResponse_Clear(OpcUa_DeleteMonitoredItemsResponse* p) { uastack::clearStruct(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsResponse_CopyTo(const OpcUa_DeleteMonitoredItemsResponse* s, OpcUa_DeleteMonitoredItemsResponse* d) { return uastack::copyStruct(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteMonitoredItemsResponse_Copy(const OpcUa_DeleteMonitoredItemsResponse* s, OpcUa_DeleteMonitoredItemsResponse** pp) { return uastack::copyStructNew(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteMonitoredItemsResponse_Compare(const OpcUa_DeleteMonitoredItemsResponse* a, const OpcUa_DeleteMonitoredItemsResponse* b) { return uastack::compareStruct(&OpcUa_DeleteMonitoredItemsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CreateSubscriptionRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"RequestedPublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, RequestedPublishingInterval), 0, nullptr},
    {"RequestedLifetimeCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, RequestedLifetimeCount), 0, nullptr},
    {"RequestedMaxKeepAliveCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, RequestedMaxKeepAliveCount), 0, nullptr},
    {"MaxNotificationsPerPublish", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, MaxNotificationsPerPublish), 0, nullptr},
    {"PublishingEnabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, PublishingEnabled), 0, nullptr},
    {"Priority", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_CreateSubscriptionRequest, Priority), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CreateSubscriptionRequest_EncodeableType = {"CreateSubscriptionRequest", 785, 787, 786, nullptr, sizeof(OpcUa_CreateSubscriptionRequest), 7, CreateSubscriptionRequest_Fields};
OpcUa_Void OpcUa_CreateSubscriptionRequest_Initialize(OpcUa_CreateSubscriptionRequest* p) { uastack::initializeStruct(&OpcUa_CreateSubscriptionRequest_EncodeableType, p); }
OpcUa_Void OpcUa_CreateSubscriptionRequest_Clear(OpcUa_CreateSubscriptionRequest* p) { uastack::clearStruct(&OpcUa_CreateSubscriptionRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CreateSubscriptionRequest_CopyTo(const OpcUa_CreateSubscriptionRequest* s, OpcUa_CreateSubscriptionRequest* d) { return uastack::copyStruct(&OpcUa_CreateSubscriptionRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CreateSubscriptionRequest_Copy(const OpcUa_CreateSubscriptionRequest* s, OpcUa_CreateSubscriptionRequest** pp) { return uastack::copyStructNew(&OpcUa_CreateSubscriptionRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CreateSubscriptionRequest_Compare(const OpcUa_CreateSubscriptionRequest* a, const OpcUa_CreateSubscriptionRequest* b) { return uastack::compareStruct(&OpcUa_CreateSubscriptionRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor CreateSubscriptionResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_CreateSubscriptionResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSubscriptionResponse, SubscriptionId), 0, nullptr},
    {"RevisedPublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_CreateSubscriptionResponse, RevisedPublishingInterval), 0, nullptr},
    {"RevisedLifetimeCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSubscriptionResponse, RevisedLifetimeCount), 0, nullptr},
    {"RevisedMaxKeepAliveCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_CreateSubscriptionResponse, RevisedMaxKeepAliveCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_CreateSubscriptionResponse_EncodeableType = {"CreateSubscriptionResponse", 788, 790, 789, nullptr, sizeof(OpcUa_CreateSubscriptionResponse), 5, CreateSubscriptionResponse_Fields};
OpcUa_Void OpcUa_CreateSubscriptionResponse_Initialize(OpcUa_CreateSubscriptionResponse* p) { uastack::initializeStruct(&OpcUa_CreateSubscriptionResponse_EncodeableType, p); }
OpcUa_Void OpcUa_CreateSubscriptionResponse_Clear(OpcUa_CreateSubscriptionResponse* p) { uastack::clearStruct(&OpcUa_CreateSubscriptionResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_CreateSubscriptionResponse_CopyTo(const OpcUa_CreateSubscriptionResponse* s, OpcUa_CreateSubscriptionResponse* d) { return uastack::copyStruct(&OpcUa_CreateSubscriptionResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_CreateSubscriptionResponse_Copy(const OpcUa_CreateSubscriptionResponse* s, OpcUa_CreateSubscriptionResponse** pp) { return uastack::copyStructNew(&OpcUa_CreateSubscriptionResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_CreateSubscriptionResponse_Compare(const OpcUa_CreateSubscriptionResponse* a, const OpcUa_CreateSubscriptionResponse* b) { return uastack::compareStruct(&OpcUa_CreateSubscriptionResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ModifySubscriptionRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, SubscriptionId), 0, nullptr},
    {"RequestedPublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, RequestedPublishingInterval), 0, nullptr},
    {"RequestedLifetimeCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, RequestedLifetimeCount), 0, nullptr},
    {"RequestedMaxKeepAliveCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, RequestedMaxKeepAliveCount), 0, nullptr},
    {"MaxNotificationsPerPublish", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, MaxNotificationsPerPublish), 0, nullptr},
    {"Priority", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_ModifySubscriptionRequest, Priority), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ModifySubscriptionRequest_EncodeableType = {"ModifySubscriptionRequest", 791, 793, 792, nullptr, sizeof(OpcUa_ModifySubscriptionRequest), 7, ModifySubscriptionRequest_Fields};
OpcUa_Void OpcUa_ModifySubscriptionRequest_Initialize(OpcUa_ModifySubscriptionRequest* p) { uastack::initializeStruct(&OpcUa_ModifySubscriptionRequest_EncodeableType, p); }
OpcUa_Void OpcUa_ModifySubscriptionRequest_Clear(OpcUa_ModifySubscriptionRequest* p) { uastack::clearStruct(&OpcUa_ModifySubscriptionRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ModifySubscriptionRequest_CopyTo(const OpcUa_ModifySubscriptionRequest* s, OpcUa_ModifySubscriptionRequest* d) { return uastack::copyStruct(&OpcUa_ModifySubscriptionRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ModifySubscriptionRequest_Copy(const OpcUa_ModifySubscriptionRequest* s, OpcUa_ModifySubscriptionRequest** pp) { return uastack::copyStructNew(&OpcUa_ModifySubscriptionRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ModifySubscriptionRequest_Compare(const OpcUa_ModifySubscriptionRequest* a, const OpcUa_ModifySubscriptionRequest* b) { return uastack::compareStruct(&OpcUa_ModifySubscriptionRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ModifySubscriptionResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ModifySubscriptionResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"RevisedPublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_ModifySubscriptionResponse, RevisedPublishingInterval), 0, nullptr},
    {"RevisedLifetimeCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifySubscriptionResponse, RevisedLifetimeCount), 0, nullptr},
    {"RevisedMaxKeepAliveCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ModifySubscriptionResponse, RevisedMaxKeepAliveCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ModifySubscriptionResponse_EncodeableType = {"ModifySubscriptionResponse", 794, 796, 795, nullptr, sizeof(OpcUa_ModifySubscriptionResponse), 4, ModifySubscriptionResponse_Fields};
OpcUa_Void OpcUa_ModifySubscriptionResponse_Initialize(OpcUa_ModifySubscriptionResponse* p) { uastack::initializeStruct(&OpcUa_ModifySubscriptionResponse_EncodeableType, p); }
OpcUa_Void OpcUa_ModifySubscriptionResponse_Clear(OpcUa_ModifySubscriptionResponse* p) { uastack::clearStruct(&OpcUa_ModifySubscriptionResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ModifySubscriptionResponse_CopyTo(const OpcUa_ModifySubscriptionResponse* s, OpcUa_ModifySubscriptionResponse* d) { return uastack::copyStruct(&OpcUa_ModifySubscriptionResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ModifySubscriptionResponse_Copy(const OpcUa_ModifySubscriptionResponse* s, OpcUa_ModifySubscriptionResponse** pp) { return uastack::copyStructNew(&OpcUa_ModifySubscriptionResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ModifySubscriptionResponse_Compare(const OpcUa_ModifySubscriptionResponse* a, const OpcUa_ModifySubscriptionResponse* b) { return uastack::compareStruct(&OpcUa_ModifySubscriptionResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SetPublishingModeRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SetPublishingModeRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"PublishingEnabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_SetPublishingModeRequest, PublishingEnabled), 0, nullptr},
    {"SubscriptionIds", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_SetPublishingModeRequest, SubscriptionIds), offsetof(OpcUa_SetPublishingModeRequest, NoOfSubscriptionIds), nullptr},
};
OpcUa_EncodeableType OpcUa_SetPublishingModeRequest_EncodeableType = {"SetPublishingModeRequest", 797, 799, 798, nullptr, sizeof(OpcUa_SetPublishingModeRequest), 3, SetPublishingModeRequest_Fields};
OpcUa_Void OpcUa_SetPublishingModeRequest_Initialize(OpcUa_SetPublishingModeRequest* p) { uastack::initializeStruct(&OpcUa_SetPublishingModeRequest_EncodeableType, p); }
OpcUa_Void OpcUa_SetPublishingModeRequest_Clear(OpcUa_SetPublishingModeRequest* p) { uastack::clearStruct(&OpcUa_SetPublishingModeRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SetPublishingModeRequest_CopyTo(const OpcUa_SetPublishingModeRequest* s, OpcUa_SetPublishingModeRequest* d) { return uastack::copyStruct(&OpcUa_SetPublishingModeRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SetPublishingModeRequest_Copy(const OpcUa_SetPublishingModeRequest* s, OpcUa_SetPublishingModeRequest** pp) { return uastack::copyStructNew(&OpcUa_SetPublishingModeRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SetPublishingModeRequest_Compare(const OpcUa_SetPublishingModeRequest* a, const OpcUa_SetPublishingModeRequest* b) { return uastack::compareStruct(&OpcUa_SetPublishingModeRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SetPublishingModeResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SetPublishingModeResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_SetPublishingModeResponse, Results), offsetof(OpcUa_SetPublishingModeResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_SetPublishingModeResponse, DiagnosticInfos), offsetof(OpcUa_SetPublishingModeResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_SetPublishingModeResponse_EncodeableType = {"SetPublishingModeResponse", 800, 802, 801, nullptr, sizeof(OpcUa_SetPublishingModeResponse), 3, SetPublishingModeResponse_Fields};
OpcUa_Void OpcUa_SetPublishingModeResponse_Initialize(OpcUa_SetPublishingModeResponse* p) { uastack::initializeStruct(&OpcUa_SetPublishingModeResponse_EncodeableType, p); }
OpcUa_Void OpcUa_SetPublishingModeResponse_Clear(OpcUa_SetPublishingModeResponse* p) { uastack::clearStruct(&OpcUa_SetPublishingModeResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SetPublishingModeResponse_CopyTo(const OpcUa_SetPublishingModeResponse* s, OpcUa_SetPublishingModeResponse* d) { return uastack::copyStruct(&OpcUa_SetPublishingModeResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SetPublishingModeResponse_Copy(const OpcUa_SetPublishingModeResponse* s, OpcUa_SetPublishingModeResponse** pp) { return uastack::copyStructNew(&OpcUa_SetPublishingModeResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SetPublishingModeResponse_Compare(const OpcUa_SetPublishingModeResponse* a, const OpcUa_SetPublishingModeResponse* b) { return uastack::compareStruct(&OpcUa_SetPublishingModeResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NotificationMessage_Fields[] = {
    {"SequenceNumber", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_NotificationMessage, SequenceNumber), 0, nullptr},
    {"PublishTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_NotificationMessage, PublishTime), 0, nullptr},
    {"NotificationData", OpcUa_Types_ExtensionObject, 1, 0, offsetof(OpcUa_NotificationMessage, NotificationData), offsetof(OpcUa_NotificationMessage, NoOfNotificationData), nullptr},
};
OpcUa_EncodeableType OpcUa_NotificationMessage_EncodeableType = {"NotificationMessage", 803, 805, 804, nullptr, sizeof(OpcUa_NotificationMessage), 3, NotificationMessage_Fields};
OpcUa_Void OpcUa_NotificationMessage_Initialize(OpcUa_NotificationMessage* p) { uastack::initializeStruct(&OpcUa_NotificationMessage_EncodeableType, p); }
OpcUa_Void OpcUa_NotificationMessage_Clear(OpcUa_NotificationMessage* p) { uastack::clearStruct(&OpcUa_NotificationMessage_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NotificationMessage_CopyTo(const OpcUa_NotificationMessage* s, OpcUa_NotificationMessage* d) { return uastack::copyStruct(&OpcUa_NotificationMessage_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NotificationMessage_Copy(const OpcUa_NotificationMessage* s, OpcUa_NotificationMessage** pp) { return uastack::copyStructNew(&OpcUa_NotificationMessage_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NotificationMessage_Compare(const OpcUa_NotificationMessage* a, const OpcUa_NotificationMessage* b) { return uastack::compareStruct(&OpcUa_NotificationMessage_EncodeableType, a, b); }

OpcUa_EncodeableType OpcUa_NotificationData_EncodeableType = {"NotificationData", 945, 947, 946, nullptr, sizeof(OpcUa_NotificationData), 0, nullptr};
OpcUa_Void OpcUa_NotificationData_Initialize(OpcUa_NotificationData* p) { uastack::initializeStruct(&OpcUa_NotificationData_EncodeableType, p); }
OpcUa_Void OpcUa_NotificationData_Clear(OpcUa_NotificationData* p) { uastack::clearStruct(&OpcUa_NotificationData_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NotificationData_CopyTo(const OpcUa_NotificationData* s, OpcUa_NotificationData* d) { return uastack::copyStruct(&OpcUa_NotificationData_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NotificationData_Copy(const OpcUa_NotificationData* s, OpcUa_NotificationData** pp) { return uastack::copyStructNew(&OpcUa_NotificationData_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NotificationData_Compare(const OpcUa_NotificationData* a, const OpcUa_NotificationData* b) { return uastack::compareStruct(&OpcUa_NotificationData_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DataChangeNotification_Fields[] = {
    {"MonitoredItems", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_DataChangeNotification, MonitoredItems), offsetof(OpcUa_DataChangeNotification, NoOfMonitoredItems), &OpcUa_MonitoredItemNotification_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_DataChangeNotification, DiagnosticInfos), offsetof(OpcUa_DataChangeNotification, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_DataChangeNotification_EncodeableType = {"DataChangeNotification", 809, 811, 810, nullptr, sizeof(OpcUa_DataChangeNotification), 2, DataChangeNotification_Fields};
OpcUa_Void OpcUa_DataChangeNotification_Initialize(OpcUa_DataChangeNotification* p) { uastack::initializeStruct(&OpcUa_DataChangeNotification_EncodeableType, p); }
OpcUa_Void OpcUa_DataChangeNotification_Clear(OpcUa_DataChangeNotification* p) { uastack::clearStruct(&OpcUa_DataChangeNotification_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DataChangeNotification_CopyTo(const OpcUa_DataChangeNotification* s, OpcUa_DataChangeNotification* d) { return uastack::copyStruct(&OpcUa_DataChangeNotification_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DataChangeNotification_Copy(const OpcUa_DataChangeNotification* s, OpcUa_DataChangeNotification** pp) { return uastack::copyStructNew(&OpcUa_DataChangeNotification_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DataChangeNotification_Compare(const OpcUa_DataChangeNotification* a, const OpcUa_DataChangeNotification* b) { return uastack::compareStruct(&OpcUa_DataChangeNotification_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor MonitoredItemNotification_Fields[] = {
    {"ClientHandle", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_MonitoredItemNotification, ClientHandle), 0, nullptr},
    {"Value", OpcUa_Types_DataValue, 0, 0, offsetof(OpcUa_MonitoredItemNotification, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_MonitoredItemNotification_EncodeableType = {"MonitoredItemNotification", 806, 808, 807, nullptr, sizeof(OpcUa_MonitoredItemNotification), 2, MonitoredItemNotification_Fields};
OpcUa_Void OpcUa_MonitoredItemNotification_Initialize(OpcUa_MonitoredItemNotification* p) { uastack::initializeStruct(&OpcUa_MonitoredItemNotification_EncodeableType, p); }
OpcUa_Void OpcUa_MonitoredItemNotification_Clear(OpcUa_MonitoredItemNotification* p) { uastack::clearStruct(&OpcUa_MonitoredItemNotification_EncodeableType, p); }
OpcUa_StatusCode OpcUa_MonitoredItemNotification_CopyTo(const OpcUa_MonitoredItemNotification* s, OpcUa_MonitoredItemNotification* d) { return uastack::copyStruct(&OpcUa_MonitoredItemNotification_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_MonitoredItemNotification_Copy(const OpcUa_MonitoredItemNotification* s, OpcUa_MonitoredItemNotification** pp) { return uastack::copyStructNew(&OpcUa_MonitoredItemNotification_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_MonitoredItemNotification_Compare(const OpcUa_MonitoredItemNotification* a, const OpcUa_MonitoredItemNotification* b) { return uastack::compareStruct(&OpcUa_MonitoredItemNotification_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EventNotificationList_Fields[] = {
    {"Events", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_EventNotificationList, Events), offsetof(OpcUa_EventNotificationList, NoOfEvents), &OpcUa_EventFieldList_EncodeableType},
};
OpcUa_EncodeableType OpcUa_EventNotificationList_EncodeableType = {"EventNotificationList", 914, 916, 915, nullptr, sizeof(OpcUa_EventNotificationList), 1, EventNotificationList_Fields};
OpcUa_Void OpcUa_EventNotificationList_Initialize(OpcUa_EventNotificationList* p) { uastack::initializeStruct(&OpcUa_EventNotificationList_EncodeableType, p); }
OpcUa_Void OpcUa_EventNotificationList_Clear(OpcUa_EventNotificationList* p) { uastack::clearStruct(&OpcUa_EventNotificationList_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EventNotificationList_CopyTo(const OpcUa_EventNotificationList* s, OpcUa_EventNotificationList* d) { return uastack::copyStruct(&OpcUa_EventNotificationList_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EventNotificationList_Copy(const OpcUa_EventNotificationList* s, OpcUa_EventNotificationList** pp) { return uastack::copyStructNew(&OpcUa_EventNotificationList_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EventNotificationList_Compare(const OpcUa_EventNotificationList* a, const OpcUa_EventNotificationList* b) { return uastack::compareStruct(&OpcUa_EventNotificationList_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EventFieldList_Fields[] = {
    {"ClientHandle", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_EventFieldList, ClientHandle), 0, nullptr},
    {"EventFields", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_EventFieldList, EventFields), offsetof(OpcUa_EventFieldList, NoOfEventFields), nullptr},
};
OpcUa_EncodeableType OpcUa_EventFieldList_EncodeableType = {"EventFieldList", 917, 919, 918, nullptr, sizeof(OpcUa_EventFieldList), 2, EventFieldList_Fields};
OpcUa_Void OpcUa_EventFieldList_Initialize(OpcUa_EventFieldList* p) { uastack::initializeStruct(&OpcUa_EventFieldList_EncodeableType, p); }
OpcUa_Void OpcUa_EventFieldList_Clear(OpcUa_EventFieldList* p) { uastack::clearStruct(&OpcUa_EventFieldList_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EventFieldList_CopyTo(const OpcUa_EventFieldList* s, OpcUa_EventFieldList* d) { return uastack::copyStruct(&OpcUa_EventFieldList_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EventFieldList_Copy(const OpcUa_EventFieldList* s, OpcUa_EventFieldList** pp) { return uastack::copyStructNew(&OpcUa_EventFieldList_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EventFieldList_Compare(const OpcUa_EventFieldList* a, const OpcUa_EventFieldList* b) { return uastack::compareStruct(&OpcUa_EventFieldList_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor HistoryEventFieldList_Fields[] = {
    {"EventFields", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_HistoryEventFieldList, EventFields), offsetof(OpcUa_HistoryEventFieldList, NoOfEventFields), nullptr},
};
OpcUa_EncodeableType OpcUa_HistoryEventFieldList_EncodeableType = {"HistoryEventFieldList", 920, 922, 921, nullptr, sizeof(OpcUa_HistoryEventFieldList), 1, HistoryEventFieldList_Fields};
OpcUa_Void OpcUa_HistoryEventFieldList_Initialize(OpcUa_HistoryEventFieldList* p) { uastack::initializeStruct(&OpcUa_HistoryEventFieldList_EncodeableType, p); }
OpcUa_Void OpcUa_HistoryEventFieldList_Clear(OpcUa_HistoryEventFieldList* p) { uastack::clearStruct(&OpcUa_HistoryEventFieldList_EncodeableType, p); }
OpcUa_StatusCode OpcUa_HistoryEventFieldList_CopyTo(const OpcUa_HistoryEventFieldList* s, OpcUa_HistoryEventFieldList* d) { return uastack::copyStruct(&OpcUa_HistoryEventFieldList_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_HistoryEventFieldList_Copy(const OpcUa_HistoryEventFieldList* s, OpcUa_HistoryEventFieldList** pp) { return uastack::copyStructNew(&OpcUa_HistoryEventFieldList_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_HistoryEventFieldList_Compare(const OpcUa_HistoryEventFieldList* a, const OpcUa_HistoryEventFieldList* b) { return uastack::compareStruct(&OpcUa_HistoryEventFieldList_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor StatusChangeNotification_Fields[] = {
    {"Status", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_StatusChangeNotification, Status), 0, nullptr},
    {"DiagnosticInfo", OpcUa_Types_DiagnosticInfo, 0, 0, offsetof(OpcUa_StatusChangeNotification, DiagnosticInfo), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_StatusChangeNotification_EncodeableType = {"StatusChangeNotification", 818, 820, 819, nullptr, sizeof(OpcUa_StatusChangeNotification), 2, StatusChangeNotification_Fields};
OpcUa_Void OpcUa_StatusChangeNotification_Initialize(OpcUa_StatusChangeNotification* p) { uastack::initializeStruct(&OpcUa_StatusChangeNotification_EncodeableType, p); }
OpcUa_Void OpcUa_StatusChangeNotification_Clear(OpcUa_StatusChangeNotification* p) { uastack::clearStruct(&OpcUa_StatusChangeNotification_EncodeableType, p); }
OpcUa_StatusCode OpcUa_StatusChangeNotification_CopyTo(const OpcUa_StatusChangeNotification* s, OpcUa_StatusChangeNotification* d) { return uastack::copyStruct(&OpcUa_StatusChangeNotification_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_StatusChangeNotification_Copy(const OpcUa_StatusChangeNotification* s, OpcUa_StatusChangeNotification** pp) { return uastack::copyStructNew(&OpcUa_StatusChangeNotification_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_StatusChangeNotification_Compare(const OpcUa_StatusChangeNotification* a, const OpcUa_StatusChangeNotification* b) { return uastack::compareStruct(&OpcUa_StatusChangeNotification_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SubscriptionAcknowledgement_Fields[] = {
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionAcknowledgement, SubscriptionId), 0, nullptr},
    {"SequenceNumber", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionAcknowledgement, SequenceNumber), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SubscriptionAcknowledgement_EncodeableType = {"SubscriptionAcknowledgement", 821, 823, 822, nullptr, sizeof(OpcUa_SubscriptionAcknowledgement), 2, SubscriptionAcknowledgement_Fields};
OpcUa_Void OpcUa_SubscriptionAcknowledgement_Initialize(OpcUa_SubscriptionAcknowledgement* p) { uastack::initializeStruct(&OpcUa_SubscriptionAcknowledgement_EncodeableType, p); }
OpcUa_Void OpcUa_SubscriptionAcknowledgement_Clear(OpcUa_SubscriptionAcknowledgement* p) { uastack::clearStruct(&OpcUa_SubscriptionAcknowledgement_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SubscriptionAcknowledgement_CopyTo(const OpcUa_SubscriptionAcknowledgement* s, OpcUa_SubscriptionAcknowledgement* d) { return uastack::copyStruct(&OpcUa_SubscriptionAcknowledgement_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SubscriptionAcknowledgement_Copy(const OpcUa_SubscriptionAcknowledgement* s, OpcUa_SubscriptionAcknowledgement** pp) { return uastack::copyStructNew(&OpcUa_SubscriptionAcknowledgement_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SubscriptionAcknowledgement_Compare(const OpcUa_SubscriptionAcknowledgement* a, const OpcUa_SubscriptionAcknowledgement* b) { return uastack::compareStruct(&OpcUa_SubscriptionAcknowledgement_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PublishRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_PublishRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionAcknowledgements", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_PublishRequest, SubscriptionAcknowledgements), offsetof(OpcUa_PublishRequest, NoOfSubscriptionAcknowledgements), &OpcUa_SubscriptionAcknowledgement_EncodeableType},
};
OpcUa_EncodeableType OpcUa_PublishRequest_EncodeableType = {"PublishRequest", 824, 826, 825, nullptr, sizeof(OpcUa_PublishRequest), 2, PublishRequest_Fields};
OpcUa_Void OpcUa_PublishRequest_Initialize(OpcUa_PublishRequest* p) { uastack::initializeStruct(&OpcUa_PublishRequest_EncodeableType, p); }
OpcUa_Void OpcUa_PublishRequest_Clear(OpcUa_PublishRequest* p) { uastack::clearStruct(&OpcUa_PublishRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishRequest_CopyTo(const OpcUa_PublishRequest* s, OpcUa_PublishRequest* d) { return uastack::copyStruct(&OpcUa_PublishRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishRequest_Copy(const OpcUa_PublishRequest* s, OpcUa_PublishRequest** pp) { return uastack::copyStructNew(&OpcUa_PublishRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishRequest_Compare(const OpcUa_PublishRequest* a, const OpcUa_PublishRequest* b) { return uastack::compareStruct(&OpcUa_PublishRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor PublishResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_PublishResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_PublishResponse, SubscriptionId), 0, nullptr},
    {"AvailableSequenceNumbers", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_PublishResponse, AvailableSequenceNumbers), offsetof(OpcUa_PublishResponse, NoOfAvailableSequenceNumbers), nullptr},
    {"MoreNotifications", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_PublishResponse, MoreNotifications), 0, nullptr},
    {"NotificationMessage", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_PublishResponse, NotificationMessage), 0, &OpcUa_NotificationMessage_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_PublishResponse, Results), offsetof(OpcUa_PublishResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_PublishResponse, DiagnosticInfos), offsetof(OpcUa_PublishResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_PublishResponse_EncodeableType = {"PublishResponse", 827, 829, 828, nullptr, sizeof(OpcUa_PublishResponse), 7, PublishResponse_Fields};
OpcUa_Void OpcUa_PublishResponse_Initialize(OpcUa_PublishResponse* p) { uastack::initializeStruct(&OpcUa_PublishResponse_EncodeableType, p); }
OpcUa_Void OpcUa_PublishResponse_Clear(OpcUa_PublishResponse* p) { uastack::clearStruct(&OpcUa_PublishResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_PublishResponse_CopyTo(const OpcUa_PublishResponse* s, OpcUa_PublishResponse* d) { return uastack::copyStruct(&OpcUa_PublishResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_PublishResponse_Copy(const OpcUa_PublishResponse* s, OpcUa_PublishResponse** pp) { return uastack::copyStructNew(&OpcUa_PublishResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_PublishResponse_Compare(const OpcUa_PublishResponse* a, const OpcUa_PublishResponse* b) { return uastack::compareStruct(&OpcUa_PublishResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RepublishRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RepublishRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_RepublishRequest, SubscriptionId), 0, nullptr},
    {"RetransmitSequenceNumber", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_RepublishRequest, RetransmitSequenceNumber), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_RepublishRequest_EncodeableType = {"RepublishRequest", 830, 832, 831, nullptr, sizeof(OpcUa_RepublishRequest), 3, RepublishRequest_Fields};
OpcUa_Void OpcUa_RepublishRequest_Initialize(OpcUa_RepublishRequest* p) { uastack::initializeStruct(&OpcUa_RepublishRequest_EncodeableType, p); }
OpcUa_Void OpcUa_RepublishRequest_Clear(OpcUa_RepublishRequest* p) { uastack::clearStruct(&OpcUa_RepublishRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RepublishRequest_CopyTo(const OpcUa_RepublishRequest* s, OpcUa_RepublishRequest* d) { return uastack::copyStruct(&OpcUa_RepublishRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RepublishRequest_Copy(const OpcUa_RepublishRequest* s, OpcUa_RepublishRequest** pp) { return uastack::copyStructNew(&OpcUa_RepublishRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RepublishRequest_Compare(const OpcUa_RepublishRequest* a, const OpcUa_RepublishRequest* b) { return uastack::compareStruct(&OpcUa_RepublishRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RepublishResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RepublishResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"NotificationMessage", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_RepublishResponse, NotificationMessage), 0, &OpcUa_NotificationMessage_EncodeableType},
};
OpcUa_EncodeableType OpcUa_RepublishResponse_EncodeableType = {"RepublishResponse", 833, 835, 834, nullptr, sizeof(OpcUa_RepublishResponse), 2, RepublishResponse_Fields};
OpcUa_Void OpcUa_RepublishResponse_Initialize(OpcUa_RepublishResponse* p) { uastack::initializeStruct(&OpcUa_RepublishResponse_EncodeableType, p); }
OpcUa_Void OpcUa_RepublishResponse_Clear(OpcUa_RepublishResponse* p) { uastack::clearStruct(&OpcUa_RepublishResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RepublishResponse_CopyTo(const OpcUa_RepublishResponse* s, OpcUa_RepublishResponse* d) { return uastack::copyStruct(&OpcUa_RepublishResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RepublishResponse_Copy(const OpcUa_RepublishResponse* s, OpcUa_RepublishResponse** pp) { return uastack::copyStructNew(&OpcUa_RepublishResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RepublishResponse_Compare(const OpcUa_RepublishResponse* a, const OpcUa_RepublishResponse* b) { return uastack::compareStruct(&OpcUa_RepublishResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TransferResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_TransferResult, StatusCode), 0, nullptr},
    {"AvailableSequenceNumbers", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_TransferResult, AvailableSequenceNumbers), offsetof(OpcUa_TransferResult, NoOfAvailableSequenceNumbers), nullptr},
};
OpcUa_EncodeableType OpcUa_TransferResult_EncodeableType = {"TransferResult", 836, 838, 837, nullptr, sizeof(OpcUa_TransferResult), 2, TransferResult_Fields};
OpcUa_Void OpcUa_TransferResult_Initialize(OpcUa_TransferResult* p) { uastack::initializeStruct(&OpcUa_TransferResult_EncodeableType, p); }
OpcUa_Void OpcUa_TransferResult_Clear(OpcUa_TransferResult* p) { uastack::clearStruct(&OpcUa_TransferResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TransferResult_CopyTo(const OpcUa_TransferResult* s, OpcUa_TransferResult* d) { return uastack::copyStruct(&OpcUa_TransferResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TransferResult_Copy(const OpcUa_TransferResult* s, OpcUa_TransferResult** pp) { return uastack::copyStructNew(&OpcUa_TransferResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TransferResult_Compare(const OpcUa_TransferResult* a, const OpcUa_TransferResult* b) { return uastack::compareStruct(&OpcUa_TransferResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TransferSubscriptionsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_TransferSubscriptionsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionIds", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_TransferSubscriptionsRequest, SubscriptionIds), offsetof(OpcUa_TransferSubscriptionsRequest, NoOfSubscriptionIds), nullptr},
    {"SendInitialValues", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_TransferSubscriptionsRequest, SendInitialValues), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_TransferSubscriptionsRequest_EncodeableType = {"TransferSubscriptionsRequest", 839, 841, 840, nullptr, sizeof(OpcUa_TransferSubscriptionsRequest), 3, TransferSubscriptionsRequest_Fields};
OpcUa_Void OpcUa_TransferSubscriptionsRequest_Initialize(OpcUa_TransferSubscriptionsRequest* p) { uastack::initializeStruct(&OpcUa_TransferSubscriptionsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_TransferSubscriptionsRequest_Clear(OpcUa_TransferSubscriptionsRequest* p) { uastack::clearStruct(&OpcUa_TransferSubscriptionsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TransferSubscriptionsRequest_CopyTo(const OpcUa_TransferSubscriptionsRequest* s, OpcUa_TransferSubscriptionsRequest* d) { return uastack::copyStruct(&OpcUa_TransferSubscriptionsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TransferSubscriptionsRequest_Copy(const OpcUa_TransferSubscriptionsRequest* s, OpcUa_TransferSubscriptionsRequest** pp) { return uastack::copyStructNew(&OpcUa_TransferSubscriptionsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TransferSubscriptionsRequest_Compare(const OpcUa_TransferSubscriptionsRequest* a, const OpcUa_TransferSubscriptionsRequest* b) { return uastack::compareStruct(&OpcUa_TransferSubscriptionsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor TransferSubscriptionsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_TransferSubscriptionsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_TransferSubscriptionsResponse, Results), offsetof(OpcUa_TransferSubscriptionsResponse, NoOfResults), &OpcUa_TransferResult_EncodeableType},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_TransferSubscriptionsResponse, DiagnosticInfos), offsetof(OpcUa_TransferSubscriptionsResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_TransferSubscriptionsResponse_EncodeableType = {"TransferSubscriptionsResponse", 842, 844, 843, nullptr, sizeof(OpcUa_TransferSubscriptionsResponse), 3, TransferSubscriptionsResponse_Fields};
OpcUa_Void OpcUa_TransferSubscriptionsResponse_Initialize(OpcUa_TransferSubscriptionsResponse* p) { uastack::initializeStruct(&OpcUa_TransferSubscriptionsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_TransferSubscriptionsResponse_Clear(OpcUa_TransferSubscriptionsResponse* p) { uastack::clearStruct(&OpcUa_TransferSubscriptionsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_TransferSubscriptionsResponse_CopyTo(const OpcUa_TransferSubscriptionsResponse* s, OpcUa_TransferSubscriptionsResponse* d) { return uastack::copyStruct(&OpcUa_TransferSubscriptionsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_TransferSubscriptionsResponse_Copy(const OpcUa_TransferSubscriptionsResponse* s, OpcUa_TransferSubscriptionsResponse** pp) { return uastack::copyStructNew(&OpcUa_TransferSubscriptionsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_TransferSubscriptionsResponse_Compare(const OpcUa_TransferSubscriptionsResponse* a, const OpcUa_TransferSubscriptionsResponse* b) { return uastack::compareStruct(&OpcUa_TransferSubscriptionsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteSubscriptionsRequest_Fields[] = {
    {"RequestHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteSubscriptionsRequest, RequestHeader), 0, &OpcUa_RequestHeader_EncodeableType},
    {"SubscriptionIds", OpcUa_Types_UInt32, 1, 0, offsetof(OpcUa_DeleteSubscriptionsRequest, SubscriptionIds), offsetof(OpcUa_DeleteSubscriptionsRequest, NoOfSubscriptionIds), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteSubscriptionsRequest_EncodeableType = {"DeleteSubscriptionsRequest", 845, 847, 846, nullptr, sizeof(OpcUa_DeleteSubscriptionsRequest), 2, DeleteSubscriptionsRequest_Fields};
OpcUa_Void OpcUa_DeleteSubscriptionsRequest_Initialize(OpcUa_DeleteSubscriptionsRequest* p) { uastack::initializeStruct(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteSubscriptionsRequest_Clear(OpcUa_DeleteSubscriptionsRequest* p) { uastack::clearStruct(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteSubscriptionsRequest_CopyTo(const OpcUa_DeleteSubscriptionsRequest* s, OpcUa_DeleteSubscriptionsRequest* d) { return uastack::copyStruct(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteSubscriptionsRequest_Copy(const OpcUa_DeleteSubscriptionsRequest* s, OpcUa_DeleteSubscriptionsRequest** pp) { return uastack::copyStructNew(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteSubscriptionsRequest_Compare(const OpcUa_DeleteSubscriptionsRequest* a, const OpcUa_DeleteSubscriptionsRequest* b) { return uastack::compareStruct(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DeleteSubscriptionsResponse_Fields[] = {
    {"ResponseHeader", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_DeleteSubscriptionsResponse, ResponseHeader), 0, &OpcUa_ResponseHeader_EncodeableType},
    {"Results", OpcUa_Types_StatusCode, 1, 0, offsetof(OpcUa_DeleteSubscriptionsResponse, Results), offsetof(OpcUa_DeleteSubscriptionsResponse, NoOfResults), nullptr},
    {"DiagnosticInfos", OpcUa_Types_DiagnosticInfo, 1, 0, offsetof(OpcUa_DeleteSubscriptionsResponse, DiagnosticInfos), offsetof(OpcUa_DeleteSubscriptionsResponse, NoOfDiagnosticInfos), nullptr},
};
OpcUa_EncodeableType OpcUa_DeleteSubscriptionsResponse_EncodeableType = {"DeleteSubscriptionsResponse", 848, 850, 849, nullptr, sizeof(OpcUa_DeleteSubscriptionsResponse), 3, DeleteSubscriptionsResponse_Fields};
OpcUa_Void OpcUa_DeleteSubscriptionsResponse_Initialize(OpcUa_DeleteSubscriptionsResponse* p) { uastack::initializeStruct(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, p); }
OpcUa_Void OpcUa_DeleteSubscriptionsResponse_Clear(OpcUa_DeleteSubscriptionsResponse* p) { uastack::clearStruct(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DeleteSubscriptionsResponse_CopyTo(const OpcUa_DeleteSubscriptionsResponse* s, OpcUa_DeleteSubscriptionsResponse* d) { return uastack::copyStruct(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DeleteSubscriptionsResponse_Copy(const OpcUa_DeleteSubscriptionsResponse* s, OpcUa_DeleteSubscriptionsResponse** pp) { return uastack::copyStructNew(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DeleteSubscriptionsResponse_Compare(const OpcUa_DeleteSubscriptionsResponse* a, const OpcUa_DeleteSubscriptionsResponse* b) { return uastack::compareStruct(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor BuildInfo_Fields[] = {
    {"ProductUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BuildInfo, ProductUri), 0, nullptr},
    {"ManufacturerName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BuildInfo, ManufacturerName), 0, nullptr},
    {"ProductName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BuildInfo, ProductName), 0, nullptr},
    {"SoftwareVersion", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BuildInfo, SoftwareVersion), 0, nullptr},
    {"BuildNumber", OpcUa_Types_String, 0, 0, offsetof(OpcUa_BuildInfo, BuildNumber), 0, nullptr},
    {"BuildDate", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_BuildInfo, BuildDate), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_BuildInfo_EncodeableType = {"BuildInfo", 338, 340, 339, nullptr, sizeof(OpcUa_BuildInfo), 6, BuildInfo_Fields};
OpcUa_Void OpcUa_BuildInfo_Initialize(OpcUa_BuildInfo* p) { uastack::initializeStruct(&OpcUa_BuildInfo_EncodeableType, p); }
OpcUa_Void OpcUa_BuildInfo_Clear(OpcUa_BuildInfo* p) { uastack::clearStruct(&OpcUa_BuildInfo_EncodeableType, p); }
OpcUa_StatusCode OpcUa_BuildInfo_CopyTo(const OpcUa_BuildInfo* s, OpcUa_BuildInfo* d) { return uastack::copyStruct(&OpcUa_BuildInfo_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_BuildInfo_Copy(const OpcUa_BuildInfo* s, OpcUa_BuildInfo** pp) { return uastack::copyStructNew(&OpcUa_BuildInfo_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_BuildInfo_Compare(const OpcUa_BuildInfo* a, const OpcUa_BuildInfo* b) { return uastack::compareStruct(&OpcUa_BuildInfo_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor RedundantServerDataType_Fields[] = {
    {"ServerId", OpcUa_Types_String, 0, 0, offsetof(OpcUa_RedundantServerDataType, ServerId), 0, nullptr},
    {"ServiceLevel", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_RedundantServerDataType, ServiceLevel), 0, nullptr},
    {"ServerState", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_RedundantServerDataType, ServerState), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_RedundantServerDataType_EncodeableType = {"RedundantServerDataType", 853, 855, 854, nullptr, sizeof(OpcUa_RedundantServerDataType), 3, RedundantServerDataType_Fields};
OpcUa_Void OpcUa_RedundantServerDataType_Initialize(OpcUa_RedundantServerDataType* p) { uastack::initializeStruct(&OpcUa_RedundantServerDataType_EncodeableType, p); }
OpcUa_Void OpcUa_RedundantServerDataType_Clear(OpcUa_RedundantServerDataType* p) { uastack::clearStruct(&OpcUa_RedundantServerDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_RedundantServerDataType_CopyTo(const OpcUa_RedundantServerDataType* s, OpcUa_RedundantServerDataType* d) { return uastack::copyStruct(&OpcUa_RedundantServerDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_RedundantServerDataType_Copy(const OpcUa_RedundantServerDataType* s, OpcUa_RedundantServerDataType** pp) { return uastack::copyStructNew(&OpcUa_RedundantServerDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_RedundantServerDataType_Compare(const OpcUa_RedundantServerDataType* a, const OpcUa_RedundantServerDataType* b) { return uastack::compareStruct(&OpcUa_RedundantServerDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EndpointUrlListDataType_Fields[] = {
    {"EndpointUrlList", OpcUa_Types_String, 1, 0, offsetof(OpcUa_EndpointUrlListDataType, EndpointUrlList), offsetof(OpcUa_EndpointUrlListDataType, NoOfEndpointUrlList), nullptr},
};
OpcUa_EncodeableType OpcUa_EndpointUrlListDataType_EncodeableType = {"EndpointUrlListDataType", 11943, 11957, 11949, nullptr, sizeof(OpcUa_EndpointUrlListDataType), 1, EndpointUrlListDataType_Fields};
OpcUa_Void OpcUa_EndpointUrlListDataType_Initialize(OpcUa_EndpointUrlListDataType* p) { uastack::initializeStruct(&OpcUa_EndpointUrlListDataType_EncodeableType, p); }
OpcUa_Void OpcUa_EndpointUrlListDataType_Clear(OpcUa_EndpointUrlListDataType* p) { uastack::clearStruct(&OpcUa_EndpointUrlListDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EndpointUrlListDataType_CopyTo(const OpcUa_EndpointUrlListDataType* s, OpcUa_EndpointUrlListDataType* d) { return uastack::copyStruct(&OpcUa_EndpointUrlListDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EndpointUrlListDataType_Copy(const OpcUa_EndpointUrlListDataType* s, OpcUa_EndpointUrlListDataType** pp) { return uastack::copyStructNew(&OpcUa_EndpointUrlListDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EndpointUrlListDataType_Compare(const OpcUa_EndpointUrlListDataType* a, const OpcUa_EndpointUrlListDataType* b) { return uastack::compareStruct(&OpcUa_EndpointUrlListDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor NetworkGroupDataType_Fields[] = {
    {"ServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_NetworkGroupDataType, ServerUri), 0, nullptr},
    {"NetworkPaths", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_NetworkGroupDataType, NetworkPaths), offsetof(OpcUa_NetworkGroupDataType, NoOfNetworkPaths), &OpcUa_EndpointUrlListDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_NetworkGroupDataType_EncodeableType = {"NetworkGroupDataType", 11944, 11958, 11950, nullptr, sizeof(OpcUa_NetworkGroupDataType), 2, NetworkGroupDataType_Fields};
OpcUa_Void OpcUa_NetworkGroupDataType_Initialize(OpcUa_NetworkGroupDataType* p) { uastack::initializeStruct(&OpcUa_NetworkGroupDataType_EncodeableType, p); }
OpcUa_Void OpcUa_NetworkGroupDataType_Clear(OpcUa_NetworkGroupDataType* p) { uastack::clearStruct(&OpcUa_NetworkGroupDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_NetworkGroupDataType_CopyTo(const OpcUa_NetworkGroupDataType* s, OpcUa_NetworkGroupDataType* d) { return uastack::copyStruct(&OpcUa_NetworkGroupDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_NetworkGroupDataType_Copy(const OpcUa_NetworkGroupDataType* s, OpcUa_NetworkGroupDataType** pp) { return uastack::copyStructNew(&OpcUa_NetworkGroupDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_NetworkGroupDataType_Compare(const OpcUa_NetworkGroupDataType* a, const OpcUa_NetworkGroupDataType* b) { return uastack::compareStruct(&OpcUa_NetworkGroupDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SamplingIntervalDiagnosticsDataType_Fields[] = {
    {"SamplingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_SamplingIntervalDiagnosticsDataType, SamplingInterval), 0, nullptr},
    {"MonitoredItemCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SamplingIntervalDiagnosticsDataType, MonitoredItemCount), 0, nullptr},
    {"MaxMonitoredItemCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SamplingIntervalDiagnosticsDataType, MaxMonitoredItemCount), 0, nullptr},
    {"DisabledMonitoredItemCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SamplingIntervalDiagnosticsDataType, DisabledMonitoredItemCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType = {"SamplingIntervalDiagnosticsDataType", 856, 858, 857, nullptr, sizeof(OpcUa_SamplingIntervalDiagnosticsDataType), 4, SamplingIntervalDiagnosticsDataType_Fields};
OpcUa_Void OpcUa_SamplingIntervalDiagnosticsDataType_Initialize(OpcUa_SamplingIntervalDiagnosticsDataType* p) { uastack::initializeStruct(&OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SamplingIntervalDiagnosticsDataType_Clear(OpcUa_SamplingIntervalDiagnosticsDataType* p) { uastack::clearStruct(&OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SamplingIntervalDiagnosticsDataType_CopyTo(const OpcUa_SamplingIntervalDiagnosticsDataType* s, OpcUa_SamplingIntervalDiagnosticsDataType* d) { return uastack::copyStruct(&OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SamplingIntervalDiagnosticsDataType_Copy(const OpcUa_SamplingIntervalDiagnosticsDataType* s, OpcUa_SamplingIntervalDiagnosticsDataType** pp) { return uastack::copyStructNew(&OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SamplingIntervalDiagnosticsDataType_Compare(const OpcUa_SamplingIntervalDiagnosticsDataType* a, const OpcUa_SamplingIntervalDiagnosticsDataType* b) { return uastack::compareStruct(&OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ServerDiagnosticsSummaryDataType_Fields[] = {
    {"ServerViewCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, ServerViewCount), 0, nullptr},
    {"CurrentSessionCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, CurrentSessionCount), 0, nullptr},
    {"CumulatedSessionCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, CumulatedSessionCount), 0, nullptr},
    {"SecurityRejectedSessionCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, SecurityRejectedSessionCount), 0, nullptr},
    {"RejectedSessionCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, RejectedSessionCount), 0, nullptr},
    {"SessionTimeoutCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, SessionTimeoutCount), 0, nullptr},
    {"SessionAbortCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, SessionAbortCount), 0, nullptr},
    {"CurrentSubscriptionCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, CurrentSubscriptionCount), 0, nullptr},
    {"CumulatedSubscriptionCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, CumulatedSubscriptionCount), 0, nullptr},
    {"PublishingIntervalCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, PublishingIntervalCount), 0, nullptr},
    {"SecurityRejectedRequestsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, SecurityRejectedRequestsCount), 0, nullptr},
    {"RejectedRequestsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerDiagnosticsSummaryDataType, RejectedRequestsCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType = {"ServerDiagnosticsSummaryDataType", 859, 861, 860, nullptr, sizeof(OpcUa_ServerDiagnosticsSummaryDataType), 12, ServerDiagnosticsSummaryDataType_Fields};
OpcUa_Void OpcUa_ServerDiagnosticsSummaryDataType_Initialize(OpcUa_ServerDiagnosticsSummaryDataType* p) { uastack::initializeStruct(&OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ServerDiagnosticsSummaryDataType_Clear(OpcUa_ServerDiagnosticsSummaryDataType* p) { uastack::clearStruct(&OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ServerDiagnosticsSummaryDataType_CopyTo(const OpcUa_ServerDiagnosticsSummaryDataType* s, OpcUa_ServerDiagnosticsSummaryDataType* d) { return uastack::copyStruct(&OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ServerDiagnosticsSummaryDataType_Copy(const OpcUa_ServerDiagnosticsSummaryDataType* s, OpcUa_ServerDiagnosticsSummaryDataType** pp) { return uastack::copyStructNew(&OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ServerDiagnosticsSummaryDataType_Compare(const OpcUa_ServerDiagnosticsSummaryDataType* a, const OpcUa_ServerDiagnosticsSummaryDataType* b) { return uastack::compareStruct(&OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ServerStatusDataType_Fields[] = {
    {"StartTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ServerStatusDataType, StartTime), 0, nullptr},
    {"CurrentTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ServerStatusDataType, CurrentTime), 0, nullptr},
    {"State", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_ServerStatusDataType, State), 0, nullptr},
    {"BuildInfo", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ServerStatusDataType, BuildInfo), 0, &OpcUa_BuildInfo_EncodeableType},
    {"SecondsTillShutdown", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServerStatusDataType, SecondsTillShutdown), 0, nullptr},
    {"ShutdownReason", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_ServerStatusDataType, ShutdownReason), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ServerStatusDataType_EncodeableType = {"ServerStatusDataType", 862, 864, 863, nullptr, sizeof(OpcUa_ServerStatusDataType), 6, ServerStatusDataType_Fields};
OpcUa_Void OpcUa_ServerStatusDataType_Initialize(OpcUa_ServerStatusDataType* p) { uastack::initializeStruct(&OpcUa_ServerStatusDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ServerStatusDataType_Clear(OpcUa_ServerStatusDataType* p) { uastack::clearStruct(&OpcUa_ServerStatusDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ServerStatusDataType_CopyTo(const OpcUa_ServerStatusDataType* s, OpcUa_ServerStatusDataType* d) { return uastack::copyStruct(&OpcUa_ServerStatusDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ServerStatusDataType_Copy(const OpcUa_ServerStatusDataType* s, OpcUa_ServerStatusDataType** pp) { return uastack::copyStructNew(&OpcUa_ServerStatusDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ServerStatusDataType_Compare(const OpcUa_ServerStatusDataType* a, const OpcUa_ServerStatusDataType* b) { return uastack::compareStruct(&OpcUa_ServerStatusDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SessionDiagnosticsDataType_Fields[] = {
    {"SessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, SessionId), 0, nullptr},
    {"SessionName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, SessionName), 0, nullptr},
    {"ClientDescription", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ClientDescription), 0, &OpcUa_ApplicationDescription_EncodeableType},
    {"ServerUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ServerUri), 0, nullptr},
    {"EndpointUrl", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, EndpointUrl), 0, nullptr},
    {"LocaleIds", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionDiagnosticsDataType, LocaleIds), offsetof(OpcUa_SessionDiagnosticsDataType, NoOfLocaleIds), nullptr},
    {"ActualSessionTimeout", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ActualSessionTimeout), 0, nullptr},
    {"MaxResponseMessageSize", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, MaxResponseMessageSize), 0, nullptr},
    {"ClientConnectionTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ClientConnectionTime), 0, nullptr},
    {"ClientLastContactTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ClientLastContactTime), 0, nullptr},
    {"CurrentSubscriptionsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, CurrentSubscriptionsCount), 0, nullptr},
    {"CurrentMonitoredItemsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, CurrentMonitoredItemsCount), 0, nullptr},
    {"CurrentPublishRequestsInQueue", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, CurrentPublishRequestsInQueue), 0, nullptr},
    {"TotalRequestCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, TotalRequestCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"UnauthorizedRequestCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, UnauthorizedRequestCount), 0, nullptr},
    {"ReadCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ReadCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"HistoryReadCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, HistoryReadCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"WriteCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, WriteCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"HistoryUpdateCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, HistoryUpdateCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"CallCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, CallCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"CreateMonitoredItemsCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, CreateMonitoredItemsCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"ModifyMonitoredItemsCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ModifyMonitoredItemsCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"SetMonitoringModeCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, SetMonitoringModeCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"SetTriggeringCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, SetTriggeringCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"DeleteMonitoredItemsCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, DeleteMonitoredItemsCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"CreateSubscriptionCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, CreateSubscriptionCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"ModifySubscriptionCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, ModifySubscriptionCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"SetPublishingModeCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, SetPublishingModeCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"PublishCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, PublishCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"RepublishCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, RepublishCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"TransferSubscriptionsCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, TransferSubscriptionsCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"DeleteSubscriptionsCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, DeleteSubscriptionsCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"AddNodesCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, AddNodesCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"AddReferencesCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, AddReferencesCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"DeleteNodesCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, DeleteNodesCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"DeleteReferencesCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, DeleteReferencesCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"BrowseCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, BrowseCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"BrowseNextCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, BrowseNextCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"TranslateBrowsePathsToNodeIdsCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, TranslateBrowsePathsToNodeIdsCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"QueryFirstCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, QueryFirstCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"QueryNextCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, QueryNextCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"RegisterNodesCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, RegisterNodesCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
    {"UnregisterNodesCount", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_SessionDiagnosticsDataType, UnregisterNodesCount), 0, &OpcUa_ServiceCounterDataType_EncodeableType},
};
OpcUa_EncodeableType OpcUa_SessionDiagnosticsDataType_EncodeableType = {"SessionDiagnosticsDataType", 865, 867, 866, nullptr, sizeof(OpcUa_SessionDiagnosticsDataType), 43, SessionDiagnosticsDataType_Fields};
OpcUa_Void OpcUa_SessionDiagnosticsDataType_Initialize(OpcUa_SessionDiagnosticsDataType* p) { uastack::initializeStruct(&OpcUa_SessionDiagnosticsDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SessionDiagnosticsDataType_Clear(OpcUa_SessionDiagnosticsDataType* p) { uastack::clearStruct(&OpcUa_SessionDiagnosticsDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SessionDiagnosticsDataType_CopyTo(const OpcUa_SessionDiagnosticsDataType* s, OpcUa_SessionDiagnosticsDataType* d) { return uastack::copyStruct(&OpcUa_SessionDiagnosticsDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SessionDiagnosticsDataType_Copy(const OpcUa_SessionDiagnosticsDataType* s, OpcUa_SessionDiagnosticsDataType** pp) { return uastack::copyStructNew(&OpcUa_SessionDiagnosticsDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SessionDiagnosticsDataType_Compare(const OpcUa_SessionDiagnosticsDataType* a, const OpcUa_SessionDiagnosticsDataType* b) { return uastack::compareStruct(&OpcUa_SessionDiagnosticsDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SessionSecurityDiagnosticsDataType_Fields[] = {
    {"SessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, SessionId), 0, nullptr},
    {"ClientUserIdOfSession", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, ClientUserIdOfSession), 0, nullptr},
    {"ClientUserIdHistory", OpcUa_Types_String, 1, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, ClientUserIdHistory), offsetof(OpcUa_SessionSecurityDiagnosticsDataType, NoOfClientUserIdHistory), nullptr},
    {"AuthenticationMechanism", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, AuthenticationMechanism), 0, nullptr},
    {"Encoding", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, Encoding), 0, nullptr},
    {"TransportProtocol", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, TransportProtocol), 0, nullptr},
    {"SecurityMode", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, SecurityMode), 0, nullptr},
    {"SecurityPolicyUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, SecurityPolicyUri), 0, nullptr},
    {"ClientCertificate", OpcUa_Types_ByteString, 0, 0, offsetof(OpcUa_SessionSecurityDiagnosticsDataType, ClientCertificate), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType = {"SessionSecurityDiagnosticsDataType", 868, 870, 869, nullptr, sizeof(OpcUa_SessionSecurityDiagnosticsDataType), 9, SessionSecurityDiagnosticsDataType_Fields};
OpcUa_Void OpcUa_SessionSecurityDiagnosticsDataType_Initialize(OpcUa_SessionSecurityDiagnosticsDataType* p) { uastack::initializeStruct(&OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SessionSecurityDiagnosticsDataType_Clear(OpcUa_SessionSecurityDiagnosticsDataType* p) { uastack::clearStruct(&OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SessionSecurityDiagnosticsDataType_CopyTo(const OpcUa_SessionSecurityDiagnosticsDataType* s, OpcUa_SessionSecurityDiagnosticsDataType* d) { return uastack::copyStruct(&OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SessionSecurityDiagnosticsDataType_Copy(const OpcUa_SessionSecurityDiagnosticsDataType* s, OpcUa_SessionSecurityDiagnosticsDataType** pp) { return uastack::copyStructNew(&OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SessionSecurityDiagnosticsDataType_Compare(const OpcUa_SessionSecurityDiagnosticsDataType* a, const OpcUa_SessionSecurityDiagnosticsDataType* b) { return uastack::compareStruct(&OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ServiceCounterDataType_Fields[] = {
    {"TotalCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServiceCounterDataType, TotalCount), 0, nullptr},
    {"ErrorCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_ServiceCounterDataType, ErrorCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ServiceCounterDataType_EncodeableType = {"ServiceCounterDataType", 871, 873, 872, nullptr, sizeof(OpcUa_ServiceCounterDataType), 2, ServiceCounterDataType_Fields};
OpcUa_Void OpcUa_ServiceCounterDataType_Initialize(OpcUa_ServiceCounterDataType* p) { uastack::initializeStruct(&OpcUa_ServiceCounterDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ServiceCounterDataType_Clear(OpcUa_ServiceCounterDataType* p) { uastack::clearStruct(&OpcUa_ServiceCounterDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ServiceCounterDataType_CopyTo(const OpcUa_ServiceCounterDataType* s, OpcUa_ServiceCounterDataType* d) { return uastack::copyStruct(&OpcUa_ServiceCounterDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ServiceCounterDataType_Copy(const OpcUa_ServiceCounterDataType* s, OpcUa_ServiceCounterDataType** pp) { return uastack::copyStructNew(&OpcUa_ServiceCounterDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ServiceCounterDataType_Compare(const OpcUa_ServiceCounterDataType* a, const OpcUa_ServiceCounterDataType* b) { return uastack::compareStruct(&OpcUa_ServiceCounterDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor StatusResult_Fields[] = {
    {"StatusCode", OpcUa_Types_StatusCode, 0, 0, offsetof(OpcUa_StatusResult, StatusCode), 0, nullptr},
    {"DiagnosticInfo", OpcUa_Types_DiagnosticInfo, 0, 0, offsetof(OpcUa_StatusResult, DiagnosticInfo), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_StatusResult_EncodeableType = {"StatusResult", 299, 301, 300, nullptr, sizeof(OpcUa_StatusResult), 2, StatusResult_Fields};
OpcUa_Void OpcUa_StatusResult_Initialize(OpcUa_StatusResult* p) { uastack::initializeStruct(&OpcUa_StatusResult_EncodeableType, p); }
OpcUa_Void OpcUa_StatusResult_Clear(OpcUa_StatusResult* p) { uastack::clearStruct(&OpcUa_StatusResult_EncodeableType, p); }
OpcUa_StatusCode OpcUa_StatusResult_CopyTo(const OpcUa_StatusResult* s, OpcUa_StatusResult* d) { return uastack::copyStruct(&OpcUa_StatusResult_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_StatusResult_Copy(const OpcUa_StatusResult* s, OpcUa_StatusResult** pp) { return uastack::copyStructNew(&OpcUa_StatusResult_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_StatusResult_Compare(const OpcUa_StatusResult* a, const OpcUa_StatusResult* b) { return uastack::compareStruct(&OpcUa_StatusResult_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SubscriptionDiagnosticsDataType_Fields[] = {
    {"SessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, SessionId), 0, nullptr},
    {"SubscriptionId", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, SubscriptionId), 0, nullptr},
    {"Priority", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, Priority), 0, nullptr},
    {"PublishingInterval", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, PublishingInterval), 0, nullptr},
    {"MaxKeepAliveCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, MaxKeepAliveCount), 0, nullptr},
    {"MaxLifetimeCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, MaxLifetimeCount), 0, nullptr},
    {"MaxNotificationsPerPublish", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, MaxNotificationsPerPublish), 0, nullptr},
    {"PublishingEnabled", OpcUa_Types_Boolean, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, PublishingEnabled), 0, nullptr},
    {"ModifyCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, ModifyCount), 0, nullptr},
    {"EnableCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, EnableCount), 0, nullptr},
    {"DisableCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, DisableCount), 0, nullptr},
    {"RepublishRequestCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, RepublishRequestCount), 0, nullptr},
    {"RepublishMessageRequestCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, RepublishMessageRequestCount), 0, nullptr},
    {"RepublishMessageCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, RepublishMessageCount), 0, nullptr},
    {"TransferRequestCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, TransferRequestCount), 0, nullptr},
    {"TransferredToAltClientCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, TransferredToAltClientCount), 0, nullptr},
    {"TransferredToSameClientCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, TransferredToSameClientCount), 0, nullptr},
    {"PublishRequestCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, PublishRequestCount), 0, nullptr},
    {"DataChangeNotificationsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, DataChangeNotificationsCount), 0, nullptr},
    {"EventNotificationsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, EventNotificationsCount), 0, nullptr},
    {"NotificationsCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, NotificationsCount), 0, nullptr},
    {"LatePublishRequestCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, LatePublishRequestCount), 0, nullptr},
    {"CurrentKeepAliveCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, CurrentKeepAliveCount), 0, nullptr},
    {"CurrentLifetimeCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, CurrentLifetimeCount), 0, nullptr},
    {"UnacknowledgedMessageCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, UnacknowledgedMessageCount), 0, nullptr},
    {"DiscardedMessageCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, DiscardedMessageCount), 0, nullptr},
    {"MonitoredItemCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, MonitoredItemCount), 0, nullptr},
    {"DisabledMonitoredItemCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, DisabledMonitoredItemCount), 0, nullptr},
    {"MonitoringQueueOverflowCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, MonitoringQueueOverflowCount), 0, nullptr},
    {"NextSequenceNumber", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, NextSequenceNumber), 0, nullptr},
    {"EventQueueOverFlowCount", OpcUa_Types_UInt32, 0, 0, offsetof(OpcUa_SubscriptionDiagnosticsDataType, EventQueueOverFlowCount), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SubscriptionDiagnosticsDataType_EncodeableType = {"SubscriptionDiagnosticsDataType", 874, 876, 875, nullptr, sizeof(OpcUa_SubscriptionDiagnosticsDataType), 31, SubscriptionDiagnosticsDataType_Fields};
OpcUa_Void OpcUa_SubscriptionDiagnosticsDataType_Initialize(OpcUa_SubscriptionDiagnosticsDataType* p) { uastack::initializeStruct(&OpcUa_SubscriptionDiagnosticsDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SubscriptionDiagnosticsDataType_Clear(OpcUa_SubscriptionDiagnosticsDataType* p) { uastack::clearStruct(&OpcUa_SubscriptionDiagnosticsDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SubscriptionDiagnosticsDataType_CopyTo(const OpcUa_SubscriptionDiagnosticsDataType* s, OpcUa_SubscriptionDiagnosticsDataType* d) { return uastack::copyStruct(&OpcUa_SubscriptionDiagnosticsDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SubscriptionDiagnosticsDataType_Copy(const OpcUa_SubscriptionDiagnosticsDataType* s, OpcUa_SubscriptionDiagnosticsDataType** pp) { return uastack::copyStructNew(&OpcUa_SubscriptionDiagnosticsDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SubscriptionDiagnosticsDataType_Compare(const OpcUa_SubscriptionDiagnosticsDataType* a, const OpcUa_SubscriptionDiagnosticsDataType* b) { return uastack::compareStruct(&OpcUa_SubscriptionDiagnosticsDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ModelChangeStructureDataType_Fields[] = {
    {"Affected", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ModelChangeStructureDataType, Affected), 0, nullptr},
    {"AffectedType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ModelChangeStructureDataType, AffectedType), 0, nullptr},
    {"Verb", OpcUa_Types_Byte, 0, 0, offsetof(OpcUa_ModelChangeStructureDataType, Verb), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ModelChangeStructureDataType_EncodeableType = {"ModelChangeStructureDataType", 877, 879, 878, nullptr, sizeof(OpcUa_ModelChangeStructureDataType), 3, ModelChangeStructureDataType_Fields};
OpcUa_Void OpcUa_ModelChangeStructureDataType_Initialize(OpcUa_ModelChangeStructureDataType* p) { uastack::initializeStruct(&OpcUa_ModelChangeStructureDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ModelChangeStructureDataType_Clear(OpcUa_ModelChangeStructureDataType* p) { uastack::clearStruct(&OpcUa_ModelChangeStructureDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ModelChangeStructureDataType_CopyTo(const OpcUa_ModelChangeStructureDataType* s, OpcUa_ModelChangeStructureDataType* d) { return uastack::copyStruct(&OpcUa_ModelChangeStructureDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ModelChangeStructureDataType_Copy(const OpcUa_ModelChangeStructureDataType* s, OpcUa_ModelChangeStructureDataType** pp) { return uastack::copyStructNew(&OpcUa_ModelChangeStructureDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ModelChangeStructureDataType_Compare(const OpcUa_ModelChangeStructureDataType* a, const OpcUa_ModelChangeStructureDataType* b) { return uastack::compareStruct(&OpcUa_ModelChangeStructureDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor SemanticChangeStructureDataType_Fields[] = {
    {"Affected", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SemanticChangeStructureDataType, Affected), 0, nullptr},
    {"AffectedType", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_SemanticChangeStructureDataType, AffectedType), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_SemanticChangeStructureDataType_EncodeableType = {"SemanticChangeStructureDataType", 897, 899, 898, nullptr, sizeof(OpcUa_SemanticChangeStructureDataType), 2, SemanticChangeStructureDataType_Fields};
OpcUa_Void OpcUa_SemanticChangeStructureDataType_Initialize(OpcUa_SemanticChangeStructureDataType* p) { uastack::initializeStruct(&OpcUa_SemanticChangeStructureDataType_EncodeableType, p); }
OpcUa_Void OpcUa_SemanticChangeStructureDataType_Clear(OpcUa_SemanticChangeStructureDataType* p) { uastack::clearStruct(&OpcUa_SemanticChangeStructureDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_SemanticChangeStructureDataType_CopyTo(const OpcUa_SemanticChangeStructureDataType* s, OpcUa_SemanticChangeStructureDataType* d) { return uastack::copyStruct(&OpcUa_SemanticChangeStructureDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_SemanticChangeStructureDataType_Copy(const OpcUa_SemanticChangeStructureDataType* s, OpcUa_SemanticChangeStructureDataType** pp) { return uastack::copyStructNew(&OpcUa_SemanticChangeStructureDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_SemanticChangeStructureDataType_Compare(const OpcUa_SemanticChangeStructureDataType* a, const OpcUa_SemanticChangeStructureDataType* b) { return uastack::compareStruct(&OpcUa_SemanticChangeStructureDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor Range_Fields[] = {
    {"Low", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_Range, Low), 0, nullptr},
    {"High", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_Range, High), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_Range_EncodeableType = {"Range", 884, 886, 885, nullptr, sizeof(OpcUa_Range), 2, Range_Fields};
OpcUa_Void OpcUa_Range_Initialize(OpcUa_Range* p) { uastack::initializeStruct(&OpcUa_Range_EncodeableType, p); }
OpcUa_Void OpcUa_Range_Clear(OpcUa_Range* p) { uastack::clearStruct(&OpcUa_Range_EncodeableType, p); }
OpcUa_StatusCode OpcUa_Range_CopyTo(const OpcUa_Range* s, OpcUa_Range* d) { return uastack::copyStruct(&OpcUa_Range_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_Range_Copy(const OpcUa_Range* s, OpcUa_Range** pp) { return uastack::copyStructNew(&OpcUa_Range_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_Range_Compare(const OpcUa_Range* a, const OpcUa_Range* b) { return uastack::compareStruct(&OpcUa_Range_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor EUInformation_Fields[] = {
    {"NamespaceUri", OpcUa_Types_String, 0, 0, offsetof(OpcUa_EUInformation, NamespaceUri), 0, nullptr},
    {"UnitId", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_EUInformation, UnitId), 0, nullptr},
    {"DisplayName", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_EUInformation, DisplayName), 0, nullptr},
    {"Description", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_EUInformation, Description), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_EUInformation_EncodeableType = {"EUInformation", 887, 889, 888, nullptr, sizeof(OpcUa_EUInformation), 4, EUInformation_Fields};
OpcUa_Void OpcUa_EUInformation_Initialize(OpcUa_EUInformation* p) { uastack::initializeStruct(&OpcUa_EUInformation_EncodeableType, p); }
OpcUa_Void OpcUa_EUInformation_Clear(OpcUa_EUInformation* p) { uastack::clearStruct(&OpcUa_EUInformation_EncodeableType, p); }
OpcUa_StatusCode OpcUa_EUInformation_CopyTo(const OpcUa_EUInformation* s, OpcUa_EUInformation* d) { return uastack::copyStruct(&OpcUa_EUInformation_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_EUInformation_Copy(const OpcUa_EUInformation* s, OpcUa_EUInformation** pp) { return uastack::copyStructNew(&OpcUa_EUInformation_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_EUInformation_Compare(const OpcUa_EUInformation* a, const OpcUa_EUInformation* b) { return uastack::compareStruct(&OpcUa_EUInformation_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ComplexNumberType_Fields[] = {
    {"Real", OpcUa_Types_Float, 0, 0, offsetof(OpcUa_ComplexNumberType, Real), 0, nullptr},
    {"Imaginary", OpcUa_Types_Float, 0, 0, offsetof(OpcUa_ComplexNumberType, Imaginary), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_ComplexNumberType_EncodeableType = {"ComplexNumberType", 12171, 12181, 12173, nullptr, sizeof(OpcUa_ComplexNumberType), 2, ComplexNumberType_Fields};
OpcUa_Void OpcUa_ComplexNumberType_Initialize(OpcUa_ComplexNumberType* p) { uastack::initializeStruct(&OpcUa_ComplexNumberType_EncodeableType, p); }
OpcUa_Void OpcUa_ComplexNumberType_Clear(OpcUa_ComplexNumberType* p) { uastack::clearStruct(&OpcUa_ComplexNumberType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ComplexNumberType_CopyTo(const OpcUa_ComplexNumberType* s, OpcUa_ComplexNumberType* d) { return uastack::copyStruct(&OpcUa_ComplexNumberType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ComplexNumberType_Copy(const OpcUa_ComplexNumberType* s, OpcUa_ComplexNumberType** pp) { return uastack::copyStructNew(&OpcUa_ComplexNumberType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ComplexNumberType_Compare(const OpcUa_ComplexNumberType* a, const OpcUa_ComplexNumberType* b) { return uastack::compareStruct(&OpcUa_ComplexNumberType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor DoubleComplexNumberType_Fields[] = {
    {"Real", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_DoubleComplexNumberType, Real), 0, nullptr},
    {"Imaginary", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_DoubleComplexNumberType, Imaginary), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_DoubleComplexNumberType_EncodeableType = {"DoubleComplexNumberType", 12172, 12182, 12174, nullptr, sizeof(OpcUa_DoubleComplexNumberType), 2, DoubleComplexNumberType_Fields};
OpcUa_Void OpcUa_DoubleComplexNumberType_Initialize(OpcUa_DoubleComplexNumberType* p) { uastack::initializeStruct(&OpcUa_DoubleComplexNumberType_EncodeableType, p); }
OpcUa_Void OpcUa_DoubleComplexNumberType_Clear(OpcUa_DoubleComplexNumberType* p) { uastack::clearStruct(&OpcUa_DoubleComplexNumberType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_DoubleComplexNumberType_CopyTo(const OpcUa_DoubleComplexNumberType* s, OpcUa_DoubleComplexNumberType* d) { return uastack::copyStruct(&OpcUa_DoubleComplexNumberType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_DoubleComplexNumberType_Copy(const OpcUa_DoubleComplexNumberType* s, OpcUa_DoubleComplexNumberType** pp) { return uastack::copyStructNew(&OpcUa_DoubleComplexNumberType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_DoubleComplexNumberType_Compare(const OpcUa_DoubleComplexNumberType* a, const OpcUa_DoubleComplexNumberType* b) { return uastack::compareStruct(&OpcUa_DoubleComplexNumberType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor AxisInformation_Fields[] = {
    {"EngineeringUnits", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AxisInformation, EngineeringUnits), 0, &OpcUa_EUInformation_EncodeableType},
    {"EURange", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_AxisInformation, EURange), 0, &OpcUa_Range_EncodeableType},
    {"Title", OpcUa_Types_LocalizedText, 0, 0, offsetof(OpcUa_AxisInformation, Title), 0, nullptr},
    {"AxisScaleType", OpcUa_Types_Int32, 0, 0, offsetof(OpcUa_AxisInformation, AxisScaleType), 0, nullptr},
    {"AxisSteps", OpcUa_Types_Double, 1, 0, offsetof(OpcUa_AxisInformation, AxisSteps), offsetof(OpcUa_AxisInformation, NoOfAxisSteps), nullptr},
};
OpcUa_EncodeableType OpcUa_AxisInformation_EncodeableType = {"AxisInformation", 12079, 12089, 12081, nullptr, sizeof(OpcUa_AxisInformation), 5, AxisInformation_Fields};
OpcUa_Void OpcUa_AxisInformation_Initialize(OpcUa_AxisInformation* p) { uastack::initializeStruct(&OpcUa_AxisInformation_EncodeableType, p); }
OpcUa_Void OpcUa_AxisInformation_Clear(OpcUa_AxisInformation* p) { uastack::clearStruct(&OpcUa_AxisInformation_EncodeableType, p); }
OpcUa_StatusCode OpcUa_AxisInformation_CopyTo(const OpcUa_AxisInformation* s, OpcUa_AxisInformation* d) { return uastack::copyStruct(&OpcUa_AxisInformation_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_AxisInformation_Copy(const OpcUa_AxisInformation* s, OpcUa_AxisInformation** pp) { return uastack::copyStructNew(&OpcUa_AxisInformation_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_AxisInformation_Compare(const OpcUa_AxisInformation* a, const OpcUa_AxisInformation* b) { return uastack::compareStruct(&OpcUa_AxisInformation_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor XVType_Fields[] = {
    {"X", OpcUa_Types_Double, 0, 0, offsetof(OpcUa_XVType, X), 0, nullptr},
    {"Value", OpcUa_Types_Float, 0, 0, offsetof(OpcUa_XVType, Value), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_XVType_EncodeableType = {"XVType", 12080, 12090, 12082, nullptr, sizeof(OpcUa_XVType), 2, XVType_Fields};
OpcUa_Void OpcUa_XVType_Initialize(OpcUa_XVType* p) { uastack::initializeStruct(&OpcUa_XVType_EncodeableType, p); }
OpcUa_Void OpcUa_XVType_Clear(OpcUa_XVType* p) { uastack::clearStruct(&OpcUa_XVType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_XVType_CopyTo(const OpcUa_XVType* s, OpcUa_XVType* d) { return uastack::copyStruct(&OpcUa_XVType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_XVType_Copy(const OpcUa_XVType* s, OpcUa_XVType** pp) { return uastack::copyStructNew(&OpcUa_XVType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_XVType_Compare(const OpcUa_XVType* a, const OpcUa_XVType* b) { return uastack::compareStruct(&OpcUa_XVType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ProgramDiagnosticDataType_Fields[] = {
    {"CreateSessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, CreateSessionId), 0, nullptr},
    {"CreateClientName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, CreateClientName), 0, nullptr},
    {"InvocationCreationTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, InvocationCreationTime), 0, nullptr},
    {"LastTransitionTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastTransitionTime), 0, nullptr},
    {"LastMethodCall", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastMethodCall), 0, nullptr},
    {"LastMethodSessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastMethodSessionId), 0, nullptr},
    {"LastMethodInputArguments", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastMethodInputArguments), offsetof(OpcUa_ProgramDiagnosticDataType, NoOfLastMethodInputArguments), &OpcUa_Argument_EncodeableType},
    {"LastMethodOutputArguments", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastMethodOutputArguments), offsetof(OpcUa_ProgramDiagnosticDataType, NoOfLastMethodOutputArguments), &OpcUa_Argument_EncodeableType},
    {"LastMethodCallTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastMethodCallTime), 0, nullptr},
    {"LastMethodReturnStatus", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ProgramDiagnosticDataType, LastMethodReturnStatus), 0, &OpcUa_StatusResult_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ProgramDiagnosticDataType_EncodeableType = {"ProgramDiagnosticDataType", 894, 896, 895, nullptr, sizeof(OpcUa_ProgramDiagnosticDataType), 10, ProgramDiagnosticDataType_Fields};
OpcUa_Void OpcUa_ProgramDiagnosticDataType_Initialize(OpcUa_ProgramDiagnosticDataType* p) { uastack::initializeStruct(&OpcUa_ProgramDiagnosticDataType_EncodeableType, p); }
OpcUa_Void OpcUa_ProgramDiagnosticDataType_Clear(OpcUa_ProgramDiagnosticDataType* p) { uastack::clearStruct(&OpcUa_ProgramDiagnosticDataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ProgramDiagnosticDataType_CopyTo(const OpcUa_ProgramDiagnosticDataType* s, OpcUa_ProgramDiagnosticDataType* d) { return uastack::copyStruct(&OpcUa_ProgramDiagnosticDataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ProgramDiagnosticDataType_Copy(const OpcUa_ProgramDiagnosticDataType* s, OpcUa_ProgramDiagnosticDataType** pp) { return uastack::copyStructNew(&OpcUa_ProgramDiagnosticDataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ProgramDiagnosticDataType_Compare(const OpcUa_ProgramDiagnosticDataType* a, const OpcUa_ProgramDiagnosticDataType* b) { return uastack::compareStruct(&OpcUa_ProgramDiagnosticDataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor ProgramDiagnostic2DataType_Fields[] = {
    {"CreateSessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, CreateSessionId), 0, nullptr},
    {"CreateClientName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, CreateClientName), 0, nullptr},
    {"InvocationCreationTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, InvocationCreationTime), 0, nullptr},
    {"LastTransitionTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastTransitionTime), 0, nullptr},
    {"LastMethodCall", OpcUa_Types_String, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodCall), 0, nullptr},
    {"LastMethodSessionId", OpcUa_Types_NodeId, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodSessionId), 0, nullptr},
    {"LastMethodInputArguments", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodInputArguments), offsetof(OpcUa_ProgramDiagnostic2DataType, NoOfLastMethodInputArguments), &OpcUa_Argument_EncodeableType},
    {"LastMethodOutputArguments", OpcUa_FieldKind_Structure, 1, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodOutputArguments), offsetof(OpcUa_ProgramDiagnostic2DataType, NoOfLastMethodOutputArguments), &OpcUa_Argument_EncodeableType},
    {"LastMethodInputValues", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodInputValues), offsetof(OpcUa_ProgramDiagnostic2DataType, NoOfLastMethodInputValues), nullptr},
    {"LastMethodOutputValues", OpcUa_Types_Variant, 1, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodOutputValues), offsetof(OpcUa_ProgramDiagnostic2DataType, NoOfLastMethodOutputValues), nullptr},
    {"LastMethodCallTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodCallTime), 0, nullptr},
    {"LastMethodReturnStatus", OpcUa_FieldKind_Structure, 0, 0, offsetof(OpcUa_ProgramDiagnostic2DataType, LastMethodReturnStatus), 0, &OpcUa_StatusResult_EncodeableType},
};
OpcUa_EncodeableType OpcUa_ProgramDiagnostic2DataType_EncodeableType = {"ProgramDiagnostic2DataType", 15396, 15397, 15401, nullptr, sizeof(OpcUa_ProgramDiagnostic2DataType), 12, ProgramDiagnostic2DataType_Fields};
OpcUa_Void OpcUa_ProgramDiagnostic2DataType_Initialize(OpcUa_ProgramDiagnostic2DataType* p) { uastack::initializeStruct(&OpcUa_ProgramDiagnostic2DataType_EncodeableType, p); }
OpcUa_Void OpcUa_ProgramDiagnostic2DataType_Clear(OpcUa_ProgramDiagnostic2DataType* p) { uastack::clearStruct(&OpcUa_ProgramDiagnostic2DataType_EncodeableType, p); }
OpcUa_StatusCode OpcUa_ProgramDiagnostic2DataType_CopyTo(const OpcUa_ProgramDiagnostic2DataType* s, OpcUa_ProgramDiagnostic2DataType* d) { return uastack::copyStruct(&OpcUa_ProgramDiagnostic2DataType_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_ProgramDiagnostic2DataType_Copy(const OpcUa_ProgramDiagnostic2DataType* s, OpcUa_ProgramDiagnostic2DataType** pp) { return uastack::copyStructNew(&OpcUa_ProgramDiagnostic2DataType_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_ProgramDiagnostic2DataType_Compare(const OpcUa_ProgramDiagnostic2DataType* a, const OpcUa_ProgramDiagnostic2DataType* b) { return uastack::compareStruct(&OpcUa_ProgramDiagnostic2DataType_EncodeableType, a, b); }

static const OpcUa_FieldDescriptor Annotation_Fields[] = {
    {"Message", OpcUa_Types_String, 0, 0, offsetof(OpcUa_Annotation, Message), 0, nullptr},
    {"UserName", OpcUa_Types_String, 0, 0, offsetof(OpcUa_Annotation, UserName), 0, nullptr},
    {"AnnotationTime", OpcUa_Types_DateTime, 0, 0, offsetof(OpcUa_Annotation, AnnotationTime), 0, nullptr},
};
OpcUa_EncodeableType OpcUa_Annotation_EncodeableType = {"Annotation", 891, 893, 892, nullptr, sizeof(OpcUa_Annotation), 3, Annotation_Fields};
OpcUa_Void OpcUa_Annotation_Initialize(OpcUa_Annotation* p) { uastack::initializeStruct(&OpcUa_Annotation_EncodeableType, p); }
OpcUa_Void OpcUa_Annotation_Clear(OpcUa_Annotation* p) { uastack::clearStruct(&OpcUa_Annotation_EncodeableType, p); }
OpcUa_StatusCode OpcUa_Annotation_CopyTo(const OpcUa_Annotation* s, OpcUa_Annotation* d) { return uastack::copyStruct(&OpcUa_Annotation_EncodeableType, s, d); }
OpcUa_StatusCode OpcUa_Annotation_Copy(const OpcUa_Annotation* s, OpcUa_Annotation** pp) { return uastack::copyStructNew(&OpcUa_Annotation_EncodeableType, s, reinterpret_cast<void**>(pp)); }
OpcUa_Int32 OpcUa_Annotation_Compare(const OpcUa_Annotation* a, const OpcUa_Annotation* b) { return uastack::compareStruct(&OpcUa_Annotation_EncodeableType, a, b); }

static OpcUa_EncodeableType* const g_types[] = {
    &OpcUa_KeyValuePair_EncodeableType,
    &OpcUa_EndpointType_EncodeableType,
    &OpcUa_IdentityMappingRuleType_EncodeableType,
    &OpcUa_TrustListDataType_EncodeableType,
    &OpcUa_DecimalDataType_EncodeableType,
    &OpcUa_DataTypeSchemaHeader_EncodeableType,
    &OpcUa_DataTypeDescription_EncodeableType,
    &OpcUa_StructureDescription_EncodeableType,
    &OpcUa_EnumDescription_EncodeableType,
    &OpcUa_SimpleTypeDescription_EncodeableType,
    &OpcUa_UABinaryFileDataType_EncodeableType,
    &OpcUa_DataSetMetaDataType_EncodeableType,
    &OpcUa_FieldMetaData_EncodeableType,
    &OpcUa_ConfigurationVersionDataType_EncodeableType,
    &OpcUa_PublishedDataSetDataType_EncodeableType,
    &OpcUa_PublishedDataSetSourceDataType_EncodeableType,
    &OpcUa_PublishedVariableDataType_EncodeableType,
    &OpcUa_PublishedDataItemsDataType_EncodeableType,
    &OpcUa_PublishedEventsDataType_EncodeableType,
    &OpcUa_DataSetWriterDataType_EncodeableType,
    &OpcUa_DataSetWriterTransportDataType_EncodeableType,
    &OpcUa_DataSetWriterMessageDataType_EncodeableType,
    &OpcUa_PubSubGroupDataType_EncodeableType,
    &OpcUa_WriterGroupDataType_EncodeableType,
    &OpcUa_WriterGroupTransportDataType_EncodeableType,
    &OpcUa_WriterGroupMessageDataType_EncodeableType,
    &OpcUa_PubSubConnectionDataType_EncodeableType,
    &OpcUa_ConnectionTransportDataType_EncodeableType,
    &OpcUa_NetworkAddressDataType_EncodeableType,
    &OpcUa_NetworkAddressUrlDataType_EncodeableType,
    &OpcUa_ReaderGroupDataType_EncodeableType,
    &OpcUa_ReaderGroupTransportDataType_EncodeableType,
    &OpcUa_ReaderGroupMessageDataType_EncodeableType,
    &OpcUa_DataSetReaderDataType_EncodeableType,
    &OpcUa_DataSetReaderTransportDataType_EncodeableType,
    &OpcUa_DataSetReaderMessageDataType_EncodeableType,
    &OpcUa_SubscribedDataSetDataType_EncodeableType,
    &OpcUa_TargetVariablesDataType_EncodeableType,
    &OpcUa_FieldTargetDataType_EncodeableType,
    &OpcUa_SubscribedDataSetMirrorDataType_EncodeableType,
    &OpcUa_PubSubConfigurationDataType_EncodeableType,
    &OpcUa_UadpWriterGroupMessageDataType_EncodeableType,
    &OpcUa_UadpDataSetWriterMessageDataType_EncodeableType,
    &OpcUa_UadpDataSetReaderMessageDataType_EncodeableType,
    &OpcUa_JsonWriterGroupMessageDataType_EncodeableType,
    &OpcUa_JsonDataSetWriterMessageDataType_EncodeableType,
    &OpcUa_JsonDataSetReaderMessageDataType_EncodeableType,
    &OpcUa_DatagramConnectionTransportDataType_EncodeableType,
    &OpcUa_DatagramWriterGroupTransportDataType_EncodeableType,
    &OpcUa_BrokerConnectionTransportDataType_EncodeableType,
    &OpcUa_BrokerWriterGroupTransportDataType_EncodeableType,
    &OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType,
    &OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType,
    &OpcUa_RolePermissionType_EncodeableType,
    &OpcUa_StructureField_EncodeableType,
    &OpcUa_StructureDefinition_EncodeableType,
    &OpcUa_EnumDefinition_EncodeableType,
    &OpcUa_Node_EncodeableType,
    &OpcUa_InstanceNode_EncodeableType,
    &OpcUa_TypeNode_EncodeableType,
    &OpcUa_ObjectNode_EncodeableType,
    &OpcUa_ObjectTypeNode_EncodeableType,
    &OpcUa_VariableNode_EncodeableType,
    &OpcUa_VariableTypeNode_EncodeableType,
    &OpcUa_ReferenceTypeNode_EncodeableType,
    &OpcUa_MethodNode_EncodeableType,
    &OpcUa_ViewNode_EncodeableType,
    &OpcUa_DataTypeNode_EncodeableType,
    &OpcUa_ReferenceNode_EncodeableType,
    &OpcUa_Argument_EncodeableType,
    &OpcUa_EnumValueType_EncodeableType,
    &OpcUa_EnumField_EncodeableType,
    &OpcUa_OptionSet_EncodeableType,
    &OpcUa_Union_EncodeableType,
    &OpcUa_TimeZoneDataType_EncodeableType,
    &OpcUa_ApplicationDescription_EncodeableType,
    &OpcUa_RequestHeader_EncodeableType,
    &OpcUa_ResponseHeader_EncodeableType,
    &OpcUa_ServiceFault_EncodeableType,
    &OpcUa_SessionlessInvokeRequestType_EncodeableType,
    &OpcUa_SessionlessInvokeResponseType_EncodeableType,
    &OpcUa_FindServersRequest_EncodeableType,
    &OpcUa_FindServersResponse_EncodeableType,
    &OpcUa_ServerOnNetwork_EncodeableType,
    &OpcUa_FindServersOnNetworkRequest_EncodeableType,
    &OpcUa_FindServersOnNetworkResponse_EncodeableType,
    &OpcUa_UserTokenPolicy_EncodeableType,
    &OpcUa_EndpointDescription_EncodeableType,
    &OpcUa_GetEndpointsRequest_EncodeableType,
    &OpcUa_GetEndpointsResponse_EncodeableType,
    &OpcUa_RegisteredServer_EncodeableType,
    &OpcUa_RegisterServerRequest_EncodeableType,
    &OpcUa_RegisterServerResponse_EncodeableType,
    &OpcUa_DiscoveryConfiguration_EncodeableType,
    &OpcUa_MdnsDiscoveryConfiguration_EncodeableType,
    &OpcUa_RegisterServer2Request_EncodeableType,
    &OpcUa_RegisterServer2Response_EncodeableType,
    &OpcUa_ChannelSecurityToken_EncodeableType,
    &OpcUa_OpenSecureChannelRequest_EncodeableType,
    &OpcUa_OpenSecureChannelResponse_EncodeableType,
    &OpcUa_CloseSecureChannelRequest_EncodeableType,
    &OpcUa_CloseSecureChannelResponse_EncodeableType,
    &OpcUa_SignedSoftwareCertificate_EncodeableType,
    &OpcUa_SignatureData_EncodeableType,
    &OpcUa_CreateSessionRequest_EncodeableType,
    &OpcUa_CreateSessionResponse_EncodeableType,
    &OpcUa_UserIdentityToken_EncodeableType,
    &OpcUa_AnonymousIdentityToken_EncodeableType,
    &OpcUa_UserNameIdentityToken_EncodeableType,
    &OpcUa_X509IdentityToken_EncodeableType,
    &OpcUa_IssuedIdentityToken_EncodeableType,
    &OpcUa_ActivateSessionRequest_EncodeableType,
    &OpcUa_ActivateSessionResponse_EncodeableType,
    &OpcUa_CloseSessionRequest_EncodeableType,
    &OpcUa_CloseSessionResponse_EncodeableType,
    &OpcUa_CancelRequest_EncodeableType,
    &OpcUa_CancelResponse_EncodeableType,
    &OpcUa_NodeAttributes_EncodeableType,
    &OpcUa_ObjectAttributes_EncodeableType,
    &OpcUa_VariableAttributes_EncodeableType,
    &OpcUa_MethodAttributes_EncodeableType,
    &OpcUa_ObjectTypeAttributes_EncodeableType,
    &OpcUa_VariableTypeAttributes_EncodeableType,
    &OpcUa_ReferenceTypeAttributes_EncodeableType,
    &OpcUa_DataTypeAttributes_EncodeableType,
    &OpcUa_ViewAttributes_EncodeableType,
    &OpcUa_GenericAttributeValue_EncodeableType,
    &OpcUa_GenericAttributes_EncodeableType,
    &OpcUa_AddNodesItem_EncodeableType,
    &OpcUa_AddNodesResult_EncodeableType,
    &OpcUa_AddNodesRequest_EncodeableType,
    &OpcUa_AddNodesResponse_EncodeableType,
    &OpcUa_AddReferencesItem_EncodeableType,
    &OpcUa_AddReferencesRequest_EncodeableType,
    &OpcUa_AddReferencesResponse_EncodeableType,
    &OpcUa_DeleteNodesItem_EncodeableType,
    &OpcUa_DeleteNodesRequest_EncodeableType,
    &OpcUa_DeleteNodesResponse_EncodeableType,
    &OpcUa_DeleteReferencesItem_EncodeableType,
    &OpcUa_DeleteReferencesRequest_EncodeableType,
    &OpcUa_DeleteReferencesResponse_EncodeableType,
    &OpcUa_ViewDescription_EncodeableType,
    &OpcUa_BrowseDescription_EncodeableType,
    &OpcUa_ReferenceDescription_EncodeableType,
    &OpcUa_BrowseResult_EncodeableType,
    &OpcUa_BrowseRequest_EncodeableType,
    &OpcUa_BrowseResponse_EncodeableType,
    &OpcUa_BrowseNextRequest_EncodeableType,
    &OpcUa_BrowseNextResponse_EncodeableType,
    &OpcUa_RelativePathElement_EncodeableType,
    &OpcUa_RelativePath_EncodeableType,
    &OpcUa_BrowsePath_EncodeableType,
    &OpcUa_BrowsePathTarget_EncodeableType,
    &OpcUa_BrowsePathResult_EncodeableType,
    &OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType,
    &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType,
    &OpcUa_RegisterNodesRequest_EncodeableType,
    &OpcUa_RegisterNodesResponse_EncodeableType,
    &OpcUa_UnregisterNodesRequest_EncodeableType,
    &OpcUa_UnregisterNodesResponse_EncodeableType,
    &OpcUa_EndpointConfiguration_EncodeableType,
    &OpcUa_QueryDataDescription_EncodeableType,
    &OpcUa_NodeTypeDescription_EncodeableType,
    &OpcUa_QueryDataSet_EncodeableType,
    &OpcUa_NodeReference_EncodeableType,
    &OpcUa_ContentFilterElement_EncodeableType,
    &OpcUa_ContentFilter_EncodeableType,
    &OpcUa_FilterOperand_EncodeableType,
    &OpcUa_ElementOperand_EncodeableType,
    &OpcUa_LiteralOperand_EncodeableType,
    &OpcUa_AttributeOperand_EncodeableType,
    &OpcUa_SimpleAttributeOperand_EncodeableType,
    &OpcUa_ContentFilterElementResult_EncodeableType,
    &OpcUa_ContentFilterResult_EncodeableType,
    &OpcUa_ParsingResult_EncodeableType,
    &OpcUa_QueryFirstRequest_EncodeableType,
    &OpcUa_QueryFirstResponse_EncodeableType,
    &OpcUa_QueryNextRequest_EncodeableType,
    &OpcUa_QueryNextResponse_EncodeableType,
    &OpcUa_ReadValueId_EncodeableType,
    &OpcUa_ReadRequest_EncodeableType,
    &OpcUa_ReadResponse_EncodeableType,
    &OpcUa_HistoryReadValueId_EncodeableType,
    &OpcUa_HistoryReadResult_EncodeableType,
    &OpcUa_HistoryReadDetails_EncodeableType,
    &OpcUa_ReadEventDetails_EncodeableType,
    &OpcUa_ReadRawModifiedDetails_EncodeableType,
    &OpcUa_ReadProcessedDetails_EncodeableType,
    &OpcUa_ReadAtTimeDetails_EncodeableType,
    &OpcUa_HistoryData_EncodeableType,
    &OpcUa_ModificationInfo_EncodeableType,
    &OpcUa_HistoryModifiedData_EncodeableType,
    &OpcUa_HistoryEvent_EncodeableType,
    &OpcUa_HistoryReadRequest_EncodeableType,
    &OpcUa_HistoryReadResponse_EncodeableType,
    &OpcUa_WriteValue_EncodeableType,
    &OpcUa_WriteRequest_EncodeableType,
    &OpcUa_WriteResponse_EncodeableType,
    &OpcUa_HistoryUpdateDetails_EncodeableType,
    &OpcUa_UpdateDataDetails_EncodeableType,
    &OpcUa_UpdateStructureDataDetails_EncodeableType,
    &OpcUa_UpdateEventDetails_EncodeableType,
    &OpcUa_DeleteRawModifiedDetails_EncodeableType,
    &OpcUa_DeleteAtTimeDetails_EncodeableType,
    &OpcUa_DeleteEventDetails_EncodeableType,
    &OpcUa_HistoryUpdateResult_EncodeableType,
    &OpcUa_HistoryUpdateRequest_EncodeableType,
    &OpcUa_HistoryUpdateResponse_EncodeableType,
    &OpcUa_CallMethodRequest_EncodeableType,
    &OpcUa_CallMethodResult_EncodeableType,
    &OpcUa_CallRequest_EncodeableType,
    &OpcUa_CallResponse_EncodeableType,
    &OpcUa_MonitoringFilter_EncodeableType,
    &OpcUa_DataChangeFilter_EncodeableType,
    &OpcUa_EventFilter_EncodeableType,
    &OpcUa_AggregateConfiguration_EncodeableType,
    &OpcUa_AggregateFilter_EncodeableType,
    &OpcUa_MonitoringFilterResult_EncodeableType,
    &OpcUa_EventFilterResult_EncodeableType,
    &OpcUa_AggregateFilterResult_EncodeableType,
    &OpcUa_MonitoringParameters_EncodeableType,
    &OpcUa_MonitoredItemCreateRequest_EncodeableType,
    &OpcUa_MonitoredItemCreateResult_EncodeableType,
    &OpcUa_CreateMonitoredItemsRequest_EncodeableType,
    &OpcUa_CreateMonitoredItemsResponse_EncodeableType,
    &OpcUa_MonitoredItemModifyRequest_EncodeableType,
    &OpcUa_MonitoredItemModifyResult_EncodeableType,
    &OpcUa_ModifyMonitoredItemsRequest_EncodeableType,
    &OpcUa_ModifyMonitoredItemsResponse_EncodeableType,
    &OpcUa_SetMonitoringModeRequest_EncodeableType,
    &OpcUa_SetMonitoringModeResponse_EncodeableType,
    &OpcUa_SetTriggeringRequest_EncodeableType,
    &OpcUa_SetTriggeringResponse_EncodeableType,
    &OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
    &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
    &OpcUa_CreateSubscriptionRequest_EncodeableType,
    &OpcUa_CreateSubscriptionResponse_EncodeableType,
    &OpcUa_ModifySubscriptionRequest_EncodeableType,
    &OpcUa_ModifySubscriptionResponse_EncodeableType,
    &OpcUa_SetPublishingModeRequest_EncodeableType,
    &OpcUa_SetPublishingModeResponse_EncodeableType,
    &OpcUa_NotificationMessage_EncodeableType,
    &OpcUa_NotificationData_EncodeableType,
    &OpcUa_DataChangeNotification_EncodeableType,
    &OpcUa_MonitoredItemNotification_EncodeableType,
    &OpcUa_EventNotificationList_EncodeableType,
    &OpcUa_EventFieldList_EncodeableType,
    &OpcUa_HistoryEventFieldList_EncodeableType,
    &OpcUa_StatusChangeNotification_EncodeableType,
    &OpcUa_SubscriptionAcknowledgement_EncodeableType,
    &OpcUa_PublishRequest_EncodeableType,
    &OpcUa_PublishResponse_EncodeableType,
    &OpcUa_RepublishRequest_EncodeableType,
    &OpcUa_RepublishResponse_EncodeableType,
    &OpcUa_TransferResult_EncodeableType,
    &OpcUa_TransferSubscriptionsRequest_EncodeableType,
    &OpcUa_TransferSubscriptionsResponse_EncodeableType,
    &OpcUa_DeleteSubscriptionsRequest_EncodeableType,
    &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
    &OpcUa_BuildInfo_EncodeableType,
    &OpcUa_RedundantServerDataType_EncodeableType,
    &OpcUa_EndpointUrlListDataType_EncodeableType,
    &OpcUa_NetworkGroupDataType_EncodeableType,
    &OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType,
    &OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType,
    &OpcUa_ServerStatusDataType_EncodeableType,
    &OpcUa_SessionDiagnosticsDataType_EncodeableType,
    &OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType,
    &OpcUa_ServiceCounterDataType_EncodeableType,
    &OpcUa_StatusResult_EncodeableType,
    &OpcUa_SubscriptionDiagnosticsDataType_EncodeableType,
    &OpcUa_ModelChangeStructureDataType_EncodeableType,
    &OpcUa_SemanticChangeStructureDataType_EncodeableType,
    &OpcUa_Range_EncodeableType,
    &OpcUa_EUInformation_EncodeableType,
    &OpcUa_ComplexNumberType_EncodeableType,
    &OpcUa_DoubleComplexNumberType_EncodeableType,
    &OpcUa_AxisInformation_EncodeableType,
    &OpcUa_XVType_EncodeableType,
    &OpcUa_ProgramDiagnosticDataType_EncodeableType,
    &OpcUa_ProgramDiagnostic2DataType_EncodeableType,
    &OpcUa_Annotation_EncodeableType,
    nullptr};

/* Every id of every type (DataType, binary and XML encoding), sorted for binary search. */
static const uastack::TypeIndexEntry g_indexEntries[] = {
    {96, &OpcUa_RolePermissionType_EncodeableType},
    {99, &OpcUa_StructureDefinition_EncodeableType},
    {100, &OpcUa_EnumDefinition_EncodeableType},
    {101, &OpcUa_StructureField_EncodeableType},
    {102, &OpcUa_EnumField_EncodeableType},
    {122, &OpcUa_StructureDefinition_EncodeableType},
    {123, &OpcUa_EnumDefinition_EncodeableType},
    {124, &OpcUa_DataSetMetaDataType_EncodeableType},
    {125, &OpcUa_DataTypeDescription_EncodeableType},
    {126, &OpcUa_StructureDescription_EncodeableType},
    {127, &OpcUa_EnumDescription_EncodeableType},
    {128, &OpcUa_RolePermissionType_EncodeableType},
    {258, &OpcUa_Node_EncodeableType},
    {259, &OpcUa_Node_EncodeableType},
    {260, &OpcUa_Node_EncodeableType},
    {261, &OpcUa_ObjectNode_EncodeableType},
    {262, &OpcUa_ObjectNode_EncodeableType},
    {263, &OpcUa_ObjectNode_EncodeableType},
    {264, &OpcUa_ObjectTypeNode_EncodeableType},
    {265, &OpcUa_ObjectTypeNode_EncodeableType},
    {266, &OpcUa_ObjectTypeNode_EncodeableType},
    {267, &OpcUa_VariableNode_EncodeableType},
    {268, &OpcUa_VariableNode_EncodeableType},
    {269, &OpcUa_VariableNode_EncodeableType},
    {270, &OpcUa_VariableTypeNode_EncodeableType},
    {271, &OpcUa_VariableTypeNode_EncodeableType},
    {272, &OpcUa_VariableTypeNode_EncodeableType},
    {273, &OpcUa_ReferenceTypeNode_EncodeableType},
    {274, &OpcUa_ReferenceTypeNode_EncodeableType},
    {275, &OpcUa_ReferenceTypeNode_EncodeableType},
    {276, &OpcUa_MethodNode_EncodeableType},
    {277, &OpcUa_MethodNode_EncodeableType},
    {278, &OpcUa_MethodNode_EncodeableType},
    {279, &OpcUa_ViewNode_EncodeableType},
    {280, &OpcUa_ViewNode_EncodeableType},
    {281, &OpcUa_ViewNode_EncodeableType},
    {282, &OpcUa_DataTypeNode_EncodeableType},
    {283, &OpcUa_DataTypeNode_EncodeableType},
    {284, &OpcUa_DataTypeNode_EncodeableType},
    {285, &OpcUa_ReferenceNode_EncodeableType},
    {286, &OpcUa_ReferenceNode_EncodeableType},
    {287, &OpcUa_ReferenceNode_EncodeableType},
    {296, &OpcUa_Argument_EncodeableType},
    {297, &OpcUa_Argument_EncodeableType},
    {298, &OpcUa_Argument_EncodeableType},
    {299, &OpcUa_StatusResult_EncodeableType},
    {300, &OpcUa_StatusResult_EncodeableType},
    {301, &OpcUa_StatusResult_EncodeableType},
    {304, &OpcUa_UserTokenPolicy_EncodeableType},
    {305, &OpcUa_UserTokenPolicy_EncodeableType},
    {306, &OpcUa_UserTokenPolicy_EncodeableType},
    {308, &OpcUa_ApplicationDescription_EncodeableType},
    {309, &OpcUa_ApplicationDescription_EncodeableType},
    {310, &OpcUa_ApplicationDescription_EncodeableType},
    {312, &OpcUa_EndpointDescription_EncodeableType},
    {313, &OpcUa_EndpointDescription_EncodeableType},
    {314, &OpcUa_EndpointDescription_EncodeableType},
    {316, &OpcUa_UserIdentityToken_EncodeableType},
    {317, &OpcUa_UserIdentityToken_EncodeableType},
    {318, &OpcUa_UserIdentityToken_EncodeableType},
    {319, &OpcUa_AnonymousIdentityToken_EncodeableType},
    {320, &OpcUa_AnonymousIdentityToken_EncodeableType},
    {321, &OpcUa_AnonymousIdentityToken_EncodeableType},
    {322, &OpcUa_UserNameIdentityToken_EncodeableType},
    {323, &OpcUa_UserNameIdentityToken_EncodeableType},
    {324, &OpcUa_UserNameIdentityToken_EncodeableType},
    {325, &OpcUa_X509IdentityToken_EncodeableType},
    {326, &OpcUa_X509IdentityToken_EncodeableType},
    {327, &OpcUa_X509IdentityToken_EncodeableType},
    {331, &OpcUa_EndpointConfiguration_EncodeableType},
    {332, &OpcUa_EndpointConfiguration_EncodeableType},
    {333, &OpcUa_EndpointConfiguration_EncodeableType},
    {338, &OpcUa_BuildInfo_EncodeableType},
    {339, &OpcUa_BuildInfo_EncodeableType},
    {340, &OpcUa_BuildInfo_EncodeableType},
    {344, &OpcUa_SignedSoftwareCertificate_EncodeableType},
    {345, &OpcUa_SignedSoftwareCertificate_EncodeableType},
    {346, &OpcUa_SignedSoftwareCertificate_EncodeableType},
    {349, &OpcUa_NodeAttributes_EncodeableType},
    {350, &OpcUa_NodeAttributes_EncodeableType},
    {351, &OpcUa_NodeAttributes_EncodeableType},
    {352, &OpcUa_ObjectAttributes_EncodeableType},
    {353, &OpcUa_ObjectAttributes_EncodeableType},
    {354, &OpcUa_ObjectAttributes_EncodeableType},
    {355, &OpcUa_VariableAttributes_EncodeableType},
    {356, &OpcUa_VariableAttributes_EncodeableType},
    {357, &OpcUa_VariableAttributes_EncodeableType},
    {358, &OpcUa_MethodAttributes_EncodeableType},
    {359, &OpcUa_MethodAttributes_EncodeableType},
    {360, &OpcUa_MethodAttributes_EncodeableType},
    {361, &OpcUa_ObjectTypeAttributes_EncodeableType},
    {362, &OpcUa_ObjectTypeAttributes_EncodeableType},
    {363, &OpcUa_ObjectTypeAttributes_EncodeableType},
    {364, &OpcUa_VariableTypeAttributes_EncodeableType},
    {365, &OpcUa_VariableTypeAttributes_EncodeableType},
    {366, &OpcUa_VariableTypeAttributes_EncodeableType},
    {367, &OpcUa_ReferenceTypeAttributes_EncodeableType},
    {368, &OpcUa_ReferenceTypeAttributes_EncodeableType},
    {369, &OpcUa_ReferenceTypeAttributes_EncodeableType},
    {370, &OpcUa_DataTypeAttributes_EncodeableType},
    {371, &OpcUa_DataTypeAttributes_EncodeableType},
    {372, &OpcUa_DataTypeAttributes_EncodeableType},
    {373, &OpcUa_ViewAttributes_EncodeableType},
    {374, &OpcUa_ViewAttributes_EncodeableType},
    {375, &OpcUa_ViewAttributes_EncodeableType},
    {376, &OpcUa_AddNodesItem_EncodeableType},
    {377, &OpcUa_AddNodesItem_EncodeableType},
    {378, &OpcUa_AddNodesItem_EncodeableType},
    {379, &OpcUa_AddReferencesItem_EncodeableType},
    {380, &OpcUa_AddReferencesItem_EncodeableType},
    {381, &OpcUa_AddReferencesItem_EncodeableType},
    {382, &OpcUa_DeleteNodesItem_EncodeableType},
    {383, &OpcUa_DeleteNodesItem_EncodeableType},
    {384, &OpcUa_DeleteNodesItem_EncodeableType},
    {385, &OpcUa_DeleteReferencesItem_EncodeableType},
    {386, &OpcUa_DeleteReferencesItem_EncodeableType},
    {387, &OpcUa_DeleteReferencesItem_EncodeableType},
    {389, &OpcUa_RequestHeader_EncodeableType},
    {390, &OpcUa_RequestHeader_EncodeableType},
    {391, &OpcUa_RequestHeader_EncodeableType},
    {392, &OpcUa_ResponseHeader_EncodeableType},
    {393, &OpcUa_ResponseHeader_EncodeableType},
    {394, &OpcUa_ResponseHeader_EncodeableType},
    {395, &OpcUa_ServiceFault_EncodeableType},
    {396, &OpcUa_ServiceFault_EncodeableType},
    {397, &OpcUa_ServiceFault_EncodeableType},
    {420, &OpcUa_FindServersRequest_EncodeableType},
    {421, &OpcUa_FindServersRequest_EncodeableType},
    {422, &OpcUa_FindServersRequest_EncodeableType},
    {423, &OpcUa_FindServersResponse_EncodeableType},
    {424, &OpcUa_FindServersResponse_EncodeableType},
    {425, &OpcUa_FindServersResponse_EncodeableType},
    {426, &OpcUa_GetEndpointsRequest_EncodeableType},
    {427, &OpcUa_GetEndpointsRequest_EncodeableType},
    {428, &OpcUa_GetEndpointsRequest_EncodeableType},
    {429, &OpcUa_GetEndpointsResponse_EncodeableType},
    {430, &OpcUa_GetEndpointsResponse_EncodeableType},
    {431, &OpcUa_GetEndpointsResponse_EncodeableType},
    {432, &OpcUa_RegisteredServer_EncodeableType},
    {433, &OpcUa_RegisteredServer_EncodeableType},
    {434, &OpcUa_RegisteredServer_EncodeableType},
    {435, &OpcUa_RegisterServerRequest_EncodeableType},
    {436, &OpcUa_RegisterServerRequest_EncodeableType},
    {437, &OpcUa_RegisterServerRequest_EncodeableType},
    {438, &OpcUa_RegisterServerResponse_EncodeableType},
    {439, &OpcUa_RegisterServerResponse_EncodeableType},
    {440, &OpcUa_RegisterServerResponse_EncodeableType},
    {441, &OpcUa_ChannelSecurityToken_EncodeableType},
    {442, &OpcUa_ChannelSecurityToken_EncodeableType},
    {443, &OpcUa_ChannelSecurityToken_EncodeableType},
    {444, &OpcUa_OpenSecureChannelRequest_EncodeableType},
    {445, &OpcUa_OpenSecureChannelRequest_EncodeableType},
    {446, &OpcUa_OpenSecureChannelRequest_EncodeableType},
    {447, &OpcUa_OpenSecureChannelResponse_EncodeableType},
    {448, &OpcUa_OpenSecureChannelResponse_EncodeableType},
    {449, &OpcUa_OpenSecureChannelResponse_EncodeableType},
    {450, &OpcUa_CloseSecureChannelRequest_EncodeableType},
    {451, &OpcUa_CloseSecureChannelRequest_EncodeableType},
    {452, &OpcUa_CloseSecureChannelRequest_EncodeableType},
    {453, &OpcUa_CloseSecureChannelResponse_EncodeableType},
    {454, &OpcUa_CloseSecureChannelResponse_EncodeableType},
    {455, &OpcUa_CloseSecureChannelResponse_EncodeableType},
    {456, &OpcUa_SignatureData_EncodeableType},
    {457, &OpcUa_SignatureData_EncodeableType},
    {458, &OpcUa_SignatureData_EncodeableType},
    {459, &OpcUa_CreateSessionRequest_EncodeableType},
    {460, &OpcUa_CreateSessionRequest_EncodeableType},
    {461, &OpcUa_CreateSessionRequest_EncodeableType},
    {462, &OpcUa_CreateSessionResponse_EncodeableType},
    {463, &OpcUa_CreateSessionResponse_EncodeableType},
    {464, &OpcUa_CreateSessionResponse_EncodeableType},
    {465, &OpcUa_ActivateSessionRequest_EncodeableType},
    {466, &OpcUa_ActivateSessionRequest_EncodeableType},
    {467, &OpcUa_ActivateSessionRequest_EncodeableType},
    {468, &OpcUa_ActivateSessionResponse_EncodeableType},
    {469, &OpcUa_ActivateSessionResponse_EncodeableType},
    {470, &OpcUa_ActivateSessionResponse_EncodeableType},
    {471, &OpcUa_CloseSessionRequest_EncodeableType},
    {472, &OpcUa_CloseSessionRequest_EncodeableType},
    {473, &OpcUa_CloseSessionRequest_EncodeableType},
    {474, &OpcUa_CloseSessionResponse_EncodeableType},
    {475, &OpcUa_CloseSessionResponse_EncodeableType},
    {476, &OpcUa_CloseSessionResponse_EncodeableType},
    {477, &OpcUa_CancelRequest_EncodeableType},
    {478, &OpcUa_CancelRequest_EncodeableType},
    {479, &OpcUa_CancelRequest_EncodeableType},
    {480, &OpcUa_CancelResponse_EncodeableType},
    {481, &OpcUa_CancelResponse_EncodeableType},
    {482, &OpcUa_CancelResponse_EncodeableType},
    {483, &OpcUa_AddNodesResult_EncodeableType},
    {484, &OpcUa_AddNodesResult_EncodeableType},
    {485, &OpcUa_AddNodesResult_EncodeableType},
    {486, &OpcUa_AddNodesRequest_EncodeableType},
    {487, &OpcUa_AddNodesRequest_EncodeableType},
    {488, &OpcUa_AddNodesRequest_EncodeableType},
    {489, &OpcUa_AddNodesResponse_EncodeableType},
    {490, &OpcUa_AddNodesResponse_EncodeableType},
    {491, &OpcUa_AddNodesResponse_EncodeableType},
    {492, &OpcUa_AddReferencesRequest_EncodeableType},
    {493, &OpcUa_AddReferencesRequest_EncodeableType},
    {494, &OpcUa_AddReferencesRequest_EncodeableType},
    {495, &OpcUa_AddReferencesResponse_EncodeableType},
    {496, &OpcUa_AddReferencesResponse_EncodeableType},
    {497, &OpcUa_AddReferencesResponse_EncodeableType},
    {498, &OpcUa_DeleteNodesRequest_EncodeableType},
    {499, &OpcUa_DeleteNodesRequest_EncodeableType},
    {500, &OpcUa_DeleteNodesRequest_EncodeableType},
    {501, &OpcUa_DeleteNodesResponse_EncodeableType},
    {502, &OpcUa_DeleteNodesResponse_EncodeableType},
    {503, &OpcUa_DeleteNodesResponse_EncodeableType},
    {504, &OpcUa_DeleteReferencesRequest_EncodeableType},
    {505, &OpcUa_DeleteReferencesRequest_EncodeableType},
    {506, &OpcUa_DeleteReferencesRequest_EncodeableType},
    {507, &OpcUa_DeleteReferencesResponse_EncodeableType},
    {508, &OpcUa_DeleteReferencesResponse_EncodeableType},
    {509, &OpcUa_DeleteReferencesResponse_EncodeableType},
    {511, &OpcUa_ViewDescription_EncodeableType},
    {512, &OpcUa_ViewDescription_EncodeableType},
    {513, &OpcUa_ViewDescription_EncodeableType},
    {514, &OpcUa_BrowseDescription_EncodeableType},
    {515, &OpcUa_BrowseDescription_EncodeableType},
    {516, &OpcUa_BrowseDescription_EncodeableType},
    {518, &OpcUa_ReferenceDescription_EncodeableType},
    {519, &OpcUa_ReferenceDescription_EncodeableType},
    {520, &OpcUa_ReferenceDescription_EncodeableType},
    {522, &OpcUa_BrowseResult_EncodeableType},
    {523, &OpcUa_BrowseResult_EncodeableType},
    {524, &OpcUa_BrowseResult_EncodeableType},
    {525, &OpcUa_BrowseRequest_EncodeableType},
    {526, &OpcUa_BrowseRequest_EncodeableType},
    {527, &OpcUa_BrowseRequest_EncodeableType},
    {528, &OpcUa_BrowseResponse_EncodeableType},
    {529, &OpcUa_BrowseResponse_EncodeableType},
    {530, &OpcUa_BrowseResponse_EncodeableType},
    {531, &OpcUa_BrowseNextRequest_EncodeableType},
    {532, &OpcUa_BrowseNextRequest_EncodeableType},
    {533, &OpcUa_BrowseNextRequest_EncodeableType},
    {534, &OpcUa_BrowseNextResponse_EncodeableType},
    {535, &OpcUa_BrowseNextResponse_EncodeableType},
    {536, &OpcUa_BrowseNextResponse_EncodeableType},
    {537, &OpcUa_RelativePathElement_EncodeableType},
    {538, &OpcUa_RelativePathElement_EncodeableType},
    {539, &OpcUa_RelativePathElement_EncodeableType},
    {540, &OpcUa_RelativePath_EncodeableType},
    {541, &OpcUa_RelativePath_EncodeableType},
    {542, &OpcUa_RelativePath_EncodeableType},
    {543, &OpcUa_BrowsePath_EncodeableType},
    {544, &OpcUa_BrowsePath_EncodeableType},
    {545, &OpcUa_BrowsePath_EncodeableType},
    {546, &OpcUa_BrowsePathTarget_EncodeableType},
    {547, &OpcUa_BrowsePathTarget_EncodeableType},
    {548, &OpcUa_BrowsePathTarget_EncodeableType},
    {549, &OpcUa_BrowsePathResult_EncodeableType},
    {550, &OpcUa_BrowsePathResult_EncodeableType},
    {551, &OpcUa_BrowsePathResult_EncodeableType},
    {552, &OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType},
    {553, &OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType},
    {554, &OpcUa_TranslateBrowsePathsToNodeIdsRequest_EncodeableType},
    {555, &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType},
    {556, &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType},
    {557, &OpcUa_TranslateBrowsePathsToNodeIdsResponse_EncodeableType},
    {558, &OpcUa_RegisterNodesRequest_EncodeableType},
    {559, &OpcUa_RegisterNodesRequest_EncodeableType},
    {560, &OpcUa_RegisterNodesRequest_EncodeableType},
    {561, &OpcUa_RegisterNodesResponse_EncodeableType},
    {562, &OpcUa_RegisterNodesResponse_EncodeableType},
    {563, &OpcUa_RegisterNodesResponse_EncodeableType},
    {564, &OpcUa_UnregisterNodesRequest_EncodeableType},
    {565, &OpcUa_UnregisterNodesRequest_EncodeableType},
    {566, &OpcUa_UnregisterNodesRequest_EncodeableType},
    {567, &OpcUa_UnregisterNodesResponse_EncodeableType},
    {568, &OpcUa_UnregisterNodesResponse_EncodeableType},
    {569, &OpcUa_UnregisterNodesResponse_EncodeableType},
    {570, &OpcUa_QueryDataDescription_EncodeableType},
    {571, &OpcUa_QueryDataDescription_EncodeableType},
    {572, &OpcUa_QueryDataDescription_EncodeableType},
    {573, &OpcUa_NodeTypeDescription_EncodeableType},
    {574, &OpcUa_NodeTypeDescription_EncodeableType},
    {575, &OpcUa_NodeTypeDescription_EncodeableType},
    {577, &OpcUa_QueryDataSet_EncodeableType},
    {578, &OpcUa_QueryDataSet_EncodeableType},
    {579, &OpcUa_QueryDataSet_EncodeableType},
    {580, &OpcUa_NodeReference_EncodeableType},
    {581, &OpcUa_NodeReference_EncodeableType},
    {582, &OpcUa_NodeReference_EncodeableType},
    {583, &OpcUa_ContentFilterElement_EncodeableType},
    {584, &OpcUa_ContentFilterElement_EncodeableType},
    {585, &OpcUa_ContentFilterElement_EncodeableType},
    {586, &OpcUa_ContentFilter_EncodeableType},
    {587, &OpcUa_ContentFilter_EncodeableType},
    {588, &OpcUa_ContentFilter_EncodeableType},
    {589, &OpcUa_FilterOperand_EncodeableType},
    {590, &OpcUa_FilterOperand_EncodeableType},
    {591, &OpcUa_FilterOperand_EncodeableType},
    {592, &OpcUa_ElementOperand_EncodeableType},
    {593, &OpcUa_ElementOperand_EncodeableType},
    {594, &OpcUa_ElementOperand_EncodeableType},
    {595, &OpcUa_LiteralOperand_EncodeableType},
    {596, &OpcUa_LiteralOperand_EncodeableType},
    {597, &OpcUa_LiteralOperand_EncodeableType},
    {598, &OpcUa_AttributeOperand_EncodeableType},
    {599, &OpcUa_AttributeOperand_EncodeableType},
    {600, &OpcUa_AttributeOperand_EncodeableType},
    {601, &OpcUa_SimpleAttributeOperand_EncodeableType},
    {602, &OpcUa_SimpleAttributeOperand_EncodeableType},
    {603, &OpcUa_SimpleAttributeOperand_EncodeableType},
    {604, &OpcUa_ContentFilterElementResult_EncodeableType},
    {605, &OpcUa_ContentFilterElementResult_EncodeableType},
    {606, &OpcUa_ContentFilterElementResult_EncodeableType},
    {607, &OpcUa_ContentFilterResult_EncodeableType},
    {608, &OpcUa_ContentFilterResult_EncodeableType},
    {609, &OpcUa_ContentFilterResult_EncodeableType},
    {610, &OpcUa_ParsingResult_EncodeableType},
    {611, &OpcUa_ParsingResult_EncodeableType},
    {612, &OpcUa_ParsingResult_EncodeableType},
    {613, &OpcUa_QueryFirstRequest_EncodeableType},
    {614, &OpcUa_QueryFirstRequest_EncodeableType},
    {615, &OpcUa_QueryFirstRequest_EncodeableType},
    {616, &OpcUa_QueryFirstResponse_EncodeableType},
    {617, &OpcUa_QueryFirstResponse_EncodeableType},
    {618, &OpcUa_QueryFirstResponse_EncodeableType},
    {619, &OpcUa_QueryNextRequest_EncodeableType},
    {620, &OpcUa_QueryNextRequest_EncodeableType},
    {621, &OpcUa_QueryNextRequest_EncodeableType},
    {622, &OpcUa_QueryNextResponse_EncodeableType},
    {623, &OpcUa_QueryNextResponse_EncodeableType},
    {624, &OpcUa_QueryNextResponse_EncodeableType},
    {626, &OpcUa_ReadValueId_EncodeableType},
    {627, &OpcUa_ReadValueId_EncodeableType},
    {628, &OpcUa_ReadValueId_EncodeableType},
    {629, &OpcUa_ReadRequest_EncodeableType},
    {630, &OpcUa_ReadRequest_EncodeableType},
    {631, &OpcUa_ReadRequest_EncodeableType},
    {632, &OpcUa_ReadResponse_EncodeableType},
    {633, &OpcUa_ReadResponse_EncodeableType},
    {634, &OpcUa_ReadResponse_EncodeableType},
    {635, &OpcUa_HistoryReadValueId_EncodeableType},
    {636, &OpcUa_HistoryReadValueId_EncodeableType},
    {637, &OpcUa_HistoryReadValueId_EncodeableType},
    {638, &OpcUa_HistoryReadResult_EncodeableType},
    {639, &OpcUa_HistoryReadResult_EncodeableType},
    {640, &OpcUa_HistoryReadResult_EncodeableType},
    {641, &OpcUa_HistoryReadDetails_EncodeableType},
    {642, &OpcUa_HistoryReadDetails_EncodeableType},
    {643, &OpcUa_HistoryReadDetails_EncodeableType},
    {644, &OpcUa_ReadEventDetails_EncodeableType},
    {645, &OpcUa_ReadEventDetails_EncodeableType},
    {646, &OpcUa_ReadEventDetails_EncodeableType},
    {647, &OpcUa_ReadRawModifiedDetails_EncodeableType},
    {648, &OpcUa_ReadRawModifiedDetails_EncodeableType},
    {649, &OpcUa_ReadRawModifiedDetails_EncodeableType},
    {650, &OpcUa_ReadProcessedDetails_EncodeableType},
    {651, &OpcUa_ReadProcessedDetails_EncodeableType},
    {652, &OpcUa_ReadProcessedDetails_EncodeableType},
    {653, &OpcUa_ReadAtTimeDetails_EncodeableType},
    {654, &OpcUa_ReadAtTimeDetails_EncodeableType},
    {655, &OpcUa_ReadAtTimeDetails_EncodeableType},
    {656, &OpcUa_HistoryData_EncodeableType},
    {657, &OpcUa_HistoryData_EncodeableType},
    {658, &OpcUa_HistoryData_EncodeableType},
    {659, &OpcUa_HistoryEvent_EncodeableType},
    {660, &OpcUa_HistoryEvent_EncodeableType},
    {661, &OpcUa_HistoryEvent_EncodeableType},
    {662, &OpcUa_HistoryReadRequest_EncodeableType},
    {663, &OpcUa_HistoryReadRequest_EncodeableType},
    {664, &OpcUa_HistoryReadRequest_EncodeableType},
    {665, &OpcUa_HistoryReadResponse_EncodeableType},
    {666, &OpcUa_HistoryReadResponse_EncodeableType},
    {667, &OpcUa_HistoryReadResponse_EncodeableType},
    {668, &OpcUa_WriteValue_EncodeableType},
    {669, &OpcUa_WriteValue_EncodeableType},
    {670, &OpcUa_WriteValue_EncodeableType},
    {671, &OpcUa_WriteRequest_EncodeableType},
    {672, &OpcUa_WriteRequest_EncodeableType},
    {673, &OpcUa_WriteRequest_EncodeableType},
    {674, &OpcUa_WriteResponse_EncodeableType},
    {675, &OpcUa_WriteResponse_EncodeableType},
    {676, &OpcUa_WriteResponse_EncodeableType},
    {677, &OpcUa_HistoryUpdateDetails_EncodeableType},
    {678, &OpcUa_HistoryUpdateDetails_EncodeableType},
    {679, &OpcUa_HistoryUpdateDetails_EncodeableType},
    {680, &OpcUa_UpdateDataDetails_EncodeableType},
    {681, &OpcUa_UpdateDataDetails_EncodeableType},
    {682, &OpcUa_UpdateDataDetails_EncodeableType},
    {683, &OpcUa_UpdateEventDetails_EncodeableType},
    {684, &OpcUa_UpdateEventDetails_EncodeableType},
    {685, &OpcUa_UpdateEventDetails_EncodeableType},
    {686, &OpcUa_DeleteRawModifiedDetails_EncodeableType},
    {687, &OpcUa_DeleteRawModifiedDetails_EncodeableType},
    {688, &OpcUa_DeleteRawModifiedDetails_EncodeableType},
    {689, &OpcUa_DeleteAtTimeDetails_EncodeableType},
    {690, &OpcUa_DeleteAtTimeDetails_EncodeableType},
    {691, &OpcUa_DeleteAtTimeDetails_EncodeableType},
    {692, &OpcUa_DeleteEventDetails_EncodeableType},
    {693, &OpcUa_DeleteEventDetails_EncodeableType},
    {694, &OpcUa_DeleteEventDetails_EncodeableType},
    {695, &OpcUa_HistoryUpdateResult_EncodeableType},
    {696, &OpcUa_HistoryUpdateResult_EncodeableType},
    {697, &OpcUa_HistoryUpdateResult_EncodeableType},
    {698, &OpcUa_HistoryUpdateRequest_EncodeableType},
    {699, &OpcUa_HistoryUpdateRequest_EncodeableType},
    {700, &OpcUa_HistoryUpdateRequest_EncodeableType},
    {701, &OpcUa_HistoryUpdateResponse_EncodeableType},
    {702, &OpcUa_HistoryUpdateResponse_EncodeableType},
    {703, &OpcUa_HistoryUpdateResponse_EncodeableType},
    {704, &OpcUa_CallMethodRequest_EncodeableType},
    {705, &OpcUa_CallMethodRequest_EncodeableType},
    {706, &OpcUa_CallMethodRequest_EncodeableType},
    {707, &OpcUa_CallMethodResult_EncodeableType},
    {708, &OpcUa_CallMethodResult_EncodeableType},
    {709, &OpcUa_CallMethodResult_EncodeableType},
    {710, &OpcUa_CallRequest_EncodeableType},
    {711, &OpcUa_CallRequest_EncodeableType},
    {712, &OpcUa_CallRequest_EncodeableType},
    {713, &OpcUa_CallResponse_EncodeableType},
    {714, &OpcUa_CallResponse_EncodeableType},
    {715, &OpcUa_CallResponse_EncodeableType},
    {719, &OpcUa_MonitoringFilter_EncodeableType},
    {720, &OpcUa_MonitoringFilter_EncodeableType},
    {721, &OpcUa_MonitoringFilter_EncodeableType},
    {722, &OpcUa_DataChangeFilter_EncodeableType},
    {723, &OpcUa_DataChangeFilter_EncodeableType},
    {724, &OpcUa_DataChangeFilter_EncodeableType},
    {725, &OpcUa_EventFilter_EncodeableType},
    {726, &OpcUa_EventFilter_EncodeableType},
    {727, &OpcUa_EventFilter_EncodeableType},
    {728, &OpcUa_AggregateFilter_EncodeableType},
    {729, &OpcUa_AggregateFilter_EncodeableType},
    {730, &OpcUa_AggregateFilter_EncodeableType},
    {731, &OpcUa_MonitoringFilterResult_EncodeableType},
    {732, &OpcUa_MonitoringFilterResult_EncodeableType},
    {733, &OpcUa_MonitoringFilterResult_EncodeableType},
    {734, &OpcUa_EventFilterResult_EncodeableType},
    {735, &OpcUa_EventFilterResult_EncodeableType},
    {736, &OpcUa_EventFilterResult_EncodeableType},
    {737, &OpcUa_AggregateFilterResult_EncodeableType},
    {738, &OpcUa_AggregateFilterResult_EncodeableType},
    {739, &OpcUa_AggregateFilterResult_EncodeableType},
    {740, &OpcUa_MonitoringParameters_EncodeableType},
    {741, &OpcUa_MonitoringParameters_EncodeableType},
    {742, &OpcUa_MonitoringParameters_EncodeableType},
    {743, &OpcUa_MonitoredItemCreateRequest_EncodeableType},
    {744, &OpcUa_MonitoredItemCreateRequest_EncodeableType},
    {745, &OpcUa_MonitoredItemCreateRequest_EncodeableType},
    {746, &OpcUa_MonitoredItemCreateResult_EncodeableType},
    {747, &OpcUa_MonitoredItemCreateResult_EncodeableType},
    {748, &OpcUa_MonitoredItemCreateResult_EncodeableType},
    {749, &OpcUa_CreateMonitoredItemsRequest_EncodeableType},
    {750, &OpcUa_CreateMonitoredItemsRequest_EncodeableType},
    {751, &OpcUa_CreateMonitoredItemsRequest_EncodeableType},
    {752, &OpcUa_CreateMonitoredItemsResponse_EncodeableType},
    {753, &OpcUa_CreateMonitoredItemsResponse_EncodeableType},
    {754, &OpcUa_CreateMonitoredItemsResponse_EncodeableType},
    {755, &OpcUa_MonitoredItemModifyRequest_EncodeableType},
    {756, &OpcUa_MonitoredItemModifyRequest_EncodeableType},
    {757, &OpcUa_MonitoredItemModifyRequest_EncodeableType},
    {758, &OpcUa_MonitoredItemModifyResult_EncodeableType},
    {759, &OpcUa_MonitoredItemModifyResult_EncodeableType},
    {760, &OpcUa_MonitoredItemModifyResult_EncodeableType},
    {761, &OpcUa_ModifyMonitoredItemsRequest_EncodeableType},
    {762, &OpcUa_ModifyMonitoredItemsRequest_EncodeableType},
    {763, &OpcUa_ModifyMonitoredItemsRequest_EncodeableType},
    {764, &OpcUa_ModifyMonitoredItemsResponse_EncodeableType},
    {765, &OpcUa_ModifyMonitoredItemsResponse_EncodeableType},
    {766, &OpcUa_ModifyMonitoredItemsResponse_EncodeableType},
    {767, &OpcUa_SetMonitoringModeRequest_EncodeableType},
    {768, &OpcUa_SetMonitoringModeRequest_EncodeableType},
    {769, &OpcUa_SetMonitoringModeRequest_EncodeableType},
    {770, &OpcUa_SetMonitoringModeResponse_EncodeableType},
    {771, &OpcUa_SetMonitoringModeResponse_EncodeableType},
    {772, &OpcUa_SetMonitoringModeResponse_EncodeableType},
    {773, &OpcUa_SetTriggeringRequest_EncodeableType},
    {774, &OpcUa_SetTriggeringRequest_EncodeableType},
    {775, &OpcUa_SetTriggeringRequest_EncodeableType},
    {776, &OpcUa_SetTriggeringResponse_EncodeableType},
    {777, &OpcUa_SetTriggeringResponse_EncodeableType},
    {778, &OpcUa_SetTriggeringResponse_EncodeableType},
    {779, &OpcUa_DeleteMonitoredItemsRequest_EncodeableType},
    {780, &OpcUa_DeleteMonitoredItemsRequest_EncodeableType},
    {781, &OpcUa_DeleteMonitoredItemsRequest_EncodeableType},
    {782, &OpcUa_DeleteMonitoredItemsResponse_EncodeableType},
    {783, &OpcUa_DeleteMonitoredItemsResponse_EncodeableType},
    {784, &OpcUa_DeleteMonitoredItemsResponse_EncodeableType},
    {785, &OpcUa_CreateSubscriptionRequest_EncodeableType},
    {786, &OpcUa_CreateSubscriptionRequest_EncodeableType},
    {787, &OpcUa_CreateSubscriptionRequest_EncodeableType},
    {788, &OpcUa_CreateSubscriptionResponse_EncodeableType},
    {789, &OpcUa_CreateSubscriptionResponse_EncodeableType},
    {790, &OpcUa_CreateSubscriptionResponse_EncodeableType},
    {791, &OpcUa_ModifySubscriptionRequest_EncodeableType},
    {792, &OpcUa_ModifySubscriptionRequest_EncodeableType},
    {793, &OpcUa_ModifySubscriptionRequest_EncodeableType},
    {794, &OpcUa_ModifySubscriptionResponse_EncodeableType},
    {795, &OpcUa_ModifySubscriptionResponse_EncodeableType},
    {796, &OpcUa_ModifySubscriptionResponse_EncodeableType},
    {797, &OpcUa_SetPublishingModeRequest_EncodeableType},
    {798, &OpcUa_SetPublishingModeRequest_EncodeableType},
    {799, &OpcUa_SetPublishingModeRequest_EncodeableType},
    {800, &OpcUa_SetPublishingModeResponse_EncodeableType},
    {801, &OpcUa_SetPublishingModeResponse_EncodeableType},
    {802, &OpcUa_SetPublishingModeResponse_EncodeableType},
    {803, &OpcUa_NotificationMessage_EncodeableType},
    {804, &OpcUa_NotificationMessage_EncodeableType},
    {805, &OpcUa_NotificationMessage_EncodeableType},
    {806, &OpcUa_MonitoredItemNotification_EncodeableType},
    {807, &OpcUa_MonitoredItemNotification_EncodeableType},
    {808, &OpcUa_MonitoredItemNotification_EncodeableType},
    {809, &OpcUa_DataChangeNotification_EncodeableType},
    {810, &OpcUa_DataChangeNotification_EncodeableType},
    {811, &OpcUa_DataChangeNotification_EncodeableType},
    {818, &OpcUa_StatusChangeNotification_EncodeableType},
    {819, &OpcUa_StatusChangeNotification_EncodeableType},
    {820, &OpcUa_StatusChangeNotification_EncodeableType},
    {821, &OpcUa_SubscriptionAcknowledgement_EncodeableType},
    {822, &OpcUa_SubscriptionAcknowledgement_EncodeableType},
    {823, &OpcUa_SubscriptionAcknowledgement_EncodeableType},
    {824, &OpcUa_PublishRequest_EncodeableType},
    {825, &OpcUa_PublishRequest_EncodeableType},
    {826, &OpcUa_PublishRequest_EncodeableType},
    {827, &OpcUa_PublishResponse_EncodeableType},
    {828, &OpcUa_PublishResponse_EncodeableType},
    {829, &OpcUa_PublishResponse_EncodeableType},
    {830, &OpcUa_RepublishRequest_EncodeableType},
    {831, &OpcUa_RepublishRequest_EncodeableType},
    {832, &OpcUa_RepublishRequest_EncodeableType},
    {833, &OpcUa_RepublishResponse_EncodeableType},
    {834, &OpcUa_RepublishResponse_EncodeableType},
    {835, &OpcUa_RepublishResponse_EncodeableType},
    {836, &OpcUa_TransferResult_EncodeableType},
    {837, &OpcUa_TransferResult_EncodeableType},
    {838, &OpcUa_TransferResult_EncodeableType},
    {839, &OpcUa_TransferSubscriptionsRequest_EncodeableType},
    {840, &OpcUa_TransferSubscriptionsRequest_EncodeableType},
    {841, &OpcUa_TransferSubscriptionsRequest_EncodeableType},
    {842, &OpcUa_TransferSubscriptionsResponse_EncodeableType},
    {843, &OpcUa_TransferSubscriptionsResponse_EncodeableType},
    {844, &OpcUa_TransferSubscriptionsResponse_EncodeableType},
    {845, &OpcUa_DeleteSubscriptionsRequest_EncodeableType},
    {846, &OpcUa_DeleteSubscriptionsRequest_EncodeableType},
    {847, &OpcUa_DeleteSubscriptionsRequest_EncodeableType},
    {848, &OpcUa_DeleteSubscriptionsResponse_EncodeableType},
    {849, &OpcUa_DeleteSubscriptionsResponse_EncodeableType},
    {850, &OpcUa_DeleteSubscriptionsResponse_EncodeableType},
    {853, &OpcUa_RedundantServerDataType_EncodeableType},
    {854, &OpcUa_RedundantServerDataType_EncodeableType},
    {855, &OpcUa_RedundantServerDataType_EncodeableType},
    {856, &OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType},
    {857, &OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType},
    {858, &OpcUa_SamplingIntervalDiagnosticsDataType_EncodeableType},
    {859, &OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType},
    {860, &OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType},
    {861, &OpcUa_ServerDiagnosticsSummaryDataType_EncodeableType},
    {862, &OpcUa_ServerStatusDataType_EncodeableType},
    {863, &OpcUa_ServerStatusDataType_EncodeableType},
    {864, &OpcUa_ServerStatusDataType_EncodeableType},
    {865, &OpcUa_SessionDiagnosticsDataType_EncodeableType},
    {866, &OpcUa_SessionDiagnosticsDataType_EncodeableType},
    {867, &OpcUa_SessionDiagnosticsDataType_EncodeableType},
    {868, &OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType},
    {869, &OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType},
    {870, &OpcUa_SessionSecurityDiagnosticsDataType_EncodeableType},
    {871, &OpcUa_ServiceCounterDataType_EncodeableType},
    {872, &OpcUa_ServiceCounterDataType_EncodeableType},
    {873, &OpcUa_ServiceCounterDataType_EncodeableType},
    {874, &OpcUa_SubscriptionDiagnosticsDataType_EncodeableType},
    {875, &OpcUa_SubscriptionDiagnosticsDataType_EncodeableType},
    {876, &OpcUa_SubscriptionDiagnosticsDataType_EncodeableType},
    {877, &OpcUa_ModelChangeStructureDataType_EncodeableType},
    {878, &OpcUa_ModelChangeStructureDataType_EncodeableType},
    {879, &OpcUa_ModelChangeStructureDataType_EncodeableType},
    {884, &OpcUa_Range_EncodeableType},
    {885, &OpcUa_Range_EncodeableType},
    {886, &OpcUa_Range_EncodeableType},
    {887, &OpcUa_EUInformation_EncodeableType},
    {888, &OpcUa_EUInformation_EncodeableType},
    {889, &OpcUa_EUInformation_EncodeableType},
    {891, &OpcUa_Annotation_EncodeableType},
    {892, &OpcUa_Annotation_EncodeableType},
    {893, &OpcUa_Annotation_EncodeableType},
    {894, &OpcUa_ProgramDiagnosticDataType_EncodeableType},
    {895, &OpcUa_ProgramDiagnosticDataType_EncodeableType},
    {896, &OpcUa_ProgramDiagnosticDataType_EncodeableType},
    {897, &OpcUa_SemanticChangeStructureDataType_EncodeableType},
    {898, &OpcUa_SemanticChangeStructureDataType_EncodeableType},
    {899, &OpcUa_SemanticChangeStructureDataType_EncodeableType},
    {914, &OpcUa_EventNotificationList_EncodeableType},
    {915, &OpcUa_EventNotificationList_EncodeableType},
    {916, &OpcUa_EventNotificationList_EncodeableType},
    {917, &OpcUa_EventFieldList_EncodeableType},
    {918, &OpcUa_EventFieldList_EncodeableType},
    {919, &OpcUa_EventFieldList_EncodeableType},
    {920, &OpcUa_HistoryEventFieldList_EncodeableType},
    {921, &OpcUa_HistoryEventFieldList_EncodeableType},
    {922, &OpcUa_HistoryEventFieldList_EncodeableType},
    {938, &OpcUa_IssuedIdentityToken_EncodeableType},
    {939, &OpcUa_IssuedIdentityToken_EncodeableType},
    {940, &OpcUa_IssuedIdentityToken_EncodeableType},
    {945, &OpcUa_NotificationData_EncodeableType},
    {946, &OpcUa_NotificationData_EncodeableType},
    {947, &OpcUa_NotificationData_EncodeableType},
    {948, &OpcUa_AggregateConfiguration_EncodeableType},
    {949, &OpcUa_AggregateConfiguration_EncodeableType},
    {950, &OpcUa_AggregateConfiguration_EncodeableType},
    {7594, &OpcUa_EnumValueType_EncodeableType},
    {7616, &OpcUa_EnumValueType_EncodeableType},
    {8251, &OpcUa_EnumValueType_EncodeableType},
    {8912, &OpcUa_TimeZoneDataType_EncodeableType},
    {8913, &OpcUa_TimeZoneDataType_EncodeableType},
    {8917, &OpcUa_TimeZoneDataType_EncodeableType},
    {11216, &OpcUa_ModificationInfo_EncodeableType},
    {11217, &OpcUa_HistoryModifiedData_EncodeableType},
    {11218, &OpcUa_ModificationInfo_EncodeableType},
    {11219, &OpcUa_HistoryModifiedData_EncodeableType},
    {11226, &OpcUa_ModificationInfo_EncodeableType},
    {11227, &OpcUa_HistoryModifiedData_EncodeableType},
    {11295, &OpcUa_UpdateStructureDataDetails_EncodeableType},
    {11296, &OpcUa_UpdateStructureDataDetails_EncodeableType},
    {11300, &OpcUa_UpdateStructureDataDetails_EncodeableType},
    {11879, &OpcUa_InstanceNode_EncodeableType},
    {11880, &OpcUa_TypeNode_EncodeableType},
    {11887, &OpcUa_InstanceNode_EncodeableType},
    {11888, &OpcUa_TypeNode_EncodeableType},
    {11889, &OpcUa_InstanceNode_EncodeableType},
    {11890, &OpcUa_TypeNode_EncodeableType},
    {11943, &OpcUa_EndpointUrlListDataType_EncodeableType},
    {11944, &OpcUa_NetworkGroupDataType_EncodeableType},
    {11949, &OpcUa_EndpointUrlListDataType_EncodeableType},
    {11950, &OpcUa_NetworkGroupDataType_EncodeableType},
    {11957, &OpcUa_EndpointUrlListDataType_EncodeableType},
    {11958, &OpcUa_NetworkGroupDataType_EncodeableType},
    {12079, &OpcUa_AxisInformation_EncodeableType},
    {12080, &OpcUa_XVType_EncodeableType},
    {12081, &OpcUa_AxisInformation_EncodeableType},
    {12082, &OpcUa_XVType_EncodeableType},
    {12089, &OpcUa_AxisInformation_EncodeableType},
    {12090, &OpcUa_XVType_EncodeableType},
    {12171, &OpcUa_ComplexNumberType_EncodeableType},
    {12172, &OpcUa_DoubleComplexNumberType_EncodeableType},
    {12173, &OpcUa_ComplexNumberType_EncodeableType},
    {12174, &OpcUa_DoubleComplexNumberType_EncodeableType},
    {12181, &OpcUa_ComplexNumberType_EncodeableType},
    {12182, &OpcUa_DoubleComplexNumberType_EncodeableType},
    {12189, &OpcUa_ServerOnNetwork_EncodeableType},
    {12190, &OpcUa_FindServersOnNetworkRequest_EncodeableType},
    {12191, &OpcUa_FindServersOnNetworkResponse_EncodeableType},
    {12193, &OpcUa_RegisterServer2Request_EncodeableType},
    {12194, &OpcUa_RegisterServer2Response_EncodeableType},
    {12195, &OpcUa_ServerOnNetwork_EncodeableType},
    {12196, &OpcUa_FindServersOnNetworkRequest_EncodeableType},
    {12197, &OpcUa_FindServersOnNetworkResponse_EncodeableType},
    {12199, &OpcUa_RegisterServer2Request_EncodeableType},
    {12200, &OpcUa_RegisterServer2Response_EncodeableType},
    {12207, &OpcUa_ServerOnNetwork_EncodeableType},
    {12208, &OpcUa_FindServersOnNetworkRequest_EncodeableType},
    {12209, &OpcUa_FindServersOnNetworkResponse_EncodeableType},
    {12211, &OpcUa_RegisterServer2Request_EncodeableType},
    {12212, &OpcUa_RegisterServer2Response_EncodeableType},
    {12554, &OpcUa_TrustListDataType_EncodeableType},
    {12676, &OpcUa_TrustListDataType_EncodeableType},
    {12680, &OpcUa_TrustListDataType_EncodeableType},
    {12755, &OpcUa_OptionSet_EncodeableType},
    {12756, &OpcUa_Union_EncodeableType},
    {12757, &OpcUa_OptionSet_EncodeableType},
    {12758, &OpcUa_Union_EncodeableType},
    {12765, &OpcUa_OptionSet_EncodeableType},
    {12766, &OpcUa_Union_EncodeableType},
    {12890, &OpcUa_DiscoveryConfiguration_EncodeableType},
    {12891, &OpcUa_MdnsDiscoveryConfiguration_EncodeableType},
    {12892, &OpcUa_DiscoveryConfiguration_EncodeableType},
    {12893, &OpcUa_MdnsDiscoveryConfiguration_EncodeableType},
    {12900, &OpcUa_DiscoveryConfiguration_EncodeableType},
    {12901, &OpcUa_MdnsDiscoveryConfiguration_EncodeableType},
    {14273, &OpcUa_PublishedVariableDataType_EncodeableType},
    {14319, &OpcUa_PublishedVariableDataType_EncodeableType},
    {14323, &OpcUa_PublishedVariableDataType_EncodeableType},
    {14523, &OpcUa_DataSetMetaDataType_EncodeableType},
    {14524, &OpcUa_FieldMetaData_EncodeableType},
    {14525, &OpcUa_DataTypeDescription_EncodeableType},
    {14533, &OpcUa_KeyValuePair_EncodeableType},
    {14593, &OpcUa_ConfigurationVersionDataType_EncodeableType},
    {14744, &OpcUa_FieldTargetDataType_EncodeableType},
    {14794, &OpcUa_DataSetMetaDataType_EncodeableType},
    {14795, &OpcUa_FieldMetaData_EncodeableType},
    {14796, &OpcUa_DataTypeDescription_EncodeableType},
    {14798, &OpcUa_StructureDefinition_EncodeableType},
    {14799, &OpcUa_EnumDefinition_EncodeableType},
    {14800, &OpcUa_StructureField_EncodeableType},
    {14801, &OpcUa_EnumField_EncodeableType},
    {14802, &OpcUa_KeyValuePair_EncodeableType},
    {14803, &OpcUa_ConfigurationVersionDataType_EncodeableType},
    {14804, &OpcUa_FieldTargetDataType_EncodeableType},
    {14839, &OpcUa_FieldMetaData_EncodeableType},
    {14844, &OpcUa_StructureField_EncodeableType},
    {14845, &OpcUa_EnumField_EncodeableType},
    {14846, &OpcUa_KeyValuePair_EncodeableType},
    {14847, &OpcUa_ConfigurationVersionDataType_EncodeableType},
    {14848, &OpcUa_FieldTargetDataType_EncodeableType},
    {15005, &OpcUa_SimpleTypeDescription_EncodeableType},
    {15006, &OpcUa_UABinaryFileDataType_EncodeableType},
    {15007, &OpcUa_BrokerConnectionTransportDataType_EncodeableType},
    {15396, &OpcUa_ProgramDiagnostic2DataType_EncodeableType},
    {15397, &OpcUa_ProgramDiagnostic2DataType_EncodeableType},
    {15401, &OpcUa_ProgramDiagnostic2DataType_EncodeableType},
    {15421, &OpcUa_SimpleTypeDescription_EncodeableType},
    {15422, &OpcUa_UABinaryFileDataType_EncodeableType},
    {15479, &OpcUa_BrokerConnectionTransportDataType_EncodeableType},
    {15480, &OpcUa_WriterGroupDataType_EncodeableType},
    {15487, &OpcUa_StructureDescription_EncodeableType},
    {15488, &OpcUa_EnumDescription_EncodeableType},
    {15502, &OpcUa_NetworkAddressDataType_EncodeableType},
    {15510, &OpcUa_NetworkAddressUrlDataType_EncodeableType},
    {15520, &OpcUa_ReaderGroupDataType_EncodeableType},
    {15528, &OpcUa_EndpointType_EncodeableType},
    {15529, &OpcUa_SimpleTypeDescription_EncodeableType},
    {15530, &OpcUa_PubSubConfigurationDataType_EncodeableType},
    {15531, &OpcUa_UABinaryFileDataType_EncodeableType},
    {15532, &OpcUa_DatagramWriterGroupTransportDataType_EncodeableType},
    {15534, &OpcUa_DataTypeSchemaHeader_EncodeableType},
    {15578, &OpcUa_PublishedDataSetDataType_EncodeableType},
    {15579, &OpcUa_BrokerConnectionTransportDataType_EncodeableType},
    {15580, &OpcUa_PublishedDataSetSourceDataType_EncodeableType},
    {15581, &OpcUa_PublishedDataItemsDataType_EncodeableType},
    {15582, &OpcUa_PublishedEventsDataType_EncodeableType},
    {15589, &OpcUa_StructureDescription_EncodeableType},
    {15590, &OpcUa_EnumDescription_EncodeableType},
    {15597, &OpcUa_DataSetWriterDataType_EncodeableType},
    {15598, &OpcUa_DataSetWriterTransportDataType_EncodeableType},
    {15605, &OpcUa_DataSetWriterMessageDataType_EncodeableType},
    {15609, &OpcUa_PubSubGroupDataType_EncodeableType},
    {15611, &OpcUa_WriterGroupTransportDataType_EncodeableType},
    {15616, &OpcUa_WriterGroupMessageDataType_EncodeableType},
    {15617, &OpcUa_PubSubConnectionDataType_EncodeableType},
    {15618, &OpcUa_ConnectionTransportDataType_EncodeableType},
    {15621, &OpcUa_ReaderGroupTransportDataType_EncodeableType},
    {15622, &OpcUa_ReaderGroupMessageDataType_EncodeableType},
    {15623, &OpcUa_DataSetReaderDataType_EncodeableType},
    {15628, &OpcUa_DataSetReaderTransportDataType_EncodeableType},
    {15629, &OpcUa_DataSetReaderMessageDataType_EncodeableType},
    {15630, &OpcUa_SubscribedDataSetDataType_EncodeableType},
    {15631, &OpcUa_TargetVariablesDataType_EncodeableType},
    {15634, &OpcUa_IdentityMappingRuleType_EncodeableType},
    {15635, &OpcUa_SubscribedDataSetMirrorDataType_EncodeableType},
    {15645, &OpcUa_UadpWriterGroupMessageDataType_EncodeableType},
    {15652, &OpcUa_UadpDataSetWriterMessageDataType_EncodeableType},
    {15653, &OpcUa_UadpDataSetReaderMessageDataType_EncodeableType},
    {15657, &OpcUa_JsonWriterGroupMessageDataType_EncodeableType},
    {15664, &OpcUa_JsonDataSetWriterMessageDataType_EncodeableType},
    {15665, &OpcUa_JsonDataSetReaderMessageDataType_EncodeableType},
    {15667, &OpcUa_BrokerWriterGroupTransportDataType_EncodeableType},
    {15669, &OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType},
    {15670, &OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType},
    {15671, &OpcUa_EndpointType_EncodeableType},
    {15676, &OpcUa_DataTypeSchemaHeader_EncodeableType},
    {15677, &OpcUa_PublishedDataSetDataType_EncodeableType},
    {15678, &OpcUa_PublishedDataSetSourceDataType_EncodeableType},
    {15679, &OpcUa_PublishedDataItemsDataType_EncodeableType},
    {15681, &OpcUa_PublishedEventsDataType_EncodeableType},
    {15682, &OpcUa_DataSetWriterDataType_EncodeableType},
    {15683, &OpcUa_DataSetWriterTransportDataType_EncodeableType},
    {15688, &OpcUa_DataSetWriterMessageDataType_EncodeableType},
    {15689, &OpcUa_PubSubGroupDataType_EncodeableType},
    {15691, &OpcUa_WriterGroupTransportDataType_EncodeableType},
    {15693, &OpcUa_WriterGroupMessageDataType_EncodeableType},
    {15694, &OpcUa_PubSubConnectionDataType_EncodeableType},
    {15695, &OpcUa_ConnectionTransportDataType_EncodeableType},
    {15701, &OpcUa_ReaderGroupTransportDataType_EncodeableType},
    {15702, &OpcUa_ReaderGroupMessageDataType_EncodeableType},
    {15703, &OpcUa_DataSetReaderDataType_EncodeableType},
    {15705, &OpcUa_DataSetReaderTransportDataType_EncodeableType},
    {15706, &OpcUa_DataSetReaderMessageDataType_EncodeableType},
    {15707, &OpcUa_SubscribedDataSetDataType_EncodeableType},
    {15712, &OpcUa_TargetVariablesDataType_EncodeableType},
    {15713, &OpcUa_SubscribedDataSetMirrorDataType_EncodeableType},
    {15715, &OpcUa_UadpWriterGroupMessageDataType_EncodeableType},
    {15717, &OpcUa_UadpDataSetWriterMessageDataType_EncodeableType},
    {15718, &OpcUa_UadpDataSetReaderMessageDataType_EncodeableType},
    {15719, &OpcUa_JsonWriterGroupMessageDataType_EncodeableType},
    {15724, &OpcUa_JsonDataSetWriterMessageDataType_EncodeableType},
    {15725, &OpcUa_JsonDataSetReaderMessageDataType_EncodeableType},
    {15727, &OpcUa_BrokerWriterGroupTransportDataType_EncodeableType},
    {15728, &OpcUa_IdentityMappingRuleType_EncodeableType},
    {15729, &OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType},
    {15733, &OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType},
    {15736, &OpcUa_IdentityMappingRuleType_EncodeableType},
    {15901, &OpcUa_SessionlessInvokeRequestType_EncodeableType},
    {15902, &OpcUa_SessionlessInvokeRequestType_EncodeableType},
    {15903, &OpcUa_SessionlessInvokeRequestType_EncodeableType},
    {15949, &OpcUa_EndpointType_EncodeableType},
    {15950, &OpcUa_DataTypeSchemaHeader_EncodeableType},
    {15951, &OpcUa_PublishedDataSetDataType_EncodeableType},
    {15952, &OpcUa_PublishedDataSetSourceDataType_EncodeableType},
    {15953, &OpcUa_PublishedDataItemsDataType_EncodeableType},
    {15954, &OpcUa_PublishedEventsDataType_EncodeableType},
    {15955, &OpcUa_DataSetWriterDataType_EncodeableType},
    {15956, &OpcUa_DataSetWriterTransportDataType_EncodeableType},
    {15987, &OpcUa_DataSetWriterMessageDataType_EncodeableType},
    {15988, &OpcUa_PubSubGroupDataType_EncodeableType},
    {15990, &OpcUa_WriterGroupTransportDataType_EncodeableType},
    {15991, &OpcUa_WriterGroupMessageDataType_EncodeableType},
    {15992, &OpcUa_PubSubConnectionDataType_EncodeableType},
    {15993, &OpcUa_ConnectionTransportDataType_EncodeableType},
    {15995, &OpcUa_ReaderGroupTransportDataType_EncodeableType},
    {15996, &OpcUa_ReaderGroupMessageDataType_EncodeableType},
    {16007, &OpcUa_DataSetReaderDataType_EncodeableType},
    {16008, &OpcUa_DataSetReaderTransportDataType_EncodeableType},
    {16009, &OpcUa_DataSetReaderMessageDataType_EncodeableType},
    {16010, &OpcUa_SubscribedDataSetDataType_EncodeableType},
    {16011, &OpcUa_TargetVariablesDataType_EncodeableType},
    {16012, &OpcUa_SubscribedDataSetMirrorDataType_EncodeableType},
    {16014, &OpcUa_UadpWriterGroupMessageDataType_EncodeableType},
    {16015, &OpcUa_UadpDataSetWriterMessageDataType_EncodeableType},
    {16016, &OpcUa_UadpDataSetReaderMessageDataType_EncodeableType},
    {16017, &OpcUa_JsonWriterGroupMessageDataType_EncodeableType},
    {16018, &OpcUa_JsonDataSetWriterMessageDataType_EncodeableType},
    {16019, &OpcUa_JsonDataSetReaderMessageDataType_EncodeableType},
    {16021, &OpcUa_BrokerWriterGroupTransportDataType_EncodeableType},
    {16022, &OpcUa_BrokerDataSetWriterTransportDataType_EncodeableType},
    {16023, &OpcUa_BrokerDataSetReaderTransportDataType_EncodeableType},
    {16126, &OpcUa_RolePermissionType_EncodeableType},
    {17467, &OpcUa_DatagramConnectionTransportDataType_EncodeableType},
    {17468, &OpcUa_DatagramConnectionTransportDataType_EncodeableType},
    {17472, &OpcUa_DatagramConnectionTransportDataType_EncodeableType},
    {17606, &OpcUa_GenericAttributeValue_EncodeableType},
    {17607, &OpcUa_GenericAttributes_EncodeableType},
    {17608, &OpcUa_GenericAttributeValue_EncodeableType},
    {17609, &OpcUa_GenericAttributes_EncodeableType},
    {17610, &OpcUa_GenericAttributeValue_EncodeableType},
    {17611, &OpcUa_GenericAttributes_EncodeableType},
    {17861, &OpcUa_DecimalDataType_EncodeableType},
    {17862, &OpcUa_DecimalDataType_EncodeableType},
    {17863, &OpcUa_DecimalDataType_EncodeableType},
    {20999, &OpcUa_SessionlessInvokeResponseType_EncodeableType},
    {21000, &OpcUa_SessionlessInvokeResponseType_EncodeableType},
    {21001, &OpcUa_SessionlessInvokeResponseType_EncodeableType},
    {21150, &OpcUa_WriterGroupDataType_EncodeableType},
    {21151, &OpcUa_NetworkAddressDataType_EncodeableType},
    {21152, &OpcUa_NetworkAddressUrlDataType_EncodeableType},
    {21153, &OpcUa_ReaderGroupDataType_EncodeableType},
    {21154, &OpcUa_PubSubConfigurationDataType_EncodeableType},
    {21155, &OpcUa_DatagramWriterGroupTransportDataType_EncodeableType},
    {21174, &OpcUa_WriterGroupDataType_EncodeableType},
    {21175, &OpcUa_NetworkAddressDataType_EncodeableType},
    {21176, &OpcUa_NetworkAddressUrlDataType_EncodeableType},
    {21177, &OpcUa_ReaderGroupDataType_EncodeableType},
    {21178, &OpcUa_PubSubConfigurationDataType_EncodeableType},
    {21179, &OpcUa_DatagramWriterGroupTransportDataType_EncodeableType},
};
static const uastack::TypeIndex g_index = {846, g_indexEntries, false};

/* Constant-initialised: usable before any initialisation, never written. */
OpcUa_EncodeableTypeTable OpcUa_ProxyStub_g_EncodeableTypes = {
    282, const_cast<OpcUa_EncodeableType**>(g_types), &g_index};

static OpcUa_String g_namespaceUris[] = {
    {0, sizeof("http://opcfoundation.org/UA/") - 1, const_cast<OpcUa_CharA*>("http://opcfoundation.org/UA/")}};
OpcUa_StringTable OpcUa_ProxyStub_g_NamespaceUris = {1, 1, g_namespaceUris};
