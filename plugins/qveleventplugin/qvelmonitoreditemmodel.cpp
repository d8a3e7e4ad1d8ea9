#include "qvelmonitoreditemmodel.h"

#include <QApplication>
#include <QColor>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <climits>

#include <clientsdk/uasession.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uastack/opcua_encodeabletype.h>

#include "qveleventplugin.h"

using namespace UaClientSdk;

namespace {
const OpcUa_UInt32 conditionTypeId = 2782;
const OpcUa_UInt32 baseEventTypeId = 2041;
const OpcUa_UInt32 auditEventTypeId = 2052;
const OpcUa_UInt32 refreshRequiredEventTypeId = 2789;
const OpcUa_UInt32 conditionRefreshId = 3875;
const OpcUa_UInt32 eventFilterTypeId = 725;
const OpcUa_UInt32 eventFilterResultTypeId = 734;
const OpcUa_UInt32 hierarchicalReferencesId = 33;
const OpcUa_UInt32 attributeNodeId = 1;
const OpcUa_UInt32 attributeValue = 13;
const OpcUa_UInt32 attributeDataType = 14;
const OpcUa_UInt32 attributeEventNotifier = 12;

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString g(double value)
{
    return QString::number(value, 'g', 6);
}

QString statusText(const UaStatus& status)
{
    return text(status.toString());
}

// What the fields of a row's events are read by: the keys of its select clauses and
// their definitions, copied so that another thread can build the maps.
struct FieldKeys
{
    QStringList keys;
    QMap<int, UaEnumDefinition> enums;
    QMap<int, UaOptionSetDefinition> optionSets;
};

FieldKeys fieldKeys(const QvelEventNodeMonitored* row)
{
    FieldKeys keys;
    for (const EventFieldPath& clause : row->selectClauses)
        keys.keys << browsePathToString(clause);
    keys.enums = row->enumDefinitions;
    keys.optionSets = row->optionSetDefinitions;
    return keys;
}

EventFieldMap fieldMap(const FieldKeys& keys, const OpcUa_Variant* fields, OpcUa_Int32 count)
{
    EventFieldMap map;
    const int carried = fields ? std::max(0, int(count)) : 0;
    for (int j = 0; j < keys.keys.size() && j < carried; ++j) {
        EventFieldValue value;
        value.value = UaVariant(fields[j]);
        value.enumDefinition = keys.enums.value(j);
        value.optionSetDefinition = keys.optionSets.value(j);
        map.insert(keys.keys.at(j), value);
    }
    return map;
}

// Field j under the key of select clause j, for j below both counts: an event may
// carry fewer or more fields than the row selects.
EventFieldMap fieldMap(const QvelEventNodeMonitored* row, const OpcUa_Variant* fields, OpcUa_Int32 count)
{
    EventFieldMap map;
    const int carried = fields ? std::max(0, int(count)) : 0;
    for (int j = 0; j < row->selectClauses.size() && j < carried; ++j) {
        EventFieldValue value;
        value.value = UaVariant(fields[j]);
        value.enumDefinition = row->enumDefinitions.value(j);
        value.optionSetDefinition = row->optionSetDefinitions.value(j);
        map.insert(browsePathToString(row->selectClauses.at(j)), value);
    }
    return map;
}

// The decoded body of an extension object of this data type, else null.
const void* decodedBody(const OpcUa_ExtensionObject& object, OpcUa_UInt32 typeId)
{
    if (object.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !object.Body.EncodeableObject.Type ||
        object.Body.EncodeableObject.Type->TypeId != typeId)
        return nullptr;
    return object.Body.EncodeableObject.Object;
}
} // namespace

QvelMonitoredItemModel::QvelMonitoredItemModel(QvelApplicationInterface* app, QObject* parent)
    : QAbstractItemModel(parent), m_app(app)
{
    qRegisterMetaType<QList<QvelEvent>>("QList<QvelEvent>");
}

QvelMonitoredItemModel::~QvelMonitoredItemModel()
{
    {
        // A running callback ends first; later ones see the model closed.
        std::lock_guard<std::mutex> hold(m_rowsLock);
        m_closed = true;
    }
    m_guard.close();
    m_waiting.clear();
    // Deleted while a call of its ran beside the window: that call may be making a
    // subscription that reports here, so it ends first.
    while (m_calls->load() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QList<QPair<quint32, UaSubscription*>> doomed;
    for (const auto& made : qAsConst(m_made))
        if (made->second)
            doomed << *made;
    m_made.clear();
    for (const quint32 serverId : qAsConst(m_sessions)) {
        ServerSubscription entry = m_subscriptions.take(serverId);
        if (entry.subscription)
            doomed << qMakePair(serverId, entry.subscription);
    }
    m_subscriptions.clear();
    // The session as the application has it now; a server gone took its subscriptions along.
    QList<QPair<UaSession*, UaSubscription*>> deletions;
    for (const auto& entry : qAsConst(doomed))
        if (UaSession* session = m_app->session(entry.first))
            deletions << qMakePair(session, entry.second);
    if (!deletions.isEmpty()) {
        ServiceSettings settings = callSettings();
        QvelGuiQueue::runServingEvents([&] {
            for (auto& deletion : deletions)
                deletion.first->deleteSubscription(settings, &deletion.second, 100);
        });
    }
    qDeleteAll(m_rows);
    m_rows.clear();
    for (QList<QvelEventNode*>& roots : m_typeTrees)
        qDeleteAll(roots);
    m_typeTrees.clear();
}

// ---------------------------------------------------------------- item model

QModelIndex QvelMonitoredItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_rows.size() ? createIndex(row, 0, m_rows.at(row)) : QModelIndex();
    auto* node = static_cast<QvelEventNode*>(parent.internalPointer());
    if (row >= node->children.size())
        return QModelIndex();
    return createIndex(row, 0, node->children.at(row));
}

QModelIndex QvelMonitoredItemModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    auto* node = static_cast<QvelEventNode*>(child.internalPointer());
    if (node->nodeType == QvelEventNode::Notifier || !node->parent)
        return QModelIndex();
    return indexOf(node->parent);
}

QModelIndex QvelMonitoredItemModel::indexOf(QvelEventNode* node) const
{
    if (!node)
        return QModelIndex();
    if (node->parent) {
        const int row = node->parent->children.indexOf(node);
        return row < 0 ? QModelIndex() : createIndex(row, 0, node);
    }
    const int row = m_rows.indexOf(static_cast<QvelEventNodeMonitored*>(node));
    return row < 0 ? QModelIndex() : createIndex(row, 0, node);
}

int QvelMonitoredItemModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_rows.size();
    if (parent.column() != 0)
        return 0;
    return static_cast<QvelEventNode*>(parent.internalPointer())->children.size();
}

int QvelMonitoredItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant QvelMonitoredItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Server/Object");
    return QVariant();
}

QVariant QvelMonitoredItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    auto* node = static_cast<QvelEventNode*>(index.internalPointer());
    if (node->nodeType == QvelEventNode::Notifier) {
        auto* row = static_cast<QvelEventNodeMonitored*>(node);
        if (role == Qt::DisplayRole)
            return row->name;
        if (role == Qt::ForegroundRole) {
            const QColor textColour = QApplication::palette().color(QPalette::Text);
            switch (row->state) {
            case 2:
            case 5:
                return textColour;
            case 4:
                return QColor(Qt::red);
            case 0:
            case 1:
            case 3: {
                QColor faded = textColour;
                faded.setAlpha(std::max(0, faded.alpha() - 150));
                return faded;
            }
            default:
                return QVariant();
            }
        }
        return QVariant();
    }
    auto* tree = static_cast<QvelEventNodeTypeTree*>(node);
    switch (role) {
    case Qt::DisplayRole:
        return tree->name;
    case Qt::DecorationRole:
        return tree->icon();
    case Qt::CheckStateRole:
        return tree->checkState;
    default:
        return QVariant();
    }
}

Qt::ItemFlags QvelMonitoredItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    auto* node = static_cast<QvelEventNode*>(index.internalPointer());
    if (node->nodeType == QvelEventNode::Notifier)
        return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (!static_cast<QvelEventNodeTypeTree*>(node)->mandatory)
        flags |= Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return flags;
}

QStringList QvelMonitoredItemModel::mimeTypes() const
{
    return QStringList(QStringLiteral("application/UaNodeInformation"));
}

void QvelMonitoredItemModel::nodeChanged(QvelEventNode* node)
{
    if (!node || !node->parent)
        return;
    // The tree of a notifier that is no row (yet) is no part of the model.
    QvelEventNode* top = node;
    while (top->parent)
        top = top->parent;
    if (!m_rows.contains(static_cast<QvelEventNodeMonitored*>(top)))
        return;
    const int row = node->parent->children.indexOf(node);
    if (row < 0)
        return;
    const QModelIndex at = createIndex(row, 0, node);
    emit dataChanged(at, at);
}

void QvelMonitoredItemModel::updateAncestors(QvelEventNode* node)
{
    for (QvelEventNode* up = node->parent; up; up = up->parent) {
        auto* tree = dynamic_cast<QvelEventNodeTypeTree*>(up);
        if (!tree)
            break;
        if (tree->updateCheckState())
            nodeChanged(tree);
    }
}

