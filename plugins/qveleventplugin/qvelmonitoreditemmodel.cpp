/*
 * Keeps the event notifiers watched on OPC UA servers as an item model: a top row stands for one
 * monitored item, and the event type tree below it holds the check marks that become its event
 * filter. Public calls on the GUI thread start flows, whose service calls run on a step thread
 * while a done on the GUI thread handles the answer. Rows, sessions and subscriptions can go while
 * a call is out, so a done looks them up again before it uses them. Events arrive on a callback
 * thread, are matched to rows under m_rowsLock and then posted to the GUI thread.
 */
#include "qvelmonitoreditemmodel.h"

#include <QApplication>
#include <QColor>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelrunningcalls.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uastack/opcua_encodeabletype.h>

#include "qveleventplugin.h"

using namespace UaClientSdk;

// What the fields of a row's events are read by: the keys of its select clauses and
// their definitions, copied so that another thread can build the maps.
struct QvelEventFieldKeys
{
    // Position j is select clause j, and both maps use the same j as their key. A clause without a
    // definition has no entry, so value(j) gives a default constructed one for it.
    QStringList keys;
    QMap<int, UaEnumDefinition> enums;
    QMap<int, UaOptionSetDefinition> optionSets;
};

namespace {
using FieldKeys = QvelEventFieldKeys;
// The node and type ids are used with namespace index 0. The two filter ids are compared with the
// TypeId of a decoded extension object instead, and the attribute ids go into read, filter and
// monitored item requests.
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

// UTF-8 on both sides, so names with characters outside ASCII come through unchanged.
QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// Six significant digits, for the log: 1000.0 gives "1000", while 1234567.0 gives "1.23457e+06".
QString g(double value)
{
    return QString::number(value, 'g', 6);
}

QString statusText(const UaStatus& status)
{
    return text(status.toString());
}

// A snapshot of what a row selects. It must be taken under m_rowsLock or on the GUI thread;
// afterwards a change of the row's clauses doesn't reach it, so a history page is decoded with the
// keys its request was made with.
FieldKeys fieldKeys(const QvelEventNodeMonitored* row)
{
    FieldKeys keys;
    for (const EventFieldPath& clause : row->selectClauses)
        keys.keys << browsePathToString(clause);
    keys.enums = row->enumDefinitions;
    keys.optionSets = row->optionSetDefinitions;
    return keys;
}

// The variant for a step thread, which must not touch a row. With 5 keys and 3 fields the map gets
// 3 entries, with 3 keys and 5 fields the last two fields are dropped, and a null array or a
// negative count gives an empty map.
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
    // Reads the row itself, so the caller holds m_rowsLock: the GUI thread rewrites the clauses
    // and definitions under that lock while events arrive on another thread.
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
    // Encoding is looked at first because the body is a union, and its EncodeableObject part means
    // something for a decoded object alone. The pointer returned still belongs to the extension
    // object and goes with it.
    if (object.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !object.Body.EncodeableObject.Type ||
        object.Body.EncodeableObject.Type->TypeId != typeId)
        return nullptr;
    return object.Body.EncodeableObject.Object;
}
} // namespace

// ---------------------------------------------------------------- what the flows share

// Calls of the model running beside the window. The deletion of the subscriptions
// handed off at the model's end waits for them on its step thread, since one may still
// use a subscription; closed: the model went, a walk of a type tree stops early.
struct QvelMonitoredItemModel::Calls : QvelRunningCalls
{
    // Atomic because the model's destructor sets it on the GUI thread while a walk reads it on a
    // step thread.
    std::atomic<bool> closed{false};
};

// A subscription being made: the step's work writes the outcome, the done reads it, and
// the model's end hands a subscription its flow never took over to the deletion.
struct QvelMonitoredItemModel::Made
{
    quint32 serverId = 0;
    UaSession* session = nullptr;
    SubscriptionSettings settings; // revised by the server
    // Null until the create call has delivered one. It stays null when the call was not run or was
    // refused, and the deletion handed off by the destructor passes over such an entry.
    UaSubscription* subscription = nullptr;
    // The session's life the subscription was made in.
    QvelGuiQueue::SessionLife life = QvelGuiQueue::endedLife;
    UaStatus result;
};

// Rows not yet in the model, owned by the flow that makes them: a flow dropped with its
// model deletes them.
struct QvelMonitoredItemModel::RowsInFlight
{
    QVector<QvelEventNodeMonitored*> list;
    RowsInFlight() = default;
    // Copying is ruled out because two owners would delete the same rows twice. The flow's lambdas
    // share one object through a shared_ptr instead.
    RowsInFlight(const RowsInFlight&) = delete;
    RowsInFlight& operator=(const RowsInFlight&) = delete;
    ~RowsInFlight() { qDeleteAll(list); }
    QVector<QvelEventNodeMonitored*> take()
    {
        // The swap leaves the list empty, so the destructor has nothing left to delete and the
        // rows belong to the caller from here on. A second take gives an empty vector.
        QVector<QvelEventNodeMonitored*> taken;
        taken.swap(list);
        return taken;
    }
};

// The walk of a server's event type tree on a step thread, with what it needs copied
// from the model first. visited: the nodes on the path from the root to the node being
// read, a reference to one of them closes a cycle; treeNodes counts the root's nodes.
struct QvelMonitoredItemModel::TypeTreeWalk
{
    quint32 serverId = 0;
    UaSession* session = nullptr;
    std::shared_ptr<Calls> calls;
    ServiceSettings settings;
    BrowseRequestSettings browseSettings;
    // A negative value sets no limit on the follow-up browse calls per node.
    int maxBrowseNextCalls = -1;
    QSet<QString> visited;
    int treeNodes = 0;
    // Owned by the walk until the done swaps them out, so a flow dropped before its done still
    // deletes a finished or half built tree.
    QList<QvelEventNode*> roots;
    TypeTreeWalk() = default;
    TypeTreeWalk(const TypeTreeWalk&) = delete;
    TypeTreeWalk& operator=(const TypeTreeWalk&) = delete;
    ~TypeTreeWalk() { qDeleteAll(roots); }
};

// A history read: its notifiers, where it is, and the call of its step. The step's
// work reads and writes the call's part only, the dones the rest, one after the other.
struct QvelMonitoredItemModel::HistoryRead
{
    // The row pointer is followed only after m_rows was found to contain it. The client handle
    // then tells the row from a new one that happens to have the same address.
    struct Notifier
    {
        QvelEventNodeMonitored* row;
        quint32 clientHandle;
    };
    QList<QPair<quint32, QVector<Notifier>>> groups; // ascending server id
    int group = 0;
    int entry = -1; // -1: the group's server not looked at yet
    // Ends the whole read, over all notifiers and servers, whereas release below ends the read of
    // the current notifier.
    bool stopped = false;
    int limit = 0;
    QDateTime start;
    QDateTime end;
    QList<QvelEvent> events;
    // The notifier being read.
    Notifier notifier{nullptr, 0};
    quint32 serverId = 0;
    quint32 maxCalls = 0;
    // Number of the call for the current notifier, counted from 0. With maxCalls 3, the calls 0, 1
    // and 2 read events, and call 3, if the server still has more, does no more than release the
    // continuation point.
    quint32 n = 0;
    bool release = false;
    QString node;
    // The call.
    ServiceSettings settings;
    HistoryReadEventSettings context;
    UaHistoryReadValueIds nodes;
    QString notifierName;
    FieldKeys keys;
    // How many events the page may still add before the limit is reached. It is worked out on the
    // GUI thread before the step, so the step needn't look at the events gathered so far.
    int room = 0;
    HistoryReadEventResults results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    QList<QvelEvent> page;
};

namespace {

// Runs each(i, next) for i from 0 below count, one after the other: each calls next to
// go on, or does not, which ends the chain there; after the last, last runs.
void inTurn(const std::shared_ptr<const std::function<void(int, std::function<void()>)>>& each, int i, int count,
            const std::function<void()>& last)
{
    // For count 3 the order is each(0), each(1), each(2), last; for count 0 last runs alone. When
    // an element calls next before it returns, the following one runs nested inside it, otherwise
    // later, from the done that called next.
    if (i >= count) {
        last();
        return;
    }
    (*each)(i, [each, i, count, last] { inTurn(each, i + 1, count, last); });
}

// Moves the function into shared storage, since the chain may go on long after this call has
// returned: each next holds the shared pointer and thereby keeps the function and its captures
// alive.
void inTurn(int count, std::function<void(int, std::function<void()>)> each, const std::function<void()>& last)
{
    inTurn(std::make_shared<const std::function<void(int, std::function<void()>)>>(std::move(each)), 0, count, last);
}

// Request and answer of one service call, shared by the step and its done. The GUI thread fills in
// the request before the step is queued, the step writes results and status, and the done reads
// them afterwards, so the fields need no lock.
struct CreateItemsCall
{
    ServiceSettings settings;
    UaMonitoredItemCreateRequests requests;
    UaMonitoredItemCreateResults results;
    UaStatus status;
};

struct ModifyItemsCall
{
    ServiceSettings settings;
    UaMonitoredItemModifyRequests requests;
    UaMonitoredItemModifyResults results;
    UaStatus status;
};

struct DeleteItemsCall
{
    ServiceSettings settings;
    UaUInt32Array ids;
    UaStatusCodeArray results;
    UaStatus status;
};

// The deletion of a subscription the model let go of. One the session still holds when
// it ends (not asked once its life ended, or refused) keeps the relay, which it reports
// to, until the session has deleted it.
struct DeleteSubscriptionCall
{
    DeleteSubscriptionCall(const ServerSubscription& entry, std::shared_ptr<void> relay)
        : subscription(entry.subscription), session(entry.session), life(entry.life), reports(std::move(relay))
    {
    }
    ~DeleteSubscriptionCall()
    {
        if (subscription)
            QvelGuiQueue::keepUntilDeleted(session, life, reports);
    }
    DeleteSubscriptionCall(const DeleteSubscriptionCall&) = delete;
    DeleteSubscriptionCall& operator=(const DeleteSubscriptionCall&) = delete;

    ServiceSettings settings;
    // Its address is given to deleteSubscription. Whatever is still set when this object is
    // destroyed counts as not deleted, and the destructor then has the relay kept for it.
    UaSubscription* subscription = nullptr;
    UaStatus status;
    // Serves as the session's identity for keepUntilDeleted; being a void pointer, it can't be
    // used to call the session.
    const void* session;
    QvelGuiQueue::SessionLife life;
    std::shared_ptr<void> reports;
};

struct RefreshCall
{
    ServiceSettings settings;
    MethodCallRequest request;
    MethodCallResult result;
};

} // namespace

QvelMonitoredItemModel::QvelMonitoredItemModel(QvelApplicationInterface* app, QObject* parent)
    : QAbstractItemModel(parent), m_app(app), m_calls(std::make_shared<Calls>()),
      m_reports(std::make_shared<QvelSubscriptionRelay>(this))
{
    // Registers the list type of the newEvents signal with Qt's meta type system, which queued
    // connections need to copy their arguments.
    qRegisterMetaType<QList<QvelEvent>>("QList<QvelEvent>");
}

