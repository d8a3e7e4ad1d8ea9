/*
 * Holds a flat list of nodes of one server for a table view, together with the value and access
 * level last read for each. Nodes come from drops, from a walk below a dropped object or from
 * saved settings; additions queue in one flow, so each is checked against the rows before it. A
 * refresh reads values, then access levels, on flow steps that work on a copy of the list, and
 * takes the answers only if list and session are still the same. The model owns its items until
 * takeNodes() hands them over.
 */
#include "qvelnodemodel.h"

#include <QMimeData>
#include <QPointer>
#include <QSettings>

#include <algorithm>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uastructurearrays.h>

namespace {

const ProjectServerId noServer = 0xFFFFFFFF;
const char nodeMimeType[] = "application/UaNodeInformation";

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

bool isGood(OpcUa_StatusCode status)
{
    // Both severity bits must be clear, so an Uncertain status (0x40000000) is not good here; a
    // refresh removes such a node just like a Bad one.
    return (status & 0xC0000000u) == 0;
}

QString source()
{
    return QObject::tr("Performance Plugin");
}

QString accessLevelText(OpcUa_Byte level)
{
    // The position in the array is the bit number: level 3 has bits 0 and 1 set and gives
    // "Readable, Writeable". Higher bits are not shown.
    static const char* const names[] = {"Readable", "Writeable", "HistoryReadable", "HistoryWriteable"};
    QStringList parts;
    for (int bit = 0; bit < 4; ++bit) {
        if (level & (1 << bit))
            parts << QvelNodeModel::tr(names[bit]);
    }
    return parts.join(QStringLiteral(", "));
}

// One read of attribute of every node, on a flow's step; the service result.
UaStatus readAll(UaClientSdk::UaSession* session, OpcUa_UInt32 callTimeout, const QVector<UaNodeId>& nodes,
                 OpcUa_UInt32 attribute, UaDataValues& values)
{
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = callTimeout;
    UaReadValueIds ids;
    ids.create(OpcUa_UInt32(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i) {
        nodes.at(i).copyTo(&ids[OpcUa_UInt32(i)].NodeId);
        ids[OpcUa_UInt32(i)].AttributeId = attribute;
    }
    UaDiagnosticInfos diagnostics;
    // A maximum age of 0 asks the server for a fresh value instead of a cached one.
    UaStatus status = session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    // A server answering with the wrong number of values gets no row matched by position.
    if (isGood(status.statusCode()) && values.length() != ids.length())
        return UaStatus(OpcUa_BadUnexpectedError);
    return status;
}

} // namespace

QvelNodeModel::QvelNodeModel(QvelApplicationInterface* app, QObject* parent)
    : QAbstractItemModel(parent), m_app(app)
{
}

QvelNodeModel::~QvelNodeModel()
{
    // The flows are cancelled before the items go, since their callbacks capture this model and
    // work on its rows.
    m_addFlows.cancel();
    m_refreshFlows.cancel();
    qDeleteAll(m_nodes);
}

QModelIndex QvelNodeModel::index(int row, int column, const QModelIndex& parent) const
{
    // The cast also rejects negative columns, because -1 turns into a very large unsigned number.
    if (parent.isValid() || row < 0 || row >= m_nodes.size() || unsigned(column) > 6)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QvelNodeModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QvelNodeModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children; answering 0 for a valid parent keeps views from looking for a tree.
    return parent.isValid() ? 0 : m_nodes.size();
}

int QvelNodeModel::columnCount(const QModelIndex&) const
{
    return 7;
}

QVariant QvelNodeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_nodes.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QvelNodeItem* item = m_nodes.at(index.row());
    switch (index.column()) {
    case 0:
        return item->displayName;
    case 1:
        return text(item->nodeId.toFullString());
    case 2:
        return text(item->value.toFullString());
    case 3:
        return m_app ? m_app->builtInTypeName(int(item->value.type())) : QString();
    case 4:
        return accessLevelText(item->userAccessLevel);
    case 5:
        // Without a value there is no array type to show, so the cell stays blank.
        if (item->value.isEmpty())
            return QVariant();
        switch (item->value.arrayType()) {
        case 0:
            return QStringLiteral("Scalar");
        case 1:
            return QStringLiteral("Array");
        case 2:
            return QStringLiteral("Matrix");
        default:
            return QVariant();
        }
    case 6: {
        if (item->value.arrayType() == 0)
            return QString();
        UaUInt32Array dimensions;
        item->value.arrayDimensions(dimensions);
        QStringList parts;
        for (OpcUa_UInt32 i = 0; i < dimensions.length(); ++i)
            parts << QString::number(dimensions[i]);
        // A 3 by 4 matrix reads [3;4]; scalars have left above with an empty text.
        return QStringLiteral("[%1]").arg(parts.join(QLatin1Char(';')));
    }
    default:
        return QVariant();
    }
}

