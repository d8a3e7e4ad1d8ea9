#include <nodeset/uanodeclasses.h>

#include <uabase/uadatetime.h>
#include <uabase/uatrace.h>

namespace UaBase {

namespace {

enum : OpcUa_UInt32 {
    HasModellingRule = 37,
    HasEncoding = 38,
    HasTypeDefinition = 40,
    HasSubtype = 45,
    PropertyType = 69,
};

// Server timestamp first, then the value moved in with status Good.
void answer(UaDataValue& dataValue, UaVariant& value)
{
    dataValue.setServerTimestamp(UaDateTime::now().toOpcUaDateTime());
    dataValue.setValue(value, true, false);
}

bool isTypeClass(OpcUa_NodeClass nodeClass)
{
    return (static_cast<OpcUa_UInt32>(nodeClass) & 0x78u) != 0;
}

} // namespace

// ---- Object -------------------------------------------------------------------

Object::Object() : m_eventNotifier(0) {}

Object::Object(const UaNodeId& nodeId) : m_eventNotifier(0)
{
    setNodeId(nodeId);
}

void Object::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    if (attributeId != OpcUa_Attributes_EventNotifier) {
        BaseNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    UaVariant value;
    value.setByte(m_eventNotifier);
    answer(dataValue, value);
}

UaNodeId Object::typeDefinitionId() const
{
    return firstForwardTarget(HasTypeDefinition);
}

void Object::setTypeDefinitionId(const UaNodeId& typeDefinitionId)
{
    replaceFirstForward(HasTypeDefinition, typeDefinitionId);
}

UaNodeId Object::modellingRuleId() const
{
    return firstForwardTarget(HasModellingRule);
}

void Object::setModellingRuleId(const UaNodeId& modellingRuleId)
{
    replaceFirstForward(HasModellingRule, modellingRuleId);
}

// ---- Variable -----------------------------------------------------------------

Variable::Variable()
    : m_accessLevel(0), m_userAccessLevel(0), m_valueRank(-1), m_minimumSamplingInterval(0.0), m_historizing(false)
{
}

Variable::Variable(const UaNodeId& nodeId) : Variable()
{
    setNodeId(nodeId);
}

bool Variable::resolveParent(const NodeMap& nodes)
{
    if (isStandardId(typeDefinitionId(), PropertyType))
        return false;
    return BaseNode::resolveParent(nodes);
}

void Variable::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    UaVariant value;
    switch (attributeId) {
    case OpcUa_Attributes_Value:
        value = m_value;
        break;
    case OpcUa_Attributes_DataType:
        value.setNodeId(m_dataType);
        break;
    case OpcUa_Attributes_ValueRank:
        value.setInt32(m_valueRank);
        break;
    case OpcUa_Attributes_ArrayDimensions:
        value.setUInt32Array(m_arrayDimensions);
        break;
    case OpcUa_Attributes_AccessLevel:
        value.setByte(m_accessLevel);
        break;
    case OpcUa_Attributes_UserAccessLevel:
        value.setByte(m_userAccessLevel);
        break;
    case OpcUa_Attributes_MinimumSamplingInterval:
        value.setDouble(m_minimumSamplingInterval);
        break;
    case OpcUa_Attributes_Historizing:
        value.setBool(m_historizing ? OpcUa_True : OpcUa_False);
        break;
    default:
        BaseNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    answer(dataValue, value);
}

UaStatus Variable::setAttributeValue(OpcUa_UInt32 attributeId, const UaDataValue& dataValue)
{
    if (attributeId != OpcUa_Attributes_Value)
        return UaStatus(OpcUa_BadNotWritable);
    m_value = *dataValue.value();
    return UaStatus(OpcUa_Good);
}

UaNodeId Variable::typeDefinitionId() const
{
    const UaNodeId type = firstForwardTarget(HasTypeDefinition);
    if (type.isNull())
        UaTrace::traceError("Variable::typeDefinitionId: Could not find TypeDefinitionId for node '%s'",
                            nodeId().toString().toUtf8());
    return type;
}

void Variable::setTypeDefinitionId(const UaNodeId& typeDefinitionId)
{
    replaceFirstForward(HasTypeDefinition, typeDefinitionId);
}

UaNodeId Variable::modellingRuleId() const
{
    return firstForwardTarget(HasModellingRule);
}

void Variable::setModellingRuleId(const UaNodeId& modellingRuleId)
{
    replaceFirstForward(HasModellingRule, modellingRuleId);
}

// ---- Method -------------------------------------------------------------------

Method::Method() : m_executable(true), m_userExecutable(true) {}

Method::Method(const UaNodeId& nodeId) : Method()
{
    setNodeId(nodeId);
}

void Method::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    UaVariant value;
    if (attributeId == OpcUa_Attributes_Executable)
        value.setBool(m_executable ? OpcUa_True : OpcUa_False);
    else if (attributeId == OpcUa_Attributes_UserExecutable)
        value.setBool(m_userExecutable ? OpcUa_True : OpcUa_False);
    else {
        BaseNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    answer(dataValue, value);
}

UaNodeId Method::modellingRuleId() const
{
    return firstForwardTarget(HasModellingRule);
}

void Method::setModellingRuleId(const UaNodeId& modellingRuleId)
{
    replaceFirstForward(HasModellingRule, modellingRuleId);
}

// ---- View ---------------------------------------------------------------------

View::View() : m_containsNoLoops(false), m_eventNotifier(0) {}

View::View(const UaNodeId& nodeId) : View()
{
    setNodeId(nodeId);
}

void View::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    UaVariant value;
    if (attributeId == OpcUa_Attributes_ContainsNoLoops)
        value.setBool(m_containsNoLoops ? OpcUa_True : OpcUa_False);
    else if (attributeId == OpcUa_Attributes_EventNotifier)
        value.setByte(m_eventNotifier);
    else {
        BaseNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    answer(dataValue, value);
}

// ---- TypeNode -----------------------------------------------------------------

TypeNode::TypeNode() : m_isAbstract(false) {}

TypeNode::TypeNode(const UaNodeId& nodeId) : m_isAbstract(false)
{
    setNodeId(nodeId);
}

void TypeNode::addInverseReferences(const NodeMap& nodes)
{
    BaseNode::addInverseReferences(nodes);
    if (!parentNodeId().isNull())
        return;
    for (const Reference& reference : references()) {
        if (!isStandardId(reference.referenceTypeId(), HasSubtype))
            continue;
        auto it = nodes.find(reference.targetNodeId());
        if (it == nodes.end() || it->second == nullptr) {
            if (!reference.isForward())
                m_superTypeId = reference.targetNodeId();
            continue;
        }
        BaseNode* target = it->second;
        if (!isTypeClass(target->nodeClass()))
            continue;
        if (reference.isForward())
            static_cast<TypeNode*>(target)->setSuperTypeId(nodeId());
        else
            m_superTypeId = target->nodeId();
    }
}

void TypeNode::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    if (attributeId != OpcUa_Attributes_IsAbstract) {
        BaseNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    UaVariant value;
    value.setBool(m_isAbstract ? OpcUa_True : OpcUa_False);
    answer(dataValue, value);
}

// ---- DataType -----------------------------------------------------------------

DataType::DataType() {}

DataType::DataType(const UaNodeId& nodeId) : TypeNode(nodeId) {}

void DataType::addInverseReferences(const NodeMap& nodes)
{
    TypeNode::addInverseReferences(nodes);
    UaStructureDefinition definition = m_structureDefinition;
    const UaQualifiedName defaultBinary(UaString("Default Binary"), 0);
    const UaQualifiedName defaultXml(UaString("Default XML"), 0);
    for (const Reference& reference : references()) {
        if (!reference.isForward() || !isStandardId(reference.referenceTypeId(), HasEncoding))
            continue;
        auto it = nodes.find(reference.targetNodeId());
        if (it == nodes.end() || it->second == nullptr)
            continue;
        const UaQualifiedName name = it->second->browseName();
        if (name == defaultBinary)
            definition.setBinaryEncodingId(it->second->nodeId());
        else if (name == defaultXml)
            definition.setXmlEncodingId(it->second->nodeId());
    }
    if (definition.dataTypeId().isNull() &&
        (!definition.binaryEncodingId().isNull() || !definition.xmlEncodingId().isNull())) {
        definition.setDataTypeId(nodeId());
        definition.setDocumentation(description());
        definition.setName(browseName().name());
    }
    m_structureDefinition = definition;
}

// ---- ReferenceType ------------------------------------------------------------

ReferenceType::ReferenceType() : m_symmetric(false) {}

ReferenceType::ReferenceType(const UaNodeId& nodeId) : TypeNode(nodeId), m_symmetric(false) {}

void ReferenceType::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    UaVariant value;
    if (attributeId == OpcUa_Attributes_Symmetric)
        value.setBool(m_symmetric ? OpcUa_True : OpcUa_False);
    else if (attributeId == OpcUa_Attributes_InverseName)
        value.setLocalizedText(m_inverseName);
    else {
        TypeNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    answer(dataValue, value);
}

// ---- ObjectType and VariableType ----------------------------------------------

ObjectType::ObjectType() {}

ObjectType::ObjectType(const UaNodeId& nodeId) : TypeNode(nodeId) {}

VariableType::VariableType() : m_valueRank(-1) {}

VariableType::VariableType(const UaNodeId& nodeId) : TypeNode(nodeId), m_valueRank(-1) {}

void VariableType::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    UaVariant value;
    switch (attributeId) {
    case OpcUa_Attributes_Value:
        value = m_value;
        break;
    case OpcUa_Attributes_DataType:
        value.setNodeId(m_dataType);
        break;
    case OpcUa_Attributes_ValueRank:
        value.setInt32(m_valueRank);
        break;
    case OpcUa_Attributes_ArrayDimensions:
        value.setUInt32Array(m_arrayDimensions);
        break;
    default:
        TypeNode::getAttributeValue(attributeId, dataValue);
        return;
    }
    answer(dataValue, value);
}

// ---- BaseNodeFactory ----------------------------------------------------------

Object* BaseNodeFactory::createObject(const UaNodeId& nodeId)
{
    return new Object(nodeId);
}

Variable* BaseNodeFactory::createVariable(const UaNodeId& nodeId)
{
    return new Variable(nodeId);
}

Method* BaseNodeFactory::createMethod(const UaNodeId& nodeId)
{
    return new Method(nodeId);
}

DataType* BaseNodeFactory::createDataType(const UaNodeId& nodeId)
{
    return new DataType(nodeId);
}

ReferenceType* BaseNodeFactory::createReferenceType(const UaNodeId& nodeId)
{
    return new ReferenceType(nodeId);
}

ObjectType* BaseNodeFactory::createObjectType(const UaNodeId& nodeId)
{
    return new ObjectType(nodeId);
}

VariableType* BaseNodeFactory::createVariableType(const UaNodeId& nodeId)
{
    return new VariableType(nodeId);
}

View* BaseNodeFactory::createView(const UaNodeId& nodeId)
{
    return new View(nodeId);
}

} // namespace UaBase
