// A server node against the test server instance "app" (every policy, the test
// PKI, user operator), directly and through a fault proxy: the states it reaches,
// what its CreateSession and ActivateSession carried, and the retry of a first
// connect to a dead port on the SDK's clock.
#include <QDialogButtonBox>
#include <qvtest/disconnectwait.h>
#include <quenvale/jobs/qvelflow.h>
#include <qvtest/beside.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <csignal>
#include <opcua_identifiers.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <gtest/gtest.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <qvtest/eventloopprobe.h>
#include <clientsdk/uasubscription.h>
#include <condition_variable>
#include <future>
#include <mutex>
#include "uasessionasync_p.h"
#include <algorithm>
#include <chrono>
#include <thread>
#include <atomic>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <uabase/uaplatformsetup.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirsakeypair.h>

#include "connectionsupport.h"
#include "faultproxy.h"
#include "qvelcredentialdialogs.h"
#include "qvelapplicationcertificate.h"
#include "qvelserverconnection.h"
#include "qvelcertificatedialog.h"
#include "qvellogmodel.h"
#include "qvelprojectmodel.h"
#include "certificatetesting.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvtest/eventloopprobe.h"
#include "qvtest/peer.h"
#include "qvtest/stackbench.h"
#include "virtualclock.h"

namespace {
// The change runs beside the window: the test serves events until it has answered.
bool changeUserAndWait(QvelProjectNodeServer& node)
{
    bool finished = false;
    bool changed = false;
    if (!node.connection()->changeUser([&](bool result) {
            finished = true;
            changed = result;
        }))
        return false;
    return qvtest::waitFor([&] { return finished; }) && changed;
}

const char* const policyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
const char* const policyBasic256Sha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";

QString appUrl()
{
    return QString::fromStdString(qvtest::peerUrl("QV_PEER_APP_URL_FILE"));
}

// This run's lines of the service log for one session name.
QList<QJsonObject> serviceLines(const QString& session, const QString& name)
{
    return qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session, name);
}

QString uniqueSession(const char* tag)
{
    return QStringLiteral("quenvale-%1-%2").arg(QLatin1String(tag)).arg(::getpid());
}

class ServerConnection : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        ASSERT_TRUE(qvtest::seedTestPki(QStringLiteral(QV_TESTPKI_DIR)));
        ASSERT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
    }
    static void TearDownTestSuite()
    {
        qvtest::endStackAsTheProgramDoes();
    }
    void SetUp() override { window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags())); }
    void TearDown() override
    {
        QvelPrompt::setScript(unexpectedPrompt);
        window.reset();
    }

    QvelDiscoverySetting setting(const QString& url, const char* policy, OpcUa_MessageSecurityMode mode,
                                 const QString& session)
    {
        QvelDiscoverySetting s;
        s.setServerUrl(url);
        s.setSecurityPolicy(QLatin1String(policy));
        s.setSecurityMode(mode);
        s.displayName = QStringLiteral("app");
        s.sessionName = session;
        return s;
    }
    int logCount(const QString& start) const
    {
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        int n = 0;
        for (const QvelLogEntry& e : window->logModel()->entries())
            n += e.message.startsWith(start) ? 1 : 0;
        return n;
    }

    static QMessageBox::StandardButton unexpectedPrompt(const QvelPromptRequest& r)
    {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString() << ": " << r.text.toStdString();
        return QMessageBox::Cancel;
    }

    std::unique_ptr<QvelQuenvale> window;
};

} // namespace

TEST_F(ServerConnection, ReachesConnectedAndIntroducesItself)
{
    struct Case
    {
        const char* tag;
        const char* policy;
        OpcUa_MessageSecurityMode mode;
        OpcUa_UserTokenType user;
    };
    const Case cases[] = {
        {"none", policyNone, OpcUa_MessageSecurityMode_None, OpcUa_UserTokenType_Anonymous},
        {"encrypted", policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt, OpcUa_UserTokenType_Anonymous},
        {"username", policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt, OpcUa_UserTokenType_UserName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const QString session = uniqueSession(c.tag);
        QvelDiscoverySetting s = setting(appUrl(), c.policy, c.mode, session);
        s.userTokenType = c.user;
        s.userName = QStringLiteral("operator");
        int asked = 0;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            if (!r.values)
                return unexpectedPrompt(r);
            ++asked;
            // The prompt says where the password goes and how it travels.
            EXPECT_TRUE(r.text.contains(appUrl())) << r.text.toStdString();
            EXPECT_TRUE(r.text.contains(QStringLiteral("Sign & Encrypt"))) << r.text.toStdString();
            EXPECT_EQ(r.values->value(0), QStringLiteral("operator"));
            (*r.values)[1] = QStringLiteral("secret-1");
            return QMessageBox::Ok;
        });
        QvelProjectNodeServer node(s, window->services());
        qvtest::StateRecord record(&node);
        node.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }))
            << "state " << static_cast<int>(node.state());
        EXPECT_EQ(record.states.front(), QvelConnectionStatus::Connecting);
        EXPECT_EQ(asked, c.user == OpcUa_UserTokenType_UserName ? 1 : 0);

        const QList<QJsonObject> created = serviceLines(session, "CreateSessionRequest");
        ASSERT_EQ(created.size(), 1);
        const QJsonObject fields = created.first().value("fields").toObject();
        const QJsonObject client = fields.value("clientDescription").toObject();
        EXPECT_EQ(client.value("applicationName").toObject().value("text").toString(), "Tarrowind Quenvale");
        EXPECT_EQ(client.value("productUri").toString(), "urn:Tarrowind:Quenvale");
        EXPECT_EQ(client.value("applicationUri").toString(), "urn:quenvale:test:client");
        EXPECT_EQ(fields.value("requestedSessionTimeout").toDouble(), 1200000.0);
        if (c.user == OpcUa_UserTokenType_UserName) {
            const QList<QJsonObject> activated = serviceLines(session, "ActivateSessionRequest");
            ASSERT_FALSE(activated.isEmpty());
            const QJsonObject token = activated.first().value("fields").toObject().value("userIdentityToken").toObject();
            EXPECT_EQ(token.value("userName").toString(), "operator");
        }

        EXPECT_TRUE(qvtest::disconnectAndWait(node));
        EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
    }
}

