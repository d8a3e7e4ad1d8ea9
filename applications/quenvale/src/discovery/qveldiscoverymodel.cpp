/*
 * Serves the discovery tree to Qt views and fills it in the background. Opening an unfetched node
 * leads to fetchMore, which marks the node pending and queues a job; the job's nodes come back to
 * sltAddChildren on the GUI thread, which attaches them if the node is still pending and deletes
 * them otherwise. Servers found by reverse discovery come in through takeReverseServer and
 * sltAddChild instead. m_mutex guards the records of pending, live reverse and in-flight nodes,
 * while the rows change on the GUI thread. The constructor loads the user's entries and the
 * destructor saves them.
 */
#include "qveldiscoverymodel.h"

#include <QApplication>
#include <QDataStream>
#include <QIcon>
#include <QMimeData>
#include <QMutexLocker>
#include <QPalette>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QUrl>
#include <uabase/uabytestring.h>
#include <uabase/uathreadpool.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirsakeypair.h>

#include "qveldiscoverycbinterface.h"
#include "qveldiscoveryjob.h"
#include "qveldiscoverynode.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelhostbrowser.h"
#include "qvelicon.h"
#include "qvelprompt.h"

namespace {
// The drag payload is a single row number, which has meaning just inside the Recently Used list;
// mimeData writes it and dropMimeData reads it.
const char* const rowsMimeType = "application/QvelDiscoveryModel/Rows";
const char* const policyPrefix = "http://opcfoundation.org/UA/SecurityPolicy#";
// Servers one listening URL takes in: a peer that keeps saying hello must not
// grow the tree without bound.
const int maxReverseServers = 100;

bool acceptedUrl(int mode, const QString& url)
{
    return mode != 0 || url.startsWith(QLatin1String("opc.tcp:")) || url.startsWith(QLatin1String("https:"))
        || url.startsWith(QLatin1String("http:"));
}

// Bits of the public key of a DER certificate, 0 when it does not parse.
int certificateKeySize(const QByteArray& der)
{
    if (der.isEmpty())
        return 0;
    const UaByteString bytes(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData()));
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(bytes);
    return certificate.isNull() ? 0 : certificate.publicKey().keySize();
}
} // namespace

QvelDiscoveryModel::QvelDiscoveryModel(int mode, QvelDiscoveryCBInterface* callback, int discoveryTimeout,
                                       const QString& sessionName, QObject* parent)
    : QAbstractItemModel(parent), m_hostBrowser(new QvelHostBrowser), m_mode(mode),
      m_discoveryTimeout(discoveryTimeout), m_callback(callback), m_sessionName(sessionName)
{
    // Qt needs these types registered to carry them through a queued connection, and newChildren
    // is emitted on a pool thread.
    qRegisterMetaType<QList<QvelDiscoveryNode*>>("QList<QvelDiscoveryNode*>");
    qRegisterMetaType<QvelDiscoveryNode*>("QvelDiscoveryNode*");
    m_root = new QvelDiscoveryNode(QString(), this);
    // canFetchMore refuses a node marked fetched, so the fixed branches and the placeholder rows
    // below start no job when opened. m_local and m_localNetwork are left unmarked, which is what
    // makes their first expansion run one.
    m_root->setFetched(true);
    m_local = new QvelDiscoveryNodeDiscovery(mode == 0 ? QStringLiteral("opc.tcp://localhost:4840") : QString(), this);
    m_local->setText(tr("Local"));
    m_root->appendChild(m_local);
    m_localNetwork = new QvelDiscoveryNodeNetwork(tr("Local Network"), this, 3);
    m_root->appendChild(m_localNetwork);
    // The reverse branch is built in mode 0 alone, so loading and saving test m_reverse before
    // they use it.
    if (mode == 0) {
        m_reverse = new QvelDiscoveryNode(tr("Reverse Discovery"), this);
        m_reverse->setFetched(true);
        m_root->appendChild(m_reverse);
        m_addReverse = new QvelDiscoveryNode(QStringLiteral("< Double click to Add Reverse Discovery... >"), this);
        m_addReverse->setFetched(true);
        // The placeholder has to stay the first child of its branch, here and under m_custom:
        // saveSettings skips row 0 and counts one entry less than there are children.
        m_reverse->appendChild(m_addReverse);
    }
    m_custom = new QvelDiscoveryNode(mode == 0 ? tr("Custom Discovery") : tr("Custom Enum"), this);
    m_custom->setFetched(true);
    m_root->appendChild(m_custom);
    m_addServer = new QvelDiscoveryNode(QStringLiteral("< Double click to Add Server... >"), this);
    m_addServer->setFetched(true);
    m_custom->appendChild(m_addServer);
    m_recentlyUsed = new QvelDiscoveryNode(tr("Recently Used"), this);
    m_recentlyUsed->setFetched(true);
    m_root->appendChild(m_recentlyUsed);
    m_threadPool.reset(new UaThreadPool(10, 30));
    // Comes last because it appends to the branches built above and may replace the URL of
    // m_local.
    loadSettings();
}

