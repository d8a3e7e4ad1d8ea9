/*
 * Builds the event view and ties its lists together: the configuration tree, the event, alarm and
 * history lists, and the details of the selected row. The monitored item model delivers new events
 * to the alarm and event models and to this widget, which opens dialogs for dialog conditions.
 * Selecting a row emits eventSelected, which fills the details. Acknowledge, confirm and comment
 * calls copy what they need from the alarm rows under the rows' mutex, then run as flow steps
 * beside the window and report back in a second step.
 */
#include "qveleventwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <iterator>
#include <memory>

#include <quenvale/jobs/qvelguiqueue.h>
#include <QMutexLocker>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <quenvale/qvelcolumns.h>
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/ualocalizedtext.h>
#include <uastack/opcua_memory.h>

#include "qvelalarmmodel.h"
#include "qvelconditiondialog.h"
#include "qveldetailsmodel.h"
#include "qveleventdelegate.h"
#include "qveleventmodel.h"
#include "qveleventplugin.h"
#include "qvelmonitoreditemmodel.h"

using namespace UaClientSdk;

namespace {
// Stands for "no server" in log entries and in eventSelected when the details are to be emptied.
const unsigned int noServer = 4294967295u;
// Numeric ids of the condition methods; the calls combine them with namespace 0.
const OpcUa_UInt32 acknowledgeMethodId = 9111;
const OpcUa_UInt32 confirmMethodId = 9113;
const OpcUa_UInt32 addCommentMethodId = 9029;

QString translate(const char* text)
{
    return QCoreApplication::translate("EventWidget", text);
}

QString qtext(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// A missing key and an empty value look the same to the caller. The empty key holds the
// condition's NodeId.
UaVariant fieldValue(const EventFieldMap& fields, const QString& key)
{
    const auto found = fields.constFind(key);
    return found == fields.constEnd() ? UaVariant() : found.value().value;
}

// The type alone is not enough, because an array of NodeIds reports the same type as a single one.
bool isScalar(const UaVariant& value, OpcUa_BuiltInType type)
{
    return value.type() == type && !value.isArray() && !value.isMatrix();
}

// The form becomes the action's parent and deletes it. Texts are looked up under the "EventWidget"
// context, not the class name, so existing translations depend on that word.
QAction* makeAction(QWidget* form, const char* name, const char* text, const char* tip, const char* icon)
{
    auto* action = new QAction(form);
    action->setObjectName(QLatin1String(name));
    action->setText(translate(text));
    action->setToolTip(translate(tip));
    action->setIcon(QIcon(QLatin1String(icon)));
    return action;
}

QToolButton* makeToolButton(QWidget* parent, const char* name, QHBoxLayout* row)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    row->addWidget(button);
    return button;
}

QTreeView* makeList(QWidget* parent, const char* name, bool alternating)
{
    auto* tree = new QTreeView(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setAlternatingRowColors(alternating);
    tree->setRootIsDecorated(false);
    tree->setAllColumnsShowFocus(true);
    tree->setExpandsOnDoubleClick(false);
    return tree;
}
} // namespace

// Creates the actions first, then the three pages in the order Configuration, Events, Details. The
// tool buttons made here have neither text nor icon; they get both from the default action that
// the widget's constructor assigns. No model is set yet.
void QvelEventWidgetForm::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("EventWidget"));
    form->resize(558, 649);
    form->setWindowTitle(translate("Event Widget"));

    action_Refresh = makeAction(form, "action_Refresh", "Refresh", "Call Refresh", ":/images/refresh.png");
    actionEvents_Clear = makeAction(form, "actionEvents_Clear", "Clear", "Clear", ":/images/clear.png");
    actionEvents_Autoscroll = makeAction(form, "actionEvents_Autoscroll", "Autoscroll", "Switch Autoscrolling on/off",
                                         ":/images/autoscroll.png");
    actionEvents_Autoscroll->setCheckable(true);
    actionEvents_Autoscroll->setChecked(true);
    actionAlarms_ShowRetain = makeAction(form, "actionAlarms_ShowRetain", "ShowRetain",
                                         "Show Conditions with Retain == false", ":/images/shownotretain.png");
    actionAlarms_ShowRetain->setCheckable(true);
    actionAlarms_AckAll = makeAction(form, "actionAlarms_AckAll", "AckAll", "Acknowledge All", ":/images/ackall.png");
    actionAlarms_ConfirmAll =
        makeAction(form, "actionAlarms_ConfirmAll", "ConfirmAll", "Confirm All", ":/images/confirmall.png");
    action_RefreshHistory =
        makeAction(form, "action_RefreshHistory", "Refresh", "Read Event History", ":/images/refresh.png");

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));

    configuration = new QWidget;
    configuration->setObjectName(QStringLiteral("configuration"));
    configuration->setWindowTitle(translate("Configuration"));
    auto* configurationLayout = new QHBoxLayout(configuration);
    tvMonitoredItems = new QTreeView(configuration);
    tvMonitoredItems->setObjectName(QStringLiteral("tvMonitoredItems"));
    tvMonitoredItems->setAcceptDrops(true);
    // The tree takes drops but starts no drags, so its rows cannot be moved or dragged elsewhere.
    tvMonitoredItems->setDragDropMode(QAbstractItemView::DropOnly);
    tvMonitoredItems->setToolTip(translate("Drop event notifiers here from the Address Space window."));
    configurationLayout->addWidget(tvMonitoredItems);
    auto* applyColumn = new QVBoxLayout;
    applyColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pbApply = new QPushButton(configuration);
    pbApply->setObjectName(QStringLiteral("pbApply"));
    pbApply->setText(translate("Apply"));
    // Stays disabled until the model reports changed event fields, and is disabled again after
    // they are applied.
    pbApply->setEnabled(false);
    applyColumn->addWidget(pbApply);
    configurationLayout->addLayout(applyColumn);
    qveltoolbox->addPage(configuration);

    events = new QWidget;
    events->setObjectName(QStringLiteral("events"));
    events->setWindowTitle(translate("Events"));
    auto* eventsLayout = new QVBoxLayout(events);
    tabWidget = new QTabWidget(events);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    tab_Events = new QWidget;
    tab_Events->setObjectName(QStringLiteral("tab_Events"));
    auto* eventsTab = new QVBoxLayout(tab_Events);
    auto* eventsRow = new QHBoxLayout;
    tbEvents_Clear = makeToolButton(tab_Events, "tbEvents_Clear", eventsRow);
    tbEvents_Refresh = makeToolButton(tab_Events, "tbEvents_Refresh", eventsRow);
    tbEvents_Autoscroll = makeToolButton(tab_Events, "tbEvents_Autoscroll", eventsRow);
    // The start state matches that of actionEvents_Autoscroll, which is assigned to this button
    // later.
    tbEvents_Autoscroll->setCheckable(true);
    tbEvents_Autoscroll->setChecked(true);
    eventsRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    eventsTab->addLayout(eventsRow);
    tvEvents = makeList(tab_Events, "tvEvents", true);
    eventsTab->addWidget(tvEvents);
    tabWidget->addTab(tab_Events, translate("Events"));

    tab_Alarms = new QWidget;
    tab_Alarms->setObjectName(QStringLiteral("tab_Alarms"));
    auto* alarmsTab = new QVBoxLayout(tab_Alarms);
    auto* alarmsRow = new QHBoxLayout;
    tbAlarms_Refresh = makeToolButton(tab_Alarms, "tbAlarms_Refresh", alarmsRow);
    tbAlarms_AckAll = makeToolButton(tab_Alarms, "tbAlarms_AckAll", alarmsRow);
    tbAlarms_ConfirmAll = makeToolButton(tab_Alarms, "tbAlarms_ConfirmAll", alarmsRow);
    tbAlarms_ShowRetain = makeToolButton(tab_Alarms, "tbAlarms_ShowRetain", alarmsRow);
    tbAlarms_ShowRetain->setCheckable(true);
    alarmsRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    alarmsTab->addLayout(alarmsRow);
    tvAlarms = makeList(tab_Alarms, "tvAlarms", false);
    alarmsTab->addWidget(tvAlarms);
    tabWidget->addTab(tab_Alarms, translate("Alarms"));

    tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto* historyTab = new QVBoxLayout(tab);
    auto* historyRow = new QHBoxLayout;
    tbEventHistory_Refresh = makeToolButton(tab, "tbEventHistory_Refresh", historyRow);
    historyRow->addWidget(new QLabel(translate("Start Time:"), tab));
    dateTimeStart = new QDateTimeEdit(tab);
    dateTimeStart->setObjectName(QStringLiteral("dateTimeStart"));
    dateTimeStart->setCalendarPopup(true);
    dateTimeStart->setDisplayFormat(QStringLiteral("dd.MM.yy HH:mm:ss.zzz"));
    historyRow->addWidget(dateTimeStart);
    historyRow->addWidget(new QLabel(translate("End Time:"), tab));
    dateTimeEnd = new QDateTimeEdit(tab);
    dateTimeEnd->setObjectName(QStringLiteral("dateTimeEnd"));
    dateTimeEnd->setCalendarPopup(true);
    dateTimeEnd->setDisplayFormat(QStringLiteral("dd.MM.yy HH:mm:ss.zzz"));
    historyRow->addWidget(dateTimeEnd);
    historyRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    historyTab->addLayout(historyRow);
    tvEventsHistory = makeList(tab, "tvEventsHistory", true);
    historyTab->addWidget(tvEventsHistory);
    tabWidget->addTab(tab, translate("Event History"));
    // The tabs are addressed by number elsewhere: 0 is Events, 1 Alarms, 2 Event History.
    // sltAlarms_DataChanged and sltTabWidget_CurrentChanged compare against these, so inserting or
    // moving a tab means changing them as well.
    tabWidget->setCurrentIndex(0);
    eventsLayout->addWidget(tabWidget);
    qveltoolbox->addPage(events);

    details = new QWidget;
    details->setObjectName(QStringLiteral("details"));
    details->setWindowTitle(translate("Details"));
    auto* detailsLayout = new QVBoxLayout(details);
    tvDetails = new QTreeView(details);
    tvDetails->setObjectName(QStringLiteral("tvDetails"));
    tvDetails->setAlternatingRowColors(true);
    tvDetails->setAllColumnsShowFocus(true);
    detailsLayout->addWidget(tvDetails);
    qveltoolbox->addPage(details);

    // A single text carries the three titles, separated by bars and in the order in which the
    // pages were added. A translation has to keep the bars and the order.
    qveltoolbox->setItemTexts(translate("Configuration|Events|Details"));
    qveltoolbox->setCurrentIndex(0);
    verticalLayout->addWidget(qveltoolbox);
}

