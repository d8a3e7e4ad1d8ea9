// The event configuration model against the test server's standard event types and
// its event-raising methods: the template, check states, the event filter sent, event
// delivery, the refresh a RefreshRequiredEvent asks for, and removal while events
// arrive.
#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QSettings>
#include <QDateTimeEdit>
#include <QRegularExpression>
#include <QSet>
#include <QAction>
#include <QTreeView>
#include <QPushButton>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QDropEvent>
#include <QApplication>
#include <gtest/gtest.h>
#include <qvtest/modeltester.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/waitfor.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/heldpeer.h>
#include <qvtest/peer.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelprompt.h>
#include <prompttesting.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uastatuscode.h>
#include <uabase/uabytestring.h>
#include <uabase/uaextensionobject.h>

#include <clientsdk/uasession.h>

#include <algorithm>
#include <ctime>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include <quenvale/qvelicon.h>

#include "qvelalarmmodel.h"
#include "qveleventmodel.h"
#include "qveldetailsmodel.h"
#include "qveleventplugin.h"
#include "qveleventwidget.h"
#include "qvelconditiondialog.h"
#include "qvelmonitoreditemmodel.h"
#include "faultproxy.h"

using namespace UaClientSdk;

namespace {

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override
    {
        if (serverId == 1)
            return first ? first : &live;
        return serverId == 2 && live2.isConnected() ? &live2 : nullptr;
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        return nodeId == UaNodeId(2253, 0) ? QStringLiteral("Server") : QString::fromUtf8(nodeId.toString().toUtf8());
    }
    // A drag of this test: "server id|node id|node id...".
    void decodeNodeMimeData(const QMimeData* data, uint& serverId, QList<UaNodeId>& nodeIds, QStringList* displayNames,
                            QList<OpcUa_NodeClass>* nodeClasses) override
    {
        qvtest::FakeApplication::decodeNodeMimeData(data, serverId, nodeIds, displayNames, nodeClasses);
        const QStringList parts = QString::fromUtf8(data->data(QStringLiteral("application/UaNodeInformation")))
                                      .split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return;
        serverId = parts.first().toUInt();
        for (int i = 1; i < parts.size(); ++i)
            nodeIds << UaNodeId::fromXmlString(UaString(parts.at(i).toUtf8().constData()));
    }
    UaSession live;
    UaSession live2;
    // Server 1's session while set, before live.
    UaSession* first = nullptr;
};

using qvtest::waitFor;

class EventModelLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.BrowseTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), -1);
        app.settings.insert(QStringLiteral("EventsPlugin.PublishingInterval"), 100.0);
        plugin.initialize(&app);
        model.reset(new QvelMonitoredItemModel(&app));
    }
    void TearDown() override
    {
        model.reset();
        // What the models handed off for their end reaches the sessions before they go.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        for (UaSession* session : {&app.live, &app.live2}) {
            if (session->isConnected()) {
                ServiceSettings settings;
                session->disconnect(settings, OpcUa_True);
            }
        }
    }
    // Serves events until the model's calls have ended: they run beside the window.
    static void settle(QvelMonitoredItemModel* items)
    {
        EXPECT_TRUE(waitFor([items] { return !items->busy(); }, 30000)) << "the model's calls did not end";
    }
    static QString own(const char* name)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connect(const char* sessionName, const char* peer = "QV_PEER_EVENTS_URL_FILE")
    {
        SessionConnectInfo info;
        info.SessionName = own(sessionName).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl(peer).c_str(), info, security, nullptr).isGood());
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // The requests of a session in an instance's service log (its file in logEnv), by name.
    QStringList services(const QString& sessionName, const char* logEnv = "QV_EVENTS_SERVICE_LOG")
    {
        QFile file(QString::fromLocal8Bit(qgetenv(logEnv)));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList names;
        const QByteArray mark = "\"session\":\"" + sessionName.toUtf8() + "\"";
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.contains(mark))
                continue;
            const int at = line.indexOf("\"name\":\"") + 8;
            names << QString::fromUtf8(line.mid(at, line.indexOf('"', at) - at));
        }
        return names;
    }
    UaStatus raise(UaSession& session, const char* method, const QString& message = QString())
    {
        MethodCallRequest request;
        request.objectId = UaNodeId("Demo.Events", 1);
        request.methodId = UaNodeId(method, 1);
        if (!message.isNull()) {
            request.inputArguments.create(1);
            UaVariant(UaString(message.toUtf8().constData())).copyTo(&request.inputArguments[0]);
        }
        MethodCallResult result;
        ServiceSettings settings;
        settings.callTimeout = 5000;
        const UaStatus status = session.call(settings, request, result);
        return status.isGood() ? result.status : status;
    }
    // Deactivates and activates the alarm, so it is active and not acknowledged.
    static bool reactivateAlarm(UaSession& session)
    {
        for (bool on : {false, true}) {
            MethodCallRequest activate;
            activate.objectId = UaNodeId("Demo.Alarms", 1);
            activate.methodId = UaNodeId("Demo.Alarms.SetActive", 1);
            activate.inputArguments.create(1);
            UaVariant value;
            value.setBool(on ? OpcUa_True : OpcUa_False);
            value.copyTo(&activate.inputArguments[0]);
            MethodCallResult result;
            ServiceSettings settings;
            settings.callTimeout = 5000;
            if (!session.call(settings, activate, result).isGood() || !result.status.isGood())
                return false;
        }
        return true;
    }
    QList<QvelEventNodeTypeTree*> named(QvelEventNode* root, const QString& name)
    {
        QList<QvelEventNodeTypeTree*> found;
        for (QvelEventNode* node : qvelEventDescendants(root))
            if (node->name == name)
                found << static_cast<QvelEventNodeTypeTree*>(node);
        return found;
    }
    QModelIndex indexOf(QvelEventNode* node)
    {
        QList<int> rows;
        for (QvelEventNode* at = node; at; at = at->parent)
            rows.prepend(at->parent ? at->parent->children.indexOf(at) : 0);
        QModelIndex index;
        for (int row : rows)
            index = model->index(row, 0, index);
        return index;
    }

    LiveApplication app;
    QvelEventPlugin plugin;
    std::unique_ptr<QvelMonitoredItemModel> model;
};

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

