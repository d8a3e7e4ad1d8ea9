// A subscription page of the devices plug-in (a UA server's connection page) on the scripted fake stack at a Disconnect:
// its steps that begin late (held at their start, as a pool thread under load would
// begin them) find the subscription the session deleted gone and ask nothing.
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelflow.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>
#include <qvtest/stephold.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include <functional>
#include <memory>

#include "fakeendpoint.h"
#include "fakesession.h"
#include "flowwait.h"
#include "qveluaserverwidget.h"
#include "qveldevicesplugin.h"
#include <quenvale/qvelloglevel.h>

namespace {

class LivesApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? m_session : nullptr; }
    UaClientSdk::UaSession* m_session = nullptr;
};

std::size_t subscriptionCalls()
{
    return uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size() +
           uafake::requests(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType).size() +
           uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size();
}

class DevicesPageLives : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaClientSdk::UaSession(m_state));
        lives.attach(m_session.get(), m_state);
        app.m_session = m_session.get();
        app.addServer(1, QStringLiteral("Fake"));
        app.setSetting(QStringLiteral("General.CallTimeout"), 2000);
        app.setSetting(QStringLiteral("DevicesPlugin.PublishingInterval"), 500.0);
        app.setSetting(QStringLiteral("DevicesPlugin.SamplingInterval"), 250.0);
        plugin.initialize(&app);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(61));
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, qvtest::CreatedItems(700).responder());
        page.reset(new QvelUaServerWidget(&app, nullptr));
        page->setNode(UaNodeId(UaString("Devices.Gateway.Connections.C1"), 1), 0, QStringList(), 1);
        ASSERT_TRUE(qvtest::settle(*page));
        page->setActive(true, false);
        ASSERT_TRUE(qvtest::settle(*page));
        ASSERT_NE(page->currentSubscription(), nullptr);
        ASSERT_EQ(uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size(), 1u);
    }
    void TearDown() override
    {
        page.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        uafake::release();
        app.m_session = nullptr;
        m_session.reset();
        if (m_state)
            m_state->release();
        m_state = nullptr;
        plugin.cleanup();
    }

    qvtest::SessionLives lives;
    LivesApplication app;
    QvelDevicesPlugin plugin;
    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    std::unique_ptr<QvelUaServerWidget> page;
};

// The items' creation and deletion, the subscription's deletion and the page's end begin
// only after the session's disconnect deleted the subscription: none goes through it, and
// nothing is logged as failed.
TEST_F(DevicesPageLives, StepsBegunAfterADisconnectUseNoSubscriptionItDeleted)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<QvelUaServerWidget>&, QvelFlows&)> start;
    } cases[] = {
        {"create items",
         [](std::unique_ptr<QvelUaServerWidget>& p, QvelFlows& flows) {
             QvelUaServerWidget* const page = p.get();
             flows.start([page](QvelFlow& flow) { page->createMonitoredItems(flow); });
         }},
        {"switched off", [](std::unique_ptr<QvelUaServerWidget>& p, QvelFlows&) { p->setActive(false, false); }},
        {"closed", [](std::unique_ptr<QvelUaServerWidget>& p, QvelFlows&) { p.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::size_t before = subscriptionCalls();
        const int logged = app.log().size();
        {
            QvelFlows flows;
            qvtest::StepHold hold;
            c.start(page, flows);
            ASSERT_TRUE(hold.waitHeld());
            qvtest::disconnectWhileTheWindowWaits(*m_session);
            hold.release();
            EXPECT_TRUE(qvtest::stepsEnded());
            EXPECT_TRUE(qvtest::waitFor([&] { return !flows.busy() && (!page || !page->busy()); }));
        }
        EXPECT_EQ(subscriptionCalls(), before);
        const auto log = app.log();
        for (int k = logged; k < log.size(); ++k)
            EXPECT_LT(log.at(k).level, int(QvelLogLevel::Error)) << log.at(k).message.toStdString();
    }
}

// The page lets go of its subscription while the session still holds it: after the
// subscription's life ended (the session deletes it later in its disconnect), after a Bad
// status, or with the server gone (the session's deletion still under way). An answer
// the server sent before reaches what the subscription reports to, which is not gone.
TEST_F(DevicesPageLives, ADataChangeAfterThePageLetGoReachesNoRelayThatWent)
{
    const struct
    {
        const char* name;
        std::function<void()> letGo;
    } cases[] = {
        {"closed after the life's end",
         [this] {
             lives.connectionStatusChanged(0, UaClientSdk::UaClient::Disconnected);
             page.reset();
         }},
        {"switched off after the life's end, then closed",
         [this] {
             lives.connectionStatusChanged(0, UaClientSdk::UaClient::Disconnected);
             page->setActive(false, false);
             ASSERT_TRUE(qvtest::settle(*page));
             page.reset();
         }},
        {"left the server after the life's end",
         [this] {
             lives.connectionStatusChanged(0, UaClientSdk::UaClient::Disconnected);
             page->leaveServer();
         }},
        {"closed after a Bad status",
         [this] {
             page->subscriptionStatusChanged(0, UaStatus(OpcUa_BadTimeout));
             EXPECT_TRUE(qvtest::waitFor([this] { return page->currentSubscription() == nullptr; }));
             page.reset();
         }},
        {"closed with the server gone",
         [this] {
             app.m_session = nullptr;
             page.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        qvtest::HeldDataChange change;
        ASSERT_TRUE(change.answerHeld(m_state, 61));
        c.letGo();
        EXPECT_TRUE(qvtest::stepsEnded());
        EXPECT_TRUE(change.delivered(m_state));
        // As the connection does at the server's end: the objects go, and what they reported to.
        qvtest::disconnectWhileTheWindowWaits(*m_session);
    }
}

} // namespace
