// The data access model against the test server: drops of good and unknown nodes,
// the counter's values, writes through the value column, removal with the
// subscription, an offline drop that the server's connect takes up, and a restart
// of a server of its own with its extra namespaces swapped (the map reported
// before or after the subscription came back).
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <qvtest/modeltester.h>
#include <qvtest/waitfor.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/stackbench.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "faultproxy.h"
#include "prompttesting.h"
#include "qvelnodetypecache.h"
#include "qvelcustomnodeiddialog.h"
#include "qveldadocument.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelvalueeditorbase.h"

using namespace UaClientSdk;

namespace {

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    // The program's type cache over the session, as the view's creations load it on
    // their worker.
    std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override
    {
        if (serverId != 1)
            return nullptr;
        return [this, nodeIds] { types.preloadTypeInfo(nodeIds); };
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;
    QvelNodeTypeCache types{1, &live};
};

using qvtest::waitFor;

QList<QvelDaItem> nodes(const QStringList& names, OpcUa_UInt16 ns = 1)
{
    QList<QvelDaItem> items;
    for (const QString& name : names) {
        QvelDaItem item;
        item.nodeId = UaNodeId(UaString(name.toUtf8().constData()), ns);
        item.displayName = name;
        item.monitoringParameters.SamplingInterval = 50.0;
        item.monitoringParameters.QueueSize = 1;
        items.append(item);
    }
    return items;
}

// Counts the sessions the SDK created again by itself; called on its threads.
class NewSessions : public UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
    {
        if (status == UaClient::NewSessionCreated)
            ++created;
    }
    std::atomic<int> created{0};
};

class DaModelLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 100.0);
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("DaPlugin.PublishingEnabled.Default"), true);
        plugin.initialize(&app);
        model.reset(new QvelDaModel(&app, false, nullptr));
    }
    void TearDown() override
    {
        model.reset();
        // The model's end hands the deletion of its subscriptions to a step: the
        // session stays until it has ended, as a server's connection keeps it.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        plugin.cleanup();
    }
    // The instance outlives one run: each run's sessions get names of their own.
    static QString own(const char* name)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connect(const char* sessionName) { connectTo(qvtest::peerUrl("QV_PEER_DA_URL_FILE"), sessionName); }
    void connectTo(const std::string& url, const char* sessionName, UaSessionCallback* callback = nullptr)
    {
        SessionConnectInfo info;
        info.SessionName = own(sessionName).toUtf8().constData();
        // A restarted server is found again at the next watchdog read: each second, not five.
        info.WatchdogTime = 1000;
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(url.c_str(), info, security, callback).isGood());
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // The model's calls run on its worker: their answers have been taken.
    void answered(QvelDaModel* of = nullptr, int ms = 20000)
    {
        QvelDaModel* m = of ? of : model.get();
        EXPECT_TRUE(waitFor([&] { return !m->callsPending(); }, ms));
    }
    QString text(int row, int column) { return model->data(model->index(row, column)).toString(); }
    int type(int row) { return model->data(model->index(row, 4), 32).value<UaVariant>().type(); }
    // Service names the server logged for this session.
    QStringList services(const QString& sessionName)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("QV_DA_SERVICE_LOG")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList names;
        const QByteArray mark = "\"session\":\"" + sessionName.toUtf8() + "\"";
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.contains(mark))
                continue;
            const int at = line.indexOf("\"name\":\"") + 8;
            names << QString::fromUtf8(line.mid(at, line.indexOf('"', at) - at));
        }
        return names;
    }

    // The session's callback, disconnected in TearDown before it goes.
    NewSessions sessions;
    LiveApplication app;
    QvelDaPlugin plugin;
    std::unique_ptr<QvelDaModel> model;
};

TEST_F(DaModelLive, MonitorWriteAndRemove)
{
    connect("da-live");
    model->addItems(1, nodes({QStringLiteral("Demo.Counter"), QStringLiteral("Demo.Absent"), QStringLiteral("Demo.Int32")}));
    answered();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(logged(QStringLiteral("Item [NS1|String|Demo.Absent] failed [ret = BadNodeIdUnknown]")), 1);

    ASSERT_TRUE(waitFor([&] { return type(0) == OpcUa_Types_UInt32; }));
    const QString first = text(0, 4);
    EXPECT_TRUE(waitFor([&] { return text(0, 4) != first; })) << "the counter did not move";

    ASSERT_TRUE(waitFor([&] { return type(1) == OpcUa_Types_Int32; }));
    ASSERT_TRUE(model->setData(model->index(1, 4), QStringLiteral("4321"), Qt::EditRole));
    answered();
    EXPECT_EQ(logged(QStringLiteral("Write to node 'NS1|String|Demo.Int32' succeeded [ret = Good]")), 1);
    EXPECT_TRUE(waitFor([&] { return text(1, 4) == QStringLiteral("4321"); }));

    ASSERT_TRUE(model->removeRows(0, 2));
    answered();
    EXPECT_EQ(logged(QStringLiteral("Deleting subscription succeeded [ret = Good]")), 1);
    EXPECT_TRUE(waitFor([&] { return services(own("da-live")).contains(QStringLiteral("DeleteSubscriptionsRequest")); }));
}