QvelEventWidget::QvelEventWidget(QvelApplicationInterface* appInterface, bool showDate, QWidget* parent)
    : QWidget(parent), m_app(appInterface), m_showDate(showDate)
{
    m_ui.setupUi(this);

    // The models are children of this widget. This one is the source of events for the others and
    // is deleted explicitly in the destructor.
    m_monitoredItemModel = new QvelMonitoredItemModel(m_app, this);
    m_ui.tvMonitoredItems->setModel(m_monitoredItemModel);
    m_ui.tvMonitoredItems->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.tvMonitoredItems->setContextMenuPolicy(Qt::CustomContextMenu);

    m_eventModel = new QvelEventModel(m_app, m_showDate, this);
    m_ui.tvEvents->setModel(m_eventModel);
    // Column 3 is Severity in the shared column order, and the event, alarm and history lists each
    // get their own delegate for it.
    m_ui.tvEvents->setItemDelegateForColumn(3, new QvelEventDelegate(m_ui.tvEvents));
    m_ui.tbEvents_Clear->setDefaultAction(m_ui.actionEvents_Clear);
    // The same refresh action also serves the button on the Alarms tab, so enabling or renaming it
    // affects both.
    m_ui.tbEvents_Refresh->setDefaultAction(m_ui.action_Refresh);
    m_ui.tbEvents_Autoscroll->setDefaultAction(m_ui.actionEvents_Autoscroll);

    m_alarmModel = new QvelAlarmModel(m_app, m_showDate, this);
    m_ui.tvAlarms->setModel(m_alarmModel);
    m_ui.tvAlarms->setItemDelegateForColumn(3, new QvelEventDelegate(m_ui.tvAlarms));
    m_ui.tvAlarms->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui.tbAlarms_ShowRetain->setDefaultAction(m_ui.actionAlarms_ShowRetain);
    m_ui.tbAlarms_Refresh->setDefaultAction(m_ui.action_Refresh);
    m_ui.tbAlarms_AckAll->setDefaultAction(m_ui.actionAlarms_AckAll);
    m_ui.tbAlarms_ConfirmAll->setDefaultAction(m_ui.actionAlarms_ConfirmAll);

    // The history uses the same model class as the live list but is not connected to newEvents; it
    // is filled only by the result of a history read.
    m_historyModel = new QvelEventModel(m_app, m_showDate, this);
    m_ui.tvEventsHistory->setModel(m_historyModel);
    m_ui.tvEventsHistory->setItemDelegateForColumn(3, new QvelEventDelegate(m_ui.tvEventsHistory));
    m_ui.tbEventHistory_Refresh->setDefaultAction(m_ui.action_RefreshHistory);
    // The lists are what a user reads here: the tool box scrolls rather than
    // squeeze them to a few rows.
    for (QTreeView* list : {m_ui.tvEvents, m_ui.tvAlarms, m_ui.tvEventsHistory})
        qvelKeepRowsShown(list, 8);

    const QDate today = QDate::currentDate();
    // The default period is today from 08:00 to 20:00. It is set before the change signals are
    // connected, so opening a view does not mark the project as modified.
    m_ui.dateTimeStart->setDateTime(QDateTime(today, QTime(8, 0)));
    m_ui.dateTimeEnd->setDateTime(QDateTime(today, QTime(20, 0)));
    // The lists read the same setting for their time texts, so the limits entered here and the
    // times listed below use the same time base.
    if (m_app->setting(QStringLiteral("General.ShowUTCTimestamps"), QVariant()).toBool()) {
        for (QDateTimeEdit* edit : {m_ui.dateTimeStart, m_ui.dateTimeEnd}) {
            edit->setTimeSpec(Qt::UTC);
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        }
    }

    m_detailsModel = new QvelDetailsModel(m_app, m_showDate, this);
    m_ui.tvDetails->setModel(m_detailsModel);
    // An event's fields too, below the pages: a few rows showed a field or two of its dozens.
    qvelKeepRowsShown(m_ui.tvDetails, 8);

    // The selected row looks the same whether or not its list has the focus.
    QPalette lists = palette();
    lists.setColor(QPalette::Inactive, QPalette::Highlight, lists.color(QPalette::Active, QPalette::Highlight));
    lists.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   lists.color(QPalette::Active, QPalette::HighlightedText));
    for (QTreeView* view : {m_ui.tvEvents, m_ui.tvAlarms, m_ui.tvEventsHistory})
        view->setPalette(lists);

    // newEvents may come from a subscription thread: queued across threads.
    void (QvelMonitoredItemModel::*newEvents)(QList<QvelEvent>) = &QvelMonitoredItemModel::newEvents;
    connect(m_monitoredItemModel, newEvents, m_alarmModel, &QvelAlarmModel::sltNewEvents);
    connect(m_monitoredItemModel, newEvents, m_eventModel, &QvelEventModel::sltNewEvents);
    connect(m_monitoredItemModel, newEvents, this, &QvelEventWidget::sltNewEvents);
    // setModel gives a view a new selection model, so these connections have to come after it.
    // Setting another model later would silently lose them.
    connect(m_ui.tvEvents->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &QvelEventWidget::sltEvents_CurrentChanged);
    connect(m_ui.tvAlarms->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &QvelEventWidget::sltAlarms_CurrentChanged);
    connect(m_ui.tvEventsHistory->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &QvelEventWidget::sltEventsHistory_CurrentChanged);
    // Keeps the details current while the selected alarm changes; a selection signal alone would
    // not come, because the row stays the same.
    connect(m_alarmModel, &QAbstractItemModel::dataChanged, this, &QvelEventWidget::sltAlarms_DataChanged);
    connect(m_ui.tabWidget, &QTabWidget::currentChanged, this, &QvelEventWidget::sltTabWidget_CurrentChanged);
    connect(this, &QvelEventWidget::eventSelected, m_detailsModel, &QvelDetailsModel::sltSetEvent);
    // Details whose structures were read first come after showDetails: laid out as it lays them out.
    connect(m_detailsModel, &QvelDetailsModel::eventShown, this, [this] {
        m_ui.tvDetails->expandToDepth(1);
        m_ui.tvDetails->resizeColumnToContents(0);
    });
    connect(m_monitoredItemModel, &QvelMonitoredItemModel::eventFieldsChanged, this,
            &QvelEventWidget::sltEventFieldsChanged);
    connect(m_monitoredItemModel, &QvelMonitoredItemModel::modified, this, &QvelEventWidget::sltModified);
    // Connected to the live list only, so a history read does not scroll.
    connect(m_eventModel, &QAbstractItemModel::rowsInserted, this, &QvelEventWidget::sltEvents_NewEvents);
    connect(m_ui.pbApply, &QPushButton::clicked, this, &QvelEventWidget::sltApply);
    connect(m_ui.action_Refresh, &QAction::triggered, this, &QvelEventWidget::sltRefresh);
    connect(m_ui.action_RefreshHistory, &QAction::triggered, this, &QvelEventWidget::sltReadEventHistory);
    connect(m_ui.actionEvents_Clear, &QAction::triggered, m_eventModel, &QvelEventModel::clear);
    connect(m_ui.actionAlarms_ShowRetain, &QAction::toggled, m_alarmModel, &QvelAlarmModel::sltShowRetainIfFalse);
    connect(m_ui.actionAlarms_AckAll, &QAction::triggered, this, &QvelEventWidget::sltAcknowledgeAll);
    connect(m_ui.actionAlarms_ConfirmAll, &QAction::triggered, this, &QvelEventWidget::sltConfirmAll);
    // Toggling this action has two effects: the alarm model changes its filter, and the project
    // counts as modified because the state is saved with it.
    connect(m_ui.actionAlarms_ShowRetain, &QAction::toggled, this, &QvelEventWidget::sltModified);
    connect(m_ui.actionEvents_Autoscroll, &QAction::toggled, this, &QvelEventWidget::sltModified);
    connect(m_ui.dateTimeStart, &QDateTimeEdit::dateTimeChanged, this, &QvelEventWidget::sltModified);
    connect(m_ui.dateTimeEnd, &QDateTimeEdit::dateTimeChanged, this, &QvelEventWidget::sltModified);

    // Mouse presses go to a view's viewport and key presses to the view itself. The filter
    // therefore sits on four viewports, and on the monitored item tree for its Delete key.
    for (QTreeView* view : {m_ui.tvMonitoredItems, m_ui.tvEvents, m_ui.tvAlarms, m_ui.tvEventsHistory})
        view->viewport()->installEventFilter(this);
    m_ui.tvMonitoredItems->installEventFilter(this);

    m_notifierMenu = new QMenu(this);
    // Kept in a member because the entry is hidden when the menu opens over empty space; adding a
    // node is offered everywhere.
    m_removeAction = m_notifierMenu->addAction(tr("Remove Monitored Item"), this, &QvelEventWidget::sltRemoveMonitoredItem);
    m_notifierMenu->addAction(tr("Add custom node..."), this, &QvelEventWidget::sltAddCustomNode);
    connect(m_ui.tvMonitoredItems, &QWidget::customContextMenuRequested, this,
            &QvelEventWidget::sltMonitoredItemsContextMenu);

    m_alarmMenu = new QMenu(this);
    m_acknowledgeAction = m_alarmMenu->addAction(QIcon(QStringLiteral(":/images/ackall.png")), tr("Acknowledge"), this,
                                                 &QvelEventWidget::sltAcknowledge);
    m_confirmAction = m_alarmMenu->addAction(QIcon(QStringLiteral(":/images/confirmall.png")), tr("Confirm"), this,
                                             &QvelEventWidget::sltConfirm);
    m_alarmMenu->addAction(QIcon(QStringLiteral(":/images/addcomment.png")), tr("Add Comment"), this,
                           &QvelEventWidget::sltAddComment);
    connect(m_ui.tvAlarms, &QWidget::customContextMenuRequested, this, &QvelEventWidget::sltAlarmViewContextMenu);

    // Tells the alarm list when a monitored item goes away, so that the list does not depend on
    // further events to learn of it.
    connect(m_monitoredItemModel, &QvelMonitoredItemModel::itemRemoved, m_alarmModel, &QvelAlarmModel::sltRemoveItem);

    // These columns hold icons or short numbers. The lists are still empty, so the widths follow
    // from the titles.
    for (QTreeView* view : {m_ui.tvEvents, m_ui.tvAlarms, m_ui.tvEventsHistory})
        for (int column : {0, 1, 3})
            view->resizeColumnToContents(column);
}

