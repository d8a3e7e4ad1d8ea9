/*
 * Fills a three-column tree with the nodes below a server's Objects folder, loading children when
 * a view asks for them. A browse runs from browseNode through readPage and addBrowseResults, loops
 * in nextPage while the server has more pages, and ends in finishBrowse, which sorts the rows. In
 * a flow step the first function makes the server call and the second changes the model. Between
 * steps the tree may change, so the steps share a Browse object and look the node up again with
 * browsed() before touching it. Drops leave the tree as it is and are passed on as a link signal.
 */
#include "qveldeviceaddressspacemodel.h"

#include <QApplication>
#include <QCursor>
#include <QMimeData>
#include <QSet>

#include <memory>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelnodemimedata.h>

#include "qveldevicesplugin.h"

namespace {

// The top two bits of an OPC UA status code are its severity: 00 good, 01 uncertain, 10 bad. The
// mask catches uncertain codes too, so 0x40000000 counts as not good just like 0x80000000, while
// lower bits alone do not matter.
bool notGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) != 0;
}

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// The wait cursor, while a browse of the model runs.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack. A copy would restore twice for one set and pop a
    // cursor that belongs to someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QvelDeviceAddressSpaceModel::QvelDeviceAddressSpaceModel(ProjectServerId serverId,
                                                         const QList<int>& excludedNamespaces, quint32 nodeClassMask,
                                                         QObject* parent)
    : QAbstractItemModel(parent),
      m_rootNode(new QvelDeviceAddressSpaceNode(QStringLiteral("Objects"), UaNodeId(OpcUaId_ObjectsFolder, 0))),
      m_appInterface(QvelDevicesPlugin::instance() ? QvelDevicesPlugin::applicationInterface() : nullptr),
      m_serverId(serverId), m_excludedNamespaces(excludedNamespaces), m_nodeClassMask(nodeClassMask)
{
    // The root is requested at once, without waiting for a view. With no application interface or
    // session the call returns early and the root stays unbrowsed, so a later fetchMore can still
    // load it.
    browseNode(m_rootNode);
}

QvelDeviceAddressSpaceModel::~QvelDeviceAddressSpaceModel()
{
    delete m_rootNode;
}

QvelDeviceAddressSpaceNode* QvelDeviceAddressSpaceModel::node(const QModelIndex& index) const
{
    // The pointer is the one that index() and indexOf() put into createIndex. Null stands for the
    // invisible top level, so callers must check for it or know that the index is valid.
    return index.isValid() ? static_cast<QvelDeviceAddressSpaceNode*>(index.internalPointer()) : nullptr;
}

QModelIndex QvelDeviceAddressSpaceModel::indexOf(QvelDeviceAddressSpaceNode* node, int column) const
{
    // The row is taken from the node's present position, so the index holds only until rows are
    // inserted, removed or sorted. Keep a QPersistentModelIndex for anything longer.
    return node ? createIndex(node->row(), column, node) : QModelIndex();
}

QModelIndex QvelDeviceAddressSpaceModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column > 2 || row < 0)
        return QModelIndex();
    // The invisible top level has a single row, the Objects node itself, so the root shows up as
    // an item that can be selected and rebrowsed.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, column, m_rootNode) : QModelIndex();
    // Rows hang below column 0 only, as views expect of a tree.
    QvelDeviceAddressSpaceNode* parentNode = node(parent);
    if (parent.column() != 0 || row >= parentNode->children().size())
        return QModelIndex();
    return createIndex(row, column, parentNode->children().at(row));
}

QModelIndex QvelDeviceAddressSpaceModel::parent(const QModelIndex& index) const
{
    QvelDeviceAddressSpaceNode* child = node(index);
    // The root is the top row, so its parent is the invalid index. This must agree with index(),
    // which hands out the root for an invalid parent.
    if (!child || child == m_rootNode || !child->parent())
        return QModelIndex();
    return indexOf(child->parent());
}

int QvelDeviceAddressSpaceModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    // Counts the children loaded so far. A node that was not browsed yet reports 0 here although
    // hasChildren() says true.
    return parent.column() == 0 ? node(parent)->children().size() : 0;
}

int QvelDeviceAddressSpaceModel::columnCount(const QModelIndex&) const
{
    return 3;
}

bool QvelDeviceAddressSpaceModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    if (parent.column() != 0)
        return false;
    const QvelDeviceAddressSpaceNode* n = node(parent);
    // Before a browse nobody knows whether there are children, so the node claims some to get an
    // expander. Opening it triggers fetchMore, and afterwards the real answer counts.
    return n->isBrowsed() ? n->hasChildren() : true;
}

bool QvelDeviceAddressSpaceModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && parent.column() == 0 && !node(parent)->isBrowsed();
}

// A non-zero browse number means a request is pending. A failed first browse sets it back to 0
// without marking the node as browsed, so the next request from a view tries again.
void QvelDeviceAddressSpaceModel::fetchMore(const QModelIndex& parent)
{
    // A view asks again while it lays the rows out; the browse under way answers that.
    if (canFetchMore(parent) && node(parent)->browse() == 0)
        browseNode(node(parent));
}

QVariant QvelDeviceAddressSpaceModel::data(const QModelIndex& index, int role) const
{
    const QvelDeviceAddressSpaceNode* n = node(index);
    if (!n)
        return QVariant();
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return n->name();
        if (role == Qt::DecorationRole)
            return n->icon();
        break;
    case 1:
        // Type 0 means that no built-in type is known and leaves the cell empty. The first ten
        // characters of the name are cut off, so a name of ten characters or fewer would show as
        // empty text.
        if (role == Qt::DisplayRole && n->builtInType() != 0 && m_appInterface)
            return m_appInterface->builtInTypeName(n->builtInType()).mid(10);
        break;
    case 2:
        if (role == Qt::DisplayRole) {
            // The access level is a bit mask: 3 gives "R/W", 5 gives "R/HistoryR", and 0 gives an
            // empty text. Bits above 8 are ignored.
            QStringList parts;
            if (n->accessLevel() & 1)
                parts << tr("R");
            if (n->accessLevel() & 2)
                parts << tr("W");
            if (n->accessLevel() & 4)
                parts << tr("HistoryR");
            if (n->accessLevel() & 8)
                parts << tr("HistoryW");
            return parts.join(QLatin1Char('/'));
        }
        break;
    }
    return QVariant();
}

QVariant QvelDeviceAddressSpaceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return tr("Item");
    case 1: return tr("DataType");
    case 2: return tr("AccessLevel");
    }
    return QVariant();
}

Qt::ItemFlags QvelDeviceAddressSpaceModel::flags(const QModelIndex& index) const
{
    const QvelDeviceAddressSpaceNode* n = node(index);
    if (!n)
        return Qt::NoItemFlags;
    // The root can be neither dragged nor dropped onto, so it cannot become an end of a link.
    if (n == m_rootNode)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

QStringList QvelDeviceAddressSpaceModel::mimeTypes() const
{
    return QStringList(QLatin1String(QvelNodeMimeType));
}

Qt::DropActions QvelDeviceAddressSpaceModel::supportedDropActions() const
{
    // With a move action, Qt's item views remove the dragged rows from the source after the drop.
    // Copy keeps them.
    return Qt::CopyAction;
}

QMimeData* QvelDeviceAddressSpaceModel::mimeData(const QModelIndexList& indexes) const
{
    QvelDevicesPlugin::log(QvelLogLevel::Function, tr("QvelDeviceAddressSpaceModel::mimeData"), m_serverId);
    QList<QvelNodeMimeRecord> records;
    for (const QModelIndex& index : indexes) {
        const QvelDeviceAddressSpaceNode* n = node(index);
        // A view that selects whole rows passes one index per column. Taking column 0 alone turns
        // the three indexes of a row into one record.
        if (!n || index.column() != 0)
            continue;
        QvelNodeMimeRecord record;
        record.nodeId = n->nodeId();
        record.displayName = n->name();
        record.nodeClass = n->nodeClass();
        records.append(record);
    }
    auto* data = new QMimeData;
    // The server id travels with the records, so the receiver can tell which server the node ids
    // belong to. The caller takes ownership of the returned object, as Qt expects of mimeData().
    data->setData(QLatin1String(QvelNodeMimeType), qvelWriteNodeMimeData(qint32(m_serverId), records));
    return data;
}

bool QvelDeviceAddressSpaceModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                               const QModelIndex& parent)
{
    // The model never changes on a drop: it only asks for a link.
    QList<UaNodeId> nodes;
    // On success this fills nodes with the dragged node ids. Any other result ends the drop here.
    if (!QvelDevicesPlugin::droppedNodes(staticMetaObject.className(), data, action, row, column, m_serverId, nodes))
        return false;
    if (nodes.size() != 1) {
        QvelDevicesPlugin::log(QvelLogLevel::Error,
                               tr("Only single nodes may be dropped onto the source/target field"), m_serverId);
    } else if (const QvelDeviceAddressSpaceNode* target = node(parent)) {
        // The dragged node becomes the source of the link and the node under the cursor its
        // target. A drop beside the rows has an invalid parent, hence no target, and does nothing.
        if (target->nodeId() == nodes.first())
            QvelDevicesPlugin::log(QvelLogLevel::Error, tr("Nodes cannot be linked to themselves"), m_serverId);
        else
            emit sigLinkCreated(nodes.first(), target->nodeId());
    }
    // False also after a link was requested: it tells the view that no data was inserted into this
    // model.
    return false;
}

