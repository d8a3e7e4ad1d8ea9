// The data access model without a server: cell texts and colours, subscription
// counts from the settings, offline drops and removals, and notifications that
// come in from another thread.
#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMimeData>
#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uaplatformsetup.h>

#include <thread>

#include "prompttesting.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelnodeideditor.h"
#include "qvelprompt.h"
#include "qvelvalueeditorbase.h"

namespace {

// The fake application with a data type per node and one scripted drop.
class DaApplication : public qvtest::FakeApplication
{
public:
    // Only node 100 of namespace 2 has a data type, node 3000 of the same namespace. For any other
    // node dataType stays as the caller set it, and the other out parameters are not written at
    // all.
    void typeInfo(ProjectServerId, const UaNodeId& nodeId, UaNodeId* dataType, int*, UaUInt32Array*, QString*,
                  UaLocalizedText*, int*) override
    {
        if (dataType && nodeId == UaNodeId(100, 2))
            *dataType = UaNodeId(3000, 2);
    }
    // The mime data is ignored and the scripted members are handed out instead, so the tests can
    // drop an empty QMimeData. The display names and node classes are optional and may be null.
    void decodeNodeMimeData(const QMimeData*, uint& serverId, QList<UaNodeId>& nodeIds, QStringList* displayNames,
                            QList<OpcUa_NodeClass>* nodeClasses) override
    {
        serverId = dropServer;
        nodeIds = dropNodes;
        if (displayNames)
            *displayNames = dropNames;
        if (nodeClasses)
            *nodeClasses = dropClasses;
    }
    // A recursive drop finds nothing below its node. The count tells a test whether the model
    // asked at all, since an empty result looks the same as no question.
    void collectDropNodes(ProjectServerId, UaNodeId, uint, QList<UaNodeId>& nodeIds,
                          QStringList& displayNames) override
    {
        nodeIds.clear();
        displayNames.clear();
        ++collected;
    }

    uint dropServer = 1;
    QList<UaNodeId> dropNodes;
    QStringList dropNames;
    QList<OpcUa_NodeClass> dropClasses;
    int collected = 0;
};

// A model takes its subscription counts from these values, so they must be in place before it is
// made. 1200000 ms of session over a 500 ms interval gives the lifetime count of 2400 that the
// tests expect.
void defaults(qvtest::FakeApplication& app)
{
    app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 500.0);
    app.settings.insert(QStringLiteral("General.SessionTimeout"), 1200000);
    app.settings.insert(QStringLiteral("General.PublishTimeout"), 60000);
    app.settings.insert(QStringLiteral("DaPlugin.MonitoringMode.Default"), QStringLiteral("Reporting"));
    app.settings.insert(QStringLiteral("DaPlugin.SamplingInterval.Default"), 250.0);
    app.settings.insert(QStringLiteral("DaPlugin.QueueSize.Default"), 1);
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), true);
}

// The client handle is not set here: the model numbers the rows as they are added, and the tests
// address their notifications by those numbers. The sampling interval stays 0, which tells an
// untouched row from one with new parameters.
QvelDaItem node(OpcUa_UInt32 id, OpcUa_UInt16 ns = 2)
{
    QvelDaItem item;
    item.nodeId = UaNodeId(id, ns);
    item.displayName = QStringLiteral("n%1").arg(id);
    return item;
}