// The order matters: reports are cut off first, then posts and flows, then the subscriptions are
// handed off, and the rows and trees are deleted last. Deleting rows earlier would pull them from
// under a callback that is still reading them in newEvents.
QvelMonitoredItemModel::~QvelMonitoredItemModel()
{
    // A report running ends first; later ones find no model.
    m_reports->detach();
    {
        // A callback posts to the guard while it holds this lock, so taking it waits for such a
        // post to finish. Callbacks that get the lock later see m_closed and return.
        std::lock_guard<std::mutex> hold(m_rowsLock);
        m_closed = true;
    }
    m_guard.close();
    // Set before the deletion is handed off, because that deletion waits for running calls and a
    // type tree walk looks at this flag between its round trips.
    m_calls->closed = true;
    // No done of the model's flows runs from here on; their calls end beside the window.
    m_flows.cancel();
    m_historyFlows.cancel();
    // The subscriptions are deleted beside the window, nobody waiting: once the calls
    // still out have ended, since one may be making a subscription or using one. Only
    // those of sessions the application has now are asked for: a server gone takes its
    // own along, and the relay stays until that session has deleted them.
    struct Deletion
    {
        UaSession* session; // null once the application no longer has it
        const void* of;     // the session the subscription came from
        UaSubscription* subscription;
        QvelGuiQueue::SessionLife life; // the subscription's
        std::shared_ptr<Made> made;     // a subscription being made
    };
    std::vector<Deletion> deletions;
    // Compares the session the application has for the id now with the one the call was started
    // on. When another session has taken its place, null goes into the list, and nothing is then
    // called on the old pointer.
    for (const std::shared_ptr<Made>& made : qAsConst(m_made)) {
        UaSession* session = m_app->session(made->serverId) == made->session ? made->session : nullptr;
        deletions.push_back({session, made->session, nullptr, QvelGuiQueue::endedLife, made});
    }
    m_made.clear();
    for (const quint32 serverId : qAsConst(m_sessions)) {
        const ServerSubscription entry = m_subscriptions.take(serverId);
        if (entry.subscription)
            deletions.push_back({m_app->session(serverId), entry.session, entry.subscription, entry.life, nullptr});
    }
    m_subscriptions.clear();
    if (!deletions.empty()) {
        const ServiceSettings settings = callSettings();
        // Captures copies and shared pointers but not this, since the model no longer exists when
        // the lambda runs.
        QvelFlows::handOff([deletions, settings, calls = m_calls, reports = m_reports] {
            // Has to come before made->subscription is read below: a create call still running
            // writes that field on its own thread.
            calls->waitIdle();
            for (const Deletion& deletion : deletions) {
                const QvelGuiQueue::Kept<UaSubscription> subscription =
                    deletion.made ? QvelGuiQueue::Kept<UaSubscription>{deletion.made->subscription, deletion.of,
                                                                       deletion.made->life}
                                  : QvelGuiQueue::Kept<UaSubscription>{deletion.subscription, deletion.of,
                                                                       deletion.life};
                if (!subscription.object)
                    continue;
                if (!deletion.session) {
                    QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, reports);
                    continue;
                }
                ServiceSettings service = settings;
                UaSubscription* left = nullptr;
                // One whose session's life ended goes with it.
                QvelGuiQueue::useKept(subscription, reports, [&](UaSubscription* own) {
                    // The address of the local pointer is passed so that left can show afterwards
                    // whether the session still holds the subscription. If it does, the relay is
                    // kept for it.
                    deletion.session->deleteSubscription(service, &own, 100);
                    left = own;
                });
                if (left)
                    QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, reports);
            }
        });
    }
    // By now the callbacks are shut out and no done can run, so nothing reads the rows any more.
    // The type trees held per server are separate from m_rows and are deleted after them.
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
    // The index stores the node as a void pointer, and the other methods read it back as
    // QvelEventNode*. That holds as long as QvelEventNode lies at the start of the row type;
    // another base class in front of it would break each of those casts.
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
    // Notifiers are top rows, so their parent is the invalid index. A node of the type tree goes
    // up through its parent pointer, and indexOf then finds that parent's position.
    if (node->nodeType == QvelEventNode::Notifier || !node->parent)
        return QModelIndex();
    return indexOf(node->parent);
}

// Finds a node's row by a linear search in its parent's children or in m_rows. A node that isn't
// in the model, such as a notifier still in flight, gives an invalid index.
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
    // Qt's convention: children hang below column 0 only. Without this test a view could see the
    // same children below an index of another column.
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
            // state holds the integer value of a QvelConnectionStatus, as serverStatusChanged sets
            // it. The palette is asked on each call, so a change of the application's colours is
            // taken up with the next repaint.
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
                // An opaque text colour with alpha 255 becomes 105. The lower bound of 0 covers a
                // palette whose text colour is already more transparent than that.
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
    // The invalid index stands for the empty area of the view; allowing drops there lets the first
    // notifier be dropped on an empty tree.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    auto* node = static_cast<QvelEventNode*>(index.internalPointer());
    if (node->nodeType == QvelEventNode::Notifier)
        return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // A mandatory node gets neither the enabled nor the checkable flag, so the view offers no way
    // to clear its mark. setCheckedRecursive keeps the same rule for a change that comes from a
    // parent.
    if (!static_cast<QvelEventNodeTypeTree*>(node)->mandatory)
        flags |= Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return flags;
}

// The one format taken. Qt's default test for a drop compares the offered formats with this list
// before dropMimeData is called.
QStringList QvelMonitoredItemModel::mimeTypes() const
{
    return QStringList(QStringLiteral("application/UaNodeInformation"));
}

void QvelMonitoredItemModel::nodeChanged(QvelEventNode* node)
{
    // A top row has no parent and sends no signal from here; serverStatusChanged emits the ones
    // for notifiers.
    if (!node || !node->parent)
        return;
    // The tree of a notifier that is no row (yet) is no part of the model.
    QvelEventNode* top = node;
    while (top->parent)
        top = top->parent;
    // The cast pointer is compared but not followed, so it does no harm when top is the root of a
    // tree that hangs below no notifier.
    if (!m_rows.contains(static_cast<QvelEventNodeMonitored*>(top)))
        return;
    const int row = node->parent->children.indexOf(node);
    if (row < 0)
        return;
    const QModelIndex at = createIndex(row, 0, node);
    emit dataChanged(at, at);
}

// Works upward from the parent to the last type tree node and stops at the notifier, where the
// cast fails. It doesn't end at the first node that keeps its state, and a signal goes out just
// for the nodes that changed.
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

// Handles the check marks in the view. An event type passes its mark on to everything below it, a
// field to the other nodes with the same path; notifiers and other nodes are refused.
bool QvelMonitoredItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    auto* node = static_cast<QvelEventNode*>(index.internalPointer());
    if (node->nodeType == QvelEventNode::Notifier)
        return false;
    auto* tree = static_cast<QvelEventNodeTypeTree*>(node);
    if (tree->nodeType == QvelEventNode::EventType) {
        // For an event type anything but Qt::Checked, a partial mark included, counts as
        // unchecking. The ancestors are worked out again afterwards, once the whole subtree has
        // its final marks.
        setCheckedRecursive(tree, value.toUInt() == Qt::Checked);
        updateAncestors(tree);
    } else if (tree->isField()) {
        setFieldCheckState(tree, int(value.toUInt()), tree->fieldPath());
    } else {
        return false;
    }
    // Sent once per user action, however many nodes changed. The server isn't told here; the new
    // selection takes effect with applyChanges.
    emit eventFieldsChanged();
    return true;
}

// Gives one state to all field nodes with this path below the same notifier. buildEventFilter asks
// for a path on the base event type whatever type it was shown under, so one path is one select
// clause, and differing marks for it would have no meaning.
void QvelMonitoredItemModel::setFieldCheckState(QvelEventNodeTypeTree* node, int state, const EventFieldPath& path)
{
    QvelEventNode* up = node->parent;
    while (up && up->nodeType != QvelEventNode::Notifier)
        up = up->parent;
    // A node that doesn't hang below a notifier has no set of twins to bring into line, so nothing
    // changes, not even the node itself.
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

// Checks or unchecks a node and all below it, and returns false when a mandatory node at or under
// it had to stay checked. While checking the result is true, since nothing can refuse a mark.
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
        // Unchecking leaves a mandatory node checked, and restores its mark if it had none. The
        // false tells the caller that the subtree could not be cleared.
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
        // Example: an event type with a mandatory field A and a free field B is unchecked. The
        // type is cleared first, A answers false, and the type becomes partially checked; B is
        // cleared. The type then returns false itself, which makes its own parent partially
        // checked too.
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

// Gives -1 for a row out of range, so a caller can pass the row of an invalid index without a test
// of its own.
int QvelMonitoredItemModel::serverIdOfRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    return int(m_rows.at(row)->serverId);
}

// ---------------------------------------------------------------- helpers

UaSession* QvelMonitoredItemModel::sessionOf(quint32 serverId) const
{
    // Knows only servers entered in m_sessions. An id taken out there gives null even while the
    // application still has a session for it, and for a done of call() that counts as a lost
    // session.
    return m_sessions.contains(serverId) ? m_app->session(serverId) : nullptr;
}

// Runs work on the flow's step thread and done on the GUI thread after it. With a session, work
// runs only if beginLifeUse grants a life of it, which through can tie to one particular life.
// done gets true when work ran and sessionOf still gives the same session. A caller's work must
// not touch the model, which may be gone by then.
void QvelMonitoredItemModel::call(QvelFlow flow, quint32 serverId, UaSession* session, std::function<void()> work,
                                  std::function<void(bool)> done, QvelGuiQueue::SessionLife through,
                                  std::shared_ptr<QvelGuiQueue::SessionLife> ranIn)
{
    if (flow.cancelled())
        return;
    const std::shared_ptr<Calls> calls = m_calls;
    // Counted from here and not from the start of work, so the deletion handed off by the
    // destructor also waits for a step that is queued but hasn't begun. The counter is held by a
    // shared pointer since it can outlive the model.
    calls->begin();
    auto ran = std::make_shared<bool>(false);
    flow.step(
        [work = std::move(work), calls, session, through, ranIn, ran] {
            if (!session) {
                work();
                *ran = true;
            } else if (const QvelGuiQueue::SessionLife life = QvelGuiQueue::beginLifeUse(session, through)) {
                // Written before work starts, because the work of createServerSubscription reads
                // it to note the life its subscription is made in.
                if (ranIn)
                    *ranIn = life;
                work();
                QvelGuiQueue::endLifeUse(session, life);
                *ran = true;
            }
            calls->end();
        },
        [this, serverId, session, done = std::move(done), ran] { done(*ran && sessionOf(serverId) == session); });
}

// Gives the life only if this very subscription is the one in the map. An outdated pointer gets
// endedLife instead of the life of its successor, so no call is let through on it by mistake.
QvelGuiQueue::SessionLife QvelMonitoredItemModel::lifeOf(quint32 serverId, const UaSubscription* subscription) const
{
    const ServerSubscription entry = m_subscriptions.value(serverId);
    return subscription && entry.subscription == subscription ? entry.life : QvelGuiQueue::endedLife;
}

// Reads the timeout anew at each call, so a changed setting counts from the next service call on.
// It uses the application interface and therefore belongs on the GUI thread, before a step is
// queued.
ServiceSettings QvelMonitoredItemModel::callSettings()
{
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
    return settings;
}

void QvelMonitoredItemModel::log(int level, const QString& message, quint32 serverId)
{
    QvelEventPlugin::log(level, message, serverId, tr("Event Plugin"));
}

// ---------------------------------------------------------------- event type tree

