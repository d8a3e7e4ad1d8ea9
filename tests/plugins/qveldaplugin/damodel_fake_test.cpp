// The data access model against a session on the scripted fake stack: failing and
// odd CreateMonitoredItems answers, a Bad subscription status, writes, and a
// failing DeleteSubscriptions.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qvtest/waitfor.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>
#include <qvtest/stephold.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>

#include <chrono>
#include <functional>
#include <thread>

#include "fakesession.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "prompttesting.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"

using namespace UaClientSdk;

namespace {

class SessionApplication : public qvtest::FakeApplication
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

uafake::Answer subscriptionAnswer(const uafake::Request& request)
{
    static OpcUa_UInt32 next = 100;
    return qvtest::createdSubscription(request, ++next);
}

// Results by request position: an id of 0 with a status, or the id.
uafake::Answer itemsAnswer(const uafake::Request& request, const std::vector<std::pair<OpcUa_UInt32, OpcUa_StatusCode>>& script)
{
    std::vector<OpcUa_UInt32> ids;
    std::vector<OpcUa_StatusCode> statuses;
    for (const auto& result : script) {
        ids.push_back(result.first);
        statuses.push_back(result.second);
    }
    return qvtest::CreatedItems(1000)
        .byClientHandle()
        .grantSampling()
        .queueSize(1)
        .ids(std::move(ids))
        .statuses(std::move(statuses))
        .answer(request);
}

template <typename Response>
uafake::Answer statusAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count, OpcUa_StatusCode status = OpcUa_Good)
{
    auto* r = uafake::create<Response>(type);
    r->NoOfResults = count;
    r->Results = allocArray<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = status;
    return uafake::Answer::response(type, r);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

using qvtest::waitFor;

class DaModelFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        {
            UaMutexGuard guard(&m_state->mutex());
            m_state->serverLimits().maxArrayLength = 65536;
        }
        m_session.reset(new UaSession(m_state));
        lives.attach(m_session.get(), m_state);
        app.current = m_session.get();
        app.addServer(1, QStringLiteral("One"));
        app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 500.0);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, subscriptionAnswer);
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                        [](const uafake::Request& r) { return itemsAnswer(r, {}); });
        uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
            return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
                &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
                r.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
        });
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [](const uafake::Request& r) {
            return statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                r.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds);
        });
        model.reset(new QvelDaModel(&app, false, nullptr));
    }
    void TearDown() override
    {
        model.reset();
        // The model's end hands the deletion of its subscriptions to a step: the
        // session stays until it has ended, as a server's connection keeps it.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        uafake::release();
        app.current = nullptr;
        m_session.reset();
        m_state->release();
        plugin.cleanup();
    }
    void add(std::initializer_list<OpcUa_UInt32> ids)
    {
        QList<QvelDaItem> items;
        for (OpcUa_UInt32 id : ids) {
            QvelDaItem item;
            item.nodeId = UaNodeId(id, 2);
            item.monitoringParameters.SamplingInterval = 100.0;
            items.append(item);
        }
        model->addItems(1, items);
        answered();
    }
    // The model's calls run on its worker: their answers have been taken.
    void answered()
    {
        EXPECT_TRUE(waitFor([&] { return !model->callsPending(); }));
        settle();
    }
    std::size_t sent(const OpcUa_EncodeableType* type) { return uafake::requests(type).size(); }
    int logged(const QString& part, int level = -1)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) && (level < 0 || entry.level == level) ? 1 : 0;
        return n;
    }
    QString text(int row, int column) { return model->data(model->index(row, column)).toString(); }
    // An Int32 value for a row, as the SDK would hand it over.
    void notify(int row, OpcUa_Int32 value)
    {
        UaMonitoredItemNotifications list;
        list.create(1);
        list[0].ClientHandle = model->item(row).monitoringParameters.ClientHandle;
        UaVariant v;
        v.setInt32(value);
        v.copyTo(&list[0].Value.Value);
        model->dataChange(0, list, UaDiagnosticInfos());
        settle();
    }

    SessionApplication app;
    QvelDaPlugin plugin;
    qvtest::SessionLives lives;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    std::unique_ptr<QvelDaModel> model;
};