TEST_F(DaModelLive, OfflineDropIsCreatedAtConnect)
{
    QList<QvelDaItem> items = nodes({QStringLiteral("Demo.Counter")});
    items[0].monitoringMode = OpcUa_MonitoringMode_Sampling;
    model->addItems(1, items);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0).connectionStatus, 0);
    EXPECT_TRUE(model->data(model->index(0, 3), Qt::ForegroundRole).isValid()); // greyed

    connect("da-offline");
    EXPECT_FALSE(services(own("da-offline")).contains(QStringLiteral("CreateSubscriptionRequest")));
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    answered();
    EXPECT_NE(model->item(0).monitoredItemId, 0u);
    EXPECT_FALSE(model->data(model->index(0, 3), Qt::ForegroundRole).isValid());
    ASSERT_TRUE(waitFor([&] {
        const QStringList names = services(own("da-offline"));
        return names.contains(QStringLiteral("CreateSubscriptionRequest")) &&
               names.contains(QStringLiteral("CreateMonitoredItemsRequest"));
    }));
    QFile file(QString::fromLocal8Bit(qgetenv("QV_DA_SERVICE_LOG")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    const int at = log.lastIndexOf("CreateMonitoredItemsRequest");
    ASSERT_GE(at, 0);
    const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
    EXPECT_TRUE(line.contains("\"samplingInterval\":50")) << line.constData();
    EXPECT_TRUE(line.contains("\"monitoringMode\":1")) << line.constData();
}

// A view saved with monitored rows comes back monitored under new client handles,
// through one creation for its server.
TEST_F(DaModelLive, SavedViewReopensMonitored)
{
    connect("da-view");
    QTemporaryDir dir;
    QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
    {
        QvelDaDocument saved(&app);
        auto* first = new QvelDaModel(&app, false, &saved);
        saved.setModel(first);
        first->addItems(1, nodes({QStringLiteral("Demo.Counter"), QStringLiteral("Demo.Int32")}));
        answered(first);
        ASSERT_EQ(first->rowCount(), 2);
        saved.saveSettings(&project);
    }
    QvelDaDocument reopened(&app);
    auto* second = new QvelDaModel(&app, false, &reopened);
    reopened.setModel(second);
    second->addItems(1, nodes({QStringLiteral("Demo.Double")})); // takes the handle 0 again
    answered(second);
    reopened.restoreSettings(&project, ServerIdMap{{1, 1}});
    answered(second);
    ASSERT_EQ(second->rowCount(), 3);
    EXPECT_EQ(second->item(1).nodeId, UaNodeId(UaString("Demo.Counter"), 1));
    EXPECT_EQ(second->item(2).displayName, QStringLiteral("Demo.Int32"));
    EXPECT_EQ(second->item(1).monitoringParameters.ClientHandle, 1u);
    EXPECT_EQ(second->item(2).monitoringParameters.ClientHandle, 2u);
    EXPECT_NE(second->item(1).monitoredItemId, 0u);
    EXPECT_TRUE(waitFor([&] { return second->data(second->index(1, 4), 32).value<UaVariant>().type() == OpcUa_Types_UInt32; }));
    EXPECT_TRUE(waitFor([&] { return services(own("da-view")).count(QStringLiteral("CreateMonitoredItemsRequest")) == 3; }));
}

TEST_F(DaModelLive, CustomNodeGetsItsDisplayName)
{
    connect("da-custom");
    QvelDaDocument view(&app);
    auto* rows = new QvelDaModel(&app, false, &view);
    view.setModel(rows);
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto* custom = qobject_cast<QvelCustomNodeIdDialog*>(&dialog);
        EXPECT_TRUE(custom);
        if (!custom)
            return int(QDialog::Rejected);
        custom->setServerId(1);
        custom->setNodeId(UaNodeId(UaString("Demo.Int32"), 1));
        return int(QDialog::Accepted);
    });
    view.addNodeAction()->trigger();
    qvtest::failOnUnscriptedPrompts();
    // The row comes with its name, read beside the window.
    ASSERT_TRUE(waitFor([&] { return rows->rowCount() == 1; }));
    answered(rows);
    EXPECT_EQ(rows->item(0).displayName, QStringLiteral("Int32"));
    EXPECT_NE(rows->item(0).monitoredItemId, 0u);
}