// The alarm of the alarms instance through the notifier into the alarm list.
TEST_F(EventModelLive, AlarmRowAcknowledgedAndDisconnected)
{
    connect("events-alarm", "QV_PEER_ALARMS_URL_FILE");
    QvelAlarmModel alarms(&app, false);
    QObject::connect(model.get(), SIGNAL(newEvents(QList<QvelEvent>)), &alarms, SLOT(sltNewEvents(QList<QvelEvent>)));
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    // The alarm's own properties are no fields of its type: the tree gets them by hand.
    QvelEventNodeMonitored* notifier = model->rowNode(0);
    QList<QvelEventNodeTypeTree*> alarmType = named(notifier->children[1], QStringLiteral("AlarmConditionType"));
    ASSERT_FALSE(alarmType.isEmpty());
    for (const char* name : {"Transfer", "Health"}) {
        auto* field = new QvelEventNodeTypeTree(QvelEventNode::VariableField, alarmType[0]);
        field->name = QLatin1String(name);
        field->browseName.namespaceIndex = 1;
        field->browseName.nodeClass = 2;
        field->browseName.name = QLatin1String(name);
        alarmType[0]->children.append(field);
        ASSERT_TRUE(model->setData(indexOf(field), Qt::Checked, Qt::CheckStateRole));
    }
    model->applyChanges();
    settle(model.get());
    EXPECT_EQ(logged(QStringLiteral("ModifyMonitoredItems succeeded.")), 1);
    app.live.loadDataTypeDictionaries();

    const UaNodeId alarmId("Demo.Alarm", 1);
    auto alarmRow = [&] {
        for (int row = 0; row < alarms.rowCount(); ++row) {
            UaNodeId id;
            if (OpcUa_IsGood(alarms.conditionId(row).toNodeId(id)) && id == alarmId)
                return row;
        }
        return -1;
    };
    auto icon = [&](int row) { return alarms.data(alarms.index(row, 0), Qt::DecorationRole).value<QIcon>().cacheKey(); };
    const qint64 nonAcked = qvelIcon(QStringLiteral(":/images/nonacked.png")).cacheKey();
    const qint64 acked = qvelIcon(QStringLiteral(":/images/acked.png")).cacheKey();

    MethodCallRequest activate;
    activate.objectId = UaNodeId("Demo.Alarms", 1);
    activate.methodId = UaNodeId("Demo.Alarms.SetActive", 1);
    activate.inputArguments.create(1);
    UaVariant on;
    on.setBool(OpcUa_True);
    on.copyTo(&activate.inputArguments[0]);
    MethodCallResult activated;
    ServiceSettings settings;
    settings.callTimeout = 5000;
    ASSERT_TRUE(app.live.call(settings, activate, activated).isGood());
    ASSERT_TRUE(activated.status.isGood());
    ASSERT_TRUE(waitFor([&] { return alarmRow() >= 0 && icon(alarmRow()) == nonAcked; }));
    const int row = alarmRow();
    EXPECT_EQ(alarms.data(alarms.index(row, 6), Qt::ForegroundRole).value<QBrush>().color(), QColor("red"));

    // The details of the alarm's event: the DI structure by its fields, the enumeration as a number.
    QvelDetailsModel details(&app, false);
    // The definitions of its structures are read first.
    details.sltSetEvent(alarms.eventFields(row), 1);
    ASSERT_TRUE(waitFor([&] { return details.rowCount() > 0; }));
    QMap<QString, QModelIndex> top;
    for (int r = 0; r < details.rowCount(); ++r)
        top.insert(details.data(details.index(r, 0)).toString(), details.index(r, 0));
    EXPECT_EQ(details.index(0, 0).data().toString(), QStringLiteral("ConditionId"));
    ASSERT_TRUE(top.contains(QStringLiteral("1:Transfer")));
    const QModelIndex transfer = top.value(QStringLiteral("1:Transfer"));
    EXPECT_EQ(details.index(transfer.row(), 1).data().toString(), QStringLiteral("TransferResultDataDataType"));
    QStringList fields;
    for (int r = 0; r < details.rowCount(transfer); ++r)
        fields << details.index(r, 0, transfer).data().toString() + QLatin1Char('=') +
                      details.index(r, 1, transfer).data().toString();
    EXPECT_TRUE(fields.contains(QStringLiteral("SequenceNumber=3"))) << fields.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(top.contains(QStringLiteral("1:Health")));
    EXPECT_EQ(details.index(top.value(QStringLiteral("1:Health")).row(), 1).data().toString(), QStringLiteral("2"));

    MethodCallRequest acknowledge;
    acknowledge.objectId = alarmId;
    acknowledge.methodId = UaNodeId(9111, 0);
    acknowledge.inputArguments.create(2);
    alarms.eventId(row).copyTo(&acknowledge.inputArguments[0]);
    UaVariant comment;
    comment.setLocalizedText(UaLocalizedText("en", "seen"));
    comment.copyTo(&acknowledge.inputArguments[1]);
    MethodCallResult acknowledged;
    ASSERT_TRUE(app.live.call(settings, acknowledge, acknowledged).isGood());
    EXPECT_TRUE(acknowledged.status.isGood());
    EXPECT_TRUE(waitFor([&] { return alarmRow() >= 0 && icon(alarmRow()) == acked; }));

    alarms.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(alarms.rowCount(), 0);
}

