#include "qveldamodel.h"

#include <QColor>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <limits>
#include <clientsdk/uasession.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <quenvale/qveltypecacheinterface.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uastatuscode.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_encodeabletype.h>

#include "qveldaplugin.h"
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <quenvale/qvelvariantmodel.h>

using namespace UaClientSdk;

namespace {
const OpcUa_StatusCode badWaitingForInitialData = 0x80320000;
const OpcUa_StatusCode badNotFound = 0x803E0000;
const OpcUa_StatusCode badNoSubscription = 0x80790000;
const OpcUa_StatusCode badCommunicationError = 0x80050000;
const OpcUa_StatusCode badServerNotConnected = 0x800D0000;
const OpcUa_StatusCode badNodeIdUnknown = 0x80340000;
const int columns = 9;
const int maxText = 256;
const OpcUa_UInt32 valueAttribute = OpcUa_Attributes_Value;

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

QString cut(const QString& text)
{
    return text.length() > maxText ? text.left(maxText) + QStringLiteral("...") : text;
}

QString hex(const UaByteString& bytes, int limit)
{
    const int n = limit < 0 ? bytes.length() : std::min(limit, int(bytes.length()));
    QString text = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), n).toHex());
    if (n < bytes.length())
        text += QStringLiteral("...");
    return text;
}

bool isGood(OpcUa_StatusCode status)
{
    return (status & 0xC0000000u) == 0;
}

// A call that ended without the server's answer: it may have been carried out.
bool answerLost(OpcUa_StatusCode status)
{
    switch (status) {
    case OpcUa_BadTimeout:
    case OpcUa_BadRequestTimeout:
    case OpcUa_BadRequestInterrupted:
    case OpcUa_BadCommunicationError:
    case OpcUa_BadNoCommunication:
    case OpcUa_BadDisconnect:
    case OpcUa_BadConnectionClosed:
    case OpcUa_BadSecureChannelClosed:
        return true;
    default:
        return false;
    }
}

bool isBad(OpcUa_StatusCode status)
{
    return (status & 0x80000000u) != 0;
}

QString nodeIdText(const UaNodeId& nodeId)
{
    static const char* const kinds[] = {"Numeric", "String", "Guid", "Opaque"};
    const int type = nodeId.identifierType();
    if (type < 0 || type > 3)
        return utf8(nodeId.toFullString());
    QString id = utf8(nodeId.identifierToString());
    if (type == 1)
        id = cut(id);
    return QStringLiteral("%1|%2|%3").arg(nodeId.namespaceIndex()).arg(QLatin1String(kinds[type]), id);
}

void clearParameters(OpcUa_MonitoringParameters& parameters)
{
    OpcUa_MonitoringParameters_Clear(&parameters);
}

// The item keeps its own client handle: it is its key in the handle map.
void takeParameters(QvelDaItem& item, const OpcUa_MonitoringParameters& parameters)
{
    const OpcUa_UInt32 handle = item.monitoringParameters.ClientHandle;
    clearParameters(item.monitoringParameters);
    OpcUa_MonitoringParameters_CopyTo(&parameters, &item.monitoringParameters);
    item.monitoringParameters.ClientHandle = handle;
}
} // namespace

const OpcUa_DataChangeFilter* qvelDataChangeFilter(const OpcUa_ExtensionObject& filter)
{
    if (filter.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject ||
        filter.Body.EncodeableObject.Type != &OpcUa_DataChangeFilter_EncodeableType)
        return nullptr;
    return static_cast<const OpcUa_DataChangeFilter*>(filter.Body.EncodeableObject.Object);
}

OpcUa_DataChangeFilter* qvelNewDataChangeFilter(OpcUa_ExtensionObject& target)
{
    void* body = nullptr;
    if (OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeFilter_EncodeableType, &target, &body) != OpcUa_Good)
        return nullptr;
    return static_cast<OpcUa_DataChangeFilter*>(body);
}

QvelDaItem::QvelDaItem()
{
    OpcUa_MonitoringParameters_Initialize(&monitoringParameters);
}

QvelDaItem::QvelDaItem(const QvelDaItem& other)
    : serverId(other.serverId), nodeId(other.nodeId), displayName(other.displayName), value(other.value),
      connectionStatus(other.connectionStatus), monitoredItemId(other.monitoredItemId),
      monitoringMode(other.monitoringMode)
{
    OpcUa_MonitoringParameters_Initialize(&monitoringParameters);
    OpcUa_MonitoringParameters_CopyTo(&other.monitoringParameters, &monitoringParameters);
}

QvelDaItem& QvelDaItem::operator=(const QvelDaItem& other)
{
    if (this != &other) {
        serverId = other.serverId;
        nodeId = other.nodeId;
        displayName = other.displayName;
        value = other.value;
        connectionStatus = other.connectionStatus;
        monitoredItemId = other.monitoredItemId;
        monitoringMode = other.monitoringMode;
        clearParameters(monitoringParameters);
        OpcUa_MonitoringParameters_CopyTo(&other.monitoringParameters, &monitoringParameters);
    }
    return *this;
}

QvelDaItem::~QvelDaItem()
{
    clearParameters(monitoringParameters);
}

QvelDaModel::QvelDaModel(QvelApplicationInterface* app, bool showDateWithTimestamps, QObject* parent)
    : QAbstractItemModel(parent), m_app(app)
{
    m_settings.publishingInterval = m_app->setting(QStringLiteral("DaPlugin.PublishingInterval.Default")).toDouble();
    m_settings.maxNotificationsPerPublish =
        m_app->setting(QStringLiteral("DaPlugin.MaxNotificationsPerPublish.Default")).toUInt();
    qvelSubscriptionCounts(m_settings.publishingInterval,
                           m_app->setting(QStringLiteral("General.SessionTimeout")).toInt(),
                           m_app->setting(QStringLiteral("General.PublishTimeout")).toUInt(), m_settings.lifetimeCount,
                           m_settings.maxKeepAliveCount);
    m_publishingEnabled = m_app->setting(QStringLiteral("DaPlugin.PublishingEnabled.Default")).toBool();
    m_showUtc = m_app->setting(QStringLiteral("General.ShowUTCTimestamps")).toBool();
    // Emitted on the GUI thread, where the batch of values was taken.
    connect(
        this, &QvelDaModel::opcDataChanged, this,
        [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) { emit dataChanged(topLeft, bottomRight); },
        Qt::DirectConnection);
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral(":m+(:s+(.z+)?)?")), QStringLiteral(":mm:ss.zzz"));
    // A time stamp of another day shows its date all the same.
    m_dateTimeFormat = QLocale::system().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + format;
    if (showDateWithTimestamps)
        format = m_dateTimeFormat;
    m_timeFormat = format;
}

QvelDaModel::~QvelDaModel()
{
    // Nothing queued for this model runs from here on.
    m_guard.close();
    // Waits for a running deletion or re-creation; waiting ones never run.
    m_worker.reset();
    std::vector<std::pair<OpcUa_UInt32, UaSubscription*>> doomed;
    for (const std::shared_ptr<Recreation>& job : m_recreations) {
        if (!job->ran && job->old)
            doomed.emplace_back(job->serverId, job->old);
        if (job->subscription)
            doomed.emplace_back(job->serverId, job->subscription);
    }
    m_recreations.clear();
    for (const auto& cached : m_sessions) {
        UaSession* session = m_app->session(cached.first);
        if (!session)
            continue; // its subscriptions went with it
        QvelDaServerSubscription entry = takeSubscription(cached.first);
        if (!entry.subscription)
            continue;
        QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(entry.clientSubscriptionHandle), int(cached.first));
        ServiceSettings settings = serviceSettings();
        const UaStatus status = session->deleteSubscription(settings, &entry.subscription, 100);
        logDeletion(status, cached.first);
    }
    // Subscriptions a re-creation made or still had to delete would report to this model.
    for (auto& left : doomed) {
        UaSession* session = m_app->session(left.first);
        if (!session)
            continue;
        ServiceSettings settings = serviceSettings();
        logDeletion(session->deleteSubscription(settings, &left.second, 100), left.first);
    }
}

