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

#include "qvelguiqueue.h"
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

// The wait cursor while a synchronous call blocks the GUI.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// What the tree asks of new children's types (the order of a reference, a folder's
// or a property's icon), learnt beside the window before the children are shown, so
// that painting them never waits for a server.
void learnTypes(QvelProjectNodeServer* server, const UaReferenceDescriptions& references)
{
    QMap<UaNodeId, bool> seen;
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        const OpcUa_ReferenceDescription& reference = references[i];
        const UaNodeId referenceType(reference.ReferenceTypeId);
        if (!seen.contains(referenceType)) {
            seen.insert(referenceType, true);
            server->isSubtypeOf(referenceType, UaNodeId(OpcUaId_HasOrderedComponent, 0));
        }
        const UaNodeId typeDefinition(reference.TypeDefinition.NodeId);
        if (typeDefinition.isNull() || seen.contains(typeDefinition))
            continue;
        seen.insert(typeDefinition, true);
        if (reference.NodeClass == OpcUa_NodeClass_Object)
            server->isSubtypeOf(typeDefinition, UaNodeId(OpcUaId_FolderType, 0));
        else if (reference.NodeClass == OpcUa_NodeClass_Variable)
            server->isSubtypeOf(typeDefinition, UaNodeId(OpcUaId_PropertyType, 0));
    }
}

// However the setting reads, the loop of BrowseNext calls stops here.
constexpr int maximumReferencesPerNode = 1000000;

} // namespace

QvelAddressSpaceNode::QvelAddressSpaceNode(const QString& displayName, const UaNodeId& nodeId,
                                           QvelProjectNodeServer* serverNode)
    : m_displayName(displayName), m_nodeId(nodeId), m_serverNode(serverNode)
{
}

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
    if (m_row < 0 || m_row >= siblings.size() || siblings.at(m_row) != this)
        m_row = siblings.indexOf(const_cast<QvelAddressSpaceNode*>(this));
    return m_row;
}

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
    if (child->isOrdered())
        m_children.insert(orderedCount(), child);
    else
        m_children.append(child);
    child->m_parent = this;
    child->m_row = child->isOrdered() ? -1 : m_children.size() - 1;
    setFlag(HasChildren, true);
}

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
    std::vector<std::pair<QStringView, QvelAddressSpaceNode*>> rest;
    rest.reserve(static_cast<size_t>(m_children.size() - first));
    for (int i = first; i < m_children.size(); ++i)
        rest.emplace_back(m_children[i]->m_displayName, m_children[i]);
    std::sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) {
        return QtPrivate::compareStrings(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    for (size_t i = 0; i < rest.size(); ++i) {
        m_children[first + static_cast<int>(i)] = rest[i].second;
        rest[i].second->m_row = first + static_cast<int>(i);
    }
}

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

QvelAddressSpaceModel::QvelAddressSpaceModel(QvelProjectNodeServer* serverNode, QComboBox* highlightBox,
                                             QObject* parent)
    : QAbstractItemModel(parent),
      m_serverNode(serverNode),
      m_serverAlive(serverNode),
      m_highlightBox(highlightBox),
      m_session(serverNode->session()),
      m_referenceTypeId(OpcUaId_HierarchicalReferences, 0)
{
    m_root = new QvelAddressSpaceNode(tr("Root"), UaNodeId(OpcUaId_RootFolder, 0), serverNode);
    m_root->setNodeClass(OpcUa_NodeClass_Object);
    m_root->setTypeDefinition(UaNodeId(OpcUaId_FolderType, 0));
    if (highlightBox) {
        connect(highlightBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &QvelAddressSpaceModel::sltSetHighlightNamespace);
        connect(serverNode, &QvelProjectNodeServer::serverNodeChanged, this,
                [this](QvelProjectNode* node, QWidget* widget, QvelConnectionStatus status, uint serverId,
                       const NamespaceMap&) { sltServerNodeChanged(node, widget, status, serverId); });
        const QvelConnectionStatus status = serverNode->state();
        if (status == QvelConnectionStatus::Connected || status == QvelConnectionStatus::ConnectionInterrupted)
            sltServerNodeChanged(serverNode, nullptr, QvelConnectionStatus::Connected, serverNode->serverId());
    }
    browse(m_root);
}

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
    QString name;
    const ProjectServerId serverId = serverNode->serverId();
    UaSession* session = serverNode->session();
    QvelGuiQueue::runServiceCall([&] {
        QvelNodeTypeCache cache(serverId, session);
        name = cache.typeName(startNodeId, false);
    });
    m_root = new QvelAddressSpaceNode(name, startNodeId, serverNode);
    browse(m_root);
}