// A status saying that the session's notifications do not arrive (another
// subscription's messages do not fit) leaves the address space's model-change
// subscription where it is: made again it would fare no better. The SDK tells it
// from one of its threads, and Good once the subscription is heard again.
TEST_F(ServerConnection, AnUndeliveredStatusKeepsTheModelChangeSubscription)
{
    const QString session = uniqueSession("undelivered");
    window->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), true);
    QvelProjectNodeServer node(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None, session),
                               window->services());
    node.connectServer(false);
    ASSERT_TRUE(qvtest::waitFor(
        [&] { return node.state() == QvelConnectionStatus::Connected && node.subscribedToModelChanges(); }));
    qvtest::beside([&] {
        node.subscriptionStatusChanged(0, UaStatus(OpcUa_BadTcpMessageTooLarge));
        node.subscriptionStatusChanged(0, UaStatus(OpcUa_Good));
    });
    // The disconnect's own deletion runs after whatever the statuses started.
    EXPECT_TRUE(qvtest::disconnectAndWait(node));
    EXPECT_EQ(serviceLines(session, "CreateSubscriptionRequest").size(), 1);
    EXPECT_EQ(serviceLines(session, "DeleteSubscriptionsRequest").size(), 1);
}

TEST_F(ServerConnection, AStoppedServerInterruptsTheConnection)
{
    // The loss shows at the next watchdog read: each second, not five.
    window->setSetting(QStringLiteral("General.WatchdogTime"), 1000u);
    const qvtest::HostPort server = qvtest::splitOpcTcpUrl(appUrl().toStdString());
    for (const char* how : {"reset", "removal"}) {
        SCOPED_TRACE(how);
        auto proxy = std::make_unique<qvtest::FaultProxy>(server.host, server.port);
        // The endpoints name the server's own port, not the proxy's.
        QvelPrompt::setScript([](const QvelPromptRequest& r) {
            if (r.title == QLatin1String("URL not found"))
                return QMessageBox::Ok;
            return unexpectedPrompt(r);
        });
        QvelProjectNodeServer node(setting(QString::fromStdString(proxy->url()), policyNone,
                                           OpcUa_MessageSecurityMode_None, uniqueSession(how)), window->services());
        // The interruption is recorded as announced: a quick reconnect can pass it between two
        // looks at the current state (both changes handled in one turn of the event loop).
        bool interrupted = false;
        QObject::connect(&node, &QvelProjectNodeServer::serverNodeChanged,
                         [&](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint, const NamespaceMap&) {
                             if (state == QvelConnectionStatus::ConnectionInterrupted)
                                 interrupted = true;
                         });
        node.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }));
        if (QLatin1String(how) == QLatin1String("reset"))
            proxy->reset();
        else
            proxy.reset();
        EXPECT_TRUE(qvtest::waitFor([&] { return interrupted; })) << "state " << static_cast<int>(node.state());
        qvtest::disconnectAndWait(node);
    }
}

// A server removed while a flow's step uses its session: the node goes at once (a step
// does not say which session it uses), and the session stays until the step has ended.
TEST_F(ServerConnection, ARemovedServerKeepsItsSessionUntilAStepHasEnded)
{
    auto* node = new QvelProjectNodeServer(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None,
                                                   uniqueSession("served")),
                                           window->services());
    node->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
    UaClientSdk::UaSession* session = node->session();
    std::promise<void> removed;
    std::shared_future<void> nodeGone = removed.get_future().share();
    std::atomic<bool> workEnded{false};
    QvelFlows flows;
    flows.step([session, nodeGone, &workEnded] {
        nodeGone.wait_for(std::chrono::seconds(20));
        // Freed under this read without the wait (AddressSanitizer says so).
        EXPECT_TRUE(session->isConnected() || !session->isConnected());
        workEnded = true;
    }, [] {});
    qvtest::OwnClock clock;
    clock.start();
    node->retire();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(QvelProjectNodeServer::retiring(), 1);
    ASSERT_TRUE(qvtest::waitFor([&] { return QvelProjectNodeServer::retiring() == 0; }));
    EXPECT_FALSE(workEnded);
    removed.set_value();
    EXPECT_TRUE(qvtest::waitFor([&] { return workEnded.load() && !flows.busy(); }));
}

// A server ends while a second one, stopped, holds a step's call: removed (Remove
// Server, File > New) or deleted in place (Quit, where the servers end one by one). Its
// end waits for nothing of the other's: the node goes at once, and the window is served.
TEST_F(ServerConnection, AServerEndsWithoutWaitingForAnotherServersHeldCall)
{
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "Remove Server" : "Quit");
        qvbench::TestServer silent({"--certificate", QV_TESTPKI_DIR "/server/server.pem", "--private-key",
                                    QV_TESTPKI_DIR "/server/server.key"});
        auto* node = new QvelProjectNodeServer(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None,
                                                       uniqueSession("ending")),
                                               window->services());
        QvelProjectNodeServer other(setting(QString::fromStdString(silent.url()), policyNone,
                                            OpcUa_MessageSecurityMode_None, uniqueSession("silent")),
                                    window->services());
        node->connectServer(false);
        other.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] {
            return node->state() == QvelConnectionStatus::Connected && other.state() == QvelConnectionStatus::Connected;
        }));
        ASSERT_EQ(::kill(silent.pid(), SIGSTOP), 0);
        // A read of the other server's, as a view's step, whose answer does not come.
        UaClientSdk::UaSession* held = other.session();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        QvelFlows flows;
        flows.step([held, ended] {
            UaClientSdk::ServiceSettings settings;
            settings.callTimeout = 20000;
            UaReadValueIds ids;
            ids.create(1);
            UaNodeId(OpcUaId_Server_ServerStatus_State, 0).copyTo(&ids[0].NodeId);
            ids[0].AttributeId = OpcUa_Attributes_Value;
            UaDataValues values;
            UaDiagnosticInfos diagnostics;
            held->read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
            ended->store(true);
        }, [] {});
        qvtest::EventLoopProbe probe;
        bool gone = false;
        if (removed) {
            node->retire();
            gone = qvtest::waitFor([] { return QvelProjectNodeServer::retiring() == 0; }, 5000);
        } else {
            delete node;
            gone = true;
        }
        probe.finish();
        std::printf("%s: longest gap of the window %d ms\n", removed ? "Remove Server" : "Quit", int(probe.longest()));
        EXPECT_TRUE(gone);
        EXPECT_FALSE(ended->load()) << "the node went only once the other server's call had ended";
        EXPECT_LT(probe.longest(), 300) << "the window stood still for " << probe.longest() << " ms";
        ::kill(silent.pid(), SIGCONT);
        if (!gone)
            qvtest::waitFor([] { return QvelProjectNodeServer::retiring() == 0; }, 30000);
        qvtest::disconnectAndWait(other);
        EXPECT_TRUE(qvtest::waitFor([&] { return ended->load() && !flows.busy(); }));
    }
}