QVariant QvelNodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const headers[] = {"Display Name", "Node Id", "Value", "Data Type", "User Access Level",
                                          "Array Type", "Array Dimensions"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 6)
        return QVariant();
    return tr(headers[section]);
}

QStringList QvelNodeModel::mimeTypes() const
{
    return QStringList(QLatin1String(nodeMimeType));
}

Qt::ItemFlags QvelNodeModel::flags(const QModelIndex& index) const
{
    // An invalid index stands for the area outside the rows. It must accept drops, or nothing
    // could be dropped on an empty list.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

QVector<QvelNodeItem*> QvelNodeModel::takeNodes()
{
    beginResetModel();
    QVector<QvelNodeItem*> taken;
    // The swap empties the model without deleting anything; from here on the caller owns the
    // items.
    taken.swap(m_nodes);
    endResetModel();
    return taken;
}

bool QvelNodeModel::refuses(ProjectServerId serverId) const
{
    // An empty list takes nodes of any server. So does one whose saved server could not be matched
    // (noServer); appendNodes() then gives it the new server.
    return !m_nodes.isEmpty() && m_serverId != serverId && m_serverId != noServer;
}

void QvelNodeModel::addNodes(ProjectServerId serverId, const QList<UaNodeId>& nodes)
{
    // In turn: a drop finds the rows of the one before it.
    m_addFlows.start([this, serverId, nodes](QvelFlow& flow) {
        // Tested when the flow's turn comes, not when addNodes() is called, because an addition
        // queued earlier may have set the server in the meantime.
        if (refuses(serverId) || nodes.isEmpty()) {
            if (serverId != m_serverId)
                performanceLog(50,
                               QStringLiteral("QvelNodeModel::addNodes: Only items of the same server can be added to "
                                              "performance view"),
                               noServer, source());
            return;
        }
        // The names are read first, beside the window, in one call; the rows below take
        // what is known without waiting again.
        std::function<void()> fetch = m_app ? m_app->typeInfoFetch(serverId, nodes) : std::function<void()>();
        // Nothing has to be fetched, so the rows are added in this same turn.
        if (!fetch) {
            appendNodes(serverId, nodes);
            return;
        }
        flow.step(std::move(fetch), [this, serverId, nodes] {
            // Asked a second time, since the list may have changed while the names were being
            // fetched.
            if (!refuses(serverId))
                appendNodes(serverId, nodes);
        });
    });
}

void QvelNodeModel::appendNodes(ProjectServerId serverId, const QList<UaNodeId>& nodes)
{
    const QvelGuiQueue::RowLookUps atOnce;
    m_serverId = serverId;
    const bool duplicates = m_app && m_app->setting(QStringLiteral("PerformancePlugin.AllowDuplicates")).toBool();
    const int before = m_nodes.size();
    QVector<QvelNodeItem*> added;
    for (const UaNodeId& node : nodes) {
        if (!duplicates) {
            // m_nodes does not change during the loop, so this range is the list as it was before
            // the call; the new items join it together at the end.
            const auto end = m_nodes.cbegin() + before;
            if (std::any_of(m_nodes.cbegin(), end, [&](const QvelNodeItem* item) { return item->nodeId == node; })) {
                performanceLog(50, tr("QvelNodeModel::addNodes: Node %1 already in list, ignoring it!")
                                       .arg(text(node.toFullString())),
                               noServer, source());
                continue;
            }
        }
        auto* item = new QvelNodeItem;
        item->displayName = m_app ? m_app->typeName(serverId, node, false) : QString();
        item->nodeId = node;
        added.append(item);
    }
    if (added.isEmpty())
        return;
    // The last row is inclusive: 3 nodes added to 4 give rows 4 to 6. With nothing added it would
    // lie before the first, hence the return above.
    beginInsertRows(QModelIndex(), before, before + added.size() - 1);
    m_nodes += added;
    endInsertRows();
    emit sigNodeCountChanged(m_nodes.size());
}

// The drop position is ignored; new nodes go to the end of the list.
bool QvelNodeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    performanceLog(20, QStringLiteral("QvelNodeModel::dropMimeData"), noServer, source());
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    QStringList names;
    QList<OpcUa_NodeClass> nodeClasses;
    if (m_app)
        m_app->decodeNodeMimeData(data, serverId, nodeIds, &names, &nodeClasses);
    // Only a single dropped object leads to the question. Several nodes, or one of another class,
    // are added directly as they are.
    if (nodeIds.size() == 1 && nodeClasses.size() == 1 && nodeClasses.first() == OpcUa_NodeClass_Object) {
        // The question and the browse below the object come after the drop has returned,
        // in turn with the drops: both wait, for the user and for the server.
        const UaNodeId object = nodeIds.first();
        m_addFlows.start([this, serverId, object](QvelFlow& flow) {
            flow.then([this, serverId, object] { addObject(ProjectServerId(serverId), object); });
        });
        return true;
    }
    addNodes(serverId, nodeIds);
    return true;
}