bool QvelMonitoredItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    auto* node = static_cast<QvelEventNode*>(index.internalPointer());
    if (node->nodeType == QvelEventNode::Notifier)
        return false;
    auto* tree = static_cast<QvelEventNodeTypeTree*>(node);
    if (tree->nodeType == QvelEventNode::EventType) {
        setCheckedRecursive(tree, value.toUInt() == Qt::Checked);
        updateAncestors(tree);
    } else if (tree->isField()) {
        setFieldCheckState(tree, int(value.toUInt()), tree->fieldPath());
    } else {
        return false;
    }
    emit eventFieldsChanged();
    return true;
}

void QvelMonitoredItemModel::setFieldCheckState(QvelEventNodeTypeTree* node, int state, const EventFieldPath& path)
{
    QvelEventNode* up = node->parent;
    while (up && up->nodeType != QvelEventNode::Notifier)
        up = up->parent;
    if (!up)
        return;
    for (QvelEventNode* each : qvelEventDescendants(up)) {
        auto* tree = dynamic_cast<QvelEventNodeTypeTree*>(each);
        if (!tree || !tree->isField() || tree->fieldPath() != path)
            continue;
        tree->checkState = state;
        if (state == Qt::Unchecked)
            tree->updateCheckState();
        nodeChanged(tree);
        updateAncestors(tree);
    }
}

bool QvelMonitoredItemModel::setCheckedRecursive(QvelEventNodeTypeTree* node, bool checked)
{
    bool result = true;
    bool changed = false;
    if (checked) {
        if (node->checkState != Qt::Checked) {
            if (node->nodeType == QvelEventNode::EventType) {
                node->checkState = Qt::Checked;
                updateAncestors(node);
            } else {
                setFieldCheckState(node, Qt::Checked, node->fieldPath());
            }
            changed = true;
        }
    } else if (node->mandatory) {
        result = false;
        if (node->checkState != Qt::Checked) {
            node->checkState = Qt::Checked;
            changed = true;
        }
    } else if (node->checkState != Qt::Unchecked) {
        if (node->nodeType == QvelEventNode::EventType) {
            node->checkState = Qt::Unchecked;
            updateAncestors(node);
        } else {
            setFieldCheckState(node, Qt::Unchecked, node->fieldPath());
        }
        changed = true;
    }
    for (QvelEventNode* child : node->children) {
        auto* tree = dynamic_cast<QvelEventNodeTypeTree*>(child);
        if (!tree)
            continue;
        if (!setCheckedRecursive(tree, checked) && !checked && !node->mandatory) {
            result = false;
            node->checkState = Qt::PartiallyChecked;
            changed = true;
        }
    }
    if (changed)
        nodeChanged(node);
    return result;
}

int QvelMonitoredItemModel::serverIdOfRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    return int(m_rows.at(row)->serverId);
}

// ---------------------------------------------------------------- helpers

UaSession* QvelMonitoredItemModel::sessionOf(quint32 serverId) const
{
    return m_sessions.contains(serverId) ? m_app->session(serverId) : nullptr;
}

bool QvelMonitoredItemModel::serve(quint32 serverId, UaSession* session, const std::function<void()>& work)
{
    const QPointer<QvelMonitoredItemModel> self(this);
    const std::shared_ptr<std::atomic<int>> calls = m_calls;
    calls->fetch_add(1);
    QvelGuiQueue::runServingEvents([&work, calls] {
        work();
        calls->fetch_sub(1);
    });
    return self && !m_closed && sessionOf(serverId) == session;
}

void QvelMonitoredItemModel::runInTurn(std::function<void()> flow)
{
    if (m_closed)
        return;
    if (m_busy) {
        m_waiting.push_back(std::move(flow));
        return;
    }
    const QPointer<QvelMonitoredItemModel> self(this);
    m_busy = true;
    flow();
    while (self && !m_waiting.empty()) {
        const std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
    if (self)
        m_busy = false;
}

ServiceSettings QvelMonitoredItemModel::callSettings()
{
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
    return settings;
}

void QvelMonitoredItemModel::log(int level, const QString& message, quint32 serverId) const
{
    QvelEventPlugin::log(level, message, serverId, tr("Event Plugin"));
}

// ---------------------------------------------------------------- event type tree

void QvelMonitoredItemModel::buildEventTypeTree(uint serverId, QList<QvelEventNode*>& roots)
{
    qDeleteAll(roots);
    roots.clear();
    if (!sessionOf(serverId))
        return;
    const struct
    {
        QString name;
        OpcUa_UInt32 id;
    } types[] = {{tr("SimpleEvents"), baseEventTypeId},
                 {tr("ConditionType"), conditionTypeId},
                 {tr("AuditEventType"), auditEventTypeId}};
    for (const auto& type : types) {
        auto* root = new QvelEventNodeTypeTree(QvelEventNode::EventType, nullptr);
        root->name = type.name;
        root->nodeId = UaNodeId(type.id, 0);
        roots.append(root);
        // The tree is the caller's; a flow whose model or session went leaves it empty.
        if (browseTypeTree(serverId, root->nodeId, root).statusCode() == OpcUa_BadShutdown) {
            qDeleteAll(roots);
            roots.clear();
            return;
        }
        root->updateCheckState();
    }
    QList<QvelEventNode*> nodes;
    for (QvelEventNode* root : roots)
        nodes += qvelEventDescendants(root);
    for (QvelEventNode* node : nodes) {
        auto* tree = static_cast<QvelEventNodeTypeTree*>(node);
        if (!tree->isField())
            continue;
        const EventFieldPath path = tree->fieldPath();
        if (defaultConditionFields().contains(path) || defaultDialogFields().contains(path)) {
            tree->mandatory = true;
            tree->checkState = Qt::Checked;
        }
    }
    for (QvelEventNode* root : roots)
        static_cast<QvelEventNodeTypeTree*>(root)->updateCheckState();
    for (QvelEventNode* node : nodes) {
        auto* tree = static_cast<QvelEventNodeTypeTree*>(node);
        if (tree->checkState == Qt::Unchecked)
            tree->updateCheckState();
    }
}

UaStatus QvelMonitoredItemModel::browseTypeTree(uint serverId, const UaNodeId& nodeId, QvelEventNodeTypeTree* parent,
                                                int depth)
{
    UaSession* session = sessionOf(serverId);
    if (!session)
        return UaStatus(OpcUa_Good);
    if (depth == 0) {
        m_visited.clear();
        m_visited.insert(text(nodeId.toFullString()));
        m_treeNodes = 0;
    }
    // A server whose types refer back to an ancestor would never end: cut the walk.
    if (depth >= maxTreeDepth) {
        log(QvelLogLevel::Warning, tr("The event type tree is deeper than %1 levels; its rest is not shown.").arg(maxTreeDepth),
            serverId);
        return UaStatus(OpcUa_Good);
    }
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    BrowseRequestSettings browseSettings;
    browseSettings.maxReferencesToReturn =
        OpcUa_UInt32(m_app->setting(QStringLiteral("General.MaxReferencesToReturn")).toInt());
    browseSettings.browseDirection = OpcUa_BrowseDirection_Forward;
    browseSettings.referenceTypeId = UaNodeId(hierarchicalReferencesId, 0);
    browseSettings.includeSubtype = OpcUa_True;
    browseSettings.nodeClassMask = 11;
    browseSettings.resultMask = 63;
    int limit = m_app->setting(QStringLiteral("General.MaxBrowseNextCalls")).toInt();

    UaByteString continuationPoint;
    UaStatus status;
    QList<OpcUa_ReferenceDescription> refs;
    std::vector<UaReferenceDescriptions> batches;
    // The browse and its continuations run beside the window; the log is any thread's.
    if (!serve(serverId, session, [&] {
            UaReferenceDescriptions found;
            status = session->browse(settings, nodeId, browseSettings, continuationPoint, found);
            batches.push_back(found);
            while (status.isGood() && continuationPoint.length() > 0) {
                UaReferenceDescriptions more;
                status = session->browseNext(settings, OpcUa_False, continuationPoint, more);
                batches.push_back(more);
                if (limit >= 0) {
                    --limit;
                    if (limit <= 0 && continuationPoint.length() > 0) {
                        log(QvelLogLevel::Warning,
                            tr("Server returned more ContinuationPoints than accepted by setting "
                               "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."),
                            serverId);
                        UaReferenceDescriptions released;
                        session->browseNext(settings, OpcUa_True, continuationPoint, released);
                        break;
                    }
                }
            }
        }))
        return UaStatus(OpcUa_BadShutdown);
    for (const UaReferenceDescriptions& batch : batches)
        for (OpcUa_UInt32 i = 0; i < batch.length(); ++i)
            refs.append(batch[i]);
    if (refs.isEmpty())
        return status;

    UaReadValueIds toRead;
    toRead.create(OpcUa_UInt32(refs.size()));
    for (int i = 0; i < refs.size(); ++i) {
        UaNodeId(refs.at(i).NodeId.NodeId).copyTo(&toRead[OpcUa_UInt32(i)].NodeId);
        toRead[OpcUa_UInt32(i)].AttributeId = attributeDataType;
    }
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    // The definitions of the fields' data types too: those of a server's own types are read from it.
    QVector<int> kinds(refs.size(), UaDataTypeDictionary::DefinitionType_None);
    QVector<UaEnumDefinition> enums(refs.size());
    QVector<UaOptionSetDefinition> optionSets(refs.size());
    if (!serve(serverId, session, [&] {
            status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, toRead, values, diagnostics);
            for (int i = 0; i < refs.size() && OpcUa_UInt32(i) < values.length(); ++i) {
                const OpcUa_DataValue& value = values[OpcUa_UInt32(i)];
                UaNodeId dataType;
                if (refs.at(i).NodeClass != OpcUa_NodeClass_Variable && refs.at(i).NodeClass != OpcUa_NodeClass_Object)
                    continue;
                if (!OpcUa_IsGood(value.StatusCode) || value.Value.ArrayType != OpcUa_VariantArrayType_Scalar ||
                    UaVariant(value.Value).toNodeId(dataType) != OpcUa_Good || dataType.isNull())
                    continue;
                kinds[i] = session->definitionType(dataType);
                if (kinds[i] == UaDataTypeDictionary::DefinitionType_Enum)
                    enums[i] = session->enumDefinition(dataType);
                else if (kinds[i] == UaDataTypeDictionary::DefinitionType_OptionSet)
                    optionSets[i] = session->optionSetDefinition(dataType);
            }
        }))
        return UaStatus(OpcUa_BadShutdown);
    if (status.isBad())
        log(QvelLogLevel::Error,
            tr("Reading the data type of event fields failed (0x%1).").arg(status.statusCode(), 8, 16, QLatin1Char('0')),
            serverId);

    for (int i = 0; i < refs.size() && OpcUa_UInt32(i) < values.length(); ++i) {
        const OpcUa_ReferenceDescription& ref = refs.at(i);
        const UaNodeId target(ref.NodeId.NodeId);
        const bool treeNode = ref.NodeClass == OpcUa_NodeClass_Variable || ref.NodeClass == OpcUa_NodeClass_Object ||
                              ref.NodeClass == OpcUa_NodeClass_ObjectType;
        // Only a node on the path from the root closes a cycle; one that two branches
        // share is shown under each.
        if (treeNode && m_visited.contains(text(target.toFullString()))) {
            log(QvelLogLevel::Warning,
                tr("The node %1 was read into the event type tree before; the cycle is not followed.")
                    .arg(text(target.toFullString())),
                serverId);
            continue;
        }
        // Shared nodes are read once per parent: a server's graph could multiply them without end.
        if (treeNode && ++m_treeNodes > maxTreeNodes) {
            if (m_treeNodes == maxTreeNodes + 1)
                log(QvelLogLevel::Warning,
                    tr("The event type tree has more than %1 nodes; its rest is not shown.").arg(maxTreeNodes), serverId);
            continue;
        }
        if (ref.NodeClass == OpcUa_NodeClass_Variable || ref.NodeClass == OpcUa_NodeClass_Object) {
            auto* node = new QvelEventNodeTypeTree(
                ref.NodeClass == OpcUa_NodeClass_Variable ? QvelEventNode::VariableField : QvelEventNode::ObjectField,
                parent);
            node->name = text(UaLocalizedText(ref.DisplayName).text());
            node->nodeId = target;
            const UaQualifiedName browseName(ref.BrowseName);
            node->browseName.namespaceIndex = browseName.namespaceIndex();
            node->browseName.nodeClass = quint16(ref.NodeClass);
            node->browseName.name = text(browseName.name());
            if (kinds.at(i) == UaDataTypeDictionary::DefinitionType_Enum)
                node->enumDefinition = enums.at(i);
            else if (kinds.at(i) == UaDataTypeDictionary::DefinitionType_OptionSet)
                node->optionSetDefinition = optionSets.at(i);
            parent->children.append(node);
            const QString key = text(target.toFullString());
            m_visited.insert(key);
            const UaStatus sub = browseTypeTree(serverId, target, node, depth + 1);
            // Lost: the model may be gone.
            if (sub.statusCode() == OpcUa_BadShutdown)
                return sub;
            m_visited.remove(key);
            if (sub.isBad())
                return sub;
        } else if (ref.NodeClass == OpcUa_NodeClass_ObjectType) {
            if (target == UaNodeId(conditionTypeId, 0) || target == UaNodeId(auditEventTypeId, 0))
                continue;
            auto* node = new QvelEventNodeTypeTree(QvelEventNode::EventType, parent);
            node->name = text(UaLocalizedText(ref.DisplayName).text());
            node->nodeId = target;
            parent->children.append(node);
            const QString key = text(target.toFullString());
            m_visited.insert(key);
            const UaStatus sub = browseTypeTree(serverId, target, node, depth + 1);
            if (sub.statusCode() == OpcUa_BadShutdown)
                return sub;
            m_visited.remove(key);
            node->updateCheckState();
            if (sub.isBad())
                return sub;
        }
    }
    return status;
}

