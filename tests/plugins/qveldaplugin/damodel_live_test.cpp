// The data access model against the test server: drops of good and unknown nodes,
// the counter's values, writes through the value column, removal with the
// subscription, an offline drop that the server's connect takes up, a saved view
// reopened (also after a row was made again), and custom nodes, one whose name the server
// holds.
#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <qvtest/eventloopprobe.h>

#include "faultproxy.h"
#include "prompttesting.h"
#include "qvelcustomnodeiddialog.h"
#include "qveldadocument.h"

#include "damodellive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using qvtest::nodes;
using DaModelLive = qvtest::DaModelLive;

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

// A row created again on its own (a failed row tried again at the next connect) gets a
// new, larger client handle; the view saved and reopened keeps its rows' order all the same.
TEST_F(DaModelLive, ARowMadeAgainReopensInItsPlace)
{
    QvelDaDocument saved(&app);
    auto* rows = new QvelDaModel(&app, false, &saved);
    saved.setModel(rows);
    // Rows there before the connect stay when their creation fails.
    rows->addItems(1, nodes({QStringLiteral("Demo.Counter"), QStringLiteral("Demo.Absent"), QStringLiteral("Demo.Int32")}));
    connect("da-order");
    const QString failed = QStringLiteral("Item [NS1|String|Demo.Absent] failed");
    for (int round = 1; round <= 2; ++round) {
        rows->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        ASSERT_TRUE(waitFor([&] { return logged(failed) == round; }));
        answered(rows);
    }
    ASSERT_EQ(rows->rowCount(), 3);
    ASSERT_GT(rows->item(1).monitoringParameters.ClientHandle, rows->item(2).monitoringParameters.ClientHandle);
    QTemporaryDir dir;
    QSettings project(dir.filePath(QStringLiteral("project.uap")), QSettings::IniFormat);
    saved.saveSettings(&project);

    // Reopened for a server without session: the rows come back offline, as stored.
    QvelDaDocument reopened(&app);
    auto* back = new QvelDaModel(&app, false, &reopened);
    reopened.setModel(back);
    reopened.restoreSettings(&project, ServerIdMap{{1, 2}});
    QStringList order;
    for (int row = 0; row < back->rowCount(); ++row)
        order << back->item(row).displayName;
    EXPECT_EQ(order.join(QStringLiteral(", ")).toStdString(), "Demo.Counter, Demo.Absent, Demo.Int32");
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
        qvtest::OwnClock clock;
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

} // namespace
