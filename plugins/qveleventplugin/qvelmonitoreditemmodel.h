#pragma once

#include <QAbstractItemModel>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelcallqueue.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaeventfilter.h>
#include <uabase/uastructurearrays.h>

#include <functional>
#include <memory>
#include <mutex>

#include "qveleventnode.h"
#include "qveleventtypes.h"

namespace UaClientSdk { class UaSession; }
using UaClientSdk::UaSession;

// A server's one event subscription; the session owns the object.
// The session owns the object, which its disconnect deletes: life is the session's life
// the object came from.
struct ServerSubscription
{
    UaClientSdk::UaSubscription* subscription = nullptr;
    quint32 clientSubscriptionHandle = 0;
    QvelGuiQueue::SessionLife life = 0;
    // The session it came from, named only to the session's lives (never called through):
    // the relay stays until that session has deleted an object the model let go of.
    const void* session = nullptr;
};

// The configuration tree of one event view and everything the view holds on the
// servers: one subscription per server, one event monitored item per row.
class QSettings;

class QvelMonitoredItemModel : public QAbstractItemModel, public UaClientSdk::UaSubscriptionCallback
{
    Q_OBJECT
public:
    explicit QvelMonitoredItemModel(QvelApplicationInterface* app, QObject* parent = nullptr);
    ~QvelMonitoredItemModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The calls these make run in turn with the model's others, beside the window: each
    // starts its flow and returns.
    void addEventNotifiers(quint32 serverId, const QList<UaNodeId>& nodeIds);
    void applyChanges();
    void removeServer(quint32 serverId);
    // GUI thread: the application's connection status of a server.
    void serverStatusChanged(quint32 serverId, QvelConnectionStatus status, const NamespaceMap& namespaceMap);
    // GUI thread: the history read starts and returns; done gets its events on the GUI
    // thread once it has ended (see cancelEventHistory), at most
    // "EventsPlugin.MaxEventLogEntries" of them, unless the model went first. False,
    // and done never runs, when a read runs already.
    bool readEventHistory(const QDateTime& start, const QDateTime& end,
                          std::function<void(QList<QvelEvent>)> done);
    // GUI thread: the running read releases its continuation point and ends.
    void cancelEventHistory();
    bool isReadingHistory() const { return m_readingHistory; }
    // GUI thread: a flow of the model's calls runs or waits.
    bool busy() const { return m_flows.busy(); }
    // The notifiers in the document's project group.
    virtual void saveSettings(QSettings* settings);
    virtual void restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap);
    quint32 nextClientHandle() const { return m_nextClientHandle; }
    UaEventFilter buildEventFilter(const QvelEventNodeMonitored* row) const;
    // The row's handle, the settings' sampling and queue, and its filter with fresh select clauses.
    void fillParameters(QvelEventNodeMonitored* row, OpcUa_MonitoringParameters& parameters);
    void fillCreateRequests(const QVector<QvelEventNodeMonitored*>& rows, UaMonitoredItemCreateRequests& requests);
    void fillModifyRequests(const QVector<QvelEventNodeMonitored*>& rows, UaMonitoredItemModifyRequests& requests);

    // ConditionRefresh for one server; allServers for every server with a subscription.
    // In turn with the model's other calls.
    void refresh(unsigned int serverId);
    void logEventFilter(const OpcUa_ExtensionObject& filter, unsigned int serverId);
    void logEventFilterResult(const OpcUa_ExtensionObject& filterResult, unsigned int serverId);

    void setFieldCheckState(QvelEventNodeTypeTree* node, int state, const EventFieldPath& path);
    bool setCheckedRecursive(QvelEventNodeTypeTree* node, bool checked);
    void nodeChanged(QvelEventNode* node);
    int serverIdOfRow(int row) const;

    // GUI thread: the row node, null out of range; the server's subscription entry.
    QvelEventNodeMonitored* rowNode(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr; }
    ServerSubscription serverSubscription(quint32 serverId) const { return m_subscriptions.value(serverId); }
    bool hasSubscriptionEntry(quint32 serverId) const { return m_subscriptions.contains(serverId); }
    const QList<QvelEventNode*> typeTree(quint32 serverId) const { return m_typeTrees.value(serverId); }

    // SDK threads.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList) override;

    static const unsigned int allServers = 4294967295u;
    // Deeper event type trees are cut: a server may answer with a cycle.
    static const int maxTreeDepth = 64;
    // Nodes of one event type root at most.
    static const int maxTreeNodes = 100000;