QvelDiscoveryModel::~QvelDiscoveryModel()
{
    // Saving comes first because it reads the entries out of the tree, which is deleted further
    // down. The callback is used here, so it must outlive the model.
    saveSettings();
    // Waits for running jobs; their results are never taken.
    m_threadPool.reset();
    // Jobs that never reached the pool: their nodes get no result either.
    qDeleteAll(m_waitingJobs);
    m_waitingJobs.clear();
    QList<QvelDiscoveryNode*> inFlight;
    // One cursor for every job whose result never arrives, also of nodes removed
    // meanwhile (no longer pending).
    const int cursors = m_busyCursors;
    m_busyCursors = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_pending.clear();
        // Copied out under the lock and deleted at the end without it, because nodeDestroyed takes
        // the same mutex.
        inFlight = m_inFlight.values();
        m_inFlight.clear();
    }
    for (int i = 0; i < cursors; ++i)
        QApplication::restoreOverrideCursor();
    // Deleting the tree stops reverse discovery; reports made until then are in flight too.
    delete m_root;
    m_root = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        // The set was emptied before the tree was deleted, so this adds just the late reports. No
        // node gets into the list twice, which would delete it twice.
        inFlight += m_inFlight.values();
        m_inFlight.clear();
    }
    qDeleteAll(inFlight);
}

// An invalid index stands for the hidden root, so methods that must not act on the root test
// isValid first. The pointer is taken from the index unchecked: the index must come from this
// model, and its node must still exist when the result is dereferenced.
QvelDiscoveryNode* QvelDiscoveryModel::nodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<QvelDiscoveryNode*>(index.internalPointer()) : m_root;
}

QModelIndex QvelDiscoveryModel::index(int row, int column, const QModelIndex& parent) const
{
    QvelDiscoveryNode* parentNode = nodeOf(parent);
    if (column != 0 || !parentNode || row < 0 || row >= parentNode->childCount())
        return QModelIndex();
    QvelDiscoveryNode* child = parentNode->child(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex QvelDiscoveryModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    // Nodes directly below m_root report an invalid parent, since the root has no index of its
    // own. For deeper nodes the row is the parent's place among its own siblings, not the row of
    // the given index.
    QvelDiscoveryNode* parentNode = nodeOf(index)->parentNode();
    if (!parentNode || parentNode == m_root)
        return QModelIndex();
    return createIndex(parentNode->row(), 0, parentNode);
}

int QvelDiscoveryModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang below column 0. An invalid parent has column -1, so it
    // passes this test and yields the number of top-level nodes.
    if (parent.column() > 0)
        return 0;
    QvelDiscoveryNode* node = nodeOf(parent);
    return node ? node->childCount() : 0;
}

int QvelDiscoveryModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool QvelDiscoveryModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    QvelDiscoveryNode* node = nodeOf(parent);
    // An unfetched node claims to have children so that the view offers to expand it, and
    // expanding is what starts the fetch. Once fetchMore has marked it fetched the real count
    // decides, which is zero while the job runs.
    return !node->isFetched() || node->childCount() > 0;
}

