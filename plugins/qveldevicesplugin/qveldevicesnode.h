#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <uabase/uanodeid.h>

// One item of the device-set tree; owns its children.
class QvelDevicesNode
{
public:
    enum Kind { Folder = 0, TopologyElement = 1, FunctionalGroup = 2, ConfigurableObject = 3 };

    QvelDevicesNode(QvelDevicesNode* parent, const QString& displayName, const UaNodeId& nodeId, int nodeKind);
    ~QvelDevicesNode();
    QvelDevicesNode(const QvelDevicesNode&) = delete;
    QvelDevicesNode& operator=(const QvelDevicesNode&) = delete;

    QvelDevicesNode* parent() const { return m_parent; }
    const QList<QvelDevicesNode*>& children() const { return m_children; }
    QvelDevicesNode* child(int row) const { return m_children.value(row); }
    // The node's position under its parent; 0 for the root.
    int row() const;
    void appendChild(QvelDevicesNode* child) { m_children.append(child); }
    // Deletes the children at rows first to last.
    void removeChildren(int first, int last);

    QString displayName() const { return m_displayName; }
    UaNodeId nodeId() const { return m_nodeId; }
    void setNodeId(const UaNodeId& nodeId) { m_nodeId = nodeId; }
    int nodeKind() const { return m_nodeKind; }
    bool fetched() const { return m_fetched; }
    void setFetched(bool fetched) { m_fetched = fetched; }
    int typeCode() const { return m_typeCode; }
    void setTypeCode(int typeCode) { m_typeCode = typeCode; }
    // The browse of the children under way, 0 for none: an answer for an older one is dropped.
    quint64 browse() const { return m_browse; }
    void setBrowse(quint64 browse) { m_browse = browse; }

private:
    QvelDevicesNode* m_parent;
    QList<QvelDevicesNode*> m_children;
    QString m_displayName;
    UaNodeId m_nodeId;
    int m_nodeKind;
    bool m_fetched = false;
    int m_typeCode = 0;
    quint64 m_browse = 0;
};