TEST_F(DaModelFake, DropCreatesSubscriptionAndItems)
{
    add({1, 2});
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), 1u);
    const auto items = uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->as<OpcUa_CreateMonitoredItemsRequest>().NoOfItemsToCreate, 2);
    EXPECT_EQ(items[0]->as<OpcUa_CreateMonitoredItemsRequest>().TimestampsToReturn, OpcUa_TimestampsToReturn_Both);
    EXPECT_NE(model->item(0).monitoredItemId, 0u);
    EXPECT_EQ(text(0, 8), QStringLiteral("BadWaitingForInitialData"));
    EXPECT_EQ(app.projectModified, 1);

    // Removing the last row deletes the items and the subscription.
    ASSERT_TRUE(model->removeRows(0, 2));
    answered();
    EXPECT_EQ(sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType), 1u);
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_EQ(logged(QStringLiteral("Deleting subscription succeeded [ret = 0x00000000]"), 30), 1);
}

// A call that fails as a whole, and a call of one item refused as too large (which
// cannot be made smaller): the rows stay, offline, with the status, until the next connect.
TEST_F(DaModelFake, FailedCreateMonitoredItemsKeepsEveryRow)
{
    const struct
    {
        OpcUa_StatusCode fault;
        std::initializer_list<OpcUa_UInt32> ids;
    } cases[] = {{OpcUa_BadInternalError, {1, 2}}, {OpcUa_BadTooManyOperations, {1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        model.reset(new QvelDaModel(&app, false, nullptr));
        const int rows = int(c.ids.size());
        const int failures = logged(QStringLiteral("CreateMonitoredItems failed"), 100);
        const std::size_t calls = sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
        uafake::push(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, uafake::Answer::fault(c.fault));
        add(c.ids);
        ASSERT_EQ(model->rowCount(), rows);
        EXPECT_EQ(model->item(0).connectionStatus, 0);
        EXPECT_EQ(model->item(rows - 1).monitoredItemId, 0u);
        EXPECT_EQ(model->item(0).value.statusCode(), c.fault);
        EXPECT_EQ(logged(QStringLiteral("CreateMonitoredItems failed"), 100), failures + 1);
        EXPECT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), calls + 1);
        // The next connect creates them again, in their places.
        model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
        answered();
        ASSERT_EQ(model->rowCount(), rows);
        EXPECT_NE(model->item(0).monitoredItemId, 0u);
        EXPECT_NE(model->item(rows - 1).monitoredItemId, 0u);
        EXPECT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), calls + 2);
    }
}

TEST_F(DaModelFake, BadAndRepeatedItemResultsDropOnlyNewRows)
{
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
        return itemsAnswer(r, {{7, OpcUa_Good}, {0, OpcUa_BadNodeIdUnknown}, {7, OpcUa_Good}});
    });
    add({1, 2, 3});
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->item(0).nodeId, UaNodeId(1, 2));
    EXPECT_EQ(logged(QStringLiteral("Item [NS2|Numeric|2] failed [ret = 0x80340000]"), 100), 1);
    EXPECT_EQ(logged(QStringLiteral("Item [NS2|Numeric|3] has MonitoredItemId 7 that is already used"), 100), 1);
    // Handles still find the surviving row.
    notify(0, 9);
    EXPECT_EQ(text(0, 4), QStringLiteral("9"));
}

TEST_F(DaModelFake, ReconnectKeepsRowsWhoseItemFails)
{
    add({1, 2});
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    answered();
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_EQ(model->item(0).monitoredItemId, 0u);
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, [](const uafake::Request& r) {
        return itemsAnswer(r, {{0, OpcUa_BadNodeIdUnknown}});
    });
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    answered();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0).monitoredItemId, 0u);
    EXPECT_EQ(text(0, 8), QStringLiteral("BadNodeIdUnknown"));
    EXPECT_NE(model->item(1).monitoredItemId, 0u);
}

