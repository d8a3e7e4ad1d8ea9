/*
 * Tree items that own their subtree: deleting one deletes everything below it but leaves the
 * parent's list as it was.
 */
#include "qveldevicesnode.h"

QvelDevicesNode::QvelDevicesNode(QvelDevicesNode* parent, const QString& displayName, const UaNodeId& nodeId,
                                 int nodeKind)
    : m_parent(parent), m_displayName(displayName), m_nodeId(nodeId), m_nodeKind(nodeKind)
{
}

QvelDevicesNode::~QvelDevicesNode()
{
    qDeleteAll(m_children);
}

int QvelDevicesNode::row() const
{
    return m_parent ? m_parent->m_children.indexOf(const_cast<QvelDevicesNode*>(this)) : 0;
}

void QvelDevicesNode::removeChildren(int first, int last)
{
    // Runs backwards so that takeAt never shifts a row still to be deleted.
    for (int row = last; row >= first; --row)
        delete m_children.takeAt(row);
}