bool QvelDeviceAddressSpaceModel::excluded(const UaNodeId& nodeId) const
{
    return m_excludedNamespaces.contains(int(nodeId.namespaceIndex()));
}

// What the steps of one browse of a node use on their threads.
struct BrowseCalls
{
    // Kept apart from Browse so that the functions making server calls hold just this part. Browse
    // owns a persistent index and the wait cursor, which belong to the GUI thread and must not be
    // released on another one.
    UaClientSdk::UaSession* session = nullptr;
    UaClientSdk::ServiceSettings settings;
    UaClientSdk::ServiceSettings readSettings;
    // Overwritten by browse and browseNext, and read on the GUI thread after the step that wrote
    // it has ended. Empty means that the server has no more pages.
    UaByteString continuationPoint;
};

// One browse of a node, held by its dones only, on the GUI thread: where the node is,
// and the wait cursor shown until the last done ran or was dropped.
struct QvelDeviceAddressSpaceModel::Browse
{
    // Follows the node when rows move and becomes invalid when the node is removed, which a plain
    // pointer could not show.
    QPersistentModelIndex place;
    quint64 pass = 0;
    // The number of BrowseNext calls still allowed, which bounds the rows loaded from a very large
    // folder.
    int left = 1;
    UaClientSdk::UaSession* session = nullptr;
    std::shared_ptr<BrowseCalls> calls = std::make_shared<BrowseCalls>();
    WaitCursor wait;
};

QvelDeviceAddressSpaceNode* QvelDeviceAddressSpaceModel::browsed(const Browse& browse) const
{
    // An answer is dropped in three cases: the node is gone, its number has changed, or the server
    // now has another session. If pass 4 is pending and a rebrowse gives the node pass 5, the
    // answer to 4 finds 5 and is ignored. Numbers start at 1, so 0 can mean that no browse is
    // pending.
    QvelDeviceAddressSpaceNode* n = browse.place.isValid() ? node(QModelIndex(browse.place)) : nullptr;
    if (!n || n->browse() != browse.pass || !m_appInterface || m_appInterface->session(m_serverId) != browse.session)
        return nullptr;
    return n;
}

