// The event view offscreen: its form, the selection and details rules, the lists'
// commands, the project file, dialog conditions and the condition methods, which a
// session on the scripted fake stack receives.
#include <QAction>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <prompttesting.h>
#include <qvtest/desktopfont.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include <memory>

#include <quenvale/qveltoolbox.h>

#include "eventfields.h"
#include "fakesession.h"
#include "qvelalarmmodel.h"
#include "qvelconditiondialog.h"
#include "qveldetailsmodel.h"
#include "qveleventmodel.h"
#include "qveleventplugin.h"
#include "qveleventwidget.h"
#include "qvelmonitoreditemmodel.h"

using namespace UaClientSdk;

namespace {

// Drives the event view offscreen through its widgets, models and slots, and judges it by the log,
// the prompts and the requests that the scripted fake stack recorded. The builder functions make
// events that the tests feed straight into the models or the view, so no subscription takes part.
// Method calls run beside the window, so a test waits before it reads calls() or the log, and
// TearDown waits for them before it frees the sessions. TwoSessions gives the view one session per
// server id, or null, which stands for a server that is not connected.
class TwoSessions : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return sessions.value(serverId, nullptr); }
    // Borrowed pointers; the fixture's m_sessions owns the sessions.
    QMap<ProjectServerId, UaSession*> sessions;
};

using eventfields::boolean;
using eventfields::put;

// Namespace 2 is the default, so a condition built with id 7 is found later as UaNodeId(7, 2).
UaVariant nodeIdValue(OpcUa_UInt32 id, OpcUa_UInt16 ns = 2)
{
    return eventfields::nodeId(id, ns);
}

UaVariant string(const char* s)
{
    UaVariant v;
    v.setString(UaString(s));
    return v;
}

// A retained condition event with its acknowledged and confirmed states.
QvelEvent condition(OpcUa_UInt32 id, quint32 server, bool acked, bool confirmed = true)
{
    QvelEvent e;
    e.serverId = server;
    e.clientHandle = 1;
    put(e, QStringLiteral("EventType"), nodeIdValue(2915, 0));
    // The field with the empty name carries the condition's own NodeId. The view groups events by
    // it and uses it as the object of its method calls.
    put(e, QString(), nodeIdValue(id));
    put(e, QStringLiteral("Retain"), boolean(true));
    // A null BranchId means the event is about the condition's current state and not an earlier
    // branch.
    put(e, QStringLiteral("BranchId"), UaVariant());
    put(e, QStringLiteral("ActiveState/Id"), boolean(true));
    put(e, QStringLiteral("AckedState/Id"), boolean(acked));
    put(e, QStringLiteral("ConfirmedState/Id"), boolean(confirmed));
    // Four bytes, the same for each condition built here; a test that has to tell events apart
    // puts its own EventId over it.
    UaByteString eventId(4, reinterpret_cast<const OpcUa_Byte*>("ev01"));
    UaVariant idValue;
    idValue.setByteString(eventId, false);
    put(e, QStringLiteral("EventId"), idValue);
    put(e, QStringLiteral("Message"), string("m"));
    return e;
}

// An active event opens or updates a dialog and an inactive one closes it. With withDefault false
// the DefaultResponse field is left out, and such an event opens no dialog.
QvelEvent dialogEvent(OpcUa_UInt32 id, quint32 server, bool active, const char* prompt, bool withDefault = true)
{
    QvelEvent e;
    e.serverId = server;
    put(e, QString(), nodeIdValue(id));
    put(e, QStringLiteral("DialogState/Id"), boolean(active));
    put(e, QStringLiteral("ConditionName"), string("Question"));
    UaVariant promptValue;
    promptValue.setLocalizedText(UaLocalizedText(UaString("en"), UaString(prompt)));
    put(e, QStringLiteral("Prompt"), promptValue);
    UaLocalizedTextArray options;
    options.create(2);
    // Both options read the same on purpose: only the index can then tell which button was
    // pressed.
    UaLocalizedText(UaString("en"), UaString("Same")).copyTo(&options[0]);
    UaLocalizedText(UaString("en"), UaString("Same")).copyTo(&options[1]);
    UaVariant optionsValue;
    optionsValue.setLocalizedTextArray(options);
    put(e, QStringLiteral("ResponseOptionSet"), optionsValue);
    if (withDefault) {
        UaVariant defaultValue;
        // Index 0, so the first button becomes the default one.
        defaultValue.setInt32(0);
        put(e, QStringLiteral("DefaultResponse"), defaultValue);
    }
    return e;
}

// Every method answers with the status given for it, Good for the rest.
uafake::Answer methodAnswer(const uafake::Request& request, OpcUa_StatusCode badAcknowledge)
{
    const auto& call = request.as<OpcUa_CallRequest>();
    auto* r = uafake::create<OpcUa_CallResponse>(&OpcUa_CallResponse_EncodeableType);
    // One result for each method called, as the client matches results to its calls by position.
    r->NoOfResults = call.NoOfMethodsToCall;
    // Allocated with the stack's own allocator, which also frees the response. The max keeps the
    // size above zero for a request without methods.
    r->Results = static_cast<OpcUa_CallMethodResult*>(
        OpcUa_Memory_Alloc(OpcUa_UInt32(sizeof(OpcUa_CallMethodResult) * std::max(call.NoOfMethodsToCall, 1))));
    for (OpcUa_Int32 i = 0; i < call.NoOfMethodsToCall; ++i) {
        // The allocated memory is not cleared; this sets each result to Good with no output
        // arguments.
        OpcUa_CallMethodResult_Initialize(&r->Results[i]);
        // Only the method id that the acknowledge commands send gets the test's status; confirm
        // and respond keep Good.
        if (UaNodeId(call.MethodsToCall[i].MethodId) == UaNodeId(9111, 0))
            r->Results[i].StatusCode = badAcknowledge;
    }
    return uafake::Answer::response(&OpcUa_CallResponse_EncodeableType, r);
}

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