QVariant QvelDiscoveryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    QvelDiscoveryNode* node = nodeOf(index);
    const bool endpoint = node->nodeType() == QvelDiscoveryNode::Endpoint;
    // The type must be known before the cast. Other nodes get a default setting, which the code
    // below reads just where endpoint is true.
    const QvelDiscoverySetting setting =
        endpoint ? static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting() : QvelDiscoverySetting();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // An entry under Recently Used keeps its own text, which addToRecentlyUsed compares with
        // the configuration name. Elsewhere in mode 0 an endpoint shows the text built from its
        // setting.
        if (m_mode == 0 && endpoint && node->parentNode() != m_recentlyUsed)
            return setting.endpointText();
        return node->text();
    case Qt::DecorationRole:
        // Tested first so that the sandglass replaces the usual icon until sltAddChildren clears
        // the busy flag.
        if (node->isBusy())
            return qvelIcon(QStringLiteral(":/images/sandglass.png"));
        if (node == m_custom || node == m_reverse || node == m_localNetwork)
            return qvelIcon(QStringLiteral(":/images/globe.png"));
        if (node == m_addServer || node == m_addReverse)
            return qvelIcon(QStringLiteral(":/images/serveradd.png"));
        if (node == m_recentlyUsed)
            return qvelIcon(QStringLiteral(":/images/clock.png"));
        return node->icon();
    case Qt::ToolTipRole:
        // Every value comes from a server or the user: escaped, never markup.
        if (node->nodeType() == QvelDiscoveryNode::Server) {
            auto* server = static_cast<QvelDiscoveryNodeServer*>(node);
            QString tip = QStringLiteral("<p style='white-space:pre'>")
                + tr("Discovery URL: <b>%1</b>").arg(server->discoveryUrl().toHtmlEscaped());
            if (!server->capabilities().isEmpty())
                tip += tr("<br>Capabilities: <b>%1</b>")
                           .arg(server->capabilities().join(QStringLiteral(", ")).toHtmlEscaped());
            return tip + QStringLiteral("</p>");
        }
        if (endpoint && m_mode != 0) {
            const QString host = setting.serverUrl();
            return (host.isEmpty() ? QStringLiteral("localhost") : host) + QLatin1Char('/')
                + setting.applicationName();
        }
        if (endpoint) {
            QString policy = setting.securityPolicy();
            // The whole URI is compared, so a policy ending in Basic256Sha256 is not marked
            // although it starts like Basic256. This has to be decided before the prefix is cut
            // off below.
            const bool deprecated = policy == QLatin1String(policyPrefix) + QLatin1String("Basic128Rsa15")
                || policy == QLatin1String(policyPrefix) + QLatin1String("Basic256");
            policy.remove(QLatin1String(policyPrefix));
            if (deprecated)
                policy += QStringLiteral(" (Deprecated)");
            QString tip = QStringLiteral("<p style='white-space:pre'>")
                + tr("Endpoint URL: <b>%1</b><br>").arg(setting.serverUrl().toHtmlEscaped())
                + tr("Security Policy: <b>%1</b><br>").arg(policy.toHtmlEscaped())
                + tr("Message Security Mode: <b>%1</b><br>").arg(setting.securityModeToString(setting.securityMode()))
                + tr("Security Level: <b>%1</b><br>").arg(static_cast<unsigned>(setting.securityLevel()));
            const int bits = certificateKeySize(setting.serverCertificate());
            // certificateKeySize gives 0 for an empty or unreadable certificate, and the tooltip
            // then has no line for the key size.
            if (bits > 0)
                tip += tr("Certificate Key Size: <b>%1bit</b>").arg(bits);
            return tip + QStringLiteral("</p>");
        }
        return node->text();
    case Qt::ForegroundRole:
        if (node == m_addServer || node == m_addReverse)
            return QApplication::palette().brush(QPalette::Link).color();
        return QVariant();
    case Qt::UserRole:
        if (m_mode == 0 && endpoint) {
            const QString url = setting.serverUrl();
            const int at = url.indexOf(QLatin1String("://"));
            return at < 0 ? url : url.left(at);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool QvelDiscoveryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return index.isValid() && nodeOf(index)->setData(value, role);
}

QVariant QvelDiscoveryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Item");
    return QVariant();
}

Qt::ItemFlags QvelDiscoveryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    QvelDiscoveryNode* node = nodeOf(index);
    Qt::ItemFlags flags = node->itemFlags();
    // Entries can be dragged and the branch itself accepts the drop, which together allow
    // reordering within Recently Used.
    if (node->parentNode() == m_recentlyUsed)
        flags |= Qt::ItemIsDragEnabled;
    else if (node == m_recentlyUsed)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

bool QvelDiscoveryModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && !nodeOf(parent)->isFetched();
}

void QvelDiscoveryModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        return;
    QvelDiscoveryNode* node = nodeOf(parent);
    QvelGuiQueue::assertGuiThread();
    // Old children go before new ones are requested, which lets editUrl use this method to refresh
    // a node. The test is needed because a node without children would give the row range 0 to -1.
    if (node->childCount() > 0) {
        beginRemoveRows(parent, 0, node->childCount() - 1);
        node->clearChildren();
        endRemoveRows();
    }
    // Has to be read before setFetched below: the first expansion of the local node gets a timeout
    // of 500, later ones use the configured value. With the flag set first, the short timeout
    // would not be reached.
    const int timeout = node == m_local && !node->isFetched() ? 500 : m_discoveryTimeout;
    node->setFetched(true);
    node->setBusy(true);
    emit dataChanged(parent, parent);
    {
        QMutexLocker lock(&m_mutex);
        // This entry is the node's claim to a result. sltAddChildren attaches nodes just while it
        // exists and uses up one entry per result, so a node fetched again while a job runs is
        // listed twice.
        m_pending.append(node);
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Counts the override cursors set here, one per job, so that the destructor can restore those
    // whose results never arrive.
    ++m_busyCursors;
    m_waitingJobs.push_back(
        new QvelDiscoveryJob(this, m_callback, parent, m_hostBrowser.get(), timeout, m_sessionName));
    startWaitingJobs();
}