// ---------------------------------------------------------------- subscriptions

UaStatus QvelMonitoredItemModel::createServerSubscription(quint32 serverId, ServerSubscription& entry)
{
    UaStatus result(OpcUa_BadNotFound);
    UaSession* session = m_app->session(serverId);
    if (!session)
        return result;
    m_sessions.insert(serverId);
    SubscriptionSettings settings;
    settings.publishingInterval = 1000.0;
    settings.lifetimeCount = 1200;
    settings.maxKeepAliveCount = 5;
    settings.maxNotificationsPerPublish = 0;
    settings.priority = 0;
    const OpcUa_UInt32 handle = ++m_subscriptionHandleCounter;
    settings.publishingInterval = m_app->setting(QStringLiteral("EventsPlugin.PublishingInterval")).toDouble();
    qvelSubscriptionCounts(settings.publishingInterval, m_app->setting(QStringLiteral("General.SessionTimeout")).toInt(),
                           m_app->setting(QStringLiteral("General.PublishTimeout")).toUInt(), settings.lifetimeCount,
                           settings.maxKeepAliveCount);
    log(QvelLogLevel::Info,
        tr("Creating new subscription: ClientHandle=%1, PublishingEnable=%2, LifeTimeCount=%3, MaxKeepAliveCount=%4, "
           "Priority=%5, PublishingInterval=%6")
            .arg(handle)
            .arg(1)
            .arg(settings.lifetimeCount)
            .arg(settings.maxKeepAliveCount)
            .arg(settings.priority)
            .arg(g(settings.publishingInterval)),
        serverId);
    ServiceSettings service = callSettings();
    // Kept where the destructor finds it: the model may go while the call runs.
    const auto made = std::make_shared<QPair<quint32, UaSubscription*>>(serverId, nullptr);
    m_made << made;
    UaSubscriptionCallback* const callback = this;
    const QPointer<QvelMonitoredItemModel> self(this);
    const bool goesOn = serve(serverId, session, [&] {
        result = session->createSubscription(service, callback, handle, settings, OpcUa_True, &made->second);
    });
    if (!self)
        return UaStatus(OpcUa_BadShutdown);
    UaSubscription* subscription = made->second;
    if (!goesOn) {
        // The server's session went meanwhile, and the subscription with it.
        m_made.removeOne(made);
        return UaStatus(OpcUa_BadShutdown);
    }
    if (result.isNotGood()) {
        log(QvelLogLevel::Error, tr("CreateSubscription failed with error %1.").arg(statusText(result)), serverId);
    } else {
        log(QvelLogLevel::Info, tr("CreateSubscription succeeded."), serverId);
        log(QvelLogLevel::Info,
            tr("Revised values: LifeTimeCount=%1, MaxKeepAliveCount=%2, Priority=%3, PublishingInterval=%4, "
               "SubscriptionId=%5")
                .arg(settings.lifetimeCount)
                .arg(settings.maxKeepAliveCount)
                .arg(settings.priority)
                .arg(g(settings.publishingInterval))
                .arg(subscription->subscriptionId()),
            serverId);
        entry.subscription = subscription;
        entry.clientSubscriptionHandle = handle;
    }
    QList<QvelEventNode*> roots;
    buildEventTypeTree(serverId, roots);
    if (!self) {
        qDeleteAll(roots);
        return UaStatus(OpcUa_BadShutdown);
    }
    // The caller takes the subscription over from here, unless the session took it along.
    m_made.removeOne(made);
    if (sessionOf(serverId) != session) {
        entry = ServerSubscription();
        qDeleteAll(roots);
        return UaStatus(OpcUa_BadShutdown);
    }
    qDeleteAll(m_typeTrees.value(serverId));
    m_typeTrees.insert(serverId, roots);
    return result;
}

UaEventFilter QvelMonitoredItemModel::buildEventFilter(const QvelEventNodeMonitored* row) const
{
    UaEventFilter filter;
    const OpcUa_UInt32 count = OpcUa_UInt32(row->selectClauses.size());
    for (OpcUa_UInt32 k = 0; k < count; ++k) {
        const EventFieldPath& path = row->selectClauses.at(int(k));
        UaSimpleAttributeOperand operand;
        if (path.isEmpty()) {
            operand.setTypeDefinitionId(UaNodeId(conditionTypeId, 0));
            operand.setAttributeId(attributeNodeId);
        } else {
            operand.setTypeDefinitionId(UaNodeId(baseEventTypeId, 0));
            operand.setAttributeId(path.last().nodeClass == 1 ? attributeNodeId : attributeValue);
            const OpcUa_UInt32 length = OpcUa_UInt32(path.size());
            for (OpcUa_UInt32 e = 0; e < length; ++e) {
                const EventFieldPathElement& element = path.at(int(e));
                operand.setBrowsePathElement(
                    e, UaQualifiedName(UaString(element.name.toUtf8().constData()), element.namespaceIndex), length);
            }
        }
        filter.setSelectClause(k, operand, count);
    }
    return filter;
}

