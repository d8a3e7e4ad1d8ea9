/*
 * Keeps the trend items as a flat table of four columns and adds dropped nodes through a chain of
 * server calls. dropMimeData hands each node to addItem; beginAdd reads its access level,
 * readStepped and readSteppedValue look for the stepped flag, and finishAdd and appendAdded create
 * the item. One shared Adding record carries the findings along the chain. Each step has two
 * functions: the first talks to the server, the second evaluates the answer. Restored items skip
 * these calls. All models draw their colours from one common pool.
 */
#include "qveltrenditemmodel.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QTreeView>

#include "qvelhistoryplugin.h"
#include <clientsdk/uasession.h>
#include <quenvale/qvelloglevel.h>
#include <uabase/uaarrays.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatus.h>
#include <uabase/uavariant.h>

using namespace UaClientSdk;

namespace {
const char* const nodeMimeType = "application/UaNodeInformation";
// The pool's names; handed out in name order.
const char* const poolColors[] = {"red",  "green",      "blue",          "cyan",       "magenta",
                                  "yellow", "darkorange", "darkslategrey", "greenyellow"};
// History may be read if this bit of the access level is set: 0x05 has it, 0x03 does not.
const OpcUa_Byte historyReadBit = 0x04;

// Maps each colour name to whether it is taken. The map is shared by all models, so two trend
// views get different colours while free ones remain. QMap sorts by key, which makes blue the
// first colour handed out, not red as in the array.
QMap<QString, bool>& pool()
{
    static QMap<QString, bool> colors;
    return colors;
}

// Colours are never freed one by one: once all are taken, all are free again.
void freeAllWhenFull()
{
    // Frees colours that items still show, too, so colours repeat from then on: with only the nine
    // names above in the pool, the tenth item gets blue again.
    QMap<QString, bool>& colors = pool();
    bool anyFree = false;
    for (bool used : colors)
        anyFree = anyFree || !used;
    if (!anyFree) {
        for (auto it = colors.begin(); it != colors.end(); ++it)
            it.value() = false;
    }
}

// The first free colour in name order, now taken.
QString takeNextColor()
{
    freeAllWhenFull();
    QMap<QString, bool>& colors = pool();
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        if (!it.value()) {
            it.value() = true;
            return it.key();
        }
    }
    // Reached only with an empty pool, as any other has a free entry after the call above.
    return QStringLiteral("blue");
}

// Both severity bits must be 0, so an Uncertain code such as 0x40000000 does not count as good.
bool good(OpcUa_StatusCode code)
{
    return (code & 0xC0000000U) == 0;
}

QString text(const UaString& value)
{
    return QString::fromUtf8(value.toUtf8());
}

QString historySource()
{
    return QObject::tr("History Plugin");
}

// Fills one hop of a browse path: a forward reference of exactly the given type, subtypes
// excluded, to a target of the given name. Reference type and name both lie in namespace 0.
void addElement(OpcUa_RelativePathElement& element, OpcUa_UInt32 referenceType, const char* name)
{
    // The elements come from a plain allocation with undefined content, so this must precede the
    // assignments.
    OpcUa_RelativePathElement_Initialize(&element);
    UaNodeId(referenceType, 0).copyTo(&element.ReferenceTypeId);
    element.IsInverse = OpcUa_False;
    element.IncludeSubtypes = OpcUa_False;
    UaQualifiedName(UaString(name), 0).copyTo(&element.TargetName);
}
} // namespace

QvelTrendItemModel::QvelTrendItemModel(QObject* parent)
    : QAbstractItemModel(parent),
      m_pAppInterface(QvelHistoryPlugin::instance() ? QvelHistoryPlugin::instance()->appInterface() : nullptr)
{
    // Makes the two pointer types known to the meta-object system by name; data and setData pass
    // them inside a QVariant.
    qRegisterMetaType<QwtPlotCurve*>("QwtPlotCurve*");
    qRegisterMetaType<QTreeView*>("QTreeView*");
    // Only the first model fills the pool. Later ones must leave it alone, or colours in use would
    // be marked free.
    if (pool().isEmpty()) {
        for (const char* name : poolColors)
            pool().insert(QLatin1String(name), false);
    }
}

QvelTrendItemModel::~QvelTrendItemModel()
{
    // Comes before the items are deleted, because the callbacks of waiting flows capture this
    // model and reach into its list.
    m_flows.cancel();
    for (TrendItem* item : m_items)
        delete item;
}