void QvelDiscoveryModel::startWaitingJobs()
{
    // With every thread busy a job waits in the pool's queue; when that is full too,
    // it waits here until a result comes back, and the GUI thread goes on.
    while (!m_waitingJobs.empty()) {
        // A refused job stays at the front, so the order of requests is kept. An accepted one may
        // already be running when the next line pops it, so the pointer is dropped without being
        // used again.
        if (m_threadPool->addJob(m_waitingJobs.front(), OpcUa_False, OpcUa_True) != OpcUa_Good)
            return;
        m_waitingJobs.pop_front();
    }
}

QModelIndex QvelDiscoveryModel::indexForNode(QvelDiscoveryNode* node) const
{
    if (!node || node == m_root)
        return QModelIndex();
    // The row is asked of the node anew, because a stored index goes stale when rows above it come
    // or go. The node must therefore still exist.
    return createIndex(node->row(), 0, node);
}

void QvelDiscoveryModel::nodeDestroyed(QvelDiscoveryNode* node)
{
    QMutexLocker lock(&m_mutex);
    // Removes all entries, as a node can be pending more than once. With the pointer gone from
    // both records, a late result no longer finds the node and is deleted instead of attached.
    m_pending.removeAll(node);
    m_reverseNodes.remove(node);
}

void QvelDiscoveryModel::reverseNodeCreated(QvelDiscoveryNode* node)
{
    QMutexLocker lock(&m_mutex);
    m_reverseNodes.insert(node);
}

void QvelDiscoveryModel::takeReverseServer(QvelDiscoveryNode* reverse, QvelDiscoveryNode* server)
{
    // Leaving the in-flight set comes first, because sltAddChild then owns the server and the
    // destructor must not delete it as well. If the reverse node is gone, the invalid index makes
    // sltAddChild delete the server.
    takeInFlight({server});
    sltAddChild(isLiveReverse(reverse) ? indexForNode(reverse) : QModelIndex(), server);
}

bool QvelDiscoveryModel::isLiveReverse(QvelDiscoveryNode* node) const
{
    QMutexLocker lock(&m_mutex);
    // Compares the pointer without following it, so the question may be asked about a node that no
    // longer exists.
    return m_reverseNodes.contains(node);
}

void QvelDiscoveryModel::resultsInFlight(const QList<QvelDiscoveryNode*>& nodes)
{
    // Nodes recorded here belong to no tree yet, and the destructor deletes those still in the
    // set. The receiver has to call takeInFlight before it attaches or deletes them, or they would
    // be deleted twice.
    QMutexLocker lock(&m_mutex);
    for (QvelDiscoveryNode* node : nodes)
        m_inFlight.insert(node);
}

void QvelDiscoveryModel::takeInFlight(const QList<QvelDiscoveryNode*>& nodes)
{
    QMutexLocker lock(&m_mutex);
    for (QvelDiscoveryNode* node : nodes)
        m_inFlight.remove(node);
}

void QvelDiscoveryModel::appendRows(QvelDiscoveryNode* parent, const QList<QvelDiscoveryNode*>& nodes)
{
    QvelGuiQueue::assertGuiThread();
    if (nodes.isEmpty())
        return;
    const int count = parent->childCount();
    // Qt expects an inclusive range: three nodes added to two children take rows 2 to 4. An empty
    // list would end before it starts, hence the early return above.
    beginInsertRows(indexForNode(parent), count, count + nodes.size() - 1);
    for (QvelDiscoveryNode* node : nodes)
        parent->appendChild(node);
    endInsertRows();
}

