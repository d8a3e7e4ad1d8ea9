#include "qvelprojectnodeserver.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <opcua_identifiers.h>
#include <uabase/uaeventfilter.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uavariant.h>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelstatustext.h>
#include <quenvale/services/qvellostanswers.h>

#include "qvelcredentialdialogs.h"
#include "qvelicon.h"
#include "qvelquenvale.h"
#include "qvelserverprompts.h"

using namespace UaClientSdk;

namespace {
QAtomicInteger<ProjectServerId> nextServerId(0);

QString fromUa(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// The node's texts, also on its worker.
QString trNode(const char* text)
{
    return QCoreApplication::translate("QvelProjectNodeServer", text);
}

// The model-change log from any thread.
void logModelChangeFrom(ProjectServerId serverId, const QString& message)
{
    QvelQuenvale::log(QvelLogLevel::Info, message, static_cast<int>(serverId), trNode("AddressSpaceModel"));
}

QIcon overlaid(const QString& overlay)
{
    QPixmap pixmap = qvelIcon(QStringLiteral(":/images/serverconnect.png")).pixmap(16, 16);
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, qvelIcon(overlay).pixmap(16, 16));
    painter.end();
    return QIcon(pixmap);
}
} // namespace

// What the connection needs of the node: settings, the log, and the node's part
// of a reported status (type cache, namespaces, model-change subscription).
class QvelProjectNodeServer::Host : public QvelConnectionHost
{
public:
    explicit Host(QvelProjectNodeServer* node) : m_node(node) {}

    QVariant setting(const QString& key) const override
    {
        return m_node->m_app ? m_node->m_app->setting(key) : QVariant();
    }
    void log(int level, const QString& message) override { m_node->log(level, message); }
    QString statusText(const UaStatusCode& status) const override { return qvelStatusText(status.statusCode()); }
    void sessionStatus(UaClient::ServerStatus status, QvelConnectionStatus state, NamespaceMap& map) override
    {
        if (status == UaClient::Disconnected || status == UaClient::NewSessionCreated) {
            m_node->clearTypes();
        } else if (status == UaClient::Connected && state == QvelConnectionStatus::Connecting) {
            // The model-change subscription was attempted in connectedFirst.
            m_node->takeOverNamespaceTable(map);
        } else if (status == UaClient::Connected && state == QvelConnectionStatus::NewSessionCreated) {
            // A new session may belong to a restarted server whose namespaces moved.
            m_node->takeOverNamespaceTable(map);
            // A registration that failed for good is tried again with it; a subscription
            // still held is renewed when the session reports it gone.
            m_node->subscribeModelChangeEvents();
        }
    }
    void connectedFirst(std::function<void()> done) override;
    std::function<void()> disconnecting() override { return m_node->modelChangeRemoval(); }
    void sessionEnding() override;
    bool sessionBusy() const override;

private:
    QvelProjectNodeServer* m_node;
};

struct QvelProjectNodeServer::DefinitionRequests
{
    static constexpr qint64 pending = -1;
    static constexpr qint64 answered = 0;
    std::mutex mutex;
    QMap<UaNodeId, qint64> state; // guarded by mutex: pending, answered or failed at (ms)
};

namespace {
std::mutex modelChangeCallSeamMutex;
std::function<void()> modelChangeCallSeam; // guarded by modelChangeCallSeamMutex

void runModelChangeCallSeam()
{
    std::function<void()> seam;
    {
        std::lock_guard<std::mutex> lock(modelChangeCallSeamMutex);
        seam = modelChangeCallSeam;
    }
    if (seam)
        seam();
}
} // namespace

void QvelProjectNodeServer::setModelChangeCallSeam(std::function<void()> seam)
{
    std::lock_guard<std::mutex> lock(modelChangeCallSeamMutex);
    modelChangeCallSeam = std::move(seam);
}

