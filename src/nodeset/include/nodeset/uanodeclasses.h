/*
 * Gives each OPC UA node class its own C++ type, holding the attributes that BaseNode lacks. Code
 * that keeps nodes as BaseNode pointers asks nodeClass() which concrete type it has before
 * casting, and reads attributes through the virtual getAttributeValue. Facts that the model
 * expresses as references, such as a type definition or modelling rule, have no field here and
 * depend on the reference list inherited from BaseNode. BaseNodeFactory constructs the objects, so
 * a container can be given derived node types without changing the code that fills it.
 */
#pragma once

// The eight node classes of the node model.

#include <nodeset/uabasenode.h>

#include <uabase/uaarrays.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uavariant.h>

namespace UaBase {

// An instance node. Its own state is one byte; its type and modelling rule live in the inherited
// references.
class Object : public BaseNode
{
public:
    // Leaves the id to a later setNodeId, which must come before the node enters a NodeMap,
    // because each entry's key has to equal its node's id.
    Object();
    explicit Object(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_Object; }
    // Reached through BaseNode pointers, so ids of the shared attributes such as BrowseName arrive
    // here as well as EventNotifier.
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;

    // A bit mask, not a flag: 1 is the SubscribeToEvents bit of OPC UA.
    void setEventNotifier(OpcUa_Byte eventNotifier) { m_eventNotifier = eventNotifier; }
    OpcUa_Byte eventNotifier() const { return m_eventNotifier; }
    UaNodeId typeDefinitionId() const;
    // No field backs this pair, so editing references() directly can change what the getter
    // returns. Order matters too: the BaseNode helpers for such references take the first forward
    // one of a type and put a replacement first.
    void setTypeDefinitionId(const UaNodeId& typeDefinitionId);
    UaNodeId modellingRuleId() const;
    void setModellingRuleId(const UaNodeId& modellingRuleId);

private:
    OpcUa_Byte m_eventNotifier;
};

// The plain setters check nothing against each other: value, data type, rank and dimensions are
// stored separately, and a caller changing one has to keep the others consistent.
class Variable : public BaseNode
{
public:
    Variable();
    explicit Variable(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_Variable; }
    // Properties keep their inverse reference to the parent.
    bool resolveParent(const NodeMap& nodes) override;
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;
    // Only Value is writable.
    UaStatus setAttributeValue(OpcUa_UInt32 attributeId, const UaDataValue& dataValue) override;

    // A bit mask in which 1 is CurrentRead and 2 is CurrentWrite, so 3 means readable and
    // writable. Setting it leaves the user access level as it was.
    void setAccessLevel(OpcUa_Byte accessLevel) { m_accessLevel = accessLevel; }
    OpcUa_Byte accessLevel() const { return m_accessLevel; }
    void setUserAccessLevel(OpcUa_Byte userAccessLevel) { m_userAccessLevel = userAccessLevel; }
    OpcUa_Byte userAccessLevel() const { return m_userAccessLevel; }
    void setDataType(const UaNodeId& dataType) { m_dataType = dataType; }
    UaNodeId dataType() const { return m_dataType; }
    // Signed because OPC UA uses negative ranks: -1 is a scalar, while a positive rank is the
    // number of dimensions. A 2 by 3 matrix has rank 2 and array dimensions {2, 3}.
    void setValueRank(OpcUa_Int32 valueRank) { m_valueRank = valueRank; }
    OpcUa_Int32 valueRank() const { return m_valueRank; }
    void setArrayDimensions(const UaUInt32Array& arrayDimensions) { m_arrayDimensions = arrayDimensions; }
    UaUInt32Array arrayDimensions() const { return m_arrayDimensions; }
    void setValue(const UaVariant& value) { m_value = value; }
    UaVariant value() const { return m_value; }
    // In milliseconds; OPC UA reads 0 as continuous monitoring and -1 as indeterminate.
    void setMinimumSamplingInterval(OpcUa_Double interval) { m_minimumSamplingInterval = interval; }
    OpcUa_Double minimumSamplingInterval() const { return m_minimumSamplingInterval; }
    void setHistorizing(bool historizing) { m_historizing = historizing; }
    bool historizing() const { return m_historizing; }

    // With an error trace when there is none.
    UaNodeId typeDefinitionId() const;
    void setTypeDefinitionId(const UaNodeId& typeDefinitionId);
    UaNodeId modellingRuleId() const;
    void setModellingRuleId(const UaNodeId& modellingRuleId);

private:
    OpcUa_Byte m_accessLevel;
    OpcUa_Byte m_userAccessLevel;
    UaNodeId m_dataType;
    OpcUa_Int32 m_valueRank;
    UaUInt32Array m_arrayDimensions;
    UaVariant m_value;
    OpcUa_Double m_minimumSamplingInterval;
    bool m_historizing;
};

// Has a modelling rule but no type definition accessors, since OPC UA methods carry no
// HasTypeDefinition reference.
class Method : public BaseNode
{
public:
    Method();
    explicit Method(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_Method; }
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;

    void setExecutable(bool executable) { m_executable = executable; }
    bool executable() const { return m_executable; }
    // Stored apart from executable: clearing one does not clear the other.
    void setUserExecutable(bool userExecutable) { m_userExecutable = userExecutable; }
    bool userExecutable() const { return m_userExecutable; }
    UaNodeId modellingRuleId() const;
    void setModellingRuleId(const UaNodeId& modellingRuleId);

private:
    bool m_executable;
    bool m_userExecutable;
};

// Declares its own event notifier because BaseNode has none; the one in Object is a separate
// field.
class View : public BaseNode
{
public:
    View();
    explicit View(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_View; }
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;