// A Disconnect while the model-change job has found its subscription still usable and
// is about to call through it (held there by the seam): the disconnect's wait for the
// jobs gives up after a moment, yet the session must not delete the subscription under
// the call that follows (AddressSanitizer tells of the object freed under it). The
// disconnect ends only once the call has begun, and the call ends with it.
TEST_F(ServerConnection, ADisconnectDeletesNoModelChangeSubscriptionUnderACallAboutToBegin)
{
    window->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), true);
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool released = false;
    QvelProjectNodeServer::setModelChangeCallSeam([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (reached)
            return;
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    auto release = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    };
    QvelProjectNodeServer node(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None,
                                       uniqueSession("call-begins")),
                               window->services());
    node.connectServer(false);
    // The first item's creation, right after its subscription's.
    const bool held = qvtest::waitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return reached;
    });
    EXPECT_TRUE(held);
    EXPECT_TRUE(node.disconnectServer());
    auto ended = [&] { return node.state() == QvelConnectionStatus::Disconnected && !node.disconnecting(); };
    // Long past the disconnect's wait for the jobs (1 s): it must still wait.
    const bool endedUnderTheCall = held && qvtest::waitFor(ended, 3000);
    release();
    EXPECT_FALSE(endedUnderTheCall) << "the session ended while a call through its subscription was about to begin";
    EXPECT_TRUE(qvtest::waitFor(ended, 20000));
    QvelProjectNodeServer::setModelChangeCallSeam({});
    EXPECT_FALSE(node.subscribedToModelChanges());
}

// A job that calls through a subscription of the session holds a use of the session's
// life. The disconnect ends that life at the session's Disconnected report, before the
// session deletes its subscription objects, and waits there for the use under way; a use
// of the ended life is refused from then on.
TEST_F(ServerConnection, ADisconnectEndsTheSessionsLifeBeforeItsSubscriptionsGo)
{
    window->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), true);
    QvelProjectNodeServer node(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None, uniqueSession("life")),
                               window->services());
    node.connectServer(false);
    ASSERT_TRUE(qvtest::waitFor(
        [&] { return node.state() == QvelConnectionStatus::Connected && node.subscribedToModelChanges(); }));
    const void* session = node.session();
    const QvelGuiQueue::SessionLife life = QvelGuiQueue::beginLifeUse(session);
    ASSERT_NE(life, 0u);
    EXPECT_TRUE(node.disconnectServer());
    const bool ended = qvtest::waitFor([&] { return QvelGuiQueue::sessionLife(session) != life; });
    EXPECT_TRUE(ended) << "the disconnect did not end the session's life";
    EXPECT_EQ(QvelGuiQueue::beginLifeUse(session, life), 0u);
    // Held by the use: the objects are still there.
    EXPECT_TRUE(node.disconnecting());
    QvelGuiQueue::endLifeUse(session, life);
    EXPECT_TRUE(qvtest::waitFor(
        [&] { return node.state() == QvelConnectionStatus::Disconnected && !node.disconnecting(); }, 20000));
}

// The SDK's handler of one Publish answer held at its begin until released, so a
// session's end waits for it.
struct HeldPublish
{
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool held = false;
    bool released = false;

