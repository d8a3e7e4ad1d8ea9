/*
 * Presents the data links of one OPC UA folder as a two-level item model and sends the user's
 * changes back to the server. Top-level rows are the links plus a last row for adding one, and
 * each link has a fixed set of property rows below it. A reload collects the server's answers in a
 * Load record during a flow's step, then builds the link items and swaps them in with one reset.
 * Edits, drops and deletions only alter items, their flags and the list of removed links, until
 * applyChanges() turns those into method calls.
 */
#include "qvellinksmodel.h"

#include <QApplication>
#include <QColor>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelnodemimedata.h>
#include <uabase/uaqualifiedname.h>
#include <uastack/opcua_memory.h>

#include "qveldevicesplugin.h"
#include "qvellinkswidget.h"

namespace {

// Must agree with the titles and the row switch in data(), and with the row numbers used in
// setData(), flags() and dropMimeData().
const int PropertyRows = 7;
const int Columns = 6;

// The top two bits of a status code are its severity: 00 good, 01 uncertain, 10 bad. This is true
// for uncertain codes as well, so 0x40000000 is not good here, yet isBad() is false for it.
bool notGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) != 0;
}
bool isBad(OpcUa_StatusCode code)
{
    return (code & 0x80000000u) != 0;
}
bool isUncertain(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0x40000000u;
}

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// An invalid variant for a good code leaves the view's own background in place.
QVariant statusColour(OpcUa_StatusCode code)
{
    if (isBad(code))
        return QColor(QStringLiteral("red"));
    if (isUncertain(code))
        return QColor(QStringLiteral("yellow"));
    return QVariant();
}

// The components of a link, in the order of the translate and read requests.
struct Component
{
    const char* name;
    // Chooses the namespace of the browse name: the link namespace if true, the configuration
    // namespace if false.
    bool linkNamespace;
};
// Code further down picks entries by position: 3 is LinkStatus, 6 SourceValue, 9 WriteStatus, 10
// Modify, 11 Remove. Whoever moves an entry must change the switches in takeLink() too, and the
// variables must stay ahead of the two methods, which have no value to read.
const Component components[] = {
    {"Active", false},     {"ActualSamplingInterval", false}, {"Deadband", false},   {"LinkStatus", false},
    {"SamplingInterval", false}, {"SourceNode", false},      {"SourceValue", false}, {"TargetDataType", false},
    {"TargetNode", false}, {"WriteStatus", false},            {"Modify", true},      {"Remove", true},
};
const int ReadComponents = 10;

} // namespace

QvelLinksModel::QvelLinksModel(ProjectServerId serverId, const UaNodeId& linkFolderId,
                               const UaNodeId& addLinkMethodId, const QStringList& namespaceTable,
                               QvelLinksWidget* ownerPage, bool load)
    : QAbstractItemModel(ownerPage), m_appInterface(QvelDevicesPlugin::instance()
                                                        ? QvelDevicesPlugin::applicationInterface()
                                                        : nullptr),
      m_serverId(serverId), m_ownerPage(ownerPage), m_linkFolderId(linkFolderId), m_addLinkMethodId(addLinkMethodId),
      m_namespaceTable(namespaceTable)
{
    // Without load the model holds just the row for adding until reload() is called.
    if (load)
        reload();
}

QvelLinksModel::~QvelLinksModel()
{
    // A reload's step still under way stops at its next call.
    if (m_stop)
        m_stop->store(true);
    // A link sits in exactly one of the two lists, as removeRow() moves it from one to the other,
    // so nothing is deleted twice.
    qDeleteAll(m_links);
    qDeleteAll(m_removedLinks);
}

// A property index carries the pointer of its link, while a top-level index carries none and is
// resolved by its row. The row for adding lies one past the list, so value() yields null for it
// and callers must check.
QvelLinkItem* QvelLinksModel::linkOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalPointer())
        return static_cast<QvelLinkItem*>(index.internalPointer());
    return m_links.value(index.row());
}

QModelIndex QvelLinksModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= Columns || row < 0)
        return QModelIndex();
    // The bound includes the row for adding: with 3 links, rows 0 to 3 are valid.
    if (!parent.isValid())
        return row <= m_links.size() ? createIndex(row, column) : QModelIndex();
    // Only column 0 of a link row has children; property rows and the row for adding have none.
    if (parent.internalPointer() || parent.column() != 0 || parent.row() >= m_links.size() || row >= PropertyRows)
        return QModelIndex();
    return createIndex(row, column, m_links.at(parent.row()));
}

QModelIndex QvelLinksModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || !index.internalPointer())
        return QModelIndex();
    // The row is searched for, since removing a link above shifts the ones below. The pointer is
    // only compared, not followed, so a link that has left the list gives an invalid index.
    const int row = m_links.indexOf(static_cast<QvelLinkItem*>(index.internalPointer()));
    return row < 0 ? QModelIndex() : createIndex(row, 0);
}