void QvelMonitoredItemModel::fillParameters(QvelEventNodeMonitored* row, OpcUa_MonitoringParameters& parameters)
{
    {
        std::lock_guard<std::mutex> hold(m_rowsLock);
        row->updateSelectClauses();
    }
    parameters.ClientHandle = row->clientHandle;
    parameters.SamplingInterval = m_app->setting(QStringLiteral("EventsPlugin.SamplingInterval")).toDouble();
    parameters.QueueSize = m_app->setting(QStringLiteral("EventsPlugin.QueueSize")).toUInt();
    parameters.DiscardOldest =
        m_app->setting(QStringLiteral("EventsPlugin.DiscardOldest")).toBool() ? OpcUa_True : OpcUa_False;
    buildEventFilter(row).toExtensionObject(parameters.Filter);
}

void QvelMonitoredItemModel::fillCreateRequests(const QVector<QvelEventNodeMonitored*>& rows,
                                                UaMonitoredItemCreateRequests& requests)
{
    requests.create(OpcUa_UInt32(rows.size()));
    for (int j = 0; j < rows.size(); ++j) {
        QvelEventNodeMonitored* row = rows.at(j);
        OpcUa_MonitoredItemCreateRequest& request = requests[OpcUa_UInt32(j)];
        row->nodeId.copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = attributeEventNotifier;
        request.MonitoringMode = OpcUa_MonitoringMode_Reporting;
        fillParameters(row, request.RequestedParameters);
    }
}

void QvelMonitoredItemModel::fillModifyRequests(const QVector<QvelEventNodeMonitored*>& rows,
                                                UaMonitoredItemModifyRequests& requests)
{
    requests.create(OpcUa_UInt32(rows.size()));
    for (int j = 0; j < rows.size(); ++j) {
        QvelEventNodeMonitored* row = rows.at(j);
        OpcUa_MonitoredItemModifyRequest& request = requests[OpcUa_UInt32(j)];
        request.MonitoredItemId = row->monitoredItemId;
        fillParameters(row, request.RequestedParameters);
    }
}

void QvelMonitoredItemModel::logItemSucceeded(int k, OpcUa_UInt32 queueSize, double samplingInterval,
                                              OpcUa_StatusCode code, const OpcUa_ExtensionObject& filterResult,
                                              quint32 serverId)
{
    log(QvelLogLevel::Info,
        tr("Item %1 succeeded: RevisedQueueSize=%2, RevisedSamplingInterval=%3 [ret = %4]")
            .arg(k)
            .arg(queueSize)
            .arg(g(samplingInterval))
            .arg(m_app->statusCodeToString(code)),
        serverId);
    logEventFilterResult(filterResult, serverId);
}

void QvelMonitoredItemModel::logRequest(int k, const OpcUa_MonitoringParameters& parameters, quint32 serverId)
{
    log(QvelLogLevel::Info,
        tr("Item %1: QueueSize=%2, SamplingInterval=%3").arg(k).arg(parameters.QueueSize).arg(g(parameters.SamplingInterval)),
        serverId);
    logEventFilter(parameters.Filter, serverId);
}

bool QvelMonitoredItemModel::findOrCreateSubscription(quint32 serverId, ServerSubscription* found)
{
    // An entry whose creation failed counts as missing, so the next drop tries again.
    if (!m_subscriptions.value(serverId).subscription) {
        log(QvelLogLevel::Info, tr("No subscription available for ServerId %1").arg(serverId), serverId);
        ServerSubscription entry;
        if (createServerSubscription(serverId, entry).statusCode() == OpcUa_BadShutdown)
            return false;
        if (entry.subscription)
            m_subscriptions.insert(serverId, entry);
        else
            m_subscriptions.remove(serverId);
        log(QvelLogLevel::Info, tr("Created subscription for ServerId %1").arg(serverId), serverId);
    } else {
        log(QvelLogLevel::Info, tr("Found existing subscription for ServerId %1").arg(serverId), serverId);
    }
    *found = m_subscriptions.value(serverId);
    return true;
}

void QvelMonitoredItemModel::addEventNotifiers(quint32 serverId, const QList<UaNodeId>& nodeIds)
{
    QvelGuiQueue::assertGuiThread();
    runInTurn([this, serverId, nodeIds] {
        ServerSubscription entry;
        if (!findOrCreateSubscription(serverId, &entry) || !entry.subscription)
            return;

        // The names are read in one call first; the rows take what is known.
        const QPointer<QvelMonitoredItemModel> self(this);
        m_app->preloadTypeInfo(serverId, nodeIds);
        if (!self)
            return;
        const QvelGuiQueue::RowLookUps atOnce;
        QVector<QvelEventNodeMonitored*> added;
        for (const UaNodeId& nodeId : nodeIds) {
            auto* row = new QvelEventNodeMonitored;
            row->serverId = serverId;
            row->clientHandle = m_nextClientHandle++;
            row->name = QStringLiteral("%1 / %2").arg(m_app->serverName(serverId), m_app->typeName(serverId, nodeId, false));
            row->nodeId = nodeId;
            row->setTypeTree(m_typeTrees.value(serverId));
            added.append(row);
        }
        if (added.isEmpty())
            return;
        createItems(serverId, entry.subscription, added, true);
    });
}

bool QvelMonitoredItemModel::createItems(quint32 serverId, UaSubscription* subscription,
                                         const QVector<QvelEventNodeMonitored*>& rows, bool notify)
{
    UaMonitoredItemCreateRequests requests;
    fillCreateRequests(rows, requests);
    for (OpcUa_UInt32 k = 0; k < requests.length(); ++k)
        logRequest(int(k), requests[k].RequestedParameters, serverId);
    UaMonitoredItemCreateResults results;
    ServiceSettings settings = callSettings();
    UaStatus status;
    const QPointer<QvelMonitoredItemModel> self(this);
    const bool goesOn = serve(serverId, sessionOf(serverId), [&] {
        status = subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, requests, results);
    });
    if (!self) {
        qDeleteAll(rows);
        return false;
    }
    // The session went or its subscription with it: as a failed call.
    if (!goesOn || m_subscriptions.value(serverId).subscription != subscription)
        status = UaStatus(OpcUa_BadConnectionClosed);
    if (status.isNotGood()) {
        log(QvelLogLevel::Error, tr("CreateMonitoredItems failed with error %1.").arg(statusText(status)), serverId);
        // Restored notifiers are the project's: they stay and are tried again at the next connect.
        for (QvelEventNodeMonitored* row : rows) {
            if (notify)
                delete row;
            else
                keepWithoutItem(row);
        }
        return goesOn;
    }
    log(QvelLogLevel::Info, tr("CreateMonitoredItems succeeded."), serverId);
    for (int i = 0; i < rows.size(); ++i) {
        QvelEventNodeMonitored* row = rows.at(i);
        const OpcUa_StatusCode code =
            OpcUa_UInt32(i) < results.length() ? results[OpcUa_UInt32(i)].StatusCode : OpcUa_BadUnexpectedError;
        if (OpcUa_IsNotGood(code)) {
            log(QvelLogLevel::Error, tr("Item %1 failed with error %2.").arg(i).arg(m_app->statusCodeToString(code)), serverId);
            if (notify)
                delete row;
            else
                keepWithoutItem(row);
        } else {
            const OpcUa_MonitoredItemCreateResult& result = results[OpcUa_UInt32(i)];
            logItemSucceeded(int(i), result.RevisedQueueSize, result.RevisedSamplingInterval, result.StatusCode, result.FilterResult,
                             serverId);
            row->monitoredItemId = result.MonitoredItemId;
            row->state = int(QvelConnectionStatus::Connected);
            beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
            {
                std::lock_guard<std::mutex> hold(m_rowsLock);
                m_rows.append(row);
                m_rowByClientHandle.insert(row->clientHandle, m_rows.size() - 1);
            }
            endInsertRows();
        }
        // A restore is no change of the project.
        if (notify)
            emit modified();
    }
    refreshNow(serverId);
    return self;
}

void QvelMonitoredItemModel::keepWithoutItem(QvelEventNodeMonitored* row)
{
    row->state = int(QvelConnectionStatus::Disconnected);
    row->monitoredItemId = 0;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    {
        std::lock_guard<std::mutex> hold(m_rowsLock);
        m_rows.append(row);
        m_rowByClientHandle.insert(row->clientHandle, m_rows.size() - 1);
    }
    endInsertRows();
    m_withoutItem.insert(row);
}

bool QvelMonitoredItemModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    m_app->decodeNodeMimeData(data, serverId, nodeIds);
    if (!nodeIds.isEmpty())
        addEventNotifiers(serverId, nodeIds);
    return true;
}

void QvelMonitoredItemModel::restoreSelection(QvelEventNodeMonitored* row, const QList<EventFieldPath>& clauses,
                                              const QList<UaNodeId>& eventTypes)
{
    {
        std::lock_guard<std::mutex> hold(m_rowsLock);
        row->selectClauses = clauses;
        row->eventTypes = eventTypes;
    }
    row->applySelection(this);
    // The definitions belong to the restored clauses again: collect them from the
    // tree, whose check states now match those clauses.
    QList<EventFieldPath> collected;
    QList<UaNodeId> types;
    QMap<int, UaEnumDefinition> enums;
    QMap<int, UaOptionSetDefinition> optionSets;
    for (QvelEventNode* child : row->children)
        static_cast<QvelEventNodeTypeTree*>(child)->collectSelection(collected, types, enums, optionSets);
    QMap<int, UaEnumDefinition> enumByClause;
    QMap<int, UaOptionSetDefinition> optionSetByClause;
    for (int k = 0; k < clauses.size(); ++k) {
        const int at = collected.indexOf(clauses.at(k));
        if (at < 0)
            continue;
        if (enums.contains(at))
            enumByClause.insert(k, enums.value(at));
        if (optionSets.contains(at))
            optionSetByClause.insert(k, optionSets.value(at));
    }
    std::lock_guard<std::mutex> hold(m_rowsLock);
    row->enumDefinitions = enumByClause;
    row->optionSetDefinitions = optionSetByClause;
}

