// The address space model against the test server instance "app": lazy browsing,
// the BrowseNext loop and its limit, the order of children, properties without
// expander, drags, and model changes.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QMimeData>
#include <QTimer>
#include <QStackedWidget>
#include <QTreeView>
#include <QElapsedTimer>
#include <qvtest/eventloopprobe.h>
#include <gtest/gtest.h>
#include <opcua_identifiers.h>

#include "addressspacesupport.h"
#include "qvelquenvale_p.h"
#include "qveladdressspacemodel.h"
#include "qvelnodemimedata.h"

namespace {

class AddressSpace : public qvtest::AddressSpaceServerTest
{
};

TEST_F(AddressSpace, RootIsBrowsedAtOnceAndChildrenOnlyWhenExpanded)
{
    // The main window's own page has browsed already; this model counts from here.
    const int rootBefore = browsesOf("ns=0;i=84");
    const int objectsBefore = browsesOf("ns=0;i=85");
    QComboBox box;
    QvelAddressSpaceModel model(node, &box, nullptr);
    const QModelIndex root = model.index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Root"));
    ASSERT_TRUE(qvtest::browseEnds(model, root));
    EXPECT_EQ(names(model, root), QStringList({"Objects", "Types", "Views"}));
    EXPECT_EQ(browsesOf("ns=0;i=84") - rootBefore, 1);
    EXPECT_EQ(browsesOf("ns=0;i=85") - objectsBefore, 0);

    const QModelIndex objects = model.index(0, 0, root);
    EXPECT_TRUE(model.hasChildren(objects));
    EXPECT_TRUE(model.canFetchMore(objects));
    model.fetchMore(objects);
    // Not fetched twice while its browse runs.
    EXPECT_FALSE(model.canFetchMore(objects));
    EXPECT_TRUE(model.isBrowsing(objects));
    ASSERT_TRUE(qvtest::browseEnds(model, objects));
    EXPECT_FALSE(model.canFetchMore(objects));
    EXPECT_EQ(browsesOf("ns=0;i=85") - objectsBefore, 1);
    EXPECT_TRUE(names(model, objects).contains("Server"));
    EXPECT_EQ(model.flags(objects), Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);

    // The highlight box lists the namespaces; choosing one makes its nodes bold.
    ASSERT_GE(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("No Highlight"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("0: http://opcfoundation.org/UA/"));
    EXPECT_FALSE(objects.data(Qt::FontRole).isValid());
    box.setCurrentIndex(1);
    EXPECT_TRUE(objects.data(Qt::FontRole).value<QFont>().bold());
    box.setCurrentIndex(0);
    EXPECT_FALSE(objects.data(Qt::FontRole).isValid());

    // A drag of Objects carries the known block with this server's id.
    std::unique_ptr<QMimeData> mime(model.mimeData({objects, QModelIndex()}));
    qint32 serverId = 0;
    QList<QvelNodeMimeRecord> records;
    ASSERT_TRUE(qvelReadNodeMimeData(mime->data(QvelNodeMimeType), serverId, records));
    EXPECT_EQ(serverId, static_cast<qint32>(node->serverId()));
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(records[0].nodeId == UaNodeId(85, 0));
    EXPECT_EQ(records[0].displayName, QStringLiteral("Objects"));
    EXPECT_EQ(records[0].nodeClass, 1u);
}

TEST_F(AddressSpace, BrowseNextCallsStopAtTheLimitAndReleaseThePoint)
{
    window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), 2);
    const struct
    {
        int limit;
        int fetching;
        bool released;
    } cases[] = {{1, 1, true}, {0, 1, true}, {3, 3, true}, {-1, -1, false}};
    int complete = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
        const QPair<int, int> before = browseNexts();
        const int limitEntries = logCount("Server returned more ContinuationPoints");
        QvelAddressSpaceModel model(node, UaNodeId(OpcUaId_Server, 0), UaNodeId(OpcUaId_HierarchicalReferences, 0),
                                    0, 63, nullptr);
        const QModelIndex root = model.index(0, 0);
        ASSERT_TRUE(qvtest::browseEnds(model, root));
        EXPECT_EQ(root.data().toString(), QStringLiteral("Server"));
        const QPair<int, int> after = browseNexts();
        if (c.fetching >= 0) {
            EXPECT_EQ(after.first - before.first, c.fetching);
            EXPECT_EQ(model.rowCount(root), 2 * (c.fetching + 1));
        } else {
            complete = model.rowCount(root);
            EXPECT_GT(complete, 8);
        }
        EXPECT_EQ(after.second - before.second, c.released ? 1 : 0);
        EXPECT_EQ(logCount("Server returned more ContinuationPoints") - limitEntries, c.released ? 1 : 0);

