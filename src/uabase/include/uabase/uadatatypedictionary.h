#pragma once

#include <uastack/opcua.h>

class UaEnumDefinition;
class UaNodeId;
class UaOptionSetDefinition;
class UaStructureDefinition;

// Finds definitions by DataType NodeId; implemented by the session and the server node.
class UaDataTypeDictionary
{
public:
    enum DefinitionType { DefinitionType_None = 0, DefinitionType_Structure = 1, DefinitionType_Enum = 2,
                          DefinitionType_OptionSet = 3 };
    virtual ~UaDataTypeDictionary() {}
    // 1 structure or union, 2 enumeration, 3 option set, anything else: not held.
    virtual int definitionType(const UaNodeId& dataTypeId) = 0;
    virtual UaEnumDefinition enumDefinition(const UaNodeId& dataTypeId) = 0;
    virtual UaOptionSetDefinition optionSetDefinition(const UaNodeId& dataTypeId) = 0;
    virtual UaStructureDefinition structureDefinition(const UaNodeId& dataTypeId) = 0;
};

// Gives the namespace index to use in place of another one.
class UaNamespaceIndexMapper
{
public:
    virtual ~UaNamespaceIndexMapper() {}
    virtual OpcUa_UInt16 mapNamespaceIndex(OpcUa_UInt16 namespaceIndex) const = 0;
};