TEST_F(DaModelFake, BadSubscriptionStatusRecreatesOffTheGuiThread)
{
    add({1});
    const OpcUa_UInt32 handle = model->serverSubscription(1).clientSubscriptionHandle;
    // The new subscription's answer is held: the GUI thread goes on meanwhile.
    uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(subscriptionAnswer(r).hold()); });
    std::thread sdk([&] { model->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadTimeout)); });
    sdk.join();
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), 1u); // nothing on the SDK thread
    settle();
    EXPECT_EQ(text(0, 8), QStringLiteral("BadCommunicationError"));
    // The calls are steps of one flow after another: the GUI thread serves meanwhile.
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
    EXPECT_EQ(model->item(0).monitoredItemId, 0u);
    uafake::release();
    ASSERT_TRUE(waitFor([&] { return model->item(0).monitoredItemId != 0; }));
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), 2u);
    EXPECT_EQ(sent(&OpcUa_CreateMonitoredItemsRequest_EncodeableType), 2u);
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    EXPECT_NE(text(0, 8), QStringLiteral("BadCommunicationError"));
    EXPECT_NE(model->serverSubscription(1).clientSubscriptionHandle, handle);
    // Values reach the row through the new subscription's handles as before.
    notify(0, 5);
    EXPECT_EQ(text(0, 4), QStringLiteral("5"));
    // A status that is not Bad is only logged.
    model->subscriptionStatusChanged(model->serverSubscription(1).clientSubscriptionHandle, UaStatus(0x40000000));
    settle();
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), 2u);
}

// The model (its document) closed while a re-creation runs: the subscription the
// step made is deleted after it, so nothing reports to the dead model.
TEST_F(DaModelFake, ClosingDuringARecreationDeletesTheNewSubscription)
{
    add({1});
    const OpcUa_UInt32 handle = model->serverSubscription(1).clientSubscriptionHandle;
    uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(subscriptionAnswer(r).hold()); });
    std::thread sdk([&] { model->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadTimeout)); });
    sdk.join();
    settle();
    // The calls are steps of one flow after another: the GUI thread serves meanwhile.
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
    std::thread answer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        uafake::release();
    });
    model.reset();
    answer.join();
    // Deleted beside the window, once the creation that made it has ended.
    EXPECT_TRUE(waitFor([&] { return sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType) == 2u; }));
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), 2u);
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
}

// A disconnect while the re-creation runs: its late subscription is not taken but
// deleted, and the rows stay offline.
TEST_F(DaModelFake, DisconnectDuringARecreationDropsItsSubscription)
{
    add({1});
    const OpcUa_UInt32 handle = model->serverSubscription(1).clientSubscriptionHandle;
    uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(subscriptionAnswer(r).hold()); });
    model->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadTimeout));
    settle();
    // The calls are steps of one flow after another: the GUI thread serves meanwhile.
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    uafake::release();
    ASSERT_TRUE(waitFor([&] { return sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType) == 2u; }));
    settle();
    EXPECT_EQ(model->serverSubscription(1).subscription, nullptr);
    EXPECT_EQ(model->item(0).connectionStatus, 0);
    EXPECT_EQ(model->item(0).monitoredItemId, 0u);
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
}

TEST_F(DaModelFake, FailingDeleteSubscriptionsLeavesNothingBehind)
{
    add({1});
    uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadInternalError));
    ASSERT_TRUE(model->removeRows(0, 1));
    answered();
    EXPECT_EQ(logged(QStringLiteral("Deleting subscription failed"), 100), 1);
    EXPECT_EQ(model->serverSubscription(1).subscription, nullptr);
    // The session forgot it too, so no publish answer can reach the model.
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
}

// Removing the server removes its rows, then its session ends, which takes the
// subscription along: the deletion handed to a step then finds no session, which is
// no failure to show.
TEST_F(DaModelFake, RemovingTheServerLeavesItsSubscriptionToTheSessionsEnd)
{
    add({1});
    model->removeServerItems(1);
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    answered();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(logged(QStringLiteral("Deleting subscription"), 100), 0);
}