        // Ordered by name with QString's order, upper case before lower case.
        QStringList sorted = names(model, root);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names(model, root), sorted);
    }
}

TEST_F(AddressSpace, PropertiesHaveNoExpanderAndFailedBrowsesTryAgain)
{
    // The tester fetches the whole tree beside the checks: its model goes before the
    // failed browses are counted, or a slow machine's flood of its browses' log lines
    // pushes the first failure out of the log table.
    {
        QvelAddressSpaceModel model(node, UaNodeId(OpcUaId_Server, 0), UaNodeId(OpcUaId_HierarchicalReferences, 0),
                                    0, 63, nullptr);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QModelIndex root = model.index(0, 0);
        ASSERT_TRUE(qvtest::browseEnds(model, root));
        const QStringList children = names(model, root);
        const QModelIndex namespaces = model.index(children.indexOf("NamespaceArray"), 0, root);
        const QModelIndex status = model.index(children.indexOf("ServerStatus"), 0, root);
        ASSERT_TRUE(namespaces.isValid());
        ASSERT_TRUE(status.isValid());
        EXPECT_FALSE(model.hasChildren(namespaces));
        EXPECT_FALSE(model.canFetchMore(namespaces));
        EXPECT_TRUE(model.hasChildren(status));
        ASSERT_TRUE(qvtest::fetched(model, status));
        EXPECT_TRUE(names(model, status).contains("State"));
    }
    QvelAddressSpaceModel missing(node, UaNodeId(999999, 7), UaNodeId(OpcUaId_HierarchicalReferences, 0), 0, 63,
                                  nullptr);
    const QModelIndex none = missing.index(0, 0);
    ASSERT_TRUE(qvtest::browseEnds(missing, none));
    EXPECT_EQ(logCount("Browse on node 'ns=7;i=999999' failed"), 1);
    EXPECT_TRUE(missing.canFetchMore(none));
    ASSERT_TRUE(qvtest::fetched(missing, none));
    EXPECT_EQ(logCount("Browse on node 'ns=7;i=999999' failed"), 2);
}

TEST_F(AddressSpace, ModelChangesRebrowseEveryLoadedPlace)
{
    QvelAddressSpaceModel model(node, UaNodeId(OpcUaId_Server, 0), UaNodeId(OpcUaId_HierarchicalReferences, 0), 0,
                                63, nullptr);
    // The tester checks every change the browses make.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex root = model.index(0, 0);
    ASSERT_TRUE(qvtest::browseEnds(model, root));
    const QStringList children = names(model, root);
    const QPersistentModelIndex status = model.index(children.indexOf("ServerStatus"), 0, root);
    ASSERT_TRUE(status.isValid());
    ASSERT_TRUE(qvtest::fetched(model, status));
    const QStringList statusChildren = names(model, status);
    ASSERT_FALSE(statusChildren.isEmpty());
    const int before = browsesOf("ns=0;i=2256");

    model.handleModelChange(UaNodeId(2256, 0), 1); // NodeAdded alone
    EXPECT_FALSE(model.isBrowsing(status));
    EXPECT_EQ(browsesOf("ns=0;i=2256"), before);
    model.handleModelChange(UaNodeId(2256, 0), 4); // ReferenceAdded
    ASSERT_TRUE(qvtest::browseEnds(model, status));
    EXPECT_EQ(browsesOf("ns=0;i=2256"), before + 1);
    EXPECT_EQ(names(model, status), statusChildren);

    const int rootBrowses = browsesOf("ns=0;i=2253");
    model.refresh(root);
    ASSERT_TRUE(qvtest::browseEnds(model, root));
    EXPECT_EQ(browsesOf("ns=0;i=2253"), rootBrowses + 1);
    EXPECT_EQ(names(model, root), children);
}