QModelIndex QvelDaModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_items.size() || column < 0 || column >= columns)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex QvelDaModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int QvelDaModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int QvelDaModel::columnCount(const QModelIndex&) const
{
    return columns;
}

QVariant QvelDaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return tr("#");
    case 1: return tr("Server");
    case 2: return tr("Node Id");
    case 3: return tr("Display Name");
    case 4: return tr("Value");
    case 5: return tr("Datatype");
    case 6: return tr("Source Timestamp");
    case 7: return tr("Server Timestamp");
    case 8: return tr("Statuscode");
    default: return QVariant();
    }
}

Qt::ItemFlags QvelDaModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (index.column() == 4)
        result |= Qt::ItemIsEditable;
    return result;
}

QStringList QvelDaModel::mimeTypes() const
{
    return QStringList(QStringLiteral("application/UaNodeInformation"));
}

QString QvelDaModel::statusText(OpcUa_StatusCode status) const
{
    return m_app->statusCodeToString(status);
}

UaNodeId QvelDaModel::dataTypeOf(const QvelDaItem& item) const
{
    UaNodeId dataType;
    m_app->typeInfo(item.serverId, item.nodeId, &dataType, nullptr, nullptr, nullptr, nullptr, nullptr);
    return dataType;
}

QString QvelDaModel::valueText(const UaDataValue& dataValue, const QvelDaItem& item, bool edit) const
{
    const UaVariant value(*dataValue.value());
    const int type = value.type();
    const QString doubleClick = tr("Double click to display value");
    if (type >= OpcUa_Types_SByte && type <= OpcUa_Types_UInt64) {
        if (QvelTypeCacheInterface* cache = m_app->typeCache(item.serverId)) {
            const UaNodeId dataType = dataTypeOf(item);
            if (cache->definitionType(dataType) == UaDataTypeDictionary::DefinitionType_Enum) {
                if (value.isArray() || value.isMatrix())
                    return doubleClick;
                OpcUa_Int32 number = 0;
                value.toInt32(number);
                return tr("%1 (%2)").arg(number).arg(utf8(cache->enumDefinition(dataType).enumValue(number).name()));
            }
        }
    }
    if (value.isMatrix())
        return doubleClick;
    if (value.isArray()) {
        if ((type >= OpcUa_Types_ByteString && type <= OpcUa_Types_ExtensionObject) || type == OpcUa_Types_Variant)
            return doubleClick;
        return utf8(value.toString());
    }
    if (edit) {
        switch (type) {
        case OpcUa_Types_ByteString: {
            UaByteString bytes;
            value.toByteString(bytes);
            return hex(bytes, -1);
        }
        case OpcUa_Types_StatusCode: {
            OpcUa_StatusCode code = 0;
            value.toStatusCode(code);
            return QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0'));
        }
        // Enough digits that the text reads back as the same number.
        case OpcUa_Types_Float: {
            OpcUa_Float number = 0;
            value.toFloat(number);
            return QString::number(double(number), 'g', 9);
        }
        case OpcUa_Types_Double: {
            OpcUa_Double number = 0;
            value.toDouble(number);
            return QString::number(number, 'g', 17);
        }
        default: return utf8(value.toString());
        }
    }
    switch (type) {
    case OpcUa_Types_String: return cut(utf8(value.toString()));
    case OpcUa_Types_ByteString: {
        UaByteString bytes;
        value.toByteString(bytes);
        return hex(bytes, maxText);
    }
    case OpcUa_Types_XmlElement: {
        const OpcUa_ByteString& xml = value.toOpcUaVariant()->Value.XmlElement;
        return cut(QString::fromUtf8(reinterpret_cast<const char*>(xml.Data), std::max(0, int(xml.Length))));
    }
    case OpcUa_Types_NodeId: {
        UaNodeId nodeId;
        value.toNodeId(nodeId);
        return nodeIdText(nodeId);
    }
    case OpcUa_Types_ExpandedNodeId: {
        UaExpandedNodeId nodeId;
        value.toExpandedNodeId(nodeId);
        return nodeIdText(nodeId.nodeId());
    }
    case OpcUa_Types_QualifiedName: {
        UaQualifiedName name;
        value.toQualifiedName(name);
        return QStringLiteral("%1, \"%2\"").arg(name.namespaceIndex()).arg(cut(utf8(name.name())));
    }
    case OpcUa_Types_LocalizedText: {
        UaLocalizedText text;
        value.toLocalizedText(text);
        return QStringLiteral("\"%1\", \"%2\"").arg(cut(utf8(text.locale())), cut(utf8(text.text())));
    }
    case OpcUa_Types_ExtensionObject: return doubleClick;
    default: return utf8(value.toString());
    }
}

QVariant QvelDaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const QvelDaItem& item = m_items[index.row()];
    UaDataValue dataValue;
    dataValue = item.value;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case 0: return index.row() + 1;
        case 1: return m_app->serverName(item.serverId);
        case 2: return utf8(item.nodeId.toFullString());
        case 3: return item.displayName;
        case 4: return valueText(dataValue, item, role == Qt::EditRole);
        case 5: {
            const UaVariant value(*dataValue.value());
            // A row that never got a value has no type to show.
            if (value.isEmpty() && item.connectionStatus != 2)
                return QString();
            QString name = m_app->builtInTypeName(value.type()).mid(10);
            if (value.type() == OpcUa_Types_ExtensionObject && !value.isArray() && !value.isMatrix()) {
                const OpcUa_ExtensionObject* object = value.toOpcUaVariant()->Value.ExtensionObject;
                if (object && object->Encoding == OpcUa_ExtensionObjectEncoding_EncodeableObject && object->Body.EncodeableObject.Type)
                    name += tr(" - %1").arg(QString::fromUtf8(object->Body.EncodeableObject.Type->TypeName));
            }
            return name;
        }
        case 6:
        case 7: {
            const UaDateTime stamp(column == 6 ? dataValue.sourceTimestamp() : dataValue.serverTimestamp());
            if (stamp.isNull())
                return QString();
            if (m_showUtc)
                return utf8(stamp.toString());
            const QDateTime local = m_app->toQDateTime(stamp);
            return local.toString(local.date() == QDate::currentDate() ? m_timeFormat : m_dateTimeFormat);
        }
        case 8: {
            if (item.connectionStatus == invalidNode)
                return utf8(UaStatusCode(dataValue.statusCode()).toString());
            bool unreachable = item.connectionStatus != 0 && item.connectionStatus != 2;
            auto found = m_subscriptions.find(item.serverId);
            const OpcUa_StatusCode status = found == m_subscriptions.end() ? 0 : found->second.status;
            unreachable = unreachable || !isGood(status);
            // Offline, a row's own Good is no current value: it shows the connection's state.
            if (item.connectionStatus == 0 && isGood(dataValue.statusCode()))
                return utf8(UaStatusCode(badServerNotConnected).toString());
            return utf8(UaStatusCode(unreachable ? badCommunicationError : dataValue.statusCode()).toString());
        }
        default: return QVariant();
        }
    case Qt::ForegroundRole:
        switch (item.connectionStatus) {
        case 0:
        case 1:
        case 3: {
            QColor greyed = QPalette().color(QPalette::Text);
            greyed.setAlpha(std::max(0, greyed.alpha() - 150));
            return greyed;
        }
        case 4: return QColor(Qt::red);
        case 2:
        case 5:
            if ((column == 4 || column == 6 || column == 7 || column == 8) && isBad(dataValue.statusCode()))
                return QColor(Qt::red);
            return QVariant();
        default: return QVariant();
        }
    case 32:
        if (column == 4)
            return QVariant::fromValue(UaVariant(*dataValue.value()));
        return QVariant();
    case 33:
        if (column == 4)
            return QVariant::fromValue(m_app->typeCache(item.serverId));
        return QVariant();
    case 35:
        if (column == 4)
            return QVariant::fromValue(dataTypeOf(item));
        return QVariant();
    default: return QVariant();
    }
}