// Each pair is a client handle and the value for it. Status code and time stamps are not filled
// in; a test that needs them sets them in the returned list before it passes the list on.
UaMonitoredItemNotifications notifications(const std::vector<std::pair<OpcUa_UInt32, UaVariant>>& values)
{
    UaMonitoredItemNotifications list;
    list.create(OpcUa_UInt32(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        list[OpcUa_UInt32(i)].ClientHandle = values[i].first;
        values[i].second.copyTo(&list[OpcUa_UInt32(i)].Value.Value);
    }
    return list;
}

// No event loop runs in these tests, so what dataChange leaves to the GUI thread is done here.
// Cells are read only after this call. Several rounds also serve events that were posted while
// earlier ones were handled; it does not wait for time to pass.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Server 1 is known to the application but has no session, so rows stay offline. Values and
// connection states reach the model by direct calls of dataChange and serverStatusChanged.
class DaModel : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // The settings come first because the model reads them while it is constructed; a later
        // change shows only in a new model.
        defaults(app);
        app.addServer(1, QStringLiteral("One"));
        plugin.initialize(&app);
        model.reset(new QvelDaModel(&app, false, nullptr));
        // In Warning mode a broken model rule is logged and the run goes on, where Fatal would
        // abort the program.
        tester.reset(new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning));
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the tester watches the model, so it goes first, and the
        // model goes before its plug-in is cleaned up.
        tester.reset();
        model.reset();
        plugin.cleanup();
        qvtest::failOnUnscriptedPrompts();
    }
    // Rows 0..count-1 offline with client handles 0..count-1.
    void addRows(int count)
    {
        QList<QvelDaItem> items;
        // Identifiers from 200 on keep clear of node 100, the one that typeInfo gives an
        // enumeration type.
        for (int i = 0; i < count; ++i)
            items.append(node(OpcUa_UInt32(200 + i)));
        model->addItems(1, items);
    }
    QString text(int row, int column, int role = Qt::DisplayRole)
    {
        return model->data(model->index(row, column), role).toString();
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }

    // Members are destroyed from the last to the first, so the application outlives the plug-in
    // and the model, which both hold its address.
    DaApplication app;
    QvelDaPlugin plugin;
    std::unique_ptr<QvelDaModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The lifetime count is the session time-out divided by the interval: 1200000 / 500 = 2400 and
// 1200000 / 100000 = 12. A session of 1000 ms gives 1000 / 500 = 2, which is raised to 3.
TEST(DaCounts, FromSettings)
{
    struct Case
    {
        double interval;
        int sessionTimeout;
        unsigned publishTimeout;
        uint32_t lifetime, keepAlive;
    } cases[] = {
        {500.0, 1200000, 60000, 2400, 10}, // the shipped defaults
        {0.0, 1200000, 60000, 1200, 5},    // interval 0: the counts stay
        {500.0, 1000, 60000, 3, 10},       // a short session: at least 3
        {100000.0, 1200000, 60000, 12, 1}, // keep-alive at least 1
    };
    for (const Case& c : cases) {
        // The counts go in and come out through the same variables. They start anew for each case,
        // or the case with interval 0, which leaves them alone, would show 2400 and 10 from the
        // case before it.
        uint32_t lifetime = 1200, keepAlive = 5;
        qvelSubscriptionCounts(c.interval, c.sessionTimeout, c.publishTimeout, lifetime, keepAlive);
        EXPECT_EQ(lifetime, c.lifetime) << c.interval << " " << c.sessionTimeout;
        EXPECT_EQ(keepAlive, c.keepAlive) << c.interval << " " << c.sessionTimeout;
    }
}

TEST_F(DaModel, SettingsReachTheSubscriptionRequest)
{
    EXPECT_EQ(model->subscriptionSettings().lifetimeCount, 2400u);
    EXPECT_EQ(model->subscriptionSettings().maxKeepAliveCount, 10u);
    app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 0.0);
    // A second model is needed, as the first took its counts from the interval of 500 when SetUp
    // made it. With interval 0 there is nothing to divide by and the built-in counts remain.
    QvelDaModel zero(&app, false, nullptr);
    EXPECT_EQ(zero.subscriptionSettings().lifetimeCount, 1200u);
    EXPECT_EQ(zero.subscriptionSettings().maxKeepAliveCount, 5u);
}