QvelEventWidget::~QvelEventWidget()
{
    // Only the map is emptied. The dialogs are children of this widget, and Qt deletes them with
    // it.
    m_conditionDialogs.clear();
    // The subscriptions end before the lists they feed.
    delete m_monitoredItemModel;
    m_monitoredItemModel = nullptr;
}

// ---------------------------------------------------------------- selection and details

void QvelEventWidget::showDetails(const EventFieldMap& fields, uint serverId)
{
    // The details model is connected directly, so the tree can already be filled when the next
    // lines expand it. If structures have to be read first, eventShown repeats the layout once
    // they are there.
    emit eventSelected(fields, serverId);
    m_ui.tvDetails->expandToDepth(1);
    m_ui.tvDetails->resizeColumnToContents(0);
}

// Shows the current event's details and marks its row along with each row of the same condition,
// so an alarm's history stands out in the list. Serves both the live list and the history, which
// share the model class.
void QvelEventWidget::markEvents(QvelEventModel* model, const QModelIndex& current)
{
    if (!current.isValid()) {
        // An empty map clears the details; without this they would go on showing an event that is
        // no longer selected.
        emit eventSelected(EventFieldMap(), noServer);
        for (int row = 0; row < model->rowCount(); ++row)
            model->setCurrentRow(row, false);
        return;
    }
    const int currentRow = current.row();
    const EventFieldMap fields = model->eventFields(currentRow);
    showDetails(fields, model->serverId(currentRow));
    // Stays null when the event carries no condition NodeId. The loop then marks the current row
    // alone instead of matching all events that lack one.
    UaNodeId reference;
    const UaVariant condition = fieldValue(fields, QString());
    if (isScalar(condition, OpcUa_Types_NodeId))
        condition.toNodeId(reference);
    for (int row = 0; row < model->rowCount(); ++row) {
        bool related = row == currentRow;
        if (!related && !reference.isNull()) {
            UaNodeId other;
            const UaVariant value = fieldValue(model->eventFields(row), QString());
            related = isScalar(value, OpcUa_Types_NodeId) && OpcUa_IsGood(value.toNodeId(other)) && other == reference;
        }
        // Called for unrelated rows too, since that is what takes the mark off the previous
        // selection.
        model->setCurrentRow(row, related);
    }
}

