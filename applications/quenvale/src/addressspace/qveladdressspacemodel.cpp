/*
 * Serves a server's address space to Qt views as a lazily filled tree: a node's children are asked
 * for when a view first fetches it, then inserted and sorted by name. Each browse runs as a flow
 * whose steps wait for the server and whose dones change the tree on the GUI thread. The map of
 * running browses holds a ticket, a wait cursor and waiters per node, so late answers are dropped
 * and other work can continue after a browse. Locating a node and collecting descendants are
 * resumable walks built on those waiters. Nodes are plain pointers owned by their parents, so code
 * that was suspended must check the generation or the tree before touching them again.
 */
#include "qveladdressspacemodel.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFont>
#include <QMimeData>
#include <QSet>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
#include <clientsdk/uasession.h>
#include <opcua_identifiers.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uastring.h>

#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelicon.h"
#include "qvelnodemimedata.h"
#include "qvelnodetypecache.h"
#include "qvelprojectnodeserver.h"
#include "qvelquenvale.h"
#include "qvelstatustext.h"

using namespace UaClientSdk;

namespace {

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// The wait cursor while the tree sorts a large folder.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore once more than was set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The wait cursor from now until the last holder lets it go: a browse, a locate or a
// collection while it waits for the server. Only the GUI thread's dones hold it.
std::shared_ptr<void> waitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The pointer is null, yet shared_ptr still runs the deleter when the last copy goes, so the
    // cursor is restored exactly once however many holders there were.
    return std::shared_ptr<void>(nullptr, [](void*) { QApplication::restoreOverrideCursor(); });
}

// However the setting reads, the loop of BrowseNext calls stops here.
constexpr int maximumReferencesPerNode = 1000000;

} // namespace

QvelAddressSpaceNode::QvelAddressSpaceNode(const QString& displayName, const UaNodeId& nodeId,
                                           QvelProjectNodeServer* serverNode)
    : m_displayName(displayName), m_nodeId(nodeId), m_serverNode(serverNode)
{
}

// A node owns its children, so deleting one deletes the whole subtree. Pointers kept elsewhere,
// such as the keys of the running browses or the nodes of a walk, dangle afterwards.
QvelAddressSpaceNode::~QvelAddressSpaceNode()
{
    qDeleteAll(m_children);
}

int QvelAddressSpaceNode::row() const
{
    if (!m_parent)
        return 0;
    // Views ask for every row of a node of 100,000 children: a search each time
    // would be quadratic, so the last answer is kept and only checked.
    const QList<QvelAddressSpaceNode*>& siblings = m_parent->m_children;
    // The kept row goes stale when something is inserted in front. A node kept at row 5 finds
    // another sibling there after one ordered child was added, and the search then gives 6.
    if (m_row < 0 || m_row >= siblings.size() || siblings.at(m_row) != this)
        m_row = siblings.indexOf(const_cast<QvelAddressSpaceNode*>(this));
    return m_row;
}

// Counts the run of ordered children at the front of the list. This is their full number only
// because addChild keeps them together there, ahead of the others.
int QvelAddressSpaceNode::orderedCount() const
{
    int n = 0;
    while (n < m_children.size() && m_children[n]->isOrdered())
        ++n;
    return n;
}

void QvelAddressSpaceNode::addChild(QvelAddressSpaceNode* child)
{
    m_childrenById.insert(child->m_nodeId, child);
    // The ordered flag must be set before the child is added, since it chooses the place. With 2
    // ordered and 3 other children, a new ordered one goes to row 2, behind the earlier ordered
    // ones, so these stay in the order the server gave.
    if (child->isOrdered())
        m_children.insert(orderedCount(), child);
    else
        m_children.append(child);
    child->m_parent = this;
    // An appended child's row is known at once. For an ordered one, -1 makes row() search on its
    // first use.
    child->m_row = child->isOrdered() ? -1 : m_children.size() - 1;
    setFlag(HasChildren, true);
}

// Both flags go with the children, so the node counts as never browsed: the model shows it as
// expandable again and lets a view fetch it.
void QvelAddressSpaceNode::clearChildren()
{
    qDeleteAll(m_children);
    m_children.clear();
    m_childrenById.clear();
    setFlag(Fetched, false);
    setFlag(HasChildren, false);
}

