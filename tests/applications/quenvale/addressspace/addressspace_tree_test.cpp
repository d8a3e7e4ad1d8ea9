// The address space model, the type cache's icons and model changes against the
// test server instance "tree" and its fixture tree; and a restart of a server with
// its namespaces in the other order.
#include <QAbstractItemModelTester>
#include <qvtest/beside.h>
#include <qvtest/disconnectwait.h>
#include <QJsonArray>
#include <QPixmap>
#include <gtest/gtest.h>
#include <opcua_identifiers.h>

#include "addressspacesupport.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qveladdressspacemodel.h"
#include "qvelnodetypecache.h"
#include "qvtest/stackbench.h"

namespace {

UaNodeId fixtureId(const char* name, OpcUa_UInt16 ns = 1)
{
    return UaNodeId(UaString(name), ns);
}

class AddressSpaceTree : public qvtest::AddressSpaceServerTest
{
protected:
    // Requests of a service with an item naming nodeId under key.
    int requestsNaming(const char* service, const char* listKey, const char* key, const QString& nodeId) const
    {
        int n = 0;
        for (const QJsonObject& line : lines(service)) {
            for (const QJsonValue item : line.value("fields").toObject().value(listKey).toArray()) {
                if (item.toObject().value(key).toString() == nodeId) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    }
    // Calls the fixture's RaiseModelChange with kind and the affected node.
    void raiseModelChange(OpcUa_UInt32 kind, const UaNodeId& affected)
    {
        UaClientSdk::ServiceSettings settings;
        UaClientSdk::MethodCallRequest request;
        request.objectId = fixtureId("Fixture");
        request.methodId = fixtureId("Fixture.RaiseModelChange");
        request.inputArguments.create(2);
        UaVariant v;
        v.setUInt32(kind);
        v.copyTo(&request.inputArguments[0]);
        v.setNodeId(affected);
        v.copyTo(&request.inputArguments[1]);
        UaClientSdk::MethodCallResult result;
        UaStatus status;
        qvtest::beside([&] { status = node->session()->call(settings, request, result); });
        ASSERT_TRUE(status.isGood()) << status.toString().toUtf8();
    }
};

TEST_F(AddressSpaceTree, AWideFolderComesInThreeCallsWithOrderedChildrenFirst)
{
    window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), 100);
    const QString wide = QStringLiteral("ns=1;s=Fixture.Wide");
    // Ordered ones in server order, then by QString's order: Zeta before alpha.
    const auto expected = [](int rows) {
        QStringList list = {"Ordered C", "Ordered A", "Ordered B"};
        for (int i = 0; i < rows - 5; ++i)
            list << QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'));
        return list << "Zeta" << "alpha";
    };

    const struct
    {
        int limit;
        int fetching;
        int released;
        int rows;
    } cases[] = {{-1, 2, 0, 250}, {1, 1, 1, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
        const int browsesBefore = browsesOf(wide);
        const QPair<int, int> before = browseNexts();
        const int limitEntries = logCount("Server returned more ContinuationPoints");
        QvelAddressSpaceModel model(node, fixtureId("Fixture.Wide"), UaNodeId(OpcUaId_HierarchicalReferences, 0), 0,
                                    63, nullptr);
        const QModelIndex root = model.index(0, 0);
        ASSERT_TRUE(qvtest::browseEnds(model, root));
        EXPECT_EQ(root.data().toString(), QStringLiteral("Wide"));
        EXPECT_EQ(browsesOf(wide) - browsesBefore, 1);
        EXPECT_EQ(browseNexts().first - before.first, c.fetching);
        EXPECT_EQ(browseNexts().second - before.second, c.released);
        EXPECT_EQ(logCount("Server returned more ContinuationPoints") - limitEntries, c.released);
        ASSERT_EQ(model.rowCount(root), c.rows);
        EXPECT_EQ(names(model, root), expected(c.rows));
    }
}

TEST_F(AddressSpaceTree, FetchingTheFixtureKeepsTheModelSound)
{
    window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), 100);
    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
    QvelAddressSpaceModel model(node, fixtureId("Fixture"), UaNodeId(OpcUaId_HierarchicalReferences, 0), 0, 63,
                                nullptr);
    // The tester checks every change the browses make, Wide's children too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex root = model.index(0, 0);
    ASSERT_TRUE(qvtest::browseEnds(model, root));
    const QStringList children = names(model, root);
    // Reached through Organizes and HasComponent, listed once.
    EXPECT_EQ(children.count("Twice"), 1);
    const QModelIndex wide = model.index(children.indexOf("Wide"), 0, root);
    ASSERT_TRUE(qvtest::fetched(model, wide));
    EXPECT_EQ(model.rowCount(wide), 250);