// The name of a custom node is read while the server's answer is held (a stalled proxy):
// the action returns at once; a view closed meanwhile is left alone by the answer, and an
// open one gets the row with its name once the answer comes.
TEST_F(DaModelLive, CustomNodeWhoseNameIsHeldLeavesTheViewFreeToGo)
{
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_DA_URL_FILE"));
    qvtest::FaultProxy proxy(target.host, target.port);
    connectTo(proxy.url(), "da-custom-held");
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto* custom = qobject_cast<QvelCustomNodeIdDialog*>(&dialog);
        if (!custom)
            return int(QDialog::Rejected);
        custom->setServerId(1);
        custom->setNodeId(UaNodeId(UaString("Demo.Int32"), 1));
        return int(QDialog::Accepted);
    });
    for (const bool close : {true, false}) {
        SCOPED_TRACE(close ? "the view closed meanwhile" : "the view kept");
        auto* view = new QvelDaDocument(&app);
        QPointer<QvelDaModel> rows = new QvelDaModel(&app, false, view);
        view->setModel(rows);
        proxy.stall();
        QElapsedTimer clock;
        clock.start();
        view->addNodeAction()->trigger();
        EXPECT_LT(clock.elapsed(), 300) << "the action waited for the server";
        EXPECT_EQ(rows->rowCount(), 0);
        if (close)
            delete view;
        waitFor([] { return false; }, 200);
        proxy.pass();
        if (close) {
            EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
            EXPECT_TRUE(rows.isNull());
            continue;
        }
        ASSERT_TRUE(waitFor([&] { return rows->rowCount() == 1; }));
        EXPECT_EQ(rows->item(0).displayName, QStringLiteral("Int32"));
        answered(rows);
        delete view;
    }
    qvtest::failOnUnscriptedPrompts();
}

// Each old index of a URI that is still in the table maps to its new index.
NamespaceMap mapOf(const UaStringArray& before, const UaStringArray& after)
{
    NamespaceMap map;
    for (OpcUa_UInt32 from = 0; from < before.length(); ++from) {
        for (OpcUa_UInt32 to = 0; to < after.length(); ++to) {
            if (UaString(&before[from]) == UaString(&after[to]))
                map.insert(OpcUa_UInt16(from), OpcUa_UInt16(to));
        }
    }
    return map;
}

// Rows of nodes in the two extra namespaces; the server restarts on the same port
// with those namespaces registered the other way round. Without the remap each row
// would monitor the other namespace's node and show the other tag.
TEST_F(DaModelLive, RestartWithSwappedNamespacesRemapsTheRows)
{
    auto server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--fixture-tree"});
    const std::string url = server->url();
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(url).port);
    connectTo(url, "da-restart");
    const UaStringArray before = app.live.getNamespaceTable();
    ASSERT_EQ(before.length(), 4u);
    EXPECT_EQ(UaString(&before[2]), UaString("urn:quenvale:test:fixture-a"));

    qvtest::ModelTesterFailures failures;
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    model->addItems(1, nodes({QStringLiteral("Marker.Tag")}, 2) + nodes({QStringLiteral("Marker.Tag")}, 3) +
                           nodes({QStringLiteral("Demo.Counter")}, 1));
    answered();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("A") && text(1, 4) == QStringLiteral("B"); }));
    ASSERT_TRUE(waitFor([&] { return type(2) == OpcUa_Types_UInt32; }));
    std::vector<QString> stale;
    for (int row = 0; row < 3; ++row)
        stale.push_back(text(row, 7)); // the server timestamp

    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    answered();
    ServiceSettings settings;
    app.live.disconnect(settings, OpcUa_True);
    server.reset();
    server = std::make_unique<qvbench::TestServer>(
        std::vector<std::string>{"--fixture-tree", "--swap-namespaces", "--port", port});
    ASSERT_EQ(server->url(), url);
    connectTo(url, "da-restart-swapped", &sessions);
    const UaStringArray swapped = app.live.getNamespaceTable();
    const NamespaceMap map = mapOf(before, swapped);
    ASSERT_EQ(map, (NamespaceMap{{0, 0}, {1, 1}, {2, 3}, {3, 2}}));

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    answered();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(text(0, 2), QStringLiteral("NS3|String|Marker.Tag"));
    EXPECT_EQ(text(1, 2), QStringLiteral("NS2|String|Marker.Tag"));
    EXPECT_EQ(text(2, 2), QStringLiteral("NS1|String|Demo.Counter"));
    const auto repainted = [&](int row) {
        for (const QList<QVariant>& args : changed) {
            const QModelIndex from = args[0].toModelIndex();
            const QModelIndex to = args[1].toModelIndex();
            if (from.row() <= row && row <= to.row() && from.column() <= 2 && 2 <= to.column())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(repainted(0));
    EXPECT_TRUE(repainted(1));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model->item(row).connectionStatus, 2) << row;
        EXPECT_NE(model->item(row).monitoredItemId, 0u) << row;
    }
    // Fresh values from the restarted server, each from the row's own node.
    EXPECT_TRUE(waitFor([&] {
        for (int row = 0; row < 3; ++row) {
            if (text(row, 7) == stale[size_t(row)])
                return false;
        }
        return true;
    }));
    EXPECT_EQ(text(0, 4), QStringLiteral("A"));
    EXPECT_EQ(text(1, 4), QStringLiteral("B"));
    EXPECT_EQ(text(0, 8), QStringLiteral("Good"));
    EXPECT_EQ(text(1, 8), QStringLiteral("Good"));

    // Restarted while connected: the session comes back by itself, its subscription
    // gone, and the application reports Connected with the map back.
    for (int row = 0; row < 3; ++row)
        stale[size_t(row)] = text(row, 7);
    server.reset();
    server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--fixture-tree", "--port", port});
    ASSERT_TRUE(waitFor([&] { return sessions.created.load() > 0; }, 60000));
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, mapOf(swapped, app.live.getNamespaceTable()));
    answered();
    EXPECT_EQ(text(0, 2), QStringLiteral("NS2|String|Marker.Tag"));
    EXPECT_EQ(text(1, 2), QStringLiteral("NS3|String|Marker.Tag"));
    EXPECT_TRUE(waitFor(
        [&] {
            for (int row = 0; row < 3; ++row) {
                if (text(row, 7) == stale[size_t(row)])
                    return false;
            }
            return true;
        },
        10000));
    // Late values from the wrong nodes would show once the queue has drained.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(text(0, 4), QStringLiteral("A"));
    EXPECT_EQ(text(1, 4), QStringLiteral("B"));
    EXPECT_EQ(failures.count(), 0);
}

