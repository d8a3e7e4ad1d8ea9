/*
 * Holds the tree behind an event view's configuration: a notifier at the top, with its own deep
 * copies of event types and their fields, each carrying a check state. applySelection turns the
 * notifier's stored clauses and types into ticks, and updateSelectClauses turns ticks back into
 * clauses, so the two work in opposite directions over the same lists. Both rest on fieldPath,
 * which names a field by the browse names below its nearest event type. A node owns its children
 * through plain pointers, so deleting it deletes the whole subtree.
 */
#include "qveleventnode.h"

#include <quenvale/qvelicon.h>

#include "qvelmonitoreditemmodel.h"

QvelEventNode::QvelEventNode(int type, QvelEventNode* parentNode) : nodeType(type), parent(parentNode) {}

QvelEventNode::~QvelEventNode()
{
    qDeleteAll(children);
    children.clear();
}

QList<QvelEventNode*> qvelEventDescendants(const QvelEventNode* root)
{
    // The list serves as its own queue: size() is read again on each pass, so children appended
    // behind i get their turn later. With A and B under root and C under A, the result is A, B, C.
    // The first append detaches the copy, which leaves root's own list unchanged.
    QList<QvelEventNode*> nodes = root->children;
    for (int i = 0; i < nodes.size(); ++i)
        nodes += nodes.at(i)->children;
    return nodes;
}

QvelEventNodeTypeTree::QvelEventNodeTypeTree(int type, QvelEventNode* parentNode) : QvelEventNode(type, parentNode)
{
}

QvelEventNodeTypeTree::QvelEventNodeTypeTree(const QvelEventNodeTypeTree& source, QvelEventNode* parentNode)
    : QvelEventNode(source.nodeType, parentNode)
{
    name = source.name;
    nodeId = source.nodeId;
    checkState = source.checkState;
    mandatory = source.mandatory;
    browseName = source.browseName;
    enumDefinition = source.enumDefinition;
    optionSetDefinition = source.optionSetDefinition;
    for (const QvelEventNode* child : source.children) {
        if (auto* tree = dynamic_cast<const QvelEventNodeTypeTree*>(child))
            children.append(new QvelEventNodeTypeTree(*tree, this));
    }
}

QIcon QvelEventNodeTypeTree::icon() const
{
    switch (nodeType) {
    case EventType:
        return qvelIcon(QStringLiteral(":/images/objecttype.png"));
    case VariableField:
        return qvelIcon(QStringLiteral(":/images/property.png"));
    case ObjectField:
        return qvelIcon(QStringLiteral(":/images/object.png"));
    default:
        return QIcon();
    }
}

EventFieldPath QvelEventNodeTypeTree::fieldPath() const
{
    EventFieldPath path;
    path.append(browseName);
    // Climbs to the nearest event type and leaves it out, so Id below ActiveState gives
    // ActiveState/Id whatever type holds it. The same field found under two types therefore has
    // equal paths.
    for (const QvelEventNode* up = parent; up; up = up->parent) {
        const auto* tree = dynamic_cast<const QvelEventNodeTypeTree*>(up);
        if (!tree || tree->nodeType == EventType)
            break;
        path.prepend(tree->browseName);
    }
    return path;
}

bool QvelEventNodeTypeTree::updateCheckState()
{
    // A field's own tick wins over the state of its sub-fields.
    if (isField() && checkState == Qt::Checked)
        return false;
    bool someChecked = false;
    bool someUnchecked = false;
    for (const QvelEventNode* node : qvelEventDescendants(this)) {
        const auto* tree = dynamic_cast<const QvelEventNodeTypeTree*>(node);
        if (!tree)
            continue;
        // A partially checked descendant counts on both sides, so a single one is enough to make
        // this node partial.
        if (tree->checkState != Qt::Unchecked)
            someChecked = true;
        if (tree->checkState != Qt::Checked)
            someUnchecked = true;
    }
    int state = Qt::Unchecked;
    if (someChecked && someUnchecked)
        state = Qt::PartiallyChecked;
    else if (someChecked)
        state = Qt::Checked;
    if (state == checkState)
        return false;
    // A field is checked only by itself, never through its sub-fields.
    checkState = (isField() && state == Qt::Checked) ? int(Qt::PartiallyChecked) : state;
    return true;
}

