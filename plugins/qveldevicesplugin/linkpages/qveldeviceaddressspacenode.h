/*
 * Declares a tree node that holds what is known of one server node, together with its place in the
 * tree and the state of its browse. Code that fills the tree adds children with addChild(), which
 * sets their parent, and records progress through the flags and the browse number. The destructor
 * frees the whole subtree, so only the root needs deleting from outside.
 */
#pragma once

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

#include <uabase/uanodeid.h>

// One node of the link page's address-space tree; owns its children.
class QvelDeviceAddressSpaceNode
{
public:
    // Bits that are combined in m_flags: a browsed node with children holds 1 | 2 = 3.
    enum Flag { Browsed = 1, HasChildren = 2 };

    QvelDeviceAddressSpaceNode(const QString& name, const UaNodeId& nodeId);
    virtual ~QvelDeviceAddressSpaceNode();
    // A copy would hold the same child pointers, and both nodes would delete them.
    QvelDeviceAddressSpaceNode(const QvelDeviceAddressSpaceNode&) = delete;
    QvelDeviceAddressSpaceNode& operator=(const QvelDeviceAddressSpaceNode&) = delete;

    virtual QIcon icon() const;
    virtual void sortChildren();

    QString name() const { return m_name; }
    UaNodeId nodeId() const { return m_nodeId; }
    UaNodeId typeDefinition() const { return m_typeDefinition; }
    void setTypeDefinition(const UaNodeId& typeDefinition) { m_typeDefinition = typeDefinition; }
    quint32 nodeClass() const { return m_nodeClass; }
    void setNodeClass(quint32 nodeClass) { m_nodeClass = nodeClass; }
    quint8 builtInType() const { return m_builtInType; }
    void setBuiltInType(quint8 builtInType) { m_builtInType = builtInType; }
    quint8 accessLevel() const { return m_accessLevel; }
    void setAccessLevel(quint8 accessLevel) { m_accessLevel = accessLevel; }
    bool isBrowsed() const { return m_flags & Browsed; }
    // Touches its own bit only: clearing Browsed in 3 leaves 2, so HasChildren survives.
    void setBrowsed(bool browsed) { m_flags = browsed ? (m_flags | Browsed) : (m_flags & ~Browsed); }
    bool hasChildren() const { return m_flags & HasChildren; }
    // The browse of the children under way, 0 for none: an answer for an older one is dropped.
    quint64 browse() const { return m_browse; }
    void setBrowse(quint64 browse) { m_browse = browse; }

    QvelDeviceAddressSpaceNode* parent() const { return m_parent; }
    const QList<QvelDeviceAddressSpaceNode*>& children() const { return m_children; }
    int row() const;
    // Asks the map by id, which spares a walk through the list, and looks at direct children only.
    bool hasChild(const UaNodeId& nodeId) const { return m_childrenById.contains(nodeId); }
    void addChild(QvelDeviceAddressSpaceNode* child);
    void clearChildren();

private:
    QString m_name;
    UaNodeId m_nodeId;
    UaNodeId m_typeDefinition;
    quint32 m_nodeClass = 0;
    quint8 m_builtInType = 0;
    quint8 m_accessLevel = 0;
    QvelDeviceAddressSpaceNode* m_parent = nullptr;
    int m_flags = 0;
    quint64 m_browse = 0;
    QList<QvelDeviceAddressSpaceNode*> m_children;
    // Same nodes as m_children; it owns nothing itself.
    QMap<UaNodeId, QvelDeviceAddressSpaceNode*> m_childrenById;
};
