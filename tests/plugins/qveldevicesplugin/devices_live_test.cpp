// The devices plug-in against the test server: two device-set instances and one
// without DI, the service log counting the type browses and the BrowseNext limit,
// the document's trees and pages, and a restart of a server of its own that moves
// DI to another namespace index.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTreeView>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/stackbench.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <iostream>
#include <map>
#include <memory>

#include "liveapplication.h"
#include "qvelcomserverswidget.h"
#include "qvelcomserverwidget.h"
#include "qveldevicesdocument.h"
#include "qveldevicesmodel.h"
#include "qveldevicesplugin.h"
#include "qveldeviceswidget.h"
#include "qvellinkswidget.h"
#include "qveluaserverswidget.h"
#include "qveluaserverwidget.h"

using namespace UaClientSdk;

namespace {

using qvtest::LiveApplication;
using qvtest::texts;

// The tests expect this URI at index 1 of the devices servers' namespace arrays, which is why node
// ids such as "Devices.Pump" are written with a literal 1. The restart test passes it as the
// application URI of its own server.
const QString kConfigurationUri = QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI);

// gtest builds a new fixture for each test, so settings, type cache and sessions start afresh,
// while the service log is shared and keeps growing. Tests therefore tell their own requests apart
// by session name, or compare counts taken before and after an action.
class DevicesLive : public ::testing::Test
{
protected:
    // The SDK platform layer must be up before the first UaSession is made and stay up until the
    // last one is gone, so it spans the whole suite and not a single test.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // The settings are in place before initialize, so whatever the plug-in reads while
        // starting finds them. A reference limit of 0 means no limit from the client in a Browse
        // request; together with 100 BrowseNext calls, paging does not disturb the tests that do
        // not ask for it.
        app.settings.insert(QStringLiteral("General.BrowseTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 0);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 100);
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        // The document goes first, while plug-in, application and sessions still exist, since its
        // pages may hold subscriptions on those sessions. Only when the steps this started have
        // ended may the sessions below be disconnected.
        document.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        for (auto& s : owned) {
            // A server added with an empty url may have stayed unconnected, and the restart test
            // disconnects by itself; both are skipped here.
            if (s->isConnected()) {
                ServiceSettings settings;
                s->disconnect(settings, OpcUa_True);
            }
        }
    }
    // Appends the process id, so "devices-model" becomes for example "devices-model-4711".
    // Requests in the log from another run of the program then do not match the name that
    // requests() looks for.
    static QString own(const char* name)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    // A project server with a session of its own, connected unless url is empty.
    UaSession* addServer(ProjectServerId id, const char* name, const std::string& url, const char* sessionName)
    {
        // The vector owns the session and the rest of the fixture works with the raw pointer. That
        // pointer stays valid when the vector grows, because only the unique_ptr moves and not the
        // session it points to.
        owned.push_back(std::make_unique<UaSession>());
        UaSession* s = owned.back().get();
        app.addServer(id, QLatin1String(name));
        app.sessions.insert(id, s);
        // The project order decides more than looks: the selector test relies on server 1 coming
        // before server 2 in the project.
        app.order << id;
        if (!url.empty())
            connectSession(s, url, sessionName);
        return s;
    }
    // ASSERT_TRUE needs a function returning void, so connecting cannot be part of addServer,
    // which returns the session. A failed assertion leaves only this function: the test is marked
    // as failed but its body goes on with an unconnected session.
    void connectSession(UaSession* s, const std::string& url, const char* sessionName)
    {
        SessionConnectInfo info;
        info.SessionName = own(sessionName).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(s->connect(url.c_str(), info, security, nullptr).isGood()) << url;
    }
    // The requests of one session, as the server logged them.
    static QList<QJsonObject> requests(const char* logEnv, const QString& sessionName, const QString& service)
    {
        // The environment variable holds the path of the log, which has one JSON object per line.
        // If the file cannot be opened the result is empty, so a count of 0 can also mean that
        // there was no log.
        QList<QJsonObject> found;
        QFile file(QString::fromLocal8Bit(qgetenv(logEnv)));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        // The whole file is read again on each call, so the result covers the session's requests
        // since its start, in logged order. The empty piece after the last newline parses to an
        // empty object, whose session name matches none.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("session")).toString() == sessionName
                && o.value(QStringLiteral("name")).toString() == service)
                found << o;
        }
        return found;
    }
    // HasSubtype browses of a session: the only inverse ones the plug-in makes.
    static int typeBrowses(const char* logEnv, const QString& sessionName)
    {
        int n = 0;
        // Only the first node of each request is looked at, so the count is one per request and
        // relies on type browses asking for one node at a time.
        for (const QJsonObject& o : requests(logEnv, sessionName, QStringLiteral("BrowseRequest"))) {
            const QJsonValue d = o.value(QStringLiteral("fields")).toObject().value(QStringLiteral("nodesToBrowse"))
                                     .toArray().at(0).toObject().value(QStringLiteral("browseDirection"));
            // The direction may be logged as the enum value, where 1 is Inverse, or as its name. A
            // missing field turns into 0 and an empty string and is not counted. The conditional
            // binds weaker than ||, so it covers both comparisons.
            n += d.toInt() == 1 || d.toString() == QLatin1String("Inverse") ? 1 : 0;
        }
        return n;
    }
    // Counts the entries whose text is exactly this one, so a test can demand that a message came
    // once and was not repeated.
    int logged(const QString& text)
    {
        int n = 0;
        for (const auto& e : app.log())
            n += e.message == text ? 1 : 0;
        return n;
    }
    // The names come in row order, so comparing the list checks the sorting as well as the
    // content.
    static QStringList childNames(const QvelDevicesModel& model, const QModelIndex& parent)
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(parent); ++row)
            names << model.index(row, 0, parent).data().toString();
        return names;
    }
    // Returns the first row with that name. Without a match the index is invalid, and an invalid
    // parent means the top level of a model, so a test should check the result where a missing
    // item would lead it astray.
    static QModelIndex child(const QvelDevicesModel& model, const QModelIndex& parent, const QString& name)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (model.index(row, 0, parent).data().toString() == name)
                return model.index(row, 0, parent);
        }
        return QModelIndex();
    }
    // Hands the event straight to the plug-in, as nothing here watches the sessions: connecting
    // one does not tell the plug-in by itself. An empty map, the default, names no moved
    // namespaces.
    void announce(ProjectServerId id, QvelConnectionStatus status, const NamespaceMap& map = NamespaceMap())
    {
        plugin.serverStatusChanged(id, status, map);
        settleDocument();
    }
    // The open document's calls ended.
    void settleDocument()
    {
        // qobject_cast gives null for a null widget, so announcing servers before a document
        // exists waits for nothing and does not fail.
        if (auto* doc = qobject_cast<QvelDevicesDocument*>(document.get())) {
            EXPECT_TRUE(qvtest::settle(*doc));
        }
    }
    // The item's children browsed.
    static void fetch(QvelDevicesModel& model, const QModelIndex& index)
    {
        // fetchMore only starts the browse; the rows are there once the model has settled. Reading
        // rowCount right after fetchMore would see the old children.
        model.fetchMore(index);
        EXPECT_TRUE(qvtest::settle(model));
    }

    // Members are destroyed in reverse order. The application is declared first because the
    // plug-in was initialized with a pointer to it and must be gone before it.
    LiveApplication app;
    QvelDevicesPlugin plugin;
    std::vector<std::unique_ptr<UaSession>> owned;
    std::unique_ptr<QWidget> document;
};

