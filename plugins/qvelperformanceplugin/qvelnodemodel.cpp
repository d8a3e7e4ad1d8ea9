#include "qvelnodemodel.h"

#include <QMimeData>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <limits>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelguiqueue.h>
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
    return (status & 0xC0000000u) == 0;
}

QString source()
{
    return QObject::tr("Performance Plugin");
}

QString accessLevelText(OpcUa_Byte level)
{
    static const char* const names[] = {"Readable", "Writeable", "HistoryReadable", "HistoryWriteable"};
    QStringList parts;
    for (int bit = 0; bit < 4; ++bit) {
        if (level & (1 << bit))
            parts << QvelNodeModel::tr(names[bit]);
    }
    return parts.join(QStringLiteral(", "));
}

// One read of attribute of every node, beside the window, which serves its events
// meanwhile; the service result.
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
    UaStatus status;
    QvelGuiQueue::runServingEvents(
        [&] { status = session->read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics); });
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
    qDeleteAll(m_nodes);
}

QModelIndex QvelNodeModel::index(int row, int column, const QModelIndex& parent) const
{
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
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

void QvelNodeModel::addNodes(ProjectServerId serverId, const QList<UaNodeId>& nodes)
{
    if ((!m_nodes.isEmpty() && m_serverId != serverId && m_serverId != noServer) || nodes.isEmpty()) {
        if (serverId != m_serverId)
            performanceLog(50,
                           QStringLiteral("QvelNodeModel::addNodes: Only items of the same server can be added to "
                                          "performance view"),
                           noServer, source());
        return;
    }
    // The names are read first, beside the window, in one call; the rows below take
    // what is known without waiting again.
    if (m_app) {
        const QPointer<QvelNodeModel> self(this);
        m_app->preloadTypeInfo(serverId, nodes);
        if (!self || (!m_nodes.isEmpty() && m_serverId != serverId && m_serverId != noServer))
            return;
    }
    const QvelGuiQueue::RowLookUps atOnce;
    m_serverId = serverId;
    const bool duplicates = m_app && m_app->setting(QStringLiteral("PerformancePlugin.AllowDuplicates")).toBool();
    const int before = m_nodes.size();
    QVector<QvelNodeItem*> added;
    for (const UaNodeId& node : nodes) {
        if (!duplicates) {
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
    beginInsertRows(QModelIndex(), before, before + added.size() - 1);
    m_nodes += added;
    endInsertRows();
    emit sigNodeCountChanged(m_nodes.size());
}

bool QvelNodeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&)
{
    performanceLog(20, QStringLiteral("QvelNodeModel::dropMimeData"), noServer, source());
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    QStringList names;
    QList<OpcUa_NodeClass> nodeClasses;
    if (m_app)
        m_app->decodeNodeMimeData(data, serverId, nodeIds, &names, &nodeClasses);
    if (nodeIds.size() == 1 && nodeClasses.size() == 1 && nodeClasses.first() == OpcUa_NodeClass_Object) {
        const QMessageBox::StandardButton answer = QvelPrompt::question(
            nullptr, tr("Recursively Add Nodes"),
            tr("This will recursively add all variables and variable types that are referenced hierarchically by "
               "'%1' to the performance view.\nThis might take a long time, do you want to continue?")
                .arg(text(nodeIds.first().toFullString())),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer == QMessageBox::Yes) {
            // The folder itself is not added: the lists receive its collected children.
            const UaNodeId object = nodeIds.first();
            nodeIds.clear();
            names.clear();
            m_app->collectDropNodes(serverId, object, OpcUa_NodeClass_Variable | OpcUa_NodeClass_VariableType,
                                    nodeIds, names);
        }
    }
    addNodes(serverId, nodeIds);
    return true;
}

bool QvelNodeModel::removeRows(int row, int count, const QModelIndex& parent)
{
    const int last = row + count - 1;
    if (parent.isValid() || row < 0 || row >= m_nodes.size() || last < 0 || last >= m_nodes.size() || last < row)
        return false;
    beginRemoveRows(parent, row, last);
    for (int i = row; i <= last; ++i)
        delete m_nodes.at(i);
    m_nodes.erase(m_nodes.begin() + row, m_nodes.begin() + last + 1);
    endRemoveRows();
    emit sigNodeCountChanged(m_nodes.size());
    return true;
}

void QvelNodeModel::sltRefreshValues()
{
    performanceLog(30, tr("Reading current node values"), m_serverId, source());
    UaClientSdk::UaSession* session = m_app ? m_app->session(m_serverId) : nullptr;
    if (!session || m_nodes.isEmpty())
        return;
    const OpcUa_UInt32 callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
    QvelApplicationInterface* const app = m_app;
    const ProjectServerId serverId = m_serverId;
    // The reads run beside the window on a copy of the list; their answers are taken
    // only if the list is the same afterwards (a drop, a removal or the view's end
    // served meanwhile makes them void).
    const QVector<QvelNodeItem*> listed = m_nodes;
    QVector<UaNodeId> ids;
    QStringList names;
    for (const QvelNodeItem* item : listed) {
        ids.append(item->nodeId);
        names.append(item->displayName);
    }
    const QPointer<QvelNodeModel> self(this);
    const auto stillListed = [&] { return self && m_nodes == listed && app->session(serverId) == session; };

    UaDataValues values;
    UaStatus status = readAll(session, callTimeout, ids, OpcUa_Attributes_Value, values);
    if (!stillListed())
        return;
    if (!isGood(status.statusCode())) {
        performanceLog(50, tr("UaSession::read() returned error (%1)").arg(app->statusCodeToString(status.statusCode())),
                       serverId, source());
        // No value of this read is Good, so none is written back by a test.
        beginResetModel();
        for (QvelNodeItem* item : qAsConst(m_nodes))
            item->valueGood = false;
        endResetModel();
        return;
    }
    QVector<int> failed;
    QVector<UaNodeId> kept;
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (!isGood(values[i].StatusCode)) {
            performanceLog(50, tr("Could not read value attribute of node %1 (%2), removing it")
                                   .arg(names.at(int(i)), text(ids.at(int(i)).toFullString())),
                           serverId, source());
            failed.append(int(i));
        } else {
            kept.append(ids.at(int(i)));
        }
    }
    UaDataValues levels;
    UaStatus levelStatus;
    if (!kept.isEmpty()) {
        levelStatus = readAll(session, callTimeout, kept, OpcUa_Attributes_UserAccessLevel, levels);
        if (!stillListed())
            return;
    }

    beginResetModel();
    for (OpcUa_UInt32 i = 0; i < values.length(); ++i) {
        if (isGood(values[i].StatusCode)) {
            QvelNodeItem* item = m_nodes.at(int(i));
            item->value = UaVariant(values[i].Value);
            item->valueGood = true;
        }
    }
    for (int i = failed.size() - 1; i >= 0; --i) {
        delete m_nodes.at(failed.at(i));
        m_nodes.remove(failed.at(i));
    }
    if (!failed.isEmpty())
        emit sigNodeCountChanged(m_nodes.size());

    if (!kept.isEmpty()) {
        if (isGood(levelStatus.statusCode())) {
            for (OpcUa_UInt32 i = 0; i < levels.length(); ++i) {
                if (isGood(levels[i].StatusCode) && levels[i].Value.Datatype == OpcUa_Types_Byte
                    && levels[i].Value.ArrayType == OpcUa_VariantArrayType_Scalar)
                    m_nodes.at(int(i))->userAccessLevel = levels[i].Value.Value.Byte;
            }
        } else {
            performanceLog(50,
                           tr("UaSession::read() returned error (%1)").arg(app->statusCodeToString(levelStatus.statusCode())),
                           serverId, source());
        }
    }
    endResetModel();
}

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
            continue;
        }
        item->nodeId.setNamespaceIndex(found.value());
        emit dataChanged(index(row, 1), index(row, 1));
        ++row;
    }
}

void QvelNodeModel::saveSettings(QSettings* settings) const
{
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
    // Keys are row numbers; the settings list them as text ("0, 1, 10, 2").
    QList<QPair<qint64, QString>> keys;
    for (const QString& key : settings->childKeys()) {
        bool number = false;
        const qint64 row = key.toLongLong(&number);
        keys.append(qMakePair(number ? row : std::numeric_limits<qint64>::max(), key));
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QPair<qint64, QString>& a, const QPair<qint64, QString>& b) { return a.first < b.first; });
    QList<UaNodeId> restored;
    for (const auto& key : qAsConst(keys)) {
        const UaNodeId node =
            UaNodeId::fromXmlString(UaString(settings->value(key.second).toString().toUtf8().constData()));
        if (!node.isNull())
            restored.append(node);
    }
    settings->endGroup();
    if (restored.isEmpty())
        return;
    const int before = m_nodes.size();
    beginInsertRows(QModelIndex(), before, before + restored.size() - 1);
    for (const UaNodeId& node : qAsConst(restored)) {
        auto* item = new QvelNodeItem;
        item->nodeId = node;
        m_nodes.append(item);
    }
    endInsertRows();
    emit sigNodeCountChanged(m_nodes.size());
}