TEST_F(AddressSpace, NodesAreLocatedByWalkingUpToRoot)
{
    QvelAddressSpaceModel model(node, nullptr, nullptr);
    // Found before the call returns, without a service call.
    QModelIndex rootFound;
    model.locateNode(UaNodeId(OpcUaId_RootFolder, 0), [&](const QModelIndex& index) { rootFound = index; });
    EXPECT_EQ(rootFound, model.index(0, 0));
    EXPECT_EQ(inverseBrowses(), 0);

    // State below Root, Objects, Server, ServerStatus: four steps up, then down.
    const UaNodeId state(OpcUaId_Server_ServerStatus_State, 0);
    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 3);
    bool answered = false;
    EXPECT_FALSE(qvtest::located(model, state, &answered).isValid());
    EXPECT_TRUE(answered);
    EXPECT_EQ(inverseBrowses(), 3);
    EXPECT_EQ(logCount("Browse inverse did not lead to root folder"), 1);

    window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), 10);
    const QPersistentModelIndex found = qvtest::located(model, state);
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.data().toString(), QStringLiteral("State"));
    EXPECT_EQ(found.parent().data().toString(), QStringLiteral("ServerStatus"));
    EXPECT_EQ(inverseBrowses(), 3 + 4);
    // Loaded now: found without asking the server.
    QModelIndex again;
    model.locateNode(state, [&](const QModelIndex& index) { again = index; });
    EXPECT_EQ(again, QModelIndex(found));
    EXPECT_EQ(inverseBrowses(), 7);
}

TEST_F(AddressSpace, ChildrenAreCollectedLevelByLevelWithinTheLimit)
{
    QvelAddressSpaceModel model(node, nullptr, nullptr);
    QList<UaNodeId> ids;
    QStringList names;
    window->setSetting(QStringLiteral("General.MaxRecursiveChildNodes"), 0);
    ASSERT_TRUE(qvtest::collected(model, UaNodeId(OpcUaId_Server_ServerStatus, 0), 0xFF, ids, names));
    // The six children in row order, then the only grandchildren: those of BuildInfo.
    ASSERT_GT(names.size(), 6);
    EXPECT_EQ(names.mid(0, 6), QStringList({"BuildInfo", "CurrentTime", "SecondsTillShutdown", "ShutdownReason",
                                            "StartTime", "State"}));
    EXPECT_TRUE(names.mid(6).contains("ProductName"));
    EXPECT_EQ(ids.size(), names.size());

    window->setSetting(QStringLiteral("General.MaxRecursiveChildNodes"), 5);
    ASSERT_TRUE(qvtest::collected(model, UaNodeId(OpcUaId_Server_ServerStatus, 0), 0xFF, ids, names));
    EXPECT_EQ(names, QStringList({"BuildInfo", "CurrentTime", "SecondsTillShutdown", "ShutdownReason", "StartTime"}));
    EXPECT_EQ(logCount("Maximum number of matching child nodes reached"), 1);

    // A mask of nothing collects nothing.
    ASSERT_TRUE(qvtest::collected(model, UaNodeId(OpcUaId_Server_ServerStatus, 0), 0, ids, names));
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(AddressSpace, ACollectionStopsWhenItsNodesOrItsModelGoAway)
{
    window->setSetting(QStringLiteral("General.MaxRecursiveChildNodes"), 0);
    for (const bool deleteModel : {false, true}) {
        SCOPED_TRACE(deleteModel ? "model deleted" : "nodes removed");
        auto* model = new QvelAddressSpaceModel(node, nullptr, nullptr);
        QPointer<QvelAddressSpaceModel> alive(model);
        // Runs at the first round of events once the first of Server's children came,
        // while the collection browses them.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&poll, model, deleteModel] {
            const QModelIndex objects = model->index(0, 0, model->index(0, 0));
            QModelIndex server;
            for (int row = 0; row < model->rowCount(objects); ++row)
                if (model->index(row, 0, objects).data().toString() == QLatin1String("Server"))
                    server = model->index(row, 0, objects);
            if (!server.isValid() || model->rowCount(server) == 0)
                return;
            poll.stop();
            if (deleteModel)
                delete model;
            else
                model->refresh(model->index(0, 0));
        });
        poll.start();
        auto ended = std::make_shared<bool>(false);
        auto names = std::make_shared<QStringList>();
        auto ids = std::make_shared<QList<UaNodeId>>();
        model->collectChildren(UaNodeId(OpcUaId_Server, 0), 0xFF,
                               [ended, ids, names](const QList<UaNodeId>& i, const QStringList& n) {
                                   *ended = true;
                                   *ids = i;
                                   *names = n;
                               });
        ASSERT_TRUE(qvtest::waitFor([&] { return *ended || !alive; }));
        // It stopped there, before the levels below the first; a model that went
        // answers nothing.
        EXPECT_EQ(*ended, !deleteModel);
        EXPECT_EQ(ids->size(), names->size());
        EXPECT_FALSE(names->contains("State"));
        EXPECT_EQ(bool(alive), !deleteModel);
        if (alive)
            delete model;
    }
}