bool QvelDaModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.row() < 0 || !index.isValid() || index.row() >= m_items.size() || index.column() != 4 ||
        (role != Qt::EditRole && role != 32))
        return false;
    const QvelDaItem item = m_items[index.row()];
    UaSession* session = m_app->session(item.serverId);
    if (!session)
        return false;
    UaVariant toWrite;
    if (role == Qt::EditRole) {
        UaDataValue current;
        current = item.value;
        const OpcUa_BuiltInType target = UaVariant(*current.value()).type();
        toWrite = UaVariant(UaString(value.toString().toUtf8().constData()));
        if (OpcUa_IsBad(toWrite.changeType(target, false))) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Could not convert value to variant type %1").arg(m_app->builtInTypeName(target)),
                              int(item.serverId));
            return false;
        }
    } else {
        toWrite = value.value<UaVariant>();
    }
    UaWriteValues nodes;
    nodes.create(1);
    item.nodeId.copyTo(&nodes[0].NodeId);
    nodes[0].AttributeId = valueAttribute;
    toWrite.copyTo(&nodes[0].Value.Value);
    UaStatusCodeArray results;
    UaDiagnosticInfos diagnostics;
    ServiceSettings settings = serviceSettings();
    const UaStatus status = session->write(settings, nodes, results, diagnostics);
    if (status.isGood() && results.length() == 1) {
        const bool good = OpcUa_IsGood(results[0]);
        // A refused write is a failure the user must see.
        QvelDaPlugin::log(m_app, good ? QvelLogLevel::Info : QvelLogLevel::Error,
                          (good ? tr("Write to node '%1' succeeded [ret = %2]") : tr("Write to node '%1' failed [ret = %2]"))
                              .arg(utf8(item.nodeId.toFullString()), statusText(results[0])),
                          int(item.serverId));
    } else {
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Write failed [ret = %1]").arg(statusText(status.statusCode())), int(item.serverId));
    }
    return true;
}

ServiceSettings QvelDaModel::serviceSettings()
{
    ServiceSettings settings;
    settings.callTimeout = m_app->setting(QStringLiteral("General.CallTimeout")).toUInt();
    return settings;
}

UaSession* QvelDaModel::cachedSession(OpcUa_UInt32 serverId, bool ask)
{
    auto found = m_sessions.find(serverId);
    if (found != m_sessions.end() && found->second)
        return found->second;
    if (!ask)
        return nullptr;
    UaSession* session = m_app->session(serverId);
    if (session)
        m_sessions[serverId] = session;
    return session;
}

QvelDaServerSubscription QvelDaModel::takeSubscription(OpcUa_UInt32 serverId)
{
    m_recreating.erase(serverId);
    auto found = m_subscriptions.find(serverId);
    if (found == m_subscriptions.end())
        return QvelDaServerSubscription();
    QvelDaServerSubscription entry = found->second;
    m_subscriptions.erase(found);
    return entry;
}

QvelDaServerSubscription QvelDaModel::serverSubscription(OpcUa_UInt32 serverId) const
{
    auto found = m_subscriptions.find(serverId);
    return found == m_subscriptions.end() ? QvelDaServerSubscription() : found->second;
}

std::vector<std::pair<OpcUa_UInt32, UaSubscription*>> QvelDaModel::liveSubscriptions() const
{
    std::vector<std::pair<OpcUa_UInt32, UaSubscription*>> live;
    for (const auto& entry : m_subscriptions)
        if (entry.second.subscription)
            live.emplace_back(entry.first, entry.second.subscription);
    return live;
}

bool QvelDaModel::dropMimeData(const QMimeData* mime, Qt::DropAction, int, int, const QModelIndex&)
{
    QvelDaPlugin::log(m_app, QvelLogLevel::Function, QStringLiteral("QvelDaModel::dropMimeData"), -1);
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    QStringList names;
    QList<OpcUa_NodeClass> classes;
    m_app->decodeNodeMimeData(mime, serverId, nodeIds, &names, &classes);
    if (nodeIds.size() == 1 && classes.value(0) == OpcUa_NodeClass_Object) {
        const QMessageBox::StandardButton answer = QvelPrompt::question(
            nullptr, tr("Recursively Add Nodes"),
            tr("This will recursively add all variables and variable types that are referenced hierarchically by "
               "'%1' to the DA view.\nThis might take a long time, do you want to continue?")
                .arg(utf8(nodeIds.first().toFullString())),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            const UaNodeId object = nodeIds.first();
            nodeIds.clear();
            names.clear();
            m_app->collectDropNodes(serverId, object, OpcUa_NodeClass_Variable | OpcUa_NodeClass_VariableType, nodeIds,
                                    names);
            if (nodeIds.isEmpty())
                return true;
        } else {
            // The sheet takes variables only: an object has no value to monitor (its row would
            // only ever show BadAttributeIdInvalid).
            return true;
        }
    }
    const QString modeText = m_app->setting(QStringLiteral("DaPlugin.MonitoringMode.Default")).toString();
    OpcUa_Int32 mode = OpcUa_MonitoringMode_Reporting;
    if (modeText == QLatin1String("Disabled"))
        mode = OpcUa_MonitoringMode_Disabled;
    else if (modeText == QLatin1String("Sampling"))
        mode = OpcUa_MonitoringMode_Sampling;
    QList<QvelDaItem> items;
    for (int i = 0; i < nodeIds.size(); ++i) {
        QvelDaItem item;
        item.serverId = serverId;
        item.nodeId = nodeIds[i];
        item.displayName = names.value(i);
        item.monitoringParameters.ClientHandle = m_nextItemHandle++;
        item.monitoringParameters.SamplingInterval =
            m_app->setting(QStringLiteral("DaPlugin.SamplingInterval.Default")).toDouble();
        item.monitoringParameters.QueueSize = m_app->setting(QStringLiteral("DaPlugin.QueueSize.Default")).toUInt();
        item.monitoringParameters.DiscardOldest =
            m_app->setting(QStringLiteral("DaPlugin.DiscardPolicy.Default")).toBool() ? OpcUa_True : OpcUa_False;
        item.monitoringMode = mode;
        items.append(item);
    }
    addItems(serverId, items);
    return true;
}

