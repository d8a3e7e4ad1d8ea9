// The image viewer's document on the scripted fake stack at a Disconnect: its steps that
// begin late (held at their start, as a pool thread under load would begin them) find
// the subscription the session deleted gone and ask nothing, and a plain Disconnect
// logs no failure.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelsteppool.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>
#include <qvtest/stephold.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include "fakesession.h"
#include "qvelimage.h"
#include "qvelimageviewerplugin.h"

using namespace UaClientSdk;

namespace {

class FakeStackApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? current : nullptr; }
    UaSession* current = nullptr;
};

template <typename T>
T* allocArray(OpcUa_Int32 count)
{
    return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * count)));
}

std::size_t sent(const OpcUa_EncodeableType* type)
{
    return uafake::requests(type).size();
}

template <typename Response>
uafake::Answer goodAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count)
{
    auto* r = uafake::create<Response>(type);
    r->NoOfResults = count;
    r->Results = allocArray<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = OpcUa_Good;
    return uafake::Answer::response(type, r);
}

bool stepsEnded()
{
    return qvtest::waitFor(
        [] { return !QvelGuiQueue::servingWorkRunning() && QvelStepPool::instance().waitForIdle(0); });
}

class ImageViewerFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaSession(m_state));
        lives.attach(m_session.get(), m_state);
        app.current = m_session.get();
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(77));
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                        qvtest::CreatedItems(900).grantSampling().responder());
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [](const uafake::Request& request) {
            return goodAnswer<OpcUa_DeleteSubscriptionsResponse>(
                &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                request.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds);
        });
        uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& request) {
            return goodAnswer<OpcUa_DeleteMonitoredItemsResponse>(
                &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
                request.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
        });
        m_logged = app.log().size();

        ASSERT_TRUE(dir.isValid());
        viewer.reset(new QvelImage(QString()));
        {
            QSettings project(dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
            project.setValue(QStringLiteral("ProjectServerId"), 1u);
            project.setValue(QStringLiteral("NodeId"), QStringLiteral("ns=2;i=7"));
            viewer->restoreSettings(&project, ServerIdMap{{1, 1}});
        }
        viewer->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        ASSERT_TRUE(qvtest::waitFor([this] { return viewer->subscribed() && !viewer->busy(); }));
        ASSERT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), 1u);
    }
    void TearDown() override
    {
        viewer.reset();
        EXPECT_TRUE(stepsEnded());
        uafake::release();
        app.current = nullptr;
        m_session.reset();
        if (m_state)
            m_state->release();
        plugin.cleanup();
    }

    // The requests the view sent since the disconnect, of the kinds a view sends.
    std::size_t viewRequests() const
    {
        std::size_t n = 0;
        for (const OpcUa_EncodeableType* type :
             {&OpcUa_ModifySubscriptionRequest_EncodeableType, &OpcUa_CreateMonitoredItemsRequest_EncodeableType,
              &OpcUa_ModifyMonitoredItemsRequest_EncodeableType, &OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
              &OpcUa_CreateSubscriptionRequest_EncodeableType})
            n += sent(type);
        return n;
    }
    // The errors logged since the set-up.
    int errors()
    {
        int n = 0;
        const auto log = app.log();
        for (int k = m_logged; k < log.size(); ++k) {
            const auto& entry = log.at(k);
            if (entry.level >= QvelLogLevel::Error) {
                ADD_FAILURE() << entry.message.toStdString();
                ++n;
            }
        }
        return n;
    }

    QTemporaryDir dir;
    int m_logged = 0;
    qvtest::SessionLives lives;
    FakeStackApplication app;
    QvelImageViewerPlugin plugin;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    std::unique_ptr<QvelImage> viewer;
};

// Each call through the subscription, and the end's hand-off that deletes it, begins only
// after the session's disconnect deleted the object: none goes through it, nothing fails.
TEST_F(ImageViewerFake, StepsBegunAfterADisconnectUseNoSubscriptionItDeleted)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<QvelImage>&)> start;
    } cases[] = {
        {"apply", [](std::unique_ptr<QvelImage>& v) { v->applyChanges(); }},
        {"modify item", [](std::unique_ptr<QvelImage>& v) { v->modifyMonitoredItem(); }},
        {"create item", [](std::unique_ptr<QvelImage>& v) { v->createMonitoredItem(); }},
        {"clear", [](std::unique_ptr<QvelImage>& v) { v->clear(); }},
        {"close", [](std::unique_ptr<QvelImage>& v) { v.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::size_t before = viewRequests();
        {
            qvtest::StepHold hold;
            c.start(viewer);
            ASSERT_TRUE(hold.waitHeld());
            qvtest::disconnectWhileTheWindowWaits(*m_session);
            hold.release();
            EXPECT_TRUE(stepsEnded());
        }
        if (viewer) {
            EXPECT_TRUE(qvtest::waitFor([this] { return !viewer->busy(); }));
        }
        EXPECT_EQ(viewRequests(), before);
        EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
        EXPECT_EQ(errors(), 0);
    }
}

// The session's Disconnected report ended the subscription's life (or the server's session
// went from the application) and the view forgot the subscription or went, but the
// session deletes it only later: an answer the server sent before reaches the link the
// subscription reports to, which stays until the session has deleted it.
TEST_F(ImageViewerFake, AnAnswerAfterTheSubscriptionWasLetGoReachesNoLinkThatWent)
{
    const struct
    {
        const char* name;
        std::function<void()> letGo;
    } cases[] = {
        {"closed once the life ended", [] {}},
        {"cleared once the life ended, then closed", [this] { viewer->clear(); }},
        {"closed with its session gone from the application", [this] { app.current = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        qvtest::DeliveredAnswers delivered;
        // Answered by the server, its answer still on the way.
        uafake::push(&OpcUa_PublishRequest_EncodeableType,
                     uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, qvtest::publishAnswer(77, 1))
                         .hold());
        m_state->sendPublishRequests(false, true);
        ASSERT_TRUE(uafake::waitForHeld(1));
        lives.connectionStatusChanged(0, UaClient::Disconnected);
        c.letGo();
        EXPECT_TRUE(qvtest::waitFor([this] { return !viewer->busy(); }));
        viewer.reset();
        ASSERT_TRUE(stepsEnded());
        const int before = delivered.count();
        uafake::release();
        EXPECT_TRUE(delivered.waitForMore(before));
        m_state->waitForPublishHandlers();
        EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
        // The link goes once the session has deleted the subscription.
        qvtest::disconnectWhileTheWindowWaits(*m_session);
    }
}

// A plain Disconnect, the server answering at once: the session's end took the
// subscription along, so the view deletes nothing and logs no failure; the next connect
// subscribes again.
TEST_F(ImageViewerFake, APlainDisconnectLogsNoFailure)
{
    qvtest::disconnectWhileTheWindowWaits(*m_session);
    viewer->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_TRUE(qvtest::waitFor([this] { return !viewer->busy(); }));
    EXPECT_TRUE(stepsEnded());
    EXPECT_FALSE(viewer->subscribed());
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
}

} // namespace
