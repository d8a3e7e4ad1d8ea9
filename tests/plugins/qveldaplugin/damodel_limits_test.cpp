// The data access model beside values the client cannot take: an array of 10^6 Doubles
// over the decoder's array length limit, and one of 8 x 10^6 (64 MB) over the message
// size, each with the server's counter in the same subscription.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelvalueeditorbase.h>

#include <memory>
#include <string>

#include "qveldamodel.h"
#include "qveldaplugin.h"

using namespace UaClientSdk;

namespace {

class LimitsApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;
};

using qvtest::waitFor;

class DaModelLimits : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 200.0);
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
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        plugin.cleanup();
    }
    // The counter in row 0, the big array in row 1.
    void monitor(const char* urlFile)
    {
        SessionConnectInfo info;
        info.SessionName = QStringLiteral("da-limits-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl(urlFile).c_str(), info, security, nullptr).isGood());
        QList<QvelDaItem> items;
        for (const char* name : {"Demo.Counter", "Demo.BigArray"}) {
            QvelDaItem item;
            item.nodeId = UaNodeId(UaString(name), 1);
            item.displayName = QString::fromLatin1(name);
            item.monitoringParameters.QueueSize = 1;
            items.append(item);
        }
        model->addItems(1, items);
        ASSERT_TRUE(waitFor([&] { return !model->callsPending(); }, 20000));
        ASSERT_EQ(model->rowCount(), 2);
    }
    QString text(int row, int column) { return model->data(model->index(row, column)).toString(); }
    int type(int row) { return model->data(model->index(row, 4), 32).value<UaVariant>().type(); }

    LimitsApplication app;
    QvelDaPlugin plugin;
    std::unique_ptr<QvelDaModel> model;
};

// The array costs only its own row: it shows why, and the counter beside it counts.
TEST_F(DaModelLimits, AnArrayOverTheLengthLimitShowsItsStatusBesideALiveCounter)
{
    ASSERT_NO_FATAL_FAILURE(monitor("QV_PEER_BIGARRAY_URL_FILE"));
    ASSERT_TRUE(waitFor([&] { return type(0) == OpcUa_Types_UInt32; }, 20000)) << text(0, 8).toStdString();
    const QString first = text(0, 4);
    EXPECT_TRUE(waitFor([&] { return text(0, 4) != first; }, 20000)) << "the counter did not move";
    EXPECT_TRUE(waitFor([&] { return text(1, 8) == QStringLiteral("BadEncodingLimitsExceeded"); }, 20000))
        << text(1, 8).toStdString();
    EXPECT_EQ(text(0, 8), QStringLiteral("Good"));
}

// A 64 MB array is over the message size: no message of the subscription arrives, the
// counter's neither. The rows say why instead of waiting, and the subscription stays.
TEST_F(DaModelLimits, RowsWhoseMessagesCannotComeSayWhy)
{
    ASSERT_NO_FATAL_FAILURE(monitor("QV_PEER_HUGEARRAY_URL_FILE"));
    const UaClientSdk::UaSubscription* subscription = model->serverSubscription(1).subscription;
    ASSERT_NE(subscription, nullptr);
    const QString why = QStringLiteral("BadTcpMessageTooLarge");
    EXPECT_TRUE(waitFor([&] { return text(0, 8) == why && text(1, 8) == why; }, 20000))
        << text(0, 8).toStdString() << ", " << text(1, 8).toStdString();
    EXPECT_EQ(model->serverSubscription(1).subscription, subscription);
    EXPECT_EQ(model->serverSubscription(1).status, OpcUa_BadTcpMessageTooLarge);
}

} // namespace