void QvelEventWidget::sltEvents_CurrentChanged(const QModelIndex& current)
{
    markEvents(m_eventModel, current);
}

void QvelEventWidget::sltEventsHistory_CurrentChanged(const QModelIndex& current)
{
    markEvents(m_historyModel, current);
}

void QvelEventWidget::sltAlarms_CurrentChanged(const QModelIndex& current)
{
    if (current.isValid())
        showDetails(m_alarmModel->eventFields(current.row()), uint(m_alarmModel->serverId(current.row())));
    else
        emit eventSelected(EventFieldMap(), noServer);
    // Unlike in the event lists, only the current row is marked here. With an invalid index each
    // row loses its mark.
    for (int row = 0; row < m_alarmModel->rowCount(); ++row)
        m_alarmModel->setCurrentRow(row, current.isValid() && row == current.row());
}

void QvelEventWidget::sltAlarms_DataChanged(const QModelIndex& topLeft, const QModelIndex&)
{
    // With another tab in front the details belong to that tab's selection, and an alarm update
    // must not replace them.
    if (m_ui.tabWidget->currentIndex() != 1)
        return;
    const QModelIndex current = m_ui.tvAlarms->currentIndex();
    // Comparing the top row is enough for setCurrentRow, which reports one row at a time. The
    // selection is tested as well, because a view can keep a current index that is not selected.
    if (!current.isValid() || current.row() != topLeft.row() ||
        !m_ui.tvAlarms->selectionModel()->isSelected(current))
        return;
    showDetails(m_alarmModel->eventFields(current.row()), uint(m_alarmModel->serverId(current.row())));
}

void QvelEventWidget::sltTabWidget_CurrentChanged(int index)
{
    // Switching to the history tab leaves the details as they are.
    if (index != 0 && index != 1)
        return;
    QTreeView* view = index == 0 ? m_ui.tvEvents : m_ui.tvAlarms;
    const QModelIndex current = view->currentIndex();
    // The newly shown list has nothing selected, so the details of the other list's event are
    // cleared.
    if (!current.isValid() || !view->selectionModel()->isSelected(current)) {
        emit eventSelected(EventFieldMap(), noServer);
        return;
    }
    if (index == 0)
        showDetails(m_eventModel->eventFields(current.row()), m_eventModel->serverId(current.row()));
    else
        showDetails(m_alarmModel->eventFields(current.row()), uint(m_alarmModel->serverId(current.row())));
}