// What the node's jobs share with it: the subscription, and how many jobs have
// not ended, so a disconnect or the node's end can wait for them.
struct QvelProjectNodeServer::ModelChange
{
    void begin()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++running;
    }
    void end()
    {
        std::lock_guard<std::mutex> lock(mutex);
        --running;
        idle.notify_all();
    }
    void waitIdle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return running == 0; });
    }
    // False when a job still runs after that long.
    bool waitIdle(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return idle.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return running == 0; });
    }

    mutable std::mutex mutex;
    std::condition_variable idle;
    UaSubscription* subscription = nullptr; // guarded by mutex
    OpcUa_UInt32 subscriptionId = 0;         // its id; guarded by mutex
    // The server holds the item; false while an item whose creation got no answer is
    // looked for. Guarded by mutex.
    bool itemKnown = false;
    // Counts the subscriptions made and let go: a question asked for one that went is
    // not answered. Guarded by mutex.
    quint64 generation = 0;
    // Each creation of the item asks for a client handle of its own, so the item the
    // node follows is told from one that a creation without answer made later; only its
    // events count. Guarded by mutex.
    OpcUa_UInt32 itemHandle = 0;
    OpcUa_UInt32 lastItemHandle = 0;
    // The deletion of items the node does not follow is asked already. Guarded by mutex.
    bool pruneAsked = false;
    // Set when the session's end begins: the session deletes its subscription objects
    // then, so a job makes no further call through the one it holds. Guarded by mutex.
    bool ending = false;
    // The session's end has gone past its wait for the jobs, and its objects may be
    // gone: the subscription is not touched again. Guarded by mutex; set under gate.
    bool closed = false;
    // Held from the look that the subscription may still be used until the SDK has
    // the call (from then on the session keeps the object until the call has ended);
    // the session's end takes it once before it deletes its objects, so no job is
    // between the two then. Never taken on the GUI thread.
    mutable std::mutex gate;
    int running = 0; // guarded by mutex

    // What a call through the subscription got back.
    struct Answer
    {
        bool done = false;
        // No answer is waited for: the session's end has begun (and drops those that come).
        bool cut = false;
        UaStatus status;
        OpcUa_StatusCode first = OpcUa_BadUnexpectedError; // the first operation's result
    };
    std::condition_variable answered;
    OpcUa_UInt32 lastTransaction = 0;        // guarded by mutex
    std::map<OpcUa_UInt32, Answer> answers; // the calls under way; guarded by mutex

    // Worker: whether a job may still use subscription; false once the session's end
    // has begun or the subscription was let go.
    bool usable(const UaSubscription* subscription) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return !ending && !closed && this->subscription == subscription;
    }
    // Worker: a call through subscription unless it may not be used any more (false,
    // nothing known); begin starts it under the transaction given, and its answer is
    // waited for. The SDK answers each call begun once, at its time-out at the latest,
    // unless the session's end has begun: that cuts the wait short (false too).
    bool call(UaSubscription* subscription, OpcUa_UInt32 callTimeout,
              const std::function<UaStatus(UaSubscription*, OpcUa_UInt32)>& begin, Answer& answer)
    {
        OpcUa_UInt32 transaction = 0;
        {
            std::lock_guard<std::mutex> held(gate);
            if (!usable(subscription))
                return false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                transaction = ++lastTransaction;
                answers[transaction] = Answer();
            }
            runModelChangeCallSeam();
            const UaStatus begun = begin(subscription, transaction);
            if (begun.isNotGood()) {
                std::lock_guard<std::mutex> lock(mutex);
                answers.erase(transaction);
                answer.done = true;
                answer.status = begun;
                return true;
            }
        }
        std::unique_lock<std::mutex> lock(mutex);
        // The bound only guards against an answer that never comes.
        const bool done = answered.wait_for(lock, std::chrono::milliseconds(2 * qint64(callTimeout) + 10000),
                                            [&] { return answers[transaction].done; });
        answer = answers[transaction];
        answers.erase(transaction);
        if (!done)
            answer.status = OpcUa_BadTimeout;
        return !answer.cut;
    }
    // An SDK thread: the answer of a call begun.
    void complete(OpcUa_UInt32 transaction, const UaStatus& status, OpcUa_StatusCode first)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = answers.find(transaction);
        if (found == answers.end() || found->second.done)
            return;
        found->second.done = true;
        found->second.status = status;
        found->second.first = first;
        answered.notify_all();
    }
    // The disconnect's worker, before the session ends: after a moment for the jobs,
    // none is between its look and its call, and the subscription is not used again.
    void close(int milliseconds)
    {
        waitIdle(milliseconds);
        std::lock_guard<std::mutex> held(gate);
        std::lock_guard<std::mutex> lock(mutex);
        closed = true;
        for (auto& pending : answers) {
            pending.second.done = true;
            pending.second.cut = true;
        }
        answered.notify_all();
        if (subscription) {
            subscription = nullptr;
            itemKnown = false;
            ++generation;
        }
    }
    // Worker: the session deletes subscription, which the state lets go, unless the
    // session's end went past already (it then deletes the object itself). The session
    // looks a pointer up among its own objects before it uses it.
    bool mayDelete() const
    {
        std::lock_guard<std::mutex> held(gate);
        std::lock_guard<std::mutex> lock(mutex);
        return !closed;
    }
    OpcUa_UInt32 newItemHandle()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ++lastItemHandle;
    }
};

void QvelProjectNodeServer::Host::connectedFirst(std::function<void()> done)
{
    {
        // A new session: its subscription may be used again.
        std::lock_guard<std::mutex> lock(m_node->m_modelChange->mutex);
        m_node->m_modelChange->ending = false;
        m_node->m_modelChange->closed = false;
    }
    m_node->startModelChangeJob(false, true, std::move(done));
}

void QvelProjectNodeServer::Host::sessionEnding()
{
    m_node->m_modelChange->waitIdle();
}

bool QvelProjectNodeServer::Host::sessionBusy() const
{
    return !m_node->m_modelChange->waitIdle(0);
}

QvelProjectNodeServer::QvelProjectNodeServer(const QvelDiscoverySetting& setting, QvelApplicationInterface* app)
    : QvelProjectNode(setting.displayName),
      m_app(app),
      m_host(new Host(this)),
      m_prompts(new QvelServerPrompts(this)),
      m_connection(new QvelServerConnection(setting, m_host.get(), m_prompts.get())),
      m_modelChange(std::make_shared<ModelChange>()),
      m_modelChangeWorker(new QvelJobPool(1, std::numeric_limits<int>::max())),
      m_definitions(std::make_shared<DefinitionRequests>()),
      m_typeWorker(new QvelJobPool(1, std::numeric_limits<int>::max())),
      m_guard(QvelGuiQueue::guardOf(this)),
      m_serverId(nextServerId.fetchAndAddOrdered(1))
{
    m_connection->setSessionCallback(this);
    m_typeCache.reset(new QvelNodeTypeCache(m_serverId, m_connection->session()));
    m_typeCache->setBackground([this](std::function<void()> work) { startTypeFetch(std::move(work)); });
    m_typeCache->setCallTimeout(this->setting(QStringLiteral("General.CallTimeout")).toUInt());
    retrieveIcons = this->setting(QStringLiteral("General.RetrieveIcons")).toBool();
    connect(m_connection.get(), &QvelServerConnection::stateChanged, this,
            [this](QvelConnectionStatus state, const NamespaceMap& namespaceMap) {
                emit serverNodeChanged(this, widget, state, m_serverId, namespaceMap);
            });
}

QvelProjectNodeServer::~QvelProjectNodeServer()
{
    // Results of jobs still running are dropped; the connection ends (and waits
    // for them before its session goes) while the node is still whole.
    m_guard.close();
    m_connection->shutdown();
}

QIcon QvelProjectNodeServer::icon() const
{
    switch (state()) {
    case QvelConnectionStatus::Disconnected:
        return qvelIcon(QStringLiteral(":/images/serverconnect.png"));
    case QvelConnectionStatus::Connecting:
        return qvelIcon(QStringLiteral(":/images/serverconnect_creating.png"));
    case QvelConnectionStatus::Connected:
    case QvelConnectionStatus::NewSessionCreated:
        return qvelIcon(QStringLiteral(":/images/serverconnect_established.png"));
    case QvelConnectionStatus::Error:
        return overlaid(QStringLiteral(":/images/contact_busy_overlay.png"));
    case QvelConnectionStatus::ConnectionInterrupted:
        return overlaid(QStringLiteral(":/images/status_unknown_overlay.png"));
    }
    return QIcon();
}

void QvelProjectNodeServer::log(int level, const QString& message) const
{
    QvelQuenvale::log(level, message, static_cast<int>(m_serverId), tr("Server Node"));
}