// The server removed while its view is live, its session ending beside the model: the
// deletions of the view's items and subscription go with the session however their
// steps find it, and none of that is a failure to show. What the server was asked and
// answered with a failure still is.
enum class Removal {
    StepsWaitBehindAHeldCall, // they run once the session is let go: they find none
    SessionNotConnected,      // they hold the session, whose disconnect has begun
    ServerFailsTheDeletions,  // the session answers, with failures
};
struct RemovalCase
{
    const char* name;
    Removal removal;
    int itemsSent;  // DeleteMonitoredItems requests
    int errors;     // error lines about the deletions
};
void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
class DaModelRemoval : public DaModelFake, public ::testing::WithParamInterface<RemovalCase>
{
};

TEST_P(DaModelRemoval, EndsWithTheSessionWithoutAFailureOfItsOwn)
{
    const RemovalCase& c = GetParam();
    add({1, 2});
    switch (c.removal) {
    case Removal::StepsWaitBehindAHeldCall:
        // A write of the first row's value, whose type its first value told.
        notify(0, 1);
        uafake::push(&OpcUa_WriteRequest_EncodeableType,
                     std::move(statusAnswer<OpcUa_WriteResponse>(&OpcUa_WriteResponse_EncodeableType, 1).hold()));
        ASSERT_TRUE(model->setData(model->index(0, 4), QStringLiteral("42"), Qt::EditRole));
        ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
        model->removeServerItems(1);
        uafake::release();
        break;
    case Removal::SessionNotConnected:
    case Removal::ServerFailsTheDeletions:
        if (c.removal == Removal::SessionNotConnected) {
            UaMutexGuard guard(&m_state->mutex());
            m_state->status().connected = false;
        } else {
            uafake::push(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType,
                         uafake::Answer::fault(OpcUa_BadInternalError));
            uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType,
                         uafake::Answer::fault(OpcUa_BadInternalError));
        }
        // The rows go while the session is still the server's, so that the steps take
        // it; their answers find the server gone, as after a removal.
        ASSERT_TRUE(model->removeRows(0, 2));
        app.current = nullptr;
        break;
    }
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    answered();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(int(sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType)), c.itemsSent);
    EXPECT_EQ(logged(QStringLiteral("DeleteMonitoredItem"), 100) + logged(QStringLiteral("Deleting subscription"), 100),
              c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DaModelRemoval,
    ::testing::Values(RemovalCase{"StepsWaitBehindAHeldCall", Removal::StepsWaitBehindAHeldCall, 0, 0},
                      RemovalCase{"SessionNotConnected", Removal::SessionNotConnected, 0, 0},
                      RemovalCase{"ServerFailsTheDeletions", Removal::ServerFailsTheDeletions, 1, 2}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// The user disconnects while the model's calls wait behind one under way (a write the
// server holds, then the deletion of a removed row's item): the session deletes its
// subscription objects at its end, before the window has taken the news, and the
// calls that still wait must not reach the server through one of them.
TEST_F(DaModelFake, CallsWaitingAtADisconnectUseNoSubscriptionItDeleted)
{
    add({1, 2});
    notify(0, 1);
    uafake::push(&OpcUa_WriteRequest_EncodeableType,
                 std::move(statusAnswer<OpcUa_WriteResponse>(&OpcUa_WriteResponse_EncodeableType, 1).hold()));
    ASSERT_TRUE(model->setData(model->index(0, 4), QStringLiteral("42"), Qt::EditRole));
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
    ASSERT_TRUE(model->removeRows(1, 1));
    qvtest::disconnectWhileTheWindowWaits(*m_session);
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    answered();
    EXPECT_EQ(model->rowCount(), 1);
    // The items went with the subscription: nothing was asked, and nothing failed.
    EXPECT_EQ(sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType), 0u);
    EXPECT_EQ(logged(QStringLiteral("DeleteMonitoredItem"), 100), 0);
}

// The items' deletion of removed rows, the subscription's deletion of the last ones and
// the model's end begin only after the session's disconnect deleted the subscription:
// none goes through it, and nothing is logged as failed.
TEST_F(DaModelFake, StepsBegunAfterADisconnectUseNoSubscriptionItDeleted)
{
    const struct
    {
        const char* name;
        std::function<void(std::unique_ptr<QvelDaModel>&)> start;
    } cases[] = {
        {"remove a row", [](std::unique_ptr<QvelDaModel>& m) { ASSERT_TRUE(m->removeRows(1, 1)); }},
        {"remove every row", [](std::unique_ptr<QvelDaModel>& m) { ASSERT_TRUE(m->removeRows(0, 2)); }},
        {"close", [](std::unique_ptr<QvelDaModel>& m) { m.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        add({1, 2});
        const std::size_t deletions = sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType) +
                                      sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType);
        const int before = app.log().size();
        {
            qvtest::StepHold hold;
            c.start(model);
            ASSERT_TRUE(hold.waitHeld());
            qvtest::disconnectWhileTheWindowWaits(*m_session);
            hold.release();
            EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        }
        if (model) {
            answered();
        }
        settle();
        EXPECT_EQ(sent(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType) +
                      sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType),
                  deletions);
        const auto log = app.log();
        for (int k = before; k < log.size(); ++k)
            EXPECT_LT(log.at(k).level, int(QvelLogLevel::Error)) << log.at(k).message.toStdString();
    }
}