TEST_F(EventModelLive, EventViewAcknowledgesAndConfirmsTheSelectedAlarm)
{
    connect("events-view", "QV_PEER_ALARMS_URL_FILE");
    app.settings.insert(QStringLiteral("General.LocaleId"), QStringLiteral("en"));
    QvelEventWidget view(&app, false);
    QvelMonitoredItemModel* items = view.monitoredItemModel();
    items->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(items);
    ASSERT_EQ(items->rowCount(), 1);
    QvelEventNodeMonitored* notifier = items->rowNode(0);
    // The comment is no default field: the view checks it under ConditionType.
    QList<QvelEventNodeTypeTree*> comment;
    for (QvelEventNode* node : qvelEventDescendants(notifier->children[1]))
        if (node->name == QLatin1String("Comment"))
            comment << static_cast<QvelEventNodeTypeTree*>(node);
    ASSERT_FALSE(comment.isEmpty());
    QList<int> rows;
    for (QvelEventNode* at = comment[0]; at; at = at->parent)
        rows.prepend(at->parent ? at->parent->children.indexOf(at) : 0);
    QModelIndex index;
    for (int r : rows)
        index = items->index(r, 0, index);
    ASSERT_TRUE(items->setData(index, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(view.form().pbApply->isEnabled());
    view.form().pbApply->click();
    EXPECT_FALSE(view.form().pbApply->isEnabled());
    settle(items);

    // Delete on a child of the notifier removes nothing.
    view.form().tvMonitoredItems->setCurrentIndex(index);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(view.form().tvMonitoredItems, &del);
    EXPECT_EQ(items->rowCount(), 1);

    ServiceSettings settings;
    settings.callTimeout = 5000;
    ASSERT_TRUE(reactivateAlarm(app.live));
    QvelAlarmModel* alarms = view.alarmModel();
    const UaNodeId alarmId("Demo.Alarm", 1);
    auto alarmRow = [&] {
        for (int row = 0; row < alarms->rowCount(); ++row) {
            UaNodeId id;
            if (OpcUa_IsGood(alarms->conditionId(row).toNodeId(id)) && id == alarmId)
                return row;
        }
        return -1;
    };
    auto state = [&](const char* key) {
        const int row = alarmRow();
        OpcUa_Boolean b = OpcUa_False;
        return row >= 0 && OpcUa_IsGood(alarms->eventFields(row).value(QLatin1String(key)).value.toBool(b)) && b;
    };
    auto selectAlarm = [&] {
        view.form().tvAlarms->setCurrentIndex(alarms->index(alarmRow(), 0));
        return view.form().tvAlarms->selectionModel()->selectedRows().size() == 1;
    };
    ASSERT_TRUE(waitFor([&] { return alarmRow() >= 0 && !state("AckedState/Id"); }));

    QStringList prompts;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        prompts << r.title;
        if (r.values && !r.values->isEmpty())
            (*r.values)[0] = QStringLiteral("seen by the view");
        return QMessageBox::Ok;
    });
    ASSERT_TRUE(selectAlarm());
    view.sltAcknowledge();
    EXPECT_TRUE(waitFor([&] { return state("AckedState/Id"); }));
    const int row = alarmRow();
    UaLocalizedText said;
    alarms->eventFields(row).value(QStringLiteral("Comment")).value.toLocalizedText(said);
    EXPECT_EQ(QString::fromUtf8(said.text().toUtf8()), QStringLiteral("seen by the view"));
    EXPECT_EQ(prompts, QStringList(QStringLiteral("Comment Acknowledgement")));

    // Confirmed, the condition may stop being retained: keep its row in sight.
    view.form().actionAlarms_ShowRetain->setChecked(true);
    ASSERT_TRUE(selectAlarm());
    view.sltConfirm();
    EXPECT_TRUE(waitFor([&] { return state("ConfirmedState/Id"); })) << prompts.join(QLatin1Char('|')).toStdString();

    // An EventId the server never sent: it refuses, and the view says so.
    QvelEvent stale;
    stale.serverId = 1;
    stale.clientHandle = notifier->clientHandle;
    stale.eventFields = alarms->eventFields(alarmRow());
    UaVariant unknown;
    UaByteString old(3, reinterpret_cast<const OpcUa_Byte*>("old"));
    unknown.setByteString(old, false);
    stale.eventFields[QStringLiteral("EventId")].value = unknown;
    alarms->sltNewEvents({stale});
    prompts.clear();
    ASSERT_TRUE(selectAlarm());
    view.sltAcknowledge();
    EXPECT_TRUE(waitFor([&] { return prompts.size() == 2; }));
    EXPECT_EQ(prompts, QStringList({QStringLiteral("Comment Acknowledgement"), QStringLiteral("Call Acknowledge Failed")}))
        << prompts.join(QLatin1Char('|')).toStdString();
    qvtest::failOnUnscriptedPrompts();
}