void QvelProjectNodeServer::setDiscoverySetting(const QvelDiscoverySetting& setting)
{
    m_connection->setDiscoverySetting(setting);
    setName(setting.displayName);
    emit serverNodeChanged(this, widget, state(), m_serverId);
}

void QvelProjectNodeServer::changeUser(const QvelDiscoverySetting& setting, std::function<void(bool)> finished)
{
    const QvelDiscoverySetting previous = m_connection->discoverySetting();
    m_connection->setDiscoverySetting(setting);
    const bool started = m_connection->changeUser([this, previous, setting, finished](bool changed) {
        if (changed)
            setDiscoverySetting(setting);
        else
            m_connection->setDiscoverySetting(previous);
        finished(changed);
    });
    if (!started) {
        m_connection->setDiscoverySetting(previous);
        finished(false);
    }
}

namespace {
QList<QvelProjectNodeServer*> retiringNodes;
} // namespace

void QvelProjectNodeServer::retire()
{
    // Nobody outside hears of the node again; its own jobs' results are dropped.
    disconnect(this, nullptr, nullptr, nullptr);
    m_guard.close();
    widget = nullptr;
    retiringNodes << this;
    m_connection->retire([this] {
        retiringNodes.removeOne(this);
        delete this;
    });
}

int QvelProjectNodeServer::retiring()
{
    return retiringNodes.size();
}

void QvelProjectNodeServer::endRetiring()
{
    while (!retiringNodes.isEmpty())
        delete retiringNodes.takeFirst();
}

int QvelProjectNodeServer::privateKeyPasswordCallback(char* buffer, int size, int rwflag, void* data)
{
    return ::privateKeyPasswordCallback(buffer, size, rwflag, data);
}

void QvelProjectNodeServer::connectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                                    UaClient::ServerStatus serverStatus)
{
    m_connection->connectionStatusChanged(clientConnectionId, serverStatus);
}

bool QvelProjectNodeServer::connectError(OpcUa_UInt32 clientConnectionId, UaClient::ConnectServiceType serviceType,
                                         const UaStatus& error, bool clientSideError)
{
    return m_connection->connectError(clientConnectionId, serviceType, error, clientSideError);
}

bool QvelProjectNodeServer::sslCertificateValidationFailed(OpcUa_UInt32 clientConnectionId,
                                                           const UaStatusCode& uaStatus,
                                                           const UaByteString& bsSSLCertificate)
{
    return m_connection->sslCertificateValidationFailed(clientConnectionId, uaStatus, bsSSLCertificate);
}

void QvelProjectNodeServer::sltConnectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                                       UaClient::ServerStatus serverStatus)
{
    m_connection->sltConnectionStatusChanged(clientConnectionId, serverStatus);
}

void QvelProjectNodeServer::sltConnectError(OpcUa_UInt32 clientConnectionId, UaClient::ConnectServiceType serviceType,
                                            const UaStatus& error, bool clientSideError, bool* pbRet)
{
    m_connection->sltConnectError(clientConnectionId, serviceType, error, clientSideError, pbRet);
}

void QvelProjectNodeServer::sltSSLCertificateValidationFailed(OpcUa_UInt32 clientConnectionId,
                                                              const UaStatusCode& uaStatus,
                                                              const UaByteString& bsSSLCertificate, bool* pbRet)
{
    m_connection->sltSSLCertificateValidationFailed(clientConnectionId, uaStatus, bsSSLCertificate, pbRet);
}

void QvelProjectNodeServer::sltRetryConnect()
{
    m_connection->sltRetryConnect();
}

void QvelProjectNodeServer::sltConnectServerContinue()
{
    m_connection->sltConnectServerContinue();
}

NamespaceMap QvelProjectNodeServer::namespaceMap(const QStringList& oldTable, const QStringList& newTable,
                                                 bool* changed)
{
    NamespaceMap map;
    *changed = false;
    if (oldTable.isEmpty() || oldTable == newTable)
        return map;
    // Namespaces only appended: every old index still holds.
    if (newTable.size() > oldTable.size() && newTable.mid(0, oldTable.size()) == oldTable)
        return map;
    *changed = true;
    for (int i = 0; i < oldTable.size() && i <= 0xFFFF; ++i) {
        const int j = newTable.indexOf(oldTable[i]);
        if (j >= 0 && j <= 0xFFFF)
            map.insert(static_cast<OpcUa_UInt16>(i), static_cast<OpcUa_UInt16>(j));
    }
    return map;
}

void QvelProjectNodeServer::takeOverNamespaceTable(NamespaceMap& namespaceMap)
{
    const UaStringArray table = session()->getNamespaceTable();
    QStringList uris;
    for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
        uris << fromUa(UaString(&table[i]));
    bool changed = false;
    namespaceMap = QvelProjectNodeServer::namespaceMap(m_namespaceUris, uris, &changed);
    if (changed)
        log(QvelLogLevel::Info, tr("Namespace table changed, mapping old to new namespace indices"));
    m_namespaceUris = uris;
}

void QvelProjectNodeServer::clearTypes()
{
    m_typeCache->clear();
    std::lock_guard<std::mutex> lock(m_definitions->mutex);
    m_definitions->state.clear();
}

void QvelProjectNodeServer::typeLookUp(const std::function<void()>& lookUp)
{
    // In place off the GUI thread; on it what is known at once, and the rest is
    // fetched beside the window.
    lookUp();
}

void QvelProjectNodeServer::startTypeFetch(std::function<void()> work)
{
    // Session work from now on, so a connection waits for it before its session goes;
    // the count ends with the job, also when the pool drops it unrun.
    const QvelGuiQueue::SessionWork fetch = QvelGuiQueue::beginSessionWork(session());
    const std::shared_ptr<void> counted(nullptr, [fetch](void*) { QvelGuiQueue::endSessionWork(fetch); });
    m_typeWorker->addJob(new QvelCallJob(QvelGuiQueue::queue(), m_guard,
                                         [work = std::move(work), counted]() -> std::function<void()> {
                                             work();
                                             return [] { QvelGuiQueue::repaintWindows(); };
                                         }));
}

QString QvelProjectNodeServer::typeName(const UaNodeId& nodeId, bool inverse)
{
    QString name;
    typeLookUp([&] { name = m_typeCache->typeName(nodeId, inverse); });
    return name;
}