TEST_F(AddressSpace, ThePageSelectsAndCollectsForPlugIns)
{
    QTreeView* view = node->widget->findChild<QTreeView*>();
    ASSERT_TRUE(view);
    // Selected once located: the call returns before.
    const int inverse = inverseBrowses();
    window->selectNode(node->serverId(), UaNodeId(OpcUaId_Server_ServerStatus_State, 0));
    EXPECT_FALSE(view->currentIndex().isValid());
    ASSERT_TRUE(qvtest::waitFor([&] { return view->currentIndex().isValid(); }));
    EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("State"));
    EXPECT_EQ(view->currentIndex().parent().data().toString(), QStringLiteral("ServerStatus"));
    EXPECT_GT(inverseBrowses(), inverse);

    // The collection with a done, and the one that returns with the lists.
    window->setSetting(QStringLiteral("General.MaxRecursiveChildNodes"), 0);
    const UaNodeId buildInfo(OpcUaId_Server_ServerStatus_BuildInfo, 0);
    auto names = std::make_shared<QStringList>();
    bool ended = false;
    window->collectDropNodes(node->serverId(), buildInfo, OpcUa_NodeClass_Variable,
                             [&ended, names](const QList<UaNodeId>&, const QStringList& displayNames) {
                                 ended = true;
                                 *names = displayNames;
                             });
    ASSERT_TRUE(qvtest::waitFor([&] { return ended; }));
    EXPECT_TRUE(names->contains(QStringLiteral("ProductName")));
    // The form with lists waits for nothing: it answers at once, what it was given cleared.
    QList<UaNodeId> ids{UaNodeId(1, 1)};
    QStringList displayNames{QStringLiteral("kept?")};
    qvtest::OwnClock clock;
    clock.start();
    window->collectDropNodes(node->serverId(), buildInfo, OpcUa_NodeClass_Variable, ids, displayNames);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(displayNames.contains(QStringLiteral("kept?")));
    EXPECT_EQ(ids.size(), displayNames.size());
    // No page for an unknown server: nothing, and no done.
    ended = false;
    window->collectDropNodes(0xFFFFFFF0u, buildInfo, OpcUa_NodeClass_Variable,
                             [&ended](const QList<UaNodeId>&, const QStringList&) { ended = true; });
    EXPECT_FALSE(ended);
}