// The model lets go of its subscription while the session still holds it: after the
// subscription's life ended (the session deletes it later in its disconnect), or with the
// server gone (its session's deletion still under way). An answer the server sent before
// reaches what the subscription reports to, which is not gone.
TEST_F(DaModelFake, ADataChangeAfterTheModelLetGoReachesNoRelayThatWent)
{
    const struct
    {
        const char* name;
        std::function<void()> letGo;
    } cases[] = {
        {"closed after the life's end",
         [this] {
             lives.connectionStatusChanged(0, UaClient::Disconnected);
             model.reset();
         }},
        {"every row removed after the life's end, then closed",
         [this] {
             lives.connectionStatusChanged(0, UaClient::Disconnected);
             ASSERT_TRUE(model->removeRows(0, 1));
             answered();
             model.reset();
         }},
        {"server removed, then closed",
         [this] {
             model->removeServerItems(1);
             EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
             answered();
             app.current = nullptr;
             model.reset();
         }},
        {"closed with the server gone",
         [this] {
             app.current = nullptr;
             model.reset();
         }},
        {"disconnected with the server gone, then closed",
         [this] {
             app.current = nullptr;
             model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
             model.reset();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        add({1});
        UaSubscription* subscription = model->serverSubscription(1).subscription;
        ASSERT_NE(subscription, nullptr);
        qvtest::HeldDataChange change;
        ASSERT_TRUE(change.answerHeld(m_state, subscription->subscriptionId()));
        c.letGo();
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        EXPECT_TRUE(change.delivered(m_state));
        // As the connection does at the server's end: the objects go, and what they reported to.
        qvtest::disconnectWhileTheWindowWaits(*m_session);
    }
}

TEST_F(DaModelFake, DestroyingTheModelDeletesItsSubscription)
{
    add({1});
    model.reset();
    // Said to the server beside the window, and logged when it has answered.
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Deleting subscription succeeded"), 30) == 1; }));
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 1u);
    UaMutexGuard guard(&m_state->mutex());
    EXPECT_TRUE(m_state->publish().subscriptions.empty());
}

TEST_F(DaModelFake, MonitoringModeFailuresAreErrors)
{
    add({1, 2});
    uafake::push(&OpcUa_SetMonitoringModeRequest_EncodeableType,
                 statusAnswer<OpcUa_SetMonitoringModeResponse>(&OpcUa_SetMonitoringModeResponse_EncodeableType, 1,
                                                               OpcUa_BadMonitoredItemIdInvalid));
    model->setMonitoringMode(QModelIndexList() << model->index(1, 0), OpcUa_MonitoringMode_Disabled);
    answered();
    const auto calls = uafake::requests(&OpcUa_SetMonitoringModeRequest_EncodeableType);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]->as<OpcUa_SetMonitoringModeRequest>().NoOfMonitoredItemIds, 1);
    EXPECT_EQ(logged(QStringLiteral("Item [NS2|Numeric|2] failed"), 100), 1);
    EXPECT_EQ(model->item(1).monitoringMode, OpcUa_MonitoringMode_Reporting);
}