    static HeldPublish& instance()
    {
        static HeldPublish h;
        return h;
    }
    static void hook(UaClientSdk::PublishHandlerPoint point, const OpcUa_PublishResponse*)
    {
        HeldPublish& h = instance();
        std::unique_lock<std::mutex> lock(h.mutex);
        if (point != UaClientSdk::PublishHandlerPoint::Begin || !h.armed || h.held)
            return;
        h.held = true;
        h.changed.notify_all();
        h.changed.wait(lock, [&] { return h.released; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class KeepAlives : public UaClientSdk::UaSubscriptionCallback
{
public:
    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
};

// A removed server whose session's end waits for the SDK (a Publish handler still
// running): the node goes, and the window goes on meanwhile.
TEST_F(ServerConnection, ARemovedServerWhoseSessionsEndIsHeldLeavesTheWindowServed)
{
    auto* node = new QvelProjectNodeServer(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None,
                                                   uniqueSession("held-end")),
                                           window->services());
    // A second server, removed while the first one's end is held.
    auto* other = new QvelProjectNodeServer(setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None,
                                                    uniqueSession("held-other")),
                                            window->services());
    node->connectServer(false);
    other->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([&] {
        return node->state() == QvelConnectionStatus::Connected && other->state() == QvelConnectionStatus::Connected;
    }));
    HeldPublish& held = HeldPublish::instance();
    UaClientSdk::setPublishHandlerHook(&HeldPublish::hook);
    // A subscription that answers each Publish at once, so one is held soon.
    KeepAlives keepAlives;
    UaClientSdk::SubscriptionSettings requested;
    requested.publishingInterval = 50;
    requested.maxKeepAliveCount = 1;
    UaClientSdk::ServiceSettings settings;
    UaClientSdk::UaSubscription* subscription = nullptr;
    ASSERT_TRUE(node->session()
                    ->createSubscription(settings, &keepAlives, 1, requested, OpcUa_True, &subscription)
                    .isGood());
    {
        std::unique_lock<std::mutex> lock(held.mutex);
        held.armed = true;
        ASSERT_TRUE(held.changed.wait_for(lock, std::chrono::seconds(20), [&] { return held.held; }));
    }
    // Before, the window waited in the session's deletion until the handler went on.
    std::thread fallback([&] {
        std::unique_lock<std::mutex> lock(held.mutex);
        if (!held.changed.wait_for(lock, std::chrono::seconds(5), [&] { return held.released; })) {
            held.released = true;
            held.changed.notify_all();
        }
    });
    qvtest::EventLoopProbe probe;
    node->retire();
    const bool gone = qvtest::waitFor([&] { return QvelProjectNodeServer::retiring() == 0; });
    other->retire();
    const bool otherGone = qvtest::waitFor([&] { return QvelProjectNodeServer::retiring() == 0; });
    const bool stillHeld = [&] {
        std::lock_guard<std::mutex> lock(held.mutex);
        return !held.released;
    }();
    probe.finish();
    held.release();
    fallback.join();
    UaClientSdk::setPublishHandlerHook(nullptr);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(otherGone);
    EXPECT_TRUE(stillHeld) << "a node went only once the handler went on";
    EXPECT_LT(probe.longest(), 300) << "the window stood still for " << probe.longest() << " ms";
    EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
}

// Type look-ups of a server that stopped answering: rows get what is known at once, a
// flow that needs the answer waits with the window served, and a server removed during
// that wait (the removal one of the served events) leaves nothing behind to crash on.
TEST_F(ServerConnection, TypeLookUpsOfAStalledServerHoldNeitherRowsNorTheWindow)
{
    const qvtest::HostPort server = qvtest::splitOpcTcpUrl(appUrl().toStdString());
    qvtest::FaultProxy proxy(server.host, server.port);
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        if (r.title == QLatin1String("URL not found"))
            return QMessageBox::Ok;
        return unexpectedPrompt(r);
    });
    const QString session = uniqueSession("typestall");
    auto* node = new QvelProjectNodeServer(setting(QString::fromStdString(proxy.url()), policyNone,
                                                   OpcUa_MessageSecurityMode_None, session),
                                           window->services());
    node->connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
    node->typeCache()->setCallTimeout(1500);
    proxy.stall();

    qvtest::OwnClock clock;
    clock.start();
    {
        const QvelGuiQueue::RowLookUps rows;
        EXPECT_EQ(node->typeName(UaNodeId(OpcUaId_Server_ServiceLevel, 0), false), QString());
        EXPECT_FALSE(node->isSubtypeOf(UaNodeId(OpcUaId_FolderType, 0), UaNodeId(OpcUaId_BaseObjectType, 0)));
        EXPECT_EQ(node->definitionType(UaNodeId("Any", 1)), 0);
    }
    EXPECT_LT(clock.elapsed(), 100);

    // Elsewhere on the GUI thread too: nothing waits for the stalled server.
    clock.restart();
    EXPECT_EQ(node->typeName(UaNodeId(OpcUaId_Server_Auditing, 0), false), QString());
    EXPECT_LT(clock.elapsed(), 100);

    // A flow's step waits for the call's time-out beside the window, which stays served.
    qvtest::EventLoopProbe probe;
    qvtest::beside([&] { EXPECT_EQ(node->typeName(UaNodeId(OpcUaId_Server_Auditing, 0), false), QString()); });
    const qint64 took = probe.finish();
    EXPECT_GE(took, 1400); // the call's time-out
    EXPECT_LT(probe.longest(), 300) << "the window stood still for " << probe.longest() << " ms of " << took;

    // An icon whose look-up failed is not kept as none: asked again once the server answers.
    node->retrieveIcons = true;
    qvtest::beside([&] { EXPECT_FALSE(node->hasIcon(UaNodeId(OpcUaId_ObjectsFolder, 0))); });
    proxy.pass();
    const int translated = serviceLines(session, QStringLiteral("TranslateBrowsePathsToNodeIdsRequest")).size();
    qvtest::beside([&] { EXPECT_FALSE(node->hasIcon(UaNodeId(OpcUaId_ObjectsFolder, 0))); });
    EXPECT_GT(serviceLines(session, QStringLiteral("TranslateBrowsePathsToNodeIdsRequest")).size(), translated);
    proxy.stall();

    // A server removed while a flow's fetch for it waits: the fetch ends by itself.
    QvelFlows flows;
    bool answered = false;
    flows.step(node->typeInfoFetch({UaNodeId(OpcUaId_Server_EstimatedReturnTime, 0)}), [&] { answered = true; });
    QTimer::singleShot(100, [&] {
        node->retire();
        node = nullptr;
    });
    ASSERT_TRUE(qvtest::waitFor([&] { return !node && QvelProjectNodeServer::retiring() == 0; }));
    EXPECT_TRUE(answered);
    proxy.pass();
}