void QvelAddressSpaceNode::sortChildren()
{
    // The names sit next to their nodes, so a comparison reaches the text without
    // first loading the node (100,000 children sort noticeably faster).
    const int first = orderedCount();
    // The views point into the nodes' own display names, so no name may change until the sort is
    // done.
    std::vector<std::pair<QStringView, QvelAddressSpaceNode*>> rest;
    rest.reserve(static_cast<size_t>(m_children.size() - first));
    for (int i = first; i < m_children.size(); ++i)
        rest.emplace_back(m_children[i]->m_displayName, m_children[i]);
    // The comparison goes by code units without regard to the locale: "B" comes before "a". Nodes
    // with equal names may end up in either order.
    std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
        return QtPrivate::compareStrings(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    // Ordered children keep the rows before first. With first at 2, the smallest name goes to row
    // 2, and the kept rows are renewed so that row() needs no search afterwards.
    for (size_t i = 0; i < rest.size(); ++i) {
        m_children[first + static_cast<int>(i)] = rest[i].second;
        rest[i].second->m_row = first + static_cast<int>(i);
    }
}

// The icon may depend on type information that is not there yet. In that case the provisional icon
// is returned but not kept, and the next paint asks again until the answer rests on known types.
QIcon QvelAddressSpaceNode::icon() const
{
    if (m_iconKnown)
        return m_icon;
    QIcon icon;
    m_iconKnown = QvelGuiQueue::answerFromWhatIsKnown([&] { icon = iconOfType(); });
    if (m_iconKnown)
        m_icon = icon;
    return icon;
}

// Only objects and variables need their type definition, to tell folders and properties from the
// rest. Without a server node the subtype test is false, and they get the plain object or variable
// icon.
QIcon QvelAddressSpaceNode::iconOfType() const
{
    auto subtypeOf = [this](OpcUa_UInt32 base) {
        return m_serverNode && m_serverNode->isSubtypeOf(m_typeDefinition, UaNodeId(base, 0));
    };
    switch (m_nodeClass) {
    case 0:
        return qvelIcon(QStringLiteral(":/images/clearlog.png"));
    case OpcUa_NodeClass_Object:
        return qvelIcon(subtypeOf(OpcUaId_FolderType) ? QStringLiteral(":/images/treefolder.png")
                                                      : QStringLiteral(":/images/object.png"));
    case OpcUa_NodeClass_Variable:
        return qvelIcon(subtypeOf(OpcUaId_PropertyType) ? QStringLiteral(":/images/property.png")
                                                        : QStringLiteral(":/images/variable.png"));
    case OpcUa_NodeClass_Method:
        return qvelIcon(QStringLiteral(":/images/method.png"));
    case OpcUa_NodeClass_ObjectType:
        return qvelIcon(QStringLiteral(":/images/objecttype.png"));
    case OpcUa_NodeClass_VariableType:
        return qvelIcon(QStringLiteral(":/images/variabletype.png"));
    case OpcUa_NodeClass_ReferenceType:
        return qvelIcon(QStringLiteral(":/images/reftype.png"));
    case OpcUa_NodeClass_DataType:
        return qvelIcon(QStringLiteral(":/images/datatype.png"));
    case OpcUa_NodeClass_View:
        return qvelIcon(QStringLiteral(":/images/view.png"));
    default:
        return QIcon();
    }
}

// The model of the full tree, from the Root folder along all hierarchical references. The session
// is taken from the server node once, here, and every later browse uses it.
QvelAddressSpaceModel::QvelAddressSpaceModel(QvelProjectNodeServer* serverNode, QComboBox* highlightBox,
                                             QObject* parent)
    : QAbstractItemModel(parent),
      m_serverNode(serverNode),
      m_serverAlive(serverNode),
      m_highlightBox(highlightBox),
      m_session(serverNode->session()),
      m_referenceTypeId(OpcUaId_HierarchicalReferences, 0)
{
    // Nothing browses the root itself, so its name, class and type are filled in by hand; the type
    // gives it the folder icon.
    m_root = new QvelAddressSpaceNode(tr("Root"), UaNodeId(OpcUaId_RootFolder, 0), serverNode);
    m_root->setNodeClass(OpcUa_NodeClass_Object);
    m_root->setTypeDefinition(UaNodeId(OpcUaId_FolderType, 0));
    if (highlightBox) {
        connect(highlightBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &QvelAddressSpaceModel::sltSetHighlightNamespace);
        connect(serverNode, &QvelProjectNodeServer::serverNodeChanged, this,
                [this](QvelProjectNode* node, QWidget* widget, QvelConnectionStatus status, uint serverId,
                       const NamespaceMap&) { sltServerNodeChanged(node, widget, status, serverId); });
        // A server that is already connected may send no further change, so the box is filled now.
        // An interrupted connection is passed on as Connected because only that status lists the
        // namespaces.
        const QvelConnectionStatus status = serverNode->state();
        if (status == QvelConnectionStatus::Connected || status == QvelConnectionStatus::ConnectionInterrupted)
            sltServerNodeChanged(serverNode, nullptr, QvelConnectionStatus::Connected, serverNode->serverId());
    }
    connect(serverNode, &QObject::destroyed, this, [this] { serverGone(); });
    browse(m_root);
}

// A tree from any start node along a given reference type, with masks that go into each browse
// request. It has no highlight box, so the namespace slots have nothing to fill.
QvelAddressSpaceModel::QvelAddressSpaceModel(QvelProjectNodeServer* serverNode, const UaNodeId& startNodeId,
                                             const UaNodeId& referenceTypeId, uint nodeClassMask, uint resultMask,
                                             QObject* parent)
    : QAbstractItemModel(parent),
      m_serverNode(serverNode),
      m_serverAlive(serverNode),
      m_session(serverNode->session()),
      m_referenceTypeId(referenceTypeId),
      m_nodeClassMask(nodeClassMask),
      m_resultMask(resultMask)
{
    m_root = new QvelAddressSpaceNode(QString(), startNodeId, serverNode);
    connect(serverNode, &QObject::destroyed, this, [this] { serverGone(); });
    // The root's name first, then its browse.
    auto name = std::make_shared<QString>();
    const ProjectServerId serverId = serverNode->serverId();
    UaSession* session = serverNode->session();
    // The start node's name may have to be read from the server, so it is looked up in a step. The
    // step captures copies and the shared string, not the model; only the done touches the tree.
    m_flows.step(
        [serverId, session, startNodeId, name] {
            QvelNodeTypeCache cache(serverId, session);
            *name = cache.typeName(startNodeId, false);
        },
        [this, name] {
            m_root->setDisplayName(*name);
            const QModelIndex root = indexOf(m_root);
            emit dataChanged(root, root, {Qt::DisplayRole, Qt::ToolTipRole});
            // A view may have fetched it meanwhile.
            if (!m_root->isFetched() && !m_browsing.contains(m_root))
                browse(m_root);
        });
}

QvelAddressSpaceModel::~QvelAddressSpaceModel()
{
    // No done of the model's flows runs from here on, and what they held goes while
    // the tree is still whole.
    m_flows.cancel();
    // The waiters are dropped without being called, and each entry lets go of its wait cursor.
    m_browsing.clear();
    delete m_root;
}

// What was loaded stays visible. Running browses and walks end without calling those who wait for
// them, and the cursors they held are restored.
void QvelAddressSpaceModel::serverGone()
{
    m_flows.cancel();
    m_browsing.clear();
}

// The index carries the node's address, put there by createIndex. An invalid index gives null,
// which callers use for "no node".
QvelAddressSpaceNode* QvelAddressSpaceModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelAddressSpaceNode*>(index.internalPointer()) : nullptr;
}

QModelIndex QvelAddressSpaceModel::indexOf(QvelAddressSpaceNode* node) const
{
    return node ? createIndex(node->row(), 0, node) : QModelIndex();
}

// The root node is itself a visible row: the invalid parent has exactly one child, row 0.
// Everything else is looked up in the parent node's list.
QModelIndex QvelAddressSpaceModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, m_root) : QModelIndex();
    QvelAddressSpaceNode* p = node(parent);
    if (row >= p->children().size())
        return QModelIndex();
    return createIndex(row, 0, p->children()[row]);
}

QModelIndex QvelAddressSpaceModel::parent(const QModelIndex& index) const
{
    QvelAddressSpaceNode* n = node(index);
    if (!n || !n->parent())
        return QModelIndex();
    return indexOf(n->parent());
}

// Counts only children already in the tree. A node not browsed yet reports 0, and hasChildren is
// what makes a view offer to expand it.
int QvelAddressSpaceModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    return node(parent)->children().size();
}

int QvelAddressSpaceModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// A node not fetched yet claims to have children, since nobody knows better. Once its browse has
// ended without any, the answer turns to false and the expander goes.
bool QvelAddressSpaceModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    const QvelAddressSpaceNode* n = node(parent);
    return !n->isFetched() || n->hasChildNodes();
}

// Refuses nodes whose children are on their way or about to go: one being browsed, one being
// emptied for a new browse, and anything below a node whose rows are being removed.
bool QvelAddressSpaceModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && !node(parent)->isFetched() && node(parent) != m_rebrowsing &&
           !m_browsing.contains(node(parent)) && !removing(node(parent));
}

// Repeats the tests of canFetchMore because a view may call this directly. The test for nodes
// being removed is left to browse().
void QvelAddressSpaceModel::fetchMore(const QModelIndex& parent)
{
    QvelAddressSpaceNode* n = node(parent);
    if (!n || n->isFetched() || n == m_rebrowsing || m_browsing.contains(n))
        return;
    browse(n);
}