// The subscription comes back by itself before the application reports the new
// namespace table: its items watch the old ids, each the other namespace's tag,
// until the map moves them.
TEST_F(DaModelLive, MapAfterTheSubscriptionCameBackMovesItsItems)
{
    auto server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--fixture-tree"});
    const std::string url = server->url();
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(url).port);
    connectTo(url, "da-restart-late-map", &sessions);
    const UaStringArray before = app.live.getNamespaceTable();
    model->addItems(1, nodes({QStringLiteral("Marker.Tag")}, 2) + nodes({QStringLiteral("Marker.Tag")}, 3));
    answered();
    ASSERT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("A") && text(1, 4) == QStringLiteral("B"); }));

    server.reset();
    server = std::make_unique<qvbench::TestServer>(
        std::vector<std::string>{"--fixture-tree", "--swap-namespaces", "--port", port});
    ASSERT_TRUE(waitFor([&] { return sessions.created.load() > 0; }, 60000));
    ASSERT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("B") && text(1, 4) == QStringLiteral("A"); },
                        10000));
    const NamespaceMap map = mapOf(before, app.live.getNamespaceTable());
    ASSERT_EQ(map, (NamespaceMap{{0, 0}, {1, 1}, {2, 3}, {3, 2}}));
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    answered();
    EXPECT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("A") && text(1, 4) == QStringLiteral("B"); },
                        10000));
    // Late values of the old items would show once the queue has drained.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(text(0, 4), QStringLiteral("A"));
    EXPECT_EQ(text(1, 4), QStringLiteral("B"));
    EXPECT_EQ(text(0, 2), QStringLiteral("NS3|String|Marker.Tag"));
}


// A server that needs longer for CreateMonitoredItems than the call may take: it makes
// the items at once but answers only after the call has timed out.
class DaModelSlowServer : public DaModelLive
{
protected:
    void SetUp() override
    {
        DaModelLive::SetUp();
        app.settings.insert(QStringLiteral("General.CallTimeout"), 1000);
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("slow.services"));
        std::vector<std::string> options = serverOptions();
        options.push_back("--service-log");
        options.push_back(log.toStdString());
        server = std::make_unique<qvbench::TestServer>(options);
        SessionConnectInfo info;
        info.SessionName = "da-slow-observer";
        SessionSecurityInfo security;
        ASSERT_TRUE(observer.connect(server->url().c_str(), info, security, nullptr).isGood());
    }
    void TearDown() override
    {
        ServiceSettings settings;
        if (observer.isConnected())
            observer.disconnect(settings, OpcUa_True);
        DaModelLive::TearDown();
        forward.alive->store(false);
    }
    static QList<QvelDaItem> counters(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("Counters.%1").arg(i);
        return nodes(names);
    }
    // Subscriptions on the server, of every session (CurrentSubscriptionCount).
    OpcUa_UInt32 serverSubscriptions()
    {
        UaReadValueIds ids;
        ids.create(1);
        ids[0].NodeId.Identifier.Numeric = 2285;
        ids[0].AttributeId = 13;
        ServiceSettings settings;
        settings.callTimeout = 10000;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        if (!observer.read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics).isGood() ||
            values.length() != 1)
            return 0xFFFFFFFF;
        return values[0].Value.Value.UInt32;
    }
    // The requests of that name the server logged for that session, in order.
    QList<QJsonObject> requests(const QString& sessionName, const char* name)
    {
        QList<QJsonObject> found;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value("session").toString() == sessionName && o.value("name").toString() == QLatin1String(name))
                found << o;
        }
        return found;
    }
    // When the client sent a request of the log, by the time in its header.
    static QDateTime sentAt(const QJsonObject& request)
    {
        return QDateTime::fromString(request.value("timestamp").toString(), Qt::ISODateWithMs);
    }
    // The number of items each CreateMonitoredItems of that session carried, in order.
    QList<int> createCalls(const QString& sessionName)
    {
        QList<int> sizes;
        for (const QJsonObject& o : requests(sessionName, "CreateMonitoredItemsRequest"))
            sizes << o.value("fields").toObject().value("itemsToCreate").toArray().size();
        return sizes;
    }
    // The rows whose status column does not show that text, one "row: text" each.
    std::string rowsNotShowing(const QString& status)
    {
        std::string others;
        for (int row = 0; row < model->rowCount(); ++row)
            if (text(row, 8) != status)
                others += std::to_string(row) + ": " + text(row, 8).toStdString() + "; ";
        return others;
    }

    // How long the server answers nothing after each CreateMonitoredItems.
    virtual int busyMs() const { return 2500; }
    virtual std::vector<std::string> serverOptions() const
    {
        return {"--counters", "40", "--counter-period", "100", "--slow-create-items", std::to_string(busyMs())};
    }
    // Tells the model what the session reports, on the GUI thread, as the application does.
    class Forward : public UaSessionCallback
    {
    public:
        explicit Forward(DaModelSlowServer* test) : m_test(test) {}
        void connectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus status) override
        {
            QvelConnectionStatus state = QvelConnectionStatus::ConnectionInterrupted;
            if (status == UaClient::Connected)
                state = QvelConnectionStatus::Connected;
            else if (status == UaClient::Disconnected)
                state = QvelConnectionStatus::Disconnected;
            else if (status == UaClient::NewSessionCreated)
                state = QvelConnectionStatus::NewSessionCreated;
            ++seen;
            DaModelSlowServer* test = m_test;
            const std::shared_ptr<std::atomic<bool>> alive = this->alive;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [test, state, alive] {
                if (!alive->load())
                    return;
                // The application forgets the types of a server whose session went.
                if (state == QvelConnectionStatus::Disconnected || state == QvelConnectionStatus::NewSessionCreated)
                    test->app.types.clear();
                if (test->model && test->last != state) {
                    test->last = state;
                    test->model->serverStatusChanged(1, state, NamespaceMap());
                }
            }, Qt::QueuedConnection);
        }
        std::atomic<int> seen{0};
        const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    private:
        DaModelSlowServer* m_test;
    };
    Forward forward{this};
    QvelConnectionStatus last = QvelConnectionStatus::Connected;
    QTemporaryDir dir;
    QString log;
    std::unique_ptr<qvbench::TestServer> server;
    UaSession observer;
};