void QvelMonitoredItemModel::buildEventTypeTree(QvelFlow flow, uint serverId,
                                                std::function<void(QList<QvelEventNode*>)> then)
{
    // Without a session then gets an empty list at once. The done below calls then whether or not
    // the session was lost, so the receiver checks that itself and also takes over the nodes.
    UaSession* session = sessionOf(serverId);
    if (!session) {
        then(QList<QvelEventNode*>());
        return;
    }
    auto walk = std::make_shared<TypeTreeWalk>();
    walk->serverId = serverId;
    walk->session = session;
    walk->calls = m_calls;
    walk->settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    BrowseRequestSettings& browseSettings = walk->browseSettings;
    browseSettings.maxReferencesToReturn =
        OpcUa_UInt32(m_app->setting(QStringLiteral("General.MaxReferencesToReturn")).toInt());
    browseSettings.browseDirection = OpcUa_BrowseDirection_Forward;
    // Hierarchical references with their subtypes cover both ways down the tree: from a type to
    // its subtypes and from a type or field to its fields.
    browseSettings.referenceTypeId = UaNodeId(hierarchicalReferencesId, 0);
    browseSettings.includeSubtype = OpcUa_True;
    browseSettings.nodeClassMask = 11;
    browseSettings.resultMask = 63;
    walk->maxBrowseNextCalls = m_app->setting(QStringLiteral("General.MaxBrowseNextCalls")).toInt();
    // The browses and reads of the whole tree run in one step, in the order a walk
    // from the roots asks for them; the log is any thread's.
    call(flow, serverId, session, [walk] { walkEventTypeTree(*walk); },
         [walk, then](bool) {
             QList<QvelEventNode*> roots;
             // The swap takes the nodes out of the walk, whose destructor would otherwise delete
             // them as soon as the lambdas are released.
             roots.swap(walk->roots);
             then(roots);
         });
}

// Builds the three top nodes on the step thread, one walk each, and then marks the mandatory
// fields. ConditionType and AuditEventType are subtypes of the base event type, but browseTypeTree
// leaves them out where it meets them, so they appear as top nodes and not a second time under
// SimpleEvents.
void QvelMonitoredItemModel::walkEventTypeTree(TypeTreeWalk& walk)
{
    const struct
    {
        QString name;
        OpcUa_UInt32 id;
    } types[] = {{tr("SimpleEvents"), baseEventTypeId},
                 {tr("ConditionType"), conditionTypeId},
                 {tr("AuditEventType"), auditEventTypeId}};
    QList<QvelEventNode*>& roots = walk.roots;
    for (const auto& type : types) {
        auto* root = new QvelEventNodeTypeTree(QvelEventNode::EventType, nullptr);
        root->name = type.name;
        root->nodeId = UaNodeId(type.id, 0);
        // Entered before it is browsed, so the walk owns the root and all below it however the
        // browse ends. A status other than the shutdown one leaves what was read so far in place.
        roots.append(root);
        // A walk whose model went leaves the tree empty.
        if (browseTypeTree(walk, root->nodeId, root).statusCode() == OpcUa_BadShutdown) {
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
        // Matched by the full path and not by the name alone. The flag set here is what flags()
        // and setCheckedRecursive go by to keep these fields selected.
        const EventFieldPath path = tree->fieldPath();
        if (defaultConditionFields().contains(path) || defaultDialogFields().contains(path)) {
            tree->mandatory = true;
            tree->checkState = Qt::Checked;
        }
    }
    // Comes after the mandatory fields have got their marks; worked out earlier, the states of the
    // nodes above would not take them into account.
    for (QvelEventNode* root : roots)
        static_cast<QvelEventNodeTypeTree*>(root)->updateCheckState();
    for (QvelEventNode* node : nodes) {
        auto* tree = static_cast<QvelEventNodeTypeTree*>(node);
        if (tree->checkState == Qt::Unchecked)
            tree->updateCheckState();
    }
}

// Reads one level: browse with its follow-up calls, one read for the data types of all references,
// then a node per reference and the level below it, depth first. A shutdown or another bad status
// from below is passed up at once, so siblings not yet reached are left out; nodes already added
// stay with their parent.
UaStatus QvelMonitoredItemModel::browseTypeTree(TypeTreeWalk& walk, const UaNodeId& nodeId,
                                                QvelEventNodeTypeTree* parent, int depth)
{
    if (walk.calls->closed)
        return UaStatus(OpcUa_BadShutdown);
    UaSession* const session = walk.session;
    const quint32 serverId = walk.serverId;
    // Depth 0 is the start of a root, so the path and the node count begin afresh. The limit on
    // nodes therefore holds for each of the three roots on its own.
    if (depth == 0) {
        walk.visited.clear();
        walk.visited.insert(text(nodeId.toFullString()));
        walk.treeNodes = 0;
    }
    // A server whose types refer back to an ancestor would never end: cut the walk.
    if (depth >= maxTreeDepth) {
        log(QvelLogLevel::Warning, tr("The event type tree is deeper than %1 levels; its rest is not shown.").arg(maxTreeDepth),
            serverId);
        return UaStatus(OpcUa_Good);
    }
    ServiceSettings settings = walk.settings;
    int limit = walk.maxBrowseNextCalls;

    UaByteString continuationPoint;
    UaStatus status;
    QList<OpcUa_ReferenceDescription> refs;
    // refs holds plain copies of the C structures, whose strings and node ids still belong to
    // these arrays. The arrays have to live as long as refs does, and refs is filled only after
    // the last push_back, because a growing vector may move them.
    std::vector<UaReferenceDescriptions> batches;
    {
        UaReferenceDescriptions found;
        status = session->browse(settings, nodeId, walk.browseSettings, continuationPoint, found);
        batches.push_back(found);
        while (status.isGood() && continuationPoint.length() > 0) {
            UaReferenceDescriptions more;
            status = session->browseNext(settings, OpcUa_False, continuationPoint, more);
            batches.push_back(more);
            // Counts the follow-up calls down. With a setting of 3, the third call brings the
            // limit to 0, and if the server still has more, its continuation point is released and
            // the level stays incomplete.
            if (limit >= 0) {
                --limit;
                if (limit <= 0 && continuationPoint.length() > 0) {
                    log(QvelLogLevel::Warning,
                        tr("Server returned more ContinuationPoints than accepted by setting "
                           "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."),
                        serverId);
                    // The release call tells the server to drop the continuation point it holds
                    // for this browse. Its answer brings no references, so it isn't added to the
                    // batches.
                    UaReferenceDescriptions released;
                    session->browseNext(settings, OpcUa_True, continuationPoint, released);
                    break;
                }
            }
        }
    }
    if (walk.calls->closed)
        return UaStatus(OpcUa_BadShutdown);
    for (const UaReferenceDescriptions& batch : batches)
        for (OpcUa_UInt32 i = 0; i < batch.length(); ++i)
            refs.append(batch[i]);
    if (refs.isEmpty())
        return status;

    UaReadValueIds toRead;
    // One entry per reference, including those whose node class has no data type, so that index i
    // means the same node in refs, toRead, values, kinds, enums and optionSets.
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
    // Looked at again after each longer stretch of calls, so that the model's end needn't wait for
    // the rest of the tree. Here no node of this level has been made yet.
    if (walk.calls->closed)
        return UaStatus(OpcUa_BadShutdown);
    if (status.isBad())
        log(QvelLogLevel::Error,
            tr("Reading the data type of event fields failed (0x%1).").arg(status.statusCode(), 8, 16, QLatin1Char('0')),
            serverId);

    // Goes no further than the answer: with 5 references and 3 values the last two get no node. A
    // failed read without values leaves this level empty, and its bad status is returned at the
    // end.
    for (int i = 0; i < refs.size() && OpcUa_UInt32(i) < values.length(); ++i) {
        const OpcUa_ReferenceDescription& ref = refs.at(i);
        const UaNodeId target(ref.NodeId.NodeId);
        const bool treeNode = ref.NodeClass == OpcUa_NodeClass_Variable || ref.NodeClass == OpcUa_NodeClass_Object ||
                              ref.NodeClass == OpcUa_NodeClass_ObjectType;
        // Only a node on the path from the root closes a cycle; one that two branches
        // share is shown under each.
        if (treeNode && walk.visited.contains(text(target.toFullString()))) {
            log(QvelLogLevel::Warning,
                tr("The node %1 was read into the event type tree before; the cycle is not followed.")
                    .arg(text(target.toFullString())),
                serverId);
            continue;
        }
        // Shared nodes are read once per parent: a server's graph could multiply them without end.
        if (treeNode && ++walk.treeNodes > maxTreeNodes) {
            // Equal just once per root, on the first node over the limit, so the log gets one
            // warning and not one for each node left out.
            if (walk.treeNodes == maxTreeNodes + 1)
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
            // Name, namespace index and node class make up one element of the field path.
            // buildEventFilter uses the first two as the browse path and the class of the last
            // element to choose the attribute.
            node->browseName.namespaceIndex = browseName.namespaceIndex();
            node->browseName.nodeClass = quint16(ref.NodeClass);
            node->browseName.name = text(browseName.name());
            if (kinds.at(i) == UaDataTypeDictionary::DefinitionType_Enum)
                node->enumDefinition = enums.at(i);
            else if (kinds.at(i) == UaDataTypeDictionary::DefinitionType_OptionSet)
                node->optionSetDefinition = optionSets.at(i);
            // Hung into the tree before the level below is read, so the root's owner deletes it
            // too if the walk breaks off there.
            parent->children.append(node);
            const QString key = text(target.toFullString());
            // Entered for the time of the descent only. If A leads to B and B back to A, A is
            // found here and skipped; if A leads to B and to C, and C also to B, then B was taken
            // out again after its first visit and is shown under C as well.
            walk.visited.insert(key);
            const UaStatus sub = browseTypeTree(walk, target, node, depth + 1);
            // Lost: the model is gone.
            if (sub.statusCode() == OpcUa_BadShutdown)
                return sub;
            walk.visited.remove(key);
            if (sub.isBad())
                return sub;
        } else if (ref.NodeClass == OpcUa_NodeClass_ObjectType) {
            // These two have top nodes of their own, made in walkEventTypeTree.
            if (target == UaNodeId(conditionTypeId, 0) || target == UaNodeId(auditEventTypeId, 0))
                continue;
            auto* node = new QvelEventNodeTypeTree(QvelEventNode::EventType, parent);
            node->name = text(UaLocalizedText(ref.DisplayName).text());
            node->nodeId = target;
            parent->children.append(node);
            const QString key = text(target.toFullString());
            walk.visited.insert(key);
            const UaStatus sub = browseTypeTree(walk, target, node, depth + 1);
            if (sub.statusCode() == OpcUa_BadShutdown)
                return sub;
            walk.visited.remove(key);
            node->updateCheckState();
            if (sub.isBad())
                return sub;
        }
    }
    return status;
}

// ---------------------------------------------------------------- subscriptions

void QvelMonitoredItemModel::createServerSubscription(QvelFlow flow, quint32 serverId,
                                                      std::function<void(ServerSubscription, UaStatus)> then)
{
    // Makes the subscription, reads the server's type tree and then calls then. Without a session,
    // or when the server refuses, then gets an entry without a subscription and a status that
    // isn't good. If the session ends while the calls are out, then isn't called at all and the
    // flow's chain stops there.
    UaSession* session = m_app->session(serverId);
    if (!session) {
        then(ServerSubscription(), UaStatus(OpcUa_BadNotFound));
        return;
    }
    // Has to come before call(), whose done compares the session with sessionOf: for a server not
    // entered here it would count as lost.
    m_sessions.insert(serverId);
    // Kept where the destructor finds it: the model may go while the call runs.
    auto made = std::make_shared<Made>();
    made->serverId = serverId;
    made->session = session;
    SubscriptionSettings& settings = made->settings;
    settings.publishingInterval = 1000.0;
    settings.lifetimeCount = 1200;
    settings.maxKeepAliveCount = 5;
    settings.maxNotificationsPerPublish = 0;
    settings.priority = 0;
    // Chosen by this model. Status reports carry it, and subscriptionStatusCalls finds the server
    // by it, so it must differ for each subscription, including a new one for the same server.
    const OpcUa_UInt32 handle = ++m_subscriptionHandleCounter;
    // Set before qvelSubscriptionCounts, which gets the interval together with the session and
    // publish timeouts and the two counts.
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
    const ServiceSettings service = callSettings();
    m_made << made;
    UaSubscriptionCallback* const callback = m_reports.get();
    // Filled in by call() just before the work runs. The work copies it into made, and the done
    // compares it with the session's life at that time, which shows a disconnect and reconnect
    // that left the session pointer the same.
    auto life = std::make_shared<QvelGuiQueue::SessionLife>(0);
    call(flow, serverId, session,
         [made, service, callback, handle, life] {
             ServiceSettings settings = service;
             made->result = made->session->createSubscription(settings, callback, handle, made->settings, OpcUa_True,
                                                              &made->subscription);
             made->life = *life;
         },
         [this, flow, serverId, session, made, handle, then, life](bool goesOn) {
             // The session's end (a Disconnect) came meanwhile: it took the subscription along.
             if (!goesOn || QvelGuiQueue::sessionLife(session) != *life) {
                 // The server's session went meanwhile, and the subscription with it; the
                 // relay stays until the session has deleted it.
                 if (made->subscription)
                     QvelGuiQueue::keepUntilDeleted(session, made->life, m_reports);
                 // Dropped from the list in the same turn in which the relay was taken care of, so
                 // the destructor doesn't deal with this subscription a second time.
                 m_made.removeOne(made);
                 return;
             }
             ServerSubscription entry;
             const UaStatus result = made->result;
             const SubscriptionSettings& settings = made->settings;
             // A refusal leaves entry as it was constructed, without a subscription. The type tree
             // is read all the same, so rows can show it, and the status goes on to then.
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
                         .arg(made->subscription->subscriptionId()),
                     serverId);
                 entry.subscription = made->subscription;
                 entry.clientSubscriptionHandle = handle;
                 entry.life = *life;
                 entry.session = session;
             }
             const auto built = [this, serverId, session, made, entry, result, then](QList<QvelEventNode*> roots) {
                 // The caller takes the subscription over from here, unless the session took it along.
                 m_made.removeOne(made);
                 // Asked again because the walk of the tree can take many round trips. The nodes
                 // were handed to this lambda, so it deletes them when it has no use for them.
                 if (sessionOf(serverId) != session) {
                     QvelGuiQueue::keepUntilDeleted(entry.session, entry.life, m_reports);
                     qDeleteAll(roots);
                     return;
                 }
                 // The tree of an earlier subscription is freed before the new one takes its
                 // place, since insert would merely overwrite the list of pointers.
                 qDeleteAll(m_typeTrees.value(serverId));
                 m_typeTrees.insert(serverId, roots);
                 then(entry, result);
             };
             buildEventTypeTree(flow, serverId, built);
         },
         0, life);
}