class EventWidget : public ::testing::Test
{
protected:
    // Set up once for the whole suite, before any session or widget is made.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        // Forgets the requests of the test before, so calls() starts out empty.
        uafake::reset();
        // The names show up in the titles of the condition dialogs.
        app.addServer(1, QStringLiteral("One"));
        app.addServer(2, QStringLiteral("Two"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        // The acknowledge commands send this as the locale of the comment.
        app.settings.insert(QStringLiteral("General.LocaleId"), QStringLiteral("en"));
        plugin.initialize(&app);
        // Reads badAcknowledge at each request, so a test can change the status halfway and later
        // calls get the new one.
        uafake::respond(&OpcUa_CallRequest_EncodeableType,
                        [this](const uafake::Request& r) { return methodAnswer(r, badAcknowledge); });
        widget.reset(new QvelEventWidget(&app, false));
    }
    void TearDown() override
    {
        // The view goes first, so no new calls can start while the ones already out are awaited.
        widget.reset();
        // The calls out when the view went end before their sessions go.
        EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        uafake::release();
        // Emptied before the sessions are deleted, so that session() can't return a pointer to a
        // deleted one.
        app.sessions.clear();
        for (auto& session : m_sessions)
            session.reset();
        // Each state is released after the UaSession built on it is gone.
        for (UaSessionPrivate* state : m_states)
            state->release();
        qvtest::failOnUnscriptedPrompts();
    }
    void openSession(ProjectServerId serverId)
    {
        // m_states grows in the order of the calls, not by server id. A test that looks up a state
        // by server id minus one has to open 1 before 2.
        UaSessionPrivate* state = nullptr;
        ASSERT_EQ(qvtest::openFakeSession(state), OpcUa_Good);
        m_states.append(state);
        m_sessions.emplace_back(new UaSession(state));
        app.sessions.insert(serverId, m_sessions.back().get());
    }
    // Holds the call requests since the last uafake::reset, oldest first.
    std::vector<uafake::RequestPtr> calls() { return uafake::requests(&OpcUa_CallRequest_EncodeableType); }
    int logged(const QString& message)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message == message ? 1 : 0;
        return n;
    }
    // Answers every prompt with the comment and records the titles.
    void answerPrompts(const QString& comment)
    {
        // The script outlives this function, so it takes the comment by value.
        QvelPrompt::setScript([this, comment](const QvelPromptRequest& r) {
            prompts.append(r.title);
            // Only a prompt with input fields has values; a plain message box gets just its Ok.
            if (r.values && !r.values->isEmpty())
                (*r.values)[0] = comment;
            return QMessageBox::Ok;
        });
    }
    bool marked(QvelEventModel* model, int row)
    {
        // A marked row is one whose model gives it a background; an unmarked row returns an
        // invalid variant.
        return model->data(model->index(row, 0), Qt::BackgroundRole).isValid();
    }
    void selectAlarmRows(std::initializer_list<int> rows)
    {
        QTreeView* view = widget->form().tvAlarms;
        // Needed for selecting several rows at once, which the one-condition commands must refuse.
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Select only adds rows, so the earlier selection has to go first.
        view->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(widget->alarmModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TwoSessions app;
    QvelEventPlugin plugin;
    std::unique_ptr<QvelEventWidget> widget;
    // Changed by tests that need a failing acknowledge.
    OpcUa_StatusCode badAcknowledge = OpcUa_Good;
    QStringList prompts;
    // Released by hand in TearDown; the sessions in m_sessions are built on them.
    QList<UaSessionPrivate*> m_states;
    std::vector<std::unique_ptr<UaSession>> m_sessions;
};

} // namespace

TEST_F(EventWidget, FormHasItsObjectsAndDefaults)
{
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Event Widget"));
    EXPECT_EQ(widget->size(), QSize(558, 649));
    auto* box = widget->findChild<QvelToolBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->itemTexts(), QStringLiteral("Configuration|Events|Details"));
    // Looked up by object name, so renaming one of these in the form shows here.
    for (const char* name : {"tvMonitoredItems", "pbApply", "tabWidget", "tvEvents", "tvAlarms", "tvEventsHistory",
                             "tvDetails", "dateTimeStart", "dateTimeEnd", "tbEvents_Clear", "tbAlarms_AckAll",
                             "tbEventHistory_Refresh", "action_Refresh", "actionAlarms_ShowRetain"})
        EXPECT_NE(widget->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(widget->form().pbApply->isEnabled());
    EXPECT_TRUE(widget->form().actionEvents_Autoscroll->isChecked());
    EXPECT_FALSE(widget->form().actionAlarms_ShowRetain->isChecked());
    EXPECT_EQ(widget->form().dateTimeStart->time(), QTime(8, 0));
    EXPECT_EQ(widget->form().dateTimeEnd->time(), QTime(20, 0));
    EXPECT_EQ(widget->form().tabWidget->tabText(2), QStringLiteral("Event History"));

    // Each of the four view keys marks the project modified.
    const int before = app.projectModified;
    widget->form().actionEvents_Autoscroll->toggle();
    widget->form().actionAlarms_ShowRetain->toggle();
    // The minute makes it a real change; a date edit given its current value again signals
    // nothing.
    widget->form().dateTimeStart->setDateTime(widget->form().dateTimeStart->dateTime().addSecs(60));
    widget->form().dateTimeEnd->setDateTime(widget->form().dateTimeEnd->dateTime().addSecs(60));
    // Exactly one for each of the four, so none is silent and none reports twice.
    EXPECT_EQ(app.projectModified, before + 4);
}

// In the room a document gets in the program's first window (1024 x 768 with its
// docks), each list of the Events page shows eight rows where the page stands.
TEST_F(EventWidget, EachListShowsEightRowsInTheFirstWindowsRoom)
{
    // Has to be in place before the view is built again, as layout and row heights come from the
    // font.
    const qvtest::DesktopFont font;
    widget.reset(new QvelEventWidget(&app, false));
    widget->resize(700, 430);
    widget->show();
    // Before the window is exposed there is no visible region to measure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    for (int tab = 0; tab < 3; ++tab) {
        widget->form().tabWidget->setCurrentIndex(tab);
        QTreeView* list = tab == 0 ? widget->form().tvEvents : tab == 1 ? widget->form().tvAlarms
                                                                        : widget->form().tvEventsHistory;
        SCOPED_TRACE(list->objectName().toStdString());
        // Lets the layout of the newly shown page settle before it is measured.
        QCoreApplication::processEvents();
        // Text height plus two pixels: a font 15 pixels high gives rows of 17, and eight of them
        // need 136.
        const int rowHeight = list->fontMetrics().height() + 2;
        // The visible region is cut by the parents too, so a list that is tall enough but partly
        // scrolled out of the tool box fails.
        EXPECT_GE(list->viewport()->visibleRegion().boundingRect().height(), 8 * rowHeight);
        // With its header above them, not rows scrolled into view without it.
        EXPECT_EQ(list->visibleRegion().boundingRect().top(), 0);
    }
    // The selected event's fields below the pages, once the tool box is scrolled to them.
    QTreeView* details = widget->form().tvDetails;
    auto* area = widget->findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    area->ensureWidgetVisible(details, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_GE(details->viewport()->visibleRegion().boundingRect().height(), 8 * (details->fontMetrics().height() + 2));
}

TEST_F(EventWidget, ClearEmptiesOnlyTheEventList)
{
    // Both models get the same events, so the untouched history list shows that the command stops
    // at its own list.
    const QList<QvelEvent> events = {condition(7, 1, false), condition(8, 1, false)};
    widget->eventModel()->sltNewEvents(events);
    widget->historyModel()->sltNewEvents(events);
    widget->form().actionEvents_Clear->trigger();
    EXPECT_EQ(widget->eventModel()->rowCount(), 0);
    EXPECT_EQ(widget->historyModel()->rowCount(), 2);
}

TEST_F(EventWidget, SelectingAnEventMarksItsConditionAndEmptySpaceClearsTheDetails)
{
    QvelEvent plain = condition(0, 1, false);
    put(plain, QString(), string("not a node"));
    // Rows 0 and 2 belong to condition 7, row 1 to condition 8, and row 3 has text where the
    // NodeId should be.
    widget->eventModel()->sltNewEvents({condition(7, 1, false), condition(8, 1, false), condition(7, 1, true), plain});
    widget->show();
    QSignalSpy selected(widget.get(), &QvelEventWidget::eventSelected);
    QTreeView* view = widget->form().tvEvents;
    // Row 2 is chosen so that the marking has to reach back to row 0, an earlier event of the same
    // condition.
    view->setCurrentIndex(widget->eventModel()->index(2, 0));
    ASSERT_EQ(selected.count(), 1);
    // The second argument is the id of the server the event came from.
    EXPECT_EQ(selected.last().at(1).toUInt(), 1u);
    EXPECT_GT(widget->detailsModel()->rowCount(), 0);
    EXPECT_TRUE(marked(widget->eventModel(), 0));
    EXPECT_FALSE(marked(widget->eventModel(), 1));
    EXPECT_TRUE(marked(widget->eventModel(), 2));
    EXPECT_FALSE(marked(widget->eventModel(), 3));

    // A field with the empty name that is no NodeId marks only its own row.
    view->setCurrentIndex(widget->eventModel()->index(3, 0));
    EXPECT_FALSE(marked(widget->eventModel(), 0));
    EXPECT_TRUE(marked(widget->eventModel(), 3));

    // Tall enough to leave free space under the four rows, for the click near the lower edge.
    view->resize(400, 400);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, view->viewport()->height() - 5));
    EXPECT_FALSE(view->currentIndex().isValid());
    // The largest 32-bit value, -1 as unsigned, stands for no server when nothing is selected.
    EXPECT_EQ(selected.last().at(1).toUInt(), 4294967295u);
    EXPECT_EQ(widget->detailsModel()->rowCount(), 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_FALSE(marked(widget->eventModel(), row)) << row;
}