int QvelLinksModel::rowCount(const QModelIndex& parent) const
{
    // One more than the links, for the row where new ones are dropped or clicked into being.
    if (!parent.isValid())
        return m_links.size() + 1;
    if (!parent.internalPointer() && parent.column() == 0 && parent.row() < m_links.size())
        return PropertyRows;
    return 0;
}

int QvelLinksModel::columnCount(const QModelIndex&) const
{
    return Columns;
}

QString QvelLinksModel::namespaceText(const UaNodeId& nodeId) const
{
    // An index outside the table gives an empty text instead of failing.
    return m_namespaceTable.value(nodeId.namespaceIndex());
}

QVariant QvelLinksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int column = index.column();
    // This flag hides the file's text() function, which is why the function is called as ::text
    // below.
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    // The row for adding has no link behind it, so it must be answered before linkOf() is asked.
    if (!index.internalPointer() && index.row() == m_links.size()) {
        if ((column == 2 || column == 3) && role == Qt::DisplayRole)
            return tr("< Drop nodes here >");
        if ((column == 2 || column == 3) && role == Qt::ForegroundRole)
            return QApplication::palette().brush(QPalette::Current, QPalette::Link).color();
        if (column == 5 && role == Qt::DecorationRole)
            return qvelIcon(QStringLiteral(":/qveldevicesplugin/images/addnode.png"));
        return QVariant();
    }
    const QvelLinkItem* link = linkOf(index);
    if (!link)
        return QVariant();
    if (!index.internalPointer()) {
        switch (column) {
        case 0:
            if (text)
                return link->name;
            if (role == Qt::CheckStateRole)
                return link->active ? Qt::Checked : Qt::Unchecked;
            break;
        case 1:
            if (text)
                return ::text(link->sourceValue.toString());
            // The value cell is coloured by the write status, not by the link status, so a failed
            // write shows without opening the link's property rows.
            if (role == Qt::BackgroundRole)
                return statusColour(link->writeStatus);
            break;
        case 2:
            if (text)
                return ::text(link->sourceNode.toString());
            break;
        case 3:
            if (text)
                return ::text(link->targetNode.toString());
            break;
        case 4:
            if (text)
                return link->linkStatus;
            if (role == Qt::BackgroundRole && link->linkStatus == 1)
                return QColor(QStringLiteral("yellow"));
            if (role == Qt::BackgroundRole && link->linkStatus == 2)
                return QColor(QStringLiteral("red"));
            break;
        case 5:
            if (role == Qt::DecorationRole)
                return qvelIcon(QStringLiteral(":/qveldevicesplugin/images/deletenode.png"));
            break;
        }
        return QVariant();
    }
    // The property row for the write status repeats the colour of the link's value cell.
    if (index.row() == 6 && column == 1 && role == Qt::BackgroundRole)
        return statusColour(link->writeStatus);
    if (!text || column > 1)
        return QVariant();
    static const char* const titles[PropertyRows] = {"Source Namespace", "Sampling Interval",
                                                     "Actual Sampling Interval", "Deadband", "Target Namespace",
                                                     "Target Data Type", "Write Status"};
    if (column == 0)
        return tr(titles[index.row()]);
    switch (index.row()) {
    case 0: return namespaceText(link->sourceNode);
    case 1: return link->samplingInterval;
    case 2: return link->actualSamplingInterval;
    case 3: return link->deadband;
    case 4: return namespaceText(link->targetNode);
    case 5:
        // Only the numeric identifier of the data type goes into the name lookup; its namespace is
        // not looked at.
        return m_appInterface ? m_appInterface->builtInTypeName(int(link->targetDataType.identifierNumeric()))
                              : QString();
    case 6: return m_appInterface ? m_appInterface->statusCodeToString(link->writeStatus) : QString();
    }
    return QVariant();
}

// Takes the user's edits as well as values reported for a link. The name, active state, nodes,
// sampling interval and deadband are what applyChanges() sends, so changing them marks the link
// Modified; source value, link status and write status are merely displayed and must not make the
// page look edited.
bool QvelLinksModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QvelLinkItem* link = linkOf(index);
    if (!link)
        return false;
    bool userEdit = true;
    if (!index.internalPointer()) {
        if (role == Qt::CheckStateRole) {
            // 2 is Qt::Checked, so a partially checked state (1) counts as inactive.
            link->active = value.toUInt() == 2;
        } else if (role != Qt::EditRole) {
            return false;
        } else if (index.column() == 0) {
            link->name = value.toString();
        } else if (index.column() == 1) {
            // The variant becomes a string here, whatever type it was read with.
            link->sourceValue.setString(UaString(value.toString().toUtf8().constData()));
            userEdit = false;
        } else if (index.column() == 2) {
            link->sourceNode = UaNodeId::fromXmlString(UaString(value.toString().toUtf8().constData()));
        } else if (index.column() == 3) {
            link->targetNode = UaNodeId::fromXmlString(UaString(value.toString().toUtf8().constData()));
        } else if (index.column() == 4) {
            link->linkStatus = qint32(value.toUInt());
            userEdit = false;
        } else {
            return false;
        }
    } else {
        // Property values live in column 1; column 0 holds their titles.
        if (role != Qt::EditRole || index.column() != 1)
            return false;
        if (index.row() == 1)
            link->samplingInterval = value.toDouble();
        else if (index.row() == 3)
            link->deadband = value.toDouble();
        else if (index.row() == 6) {
            link->writeStatus = OpcUa_StatusCode(value.toUInt());
            userEdit = false;
        } else
            return false;
    }
    if (userEdit) {
        // A link that is still New gets this bit too; applyChanges() then sends it once, as a
        // creation.
        link->flags |= QvelLinkItem::Modified;
        emit sigModelChanged();
    }
    emit dataChanged(index, index);
    return true;
}