TEST_F(DevicesLive, InstancesServeTheirNamespaces)
{
    // Both instances must give the same three namespaces in the same order. The other tests build
    // on that with fixed numbers: 1 for the configuration namespace and 2 for DI.
    UaSession* one = addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-ns");
    UaSession* two = addServer(2, "Devices 2", qvtest::peerUrl("QV_PEER_DEVICES2_URL_FILE"), "devices-ns");
    const QStringList expected = {QStringLiteral("http://opcfoundation.org/UA/"), kConfigurationUri,
                                  QStringLiteral(QVEL_DI_URI)};
    for (UaSession* s : {one, two}) {
        const QStringList table = texts(s->getNamespaceTable());
        std::cout << "namespace array: " << table.join(QStringLiteral(", ")).toStdString() << std::endl;
        EXPECT_EQ(table, expected);
    }
}

// DeviceSet, the pump's children and the gateway's folders, with the type browses
// each costs once.
TEST_F(DevicesLive, ModelShowsTheDeviceSet)
{
    const QString session = own("devices-model");
    addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-model");
    announce(1, QvelConnectionStatus::Connected);
    // The model is used without a document here. Its DeviceSet item exists from the start, before
    // any browse, so index(0, 0) can be taken and checked at once. The second argument is the DI
    // index, 2 in this server's table.
    QvelDevicesModel model(1, 2, 1);
    const QModelIndex deviceSet = model.index(0, 0);
    EXPECT_EQ(deviceSet.data().toString(), QStringLiteral("DeviceSet"));
    EXPECT_EQ(model.node(deviceSet)->nodeKind(), 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Devices"));

    // Every object found is classified by walking up its type. PumpType costs two browses and
    // GatewayType one, which makes the 3 expected below and leaves none for BaseObjectType.
    fetch(model, deviceSet);
    // DeviceFeatures (BaseObjectType) stays hidden.
    ASSERT_EQ(childNames(model, deviceSet), QStringList({"Gateway", "Pump"}));
    // PumpType lies two levels below DeviceType, GatewayType one.
    EXPECT_EQ(typeBrowses("QV_DEVICES_SERVICE_LOG", session), 3);

    const QModelIndex pump = child(model, deviceSet, QStringLiteral("Pump"));
    // The kinds these checks tell apart are 0 for DeviceSet itself, 1 for devices and the
    // gateway's objects, 2 for functional groups and 3 for configurable objects. The type code is
    // 0 unless the object has one of the gateway's configuration types.
    EXPECT_EQ(model.node(pump)->nodeKind(), 1);
    EXPECT_EQ(model.node(pump)->typeCode(), 0);
    fetch(model, pump);
    // The ordered child first, then by name; the later Twin; Shared once; Hidden not.
    EXPECT_EQ(childNames(model, pump), QStringList({"Zeta", "Alpha", "Config", "Shared", "Twin"}));
    // Collected in the same row order as the names above, so the two lists pair up: Config is the
    // one with kind 3, the other four have kind 2.
    QList<int> kinds;
    for (int row = 0; row < model.rowCount(pump); ++row)
        kinds << model.node(model.index(row, 0, pump))->nodeKind();
    EXPECT_EQ(kinds, QList<int>({2, 2, 3, 2, 2}));
    // Two children share the name Twin and one row is left. Only the node id tells which of them
    // it is, namely the later one.
    EXPECT_EQ(model.nodeId(child(model, pump, QStringLiteral("Twin"))),
              UaNodeId(UaString("Devices.Pump.Twin2"), 1));

    const QModelIndex gateway = child(model, deviceSet, QStringLiteral("Gateway"));
    fetch(model, gateway);
    // Maps each display name to the type code its node must report. A name that is not in the map
    // makes at() throw, which fails the test as well, so an unexpected child cannot slip through.
    const std::map<QString, int> codes = {
        {"ComAeServer", 1012}, {"ComAeServers", 1013}, {"ComDaServer", 1006}, {"ComDaServers", 1002},
        {"ComHdaServer", 1020}, {"ComHdaServers", 1021}, {"Links", 1007}, {"UaServer", 1004},
        {"UaServers", 1001}, {"XmlDaServer", 1010}, {"XmlDaServers", 1009}};
    // An assertion and not an expectation, because the loop below reads exactly 11 rows and uses
    // each node without a null check.
    ASSERT_EQ(model.rowCount(gateway), 11);
    for (int row = 0; row < 11; ++row) {
        const QvelDevicesNode* node = model.node(model.index(row, 0, gateway));
        EXPECT_EQ(node->typeCode(), codes.at(node->displayName())) << node->displayName().toStdString();
        EXPECT_EQ(node->nodeKind(), 1);
    }
    // Read before the second tree is built. The log is cumulative, so the same total later on
    // means that the second tree added no type browse.
    const int afterFirst = typeBrowses("QV_DEVICES_SERVICE_LOG", session);
    // ConfigurableObjectType once, the eleven configuration types once each.
    EXPECT_EQ(afterFirst, 3 + 1 + 11);

    // A second tree of the same server classifies from the cache; the tester walks
    // and fetches all of it.
    QvelDevicesModel again(1, 2, 1);
    // The tester listens from before the first fetch, so it sees each row insertion. In Fatal mode
    // a broken model rule ends the program instead of being recorded as a failed expectation.
    QAbstractItemModelTester tester(&again, QAbstractItemModelTester::FailureReportingMode::Fatal);
    fetch(again, again.index(0, 0));
    fetch(again, child(again, again.index(0, 0), QStringLiteral("Pump")));
    fetch(again, child(again, again.index(0, 0), QStringLiteral("Gateway")));
    // The type answers belong to the plug-in and not to a model, so a new model for the same
    // server finds them all.
    EXPECT_EQ(typeBrowses("QV_DEVICES_SERVICE_LOG", session), afterFirst);
    EXPECT_TRUE(app.log().isEmpty());
    EXPECT_EQ(model.data(pump, Qt::DecorationRole).isValid(), true);
}

TEST_F(DevicesLive, BrowseNextLimitReleasesThePoint)
{
    const QString session = own("devices-limit");
    addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-limit");
    announce(1, QvelConnectionStatus::Connected);
    // With one reference per answer, each further child costs a BrowseNext, which makes the limit
    // easy to reach.
    app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 1);
    app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 2);
    QvelDevicesModel model(1, 2, 1);
    const QModelIndex deviceSet = model.index(0, 0);
    // The limit is raised only while DeviceSet is read, so that paging one by one surely gets as
    // far as the gateway. It is back at 2 for the browse that is measured.
    app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 100);
    fetch(model, deviceSet);
    app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 2);
    const QModelIndex gateway = child(model, deviceSet, QStringLiteral("Gateway"));
    ASSERT_TRUE(gateway.isValid());
    // Reading DeviceSet has already caused requests of both sorts in this session, so the checks
    // below use differences.
    const int browsesBefore = requests("QV_DEVICES_SERVICE_LOG", session, QStringLiteral("BrowseRequest")).size();
    const int nextsBefore = requests("QV_DEVICES_SERVICE_LOG", session, QStringLiteral("BrowseNextRequest")).size();
    fetch(model, gateway);

    const QList<QJsonObject> browses = requests("QV_DEVICES_SERVICE_LOG", session, QStringLiteral("BrowseRequest"));
    const QList<QJsonObject> nexts = requests("QV_DEVICES_SERVICE_LOG", session, QStringLiteral("BrowseNextRequest"));
    // One Browse of the gateway, then the type browses of the three folders seen.
    EXPECT_EQ(browses.size() - browsesBefore, 1 + 3);
    // Two calls are allowed and fetch one reference each; the third only gives back the
    // continuation point that is still open.
    ASSERT_EQ(nexts.size() - nextsBefore, 3);
    QList<bool> release;
    // Starts at the first request made since the count was taken, which leaves out the paging of
    // DeviceSet.
    for (int i = nextsBefore; i < nexts.size(); ++i)
        release << nexts[i].value(QStringLiteral("fields")).toObject()
                       .value(QStringLiteral("releaseContinuationPoints")).toBool();
    EXPECT_EQ(release, QList<bool>({false, false, true}));
    EXPECT_EQ(logged(QStringLiteral("Server returned more ContinuationPoints than accepted by setting "
                                    "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint.")),
              1);
    // What had arrived before the limit stays in the tree: one child from the Browse and one from
    // each of the two BrowseNext calls, 3 in all.
    EXPECT_EQ(model.rowCount(gateway), 3);
}