bool QvelAddressSpaceModel::isBrowsing(const QModelIndex& index) const
{
    const QvelAddressSpaceNode* n = node(index);
    return n && m_browsing.contains(n);
}

Qt::ItemFlags QvelAddressSpaceModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
}

QVariant QvelAddressSpaceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Item");
    return QVariant();
}

QVariant QvelAddressSpaceModel::data(const QModelIndex& index, int role) const
{
    const QvelGuiQueue::RowLookUps atOnce; // rows never wait for a server
    const QvelAddressSpaceNode* n = node(index);
    if (!n)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return n->displayName();
    case Qt::DecorationRole:
        // An icon the server node holds for this very node goes before the one chosen by type;
        // only objects and object types are asked for it.
        if ((n->nodeClass() == OpcUa_NodeClass_Object || n->nodeClass() == OpcUa_NodeClass_ObjectType) &&
            m_serverNode->hasIcon(n->nodeId()))
            return QIcon(m_serverNode->nodeIcon(n->nodeId()));
        return n->icon();
    case Qt::FontRole:
        // A negative number means no highlight, so the index is compared only from namespace 0 on.
        if (m_highlightNamespace >= 0 && m_highlightNamespace == n->nodeId().namespaceIndex()) {
            QFont font = QApplication::font();
            font.setWeight(QFont::Bold);
            return font;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

// Packs the valid indexes into records, together with the id of the server they belong to, so that
// a drop target can tell which server the NodeIds are meant for.
QMimeData* QvelAddressSpaceModel::mimeData(const QModelIndexList& indexes) const
{
    log(QvelLogLevel::Function, QStringLiteral("QvelAddressSpaceModel::mimeData"));
    QList<QvelNodeMimeRecord> records;
    for (const QModelIndex& index : indexes) {
        if (const QvelAddressSpaceNode* n = node(index)) {
            QvelNodeMimeRecord record;
            record.nodeId = n->nodeId();
            record.displayName = n->displayName();
            record.nodeClass = static_cast<OpcUa_UInt32>(n->nodeClass());
            records << record;
        }
    }
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(QvelNodeMimeType),
                  qvelWriteNodeMimeData(static_cast<qint32>(m_serverNode->serverId()), records));
    return mime;
}

void QvelAddressSpaceModel::log(int level, const QString& message) const
{
    QvelQuenvale::log(level, message, static_cast<int>(m_serverNode->serverId()), tr("AddressSpaceModel"));
}

// The fallback serves both when there is no application to ask and when it has no valid value for
// the key.
QVariant QvelAddressSpaceModel::setting(const QString& key, const QVariant& fallback) const
{
    QVariant value;
    if (QvelApplicationInterface* app = m_serverNode ? m_serverNode->application() : nullptr)
        value = app->setting(key);
    return value.isValid() ? value : fallback;
}

bool QvelAddressSpaceModel::holds(const QvelAddressSpaceNode* node) const
{
    // Pointers are compared only: node may be gone.
    QList<const QvelAddressSpaceNode*> queue{m_root};
    // Walked by position, not by iterator, because the list grows while it is read. The search
    // visits the loaded tree breadth first, so its cost grows with the number of loaded nodes.
    for (int i = 0; i < queue.size(); ++i) {
        if (queue[i] == node)
            return true;
        for (const QvelAddressSpaceNode* child : queue[i]->children())
            queue << child;
    }
    return false;
}

// True for nodes below the one being emptied, not for that node itself, which stays. The parent
// links are followed, so the node must still exist.
bool QvelAddressSpaceModel::removing(const QvelAddressSpaceNode* node) const
{
    if (!m_removing)
        return false;
    for (const QvelAddressSpaceNode* p = node->parent(); p; p = p->parent()) {
        if (p == m_removing)
            return true;
    }
    return false;
}

// A detached start node of a collection, and all below it, have another topmost node. For those no
// index may be announced to a view. The node must exist, since its parents are read.
bool QvelAddressSpaceModel::inTree(const QvelAddressSpaceNode* node) const
{
    while (node->parent())
        node = node->parent();
    return node == m_root;
}

// One answer of a browse's calls, shared by the step that asks and the done that takes it.
struct QvelAddressSpaceModel::BrowseAnswer
{
    UaStatus status;
    // Both input and output of BrowseNext: the point handed in is replaced by the next one. Empty
    // means that the server has nothing more to give.
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
};

// A browse of one node, for its dones on the GUI thread.
struct QvelAddressSpaceModel::BrowseState
{
    // Identifies this browse among all the model started. It has to equal the ticket in the node's
    // entry, or the answer belongs to a browse that was replaced.
    quint64 ticket = 0;
    QString nodeText;
    UaSession* session = nullptr;
    OpcUa_UInt32 timeout = 10000;
    // BrowseNext calls left. A negative setting means no limit on calls, and then the number of
    // received references is what stops the loop.
    int calls = 0;
    bool unlimited = false;
    int received = 0;
};

// Starts a browse and returns at once; the results arrive through takeAnswer. Nothing happens when
// the server has gone or the node is about to be removed, so callers that wait must look whether
// an entry was made.
void QvelAddressSpaceModel::browse(QvelAddressSpaceNode* node)
{
    if (!m_serverAlive || removing(node))
        return;
    auto state = std::make_shared<BrowseState>();
    state->ticket = ++m_browses;
    state->session = m_session;
    state->timeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.BrowseTimeout"), 10000).toInt());
    const auto maxReferences =
        static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.MaxReferencesToReturn"), 100).toInt());
    state->calls = setting(QStringLiteral("General.MaxBrowseNextCalls"), 1000).toInt();
    state->unlimited = state->calls < 0;
    // The step works with copies, since the node may be deleted while the server is answering.
    const UaNodeId nodeId = node->nodeId();
    state->nodeText = text(nodeId.toString());
    // The node is not fetched again while its browse runs, however often a view asks.
    // A browse begun anew (a rebrowse) takes over who waits for it, and the answers
    // of the older one are dropped.
    Running& running = m_browsing[node];
    running.ticket = state->ticket;
    // An entry that exists already keeps its waiters. Its old cursor holder is replaced by the new
    // one, so set and restored cursors stay balanced.
    running.cursor = waitCursor();

    auto answer = std::make_shared<BrowseAnswer>();
    UaSession* session = m_session;
    const OpcUa_UInt32 timeout = state->timeout;
    const UaNodeId referenceTypeId = m_referenceTypeId;
    const OpcUa_UInt32 nodeClassMask = m_nodeClassMask;
    const OpcUa_UInt32 resultMask = m_resultMask;
    m_flows.start([=](QvelFlow& flow) {
        flow.step(
            [session, nodeId, timeout, maxReferences, referenceTypeId, nodeClassMask, resultMask, answer] {
                ServiceSettings settings;
                settings.callTimeout = timeout;
                BrowseRequestSettings request;
                request.maxReferencesToReturn = maxReferences;
                request.browseDirection = OpcUa_BrowseDirection_Forward;
                request.referenceTypeId = referenceTypeId;
                request.includeSubtype = OpcUa_True;
                request.nodeClassMask = nodeClassMask;
                request.resultMask = resultMask;
                answer->status =
                    session->browse(settings, nodeId, request, answer->continuationPoint, answer->references);
            },
            [this, flow, node, state, answer] { takeAnswer(flow, node, state, answer, true); });
    });
}

// For example, after browse 7 of a node was replaced by browse 8, an answer for 7 finds ticket 8
// and is dropped. It is also false once the entry has been erased.
bool QvelAddressSpaceModel::current(const QvelAddressSpaceNode* node, const std::shared_ptr<BrowseState>& state) const
{
    // Pointers are compared only: node may be gone, and its entry with it.
    const auto it = m_browsing.constFind(node);
    return it != m_browsing.constEnd() && it->ticket == state->ticket;
}

// Handles the first answer and each BrowseNext answer alike: log the status, learn the types,
// insert the references, then end, release the continuation point or ask for the next portion.
// Every portion goes through here again, so the tree grows while the server still has more.
void QvelAddressSpaceModel::takeAnswer(QvelFlow flow, QvelAddressSpaceNode* node,
                                       const std::shared_ptr<BrowseState>& state,
                                       const std::shared_ptr<BrowseAnswer>& answer, bool first)
{
    if (!current(node, state))
        return;
    // Only Good counts as success; an Uncertain status is treated as a failure too.
    const OpcUa_StatusCode status = answer->status.statusCode();
    const bool failed = !OpcUa_IsGood(status);
    // Nothing was received, so nothing is sorted. The node is not marked as fetched and a later
    // expand can try again; the waiters are called all the same.
    if (first && failed) {
        log(QvelLogLevel::Error,
            tr("Browse on node '%1' failed with error '%2'.").arg(state->nodeText, qvelStatusText(status)));
        endBrowse(node, false);
        return;
    }
    if (first) {
        log(QvelLogLevel::Info, tr("Browse on node '%1' succeeded.").arg(state->nodeText));
    } else if (failed) {
        log(QvelLogLevel::Error,
            tr("BrowseNext on node '%1' failed with error '%2'.").arg(state->nodeText, qvelStatusText(status)));
        // What came is kept; the next expand asks for the rest.
        node->setFetched(false);
    } else {
        log(QvelLogLevel::Info, tr("BrowseNext on node '%1' succeeded.").arg(state->nodeText));
    }
    // Runs at once or after a further step that reads types. In that time the node may have been
    // removed or browsed anew, hence the second check of the ticket.
    auto goOn = [this, flow, node, state, answer, first, failed]() mutable {
        if (!current(node, state))
            return;
        // Only the first answer sets this. A failed BrowseNext has just taken it back, and setting
        // it here for each answer would hide that the list is incomplete.
        if (first)
            node->setFetched(true);
        if (!failed) {
            insertReferences(node, answer->references);
            state->received += static_cast<int>(answer->references.length());
        }
        UaSession* session = state->session;
        const OpcUa_UInt32 timeout = state->timeout;
        // The first answer does not count against the limit. With the setting at 2 and 100
        // references per answer, the calls left go to 1 and then 0, so up to 300 references are
        // taken before a remaining point is released.
        if (!first) {
            if (!state->unlimited)
                --state->calls;
            // A failed call may not have consumed the point (a lost connection answers
            // at once), and a server may hand out points without end: both stop here,
            // whatever the setting says.
            const bool limited = state->unlimited ? state->received >= maximumReferencesPerNode : state->calls <= 0;
            if (answer->continuationPoint.length() > 0 && (failed || limited)) {
                if (limited)
                    log(QvelLogLevel::Error, tr("Server returned more ContinuationPoints than accepted by setting "
                                                "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."));
                answer->references.clear();
                // OpcUa_True tells the server to free the point instead of continuing from it. The
                // status of this call is not looked at, because the browse ends either way with
                // what was inserted.
                flow.step(
                    [session, timeout, answer] {
                        ServiceSettings settings;
                        settings.callTimeout = timeout;
                        session->browseNext(settings, OpcUa_True, answer->continuationPoint, answer->references);
                    },
                    [this, node, state] {
                        if (current(node, state))
                            endBrowse(node, true);
                    });
                return;
            }
        }
        // No point is left, so the list is complete, or a failed call left nothing to release.
        if (answer->continuationPoint.length() <= 0) {
            endBrowse(node, true);
            return;
        }
        answer->references.clear();
        flow.step(
            [session, timeout, answer] {
                ServiceSettings settings;
                settings.callTimeout = timeout;
                answer->status =
                    session->browseNext(settings, OpcUa_False, answer->continuationPoint, answer->references);
            },
            [this, flow, node, state, answer] { takeAnswer(flow, node, state, answer, false); });
    };
    // A failed answer brings no references, so there are no types to learn.
    if (failed)
        goOn();
    else
        learnTypes(flow, answer->references, std::move(goOn));
}

// Continues with then either immediately, within this call, or as the done of a step. Callers must
// not rely on anything happening between the two.
void QvelAddressSpaceModel::learnTypes(QvelFlow flow, const UaReferenceDescriptions& references,
                                       std::function<void()> then)
{
    // What the tree asks of new children's types (the order of a reference, a folder's
    // or a property's icon) is known before they are shown, so that painting them
    // never waits for a server: what is missing is read in a step of its own.
    QList<UaNodeId> types;
    // The results of isSubtypeOf are ignored here. The questions are put only to find out whether
    // all of them can be answered from what is known, and the types are gathered on the way in
    // case they can't.
    const auto ask = [&] {
        QMap<UaNodeId, bool> seen;
        for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
            const OpcUa_ReferenceDescription& reference = references[i];
            const UaNodeId referenceType(reference.ReferenceTypeId);
            if (!seen.contains(referenceType)) {
                seen.insert(referenceType, true);
                types << referenceType;
                m_serverNode->isSubtypeOf(referenceType, UaNodeId(OpcUaId_HasOrderedComponent, 0));
            }
            const UaNodeId typeDefinition(reference.TypeDefinition.NodeId);
            // Node classes such as methods have no type definition, and their icon depends on the
            // class alone.
            if (typeDefinition.isNull() || seen.contains(typeDefinition))
                continue;
            seen.insert(typeDefinition, true);
            if (reference.NodeClass == OpcUa_NodeClass_Object) {
                types << typeDefinition;
                m_serverNode->isSubtypeOf(typeDefinition, UaNodeId(OpcUaId_FolderType, 0));
            } else if (reference.NodeClass == OpcUa_NodeClass_Variable) {
                types << typeDefinition;
                m_serverNode->isSubtypeOf(typeDefinition, UaNodeId(OpcUaId_PropertyType, 0));
            }
        }
    };
    // When every answer was known, the children are shown without a detour through a step.
    if (!m_serverAlive || QvelGuiQueue::answerFromWhatIsKnown(ask)) {
        then();
        return;
    }
    std::function<void()> fetch = m_serverNode->typeInfoFetch(types);
    // An empty function means that there is nothing to fetch for these types.
    if (!fetch) {
        then();
        return;
    }
    flow.step(std::move(fetch), std::move(then));
}