    // On a model no tester fetched: a PropertyType variable has no expander, one of
    // a subtype has.
    QvelAddressSpaceModel fresh(node, fixtureId("Fixture"), UaNodeId(OpcUaId_HierarchicalReferences, 0), 0, 63,
                                nullptr);
    const QModelIndex freshRoot = fresh.index(0, 0);
    ASSERT_TRUE(qvtest::browseEnds(fresh, freshRoot));
    const struct
    {
        const char* name;
        bool expander;
    } cases[] = {{"Property", false}, {"SubProperty", true}, {"Collect", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = fresh.index(names(fresh, freshRoot).indexOf(c.name), 0, freshRoot);
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(fresh.hasChildren(index), c.expander);
        EXPECT_EQ(fresh.canFetchMore(index), c.expander);
    }
}

TEST_F(AddressSpaceTree, TheTypesIconIsReadOnceForAllInstances)
{
    node->retrieveIcons = true;
    for (const char* name : {"Fixture.IconA", "Fixture.IconB"}) {
        SCOPED_TRACE(name);
        qvtest::beside([&] { EXPECT_TRUE(node->hasIcon(fixtureId(name))); });
        const QPixmap icon = node->nodeIcon(fixtureId(name));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(1, 1));
    }
    EXPECT_EQ(requestsNaming("TranslateBrowsePathsToNodeIdsRequest", "browsePaths", "startingNode",
                             "ns=1;s=IconType"),
              1);
    EXPECT_EQ(requestsNaming("ReadRequest", "nodesToRead", "nodeId", "ns=1;s=IconType.Icon"), 1);
    // The instances have no Icon of their own: BadNoMatch, which logs nothing.
    EXPECT_EQ(requestsNaming("TranslateBrowsePathsToNodeIdsRequest", "browsePaths", "startingNode",
                             "ns=1;s=Fixture.IconA"),
              1);
    EXPECT_EQ(log(QStringLiteral("TypeCache"), 100), QStringList());
}

TEST_F(AddressSpaceTree, RaisedModelChangesReachTheViews)
{
    window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), 100);
    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 1000);
    QvelAddressSpaceModel* page = window->addressSpaceModel(node->widget);
    ASSERT_TRUE(page);
    // Deep1 is loaded in two places: below Fixture and below X.
    ASSERT_TRUE(qvtest::located(*page, fixtureId("Fixture.Wide")).isValid());
    ASSERT_TRUE(qvtest::located(*page, fixtureId("X.T")).isValid());
    QList<QPair<QString, int>> changes;
    int reloads = 0;
    QObject scope;
    QObject::connect(node, &QvelProjectNodeServer::serverModelChanged, &scope,
                     [&](uint, const UaNodeId& id, OpcUa_Byte verb) {
                         changes << qMakePair(QString::fromUtf8(id.toString().toUtf8()), int(verb));
                     });
    QObject::connect(node, &QvelProjectNodeServer::serverAddressSpaceChanged, &scope, [&](uint) { ++reloads; });

    const QString deep = QStringLiteral("ns=1;s=Fixture.Deep1");
    const int deepBrowses = browsesOf(deep);
    raiseModelChange(1, fixtureId("Fixture.Deep1"));
    ASSERT_TRUE(qvtest::waitFor([&] { return !changes.isEmpty() && browsesOf(deep) >= deepBrowses + 2; }));
    EXPECT_EQ(changes, (QList<QPair<QString, int>>{{"ns=1;s=Fixture.Deep1", 4}}));
    EXPECT_EQ(browsesOf(deep), deepBrowses + 2);
    EXPECT_EQ(reloads, 0);

    // The base event clears the cache and re-browses the root.
    qvtest::beside([&] { node->typeName(fixtureId("Fixture.Collect"), false); });
    const int reads = requestsNaming("ReadRequest", "nodesToRead", "nodeId", "ns=1;s=Fixture.Collect");
    const int rootBrowses = browsesOf(QStringLiteral("ns=0;i=84"));
    raiseModelChange(0, UaNodeId());
    ASSERT_TRUE(qvtest::waitFor([&] { return reloads == 1 && browsesOf(QStringLiteral("ns=0;i=84")) > rootBrowses; }));
    EXPECT_EQ(browsesOf(QStringLiteral("ns=0;i=84")), rootBrowses + 1);
    qvtest::beside([&] { node->typeName(fixtureId("Fixture.Collect"), false); });
    EXPECT_EQ(requestsNaming("ReadRequest", "nodesToRead", "nodeId", "ns=1;s=Fixture.Collect"), reads + 1);
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(AddressSpaceTree, NodesAreLocatedWithinTheWalkLimit)
{
    QvelAddressSpaceModel model(node, nullptr, nullptr);
    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 3);
    int before = inverseBrowses();
    EXPECT_FALSE(qvtest::located(model, fixtureId("Fixture.Deep3")).isValid());
    EXPECT_EQ(inverseBrowses() - before, 3);
    EXPECT_EQ(logCount("Browse inverse did not lead to root folder"), 1);

    // T below Root, Objects, X: three steps up, then down.
    before = inverseBrowses();
    const QPersistentModelIndex t = qvtest::located(model, fixtureId("X.T"));
    ASSERT_TRUE(t.isValid());
    EXPECT_EQ(inverseBrowses() - before, 3);
    EXPECT_EQ(t.data().toString(), QStringLiteral("T"));
    EXPECT_EQ(t.parent().data().toString(), QStringLiteral("X"));
    EXPECT_EQ(t.parent().parent().data().toString(), QStringLiteral("Objects"));
}