// Rows asking for many nodes' types while the server stalls and answers in turn, the
// cache is cleared as at a new session, and flows fetch what they need: every look-up ends,
// the window is served throughout and the names come once the server answers.
// QV_STRESS_SECONDS sets the length (3 s by default, as CI runs it; longer by hand).
TEST_F(ServerConnection, TypeLookUpsStayPromptThroughStallsAndClears)
{
    const char* secondsText = std::getenv("QV_STRESS_SECONDS");
    const int seconds = secondsText ? std::max(1, std::atoi(secondsText)) : 3;
    const qvtest::HostPort server = qvtest::splitOpcTcpUrl(appUrl().toStdString());
    qvtest::FaultProxy proxy(server.host, server.port);
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        if (r.title == QLatin1String("URL not found"))
            return QMessageBox::Ok;
        return unexpectedPrompt(r);
    });
    QvelProjectNodeServer node(setting(QString::fromStdString(proxy.url()), policyNone,
                                       OpcUa_MessageSecurityMode_None, uniqueSession("typestress")),
                               window->services());
    node.connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }));
    node.typeCache()->setCallTimeout(400);
    node.retrieveIcons = true;
    // Properties of the Server object and its status: names every server has.
    const OpcUa_UInt32 ids[] = {2254, 2255, 2256, 2257, 2258, 2259, 2260, 2261, 2262, 2263, 2264, 2265, 2267, 2994};
    std::srand(7);
    QElapsedTimer clock;
    clock.start();
    qvtest::EventLoopProbe probe;
    int rowPasses = 0, waits = 0, clears = 0, stalls = 0;
    bool stalled = false;
    while (clock.elapsed() < seconds * 1000) {
        const int what = std::rand() % 20;
        if (what == 0) {
            stalled ? proxy.pass() : proxy.stall();
            stalled = !stalled;
            stalls += stalled ? 1 : 0;
        } else if (what == 1) {
            node.typeCache()->clear();
            ++clears;
        } else if (what == 2) {
            // A flow that needs the answer fetches it in a step and goes on in its done;
            // the window is served meanwhile.
            QElapsedTimer wait;
            wait.start();
            const UaNodeId id(ids[std::rand() % 14], 0);
            QvelFlows flows;
            bool answered = false;
            flows.step(node.typeInfoFetch({id}), [&] {
                node.typeName(id, false);
                answered = true;
            });
            // Each of its reads gives up after the cache's time-out (400 ms).
            EXPECT_TRUE(qvtest::waitFor([&] { return answered; }, 5000)) << wait.elapsed() << " ms";
            ++waits;
        } else {
            qvtest::OwnClock pass;
            pass.start();
            {
                const QvelGuiQueue::RowLookUps rows;
                for (const OpcUa_UInt32 id : ids) {
                    node.typeName(UaNodeId(id, 0), false);
                    node.hasIcon(UaNodeId(id, 0));
                }
            }
            EXPECT_LT(pass.elapsed(), 100);
            ++rowPasses;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    const qint64 took = probe.finish();
    EXPECT_LT(probe.longest(), 300) << "the window stood still for " << probe.longest() << " ms of " << took;
    proxy.pass();
    // Answering again, the rows get their names.
    EXPECT_TRUE(qvtest::waitFor([&] {
        const QvelGuiQueue::RowLookUps rows;
        return node.typeName(UaNodeId(OpcUaId_Server_ServerStatus_BuildInfo_ProductName, 0), false) ==
               QLatin1String("ProductName");
    }, 15000)) << "state " << static_cast<int>(node.state()) << ", session status " << node.session()->serverStatus();
    std::printf("%d s: %d row passes, %d waits, %d clears, %d stalls; longest stall of the window %lld ms\n", seconds,
                rowPasses, waits, clears, stalls, static_cast<long long>(probe.longest()));
    qvtest::disconnectAndWait(node);
}

TEST_F(ServerConnection, AFirstConnectToADeadPortIsRetriedOncePerWatchdogTime)
{
    // A port that was free a moment ago and that nobody listens on.
    int port = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    window->setSetting(QStringLiteral("General.WatchdogTime"), 3000u);
    qvtest::VirtualClock clock;
    UaClientSdk::UaClock::setCurrent(&clock);
    {
        QvelProjectNodeServer node(setting(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(port), policyNone,
                                           OpcUa_MessageSecurityMode_None, uniqueSession("dead")), window->services());
        // The time on the SDK's clock when each failure was logged.
        auto failureTimes = [&] {
            QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
            std::vector<OpcUa_Int64> at;
            for (const QvelLogEntry& e : window->logModel()->entries()) {
                if (e.message.startsWith(QLatin1String("Could not connect to server: ")))
                    at.push_back(e.time.toMSecsSinceEpoch());
            }
            return at;
        };
        node.connectServer(true);
        ASSERT_TRUE(qvtest::waitFor([&] { return failureTimes().size() >= 3; }, 30000));
        const std::vector<OpcUa_Int64> failedAt = failureTimes();
        EXPECT_EQ(node.state(), QvelConnectionStatus::Connecting);
        for (size_t i = 1; i < failedAt.size(); ++i) {
            EXPECT_GE(failedAt[i] - failedAt[i - 1], 3000);
            EXPECT_LT(failedAt[i] - failedAt[i - 1], 6000);
        }
        // Disconnecting ends the retries; nothing was ever connected.
        EXPECT_TRUE(qvtest::disconnectAndWait(node));
        EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
        const int failures = logCount("Could not connect to server: ");
        clock.advance(10000);
        qvtest::waitFor([] { return false; }, 200);
        EXPECT_EQ(logCount("Could not connect to server: "), failures);
        EXPECT_FALSE(node.retryPending());
    }
    UaClientSdk::UaClock::setCurrent(nullptr);
}

TEST_F(ServerConnection, ChangingToAnX509UserAsksForTheKeyPassword)
{
    // The user's key, protected by a password, made with the openssl command.
    const QString key = QDir::temp().filePath(QStringLiteral("quenvale-user-%1.pem").arg(::getpid()));
    const QString command = QStringLiteral("openssl pkey -in %1/certs/user.key -aes256 -passout pass:key-pw -out %2")
                                .arg(QStringLiteral(QV_TESTPKI_DIR), key);
    ASSERT_EQ(std::system(command.toLocal8Bit().constData()), 0);

    struct Case
    {
        const char* tag;
        const char* password; // null: the prompt is cancelled
        bool changed;
    };
    const Case cases[] = {{"right password", "key-pw", true}, {"cancelled", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const QString session = uniqueSession(c.password ? "x509" : "x509-cancel");
        QvelDiscoverySetting s = setting(appUrl(), policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt,
                                         session);
        QvelProjectNodeServer node(s, window->services());
        node.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }));

        s.userTokenType = OpcUa_UserTokenType_Certificate;
        s.certificateFile = QStringLiteral(QV_TESTPKI_DIR "/certs/user.der");
        s.privateKeyFile = key;
        node.setDiscoverySetting(s);
        int asked = 0;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            if (!r.values || r.values->size() != 1)
                return unexpectedPrompt(r);
            ++asked;
            if (!c.password)
                return QMessageBox::Cancel;
            (*r.values)[0] = QLatin1String(c.password);
            return QMessageBox::Ok;
        });
        EXPECT_EQ(changeUserAndWait(node), c.changed);
        EXPECT_GE(asked, 1);
        const QList<QJsonObject> activated = serviceLines(session, "ActivateSessionRequest");
        if (c.changed) {
            ASSERT_EQ(activated.size(), 2);
            EXPECT_TRUE(activated.last().value("fields").toObject().value("userIdentityToken").toObject()
                            .contains("certificateData"));
        } else {
            EXPECT_EQ(activated.size(), 1);
            EXPECT_EQ(logCount(QStringLiteral("Could not load private key for X509 user token from file '%1'").arg(key)),
                      1);
        }
        EXPECT_EQ(node.state(), QvelConnectionStatus::Connected);
        QvelPrompt::setScript(unexpectedPrompt);
        qvtest::disconnectAndWait(node);
    }
    QFile::remove(key);
}