QModelIndex QvelTrendItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= int(m_items.size()) || column < 0 || column > 3)
        return QModelIndex();
    // The index holds only row and column; the other methods find the item by its row, so an index
    // is good only until rows before it are removed.
    return createIndex(row, column);
}

QModelIndex QvelTrendItemModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QvelTrendItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int QvelTrendItemModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant QvelTrendItemModel::data(const QModelIndex& index, int role) const
{
    const TrendItem* trendItem = index.isValid() ? item(index.row()) : nullptr;
    if (!trendItem || index.column() > 3)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return m_pAppInterface ? m_pAppInterface->serverName(ProjectServerId(trendItem->serverId)) : QVariant();
        case 1:
            return trendItem->displayName;
        case 2:
            return text(trendItem->nodeId.toFullString());
        default:
            return trendItem->colorName;
        }
    case Qt::EditRole:
        return index.column() == 3 ? QVariant(trendItem->colorName) : QVariant();
    case Qt::ForegroundRole:
        // The colour column shows its own colour whatever the connection status is; the other
        // columns show the status.
        if (index.column() == 3)
            return QColor(trendItem->colorName);
        switch (trendItem->connectionStatus) {
        case 0:
        case 1:
        case 3: {
            // Not connected: greyed out.
            QColor grey = QApplication::palette().color(QPalette::Text);
            // An opaque text colour goes from alpha 255 to 105; the lower bound keeps a palette
            // colour below 150 from going negative.
            grey.setAlpha(qMax(0, grey.alpha() - 150));
            return grey;
        }
        case 4:
            return QColor(Qt::red);
        default:
            return QVariant();
        }
    case CurveRole:
        return QVariant::fromValue(trendItem->curve);
    case ValueViewRole:
        return QVariant::fromValue(trendItem->valueView);
    default:
        return QVariant();
    }
}

bool QvelTrendItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The curve and the value view can be set through any column and raise no dataChanged, as no
    // visible cell depends on them. Only the colour name is an edit in the usual sense.
    TrendItem* trendItem = index.isValid() ? item(index.row()) : nullptr;
    if (!trendItem)
        return false;
    if (role == CurveRole) {
        trendItem->curve = value.value<QwtPlotCurve*>();
        return true;
    }
    if (role == ValueViewRole) {
        // The cast stores null for any object that is not a tree view.
        trendItem->valueView = qobject_cast<QTreeView*>(value.value<QObject*>());
        return true;
    }
    if (index.column() == 3 && role == Qt::EditRole) {
        // The pool stays as it is; the curve takes the colour at the next read.
        trendItem->colorName = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

QVariant QvelTrendItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Server");
    case 1:
        return tr("DisplayName");
    case 2:
        return tr("Node Id");
    case 3:
        return tr("Color");
    default:
        return QVariant();
    }
}

QStringList QvelTrendItemModel::mimeTypes() const
{
    return QStringList(QLatin1String(nodeMimeType));
}

// The drop position is ignored, since new items go to the end. The result is true even when
// nothing is added: nodes are only queued here, and refusals show up later in the log.
bool QvelTrendItemModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    if (!m_pAppInterface || !data)
        return true;
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    m_pAppInterface->decodeNodeMimeData(data, serverId, nodeIds);
    for (const UaNodeId& nodeId : nodeIds)
        addItem(int(serverId), nodeId);
    return true;
}