void QvelNodeModel::addObject(ProjectServerId serverId, const UaNodeId& object)
{
    // The model can be destroyed while the question is open, so this pointer is tested before any
    // member is touched.
    const QPointer<QvelNodeModel> alive(this);
    QList<UaNodeId> nodeIds{object};
    const QMessageBox::StandardButton answer = QvelPrompt::question(
        nullptr, tr("Recursively Add Nodes"),
        tr("This will recursively add all variables and variable types that are referenced hierarchically by "
           "'%1' to the performance view.\nThis might take a long time, do you want to continue?")
            .arg(text(object.toFullString())),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (!alive)
        return;
    if (answer == QMessageBox::Yes && m_app) {
        // The folder itself is not added: its collected children are, once the walk has
        // ended, unless the model went meanwhile.
        m_app->collectDropNodes(serverId, object, OpcUa_NodeClass_Variable | OpcUa_NodeClass_VariableType,
                                [alive, serverId](const QList<UaNodeId>& ids, const QStringList&) {
                                    // Goes through addNodes() and so takes its own turn in the
                                    // flow, where server and duplicates are checked against the
                                    // list as it is by then.
                                    if (alive)
                                        alive->addNodes(serverId, ids);
                                });
        return;
    }
    // Reached when the user declines: the object's own node is then added as a row, without
    // anything below it.
    addNodes(serverId, nodeIds);
}

bool QvelNodeModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Inclusive: row 2 with count 3 ends at 4. A count of 0 puts the end before the start and is
    // refused below.
    const int last = row + count - 1;
    if (parent.isValid() || row < 0 || row >= m_nodes.size() || last < 0 || last >= m_nodes.size() || last < row)
        return false;
    beginRemoveRows(parent, row, last);
    for (int i = row; i <= last; ++i)
        delete m_nodes.at(i);
    // The items are deleted already; this removes their dangling pointers before views may look at
    // the rows again.
    m_nodes.erase(m_nodes.begin() + row, m_nodes.begin() + last + 1);
    endRemoveRows();
    emit sigNodeCountChanged(m_nodes.size());
    return true;
}

// One refresh: the list it read, its session, and what the reads brought back (filled
// on the steps, read on the GUI thread afterwards).
struct QvelNodeModel::Refresh
{
    UaClientSdk::UaSession* session = nullptr;
    ProjectServerId serverId = 0;
    OpcUa_UInt32 callTimeout = 0;
    // The item pointers as they stood at the start. Once the reads have run they are only
    // compared, not followed, because an item may have been deleted meanwhile.
    QVector<QvelNodeItem*> listed;
    // Copies of ids and names, so that the reads and the messages need no access to the items.
    QVector<UaNodeId> ids;
    QStringList names;
    // Called at the end of every path through takeValues(), also when the answers were void or the
    // read failed.
    std::function<void()> then;
    UaDataValues values;
    UaStatus status;
    // Row numbers in rising order, which takeLevels() relies on when it removes them.
    QVector<int> failed;
    // Ids of the nodes that were read well, in row order; levels[i] belongs to kept[i], not to row
    // i of the original list.
    QVector<UaNodeId> kept;
    UaDataValues levels;
    UaStatus levelStatus;
};