// One page of the table per type code, and the order of the calls it gets.
TEST_F(DevicesLive, DocumentShowsTreesAndChoosesPages)
{
    addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-doc");
    addServer(2, "Devices 2", qvtest::peerUrl("QV_PEER_DEVICES2_URL_FILE"), "devices-doc");
    addServer(3, "Plain", qvtest::peerUrl("QV_PEER_DEFAULT_URL_FILE"), "devices-doc");
    // The servers are announced before the document exists, so the document has to pick up their
    // state from what is already known, not from the events.
    for (ProjectServerId id : {1u, 2u, 3u})
        announce(id, QvelConnectionStatus::Connected);
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    ASSERT_NE(doc, nullptr);

    EXPECT_EQ(doc->serverComboBox()->count(), 3);
    EXPECT_EQ(doc->currentServer(), 1u);
    ASSERT_NE(doc->treeView(1), nullptr);
    ASSERT_NE(doc->treeView(2), nullptr);
    // The plain server is listed in the combo box but has no device set, so it gets no tree. The
    // stack's 3 widgets are the empty one at index 0 and the trees of servers 1 and 2.
    EXPECT_EQ(doc->treeView(3), nullptr);
    EXPECT_EQ(doc->treeStack()->currentWidget(), doc->treeView(1));
    EXPECT_EQ(doc->treeStack()->count(), 3);
    QvelDevicesModel* model = doc->model(1);
    const QModelIndex deviceSet = model->index(0, 0);
    EXPECT_TRUE(doc->treeView(1)->isExpanded(deviceSet));
    EXPECT_EQ(childNames(*model, deviceSet), QStringList({"Gateway", "Pump"}));
    // Opening the document expands and reads DeviceSet but selects nothing, so the page area stays
    // on index 0, the empty page.
    EXPECT_FALSE(doc->treeView(1)->currentIndex().isValid());
    EXPECT_EQ(doc->pageStack()->currentIndex(), 0);
    // Only the tree being shown is read. Server 2 stays unread until it is chosen, which the last
    // check of this test picks up again.
    EXPECT_FALSE(doc->model(2)->node(doc->model(2)->index(0, 0))->fetched());

    const QModelIndex gateway = child(*model, deviceSet, QStringLiteral("Gateway"));
    fetch(*model, gateway);
    // One choice of a tree item and the page it must lead to. The last four cases share the widget
    // at index 9, so for them the index alone proves too little and comKind has to match too.
    struct PageCase
    {
        const char* item;
        int stackIndex;
        int comKind; // of the COM server page, 0 for other pages
    };
    const PageCase cases[] = {
        {"UaServers", 3, 0},     {"UaServer", 4, 0},      {"ComDaServers", 5, 0}, {"ComAeServers", 6, 0},
        {"ComHdaServers", 7, 0}, {"XmlDaServers", 8, 0},  {"ComDaServer", 9, 1},  {"ComAeServer", 9, 2},
        {"ComHdaServer", 9, 3},  {"XmlDaServer", 9, 4},
    };
    for (const PageCase& c : cases) {
        const QModelIndex item = child(*model, gateway, QLatin1String(c.item));
        ASSERT_TRUE(item.isValid()) << c.item;
        const QString node = QString::fromUtf8(model->nodeId(item).toString().toUtf8());
        // The server lists and connections are pages of their own: they show the chosen
        // object, switched on.
        QWidget* shown = doc->pageStack()->widget(c.stackIndex);
        // A page is either a server list or a connection page, and both offer pageNode and
        // pageServerId through different base classes. The casts find out which one it is; one of
        // them has to succeed for the checks below.
        auto* list = qobject_cast<QvelServerListPage*>(shown);
        auto* connection = qobject_cast<QvelConnectionPage*>(shown);
        ASSERT_TRUE(list || connection) << c.item;
        // Choosing the item is all the test does. The page switch and the start of its
        // subscription follow from it and are complete only after settling.
        doc->treeView(1)->setCurrentIndex(item);
        settleDocument();
        EXPECT_EQ(doc->pageStack()->currentWidget(), shown) << c.item;
        const UaNodeId pageNode = list ? list->pageNode() : connection->pageNode();
        EXPECT_EQ(QString::fromUtf8(pageNode.toString().toUtf8()), node) << c.item;
        EXPECT_EQ(list ? list->pageServerId() : connection->pageServerId(), 1u) << c.item;
        EXPECT_NE(static_cast<QvelDevicesWidgetSubscription*>(shown)->currentSubscription(), nullptr) << c.item;
        if (c.comKind) {
            EXPECT_EQ(static_cast<QvelComServerWidget*>(shown)->serverKind(), c.comKind);
        }
    }

    // The device page for the pump, then for its configurable object.
    const QModelIndex pump = child(*model, deviceSet, QStringLiteral("Pump"));
    doc->treeView(1)->setCurrentIndex(pump);
    settleDocument();
    auto* devicePage = qobject_cast<QvelDevicesWidget*>(doc->pageStack()->widget(1));
    ASSERT_NE(devicePage, nullptr);
    EXPECT_EQ(doc->pageStack()->currentWidget(), devicePage);
    // Config is a child of the pump, so the pump's children must be loaded before it can be
    // selected.
    fetch(*model, pump);
    doc->treeView(1)->setCurrentIndex(child(*model, pump, QStringLiteral("Config")));
    settleDocument();
    // The page pointer was taken when the pump was selected. The same widget now reports the new
    // node, so pages are reused and not made anew for each item.
    EXPECT_EQ(devicePage->node(), UaNodeId(UaString("Devices.Pump.Config"), 1));
    EXPECT_EQ(devicePage->kind(), 3);

    // A link folder shows the link page with its node.
    doc->treeView(1)->setCurrentIndex(child(*model, gateway, QStringLiteral("Links")));
    settleDocument();
    auto* linksPage = qobject_cast<QvelLinksWidget*>(doc->pageStack()->widget(2));
    ASSERT_NE(linksPage, nullptr);
    EXPECT_EQ(doc->pageStack()->currentWidget(), linksPage);
    EXPECT_EQ(linksPage->folderNode(), UaNodeId(UaString("Devices.Gateway.Links"), 1));
    EXPECT_EQ(linksPage->pageServerId(), ProjectServerId(1));

    // The combo box chooses server 3, which has no tree.
    doc->serverComboBox()->setCurrentIndex(2);
    settleDocument();
    // ProjectServerId is unsigned, so -1 becomes its largest value and stands for no server. The
    // tree stack goes back to its empty widget at index 0.
    EXPECT_EQ(doc->currentServer(), ProjectServerId(-1));
    EXPECT_EQ(doc->treeStack()->currentIndex(), 0);
    doc->serverComboBox()->setCurrentIndex(1);
    settleDocument();
    EXPECT_EQ(doc->currentServer(), 2u);
    // Choosing server 2 for the first time is what loads its DeviceSet, which was still unread
    // above.
    EXPECT_TRUE(doc->model(2)->node(doc->model(2)->index(0, 0))->fetched());
}