bool QvelTrendItemModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Written as a subtraction because row + count could overflow. With 5 items, row 3 and count 2
    // pass (3 > 3 is false), while count 3 is refused (3 > 2).
    if (parent.isValid() || row < 0 || count <= 0 || row > int(m_items.size()) - count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = row; i < row + count; ++i)
        delete m_items[size_t(i)];
    m_items.erase(m_items.begin() + row, m_items.begin() + row + count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags QvelTrendItemModel::flags(const QModelIndex& index) const
{
    // An invalid index stands for the empty area of the view, so nodes can be dropped there and
    // into an empty list as well.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 3)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Gives null for a row outside the list; the model keeps ownership of the item.
TrendItem* QvelTrendItemModel::item(int row) const
{
    return row >= 0 && row < int(m_items.size()) ? m_items[size_t(row)] : nullptr;
}

// One node on its way into the list: what its answers said so far.
struct QvelTrendItemModel::Adding
{
    int serverId = 0;
    UaNodeId nodeId;
    // Set once when the addition begins, so all its calls run with the same timeout.
    UaClientSdk::ServiceSettings settings;
    QString nodeText;
    // Both flags stay false unless an answer says otherwise. For historizing that means the node
    // is refused, for stepped only that the item is drawn sloped.
    bool historizing = false;
    bool stepped = false;
};

namespace {
// What one read of a single attribute brings back; filled on a step thread.
struct ReadAnswer
{
    UaStatus status;
    UaDataValues values;
};

// Outcome of the path translation; status and results mean something only if asked is true.
struct TranslateAnswer
{
    bool asked = false; // no call without memory for the path
    UaStatus status;
    UaBrowsePathResults results;
};

// Reads one attribute of one node and leaves the outcome in answer for the second function of the
// step. It works on its arguments alone and touches no model member, because it runs on a step
// thread.
void readOne(UaSession* session, UaClientSdk::ServiceSettings settings, const UaNodeId& nodeId,
             OpcUa_UInt32 attribute, ReadAnswer& answer)
{
    UaReadValueIds nodes;
    nodes.create(1);
    nodeId.copyTo(&nodes[0].NodeId);
    nodes[0].AttributeId = attribute;
    UaDiagnosticInfos diagnostics;
    // The 0 is the maximum age and asks for a current value. Timestamps are not requested, as the
    // callers look only at value and status.
    answer.status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, answer.values, diagnostics);
}
} // namespace

// Returns before anything is read. The flow captures the node id by value, since the caller's
// reference, an element of a local list in dropMimeData, is gone by the time it runs.
void QvelTrendItemModel::addItem(int serverId, const UaNodeId& nodeId)
{
    if (!m_pAppInterface)
        return;
    // In turn: a node looks for duplicates once the nodes before it are in.
    m_flows.start([this, serverId, nodeId](QvelFlow& flow) { beginAdd(flow, serverId, nodeId); });
}

// Refuses duplicates and nodes without a session at once, then reads the access level. Whatever
// that read brings, the chain goes on to readStepped, and finishAdd decides on the historizing
// flag.
void QvelTrendItemModel::beginAdd(QvelFlow flow, int serverId, const UaNodeId& nodeId)
{
    UaSession* session = m_pAppInterface->session(ProjectServerId(serverId));
    // Looked up before the session is judged, so a duplicate on a server without a session logs
    // both messages.
    const bool duplicate = hasItem(serverId, nodeId);
    if (!session)
        QvelHistoryPlugin::log(QvelLogLevel::Info, tr("Session object invalid."), serverId, historySource());
    if (duplicate) {
        QvelHistoryPlugin::log(QvelLogLevel::Info, tr("Added item already showing in current HistoryTrendView."),
                               serverId, historySource());
        return;
    }
    if (!session) {
        QvelHistoryPlugin::log(QvelLogLevel::Warning, tr("Added item does not support historizing."), serverId,
                               historySource());
        return;
    }

    // Shared ownership keeps the record alive across the steps, long after this function has
    // returned.
    auto adding = std::make_shared<Adding>();
    adding->serverId = serverId;
    adding->nodeId = nodeId;
    adding->settings.callTimeout = callTimeout();
    adding->nodeText = text(nodeId.identifierToString());
    auto answer = std::make_shared<ReadAnswer>();
    // The step captures copies and the answer record but not this, which keeps model data off the
    // step thread.
    const UaClientSdk::ServiceSettings settings = adding->settings;
    flow.step([session, settings, nodeId, answer] {
        readOne(session, settings, nodeId, OpcUa_Attributes_UserAccessLevel, *answer);
    }, [this, flow, adding, answer] {
        const int serverId = adding->serverId;
        const UaDataValues& values = answer->values;
        if (!good(answer->status.statusCode())) {
            QvelHistoryPlugin::log(QvelLogLevel::Error,
                                   tr("Read failed with status code %1.")
                                       .arg(m_pAppInterface->statusCodeToString(answer->status.statusCode())),
                                   serverId, historySource());
        } else if (values.length() == 1 && !good(values[0].StatusCode)) {
            // A node without this attribute, such as a folder, is no read error; finishAdd's
            // warning is enough for it.
            if (values[0].StatusCode != OpcUa_BadAttributeIdInvalid)
                QvelHistoryPlugin::log(QvelLogLevel::Error,
                                       tr("Read UserAccessLevel attribute on node %1 failed with status code %2.")
                                           .arg(adding->nodeText,
                                                m_pAppInterface->statusCodeToString(values[0].StatusCode)),
                                       serverId, historySource());
        } else if (values.length() == 1) {
            // Only a Byte scalar is an access level; anything else counts as not readable.
            const UaVariant level(values[0].Value);
            OpcUa_Byte bits = 0;
            // Type and array form are checked before the conversion. A level of 0x05 gives 0x05 &
            // 0x04 = 4 and thus true; 0x01 gives 0 and false.
            adding->historizing = level.type() == OpcUa_Types_Byte
                                  && level.arrayType() == OpcUa_VariantArrayType_Scalar && good(level.toByte(bits))
                                  && (bits & historyReadBit) != 0;
        }
        readStepped(flow, adding, [this, flow, adding] { finishAdd(flow, adding); });
    });
}

// Last decision of the chain: a node whose history cannot be read ends here with a warning, before
// a colour is taken or an item created.
void QvelTrendItemModel::finishAdd(QvelFlow flow, const std::shared_ptr<Adding>& adding)
{
    if (!adding->historizing) {
        QvelHistoryPlugin::log(QvelLogLevel::Warning, tr("Added item does not support historizing."),
                               adding->serverId, historySource());
        return;
    }
    // The name comes from the type records, which a step fills first where they lack it.
    std::function<void()> fetch = m_pAppInterface->typeInfoFetch(ProjectServerId(adding->serverId), {adding->nodeId});
    // An empty function means there is nothing to fetch, so the item can be appended without
    // another step.
    if (!fetch) {
        appendAdded(*adding);
        return;
    }
    flow.step(std::move(fetch), [this, adding] { appendAdded(*adding); });
}

void QvelTrendItemModel::appendAdded(const Adding& adding)
{
    // Asked for only now, after the optional fetch has filled the type records.
    const QString displayName = m_pAppInterface->typeName(ProjectServerId(adding.serverId), adding.nodeId, false);
    // Meanwhile its server may have been removed.
    if (hasItem(adding.serverId, adding.nodeId) || !m_pAppInterface->session(ProjectServerId(adding.serverId)))
        return;
    // Nothing is created and no colour taken before the checks above have passed, so a rejected
    // node uses up no pool entry. The duplicate check is repeated because addRestoredItem does not
    // queue and may have added the same node in between.
    auto* trendItem = new TrendItem;
    trendItem->displayName = displayName;
    trendItem->nodeId = adding.nodeId;
    trendItem->serverId = adding.serverId;
    // Status 2 is drawn neither grey nor red by data; serverStatusChanged replaces it with later
    // states.
    trendItem->connectionStatus = 2;
    trendItem->colorName = takeNextColor();
    trendItem->stepped = adding.stepped;
    appendItem(trendItem);
    // Only items added by this path mark the project as modified; restored ones are already part
    // of it.
    m_pAppInterface->setProjectModified();
}

// Translates the path to the Stepped property and, if it leads to exactly one target, has
// readSteppedValue read it. Each way out calls then, so a node without the property, or a failed
// call, still reaches finishAdd with stepped at false.
void QvelTrendItemModel::readStepped(QvelFlow flow, const std::shared_ptr<Adding>& adding, std::function<void()> then)
{
    // Asked for again, because the server may have lost its session while the access level was
    // being read.
    UaSession* session = m_pAppInterface->session(ProjectServerId(adding->serverId));
    if (!session) {
        then();
        return;
    }
    const UaClientSdk::ServiceSettings settings = adding->settings;
    const UaNodeId nodeId = adding->nodeId;
    auto answer = std::make_shared<TranslateAnswer>();
    flow.step([session, settings, nodeId, answer] {
        // Node -HasHistoricalConfiguration-> "HA Configuration" -HasProperty-> "Stepped".
        UaBrowsePaths paths;
        paths.create(1);
        nodeId.copyTo(&paths[0].StartingNode);
        paths[0].RelativePath.NoOfElements = 2;
        // Taken from the stack's own allocator, because paths releases the elements through it
        // when it is cleared.
        paths[0].RelativePath.Elements =
            static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_RelativePathElement)));
        if (!paths[0].RelativePath.Elements) {
            // Count and pointer must agree, or the clean-up of paths would walk two elements that
            // do not exist.
            paths[0].RelativePath.NoOfElements = 0;
            return;
        }
        addElement(paths[0].RelativePath.Elements[0], OpcUaId_HasHistoricalConfiguration, "HA Configuration");
        addElement(paths[0].RelativePath.Elements[1], OpcUaId_HasProperty, "Stepped");
        UaDiagnosticInfos diagnostics;
        // Captured values are const inside the lambda, while the call needs settings it may
        // change.
        UaClientSdk::ServiceSettings call = settings;
        answer->asked = true;
        answer->status = session->translateBrowsePathsToNodeIds(call, paths, answer->results, diagnostics);
    }, [this, flow, adding, session, answer, then] {
        const int serverId = adding->serverId;
        if (!answer->asked) {
            then();
            return;
        }
        if (!good(answer->status.statusCode())) {
            QvelHistoryPlugin::log(QvelLogLevel::Error,
                                   tr("TranslateBrowsePathsToNodeIds failed with status code %1.")
                                       .arg(m_pAppInterface->statusCodeToString(answer->status.statusCode())),
                                   serverId, historySource());
            then();
            return;
        }
        const UaBrowsePathResults& results = answer->results;
        if (results.length() != 1) {
            then();
            return;
        }
        if (!good(results[0].StatusCode)) {
            // No match just says that the node has no such property, which is common and not worth
            // an error entry.
            if (results[0].StatusCode != OpcUa_BadNoMatch)
                QvelHistoryPlugin::log(QvelLogLevel::Error,
                                       tr("Get stepped property of node %1 failed with status code %2.")
                                           .arg(adding->nodeText,
                                                m_pAppInterface->statusCodeToString(results[0].StatusCode)),
                                       serverId, historySource());
            then();
            return;
        }
        // The pointer is compared with the current session, because the next read would otherwise
        // use one that was closed or replaced during the translation.
        if (results[0].NoOfTargets != 1 || m_pAppInterface->session(ProjectServerId(serverId)) != session) {
            then();
            return;
        }
        readSteppedValue(flow, adding, session, UaNodeId(results[0].Targets[0].TargetId.NodeId), then);
    });
}