// Closes a browse, whether it succeeded or not, and calls those who waited for it. They must look
// at the node themselves to see what came.
void QvelAddressSpaceModel::endBrowse(QvelAddressSpaceNode* node, bool sort)
{
    if (sort)
        sortChildren(node);
    std::vector<std::function<void()>> waiters;
    const auto it = m_browsing.find(node);
    if (it != m_browsing.end()) {
        // The waiters are taken out and the entry erased before anyone is told. A waiter may start
        // a browse of the same node, which needs a fresh entry and may rearrange the map.
        waiters.swap(it->waiters);
        m_browsing.erase(it);
    }
    // A slot or a waiter may delete the model, so it is checked again before each call.
    const QPointer<QvelAddressSpaceModel> alive(this);
    if (inTree(node))
        emit browseEnded(indexOf(node), node->isFetched());
    for (std::function<void()>& waiter : waiters) {
        if (!alive)
            return;
        waiter();
    }
}

// Calls then once the node's browse has ended, or within this call when there is nothing to wait
// for. It also runs after a failed browse, so the node may still not be fetched; a caller that
// simply waited again could go round without end.
void QvelAddressSpaceModel::whenBrowsed(QvelAddressSpaceNode* node, std::function<void()> then)
{
    if (!node->isFetched() && !m_browsing.contains(node))
        browse(node);
    // Looked up only now, because browse() has just made the entry if it could start.
    const auto it = m_browsing.find(node);
    if (it == m_browsing.end()) {
        // Fetched already, or the server has gone.
        then();
        return;
    }
    it->waiters.push_back(std::move(then));
}