QVariant QvelLinksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return tr("Name");
    case 1: return tr("Value");
    case 2: return tr("Source");
    case 3: return tr("Target");
    case 4: return tr("Link Status");
    }
    return QVariant();
}

Qt::ItemFlags QvelLinksModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags plain = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The root takes no flags of its own: item views and the model tester read that
    // as "nothing lies outside the rows".
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int column = index.column();
    if (!index.internalPointer()) {
        // The row for adding can't be selected or edited; its two node columns accept drops only.
        if (index.row() == m_links.size())
            return column == 2 || column == 3 ? Qt::ItemIsDropEnabled | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
        if (column == 0)
            return plain | Qt::ItemIsEditable | Qt::ItemIsUserCheckable;
        if (column == 2 || column == 3)
            return plain | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
        return plain;
    }
    // Sampling interval and deadband. The write status in row 6 can also be set through setData(),
    // but not by typing.
    if ((index.row() == 1 || index.row() == 3) && column == 1)
        return plain | Qt::ItemIsEditable;
    return plain;
}

QStringList QvelLinksModel::mimeTypes() const
{
    return QStringList(QLatin1String(QvelNodeMimeType));
}

Qt::DropActions QvelLinksModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

// A drop onto a node cell of a link replaces that node, a drop onto the row for adding makes one
// link per node, and any other place is refused. A refused drop leaves the model unchanged.
bool QvelLinksModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    QList<UaNodeId> nodes;
    if (!QvelDevicesPlugin::droppedNodes(staticMetaObject.className(), data, action, row, column, m_serverId, nodes))
        return false;
    // For a drop onto an item Qt passes that item as parent, so the target cell is read from
    // parent and not from row and column.
    const int dropColumn = parent.column();
    if (parent.isValid() && !parent.internalPointer() && parent.row() < m_links.size()
        && (dropColumn == 2 || dropColumn == 3)) {
        QvelLinkItem* link = m_links.at(parent.row());
        if (nodes.size() != 1) {
            QvelDevicesPlugin::log(QvelLogLevel::Error,
                                   tr("Only single nodes may be dropped onto the source/target field"), m_serverId);
            return false;
        }
        // Compares with the opposite end: a node dropped as source is checked against the target
        // and the other way round, so that a link never copies a node onto itself.
        const UaNodeId& other = dropColumn == 2 ? link->targetNode : link->sourceNode;
        if (other == nodes.first()) {
            QvelDevicesPlugin::log(QvelLogLevel::Error, tr("Nodes cannot be linked to themselves"), m_serverId);
            return false;
        }
        (dropColumn == 2 ? link->sourceNode : link->targetNode) = nodes.first();
        link->flags |= QvelLinkItem::Modified;
        emit dataChanged(parent, parent);
        emit sigModelChanged();
        // The namespace text in property row 0 (source) or 4 (target) is derived from the node
        // just replaced, so its view needs a refresh as well. Its parent index must be in column
        // 0, as index() gives children to no other column.
        const QModelIndex property = index(dropColumn == 2 ? 0 : 4, 1, index(parent.row(), 0));
        emit dataChanged(property, property);
        return true;
    }
    if (parent.isValid() && !parent.internalPointer() && parent.row() == m_links.size()
        && (dropColumn == 2 || dropColumn == 3)) {
        // Must come before beginInsertRows(): without nodes the last row would be first - 1, which
        // is no valid range.
        if (nodes.isEmpty())
            return false;
        const int first = m_links.size();
        // With 3 links and 2 nodes, rows 3 and 4 are inserted and the row for adding moves from 3
        // to 5.
        beginInsertRows(QModelIndex(), first, first + nodes.size() - 1);
        // Links are appended one at a time because nextLinkName() counts on from the last one in
        // the list; a batch built beforehand would get equal names.
        for (const UaNodeId& node : nodes) {
            m_links.append(dropColumn == 3 ? newLink(UaNodeId(), node) : newLink(node, UaNodeId()));
        }
        endInsertRows();
        emit sigModelChanged();
        return true;
    }
    return false;
}

