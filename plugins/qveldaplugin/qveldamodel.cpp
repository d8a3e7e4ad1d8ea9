/*
 * Feeds a flat table of OPC UA values from one subscription per server. Service calls run as steps
 * beside the window through call(), and each step returns a function that changes the rows back on
 * the GUI thread. New rows pass from addItems() through startSubscription() and startItems() to
 * applyMonitoredItems(), while values come in through dataChange() and reach their row in
 * takeValues() by client handle. A disconnect or removal can overtake an answer, so a per-server
 * epoch tells outdated creations from current ones. Creations without an answer are checked
 * against the server's own list first, and ensureMonitored() is the common way to pick up rows
 * still lacking an item.
 */
#include "qveldamodel.h"

#include <QPointer>
#include <QColor>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelrunningcalls.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <quenvale/qveltypecacheinterface.h>
#include <quenvale/services/qvellostanswers.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uastatuscode.h>
#include <uastack/opcua_encodeable.h>
#include <uastack/opcua_encodeabletype.h>
#include <opcua_identifiers.h>

#include "qveldaplugin.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <quenvale/qvelvariantmodel.h>

using namespace UaClientSdk;

namespace {
// The six codes below have the top bits 10, so isBad() holds and isGood() does not: 0x80320000 &
// 0xC0000000 gives 0x80000000. They are set on rows, shown in the status column or returned to
// callers.
const OpcUa_StatusCode badWaitingForInitialData = 0x80320000;
const OpcUa_StatusCode badNotFound = 0x803E0000;
const OpcUa_StatusCode badNoSubscription = 0x80790000;
const OpcUa_StatusCode badCommunicationError = 0x80050000;
const OpcUa_StatusCode badServerNotConnected = 0x800D0000;
const OpcUa_StatusCode badNodeIdUnknown = 0x80340000;
// Sections 0 to 8. headerData(), flags() and data() select by these numbers, and columns - 1 is
// the last column in the change signals, so a new column has to be added in all of these places.
const int columns = 9;
// Counts characters in cut() but bytes in hex(), so a shortened ByteString shows up to 512 hex
// digits.
const int maxText = 256;
const OpcUa_UInt32 valueAttribute = OpcUa_Attributes_Value;

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// The dots come on top of the limit: a text of 256 characters stays as it is, one of 257 becomes
// 256 characters and three dots.
QString cut(const QString& text)
{
    return text.length() > maxText ? text.left(maxText) + QStringLiteral("...") : text;
}

// The limit counts bytes, two digits each, and a negative one means no limit. With a limit of 256,
// 300 bytes give 512 digits and the dots; an empty value gives an empty text.
QString hex(const UaByteString& bytes, int limit)
{
    const int n = limit < 0 ? bytes.length() : std::min(limit, int(bytes.length()));
    QString text = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), n).toHex());
    if (n < bytes.length())
        text += QStringLiteral("...");
    return text;
}

// The two top bits hold the severity: 00 is good, 01 uncertain, 10 bad. An uncertain status such
// as 0x40000000 is therefore neither good here nor bad in isBad().
bool isGood(OpcUa_StatusCode status)
{
    return (status & 0xC0000000u) == 0;
}

// A call the server refused as too large: it made none of its items, and a smaller
// one may pass. A call of one item cannot be made smaller.
bool refusedAsTooLarge(OpcUa_StatusCode status, std::size_t requests)
{
    return status == OpcUa_BadTooManyOperations && requests > 1;
}

// Tests the top bit alone, so an uncertain value does not count as bad and keeps its normal colour
// in data().
bool isBad(OpcUa_StatusCode status)
{
    return (status & 0x80000000u) != 0;
}


// Writes namespace, kind and identifier, for example 2|String|Pump. The range test also protects
// the index into the table of kinds; an identifier type outside 0 to 3 falls back to the full node
// id text. Only string identifiers are cut, as they have no natural bound.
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

// The structure owns its filter body, which the clear releases. It has to run before another copy
// is written over the structure, or the old filter would leak.
void clearParameters(OpcUa_MonitoringParameters& parameters)
{
    OpcUa_MonitoringParameters_Clear(&parameters);
}

// The item keeps its own client handle: it is its key in the handle map.
void takeParameters(QvelDaItem& item, const OpcUa_MonitoringParameters& parameters)
{
    // Read before the clear, which resets the whole structure. The copy then brings in the handle
    // of the given parameters, so the row's own one is written back last.
    const OpcUa_UInt32 handle = item.monitoringParameters.ClientHandle;
    clearParameters(item.monitoringParameters);
    OpcUa_MonitoringParameters_CopyTo(&parameters, &item.monitoringParameters);
    item.monitoringParameters.ClientHandle = handle;
}
} // namespace

// The result points into the extension object and lives only as long as its body; the caller must
// not free it. Null means there is no decoded data change filter: no filter at all, one of another
// type, or a body still in its encoded form.
const OpcUa_DataChangeFilter* qvelDataChangeFilter(const OpcUa_ExtensionObject& filter)
{
    if (filter.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject ||
        filter.Body.EncodeableObject.Type != &OpcUa_DataChangeFilter_EncodeableType)
        return nullptr;
    return static_cast<const OpcUa_DataChangeFilter*>(filter.Body.EncodeableObject.Object);
}

// The new filter becomes the body of target, which owns it from then on, so clearing target frees
// it as well. Null tells that the body could not be created.
OpcUa_DataChangeFilter* qvelNewDataChangeFilter(OpcUa_ExtensionObject& target)
{
    void* body = nullptr;
    if (OpcUa_EncodeableObject_CreateExtension(&OpcUa_DataChangeFilter_EncodeableType, &target, &body) != OpcUa_Good)
        return nullptr;
    return static_cast<OpcUa_DataChangeFilter*>(body);
}

// A plain C structure has no constructor of its own. Without the initialisation the destructor
// would clear random pointers, even for a row that never got any parameters.
QvelDaItem::QvelDaItem()
{
    OpcUa_MonitoringParameters_Initialize(&monitoringParameters);
}

// A member by member copy would leave two rows sharing one filter body, which both destructors
// would then free. The parameters are copied deeply instead. A new member of the row has to be
// added here and in the assignment below.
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
    // On self-assignment the clear below would empty the very parameters that are copied next.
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
    : QAbstractItemModel(parent), m_app(app), m_running(std::make_shared<QvelRunningCalls>()),
      m_relay(std::make_shared<QvelSubscriptionRelay>(this))
{
    // The interval is set before the counts are worked out, because qvelSubscriptionCounts() takes
    // it as input together with the session and publish timeouts.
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
    // Adds seconds and milliseconds to the system's short time format and leaves the rest alone:
    // HH:mm becomes HH:mm:ss.zzz, and h:mm AP becomes h:mm:ss.zzz AP. Seconds already in the
    // format are replaced, not doubled.
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral(":m+(:s+(.z+)?)?")), QStringLiteral(":mm:ss.zzz"));
    // A time stamp of another day shows its date all the same.
    m_dateTimeFormat = QLocale::system().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + format;
    // With the date wanted everywhere both formats are equal, so the choice between today and
    // other days in data() makes no difference.
    if (showDateWithTimestamps)
        format = m_dateTimeFormat;
    m_timeFormat = format;
}

// The window does not wait for any server here. What still has to be deleted is gathered into a
// list, and a handed-off step works through it after the model has gone. That step must capture
// copies and shared pointers only, never this.
QvelDaModel::~QvelDaModel()
{
    // Nothing queued for this model runs from here on, nor does a call's answer; a
    // call still running ends beside the window.
    m_guard.close();
    m_flows.cancel();
    // No report of the SDK reaches the model from here on.
    m_relay->detach();
    // Everything one deletion needs, since the model can no longer be asked by then. Either owned
    // is set and the subscription is read from it later, or subscription and life are filled in at
    // once.
    struct Doomed
    {
        OpcUa_UInt32 serverId;
        UaSession* session; // null: the server left, its session deletes them
        const void* madeBy; // the session the subscription came from
        UaSubscription* subscription;
        QvelGuiQueue::SessionLife life; // the subscription's
        std::shared_ptr<Owned> owned;   // read once the running call ended
    };
    std::vector<Doomed> doomed;
    // Subscriptions a call made or still had to delete report to the relay until
    // they are deleted.
    for (const std::shared_ptr<Owned>& owned : m_owned)
        doomed.push_back({owned->serverId, m_app->session(owned->serverId), owned->madeBy, nullptr,
                          QvelGuiQueue::endedLife, owned});
    m_owned.clear();
    for (const auto& server : liveSubscriptions()) {
        UaSession* session = m_app->session(server.first);
        const QvelDaServerSubscription entry = takeSubscription(server.first);
        if (session)
            QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(entry.clientSubscriptionHandle), int(server.first));
        doomed.push_back({server.first, session, sessionKey(server.first), entry.subscription, entry.life, nullptr});
    }
    if (doomed.empty())
        return;
    // Said to the servers beside the window; the results are logged on the GUI thread.
    const ServiceSettings settings = serviceSettings();
    // The plug-in logs them while it is there.
    QvelCallGuard logGuard;
    // Without the plug-in the guard is closed, so the log lines posted at the end of each deletion
    // are not run.
    if (QvelDaPlugin* plugin = QvelDaPlugin::instance())
        logGuard = QvelGuiQueue::guardOf(plugin);
    else
        logGuard.close();
    QvelFlows::handOff([doomed, settings, logGuard, running = m_running, relay = m_relay] {
        // A call still running may yet make or delete one of them.
        running->waitIdle();
        for (const Doomed& d : doomed) {
            QvelGuiQueue::Kept<UaSubscription> subscription{d.subscription, d.madeBy, d.life};
            if (d.owned) {
                // Settled means that a step has already dealt with the subscription, and a null
                // one that its creation brought nothing. Both fields are written by steps, so they
                // are read only after waitIdle().
                if (d.owned->settled || !d.owned->subscription)
                    continue;
                subscription = {d.owned->subscription, d.madeBy, d.owned->life};
            }
            // The server left: its session, whose end may still be under way, deletes it.
            if (!d.session) {
                QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, relay);
                continue;
            }
            // The SDK takes the settings by non-const reference while the captured ones are const,
            // and one call must not alter what the next one gets. Every step in this class
            // therefore starts from a copy of its own.
            ServiceSettings own = settings;
            UaStatus status;
            // One whose session's life ended goes with it: nothing to say, and the relay
            // stays until it has gone.
            if (!QvelGuiQueue::useKept(subscription, relay, [&](UaSubscription* object) {
                    status = d.session->deleteSubscription(own, &object, 100);
                }))
                continue;
            if (status.statusCode() == OpcUa_BadConnectionClosed)
                QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, relay);
            const OpcUa_UInt32 serverId = d.serverId;
            QvelGuiQueue::post(logGuard, [status, serverId] {
                if (QvelDaPlugin* plugin = QvelDaPlugin::instance())
                    logDeletion(plugin->application(), status, serverId);
            });
        }
    });
}

// Rows have no children, so a valid parent gives an invalid index. The index carries no pointer:
// data() finds the row by its number alone, and an index kept over a removal would mean another
// row.
QModelIndex QvelDaModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_items.size() || column < 0 || column >= columns)
        return QModelIndex();
    return createIndex(row, column);
}

// No row has a parent, which goes with rowCount() answering 0 for any valid index.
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
    // The numbers match the column cases in data(). The vertical header stays without text because
    // column 0 already shows the row number.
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

// The invalid index stands for the empty area of the table; it accepts drops so that nodes can be
// added below the last row or to an empty table. Editing is limited to the value column, which is
// also the one column setData() takes.
Qt::ItemFlags QvelDaModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (index.column() == 4)
        result |= Qt::ItemIsEditable;
    return result;
}