void QvelMonitoredItemModel::applyChanges()
{
    QvelGuiQueue::assertGuiThread();
    runInTurn([this] {
        const QPointer<QvelMonitoredItemModel> self(this);
        QMap<quint32, QVector<QvelEventNodeMonitored*>> groups;
        QMap<QvelEventNodeMonitored*, QPair<QList<EventFieldPath>, QList<UaNodeId>>> saved;
        for (QvelEventNodeMonitored* row : m_rows) {
            groups[row->serverId].append(row);
            saved.insert(row, qMakePair(row->selectClauses, row->eventTypes));
        }
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            const quint32 serverId = it.key();
            const QVector<QvelEventNodeMonitored*>& rows = it.value();
            UaSubscription* subscription = m_subscriptions.value(serverId).subscription;
            if (!subscription)
                continue;
            log(QvelLogLevel::Info, tr("Found existing subscription for ServerId %1").arg(serverId), serverId);
            UaMonitoredItemModifyRequests requests;
            fillModifyRequests(rows, requests);
            for (OpcUa_UInt32 k = 0; k < requests.length(); ++k)
                logRequest(int(k), requests[k].RequestedParameters, serverId);
            UaMonitoredItemModifyResults results;
            ServiceSettings settings = callSettings();
            UaStatus status;
            // Rows removed meanwhile are not touched again.
            QVector<QPair<QvelEventNodeMonitored*, quint32>> handles;
            for (QvelEventNodeMonitored* row : rows)
                handles.append(qMakePair(row, row->clientHandle));
            const bool goesOn = serve(serverId, sessionOf(serverId), [&] {
                status = subscription->modifyMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, requests, results);
            });
            if (!self)
                return;
            const auto there = [this, &handles](int k) {
                const auto found = m_rowByClientHandle.constFind(handles.at(k).second);
                return found != m_rowByClientHandle.constEnd() && m_rows.value(found.value()) == handles.at(k).first;
            };
            if (!goesOn)
                status = UaStatus(OpcUa_BadConnectionClosed);
            if (status.isNotGood()) {
                for (int k = 0; k < rows.size(); ++k)
                    if (there(k))
                        restoreSelection(rows.at(k), saved.value(rows.at(k)).first, saved.value(rows.at(k)).second);
                log(QvelLogLevel::Error, tr("ModifyMonitoredItems failed with error %1.").arg(statusText(status)), serverId);
                continue;
            }
            log(QvelLogLevel::Info, tr("ModifyMonitoredItems succeeded."), serverId);
            for (OpcUa_UInt32 k = 0; k < results.length(); ++k) {
                const OpcUa_MonitoredItemModifyResult& result = results[k];
                if (OpcUa_IsNotGood(result.StatusCode)) {
                    log(QvelLogLevel::Error,
                        tr("Item %1 failed with error %2.").arg(k).arg(m_app->statusCodeToString(result.StatusCode)), serverId);
                    if (int(k) < rows.size() && there(int(k))) {
                        QvelEventNodeMonitored* row = rows.at(int(k));
                        restoreSelection(row, saved.value(row).first, saved.value(row).second);
                    }
                } else {
                    logItemSucceeded(int(k), result.RevisedQueueSize, result.RevisedSamplingInterval, result.StatusCode, result.FilterResult,
                                     serverId);
                    emit modified();
                }
            }
            refreshNow(serverId);
            if (!self)
                return;
        }
    });
}

bool QvelMonitoredItemModel::removeRows(int row, int count, const QModelIndex& parent)
{
    QvelGuiQueue::assertGuiThread();
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    QMap<quint32, QList<QPair<quint32, UaNodeId>>> collected;
    for (int i = row; i < row + count; ++i) {
        const QvelEventNodeMonitored* node = m_rows.at(i);
        // An item of a subscription that lives on (also through an interrupted
        // connection) is deleted on the server, now or once it is connected again.
        if (m_withoutItem.contains(const_cast<QvelEventNodeMonitored*>(node)) ||
            !m_subscriptions.value(node->serverId).subscription)
            continue;
        if (node->state == 2 || node->state == 5)
            collected[node->serverId].append(qMakePair(node->monitoredItemId, node->nodeId));
        else
            m_pendingDeletes[node->serverId].append(qMakePair(node->monitoredItemId, node->nodeId));
    }
    QSet<quint32> servers;
    for (int i = row + count - 1; i >= row; --i) {
        servers.insert(m_rows.at(i)->serverId);
        removeRowQuietly(i);
    }
    // The rows are gone at once; their items go in turn with the model's other calls.
    runInTurn([this, collected, servers] {
        for (auto it = collected.constBegin(); it != collected.constEnd(); ++it)
            if (!deleteItems(it.key(), it.value()))
                return;
        for (const quint32 serverId : servers) {
            if (!m_pendingDeletes.contains(serverId) && !deleteSubscriptionWithoutRows(serverId))
                return;
        }
    });
    return true;
}

bool QvelMonitoredItemModel::deleteItems(quint32 serverId, const QList<QPair<quint32, UaNodeId>>& items)
{
    UaSubscription* subscription = m_subscriptions.value(serverId).subscription;
    UaSession* session = sessionOf(serverId);
    if (!subscription || !session || items.isEmpty())
        return true;
    UaUInt32Array ids;
    ids.create(OpcUa_UInt32(items.size()));
    for (int k = 0; k < items.size(); ++k)
        ids[OpcUa_UInt32(k)] = items.at(k).first;
    UaStatusCodeArray results;
    ServiceSettings settings = callSettings();
    UaStatus status;
    const QPointer<QvelMonitoredItemModel> self(this);
    const bool goesOn = serve(serverId, session, [&] { status = subscription->deleteMonitoredItems(settings, ids, results); });
    if (!self)
        return false;
    if (status.isNotGood()) {
        log(QvelLogLevel::Error, tr("DeleteMonitoredItem failed [ret = %1]").arg(m_app->statusCodeToString(status.statusCode())),
            serverId);
        return goesOn;
    }
    log(QvelLogLevel::Info,
        tr("DeleteMonitoredItems succeeded [ret = %1]").arg(m_app->statusCodeToString(status.statusCode())), serverId);
    for (int k = 0; k < items.size() && OpcUa_UInt32(k) < results.length(); ++k) {
        const OpcUa_StatusCode code = results[OpcUa_UInt32(k)];
        log(OpcUa_IsGood(code) ? QvelLogLevel::Info : QvelLogLevel::Error,
            tr("Removing item '%1' %2 [ret = %3]")
                .arg(text(items.at(k).second.toFullString()), OpcUa_IsGood(code) ? tr("succeeded") : tr("failed"),
                     m_app->statusCodeToString(code)),
            serverId);
    }
    return goesOn;
}

bool QvelMonitoredItemModel::deleteSubscriptionWithoutRows(quint32 serverId)
{
    for (const QvelEventNodeMonitored* node : qAsConst(m_rows)) {
        if (node->serverId == serverId)
            return true;
    }
    ServerSubscription entry = m_subscriptions.value(serverId);
    UaSession* session = sessionOf(serverId);
    if (session && entry.subscription) {
        ServiceSettings settings = callSettings();
        UaStatus status;
        // Out of the map first: nothing served meanwhile uses it any more.
        m_subscriptions.remove(serverId);
        const QPointer<QvelMonitoredItemModel> self(this);
        serve(serverId, session, [&] { status = session->deleteSubscription(settings, &entry.subscription, 100); });
        if (!self)
            return false;
        log(status.isGood() ? QvelLogLevel::Info : QvelLogLevel::Error,
            tr("DeleteSubscription %1 [ret = %2]")
                .arg(status.isGood() ? tr("succeeded") : tr("failed"), m_app->statusCodeToString(status.statusCode())),
            serverId);
    }
    m_sessions.remove(serverId);
    m_subscriptions.remove(serverId);
    return true;
}

void QvelMonitoredItemModel::removeServer(quint32 serverId)
{
    QvelGuiQueue::assertGuiThread();
    for (;;) {
        int first = -1;
        for (int i = 0; i < m_rows.size() && first < 0; ++i)
            if (m_rows.at(i)->serverId == serverId)
                first = i;
        if (first < 0)
            break;
        int last = first;
        while (last + 1 < m_rows.size() && m_rows.at(last + 1)->serverId == serverId)
            ++last;
        removeRows(first, last - first + 1, QModelIndex());
    }
    m_sessions.remove(serverId);
    qDeleteAll(m_typeTrees.value(serverId));
    m_typeTrees.remove(serverId);
    m_lastStatus.remove(serverId);
}

// ---------------------------------------------------------------- condition refresh and filter log

void QvelMonitoredItemModel::refresh(unsigned int serverId)
{
    QvelGuiQueue::assertGuiThread();
    runInTurn([this, serverId] { refreshNow(serverId); });
}

