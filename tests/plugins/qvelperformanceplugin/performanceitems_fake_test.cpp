// The monitored-item and subscribe actions on the scripted fake stack: a create
// answer with fewer results than items, and data changes that come between two
// node counts of the subscribe test.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>

#include "perffake.h"
#include "qvelactionsubscribe.h"
#include "qvelnodemodel.h"
#include "qvelperformancejob.h"

namespace {

using perftest::allocArray;

template <typename Response>
uafake::Answer statusAnswer(OpcUa_EncodeableType* type, OpcUa_Int32 count)
{
    auto* r = uafake::create<Response>(type);
    r->NoOfResults = count;
    r->Results = allocArray<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = OpcUa_Good;
    return uafake::Answer::response(type, r);
}

class ItemActions : public perftest::FakeSessionFixture
{
protected:
    void SetUp() override
    {
        perftest::FakeSessionFixture::SetUp();
        lives.attach(m_session.get(), m_state);
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(7));
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType,
                        [this](const uafake::Request& request) { return created(request); });
        uafake::respond(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType, [this](const uafake::Request& request) {
            return statusAnswer<OpcUa_DeleteMonitoredItemsResponse>(
                &OpcUa_DeleteMonitoredItemsResponse_EncodeableType,
                request.as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
        });
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, [this](const uafake::Request& request) {
            if (onDeleteSubscription)
                onDeleteSubscription();
            return statusAnswer<OpcUa_DeleteSubscriptionsResponse>(
                &OpcUa_DeleteSubscriptionsResponse_EncodeableType,
                request.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds);
        });
        // No publish is ever answered: the tests make the data changes themselves.
        uafake::respond(&OpcUa_PublishRequest_EncodeableType,
                        [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTimeout).hold(); });
        QList<UaNodeId> ids;
        for (OpcUa_UInt32 i = 1; i <= 5; ++i) {
            server.set(i, double(i));
            ids.append(UaNodeId(i, 2));
        }
        model.reset(new QvelNodeModel(&app));
        model->addNodes(1, ids);
        EXPECT_TRUE(perftest::settled(*model));
        job.reset(new QvelPerformanceJob(&app, 1, nullptr));
        QObject::connect(job.get(), &QvelPerformanceJob::sigTrace, job.get(),
                         [this](int level, const QString& text, uint) {
                             std::lock_guard<std::mutex> hold(lock);
                             traces.append(QStringLiteral("%1: %2").arg(level).arg(text));
                         },
                         Qt::DirectConnection);
    }
    void TearDown() override
    {
        joinThreads();
        job.reset();
        model.reset();
        perftest::FakeSessionFixture::TearDown();
    }
    QvelActionSetup setup(const QList<int>& counts, int cycles)
    {
        QvelActionSetup made;
        made.session = m_session.get();
        made.cycles = cycles;
        made.nodeCounts = counts;
        made.nodes = model->nodes();
        made.publishingInterval = 100.0;
        made.samplingInterval = 50.0;
        return made;
    }
    // Ids 1000 + client handle; short: one result fewer than asked for.
    uafake::Answer created(const uafake::Request& request)
    {
        const auto& items = request.as<OpcUa_CreateMonitoredItemsRequest>();
        const OpcUa_Int32 count = shortAnswer ? items.NoOfItemsToCreate - 1 : items.NoOfItemsToCreate;
        auto* r =
            uafake::create<OpcUa_CreateMonitoredItemsResponse>(&OpcUa_CreateMonitoredItemsResponse_EncodeableType);
        r->NoOfResults = count;
        r->Results = allocArray<OpcUa_MonitoredItemCreateResult>(count);
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            OpcUa_MonitoredItemCreateResult_Initialize(&r->Results[i]);
            r->Results[i].MonitoredItemId = 1000 + items.ItemsToCreate[i].RequestedParameters.ClientHandle;
        }
        if (onCreate)
            onCreate();
        return uafake::Answer::response(&OpcUa_CreateMonitoredItemsResponse_EncodeableType, r);
    }
    void joinThreads()
    {
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }
    // n data changes of one notification each from a thread of their own.
    void dataChanges(QvelActionSubscribe* action, int n)
    {
        threads.emplace_back([action, n] {
            UaMonitoredItemNotifications notifications;
            notifications.create(1);
            for (int i = 0; i < n; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                action->dataChange(0, notifications, UaDiagnosticInfos());
            }
        });
    }
    QString log()
    {
        std::lock_guard<std::mutex> hold(lock);
        return traces.join(QLatin1Char('\n'));
    }
    std::vector<OpcUa_Int32> deletedIds()
    {
        std::vector<OpcUa_Int32> counts;
        for (const auto& request : uafake::requests(&OpcUa_DeleteMonitoredItemsRequest_EncodeableType))
            counts.push_back(request->as<OpcUa_DeleteMonitoredItemsRequest>().NoOfMonitoredItemIds);
        return counts;
    }

    qvtest::SessionLives lives;
    std::unique_ptr<QvelNodeModel> model;
    std::unique_ptr<QvelPerformanceJob> job;
    std::atomic<bool> shortAnswer{false};
    std::function<void()> onCreate;
    std::function<void()> onDeleteSubscription;
    std::vector<std::thread> threads;
    std::mutex lock;
    QStringList traces;
};