void QvelDaModel::addItems(OpcUa_UInt32 serverId, const QList<QvelDaItem>& items)
{
    QvelGuiQueue::assertGuiThread();
    const int sid = int(serverId);
    UaSession* session = cachedSession(serverId, true);
    bool online = false;
    if (session && session->isConnected()) {
        QvelDaServerSubscription entry;
        bool found = false;
        auto it = m_subscriptions.find(serverId);
        found = it != m_subscriptions.end() && it->second.subscription;
        if (found)
            entry = it->second;
        if (!found) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("No subscription available for ServerId %1").arg(serverId), sid);
            createSubscription(serverId);
            online = serverSubscription(serverId).subscription != nullptr;
            if (online)
                QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Created subscription for ServerId %1").arg(serverId), sid);
        } else {
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Found existing subscription for ServerId %1").arg(serverId), sid);
            online = true;
        }
    }
    if (online) {
        for (const QvelDaItem& given : items) {
            QvelDaItem item(given);
            item.monitoringParameters.ClientHandle = m_nextItemHandle++;
            item.serverId = serverId;
            item.connectionStatus = 2;
            item.monitoredItemId = 0;
            item.value.setStatusCode(badWaitingForInitialData);
            // Rows appear with the reset createMonitoredItems makes.
            m_items.append(item);
            m_handleMap[item.monitoringParameters.ClientHandle] = m_items.size() - 1;
            m_newHandles.insert(item.monitoringParameters.ClientHandle);
        }
        if (createMonitoredItems(serverId).isGood())
            m_app->setProjectModified();
        return;
    }
    beginResetModel();
    for (const QvelDaItem& given : items) {
        QvelDaItem item(given);
        item.monitoringParameters.ClientHandle = m_nextItemHandle++;
        item.serverId = serverId;
        item.connectionStatus = 0;
        item.monitoredItemId = 0;
        m_items.append(item);
        m_handleMap[item.monitoringParameters.ClientHandle] = m_items.size() - 1;
    }
    m_app->setProjectModified();
    endResetModel();
}

void QvelDaModel::logSubscriptionRequest(OpcUa_UInt32 handle, int sid) const
{
    QvelDaPlugin::log(m_app, QvelLogLevel::Data,
                      tr("Creating new subscription: ClientHandle=%1, PublishingEnable=%2, LifeTimeCount=%3, "
                         "MaxKeepAliveCount=%4, Priority=%5, PublishingInterval=%6, MaxNotificationsPerPublish=%7")
                          .arg(handle)
                          .arg(m_publishingEnabled ? 1 : 0)
                          .arg(m_settings.lifetimeCount)
                          .arg(m_settings.maxKeepAliveCount)
                          .arg(m_settings.priority)
                          .arg(m_settings.publishingInterval)
                          .arg(m_settings.maxNotificationsPerPublish),
                      sid);
}

void QvelDaModel::logSubscriptionCreated(const UaStatus& result, UaSubscription* subscription, int sid) const
{
    QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("CreateSubscription succeeded [ret = %1]").arg(statusText(result.statusCode())), sid);
    QvelDaPlugin::log(m_app, QvelLogLevel::Data,
                      tr("Revised values: LifeTimeCount=%1, MaxKeepAliveCount=%2, Priority=%3, PublishingInterval=%4, "
                         "SubscriptionId=%5")
                          .arg(m_settings.lifetimeCount)
                          .arg(m_settings.maxKeepAliveCount)
                          .arg(m_settings.priority)
                          .arg(m_settings.publishingInterval)
                          .arg(subscription ? subscription->subscriptionId() : 0),
                      sid);
}

UaStatus QvelDaModel::createSubscription(OpcUa_UInt32 serverId)
{
    QvelGuiQueue::assertGuiThread();
    const int sid = int(serverId);
    UaStatus result(badNotFound);
    UaSession* session = cachedSession(serverId, true);
    if (!session)
        return result;
    const OpcUa_UInt32 handle = m_nextSubscriptionHandle++;
    logSubscriptionRequest(handle, sid);
    UaSubscription* subscription = nullptr;
    ServiceSettings settings = serviceSettings();
    result = session->createSubscription(settings, this, handle, m_settings,
                                         m_publishingEnabled ? OpcUa_True : OpcUa_False, &subscription);
    if (!result.isGood()) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("CreateSubscription failed [ret = %1]").arg(statusText(result.statusCode())), sid);
        return result;
    }
    logSubscriptionCreated(result, subscription, sid);
    // A re-creation still under way for this server is not wanted any more.
    m_recreating.erase(serverId);
    QvelDaServerSubscription& entry = m_subscriptions[serverId];
    entry.subscription = subscription;
    entry.clientSubscriptionHandle = handle;
    entry.status = result.statusCode();
    return result;
}

void QvelDaModel::remapHandles(int fromRow)
{
    for (int row = std::max(0, fromRow); row < m_items.size(); ++row)
        m_handleMap[m_items[row].monitoringParameters.ClientHandle] = row;
}

void QvelDaModel::removeItemRows(const std::vector<int>& descendingRows)
{
    QvelGuiQueue::assertGuiThread();
    if (descendingRows.empty())
        return;
    for (int row : descendingRows) {
        m_handleMap.erase(m_items[row].monitoringParameters.ClientHandle);
        m_items.remove(row);
    }
    remapHandles(descendingRows.back());
}

bool QvelDaModel::prepareMonitoredItems(OpcUa_UInt32 serverId, ItemsCall& call)
{
    const int sid = int(serverId);
    call.serverId = serverId;
    for (const QvelDaItem& item : m_items)
        if (item.serverId == serverId && item.monitoredItemId == 0 && item.connectionStatus != invalidNode)
            call.handles.push_back(item.monitoringParameters.ClientHandle);
    if (call.handles.empty())
        return false;
    QList<UaNodeId> nodeIds;
    call.requests.create(OpcUa_UInt32(call.handles.size()));
    for (std::size_t k = 0; k < call.handles.size(); ++k) {
        QvelDaItem& item = m_items[m_handleMap[call.handles[k]]];
        nodeIds.append(item.nodeId);
        item.value.setStatusCode(badWaitingForInitialData);
        OpcUa_MonitoredItemCreateRequest& request = call.requests[OpcUa_UInt32(k)];
        item.nodeId.copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = valueAttribute;
        request.MonitoringMode = static_cast<OpcUa_MonitoringMode>(item.monitoringMode);
        OpcUa_MonitoringParameters_CopyTo(&item.monitoringParameters, &request.RequestedParameters);
        const OpcUa_MonitoringParameters& p = item.monitoringParameters;
        QvelDaPlugin::log(m_app, QvelLogLevel::Data,
                          tr("Item [%1]: SamplingInterval=%2, QueueSize=%3, DiscardOldest=%4, ClientHandle=%5")
                              .arg(utf8(item.nodeId.toFullString()))
                              .arg(p.SamplingInterval)
                              .arg(p.QueueSize)
                              .arg(p.DiscardOldest ? 1 : 0)
                              .arg(p.ClientHandle),
                          sid);
    }
    m_app->preloadTypeInfo(serverId, nodeIds);
    call.settings = serviceSettings();
    auto limit = m_createLimits.find(serverId);
    call.limit = limit == m_createLimits.end() ? 0 : limit->second;
    return true;
}

