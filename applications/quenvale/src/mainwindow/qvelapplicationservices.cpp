/*
 * Answers calls that name a server by id, using the models, views and director held in one shared
 * context. Per-server operations look the id up through serverOf on each call and keep no server
 * pointer, so they follow servers that come and go. Address-space operations go further, from the
 * server's widget to the tree view in it and on to that view's model. Context actions live in a
 * list for views made later and are also put on the views already in the stack. The minimum log
 * level stands outside the context as an atomic, because addLog may run on any thread.
 */
#include "qvelapplicationservices.h"

#include <quenvale/qvelstatustext.h>

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QTreeView>
#include <clientsdk/uaclock.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>

#include "qveladdressspacemodel.h"
#include "qveldirector.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qvellogmodel.h"
#include "qvelnodemimedata.h"
#include "qvelprojectmodel.h"
#include "qvelsettingsmodel.h"

namespace {
QString unknownServer()
{
    // Translations are looked up by context and text together, so the context must stay
    // QvelQuenvale although the call is made from another class.
    return QCoreApplication::translate("QvelQuenvale", "Unknown Server");
}

// The project goes away first when the window does; servers then are unknown.
QvelProjectNodeServer* serverOf(const QvelProjectModel* projectModel, ProjectServerId serverId)
{
    // Folds a missing project and a failed lookup into one null, so callers have a single pointer
    // to test before they use the server.
    return projectModel ? projectModel->serverNode(serverId) : nullptr;
}
} // namespace

QvelApplicationServices::QvelApplicationServices() = default;

QvelApplicationServices::~QvelApplicationServices()
{
    // Actions that outlive the services must not reach back into their list.
    if (m_context.window) {
        // The null slot cuts every connection from the action's destroyed signal to the window,
        // not just the one made in addContextAction. The window is the receiver there, so it must
        // still exist at this point unless the context holds null.
        for (QAction* action : m_contextActions)
            QObject::disconnect(action, &QObject::destroyed, m_context.window, nullptr);
    }
}

void QvelApplicationServices::setContext(const Context& context)
{
    // Replaces all parts at once: a part left null in the new context is lost, even if
    // setProjectModel or setDirector had set it before.
    m_context = context;
}

void QvelApplicationServices::setProjectModel(QvelProjectModel* project)
{
    m_context.project = project;
}

void QvelApplicationServices::setDirector(QvelDirector* director)
{
    m_context.director = director;
}

void QvelApplicationServices::setMinimumLogLevel(int level)
{
    // Relaxed order is enough because the level is a lone number that announces no other data.
    // Another thread may still filter by the old level for a moment.
    m_minimumLogLevel.store(level, std::memory_order_relaxed);
}

int QvelApplicationServices::minimumLogLevel() const
{
    return m_minimumLogLevel.load(std::memory_order_relaxed);
}

void QvelApplicationServices::setSetting(const QString& key, const QVariant& value)
{
    // Without a settings model the value is dropped, and a later setting() gives back the caller's
    // default.
    if (m_context.settings)
        m_context.settings->setValue(key, value);
}

QVariant QvelApplicationServices::setting(const QString& key, const QVariant& defaultValue)
{
    return m_context.settings ? m_context.settings->value(key, defaultValue) : defaultValue;
}

