// The data access model against a server of its own that refuses every CreateMonitoredItems
// of more than 100 items as a whole with BadTooManyOperations while its
// MaxMonitoredItemsPerCall says there is no limit (the preload too-many-operations.js):
// the model halves its calls until the server takes them, and every row goes live; the
// call size grows back only after a call of its full size. A server that refuses every
// call (its item capacity used up) gets calls down to one item, and every row shows why;
// one with room for three more items makes three rows live and the others show why.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/stackbench.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelstatustext.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "qveldamodel.h"
#include "qveldaplugin.h"

using namespace UaClientSdk;

namespace {

// The one server's session; status texts as the program writes them.
class RefusedCallsApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override { return qvelStatusText(statusCode); }
    UaSession live;
};

class DaModelRefusingServer : public ::testing::Test
{
protected:
    // The most items a call may carry at the server, and that it takes in all (-1: any number).
    explicit DaModelRefusingServer(int limit = 100, int capacity = -1) : limit(limit), capacity(capacity) {}
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("refusing.services"));
        qputenv("QV_TOO_MANY_OPERATIONS_LIMIT", QByteArray::number(limit));
        qputenv("QV_TOO_MANY_OPERATIONS_CAPACITY", capacity < 0 ? QByteArray() : QByteArray::number(capacity));
        server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{
            "--counters", "500", "--counter-period", "100", "--preload", QV_TOO_MANY_OPERATIONS_PRELOAD,
            "--service-log", log.toStdString()});
        app.addServer(1, QStringLiteral("Refusing server"));
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = sessionName.toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(server->url().c_str(), info, security, nullptr).isGood());
        model.reset(new QvelDaModel(&app, false, nullptr));
    }
    void TearDown() override
    {
        model.reset();
        // The model's end hands the deletion of its subscription to a step.
        EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        plugin.cleanup();
    }
    // The number of items each CreateMonitoredItems of the session carried, in order.
    QList<int> createCalls()
    {
        QList<int> sizes;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return sizes;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value("session").toString() == sessionName &&
                o.value("name").toString() == QLatin1String("CreateMonitoredItemsRequest"))
                sizes << o.value("fields").toObject().value("itemsToCreate").toArray().size();
        }
        return sizes;
    }
    // Every row has its item and a Good value from the server.
    bool allLive() const
    {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QvelDaItem& item = model->item(row);
            if (item.monitoredItemId == 0 || !OpcUa_IsGood(item.value.statusCode()) || item.value.value() == nullptr ||
                item.value.value()->Datatype == OpcUa_Types_Null)
                return false;
        }
        return true;
    }
    // Rows for s=Counters.<first> on, count of them.
    static QList<QvelDaItem> counters(int first, int count)
    {
        QList<QvelDaItem> items;
        for (int i = first; i < first + count; ++i) {
            QvelDaItem item;
            item.nodeId = UaNodeId(UaString(QStringLiteral("Counters.%1").arg(i).toUtf8().constData()), 1);
            item.monitoringParameters.SamplingInterval = 100.0;
            item.monitoringParameters.QueueSize = 1;
            items.append(item);
        }
        return items;
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }

    // Every row is live or shows the refusal, and nothing more is sent; the rows live.
    int settled() const
    {
        int live = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QvelDaItem& item = model->item(row);
            if (item.monitoredItemId != 0)
                ++live;
            else if (item.value.statusCode() != OpcUa_BadTooManyOperations || item.connectionStatus != 0)
                return -1;
        }
        return model->callsPending() ? -1 : live;
    }
    // The rows' statuses, for a failure's message.
    std::string statuses() const
    {
        std::string rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows += UaStatusCode(model->item(row).value.statusCode()).toString().toUtf8() + std::string(" ");
        return rows;
    }

    const int limit;
    const int capacity;
    QTemporaryDir dir;
    QString log;
    const QString sessionName = QStringLiteral("da-refused-%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<qvbench::TestServer> server;
    RefusedCallsApplication app;
    QvelDaPlugin plugin;
    std::unique_ptr<QvelDaModel> model;
};