TEST_F(EventWidget, SwitchingTabsShowsThatTabsSelection)
{
    // The alarm is from server 2 and the event from server 1, so the server id in the signal tells
    // which list it came from.
    widget->alarmModel()->sltNewEvents({condition(7, 2, false)});
    widget->eventModel()->sltNewEvents({condition(8, 1, false)});
    QSignalSpy selected(widget.get(), &QvelEventWidget::eventSelected);
    QTreeView* alarms = widget->form().tvAlarms;
    // Selected while "Events" is still in front; the check comes after the switch, when the last
    // signal must be for the alarm.
    alarms->setCurrentIndex(widget->alarmModel()->index(0, 0));
    widget->form().tabWidget->setCurrentIndex(1);
    EXPECT_EQ(selected.last().at(1).toUInt(), 2u);
    // Nothing selected on "Events": the details empty.
    widget->form().tabWidget->setCurrentIndex(0);
    EXPECT_EQ(selected.last().at(1).toUInt(), 4294967295u);
    EXPECT_EQ(widget->detailsModel()->rowCount(), 0);
    widget->form().tabWidget->setCurrentIndex(1);
    // The alarm list kept its selection while hidden, so coming back reports it again without a
    // click.
    EXPECT_EQ(selected.last().at(1).toUInt(), 2u);
    // The history tab leaves the details as they are.
    const int before = selected.count();
    widget->form().tabWidget->setCurrentIndex(2);
    EXPECT_EQ(selected.count(), before);
}