void QvelDaModel::ItemsCall::run()
{
    const std::size_t total = requests.length();
    const std::size_t step = limit == 0 || limit >= total ? total : limit;
    answered = 0;
    failedCall = 0;
    if (step == total) {
        result = subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, requests, results);
        if (result.isGood() && results.length() != requests.length())
            result = UaStatus(OpcUa_BadUnexpectedError);
        (result.isGood() ? answered : failedCall) = total;
        return;
    }
    result = UaStatus(OpcUa_Good);
    results.create(OpcUa_UInt32(total));
    for (std::size_t offset = 0; offset < total; offset += step) {
        const std::size_t n = std::min(step, total - offset);
        UaMonitoredItemCreateRequests part;
        part.create(OpcUa_UInt32(n));
        for (std::size_t k = 0; k < n; ++k)
            OpcUa_MonitoredItemCreateRequest_CopyTo(&requests[OpcUa_UInt32(offset + k)], &part[OpcUa_UInt32(k)]);
        UaMonitoredItemCreateResults partResults;
        UaStatus status = subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, part, partResults);
        if (status.isGood() && partResults.length() != part.length())
            status = UaStatus(OpcUa_BadUnexpectedError);
        if (!status.isGood()) {
            // The rest is not sent: a server that failed one call is not given the next.
            result = status;
            failedCall = n;
            return;
        }
        for (std::size_t k = 0; k < n; ++k)
            OpcUa_MonitoredItemCreateResult_CopyTo(&partResults[OpcUa_UInt32(k)], &results[OpcUa_UInt32(offset + k)]);
        answered = offset + n;
    }
}

void QvelDaModel::applyMonitoredItems(ItemsCall& call)
{
    const OpcUa_UInt32 serverId = call.serverId;
    const int sid = int(serverId);
    // Rows are found by client handle: a row removed while the call ran is skipped.
    auto rowOf = [this](OpcUa_UInt32 handle) {
        auto found = m_handleMap.find(handle);
        return found == m_handleMap.end() ? -1 : int(found->second);
    };
    const UaStatus result = call.result;
    // With the calls split, those before a failed one have their results.
    const std::size_t answered = result.isGood() ? call.handles.size() : std::min(call.answered, call.handles.size());
    if (!result.isGood())
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("CreateMonitoredItems failed [ret = %1]").arg(statusText(result.statusCode())), sid);
    beginResetModel();
    if (result.isGood())
        QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("CreateMonitoredItems succeeded [ret = %1]").arg(statusText(result.statusCode())), sid);
    // The rows without result stay offline with the failure shown; the next
    // connect or status change creates them again.
    for (std::size_t k = answered; k < call.handles.size(); ++k) {
        const int row = rowOf(call.handles[k]);
        if (row < 0)
            continue;
        m_items[row].connectionStatus = 0;
        m_items[row].value.setStatusCode(result.statusCode());
        m_failedHandles.insert(call.handles[k]);
    }
    QSet<OpcUa_UInt32> used;
    for (const QvelDaItem& item : m_items)
        if (item.serverId == serverId && item.monitoredItemId != 0)
            used.insert(item.monitoredItemId);
    std::vector<int> doomed;
    for (std::size_t k = 0; k < answered; ++k) {
        const int row = rowOf(call.handles[k]);
        if (row < 0)
            continue;
        QvelDaItem& item = m_items[row];
        const OpcUa_MonitoredItemCreateResult& r = call.results[OpcUa_UInt32(k)];
        const QString node = utf8(item.nodeId.toFullString());
        // A row that was only waiting for its server keeps its place.
        const bool fresh = m_newHandles.count(item.monitoringParameters.ClientHandle) != 0;
        bool failed = true;
        if (!OpcUa_IsGood(r.StatusCode))
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Item [%1] failed [ret = %2]").arg(node, statusText(r.StatusCode)), sid);
        else if (r.MonitoredItemId == 0)
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Item [%1] has invalid MonitoredItemId 0").arg(node), sid);
        else if (used.contains(r.MonitoredItemId))
            QvelDaPlugin::log(m_app, QvelLogLevel::Error,
                              tr("Item [%1] has MonitoredItemId %2 that is already used").arg(node).arg(r.MonitoredItemId),
                              sid);
        else
            failed = false;
        if (failed) {
            if (fresh) {
                doomed.push_back(row);
            } else {
                item.value.setStatusCode(OpcUa_IsGood(r.StatusCode) ? OpcUa_BadUnexpectedError : r.StatusCode);
                m_failedHandles.insert(item.monitoringParameters.ClientHandle);
            }
            continue;
        }
        m_failedHandles.erase(item.monitoringParameters.ClientHandle);
        used.insert(r.MonitoredItemId);
        QvelDaPlugin::log(m_app, QvelLogLevel::Data,
                          tr("Item [%1] succeeded : RevisedSamplingInterval=%2, RevisedQueueSize=%3, "
                             "MonitoredItemId=%4 [ret = %5]")
                              .arg(node)
                              .arg(r.RevisedSamplingInterval)
                              .arg(r.RevisedQueueSize)
                              .arg(r.MonitoredItemId)
                              .arg(statusText(r.StatusCode)),
                          sid);
        item.monitoredItemId = r.MonitoredItemId;
        item.connectionStatus = 2;
        item.monitoringParameters.SamplingInterval = r.RevisedSamplingInterval;
        item.monitoringParameters.QueueSize = r.RevisedQueueSize;
    }
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    removeItemRows(doomed);
    endResetModel();
    if (!result.isGood() && answerLost(result.statusCode()))
        abandonSubscription(call);
}

void QvelDaModel::abandonSubscription(const ItemsCall& call)
{
    const OpcUa_UInt32 serverId = call.serverId;
    const int sid = int(serverId);
    OpcUa_UInt32 limit = std::max<OpcUa_UInt32>(1, OpcUa_UInt32(call.failedCall / 2));
    auto known = m_createLimits.find(serverId);
    if (known != m_createLimits.end())
        limit = std::min(limit, known->second);
    m_createLimits[serverId] = limit;
    // Only the subscription the call went to; one that replaced it meanwhile stays.
    QvelDaServerSubscription entry;
    if (serverSubscription(serverId).subscription == call.subscription)
        entry = takeSubscription(serverId);
    if (!entry.subscription) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Warning,
                          tr("CreateMonitoredItems of %1 items got no answer [ret = %2]; they are created again at "
                             "the next connect, at most %3 per call")
                              .arg(call.failedCall)
                              .arg(statusText(call.result.statusCode()))
                              .arg(limit),
                          sid);
        return;
    }
    QvelDaPlugin::log(m_app, QvelLogLevel::Warning,
                      tr("CreateMonitoredItems of %1 items got no answer [ret = %2]: deleting subscription %3, which "
                         "may hold items the server made; they are created again at the next connect, at most %4 "
                         "per call")
                          .arg(call.failedCall)
                          .arg(statusText(call.result.statusCode()))
                          .arg(entry.clientSubscriptionHandle)
                          .arg(limit),
                      sid);
    // Every item of the server went with the subscription.
    int lowest = -1;
    int highest = -1;
    for (int row = 0; row < m_items.size(); ++row) {
        QvelDaItem& item = m_items[row];
        if (item.serverId != serverId)
            continue;
        if (item.connectionStatus != invalidNode) {
            item.connectionStatus = 0;
            item.monitoredItemId = 0;
            item.value.setStatusCode(call.result.statusCode());
        }
        m_failedHandles.insert(item.monitoringParameters.ClientHandle);
        if (lowest < 0)
            lowest = row;
        highest = row;
    }
    if (lowest >= 0)
        emit dataChanged(index(lowest, 0), index(highest, columns - 1));
    UaSession* session = cachedSession(serverId, false);
    if (!session)
        return;
    // On the worker: the server may still be busy with the call that got no answer.
    auto job = std::make_shared<Recreation>();
    job->serverId = serverId;
    job->session = session;
    job->settings = serviceSettings();
    job->old = entry.subscription;
    QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(entry.clientSubscriptionHandle), sid);
    startRecreation(job);
}

