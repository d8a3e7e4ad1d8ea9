// The performance plug-in's keys and documents, and the node list model over the
// fake application and a session on the fake stack: drops, duplicates, the
// single-Object question, the refresh reads, the cells and the project keys.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSettings>

#include <memory>
#include <ostream>

#include "perffake.h"
#include "prompttesting.h"
#include "qvelnodemodel.h"
#include "qvelperformancedocument.h"
#include "qvelperformanceplugin.h"

// Runs the plug-in and its node list model without a real server or user, and judges them by what
// they leave behind: settings keys, log entries, signals, rows and cells. The plug-in tests use a
// bare plug-in object, while the model tests share a fixture that initializes the plug-in before
// it creates the model. Names and values arrive through the session, so these tests wait with
// settled() after adding or refreshing and before they look at cells. Calling newLog() without
// using its result discards earlier entries, so the next check sees only what the step under test
// logged. PrintTo stays outside the unnamed namespace so that GoogleTest finds it by
// argument-dependent lookup and prints strings readably in failures.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using perftest::drop;

// ---- plug-in ----

TEST(PerformancePlugin, KeysAppearTypedWithTheirDefaults)
{
    qvtest::FakeApplication app;
    // The delay is stored as text before initialize(), like a value read back from a file.
    // Initializing has to keep the 250 but turn it into an unsigned number.
    app.settings.insert(QStringLiteral("PerformancePlugin.SequentialModeDelay"), QStringLiteral("250"));
    QvelPerformancePlugin plugin;
    plugin.initialize(&app);
    EXPECT_EQ(app.settings.value(QStringLiteral("PerformancePlugin.AllowDuplicates")), QVariant(false));
    EXPECT_EQ(app.settings.value(QStringLiteral("PerformancePlugin.EnableSubscribeTest")), QVariant(false));
    EXPECT_EQ(app.settings.value(QStringLiteral("PerformancePlugin.SequentialMode")), QVariant(false));
    const QVariant delay = app.settings.value(QStringLiteral("PerformancePlugin.SequentialModeDelay"));
    // The type is checked separately because toUInt() would also return 250 from the unconverted
    // text.
    EXPECT_EQ(delay.type(), QVariant::UInt);
    EXPECT_EQ(delay.toUInt(), 250u);

    qvtest::FakeApplication fresh;
    QvelPerformancePlugin other;
    other.initialize(&fresh);
    EXPECT_EQ(fresh.settings.value(QStringLiteral("PerformancePlugin.SequentialModeDelay")), QVariant(0u));
    // Starting from empty settings, initialize() creates exactly four keys: the three switches and
    // the delay.
    EXPECT_EQ(fresh.settings.size(), 4);
    // Both plug-ins are still alive here, so the later one has taken over instance().
    EXPECT_EQ(QvelPerformancePlugin::instance(), &other);
}

// A view of one server that records what the plug-in passed on.
class RecordingView : public QWidget, public QvelPerformanceViewEvents
{
public:
    explicit RecordingView(ProjectServerId id) : m_id(id) {}
    ProjectServerId serverId() const override { return m_id; }
    void serverStatusChanged(QvelConnectionStatus status, const NamespaceMap&) override { statuses.append(status); }
    void serverRemoved() override { ++removed; }
    // Statuses are kept in order of arrival, and removals are counted instead of flagged, so an
    // event delivered twice would show up.
    QList<QvelConnectionStatus> statuses;
    int removed = 0;

private:
    ProjectServerId m_id;
};

TEST(PerformancePlugin, DocumentTypeAndDescription)
{
    // initialize() is not called in this test: names, descriptions and documents have to work
    // without it.
    QvelPerformancePlugin plugin;
    EXPECT_EQ(plugin.name(), QStringLiteral("Performance Plugin"));
    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("Performance View")));
    // An unknown document type yields a null widget and an empty description, not a default view.
    EXPECT_EQ(plugin.createDocument(QStringLiteral("History Trend View")), nullptr);
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Other")).isEmpty());
    const QString description = plugin.documentDescription(QStringLiteral("Performance View"));
    EXPECT_TRUE(description.startsWith(QStringLiteral("This document type measures the performance")));
    EXPECT_TRUE(description.endsWith(QStringLiteral(
        "<p style=\"font-weight: bold\">Note: In order to get reproducible results you need to disable any power "
        "management functions on your computer.</p>")));
    std::unique_ptr<QWidget> view(plugin.createDocument(QStringLiteral("Performance View")));
    ASSERT_NE(qobject_cast<QvelPerformanceDocument*>(view.get()), nullptr);
    EXPECT_EQ(view->objectName(), QStringLiteral("PerformanceDocument"));
    // A view without nodes belongs to no server.
    plugin.serverRemoved(1);
}