// Qt offers dropMimeData() only drags that carry one of these formats, so other content is turned
// away before it gets there.
QStringList QvelDaModel::mimeTypes() const
{
    return QStringList(QStringLiteral("application/UaNodeInformation"));
}

QString QvelDaModel::statusText(OpcUa_StatusCode status) const
{
    return m_app->statusCodeToString(status);
}

// Gives the type even if no definition was found for it, unlike dataTypeOf(). The id is null while
// a connected server's answer has not come in yet.
UaNodeId QvelDaModel::declaredTypeOf(const QvelDaItem& item) const
{
    // Read with the monitored item's creation: painting never waits for the server.
    auto found = m_dataTypes.find({item.serverId, item.nodeId});
    if (found != m_dataTypes.end())
        return found->second.id;
    UaNodeId dataType;
    // Without a connected session the application answers from what it knows.
    UaSession* session = m_app->session(item.serverId);
    // With a connected session nothing is asked here; startItems() reads the types and its answer
    // fills m_dataTypes.
    if (!session || !session->isConnected())
        m_app->typeInfo(item.serverId, item.nodeId, &dataType, nullptr, nullptr, nullptr, nullptr, nullptr);
    return dataType;
}

// A type read from the server but without a known definition is held back as a null id. The
// enumeration test in valueText() then finds nothing, instead of looking the type up while the
// table is painted.
UaNodeId QvelDaModel::dataTypeOf(const QvelDaItem& item) const
{
    auto found = m_dataTypes.find({item.serverId, item.nodeId});
    if (found != m_dataTypes.end())
        return found->second.known ? found->second.id : UaNodeId();
    return declaredTypeOf(item);
}

// The order of the tests matters: enumerations come first because their values are plain integers,
// then matrices and arrays, and only scalars reach the two switches. The edit text is complete,
// while the display text may be shortened.
QString QvelDaModel::valueText(const UaDataValue& dataValue, const QvelDaItem& item, bool edit) const
{
    const UaVariant value(*dataValue.value());
    const int type = value.type();
    const QString doubleClick = tr("Double click to display value");
    // The built-in type numbers from SByte to UInt64 are the integers, the only values that can
    // stand for an enumeration. A value 2 whose definition names it Running is shown as 2
    // (Running).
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
        // Arrays of structured or potentially long elements, from ByteString to ExtensionObject
        // and Variant, would fill the cell with unreadable text. Arrays of numbers, strings and
        // the other simple types are written out.
        if ((type >= OpcUa_Types_ByteString && type <= OpcUa_Types_ExtensionObject) || type == OpcUa_Types_Variant)
            return doubleClick;
        return utf8(value.toString());
    }
    // An editor returns its text to setData(), which writes it to the server. A text cut for
    // display would thus be written back shortened, so nothing is cut in this branch.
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
            // Padded to eight digits, so a good status reads 0x00000000 and not 0x0.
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
        // Read from the raw variant. A null element has the length -1, which the lower bound of 0
        // turns into an empty text.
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
        // Shows the node id part alone; a namespace URI or server index in the expanded id does
        // not appear in the cell.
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
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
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
                // Only a decoded body has a type description to take the name from. One that is
                // still encoded shows just the built-in type.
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
            // In UTC the full stamp is shown. In local time a stamp of today shows the time only
            // and one of yesterday its date as well; the comparison is made at each painting, so
            // rows gain their date after midnight when they are next drawn.
            if (m_showUtc)
                return utf8(stamp.toString());
            const QDateTime local = m_app->toQDateTime(stamp);
            return local.toString(local.date() == QDate::currentDate() ? m_timeFormat : m_dateTimeFormat);
        }
        case 8: {
            // An invalid node keeps its own reason, set by serverStatusChanged(), ahead of
            // anything the connection or the subscription would say.
            if (item.connectionStatus == invalidNode)
                return utf8(UaStatusCode(dataValue.statusCode()).toString());
            // State 0 is left out because it has its own test further down, which replaces a good
            // status only. A creation that failed leaves the row in state 0 with a bad status, and
            // that reason has to stay visible. A row in state 3 without a subscription, by
            // contrast, shows the code 0x80050000.
            bool unreachable = item.connectionStatus != 0 && item.connectionStatus != 2;
            auto found = m_subscriptions.find(item.serverId);
            const OpcUa_StatusCode status = found == m_subscriptions.end() ? 0 : found->second.status;
            unreachable = unreachable || !isGood(status);
            // Connected but without its monitored item: a Good it shows is an old item's,
            // unless its creation got no answer (then only the item the server made for
            // it sends for its handle).
            if (item.connectionStatus == 2 && item.monitoredItemId == 0 && isGood(dataValue.statusCode()) && !unreachable &&
                m_lostHandles.count(item.monitoringParameters.ClientHandle) == 0)
                return utf8(UaStatusCode(badWaitingForInitialData).toString());
            // Offline, a row's own Good is no current value: it shows the connection's state.
            if (item.connectionStatus == 0 && isGood(dataValue.statusCode()))
                return utf8(UaStatusCode(badServerNotConnected).toString());
            // A subscription whose notifications do not arrive says why.
            const OpcUa_StatusCode reason = isUndeliveredStatus(status) ? status : badCommunicationError;
            return utf8(UaStatusCode(unreachable ? reason : dataValue.statusCode()).toString());
        }
        default: return QVariant();
        }
    case Qt::ForegroundRole:
        switch (item.connectionStatus) {
        case 0:
        case 1:
        case 3: {
            QColor greyed = QPalette().color(QPalette::Text);
            // An opaque text colour goes from alpha 255 to 105. The lower bound keeps a palette
            // colour that is already more transparent than 150 from going negative.
            greyed.setAlpha(std::max(0, greyed.alpha() - 150));
            return greyed;
        }
        case 4: return QColor(Qt::red);
        case 2:
        case 5:
            // Red marks only the columns that come from the received value; number, server, node
            // and name describe the row and keep their colour.
            if ((column == 4 || column == 6 || column == 7 || column == 8) && isBad(dataValue.statusCode()))
                return QColor(Qt::red);
            return QVariant();
        default: return QVariant();
        }
    // Roles 32, 33 and 35 answer in the value column alone and hand out objects, not text: the
    // whole variant, the server's type cache and the declared data type. setData() accepts role 32
    // as well, with a typed variant.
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
            return QVariant::fromValue(declaredTypeOf(item));
        return QVariant();
    default: return QVariant();
    }
}

// True means that the write was queued, not that the server took it. The row is not changed here,
// so a refused write leaves the old value standing. Text is converted to the type of the present
// value, while a variant given under role 32 is written as it is.
bool QvelDaModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.row() < 0 || !index.isValid() || index.row() >= m_items.size() || index.column() != 4 ||
        (role != Qt::EditRole && role != 32))
        return false;
    const QvelDaItem item = m_items[index.row()];
    if (!m_app->session(item.serverId))
        return false;
    UaVariant toWrite;
    if (role == Qt::EditRole) {
        UaDataValue current;
        current = item.value;
        const OpcUa_BuiltInType target = UaVariant(*current.value()).type();
        toWrite = UaVariant(UaString(value.toString().toUtf8().constData()));
        // The conversion is made before anything is sent: text that does not fit the current type,
        // such as letters for a number, ends here with a log line.
        if (OpcUa_IsBad(toWrite.changeType(target, false))) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Could not convert value to variant type %1").arg(m_app->builtInTypeName(target)),
                              int(item.serverId));
            return false;
        }
    } else {
        toWrite = value.value<UaVariant>();
    }
    // Shared because the work is kept in a std::function, which is copied, and runs after this
    // method has returned.
    auto nodes = std::make_shared<UaWriteValues>();
    nodes->create(1);
    item.nodeId.copyTo(&(*nodes)[0].NodeId);
    (*nodes)[0].AttributeId = valueAttribute;
    toWrite.copyTo(&(*nodes)[0].Value.Value);
    const ServiceSettings settings = serviceSettings();
    const OpcUa_UInt32 serverId = item.serverId;
    const QString node = utf8(item.nodeId.toFullString());
    // The new value arrives through the subscription; the answer is only logged.
    call(serverId, [this, nodes, settings, serverId, node](UaSession* session) -> std::function<void()> {
        ServiceSettings own = settings;
        auto results = std::make_shared<UaStatusCodeArray>();
        UaDiagnosticInfos diagnostics;
        // This stays the result if the step finds no session, so the answer logs a failed write
        // and not a silent one.
        UaStatus status(OpcUa_BadConnectionClosed);
        if (session)
            status = session->write(own, *nodes, *results, diagnostics);
        return [this, status, results, serverId, node] {
            if (status.isGood() && results->length() == 1) {
                const OpcUa_StatusCode r = (*results)[0];
                const bool good = OpcUa_IsGood(r);
                // A refused write is a failure the user must see.
                QvelDaPlugin::log(m_app, good ? QvelLogLevel::Info : QvelLogLevel::Error,
                                  (good ? tr("Write to node '%1' succeeded [ret = %2]") : tr("Write to node '%1' failed [ret = %2]"))
                                      .arg(node, statusText(r)),
                                  int(serverId));
            } else {
                QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Write failed [ret = %1]").arg(statusText(status.statusCode())), int(serverId));
            }
        };
    });
    return true;
}

// Read anew for each call, so a changed timeout applies from the next call on without a new model.
ServiceSettings QvelDaModel::serviceSettings()
{
    ServiceSettings settings;
    settings.callTimeout = m_app->setting(QStringLiteral("General.CallTimeout")).toUInt();
    return settings;
}

// Holds the session for the length of one step. If the server has left or the life asked for is
// over, session() stays null and the work must take its path for a missing session.
QvelDaModel::SessionUse::SessionUse(SessionLink& link, QvelGuiQueue::SessionLife through)
{
    std::lock_guard<std::mutex> lock(link.mutex);
    // Counted under the link's lock: once the server left, no step starts on its session.
    if (!link.session)
        return;
    m_life = QvelGuiQueue::beginLifeUse(link.session, through);
    // A zero life means that the use was not granted. m_session is left null, which is also how
    // the destructor knows that there is nothing to give back.
    if (m_life == 0)
        return;
    m_session = link.session;
    m_work = QvelGuiQueue::beginSessionWork();
}

// Given back in the reverse order of the constructor, the session work first and the life last.
QvelDaModel::SessionUse::~SessionUse()
{
    if (!m_session)
        return;
    QvelGuiQueue::endSessionWork(m_work);
    QvelGuiQueue::endLifeUse(m_session, m_life);
}

// Creates the entry on first use. Its epoch comes from a counter shared by all servers: if one
// with epoch 4 is erased and entered again as 9, an answer still carrying 4 does not match.
QvelDaModel::ServerState& QvelDaModel::serverState(OpcUa_UInt32 serverId)
{
    auto found = m_servers.find(serverId);
    if (found != m_servers.end())
        return found->second;
    ServerState& state = m_servers[serverId];
    state.epoch = ++m_nextEpoch;
    return state;
}

void QvelDaModel::forgetSession(OpcUa_UInt32 serverId)
{
    QvelGuiQueue::assertGuiThread();
    // Asked for before the link is erased, since sessionKey() falls back on the link once the
    // application no longer has the session.
    const void* madeBy = sessionKey(serverId);
    auto link = m_links.find(serverId);
    if (link != m_links.end()) {
        // The lock makes this wait for a step that is just registering its use. Steps still queued
        // hold the link themselves and find a null session in it, although the map entry is gone.
        std::lock_guard<std::mutex> lock(link->second->mutex);
        link->second->session = nullptr;
    }
    m_links.erase(serverId);
    for (auto it = m_dataTypes.begin(); it != m_dataTypes.end();)
        it = it->first.first == serverId ? m_dataTypes.erase(it) : std::next(it);
    // What the session held goes with it; until then it reports to the relay.
    const QvelDaServerSubscription entry = takeSubscription(serverId);
    if (entry.subscription)
        QvelGuiQueue::keepUntilDeleted(madeBy, entry.life, m_relay);
    forgetLost(serverId);
    m_servers.erase(serverId);
}