UaNodeId QvelProjectNodeServer::typeDefinition(const UaNodeId& nodeId)
{
    UaNodeId type;
    typeLookUp([&] { type = m_typeCache->typeDefinition(nodeId); });
    return type;
}

void QvelProjectNodeServer::typeInfo(const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                                     UaUInt32Array* arrayDimensions, QString* browseName,
                                     UaLocalizedText* description, int* nodeClass)
{
    typeLookUp([&] {
        m_typeCache->typeInfo(nodeId, dataType, valueRank, arrayDimensions, browseName, description, nodeClass);
    });
}

void QvelProjectNodeServer::preloadTypeInfo(const QList<UaNodeId>& nodeIds)
{
    typeLookUp([&] { m_typeCache->preloadTypeInfo(nodeIds); });
}

std::function<void()> QvelProjectNodeServer::typeInfoFetch(const QList<UaNodeId>& nodeIds) const
{
    // The session is not deleted while a step's work runs.
    return [cache = m_typeCache, session = m_connection->session(), nodeIds] {
        // Off the GUI thread every look-up reads what it lacks in place.
        cache->preloadTypeInfo(nodeIds);
        for (const UaNodeId& id : nodeIds) {
            QVector<UaNodeId> visited;
            for (UaNodeId current = cache->superType(id); !current.isNull() && !visited.contains(current);
                 current = cache->superType(current))
                visited.append(current);
            // A server's data type, or a variable's, comes with its definition.
            UaNodeId dataType;
            int nodeClass = 0;
            cache->typeInfo(id, &dataType, nullptr, nullptr, nullptr, nullptr, &nodeClass);
            const UaNodeId defined = nodeClass == OpcUa_NodeClass_DataType ? id : dataType;
            if (session && !defined.isNull() && defined.namespaceIndex() != 0 && session->isConnected())
                session->definitionType(defined);
        }
    };
}

bool QvelProjectNodeServer::hasIcon(const UaNodeId& nodeId)
{
    if (!retrieveIcons)
        return false;
    bool has = false;
    typeLookUp([&] { has = m_typeCache->hasIcon(nodeId); });
    return has;
}

QPixmap QvelProjectNodeServer::nodeIcon(const UaNodeId& nodeId)
{
    if (!retrieveIcons || QThread::currentThread() != thread())
        return QPixmap();
    QImage image;
    typeLookUp([&] { image = m_typeCache->nodeImage(nodeId); });
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

bool QvelProjectNodeServer::isSubtypeOf(const UaNodeId& type, const UaNodeId& baseType)
{
    bool found = false;
    typeLookUp([&] {
        found = false;
        // Asked for every row a view paints or sizes: the chain is short, so the types seen
        // are kept as they are, not as texts.
        QVector<UaNodeId> visited;
        for (UaNodeId current = type; !current.isNull(); current = m_typeCache->superType(current)) {
            if (current == baseType) {
                found = true;
                return;
            }
            // A server whose HasSubtype references form a cycle ends here.
            if (visited.contains(current))
                return;
            visited.append(current);
        }
    });
    return found;
}

int QvelProjectNodeServer::dictionaryKind(const UaNodeId& dataTypeId)
{
    UaSession* session = this->session();
    if (QvelGuiQueue::lookUpWait() == QvelGuiQueue::LookUpWait::InPlace)
        return session->definitionType(dataTypeId);
    // Namespace 0 is known in full; a server's type is fetched once per session.
    const int known = session->knownDefinitionType(dataTypeId);
    if (known == 0 && dataTypeId.namespaceIndex() != 0)
        requestDefinition(dataTypeId);
    return known;
}

void QvelProjectNodeServer::requestDefinition(const UaNodeId& dataTypeId)
{
    // A server that did not answer is asked again after this.
    constexpr qint64 retryAfterMs = 5000;
    const std::shared_ptr<DefinitionRequests> requests = m_definitions;
    const qint64 now = QDeadlineTimer::current().deadline();
    {
        std::lock_guard<std::mutex> lock(requests->mutex);
        const auto it = requests->state.constFind(dataTypeId);
        // Answered: the type has no definition of its own, nothing lacks.
        if (it != requests->state.constEnd() && it.value() == DefinitionRequests::answered)
            return;
        QvelGuiQueue::noteLookUpMiss();
        if (it != requests->state.constEnd() &&
            (it.value() == DefinitionRequests::pending || now - it.value() < retryAfterMs))
            return;
        if (QvelGuiQueue::lookUpWait() == QvelGuiQueue::LookUpWait::NotYet)
            return;
        requests->state.insert(dataTypeId, DefinitionRequests::pending);
    }
    UaSession* session = this->session();
    startTypeFetch([requests, session, dataTypeId] {
        session->definitionType(dataTypeId);
        const bool asked = session->isConnected();
        std::lock_guard<std::mutex> lock(requests->mutex);
        const auto it = requests->state.find(dataTypeId);
        // Cleared meanwhile: the answer belongs to the session before.
        if (it != requests->state.end())
            it.value() = asked ? DefinitionRequests::answered : QDeadlineTimer::current().deadline();
    });
}

namespace {
// In place the session is asked; elsewhere only for a definition of the kind already
// known, which it answers without a call.
template <typename Definition, typename Get>
Definition definitionOf(int wantedKind, const std::function<int()>& kind, Get get)
{
    if (QvelGuiQueue::lookUpWait() == QvelGuiQueue::LookUpWait::InPlace)
        return get();
    return kind() == wantedKind ? get() : Definition();
}
} // namespace

int QvelProjectNodeServer::definitionType(const UaNodeId& dataTypeId)
{
    int kind = 0;
    typeLookUp([&] { kind = dictionaryKind(dataTypeId); });
    return kind;
}

UaEnumDefinition QvelProjectNodeServer::enumDefinition(const UaNodeId& dataTypeId)
{
    UaEnumDefinition definition;
    typeLookUp([&] {
        definition = definitionOf<UaEnumDefinition>(2, [&] { return dictionaryKind(dataTypeId); },
                                                    [&] { return session()->enumDefinition(dataTypeId); });
    });
    return definition;
}

UaOptionSetDefinition QvelProjectNodeServer::optionSetDefinition(const UaNodeId& dataTypeId)
{
    UaOptionSetDefinition definition;
    typeLookUp([&] {
        definition = definitionOf<UaOptionSetDefinition>(3, [&] { return dictionaryKind(dataTypeId); },
                                                         [&] { return session()->optionSetDefinition(dataTypeId); });
    });
    return definition;
}

UaStructureDefinition QvelProjectNodeServer::structureDefinition(const UaNodeId& dataTypeId)
{
    UaStructureDefinition definition;
    typeLookUp([&] {
        definition = definitionOf<UaStructureDefinition>(1, [&] { return dictionaryKind(dataTypeId); },
                                                         [&] { return session()->structureDefinition(dataTypeId); });
    });
    return definition;
}

namespace {

bool builtInId(const UaNodeId& id, OpcUa_UInt32* value)
{
    if (id.namespaceIndex() != 0 || id.identifierType() != OpcUa_IdentifierType_Numeric)
        return false;
    *value = id.identifierNumeric();
    return true;
}

} // namespace

int QvelProjectNodeServer::builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition)
{
    int type = 0;
    typeLookUp([&] { type = builtInTypeOf(dataTypeId, definition); });
    return type;
}