void QvelMonitoredItemModel::refreshNow(unsigned int serverId)
{
    QList<quint32> ids;
    if (serverId == allServers)
        ids = m_subscriptions.keys();
    else
        ids.append(serverId);
    ServiceSettings settings = callSettings();
    for (quint32 id : ids) {
        const ServerSubscription entry = m_subscriptions.value(id);
        if (!entry.subscription) {
            log(QvelLogLevel::Warning,
                tr("No subscription exists for server %1, skip calling refresh.").arg(m_app->serverName(id)), id);
            continue;
        }
        UaSession* session = sessionOf(id);
        if (!session) {
            log(QvelLogLevel::Warning, tr("No session exists for server %1, skip calling refresh.").arg(m_app->serverName(id)),
                id);
            continue;
        }
        MethodCallRequest request;
        request.objectId = UaNodeId(conditionTypeId, 0);
        request.methodId = UaNodeId(conditionRefreshId, 0);
        request.inputArguments.create(1);
        UaVariant(OpcUa_UInt32(entry.subscription->subscriptionId())).copyTo(&request.inputArguments[0]);
        MethodCallResult result;
        const QPointer<QvelMonitoredItemModel> self(this);
        serve(id, session, [&] { session->call(settings, request, result); });
        if (!self)
            return;
        log(QvelLogLevel::Info,
            tr("Call ConditionRefresh returned %1 for ServerId %2.")
                .arg(m_app->statusCodeToString(result.status.statusCode()), m_app->serverName(id)),
            id);
    }
}

void QvelMonitoredItemModel::logEventFilter(const OpcUa_ExtensionObject& filter, unsigned int serverId)
{
    const auto* body = static_cast<const OpcUa_EventFilter*>(decodedBody(filter, eventFilterTypeId));
    if (!body)
        return;
    log(QvelLogLevel::Data, tr("SelectClause:"), serverId);
    for (OpcUa_Int32 i = 0; i < body->NoOfSelectClauses && body->SelectClauses; ++i) {
        const OpcUa_SimpleAttributeOperand& clause = body->SelectClauses[i];
        log(QvelLogLevel::Data, tr("    SelectClause [%1]:").arg(i), serverId);
        log(QvelLogLevel::Data,
            tr("        TypeDefinitionId: %1").arg(text(UaNodeId(clause.TypeDefinitionId).toFullString())), serverId);
        QString path;
        for (OpcUa_Int32 e = 0; e < clause.NoOfBrowsePath && clause.BrowsePath; ++e) {
            const UaQualifiedName name(clause.BrowsePath[e]);
            if (e > 0)
                path += QLatin1Char('/');
            if (name.namespaceIndex() != 0)
                path += tr("%1:").arg(name.namespaceIndex());
            path += text(name.name());
        }
        log(QvelLogLevel::Data, tr("        BrowsePath: %1").arg(path), serverId);
        log(QvelLogLevel::Data, tr("        AttributeId: %1").arg(clause.AttributeId), serverId);
    }
}

void QvelMonitoredItemModel::logEventFilterResult(const OpcUa_ExtensionObject& filterResult, unsigned int serverId)
{
    const auto* body = static_cast<const OpcUa_EventFilterResult*>(decodedBody(filterResult, eventFilterResultTypeId));
    if (!body)
        return;
    log(QvelLogLevel::Data, tr("SelectClauseResult:"), serverId);
    for (OpcUa_Int32 i = 0; i < body->NoOfSelectClauseResults && body->SelectClauseResults; ++i)
        log(QvelLogLevel::Data,
            tr("    SelectClause [%1]: %2").arg(i).arg(m_app->statusCodeToString(body->SelectClauseResults[i])), serverId);
    const OpcUa_ContentFilterResult& where = body->WhereClauseResult;
    if (where.NoOfElementResults <= 0 || !where.ElementResults)
        return;
    log(QvelLogLevel::Data, tr("WhereClauseResult:"), serverId);
    for (OpcUa_Int32 j = 0; j < where.NoOfElementResults; ++j) {
        const OpcUa_ContentFilterElementResult& element = where.ElementResults[j];
        log(QvelLogLevel::Data,
            tr("    Element [%1]: %2").arg(j).arg(m_app->statusCodeToString(element.StatusCode)), serverId);
        if (element.NoOfOperandStatusCodes <= 0 || !element.OperandStatusCodes)
            continue;
        log(QvelLogLevel::Data, tr("        OperandStatusCodes:"), serverId);
        for (OpcUa_Int32 k = 0; k < element.NoOfOperandStatusCodes; ++k)
            log(QvelLogLevel::Data,
                tr("           Operand [%1]: %2").arg(k).arg(m_app->statusCodeToString(element.OperandStatusCodes[k])),
                serverId);
    }
}

// ---------------------------------------------------------------- event delivery

void QvelMonitoredItemModel::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    // The subscription maps and rows belong to the GUI thread, and deleting the
    // subscription from its own callback would wait for itself.
    std::lock_guard<std::mutex> hold(m_rowsLock);
    if (m_closed)
        return;
    const UaStatus copy(status);
    QvelGuiQueue::post(m_guard, [this, clientSubscriptionHandle, copy] {
        subscriptionStatusOnGuiThread(clientSubscriptionHandle, copy);
    });
}

void QvelMonitoredItemModel::newEvents(OpcUa_UInt32, UaEventFieldLists& eventFieldList)
{
    QList<QvelEvent> events;
    QList<quint32> refreshes;
    std::lock_guard<std::mutex> hold(m_rowsLock);
    if (m_closed)
        return;
    for (OpcUa_UInt32 i = 0; i < eventFieldList.length(); ++i) {
        const OpcUa_EventFieldList& fields = eventFieldList[i];
        const auto found = m_rowByClientHandle.constFind(fields.ClientHandle);
        if (found == m_rowByClientHandle.constEnd() || found.value() < 0 || found.value() >= m_rows.size())
            continue;
        const QvelEventNodeMonitored* row = m_rows.at(found.value());
        QvelEvent event;
        event.serverId = row->serverId;
        event.clientHandle = row->clientHandle;
        event.notifierName = row->name;
        event.eventFields = fieldMap(row, fields.EventFields, fields.NoOfEventFields);
        const auto type = event.eventFields.constFind(QStringLiteral("EventType"));
        if (type != event.eventFields.constEnd()) {
            UaNodeId typeId;
            if (OpcUa_IsGood(type.value().value.toNodeId(typeId)) && typeId == UaNodeId(refreshRequiredEventTypeId, 0))
                refreshes.append(row->serverId);
        }
        events.append(event);
    }
    if (events.isEmpty())
        return;
    // Posted under the lock: the destructor closes the guard only after taking it.
    QvelGuiQueue::post(m_guard, [this, events, refreshes] { deliver(events, refreshes); });
}

void QvelMonitoredItemModel::deliver(const QList<QvelEvent>& events, const QList<quint32>& refreshes)
{
    emit newEvents(events);
    for (quint32 serverId : refreshes) {
        log(QvelLogLevel::Info, tr("Received RefreshRequiredEvent, calling ConditionRefresh"), serverId);
        refresh(serverId); // in turn
    }
}

// ---------------------------------------------------------------- connection and subscription status

UaSession* QvelMonitoredItemModel::cachedSession(quint32 serverId)
{
    UaSession* session = m_app->session(serverId);
    if (session)
        m_sessions.insert(serverId);
    return session;
}

void QvelMonitoredItemModel::removeRowQuietly(int row)
{
    QvelEventNodeMonitored* node = m_rows.at(row);
    m_withoutItem.remove(node);
    emit itemRemoved(node);
    beginRemoveRows(QModelIndex(), row, row);
    {
        std::lock_guard<std::mutex> hold(m_rowsLock);
        m_rowByClientHandle.remove(node->clientHandle);
        m_rows.remove(row);
        for (int j = row; j < m_rows.size(); ++j)
            m_rowByClientHandle.insert(m_rows.at(j)->clientHandle, j);
    }
    delete node;
    endRemoveRows();
}

void QvelMonitoredItemModel::serverStatusChanged(quint32 serverId, QvelConnectionStatus status,
                                                 const NamespaceMap& namespaceMap)
{
    QvelGuiQueue::assertGuiThread();
    const int code = int(status);
    if (status == QvelConnectionStatus::Connected && !namespaceMap.isEmpty()) {
        for (int i = 0; i < m_rows.size();) {
            QvelEventNodeMonitored* row = m_rows.at(i);
            if (row->serverId != serverId) {
                ++i;
                continue;
            }
            const auto mapped = namespaceMap.constFind(row->nodeId.namespaceIndex());
            if (mapped == namespaceMap.constEnd()) {
                log(QvelLogLevel::Warning,
                    tr("Can't find namespace of node %1 in changed namespace table, removing it from view")
                        .arg(text(row->nodeId.toFullString())),
                    serverId);
                removeRowQuietly(i);
                continue;
            }
            row->nodeId.setNamespaceIndex(mapped.value());
            const QModelIndex index = createIndex(i, 0, row);
            emit dataChanged(index, index);
            ++i;
        }
    }
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->serverId != serverId)
            continue;
        m_rows.at(i)->state = code;
        if (first < 0)
            first = i;
        last = i;
    }
    const bool hasRows = first >= 0;
    if (hasRows && status != QvelConnectionStatus::NewSessionCreated)
        emit dataChanged(createIndex(first, 0, m_rows.at(first)), createIndex(last, 0, m_rows.at(last)));
    const auto last_ = m_lastStatus.constFind(serverId);
    const int previous = last_ == m_lastStatus.constEnd() ? -1 : last_.value();
    m_lastStatus.insert(serverId, code);
    // The rows show the state at once; the calls run in turn, beside the window.
    runInTurn([this, serverId, status, previous] { serverStatusCalls(serverId, status, previous); });
}