signals:
    void eventFieldsChanged();
    void modified();
    void itemRemoved(QvelEventNodeMonitored* item);
    void newEvents(QList<QvelEvent> events);

private:
    struct Calls;
    struct Made;
    struct RowsInFlight;
    struct HistoryRead;
    struct TypeTreeWalk;
    using Then = std::function<void()>;

    // The server's session from the application, each time: a server the model has
    // used and whose session is there now. No pointer of a session is kept.
    UaClientSdk::UaSession* sessionOf(quint32 serverId) const;
    // A step of flow whose work makes a service call on session; done gets goesOn, false
    // when the server's session went or changed meanwhile: the flow then stops there. A
    // work that calls through a subscription names its life (through): once that life
    // ended, the work is not run and done gets false. ranIn gets the life a work ran in.
    void call(QvelFlow flow, quint32 serverId, UaClientSdk::UaSession* session, std::function<void()> work,
              std::function<void(bool goesOn)> done, QvelGuiQueue::SessionLife through = 0,
              std::shared_ptr<QvelGuiQueue::SessionLife> ranIn = nullptr);
    // The life to name for a call through subscription: an ended one unless it is still
    // the server's.
    QvelGuiQueue::SessionLife lifeOf(quint32 serverId, const UaClientSdk::UaSubscription* subscription) const;
    // The server's subscription and the template of its event types; then gets the
    // entry, empty when the creation failed, and the creation's status. Not called when
    // the flow was lost (the server's session went meanwhile).
    void createServerSubscription(QvelFlow flow, quint32 serverId,
                                  std::function<void(ServerSubscription, UaStatus)> then);
    // The server's template (three roots), read on a step thread; the caller owns the roots.
    void buildEventTypeTree(QvelFlow flow, uint serverId, std::function<void(QList<QvelEventNode*>)> then);
    static void walkEventTypeTree(TypeTreeWalk& walk);
    static UaStatus browseTypeTree(TypeTreeWalk& walk, const UaNodeId& nodeId, QvelEventNodeTypeTree* parent,
                                   int depth = 0);
    // Items for the server's rows; onlyWithoutItem: for the rows whose item could not be made.
    void recreateMonitoredItems(QvelFlow flow, quint32 serverId, bool onlyWithoutItem,
                                std::function<void(UaStatus)> then);
    void refreshNow(QvelFlow flow, unsigned int serverId, Then then);
    void applyToServers(QvelFlow flow, const QList<quint32>& servers, int at);
    void readHistoryOfNextNotifier(QvelFlow flow, const std::shared_ptr<HistoryRead>& read);
    void readHistoryPage(QvelFlow flow, const std::shared_ptr<HistoryRead>& read);
    void historyPageRead(QvelFlow flow, const std::shared_ptr<HistoryRead>& read);
    UaClientSdk::ServiceSettings callSettings();
    // Any thread.
    static void log(int level, const QString& message, quint32 serverId);
    QModelIndex indexOf(QvelEventNode* node) const;
    void updateAncestors(QvelEventNode* node);
    void logItemSucceeded(int k, OpcUa_UInt32 queueSize, double samplingInterval, OpcUa_StatusCode code,
                          const OpcUa_ExtensionObject& filterResult, quint32 serverId);
    void logRequest(int k, const OpcUa_MonitoringParameters& parameters, quint32 serverId);
    void restoreSelection(QvelEventNodeMonitored* row, const QList<EventFieldPath>& clauses,
                          const QList<UaNodeId>& eventTypes);
    void deliver(const QList<QvelEvent>& events, const QList<quint32>& refreshes);
    void subscriptionStatusOnGuiThread(quint32 clientSubscriptionHandle, const UaStatus& status);
    // The calls after a status, in turn with the model's others; previous: the status before, -1 none.
    void serverStatusCalls(QvelFlow flow, quint32 serverId, QvelConnectionStatus status, int previous);
    void subscriptionStatusCalls(QvelFlow flow, quint32 clientSubscriptionHandle, const UaStatus& status);
    // One top-level row out of the model, without service calls.
    void removeRowQuietly(int row);
    UaSession* cachedSession(quint32 serverId);
    // The server's subscription, created when it has none; a failed one stays absent.
    // then is not called when the flow was lost (the session went meanwhile).
    void findOrCreateSubscription(QvelFlow flow, quint32 serverId, std::function<void(ServerSubscription)> then);
    // Rows that get an item join the model; the others are deleted (notify) or kept
    // without item. then is not called when the flow was lost.
    void createItems(QvelFlow flow, quint32 serverId, UaClientSdk::UaSubscription* subscription,
                     const std::shared_ptr<RowsInFlight>& rows, bool notify, Then then);
    void createRestoredItems(QvelFlow flow, quint32 serverId, UaClientSdk::UaSubscription* subscription,
                             const std::shared_ptr<RowsInFlight>& rows);
    // DeleteMonitoredItems for items of the server's subscription, with a log line each.
    void deleteItems(QvelFlow flow, quint32 serverId, const QList<QPair<quint32, UaNodeId>>& items, Then then);
    // The server's subscription goes once no row of it is left.
    void deleteSubscriptionWithoutRows(QvelFlow flow, quint32 serverId, Then then);
    // A restored row whose item failed joins the model without one, for the next connect.
    void keepWithoutItem(QvelEventNodeMonitored* row);

    QvelApplicationInterface* m_app;
    QSet<quint32> m_sessions; // servers whose session the model has used
    // Calls running beside the window: the deletion of the subscriptions handed off at
    // the model's end waits for them on its step thread, since one may use one.
    std::shared_ptr<Calls> m_calls;
    // What the SDK reports of the model's subscriptions goes to the model while it lives;
    // the session keeps reporting here until their deletion, which may come after it.
    std::shared_ptr<QvelSubscriptionRelay> m_reports;
    // Subscriptions being made, with their server, for the destructor.
    QList<std::shared_ptr<Made>> m_made;
    QMap<quint32, int> m_lastStatus;
    QMap<quint32, ServerSubscription> m_subscriptions;
    QMap<quint32, QList<QvelEventNode*>> m_typeTrees;
    // Changed on the GUI thread under m_rowsLock, which newEvents reads them under;
    // the lock also covers each row's select clauses and definitions.
    QVector<QvelEventNodeMonitored*> m_rows;
    QMap<quint32, int> m_rowByClientHandle;
    // GUI thread: rows kept from the project file whose item the server refused.
    QSet<QvelEventNodeMonitored*> m_withoutItem;
    // GUI thread: items of removed rows, to delete once the server is connected again.
    QMap<quint32, QList<QPair<quint32, UaNodeId>>> m_pendingDeletes;
    mutable std::mutex m_rowsLock;
    bool m_closed = false; // under m_rowsLock: no callback touches the model any more
    bool m_readingHistory = false;
    bool m_cancelHistory = false;
    std::function<void(QList<QvelEvent>)> m_historyDone;
    quint32 m_subscriptionHandleCounter = 0;
    quint32 m_nextClientHandle = 0;
    QvelCallGuard m_guard;
    // The model's calls, one flow at a time in the order asked for: a flow asked for
    // while one runs (from an event meanwhile) waits for its end.
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
    // The history read runs beside them.
    QvelFlows m_historyFlows;
};