int QvelProjectNodeServer::builtInTypeOf(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition)
{
    // Standard subtypes of built-in types that carry their base's encoding.
    static const struct
    {
        OpcUa_UInt32 first, last;
        int builtIn;
    } subtypes[] = {
        {288, 289, OpcUa_Types_UInt32},     {290, 290, OpcUa_Types_Double},     {291, 292, OpcUa_Types_String},
        {295, 295, OpcUa_Types_String},     {293, 294, OpcUa_Types_DateTime},   {30, 30, OpcUa_Types_ByteString},
        {311, 311, OpcUa_Types_ByteString}, {521, 521, OpcUa_Types_ByteString}, {2000, 2003, OpcUa_Types_ByteString},
        {388, 388, OpcUa_Types_NodeId},     {11737, 11737, OpcUa_Types_UInt64},
    };
    OpcUa_UInt32 id = 0;
    if (builtInId(dataTypeId, &id)) {
        if (id >= 1 && id <= 25)
            return static_cast<int>(id);
        for (const auto& s : subtypes) {
            if (id >= s.first && id <= s.last)
                return s.builtIn;
        }
    }
    switch (dictionaryKind(dataTypeId)) {
    case 1:
        return OpcUa_Types_ExtensionObject;
    case 2:
        return OpcUa_Types_Int32;
    case 3: {
        static const int bases[] = {OpcUa_Types_Byte, OpcUa_Types_UInt16, OpcUa_Types_UInt32, OpcUa_Types_UInt64,
                                    OpcUa_Types_ExtensionObject};
        const OpcUa_Int32 base = session()->optionSetDefinition(dataTypeId).baseType();
        if (base >= 0 && base <= 4)
            return bases[base];
        break;
    }
    default:
        break;
    }
    if (!definition.isNull())
        return OpcUa_Types_Int32;
    QSet<QString> visited;
    for (UaNodeId current = m_typeCache->superType(dataTypeId); !current.isNull();
         current = m_typeCache->superType(current)) {
        if (builtInId(current, &id) && id >= 1 && id <= 25)
            return static_cast<int>(id);
        const QString key = fromUa(current.toFullString());
        if (visited.contains(key))
            break;
        visited.insert(key);
    }
    return 0;
}

void QvelProjectNodeServer::logModelChange(int level, const QString& message) const
{
    QvelQuenvale::log(level, message, static_cast<int>(m_serverId), tr("AddressSpaceModel"));
}

bool QvelProjectNodeServer::subscribedToModelChanges() const
{
    std::lock_guard<std::mutex> lock(m_modelChange->mutex);
    return m_modelChange->subscription != nullptr && m_modelChange->itemKnown;
}

void QvelProjectNodeServer::subscribeModelChangeEvents()
{
    startModelChangeJob(false, true, {});
}

void QvelProjectNodeServer::unsubscribeModelChangeEvents()
{
    startModelChangeJob(true, false, {});
}

namespace {

// The one monitored item: the Server object's events of model changes, with the
// fields Changes, EventType and SourceNode.
UaMonitoredItemCreateRequests modelChangeItem(OpcUa_UInt32 clientHandle)
{
    UaMonitoredItemCreateRequests items;
    items.create(1);
    UaNodeId(OpcUaId_Server, 0).copyTo(&items[0].ItemToMonitor.NodeId);
    items[0].RequestedParameters.ClientHandle = clientHandle;
    items[0].ItemToMonitor.AttributeId = OpcUa_Attributes_EventNotifier;
    items[0].MonitoringMode = OpcUa_MonitoringMode_Reporting;
    UaEventFilter filter;
    const char* const fields[] = {"Changes", "EventType", "SourceNode"};
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        UaSimpleAttributeOperand operand;
        operand.setTypeDefinitionId(UaNodeId(OpcUaId_BaseEventType, 0));
        operand.setAttributeId(OpcUa_Attributes_Value);
        operand.setBrowsePathElement(0, UaQualifiedName(UaString(fields[i]), 0), 1);
        filter.setSelectClause(i, operand, 3);
    }
    auto* element = new UaContentFilterElement;
    element->setFilterOperator(OpcUa_FilterOperator_OfType);
    auto* literal = new UaLiteralOperand;
    UaVariant type;
    type.setNodeId(UaNodeId(OpcUaId_BaseModelChangeEventType, 0));
    literal->setValue(type);
    element->setOperand(0, literal, 1);
    auto* where = new UaPointerArray<UaContentFilterElement>;
    where->create(1);
    where->setElement(0, element, 1);
    filter.setWhereClause(where);
    filter.toExtensionObject(items[0].RequestedParameters.Filter);
    return items;
}

enum class ItemMade { Registered, Lost, Failed };

// What the creation of the item got back (status, and the item's own result); what
// failed is logged. Lost: the call got no answer, so the server may have made the item.
ItemMade modelChangeItemMade(const UaStatus& status, OpcUa_StatusCode result, ProjectServerId serverId)
{
    if (status.isGood() && OpcUa_IsGood(result)) {
        logModelChangeFrom(serverId, trNode("Registered for ModelChangeEvents"));
        return ItemMade::Registered;
    }
    if (status.isNotGood()) {
        logModelChangeFrom(serverId, trNode("Register for ModelChangeEvents failed: createMonitoredItems returned %1")
                                         .arg(qvelStatusText(status.statusCode())));
        return qvelAnswerLost(status.statusCode()) ? ItemMade::Lost : ItemMade::Failed;
    }
    logModelChangeFrom(serverId,
                       trNode("Register for ModelChangeEvents failed: createMonitoredItems returned %1 for item 0")
                           .arg(qvelStatusText(result)));
    return ItemMade::Failed;
}