TEST_F(EventModelLive, EventHistoryArrivesInThreeReads)
{
    connect("events-history", "QV_PEER_CONDITIONS_URL_FILE");
    app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), 5000u);
    QvelEventWidget view(&app, false);
    view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId("Demo.EventHistory", 1)});
    settle(view.monitoredItemModel());
    ASSERT_EQ(view.monitoredItemModel()->rowCount(), 1);
    const QDateTime now = QDateTime::currentDateTime();
    view.form().dateTimeStart->setDateTime(now.addSecs(-3600));
    view.form().dateTimeEnd->setDateTime(now);
    const int before = app.log().size();
    view.form().action_RefreshHistory->trigger();
    ASSERT_TRUE(waitFor([&] { return !view.monitoredItemModel()->isReadingHistory(); }));
    QStringList counts;
    const QRegularExpression line(QStringLiteral("^HistoryReadEvent on node .* returned (\\d+) events"));
    const QList<qvtest::FakeApplication::LogEntry> log = app.log();
    for (int i = before; i < log.size(); ++i) {
        const QRegularExpressionMatch match = line.match(log.at(i).message);
        if (match.hasMatch())
            counts << match.captured(1);
    }
    QStringList lines;
    for (int i = before; i < log.size(); ++i)
        if (log.at(i).message.startsWith(QStringLiteral("HistoryRead")))
            lines << log.at(i).message;
    EXPECT_EQ(counts, QStringList({QStringLiteral("1000"), QStringLiteral("1000"), QStringLiteral("500")}))
        << lines.join(QLatin1Char('\n')).toStdString();
    QvelEventModel* history = view.historyModel();
    ASSERT_EQ(history->rowCount(), 2500);
    EXPECT_EQ(history->eventFields(2499).value(QStringLiteral("Message")).value.toString(),
              UaString("Stored event 2499"));
    // The live list stays apart from the history.
    EXPECT_EQ(view.eventModel()->rowCount() < 2500, true);
    QList<QvelEvent> again;
    bool read = false;
    ASSERT_TRUE(view.monitoredItemModel()->readEventHistory(now.addSecs(-3600), now, [&](QList<QvelEvent> events) {
        again = events;
        read = true;
    }));
    ASSERT_TRUE(waitFor([&] { return read; }));
    ASSERT_EQ(again.size(), 2500);
    EXPECT_EQ(again.first().clientHandle, 0u);
}

