// The event view's alarms and conditions against instances with an alarm and a dialog
// condition: the alarm through the notifier into the alarm list and its details, the
// view's Acknowledge and Confirm, a dialog condition's dialog, and Acknowledge All
// across two servers.
#include <QAction>
#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelprompt.h>
#include <prompttesting.h>
#include <uabase/uabytestring.h>
#include <uabase/ualocalizedtext.h>

#include "qvelalarmmodel.h"
#include "qvelconditiondialog.h"
#include "qveldetailsmodel.h"
#include "qveleventwidget.h"

#include "eventlive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using EventModelLive = qvtest::EventModelLive;

// The alarm of the alarms instance through the notifier into the alarm list.
TEST_F(EventModelLive, AlarmRowAcknowledgedAndDisconnected)
{
    connect("events-alarm", "QV_PEER_ALARMS_URL_FILE");
    QvelAlarmModel alarms(&app, false);
    // Connected before the notifier is added, so the alarm list gets the events from the first one
    // on. SIGNAL and SLOT are matched as strings at run time; a changed signature would not stop
    // the build, only leave the list empty.
    QObject::connect(model.get(), SIGNAL(newEvents(QList<QvelEvent>)), &alarms, SLOT(sltNewEvents(QList<QvelEvent>)));
    model->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(model.get());
    ASSERT_EQ(model->rowCount(), 1);
    // The alarm's own properties are no fields of its type: the tree gets them by hand.
    QvelEventNodeMonitored* notifier = model->rowNode(0);
    QList<QvelEventNodeTypeTree*> alarmType = named(notifier->children[1], QStringLiteral("AlarmConditionType"));
    ASSERT_FALSE(alarmType.isEmpty());
    for (const char* name : {"Transfer", "Health"}) {
        // The namespace index 1 in the browse name is what makes the details show these fields as
        // "1:Transfer" and "1:Health" further down. Each node is appended to its parent before
        // indexOf() looks it up.
        auto* field = new QvelEventNodeTypeTree(QvelEventNode::VariableField, alarmType[0]);
        field->name = QLatin1String(name);
        field->browseName.namespaceIndex = 1;
        field->browseName.nodeClass = 2;
        field->browseName.name = QLatin1String(name);
        alarmType[0]->children.append(field);
        ASSERT_TRUE(model->setData(indexOf(field), Qt::Checked, Qt::CheckStateRole));
    }
    // Both checked fields go out with this one call, which is why the log must hold a single
    // ModifyMonitoredItems line and not one for each field.
    model->applyChanges();
    settle(model.get());
    EXPECT_EQ(logged(QStringLiteral("ModifyMonitoredItems succeeded.")), 1);
    app.live.loadDataTypeDictionaries();

    const UaNodeId alarmId("Demo.Alarm", 1);
    // Searches anew on each call, because events can change the rows between two turns of the
    // event loop. Gives -1 while the alarm has no row, so callers test for >= 0 before they use
    // the result.
    auto alarmRow = [&] {
        for (int row = 0; row < alarms.rowCount(); ++row) {
            UaNodeId id;
            if (OpcUa_IsGood(alarms.conditionId(row).toNodeId(id)) && id == alarmId)
                return row;
        }
        return -1;
    };
    // QIcon has no comparison operator, so icons are compared by cache key. Keys are equal only
    // for icons that share their data, so the expected icons must come from qvelIcon as well and
    // not be loaded separately.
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
    // Two results have to be good: that of the Call service, and below it the status of the one
    // method called. A method the server refuses still comes back in a good service call.
    ASSERT_TRUE(app.live.call(settings, activate, activated).isGood());
    ASSERT_TRUE(activated.status.isGood());
    // The method's return says nothing about the event, which arrives later through the
    // subscription. The row is tested first so that icon() is not asked for row -1.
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
    // Name and value are joined, as in "SequenceNumber=3", so that one lookup checks both
    // together, wherever the field stands in the structure.
    for (int r = 0; r < details.rowCount(transfer); ++r)
        fields << details.index(r, 0, transfer).data().toString() + QLatin1Char('=') +
                      details.index(r, 1, transfer).data().toString();
    EXPECT_TRUE(fields.contains(QStringLiteral("SequenceNumber=3"))) << fields.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(top.contains(QStringLiteral("1:Health")));
    EXPECT_EQ(details.index(top.value(QStringLiteral("1:Health")).row(), 1).data().toString(), QStringLiteral("2"));

    MethodCallRequest acknowledge;
    acknowledge.objectId = alarmId;
    // The method is named by its id on the type in namespace 0, while the object is the alarm
    // instance itself.
    acknowledge.methodId = UaNodeId(9111, 0);
    acknowledge.inputArguments.create(2);
    // Acknowledge takes the EventId first and the comment second. The EventId tells the server
    // which state of the condition is meant, so it is taken from the row's latest event.
    alarms.eventId(row).copyTo(&acknowledge.inputArguments[0]);
    UaVariant comment;
    comment.setLocalizedText(UaLocalizedText("en", "seen"));
    comment.copyTo(&acknowledge.inputArguments[1]);
    MethodCallResult acknowledged;
    ASSERT_TRUE(app.live.call(settings, acknowledge, acknowledged).isGood());
    EXPECT_TRUE(acknowledged.status.isGood());
    EXPECT_TRUE(waitFor([&] { return alarmRow() >= 0 && icon(alarmRow()) == acked; }));

    // The slot is called by hand while the session stays connected; what is tested is that the
    // list drops the rows of server 1, here the only server.
    alarms.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_EQ(alarms.rowCount(), 0);
}