QvelAddressSpaceModel::~QvelAddressSpaceModel()
{
    delete m_root;
}

QvelAddressSpaceNode* QvelAddressSpaceModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelAddressSpaceNode*>(index.internalPointer()) : nullptr;
}

QModelIndex QvelAddressSpaceModel::indexOf(QvelAddressSpaceNode* node) const
{
    return node ? createIndex(node->row(), 0, node) : QModelIndex();
}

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

bool QvelAddressSpaceModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    const QvelAddressSpaceNode* n = node(parent);
    return !n->isFetched() || n->hasChildNodes();
}

bool QvelAddressSpaceModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && !node(parent)->isFetched() && node(parent) != m_rebrowsing &&
           !m_browsing.contains(node(parent));
}

void QvelAddressSpaceModel::fetchMore(const QModelIndex& parent)
{
    QvelAddressSpaceNode* n = node(parent);
    if (!n || n->isFetched() || n == m_rebrowsing || m_browsing.contains(n))
        return;
    const QPointer<QvelAddressSpaceModel> alive(this);
    const quint64 generation = m_generation;
    browse(n);
    // A view fetches from inside its own handling of an expand, which the browse's
    // served events ran into: when they removed nodes (a Disconnect, a rebrowse),
    // the views start afresh once that handling is over rather than keep rows of
    // nodes that are gone.
    if (alive && m_generation != generation)
        QMetaObject::invokeMethod(this, [this] {
            beginResetModel();
            endResetModel();
        }, Qt::QueuedConnection);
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
        if ((n->nodeClass() == OpcUa_NodeClass_Object || n->nodeClass() == OpcUa_NodeClass_ObjectType) &&
            m_serverNode->hasIcon(n->nodeId()))
            return QIcon(m_serverNode->nodeIcon(n->nodeId()));
        return n->icon();
    case Qt::FontRole:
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
    for (int i = 0; i < queue.size(); ++i) {
        if (queue[i] == node)
            return true;
        for (const QvelAddressSpaceNode* child : queue[i]->children())
            queue << child;
    }
    return false;
}

bool QvelAddressSpaceModel::serve(const QvelAddressSpaceNode* node, const std::function<void()>& call)
{
    const QPointer<QvelAddressSpaceModel> alive(this);
    const quint64 generation = m_generation;
    const bool detached = node && !inTree(node);
    {
        WaitCursor wait;
        QvelGuiQueue::runServiceCall(call);
    }
    if (!alive || !m_serverAlive)
        return false;
    return !node || detached || m_generation == generation || holds(node);
}

QvelAddressSpaceModel::Browsing::Browsing(QvelAddressSpaceModel* model, const QvelAddressSpaceNode* node)
    : m_model(model), m_node(node)
{
    model->m_browsing.insert(node);
}

QvelAddressSpaceModel::Browsing::~Browsing()
{
    if (m_model)
        m_model->m_browsing.remove(m_node);
}

bool QvelAddressSpaceModel::inTree(const QvelAddressSpaceNode* node) const
{
    while (node->parent())
        node = node->parent();
    return node == m_root;
}