void QvelDeviceAddressSpaceModel::browseNode(QvelDeviceAddressSpaceNode* node)
{
    // Returns before the node is touched, so a missing session leaves no pending browse number
    // that would block later fetches.
    UaClientSdk::UaSession* session = m_appInterface ? m_appInterface->session(m_serverId) : nullptr;
    if (!node || !session)
        return;
    auto browse = std::make_shared<Browse>();
    browse->session = session;
    browse->calls->session = session;
    // Browse and BrowseNext share one time-out, while the attribute reads have their own.
    browse->calls->settings.callTimeout =
        OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.BrowseTimeout")).toInt());
    browse->calls->readSettings.callTimeout =
        OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    UaClientSdk::BrowseRequestSettings request;
    request.maxReferencesToReturn =
        OpcUa_UInt32(m_appInterface->setting(QStringLiteral("General.MaxReferencesToReturn")).toInt());
    request.nodeClassMask = m_nodeClassMask;
    // At least one BrowseNext: a limit of 0 still takes one more page.
    browse->left = qMax(QvelDevicesPlugin::maxBrowseNextCalls(), 1);
    // The node may go or be browsed again before the answers come: it is found again
    // after each.
    browse->place = QPersistentModelIndex(indexOf(node));
    browse->pass = ++m_pass;
    // Replaces the number of an earlier browse of this node, whose answers then fail the check in
    // browsed(). It is set before the flow starts, so that fetchMore already sees the browse as
    // pending.
    node->setBrowse(browse->pass);
    // Copied because the node may be deleted while the call is running.
    const UaNodeId nodeId = node->nodeId();
    auto references = std::make_shared<UaReferenceDescriptions>();
    auto status = std::make_shared<UaStatus>();
    m_flows.start([this, browse, request, nodeId, references, status](QvelFlow& flow) {
        flow.step([calls = browse->calls, request, nodeId, references, status]() mutable {
                *status = calls->session->browse(calls->settings, nodeId, request, calls->continuationPoint,
                                                 *references);
            },
            [this, flow, browse, references, status]() mutable {
                QvelDeviceAddressSpaceNode* node = browsed(*browse);
                if (!node)
                    return;
                if (notGood(status->statusCode())) {
                    QvelDevicesPlugin::log(QvelLogLevel::Info,
                                           tr("Browse failed with error '%1'.")
                                               .arg(m_appInterface->statusCodeToString(status->statusCode())),
                                           m_serverId);
                    // Clears the pending number but leaves the node unbrowsed, so opening it again
                    // repeats the request.
                    node->setBrowse(0);
                    return;
                }
                QvelDevicesPlugin::log(QvelLogLevel::Info, tr("Browse succeeded."), m_serverId);
                // Set before any rows are added: inserting rows makes views ask canFetchMore(),
                // which must now say no.
                node->setBrowsed(true);
                readPage(flow, browse, references, [this, flow, browse]() mutable { nextPage(flow, browse); });
            });
    });
}

void QvelDeviceAddressSpaceModel::readPage(QvelFlow& flow, std::shared_ptr<Browse> browse,
                                           std::shared_ptr<UaReferenceDescriptions> references,
                                           std::function<void()> then)
{
    int shown = 0;
    for (OpcUa_UInt32 i = 0; i < references->length(); ++i)
        shown += excluded(UaNodeId((*references)[i].NodeId.NodeId)) ? 0 : 1;
    // With nothing to show, the read is skipped but the chain goes on, because a page of excluded
    // or no references may still be followed by others.
    if (shown == 0)
        return then();
    UaReadValueIds reads;
    // Two reads per reference, excluded ones included, so that addBrowseResults can find the
    // values by position. Reference 2 has its access level at 4 and its data type at 5.
    reads.create(references->length() * 2);
    for (OpcUa_UInt32 i = 0; i < references->length(); ++i) {
        UaNodeId((*references)[i].NodeId.NodeId).copyTo(&reads[2 * i].NodeId);
        reads[2 * i].AttributeId = OpcUa_Attributes_AccessLevel;
        UaNodeId((*references)[i].NodeId.NodeId).copyTo(&reads[2 * i + 1].NodeId);
        reads[2 * i + 1].AttributeId = OpcUa_Attributes_DataType;
    }
    auto values = std::make_shared<UaDataValues>();
    // Starts out as a failure, so nothing counts as read until the call has stored its own result.
    auto status = std::make_shared<UaStatus>(OpcUa_BadInternalError);
    flow.step([calls = browse->calls, reads, values, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = calls->session->read(calls->readSettings, 0, OpcUa_TimestampsToReturn_Neither, reads, *values,
                                           diagnostics);
        },
        [this, browse, references, values, status, then] {
            // The tree may have changed during the read as well. If so, then() is not called and
            // the chain ends here.
            QvelDeviceAddressSpaceNode* node = browsed(*browse);
            if (!node)
                return;
            addBrowseResults(node, *references, *status, *values);
            then();
        });
}