// A server whose event history never ends: the window stays served during the read,
// and the read ends either by the user's Cancel or at the number of events the history
// list keeps. Served means: a timer fires while each page's call is out, and the window's
// thread never works half a second without serving. That is counted in the thread's own
// processor time, since on a loaded machine the whole process can wait for seconds.
TEST_F(EventModelLive, EndlessEventHistoryEndsByCancelOrAtTheListsSize)
{
    connect("events-endless", "QV_PEER_ENDLESSEVENTS_URL_FILE");
    struct Case
    {
        unsigned maxEvents;
        bool cancel;
        int rows;
        const char* line;
    } cases[] = {
        {1000000u, true, -1, "HistoryReadEvent was cancelled. Releasing current ContinuationPoint."},
        {12000u, false, 12000, "HistoryReadEvent stopped after 12000 events"},
    };
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxEvents);
        app.settings.insert(QStringLiteral("EventsPlugin.MaxEventLogEntries"), c.maxEvents);
        app.settings.insert(QStringLiteral("EventsPlugin.History.MaxReadNextCalls"), 1000u);
        QvelEventWidget view(&app, false);
        view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId("Demo.EndlessEvents", 1)});
        settle(view.monitoredItemModel());
        ASSERT_EQ(view.monitoredItemModel()->rowCount(), 1);
        const QDateTime now = QDateTime::currentDateTime();
        view.form().dateTimeStart->setDateTime(now.addSecs(-3600));
        view.form().dateTimeEnd->setDateTime(now);
        const int before = logged(QString::fromLatin1(c.line));
        const int pagesBefore = logged(QStringLiteral("returned 5000 events"));
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        qint64 lastCpu = threadMs();
        qint64 longestCpu = 0;
        // The pages logged so far at each tick: a tick with k pages ran during call k + 1.
        QSet<int> servedDuring;
        bool cancelled = false;
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
            longestCpu = std::max(longestCpu, threadMs() - lastCpu);
            lastCpu = threadMs();
            const int pages = logged(QStringLiteral("returned 5000 events")) - pagesBefore;
            servedDuring.insert(pages);
            // Three pages in, the user presses the same button, now reading "Cancel".
            if (c.cancel && !cancelled && pages >= 3) {
                cancelled = true;
                EXPECT_EQ(view.form().action_RefreshHistory->text(), QStringLiteral("Cancel"));
                view.form().action_RefreshHistory->trigger();
            }
        });
        clock.start();
        tick.start();
        view.form().action_RefreshHistory->trigger();
        EXPECT_TRUE(waitFor([&] { return !view.monitoredItemModel()->isReadingHistory(); }, 60000));
        tick.stop();
        longest = std::max(longest, clock.elapsed() - last);
        longestCpu = std::max(longestCpu, threadMs() - lastCpu);
        RecordProperty(c.cancel ? "longest_gap_ms_cancel" : "longest_gap_ms_limit", int(longest));
        RecordProperty(c.cancel ? "longest_cpu_gap_ms_cancel" : "longest_cpu_gap_ms_limit", int(longestCpu));
        EXPECT_LT(longestCpu, 500) << "wall clock: " << longest << " ms";
        EXPECT_EQ(logged(QString::fromLatin1(c.line)) - before, 1);
        EXPECT_EQ(view.form().action_RefreshHistory->text(), QStringLiteral("Refresh"));
        const int pages = logged(QStringLiteral("returned 5000 events")) - pagesBefore;
        for (int page = 0; page < pages; ++page)
            EXPECT_TRUE(servedDuring.contains(page)) << "no event served during the call of page " << page + 1;
        EXPECT_EQ(view.historyModel()->rowCount(), c.rows >= 0 ? c.rows : 5000 * pages);
        EXPECT_LT(pages, 10);
    }
}