// The project's first server has no device set, its second has: a new view shows the
// second's tree and names it in the selector; choosing the first shows nothing, choosing
// the second again its tree.
TEST_F(DevicesLive, TheSelectorNamesTheServerWhoseTreeIsShown)
{
    addServer(1, "Plain", qvtest::peerUrl("QV_PEER_DEFAULT_URL_FILE"), "devices-selector");
    addServer(2, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-selector");
    for (ProjectServerId id : {1u, 2u})
        announce(id, QvelConnectionStatus::Connected);
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->treeView(2), nullptr);
    EXPECT_EQ(doc->currentServer(), 2u);
    EXPECT_EQ(doc->treeStack()->currentWidget(), doc->treeView(2));
    // The text alone could be set without the entry being the right one. The item data carries the
    // server id, so it is checked together with the name.
    EXPECT_EQ(doc->serverComboBox()->currentData().toUInt(), 2u);
    EXPECT_EQ(doc->serverComboBox()->currentText(), QStringLiteral("Devices"));

    // The entry is looked up by its server id, which keeps the test independent of the row the
    // server has in the box.
    doc->serverComboBox()->setCurrentIndex(doc->serverComboBox()->findData(1u));

    settleDocument();
    EXPECT_NE(doc->treeStack()->currentWidget(), doc->treeView(2));
    doc->serverComboBox()->setCurrentIndex(doc->serverComboBox()->findData(2u));
    settleDocument();
    EXPECT_EQ(doc->currentServer(), 2u);
    EXPECT_EQ(doc->treeStack()->currentWidget(), doc->treeView(2));
}