// The work runs beside the window and gets the session or null, so it must not touch rows or maps.
// It returns the function that does so on the GUI thread, which may be empty. The life in through
// binds the step to one session life, and madeIn receives the life the step actually ran in.
void QvelDaModel::call(OpcUa_UInt32 serverId, Work work, QvelGuiQueue::SessionLife through,
                       std::shared_ptr<QvelGuiQueue::SessionLife> madeIn)
{
    QvelGuiQueue::assertGuiThread();
    std::shared_ptr<SessionLink>& link = m_links[serverId];
    if (!link)
        link = std::make_shared<SessionLink>();
    // Taken from the application for each call: the model holds no session of its own.
    {
        UaSession* session = m_app->session(serverId);
        std::lock_guard<std::mutex> lock(link->mutex);
        link->session = session;
        // Kept when the application has no session any more, so that sessionKey() can still name
        // the one that made the server's subscriptions.
        if (session)
            link->madeBy = session;
    }
    ++m_calls;
    const std::shared_ptr<QvelRunningCalls> running = m_running;
    m_flows.start([this, link, work, running, through, madeIn](QvelFlow& flow) {
        // Counted from its turn, on the GUI thread, so the model's end sees it.
        running->begin();
        auto answer = std::make_shared<std::function<void()>>();
        flow.step(
            [link, work, answer, running, through, madeIn] {
                {
                    // The inner block ends the session use before running->end() is called.
                    // Whoever waits in waitIdle() can then rely on the session being released as
                    // well.
                    SessionUse use(*link, through);
                    if (madeIn)
                        *madeIn = use.life();
                    *answer = work(use.session());
                }
                running->end();
            },
            [this, answer] {
                // Counted down before the answer runs, since the answer may itself start further
                // calls.
                --m_calls;
                if (*answer)
                    (*answer)();
            });
    });
}

// Takes the entry out of the map, so the caller becomes responsible for having the subscription
// deleted. A server without entry gives an empty one, whose null subscription has to be tested.
QvelDaServerSubscription QvelDaModel::takeSubscription(OpcUa_UInt32 serverId)
{
    auto found = m_subscriptions.find(serverId);
    if (found == m_subscriptions.end())
        return QvelDaServerSubscription();
    QvelDaServerSubscription entry = found->second;
    m_subscriptions.erase(found);
    return entry;
}

// A single row with a monitored item is enough to keep the subscription in place; the caller then
// gets an empty entry.
QvelDaServerSubscription QvelDaModel::takeIdleSubscription(OpcUa_UInt32 serverId)
{
    for (const QvelDaItem& item : m_items)
        if (item.serverId == serverId && item.monitoredItemId != 0)
            return QvelDaServerSubscription();
    return takeSubscription(serverId);
}

// The entry must already be out of m_subscriptions. The new epoch makes the answers of creations
// still under way for this subscription count as outdated.
void QvelDaModel::dropSubscription(OpcUa_UInt32 serverId, const QvelDaServerSubscription& entry)
{
    serverState(serverId).epoch = ++m_nextEpoch;
    QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(entry.clientSubscriptionHandle),
                      int(serverId));
    deleteSubscriptionLater(serverId, entry.subscription, entry.life, true);
}

// A look-up that returns a copy. Indexing the map directly would add an empty entry for a server
// that has none.
QvelDaServerSubscription QvelDaModel::serverSubscription(OpcUa_UInt32 serverId) const
{
    auto found = m_subscriptions.find(serverId);
    return found == m_subscriptions.end() ? QvelDaServerSubscription() : found->second;
}

// A subscription that is no longer the current one gets an ended life. A call meant for it is then
// not run on the object in the server's present session.
QvelGuiQueue::SessionLife QvelDaModel::lifeOf(OpcUa_UInt32 serverId, const UaSubscription* subscription) const
{
    const QvelDaServerSubscription entry = serverSubscription(serverId);
    return subscription && entry.subscription == subscription ? entry.life : QvelGuiQueue::endedLife;
}

// The pointer serves as a key only and is handed out without its type, because the session behind
// it may be gone. It is null if neither the application nor a link knows one.
const void* QvelDaModel::sessionKey(OpcUa_UInt32 serverId) const
{
    if (UaSession* session = m_app->session(serverId))
        return session;
    auto link = m_links.find(serverId);
    if (link == m_links.end())
        return nullptr;
    std::lock_guard<std::mutex> lock(link->second->mutex);
    return link->second->madeBy;
}

// A copy, so callers may take entries out of the map while they go through it, as the destructor
// does. Entries whose subscription was lost stay in the map with a null pointer and are left out
// here.
std::vector<std::pair<OpcUa_UInt32, UaSubscription*>> QvelDaModel::liveSubscriptions() const
{
    std::vector<std::pair<OpcUa_UInt32, UaSubscription*>> live;
    for (const auto& entry : m_subscriptions)
        if (entry.second.subscription)
            live.emplace_back(entry.first, entry.second.subscription);
    return live;
}

bool QvelDaModel::hasRows(OpcUa_UInt32 serverId) const
{
    for (const QvelDaItem& item : m_items)
        if (item.serverId == serverId)
            return true;
    return false;
}

bool QvelDaModel::dropMimeData(const QMimeData* mime, Qt::DropAction, int, int, const QModelIndex&)
{
    QvelDaPlugin::log(m_app, QvelLogLevel::Function, QStringLiteral("QvelDaModel::dropMimeData"), -1);
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    QStringList names;
    QList<OpcUa_NodeClass> classes;
    m_app->decodeNodeMimeData(mime, serverId, nodeIds, &names, &classes);
    // Just a single dropped object leads to the question about walking its children. value(0)
    // gives a default class for an empty list, so missing class information does not read past its
    // end.
    if (nodeIds.size() == 1 && classes.value(0) == OpcUa_NodeClass_Object) {
        const QMessageBox::StandardButton answer = QvelPrompt::question(
            nullptr, tr("Recursively Add Nodes"),
            tr("This will recursively add all variables and variable types that are referenced hierarchically by "
               "'%1' to the DA view.\nThis might take a long time, do you want to continue?")
                .arg(utf8(nodeIds.first().toFullString())),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            // The folder's variables are added once the walk has ended; the drop returns now.
            const QPointer<QvelDaModel> model(this);
            m_app->collectDropNodes(serverId, nodeIds.first(), OpcUa_NodeClass_Variable | OpcUa_NodeClass_VariableType,
                                    [model, serverId](const QList<UaNodeId>& ids, const QStringList& collected) {
                                        // The walk can end after the view was closed. The pointer
                                        // is then null and the collected nodes are dropped, as an
                                        // empty result is.
                                        if (model && !ids.isEmpty())
                                            model->addDropped(serverId, ids, collected);
                                    });
            return true;
        } else {
            // The sheet takes variables only: an object has no value to monitor (its row would
            // only ever show BadAttributeIdInvalid).
            return true;
        }
    }
    addDropped(serverId, nodeIds, names);
    return true;
}

void QvelDaModel::addDropped(OpcUa_UInt32 serverId, const QList<UaNodeId>& nodeIds, const QStringList& names)
{
    const QString modeText = m_app->setting(QStringLiteral("DaPlugin.MonitoringMode.Default")).toString();
    // Any text other than the two tested, a missing setting included, leaves the mode at
    // Reporting.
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
        // The list of names may be shorter than that of the ids; value() then gives an empty name.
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
}

// With a connected session the rows appear in state 2 and their creation starts at once. Otherwise
// they are kept in state 0 until serverStatusChanged() reports the connection. Handle, server,
// state and item id of the given rows are set anew here, so what the caller put there does not
// matter.
void QvelDaModel::addItems(OpcUa_UInt32 serverId, const QList<QvelDaItem>& items)
{
    QvelGuiQueue::assertGuiThread();
    const int sid = int(serverId);
    UaSession* session = m_app->session(serverId);
    if (session && session->isConnected() && !items.isEmpty()) {
        ServerState& state = serverState(serverId);
        const bool found = serverSubscription(serverId).subscription != nullptr;
        if (found)
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Found existing subscription for ServerId %1").arg(serverId), sid);
        else if (!state.subscribing)
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("No subscription available for ServerId %1").arg(serverId), sid);
        // The rows show at once, waiting for their monitored items.
        beginInsertRows(QModelIndex(), m_items.size(), m_items.size() + items.size() - 1);
        for (const QvelDaItem& given : items) {
            QvelDaItem item(given);
            item.monitoringParameters.ClientHandle = m_nextItemHandle++;
            item.serverId = serverId;
            item.connectionStatus = 2;
            item.monitoredItemId = 0;
            item.value.setStatusCode(badWaitingForInitialData);
            m_items.append(item);
            m_handleMap[item.monitoringParameters.ClientHandle] = m_items.size() - 1;
            // Marks a row that has never been through a creation. prepareMonitoredItems() lets it
            // keep this handle, and applyMonitoredItems() removes it again if the server refuses
            // its node; other rows keep their place in that case.
            m_newHandles.insert(item.monitoringParameters.ClientHandle);
        }
        endInsertRows();
        if (found)
            startItems(serverId, true);
        else if (!state.subscribing)
            startSubscription(serverId, true, true);
        // Otherwise the subscription under way takes these rows too.
        return;
    }
    // The offline way also takes an empty list. The project counts as modified at once here,
    // whereas rows of a connected server modify it only after a creation that was answered as
    // good.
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

// Prints the values in m_settings, so the revised ones must have been stored there before;
// subscriptionMade() does so just ahead of the call.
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

// The good result says only that a creation is under way, whether started now or earlier. How it
// ended is seen in subscriptionMade().
UaStatus QvelDaModel::createSubscription(OpcUa_UInt32 serverId)
{
    QvelGuiQueue::assertGuiThread();
    UaSession* session = m_app->session(serverId);
    if (!session)
        return UaStatus(badNotFound);
    if (!serverState(serverId).subscribing)
        startSubscription(serverId, false, false);
    return UaStatus(OpcUa_GoodCompletesAsynchronously);
}

void QvelDaModel::startSubscription(OpcUa_UInt32 serverId, bool fromAdd, bool modifiesProject)
{
    ServerState& state = serverState(serverId);
    // Callers start a creation only while this is false. Rows added before the answer start no
    // second subscription, since startItems() picks up all waiting rows once the first one is
    // there.
    state.subscribing = true;
    const quint64 epoch = state.epoch;
    const OpcUa_UInt32 handle = m_nextSubscriptionHandle++;
    logSubscriptionRequest(handle, int(serverId));
    auto owned = std::make_shared<Owned>();
    owned->serverId = serverId;
    owned->madeBy = sessionKey(serverId);
    // Listed before the call is queued, so a model that ends in the meantime finds in m_owned what
    // the step may still create.
    m_owned.push_back(owned);
    const SubscriptionSettings requested = m_settings;
    const OpcUa_Boolean enabled = m_publishingEnabled ? OpcUa_True : OpcUa_False;
    const ServiceSettings settings = serviceSettings();
    // The step holds the relay: it may end after the model, whose session may be gone
    // from the application by then.
    const std::shared_ptr<QvelSubscriptionRelay> relay = m_relay;
    auto life = std::make_shared<QvelGuiQueue::SessionLife>(0);
    call(serverId, [=](UaSession* session) -> std::function<void()> {
        ServiceSettings own = settings;
        SubscriptionSettings revised = requested;
        UaStatus result(badNotFound);
        if (session) {
            result = session->createSubscription(own, relay.get(), handle, revised, enabled, &owned->subscription);
            // call() has written the life just before the work began, on the same thread. It is
            // stored beside the subscription because the destructor's step needs both.
            owned->life = *life;
            // The model went meanwhile: the new subscription is nobody's.
            if (owned->subscription && !relay->keep({owned->subscription, session, *life})) {
                own = settings;
                // Refused once the session's disconnect began: the session deletes it.
                if (session->deleteSubscription(own, &owned->subscription, 100).statusCode() ==
                    OpcUa_BadConnectionClosed)
                    QvelGuiQueue::keepUntilDeleted(session, *life, relay);
                owned->settled = true;
            }
        }
        return [=] {
            // The relay has held the subscription since the step; from here on the model answers
            // for it, by adopting it or by having it deleted.
            relay->take(owned->subscription);
            subscriptionMade(serverId, epoch, handle, result, revised, owned, *life, fromAdd, modifiesProject);
        };
    }, 0, life);
}