TEST_F(EventWidget, AddCustomNodeWithoutServersLogsOneWarning)
{
    qvtest::FakeApplication bare;
    // The plug-in is pointed at an application without servers for this test and back at the
    // fixture's at the end, as bare is gone after it.
    plugin.initialize(&bare);
    QvelEventWidget view(&bare, false);
    view.sltAddCustomNode();
    ASSERT_EQ(bare.log().size(), 1);
    // Level 50 is what the view logs warnings with; failed calls elsewhere use 100.
    EXPECT_EQ(bare.log().at(0).level, 50);
    EXPECT_EQ(bare.log().at(0).message, QStringLiteral("No server configured, cannot add custom node"));
    // A right-click on empty space offers only "Add custom node...".
    view.sltMonitoredItemsContextMenu(QPoint(5, 5));
    // Unsuitable actions are hidden and not removed, so only the visible ones are collected.
    QStringList visible;
    for (QAction* action : view.notifierMenu()->actions())
        if (action->isVisible())
            visible << action->text();
    // The slot returned with the menu still open, so it is closed here.
    view.notifierMenu()->hide();
    EXPECT_EQ(visible, QStringList(QStringLiteral("Add custom node...")));
    plugin.initialize(&app);
}

TEST_F(EventWidget, ProjectRoundTripMapsServersAndKeepsHandles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.uap"));
    {
        // Servers 1 and 2 of the file; 3 is not in the new project.
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Event View"));
        // Each group is the server's id in the file, then the row's client handle: "1/5" is handle
        // 5 on server 1.
        const struct
        {
            const char* group;
            const char* node;
        } rows[] = {{"1/0", "ns=2;i=10"}, {"1/5", "i=2253"}, {"2/1", "ns=2;i=11"}, {"3/9", "i=2253"}};
        for (const auto& row : rows) {
            file.beginGroup(QLatin1String(row.group));
            file.setValue(QStringLiteral("Name"), QStringLiteral("notifier %1").arg(QLatin1String(row.group)));
            file.setValue(QStringLiteral("NodeId"), QLatin1String(row.node));
            file.beginGroup(QStringLiteral("SelectClause"));
            // Eleven clauses, so that a key "10" exists. Settings list keys as text, which puts
            // "10" before "2"; ten clauses would not show this.
            for (int j = 0; j < 11; ++j)
                file.setValue(QString::number(j), j == 0 ? QString() : QStringLiteral("Field%1").arg(j));
            file.endGroup();
            file.beginGroup(QStringLiteral("EventTypes"));
            file.setValue(QStringLiteral("0"), QStringLiteral("i=2041"));
            file.endGroup();
            file.endGroup();
        }
        file.setValue(QStringLiteral("Autoscroll"), false);
        file.setValue(QStringLiteral("ShowRetainIfFalse"), true);
        file.setValue(QStringLiteral("StartTime"), QDateTime(QDate(2026, 3, 1), QTime(6, 30)));
        file.setValue(QStringLiteral("EndTime"), QDateTime(QDate(2026, 3, 2), QTime(7, 45, 1, 250)));
        file.endGroup();
    }
    ServerIdMap ids;
    // File server 1 becomes 7 and 2 becomes 8. Server 3 is left out, so its row has nowhere to go
    // and is skipped with a warning.
    ids.insert(1, 7);
    ids.insert(2, 8);
    // Opening a project must not mark it as changed.
    QSignalSpy modified(widget->monitoredItemModel(), &QvelMonitoredItemModel::modified);
    {
        // Opened anew after the block above has closed and written its own settings object.
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Event View"));
        widget->restoreSettings(&file, ids);
    }
    EXPECT_EQ(modified.count(), 0);
    QvelMonitoredItemModel* model = widget->monitoredItemModel();
    // Three of the four rows: the one of server 3 is missing.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->rowNode(0)->serverId, 7u);
    EXPECT_EQ(model->rowNode(0)->clientHandle, 0u);
    EXPECT_EQ(model->rowNode(1)->clientHandle, 5u);
    EXPECT_EQ(model->rowNode(2)->serverId, 8u);
    EXPECT_EQ(model->rowNode(2)->clientHandle, 1u);
    EXPECT_EQ(model->rowNode(1)->nodeId, UaNodeId(2253, 0));
    EXPECT_EQ(model->rowNode(0)->state, 0);
    EXPECT_EQ(model->nextClientHandle(), 6u); // the skipped server's 9 counts for nothing
    // The clauses follow the order the settings list their keys: "0", "1", "10", "2", ...
    const auto texts = [](const QList<EventFieldPath>& clauses) {
        QStringList all;
        for (const EventFieldPath& path : clauses)
            all << browsePathToString(path);
        return all;
    };
    EXPECT_EQ(texts(model->rowNode(0)->selectClauses).join(QLatin1Char(',')),
              QStringLiteral(",Field1,Field10,Field2,Field3,Field4,Field5,Field6,Field7,Field8,Field9"));
    EXPECT_EQ(model->rowNode(0)->eventTypes, QList<UaNodeId>() << UaNodeId(2041, 0));
    // Counts warnings that name the server, since the log may hold other lines too.
    int warnings = 0;
    for (const auto& entry : app.log())
        warnings += entry.level == 50 && entry.message.contains(QStringLiteral("Server 3")) ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(widget->form().actionEvents_Autoscroll->isChecked());
    EXPECT_TRUE(widget->form().actionAlarms_ShowRetain->isChecked());
    // The 250 milliseconds must survive, although the edit may not display them.
    EXPECT_EQ(widget->form().dateTimeEnd->dateTime(), QDateTime(QDate(2026, 3, 2), QTime(7, 45, 1, 250)));

    // Saved again and read back: the same rows under the same handles.
    const QString again = dir.filePath(QStringLiteral("again.uap"));
    {
        QSettings file(again, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Event View"));
        widget->saveSettings(&file);
    }
    QvelEventWidget reopened(&app, false);
    QSettings file(again, QSettings::IniFormat);
    // Saved under the new project's server id with the old handle, so "1/5" of the first file is
    // now "7/5".
    EXPECT_EQ(file.value(QStringLiteral("Event View/7/5/NodeId")).toString(), QStringLiteral("i=2253"));
    EXPECT_EQ(file.value(QStringLiteral("Event View/7/0/SelectClause/0")).toString(), QString());
    file.beginGroup(QStringLiteral("Event View"));
    // Maps each id to itself, as the second file already uses the new ids.
    ServerIdMap same;
    same.insert(7, 7);
    same.insert(8, 8);
    reopened.restoreSettings(&file, same);
    QvelMonitoredItemModel* back = reopened.monitoredItemModel();
    ASSERT_EQ(back->rowCount(), 3);
    EXPECT_EQ(back->rowNode(2)->serverId, 8u);
    EXPECT_EQ(back->rowNode(1)->clientHandle, 5u);
    EXPECT_EQ(back->rowNode(1)->name, QStringLiteral("notifier 1/5"));
    // Sorted on both sides: the text order of the keys can move the clauses each time they are
    // saved and read, so only the set is compared.
    QStringList saved = texts(model->rowNode(0)->selectClauses);
    QStringList restored = texts(back->rowNode(0)->selectClauses);
    saved.sort();
    restored.sort();
    EXPECT_EQ(restored, saved);
    EXPECT_EQ(back->rowNode(0)->eventTypes, QList<UaNodeId>() << UaNodeId(2041, 0));
    EXPECT_EQ(reopened.form().dateTimeStart->dateTime(), QDateTime(QDate(2026, 3, 1), QTime(6, 30)));
    EXPECT_TRUE(reopened.form().actionAlarms_ShowRetain->isChecked());
}

TEST_F(EventWidget, DuplicateHandlesInTheFileGetFreshOnes)
{
    QTemporaryDir dir;
    QSettings file(dir.filePath(QStringLiteral("clash.uap")), QSettings::IniFormat);
    // Handle 4 appears on both servers, and 6 comes after the clash. Handles must be unique over
    // the whole view, not just per server.
    for (const char* row : {"1/4/Name", "2/4/Name", "2/6/Name"})
        file.setValue(QLatin1String(row), QStringLiteral("n"));
    ServerIdMap ids;
    ids.insert(1, 1);
    ids.insert(2, 2);
    widget->restoreSettings(&file, ids);
    QvelMonitoredItemModel* model = widget->monitoredItemModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->rowNode(0)->clientHandle, 4u);
    // The second 4 gets 7 and not 5: fresh handles start above the highest one in the file, 6, so
    // they can't take one that a later row still needs.
    EXPECT_EQ(model->rowNode(1)->clientHandle, 7u);
    EXPECT_EQ(model->rowNode(2)->clientHandle, 6u);
    // One past the 7 just given out.
    EXPECT_EQ(model->nextClientHandle(), 8u);
}