TEST_F(DaModel, ValueTexts)
{
    // The enumeration has the identifier that typeInfo reports for node 100. This link turns the
    // value 3 of row 0 into "3 (Running)".
    UaEnumDefinition states;
    states.setDataTypeId(UaNodeId(3000, 2));
    UaEnumValue running;
    running.setName(UaString("Running"));
    running.setValue(3);
    states.addChild(running);
    app.types.addEnum(states);

    QList<QvelDaItem> items;
    // Node 100 is there twice, as rows 0 and 5: the same data type is shown once with a single
    // value and once with an array. The two rows are told apart by their client handles, 0 and 5.
    items << node(100) << node(101) << node(102) << node(103) << node(104) << node(100);
    model->addItems(1, items);
    ASSERT_EQ(model->rowCount(), 6);

    // 300 characters and 300 bytes are both over what a cell displays: 256 characters, or 256
    // bytes as 512 hex digits, then dots. The edit role must still give all 300 bytes, or an edit
    // would cut the value.
    const std::string longText(300, 'x');
    std::vector<OpcUa_Byte> bytes(300, 0xab);
    UaByteString byteString(300, bytes.data());
    UaVariant enumValue, longString, blob, status, real, enumArray;
    enumValue.setInt32(3);
    longString.setString(UaString(longText.c_str()));
    blob.setByteString(byteString, false);
    status.setStatusCode(0x00a1);
    // The sum is not exactly 0.3 as a double. The edit text has to carry all 17 digits, so that
    // reading it back gives the same number.
    real.setDouble(0.1 + 0.2);
    UaInt32Array numbers;
    numbers.create(2);
    enumArray.setInt32Array(numbers);
    model->dataChange(0, notifications({{0, enumValue}, {1, longString}, {2, blob}, {3, status}, {4, real}, {5, enumArray}}),
                      UaDiagnosticInfos());
    settle();

    struct Case
    {
        int row;
        int role;
        QString expected;
    } cases[] = {
        {0, Qt::DisplayRole, QStringLiteral("3 (Running)")},
        {1, Qt::DisplayRole, QString(256, 'x') + QStringLiteral("...")},
        {2, Qt::DisplayRole, QString(512, 'a').replace(QRegularExpression(QStringLiteral("aa")), QStringLiteral("ab")) +
                                 QStringLiteral("...")},
        {2, Qt::EditRole, QStringLiteral("ab").repeated(300)},
        {3, Qt::EditRole, QStringLiteral("0x000000a1")},
        {4, Qt::EditRole, QStringLiteral("0.30000000000000004")},
        {5, Qt::DisplayRole, QStringLiteral("Double click to display value")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.row, 4, c.role), c.expected) << "row " << c.row << " role " << c.role;
    EXPECT_EQ(text(0, 5), QStringLiteral("6")); // the fake's type name without its prefix
    EXPECT_EQ(text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(text(0, 1), QStringLiteral("One"));
    EXPECT_EQ(text(0, 2), QStringLiteral("NS2|Numeric|100"));
    // Roles 32 and 35 hand out the raw variant and the data type's node id instead of text.
    EXPECT_EQ(model->data(model->index(0, 4), 32).value<UaVariant>().type(), OpcUa_Types_Int32);
    EXPECT_EQ(model->data(model->index(0, 4), 35).value<UaNodeId>(), UaNodeId(3000, 2));
}

// Time stamps of today show the time alone; one of another day, far off or not, its date too.
TEST_F(DaModel, TimeStampsOfAnotherDayShowTheirDate)
{
    app.settings.insert(QStringLiteral("General.ShowUTCTimestamps"), false);
    // The tester watches the old model and must go before it. The new model is made after the
    // setting was changed, so that it shows local time.
    tester.reset();
    model.reset(new QvelDaModel(&app, false, nullptr));
    addRows(3);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime stamps[] = {now, now.addDays(-1), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))};
    UaMonitoredItemNotifications list = notifications({{0, UaVariant(1.0)}, {1, UaVariant(2.0)}, {2, UaVariant(3.0)}});
    // The conversion goes through whole seconds, so the milliseconds of the current time are
    // dropped.
    for (int i = 0; i < 3; ++i)
        list[OpcUa_UInt32(i)].Value.SourceTimestamp = UaDateTime::fromTime_t(time_t(stamps[i].toSecsSinceEpoch())).toOpcUaDateTime();
    model->dataChange(0, list, UaDiagnosticInfos());
    settle();
    const QString dateFormat = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (int i = 0; i < 3; ++i) {
        const QString shown = text(i, 6);
        // The expected date takes the same way as the cell, through the application's conversion
        // and the system's short format, so the test does not depend on the locale it runs in.
        const QString date = app.toQDateTime(UaDateTime(list[OpcUa_UInt32(i)].Value.SourceTimestamp)).date().toString(dateFormat);
        SCOPED_TRACE(shown.toStdString());
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.contains(date), i > 0);
    }
    EXPECT_TRUE(text(2, 6).contains(QStringLiteral("23:59:59")));
}