// Takes over the nodes of a finished job and either attaches or deletes them. An empty list
// matters too: it still clears the busy state, restores a cursor and lets a waiting job start.
void QvelDiscoveryModel::sltAddChildren(const QModelIndex& index, const QList<QvelDiscoveryNode*>& nodes)
{
    QvelGuiQueue::assertGuiThread();
    takeInFlight(nodes);
    // The index dates from the creation of the job, so its node may be gone by now. The pointer is
    // just compared with m_pending until a match shows that the node is alive.
    QvelDiscoveryNode* node = index.isValid() ? static_cast<QvelDiscoveryNode*>(index.internalPointer()) : nullptr;
    bool taken = false;
    if (node) {
        bool pending = false;
        {
            QMutexLocker lock(&m_mutex);
            pending = m_pending.contains(node);
        }
        // Asked without the lock: pool threads hand over results meanwhile, and the
        // user may remove the node while the box is open.
        if (pending && !nodes.isEmpty() && node->nodeType() == QvelDiscoveryNode::Server)
            askReplacedHostname(node, nodes);
        QMutexLocker lock(&m_mutex);
        // Asked a second time because the message box runs an event loop, in which the node may
        // have been removed since the first check.
        if (m_pending.contains(node)) {
            taken = true;
            appendRows(node, nodes);
            node->setBusy(false);
            m_pending.removeOne(node);
            // Built afresh, as the row in the job's index may have shifted while the job ran.
            const QModelIndex current = indexForNode(node);
            emit dataChanged(current, current);
        }
    }
    // These nodes have left the in-flight set, so nobody else would delete them. This also covers
    // an invalid index, and it waits for the lock to be released because nodeDestroyed takes the
    // same mutex.
    if (!taken)
        qDeleteAll(nodes);
    if (m_busyCursors > 0) {
        --m_busyCursors;
        QApplication::restoreOverrideCursor();
    }
    // The finished job leaves room in the pool, so jobs held back by a full queue are tried again
    // here.
    startWaitingJobs();
}

