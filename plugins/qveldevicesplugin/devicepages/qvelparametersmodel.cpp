#include "qvelparametersmodel.h"
#include <quenvale/qvelguiqueue.h>

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <clientsdk/uasession.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qveltypecacheinterface.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <quenvale/qvelvariantmodel.h>
#include <quenvale/qvelnodeideditor.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"

namespace {

const OpcUa_StatusCode BadAttributeIdInvalid = 0x80350000u;

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

int setting(QvelApplicationInterface* app, const char* key)
{
    return app->setting(QLatin1String(key)).toInt();
}

} // namespace

void QvelParameterItem::setValue(const UaVariant& newValue)
{
    UaVariant copy(newValue);
    value.setValue(copy, false, false);
    modified = true;
}

QvelParametersModel::QvelParametersModel(const UaNodeId& parameterSetId, ProjectServerId serverId,
                                         QvelApplicationInterface* applicationInterface, QObject* parent)
    : QAbstractTableModel(parent), m_app(applicationInterface), m_parameterSetId(parameterSetId), m_serverId(serverId)
{
    // Inside a reset, so a view that already watches sees the rows come.
    beginResetModel();
    loadParameters();
    endResetModel();
}

QvelParametersModel::~QvelParametersModel()
{
    clearItems();
}

int QvelParametersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int QvelParametersModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant QvelParametersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("DisplayName");
    case 1:
        return tr("Value");
    case 2:
        return tr("Description");
    default:
        return QVariant();
    }
}

Qt::ItemFlags QvelParametersModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 1 && (m_items[index.row()]->accessLevel & 0x02))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant QvelParametersModel::data(const QModelIndex& index, int role) const
{
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const QvelParameterItem& item = *m_items[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return item.name;
        if (column == 1)
            return valueText(item);
        if (column == 2)
            return item.description;
        return QVariant();
    case Qt::ForegroundRole:
        if (column != 1 && column != 2)
            return QVariant();
        if (UaStatusCode(item.value.statusCode()).isNotGood())
            return QColor(QStringLiteral("red"));
        return QApplication::palette().color((item.accessLevel & 0x02) ? QPalette::Text : QPalette::Dark);
    case 32:
        if (column == 1)
            return QVariant::fromValue(UaVariant(*item.value.value()));
        return QVariant();
    case 33:
        if (column == 1)
            return QVariant::fromValue(m_app->typeCache(m_serverId));
        return QVariant();
    case 35:
        if (column == 1)
            return QVariant::fromValue(dataTypeOf(item));
        return QVariant();
    default:
        return QVariant();
    }
}

bool QvelParametersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if ((role != Qt::EditRole && role != 32) || index.column() != 1 || !index.isValid()
        || index.row() >= m_items.size())
        return false;
    QvelParameterItem& item = *m_items[index.row()];
    UaVariant newValue;
    if (role == Qt::EditRole) {
        newValue.setString(UaString(value.toString().toUtf8().constData()));
        const UaVariant current(*item.value.value());
        if (UaStatusCode(newValue.changeType(current.type(), false)).isNotGood())
            return false;
    } else {
        newValue = value.value<UaVariant>();
    }
    item.setValue(newValue);
    emit dataChanged(index, index);
    return true;
}