void QvelEventNodeTypeTree::collectSelection(QList<EventFieldPath>& selectClauses, QList<UaNodeId>& eventTypes,
                                             QMap<int, UaEnumDefinition>& enumDefinitions,
                                             QMap<int, UaOptionSetDefinition>& optionSetDefinitions) const
{
    if (isField() && checkState == Qt::Checked) {
        const EventFieldPath path = fieldPath();
        // A path that occurs under several types is selected once, with the definitions of its
        // first occurrence. k is the position the path is about to take: with two clauses listed,
        // its definitions are stored under 2, and so must be inserted before the append changes
        // the size.
        if (!selectClauses.contains(path)) {
            const int k = selectClauses.size();
            if (!enumDefinition.isNull())
                enumDefinitions.insert(k, enumDefinition);
            if (!optionSetDefinition.isNull())
                optionSetDefinitions.insert(k, optionSetDefinition);
            selectClauses.append(path);
        }
    } else if (nodeType == EventType && checkState == Qt::Checked) {
        eventTypes.append(nodeId);
    }
    for (const QvelEventNode* child : children) {
        if (const auto* tree = dynamic_cast<const QvelEventNodeTypeTree*>(child))
            tree->collectSelection(selectClauses, eventTypes, enumDefinitions, optionSetDefinitions);
    }
}

QvelEventNodeMonitored::QvelEventNodeMonitored() : QvelEventNode(Notifier, nullptr) {}

QIcon QvelEventNodeMonitored::icon() const
{
    return qvelIcon(QStringLiteral(":/images/view.png"));
}

void QvelEventNodeMonitored::setTypeTree(const QList<QvelEventNode*>& roots)
{
    // The old copies are deleted before the new ones are made, so roots must not be this
    // notifier's own children.
    qDeleteAll(children);
    children.clear();
    for (const QvelEventNode* root : roots) {
        if (const auto* tree = dynamic_cast<const QvelEventNodeTypeTree*>(root))
            children.append(new QvelEventNodeTypeTree(*tree, this));
    }
}

void QvelEventNodeMonitored::applySelection(QvelMonitoredItemModel* model)
{
    const QList<QvelEventNode*> nodes = qvelEventDescendants(this);
    for (QvelEventNode* node : nodes) {
        auto* tree = dynamic_cast<QvelEventNodeTypeTree*>(node);
        if (!tree)
            continue;
        int state = Qt::Unchecked;
        if (tree->isField())
            state = selectClauses.contains(tree->fieldPath()) ? Qt::Checked : Qt::Unchecked;
        else if (tree->nodeType == EventType)
            state = eventTypes.contains(tree->nodeId) ? Qt::Checked : Qt::Unchecked;
        if (state != tree->checkState) {
            tree->checkState = state;
            if (model)
                model->nodeChanged(tree);
        }
    }
    // The second pass needs the final ticks of the first. It recomputes only nodes still
    // Unchecked: a chosen event type with no ticked field would otherwise fall back to Unchecked
    // and drop out of eventTypes at the next collection.
    for (QvelEventNode* node : nodes) {
        auto* tree = dynamic_cast<QvelEventNodeTypeTree*>(node);
        if (tree && tree->checkState == Qt::Unchecked && tree->updateCheckState() && model)
            model->nodeChanged(tree);
    }
}

void QvelEventNodeMonitored::updateSelectClauses()
{
    selectClauses.clear();
    eventTypes.clear();
    enumDefinitions.clear();
    optionSetDefinitions.clear();
    for (const QvelEventNode* child : children) {
        if (const auto* tree = dynamic_cast<const QvelEventNodeTypeTree*>(child))
            tree->collectSelection(selectClauses, eventTypes, enumDefinitions, optionSetDefinitions);
    }
    // Appended after the collection, so the positions recorded in the two definition maps still
    // match their clauses.
    selectClauses.append(EventFieldPath());
}