TEST_F(AddressSpace, EveryConnectedServerGetsOnePageWithTheContextActions)
{
    // SetUp's server reached Connected: its page is current, Root and Objects are open.
    ASSERT_EQ(QvelQuenvalePrivate::get(window)->addressSpaceStack->count(), 2);
    QWidget* page = QvelQuenvalePrivate::get(window)->addressSpaceStack->widget(1);
    EXPECT_EQ(node->widget, page);
    EXPECT_EQ(QvelQuenvalePrivate::get(window)->addressSpaceStack->currentWidget(), page);
    QTreeView* view = page->findChild<QTreeView*>();
    ASSERT_TRUE(view);
    const QModelIndex root = view->model()->index(0, 0);
    EXPECT_TRUE(view->isExpanded(root));
    // Objects opens once Root's children have come.
    EXPECT_TRUE(qvtest::waitFor([&] { return view->isExpanded(view->model()->index(0, 0, root)); }));

    // An interrupted connection disables the page; coming back reuses it.
    window->sltServerNodeChanged(node, page, QvelConnectionStatus::ConnectionInterrupted, node->serverId(), {});
    EXPECT_FALSE(page->isEnabled());
    window->sltServerNodeChanged(node, page, QvelConnectionStatus::Connected, node->serverId(), {});
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(QvelQuenvalePrivate::get(window)->addressSpaceStack->count(), 2);

    // An action added now reaches this view and every later one, after Rebrowse.
    QAction action(QStringLiteral("Plug-in action"), nullptr);
    window->addContextAction(&action);
    EXPECT_EQ(view->actions().last(), &action);
    QvelDiscoverySetting s = node->setting();
    s.sessionName += QStringLiteral("-second");
    QvelProjectNodeServer* second = window->projectModel()->addServer(s);
    second->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([&] { return second->widget != nullptr; }));
    EXPECT_EQ(QvelQuenvalePrivate::get(window)->addressSpaceStack->count(), 3);
    QTreeView* secondView = second->widget->findChild<QTreeView*>();
    ASSERT_EQ(secondView->actions().size(), 2);
    EXPECT_EQ(secondView->actions()[0]->text(), QStringLiteral("Rebrowse"));
    EXPECT_EQ(secondView->actions()[1], &action);

    // A model change of the second server re-browses only its view.
    const int firstBrowses = browsesOf("ns=0;i=85");
    window->sltServerModelChanged(second->serverId(), UaNodeId(OpcUaId_ObjectsFolder, 0), 4);
    EXPECT_EQ(browsesOf("ns=0;i=85"), firstBrowses);
    window->sltServerModelChanged(node->serverId(), UaNodeId(OpcUaId_ObjectsFolder, 0), 4);
    EXPECT_TRUE(qvtest::waitFor([&] { return browsesOf("ns=0;i=85") > firstBrowses; }));
    EXPECT_EQ(browsesOf("ns=0;i=85"), firstBrowses + 1);
    window->removeContextAction(&action);
    EXPECT_EQ(view->actions().size(), 1);
}

} // namespace

// A node of 100,000 children: every child answers its row at once, after adding,
// sorting and an ordered child put in front of them (a search per row took minutes).
TEST(AddressSpaceNode, EveryRowOfAWideNodeIsFoundWithoutASearchEach)
{
    QvelAddressSpaceNode parent(QStringLiteral("wide"), UaNodeId(OpcUa_UInt32(1), 1), nullptr);
    const int count = 100000;
    for (int i = 0; i < count; ++i)
        parent.addChild(new QvelAddressSpaceNode(QStringLiteral("n%1").arg(count - i), UaNodeId(OpcUa_UInt32(i + 2), 1),
                                                 nullptr));
    const auto allRowsRight = [&parent] {
        const QList<QvelAddressSpaceNode*>& children = parent.children();
        for (int i = 0; i < children.size(); ++i)
            if (children.at(i)->row() != i)
                return false;
        return true;
    };
    EXPECT_TRUE(allRowsRight());
    parent.sortChildren();
    EXPECT_TRUE(allRowsRight());
    auto* ordered = new QvelAddressSpaceNode(QStringLiteral("first"), UaNodeId(OpcUa_UInt32(1), 2), nullptr);
    ordered->setOrdered(true);
    parent.addChild(ordered);
    EXPECT_EQ(ordered->row(), 0);
    EXPECT_EQ(parent.children().last()->row(), count);
}