void QvelNodeModel::sltRefreshValues()
{
    refreshValues({});
}

void QvelNodeModel::refreshValues(std::function<void()> then)
{
    performanceLog(30, tr("Reading current node values"), m_serverId, source());
    UaClientSdk::UaSession* session = m_app ? m_app->session(m_serverId) : nullptr;
    // With nothing to read the continuation runs at once, before this method returns.
    if (!session || m_nodes.isEmpty()) {
        if (then)
            then();
        return;
    }
    auto refresh = std::make_shared<Refresh>();
    refresh->session = session;
    refresh->serverId = m_serverId;
    refresh->callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
    // The reads run beside the window on a copy of the list; their answers are taken
    // only if the list is the same afterwards (a drop, a removal or the session's end
    // meanwhile makes them void).
    refresh->listed = m_nodes;
    for (const QvelNodeItem* item : qAsConst(refresh->listed)) {
        refresh->ids.append(item->nodeId);
        refresh->names.append(item->displayName);
    }
    refresh->then = std::move(then);
    m_refreshFlows.start([this, refresh](QvelFlow& flow) {
        // The step touches only the shared Refresh, not the model, because it runs beside the GUI
        // thread. The second function then works on the rows.
        flow.step([refresh] {
            refresh->status = readAll(refresh->session, refresh->callTimeout, refresh->ids, OpcUa_Attributes_Value,
                                      refresh->values);
        }, [this, flow, refresh] { takeValues(flow, refresh); });
    });
}

void QvelNodeModel::takeValues(QvelFlow flow, const std::shared_ptr<Refresh>& refresh)
{
    // Compares the pointers and their order, so an added or removed row voids the answers, and so
    // does a changed session. m_app needs no test here, as a refresh starts only with a session
    // obtained from it.
    const auto stillListed = [this, refresh] {
        return m_nodes == refresh->listed && m_app->session(refresh->serverId) == refresh->session;
    };
    const auto finish = [refresh] {
        if (refresh->then)
            refresh->then();
    };
    if (!stillListed()) {
        finish();
        return;
    }
    const ProjectServerId serverId = refresh->serverId;
    if (!isGood(refresh->status.statusCode())) {
        performanceLog(50,
                       tr("UaSession::read() returned error (%1)").arg(m_app->statusCodeToString(refresh->status.statusCode())),
                       serverId, source());
        // No value of this read is Good, so none is written back by a test.
        beginResetModel();
        // The old value stays in the table; only the flag goes, and QvelActionWrite::prepare()
        // then leaves the node out.
        for (QvelNodeItem* item : qAsConst(m_nodes))
            item->valueGood = false;
        endResetModel();
        finish();
        return;
    }
    const UaDataValues& values = refresh->values;
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (!isGood(values[i].StatusCode)) {
            performanceLog(50, tr("Could not read value attribute of node %1 (%2), removing it")
                                   .arg(refresh->names.at(int(i)), text(refresh->ids.at(int(i)).toFullString())),
                           serverId, source());
            // Only noted here. Removing the row now would shift the ones behind it while values
            // are still matched by row number.
            refresh->failed.append(int(i));
        } else {
            refresh->kept.append(refresh->ids.at(int(i)));
        }
    }
    // No access level is left to read, but takeLevels() must still run to remove the failed rows.
    if (refresh->kept.isEmpty()) {
        takeLevels(*refresh);
        finish();
        return;
    }
    flow.step([refresh] {
        refresh->levelStatus = readAll(refresh->session, refresh->callTimeout, refresh->kept,
                                       OpcUa_Attributes_UserAccessLevel, refresh->levels);
    }, [this, refresh, stillListed, finish] {
        // The list can change during the second read too. In that case the values already read are
        // dropped with the levels.
        if (stillListed())
            takeLevels(*refresh);
        finish();
    });
}