// Until servers connect, the per-server operations give their neutral answers.
UaClientSdk::UaSession* QvelApplicationServices::session(ProjectServerId serverId)
{
    const QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server ? server->session() : nullptr;
}
QString QvelApplicationServices::serverName(ProjectServerId serverId)
{
    const QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server ? server->setting().displayName : unknownServer();
}
QString QvelApplicationServices::logServerName(ProjectServerId serverId)
{
    // A live server wins, then the name remembered for a removed one, then the fixed text. The
    // order matters: the live node gives the current display name.
    if (const QvelProjectNodeServer* server = serverOf(m_context.project, serverId))
        return server->setting().displayName;
    QString removed;
    if (m_context.project && m_context.project->removedServerName(serverId, &removed))
        return removed;
    return unknownServer();
}
void QvelApplicationServices::typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType,
                                       int* valueRank, UaUInt32Array* arrayDimensions, QString* browseName,
                                       UaLocalizedText* description, int* nodeClass)
{
    // For an unknown server none of the output parameters is written, so the caller has to
    // initialise them before the call.
    if (QvelProjectNodeServer* server = serverOf(m_context.project, serverId))
        server->typeInfo(nodeId, dataType, valueRank, arrayDimensions, browseName, description, nodeClass);
}
void QvelApplicationServices::preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    if (QvelProjectNodeServer* server = serverOf(m_context.project, serverId))
        server->preloadTypeInfo(nodeIds);
}
std::function<void()> QvelApplicationServices::typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    // Calling an empty std::function throws std::bad_function_call, so the caller must test the
    // result before running it.
    return server ? server->typeInfoFetch(nodeIds) : std::function<void()>();
}
UaNodeId QvelApplicationServices::typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server ? server->typeDefinition(nodeId) : UaNodeId();
}
QString QvelApplicationServices::typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    // An unknown server gives a readable text here, not an empty string; a non-empty result is
    // therefore no proof that the type was found.
    return server ? server->typeName(nodeId, inverse) : unknownServer();
}
bool QvelApplicationServices::isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    // False can mean that the type is no subtype or that the server is unknown; the caller cannot
    // tell the two apart.
    return server && server->isSubtypeOf(type, baseType);
}
bool QvelApplicationServices::hasIcon(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server && server->hasIcon(nodeId);
}
QPixmap QvelApplicationServices::nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server ? server->nodeIcon(nodeId) : QPixmap();
}
// There are three outcomes. Missing data or no block of this format leaves every output as it was;
// a refused block empties the lists but keeps serverId; a valid block sets serverId and fills the
// lists.
void QvelApplicationServices::decodeNodeMimeData(const QMimeData* mimeData, uint& serverId,
                                                 QList<UaNodeId>& nodeIds, QStringList* displayNames,
                                                 QList<OpcUa_NodeClass>* nodeClasses)
{
    if (!mimeData)
        return;
    const QByteArray block = mimeData->data(QLatin1String(QvelNodeMimeType));
    if (block.isEmpty())
        return;
    // The block may come from any application; a refused one yields no nodes.
    qint32 id = 0;
    // Reading goes into locals first, so the part of a refused block that was already read never
    // reaches the caller.
    QList<QvelNodeMimeRecord> records;
    const bool valid = qvelReadNodeMimeData(block, id, records);
    // Cleared before the validity test, so that nodes from an earlier call are not taken for those
    // of a refused block.
    nodeIds.clear();
    if (displayNames)
        displayNames->clear();
    if (nodeClasses)
        nodeClasses->clear();
    if (!valid)
        return;
    serverId = static_cast<uint>(id);
    // Each record adds one entry to every list the caller asked for, so the same index means the
    // same node in all of them.
    for (const QvelNodeMimeRecord& record : records) {
        nodeIds.append(record.nodeId);
        if (displayNames)
            displayNames->append(record.displayName);
        if (nodeClasses)
            nodeClasses->append(static_cast<OpcUa_NodeClass>(record.nodeClass));
    }
}

QString QvelApplicationServices::builtInTypeName(int builtInType)
{
    // The position in the table is the OPC UA number of the built-in type, so the order must not
    // change: 0 is Null, 12 is String, 25 is DiagnosticInfo.
    static const char* const names[] = {
        "Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64",
        "UInt64", "Float", "Double", "String", "DateTime", "Guid", "ByteString", "XmlElement",
        "NodeId", "ExpandedNodeId", "StatusCode", "QualifiedName", "LocalizedText",
        "ExtensionObject", "DataValue", "Variant", "DiagnosticInfo"};
    // The cast lets one comparison reject both ends: -1 turns into a huge unsigned number and
    // fails just as 26 does, while 12 gives "OpcUaType_String".
    if (static_cast<unsigned>(builtInType) < sizeof(names) / sizeof(names[0]))
        return QStringLiteral("OpcUaType_") + QLatin1String(names[builtInType]);
    return QCoreApplication::translate("QvelQuenvale", "Invalid DataType");
}

void QvelApplicationServices::addLog(int level, const QString& message, int serverId, const QString& source)
{
    // An entry exactly at the minimum passes: with a minimum of 2, level 1 is dropped and level 2
    // is kept. Testing first spares dropped entries the clock call and the conversion.
    if (level < m_minimumLogLevel.load(std::memory_order_relaxed) || !m_context.log)
        return;
    // The server's name is looked up on the GUI thread when the entry reaches the table.
    // The time comes from the SDK's clock, so entries line up with the connection's
    // time-outs (and tests that move that clock see when an entry was made).
    m_context.log->addLog(toQDateTime(UaClientSdk::UaClock::current()->now()), level, message, source, serverId);
}