// Reads the property's value and keeps it only if it is a Boolean. The caller has just made sure
// that session is still the current one for this server.
void QvelTrendItemModel::readSteppedValue(QvelFlow flow, const std::shared_ptr<Adding>& adding, UaSession* session,
                                          const UaNodeId& property, std::function<void()> then)
{
    const UaClientSdk::ServiceSettings settings = adding->settings;
    auto answer = std::make_shared<ReadAnswer>();
    flow.step([session, settings, property, answer] {
        readOne(session, settings, property, OpcUa_Attributes_Value, *answer);
    }, [this, adding, answer, then] {
        const int serverId = adding->serverId;
        const UaDataValues& values = answer->values;
        if (!good(answer->status.statusCode())) {
            QvelHistoryPlugin::log(QvelLogLevel::Error,
                                   tr("Read property Stepped failed with status code %1.")
                                       .arg(m_pAppInterface->statusCodeToString(answer->status.statusCode())),
                                   serverId, historySource());
        } else if (values.length() == 1 && !good(values[0].StatusCode)) {
            QvelHistoryPlugin::log(QvelLogLevel::Error,
                                   tr("Read property Stepped of node %1 failed with status code %2.")
                                       .arg(adding->nodeText, m_pAppInterface->statusCodeToString(values[0].StatusCode)),
                                   serverId, historySource());
        } else if (values.length() == 1) {
            // Only a Boolean scalar says stepped; anything else leaves the item sloped.
            const UaVariant value(values[0].Value);
            OpcUa_Boolean flag = OpcUa_False;
            // The type checks come first: an Int32 of 1 or an array of Booleans is not converted
            // but leaves stepped at false.
            if (value.type() == OpcUa_Types_Boolean && value.arrayType() == OpcUa_VariantArrayType_Scalar
                && good(value.toBool(flag))) {
                adding->stepped = flag != OpcUa_False;
                QvelHistoryPlugin::log(QvelLogLevel::Data,
                                       tr("Get stepped property of node %1 returned %2.")
                                           .arg(adding->nodeText, adding->stepped ? QStringLiteral("true")
                                                                                  : QStringLiteral("false")),
                                       serverId, historySource());
            }
        }
        // Runs after a failed read as well, since a missing flag must not stop the addition.
        then();
    });
}

