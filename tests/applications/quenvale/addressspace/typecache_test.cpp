// The server node's type services against the test server instance "app": what
// the node type cache asks the server, what it keeps, and the namespace map of a
// changed table.
#include <QElapsedTimer>
#include <QJsonArray>
#include <qvtest/eventloopprobe.h>
#include <qvtest/disconnectwait.h>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <uabase/uaenumdefinition.h>

#include "appserverfixture.h"
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/jobs/qvelguiqueue.h>


namespace {

// The session's requests of one service that name nodeId (its own reads of the
// server status are left out).
QList<QJsonObject> requestsFor(const QString& session, const QString& service, const QString& listKey,
                               const QString& nodeId)
{
    // Counts requests, not items: the break takes a request once even if it names the node several
    // times. Read and Browse items carry the node as nodeId, browse paths as startingNode; a key
    // that is absent yields an empty string and does not match.
    QList<QJsonObject> found;
    for (const QJsonObject& line : qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session, service)) {
        for (const QJsonValue item : line.value("fields").toObject().value(listKey).toArray()) {
            if (item.toObject().value("nodeId").toString() == nodeId ||
                item.toObject().value("startingNode").toString() == nodeId) {
                found << line.value("fields").toObject();
                break;
            }
        }
    }
    return found;
}

// Keeps the order and the repeats of the request, across all nodes it reads, so a test can compare
// the exact item list.
QList<int> attributeIds(const QJsonObject& readFields)
{
    QList<int> ids;
    for (const QJsonValue item : readFields.value("nodesToRead").toArray())
        ids << item.toObject().value("attributeId").toInt();
    return ids;
}

// Adds nothing to the base fixture; it gives these tests their suite name.
class TypeCache : public qvtest::AppServerTest
{
};