// The server made the items of the call that timed out: a second after the time-out the
// model asks what the subscription holds and the rows take up their items; nothing is
// created twice and the subscription stays.
TEST_F(DaModelSlowServer, TimedOutCreationIsTakenUpFromWhatTheServerHolds)
{
    connectTo(server->url(), "da-slow");
    const QString session = own("da-slow");
    model->addItems(1, counters(40));
    ASSERT_EQ(model->rowCount(), 40);
    const auto taken = [&] {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row).monitoredItemId == 0 || text(row, 8) != QStringLiteral("Good"))
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(taken, 15000)) << rowsNotShowing(QStringLiteral("Good"));
    EXPECT_EQ(logged(QStringLiteral("CreateMonitoredItems of 40 items got no answer [ret = BadTimeout]")), 1);
    EXPECT_EQ(logged(QStringLiteral("holds 40 monitored items: 40 taken up by rows whose creation got no answer, "
                                    "0 deleted, 0 rows to create again")),
              1);
    // The question waits for the call's time-out (1 s beyond its hint) and then 1 s: by
    // the times the client stamped the two requests with. The retry's coarse timer may
    // fire up to 5 % early.
    const QList<QJsonObject> created = requests(session, "CreateMonitoredItemsRequest");
    const QList<QJsonObject> asked = requests(session, "CallRequest");
    ASSERT_EQ(created.size(), 1);
    ASSERT_EQ(asked.size(), 1);
    const QDateTime createdAt = sentAt(created.first());
    const QDateTime askedAt = sentAt(asked.first());
    ASSERT_TRUE(createdAt.isValid() && askedAt.isValid());
    EXPECT_GE(createdAt.msecsTo(askedAt), 2900);
    EXPECT_EQ(requests(session, "DeleteSubscriptionsRequest").size(), 0);
    EXPECT_EQ(requests(session, "DeleteMonitoredItemsRequest").size(), 0);
    EXPECT_EQ(serverSubscriptions(), 1u);
}