// The subscription of a registration that failed goes again.
void deleteFailedSubscription(UaSession* session, UaSubscription* subscription, ServiceSettings settings,
                              ProjectServerId serverId)
{
    const UaStatus status = session->deleteSubscription(settings, &subscription, 100);
    if (status.isNotGood())
        logModelChangeFrom(serverId, trNode("Register for ModelChangeEvents failed: deleteSubscription returned %1")
                                         .arg(qvelStatusText(status.statusCode())));
}

void deleteModelChangeSubscription(UaSession* session, UaSubscription* subscription, OpcUa_UInt32 callTimeout,
                                   ProjectServerId serverId)
{
    ServiceSettings settings;
    settings.callTimeout = callTimeout;
    const UaStatus status = session->deleteSubscription(settings, &subscription, 100);
    logModelChangeFrom(serverId,
                       trNode("Unregister for ModelChangeEvents returned %1").arg(qvelStatusText(status.statusCode())));
}

} // namespace

// What a registration needs on the worker; copied into each job.
struct QvelProjectNodeServer::ModelChangeCalls
{
    std::shared_ptr<ModelChange> state;
    UaSession* session = nullptr;
    UaSubscriptionCallback* callback = nullptr;
    ServiceSettings settings;
    SubscriptionSettings subscription;
    ProjectServerId serverId = 0;

    // Worker: the subscription and its item; what the state holds afterwards. A
    // subscription whose item got no answer is kept, its item unknown; one whose own
    // creation got no answer is made again later.
    ModelChangeStep subscribe() const
    {
        UaSubscription* created = nullptr;
        ServiceSettings own = settings;
        SubscriptionSettings requested = subscription;
        const UaStatus status = session->createSubscription(own, callback, 4294967294u, requested, OpcUa_True, &created);
        if (status.isNotGood()) {
            logModelChangeFrom(serverId, trNode("Register for ModelChangeEvents failed: createSubscription returned %1")
                                             .arg(qvelStatusText(status.statusCode())));
            ModelChangeStep step;
            step.lost = step.subscribe = qvelAnswerLost(status.statusCode());
            return step;
        }
        const OpcUa_UInt32 handle = state->newItemHandle();
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // The session's end has begun: it deletes the new subscription with its others.
            if (state->ending)
                return ModelChangeStep();
            state->subscription = created;
            state->subscriptionId = created->subscriptionId();
            state->itemKnown = false;
            state->itemHandle = handle;
            ++state->generation;
        }
        ItemMade made = ItemMade::Failed;
        if (!createItem(created, handle, made))
            return ModelChangeStep();
        if (made == ItemMade::Failed) {
            forget(created);
            return ModelChangeStep();
        }
        std::lock_guard<std::mutex> lock(state->mutex);
        // Unless the session's end let go of it meanwhile.
        if (state->subscription == created)
            state->itemKnown = made == ItemMade::Registered;
        return ModelChangeStep{made == ItemMade::Lost, false, state->generation};
    }

    // Worker: after an item got no answer, the server says what the subscription holds.
    // The item is taken up (others it made go again) or, when it made none, created
    // again. A server that does not list its items gets a new subscription.
    ModelChangeStep check(quint64 generation) const
    {
        UaSubscription* current = nullptr;
        OpcUa_UInt32 subscriptionId = 0;
        OpcUa_UInt32 followed = 0;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->generation != generation || !state->subscription || state->itemKnown || state->ending)
                return ModelChangeStep();
            current = state->subscription;
            subscriptionId = state->subscriptionId;
            followed = state->itemHandle;
        }
        const QvelHeldItems held = qvelHeldItems(*session, settings, subscriptionId);
        if (!held.status.isGood() && qvelAnswerLost(held.status.statusCode()))
            return ModelChangeStep{true, false, generation};
        if (!held.listed()) {
            logModelChangeFrom(serverId, trNode("The server does not list the items of the ModelChangeEvents "
                                                "subscription [ret = %1]; it is made again")
                                             .arg(qvelStatusText(held.status.isGood() ? held.result.statusCode()
                                                                                      : held.status.statusCode())));
            if (!state->usable(current))
                return ModelChangeStep();
            forget(current);
            return subscribe();
        }
        if (held.serverHandles.length() > 0) {
            // The item of the lost creation, else the one made first; one is enough.
            OpcUa_UInt32 kept = 0;
            for (OpcUa_UInt32 k = 0; k < held.clientHandles.length(); ++k) {
                if (held.clientHandles[k] == followed)
                    kept = k;
            }
            deleteItemsBut(current, held, held.clientHandles[kept]);
            logModelChangeFrom(serverId, trNode("Registered for ModelChangeEvents"));
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->generation == generation) {
                state->itemKnown = true;
                state->itemHandle = held.clientHandles[kept];
            }
            return ModelChangeStep();
        }
        // No item yet: the lost creation may still be under way at the server. The new
        // one is followed; an item the old one makes later is deleted when it reports.
        const OpcUa_UInt32 handle = state->newItemHandle();
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->generation == generation)
                state->itemHandle = handle;
        }
        ItemMade made = ItemMade::Failed;
        if (!createItem(current, handle, made))
            return ModelChangeStep();
        switch (made) {
        case ItemMade::Registered: {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->generation == generation)
                state->itemKnown = true;
            return ModelChangeStep();
        }
        case ItemMade::Lost:
            return ModelChangeStep{true, false, generation};
        case ItemMade::Failed:
            forget(current);
            break;
        }
        return ModelChangeStep();
    }

    // Worker: an item the node does not follow reported; the server's items of the
    // subscription other than the followed one go.
    void prune(quint64 generation) const
    {
        UaSubscription* current = nullptr;
        OpcUa_UInt32 subscriptionId = 0;
        OpcUa_UInt32 followed = 0;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->pruneAsked = false;
            if (state->generation != generation || !state->subscription || !state->itemKnown || state->ending)
                return;
            current = state->subscription;
            subscriptionId = state->subscriptionId;
            followed = state->itemHandle;
        }
        const QvelHeldItems held = qvelHeldItems(*session, settings, subscriptionId);
        if (held.listed())
            deleteItemsBut(current, held, followed);
    }

    // Worker: the listed items but the one of clientHandle go.
    void deleteItemsBut(UaSubscription* current, const QvelHeldItems& held, OpcUa_UInt32 clientHandle) const
    {
        std::vector<OpcUa_UInt32> others;
        for (OpcUa_UInt32 k = 0; k < held.serverHandles.length(); ++k) {
            if (held.clientHandles[k] != clientHandle)
                others.push_back(held.serverHandles[k]);
        }
        if (others.empty())
            return;
        logModelChangeFrom(serverId, trNode("The server made the ModelChangeEvents item more than once; %1 deleted")
                                         .arg(others.size()));
        UaUInt32Array extra;
        extra.create(OpcUa_UInt32(others.size()));
        for (OpcUa_UInt32 k = 0; k < extra.length(); ++k)
            extra[k] = others[k];
        ModelChange::Answer answer;
        state->call(current, settings.callTimeout,
                    [&](UaSubscription* subscription, OpcUa_UInt32 transaction) {
                        ServiceSettings own = settings;
                        return subscription->beginDeleteMonitoredItems(own, extra, transaction);
                    },
                    answer);
    }

    // Worker: the item's creation on the subscription, unless that may not be used
    // any more (false).
    bool createItem(UaSubscription* subscription, OpcUa_UInt32 clientHandle, ItemMade& made) const
    {
        const UaMonitoredItemCreateRequests items = modelChangeItem(clientHandle);
        ModelChange::Answer answer;
        const bool asked = state->call(subscription, settings.callTimeout,
                                       [&](UaSubscription* s, OpcUa_UInt32 transaction) {
                                           ServiceSettings own = settings;
                                           return s->beginCreateMonitoredItems(own, OpcUa_TimestampsToReturn_Neither,
                                                                               items, transaction);
                                       },
                                       answer);
        if (asked)
            made = modelChangeItemMade(answer.status, answer.first, serverId);
        return asked;
    }

    // Worker: the state lets go of the subscription, which is deleted.
    void forget(UaSubscription* subscription) const
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->subscription = nullptr;
            state->itemKnown = false;
            ++state->generation;
        }
        if (state->mayDelete())
            deleteFailedSubscription(session, subscription, settings, serverId);
    }
};