// There are three ways out: the creation failed, it succeeded but is no longer wanted, or the
// subscription is adopted and the waiting rows get their items. In each of them the entry leaves
// m_owned, or the destructor would deal with the subscription a second time.
void QvelDaModel::subscriptionMade(OpcUa_UInt32 serverId, quint64 epoch, OpcUa_UInt32 handle, const UaStatus& result,
                                   const SubscriptionSettings& revised, const std::shared_ptr<Owned>& owned,
                                   QvelGuiQueue::SessionLife life, bool fromAdd, bool modifiesProject)
{
    const int sid = int(serverId);
    auto state = m_servers.find(serverId);
    const bool current = state != m_servers.end() && state->second.epoch == epoch;
    // An outdated answer must not touch the flag, because a newer creation for the same server may
    // already be under way.
    if (current)
        state->second.subscribing = false;
    if (!result.isGood() || !owned->subscription) {
        m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), owned), m_owned.end());
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("CreateSubscription failed [ret = %1]").arg(statusText(result.statusCode())), sid);
        if (current) {
            creationFailed(serverId, result);
            // Only an answer that got lost is tried again by timer, after a wait that depends on
            // the number of losses so far. A server that refused the subscription is not asked
            // again from here.
            if (qvelAnswerLost(result.statusCode())) {
                ++state->second.lost;
                scheduleRetry(serverId);
            }
        }
        return;
    }
    // A disconnect, a loss or the last row's removal came first: the new subscription
    // is not wanted any more.
    if (!current || serverSubscription(serverId).subscription || !hasRows(serverId)) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(handle), sid);
        m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), owned), m_owned.end());
        deleteSubscriptionLater(serverId, owned->subscription, life, true);
        return;
    }
    // One set of values serves all servers, so what this server revised is what the next
    // subscription is requested with.
    m_settings = revised;
    logSubscriptionCreated(result, owned->subscription, sid);
    if (fromAdd)
        QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Created subscription for ServerId %1").arg(serverId), sid);
    // The subscription now belongs to m_subscriptions, from where the destructor takes it if it is
    // still there.
    owned->settled = true;
    m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), owned), m_owned.end());
    QvelDaServerSubscription& entry = m_subscriptions[serverId];
    entry.subscription = owned->subscription;
    entry.clientSubscriptionHandle = handle;
    entry.status = result.statusCode();
    entry.life = life;
    // The status column depends on the subscription's state, so the server's rows are redrawn. One
    // signal covers the span from the first to the last of them, including rows of other servers
    // in between.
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
    startItems(serverId, modifiesProject);
}

// The subscription must already be out of m_subscriptions, or it would be deleted twice. Until the
// answer is back it is listed in m_owned, so the destructor can take over a deletion that has not
// run yet. With logged false its result is not reported.
void QvelDaModel::deleteSubscriptionLater(OpcUa_UInt32 serverId, UaSubscription* subscription,
                                          QvelGuiQueue::SessionLife life, bool logged)
{
    auto owned = std::make_shared<Owned>();
    owned->serverId = serverId;
    owned->subscription = subscription;
    owned->life = life;
    owned->madeBy = sessionKey(serverId);
    m_owned.push_back(owned);
    const ServiceSettings settings = serviceSettings();
    call(serverId, [this, owned, settings, serverId, logged, relay = m_relay](UaSession* session)
                       -> std::function<void()> {
        ServiceSettings own = settings;
        // Without session (or once the subscription's life ended) the subscription goes
        // with it: nothing was deleted here, and nothing failed. It reports to the relay
        // until the session has deleted it, also after a deletion refused once the
        // session's disconnect began.
        UaStatus status;
        if (session)
            status = session->deleteSubscription(own, &owned->subscription, 100);
        if (!session || status.statusCode() == OpcUa_BadConnectionClosed)
            QvelGuiQueue::keepUntilDeleted(owned->madeBy, owned->life, relay);
        // Set in the step and not in the answer: if the model ends between the two, the
        // destructor's step sees that nothing is left to do.
        owned->settled = true;
        return [this, owned, status, serverId, logged, session] {
            m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), owned), m_owned.end());
            if (logged && session && !endedUnder(serverId, session, status))
                logDeletion(m_app, status, serverId);
        };
    }, life);
}

// Rows behind a removal or change have new numbers, and the map has to follow before the next
// value arrives. Handles of removed rows are not found here; the caller must have erased them.
void QvelDaModel::remapHandles(int fromRow)
{
    for (int row = std::max(0, fromRow); row < m_items.size(); ++row)
        m_handleMap[m_items[row].monitoringParameters.ClientHandle] = row;
}

// The old handle is retired, not just forgotten. takeValues() then drops its late values without a
// log line, and itemsChecked() deletes an item the server still holds under it.
void QvelDaModel::renewHandle(int row)
{
    QvelDaItem& item = m_items[row];
    const OpcUa_UInt32 old = item.monitoringParameters.ClientHandle;
    m_handleMap.erase(old);
    m_failedHandles.erase(old);
    m_retiredHandles.insert(old);
    item.monitoringParameters.ClientHandle = m_nextItemHandle++;
    m_handleMap[item.monitoringParameters.ClientHandle] = row;
}

// The rows must come highest first, so that a removal does not shift those still to come. For 7, 4
// and 2 the map is renewed from row 2, the last entry. No removal signals are sent here, so the
// caller has to wrap this in a model reset.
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

// Collects the rows of one server that need an item and fills the requests for them; false means
// there are none. Left out are rows already requested, rows whose creation got no answer and,
// unless failedToo is set, rows that failed before. The first would get a second item, and so
// might the next.
bool QvelDaModel::prepareMonitoredItems(OpcUa_UInt32 serverId, ItemsCall& call, bool failedToo)
{
    const int sid = int(serverId);
    call.serverId = serverId;
    for (int row = 0; row < m_items.size(); ++row) {
        const QvelDaItem& item = m_items[row];
        if (item.serverId != serverId || item.monitoredItemId != 0 || item.connectionStatus == invalidNode ||
            m_inFlight.count(item.monitoringParameters.ClientHandle) != 0 ||
            m_lostHandles.count(item.monitoringParameters.ClientHandle) != 0 ||
            (!failedToo && m_failedHandles.count(item.monitoringParameters.ClientHandle) != 0))
            continue;
        // A row created again gets a handle of its own: what its old item still
        // sends finds no row.
        if (m_newHandles.count(item.monitoringParameters.ClientHandle) == 0)
            renewHandle(row);
        // Read from the row again, since renewHandle() may just have replaced it.
        call.handles.push_back(m_items[row].monitoringParameters.ClientHandle);
    }
    if (call.handles.empty())
        return false;
    // handles, nodeIds, requests and later the results share one position k for the same row. The
    // list is therefore complete before the requests are built, and nothing may be dropped from
    // just one of them.
    call.requests.create(OpcUa_UInt32(call.handles.size()));
    for (std::size_t k = 0; k < call.handles.size(); ++k) {
        const int row = m_handleMap[call.handles[k]];
        QvelDaItem& item = m_items[row];
        call.nodeIds.append(item.nodeId);
        item.connectionStatus = 2;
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
    call.settings = serviceSettings();
    // Limit and epoch are copied for the step, which must not look at the server's state.
    // itemsMade() compares the epoch afterwards.
    const ServerState& state = serverState(serverId);
    call.limit = state.limit;
    call.epoch = state.epoch;
    return true;
}

// Runs beside the window and uses the members of the call alone. With a limit of 100, 250 requests
// go out as 100, 100 and 50; a limit of 0 means one call for all. If the second call fails,
// answered is 100, failedCall is 100 and the last 50 are not sent.
void QvelDaModel::ItemsCall::run()
{
    const std::size_t total = requests.length();
    const std::size_t step = limit == 0 || limit >= total ? total : limit;
    answered = 0;
    failedCall = 0;
    fullAnswered = false;
    if (step == total) {
        result = subscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Both, requests, results);
        // Results are matched to rows by position, so a good answer with another number of results
        // cannot be used and is turned into a failure.
        if (result.isGood() && results.length() != requests.length())
            result = UaStatus(OpcUa_BadUnexpectedError);
        (result.isGood() ? answered : failedCall) = total;
        // Growing the limit needs proof that its full size works. Fewer requests than the limit do
        // not give it.
        fullAnswered = result.isGood() && total == limit;
        return;
    }
    result = UaStatus(OpcUa_Good);
    // Sized for all requests from the start, so each part is written at its own offset. Entries
    // from answered on stay empty and must not be read.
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
        // The last, smaller part does not count: with a limit of 100 a part of 50 says nothing
        // about calls of 100.
        fullAnswered = fullAnswered || n == step;
    }
}

// Makes the items for the waiting rows in one step, which also reads their data types. Without a
// subscription or waiting rows nothing is sent and only subscriptions without rows are cleared
// away. itemsMade() takes the answer.
void QvelDaModel::startItems(OpcUa_UInt32 serverId, bool modifiesProject, bool failedToo)
{
    auto call = std::make_shared<ItemsCall>();
    call->subscription = serverSubscription(serverId).subscription;
    call->life = serverSubscription(serverId).life;
    call->modifiesProject = modifiesProject;
    if (!call->subscription || !prepareMonitoredItems(serverId, *call, failedToo)) {
        deleteEmptySubscriptions();
        return;
    }
    // From here until the answer these rows are skipped by further creations, by creationFailed()
    // and by the check of what the server holds.
    for (OpcUa_UInt32 handle : call->handles)
        m_inFlight.insert(handle);
    QvelApplicationInterface* app = m_app;
    // So that the value column can show enumerations: the type information is read in
    // the call's step, batched within the server's limits, and answers look-ups afterwards.
    const std::function<void()> types = app->typeInfoFetch(serverId, call->nodeIds);
    this->call(serverId, [this, call, app, serverId, types](UaSession* session) -> std::function<void()> {
        auto dataTypes = std::make_shared<std::vector<DataType>>();
        if (!session) {
            call->result = UaStatus(OpcUa_BadConnectionClosed);
            call->failedCall = call->handles.size();
        } else {
            if (types)
                types();
            UaReadValueIds ids;
            ids.create(OpcUa_UInt32(call->nodeIds.size()));
            for (int k = 0; k < call->nodeIds.size(); ++k) {
                call->nodeIds[k].copyTo(&ids[OpcUa_UInt32(k)].NodeId);
                ids[OpcUa_UInt32(k)].AttributeId = OpcUa_Attributes_DataType;
            }
            UaDataValues values;
            UaDiagnosticInfos diagnostics;
            ServiceSettings settings = call->settings;
            // The types are a help for display only. If the read fails, dataTypes stays empty and
            // the items are created all the same.
            if (session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics).isGood() &&
                values.length() == ids.length()) {
                // A server's own type is looked up here, once, so that the value column
                // finds its definition without asking the server.
                QvelTypeCacheInterface* cache = app->typeCache(serverId);
                std::map<UaNodeId, bool> known;
                for (OpcUa_UInt32 k = 0; k < values.length(); ++k) {
                    DataType type;
                    if (OpcUa_IsGood(values[k].StatusCode))
                        UaVariant(values[k].Value).toNodeId(type.id);
                    // Each distinct type is looked up once per call: 200 rows of one type cost one
                    // look-up. Types of namespace 0 count as known without asking the cache.
                    auto seen = known.find(type.id);
                    if (seen == known.end())
                        seen = known.emplace(type.id, type.id.namespaceIndex() == 0 ||
                                                          (cache && cache->definitionType(type.id) != 0)).first;
                    type.known = seen->second;
                    // Added for a failed read as well, with a null id, so the list stays in step
                    // with nodeIds.
                    dataTypes->push_back(type);
                }
            }
            call->run();
        }
        return [=] {
            for (int k = 0; k < call->nodeIds.size() && std::size_t(k) < dataTypes->size(); ++k)
                m_dataTypes[{serverId, call->nodeIds[k]}] = (*dataTypes)[std::size_t(k)];
            itemsMade(call);
        };
    }, call->life);
}