// Drives the view's own slots with scripted prompts: first a comment is acknowledged and read back
// from the alarm's next event, then the alarm is confirmed, and last an acknowledgement is made to
// fail.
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
    // Builds the path to the Comment node by climbing its parents and putting each position in
    // front. A node at position 3 under children[1] of a parentless notifier gives 0, 1, 3. The
    // node without a parent counts as row 0, which holds because the notifier is the only top row.
    QList<int> rows;
    for (QvelEventNode* at = comment[0]; at; at = at->parent)
        rows.prepend(at->parent ? at->parent->children.indexOf(at) : 0);
    // Starts as the invalid index, which stands for the root; each round then uses the index found
    // before as the parent of the next.
    QModelIndex index;
    for (int r : rows)
        index = items->index(r, 0, index);
    ASSERT_TRUE(items->setData(index, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(view.form().pbApply->isEnabled());
    view.form().pbApply->click();
    // Checked before settle(), so the button has to go off with the click itself and not with the
    // server's answer.
    EXPECT_FALSE(view.form().pbApply->isEnabled());
    settle(items);

    // Delete on a child of the notifier removes nothing.
    view.form().tvMonitoredItems->setCurrentIndex(index);
    // Sent straight to the tree, with the child's index current, and handled before sendEvent
    // returns. The event may live on the stack because sendEvent, unlike postEvent, does not take
    // ownership.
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
    // True only when the row exists, the field converts to a Boolean and that is true. A missing
    // row or field therefore reads as false, so a wait for a false state must also ask for the
    // row.
    auto state = [&](const char* key) {
        const int row = alarmRow();
        OpcUa_Boolean b = OpcUa_False;
        return row >= 0 && OpcUa_IsGood(alarms->eventFields(row).value(QLatin1String(key)).value.toBool(b)) && b;
    };
    // The row is looked up again for each selection, since it can move between steps. Exactly one
    // selected row is required before a slot is called that works on the selection.
    auto selectAlarm = [&] {
        view.form().tvAlarms->setCurrentIndex(alarms->index(alarmRow(), 0));
        return view.form().tvAlarms->selectionModel()->selectedRows().size() == 1;
    };
    ASSERT_TRUE(waitFor([&] { return alarmRow() >= 0 && !state("AckedState/Id"); }));

    QStringList prompts;
    // Answers each prompt with Ok, fills in its first value if it has one, and keeps the title for
    // the checks on order and number. It holds prompts by reference, so it must not be called once
    // this test has returned.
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
    // A copy of the alarm's current event with only its EventId exchanged: the condition stays the
    // same, so the list takes it as news of the existing row and the next Acknowledge sends the
    // unknown id.
    stale.serverId = 1;
    stale.clientHandle = notifier->clientHandle;
    stale.eventFields = alarms->eventFields(alarmRow());
    UaVariant unknown;
    UaByteString old(3, reinterpret_cast<const OpcUa_Byte*>("old"));
    // The false makes the variant copy the three bytes instead of taking them over from old.
    unknown.setByteString(old, false);
    stale.eventFields[QStringLiteral("EventId")].value = unknown;
    alarms->sltNewEvents({stale});
    prompts.clear();
    ASSERT_TRUE(selectAlarm());
    view.sltAcknowledge();
    // The comment prompt opens at once, but the failure prompt can only follow the server's
    // answer, hence the wait for two titles. The list was cleared above so that earlier prompts do
    // not count.
    EXPECT_TRUE(waitFor([&] { return prompts.size() == 2; }));
    EXPECT_EQ(prompts, QStringList({QStringLiteral("Comment Acknowledgement"), QStringLiteral("Call Acknowledge Failed")}))
        << prompts.join(QLatin1Char('|')).toStdString();
    qvtest::failOnUnscriptedPrompts();
}

// Raises, changes and closes a dialog condition through methods of the instance and watches which
// dialogs the view keeps open.
TEST_F(EventModelLive, DialogConditionOpensUpdatesAndAnswers)
{
    connect("events-dialog", "QV_PEER_CONDITIONS_URL_FILE");
    QvelEventWidget view(&app, false);
    view.monitoredItemModel()->addEventNotifiers(1, {UaNodeId(2253, 0)});
    settle(view.monitoredItemModel());
    ASSERT_EQ(view.monitoredItemModel()->rowCount(), 1);
    ServiceSettings settings;
    settings.callTimeout = 5000;
    // A null prompt sends no input arguments, as for Close. True needs both the service and the
    // method to succeed.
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
    // Gives an empty text unless exactly one dialog is open, so each wait for a text also proves
    // that no second dialog has appeared beside the first.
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
    // The same pointer as before: a new event of a condition whose dialog is open changes that
    // dialog instead of opening another.
    EXPECT_EQ(view.conditionDialogs().first(), dialog);

    // The second of two equal texts answers with its own index.
    ASSERT_EQ(dialog->buttons().size(), 2);
    dialog->buttons().at(1)->click();
    EXPECT_EQ(logged(QStringLiteral("Calling 'Respond' with response #1 (Same)")), 1);
    // Awaited before the read below, so that the server has already handled the response when
    // LastResponse is asked for.
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Call succeeded")) == 1; }));
    UaReadValueIds nodes;
    nodes.create(1);
    UaNodeId("Demo.Dialogs.LastResponse", 1).copyTo(&nodes[0].NodeId);
    nodes[0].AttributeId = OpcUa_Attributes_Value;
    UaDataValues values;
    UaDiagnosticInfos diagnostics;
    ASSERT_TRUE(app.live.read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics).isGood());
    // Starts at -1, which is no button's index, so a value that fails to convert cannot pass for
    // the expected 1.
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
        // The second session is connected by hand under a name of its own, by which its requests
        // are found in the service log at the end.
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
    // Proves that both rows are there and unacknowledged. Without it the last wait, which asks for
    // the opposite, could be met by an empty list.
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
        // The path comes from the environment; if the variable is not set, the name is empty,
        // open() fails and the test stops here.
        QFile file(QString::fromLocal8Bit(qgetenv(log.first.constData())));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.first.constData();
        int calls = 0;
        // Keeps the Call requests of this test's session that name the method, then adds up the
        // occurrences, not the lines. Two Acknowledges in one Call and two Calls with one each
        // would both give 2, so a count of 1 rules out either.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.contains("\"name\":\"CallRequest\"") && line.contains("\"session\":\"" + log.second.toUtf8() + "\"") &&
                line.contains("i=9111"))
                calls += line.count("i=9111");
        EXPECT_EQ(calls, 1) << log.first.constData();
    }
}

} // namespace