TEST_F(DevicesLive, SelectNodeIdFetchesTheParent)
{
    addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-select");
    announce(1, QvelConnectionStatus::Connected);
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    QvelDevicesModel* model = doc->model(1);
    const QModelIndex pump = child(*model, model->index(0, 0), QStringLiteral("Pump"));
    // A condition of the test: if the pump were loaded already, selecting its child would not show
    // that the parent gets fetched first.
    ASSERT_TRUE(model->canFetchMore(pump));
    // The arguments are the server, the parent and the node to select. Zeta is not in the tree
    // yet, so the parent has to be browsed before the selection can be made.
    doc->sltSelectNodeId(1, UaNodeId(UaString("Devices.Pump"), 1), UaNodeId(UaString("Devices.Pump.Zeta"), 1));
    settleDocument();
    EXPECT_FALSE(model->canFetchMore(pump));
    EXPECT_EQ(model->nodeId(doc->treeView(1)->currentIndex()), UaNodeId(UaString("Devices.Pump.Zeta"), 1));
    auto* devicePage = qobject_cast<QvelDevicesWidget*>(doc->pageStack()->widget(1));
    ASSERT_NE(devicePage, nullptr);
    EXPECT_EQ(doc->pageStack()->currentWidget(), devicePage);
    EXPECT_EQ(devicePage->node(), UaNodeId(UaString("Devices.Pump.Zeta"), 1));
    // An unknown child changes nothing.
    doc->sltSelectNodeId(1, UaNodeId(UaString("Devices.Pump"), 1), UaNodeId(UaString("Nowhere"), 1));
    settleDocument();
    // The selection is still the one from the first call, although the parent was found and only
    // the child was not.
    EXPECT_EQ(model->nodeId(doc->treeView(1)->currentIndex()), UaNodeId(UaString("Devices.Pump.Zeta"), 1));
}

