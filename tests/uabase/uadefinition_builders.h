// Structure definitions built in one line for the generic value tests and fuzzing:
// built-in fields by data type id, nested structure fields, and structures in
// namespace 1 whose encoding id is the type id plus 1000.
#pragma once

#include <uabase/uastructuredefinition.h>
#include <uabase/uastructurefield.h>

#include <vector>

namespace uadefinitions {

inline UaStructureField builtIn(const char* name, OpcUa_UInt32 dataTypeId, bool optional = false, bool array = false)
{
    UaStructureField f;
    f.setName(name);
    f.setDataTypeId(UaNodeId(dataTypeId, 0));
    f.setOptional(optional);
    if (array)
        f.setArrayType(UaStructureField::ArrayType_Array);
    return f;
}

inline UaStructureField nested(const char* name, const UaStructureDefinition& type, bool optional = false)
{
    UaStructureField f;
    f.setName(name);
    f.setStructureDefinition(type);
    f.setOptional(optional);
    return f;
}

inline UaStructureDefinition structure(const char* name, OpcUa_UInt32 id, const std::vector<UaStructureField>& fields,
                                       bool isUnion = false)
{
    UaStructureDefinition s;
    s.setName(name);
    s.setDataTypeId(UaNodeId(id, 1));
    s.setBinaryEncodingId(UaNodeId(id + 1000, 1));
    s.setUnion(isUnion);
    for (const UaStructureField& f : fields)
        s.addChild(f);
    return s;
}

} // namespace uadefinitions