TEST_F(EventWidget, DialogConditionsOpenUpdateAndClose)
{
    // Goes to the view's own slot and not to a model, since the dialogs belong to the view.
    widget->sltNewEvents({dialogEvent(30, 1, true, "Go on?")});
    ASSERT_EQ(widget->conditionDialogs().size(), 1);
    QvelConditionDialog* dialog = widget->conditionDialogs().first();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Condition Dialog - One - Question"));
    EXPECT_EQ(dialog->promptText(), QStringLiteral("Go on?"));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->buttons().size(), 2);
    EXPECT_TRUE(dialog->buttons().at(0)->isDefault());

    // A second event updates the same dialog; one without DefaultResponse opens none.
    widget->sltNewEvents({dialogEvent(30, 1, true, "Really?"), dialogEvent(31, 1, true, "No default", false)});
    ASSERT_EQ(widget->conditionDialogs().size(), 1);
    EXPECT_EQ(widget->conditionDialogs().first(), dialog);
    EXPECT_EQ(dialog->promptText(), QStringLiteral("Really?"));
    EXPECT_EQ(dialog->buttons().size(), 2);

    // An inactive DialogState closes the dialog; the empty prompt plays no part.
    widget->sltNewEvents({dialogEvent(30, 1, false, "")});
    EXPECT_TRUE(widget->conditionDialogs().isEmpty());

    // Status 4 of any server closes every dialog.
    widget->sltNewEvents({dialogEvent(30, 1, true, "a"), dialogEvent(32, 2, true, "b")});
    ASSERT_EQ(widget->conditionDialogs().size(), 2);
    // A status that is no loss of connection leaves the dialogs open.
    widget->serverStatusChanged(2, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_EQ(widget->conditionDialogs().size(), 2);
    // Server 2 alone is interrupted, yet the dialog of server 1 closes as well.
    widget->serverStatusChanged(2, QvelConnectionStatus::ConnectionInterrupted, NamespaceMap());
    EXPECT_TRUE(widget->conditionDialogs().isEmpty());
}