TEST_F(DaModel, RowColoursFollowTheConnection)
{
    addRows(2);
    UaVariant bad;
    bad.setInt32(1);
    UaMonitoredItemNotifications list = notifications({{1, bad}});
    // The list has one entry, and its handle is 1: row 1 gets a Bad value while row 0 never gets
    // one. The top bit of a status code marks it as Bad.
    list[0].Value.StatusCode = 0x80000000;
    model->dataChange(0, list, UaDiagnosticInfos());
    settle();

    QColor greyed = QPalette().color(QPalette::Text);
    // An offline row is drawn in the normal text colour with 150 taken off its alpha: an opaque
    // 255 becomes 105. The limit at 0 keeps a palette that is already transparent from going
    // negative.
    greyed.setAlpha(std::max(0, greyed.alpha() - 150));
    EXPECT_EQ(model->data(model->index(0, 3), Qt::ForegroundRole).value<QColor>(), greyed);

    model->serverStatusChanged(1, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    EXPECT_EQ(model->data(model->index(0, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(text(0, 8), QStringLiteral("BadCommunicationError"));

    // A new session: only the value-bearing cells of a Bad value are red, and a value
    // from before it counts as Bad: the new session has not confirmed it.
    model->serverStatusChanged(1, QvelConnectionStatus::NewSessionCreated, NamespaceMap());
    // An invalid variant means the model names no colour and the view uses its own.
    EXPECT_FALSE(model->data(model->index(0, 3), Qt::ForegroundRole).isValid());
    EXPECT_FALSE(model->data(model->index(1, 3), Qt::ForegroundRole).isValid());
    for (int row : {0, 1})
        for (int column : {4, 6, 7, 8})
            EXPECT_EQ(model->data(model->index(row, column), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red)) << column;
}

TEST_F(DaModel, NotificationsFromAnotherThreadGiveOneChange)
{
    addRows(10);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    UaVariant v;
    v.setInt32(42);
    std::thread sdk([&] {
        // Handle 999 belongs to no row and stands between two known ones, so the test also shows
        // that the entry after it is not lost.
        model->dataChange(0, notifications({{7, v}, {999, v}, {3, v}}), UaDiagnosticInfos());
    });
    // The thread has ended before the events are served, so the whole list is waiting by then and
    // the count of signals does not depend on timing.
    sdk.join();
    settle();
    ASSERT_EQ(changed.count(), 1);
    // The handles came as 7 and then 3, but the single signal runs from the lowest row to the
    // highest, over columns 4 to 8. Rows 4 to 6 lie inside the range though they did not change.
    EXPECT_EQ(changed[0][0].toModelIndex(), model->index(3, 4));
    EXPECT_EQ(changed[0][1].toModelIndex(), model->index(7, 8));
    EXPECT_EQ(logged(QStringLiteral("Data change for unknown ClientHandle 999 received")), 1);
    EXPECT_EQ(text(3, 4), QStringLiteral("42"));
    EXPECT_EQ(text(7, 4), QStringLiteral("42"));
}

// Rows change on the GUI thread only: a debug build stops a change from another thread.
TEST_F(DaModel, ARowChangeFromAnotherThreadStops)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "assertions are off";
#else
    addRows(2);
    // A fresh process: forking this one with its threads is not safe.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The statement runs in the child process, so the rows of this one stay. The last argument is
    // matched against the child's error output: a death for another reason does not pass.
    EXPECT_DEATH(
        {
            std::thread other([this] { model->removeRows(0, 1); });
            other.join();
        },
        "not on the GUI thread");
#endif
}

TEST_F(DaModel, RemovingRowsKeepsHandlesOnTheirRows)
{
    addRows(5);
    // Rows 1 and 2 go, and with them handles 1 and 2. Handles 0, 3 and 4 are left on rows 0, 1 and
    // 2, so a handle can no longer be used as a row number.
    ASSERT_TRUE(model->removeRows(1, 2));
    ASSERT_EQ(model->rowCount(), 3);
    UaVariant v;
    v.setInt32(7);
    // Handle 1 is like a late value for a row that was removed: it must be logged and dropped, not
    // written to the row that moved up into its place.
    model->dataChange(0, notifications({{4, v}, {1, v}}), UaDiagnosticInfos());
    settle();
    EXPECT_EQ(text(2, 4), QStringLiteral("7")); // handle 4 is now on row 2
    // The blank after the 1 keeps the search from matching handles such as 10.
    EXPECT_EQ(logged(QStringLiteral("unknown ClientHandle 1 ")), 1);
    model->removeServerItems(1);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->removeRows(0, 1));
}

TEST_F(DaModel, DropsWithoutSessionAddGreyedRows)
{
    app.dropNodes = {UaNodeId(10, 2), UaNodeId(11, 2)};
    app.dropNames = QStringList({QStringLiteral("a"), QStringLiteral("b")});
    app.dropClasses = {OpcUa_NodeClass_Variable, OpcUa_NodeClass_Variable};
    QMimeData mime;
    EXPECT_TRUE(model->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(1).displayName, QStringLiteral("b"));
    // A dropped row takes its parameters from the settings, here 250 ms, while rows passed to
    // addItems keep what the caller gave them.
    EXPECT_EQ(model->item(1).monitoringParameters.SamplingInterval, 250.0);
    EXPECT_EQ(model->item(0).connectionStatus, 0);
    EXPECT_EQ(app.projectModified, 1);
    // No value yet: no type, no times, and the connection's state instead of Good.
    for (int column : {5, 6, 7})
        EXPECT_EQ(model->index(0, column).data().toString(), QString()) << column;
    EXPECT_EQ(model->index(0, 8).data().toString(), QStringLiteral("BadServerNotConnected"));
}

TEST_F(DaModel, RecursiveDropOfAnEmptyObjectAddsNothing)
{
    app.dropNodes = {UaNodeId(20, 2)};
    app.dropNames = QStringList(QStringLiteral("folder"));
    app.dropClasses = {OpcUa_NodeClass_Object};
    QStringList titles;
    // The same drop is answered first with Yes and then with No. Both times the drop counts as
    // handled, although no row comes of it.
    for (QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            titles << r.title;
            return answer;
        });
        QMimeData mime;
        EXPECT_TRUE(model->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()));
    }
    EXPECT_EQ(titles, QStringList({QStringLiteral("Recursively Add Nodes"), QStringLiteral("Recursively Add Nodes")}));
    EXPECT_EQ(app.collected, 1);
    // Yes found nothing below; No adds nothing either: the sheet takes variables only.
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(DaModel, WritingWithoutSessionIsRefused)
{
    addRows(1);
    EXPECT_FALSE(model->setData(model->index(0, 4), QStringLiteral("1"), Qt::EditRole));
    EXPECT_FALSE(model->setData(model->index(0, 3), QStringLiteral("1"), Qt::EditRole));
    EXPECT_TRUE(app.log().isEmpty() || logged(QStringLiteral("Write")) == 0);
}