bool QvelParametersModel::applyChanges()
{
    UaClientSdk::UaSession* session = m_app ? m_app->session(m_serverId) : nullptr;
    if (!session)
        return false;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(m_app, "General.CallTimeout"));
    QList<QvelParameterItem*> edited;
    for (QvelParameterItem* item : m_items) {
        if (item->modified)
            edited << item;
    }
    UaWriteValues nodesToWrite;
    nodesToWrite.create(OpcUa_UInt32(edited.size()));
    for (int i = 0; i < edited.size(); ++i) {
        OpcUa_WriteValue& write = nodesToWrite[OpcUa_UInt32(i)];
        edited[i]->nodeId.copyTo(&write.NodeId);
        write.AttributeId = OpcUa_Attributes_Value;
        // Only the value: a server may refuse time stamps it did not make.
        OpcUa_Variant_CopyTo(edited[i]->value.value(), &write.Value.Value);
    }
    UaStatusCodeArray results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    // The edited items are compared with the rows again afterwards: a reload served
    // meanwhile replaces them.
    const QList<QvelParameterItem*> before = m_items;
    if (!QvelDevicesPlugin::runCall(this, m_lane, [&] {
            status = session->write(settings, nodesToWrite, results, diagnostics);
        })
        || m_items != before)
        return false;
    if (status.isNotGood()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Write"), status.statusCode(), m_serverId, UaNodeId(),
                                           QString());
        return false;
    }
    bool failed = false;
    for (OpcUa_UInt32 i = 0; i < results.length() && int(i) < edited.size(); ++i) {
        if (UaStatusCode(results[i]).isNotGood()) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Write"), results[i], m_serverId, edited[int(i)]->nodeId,
                                               QString());
            failed = true;
        }
    }
    if (failed)
        return false;
    QvelDevicesPlugin::log(QvelLogLevel::Info, tr("Changes have successfully been written"), m_serverId);
    revertChanges();
    return true;
}

void QvelParametersModel::revertChanges()
{
    // One reset around both, so no view sees the new rows unannounced.
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    loadParameters();
    endResetModel();
}

void QvelParametersModel::clearItems()
{
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    endResetModel();
}

void QvelParametersModel::loadParameters()
{
    QList<UaReferenceDescriptions> lists;
    if (browseReferences(this, m_serverId, m_parameterSetId, UaNodeId(OpcUaId_HierarchicalReferences, 0),
                         OpcUa_NodeClass_Variable, m_parameterSetId, lists))
        readParameters(lists);
}

bool QvelParametersModel::browseReferences(QObject* owner, ProjectServerId serverId, const UaNodeId& startNode,
                                           const UaNodeId& referenceTypeId, OpcUa_UInt32 nodeClassMask,
                                           const UaNodeId& failureNodeId, QList<UaReferenceDescriptions>& lists)
{
    lists.clear();
    QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
    UaClientSdk::UaSession* session = app ? app->session(serverId) : nullptr;
    if (!session)
        return false;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(app, "General.BrowseTimeout"));
    UaClientSdk::BrowseRequestSettings browse;
    browse.maxReferencesToReturn = OpcUa_UInt32(setting(app, "General.MaxReferencesToReturn"));
    browse.browseDirection = OpcUa_BrowseDirection_Forward;
    browse.referenceTypeId = referenceTypeId;
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = nodeClassMask;
    browse.resultMask = OpcUa_BrowseResultMask_All;
    // Limits 0 and 1 both allow one BrowseNext; a negative setting is held at the ceiling.
    int limit = QvelDevicesPlugin::maxBrowseNextCalls();

    // Every call goes to its own lane: the browse has no owner's state to wait for.
    const QvelDevicesPlugin::CallLane lane = QvelDevicesPlugin::newCallLane();
    const auto serve = [&](const std::function<void()>& call) {
        return QvelDevicesPlugin::runCall(owner, lane, call) && app->session(serverId) == session;
    };
    UaByteString continuationPoint;
    UaReferenceDescriptions first;
    UaStatus status;
    if (!serve([&] { status = session->browse(settings, startNode, browse, continuationPoint, first); }))
        return false;
    if (status.isNotGood()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Browse"), status.statusCode(), serverId, failureNodeId,
                                           QString());
        return false;
    }
    QList<UaReferenceDescriptions> received;
    received << first;
    while (continuationPoint.length() > 0) {
        UaReferenceDescriptions next;
        if (!serve([&] { status = session->browseNext(settings, OpcUa_False, continuationPoint, next); }))
            return false;
        if (status.isNotGood()) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("BrowseNext"), status.statusCode(), serverId,
                                               failureNodeId, QString());
            return false;
        }
        received << next;
        if (--limit > 0)
            continue;
        if (continuationPoint.length() > 0
            && !QvelDevicesPlugin::releaseContinuationPoint(staticMetaObject.className(), owner, session, settings,
                                                            continuationPoint, serverId))
            return false;
        break;
    }
    lists = received;
    return true;
}