// Makes an item without inserting it; the caller owns it and must append it between
// beginInsertRows() and endInsertRows(). Without an owner page the item's own defaults stay:
// inactive, with both numbers 0.
QvelLinkItem* QvelLinksModel::newLink(const UaNodeId& source, const UaNodeId& target) const
{
    auto* link = new QvelLinkItem;
    link->name = nextLinkName();
    link->sourceNode = source;
    link->targetNode = target;
    if (m_ownerPage) {
        link->active = m_ownerPage->defaultActive();
        link->samplingInterval = m_ownerPage->defaultSamplingInterval();
        link->deadband = m_ownerPage->defaultDeadband();
    }
    link->flags = QvelLinkItem::New;
    return link;
}

void QvelLinksModel::sltCreateLink(const UaNodeId& source, const UaNodeId& target)
{
    const int row = m_links.size();
    beginInsertRows(QModelIndex(), row, row);
    m_links.append(newLink(source, target));
    endInsertRows();
    emit sigModelChanged();
}

// Expects the row of an existing link. A New link is unknown to the server and is simply deleted;
// any other is kept in m_removedLinks, since applyChanges() still needs its node id and Remove
// method. The callers emit sigModelChanged(), so that removing several rows signals once.
void QvelLinksModel::removeRow(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    QvelLinkItem* link = m_links.takeAt(row);
    if (link->flags & QvelLinkItem::New) {
        delete link;
    } else {
        link->flags |= QvelLinkItem::Removed;
        m_removedLinks.append(link);
    }
    endRemoveRows();
}

void QvelLinksModel::sltDeleteLink(const QModelIndex& index)
{
    if (!index.isValid() || index.internalPointer() || index.row() >= m_links.size())
        return;
    removeRow(index.row());
    emit sigModelChanged();
}

void QvelLinksModel::sltDeleteLinks(const QModelIndexList& indexes)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // A selected row arrives as one index per column, so a row is taken once only. Property
        // rows and the row for adding are passed over.
        if (index.isValid() && !index.parent().isValid() && !index.internalPointer() && index.column() >= 0
            && index.column() < Columns && index.row() < m_links.size() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Removal runs from the highest row down: for rows 1 and 3, taking 1 first would shift the
    // second link to row 2 and the wrong one would go.
    std::sort(rows.begin(), rows.end());
    for (int i = rows.size() - 1; i >= 0; --i)
        removeRow(rows.at(i));
    if (!rows.isEmpty())
        emit sigModelChanged();
}

void QvelLinksModel::sltClicked(const QModelIndex& index)
{
    // Column 5 holds the icons that act as buttons: delete on a link, add on the last row.
    if (!index.isValid() || index.internalPointer() || index.column() != 5)
        return;
    if (index.row() < m_links.size())
        sltDeleteLink(index);
    else if (index.row() == m_links.size())
        sltCreateLink(UaNodeId(), UaNodeId());
}

// Counts on from the name of the last link alone: "Pump_9" gives "Pump_10" and "Pump" gives
// "Pump_1". Leading zeros are lost, so "Tag_007" gives "Tag_8".
QString QvelLinksModel::nextLinkName() const
{
    if (m_links.isEmpty())
        return tr("Link_1");
    QString name = m_links.last()->name;
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailingDigits.match(name);
    if (!match.hasMatch())
        return name + QStringLiteral("_1");
    bool ok = false;
    uint number = match.captured(1).toUInt(&ok);
    // Digits too many for a uint start over: "Link_99999999999" becomes "Link_1".
    if (!ok)
        number = 0;
    name.replace(match.capturedStart(1), match.capturedLength(1), QString::number(number + 1));
    return name;
}

// The calls for one link: its components looked up, then the values of the first
// ReadComponents read.
struct QvelLinksModel::LinkCalls
{
    QString name;
    UaNodeId nodeId;
    // Kept in component order, so that takeLink() can name the component whose lookup failed.
    QList<UaQualifiedName> names;
    bool translated = false;
    UaStatus translateStatus;
    UaBrowsePathResults results;
    bool read = false;
    UaStatus readStatus;
    // Kept after the call because takeLink() takes the node ids for its log messages from here.
    UaReadValueIds reads;
    UaDataValues values;
};

// One reload: what its step asks, and each page of the folder's browse with the calls
// for its links, in the order they were made.
struct QvelLinksModel::Load
{
    struct Page
    {
        // Tells a BrowseNext page from the first one, so that a failure is logged under the right
        // service name.
        bool next = false;
        UaStatus status;
        QList<LinkCalls> links;
    };

    // Shared with the model, so the step can still ask it after the model is gone.
    std::shared_ptr<std::atomic<bool>> stop;
    // Not owned. It is compared with the current session before the answers are used.
    UaClientSdk::UaSession* session = nullptr;
    UaClientSdk::ServiceSettings settings;
    UaClientSdk::ServiceSettings callSettings;
    UaClientSdk::BrowseRequestSettings browse;
    UaNodeId folder;
    int limit = 1;
    OpcUa_UInt16 configuration = 0;
    OpcUa_UInt16 linkNamespace = 0;
    bool stopped = false;
    // The page limit was reached and the continuation point given back; the follow-up logs it.
    bool released = false;
    QList<Page> pages;
};