UaStatus QvelDaModel::createMonitoredItems(OpcUa_UInt32 serverId)
{
    QvelGuiQueue::assertGuiThread();
    UaStatus result(badNotFound);
    ItemsCall call;
    call.subscription = serverSubscription(serverId).subscription;
    if (call.subscription) {
        if (!prepareMonitoredItems(serverId, call)) {
            m_newHandles.clear();
            deleteEmptySubscriptions();
            return UaStatus(OpcUa_Good);
        }
        call.run();
        applyMonitoredItems(call);
        result = call.result;
    }
    m_newHandles.clear();
    deleteEmptySubscriptions();
    if (!result.isGood())
        return result;
    if (m_subscriptions.find(serverId) == m_subscriptions.end())
        return UaStatus(badNoSubscription);
    return result;
}

void QvelDaModel::deleteMonitoredItems(OpcUa_UInt32 serverId, const std::vector<OpcUa_UInt32>& ids)
{
    const int sid = int(serverId);
    // A look-up only: a server without entry has nothing to delete.
    UaSubscription* subscription = serverSubscription(serverId).subscription;
    if (!subscription || ids.empty())
        return;
    UaUInt32Array list;
    list.create(OpcUa_UInt32(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        list[OpcUa_UInt32(i)] = ids[i];
    UaStatusCodeArray results;
    ServiceSettings settings = serviceSettings();
    const UaStatus status = subscription->deleteMonitoredItems(settings, list, results);
    if (!status.isGood()) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("DeleteMonitoredItem failed [ret = %1]").arg(statusText(status.statusCode())), sid);
        return;
    }
    QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("DeleteMonitoredItems succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
    for (OpcUa_UInt32 i = 0; i < results.length() && i < list.length(); ++i) {
        QString node;
        for (const QvelDaItem& item : m_items)
            if (item.serverId == serverId && item.monitoredItemId == list[i]) {
                node = utf8(item.nodeId.toFullString());
                break;
            }
        const bool good = OpcUa_IsGood(results[i]);
        QvelDaPlugin::log(m_app, good ? QvelLogLevel::Info : QvelLogLevel::Error,
                          tr("Item '%1' %2 [ret = %3]")
                              .arg(node, good ? tr("succeeded") : tr("failed"), statusText(results[i])),
                          sid);
    }
}

bool QvelDaModel::removeRows(int row, int count, const QModelIndex& parent)
{
    QvelGuiQueue::assertGuiThread();
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_items.size())
        return false;
    std::map<OpcUa_UInt32, UaUInt32Array> perServer;
    std::map<OpcUa_UInt32, std::vector<OpcUa_UInt32>> ids;
    for (int r = row; r < row + count; ++r)
        if (m_items[r].connectionStatus == 2 && m_items[r].monitoredItemId != 0)
            ids[m_items[r].serverId].push_back(m_items[r].monitoredItemId);
    for (const auto& server : ids)
        deleteMonitoredItems(server.first, server.second);
    beginRemoveRows(parent, row, row + count - 1);
    for (int r = row; r < row + count; ++r)
        m_handleMap.erase(m_items[r].monitoringParameters.ClientHandle);
    m_items.remove(row, count);
    endRemoveRows();
    remapHandles(row);
    deleteEmptySubscriptions();
    return true;
}

void QvelDaModel::removeServerItems(OpcUa_UInt32 serverId)
{
    for (;;) {
        int first = -1;
        for (int r = 0; r < m_items.size(); ++r)
            if (m_items[r].serverId == serverId) {
                first = r;
                break;
            }
        if (first < 0)
            return;
        int last = first;
        while (last + 1 < m_items.size() && m_items[last + 1].serverId == serverId)
            ++last;
        removeRows(first, last - first + 1);
    }
}

void QvelDaModel::deleteEmptySubscriptions()
{
    std::vector<OpcUa_UInt32> servers;
    for (const auto& cached : m_sessions) {
        bool used = false;
        for (const QvelDaItem& item : m_items)
            if (item.serverId == cached.first) {
                used = true;
                break;
            }
        if (!used)
            servers.push_back(cached.first);
    }
    for (OpcUa_UInt32 serverId : servers) {
        UaSession* session = m_sessions[serverId];
        QvelDaServerSubscription entry = takeSubscription(serverId);
        if (session && entry.subscription) {
            ServiceSettings settings = serviceSettings();
            const UaStatus status = session->deleteSubscription(settings, &entry.subscription, 100);
            logDeletion(status, serverId);
        }
        m_sessions.erase(serverId);
    }
}

std::vector<int> QvelDaModel::monitoredRows(const QModelIndexList& indexes, OpcUa_UInt32 serverId) const
{
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < m_items.size() && m_items[index.row()].serverId == serverId &&
            m_items[index.row()].monitoredItemId != 0)
            rows.push_back(index.row());
    return rows;
}

void QvelDaModel::logDeletion(const UaStatus& status, OpcUa_UInt32 serverId) const
{
    QvelDaPlugin::log(m_app, status.isGood() ? 30 : 100,
                      tr("Deleting subscription %1 [ret = %2]")
                          .arg(status.isGood() ? tr("succeeded") : tr("failed"), statusText(status.statusCode())),
                      int(serverId));
}

void QvelDaModel::modifySubscription(const SubscriptionSettings& settings)
{
    QvelGuiQueue::assertGuiThread();
    m_settings = settings;
    for (const auto& entry : liveSubscriptions()) {
        UaSubscription* subscription = entry.second;
        const int sid = int(entry.first);
        QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                          tr("Modifying subscription id=%1: LifeTimeCount=%2, MaxKeepAliveCount=%3, Priority=%4, "
                             "PublishingInterval=%5, MaxNotificationsPerPublish=%6")
                              .arg(subscription->subscriptionId())
                              .arg(m_settings.lifetimeCount)
                              .arg(m_settings.maxKeepAliveCount)
                              .arg(m_settings.priority)
                              .arg(m_settings.publishingInterval)
                              .arg(m_settings.maxNotificationsPerPublish),
                          sid);
        ServiceSettings service = serviceSettings();
        const UaStatus status = subscription->modifySubscription(service, m_settings);
        if (!status.isGood()) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("ModifySubscription failed [ret = %1]").arg(statusText(status.statusCode())), sid);
            continue;
        }
        QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("ModifySubscription succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
        QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                          tr("Revised values: LifeTimeCount=%1, MaxKeepAliveCount=%2, Priority=%3, PublishingInterval=%4")
                              .arg(m_settings.lifetimeCount)
                              .arg(m_settings.maxKeepAliveCount)
                              .arg(m_settings.priority)
                              .arg(m_settings.publishingInterval),
                          sid);
    }
}

void QvelDaModel::setPublishingMode(bool enabled)
{
    QvelGuiQueue::assertGuiThread();
    m_publishingEnabled = enabled;
    for (const auto& entry : liveSubscriptions()) {
        UaSubscription* subscription = entry.second;
        const int sid = int(entry.first);
        QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                          tr("Set PublishingMode of subscription id=%1: PublishingEnabled=%2")
                              .arg(subscription->subscriptionId())
                              .arg(enabled ? tr("true") : tr("false")),
                          sid);
        ServiceSettings service = serviceSettings();
        const UaStatus status = subscription->setPublishingMode(service, enabled ? OpcUa_True : OpcUa_False);
        if (!status.isGood())
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Set PublishingMode failed [ret = %1]").arg(statusText(status.statusCode())), sid);
        else
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Set PublishingMode succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
    }
}