QMap<QString, UaNodeId> QvelParametersModel::byDisplayName(const QList<UaReferenceDescriptions>& lists)
{
    QMap<QString, UaNodeId> map;
    for (const UaReferenceDescriptions& references : lists) {
        for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
            const OpcUa_ReferenceDescription& reference = references[i];
            map.insert(text(UaString(&reference.DisplayName.Text)), UaNodeId(reference.NodeId.NodeId));
        }
    }
    return map;
}

void QvelParametersModel::readParameters(const QList<UaReferenceDescriptions>& lists)
{
    const QMap<QString, UaNodeId> map = byDisplayName(lists);
    UaClientSdk::UaSession* session = m_app ? m_app->session(m_serverId) : nullptr;
    if (map.isEmpty() || !session)
        return;
    UaReadValueIds nodesToRead;
    nodesToRead.create(OpcUa_UInt32(map.size() * 3));
    OpcUa_UInt32 n = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        for (OpcUa_UInt32 attribute :
             {OpcUa_UInt32(OpcUa_Attributes_Value), OpcUa_UInt32(OpcUa_Attributes_Description),
              OpcUa_UInt32(OpcUa_Attributes_AccessLevel)}) {
            it.value().copyTo(&nodesToRead[n].NodeId);
            nodesToRead[n++].AttributeId = attribute;
        }
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(m_app, "General.CallTimeout"));
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    const quint64 load = ++m_loads;
    if (!QvelDevicesPlugin::runCall(this, m_lane, [&] {
            status = session->read(settings, 0, OpcUa_TimestampsToReturn_Both, nodesToRead, values, diagnostics);
        })
        || load != m_loads || !m_items.isEmpty())
        return;
    if (status.isNotGood() || values.length() != nodesToRead.length()) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status.statusCode(), m_serverId, UaNodeId(),
                                           QString());
        return;
    }
    OpcUa_UInt32 v = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it, v += 3) {
        const UaNodeId& nodeId = it.value();
        if (UaStatusCode(values[v].StatusCode).isNotGood())
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), values[v].StatusCode, m_serverId, nodeId,
                                               tr("for property Value"));
        auto* item = new QvelParameterItem;
        item->name = it.key();
        item->nodeId = nodeId;
        item->value = UaDataValue(values[v]);
        if (UaStatusCode(values[v + 1].StatusCode).isGood())
            item->description = text(UaVariant(values[v + 1].Value).toString());
        else if (values[v + 1].StatusCode != BadAttributeIdInvalid)
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), values[v + 1].StatusCode, m_serverId, nodeId,
                                               tr("for property Description"));
        if (UaStatusCode(values[v + 2].StatusCode).isNotGood()) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), values[v + 2].StatusCode, m_serverId, nodeId,
                                               tr("for property AccessLevel"));
        } else {
            OpcUa_Byte accessLevel = 0;
            const OpcUa_StatusCode converted = UaVariant(values[v + 2].Value).toByte(accessLevel);
            if (UaStatusCode(converted).isNotGood())
                QvelDevicesPlugin::logServiceError(tr("Conversion to byte"), converted, m_serverId, UaNodeId(),
                                                   QString());
            else
                item->accessLevel = accessLevel;
        }
        m_items.append(item);
    }
}

UaNodeId QvelParametersModel::dataTypeOf(const QvelParameterItem& item) const
{
    UaNodeId dataType;
    if (m_app)
        m_app->typeInfo(m_serverId, item.nodeId, &dataType, nullptr, nullptr, nullptr, nullptr, nullptr);
    return dataType;
}

QString QvelParametersModel::valueText(const QvelParameterItem& item) const
{
    const UaVariant value(*item.value.value());
    QvelTypeCacheInterface* cache = m_app ? m_app->typeCache(m_serverId) : nullptr;
    if (cache) {
        const UaNodeId dataType = dataTypeOf(item);
        if (cache->definitionType(dataType) == UaDataTypeDictionary::DefinitionType_Enum) {
            if (value.isArray() || value.isMatrix())
                return QCoreApplication::translate("QObject", "Double click to display value");
            OpcUa_Int32 number = 0;
            value.toInt32(number);
            return tr("%1 (%2)").arg(number).arg(text(cache->enumDefinition(dataType).enumValue(number).name()));
        }
    }
    return text(value.toString());
}