// A server that makes the items of each CreateMonitoredItems at once and answers it 5 s
// later, past the call's time-out (3 s), while it answers everything else at once.
class DaModelLateServer : public DaModelSlowServer
{
protected:
    void SetUp() override
    {
        DaModelSlowServer::SetUp();
        app.settings.insert(QStringLiteral("General.CallTimeout"), 3000);
    }
    std::vector<std::string> serverOptions() const override
    {
        return {"--counters", "300", "--counter-period", "100", "--late-create-items", "5000"};
    }
    // What the server holds in the model's subscription, asked with GetMonitoredItems on
    // the model's session (the only one that may ask): client handle to server handle.
    // False when there is no subscription or no answer.
    bool serverItems(std::multimap<OpcUa_UInt32, OpcUa_UInt32>& items)
    {
        items.clear();
        UaSubscription* subscription = model->serverSubscription(1).subscription;
        if (!subscription)
            return false;
        MethodCallRequest request;
        request.objectId = UaNodeId(OpcUa_UInt32(2253), 0);
        request.methodId = UaNodeId(OpcUa_UInt32(11492), 0);
        request.inputArguments.create(1);
        UaVariant(subscription->subscriptionId()).copyTo(&request.inputArguments[0]);
        MethodCallResult result;
        ServiceSettings settings;
        settings.callTimeout = 10000;
        if (!app.live.call(settings, request, result).isGood() || !result.status.isGood() ||
            result.outputArguments.length() != 2)
            return false;
        UaUInt32Array serverHandles;
        UaUInt32Array clientHandles;
        UaVariant(result.outputArguments[0]).toUInt32Array(serverHandles);
        UaVariant(result.outputArguments[1]).toUInt32Array(clientHandles);
        if (serverHandles.length() != clientHandles.length())
            return false;
        for (OpcUa_UInt32 i = 0; i < clientHandles.length(); ++i)
            items.emplace(clientHandles[i], serverHandles[i]);
        return true;
    }
    // Empty when the server holds exactly one item per row, the one the row knows, and
    // the session no other subscription; otherwise what differs.
    std::string itemsDiffer()
    {
        std::multimap<OpcUa_UInt32, OpcUa_UInt32> items;
        if (!serverItems(items))
            return "no answer from GetMonitoredItems";
        std::string differs;
        if (items.size() != std::size_t(model->rowCount()))
            differs += std::to_string(items.size()) + " items for " + std::to_string(model->rowCount()) + " rows; ";
        for (int row = 0; row < model->rowCount() && differs.size() < 400; ++row) {
            const QvelDaItem& item = model->item(row);
            const auto range = items.equal_range(item.monitoringParameters.ClientHandle);
            const auto count = std::distance(range.first, range.second);
            if (count != 1 || range.first->second != item.monitoredItemId)
                differs += "row " + std::to_string(row) + ": " + std::to_string(count) + " items (" +
                           (count ? std::to_string(range.first->second) : std::string("-")) + " on the server, " +
                           std::to_string(item.monitoredItemId) + " in the row); ";
        }
        const OpcUa_UInt32 subscriptions = serverSubscriptions();
        if (subscriptions != 1)
            differs += std::to_string(subscriptions) + " subscriptions on the server; ";
        return differs;
    }
    // Every row shows Good and the server holds exactly the rows' items, asked each 200 ms.
    bool settled(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            if (rowsNotShowing(QStringLiteral("Good")).empty() && itemsDiffer().empty())
                return true;
            if (clock.elapsed() > ms)
                return false;
            waitFor([] { return false; }, 200);
        }
    }
    // True when every row shows Good and a value other than the one in before.
    bool allMoved(const std::vector<QString>& before)
    {
        for (int row = 0; row < model->rowCount(); ++row)
            if (text(row, 8) != QStringLiteral("Good") || text(row, 4) == before[std::size_t(row)])
                return false;
        return true;
    }
    std::vector<QString> values()
    {
        std::vector<QString> now;
        for (int row = 0; row < model->rowCount(); ++row)
            now.push_back(text(row, 4));
        return now;
    }
    // The server process killed and started again on its port; the time it went.
    UaDateTime restartServer()
    {
        const std::string port = std::to_string(qvtest::splitOpcTcpUrl(server->url()).port);
        ::kill(server->pid(), SIGKILL);
        server.reset();
        const UaDateTime lost = UaDateTime::now();
        std::vector<std::string> options = serverOptions();
        options.insert(options.end(), {"--service-log", log.toStdString(), "--port", port});
        server = std::make_unique<qvbench::TestServer>(options);
        return lost;
    }
    // Every row has an item and shows Good with a value the server sent after the time.
    bool freshSince(const UaDateTime& after)
    {
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row).monitoredItemId == 0 || text(row, 8) != QStringLiteral("Good") ||
                UaDateTime(model->item(row).value.sourceTimestamp()).toInt64() <= after.toInt64())
                return false;
        return true;
    }
};

// Every CreateMonitoredItems is carried out, its answer too late: the rows take the items
// the server made, none twice, and go live and stay so.
TEST_F(DaModelLateServer, LateAnswersLeaveExactlyTheRowsItemsLive)
{
    connectTo(server->url(), "da-late");
    const QString session = own("da-late");
    model->addItems(1, counters(300));
    ASSERT_EQ(model->rowCount(), 300);
    QElapsedTimer run;
    run.start();
    EXPECT_TRUE(settled(45000)) << rowsNotShowing(QStringLiteral("Good")).substr(0, 300);
    EXPECT_EQ(itemsDiffer(), "");
    std::vector<QString> before = values();
    EXPECT_TRUE(waitFor([&] { return allMoved(before); }, 45000 - run.elapsed())) << "the values did not move";
    // Past every answer still due and every try after it: nothing comes back or goes.
    waitFor([] { return false; }, 7000);
    EXPECT_EQ(itemsDiffer(), "");
    before = values();
    EXPECT_TRUE(waitFor([&] { return allMoved(before); }, 5000)) << rowsNotShowing(QStringLiteral("Good")).substr(0, 300);
    EXPECT_EQ(requests(session, "CreateSubscriptionRequest").size(), 1);
}