TEST_F(ServerConnection, ChangingToThePasswordUserAsksInTheDialog)
{
    struct Case
    {
        const char* tag;
        bool answered; // false: the dialog is cancelled
    };
    for (const Case& c : {Case{"answered", true}, Case{"cancelled", false}}) {
        SCOPED_TRACE(c.tag);
        const QString session = uniqueSession(c.answered ? "user-change" : "user-change-cancel");
        QvelDiscoverySetting s = setting(appUrl(), policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt,
                                         session);
        QvelProjectNodeServer node(s, window->services());
        node.connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }));

        s.userTokenType = OpcUa_UserTokenType_UserName;
        s.userName = QStringLiteral("operator");
        node.setDiscoverySetting(s);
        int asked = 0;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            if (r.title != QLatin1String("Enter user credentials") || !r.values || r.values->size() != 2)
                return unexpectedPrompt(r);
            ++asked;
            EXPECT_EQ(r.values->value(0), QStringLiteral("operator"));
            if (!c.answered)
                return QMessageBox::Cancel;
            (*r.values)[1] = QStringLiteral("secret-1");
            return QMessageBox::Ok;
        });
        const int aborted = logCount("Aborting changing user of current session");
        EXPECT_EQ(changeUserAndWait(node), c.answered);
        EXPECT_EQ(asked, 1);
        const QList<QJsonObject> activated = serviceLines(session, "ActivateSessionRequest");
        if (c.answered) {
            ASSERT_EQ(activated.size(), 2);
            EXPECT_EQ(activated.last().value("fields").toObject().value("userIdentityToken").toObject()
                          .value("userName").toString(),
                      "operator");
        } else {
            EXPECT_EQ(activated.size(), 1);
            EXPECT_EQ(logCount("Aborting changing user of current session"), aborted + 1);
        }
        EXPECT_EQ(node.state(), QvelConnectionStatus::Connected);
        QvelPrompt::setScript(unexpectedPrompt);
        qvtest::disconnectAndWait(node);
    }
}

TEST(PrivateKeyPassword, TheProtectedTestKeyLoadsThroughTheDialog)
{
    QvelDiscoverySetting s;
    s.displayName = QStringLiteral("Key Server");
    QvelProjectNodeServer node(s);
    const UaPkiCertificate certificate = UaPkiCertificate::fromPEMFile(QV_TESTPKI_DIR "/client/client.pem");
    ASSERT_FALSE(certificate.isNull());
    for (const char* answer : {"test-password", "wrong-password"}) {
        SCOPED_TRACE(answer);
        int asked = 0;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            ++asked;
            EXPECT_TRUE(r.text.contains(QStringLiteral("'Key Server'"))) << r.text.toStdString();
            (*r.values)[0] = QLatin1String(answer);
            return QMessageBox::Ok;
        });
        const UaPkiRsaKeyPair key = UaPkiRsaKeyPair::fromPEMFile(QV_TESTPKI_DIR "/client/client.key.enc.pem", nullptr,
                                                                 &privateKeyPasswordCallback, &node);
        EXPECT_GE(asked, 1);
        // A failed read still holds an empty key object; only the right password gives the certificate's key.
        EXPECT_EQ(UaPkiRsaKeyPair::checkKeyPair(certificate.publicKey(), key.privateKey()),
                  answer == std::string("test-password"));
    }
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << "unexpected prompt: " << r.title.toStdString();
        return QMessageBox::Cancel;
    });
}