// Brings the answer of a creation back to the rows. The in-flight marks go first in any case,
// since a row that kept its mark would be left out of every later creation.
void QvelDaModel::itemsMade(const std::shared_ptr<ItemsCall>& call)
{
    const OpcUa_UInt32 serverId = call->serverId;
    for (OpcUa_UInt32 handle : call->handles)
        m_inFlight.erase(handle);
    auto state = m_servers.find(serverId);
    // Both tests are needed: the epoch shows a change that came in between, and the pointer makes
    // sure that the items belong to the subscription the rows use now.
    const bool current = state != m_servers.end() && state->second.epoch == call->epoch &&
                         serverSubscription(serverId).subscription == call->subscription;
    if (!current) {
        // The subscription went meanwhile: the rows wait for the next creation.
        for (OpcUa_UInt32 handle : call->handles)
            m_newHandles.erase(handle);
        if (state != m_servers.end())
            ensureMonitored(serverId);
        return;
    }
    applyMonitoredItems(*call);
    ServerState& server = state->second;
    const bool lost = !call->result.isGood() && qvelAnswerLost(call->result.statusCode());
    const bool refused = !call->result.isGood() && refusedAsTooLarge(call->result.statusCode(), call->failedCall);
    // An answered call ends the series of losses. For a limit of 400, an answered call of that
    // size raises it to 800; from 32768 on it becomes 0, and run() then sends everything in one
    // call.
    if (call->answered > 0 && !lost && !refused) {
        server.lost = 0;
        // A call of the full size that was answered lets the size grow back; a smaller
        // one says nothing about the next large one, nor does one whose server refused
        // an item after it.
        if (server.limit != 0 && call->fullAnswered && call->result.isGood())
            server.limit = server.limit >= 32768 ? 0 : server.limit * 2;
    }
    if (call->result.isGood() && call->modifiesProject)
        m_app->setProjectModified();
    // Rows a refused call did not create stay new: one that the server then refuses
    // on its own still leaves the view.
    const std::size_t settled = refused ? call->answered : call->handles.size();
    for (std::size_t k = 0; k < settled; ++k)
        m_newHandles.erase(call->handles[k]);
    // The three ways differ in when the rest follows: after a wait, at once in smaller calls, or
    // at once for new arrivals. The last passes false, because rows the server has just refused
    // would otherwise be requested again without end.
    if (lost)
        lostItemsCall(*call);
    else if (refused)
        refusedItemsCall(*call);
    else if (call->answered > 0)
        ensureMonitored(serverId, false); // rows that came while the call ran
    deleteEmptySubscriptions();
}

// Writes the results into the rows by client handle, since rows may have moved or gone while the
// call ran. It leaves the marks of new rows alone; itemsMade() removes them afterwards, because
// the decision to drop a refused row depends on them.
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
    const bool lost = !result.isGood() && qvelAnswerLost(result.statusCode());
    // Without answer the server may have made the items: the rows keep their handles
    // until it says what it holds.
    const bool unanswered = lost && !serverState(serverId).noCheck;
    // Rows of a call refused as too large wait for the smaller calls that follow.
    const bool refused = !result.isGood() && refusedAsTooLarge(result.statusCode(), call.failedCall);
    // With the calls split, those before a failed one have their results. After a lost or
    // a too large call the rows not sent wait for the next try; any other failure (a
    // refusal of one item among them: the server takes no more) is theirs as well, as it
    // would have been in one call.
    const std::size_t answered = result.isGood() ? call.handles.size() : std::min(call.answered, call.handles.size());
    // Take 250 rows in calls of 100 where the second fails: answered is 100. After a lost or too
    // large call failedEnd is 200 and the rows from 200 on keep waiting. After any other failure
    // it is 250, so they count as failed too.
    const std::size_t failedEnd = result.isGood()      ? answered
                                  : lost || refused ? std::min(call.handles.size(), answered + call.failedCall)
                                                    : call.handles.size();
    if (!result.isGood())
        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("CreateMonitoredItems failed [ret = %1]").arg(statusText(result.statusCode())), sid);
    // A reset, because the answer can change any row of the server and remove several at once.
    beginResetModel();
    if (result.isGood())
        QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("CreateMonitoredItems succeeded [ret = %1]").arg(statusText(result.statusCode())), sid);
    // The rows of the call that failed stay offline with the failure shown; those not
    // sent after a lost or too large one go on waiting. They are created again later.
    for (std::size_t k = answered; k < call.handles.size(); ++k) {
        const int row = rowOf(call.handles[k]);
        if (row < 0)
            continue;
        if (k < failedEnd && refused) {
            continue;
        } else if (k < failedEnd && unanswered) {
            // A value for the handle came from the item the server made: it stays shown.
            LostItem& lost = m_lostHandles[call.handles[k]];
            lost.serverId = serverId;
            // Values can overtake the answer. prepareMonitoredItems() set the waiting status, so
            // any other status means that the item exists and has already delivered.
            lost.heard = m_items[row].value.statusCode() != badWaitingForInitialData;
            if (!lost.heard)
                m_items[row].value.setStatusCode(result.statusCode());
        } else if (k < failedEnd) {
            // State 0 makes data() show the stored failure in the status column. The failed mark
            // keeps the row out of creations that do not ask for failed ones.
            m_items[row].connectionStatus = 0;
            m_items[row].value.setStatusCode(result.statusCode());
            m_failedHandles.insert(call.handles[k]);
        }
    }
    // The ids the server's rows already hold. An id given out again, to such a row or twice in
    // this answer, would let two rows share one item, and deleting one row would silence the
    // other.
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
            // A node that never worked leaves the table again, while a row that was there before
            // stays with its failure shown. The rows are only noted here, as removing them now
            // would shift those still to be handled.
            if (fresh) {
                doomed.push_back(row);
            } else {
                // A zero or repeated id can come with a good status. The row then needs a bad one
                // of its own, or the failure would not show.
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
        // From now on the row holds what the server granted, which is also what its next creation
        // asks for.
        item.monitoringParameters.SamplingInterval = r.RevisedSamplingInterval;
        item.monitoringParameters.QueueSize = r.RevisedQueueSize;
    }
    // The results follow the order of the handles, not that of the rows, and removeItemRows()
    // needs the highest row first.
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    removeItemRows(doomed);
    endResetModel();
}

// Reacts to a creation without an answer by smaller calls and a delayed next try. Whether the
// server made the items is unknown, so they are either checked first or, with a server that cannot
// list them, created again under new handles.
void QvelDaModel::lostItemsCall(const ItemsCall& call)
{
    const OpcUa_UInt32 serverId = call.serverId;
    const int sid = int(serverId);
    ServerState& state = serverState(serverId);
    // Half of the call that failed, but at least 1 and no more than the limit in force: 300 items
    // give 150, or 100 if that was the limit already; a single item stays at 1.
    OpcUa_UInt32 limit = std::max<OpcUa_UInt32>(1, OpcUa_UInt32(call.failedCall / 2));
    if (state.limit != 0)
        limit = std::min(limit, state.limit);
    state.limit = limit;
    ++state.lost;
    // Worked out after the loss was counted, so the wait in the log is the one scheduleRetry()
    // uses.
    const int wait = qvelLostAnswerDelayMs(state.lost);
    const auto logAgain = [&] {
        QvelDaPlugin::log(m_app, QvelLogLevel::Warning,
                          tr("CreateMonitoredItems of %1 items got no answer [ret = %2]; they are created again in "
                             "%3 s, at most %4 per call")
                              .arg(call.failedCall)
                              .arg(statusText(call.result.statusCode()))
                              .arg(wait / 1000)
                              .arg(limit),
                          sid);
    };
    if (!state.noCheck) {
        // The server is asked what it made before the next try: the rows take up their
        // items, the others are deleted and only what is missing is created again.
        state.unsure = true;
        logAgain();
        scheduleRetry(serverId);
        return;
    }
    // The rows that work keep their subscription.
    const QvelDaServerSubscription entry = takeIdleSubscription(serverId);
    if (!entry.subscription) {
        logAgain();
    } else {
        QvelDaPlugin::log(m_app, QvelLogLevel::Warning,
                          tr("CreateMonitoredItems of %1 items got no answer [ret = %2]: deleting subscription %3, which "
                             "may hold items the server made; they are created again in %4 s, at most %5 per call")
                              .arg(call.failedCall)
                              .arg(statusText(call.result.statusCode()))
                              .arg(entry.clientSubscriptionHandle)
                              .arg(wait / 1000)
                              .arg(limit),
                          sid);
        dropSubscription(serverId, entry);
    }
    scheduleRetry(serverId);
}

// The server did answer, so the rows are requested again without a wait. The halving comes to an
// end: 100, 50, 25 and so on down to 1, where the same refusal counts as an ordinary failure of
// the row.
void QvelDaModel::refusedItemsCall(const ItemsCall& call)
{
    ServerState& state = serverState(call.serverId);
    OpcUa_UInt32 limit = std::max<OpcUa_UInt32>(1, OpcUa_UInt32(call.failedCall / 2));
    if (state.limit != 0)
        limit = std::min(limit, state.limit);
    state.limit = limit;
    QvelDaPlugin::log(m_app, QvelLogLevel::Warning,
                      tr("CreateMonitoredItems of %1 items was refused [ret = %2]; they are created again now, at "
                         "most %3 per call")
                          .arg(call.failedCall)
                          .arg(statusText(call.result.statusCode()))
                          .arg(limit),
                      int(call.serverId));
    ensureMonitored(call.serverId, false);
}

// The latest timer wins: its ticket is stored, and an earlier one finds another number and does
// nothing. Setting retry to 0 cancels a pending try, since tickets start above 0.
void QvelDaModel::scheduleRetry(OpcUa_UInt32 serverId)
{
    ServerState& state = serverState(serverId);
    const quint64 ticket = ++m_nextRetry;
    state.retry = ticket;
    QTimer::singleShot(qvelLostAnswerDelayMs(state.lost), this, [this, serverId, ticket] {
        auto found = m_servers.find(serverId);
        if (found == m_servers.end() || found->second.retry != ticket)
            return;
        found->second.retry = 0;
        ensureMonitored(serverId);
    });
}