TEST_F(TypeCache, AnUnknownVariableIsReadOnceWithItsTypeDefinition)
{
    const UaNodeId serviceLevel(2267, 0); // Server.ServiceLevel, a property
    UaNodeId dataType;
    int valueRank = 0;
    UaUInt32Array dimensions;
    QString browseName;
    UaLocalizedText description;
    int nodeClass = 0;
    // On the GUI thread a look-up answers with what is already known, as a test further down
    // shows, so a first look-up that needs the server's answer goes through beside.
    qvtest::beside([&] {
        window->typeInfo(node->serverId(), serviceLevel, &dataType, &valueRank, &dimensions, &browseName,
                         &description, &nodeClass);
    });
    EXPECT_EQ(nodeClass, 2);
    EXPECT_TRUE(dataType == UaNodeId(OpcUaId_Byte, 0)) << dataType.toFullString().toUtf8();
    // -1 is the value rank of a scalar.
    EXPECT_EQ(valueRank, -1);
    EXPECT_EQ(browseName, QStringLiteral("ServiceLevel"));

    const QList<QJsonObject> reads = requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2267");
    ASSERT_EQ(reads.size(), 1);
    // In order: Description, NodeClass, BrowseName, DisplayName, DataType, ValueRank,
    // ArrayDimensions and InverseName. The node's class is not known yet, so attributes that a
    // variable lacks, such as InverseName, are asked for as well.
    EXPECT_EQ(attributeIds(reads[0]), QList<int>({5, 2, 3, 4, 14, 15, 16, 10}));
    const QList<QJsonObject> browses = requestsFor(session, "BrowseRequest", "nodesToBrowse", "ns=0;i=2267");
    ASSERT_EQ(browses.size(), 1);
    // The type definition comes from following HasTypeDefinition (i=40) forward (direction 0). One
    // reference is enough, as a node has a single type definition.
    const QJsonObject browse = browses[0].value("nodesToBrowse").toArray().at(0).toObject();
    EXPECT_EQ(browse.value("referenceTypeId").toString(), "ns=0;i=40");
    EXPECT_EQ(browse.value("browseDirection").toInt(), 0);
    EXPECT_EQ(browses[0].value("requestedMaxReferencesPerNode").toInt(), 1);

    // Everything after that comes from the record.
    EXPECT_TRUE(window->typeDefinition(node->serverId(), serviceLevel) == UaNodeId(OpcUaId_PropertyType, 0));
    EXPECT_EQ(window->typeName(node->serverId(), serviceLevel, false), QStringLiteral("ServiceLevel"));
    // Outputs the caller does not want may be null. This call and the two before it run without
    // beside, and the request counts below must stay at 1.
    window->typeInfo(node->serverId(), serviceLevel, &dataType, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2267").size(), 1);
    EXPECT_EQ(requestsFor(session, "BrowseRequest", "nodesToBrowse", "ns=0;i=2267").size(), 1);

    // A clear forgets it.
    node->typeCache()->clear();
    qvtest::beside([&] { EXPECT_EQ(node->typeName(serviceLevel, false), QStringLiteral("ServiceLevel")); });
    // The service log covers the whole session, so the count includes the read from before the
    // clear: 1 + 1 = 2.
    EXPECT_EQ(requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2267").size(), 2);
}

// A widget that counts its paints, for the repaint that follows a fetch.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Where rows are built or painted a look-up answers at once and the rest is fetched
// beside the window, which then paints again; elsewhere the GUI thread waits for the
// answer serving events. Neither makes a call on the GUI thread.
TEST_F(TypeCache, TheGuiThreadNeverWaitsInPlace)
{
    // Collects one "object::method" entry for each call reported on the GUI thread; the list must
    // still be empty at the end.
    QStringList calls;
    // Asked before the watcher goes in, so that the end of the test knows whether to put the
    // previous one back or to stop watching.
    const bool wasWatching = QvelGuiQueue::watchingGuiThreadCalls();
    const QvelGuiQueue::GuiThreadCallReport previous = QvelGuiQueue::watchGuiThreadCalls(
        [&](const char* object, const char* method) { calls << QStringLiteral("%1::%2").arg(object, method); });
    node->retrieveIcons = true;
    const ProjectServerId id = node->serverId();
    const UaNodeId productName(OpcUaId_Server_ServerStatus_BuildInfo_ProductName, 0);
    const UaNodeId objects(OpcUaId_ObjectsFolder, 0);
    const UaNodeId alarmType(OpcUaId_ExclusiveLimitAlarmType, 0);
    const UaNodeId conditionType(OpcUaId_ConditionType, 0);

    // Hides the fixture's member of the same name, which is why the look-ups below go through
    // this->window.
    QWidget window;
    auto* child = new PaintCounter;
    // The parent deletes the child, so the plain new needs no matching delete.
    child->setParent(&window);
    child->resize(40, 40);
    window.resize(80, 80);
    window.show();
    // The first paint comes from showing the window. Waiting for it here keeps it from being taken
    // for the repaint after the fetch.
    ASSERT_TRUE(qvtest::waitFor([&] { return child->paints > 0; }));
    const int paintsBefore = child->paints;
    {
        // Marks the look-ups in this block as made for rows, for as long as the object lives.
        // Nothing is known yet, so the answers are an empty name, no icon and no subtype; the
        // block ends before the wait for the fetch.
        const QvelGuiQueue::RowLookUps rows;
        EXPECT_EQ(this->window->typeName(id, productName, false), QString());
        EXPECT_FALSE(this->window->hasIcon(id, objects));
        // Types no view of the window asks about: its tree, painted meanwhile, walks FolderType.
        EXPECT_FALSE(this->window->isSubtypeOf(id, alarmType, conditionType));
    }
    // The fetch came (one Read for what the rows lacked) and the windows painted again.
    ASSERT_TRUE(qvtest::waitFor([&] { return child->paints > paintsBefore; }));
    {
        const QvelGuiQueue::RowLookUps rows;
        // Asks again until the fetched record is there. The wait repeats the look-up itself, since
        // the repaint seen above does not say which of the answers has arrived.
        ASSERT_TRUE(qvtest::waitFor([&] { return this->window->typeName(id, productName, false) == "ProductName"; }));
        EXPECT_TRUE(qvtest::waitFor([&] {
            return this->window->isSubtypeOf(id, alarmType, conditionType);
        }));
    }
    // ProductName is i=2261. A lower bound is checked, because the repeated look-ups leave the
    // exact number of reads open.
    EXPECT_GE(requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2261").size(), 1);

    // Elsewhere on the GUI thread too: a look-up answers at once with what is known.
    const UaNodeId serviceLevel(2267, 0);
    qvtest::OwnClock clock;
    clock.start();
    EXPECT_EQ(this->window->typeName(id, serviceLevel, false), QString());
    // The time limit tells an answer from the record apart from one that waited for the server;
    // the empty name above shows that the node was not known.
    EXPECT_LT(clock.elapsed(), 100);
    // A flow that needs the answer fetches it in a step first; its done answers from
    // what is known.
    QvelFlows flows;
    QString name;
    bool answered = false;
    // The first argument is the fetch, the second runs once the fetch is done. It needs the event
    // loop, so answered is still false right after this call and turns true during the wait below.
    flows.step(this->window->typeInfoFetch(id, {serviceLevel}), [&] {
        name = this->window->typeName(id, serviceLevel, false);
        answered = true;
    });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(qvtest::waitFor([&] { return answered; }));
    EXPECT_EQ(name, QStringLiteral("ServiceLevel"));

    // Covers everything since the watcher went in: row look-ups, the plain look-up and the flow.
    EXPECT_EQ(calls, QStringList());
    if (wasWatching)
        QvelGuiQueue::watchGuiThreadCalls(previous);
    else
        QvelGuiQueue::stopWatchingGuiThreadCalls();
}

TEST_F(TypeCache, PreloadingReadsUnknownNodesInOneCall)
{
    const UaNodeId status(2256, 0);  // Server.ServerStatus
    const UaNodeId uris(2254, 0);    // Server.ServerArray
    const UaNodeId hasChild(34, 0);  // known from a browse: only its description is read
    // Filled by hand as a browse result would be. The copyTo calls allocate inside the structure,
    // so it is cleared after use, and not before addReference has returned.
    OpcUa_ReferenceDescription reference;
    OpcUa_ReferenceDescription_Initialize(&reference);
    UaNodeId(hasChild).copyTo(&reference.NodeId.NodeId);
    reference.NodeClass = OpcUa_NodeClass_ReferenceType;
    UaLocalizedText(UaString("en"), UaString("HasChild")).copyTo(&reference.DisplayName);
    node->addReference(reference);
    OpcUa_ReferenceDescription_Clear(&reference);

    // status is passed twice on purpose: the request keeps the repeat, as the item list below
    // shows.
    qvtest::beside([&] { node->preloadTypeInfo({status, uris, status, hasChild}); });
    const QList<QJsonObject> reads = requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2256");
    // One Read has to carry all four entries: 3 x 8 items for status, uris and status again, and 2
    // for hasChild, 26 in all. The last two are attribute 5, Description, and 10, InverseName.
    ASSERT_EQ(reads.size(), 1);
    // Eight items each for the unknown ones (the repeated one too), two for the reference type.
    EXPECT_EQ(attributeIds(reads[0]),
              QList<int>({5, 2, 3, 4, 14, 15, 16, 10, 5, 2, 3, 4, 14, 15, 16, 10, 5, 2, 3, 4, 14, 15, 16, 10, 5, 10}));

    QString name;
    int nodeClass = 0;
    // Called without beside: the preload has filled the record, so the answer is there at once.
    node->typeInfo(status, nullptr, nullptr, nullptr, &name, nullptr, &nodeClass);
    EXPECT_EQ(name, QStringLiteral("ServerStatus"));
    node->typeInfo(uris, nullptr, nullptr, nullptr, &name, nullptr, &nodeClass);
    EXPECT_EQ(name, QStringLiteral("ServerArray"));
    // With true the inverse name is returned, which the preload read as attribute 10. The display
    // name given by hand above was "HasChild".
    EXPECT_EQ(node->typeName(hasChild, true), QStringLiteral("ChildOf"));
    qvtest::beside([&] { node->preloadTypeInfo({status, uris, hasChild}); });
    // By now all three are known, so the second preload adds no read.
    EXPECT_EQ(requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2256").size(), 1);
}

TEST_F(TypeCache, SubtypesAndBuiltInTypesFollowTheServersHierarchy)
{
    qvtest::beside([&] {
        // The type comes first, the supposed supertype second. A type counts as its own subtype,
        // the reverse direction does not hold, and neither does a type from another branch, such
        // as PropertyType against FolderType.
        EXPECT_TRUE(node->isSubtypeOf(UaNodeId(OpcUaId_FolderType, 0), UaNodeId(OpcUaId_BaseObjectType, 0)));
        EXPECT_TRUE(node->isSubtypeOf(UaNodeId(OpcUaId_FolderType, 0), UaNodeId(OpcUaId_FolderType, 0)));
        EXPECT_FALSE(node->isSubtypeOf(UaNodeId(OpcUaId_BaseObjectType, 0), UaNodeId(OpcUaId_FolderType, 0)));
        EXPECT_FALSE(node->isSubtypeOf(UaNodeId(OpcUaId_PropertyType, 0), UaNodeId(OpcUaId_FolderType, 0)));
    });

    // The numbers are OPC UA built-in types: 11 Double, 12 String, 13 DateTime, 15 ByteString, 24
    // Variant. ImagePNG, for example, goes by way of Image to ByteString and so gives 15. An id
    // that leads to no type gives 0.
    const struct
    {
        UaNodeId type;
        int builtIn;
    } cases[] = {
        {UaNodeId(OpcUaId_Double, 0), 11},
        {UaNodeId(294, 0), 13},                     // UtcTime
        {UaNodeId(OpcUaId_ImagePNG, 0), 15},
        {UaNodeId(OpcUaId_NormalizedString, 0), 12}, // found by walking to String
        {UaNodeId(OpcUaId_Integer, 0), 24},          // abstract: BaseDataType, any value
        {UaNodeId(4711, 0), 0},
    };
    const UaEnumDefinition none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toFullString().toUtf8());
        // Starts at a value that no case expects, so an answer that is never written fails the
        // comparison.
        int builtIn = -1;
        qvtest::beside([&] { builtIn = window->typeCache(node->serverId())->builtInType(c.type, none); });
        EXPECT_EQ(builtIn, c.builtIn);
    }
}

TEST_F(TypeCache, IconsAreLookedUpOnceAndAMissingIconLogsNothing)
{
    QvelNodeTypeCache* cache = node->typeCache();
    node->retrieveIcons = true;
    // Both folders are instances of FolderType (i=61), so a look-up for either one concerns the
    // icon of the same type.
    qvtest::beside([&] {
        for (const UaNodeId& id : {UaNodeId(OpcUaId_ObjectsFolder, 0), UaNodeId(OpcUaId_TypesFolder, 0)})
            EXPECT_FALSE(node->hasIcon(id));
    });
    EXPECT_TRUE(node->nodeIcon(UaNodeId(OpcUaId_ObjectsFolder, 0)).isNull());
    // FolderType was asked once for both folders.
    EXPECT_EQ(requestsFor(session, "TranslateBrowsePathsToNodeIdsRequest", "browsePaths", "ns=0;i=61").size(), 1);
    // The folder's own icon is asked for once too, although hasIcon and nodeIcon both needed the
    // answer.
    EXPECT_EQ(requestsFor(session, "TranslateBrowsePathsToNodeIdsRequest", "browsePaths", "ns=0;i=85").size(), 1);
    EXPECT_EQ(log(QStringLiteral("TypeCache"), 100), QStringList());

    // Off the GUI thread the icon stays an image.
    QPixmap offThread;
    std::unique_ptr<QThread> thread(QThread::create([&] { offThread = cache->nodeIcon(UaNodeId(85, 0)); }));
    thread->start();
    // Waiting for the thread to end is what makes it sound to read offThread below without a lock.
    thread->wait();
    EXPECT_TRUE(offThread.isNull());
}

// Two lookers-up at once (the cache's worker for the tree's rows and a plug-in's
// thread, say) ask the server for a shared type's icon once between them.
TEST_F(TypeCache, LookUpsAtOnceAskForASharedTypeOnce)
{
    QvelNodeTypeCache* cache = node->typeCache();
    // Whether the two threads really overlap depends on scheduling, so the race is run several
    // times.
    constexpr int rounds = 8;
    for (int round = 0; round < rounds; ++round) {
        // Forgets the answers of the round before; otherwise the later rounds would ask the server
        // nothing.
        cache->clear();
        // A starting gate: each thread adds one and then spins until both have arrived, so that
        // the two hasIcon calls begin as close together as possible.
        std::atomic<int> ready{0};
        const auto lookUp = [&](const UaNodeId& id) {
            // id is copied because it refers to a temporary that is gone before the thread may
            // read it. The rest is held by reference, which works because both threads are joined
            // before the round ends.
            return [&, id] {
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                cache->hasIcon(id);
            };
        };
        std::thread objects(lookUp(UaNodeId(OpcUaId_ObjectsFolder, 0)));
        std::thread types(lookUp(UaNodeId(OpcUaId_TypesFolder, 0)));
        objects.join();
        types.join();
    }
    // One request per round makes 8. If both threads had asked for FolderType in some round, the
    // count would be higher.
    EXPECT_EQ(requestsFor(session, "TranslateBrowsePathsToNodeIdsRequest", "browsePaths", "ns=0;i=61").size(),
              rounds);
}

TEST_F(TypeCache, ADisconnectedServerAnswersWithDefaults)
{
    ASSERT_TRUE(qvtest::disconnectAndWait(*node));
    // The outputs start with values that differ from the defaults, so the checks below show that
    // they were written and not just left alone.
    UaNodeId dataType(1, 0);
    int valueRank = 0;
    int nodeClass = 7;
    QString browseName = QStringLiteral("x");
    node->typeInfo(UaNodeId(2267, 0), &dataType, &valueRank, nullptr, &browseName, nullptr, &nodeClass);
    EXPECT_TRUE(dataType.isNull());
    // -2 is the value rank Any, which claims nothing about the shape; node class 0 is Unspecified.
    EXPECT_EQ(valueRank, -2);
    EXPECT_EQ(nodeClass, 0);
    EXPECT_TRUE(browseName.isEmpty());
    // The log shows that the defaults were given without sending a read in this session.
    EXPECT_TRUE(requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2267").isEmpty());
}

TEST(NamespaceMap, OnlyMovedOrDroppedNamespacesMakeAMap)
{
    const QStringList abc = {"A", "B", "C"};
    const struct
    {
        QStringList before, after;
        bool changed;
        // Maps an old index to the new one. When A, B, C becomes A, C, index 0 stays 0 and index 2
        // becomes 1, while the dropped index 1 has no entry. Namespaces added at the end move
        // nothing, so the map stays empty and changed is false.
        NamespaceMap map;
    } cases[] = {
        {abc, {"A", "B", "C", "D"}, false, {}},
        {abc, abc, false, {}},
        {{}, abc, false, {}},
        {abc, {"A", "C", "B"}, true, {{0, 0}, {1, 2}, {2, 1}}},
        {abc, {"A", "C"}, true, {{0, 0}, {2, 1}}},
        {abc, {"X", "A", "B", "C"}, true, {{0, 1}, {1, 2}, {2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.before.join(',') + " -> " + c.after.join(',')).toStdString());
        // Starts as the opposite of the expected value, so the function has to set it in both
        // directions.
        bool changed = !c.changed;
        EXPECT_EQ(QvelProjectNodeServer::namespaceMap(c.before, c.after, &changed), c.map);
        EXPECT_EQ(changed, c.changed);
    }
}

} // namespace

namespace {

TEST_F(TypeCache, ModelChangesAreSubscribedOnConnect)
{
    ASSERT_TRUE(node->subscribedToModelChanges());
    const QList<QJsonObject> created = qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session,
                                                            "CreateSubscriptionRequest");
    ASSERT_EQ(created.size(), 1);
    const QJsonObject fields = created[0].value("fields").toObject();
    // The interval is in milliseconds and the two counts are multiples of it: 12000 x 100 ms is a
    // lifetime of 20 minutes, 50 x 100 ms a keep-alive after 5 seconds.
    EXPECT_EQ(fields.value("requestedPublishingInterval").toDouble(), 100.0);
    EXPECT_EQ(fields.value("requestedLifetimeCount").toInt(), 12000);
    EXPECT_EQ(fields.value("requestedMaxKeepAliveCount").toInt(), 50);
    const QList<QJsonObject> items = qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session,
                                                          "CreateMonitoredItemsRequest");
    ASSERT_EQ(items.size(), 1);
    const QJsonObject item =
        items[0].value("fields").toObject().value("itemsToCreate").toArray().at(0).toObject();
    // The whole item as text, printed when a check fails and searched for the event type below.
    const QByteArray text = QJsonDocument(item).toJson(QJsonDocument::Compact);
    EXPECT_EQ(item.value("itemToMonitor").toObject().value("nodeId").toString(), "ns=0;i=2253") << text.constData();
    // Events are monitored through attribute 12, EventNotifier, here on the Server object, i=2253.
    EXPECT_EQ(item.value("itemToMonitor").toObject().value("attributeId").toInt(), 12);
    const QJsonObject filter = item.value("requestedParameters").toObject().value("filter").toObject();
    QStringList selected;
    for (const QJsonValue clause : filter.value("selectClauses").toArray())
        selected << clause.toObject().value("browsePath").toArray().at(0).toString();
    // The order matters: an event's fields arrive in the order of the select clauses, and
    // appendEvent below fills them in the same order.
    EXPECT_EQ(selected, QStringList({"Changes", "EventType", "SourceNode"})) << text.constData();
    const QJsonObject where = filter.value("whereClause").toObject().value("elements").toArray().at(0).toObject();
    // Operator 14 is OfType, which also lets subtypes through. Filtering on
    // BaseModelChangeEventType (i=2132) therefore admits GeneralModelChangeEventType as well.
    EXPECT_EQ(where.value("filterOperator").toInt(), 14) << text.constData();
    EXPECT_TRUE(text.contains("i=2132")) << text.constData();

    ASSERT_TRUE(qvtest::disconnectAndWait(*node));
    EXPECT_FALSE(node->subscribedToModelChanges());
    // A disconnect deletes the subscription itself, with one request.
    EXPECT_EQ(qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session, "DeleteSubscriptionsRequest").size(),
              1);
}

// One event with the three selected fields.
void appendEvent(UaEventFieldLists& events, const UaVariant& changes, const UaVariant& type, const UaVariant& source)
{
    const OpcUa_UInt32 n = events.length();
    events.resize(n + 1);
    // Taken after the resize, which may move the elements; n is the old length and so the index of
    // the new event.
    OpcUa_EventFieldList& e = events[n];
    e.NoOfEventFields = 3;
    // Allocated with the stack's own allocator, because the event list releases its fields with
    // the matching free.
    e.EventFields = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(3 * sizeof(OpcUa_Variant)));
    changes.copyTo(&e.EventFields[0]);
    type.copyTo(&e.EventFields[1]);
    source.copyTo(&e.EventFields[2]);
}