void QvelDeviceAddressSpaceModel::nextPage(QvelFlow& flow, std::shared_ptr<Browse> browse)
{
    // No continuation point means that the last page has been shown. This is the normal end of the
    // loop.
    if (browse->calls->continuationPoint.length() <= 0)
        return finishBrowse(browse);
    auto references = std::make_shared<UaReferenceDescriptions>();
    auto status = std::make_shared<UaStatus>();
    flow.step([calls = browse->calls, references, status]() mutable {
            *status = calls->session->browseNext(calls->settings, OpcUa_False, calls->continuationPoint, *references);
        },
        [this, flow, browse, references, status]() mutable {
            if (!browsed(*browse))
                return;
            auto after = [this, flow, browse]() mutable {
                // Runs after each BrowseNext. With a limit of 3, left goes 2, 1, 0, and the third
                // page is the last one fetched. If the server is done by then, nextPage finishes
                // and there is nothing to release.
                if (--browse->left > 0 || browse->calls->continuationPoint.length() <= 0)
                    return nextPage(flow, browse);
                QvelDevicesPlugin::logRelease(staticMetaObject.className(), m_serverId);
                // The server keeps a continuation point open for the session until it is used up
                // or released, and it may allow only a few. Stopping early therefore has to give
                // it back before the browse is finished.
                flow.step([calls = browse->calls]() mutable {
                        QvelDevicesPlugin::releaseContinuationPoint(calls->session, calls->settings,
                                                                    calls->continuationPoint);
                    },
                    [this, browse] {
                        if (browsed(*browse))
                            finishBrowse(browse);
                    });
            };
            // A failed call also counts against the limit, so repeated failures cannot loop
            // forever. Rows from earlier pages stay, and the browse still ends with its sorting.
            if (notGood(status->statusCode())) {
                QvelDevicesPlugin::log(QvelLogLevel::Info,
                                       tr("Browse failed with error '%1'.")
                                           .arg(m_appInterface->statusCodeToString(status->statusCode())),
                                       m_serverId);
                return after();
            }
            QvelDevicesPlugin::log(QvelLogLevel::Info, tr("BrowseNext succeeded."), m_serverId);
            // The countdown is passed on as the continuation, so the next page is requested after
            // the rows of this one are in the tree.
            readPage(flow, browse, references, after);
        });
}