// Clause k of the filter is made from selectClauses.at(k). The server returns the fields of an
// event in that order, which is what lets fieldMap pair field j with key j; leaving out or moving
// a clause here would shift the fields after it.
UaEventFilter QvelMonitoredItemModel::buildEventFilter(const QvelEventNodeMonitored* row) const
{
    UaEventFilter filter;
    const OpcUa_UInt32 count = OpcUa_UInt32(row->selectClauses.size());
    for (OpcUa_UInt32 k = 0; k < count; ++k) {
        const EventFieldPath& path = row->selectClauses.at(int(k));
        UaSimpleAttributeOperand operand;
        // An empty path asks for the NodeId attribute on ConditionType without a browse path. By
        // the OPC UA standard that is how the id of the condition itself is selected.
        if (path.isEmpty()) {
            operand.setTypeDefinitionId(UaNodeId(conditionTypeId, 0));
            operand.setAttributeId(attributeNodeId);
        } else {
            operand.setTypeDefinitionId(UaNodeId(baseEventTypeId, 0));
            // Example: the path EnabledState/Id gives two browse path elements on the base event
            // type, and the last one decides the attribute. The full length goes along with each
            // element, as does the full count with each clause below.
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
        // newEvents reads the clauses on a callback thread, so they are rewritten under the lock.
        // This changes the row before the server has agreed, which is why applyToServers saves the
        // old selection before it gets here.
        std::lock_guard<std::mutex> hold(m_rowsLock);
        row->updateSelectClauses();
    }
    parameters.ClientHandle = row->clientHandle;
    parameters.SamplingInterval = m_app->setting(QStringLiteral("EventsPlugin.SamplingInterval")).toDouble();
    parameters.QueueSize = m_app->setting(QStringLiteral("EventsPlugin.QueueSize")).toUInt();
    parameters.DiscardOldest =
        m_app->setting(QStringLiteral("EventsPlugin.DiscardOldest")).toBool() ? OpcUa_True : OpcUa_False;
    // Reads the row without the lock, which is enough on the GUI thread: the clauses are written
    // nowhere else.
    buildEventFilter(row).toExtensionObject(parameters.Filter);
}

void QvelMonitoredItemModel::fillCreateRequests(const QVector<QvelEventNodeMonitored*>& rows,
                                                UaMonitoredItemCreateRequests& requests)
{
    // Request j belongs to rows.at(j), and the results are matched by that same position, so rows
    // can't be skipped here. The node id is copied since the request array frees its own contents.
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
        // The id the server gave when the item was created. Node and attribute of an existing item
        // stay as they are; the parameters, the filter among them, are what changes.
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

// Calls then at once if the map has a subscription, otherwise after one has been made and the type
// tree read. After a refused creation then gets an empty entry, so callers test it before they use
// it.
void QvelMonitoredItemModel::findOrCreateSubscription(QvelFlow flow, quint32 serverId,
                                                      std::function<void(ServerSubscription)> then)
{
    // An entry whose creation failed counts as missing, so the next drop tries again.
    if (!m_subscriptions.value(serverId).subscription) {
        log(QvelLogLevel::Info, tr("No subscription available for ServerId %1").arg(serverId), serverId);
        createServerSubscription(flow, serverId, [this, serverId, then](ServerSubscription entry, UaStatus) {
            if (entry.subscription)
                m_subscriptions.insert(serverId, entry);
            else
                m_subscriptions.remove(serverId);
            log(QvelLogLevel::Info, tr("Created subscription for ServerId %1").arg(serverId), serverId);
            then(m_subscriptions.value(serverId));
        });
        return;
    }
    log(QvelLogLevel::Info, tr("Found existing subscription for ServerId %1").arg(serverId), serverId);
    then(m_subscriptions.value(serverId));
}

// The path of a drop: subscription, then the names of the nodes, then the monitored items. The
// whole chain is one flow, so a second drop for the same server can find the subscription that the
// first one made.
void QvelMonitoredItemModel::addEventNotifiers(quint32 serverId, const QList<UaNodeId>& nodeIds)
{
    QvelGuiQueue::assertGuiThread();
    m_flows.start([this, serverId, nodeIds](QvelFlow& flow) {
        findOrCreateSubscription(flow, serverId, [this, flow, serverId, nodeIds](ServerSubscription entry) {
            if (!entry.subscription)
                return;
            // The names are read in one step first; the rows take what is known.
            const auto named = [this, flow, serverId, nodeIds, entry] {
                const QvelGuiQueue::RowLookUps atOnce;
                // Owns the new rows until createItems puts them into the model, so nothing leaks
                // if the flow is dropped between the two.
                auto added = std::make_shared<RowsInFlight>();
                for (const UaNodeId& nodeId : nodeIds) {
                    auto* row = new QvelEventNodeMonitored;
                    row->serverId = serverId;
                    // Unique over all servers of this model, because newEvents looks up a row by
                    // the client handle alone. The handle is also the name of the row's group in
                    // the project file.
                    row->clientHandle = m_nextClientHandle++;
                    row->name = QStringLiteral("%1 / %2").arg(m_app->serverName(serverId),
                                                              m_app->typeName(serverId, nodeId, false));
                    row->nodeId = nodeId;
                    row->setTypeTree(m_typeTrees.value(serverId));
                    added->list.append(row);
                }
                if (added->list.isEmpty())
                    return;
                createItems(flow, serverId, entry.subscription, added, true, [] {});
            };
            // An empty function means there is nothing to read from the server, and the rows are
            // made right away.
            std::function<void()> fetch = m_app->typeInfoFetch(serverId, nodeIds);
            if (!fetch) {
                named();
                return;
            }
            // A captured flow is const inside the lambda, and step needs one that can be changed,
            // hence the copy.
            QvelFlow next = flow;
            next.step(std::move(fetch), named);
        });
    });
}

// Asks for one item per row and puts those that succeed into the model. notify is true for
// notifiers the user adds: they report a change of the project and are deleted on failure. It is
// false for restored ones, which stay in the list without an item.
void QvelMonitoredItemModel::createItems(QvelFlow flow, quint32 serverId, UaSubscription* subscription,
                                         const std::shared_ptr<RowsInFlight>& rows, bool notify, Then then)
{
    auto ask = std::make_shared<CreateItemsCall>();
    fillCreateRequests(rows->list, ask->requests);
    for (OpcUa_UInt32 k = 0; k < ask->requests.length(); ++k)
        logRequest(int(k), ask->requests[k].RequestedParameters, serverId);
    ask->settings = callSettings();
    const QvelGuiQueue::SessionLife life = lifeOf(serverId, subscription);
    call(flow, serverId, sessionOf(serverId),
         [ask, subscription] {
             ask->status = subscription->createMonitoredItems(ask->settings, OpcUa_TimestampsToReturn_Both, ask->requests,
                                                              ask->results);
         },
         [this, flow, serverId, subscription, rows, notify, ask, then](bool goesOn) {
             // From here the rows belong to this lambda, so every path below has to put each of
             // them into the model or delete it.
             const QVector<QvelEventNodeMonitored*> made = rows->take();
             UaStatus status = ask->status;
             const UaMonitoredItemCreateResults& results = ask->results;
             // The session went or its subscription with it: as a failed call.
             if (!goesOn || m_subscriptions.value(serverId).subscription != subscription)
                 status = UaStatus(OpcUa_BadConnectionClosed);
             if (status.isNotGood()) {
                 log(QvelLogLevel::Error, tr("CreateMonitoredItems failed with error %1.").arg(statusText(status)), serverId);
                 // Restored notifiers are the project's: they stay and are tried again at the next connect.
                 for (QvelEventNodeMonitored* row : made) {
                     if (notify)
                         delete row;
                     else
                         keepWithoutItem(row);
                 }
                 // With the session lost there is nothing the following steps could work on, so
                 // the chain ends here; after a mere refusal it goes on.
                 if (goesOn)
                     then();
                 return;
             }
             log(QvelLogLevel::Info, tr("CreateMonitoredItems succeeded."), serverId);
             for (int i = 0; i < made.size(); ++i) {
                 QvelEventNodeMonitored* row = made.at(i);
                 // A result list shorter than the request counts as a failure for the rows beyond
                 // its end, so none of them is left without an owner.
                 const OpcUa_StatusCode code =
                     OpcUa_UInt32(i) < results.length() ? results[OpcUa_UInt32(i)].StatusCode : OpcUa_BadUnexpectedError;
                 if (OpcUa_IsNotGood(code)) {
                     log(QvelLogLevel::Error, tr("Item %1 failed with error %2.").arg(i).arg(m_app->statusCodeToString(code)),
                         serverId);
                     if (notify)
                         delete row;
                     else
                         keepWithoutItem(row);
                 } else {
                     const OpcUa_MonitoredItemCreateResult& result = results[OpcUa_UInt32(i)];
                     logItemSucceeded(int(i), result.RevisedQueueSize, result.RevisedSamplingInterval, result.StatusCode,
                                      result.FilterResult, serverId);
                     row->monitoredItemId = result.MonitoredItemId;
                     row->state = int(QvelConnectionStatus::Connected);
                     // The signals of begin and end go out while the lock is not held. Views call
                     // back into the model while they handle them, and m_rowsLock can't be taken
                     // twice by one thread.
                     beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
                     {
                         std::lock_guard<std::mutex> hold(m_rowsLock);
                         m_rows.append(row);
                         // The map holds the position in m_rows, here the last one after the
                         // append. Both change under one hold of the lock, so a callback never
                         // sees a handle without its row.
                         m_rowByClientHandle.insert(row->clientHandle, m_rows.size() - 1);
                     }
                     endInsertRows();
                 }
                 // A restore is no change of the project.
                 if (notify)
                     emit modified();
             }
             // New items report events from now on. The condition refresh makes the server send
             // the conditions that are already active, too.
             refreshNow(flow, serverId, then);
         },
         life);
}

// Takes over a row whose item could not be made and lists it at the end as disconnected. The entry
// in m_withoutItem makes recreateMonitoredItems try it again at a later connect and keeps
// removeRows from asking the server to delete an item that isn't there.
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

// The position of the drop is ignored; new notifiers go to the end of the list. The answer is true
// even when the data held no node.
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
        // The lock covers the two assignments and is let go before applySelection, which is given
        // the model and works on the tree. Only the GUI thread touches the tree, so it needs no
        // lock.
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
    // Translates positions from tree order to clause order. With clauses [X, Y], the tree
    // collected as [Y, X] and a definition at 0 for Y, the definition ends up at 1. A clause the
    // tree doesn't have keeps its place but gets no definition.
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

// Sends the current check marks of all rows to their servers. The servers are taken in ascending
// order of id, one call after the other within a single flow.
void QvelMonitoredItemModel::applyChanges()
{
    QvelGuiQueue::assertGuiThread();
    m_flows.start([this](QvelFlow& flow) {
        QSet<quint32> servers;
        for (const QvelEventNodeMonitored* row : qAsConst(m_rows))
            servers.insert(row->serverId);
        QList<quint32> ascending = servers.values();
        std::sort(ascending.begin(), ascending.end());
        applyToServers(flow, ascending, 0);
    });
}

// Handles one server per call; the done goes on with the next one through at + 1. The loop is
// there to pass over servers that have no rows or no subscription left.
void QvelMonitoredItemModel::applyToServers(QvelFlow flow, const QList<quint32>& servers, int at)
{
    for (; at < servers.size(); ++at) {
        const quint32 serverId = servers.at(at);
        // The server's rows as they are now: a row removed during an earlier server's call is gone.
        QVector<QvelEventNodeMonitored*> rows;
        QMap<QvelEventNodeMonitored*, QPair<QList<EventFieldPath>, QList<UaNodeId>>> saved;
        for (QvelEventNodeMonitored* row : qAsConst(m_rows)) {
            if (row->serverId != serverId)
                continue;
            rows.append(row);
            // Must precede fillModifyRequests, which overwrites the clauses of the rows with the
            // new selection. These copies are what a refused change goes back to.
            saved.insert(row, qMakePair(row->selectClauses, row->eventTypes));
        }
        UaSubscription* subscription = m_subscriptions.value(serverId).subscription;
        if (rows.isEmpty() || !subscription)
            continue;
        log(QvelLogLevel::Info, tr("Found existing subscription for ServerId %1").arg(serverId), serverId);
        auto ask = std::make_shared<ModifyItemsCall>();
        fillModifyRequests(rows, ask->requests);
        for (OpcUa_UInt32 k = 0; k < ask->requests.length(); ++k)
            logRequest(int(k), ask->requests[k].RequestedParameters, serverId);
        ask->settings = callSettings();
        // Rows removed meanwhile are not touched again.
        QVector<QPair<QvelEventNodeMonitored*, quint32>> handles;
        for (QvelEventNodeMonitored* row : qAsConst(rows))
            handles.append(qMakePair(row, row->clientHandle));
        call(flow, serverId, sessionOf(serverId),
             [ask, subscription] {
                 ask->status = subscription->modifyMonitoredItems(ask->settings, OpcUa_TimestampsToReturn_Both,
                                                                  ask->requests, ask->results);
             },
             [this, flow, servers, at, serverId, rows, saved, handles, ask](bool goesOn) {
                 // Looks for the handle first and then compares the pointer, without following it,
                 // since a row removed during the call has been deleted.
                 const auto there = [this, &handles](int k) {
                     const auto found = m_rowByClientHandle.constFind(handles.at(k).second);
                     return found != m_rowByClientHandle.constEnd() && m_rows.value(found.value()) == handles.at(k).first;
                 };
                 UaStatus status = ask->status;
                 const UaMonitoredItemModifyResults& results = ask->results;
                 const auto next = [this, flow, servers, at] { applyToServers(flow, servers, at + 1); };
                 if (!goesOn)
                     status = UaStatus(OpcUa_BadConnectionClosed);
                 if (status.isNotGood()) {
                     // The server still filters by the old clauses, so the rows go back to them.
                     // Left with the new ones, fieldMap would put the fields of coming events
                     // under the wrong keys.
                     for (int k = 0; k < rows.size(); ++k)
                         if (there(k))
                             restoreSelection(rows.at(k), saved.value(rows.at(k)).first, saved.value(rows.at(k)).second);
                     log(QvelLogLevel::Error, tr("ModifyMonitoredItems failed with error %1.").arg(statusText(status)),
                         serverId);
                     next();
                     return;
                 }
                 log(QvelLogLevel::Info, tr("ModifyMonitoredItems succeeded."), serverId);
                 for (OpcUa_UInt32 k = 0; k < results.length(); ++k) {
                     const OpcUa_MonitoredItemModifyResult& result = results[k];
                     if (OpcUa_IsNotGood(result.StatusCode)) {
                         log(QvelLogLevel::Error,
                             tr("Item %1 failed with error %2.").arg(k).arg(m_app->statusCodeToString(result.StatusCode)),
                             serverId);
                         // One refused item sets back its own row alone; the others of the same
                         // call keep their new selection.
                         if (int(k) < rows.size() && there(int(k))) {
                             QvelEventNodeMonitored* row = rows.at(int(k));
                             restoreSelection(row, saved.value(row).first, saved.value(row).second);
                         }
                     } else {
                         logItemSucceeded(int(k), result.RevisedQueueSize, result.RevisedSamplingInterval,
                                          result.StatusCode, result.FilterResult, serverId);
                         emit modified();
                     }
                 }
                 // The new filter may select fields that events already shown don't have, and the
                 // refresh makes the server send the current conditions with them. The next server
                 // follows after that.
                 refreshNow(flow, serverId, next);
             },
             lifeOf(serverId, subscription));
        return;
    }
}

// Takes rows out of the list at once and leaves the server side to a flow. Nodes of the type tree
// can't be removed, which is why a valid parent is refused, as is a range that goes past the end.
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
        // In the other states the item ids are put aside in m_pendingDeletes, and
        // serverStatusCalls sends them when the server is connected again.
        if (node->state == 2 || node->state == 5)
            collected[node->serverId].append(qMakePair(node->monitoredItemId, node->nodeId));
        else
            m_pendingDeletes[node->serverId].append(qMakePair(node->monitoredItemId, node->nodeId));
    }
    QSet<quint32> servers;
    // From the back, because each removal moves the rows behind it up by one and would otherwise
    // spoil the indexes still to come.
    for (int i = row + count - 1; i >= row; --i) {
        servers.insert(m_rows.at(i)->serverId);
        removeRowQuietly(i);
    }
    // The rows are gone at once; their items go in turn with the model's other calls.
    const QList<quint32> withItems = collected.keys();
    const QList<quint32> touched = servers.values();
    // Works on the ids collected above, since the rows are deleted by now. The items of all
    // servers go first, then the subscriptions of those servers that have no rows left.
    m_flows.start([this, collected, withItems, touched](QvelFlow& flow) {
        inTurn(
            withItems.size(),
            [this, flow, collected, withItems](int i, std::function<void()> next) {
                deleteItems(flow, withItems.at(i), collected.value(withItems.at(i)), next);
            },
            [this, flow, touched] {
                inTurn(
                    touched.size(),
                    [this, flow, touched](int i, std::function<void()> next) {
                        // A subscription with deletions still pending is kept: the items waiting
                        // there can be deleted only through it.
                        if (m_pendingDeletes.contains(touched.at(i)))
                            next();
                        else
                            deleteSubscriptionWithoutRows(flow, touched.at(i), next);
                    },
                    [] {});
            });
    });
    return true;
}