TEST_F(EventModelLive, DialogConditionOpensUpdatesAndAnswers)
{
    connect("events-dialog", "QV_PEER_CONDITIONS_URL_FILE");
    QvelEventWidget view(&app, false);
    view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(view.monitoredItemModel());
    ASSERT_EQ(view.monitoredItemModel()->rowCount(), 1);
    ServiceSettings settings;
    settings.callTimeout = 5000;
    auto dialogCall = [&](const char* method, const char* prompt) {
        MethodCallRequest request;
        request.objectId = UaNodeId("Demo.Dialogs", 1);
        request.methodId = UaNodeId(method, 1);
        if (prompt) {
            request.inputArguments.create(1);
            UaVariant(UaString(prompt)).copyTo(&request.inputArguments[0]);
        }
        MethodCallResult result;
        const UaStatus status = app.live.call(settings, request, result);
        return status.isGood() && result.status.isGood();
    };
    auto prompt = [&] {
        const auto dialogs = view.conditionDialogs();
        return dialogs.size() == 1 ? dialogs.first()->promptText() : QString();
    };
    ASSERT_TRUE(dialogCall("Demo.Dialogs.Show", "Go on?"));
    ASSERT_TRUE(waitFor([&] { return prompt() == QLatin1String("Go on?"); }));
    QvelConditionDialog* dialog = view.conditionDialogs().first();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Condition Dialog - Test server - TestDialog"));
    ASSERT_TRUE(dialogCall("Demo.Dialogs.Show", "Really?"));
    ASSERT_TRUE(waitFor([&] { return prompt() == QLatin1String("Really?"); }));
    EXPECT_EQ(view.conditionDialogs().first(), dialog);

    // The second of two equal texts answers with its own index.
    ASSERT_EQ(dialog->buttons().size(), 2);
    dialog->buttons().at(1)->click();
    EXPECT_EQ(logged(QStringLiteral("Calling 'Respond' with response #1 (Same)")), 1);
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Call succeeded")) == 1; }));
    UaReadValueIds nodes;
    nodes.create(1);
    UaNodeId("Demo.Dialogs.LastResponse", 1).copyTo(&nodes[0].NodeId);
    nodes[0].AttributeId = OpcUa_Attributes_Value;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(app.live.read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics).isGood());
    OpcUa_Int32 response = -1;
    UaVariant(values[0].Value).toInt32(response);
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(waitFor([&] { return view.conditionDialogs().isEmpty(); }));

    // DialogState false closes an open dialog.
    ASSERT_TRUE(dialogCall("Demo.Dialogs.Show", "Once more?"));
    ASSERT_TRUE(waitFor([&] { return prompt() == QLatin1String("Once more?"); }));
    ASSERT_TRUE(dialogCall("Demo.Dialogs.Close", nullptr));
    EXPECT_TRUE(waitFor([&] { return view.conditionDialogs().isEmpty(); }));
}

TEST_F(EventModelLive, AcknowledgeAllSendsOneCallToEachServer)
{
    connect("events-ackall", "QV_PEER_CONDITIONS_URL_FILE");
    {
        SessionConnectInfo info;
        info.SessionName = own("events-ackall2").toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live2.connect(qvtest::peerUrl("QV_PEER_CONDITIONS2_URL_FILE").c_str(), info, security, nullptr)
                        .isGood());
    }
    app.addServer(2, QStringLiteral("Second server"));
    // Raised before the view subscribes, so the refresh brings each alarm's latest event: an
    // Acknowledge with the EventId of an event superseded in flight is refused by the server.
    ASSERT_TRUE(reactivateAlarm(app.live));
    ASSERT_TRUE(reactivateAlarm(app.live2));
    QvelEventWidget view(&app, false);
    view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(view.monitoredItemModel());
    view.monitoredItemModel()->addEventNotifiers(2, {UaNodeId(2253, 0)});
    settle(view.monitoredItemModel());
    ASSERT_EQ(view.monitoredItemModel()->rowCount(), 2);
    QvelAlarmModel* alarms = view.alarmModel();
    // The alarm's row of a server is not acknowledged.
    auto unacked = [&](int serverId) {
        for (int row = 0; row < alarms->rowCount(); ++row) {
            UaNodeId id;
            OpcUa_Boolean acked = OpcUa_True;
            if (alarms->serverId(row) == serverId && OpcUa_IsGood(alarms->conditionId(row).toNodeId(id)) &&
                id == UaNodeId("Demo.Alarm", 1) &&
                OpcUa_IsGood(alarms->eventFields(row).value(QStringLiteral("AckedState/Id")).value.toBool(acked)))
                return !acked;
        }
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return unacked(1) && unacked(2); }));
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        if (r.values && !r.values->isEmpty())
            (*r.values)[0] = QStringLiteral("all of them");
        return QMessageBox::Ok;
    });
    view.sltAcknowledgeAll();
    qvtest::failOnUnscriptedPrompts();
    QStringList errors;
    for (const auto& entry : app.log())
        if (entry.level >= 100)
            errors << entry.message;
    EXPECT_TRUE(waitFor([&] { return !unacked(1) && !unacked(2); }, 10000)) << errors.join(QLatin1Char('\n')).toStdString();
    // One Call with one Acknowledge in each server's service log.
    for (const auto& log : {qMakePair(QByteArrayLiteral("QV_CONDITIONS_SERVICE_LOG"), own("events-ackall")),
                            qMakePair(QByteArrayLiteral("QV_CONDITIONS2_SERVICE_LOG"), own("events-ackall2"))}) {
        QFile file(QString::fromLocal8Bit(qgetenv(log.first.constData())));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.first.constData();
        int calls = 0;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.contains("\"name\":\"CallRequest\"") && line.contains("\"session\":\"" + log.second.toUtf8() + "\"") &&
                line.contains("i=9111"))
                calls += line.count("i=9111");
        EXPECT_EQ(calls, 1) << log.first.constData();
    }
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