// Rows removed while their creation waits for its answer: the items the server made for
// them are deleted once it says what it holds; the other rows take up theirs.
TEST_F(DaModelLateServer, RowsRemovedBeforeTheAnswerLoseTheirItems)
{
    connectTo(server->url(), "da-late-remove");
    const QString session = own("da-late-remove");
    model->addItems(1, counters(40));
    ASSERT_TRUE(waitFor([&] { return createCalls(session).size() == 1; }, 5000));
    ASSERT_TRUE(model->removeRows(0, 10));
    EXPECT_TRUE(settled(30000)) << rowsNotShowing(QStringLiteral("Good")).substr(0, 300) << itemsDiffer();
    EXPECT_EQ(model->rowCount(), 30);
    EXPECT_EQ(logged(QStringLiteral("holds 40 monitored items: 30 taken up by rows whose creation got no answer, "
                                    "10 deleted, 0 rows to create again")),
              1);
    EXPECT_EQ(requests(session, "DeleteMonitoredItemsRequest").size(), 1);
    EXPECT_EQ(createCalls(session), QList<int>{40});
}

// The server process is killed and started again on its port: the new session's first
// CreateMonitoredItems carries every row, however small the calls had become.
TEST_F(DaModelLateServer, RestartedServerGetsTheFullCallSize)
{
    connectTo(server->url(), "da-late-restart", &forward);
    const QString session = own("da-late-restart");
    model->addItems(1, counters(300));
    ASSERT_TRUE(settled(45000)) << rowsNotShowing(QStringLiteral("Good")).substr(0, 300) << itemsDiffer();
    const UaDateTime lost = restartServer();
    EXPECT_TRUE(waitFor([&] { return freshSince(lost); }, 45000))
        << rowsNotShowing(QStringLiteral("Good")).substr(0, 300);
    EXPECT_TRUE(settled(20000)) << itemsDiffer();
    const QList<int> sizes = createCalls(session);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.first(), 300) << "the first call to the new server";
}

// Figures for slow servers, run by hand (QV_DA_MEASURE=1): a drop of 20,000 counters on a
// view of 1,000 with the program's call time-out, and a server killed and started again
// whose CreateMonitoredItems answers 8 s late, under 500 rows. Each prints what it saw.
class DaModelMeasure : public DaModelLateServer
{
protected:
    void SetUp() override
    {
        if (qgetenv("QV_DA_MEASURE") != "1")
            GTEST_SKIP() << "figures only: QV_DA_MEASURE=1";
        DaModelLateServer::SetUp();
        // The program's call time-out unless QV_DA_CALL_TIMEOUT gives a shorter one.
        const int timeout = qEnvironmentVariableIsSet("QV_DA_CALL_TIMEOUT") ? qEnvironmentVariableIntValue("QV_DA_CALL_TIMEOUT") : 10000;
        app.settings.insert(QStringLiteral("General.CallTimeout"), timeout);
        view.setModel(model.get());
        view.resize(1000, 700);
        view.show();
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            stall = std::max(stall, now - last);
            last = now;
        });
        clock.start();
        ticks.start();
    }
    void TearDown() override
    {
        ticks.stop();
        view.setModel(nullptr);
        DaModelLateServer::TearDown();
    }
    std::vector<std::string> serverOptions() const override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (name == "TwentyThousandDropped")
            return {"--counters", "20000"};
        return {"--counters", "500", "--counter-period", "100", "--late-create-items", "8000"};
    }
    // Serves events until every row shows Good with its item known, looking each 500 ms;
    // the time the look takes is not counted as a stall of the window.
    bool allLive(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            bool live = true;
            for (int row = 0; row < model->rowCount() && live; ++row)
                live = model->item(row).monitoredItemId != 0 && text(row, 8) == QStringLiteral("Good");
            last = clock.elapsed();
            if (live)
                return true;
            if (waited.elapsed() > ms)
                return false;
            waitFor([] { return false; }, 500);
        }
    }
    std::size_t heldOnServer()
    {
        std::multimap<OpcUa_UInt32, OpcUa_UInt32> items;
        serverItems(items);
        last = clock.elapsed();
        return items.size();
    }

    QTableView view;
    QTimer ticks;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 stall = 0;
};