// Deletes items by their server ids, without looking at any row. With no subscription, no session
// or an empty list there is nothing to ask, and then follows at once.
void QvelMonitoredItemModel::deleteItems(QvelFlow flow, quint32 serverId, const QList<QPair<quint32, UaNodeId>>& items,
                                         Then then)
{
    UaSubscription* subscription = m_subscriptions.value(serverId).subscription;
    UaSession* session = sessionOf(serverId);
    if (!subscription || !session || items.isEmpty()) {
        then();
        return;
    }
    auto ask = std::make_shared<DeleteItemsCall>();
    ask->ids.create(OpcUa_UInt32(items.size()));
    for (int k = 0; k < items.size(); ++k)
        ask->ids[OpcUa_UInt32(k)] = items.at(k).first;
    ask->settings = callSettings();
    // Tells a call that was never made from one whose session went afterwards; goesOn is false for
    // both. A call that was made has a status worth logging even then.
    auto asked = std::make_shared<bool>(false);
    call(flow, serverId, session,
         [ask, subscription, asked] {
             *asked = true;
             ask->status = subscription->deleteMonitoredItems(ask->settings, ask->ids, ask->results);
         },
         [this, serverId, items, ask, then, asked](bool goesOn) {
             // Not asked: the session's end took the items along with their subscription.
             if (!*asked)
                 return;
             const UaStatus status = ask->status;
             if (status.isNotGood()) {
                 log(QvelLogLevel::Error,
                     tr("DeleteMonitoredItem failed [ret = %1]").arg(m_app->statusCodeToString(status.statusCode())),
                     serverId);
                 if (goesOn)
                     then();
                 return;
             }
             log(QvelLogLevel::Info,
                 tr("DeleteMonitoredItems succeeded [ret = %1]").arg(m_app->statusCodeToString(status.statusCode())),
                 serverId);
             // The results serve the log alone. The rows left the list before the call, so an item
             // that could not be deleted doesn't bring its row back.
             for (int k = 0; k < items.size() && OpcUa_UInt32(k) < ask->results.length(); ++k) {
                 const OpcUa_StatusCode code = ask->results[OpcUa_UInt32(k)];
                 log(OpcUa_IsGood(code) ? QvelLogLevel::Info : QvelLogLevel::Error,
                     tr("Removing item '%1' %2 [ret = %3]")
                         .arg(text(items.at(k).second.toFullString()), OpcUa_IsGood(code) ? tr("succeeded") : tr("failed"),
                              m_app->statusCodeToString(code)),
                     serverId);
             }
             if (goesOn)
                 then();
         },
         lifeOf(serverId, subscription));
}

// Deletes the server's subscription once no row uses it. The rows are looked through at this point
// and not when the removal was asked for, so a notifier added in between keeps the subscription
// alive.
void QvelMonitoredItemModel::deleteSubscriptionWithoutRows(QvelFlow flow, quint32 serverId, Then then)
{
    for (const QvelEventNodeMonitored* node : qAsConst(m_rows)) {
        if (node->serverId == serverId) {
            then();
            return;
        }
    }
    const ServerSubscription entry = m_subscriptions.value(serverId);
    UaSession* session = sessionOf(serverId);
    if (session && entry.subscription) {
        auto ask = std::make_shared<DeleteSubscriptionCall>(entry, m_reports);
        ask->settings = callSettings();
        // Out of the map first: nothing meanwhile uses it any more.
        m_subscriptions.remove(serverId);
        auto asked = std::make_shared<bool>(false);
        call(flow, serverId, session,
             [ask, session, asked] {
                 *asked = true;
                 ask->status = session->deleteSubscription(ask->settings, &ask->subscription, 100);
             },
             [this, serverId, ask, then, asked](bool) {
                 // Not asked: the session's end took the subscription along, and nothing failed.
                 if (*asked) {
                     const UaStatus status = ask->status;
                     log(status.isGood() ? QvelLogLevel::Info : QvelLogLevel::Error,
                         tr("DeleteSubscription %1 [ret = %2]")
                             .arg(status.isGood() ? tr("succeeded") : tr("failed"),
                                  m_app->statusCodeToString(status.statusCode())),
                         serverId);
                 }
                 // After this sessionOf gives null for the server until createServerSubscription
                 // or cachedSession enters it again.
                 m_sessions.remove(serverId);
                 m_subscriptions.remove(serverId);
                 then();
             },
             entry.life);
        return;
    }
    // Gone with its session, which may report through the relay until it deleted it.
    QvelGuiQueue::keepUntilDeleted(entry.session, entry.life, m_reports);
    m_sessions.remove(serverId);
    m_subscriptions.remove(serverId);
    then();
}