TEST_F(DaModel, VanishedNamespaceMarksTheRowInvalid)
{
    QList<QvelDaItem> items;
    items << node(1, 3) << node(2, 4) << node(3, 3);
    model->addItems(1, items);
    NamespaceMap map;
    // Namespace 3 moves to 5, and 4 has no entry, which means that its URI is gone. The row of
    // namespace 4 stays in its place and is marked, so the rows after it do not shift.
    map.insert(3, 5);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(text(0, 2), QStringLiteral("NS5|Numeric|1"));
    EXPECT_EQ(text(2, 2), QStringLiteral("NS5|Numeric|3"));
    EXPECT_EQ(model->item(1).connectionStatus, invalidNode);
    EXPECT_EQ(text(1, 8), QStringLiteral("BadNodeIdUnknown"));
    EXPECT_EQ(logged(QStringLiteral("Can't find namespace of node NS4|Numeric|2")), 1);
    // A lower bound, as the model is free to report the changed rows together or one by one.
    EXPECT_GE(changed.count(), 2);
    // Values for the rows after it still land in their rows.
    UaVariant v;
    v.setInt32(5);
    model->dataChange(0, notifications({{2, v}}), UaDiagnosticInfos());
    settle();
    EXPECT_EQ(text(2, 4), QStringLiteral("5"));
}