bool QvelEventWidget::eventFilter(QObject* watched, QEvent* event)
{
    // A press first clears the selection and the current index, then passes on to the tree. A
    // click on empty space thus deselects, and a click on the row that was already current counts
    // as a change and shows its details again.
    if (event->type() == QEvent::MouseButtonPress) {
        for (QTreeView* view : {m_ui.tvMonitoredItems, m_ui.tvEvents, m_ui.tvAlarms, m_ui.tvEventsHistory}) {
            if (watched == view->viewport()) {
                // What lies under the cursor is selected by the tree afterwards.
                view->clearSelection();
                view->setCurrentIndex(QModelIndex());
            }
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_ui.tvMonitoredItems &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The key is consumed by returning true, so the tree does not handle it a second time.
        sltRemoveMonitoredItem();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands of the view

void QvelEventWidget::sltMonitoredItemsContextMenu(const QPoint& position)
{
    // The entry acts on the current row. A right press passes the event filter first, so the
    // current row is the one under the cursor or none.
    m_removeAction->setVisible(m_ui.tvMonitoredItems->indexAt(position).isValid());
    m_notifierMenu->popup(QCursor::pos());
}

void QvelEventWidget::sltRemoveMonitoredItem()
{
    const QModelIndex current = m_ui.tvMonitoredItems->currentIndex();
    // Only a top-level row, a notifier, can be removed. With an event type or field selected below
    // it, Delete does nothing.
    if (!current.isValid() || !m_ui.tvMonitoredItems->selectionModel()->isSelected(current) ||
        current.parent().isValid())
        return;
    if (m_monitoredItemModel->removeRows(current.row(), 1, QModelIndex()))
        m_app->setProjectModified();
}

void QvelEventWidget::sltAddCustomNode()
{
    // The dialog needs a server to assign the node to, so without one it is not opened and only a
    // log entry is made.
    if (m_app->serverIds().isEmpty()) {
        QvelEventPlugin::log(QvelLogLevel::Warning, tr("No server configured, cannot add custom node"), noServer,
                             tr("Event Plugin"));
        return;
    }
    QvelCustomNodeIdDialog dialog(m_app, nullptr);
    if (QvelPrompt::exec(dialog) == QDialog::Accepted)
        m_monitoredItemModel->addEventNotifiers(dialog.serverId(), QList<UaNodeId>() << dialog.nodeId());
}

void QvelEventWidget::sltApply()
{
    m_monitoredItemModel->applyChanges();
    m_ui.pbApply->setEnabled(false);
}

void QvelEventWidget::sltEventFieldsChanged()
{
    m_ui.pbApply->setEnabled(true);
}

void QvelEventWidget::sltRefresh()
{
    m_monitoredItemModel->refresh(noServer);
}

void QvelEventWidget::sltEvents_NewEvents()
{
    // rowsInserted comes after the rows are in the model, so scrolling to the bottom reaches the
    // new ones.
    if (m_ui.actionEvents_Autoscroll->isChecked())
        m_ui.tvEvents->scrollToBottom();
}

void QvelEventWidget::sltReadEventHistory()
{
    // The read runs beside the window: the same action again stops it.
    if (m_monitoredItemModel->isReadingHistory()) {
        m_monitoredItemModel->cancelEventHistory();
        return;
    }
    // Old results go before the read starts, so the list is empty while it runs.
    m_historyModel->clear();
    // Taken before the action is renamed, so the callback can put the original text back. The
    // check above keeps a second trigger from getting here and capturing "Cancel" instead.
    const QString text = m_ui.action_RefreshHistory->text();
    m_ui.action_RefreshHistory->setText(tr("Cancel"));
    // The model is this view's: its read ends with it.
    m_monitoredItemModel->readEventHistory(m_ui.dateTimeStart->dateTime(), m_ui.dateTimeEnd->dateTime(),
                                           [this, text](const QList<QvelEvent>& events) {
                                               m_ui.action_RefreshHistory->setText(text);
                                               m_historyModel->sltNewEvents(events);
                                           });
}

void QvelEventWidget::sltModified()
{
    m_app->setProjectModified();
}

void QvelEventWidget::serverRemoved(ProjectServerId serverId)
{
    // The destructor sets this pointer to null after deleting the model, so a server change that
    // arrives during teardown is passed over.
    if (m_monitoredItemModel)
        m_monitoredItemModel->removeServer(serverId);
    if (m_alarmModel)
        m_alarmModel->removeServer(serverId);
}

void QvelEventWidget::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                          const NamespaceMap& namespaceMap)
{
    if (m_monitoredItemModel)
        m_monitoredItemModel->serverStatusChanged(serverId, status, namespaceMap);
    if (m_alarmModel)
        m_alarmModel->serverStatusChanged(serverId, status, namespaceMap);
    // While the server is usable the open dialogs may stay.
    if (status == QvelConnectionStatus::Connected || status == QvelConnectionStatus::NewSessionCreated)
        return;
    // Every dialog closes, whichever server's status changed.
    for (QvelConditionDialog* dialog : qAsConst(m_conditionDialogs))
        dialog->deleteLater();
    // Emptied at once although the dialogs are deleted later, so an event in between makes a new
    // dialog and does not reuse one about to vanish.
    m_conditionDialogs.clear();
}

// ---------------------------------------------------------------- project file

void QvelEventWidget::saveSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("Autoscroll"), m_ui.actionEvents_Autoscroll->isChecked());
    settings->setValue(QStringLiteral("ShowRetainIfFalse"), m_ui.actionAlarms_ShowRetain->isChecked());
    settings->setValue(QStringLiteral("StartTime"), m_ui.dateTimeStart->dateTime());
    settings->setValue(QStringLiteral("EndTime"), m_ui.dateTimeEnd->dateTime());
    m_monitoredItemModel->saveSettings(settings);
}