TEST_F(AddressSpaceTree, ChildrenAreCollectedLastBranchFirstWithinTheLimit)
{
    QvelAddressSpaceModel model(node, nullptr, nullptr);
    const struct
    {
        int limit;
        QStringList names;
        int entries;
    } cases[] = {{0, {"A", "B", "B1", "B2", "A1", "A2"}, 0}, {5, {"A", "B", "B1", "B2", "A1"}, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        window->setSetting(QStringLiteral("General.MaxRecursiveChildNodes"), c.limit);
        const int entries = logCount("Maximum number of matching child nodes reached");
        QList<UaNodeId> ids;
        QStringList names;
        ASSERT_TRUE(qvtest::collected(model, fixtureId("Fixture.Collect"), 0xFF, ids, names));
        EXPECT_EQ(names, c.names);
        ASSERT_EQ(ids.size(), names.size());
        EXPECT_TRUE(ids.first() == fixtureId("Fixture.Collect.A"));
        EXPECT_EQ(logCount("Maximum number of matching child nodes reached") - entries, c.entries);
    }
}

} // namespace

namespace {

// A server of its own, restarted on the same port with its two extra namespaces
// registered the other way round: the next Connected carries a map from each old
// index to the new one, and the server's own namespace keeps its index. Once after
// the user connects again, once after the session came back by itself.
TEST_F(AddressSpaceTree, ARestartWithSwappedNamespacesMapsOldIndicesToNewOnes)
{
    // The test PKI's server pair, which the seeded profile trusts.
    const std::vector<std::string> options = {"--fixture-tree", "--certificate", QV_TESTPKI_DIR "/server/server.pem",
                                              "--private-key", QV_TESTPKI_DIR "/server/server.key"};
    auto server = std::make_unique<qvbench::TestServer>(options);
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(server->url()).port);
    const auto restart = [&](bool swapped) {
        server.reset();
        std::vector<std::string> again = options;
        again.insert(again.end(), {"--port", port});
        if (swapped)
            again.push_back("--swap-namespaces");
        server = std::make_unique<qvbench::TestServer>(again);
    };
    // The restarted server is found again at the next watchdog read: each second, not five.
    window->setSetting(QStringLiteral("General.WatchdogTime"), 1000u);
    QvelDiscoverySetting s = node->setting();
    s.setServerUrl(QString::fromStdString(server->url()));
    s.sessionName += QStringLiteral("-restart");
    QvelProjectNodeServer* restarted = window->projectModel()->addServer(s);
    QList<NamespaceMap> maps;
    // Ends the connection with this scope, also when an assertion leaves it early.
    QObject scope;
    QObject::connect(restarted, &QvelProjectNodeServer::serverNodeChanged, &scope,
                     [&](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint, const NamespaceMap& map) {
                         if (state == QvelConnectionStatus::Connected)
                             maps << map;
                     });
    const auto connected = [&] { return restarted->state() == QvelConnectionStatus::Connected; };
    const QString a = QStringLiteral("urn:quenvale:test:fixture-a");
    const NamespaceMap swap{{0, 0}, {1, 1}, {2, 3}, {3, 2}};
    const UaNodeId marker(UaString("Marker"), 2);
    restarted->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor(connected));
    EXPECT_EQ(restarted->namespaceIndex(a), 2);
    qvtest::beside([&] { EXPECT_EQ(restarted->typeName(marker, false), QStringLiteral("MarkerA")); });

    ASSERT_TRUE(qvtest::disconnectAndWait(*restarted));
    restart(true);
    restarted->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor(connected));
    ASSERT_EQ(maps.size(), 2);
    EXPECT_TRUE(maps[0].isEmpty());
    EXPECT_EQ(maps[1], swap);
    EXPECT_EQ(restarted->namespaceIndex(a), 3);
    EXPECT_EQ(logCount("Namespace table changed"), 1);
    // The node that was ns=2;s=Marker is found under its mapped index.
    qvtest::beside([&] { EXPECT_EQ(restarted->typeName(UaNodeId(UaString("Marker"), maps[1].value(2)), false), QStringLiteral("MarkerA")); });
    qvtest::beside([&] { EXPECT_EQ(restarted->typeName(marker, false), QStringLiteral("MarkerB")); });

    // Restarted while connected: the session comes back with a new one by itself.
    restart(false);
    ASSERT_TRUE(qvtest::waitFor([&] { return maps.size() == 3; }, 60000));
    EXPECT_EQ(maps[2], swap);
    EXPECT_EQ(restarted->namespaceIndex(a), 2);
    qvtest::beside([&] { EXPECT_EQ(restarted->typeName(marker, false), QStringLiteral("MarkerA")); });
    ASSERT_TRUE(qvtest::disconnectAndWait(*restarted));
}

} // namespace
