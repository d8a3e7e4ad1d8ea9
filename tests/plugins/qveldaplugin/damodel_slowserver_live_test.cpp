// The data access model against a test server of its own that answers CreateMonitoredItems
// late: a creation that timed out is taken up from what the server holds, a restart with
// a slow creation shows no old value as Good, and a server that stopped answering does
// not hold up the disconnect.

#include "damodelslow.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using DaModelSlowServer = qvtest::DaModelSlowServer;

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