void QvelAddressSpaceModel::browse(QvelAddressSpaceNode* node)
{
    ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.BrowseTimeout"), 10000).toInt());
    BrowseRequestSettings request;
    request.maxReferencesToReturn =
        static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.MaxReferencesToReturn"), 100).toInt());
    request.browseDirection = OpcUa_BrowseDirection_Forward;
    request.referenceTypeId = m_referenceTypeId;
    request.includeSubtype = OpcUa_True;
    request.nodeClassMask = m_nodeClassMask;
    request.resultMask = m_resultMask;
    int calls = setting(QStringLiteral("General.MaxBrowseNextCalls"), 1000).toInt();
    const bool unlimited = calls < 0;
    const QString nodeText = text(node->nodeId().toString());

    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    UaStatus status;
    UaSession* session = m_session;
    QvelProjectNodeServer* server = m_serverNode;
    const UaNodeId nodeId = node->nodeId();
    // The node is not fetched again while its browse runs, however often a view asks.
    const Browsing browsing(this, node);
    if (!serve(node, [&] {
            status = session->browse(settings, nodeId, request, continuationPoint, references);
            learnTypes(server, references);
        }))
        return;
    if (!OpcUa_IsGood(status.statusCode())) {
        log(QvelLogLevel::Error, tr("Browse on node '%1' failed with error '%2'.").arg(nodeText, qvelStatusText(status.statusCode())));
        return;
    }
    log(QvelLogLevel::Info, tr("Browse on node '%1' succeeded.").arg(nodeText));
    node->setFetched(true);
    insertReferences(node, references);
    int received = static_cast<int>(references.length());

    while (continuationPoint.length() > 0) {
        references.clear();
        if (!serve(node, [&] {
                status = session->browseNext(settings, OpcUa_False, continuationPoint, references);
                learnTypes(server, references);
            }))
            return;
        const bool failed = !OpcUa_IsGood(status.statusCode());
        if (failed) {
            log(QvelLogLevel::Error, tr("BrowseNext on node '%1' failed with error '%2'.").arg(nodeText, qvelStatusText(status.statusCode())));
            // What came is kept; the next expand asks for the rest.
            node->setFetched(false);
        } else {
            log(QvelLogLevel::Info, tr("BrowseNext on node '%1' succeeded.").arg(nodeText));
            insertReferences(node, references);
            received += static_cast<int>(references.length());
        }
        if (!unlimited)
            --calls;
        // A failed call may not have consumed the point (a lost connection answers
        // at once), and a server may hand out points without end: both stop here,
        // whatever the setting says.
        const bool limited = unlimited ? received >= maximumReferencesPerNode : calls <= 0;
        if (continuationPoint.length() > 0 && (failed || limited)) {
            if (limited)
                log(QvelLogLevel::Error, tr("Server returned more ContinuationPoints than accepted by setting "
                            "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."));
            UaReferenceDescriptions released;
            if (!serve(node, [&] { session->browseNext(settings, OpcUa_True, continuationPoint, released); }))
                return;
            break;
        }
    }
    sortChildren(node);
}

void QvelAddressSpaceModel::insertReferences(QvelAddressSpaceNode* node, const UaReferenceDescriptions& references)
{
    // Rows being inserted: the types were learnt beside the window, what is missing waits.
    const QvelGuiQueue::RowLookUps atOnce;
    // New targets only, each once, split into ordered ones and the rest.
    typedef std::pair<const OpcUa_ReferenceDescription*, UaNodeId> Target;
    QList<Target> ordered;
    QList<Target> others;
    QMap<UaNodeId, bool> seen;
    QMap<UaNodeId, bool> orderedTypes;
    const UaNodeId hasOrderedComponent(OpcUaId_HasOrderedComponent, 0);
    for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
        const OpcUa_ReferenceDescription& reference = references[i];
        const UaNodeId target(reference.NodeId.NodeId);
        if (node->child(target))
            continue;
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
    const bool announce = inTree(node);
    const UaNodeId propertyType(OpcUaId_PropertyType, 0);
    auto add = [this, node, &propertyType](const Target& target, bool isOrdered) {
        const OpcUa_ReferenceDescription* reference = target.first;
        const OpcUa_String* name = &reference->DisplayName.Text;
        auto* child = new QvelAddressSpaceNode(
            QString::fromUtf8(OpcUa_String_GetRawString(name), static_cast<int>(OpcUa_String_StrSize(name))),
            target.second, m_serverNode);
        child->setOrdered(isOrdered);
        node->addChild(child);
        child->setTypeDefinition(UaNodeId(reference->TypeDefinition.NodeId));
        child->setNodeClass(static_cast<int>(reference->NodeClass));
        if (child->typeDefinition() == propertyType)
            child->setFetched(true);
        m_serverNode->addReference(*reference);
    };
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
    if (node->children().isEmpty()) {
        node->clearChildren();
        return;
    }
    ++m_generation;
    beginRemoveRows(indexOf(node), 0, node->children().size() - 1);
    node->clearChildren();
    endRemoveRows();
}