// Two servers may use one NodeId for different dialog conditions: each has its dialog,
// and one server's events change and close only its own.
TEST_F(EventWidget, DialogsOfTwoServersWithOneConditionIdStayApart)
{
    widget->sltNewEvents({dialogEvent(30, 1, true, "From one?"), dialogEvent(30, 2, true, "From two?")});
    const auto dialogs = widget->conditionDialogs();
    ASSERT_EQ(dialogs.size(), 2);
    // Dialogs are keyed by server id and condition NodeId together; with the NodeId alone the
    // second event would only have updated the first dialog.
    QvelConditionDialog* one = dialogs.value(qMakePair(1u, UaNodeId(30, 2)));
    QvelConditionDialog* two = dialogs.value(qMakePair(2u, UaNodeId(30, 2)));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->promptText(), QStringLiteral("From one?"));
    EXPECT_EQ(two->promptText(), QStringLiteral("From two?"));
    EXPECT_EQ(one->windowTitle(), QStringLiteral("Condition Dialog - One - Question"));
    EXPECT_EQ(two->windowTitle(), QStringLiteral("Condition Dialog - Two - Question"));

    widget->sltNewEvents({dialogEvent(30, 2, true, "Two again?")});
    EXPECT_EQ(one->promptText(), QStringLiteral("From one?"));
    EXPECT_EQ(two->promptText(), QStringLiteral("Two again?"));
    // Condition 30 of server 1 ends while server 2 still waits for an answer to its own 30.
    widget->sltNewEvents({dialogEvent(30, 1, false, "")});
    ASSERT_EQ(widget->conditionDialogs().size(), 1);
    EXPECT_EQ(widget->conditionDialogs().first(), two);
    EXPECT_TRUE(two->isVisible());
}