void QvelMonitoredItemModel::serverStatusCalls(quint32 serverId, QvelConnectionStatus status, int previous)
{
    bool hasRows = false;
    for (const QvelEventNodeMonitored* row : qAsConst(m_rows))
        hasRows = hasRows || row->serverId == serverId;
    // Notifiers removed while the connection was interrupted: their items go now.
    if ((status == QvelConnectionStatus::Connected || status == QvelConnectionStatus::NewSessionCreated) &&
        m_pendingDeletes.contains(serverId)) {
        const QList<QPair<quint32, UaNodeId>> pending = m_pendingDeletes.take(serverId);
        if (!deleteItems(serverId, pending) || !deleteSubscriptionWithoutRows(serverId))
            return;
    }
    if (status == QvelConnectionStatus::Disconnected) {
        // Items still to delete go with their subscription.
        m_pendingDeletes.remove(serverId);
        ServerSubscription entry = m_subscriptions.take(serverId);
        UaSession* session = sessionOf(serverId);
        if (session && entry.subscription) {
            ServiceSettings settings = callSettings();
            serve(serverId, session, [&] { session->deleteSubscription(settings, &entry.subscription, 100); });
        }
    } else if (status == QvelConnectionStatus::Connected && hasRows) {
        if (!m_subscriptions.value(serverId).subscription) {
            ServerSubscription entry;
            if (createServerSubscription(serverId, entry).statusCode() == OpcUa_BadShutdown)
                return;
            m_subscriptions.insert(serverId, entry);
            if (recreateMonitoredItems(serverId).statusCode() == OpcUa_BadShutdown)
                return;
        } else if (recreateMonitoredItems(serverId, true).statusCode() == OpcUa_BadShutdown) {
            return;
        }
        if (previous < 0 || previous == int(QvelConnectionStatus::Connecting)) {
            log(QvelLogLevel::Info, tr("Calling ConditionRefresh to get current conditions"), serverId);
            refreshNow(serverId);
        } else if (previous != int(QvelConnectionStatus::NewSessionCreated)) {
            log(QvelLogLevel::Info, tr("Session could be restored, calling ConditionRefresh"), serverId);
            refreshNow(serverId);
        }
    }
}

void QvelMonitoredItemModel::subscriptionStatusOnGuiThread(quint32 clientSubscriptionHandle, const UaStatus& status)
{
    runInTurn([this, clientSubscriptionHandle, status] { subscriptionStatusCalls(clientSubscriptionHandle, status); });
}

void QvelMonitoredItemModel::subscriptionStatusCalls(quint32 clientSubscriptionHandle, const UaStatus& status)
{
    quint32 serverId = allServers;
    for (auto it = m_subscriptions.constBegin(); it != m_subscriptions.constEnd(); ++it)
        if (it.value().subscription && it.value().clientSubscriptionHandle == clientSubscriptionHandle)
            serverId = it.key();
    log(QvelLogLevel::Info,
        tr("Status of subscription %1 changed to %2")
            .arg(clientSubscriptionHandle)
            .arg(m_app->statusCodeToString(status.statusCode())),
        serverId);
    if (!status.isBad() || serverId == allServers)
        return;
    ServerSubscription entry = m_subscriptions.value(serverId);
    m_subscriptions.insert(serverId, ServerSubscription());
    if (UaSession* session = sessionOf(serverId)) {
        ServiceSettings settings = callSettings();
        const QPointer<QvelMonitoredItemModel> self(this);
        serve(serverId, session, [&] { session->deleteSubscription(settings, &entry.subscription, 100); });
        if (!self)
            return;
    }
    bool hasRows = false;
    for (const QvelEventNodeMonitored* row : m_rows)
        hasRows = hasRows || row->serverId == serverId;
    if (!hasRows) {
        m_subscriptions.remove(serverId);
        return;
    }
    ServerSubscription fresh;
    if (createServerSubscription(serverId, fresh).statusCode() == OpcUa_BadShutdown)
        return;
    m_subscriptions.insert(serverId, fresh);
    if (recreateMonitoredItems(serverId).statusCode() == OpcUa_BadShutdown)
        return;
    refreshNow(serverId);
}

UaStatus QvelMonitoredItemModel::recreateMonitoredItems(quint32 serverId, bool onlyWithoutItem)
{
    QvelGuiQueue::assertGuiThread();
    UaStatus result(OpcUa_BadNotFound);
    UaSubscription* subscription = m_subscriptions.value(serverId).subscription;
    if (!sessionOf(serverId) || !subscription)
        return result;
    ServiceSettings settings = callSettings();
    const QList<QvelEventNode*> roots = m_typeTrees.value(serverId);
    QVector<QvelEventNodeMonitored*> rows;
    for (int i = 0; i < m_rows.size(); ++i) {
        QvelEventNodeMonitored* row = m_rows.at(i);
        if (row->serverId != serverId || (onlyWithoutItem && !m_withoutItem.contains(row)))
            continue;
        if (row->children.isEmpty() && !roots.isEmpty()) {
            beginInsertRows(createIndex(i, 0, row), 0, roots.size() - 1);
            row->setTypeTree(roots);
            endInsertRows();
            row->applySelection(this);
        }
        rows.append(row);
    }
    if (rows.isEmpty())
        return UaStatus(OpcUa_Good);
    UaMonitoredItemCreateRequests requests;
    fillCreateRequests(rows, requests);
    for (OpcUa_UInt32 k = 0; k < requests.length(); ++k)
        logRequest(int(k), requests[k].RequestedParameters, serverId);
    UaMonitoredItemCreateResults results;
    QVector<quint32> handles;
    for (const QvelEventNodeMonitored* row : qAsConst(rows))
        handles.append(row->clientHandle);
    const QPointer<QvelMonitoredItemModel> self(this);
    const bool goesOn = serve(serverId, sessionOf(serverId), [&] {
        result = subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, requests, results);
    });
    if (!self)
        return UaStatus(OpcUa_BadShutdown);
    // Rows removed meanwhile are dropped from the answer's handling.
    for (int i = 0; i < rows.size(); ++i) {
        const auto found = m_rowByClientHandle.constFind(handles.at(i));
        if (found == m_rowByClientHandle.constEnd() || m_rows.value(found.value()) != rows.at(i))
            rows[i] = nullptr;
    }
    if (!goesOn || m_subscriptions.value(serverId).subscription != subscription) {
        for (QvelEventNodeMonitored* row : qAsConst(rows))
            if (row)
                m_withoutItem.insert(row);
        return UaStatus(OpcUa_BadShutdown);
    }
    if (result.isNotGood()) {
        log(QvelLogLevel::Error, tr("CreateMonitoredItems failed with error '%1'").arg(m_app->statusCodeToString(result.statusCode())),
            serverId);
        for (QvelEventNodeMonitored* row : rows)
            if (row)
                m_withoutItem.insert(row);
        return result;
    }
    log(QvelLogLevel::Info, tr("CreateMonitoredItems succeeded"), serverId);
    for (int i = 0; i < rows.size() && OpcUa_UInt32(i) < results.length(); ++i) {
        const OpcUa_MonitoredItemCreateResult& item = results[OpcUa_UInt32(i)];
        if (!rows.at(i))
            continue;
        if (OpcUa_IsGood(item.StatusCode)) {
            logItemSucceeded(int(i), item.RevisedQueueSize, item.RevisedSamplingInterval, item.StatusCode, item.FilterResult,
                             serverId);
            rows.at(i)->monitoredItemId = item.MonitoredItemId;
            m_withoutItem.remove(rows.at(i));
        } else {
            log(QvelLogLevel::Info, tr("Item %1 failed [ret = %4]").arg(i).arg(m_app->statusCodeToString(item.StatusCode)),
                serverId);
            m_withoutItem.insert(rows.at(i));
        }
    }
    return result;
}

// ---------------------------------------------------------------- event history

