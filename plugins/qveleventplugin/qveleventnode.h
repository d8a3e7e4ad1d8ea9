#pragma once

#include <QIcon>
#include <QList>
#include <QMap>
#include <QString>

#include <uabase/uanodeid.h>

#include "qveleventtypes.h"

class QvelMonitoredItemModel;

// A node of an event view's configuration tree; owns its children.
class QvelEventNode
{
public:
    enum Type { Notifier = 0, EventType = 1, VariableField = 2, ObjectField = 3 };

    QvelEventNode(int nodeType, QvelEventNode* parent);
    virtual ~QvelEventNode();
    virtual QIcon icon() const = 0;

    int nodeType;
    QString name;
    UaNodeId nodeId;
    QvelEventNode* parent;
    QList<QvelEventNode*> children;

private:
    QvelEventNode(const QvelEventNode&) = delete;
    QvelEventNode& operator=(const QvelEventNode&) = delete;
};

// An event type or a field of one.
class QvelEventNodeTypeTree : public QvelEventNode
{
public:
    QvelEventNodeTypeTree(int nodeType, QvelEventNode* parent);
    // A deep copy of source under parent.
    QvelEventNodeTypeTree(const QvelEventNodeTypeTree& source, QvelEventNode* parent);
    QIcon icon() const override;

    bool isField() const { return nodeType == VariableField || nodeType == ObjectField; }
    EventFieldPath fieldPath() const;
    bool updateCheckState();
    void collectSelection(QList<EventFieldPath>& selectClauses, QList<UaNodeId>& eventTypes,
                          QMap<int, UaEnumDefinition>& enumDefinitions,
                          QMap<int, UaOptionSetDefinition>& optionSetDefinitions) const;

    int checkState = 0;
    bool mandatory = false;
    EventFieldPathElement browseName;
    UaEnumDefinition enumDefinition;
    UaOptionSetDefinition optionSetDefinition;
};

// A dropped event notifier: a top-level row with copies of its server's event types.
class QvelEventNodeMonitored : public QvelEventNode
{
public:
    QvelEventNodeMonitored();
    QIcon icon() const override;

    void setTypeTree(const QList<QvelEventNode*>& roots);
    void applySelection(QvelMonitoredItemModel* model);
    void updateSelectClauses();

    quint32 serverId = 0;
    quint32 clientHandle = 0;
    int state = 0;
    quint32 monitoredItemId = 0;
    QList<EventFieldPath> selectClauses;
    QList<UaNodeId> eventTypes;
    QMap<int, UaEnumDefinition> enumDefinitions;
    QMap<int, UaOptionSetDefinition> optionSetDefinitions;
};

// Breadth-first list of every node below root, root excluded.
QList<QvelEventNode*> qvelEventDescendants(const QvelEventNode* root);