QvelProjectNodeServer::ModelChangeCalls QvelProjectNodeServer::modelChangeCalls()
{
    ModelChangeCalls calls;
    calls.state = m_modelChange;
    calls.session = session();
    calls.callback = this;
    calls.settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    calls.subscription.publishingInterval = 100;
    const qint64 sessionTimeout = static_cast<qint64>(setting(QStringLiteral("General.SessionTimeout")).toDouble());
    calls.subscription.lifetimeCount = static_cast<OpcUa_UInt32>(std::max<qint64>(sessionTimeout / 100, 3));
    const qint64 publishTimeout = setting(QStringLiteral("General.PublishTimeout")).toLongLong();
    calls.subscription.maxKeepAliveCount =
        static_cast<OpcUa_UInt32>(std::max<qint64>(std::min<qint64>(publishTimeout / 3, 5000) / 100, 1));
    calls.serverId = m_serverId;
    return calls;
}

void QvelProjectNodeServer::startModelChangeJob(bool unsubscribe, bool subscribe, std::function<void()> done)
{
    subscribe = subscribe && setting(QStringLiteral("General.SubscribeForModelChangeEvents")).toBool();
    if (!unsubscribe && !subscribe) {
        if (done)
            done();
        return;
    }
    if (unsubscribe) {
        // A question still due is about the subscription that goes.
        ++m_modelChangeCheck;
        m_modelChangeLost = 0;
    }
    const ModelChangeCalls calls = modelChangeCalls();
    const std::shared_ptr<ModelChange> state = m_modelChange;
    state->begin();
    // The worker holds the calls; the node only hears that they ended.
    auto work = [this, calls, unsubscribe, subscribe, done]() -> std::function<void()> {
        const std::shared_ptr<ModelChange>& state = calls.state;
        UaSubscription* old = nullptr;
        bool have = false;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (unsubscribe) {
                std::swap(old, state->subscription);
                state->itemKnown = false;
                ++state->generation;
            }
            have = state->subscription != nullptr;
        }
        if (old && state->mayDelete())
            deleteModelChangeSubscription(calls.session, old, calls.settings.callTimeout, calls.serverId);
        ModelChangeStep step;
        if (subscribe && !have)
            step = calls.subscribe();
        state->end();
        return [this, step, done] {
            modelChangeStepEnded(step);
            if (done)
                done();
        };
    };
    m_modelChangeWorker->addJob(new QvelCallJob(QvelGuiQueue::queue(), m_guard, work));
}

void QvelProjectNodeServer::modelChangeStepEnded(const ModelChangeStep& step)
{
    if (!step.lost) {
        m_modelChangeLost = 0;
        return;
    }
    // As for the data access rows: what the server made is asked, or the subscription
    // made again, after a wait that grows while answers stay lost.
    ++m_modelChangeLost;
    const int wait = qvelLostAnswerDelayMs(m_modelChangeLost);
    const quint64 ticket = ++m_modelChangeCheck;
    if (step.subscribe) {
        logModelChange(QvelLogLevel::Info,
                       tr("The ModelChangeEvents subscription got no answer; it is made again in %1 s").arg(wait / 1000));
        QTimer::singleShot(wait, this, [this, ticket] {
            if (ticket == m_modelChangeCheck)
                startModelChangeJob(false, true, {});
        });
        return;
    }
    logModelChange(QvelLogLevel::Info,
                   tr("The ModelChangeEvents item got no answer; what the server holds is asked in %1 s").arg(wait / 1000));
    const quint64 generation = step.generation;
    QTimer::singleShot(wait, this, [this, ticket, generation] {
        if (ticket != m_modelChangeCheck)
            return;
        const ModelChangeCalls calls = modelChangeCalls();
        calls.state->begin();
        auto work = [this, calls, generation]() -> std::function<void()> {
            const ModelChangeStep step = calls.check(generation);
            calls.state->end();
            return [this, step] { modelChangeStepEnded(step); };
        };
        m_modelChangeWorker->addJob(new QvelCallJob(QvelGuiQueue::queue(), m_guard, work));
    });
}

