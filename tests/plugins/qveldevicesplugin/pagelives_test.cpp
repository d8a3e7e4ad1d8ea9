// A subscription page of the devices plug-in (a UA server's connection page) on the scripted fake stack at a Disconnect:
// its steps that begin late (held at their start, as a pool thread under load would
// begin them) find the subscription the session deleted gone and ask nothing.
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelflow.h>
#include <qvtest/fakeapplication.h>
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
        lives.session = m_session.get();
        {
            UaMutexGuard guard(&m_state->mutex());
            m_state->status().callback = &lives;
        }
        app.m_session = m_session.get();
        app.addServer(1, QStringLiteral("Fake"));
        app.setSetting(QStringLiteral("General.CallTimeout"), 2000);
        app.setSetting(QStringLiteral("DevicesPlugin.PublishingInterval"), 500.0);
        app.setSetting(QStringLiteral("DevicesPlugin.SamplingInterval"), 250.0);
        plugin.initialize(&app);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, [](const uafake::Request& request) {
            auto* r = uafake::create<OpcUa_CreateSubscriptionResponse>(
                &OpcUa_CreateSubscriptionResponse_EncodeableType);
            const auto& asked = request.as<OpcUa_CreateSubscriptionRequest>();
            r->SubscriptionId = 61;
            r->RevisedPublishingInterval = asked.RequestedPublishingInterval;
            r->RevisedLifetimeCount = asked.RequestedLifetimeCount;
            r->RevisedMaxKeepAliveCount = asked.RequestedMaxKeepAliveCount;
            return uafake::Answer::response(&OpcUa_CreateSubscriptionResponse_EncodeableType, r);
        });
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, [](const uafake::Request& request) {
            const auto& items = request.as<OpcUa_CreateMonitoredItemsRequest>();
            auto* r = uafake::create<OpcUa_CreateMonitoredItemsResponse>(
                &OpcUa_CreateMonitoredItemsResponse_EncodeableType);
            r->NoOfResults = items.NoOfItemsToCreate;
            r->Results = qvtest::allocate<OpcUa_MonitoredItemCreateResult>(items.NoOfItemsToCreate);
            for (OpcUa_Int32 i = 0; i < items.NoOfItemsToCreate; ++i) {
                OpcUa_MonitoredItemCreateResult_Initialize(&r->Results[i]);
                r->Results[i].MonitoredItemId = 700 + OpcUa_UInt32(i);
            }
            return uafake::Answer::response(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, r);
        });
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

} // namespace