// Rows whose creation got no answer are no longer held back, and the next creation takes them
// under new handles. This belongs to every point where the subscription that might hold their
// items goes.
void QvelDaModel::forgetLost(OpcUa_UInt32 serverId)
{
    for (auto it = m_lostHandles.begin(); it != m_lostHandles.end();)
        it = it->second.serverId == serverId ? m_lostHandles.erase(it) : std::next(it);
    auto state = m_servers.find(serverId);
    if (state != m_servers.end()) {
        state->second.unsure = false;
        state->second.checking = false;
    }
}

// What was learned about the server, its call size, its losses and whether it can list its items,
// is dropped, and the next session is tried without those limits. The state is created if missing,
// so callers look first whether there is one.
void QvelDaModel::freshSession(OpcUa_UInt32 serverId)
{
    forgetLost(serverId);
    ServerState& state = serverState(serverId);
    state.limit = 0;
    state.lost = 0;
    state.noCheck = false;
}

// Needs a current subscription, which ensureMonitored() tests before. The checking flag keeps a
// second query from starting until itemsChecked() clears it.
void QvelDaModel::startCheck(OpcUa_UInt32 serverId)
{
    ServerState& state = serverState(serverId);
    UaSubscription* subscription = serverSubscription(serverId).subscription;
    state.checking = true;
    const quint64 epoch = state.epoch;
    // Taken here: the step may find the subscription deleted by a call before this one.
    const OpcUa_UInt32 subscriptionId = subscription->subscriptionId();
    const ServiceSettings settings = serviceSettings();
    auto held = std::make_shared<QvelHeldItems>();
    call(serverId, [=](UaSession* session) -> std::function<void()> {
        held->status = UaStatus(OpcUa_BadConnectionClosed);
        if (session)
            *held = qvelHeldItems(*session, settings, subscriptionId);
        return [=] { itemsChecked(serverId, epoch, subscription, held); };
    });
}

// Settles the rows of unanswered creations by the server's own list of item ids and client
// handles. Existing items are taken up, surplus ones deleted, and what is still missing goes back
// to ensureMonitored().
void QvelDaModel::itemsChecked(OpcUa_UInt32 serverId, quint64 epoch, UaSubscription* subscription,
                               const std::shared_ptr<QvelHeldItems>& held)
{
    const int sid = int(serverId);
    auto found = m_servers.find(serverId);
    // The subscription went meanwhile: its items with it.
    if (found == m_servers.end() || found->second.epoch != epoch ||
        serverSubscription(serverId).subscription != subscription)
        return;
    ServerState& state = found->second;
    state.checking = false;
    // The unsure mark stays set, so the timer's call to ensureMonitored() starts another check and
    // not a creation.
    if (!held->status.isGood() && qvelAnswerLost(held->status.statusCode())) {
        // Still no answer: asked again after a longer wait.
        ++state.lost;
        scheduleRetry(serverId);
        return;
    }
    if (!held->listed()) {
        // A server that does not list its items: the rows are created again under new
        // handles, and an idle subscription goes.
        state.noCheck = true;
        forgetLost(serverId);
        const QvelDaServerSubscription entry = takeIdleSubscription(serverId);
        if (entry.subscription)
            dropSubscription(serverId, entry);
        ensureMonitored(serverId);
        return;
    }
    // Ours are the items rows know and, for a row without one, the first the server
    // made for its handle; the others (made twice, or for a handle no row has) go.
    std::set<OpcUa_UInt32> known;
    for (const QvelDaItem& item : m_items)
        if (item.serverId == serverId && item.monitoredItemId != 0)
            known.insert(item.monitoredItemId);
    std::vector<OpcUa_UInt32> doomed;
    QStringList names;
    int adopted = 0;
    // Suppose the server lists the ids 1, 2 and 3 for the handles 7, 7 and 9, and row 7 has no
    // item yet. Row 7 takes id 1, id 2 is deleted because the row is served by then, and id 3 is
    // deleted because no row has the handle 9.
    for (OpcUa_UInt32 k = 0; k < held->clientHandles.length(); ++k) {
        const OpcUa_UInt32 id = held->serverHandles[k];
        const OpcUa_UInt32 handle = held->clientHandles[k];
        if (known.count(id) != 0)
            continue;
        // A creation still under way answers for its own items.
        if (m_inFlight.count(handle) != 0)
            continue;
        auto row = m_handleMap.find(handle);
        QvelDaItem* item = row == m_handleMap.end() ? nullptr : &m_items[row->second];
        if (!item || item->serverId != serverId || item->monitoredItemId != 0 || item->connectionStatus == invalidNode ||
            m_retiredHandles.count(handle) != 0) {
            doomed.push_back(id);
            names.append(tr("MonitoredItemId=%1").arg(id));
            continue;
        }
        auto lost = m_lostHandles.find(handle);
        const bool heard = lost != m_lostHandles.end() && lost->second.heard;
        item->monitoredItemId = id;
        item->connectionStatus = 2;
        m_failedHandles.erase(handle);
        // A value that arrived before the check belongs to this very item and stays. Otherwise the
        // row goes back to waiting in place of the failure it showed.
        if (!heard)
            item->value.setStatusCode(badWaitingForInitialData);
        known.insert(id);
        ++adopted;
    }
    // Counts the rows that stay without an item, for the log line. The marks of this server all
    // go, also those of rows removed meanwhile, so that the next creation may take the remaining
    // rows.
    int missing = 0;
    for (auto it = m_lostHandles.begin(); it != m_lostHandles.end();) {
        if (it->second.serverId != serverId) {
            ++it;
            continue;
        }
        auto row = m_handleMap.find(it->first);
        if (row != m_handleMap.end() && m_items[row->second].monitoredItemId == 0)
            ++missing;
        it = m_lostHandles.erase(it);
    }
    // Cleared before ensureMonitored() runs below, which would otherwise start the next check.
    state.unsure = false;
    QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                      tr("Subscription %1 holds %2 monitored items: %3 taken up by rows whose creation got no answer, "
                         "%4 deleted, %5 rows to create again")
                          .arg(serverSubscription(serverId).clientSubscriptionHandle)
                          .arg(held->clientHandles.length())
                          .arg(adopted)
                          .arg(doomed.size())
                          .arg(missing),
                      sid);
    deleteMonitoredItems(serverId, doomed, names);
    markRows(serverId);
    ensureMonitored(serverId);
    deleteEmptySubscriptions();
}

// Puts every row that was waiting for the failed subscription offline with the reason shown. The
// rows also stop being new: a later creation gives them a fresh handle, and a refusal then leaves
// them in the table.
void QvelDaModel::creationFailed(OpcUa_UInt32 serverId, const UaStatus& status)
{
    int lowest = -1;
    int highest = -1;
    for (int row = 0; row < m_items.size(); ++row) {
        QvelDaItem& item = m_items[row];
        if (item.serverId != serverId || item.monitoredItemId != 0 || item.connectionStatus == invalidNode ||
            m_inFlight.count(item.monitoringParameters.ClientHandle) != 0)
            continue;
        item.connectionStatus = 0;
        item.value.setStatusCode(status.statusCode());
        m_failedHandles.insert(item.monitoringParameters.ClientHandle);
        m_newHandles.erase(item.monitoringParameters.ClientHandle);
        if (lowest < 0)
            lowest = row;
        highest = row;
    }
    if (lowest >= 0)
        emit dataChanged(index(lowest, 0), index(highest, columns - 1));
}

// The common entry for rows that lack an item. It does nothing without a connected session or
// waiting rows, so callers need not look first. With failedToo, rows that failed before are tried
// again and a pending timer is cancelled, as this call does its work.
void QvelDaModel::ensureMonitored(OpcUa_UInt32 serverId, bool failedToo)
{
    UaSession* session = m_app->session(serverId);
    if (!session || !session->isConnected())
        return;
    auto known = m_servers.find(serverId);
    // While it is open what the last creation made, creating again could double the items. The
    // check comes first and calls back here when it is done.
    if (known != m_servers.end() && known->second.unsure && serverSubscription(serverId).subscription) {
        if (failedToo)
            known->second.retry = 0;
        if (!known->second.checking)
            startCheck(serverId);
        return;
    }
    // Tested before anything is created, so a server with no row to serve does not get a
    // subscription.
    bool waiting = false;
    for (const QvelDaItem& item : m_items)
        if (item.serverId == serverId && item.monitoredItemId == 0 && item.connectionStatus != invalidNode &&
            m_inFlight.count(item.monitoringParameters.ClientHandle) == 0 &&
            (failedToo || m_failedHandles.count(item.monitoringParameters.ClientHandle) == 0))
            waiting = true;
    if (!waiting)
        return;
    ServerState& state = serverState(serverId);
    if (failedToo)
        state.retry = 0;
    if (serverSubscription(serverId).subscription)
        startItems(serverId, false, failedToo);
    else if (!state.subscribing)
        startSubscription(serverId, false, false);
}

// A good result means only that the request was accepted; the outcome shows in the rows later.
UaStatus QvelDaModel::createMonitoredItems(OpcUa_UInt32 serverId)
{
    QvelGuiQueue::assertGuiThread();
    if (!serverSubscription(serverId).subscription)
        return UaStatus(badNoSubscription);
    startItems(serverId, false);
    return UaStatus(OpcUa_GoodCompletesAsynchronously);
}

// Deletes items on the server without touching rows, so the caller clears or removes those itself.
// nodes runs parallel to ids and only names the items in the log. The subscription pointer is used
// in the step; the life given at the end ties the step to the session life it belongs to.
void QvelDaModel::deleteMonitoredItems(OpcUa_UInt32 serverId, const std::vector<OpcUa_UInt32>& ids,
                                       const QStringList& nodes)
{
    const int sid = int(serverId);
    // A look-up only: a server without entry has nothing to delete.
    UaSubscription* subscription = serverSubscription(serverId).subscription;
    if (!subscription || ids.empty())
        return;
    auto list = std::make_shared<UaUInt32Array>();
    list->create(OpcUa_UInt32(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i)
        (*list)[OpcUa_UInt32(i)] = ids[i];
    const ServiceSettings settings = serviceSettings();
    call(serverId, [this, list, settings, subscription, sid, nodes](UaSession* session) -> std::function<void()> {
        // Without session the items went with it: nothing was deleted here, and nothing
        // failed.
        if (!session)
            return {};
        ServiceSettings own = settings;
        auto results = std::make_shared<UaStatusCodeArray>();
        const UaStatus status = subscription->deleteMonitoredItems(own, *list, *results);
        return [this, status, results, list, sid, nodes, session] {
            if (endedUnder(OpcUa_UInt32(sid), session, status))
                return;
            if (!status.isGood()) {
                QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("DeleteMonitoredItem failed [ret = %1]").arg(statusText(status.statusCode())), sid);
                return;
            }
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("DeleteMonitoredItems succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
            for (OpcUa_UInt32 i = 0; i < results->length() && i < list->length(); ++i) {
                const bool good = OpcUa_IsGood((*results)[i]);
                QvelDaPlugin::log(m_app, good ? QvelLogLevel::Info : QvelLogLevel::Error,
                                  tr("Item '%1' %2 [ret = %3]")
                                      .arg(nodes.value(int(i)), good ? tr("succeeded") : tr("failed"), statusText((*results)[i])),
                                  sid);
            }
        };
    }, lifeOf(serverId, subscription));
}

// The item ids are collected first, because they vanish with the rows. The map is renewed after
// the removal, and empty subscriptions are looked for last, when the server no longer has the
// rows.
bool QvelDaModel::removeRows(int row, int count, const QModelIndex& parent)
{
    QvelGuiQueue::assertGuiThread();
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_items.size())
        return false;
    std::map<OpcUa_UInt32, std::vector<OpcUa_UInt32>> ids;
    std::map<OpcUa_UInt32, QStringList> nodes;
    for (int r = row; r < row + count; ++r)
        if (m_items[r].connectionStatus == 2 && m_items[r].monitoredItemId != 0) {
            ids[m_items[r].serverId].push_back(m_items[r].monitoredItemId);
            nodes[m_items[r].serverId].append(utf8(m_items[r].nodeId.toFullString()));
        }
    for (const auto& server : ids)
        deleteMonitoredItems(server.first, server.second, nodes[server.first]);
    beginRemoveRows(parent, row, row + count - 1);
    for (int r = row; r < row + count; ++r) {
        const OpcUa_UInt32 handle = m_items[r].monitoringParameters.ClientHandle;
        m_handleMap.erase(handle);
        m_newHandles.erase(handle);
        // A creation under way, or one without answer, may have made its item: its
        // values find no row.
        if (m_inFlight.count(handle) != 0 || m_lostHandles.count(handle) != 0)
            m_retiredHandles.insert(handle);
    }
    m_items.remove(row, count);
    endRemoveRows();
    remapHandles(row);
    deleteEmptySubscriptions();
    return true;
}