void QvelDaModel::setMonitoringParameters(const QModelIndexList& indexes, const OpcUa_MonitoringParameters& parameters)
{
    QvelGuiQueue::assertGuiThread();
    for (const auto& entry : liveSubscriptions()) {
        UaSubscription* subscription = entry.second;
        const int sid = int(entry.first);
        const std::vector<int> rows = monitoredRows(indexes, entry.first);
        if (rows.empty())
            continue;
        UaMonitoredItemModifyRequests requests;
        requests.create(OpcUa_UInt32(rows.size()));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            OpcUa_MonitoredItemModifyRequest& request = requests[OpcUa_UInt32(k)];
            request.MonitoredItemId = m_items[rows[k]].monitoredItemId;
            OpcUa_MonitoringParameters_CopyTo(&parameters, &request.RequestedParameters);
            request.RequestedParameters.ClientHandle = m_items[rows[k]].monitoringParameters.ClientHandle;
        }
        UaMonitoredItemModifyResults results;
        ServiceSettings service = serviceSettings();
        const UaStatus status =
            subscription->modifyMonitoredItems(service, OpcUa_TimestampsToReturn_Both, requests, results);
        if (!status.isGood()) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("ModifyMonitoredItems failed [ret = %1]").arg(statusText(status.statusCode())), sid);
            continue;
        }
        QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("ModifyMonitoredItems succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
        for (std::size_t k = 0; k < rows.size() && k < results.length(); ++k) {
            QvelDaItem& item = m_items[rows[k]];
            const OpcUa_MonitoredItemModifyResult& r = results[OpcUa_UInt32(k)];
            const QString node = utf8(item.nodeId.toFullString());
            if (!OpcUa_IsGood(r.StatusCode)) {
                QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Item [%1] failed [ret = %2]").arg(node, statusText(r.StatusCode)), sid);
                continue;
            }
            QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                              tr("Item [%1] succeeded: RevisedQueueSize=%2, RevisedSamplingInterval=%3 [ret = %4]")
                                  .arg(node)
                                  .arg(r.RevisedQueueSize)
                                  .arg(r.RevisedSamplingInterval)
                                  .arg(statusText(r.StatusCode)),
                              sid);
            takeParameters(item, parameters);
            item.monitoringParameters.QueueSize = r.RevisedQueueSize;
            item.monitoringParameters.SamplingInterval = r.RevisedSamplingInterval;
        }
    }
    // Selected rows of disconnected servers keep the parameters for their next connect.
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.row() >= m_items.size())
            continue;
        QvelDaItem& item = m_items[index.row()];
        if (item.connectionStatus != 0)
            continue;
        takeParameters(item, parameters);
    }
}

void QvelDaModel::setMonitoringMode(const QModelIndexList& indexes, OpcUa_MonitoringMode mode)
{
    QvelGuiQueue::assertGuiThread();
    for (const auto& entry : liveSubscriptions()) {
        UaSubscription* subscription = entry.second;
        const int sid = int(entry.first);
        const std::vector<int> rows = monitoredRows(indexes, entry.first);
        if (rows.empty())
            continue;
        UaUInt32Array ids;
        ids.create(OpcUa_UInt32(rows.size()));
        for (std::size_t k = 0; k < rows.size(); ++k)
            ids[OpcUa_UInt32(k)] = m_items[rows[k]].monitoredItemId;
        UaStatusCodeArray results;
        ServiceSettings service = serviceSettings();
        const UaStatus status = subscription->setMonitoringMode(service, mode, ids, results);
        if (!status.isGood()) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Set MonitoringMode failed [ret = %1]").arg(statusText(status.statusCode())), sid);
            continue;
        }
        QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Set MonitoringMode succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
        for (std::size_t k = 0; k < rows.size() && k < results.length(); ++k) {
            QvelDaItem& item = m_items[rows[k]];
            const QString node = utf8(item.nodeId.toFullString());
            const OpcUa_StatusCode r = results[OpcUa_UInt32(k)];
            if (!OpcUa_IsGood(r)) {
                QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Item [%1] failed [ret = %2]").arg(node, statusText(r)), sid);
                continue;
            }
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Item [%1] succeeded [ret = %2]").arg(node, statusText(r)), sid);
            item.monitoringMode = mode;
        }
    }
}

void QvelDaModel::serverStatusChanged(OpcUa_UInt32 serverId, QvelConnectionStatus connection,
                                      const NamespaceMap& namespaceMap)
{
    QvelGuiQueue::assertGuiThread();
    const int status = int(connection);
    const int sid = int(serverId);
    if (status == 2 && !namespaceMap.isEmpty()) {
        // A live subscription may already watch the old ids again (it came back
        // before this map did): those items are moved to the new ids below.
        const bool live = serverSubscription(serverId).subscription != nullptr;
        std::vector<int> moved;
        for (int row = 0; row < m_items.size(); ++row) {
            QvelDaItem& item = m_items[row];
            if (item.serverId != serverId)
                continue;
            auto found = namespaceMap.find(item.nodeId.namespaceIndex());
            if (found != namespaceMap.end()) {
                if (live && item.monitoredItemId != 0 && found.value() != item.nodeId.namespaceIndex())
                    moved.push_back(row);
                item.nodeId.setNamespaceIndex(found.value());
                emit dataChanged(index(row, 2), index(row, 2));
            } else {
                // The row stays so the project keeps it; it is not monitored again.
                QvelDaPlugin::log(m_app, QvelLogLevel::Warning,
                                  tr("Can't find namespace of node %1 in changed namespace table, marking it invalid")
                                      .arg(utf8(item.nodeId.toFullString())),
                                  sid);
                item.connectionStatus = invalidNode;
                item.monitoredItemId = 0;
                item.value.setStatusCode(badNodeIdUnknown);
            }
        }
        std::vector<OpcUa_UInt32> ids;
        for (int row : moved)
            ids.push_back(m_items[row].monitoredItemId);
        deleteMonitoredItems(serverId, ids);
        for (int row : moved) {
            // A fresh handle: late values of the old node find no row.
            QvelDaItem& item = m_items[row];
            item.monitoredItemId = 0;
            m_handleMap.erase(item.monitoringParameters.ClientHandle);
            item.monitoringParameters.ClientHandle = m_nextItemHandle++;
            m_handleMap[item.monitoringParameters.ClientHandle] = row;
        }
    }
    UaSession* session = cachedSession(serverId, false);
    int lowest = -1;
    int highest = -1;
    for (int row = 0; row < m_items.size(); ++row) {
        QvelDaItem& item = m_items[row];
        if (item.serverId != serverId)
            continue;
        if (item.connectionStatus != invalidNode) {
            item.connectionStatus = status;
            if (status == 0)
                item.monitoredItemId = 0;
        }
        if (lowest < 0)
            lowest = row;
        highest = row;
    }
    if (status == 0) {
        QvelDaServerSubscription entry = takeSubscription(serverId);
        if (session && entry.subscription) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(entry.clientSubscriptionHandle), sid);
            ServiceSettings settings = serviceSettings();
            session->deleteSubscription(settings, &entry.subscription, 100);
        }
    } else if (status == 2 && lowest >= 0) {
        // Rows whose creation failed before are created again here as well.
        if (serverSubscription(serverId).subscription || createSubscription(serverId).isGood())
            createMonitoredItems(serverId);
    }
    if (lowest >= 0 && lowest < m_items.size()) {
        highest = std::min(highest, int(m_items.size()) - 1);
        emit dataChanged(index(lowest, 0), index(highest, columns - 1));
    }
}

