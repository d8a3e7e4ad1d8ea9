/*
 * Ties one set of models to the views of a single document: the form struct holds the widget
 * pointers, QvelEventWidget holds the models, menus and condition dialogs, and its slots are where
 * selections, context menus, new events and commands arrive. An event is handed on as its field
 * map together with its server id, the pair that showDetails takes and eventSelected carries.
 * Acknowledge, confirm and comment requests are told apart by a Command, and their method calls go
 * through m_flows one at a time, so a later request waits for the earlier one to end.
 */
#pragma once

#include <QMap>
#include <QPair>
#include <QWidget>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uastructurearrays.h>

#include <memory>

#include "qveleventtypes.h"

// Where these types are named below, it is as pointers or references, so a declaration is enough
// here. A source file that uses their members has to include their headers itself.
class QAction;
class QDateTimeEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QSpacerItem;
class QTabWidget;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QvelAlarmModel;
class QvelConditionDialog;
class QvelDetailsModel;
class QvelEventModel;
class QvelMonitoredItemModel;
class QvelToolBox;

// The widgets of the "EventWidget" form.
struct QvelEventWidgetForm
{
    // None of the pointers below has an initialiser, so none may be read before it has been
    // assigned.
    void setupUi(QWidget* form);

    QAction* action_Refresh;
    QAction* actionEvents_Clear;
    QAction* actionEvents_Autoscroll;
    QAction* actionAlarms_ShowRetain;
    QAction* actionAlarms_AckAll;
    QAction* actionAlarms_ConfirmAll;
    QAction* action_RefreshHistory;
    QVBoxLayout* verticalLayout;
    QvelToolBox* qveltoolbox;
    QWidget* configuration;
    QTreeView* tvMonitoredItems;
    QPushButton* pbApply;
    QWidget* events;
    QTabWidget* tabWidget;
    QWidget* tab_Events;
    QToolButton* tbEvents_Clear;
    QToolButton* tbEvents_Refresh;
    QToolButton* tbEvents_Autoscroll;
    QTreeView* tvEvents;
    QWidget* tab_Alarms;
    QToolButton* tbAlarms_Refresh;
    QToolButton* tbAlarms_AckAll;
    QToolButton* tbAlarms_ConfirmAll;
    QToolButton* tbAlarms_ShowRetain;
    QTreeView* tvAlarms;
    QWidget* tab;
    QToolButton* tbEventHistory_Refresh;
    QDateTimeEdit* dateTimeStart;
    QDateTimeEdit* dateTimeEnd;
    QTreeView* tvEventsHistory;
    QWidget* details;
    QTreeView* tvDetails;
};

// The "Event View" document: the notifier tree, the event, alarm and history lists
// and the details of the selected event. GUI thread.
class QvelEventWidget : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelEventWidget(QvelApplicationInterface* appInterface, bool showDate, QWidget* parent = nullptr);
    ~QvelEventWidget() override;

    void saveSettings(QSettings* settings) override;
    void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;
    void serverRemoved(ProjectServerId serverId);
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Hands out a reference to the member itself, so a caller can change the form, and the
    // reference is valid no longer than the widget.
    QvelEventWidgetForm& form() { return m_ui; }
    QvelMonitoredItemModel* monitoredItemModel() const { return m_monitoredItemModel; }
    QvelEventModel* eventModel() const { return m_eventModel; }
    QvelAlarmModel* alarmModel() const { return m_alarmModel; }
    QvelEventModel* historyModel() const { return m_historyModel; }
    QvelDetailsModel* detailsModel() const { return m_detailsModel; }
    QMenu* notifierMenu() const { return m_notifierMenu; }
    QMenu* alarmMenu() const { return m_alarmMenu; }
    // One dialog per server and condition NodeId.
    using ConditionKey = QPair<quint32, UaNodeId>;
    // Returns a copy of the map: later insertions or removals in the widget don't show in it,
    // while the dialog pointers in it are the widget's own.
    QMap<ConditionKey, QvelConditionDialog*> conditionDialogs() const { return m_conditionDialogs; }

signals:
    void eventSelected(EventFieldMap fields, uint serverId);

public slots:
    // The event, history and alarm lists have a slot each because an index belongs to the one
    // model that made it.
    void sltEvents_CurrentChanged(const QModelIndex& current);
    void sltEventsHistory_CurrentChanged(const QModelIndex& current);
    void sltAlarms_CurrentChanged(const QModelIndex& current);
    void sltAlarms_DataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sltTabWidget_CurrentChanged(int index);
    void sltMonitoredItemsContextMenu(const QPoint& position);
    void sltRemoveMonitoredItem();
    void sltAddCustomNode();
    void sltApply();
    void sltEventFieldsChanged();
    void sltRefresh();
    void sltEvents_NewEvents();
    void sltReadEventHistory();
    void sltModified();
    void sltAlarmViewContextMenu(const QPoint& position);
    void sltAcknowledge();
    void sltConfirm();
    void sltAddComment();
    void sltAcknowledgeAll();
    void sltConfirmAll();
    // Takes the list type that the monitored item model emits with newEvents. QList is implicitly
    // shared, so passing it by value copies no events.
    void sltNewEvents(QList<QvelEvent> events);
    void sltDialogFinished(int result);

private:
    enum Command { Acknowledge, Confirm, AddComment };
    // Details of the current row; marks the rows of its condition.
    void markEvents(QvelEventModel* model, const QModelIndex& current);
    void showDetails(const EventFieldMap& fields, uint serverId);
    // The prompt, then the call beside the window; done shows what went wrong.
    void callOne(Command command);
    // Takes two statuses because OPC UA reports the service call and the method called through it
    // separately: the first can be good while the second is bad.
    void callOneDone(Command command, const UaStatus& status, const UaStatus& result);
    void callAll(Command command);
    // The calls from the server at, one after the other.
    void callServers(QvelFlow flow, Command command, const QMap<int, std::shared_ptr<UaCallMethodRequests>>& calls,
                     int at);
    // False only for a value that is a Boolean false.
    static bool countsAsFalse(const EventFieldMap& fields, const QString& key);

    QvelApplicationInterface* m_app;
    bool m_showDate;
    QvelEventWidgetForm m_ui;
    QvelMonitoredItemModel* m_monitoredItemModel;
    QvelEventModel* m_eventModel;
    QvelAlarmModel* m_alarmModel;
    QvelEventModel* m_historyModel;
    QvelDetailsModel* m_detailsModel;
    QMenu* m_notifierMenu;
    QAction* m_removeAction;
    QMenu* m_alarmMenu;
    QAction* m_acknowledgeAction;
    QAction* m_confirmAction;
    QMap<ConditionKey, QvelConditionDialog*> m_conditionDialogs;
    // The method calls of the view, in the order asked for.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
};