TEST_F(DaModelFake, WritingTheValueColumn)
{
    add({1});
    notify(0, 1);

    std::vector<OpcUa_StatusCode> answers{OpcUa_Good, OpcUa_BadNotWritable};
    for (OpcUa_StatusCode answer : answers) {
        uafake::push(&OpcUa_WriteRequest_EncodeableType,
                     statusAnswer<OpcUa_WriteResponse>(&OpcUa_WriteResponse_EncodeableType, 1, answer));
        EXPECT_TRUE(model->setData(model->index(0, 4), QStringLiteral("42"), Qt::EditRole));
        answered();
    }
    const auto writes = uafake::requests(&OpcUa_WriteRequest_EncodeableType);
    ASSERT_EQ(writes.size(), 2u);
    const OpcUa_WriteValue& w = writes[0]->as<OpcUa_WriteRequest>().NodesToWrite[0];
    EXPECT_EQ(w.AttributeId, 13u);
    EXPECT_EQ(w.Value.Value.Datatype, OpcUa_Types_Int32);
    EXPECT_EQ(w.Value.Value.Value.Int32, 42);
    EXPECT_EQ(logged(QStringLiteral("Write to node 'NS2|Numeric|1' succeeded"), 30), 1);
    EXPECT_EQ(logged(QStringLiteral("Write to node 'NS2|Numeric|1' failed"), 100), 1);
    // Text that is no number sends nothing.
    EXPECT_FALSE(model->setData(model->index(0, 4), QStringLiteral("abc"), Qt::EditRole));
    EXPECT_EQ(uafake::requests(&OpcUa_WriteRequest_EncodeableType).size(), 2u);
    EXPECT_EQ(logged(QStringLiteral("Could not convert value to variant type"), 100), 1);
}

} // namespace

namespace {

// The server leaves the project while a call of the model waits on its session; the
// application then deletes the session once nothing uses it, as its connection does,
// and a new session takes the server id. No call of the model reaches the old one.
TEST_F(DaModelFake, RemovedSessionIsNotUsedAfterItsServerLeft)
{
    add({1});
    const OpcUa_UInt32 handle = model->serverSubscription(1).clientSubscriptionHandle;
    // The old subscription's deletion is held; the new subscription's creation waits behind it.
    uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [](const uafake::Request& r) {
        return std::move(statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                             &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                             r.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds)
                             .hold());
    });
    model->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadTimeout));
    settle();
    // The calls are steps of one flow after another: the GUI thread serves meanwhile.
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() >= 1; }, 5000));
    model->removeServerItems(1);
    EXPECT_EQ(model->rowCount(), 0);
    // The answer comes after the connection began to wait before it deletes its session.
    std::thread answer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        uafake::release();
    });
    EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    app.current = nullptr;
    m_session.reset();
    answer.join();
    const std::size_t created = sent(&OpcUa_CreateSubscriptionRequest_EncodeableType);

    // The server's session is made anew under the same id.
    m_session.reset(new UaSession(m_state));
    app.current = m_session.get();
    uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [](const uafake::Request& r) {
        return statusAnswer<OpcUa_DeleteSubscriptionsResponse>(&OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                                                               r.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds);
    });
    answered();
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), created);
    add({2});
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_NE(model->item(0).monitoredItemId, 0u);
    EXPECT_EQ(sent(&OpcUa_CreateSubscriptionRequest_EncodeableType), created + 1);
}