// Removes the rows in connected blocks, from the top. With servers A A B A, rows 0 and 1 go first;
// the search starts again and finds the last A now at row 1.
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
            break;
        int last = first;
        while (last + 1 < m_items.size() && m_items[last + 1].serverId == serverId)
            ++last;
        removeRows(first, last - first + 1);
    }
    // The server's session goes next.
    forgetSession(serverId);
}

void QvelDaModel::deleteEmptySubscriptions()
{
    // Collected first, since the loop below erases entries from the map that is read here.
    std::vector<OpcUa_UInt32> servers;
    for (const auto& server : m_servers)
        if (!hasRows(server.first))
            servers.push_back(server.first);
    for (OpcUa_UInt32 serverId : servers) {
        QvelDaServerSubscription entry = takeSubscription(serverId);
        // A subscription is deleted through its session if there is one. Otherwise it goes with
        // the session, and the relay has to stay until that has happened.
        if (entry.subscription && m_app->session(serverId))
            deleteSubscriptionLater(serverId, entry.subscription, entry.life, true);
        else if (entry.subscription)
            QvelGuiQueue::keepUntilDeleted(sessionKey(serverId), entry.life, m_relay);
        // A creation still under way finds the server gone and deletes what it made.
        forgetLost(serverId);
        m_servers.erase(serverId);
    }
}

// Rows of other servers and rows without an item are left out, so each id read from the result is
// a valid one for this server.
std::vector<int> QvelDaModel::monitoredRows(const QModelIndexList& indexes, OpcUa_UInt32 serverId) const
{
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < m_items.size() && m_items[index.row()].serverId == serverId &&
            m_items[index.row()].monitoredItemId != 0)
            rows.push_back(index.row());
    return rows;
}

bool QvelDaModel::endedUnder(OpcUa_UInt32 serverId, const UaSession* session, const UaStatus& status) const
{
    // Not connected: the session's end came first and takes along what was to be
    // deleted. Only a session the server no longer has (it was removed) counts, so that
    // a live one's lost connection still shows.
    return status.statusCode() == OpcUa_BadConnectionClosed && m_app->session(serverId) != session;
}

// Static and given the application, because the destructor's deletions are logged after the model
// has gone.
void QvelDaModel::logDeletion(QvelApplicationInterface* app, const UaStatus& status, OpcUa_UInt32 serverId)
{
    QvelDaPlugin::log(app, status.isGood() ? 30 : 100,
                      tr("Deleting subscription %1 [ret = %2]")
                          .arg(status.isGood() ? tr("succeeded") : tr("failed"),
                               app->statusCodeToString(status.statusCode())),
                      int(serverId));
}

// The settings are stored even if there is no subscription yet and then serve the next creation.
// The list is a snapshot, and modifyNext() passes over what has gone by its turn.
void QvelDaModel::modifySubscription(const SubscriptionSettings& settings)
{
    QvelGuiQueue::assertGuiThread();
    m_settings = settings;
    auto list = std::make_shared<std::vector<std::pair<OpcUa_UInt32, UaSubscription*>>>(liveSubscriptions());
    modifyNext(list, 0);
}

// One subscription after the other: each is asked with the revised values of the one before.
void QvelDaModel::modifyNext(std::shared_ptr<std::vector<std::pair<OpcUa_UInt32, UaSubscription*>>> list,
                             std::size_t at)
{
    // A subscription may have been deleted or replaced since the list was made. Comparing the
    // stored pointer with the current one avoids touching the old object.
    for (; at < list->size(); ++at)
        if (serverSubscription((*list)[at].first).subscription == (*list)[at].second)
            break;
    if (at >= list->size())
        return;
    const OpcUa_UInt32 serverId = (*list)[at].first;
    UaSubscription* subscription = (*list)[at].second;
    const int sid = int(serverId);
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
    const ServiceSettings service = serviceSettings();
    const SubscriptionSettings requested = m_settings;
    call(serverId, [=](UaSession* session) -> std::function<void()> {
        ServiceSettings own = service;
        SubscriptionSettings revised = requested;
        UaStatus status(OpcUa_BadConnectionClosed);
        if (session)
            status = subscription->modifySubscription(own, revised);
        return [=] {
            if (!status.isGood()) {
                QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("ModifySubscription failed [ret = %1]").arg(statusText(status.statusCode())), sid);
            } else {
                // Only a success changes the common settings; after a failure the next
                // subscription is asked with the same values as this one. The chain goes on in
                // both cases.
                m_settings = revised;
                QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("ModifySubscription succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
                QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                                  tr("Revised values: LifeTimeCount=%1, MaxKeepAliveCount=%2, Priority=%3, PublishingInterval=%4")
                                      .arg(m_settings.lifetimeCount)
                                      .arg(m_settings.maxKeepAliveCount)
                                      .arg(m_settings.priority)
                                      .arg(m_settings.publishingInterval),
                                  sid);
            }
            modifyNext(list, at + 1);
        };
    }, lifeOf(serverId, subscription));
}

void QvelDaModel::setPublishingMode(bool enabled)
{
    QvelGuiQueue::assertGuiThread();
    // Also read by startSubscription(), so subscriptions made later start in the chosen mode.
    m_publishingEnabled = enabled;
    auto list = std::make_shared<std::vector<std::pair<OpcUa_UInt32, UaSubscription*>>>(liveSubscriptions());
    publishingModeNext(list, 0, enabled);
}

// Works like modifyNext(), one subscription per answer, but carries the mode along as a parameter.
// A chain already running finishes with the mode it was started with.
void QvelDaModel::publishingModeNext(std::shared_ptr<std::vector<std::pair<OpcUa_UInt32, UaSubscription*>>> list,
                                     std::size_t at, bool enabled)
{
    for (; at < list->size(); ++at)
        if (serverSubscription((*list)[at].first).subscription == (*list)[at].second)
            break;
    if (at >= list->size())
        return;
    const OpcUa_UInt32 serverId = (*list)[at].first;
    UaSubscription* subscription = (*list)[at].second;
    const int sid = int(serverId);
    QvelDaPlugin::log(m_app, QvelLogLevel::Info,
                      tr("Set PublishingMode of subscription id=%1: PublishingEnabled=%2")
                          .arg(subscription->subscriptionId())
                          .arg(enabled ? tr("true") : tr("false")),
                      sid);
    const ServiceSettings service = serviceSettings();
    call(serverId, [=](UaSession* session) -> std::function<void()> {
        ServiceSettings own = service;
        UaStatus status(OpcUa_BadConnectionClosed);
        if (session)
            status = subscription->setPublishingMode(own, enabled ? OpcUa_True : OpcUa_False);
        return [=] {
            if (!status.isGood())
                QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Set PublishingMode failed [ret = %1]").arg(statusText(status.statusCode())), sid);
            else
                QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Set PublishingMode succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
            publishingModeNext(list, at + 1, enabled);
        };
    }, lifeOf(serverId, subscription));
}

// Connected rows change only when the server has accepted the new values for their item. Rows in
// state 0 take them at once, as there is nobody to ask.
void QvelDaModel::setMonitoringParameters(const QModelIndexList& indexes, const OpcUa_MonitoringParameters& parameters)
{
    QvelGuiQueue::assertGuiThread();
    // The answers come after this method has returned, when the caller's parameters may be gone. A
    // row object serves as the holder because it copies the filter deeply and frees it with the
    // last answer.
    auto given = std::make_shared<QvelDaItem>(); // holds a copy of the parameters
    OpcUa_MonitoringParameters_CopyTo(&parameters, &given->monitoringParameters);
    for (const auto& entry : liveSubscriptions()) {
        UaSubscription* subscription = entry.second;
        const int sid = int(entry.first);
        const std::vector<int> rows = monitoredRows(indexes, entry.first);
        if (rows.empty())
            continue;
        auto requests = std::make_shared<UaMonitoredItemModifyRequests>();
        requests->create(OpcUa_UInt32(rows.size()));
        std::vector<OpcUa_UInt32> handles;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            OpcUa_MonitoredItemModifyRequest& request = (*requests)[OpcUa_UInt32(k)];
            request.MonitoredItemId = m_items[rows[k]].monitoredItemId;
            OpcUa_MonitoringParameters_CopyTo(&parameters, &request.RequestedParameters);
            // The copy brought the handle of the given parameters. Sent like that, the server
            // would report this item's values under a handle that is not the row's.
            request.RequestedParameters.ClientHandle = m_items[rows[k]].monitoringParameters.ClientHandle;
            handles.push_back(m_items[rows[k]].monitoringParameters.ClientHandle);
        }
        const ServiceSettings service = serviceSettings();
        call(entry.first, [=](UaSession* session) -> std::function<void()> {
            ServiceSettings own = service;
            auto results = std::make_shared<UaMonitoredItemModifyResults>();
            UaStatus status(OpcUa_BadConnectionClosed);
            if (session)
                status = subscription->modifyMonitoredItems(own, OpcUa_TimestampsToReturn_Both, *requests, *results);
            return [=] {
                if (!status.isGood()) {
                    QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("ModifyMonitoredItems failed [ret = %1]").arg(statusText(status.statusCode())), sid);
                    return;
                }
                QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("ModifyMonitoredItems succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
                for (std::size_t k = 0; k < handles.size() && k < results->length(); ++k) {
                    // The row is looked up again by its handle, because its number may have
                    // changed while the call ran.
                    auto found = m_handleMap.find(handles[k]);
                    if (found == m_handleMap.end())
                        continue; // removed meanwhile
                    QvelDaItem& item = m_items[found->second];
                    const OpcUa_MonitoredItemModifyResult& r = (*results)[OpcUa_UInt32(k)];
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
                    // The requested values come first and the revised ones after them; in the
                    // other order the copy would overwrite what the server granted.
                    takeParameters(item, given->monitoringParameters);
                    item.monitoringParameters.QueueSize = r.RevisedQueueSize;
                    item.monitoringParameters.SamplingInterval = r.RevisedSamplingInterval;
                }
            };
        }, lifeOf(entry.first, subscription));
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

// One call per server for the selected rows that have an item. Each row stores the mode only after
// the server accepted it for that item; rows without one are left as they are.
void QvelDaModel::setMonitoringMode(const QModelIndexList& indexes, OpcUa_MonitoringMode mode)
{
    QvelGuiQueue::assertGuiThread();
    for (const auto& entry : liveSubscriptions()) {
        UaSubscription* subscription = entry.second;
        const int sid = int(entry.first);
        const std::vector<int> rows = monitoredRows(indexes, entry.first);
        if (rows.empty())
            continue;
        auto ids = std::make_shared<UaUInt32Array>();
        ids->create(OpcUa_UInt32(rows.size()));
        std::vector<OpcUa_UInt32> handles;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            (*ids)[OpcUa_UInt32(k)] = m_items[rows[k]].monitoredItemId;
            handles.push_back(m_items[rows[k]].monitoringParameters.ClientHandle);
        }
        const ServiceSettings service = serviceSettings();
        call(entry.first, [=](UaSession* session) -> std::function<void()> {
            ServiceSettings own = service;
            auto results = std::make_shared<UaStatusCodeArray>();
            UaStatus status(OpcUa_BadConnectionClosed);
            if (session)
                status = subscription->setMonitoringMode(own, mode, *ids, *results);
            return [=] {
                if (!status.isGood()) {
                    QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Set MonitoringMode failed [ret = %1]").arg(statusText(status.statusCode())), sid);
                    return;
                }
                QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Set MonitoringMode succeeded [ret = %1]").arg(statusText(status.statusCode())), sid);
                for (std::size_t k = 0; k < handles.size() && k < results->length(); ++k) {
                    auto found = m_handleMap.find(handles[k]);
                    if (found == m_handleMap.end())
                        continue;
                    QvelDaItem& item = m_items[found->second];
                    const QString node = utf8(item.nodeId.toFullString());
                    const OpcUa_StatusCode r = (*results)[OpcUa_UInt32(k)];
                    if (!OpcUa_IsGood(r)) {
                        QvelDaPlugin::log(m_app, QvelLogLevel::Error, tr("Item [%1] failed [ret = %2]").arg(node, statusText(r)), sid);
                        continue;
                    }
                    QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Item [%1] succeeded [ret = %2]").arg(node, statusText(r)), sid);
                    item.monitoringMode = mode;
                }
            };
        }, lifeOf(entry.first, subscription));
    }
}