TEST_F(EventWidget, EachResponseButtonSendsItsOwnIndex)
{
    openSession(1);
    widget->sltNewEvents({dialogEvent(30, 1, true, "Go on?")});
    ASSERT_EQ(widget->conditionDialogs().size(), 1);
    QvelConditionDialog* dialog = widget->conditionDialogs().first();
    // The second button, since index 0 could also come from the default response or an unset
    // value.
    dialog->buttons().at(1)->click();
    // The line is logged after the answer has come, so the request is surely recorded by then.
    ASSERT_TRUE(qvtest::waitFor([&] { return logged(QStringLiteral("Call succeeded")) == 1; }));
    const auto sent = calls();
    ASSERT_EQ(sent.size(), 1u);
    const OpcUa_CallMethodRequest& call = sent[0]->as<OpcUa_CallRequest>().MethodsToCall[0];
    EXPECT_EQ(UaNodeId(call.MethodId), UaNodeId(9069, 0));
    EXPECT_EQ(UaNodeId(call.ObjectId), UaNodeId(30, 2));
    ASSERT_EQ(call.NoOfInputArguments, 1);
    // Starts at -1, so a failed conversion can't pass for a valid index.
    OpcUa_Int32 index = -1;
    UaVariant(call.InputArguments[0]).toInt32(index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(logged(QStringLiteral("Calling 'Respond' with response #1 (Same)")), 1);
    EXPECT_EQ(logged(QStringLiteral("Call succeeded")), 1);
    // The dialog is removed by a deferred delete, which waiting need not have carried out; this
    // forces it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget->conditionDialogs().isEmpty());

    // Without a session the answer is not lost silently.
    QvelConditionDialog alone(2, &app);
    alone.setCondition(UaNodeId(31, 2), UaString("Other"));
    UaLocalizedTextArray options;
    options.create(1);
    UaLocalizedText(UaString("en"), UaString("Yes")).copyTo(&options[0]);
    alone.setResponseOptions(options);
    alone.buttons().at(0)->click();
    // The dialog still closes as accepted; the log line below is what tells the user that nothing
    // was sent.
    EXPECT_EQ(alone.result(), int(QDialog::Accepted));
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(logged(QStringLiteral("The server is not connected, the response to 'Other' was not sent")), 1);
}

TEST_F(EventWidget, AcknowledgeOneSelectedConditionWithItsComment)
{
    openSession(1);
    widget->alarmModel()->sltNewEvents({condition(7, 1, false), condition(8, 1, false)});
    answerPrompts(QStringLiteral("checked"));

    // With two rows selected the command does nothing at all: it neither asks for a comment nor
    // calls.
    selectAlarmRows({0, 1});
    widget->sltAcknowledge();
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(prompts.isEmpty());

    selectAlarmRows({1});
    widget->sltAcknowledge();
    ASSERT_TRUE(qvtest::waitFor([&] { return calls().size() == 1u; }));
    const OpcUa_CallMethodRequest& call = calls()[0]->as<OpcUa_CallRequest>().MethodsToCall[0];
    EXPECT_EQ(UaNodeId(call.MethodId), UaNodeId(9111, 0));
    // Row 1 holds condition 8, so the call follows the selection and not the first row.
    EXPECT_EQ(UaNodeId(call.ObjectId), UaNodeId(8, 2));
    ASSERT_EQ(call.NoOfInputArguments, 2);
    // The EventId comes first and the comment second, the order in which Acknowledge takes them.
    EXPECT_EQ(call.InputArguments[0].Datatype, OpcUa_Types_ByteString);
    UaLocalizedText comment;
    UaVariant(call.InputArguments[1]).toLocalizedText(comment);
    EXPECT_EQ(text(comment.locale()), QStringLiteral("en"));
    EXPECT_EQ(text(comment.text()), QStringLiteral("checked"));
    EXPECT_EQ(prompts, QStringList(QStringLiteral("Comment Acknowledgement")));

    // The same row is still selected, and the comment is asked for again.
    widget->sltConfirm();
    ASSERT_TRUE(qvtest::waitFor([&] { return calls().size() == 2u; }));
    EXPECT_EQ(UaNodeId(calls()[1]->as<OpcUa_CallRequest>().MethodsToCall[0].MethodId), UaNodeId(9113, 0));

    // A Bad method status is shown.
    badAcknowledge = OpcUa_BadConditionBranchAlreadyAcked;
    prompts.clear();
    widget->sltAcknowledge();
    // The comment prompt comes at once, the failure box only when the answer is in, so this has to
    // wait for two.
    EXPECT_TRUE(qvtest::waitFor([&] { return prompts.size() == 2; }));
    EXPECT_EQ(prompts, QStringList({QStringLiteral("Comment Acknowledgement"), QStringLiteral("Call Acknowledge Failed")}));
}

// Events that arrive while the comment prompt is open move and remove alarm rows: the
// command goes to the condition that was selected, with the EventId it had then, or,
// when that condition is gone, to none with "Object NodeId Not Found".
TEST_F(EventWidget, ACommandActsOnTheConditionSelectedBeforeThePrompt)
{
    openSession(1);
    openSession(2);
    // Gives each condition its own EventId, so the bytes that are sent show which event was meant.
    const auto withEventId = [](QvelEvent e, const char* id) {
        UaVariant value;
        UaByteString bytes(4, reinterpret_cast<const OpcUa_Byte*>(id));
        value.setByteString(bytes, false);
        put(e, QStringLiteral("EventId"), value);
        return e;
    };
    // Retain false takes the condition out of the alarm list, which moves the rows below it up.
    const auto gone = [](QvelEvent e) {
        put(e, QStringLiteral("Retain"), boolean(false));
        return e;
    };
    // One case is the row selected, the events that arrive during the prompt, and the condition,
    // server and EventId the call must carry.
    struct Case
    {
        const char* name;
        int selected;
        QList<QvelEvent> meanwhile;
        OpcUa_UInt32 calledCondition; // 0: no call
        OpcUa_UInt16 calledServer;
        const char* eventId;
    } cases[] = {
        // The selected condition leaves; the next one takes its row.
        {"selected gone", 0, {gone(condition(7, 1, false))}, 0, 0, nullptr},
        // A row ahead leaves: the selected condition moves up one row.
        {"moved up", 1, {gone(condition(7, 1, false))}, 8, 1, "ev08"},
        // A fresh event of the selected condition: the one commented on is acknowledged.
        {"new event", 1, {withEventId(condition(8, 1, false), "ev8b")}, 8, 1, "ev08"},
        // The same condition id on the other server stays and takes the row: not it.
        {"other server", 0, {gone(condition(7, 1, false))}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so the rows always start as condition 7 in row 0 and condition
        // 8 in row 1.
        widget.reset(new QvelEventWidget(&app, false));
        QList<QvelEvent> start = {withEventId(condition(7, 1, false), "ev07"), withEventId(condition(8, 1, false), "ev08")};
        // Adds the same id 7 from server 2 as row 2. When server 1's condition 7 leaves, a search
        // by NodeId alone would find this one and acknowledge it.
        if (QByteArray(c.name) == "other server")
            start.append(withEventId(condition(7, 2, false), "ev72"));
        widget->alarmModel()->sltNewEvents(start);
        // Drops the earlier case's requests and also the scripted answer, which is why the answer
        // is set again.
        uafake::reset();
        uafake::respond(&OpcUa_CallRequest_EncodeableType,
                        [this](const uafake::Request& r) { return methodAnswer(r, badAcknowledge); });
        prompts.clear();
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            prompts.append(r.title);
            // The events come in only during the comment prompt, the one with a field, and not
            // during the message box that may follow.
            if (r.values && !r.values->isEmpty()) {
                (*r.values)[0] = QStringLiteral("seen");
                widget->alarmModel()->sltNewEvents(c.meanwhile);
            }
            return QMessageBox::Ok;
        });
        selectAlarmRows({c.selected});
        widget->sltAcknowledge();
        if (!c.calledCondition) {
            // Readable without a wait: the "not found" prompt is already recorded, so the command
            // has ended without a call.
            EXPECT_TRUE(calls().empty());
            EXPECT_EQ(prompts, QStringList({QStringLiteral("Comment Acknowledgement"), QStringLiteral("Object NodeId Not Found")}));
            continue;
        }
        ASSERT_TRUE(qvtest::waitFor([&] { return calls().size() == 1u; }));
        // The sessions were opened for server 1 and then 2, so server 1's state is at index 0. The
        // channel shows which server was really called.
        EXPECT_EQ(calls()[0]->channel, m_states.at(c.calledServer - 1)->calls().hChannel);
        const OpcUa_CallMethodRequest& call = calls()[0]->as<OpcUa_CallRequest>().MethodsToCall[0];
        EXPECT_EQ(UaNodeId(call.ObjectId), UaNodeId(c.calledCondition, 2));
        UaByteString sentId;
        UaVariant(call.InputArguments[0]).toByteString(sentId);
        // In the "new event" case this must still be "ev08" although "ev8b" has arrived, as the
        // comment was written for the older event.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sentId.data()), sentId.length()), QByteArray(c.eventId));
        EXPECT_EQ(prompts, QStringList(QStringLiteral("Comment Acknowledgement")));
    }
}

