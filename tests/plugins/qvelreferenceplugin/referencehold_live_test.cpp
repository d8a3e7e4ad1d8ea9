// The reference dock while its server holds every answer (the test server instance
// "refhold", which holds them from one SIGUSR2 to the next): a browse cut by the
// server's Disconnect logs the status its call ended with.
#include <gtest/gtest.h>
#include <qvtest/heldpeer.h>

#include "appserverfixture.h"
#include "qvelreferenceplugin.h"
#include <quenvale/jobs/qvelguiqueue.h>

namespace {

using qvtest::waitFor;

class ReferenceHold : public qvtest::AppServerTest
{
protected:
    void SetUp() override
    {
        AppServerTest::SetUp();
        window->setSetting(QStringLiteral("General.BrowseTimeout"), 20000);
        plugin.initialize(window.get());
    }
    void TearDown() override
    {
        held.release();
        waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        plugin.cleanup();
        AppServerTest::TearDown();
    }
    // The dock's own lines that begin with start.
    QStringList dockLines(const QString& start) const
    {
        QStringList found;
        for (const QString& line : log(QStringLiteral("Reference Plugin")))
            if (line.startsWith(start))
                found << line;
        return found;
    }

    qvtest::HeldPeer held{"QV_PEER_REFHOLD_URL_FILE", 200};
    QvelReferencePlugin plugin;
};

// The Browse under way when the user disconnects ends with BadDisconnect, and the
// log says so; the browse of a node chosen meanwhile, still waiting behind it, is
// not sent, so it logs no "not connected" status of a call that never went out.
TEST_F(ReferenceHold, ABrowseCutByDisconnectLogsItsOwnStatus)
{
    const QString failed = QStringLiteral("Browse failed");
    const QString succeeded = QStringLiteral("Browse succeeded");
    const int before = int(lines("BrowseRequest").size());
    held.hold();
    plugin.currentNodeChanged(node->serverId(), UaNodeId(OpcUaId_ObjectsFolder, 0), OpcUa_NodeClass_Object,
                              UaNodeId());
    ASSERT_TRUE(waitFor([&] { return int(lines("BrowseRequest").size()) > before; }));
    plugin.currentNodeChanged(node->serverId(), UaNodeId(OpcUaId_Server, 0), OpcUa_NodeClass_Object, UaNodeId());
    ASSERT_TRUE(node->disconnectServer());
    ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Disconnected; }));
    held.release();
    // Once the browse of a node chosen after the reconnect is answered, the one waiting
    // behind the cut browse has had its turn on the dock's one worker.
    node->connectServer(false);
    ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
    plugin.currentNodeChanged(node->serverId(), UaNodeId(OpcUaId_TypesFolder, 0), OpcUa_NodeClass_Object,
                              UaNodeId());
    ASSERT_TRUE(waitFor([&] { return !dockLines(succeeded).isEmpty(); }));
    EXPECT_EQ(dockLines(failed).join(QLatin1Char('\n')).toStdString(), "Browse failed with error 'BadDisconnect'.");
    EXPECT_EQ(dockLines(succeeded).size(), 1);
}

} // namespace
