// The event model through a fault proxy that stops passing the server's answers: a
// reconnect and a restored project ask for the subscription beside the window, which
// keeps serving its events, and the row stays for the next connect.
#include <QSettings>
#include <QTemporaryDir>
#include <qvtest/eventloopprobe.h>

#include "faultproxy.h"

#include "eventlive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using EventModelLive = qvtest::EventModelLive;

// A server that stops answering when the model makes its subscription again after a
// reconnect: each call waits its time-out beside the window, which keeps serving its
// events (a timer keeps ticking) instead of standing still for all of them.
TEST_F(EventModelLive, StalledReconnectLeavesTheWindowServing)
{
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_EVENTS_URL_FILE"));
    qvtest::FaultProxy proxy(target.host, target.port);
    SessionConnectInfo info;
    info.SessionName = own("events-stalled").toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(app.live.connect(proxy.url().c_str(), info, security, nullptr).isGood());
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    settle(model.get());
    app.settings.insert(QStringLiteral("General.CallTimeout"), 600);
    app.settings.insert(QStringLiteral("General.BrowseTimeout"), 600);

    proxy.stall();
    qvtest::EventLoopProbe probe;
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    settle(model.get());
    const qint64 took = probe.finish();
    const qint64 longest = probe.longest();
    proxy.pass();
    EXPECT_GE(took, 500);
    EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
    EXPECT_EQ(logged(QStringLiteral("CreateSubscription failed with error")), 1);
    // The row stays for the next connect.
    EXPECT_EQ(model->rowCount(), 1);
}

// A project opened while its server stops answering: the restored notifier's
// subscription is asked for beside the window, which keeps serving its events; the
// row stays, without item, for the next connect.
TEST_F(EventModelLive, RestoreOnAStalledServerLeavesTheWindowServing)
{
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_EVENTS_URL_FILE"));
    qvtest::FaultProxy proxy(target.host, target.port);
    SessionConnectInfo info;
    info.SessionName = own("events-restore-stalled").toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(app.live.connect(proxy.url().c_str(), info, security, nullptr).isGood());
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("view.uap")), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Document"));
    model->saveSettings(&file);
    file.endGroup();
    model.reset(new QvelMonitoredItemModel(&app));
    app.settings.insert(QStringLiteral("General.CallTimeout"), 600);
    app.settings.insert(QStringLiteral("General.BrowseTimeout"), 600);

    proxy.stall();
    qvtest::EventLoopProbe probe;
    file.beginGroup(QStringLiteral("Document"));
    ServerIdMap ids;
    ids.insert(1, 1);
    model->restoreSettings(&file, ids);
    file.endGroup();
    settle(model.get());
    const qint64 took = probe.finish();
    const qint64 longest = probe.longest();
    proxy.pass();
    EXPECT_GE(took, 500);
    EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowNode(0)->state, 0);
    EXPECT_EQ(model->serverSubscription(1).subscription, nullptr);
}

} // namespace