QList<QvelEvent> QvelMonitoredItemModel::readEventHistory(const QDateTime& start, const QDateTime& end)
{
    QvelGuiQueue::assertGuiThread();
    QList<QvelEvent> events;
    if (m_readingHistory)
        return events;
    m_readingHistory = true;
    m_cancelHistory = false;
    // The calls run while the window serves events: rows, the view and this model may
    // go meanwhile, so every row is looked for again after each call.
    const QPointer<QvelMonitoredItemModel> self(this);
    const auto stillThere = [this](const QvelEventNodeMonitored* row, quint32 clientHandle) {
        return m_rows.contains(const_cast<QvelEventNodeMonitored*>(row)) && row->clientHandle == clientHandle;
    };
    // No more than the history list keeps: an endless server would otherwise fill memory.
    const int limit = int(std::min<uint>(
        m_app->setting(QStringLiteral("EventsPlugin.MaxEventLogEntries"), 1000u).toUInt(), uint(INT_MAX)));
    bool stopped = false;
    QMap<quint32, QVector<QPair<QvelEventNodeMonitored*, quint32>>> groups;
    for (QvelEventNodeMonitored* row : m_rows)
        groups[row->serverId].append(qMakePair(row, row->clientHandle));
    for (auto it = groups.constBegin(); it != groups.constEnd() && !stopped; ++it) {
        const quint32 serverId = it.key();
        if (!m_app->session(serverId))
            continue;
        ServiceSettings settings = callSettings();
        HistoryReadEventSettings context;
        context.timestampsToReturn = OpcUa_TimestampsToReturn_Both;
        context.numValuesPerNode = m_app->setting(QStringLiteral("EventsPlugin.History.NumValuesPerNode"), 1000u).toUInt();
        context.startTime = m_app->toUaDateTime(start);
        context.endTime = m_app->toUaDateTime(end);
        UaHistoryReadValueIds nodes;
        nodes.create(1);
        for (const auto& entry : it.value()) {
            QvelEventNodeMonitored* row = entry.first;
            if (stopped || !stillThere(row, entry.second))
                continue;
            context.eventFilter = buildEventFilter(row);
            context.releaseContinuationPoints = OpcUa_False;
            OpcUa_HistoryReadValueId_Clear(&nodes[0]);
            row->nodeId.copyTo(&nodes[0].NodeId);
            const quint32 maxCalls = m_app->setting(QStringLiteral("EventsPlugin.History.MaxReadNextCalls"), 1000u).toUInt();
            const QString node = text(row->nodeId.toFullString());
            const QString notifierName = row->name;
            FieldKeys keys;
            {
                std::lock_guard<std::mutex> hold(m_rowsLock);
                keys = fieldKeys(row);
            }
            bool release = false;
            for (quint32 n = 0;; ++n) {
                release = release || n == maxCalls;
                context.releaseContinuationPoints = release ? OpcUa_True : OpcUa_False;
                HistoryReadEventResults results;
                UaDiagnosticInfos diagnostics;
                UaStatus status;
                UaSession* session = m_app->session(serverId);
                if (!session)
                    break;
                // The records are made on the worker too: a page of thousands of events
                // would otherwise hold the window.
                const int room = std::max(0, limit - events.size());
                QList<QvelEvent> page;
                QvelGuiQueue::runServingEvents([&] {
                    status = session->historyReadEvent(settings, context, nodes, results, diagnostics);
                    if (status.isNotGood() || results.length() != 1 || results[0].status.isNotGood())
                        return;
                    const HistoryReadEventResult& result = results[0];
                    for (OpcUa_UInt32 e = 0; e < result.events.length() && page.size() < room; ++e) {
                        QvelEvent event;
                        event.serverId = serverId;
                        event.clientHandle = 0;
                        event.notifierName = notifierName;
                        event.eventFields = fieldMap(keys, result.events[e].EventFields, result.events[e].NoOfEventFields);
                        page.append(event);
                    }
                });
                if (!self)
                    return QList<QvelEvent>();
                OpcUa_ByteString_Clear(&nodes[0].ContinuationPoint);
                if (status.isGood())
                    status = results.length() != 1
                                 ? UaStatus(release ? OpcUa_BadRequestCancelledByClient : OpcUa_BadStructureMissing)
                                 : results[0].status;
                if (status.isNotGood()) {
                    log(QvelLogLevel::Error,
                        tr("HistoryReadEvent on node %1 returned error [%2]").arg(node, m_app->statusCodeToString(status.statusCode())),
                        serverId);
                } else {
                    const HistoryReadEventResult& result = results[0];
                    log(QvelLogLevel::Info,
                        tr("HistoryReadEvent on node %1 returned %2 events [%3]")
                            .arg(node, QString::number(result.events.length()), m_app->statusCodeToString(status.statusCode())),
                        serverId);
                    if (stillThere(row, entry.second))
                        events += page;
                    if (result.continuationPoint.length() > 0)
                        result.continuationPoint.copyTo(&nodes[0].ContinuationPoint);
                }
                if (nodes[0].ContinuationPoint.Length <= 0 || n + 1 > maxCalls || release)
                    break;
                // A point left open is released with one more call.
                if (m_cancelHistory) {
                    log(QvelLogLevel::Error, tr("HistoryReadEvent was cancelled. Releasing current ContinuationPoint."),
                        serverId);
                    release = stopped = true;
                } else if (events.size() >= limit) {
                    log(QvelLogLevel::Error,
                        tr("HistoryReadEvent stopped after %1 events, the most the history list keeps (setting "
                           "'EventsPlugin.MaxEventLogEntries'). Releasing current ContinuationPoint.")
                            .arg(events.size()),
                        serverId);
                    release = stopped = true;
                } else if (!stillThere(row, entry.second)) {
                    release = true;
                }
            }
            stopped = stopped || m_cancelHistory;
        }
    }
    m_readingHistory = false;
    m_cancelHistory = false;
    return events;
}

void QvelMonitoredItemModel::cancelEventHistory()
{
    if (m_readingHistory)
        m_cancelHistory = true;
}

// ---------------------------------------------------------------- project file

void QvelMonitoredItemModel::saveSettings(QSettings* settings)
{
    for (const QvelEventNodeMonitored* row : m_rows) {
        settings->beginGroup(QString::number(row->serverId));
        settings->beginGroup(QString::number(row->clientHandle));
        settings->setValue(QStringLiteral("Name"), row->name);
        settings->setValue(QStringLiteral("NodeId"), text(row->nodeId.toString()));
        settings->beginGroup(QStringLiteral("SelectClause"));
        for (int j = 0; j < row->selectClauses.size(); ++j)
            settings->setValue(QString::number(j), browsePathToString(row->selectClauses.at(j)));
        settings->endGroup();
        settings->beginGroup(QStringLiteral("EventTypes"));
        for (int k = 0; k < row->eventTypes.size(); ++k)
            settings->setValue(QString::number(k), text(row->eventTypes.at(k).toString()));
        settings->endGroup();
        settings->endGroup();
        settings->endGroup();
    }
}

void QvelMonitoredItemModel::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    QvelGuiQueue::assertGuiThread();
    // Handles taken by the rows there are and by the file; a handle used twice gets a
    // fresh one above all of them, so events never reach the wrong row.
    QSet<quint32> taken;
    for (const QvelEventNodeMonitored* row : m_rows)
        taken.insert(row->clientHandle);
    quint32 highest = m_nextClientHandle;
    const QStringList serverGroups = settings->childGroups();
    for (const QString& serverGroup : serverGroups) {
        bool isNumber = false;
        const quint32 savedId = serverGroup.toUInt(&isNumber);
        if (!isNumber || !serverIdMap.contains(savedId))
            continue;
        settings->beginGroup(serverGroup);
        for (const QString& rowGroup : settings->childGroups())
            highest = std::max(highest, rowGroup.toUInt() + 1);
        settings->endGroup();
    }
    for (const QString& serverGroup : serverGroups) {
        bool isNumber = false;
        const quint32 savedId = serverGroup.toUInt(&isNumber);
        if (!isNumber)
            continue;
        if (!serverIdMap.contains(savedId)) {
            log(QvelLogLevel::Warning,
                tr("Server %1 of the project file is not in the project, skipping its monitored items").arg(savedId),
                allServers);
            continue;
        }
        const quint32 serverId = serverIdMap.value(savedId);
        QVector<QvelEventNodeMonitored*> restored;
        settings->beginGroup(serverGroup);
        for (const QString& rowGroup : settings->childGroups()) {
            settings->beginGroup(rowGroup);
            auto* row = new QvelEventNodeMonitored;
            row->name = settings->value(QStringLiteral("Name")).toString();
            row->serverId = serverId;
            row->nodeId = UaNodeId::fromXmlString(UaString(settings->value(QStringLiteral("NodeId")).toString().toUtf8().constData()));
            row->clientHandle = rowGroup.toUInt();
            if (taken.contains(row->clientHandle))
                row->clientHandle = highest++;
            taken.insert(row->clientHandle);
            settings->beginGroup(QStringLiteral("SelectClause"));
            for (const QString& key : settings->childKeys())
                row->selectClauses.append(browsePathFromString(settings->value(key).toString()));
            settings->endGroup();
            settings->beginGroup(QStringLiteral("EventTypes"));
            for (const QString& key : settings->childKeys())
                row->eventTypes.append(
                    UaNodeId::fromXmlString(UaString(settings->value(key).toString().toUtf8().constData())));
            settings->endGroup();
            settings->endGroup();
            if (row->clientHandle >= m_nextClientHandle)
                m_nextClientHandle = row->clientHandle + 1;
            restored.append(row);
        }
        settings->endGroup();
        m_nextClientHandle = std::max(m_nextClientHandle, highest);

        // The calls run beside the window, in turn with the model's others.
        runInTurn([this, serverId, restored] {
            UaSession* session = cachedSession(serverId);
            ServerSubscription entry;
            if (session && session->isConnected()) {
                if (!findOrCreateSubscription(serverId, &entry)) {
                    qDeleteAll(restored);
                    return;
                }
            }
            if (entry.subscription) {
                if (!restored.isEmpty())
                    createRestoredItems(serverId, entry.subscription, restored);
                return;
            }
            for (QvelEventNodeMonitored* row : restored) {
                row->state = int(QvelConnectionStatus::Disconnected);
                beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
                {
                    std::lock_guard<std::mutex> hold(m_rowsLock);
                    m_rows.append(row);
                    m_rowByClientHandle.insert(row->clientHandle, m_rows.size() - 1);
                }
                endInsertRows();
            }
        });
    }
}

void QvelMonitoredItemModel::createRestoredItems(quint32 serverId, UaSubscription* subscription,
                                                 QVector<QvelEventNodeMonitored*> rows)
{
    for (QvelEventNodeMonitored* row : rows) {
        row->setTypeTree(m_typeTrees.value(serverId));
        row->applySelection(this);
    }
    createItems(serverId, subscription, rows, false);
}
