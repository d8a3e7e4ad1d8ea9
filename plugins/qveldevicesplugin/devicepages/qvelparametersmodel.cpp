/*
 * Reads the Variables below one node into table rows, keeps edits of the value column local, and
 * sends them to the server as one Write. A load has two halves: a step that browses and reads
 * without touching the model, and a done part that builds the rows, fetches their type information
 * and swaps them in under one model reset. A fully successful write ends in the same load, so the
 * table then shows what the server returned. The model owns its rows and replaces them as a whole.
 * Loads are numbered, so that a superseded answer is dropped before it reaches the rows.
 */
#include "qvelparametersmodel.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QPointer>

#include <memory>
#include <utility>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qveltypecacheinterface.h>
#include <quenvale/qvelvalueeditorbase.h>
#include <quenvale/qvelvariantmodel.h>
#include <quenvale/qvelnodeideditor.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"

namespace {

// The status for an attribute that a node does not have. Description is optional in OPC UA, so
// takeLoad leaves the text empty for this code and logs nothing.
const OpcUa_StatusCode BadAttributeIdInvalid = 0x80350000u;

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// A setting that does not convert to a number comes back as 0.
int setting(QvelApplicationInterface* app, const char* key)
{
    return app->setting(QLatin1String(key)).toInt();
}

// True for Uncertain as well as Bad.
bool notGoodStatus(const UaStatus& status)
{
    return status.isNotGood();
}

} // namespace

// Nothing compares old and new here: an edit that ends on the same value still marks the row and
// is written by the next applyChanges.
void QvelParameterItem::setValue(const UaVariant& newValue)
{
    UaVariant copy(newValue);
    value.setValue(copy, false, false);
    modified = true;
}

// What one load brought: the browse of the parameter set and the read of its variables.
struct QvelParametersModel::LoadAnswer
{
    QvelDevicesPlugin::BrowseAnswer browsed;
    // Its key order is also the order of the read. Values are matched to nodes by position alone,
    // so the map must not change between the request and takeLoad.
    QMap<QString, UaNodeId> map;
    // Stays false when the browse failed or found no Variables; takeLoad then returns no rows and
    // reports no failed Read.
    bool read = false;
    UaStatus status;
    // The number of attributes requested. An answer of any other length is refused, which keeps
    // the indexing in takeLoad within bounds.
    OpcUa_UInt32 asked = 0;
    UaDataValues values;
};

QvelParametersModel::QvelParametersModel(const UaNodeId& parameterSetId, ProjectServerId serverId,
                                         QvelApplicationInterface* applicationInterface, QObject* parent, Load load)
    : QAbstractTableModel(parent), m_app(applicationInterface), m_parameterSetId(parameterSetId), m_serverId(serverId)
{
    // With Later the table stays empty until a caller runs load in its own flow, where further
    // steps can wait for the rows.
    if (load == Load::Now)
        revertChanges();
}

QvelParametersModel::~QvelParametersModel()
{
    // The rows are plain objects without a QObject parent, so the model has to delete them itself.
    clearItems();
}

int QvelParametersModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int QvelParametersModel::columnCount(const QModelIndex&) const
{
    // Column 0 is the name, 1 the value, 2 the description. headerData, flags, data and setData
    // all use these numbers directly.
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
    // Bit 0x02 of the AccessLevel is CurrentWrite: a level of 3 makes the cell editable, a level
    // of 1 does not. A row whose level could not be read keeps 0 and is therefore read-only.
    if (index.column() == 1 && (m_items[index.row()]->accessLevel & 0x02))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant QvelParametersModel::data(const QModelIndex& index, int role) const
{
    // Nothing reads this variable. It works by living until the function returns, and so covers
    // the type look-ups made through valueText and dataTypeOf.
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
        // The status of the value colours the description too. An edit turns the value Good, so
        // the red goes before anything is written.
        if (UaStatusCode(item.value.statusCode()).isNotGood())
            return QColor(QStringLiteral("red"));
        return QApplication::palette().color((item.accessLevel & 0x02) ? QPalette::Text : QPalette::Dark);
    // Roles 32, 33 and 35 give the raw variant, the server's type cache and the data type id.
    // setData accepts 32 as well, so a value can go out and come back without passing through
    // text.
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
        // Text takes on the type the row holds now: for an Int32 value "42" becomes the number 42,
        // while "abc" fails to convert and leaves the row as it was.
        if (UaStatusCode(newValue.changeType(current.type(), false)).isNotGood())
            return false;
    } else {
        // The variant is taken with the type it carries; no conversion to the row's present type
        // happens here.
        newValue = value.value<UaVariant>();
    }
    item.setValue(newValue);
    emit dataChanged(index, index);
    return true;
}