// Adds a known item at once, without asking the server whether the node exists or has history. A
// duplicate is skipped without a log entry.
void QvelTrendItemModel::addRestoredItem(int serverId, const QString& displayName, const UaNodeId& nodeId,
                                         const QString& colorName, bool stepped)
{
    if (hasItem(serverId, nodeId))
        return;
    auto* trendItem = new TrendItem;
    trendItem->displayName = displayName;
    trendItem->nodeId = nodeId;
    trendItem->serverId = serverId;
    trendItem->connectionStatus = 2;
    trendItem->stepped = stepped;
    if (QColor::isValidColor(colorName)) {
        // Must precede the insert, or the colour entered here could be freed again at once. If all
        // nine are taken and red is restored, all become free, red is taken, and the next item
        // gets blue.
        freeAllWhenFull();
        // A foreign name joins the pool.
        pool().insert(colorName, true);
        trendItem->colorName = colorName;
    } else {
        // A name no colour answers to would draw black: the item takes the next one.
        trendItem->colorName = takeNextColor();
    }
    appendItem(trendItem);
}

// Works in two passes: the first moves node ids to the server's new namespace indexes, the second
// stores the status for drawing. The first needs status 2 and a filled map; with an empty map the
// ids stay as they are.
void QvelTrendItemModel::serverStatusChanged(int serverId, int status, const NamespaceMap& namespaceMap)
{
    if (status == 2 && !namespaceMap.isEmpty()) {
        // The row advances only if the item stays, because after a removal the next item has moved
        // into the same row.
        for (int row = 0; row < int(m_items.size());) {
            TrendItem* trendItem = m_items[size_t(row)];
            if (trendItem->serverId != serverId) {
                ++row;
                continue;
            }
            // Keys are the indexes the items hold now, values the new ones: with an entry 2 to 3,
            // an item in namespace 2 moves to 3. An index without an entry has no counterpart any
            // more, so its item is removed.
            auto found = namespaceMap.find(trendItem->nodeId.namespaceIndex());
            if (found == namespaceMap.end()) {
                removeItemAt(row);
                continue;
            }
            trendItem->nodeId.setNamespaceIndex(found.value());
            emit dataChanged(index(row, 2), index(row, 2));
            ++row;
        }
    }
    for (int row = 0; row < int(m_items.size()); ++row) {
        if (m_items[size_t(row)]->serverId != serverId)
            continue;
        m_items[size_t(row)]->connectionStatus = status;
        // Covers the whole row, as the status colours every column but the last.
        emit dataChanged(index(row, 0), index(row, 3));
    }
}