void QvelLinksModel::reload()
{
    m_flows.start([this](QvelFlow& flow) { reload(flow, {}); });
}

// Runs done only once the rows have been replaced. A reload that is overtaken, stopped or left
// without its session ends without calling it.
void QvelLinksModel::reload(QvelFlow& flow, std::function<void()> done)
{
    UaClientSdk::UaSession* session = m_appInterface ? m_appInterface->session(m_serverId) : nullptr;
    // The links are read beside the window into a list of their own; the rows change
    // in one reset afterwards, unless a later reload began meanwhile.
    const quint64 loadNumber = ++m_loads;
    if (m_stop)
        m_stop->store(true);
    // A new flag for each reload: the earlier step keeps its own reference to the old one, which
    // stays set.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    // Takes over the fresh items and deletes the old ones, along with edits and removals not yet
    // applied. The deletion must lie inside the reset, because property indexes carry raw link
    // pointers.
    const auto replace = [this](const QList<QvelLinkItem*>& fresh) {
        beginResetModel();
        qDeleteAll(m_links);
        qDeleteAll(m_removedLinks);
        m_links = fresh;
        m_removedLinks.clear();
        endResetModel();
    };
    // Without a session the list is emptied at once and done still runs.
    if (!session) {
        replace({});
        if (done)
            done();
        return;
    }
    // Everything the step needs is copied in here first, so that the step touches no member of the
    // model.
    auto load = std::make_shared<Load>();
    load->stop = m_stop;
    load->session = session;
    load->settings.callTimeout = OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    load->callSettings.callTimeout =
        OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    load->browse.referenceTypeId = UaNodeId(OpcUaId_Organizes, 0);
    load->browse.maxReferencesToReturn =
        OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.MaxReferencesToReturn")).toInt());
    load->folder = m_linkFolderId;
    // At least one BrowseNext: a limit of 0 still takes one more page.
    load->limit = qMax(QvelDevicesPlugin::maxBrowseNextCalls(), 1);
    // A URI missing from the table gives -1, which becomes 65535 as a namespace index.
    load->configuration = OpcUa_UInt16(m_namespaceTable.indexOf(QLatin1String(QVEL_GATEWAY_CONFIGURATION_URI)));
    load->linkNamespace = OpcUa_UInt16(m_namespaceTable.indexOf(QLatin1String(QVEL_GATEWAY_LINK_URI)));
    // The model may be deleted while the step runs; the follow-up tests this before it uses any
    // member.
    const QPointer<QvelLinksModel> self(this);
    flow.step([load] {
            Load& l = *load;
            // Reads the links among one page of references and returns false when the reload was
            // told to stop. Only references whose type definition is number 1008 in the
            // configuration namespace count as links; other nodes in the folder are skipped.
            const auto takePage = [&l](Load::Page& page, const UaReferenceDescriptions& references) {
                for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
                    const UaNodeId typeDefinition(references[i].TypeDefinition.NodeId);
                    if (typeDefinition.identifierType() != OpcUa_IdentifierType_Numeric
                        || typeDefinition.namespaceIndex() != l.configuration
                        || typeDefinition.identifierNumeric() != 1008)
                        continue;
                    // Asked before each link, since each costs up to two calls to the server.
                    if (l.stop->load()) {
                        l.stopped = true;
                        return false;
                    }
                    page.links.append(LinkCalls());
                    readLink(l, references[i], page.links.last());
                }
                return true;
            };
            UaByteString continuationPoint;
            UaReferenceDescriptions references;
            Load::Page first;
            first.status = l.session->browse(l.settings, l.folder, l.browse, continuationPoint, references);
            // The failed page is kept without links, so that the follow-up can log it; the list
            // then ends up empty.
            if (notGood(first.status.statusCode())) {
                l.pages << first;
                return;
            }
            if (!takePage(first, references))
                return;
            l.pages << first;
            int limit = l.limit;
            // The server returns a continuation point as long as it has more references to give.
            while (continuationPoint.length() > 0) {
                if (l.stop->load()) {
                    l.stopped = true;
                    return;
                }
                Load::Page page;
                page.next = true;
                UaReferenceDescriptions next;
                page.status = l.session->browseNext(l.settings, OpcUa_False, continuationPoint, next);
                // A failed page is still added for the log, and the links of earlier pages are
                // kept.
                if (!notGood(page.status.statusCode()) && !takePage(page, next))
                    return;
                l.pages << page;
                // The limit counts BrowseNext calls, not pages: with a limit of 2, at most three
                // pages are read. A point that is left over is released, since the server would
                // otherwise go on holding it for the session.
                if (--limit <= 0 && continuationPoint.length() > 0) {
                    l.released = true;
                    QvelDevicesPlugin::releaseContinuationPoint(l.session, l.settings, continuationPoint);
                    break;
                }
            }
        },
        [this, self, load, loadNumber, replace, done] {
            // Drops the answers if the model is gone, a later reload has begun, the step was
            // stopped or the session has been replaced meanwhile. The self test must come first,
            // as the others read members.
            if (!self || loadNumber != m_loads || load->stopped || !m_appInterface
                || m_appInterface->session(m_serverId) != load->session)
                return;
            QList<QvelLinkItem*> fresh;
            for (const Load::Page& page : load->pages) {
                if (notGood(page.status.statusCode())) {
                    QvelDevicesPlugin::logServiceError(page.next ? QStringLiteral("BrowseNext")
                                                                 : QStringLiteral("Browse"),
                                                       page.status.statusCode(), m_serverId, m_linkFolderId,
                                                       QString());
                    continue;
                }
                // The items are built here and not in the step, because takeLink() uses the
                // model's members and writes log messages.
                for (const LinkCalls& calls : page.links)
                    fresh << takeLink(calls);
            }
            if (load->released)
                QvelDevicesPlugin::logRelease(staticMetaObject.className(), m_serverId);
            replace(fresh);
            if (done)
                done();
        });
}