// A new session after a server restart: the view is told Connected before it hears
// that its subscription is gone. The rows' values are the old session's and must not
// show Good until the new items deliver.
TEST_F(DaModelFake, ValuesOfTheOldSessionAreNotShownAsGood)
{
    add({1, 2});
    notify(0, 7);
    notify(1, 8);
    ASSERT_EQ(text(0, 8), QStringLiteral("Good"));
    // The new items' creation is held, as a slow server's.
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(itemsAnswer(r, {}).hold()); });
    for (QvelConnectionStatus status : {QvelConnectionStatus::ConnectionInterrupted,
                                        QvelConnectionStatus::NewSessionCreated, QvelConnectionStatus::Connected}) {
        model->serverStatusChanged(1, status, NamespaceMap());
        settle();
        for (int row = 0; row < 2; ++row)
            EXPECT_NE(text(row, 8), QStringLiteral("Good")) << int(status) << " row " << row;
    }
    ASSERT_TRUE(waitFor([] { return uafake::heldCount() == 1; }));
    EXPECT_EQ(text(0, 4), QStringLiteral("7")); // still shown, not as current
    // What the old items still send finds no row.
    UaMonitoredItemNotifications late;
    late.create(1);
    late[0].ClientHandle = 0; // the first row's handle before the new session
    UaVariant v;
    v.setInt32(99);
    v.copyTo(&late[0].Value.Value);
    model->dataChange(0, late, UaDiagnosticInfos());
    settle();
    EXPECT_NE(text(0, 4), QStringLiteral("99"));
    EXPECT_NE(text(0, 8), QStringLiteral("Good"));
    uafake::release();
    answered();
    EXPECT_NE(model->item(0).monitoredItemId, 0u);
    EXPECT_EQ(text(0, 8), QStringLiteral("BadWaitingForInitialData"));
    notify(0, 9);
    EXPECT_EQ(text(0, 8), QStringLiteral("Good"));
    EXPECT_EQ(text(0, 4), QStringLiteral("9"));
}

// A creation whose answer is lost: the rows that work keep their subscription, the
// others wait a second and go again in calls half as large, which grow back once
// answered.
TEST_F(DaModelFake, LostCreationKeepsWhatWorksWaitsAndGrowsBack)
{
    auto sizes = [] {
        std::vector<int> n;
        for (const auto& r : uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType))
            n.push_back(r->as<OpcUa_CreateMonitoredItemsRequest>().NoOfItemsToCreate);
        return n;
    };
    add({1, 2, 3, 4});
    notify(0, 1);
    uafake::push(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTimeout));
    add({5, 6, 7, 8, 9, 10, 11, 12});
    QElapsedTimer since;
    since.start();
    ASSERT_EQ(model->rowCount(), 12);
    EXPECT_EQ(logged(QStringLiteral("CreateMonitoredItems of 8 items got no answer [ret = 0x800a0000]; they are "
                                    "created again in 1 s, at most 4 per call")),
              1);
    for (int row = 0; row < 4; ++row)
        EXPECT_NE(model->item(row).monitoredItemId, 0u) << row;
    EXPECT_EQ(text(0, 4), QStringLiteral("1"));
    EXPECT_EQ(sent(&OpcUa_DeleteSubscriptionsRequest_EncodeableType), 0u);
    for (int row = 4; row < 12; ++row)
        EXPECT_EQ(text(row, 8), QStringLiteral("BadTimeout")) << row;

    ASSERT_TRUE(waitFor([&] { return model->item(11).monitoredItemId != 0; }, 5000));
    EXPECT_GE(since.elapsed(), 900);
    answered();
    // The server was asked what it holds; it listed nothing (the fake answers no method),
    // so the rows went again under new handles.
    EXPECT_EQ(sent(&OpcUa_CallRequest_EncodeableType), 1u);
    EXPECT_EQ(sizes(), (std::vector<int>{4, 8, 4, 4}));
    // Answered calls let the size grow again: 8, then 16 in one call each.
    add({13, 14, 15, 16, 17, 18, 19, 20});
    add({21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36});
    EXPECT_EQ(sizes(), (std::vector<int>{4, 8, 4, 4, 8, 16}));
    EXPECT_EQ(model->rowCount(), 36);
    for (int row = 0; row < 36; ++row)
        EXPECT_NE(model->item(row).monitoredItemId, 0u) << row;
}

} // namespace