UaVariant nodeIdValue(OpcUa_UInt32 id, OpcUa_UInt16 ns = 0)
{
    UaVariant v;
    v.setNodeId(UaNodeId(id, ns));
    return v;
}

TEST_F(TypeCache, ModelChangeEventsBecomeSignalsOnTheGuiThread)
{
    QList<QPair<QString, int>> changed;
    int reloaded = 0;
    // With node as the context object the handler runs in node's thread, even when the signal is
    // raised on the delivering thread, so changed and reloaded need no lock.
    QObject::connect(node, &QvelProjectNodeServer::serverModelChanged, node,
                     [&](uint, const UaNodeId& id, OpcUa_Byte verb) {
                         changed << qMakePair(QString::fromUtf8(id.toString().toUtf8()), int(verb));
                     });
    QObject::connect(node, &QvelProjectNodeServer::serverAddressSpaceChanged, node, [&](uint) { ++reloaded; });
    // The read that this look-up causes is the first of the two counted at the end.
    node->typeName(UaNodeId(2267, 0), false);

    UaEventFieldLists events;
    // Two changes, one of them not a model change structure.
    OpcUa_ExtensionObject changes[2];
    for (OpcUa_ExtensionObject& ext : changes)
        OpcUa_ExtensionObject_Initialize(&ext);
    // The structure is handed to the extension object below and freed by its Clear, so it must
    // come from the stack's allocator. The second extension object is left without a body and must
    // yield no signal.
    auto* change = static_cast<OpcUa_ModelChangeStructureDataType*>(
        OpcUa_Memory_Alloc(sizeof(OpcUa_ModelChangeStructureDataType)));
    OpcUa_ModelChangeStructureDataType_Initialize(change);
    UaNodeId(5001, 2).copyTo(&change->Affected);
    change->Verb = 4;
    changes[0].Encoding = OpcUa_ExtensionObjectEncoding_EncodeableObject;
    changes[0].Body.EncodeableObject.Type = &OpcUa_ModelChangeStructureDataType_EncodeableType;
    changes[0].Body.EncodeableObject.Object = change;
    UaExtensionObjectArray array;
    // Copies both objects, so the originals can be cleared right after.
    array.assign(2, changes);
    for (OpcUa_ExtensionObject& ext : changes)
        OpcUa_ExtensionObject_Clear(&ext);
    UaVariant changeList;
    changeList.setExtensionObjectArray(array, true);
    // The six events in turn: a general change, which reports its node whatever its source is;
    // base changes from a source other than Server and from none; a type id in the wrong
    // namespace; a type that is no model change; and a base change from Server, which triggers the
    // reload.
    appendEvent(events, changeList, nodeIdValue(OpcUaId_GeneralModelChangeEventType), nodeIdValue(4711));
    appendEvent(events, UaVariant(), nodeIdValue(OpcUaId_BaseModelChangeEventType), nodeIdValue(85));
    appendEvent(events, UaVariant(), nodeIdValue(OpcUaId_BaseModelChangeEventType), UaVariant());
    appendEvent(events, UaVariant(), nodeIdValue(2132, 1), nodeIdValue(OpcUaId_Server));
    appendEvent(events, UaVariant(), nodeIdValue(2041), nodeIdValue(OpcUaId_Server));
    appendEvent(events, UaVariant(), nodeIdValue(OpcUaId_BaseModelChangeEventType), nodeIdValue(OpcUaId_Server));
    // Each for the node's own item, whose client handle the server was given: events of
    // another item are not followed.
    const QList<QJsonObject> items = qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session,
                                                          "CreateMonitoredItemsRequest");
    ASSERT_EQ(items.size(), 1);
    const QJsonValue handle = items[0]
                                  .value("fields").toObject()
                                  .value("itemsToCreate").toArray().at(0).toObject()
                                  .value("requestedParameters").toObject()
                                  .value("clientHandle");
    ASSERT_TRUE(handle.isDouble());
    for (OpcUa_UInt32 e = 0; e < events.length(); ++e)
        events[e].ClientHandle = OpcUa_UInt32(handle.toDouble());

    // Delivered on a thread of its own, as the SDK does.
    std::unique_ptr<QThread> thread(QThread::create([&] { node->newEvents(4294967294u, events); }));
    thread->start();
    // The wait serves events, which the signals need to reach this thread. The reload belongs to
    // the last event, so once it has been counted the signals of the earlier ones have been
    // delivered too.
    ASSERT_TRUE(qvtest::waitFor([&] { return thread->isFinished() && reloaded > 0; }));
    // One entry, from the valid structure: node ns=2;i=5001 with verb 4. The last event shows up
    // in reloaded instead.
    EXPECT_EQ(changed, (QList<QPair<QString, int>>{{"ns=2;i=5001", 4}}));
    EXPECT_EQ(reloaded, 1);
    // The entries of the main window's own page browsing are left out.
    QStringList entries = log(QStringLiteral("AddressSpaceModel"), 0);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QString& e) { return e.startsWith(QLatin1String("Browse")); }),
                  entries.end());
    // One entry for the registration and then one for each event, in the order they were appended.
    EXPECT_EQ(entries,
              QStringList({"Registered for ModelChangeEvents", "Received GeneralModelChangeEvent for NodeId 'ns=2;i=5001'",
                           "Ignoring BaseModelChangeEvent with SourceNode 'i=85'",
                           "Invalid SourceNode value in BaseModelChangeEvent",
                           "Invalid EventType value in ModelChangeEvent",
                           "Unexpected EventType in ModelChangeEvent: 'i=2041'",
                           "Received BaseModelChangeEvent, address space and type cache will be reloaded"}));
    // The cache was cleared: the next look-up reads again.
    qvtest::beside([&] { node->typeName(UaNodeId(2267, 0), false); });
    EXPECT_EQ(requestsFor(session, "ReadRequest", "nodesToRead", "ns=0;i=2267").size(), 2);
}

} // namespace