// Asks the server for one link with two calls, one that resolves all components to node ids and
// one that reads the first ten. It only records answers and statuses; takeLink() interprets and
// logs them.
void QvelLinksModel::readLink(const Load& load, const OpcUa_ReferenceDescription& reference, LinkCalls& calls)
{
    calls.name = text(UaString(&reference.DisplayName.Text));
    calls.nodeId = UaNodeId(reference.NodeId.NodeId);
    const int count = int(sizeof(components) / sizeof(components[0]));
    UaBrowsePaths paths;
    paths.create(OpcUa_UInt32(count));
    for (int i = 0; i < count; ++i) {
        calls.names.append(UaQualifiedName(UaString(components[i].name),
                                           components[i].linkNamespace ? load.linkNamespace : load.configuration));
        calls.nodeId.copyTo(&paths[OpcUa_UInt32(i)].StartingNode);
        paths[OpcUa_UInt32(i)].RelativePath.NoOfElements = 1;
        // Allocated with the stack's own allocator, because clearing the browse paths frees the
        // element with the matching function.
        auto* element = static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
        OpcUa_RelativePathElement_Initialize(element);
        // Initialising leaves a numeric identifier in namespace 0, so setting the number alone
        // yields the standard HasComponent reference type.
        element->ReferenceTypeId.Identifier.Numeric = OpcUaId_HasComponent;
        element->IsInverse = OpcUa_False;
        element->IncludeSubtypes = OpcUa_False;
        calls.names.last().copyTo(&element->TargetName);
        paths[OpcUa_UInt32(i)].RelativePath.Elements = element;
    }
    UaClientSdk::ServiceSettings settings = load.callSettings;
    UaDiagnosticInfos diagnostics;
    calls.translateStatus = load.session->translateBrowsePathsToNodeIds(settings, paths, calls.results, diagnostics);
    calls.translated = true;
    if (notGood(calls.translateStatus.statusCode()))
        return;
    // Always ten entries, so that position i stands for components[i] in the request and in the
    // answer. A component that wasn't found keeps a null node id in its place instead of moving
    // the later ones up.
    calls.reads.create(ReadComponents);
    for (int i = 0; i < ReadComponents && OpcUa_UInt32(i) < calls.results.length(); ++i) {
        const OpcUa_BrowsePathResult& result = calls.results[OpcUa_UInt32(i)];
        if (notGood(result.StatusCode) || result.NoOfTargets < 1)
            continue;
        UaNodeId(result.Targets[0].TargetId.NodeId).copyTo(&calls.reads[OpcUa_UInt32(i)].NodeId);
        calls.reads[OpcUa_UInt32(i)].AttributeId = OpcUa_Attributes_Value;
    }
    // When the flag is set, a later reload has begun or the model is gone, so the values would be
    // dropped anyway.
    if (load.stop->load())
        return;
    // A maximum age of 0 asks the server for current values rather than cached ones.
    calls.readStatus =
        load.session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, calls.reads, calls.values, diagnostics);
    calls.read = true;
}

