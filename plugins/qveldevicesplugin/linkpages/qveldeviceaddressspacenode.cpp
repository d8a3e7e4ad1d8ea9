/*
 * Keeps a tree in which a node owns its children through raw pointers, and picks a node's icon
 * from its class and type definition. A child is held twice: in a list that gives its row, and in
 * a map that finds it by node id. Adding and clearing change both together with the flags, while
 * sorting touches the list alone.
 */
#include "qveldeviceaddressspacenode.h"

#include <algorithm>

#include <quenvale/qvelicon.h>
#include <uastack/opcua.h>

QvelDeviceAddressSpaceNode::QvelDeviceAddressSpaceNode(const QString& name, const UaNodeId& nodeId)
    : m_name(name), m_nodeId(nodeId)
{
}

QvelDeviceAddressSpaceNode::~QvelDeviceAddressSpaceNode()
{
    qDeleteAll(m_children);
}

QIcon QvelDeviceAddressSpaceNode::icon() const
{
    // The type definition must match exactly, so an object whose type is derived from FolderType
    // gets the plain object icon.
    switch (m_nodeClass) {
    case OpcUa_NodeClass_Object:
        return qvelIcon(m_typeDefinition == UaNodeId(OpcUaId_FolderType, 0) ? QStringLiteral(":/images/treefolder.png")
                                                                         : QStringLiteral(":/images/object.png"));
    case OpcUa_NodeClass_Variable:
        return qvelIcon(m_typeDefinition == UaNodeId(OpcUaId_PropertyType, 0) ? QStringLiteral(":/images/property.png")
                                                                           : QStringLiteral(":/images/variable.png"));
    case OpcUa_NodeClass_Method: return qvelIcon(QStringLiteral(":/images/method.png"));
    case OpcUa_NodeClass_ObjectType: return qvelIcon(QStringLiteral(":/images/objecttype.png"));
    case OpcUa_NodeClass_VariableType: return qvelIcon(QStringLiteral(":/images/variabletype.png"));
    case OpcUa_NodeClass_ReferenceType: return qvelIcon(QStringLiteral(":/images/reftype.png"));
    case OpcUa_NodeClass_DataType: return qvelIcon(QStringLiteral(":/images/datatype.png"));
    case OpcUa_NodeClass_View: return qvelIcon(QStringLiteral(":/images/view.png"));
    // A node has class 0 until setNodeClass() gives it another.
    case 0: return qvelIcon(QStringLiteral(":/images/deletenode.png"));
    default: return QIcon();
    }
}

void QvelDeviceAddressSpaceNode::sortChildren()
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const QvelDeviceAddressSpaceNode* a, const QvelDeviceAddressSpaceNode* b) {
                         return a->m_name < b->m_name;
                     });
}

int QvelDeviceAddressSpaceNode::row() const
{
    // The list is searched anew because sortChildren() can move a node; the cast only satisfies
    // indexOf(), nothing is changed.
    return m_parent ? m_parent->m_children.indexOf(const_cast<QvelDeviceAddressSpaceNode*>(this)) : 0;
}

void QvelDeviceAddressSpaceNode::addChild(QvelDeviceAddressSpaceNode* child)
{
    // Takes ownership of the child, which must not have another parent, or both would delete it.
    m_childrenById.insert(child->m_nodeId, child);
    m_children.append(child);
    child->m_parent = this;
    m_flags |= HasChildren;
}

void QvelDeviceAddressSpaceNode::clearChildren()
{
    qDeleteAll(m_children);
    m_children.clear();
    m_childrenById.clear();
    // Without Browsed the node counts as not yet browsed; the number in m_browse stays.
    m_flags &= ~(Browsed | HasChildren);
}