// The order matters: values go in by original row number, then failed rows are removed, then
// levels are matched to what remains. If row 1 of 4 failed, values go to rows 0, 2 and 3; after
// the removal these are rows 0 to 2, just as in levels. The caller must have checked that the list
// is unchanged.
void QvelNodeModel::takeLevels(const Refresh& refresh)
{
    const UaDataValues& values = refresh.values;
    beginResetModel();
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (isGood(values[i].StatusCode)) {
            QvelNodeItem* item = m_nodes.at(int(i));
            item->value = UaVariant(values[i].Value);
            item->valueGood = true;
        }
    }
    // Runs from the back so that the remaining numbers stay valid: with rows 1 and 3 failed,
    // removing 1 first would move 3 to 2.
    for (int i = refresh.failed.size() - 1; i >= 0; --i) {
        delete m_nodes.at(refresh.failed.at(i));
        m_nodes.remove(refresh.failed.at(i));
    }
    if (!refresh.failed.isEmpty())
        emit sigNodeCountChanged(m_nodes.size());

    if (!refresh.kept.isEmpty()) {
        const UaDataValues& levels = refresh.levels;
        if (isGood(refresh.levelStatus.statusCode())) {
            for (OpcUa_UInt32 i = 0; i < levels.length(); ++i) {
                // The value is a union, so type and shape are checked before its Byte member is
                // read. A level that does not fit leaves the old one in place.
                if (isGood(levels[i].StatusCode) && levels[i].Value.Datatype == OpcUa_Types_Byte
                    && levels[i].Value.ArrayType == OpcUa_VariantArrayType_Scalar)
                    m_nodes.at(int(i))->userAccessLevel = levels[i].Value.Value.Byte;
            }
        } else {
            // A failed level read costs only the levels: the new values stay and the rows keep
            // their earlier access level.
            performanceLog(50,
                           tr("UaSession::read() returned error (%1)")
                               .arg(m_app->statusCodeToString(refresh.levelStatus.statusCode())),
                           refresh.serverId, source());
        }
    }
    endResetModel();
}

// Moves each node to its new namespace index and removes those whose index is missing from the
// map. With a map of 2 to 3 only, a node in namespace 2 goes to 3 and one in 5 is removed.
void QvelNodeModel::updateNamespaces(const NamespaceMap& namespaceMap)
{
    for (int row = 0; row < m_nodes.size();) {
        QvelNodeItem* item = m_nodes.at(row);
        const auto found = namespaceMap.constFind(item->nodeId.namespaceIndex());
        if (found == namespaceMap.constEnd()) {
            beginRemoveRows(QModelIndex(), row, row);
            delete item;
            m_nodes.remove(row);
            endRemoveRows();
            // The row number stays, because the next node has moved into this row.
            continue;
        }
        item->nodeId.setNamespaceIndex(found.value());
        // Of the columns only the node id depends on the namespace index.
        emit dataChanged(index(row, 1), index(row, 1));
        ++row;
    }
}

void QvelNodeModel::saveSettings(QSettings* settings) const
{
    // Only the server and the node ids are stored; names, values and access levels are not part of
    // the settings.
    settings->setValue(QStringLiteral("Server"), uint(m_serverId));
    settings->beginGroup(QStringLiteral("Nodes"));
    for (int i = 0; i < m_nodes.size(); ++i)
        settings->setValue(QString::number(i), text(m_nodes.at(i)->nodeId.toString()));
    settings->endGroup();
}

void QvelNodeModel::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    if (settings->contains(QStringLiteral("Server"))) {
        const ProjectServerId saved = settings->value(QStringLiteral("Server")).toUInt();
        // A saved id no server of this project took: no server.
        m_serverId = serverIdMap.value(saved, noServer);
    }
    settings->beginGroup(QStringLiteral("Nodes"));
    // Keys are row numbers.
    QList<UaNodeId> restored;
    // Sorted as text, key 10 would come before key 2 and the rows would change places.
    for (const QString& key : qvelNumberOrder(settings->childKeys())) {
        const UaNodeId node = UaNodeId::fromXmlString(UaString(settings->value(key).toString().toUtf8().constData()));
        // Text that does not parse gives a null id and is skipped; the rows after it move up.
        if (!node.isNull())
            restored.append(node);
    }
    settings->endGroup();
    if (restored.isEmpty())
        return;
    // Restored nodes are appended to rows already present, and without the duplicate check that
    // appendNodes() makes.
    const int before = m_nodes.size();
    beginInsertRows(QModelIndex(), before, before + restored.size() - 1);
    for (const UaNodeId& node : qAsConst(restored)) {
        auto* item = new QvelNodeItem;
        // Only the id is set; value and access level come with the next refresh.
        item->nodeId = node;
        m_nodes.append(item);
    }
    endInsertRows();
    emit sigNodeCountChanged(m_nodes.size());
}