// Turns the recorded answers into an item that the caller owns. It returns an item even after
// failures, which are logged, and what could not be read keeps its default: a missing write status
// stays OpcUa_BadWaitingForInitialData, which data() shows in red.
QvelLinkItem* QvelLinksModel::takeLink(const LinkCalls& calls) const
{
    auto* link = new QvelLinkItem;
    link->name = calls.name;
    link->nodeId = calls.nodeId;
    if (notGood(calls.translateStatus.statusCode())) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                           calls.translateStatus.statusCode(), m_serverId, link->nodeId, QString());
        return link;
    }
    const int count = int(sizeof(components) / sizeof(components[0]));
    for (int i = 0; i < count && OpcUa_UInt32(i) < calls.results.length(); ++i) {
        const OpcUa_BrowsePathResult& result = calls.results[OpcUa_UInt32(i)];
        if (notGood(result.StatusCode) || result.NoOfTargets < 1) {
            QvelDevicesPlugin::logServiceError(
                QStringLiteral("TranslateBrowsePathsToNodeIds"), result.StatusCode, m_serverId, link->nodeId,
                tr("for property '%1'").arg(text(calls.names.at(i).toFullString())));
            continue;
        }
        const UaNodeId target(result.Targets[0].TargetId.NodeId);
        // Keeps the node ids that are of use after loading: the three variables that change on the
        // server and the two methods. The remaining components matter only for their values.
        switch (i) {
        case 3: link->linkStatusNodeId = target; break;
        case 6: link->sourceValueNodeId = target; break;
        case 9: link->writeStatusNodeId = target; break;
        case 10: link->modifyMethodId = target; break;
        case 11: link->removeMethodId = target; break;
        default: break;
        }
    }
    if (notGood(calls.readStatus.statusCode())) {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), calls.readStatus.statusCode(), m_serverId,
                                           link->nodeId, tr("when getting the link's properties"));
        return link;
    }
    const UaDataValues& values = calls.values;
    for (int i = 0; i < ReadComponents && OpcUa_UInt32(i) < values.length(); ++i) {
        const OpcUa_DataValue& value = values[OpcUa_UInt32(i)];
        const UaNodeId readNode(calls.reads[OpcUa_UInt32(i)].NodeId);
        // Uncertain values are logged and skipped like bad ones.
        if (notGood(value.StatusCode)) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), value.StatusCode, m_serverId, readNode,
                                               QString());
            continue;
        }
        const UaVariant variant(value.Value);
        OpcUa_StatusCode converted = OpcUa_Good;
        QString message;
        // The cases are positions in components. Each converts into a local first, so that a
        // failed conversion leaves the link's default untouched.
        switch (i) {
        case 0: {
            OpcUa_Boolean b = OpcUa_False;
            converted = variant.toBool(b);
            if (!notGood(converted))
                link->active = b != OpcUa_False;
            message = QStringLiteral("Conversion to Bool failed");
            break;
        }
        case 1:
        case 2:
        case 4: {
            double d = 0;
            converted = variant.toDouble(d);
            // Position 1 is the actual sampling interval, 2 the deadband and 4 the requested
            // sampling interval.
            if (!notGood(converted))
                (i == 1 ? link->actualSamplingInterval : i == 2 ? link->deadband : link->samplingInterval) = d;
            message = QStringLiteral("Conversion to Double failed");
            break;
        }
        case 3: {
            OpcUa_Int32 n = 0;
            converted = variant.toInt32(n);
            if (!notGood(converted))
                link->linkStatus = n;
            message = QStringLiteral("Conversion to Int32 failed");
            break;
        }
        case 5:
        case 7:
        case 8: {
            UaNodeId id;
            converted = variant.toNodeId(id);
            if (!notGood(converted))
                (i == 5 ? link->sourceNode : i == 7 ? link->targetDataType : link->targetNode) = id;
            message = QStringLiteral("Conversion to NodeId failed");
            break;
        }
        // Kept as the variant it came in, so there is no conversion that could fail.
        case 6:
            link->sourceValue = variant;
            break;
        case 9: {
            OpcUa_StatusCode code = OpcUa_Good;
            converted = variant.toStatusCode(code);
            if (!notGood(converted))
                link->writeStatus = code;
            message = QStringLiteral("Conversion to StatusCode failed");
            break;
        }
        }
        // The one place where conversion errors are logged; each case only sets its message and
        // status.
        if (notGood(converted))
            QvelDevicesPlugin::logServiceError(message, converted, m_serverId, readNode, QString());
    }
    return link;
}