// An instance that holds every answer while it is signalled (each SIGUSR2 turns the
// hold on or off and the second sends what it held): the view's drop, its calls and its
// end never wait for it, and the view or its document may go while a call is out.
class EventViewHeld : public EventModelLive
{
protected:
    void SetUp() override
    {
        EventModelLive::SetUp();
        connect("events-held", "QV_PEER_EVENTHOLD_URL_FILE");
        view = new QvelEventWidget(&app, false);
        view->show();
    }
    void TearDown() override
    {
        peer.release();
        delete view;
        EventModelLive::TearDown();
    }
    // A drag of notifiers of server 1 onto the view's tree and their drop, as Qt delivers
    // them; the milliseconds the drop took.
    qint64 drop(const char* nodes)
    {
        QMimeData mime;
        mime.setData(QStringLiteral("application/UaNodeInformation"), QByteArray("1|") + nodes);
        QWidget* viewport = view->form().tvMonitoredItems->viewport();
        const QPoint at = viewport->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(QCoreApplication::sendEvent(viewport, &drop));
        return took.elapsed();
    }
    // The requests of this test's session in the instance's service log, by name.
    QStringList held() { return services(own("events-held"), "QV_EVENTHOLD_SERVICE_LOG"); }
    int subscriptionsDeleted() { return held().count(QStringLiteral("DeleteSubscriptionsRequest")); }

    QPointer<QvelEventWidget> view;
    // The instance takes the signal in its next turn: the hold comes before the next request.
    qvtest::HeldPeer peer{"QV_PEER_EVENTHOLD_URL_FILE", 300};
};

// The drop starts its calls and returns; the document goes while the server holds
// their answer: nothing the drop left on the stack touches the deleted view, and the
// subscription made meanwhile is deleted on the server once the answer has come.
TEST_F(EventViewHeld, ViewDeletedWhileItsDropWaitsForTheServer)
{
    const int created = held().count(QStringLiteral("CreateSubscriptionRequest"));
    const int deleted = subscriptionsDeleted();
    ASSERT_TRUE(peer.hold());
    bool released = false;
    QObject scope; // the timers go with the test
    // The document goes at the next turn of the event loop; the server answers later.
    QTimer::singleShot(0, &scope, [&] { delete view; });
    QTimer::singleShot(800, &scope, [&] {
        ASSERT_TRUE(peer.release());
        released = true;
    });
    EXPECT_LT(drop("i=2253"), 500);
    // The drop's frames ended on a view that was still there.
    EXPECT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return !view && released; }));
    EXPECT_TRUE(waitFor([&] { return subscriptionsDeleted() == deleted + 1; }, 10000));
    EXPECT_EQ(held().count(QStringLiteral("CreateSubscriptionRequest")), created + 1);
}

// A drop while the server holds its answers returns at once; the answer gives the live
// view its notifier, whose events arrive.
TEST_F(EventViewHeld, DropReturnsAtOnceAndTheAnswerGivesTheViewItsNotifier)
{
    ASSERT_TRUE(peer.hold());
    EXPECT_LT(drop("i=2253"), 500);
    QvelMonitoredItemModel* items = view->monitoredItemModel();
    EXPECT_EQ(items->rowCount(), 0);
    EXPECT_TRUE(items->busy());
    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return items->rowCount() == 1 && !items->busy(); }));
    EXPECT_EQ(items->rowNode(0)->name, QStringLiteral("Test server / Server"));
    EXPECT_NE(items->rowNode(0)->monitoredItemId, 0u);
    EXPECT_EQ(items->rowNode(0)->children.size(), 3);
    EXPECT_EQ(logged(QStringLiteral("Call ConditionRefresh returned Good for ServerId Test server.")), 1);
    ASSERT_TRUE(raise(app.live, "Demo.Events.RaiseMessage", QStringLiteral("after the hold")).isGood());
    EXPECT_TRUE(waitFor([&] {
        for (int row = 0; row < view->eventModel()->rowCount(); ++row)
            if (view->eventModel()->eventFields(row).value(QStringLiteral("Message")).value.toString() ==
                UaString("after the hold"))
                return true;
        return false;
    }));
}