void QvelAddressSpaceModel::rebrowse(QvelAddressSpaceNode* node)
{
    // A view that answers the removal with a fetch would browse the node twice.
    m_rebrowsing = node;
    removeChildren(node);
    m_rebrowsing = nullptr;
    browse(node);
}

void QvelAddressSpaceModel::refresh(const QModelIndex& index)
{
    if (QvelAddressSpaceNode* n = node(index))
        rebrowse(n);
}

void QvelAddressSpaceModel::handleModelChange(const UaNodeId& nodeId, OpcUa_Byte verb)
{
    // Only added or deleted references change what a tree shows.
    if ((verb & (4 | 8)) == 0)
        return;
    QList<QvelAddressSpaceNode*> changed;
    handleModelChange(m_root, nodeId, changed);
    // Each browse serves events, which may take the model or the other nodes away.
    const QPointer<QvelAddressSpaceModel> alive(this);
    for (QvelAddressSpaceNode* node : changed) {
        if (!alive)
            return;
        if (holds(node))
            rebrowse(node);
    }
}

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
    const QSignalBlocker block(m_highlightBox);
    m_highlightBox->clear();
    if (status == QvelConnectionStatus::Connected) {
        const QStringList table = m_serverNode->namespaceTable();
        for (int i = 0; i < table.size(); ++i)
            m_highlightBox->addItem(QIcon(), tr("%1: %2").arg(i).arg(table[i]));
    }
    m_highlightBox->insertItem(0, QIcon(), tr("No Highlight"));
    m_highlightBox->setCurrentIndex(0);
    sltSetHighlightNamespace(0);
    for (int i = 0; i < m_highlightBox->count(); ++i)
        m_highlightBox->setItemData(i, m_highlightBox->itemText(i), Qt::ToolTipRole);
}

void QvelAddressSpaceModel::sltSetHighlightNamespace(int comboIndex)
{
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
    if (ns == oldNamespace || ns == newNamespace) {
        const QModelIndex index = indexOf(node);
        emit dataChanged(index, index, {Qt::FontRole});
    }
    for (QvelAddressSpaceNode* child : node->children())
        highlightChanged(child, oldNamespace, newNamespace);
}

QModelIndex QvelAddressSpaceModel::locateNode(const UaNodeId& nodeId)
{
    if (nodeId == UaNodeId(OpcUaId_RootFolder, 0))
        return indexOf(m_root);

    // The loaded tree first, breadth first, each NodeId expanded once.
    QList<QvelAddressSpaceNode*> queue{m_root};
    QSet<QString> queued;
    for (int i = 0; i < queue.size(); ++i) {
        for (QvelAddressSpaceNode* child : queue[i]->children()) {
            if (child->nodeId() == nodeId)
                return indexOf(child);
            if (!queued.contains(text(child->nodeId().toFullString()))) {
                queued.insert(text(child->nodeId().toFullString()));
                queue << child;
            }
        }
    }

    // Up to Root along the first parent the server names.
    ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.BrowseTimeout"), 10000).toInt());
    BrowseRequestSettings request;
    request.maxReferencesToReturn = 1;
    request.browseDirection = OpcUa_BrowseDirection_Inverse;
    request.referenceTypeId = UaNodeId(OpcUaId_HierarchicalReferences, 0);
    request.includeSubtype = OpcUa_True;
    request.nodeClassMask = 0;
    request.resultMask = 0;
    int counter = setting(QStringLiteral("General.MaxBrowseNextCalls"), 1000).toInt();
    QList<UaNodeId> path;
    UaNodeId current = nodeId;
    const UaNodeId root(OpcUaId_RootFolder, 0);
    while (current != root && counter >= 1) {
        path.prepend(current);
        UaByteString continuationPoint;
        UaReferenceDescriptions references;
        UaStatus status;
        UaSession* session = m_session;
        if (!serve(nullptr, [&] { status = session->browse(settings, current, request, continuationPoint, references); }))
            return QModelIndex();
        const QString currentText = text(current.toString());
        if (!OpcUa_IsGood(status.statusCode())) {
            log(QvelLogLevel::Error, tr("Browse inverse on node '%1' failed with error '%2'.").arg(currentText, qvelStatusText(status.statusCode())));
            break;
        }
        if (references.length() == 0) {
            log(QvelLogLevel::Info, tr("Browse inverse on node '%1' returned no references.").arg(currentText));
            break;
        }
        current = UaNodeId(references[0].NodeId.NodeId);
        --counter;
    }
    if (current != root) {
        log(QvelLogLevel::Info, tr("Browse inverse did not lead to root folder, cannot locate node in address space."));
        return QModelIndex();
    }

    // Down again, fetching what is not loaded; the events served meanwhile may take
    // the model away or remove the way down.
    const QPointer<QvelAddressSpaceModel> alive(this);
    QModelIndex index = indexOf(m_root);
    if (canFetchMore(index))
        fetchMore(index);
    for (int i = 0; i < path.size(); ++i) {
        if (!alive)
            return QModelIndex();
        QvelAddressSpaceNode* parentNode = node(index);
        if (!holds(parentNode))
            return QModelIndex();
        QvelAddressSpaceNode* found = nullptr;
        for (QvelAddressSpaceNode* child : parentNode->children()) {
            if (child->nodeId() == path[i]) {
                found = child;
                break;
            }
        }
        if (!found)
            return QModelIndex();
        index = indexOf(found);
        if (i + 1 < path.size() && canFetchMore(index))
            fetchMore(index);
    }
    return index;
}