// Only trust decides: an empty trust folder and the test PKI's CA with its CRL
// under issuers. The certificate dialog asks before anything is sent.
class UntrustedServer : public ServerConnection
{
protected:
    void SetUp() override
    {
        ServerConnection::SetUp();
        const QString pki = applicationDataPath() + "/tarrowind/quenvale/PKI";
        m_trusted = pki + "/trusted/certs";
        m_aside = applicationDataPath() + "/trusted-aside";
        ASSERT_TRUE(QDir().rename(m_trusted, m_aside));
        QDir().mkpath(m_trusted);
        QFile::remove(pki + "/issuers/certs/ca.der");
        QFile::remove(pki + "/issuers/crl/ca.crl.pem");
        ASSERT_TRUE(QFile::copy(QV_TESTPKI_DIR "/store/trusted/ca.der", pki + "/issuers/certs/ca.der"));
        ASSERT_TRUE(QFile::copy(QV_TESTPKI_DIR "/ca/ca.crl.pem", pki + "/issuers/crl/ca.crl.pem"));
        m_issuerFiles = QStringList({pki + "/issuers/certs/ca.der", pki + "/issuers/crl/ca.crl.pem"});
    }
    void TearDown() override
    {
        QvelPrompt::setDialogScript(unexpectedDialog);
        for (const QString& file : m_issuerFiles)
            QFile::remove(file);
        QDir(m_trusted).removeRecursively();
        EXPECT_TRUE(QDir().rename(m_aside, m_trusted));
        ServerConnection::TearDown();
    }
    static int unexpectedDialog(QDialog& d)
    {
        ADD_FAILURE() << "unexpected dialog: " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    }
    // Connects with the dialog answered by answer; returns the state reached.
    QvelConnectionStatus connect(QvelProjectNodeServer& node, const std::function<int(QvelCertificateDialog&)>& answer)
    {
        m_shown = 0;
        QvelPrompt::setDialogScript([&](QDialog& d) {
            ++m_shown;
            QvelCertificateDialog* dialog = qobject_cast<QvelCertificateDialog*>(&d);
            if (!dialog) {
                ADD_FAILURE() << "not the certificate dialog: " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            return answer(*dialog);
        });
        node.connectServer(false);
        EXPECT_TRUE(qvtest::waitFor([&] { return node.state() != QvelConnectionStatus::Connecting; }));
        return node.state();
    }

    QString m_trusted;
    QString m_aside;
    QStringList m_issuerFiles;
    int m_shown = 0;
};

TEST_F(UntrustedServer, CancelAbandonsTheConnectBeforeAnythingIsSent)
{
    const QString session = uniqueSession("untrusted-cancel");
    QvelProjectNodeServer node(setting(appUrl(), policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt, session),
                               window->services());
    QString status;
    EXPECT_EQ(connect(node,
                      [&](QvelCertificateDialog& d) {
                          EXPECT_EQ(d.windowTitle(), "Certificate Validation");
                          status = d.form().label_validationError->text();
                          d.form().buttonBox->button(QDialogButtonBox::Cancel)->click();
                          return d.result();
                      }),
              QvelConnectionStatus::Disconnected);
    EXPECT_EQ(m_shown, 1);
    EXPECT_TRUE(status.contains("BadCertificateUntrusted")) << status.toStdString();
    EXPECT_GE(logCount("Connecting cancelled by user."), 1);
    EXPECT_TRUE(serviceLines(session, "CreateSessionRequest").isEmpty());
    EXPECT_EQ(QDir(m_trusted).entryList(QDir::Files), QStringList());
}

TEST_F(UntrustedServer, TemporaryAcceptConnectsWithoutTrusting)
{
    const QString session = uniqueSession("untrusted-temporary");
    QvelProjectNodeServer node(setting(appUrl(), policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt, session),
                               window->services());
    EXPECT_EQ(connect(node,
                      [](QvelCertificateDialog& d) {
                          d.form().checkBox_override->setChecked(true);
                          d.form().buttonBox->button(QDialogButtonBox::Ok)->click();
                          return d.result();
                      }),
              QvelConnectionStatus::Connected);
    EXPECT_EQ(QDir(m_trusted).entryList(QDir::Files), QStringList());
    qvtest::disconnectAndWait(node);
}

TEST_F(UntrustedServer, TrustingTheCertificateConnectsAndIsRemembered)
{
    const QString session = uniqueSession("untrusted-trust");
    QvelProjectNodeServer node(setting(appUrl(), policyBasic256Sha256, OpcUa_MessageSecurityMode_SignAndEncrypt, session),
                               window->services());
    QString caption;
    EXPECT_EQ(connect(node,
                      [&](QvelCertificateDialog& d) {
                          d.form().pushButton_trustServerCertificate->click();
                          caption = d.form().label_validationError->text();
                          EXPECT_TRUE(d.form().buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
                          d.form().buttonBox->button(QDialogButtonBox::Ok)->click();
                          return d.result();
                      }),
              QvelConnectionStatus::Connected);
    EXPECT_TRUE(caption.contains("#00aa00")) << caption.toStdString();
    QProcess openssl;
    openssl.start("openssl", {"x509", "-in", QV_TESTPKI_DIR "/server/server.pem", "-noout", "-fingerprint", "-sha1"});
    ASSERT_TRUE(openssl.waitForFinished());
    const QString fingerprint = QString::fromLatin1(openssl.readAllStandardOutput()).section('=', 1).trimmed().remove(':');
    EXPECT_EQ(QDir(m_trusted).entryList(QDir::Files), QStringList({"Quenvale Test server [" + fingerprint + "].der"}));
    qvtest::disconnectAndWait(node);
    ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Disconnected; }));

    // The trusted certificate verifies: a reconnect asks nothing.
    EXPECT_EQ(connect(node, [](QvelCertificateDialog&) { return int(QDialog::Rejected); }), QvelConnectionStatus::Connected);
    EXPECT_EQ(m_shown, 0);
    qvtest::disconnectAndWait(node);
}

TEST_F(ServerConnection, DeletingAConnectedNodeClosesItsSessionFirst)
{
    // Deleted alone, and with the main window whose project holds it.
    for (const bool withWindow : {false, true}) {
        SCOPED_TRACE(withWindow ? "with window" : "alone");
        const QString session = uniqueSession(withWindow ? "deleted-window" : "deleted");
        const QvelDiscoverySetting s = setting(appUrl(), policyNone, OpcUa_MessageSecurityMode_None, session);
        std::unique_ptr<QvelProjectNodeServer> alone;
        QvelProjectNodeServer* node = nullptr;
        if (withWindow) {
            node = window->projectModel()->addServer(s);
        } else {
            alone.reset(new QvelProjectNodeServer(s));
            node = alone.get();
        }
        node->connectServer(false);
        ASSERT_TRUE(qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
        if (withWindow)
            window.reset();
        else
            alone.reset();
        const QList<QJsonObject> closed = serviceLines(session, "CloseSessionRequest");
        ASSERT_EQ(closed.size(), 1);
        EXPECT_TRUE(closed.first().value("fields").toObject().value("deleteSubscriptions").toBool());
    }
}

TEST_F(ServerConnection, ClosingTheMainWindowEndsTheRetries)
{
    qvtest::VirtualClock clock;
    UaClientSdk::UaClock::setCurrent(&clock);
    clock.pause(); // the retry waits until the window is closed
    QvelDiscoverySetting s = setting(QStringLiteral("opc.tcp://127.0.0.1:1"), policyNone,
                                     OpcUa_MessageSecurityMode_None, uniqueSession("closed"));
    QvelProjectNodeServer* node = window->projectModel()->addServer(s);
    node->connectServer(true);
    ASSERT_TRUE(qvtest::waitFor([&] { return node->retryPending(); }));
    window->close();
    EXPECT_FALSE(node->retryPending());
    const int failures = logCount("Could not connect to server: ");
    clock.resume();
    qvtest::waitFor([] { return false; }, 200);
    EXPECT_EQ(logCount("Could not connect to server: "), failures);
    window.reset();
    UaClientSdk::UaClock::setCurrent(nullptr);
}

// The server's certificate names only "localhost" while the client connects to
// 127.0.0.1: the user ignores that once; after the server's restart the automatic
// reconnect meets the same error and goes on without a box.
TEST_F(ServerConnection, AnIgnoredHostNameErrorIsNotAskedAgainOnReconnect)
{
    const std::vector<std::string> options = {
        "--all-policies", "--certificate", QV_TESTPKI_DIR "/certs/srv-dns.pem",
        "--private-key", QV_TESTPKI_DIR "/certs/srv-dns.key", "--trust", QV_TESTPKI_DIR "/client/client.der",
        "--issuer", QV_TESTPKI_DIR "/ca/ca.pem", "--crl", QV_TESTPKI_DIR "/ca/ca.crl.pem"};
    auto server = std::make_unique<qvbench::TestServer>(options);
    const std::string url = server->url();
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(url).port);
    int asked = 0;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        if (r.title == QLatin1String("Connect Error") && r.text.contains(QLatin1String("BadCertificateHostNameInvalid"))) {
            ++asked;
            return QMessageBox::Ignore;
        }
        return unexpectedPrompt(r);
    });
    QvelProjectNodeServer node(setting(QString::fromStdString(url), policyBasic256Sha256,
                                       OpcUa_MessageSecurityMode_SignAndEncrypt, uniqueSession("hostname")),
                               window->services());
    node.connectServer(false);
    ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::Connected; }, 30000))
        << "state " << static_cast<int>(node.state());
    EXPECT_EQ(asked, 1);

    server.reset();
    ASSERT_TRUE(qvtest::waitFor([&] { return node.state() == QvelConnectionStatus::ConnectionInterrupted; }, 30000));
    std::vector<std::string> again = options;
    again.insert(again.end(), {"--port", port});
    server = std::make_unique<qvbench::TestServer>(again);
    EXPECT_TRUE(qvtest::waitFor(
        [&] {
            return node.state() == QvelConnectionStatus::Connected
                || node.state() == QvelConnectionStatus::NewSessionCreated;
        },
        60000))
        << "state " << static_cast<int>(node.state());
    EXPECT_EQ(asked, 1);
    // The session answers again.
    UaClientSdk::ServiceSettings service;
    UaReadValueIds ids;
    ids.create(1);
    UaNodeId(OpcUa_UInt32(2258), 0).copyTo(&ids[0].NodeId);
    ids[0].AttributeId = OpcUa_Attributes_Value;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_NE(node.session(), nullptr);
    UaStatus read;
    qvtest::beside(
        [&] { read = node.session()->read(service, 0, OpcUa_TimestampsToReturn_Both, ids, values, diagnostics); });
    EXPECT_TRUE(read.isGood());
    qvtest::disconnectAndWait(node);
}