// The view goes while its ConditionRefresh is held: the refresh was asked for at once,
// its end waits for nothing, and the server's subscription is deleted once the server
// answers again.
TEST_F(EventViewHeld, EndOfTheViewWhileACallIsHeldWaitsForNothing)
{
    EXPECT_LT(drop("i=2253"), 500);
    QvelMonitoredItemModel* items = view->monitoredItemModel();
    ASSERT_TRUE(waitFor([&] { return items->rowCount() == 1 && !items->busy(); }));
    const int deleted = subscriptionsDeleted();
    ASSERT_TRUE(peer.hold());
    qint64 ended = -1;
    bool released = false;
    QObject scope; // the timers go with the test
    QTimer::singleShot(100, &scope, [&] {
        QElapsedTimer took;
        took.start();
        delete view;
        ended = took.elapsed();
    });
    int deletedWhileHeld = -1;
    QTimer::singleShot(1500, &scope, [&] {
        deletedWhileHeld = subscriptionsDeleted() - deleted;
        ASSERT_TRUE(peer.release());
        released = true;
    });
    QElapsedTimer asked;
    asked.start();
    view->sltRefresh();
    EXPECT_LT(asked.elapsed(), 500);
    ASSERT_TRUE(waitFor([&] { return !view && released; }));
    EXPECT_GE(ended, 0);
    EXPECT_LT(ended, 500);
    // The deletion follows the call still out.
    EXPECT_EQ(deletedWhileHeld, 0);
    EXPECT_TRUE(waitFor([&] { return subscriptionsDeleted() == deleted + 1; }, 10000));
}

// An event field of a structure the session has not met: the details read its
// definition beside the window and show the fields in that step's done, asking the
// server nothing more there; a details model deleted meanwhile is left alone.
TEST_F(EventViewHeld, DetailsOfAnUnknownStructureComeOnceItsDefinitionWasAskedFor)
{
    EventFieldMap fields;
    EventFieldValue message;
    message.value.setString(UaString("held"));
    fields.insert(QStringLiteral("Message"), message);
    OpcUa_ExtensionObject object;
    OpcUa_ExtensionObject_Initialize(&object);
    object.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    object.TypeId.NodeId.NamespaceIndex = 1;
    object.TypeId.NodeId.Identifier.Numeric = 987654;
    UaExtensionObject unknown(object);
    EventFieldValue structure;
    structure.value.setExtensionObject(unknown, false);
    fields.insert(QStringLiteral("Payload"), structure);

    auto shown = std::make_unique<QvelDetailsModel>(&app, false);
    auto gone = std::make_unique<QvelDetailsModel>(&app, false);
    ASSERT_TRUE(peer.hold());
    QElapsedTimer took;
    took.start();
    shown->sltSetEvent(fields, 1);
    gone->sltSetEvent(fields, 1);
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_EQ(shown->rowCount(), 0);
    gone.reset();
    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return shown->rowCount() == 2; }));
    QStringList rows;
    for (int row = 0; row < shown->rowCount(); ++row)
        rows << shown->index(row, 0).data().toString() + QLatin1Char('=') + shown->index(row, 1).data().toString();
    EXPECT_EQ(rows, QStringList({QStringLiteral("Message=held"), QStringLiteral("Payload=ExtensionObject")}));
}

// A response button while the server holds its answers: the click returns at once
// under the wait cursor; the dialog deleted meanwhile takes the cursor along, and the
// answer reaches nothing of it.
TEST_F(EventViewHeld, ResponseButtonReturnsAtOnceAndTheDialogMayGo)
{
    UaLocalizedTextArray options;
    options.create(1);
    UaLocalizedText(UaString("en"), UaString("Yes")).copyTo(&options[0]);
    auto answered = std::make_unique<QvelConditionDialog>(1, &app);
    answered->setCondition(UaNodeId("Demo.NoSuchDialog", 1), UaString("Held"));
    answered->setResponseOptions(options);
    answered->show();
    auto* gone = new QvelConditionDialog(1, &app);
    gone->setCondition(UaNodeId("Demo.NoSuchDialog", 1), UaString("Gone"));
    gone->setResponseOptions(options);
    gone->show();
    ASSERT_TRUE(peer.hold());
    QElapsedTimer took;
    took.start();
    answered->buttons().at(0)->click();
    gone->buttons().at(0)->click();
    EXPECT_LT(took.elapsed(), 500);
    EXPECT_TRUE(answered->isVisible());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    delete gone;
    ASSERT_TRUE(peer.release());
    ASSERT_TRUE(waitFor([&] { return !answered->isVisible(); }));
    EXPECT_EQ(answered->result(), int(QDialog::Accepted));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(logged(QStringLiteral("Calling 'Respond' with response #0 (Yes)")), 2);
    // The server knows no such condition: the answer says so.
    EXPECT_EQ(logged(QStringLiteral("Call succeeded")), 0);
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Call failed with error")) == 1; }));
}

} // namespace