void QvelAddressSpaceModel::collectChildren(UaNodeId nodeId, uint nodeClassMask, QList<UaNodeId>& nodeIds,
                                            QStringList& displayNames)
{
    const uint limit = setting(QStringLiteral("General.MaxRecursiveChildNodes"), 0).toUInt();
    nodeIds.clear();
    displayNames.clear();
    std::unique_ptr<QvelAddressSpaceNode> detached;
    // Browses serve events, which may take the model or its server away, or remove
    // nodes held here: each stops the walk with what was collected.
    const QPointer<QvelAddressSpaceModel> alive(this);
    QvelAddressSpaceNode* start = node(locateNode(nodeId));
    if (!alive || !m_serverAlive)
        return;
    if (!start) {
        detached.reset(new QvelAddressSpaceNode(QString(), nodeId, m_serverNode));
        start = detached.get();
    }
    WaitCursor wait;
    const quint64 generation = m_generation;
    if (!start->isFetched())
        browse(start);
    if (!alive || !m_serverAlive || m_generation != generation)
        return;
    QList<QvelAddressSpaceNode*> level = start->children();
    uint budget = limit;
    QSet<QString> collected;
    while (!level.isEmpty()) {
        for (QvelAddressSpaceNode* n : level) {
            if (limit != 0 && static_cast<uint>(nodeIds.size()) >= limit)
                break;
            const QString key = text(n->nodeId().toFullString());
            if ((static_cast<uint>(n->nodeClass()) & nodeClassMask) != 0 && !collected.contains(key)) {
                collected.insert(key);
                nodeIds << n->nodeId();
                displayNames << n->displayName();
            }
        }
        if (limit != 0 && static_cast<uint>(nodeIds.size()) == limit) {
            log(QvelLogLevel::Info, tr("Maximum number of matching child nodes reached (setting 'General.MaxRecursiveChildNodes')"));
            return;
        }
        if (limit != 0 && static_cast<uint>(level.size()) >= budget) {
            log(QvelLogLevel::Info, tr("Maximum number of browsed child nodes reached (setting 'General.MaxRecursiveChildNodes')"));
            return;
        }
        budget -= static_cast<uint>(level.size());
        // Browsed in order; the next level starts with the last node's children.
        QList<QvelAddressSpaceNode*> next;
        for (int i = 0; i < level.size(); ++i) {
            QvelAddressSpaceNode* n = level[i];
            if (!n->isFetched()) {
                browse(n);
                if (!alive || !m_serverAlive || m_generation != generation)
                    return;
            }
            next = n->children() + next;
            if ((level.size() - 1 - i) % 10 == 0) {
                QCoreApplication::processEvents();
                // Events may have removed nodes held here, or taken the model or
                // its server away: stop with what was collected.
                if (!alive || !m_serverAlive || m_generation != generation)
                    return;
            }
        }
        level = next;
    }
}