void QvelDeviceAddressSpaceModel::finishBrowse(const std::shared_ptr<Browse>& browse)
{
    QvelDeviceAddressSpaceNode* node = browsed(*browse);
    if (!node)
        return;
    // From here on browsed() rejects this pass, so the node must already have been looked up
    // above.
    node->setBrowse(0);
    // Emitted before the persistent indexes are collected, because views and proxies may create
    // some in reply, and those must be remapped too.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<QvelDeviceAddressSpaceNode*> nodes;
    for (const QModelIndex& index : before)
        nodes << this->node(index);
    // Sorted once at the end, since pages are appended as they arrive. Sorting moves rows but
    // keeps the node objects, so the saved pointers still identify them.
    node->sortChildren();
    QModelIndexList after;
    // Both lists need the same length and order. An index at row 2, column 1 whose node sorts to
    // the top becomes row 0, column 1.
    for (int i = 0; i < before.size(); ++i)
        after << (nodes.at(i) ? indexOf(nodes.at(i), before.at(i).column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void QvelDeviceAddressSpaceModel::addBrowseResults(QvelDeviceAddressSpaceNode* node,
                                                   const UaReferenceDescriptions& references,
                                                   const UaStatus& readStatus, const UaDataValues& values)
{
    if (references.length() == 0)
        return;
    int shown = 0;
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i)
        shown += excluded(UaNodeId(references[i].NodeId.NodeId)) ? 0 : 1;
    if (shown == 0)
        return;
    // Exactly two values per reference are required, otherwise the positions used below would not
    // match or would run past the end.
    const bool readGood = !notGood(readStatus.statusCode()) && values.length() == references.length() * 2;
    if (!readGood) {
        QvelDevicesPlugin::log(
            QvelLogLevel::Info,
            tr("Read failed with error '%1'.")
                .arg(m_appInterface ? m_appInterface->statusCodeToString(readStatus.statusCode()) : QString()),
            m_serverId);
    }

    // Rows from earlier pages stay in front. With 5 children present and 3 new ones, rows 5 to 7
    // are inserted.
    const int first = node->children().size();
    QList<QvelDeviceAddressSpaceNode*> added;
    // The targets taken from this answer, by their full text: one lookup each.
    QSet<QString> addedIds;
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        const OpcUa_ReferenceDescription& reference = references[i];
        const UaNodeId target(reference.NodeId.NodeId);
        // Covers children from earlier pages, while addedIds covers repeats within this one. A
        // server may list a target twice when two reference types lead to it. Skipping leaves i in
        // step with the values.
        if (node->hasChild(target) || excluded(target))
            continue;
        const QString key = text(target.toFullString());
        if (addedIds.contains(key))
            continue;
        addedIds.insert(key);
        auto* child = new QvelDeviceAddressSpaceNode(text(UaString(&reference.DisplayName.Text)), target);
        child->setTypeDefinition(UaNodeId(reference.TypeDefinition.NodeId));
        child->setNodeClass(quint32(reference.NodeClass));
        // Properties are leaves in OPC UA. Marking them as browsed removes the expander and saves
        // a request.
        if (child->typeDefinition() == UaNodeId(OpcUaId_PropertyType, 0))
            child->setBrowsed(true);
        if (readGood) {
            const OpcUa_DataValue& access = values[2 * i];
            // The variant is a union, so type and array kind must be checked before a member is
            // read. Nodes without an access level, such as folders, answer with a bad status and
            // keep the default.
            if (!notGood(access.StatusCode) && access.Value.Datatype == OpcUa_Types_Byte
                && access.Value.ArrayType == OpcUa_VariantArrayType_Scalar)
                child->setAccessLevel(access.Value.Value.Byte);
            const OpcUa_DataValue& dataType = values[2 * i + 1];
            if (!notGood(dataType.StatusCode) && dataType.Value.Datatype == OpcUa_Types_NodeId
                && dataType.Value.ArrayType == OpcUa_VariantArrayType_Scalar && dataType.Value.Value.NodeId) {
                // For example, Double (11) in namespace 0 is stored, while Duration (290) is not
                // and leaves the DataType cell empty.
                const UaNodeId type(*dataType.Value.Value.NodeId);
                // Only the built-in data types have a name of their own here.
                if (type.namespaceIndex() == 0 && type.identifierType() == OpcUa_IdentifierType_Numeric
                    && type.identifierNumeric() >= 1 && type.identifierNumeric() <= 25)
                    child->setBuiltInType(quint8(type.identifierNumeric()));
            }
        }
        added.append(child);
    }
    // An empty insertion would give beginInsertRows a last row before its first, which Qt does not
    // allow.
    if (added.isEmpty())
        return;
    // Qt needs the final range before the tree changes, which is why the children were gathered in
    // a list first.
    beginInsertRows(indexOf(node), first, first + added.size() - 1);
    for (QvelDeviceAddressSpaceNode* child : added)
        node->addChild(child);
    endInsertRows();
}

void QvelDeviceAddressSpaceModel::dropChildren(QvelDeviceAddressSpaceNode* node)
{
    // The guard avoids announcing the range 0 to -1 for a node without children.
    if (!node->children().isEmpty()) {
        beginRemoveRows(indexOf(node), 0, node->children().size() - 1);
        node->clearChildren();
        // Views asked during the removal must not fetch the children again.
        node->setBrowsed(true);
        endRemoveRows();
    }
    node->clearChildren();
}

void QvelDeviceAddressSpaceModel::rebrowse(const QModelIndex& index)
{
    QvelDeviceAddressSpaceNode* n = node(index);
    if (!n)
        return;
    // The old rows go at once, even if browseNode then finds no session. A browse still pending
    // for this node is superseded by the new number.
    dropChildren(n);
    browseNode(n);
}

void QvelDeviceAddressSpaceModel::rebrowseNodeId(QvelDeviceAddressSpaceNode* node, const UaNodeId& nodeId)
{
    // Found first: dropping the children of one may drop another found below it.
    QList<QPersistentModelIndex> found;
    // The same node can appear at several places of the tree, because an address space is a graph.
    // Each loaded place is refreshed.
    collectNodes(node, nodeId, found);
    for (const QPersistentModelIndex& place : found) {
        // Persistent places stay right while rows are removed elsewhere, and one that has vanished
        // is skipped.
        if (QvelDeviceAddressSpaceNode* child = place.isValid() ? this->node(QModelIndex(place)) : nullptr) {
            dropChildren(child);
            browseNode(child);
        }
    }
}

void QvelDeviceAddressSpaceModel::collectNodes(QvelDeviceAddressSpaceNode* node, const UaNodeId& nodeId,
                                               QList<QPersistentModelIndex>& found) const
{
    if (!node)
        return;
    for (QvelDeviceAddressSpaceNode* child : node->children()) {
        // The starting node itself is not compared, only what is loaded below it. A match is not
        // searched further, since its children are dropped by the rebrowse anyway.
        if (child->nodeId() == nodeId)
            found << QPersistentModelIndex(indexOf(child));
        else
            collectNodes(child, nodeId, found);
    }
}