TEST(PerformancePlugin, EventsReachTheLiveViewsOfTheirServer)
{
    QvelPerformancePlugin plugin;
    // The factory takes one id per created view, so creation order decides the server: the first
    // and third views belong to server 1, the second to server 2. A fourth createDocument() would
    // call takeFirst() on an empty list.
    QList<ProjectServerId> servers = {1, 2, 1};
    plugin.setDocumentFactory([&](QvelApplicationInterface*) { return new RecordingView(servers.takeFirst()); });
    auto* closed = static_cast<RecordingView*>(plugin.createDocument(QStringLiteral("Performance View")));
    std::unique_ptr<QWidget> other(plugin.createDocument(QStringLiteral("Performance View")));
    std::unique_ptr<QWidget> open(plugin.createDocument(QStringLiteral("Performance View")));
    // The deleted view belonged to server 1, the server of the events that follow. The plug-in
    // must have dropped it by then, or it would call into a destroyed object.
    delete closed;
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    plugin.serverRemoved(1);
    auto* first = static_cast<RecordingView*>(open.get());
    auto* second = static_cast<RecordingView*>(other.get());
    EXPECT_EQ(first->statuses, QList<QvelConnectionStatus>({QvelConnectionStatus::Connected}));
    EXPECT_EQ(first->removed, 1);
    EXPECT_TRUE(second->statuses.isEmpty());
    // Server 2's view stays untouched, which shows that events are filtered by serverId() and not
    // sent to every open view.
    EXPECT_EQ(second->removed, 0);
}

// ---- node model ----