void QvelDiscoveryModel::askReplacedHostname(QvelDiscoveryNode* server, const QList<QvelDiscoveryNode*>& nodes)
{
    QString host;
    // The first endpoint with a discoveryHost supplies the name shown in the box; without one
    // there is nothing to ask. The nodes are not in the tree yet, so changing them below needs no
    // dataChanged.
    for (QvelDiscoveryNode* node : nodes) {
        if (node->nodeType() == QvelDiscoveryNode::Endpoint) {
            host = static_cast<QvelDiscoveryNodeEndpoint*>(node)->setting().discoveryHost;
            if (!host.isEmpty())
                break;
        }
    }
    if (host.isEmpty())
        return;
    // Read before the box opens, since the server node may be removed while it is open. After the
    // answer just the nodes of the result are used.
    const QString serverHost = QUrl(static_cast<QvelDiscoveryNodeServer*>(server)->discoveryUrl()).host();
    const QMessageBox::StandardButton answer = QvelPrompt::question(
        nullptr, tr("Replaced Hostname"),
        tr("The hostname of the discovery URL used to call GetEndpoints (%1) was replaced by the hostname used to "
           "call FindServers (%2).\nDo you also want to replace the hostnames of the EndpointURLs with this "
           "hostname?")
            .arg(serverHost, host),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    for (QvelDiscoveryNode* node : nodes) {
        if (node->nodeType() != QvelDiscoveryNode::Endpoint)
            continue;
        auto* endpoint = static_cast<QvelDiscoveryNodeEndpoint*>(node);
        QvelDiscoverySetting setting = endpoint->setting();
        if (setting.discoveryHost.isEmpty())
            continue;
        QUrl url(setting.serverUrl());
        url.setHost(setting.discoveryHost);
        setting.setServerUrl(url.toString());
        endpoint->setSetting(setting);
    }
}

// Owns the node from here on: it ends up below the reverse node or is deleted. An invalid index, a
// reverse node that is gone and a node that is not a server all lead to deletion.
void QvelDiscoveryModel::sltAddChild(const QModelIndex& index, QvelDiscoveryNode* node)
{
    QvelDiscoveryNode* reverse = index.isValid() ? static_cast<QvelDiscoveryNode*>(index.internalPointer()) : nullptr;
    if (!reverse || !isLiveReverse(reverse) || node->nodeType() != QvelDiscoveryNode::Server) {
        delete node;
        return;
    }
    // One entry per server and endpoint URL, and a bounded number of them.
    auto* server = static_cast<QvelDiscoveryNodeServer*>(node);
    bool known = false;
    for (QvelDiscoveryNode* child : reverse->children()) {
        // Name and URL must both match, so one server reached through two URLs gets two entries.
        if (child->nodeType() == QvelDiscoveryNode::Server && child->text() == server->text()
            && static_cast<QvelDiscoveryNodeServer*>(child)->discoveryUrl() == server->discoveryUrl())
            known = true;
    }
    // With 99 children one more is accepted; from 100 on the new node is dropped.
    if (known || reverse->childCount() >= maxReverseServers) {
        delete node;
        return;
    }
    appendRows(reverse, {node});
}

// A URL already in the custom branch gets no second entry; it counts as added, as it is there.
bool QvelDiscoveryModel::addDiscoveryServer(const QString& url)
{
    const QString trimmed = url.trimmed();
    if (!acceptedUrl(m_mode, trimmed))
        return false;
    if (!hasDiscoveryServer(trimmed))
        appendRows(m_custom, {new QvelDiscoveryNodeDiscovery(trimmed, this)});
    return true;
}

bool QvelDiscoveryModel::hasDiscoveryServer(const QString& url) const
{
    // The text must match exactly, so the same URL with a slash added counts as another entry.
    // Testing the type before the cast also skips the placeholder row.
    for (QvelDiscoveryNode* child : m_custom->children())
        if (child->nodeType() == QvelDiscoveryNode::Discovery &&
            static_cast<QvelDiscoveryNodeDiscovery*>(child)->url() == url)
            return true;
    return false;
}

bool QvelDiscoveryModel::addReverseDiscovery(const QString& url)
{
    const QString trimmed = url.trimmed();
    // The mode is tested because the reverse branch, to which the new node is appended, does not
    // exist in other modes.
    if (m_mode != 0 || !trimmed.startsWith(QLatin1String("opc.tcp:")))
        return false;
    appendRows(m_reverse, {new QvelDiscoveryNodeReverse(trimmed, this)});
    return true;
}

bool QvelDiscoveryModel::editUrl(const QModelIndex& index, const QString& url)
{
    if (!index.isValid())
        return false;
    const QString trimmed = url.trimmed();
    QvelDiscoveryNode* node = nodeOf(index);
    if (node->nodeType() == QvelDiscoveryNode::Discovery) {
        if (!acceptedUrl(m_mode, trimmed))
            return false;
        static_cast<QvelDiscoveryNodeDiscovery*>(node)->setUrl(trimmed);
        // The local node keeps its label "Local" while its URL changes; other discovery entries
        // show the URL as their text.
        if (node != m_local)
            node->setText(trimmed);
    } else if (node->nodeType() == QvelDiscoveryNode::Reverse) {
        if (m_mode != 0 || !trimmed.startsWith(QLatin1String("opc.tcp:")))
            return false;
        static_cast<QvelDiscoveryNodeReverse*>(node)->setClientUrl(trimmed);
    } else {
        return false;
    }
    emit dataChanged(index, index);
    // Children found under the old URL no longer fit, so fetchMore is called directly. It drops
    // them and starts a new job even though the node is already marked fetched.
    fetchMore(index);
    return true;
}

void QvelDiscoveryModel::removeEntry(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    QvelDiscoveryNode* node = nodeOf(index);
    QvelDiscoveryNode* parentNode = node->parentNode();
    // m_local can have the Discovery type, which the test below would let through, and other
    // methods use it without a null check.
    if (!parentNode || node == m_local)
        return;
    const int type = node->nodeType();
    // An endpoint is the user's own entry just under Recently Used; below a server it is a result
    // of discovery and stays.
    const bool removable = type == QvelDiscoveryNode::Discovery || type == QvelDiscoveryNode::Reverse
        || (type == QvelDiscoveryNode::Endpoint && parentNode == m_recentlyUsed);
    if (!removable)
        return;
    const int row = node->row();
    beginRemoveRows(indexForNode(parentNode), row, row);
    parentNode->removeChild(node);
    endRemoveRows();
}

void QvelDiscoveryModel::loadSettings()
{
    QSettings* settings = m_callback->createSettings();
    auto value = [&](const QString& key) { return m_callback->settingValue(settings, key); };
    // The settings file is outside input: a list count past any real list is
    // damage and loads as no entries, not as billions of them.
    auto count = [&](const QString& key) {
        const int n = value(key).toInt();
        // A missing or unreadable count becomes 0 through toInt, 4096 is still accepted and 4097
        // gives 0. Negative counts pass here and are stopped by the tests for more than zero
        // below.
        return n <= 4096 ? n : 0;
    };
    const int recent = count(QStringLiteral("NoOfRecentServers"));
    if (settings && recent > 0) {
        QList<QvelDiscoveryNode*> nodes;
        for (int i = 0; i < recent; ++i) {
            // The record reads its keys through the callback's group.
            const QString prefix = QStringLiteral("RecentServer%1.").arg(i);
            auto* node = new QvelDiscoveryNodeEndpoint(QString(), this);
            node->setSetting(QvelDiscoverySetting::loadFromRecentList(settings, prefix));
            nodes << node;
        }
        appendRows(m_recentlyUsed, nodes);
    }
    const int servers = count(QStringLiteral("NoOfDiscoveryServers"));
    if (servers > 0) {
        // A list saved with a URL twice is read with it once.
        QList<QvelDiscoveryNode*> nodes;
        QSet<QString> seen;
        for (int i = 0; i < servers; ++i) {
            const QString url = value(QStringLiteral("DiscoveryServer%1").arg(i)).toString();
            // The set catches repeats within the saved list, whose nodes reach the tree only after
            // the loop; hasDiscoveryServer catches those already in the branch.
            if (!seen.contains(url) && !hasDiscoveryServer(url))
                nodes << new QvelDiscoveryNodeDiscovery(url, this);
            seen.insert(url);
        }
        appendRows(m_custom, nodes);
    }
    const int reverses = count(QStringLiteral("NoOfReverseDiscoveries"));
    if (m_reverse && reverses > 0) {
        QList<QvelDiscoveryNode*> nodes;
        for (int i = 0; i < reverses; ++i)
            nodes << new QvelDiscoveryNodeReverse(value(QStringLiteral("ReverseDiscovery%1").arg(i)).toString(), this);
        appendRows(m_reverse, nodes);
    }
    const QString localUrl = value(QStringLiteral("LocalDiscoveryUrl")).toString();
    // An empty or missing value leaves the URL that the constructor gave the local node.
    if (!localUrl.isEmpty() && m_local->nodeType() == QvelDiscoveryNode::Discovery)
        static_cast<QvelDiscoveryNodeDiscovery*>(m_local)->setUrl(localUrl);
    m_callback->deleteSettings(settings);
}

void QvelDiscoveryModel::saveSettings()
{
    QSettings* settings = m_callback->createSettings();
    auto set = [&](const QString& key, const QVariant& v) { m_callback->setSettingValue(settings, key, v); };
    // Keys of entries that are gone would keep their user names and key-file
    // paths: indexed keys at and above the new counts go.
    auto removeFrom = [&](const QString& pattern, int count) {
        if (!settings)
            return;
        const QRegularExpression indexed(QStringLiteral("^") + pattern);
        for (const QString& key : settings->allKeys()) {
            const QRegularExpressionMatch match = indexed.match(key);
            // The captured number is the entry's index: with two entries left, keys of
            // RecentServer2 and above are removed, while those of RecentServer0 and RecentServer1
            // stay and are written again.
            if (match.hasMatch() && match.captured(1).toInt() >= count)
                settings->remove(key);
        }
    };
    const QList<QvelDiscoveryNode*> recent = m_recentlyUsed->children();
    removeFrom(QStringLiteral("RecentServer(\\d+)\\."), recent.size());
    set(QStringLiteral("NoOfRecentServers"), recent.size());
    for (int i = 0; i < recent.size(); ++i) {
        if (settings && recent.at(i)->nodeType() == QvelDiscoveryNode::Endpoint)
            static_cast<QvelDiscoveryNodeEndpoint*>(recent.at(i))
                ->setting()
                .saveToRecentList(settings, QStringLiteral("RecentServer%1.").arg(i));
    }
    const QList<QvelDiscoveryNode*> custom = m_custom->children();
    // The placeholder in row 0 is not an entry: three children mean two servers, and the child in
    // row 1 is saved as DiscoveryServer0. With the placeholder alone the count is 0 and all
    // indexed keys go.
    removeFrom(QStringLiteral("DiscoveryServer(\\d+)$"), custom.size() - 1);
    set(QStringLiteral("NoOfDiscoveryServers"), custom.size() - 1);
    for (int i = 1; i < custom.size(); ++i) {
        if (custom.at(i)->nodeType() == QvelDiscoveryNode::Discovery)
            set(QStringLiteral("DiscoveryServer%1").arg(i - 1),
                static_cast<QvelDiscoveryNodeDiscovery*>(custom.at(i))->url());
    }
    if (m_reverse) {
        const QList<QvelDiscoveryNode*> reverses = m_reverse->children();
        removeFrom(QStringLiteral("ReverseDiscovery(\\d+)$"), reverses.size() - 1);
        set(QStringLiteral("NoOfReverseDiscoveries"), reverses.size() - 1);
        // The text is the URL the user gave, also while listening on it failed.
        for (int i = 1; i < reverses.size(); ++i) {
            if (reverses.at(i)->nodeType() == QvelDiscoveryNode::Reverse)
                set(QStringLiteral("ReverseDiscovery%1").arg(i - 1), reverses.at(i)->text());
        }
    }
    if (m_local->nodeType() == QvelDiscoveryNode::Discovery)
        set(QStringLiteral("LocalDiscoveryUrl"), static_cast<QvelDiscoveryNodeDiscovery*>(m_local)->url());
    m_callback->deleteSettings(settings);
}

QModelIndex QvelDiscoveryModel::addToRecentlyUsed(const QvelDiscoverySetting& setting, const QModelIndex& current,
                                                  bool& ok)
{
    ok = true;
    const QString name = setting.displayName;
    QvelDiscoveryNode* currentNode = current.isValid() ? nodeOf(current) : nullptr;
    // There are two cases. If the current node is itself a Recently Used entry, it is updated in
    // place, and a name held by another entry is refused. Otherwise an entry of the same name is
    // overwritten, or a new one is appended when the name is unused.
    if (currentNode && currentNode->nodeType() == QvelDiscoveryNode::Endpoint
        && currentNode->parentNode() == m_recentlyUsed) {
        for (QvelDiscoveryNode* child : m_recentlyUsed->children()) {
            if (child != currentNode && child->text() == name) {
                ok = false;
                QvelPrompt::warning(nullptr, tr("Configuration already existing"),
                                    tr("The 'Recently Used' list already contains a server configuration with this "
                                       "name, the current configuration will not be saved."),
                                    QMessageBox::Ok);
                return QModelIndex();
            }
        }
        static_cast<QvelDiscoveryNodeEndpoint*>(currentNode)->setSetting(setting);
        const QModelIndex index = indexForNode(currentNode);
        emit dataChanged(index, index);
        return index;
    }
    for (QvelDiscoveryNode* child : m_recentlyUsed->children()) {
        if (child->text() != name || child->nodeType() != QvelDiscoveryNode::Endpoint)
            continue;
        auto* endpoint = static_cast<QvelDiscoveryNodeEndpoint*>(child);
        // An identical setting is stored without a question; one that differs needs the user's OK.
        // On Cancel the caller gets ok as false and an invalid index, and the list stays as it
        // was.
        if (endpoint->setting() != setting
            && QvelPrompt::question(nullptr, tr("Configuration already existing"),
                                    tr("The 'Recently Used' list already contains a server configuration with this "
                                       "name that differs from the current one. Press OK to overwrite it, press "
                                       "Cancel to return for changing the configuration name."),
                                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton)
                != QMessageBox::Ok) {
            ok = false;
            return QModelIndex();
        }
        endpoint->setSetting(setting);
        const QModelIndex index = indexForNode(endpoint);
        emit dataChanged(index, index);
        return index;
    }
    auto* node = new QvelDiscoveryNodeEndpoint(QString(), this);
    node->setSetting(setting);
    appendRows(m_recentlyUsed, {node});
    return indexForNode(node);
}

QStringList QvelDiscoveryModel::mimeTypes() const
{
    return {QLatin1String(rowsMimeType)};
}

QMimeData* QvelDiscoveryModel::mimeData(const QModelIndexList& indexes) const
{
    auto* mime = new QMimeData;
    // Several selected rows give mime data without a row number, which dropMimeData accepts
    // without moving anything.
    if (indexes.size() == 1 && indexes.first().isValid()) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << indexes.first().row();
        mime->setData(QLatin1String(rowsMimeType), bytes);
    }
    return mime;
}