// Removes the rows in blocks of neighbours and searches from the start after each, as the
// positions have shifted. With rows of the servers 1, 1, 2, 1 and server 1 to go, the calls are
// removeRows(0, 2) and then removeRows(1, 1).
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
    // With the last status gone as well, a server that comes back under this id is treated as seen
    // for the first time in serverStatusChanged.
    m_sessions.remove(serverId);
    qDeleteAll(m_typeTrees.value(serverId));
    m_typeTrees.remove(serverId);
    m_lastStatus.remove(serverId);
}

// ---------------------------------------------------------------- condition refresh and filter log

void QvelMonitoredItemModel::refresh(unsigned int serverId)
{
    // Starts a flow of its own. Code that already runs within a flow calls refreshNow instead, so
    // that the refresh is part of that flow and comes before its later steps.
    QvelGuiQueue::assertGuiThread();
    m_flows.start([this, serverId](QvelFlow& flow) { refreshNow(flow, serverId, [] {}); });
}

// Asks each chosen server to send its current conditions again; allServers stands for those with
// an entry in the subscription map. A server that can't be asked is passed over by calling next,
// so it doesn't hold up the others.
void QvelMonitoredItemModel::refreshNow(QvelFlow flow, unsigned int serverId, Then then)
{
    QList<quint32> ids;
    if (serverId == allServers)
        ids = m_subscriptions.keys();
    else
        ids.append(serverId);
    const ServiceSettings settings = callSettings();
    inTurn(
        ids.size(),
        [this, flow, ids, settings](int i, std::function<void()> next) {
            const quint32 id = ids.at(i);
            const ServerSubscription entry = m_subscriptions.value(id);
            if (!entry.subscription) {
                log(QvelLogLevel::Warning,
                    tr("No subscription exists for server %1, skip calling refresh.").arg(m_app->serverName(id)), id);
                next();
                return;
            }
            UaSession* session = sessionOf(id);
            if (!session) {
                log(QvelLogLevel::Warning,
                    tr("No session exists for server %1, skip calling refresh.").arg(m_app->serverName(id)), id);
                next();
                return;
            }
            // The session's end (a Disconnect) took the subscription along.
            if (QvelGuiQueue::sessionLife(session) != entry.life) {
                next();
                return;
            }
            auto ask = std::make_shared<RefreshCall>();
            ask->settings = settings;
            ask->request.objectId = UaNodeId(conditionTypeId, 0);
            ask->request.methodId = UaNodeId(conditionRefreshId, 0);
            ask->request.inputArguments.create(1);
            // The method's single argument is the id the server gave the subscription, not the
            // client handle; the refreshed conditions arrive through that subscription.
            UaVariant(OpcUa_UInt32(entry.subscription->subscriptionId())).copyTo(&ask->request.inputArguments[0]);
            call(flow, id, session, [ask, session] { session->call(ask->settings, ask->request, ask->result); },
                 [this, id, ask, next](bool) {
                     // Runs also when the session was lost during the call, so the chain goes on
                     // in any case. The outcome is logged and has no further effect here, as the
                     // conditions come in as events.
                     log(QvelLogLevel::Info,
                         tr("Call ConditionRefresh returned %1 for ServerId %2.")
                             .arg(m_app->statusCodeToString(ask->result.status.statusCode()), m_app->serverName(id)),
                         id);
                     next();
                 });
        },
        then);
}