// Tells the view to redraw a server's rows with a single signal. For rows 2, 5 and 9 it spans 2 to
// 9, so rows of other servers in between are redrawn as well.
void QvelDaModel::markRows(OpcUa_UInt32 serverId)
{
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

// Resets a server whose subscription is gone, so its rows can be created again. The caller has
// already taken the subscription out of the map, or emptied its entry, and passes it as old to be
// deleted; null means there is nothing to delete.
void QvelDaModel::subscriptionLost(OpcUa_UInt32 serverId, UaSubscription* old, QvelGuiQueue::SessionLife oldLife,
                                   OpcUa_UInt32 oldHandle)
{
    // Calls still under way for the old subscription are answered in vain.
    serverState(serverId).epoch = ++m_nextEpoch;
    // Cleared here because the answer of a creation under way is outdated by the new epoch and no
    // longer clears it. Otherwise the server would never get another subscription.
    serverState(serverId).subscribing = false;
    forgetLost(serverId);
    for (QvelDaItem& item : m_items) {
        if (item.serverId != serverId)
            continue;
        item.monitoredItemId = 0;
        // The last value was the old item's: not a current one, whatever its status.
        if (item.connectionStatus != invalidNode && m_failedHandles.count(item.monitoringParameters.ClientHandle) == 0)
            item.value.setStatusCode(badWaitingForInitialData);
    }
    if (old) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(oldHandle), int(serverId));
        deleteSubscriptionLater(serverId, old, oldLife, true);
    }
}

// Takes a change of the connection into the rows. State 2 creates what is missing, 0 drops all
// that belonged to the session, and 5 clears away an old session's subscription; other states are
// only noted in the rows. Changed namespaces are handled first, so that creations use the
// corrected ids.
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
            // The map needs an entry for each namespace in use, also for those that kept their
            // index. With 2 to 3 and 4 to 4, a node of namespace 2 moves to 3, one of 4 stays as
            // it is, and one of 5 becomes invalid.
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
        // Ids and names are copied out before the rows are reset below, as the server needs the
        // old ids to delete the items.
        std::vector<OpcUa_UInt32> ids;
        QStringList nodes;
        for (int row : moved) {
            ids.push_back(m_items[row].monitoredItemId);
            nodes.append(utf8(m_items[row].nodeId.toFullString()));
        }
        deleteMonitoredItems(serverId, ids, nodes);
        for (int row : moved) {
            // A fresh handle: late values of the old node find no row.
            m_items[row].monitoredItemId = 0;
            m_items[row].value.setStatusCode(badWaitingForInitialData);
            renewHandle(row);
        }
    }
    bool any = false;
    for (QvelDaItem& item : m_items) {
        if (item.serverId != serverId)
            continue;
        any = true;
        if (item.connectionStatus == invalidNode)
            continue;
        // Stored for every row except those with an invalid node, whose state must outlast changes
        // of the connection.
        item.connectionStatus = status;
        if (status == 0)
            item.monitoredItemId = 0;
        // Until a new item delivers, the old value is not shown as current.
        else if (status == 2 && item.monitoredItemId == 0 && isGood(item.value.statusCode()))
            item.value.setStatusCode(badWaitingForInitialData);
    }
    if (status == 0) {
        QvelDaServerSubscription entry = takeSubscription(serverId);
        auto state = m_servers.find(serverId);
        if (state != m_servers.end()) {
            // Creations still under way are answered for a connection that has ended. The new
            // epoch lets their answers pass by, the pending retry is cancelled, and the learned
            // limits go with the session.
            state->second.epoch = ++m_nextEpoch;
            state->second.subscribing = false;
            state->second.retry = 0;
            freshSession(serverId);
        }
        // The application may still have the session while it disconnects, and the deletion is
        // then tried through it without a log line for its result. If the session is gone, the
        // relay stays until the subscription went with it.
        if (entry.subscription && m_app->session(serverId)) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Data, tr("Deleting subscription %1").arg(entry.clientSubscriptionHandle), sid);
            deleteSubscriptionLater(serverId, entry.subscription, entry.life, false);
        } else if (entry.subscription) {
            QvelGuiQueue::keepUntilDeleted(sessionKey(serverId), entry.life, m_relay);
        }
    } else if (status == 5) {
        // A new session: the server's subscriptions of the old one are gone.
        QvelDaServerSubscription entry = takeSubscription(serverId);
        if (m_servers.count(serverId) != 0)
            freshSession(serverId);
        // No new subscription is made here. It follows with the change to state 2, which calls
        // ensureMonitored().
        if (any || entry.subscription)
            subscriptionLost(serverId, entry.subscription, entry.life, entry.clientSubscriptionHandle);
    } else if (status == 2 && any) {
        // Rows whose creation failed before are created again here as well.
        ensureMonitored(serverId);
    }
    if (any)
        markRows(serverId);
}

// Takes over the code alone and changes nothing itself. The posted function runs on the GUI
// thread, and not at all once the destructor has closed the guard.
void QvelDaModel::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    const OpcUa_StatusCode code = status.statusCode();
    QvelGuiQueue::post(m_guard, [this, clientSubscriptionHandle, code] {
        takeSubscriptionStatus(clientSubscriptionHandle, code);
    });
}

// A bad status makes the subscription be replaced, except for the codes that only say that its
// messages do not arrive. With those it is kept, and also when a good status follows them. A
// handle no entry has leaves the server at -1, and the change is logged only.
void QvelDaModel::takeSubscriptionStatus(OpcUa_UInt32 clientSubscriptionHandle, OpcUa_StatusCode code)
{
    QvelGuiQueue::assertGuiThread();
    const UaStatus status(code);
    int serverId = -1;
    UaSubscription* old = nullptr;
    QvelGuiQueue::SessionLife oldLife = QvelGuiQueue::endedLife;
    for (auto& entry : m_subscriptions)
        if (entry.second.subscription && entry.second.clientSubscriptionHandle == clientSubscriptionHandle) {
            serverId = int(entry.first);
            break;
        }
    // Its messages do not reach us, or do again: the subscription stays, its rows say so.
    const bool kept =
        serverId >= 0 && (isUndeliveredStatus(code) ||
                          (status.isGood() && isUndeliveredStatus(m_subscriptions[OpcUa_UInt32(serverId)].status)));
    if (kept) {
        m_subscriptions[OpcUa_UInt32(serverId)].status = code;
    } else if (status.isBad() && serverId >= 0) {
        QvelDaServerSubscription& entry = m_subscriptions[OpcUa_UInt32(serverId)];
        // The entry stays in the map with a null subscription and its bad status. Until a new
        // subscription fills it, data() finds that status and shows the rows as unreachable, while
        // ensureMonitored() sees that one has to be made.
        old = entry.subscription;
        oldLife = entry.life;
        entry.status = code;
        entry.subscription = nullptr;
        entry.clientSubscriptionHandle = 0;
    }
    QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Status of subscription %1 changed to %2").arg(clientSubscriptionHandle).arg(statusText(code)),
                      serverId);
    if (kept)
        markRows(OpcUa_UInt32(serverId));
    if (kept || !status.isBad() || serverId < 0)
        return;
    // The service calls run in steps beside the window, so a slow server does not stop the
    // window; the rows change when their answers are back here.
    subscriptionLost(OpcUa_UInt32(serverId), old, oldLife, clientSubscriptionHandle);
    markRows(OpcUa_UInt32(serverId));
    ensureMonitored(OpcUa_UInt32(serverId));
}

// The values are copied, because the batch is used after this callback has returned. Nothing of
// the model's rows is read here.
void QvelDaModel::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                             const UaDiagnosticInfos&)
{
    // One batch per notification message; the rows are touched on the GUI thread only.
    std::vector<std::pair<OpcUa_UInt32, UaDataValue>> batch;
    batch.reserve(dataNotifications.length());
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i)
        batch.emplace_back(dataNotifications[i].ClientHandle, UaDataValue(dataNotifications[i].Value));
    // Shared, so that copying the posted function does not copy the values again.
    auto values = std::make_shared<std::vector<std::pair<OpcUa_UInt32, UaDataValue>>>(std::move(batch));
    QvelGuiQueue::post(m_guard, [this, values] { takeValues(*values); });
}

// Stores a batch in the rows and sends one signal for all of it. If a handle comes twice in a
// batch, the later value stays. Values for retired handles, unknown handles and failed creations
// are left out, the unknown ones with a log line.
void QvelDaModel::takeValues(std::vector<std::pair<OpcUa_UInt32, UaDataValue>>& values)
{
    QvelGuiQueue::assertGuiThread();
    int lowest = -1;
    int highest = -1;
    for (auto& value : values) {
        // A row's handle before it was created again: the old item's late value.
        if (m_retiredHandles.count(value.first) != 0)
            continue;
        auto found = m_handleMap.find(value.first);
        if (found == m_handleMap.end() || found->second < 0 || found->second >= m_items.size()) {
            QvelDaPlugin::log(m_app, QvelLogLevel::Info, tr("Data change for unknown ClientHandle %1 received").arg(value.first), -1);
            continue;
        }
        // A failed creation stays shown, though the server may send for it.
        if (m_failedHandles.count(value.first) != 0)
            continue;
        // A value for a row whose creation got no answer proves that the server made the item.
        // itemsChecked() then keeps the value shown.
        auto lost = m_lostHandles.find(value.first);
        if (lost != m_lostHandles.end())
            lost->second.heard = true;
        const int row = found->second;
        // Widens the range to this row. Values for the rows 8 and 3 give one signal from 3 to 8,
        // over the columns from the value to the status.
        if (lowest < 0 || row < lowest)
            lowest = row;
        highest = std::max(highest, row);
        m_items[row].value = value.second;
    }
    if (lowest >= 0)
        emit opcDataChanged(index(lowest, 4), index(highest, columns - 1));
}
