// The attribute dock's reads while the server's session goes and comes again: a read
// that waits behind a slow one must not use the session object that went.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/stackbench.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"

using namespace UaClientSdk;

namespace {

class SessionApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return sessions.value(serverId); }
    QMap<ProjectServerId, UaSession*> sessions;
};

class AttributeSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void TearDown() override
    {
        plugin.cleanup();
        for (auto& s : owned) {
            if (s && s->isConnected()) {
                ServiceSettings settings;
                s->disconnect(settings, OpcUa_True);
            }
        }
    }
    UaSession* connect(ProjectServerId id, const std::string& url)
    {
        owned.push_back(std::make_unique<UaSession>());
        UaSession* s = owned.back().get();
        SessionConnectInfo info;
        const QString name = QStringLiteral("attribute-session-%1-%2").arg(id).arg(QCoreApplication::applicationPid());
        info.SessionName = name.toUtf8().constData();
        SessionSecurityInfo security;
        EXPECT_TRUE(s->connect(url.c_str(), info, security, nullptr).isGood()) << url;
        app.sessions.insert(id, s);
        return s;
    }
    int logged(const QString& start)
    {
        int n = 0;
        for (const auto& e : app.log())
            n += e.message.startsWith(start) ? 1 : 0;
        return n;
    }
    std::string lines()
    {
        QStringList all;
        for (const auto& e : app.log())
            all << e.message;
        return all.join('\n').toStdString();
    }

    SessionApplication app;
    QvelAttributePlugin plugin;
    std::vector<std::unique_ptr<UaSession>> owned;
};

// The dock's one worker reads a node of a server that answers 1.5 s late; a node of
// another, quick server is chosen, whose read waits for the worker, and that server is removed
// as the program removes it meanwhile. The waiting read fails on the ended session
// instead of using the session object that went, and a new session of it reads again.
TEST_F(AttributeSession, AReadWaitingWhileItsSessionGoesFailsAndANewSessionReads)
{
    qvbench::TestServer server;
    qvbench::TestServer slow({"--response-delay", "1500"});
    app.addServer(1, QStringLiteral("removed"));
    app.addServer(2, QStringLiteral("slow"));
    plugin.initialize(&app);
    UaSession* removed = connect(1, server.url());
    connect(2, slow.url());

    plugin.currentNodeChanged(2, UaNodeId(2255, 0), OpcUa_NodeClass_Variable, UaNodeId());
    // The worker has taken that read, whose answer is on its way, when the next comes.
    QThread::msleep(200);
    plugin.currentNodeChanged(1, UaNodeId(2256, 0), OpcUa_NodeClass_Variable, UaNodeId());
    plugin.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    ServiceSettings settings;
    removed->disconnect(settings, OpcUa_True);
    plugin.serverRemoved(1);
    app.sessions.remove(1);
    owned.front().reset();
    const QString failed = QStringLiteral("Read attributes of node 'NS0|Numeric|2256' failed");
    ASSERT_TRUE(qvtest::waitFor([&] { return logged(failed) == 1; })) << lines();

    connect(1, server.url());
    plugin.currentNodeChanged(1, UaNodeId(2258, 0), OpcUa_NodeClass_Variable, UaNodeId());
    EXPECT_TRUE(qvtest::waitFor(
        [&] { return logged(QStringLiteral("Read attributes of node 'NS0|Numeric|2258' succeeded")) == 1; }))
        << lines();
}

// A write to a server that answers 500 ms late: the commit returns at once and the window
// serves its events meanwhile (a timer every 20 ms keeps ticking); the answer is logged
// when it comes, and the node is read again afterwards.
TEST_F(AttributeSession, AWriteKeepsTheWindowServing)
{
    qvbench::TestServer slow({"--response-delay", "500"});
    app.addServer(1, QStringLiteral("slow"));
    plugin.initialize(&app);
    connect(1, slow.url());
    const UaNodeId int32(UaString("Demo.Int32"), 1);
    plugin.currentNodeChanged(1, int32, OpcUa_NodeClass_Variable, UaNodeId());
    QvelAttributeModel* model = plugin.model();
    ASSERT_TRUE(qvtest::waitFor([&] { return model->rowCount() > 0; })) << lines();
    QModelIndex value;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() == QLatin1String("Value"))
            value = model->index(5, 1, model->index(r, 0));
    }
    ASSERT_TRUE(value.isValid());

    qvtest::OwnClock clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(20);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ticks.start();
    const int reads = logged(QStringLiteral("Read attributes of node"));
    EXPECT_TRUE(model->setData(value, QStringLiteral("12"), Qt::EditRole));
    EXPECT_LT(clock.elapsed(), 250);
    EXPECT_EQ(logged(QStringLiteral("Write to node")), 0);
    EXPECT_TRUE(qvtest::waitFor(
        [&] { return logged(QStringLiteral("Write to node 'NS1|String|Demo.Int32' succeeded")) == 1; }))
        << lines();
    longest = std::max(longest, clock.elapsed() - last);
    EXPECT_GE(clock.wall(), 450);
    EXPECT_LT(longest, 250) << longest << " ms without an event";
    EXPECT_TRUE(qvtest::waitFor([&] { return logged(QStringLiteral("Read attributes of node")) > reads; }));
}

} // namespace
