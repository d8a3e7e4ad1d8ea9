#pragma once

#include <uabase/uaarrays.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>

class UaDataTypeDictionary;
class UaEnumDefinition;
class UaOptionSetDefinition;
class UaStructureDefinition;
struct UaStructureFieldPrivate;

// One field of a structure or union. Copies share; ordinary setters give the handle
// its own copy first, the InPlace setters change the shared data.
class UaStructureField
{
public:
    // With a fixed underlying type every int is a value the setter can be given.
    enum ArrayType : int { ArrayType_Scalar = 0, ArrayType_Array = 1 };

    UaStructureField();
    UaStructureField(const UaStructureField& other);
    virtual ~UaStructureField();
    UaStructureField& operator=(const UaStructureField& other);

    UaString name() const;
    void setName(const UaString& name);
    UaLocalizedText documentation() const;
    void setDocumentation(const UaLocalizedText& documentation);

    UaNodeId dataTypeId() const;
    // Also sets the value type when the id names a built-in type; returns that type
    // (0 leaves the value type as it was).
    int setDataTypeId(const UaNodeId& dataTypeId);
    int valueType() const;
    // A null DataType NodeId becomes ns=0;i=valueType.
    void setValueType(int valueType);
    void setValueTypeInPlace(int valueType);

    // Setting one nested definition resets the other two.
    UaEnumDefinition enumDefinition() const;
    void setEnumDefinition(const UaEnumDefinition& definition);
    void setEnumDefinitionInPlace(const UaEnumDefinition& definition);
    UaStructureDefinition structureDefinition() const;
    void setStructureDefinition(const UaStructureDefinition& definition);
    void setStructureDefinitionInPlace(const UaStructureDefinition& definition);
    UaOptionSetDefinition optionSetDefinition() const;
    void setOptionSetDefinition(const UaOptionSetDefinition& definition);
    void setOptionSetDefinitionInPlace(const UaOptionSetDefinition& definition);

    ArrayType arrayType() const;
    // ArrayType_Array gives value rank 1, every other value -1.
    void setArrayType(ArrayType arrayType);
    OpcUa_Int32 valueRank() const;
    // Only -1 and 1; BadInvalidArgument and no change for any other rank.
    UaStatus setValueRank(OpcUa_Int32 valueRank);
    UaUInt32Array arrayDimensions() const;
    void setArrayDimensions(const UaUInt32Array& dimensions);
    OpcUa_UInt32 maxStringLength() const;
    void setMaxStringLength(OpcUa_UInt32 length);
    bool isOptional() const;
    void setOptional(bool optional);
    UaStructureDefinition inheritedFrom() const;
    void setInheritedFrom(const UaStructureDefinition& definition);

    // True when the name is empty.
    bool isNull() const;

    // The built-in type of a DataType NodeId: the standard's namespace-0 types by
    // table, others through the dictionary when one is given; 0 when unknown.
    static int builtInTypeFromDataTypeId(const UaNodeId& dataTypeId, UaDataTypeDictionary* dictionary = nullptr);

private:
    void detach();
    UaStructureFieldPrivate* d;

    friend class UaDefinitionGraph;
};