// Drops the browses below a node, and its own when withNode is set. It follows the parent links of
// the browsed nodes, so it has to run before those nodes are deleted.
void QvelAddressSpaceModel::forgetBrowses(const QvelAddressSpaceNode* node, bool withNode)
{
    std::vector<std::function<void()>> waiters;
    for (auto it = m_browsing.begin(); it != m_browsing.end();) {
        bool below = withNode && it.key() == node;
        for (const QvelAddressSpaceNode* p = it.key()->parent(); p && !below; p = p->parent())
            below = p == node;
        if (!below) {
            ++it;
            continue;
        }
        // The waiters are kept although their browse is dropped: a walk that is suspended on one
        // of these nodes would otherwise never end.
        for (std::function<void()>& waiter : it->waiters)
            waiters.push_back(std::move(waiter));
        it = m_browsing.erase(it);
    }
    if (waiters.empty())
        return;
    // Who waited goes on once the nodes have gone, and finds them gone.
    m_flows.start([alive = QPointer<QvelAddressSpaceModel>(this), waiters](QvelFlow& flow) {
        flow.then([alive, waiters] {
            for (const std::function<void()>& waiter : waiters) {
                if (!alive)
                    return;
                waiter();
            }
        });
    });
}

void QvelAddressSpaceModel::insertReferences(QvelAddressSpaceNode* node, const UaReferenceDescriptions& references)
{
    // Rows being inserted: the types were learnt beside the window, what is missing waits.
    const QvelGuiQueue::RowLookUps atOnce;
    // New targets only, each once, split into ordered ones and the rest.
    typedef std::pair<const OpcUa_ReferenceDescription*, UaNodeId> Target;
    // The entries point into the references passed in, which outlive both lists.
    QList<Target> ordered;
    QList<Target> others;
    QMap<UaNodeId, bool> seen;
    QMap<UaNodeId, bool> orderedTypes;
    const UaNodeId hasOrderedComponent(OpcUaId_HasOrderedComponent, 0);
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        const OpcUa_ReferenceDescription& reference = references[i];
        const UaNodeId target(reference.NodeId.NodeId);
        // After a BrowseNext that failed, the next browse starts from the beginning and brings the
        // children already kept once more; they are skipped here.
        if (node->child(target))
            continue;
        // lowerBound gives the first key not less than the target, so "target not less than key"
        // means equal: a duplicate within this answer. Otherwise the place serves as the hint for
        // the insertion.
        const auto place = seen.lowerBound(target);
        if (place != seen.end() && !(target < place.key()))
            continue;
        seen.insert(place, target, true);
        // A result uses few reference types: each is asked once.
        const UaNodeId referenceType(reference.ReferenceTypeId);
        auto known = orderedTypes.constFind(referenceType);
        if (known == orderedTypes.constEnd())
            known = orderedTypes.insert(referenceType, m_serverNode->isSubtypeOf(referenceType, hasOrderedComponent));
        (known.value() ? ordered : others) << Target(&reference, target);
    }
    const QModelIndex parent = indexOf(node);
    // A detached node has no place in the model, so its children are added without telling the
    // views.
    const bool announce = inTree(node);
    const UaNodeId propertyType(OpcUaId_PropertyType, 0);
    auto add = [this, node, &propertyType](const Target& target, bool isOrdered) {
        const OpcUa_ReferenceDescription* reference = target.first;
        const OpcUa_String* name = &reference->DisplayName.Text;
        auto* child = new QvelAddressSpaceNode(
            QString::fromUtf8(OpcUa_String_GetRawString(name), static_cast<int>(OpcUa_String_StrSize(name))),
            target.second, m_serverNode);
        // Before addChild, which chooses the row by this flag.
        child->setOrdered(isOrdered);
        node->addChild(child);
        child->setTypeDefinition(UaNodeId(reference->TypeDefinition.NodeId));
        child->setNodeClass(static_cast<int>(reference->NodeClass));
        // In OPC UA a property has no children of its own. Marked as fetched, it shows no expander
        // and is not browsed.
        if (child->typeDefinition() == propertyType)
            child->setFetched(true);
        m_serverNode->addReference(*reference);
    };
    // The announced rows must be the ones addChild will use. With 2 ordered children present and 3
    // new ones, rows 2 to 4 are announced, and each insertion goes to the end of the ordered run:
    // 2, 3, 4. An empty list is skipped, as it would announce a range ending before it starts.
    if (!ordered.isEmpty()) {
        const int first = node->orderedCount();
        if (announce)
            beginInsertRows(parent, first, first + ordered.size() - 1);
        for (const Target& target : ordered)
            add(target, true);
        if (announce)
            endInsertRows();
    }
    if (!others.isEmpty()) {
        // Counted after the ordered children went in, since they have moved the end of the list.
        const int first = node->children().size();
        if (announce)
            beginInsertRows(parent, first, first + others.size() - 1);
        for (const Target& target : others)
            add(target, false);
        if (announce)
            endInsertRows();
    }
}