TEST_F(DaModelMeasure, TwentyThousandDropped)
{
    connectTo(server->url(), "da-measure-drop");
    model->addItems(1, counters(1000));
    ASSERT_TRUE(allLive(120000));
    stall = 0;
    last = clock.elapsed();
    QElapsedTimer took;
    took.start();
    model->addItems(1, counters(20000));
    const bool live = allLive(600000);
    const qint64 liveMs = took.elapsed();
    const qint64 stallMs = stall;
    waitFor([] { return false; }, 5000);
    const std::size_t held = heldOnServer();
    std::printf("20,000 dropped on 1,000: rows %d, live %s after %lld ms, longest stall of the window %lld ms, "
                "server items %zu, %s\n",
                model->rowCount(), live ? "all" : "NOT all", static_cast<long long>(liveMs),
                static_cast<long long>(stallMs), held, itemsDiffer().empty() ? "exactly the rows' items" : "differing");
    std::printf("calls: %s\n", [&] {
        std::string sizes;
        for (int n : createCalls(own("da-measure-drop")))
            sizes += std::to_string(n) + " ";
        return sizes;
    }().c_str());
    EXPECT_TRUE(live);
    EXPECT_EQ(held, std::size_t(model->rowCount()));
}

TEST_F(DaModelMeasure, RestartWithEightSecondCreation)
{
    connectTo(server->url(), "da-measure-restart", &forward);
    model->addItems(1, counters(500));
    ASSERT_TRUE(allLive(120000));
    QElapsedTimer took;
    took.start();
    const UaDateTime lost = restartServer();
    const qint64 startedMs = took.elapsed();
    stall = 0;
    last = clock.elapsed();
    const bool live = waitFor([&] { return freshSince(lost); }, 600000);
    const qint64 liveMs = took.elapsed();
    std::string sizes;
    for (int n : createCalls(own("da-measure-restart")))
        sizes += std::to_string(n) + " ";
    std::printf("restart, 500 rows, creation answered 8 s late: server up after %lld ms, all live %s after %lld ms, "
                "longest stall %lld ms, calls to the new server: %s, server items %zu\n",
                static_cast<long long>(startedMs), live ? "yes" : "NOT", static_cast<long long>(liveMs),
                static_cast<long long>(stall), sizes.c_str(), heldOnServer());
    EXPECT_TRUE(live);
}

// A server restart under the view, with a CreateMonitoredItems that takes the server
// 1.5 s: from the loss until the new items deliver, no row shows Good with a value of
// the old server. The reconnect reads what the value column needs in few requests.
// The server needs 1.5 s for a CreateMonitoredItems, within the call's time-out.
class DaModelSlowCreation : public DaModelSlowServer
{
protected:
    void SetUp() override
    {
        DaModelSlowServer::SetUp();
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
    }
    int busyMs() const override { return 1500; }
};

TEST_F(DaModelSlowCreation, RestartShowsNoOldValueAsGoodAndBrowsesInBatches)
{
    connectTo(server->url(), "da-restart-slow", &forward);
    const QString session = own("da-restart-slow");
    model->addItems(1, counters(40));
    answered();
    const auto fresh = [&](const UaDateTime& after) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (text(row, 8) != QStringLiteral("Good") ||
                UaDateTime(model->item(row).value.sourceTimestamp()).toInt64() <= after.toInt64())
                return false;
        }
        return model->rowCount() == 40;
    };
    ASSERT_TRUE(waitFor([&] { return fresh(UaDateTime()); }, 20000));
    const int browsed = requests(session, "BrowseRequest").size();
    EXPECT_LE(browsed, 1) << "the drop's type information";

    const UaDateTime lost = UaDateTime::now();
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(server->url()).port);
    server.reset();
    server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{
        "--counters", "40", "--counter-period", "100", "--slow-create-items", std::to_string(busyMs()),
        "--service-log", log.toStdString(), "--port", port});
    std::string stale;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < 60000 && !fresh(lost)) {
        waitFor([] { return false; }, 20);
        for (int row = 0; row < model->rowCount(); ++row)
            if (text(row, 8) == QStringLiteral("Good") &&
                UaDateTime(model->item(row).value.sourceTimestamp()).toInt64() <= lost.toInt64())
                stale += std::to_string(row) + " ";
    }
    EXPECT_TRUE(fresh(lost));
    EXPECT_EQ(stale, "");
    EXPECT_GE(forward.seen.load(), 2) << "the view was told of the loss and the new session";
    // The server's log began anew: these are the reconnect's requests.
    EXPECT_LE(requests(session, "BrowseRequest").size(), 1);
}

// The same server, busy for longer than any test waits: it has stopped answering.
class DaModelStoppedServer : public DaModelSlowServer
{
protected:
    int busyMs() const override { return 60000; }
};

TEST_F(DaModelStoppedServer, DisconnectEndsWithinThreeSeconds)
{
    connectTo(server->url(), "da-stopped");
    model->addItems(1, counters(10));
    ASSERT_EQ(model->rowCount(), 10);
    EXPECT_TRUE(waitFor([&] { return rowsNotShowing(QStringLiteral("BadTimeout")).empty(); }, 5000))
        << rowsNotShowing(QStringLiteral("BadTimeout"));
    // The program's call time-out; the subscription's deletion waits for the server too.
    ServiceSettings settings;
    settings.callTimeout = 10000;
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(app.live.disconnect(settings, OpcUa_True).isGood());
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    answered(nullptr, 3000);
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_FALSE(app.live.isConnected());
}

} // namespace