bool QvelDiscoveryModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent)
{
    // A row of -1 means the drop landed on the branch itself and not between two entries, so there
    // is no target position.
    if (!parent.isValid() || nodeOf(parent) != m_recentlyUsed || row == -1 || action != Qt::MoveAction || !data)
        return false;
    QByteArray bytes = data->data(QLatin1String(rowsMimeType));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    if (in.atEnd())
        return true;
    int from = -1;
    in >> from;
    const int count = m_recentlyUsed->childCount();
    // A row from another model or a stale drag is ignored.
    if (from < 0 || from >= count || row > count)
        return true;
    // Dropping an entry just before or just after itself changes nothing, and beginMoveRows does
    // not allow such a move.
    if (row != from && row != from + 1) {
        beginMoveRows(parent, from, from, parent, row);
        // Qt names the row before which the entry lands, counted before the move, while moveChild
        // gets the final position. Moving row 1 to before row 3 ends at 2, because taking the
        // entry out shifts the later ones up; moving row 3 to before row 1 ends at 1.
        m_recentlyUsed->moveChild(from, from < row ? row - 1 : row);
        endMoveRows();
    }
    return true;
}

Qt::DropActions QvelDiscoveryModel::supportedDropActions() const
{
    return Qt::MoveAction;
}