// A server whose item capacity is used up refuses every call.
class DaModelFullServer : public DaModelRefusingServer
{
protected:
    DaModelFullServer() : DaModelRefusingServer(0) {}
};

// A server that takes three more items, then no more.
class DaModelNearlyFullServer : public DaModelRefusingServer
{
protected:
    DaModelNearlyFullServer() : DaModelRefusingServer(100, 3) {}
};

// 500 rows: the call of 500 is refused, so are those of 250 and 125; calls of 62 pass,
// and all 500 rows go live with one item each.
TEST_F(DaModelRefusingServer, RefusedCallsAreHalvedUntilEveryRowIsLive)
{
    model->addItems(1, counters(0, 500));
    ASSERT_EQ(model->rowCount(), 500);
    EXPECT_TRUE(qvtest::waitFor([&] { return allLive(); }, 30000));
    const QList<int> sizes = createCalls();
    QStringList text;
    for (int size : sizes)
        text << QString::number(size);
    std::printf("CreateMonitoredItems calls: %s\n", qPrintable(text.join(QStringLiteral(", "))));
    EXPECT_EQ(sizes, QList<int>({500, 250, 125, 62, 62, 62, 62, 62, 62, 62, 62, 4}));
    EXPECT_EQ(model->rowCount(), 500);
    for (const auto& refused : {std::make_pair(500, 250), std::make_pair(250, 125), std::make_pair(125, 62)}) {
        const QString entry = QStringLiteral("CreateMonitoredItems of %1 items was refused [ret = BadTooManyOperations]; "
                                             "they are created again now, at most %2 per call")
                                  .arg(refused.first)
                                  .arg(refused.second);
        EXPECT_EQ(logged(entry), 1) << entry.toStdString();
    }
}

// 150 rows go in two calls of 75 after a refused one, which lets the call size grow back
// to 150. Adds of one row each leave it there, so 300 rows then pay one refused call,
// not the halving from the start again.
TEST_F(DaModelRefusingServer, OnlyAFullCallLetsTheCallSizeGrow)
{
    model->addItems(1, counters(0, 150));
    ASSERT_TRUE(qvtest::waitFor([&] { return allLive(); }, 30000));
    for (int i = 0; i < 3; ++i) {
        model->addItems(1, counters(150 + i, 1));
        ASSERT_TRUE(qvtest::waitFor([&] { return allLive(); }, 30000));
    }
    model->addItems(1, counters(153, 300));
    ASSERT_TRUE(qvtest::waitFor([&] { return allLive(); }, 30000));
    EXPECT_EQ(createCalls(), QList<int>({150, 75, 75, 1, 1, 1, 150, 75, 75, 75, 75}));
    EXPECT_EQ(model->rowCount(), 453);
}

// The calls are halved down to one item, whose refusal says the server takes no more:
// every row shows it, none is left waiting for a call that never comes.
TEST_F(DaModelFullServer, ARefusalOfOneItemIsTheFailureOfEveryRowLeft)
{
    model->addItems(1, counters(0, 4));
    EXPECT_TRUE(qvtest::waitFor([&] { return settled() == 0; })) << statuses();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(createCalls(), QList<int>({4, 2, 1}));
}

// 10 rows: the halving comes down to calls of two, the first taken, the second refused,
// then to calls of one: the third row is taken and the refusal of the fourth is that of
// every row left. The call size does not grow after that call, so two rows added later
// go in calls of one: one refused call, not a refused one of two first.
TEST_F(DaModelNearlyFullServer, ThreeRowsGoLiveAndTheRestShowTheRefusal)
{
    model->addItems(1, counters(0, 10));
    EXPECT_TRUE(qvtest::waitFor([&] { return settled() == 3; })) << statuses();
    EXPECT_EQ(createCalls(), QList<int>({10, 5, 2, 2, 1, 1}));
    model->addItems(1, counters(10, 2));
    EXPECT_TRUE(qvtest::waitFor([&] { return settled() == 3 && model->rowCount() == 12; })) << statuses();
    EXPECT_EQ(createCalls(), QList<int>({10, 5, 2, 2, 1, 1, 1}));
}

} // namespace