void QvelAddressSpaceModel::sortChildren(QvelAddressSpaceNode* node)
{
    if (!inTree(node)) {
        node->sortChildren();
        return;
    }
    const QModelIndex parent = indexOf(node);
    // Views answer this signal by storing what they want to keep as persistent indexes. It must
    // come before the sort, and the list of those indexes is read only afterwards.
    emit layoutAboutToBeChanged({QPersistentModelIndex(parent)});
    {
        WaitCursor wait;
        node->sortChildren();
    }
    // Views keep their selection and expansion: persistent indexes follow their rows.
    const QModelIndexList persistent = persistentIndexList();
    if (!persistent.isEmpty()) {
        QHash<QvelAddressSpaceNode*, int> rows;
        const QList<QvelAddressSpaceNode*>& after = node->children();
        for (int i = 0; i < after.size(); ++i)
            rows.insert(after[i], i);
        QModelIndexList from;
        QModelIndexList to;
        for (const QModelIndex& index : persistent) {
            QvelAddressSpaceNode* n = this->node(index);
            // Only direct children have changed rows. Indexes deeper down keep their row under
            // their own parent and need no update.
            if (n && n->parent() == node) {
                from << index;
                to << createIndex(rows.value(n), 0, n);
            }
        }
        changePersistentIndexList(from, to);
    }
    emit layoutChanged({QPersistentModelIndex(parent)});
}

void QvelAddressSpaceModel::removeChildren(QvelAddressSpaceNode* node)
{
    // Without children there are no rows to announce, and only the flags are reset. No node
    // disappears, so the walks need not learn of it.
    if (node->children().isEmpty()) {
        node->clearChildren();
        return;
    }
    // Tells every suspended walk that node pointers it holds may be dead. The browses below are
    // then forgotten while their parent links can still be read.
    ++m_generation;
    forgetBrowses(node, false);
    // A view may react to the removal by fetching a node that is about to be deleted. While this
    // is set, browse() and canFetchMore refuse everything below the node.
    m_removing = node;
    beginRemoveRows(indexOf(node), 0, node->children().size() - 1);
    node->clearChildren();
    endRemoveRows();
    m_removing = nullptr;
}

// Empties a node and browses it again. A browse of the node itself that is still running is
// replaced, and its waiters then wait for the new one. If no browse can start, then is called at
// once.
void QvelAddressSpaceModel::rebrowse(QvelAddressSpaceNode* node, std::function<void()> then)
{
    // A view that answers the removal with a fetch would browse the node twice.
    m_rebrowsing = node;
    removeChildren(node);
    m_rebrowsing = nullptr;
    browse(node);
    if (then)
        whenBrowsed(node, std::move(then));
}

void QvelAddressSpaceModel::refresh(const QModelIndex& index)
{
    if (QvelAddressSpaceNode* n = node(index))
        rebrowse(n);
}

// The verb is a bit mask; in OPC UA 4 stands for a reference added and 8 for one deleted. A verb
// of 1, node added, is ignored, while 5 contains the 4 and leads to a new browse.
void QvelAddressSpaceModel::handleModelChange(const UaNodeId& nodeId, OpcUa_Byte verb)
{
    // Only added or deleted references change what a tree shows.
    if ((verb & (4 | 8)) == 0)
        return;
    QList<QvelAddressSpaceNode*> changed;
    // The nodes are gathered first and browsed afterwards, because a rebrowse deletes children and
    // would pull the lists away from under the recursion.
    handleModelChange(m_root, nodeId, changed);
    rebrowseInTurn(changed, 0);
}

void QvelAddressSpaceModel::rebrowseInTurn(const QList<QvelAddressSpaceNode*>& nodes, int next)
{
    // One after the other; a node removed by the browses before is left out.
    for (; next < nodes.size(); ++next) {
        if (!holds(nodes[next]))
            continue;
        // The next node is taken up by a waiter once this browse has ended, so the list travels
        // along by value.
        rebrowse(nodes[next], [this, nodes, next] { rebrowseInTurn(nodes, next + 1); });
        return;
    }
}

// Does not go below a match: its subtree is removed and read again anyway. The same NodeId may
// appear in several places of the tree, and each is noted.
void QvelAddressSpaceModel::handleModelChange(QvelAddressSpaceNode* node, const UaNodeId& nodeId,
                                              QList<QvelAddressSpaceNode*>& changed)
{
    for (QvelAddressSpaceNode* child : node->children()) {
        if (child->nodeId() == nodeId)
            changed << child;
        else
            handleModelChange(child, nodeId, changed);
    }
}

void QvelAddressSpaceModel::sltServerNodeChanged(QvelProjectNode*, QWidget*, QvelConnectionStatus status, uint)
{
    if (!m_highlightBox)
        return;
    // Clearing and filling the box would call the highlight slot with passing indexes. With the
    // signals blocked, the slot is called once by hand when the box is complete.
    const QSignalBlocker block(m_highlightBox);
    m_highlightBox->clear();
    if (status == QvelConnectionStatus::Connected) {
        const QStringList table = m_serverNode->namespaceTable();
        for (int i = 0; i < table.size(); ++i)
            m_highlightBox->addItem(QIcon(), tr("%1: %2").arg(i).arg(table[i]));
    }
    // This entry moves the namespaces down by one: namespace 2 sits at index 3, and
    // sltSetHighlightNamespace subtracts the 1 again.
    m_highlightBox->insertItem(0, QIcon(), tr("No Highlight"));
    m_highlightBox->setCurrentIndex(0);
    sltSetHighlightNamespace(0);
    for (int i = 0; i < m_highlightBox->count(); ++i)
        m_highlightBox->setItemData(i, m_highlightBox->itemText(i), Qt::ToolTipRole);
}

void QvelAddressSpaceModel::sltSetHighlightNamespace(int comboIndex)
{
    // Index 0, "No Highlight", becomes -1, and a box without a current entry gives -2. Neither
    // matches a namespace.
    const int ns = comboIndex - 1;
    if (ns == m_highlightNamespace)
        return;
    const int old = m_highlightNamespace;
    m_highlightNamespace = ns;
    highlightChanged(m_root, old, ns);
}

void QvelAddressSpaceModel::highlightChanged(QvelAddressSpaceNode* node, int oldNamespace, int newNamespace)
{
    const int ns = node->nodeId().namespaceIndex();
    // Only nodes that lose or gain the bold font are repainted; the others are passed over, but
    // their children are still visited.
    if (ns == oldNamespace || ns == newNamespace) {
        const QModelIndex index = indexOf(node);
        emit dataChanged(index, index, {Qt::FontRole});
    }
    for (QvelAddressSpaceNode* child : node->children())
        highlightChanged(child, oldNamespace, newNamespace);
}