// A server that stops answering while the node connects (its CreateMonitoredItems for
// the model-change events leaves it busy for a minute): the disconnect, with the
// usual ten-second call time-out, ends within three seconds.
TEST_F(ServerConnection, DisconnectFromAServerThatStoppedAnsweringEndsWithinThreeSeconds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath("stopped.services");
    auto server = std::make_unique<qvbench::TestServer>(
        std::vector<std::string>{"--certificate", QV_TESTPKI_DIR "/server/server.pem", "--private-key",
                                 QV_TESTPKI_DIR "/server/server.key", "--slow-create-items", "60000",
                                 "--service-log", log.toStdString()});
    window->setSetting(QStringLiteral("General.CallTimeout"), 10000);
    window->setSetting(QStringLiteral("General.SubscribeForModelChangeEvents"), true);
    const QString session = uniqueSession("stopped");
    QvelProjectNodeServer node(setting(QString::fromStdString(server->url()), policyNone,
                                       OpcUa_MessageSecurityMode_None, session),
                               window->services());
    node.connectServer(false);
    ASSERT_TRUE(qvtest::waitFor(
        [&] { return !qvtest::serviceLines(log, session, "CreateMonitoredItemsRequest").isEmpty(); }, 30000));
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(qvtest::disconnectAndWait(node));
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(node.state(), QvelConnectionStatus::Disconnected);
}


// Quit with a connected server whose session's end is held by a Publish handler: the
// program cleans up the stack only once that end, handed to a step thread, is over.
// Before, the stack was cleaned up under the session still ending.
TEST(QuenvaleQuit, TheStackOutlivesASessionsHeldEnd)
{
    qvtest::answerUpdateQuestion();
    ASSERT_TRUE(qvtest::seedTestPki(QStringLiteral(QV_TESTPKI_DIR)));
    HeldPublish& held = HeldPublish::instance();
    {
        std::lock_guard<std::mutex> lock(held.mutex);
        held.armed = held.held = held.released = false;
    }
    KeepAlives keepAlives;
    bool ready = false;
    QStringList why;
    std::thread fallback;
    QuenvaleHooks hooks;
    hooks.shown = [&](QvelQuenvale* w) {
        QvelDiscoverySetting s;
        s.setServerUrl(appUrl());
        s.setSecurityPolicy(QLatin1String(policyNone));
        s.setSecurityMode(OpcUa_MessageSecurityMode_None);
        s.displayName = QStringLiteral("app");
        s.sessionName = uniqueSession("quit-held");
        QvelProjectNodeServer* node = w->projectModel()->addServer(s);
        node->connectServer(false);
        // The window closes once this returns, whatever it got to.
        std::shared_ptr<void> closeLater(nullptr, [w](void*) { QTimer::singleShot(0, w, &QWidget::close); });
        if (!qvtest::waitFor([&] { return node->state() == QvelConnectionStatus::Connected; })) {
            QMetaObject::invokeMethod(w->logModel(), "internalAddLog");
            for (const QvelLogEntry& e : w->logModel()->entries())
                why << e.message;
            return;
        }
        UaClientSdk::setPublishHandlerHook(&HeldPublish::hook);
        UaClientSdk::SubscriptionSettings requested;
        requested.publishingInterval = 50;
        requested.maxKeepAliveCount = 1;
        UaClientSdk::ServiceSettings settings;
        UaClientSdk::UaSubscription* subscription = nullptr;
        if (!node->session()->createSubscription(settings, &keepAlives, 1, requested, OpcUa_True, &subscription).isGood())
            return;
        std::unique_lock<std::mutex> lock(held.mutex);
        held.armed = true;
        ready = held.changed.wait_for(lock, std::chrono::seconds(20), [&] { return held.held; });
        fallback = std::thread([&] {
            std::unique_lock<std::mutex> lock(held.mutex);
            held.changed.wait_for(lock, std::chrono::seconds(5), [&] { return held.released; });
            held.released = true;
            held.changed.notify_all();
        });
    };
    char arg0[] = "quenvale";
    char* argv0[] = {arg0, nullptr};
    const int rc = quenvaleMain(1, argv0, hooks);
    const bool endedFirst = [&] {
        std::lock_guard<std::mutex> lock(held.mutex);
        return held.released;
    }();
    held.release();
    if (fallback.joinable())
        fallback.join();
    UaClientSdk::setPublishHandlerHook(nullptr);
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(ready) << why.join('|').toStdString();
    EXPECT_TRUE(endedFirst) << "the program cleaned up the stack before the session had ended";
}