// Removing the current server: its page is switched off while the session lives,
// then its tree and entry go and the next server is shown.
TEST_F(DevicesLive, RemovingAServerSwitchesItsPageOffFirst)
{
    addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-remove");
    addServer(2, "Devices 2", qvtest::peerUrl("QV_PEER_DEVICES2_URL_FILE"), "devices-remove");
    for (ProjectServerId id : {1u, 2u})
        announce(id, QvelConnectionStatus::Connected);
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    QvelDevicesModel* model = doc->model(1);
    const QModelIndex gateway = child(*model, model->index(0, 0), QStringLiteral("Gateway"));
    fetch(*model, gateway);
    doc->treeView(1)->setCurrentIndex(child(*model, gateway, QStringLiteral("UaServers")));
    settleDocument();
    auto* shown = qobject_cast<QvelServerListPage*>(doc->pageStack()->widget(3));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(doc->pageStack()->currentWidget(), shown);
    // Without a subscription at this point, the delete request counted below could not come from
    // switching the page off.
    ASSERT_NE(shown->currentSubscription(), nullptr);
    const int deletes = requests("QV_DEVICES_SERVICE_LOG", own("devices-remove"),
                                 QStringLiteral("DeleteSubscriptionsRequest")).size();

    // Only the event is sent here. The session is still connected and registered, so the page can
    // still delete its subscription on the server.
    plugin.serverRemoved(1);
    settleDocument();
    // As the program does: the session goes after the event, once the steps on it ended.
    EXPECT_TRUE(qvtest::stepsEnded());
    // Takes the session out of the application's table only. The object itself stays in the
    // fixture's vector and is disconnected in TearDown.
    app.sessions.remove(1);
    app.order.removeAll(1);
    // Switched off while the session still lived: its subscription was deleted on the server.
    EXPECT_EQ(shown->currentSubscription(), nullptr);
    EXPECT_EQ(requests("QV_DEVICES_SERVICE_LOG", own("devices-remove"), QStringLiteral("DeleteSubscriptionsRequest"))
                  .size(),
              deletes + 1);
    // Tree and combo box entry must go together, and the current server moves on to the one that
    // is left, whose tree is then shown.
    EXPECT_EQ(doc->treeView(1), nullptr);
    EXPECT_EQ(doc->serverComboBox()->count(), 1);
    EXPECT_EQ(doc->serverComboBox()->itemData(0).toUInt(), 2u);
    EXPECT_EQ(doc->currentServer(), 2u);
    EXPECT_EQ(doc->treeStack()->currentWidget(), doc->treeView(2));
}

