#pragma once

// What every node of the in-memory node model shares: the reference records, the
// extension record and the abstract base node with its attributes and references.

#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatus.h>
#include <uabase/uastring.h>

#include <map>
#include <vector>

class UserDataBase;

namespace UaBase {

class BaseNode;

// One reference as its source node holds it; the target need not be in the container.
class Reference
{
public:
    Reference();
    Reference(const UaNodeId& referenceTypeId, bool isForward, const UaNodeId& targetNodeId);

    void setReferenceTypeId(const UaNodeId& referenceTypeId) { m_referenceTypeId = referenceTypeId; }
    UaNodeId referenceTypeId() const { return m_referenceTypeId; }
    void setIsForward(bool isForward) { m_isForward = isForward; }
    bool isForward() const { return m_isForward; }
    void setTargetNodeId(const UaNodeId& targetNodeId) { m_targetNodeId = targetNodeId; }
    UaNodeId targetNodeId() const { return m_targetNodeId; }

    bool operator==(const Reference& other) const;
    bool operator!=(const Reference& other) const { return !(*this == other); }

private:
    UaNodeId m_referenceTypeId;
    bool m_isForward;
    UaNodeId m_targetNodeId;
};

// A reference whose two ends are node objects of one container; owns neither.
class ResolvedReference
{
public:
    ResolvedReference();
    ResolvedReference(const UaNodeId& referenceTypeId, BaseNode* targetNode, BaseNode* sourceNode);

    void setReferenceTypeId(const UaNodeId& referenceTypeId) { m_referenceTypeId = referenceTypeId; }
    UaNodeId referenceTypeId() const { return m_referenceTypeId; }
    void setTargetNode(BaseNode* targetNode) { m_targetNode = targetNode; }
    BaseNode* targetNode() const { return m_targetNode; }
    void setSourceNode(BaseNode* sourceNode) { m_sourceNode = sourceNode; }
    BaseNode* sourceNode() const { return m_sourceNode; }

    bool operator==(const ResolvedReference& other) const;
    bool operator!=(const ResolvedReference& other) const { return !(*this == other); }

private:
    UaNodeId m_referenceTypeId;
    BaseNode* m_targetNode;
    BaseNode* m_sourceNode;
};

// One Extensions entry of a node, such as "UserData" with an XML fragment.
class NodeExtension
{
public:
    NodeExtension() {}

    UaString name() const { return m_name; }
    void setName(const UaString& name) { m_name = name; }
    UaByteString content() const { return m_content; }
    void setContent(const UaByteString& content) { m_content = content; }
    UaString namespaceUri() const { return m_namespaceUri; }
    void setNamespaceUri(const UaString& namespaceUri) { m_namespaceUri = namespaceUri; }

private:
    UaString m_name;
    UaByteString m_content;
    UaString m_namespaceUri;
};

typedef std::vector<Reference> ReferenceList;
typedef std::vector<ResolvedReference> ResolvedReferenceList;
typedef std::vector<NodeExtension> NodeExtensionList;

// The index of a node container, in UaNodeId::operator< order.
typedef std::map<UaNodeId, BaseNode*> NodeMap;

// Abstract base of the node classes. Nodes are made by a container's factory, live
// as long as the container holds them and are never copied. Not thread-safe: one
// thread at a time uses a container and its nodes.
class BaseNode
{
public:
    BaseNode();
    virtual ~BaseNode();
    BaseNode(const BaseNode&) = delete;
    BaseNode& operator=(const BaseNode&) = delete;

    virtual void setNodeId(const UaNodeId& nodeId);
    virtual OpcUa_NodeClass nodeClass() const = 0;
    // Puts the inverse of each reference into its target, where the target is in nodes.
    virtual void addInverseReferences(const NodeMap& nodes);
    // Ties this node to its parent through the first inverse reference to it.
    virtual bool resolveParent(const NodeMap& nodes);
    // A new object owned by the caller, or null without a "UserData" extension.
    virtual UserDataBase* createUserData();
    // The server timestamp is set whatever the id; an unknown id sets
    // BadAttributeIdInvalid and leaves the value.
    virtual void getAttributeValue(OpcUa_UInt32 attributeId, UaDataValue& dataValue);
    virtual UaStatus setAttributeValue(OpcUa_UInt32 attributeId, const UaDataValue& dataValue);

    UaNodeId nodeId() const { return m_nodeId; }
    void setBrowseName(const UaQualifiedName& browseName) { m_browseName = browseName; }
    UaQualifiedName browseName() const { return m_browseName; }
    void setDisplayName(const UaLocalizedText& displayName) { m_displayName = displayName; }
    UaLocalizedText displayName() const { return m_displayName; }
    void setDescription(const UaLocalizedText& description) { m_description = description; }
    UaLocalizedText description() const { return m_description; }
    void setWriteMask(OpcUa_UInt32 writeMask) { m_writeMask = writeMask; }
    OpcUa_UInt32 writeMask() const { return m_writeMask; }
    void setUserWriteMask(OpcUa_UInt32 userWriteMask) { m_userWriteMask = userWriteMask; }
    OpcUa_UInt32 userWriteMask() const { return m_userWriteMask; }
    void setParentNodeId(const UaNodeId& parentNodeId) { m_parentNodeId = parentNodeId; }
    UaNodeId parentNodeId() const { return m_parentNodeId; }
    BaseNode* parentNode(const NodeMap& nodes) const;
    void setBrowsed(bool browsed) { m_browsed = browsed; }
    bool isBrowsed() const { return m_browsed; }

    ReferenceList& references() { return m_references; }
    const ReferenceList& references() const { return m_references; }
    ResolvedReferenceList& resolvedReferences() { return m_resolvedReferences; }
    const ResolvedReferenceList& resolvedReferences() const { return m_resolvedReferences; }
    NodeExtensionList& extensions() { return m_extensions; }
    const NodeExtensionList& extensions() const { return m_extensions; }

    void addReference(const Reference& reference);
    void addUniqueReference(const Reference& reference);
    void removeReference(const Reference& reference);
    void addResolvedReference(const ResolvedReference& reference);
    void addExtension(const NodeExtension& extension);
    // Pointers into the extension list: valid until the list changes.
    NodeExtension* findExtension(const UaString& name);
    NodeExtension* findExtension(const UaString& name, const UaString& namespaceUri);

    // The outputs keep their values when nothing matches.
    void findParent(UaNodeId& parentNodeId, UaNodeId& referenceTypeId);
    bool hasResolvedParent() const;
    std::vector<BaseNode*> childNodes() const;
    UaNodeId findSuperTypeId() const;

protected:
    // The forward reference of a fixed namespace-0 type, first one, or the null id.
    UaNodeId firstForwardTarget(OpcUa_UInt32 referenceType) const;
    // Replaces the first forward reference of that type and puts the new one first.
    void replaceFirstForward(OpcUa_UInt32 referenceType, const UaNodeId& target);

private:
    UaNodeId m_nodeId;
    UaQualifiedName m_browseName;
    UaLocalizedText m_displayName;
    UaLocalizedText m_description;
    OpcUa_UInt32 m_writeMask;
    OpcUa_UInt32 m_userWriteMask;
    UaNodeId m_parentNodeId;
    bool m_browsed;
    ReferenceList m_references;
    ResolvedReferenceList m_resolvedReferences;
    NodeExtensionList m_extensions;
};

// True for a namespace-0 numeric node id with that identifier: the only form in
// which the model recognises a standard reference type.
bool isStandardId(const UaNodeId& id, OpcUa_UInt32 numeric);

} // namespace UaBase