// A locate: up to Root along the first parent the server names, then down again.
struct QvelAddressSpaceModel::LocateWalk
{
    UaNodeId current;
    // Inverse browses that may still be made. It ends a climb whose parents run in a circle.
    int counter = 0;
    OpcUa_UInt32 timeout = 10000;
    QList<UaNodeId> path; // topmost first, ending with the node looked for
    std::shared_ptr<void> cursor;
    // On the way down: the node reached, the element of the path looked for among its
    // children, and whether the node's browse was waited for.
    QvelAddressSpaceNode* at = nullptr;
    int step = 0;
    bool waited = false;
    // The model's generation when the way down began; a different one means that nodes have been
    // removed since.
    quint64 generation = 0;
    QvelAddressSpaceModel::Located done;
};

// Calls done within this call when the node is the root or is already loaded. Otherwise it climbs
// to Root on the server and comes down again, browsing the nodes on the way. An invalid index
// means that the node was not reached.
void QvelAddressSpaceModel::locateNode(const UaNodeId& nodeId, Located done)
{
    if (nodeId == UaNodeId(OpcUaId_RootFolder, 0)) {
        done(indexOf(m_root));
        return;
    }

    // The loaded tree first, breadth first, each NodeId expanded once.
    QList<QvelAddressSpaceNode*> queue{m_root};
    // A node can hang below several parents, and hierarchical references can form circles.
    // Expanding each NodeId once keeps the search from visiting equal subtrees again.
    QSet<QString> queued;
    for (int i = 0; i < queue.size(); ++i) {
        for (QvelAddressSpaceNode* child : queue[i]->children()) {
            if (child->nodeId() == nodeId) {
                done(indexOf(child));
                return;
            }
            if (!queued.contains(text(child->nodeId().toFullString()))) {
                queued.insert(text(child->nodeId().toFullString()));
                queue << child;
            }
        }
    }
    if (!m_serverAlive)
        return;

    auto walk = std::make_shared<LocateWalk>();
    walk->current = nodeId;
    walk->counter = setting(QStringLiteral("General.MaxBrowseNextCalls"), 1000).toInt();
    walk->timeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.BrowseTimeout"), 10000).toInt());
    walk->done = std::move(done);
    m_flows.start([this, walk](QvelFlow& flow) { walkUp(flow, walk); });
}

// One call is one level of the climb, repeated by the step's done. For C below B below A below
// Root, the path grows to A, B, C and the current node becomes Root, which is not part of the
// path. With a counter of 3 this just succeeds; a node one level deeper would not be reached.
void QvelAddressSpaceModel::walkUp(QvelFlow flow, const std::shared_ptr<LocateWalk>& walk)
{
    const UaNodeId root(OpcUaId_RootFolder, 0);
    if (walk->current != root && walk->counter >= 1) {
        walk->path.prepend(walk->current);
        if (!walk->cursor)
            walk->cursor = waitCursor();
        auto answer = std::make_shared<BrowseAnswer>();
        UaSession* session = m_session;
        const UaNodeId current = walk->current;
        const OpcUa_UInt32 timeout = walk->timeout;
        flow.step(
            [session, current, timeout, answer] {
                ServiceSettings settings;
                settings.callTimeout = timeout;
                BrowseRequestSettings request;
                // Any one parent will do, because the aim is a way to Root and not every way.
                request.maxReferencesToReturn = 1;
                request.browseDirection = OpcUa_BrowseDirection_Inverse;
                request.referenceTypeId = UaNodeId(OpcUaId_HierarchicalReferences, 0);
                request.includeSubtype = OpcUa_True;
                request.nodeClassMask = 0;
                request.resultMask = 0;
                answer->status =
                    session->browse(settings, current, request, answer->continuationPoint, answer->references);
            },
            [this, flow, walk, answer] {
                const QString currentText = text(walk->current.toString());
                const OpcUa_StatusCode status = answer->status.statusCode();
                if (!OpcUa_IsGood(status)) {
                    log(QvelLogLevel::Error, tr("Browse inverse on node '%1' failed with error '%2'.")
                                                 .arg(currentText, qvelStatusText(status)));
                } else if (answer->references.length() == 0) {
                    log(QvelLogLevel::Info,
                        tr("Browse inverse on node '%1' returned no references.").arg(currentText));
                } else {
                    walk->current = UaNodeId(answer->references[0].NodeId.NodeId);
                    --walk->counter;
                    walkUp(flow, walk);
                    return;
                }
                // The walk stops here.
                walk->counter = 0;
                walkUp(flow, walk);
            });
        return;
    }
    // The climb is over. On the way down each browse holds a wait cursor of its own.
    walk->cursor.reset();
    if (walk->current != root) {
        log(QvelLogLevel::Info,
            tr("Browse inverse did not lead to root folder, cannot locate node in address space."));
        walk->done(QModelIndex());
        return;
    }
    walk->at = m_root;
    walk->generation = m_generation;
    walkDown(walk);
}

// Goes one level deeper per turn of the loop. It returns when a browse has to be waited for and is
// called again by that browse's waiter, with all its state in the walk.
void QvelAddressSpaceModel::walkDown(const std::shared_ptr<LocateWalk>& walk)
{
    for (;;) {
        QvelAddressSpaceNode* at = walk->at;
        // What happened meanwhile may have removed the way down.
        if (m_generation != walk->generation && !holds(at)) {
            // The generation is compared first, so the whole tree is searched only if something
            // was removed since the way down began.
            walk->done(QModelIndex());
            return;
        }
        // Fetched first when it is not, and a browse that runs is waited for.
        if (!walk->waited && at != m_rebrowsing && (!at->isFetched() || m_browsing.contains(at))) {
            // Remembers that this node had its chance. If the browse failed, the walk goes on with
            // the children there are instead of asking forever.
            walk->waited = true;
            whenBrowsed(at, [this, walk] { walkDown(walk); });
            return;
        }
        walk->waited = false;
        // The step stays inside the path, as the check for the last element below returns before
        // it could pass the end.
        const UaNodeId& wanted = walk->path[walk->step];
        QvelAddressSpaceNode* found = nullptr;
        for (QvelAddressSpaceNode* child : at->children()) {
            if (child->nodeId() == wanted) {
                found = child;
                break;
            }
        }
        // A child can be missing although the server named this way: the climb follows all
        // hierarchical references, while the tree may use a narrower reference type or node class
        // mask.
        if (!found || walk->step + 1 == walk->path.size()) {
            walk->done(found ? indexOf(found) : QModelIndex());
            return;
        }
        walk->at = found;
        ++walk->step;
    }
}