// A document the user closed is skipped and the others still hear the events.
TEST_F(DevicesLive, ClosedDocumentIsSkipped)
{
    addServer(1, "Devices", qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-closed");
    announce(1, QvelConnectionStatus::Connected);
    // A second document owned by the test. Only the other one is waited for below, so this one may
    // be destroyed while its own browse is still under way.
    std::unique_ptr<QWidget> closed(plugin.createDocument(QStringLiteral("Devices View")));
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    ASSERT_NE(doc->treeView(1), nullptr);
    // The widget is deleted without telling the plug-in, as when a user closes it. The next event
    // must not be delivered to the destroyed object.
    closed.reset();
    plugin.serverRemoved(1);
    settleDocument();
    EXPECT_EQ(doc->treeView(1), nullptr);
    EXPECT_EQ(doc->serverComboBox()->count(), 0);
}

TEST_F(DevicesLive, OnlyDisconnectedServersShowNothingUntilOneConnects)
{
    // With an empty url the session exists but is not connected, and no status is announced. The
    // document therefore starts with two known servers and none that it can show.
    UaSession* one = addServer(1, "Devices", std::string(), "devices-late");
    addServer(2, "Devices 2", std::string(), "devices-late");
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    EXPECT_EQ(doc->serverComboBox()->count(), 2);
    EXPECT_EQ(doc->currentServer(), ProjectServerId(-1));
    EXPECT_EQ(doc->treeStack()->currentIndex(), 0);
    EXPECT_EQ(doc->pageStack()->currentIndex(), 0);

    // The session connects before the event is announced, since the document starts browsing on
    // that event and needs a working session.
    connectSession(one, qvtest::peerUrl("QV_PEER_DEVICES_URL_FILE"), "devices-late");
    announce(1, QvelConnectionStatus::Connected);
    EXPECT_EQ(doc->currentServer(), 1u);
    EXPECT_EQ(doc->treeStack()->currentWidget(), doc->treeView(1));
    EXPECT_EQ(childNames(*doc->model(1), doc->model(1)->index(0, 0)), QStringList({"Gateway", "Pump"}));

    // Losing the connection empties the view but keeps the tree and the current server.
    announce(1, QvelConnectionStatus::ConnectionInterrupted);
    // An interrupted connection only hides the tree. Server 1 stays current, unlike after a
    // removal, where the tree is deleted and another server takes over.
    EXPECT_EQ(doc->treeStack()->currentIndex(), 0);
    EXPECT_EQ(doc->currentServer(), 1u);
    EXPECT_NE(doc->treeView(1), nullptr);
}

// Pairs the old index of each URI with its new one. With UA, configuration, DI before and UA,
// configuration, other, DI after, the result is 0 to 0, 1 to 1 and 2 to 3. A URI missing from the
// new table gets no entry.
NamespaceMap mapOf(const QStringList& before, const QStringList& after)
{
    NamespaceMap map;
    for (int i = 0; i < before.size(); ++i) {
        const int j = after.indexOf(before[i]);
        if (j >= 0)
            map.insert(OpcUa_UInt16(i), OpcUa_UInt16(j));
    }
    return map;
}

// DI moves from 2 to 3: DeviceSet follows, the type cache starts again and the
// groups and configurable objects still classify.
TEST_F(DevicesLive, RestartWithDiAtAnotherIndex)
{
    const std::vector<std::string> options = {"--di", "--devices", "--application-uri",
                                              kConfigurationUri.toStdString()};
    auto server = std::make_unique<qvbench::TestServer>(options);
    const std::string url = server->url();
    // The port is kept so that the second server can be started at the same address, which the url
    // check below confirms.
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(url).port);
    UaSession* s = addServer(1, "Devices", url, "devices-restart");
    announce(1, QvelConnectionStatus::Connected);
    document.reset(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    settleDocument();
    QvelDevicesModel* model = doc->model(1);
    ASSERT_NE(model, nullptr);
    fetch(*model, child(*model, model->index(0, 0), QStringLiteral("Pump")));
    // The functional group type at DI index 2 has the flag value 2. The same question is asked
    // with index 3 after the restart.
    EXPECT_EQ(plugin.typeFlags(1, UaNodeId(1005, 2)), 2u);
    // Taken while the first server is still connected, because the map for the restart needs both
    // tables.
    const QStringList before = app.namespaceTable(1);

    // The plug-in hears of the loss before the session closes. The old server has to be gone
    // before the new one starts, since both use the same port.
    announce(1, QvelConnectionStatus::Disconnected);
    ServiceSettings settings;
    s->disconnect(settings, OpcUa_True);
    server.reset();
    std::vector<std::string> moved = options;
    moved.insert(moved.end(), {"--namespace-before-di", "--port", port});
    server = std::make_unique<qvbench::TestServer>(moved);
    ASSERT_EQ(server->url(), url);
    // The same UaSession object connects again, so the pointer registered with the application
    // stays valid. The new session name keeps the requests of the two connections apart in a log.
    connectSession(s, url, "devices-restart-moved");
    const QStringList after = app.namespaceTable(1);
    ASSERT_EQ(after.indexOf(QStringLiteral(QVEL_DI_URI)), 3);
    ASSERT_EQ(after.indexOf(kConfigurationUri), 1);
    // The map says that 2 became 3, which lets the model translate the ids it holds. DeviceSet is
    // then expected as 5001 in namespace 3.
    announce(1, QvelConnectionStatus::Connected, mapOf(before, after));

    // Taken anew after the move. Indexes from before the restart may refer to rows that have been
    // replaced.
    const QModelIndex deviceSet = model->index(0, 0);
    EXPECT_EQ(model->nodeId(deviceSet), UaNodeId(5001, 3));
    EXPECT_EQ(model->diIndex(), 3);
    EXPECT_EQ(childNames(*model, deviceSet), QStringList({"Gateway", "Pump"}));
    // The old DI ids answer no more; the new ones are seeded.
    EXPECT_EQ(plugin.typeFlags(1, UaNodeId(1005, 3)), 2u);
    // DeviceSet was read again with the new connection, but the pump's children have to be fetched
    // again before they can be checked.
    const QModelIndex pump = child(*model, deviceSet, QStringLiteral("Pump"));
    fetch(*model, pump);
    EXPECT_EQ(childNames(*model, pump), QStringList({"Zeta", "Alpha", "Config", "Shared", "Twin"}));
    EXPECT_EQ(model->node(child(*model, pump, QStringLiteral("Config")))->nodeKind(), 3);
    EXPECT_EQ(model->node(child(*model, pump, QStringLiteral("Zeta")))->nodeKind(), 2);
    // The server is a local object and goes at the end of this body, before TearDown runs.
    // Disconnecting here closes the session while its server still answers; TearDown then finds it
    // unconnected.
    s->disconnect(settings, OpcUa_True);
}

} // namespace
