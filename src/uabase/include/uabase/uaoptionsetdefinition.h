#pragma once

#include <uabase/uaabstractdefinition.h>
#include <uabase/uaarrays.h>

struct _OpcUa_EnumDefinition;
class UaStructureDefinition;

// An option-set data type: one name per bit, carried in an unsigned integer or in
// the OptionSet structure (Value and ValidBits byte strings).
class UaOptionSetDefinition : public UaAbstractDefinition
{
public:
    enum BaseType { BaseType_Byte = 0, BaseType_UInt16 = 1, BaseType_UInt32 = 2, BaseType_UInt64 = 3,
                    BaseType_OptionSet = 4 };

    UaOptionSetDefinition();
    // From a server's DataTypeDefinition attribute: named "OptionSet", base type 4
    // until the caller sets it. A bit number outside 0..63 gives the null definition
    // (no bit names, null DataType NodeId).
    UaOptionSetDefinition(const _OpcUa_EnumDefinition& definition, const UaNodeId& dataTypeId);
    UaOptionSetDefinition(const UaOptionSetDefinition& other);
    ~UaOptionSetDefinition() override;
    UaOptionSetDefinition& operator=(const UaOptionSetDefinition& other);

    OpcUa_Int32 baseType() const;
    // Any value is stored.
    void setBaseType(OpcUa_Int32 baseType);
    // True for the OptionSet structure form, which carries ValidBits.
    bool hasValidBits() const;

    int childrenCount() const override;
    // The name of that bit; an empty text outside the list.
    UaLocalizedText child(int bit) const;
    // Appends the name as the next bit number.
    void addChild(const UaLocalizedText& name);
    UaLocalizedTextArray children() const;
    void setChildren(const UaLocalizedTextArray& names);

    void setBinaryEncodingId(const UaNodeId& id);
    UaNodeId binaryEncodingId() const;
    void setXmlEncodingId(const UaNodeId& id);
    UaNodeId xmlEncodingId() const;

    // The structure form: fields Value and ValidBits, both ByteString.
    UaStructureDefinition structureDefinition() const;

    void clear() override;

protected:
    UaAbstractDefinitionPrivate* copyPrivate() const override;
};
