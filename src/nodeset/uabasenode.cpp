#include <nodeset/uabasenode.h>

#include <nodeset/uanodeuserdata.h>

#include <uabase/uadatetime.h>
#include <uabase/uavariant.h>

#include <algorithm>

namespace UaBase {

namespace {

enum : OpcUa_UInt32 {
    HasChild = 34,
    Organizes = 35,
    HasModellingRule = 37,
    HasTypeDefinition = 40,
    Aggregates = 44,
    HasSubtype = 45,
    HasProperty = 46,
    HasComponent = 47,
    HasOrderedComponent = 49,
    HasHistoricalConfiguration = 56,
};

} // namespace

bool isStandardId(const UaNodeId& id, OpcUa_UInt32 numeric)
{
    return id.namespaceIndex() == 0 && id.identifierType() == OpcUa_IdentifierType_Numeric &&
           id.identifierNumeric() == numeric;
}

Reference::Reference() : m_isForward(true) {}

Reference::Reference(const UaNodeId& referenceTypeId, bool isForward, const UaNodeId& targetNodeId)
    : m_referenceTypeId(referenceTypeId), m_isForward(isForward), m_targetNodeId(targetNodeId)
{
}

bool Reference::operator==(const Reference& other) const
{
    return m_isForward == other.m_isForward && m_referenceTypeId == other.m_referenceTypeId &&
           m_targetNodeId == other.m_targetNodeId;
}

ResolvedReference::ResolvedReference() : m_targetNode(nullptr), m_sourceNode(nullptr) {}

ResolvedReference::ResolvedReference(const UaNodeId& referenceTypeId, BaseNode* targetNode, BaseNode* sourceNode)
    : m_referenceTypeId(referenceTypeId), m_targetNode(targetNode), m_sourceNode(sourceNode)
{
}

bool ResolvedReference::operator==(const ResolvedReference& other) const
{
    return m_targetNode == other.m_targetNode && m_sourceNode == other.m_sourceNode &&
           m_referenceTypeId == other.m_referenceTypeId;
}

BaseNode::BaseNode() : m_writeMask(0), m_userWriteMask(0), m_browsed(false) {}

BaseNode::~BaseNode() {}

void BaseNode::setNodeId(const UaNodeId& nodeId)
{
    m_nodeId = nodeId;
}

BaseNode* BaseNode::parentNode(const NodeMap& nodes) const
{
    auto it = nodes.find(m_parentNodeId);
    return it == nodes.end() ? nullptr : it->second;
}

void BaseNode::addReference(const Reference& reference)
{
    m_references.push_back(reference);
}

void BaseNode::addUniqueReference(const Reference& reference)
{
    if (std::find(m_references.begin(), m_references.end(), reference) == m_references.end())
        m_references.push_back(reference);
}

void BaseNode::removeReference(const Reference& reference)
{
    auto it = std::find(m_references.begin(), m_references.end(), reference);
    if (it != m_references.end())
        m_references.erase(it);
}

void BaseNode::addResolvedReference(const ResolvedReference& reference)
{
    if (std::find(m_resolvedReferences.begin(), m_resolvedReferences.end(), reference) ==
        m_resolvedReferences.end())
        m_resolvedReferences.push_back(reference);
}

void BaseNode::addExtension(const NodeExtension& extension)
{
    m_extensions.push_back(extension);
}

NodeExtension* BaseNode::findExtension(const UaString& name)
{
    for (NodeExtension& extension : m_extensions) {
        if (extension.name() == name)
            return &extension;
    }
    return nullptr;
}

NodeExtension* BaseNode::findExtension(const UaString& name, const UaString& namespaceUri)
{
    for (NodeExtension& extension : m_extensions) {
        if (extension.name() == name && extension.namespaceUri() == namespaceUri)
            return &extension;
    }
    return nullptr;
}

void BaseNode::addInverseReferences(const NodeMap& nodes)
{
    // By index: a reference to the node itself appends its inverse to this list,
    // which is then visited in turn.
    for (size_t i = 0; i < m_references.size(); ++i) {
        const Reference reference = m_references[i];
        auto it = nodes.find(reference.targetNodeId());
        if (it == nodes.end() || it->second == nullptr)
            continue;
        it->second->addUniqueReference(Reference(reference.referenceTypeId(), !reference.isForward(), m_nodeId));
    }
}

bool BaseNode::resolveParent(const NodeMap& nodes)
{
    if (m_parentNodeId.isNull())
        return false;
    auto found = m_references.end();
    BaseNode* parent = nullptr;
    for (auto it = m_references.begin(); it != m_references.end(); ++it) {
        if (it->isForward() || it->targetNodeId() != m_parentNodeId)
            continue;
        auto target = nodes.find(it->targetNodeId());
        if (target == nodes.end())
            continue;
        found = it;
        parent = target->second;
        break;
    }
    if (found == m_references.end())
        return false;
    const Reference inverse = *found;
    const ResolvedReference resolved(inverse.referenceTypeId(), parent, this);
    addResolvedReference(resolved);
    if (parent) {
        parent->removeReference(Reference(inverse.referenceTypeId(), true, m_nodeId));
        parent->addResolvedReference(resolved);
    }
    removeReference(inverse);
    return true;
}

void BaseNode::findParent(UaNodeId& parentNodeId, UaNodeId& referenceTypeId)
{
    bool matched = false;
    for (const ResolvedReference& resolved : m_resolvedReferences) {
        if (resolved.sourceNode() != this || resolved.targetNode() == nullptr)
            continue;
        parentNodeId = resolved.targetNode()->nodeId();
        referenceTypeId = resolved.referenceTypeId();
        matched = true;
        if (parentNodeId == m_parentNodeId)
            return;
    }
    if (matched)
        return;
    for (const Reference& reference : m_references) {
        if (reference.isForward())
            continue;
        const UaNodeId type = reference.referenceTypeId();
        if (type.namespaceIndex() != 0 || type.identifierType() != OpcUa_IdentifierType_Numeric)
            continue;
        switch (type.identifierNumeric()) {
        case HasSubtype:
            parentNodeId = reference.targetNodeId();
            referenceTypeId = type;
            return;
        case HasChild:
        case Organizes:
        case Aggregates:
        case HasProperty:
        case HasComponent:
        case HasOrderedComponent:
        case HasHistoricalConfiguration:
            parentNodeId = reference.targetNodeId();
            referenceTypeId = type;
            break;
        default:
            break;
        }
    }
}

bool BaseNode::hasResolvedParent() const
{
    for (const ResolvedReference& resolved : m_resolvedReferences) {
        if (resolved.sourceNode() == this && resolved.targetNode() != nullptr)
            return true;
    }
    return false;
}

std::vector<BaseNode*> BaseNode::childNodes() const
{
    std::vector<BaseNode*> children;
    for (const ResolvedReference& resolved : m_resolvedReferences) {
        if (resolved.targetNode() == this)
            children.push_back(resolved.sourceNode());
    }
    return children;
}

UaNodeId BaseNode::findSuperTypeId() const
{
    for (const Reference& reference : m_references) {
        if (!reference.isForward() && isStandardId(reference.referenceTypeId(), HasSubtype))
            return reference.targetNodeId();
    }
    return UaNodeId();
}

UaNodeId BaseNode::firstForwardTarget(OpcUa_UInt32 referenceType) const
{
    for (const Reference& reference : m_references) {
        if (reference.isForward() && isStandardId(reference.referenceTypeId(), referenceType))
            return reference.targetNodeId();
    }
    return UaNodeId();
}

void BaseNode::replaceFirstForward(OpcUa_UInt32 referenceType, const UaNodeId& target)
{
    for (auto it = m_references.begin(); it != m_references.end(); ++it) {
        if (it->isForward() && isStandardId(it->referenceTypeId(), referenceType)) {
            m_references.erase(it);
            break;
        }
    }
    m_references.insert(m_references.begin(), Reference(UaNodeId(referenceType, 0), true, target));
}

UserDataBase* BaseNode::createUserData()
{
    const NodeExtension* extension = findExtension(UaString("UserData"));
    if (!extension)
        return nullptr;
    return new BaseNodeStandardUserData(*extension);
}

void BaseNode::getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue)
{
    dataValue.setServerTimestamp(UaDateTime::now().toOpcUaDateTime());
    UaVariant value;
    switch (attributeId) {
    case OpcUa_Attributes_NodeId:
        value.setNodeId(m_nodeId);
        break;
    case OpcUa_Attributes_NodeClass:
        value.setInt32(static_cast<OpcUa_Int32>(nodeClass()));
        break;
    case OpcUa_Attributes_BrowseName:
        value.setQualifiedName(m_browseName);
        break;
    case OpcUa_Attributes_DisplayName:
        value.setLocalizedText(m_displayName);
        break;
    case OpcUa_Attributes_Description:
        value.setLocalizedText(m_description);
        break;
    case OpcUa_Attributes_WriteMask:
        value.setUInt32(m_writeMask);
        break;
    case OpcUa_Attributes_UserWriteMask:
        value.setUInt32(m_userWriteMask);
        break;
    default:
        dataValue.setStatusCode(OpcUa_BadAttributeIdInvalid);
        return;
    }
    dataValue.setValue(value, true, false);
}

UaStatus BaseNode::setAttributeValue(OpcUa_UInt32, const UaDataValue&)
{
    return UaStatus(OpcUa_BadNotWritable);
}

} // namespace UaBase