// Sends all pending changes in one call list and passes true to done if none failed. Flags and
// m_removedLinks stay as they are, so the same changes would be sent again until a reload replaces
// the items.
void QvelLinksModel::applyChanges(QvelFlow& flow, std::function<void(bool)> done)
{
    UaClientSdk::UaSession* session = m_appInterface ? m_appInterface->session(m_serverId) : nullptr;
    if (!session)
        return done(false);
    // Creations first, then modifications, each in row order, then the removals.
    QList<const QvelLinkItem*> sent;
    for (const QvelLinkItem* link : m_links) {
        if (link->flags & QvelLinkItem::New)
            sent.append(link);
    }
    for (const QvelLinkItem* link : m_links) {
        // A link that is New and Modified was already taken above; its creation carries the
        // current values.
        if ((link->flags & QvelLinkItem::Modified) && !(link->flags & QvelLinkItem::New))
            sent.append(link);
    }
    // Marks where the removals begin: with 2 new, 1 modified and 1 removed link it is 3, and
    // request 3 is the removal.
    const int changed = sent.size();
    for (const QvelLinkItem* link : m_removedLinks)
        sent.append(link);
    if (sent.isEmpty())
        return done(true);

    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    UaCallMethodRequests requests;
    requests.create(OpcUa_UInt32(sent.size()));
    for (int i = 0; i < sent.size(); ++i) {
        const QvelLinkItem* link = sent.at(i);
        OpcUa_CallMethodRequest& request = requests[OpcUa_UInt32(i)];
        // Remove takes no arguments; it is called on the link's own node.
        if (i >= changed) {
            link->nodeId.copyTo(&request.ObjectId);
            link->removeMethodId.copyTo(&request.MethodId);
            continue;
        }
        // A new link has no node yet, so its method is called on the folder, while Modify is
        // called on the link itself.
        if (link->flags & QvelLinkItem::New) {
            m_linkFolderId.copyTo(&request.ObjectId);
            m_addLinkMethodId.copyTo(&request.MethodId);
        } else {
            link->nodeId.copyTo(&request.ObjectId);
            link->modifyMethodId.copyTo(&request.MethodId);
        }
        // Creation and modification take the same six arguments, and their order here is the order
        // in which the server receives them.
        UaVariant arguments[6];
        arguments[0].setString(UaString(link->name.toUtf8().constData()));
        arguments[1].setNodeId(link->sourceNode);
        arguments[2].setNodeId(link->targetNode);
        arguments[3].setDouble(link->samplingInterval);
        arguments[4].setDouble(link->deadband);
        arguments[5].setBool(link->active ? OpcUa_True : OpcUa_False);
        request.NoOfInputArguments = 6;
        // From the stack's allocator, since the request frees its arguments when it is cleared.
        request.InputArguments = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(6 * sizeof(OpcUa_Variant)));
        for (int a = 0; a < 6; ++a) {
            // The memory is raw, so each variant must be initialised before something is copied
            // into it.
            OpcUa_Variant_Initialize(&request.InputArguments[a]);
            arguments[a].copyTo(&request.InputArguments[a]);
        }
    }
    // Shared by the step, which fills it, and the follow-up, which reads it.
    struct Answer
    {
        UaStatus status;
        UaCallMethodResults results;
    };
    auto answer = std::make_shared<Answer>();
    const QPointer<QvelLinksModel> self(this);
    // The step holds its own copies and nothing of the model, so it can finish after the model is
    // deleted; done is then not called.
    flow.step([session, settings, requests, answer]() mutable {
            UaDiagnosticInfos diagnostics;
            answer->status = session->callList(settings, requests, answer->results, diagnostics);
        },
        [this, self, requests, answer, done] {
            if (!self)
                return;
            if (notGood(answer->status.statusCode())) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("CallList"), answer->status.statusCode(),
                                                   m_serverId, UaNodeId(), QString());
                return done(false);
            }
            bool good = true;
            const UaCallMethodResults& results = answer->results;
            // Results come in the order of the requests, so the same position gives the object and
            // method for the log.
            for (OpcUa_UInt32 i = 0; i < results.length() && i < requests.length(); ++i) {
                const OpcUa_CallMethodResult& result = results[i];
                const UaNodeId object(requests[i].ObjectId);
                const QString service =
                    QStringLiteral("Call %1").arg(text(UaNodeId(requests[i].MethodId).toFullString()));
                // Uncertain results don't count as failures here, unlike in the reading code
                // above.
                if (isBad(result.StatusCode)) {
                    QvelDevicesPlugin::logServiceError(service, result.StatusCode, m_serverId, object, QString());
                    good = false;
                }
                // A call may report which of its arguments were refused; each is logged with its
                // position counted from 0, so 1 is the source node.
                for (OpcUa_Int32 a = 0; a < result.NoOfInputArgumentResults; ++a) {
                    if (isBad(result.InputArgumentResults[a])) {
                        QvelDevicesPlugin::logServiceError(service, result.InputArgumentResults[a], m_serverId,
                                                           object, tr("for input argument %1").arg(a));
                        good = false;
                    }
                }
            }
            done(good);
        });
}

void QvelLinksModel::applyChanges(std::function<void(bool)> done)
{
    m_flows.start([this, done](QvelFlow& flow) { applyChanges(flow, done); });
}

void QvelLinksModel::applyFailed(bool rolledBack)
{
    m_flows.start([this, rolledBack](QvelFlow& flow) { applyFailed(flow, rolledBack, [] {}); });
}

// After a rollback the server is as it was, so the rows keep the user's pending changes for
// another try. Otherwise parts of them may be in force and the flags no longer tell which, so the
// list is read anew and the pending changes are dropped.
void QvelLinksModel::applyFailed(QvelFlow& flow, bool rolledBack, std::function<void()> done)
{
    if (rolledBack)
        return done();
    QvelDevicesPlugin::log(QvelLogLevel::Warning,
                           tr("The changes were partly applied and could not be rolled back; the link list shows "
                              "the server's links again."),
                           m_serverId);
    reload(flow, done);
}
