/*
 * Holds the project as a tree of nodes and shows it to Qt views: one root, under it the servers
 * folder at row 0 and the documents folder at row 1, with their entries below. Each valid index
 * carries its node in internalPointer, which the model functions cast back. Adding and removing
 * wrap the list change in Qt's begin and end calls, and sltNodeChanged turns a node's own signal
 * into dataChanged. Other threads look servers up, so addServer and removeServer change that list
 * under m_serversLock.
 */
#include "qvelprojectmodel.h"

#include "qvelicon.h"
#include "qvelprompt.h"

Q_DECLARE_METATYPE(QvelConnectionStatus)

QvelProjectNode::QvelProjectNode(const QString& name)
    : m_name(name)
{
}

QvelProjectNode::~QvelProjectNode()
{
    // A child does not take itself off its parent's list when deleted, so a listed node has to go
    // through removeChild before it is deleted elsewhere, or it would be deleted here again.
    for (QvelProjectNode* child : m_children)
        delete child;
}

QIcon QvelProjectNode::icon() const
{
    return qvelIcon(QStringLiteral(":/images/folder.png"));
}

bool QvelProjectNode::setData(const QVariant&, int)
{
    return false;
}

int QvelProjectNode::row() const
{
    if (!m_parent)
        return 0;
    // A loaded project asks for the node just added at the end, once per server.
    const QList<QvelProjectNode*>& siblings = m_parent->m_children;
    if (!siblings.isEmpty() && siblings.last() == this)
        return siblings.size() - 1;
    return siblings.indexOf(const_cast<QvelProjectNode*>(this));
}

void QvelProjectNode::addChild(QvelProjectNode* node)
{
    m_children.append(node);
    node->m_parent = this;
}

// Only unlists the node: it is not deleted and is the caller's to end from then on.
int QvelProjectNode::removeChild(QvelProjectNode* node)
{
    // A node is listed once; stopping at it keeps clearing a project linear.
    return m_children.removeOne(node) ? 1 : 0;
}

QvelProjectNodeDocument::QvelProjectNodeDocument(const QString& name, const QString& documentType)
    : QvelProjectNode(name), m_documentType(documentType)
{
}

QvelProjectNodeDocument::~QvelProjectNodeDocument()
{
    delete widget;
}

void QvelProjectNodeDocument::setName(const QString& name)
{
    m_name = name;
    emit documentNodeChanged(this, widget, name);
}

bool QvelProjectNodeDocument::setData(const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    const QString name = value.toString();
    // documentNode finds a document by name, so siblings may not share one. The node itself is
    // skipped, so confirming an unchanged name succeeds; a node not yet in the tree has no
    // siblings to check.
    if (m_parent) {
        for (QvelProjectNode* sibling : m_parent->children()) {
            if (sibling != this && sibling->name() == name) {
                QvelPrompt::critical(nullptr, QvelProjectModel::tr("Error while renaming a document"),
                                     QvelProjectModel::tr("A document with the name '%1' already exists.").arg(name));
                return false;
            }
        }
    }
    setName(name);
    return true;
}

QvelProjectModel::QvelProjectModel(QvelApplicationInterface* app, QObject* parent)
    : QAbstractItemModel(parent), m_app(app)
{
    qRegisterMetaType<QvelConnectionStatus>("QvelConnectionStatus");
    m_root = new QvelProjectNode(tr("Project"));
    m_servers = new QvelProjectNode(tr("Servers"));
    m_documents = new QvelProjectNode(tr("Documents"));
    // The order fixes the rows: addServer and addDocument build their parent index with row 0 for
    // the servers and row 1 for the documents.
    m_root->addChild(m_servers);
    m_root->addChild(m_documents);
}

QvelProjectModel::~QvelProjectModel()
{
    // The documents go before the servers: a view ends what it made on its server's
    // session as it goes, and the server's removal deletes that session.
    m_root->removeChild(m_documents);
    delete m_documents;
    // m_documents is off the root's list by now, so this deletes the servers folder and its nodes
    // without deleting the documents twice.
    delete m_root;
}

QModelIndex QvelProjectModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0)
        return QModelIndex();
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, m_root) : QModelIndex();
    QvelProjectNode* node = static_cast<QvelProjectNode*>(parent.internalPointer());
    // A locker given nullptr locks nothing; for the servers folder, the bounds check and the
    // access see the same list.
    QMutexLocker hold(node == m_servers ? &m_serversLock : nullptr);
    if (row < 0 || row >= node->children().size() || !node->children().at(row))
        return QModelIndex();
    return createIndex(row, 0, node->children().at(row));
}

QModelIndex QvelProjectModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    QvelProjectNode* node = static_cast<QvelProjectNode*>(index.internalPointer());
    if (node == m_root || !node->parentNode())
        return QModelIndex();
    return createIndex(node->parentNode()->row(), 0, node->parentNode());
}

int QvelProjectModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return 1;
    QvelProjectNode* node = static_cast<QvelProjectNode*>(parent.internalPointer());
    QMutexLocker hold(node == m_servers ? &m_serversLock : nullptr);
    return node->children().size();
}

int QvelProjectModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant QvelProjectModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    QvelProjectNode* node = static_cast<QvelProjectNode*>(index.internalPointer());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->name();
    case Qt::DecorationRole:
        return node->icon();
    case Qt::ToolTipRole:
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            return serverToolTip(server);
        return node->name();
    default:
        return QVariant();
    }
}