// A collection of descendants, level by level.
struct QvelAddressSpaceModel::CollectWalk
{
    UaNodeId nodeId;
    uint mask = 0;
    uint limit = 0;  // 0: none
    // With a limit set, each level takes its size from this budget. It bounds the work even when
    // few nodes match the mask.
    uint budget = 0; // nodes that may still be browsed
    QList<UaNodeId> nodeIds;
    QStringList displayNames;
    // The full NodeId strings already in the result, since a node can be met along several ways.
    QSet<QString> collected;
    // The start node when the tree has no node of that NodeId; its subtree goes with it.
    std::unique_ptr<QvelAddressSpaceNode> detached;
    QList<QvelAddressSpaceNode*> level;
    QList<QvelAddressSpaceNode*> next;
    // These flags and the position below make collectLevels resumable: it can return in the middle
    // of a level and carry on there later.
    bool counted = false; // the level's nodes are collected
    int taken = 0;        // nodes of the level whose children are in next
    bool waited = false;  // the browse of the level's next node was waited for
    quint64 generation = 0;
    std::shared_ptr<void> cursor;
    QvelAddressSpaceModel::Collected done;
};

// Finds the start node, then gathers the descendants whose class is in the mask. When the start
// node can't be located, the invalid index turns into null, and the collection works on a node
// outside the tree.
void QvelAddressSpaceModel::collectChildren(const UaNodeId& nodeId, uint nodeClassMask, Collected done)
{
    auto walk = std::make_shared<CollectWalk>();
    walk->nodeId = nodeId;
    walk->mask = nodeClassMask;
    walk->limit = setting(QStringLiteral("General.MaxRecursiveChildNodes"), 0).toUInt();
    walk->done = std::move(done);
    locateNode(walk->nodeId, [this, walk](const QModelIndex& index) { collectFrom(walk, node(index)); });
}

void QvelAddressSpaceModel::collectFrom(const std::shared_ptr<CollectWalk>& walk, QvelAddressSpaceNode* start)
{
    if (!m_serverAlive)
        return;
    if (!start) {
        // Owned by the walk and without a parent, so whatever is browsed below it stays invisible
        // to the views and is deleted with the walk.
        walk->detached.reset(new QvelAddressSpaceNode(QString(), walk->nodeId, m_serverNode));
        start = walk->detached.get();
    }
    walk->cursor = waitCursor();
    walk->generation = m_generation;
    auto begin = [this, walk, start] {
        if (collectStopped(walk)) {
            endCollect(walk);
            return;
        }
        // The start node itself is not collected, only what lies below it. If its browse failed,
        // the list is empty and so is the result.
        walk->level = start->children();
        walk->budget = walk->limit;
        collectLevels(walk);
    };
    if (start->isFetched())
        begin();
    else
        whenBrowsed(start, std::move(begin));
}

bool QvelAddressSpaceModel::collectStopped(const std::shared_ptr<CollectWalk>& walk) const
{
    // Nodes held here may have been removed meanwhile: the walk stops with what it has.
    return !m_serverAlive || m_generation != walk->generation;
}

// Handles one level after another: first it collects the matching nodes, then it browses each node
// for the next level. It returns whenever it must wait and is entered again through goOn, which
// first checks that the held nodes are still valid.
void QvelAddressSpaceModel::collectLevels(const std::shared_ptr<CollectWalk>& walk)
{
    const uint limit = walk->limit;
    const auto goOn = [this, walk] {
        if (collectStopped(walk))
            endCollect(walk);
        else
            collectLevels(walk);
    };
    while (!walk->level.isEmpty()) {
        // Keeps a level from being collected a second time when the function is entered again in
        // the middle of it.
        if (!walk->counted) {
            for (QvelAddressSpaceNode* n : walk->level) {
                if (limit != 0 && static_cast<uint>(walk->nodeIds.size()) >= limit)
                    break;
                const QString key = text(n->nodeId().toFullString());
                // Node classes are single bits in OPC UA: a mask of 3 takes objects (1) and
                // variables (2) but not methods (4). A node that does not match is still browsed,
                // as matching ones may lie below it.
                if ((static_cast<uint>(n->nodeClass()) & walk->mask) != 0 && !walk->collected.contains(key)) {
                    walk->collected.insert(key);
                    walk->nodeIds << n->nodeId();
                    walk->displayNames << n->displayName();
                }
            }
            if (limit != 0 && static_cast<uint>(walk->nodeIds.size()) == limit) {
                log(QvelLogLevel::Info,
                    tr("Maximum number of matching child nodes reached (setting 'General.MaxRecursiveChildNodes')"));
                endCollect(walk);
                return;
            }
            // With a limit of 100, a first level of 30 nodes leaves 70. A next level of 70 or more
            // is still collected but not browsed, which also keeps the subtraction below from
            // passing zero.
            if (limit != 0 && static_cast<uint>(walk->level.size()) >= walk->budget) {
                log(QvelLogLevel::Info,
                    tr("Maximum number of browsed child nodes reached (setting 'General.MaxRecursiveChildNodes')"));
                endCollect(walk);
                return;
            }
            // Without a limit the unsigned value wraps around, but then nothing reads it.
            walk->budget -= static_cast<uint>(walk->level.size());
            walk->counted = true;
            walk->taken = 0;
            walk->next.clear();
        }
        // Browsed in order; the next level starts with the last node's children.
        while (walk->taken < walk->level.size()) {
            QvelAddressSpaceNode* n = walk->level[walk->taken];
            // Each node is waited for once. If its browse failed, the second visit takes the
            // children it has and moves on.
            if (!n->isFetched() && !walk->waited) {
                walk->waited = true;
                whenBrowsed(n, goOn);
                return;
            }
            walk->waited = false;
            // Children go in front of those gathered so far: a level of A and B gives B's children
            // first, then A's.
            walk->next = n->children() + walk->next;
            ++walk->taken;
            // Every ten nodes the window gets its turn.
            if ((walk->level.size() - walk->taken) % 10 == 0) {
                // Counted by the nodes left: a level of 25 pauses after 5, 15 and 25. After the
                // last pause the function is entered again with nothing left to take and moves on
                // to the next level.
                m_flows.start([goOn](QvelFlow& flow) { flow.then(goOn); });
                return;
            }
        }
        walk->level = walk->next;
        walk->next.clear();
        walk->counted = false;
    }
    endCollect(walk);
}

// Ends a collection that is complete, has met a limit or was stopped. After a stop through removed
// nodes the caller still gets what was collected until then; once the server has gone, done is not
// called.
void QvelAddressSpaceModel::endCollect(const std::shared_ptr<CollectWalk>& walk)
{
    walk->cursor.reset();
    // The detached subtree is deleted with the walk, so no running browse may keep one of its
    // nodes as a key.
    if (walk->detached)
        forgetBrowses(walk->detached.get(), true);
    Collected done = std::move(walk->done);
    // A moved-from function has no defined content. Emptying it makes sure that a second call
    // finds nothing to run.
    walk->done = nullptr;
    if (done && m_serverAlive)
        done(walk->nodeIds, walk->displayNames);
}