void QvelParametersModel::applyChanges(std::function<void(bool)> done)
{
    const auto answer = [done](bool written) {
        if (done)
            done(written);
    };
    UaClientSdk::UaSession* session = m_app ? m_app->session(m_serverId) : nullptr;
    // Without a session the caller hears false before this function returns, and the edits stay in
    // the rows.
    if (!session)
        return answer(false);
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(m_app, "General.CallTimeout"));
    QList<QvelParameterItem*> edited;
    for (QvelParameterItem* item : m_items) {
        if (item->modified)
            edited << item;
    }
    UaWriteValues nodesToWrite;
    nodesToWrite.create(OpcUa_UInt32(edited.size()));
    QList<UaNodeId> editedNodes;
    for (int i = 0; i < edited.size(); ++i) {
        OpcUa_WriteValue& write = nodesToWrite[OpcUa_UInt32(i)];
        // The request gets copies of its own, because the step runs apart from the model and a
        // load may delete the rows meanwhile.
        edited[i]->nodeId.copyTo(&write.NodeId);
        write.AttributeId = OpcUa_Attributes_Value;
        // Only the value: a server may refuse time stamps it did not make.
        OpcUa_Variant_CopyTo(edited[i]->value.value(), &write.Value.Value);
        editedNodes << edited[i]->nodeId;
    }
    struct Written
    {
        UaStatus status;
        UaStatusCodeArray results;
    };
    // Shared by both halves of the step: the first fills it, the second reads it once the call has
    // returned.
    auto written = std::make_shared<Written>();
    // A load that replaced the rows meanwhile leaves nothing to answer for.
    const QList<QvelParameterItem*> before = m_items;
    m_flows.start([this, session, settings, nodesToWrite, written, editedNodes, before, answer](QvelFlow& flow) {
        flow.step([session, settings, nodesToWrite, written]() mutable {
                UaDiagnosticInfos diagnostics;
                written->status = session->write(settings, nodesToWrite, written->results, diagnostics);
            },
            [this, flow, written, editedNodes, before, answer]() mutable {
                // Only the pointers are compared. The rows in before may already be deleted, so
                // they must not be dereferenced here.
                if (m_items != before)
                    return answer(false);
                if (written->status.isNotGood()) {
                    QvelDevicesPlugin::logServiceError(QStringLiteral("Write"), written->status.statusCode(),
                                                       m_serverId, UaNodeId(), QString());
                    return answer(false);
                }
                bool failed = false;
                // Result i belongs to editedNodes[i]. The loop goes on after a failure so that
                // each refused node is logged, even though one is enough to make the outcome
                // false.
                for (OpcUa_UInt32 i = 0; i < written->results.length() && int(i) < editedNodes.size(); ++i) {
                    if (UaStatusCode(written->results[i]).isNotGood()) {
                        QvelDevicesPlugin::logServiceError(QStringLiteral("Write"), written->results[i], m_serverId,
                                                           editedNodes[int(i)], QString());
                        failed = true;
                    }
                }
                // No load follows a partial failure. The rows keep their modified marks, so the
                // next applyChanges sends all of these edits again, including those the server
                // already took.
                if (failed)
                    return answer(false);
                QvelDevicesPlugin::log(QvelLogLevel::Info, tr("Changes have successfully been written"), m_serverId);
                // The load also clears the edit marks: fresh rows start unmodified, and nothing
                // else resets the flag.
                load(flow, [answer] { answer(true); });
            });
    });
}

void QvelParametersModel::revertChanges()
{
    m_flows.start([this](QvelFlow& flow) { load(flow, {}); });
}

void QvelParametersModel::clearItems()
{
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    endResetModel();
}

// Takes ownership of items. The caller must let go of them, as load does by emptying its holder.
void QvelParametersModel::replaceItems(const QList<QvelParameterItem*>& items)
{
    // One reset around both, so no view sees the new rows unannounced.
    beginResetModel();
    qDeleteAll(m_items);
    m_items = items;
    endResetModel();
}

