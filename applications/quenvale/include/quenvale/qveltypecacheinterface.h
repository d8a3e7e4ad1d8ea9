#pragma once

#include <uabase/uaabstractdefinition.h>
#include <uabase/uadatatypedictionary.h>
#include <uabase/uanodeid.h>

// A server's data type dictionary plus the built-in type that carries a data type.
class QvelTypeCacheInterface : public UaDataTypeDictionary
{
public:
    // The built-in type id of dataTypeId; 0 when none is found. A non-empty
    // definition the caller holds stands for an enumeration (Int32).
    virtual int builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition) = 0;
};