void QvelEventWidget::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    // Each value is restored only if the project has it; otherwise the view keeps the default from
    // its constructor.
    if (settings->contains(QStringLiteral("Autoscroll")))
        m_ui.actionEvents_Autoscroll->setChecked(settings->value(QStringLiteral("Autoscroll")).toBool());
    if (settings->contains(QStringLiteral("ShowRetainIfFalse")))
        m_ui.actionAlarms_ShowRetain->setChecked(settings->value(QStringLiteral("ShowRetainIfFalse")).toBool());
    // Converts to the time base of the edit, which depends on the UTC setting. A local 10:00 at
    // UTC+2 appears as 08:00 in a UTC edit, the same instant.
    if (settings->contains(QStringLiteral("StartTime")))
        m_ui.dateTimeStart->setDateTime(
            settings->value(QStringLiteral("StartTime")).toDateTime().toTimeSpec(m_ui.dateTimeStart->timeSpec()));
    if (settings->contains(QStringLiteral("EndTime")))
        m_ui.dateTimeEnd->setDateTime(
            settings->value(QStringLiteral("EndTime")).toDateTime().toTimeSpec(m_ui.dateTimeEnd->timeSpec()));
    m_monitoredItemModel->restoreSettings(settings, serverIdMap);
}

// ---------------------------------------------------------------- conditions

bool QvelEventWidget::countsAsFalse(const EventFieldMap& fields, const QString& key)
{
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return false;
    OpcUa_Boolean value = OpcUa_True;
    return OpcUa_IsGood(found.value().value.toBool(value)) && !value;
}

void QvelEventWidget::sltAlarmViewContextMenu(const QPoint& position)
{
    const QModelIndex at = m_ui.tvAlarms->indexAt(position);
    // Over empty space there is no condition to act on, so no menu opens.
    if (!at.isValid())
        return;
    const EventFieldMap fields = m_alarmModel->eventFields(at.row());
    // An entry is offered only while its step is open: a condition already acknowledged but not
    // confirmed has just Confirm enabled. Add Comment has no such limit.
    m_acknowledgeAction->setEnabled(countsAsFalse(fields, QStringLiteral("AckedState/Id")));
    m_confirmAction->setEnabled(countsAsFalse(fields, QStringLiteral("ConfirmedState/Id")));
    m_alarmMenu->popup(QCursor::pos());
}

void QvelEventWidget::sltAcknowledge()
{
    callOne(Acknowledge);
}

void QvelEventWidget::sltConfirm()
{
    callOne(Confirm);
}

void QvelEventWidget::sltAddComment()
{
    callOne(AddComment);
}

void QvelEventWidget::sltAcknowledgeAll()
{
    callAll(Acknowledge);
}

void QvelEventWidget::sltConfirmAll()
{
    callAll(Confirm);
}

// Runs one condition method for the selected alarm: copy its ids, ask for a comment, check that
// the condition is still listed, then make the call beside the window. Anything but exactly one
// selected row ends it silently, as does cancelling the prompt.
void QvelEventWidget::callOne(Command command)
{
    const QModelIndexList selected = m_ui.tvAlarms->selectionModel()->selectedRows(0);
    if (selected.size() != 1)
        return;
    // Events arriving while the prompt is open insert and remove rows: the condition,
    // its EventId and its server are taken together now, not by row afterwards.
    quint32 serverId = 0;
    UaVariant condition;
    UaVariant eventId;
    {
        // One lock around all three reads keeps them to the same alarm. Taken separately, a row
        // inserted in between could pair one alarm's condition with another's EventId. The scope
        // ends before the prompt, so the lock is not held while the user types.
        QMutexLocker hold(&m_alarmModel->rowsMutex());
        const int row = selected.first().row();
        serverId = quint32(m_alarmModel->serverId(row));
        condition = m_alarmModel->conditionId(row);
        eventId = m_alarmModel->eventId(row);
    }
    // Tested before the prompt, so nobody enters a comment that cannot be sent.
    if (!m_app->session(ProjectServerId(serverId)))
        return;
    const QString title = command == Acknowledge ? tr("Comment Acknowledgement")
                          : command == Confirm   ? tr("Comment Confirming")
                                                 : tr("Add Comment");
    const QString label = command == AddComment ? tr("Please enter the comment") : tr("Please enter a comment");
    QString comment;
    if (!QvelPrompt::text(this, title, label, QStringList(), comment))
        return;
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
    MethodCallRequest request;
    // The condition must still be listed for its server once the prompt is answered.
    bool listed = false;
    // The conversion fills in the request's object id and doubles as the test: if it fails, the
    // search is skipped and listed stays false. The search goes by server and NodeId because row
    // numbers may have shifted during the prompt.
    if (OpcUa_IsGood(condition.toNodeId(request.objectId))) {
        QMutexLocker hold(&m_alarmModel->rowsMutex());
        for (int row = 0; row < m_alarmModel->rowCount() && !listed; ++row) {
            UaNodeId id;
            listed = quint32(m_alarmModel->serverId(row)) == serverId &&
                     OpcUa_IsGood(m_alarmModel->conditionId(row).toNodeId(id)) && id == request.objectId;
        }
    }
    // Asked for again, since the session seen before the prompt may be gone by now.
    UaSession* session = m_app->session(ProjectServerId(serverId));
    if (!listed) {
        QvelPrompt::warning(this, tr("Object NodeId Not Found"), tr("Could not get the event sender's NodeId"),
                            QMessageBox::Ok);
        return;
    }
    if (!session)
        return;
    request.methodId = UaNodeId(command == Acknowledge ? acknowledgeMethodId
                                : command == Confirm   ? confirmMethodId
                                                       : addCommentMethodId,
                                0);
    // The methods take the EventId first and the comment second. The EventId is the one read
    // before the prompt, so it names the state the user was looking at.
    request.inputArguments.create(2);
    eventId.copyTo(&request.inputArguments[0]);
    // The comment is sent with the configured locale id, as a localized text and not a plain
    // string.
    const UaLocalizedText text(UaString(m_app->setting(QStringLiteral("General.LocaleId")).toString().toUtf8().constData()),
                               UaString(comment.toUtf8().constData()));
    UaVariant(text).copyTo(&request.inputArguments[1]);
    // Beside the window; the view may close meanwhile, and its flows with it.
    struct Call
    {
        ServiceSettings settings;
        MethodCallRequest request;
        MethodCallResult result;
        UaStatus status;
    };
    // Shared by both steps, so the data outlives this function. The first step runs off the GUI
    // thread and touches only the session and this block; the widget is used in the second step
    // alone.
    auto call = std::make_shared<Call>();
    call->settings = settings;
    call->request = request;
    m_flows.step([session, call] { call->status = session->call(call->settings, call->request, call->result); },
                 [this, command, call] { callOneDone(command, call->status, call->result.status); });
}