void QvelParametersModel::load(QvelFlow& flow, std::function<void()> done)
{
    ReferencesBrowse request;
    // Counted before the session is checked, so even a load that stops there supersedes earlier
    // ones. If load 5 starts while 4 is under way, the answer of 4 finds m_loads at 5 and is
    // dropped, and its done does not run.
    const quint64 loadNumber = ++m_loads;
    // Without a session the present rows stay, and done still runs so that a chain waiting for it
    // goes on.
    if (!prepareBrowse(m_serverId, m_parameterSetId, UaNodeId(OpcUaId_HierarchicalReferences, 0),
                       OpcUa_NodeClass_Variable, request)) {
        if (done)
            done();
        return;
    }
    auto answer = std::make_shared<LoadAnswer>();
    UaClientSdk::ServiceSettings readSettings;
    readSettings.callTimeout = OpcUa_UInt32(setting(m_app, "General.CallTimeout"));
    // The flow may belong to a caller and outlive the model, so the later parts need a pointer
    // that turns null with it.
    const QPointer<QvelParametersModel> self(this);
    // This half runs on the step's thread. It captures copies and the shared answer, not the
    // model, whose members belong to the GUI thread.
    flow.step([request, readSettings, answer]() mutable {
            browseReferences(request, answer->browsed);
            if (notGoodStatus(answer->browsed.status))
                return;
            answer->map = byDisplayName(answer->browsed.lists);
            if (answer->map.isEmpty())
                return;
            UaReadValueIds nodesToRead;
            // Three attributes per Variable: 4 Variables make 12 entries, and the third one, at
            // index 2, occupies entries 6 to 8.
            nodesToRead.create(OpcUa_UInt32(answer->map.size() * 3));
            OpcUa_UInt32 n = 0;
            for (auto it = answer->map.cbegin(); it != answer->map.cend(); ++it) {
                // takeLoad reads this order back as v, v + 1 and v + 2, so the two must change
                // together.
                for (OpcUa_UInt32 attribute :
                     {OpcUa_UInt32(OpcUa_Attributes_Value), OpcUa_UInt32(OpcUa_Attributes_Description),
                      OpcUa_UInt32(OpcUa_Attributes_AccessLevel)}) {
                    it.value().copyTo(&nodesToRead[n].NodeId);
                    nodesToRead[n++].AttributeId = attribute;
                }
            }
            answer->asked = nodesToRead.length();
            answer->read = true;
            UaDiagnosticInfos diagnostics;
            // A maximum age of 0 asks the server for a current value instead of a cached one.
            answer->status = request.session->read(readSettings, 0, OpcUa_TimestampsToReturn_Both, nodesToRead,
                                                   answer->values, diagnostics);
        },
        [this, self, flow, answer, loadNumber, done]() mutable {
            // self is tested first, since m_loads may only be read while the model exists.
            if (!self || loadNumber != m_loads)
                return;
            // Owned here until the model takes them: a flow dropped meanwhile frees them.
            struct Rows
            {
                QList<QvelParameterItem*> items;
                ~Rows() { qDeleteAll(items); }
            };
            auto rows = std::make_shared<Rows>();
            rows->items = takeLoad(*answer);
            // The data types of the values, so that their rows show them as they come.
            QList<UaNodeId> nodes;
            for (const QvelParameterItem* item : rows->items)
                nodes << item->nodeId;
            std::function<void()> fetch =
                m_app && !nodes.isEmpty() ? m_app->typeInfoFetch(m_serverId, nodes) : std::function<void()>();
            const auto show = [this, self, rows, loadNumber, done] {
                // Tested again because fetching the types is a second wait, during which the model
                // may go or a later load may start.
                if (!self || loadNumber != m_loads)
                    return;
                // The exchange leaves the holder empty, so its destructor does not delete rows the
                // model now owns.
                replaceItems(std::exchange(rows->items, {}));
                if (done)
                    done();
            };
            // With nothing to fetch the rows are shown at once. This includes the empty list of a
            // failed or empty load, which clears the table.
            if (!fetch)
                return show();
            flow.step(std::move(fetch), show);
        });
}