QDateTime QvelApplicationServices::toQDateTime(const UaDateTime& dateTime)
{
    // An OPC UA time counts steps of 100 ns since 1601-01-01 UTC, so 10000 steps make one
    // millisecond. The division drops the rest: 12345 steps become 1 ms. The count
    // 116444736000000000 gives 1970-01-01 00:00 UTC, which is then shown in local time.
    const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch.addMSecs(dateTime.toInt64() / 10000).toLocalTime();
}

UaDateTime QvelApplicationServices::toUaDateTime(const QDateTime& dateTime)
{
    // Converted to UTC before it is split, since the local date and time of day can both differ
    // from the UTC ones.
    const QDateTime utc = dateTime.toUTC();
    const qint64 days = QDate(1601, 1, 1).daysTo(utc.date());
    const qint64 ms = QTime(0, 0).msecsTo(utc.time());
    // A day has 864000000000 steps of 100 ns. For 1601-01-02 00:00:00.005 UTC, days is 1 and ms is
    // 5, which gives 864000000000 + 50000 = 864000050000. The factor is a 64-bit literal, as the
    // product does not fit into 32 bits.
    return UaDateTime(static_cast<OpcUa_Int64>(days * 864000000000LL + ms * 10000));
}

QString QvelApplicationServices::statusCodeToString(OpcUa_StatusCode statusCode)
{
    return qvelStatusText(statusCode);
}

QvelAddressSpaceModel* QvelApplicationServices::createAddressSpaceModel(ProjectServerId serverId,
                                                                        const UaNodeId& startNode,
                                                                        const UaNodeId& referenceType,
                                                                        uint nodeClassMask, uint resultMask)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    if (!server)
        return nullptr;
    // No pointer to the new model is kept here, so its lifetime is the caller's concern.
    return new QvelAddressSpaceModel(server, startNode, referenceType, nodeClassMask, resultMask, nullptr);
}

void QvelApplicationServices::collectDropNodes(ProjectServerId serverId, UaNodeId nodeId,
                                               uint nodeClassMask, QList<UaNodeId>& nodeIds,
                                               QStringList& displayNames)
{
    // Nothing waits for the server: the lists come back filled only when the walk
    // needed no browse (what it found was known); otherwise they come back empty and the
    // walk goes on for nobody. Plug-ins take the form with a done.
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    QvelAddressSpaceModel* model = server ? addressSpaceModel(server->widget) : nullptr;
    // Without a model the caller's lists keep their old content; they are emptied only once a walk
    // is about to start.
    if (!model)
        return;
    nodeIds.clear();
    displayNames.clear();
    // The walk may end after this call has returned. The callback therefore shares ownership of
    // the result and the flag; references to the caller's lists or to locals could dangle by then.
    auto found = std::make_shared<std::pair<QList<UaNodeId>, QStringList>>();
    auto ended = std::make_shared<bool>(false);
    model->collectChildren(nodeId, nodeClassMask, [found, ended](const QList<UaNodeId>& ids, const QStringList& names) {
        *found = {ids, names};
        *ended = true;
    });
    // Set only if the callback ran inside collectChildren. A later end still writes to the shared
    // pair, but nobody reads it any more.
    if (*ended) {
        nodeIds = found->first;
        displayNames = found->second;
    }
}

void QvelApplicationServices::collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                                               std::function<void(const QList<UaNodeId>&, const QStringList&)> done)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    // Without a server or a model in its page, done is dropped without being called, so a caller
    // must not count on an answer.
    if (QvelAddressSpaceModel* model = server ? addressSpaceModel(server->widget) : nullptr)
        model->collectChildren(nodeId, nodeClassMask, std::move(done));
}