void QvelMonitoredItemModel::logEventFilter(const OpcUa_ExtensionObject& filter, unsigned int serverId)
{
    // Null for a filter that isn't a decoded event filter, and then nothing is logged. The counts
    // and the array pointers are tested separately below because the C structure doesn't tie them
    // together.
    const auto* body = static_cast<const OpcUa_EventFilter*>(decodedBody(filter, eventFilterTypeId));
    if (!body)
        return;
    log(QvelLogLevel::Data, tr("SelectClause:"), serverId);
    for (OpcUa_Int32 i = 0; i < body->NoOfSelectClauses && body->SelectClauses; ++i) {
        const OpcUa_SimpleAttributeOperand& clause = body->SelectClauses[i];
        log(QvelLogLevel::Data, tr("    SelectClause [%1]:").arg(i), serverId);
        log(QvelLogLevel::Data,
            tr("        TypeDefinitionId: %1").arg(text(UaNodeId(clause.TypeDefinitionId).toFullString())), serverId);
        // Elements are joined by slashes, and the namespace index is shown when it isn't 0. The
        // elements (2, "Alarm") and (0, "Id") give "2:Alarm/Id".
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
    // A server may send no filter result for an item it accepted, so an empty body is an ordinary
    // case and not logged.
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
    // The lambda runs after this callback has returned, so it needs a status of its own and not
    // the reference.
    const UaStatus copy(status);
    QvelGuiQueue::post(m_guard, [this, clientSubscriptionHandle, copy] {
        subscriptionStatusOnGuiThread(clientSubscriptionHandle, copy);
    });
}

// Runs on a callback thread. It turns each field list into a QvelEvent while it holds m_rowsLock,
// so the rows can't change or go meanwhile, and leaves signals, log and refreshes to the GUI
// thread through deliver.
void QvelMonitoredItemModel::newEvents(OpcUa_UInt32, UaEventFieldLists& eventFieldList)
{
    QList<QvelEvent> events;
    QList<quint32> refreshes;
    std::lock_guard<std::mutex> hold(m_rowsLock);
    if (m_closed)
        return;
    for (OpcUa_UInt32 i = 0; i < eventFieldList.length(); ++i) {
        const OpcUa_EventFieldList& fields = eventFieldList[i];
        // Events for a notifier just removed may still be on their way. Their handle is no longer
        // in the map, and they are dropped.
        const auto found = m_rowByClientHandle.constFind(fields.ClientHandle);
        if (found == m_rowByClientHandle.constEnd() || found.value() < 0 || found.value() >= m_rows.size())
            continue;
        const QvelEventNodeMonitored* row = m_rows.at(found.value());
        QvelEvent event;
        event.serverId = row->serverId;
        event.clientHandle = row->clientHandle;
        event.notifierName = row->name;
        event.eventFields = fieldMap(row, fields.EventFields, fields.NoOfEventFields);
        // Present only if the row selects the event type. Without that field a RefreshRequired
        // event can't be recognised and is delivered like any other.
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

// The events go out before the refresh is asked for, so what the refresh brings comes after them.
// A server listed twice, for two such events, is refreshed twice.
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
    // Enters the server as known when the application has a session for it, whereas sessionOf
    // merely looks up what was entered before.
    UaSession* session = m_app->session(serverId);
    if (session)
        m_sessions.insert(serverId);
    return session;
}

// Takes one row out without asking the server and without the modified signal; callers see to the
// item on the server themselves. It runs on the GUI thread.
void QvelMonitoredItemModel::removeRowQuietly(int row)
{
    QvelEventNodeMonitored* node = m_rows.at(row);
    m_withoutItem.remove(node);
    // Sent while the row is still whole and in the list, so a receiver can read it. The pointer is
    // invalid once this method has returned.
    emit itemRemoved(node);
    beginRemoveRows(QModelIndex(), row, row);
    {
        std::lock_guard<std::mutex> hold(m_rowsLock);
        // The map holds positions, so the rows behind the gap are entered anew under the same
        // lock. With rows 0, 1 and 2, removing 1 gives the handle of the old row 2 the position 1;
        // without that, its events would be lost or go to another row.
        m_rowByClientHandle.remove(node->clientHandle);
        m_rows.remove(row);
        for (int j = row; j < m_rows.size(); ++j)
            m_rowByClientHandle.insert(m_rows.at(j)->clientHandle, j);
    }
    // Deleted after it has left both containers under the lock, so no callback can reach it any
    // more.
    delete node;
    endRemoveRows();
}

// Brings the rows up to date at once: namespaces first, then the state and its repaint. The server
// calls that follow from the new status are left to serverStatusCalls, in a flow.
void QvelMonitoredItemModel::serverStatusChanged(quint32 serverId, QvelConnectionStatus status,
                                                 const NamespaceMap& namespaceMap)
{
    QvelGuiQueue::assertGuiThread();
    const int code = int(status);
    if (status == QvelConnectionStatus::Connected && !namespaceMap.isEmpty()) {
        // The index moves on only for rows that stay. After a removal the next row has moved into
        // position i and has to be looked at there.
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
            // The server's namespace table may come in another order after a reconnect. With a map
            // of 2 to 3, a node in namespace 2 is from now on addressed in namespace 3; without
            // this the id could name a different node.
            row->nodeId.setNamespaceIndex(mapped.value());
            const QModelIndex index = createIndex(i, 0, row);
            emit dataChanged(index, index);
            ++i;
        }
    }
    // The repaint covers one range from the first to the last row of the server. With rows of the
    // servers 1, 2, 1 that is 0 to 2, and the row in between is painted again without having
    // changed.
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
    // The status before this one decides later whether conditions are refreshed; -1 says that none
    // has been seen yet. It is taken now and passed on by value, since further changes may come
    // before the flow has its turn.
    const auto last_ = m_lastStatus.constFind(serverId);
    const int previous = last_ == m_lastStatus.constEnd() ? -1 : last_.value();
    m_lastStatus.insert(serverId, code);
    // The rows show the state at once; the calls run in turn, beside the window.
    m_flows.start(
        [this, serverId, status, previous](QvelFlow& flow) { serverStatusCalls(flow, serverId, status, previous); });
}

void QvelMonitoredItemModel::serverStatusCalls(QvelFlow flow, quint32 serverId, QvelConnectionStatus status,
                                               int previous)
{
    // Counted when the flow has its turn, as flows before it may have added or removed rows since
    // the status changed.
    bool hasRows = false;
    for (const QvelEventNodeMonitored* row : qAsConst(m_rows))
        hasRows = hasRows || row->serverId == serverId;
    const auto rest = [this, flow, serverId, status, previous, hasRows] {
        if (status == QvelConnectionStatus::Disconnected) {
            // Items still to delete go with their subscription.
            m_pendingDeletes.remove(serverId);
            // Taken out of the map before the call, so nothing else starts a call with this
            // subscription. The rows stay in the list and get new items at the next connect.
            const ServerSubscription entry = m_subscriptions.take(serverId);
            UaSession* session = sessionOf(serverId);
            if (session && entry.subscription) {
                auto ask = std::make_shared<DeleteSubscriptionCall>(entry, m_reports);
                ask->settings = callSettings();
                // Not run once its life ended: the session deletes it itself.
                call(flow, serverId, session,
                     [ask, session] { session->deleteSubscription(ask->settings, &ask->subscription, 100); }, [](bool) {},
                     entry.life);
            } else {
                QvelGuiQueue::keepUntilDeleted(entry.session, entry.life, m_reports);
            }
        } else if (status == QvelConnectionStatus::Connected && hasRows) {
            const auto refreshed = [this, flow, serverId, previous](UaStatus) {
                // A first connect and one that followed another status both ask for the current
                // conditions, with different log texts. After NewSessionCreated no refresh is
                // asked for here.
                if (previous < 0 || previous == int(QvelConnectionStatus::Connecting)) {
                    log(QvelLogLevel::Info, tr("Calling ConditionRefresh to get current conditions"), serverId);
                    refreshNow(flow, serverId, [] {});
                } else if (previous != int(QvelConnectionStatus::NewSessionCreated)) {
                    log(QvelLogLevel::Info, tr("Session could be restored, calling ConditionRefresh"), serverId);
                    refreshNow(flow, serverId, [] {});
                }
            };
            // Without a subscription a new one is made, and all rows of the server need new items.
            // With one that lived on, its items live on too, so only the rows without an item are
            // asked for.
            if (!m_subscriptions.value(serverId).subscription) {
                const auto created = [this, flow, serverId, refreshed](ServerSubscription entry, UaStatus) {
                    m_subscriptions.insert(serverId, entry);
                    recreateMonitoredItems(flow, serverId, false, refreshed);
                };
                createServerSubscription(flow, serverId, created);
            } else {
                recreateMonitoredItems(flow, serverId, true, refreshed);
            }
        }
    };
    // Notifiers removed while the connection was interrupted: their items go now.
    if ((status == QvelConnectionStatus::Connected || status == QvelConnectionStatus::NewSessionCreated) &&
        m_pendingDeletes.contains(serverId)) {
        const QList<QPair<quint32, UaNodeId>> pending = m_pendingDeletes.take(serverId);
        // Old items go first, and then the subscription if no row uses it any more. Only after
        // that does rest look at the map, so it finds either a subscription still in use or none.
        deleteItems(flow, serverId, pending,
                    [this, flow, serverId, rest] { deleteSubscriptionWithoutRows(flow, serverId, rest); });
        return;
    }
    rest();
}

void QvelMonitoredItemModel::subscriptionStatusOnGuiThread(quint32 clientSubscriptionHandle, const UaStatus& status)
{
    // Queued behind the model's other calls, so the report is compared with the subscriptions as
    // they are after those have finished.
    m_flows.start([this, clientSubscriptionHandle, status](QvelFlow& flow) {
        subscriptionStatusCalls(flow, clientSubscriptionHandle, status);
    });
}

void QvelMonitoredItemModel::subscriptionStatusCalls(QvelFlow flow, quint32 clientSubscriptionHandle,
                                                     const UaStatus& status)
{
    // allServers doubles as the mark for not found. A late report about a subscription already
    // replaced matches no handle, is logged and changes nothing.
    quint32 serverId = allServers;
    for (auto it = m_subscriptions.constBegin(); it != m_subscriptions.constEnd(); ++it)
        if (it.value().subscription && it.value().clientSubscriptionHandle == clientSubscriptionHandle)
            serverId = it.key();
    log(QvelLogLevel::Info,
        tr("Status of subscription %1 changed to %2")
            .arg(clientSubscriptionHandle)
            .arg(m_app->statusCodeToString(status.statusCode())),
        serverId);
    // Other reports are just logged; a bad status means the subscription is of no further use and
    // has to be replaced.
    if (!status.isBad() || serverId == allServers)
        return;
    const ServerSubscription entry = m_subscriptions.value(serverId);
    // Leaves an entry without a subscription, which the rest of the model treats as none. Calls
    // still to come can't use the old one while it is being deleted.
    m_subscriptions.insert(serverId, ServerSubscription());
    // Runs after the old subscription has been dealt with. Rows may have been removed in the
    // meantime, and without any left no new subscription is made.
    const auto again = [this, flow, serverId] {
        bool hasRows = false;
        for (const QvelEventNodeMonitored* row : qAsConst(m_rows))
            hasRows = hasRows || row->serverId == serverId;
        if (!hasRows) {
            m_subscriptions.remove(serverId);
            return;
        }
        createServerSubscription(flow, serverId, [this, flow, serverId](ServerSubscription fresh, UaStatus) {
            m_subscriptions.insert(serverId, fresh);
            recreateMonitoredItems(flow, serverId, false, [this, flow, serverId](UaStatus) {
                refreshNow(flow, serverId, [] {});
            });
        });
    };
    if (UaSession* session = sessionOf(serverId)) {
        auto ask = std::make_shared<DeleteSubscriptionCall>(entry, m_reports);
        ask->settings = callSettings();
        call(flow, serverId, session,
             [ask, session] { session->deleteSubscription(ask->settings, &ask->subscription, 100); },
             [again](bool) { again(); }, entry.life);
        return;
    }
    QvelGuiQueue::keepUntilDeleted(entry.session, entry.life, m_reports);
    again();
}

// Makes monitored items for rows already in the list, for all of the server's or only for those
// without one. then gets BadNotFound without a session or subscription and Good when no row needs
// an item; if the session or subscription is lost during the call, then isn't called.
void QvelMonitoredItemModel::recreateMonitoredItems(QvelFlow flow, quint32 serverId, bool onlyWithoutItem,
                                                    std::function<void(UaStatus)> then)
{
    QvelGuiQueue::assertGuiThread();
    UaSubscription* subscription = m_subscriptions.value(serverId).subscription;
    if (!sessionOf(serverId) || !subscription) {
        then(UaStatus(OpcUa_BadNotFound));
        return;
    }
    const QList<QvelEventNode*> roots = m_typeTrees.value(serverId);
    QVector<QvelEventNodeMonitored*> rows;
    for (int i = 0; i < m_rows.size(); ++i) {
        QvelEventNodeMonitored* row = m_rows.at(i);
        if (row->serverId != serverId || (onlyWithoutItem && !m_withoutItem.contains(row)))
            continue;
        // A row restored while its server was not connected has no tree yet. It gets one now, and
        // its saved selection becomes check marks. This has to happen before fillCreateRequests,
        // which updates the clauses for the filter.
        if (row->children.isEmpty() && !roots.isEmpty()) {
            beginInsertRows(createIndex(i, 0, row), 0, roots.size() - 1);
            row->setTypeTree(roots);
            endInsertRows();
            row->applySelection(this);
        }
        rows.append(row);
    }
    if (rows.isEmpty()) {
        then(UaStatus(OpcUa_Good));
        return;
    }
    auto ask = std::make_shared<CreateItemsCall>();
    ask->settings = callSettings();
    fillCreateRequests(rows, ask->requests);
    for (OpcUa_UInt32 k = 0; k < ask->requests.length(); ++k)
        logRequest(int(k), ask->requests[k].RequestedParameters, serverId);
    // Kept beside the pointers so that the done can find out, without following a pointer, which
    // rows still exist.
    QVector<quint32> handles;
    for (const QvelEventNodeMonitored* row : qAsConst(rows))
        handles.append(row->clientHandle);
    call(flow, serverId, sessionOf(serverId),
         [ask, subscription] {
             ask->status = subscription->createMonitoredItems(ask->settings, OpcUa_TimestampsToReturn_Both, ask->requests,
                                                              ask->results);
         },
         [this, serverId, subscription, rows, handles, ask, then](bool goesOn) mutable {
             const UaStatus result = ask->status;
             const UaMonitoredItemCreateResults& results = ask->results;
             // Rows removed meanwhile are dropped from the answer's handling.
             for (int i = 0; i < rows.size(); ++i) {
                 const auto found = m_rowByClientHandle.constFind(handles.at(i));
                 if (found == m_rowByClientHandle.constEnd() || m_rows.value(found.value()) != rows.at(i))
                     rows[i] = nullptr;
             }
             // Lost: the rows keep no item, for the next connect.
             if (!goesOn || m_subscriptions.value(serverId).subscription != subscription) {
                 // Marked so that serverStatusCalls asks for them again at the next connect, even
                 // if a subscription is there by then.
                 for (QvelEventNodeMonitored* row : qAsConst(rows))
                     if (row)
                         m_withoutItem.insert(row);
                 return;
             }
             if (result.isNotGood()) {
                 log(QvelLogLevel::Error,
                     tr("CreateMonitoredItems failed with error '%1'").arg(m_app->statusCodeToString(result.statusCode())),
                     serverId);
                 for (QvelEventNodeMonitored* row : qAsConst(rows))
                     if (row)
                         m_withoutItem.insert(row);
                 then(result);
                 return;
             }
             log(QvelLogLevel::Info, tr("CreateMonitoredItems succeeded"), serverId);
             // Goes through rows and results as far as both reach. A row that got its item leaves
             // m_withoutItem, and its new id replaces the one from an earlier subscription.
             for (int i = 0; i < rows.size() && OpcUa_UInt32(i) < results.length(); ++i) {
                 const OpcUa_MonitoredItemCreateResult& item = results[OpcUa_UInt32(i)];
                 if (!rows.at(i))
                     continue;
                 if (OpcUa_IsGood(item.StatusCode)) {
                     logItemSucceeded(int(i), item.RevisedQueueSize, item.RevisedSamplingInterval, item.StatusCode,
                                      item.FilterResult, serverId);
                     rows.at(i)->monitoredItemId = item.MonitoredItemId;
                     m_withoutItem.remove(rows.at(i));
                 } else {
                     log(QvelLogLevel::Info,
                         tr("Item %1 failed [ret = %4]").arg(i).arg(m_app->statusCodeToString(item.StatusCode)), serverId);
                     m_withoutItem.insert(rows.at(i));
                 }
             }
             then(result);
         },
         lifeOf(serverId, subscription));
}

// ---------------------------------------------------------------- event history

bool QvelMonitoredItemModel::readEventHistory(const QDateTime& start, const QDateTime& end,
                                              std::function<void(QList<QvelEvent>)> done)
{
    QvelGuiQueue::assertGuiThread();
    // One read at a time: the flags and the callback are single members. A caller that gets false
    // has started nothing, and its done won't be called.
    if (m_readingHistory)
        return false;
    m_readingHistory = true;
    m_cancelHistory = false;
    m_historyDone = std::move(done);
    auto read = std::make_shared<HistoryRead>();
    read->start = start;
    read->end = end;
    // No more than the history list keeps: an endless server would otherwise fill memory.
    read->limit = int(std::min<uint>(
        m_app->setting(QStringLiteral("EventsPlugin.MaxEventLogEntries"), 1000u).toUInt(), uint(INT_MAX)));
    // Rows, the view and this model may go while a call runs: every row is looked for
    // again after each call.
    QMap<quint32, QVector<HistoryRead::Notifier>> groups;
    // QMap sorts the groups by server id. Within a group the notifiers stay in the order of the
    // rows, which is also the order their events arrive in the result.
    for (QvelEventNodeMonitored* row : qAsConst(m_rows))
        groups[row->serverId].append({row, row->clientHandle});
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        read->groups.append(qMakePair(it.key(), it.value()));
    // History has flows of its own, so a read over many pages doesn't hold up refreshes, changes
    // of the filter or connection handling in m_flows.
    m_historyFlows.start([this, read](QvelFlow& flow) { readHistoryOfNextNotifier(flow, read); });
    return true;
}

void QvelMonitoredItemModel::readHistoryOfNextNotifier(QvelFlow flow, const std::shared_ptr<HistoryRead>& read)
{
    // Finds the next notifier that can be read and starts its first page; historyPageRead comes
    // back here when that notifier is finished. The position is kept in group and entry, so each
    // entry goes on where the last left off. With no notifier left it hands over the result.
    const auto stillThere = [this](const HistoryRead::Notifier& notifier) {
        return m_rows.contains(notifier.row) && notifier.row->clientHandle == notifier.clientHandle;
    };
    while (read->group < read->groups.size() && !read->stopped) {
        const quint32 serverId = read->groups.at(read->group).first;
        const QVector<HistoryRead::Notifier>& notifiers = read->groups.at(read->group).second;
        if (read->entry < 0) {
            // A server without a session is passed over as a whole. The times, the limits and the
            // request with room for one node are set up once per server.
            if (!m_app->session(serverId)) {
                ++read->group;
                continue;
            }
            read->serverId = serverId;
            read->settings = callSettings();
            HistoryReadEventSettings& context = read->context;
            context.timestampsToReturn = OpcUa_TimestampsToReturn_Both;
            context.numValuesPerNode =
                m_app->setting(QStringLiteral("EventsPlugin.History.NumValuesPerNode"), 1000u).toUInt();
            context.startTime = m_app->toUaDateTime(read->start);
            context.endTime = m_app->toUaDateTime(read->end);
            read->nodes.clear();
            read->nodes.create(1);
            read->entry = 0;
        }
        for (; read->entry < notifiers.size(); ++read->entry) {
            const HistoryRead::Notifier notifier = notifiers.at(read->entry);
            if (read->stopped || !stillThere(notifier))
                continue;
            QvelEventNodeMonitored* row = notifier.row;
            read->notifier = notifier;
            read->context.eventFilter = buildEventFilter(row);
            read->context.releaseContinuationPoints = OpcUa_False;
            // The same request serves one notifier after the other. Clearing it frees the node id
            // of the one before and also a continuation point left in it, which would be wrong for
            // another node.
            OpcUa_HistoryReadValueId_Clear(&read->nodes[0]);
            row->nodeId.copyTo(&read->nodes[0].NodeId);
            read->maxCalls = m_app->setting(QStringLiteral("EventsPlugin.History.MaxReadNextCalls"), 1000u).toUInt();
            read->node = text(row->nodeId.toFullString());
            read->notifierName = row->name;
            {
                // The keys are copied here because the step decodes the events on another thread,
                // where the row may have changed or gone.
                std::lock_guard<std::mutex> hold(m_rowsLock);
                read->keys = fieldKeys(row);
            }
            read->release = false;
            read->n = 0;
            readHistoryPage(flow, read);
            // Leaves the loop with the position still on this notifier; the done of its last page
            // moves on.
            return;
        }
        ++read->group;
        read->entry = -1;
    }
    m_readingHistory = false;
    m_cancelHistory = false;
    // The flags are reset and the callback is moved out before it runs, so it may itself start
    // another read. Called from the member, it would be overwritten by that read while still
    // running.
    const std::function<void(QList<QvelEvent>)> done = std::move(m_historyDone);
    m_historyDone = nullptr;
    if (done)
        done(read->events);
}

void QvelMonitoredItemModel::readHistoryPage(QvelFlow flow, const std::shared_ptr<HistoryRead>& read)
{
    // The last call allowed for a notifier is turned into the one that releases the continuation
    // point. Once set, release stays set until the next notifier begins.
    read->release = read->release || read->n == read->maxCalls;
    read->context.releaseContinuationPoints = read->release ? OpcUa_True : OpcUa_False;
    UaSession* session = m_app->session(read->serverId);
    if (!session) {
        // The notifier's read ends here.
        read->stopped = read->stopped || m_cancelHistory;
        ++read->entry;
        readHistoryOfNextNotifier(flow, read);
        return;
    }
    // With a limit of 1000 and 950 events gathered, a page of 100 adds its first 50.
    // historyPageRead then finds the limit reached and releases the rest.
    read->room = std::max(0, read->limit - read->events.size());
    // The same buffers serve all pages. Without clearing them, a call that fails early could leave
    // the answer of the page before to be taken for its own.
    read->results.clear();
    read->diagnostics.clear();
    read->status = UaStatus();
    read->page.clear();
    // The records are made on the step thread too: a page of thousands of events would
    // otherwise hold the window.
    flow.step(
        [read, session] {
            read->status = session->historyReadEvent(read->settings, read->context, read->nodes, read->results,
                                                     read->diagnostics);
            // A failed or malformed answer just leaves the page empty here; the done examines the
            // status again and logs it on the GUI thread.
            if (read->status.isNotGood() || read->results.length() != 1 || read->results[0].status.isNotGood())
                return;
            const HistoryReadEventResult& result = read->results[0];
            for (OpcUa_UInt32 e = 0; e < result.events.length() && read->page.size() < read->room; ++e) {
                QvelEvent event;
                event.serverId = read->serverId;
                event.clientHandle = 0;
                event.notifierName = read->notifierName;
                event.eventFields = fieldMap(read->keys, result.events[e].EventFields, result.events[e].NoOfEventFields);
                read->page.append(event);
            }
        },
        [this, flow, read] { historyPageRead(flow, read); });
}

void QvelMonitoredItemModel::historyPageRead(QvelFlow flow, const std::shared_ptr<HistoryRead>& read)
{
    // The row may have been removed while the page was read, so it is looked for anew at each use.
    const auto stillThere = [this, &read] {
        return m_rows.contains(read->notifier.row) && read->notifier.row->clientHandle == read->notifier.clientHandle;
    };
    const quint32 serverId = read->serverId;
    OpcUa_HistoryReadValueId& node = read->nodes[0];
    // The point that was sent is used up. It is cleared first so that a failed read, or the last
    // page, leaves none behind and the test below ends the notifier.
    OpcUa_ByteString_Clear(&node.ContinuationPoint);
    UaStatus status = read->status;
    const HistoryReadEventResults& results = read->results;
    // One node was asked for, so exactly one result is expected. A different number is taken as
    // cancelled when the call was a release, and as a malformed answer otherwise.
    if (status.isGood())
        status = results.length() != 1
                     ? UaStatus(read->release ? OpcUa_BadRequestCancelledByClient : OpcUa_BadStructureMissing)
                     : results[0].status;
    if (status.isNotGood()) {
        log(QvelLogLevel::Error,
            tr("HistoryReadEvent on node %1 returned error [%2]").arg(read->node, m_app->statusCodeToString(status.statusCode())),
            serverId);
    } else {
        const HistoryReadEventResult& result = results[0];
        log(QvelLogLevel::Info,
            tr("HistoryReadEvent on node %1 returned %2 events [%3]")
                .arg(read->node, QString::number(result.events.length()), m_app->statusCodeToString(status.statusCode())),
            serverId);
        // Events of a notifier no longer in the list are dropped, while those of its earlier pages
        // stay in the result.
        if (stillThere())
            read->events += read->page;
        if (result.continuationPoint.length() > 0)
            result.continuationPoint.copyTo(&node.ContinuationPoint);
    }
    read->page.clear();
    // The notifier is finished when the server has no more, the number of calls is used up or the
    // point has just been released. A cancel noticed here ends the whole read, as no point is left
    // open.
    if (node.ContinuationPoint.Length <= 0 || read->n + 1 > read->maxCalls || read->release) {
        read->stopped = read->stopped || m_cancelHistory;
        ++read->entry;
        readHistoryOfNextNotifier(flow, read);
        return;
    }
    // A point left open is released with one more call.
    if (m_cancelHistory) {
        // Two flags with different reach: release makes the next call give the point back, and
        // stopped keeps any further notifier from being read after it.
        log(QvelLogLevel::Error, tr("HistoryReadEvent was cancelled. Releasing current ContinuationPoint."), serverId);
        read->release = read->stopped = true;
    } else if (read->events.size() >= read->limit) {
        log(QvelLogLevel::Error,
            tr("HistoryReadEvent stopped after %1 events, the most the history list keeps (setting "
               "'EventsPlugin.MaxEventLogEntries'). Releasing current ContinuationPoint.")
                .arg(read->events.size()),
            serverId);
        read->release = read->stopped = true;
    } else if (!stillThere()) {
        // Only this notifier ends, since its row is gone; the read goes on with the others.
        read->release = true;
    }
    ++read->n;
    readHistoryPage(flow, read);
}

void QvelMonitoredItemModel::cancelEventHistory()
{
    // Leaves a flag that is looked at between two pages; a call already running isn't broken off.
    // The callback of the read still comes, with the events gathered up to then.
    if (m_readingHistory)
        m_cancelHistory = true;
}

// ---------------------------------------------------------------- project file

void QvelMonitoredItemModel::saveSettings(QSettings* settings)
{
    // Writes one group per server id, in it one per client handle with the name, the node id and
    // the numbered clauses and event types. restoreSettings reads the same layout, so a changed
    // key has to change in both places. Each beginGroup needs its endGroup, or later rows would be
    // written into the wrong group.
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
    const QStringList serverGroups = qvelNumberOrder(settings->childGroups());
    // A first pass over the whole file just to find the highest handle, before any row is made.
    // Example: the next handle is 5 and the file has 3 and 7, so highest becomes 8. If 3 is
    // already taken, that row gets 8, which can't clash with the 7 read after it.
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
        // The ids in the file are those from the time of saving; the map translates them to the
        // present ones. A server that isn't in it takes its rows along, with a warning.
        if (!serverIdMap.contains(savedId)) {
            log(QvelLogLevel::Warning,
                tr("Server %1 of the project file is not in the project, skipping its monitored items").arg(savedId),
                allServers);
            continue;
        }
        const quint32 serverId = serverIdMap.value(savedId);
        QVector<QvelEventNodeMonitored*> restored;
        settings->beginGroup(serverGroup);
        // Rows in the order they were saved.
        for (const QString& rowGroup : qvelNumberOrder(settings->childGroups())) {
            settings->beginGroup(rowGroup);
            auto* row = new QvelEventNodeMonitored;
            row->name = settings->value(QStringLiteral("Name")).toString();
            row->serverId = serverId;
            // Reads the text form that saveSettings wrote with toString.
            row->nodeId = UaNodeId::fromXmlString(UaString(settings->value(QStringLiteral("NodeId")).toString().toUtf8().constData()));
            row->clientHandle = rowGroup.toUInt();
            // Adding to taken below also covers two groups of the file that end up with the same
            // handle, for instance under different servers.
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
        auto rows = std::make_shared<RowsInFlight>();
        // The rows aren't in the model yet. This object owns them until the flow has its turn and
        // deletes them if it never does.
        rows->list = restored;
        m_flows.start([this, serverId, rows](QvelFlow& flow) {
            // Uses cachedSession and not sessionOf, because a server just loaded with the project
            // may not be known to the model yet.
            UaSession* session = cachedSession(serverId);
            const auto restore = [this, flow, serverId, rows](ServerSubscription entry) {
                if (entry.subscription) {
                    if (!rows->list.isEmpty())
                        createRestoredItems(flow, serverId, entry.subscription, rows);
                    return;
                }
                // Without a subscription the rows are still listed, as disconnected and without a
                // type tree. When the server connects, recreateMonitoredItems gives them the tree,
                // their check marks and their items.
                for (QvelEventNodeMonitored* row : rows->take()) {
                    row->state = int(QvelConnectionStatus::Disconnected);
                    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
                    {
                        std::lock_guard<std::mutex> hold(m_rowsLock);
                        m_rows.append(row);
                        m_rowByClientHandle.insert(row->clientHandle, m_rows.size() - 1);
                    }
                    endInsertRows();
                }
            };
            // The connection is tested when the flow runs, since it may have come or gone after
            // the project was read. Not connected leads to the same path as a subscription that
            // could not be made.
            if (session && session->isConnected()) {
                findOrCreateSubscription(flow, serverId, restore);
                return;
            }
            restore(ServerSubscription());
        });
    }
}

void QvelMonitoredItemModel::createRestoredItems(QvelFlow flow, quint32 serverId, UaSubscription* subscription,
                                                 const std::shared_ptr<RowsInFlight>& rows)
{
    // The tree comes first, because applySelection turns the saved clauses and types into check
    // marks on its nodes. Both are needed before createItems builds the filters.
    for (QvelEventNodeMonitored* row : qAsConst(rows->list)) {
        row->setTypeTree(m_typeTrees.value(serverId));
        row->applySelection(this);
    }
    // false for notify: reading a project doesn't mark it as changed, and a notifier the server
    // refuses stays in the list.
    createItems(flow, serverId, subscription, rows, false, [] {});
}
