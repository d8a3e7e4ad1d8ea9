#pragma once

#include <uabase/uaabstractdefinition.h>

struct _OpcUa_EnumDefinition;
struct UaEnumValuePrivate;

// One value of an enumeration: name, documentation and number. Copies share; every
// setter gives the handle its own copy first.
class UaEnumValue
{
public:
    UaEnumValue();
    UaEnumValue(const UaEnumValue& other);
    virtual ~UaEnumValue();
    UaEnumValue& operator=(const UaEnumValue& other);

    UaString name() const;
    void setName(const UaString& name);
    UaLocalizedText documentation() const;
    void setDocumentation(const UaLocalizedText& documentation);
    OpcUa_Int32 value() const;
    void setValue(OpcUa_Int32 value);

private:
    void detach();
    UaEnumValuePrivate* d;
};

// An enumerated data type: its values ordered by number, at most one per number.
class UaEnumDefinition : public UaAbstractDefinition
{
public:
    UaEnumDefinition();
    // From a server's DataTypeDefinition attribute: named "DataTypeDefinition" until
    // the caller names it; each Value keeps its low 32 bits.
    UaEnumDefinition(const _OpcUa_EnumDefinition& definition, const UaNodeId& dataTypeId);
    UaEnumDefinition(const UaEnumDefinition& other);
    ~UaEnumDefinition() override;
    UaEnumDefinition& operator=(const UaEnumDefinition& other);

    int childrenCount() const override;
    // The value at this position in numeric order; 0 or below gives the smallest,
    // positions past the end an empty value.
    UaEnumValue child(int index) const;
    // The value of that number, or a new empty value.
    UaEnumValue enumValue(int value) const;
    // Stores the value under its number, replacing one of the same number.
    void addChild(const UaEnumValue& value);

    void clear() override;
    // True only without DataType NodeId, values and name.
    bool isNull() const override;

protected:
    UaAbstractDefinitionPrivate* copyPrivate() const override;
};