TEST_F(EventWidget, AcknowledgeAllSendsOneCallPerServerSmallerIdFirst)
{
    openSession(1);
    openSession(2);
    widget->alarmModel()->sltNewEvents(
        {condition(20, 2, false), condition(10, 1, false), condition(21, 2, false), condition(11, 1, true)});
    answerPrompts(QStringLiteral("all"));
    // Server 2's conditions were fed first, yet server 1 is called first. Its condition 11 is
    // already acknowledged, so its call holds only 10, while server 2's holds 20 and 21.
    widget->sltAcknowledgeAll();
    ASSERT_TRUE(qvtest::waitFor([&] { return calls().size() == 2u; }));
    const auto sent = calls();
    ASSERT_EQ(sent.size(), 2u);
    const auto& first = sent[0]->as<OpcUa_CallRequest>();
    const auto& second = sent[1]->as<OpcUa_CallRequest>();
    ASSERT_EQ(first.NoOfMethodsToCall, 1);
    EXPECT_EQ(UaNodeId(first.MethodsToCall[0].ObjectId), UaNodeId(10, 2));
    ASSERT_EQ(second.NoOfMethodsToCall, 2);
    EXPECT_EQ(UaNodeId(second.MethodsToCall[0].ObjectId), UaNodeId(20, 2));
    EXPECT_EQ(UaNodeId(second.MethodsToCall[1].ObjectId), UaNodeId(21, 2));
    // One comment serves all servers.
    EXPECT_EQ(prompts, QStringList(QStringLiteral("Comment Acknowledgement")));

    // A failing result is logged per condition.
    badAcknowledge = OpcUa_BadConditionBranchAlreadyAcked;
    // The Good answers changed nothing in the list, which only events update, so the same three
    // conditions are sent again.
    widget->sltAcknowledgeAll();
    const auto failures = [&] {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.level == 100 && entry.message.startsWith(QStringLiteral("Call Acknowledge on Condition")) ? 1 : 0;
        return n;
    };
    // Two more requests make four, and conditions 10, 20 and 21 each log a failure.
    EXPECT_TRUE(qvtest::waitFor([&] { return calls().size() == 4u && failures() == 3; }));
    EXPECT_EQ(failures(), 3);

    // Everything acknowledged: a log line, no comment asked.
    widget->alarmModel()->clear();
    widget->alarmModel()->sltNewEvents({condition(10, 1, true)});
    prompts.clear();
    widget->sltAcknowledgeAll();
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_EQ(logged(QStringLiteral("Nothing to acknowledge")), 1);
    // The conditions are built as confirmed unless told otherwise, so this list is empty as well.
    widget->sltConfirmAll();
    EXPECT_EQ(logged(QStringLiteral("Nothing to confirm")), 1);
}

TEST_F(EventWidget, PluginCreatesViewsAndForwardsStatusAndRemoval)
{
    // Created by the plug-in and not directly, since the plug-in passes statuses and removals on
    // to the views it made. The caller owns the document.
    std::unique_ptr<QWidget> document(plugin.createDocument(QString()));
    auto* view = qobject_cast<QvelEventWidget*>(document.get());
    ASSERT_NE(view, nullptr);
    // The window finds document widgets by interface name through Qt's meta-object, so the class
    // has to declare it.
    EXPECT_NE(document->qt_metacast("QvelDocumentWidgetInterface"), nullptr);
    view->sltNewEvents({dialogEvent(30, 1, true, "a")});
    view->alarmModel()->sltNewEvents({condition(7, 2, false)});
    ASSERT_EQ(view->conditionDialogs().size(), 1);
    // Server 1 goes offline: the dialogs close, but the alarm of server 2 stays.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_TRUE(view->conditionDialogs().isEmpty());
    EXPECT_EQ(view->alarmModel()->rowCount(), 1);
    // Removing a server from the project, unlike losing its connection, takes its alarms out of
    // the list.
    plugin.serverRemoved(2);
    EXPECT_EQ(view->alarmModel()->rowCount(), 0);
}