// Removes the server's items already in the list. Nodes still on their way are stopped by the
// session check in appendAdded.
void QvelTrendItemModel::serverRemoved(int serverId)
{
    for (int row = 0; row < int(m_items.size());) {
        if (m_items[size_t(row)]->serverId == serverId)
            removeItemAt(row);
        else
            ++row;
    }
}

// Returns a copy, so a caller cannot mark colours as taken or free through it.
QMap<QString, bool> QvelTrendItemModel::colorsInUse()
{
    return pool();
}

// Falls back to 10000 if the setting is missing, not a number or 0. Needs the application
// interface, which addItem has checked before a flow starts.
OpcUa_UInt32 QvelTrendItemModel::callTimeout() const
{
    bool ok = false;
    const uint timeout = m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toUInt(&ok);
    return ok && timeout > 0 ? timeout : 10000;
}

// Server and node id together identify an item; the same node id on two servers makes two items.
bool QvelTrendItemModel::hasItem(int serverId, const UaNodeId& nodeId) const
{
    for (const TrendItem* trendItem : m_items) {
        if (trendItem->serverId == serverId && trendItem->nodeId == nodeId)
            return true;
    }
    return false;
}

// Takes ownership of the item. The row is announced before the list grows, as Qt requires of a
// model.
void QvelTrendItemModel::appendItem(TrendItem* trendItem)
{
    const int row = int(m_items.size());
    beginInsertRows(QModelIndex(), row, row);
    m_items.push_back(trendItem);
    endInsertRows();
}

// The row must exist, as it is not checked here. Loops that call this must look at the same row
// again afterwards.
void QvelTrendItemModel::removeItemAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    delete m_items[size_t(row)];
    m_items.erase(m_items.begin() + row);
    endRemoveRows();
}
