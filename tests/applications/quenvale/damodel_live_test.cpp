// The data access model against the test server: drops of good and unknown nodes,
// the counter's values, writes through the value column, removal with the
// subscription, and an offline drop that the server's connect takes up.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>

#include <functional>

#include "prompttesting.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelvalueeditorbase.h"

using namespace UaClientSdk;

namespace {

// A fake application around one real session. Server 1 gets the same session object whether it is
// connected or not, which lets a test drop nodes first and connect later; other ids get none.
class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    // Real status names are needed because the tests compare whole log messages, such as "[ret =
    // BadNodeIdUnknown]".
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;
};

// Runs the event loop between checks, so that calls queued for this thread are delivered. A
// condition that already holds returns at once, without handling events.
bool waitFor(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Each name becomes a string id in namespace 1, so "Demo.Int32" is logged as
// NS1|String|Demo.Int32. The sampling interval of 50 is looked for in the server's log later.
QList<QvelDaItem> nodes(const QStringList& names)
{
    QList<QvelDaItem> items;
    for (const QString& name : names) {
        QvelDaItem item;
        item.nodeId = UaNodeId(UaString(name.toUtf8().constData()), 1);
        item.displayName = name;
        item.monitoringParameters.SamplingInterval = 50.0;
        item.monitoringParameters.QueueSize = 1;
        items.append(item);
    }
    return items;
}

class DaModelLive : public ::testing::Test
{
protected:
    // Runs before the first fixture, and so before its session member is built; the cleanup
    // follows the last fixture's destruction.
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
        // The model goes first, while its session and plugin still exist; the session is then
        // closed together with its subscriptions. It may never have been connected if a test
        // stopped early.
        model.reset();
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
    void connect(const char* sessionName)
    {
        SessionConnectInfo info;
        info.SessionName = own(sessionName).toUtf8().constData();
        SessionSecurityInfo security;
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl("QV_PEER_DA_URL_FILE").c_str(), info, security, nullptr).isGood());
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    QString text(int row, int column) { return model->data(model->index(row, column)).toString(); }
    // Reads the value itself instead of its text, so a test can wait until data of the expected
    // type has arrived.
    int type(int row) { return model->data(model->index(row, 4), 32).value<UaVariant>().type(); }
    // Service names the server logged for this session.
    QStringList services(const QString& sessionName)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("QV_DA_SERVICE_LOG")));
        // An unreadable log gives an empty list, so a wait for a service name runs to its bound
        // and fails.
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList names;
        // The closing quote belongs to the mark: without it, da-live-42 would also match the lines
        // of da-live-421.
        const QByteArray mark = "\"session\":\"" + sessionName.toUtf8() + "\"";
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.contains(mark))
                continue;
            // 8 is the length of "name":" with its quotes, so at points to the first letter of the
            // name, which ends before the next quote.
            const int at = line.indexOf("\"name\":\"") + 8;
            names << QString::fromUtf8(line.mid(at, line.indexOf('"', at) - at));
        }
        return names;
    }

    // Declared first and so destroyed last, as the plugin and the model are given its address.
    LiveApplication app;
    QvelDaPlugin plugin;
    std::unique_ptr<QvelDaModel> model;
};

TEST_F(DaModelLive, MonitorWriteAndRemove)
{
    connect("da-live");
    model->addItems(1, nodes({QStringLiteral("Demo.Counter"), QStringLiteral("Demo.Absent"), QStringLiteral("Demo.Int32")}));
    // The unknown node gets a log entry and no row, so Demo.Int32 moves up to row 1.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(logged(QStringLiteral("Item [NS1|String|Demo.Absent] failed [ret = BadNodeIdUnknown]")), 1);

    // The first text is taken only after a real value is there; otherwise the change from an empty
    // cell would pass for a moving counter.
    ASSERT_TRUE(waitFor([&] { return type(0) == OpcUa_Types_UInt32; }));
    const QString first = text(0, 4);
    EXPECT_TRUE(waitFor([&] { return text(0, 4) != first; })) << "the counter did not move";

    ASSERT_TRUE(waitFor([&] { return type(1) == OpcUa_Types_Int32; }));
    ASSERT_TRUE(model->setData(model->index(1, 4), QStringLiteral("4321"), Qt::EditRole));
    // The write's result is logged by the time setData() returns, while the new value in the cell
    // is waited for.
    EXPECT_EQ(logged(QStringLiteral("Write to node 'NS1|String|Demo.Int32' succeeded [ret = Good]")), 1);
    EXPECT_TRUE(waitFor([&] { return text(1, 4) == QStringLiteral("4321"); }));

    ASSERT_TRUE(model->removeRows(0, 2));
    EXPECT_EQ(logged(QStringLiteral("Deleting subscription succeeded [ret = Good]")), 1);
    // The server writes its log on its own time, so the entry is waited for.
    EXPECT_TRUE(waitFor([&] { return services(own("da-live")).contains(QStringLiteral("DeleteSubscriptionsRequest")); }));
}

TEST_F(DaModelLive, OfflineDropIsCreatedAtConnect)
{
    QList<QvelDaItem> items = nodes({QStringLiteral("Demo.Counter")});
    // Sampling has the value 1 in OPC UA, which is the "monitoringMode":1 expected in the log at
    // the end.
    items[0].monitoringMode = OpcUa_MonitoringMode_Sampling;
    model->addItems(1, items);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0).connectionStatus, 0);
    EXPECT_TRUE(model->data(model->index(0, 3), Qt::ForegroundRole).isValid()); // greyed

    connect("da-offline");
    // Connecting the session alone creates nothing; the model acts when it is told of the new
    // status, which the test does itself in the next step.
    EXPECT_FALSE(services(own("da-offline")).contains(QStringLiteral("CreateSubscriptionRequest")));
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_NE(model->item(0).monitoredItemId, 0u);
    EXPECT_FALSE(model->data(model->index(0, 3), Qt::ForegroundRole).isValid());
    // Waiting for both names also makes sure that the log holds the request line read below.
    ASSERT_TRUE(waitFor([&] {
        const QStringList names = services(own("da-offline"));
        return names.contains(QStringLiteral("CreateSubscriptionRequest")) &&
               names.contains(QStringLiteral("CreateMonitoredItemsRequest"));
    }));
    QFile file(QString::fromLocal8Bit(qgetenv("QV_DA_SERVICE_LOG")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    // The log can hold requests of earlier sessions, so the last one is taken. The slice runs from
    // the service name to the line's end, so the checked fields must follow the name.
    const int at = log.lastIndexOf("CreateMonitoredItemsRequest");
    ASSERT_GE(at, 0);
    const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
    EXPECT_TRUE(line.contains("\"samplingInterval\":50")) << line.constData();
    EXPECT_TRUE(line.contains("\"monitoringMode\":1")) << line.constData();
}

} // namespace