QString QvelProjectModel::serverToolTip(const QvelProjectNodeServer* server)
{
    const QvelDiscoverySetting& s = server->setting();
    // This arg overload fills the four places in one pass, so a %2 in a server's name stays as
    // text. A policy URI ending in #Basic256Sha256 shows as Basic256Sha256.
    return tr("<p style='white-space:pre'><b>%1</b><br>Endpoint Url: <b>%2</b><br>Security Policy: <b>%3</b><br>"
              "Message Security Mode: <b>%4</b></p>")
        .arg(server->name(), s.serverUrl(),
             s.securityPolicy().remove(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#")),
             s.securityModeToString(s.securityMode()));
}

bool QvelProjectModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    // No dataChanged here: a document that accepts its name emits documentNodeChanged, which
    // reaches sltNodeChanged.
    return static_cast<QvelProjectNode*>(index.internalPointer())->setData(value, role);
}

QVariant QvelProjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Item");
    return QVariant();
}

Qt::ItemFlags QvelProjectModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return static_cast<QvelProjectNode*>(index.internalPointer())->flags();
}

QvelProjectNodeServer* QvelProjectModel::addServer(const QvelDiscoverySetting& setting)
{
    QvelProjectNodeServer* node = new QvelProjectNodeServer(setting, m_app);
    // The node is appended, so the old count is its row: with two servers listed, row 2.
    const int row = m_servers->children().size();
    beginInsertRows(createIndex(0, 0, m_servers), row, row);
    {
        // Held for the list change alone. Views may answer the begin and end calls with rowCount
        // and index, which take this same non-recursive lock and would block if it were still
        // held.
        QMutexLocker hold(&m_serversLock);
        m_servers->addChild(node);
    }
    endInsertRows();
    connect(node, &QvelProjectNodeServer::serverNodeChanged, this, &QvelProjectModel::sltNodeChanged);
    // Relayed in the thread that emits, before its emit returns; the automatic connections around
    // it are queued when the emitting thread is not the model's.
    connect(node, &QvelProjectNodeServer::serverNodeChanged, this, &QvelProjectModel::serverNodeChanged,
            Qt::DirectConnection);
    connect(node, &QvelProjectNodeServer::serverModelChanged, this, &QvelProjectModel::serverModelChanged);
    connect(node, &QvelProjectNodeServer::serverAddressSpaceChanged, this,
            &QvelProjectModel::serverAddressSpaceChanged);
    return node;
}

void QvelProjectModel::removeServer(QvelProjectNodeServer* node)
{
    // Taken before the removal, as row() yields -1 once the parent no longer lists the node.
    const int row = node->row();
    beginRemoveRows(createIndex(0, 0, m_servers), row, row);
    {
        QMutexLocker hold(&m_serversLock);
        m_servers->removeChild(node);
        // Noted under the same lock as the removal, so a thread whose serverNode call just missed
        // the server finds its name with removedServerName.
        m_removedNames.insert(node->serverId(), node->setting().displayName);
    }
    endRemoveRows();
}

void QvelProjectModel::addDocument(QvelProjectNodeDocument* node)
{
    const int row = m_documents->children().size();
    beginInsertRows(createIndex(1, 0, m_documents), row, row);
    m_documents->addChild(node);
    endInsertRows();
    connect(node, &QvelProjectNodeDocument::documentNodeChanged, this, &QvelProjectModel::sltNodeChanged);
    connect(node, &QvelProjectNodeDocument::documentNodeChanged, this, &QvelProjectModel::documentNodeChanged);
}

void QvelProjectModel::removeDocument(QvelProjectNodeDocument* node)
{
    const int row = node->row();
    beginRemoveRows(createIndex(1, 0, m_documents), row, row);
    m_documents->removeChild(node);
    endRemoveRows();
}

QvelProjectNodeServer* QvelProjectModel::serverNode(ProjectServerId id) const
{
    // Covers the walk over the list only; it does not keep the returned node alive.
    QMutexLocker hold(&m_serversLock);
    for (QvelProjectNode* node : m_servers->children()) {
        QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node);
        if (server && server->serverId() == id)
            return server;
    }
    return nullptr;
}

bool QvelProjectModel::removedServerName(ProjectServerId id, QString* name) const
{
    QMutexLocker hold(&m_serversLock);
    const auto found = m_removedNames.constFind(id);
    // An id not recorded as removed leaves *name as it was.
    if (found == m_removedNames.constEnd())
        return false;
    *name = found.value();
    return true;
}

QvelProjectNodeDocument* QvelProjectModel::documentNode(const QString& name) const
{
    for (QvelProjectNode* node : m_documents->children()) {
        if (node->name() == name)
            return qobject_cast<QvelProjectNodeDocument*>(node);
    }
    return nullptr;
}

QModelIndex QvelProjectModel::nodeIndex(QvelProjectNode* node) const
{
    // A node already taken off its list has row -1, which makes the index invalid.
    return createIndex(node->row(), 0, node);
}

void QvelProjectModel::sltNodeChanged(QvelProjectNode* node)
{
    const QModelIndex i = nodeIndex(node);
    emit dataChanged(i, i);
}