class NodeModel : public perftest::FakeSessionFixture
{
protected:
    // The plug-in writes its default keys into the application's settings before the model exists.
    // From then on the tester checks the model's signals and indexes in each test, and a breach of
    // the item model rules ends the run through qFatal.
    void SetUp() override
    {
        perftest::FakeSessionFixture::SetUp();
        plugin.initialize(&app);
        model.reset(new QvelNodeModel(&app));
        tester.reset(new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // The tester goes before the model it watches. The prompt script is replaced because a test's
    // script may capture local variables by reference, and those are gone once the test body has
    // returned.
    void TearDown() override
    {
        tester.reset();
        model.reset();
        QvelPrompt::setScript(QvelPrompt::Script());
        qvtest::failOnUnscriptedPrompts();
        perftest::FakeSessionFixture::TearDown();
    }
    // Drops onto the empty area of the view (row and column -1, no parent). The result only says
    // that the model took the drop, not that rows were added: a drop refused because of its server
    // also returns true.
    bool dropNodes(qint32 serverId, const QList<QPair<UaNodeId, OpcUa_UInt32>>& nodes)
    {
        const auto data = drop(serverId, nodes);
        const bool taken = model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex());
        EXPECT_TRUE(perftest::settled(*model));
        return taken;
    }
    // The second part of the pair is the node class, and 2 is Variable in OPC UA.
    static QPair<UaNodeId, OpcUa_UInt32> variable(OpcUa_UInt32 id) { return {UaNodeId(id, 2), 2}; }
    // An invalid value also becomes an empty string here, so tests that need to tell the two apart
    // call data() and isValid() themselves.
    QString cell(int row, int column) { return model->data(model->index(row, column)).toString(); }

    QvelPerformancePlugin plugin;
    std::unique_ptr<QvelNodeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(NodeModel, ColumnsFlagsAndRowRemoval)
{
    EXPECT_EQ(model->columnCount(), 7);
    EXPECT_EQ(model->mimeTypes(), QStringList(QStringLiteral("application/UaNodeInformation")));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("User Access Level"));
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
    // 8 is Qt::ItemIsDropEnabled, so an empty list still accepts drops. For a row, 41 is 32 + 8 +
    // 1: enabled, drop enabled and selectable, but not editable.
    EXPECT_EQ(int(model->flags(QModelIndex())), 8);
    // The largest 32-bit value marks a model without a server, because 0 could be a real id.
    EXPECT_EQ(model->serverId(), 0xFFFFFFFFu);

    QSignalSpy counts(model.get(), &QvelNodeModel::sigNodeCountChanged);
    model->addNodes(1, {UaNodeId(1, 2), UaNodeId(2, 2), UaNodeId(3, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(int(model->flags(model->index(0, 0))), 41);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Name of ns=2;i=1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("NS2|Numeric|1"));
    // Never read: no value, so no array type.
    EXPECT_FALSE(model->data(model->index(0, 5)).isValid());
    EXPECT_FALSE(model->index(3, 0).isValid());
    EXPECT_FALSE(model->index(0, 7).isValid());
    EXPECT_FALSE(model->index(0, -1).isValid());

    EXPECT_FALSE(model->removeRows(0, 0));
    // Rows 2 and 3 are asked for but only row 2 exists. The whole request is refused instead of
    // being cut down to the rows that exist.
    EXPECT_FALSE(model->removeRows(2, 2));
    EXPECT_FALSE(model->removeRows(-1, 1));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(model->removeRows(1, 2));
    EXPECT_EQ(model->rowCount(), 1);
    // One signal for adding three nodes together and one for the removal that leaves one row. The
    // three refused removals emit nothing.
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.last().at(0).toInt(), 1);
}

TEST_F(NodeModel, AnotherServersDropIsRefusedUntilTheListIsEmpty)
{
    EXPECT_TRUE(dropNodes(1, {variable(1)}));
    EXPECT_EQ(model->serverId(), 1u);
    newLog();
    EXPECT_TRUE(dropNodes(2, {variable(5)}));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(newLog(50), QStringList(QStringLiteral(
                              "QvelNodeModel::addNodes: Only items of the same server can be added to performance view")));
    // Removing the last row releases the model from server 1, so the same drop that was refused
    // above now succeeds and sets server 2.
    ASSERT_TRUE(model->removeRows(0, 1));
    EXPECT_TRUE(dropNodes(2, {variable(5)}));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->serverId(), 2u);
    EXPECT_TRUE(newLog(50).isEmpty());

    // An empty drop adds nothing; it warns only when its server differs.
    QvelNodeModel fresh(&app);
    QMimeData nothing;
    EXPECT_TRUE(fresh.dropMimeData(&nothing, Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_EQ(fresh.rowCount(), 0);
    EXPECT_EQ(newLog(50).size(), 1);
    // This goes to the fixture's model, which already belongs to server 2, so the servers match
    // and no warning appears.
    dropNodes(2, {});
    EXPECT_TRUE(newLog(50).isEmpty());
    // The drop trace sits below information.
    const auto entries = app.log();
    // The trace has level 20, so newLog(50) leaves it out. That is why the checks above can expect
    // exact lists although each drop is traced.
    EXPECT_EQ(entries.first().level, 20);
    EXPECT_EQ(entries.first().message, QStringLiteral("QvelNodeModel::dropMimeData"));
    EXPECT_EQ(entries.first().source, QStringLiteral("Performance Plugin"));
}

TEST_F(NodeModel, DuplicatesAreRefusedOrListedTwiceByTheKey)
{
    model->addNodes(1, {UaNodeId(1, 2), UaNodeId(2, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    newLog();
    // Duplicates are refused one by one, not per call: node 2 is skipped with a warning and node 3
    // is still added, giving 2 + 1 = 3 rows.
    model->addNodes(1, {UaNodeId(2, 2), UaNodeId(3, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(newLog(50), QStringList(QStringLiteral("QvelNodeModel::addNodes: Node NS2|Numeric|2 already in list, ignoring it!")));
    // Within one call a node is not compared with itself.
    model->addNodes(1, {UaNodeId(7, 2), UaNodeId(7, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    EXPECT_EQ(model->rowCount(), 5);

    // The key is changed after the model was created and takes effect on the next addNodes(),
    // without a new initialize().
    app.settings.insert(QStringLiteral("PerformancePlugin.AllowDuplicates"), true);
    model->addNodes(1, {UaNodeId(1, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    EXPECT_EQ(model->rowCount(), 6);
    EXPECT_TRUE(newLog(50).isEmpty());
}

TEST_F(NodeModel, TheSingleObjectQuestion)
{
    QList<QvelPromptRequest> asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    // The script captures the answer by reference, so assigning Yes further down changes the reply
    // to the next question without installing a new script.
    QvelPrompt::setScript([&](const QvelPromptRequest& request) {
        asked.append(request);
        return answer;
    });
    server.set(1, 1.5);
    // No: the object itself is listed; its Value cannot be read, so the refresh removes it.
    EXPECT_TRUE(dropNodes(1, {{UaNodeId(50, 2), OpcUa_NodeClass_Object}}));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, QStringLiteral("Recursively Add Nodes"));
    EXPECT_TRUE(asked.first().text.startsWith(
        QStringLiteral("This will recursively add all variables and variable types that are referenced "
                       "hierarchically by 'NS2|Numeric|50' to the performance view.\n")));
    EXPECT_EQ(asked.first().buttons, QMessageBox::Yes | QMessageBox::No);
    // After No, the application is not asked to collect anything below the object.
    EXPECT_TRUE(app.collected.isEmpty());
    ASSERT_EQ(model->rowCount(), 1);
    newLog();
    model->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*model));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(newLog(50), QStringList(QStringLiteral(
                              "Could not read value attribute of node Name of ns=2;i=50 (NS2|Numeric|50), removing it")));

    // Yes: the nodes collected below it, Variables and VariableTypes.
    answer = QMessageBox::Yes;
    app.collectAnswer = {UaNodeId(1, 2), UaNodeId(2, 2)};
    dropNodes(1, {{UaNodeId(50, 2), OpcUa_NodeClass_Object}});
    ASSERT_EQ(app.collected.size(), 1);
    // The class filter is a bit mask: 2 for Variable plus 16 for VariableType gives 18.
    EXPECT_EQ(app.collected.first().nodeClass, 18);
    // Only the two collected nodes are listed; the object that was dropped is not a row itself.
    EXPECT_EQ(model->rowCount(), 2);

    // Two objects: no question.
    asked.clear();
    // The list is emptied first, so the two rows counted below can only come from the next drop.
    model->removeRows(0, 2);
    dropNodes(1, {{UaNodeId(50, 2), OpcUa_NodeClass_Object}, {UaNodeId(51, 2), OpcUa_NodeClass_Object}});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(model->rowCount(), 2);
}

TEST_F(NodeModel, RefreshKeepsGoodValuesAndRemovesTheOthers)
{
    server.set(1, 2.5);
    // An uncertain status comes with a value but is not Good, so the refresh removes this node
    // just like the bad one.
    server.set(2, 1.0, OpcUa_UncertainInitialValue);
    server.set(3, 4.0, OpcUa_BadNotReadable);
    {
        // The nodes are changed under the fake server's lock. The block ends before the model
        // starts its requests, so the lock is not held while the test waits for them.
        std::lock_guard<std::mutex> hold(server.lock);
        UaDoubleArray six;
        six.create(6);
        UaInt32Array dimensions;
        dimensions.create(2);
        dimensions[0] = 2;
        dimensions[1] = 3;
        // The dimensions have to multiply to the element count: 2 x 3 = 6.
        server.nodes[4].value.setDoubleMatrix(six, dimensions);
        UaDoubleArray five;
        five.create(5);
        server.nodes[5].value.setDoubleArray(five);
    }
    model->addNodes(1, {UaNodeId(1, 2), UaNodeId(2, 2), UaNodeId(3, 2), UaNodeId(4, 2), UaNodeId(5, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    // Both spies start after the nodes were added, so they count only what the refresh does.
    QSignalSpy counts(model.get(), &QvelNodeModel::sigNodeCountChanged);
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    newLog();
    model->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*model));
    // The whole refresh is a single model reset and a single count signal, although two of the
    // five rows disappear.
    EXPECT_EQ(reset.size(), 1);
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.first().at(0).toInt(), 3);
    const QStringList warnings = newLog(50);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("NS2|Numeric|2")));
    EXPECT_TRUE(warnings.at(1).contains(QStringLiteral("NS2|Numeric|3")));

    // The survivors keep their order: row 0 is node 1, row 1 is the matrix node 4 and row 2 is the
    // array node 5.
    EXPECT_EQ(cell(0, 2), QStringLiteral("2.5"));
    // 11 is the OPC UA built-in type number of Double.
    EXPECT_EQ(cell(0, 3), QStringLiteral("OpcUaType_11"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("Readable, Writeable"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("Scalar"));
    EXPECT_EQ(cell(0, 6), QString());
    EXPECT_EQ(cell(1, 5), QStringLiteral("Matrix"));
    EXPECT_EQ(cell(1, 6), QStringLiteral("[2;3]"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("Array"));
    EXPECT_EQ(cell(2, 6), QStringLiteral("[5]"));
    EXPECT_TRUE(model->nodes().first()->valueGood);

    // A failing service keeps rows and values, but no value counts as Good any more.
    server.readService = OpcUa_BadTooManyOperations;
    model->sltRefreshValues();
    EXPECT_TRUE(perftest::settled(*model));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(cell(0, 2), QStringLiteral("2.5"));
    EXPECT_FALSE(model->nodes().first()->valueGood);
    // The failed call is logged once, not once for each of the three rows.
    EXPECT_EQ(newLog(50).size(), 1);
}

TEST_F(NodeModel, NamespaceChangesMoveOrRemoveRows)
{
    model->addNodes(1, {UaNodeId(1, 2), UaNodeId(2, 3), UaNodeId(3, 2)});
    EXPECT_TRUE(perftest::settled(*model));
    NamespaceMap map;
    // Only index 2 has a new place. Nodes 1 and 3 move to index 4, while node 2 in namespace 3 has
    // no entry and loses its row.
    map.insert(2, 4);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->updateNamespaces(map);
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("NS4|Numeric|1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("NS4|Numeric|3"));
    // One dataChanged for each row that moved. The checks follow without waiting, so the update
    // must be finished when the call returns.
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(NodeModel, ProjectRoundTripRestoresInNumericOrder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("project.ini"));
    {
        QList<UaNodeId> nodes;
        // Eleven numeric nodes and one string node fill keys 0 to 11. More than ten are needed
        // because sorted as text, "10" and "11" would come before "2" and the order would be lost.
        for (OpcUa_UInt32 i = 0; i <= 10; ++i)
            nodes.append(UaNodeId(100 + i, 2));
        nodes.append(UaNodeId(UaString("Demo.Text"), 1));
        model->addNodes(7, nodes);
        EXPECT_TRUE(perftest::settled(*model));
        // This object lives only in the inner block, so its destructor writes pending changes to
        // the file before the file is opened again below.
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("NodeModel"));
        model->saveSettings(&settings);
        settings.endGroup();
        // A broken entry after the last real one. Restoring must skip it, which is why 12 rows and
        // not 13 are expected.
        settings.setValue(QStringLiteral("NodeModel/Nodes/12"), QStringLiteral("not a node id"));
    }
    QSettings settings(file, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("NodeModel/Server")).toUInt(), 7u);
    EXPECT_EQ(settings.value(QStringLiteral("NodeModel/Nodes/0")).toString(), QStringLiteral("ns=2;i=100"));
    // Saving and restoring both use keys relative to the group the caller has opened. It stays
    // open until the second restore below is done.
    settings.beginGroup(QStringLiteral("NodeModel"));
    ServerIdMap map;
    // Server 7 from the file is server 3 in this project, and the restored model must report the
    // new id.
    map.insert(7, 3);
    QvelNodeModel restored(&app);
    QSignalSpy counts(&restored, &QvelNodeModel::sigNodeCountChanged);
    restored.restoreSettings(&settings, map);
    EXPECT_EQ(restored.serverId(), 3u);
    ASSERT_EQ(restored.rowCount(), 12);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(restored.nodes().at(i)->nodeId, UaNodeId(OpcUa_UInt32(100 + i), 2)) << i;
    EXPECT_EQ(restored.nodes().at(11)->nodeId, UaNodeId(UaString("Demo.Text"), 1));
    // Right after restoring, the display name is still empty; only the node id is available at
    // this point.
    EXPECT_TRUE(restored.nodes().first()->displayName.isEmpty());
    // Restoring announces the count once for the whole list, not once per node.
    ASSERT_EQ(counts.size(), 1);

    // A saved server no server of this project took: no server, not server 0.
    QvelNodeModel unmapped(&app);
    unmapped.restoreSettings(&settings, ServerIdMap());
    EXPECT_EQ(unmapped.serverId(), 0xFFFFFFFFu);
    settings.endGroup();
}

} // namespace