void QvelProjectNodeServer::pruneModelChangeItems(quint64 generation)
{
    const ModelChangeCalls calls = modelChangeCalls();
    calls.state->begin();
    auto work = [calls, generation]() -> std::function<void()> {
        calls.prune(generation);
        calls.state->end();
        return {};
    };
    m_modelChangeWorker->addJob(new QvelCallJob(QvelGuiQueue::queue(), m_guard, work));
}

std::function<void()> QvelProjectNodeServer::modelChangeRemoval()
{
    // On the node's worker, behind a job still under way, so a subscription that
    // one makes is deleted too.
    startModelChangeJob(true, false, {});
    const std::shared_ptr<ModelChange> state = m_modelChange;
    {
        // The session deletes its subscription objects at its end: no job begins a
        // call through one from now on.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->ending = true;
    }
    // A server that no longer answers holds the jobs' calls until their time-outs.
    // After a moment the disconnect goes ahead all the same: it closes the channel
    // of such a server, which ends the calls, and the session takes its
    // subscriptions along.
    return [state] { state->close(1000); };
}

void QvelProjectNodeServer::subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status)
{
    qDebug("subscriptionStatusChanged: %s", status.toString().toUtf8());
    // Notifications that do not arrive (another subscription's messages may not fit)
    // leave the subscription as it is: made again, it would fare no better, and Good
    // follows once it is heard.
    if (!status.isBad() || UaClientSdk::isUndeliveredStatus(status.statusCode()))
        return;
    // Renewed from the GUI thread, where the node's settings are read; the calls
    // run on the node's worker.
    m_connection->post([this] { startModelChangeJob(true, true, {}); });
}

void QvelProjectNodeServer::createMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                                         const UaMonitoredItemCreateResults& results,
                                                         const UaDiagnosticInfos&)
{
    m_modelChange->complete(transactionId, result,
                            results.length() > 0 ? results[0].StatusCode : OpcUa_BadUnexpectedError);
}

void QvelProjectNodeServer::deleteMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                                         const UaStatusCodeArray&, const UaDiagnosticInfos&)
{
    m_modelChange->complete(transactionId, result, OpcUa_Good);
}

void QvelProjectNodeServer::newEvents(OpcUa_UInt32, UaEventFieldLists& eventFieldList)
{
    OpcUa_UInt32 followed = 0;
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_modelChange->mutex);
        followed = m_modelChange->itemHandle;
        generation = m_modelChange->generation;
    }
    bool prune = false;
    for (OpcUa_UInt32 e = 0; e < eventFieldList.length(); ++e) {
        const OpcUa_EventFieldList& event = eventFieldList[e];
        // Another item of the subscription (a creation without answer that the server
        // carried out late) reports the same changes: they count once, and it goes.
        if (event.ClientHandle != followed) {
            prune = true;
            continue;
        }
        if (event.NoOfEventFields != 3 || !event.EventFields)
            continue;
        const UaVariant changes(event.EventFields[0]);
        const UaVariant eventType(event.EventFields[1]);
        const UaVariant source(event.EventFields[2]);
        UaNodeId typeId;
        if (eventType.type() != OpcUa_Types_NodeId || eventType.isArray() || eventType.toNodeId(typeId) != OpcUa_Good ||
            typeId.namespaceIndex() != 0 || typeId.identifierType() != OpcUa_IdentifierType_Numeric) {
            logModelChange(QvelLogLevel::Warning, tr("Invalid EventType value in ModelChangeEvent"));
            continue;
        }
        switch (typeId.identifierNumeric()) {
        case OpcUaId_BaseModelChangeEventType: {
            UaNodeId sourceNode;
            if (source.type() != OpcUa_Types_NodeId || source.isArray() || source.toNodeId(sourceNode) != OpcUa_Good ||
                sourceNode.isNull()) {
                logModelChange(QvelLogLevel::Warning, tr("Invalid SourceNode value in BaseModelChangeEvent"));
                break;
            }
            if (sourceNode != UaNodeId(OpcUaId_Server, 0)) {
                logModelChange(QvelLogLevel::Info, tr("Ignoring BaseModelChangeEvent with SourceNode '%1'")
                                       .arg(fromUa(sourceNode.toString())));
                break;
            }
            logModelChange(QvelLogLevel::Info, tr("Received BaseModelChangeEvent, address space and type cache will be reloaded"));
            session()->updateNamespaceTable();
            session()->loadDataTypeDictionaries();
            // The cache is cleared where views use it, then they hear of the change.
            m_connection->post([this] {
                clearTypes();
                emit serverAddressSpaceChanged(m_serverId);
            });
            break;
        }
        case OpcUaId_GeneralModelChangeEventType: {
            if (changes.type() != OpcUa_Types_ExtensionObject || !changes.isArray())
                break;
            const OpcUa_Variant* raw = changes.toOpcUaVariant();
            for (OpcUa_Int32 i = 0; i < raw->Value.Array.Length; ++i) {
                const OpcUa_ExtensionObject& ext = raw->Value.Array.Value.ExtensionObjectArray[i];
                if (ext.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !ext.Body.EncodeableObject.Type ||
                    ext.Body.EncodeableObject.Type->TypeId != OpcUaId_ModelChangeStructureDataType ||
                    !ext.Body.EncodeableObject.Object)
                    continue;
                const auto* change =
                    static_cast<const OpcUa_ModelChangeStructureDataType*>(ext.Body.EncodeableObject.Object);
                const UaNodeId affected(change->Affected);
                logModelChange(QvelLogLevel::Info, tr("Received GeneralModelChangeEvent for NodeId '%1'").arg(fromUa(affected.toString())));
                emit serverModelChanged(m_serverId, affected, change->Verb);
            }
            break;
        }
        default:
            logModelChange(QvelLogLevel::Warning, tr("Unexpected EventType in ModelChangeEvent: '%1'").arg(fromUa(typeId.toString())));
            break;
        }
    }
    if (!prune)
        return;
    {
        std::lock_guard<std::mutex> lock(m_modelChange->mutex);
        if (m_modelChange->pruneAsked)
            return;
        m_modelChange->pruneAsked = true;
    }
    m_connection->post([this, generation] { pruneModelChangeItems(generation); });
}