// Reports a failed call to the user and stays silent on success. The status is that of the service
// call, the result that of the method itself.
void QvelEventWidget::callOneDone(Command command, const UaStatus& status, const UaStatus& result)
{
    if (command == AddComment) {
        if (status.isNotGood())
            QvelPrompt::warning(this, tr("Call AddComment Failed"),
                                tr("The call of the AddComment method returned %1")
                                    .arg(m_app->statusCodeToString(status.statusCode())),
                                QMessageBox::Ok);
        return;
    }
    // The service status comes first, because without a completed call the method result means
    // nothing. A good service status with a bad method result reports the method's code.
    const OpcUa_StatusCode failed =
        status.isNotGood() ? status.statusCode() : result.isNotGood() ? result.statusCode() : OpcUa_Good;
    if (OpcUa_IsGood(failed))
        return;
    if (command == Acknowledge)
        QvelPrompt::warning(this, tr("Call Acknowledge Failed"),
                            tr("The call of the acknowledge method returned %1").arg(m_app->statusCodeToString(failed)),
                            QMessageBox::Ok);
    else
        QvelPrompt::warning(this, tr("Call Confirm Failed"),
                            tr("The call of the confirm method returned %1").arg(m_app->statusCodeToString(failed)),
                            QMessageBox::Ok);
}

// Acknowledges or confirms each listed alarm whose state is still false, with one comment for all.
// The work is grouped by server, since a call list goes to one session: one request array per
// server, sent one after the other by callServers.
void QvelEventWidget::callAll(Command command)
{
    const QString key = command == Acknowledge ? QStringLiteral("AckedState/Id") : QStringLiteral("ConfirmedState/Id");
    const QString source = tr("Event Plugin");
    // A first look at the rows decides whether to ask for a comment at all. It only needs one
    // match, and the rows are examined again after the prompt.
    bool any = false;
    {
        QMutexLocker hold(&m_alarmModel->rowsMutex());
        for (int row = 0; row < m_alarmModel->rowCount() && !any; ++row)
            any = countsAsFalse(m_alarmModel->eventFields(row), key);
    }
    if (!any) {
        QvelEventPlugin::log(QvelLogLevel::Error, command == Acknowledge ? tr("Nothing to acknowledge") : tr("Nothing to confirm"),
                             noServer, source);
        return;
    }
    QString comment;
    if (!QvelPrompt::text(this, command == Acknowledge ? tr("Comment Acknowledgement") : tr("Comment Confirming"),
                          tr("Please enter a comment"), QStringList(), comment))
        return;
    // The requests are made under the rows' lock, the calls run without it beside the
    // window: events meanwhile reach the alarm list, which takes the lock.
    QMap<int, int> counts; // ascending server id
    QMap<int, std::shared_ptr<UaCallMethodRequests>> calls;
    const UaLocalizedText text(UaString(m_app->setting(QStringLiteral("General.LocaleId")).toString().toUtf8().constData()),
                               UaString(comment.toUtf8().constData()));
    const UaNodeId methodId(command == Acknowledge ? acknowledgeMethodId : confirmMethodId, 0);
    {
        // Counting and filling share one lock, so the rows cannot change between them and each
        // array gets exactly as many entries as were counted. Three open alarms on server 1 and
        // one on server 4 give arrays of three and one.
        QMutexLocker hold(&m_alarmModel->rowsMutex());
        for (int row = 0; row < m_alarmModel->rowCount(); ++row)
            if (countsAsFalse(m_alarmModel->eventFields(row), key))
                ++counts[m_alarmModel->serverId(row)];
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
            const int serverId = it.key();
            // Servers without a session get no array and are left out of the calls.
            if (!m_app->session(ProjectServerId(serverId)))
                continue;
            auto made = std::make_shared<UaCallMethodRequests>();
            // Inserted before it is filled; map and local pointer share the same array, so the
            // entries show up in both.
            calls.insert(serverId, made);
            UaCallMethodRequests& requests = *made;
            requests.create(OpcUa_UInt32(it.value()));
            OpcUa_UInt32 next = 0;
            for (int row = 0; row < m_alarmModel->rowCount() && next < requests.length(); ++row) {
                // The same test as in the count. If the two differed, array entries would be left
                // blank or alarms left out.
                if (m_alarmModel->serverId(row) != serverId || !countsAsFalse(m_alarmModel->eventFields(row), key))
                    continue;
                OpcUa_CallMethodRequest& request = requests[next++];
                UaNodeId objectId;
                m_alarmModel->conditionId(row).toNodeId(objectId);
                objectId.copyTo(&request.ObjectId);
                methodId.copyTo(&request.MethodId);
                request.NoOfInputArguments = 2;
                // Taken from the stack's allocator, because the stack's own functions release the
                // request later. new or malloc would not match that release.
                request.InputArguments = static_cast<OpcUa_Variant*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Variant)));
                // The allocated memory is raw; both variants have to be initialized before a value
                // is copied into them.
                OpcUa_Variant_Initialize(&request.InputArguments[0]);
                OpcUa_Variant_Initialize(&request.InputArguments[1]);
                m_alarmModel->eventId(row).copyTo(&request.InputArguments[0]);
                UaVariant(text).copyTo(&request.InputArguments[1]);
            }
        }
    }
    // One server after the other, in ascending id, each call a step of one flow.
    m_flows.start([this, command, calls](QvelFlow& flow) { callServers(flow, command, calls, 0); });
}