void QvelDaModel::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    const OpcUa_StatusCode code = status.statusCode();
    QvelGuiQueue::post(m_guard, [this, clientSubscriptionHandle, code] {
        takeSubscriptionStatus(clientSubscriptionHandle, code);
    });
}

void QvelDaModel::takeSubscriptionStatus(OpcUa_UInt32 clientSubscriptionHandle, OpcUa_StatusCode code)
{
    QvelGuiQueue::assertGuiThread();
    const UaStatus status(code);
    int serverId = -1;
    UaSubscription* old = nullptr;
    for (auto& entry : m_subscriptions)
        if (entry.second.subscription && entry.second.clientSubscriptionHandle == clientSubscriptionHandle) {
            serverId = int(entry.first);
            break;
        }
    if (status.isBad() && serverId >= 0) {
        QvelDaServerSubscription& entry = m_subscriptions[OpcUa_UInt32(serverId)];
        old = entry.subscription;
        entry.status = code;
        entry.subscription = nullptr;
        entry.clientSubscriptionHandle = 0;
    }
    QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Status of subscription %1 changed to %2").arg(clientSubscriptionHandle).arg(statusText(code)),
                      serverId);
    if (!status.isBad() || serverId < 0)
        return;
    recreate(OpcUa_UInt32(serverId), clientSubscriptionHandle, old);
}

QvelJobPool* QvelDaModel::worker()
{
    // One worker and no dropping: every deletion and re-creation must run.
    if (!m_worker)
        m_worker.reset(new QvelJobPool(1, std::numeric_limits<int>::max()));
    return m_worker.get();
}

void QvelDaModel::startRecreation(const std::shared_ptr<Recreation>& job)
{
    m_recreations.push_back(job);
    worker()->addJob(new QvelCallJob(QvelGuiQueue::queue(), m_guard, [this, job] {
        job->run(this);
        return std::function<void()>([this, job] { finishRecreation(job); });
    }));
}

void QvelDaModel::Recreation::run(UaSubscriptionCallback* callback)
{
    ran = true;
    if (session && old)
        deleted = session->deleteSubscription(settings, &old, 100);
    if (!session || !create)
        return;
    created = session->createSubscription(settings, callback, handle, subscriptionSettings,
                                          publishingEnabled ? OpcUa_True : OpcUa_False, &subscription);
    if (!created.isGood() || !subscription || items.handles.empty())
        return;
    items.subscription = subscription;
    items.run();
}

void QvelDaModel::recreate(OpcUa_UInt32 serverId, OpcUa_UInt32 oldHandle, UaSubscription* old)
{
    const int sid = int(serverId);
    int lowest = -1;
    int highest = -1;
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items[row].serverId == serverId) {
            m_items[row].monitoredItemId = 0;
            if (lowest < 0)
                lowest = row;
            highest = row;
        }
    if (lowest >= 0)
        emit dataChanged(index(lowest, 0), index(highest, columns - 1));
    UaSession* session = cachedSession(serverId, false);
    // The service calls run on the worker, so a slow server does not stop the
    // window; the rows change when their answers are back here.
    auto job = std::make_shared<Recreation>();
    job->serverId = serverId;
    job->session = session;
    job->settings = serviceSettings();
    if (session && old) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(oldHandle), sid);
        job->old = old;
    }
    // Like createSubscription, the application is asked for a session not cached yet.
    UaSession* creating = lowest >= 0 ? cachedSession(serverId, true) : nullptr;
    if (creating) {
        job->session = creating;
        job->create = true;
        job->ticket = ++m_nextTicket;
        m_recreating[serverId] = job->ticket;
        job->handle = m_nextSubscriptionHandle++;
        logSubscriptionRequest(job->handle, sid);
        job->subscriptionSettings = m_settings;
        job->publishingEnabled = m_publishingEnabled;
        job->items.serverId = serverId;
        prepareMonitoredItems(serverId, job->items);
    }
    if (job->old || job->create)
        startRecreation(job);
}

void QvelDaModel::finishRecreation(const std::shared_ptr<Recreation>& job)
{
    QvelGuiQueue::assertGuiThread();
    m_recreations.erase(std::remove(m_recreations.begin(), m_recreations.end(), job), m_recreations.end());
    const OpcUa_UInt32 serverId = job->serverId;
    const int sid = int(serverId);
    if (job->old)
        logDeletion(job->deleted, serverId);
    if (!job->create)
        return;
    auto waiting = m_recreating.find(serverId);
    const bool current = waiting != m_recreating.end() && waiting->second == job->ticket;
    if (current)
        m_recreating.erase(waiting);
    if (!job->created.isGood()) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("CreateSubscription failed [ret = %1]").arg(statusText(job->created.statusCode())),
                          sid);
        return;
    }
    auto entry = m_subscriptions.find(serverId);
    // A disconnect or a newer creation took the server's entry meanwhile: the new
    // subscription is not wanted any more.
    if (!current || entry == m_subscriptions.end() || entry->second.subscription) {
        auto stale = std::make_shared<Recreation>();
        stale->serverId = serverId;
        stale->session = job->session;
        stale->settings = job->settings;
        stale->old = job->subscription;
        QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(job->handle), sid);
        startRecreation(stale);
        return;
    }
    m_settings = job->subscriptionSettings;
    logSubscriptionCreated(job->created, job->subscription, sid);
    entry->second.subscription = job->subscription;
    entry->second.clientSubscriptionHandle = job->handle;
    entry->second.status = job->created.statusCode();
    UaStatus items(OpcUa_Good);
    if (!job->items.handles.empty()) {
        applyMonitoredItems(job->items);
        items = job->items.result;
    }
    deleteEmptySubscriptions();
    if (!items.isGood())
        return;
    entry = m_subscriptions.find(serverId);
    if (entry == m_subscriptions.end())
        return;
    entry->second.status = 0;
    int lowest = -1;
    int highest = -1;
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items[row].serverId == serverId) {
            if (lowest < 0)
                lowest = row;
            highest = row;
        }
    if (lowest >= 0)
        emit dataChanged(index(lowest, 0), index(highest, columns - 1));
}

void QvelDaModel::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                             const UaDiagnosticInfos&)
{
    // One batch per notification message; the rows are touched on the GUI thread only.
    std::vector<std::pair<OpcUa_UInt32, UaDataValue>> batch;
    batch.reserve(dataNotifications.length());
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i)
        batch.emplace_back(dataNotifications[i].ClientHandle, UaDataValue(dataNotifications[i].Value));
    auto values = std::make_shared<std::vector<std::pair<OpcUa_UInt32, UaDataValue>>>(std::move(batch));
    QvelGuiQueue::post(m_guard, [this, values] { takeValues(*values); });
}

void QvelDaModel::takeValues(std::vector<std::pair<OpcUa_UInt32, UaDataValue>>& values)
{
    QvelGuiQueue::assertGuiThread();
    int lowest = -1;
    int highest = -1;
    for (auto& value : values) {
        auto found = m_handleMap.find(value.first);
        if (found == m_handleMap.end() || found->second < 0 || found->second >= m_items.size()) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Data change for unknown ClientHandle %1 received").arg(value.first), -1);
            continue;
        }
        // A failed creation stays shown, though the server may send for it.
        if (m_failedHandles.count(value.first) != 0)
            continue;
        const int row = found->second;
        if (lowest < 0 || row < lowest)
            lowest = row;
        highest = std::max(highest, row);
        m_items[row].value = value.second;
    }
    if (lowest >= 0)
        emit opcDataChanged(index(lowest, 4), index(highest, columns - 1));
}
