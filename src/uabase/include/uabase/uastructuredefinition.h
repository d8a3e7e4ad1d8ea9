#pragma once

#include <uabase/uaabstractdefinition.h>
#include <uabase/uastructurefield.h>

class ReferenceCounter;
class UaDataTypeDictionary;
class UaNamespaceIndexMapper;
struct _OpcUa_StructureDefinition;

// A structure or union type with its fields in declaration order. A field can carry
// this structure itself (directly or through other structures); such cycles are
// freed once no handle outside them remains.
class UaStructureDefinition : public UaAbstractDefinition
{
public:
    UaStructureDefinition();
    // From a server's DataTypeDefinition attribute: named "DataTypeDefinition" until
    // the caller names it. Structure types other than 0 to 2 and value ranks other
    // than -1 and 1 cannot be represented and give the null definition; for a value
    // rank it keeps the field's name and rank (undecodedFieldName, undecodedValueRank).
    UaStructureDefinition(const _OpcUa_StructureDefinition& definition, const UaNodeId& dataTypeId);
    UaStructureDefinition(const UaStructureDefinition& other);
    ~UaStructureDefinition() override;
    UaStructureDefinition& operator=(const UaStructureDefinition& other);

    UaNodeId baseTypeId() const;
    void setBaseTypeId(const UaNodeId& id);
    void setBaseTypeIdInPlace(const UaNodeId& id);
    // Base type NodeId := the other's DataType NodeId.
    void setBaseType(const UaStructureDefinition& baseType);
    UaNodeId binaryEncodingId() const;
    void setBinaryEncodingId(const UaNodeId& id);
    UaNodeId xmlEncodingId() const;
    void setXmlEncodingId(const UaNodeId& id);

    bool isUnion() const;
    // A null base type becomes Union (i=12756), whatever the flag.
    void setUnion(bool isUnion);
    void setUnionInPlace(bool isUnion);
    bool hasOptionalFields() const;
    // The field of a server's DataTypeDefinition whose value rank made the constructor
    // above drop every field, and that rank; -1 when no rank did. No value of such a
    // definition decodes (BadNotSupported).
    UaString undecodedFieldName() const;
    OpcUa_Int32 undecodedValueRank() const;

    int childrenCount() const override;
    // A copy sharing the field's data; an index outside gives a new empty field.
    UaStructureField child(int index) const;
    void addChild(const UaStructureField& field);
    void addChildInPlace(const UaStructureField& field);
    // Removes every field of that name.
    void removeChild(const UaString& name);
    void removeChildInPlace(const UaString& name);

    // Attaches nested definitions to fields without a built-in type, in place.
    // Returns the new self-reference count.
    int resolveChildTypes(UaDataTypeDictionary* dictionary);
    // A copy with remapped namespace indexes; this definition is not changed.
    UaStructureDefinition mapNamespaces(UaNamespaceIndexMapper* mapper) const;
    // A new definition inheriting this one's fields.
    UaStructureDefinition createSubtype() const;

    // Takes over the caller's reference; the getter adds none.
    void setAttachment(ReferenceCounter* attachment);
    ReferenceCounter* attachment() const;

    // References to this definition's data found below its fields; with breakCycles
    // they are cleared where they are stored.
    int countSelfReferences(bool breakCycles);

    bool isNull() const override;
    void clear() override;

protected:
    UaAbstractDefinitionPrivate* copyPrivate() const override;

private:
    UaStructureDefinition(UaAbstractDefinitionPrivate* p, AdoptReference adopt) : UaAbstractDefinition(p, adopt) {}
    UaStructureDefinition mapNamespacesRec(UaNamespaceIndexMapper* mapper, void* visited) const;
    friend class UaDefinitionGraph;
};