void QvelApplicationServices::addContextAction(QAction* action)
{
    // A second add would list the action twice and connect its destroyed signal again.
    if (!action || m_contextActions.contains(action))
        return;
    m_contextActions.append(action);
    // A plug-in may delete its action without removing it; no page may get it later.
    if (m_context.window)
        QObject::connect(action, &QObject::destroyed, m_context.window,
                         [this, action] { m_contextActions.removeAll(action); });
    // Starts behind the placeholder page: with a count of 3, pages 1 and 2 are visited. The stack
    // is tested in the loop condition, so a null stack means no pass at all. Views made later get
    // the action through contextActions().
    for (int i = 1; m_context.addressSpaceStack && i < m_context.addressSpaceStack->count(); ++i) {
        if (QTreeView* view = m_context.addressSpaceStack->widget(i)->findChild<QTreeView*>())
            view->addAction(action);
    }
}

void QvelApplicationServices::removeContextAction(QAction* action)
{
    // Without a window no connection was made; a null receiver would cut them all.
    if (action && m_context.window)
        QObject::disconnect(action, &QObject::destroyed, m_context.window, nullptr);
    // The list is cleared of the action as well as the open views; otherwise the next new view
    // would offer it again.
    m_contextActions.removeAll(action);
    for (int i = 1; m_context.addressSpaceStack && i < m_context.addressSpaceStack->count(); ++i) {
        if (QTreeView* view = m_context.addressSpaceStack->widget(i)->findChild<QTreeView*>())
            view->removeAction(action);
    }
}

void QvelApplicationServices::setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass)
{
    // Without a director the change is dropped and not remembered for one that is set later.
    if (m_context.director)
        m_context.director->currentNodeChanged(serverId, nodeId, static_cast<OpcUa_NodeClass>(nodeClass),
                                               UaNodeId());
}

void QvelApplicationServices::selectNode(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    QvelAddressSpaceModel* model = server ? addressSpaceModel(server->widget) : nullptr;
    // A model can only have come from a server with a widget, so past this test both may be used
    // without another check.
    if (!model)
        return;
    // Made current once it is found; the model's browses meanwhile never hold the window.
    QPointer<QTreeView> view = server->widget->findChild<QTreeView*>();
    // The answer may come after the page was closed; the QPointer is null by then and the callback
    // does nothing. An invalid index leaves the current selection alone.
    model->locateNode(nodeId, [view](const QModelIndex& index) {
        if (index.isValid() && view) {
            view->setCurrentIndex(index);
            view->scrollTo(index);
        }
    });
}

void QvelApplicationServices::setProjectModified()
{
    // Qt shows the modified state in the title only where the window title contains the [*]
    // placeholder.
    if (m_context.window)
        m_context.window->setWindowModified(true);
    // Each action is tested on its own, so a context with only one of them still gets that one
    // enabled.
    for (QAction* action : {m_context.save, m_context.saveAs}) {
        if (action)
            action->setEnabled(true);
    }
}

int QvelApplicationServices::namespaceIndex(ProjectServerId serverId, const QString& namespaceUri)
{
    const QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    // Index 0 is a valid OPC UA namespace, so -1 has to stand for an unknown server.
    return server ? server->namespaceIndex(namespaceUri) : -1;
}
QString QvelApplicationServices::namespaceUri(ProjectServerId serverId, int index)
{
    const QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server ? server->namespaceUri(index) : QString();
}
QList<uint> QvelApplicationServices::serverIds()
{
    QList<uint> ids;
    if (!m_context.project)
        return ids;
    for (QvelProjectNode* node : m_context.project->serversNode()->children()) {
        // The children are held as plain project nodes; the cast skips those that are not servers,
        // and the ids come in the order of the children.
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            ids << server->serverId();
    }
    return ids;
}
QStringList QvelApplicationServices::namespaceTable(ProjectServerId serverId)
{
    const QvelProjectNodeServer* server = serverOf(m_context.project, serverId);
    return server ? server->namespaceTable() : QStringList();
}
QvelTypeCacheInterface* QvelApplicationServices::typeCache(ProjectServerId serverId)
{
    // The server node itself implements the cache interface, so the pointer is good only as long
    // as that node exists, and null stays null.
    return serverOf(m_context.project, serverId);
}

QvelAddressSpaceModel* QvelApplicationServices::addressSpaceModel(QWidget* page)
{
    // The search goes through all levels below the page and takes the first tree view it finds, so
    // the view need not be a direct child.
    QTreeView* view = page ? page->findChild<QTreeView*>() : nullptr;
    // The cast gives null for a view with no model or with a model of another class. A proxy model
    // set on the view would therefore also hide the address-space model from the callers.
    return view ? qobject_cast<QvelAddressSpaceModel*>(view->model()) : nullptr;
}
