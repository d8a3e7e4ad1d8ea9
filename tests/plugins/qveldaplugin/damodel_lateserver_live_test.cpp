// The data access model against a test server of its own that carries out every
// CreateMonitoredItems at once and answers it past the call's time-out: the rows take
// exactly the items the server made, removed rows lose theirs, and a restarted server
// gets the full call size; with QV_DA_MEASURE=1, figures for large views.
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "damodelslow.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using DaModelSlowServer = qvtest::DaModelSlowServer;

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

} // namespace
