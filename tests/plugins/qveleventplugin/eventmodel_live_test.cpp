// The event configuration model against the test server's standard event types and
// its event-raising methods: the template, check states, the event filter sent, event
// delivery, the refresh a RefreshRequiredEvent asks for, removal while events arrive,
// and a session made anew.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <qvtest/modeltester.h>

#include <atomic>
#include <memory>
#include <thread>

#include "eventlive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using EventModelLive = qvtest::EventModelLive;

TEST_F(EventModelLive, TemplateAndCheckStates)
{
    connect("events-template");
    qvtest::ModelTesterFailures failures;
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    const QList<QvelEventNode*> roots = model->typeTree(1);
    ASSERT_EQ(roots.size(), 3);
    EXPECT_EQ(roots[0]->name, QStringLiteral("SimpleEvents"));
    QvelEventNodeMonitored* row = model->rowNode(0);
    EXPECT_EQ(row->name, QStringLiteral("Test server / Server"));
    ASSERT_EQ(row->children.size(), 3);
    // The standard type model has no cycle and reads each node once per root.
    EXPECT_EQ(logged(QStringLiteral("the cycle is not followed")), 0);

    const QList<QvelEventNodeTypeTree*> severity = named(row, QStringLiteral("Severity"));
    ASSERT_FALSE(severity.isEmpty());
    EXPECT_TRUE(severity[0]->mandatory);
    EXPECT_FALSE(model->flags(indexOf(severity[0])) & Qt::ItemIsUserCheckable);
    // No subtype of ConditionType (nor ConditionType itself) under SimpleEvents.
    for (QvelEventNode* node : qvelEventDescendants(row->children[0])) {
        EXPECT_NE(node->nodeId, UaNodeId(2782, 0));
        EXPECT_NE(node->nodeId, UaNodeId(2881, 0)); // AcknowledgeableConditionType
        EXPECT_NE(node->nodeId, UaNodeId(2915, 0)); // AlarmConditionType
    }
    EXPECT_FALSE(named(row->children[1], QStringLiteral("AlarmConditionType")).isEmpty());

    // A field declared under two roots (ClientUserId: ConditionType and AuditEventType)
    // checked in one place is checked in every place of the notifier.
    const QList<QvelEventNodeTypeTree*> user = named(row, QStringLiteral("ClientUserId"));
    ASSERT_GE(user.size(), 2);
    QSignalSpy fields(model.get(), &QvelMonitoredItemModel::eventFieldsChanged);
    ASSERT_TRUE(model->setData(indexOf(user[0]), Qt::Checked, Qt::CheckStateRole));
    for (QvelEventNodeTypeTree* node : user)
        EXPECT_EQ(node->checkState, Qt::Checked);
    EXPECT_EQ(fields.count(), 1);
    // Severity alike, once the view unchecked it.
    model->setFieldCheckState(severity[0], Qt::Unchecked, severity[0]->fieldPath());
    ASSERT_TRUE(model->setData(indexOf(severity[0]), Qt::Checked, Qt::CheckStateRole));
    for (QvelEventNodeTypeTree* node : severity)
        EXPECT_EQ(node->checkState, Qt::Checked);
    EXPECT_EQ(fields.count(), 2);

    // Unchecking ConditionType keeps its mandatory fields and leaves it partial.
    auto* condition = static_cast<QvelEventNodeTypeTree*>(row->children[1]);
    ASSERT_TRUE(model->setData(indexOf(condition), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(condition->checkState, Qt::PartiallyChecked);
    const QList<QvelEventNodeTypeTree*> retain = named(condition, QStringLiteral("Retain"));
    ASSERT_FALSE(retain.isEmpty());
    EXPECT_EQ(retain[0]->checkState, Qt::Checked);
    EXPECT_EQ(named(condition, QStringLiteral("Comment"))[0]->checkState, Qt::Unchecked);
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(EventModelLive, DropRaiseRefreshAndRemove)
{
    connect("events-drop");
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->serverSubscription(1).clientSubscriptionHandle, 1u);
    QStringList level10;
    for (const auto& entry : app.log())
        if (entry.level == 10)
            level10 << entry.message;
    const int start = level10.indexOf(QStringLiteral("SelectClause:"));
    ASSERT_GE(start, 0);
    const int end = level10.indexOf(QStringLiteral("SelectClauseResult:"));
    ASSERT_GT(end, start + 3);
    EXPECT_EQ(level10.mid(end - 3, 3), QStringList({QStringLiteral("        TypeDefinitionId: NS0|Numeric|2782"),
                                                    QStringLiteral("        BrowsePath: "),
                                                    QStringLiteral("        AttributeId: 1")}));
    EXPECT_EQ(logged(QStringLiteral("Call ConditionRefresh returned Good for ServerId Test server.")), 1);
    const QStringList sent = services(own("events-drop"));
    EXPECT_EQ(sent.count(QStringLiteral("CreateSubscriptionRequest")), 1);
    EXPECT_EQ(sent.count(QStringLiteral("CreateMonitoredItemsRequest")), 1);

    QSignalSpy spy(model.get(), SIGNAL(newEvents(QList<QvelEvent>)));
    ASSERT_TRUE(raise(app.live, "Demo.Events.RaiseMessage", QStringLiteral("hello events")).isGood());
    QvelEvent found;
    ASSERT_TRUE(waitFor([&] {
        for (const QList<QVariant>& call : spy)
            for (const QvelEvent& event : call.at(0).value<QList<QvelEvent>>()) {
                const auto message = event.eventFields.constFind(QStringLiteral("Message"));
                if (message != event.eventFields.constEnd() &&
                    message.value().value.toString() == UaString("hello events")) {
                    found = event;
                    return true;
                }
            }
        return false;
    }));
    EXPECT_TRUE(found.eventFields.contains(QStringLiteral("EventType")));
    EXPECT_EQ(found.clientHandle, model->rowNode(0)->clientHandle);
    EXPECT_EQ(found.notifierName, QStringLiteral("Test server / Server"));

    // A RefreshRequiredEvent: one log line and one more ConditionRefresh, on this thread.
    ASSERT_TRUE(raise(app.live, "Demo.Events.RaiseRefreshRequired").isGood());
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Received RefreshRequiredEvent, calling ConditionRefresh")) > 0; }));
    settle(model.get());
    EXPECT_EQ(logged(QStringLiteral("Received RefreshRequiredEvent, calling ConditionRefresh")), 1);
    EXPECT_EQ(logged(QStringLiteral("Call ConditionRefresh returned Good")), 2);

    ASSERT_TRUE(model->removeRows(0, 1));
    settle(model.get());
    EXPECT_EQ(logged(QStringLiteral("DeleteSubscription succeeded [ret = Good]")), 1);
    EXPECT_TRUE(waitFor([&] { return services(own("events-drop")).contains(QStringLiteral("DeleteSubscriptionsRequest")); }));
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    EXPECT_EQ(model->serverSubscription(1).clientSubscriptionHandle, 2u);
}

// Events raised from another session's thread keep arriving while the rows come and go
// and the model is deleted; ThreadSanitizer watches the hand-over.
TEST_F(EventModelLive, RowsComeAndGoWhileEventsArrive)
{
    connect("events-churn");
    UaSession raiser;
    {
        SessionConnectInfo info;
        info.SessionName = own("events-raiser").toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(raiser.connect(qvtest::peerUrl("QV_PEER_EVENTS_URL_FILE").c_str(), info, security, nullptr).isGood());
    }
    std::atomic<bool> stop{false};
    std::atomic<int> raised{0};
    std::thread worker([&] {
        while (!stop) {
            if (raise(raiser, "Demo.Events.RaiseMessage", QStringLiteral("churn")).isGood())
                ++raised;
        }
    });
    QSignalSpy spy(model.get(), SIGNAL(newEvents(QList<QvelEvent>)));
    for (int round = 0; round < 5; ++round) {
        model->addEventNotifiers(1, {UaNodeId(2253, 0), UaNodeId(2253, 0)});
        settle(model.get());
        ASSERT_EQ(model->rowCount(), 2);
        waitFor([&] { return spy.count() > round; }, 2000);
        ASSERT_TRUE(model->removeRows(1, 1));
        settle(model.get());
        ASSERT_TRUE(model->removeRows(0, 1));
        settle(model.get());
    }
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    waitFor([&] { return raised > 20; }, 2000);
    model.reset(); // while events still come
    QCoreApplication::processEvents();
    stop = true;
    worker.join();
    EXPECT_GT(spy.count(), 0);
    ServiceSettings settings;
    raiser.disconnect(settings, OpcUa_True);
}

// Server 1's session goes and a new one comes under the open model, as a removed
// server's session does: the model takes the new one from the application each time,
// never the one that went (it created the subscription on the freed one before).
TEST_F(EventModelLive, ASessionMadeAnewIsTakenFromTheApplication)
{
    auto gone = std::make_unique<UaSession>();
    SessionConnectInfo info;
    info.SessionName = own("events-gone").toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(gone->connect(qvtest::peerUrl("QV_PEER_EVENTS_URL_FILE").c_str(), info, security, nullptr).isGood());
    app.first = gone.get();
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    settle(model.get());
    EXPECT_EQ(model->serverSubscription(1).subscription, nullptr);
    ServiceSettings settings;
    gone->disconnect(settings, OpcUa_True);
    app.first = nullptr;
    gone.reset();

    connect("events-anew");
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    settle(model.get());
    EXPECT_EQ(logged(QStringLiteral("CreateMonitoredItems succeeded")), 2);
    EXPECT_EQ(model->serverSubscription(1).clientSubscriptionHandle, 2u);
    EXPECT_EQ(services(own("events-anew")).count(QStringLiteral("CreateMonitoredItemsRequest")), 1);
    QSignalSpy spy(model.get(), SIGNAL(newEvents(QList<QvelEvent>)));
    ASSERT_TRUE(raise(app.live, "Demo.Events.RaiseMessage", QStringLiteral("anew")).isGood());
    EXPECT_TRUE(waitFor([&] { return spy.count() > 0; }));
}

} // namespace