TEST_F(ItemActions, AShortCreateAnswerEndsTheTestWithoutReadingPastIt)
{
    shortAnswer = true;
    {
        QvelActionSubscribe action(job.get(), setup({5, 5}, 3));
        EXPECT_TRUE(action.run().isEmpty());
    }
    EXPECT_TRUE(job->isStopped());
    EXPECT_TRUE(log().contains(QStringLiteral("UaSubscription::createMonitoredItems() returned error")))
        << log().toStdString();
    // The session hands back no results for such an answer, so there is nothing
    // to delete but the subscription.
    EXPECT_TRUE(deletedIds().empty());
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), 1u);
    EXPECT_EQ(uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size(), 1u);

    job.reset(new QvelPerformanceJob(&app, 1, nullptr));
    QvelActionMonitored monitored(job.get(), setup({5}, 3));
    EXPECT_TRUE(monitored.run().isEmpty());
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), 2u);
    EXPECT_EQ(uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size(), 2u);
    EXPECT_TRUE(job->isStopped());
}

TEST_F(ItemActions, DataChangesBetweenCountsDoNotShortenTheNextSeries)
{
    QvelActionSubscribe action(job.get(), setup({2, 3}, 3));
    onCreate = [&] { dataChanges(&action, 3); };
    // Late releases of the first count's subscription, before the second count.
    onDeleteSubscription = [&] {
        UaMonitoredItemNotifications notifications;
        notifications.create(2);
        for (int i = 0; i < 5; ++i)
            action.dataChange(0, notifications, UaDiagnosticInfos());
    };
    const QList<QvelActionResult> results = action.run();
    ASSERT_EQ(results.size(), 4) << log().toStdString();
    for (int pair = 0; pair < 2; ++pair) {
        const QvelActionResult& intervals = results.at(2 * pair);
        const QvelActionResult& notifications = results.at(2 * pair + 1);
        EXPECT_EQ(intervals.nodeCount, pair == 0 ? 2 : 3);
        ASSERT_EQ(intervals.values.size(), 3);
        EXPECT_EQ(intervals.cycles, 3);
        EXPECT_EQ(intervals.values.first(), 100.0);
        EXPECT_EQ(notifications.values, QVector<double>({1.0, 1.0, 1.0}));
    }
    // The callers are done before the action goes.
    joinThreads();
}

// A Stop after the session's disconnect deleted the subscription, before the test heard
// of the disconnect: the deletions of the items and of the subscription go through
// nothing the session deleted, and no failure is traced.
TEST_F(ItemActions, AStopAfterADisconnectUsesNoSubscriptionTheSessionDeleted)
{
    QvelActionSubscribe action(job.get(), setup({2}, 3));
    std::thread running([&action] { action.run(); });
    EXPECT_TRUE(qvtest::waitFor(
        [] { return uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size() == 1; }));
    qvtest::disconnectWhileTheWindowWaits(*m_session);
    action.abort();
    running.join();
    EXPECT_TRUE(deletedIds().empty());
    EXPECT_TRUE(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).empty());
    EXPECT_FALSE(log().contains(QStringLiteral("returned error"))) << log().toStdString();
}

// The session's Disconnected report ended the subscription's life and the test went, but
// the session deletes the subscription only later: an answer the server sent before
// reaches what the subscription reports to, which is not the test that is gone.
TEST_F(ItemActions, ADataChangeAfterTheLifesEndReachesNoTestThatWent)
{
    qvtest::HeldDataChange change;
    // Its wait for a data change outlasts any machine's delay here.
    QvelActionSetup slow = setup({2}, 3);
    slow.publishingInterval = 10000.0;
    auto* action = new QvelActionSubscribe(job.get(), slow);
    std::thread running([action] { action->run(); });
    EXPECT_TRUE(qvtest::waitFor(
        [] { return uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size() == 1; }));
    // Answered by the server, its answer still on the way.
    EXPECT_TRUE(change.answerHeld(m_state, 7));
    lives.connectionStatusChanged(0, UaClientSdk::UaClient::Disconnected);
    action->abort();
    running.join();
    delete action;
    EXPECT_TRUE(change.delivered(m_state));
    // Nothing was asked of the server for a subscription the session deletes itself.
    EXPECT_TRUE(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).empty());
}

TEST(SubscribeWait, TheWaitFollowsTheRevisedValues)
{
    EXPECT_EQ(QvelActionSubscribe::waitTime(500.0, 10), 10000);
    EXPECT_EQ(QvelActionSubscribe::waitTime(0.0, 5), 100);
    EXPECT_EQ(QvelActionSubscribe::waitTime(10.0, 1), 100);
    EXPECT_EQ(QvelActionSubscribe::waitTime(1e12, 4000000000u), 2147483647);
}

} // namespace