TEST_F(DaModel, NewParametersReachOnlySelectedOfflineRows)
{
    addRows(3);
    OpcUa_MonitoringParameters parameters;
    // The structure is a plain C one with undefined contents until it is initialised.
    OpcUa_MonitoringParameters_Initialize(&parameters);
    parameters.SamplingInterval = 1234.0;
    parameters.QueueSize = 7;
    // No row has this handle. If the model copied it along with the other parameters, values sent
    // for handle 1 would no longer find their row.
    parameters.ClientHandle = 999;
    model->setMonitoringParameters(QModelIndexList() << model->index(1, 0), parameters);
    EXPECT_EQ(model->item(1).monitoringParameters.SamplingInterval, 1234.0);
    EXPECT_EQ(model->item(1).monitoringParameters.QueueSize, 7u);
    EXPECT_EQ(model->item(1).monitoringParameters.ClientHandle, 1u); // its own handle stays
    EXPECT_EQ(model->item(0).monitoringParameters.SamplingInterval, 0.0);
    EXPECT_EQ(model->item(2).monitoringParameters.SamplingInterval, 0.0);
}

// A view's model logs through the interface its plug-in was given, also when a
// second plug-in was initialised after it.
TEST_F(DaModel, EachModelLogsThroughItsOwnApplication)
{
    DaApplication otherApp;
    defaults(otherApp);
    QvelDaPlugin other;
    // The second plug-in is initialised last on purpose: if the interface were kept in one place
    // for all plug-ins, the view's messages would now go to otherApp.
    other.initialize(&otherApp);
    std::unique_ptr<QWidget> view(plugin.createDocument(QStringLiteral("Data Access View")));
    auto* viewModel = qobject_cast<QvelDaModel*>(qobject_cast<QAbstractItemView*>(view.get())->model());
    ASSERT_NE(viewModel, nullptr);
    QMimeData mime;
    // The scripted node list is empty, so the drop adds no rows, yet it still writes the log entry
    // that shows which application the model uses.
    viewModel->dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex());
    EXPECT_EQ(logged(QStringLiteral("QvelDaModel::dropMimeData")), 1);
    EXPECT_TRUE(otherApp.log().isEmpty());
    other.cleanup();
}

TEST_F(DaModel, LogsCarryTheirSource)
{
    // Server 4 was never added to the application: the id is passed on as given, without a lookup.
    QvelDaPlugin::log(&app, 30, QStringLiteral("hello"), 4);
    const auto log = app.log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].source, QStringLiteral("DA Plugin"));
    EXPECT_EQ(log[0].serverId, 4);
}

} // namespace