bool QvelParametersModel::prepareBrowse(ProjectServerId serverId, const UaNodeId& startNode,
                                        const UaNodeId& referenceTypeId, OpcUa_UInt32 nodeClassMask,
                                        ReferencesBrowse& request)
{
    QvelApplicationInterface* app = QvelDevicesPlugin::applicationInterface();
    request.session = app ? app->session(serverId) : nullptr;
    if (!request.session)
        return false;
    request.settings.callTimeout = OpcUa_UInt32(setting(app, "General.BrowseTimeout"));
    request.browse.maxReferencesToReturn = OpcUa_UInt32(setting(app, "General.MaxReferencesToReturn"));
    request.browse.browseDirection = OpcUa_BrowseDirection_Forward;
    request.browse.referenceTypeId = referenceTypeId;
    // load passes HierarchicalReferences, an abstract type; the references that servers hold are
    // of its subtypes and would not match without this.
    request.browse.includeSubtype = OpcUa_True;
    request.browse.nodeClassMask = nodeClassMask;
    request.browse.resultMask = OpcUa_BrowseResultMask_All;
    request.startNode = startNode;
    // Limits 0 and 1 both allow one BrowseNext; a negative setting is held at the ceiling.
    request.limit = qMax(QvelDevicesPlugin::maxBrowseNextCalls(), 1);
    return true;
}

void QvelParametersModel::browseReferences(const ReferencesBrowse& request, QvelDevicesPlugin::BrowseAnswer& answer)
{
    QvelDevicesPlugin::browsePages(request.session, request.settings, request.startNode, request.browse, request.limit,
                                   answer);
}

bool QvelParametersModel::takeReferences(const QvelDevicesPlugin::BrowseAnswer& answer, ProjectServerId serverId,
                                         const UaNodeId& failureNodeId)
{
    if (notGoodStatus(answer.status)) {
        QvelDevicesPlugin::logServiceError(answer.nextFailed ? QStringLiteral("BrowseNext") : QStringLiteral("Browse"),
                                           answer.status.statusCode(), serverId, failureNodeId, QString());
        return false;
    }
    // A release is logged but does not count as failure: the result stays true and the references
    // are used.
    if (answer.released)
        QvelDevicesPlugin::logRelease(staticMetaObject.className(), serverId);
    return true;
}

QMap<QString, UaNodeId> QvelParametersModel::byDisplayName(const QList<UaReferenceDescriptions>& lists)
{
    // QMap sorts by key, so the rows appear in order of display name, not in the order of the
    // browse.
    QMap<QString, UaNodeId> map;
    for (const UaReferenceDescriptions& references : lists) {
        for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
            const OpcUa_ReferenceDescription& reference = references[i];
            map.insert(text(UaString(&reference.DisplayName.Text)), UaNodeId(reference.NodeId.NodeId));
        }
    }
    return map;
}

QList<QvelParameterItem*> QvelParametersModel::takeLoad(const LoadAnswer& answer)
{
    QList<QvelParameterItem*> items;
    // takeReferences has to come first because it does the logging. A failed browse also leaves
    // read false, and would go unreported if that were tested before.
    if (!takeReferences(answer.browsed, m_serverId, m_parameterSetId) || !answer.read)
        return items;
    if (answer.status.isNotGood() || answer.values.length() != answer.asked) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), answer.status.statusCode(), m_serverId, UaNodeId(),
                                           QString());
        return items;
    }
    const UaDataValues& values = answer.values;
    OpcUa_UInt32 v = 0;
    // v moves three entries with each map entry, in step with the request built in load.
    for (auto it = answer.map.cbegin(); it != answer.map.cend(); ++it, v += 3) {
        const UaNodeId& nodeId = it.value();
        // A value that is not Good is logged but still gets its row, which data then shows in red.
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
        items.append(item);
    }
    return items;
}

UaNodeId QvelParametersModel::dataTypeOf(const QvelParameterItem& item) const
{
    UaNodeId dataType;
    // Without an application interface the id stays null.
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
            // An array or matrix has no single number to look up, so the cell shows a hint in
            // place of the value.
            if (value.isArray() || value.isMatrix())
                return QCoreApplication::translate("QObject", "Double click to display value");
            OpcUa_Int32 number = 0;
            value.toInt32(number);
            // An enumeration shows number and name: a value of 2 whose entry is named "Running"
            // reads "2 (Running)".
            return tr("%1 (%2)").arg(number).arg(text(cache->enumDefinition(dataType).enumValue(number).name()));
        }
    }
    // Values of other types, and all values when there is no type cache, appear as the variant's
    // own text.
    return text(value.toString());
}