// Makes the call for the first server from position at that still has a session, then continues
// with the next position when the answer is there. It is a loop spread over flow steps. With
// servers 1, 4 and 7, and 4 gone, it calls server 1, passes over 4, calls 7 and stops at position
// 3.
void QvelEventWidget::callServers(QvelFlow flow, Command command,
                                  const QMap<int, std::shared_ptr<UaCallMethodRequests>>& calls, int at)
{
    const QString source = tr("Event Plugin");
    // at moves along with the iterator, so after skipped servers it still names the one being
    // called. It is an index because the follow-up step works on its own copy of the map, where
    // this iterator would not belong.
    for (auto it = std::next(calls.constBegin(), at); it != calls.constEnd(); ++it, ++at) {
        const int serverId = it.key();
        // Taken again: a server removed during an earlier call took its session along.
        UaSession* session = m_app->session(ProjectServerId(serverId));
        if (!session)
            continue;
        struct Call
        {
            std::shared_ptr<UaCallMethodRequests> requests;
            ServiceSettings settings;
            UaCallMethodResults results;
            UaDiagnosticInfos diagnostics;
            UaStatus status;
        };
        // Keeps requests, results and status alive until the second step has read them. The
        // requests are shared with the map, not copied.
        auto call = std::make_shared<Call>();
        call->requests = it.value();
        call->settings.callTimeout = OpcUa_UInt32(m_app->setting(QStringLiteral("General.CallTimeout")).toInt());
        flow.step(
            [session, call] {
                call->status = session->callList(call->settings, *call->requests, call->results, call->diagnostics);
            },
            [this, flow, command, calls, at, serverId, source, call] {
                const UaCallMethodRequests& requests = *call->requests;
                const UaCallMethodResults& results = call->results;
                // A failed service call has no usable results per condition, so one entry for the
                // whole server is logged. The next server is still called.
                if (call->status.isNotGood()) {
                    QvelEventPlugin::log(QvelLogLevel::Error,
                                         (command == Acknowledge ? tr("Call Acknowledge returned %1")
                                                                 : tr("Call Confirm returned %1"))
                                             .arg(m_app->statusCodeToString(call->status.statusCode())),
                                         uint(serverId), source);
                } else {
                    // Results belong to requests by position. Both lengths bound the loop, as an
                    // answer may hold fewer results than were requested.
                    for (OpcUa_UInt32 k = 0; k < results.length() && k < requests.length(); ++k) {
                        if (OpcUa_IsGood(results[k].StatusCode))
                            continue;
                        const QString object = qtext(UaNodeId(requests[k].ObjectId).toFullString());
                        QvelEventPlugin::log(QvelLogLevel::Error,
                                             (command == Acknowledge ? tr("Call Acknowledge on Condition '%1' returned %2")
                                                                     : tr("Call Confirm on Condition '%1' returned %2"))
                                                 .arg(object, m_app->statusCodeToString(results[k].StatusCode)),
                                             uint(serverId), source);
                    }
                }
                // Runs after success and failure alike, so one failing server does not hold up the
                // rest.
                callServers(flow, command, calls, at + 1);
            });
        // Only one step is added per pass; going on in the loop would queue the other servers'
        // calls without waiting for this answer.
        return;
    }
}

// Keeps one dialog per active dialog condition: an event with an active DialogState opens or
// updates it, and one with an inactive state closes it. Events lacking the needed fields are
// passed over one by one, so the rest of the batch is still handled.
void QvelEventWidget::sltNewEvents(QList<QvelEvent> events)
{
    if (!m_app->setting(QStringLiteral("EventsPlugin.ShowDialogConditions"), QVariant()).toBool())
        return;
    for (const QvelEvent& event : qAsConst(events)) {
        const UaVariant condition = fieldValue(event.eventFields, QString());
        UaNodeId conditionId;
        if (!isScalar(condition, OpcUa_Types_NodeId) || OpcUa_IsNotGood(condition.toNodeId(conditionId)))
            continue;
        // Ordinary alarms have no such field, so the value is empty, fails the type test and ends
        // the matter for them here.
        const UaVariant state = fieldValue(event.eventFields, QStringLiteral("DialogState/Id"));
        OpcUa_Boolean active = OpcUa_False;
        if (!isScalar(state, OpcUa_Types_Boolean) || OpcUa_IsNotGood(state.toBool(active)))
            continue;
        // The server is part of the key because two servers can use the same NodeId for different
        // conditions.
        const ConditionKey key(event.serverId, conditionId);
        QvelConditionDialog* dialog = m_conditionDialogs.value(key, nullptr);
        if (!active) {
            if (dialog) {
                // Removed from the map before the delete, so the map does not hold a dangling
                // pointer.
                m_conditionDialogs.remove(key);
                delete dialog;
            }
            continue;
        }
        const UaVariant name = fieldValue(event.eventFields, QStringLiteral("ConditionName"));
        const UaVariant prompt = fieldValue(event.eventFields, QStringLiteral("Prompt"));
        const UaVariant options = fieldValue(event.eventFields, QStringLiteral("ResponseOptionSet"));
        const UaVariant defaultResponse = fieldValue(event.eventFields, QStringLiteral("DefaultResponse"));
        UaLocalizedText promptText;
        UaLocalizedTextArray optionTexts;
        OpcUa_Int32 defaultIndex = -1;
        // All fields are checked and converted before a dialog is made or touched, so an
        // incomplete event neither opens a half-filled dialog nor changes an open one. The options
        // must be an array, the other values single.
        if (!isScalar(name, OpcUa_Types_String) || !isScalar(prompt, OpcUa_Types_LocalizedText) ||
            options.type() != OpcUa_Types_LocalizedText || !options.isArray() ||
            !isScalar(defaultResponse, OpcUa_Types_Int32) || OpcUa_IsNotGood(prompt.toLocalizedText(promptText)) ||
            OpcUa_IsNotGood(options.toLocalizedTextArray(optionTexts)) ||
            OpcUa_IsNotGood(defaultResponse.toInt32(defaultIndex)))
            continue;
        // A dialog already open for the condition is reused and refreshed, so repeated events do
        // not stack up windows. The finished signal is therefore connected once per dialog.
        if (!dialog) {
            dialog = new QvelConditionDialog(event.serverId, m_app, this);
            connect(dialog, &QDialog::finished, this, &QvelEventWidget::sltDialogFinished);
        }
        dialog->setCondition(conditionId, name.toString());
        dialog->setPrompt(promptText.text());
        dialog->setDefaultResponse(defaultIndex);
        dialog->setResponseOptions(optionTexts);
        dialog->show();
        // For a reused dialog this stores the same pointer under the same key again.
        m_conditionDialogs.insert(key, dialog);
    }
}

// Runs when the user closes a dialog. Once its entry is gone, a later active event of the same
// condition opens a fresh one.
void QvelEventWidget::sltDialogFinished(int)
{
    auto* dialog = qobject_cast<QvelConditionDialog*>(sender());
    if (!dialog)
        return;
    // Searched by value, as the signal does not say which condition the dialog belonged to. A
    // dialog is stored under one key, so the search stops at the first hit, which also avoids
    // using the erased iterator.
    for (auto it = m_conditionDialogs.begin(); it != m_conditionDialogs.end(); ++it) {
        if (it.value() == dialog) {
            m_conditionDialogs.erase(it);
            break;
        }
    }
    // The dialog is still emitting the signal that led here, so it may be deleted only after
    // control is back in the event loop.
    dialog->deleteLater();
}