    void setContainsNoLoops(bool containsNoLoops) { m_containsNoLoops = containsNoLoops; }
    bool containsNoLoops() const { return m_containsNoLoops; }
    void setEventNotifier(OpcUa_Byte eventNotifier) { m_eventNotifier = eventNotifier; }
    OpcUa_Byte eventNotifier() const { return m_eventNotifier; }

private:
    bool m_containsNoLoops;
    OpcUa_Byte m_eventNotifier;
};

// Abstract base of the four type classes.
class TypeNode : public BaseNode
{
public:
    TypeNode();
    explicit TypeNode(const UaNodeId& nodeId);
    // Also takes the super type from the HasSubtype references of a node without parent.
    void addInverseReferences(const NodeMap& nodes) override;
    // Also the final override for DataType and ObjectType, which declare none of their own; a
    // change here alters their reads directly.
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;

    void setIsAbstract(bool isAbstract) { m_isAbstract = isAbstract; }
    bool isAbstract() const { return m_isAbstract; }
    // Stores the id only and adds no HasSubtype reference, so the field can differ from what
    // findSuperTypeId derives from the references.
    void setSuperTypeId(const UaNodeId& superTypeId) { m_superTypeId = superTypeId; }
    UaNodeId superTypeId() const { return m_superTypeId; }

private:
    bool m_isAbstract;
    UaNodeId m_superTypeId;
};

// Holds a structure and an enum definition side by side; setting one does not clear the other.
class DataType : public TypeNode
{
public:
    DataType();
    explicit DataType(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_DataType; }
    // Also takes the encoding ids from the "Default Binary" and "Default XML" nodes.
    void addInverseReferences(const NodeMap& nodes) override;

    // The getter returns by value, so to alter a definition take it, edit it and set it again.
    void setStructureDefinition(const UaStructureDefinition& definition) { m_structureDefinition = definition; }
    UaStructureDefinition structureDefinition() const { return m_structureDefinition; }
    void setEnumDefinition(const UaEnumDefinition& definition) { m_enumDefinition = definition; }
    UaEnumDefinition enumDefinition() const { return m_enumDefinition; }

private:
    UaStructureDefinition m_structureDefinition;
    UaEnumDefinition m_enumDefinition;
};

class ReferenceType : public TypeNode
{
public:
    ReferenceType();
    explicit ReferenceType(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_ReferenceType; }
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;

    void setSymmetric(bool symmetric) { m_symmetric = symmetric; }
    bool symmetric() const { return m_symmetric; }
    // The name of the reference seen from its target: HasComponent has the inverse name
    // ComponentOf. Setting symmetric does not clear it.
    void setInverseName(const UaLocalizedText& inverseName) { m_inverseName = inverseName; }
    UaLocalizedText inverseName() const { return m_inverseName; }

private:
    bool m_symmetric;
    UaLocalizedText m_inverseName;
};

// Adds no state; it exists to report its node class and to be a distinct type for casts and for
// the factory.
class ObjectType : public TypeNode
{
public:
    ObjectType();
    explicit ObjectType(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_ObjectType; }
};

// Repeats the value attributes of Variable, since the two share no base below BaseNode. It has no
// setAttributeValue override, so writes go to the BaseNode version, unlike those of a Variable.
class VariableType : public TypeNode
{
public:
    VariableType();
    explicit VariableType(const UaNodeId& nodeId);
    OpcUa_NodeClass nodeClass() const override { return OpcUa_NodeClass_VariableType; }
    void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue) override;

    void setDataType(const UaNodeId& dataType) { m_dataType = dataType; }
    UaNodeId dataType() const { return m_dataType; }
    void setValueRank(OpcUa_Int32 valueRank) { m_valueRank = valueRank; }
    OpcUa_Int32 valueRank() const { return m_valueRank; }
    void setArrayDimensions(const UaUInt32Array& arrayDimensions) { m_arrayDimensions = arrayDimensions; }
    UaUInt32Array arrayDimensions() const { return m_arrayDimensions; }
    void setValue(const UaVariant& value) { m_value = value; }
    UaVariant value() const { return m_value; }

private:
    UaNodeId m_dataType;
    OpcUa_Int32 m_valueRank;
    UaUInt32Array m_arrayDimensions;
    UaVariant m_value;
};

// Makes the node objects of a container; each result belongs to the caller.
class BaseNodeFactory
{
public:
    BaseNodeFactory() {}
    // Virtual because the container owns its factory through a base pointer, and a derived factory
    // must be destroyed completely.
    virtual ~BaseNodeFactory() {}
    // An override may return a derived class, but the object must carry the id passed in, or the
    // container's rule that key and node id agree is broken.
    virtual Object* createObject(const UaNodeId& nodeId);
    virtual Variable* createVariable(const UaNodeId& nodeId);
    virtual Method* createMethod(const UaNodeId& nodeId);
    virtual DataType* createDataType(const UaNodeId& nodeId);
    virtual ReferenceType* createReferenceType(const UaNodeId& nodeId);
    virtual ObjectType* createObjectType(const UaNodeId& nodeId);
    virtual VariableType* createVariableType(const UaNodeId& nodeId);
    virtual View* createView(const UaNodeId& nodeId);
};

} // namespace UaBase
